/*
 * Lays out the windows of the window table. It works out the classic-look frame, caption, menu and
 * scroll-bar insets, converts between window, client and screen coordinates, and carries out
 * moves, resizes, z-order changes and show-state changes. SetWindowPos, MoveWindow, ShowWindow and
 * SetWindowPlacement all end in SetPos, which reads the table under the table mutex, sends
 * WM_WINDOWPOSCHANGING without it, writes the result back under it, then tells the desktop
 * display, the paint store and the input layer and sends WM_WINDOWPOSCHANGED. A call from a thread
 * that does not own the window is run on the owner thread. The desktop reports its own moves back
 * through MovedByDesktop; the file also answers system metrics, a single monitor covering the
 * screen, and rectangle arithmetic.
 */
#include "platform/win/geometry.h"

#include <algorithm>
#include <cstring>

#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/logfont.h"
#include "platform/thread/threads.h"
#include "platform/win/dialog_units.h"
#include "platform/win/focus.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/window_display.h"
#include "platform/win/window_table.h"

// Gives ShowWindow the target rectangle of a maximised window.
RECT MaximizedRectOf(HWND hwnd);  // window.cpp

namespace {

// The desktop's show state of a shown top-level window with these styles.
DesktopShow ShownState(DWORD style) {
  // WS_MINIMIZE is tested first, so a style that has both bits counts as minimised.
  return (style & WS_MINIMIZE)   ? DesktopShow::Minimized
         : (style & WS_MAXIMIZE) ? DesktopShow::Maximized
                                 : DesktopShow::Normal;
}

// The geometry calls treat this handle as the desktop: its window rectangle is the whole screen
// and its client origin is the screen origin.
const HWND kDesktop = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10));

// The fixed non-client sizes of the classic look, in pixels.
constexpr int kCaption = 19;
constexpr int kSmallCaption = 15;
constexpr int kMenu = 19;
constexpr int kSizeFrame = 4;
constexpr int kDlgFrame = 3;
constexpr int kBorder = 1;
constexpr int kEdge = 2;
// Scroll-bar size; it is added on the right and bottom only when insets are taken for the client
// area.
constexpr int kScroll = 16;

// Insets of a window with these styles: frame, caption and menu (and, for
// the client area, the scroll bars).
RECT Insets(DWORD style, DWORD exStyle, bool menu, bool scrollBars) {
  // Only one frame is chosen: the sizing frame wins, then the dialog frame, then the thin border.
  // Example: WS_OVERLAPPEDWINDOW with a menu gives left, right and bottom 4 and top 4 + 19 + 19 =
  // 42; adding WS_EX_CLIENTEDGE makes the frame 6.
  int frame = 0;
  // WS_CAPTION contains WS_DLGFRAME, so a captioned window without a sizing frame gets the 3-pixel
  // dialog frame.
  const bool dlgFrame =
      (exStyle & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_THICKFRAME));
  // An overlapped window (neither child nor pop-up) gets at least the 1-pixel border even without
  // WS_BORDER.
  const bool thinFrame = (style & WS_BORDER) || !(style & (WS_CHILD | WS_POPUP));
  if (style & WS_THICKFRAME)
    frame = kSizeFrame;
  else if (dlgFrame)
    frame = kDlgFrame;
  else if (thinFrame)
    frame = kBorder;
  // The edge styles add to the chosen frame on all four sides.
  if (exStyle & WS_EX_CLIENTEDGE) frame += kEdge;
  if (exStyle & WS_EX_STATICEDGE) frame += kBorder;
  RECT r{frame, frame, frame, frame};
  // WS_CAPTION is two bits, and both must be set; WS_DLGFRAME alone gives no caption. Tool windows
  // get the 15-pixel caption.
  if ((style & WS_CAPTION) == WS_CAPTION)
    r.top += (exStyle & WS_EX_TOOLWINDOW) ? kSmallCaption : kCaption;
  if (menu) r.top += kMenu;
  // AdjustWindowRectEx passes false here, so scroll bars never count when a window rectangle is
  // worked out from a client rectangle.
  if (scrollBars) {
    if (style & WS_VSCROLL) r.right += kScroll;
    if (style & WS_HSCROLL) r.bottom += kScroll;
  }
  return r;
}

RECT ScreenRect() { return GetWindowDisplay().ScreenRect(); }
RECT WorkArea() { return GetWindowDisplay().WorkArea(); }

// Reorders a window among its siblings.
void Reorder(wintable::Window& w, HWND after) {
  // Top-level windows are ordered in the table's top-level list and children in their parent's
  // list. If the parent is missing, the order is left alone. The topmost bit changes only for
  // top-level windows.
  std::vector<HWND>* list = &wintable::TopLevelOrderLocked();
  if (w.parent) {
    auto p = wintable::FindLocked(w.parent);
    if (!p) return;
    list = &p->children;
  } else if (after == HWND_TOPMOST) {
    w.exStyle |= WS_EX_TOPMOST;
  } else if (after == HWND_NOTOPMOST) {
    w.exStyle &= ~WS_EX_TOPMOST;
  }
  // The window is removed first, so it is never listed twice.
  list->erase(std::remove(list->begin(), list->end(), w.hwnd), list->end());
  if (after == HWND_BOTTOM) {
    list->push_back(w.hwnd);
  } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    list->insert(list->begin(), w.hwnd);
  } else {
    auto it = std::find(list->begin(), list->end(), after);
    // The window goes just after the named sibling; an unknown handle puts it first.
    list->insert(it == list->end() ? list->begin() : it + 1, w.hwnd);
  }
  if (!w.parent) wintable::KeepTopmostAboveLocked();
}

}  // namespace

