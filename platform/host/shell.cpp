#include "platform/host/shell.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/host/host.h"

namespace {

constexpr char kWindowsFolder[] = "C:\\WINDOWS";

HINSTANCE Result(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

// The byte after the last real separator (a backslash that is the second
// byte of a Shift-JIS character is none).
size_t NameStart(const std::string& path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (IsSjisLeadByte(c) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') start = i + 1;
  }
  return start;
}

// Opens a Windows-style folder path (relative to the current folder) in the
// desktop's file manager.
HINSTANCE OpenFolderPath(std::string folder) {
  if (folder.empty()) folder = ".\\";
  char full[MAX_PATH];
  const DWORD n = GetFullPathNameA(folder.c_str(), sizeof(full), full, nullptr);
  if (n == 0 || n >= sizeof(full)) return Result(SE_ERR_PNF);
  // A folder that is missing is the file manager's to report.
  return GetHost().OpenFolder(HostPath(full)) ? Result(33) : Result(SE_ERR_ACCESSDENIED);
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT) {
  if (!file || !*file) return Result(SE_ERR_FNF);
  if (verb && *verb && strcasecmp(verb, "open") != 0 && strcasecmp(verb, "explore") != 0)
    return Result(SE_ERR_NOASSOC);
  const std::string path = file;
  const std::string dir = directory ? directory : "";
  if (strcasecmp(path.c_str() + NameStart(path), "EXPLORER.EXE") == 0) {
    // "/select,item" shows the item's folder, "/e,folder" or a plain folder
    // that folder; without one, the working folder.
    std::string target = parameters ? parameters : "";
    bool select = false;
    if (strncasecmp(target.c_str(), "/select,", 8) == 0) {
      target.erase(0, 8);
      select = true;
    } else if (strncasecmp(target.c_str(), "/e,", 3) == 0) {
      target.erase(0, 3);
    }
    if (select) target.erase(NameStart(target));
    if (target.empty()) return OpenFolderPath(dir);
    const bool relative = !(target.size() >= 2 && target[1] == ':') && target[0] != '\\';
    if (relative && !dir.empty()) target = dir + (dir.back() == '\\' ? "" : "\\") + target;
    return OpenFolderPath(target);
  }
  const std::string target = dir.empty() || path.find(':') != std::string::npos || path[0] == '\\'
                                 ? path
                                 : dir + (dir.back() == '\\' ? "" : "\\") + path;
  char full[MAX_PATH];
  const DWORD n = GetFullPathNameA(target.c_str(), sizeof(full), full, nullptr);
  if (n == 0 || n >= sizeof(full)) return Result(SE_ERR_FNF);
  const DWORD attributes = GetFileAttributesA(full);
  if (attributes == INVALID_FILE_ATTRIBUTES) return Result(SE_ERR_FNF);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return OpenFolderPath(full);
  return Result(SE_ERR_NOASSOC);
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  const UINT length = sizeof(kWindowsFolder) - 1;
  if (!buffer || size <= length) return length + 1;
  std::memcpy(buffer, kWindowsFolder, length + 1);
  return length;
}
