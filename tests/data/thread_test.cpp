// The worker thread object: start and wait, suspend and resume, the graded
// exit of a thread that ends and of one that does not; whole log lines from
// several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/log.h"
#include "data/thread.h"
#include "platform/thread/clock.h"
#include "platform/thread/threads.h"
#include "platform/win/messaging.h"
#include "tests/support/temp_dir.h"

namespace {

// Splits the file only at CR LF pairs, so a lone CR or LF stays inside its line. A last line
// without CR LF is kept if it is not empty. For example, "a\r\nb" gives {"a", "b"}, and "a\r\n"
// gives {"a"}.
std::vector<std::string> Lines(const std::string& hostPath) {
  auto bytes = testsupport::ReadHostFile(hostPath);
  std::vector<std::string> out;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      out.push_back(line);
      line.clear();
      ++i;
    } else {
      line += static_cast<char>(bytes[i]);
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

class ThreadObject : public ::testing::Test {
 protected:
  // Each test starts with the error log on under this name. TearDown switches it off with 0 and an
  // empty name, so no later test writes into it.
  void SetUp() override { SetErrorLog(1, "EC_Game.txt"); }
  void TearDown() override { SetErrorLog(0, ""); }
  std::vector<std::string> Log() { return Lines(dir_.path() + "/EC_Game.txt"); }
  testsupport::ScopedTempDir dir_;
};

// Returns at once, so the stored 42 can be checked as soon as Wait has returned.
unsigned Store42(void* p) {
  static_cast<std::atomic<int>*>(p)->store(42);
  return 0;
}

// The usual thread procedure: messages until WM_QUIT.
unsigned LoopUntilQuit(void* p) {
  // GetMessageA returns 0 on WM_QUIT and -1 on error, and both end the loop. The flag is set only
  // after the loop, so it shows that the quit message was seen.
  MSG msg{};
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
  }
  static_cast<std::atomic<bool>*>(p)->store(true);
  return 0;
}

// release lets the test end the thread once its checks are done, and ended shows whether the
// procedure ran to its end.
struct Stubborn {
  std::atomic<bool> release{false};
  std::atomic<bool> ended{false};
};

// A thread that never looks at its queue.
unsigned IgnoreQuit(void* p) {
  auto* s = static_cast<Stubborn*>(p);
  while (!s->release.load()) std::this_thread::yield();
  s->ended = true;
  return 0;
}

TEST_F(ThreadObject, StartAndWait) {
  std::atomic<int> value{0};
  // A fresh object has no handle. Wait must clear both the handle and the id again.
  cThread t;
  EXPECT_EQ(t.m_hThread, nullptr);
  ASSERT_EQ(t.Start(&Store42, &value), 1);
  EXPECT_NE(t.m_hThread, nullptr);
  EXPECT_NE(t.m_nThreadId, 0u);
  t.Wait();
  EXPECT_EQ(value.load(), 42);
  EXPECT_EQ(t.m_hThread, nullptr);
  EXPECT_EQ(t.m_nThreadId, 0u);
  EXPECT_TRUE(Log().empty());  // waiting is no exit
}

TEST_F(ThreadObject, NoThreadMeansSuccessAndNothingLogged) {
  cThread t;
  // With no thread, Suspend and Resume report 1, Exit and Wait do nothing, and the log file is
  // never created. Start with a null procedure returns 0.
  EXPECT_EQ(t.Suspend(), 1);
  EXPECT_EQ(t.Resume(), 1);
  t.Exit();
  t.Wait();
  EXPECT_FALSE(testsupport::HostFileExists(dir_.path() + "/EC_Game.txt"));
  EXPECT_EQ(t.Start(nullptr, nullptr), 0);
}

TEST_F(ThreadObject, SecondStartWhileRunningIsRefused) {
  std::atomic<bool> ended{false};
  cThread t;
  ASSERT_EQ(t.Start(&LoopUntilQuit, &ended), 1);
  const HANDLE first = t.m_hThread;
  std::atomic<int> value{0};
  // The second Start returns 0 and keeps the first handle. Exit then ends the running loop before
  // ended goes out of scope.
  EXPECT_EQ(t.Start(&Store42, &value), 0);
  EXPECT_EQ(t.m_hThread, first);
  t.Exit();
  EXPECT_TRUE(ended.load());
}

TEST_F(ThreadObject, ExitEndsAThreadThatHonoursQuit) {
  std::atomic<bool> ended{false};
  cThread t;
  ASSERT_EQ(t.Start(&LoopUntilQuit, &ended), 1);
  t.Exit();
  EXPECT_TRUE(ended.load());
  EXPECT_EQ(t.m_hThread, nullptr);
  // A thread that honours WM_QUIT gives exactly these five lines, in this order.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Exit A", "Exit B", "Exit C", "Exit D", "Exit E"}));
}

TEST_F(ThreadObject, ExitResumesASuspendedThreadFirst) {
  std::atomic<bool> ended{false};
  cThread t;
  ASSERT_EQ(t.Start(&LoopUntilQuit, &ended), 1);
  // Two suspends are taken before the loop waits for the thread to park. Exit must still get the
  // thread to end, as ended shows.
  EXPECT_EQ(t.Suspend(), 1);
  EXPECT_EQ(t.Suspend(), 1);
  while (!ThreadIsParked(t.m_hThread)) {
    PostThreadMessageA(t.m_nThreadId, WM_NULL, 0, 0);  // wakes it to reach its safe point
    std::this_thread::yield();
  }
  t.Exit();
  EXPECT_TRUE(ended.load());
}

TEST_F(ThreadObject, ExitLeavesAThreadThatDoesNotEndToItself) {
  Stubborn s;
  cThread t;
  ASSERT_EQ(t.Start(&IgnoreQuit, &s), 1);
  const DWORD id = t.m_nThreadId;
  t.Exit();
  EXPECT_EQ(t.m_hThread, nullptr);
  EXPECT_FALSE(s.ended.load());  // not stopped by force
  // The extra line carries the thread id and comes between C and D. The handle is still cleared.
  const std::string left = "Exit: thread " + std::to_string(id) + " does not end; left running";
  EXPECT_EQ(Log(), (std::vector<std::string>{"Exit A", "Exit B", "Exit C", left, "Exit D",
                                             "Exit E"}));
  // The thread reads s, which lives on this stack, so it must be released and seen to end before
  // the test returns.
  s.release = true;
  while (!s.ended.load()) std::this_thread::yield();
}

TEST_F(ThreadObject, DestructorExits) {
  std::atomic<bool> ended{false};
  {
    cThread t;
    // Leaving the scope without Exit or Wait must still end the loop.
    ASSERT_EQ(t.Start(&LoopUntilQuit, &ended), 1);
  }
  EXPECT_TRUE(ended.load());
}

// Several threads writing both logs at once: every line arrives whole.
struct Writer {
  int index;
};

unsigned WriteLines(void* p) {
  const int index = static_cast<Writer*>(p)->index;
  const std::string body(100, static_cast<char>('a' + index));
  for (int i = 0; i < 200; ++i) {
    ReportLogF("%d:%s:%d", index, body.c_str(), i);
    ErrorLogF("%d:%s:%d", index, body.c_str(), i);
  }
  return 0;
}

TEST_F(ThreadObject, LogLinesFromSeveralThreadsStayWhole) {
  // The report log is created here. The error log is already on from SetUp.
  ASSERT_EQ(CreateReportLog("Report_Game.txt"), 1);
  Writer writers[4] = {{0}, {1}, {2}, {3}};
  cThread threads[4];
  for (int i = 0; i < 4; ++i) ASSERT_EQ(threads[i].Start(&WriteLines, &writers[i]), 1);
  for (cThread& t : threads) t.Wait();
  for (const char* name : {"/Report_Game.txt", "/EC_Game.txt"}) {
    const auto lines = Lines(dir_.path() + name);
    // Four writers times 200 lines give 800. A line that was split or merged changes this count or
    // the contents of the set.
    ASSERT_EQ(lines.size(), 800u) << name;
    std::set<std::string> expected;
    for (int w = 0; w < 4; ++w)
      for (int i = 0; i < 200; ++i)
        expected.insert(std::to_string(w) + ":" + std::string(100, static_cast<char>('a' + w)) +
                        ":" + std::to_string(i));
    // Comparing as sets ignores the order in which the threads wrote.
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), expected) << name;
  }
}

}  // namespace
