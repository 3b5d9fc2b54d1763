#include "platform/base/system_info.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  const size_t b = s.find_last_not_of(" \t\r\n");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A figure in kB of a /proc file, in bytes; 0 when missing.
ULONGLONG KilobytesOf(const char* file, const char* key) {
  const std::string kb = ReadKeyedLine(file, key, ':');
  return kb.empty() ? 0 : static_cast<ULONGLONG>(std::strtod(kb.c_str(), nullptr) * 1024.0);
}

}  // namespace

std::string ReadKeyedLine(const char* file, const std::string& key, char separator) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find(separator);
    if (at == std::string::npos) continue;
    if (Trim(line.substr(0, at)) != key) continue;
    std::string value = Trim(line.substr(at + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

std::string GetOsDescription() {
  std::string name;
  utsname u{};
  if (uname(&u) == 0) name = std::string(u.sysname) + " " + u.release + " " + u.machine;
  const std::string pretty = ReadKeyedLine("/etc/os-release", "PRETTY_NAME", '=');
  if (!pretty.empty()) name = pretty + (name.empty() ? "" : " " + name);
  return name.empty() ? "unknown" : name;
}

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status) {
  if (!status || status->dwLength != sizeof(MEMORYSTATUSEX)) return FALSE;
  struct sysinfo si {};
  if (sysinfo(&si) != 0) return FALSE;
  const ULONGLONG unit = si.mem_unit ? si.mem_unit : 1;
  status->ullTotalPhys = static_cast<ULONGLONG>(si.totalram) * unit;
  status->ullAvailPhys = static_cast<ULONGLONG>(si.freeram + si.bufferram) * unit;
  // The kernel's own estimate of what can be taken, where it gives one.
  if (const ULONGLONG available = KilobytesOf("/proc/meminfo", "MemAvailable")) status->ullAvailPhys = available;
  status->dwMemoryLoad =
      status->ullTotalPhys ? static_cast<DWORD>(100 - status->ullAvailPhys * 100 / status->ullTotalPhys) : 0;
  status->ullTotalPageFile = status->ullTotalPhys + static_cast<ULONGLONG>(si.totalswap) * unit;
  status->ullAvailPageFile = status->ullAvailPhys + static_cast<ULONGLONG>(si.freeswap) * unit;
  status->ullTotalVirtual = status->ullAvailVirtual = 0;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const ULONGLONG total = static_cast<ULONGLONG>(limit.rlim_cur);
    const ULONGLONG used = KilobytesOf("/proc/self/status", "VmSize");
    status->ullTotalVirtual = total;
    status->ullAvailVirtual = total > used ? total - used : 0;
  }
  status->ullAvailExtendedVirtual = 0;
  return TRUE;
}

char ProcessStateLetter(long pid) {
  if (pid <= 0 || pid > 0x7FFFFFFF) return 0;
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
  FILE* f = std::fopen(path, "r");
  if (!f) return 0;
  // "<id> (<name>) <state> ...": the name may hold blanks and parentheses,
  // so the state follows the last ')'.
  char line[512];
  const size_t n = std::fread(line, 1, sizeof line - 1, f);
  std::fclose(f);
  line[n] = '\0';
  const char* close = std::strrchr(line, ')');
  return close && close[1] == ' ' ? close[2] : 0;
}

bool ProcessIdRuns(long pid) {
  if (pid <= 0 || pid > 0x7FFFFFFF) return false;
  // Signal 0 only asks whether the id names a process; nothing is sent.  A
  // process of another user exists too (EPERM).
  auto exists = [pid] { return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; };
  if (!exists()) return false;
  const char state = ProcessStateLetter(pid);
  // No state to read: gone this instant, or no /proc to ask (then a process
  // that exists runs).
  if (state == 0) return exists();
  return state != 'Z' && state != 'X' && state != 'x';
}