namespace wintable {

// The clamping is done in long long, so a value out of range is pinned to ±kMaxCoordinate instead
// of wrapping.
int ClampCoordinate(long long v) {
  return static_cast<int>(std::clamp<long long>(v, -kMaxCoordinate, kMaxCoordinate));
}
// Negative sizes become 0.
int ClampSize(long long v) { return static_cast<int>(std::clamp<long long>(v, 0, kMaxSize)); }

void KeepTopmostAboveLocked() {
  auto& order = TopLevelOrderLocked();
  // stable_partition puts topmost windows first and keeps the order inside each group. A handle
  // not in the table counts as not topmost.
  std::stable_partition(order.begin(), order.end(), [](HWND h) {
    auto w = FindLocked(h);
    return w && (w->exStyle & WS_EX_TOPMOST);
  });
}

int MenuBarHeightLocked(const Window& w) {
  // Only a top-level window that is not a child and has a menu has a menu bar; it is always kMenu
  // tall.
  return !w.parent && !(w.style & WS_CHILD) && w.menu != nullptr ? kMenu : 0;
}

RECT NonClientInsetsLocked(const Window& w) {
  return Insets(w.style, w.exStyle, MenuBarHeightLocked(w) > 0, true);
}

// The client area with the menu bar above it. This is the rectangle the desktop display is given
// and reports back.
RECT DesktopRectOnScreenLocked(const Window& w) {
  RECT r = ClientRectOnScreenLocked(w);
  r.top -= MenuBarHeightLocked(w);
  return r;
}

RECT ClientRectLocked(const Window& w) {
  // A minimised top-level window has an empty client area.
  if (!w.parent && (w.style & WS_MINIMIZE)) return RECT{0, 0, 0, 0};
  const RECT in = NonClientInsetsLocked(w);
  // Insets larger than the window give 0, not a negative size. Example: a 100×30
  // WS_OVERLAPPEDWINDOW with a menu has insets 4/42/4/4, so its client is 92×0.
  const LONG cx = std::max<LONG>(0, (w.rect.right - w.rect.left) - in.left - in.right);
  const LONG cy = std::max<LONG>(0, (w.rect.bottom - w.rect.top) - in.top - in.bottom);
  return RECT{0, 0, cx, cy};
}

RECT WindowRectOnScreenLocked(const Window& w) {
  RECT r = w.rect;
  // A child's rect is kept relative to its parent's client area. Adding the parent's client origin
  // on the screen, which recurses through every ancestor, gives screen coordinates. If the parent
  // is missing, the rect is used as it stands.
  if (w.parent) {
    auto p = FindLocked(w.parent);
    if (p) {
      const RECT pc = ClientRectOnScreenLocked(*p);
      OffsetRect(&r, pc.left, pc.top);
    }
  }
  return r;
}

RECT ClientRectOnScreenLocked(const Window& w) {
  const RECT wr = WindowRectOnScreenLocked(w);
  const RECT in = NonClientInsetsLocked(w);
  const RECT c = ClientRectLocked(w);
  // The origin is moved in by the left and top insets; the size comes from ClientRectLocked, so a
  // minimised window gets an empty rectangle at that origin.
  return RECT{wr.left + in.left, wr.top + in.top, wr.left + in.left + c.right,
              wr.top + in.top + c.bottom};
}

}  // namespace wintable

using wintable::Window;

