// The clock: virtual time for tests and the calendar of the local time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/thread/clock.h"

namespace {

class VirtualClock : public ::testing::Test {
 protected:
  // TearDown also runs after a failed ASSERT, so virtual time never carries over into later tests.
  void TearDown() override { UseRealClock(); }
};

// wDayOfWeek stays zero. The tests take weekdays from their own columns, never from Make.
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
  // Under the virtual clock, Sleep adds its argument to the time instead of waiting: 1000 + 16 =
  // 1016.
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
  // The virtual calendar starts at 2000-01-01 00:00:00.000 whatever the tick count is. After the
  // advance, milliseconds read 4, not 504.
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
  // Weekdays count Sunday as 0. 990 ms plus 20 ms crosses midnight. 2100 is not a leap year (a
  // century not divisible by 400), but 2000 is, so adding one day to 28 February gives 1 March and
  // 29 February respectively.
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
    // Each case resets the virtual clock before setting its own start, so advances do not add up
    // across cases.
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

// The real date is unknown, so only ranges are checked, plus at least 1 ms passing over Sleep(1).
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

namespace {

// A file time from seconds since 1970 (UTC).
FILETIME FileTimeAt(long long unixSeconds, int ms = 0) {
  // A FILETIME counts 100 ns ticks from 1601-01-01, and 11644473600 is the seconds from then to
  // 1970. Seconds become ticks times 10^7 and ms times 10^4. For example, 0 gives
  // 116444736000000000 ticks, split into low and high DWORDs.
  const unsigned long long ticks = static_cast<unsigned long long>(unixSeconds + 11644473600LL) * 10000000ULL +
                                   static_cast<unsigned long long>(ms) * 10000ULL;
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// The time zone of the process for one test.
class ScopedZone {
 public:
  // tzset makes the C library reread TZ. The destructor restores the old value, or removes TZ if
  // there was none.
  explicit ScopedZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old, had_ = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedZone() {
    if (had_) setenv("TZ", saved_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  bool had_ = false;
};

// 951782400 is 2000-02-29 00:00 UTC, and -11644473600 becomes tick 0, the FILETIME epoch. The
// all-ones value lies beyond the range the conversion accepts.
TEST(FileTimes, CalendarOfAFileTime) {
  struct Case {
    long long seconds;
    int ms;
    SYSTEMTIME expected;
  } cases[] = {
      {0, 0, Make(1970, 1, 1, 0, 0, 0, 0)},
      {951782400 + 86399, 999, Make(2000, 2, 29, 23, 59, 59, 999)},  // a leap day's last moment
      {1704067199, 5, Make(2023, 12, 31, 23, 59, 59, 5)},
      {-11644473600LL, 0, Make(1601, 1, 1, 0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    const FILETIME ft = FileTimeAt(c.seconds, c.ms);
    SYSTEMTIME t{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &t)) << c.seconds;
    EXPECT_EQ(t.wYear, c.expected.wYear) << c.seconds;
    EXPECT_EQ(t.wMonth, c.expected.wMonth) << c.seconds;
    EXPECT_EQ(t.wDay, c.expected.wDay) << c.seconds;
    EXPECT_EQ(t.wHour, c.expected.wHour) << c.seconds;
    EXPECT_EQ(t.wMinute, c.expected.wMinute) << c.seconds;
    EXPECT_EQ(t.wSecond, c.expected.wSecond) << c.seconds;
    EXPECT_EQ(t.wMilliseconds, c.expected.wMilliseconds) << c.seconds;
  }
  const FILETIME beyond{0xFFFFFFFFu, 0xFFFFFFFFu};
  SYSTEMTIME t{};
  EXPECT_FALSE(FileTimeToSystemTime(&beyond, &t));
}

TEST(FileTimes, LocalTimeTakesTheZonesOffsetAtThatMoment) {
  // Zones given by rule, so no zone database is needed: Japan (9 hours
  // ahead), and central Europe with summer time from the last Sunday of
  // March to the last Sunday of October.
  struct Case {
    const char* zone;
    long long seconds;
    int hour, day;
  } cases[] = {
      {"JST-9", 1704067199, 8, 1},         // 2023-12-31 23:59:59 UTC is New Year's morning in Japan
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1704067200, 1, 1},  // winter: one hour ahead
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1719835200, 14, 1},  // 2024-07-01 12:00 UTC, summer: two hours
      {"UTC0", 1719835200, 12, 1},
  };
  for (const Case& c : cases) {
    ScopedZone zone(c.zone);
    const FILETIME utc = FileTimeAt(c.seconds);
    FILETIME local{};
    SYSTEMTIME t{};
    // The offset applied is the one in force at that moment under TZ. The CET rule gives +1 on
    // 2024-01-01 00:00 UTC (01:00 local) and +2 in July (14:00 local).
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local)) << c.zone;
    ASSERT_TRUE(FileTimeToSystemTime(&local, &t)) << c.zone;
    EXPECT_EQ(t.wHour, c.hour) << c.zone << " " << c.seconds;
    EXPECT_EQ(t.wDay, c.day) << c.zone << " " << c.seconds;
  }
}

}  // namespace
