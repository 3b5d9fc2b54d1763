#include "game/shell_state.h"

#include "data/record.h"
#include "game/globals.h"
#include "game/systemini.h"
#include "play/play_scene.h"
#include "platform/thread/clock.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/messaging.h"
#include "platform/win/window.h"
#include "data/program.h"

int g_nPlayMode = 0;
int g_nGameMode = 0;
bool g_bDirectStage = false;
bool g_bStartStageReturn = false;
cString& g_StagePath = g_PlayStagePath;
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
// The raised file-chooser request (0: none) and its wParam.
std::atomic<UINT> g_uiRequest{0};
std::atomic<WPARAM> g_uiRequestWhich{0};
}  // namespace

std::atomic<bool> g_bUiRequestDone{false};

void SetUiRequestHandler(UiRequestHandler handler) { g_uiHandler = handler; }

void RequestUiAndWait(UINT message, WPARAM which) {
  g_bUiRequestDone = false;
  UiRequestHandler handler = g_uiHandler.load();
  HWND window = g_hWnd.load();
  if (handler) {
    handler(message, which);
  } else if (!window) {
    // Nobody serves the request: report it as served, with nothing done.
    g_bUiRequestDone = true;
    return;
  } else if (message == kMsgRankingName || message == kMsgSaveReplayDialog) {
    SendMessageA(window, message, which, 0);
  } else {
    g_uiRequestWhich = which;
    g_uiRequest = message;
  }
  // A game that closes meanwhile (the window gone, or WM_QUIT waiting for
  // this thread) ends the wait too.
  MSG quit{};
  while (!g_bUiRequestDone && !g_bErrorStop) {
    if (window && !IsWindow(window)) break;
    if (!handler && PeekMessageA(&quit, reinterpret_cast<HWND>(-1), WM_QUIT, WM_QUIT, PM_NOREMOVE) &&
        quit.message == WM_QUIT)
      break;
    Sleep(1);
  }
  g_uiRequest = 0;
}

bool TakeUiRequest(UINT& message, WPARAM& which) {
  const UINT raised = g_uiRequest.exchange(0);
  if (raised == 0) return false;
  message = raised;
  which = g_uiRequestWhich.load();
  return true;
}
