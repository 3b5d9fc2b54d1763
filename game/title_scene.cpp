/*
 * The title scene. Enter loads four fixed surfaces, collects the shown menu entries and places the
 * cursor on the last chosen kind. RunState then drives the states: 0 fade-in, 1 main menu, 2
 * new-story slot choice, 3 continue slot choice, and anything higher the fade-out. MainMenu and
 * SlotChoice set the play and game modes, prepare g_SaveData and set manager.m_nNextScene before
 * moving to state 4; Leave calls FinishLeave once the fade-out step reports done. The menu box is
 * drawn into a scene surface and redrawn when that surface is lost, or on every fade step in 8-bit
 * mode.
 */
#include "game/title_scene.h"

#include <algorithm>
#include <new>

#include "data/system.h"
#include "data/worldmap.h"
#include "game/globals.h"
#include "game/replay.h"
#include "game/savedata.h"
#include "game/scene_manager.h"
#include "game/shell_state.h"
#include "game/start_stage.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "media/draw_effects.h"
#include "media/sound.h"
#include "play/play_scene.h"

MENUPOS g_TitleMenuPos = {192, 240, 0, 0};
MENUPOS g_SlotListPos = {160, 160, 0, 0};

namespace {
constexpr int kTitlePicture = 48;
constexpr int kGameModePicture = 49;
constexpr int kSlotRowsShown = 10;

// This also copies that mode's ranking switch into the scene manager, so ranking follows the mode
// just picked.
void SetGameMode(int mode) {
  g_nGameMode = mode;
  g_SceneManager.m_bRankingOn = static_cast<int>(g_System.m_vRanking.At(mode).m_bRankingOn);
}
}  // namespace

cScene* NewTitleScene() { return new (std::nothrow) cTitleScene; }

void StartNewGame() {
  // Reset comes first. The world-map start and the lists' index 0 (story) fill in the rest.
  g_SaveData.Reset(static_cast<int>(g_System.m_nChallengeWorlds));
  g_SaveData.m_nMapX = g_WorldMap.m_ptStart.x;
  g_SaveData.m_nMapY = g_WorldMap.m_ptStart.y;
  g_SaveData.m_nLapCount = 0;
  if (g_System.m_vUnlimitedLives.At(0)) {
    g_SaveData.m_nStartLives = kUnlimitedLives;
    g_SaveData.m_nLives = kUnlimitedLives;
  } else {
    g_SaveData.m_nStartLives = static_cast<std::int32_t>(g_System.m_vLives.At(0));
    // Lives is one below the start lives; for example, 3 start lives leave 2.
    g_SaveData.m_nLives = g_SaveData.m_nStartLives - 1;
  }
}

cTitleScene::~cTitleScene() {
  // Releases the same four fixed surfaces Enter loads, then the scene's own surfaces.
  for (int n : {kTitlePicture, kGameModePicture, kAccessorySurface, kSurfaceWindow}) DDReleaseSurface(&g_SD[n]);
  ReleaseSceneSurfaces();
}

void cTitleScene::Enter() {
  RequestSceneBgm(0);
  static const int kSurfaces[] = {kTitlePicture, kGameModePicture, kAccessorySurface, kSurfaceWindow};
  // A failed load stops the game.
  if (!DDLoadSurfaceTable(g_SD, kSurfaces, 4)) StopGame();
  g_MenuCursor.Reset();
  // Up to 7 shown entries. m_anEntryKind maps each row to its TitleEntry kind; for example, with
  // kinds 0, 2, 5 and 6 shown, row 1 holds kind 2.
  m_nEntryCount = BuildShownEntries(g_System.m_vTitleMenu, m_anEntryKind, 7);
  int row = 0;
  // Returning from the start stage clears both direct-start flags and leaves the cursor on row 0.
  if (g_bStartStageReturn) {
    g_bStartStageReturn = false;
    g_bDirectStage = false;
  } else {
    // The entry chosen last; when it is not shown (a start stage or a replay
    // started elsewhere), the first row.
    for (int i = 0; i < m_nEntryCount; ++i)
      if (m_anEntryKind[i] == g_nPlayMode) row = i;
  }
  g_MenuCursor.m_lpCurrent->nRow = row;
  // Centres the picture menu on x 288; for example, a picture 256 dots wide gives x 160.
  if (g_System.m_bTitlePicture) g_TitleMenuPos.x = 288 - g_SD[kGameModePicture].nWidth / 2;
  BuildMenuBox();
  m_nSubState = 0;
}

