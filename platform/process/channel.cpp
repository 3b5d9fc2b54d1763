/*
 * Implements named local channels over Unix domain stream sockets, with a channel for each
 * connected end and a listener that hands out accepted ones. Each object pairs its socket with a
 * nonblocking eventfd that serves only to break waits: reads, writes and accepts try a nonblocking
 * call and, on EAGAIN, poll the socket and the eventfd together until a shared deadline. Shutdown
 * writes to the eventfd, so any current or later poll fails at once, while Close releases both
 * descriptors. After every connect and accept the peer's credentials are checked, and a path
 * name's socket file is created only in a private folder and removed when the listener closes.
 */
#include "platform/process/channel.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>  // std::chrono::steady_clock
#include <utility>

#include "platform/base/errors.h"
#include "platform/fs/files.h"
#include "platform/thread/clock.h"
#include "platform/thread/threads.h"

namespace {

// A steady clock, so changes to the wall clock never move a deadline.
long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// 0 means no deadline; callers pass `endless` as `ms == INFINITE` alongside, so 0 is never
// compared. For example, ms = 200 at 1000 gives a deadline of 1200.
long long DeadlineOf(DWORD ms) { return ms == INFINITE ? 0 : NowMs() + ms; }

void SetErrnoError(int err) {
  // Both errors mean nobody listens at the name, so both report ERROR_FILE_NOT_FOUND.
  SetLastError(err == ENOENT || err == ECONNREFUSED ? ERROR_FILE_NOT_FOUND : Win32ErrorFromErrno(err));
}

// The socket address of a channel name; false when the name cannot be one.
// `hostFile` receives the socket file of a path name (empty for an abstract
// name).
bool AddressOf(LPCSTR name, sockaddr_un& addr, socklen_t& size, std::string& hostFile) {
  addr = sockaddr_un{};
  addr.sun_family = AF_UNIX;
  hostFile.clear();
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string bytes;
  if (name[0] == '@') {
    // The bytes keep the '@' so the length is right; it is overwritten with the leading NUL
    // further down.
    bytes = name;  // the '@' becomes the leading NUL of an abstract name
  } else {
    hostFile = HostPath(name);
    bytes = hostFile;
  }
  // A path keeps its terminating NUL inside sun_path; an abstract name has none.
  const size_t room = sizeof(addr.sun_path) - (hostFile.empty() ? 0 : 1);
  // A path may use at most one byte less than sun_path (107 of Linux's 108), an abstract name all
  // of it, counting its '@'.
  if (bytes.empty() || bytes.size() > room) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  std::memcpy(addr.sun_path, bytes.data(), bytes.size());
  if (hostFile.empty()) addr.sun_path[0] = '\0';
  // An abstract name's length is exact, because any byte passed would belong to the name; a path's
  // length includes its NUL. For "@abc" the size is the offset of sun_path plus 4.
  size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + bytes.size() + (hostFile.empty() ? 0 : 1));
  return true;
}

// The process id of the other end when it runs as this user, else 0.
DWORD SameUserPeer(int fd) {
  ucred cred{};
  socklen_t length = sizeof(cred);
  // SO_PEERCRED gives the credentials the peer had when the connection was made.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof(cred)) return 0;
  if (cred.uid != geteuid() || cred.pid <= 0) return 0;
  return static_cast<DWORD>(cred.pid);
}

// The folder of a socket file must be this user's own and closed to others.
bool PrivateFolderOf(const std::string& hostFile) {
  const size_t slash = hostFile.find_last_of('/');
  // "/tmp/x" gives "/tmp", "/x" gives "/", and a bare "x" gives the current folder.
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : hostFile.substr(0, slash));
  struct stat st;
  // lstat does not follow a link, so a symbolic link in place of the folder fails the S_ISDIR test
  // below.
  if (lstat(folder.c_str(), &st) != 0) {
    SetErrnoError(errno);
    return false;
  }
  // Any group or other permission bit fails the 077 mask.
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

