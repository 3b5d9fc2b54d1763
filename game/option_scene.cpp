/*
 * Runs the options scene: a list of the option entries with their current values, in which decide
 * opens the ranking-name dialog, leaves for the title, or edits one value. Sub-state 0 puts the
 * cursor on the first row, 1 moves it over the list, and 2 edits a value in place through a
 * pointer into g_UserOption, with the range from OptionValue. Up and down step the value with
 * wrap-around, decide keeps it and cancel writes back the value noted on entry. Every change
 * renders the list picture again; palette and volume take effect at once, while music and the
 * write of Option.dat wait for Leave.
 */
#include "game/option_scene.h"

#include <algorithm>
#include <new>
#include <string>

#include "data/fileutil.h"
#include "data/paths.h"
#include "data/system.h"
#include "game/game_main.h"
#include "game/globals.h"
#include "game/save_failure.h"
#include "game/scene_manager.h"
#include "game/shell_state.h"
#include "game/user_records.h"
#include "media/bgm.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "media/sound.h"
#include "play/play_scene.h"
#include "play/visuals.h"

namespace {
constexpr int kListX = 48;
constexpr int kListY = 80;
constexpr int kTextX = 64;

// The user option a kind edits and its range; null for the name and back.
int* OptionValue(int kind, int* min, int* max) {
  cUserOption& o = g_UserOption;
  *min = 0;
  switch (kind) {
    case kOptionColor: *max = kColorChoiceCount - 1; return &o.m_nColor;
    case kOptionGamepad: *max = 1; return &o.m_nGamepad;
    case kOptionMusic: *max = 1; return &o.m_nMusic;
    case kOptionSound: *max = kSoundVolumeSteps - 1; return &o.m_nSoundVolume;
    case kOptionRankingEntry: *max = kRankingEntryModes - 1; return &o.m_nRankingEntry;
    case kOptionReplaySave: *max = kReplayAutoSaveModes - 1; return &o.m_nReplayAutoSave;
    case kOptionReplayOrder: *max = kReplayOrderModes - 1; return &o.m_nReplayOrder;
    // The message wait ranges up to kReplayWaitOff, its last choice.
    case kOptionReplayWait: *max = kReplayWaitOff; return &o.m_nReplayMessageWait;
    default: *max = 0; return nullptr;
  }
}

const char* ListText(const cVector<cString>& list, int index) {
  // An index outside the list shows as empty text.
  return index >= 0 && index < list.GetSize() ? list[static_cast<size_t>(index)].c_str() : "";
}

}  // namespace

// With nothrow, a failed allocation returns null instead of throwing.
cScene* NewOptionScene() { return new (std::nothrow) cOptionScene; }

int OptionHelpX(const char* help) {
  int width = 0, height = 0;
  GetTextBoxSize(&width, &height, help, &g_SystemFont);
  // Example: a help box 200 pixels wide starts at x 220.
  return 320 - width / 2;
}

int OptionValueX(int kind) {
  // Example: a text of 10 characters puts the value at (10 + 6) * 16 = 256; one of 4 characters
  // gives 160, raised to 224.
  return std::max(224, (CountChars(g_System.m_vOptionMenu.At(kind).m_strText.c_str()) + 6) * 16);
}

cString OptionValueText(int kind) {
  const cUserOption& o = g_UserOption;
  cString text;
  switch (kind) {
    case kOptionColor: FormatToString(text, "%d", o.m_nColor); break;
    case kOptionGamepad: text = o.m_nGamepad ? "ON" : "OFF"; break;
    case kOptionMusic: text = o.m_nMusic ? "ON" : "OFF"; break;
    case kOptionSound: FormatToString(text, "%d", o.m_nSoundVolume); break;
    case kOptionRankingEntry: text = ListText(g_System.m_vRankingKinds, o.m_nRankingEntry); break;
    case kOptionRankingName: text = o.m_strRankingName; break;
    case kOptionReplaySave: text = ListText(g_System.m_vAutoSaveKinds, o.m_nReplayAutoSave); break;
    case kOptionReplayOrder: text = ListText(g_System.m_vReplayOrderKinds, o.m_nReplayOrder); break;
    case kOptionReplayWait:
      // A stored wait outside 0..kReplayWaitOff picks the nearest end of the text table.
      text = g_ReplayWaitTexts[std::clamp(o.m_nReplayMessageWait, 0, kReplayWaitOff)];
      break;
    default: break;
  }
  return text;
}

