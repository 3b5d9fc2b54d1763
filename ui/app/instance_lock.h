// The single-instance lock of a program in its project folder, for both
// programs (each with its own lock name).
//
// The lock is a file in the current folder (the project) that holds the
// owner's process id; a lock whose process has ended is taken over.  The
// running instance also listens on a control channel whose name comes from
// the project folder, through which a second start asks it to close (it
// closes as through its close button, saving as usual).  No process is ever
// signalled.
#pragma once

#include <string>

#include "platform/base/wintypes.h"
#include "platform/process/channel.h"

class cInstanceLock {
 public:
  // `lockFile`: the lock's file name ("Mirelune_Game.lock"); `channelStem`:
  // the first part of the control channel's name ("mirelune-game"), which
  // gets a hash of the current folder.
  cInstanceLock(const char* lockFile, const char* channelStem);
  ~cInstanceLock();
  cInstanceLock(const cInstanceLock&) = delete;
  cInstanceLock& operator=(const cInstanceLock&) = delete;

  // 0 taken, 1 held by a running process, -1 the lock cannot be written.
  // The lock appears whole (the id is written under another name first),
  // and of two starts at once only one takes it.
  int Take();
  // Removes the lock when this process holds it.
  void Release();
  bool Held() const { return m_bHeld; }
  // The process id of the running process that holds the lock in the
  // current folder (0: none, or only this process).
  DWORD Owner() const;

  // The control channel of the running instance (in the current folder).
  bool OpenControlChannel();
  void CloseControlChannel();
  // Serves one waiting request, without waiting for one; true when it asked
  // this instance to close.
  bool PollCloseRequest();
  // Asks the instance running in the current folder to close; false when
  // none listens.
  bool RequestClose() const;

 private:
  std::string ChannelName() const;
  std::string m_strLockFile;
  std::string m_strChannelStem;
  bool m_bHeld = false;
  LocalChannelListener m_Control;
};
