// The display of the SDL2 host: finished frames go to the UI thread, which
// uploads them to a streaming texture and shows them in the window, scaled
// to its size (the window is resizable; full screen is the desktop's full
// screen).  The renderer waits for the vertical blank only when the desktop
// runs at 60 Hz; otherwise the drawing layer paces the frames itself.  With
// the vertical blank, a presenting thread waits until the frame before has
// been shown, so the display's rate paces the game.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/gfx/display.h"

class SdlHost;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

class SdlDisplay : public GfxDisplay {
 public:
  // Made on the host's thread.
  explicit SdlDisplay(SdlHost* host);
  ~SdlDisplay() override;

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
  void Present(const GfxFrame& frame) override;
  void WaitForVerticalBlank() override {}
  int DDIVersion() override { return 9; }

  // Whether the renderer of new windows waits for the vertical blank.
  bool UsesVSync() const { return m_vsync; }
  // The last frame presented (any thread).
  GfxFrame LastFrame() const;
  // Reads back what the window's renderer shows (the UI thread does it);
  // false when the window has shown nothing yet.
  bool ReadWindowPixels(HWND window, GfxFrame* out);

 private:
  struct Output {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texWidth = 0;
    int texHeight = 0;
  };
  // UI thread only.
  void UploadPending();
  void Show(const GfxFrame& frame);
  Output* OutputFor(SDL_Window* window);
  // The output of a window whose renderer still exists, else nullptr.
  Output* LiveOutput(SDL_Window* window);
  void ApplyFullScreen(HWND window, bool on);
  template <typename F>
  void OnUiThread(F&& f, bool wait);

  SdlHost* m_host;
  GfxDisplayMode m_desktop;
  bool m_vsync = false;
  mutable std::mutex m_mutex;
  GfxFrame m_last;
  GfxFrame m_pending;
  bool m_uploadQueued = false;  // a frame waits for the UI thread or is being shown
  std::condition_variable m_shown;
  bool m_fullScreen = false;
  int m_cursor = 0;
  // By SDL window id; a renderer goes with its window when that is closed.
  std::map<unsigned, Output> m_outputs;  // UI thread only
};