void ApplySoundVolume(int step) {
  // The step is clamped to the table, then every buffer of every sound entry gets that volume.
  const int volume = g_SoundVolumeTable[std::clamp(step, 0, kSoundVolumeSteps - 1)];
  for (DSSOUNDDATA& entry : g_vecSound)
    for (int b = 0; b < entry.nCount; ++b) DSSetVolume(entry, b, volume, 0);
}

void ApplyMusicOption() {
  // Acts only when the music layer's state and the option disagree; when they already match,
  // nothing changes.
  if (g_Bgm.m_bInit && !g_UserOption.m_nMusic) {
    g_Bgm.Release();
    g_SceneManager.m_nLastBgm = 0;
  } else if (!g_Bgm.m_bInit && g_UserOption.m_nMusic) {
    // Music switched on again: the music layer starts as at start-up, and the
    // next scene then asks for its music in any case.
    g_Bgm.Release();
    StartGameMusic();
    g_SceneManager.m_nLastBgm = 0;
  }
}

void cOptionScene::Enter() {
  // Scene-music entry 5 is the options' music.
  LoadListScene(5);
  g_MenuCursor.Reset();
  // Capacity 10 is the size of m_anEntryKind.
  m_nEntryCount = BuildShownEntries(g_System.m_vOptionMenu, m_anEntryKind, 10);
  CreatePicture();
  m_nSubState = 0;
}

void cOptionScene::RenderOptionList(DDSURFACEDATA* surface) {
  DDFillRect(surface, 0, 0, 640, 480, 16);
  g_LargeFont.DrawFrame(surface, 1, 1, 638, 478);
  const char* heading = g_System.m_vTitleMenu.At(5).m_strText.c_str();
  // Centred with each large-font character taken as 32 pixels wide.
  g_LargeFont.DrawText(surface, 320 - 16 * CountChars(heading), 32, heading, 0);
  for (int i = 0; i < m_nEntryCount; ++i) {
    // Rows are 16 pixels apart, starting at y 80.
    const int kind = m_anEntryKind[i], y = kListY + 16 * i;
    g_SystemFont.DrawText(surface, kTextX, y, g_System.m_vOptionMenu.At(kind).m_strText.c_str(), 0);
    const cString value = OptionValueText(kind);
    const bool plainName = kind == kOptionRankingName && g_System.m_bSymbolImages;
    // The letters of the ranking name stay letters.
    if (plainName) g_SystemFont.m_bSymbol = 0;
    g_SystemFont.DrawText(surface, OptionValueX(kind), y, value.c_str(), 0);
    // Reset to 1 only on the plainName path, which required symbol pictures to be on.
    if (plainName) g_SystemFont.m_bSymbol = 1;
  }
  if (g_System.m_bShowDescription) {
    const char* help = g_System.m_strDescription.c_str();
    g_SystemFont.DrawText(surface, OptionHelpX(help), 264, help, 0);
  }
}

void cOptionScene::ListState() {
  if (m_nSubState == 2)
    Edit();
  else
    Options();
}

int cOptionScene::Leave() {
  // Until the fade ends nothing else happens; a failed write is reported but the scene still
  // leaves.
  if (!FadeOutStep()) return 0;
  ApplyMusicOption();
  if (!g_UserOption.Save(ProjectPaths[kPathGameOption].c_str())) TellSaveFailure(ProjectPaths[kPathGameOption].c_str());
  FinishLeave(kSceneOptions);
  return 0;
}

