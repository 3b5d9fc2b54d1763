// Windows-style path parsing, translation to host paths, current folder, full
// and relative paths.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/base/errors.h"
#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/fs/fs_internal.h"

namespace fsimpl {

// Two bytes only when a lead byte has a valid trail byte after it inside the text; a lead byte at
// the end or before any other byte counts as one character, so a scan always moves forward and
// never reads past `length`.
size_t CharLength(const char* text, size_t i, size_t length) {
  if (i + 1 < length && IsSjisLeadByte(static_cast<unsigned char>(text[i])) &&
      IsSjisTrailByte(static_cast<unsigned char>(text[i + 1])))
    return 2;
  return 1;
}

std::string FoldSjis(const std::string& text) {
  std::string out = text;
  for (size_t i = 0; i < out.size();) {
    size_t n = CharLength(out.data(), i, out.size());
    // Only single-byte characters are folded: a trail byte such as 0x41 ('A') stays as it is, so
    // the pair still names the same character.
    if (n == 1 && out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
    i += n;
  }
  return out;
}

std::string FoldAscii(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

size_t BoundedLength(const char* path) {
  size_t n = strnlen(path, MAX_PATH);
  return n >= MAX_PATH ? SIZE_MAX : n;
}

bool CheckPathArgument(const char* path) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // strnlen stops at MAX_PATH bytes, so an unterminated or very long argument is never read
  // further.
  size_t n = BoundedLength(path);
  if (n == SIZE_MAX) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  if (n == 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  return true;
}

// Example: "C:\a\\b\" gives root kDrive, drive 'C', parts {a, b} and a trailing separator; "C:a"
// keeps drive 'C' but stays kRelative.
WinPath ParseWinPath(const char* path, size_t length) {
  WinPath result;
  size_t i = 0;
  if (length >= 2 && IsAsciiLetter(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    result.drive = path[0];
    i = 2;
    if (i < length && IsSeparatorByte(static_cast<unsigned char>(path[i])))
      result.root = PathRoot::kDrive;
  } else if (length >= 1 && IsSeparatorByte(static_cast<unsigned char>(path[0]))) {
    result.root = PathRoot::kRooted;
  }
  std::string current;
  bool endsWithSeparator = false;
  while (i < length) {
    size_t n = CharLength(path, i, length);
    // The separator test runs only at character starts, so a pair whose trail byte is 0x5C stays
    // inside its component.
    if (n == 1 && IsSeparatorByte(static_cast<unsigned char>(path[i]))) {
      if (!current.empty()) result.parts.push_back(current);
      current.clear();
      endsWithSeparator = true;
    } else {
      current.append(path + i, n);
      endsWithSeparator = false;
    }
    i += n;
  }
  if (!current.empty()) result.parts.push_back(current);
  // A bare root ("\" or "C:\") has no parts, so it never counts as having a trailing separator.
  result.trailingSeparator = endsWithSeparator && !result.parts.empty();
  return result;
}

// Purely lexical, with no look at the disk. Example: relative "a\..\..\b" becomes {"..", "b"};
// rooted "\..\a" becomes {"a"}.
void NormalizeParts(WinPath& path) {
  std::vector<std::string> out;
  for (const std::string& part : path.parts) {
    if (part == ".") continue;
    if (part == "..") {
      // The ".." test lets leading ".." parts pile up instead of cancelling each other.
      if (!out.empty() && out.back() != "..")
        out.pop_back();
      else if (path.root == PathRoot::kRelative)
        out.push_back(part);
      // Above the root there is nothing: ".." stays at the root.
      continue;
    }
    out.push_back(part);
  }
  path.parts.swap(out);
}

namespace {

// An empty base stands for the current folder, so the name stays bare; a base ending in '/' (the
// root) gets no second slash.
std::string JoinHost(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  if (base.back() == '/') return base + name;
  return base + "/" + name;
}

// The entry of `folder` whose name equals `name` without regard to ASCII case;
// when several do, the first in byte order, so the choice is stable.
bool FindCaseInsensitive(const std::string& folder, const std::string& name,
                         std::string& found) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()),
                                          closedir);
  if (!dir) return false;
  const std::string want = FoldAscii(name);
  bool any = false;
  while (dirent* e = readdir(dir.get())) {
    std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    // Folding keeps the length, so the size test only skips names that cannot match.
    if (entry.size() != want.size() || FoldAscii(entry) != want) continue;
    // Keeps the smallest name in byte order, e.g. "ABC" before "abc", whatever order readdir
    // returns.
    if (!any || entry < found) found = entry;
    any = true;
  }
  return any;
}

}  // namespace

// Each part is tried exactly with lstat and, only on ENOENT, through a case-blind lookup in the
// folder built so far. Once a part is not found, the remaining parts are appended as written.
bool ResolveHostPath(const char* winPath, std::string& host) {
  if (!CheckPathArgument(winPath)) return false;
  WinPath path = ParseWinPath(winPath, strlen(winPath));
  NormalizeParts(path);
  std::string current = path.root == PathRoot::kRelative ? "" : "/";
  bool lookingUp = true;  // false once a component is missing: nothing below exists
  for (const std::string& part : path.parts) {
    std::string name = SjisToUtf8(part);
    std::string candidate = JoinHost(current, name);
    if (lookingUp && name != "..") {
      struct stat st;
      // lstat lets a dangling link count as an existing entry; errors other than ENOENT (e.g.
      // EACCES) end the lookups rather than trying another spelling.
      if (lstat(candidate.c_str(), &st) != 0) {
        std::string found;
        if (errno == ENOENT && FindCaseInsensitive(current, name, found))
          candidate = JoinHost(current, found);
        else
          lookingUp = false;
      }
    }
    current = candidate;
  }
  // A relative path that cancels out, e.g. "a\..", names the current folder ".".
  if (current.empty()) current.assign(1, '.');
  if (path.trailingSeparator && current.back() != '/') current += '/';
  host = current;
  return true;
}

std::string StripTrailingSlash(const std::string& host) {
  std::string out = host;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// Examples: "a/b/" gives "a", "/x" gives "/", "x" gives ".".
std::string HostParent(const std::string& host) {
  std::string h = StripTrailingSlash(host);
  size_t slash = h.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return h.substr(0, slash);
}

std::string HostLeaf(const std::string& host) {
  std::string h = StripTrailingSlash(host);
  size_t slash = h.rfind('/');
  // For "/" the leaf is empty.
  return slash == std::string::npos ? h : h.substr(slash + 1);
}

// Codes for EXDEV, EEXIST and ENOTEMPTY are set here before the shared table is consulted.
void SetErrorFromErrno(int err, const std::string& host) {
  if (err == ENOENT) {
    struct stat st;
    std::string parent = HostParent(host);
    bool parentIsFolder = stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    SetLastError(parentIsFolder ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return;
  }
  if (err == EXDEV) {
    SetLastError(kErrorNotSameDevice);
    return;
  }
  if (err == ENOTEMPTY || err == EEXIST) {
    SetLastError(err == ENOTEMPTY ? ERROR_DIR_NOT_EMPTY : ERROR_ALREADY_EXISTS);
    return;
  }
  SetLastError(Win32ErrorFromErrno(err));
}

namespace {

// The buffer doubles from 256 bytes on ERANGE; the last size tried is 2 MiB. On failure errno is
// left as getcwd set it, for the caller's SetErrorFromErrno.
bool CurrentHostFolder(std::string& out) {
  std::vector<char> buf(256);
  for (;;) {
    if (getcwd(buf.data(), buf.size()) != nullptr) {
      out = buf.data();
      return true;
    }
    if (errno != ERANGE || buf.size() > (1u << 20)) return false;
    buf.resize(buf.size() * 2);
  }
}

}  // namespace

}  // namespace fsimpl

using namespace fsimpl;

std::string HostPath(const char* winPath) {
  std::string host;
  // Empty on failure, with the last error set by ResolveHostPath.
  if (!ResolveHostPath(winPath, host)) return std::string();
  return host;
}

std::string WinPathFromHost(const std::string& hostPath) {
  std::string sjis = Utf8ToSjis(hostPath);
  // A '/' byte in Shift-JIS text is always the character '/' (trail bytes
  // start at 0x40), so every one of them is a separator.
  for (char& c : sjis)
    if (c == '/') c = '\\';
  if (!hostPath.empty() && hostPath[0] == '/') return "Z:" + sjis;
  return sjis;
}

// The scan starts at the beginning because a byte's role depends on every byte before it; a NUL
// before `i` gives false. For a pair at bytes 0 and 1, i = 1 is a trail and i = 0 is not.
bool IsSjisTrailAt(const char* text, size_t i) {
  if (text == nullptr) return false;
  size_t j = 0;
  while (j < i) {
    if (text[j] == '\0') return false;
    if (IsSjisLeadByte(static_cast<unsigned char>(text[j])) && text[j + 1] != '\0' &&
        IsSjisTrailByte(static_cast<unsigned char>(text[j + 1]))) {
      if (j + 1 == i) return true;
      j += 2;
    } else {
      ++j;
    }
  }
  return false;
}

// ---- current folder and full paths ---------------------------------------

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  std::string host;
  if (!CurrentHostFolder(host)) {
    SetErrorFromErrno(errno, ".");
    return 0;
  }
  std::string win = WinPathFromHost(host);
  // A null or short buffer gets the needed size including the NUL; success returns the length
  // without it, so callers tell the two apart by comparing with bufferLength.
  if (buffer == nullptr || win.size() + 1 > bufferLength) return static_cast<DWORD>(win.size() + 1);
  std::memcpy(buffer, win.c_str(), win.size() + 1);
  return static_cast<DWORD>(win.size());
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
  std::string host;
  if (!ResolveHostPath(path, host)) return FALSE;
  if (chdir(host.c_str()) != 0) {
    SetErrorFromErrno(errno, host);
    return FALSE;
  }
  return TRUE;
}

// Only kDrive paths stand on their own; every other path is built on the current folder's Windows
// form, keeping its parts for relative paths and only its drive for rooted ones.
DWORD GetFullPathNameA(LPCSTR path, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
  if (!CheckPathArgument(path)) return 0;
  WinPath given = ParseWinPath(path, strlen(path));
  WinPath full;
  full.root = PathRoot::kDrive;
  if (given.root == PathRoot::kDrive) {
    full.drive = given.drive;
    full.parts = given.parts;
  } else {
    std::string cwd;
    if (!CurrentHostFolder(cwd)) {
      SetErrorFromErrno(errno, ".");
      return 0;
    }
    std::string winCwd = WinPathFromHost(cwd);
    WinPath base = ParseWinPath(winCwd.c_str(), winCwd.size());
    full.drive = base.drive;
    if (given.root == PathRoot::kRelative) full.parts = base.parts;
    full.parts.insert(full.parts.end(), given.parts.begin(), given.parts.end());
  }
  // Normalizing after the join lets ".." climb out of the current folder; nothing needs to exist
  // on disk.
  NormalizeParts(full);

  std::string out;
  out += full.drive;
  out += ":\\";
  // Start of the last component in `out`, so filePart can point into the caller's buffer.
  size_t lastPart = std::string::npos;
  for (size_t k = 0; k < full.parts.size(); ++k) {
    if (k > 0) out += '\\';
    lastPart = out.size();
    out += full.parts[k];
  }
  // Examples: "C:\" and "C:\a\" leave filePart null; "C:\a\b" points it at "b".
  bool endsWithSeparator = full.parts.empty() || given.trailingSeparator;
  if (given.trailingSeparator && !full.parts.empty()) out += '\\';

  if (buffer == nullptr || out.size() + 1 > bufferLength) return static_cast<DWORD>(out.size() + 1);
  std::memcpy(buffer, out.c_str(), out.size() + 1);
  if (filePart != nullptr)
    *filePart = (endsWithSeparator || lastPart == std::string::npos) ? nullptr : buffer + lastPart;
  return static_cast<DWORD>(out.size());
}

// ---- shell path helpers ---------------------------------------------------

BOOL PathIsRelativeA(LPCSTR path) {
  // Null and empty count as relative; "X:a" counts as not relative even though it is
  // drive-relative.
  if (path == nullptr || path[0] == '\0') return TRUE;
  if (IsSeparatorByte(static_cast<unsigned char>(path[0]))) return FALSE;
  if (IsAsciiLetter(static_cast<unsigned char>(path[0])) && path[1] == ':') return FALSE;
  return TRUE;
}

BOOL PathIsDirectoryA(LPCSTR path) {
  std::string host;
  if (!ResolveHostPath(path, host)) return FALSE;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    SetErrorFromErrno(errno, host);
    return FALSE;
  }
  // A folder yields the FILE_ATTRIBUTE_DIRECTORY value rather than 1, so callers should test for
  // nonzero.
  return S_ISDIR(st.st_mode) ? static_cast<BOOL>(FILE_ATTRIBUTE_DIRECTORY) : FALSE;
}

