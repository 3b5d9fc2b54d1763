// Posting, sending and receiving messages within a thread and across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/host/headless/headless_backend.h"
#include "platform/win/messagebox.h"
#include "tests/platform/window_fixture.h"

using wintest::MakeWindow;
using wintest::PumpUntil;
using wintest::Recorder;

namespace {

class Messaging : public ::testing::Test {
 protected:
  // Inline sends are switched off and the recorder cleared, then every message still queued on
  // this thread is removed, so later GetMessage and PeekMessage loops see only what their own test
  // posts.
  void SetUp() override {
    // Sends cross threads as the programs make them, whatever an earlier
    // test of the program switched on.
    SetInlineSends(false);
    Recorder::Get().Clear();
    MSG drain;
    while (PeekMessageA(&drain, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  void TearDown() override {
    SetInlineSends(false);
    Recorder::Get().Clear();
  }
};

// PostQuitMessage(5) comes between the third and fourth posts, yet the loop dispatches all four
// before GetMessage returns 0. The quit is delivered only once no posted message is left.
TEST_F(Messaging, PostedMessagesArriveInOrderAndQuitEndsTheLoop) {
  HWND w = MakeWindow();
  ASSERT_NE(w, nullptr);
  for (WPARAM i = 1; i <= 3; ++i) ASSERT_TRUE(PostMessageA(w, WM_USER + 1, i, 0));
  PostQuitMessage(5);
  ASSERT_TRUE(PostMessageA(w, WM_USER + 1, 4, 0));  // a quit waits for posted messages
  MSG msg{};
  int result;
  while ((result = GetMessageA(&msg, nullptr, 0, 0)) > 0) DispatchMessageA(&msg);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 5u);
  // WParamsOf lists the wParams the recorder saw for that window and message, in dispatch order.
  EXPECT_EQ(Recorder::Get().WParamsOf(w, WM_USER + 1), (std::vector<WPARAM>{1, 2, 3, 4}));
  DestroyWindow(w);
}

TEST_F(Messaging, PeekFiltersByWindowAndRangeAndKeepsWithoutRemove) {
  HWND a = MakeWindow("a");
  HWND b = MakeWindow("b");
  PostMessageA(a, WM_USER + 1, 1, 0);
  PostMessageA(b, WM_USER + 2, 2, 0);
  PostThreadMessageA(GetCurrentThreadId(), WM_APP + 3, 3, 0);
  // A handle of -1 matches only messages posted to the thread with no window, so of the three
  // queued here it finds just WM_APP + 3.
  const HWND threadOnly = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
  struct Case {
    HWND hwnd;
    UINT min, max;
    UINT expected;  // 0: nothing
  } cases[] = {
      {nullptr, 0, 0, WM_USER + 1},
      {b, 0, 0, WM_USER + 2},
      {threadOnly, 0, 0, WM_APP + 3},
      {nullptr, WM_USER + 2, WM_APP + 3, WM_USER + 2},
      {a, WM_USER + 2, WM_USER + 2, 0},
      {nullptr, WM_APP, WM_APP + 2, 0},
  };
  for (const Case& c : cases) {
    MSG msg{};
    const BOOL found = PeekMessageA(&msg, c.hwnd, c.min, c.max, PM_NOREMOVE);
    EXPECT_EQ(found != 0, c.expected != 0) << std::hex << c.expected;
    if (found) {
      EXPECT_EQ(msg.message, c.expected);
    }
  }
  // Nothing was removed: all three are still there, in order.
  std::vector<UINT> order;
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) order.push_back(msg.message);
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_APP + 3}));
  DestroyWindow(a);
  DestroyWindow(b);
}

// Each level sends depth + 1 from inside its own handler until depth 2 answers 100. The answers
// then grow by one per level: 101, 102, 103. The trace shows every inner call finishing before its
// caller resumes, so a send to a window of the same thread runs at once rather than through the
// queue.
TEST_F(Messaging, SendToOwnWindowIsADirectReentrantCall) {
  HWND w = MakeWindow();
  std::vector<int> trace;
  Recorder::Get().On(WM_USER + 5, [&](HWND h, WPARAM depth, LPARAM) -> LRESULT {
    trace.push_back(static_cast<int>(depth));
    LRESULT inner = depth < 2 ? SendMessageA(h, WM_USER + 5, depth + 1, 0) : 100;
    trace.push_back(-static_cast<int>(depth));
    return inner + 1;
  });
  EXPECT_EQ(SendMessageA(w, WM_USER + 5, 0, 0), 103);
  EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, -2, -1, 0}));
  DestroyWindow(w);
}

