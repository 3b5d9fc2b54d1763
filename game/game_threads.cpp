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

namespace {
// The game thread's id while GameLoop runs (0 otherwise): the thread object
// forgets it when its Exit stops waiting.
std::atomic<DWORD> g_gameThreadId{0};
}  // namespace

unsigned GameLoop(void*) {
  g_gameThreadId = GetCurrentThreadId();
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
  g_gameThreadId = 0;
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
  // The close told the game thread to end, and the holds; one that was busy
  // then (a stage loader's wait takes a quit for itself, a hold may start
  // after the close looked) is told again until the loop has returned.
  for (int polls = 0; g_bGameLoopRunning.load(); ++polls) {
    if (polls % 50 == 0) {
      for (cThread* held : {&thPause, &thRanking})
        if (const DWORD id = held->m_nThreadId) PostThreadMessageA(id, WM_QUIT, 0, 0);
      if (const DWORD id = g_gameThreadId.load()) PostThreadMessageA(id, WM_QUIT, 0, 0);
    }
    Sleep(1);
    msgqueue::ServeCalls();
  }
}
