#include "media/sysreport.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <time.h>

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
#include "platform/fs/files.h"
#include "platform/gfx/display_settings.h"

namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  size_t b = s.find_last_not_of(" \t\r\n");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The value of `key` in a "key : value" or "key=value" file; empty if absent.
std::string ReadKey(const char* file, const std::string& key, char separator) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find(separator);
    if (at == std::string::npos) continue;
    if (Trim(line.substr(0, at)) != key) continue;
    std::string value = Trim(line.substr(at + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

void CopyText(char* out, const std::string& text) {
  std::snprintf(out, 256, "%s", text.c_str());
}

bool HasFlag(const std::string& flags, const char* flag) {
  const std::string padded = " " + flags + " ";
  return padded.find(std::string(" ") + flag + " ") != std::string::npos;
}

double NowSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

void GetOsName(char* text, int* major, int* minor) {
  if (text) {
    utsname u{};
    std::string name;
    const std::string pretty = ReadKey("/etc/os-release", "PRETTY_NAME", '=');
    if (uname(&u) == 0) name = std::string(u.sysname) + " " + u.release + " " + u.machine;
    if (!pretty.empty()) name = pretty + (name.empty() ? "" : " " + name);
    if (name.empty()) name = "unknown";
    CopyText(text, name);
  }
  if (major) *major = kPlatformOsMajor;
  if (minor) *minor = kPlatformOsMinor;
}

BOOL IsOsVersion(int major, int minor) {
  return major == kPlatformOsMajor && minor == kPlatformOsMinor ? TRUE : FALSE;
}

BOOL IsOsVersionAtLeast(int major, int minor) {
  return (major < kPlatformOsMajor || (major == kPlatformOsMajor && minor <= kPlatformOsMinor))
             ? TRUE
             : FALSE;
}

DWORD ClampDiskFree(ULONGLONG bytes) {
  return bytes >= 0x80000000ULL ? 2147483647u : static_cast<DWORD>(bytes);
}

DWORD GetDiskFree(const char* path) {
  ULARGE_INTEGER freeToCaller{};
  if (!GetDiskFreeSpaceExA(path, &freeToCaller, nullptr, nullptr)) return 0;
  return ClampDiskFree(freeToCaller.QuadPart);
}

double MeasureCpuHz() {
#if defined(__x86_64__) || defined(__i386__)
  const double t0 = NowSeconds();
  const unsigned long long c0 = __rdtsc();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const unsigned long long c1 = __rdtsc();
  const double t1 = NowSeconds();
  return t1 > t0 ? static_cast<double>(c1 - c0) / (t1 - t0) : 0.0;
#else
  return 0.0;
#endif
}

void GetCpuInfo(CpuInfo* info) {
  if (!info) return;
  std::memset(info, 0, sizeof(*info));
  CopyText(info->szVendor, ReadKey("/proc/cpuinfo", "vendor_id", ':'));
  CopyText(info->szBrand, ReadKey("/proc/cpuinfo", "model name", ':'));
  const std::string flags = ReadKey("/proc/cpuinfo", "flags", ':');
  info->bMMX = HasFlag(flags, "mmx");
  info->bSSE = HasFlag(flags, "sse");
  info->bSSE2 = HasFlag(flags, "sse2");
  info->b3DNow = HasFlag(flags, "3dnow");
  info->b3DNowExt = HasFlag(flags, "3dnowext");
  // The clock from the system when it tells it; measured only otherwise.
  const std::string mhz = ReadKey("/proc/cpuinfo", "cpu MHz", ':');
  if (!mhz.empty()) {
    info->dFrequency = std::strtod(mhz.c_str(), nullptr) * 1e6;
  } else {
    std::ifstream maxFreq("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    double khz = 0;
    if (maxFreq >> khz) info->dFrequency = khz * 1e3;
  }
  if (info->dFrequency <= 0) info->dFrequency = MeasureCpuHz();
}

int GetDDIVersion() { return 9; }

ULONGLONG GetAvailablePhysicalMemory() {
  const std::string kb = ReadKey("/proc/meminfo", "MemAvailable", ':');
  if (!kb.empty()) return static_cast<ULONGLONG>(std::strtoull(kb.c_str(), nullptr, 10)) * 1024;
  struct sysinfo si {};
  if (sysinfo(&si) != 0) return 0;
  const ULONGLONG unit = si.mem_unit ? si.mem_unit : 1;
  return (static_cast<ULONGLONG>(si.freeram) + si.bufferram) * unit;
}

int WriteSystemReport() {
  if (!*GetReportLogPath()) return 0;
  char os[256];
  GetOsName(os, nullptr, nullptr);
  if (!ReportLogF("OS : %s", os)) return 0;

  CpuInfo cpu;
  GetCpuInfo(&cpu);
  ReportLogF("CPU : %s %s %d", cpu.szVendor, cpu.szBrand,
             static_cast<int>(cpu.dFrequency * 0.000001));

  struct sysinfo si {};
  if (sysinfo(&si) == 0) {
    const double unit = si.mem_unit ? si.mem_unit : 1;
    const double available = static_cast<double>(GetAvailablePhysicalMemory());
    ReportLogF("Mem Total : %.3fMB", static_cast<double>(si.totalram) * unit / 1048576.0);
    ReportLogF("Mem Free : %3.fMB", available / 1048576.0);
  } else {
    ReportLog("Mem Total : unknown");
    ReportLog("Mem Free : unknown");
  }

  // The address space of the process: limited only when a limit is set.
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const double total = static_cast<double>(limit.rlim_cur);
    const std::string usedKb = ReadKey("/proc/self/status", "VmSize", ':');
    const double used = std::strtod(usedKb.c_str(), nullptr) * 1024.0;
    ReportLogF("Vir Total : %.3fMB", total / 1048576.0);
    ReportLogF("Vir Free : %3.fMB", (total > used ? total - used : 0.0) / 1048576.0);
  } else {
    ReportLog("Vir Total : unlimited");
    ReportLog("Vir Free : unlimited");
  }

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