// The worker posts 1, sends 7 and posts 2. The send runs on the UI thread while it pumps, giving 7
// * 10 = 70, and every recorded message for w carries the UI thread's id.
TEST_F(Messaging, SendFromWorkerIsServedByTheOwnersPump) {
  HWND w = MakeWindow();
  const DWORD ui = GetCurrentThreadId();
  Recorder::Get().On(WM_USER + 1, [](HWND, WPARAM v, LPARAM) -> LRESULT { return v * 10; });
  std::atomic<LRESULT> answer{-1};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    PostMessageA(w, WM_USER + 2, 1, 0);
    answer = SendMessageA(w, WM_USER + 1, 7, 0);
    PostMessageA(w, WM_USER + 2, 2, 0);
    done = true;
  });
  // Waiting for done alone is not enough: the second post can still be queued when done turns
  // true.
  PumpUntil([&] { return done.load() && Recorder::Get().WParamsOf(w, WM_USER + 2).size() == 2; });
  worker.join();
  EXPECT_EQ(answer.load(), 70);
  for (const auto& s : Recorder::Get().All())
    if (s.hwnd == w) {
      EXPECT_EQ(s.thread, ui);
    }
  EXPECT_EQ(Recorder::Get().WParamsOf(w, WM_USER + 2), (std::vector<WPARAM>{1, 2}));
  DestroyWindow(w);
}

// WM_COPYDATA between threads of the program: the data stays valid while
// the receiver reads it, and the receiver's answer comes back.
TEST_F(Messaging, CopyDataReachesAWindowOfAnotherThread) {
  HWND w = MakeWindow();
  Recorder::Get().On(WM_COPYDATA, [](HWND, WPARAM, LPARAM l) -> LRESULT {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
    // Any other dwData or size answers 0, so 42 (41 + 1) shows the struct arrived whole. lpData
    // points at the sender's stack, which the send keeps alive until the handler returns.
    if (cds->dwData != 1 || cds->cbData != 4) return 0;
    int value = 0;
    std::memcpy(&value, cds->lpData, sizeof(value));
    return value + 1;
  });
  std::atomic<LRESULT> answer{0};
  std::atomic<bool> done{false};
  std::thread game([&] {
    int result = 41;
    COPYDATASTRUCT cds{1, sizeof(result), &result};
    answer = SendMessageA(w, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    done = true;
  });
  PumpUntil([&] { return done.load(); });
  game.join();
  EXPECT_EQ(answer.load(), 42);
  DestroyWindow(w);
}

// Two threads sending to each other's windows: each serves the other's send
// while it waits for its own.
TEST_F(Messaging, CrossedSendsDoNotDeadlock) {
  HWND mine = MakeWindow("mine");
  std::atomic<HWND> theirs{nullptr};
  std::atomic<bool> finished{false};
  // Window theirs belongs to the worker, so this handler runs there. It sends back to mine while
  // the main thread is still blocked in its own send below. That send can be answered only if the
  // waiting main thread serves it: 40 + 1 = 41.
  Recorder::Get().On(WM_USER + 1, [&](HWND, WPARAM, LPARAM) -> LRESULT {
    return SendMessageA(mine, WM_USER + 2, 0, 0) + 1;  // runs on the worker
  });
  Recorder::Get().On(WM_USER + 2, [](HWND, WPARAM, LPARAM) -> LRESULT { return 40; });
  std::thread worker([&] {
    theirs = MakeWindow("theirs");
    PumpUntil([&] { return finished.load(); });
    DestroyWindow(theirs);
  });
  while (!theirs.load()) std::this_thread::yield();
  EXPECT_EQ(SendMessageA(theirs, WM_USER + 1, 0, 0), 41);
  finished = true;
  // The WM_NULL post gives the worker's pump a message to handle, so it can check finished again.
  PostMessageA(theirs, WM_NULL, 0, 0);
  worker.join();
  DestroyWindow(mine);
}

TEST_F(Messaging, SendIsServedInsideAMessageBoxLoop) {
  InstallHost(std::make_unique<HeadlessBackend>());
  HWND w = MakeWindow();
  std::atomic<bool> served{false};
  Recorder::Get().On(WM_USER + 9, [&](HWND, WPARAM, LPARAM) -> LRESULT {
    served = true;
    return 9;
  });
  // The scripted box answers No only once served is true, so it stays open until the worker's send
  // has been handled inside the box's own loop.
  GetHeadlessBackend()->ScriptAnswer(IDNO, [&] { return served.load(); });
  std::atomic<LRESULT> answer{0};
  std::thread worker([&] { answer = SendMessageA(w, WM_USER + 9, 0, 0); });
  EXPECT_EQ(MessageBoxA(w, "続けますか？", "確認", MB_YESNO), IDNO);
  worker.join();
  EXPECT_EQ(answer.load(), 9);
  // The headless host installed above is removed again before the window is destroyed.
  InstallHost(nullptr);
  DestroyWindow(w);
}

// Destroying the window drops its queued post; after that a post fails and a send returns 0.
TEST_F(Messaging, DestroyedWindowsTakeNoMessages) {
  HWND w = MakeWindow();
  PostMessageA(w, WM_USER + 1, 0, 0);
  ASSERT_TRUE(DestroyWindow(w));
  MSG msg{};
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // the posted one was dropped
  EXPECT_FALSE(PostMessageA(w, WM_USER + 1, 0, 0));
  EXPECT_EQ(SendMessageA(w, WM_USER + 1, 0, 0), 0);
}

// A send to a window whose thread ends before serving it is answered with 0
// instead of waiting for ever.
TEST_F(Messaging, SendToAThreadThatEndsIsAnsweredWithZero) {
  std::atomic<HWND> w{nullptr};
  std::atomic<bool> sending{false};
  Recorder::Get().On(WM_USER + 3, [](HWND, WPARAM, LPARAM) -> LRESULT { return 5; });
  // The worker creates the window and then ends without reading its queue; the window goes with
  // the thread, as the final IsWindow check shows.
  std::thread worker([&] {
    w = MakeWindow();
    while (!sending.load()) std::this_thread::yield();
    // Ends without ever looking at its queue.
  });
  while (!w.load()) std::this_thread::yield();
  // The thread can end before or during the send; either way the send must return 0.
  sending = true;
  EXPECT_EQ(SendMessageA(w, WM_USER + 3, 0, 0), 0);
  worker.join();
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(Messaging, PostThreadMessageNeedsAThreadWithAQueue) {
  EXPECT_FALSE(PostThreadMessageA(0x7FFFFFF0, WM_USER, 0, 0));
  std::atomic<DWORD> id{0};
  std::atomic<bool> go{false};
  std::vector<WPARAM> got;
  // The worker reads nothing until go is set, so all three posts are already queued when it
  // starts. GetMessage returns 0 at the WM_QUIT, so got ends up holding only 1 and 2.
  std::thread worker([&] {
    id = GetCurrentThreadId();
    while (!go.load()) std::this_thread::yield();
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) got.push_back(msg.wParam);
  });
  while (!id.load()) std::this_thread::yield();
  EXPECT_TRUE(PostThreadMessageA(id, WM_APP, 1, 0));
  EXPECT_TRUE(PostThreadMessageA(id, WM_APP, 2, 0));
  EXPECT_TRUE(PostThreadMessageA(id, WM_QUIT, 0, 0));
  go = true;
  worker.join();
  EXPECT_EQ(got, (std::vector<WPARAM>{1, 2}));
}

TEST_F(Messaging, WaitMessageReturnsForANewMessage) {
  const DWORD self = GetCurrentThreadId();
  // The post can land before or during WaitMessage, and the test expects TRUE either way.
  std::thread poster([self] { PostThreadMessageA(self, WM_APP + 1, 0, 0); });
  EXPECT_TRUE(WaitMessage());
  MSG msg{};
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_APP + 1);
  poster.join();
}

