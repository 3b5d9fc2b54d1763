#include "media/fileinfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/host/shell.h"

namespace {
FILETIME ToFileTime(const struct statx_timestamp& t) {
  constexpr unsigned long long kEpochDifference = 11644473600ULL;  // 1601 to 1970, seconds
  const unsigned long long ticks =
      (static_cast<unsigned long long>(t.tv_sec) + kEpochDifference) * 10000000ULL + t.tv_nsec / 100;
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

// The folder part of a Shift-JIS path: up to and including its last real
// backslash (a backslash that is the second byte of a character is none).
std::string FolderPart(const char* path) {
  size_t end = 0;
  for (size_t i = 0; path[i]; ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (IsSjisLeadByte(c) && path[i + 1]) {
      ++i;
      continue;
    }
    if (c == '\\') end = i + 1;
  }
  return std::string(path, end);
}
}  // namespace

BOOL FileExists(const char* path) {
  return path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE;
}

int GetFileTimes(const char* path, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  if (!path) return 0;
  const std::string host = HostPath(path);
  const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct statx sx {};
  const int rc = statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx);
  close(fd);
  if (rc != 0 || S_ISDIR(sx.stx_mode)) return 0;
  if (creation) *creation = ToFileTime((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime);
  if (lastAccess) *lastAccess = ToFileTime(sx.stx_atime);
  if (lastWrite) *lastWrite = ToFileTime(sx.stx_mtime);
  return 1;
}

void ShowInExplorer(const char* path, HWND owner) {
  if (!path) return;
  char windows[MAX_PATH];
  const UINT n = GetWindowsDirectoryA(windows, sizeof(windows));
  if (n == 0 || n >= sizeof(windows)) return;
  const std::string folder = FolderPart(path);
  const std::string program = std::string(windows) + "\\EXPLORER.EXE";
  const std::string parameters = "/select," + std::string(path + folder.size());
  constexpr INT kShowNormal = 1;  // SW_SHOWNORMAL
  ShellExecuteA(owner, "open", program.c_str(), parameters.c_str(), folder.c_str(), kShowNormal);
}
