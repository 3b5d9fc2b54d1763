/*
 * Answers whether a path exists, reads a file's three timestamps with one attribute query, and
 * opens Explorer with a file selected. ShowInExplorer splits the path with FolderPart, which walks
 * Shift-JIS characters so that a backslash byte inside a double-byte character does not end the
 * folder.
 */
#include "media/fileinfo.h"

#include <string>

#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/host/shell.h"

namespace {

// The folder part of a Shift-JIS path: up to and including its last real
// backslash (a backslash that is the second byte of a character is none).
std::string FolderPart(const char* path) {
  size_t end = 0;
  for (size_t i = 0; path[i]; ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    // A lead byte skips its trail byte, so a trail byte equal to a backslash is never taken as a
    // separator; a lead byte just before the terminator counts alone.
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
  WIN32_FILE_ATTRIBUTE_DATA data;
  // A folder fails like a missing path, leaving the outputs untouched.
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return 0;
  if (creation) *creation = data.ftCreationTime;
  if (lastAccess) *lastAccess = data.ftLastAccessTime;
  if (lastWrite) *lastWrite = data.ftLastWriteTime;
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
