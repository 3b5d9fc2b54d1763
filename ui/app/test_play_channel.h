// Test play: the editor starts the game as a child process and names a
// local channel on the game's command line (--test-play=NAME); the game
// connects to it and reports there when it has started and how it ended.
// Each report is the editor's copy-data message: a 32-bit kind (dwData: 1
// start, 0 end) and a 32-bit length followed by that many bytes (here one
// 32-bit int: 1, or 0 for a failure), little-endian.
//
// Both sides are here, so that each program links only its own: the game's
// sender (ConnectTestPlayChannel, SendTestPlayStart, SendTestPlayEnd) and
// the editor's listener (cTestPlayListener), which runs on a thread of the
// editor and hands each report over as kind and value.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/process/channel.h"

constexpr std::uint32_t kTestPlayReportStart = 1;
constexpr std::uint32_t kTestPlayReportEnd = 0;

// ---- the game's side ---------------------------------------------------------

// Connects to the editor's channel (an abstract name when it begins with
// '@', else a socket file); false when it cannot.  Without a connection the
// reports go nowhere and the game runs on.
bool ConnectTestPlayChannel(const char* name);
void CloseTestPlayChannel();

// The start report (kind 1, value 1), right after the game window exists.
// A report the editor does not take within half a second is given up, so a
// hung editor never holds the game.
void SendTestPlayStart();
// The end report (kind 0): 1 when the game ended normally, 0 when start-up
// failed or the game stopped on an error.  Sent once; later calls do nothing.
void SendTestPlayEnd(int result);

// ---- the editor's side -------------------------------------------------------

// One report as the editor receives it.
struct TestPlayReport {
  std::uint32_t kind = 0;
  std::vector<std::uint8_t> data;
  // The 32-bit value of a 4-byte report (0 otherwise).
  std::int32_t Value() const;
};

// Reads one whole report from a connected channel, waiting at most
// `timeoutMs`; false at the channel's end, on a time-out or a report longer
// than any the game sends.
bool ReadTestPlayReport(LocalChannel& channel, TestPlayReport& out, DWORD timeoutMs);

class cTestPlayListener {
 public:
  // Listens on a fresh name that only this user's programs can reach; false
  // when it cannot.
  bool Open();
  void Close();
  bool IsOpen() const { return m_Listener.IsOpen(); }
  const std::string& Name() const { return m_Listener.Name(); }
  // The game's argument that names the channel ("--test-play=NAME").
  std::string Argument() const;

  // Waits at most `ms` for the game's connection; with `processId` non-zero
  // only that process (the started game) is taken, other connections are
  // dropped.  False on a time-out or after Stop.
  bool Accept(LocalChannel& game, DWORD ms, DWORD processId = 0);

  // Serves one test play: takes the game's connection (as Accept), then
  // hands every report to `onReport` (kind, value) until the game closes
  // the channel or Stop is called.  Returns the number of reports handed
  // over, -1 when no game connected.
  using ReportHandler = std::function<void(std::uint32_t kind, std::int32_t value)>;
  int Serve(const ReportHandler& onReport, DWORD acceptMs, DWORD processId = 0);

  // From any thread: ends a waiting Accept or Serve at once, and every later
  // one until the listener is opened again.
  void Stop();

 private:
  LocalChannelListener m_Listener;
  LocalChannel m_Game;  // the game being served (guarded by m_Mutex while it changes)
  std::mutex m_Mutex;
  std::atomic<bool> m_bStopped{false};
};
