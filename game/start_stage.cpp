/*
 * Starts one stage file for play. StartStageByPath can swap in the newest backup, and
 * StartStageFile loads that file and rebuilds g_SaveData for a single stage. The chooser pair
 * splits the work between threads: RequestStageChooser waits on the game thread, and
 * LoadChosenStage on the UI thread stores the result and then sets g_bUiRequestDone.
 */
#include "game/start_stage.h"

#include "data/fileutil.h"
#include "data/system.h"
#include "game/globals.h"
#include "game/savedata.h"
#include "game/shell_state.h"
#include "play/play_scene.h"
#include "play/stage_play_load.h"

std::atomic<bool> g_bStageChosen{false};

int StartStageByPath(const char* path, int findNewest) {
  // A copy: the caller's text is never changed (it may be g_StagePath itself).
  const cString stage(path ? path : "");
  cString file = stage;
  // A failed search leaves file empty, so StartStageFile loads nothing and returns 0.
  if (findNewest && !FindLatestBackup(file, stage, "stg4")) file = "";
  return StartStageFile(stage.c_str(), file.c_str());
}

int StartStageFile(const char* path, const char* file) {
  cString stage(path ? path : "");
  const cString load(file ? file : "");
  // The reset comes before the load, so a failed load still leaves a fresh record behind.
  g_SaveData.Reset(static_cast<int>(g_System.m_nChallengeWorlds));
  if (load.IsEmpty() || !LoadStageForPlay(load.c_str(), 0, &g_StageCopy, &g_CharaRecord)) return 0;
  g_SaveData.m_nChallengeNo = 1;
  g_SaveData.m_nStageNo = 1;
  if (g_bDirectStage || g_System.m_vUnlimitedLives.At(2)) {
    g_SaveData.m_nStartLives = kUnlimitedLives;
    g_SaveData.m_nLives = kUnlimitedLives;
  } else {
    g_SaveData.m_nStartLives = static_cast<std::int32_t>(g_System.m_vLives.At(2));
    g_SaveData.m_nLives = g_SaveData.m_nStartLives - 1;
  }
  MakeRelativePath(stage);
  g_SaveData.SetStage(stage.c_str(), 0, 0, 0);
  return 1;
}

bool RequestStageChooser() {
  g_bStageChosen = false;
  RequestUiAndWait(kMsgChooseStage, 0);
  return g_bStageChosen;
}

bool LoadChosenStage(const char* path) {
  g_bStageChosen = path && *path && StartStageByPath(path, 0) != 0;
  // This is set only after g_bStageChosen is stored, so the waiting RequestStageChooser reads the
  // final result.
  g_bUiRequestDone = true;
  return g_bStageChosen;
}
