// Files and folders: attributes, creation and removal, copies and moves,
// whole-file reads, atomic replacement and folder-tree copies.
#include "platform/fs/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <set>

#include "platform/base/errors.h"
#include "platform/base/sjis.h"
#include "platform/base/system_info.h"
#include "platform/fs/fs_internal.h"

namespace fsimpl {

namespace {

std::mutex g_hookMutex;
WriteFaultHook g_hook;
SaveStepHook g_stepHook;

constexpr size_t kCopyChunk = 64 * 1024;

// Writes all of `size` bytes; returns 0 or errno.
int WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

DWORD AttributesFromStat(const struct stat& st) {
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (IsReadOnlyMode(st.st_mode)) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

FILETIME FileTimeFromTimespec(const struct timespec& ts) {
  // FILETIME counts 100 ns steps from 1601-01-01, 11644473600 s before 1970.
  constexpr int64_t kEpochDifference = 11644473600LL;
  FILETIME ft{0, 0};
  int64_t seconds = static_cast<int64_t>(ts.tv_sec) + kEpochDifference;
  if (seconds < 0) return ft;
  uint64_t ticks = static_cast<uint64_t>(seconds) * 10000000ULL +
                   static_cast<uint64_t>(ts.tv_nsec) / 100ULL;
  ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFULL);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return ft;
}

bool WriteShouldFail(const std::string& hostPath) {
  WriteFaultHook hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook = g_hook;
  }
  return hook && hook(hostPath);
}

int CopyFileContent(int in, int out, const std::string& targetHost, bool useHook) {
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[kCopyChunk]);
  bool asked = false;
  for (;;) {
    ssize_t n = read(in, buffer.get(), kCopyChunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    asked = true;
    if (useHook && WriteShouldFail(targetHost)) return ENOSPC;
    if (int err = WriteAll(out, buffer.get(), static_cast<size_t>(n))) return err;
  }
  // An empty file is written too: the hook is asked once for it.
  if (useHook && !asked && WriteShouldFail(targetHost)) return ENOSPC;
  return 0;
}

namespace {
// The temporaries this process is writing now, by host path.
std::mutex g_inFlightMutex;
std::set<std::string>& InFlight() {
  static std::set<std::string>* const paths = new std::set<std::string>();
  return *paths;
}

bool IsHexText(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  });
}

// A temporary sibling older than this is no longer being written by anyone,
// whatever a process id on another system or namespace may say.
constexpr time_t kStaleTempSeconds = 120;
}  // namespace

bool ParseTempSiblingName(const std::string& name, long* writerPid) {
  static const std::string kEnd = ".tmp";
  if (name.size() < 1 + 2 + 1 + kEnd.size() || name[0] != '.' ||
      name.compare(name.size() - kEnd.size(), kEnd.size(), kEnd) != 0)
    return false;
  const size_t mark = name.rfind(".~", name.size() - kEnd.size() - 1);
  if (mark == std::string::npos || mark == 0) return false;
  const std::string middle = name.substr(mark + 2, name.size() - kEnd.size() - mark - 2);
  const size_t dash = middle.find('-');
  long pid = -1;
  if (dash == std::string::npos) {
    // Made by a build that did not record the writer.
    if (!IsHexText(middle)) return false;
  } else {
    const std::string pidText = middle.substr(0, dash);
    if (!IsHexText(pidText) || pidText.size() > 8 || !IsHexText(middle.substr(dash + 1))) return false;
    pid = static_cast<long>(std::stoul(pidText, nullptr, 16));
  }
  if (writerPid) *writerPid = pid;
  return true;
}

void ForgetTempSibling(const std::string& tempPath) {
  std::lock_guard<std::mutex> lock(g_inFlightMutex);
  InFlight().erase(tempPath);
}

