/*
 * Keeps one clock for the millisecond counter, Sleep and the local date. The source is either the
 * monotonic system clock or, once UseVirtualClock runs, an atomic virtual millisecond count that
 * only Sleep, SetVirtualTime and AdvanceVirtualClock move. In virtual mode the local date is a
 * civil time in milliseconds (g_localBaseMs) paired with the virtual moment it was set at
 * (g_localAnchorMs), so it advances with the virtual counter. That pair is read and written under
 * g_localMutex. The day-count helpers convert between civil dates and days since 1970, and the
 * file time conversions use them too.
 */
#include "platform/thread/clock.h"

#include <time.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/thread/threads.h"

namespace {

// Read by every clock call; UseVirtualClock sets it only after g_virtualNow already holds the
// start value.
std::atomic<bool> g_virtual{false};
std::atomic<DWORD> g_virtualNow{0};

std::mutex g_localMutex;
// The virtual local time is kept as milliseconds since 1970-01-01 (a civil
// date without time zone) at the virtual moment g_localAnchorMs.
long long g_localBaseMs = 0;
DWORD g_localAnchorMs = 0;

constexpr long long kMsPerDay = 86400000LL;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
long long DaysFromCivil(int y, unsigned m, unsigned d) {
  // Years are counted from March, so February and its leap day fall at the end of the year;
  // subtracting one year for January and February makes that hold. Example 1970-01-01: y=1969,
  // era=4, yoe=369, doy=306, doe=135080, and 4*146097+135080-719468 gives 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil: z=0 gives 1970-01-01, and z=-1 gives yoe=369, doy=305, mp=9, so
// 1969-12-31.
void CivilFromDays(long long z, int* y, unsigned* m, unsigned* d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (*m <= 2));
}

long long CivilToMs(const SYSTEMTIME& t) {
  return DaysFromCivil(t.wYear, t.wMonth, t.wDay) * kMsPerDay +
         ((t.wHour * 60LL + t.wMinute) * 60LL + t.wSecond) * 1000LL + t.wMilliseconds;
}

// Negative times round toward earlier days: ms=-1 gives days=-1 and rest=86399999. That is
// 1969-12-31 23:59:59.999, and ((-1)+7+4)%7=3 makes it a Wednesday.
SYSTEMTIME MsToCivil(long long ms) {
  long long days = ms / kMsPerDay;
  long long rest = ms % kMsPerDay;
  if (rest < 0) {
    rest += kMsPerDay;
    --days;
  }
  int y;
  unsigned m, d;
  CivilFromDays(days, &y, &m, &d);
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(y);
  t.wMonth = static_cast<WORD>(m);
  t.wDay = static_cast<WORD>(d);
  // 1970-01-01 was a Thursday (4); Sunday is 0.
  t.wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7);
  t.wHour = static_cast<WORD>(rest / 3600000);
  t.wMinute = static_cast<WORD>(rest / 60000 % 60);
  t.wSecond = static_cast<WORD>(rest / 1000 % 60);
  t.wMilliseconds = static_cast<WORD>(rest % 1000);
  return t;
}

// Monotonic, so changes to the wall clock never move it; the cast keeps the low 32 bits, so the
// value wraps like a DWORD tick count.
DWORD RealMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const unsigned long long ms =
      static_cast<unsigned long long>(ts.tv_sec) * 1000ULL + static_cast<unsigned long long>(ts.tv_nsec) / 1000000ULL;
  return static_cast<DWORD>(ms);
}

}  // namespace

DWORD timeGetTime() { return g_virtual.load() ? g_virtualNow.load() : RealMs(); }
DWORD GetTickCount() { return timeGetTime(); }
UINT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
UINT timeEndPeriod(UINT) { return TIMERR_NOERROR; }

