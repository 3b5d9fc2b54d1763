/*
 * Implements the memory display and the process-wide slot that holds whichever display is in use.
 * Every MemoryDisplay member takes m_mutex, so device code and tests may call it from different
 * threads. The display keeps the desktop mode and the full-screen mode side by side, and
 * m_isFullScreen picks which one is current. Only the last presented frame is kept, along with a
 * count of frames. GetGfxDisplay makes a memory display on first use, and SetGfxDisplay replaces
 * it.
 */
#include "platform/gfx/display.h"

#include <algorithm>
#include <utility>

#include "platform/gfx/png.h"

// RestoreDesktopMode only clears m_isFullScreen, so m_fullScreen keeps the last mode that was set,
// but it is never reported once the flag is false.
GfxDisplayMode MemoryDisplay::CurrentMode() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_isFullScreen ? m_fullScreen : m_desktop;
}

GfxDisplayMode MemoryDisplay::DesktopMode() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_desktop;
}

// Takes no lock of its own because its callers, ChangeRefreshRate and SetFullScreenMode, already
// hold m_mutex, and std::mutex is not recursive. An empty list accepts every rate; with {60, 75},
// a request for 72 is refused.
bool MemoryDisplay::Accepts(int hz) const {
  return m_acceptedRates.empty() ||
         std::find(m_acceptedRates.begin(), m_acceptedRates.end(), hz) != m_acceptedRates.end();
}

// Only the desktop's refresh rate changes. With testOnly the answer is the same but nothing is
// stored.
bool MemoryDisplay::ChangeRefreshRate(int hz, bool testOnly) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!Accepts(hz)) return false;
  if (!testOnly) m_desktop.refreshRate = hz;
  return true;
}

bool MemoryDisplay::SetFullScreenMode(HWND, int width, int height, int bpp, int refreshRate) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A refused display or a non-positive size fails before the depth and rate checks. Nothing is
  // stored on any failure.
  if (m_fullScreenRefused || width <= 0 || height <= 0) return false;
  if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (refreshRate != 0 && !Accepts(refreshRate)) return false;
  // A rate of 0 skips Accepts and is recorded as 60, so SetFullScreenMode(w, 800, 600, 16, 0)
  // stores {800, 600, 16, 60}.
  m_fullScreen = GfxDisplayMode{width, height, bpp, refreshRate != 0 ? refreshRate : 60};
  m_isFullScreen = true;
  return true;
}

void MemoryDisplay::RestoreDesktopMode() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_isFullScreen = false;
}

bool MemoryDisplay::GetClientRectOnScreen(HWND window, RECT* rect) {
  // A null rect fails before the lock is taken.
  if (!rect) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_clientRects.find(window);
  *rect = it != m_clientRects.end() ? it->second : RECT{0, 0, 640, 480};
  return true;
}

int MemoryDisplay::ShowCursor(bool show) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The count starts at 0 and may go negative. The first ShowCursor(false) returns -1.
  m_cursor += show ? 1 : -1;
  return m_cursor;
}

void MemoryDisplay::Present(const GfxFrame& frame) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Copies the caller's pixels, whereas PresentTaken below swaps them.
  m_last = frame;
  ++m_frames;
}

void MemoryDisplay::PresentTaken(GfxFrame* frame) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The swap hands the caller the previously held frame, which is empty on the first call, as
  // storage for its next frame. No pixels are copied in either direction.
  std::swap(m_last, *frame);
  ++m_frames;
}

int MemoryDisplay::DDIVersion() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_ddi;
}

void MemoryDisplay::SetDesktopMode(const GfxDisplayMode& mode) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_desktop = mode;
}
void MemoryDisplay::SetAcceptedRefreshRates(std::vector<int> rates) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_acceptedRates = std::move(rates);
}
void MemoryDisplay::SetFullScreenRefused(bool refused) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_fullScreenRefused = refused;
}
void MemoryDisplay::SetClientRect(HWND window, const RECT& rect) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_clientRects[window] = rect;
}
void MemoryDisplay::SetDDIVersion(int version) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_ddi = version;
}
int MemoryDisplay::CursorCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_cursor;
}
bool MemoryDisplay::IsFullScreen() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_isFullScreen;
}
int MemoryDisplay::FrameCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_frames;
}
GfxFrame MemoryDisplay::LastFrame() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_last;
}
bool MemoryDisplay::SaveLastFramePng(const char* path) const {
  // Copies the frame under the lock through LastFrame and writes the file outside it. With no
  // frame yet, width is 0 and nothing is written.
  GfxFrame f = LastFrame();
  if (f.width <= 0 || f.height <= 0) return false;
  return SavePng(path, f.pixels.data(), f.width, f.height, f.width);
}

namespace {
// The mutex guards only the g_display pointer. A reference returned by GetGfxDisplay stays usable
// only until the next SetGfxDisplay destroys the display it refers to.
std::mutex g_displayMutex;
std::unique_ptr<GfxDisplay> g_display;
}  // namespace

GfxDisplay& GetGfxDisplay() {
  std::lock_guard<std::mutex> lock(g_displayMutex);
  // Lazy creation means the slot is filled on first use even if no host ever installs a display.
  if (!g_display) g_display = std::make_unique<MemoryDisplay>();
  return *g_display;
}

void SetGfxDisplay(std::unique_ptr<GfxDisplay> display) {
  std::lock_guard<std::mutex> lock(g_displayMutex);
  // Passing nullptr installs a fresh memory display, so g_display is never null after this call.
  g_display = display ? std::move(display) : std::make_unique<MemoryDisplay>();
}

// dynamic_cast yields nullptr when the installed display is some other GfxDisplay.
MemoryDisplay* GetMemoryDisplay() { return dynamic_cast<MemoryDisplay*>(&GetGfxDisplay()); }