namespace {
// Private bits added to WINDOWPOS flags. kNoClientSize and kNoClientMove tell WM_WINDOWPOSCHANGED
// that the client area kept its size or place, and kStateChanged marks a minimise, maximise or
// restore from ShowWindow. SetWindowPos strips all three from callers, so only this file sets
// them.
constexpr UINT kNoClientSize = 0x0800;
constexpr UINT kNoClientMove = 0x1000;
constexpr UINT kStateChanged = 0x8000;
// Set by MovedByDesktop only for the length of its SetWindowPos call, so that SetPos does not send
// the desktop the rectangle the desktop itself just reported.
thread_local const RECT* t_desktopClient = nullptr;  // what the desktop reported

// SetWindowPos with an extra flag for show-state changes (minimise, maximise,
// restore), so that WM_SIZE reports the new state.
BOOL SetPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  // State is copied out under the lock and the lock is released before any message is sent. The
  // window procedure may call back into the table, and std::mutex cannot be locked twice by the
  // same thread.
  RECT oldRect{}, oldClient{};
  bool wasShown = false, topLevel = false, visible = false;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto w = wintable::FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    oldRect = w->rect;
    oldClient = wintable::ClientRectOnScreenLocked(*w);
    wasShown = wintable::IsShownLocked(*w);
    visible = (w->style & WS_VISIBLE) != 0;
    topLevel = !w->parent;
  }
  // Parts the caller did not ask to change take their old values. After clamping, an unchanged
  // place or size is flagged as NOMOVE or NOSIZE. Example: a move to the current x and y gains
  // SWP_NOMOVE, so no move is reported or painted.
  if (flags & SWP_NOMOVE) x = oldRect.left, y = oldRect.top;
  if (flags & SWP_NOSIZE) cx = oldRect.right - oldRect.left, cy = oldRect.bottom - oldRect.top;
  x = wintable::ClampCoordinate(x);
  y = wintable::ClampCoordinate(y);
  cx = wintable::ClampSize(cx);
  cy = wintable::ClampSize(cy);
  if (x == oldRect.left && y == oldRect.top) flags |= SWP_NOMOVE;
  if (cx == oldRect.right - oldRect.left && cy == oldRect.bottom - oldRect.top) flags |= SWP_NOSIZE;
  // Showing a visible window, or hiding a hidden one, is dropped, so no show notice or repaint
  // follows.
  if (visible && (flags & SWP_SHOWWINDOW)) flags &= ~SWP_SHOWWINDOW;
  if (!visible && (flags & SWP_HIDEWINDOW)) flags &= ~SWP_HIDEWINDOW;
  WINDOWPOS wp{hwnd, after, x, y, cx, cy, flags};
  if (!(flags & SWP_NOSENDCHANGING))
    SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  wp.flags = flags;  // the procedure may change the place, not the flags
  RECT newRect{}, newClient{}, newDesktop{};
  bool nowShown = false, zChanged = false;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto w = wintable::FindLocked(hwnd);
    // The window was destroyed while handling WM_WINDOWPOSCHANGING; the call fails without setting
    // an error.
    if (!w) return FALSE;
    if (!(wp.flags & SWP_NOMOVE) || !(wp.flags & SWP_NOSIZE)) {
      // The procedure may have changed the place: kept in range again.
      const int nx = (wp.flags & SWP_NOMOVE) ? oldRect.left : wintable::ClampCoordinate(wp.x);
      const int ny = (wp.flags & SWP_NOMOVE) ? oldRect.top : wintable::ClampCoordinate(wp.y);
      const int ncx = (wp.flags & SWP_NOSIZE) ? oldRect.right - oldRect.left : wintable::ClampSize(wp.cx);
      const int ncy = (wp.flags & SWP_NOSIZE) ? oldRect.bottom - oldRect.top : wintable::ClampSize(wp.cy);
      w->rect = RECT{nx, ny, nx + ncx, ny + ncy};
    }
    if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    if (!(wp.flags & SWP_NOZORDER)) {
      // The sibling list is copied before and after Reorder; zChanged is true only if the order
      // really differs, and only then does a pure z-order change repaint.
      const std::vector<HWND>* list = w->parent ? nullptr : &wintable::TopLevelOrderLocked();
      std::vector<HWND> before;
      if (list) before = *list;
      else if (auto p = wintable::FindLocked(w->parent)) before = p->children;
      Reorder(*w, wp.hwndInsertAfter);
      std::vector<HWND> afterOrder;
      if (!w->parent) afterOrder = wintable::TopLevelOrderLocked();
      else if (auto p = wintable::FindLocked(w->parent)) afterOrder = p->children;
      zChanged = before != afterOrder;
    }
    // normalRect follows the rectangle only in the normal state, so a restore goes back to the
    // last normal place, not to the minimised or maximised one.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = w->rect;
    newRect = w->rect;
    newClient = wintable::ClientRectOnScreenLocked(*w);
    newDesktop = wintable::DesktopRectOnScreenLocked(*w);
    nowShown = wintable::IsShownLocked(*w);
  }
  // Client-area changes are judged separately from window-rectangle changes. A frame change can
  // move the client area even when the window rectangle stays where it was, and geometryChanged
  // covers both.
  UINT changed = wp.flags;
  if (newClient.left == oldClient.left && newClient.top == oldClient.top) changed |= kNoClientMove;
  if (newClient.right - newClient.left == oldClient.right - oldClient.left &&
      newClient.bottom - newClient.top == oldClient.bottom - oldClient.top)
    changed |= kNoClientSize;
  const bool geometryChanged = !(changed & kNoClientMove) || !(changed & kNoClientSize) ||
                               !(wp.flags & SWP_NOMOVE) || !(wp.flags & SWP_NOSIZE);
  // The desktop is given the new desktop rectangle unless it matches the one the desktop just
  // reported. The window's paint store is resized only when the client size changed.
  if (topLevel) {
    WindowDisplay& display = GetWindowDisplay();
    if (geometryChanged && !(t_desktopClient && EqualRect(t_desktopClient, &newDesktop)))
      display.SetClientRect(hwnd, newDesktop);
    if (!(changed & kNoClientSize)) winpaint::ResizeStore(hwnd);
    if (wp.flags & SWP_SHOWWINDOW) {
      display.SetShow(hwnd, ShownState(static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE))));
    }
    if (wp.flags & SWP_HIDEWINDOW) display.SetShow(hwnd, DesktopShow::Hidden);
  }
  // The input layer hears of every hide, of child and of top-level windows alike.
  if (wp.flags & SWP_HIDEWINDOW) wininput::WindowHidden(hwnd);
  // A repaint is asked for only if the window was or is shown. An empty rectangle stands for the
  // side on which it was not shown, so a show paints only the new area and a hide only the old
  // one.
  if ((wasShown || nowShown) && !(wp.flags & SWP_NOREDRAW) &&
      (geometryChanged || zChanged || wasShown != nowShown)) {
    const RECT empty{0, 0, 0, 0};
    winpaint::AreaChanged(hwnd, wasShown ? oldRect : empty, nowShown ? newRect : empty);
  }
  // The window hears where it ended even when nothing changed (its
  // default handling then sends no WM_MOVE or WM_SIZE).
  wp.flags = changed;
  // The reported place is the one stored after clamping, which may differ from what the procedure
  // asked for.
  wp.x = newRect.left;
  wp.y = newRect.top;
  wp.cx = newRect.right - newRect.left;
  wp.cy = newRect.bottom - newRect.top;
  SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  // The caller's flags decide this. Only a top-level window that still exists and is visible is
  // activated after a move, unless SWP_NOACTIVATE or SWP_HIDEWINDOW was given.
  if (topLevel && !(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && IsWindow(hwnd) &&
      (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_VISIBLE))
    winfocus::Activate(hwnd, false, false);
  return TRUE;
}
}  // namespace

