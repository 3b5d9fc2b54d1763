#include "platform/win/input.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/gfx/display.h"
#include "platform/win/geometry.h"
#include "platform/win/messaging.h"
#include "platform/win/window.h"
#include "platform/win/window_display.h"

namespace {

std::mutex g_mutex;
BYTE g_keys[256] = {};  // the desktop's keys now: 0x80 down, 0x01 toggled
// The keys as they were when the input message the program took last was
// made: what GetKeyState answers while the program handles that message,
// whatever the desktop reported since (a Shift released before the
// program took its Shift+Home is still down for the Home).
using KeyState = std::array<BYTE, 256>;
KeyState g_taken{};
// The key state of each input message posted but not yet taken, by its
// number.  Messages that are never taken (their window went) are forgotten
// past a bound.
std::deque<std::pair<std::uint64_t, KeyState>> g_inputs;
constexpr std::size_t kMostInputs = 4096;
std::uint64_t g_nextInput = 1;
POINT g_pointer{0, 0};
bool g_clipped = false;
RECT g_clip{};
HCURSOR g_cursor = nullptr;
ImeComposition g_composition;
HWND g_tracked = nullptr;  // the window waiting for WM_MOUSELEAVE

// Side-specific modifier keys also move the generic key.
UINT GenericOf(UINT vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      return 0;
  }
}

void ShowShape() { GetWindowDisplay().SetCursorShape(CursorShapeId(g_cursor)); }

}  // namespace

namespace wininput {

void SetKeyDown(UINT vk, bool down) {
  if (vk == 0 || vk > 0xFF) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  const bool wasDown = (g_keys[vk] & 0x80) != 0;
  if (down) {
    if (!wasDown) g_keys[vk] ^= 0x01;
    g_keys[vk] |= 0x80;
  } else {
    g_keys[vk] &= static_cast<BYTE>(~0x80);
  }
  if (UINT g = GenericOf(vk)) {
    // The generic key is down while either side is.
    const UINT l = g == VK_SHIFT ? VK_LSHIFT : g == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
    const bool any = (g_keys[l] & 0x80) || (g_keys[l + 1] & 0x80);
    if (any && !(g_keys[g] & 0x80)) g_keys[g] ^= 0x01;
    g_keys[g] = static_cast<BYTE>((g_keys[g] & 0x01) | (any ? 0x80 : 0));
  }
}

POINT SetPointer(POINT screen) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_clipped) {
    screen.x = std::clamp<LONG>(screen.x, g_clip.left, std::max(g_clip.left, g_clip.right - 1));
    screen.y = std::clamp<LONG>(screen.y, g_clip.top, std::max(g_clip.top, g_clip.bottom - 1));
  }
  g_pointer = screen;
  return screen;
}

void ReleaseAllKeys() {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (BYTE& k : g_keys) k &= 0x01;
  for (BYTE& k : g_taken) k &= 0x01;
  for (auto& [number, keys] : g_inputs)
    for (BYTE& k : keys) k &= 0x01;
}

std::uint64_t NoteInputState() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_inputs.size() >= kMostInputs) g_inputs.pop_front();
  KeyState keys;
  std::memcpy(keys.data(), g_keys, sizeof(g_keys));
  const std::uint64_t number = g_nextInput++;
  g_inputs.emplace_back(number, keys);
  return number;
}

void InputTaken(std::uint64_t number) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto it = g_inputs.begin(); it != g_inputs.end(); ++it)
    if (it->first == number) {
      g_taken = it->second;
      g_inputs.erase(it);
      return;
    }
}

void KeysTakenNow() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::memcpy(g_taken.data(), g_keys, sizeof(g_keys));
}

