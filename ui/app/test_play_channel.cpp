/*
 * Carries test-play reports from the game to the editor over a local channel. Each report is a
 * frame of a 32-bit kind, a 32-bit length and the payload, all little-endian. The game side keeps
 * one connection in globals and sends a start report and at most one end report per connection; a
 * write that times out drops the connection. The editor side listens under a fixed stem and
 * accepts only the process it started, when it is given one. It reads reports until the channel
 * fails, and Stop from another thread breaks a pending accept or read.
 */
#include "ui/app/test_play_channel.h"

#include <thread>  // std::chrono::steady_clock

#include "data/log.h"
#include "platform/thread/clock.h"

namespace {

LocalChannel g_channel;
bool g_endSent = false;
constexpr DWORD kSendTimeoutMs = 500;
constexpr std::uint32_t kReportLimit = 4096;

void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t GetU32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Milliseconds of real time (never the virtual clock of tests): what is left
// of `ms` since `start`.
long long RealMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
// With a limit of 500 ms, 120 ms spent leaves 380, and 620 ms spent leaves 0.
DWORD Left(DWORD ms, long long start) {
  if (ms == INFINITE) return INFINITE;
  const long long spent = RealMs() - start;
  return spent >= static_cast<long long>(ms) ? 0 : static_cast<DWORD>(ms - spent);
}

void SendReport(std::uint32_t kind, std::int32_t value) {
  if (!g_channel.IsOpen()) return;
  // Kind, length 4, value: 12 bytes.
  std::uint8_t frame[12];
  PutU32(frame, kind);
  PutU32(frame + 4, 4);
  PutU32(frame + 8, static_cast<std::uint32_t>(value));
  // Closing the channel makes every later report return at once.
  if (!g_channel.Write(frame, sizeof(frame), kSendTimeoutMs)) {
    ReportLogF("test play: the editor did not take the report");
    CloseTestPlayChannel();
  }
}

}  // namespace

bool ConnectTestPlayChannel(const char* name) {
  // Any earlier connection is closed and the end flag reset, so each connection can send its own
  // end report; a null or empty name leaves the channel closed.
  CloseTestPlayChannel();
  g_endSent = false;
  if (!name || !*name) return false;
  if (!g_channel.Connect(name)) {
    ReportLogF("test play: no editor at %s", name);
    return false;
  }
  return true;
}

void CloseTestPlayChannel() { g_channel.Close(); }

void SendTestPlayStart() { SendReport(kTestPlayReportStart, 1); }

void SendTestPlayEnd(int result) {
  // The flag is set even when the channel is closed, so a later connection is needed before
  // another end report can go out.
  if (g_endSent) return;
  g_endSent = true;
  SendReport(kTestPlayReportEnd, result);
}

std::int32_t TestPlayReport::Value() const {
  // A payload that is not exactly 4 bytes reads as 0.
  return data.size() == 4 ? static_cast<std::int32_t>(GetU32(data.data())) : 0;
}

bool ReadTestPlayReport(LocalChannel& channel, TestPlayReport& out, DWORD timeoutMs) {
  // One time limit for the whole report.
  const long long start = RealMs();
  std::uint8_t head[8];
  if (!channel.ReadExact(head, sizeof(head), timeoutMs)) return false;
  const std::uint32_t length = GetU32(head + 4);
  // Checked before anything is allocated; `out` is still unchanged at this point.
  if (length > kReportLimit) return false;
  out.kind = GetU32(head);
  out.data.assign(length, 0);
  if (length == 0) return true;
  // The payload read gets only what is left of the caller's limit.
  return channel.ReadExact(out.data.data(), length, Left(timeoutMs, start));
}

bool cTestPlayListener::Open() {
  Close();
  return m_Listener.Listen(MakeLocalChannelName("mirelune-test-play").c_str());
}

void cTestPlayListener::Close() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Game.Close();
  m_Listener.Close();
  // Cleared so that the listener can be opened again after a Stop.
  m_bStopped = false;
}

std::string cTestPlayListener::Argument() const { return "--test-play=" + Name(); }

bool cTestPlayListener::Accept(LocalChannel& game, DWORD ms, DWORD processId) {
  const long long start = RealMs();
  for (;;) {
    // Checked each round, so a Stop ends the wait between accepts; a peer from another process is
    // closed and the wait goes on within the same limit.
    if (m_bStopped.load()) return false;
    if (!m_Listener.Accept(game, Left(ms, start))) return false;
    if (processId == 0 || game.PeerProcessId() == processId) return true;
    game.Close();  // not the game this editor started
  }
}

int cTestPlayListener::Serve(const ReportHandler& onReport, DWORD acceptMs, DWORD processId) {
  LocalChannel game;
  if (!Accept(game, acceptMs, processId)) return -1;
  {
    // A Stop that came during Accept is seen here under the mutex, and the game is then not kept.
    // Once stored, `m_Game` can be shut down by Stop, which ends the read loop.
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_bStopped.load()) return -1;
    m_Game = std::move(game);
  }
  int reports = 0;
  TestPlayReport report;
  // No time limit: the loop ends when the game closes the channel, a frame is too long, or Stop
  // shuts it down.
  while (ReadTestPlayReport(m_Game, report, INFINITE)) {
    ++reports;
    if (onReport) onReport(report.kind, report.Value());
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Game.Close();
  return reports;
}

void cTestPlayListener::Stop() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_bStopped = true;
  // Shutting down both wakes an Accept or read that is blocked on another thread; the mutex keeps
  // `m_Game` from being replaced while this runs.
  m_Listener.Shutdown();
  m_Game.Shutdown();
}
