/*
 * Gathers machine facts from the platform layer and from Linux sources and writes them to the
 * report log as the system block. Small helpers copy text into the 256-byte fields of the report
 * types and test processor flags. The OS, disk, memory and CPU queries stand alone, and
 * WriteSystemReport calls them in turn, writing one log line for each. The processor clock comes
 * from /proc/cpuinfo first, then from the cpufreq maximum, and is measured over one second only
 * when both give nothing, so writing a report can block for about a second.
 */
#include "media/sysreport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "data/log.h"
#include "platform/base/system_info.h"
#include "platform/fs/files.h"
#include "platform/gfx/display_settings.h"

namespace {

// Writes at most 255 characters plus the terminator, so every caller must pass a buffer of at
// least 256 bytes, as the CpuInfo fields and the os buffer below are.
void CopyText(char* out, const std::string& text) {
  std::snprintf(out, 256, "%s", text.c_str());
}

// Padding both sides with spaces makes only whole words match: in "sse sse2" the flag "sse"
// matches but "ss" does not, and a flag at either end still matches.
bool HasFlag(const std::string& flags, const char* flag) {
  const std::string padded = " " + flags + " ";
  return padded.find(std::string(" ") + flag + " ") != std::string::npos;
}

// Uses the steady clock so that wall-clock changes during the measurement cannot skew it; its
// epoch is arbitrary, so only differences between readings mean anything.
double NowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void GetOsName(char* text, int* major, int* minor) {
  if (text) CopyText(text, GetOsDescription());
  if (major) *major = kPlatformOsMajor;
  if (minor) *minor = kPlatformOsMinor;
}

BOOL IsOsVersion(int major, int minor) {
  return major == kPlatformOsMajor && minor == kPlatformOsMinor ? TRUE : FALSE;
}

// True when the asked version is not above the platform's 10.0: (6,1) and (10,0) give TRUE, while
// (10,1) and (11,0) give FALSE.
BOOL IsOsVersionAtLeast(int major, int minor) {
  return (major < kPlatformOsMajor || (major == kPlatformOsMajor && minor <= kPlatformOsMinor))
             ? TRUE
             : FALSE;
}

// Any figure from 2^31 bytes up becomes 2147483647, so the result always fits a signed 32-bit
// value: 3 GB gives 2147483647, and 1000 gives 1000.
DWORD ClampDiskFree(ULONGLONG bytes) {
  return bytes >= 0x80000000ULL ? 2147483647u : static_cast<DWORD>(bytes);
}

DWORD GetDiskFree(const char* path) {
  ULARGE_INTEGER freeToCaller{};
  // A failed query reports 0, the same figure as a full disk.
  if (!GetDiskFreeSpaceExA(path, &freeToCaller, nullptr, nullptr)) return 0;
  return ClampDiskFree(freeToCaller.QuadPart);
}

double MeasureCpuHz() {
#if defined(__x86_64__) || defined(__i386__)
  const double t0 = NowSeconds();
  // The counter is read inside the two clock readings, so the measured interval covers every
  // counted tick; 2.4e9 ticks over 1.0 s gives 2.4e9 Hz.
  const unsigned long long c0 = __rdtsc();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const unsigned long long c1 = __rdtsc();
  const double t1 = NowSeconds();
  // Guards against dividing by a zero or negative interval.
  return t1 > t0 ? static_cast<double>(c1 - c0) / (t1 - t0) : 0.0;
#else
  return 0.0;
#endif
}

void GetCpuInfo(CpuInfo* info) {
  if (!info) return;
  // Zeroing first leaves every flag FALSE, every text empty and the frequency 0 until a source
  // fills it.
  std::memset(info, 0, sizeof(*info));
  CopyText(info->szVendor, ReadKeyedLine("/proc/cpuinfo", "vendor_id", ':'));
  CopyText(info->szBrand, ReadKeyedLine("/proc/cpuinfo", "model name", ':'));
  const std::string flags = ReadKeyedLine("/proc/cpuinfo", "flags", ':');
  info->bMMX = HasFlag(flags, "mmx");
  info->bSSE = HasFlag(flags, "sse");
  info->bSSE2 = HasFlag(flags, "sse2");
  info->b3DNow = HasFlag(flags, "3dnow");
  info->b3DNowExt = HasFlag(flags, "3dnowext");
  // The clock from the system when it tells it; measured only otherwise.
  const std::string mhz = ReadKeyedLine("/proc/cpuinfo", "cpu MHz", ':');
  if (!mhz.empty()) {
    // The line holds megahertz, so "2400.000" becomes 2.4e9 Hz.
    info->dFrequency = std::strtod(mhz.c_str(), nullptr) * 1e6;
  } else {
    std::ifstream maxFreq("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    double khz = 0;
    // The cpufreq file holds kilohertz, so 2400000 becomes 2.4e9 Hz; an unreadable file leaves the
    // frequency at 0.
    if (maxFreq >> khz) info->dFrequency = khz * 1e3;
  }
  if (info->dFrequency <= 0) info->dFrequency = MeasureCpuHz();
}

int GetDDIVersion() { return 9; }

ULONGLONG GetAvailablePhysicalMemory() {
  MEMORYSTATUSEX memory{};
  memory.dwLength = sizeof(memory);
  return GlobalMemoryStatusEx(&memory) ? memory.ullAvailPhys : 0;
}

int WriteSystemReport() {
  // An empty log path means no report is wanted, so nothing is queried.
  if (!*GetReportLogPath()) return 0;
  char os[256];
  GetOsName(os, nullptr, nullptr);
  // Only this first write decides the result; the lines after it are written without checking.
  if (!ReportLogF("OS : %s", os)) return 0;

  CpuInfo cpu;
  // This call may sleep for a second when the clock has to be measured; the frequency is printed
  // in whole megahertz, so 2,400,000,000 Hz shows as 2400.
  GetCpuInfo(&cpu);
  ReportLogF("CPU : %s %s %d", cpu.szVendor, cpu.szBrand,
             static_cast<int>(cpu.dFrequency * 0.000001));

  MEMORYSTATUSEX memory{};
  memory.dwLength = sizeof(memory);
  if (GlobalMemoryStatusEx(&memory)) {
    ReportLogF("Mem Total : %.3fMB", static_cast<double>(memory.ullTotalPhys) / 1048576.0);
    ReportLogF("Mem Free : %3.fMB", static_cast<double>(memory.ullAvailPhys) / 1048576.0);
  } else {
    ReportLog("Mem Total : unknown");
    ReportLog("Mem Free : unknown");
  }

  // The address space of the process: limited only when a limit is set.
  if (memory.ullTotalVirtual != 0) {
    ReportLogF("Vir Total : %.3fMB", static_cast<double>(memory.ullTotalVirtual) / 1048576.0);
    ReportLogF("Vir Free : %3.fMB", static_cast<double>(memory.ullAvailVirtual) / 1048576.0);
  } else {
    ReportLog("Vir Total : unlimited");
    ReportLog("Vir Free : unlimited");
  }

  // The disk figure is capped by ClampDiskFree, so this line never shows more than about 2048MB.
  ReportLogF("HD Free : %3.fMB", static_cast<double>(GetDiskFree(nullptr)) / 1048576.0);

  DEVMODEA screen{};
  screen.dmSize = sizeof(screen);
  if (EnumDisplaySettingsA(nullptr, ENUM_REGISTRY_SETTINGS, &screen))
    ReportLogF("Display : (%d,%d)", static_cast<int>(screen.dmPelsWidth), static_cast<int>(screen.dmPelsHeight));
  else
    ReportLog("Display : none");
  // There is no system font of a desktop to ask here.
  ReportLog("System Font : unknown");
  return 1;
}