WPARAM MouseKeyFlags() {
  std::lock_guard<std::mutex> lock(g_mutex);
  WPARAM f = 0;
  if (g_keys[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (g_keys[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (g_keys[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (g_keys[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (g_keys[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

void PointerOver(HWND hwnd) {
  HWND left = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_tracked || g_tracked == hwnd) return;
    left = g_tracked;
    g_tracked = nullptr;
  }
  PostMessageA(left, WM_MOUSELEAVE, 0, 0);
}

void WindowHidden(HWND hwnd) {
  HWND tracked = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    tracked = g_tracked;
  }
  // Asked without the lock: IsChild takes the window table's.
  if (!tracked || (tracked != hwnd && !IsChild(hwnd, tracked))) return;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_tracked != tracked) return;
    g_tracked = nullptr;
  }
  PostMessageA(tracked, WM_MOUSELEAVE, 0, 0);
}

void SetComposition(const ImeComposition& c) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_composition = c;
}

}  // namespace wininput

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 0xFF) return 0;
  std::lock_guard<std::mutex> lock(g_mutex);
  return (g_keys[vk] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 0xFF) return 0;
  std::lock_guard<std::mutex> lock(g_mutex);
  SHORT s = (g_taken[vk] & 0x80) ? static_cast<SHORT>(0xFF80) : 0;
  if (g_taken[vk] & 0x01) s = static_cast<SHORT>(s | 1);
  return s;
}

BOOL GetKeyboardState(BYTE* state) {
  if (!state) return FALSE;
  std::lock_guard<std::mutex> lock(g_mutex);
  std::memcpy(state, g_taken.data(), g_taken.size());
  return TRUE;
}

BOOL SetKeyboardState(const BYTE* state) {
  if (!state) return FALSE;
  std::lock_guard<std::mutex> lock(g_mutex);
  std::memcpy(g_keys, state, sizeof(g_keys));
  std::memcpy(g_taken.data(), state, g_taken.size());
  return TRUE;
}

int CursorShapeId(HCURSOR cursor) {
  return static_cast<int>(reinterpret_cast<std::uintptr_t>(cursor) & 0xFFFF);
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  const auto id = reinterpret_cast<std::uintptr_t>(name);
  if (instance || id < 32512 || id > 32650) return nullptr;  // only the system's shapes
  switch (id) {
    case 32512: case 32513: case 32514: case 32515: case 32516: case 32642: case 32643:
    case 32644: case 32645: case 32646: case 32648: case 32649: case 32650:
      return reinterpret_cast<HCURSOR>(id);
    default:
      return nullptr;
  }
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    previous = g_cursor;
    if (previous == cursor) return previous;
    g_cursor = cursor;
  }
  ShowShape();
  return previous;
}

HCURSOR GetCursor() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_cursor;
}

// One display count for the whole program: the graphics display keeps it
// (the drawing layer hides the cursor in full screen through it too).
int ShowCursor(BOOL show) { return GetGfxDisplay().ShowCursor(show != FALSE); }

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  std::lock_guard<std::mutex> lock(g_mutex);
  *point = g_pointer;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  const POINT p = wininput::SetPointer(POINT{x, y});
  GetWindowDisplay().SetPointerPos(p.x, p.y);
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_clipped = rect != nullptr;
  if (rect) g_clip = *rect;
  return TRUE;
}

BOOL GetClipCursor(LPRECT rect) {
  if (!rect) return FALSE;
  if (std::lock_guard<std::mutex> lock(g_mutex); g_clipped) {
    *rect = g_clip;
    return TRUE;
  }
  *rect = GetWindowDisplay().ScreenRect();
  return TRUE;
}

ImeComposition GetImeComposition() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_composition;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track || track->cbSize < sizeof(TRACKMOUSEEVENT)) return FALSE;
  const bool exists = IsWindow(track->hwndTrack) != FALSE;  // asked before taking the lock
  std::lock_guard<std::mutex> lock(g_mutex);
  if (track->dwFlags & TME_QUERY) {
    track->dwFlags = g_tracked ? TME_LEAVE : 0;
    track->hwndTrack = g_tracked;
    return TRUE;
  }
  if (track->dwFlags & TME_HOVER) return FALSE;
  if (!(track->dwFlags & TME_LEAVE)) return TRUE;
  if (track->dwFlags & TME_CANCEL) {
    if (g_tracked == track->hwndTrack) g_tracked = nullptr;
    return TRUE;
  }
  if (!exists) return FALSE;
  g_tracked = track->hwndTrack;
  return TRUE;
}
