// Threads: start, end and exit code, and the cooperative suspend.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/thread/clock.h"
#include "platform/win/messaging.h"
#include "tests/platform/window_fixture.h"

using wintest::MakeWindow;
using wintest::PumpUntil;
using wintest::Recorder;

namespace {

void WaitParked(HANDLE h) {
  while (!ThreadIsParked(h)) std::this_thread::yield();
}

struct Spinner {
  std::atomic<long> steps{0};
  std::atomic<bool> stop{false};
};

DWORD SpinAtSafePoints(LPVOID p) {
  auto* s = static_cast<Spinner*>(p);
  while (!s->stop.load()) {
    s->steps.fetch_add(1);
    ThreadSafePoint();
  }
  return 11;
}

TEST(Threads, SuspendParksAtTheNextSafePointUntilResumed) {
  Spinner s;
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, &SpinAtSafePoints, &s, 0, &id);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetThreadId(h), id);
  while (s.steps.load() < 3) std::this_thread::yield();
  EXPECT_EQ(SuspendThread(h), 0u);
  EXPECT_EQ(SuspendThread(h), 1u);  // counts nest
  WaitParked(h);
  const long parkedAt = s.steps.load();
  for (int i = 0; i < 100; ++i) std::this_thread::yield();
  EXPECT_EQ(s.steps.load(), parkedAt);
  EXPECT_EQ(ResumeThread(h), 2u);
  EXPECT_TRUE(ThreadIsParked(h));  // still suspended once
  EXPECT_EQ(ResumeThread(h), 1u);
  while (s.steps.load() == parkedAt) std::this_thread::yield();
  s.stop = true;
  EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(h, &code));
  EXPECT_EQ(code, 11u);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(SuspendThread(h), static_cast<DWORD>(-1));
}

DWORD SetFlag(LPVOID p) {
  static_cast<std::atomic<bool>*>(p)->store(true);
  return 0;
}

TEST(Threads, CreatedSuspendedStartsOnResume) {
  std::atomic<bool> ran{false};
  HANDLE h = CreateThread(nullptr, 0, &SetFlag, &ran, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(h, nullptr);
  WaitParked(h);
  EXPECT_FALSE(ran.load());
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  GetExitCodeThread(h, &code);
  EXPECT_EQ(code, STILL_ACTIVE);
  ResumeThread(h);
  EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(ran.load());
  CloseHandle(h);
}

// The queue of a created thread exists from its start, so a post made right
// after creation reaches it; WM_QUIT ends its loop.
DWORD CountUntilQuit(LPVOID p) {
  MSG msg{};
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) static_cast<std::atomic<int>*>(p)->fetch_add(1);
  return static_cast<DWORD>(msg.wParam);
}

TEST(Threads, ThreadQueueExistsFromItsStart) {
  std::atomic<int> count{0};
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, &CountUntilQuit, &count, CREATE_SUSPENDED, &id);
  EXPECT_TRUE(PostThreadMessageA(id, WM_APP, 0, 0));
  EXPECT_TRUE(PostThreadMessageA(id, WM_APP, 0, 0));
  EXPECT_TRUE(PostThreadMessageA(id, WM_QUIT, 9, 0));
  ResumeThread(h);
  WaitForSingleObject(h, INFINITE);
  DWORD code = 0;
  GetExitCodeThread(h, &code);
  EXPECT_EQ(code, 9u);
  EXPECT_EQ(count.load(), 2);
  EXPECT_FALSE(PostThreadMessageA(id, WM_APP, 0, 0));  // the queue ended with it
  CloseHandle(h);
}

// The situation of a modal dialog: the UI thread suspends a worker that is
// blocked sending to it, serves the send, and the worker stops right after
// the answer until it is resumed.
struct SendJob {
  HWND target;
  std::atomic<bool> after{false};
  std::atomic<LRESULT> answer{0};
};

DWORD SendThenMark(LPVOID p) {
  auto* job = static_cast<SendJob*>(p);
  job->answer = SendMessageA(job->target, WM_USER + 1, 0, 0);
  job->after = true;
  return 0;
}

TEST(Threads, WorkerSuspendedWhileSendingStopsAfterTheAnswer) {
  // The send must cross to this thread, whatever an earlier test left set.
  SetInlineSends(false);
  Recorder::Get().Clear();
  std::atomic<bool> inHandler{false};
  HANDLE h = nullptr;
  Recorder::Get().On(WM_USER + 1, [&](HWND, WPARAM, LPARAM) -> LRESULT {
    SuspendThread(h);  // as the UI thread does around a modal dialog
    inHandler = true;
    return 12;
  });
  SendJob job;
  job.target = MakeWindow();
  h = CreateThread(nullptr, 0, &SendThenMark, &job, 0, nullptr);
  PumpUntil([&] { return inHandler.load(); });
  WaitParked(h);
  EXPECT_FALSE(job.after.load());
  ResumeThread(h);
  WaitForSingleObject(h, INFINITE);
  EXPECT_TRUE(job.after.load());
  EXPECT_EQ(job.answer.load(), 12);
  CloseHandle(h);
  DestroyWindow(job.target);
  Recorder::Get().Clear();
}

TEST(Threads, SleepIsASafePoint) {
  std::atomic<bool> stop{false};
  std::atomic<long> steps{0};
  struct Ctx {
    std::atomic<bool>* stop;
    std::atomic<long>* steps;
  } ctx{&stop, &steps};
  HANDLE h = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* c = static_cast<Ctx*>(p);
        while (!c->stop->load()) {
          c->steps->fetch_add(1);
          Sleep(0);
        }
        return 0;
      },
      &ctx, 0, nullptr);
  SuspendThread(h);
  WaitParked(h);
  const long at = steps.load();
  for (int i = 0; i < 100; ++i) std::this_thread::yield();
  EXPECT_EQ(steps.load(), at);
  stop = true;
  ResumeThread(h);
  EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
  CloseHandle(h);
}

}  // namespace
