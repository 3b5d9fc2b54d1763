// The test-play channel: the game's reports as the editor's listener hands
// them over, on a thread of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "platform/process/channel.h"
#include "platform/thread/clock.h"
#include "ui/app/test_play_channel.h"

namespace {

using Reports = std::vector<std::pair<std::uint32_t, std::int32_t>>;

TEST(TestPlayChannel, TheEditorReceivesTheStartAndOneEnd) {
  // The test runs twice so that both end values, 1 and 0, go through the channel.
  for (int result : {1, 0}) {
    cTestPlayListener editor;
    ASSERT_TRUE(editor.Open());
    EXPECT_EQ(editor.Argument(), "--test-play=" + editor.Name());
    EXPECT_EQ(editor.Name().rfind("@mirelune-test-play-", 0), 0u);
    Reports got;
    // -2 is not a value Serve returns in these tests, so it shows whether the thread assigned a
    // result.
    int served = -2;
    std::thread thread([&] {
      // Serve blocks until a game connects, so it runs on its own thread. The expected process id
      // is this process's own, because the game side is sent from here too.
      served = editor.Serve([&](std::uint32_t kind, std::int32_t value) { got.emplace_back(kind, value); }, 10000,
                            static_cast<DWORD>(getpid()));
    });
    ASSERT_TRUE(ConnectTestPlayChannel(editor.Name().c_str()));
    SendTestPlayStart();
    SendTestPlayEnd(result);
    // Only the first end may reach the callback; this second one must be dropped.
    SendTestPlayEnd(1 - result);  // only the first end is reported
    CloseTestPlayChannel();
    thread.join();
    // Across these tests Serve returns the number of reports it handed over, and -1 when no game
    // was served.
    EXPECT_EQ(served, 2);
    EXPECT_EQ(got, (Reports{{kTestPlayReportStart, 1}, {kTestPlayReportEnd, result}}));
  }
}

TEST(TestPlayChannel, WithoutAnEditorTheReportsGoNowhere) {
  // Connecting fails with no listener and with an empty name. The sends and the close below must
  // still return without effect.
  EXPECT_FALSE(ConnectTestPlayChannel("@mirelune-test-play-nobody-listens"));
  EXPECT_FALSE(ConnectTestPlayChannel(""));
  SendTestPlayStart();
  SendTestPlayEnd(1);
  CloseTestPlayChannel();
}

TEST(TestPlayChannel, OnlyTheStartedGameIsServed) {
  cTestPlayListener editor;
  ASSERT_TRUE(editor.Open());
  // Another process id than the connecting one's: the connection is dropped
  // and the wait ends without a game.
  LocalChannel intruder;
  ASSERT_TRUE(intruder.Connect(editor.Name().c_str()));
  // Adding 1 makes the expected id differ from the connecting one, so the connection is refused
  // within the 100 timeout.
  EXPECT_EQ(editor.Serve(nullptr, 100, static_cast<DWORD>(getpid()) + 1), -1);
  char byte;
  // The read fails because the listener closed its end of the refused connection.
  EXPECT_FALSE(intruder.ReadExact(&byte, 1, 1000)) << "the dropped connection is closed";
}

TEST(TestPlayChannel, StopEndsAWaitingListener) {
  cTestPlayListener editor;
  ASSERT_TRUE(editor.Open());
  int waitingForGame = -2;
  // Stop, called from this thread, ends the INFINITE wait, and Serve returns -1.
  std::thread accept([&] { waitingForGame = editor.Serve(nullptr, INFINITE); });
  editor.Stop();
  accept.join();
  EXPECT_EQ(waitingForGame, -1);

  // A game that connected and says nothing more: Stop ends the reading.
  ASSERT_TRUE(editor.Open());
  ASSERT_TRUE(ConnectTestPlayChannel(editor.Name().c_str()));
  SendTestPlayStart();
  Reports got;
  std::thread serve([&] {
    waitingForGame = editor.Serve([&](std::uint32_t k, std::int32_t v) {
      got.emplace_back(k, v);
      // Calling Stop from inside the callback ends Serve after the first report, so it returns 1
      // instead of waiting out the 10000.
      editor.Stop();
    }, 10000);
  });
  serve.join();
  EXPECT_EQ(waitingForGame, 1);
  EXPECT_EQ(got, (Reports{{kTestPlayReportStart, 1}}));
  CloseTestPlayChannel();
}

TEST(TestPlayChannel, ReportsAreReadWholeOrRefused) {
  cTestPlayListener editor;
  ASSERT_TRUE(editor.Open());
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool read;
    std::uint32_t kind;
    std::int32_t value;
  } cases[] = {
      {"a start", {1, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0}, true, 1, 1},
      {"a failed end", {0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}, true, 0, 0},
      {"an empty report", {7, 0, 0, 0, 0, 0, 0, 0}, true, 7, 0},
      {"a value of another size", {0, 0, 0, 0, 2, 0, 0, 0, 5, 5}, true, 0, 0},
      {"longer than any report", {0, 0, 0, 0, 0, 0x10, 0, 0}, false, 0, 0},
      {"cut short", {0, 0, 0, 0, 4, 0, 0, 0, 1}, false, 0, 0},
  };
  // Each case uses a new connection. The game writes the raw bytes and closes, so the reader sees
  // end of stream right after them: a u32 kind, a u32 value size, then the value bytes.
  for (const Case& c : cases) {
    LocalChannel game, peer;
    ASSERT_TRUE(game.Connect(editor.Name().c_str()));
    ASSERT_TRUE(editor.Accept(peer, 1000));
    ASSERT_TRUE(game.Write(c.bytes.data(), c.bytes.size(), 1000));
    game.Close();
    TestPlayReport report;
    EXPECT_EQ(ReadTestPlayReport(peer, report, 1000), c.read) << c.what;
    if (!c.read) continue;
    EXPECT_EQ(report.kind, c.kind) << c.what;
    EXPECT_EQ(report.Value(), c.value) << c.what;
  }
}

}  // namespace
