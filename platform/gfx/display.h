// What the graphics devices need of the machine's display: the desktop's
// mode, display-mode changes for full screen, the client area of the game
// window, the mouse cursor's display count and the place where finished
// frames go.
//
// A host with a real screen installs its own display; without one the
// memory display serves: a fixed 32-bit, 60 Hz desktop, frames kept in memory
// (and savable as PNG), every request recorded so that tests can read it and
// make it fail.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

// A finished frame: 32-bit pixels 0x00RRGGBB, rows top-down.
struct GfxFrame {
  HWND window = nullptr;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct GfxDisplayMode {
  int width = 640;
  int height = 480;
  int bitsPerPixel = 32;
  int refreshRate = 60;
};

class GfxDisplay {
 public:
  virtual ~GfxDisplay() = default;
  // The desktop's (or, in full screen, the set) mode.
  virtual GfxDisplayMode CurrentMode() = 0;
  virtual GfxDisplayMode DesktopMode() = 0;
  // Asks the desktop for a refresh rate; with `testOnly` nothing changes.
  virtual bool ChangeRefreshRate(int hz, bool testOnly) = 0;
  // Exclusive full-screen mode; refresh rate 0 takes any.  False when the
  // display refuses the mode.
  virtual bool SetFullScreenMode(HWND window, int width, int height, int bpp, int refreshRate) = 0;
  virtual void RestoreDesktopMode() = 0;
  // The client area of a window in screen coordinates.
  virtual bool GetClientRectOnScreen(HWND window, RECT* rect) = 0;
  // Shows or hides the mouse cursor; returns the new display count.
  virtual int ShowCursor(bool show) = 0;
  // A graphics device was made that presents into `window`: frames for it
  // will come.  A display may ready the window for them before it shows
  // (the desktop's makes the window's renderer of frames then).
  virtual void ExpectFrames(HWND window) { (void)window; }
  // A finished frame for the window.
  virtual void Present(const GfxFrame& frame) = 0;
  // A finished frame handed over: the display may keep its pixels instead of
  // copying them and give back storage (the frame it held before) for the
  // next frame to be written into.  Whatever comes back is overwritten
  // whole by the caller.
  virtual void PresentTaken(GfxFrame* frame) { Present(*frame); }
  virtual void WaitForVerticalBlank() = 0;
  // The display driver's DDI level (9 on every machine this runs on).
  virtual int DDIVersion() = 0;
};

// The display without a screen.
class MemoryDisplay : public GfxDisplay {
 public:
  GfxDisplayMode CurrentMode() override;
  GfxDisplayMode DesktopMode() override;
  bool ChangeRefreshRate(int hz, bool testOnly) override;
  bool SetFullScreenMode(HWND window, int width, int height, int bpp, int refreshRate) override;
  void RestoreDesktopMode() override;
  bool GetClientRectOnScreen(HWND window, RECT* rect) override;
  int ShowCursor(bool show) override;
  void Present(const GfxFrame& frame) override;
  void PresentTaken(GfxFrame* frame) override;
  void WaitForVerticalBlank() override {}
  int DDIVersion() override;

  // ---- for tests ----
  void SetDesktopMode(const GfxDisplayMode& mode);
  // Refresh rates the desktop accepts (empty: every rate).
  void SetAcceptedRefreshRates(std::vector<int> rates);
  void SetFullScreenRefused(bool refused);  // every full-screen mode refused
  void SetClientRect(HWND window, const RECT& rect);
  void SetDDIVersion(int version);
  int CursorCount() const;
  bool IsFullScreen() const;
  int FrameCount() const;
  // The last frame presented (empty when none).
  GfxFrame LastFrame() const;
  bool SaveLastFramePng(const char* path) const;

 private:
  bool Accepts(int hz) const;
  mutable std::mutex m_mutex;
  GfxDisplayMode m_desktop;
  GfxDisplayMode m_fullScreen;
  bool m_isFullScreen = false;
  bool m_fullScreenRefused = false;
  std::vector<int> m_acceptedRates;
  std::map<HWND, RECT> m_clientRects;
  int m_cursor = 0;
  int m_ddi = 9;
  int m_frames = 0;
  GfxFrame m_last;
};

// The display in use (the memory display until a host installs another).
GfxDisplay& GetGfxDisplay();
// Installs a display (nullptr: a fresh memory display).
void SetGfxDisplay(std::unique_ptr<GfxDisplay> display);
// The display in use when it is the memory display, else nullptr.
MemoryDisplay* GetMemoryDisplay();
