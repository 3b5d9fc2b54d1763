#include "data/fileutil.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "data/msgbox.h"
#include "platform/base/errors.h"
#include "platform/base/sjis.h"
#include "platform/fs/files.h"

// Every path result goes into a buffer of MAX_PATH bytes.  A result that would
// not fit is refused: the function returns 0 and leaves its buffer as it was.
// A path is never cut short, since a shortened path names another file.

namespace {

constexpr size_t kPathBuffer = MAX_PATH;

bool FitsPathBuffer(size_t length) { return length < kPathBuffer; }

// Position of the last backslash that is a folder separator, scanning from the
// start so that the second byte of a double-byte character is never taken for
// one; -1 when there is none.  Only positions below `limit` count.
long LastSeparator(const char* path, size_t limit) {
  long last = -1;
  size_t i = 0;
  while (path[i] != '\0') {
    if (IsDoubleByteAt(path + i)) {
      i += 2;
      continue;
    }
    if (path[i] == '\\' && i < limit) last = static_cast<long>(i);
    ++i;
  }
  return last;
}

// True when the text ends with a separator backslash.
bool EndsWithSeparator(const char* path) {
  const size_t length = std::strlen(path);
  return length > 0 && LastSeparator(path, length) == static_cast<long>(length - 1);
}

// Position of the last "." of the whole text (no separator or double-byte
// test, as the extension functions have always worked); -1 when there is none.
long LastDot(const char* path) {
  const char* dot = std::strrchr(path, '.');
  return dot ? static_cast<long>(dot - path) : -1;
}

// Copies a text into a path buffer when it fits.
bool CopyToPathBuffer(char* buffer, const char* text) {
  const size_t length = std::strlen(text);
  if (!FitsPathBuffer(length)) return false;
  std::memcpy(buffer, text, length + 1);
  return true;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

constexpr int kMaxSiblingNumber = 1000;

// A name beside `base` that nothing uses yet: base + suffix, then with a number.
std::string UnusedSibling(const std::string& base, const char* suffix) {
  std::string name = base + suffix;
  for (int n = 2; Exists(name) && n < kMaxSiblingNumber; ++n) name = base + suffix + std::to_string(n);
  return name;
}

// The names UnusedSibling gives that exist, in the order it gives them (the
// last one is the newest).
std::vector<std::string> UsedSiblings(const std::string& base, const char* suffix) {
  std::set<std::string> found;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((base + suffix + "*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return {};
  do found.insert(data.cFileName);
  while (FindNextFileA(find, &data));
  FindClose(find);
  const long separator = LastSeparator(base.c_str(), base.size());
  const std::string folder = base.substr(0, separator < 0 ? 0 : static_cast<size_t>(separator) + 1);
  const std::string leaf = base.substr(folder.size()) + suffix;
  std::vector<std::string> used;
  for (int n = 1; n < kMaxSiblingNumber; ++n) {
    const std::string name = n == 1 ? leaf : leaf + std::to_string(n);
    if (found.count(name)) used.push_back(folder + name);
  }
  return used;
}

constexpr char kCopyingSuffix[] = ".copying";
constexpr char kReplacedSuffix[] = ".replaced";

// True when the path names a symbolic link (to a folder or anything else).
// The file search reports a linked folder as a folder; deleting a tree must
// remove such a link, never what it points to.
bool IsSymbolicLink(const char* path) {
  std::string host = HostPath(path);
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  std::error_code error;
  return std::filesystem::is_symlink(std::filesystem::symlink_status(host, error));
}

// True when the path names the root of a drive ("\", "C:\", "a\..\..\..") or
// cannot be made full.
bool NamesDriveRoot(const char* path) {
  char full[kPathBuffer];
  const DWORD length = GetFullPathNameA(path, kPathBuffer, full, nullptr);
  if (length == 0 || length >= kPathBuffer) return true;
  size_t end = length;
  while (end > 0 && full[end - 1] == '\\') --end;
  return end <= 2;  // "" or "Z:"
}

// Full path of a folder without its trailing separator; false when it cannot
// be made.
bool FullFolderPath(char* buffer, const cString& folder) {
  if (folder.IsEmpty() || !CopyToPathBuffer(buffer, folder.c_str()) || !MakeFullPath(buffer)) return false;
  if (EndsWithSeparator(buffer)) buffer[std::strlen(buffer) - 1] = '\0';
  return buffer[0] != '\0';
}

// Deletes a folder tree that this module made or moved aside; a failure is
// shown as the debug error "削除失敗！".
void DeleteOrReport(const std::string& folder) {
  if (!DeleteFolderTree(folder.c_str())) DebugErrorBoxF("削除失敗！");
}

}  // namespace

// ---- text -------------------------------------------------------------------

int IsDoubleByteAt(const char* p) {
  if (!p) return 0;
  return IsSjisLeadByte(static_cast<unsigned char>(p[0])) &&
                 IsSjisTrailByte(static_cast<unsigned char>(p[1]))
             ? 1
             : 0;
}

int CountChars(const char* text) {
  if (!text) return 0;
  int count = 0;
  while (*text) {
    if (IsDoubleByteAt(text)) {
      ++count;
      text += 2;
    } else {
      if (*text != '\n') ++count;
      ++text;
    }
  }
  return count;
}

// ---- folders ------------------------------------------------------------------

int DeleteFolderTree(const char* folder) {
  // An empty text would name the root of the current drive; a root is never
  // deleted.
  if (!folder || folder[0] == '\0' || NamesDriveRoot(folder)) return 0;
  std::string prefix = folder;
  if (EndsWithSeparator(folder)) prefix.pop_back();
  if (IsSymbolicLink(prefix.c_str())) return DeleteFileA(prefix.c_str()) ? 1 : 0;
  prefix += '\\';

  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((prefix + "*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  do {
    if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) continue;
    const std::string entry = prefix + data.cFileName;
    const int deleted = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? DeleteFolderTree(entry.c_str())
                                                                           : DeleteFileA(entry.c_str());
    if (!deleted) {
      FindClose(find);
      return 0;
    }
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return RemoveDirectoryA(folder) ? 1 : 0;
}

// The copy is made under a temporary name beside the destination.  Only when
// it is complete is the old destination renamed aside, the copy renamed into
// its place and the old one deleted, so no failure loses the old destination.
int CopyFolderReplace(HWND owner, const cString& destination, const cString& source) {
  char src[kPathBuffer];
  char dst[kPathBuffer];
  if (!FullFolderPath(src, source) || !FullFolderPath(dst, destination)) return 0;
  if (!PathIsDirectoryA(src)) return 0;

  const bool hadOld = PathIsDirectoryA(dst);
  // A file in the destination's place is not a folder to replace.
  if (!hadOld && Exists(dst)) return 0;

  const std::string copy = UnusedSibling(dst, kCopyingSuffix);
  if (Exists(copy)) return 0;
  if (!CopyFolderTree(src, copy.c_str())) {
    if (Exists(copy)) DeleteOrReport(copy);
    return 0;
  }
  SaveStep("folder copied");

  std::string old;
  if (hadOld) {
    old = UnusedSibling(dst, kReplacedSuffix);
    if (Exists(old) || !MoveFileExA(dst, old.c_str(), 0)) {
      DeleteOrReport(copy);
      return 0;
    }
    SaveStep("old folder moved aside");
  }
  if (!MoveFileExA(copy.c_str(), dst, 0)) {
    if (hadOld) MoveFileExA(old.c_str(), dst, 0);
    DeleteOrReport(copy);
    return 0;
  }
  SaveStep("folder replaced");
  if (hadOld) DeleteOrReport(old);
  return 1;
}

int RemoveFolderReplaceLeftovers(const cString& destination) {
  char dst[kPathBuffer];
  if (!FullFolderPath(dst, destination)) return 0;
  const std::vector<std::string> moved = UsedSiblings(dst, kReplacedSuffix);
  // Between the two renames of a replacement the destination is missing and
  // the old one (the newest moved aside) is whole: it goes back.
  if (!moved.empty() && !Exists(dst)) MoveFileExA(moved.back().c_str(), dst, 0);
  int clean = 1;
  for (const char* suffix : {kCopyingSuffix, kReplacedSuffix})
    for (const std::string& left : UsedSiblings(dst, suffix))
      if (!DeleteFolderTree(left.c_str())) clean = 0;
  return clean;
}

// ---- relative and full paths ---------------------------------------------------

int MakeRelativePath(char* path) {
  if (!path) return 0;
  if (PathIsRelativeA(path)) return 1;
  char current[kPathBuffer];
  const DWORD length = GetCurrentDirectoryA(kPathBuffer, current);
  if (length == 0 || length >= kPathBuffer) return 0;
  char relative[kPathBuffer];
  if (!PathRelativePathToA(relative, current, FILE_ATTRIBUTE_DIRECTORY, path, FILE_ATTRIBUTE_ARCHIVE)) return 0;
  if (!FitsPathBuffer(strnlen(relative, kPathBuffer))) return 0;
  std::strcpy(path, relative);
  return 1;
}

int MakeRelativePath(cString& path) {
  char buffer[kPathBuffer];
  if (!CopyToPathBuffer(buffer, path.c_str())) return 0;
  const int result = MakeRelativePath(buffer);
  path = buffer;
  return result;
}

int MakeFullPath(char* path) {
  if (!path) return 0;
  if (!PathIsRelativeA(path)) return 1;
  char current[kPathBuffer];
  const DWORD length = GetCurrentDirectoryA(kPathBuffer, current);
  if (length == 0 || length >= kPathBuffer) return 0;
  char full[kPathBuffer];
  const DWORD fullLength = GetFullPathNameA(path, kPathBuffer, full, nullptr);
  if (fullLength == 0 || fullLength >= kPathBuffer) return 0;
  std::strcpy(path, full);
  return 1;
}

int MakeFullPath(cString& path) {
  char buffer[kPathBuffer];
  if (!CopyToPathBuffer(buffer, path.c_str())) return 0;
  const int result = MakeFullPath(buffer);
  path = buffer;
  return result;
}

// ---- folder and name parts -------------------------------------------------------

void StripDirectory(char* path) {
  if (!path) return;
  const size_t length = std::strlen(path);
  if (length < 2) return;
  // A backslash in the last position is never a separator here: "a\b\" gives "b\".
  const long separator = LastSeparator(path, length - 1);
  if (separator < 0) return;
  std::memmove(path, path + separator + 1, length - static_cast<size_t>(separator));
}

void StripDirectory(cString& path) {
  char buffer[kPathBuffer];
  if (!CopyToPathBuffer(buffer, path.c_str())) return;
  StripDirectory(buffer);
  path = buffer;
}

void TrimTrailingBackslashes(char* path) {
  if (!path) return;
  const long separator = LastSeparator(path, std::strlen(path));
  path[separator + 1] = '\0';  // no separator: position 0, an empty text
}

// ---- extensions -------------------------------------------------------------------

int ReplaceExtension(char* destination, const char* source, const char* extension) {
  if (!destination || !source) return 0;
  // Built apart first: the destination may be the source itself.
  std::string result = source;
  if (!FitsPathBuffer(result.size())) return 0;
  const long dot = LastDot(source);
  if (dot >= 0) {
    if (extension) {
      result.resize(static_cast<size_t>(dot) + 1);
      result += extension;
      if (!FitsPathBuffer(result.size())) return 0;
    } else {
      result.resize(static_cast<size_t>(dot));
    }
  }
  std::memcpy(destination, result.c_str(), result.size() + 1);
  return dot >= 0 ? 1 : 0;
}

int StripExtension(char* path) {
  if (!path) return 0;
  const long dot = LastDot(path);
  if (dot < 0) return 0;
  path[dot] = '\0';
  return 1;
}

int StripExtension(cString& path) {
  char buffer[kPathBuffer];
  if (!CopyToPathBuffer(buffer, path.c_str())) return 0;
  if (!StripExtension(buffer)) return 0;
  path = buffer;
  return 1;
}

int GetExtension(char* destination, const char* path) {
  if (!destination || !path) return 0;
  const long dot = LastDot(path);
  if (dot < 0) return 0;
  return CopyToPathBuffer(destination, path + dot + 1) ? 1 : 0;
}

int HasExtension(const char* path, const char* extension) {
  if (!extension) return 0;
  char found[kPathBuffer];
  return GetExtension(found, path) && std::strcmp(found, extension) == 0 ? 1 : 0;
}

// ---- searches ---------------------------------------------------------------------

int ListFiles(cVector<cString>& files, const char* folder, const char* extension) {
  if (!folder || !extension) return 0;
  std::string prefix = folder;
  // An empty folder text becomes "\", the root of the current drive.
  if (prefix.empty() || !EndsWithSeparator(folder)) prefix += '\\';

  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((prefix + "*." + extension).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  do {
    files.push_back(cString(prefix + data.cFileName));
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return 1;
}

int FindLatestBackup(char* destination, const char* path, const char* extension) {
  if (!destination || !path) return 0;
  char base[kPathBuffer];
  if (!ReplaceExtension(base, path, extension) && !CopyToPathBuffer(base, path)) return 0;
  const size_t baseLength = std::strlen(base);
  if (!FitsPathBuffer(baseLength + 4)) return 0;  // "_999" must fit too

  char name[kPathBuffer];
  std::memcpy(name, base, baseLength);
  auto exists = [&](int n) {
    std::snprintf(name + baseLength, kPathBuffer - baseLength, "_%d%d%d", n / 100, n / 10 % 10, n % 10);
    return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
  };
  // The numbers present are read from one listing of the folder (a name
  // asked for one by one costs a look through the folder when it is
  // missing); each is then asked for by its own name, highest first.  Without
  // a listing every number is asked for.
  std::memcpy(name + baseLength, "_*", 3);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(name, &found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return 0;
    for (int n = 999; n >= 0; --n)
      if (exists(n)) {
        std::strcpy(destination, name);
        return 1;
      }
    return 0;
  }
  // Every name found begins with the base and "_" (the listing compares as
  // the file system does); one that ends in "_" and three digits may be
  // such a backup, which its own look-up below confirms.
  std::vector<int> numbers;
  do {
    const char* entry = found.cFileName;
    const size_t length = std::strlen(entry);
    if (length < 4) continue;
    const char* tail = entry + length - 4;
    if (tail[0] == '_' && std::isdigit(static_cast<unsigned char>(tail[1])) &&
        std::isdigit(static_cast<unsigned char>(tail[2])) && std::isdigit(static_cast<unsigned char>(tail[3])))
      numbers.push_back((tail[1] - '0') * 100 + (tail[2] - '0') * 10 + (tail[3] - '0'));
  } while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(numbers.begin(), numbers.end(), std::greater<int>());
  for (int n : numbers)
    if (exists(n)) {
      std::strcpy(destination, name);
      return 1;
    }
  return 0;
}

int FindLatestBackup(cString& destination, const cString& path, const char* extension) {
  char buffer[kPathBuffer];
  if (!FindLatestBackup(buffer, path.c_str(), extension)) return 0;
  destination = buffer;
  return 1;
}

int AddFileNumber(char* destination, const char* path, int number) {
  if (!destination || !path) return 0;
  const long dot = LastDot(path);
  std::string result = path;
  if (!FitsPathBuffer(result.size())) return 0;
  if (dot >= 0) {
    result.resize(static_cast<size_t>(dot));
    result += " (" + std::to_string(number) + ")." + (path + dot + 1);
    if (!FitsPathBuffer(result.size())) return 0;
  }
  std::memcpy(destination, result.c_str(), result.size() + 1);
  return dot >= 0 ? 1 : 0;
}
