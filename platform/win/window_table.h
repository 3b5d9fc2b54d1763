// The records behind window handles, for the parts of the platform that build
// on the table (messages, geometry, focus, painting, input, hosts).
//
// Geometry is kept the way the window manager of the original platform keeps
// it: `rect` is the window rectangle in the parent's client coordinates (in
// screen coordinates for a top-level window); the non-client insets follow
// from the styles (and the menu of a top-level window), so the client
// rectangle is always derived, never stored.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/window.h"

namespace wintable {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
};

// The one 32-bit picture of a top-level window's menu bar and client area;
// children are rectangles in it.  Pixels are 0x00RRGGBB, rows top-down.
struct BackingStore {
  int width = 0;
  int height = 0;
  int barHeight = 0;  // the menu bar band at the top; the client area below it
  std::vector<std::uint32_t> pixels;
};

// Fields are guarded by Mutex(); the procedure is called without it.
struct Window {
  HWND hwnd = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD threadId = 0;
  HWND parent = nullptr;  // the parent of a child window (WS_CHILD)
  HWND owner = nullptr;   // the top-level owner of a top-level window
  std::vector<HWND> children;  // z-order, topmost first
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string title;
  RECT rect{};        // window rectangle: parent client (child) or screen (top-level)
  RECT normalRect{};  // the restored rectangle while minimised or maximised
  HMENU menu = nullptr;  // the menu, or the child id of a child window
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<unsigned char> extra;
  std::map<std::string, HANDLE> props;  // by lower-case name
  bool destroying = false;
  bool created = false;  // WM_CREATE has been answered
  // Painting: the update area as one rectangle in client coordinates.
  bool redraw = true;     // WM_SETREDRAW
  bool needsPaint = false;
  bool needsErase = false;
  RECT update{};
  std::shared_ptr<BackingStore> store;  // top-level windows only
};

std::mutex& Mutex();
// The live window of a handle, or nullptr.
std::shared_ptr<Window> Find(HWND hwnd);
// The same with Mutex() held by the caller.
std::shared_ptr<Window> FindLocked(HWND hwnd);
// The owning thread of a live window (0 for none).
DWORD OwnerThread(HWND hwnd);
// Calls the window's current procedure on the calling thread (0 when it is no
// window any more).
LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Every live top-level window (no parent), in order of creation.
std::vector<HWND> TopLevelWindows();
// Top-level windows in z-order, topmost first (Mutex() held).
std::vector<HWND>& TopLevelOrderLocked();
// Puts the WS_EX_TOPMOST windows above the others, each group in its order.
void KeepTopmostAboveLocked();

// Places and sizes are kept in a range where no sum of them overflows (a
// size read from a damaged file must not break the arithmetic); backing
// stores are at most kMaxStoreSide pixels a side (drawing beyond is clipped).
constexpr int kMaxCoordinate = 1 << 20;
constexpr int kMaxSize = 1 << 15;
constexpr int kMaxStoreSide = 1 << 13;
int ClampCoordinate(long long v);
int ClampSize(long long v);

// ---- geometry, with Mutex() held ----
// The non-client insets of a window (frame, caption, menu, scroll bars).
RECT NonClientInsetsLocked(const Window& w);
// The client area of a window in its own client coordinates (0, 0, cx, cy).
RECT ClientRectLocked(const Window& w);
// The window and client rectangles in screen coordinates.
RECT WindowRectOnScreenLocked(const Window& w);
RECT ClientRectOnScreenLocked(const Window& w);
// The part of a top-level window that the desktop shows and its backing
// store holds: the menu bar band (when it has a menu) above the client area,
// in screen coordinates.  The client area for any other window.
RECT DesktopRectOnScreenLocked(const Window& w);
// The height of a top-level window's menu bar band (0 without a menu).
int MenuBarHeightLocked(const Window& w);
// The top-level window a window belongs to (itself for a top-level window).
std::shared_ptr<Window> RootLocked(const Window& w);
// Visible itself and every ancestor visible.
bool IsShownLocked(const Window& w);

}  // namespace wintable