namespace {
// Geometry changes run on the thread that owns the window (the desktop's
// display is told there); another thread's call waits for it, as a sent
// message does.
template <class F>
bool OnOwnerThread(HWND hwnd, BOOL* result, F f) {
  // It returns false, meaning run here, when the owner is unknown, is the calling thread, or when
  // GetInlineSends() is set. Otherwise f runs on the owner thread and this thread waits for its
  // BOOL, which is passed through LRESULT.
  const DWORD owner = wintable::OwnerThread(hwnd);
  if (!owner || owner == GetCurrentThreadId() || GetInlineSends()) return false;
  *result = static_cast<BOOL>(msgqueue::Call(owner, [f] { return static_cast<LRESULT>(f()); }));
  return true;
}
}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  BOOL r = FALSE;
  // The lambda calls the public function again; on the owner thread the check passes and the work
  // goes on below.
  if (OnOwnerThread(hwnd, &r, [=] { return SetWindowPos(hwnd, insertAfter, x, y, cx, cy, flags); }))
    return r;
  // Caller flags lose the private bits, so only SetPos and ShowWindow can set them.
  return SetPos(hwnd, insertAfter, x, y, cx, cy, flags & ~(kNoClientSize | kNoClientMove | kStateChanged));
}

// Keeps z order and activation; repaint FALSE becomes SWP_NOREDRAW.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
  // No SWP_NOACTIVATE is passed, so a visible top-level window is also activated.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  if (!rect) return FALSE;
  // The desktop's window rectangle is the whole screen; every other window gets screen
  // coordinates.
  if (hwnd == kDesktop) {
    *rect = ScreenRect();
    return TRUE;
  }
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  auto w = wintable::FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = wintable::WindowRectOnScreenLocked(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  if (!rect) return FALSE;
  // A client rectangle always starts at 0,0; for the desktop it is the size of the screen.
  if (hwnd == kDesktop) {
    const RECT s = ScreenRect();
    *rect = RECT{0, 0, s.right - s.left, s.bottom - s.top};
    return TRUE;
  }
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  auto w = wintable::FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = wintable::ClientRectLocked(*w);
  return TRUE;
}

namespace {
// The client origin of a window on the screen (the screen's origin for
// nullptr and the desktop).
bool ClientOrigin(HWND hwnd, POINT* origin) {
  // nullptr and the desktop both give the screen origin, so MapWindowPoints can map to or from
  // screen coordinates with them.
  if (!hwnd || hwnd == kDesktop) {
    *origin = POINT{0, 0};
    return true;
  }
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  auto w = wintable::FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  const RECT c = wintable::ClientRectOnScreenLocked(*w);
  *origin = POINT{c.left, c.top};
  return true;
}
}  // namespace

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  POINT o{};
  // Unlike MapWindowPoints, a null window is rejected here, not taken as the screen.
  if (!point || !hwnd || !ClientOrigin(hwnd, &o)) return FALSE;
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  POINT o{};
  if (!point || !hwnd || !ClientOrigin(hwnd, &o)) return FALSE;
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{}, b{};
  if (!ClientOrigin(from, &a) || !ClientOrigin(to, &b)) return 0;
  // Points move by the difference of the two client origins; a null point array only works out the
  // offset.
  const LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The error is cleared so that a zero result (no offset) can be told apart from a failure.
  SetLastError(0);
  // dx goes in the low word and dy in the high word, each cut to 16 bits; dx = -10 gives a low
  // word of 0xFFF6.
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  // Grows the client rectangle by the window insets, without scroll bars. Example: (0,0)-(320,200)
  // with WS_OVERLAPPEDWINDOW and a menu becomes (-4,-42)-(324,204).
  const RECT in = Insets(style, exStyle, menu != FALSE, false);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

