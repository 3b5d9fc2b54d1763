/*
 * Runs the free-play list scene over g_vecFreeStage. Enter rebuilds the list from the stage
 * folder. It puts the cursor back on the stage recorded in g_FreePlay only if that index still
 * holds the same file name. ListState moves the cursor, and on Decide starts the file through
 * StartStageByPath. Only after a successful start does it record the index and name and ask for
 * the play scene.
 */
#include "game/free_scene.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "data/fileutil.h"
#include "data/paths.h"
#include "data/system.h"
#include "game/globals.h"
#include "game/scene_manager.h"
#include "game/shell_state.h"
#include "game/start_stage.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "media/fileinfo.h"
#include "media/sound.h"
#include "play/play_scene.h"

cVector<cFreeStageEntry> g_vecFreeStage;

namespace {
constexpr int kRowsShown = 20;
}  // namespace

cScene* NewFreeScene() { return new (std::nothrow) cFreeScene; }

void BuildFreeStageList() {
  g_vecFreeStage.clear();
  cVector<cString> files;
  cString pattern = FileKindExt[1];
  pattern += "*";
  // When the search fails the list stays empty, and the scene shows its empty row.
  if (!ListFiles(files, ProjectPaths[kPathStage].c_str(), pattern.c_str())) return;
  for (const cString& path : files) {
    cFreeStageEntry entry;
    entry.m_strPath = path;
    entry.m_strName = path;
    // The name is the file name alone, used both for display and for matching the remembered
    // stage.
    StripDirectory(entry.m_strName);
    g_vecFreeStage.push_back(entry);
  }
}

void cFreeScene::UpdateFreeCount() {
  m_nCount = g_vecFreeStage.GetSize();
  // At most 20 rows are shown; with 25 files and top 10 this gives 15.
  m_nRows = m_nCount >= m_nTop + kRowsShown ? kRowsShown : std::max(0, m_nCount - m_nTop);
}

void cFreeScene::Enter() {
  LoadListScene(3);
  BuildFreeStageList();
  m_nCount = g_vecFreeStage.GetSize();
  g_MenuCursor.Reset();
  cFreePlay& last = g_FreePlay;
  // The name must match as well as the index, so files added or removed since the last play do not
  // move the cursor onto another stage.
  if (m_nCount > 0 && last.m_nFreeIndex >= 0 && last.m_nFreeIndex < m_nCount &&
      std::strcmp(g_vecFreeStage.At(last.m_nFreeIndex).m_strName.c_str(), last.m_strFreeStage.c_str()) == 0) {
    g_MenuCursor.m_lpCurrent->nRow = last.m_nFreeIndex;
    // The top is the index pulled back to show a full page: with 50 files, index 45 gives top 30,
    // and with 10 files it stays 0.
    m_nTop = std::max(0, std::min(last.m_nFreeIndex, m_nCount - kRowsShown));
  } else {
    // An unmatched record is cleared, so the cursor starts at the first file.
    last.m_nFreeIndex = 0;
    last.m_strFreeStage = "";
    m_nTop = 0;
  }
  CreatePicture();
  m_nSubState = 0;
}

void cFreeScene::RenderFreeList(DDSURFACEDATA* surface) {
  DDFillRect(surface, 0, 0, 640, 480, 16);
  g_LargeFont.DrawFrame(surface, 1, 1, 638, 478);
  const char* heading = g_System.m_vTitleMenu.At(3).m_strText.c_str();
  // 16 * chars is half the heading's 32-per-character width, which centres it on 320.
  g_LargeFont.DrawText(surface, 320 - 16 * CountChars(heading), 32, heading, 0);
  UpdateFreeCount();
  DrawListScrollBar(surface, 620, 160, m_nTop, m_nRows, m_nCount);
  if (m_nCount == 0) {
    g_SystemFont.DrawText(surface, 32, 160, "----------------", 1);
    return;
  }
  for (int i = 0; i < m_nRows; ++i)
    DrawProportionalText(g_SystemFont, surface, 32, 160 + 16 * i, g_vecFreeStage.At(m_nTop + i).m_strName.c_str(), 16);
}

void cFreeScene::ListState() {
  cSceneManager& manager = g_SceneManager;
  UpdateFreeCount();
  const WORD dirs = Directions();
  g_MenuCursor.MoveList(dirs, 1, &m_nTop, 160, 16, 16, m_nRows, m_nCount, 1, 1);
  PlayCursorSound(dirs, 3, kSoundCursor);
  if (dirs & (kInputLeft | kInputRight | kInputUp | kInputDown)) RenderPicture();
  const WORD buttons = Buttons();
  const int row = g_MenuCursor.m_lpCurrent->nRow;
  if (buttons & kButtonDecide) {
    // The file is checked again because it may have gone since the list was built; an empty list
    // also only plays the error sound.
    if (m_nCount == 0 || !FileExists(g_vecFreeStage.At(row).m_strPath.c_str())) {
      PlaySystemSound(kSoundError);
      return;
    }
    PlaySystemSound(kSoundDecide);
    const cFreeStageEntry entry = g_vecFreeStage.At(row);
    // A stage that cannot be loaded has been reported by the loader; the
    // list stays and the game goes on.
    if (!StartStageByPath(entry.m_strPath.c_str(), 0)) return;
    manager.m_nNextScene = kScenePlay;
    manager.m_nLastScene = kSceneFree;
    m_nState = 2;
    // The index and name are recorded only after the stage started, so a failed start keeps the
    // previous record.
    g_FreePlay.m_nFreeIndex = row;
    g_FreePlay.m_strFreeStage = entry.m_strName;
    return;
  }
  if (buttons & kButtonCancel) {
    PlaySystemSound(kSoundCancel);
    manager.m_nNextScene = kSceneTitle;
    manager.m_nLastScene = kSceneFree;
    m_nState = 2;
    return;
  }
  DrawPicture();
  DrawSmallCursor();
}
