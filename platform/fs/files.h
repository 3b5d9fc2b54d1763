// Files and folders by Windows-style Shift-JIS paths.
//
// The system names files the way it did on Windows: Shift-JIS bytes, folders
// separated by backslashes (a byte 0x5C is a separator only when it is not the
// second byte of a Shift-JIS character; '/' also separates, as the Windows file
// functions accept it), relative to the current folder, or absolute with a drive
// ("Z:\home\me\game\data").  Every drive letter stands for the root of the
// Linux file system; full paths made here use "Z:".  On disk names are UTF-8.
// When a name does not exist exactly, a case-insensitive match in the same
// folder is used, since projects made on Windows mix the case of names.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

// ---- attributes ----------------------------------------------------------
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x00000002;

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};

// ---- path translation ----------------------------------------------------

// The host (UTF-8, '/'-separated) path that a Windows-style path names.
// Existing components are matched case-insensitively when the exact name is
// missing; components that do not exist are kept as given.
std::string HostPath(const char* winPath);

// The Windows-style Shift-JIS form of a host path ("/a/b" -> "Z:\a\b").
std::string WinPathFromHost(const std::string& hostPath);

// True when the byte at text[i] is the second byte of a Shift-JIS pair that
// starts at text[i-1] (scanning from the start of the text).
bool IsSjisTrailAt(const char* text, size_t i);

// ---- current folder and full paths ---------------------------------------
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);
// Lexically makes the path absolute against the current folder and removes
// "." and ".." steps; a trailing backslash stays.  Returns the length written
// (without NUL), the length needed (with NUL) when the buffer is too small, or
// 0 on failure.  *filePart, when given, points at the last component.
DWORD GetFullPathNameA(LPCSTR path, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);

// ---- shell path helpers ---------------------------------------------------
// FALSE for "X:..." and for paths starting with '\' or '/'.
BOOL PathIsRelativeA(LPCSTR path);
// FILE_ATTRIBUTE_DIRECTORY (non-zero) for a folder, FALSE otherwise.
BOOL PathIsDirectoryA(LPCSTR path);
BOOL PathFileExistsA(LPCSTR path);
// Whether a file of this path can exist as far as lengths go: the path is
// shorter than MAX_PATH and each name in it fits the file system (whose
// names hold at most 255 bytes of UTF-8, where a Shift-JIS character of two
// bytes takes three).
BOOL PathLengthFitsA(LPCSTR path);
// Relative path from `from` to `to` (both absolute, on the same drive); the
// result starts with ".\" or "..\" steps.  FALSE when the drives differ.
BOOL PathRelativePathToA(LPSTR out, LPCSTR from, DWORD fromAttributes, LPCSTR to,
                         DWORD toAttributes);

// ---- files and folders ----------------------------------------------------
DWORD GetFileAttributesA(LPCSTR path);
BOOL SetFileAttributesA(LPCSTR path, DWORD attributes);  // only READONLY is kept
BOOL CreateDirectoryA(LPCSTR path, void* security);
BOOL RemoveDirectoryA(LPCSTR path);
BOOL DeleteFileA(LPCSTR path);  // fails on read-only files, as on Windows
// Copies through a temporary sibling renamed over the target, so a failed copy
// leaves an existing target as it was.  Read-only targets are not replaced.
BOOL CopyFileA(LPCSTR existing, LPCSTR newFile, BOOL failIfExists);
// Fails when the new name exists (unless MOVEFILE_REPLACE_EXISTING); a file
// moves to another file system only with MOVEFILE_COPY_ALLOWED (MoveFileA
// allows it).  A new name that differs only in case renames the file.
BOOL MoveFileA(LPCSTR existing, LPCSTR newFile);
BOOL MoveFileExA(LPCSTR existing, LPCSTR newFile, DWORD flags);
// A second name for an existing file: both names then share one content
// until either is replaced (a save replaces its file by a new one, so the
// other name keeps the old content).  Fails when the new name exists, when
// `existing` is a folder and where the file system has no second names (or
// the two are on different file systems).
BOOL CreateHardLinkA(LPCSTR newFile, LPCSTR existing, void* security);
BOOL GetDiskFreeSpaceExA(LPCSTR directory, ULARGE_INTEGER* freeToCaller,
                         ULARGE_INTEGER* total, ULARGE_INTEGER* totalFree);
// Last write time of a file as a FILETIME (100 ns steps since 1601-01-01 UTC).
BOOL GetFileLastWriteTime(LPCSTR path, FILETIME* lastWrite);

// The attributes, times and size of a file or folder (no read access
// needed).  The creation time is the file system's birth time where it keeps
// one, else the last write time.
enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0 };
struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
};
BOOL GetFileAttributesExA(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information);

