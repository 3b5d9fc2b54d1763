// The clock: virtual time for tests and the calendar of the local time.
#include <gtest/gtest.h>

#include "platform/thread/clock.h"

namespace {

class VirtualClock : public ::testing::Test {
 protected:
  void TearDown() override { UseRealClock(); }
};

SYSTEMTIME Make(int y, int mo, int d, int h, int mi, int s, int ms) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(y);
  t.wMonth = static_cast<WORD>(mo);
  t.wDay = static_cast<WORD>(d);
  t.wHour = static_cast<WORD>(h);
  t.wMinute = static_cast<WORD>(mi);
  t.wSecond = static_cast<WORD>(s);
  t.wMilliseconds = static_cast<WORD>(ms);
  return t;
}

TEST_F(VirtualClock, MovesOnlyWhenToldOrBySleep) {
  UseVirtualClock(1000);
  EXPECT_TRUE(IsVirtualClock());
  EXPECT_EQ(timeGetTime(), 1000u);
  EXPECT_EQ(timeGetTime(), 1000u);
  Sleep(16);
  EXPECT_EQ(timeGetTime(), 1016u);
  AdvanceVirtualClock(4);
  EXPECT_EQ(GetTickCount(), 1020u);
  SetVirtualTime(0xFFFFFFFF);
  AdvanceVirtualClock(2);
  EXPECT_EQ(timeGetTime(), 1u);  // wraps as a DWORD
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
}

TEST_F(VirtualClock, LocalTimeStartsAt2000AndFollows) {
  UseVirtualClock(500);
  SYSTEMTIME t{};
  GetLocalTime(&t);
  EXPECT_EQ(t.wYear, 2000);
  EXPECT_EQ(t.wMonth, 1);
  EXPECT_EQ(t.wDay, 1);
  EXPECT_EQ(t.wDayOfWeek, 6);  // a Saturday
  AdvanceVirtualClock(3723004);  // 1 h 2 min 3.004 s
  GetLocalTime(&t);
  EXPECT_EQ(t.wHour, 1);
  EXPECT_EQ(t.wMinute, 2);
  EXPECT_EQ(t.wSecond, 3);
  EXPECT_EQ(t.wMilliseconds, 4);
}

TEST_F(VirtualClock, CalendarCrossesMonthsYearsAndLeapDays) {
  struct Case {
    SYSTEMTIME start;
    DWORD advance;
    int year, month, day, weekday;
  } cases[] = {
      {Make(2024, 2, 28, 23, 59, 59, 990), 20, 2024, 2, 29, 4},
      {Make(2023, 2, 28, 23, 59, 59, 990), 20, 2023, 3, 1, 3},
      {Make(2100, 2, 28, 12, 0, 0, 0), 86400000, 2100, 3, 1, 1},
      {Make(2000, 2, 28, 12, 0, 0, 0), 86400000, 2000, 2, 29, 2},
      {Make(1999, 12, 31, 23, 59, 59, 999), 1, 2000, 1, 1, 6},
  };
  for (const Case& c : cases) {
    UseVirtualClock(0);
    SetVirtualLocalTime(c.start);
    AdvanceVirtualClock(c.advance);
    SYSTEMTIME t{};
    GetLocalTime(&t);
    EXPECT_EQ(t.wYear, c.year);
    EXPECT_EQ(t.wMonth, c.month);
    EXPECT_EQ(t.wDay, c.day) << c.year << "-" << c.month;
    EXPECT_EQ(t.wDayOfWeek, c.weekday) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(RealClock, LocalTimeIsACalendarDate) {
  UseRealClock();
  SYSTEMTIME t{};
  GetLocalTime(&t);
  EXPECT_GE(t.wYear, 2020);
  EXPECT_GE(t.wMonth, 1);
  EXPECT_LE(t.wMonth, 12);
  EXPECT_GE(t.wDay, 1);
  EXPECT_LE(t.wDay, 31);
  EXPECT_LE(t.wDayOfWeek, 6);
  EXPECT_LE(t.wHour, 23);
  const DWORD a = timeGetTime();
  Sleep(1);
  EXPECT_GE(timeGetTime() - a, 1u);
}

}  // namespace
