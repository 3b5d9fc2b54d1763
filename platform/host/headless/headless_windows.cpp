/*
 * Keeps one record per window handle in a map guarded by one mutex. The window layer's calls
 * create, revise and erase those records, and the test accessors read copies under the same lock.
 * Calls naming a handle that has no record are ignored, so Create must come first. The screen and
 * the work area both come from the desktop mode of the graphics display.
 */
#include "platform/host/headless/headless_windows.h"

#include "platform/gfx/display.h"

void HeadlessWindowDisplay::Create(const DesktopWindowDesc& desc) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The map's operator[] finds or inserts the record, and resetting it means a repeated Create for
  // the same handle starts over with zero activations and updates and an empty store.
  Window& w = m_windows[desc.hwnd];
  w = Window{};
  w.owner = desc.owner;
  w.title = desc.title ? desc.title : "";
  w.style = desc.style;
  w.exStyle = desc.exStyle;
  w.resizable = desc.resizable;
  w.popup = desc.popup;
  w.client = desc.client;
}

void HeadlessWindowDisplay::Destroy(HWND hwnd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_windows.erase(hwnd);
  // Destroying the active window leaves no window active rather than a stale handle.
  if (m_active == hwnd) m_active = nullptr;
}

void HeadlessWindowDisplay::SetTitle(HWND hwnd, const char* title) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_windows.find(hwnd);
  if (it != m_windows.end()) it->second.title = title ? title : "";
}

void HeadlessWindowDisplay::SetClientRect(HWND hwnd, const RECT& client) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_windows.find(hwnd);
  if (it != m_windows.end()) it->second.client = client;
}

void HeadlessWindowDisplay::SetShow(HWND hwnd, DesktopShow show) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_windows.find(hwnd);
  if (it != m_windows.end()) it->second.show = show;
}

void HeadlessWindowDisplay::Activate(HWND hwnd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_windows.find(hwnd);
  // Unknown handles are neither counted nor made active.
  if (it == m_windows.end()) return;
  ++it->second.activations;
  m_active = hwnd;
}

void HeadlessWindowDisplay::Update(HWND hwnd, const std::uint32_t* pixels, int width, int height, int pitch,
                                   const RECT& changed) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_windows.find(hwnd);
  // Only an update the store accepts is counted and has its changed rectangle kept; when Take
  // refuses, the earlier state stays.
  if (it == m_windows.end() || !it->second.store.Take(pixels, width, height, pitch, changed)) return;
  ++it->second.updates;
  it->second.lastChanged = changed;
}

void HeadlessWindowDisplay::SetCursorShape(int idc) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_cursor = idc;
}

RECT HeadlessWindowDisplay::ScreenRect() {
  const GfxDisplayMode mode = GetGfxDisplay().DesktopMode();
  return RECT{0, 0, mode.width, mode.height};
}

// With no taskbar, the work area equals the whole screen.
RECT HeadlessWindowDisplay::WorkArea() { return ScreenRect(); }

bool HeadlessWindowDisplay::Has(HWND hwnd) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_windows.count(hwnd) != 0;
}

HeadlessWindowDisplay::Window HeadlessWindowDisplay::Get(HWND hwnd) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_windows.find(hwnd);
  // An unknown handle gives a default Window, which looks like a freshly created one; Has tells
  // the two apart.
  return it != m_windows.end() ? it->second : Window{};
}

std::vector<HWND> HeadlessWindowDisplay::Windows() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<HWND> out;
  // Handles come out in the map's key order, not in creation order.
  for (const auto& [hwnd, w] : m_windows) out.push_back(hwnd);
  return out;
}

HWND HeadlessWindowDisplay::Active() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_active;
}

int HeadlessWindowDisplay::CursorShape() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_cursor;
}
