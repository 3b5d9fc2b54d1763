#include "game/game_threads.h"

#include "data/log.h"
#include "data/program.h"
#include "game/globals.h"
#include "game/scene_manager.h"
#include "platform/thread/clock.h"
#include "platform/thread/threads.h"
#include "platform/win/messages.h"
#include "platform/win/messaging.h"

std::atomic<bool> g_bActive{false};
std::atomic<bool> g_bGameLoopRunning{false};

unsigned GameLoop(void*) {
  MSG msg{};
  for (;;) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        ErrorLogF("GameLoop WM_QUIT!");
        break;
      }
      continue;  // the start-up WM_APP and anything else is dropped
    }
    if (!g_bActive.load()) {
      Sleep(1);
      continue;
    }
    if (!g_SceneManager.Frame()) {
      if (HWND w = g_hWnd.load()) PostMessageA(w, WM_CLOSE, 0, 0);
      break;
    }
  }
  g_bGameLoopRunning = false;
  return 1;
}

void SuspendWorkerThreads() {
  for (cThread* t : {&thGame, &thPause, &thRanking, &thLoad}) t->Suspend();
}

void ResumeWorkerThreads() {
  for (cThread* t : {&thGame, &thPause, &thRanking, &thLoad}) t->Resume();
}

void WaitForGameLoopEnd() {
  while (g_bGameLoopRunning.load()) {
    Sleep(1);
    msgqueue::ServeCalls();
  }
}
