/*
 * Runs the world-map menu scene: a list of up to four entries that leads to saving into a story
 * slot, switching automatic saving on or off, returning to the world map, or going back to the
 * title. RunState dispatches on m_nState; Menu turns the chosen entry's kind into the next state,
 * and each handler keeps a sub-state in m_nSubState, where 0 means "set up the cursor on this
 * frame". g_MenuCursor is shared: Menu pushes a level on a decision and BackToMenu pops it, so
 * every path back to the menu must go through BackToMenu. Leaving for another scene sets state 6,
 * which fades out through Leave.
 */
#include "game/saveslot_scene.h"

#include <algorithm>
#include <new>

#include "data/fileutil.h"
#include "data/system.h"
#include "game/globals.h"
#include "game/ranking.h"
#include "game/save_failure.h"
#include "game/savedata.h"
#include "game/scene_manager.h"
#include "game/shell_state.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "media/draw_effects.h"
#include "media/sound.h"
#include "play/play_scene.h"

MENUPOS g_MapMenuPos = {264, 192, 0, 0};
MENUPOS g_MapMenuTotalPos = {264, 260, 0, 0};
MENUPOS g_SaveSlotListPos = {152, 160, 0, 0};
// The x of this and the next three positions is recomputed before each use, centred on 320 from
// the message width, so the zero here is never drawn.
MENUPOS g_SaveConfirmPos = {0, 400, 0, 0};
MENUPOS g_AutoSavePos = {0, 224, 0, 0};
MENUPOS g_NoSlotPos = {0, 232, 0, 0};
MENUPOS g_ToTitlePos = {0, 224, 0, 0};

namespace {
// The most slot rows the list shows at once; with 25 slots only 10 rows appear, and with 4 slots
// only 4.
constexpr int kSlotRowsShown = 10;
// System messages of the states.
constexpr int kTotalScoreWord = 4;
constexpr int kSaveConfirm = 12;
constexpr int kAutoSaveChoice = 14;
constexpr int kNoSlotNotice = 16;
constexpr int kToTitleConfirm = 17;

void ClearScreen() { DDFillRect(&BackBuffer, 0, 0, 640, 480, 16); }
}  // namespace

// Returns null when allocation fails, instead of throwing.
cScene* NewSaveSlotScene() { return new (std::nothrow) cSaveSlotScene; }

// Releases the two surfaces that Enter loads.
cSaveSlotScene::~cSaveSlotScene() {
  DDReleaseSurface(&g_SD[kSurfaceWindow]);
  DDReleaseSurface(&g_SD[kAccessorySurface]);
}

void cSaveSlotScene::Enter() {
  RequestSceneBgm(1);
  static const int kSurfaces[] = {kSurfaceWindow, kAccessorySurface};
  // The scene cannot draw without these surfaces, so a failed load stops the game.
  if (!DDLoadSurfaceTable(g_SD, kSurfaces, 2)) StopGame();
  // The array holds four kinds, so at most four entries are kept; m_nEntryCount bounds every later
  // loop and cursor range.
  m_nEntryCount = BuildShownEntries(g_System.m_vMapMenu, m_anEntryKind, 4);
  g_MenuCursor.Reset();
}

// States 2 to 5 are reached from Menu as entry kind + 2. State 4 needs no handler: it picks the
// world map as the next scene and moves straight to the fade-out state.
void cSaveSlotScene::RunState(int state) {
  switch (state) {
    case 0: FadeIn(); break;
    case 1: Menu(); break;
    case 2: Save(); break;
    case 3: AutoSave(); break;
    case 4:
      m_nSubState = 0;
      m_nState = 6;
      g_SceneManager.m_nNextScene = kSceneWorldMap;
      break;
    case 5: ToTitle(); break;
    default: Leave(); break;
  }
}

void cSaveSlotScene::DrawMenuScreen() {
  ClearScreen();
  // Box width is one 16-pixel cell wider than the widest entry; a widest entry of 4 characters
  // gives (4 + 1) * 16 = 80 pixels.
  const int width = (WidestEntry(g_System.m_vMapMenu, m_anEntryKind, m_nEntryCount) + 1) * 16;
  DDDrawBox(&BackBuffer, g_MapMenuPos.x, g_MapMenuPos.y, width, m_nEntryCount * 16, &g_SD[kSurfaceWindow], 1, 240);
  for (int i = 0; i < m_nEntryCount; ++i)
    g_SystemFont.DrawText(&BackBuffer, g_MapMenuPos.x + 16, g_MapMenuPos.y + 16 * i,
                          g_System.m_vMapMenu.At(m_anEntryKind[i]).m_strText.c_str(), 0);
  const int total = g_SaveData.m_nBestSum;
  // The total is shown only when the system record enables it and it is positive.
  if (g_System.m_bStoryTotalScore && total > 0) {
    const char* word = g_System.m_vTerms.At(kTotalScoreWord).c_str();
    // The frame fits the word plus at most 10 digit cells; a 3-character word and a total of 12345
    // give (3 + 5) * 16 = 128 pixels.
    const int w = (CountChars(word) + std::min(10, CountDecimalDigits(total))) * 16;
    g_SystemFont.DrawFrame(&BackBuffer, g_MapMenuTotalPos.x, g_MapMenuTotalPos.y, w, 16);
    g_SystemFont.DrawTextF(&BackBuffer, g_MapMenuTotalPos.x, g_MapMenuTotalPos.y, "%s%d", word, total);
  }
  CycleBlinkColours();
}

