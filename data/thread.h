// The worker thread object of both programs (the game's game, pause, ranking
// and loader threads; the editor's stage loader).
//
// Suspend and Resume are cooperative: a suspended thread stops at its next
// safe point (a message call, Sleep, or a frame boundary it marks).  Exit is
// graded: resume, post WM_QUIT, then poll and post again; a thread that has
// not ended after 200 polls (and at least 200 ms) is logged and left to end
// by itself, since no thread is ever terminated by force.
#pragma once

#include "platform/base/wintypes.h"

class cThread {
 public:
  using Proc = unsigned (*)(void* argument);

  cThread();
  ~cThread();  // Exit
  cThread(const cThread&) = delete;
  cThread& operator=(const cThread&) = delete;

  // Starts `proc(argument)` at once; 1, or 0 when no thread could be made or
  // a thread of this object still runs.
  int Start(Proc proc, void* argument);
  // Waits, polling every millisecond, until the thread has ended, then
  // releases it.  While waiting the calling thread still serves messages
  // sent to its windows.
  void Wait();
  // 1 when there is no thread or the call succeeded.
  int Suspend();
  int Resume();
  // Ends the thread: see above.  The error log traces the steps "Exit A" to
  // "Exit E".  Nothing happens without a thread.
  void Exit();

  DWORD m_nThreadId;
  HANDLE m_hThread;
};
