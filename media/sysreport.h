// The system report: a description of the machine appended to the report log
// at start-up, and the version and machine queries behind it.
//
// The report keeps the lines of the system it comes from and fills them from
// what Linux tells: kernel and distribution for the system, /proc/cpuinfo for
// the processor, the kernel's memory figures, the free space of the current
// folder's file system, the screen from the host.  A line whose source Linux
// does not have says so ("unknown", "unlimited", "none") instead of inventing
// a value.
#pragma once

#include "platform/base/wintypes.h"

// The version of the system's interfaces that the platform layer offers
// (message values, file functions, shell behaviour): what version checks of
// the program see.
constexpr int kPlatformOsMajor = 10;
constexpr int kPlatformOsMinor = 0;

struct CpuInfo {
  char szBrand[256];
  char szVendor[256];
  BOOL bMMX;
  BOOL bSSE;
  BOOL bSSE2;
  BOOL b3DNow;
  BOOL b3DNowExt;
  double dFrequency;  // Hz; 0 when nothing can tell it
};

// Appends the system block to the report log; 0 when the log cannot be opened.
int WriteSystemReport();
// The system's name line into `text` (256 bytes; may be null) and the version
// numbers of the platform layer.
void GetOsName(char* text, int* major, int* minor);
inline void GetOsVersion(char* text, int* major, int* minor) { GetOsName(text, major, minor); }
BOOL IsOsVersion(int major, int minor);
BOOL IsOsVersionAtLeast(int major, int minor);
// The physical memory available to programs, in bytes (what the kernel
// reckons can be taken without swapping; the free memory when it does not
// tell); 0 when unknown.
ULONGLONG GetAvailablePhysicalMemory();
// Bytes free for the caller on the file system of the path (null: of the
// current folder), at most 2147483647; 0 when unknown.
DWORD GetDiskFree(const char* path);
// The disk figure as the report gives it: at most 2147483647.
DWORD ClampDiskFree(ULONGLONG bytes);
void GetCpuInfo(CpuInfo* info);
// The processor clock measured over one second of the time-stamp counter
// (x86 only; 0 elsewhere).  GetCpuInfo uses it only when the system does not
// tell the clock.
double MeasureCpuHz();
// The display driver's interface level: 9 on every system the platform
// layer stands for.
int GetDDIVersion();

// Appends the display block to the report log once the drawing layer is set
// up: mode and depth, the DirectDraw object's video memory and refresh rate,
// and with Direct3D the texture memory, each adapter's identity and
// capabilities and, when `formatTable` is non-zero, which surface and
// texture uses the current display format allows.  0 when the log cannot be
// opened.
int WriteDisplayReport(int formatTable);
// The DirectDraw object's free and total video memory in whole megabytes
// (either pointer may be null); both 0 without a DirectDraw object.
void GetVideoMemory(int* freeMB, int* totalMB);