int cSaveSlotScene::FadeIn() {
  DrawMenuScreen();
  DrawAccessory(g_MapMenuPos.x, g_MapMenuPos.y, 16, 16, 64, 0);
  // Input is taken only once the fade-in finishes and the state becomes the menu.
  if (FadeInStep()) m_nState = 1;
  return 0;
}

int cSaveSlotScene::Leave() {
  if (FadeOutStep()) {
    FinishLeave(kSceneSaveSlots);
    m_nState = -1;  // Enter runs again when the scene is shown again
  }
  return 0;
}

void cSaveSlotScene::BackToMenu() {
  // Undoes the cursor level that Menu pushed on a decision, so the menu cursor comes back where it
  // was.
  g_MenuCursor.Pop(1);
  m_nSubState = 0;
  m_nState = 1;
}

void cSaveSlotScene::Menu() {
  const WORD dirs = Directions();
  g_MenuCursor.MoveGrid(dirs, g_MapMenuPos.x, g_MapMenuPos.y, 0, 16, 1, m_nEntryCount);
  PlayCursorSound(dirs, 2, kSoundCursor);
  const WORD buttons = Buttons();
  if (buttons & kButtonDecide) {
    PlaySystemSound(kSoundDecide);
    // The row is clamped so that a stale cursor cannot index past the entries; choosing an entry
    // of kind 1 gives state 3, AutoSave.
    m_nState = m_anEntryKind[std::clamp(g_MenuCursor.m_lpCurrent->nRow, 0, m_nEntryCount - 1)] + 2;
    m_nSubState = 0;
    // Gives the chosen state a cursor level of its own; BackToMenu pops it.
    g_MenuCursor.Push(0);
    return;
  }
  if (buttons & kButtonCancel) {
    PlaySystemSound(kSoundCancel);
    m_nSubState = 0;
    // Cancel pushes no cursor level, so it goes straight to the world-map state without
    // BackToMenu.
    m_nState = 4;
    return;
  }
  DrawMenuScreen();
  DrawSmallCursor();
}

void cSaveSlotScene::DrawSlotList() {
  ClearScreen();
  DrawSaveSlotList(&BackBuffer, g_SaveSlotListPos.x, g_SaveSlotListPos.y, g_vecSaveInfo, m_nSlotTop, m_nSlotRows);
}

void cSaveSlotScene::Save() {
  CURSORDATA& cursor = *g_MenuCursor.m_lpCurrent;
  const WORD dirs = Directions();
  const WORD buttons = Buttons();
  if (m_nSubState == 0) {
    cursor = CURSORDATA{};
    // The list opens on the automatic-save slot and scrolls so that this slot is the top row.
    cursor.nRow = g_SaveData.m_nAutoSaveSlot;
    m_nSubState = 1;
    ListStorySlots(g_vecSaveInfo);
    m_nSlotRows = std::min(g_vecSaveInfo.GetSize(), kSlotRowsShown);
    m_nSlotTop = cursor.nRow;
  }
  if (m_nSubState == 1) {
    g_MenuCursor.MoveList(dirs, 1, &m_nSlotTop, g_SaveSlotListPos.y, 16, g_SaveSlotListPos.x, m_nSlotRows,
                          g_vecSaveInfo.GetSize(), 1, 0);
    PlayCursorSound(dirs, 3, kSoundCursor);
    if (buttons & kButtonDecide) {
      PlaySystemSound(kSoundDecide);
      g_MenuCursor.Push(0);
      // The confirmation opens on its second choice, so an immediate decision does not save.
      g_MenuCursor.m_lpCurrent->nRow = 1;
      m_nSubState = 2;
      return;
    }
    if (buttons & kButtonCancel) {
      PlaySystemSound(kSoundCancel);
      BackToMenu();
      return;
    }
    DrawSlotList();
    DrawSmallCursor();
    return;
  }
  // The confirmation, over the list.
  g_SaveConfirmPos.x = g_System.MessageRowsCenterX(320, kSaveConfirm, 2, 1);
  g_MenuCursor.MoveGrid(dirs, g_SaveConfirmPos.x, g_SaveConfirmPos.y, 0, 16, 1, 2);
  PlayCursorSound(dirs, 2, kSoundCursor);
  if (buttons & kButtonDecide) {
    if (g_MenuCursor.m_lpCurrent->nRow == 0) {
      // The save sound only for a save that was written; a failed one is
      // told, and the slot keeps what it held.
      g_SaveData.m_nAutoSaveSlot = g_MenuCursor.m_lpPrevious->nRow;
      if (g_SaveData.SaveStory(g_SaveData.m_nAutoSaveSlot)) {
        PlaySystemSound(kSoundSave);
      } else {
        PlaySystemSound(kSoundError);
        TellStorySaveFailure(g_SaveData.m_nAutoSaveSlot);
      }
    } else {
      PlaySystemSound(kSoundDecide);
    }
    // Both outcomes return to the slot list, not to the menu.
    g_MenuCursor.Pop(1);
    m_nSubState = 1;
    return;
  }
  if (buttons & kButtonCancel) {
    PlaySystemSound(kSoundCancel);
    g_MenuCursor.Pop(1);
    m_nSubState = 1;
    return;
  }
  DrawSlotList();
  g_System.ComposeMessage(g_SaveConfirmPos.x, g_SaveConfirmPos.y, kSaveConfirm, 2, 1);
  const CURSORDATA* slot = g_MenuCursor.m_lpPrevious;
  // Marks the slot that is being confirmed, at the list cursor's position.
  if (slot) DrawAccessory(slot->nX, slot->nY, 16, 16, 80, 0);
  DrawSmallCursor();
}

