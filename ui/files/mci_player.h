// The preview player: plays a wave or MIDI file through the media control
// interface so that a page can let the user listen to a sound before
// choosing it.  It holds a few slots, each with at most one open device; the
// editor plays every preview in slot 0, so a new preview replaces the last.
#pragma once

#include "platform/audio/mci.h"
#include "ui/win.h"

class cMciPlayer {
 public:
  bool m_bEnabled = false;
  MCI_OPEN_PARMSA* m_lpSlots = nullptr;
  int m_nCurrent = -1;
  int m_nSlots = 0;

  void Init();
  // One slot per name of the null-ended list, each opened on its file (a
  // slot whose file does not open has no device); false only when the
  // slots cannot be made.
  bool Open(const char* deviceType, const char* const* names);
  // Opens the slot's device anew on the file (a sequencer closes every
  // other device first).
  bool ChangeSound(int slot, const char* deviceType, const char* path);
  void Play(HWND window, int slot, int notify, DWORD start);
  void Stop();
  void CloseAll();
  void Release();
  // Plays a ".wav" or ".mid" file (a ".MID" extension is rewritten in the
  // path as ".mid"); 1 when it was started (or the player is released),
  // 0 for any other file or one that does not open.
  int PlayFile(HWND window, int slot, char* path, DWORD start);
};

extern cMciPlayer g_MciPlayer;
