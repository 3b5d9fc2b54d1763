// Internal helpers of the file layer: parsing Windows-style paths, resolving
// them to host paths, and turning POSIX failures into Win32 error codes.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace fsimpl {

// Win32 codes the file layer reports that the shared error table lacks.
constexpr DWORD kErrorNotSameDevice = 17;
constexpr DWORD kErrorDirectory = 267;  // "the directory name is invalid"

enum class PathRoot {
  kRelative,  // "a\b", also "X:a\b" (drive-relative: the current folder)
  kRooted,    // "\a\b" or "/a/b": the Linux root
  kDrive,     // "X:\a\b": the Linux root on drive X
};

// A Windows-style path split into its parts.  Components are Shift-JIS bytes;
// empty components (doubled separators) are dropped.
struct WinPath {
  PathRoot root = PathRoot::kRelative;
  char drive = 0;  // the letter as written, for kDrive and drive-relative paths
  std::vector<std::string> parts;
  bool trailingSeparator = false;
};

// '\' or '/'.  Only meaningful at the start of a character (see CharLength):
// the second byte of a Shift-JIS pair may be 0x5C without separating anything.
inline bool IsSeparatorByte(unsigned char c) { return c == '\\' || c == '/'; }
// Length (1 or 2) of the character that starts at text[i], for a text of
// `length` bytes: 2 for a lead byte followed by a trail byte.
size_t CharLength(const char* text, size_t i, size_t length);
// The text with ASCII letters folded to lower case, leaving both bytes of
// Shift-JIS pairs alone (a trail byte may look like a letter).
std::string FoldSjis(const std::string& text);
// The text with ASCII letters folded to lower case (UTF-8 host names: bytes of
// multibyte characters are never ASCII).
std::string FoldAscii(const std::string& text);
// A one-character ASCII drive letter test.
inline bool IsAsciiLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Length of a caller's path, or SIZE_MAX when it is longer than a Windows path
// may be (MAX_PATH - 1 bytes).  Never reads past MAX_PATH bytes.
size_t BoundedLength(const char* path);

// Checks a path argument: non-null and short enough.  On failure sets the last
// error (ERROR_INVALID_PARAMETER, ERROR_FILENAME_EXCED_RANGE or
// ERROR_PATH_NOT_FOUND for an empty path) and returns false.
bool CheckPathArgument(const char* path);

WinPath ParseWinPath(const char* path, size_t length);

// Lexical clean-up: drops "." parts and resolves ".." against the part before
// it (at the root ".." stays at the root; leading ".." of relative paths stay).
void NormalizeParts(WinPath& path);

// The host path a Windows path names, with existing components matched
// without regard to ASCII case when the exact name is missing.  Relative paths
// stay relative to the current folder ("." for the current folder itself).  A
// trailing separator is kept as a trailing '/'.  False (with the last error
// set) when the argument is unusable.
bool ResolveHostPath(const char* winPath, std::string& host);

// The same host path without a trailing '/' (except for "/" itself).
std::string StripTrailingSlash(const std::string& host);
// The folder part of a host path ("." for a bare name, "/" for "/x").
std::string HostParent(const std::string& host);
// The last component of a host path.
std::string HostLeaf(const std::string& host);

// Sets the last error for a failed operation on `host`.  ENOENT becomes
// ERROR_FILE_NOT_FOUND when the parent folder exists and ERROR_PATH_NOT_FOUND
// when it does not, as Windows tells the two apart.
void SetErrorFromErrno(int err, const std::string& host);

// Read-only in the Windows sense: a file without owner write permission.
inline bool IsReadOnlyMode(mode_t mode) { return (mode & S_IWUSR) == 0; }
DWORD AttributesFromStat(const struct stat& st);
FILETIME FileTimeFromTimespec(const struct timespec& ts);

// Asks the write-fault hook whether a write to `hostPath` must fail.
bool WriteShouldFail(const std::string& hostPath);

// Copies the content of the open file `in` to the open file `out`, asking the
// write-fault hook before every write when `useHook` is set.  Returns 0 or the
// errno of the failure (ENOSPC for an injected one).
int CopyFileContent(int in, int out, const std::string& targetHost, bool useHook);

// Opens a new, uniquely named file beside `targetHost` for writing (mode 0666
// less the umask).  Returns the descriptor and its path, or -1 with errno set.
// The path counts as being written until ForgetTempSibling (after its rename
// or removal).
int CreateTempSibling(const std::string& targetHost, std::string& tempPath);
void ForgetTempSibling(const std::string& tempPath);
// True for the name of a temporary sibling (".<name>.~<pid>-<hex>.tmp", or
// ".<name>.~<hex>.tmp" of earlier builds); *writerPid (when given) receives
// the writer's process id, -1 when the name records none.
bool ParseTempSiblingName(const std::string& name, long* writerPid);
// Removes the temporary siblings in a folder that nobody writes any more:
// their writer's process is gone (or is this process, which is not writing
// them) and they have not changed for two minutes.
void RemoveStaleTempSiblings(const std::string& folderHost);

// Flushes a folder's entries to disk (after a rename into it); best effort.
void SyncFolder(const std::string& folderHost);

// Renames `from` to `to`.  With `replace` false the rename fails with EEXIST
// when `to` exists.  Returns 0 or errno.
int RenamePath(const std::string& from, const std::string& to, bool replace);

}  // namespace fsimpl
