// The program's clock: the multimedia millisecond time, the tick count, Sleep
// and the local date and time, all read from one source.  Tests replace the
// real clock by a virtual one that moves only when told to (or by Sleep), so
// that pacing and timing code gives the same results on every run.
#pragma once

#include "platform/base/wintypes.h"

constexpr UINT TIMERR_NOERROR = 0;
constexpr DWORD INFINITE = 0xFFFFFFFF;

// Milliseconds since the system started (wraps after 49.7 days, as a DWORD).
DWORD timeGetTime();
DWORD GetTickCount();
// The resolution requests of the multimedia timer.  The clock here always
// resolves single milliseconds, so these only answer success.
UINT timeBeginPeriod(UINT periodMs);
UINT timeEndPeriod(UINT periodMs);

// Waits the given milliseconds; 0 only gives the processor to other threads.
// A thread that was suspended stops here until it is resumed.
void Sleep(DWORD ms);

void GetLocalTime(SYSTEMTIME* time);

// A file time (UTC) as the local time of this machine's time zone, and a
// file time as a calendar date and time.  FALSE for times the calendar
// cannot hold.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);

// ---- virtual clock for tests ------------------------------------------------
// From now on timeGetTime and GetTickCount read `startMs`, and the local time
// reads 2000-01-01 00:00:00.000 (or what SetVirtualLocalTime gave) plus the
// virtual milliseconds passed since.  Sleep advances the virtual clock by its
// argument instead of waiting (it still lets other threads run).
void UseVirtualClock(DWORD startMs);
// Back to the real clock.
void UseRealClock();
bool IsVirtualClock();
void SetVirtualTime(DWORD ms);
void AdvanceVirtualClock(DWORD ms);
// The local date and time at the current virtual moment.
void SetVirtualLocalTime(const SYSTEMTIME& time);