BOOL ShowWindow(HWND hwnd, int command) {
  BOOL r = FALSE;
  // The lambda calls ShowWindow again; on the owner thread the work goes on below.
  if (OnOwnerThread(hwnd, &r, [=] { return ShowWindow(hwnd, command); })) return r;
  DWORD style = 0;
  bool child = false, ok = false;
  RECT normal{};
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto w = wintable::FindLocked(hwnd);
    if (w) {
      ok = true;
      style = w->style;
      child = (w->style & WS_CHILD) != 0;
      normal = w->normalRect;
    }
  }
  if (!ok) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const bool wasVisible = (style & WS_VISIBLE) != 0;
  // SW_SHOWDEFAULT is handled exactly as SW_SHOWNORMAL.
  if (command == SW_SHOWDEFAULT) command = SW_SHOWNORMAL;
  UINT flags = 0;
  bool show = true;
  DWORD newState = style & (WS_MINIMIZE | WS_MAXIMIZE);
  RECT target{};
  bool place = false;
  switch (command) {
    case SW_HIDE:
      // Hiding a hidden window sends nothing and returns FALSE, its previous visibility.
      if (!wasVisible) return FALSE;
      show = false;
      flags = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      flags = SWP_SHOWWINDOW | SWP_FRAMECHANGED;
      // Only SW_SHOWMINIMIZED activates; the other minimise commands leave activation alone.
      if (command != SW_SHOWMINIMIZED) flags |= SWP_NOACTIVATE;
      newState = WS_MINIMIZE;
      // Minimised windows sit at a fixed 160×28 rectangle, the size SM_CXMINIMIZED and
      // SM_CYMINIMIZED report.
      target = RECT{kMinimizedPos, kMinimizedPos, kMinimizedPos + 160, kMinimizedPos + 28};
      place = true;
      break;
    case SW_SHOWMAXIMIZED:
      flags = SWP_SHOWWINDOW | SWP_FRAMECHANGED;
      newState = WS_MAXIMIZE;
      // The maximised target is filled in below, after the new state has been stored.
      place = true;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWNOACTIVATE:
      flags = SWP_SHOWWINDOW;
      if (command == SW_SHOWNOACTIVATE) flags |= SWP_NOACTIVATE;
      if (style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        // A minimised or maximised window gets its normal rectangle back.
        newState = 0;
        flags |= SWP_FRAMECHANGED;
        target = normal;
        place = true;
      } else {
        // A window already in the normal state is only shown, not moved.
        flags |= SWP_NOSIZE | SWP_NOMOVE;
      }
      break;
    case SW_SHOW:
    case SW_SHOWNA:
    default:
      // Only SW_SHOW returns at once for a visible window. Any unlisted command is handled as
      // SW_SHOW but still goes through SetPos.
      if (wasVisible && command == SW_SHOW) return TRUE;
      flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
      if (command == SW_SHOWNA) flags |= SWP_NOACTIVATE;
      break;
  }
  // ShowWindow never activates a child or changes its z order.
  if (child) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
  // WM_SHOWWINDOW is sent only when visibility flips. Its handler may destroy the window, in which
  // case the previous visibility is returned.
  if (show != wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (!IsWindow(hwnd)) return wasVisible;
  UINT stateFlag = 0;
  // The new state goes into the style before SetPos runs, so the position messages already see it.
  // The normal rectangle is saved only when the window leaves the normal state.
  if (newState != (style & (WS_MINIMIZE | WS_MAXIMIZE))) {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto w = wintable::FindLocked(hwnd);
    if (w) {
      if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = w->rect;
      w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | newState;
    }
    stateFlag = kStateChanged;
  }
  if (newState == WS_MAXIMIZE && place) {
    target = MaximizedRectOf(hwnd);
    // The child's frame is pushed outside the parent's client area so that its own client area
    // fills it. Example: a 400×300 parent and a captioned sizing child with insets 4/23/4/4 give
    // (-4,-23)-(404,304).
    if (child) {  // a maximised child fills its parent's client area
      RECT pc{};
      GetClientRect(GetParent(hwnd), &pc);
      const RECT in = Insets(style, 0, false, false);
      target = RECT{-in.left, -in.top, pc.right + in.right, pc.bottom + in.bottom};
    }
  }
  if (!show) {
    // The focus leaves a hidden child for its parent; a hidden active window
    // hands activation on.
    HWND focus = GetFocus();
    // The focus moves to the parent before the child disappears, so it does not stay in a hidden
    // window.
    if (child && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(GetParent(hwnd));
  }
  // Every path without `place` carries SWP_NOMOVE and SWP_NOSIZE, so the zero place and size are
  // ignored.
  if (place)
    SetPos(hwnd, HWND_TOP, target.left, target.top, target.right - target.left,
           target.bottom - target.top, flags | stateFlag);
  else
    SetPos(hwnd, HWND_TOP, 0, 0, 0, 0, flags | stateFlag);
  // A hidden active top-level window hands activation on. So does one minimised by any command but
  // SW_SHOWMINIMIZED.
  if (!show && !child && GetActiveWindow() == hwnd) winfocus::WindowGoing(hwnd);
  if (newState == WS_MINIMIZE && !child && GetActiveWindow() == hwnd &&
      command != SW_SHOWMINIMIZED)
    winfocus::WindowGoing(hwnd);
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  auto w = wintable::FindLocked(hwnd);
  // An unknown handle gives FALSE; otherwise IsShownLocked decides.
  return w && wintable::IsShownLocked(*w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  return (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  return (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_MAXIMIZE) ? TRUE : FALSE;
}

// The normal rectangle is the saved one while minimised or maximised, and the current one
// otherwise. For top-level windows that are not tool windows it is given relative to the work
// area: with a work area whose top is 30, a window top of 100 is reported as 70. Minimised and
// maximised positions are always reported as -1,-1.
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  if (!placement) return FALSE;
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  auto w = wintable::FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags = 0;
  placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  RECT normal = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->rect;
  if (!w->parent && !(w->exStyle & WS_EX_TOOLWINDOW)) {  // workspace coordinates
    const RECT work = WorkArea();
    OffsetRect(&normal, -work.left, -work.top);
  }
  placement->rcNormalPosition = normal;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  if (!placement) return FALSE;
  BOOL r = FALSE;
  // The lambda holds its own copy, so it does not depend on the caller's pointer while running on
  // the owner thread.
  const WINDOWPLACEMENT copy = *placement;
  if (OnOwnerThread(hwnd, &r, [hwnd, copy] { return SetWindowPlacement(hwnd, &copy); })) return r;
  RECT normal = placement->rcNormalPosition;
  bool topLevel = false, exists = false, tool = false;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto w = wintable::FindLocked(hwnd);
    if (w) {
      exists = true;
      topLevel = !w->parent;
      tool = (w->exStyle & WS_EX_TOOLWINDOW) != 0;
    }
  }
  if (!exists) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Work-area coordinates are turned back into screen coordinates, the reverse of
  // GetWindowPlacement.
  if (topLevel && !tool) {
    const RECT work = WorkArea();
    OffsetRect(&normal, work.left, work.top);
  }
  // Only a window in the normal state is moved now; a minimised or maximised one keeps its place
  // and just stores the rectangle for its next restore.
  const bool normalState = !(IsIconic(hwnd) || IsZoomed(hwnd));
  if (normalState)
    SetWindowPos(hwnd, nullptr, normal.left, normal.top, normal.right - normal.left,
                 normal.bottom - normal.top, SWP_NOZORDER | SWP_NOACTIVATE);
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto w = wintable::FindLocked(hwnd);
    if (w) w->normalRect = normal;
  }
  // The placement's show command is then applied as given.
  ShowWindow(hwnd, static_cast<int>(placement->showCmd));
  return TRUE;
}

