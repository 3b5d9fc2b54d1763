/*
 * Lists the replay files of the replay folder and lets the player pick one to watch.
 * BuildReplayList fills g_vecReplayList from the folder, keeping only cleared replays when the
 * user's order option is 1, and sorts it by the current sort mode. Enter builds the list and
 * restores the cursor on the last chosen replay, DrawReplayList renders the page starting at
 * m_nTop, and ListState handles one frame of input. Choosing a replay loads it at once and hands
 * over to the play scene; the other keys leave, change the sort, open the file's folder or re-read
 * the list.
 */
#include "game/replay_scene.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "data/fileutil.h"
#include "data/paths.h"
#include "data/program.h"
#include "data/system.h"
#include "game/globals.h"
#include "game/replay.h"
#include "game/savedata.h"
#include "game/scene_manager.h"
#include "game/shell_state.h"
#include "game/systemini.h"
#include "game/user_records.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "media/fileinfo.h"
#include "media/sound.h"
#include "platform/base/collate.h"
#include "platform/thread/clock.h"
#include "play/play_scene.h"

cVector<cReplayListEntry> g_vecReplayList;

namespace {
constexpr int kRowsShown = 20;
constexpr int kSortKeysText = 32;
constexpr int kExplorerText = 33;
constexpr int kRefreshText = 34;
constexpr int kSortCaption = 35;  // 35..38 by sort mode
constexpr int kSmallFontPitch = 10;

// A cleared replay's name ends with "_CLEAR_" just before the extension, as MakeReplayFileName
// writes it, so the tail of the stem is compared.
bool EndsWithClearMark(const cString& path) {
  cString stem = path;
  StripExtension(stem);
  static const char kMark[] = "_CLEAR_";
  const size_t n = std::strlen(stem.c_str()), m = sizeof(kMark) - 1;
  return n >= m && std::strcmp(stem.c_str() + n - m, kMark) == 0;
}

// Compares the date first, then the time of day; both are packed decimal numbers, so integer order
// is time order.
bool Earlier(const cReplayListEntry& a, const cReplayListEntry& b) {
  return a.m_nDate != b.m_nDate ? a.m_nDate < b.m_nDate : a.m_nTime < b.m_nTime;
}
}  // namespace

cScene* NewReplayScene() { return new (std::nothrow) cReplayScene; }

// Converts to local time and packs it as year*10000 + month*100 + day and hour*10000 + minute*100
// + second, so 14:07:09 becomes 140709. A failed conversion gives 0 for both.
void FileTimeToDateAndTime(const FILETIME& time, std::int32_t* date, std::int32_t* clock) {
  FILETIME localTime{};
  SYSTEMTIME local{};
  if (!FileTimeToLocalFileTime(&time, &localTime) || !FileTimeToSystemTime(&localTime, &local)) {
    *date = *clock = 0;
    return;
  }
  *date = local.wYear * 10000 + local.wMonth * 100 + local.wDay;
  *clock = local.wHour * 10000 + local.wMinute * 100 + local.wSecond;
}

void BuildReplayList() {
  g_vecReplayList.clear();
  cVector<cString> files;
  cString pattern = FileKindExt[3];
  pattern += "*";
  // A folder that cannot be listed leaves the list empty.
  if (!ListFiles(files, ProjectPaths[kPathReplayFolder].c_str(), pattern.c_str())) return;
  const bool clearedOnly = g_UserOption.m_nReplayOrder == 1;
  for (const cString& path : files) {
    if (clearedOnly && !EndsWithClearMark(path)) continue;
    cReplayListEntry entry;
    entry.m_strPath = path;
    entry.m_strName = path;
    StripDirectory(entry.m_strName);
    FILETIME written{};
    if (GetFileTimes(path.c_str(), nullptr, nullptr, &written)) FileTimeToDateAndTime(written, &entry.m_nDate, &entry.m_nTime);
    g_vecReplayList.push_back(entry);
  }
  // Names sort as the system compares texts (case aside, symbols first).
  auto byName = [](const cReplayListEntry& a, const cReplayListEntry& b) {
    return lstrcmpA(a.m_strName.c_str(), b.m_strName.c_str()) < 0;
  };
  // Mode 0 sorts oldest first, 1 newest first, 2 by name and 3 by name reversed; any other value
  // falls back to oldest first.
  switch (g_ReplaySetting.m_nReplaySort) {
    case 1: std::sort(g_vecReplayList.begin(), g_vecReplayList.end(), [](auto& a, auto& b) { return Earlier(b, a); }); break;
    case 2: std::sort(g_vecReplayList.begin(), g_vecReplayList.end(), byName); break;
    case 3: std::sort(g_vecReplayList.begin(), g_vecReplayList.end(), [&](auto& a, auto& b) { return byName(b, a); }); break;
    default: std::sort(g_vecReplayList.begin(), g_vecReplayList.end(), Earlier); break;
  }
}

void cReplayScene::Enter() {
  LoadListScene(4);
  BuildReplayList();
  m_nCount = g_vecReplayList.GetSize();
  g_MenuCursor.Reset();
  cReplaySetting& last = g_ReplaySetting;
  const int p = last.m_nReplayIndex;
  // The cursor returns only if the remembered index still holds the remembered name, so a list
  // changed by a new or deleted file starts at the top.
  if (m_nCount > 0 && p >= 0 && p < m_nCount &&
      std::strcmp(g_vecReplayList.At(p).m_strName.c_str(), last.m_strReplayPath.c_str()) == 0) {
    g_MenuCursor.m_lpCurrent->nRow = p;
    // The page starts at the remembered row but no later than the last full page. With 50 replays
    // and row 45 the top is 30; with 10 replays it is 0.
    m_nTop = std::max(0, std::min(p, m_nCount - kRowsShown));
  } else {
    last.m_nReplayIndex = 0;
    last.m_strReplayPath = "";
    m_nTop = 0;
  }
  m_nRows = std::min(kRowsShown, m_nCount - m_nTop);
  CreatePicture();
  m_nSubState = 0;
}

