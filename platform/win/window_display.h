// What the window layer asks of the desktop for its top-level windows.
//
// Every visible top-level window (a main window, a dialog, a message box, a
// pop-up list or menu) is one desktop window.  The window layer keeps the
// window tree, the rectangles and one 32-bit backing store per top-level
// window, and tells the display what changed; the display (installed by the
// host backend: SDL2 puts each one on the desktop, headless keeps nothing)
// shows it.  What the desktop does to a window comes back through the
// functions of platform/win/host_input.h.
//
// The desktop draws the frame and caption; what it shows of a window (its
// "shown area") is the client area and, above it, the menu bar band of a
// window that has a menu bar.  The backing store is that area.
//
// Calls come on the thread that owns the window; a display that must run on
// another thread carries them over itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/wintypes.h"

// Show states of a top-level window on the desktop.
enum class DesktopShow { Hidden, Normal, Minimized, Maximized };

struct DesktopWindowDesc {
  HWND hwnd = nullptr;
  HWND owner = nullptr;      // the top-level owner (stays below this window), or null
  const char* title = "";    // Shift-JIS
  DWORD style = 0;           // WS_ styles of the window
  DWORD exStyle = 0;         // WS_EX_ styles
  RECT client{};             // the shown area in screen coordinates (below)
  bool resizable = false;    // WS_THICKFRAME
  bool popup = false;        // no desktop frame (pop-up lists, menus, tooltips)
};

class WindowDisplay {
 public:
  virtual ~WindowDisplay() = default;
  // A top-level window came into being (not yet shown).
  virtual void Create(const DesktopWindowDesc& desc) = 0;
  virtual void Destroy(HWND hwnd) = 0;
  virtual void SetTitle(HWND hwnd, const char* title) = 0;
  // The shown area moved or changed size (screen coordinates).
  virtual void SetClientRect(HWND hwnd, const RECT& client) = 0;
  virtual void SetShow(HWND hwnd, DesktopShow show) = 0;
  // Brings the window to the front and gives it the desktop's focus.
  virtual void Activate(HWND hwnd) = 0;
  // Lays the shown windows that `owner` owns (directly or through others)
  // over it again after it came to the front, the last of `owned` highest;
  // their focus stays as it is.
  virtual void KeepAbove(HWND owner, const std::vector<HWND>& owned) { (void)owner, (void)owned; }
  // A rectangle of the backing store changed (shown-area coordinates): the
  // display copies it out before this call returns.  Rows are `pitch` bytes
  // apart, pixels 0x00RRGGBB.
  virtual void Update(HWND hwnd, const std::uint32_t* pixels, int width, int height, int pitch,
                      const RECT& changed) = 0;
  // Mouse cursor shape (an IDC_ value) and visibility.
  virtual void SetCursorShape(int idc) = 0;
  // Moves the desktop's pointer (screen coordinates), for SetCursorPos; a
  // display that cannot leaves it where it is.
  virtual void SetPointerPos(int x, int y) { (void)x, (void)y; }
  // Whether a window the program minimises can be brought back from the
  // desktop (a window manager's task list or icons): a desktop without a
  // window manager has nothing that could.
  virtual bool CanRestoreMinimized() { return true; }
  // Whether the desktop draws a frame (caption and borders) around a framed
  // top-level window: a desktop without a window manager shows the window's
  // own area alone, where the window layer's frame is drawn by nobody.
  virtual bool DrawsFrames() { return true; }
  // The screen and the work area (screen minus task bars).
  virtual RECT ScreenRect() = 0;
  virtual RECT WorkArea() = 0;
};

// The display without a desktop: remembers nothing, a 1920 x 1080 screen
// whose work area is the whole screen.
class NullWindowDisplay : public WindowDisplay {
 public:
  void Create(const DesktopWindowDesc&) override {}
  void Destroy(HWND) override {}
  void SetTitle(HWND, const char*) override {}
  void SetClientRect(HWND, const RECT&) override {}
  void SetShow(HWND, DesktopShow) override {}
  void Activate(HWND) override {}
  void Update(HWND, const std::uint32_t*, int, int, int, const RECT&) override {}
  void SetCursorShape(int) override {}
  RECT ScreenRect() override { return RECT{0, 0, 1920, 1080}; }
  RECT WorkArea() override { return RECT{0, 0, 1920, 1080}; }
};

// The display in use (a NullWindowDisplay until a host installs another).
WindowDisplay& GetWindowDisplay();
// Installs a display (nullptr: the null display again).
void SetWindowDisplay(std::unique_ptr<WindowDisplay> display);