// The safe points before and after the wait let a thread suspended by SuspendThread stop here. In
// virtual mode, a Sleep on any thread moves the one shared virtual clock forward for every thread.
void Sleep(DWORD ms) {
  ThreadSafePoint();
  if (g_virtual.load()) {
    g_virtualNow.fetch_add(ms);
    std::this_thread::yield();
  } else if (ms == 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  ThreadSafePoint();
}

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  if (g_virtual.load()) {
    std::lock_guard<std::mutex> lock(g_localMutex);
    // Unsigned subtraction keeps the elapsed count right even when the virtual counter has wrapped
    // past 0 since the anchor was set.
    const DWORD passed = g_virtualNow.load() - g_localAnchorMs;
    *time = MsToCivil(g_localBaseMs + passed);
    return;
  }
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  time->wYear = static_cast<WORD>(local.tm_year + 1900);
  time->wMonth = static_cast<WORD>(local.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  time->wDay = static_cast<WORD>(local.tm_mday);
  time->wHour = static_cast<WORD>(local.tm_hour);
  time->wMinute = static_cast<WORD>(local.tm_min);
  // A leap second (tm_sec 60) is held at 59.
  time->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);
  time->wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
}

namespace {
constexpr long long kFileTimeTo1970Seconds = 11644473600LL;  // 1601-01-01 to 1970-01-01
constexpr long long kFileTicksPerSecond = 10000000LL;        // 100 ns steps

unsigned long long TicksOf(const FILETIME& t) {
  return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}
FILETIME FileTimeOf(unsigned long long ticks) {
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}
}  // namespace

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime) {
  if (!fileTime || !localFileTime) return FALSE;
  const unsigned long long ticks = TicksOf(*fileTime);
  // Whole seconds since 1970 are used only to ask localtime_r which zone offset applied then; the
  // shift itself is done in 100 ns ticks, so no precision is lost.
  const time_t utc = static_cast<time_t>(static_cast<long long>(ticks / kFileTicksPerSecond) - kFileTimeTo1970Seconds);
  tm local{};
  if (!localtime_r(&utc, &local)) return FALSE;
  // The zone's offset at that moment, daylight saving included.
  const long long shifted = static_cast<long long>(ticks) + static_cast<long long>(local.tm_gmtoff) * kFileTicksPerSecond;
  // A local time before 1601, as a moment just after 1601 in a zone west of UTC would give, cannot
  // be stored as a file time.
  if (shifted < 0) return FALSE;
  *localFileTime = FileTimeOf(static_cast<unsigned long long>(shifted));
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  if (!fileTime || !systemTime) return FALSE;
  const unsigned long long ticks = TicksOf(*fileTime);
  if (ticks >= 0x8000000000000000ULL) return FALSE;
  // Example: ticks of 11644473600 * 10^7 give ms=0, which is 1970-01-01 00:00:00.000.
  const long long ms = static_cast<long long>(ticks / 10000) - kFileTimeTo1970Seconds * 1000;
  const SYSTEMTIME t = MsToCivil(ms);
  if (t.wYear > 30827) return FALSE;
  *systemTime = t;
  return TRUE;
}

// The local base and anchor are set under the lock before the counter and the flag. A reader that
// already sees virtual mode therefore finds 2000-01-01 paired with the start moment.
void UseVirtualClock(DWORD startMs) {
  {
    std::lock_guard<std::mutex> lock(g_localMutex);
    SYSTEMTIME start{};
    start.wYear = 2000;
    start.wMonth = 1;
    start.wDay = 1;
    g_localBaseMs = CivilToMs(start);
    g_localAnchorMs = startMs;
  }
  g_virtualNow.store(startMs);
  g_virtual.store(true);
}

void UseRealClock() { g_virtual.store(false); }
bool IsVirtualClock() { return g_virtual.load(); }
// The local anchor stays in place when the counter moves, so the virtual local time moves forward
// by the same amount.
void SetVirtualTime(DWORD ms) { g_virtualNow.store(ms); }
void AdvanceVirtualClock(DWORD ms) { g_virtualNow.fetch_add(ms); }

void SetVirtualLocalTime(const SYSTEMTIME& time) {
  std::lock_guard<std::mutex> lock(g_localMutex);
  g_localBaseMs = CivilToMs(time);
  // Anchoring at the current virtual moment makes GetLocalTime read the given time now, and that
  // time then runs on with the counter.
  g_localAnchorMs = g_virtualNow.load();
}
