// Named local channels: byte streams between two programs of one user on
// this machine (the editor and the game it starts for a test play; a second
// start of a program and the instance that runs).
//
// A name that begins with '@' is an abstract name: nothing appears in the
// file system and the name is free again once its listener closes.  Any
// other name is the path of a socket file (Windows style, Shift-JIS) in a
// private folder: the listener makes it only in a folder of the user's own
// that nobody else may enter (mode 0700), and removes it when it closes.
//
// Both ends check who is at the other one by its credentials: a listener
// drops connections of other users unanswered, and a connecting side refuses
// a listener of another user.  Every wait is bounded and runs in real time
// (the virtual clock of tests never holds it); Shutdown, from any thread,
// wakes a wait at once.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

class LocalChannel {
 public:
  LocalChannel() = default;
  ~LocalChannel();
  LocalChannel(LocalChannel&& other) noexcept;
  LocalChannel& operator=(LocalChannel&& other) noexcept;
  LocalChannel(const LocalChannel&) = delete;
  LocalChannel& operator=(const LocalChannel&) = delete;

  // Connects to the listener of `name`; false (last error set) when nobody
  // listens there or the listener belongs to another user.
  bool Connect(LPCSTR name);
  bool IsOpen() const { return m_fd >= 0; }
  // The process id of the other end (0 when not connected).
  DWORD PeerProcessId() const { return m_peerPid; }

  // Sends every byte within `ms` milliseconds (INFINITE: no limit); false
  // when the other end is gone or does not take them in time.
  bool Write(const void* data, size_t size, DWORD ms);
  // Reads exactly `size` bytes within `ms` milliseconds; false at the end of
  // the stream, on a time-out, an error or after Shutdown.
  bool ReadExact(void* data, size_t size, DWORD ms);

  // Makes waiting and later reads and writes fail at once; safe from another
  // thread while this one waits.  The channel stays allocated until Close.
  void Shutdown();
  void Close();

 private:
  friend class LocalChannelListener;
  bool WaitReady(short events, long long deadlineMs, bool endless);
  int m_fd = -1;
  int m_wake = -1;
  DWORD m_peerPid = 0;
};

class LocalChannelListener {
 public:
  LocalChannelListener() = default;
  ~LocalChannelListener();
  LocalChannelListener(const LocalChannelListener&) = delete;
  LocalChannelListener& operator=(const LocalChannelListener&) = delete;

  // Starts listening on `name`; false (last error set) when the name is
  // taken, too long, or a path outside a private folder of this user.
  bool Listen(LPCSTR name);
  bool IsOpen() const { return m_fd >= 0; }
  const std::string& Name() const { return m_name; }

  // Takes the next connection of a peer of the same user into `out`,
  // waiting at most `ms` milliseconds (INFINITE: no limit); connections of
  // other users are closed and not counted.  False on a time-out or after
  // Shutdown.
  bool Accept(LocalChannel& out, DWORD ms);

  // Wakes an Accept waiting on another thread and makes later ones fail.
  void Shutdown();
  // Stops listening and frees the name.
  void Close();

 private:
  int m_fd = -1;
  int m_wake = -1;
  std::string m_name;
  std::string m_socketFile;  // host path of a path name's socket file
};

// A fresh abstract name for a listener: "@<stem>-<process id>-<random>",
// which another program cannot guess to take it first.
std::string MakeLocalChannelName(const char* stem);
