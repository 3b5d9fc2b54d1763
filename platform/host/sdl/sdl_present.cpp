// Presentation of finished frames in the SDL2 backend's windows.
#include "platform/host/sdl/sdl_present.h"

#include <SDL.h>

#include <cstring>
#include <utility>

#include "platform/host/sdl/sdl_windows.h"
#include "platform/host/sdl/sdl_x11_frame.h"
#include "platform/thread/threads.h"
#include "platform/win/window.h"

namespace {
// The size the frame is shown at before the window is scaled.
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
}  // namespace

SdlDisplay::SdlDisplay(SdlWindowDisplay* windows) : m_windows(windows) {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    m_desktop.width = mode.w;
    m_desktop.height = mode.h;
    m_desktop.bitsPerPixel = SDL_BITSPERPIXEL(mode.format) > 16 ? 32 : 16;
    m_desktop.refreshRate = mode.refresh_rate;
  }
  // Only a 60 Hz display may pace the game by its vertical blank; at any
  // other rate (or an unknown one) the drawing layer keeps the frame rate.
  m_vsync = m_desktop.refreshRate == 60;
}

GfxDisplayMode SdlDisplay::CurrentMode() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_desktop;
}

GfxDisplayMode SdlDisplay::DesktopMode() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_desktop;
}

bool SdlDisplay::ChangeRefreshRate(int hz, bool) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return hz == m_desktop.refreshRate;
}

void SdlDisplay::ApplyFullScreen(HWND window, bool on) {
  m_windows->OnUiThread(
      [this, window, on] {
        if (SDL_Window* w = m_windows->NativeWindow(window))
          SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      },
      false);
}

bool SdlDisplay::SetFullScreenMode(HWND window, int width, int height, int bpp, int) {
  if (width <= 0 || height <= 0) return false;
  if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  // The desktop's full screen: the mode stays, the frame is scaled.
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fullScreen = true;
  }
  ApplyFullScreen(window, true);
  return true;
}

void SdlDisplay::RestoreDesktopMode() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_fullScreen) return;
    m_fullScreen = false;
  }
  m_windows->OnUiThread(
      [this] {
        std::lock_guard<std::mutex> lock(m_windows->Mutex());
        // Only windows showing frames were put in full screen.
        for (HWND hwnd : m_frameWindows)
          if (SdlWindowDisplay::Entry* e = m_windows->Find(hwnd)) SDL_SetWindowFullscreen(e->window, 0);
      },
      false);
}

bool SdlDisplay::GetClientRectOnScreen(HWND window, RECT* rect) {
  if (!rect) return false;
  int x = 0, y = 0, w = kFrameWidth, h = kFrameHeight;
  m_windows->OnUiThread(
      [&] {
        if (SDL_Window* sw = m_windows->NativeWindow(window)) {
          SDL_GetWindowPosition(sw, &x, &y);
          // A window opened at another size keeps that size as its client.
          if (!(SDL_GetWindowFlags(sw) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_RESIZABLE)))
            SDL_GetWindowSize(sw, &w, &h);
        }
      },
      true);
  *rect = RECT{x, y, x + w, y + h};
  return true;
}

int SdlDisplay::ShowCursor(bool show) {
  int count;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    count = m_cursor += show ? 1 : -1;
  }
  m_windows->OnUiThread([count] { SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE); }, false);
  return count;
}

void SdlDisplay::ExpectFrames(HWND window) {
  // Called where the device is made, normally on the UI thread (done at
  // once); another thread's call is carried over without waiting.
  m_windows->OnUiThread(
      [this, window] {
        std::lock_guard<std::mutex> lock(m_windows->Mutex());
        SdlWindowDisplay::Entry* e = m_windows->Find(window);
        if (!e || e->expectsFrames) return;
        e->expectsFrames = true;
        m_windows->RendererFor(*e, m_vsync);
      },
      false);
}

void SdlDisplay::Present(const GfxFrame& frame) {
  const bool onUi = GetCurrentThreadId() == m_windows->UiThread();
  bool queue = false;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    // With the vertical blank the frame before must have been shown first
    // (its present waited for the blank).  A UI thread that does not come
    // round within a few frames does not hold the game up for longer.
    if (m_vsync && !onUi)
      m_shown.wait_for(lock, std::chrono::milliseconds(100), [this] { return !m_uploadQueued; });
    m_last = frame;
    // Only the newest frame waits; one upload call is queued at a time.
    m_pending = frame;
    if (!m_uploadQueued) queue = m_uploadQueued = true;
  }
  if (queue) m_windows->OnUiThread([this] { UploadPending(); }, false);
}

GfxFrame SdlDisplay::LastFrame() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_last;
}

void SdlDisplay::UploadPending() {
  // A frame that arrives while one is shown is taken too, before the queued
  // call ends.
  for (;;) {
    GfxFrame frame;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_pending.width <= 0 || m_pending.height <= 0) {
        m_uploadQueued = false;
        break;
      }
      frame = std::move(m_pending);
      m_pending = GfxFrame{};
    }
    Show(frame);
  }
  m_shown.notify_all();
}

void SdlDisplay::Show(const GfxFrame& frame) {
  bool full;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    full = m_fullScreen;
  }
  std::lock_guard<std::mutex> lock(m_windows->Mutex());
  SdlWindowDisplay::Entry* e = m_windows->Find(frame.window);
  if (!e) return;
  if (!e->showsFrames) {
    // The window becomes the frames' window: resizable, scaled, in the
    // desktop's full screen when that was asked for.
    e->showsFrames = true;
    m_frameWindows.insert(frame.window);
    SDL_SetWindowResizable(e->window, SDL_TRUE);
    if (e->framed) SdlSetFrameHints(e->window, static_cast<DWORD>(GetWindowLongPtrA(frame.window, GWL_STYLE)));
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  }
  if (full) SDL_SetWindowFullscreen(e->window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_Renderer* r = m_windows->RendererFor(*e, m_vsync);
  if (!r) return;
  if (!e->frame || e->frameWidth != frame.width || e->frameHeight != frame.height) {
    if (e->frame) SDL_DestroyTexture(e->frame);
    e->frame = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
    if (!e->frame) return;
    e->frameWidth = frame.width;
    e->frameHeight = frame.height;
    // The frame keeps its proportions in a window of any size.
    SDL_RenderSetLogicalSize(r, frame.width, frame.height);
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(e->frame, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(static_cast<BYTE*>(pixels) + static_cast<size_t>(y) * pitch,
                frame.pixels.data() + static_cast<size_t>(y) * frame.width, static_cast<size_t>(frame.width) * 4);
  SDL_UnlockTexture(e->frame);
  m_windows->Redraw(*e);
}

bool SdlDisplay::ReadWindowPixels(HWND hwnd, GfxFrame* result) {
  m_windows->OnUiThread([this] { UploadPending(); }, true);
  return m_windows->ReadPixels(hwnd, result);
}
