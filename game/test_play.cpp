/*
 * The game's side of the test-play channel is one Unix stream socket held in g_channel. Each
 * report on it is a little-endian frame of kind, length and data. ConnectTestPlayChannel must run
 * first. SendReport frames a 4-byte value and SendAll pushes it within 500 ms; on failure the
 * channel is closed, so later reports return at once. SendTestPlayEnd is guarded by g_endSent,
 * which each connect resets. ReadTestPlayReport is the reading side, with one deadline shared by
 * header and body through ReadFull.
 */
#include "game/test_play.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <cstddef>
#include <cstring>

#include "data/log.h"

namespace {

// -1 means there is no channel, and every report then does nothing.
int g_channel = -1;
bool g_endSent = false;
constexpr int kSendTimeoutMs = 500;
constexpr std::uint32_t kReportLimit = 4096;

// Milliseconds of the monotonic clock.
long long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  // For example, 2 s and 500000000 ns give 2500 ms.
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t GetU32(const std::uint8_t* p) {
  // The top byte is widened before the shift by 24, so the shift happens in unsigned arithmetic.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Sends all bytes within the time limit; false (and the channel closed) when
// the editor does not take them in time.
bool SendAll(const std::uint8_t* bytes, size_t size) {
  const long long deadline = NowMs() + kSendTimeoutMs;
  while (size > 0) {
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, and MSG_DONTWAIT leaves the waiting
    // to the deadline loop.
    ssize_t sent = send(g_channel, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      bytes += sent;
      size -= static_cast<size_t>(sent);
      continue;
    }
    // A zero return, or a would-block or interrupted error, falls through to wait for writability
    // until the deadline.
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    const long long left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd p{g_channel, POLLOUT, 0};
    // The poll result is not checked; the loop simply tries send again and rechecks the deadline.
    poll(&p, 1, static_cast<int>(left));
  }
  return true;
}

void SendReport(std::uint32_t kind, std::int32_t value) {
  if (g_channel < 0) return;
  std::uint8_t frame[12];
  PutU32(frame, kind);
  // The length field is always 4, for one 32-bit value. The start report is therefore 01 00 00 00,
  // 04 00 00 00, 01 00 00 00.
  PutU32(frame + 4, 4);
  PutU32(frame + 8, static_cast<std::uint32_t>(value));
  if (!SendAll(frame, sizeof(frame))) {
    ReportLogF("test play: the editor did not take the report");
    CloseTestPlayChannel();
  }
}

bool ReadFull(int fd, std::uint8_t* out, size_t size, long long deadline) {
  while (size > 0) {
    const long long left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    // A timed-out or failed poll loops back, and the deadline check at the top then ends the read.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    ssize_t got = recv(fd, out, size, MSG_DONTWAIT);
    // 0 means the peer closed the stream before the whole block arrived.
    if (got == 0) return false;
    if (got < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      return false;
    }
    out += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

bool ConnectTestPlayChannel(const char* name) {
  CloseTestPlayChannel();
  g_endSent = false;
  if (!name || !*name) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const size_t length = std::strlen(name);
  // The name must leave room for the terminating NUL that a path socket's length counts.
  if (length >= sizeof(addr.sun_path)) return false;
  std::memcpy(addr.sun_path, name, length);
  // The leading '@' becomes the NUL that marks a Linux abstract name, and no terminator is counted
  // for it.
  if (name[0] == '@') addr.sun_path[0] = '\0';  // abstract name
  // For example, "@ed" gives offsetof plus 3 and "/tmp/s" gives offsetof plus 7.
  const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length + (name[0] == '@' ? 0 : 1));
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), size) != 0) {
    ReportLogF("test play: no editor at %s", name);
    close(fd);
    return false;
  }
  g_channel = fd;
  return true;
}

void CloseTestPlayChannel() {
  if (g_channel >= 0) close(g_channel);
  g_channel = -1;
}

void SendTestPlayStart() { SendReport(1, 1); }

void SendTestPlayEnd(int result) {
  if (g_endSent) return;
  g_endSent = true;
  SendReport(0, result);
}

std::int32_t TestPlayReport::Value() const {
  return data.size() == 4 ? static_cast<std::int32_t>(GetU32(data.data())) : 0;
}

bool ReadTestPlayReport(int fd, TestPlayReport& out, int timeoutMs) {
  const long long deadline = NowMs() + timeoutMs;
  std::uint8_t head[8];
  if (!ReadFull(fd, head, sizeof(head), deadline)) return false;
  const std::uint32_t length = GetU32(head + 4);
  // Lengths over 4096 are refused before the buffer is sized, so a header cannot ask for a huge
  // allocation.
  if (length > kReportLimit) return false;
  out.kind = GetU32(head);
  out.data.assign(length, 0);
  return length == 0 || ReadFull(fd, out.data.data(), length, deadline);
}