void cTitleScene::BuildMenuBox() {
  // Picture mode uses the picture width plus 32 for the cursor column. Text mode uses 32 dots per
  // character of the widest entry plus 34; for example, 8 characters give 290.
  const int width = g_System.m_bTitlePicture ? g_SD[kGameModePicture].nWidth + 32
                                             : 32 * WidestEntry(g_System.m_vTitleMenu, m_anEntryKind, m_nEntryCount) + 34;
  // 32 dots per row plus a 2-dot border; for example, 7 rows give 226.
  const int height = 32 * m_nEntryCount + 2;
  if (MakeSceneSurface(width, height, 1)) RenderMenuBox();
}

void cTitleScene::RenderMenuBox() {
  DDSURFACEDATA* box = SceneSurface();
  if (!box) return;
  if (g_System.m_bTitlePicture) {
    DDSURFACEDATA* modes = &g_SD[kGameModePicture];
    DDFillRect(box, 0, 0, box->nWidth, box->nHeight, 0);
    // Each row copies the 32-dot strip of its kind, taken from y 32 times kind, into row i.
    for (int i = 0; i < m_nEntryCount; ++i) DDBlt(box, 32, 32 * i, modes->nWidth, 32, modes, 0, 32 * m_anEntryKind[i], 1);
  } else {
    DDDrawBox(box, 1, 1, box->nWidth - 2, box->nHeight - 2, &g_SD[kSurfaceWindow], 1, 240);
    for (int i = 0; i < m_nEntryCount; ++i)
      g_LargeFont.DrawText(box, 32, 32 * i, g_System.m_vTitleMenu.At(m_anEntryKind[i]).m_strText.c_str(), 0);
  }
}

void cTitleScene::DrawMainScreen() {
  DDBlt(&BackBuffer, 0, 0, 640, 480, &g_SD[kTitlePicture], 0, 0, 0);
  if (DDSURFACEDATA* box = SceneSurface()) {
    // A lost surface is redrawn before use, and its flag is cleared only afterwards.
    if (box->bLost) {
      RenderMenuBox();
      box->bLost = 0;
    }
    DDBlt(&BackBuffer, g_TitleMenuPos.x, g_TitleMenuPos.y, box->nWidth, box->nHeight, box, 0, 0, 1);
  }
  CycleBlinkColours();
}

int cTitleScene::FadeIn() {
  if (g_nBpp == 8) RenderMenuBox();
  DrawMainScreen();
  if (FadeInStep()) m_nState = 1;
  return 0;
}

int cTitleScene::Leave() {
  if (FadeOutStep()) FinishLeave(kSceneTitle);
  return 0;
}

void cTitleScene::RunState(int state) {
  switch (state) {
    case 0: FadeIn(); break;
    case 1: MainMenu(); break;
    case 2: SlotChoice(true); break;
    case 3: SlotChoice(false); break;
    default: Leave(); break;
  }
}

void cTitleScene::MainMenu() {
  const WORD dirs = Directions();
  // Moves the cursor on a one-column grid of 32-dot rows that starts at the menu position.
  g_MenuCursor.MoveGrid(dirs, g_TitleMenuPos.x, g_TitleMenuPos.y, 0, 32, 1, m_nEntryCount);
  PlayCursorSound(dirs, 2, kSoundCursor);
  cSceneManager& manager = g_SceneManager;
  if (Buttons() & kButtonDecide) {
    PlaySystemSound(kSoundDecide);
    // The row is clamped into the shown entries before it indexes m_anEntryKind.
    const int kind = m_anEntryKind[std::clamp(g_MenuCursor.m_lpCurrent->nRow, 0, m_nEntryCount - 1)];
    g_nPlayMode = kind;
    switch (kind) {
      case kTitleNewStory:
      case kTitleContinue:
        SetGameMode(0);
        // The title cursor is pushed, so cancelling the slot list pops back to it.
        g_MenuCursor.Push(0);
        m_nSubState = 0;
        m_nState = kind == kTitleNewStory ? 2 : 3;
        break;
      case kTitleChallenge:
        SetGameMode(1);
        // When the challenge record cannot be loaded, a fresh one sized for the configured worlds
        // is used.
        if (!g_SaveData.LoadChallenge()) g_SaveData.Reset(static_cast<int>(g_System.m_nChallengeWorlds));
        manager.m_nNextScene = kSceneChallenge;
        m_nState = 4;
        break;
      case kTitleFree:
        SetGameMode(2);
        // Without the old file dialog, free play and replay go to their list scenes. With it, the
        // chooser runs here, and the scene changes only when a file was loaded.
        if (!g_System.m_bOldFileDialog) {
          manager.m_nNextScene = kSceneFree;
          m_nState = 4;
        } else if (RequestStageChooser()) {
          manager.m_nNextScene = kScenePlay;
          m_nState = 4;
        }
        break;
      case kTitleReplay:
        SetGameMode(3);
        if (!g_System.m_bOldFileDialog) {
          manager.m_nNextScene = kSceneReplayList;
          m_nState = 4;
        } else if (ChooseReplayFile()) {
          manager.m_nNextScene = kScenePlay;
          m_nState = 4;
        }
        break;
      case kTitleOptions:
        manager.m_nNextScene = kSceneOptions;
        m_nState = 4;
        break;
      default:
        // Quit, or any other kind, closes the main window, and the state stays 1.
        PostCloseToMainWindow();
        break;
    }
    return;
  }
  DrawMainScreen();
  const CURSORDATA* c = g_MenuCursor.m_lpCurrent;
  DrawAccessory(c->nX, c->nY, 32, 32, 0, 0);
}