BOOL PathLengthFitsA(LPCSTR path) {
  if (!CheckPathArgument(path)) return FALSE;
  const WinPath parsed = ParseWinPath(path, strlen(path));
  for (const std::string& part : parsed.parts)
    if (SjisToUtf8(part).size() > NAME_MAX) return FALSE;
  return TRUE;
}

BOOL PathFileExistsA(LPCSTR path) {
  std::string host;
  if (!ResolveHostPath(path, host)) return FALSE;
  struct stat st;
  // stat follows links, so a dangling link reports the path as missing.
  if (stat(host.c_str(), &st) != 0) {
    SetErrorFromErrno(errno, host);
    return FALSE;
  }
  return TRUE;
}

// Example: from file "C:\a\b\f.txt" to file "C:\a\c\g.txt": fromParts {a, b}, two folders of `to`,
// one common part, one step up, giving "..\c\g.txt". From folder "C:\a" to "C:\a\b" gives ".\b".
BOOL PathRelativePathToA(LPSTR out, LPCSTR from, DWORD fromAttributes, LPCSTR to,
                         DWORD toAttributes) {
  if (out == nullptr || from == nullptr || to == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Cleared first, so every failure after this point leaves an empty string.
  out[0] = '\0';
  if (!CheckPathArgument(from) || !CheckPathArgument(to)) return FALSE;
  WinPath f = ParseWinPath(from, strlen(from));
  WinPath t = ParseWinPath(to, strlen(to));
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  // Only paths with a common root relate: the same drive, or both rooted.
  if (f.root != t.root || upper(f.drive) != upper(t.drive)) return FALSE;

  // From a file, the steps start at its folder; a file named by `to` is never
  // a common part with `from`.
  std::vector<std::string> fromParts = f.parts;
  if (!(fromAttributes & FILE_ATTRIBUTE_DIRECTORY) && !fromParts.empty()) fromParts.pop_back();
  size_t toFolderCount = t.parts.size();
  if (!(toAttributes & FILE_ATTRIBUTE_DIRECTORY) && toFolderCount > 0) --toFolderCount;

  size_t common = 0;
  // Components compare with the Shift-JIS-aware fold, so a trail byte is never changed.
  while (common < fromParts.size() && common < toFolderCount &&
         FoldSjis(fromParts[common]) == FoldSjis(t.parts[common]))
    ++common;
  // Relative paths without a common first folder share nothing.
  if (f.root == PathRoot::kRelative && common == 0) return FALSE;

  std::string result;
  size_t ups = fromParts.size() - common;
  if (ups == 0) {
    result = ".";
  } else {
    for (size_t k = 0; k < ups; ++k) result += k == 0 ? ".." : "\\..";
  }
  // The file part of `to`, excluded from the common count, is always appended here.
  for (size_t k = common; k < t.parts.size(); ++k) {
    result += '\\';
    result += t.parts[k];
  }
  if (t.trailingSeparator && common < t.parts.size()) result += '\\';
  // The result plus its NUL must fit in MAX_PATH bytes, the size callers are expected to give
  // `out`.
  if (result.size() >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return FALSE;
  }
  std::memcpy(out, result.c_str(), result.size() + 1);
  return TRUE;
}
