#include "game/shell_state.h"

#include "data/record.h"
#include "platform/thread/clock.h"

int g_nPlayMode = 0;
int g_nGameMode = 0;
bool g_bDirectStage = false;
bool g_bStartStageReturn = false;
cString g_StagePath;
cEdStage g_StageCopy;
Font g_Fonts[3];
DDSURFACEDATA g_SD[kFixedSurfaceCount];

namespace {
bool g_bEnglishTexts = false;
int g_nReplayOnSetting = -1;
int g_nReplayAutoSaveOption = 0;
}  // namespace

bool GameUsesEnglish() { return g_bEnglishTexts; }
int ReplayOnSetting() { return g_nReplayOnSetting; }
int ReplayAutoSaveOption() { return g_nReplayAutoSaveOption; }

void SetShellSettingsForTest(bool english, int replayOn, int replayAutoSave) {
  g_bEnglishTexts = english;
  g_nReplayOnSetting = replayOn;
  g_nReplayAutoSaveOption = replayAutoSave;
}

namespace {
std::atomic<UiRequestHandler> g_uiHandler{nullptr};
}  // namespace

std::atomic<bool> g_bUiRequestDone{false};

void SetUiRequestHandler(UiRequestHandler handler) { g_uiHandler = handler; }

void RequestUiAndWait(UINT message, WPARAM which) {
  g_bUiRequestDone = false;
  UiRequestHandler handler = g_uiHandler.load();
  if (!handler) {
    // Nobody serves the request: report it as served, with nothing done.
    g_bUiRequestDone = true;
    return;
  }
  handler(message, which);
  while (!g_bUiRequestDone && !g_bErrorStop) Sleep(1);
}
