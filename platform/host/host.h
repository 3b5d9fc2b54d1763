// The host: what stands between the platform layer and the machine's display.
//
// Two hosts share this interface.  The SDL2 host has real windows and message
// boxes and is chosen when a display can be opened; the headless host has no
// display: it records what would have been shown, answers message boxes from
// a script and can run the clock in lockstep for tests.  The environment
// variable MIRELUNE_HOST ("headless" or "sdl2") forces the choice.
//
// The host belongs to the thread that made it (the UI thread): native calls
// are made there only, and requests from other threads are carried over to
// it like sent messages.
#pragma once

#include <memory>
#include <string>

#include "platform/base/wintypes.h"

class Host {
 public:
  virtual ~Host() = default;
  virtual const char* Name() const = 0;

  // A modal message box (Shift-JIS text); the id of the button chosen, 0 when
  // no box could be shown.
  virtual int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) = 0;
  virtual void Beep(UINT type) = 0;

  // The size of the screen in pixels; false when the host has none to tell.
  virtual bool GetScreenSize(int* width, int* height) = 0;

  // Opens a folder (a host path) in the desktop's file manager.
  virtual bool OpenFolder(const std::string& hostFolder) = 0;

  // A native window for a top-level window: closing it by the window manager
  // posts WM_CLOSE to `hwnd`.
  virtual bool OpenWindow(HWND hwnd, const char* title, int width, int height) = 0;
  virtual void CloseWindow(HWND hwnd) = 0;
  virtual bool HasWindow(HWND hwnd) = 0;

  // The thread the host belongs to.
  DWORD UiThread() const { return m_uiThread; }

 protected:
  DWORD m_uiThread = 0;
};

enum class HostKind { Auto, Headless, Sdl2 };

// The host of the program, made on first use by the rules above.
Host& GetHost();
// Makes the host now on the calling thread (the programs call it first
// thing); `kind` Auto follows the environment.  Returns the host's kind.
HostKind InitHost(HostKind kind = HostKind::Auto);
// Replaces the host (nullptr: the next GetHost chooses again).
void SetHost(std::unique_ptr<Host> host);
// The kind that MIRELUNE_HOST and the presence of a display select.
HostKind ChosenHostKind();