void cOptionScene::Options() {
  if (m_nSubState == 0) {
    *g_MenuCursor.m_lpCurrent = CURSORDATA{};
    m_nSubState = 1;
  }
  const WORD dirs = Directions();
  g_MenuCursor.MoveGrid(dirs, kListX, kListY, 0, 16, 1, m_nEntryCount);
  PlayCursorSound(dirs, 2, kSoundCursor);
  const WORD buttons = Buttons();
  if (buttons & kButtonDecide) {
    PlaySystemSound(kSoundDecide);
    // The row is clamped into 0..count - 1 before it picks the entry.
    m_nEditKind = m_anEntryKind[std::clamp(g_MenuCursor.m_lpCurrent->nRow, 0, m_nEntryCount - 1)];
    if (m_nEditKind == kOptionRankingName) {
      // The name-entry dialog runs on the UI thread and stores the name.
      RequestUiAndWait(kMsgRankingName, 0);
      // The picture is rendered again so that the new name shows.
      RenderPicture();
      DrawPicture();
      DrawSmallCursor();
    } else if (m_nEditKind == kOptionBack) {
      g_SceneManager.m_nNextScene = kSceneTitle;
      m_nSubState = 0;
      m_nState = 2;
    } else {
      m_pnValue = OptionValue(m_nEditKind, &m_nMin, &m_nMax);
      // Noted so that cancel can restore it; an entry without a value notes 0.
      m_nOldValue = m_pnValue ? *m_pnValue : 0;
      // The pushed record keeps the list row; Edit draws its markers from m_lpPrevious.
      g_MenuCursor.Push(0);
      m_nSubState = 2;
    }
    return;
  }
  if (buttons & kButtonCancel) {
    PlaySystemSound(kSoundCancel);
    g_SceneManager.m_nNextScene = kSceneTitle;
    m_nState = 2;
    return;
  }
  DrawPicture();
  DrawSmallCursor();
}

void cOptionScene::SetEditedValue(int value) {
  if (!m_pnValue) return;
  // Wrap-around: in a range 0..1, 2 becomes 0 and -1 becomes 1; after a value below min becomes
  // max, the second test cannot fire.
  if (value < m_nMin) value = m_nMax;
  if (value > m_nMax) value = m_nMin;
  *m_pnValue = value;
  // Palette and volume follow each step; the render updates the shown value.
  if (m_nEditKind == kOptionColor) LoadHbtPalette(value);
  if (m_nEditKind == kOptionSound) ApplySoundVolume(value);
  RenderPicture();
}

void cOptionScene::Edit() {
  const WORD dirs = Directions();
  // Up takes priority when both directions are set.
  if (m_pnValue && (dirs & kInputUp))
    SetEditedValue(*m_pnValue + 1);
  else if (m_pnValue && (dirs & kInputDown))
    SetEditedValue(*m_pnValue - 1);
  PlayCursorSound(dirs, 2, kSoundCursor);
  const WORD buttons = Buttons();
  if (buttons & kButtonDecide) {
    PlaySystemSound(kSoundDecide);
    // Decide keeps the value; Pop(1) returns to the list cursor.
    g_MenuCursor.Pop(1);
    m_nSubState = 1;
    return;
  }
  if (buttons & kButtonCancel) {
    PlaySystemSound(kSoundCancel);
    // Written back through SetEditedValue, so the palette and volume revert as well.
    SetEditedValue(m_nOldValue);
    g_MenuCursor.Pop(1);
    m_nSubState = 1;
    return;
  }
  DrawPicture();
  const CURSORDATA* row = g_MenuCursor.m_lpPrevious;
  // Without a previous cursor record, no markers are drawn this frame.
  if (!row) return;
  DrawAccessory(row->nX, row->nY, 16, 16, 80, 0);
  // The (64, 0) cell sits one cell left of the value column, and the (80, 0) cell marks the row.
  DrawAccessory(OptionValueX(m_nEditKind) - 16, row->nY, 16, 16, 64, 0);
}