namespace {
// The deepest visible child of `parent` containing a point in its client
// coordinates; `skip` flags as ChildWindowFromPointEx.
HWND ChildAt(HWND parent, POINT pt, UINT skip) {
  // Only the direct children are checked, in list order, and the first match wins; WindowFromPoint
  // repeats the call to go deeper. Child rects and `pt` are in the parent's client coordinates,
  // and right and bottom edges are exclusive.
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  auto p = wintable::FindLocked(parent);
  if (!p) return nullptr;
  for (HWND c : p->children) {
    auto w = wintable::FindLocked(c);
    if (!w) continue;
    if ((skip & CWP_SKIPINVISIBLE) && !(w->style & WS_VISIBLE)) continue;
    if ((skip & CWP_SKIPDISABLED) && (w->style & WS_DISABLED)) continue;
    if ((skip & CWP_SKIPTRANSPARENT) && (w->exStyle & WS_EX_TRANSPARENT)) continue;
    if (pt.x >= w->rect.left && pt.x < w->rect.right && pt.y >= w->rect.top && pt.y < w->rect.bottom)
      return c;
  }
  return nullptr;
}
}  // namespace

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  RECT client{};
  if (!GetClientRect(parent, &client)) return nullptr;
  // A point outside the client area gives nullptr; a point inside with no matching child gives the
  // parent itself.
  if (!PtInRect(&client, point)) return nullptr;
  HWND c = ChildAt(parent, point, flags);
  return c ? c : parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  // CWP_ALL skips no child.
  return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

HWND WindowFromPoint(POINT point) {
  HWND top = nullptr;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    // The first visible top-level window in z order that contains the point is taken. A point over
    // a hidden window falls through to the one below, and nullptr is returned when none contains
    // it.
    for (HWND h : wintable::TopLevelOrderLocked()) {
      auto w = wintable::FindLocked(h);
      if (!w || !(w->style & WS_VISIBLE)) continue;
      const RECT r = wintable::WindowRectOnScreenLocked(*w);
      if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) {
        top = h;
        break;
      }
    }
  }
  HWND cur = top;
  // From there it goes down one level at a time, converting the point to each window's client
  // coordinates. Disabled and hidden children are skipped, so the point lands on their parent.
  while (cur) {
    POINT pt = point;
    ScreenToClient(cur, &pt);
    HWND c = ChildAt(cur, pt, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
    if (!c) break;
    cur = c;
  }
  return cur;
}