namespace {
// Removes the temporary siblings in a folder whose writer is gone; only those
// unchanged for two minutes unless `anyAge`; with `noOtherWriter` also those
// whose writer seems to run (every writer but this process is gone).
int RemoveTempSiblings(const std::string& folderHost, bool anyAge, bool noOtherWriter) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folderHost.c_str()), closedir);
  if (!dir) return 0;
  const std::string prefix = folderHost == "/" ? "/" : folderHost + "/";
  const time_t now = time(nullptr);
  const long self = static_cast<long>(getpid());
  int removed = 0;
  while (dirent* e = readdir(dir.get())) {
    long pid = -1;
    if (!ParseTempSiblingName(e->d_name, &pid)) continue;
    const std::string path = prefix + e->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A name that records no writer tells nothing of it but its age.
    if ((!anyAge || pid <= 0) && now - st.st_mtim.tv_sec < kStaleTempSeconds) continue;
    bool writerGone;
    if (pid == self) {
      std::lock_guard<std::mutex> lock(g_inFlightMutex);
      writerGone = InFlight().count(path) == 0;  // left by an earlier process with our id
    } else {
      writerGone = noOtherWriter || pid <= 0 || !ProcessIdRuns(pid);
    }
    if (writerGone && unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}
}  // namespace

void RemoveStaleTempSiblings(const std::string& folderHost) { RemoveTempSiblings(folderHost, false, false); }

