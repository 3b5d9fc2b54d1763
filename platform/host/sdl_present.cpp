// Presentation of finished frames in the SDL2 host's windows.
#include "platform/host/sdl_present.h"

#include <SDL.h>

#include <cstring>
#include <utility>

#include "platform/host/sdl_host.h"
#include "platform/thread/threads.h"

namespace {
// The size the frame is shown at before the window is scaled.
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
}  // namespace

template <typename F>
void SdlDisplay::OnUiThread(F&& f, bool wait) {
  const DWORD ui = m_host->UiThread();
  if (GetCurrentThreadId() == ui) {
    f();
  } else if (wait) {
    msgqueue::Call(ui, [&]() -> LRESULT {
      f();
      return 0;
    });
  } else {
    msgqueue::CallAsync(ui, std::forward<F>(f));
  }
}

SdlDisplay::SdlDisplay(SdlHost* host) : m_host(host) {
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

SdlDisplay::~SdlDisplay() {
  for (auto& [id, out] : m_outputs) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (!window || SDL_GetRenderer(window) != out.renderer) continue;  // gone with its window
    if (out.texture) SDL_DestroyTexture(out.texture);
    SDL_DestroyRenderer(out.renderer);
  }
}

SdlDisplay::Output* SdlDisplay::LiveOutput(SDL_Window* window) {
  auto it = m_outputs.find(SDL_GetWindowID(window));
  if (it == m_outputs.end()) return nullptr;
  if (SDL_GetRenderer(window) != it->second.renderer) {
    m_outputs.erase(it);
    return nullptr;
  }
  return &it->second;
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
  OnUiThread(
      [this, window, on] {
        if (SDL_Window* w = m_host->NativeWindow(window))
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
  OnUiThread(
      [this] {
        for (auto& [id, out] : m_outputs)
          if (SDL_Window* window = SDL_GetWindowFromID(id)) SDL_SetWindowFullscreen(window, 0);
      },
      false);
}

bool SdlDisplay::GetClientRectOnScreen(HWND window, RECT* rect) {
  if (!rect) return false;
  int x = 0, y = 0, w = kFrameWidth, h = kFrameHeight;
  OnUiThread(
      [&] {
        if (SDL_Window* sw = m_host->NativeWindow(window)) {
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
  OnUiThread([count] { SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE); }, false);
  return count;
}

void SdlDisplay::Present(const GfxFrame& frame) {
  const bool onUi = GetCurrentThreadId() == m_host->UiThread();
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
  if (queue) OnUiThread([this] { UploadPending(); }, false);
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

SdlDisplay::Output* SdlDisplay::OutputFor(SDL_Window* window) {
  if (Output* out = LiveOutput(window)) return out;
  SDL_SetWindowResizable(window, SDL_TRUE);
  const Uint32 vsync = m_vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r) return nullptr;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  Output& out = m_outputs[SDL_GetWindowID(window)];
  out = Output{};
  out.renderer = r;
  bool full;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    full = m_fullScreen;
  }
  if (full) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  return &out;
}

void SdlDisplay::Show(const GfxFrame& frame) {
  SDL_Window* window = m_host->NativeWindow(frame.window);
  if (!window) return;
  Output* out = OutputFor(window);
  if (!out) return;
  if (!out->texture || out->texWidth != frame.width || out->texHeight != frame.height) {
    if (out->texture) SDL_DestroyTexture(out->texture);
    out->texture = SDL_CreateTexture(out->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                     frame.height);
    if (!out->texture) return;
    out->texWidth = frame.width;
    out->texHeight = frame.height;
    // The frame keeps its proportions in a window of any size.
    SDL_RenderSetLogicalSize(out->renderer, frame.width, frame.height);
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(out->texture, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(static_cast<BYTE*>(pixels) + static_cast<size_t>(y) * pitch,
                frame.pixels.data() + static_cast<size_t>(y) * frame.width, static_cast<size_t>(frame.width) * 4);
  SDL_UnlockTexture(out->texture);
  SDL_SetRenderDrawColor(out->renderer, 0, 0, 0, 255);
  SDL_RenderClear(out->renderer);
  SDL_RenderCopy(out->renderer, out->texture, nullptr, nullptr);
  SDL_RenderPresent(out->renderer);
}

bool SdlDisplay::ReadWindowPixels(HWND hwnd, GfxFrame* result) {
  bool ok = false;
  OnUiThread(
      [&] {
        UploadPending();
        SDL_Window* window = m_host->NativeWindow(hwnd);
        Output* out = window ? LiveOutput(window) : nullptr;
        if (!out || !out->texture) return;
        SDL_Renderer* r = out->renderer;
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return;
        GfxFrame f;
        f.window = hwnd;
        f.width = w;
        f.height = h;
        f.pixels.resize(static_cast<size_t>(w) * h);
        // What a present shows is gone from the renderer's buffer: the
        // frame is drawn again and read before it is shown.
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, out->texture, nullptr, nullptr);
        const int rc = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB888, f.pixels.data(), w * 4);
        SDL_RenderPresent(r);
        if (rc != 0) return;
        for (auto& p : f.pixels) p &= 0xFFFFFFu;
        *result = std::move(f);
        ok = true;
      },
      true);
  return ok;
}
