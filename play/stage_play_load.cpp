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

namespace {

struct LoadJob {
  cString m_strPath;
  cEdStage m_Stage;
  int m_bOk = 0;
};

unsigned LoadJobProc(void* argument) {
  auto* job = static_cast<LoadJob*>(argument);
  if (job->m_Stage.Load(job->m_strPath.c_str())) job->m_bOk = 1;
  return 0;
}

cThread& LoadThread() {
  static cThread thread;
  return thread;
}

}  // namespace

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
  if (hero && !g_System.m_bCompat825) {
    const int index = stage.FindHero();
    if (index >= 0) stage.m_vCharaMap.At(index) = *hero;
  }
}

int LoadStageForPlay(const char* path, int bFindNewest, cEdStage* copy, cEdChara* hero) {
  cString resolved;
  if (bFindNewest) {
    if (!FindLatestBackup(resolved, cString(path), "stg4")) return 0;
  } else {
    FormatToString(resolved, "%s", path);
  }
  g_PlayStagePath = resolved;
  MakeRelativePath(g_PlayStagePath);
  if (!CheckStageFile(g_PlayStagePath.c_str())) return 0;

  auto job = std::make_unique<LoadJob>();
  job->m_strPath = g_PlayStagePath;
  cThread& thread = LoadThread();
  if (!thread.Start(&LoadJobProc, job.get())) {
    // No thread: read on this one.
    LoadJobProc(job.get());
  } else {
    for (;;) {
      if (!thread.m_hThread || WaitForSingleObject(thread.m_hThread, 0) != WAIT_TIMEOUT) break;
      MSG msg{};
      if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
          ErrorLog("msg.message == WM_QUIT");
          thread.Exit();
          return 0;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        continue;
      }
      // Nothing waiting: give the loader a moment instead of spinning.
      WaitForSingleObject(thread.m_hThread, 1);
    }
    thread.Exit();
  }
  if (!job->m_bOk) {
    ErrorBoxF("ステージファイル %s の読み込みに失敗しました！", g_PlayStagePath.c_str());
    return 0;
  }
  if (job->m_Stage.FindHero() < 0) {
    // Reported like a file that cannot be read: the caller decides.
    ErrorBox("主人公が配置されていないのでプレイできません！");
    return 0;
  }
  g_Stage = std::move(job->m_Stage);
  if (copy) MakeStageCopy(*copy, g_Stage);
  if (hero) *hero = g_Stage.m_vCharaMap.At(g_Stage.FindHero());
  return 1;
}
