// Timers and pacers on the virtual clock: tables of times and results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/timer.h"
#include "platform/thread/clock.h"

namespace {

class Timers : public ::testing::Test {
 protected:
  void SetUp() override {
    UseVirtualClock(10000);
    ResetTimerState();
  }
  void TearDown() override {
    SetPaceFrameHooks(nullptr, nullptr);
    ResetTimerState();
    UseRealClock();
  }
  void At(DWORD ms) { SetVirtualTime(ms); }
};

TEST_F(Timers, StopwatchAndFrameClock) {
  EXPECT_EQ(StartStopwatch(), 10000u);
  At(10025);
  EXPECT_EQ(ReadStopwatch(FALSE), 25u);
  EXPECT_EQ(ReadStopwatch(TRUE), 25u);  // restarts after measuring
  At(10030);
  EXPECT_EQ(ReadStopwatch(FALSE), 5u);
  EXPECT_EQ(FrameClockMs(FALSE), 1u);  // nothing measured yet
  StartFrameClock();
  At(10047);
  EXPECT_EQ(FrameClockMs(TRUE), 17u);
  At(10090);
  EXPECT_EQ(FrameClockMs(FALSE), 17u);
}

TEST_F(Timers, FrameSkipCountsToN) {
  std::vector<BOOL> got;
  for (int i = 0; i < 6; ++i) got.push_back(FrameSkip(1, 3));
  EXPECT_EQ(got, (std::vector<BOOL>{0, 0, 1, 0, 0, 1}));
  EXPECT_TRUE(FrameSkip(2, 3));  // the counter stands at 0 after the third call
  FrameSkip(1, 3);
  EXPECT_FALSE(FrameSkip(2, 3));
  EXPECT_FALSE(FrameSkip(0, 3));
  EXPECT_TRUE(FrameSkip(2, 3));
}

TEST_F(Timers, CountFpsReportsTheLastFullSecond) {
  struct Step {
    DWORD at;
    BOOL count;
    DWORD expected;
  } steps[] = {
      {10000, TRUE, 0},  {10100, TRUE, 0},  {10500, TRUE, 0},  {10999, TRUE, 0},
      {11000, TRUE, 4},  // closes the second: four counted, itself not
      {11001, FALSE, 4}, {11200, TRUE, 4},  {12000, TRUE, 1},  {12500, FALSE, 1},
      {13999, TRUE, 0},  // the call at 12000 opened a second in which nothing was counted
  };
  for (const Step& s : steps) {
    At(s.at);
    EXPECT_EQ(CountFps(s.count), s.expected) << "at " << s.at;
  }
}

TEST_F(Timers, FrameDueRestartsItsScheduleWhenDue) {
  EXPECT_TRUE(FrameDue(0));  // also sets the first due time
  struct Step {
    DWORD at;
    UINT rate;
    BOOL expected;
  } steps[] = {
      {10000, 60, TRUE},  {10015, 60, FALSE}, {10016, 60, TRUE},  // every 16 ms at 60
      {10031, 60, FALSE}, {10050, 60, TRUE},                       // late: not made up
      {10060, 60, FALSE}, {10066, 60, TRUE},  {10067, 0, TRUE},
  };
  for (const Step& s : steps) {
    At(s.at);
    EXPECT_EQ(FrameDue(s.rate), s.expected) << "at " << s.at;
  }
}

bool WithContext() { return true; }
std::vector<std::string> g_texts;
void RecordText(Font*, int x, int y, const char* text) {
  g_texts.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + text);
}

TEST_F(Timers, PaceFrameNeedsAContextAndARate) {
  EXPECT_TRUE(PaceFrame(60, FALSE, nullptr));  // no Direct3D context
  SetPaceFrameHooks(&WithContext, nullptr);
  EXPECT_TRUE(PaceFrame(0, FALSE, nullptr));
}

TEST_F(Timers, PaceFrameSpreadsFramesOverEachSecond) {
  SetPaceFrameHooks(&WithContext, nullptr);
  // Frame k of a second at 60 is due k * 16.67 ms after the second began;
  // the frame that completes the rate starts the next second.
  std::vector<DWORD> passes;
  for (DWORD t = 10000; t <= 10999; ++t) {
    At(t);
    if (PaceFrame(60, FALSE, nullptr)) passes.push_back(t);
  }
  ASSERT_GE(passes.size(), 61u);
  EXPECT_EQ(passes[0], 10000u);
  EXPECT_EQ(passes[1], 10017u);
  EXPECT_GE(passes[30], 10500u);  // frame 30 no earlier than half a second in
  EXPECT_LT(passes[29], 10500u);
  EXPECT_EQ(passes[59], 10984u);  // frame 59 at 983.3 ms: a new second starts
  EXPECT_EQ(passes[60], 10985u);  // its frame 0 is due at once
}

TEST_F(Timers, PaceFrameMakesUpLatenessWithinTheSecond) {
  SetPaceFrameHooks(&WithContext, nullptr);
  At(10000);
  PaceFrame(60, FALSE, nullptr);
  At(10100);  // frames 1 to 6 are all due now
  int run = 0;
  while (PaceFrame(60, FALSE, nullptr)) ++run;
  EXPECT_EQ(run, 6);
}

TEST_F(Timers, PaceFrameDrawsItsDebugText) {
  g_texts.clear();
  SetPaceFrameHooks(&WithContext, &RecordText);
  Font* font = reinterpret_cast<Font*>(&g_texts);  // only passed through
  At(10000);
  EXPECT_TRUE(PaceFrame(60, TRUE, font));
  At(10005);
  EXPECT_FALSE(PaceFrame(60, TRUE, font));
  EXPECT_FALSE(PaceFrame(60, TRUE, nullptr));
  ASSERT_EQ(g_texts.size(), 1u);
  EXPECT_EQ(g_texts[0], "16,8:FPS-Ave 0(0)\ndwTime_OneSec 10000\nnFrameCt_OneSec 1");
}

}  // namespace