int CreateTempSibling(const std::string& targetHost, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  std::string folder = HostParent(targetHost);
  // Keep the temporary name short whatever the target's length: at most 32
  // bytes of the target's name, cut at a UTF-8 character boundary.
  std::string leaf = HostLeaf(targetHost);
  size_t keep = std::min<size_t>(leaf.size(), 32);
  while (keep > 0 && keep < leaf.size() && (static_cast<unsigned char>(leaf[keep]) & 0xC0) == 0x80)
    --keep;
  leaf.resize(keep);
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned serial = counter.fetch_add(1);
    char suffix[64];
    // The writer's process id lets a later save tell a temporary left by a
    // killed writer from one being written now (ParseTempSiblingName).
    std::snprintf(suffix, sizeof(suffix), ".~%x-%lx%x.tmp", static_cast<unsigned>(getpid()),
                  static_cast<unsigned long>(now.tv_nsec), serial);
    std::string path = (folder == "/" ? "/" : folder + "/") + "." + leaf + suffix;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      tempPath = path;
      std::lock_guard<std::mutex> lock(g_inFlightMutex);
      InFlight().insert(path);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

void SyncFolder(const std::string& folderHost) {
  int fd = open(folderHost.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

int RenamePath(const std::string& from, const std::string& to, bool replace) {
  if (replace) return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without the no-replace rename: check first.
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace fsimpl

using namespace fsimpl;

namespace {

// A write past the process's file-size limit (RLIMIT_FSIZE) would end the
// program with SIGXFSZ in the middle of a save; ignored, the write fails
// with EFBIG instead, and the writer reports it and removes its temporary
// as after any failed write.  Done once, before the first write.
void IgnoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

// Copies the regular file `src` (already opened, `srcStat` its status) to
// `dst` through a temporary sibling, keeping permissions and times.  `replace`
// false refuses an existing `dst`.  Returns 0 or errno.
int CopyViaTemp(int src, const struct stat& srcStat, const std::string& dst, bool replace,
                bool useHook) {
  std::string temp;
  int out = CreateTempSibling(dst, temp);
  if (out < 0) return errno;
  int err = CopyFileContent(src, out, dst, useHook);
  if (err == 0 && fchmod(out, srcStat.st_mode & 07777) != 0) err = errno;
  if (err == 0) {
    struct timespec times[2] = {srcStat.st_atim, srcStat.st_mtim};
    futimens(out, times);
  }
  if (err == 0 && fsync(out) != 0) err = errno;
  if (close(out) != 0 && err == 0) err = errno;
  if (err == 0) SaveStep("copy complete");
  if (err == 0) err = RenamePath(temp, dst, replace);
  if (err != 0) unlink(temp.c_str());
  ForgetTempSibling(temp);
  if (err != 0) return err;
  SyncFolder(HostParent(dst));
  SaveStep("copied");
  return 0;
}

// Resolves a path argument that names a file or folder itself (a trailing
// separator is dropped).
bool ResolveEntry(LPCSTR path, std::string& host) {
  if (!ResolveHostPath(path, host)) return false;
  host = StripTrailingSlash(host);
  return true;
}

// The last component of a Windows path as given, converted for the host.
std::string GivenLeaf(LPCSTR path) {
  WinPath parsed = ParseWinPath(path, strlen(path));
  NormalizeParts(parsed);
  if (parsed.parts.empty()) return std::string();
  return SjisToUtf8(parsed.parts.back());
}

// Removes a host folder tree without following links.  Best effort: used to
// clean up after a failed copy.
void RemoveHostTree(const std::string& host) {
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    unlink(host.c_str());
    return;
  }
  chmod(host.c_str(), (st.st_mode & 07777) | S_IRWXU);
  std::vector<std::string> names;
  if (DIR* dir = opendir(host.c_str())) {
    while (dirent* e = readdir(dir)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.emplace_back(e->d_name);
    }
    closedir(dir);
  }
  for (const std::string& name : names) RemoveHostTree(host + "/" + name);
  rmdir(host.c_str());
}

int CopyHostFile(const std::string& src, const std::string& dst, const struct stat& srcStat) {
  int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  int out = open(dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    int err = errno;
    close(in);
    return err;
  }
  int err = CopyFileContent(in, out, dst, true);
  close(in);
  if (err == 0 && fchmod(out, srcStat.st_mode & 07777) != 0) err = errno;
  if (err == 0) {
    struct timespec times[2] = {srcStat.st_atim, srcStat.st_mtim};
    futimens(out, times);
  }
  if (err == 0 && fsync(out) != 0) err = errno;
  if (close(out) != 0 && err == 0) err = errno;
  return err;
}

// Copies the folder `src` to the new folder `dst`.  Returns 0 or errno.
int CopyHostTree(const std::string& src, const std::string& dst, const struct stat& srcStat) {
  if (mkdir(dst.c_str(), 0700) != 0) return errno;
  std::vector<std::string> names;
  {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(src.c_str()), closedir);
    if (!dir) return errno;
    errno = 0;
    while (dirent* e = readdir(dir.get())) {
      // Temporaries of saves (being written, or left by a killed writer) are
      // no part of the copy.
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 &&
          !ParseTempSiblingName(e->d_name, nullptr))
        names.emplace_back(e->d_name);
    }
    if (errno != 0) return errno;
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string from = src + "/" + name;
    std::string to = dst + "/" + name;
    struct stat st;
    if (lstat(from.c_str(), &st) != 0) return errno;
    int err = 0;
    if (S_ISDIR(st.st_mode)) {
      err = CopyHostTree(from, to, st);
    } else if (S_ISREG(st.st_mode)) {
      err = CopyHostFile(from, to, st);
    } else if (S_ISLNK(st.st_mode)) {
      // Links are copied as links, so a link to a folder above cannot make the
      // copy endless.
      std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
      ssize_t n = readlink(from.c_str(), target.data(), target.size() - 1);
      if (n < 0) return errno;
      target[static_cast<size_t>(n)] = '\0';
      if (symlink(target.data(), to.c_str()) != 0) err = errno;
    }
    // Devices, pipes and sockets hold no data of a project: not copied.
    if (err != 0) return err;
  }
  // The copy stays writable for its owner so that it can be changed or removed.
  if (chmod(dst.c_str(), (srcStat.st_mode & 07777) | S_IRWXU) != 0) return errno;
  return 0;
}

bool IsSameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// ---- files and folders ----------------------------------------------------

DWORD GetFileAttributesA(LPCSTR path) {
  std::string host;
  if (!ResolveHostPath(path, host)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    SetErrorFromErrno(errno, host);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesFromStat(st);
}

BOOL SetFileAttributesA(LPCSTR path, DWORD attributes) {
  std::string host;
  if (!ResolveEntry(path, host)) return FALSE;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    SetErrorFromErrno(errno, host);
    return FALSE;
  }
  // On Windows a read-only folder still takes new files; taking the write
  // permission of a Linux folder would not, so folders keep their mode.
  if (S_ISDIR(st.st_mode)) return TRUE;
  mode_t mode = st.st_mode & 07777;
  if (attributes & FILE_ATTRIBUTE_READONLY)
    mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
  else
    mode |= S_IWUSR;
  if (chmod(host.c_str(), mode) != 0) {
    SetErrorFromErrno(errno, host);
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectoryA(LPCSTR path, void* /*security*/) {
  std::string host;
  if (!ResolveEntry(path, host)) return FALSE;
  if (mkdir(host.c_str(), 0777) != 0) {
    int err = errno;
    // A missing parent folder is a missing path, never a missing file.
    if (err == ENOENT || err == ENOTDIR)
      SetLastError(ERROR_PATH_NOT_FOUND);
    else
      SetErrorFromErrno(err, host);
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path) {
  std::string host;
  if (!ResolveEntry(path, host)) return FALSE;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) {
    SetErrorFromErrno(errno, host);
    return FALSE;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(kErrorDirectory);
    return FALSE;
  }
  if (rmdir(host.c_str()) != 0) {
    SetErrorFromErrno(errno == EEXIST ? ENOTEMPTY : errno, host);
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileA(LPCSTR path) {
  std::string host;
  if (!ResolveHostPath(path, host)) return FALSE;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) {
    SetErrorFromErrno(errno, host);
    return FALSE;
  }
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && IsReadOnlyMode(st.st_mode))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(host.c_str()) != 0) {
    SetErrorFromErrno(errno, host);
    return FALSE;
  }
  return TRUE;
}

BOOL CopyFileA(LPCSTR existing, LPCSTR newFile, BOOL failIfExists) {
  IgnoreFileSizeSignal();
  std::string src, dst;
  if (!ResolveHostPath(existing, src) || !ResolveHostPath(newFile, dst)) return FALSE;
  if (dst.back() == '/') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetErrorFromErrno(errno, src);
    return FALSE;
  }
  struct stat srcStat, dstStat;
  if (fstat(in, &srcStat) != 0 || S_ISDIR(srcStat.st_mode)) {
    close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (stat(dst.c_str(), &dstStat) == 0) {
    DWORD error = ERROR_SUCCESS;
    if (failIfExists)
      error = ERROR_FILE_EXISTS;
    else if (S_ISDIR(dstStat.st_mode) || IsReadOnlyMode(dstStat.st_mode))
      error = ERROR_ACCESS_DENIED;
    if (error != ERROR_SUCCESS) {
      close(in);
      SetLastError(error);
      return FALSE;
    }
  }
  int err = CopyViaTemp(in, srcStat, dst, !failIfExists, false);
  close(in);
  if (err != 0) {
    if (err == EEXIST)
      SetLastError(ERROR_FILE_EXISTS);
    else
      SetErrorFromErrno(err, dst);
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR newFile, DWORD flags) {
  std::string src, dst;
  if (!ResolveEntry(existing, src) || !ResolveEntry(newFile, dst)) return FALSE;
  struct stat srcStat, dstStat;
  if (lstat(src.c_str(), &srcStat) != 0) {
    SetErrorFromErrno(errno, src);
    return FALSE;
  }
  const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
  if (lstat(dst.c_str(), &dstStat) == 0) {
    if (IsSameFile(srcStat, dstStat)) {
      // The new name found the file itself without regard to case: a change
      // of case only.  Rename to the name exactly as given.
      std::string leaf = GivenLeaf(newFile);
      std::string parent = HostParent(dst);
      dst = (parent == "/" ? "/" : parent + "/") + leaf;
      if (rename(src.c_str(), dst.c_str()) != 0) {
        SetErrorFromErrno(errno, dst);
        return FALSE;
      }
      return TRUE;
    }
    if (!replace) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    if (S_ISDIR(dstStat.st_mode) || S_ISDIR(srcStat.st_mode) ||
        (S_ISREG(dstStat.st_mode) && IsReadOnlyMode(dstStat.st_mode))) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  int err = RenamePath(src, dst, replace);
  if (err == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && S_ISREG(srcStat.st_mode)) {
    // Another file system: copy, then remove the original once the copy is
    // complete on disk.
    int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
      err = errno;
    } else {
      err = CopyViaTemp(in, srcStat, dst, replace, false);
      close(in);
      if (err == 0 && unlink(src.c_str()) != 0) err = errno;
    }
  }
  if (err != 0) {
    if (err == EEXIST)
      SetLastError(ERROR_ALREADY_EXISTS);
    else
      SetErrorFromErrno(err, err == ENOENT ? dst : src);
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileA(LPCSTR existing, LPCSTR newFile) {
  return MoveFileExA(existing, newFile, MOVEFILE_COPY_ALLOWED);
}

BOOL CreateHardLinkA(LPCSTR newFile, LPCSTR existing, void* /*security*/) {
  std::string src, dst;
  if (!ResolveEntry(existing, src) || !ResolveEntry(newFile, dst)) return FALSE;
  struct stat st;
  if (lstat(src.c_str(), &st) != 0) {
    SetErrorFromErrno(errno, src);
    return FALSE;
  }
  if (!S_ISREG(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (link(src.c_str(), dst.c_str()) != 0) {
    const int err = errno;
    if (err == EEXIST)
      SetLastError(ERROR_ALREADY_EXISTS);
    else if (err == EXDEV)
      SetLastError(kErrorNotSameDevice);
    else
      SetErrorFromErrno(err, err == ENOENT ? dst : src);
    return FALSE;
  }
  SyncFolder(HostParent(dst));
  return TRUE;
}

int RemoveLeftoverTemporaries(LPCSTR folder, bool noOtherWriter) {
  std::string host;
  if (!ResolveEntry(folder, host)) return 0;
  return RemoveTempSiblings(host, true, noOtherWriter);
}

BOOL GetDiskFreeSpaceExA(LPCSTR directory, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* totalFree) {
  std::string host = ".";
  if (directory != nullptr && !ResolveHostPath(directory, host)) return FALSE;
  struct statvfs vfs;
  if (statvfs(host.c_str(), &vfs) != 0) {
    SetErrorFromErrno(errno, host);
    return FALSE;
  }
  const ULONGLONG unit = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
  if (freeToCaller) freeToCaller->QuadPart = static_cast<ULONGLONG>(vfs.f_bavail) * unit;
  if (total) total->QuadPart = static_cast<ULONGLONG>(vfs.f_blocks) * unit;
  if (totalFree) totalFree->QuadPart = static_cast<ULONGLONG>(vfs.f_bfree) * unit;
  return TRUE;
}

BOOL GetFileLastWriteTime(LPCSTR path, FILETIME* lastWrite) {
  if (lastWrite == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string host;
  if (!ResolveHostPath(path, host)) return FALSE;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    SetErrorFromErrno(errno, host);
    return FALSE;
  }
  *lastWrite = FileTimeFromTimespec(st.st_mtim);
  return TRUE;
}

namespace {
FILETIME FileTimeFromStatx(const struct statx_timestamp& t) {
  struct timespec ts {};
  ts.tv_sec = static_cast<time_t>(t.tv_sec);
  ts.tv_nsec = static_cast<long>(t.tv_nsec);
  return FileTimeFromTimespec(ts);
}
}  // namespace

BOOL GetFileAttributesExA(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information) {
  if (level != GetFileExInfoStandard || information == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string host;
  if (!ResolveHostPath(path, host)) return FALSE;
  struct statx sx {};
  if (statx(AT_FDCWD, host.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
    SetErrorFromErrno(errno, host);
    return FALSE;
  }
  struct stat st {};
  st.st_mode = sx.stx_mode;
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
  data->dwFileAttributes = AttributesFromStat(st);
  data->ftCreationTime = FileTimeFromStatx((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime);
  data->ftLastAccessTime = FileTimeFromStatx(sx.stx_atime);
  data->ftLastWriteTime = FileTimeFromStatx(sx.stx_mtime);
  const unsigned long long size = S_ISDIR(sx.stx_mode) ? 0 : sx.stx_size;
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  return TRUE;
}

// ---- whole files ------------------------------------------------------------

FILE* WinFOpen(LPCSTR path, const char* mode) {
  if (mode == nullptr || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string host;
  if (!ResolveHostPath(path, host)) return nullptr;
  // Only the modes C defines; 't' (text) means nothing here.  Descriptors are
  // not inherited by programs this one starts.
  std::string cleanMode(1, mode[0]);
  bool update = false;
  for (const char* m = mode + 1; *m; ++m) {
    if (*m == '+' && !update) {
      cleanMode += '+';
      update = true;
    } else if (*m == 'x' && mode[0] == 'w' && cleanMode.find('x') == std::string::npos) {
      cleanMode += 'x';
    }
  }
  cleanMode += 'e';
  const bool writes = mode[0] != 'r' || update;
  if (writes) IgnoreFileSizeSignal();
  struct stat st;
  if (writes && stat(host.c_str(), &st) == 0 &&
      (S_ISDIR(st.st_mode) || IsReadOnlyMode(st.st_mode))) {
    // Windows refuses to open a read-only file for writing, whoever asks.
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  FILE* f = std::fopen(host.c_str(), cleanMode.c_str());
  if (f == nullptr) {
    SetErrorFromErrno(errno, host);
    return nullptr;
  }
  if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return f;
}

bool WinFileSize(FILE* file, unsigned long long* size) {
  struct stat st;
  if (file == nullptr || fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (size) *size = static_cast<unsigned long long>(st.st_size);
  return true;
}

bool WinFReadAt(FILE* file, void* buffer, size_t size, unsigned long long offset) {
  if (file == nullptr) return false;
  auto* out = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    const ssize_t n = pread(fileno(file), out, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<unsigned long long>(n);
  }
  return true;
}

bool ReadWholeFile(LPCSTR path, std::vector<unsigned char>& out) {
  FILE* f = WinFOpen(path, "rb");
  if (f == nullptr) return false;
  // The buffer is sized once from the file's size and read into directly; a
  // file that grows meanwhile is still read to its end, one that shrinks ends
  // where the reads end.
  std::vector<unsigned char> data;
  struct stat st;
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    data.resize(static_cast<size_t>(st.st_size));
  size_t filled = 0;
  bool failed = false;
  for (;;) {
    if (filled == data.size()) {
      // At the expected end: a byte more means the file grew, so only then
      // does the buffer grow (no copy of a buffer that was sized right).
      unsigned char probe;
      if (std::fread(&probe, 1, 1, f) != 1) break;
      data.resize(data.size() + kCopyChunk);
      data[filled++] = probe;
    }
    const size_t n = std::fread(data.data() + filled, 1, data.size() - filled, f);
    filled += n;
    if (n == 0) break;
  }
  failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    SetLastError(ERROR_READ_FAULT);
    return false;
  }
  data.resize(filled);
  if (data.capacity() > filled + kCopyChunk) data.shrink_to_fit();
  out.swap(data);
  return true;
}

bool WriteFileAtomic(LPCSTR path, const void* data, size_t size) {
  if (data == nullptr && size > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  AtomicFileWriter writer;
  if (!writer.Open(path)) return false;
  writer.Write(data, size);
  return writer.Commit();
}

bool WriteOwnFileAtomic(const std::string& hostPath, const void* data, size_t size) {
  if (hostPath.empty() || hostPath.back() == '/' || (data == nullptr && size > 0)) return false;
  IgnoreFileSizeSignal();
  RemoveStaleTempSiblings(HostParent(hostPath));
  std::string temp;
  const int fd = CreateTempSibling(hostPath, temp);
  if (fd < 0) return false;
  int err = WriteAll(fd, static_cast<const unsigned char*>(data), size);
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0) err = RenamePath(temp, hostPath, true);
  if (err != 0) unlink(temp.c_str());
  ForgetTempSibling(temp);
  return err == 0;
}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

void AtomicFileWriter::Abandon() {
  if (m_fd >= 0) {
    close(m_fd);
    m_fd = -1;
  }
  if (!m_temp.empty()) {
    unlink(m_temp.c_str());
    ForgetTempSibling(m_temp);
    m_temp.clear();
  }
}

bool AtomicFileWriter::Open(LPCSTR path) {
  IgnoreFileSizeSignal();
  Abandon();
  m_err = 0;
  m_bAsked = false;
  m_buffer.clear();
  std::string host;
  if (!ResolveHostPath(path, host)) {
    m_err = EINVAL;
    return false;
  }
  if (host.back() == '/') {
    m_err = ENOENT;
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  struct stat st;
  const bool exists = stat(host.c_str(), &st) == 0;
  if (exists && (S_ISDIR(st.st_mode) || IsReadOnlyMode(st.st_mode))) {
    m_err = EACCES;
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // Temporaries of saves that were killed mid-write go when the folder is
  // next saved to.
  RemoveStaleTempSiblings(HostParent(host));
  std::string temp;
  int fd = CreateTempSibling(host, temp);
  if (fd < 0) {
    m_err = errno;
    SetErrorFromErrno(m_err, host);
    return false;
  }
  m_host = std::move(host);
  m_temp = std::move(temp);
  m_fd = fd;
  SaveStep("temporary made");
  // The replacement keeps the permissions of the file it replaces.
  if (exists && fchmod(fd, st.st_mode & 07777) != 0) {
    m_err = errno;
    SetErrorFromErrno(m_err, m_host);
    Abandon();
    return false;
  }
  m_buffer.reserve(kCopyChunk);
  return true;
}

// Writes the buffered bytes as one chunk.  Each chunk asks the fault hook
// first, and an empty file is asked about once, at the end.
void AtomicFileWriter::Flush(bool last) {
  if (m_err != 0 || m_fd < 0) return;
  if (m_buffer.empty() && (!last || m_bAsked)) return;
  m_bAsked = true;
  if (WriteShouldFail(m_host)) {
    m_err = ENOSPC;
    return;
  }
  m_err = WriteAll(m_fd, m_buffer.data(), m_buffer.size());
  m_buffer.clear();
}

bool AtomicFileWriter::Write(const void* data, size_t size) {
  if (m_fd < 0 && m_err == 0) m_err = EBADF;
  if (m_err != 0) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0 && m_err == 0) {
    const size_t n = std::min(size, kCopyChunk - m_buffer.size());
    m_buffer.insert(m_buffer.end(), bytes, bytes + n);
    bytes += n;
    size -= n;
    if (m_buffer.size() == kCopyChunk) Flush(false);
  }
  return m_err == 0;
}

bool AtomicFileWriter::Commit() {
  if (m_fd < 0) {
    if (m_err == 0) SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  Flush(true);
  int err = m_err;
  if (err == 0 && fsync(m_fd) != 0) err = errno;
  if (close(m_fd) != 0 && err == 0) err = errno;
  m_fd = -1;
  if (err == 0) SaveStep("temporary complete");
  if (err == 0 && rename(m_temp.c_str(), m_host.c_str()) != 0) err = errno;
  if (err != 0) unlink(m_temp.c_str());
  ForgetTempSibling(m_temp);
  m_temp.clear();
  m_err = err;
  if (err != 0) {
    SetErrorFromErrno(err, m_host);
    return false;
  }
  SyncFolder(HostParent(m_host));
  SaveStep("replaced");
  return true;
}

bool CopyFolderTree(LPCSTR src, LPCSTR dst) {
  IgnoreFileSizeSignal();
  std::string from, to;
  if (!ResolveEntry(src, from) || !ResolveEntry(dst, to)) return false;
  struct stat srcStat, st;
  if (stat(from.c_str(), &srcStat) != 0) {
    SetErrorFromErrno(errno, from);
    return false;
  }
  if (!S_ISDIR(srcStat.st_mode)) {
    SetLastError(kErrorDirectory);
    return false;
  }
  if (lstat(to.c_str(), &st) == 0) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return false;
  }
  std::string parent = HostParent(to);
  if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  // A destination inside the source would copy itself without end.
  {
    std::unique_ptr<char, void (*)(void*)> realFrom(realpath(from.c_str(), nullptr), free);
    std::unique_ptr<char, void (*)(void*)> realParent(realpath(parent.c_str(), nullptr), free);
    if (!realFrom || !realParent) {
      SetErrorFromErrno(errno, from);
      return false;
    }
    std::string source = realFrom.get();
    std::string target = std::string(realParent.get()) + "/" + HostLeaf(to);
    bool inside = source == "/" || target == source ||
                  target.compare(0, source.size() + 1, source + "/") == 0;
    if (inside) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
  }
  int err = CopyHostTree(from, to, srcStat);
  if (err != 0) {
    RemoveHostTree(to);
    SetErrorFromErrno(err, to);
    return false;
  }
  SyncFolder(parent);
  return true;
}

// ---- fault injection for tests ---------------------------------------------

void SetWriteFaultHook(WriteFaultHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_hook = std::move(hook);
}

void SetSaveStepHook(SaveStepHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_stepHook = std::move(hook);
}

void SaveStep(const char* step) {
  SaveStepHook hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook = g_stepHook;
  }
  if (hook) hook(step);
}