void cReplayScene::DrawReplayList(DDSURFACEDATA* surface) {
  DDFillRect(surface, 0, 0, 640, 480, 16);
  g_LargeFont.DrawFrame(surface, 1, 1, 638, 478);
  const char* heading = g_System.m_vTitleMenu.At(4).m_strText.c_str();
  g_LargeFont.DrawText(surface, 320 - 16 * CountChars(heading), 32, heading, 0);
  // Clamped so an out-of-range mode still picks one of the four captions.
  const int sort = std::clamp(g_ReplaySetting.m_nReplaySort, 0, 3);
  cString keys;
  FormatToString(keys, "%s  %s", g_System.m_vTerms.At(kSortKeysText).c_str(),
                 g_System.m_vTerms.At(kSortCaption + sort).c_str());
  g_SystemFont.DrawText(surface, 50, 88, keys.c_str(), 0);
  // The folder-opening hint shows only in window mode, where that key works; outside it, the
  // refresh hint moves up a line.
  if (g_SystemIni.WindowMode) {
    g_SystemFont.DrawText(surface, 50, 104, g_System.m_vTerms.At(kExplorerText).c_str(), 0);
    g_SystemFont.DrawText(surface, 50, 120, g_System.m_vTerms.At(kRefreshText).c_str(), 0);
  } else {
    g_SystemFont.DrawText(surface, 50, 104, g_System.m_vTerms.At(kRefreshText).c_str(), 0);
  }
  DrawListScrollBar(surface, 620, 160, m_nTop, m_nRows, m_nCount);
  // An empty list shows a dashed line in place of names.
  if (m_nCount == 0) {
    g_SmallFont.DrawText(surface, 32, 163, "----------------", 1);
    return;
  }
  for (int i = 0; i < m_nRows; ++i)
    DrawProportionalText(g_SmallFont, surface, 32, 163 + 16 * i, g_vecReplayList.At(m_nTop + i).m_strName.c_str(),
                         kSmallFontPitch);
}

void cReplayScene::RestartList() {
  BuildReplayList();
  m_nCount = g_vecReplayList.GetSize();
  m_nTop = 0;
  *g_MenuCursor.m_lpCurrent = CURSORDATA{};
  m_nRows = std::min(kRowsShown, m_nCount);
  g_MenuCursor.MoveList(0, 1, &m_nTop, 160, 16, 16, m_nRows, m_nCount, 1, 1);
  RenderPicture();
}

void cReplayScene::ListState() {
  cSceneManager& manager = g_SceneManager;
  m_nCount = g_vecReplayList.GetSize();
  m_nRows = std::min(kRowsShown, m_nCount - m_nTop);
  const WORD dirs = Directions();
  g_MenuCursor.MoveList(dirs, 1, &m_nTop, 160, 16, 16, m_nRows, m_nCount, 1, 1);
  PlayCursorSound(dirs, 3, kSoundCursor);
  if (dirs & (kInputLeft | kInputRight | kInputUp | kInputDown)) {
    m_nRows = std::min(kRowsShown, m_nCount - m_nTop);
    RenderPicture();
  }
  const WORD buttons = Buttons();
  const int row = g_MenuCursor.m_lpCurrent->nRow;
  // Checked every frame because the file may have been removed since the list was built.
  const bool fileThere = m_nCount > 0 && FileExists(g_vecReplayList.At(row).m_strPath.c_str());
  if (buttons & kButtonDecide) {
    if (!fileThere) {
      PlaySystemSound(kSoundError);
      return;
    }
    PlaySystemSound(kSoundDecide);
    const cReplayListEntry entry = g_vecReplayList.At(row);
    // A replay that cannot be read is reported and refused; the list stays.
    if (!LoadChosenReplay(entry.m_strPath.c_str())) return;
    manager.m_nNextScene = kScenePlay;
    manager.m_nLastScene = kSceneReplayList;
    m_nState = 2;
    // The index and name are remembered so that Enter can put the cursor back on this replay.
    g_ReplaySetting.m_nReplayIndex = row;
    g_ReplaySetting.m_strReplayPath = entry.m_strName;
    return;
  }
  if (buttons & kButtonCancel) {
    PlaySystemSound(kSoundCancel);
    manager.m_nNextScene = kSceneTitle;
    manager.m_nLastScene = kSceneReplayList;
    m_nState = 2;
    return;
  }
  if (buttons & kButton3) {
    if (m_nCount == 0) {
      PlaySystemSound(kSoundError);
      return;
    }
    PlaySystemSound(kSoundDecide);
    // Cycles through the four sort modes and rebuilds the list from the folder.
    g_ReplaySetting.m_nReplaySort = (g_ReplaySetting.m_nReplaySort + 1) % 4;
    RestartList();
  } else if (buttons & kButton4) {
    // Outside window mode this key does nothing, not even a sound.
    if (!g_SystemIni.WindowMode) return;
    if (!fileThere) {
      PlaySystemSound(kSoundError);
      return;
    }
    PlaySystemSound(kSoundDecide);
    // The desktop's file manager is started with the folder as an argument,
    // never through a command line.
    ShowInExplorer(g_vecReplayList.At(row).m_strPath.c_str(), g_hWnd.load());
  } else if (buttons & kButton5) {
    PlaySystemSound(kSoundDecide);
    RestartList();
  }
  DrawPicture();
  DrawSmallCursor();
}