// Screen and work-area metrics follow the desktop display; frame metrics reuse the inset
// constants, so they match what AdjustWindowRectEx adds; all others are fixed. Unknown indices
// give 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN: {
      const RECT s = ScreenRect();
      return s.right - s.left;
    }
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: {
      const RECT s = ScreenRect();
      return s.bottom - s.top;
    }
    case SM_XVIRTUALSCREEN:
      return ScreenRect().left;
    case SM_YVIRTUALSCREEN:
      return ScreenRect().top;
    case SM_CXFULLSCREEN: {  // the client width of a maximised window
      const RECT w = WorkArea();
      return w.right - w.left;
    }
    case SM_CYFULLSCREEN: {
      const RECT w = WorkArea();
      // The work-area height without one caption.
      return w.bottom - w.top - kCaption;
    }
    case SM_CXMAXIMIZED: {
      const RECT w = WorkArea();
      // A maximised window's frame lies outside the work area on both sides: a 1024-wide work area
      // gives 1032.
      return w.right - w.left + 2 * kSizeFrame;
    }
    case SM_CYMAXIMIZED: {
      const RECT w = WorkArea();
      return w.bottom - w.top + 2 * kSizeFrame;
    }
    case SM_CXMAXTRACK:
      // Built on the virtual-screen size, so it follows the screen reported by the desktop
      // display.
      return GetSystemMetrics(SM_CXVIRTUALSCREEN) + 2 * kSizeFrame + 4;
    case SM_CYMAXTRACK:
      return GetSystemMetrics(SM_CYVIRTUALSCREEN) + 2 * kSizeFrame + 4;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return kScroll;
    case SM_CYCAPTION:
      return kCaption;
    case SM_CYSMCAPTION:
      return kSmallCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return kDlgFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return kSizeFrame;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return kEdge;
    case SM_CYMENU:
      return kMenu;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 18;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE:
      return 12;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
      return 18;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      return 13;
    case SM_CXMIN:
      return 112;
    case SM_CYMIN:
      return 27;
    case SM_CXMINTRACK:
      return 112;
    case SM_CYMINTRACK:
      return 27;
    case SM_CXMINIMIZED:
      return 160;
    case SM_CYMINIMIZED:
      return 28;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
      return 75;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_DBCSENABLED:
    case SM_CMONITORS:
    case SM_SAMEDISPLAYFORMAT:
      return 1;
    case SM_CMOUSEBUTTONS:
      return 3;
    case SM_CYKANJIWINDOW:
    case SM_SWAPBUTTON:
    case SM_REMOTESESSION:
    default:
      return 0;
  }
}

namespace wingeometry {
bool DesktopDrawsFrames() { return GetWindowDisplay().DrawsFrames(); }

POINT CentredOver(HWND owner, int width, int height) {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT around = work;
  // The owner's root window is used only when it is visible and not minimised; otherwise the
  // dialog is centred on the work area.
  HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  if (top && IsWindowVisible(top) && !IsIconic(top)) GetWindowRect(top, &around);
  const LONG x = around.left + ((around.right - around.left) - width) / 2;
  // Example: work area (0,0)-(800,600), owner (600,100)-(800,300), box 300×200. Centring gives x =
  // 550 and y = 100; the right edge limit pulls x back to 500.
  const LONG y = around.top + ((around.bottom - around.top) - height) / 2;
  // A window larger than the work area keeps its top-left corner on it.
  return POINT{std::max<LONG>(work.left, std::min<LONG>(x, work.right - width)),
               std::max<LONG>(work.top, std::min<LONG>(y, work.bottom - height))};
}
}  // namespace wingeometry

// Fixed at 500 ms.
UINT GetDoubleClickTime() { return 500; }