// A socket file nobody listens on any more (its listener ended without
// removing it).
bool IsStaleSocketFile(const std::string& hostFile, const sockaddr_un& addr, socklen_t size) {
  struct stat st;
  // Only a socket file of this user can be judged stale; anything else is left alone.
  if (lstat(hostFile.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != geteuid()) return false;
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  // Only a refusal proves that nobody listens; a connection made or any other error keeps the
  // file.
  const bool refused = connect(probe, reinterpret_cast<const sockaddr*>(&addr), size) != 0 && errno == ECONNREFUSED;
  close(probe);
  return refused;
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Polls `fd` for `events` and the wake-up descriptor; true when `fd` is ready.
bool PollReady(int fd, int wake, short events, long long deadlineMs, bool endless) {
  for (;;) {
    int timeout = -1;
    if (!endless) {
      const long long left = deadlineMs - NowMs();
      if (left <= 0) return false;
      // The wait is capped so it fits an int; the loop recomputes what is left on each round.
      timeout = static_cast<int>(left > 1000000 ? 1000000 : left);
    }
    pollfd p[2] = {{fd, events, 0}, {wake, POLLIN, 0}};
    // Without a wake-up descriptor only `fd` is polled.
    const int n = poll(p, wake >= 0 ? 2 : 1, timeout);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // The wake-up is checked first so Shutdown wins even when data is ready; the eventfd is never
    // read, so it stays readable and every later wait also fails.
    if (wake >= 0 && (p[1].revents & POLLIN)) return false;
    // Errors and hang-ups count as ready, so the send or recv that follows reports them.
    if (p[0].revents != 0) return true;
  }
}

void Wake(int wake) {
  if (wake >= 0) eventfd_write(wake, 1);
}

}  // namespace

// ---- LocalChannel -----------------------------------------------------------

LocalChannel::~LocalChannel() { Close(); }

// The moved-from object is left with -1 descriptors, so its destructor closes nothing.
LocalChannel::LocalChannel(LocalChannel&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_wake(std::exchange(other.m_wake, -1)),
      m_peerPid(std::exchange(other.m_peerPid, 0)) {}

LocalChannel& LocalChannel::operator=(LocalChannel&& other) noexcept {
  if (this != &other) {
    Close();
    m_fd = std::exchange(other.m_fd, -1);
    m_wake = std::exchange(other.m_wake, -1);
    m_peerPid = std::exchange(other.m_peerPid, 0);
  }
  return *this;
}

bool LocalChannel::Connect(LPCSTR name) {
  Close();
  sockaddr_un addr;
  socklen_t size = 0;
  std::string hostFile;
  if (!AddressOf(name, addr, size, hostFile)) return false;
  // This socket is blocking, so connect waits as the kernel does; reads and writes stay
  // nonblocking through MSG_DONTWAIT.
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetErrnoError(errno);
    return false;
  }
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), size) != 0) {
    SetErrnoError(errno);
    close(fd);
    return false;
  }
  const DWORD peer = SameUserPeer(fd);
  if (peer == 0) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // m_fd is set last, so any failure here leaves the channel closed.
  m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_wake < 0) {
    SetErrnoError(errno);
    close(fd);
    return false;
  }
  m_fd = fd;
  m_peerPid = peer;
  return true;
}

bool LocalChannel::WaitReady(short events, long long deadlineMs, bool endless) {
  return PollReady(m_fd, m_wake, events, deadlineMs, endless);
}

bool LocalChannel::Write(const void* data, size_t size, DWORD ms) {
  if (m_fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  const long long deadline = DeadlineOf(ms);
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of SIGPIPE.
    const ssize_t sent = send(m_fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      bytes += sent;
      size -= static_cast<size_t>(sent);
      continue;
    }
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      SetErrnoError(errno);
      return false;
    }
    // One deadline covers every round, so ms bounds the whole write, not each chunk.
    if (!WaitReady(POLLOUT, deadline, ms == INFINITE)) {
      SetLastError(WAIT_TIMEOUT);
      return false;
    }
  }
  return true;
}

