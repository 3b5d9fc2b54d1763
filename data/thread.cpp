/*
 * Wraps one Win32 thread handle and its id for a single object that can be reused. Start hands the
 * procedure and its argument to the new thread through a heap block. Wait and Exit both poll the
 * handle every millisecond while serving the caller's msgqueue calls, then close the handle and
 * reset the id to 0. A new Start succeeds only once the previous thread of the object has ended.
 */
#include "data/thread.h"

#include <thread>

#include "data/log.h"
#include "platform/thread/clock.h"
#include "platform/thread/threads.h"
#include "platform/win/messaging.h"

namespace {
// Carries the procedure and its argument into the new thread; the new thread owns it once
// CreateThread succeeds, and Start owns it otherwise.
struct StartBlock {
  cThread::Proc proc;
  void* argument;
};

// The block is copied before it is deleted, so the call runs on the copy; the thread's exit code
// is the procedure's return value.
DWORD Trampoline(LPVOID p) {
  StartBlock block = *static_cast<StartBlock*>(p);
  delete static_cast<StartBlock*>(p);
  return block.proc(block.argument);
}

// Exit gives up only when both limits are reached: this many polls and this much time since the
// first WM_QUIT.
constexpr int kPollsBeforeGivingUp = 200;
constexpr int kMsBeforeGivingUp = 200;
}  // namespace

cThread::cThread() : m_nThreadId(0), m_hThread(nullptr) {}

cThread::~cThread() { Exit(); }

int cThread::Start(Proc proc, void* argument) {
  if (!proc) return 0;
  // A zero-timeout wait that times out means the earlier thread still runs, so Start fails and
  // leaves it alone; the handle of a finished thread is closed so the object can be reused.
  if (m_hThread) {
    if (WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT) return 0;
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_nThreadId = 0;
  }
  auto* block = new StartBlock{proc, argument};
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, &Trampoline, block, 0, &id);
  // The block never reached Trampoline, so Start must free it here.
  if (!h) {
    delete block;
    return 0;
  }
  m_hThread = h;
  m_nThreadId = id;
  return 1;
}

void cThread::Wait() {
  if (!m_hThread) return;
  // Polling with ServeCalls, rather than a blocking wait, keeps calls queued for this thread being
  // served while it waits.
  while (WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT) {
    Sleep(1);
    msgqueue::ServeCalls();
  }
  CloseHandle(m_hThread);
  m_hThread = nullptr;
  m_nThreadId = 0;
}

int cThread::Suspend() {
  if (!m_hThread) return 1;
  // SuspendThread and ResumeThread return (DWORD)-1 on failure and the previous suspend count
  // otherwise.
  return SuspendThread(m_hThread) != static_cast<DWORD>(-1) ? 1 : 0;
}

int cThread::Resume() {
  if (!m_hThread) return 1;
  return ResumeThread(m_hThread) != static_cast<DWORD>(-1) ? 1 : 0;
}

void cThread::Exit() {
  if (!m_hThread) return;
  // A suspended thread must run to see the quit.
  for (;;) {
    // Resumes until the previous count is 0 or 1, which means the thread is running, so nested
    // suspensions are all undone; a failure also ends the loop.
    const DWORD previous = ResumeThread(m_hThread);
    if (previous == static_cast<DWORD>(-1) || previous <= 1) break;
  }
  ErrorLogF("Exit A");
  PostThreadMessageA(m_nThreadId, WM_QUIT, 0, 0);
  ErrorLogF("Exit B");
  ErrorLogF("Exit C");
  const auto start = std::chrono::steady_clock::now();
  int polls = 0;
  while (WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT) {
    Sleep(1);
    msgqueue::ServeCalls();
    // WM_QUIT is posted again on each poll because a post fails while the thread has no message
    // queue yet.
    PostThreadMessageA(m_nThreadId, WM_QUIT, 0, 0);
    ++polls;
    if (polls >= kPollsBeforeGivingUp &&
        std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kMsBeforeGivingUp)) {
      // The thread is not stopped by force: it is left to end by itself.
      ErrorLogF("Exit: thread %u does not end; left running", static_cast<unsigned>(m_nThreadId));
      break;
    }
  }
  ErrorLogF("Exit D");
  // The handle is closed even when the thread was left running, which frees the object for a new
  // Start.
  CloseHandle(m_hThread);
  m_hThread = nullptr;
  m_nThreadId = 0;
  ErrorLogF("Exit E");
}
