// What the machine tells about itself: the system's name, memory figures,
// keyed lines of the system's own description files, and whether a process
// runs.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

// The system's name: the distribution's name where it gives one, then the
// kernel's name, release and machine ("unknown" when nothing tells it).
std::string GetOsDescription();

struct MEMORYSTATUSEX {
  DWORD dwLength;
  DWORD dwMemoryLoad;  // percent of the physical memory in use
  ULONGLONG ullTotalPhys;
  ULONGLONG ullAvailPhys;  // what programs can still take without swapping
  ULONGLONG ullTotalPageFile;
  ULONGLONG ullAvailPageFile;
  // The address space this process may use and what is left of it; both 0
  // when no limit is set (the usual case on Linux).
  ULONGLONG ullTotalVirtual;
  ULONGLONG ullAvailVirtual;
  ULONGLONG ullAvailExtendedVirtual;
};
// Fills the figures (dwLength must be the structure's size); FALSE when the
// system does not tell them.
BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status);

// The value of `key` in a file of "key : value" or "key=value" lines (the
// separator given; blanks around both trimmed, double quotes around the
// value taken off); empty when the file or the key is missing.
std::string ReadKeyedLine(const char* file, const std::string& key, char separator);

// Whether the process with this id runs: it exists (of any user) and has not
// ended.  A process that has ended while its parent has not yet collected
// its end (state Z or X in /proc/<id>/stat: a launcher that never waits, a
// container whose first process reaps nothing) does not run, as on Windows,
// where a process's name and locks are free the moment it ends.  Where
// /proc cannot be read, a process that exists counts as running.  False for
// ids below 1.
bool ProcessIdRuns(long pid);

// The state letter of a process in /proc/<id>/stat ('R', 'S', 'Z', ...); 0
// when there is no such process or no /proc to ask.
char ProcessStateLetter(long pid);