TEST_F(Messaging, ModalLoopDispatchesAndHandsOnAQuit) {
  HWND w = MakeWindow();
  PostMessageA(w, WM_USER + 1, 1, 0);
  PostQuitMessage(3);
  // The predicate is never true, so only the quit ends the loop. Before that it dispatches the
  // earlier post, and afterwards it posts the quit again with its code, so the next GetMessage
  // returns 0 with wParam 3.
  EXPECT_FALSE(RunModalLoop([] { return false; }));
  EXPECT_EQ(Recorder::Get().WParamsOf(w, WM_USER + 1), (std::vector<WPARAM>{1}));
  MSG msg{};
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);  // the quit is there again
  EXPECT_EQ(msg.wParam, 3u);
  DestroyWindow(w);
}

// The main thread only waits in join and pumps nothing, so this send can complete only because
// inline sends run the handler on the sending worker.
TEST_F(Messaging, LockstepServesSendsOnTheSendersThread) {
  HWND w = MakeWindow();
  SetInlineSends(true);
  std::atomic<DWORD> ranOn{0};
  Recorder::Get().On(WM_USER + 4, [&](HWND, WPARAM, LPARAM) -> LRESULT {
    ranOn = GetCurrentThreadId();
    return 4;
  });
  std::atomic<DWORD> worker{0};
  std::thread t([&] {
    worker = GetCurrentThreadId();
    EXPECT_EQ(SendMessageA(w, WM_USER + 4, 0, 0), 4);
  });
  t.join();
  EXPECT_EQ(ranOn.load(), worker.load());
  DestroyWindow(w);
}

}  // namespace