// Wildcard search: '*' and '?' in the last component, matched without regard
// to case; "*" also returns "." and "..".  Names come back in Shift-JIS.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);

// Windows wildcard matching of one name, without regard to ASCII case.  A
// double-byte character is one character for '?'.  As on Windows, "*.*"
// matches every name, "*." names without a dot, "name.*" also "name", and a
// '?' before a '.' or at the end may match nothing ("file?.txt" matches
// "file.txt").
bool WildcardMatch(const char* pattern, const char* name);

// ---- whole files ------------------------------------------------------------

// fopen by Windows path.  Binary and text modes behave alike (no line-end
// translation: writers that want CR LF write it).  A write mode needs the
// parent folder to exist and is refused on read-only files; folders cannot be
// opened.
FILE* WinFOpen(LPCSTR path, const char* mode);

// The size of an open file when it is a plain file; false for anything whose
// size is not known ahead (a pipe, a device).
bool WinFileSize(FILE* file, unsigned long long* size);
// Reads `size` bytes at `offset` of an open file without moving the
// stream's position; false when fewer could be read.
bool WinFReadAt(FILE* file, void* buffer, size_t size, unsigned long long offset);

// Reads a whole file into `out`.  False when it cannot be opened or read.
bool ReadWholeFile(LPCSTR path, std::vector<unsigned char>& out);

// Replaces a file atomically: writes a temporary sibling, checks every write,
// flushes it to disk and renames it over the target.  On any failure the target
// keeps its previous content, the temporary is removed and false is returned.
bool WriteFileAtomic(LPCSTR path, const void* data, size_t size);

// Replaces a file the program keeps for itself (a cache, never a user's
// document), named by its host path: a temporary sibling is written and
// renamed over it, so a reader finds the old file or the new one, whole.
// Unlike WriteFileAtomic it leaves the last error and the tests' write and
// save-step hooks alone and does not wait for the disk (a file lost with the
// machine is made again).  On failure the old file stays and false is
// returned.  Temporaries that killed writers left beside it are removed.
bool WriteOwnFileAtomic(const std::string& hostPath, const void* data, size_t size);

// The same atomic replacement for content made piece by piece: the bytes go
// through a modest buffer to the temporary sibling, so a large save needs no
// copy of the whole file in memory.  Nothing on disk changes until Commit
// succeeds; a writer dropped without Commit (or after any failure) removes
// its temporary and leaves the target as it was.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Creates the temporary beside `path`; false (with the last error set) when
  // the target cannot be replaced.
  bool Open(LPCSTR path);
  // Appends bytes; false once any write has failed (later writes do nothing).
  bool Write(const void* data, size_t size);
  // Flushes, syncs and renames the temporary over the target; false on any
  // failure, which leaves the target untouched.
  bool Commit();
  bool Failed() const { return m_err != 0; }

 private:
  void Flush(bool last);
  void Abandon();
  std::string m_host;
  std::string m_temp;
  int m_fd = -1;
  int m_err = 0;
  bool m_bAsked = false;
  std::vector<unsigned char> m_buffer;
};

// Copies the folder `src` with all its content to `dst`, which must not exist.
// On failure the partial `dst` is removed and false is returned.
bool CopyFolderTree(LPCSTR src, LPCSTR dst);

// Removes from `folder` (not below it) the temporaries that saves killed
// mid-write left: those whose writer process no longer runs, whatever their
// age, and with `noOtherWriter` (no other program writes into the folder now)
// every temporary this process is not writing.  Those of running writers
// stay.  Returns how many were removed.
int RemoveLeftoverTemporaries(LPCSTR folder, bool noOtherWriter);

// ---- fault injection for tests ---------------------------------------------
// When set, every write through WriteFileAtomic and CopyFolderTree asks the
// hook first (host path of the file being written, as HostPath gives it; for
// WriteFileAtomic the target's, not the temporary's; an empty file is asked
// about once); a true answer makes that write fail as a full disk would
// (ERROR_DISK_FULL).  Pass nullptr to remove it.
using WriteFaultHook = std::function<bool(const std::string& hostPath)>;
void SetWriteFaultHook(WriteFaultHook hook);

// When set, saves report each step at which a kill leaves the files in
// another state: the file layer's replacements ("temporary made", "temporary
// complete", "replaced"; copies "copy complete", "copied") and the steps the
// savers built on them name through SaveStep.  A test stops the process at
// one of them to see what a kill at that instant leaves.  Pass nullptr to
// remove it.
using SaveStepHook = std::function<void(const char* step)>;
void SetSaveStepHook(SaveStepHook hook);
// Reports a step of a save to the hook (nothing without one).
void SaveStep(const char* step);
