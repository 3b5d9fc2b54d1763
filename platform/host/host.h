// The host: the one backend object that stands between the platform layer
// and the machine.
//
// A backend owns everything the platform gets from the machine: the display
// the graphics devices present to (GfxDisplay), the desktop windows of the
// top-level windows (WindowDisplay), the sound output, the event pump that
// turns the desktop's input into calls of platform/win/host_input.h, the
// clock mode, and the desktop services of the window layer (message boxes,
// beep, clipboard, input-method text entry; choosers later).  Two backends
// exist, each in its own folder: sdl/ (real windows, sound and input through
// SDL2) and headless/ (no desktop: windows live only in the window layer,
// requests are recorded, message boxes answered from a script, a lockstep
// mode for tests).
//
// The lower layers never include this folder: while a backend is installed
// it lends them its parts through their own installation points
// (SetGfxDisplay, SetWindowDisplay, SetAudioOutputFactory, SetDesktopServices,
// msgqueue::SetEventPump), and takes them back when it is removed.  Code
// above platform/ reaches the machine only through the Win32- and
// DirectX-named functions of the platform.
//
// The backend belongs to the thread that made it (the UI thread): native
// calls are made there only; requests from other threads are carried over.
#pragma once

#include <memory>
#include <string>

#include "platform/base/wintypes.h"
#include "platform/win/desktop_services.h"

class AudioOutput;
class GfxDisplay;
class WindowDisplay;

class HostBackend : public DesktopServices {
 public:
  ~HostBackend() override = default;

  // ---- capabilities ----
  // Real windows on a screen that a user sees and works with.
  virtual bool HasDesktop() const = 0;
  // A lockstep mode: one thread, a virtual clock, sends served inline.
  virtual bool CanRunLockstep() const { return false; }

  // Opens a folder (a host path) in the desktop's file manager.
  virtual bool OpenFolder(const std::string& hostFolder) = 0;

  // The thread the backend belongs to.
  DWORD UiThread() const { return m_uiThread; }

 protected:
  HostBackend();

  // The parts lent to the platform while the backend is installed.  Each is
  // made once, by the installation, on the backend's thread.
  virtual std::unique_ptr<GfxDisplay> MakeGfxDisplay() = 0;
  virtual std::unique_ptr<WindowDisplay> MakeWindowDisplay() = 0;
  // The sound output, asked for whenever the mixer opens (any thread);
  // nullptr means no sound device.
  virtual std::unique_ptr<AudioOutput> OpenAudioOutput() = 0;
  // Turns waiting desktop events into host input (the backend's thread
  // only).  Backends without a desktop have no pump.
  virtual bool HasEventPump() const { return false; }
  virtual void PumpEvents() {}
  // Called after the parts are installed and before they are taken back.
  virtual void Installed() {}
  virtual void Removing() {}

 private:
  friend class HostInstaller;
  DWORD m_uiThread = 0;
};

// The factory: chooses the backend and installs it on the calling thread,
// which becomes the UI thread.  MIRELUNE_HOST ("headless" or "sdl2") forces
// the choice; otherwise SDL2 when a display is named (DISPLAY or
// WAYLAND_DISPLAY) and opens, else headless.  The environment is read here
// and nowhere else.  A backend already installed is kept and returned: the
// choice is made once.
HostBackend& InitHost();
// Installs a backend made by the caller (tests install the headless one),
// replacing and destroying the one installed before; nullptr removes it.
void InstallHost(std::unique_ptr<HostBackend> backend);
// Removes and destroys the installed backend (the programs' last step).
inline void ShutdownHost() { InstallHost(nullptr); }
// The installed backend (InitHost when none is).
HostBackend& GetHost();
bool HostIsInstalled();
// True when InitHost installed the headless backend although it was not
// asked for (MIRELUNE_HOST=headless): no display is named, or the one named
// (or the SDL2 host asked for) did not open.  A program that shows windows
// tells so and ends.  `named` (may be null) receives the display named, ""
// when none is.
bool HostLacksDisplay(std::string* named);
