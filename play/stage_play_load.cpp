/*
 * Loads a stage file for play and keeps its settings apart from its placements. LoadStageForPlay
 * resolves the path, reads the file into a separate record through a loader job while this thread
 * serves its messages, checks for a hero, and only then moves the record into g_Stage.
 * MakeStageCopy and RestoreStageFromCopy split a stage at its six placement and palette vectors,
 * so a later set-up can restore the settings while keeping the current placements.
 */
#include "play/stage_play_load.h"

#include <memory>

#include "data/fileutil.h"
#include "data/log.h"
#include "data/msgbox.h"
#include "data/stage_load.h"
#include "data/system.h"
#include "data/thread.h"
#include "play/play_scene.h"
#include "platform/thread/threads.h"
#include "platform/win/messaging.h"

// The whole stage is copied first and then its six vectors are emptied, so the copy keeps
// everything else.
void MakeStageCopy(cEdStage& copy, const cEdStage& stage) {
  copy = stage;
  copy.m_vBlockMap.clear();
  copy.m_vCharaMap.clear();
  copy.m_vItemMap.clear();
  copy.m_vBlock.clear();
  copy.m_vChara.clear();
  copy.m_vItem.clear();
}

void RestoreStageFromCopy(cEdStage& stage, const cEdStage& copy, const cEdChara* hero) {
  // The six vectors are moved out before the assignment overwrites them and moved back after it,
  // so only the other data comes from `copy`; the vectors of `copy` are discarded.
  cVector<cEdBlock> blocks = std::move(stage.m_vBlockMap), paletteBlocks = std::move(stage.m_vBlock);
  cVector<cEdChara> charas = std::move(stage.m_vCharaMap), paletteCharas = std::move(stage.m_vChara);
  cVector<cEdItem> items = std::move(stage.m_vItemMap), paletteItems = std::move(stage.m_vItem);
  stage = copy;
  stage.m_vBlockMap = std::move(blocks);
  stage.m_vCharaMap = std::move(charas);
  stage.m_vItemMap = std::move(items);
  stage.m_vBlock = std::move(paletteBlocks);
  stage.m_vChara = std::move(paletteCharas);
  stage.m_vItem = std::move(paletteItems);
  // When the stage has no hero, FindHero gives a negative index and nothing is replaced.
  if (hero && !g_System.m_bCompat825) {
    const int index = stage.FindHero();
    if (index >= 0) stage.m_vCharaMap.At(index) = *hero;
  }
}

int LoadStageForPlay(const char* path, int bFindNewest, cEdStage* copy, cEdChara* hero) {
  cString resolved;
  if (bFindNewest) {
    // No newest file found gives 0 with no message from this function.
    if (!FindLatestBackup(resolved, cString(path), "stg4")) return 0;
  } else {
    FormatToString(resolved, "%s", path);
  }
  // Made relative before the check, so g_PlayStagePath stores the relative form.
  MakeRelativePath(resolved);
  if (!CheckStageFile(resolved.c_str())) return 0;

  // The file is read into a record of its own, taken only when it is whole.
  auto stage = std::make_unique<cEdStage>();
  cStageLoadJob job;
  job.m_lpStage = stage.get();
  job.m_strPath = resolved;
  // A loader that cannot run returns 0 silently; only a finished read that failed shows the error
  // box.
  if (!RunStageLoader(job, StageLoadWait::DispatchMessages)) return 0;
  if (!job.m_bOk) {
    ErrorBoxF("ステージファイル %s の読み込みに失敗しました！", resolved.c_str());
    return 0;
  }
  if (stage->FindHero() < 0) {
    // Reported like a file that cannot be read: the caller decides.
    ErrorBox("主人公が配置されていないのでプレイできません！");
    return 0;
  }
  // The file played (and the replays named after it).
  g_PlayStagePath = resolved;
  // This comes after every check, so any failure above leaves g_Stage and g_PlayStagePath
  // unchanged.
  g_Stage = std::move(*stage);
  if (copy) MakeStageCopy(*copy, g_Stage);
  // FindHero cannot be negative here because the check above ran on the same data.
  if (hero) *hero = g_Stage.m_vCharaMap.At(g_Stage.FindHero());
  return 1;
}