BOOL SystemParametersInfoA(UINT action, UINT, void* pvParam, UINT) {
  // Only three actions are answered; every other action fails with ERROR_INVALID_PARAMETER.
  switch (action) {
    case SPI_GETWORKAREA:
      if (!pvParam) return FALSE;
      *static_cast<RECT*>(pvParam) = WorkArea();
      return TRUE;
    case SPI_GETICONTITLELOGFONT: {
      if (!pvParam) return FALSE;
      LOGFONTA font{};
      font.lfHeight = DialogFontHeight(9);
      font.lfWeight = FW_NORMAL;
      font.lfCharSet = SHIFTJIS_CHARSET;
      // "ＭＳ Ｐゴシック" in Shift-JIS: the face the dialogs are drawn in.
      static const char kFace[] = "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";
      // sizeof includes the terminating zero, so the face name ends properly.
      std::memcpy(font.lfFaceName, kFace, sizeof kFace);
      *static_cast<LOGFONTA*>(pvParam) = font;
      return TRUE;
    }
    case SPI_GETWHEELSCROLLLINES:
      if (!pvParam) return FALSE;
      *static_cast<UINT*>(pvParam) = 3;
      return TRUE;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

// ---- monitors ------------------------------------------------------------------

namespace {
// The only monitor handle; GetMonitorInfoA accepts no other.
const HMONITOR kMonitor = reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(0x1000));

HMONITOR MonitorFor(const RECT& r, DWORD flags) {
  const RECT s = ScreenRect();
  RECT x{};
  // A rectangle that touches the screen gives the one monitor. One off the screen gives it too,
  // unless MONITOR_DEFAULTTONULL was asked for.
  if (IntersectRect(&x, &r, &s) || flags != MONITOR_DEFAULTTONULL) return kMonitor;
  return nullptr;
}
}  // namespace

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r{};
  // An unknown window gives nullptr only for MONITOR_DEFAULTTONULL. A minimised window is always
  // given the monitor, wherever its rectangle lies.
  if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : kMonitor;
  if (IsIconic(hwnd)) return kMonitor;
  return MonitorFor(r, flags);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  // The point is tested as a 1×1 rectangle.
  return MonitorFor(RECT{point.x, point.y, point.x + 1, point.y + 1}, flags);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  if (!rect) return flags == MONITOR_DEFAULTTONULL ? nullptr : kMonitor;
  RECT r = *rect;
  // An empty rectangle is widened to one pixel, since IntersectRect never matches an empty one:
  // (10,10)-(10,10) is tested as (10,10)-(11,11).
  if (r.right <= r.left) r.right = r.left + 1;
  if (r.bottom <= r.top) r.bottom = r.top + 1;
  return MonitorFor(r, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
  // A larger cbSize is accepted, but only the MONITORINFO fields are filled.
  if (monitor != kMonitor || !info || info->cbSize < sizeof(MONITORINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->rcMonitor = ScreenRect();
  info->rcWork = WorkArea();
  info->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}

// ---- rectangles ------------------------------------------------------------------

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT to, const RECT* from) {
  if (!to || !from) return FALSE;
  *to = *from;
  return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) {
  // A null rectangle counts as empty, as does one with zero or negative width or height.
  return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL PtInRect(const RECT* rect, POINT point) {
  // Right and bottom edges are outside; a null rectangle contains nothing.
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
         point.y < rect->bottom;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy) {
  // Negative amounts shrink the rectangle.
  if (!rect) return FALSE;
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // Rectangles that only touch do not intersect: (0,0)-(10,10) and (10,0)-(20,10) give a zeroed
  // result and FALSE.
  if (IsRectEmpty(a) || IsRectEmpty(b) || r.left >= r.right || r.top >= r.bottom) {
    *out = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *out = r;
  return TRUE;
}

BOOL UnionRect(LPRECT out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  // Empty inputs are left out of the union; if both are empty the result is zeroed and FALSE is
  // returned.
  if (IsRectEmpty(a)) {
    if (IsRectEmpty(b)) {
      *out = RECT{0, 0, 0, 0};
      return FALSE;
    }
    *out = *b;
    return TRUE;
  }
  if (IsRectEmpty(b)) {
    *out = *a;
    return TRUE;
  }
  *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
  return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  // A null pointer is never equal to anything.
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
         a->bottom == b->bottom;
}

namespace wingeometry {
void MovedByDesktop(HWND top, const RECT& client) {
  RECT insets{};
  bool ok = false;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto w = wintable::FindLocked(top);
    // Children and minimised windows are ignored. The desktop's rectangle includes the menu bar,
    // so the menu height is taken out of the top inset.
    if (w && !w->parent && !(w->style & WS_MINIMIZE)) {
      // The desktop shows the menu bar with the client area.
      insets = wintable::NonClientInsetsLocked(*w);
      insets.top -= wintable::MenuBarHeightLocked(*w);
      ok = true;
    }
  }
  if (!ok) return;
  t_desktopClient = &client;
  // Example: insets 4/42/4/4 with a 19-pixel menu give a top inset of 23. A desktop rectangle of
  // (100,100)-(420,300) then places the window at (96,77), 328×227.
  SetWindowPos(top, nullptr, client.left - insets.left, client.top - insets.top,
               client.right - client.left + insets.left + insets.right,
               client.bottom - client.top + insets.top + insets.bottom,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // The pointer is cleared at once, since `client` is only valid during this call.
  t_desktopClient = nullptr;
}

void ShowAsLaidOut(HWND top) {
  DWORD style = 0;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto w = wintable::FindLocked(top);
    if (!w || w->parent) return;
    style = w->style;
  }
  // The desktop is told the show state from the style alone; a hidden window is reported as hidden
  // whatever its minimise or maximise bits.
  GetWindowDisplay().SetShow(top, (style & WS_VISIBLE) ? ShownState(style) : DesktopShow::Hidden);
}

bool DesktopRect(HWND top, RECT* rect) {
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  auto w = wintable::FindLocked(top);
  // Only top-level windows have a desktop rectangle.
  if (!w || w->parent || !rect) return false;
  *rect = wintable::DesktopRectOnScreenLocked(*w);
  return true;
}

bool MenuBarRect(HWND top, RECT* rect) {
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  auto w = wintable::FindLocked(top);
  if (!w || !rect) return false;
  const int h = wintable::MenuBarHeightLocked(*w);
  // No strip when there is no menu bar (always the case for children) or when the window is
  // minimised.
  if (h <= 0 || (w->style & WS_MINIMIZE)) return false;
  const RECT d = wintable::DesktopRectOnScreenLocked(*w);
  *rect = RECT{d.left, d.top, d.right, d.top + h};
  return true;
}
}  // namespace wingeometry
