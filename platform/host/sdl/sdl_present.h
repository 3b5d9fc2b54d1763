// The display of the SDL2 backend for the graphics devices: finished frames
// go to the UI thread, which uploads them to a streaming texture of the
// window and shows them scaled to its size (the window is resizable; full
// screen is the desktop's full screen).  The window is the desktop window of
// the top-level window the frame names (sdl_windows.h); once it gets frames
// it shows them instead of its backing store.  The renderer waits for the
// vertical blank only when the desktop runs at 60 Hz; otherwise the drawing
// layer paces the frames itself.  With the vertical blank, a presenting
// thread waits until the frame before has been shown, so the display's rate
// paces the game.
#pragma once

#include <condition_variable>
#include <mutex>
#include <set>

#include "platform/gfx/display.h"

class SdlWindowDisplay;

class SdlDisplay : public GfxDisplay {
 public:
  // Made on the UI thread; `windows` outlives the display.
  explicit SdlDisplay(SdlWindowDisplay* windows);

  GfxDisplayMode CurrentMode() override;
  GfxDisplayMode DesktopMode() override;
  // The desktop's refresh rate is not changed by the game: only the rate it
  // runs at is accepted.
  bool ChangeRefreshRate(int hz, bool testOnly) override;
  bool SetFullScreenMode(HWND window, int width, int height, int bpp, int refreshRate) override;
  void RestoreDesktopMode() override;
  // The client area is the frame's logical 640 x 480 (or the size the
  // window was opened with), whatever the window's size on the screen.
  bool GetClientRectOnScreen(HWND window, RECT* rect) override;
  int ShowCursor(bool show) override;
  // The window's renderer becomes one for frames at once (the window is
  // normally still hidden then: the library may make it anew for it).
  void ExpectFrames(HWND window) override;
  void Present(const GfxFrame& frame) override;
  void WaitForVerticalBlank() override {}
  int DDIVersion() override { return 9; }

  // Whether the renderer of frames waits for the vertical blank.
  bool UsesVSync() const { return m_vsync; }
  // The last frame presented (any thread).
  GfxFrame LastFrame() const;
  // Reads back what the window shows (the UI thread does it); false when
  // the window has shown nothing yet.
  bool ReadWindowPixels(HWND window, GfxFrame* out);

 private:
  // UI thread only.
  void UploadPending();
  void Show(const GfxFrame& frame);
  void ApplyFullScreen(HWND window, bool on);

  SdlWindowDisplay* m_windows;
  GfxDisplayMode m_desktop;
  bool m_vsync = false;
  mutable std::mutex m_mutex;
  GfxFrame m_last;
  GfxFrame m_pending;
  bool m_uploadQueued = false;  // a frame waits for the UI thread or is being shown
  std::condition_variable m_shown;
  bool m_fullScreen = false;
  int m_cursor = 0;
  std::set<HWND> m_frameWindows;  // UI thread only
};
