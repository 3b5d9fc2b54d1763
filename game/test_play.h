// Test play: the editor starts the game as a child process and names a
// local socket on the command line; the game connects to it and reports
// there when it has started and how it ended.  Each report is the editor's
// copy-data message: a 32-bit kind (dwData: 1 start, 0 end) and a 32-bit
// length followed by that many bytes (here one 32-bit int: 1, or 0 for a
// failure), little-endian.  A report is given up after a short time, so a
// hung editor never holds the game.
#pragma once

#include <cstdint>
#include <vector>

// Connects to the editor's socket (an abstract local name when it begins
// with '@', else a path); false when it cannot.  Without a connection the
// reports go nowhere and the game runs on.
bool ConnectTestPlayChannel(const char* name);
void CloseTestPlayChannel();

// The start report (kind 1, value 1), right after the game window exists.
void SendTestPlayStart();
// The end report (kind 0): 1 when the game ended normally, 0 when start-up
// failed or the game stopped on an error.  Sent once; later calls do nothing.
void SendTestPlayEnd(int result);

// One report as the editor receives it.
struct TestPlayReport {
  std::uint32_t kind = 0;
  std::vector<std::uint8_t> data;
  // The 32-bit value of a 4-byte report (0 otherwise).
  std::int32_t Value() const;
};
// The editor's side (and the tests'): reads one whole report from a
// connected socket, waiting at most `timeoutMs`; false on end or time-out.
bool ReadTestPlayReport(int fd, TestPlayReport& out, int timeoutMs);