void cSaveSlotScene::AutoSave() {
  CURSORDATA& cursor = *g_MenuCursor.m_lpCurrent;
  if (m_nSubState == 0) {
    cursor = CURSORDATA{};
    // The cursor starts on the current setting: row 0 when automatic saving is on, row 1 when it
    // is off.
    cursor.nRow = g_SaveData.m_bAutoSave ? 0 : 1;
    // A slot of -1 means no story slot has been chosen yet, so the notice appears instead of the
    // choice.
    m_nSubState = g_SaveData.m_nAutoSaveSlot == -1 ? 2 : 1;
  }
  const WORD buttons = Buttons();
  if (m_nSubState == 1) {
    g_AutoSavePos.x = g_System.MessageRowsCenterX(320, kAutoSaveChoice, 2, 1);
    const WORD dirs = Directions();
    g_MenuCursor.MoveGrid(dirs, g_AutoSavePos.x, g_AutoSavePos.y, 0, 16, 1, 2);
    PlayCursorSound(dirs, 2, kSoundCursor);
    if (buttons & kButtonDecide) {
      PlaySystemSound(kSoundDecide);
      if (cursor.nRow == 0) {
        // Switched on before the save, so that the slot keeps saving itself
        // when it is continued later.
        g_SaveData.m_bAutoSave = 1;
        // Turning the setting on also saves into the slot at once; a failure is reported, and the
        // setting stays on.
        if (!g_SaveData.SaveStory(g_SaveData.m_nAutoSaveSlot)) TellStorySaveFailure(g_SaveData.m_nAutoSaveSlot);
      } else {
        g_SaveData.m_bAutoSave = 0;
      }
      BackToMenu();
      return;
    }
    if (buttons & kButtonCancel) {
      PlaySystemSound(kSoundCancel);
      BackToMenu();
      return;
    }
    ClearScreen();
    g_System.ComposeMessage(g_AutoSavePos.x, g_AutoSavePos.y, kAutoSaveChoice, 2, 1);
    DrawSmallCursor();
    return;
  }
  // No slot to save into yet: the notice alone.
  g_NoSlotPos.x = g_System.MessageRowsCenterX(320, kNoSlotNotice, 1, 0);
  // Either button closes the notice; only the sound differs.
  if (buttons & (kButtonDecide | kButtonCancel)) {
    PlaySystemSound((buttons & kButtonDecide) ? kSoundDecide : kSoundCancel);
    BackToMenu();
    return;
  }
  ClearScreen();
  g_System.ComposeMessage(g_NoSlotPos.x, g_NoSlotPos.y, kNoSlotNotice, 1, 0);
}

void cSaveSlotScene::ToTitle() {
  CURSORDATA& cursor = *g_MenuCursor.m_lpCurrent;
  if (m_nSubState == 0) {
    cursor = CURSORDATA{};
    // Starts on the second choice, which returns to the menu, so a quick decision does not leave
    // the game.
    cursor.nRow = 1;
    m_nSubState = 1;
  }
  g_ToTitlePos.x = g_System.MessageRowsCenterX(320, kToTitleConfirm, 2, 1);
  const WORD dirs = Directions();
  g_MenuCursor.MoveGrid(dirs, g_ToTitlePos.x, g_ToTitlePos.y, 0, 16, 1, 2);
  PlayCursorSound(dirs, 2, kSoundCursor);
  const WORD buttons = Buttons();
  if (buttons & kButtonDecide) {
    PlaySystemSound(kSoundDecide);
    if (cursor.nRow == 0) {
      m_nSubState = 0;
      // State 6 fades out through Leave, with the title chosen as the next scene.
      m_nState = 6;
      g_SceneManager.m_nNextScene = kSceneTitle;
    } else {
      BackToMenu();
    }
    return;
  }
  if (buttons & kButtonCancel) {
    PlaySystemSound(kSoundCancel);
    BackToMenu();
    return;
  }
  ClearScreen();
  g_System.ComposeMessage(g_ToTitlePos.x, g_ToTitlePos.y, kToTitleConfirm, 2, 1);
  DrawSmallCursor();
}
