#include "game/shell_state.h"

#include "data/record.h"
#include "game/globals.h"
#include "game/systemini.h"
#include "platform/thread/clock.h"
#include "platform/win/input.h"

int g_nPlayMode = 0;
int g_nGameMode = 0;
bool g_bDirectStage = false;
bool g_bStartStageReturn = false;
cString g_StagePath;
// g_StageCopy, g_Fonts and g_SD are defined with the game's other long-lived
// objects (game/globals.cpp).
static_assert(kFixedSurfaceCount == kSurfaceTableCount && kFontCount == 3);

bool GameUsesEnglish() { return g_SystemIni.English != 0; }
int ReplayOnSetting() { return g_SystemIni.Replay_On.bGiven ? g_SystemIni.Replay_On.nValue : -1; }
int ReplayAutoSaveOption() { return g_UserOption.m_nReplayAutoSave; }

void SetShellSettingsForTest(bool english, int replayOn, int replayAutoSave) {
  g_SystemIni.English = english ? 1 : 0;
  g_SystemIni.Replay_On.bGiven = replayOn >= 0 ? 1 : 0;
  if (replayOn >= 0) g_SystemIni.Replay_On.nValue = replayOn;
  g_UserOption.m_nReplayAutoSave = replayAutoSave;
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