void cTitleScene::SlotChoice(bool newGame) {
  cSceneManager& manager = g_SceneManager;
  if (m_nSubState == 0) {
    // With automatic saving off, a new story starts at once and no slot is chosen.
    if (newGame && !g_System.m_bNewGameAutoSave) {
      StartNewGame();
      manager.m_nNextScene = kSceneWorldMap;
      m_nState = 4;
      return;
    }
    ListStorySlots(g_vecSaveInfo);
    *g_MenuCursor.m_lpCurrent = CURSORDATA{};
    m_nSlotTop = 0;
    m_nSubState = 1;
  }
  const int count = g_vecSaveInfo.GetSize();
  // At most 10 rows are shown; for example, 25 slots show 10 and scroll through m_nSlotTop.
  m_nSlotRows = std::min(count, kSlotRowsShown);
  const WORD dirs = Directions();
  g_MenuCursor.MoveList(dirs, 1, &m_nSlotTop, g_SlotListPos.y, 16, g_SlotListPos.x, m_nSlotRows, count, 1, 0);
  PlayCursorSound(dirs, 3, kSoundCursor);
  const WORD buttons = Buttons();
  if (buttons & kButtonDecide) {
    const int slot = g_MenuCursor.m_lpCurrent->nRow;
    const SaveSlotSummary& summary = g_vecSaveInfo.At(slot);
    const bool used = summary.m_bUsed != 0;
    // A damaged slot counts as used (a new game does not overwrite it) and
    // cannot be continued.
    if (newGame == used || (!newGame && summary.m_bDamaged)) {
      PlaySystemSound(kSoundError);
      return;
    }
    if (!newGame && !g_SaveData.LoadStory(slot)) {
      // The file changed since the list was read: it is shown as it is now.
      PlaySystemSound(kSoundError);
      ListStorySlots(g_vecSaveInfo);
      return;
    }
    PlaySystemSound(kSoundDecide);
    if (newGame) {
      StartNewGame();
      // The chosen slot becomes the new game's auto-save target.
      g_SaveData.m_nAutoSaveSlot = slot;
      g_SaveData.m_bAutoSave = 1;
      manager.m_nNextScene = kSceneWorldMap;
    } else {
      // A save with m_bStoryPlay set resumes directly in the play scene; any other save resumes on
      // the world map.
      manager.m_nNextScene = g_SaveData.m_bStoryPlay ? kScenePlay : kSceneWorldMap;
    }
    m_nState = 4;
    return;
  }
  if (buttons & kButtonCancel) {
    PlaySystemSound(kSoundCancel);
    g_MenuCursor.Pop(1);
    m_nState = 1;
    m_nSubState = 0;
    return;
  }
  DDBlt(&BackBuffer, 0, 0, 640, 480, &g_SD[kTitlePicture], 0, 0, 0);
  CycleBlinkColours();
  DrawSaveSlotList(&BackBuffer, g_SlotListPos.x, g_SlotListPos.y, g_vecSaveInfo, m_nSlotTop, m_nSlotRows);
  DrawSmallCursor();
}