bool LocalChannel::ReadExact(void* data, size_t size, DWORD ms) {
  if (m_fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  const long long deadline = DeadlineOf(ms);
  auto* out = static_cast<unsigned char*>(data);
  while (size > 0) {
    const ssize_t got = recv(m_fd, out, size, MSG_DONTWAIT);
    if (got > 0) {
      out += got;
      size -= static_cast<size_t>(got);
      continue;
    }
    // An orderly end fails the read even halfway; the bytes already received stay in `data`.
    if (got == 0) {
      SetLastError(ERROR_HANDLE_EOF);
      return false;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      SetErrnoError(errno);
      return false;
    }
    if (!WaitReady(POLLIN, deadline, ms == INFINITE)) {
      SetLastError(WAIT_TIMEOUT);
      return false;
    }
  }
  return true;
}

// Only signals; the descriptors stay open until Close, so a poll on another thread never sees one
// closed under it.
void LocalChannel::Shutdown() { Wake(m_wake); }

void LocalChannel::Close() {
  CloseFd(m_fd);
  CloseFd(m_wake);
  m_peerPid = 0;
}

// ---- LocalChannelListener ---------------------------------------------------

LocalChannelListener::~LocalChannelListener() { Close(); }

bool LocalChannelListener::Listen(LPCSTR name) {
  Close();
  sockaddr_un addr;
  socklen_t size = 0;
  std::string hostFile;
  if (!AddressOf(name, addr, size, hostFile)) return false;
  // The folder is checked before anything is created in it.
  if (!hostFile.empty() && !PrivateFolderOf(hostFile)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetErrnoError(errno);
    return false;
  }
  int rc = bind(fd, reinterpret_cast<sockaddr*>(&addr), size);
  // A stale socket file is removed once and the bind retried; an abstract name has no file, so a
  // taken one stays taken.
  if (rc != 0 && errno == EADDRINUSE && !hostFile.empty() && IsStaleSocketFile(hostFile, addr, size)) {
    unlink(hostFile.c_str());
    rc = bind(fd, reinterpret_cast<sockaddr*>(&addr), size);
  }
  if (rc != 0 || listen(fd, 8) != 0) {
    const int err = errno;
    close(fd);
    SetLastError(err == EADDRINUSE ? ERROR_ALREADY_EXISTS : Win32ErrorFromErrno(err));
    return false;
  }
  m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_wake < 0) {
    SetErrnoError(errno);
    close(fd);
    // bind has created the socket file, which must go with the failed listener.
    if (!hostFile.empty()) unlink(hostFile.c_str());
    return false;
  }
  m_fd = fd;
  m_name = name;
  m_socketFile = hostFile;
  return true;
}

bool LocalChannelListener::Accept(LocalChannel& out, DWORD ms) {
  // `out` is closed first, so on every failure it holds no connection.
  out.Close();
  if (m_fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  const long long deadline = DeadlineOf(ms);
  for (;;) {
    const int peer = accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (peer >= 0) {
      const DWORD pid = SameUserPeer(peer);
      if (pid == 0) {
        // Another user's program: dropped unanswered.
        close(peer);
        // Loops straight back: the next accept4 either takes a queued connection or gets EAGAIN
        // and waits.
        continue;
      }
      out.m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
      if (out.m_wake < 0) {
        SetErrnoError(errno);
        close(peer);
        return false;
      }
      out.m_fd = peer;
      out.m_peerPid = pid;
      return true;
    }
    // ECONNABORTED means a queued connection died before it was taken; the loop simply tries
    // again.
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) {
      SetErrnoError(errno);
      return false;
    }
    if (!PollReady(m_fd, m_wake, POLLIN, deadline, ms == INFINITE)) {
      SetLastError(WAIT_TIMEOUT);
      return false;
    }
  }
}

void LocalChannelListener::Shutdown() { Wake(m_wake); }

void LocalChannelListener::Close() {
  // The socket file is removed only while this listener is open.
  if (m_fd >= 0 && !m_socketFile.empty()) unlink(m_socketFile.c_str());
  CloseFd(m_fd);
  CloseFd(m_wake);
  m_name.clear();
  m_socketFile.clear();
}

std::string MakeLocalChannelName(const char* stem) {
  std::random_device random;
  // random_device yields 32-bit values, so two draws make 64 bits; %016llx pads them to 16 hex
  // digits, a null stem becomes "channel", and snprintf cuts anything beyond 95 characters.
  const unsigned long long token = (static_cast<unsigned long long>(random()) << 32) ^ random();
  char name[96];
  std::snprintf(name, sizeof(name), "@%s-%ld-%016llx", stem ? stem : "channel", static_cast<long>(getpid()), token);
  return name;
}
