/*
 * Keeps the window table and implements the window functions on top of it: classes keyed by
 * lower-case name, windows keyed by handle value, and z-order lists (g_topOrder and each window's
 * children), all under one mutex. The lock is taken only to read or change records and is released
 * before any window procedure, display or painting call, since those re-enter the table.
 * CreateWindowExA builds a record, then sends WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE
 * and WM_MOVE before showing. DestroyWindow removes owned windows first, then the window's tree.
 */
#include "platform/win/window.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/base/errors.h"
#include "platform/base/sjis.h"
#include "platform/gdi/gdi.h"
#include "platform/thread/threads.h"
#include "platform/win/controls/controls.h"
#include "platform/win/controls/standard_bars.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/resource.h"
#include "platform/win/timers.h"
#include "platform/win/window_display.h"
#include "platform/win/window_table.h"

namespace wintable {
namespace {

// One lock for classes, windows and both kinds of z-order list; Mutex() hands it to the *Locked
// functions used from other files.
std::mutex g_mutex;
std::map<std::string, std::shared_ptr<WindowClass>> g_classes;  // by lower-case name
// Atoms rise by one per registration from 0xC000 and are not reused after UnregisterClassA.
ATOM g_nextAtom = 0xC000;
// Records are held by shared_ptr, so a caller holding one keeps it alive after it leaves the
// table.
std::unordered_map<std::uintptr_t, std::shared_ptr<Window>> g_windows;
// Advanced by 4 before each new window, so the first handle is 0x10004; handles are never reused,
// and their order is creation order.
std::uintptr_t g_nextHandle = 0x10000;
std::vector<HWND> g_topOrder;  // top-level windows, topmost first

// Only ASCII A to Z are lowered; other bytes, including double-byte characters, pass unchanged,
// and null gives an empty string.
std::string Lower(const char* s) {
  std::string out = s ? s : "";
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Rejects an empty name or a class without a procedure. A name differing only in case from a
// registered one fails, and the name is stored as given.
ATOM Register(const std::string& name, std::shared_ptr<WindowClass> cls) {
  if (name.empty() || !cls->proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  const std::string key = Lower(name.c_str());
  if (g_classes.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  cls->name = name;
  cls->atom = g_nextAtom++;
  g_classes[key] = cls;
  return cls->atom;
}

// Removes the handle from its parent's children or from the top-level order; if the parent's
// record is gone, nothing is removed.
void Unlink(Window& w) {
  std::vector<HWND>* list = &g_topOrder;
  if (w.parent) {
    auto p = g_windows.find(reinterpret_cast<std::uintptr_t>(w.parent));
    if (p == g_windows.end()) return;
    list = &p->second->children;
  }
  list->erase(std::remove(list->begin(), list->end(), w.hwnd), list->end());
}

}  // namespace

std::mutex& Mutex() { return g_mutex; }

// A window lives as long as its thread: the windows of a thread that has
// ended are forgotten when next looked up.  Their handles may stay in the
// z-order lists (callers walk those lists while looking windows up) until
// the next window is created there.
std::shared_ptr<Window> FindLocked(HWND hwnd) {
  auto it = g_windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
  if (it == g_windows.end()) return nullptr;
  // The record of a window whose thread has no queue is erased here, on lookup.
  if (!ThreadHasQueue(it->second->threadId)) {
    g_windows.erase(it);
    return nullptr;
  }
  return it->second;
}

namespace {
// Drops handles whose records are gone; through FindLocked this also erases the records of ended
// threads.
void PruneLocked(std::vector<HWND>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](HWND h) { return !FindLocked(h); }),
             list.end());
}
}  // namespace

std::shared_ptr<Window> Find(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return FindLocked(hwnd);
}

// Returns 0 for a handle that is not a live window, which SetTimer treats as an invalid window.
DWORD OwnerThread(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto w = FindLocked(hwnd);
  return w ? w->threadId : 0;
}

// The procedure is read under the lock and called without it, so it can call any window function;
// an unknown window gets 0 and no call.
LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto w = FindLocked(hwnd);
    if (!w) return 0;
    proc = w->proc;
  }
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

std::vector<HWND> TopLevelWindows() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Sorting by handle value gives creation order, because handles only grow.
  std::map<std::uintptr_t, HWND> ordered;  // creation order
  for (auto& [key, w] : g_windows)
    if (!w->parent && ThreadHasQueue(w->threadId)) ordered[key] = w->hwnd;
  std::vector<HWND> out;
  for (auto& [key, h] : ordered) out.push_back(h);
  return out;
}

// The caller must already hold the mutex.
std::vector<HWND>& TopLevelOrderLocked() { return g_topOrder; }

// Follows parent links up to the top-level window; a missing record on the way gives null.
std::shared_ptr<Window> RootLocked(const Window& w) {
  std::shared_ptr<Window> cur = FindLocked(w.hwnd);
  while (cur && cur->parent) cur = FindLocked(cur->parent);
  return cur;
}

// Shown only when the window and every ancestor have WS_VISIBLE; a missing ancestor counts as
// hidden.
bool IsShownLocked(const Window& w) {
  if (!(w.style & WS_VISIBLE)) return false;
  HWND p = w.parent;
  while (p) {
    auto pw = FindLocked(p);
    if (!pw || !(pw->style & WS_VISIBLE)) return false;
    p = pw->parent;
  }
  return true;
}

}  // namespace wintable

using wintable::Window;
using wintable::WindowClass;

namespace {

constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
constexpr DWORD ERROR_CONTROL_ID_NOT_FOUND = 1421;
// A pseudo-handle below the first real handle (0x10004), so it never names a record; as a parent
// it means no parent.
const HWND kDesktop = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10));

// Runs `f` on the record under the lock. For an unknown handle it sets the last error and returns
// a value-initialised result: 0, FALSE, null or an empty string.
template <class F>
auto WithWindow(HWND hwnd, F f) -> decltype(f(std::declval<Window&>())) {
  std::lock_guard<std::mutex> lock(wintable::g_mutex);
  auto w = wintable::FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return decltype(f(std::declval<Window&>()))();
  }
  return f(*w);
}

// Removes a window from the table; the caller has sent its last messages.
void Forget(HWND hwnd, DWORD threadId, bool topLevel) {
  {
    // The record goes first under the lock; queued messages, timers and the display window are
    // then removed without it.
    std::lock_guard<std::mutex> lock(wintable::g_mutex);
    auto it = wintable::g_windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    if (it != wintable::g_windows.end()) {
      wintable::Unlink(*it->second);
      wintable::g_windows.erase(it);
    }
  }
  msgqueue::DropWindowMessages(threadId, hwnd);
  wintimers::DropWindow(hwnd);
  if (topLevel) GetWindowDisplay().Destroy(hwnd);
}

// `title` points into the record's string, so the description is only usable while the title stays
// unchanged; CreateWindowExA copies it for that reason.
DesktopWindowDesc DescriptionOf(const Window& w) {
  DesktopWindowDesc d;
  d.hwnd = w.hwnd;
  d.owner = w.owner;
  d.title = w.title.c_str();
  d.style = w.style;
  d.exStyle = w.exStyle;
  d.client = wintable::DesktopRectOnScreenLocked(w);
  d.resizable = (w.style & WS_THICKFRAME) != 0;
  // A popup without the full caption counts as a popup: WS_POPUP | WS_BORDER does, WS_POPUP |
  // WS_CAPTION does not.
  d.popup = (w.style & WS_POPUP) && (w.style & WS_CAPTION) != WS_CAPTION;
  return d;
}

// The default size of a new top-level window that asked for CW_USEDEFAULT.
void DefaultPlacement(int* x, int* y, int* cx, int* cy, bool topLevel) {
  if (!topLevel) {
    // Children asking for CW_USEDEFAULT get position or size 0.
    if (*x == CW_USEDEFAULT) *x = 0, *y = 0;
    if (*cx == CW_USEDEFAULT) *cx = 0, *cy = 0;
    return;
  }
  // A top-level window goes 64 pixels in from the work area's corner with three quarters of its
  // size: a 1920 x 1040 work area at the origin gives (64, 64) and 1440 x 780. y follows x, and cy
  // follows cx.
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  if (*x == CW_USEDEFAULT) {
    *x = work.left + 64;
    *y = work.top + 64;
  }
  if (*cx == CW_USEDEFAULT) {
    *cx = (work.right - work.left) * 3 / 4;
    *cy = (work.bottom - work.top) * 3 / 4;
  }
}

// Windows with a thick frame, and windows that are neither popups nor children, get
// WM_GETMINMAXINFO and size limits.
bool AsksMinMax(DWORD style) {
  return (style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD));
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto cls = std::make_shared<WindowClass>();
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->clsExtra = wc->cbClsExtra;
  // A negative extra size is stored as 0, so such windows have no extra bytes.
  cls->wndExtra = wc->cbWndExtra < 0 ? 0 : wc->cbWndExtra;
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  cls->menuName = wc->lpszMenuName ? wc->lpszMenuName : "";
  return wintable::Register(wc->lpszClassName, cls);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Only the fields WNDCLASSA has are carried over; cbSize and the small icon are not used.
  WNDCLASSA plain{wc->style,         wc->lpfnWndProc, wc->cbClsExtra,    wc->cbWndExtra,
                  wc->hInstance,     wc->hIcon,       wc->hCursor,       wc->hbrBackground,
                  wc->lpszMenuName,  wc->lpszClassName};
  return RegisterClassA(&plain);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  std::lock_guard<std::mutex> lock(wintable::g_mutex);
  // Lookup is by lower-case name; the instance argument plays no part.
  auto it = wintable::g_classes.find(wintable::Lower(className));
  if (it == wintable::g_classes.end()) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  for (auto& [key, w] : wintable::g_windows) {
    // The class stays while any window record still uses it.
    if (w->cls == it->second) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  }
  wintable::g_classes.erase(it);
  return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  // The desktop pseudo-handle as parent means a top-level window.
  if (parent == kDesktop) parent = nullptr;
  const bool child = (style & WS_CHILD) != 0;
  if (child && !parent) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  // Defaults are filled in before clamping, so CW_USEDEFAULT never reaches the clamp functions.
  DefaultPlacement(&x, &y, &width, &height, !child);
  x = wintable::ClampCoordinate(x);
  y = wintable::ClampCoordinate(y);
  width = wintable::ClampSize(width);
  height = wintable::ClampSize(height);
  // The original style goes to CREATESTRUCTA and chooses the show command later; the record starts
  // hidden and neither minimised nor maximised.
  const DWORD initialStyle = style;
  style &= ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  // The platform's own classes (the standard controls) exist before the
  // program registers anything of its own.
  RegisterStandardControls();
  auto w = std::make_shared<Window>();
  {
    std::lock_guard<std::mutex> lock(wintable::g_mutex);
    auto it = wintable::g_classes.find(wintable::Lower(className));
    if (it == wintable::g_classes.end()) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    std::shared_ptr<Window> pw;
    // A parent that is given must be a live window.
    if (parent && !(pw = wintable::FindLocked(parent))) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    w->cls = it->second;
    w->proc = w->cls->proc;
    w->threadId = GetCurrentThreadId();
    // With WS_CHILD `parent` becomes the parent; otherwise it only names an owner, which is raised
    // to its top-level window.
    if (child) {
      w->parent = parent;
    } else if (pw) {
      w->owner = wintable::RootLocked(*pw)->hwnd;  // owners are top-level windows
    }
    w->style = style;
    w->exStyle = exStyle;
    w->title = windowName ? windowName : "";
    w->rect = RECT{x, y, x + width, y + height};
    w->normalRect = w->rect;
    w->menu = menu;
    w->instance = instance;
    // Extra window bytes start at zero, as many as the class asks for.
    w->extra.assign(static_cast<size_t>(w->cls->wndExtra), 0);
    wintable::g_nextHandle += 4;
    w->hwnd = reinterpret_cast<HWND>(wintable::g_nextHandle);
    wintable::g_windows[wintable::g_nextHandle] = w;
    if (child) {
      // The sibling list is pruned before the new handle is added, so handles of ended threads
      // leave it here.
      wintable::PruneLocked(pw->children);
      pw->children.push_back(w->hwnd);  // new children go below their siblings
    } else {
      wintable::PruneLocked(wintable::g_topOrder);
      // The new top-level window goes to the front (topmost first) before KeepTopmostAboveLocked
      // reorders the list.
      wintable::g_topOrder.insert(wintable::g_topOrder.begin(), w->hwnd);
      wintable::KeepTopmostAboveLocked();
    }
    // Only top-level windows have their own backing store.
    if (!child) w->store = std::make_shared<wintable::BackingStore>();
  }
  const HWND hwnd = w->hwnd;
  // WM_GETMINMAXINFO starts from the system metrics and the procedure may change them. The width
  // and height are then clamped between the minimum and maximum track sizes; if the minimum track
  // width were 112, a request for 50 would become 112. The maximum is never taken below the
  // minimum.
  if (AsksMinMax(style)) {
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    mmi.ptMaxSize = mmi.ptMaxTrackSize;
    wintable::Deliver(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // The lock is taken again only after the procedure has returned.
    std::lock_guard<std::mutex> lock(wintable::g_mutex);
    const LONG cx = std::clamp<LONG>(w->rect.right - w->rect.left, mmi.ptMinTrackSize.x,
                                     std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    const LONG cy = std::clamp<LONG>(w->rect.bottom - w->rect.top, mmi.ptMinTrackSize.y,
                                     std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
    if (!child || (style & WS_THICKFRAME)) {
      w->rect.right = w->rect.left + wintable::ClampSize(cx);
      w->rect.bottom = w->rect.top + wintable::ClampSize(cy);
      w->normalRect = w->rect;
    }
  }
  // The fields follow CREATESTRUCTA's order (cy, cx, y, x), and the style is the original one with
  // its visible, minimised and maximised bits.
  CREATESTRUCTA cs{param,  instance,
                   menu,   parent,
                   static_cast<int>(w->rect.bottom - w->rect.top),
                   static_cast<int>(w->rect.right - w->rect.left),
                   static_cast<int>(w->rect.top),
                   static_cast<int>(w->rect.left),
                   static_cast<LONG>(initialStyle),
                   windowName, className, exStyle};
  const LPARAM lp = reinterpret_cast<LPARAM>(&cs);
  // A zero answer to WM_NCCREATE ends creation with WM_NCDESTROY and no WM_DESTROY. Forget is told
  // the window is not top-level because no display window exists yet.
  if (!wintable::Deliver(hwnd, WM_NCCREATE, 0, lp)) {
    if (IsWindow(hwnd)) {
      wintable::Deliver(hwnd, WM_NCDESTROY, 0, 0);
      Forget(hwnd, w->threadId, false);
    }
    return nullptr;
  }
  // The display window is made only after WM_NCCREATE has succeeded.
  if (!child) {
    // The display is called without the table's lock: it may ask the window
    // layer about the window.
    DesktopWindowDesc desc;
    std::string title;
    {
      std::lock_guard<std::mutex> lock(wintable::g_mutex);
      desc = DescriptionOf(*w);
      // The title is copied under the lock so the description's pointer stays valid while the
      // display runs unlocked.
      title = w->title;
    }
    desc.title = title.c_str();
    GetWindowDisplay().Create(desc);
    // The store is sized after the display knows the window's client rectangle.
    winpaint::ResizeStore(hwnd);
  }
  // -1 from WM_CREATE destroys the window and makes creation fail.
  if (wintable::Deliver(hwnd, WM_CREATE, 0, lp) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The procedure may have destroyed the window while handling WM_CREATE.
  if (!IsWindow(hwnd)) return nullptr;
  RECT client{};
  POINT origin{};
  {
    std::lock_guard<std::mutex> lock(wintable::g_mutex);
    // `created` is set before the first WM_SIZE and WM_MOVE are sent.
    w->created = true;
    client = wintable::ClientRectLocked(*w);
    const RECT insets = wintable::NonClientInsetsLocked(*w);
    origin = POINT{w->rect.left + insets.left, w->rect.top + insets.top};
  }
  // Both messages pack two values into 16 bits each: a client origin of -5 is sent as 0xFFFB and
  // reads back as -5 through a SHORT.
  wintable::Deliver(hwnd, WM_SIZE, SIZE_RESTORED,
                    static_cast<LPARAM>(MAKELONG(static_cast<WORD>(client.right),
                                                 static_cast<WORD>(client.bottom))));
  wintable::Deliver(hwnd, WM_MOVE, 0,
                    static_cast<LPARAM>(MAKELONG(static_cast<WORD>(origin.x),
                                                 static_cast<WORD>(origin.y))));
  if (!IsWindow(hwnd)) return nullptr;
  // WS_MINIMIZE is checked last, so with both bits set the window is shown minimised.
  if (initialStyle & WS_VISIBLE) {
    int command = SW_SHOW;
    if (initialStyle & WS_MAXIMIZE) command = SW_SHOWMAXIMIZED;
    if (initialStyle & WS_MINIMIZE) command = SW_SHOWMINIMIZED;
    ShowWindow(hwnd, command);
  } else if (initialStyle & (WS_MAXIMIZE | WS_MINIMIZE)) {
    WithWindow(hwnd, [&](Window& win) {
      win.style |= initialStyle & (WS_MAXIMIZE | WS_MINIMIZE);
      return 0;
    });
  }
  return IsWindow(hwnd) ? hwnd : nullptr;
}

namespace {

// WM_DESTROY to the window and then to its descendants, top-down; the
// records go bottom-up after WM_NCDESTROY.
void DestroyTree(HWND hwnd) {
  // WM_DESTROY reaches the window before its children are collected, so children it creates while
  // handling the message are destroyed too.
  wintable::Deliver(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    std::lock_guard<std::mutex> lock(wintable::g_mutex);
    auto w = wintable::FindLocked(hwnd);
    if (w) children = w->children;
    // Marking the children first makes a DestroyWindow call on one of them during this teardown
    // return at once.
    for (HWND c : children) {
      auto cw = wintable::FindLocked(c);
      if (cw) cw->destroying = true;
    }
  }
  // Each child leaves the focus layer before its own subtree is destroyed; children already gone
  // are skipped.
  for (HWND child : children) {
    if (!IsWindow(child)) continue;
    winfocus::WindowGoing(child);
    DestroyTree(child);
  }
  // WM_NCDESTROY comes after every descendant has gone.
  wintable::Deliver(hwnd, WM_NCDESTROY, 0, 0);
  winmenu::WindowGone(hwnd);
  DWORD threadId = 0;
  bool topLevel = false;
  {
    std::lock_guard<std::mutex> lock(wintable::g_mutex);
    auto w = wintable::FindLocked(hwnd);
    // If handling the messages already removed the record, nothing is left to forget.
    if (!w) return;
    threadId = w->threadId;
    topLevel = !w->parent;
  }
  Forget(hwnd, threadId, topLevel);
}

}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  std::vector<HWND> owned;
  bool visible = false;
  bool child = false;
  {
    std::lock_guard<std::mutex> lock(wintable::g_mutex);
    auto w = wintable::FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // Only the owning thread may destroy a window.
    if (w->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A second call while destruction is under way succeeds without doing anything.
    if (w->destroying) return TRUE;
    w->destroying = true;
    visible = (w->style & WS_VISIBLE) != 0;
    child = w->parent != nullptr;
    // Only top-level windows have owned windows, found by scanning the top-level order.
    if (!child)
      for (HWND h : wintable::g_topOrder) {
        auto o = wintable::FindLocked(h);
        if (o && o->owner == hwnd) owned.push_back(h);
      }
  }
  // Owned windows go first, then the window is hidden and loses activation,
  // focus and capture.
  for (HWND o : owned) DestroyWindow(o);
  // The window is hidden before it loses activation, focus and capture, so activation moves while
  // it is still a window.
  if (visible)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  winfocus::WindowGoing(hwnd);
  // The procedure may have destroyed the window while being hidden or deactivated.
  if (!IsWindow(hwnd)) return TRUE;
  DestroyTree(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  // The desktop pseudo-handle is always a window, though it has no record.
  if (hwnd == kDesktop) return TRUE;
  return hwnd && wintable::Find(hwnd) ? TRUE : FALSE;
}

namespace {

// Returns the number of bytes copied, without the terminator; a null buffer or non-positive size
// copies nothing.
int CopyText(const std::string& text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  int n = std::min<int>(static_cast<int>(text.size()), size - 1);
  // Never leave half of a double-byte character at the end.
  int i = 0;
  // For "ab" followed by a double-byte character and a size of 4, n is 3: 'a' and 'b' pass, the
  // lead byte at index 2 has no room for its trail, so only "ab" is copied and 2 returned.
  while (i < n) {
    if (IsSjisLeadByte(static_cast<unsigned char>(text[i]))) {
      if (i + 1 >= n) break;
      i += 2;
    } else {
      ++i;
    }
  }
  n = i;
  std::memcpy(buffer, text.data(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

void SendMinMax(HWND hwnd, MINMAXINFO* mmi);

}  // namespace

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // TRUE lets creation continue.
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are masked off, so SC_MOUSEMENU + HTMENU reaches the
      // SC_MOUSEMENU case.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          SendMessageA(hwnd, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          break;
        case SC_MAXIMIZE:
          ShowWindow(hwnd, SW_MAXIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          break;
        case SC_KEYMENU:
          // Alt+Space: the system menu below the window's top-left corner.
          // Alt or F10 alone (0) or Alt with a letter: the menu bar.
          if (lParam == ' ') {
            RECT r{};
            GetWindowRect(hwnd, &r);
            winmenu::ShowSystemMenu(hwnd, r.left, r.top + GetSystemMetrics(SM_CYCAPTION));
          } else {
            winmenu::TrackMenuBarByKey(hwnd, static_cast<char>(lParam & 0xFF));
          }
          break;
        case SC_MOUSEMENU:
          winmenu::TrackMenuBarByMouse(
              hwnd, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
          break;
        default:
          break;
      }
      return 0;
    // The command goes to the top-level window, which owns the menu bar.
    case WM_SYSKEYUP:
      // Alt or F10 pressed and released alone opens the menu bar.
      if (winmenu::EndOfKeyTap(message, wParam))
        SendMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    case WM_SYSCHAR:
      // Alt with a letter: the menu bar item with that mnemonic.
      if ((lParam & KF_ALTDOWN_BIT) && wParam != ' ')
        SendMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, wParam);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 is posted rather than sent, so the close runs after this key message has been
      // handled.
      if (wParam == VK_F4 && (lParam & KF_ALTDOWN_BIT)) {
        HWND root = GetAncestor(hwnd, GA_ROOT);
        PostMessageA(root, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (wParam == VK_SPACE && (lParam & KF_ALTDOWN_BIT)) {
        HWND root = GetAncestor(hwnd, GA_ROOT);
        SendMessageA(root, WM_SYSCOMMAND, SC_KEYMENU, ' ');
      }
      return 0;
    // The title changes under the lock; the display learns it afterwards from a copy.
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      bool top = false;
      std::string copy;
      WithWindow(hwnd, [&](Window& w) {
        w.title = text ? text : "";
        top = !w.parent;
        copy = w.title;
        return 0;
      });
      if (top) GetWindowDisplay().SetTitle(hwnd, copy.c_str());
      return TRUE;
    }
    case WM_GETTEXT: {
      // wParam is the buffer size including the terminator; the result counts the bytes copied.
      std::string text = WithWindow(hwnd, [](Window& w) { return w.title; });
      return CopyText(text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    }
    case WM_GETTEXTLENGTH:
      return WithWindow(hwnd, [](Window& w) { return static_cast<LRESULT>(w.title.size()); });
    case WM_SETREDRAW:
      // While off, the window (and its children) get no WM_PAINT; the update
      // area is kept and painted once it is on again.
      WithWindow(hwnd, [&](Window& w) {
        w.redraw = wParam != 0;
        return 0;
      });
      return 0;
    case WM_PAINT: {
      // BeginPaint and EndPaint validate the update area, so the window does not get WM_PAINT
      // again for it.
      PAINTSTRUCT ps{};
      if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return winpaint::DefaultErase(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_NCPAINT:
      winpaint::DefaultNcPaint(hwnd);
      return 0;
    case WM_NCACTIVATE:
      return TRUE;
    // lParam holds screen coordinates as signed 16-bit values. Scroll bars are tested first, then
    // the menu bar; everything else counts as client area.
    case WM_NCHITTEST: {
      const POINT screen{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      if (const int bar = winscroll::HitTestBars(hwnd, screen)) return bar;
      RECT menuBar{};
      if (wingeometry::MenuBarRect(hwnd, &menuBar) && PtInRect(&menuBar, screen)) return HTMENU;
      return HTCLIENT;
    }
    case WM_NCLBUTTONDOWN:
      // A press on the menu bar runs it.
      if (wParam == HTMENU) {
        // A press on the menu bar becomes a system command carrying the same point.
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + HTMENU, lParam);
        return 0;
      }
      winscroll::NcMouse(hwnd, message, wParam, lParam);
      return 0;
    case WM_NCLBUTTONDBLCLK:
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONUP:
      winscroll::NcMouse(hwnd, message, wParam, lParam);
      return 0;
    case WM_ACTIVATE:
      // On activation, unless minimised, the window takes the focus when the focus is neither it
      // nor one of its children.
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) {
        HWND focus = GetFocus();
        if (focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
      }
      return 0;
    case WM_MOUSEACTIVATE: {
      // A child asks its parent first, and any nonzero answer from the parent decides.
      HWND parent = GetParent(hwnd);
      if (parent && (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD)) {
        const LRESULT r = SendMessageA(parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    }
    case WM_SETCURSOR: {
      // A parent that handles the cursor for a child wins; otherwise the class cursor is set, only
      // over the client area.
      if (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(hwnd);
        if (parent && SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      }
      if (static_cast<SHORT>(LOWORD(lParam)) == HTCLIENT) {
        auto cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrA(hwnd, GCLP_HCURSOR));
        if (cursor) {
          SetCursor(cursor);
          return TRUE;
        }
      }
      return FALSE;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
      // Children pass these messages to their parent; a top-level window answers 0.
      if (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(hwnd);
        if (parent) return SendMessageA(parent, message, wParam, lParam);
      }
      return 0;
    case WM_RBUTTONUP: {
      // A right-button release becomes WM_CONTEXTMENU with the point in screen coordinates.
      POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      ClientToScreen(hwnd, &pt);
      SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                   static_cast<LPARAM>(MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))));
      return 0;
    }
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
      // Only size changes of windows that take size limits are clamped, and never while minimised.
      if (wp && !(wp->flags & SWP_NOSIZE) && AsksMinMax(style) && !(style & WS_MINIMIZE)) {
        MINMAXINFO mmi{};
        SendMinMax(hwnd, &mmi);
        wp->cx = std::clamp<int>(wp->cx, mmi.ptMinTrackSize.x,
                                 std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
        wp->cy = std::clamp<int>(wp->cy, mmi.ptMinTrackSize.y,
                                 std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!wp) return 0;
      RECT client{};
      POINT origin{};
      DWORD style = 0;
      WithWindow(hwnd, [&](Window& w) {
        client = wintable::ClientRectLocked(w);
        const RECT insets = wintable::NonClientInsetsLocked(w);
        origin = POINT{w.rect.left + insets.left, w.rect.top + insets.top};
        style = w.style;
        return 0;
      });
      // Flag values carried in WINDOWPOS by the window-position code; when set, they say the
      // client area did not move, did not change size, or the min/max state changed.
      constexpr UINT kNoClientSize = 0x0800, kNoClientMove = 0x1000, kStateChanged = 0x8000;
      if (!(wp->flags & kNoClientMove))
        SendMessageA(hwnd, WM_MOVE, 0,
                     static_cast<LPARAM>(MAKELONG(static_cast<WORD>(origin.x),
                                                  static_cast<WORD>(origin.y))));
      // WM_SIZE is also sent when only the state changed, so minimising, maximising and restoring
      // are reported even at the same size. WS_MAXIMIZE is checked last when choosing the kind.
      if (!(wp->flags & kNoClientSize) || (wp->flags & kStateChanged)) {
        WPARAM kind = SIZE_RESTORED;
        if (style & WS_MINIMIZE) kind = SIZE_MINIMIZED;
        if (style & WS_MAXIMIZE) kind = SIZE_MAXIMIZED;
        SendMessageA(hwnd, WM_SIZE, kind,
                     static_cast<LPARAM>(MAKELONG(static_cast<WORD>(client.right),
                                                  static_cast<WORD>(client.bottom))));
      }
      return 0;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR: {
      // The classic colours: text on the window colour in edits and lists,
      // on the face colour elsewhere.
      const HDC dc = reinterpret_cast<HDC>(wParam);
      // Edits and list boxes get the window colour, scroll bars the scroll-bar colour, and every
      // other control the face colour.
      const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
      const int back = message == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR
                       : field                          ? COLOR_WINDOW
                                                        : COLOR_BTNFACE;
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(back));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
    }
    case WM_CANCELMODE:
      winmenu::CancelMode();
      // Capture is released only if this window holds it.
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      return TRUE;
    default:
      return 0;
  }
}

namespace {
// Fills the defaults for a maximised window, then lets the procedure change them with
// WM_GETMINMAXINFO.
void SendMinMax(HWND hwnd, MINMAXINFO* mmi) {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT insets{};
  WithWindow(hwnd, [&](Window& w) {
    insets = wintable::NonClientInsetsLocked(w);
    return 0;
  });
  // A maximised window covers the work area with its frame outside it; the
  // caption and menu stay inside.
  const int frameX = insets.left;
  // The bottom inset measures the frame because the top inset also holds the caption and menu.
  // With a 1920 x 1040 work area and insets of 4, the maximised size is 1928 x 1048 at (-4, -4).
  const int frameY = insets.bottom;
  mmi->ptMaxSize = POINT{work.right - work.left + 2 * frameX, work.bottom - work.top + 2 * frameY};
  mmi->ptMaxPosition = POINT{-frameX, -frameY};
  mmi->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi->ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(mmi));
}
}  // namespace

// The maximised rectangle of a window on the screen (for geometry.cpp).
RECT MaximizedRectOf(HWND hwnd) {
  // The size is the smaller of the maximised size and the maximum track size; the position is
  // relative to the work area's corner.
  MINMAXINFO mmi{};
  SendMinMax(hwnd, &mmi);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const LONG cx = wintable::ClampSize(std::min(mmi.ptMaxSize.x, mmi.ptMaxTrackSize.x));
  const LONG cy = wintable::ClampSize(std::min(mmi.ptMaxSize.y, mmi.ptMaxTrackSize.y));
  const LONG x = wintable::ClampCoordinate(static_cast<long long>(work.left) + mmi.ptMaxPosition.x);
  const LONG y = wintable::ClampCoordinate(static_cast<long long>(work.top) + mmi.ptMaxPosition.y);
  return RECT{x, y, x + cx, y + cy};
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  std::lock_guard<std::mutex> lock(wintable::g_mutex);
  auto w = wintable::FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      // A child reports its parent, a top-level window its owner.
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID:
      // A child's id is kept in the `menu` field.
      return reinterpret_cast<LONG_PTR>(w->menu);
    case GWL_STYLE:
      // Styles are sign-extended through LONG, so a style with WS_POPUP (0x80000000) reads back
      // negative.
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA:
      return w->userData;
    default:
      break;
  }
  // Extra bytes are read at any byte offset that leaves a whole LONG_PTR inside: with 16 extra
  // bytes and an 8-byte LONG_PTR, offset 8 works and offset 12 fails.
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  LONG_PTR value;
  std::memcpy(&value, w->extra.data() + index, sizeof(value));
  return value;
}

struct STYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
};

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  // Whatever the procedure leaves in styleNew during WM_STYLECHANGING is stored, so it can change
  // the new style.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    // Style changes are announced with WM_STYLECHANGING / WM_STYLECHANGED;
    // the client area follows the new frame at once.
    bool ok = false;
    STYLESTRUCT ss{};
    bool top = false;
    WithWindow(hwnd, [&](Window& w) {
      ok = true;
      ss.styleOld = index == GWL_STYLE ? w.style : w.exStyle;
      top = !w.parent;
      return 0;
    });
    // An unknown window has already had its last error set by WithWindow.
    if (!ok) return 0;
    ss.styleNew = static_cast<DWORD>(value);
    wintable::Deliver(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index),
                      reinterpret_cast<LPARAM>(&ss));
    RECT client{};
    WithWindow(hwnd, [&](Window& w) {
      if (index == GWL_STYLE)
        w.style = ss.styleNew;
      else
        w.exStyle = ss.styleNew;
      client = wintable::DesktopRectOnScreenLocked(w);
      return 0;
    });
    // For a top-level window the display and store follow the new frame before WM_STYLECHANGED is
    // sent.
    if (top) {
      GetWindowDisplay().SetClientRect(hwnd, client);
      winpaint::ResizeStore(hwnd);
    }
    wintable::Deliver(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index),
                      reinterpret_cast<LPARAM>(&ss));
    // Only clearing WS_DISABLED on a top-level window is reported to the focus layer.
    if (top && index == GWL_STYLE && (ss.styleOld & WS_DISABLED) && !(ss.styleNew & WS_DISABLED))
      winfocus::Enabled(hwnd);
    // The old value is returned through LONG, so it is sign-extended like GetWindowLongPtrA's.
    return static_cast<LONG>(ss.styleOld);
  }
  std::lock_guard<std::mutex> lock(wintable::g_mutex);
  auto w = wintable::FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT: {
      // The owner of a top-level window (the parent of a child is changed by
      // SetParent only).
      if (w->parent) return reinterpret_cast<LONG_PTR>(w->parent);
      old = reinterpret_cast<LONG_PTR>(w->owner);
      auto o = wintable::FindLocked(reinterpret_cast<HWND>(value));
      auto root = o ? wintable::RootLocked(*o) : nullptr;
      // The owner becomes the given window's top-level window; an unknown window, or one whose
      // top-level window is this one, leaves no owner.
      w->owner = root && root->hwnd != hwnd ? root->hwnd : nullptr;
      return old;
    }
    case GWLP_ID:
      old = reinterpret_cast<LONG_PTR>(w->menu);
      w->menu = reinterpret_cast<HMENU>(value);
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default:
      break;
  }
  // The same bounds as GetWindowLongPtrA; the old bytes are returned.
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::memcpy(&old, w->extra.data() + index, sizeof(old));
  std::memcpy(w->extra.data() + index, &value, sizeof(value));
  return old;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  const DWORD thread = wintable::OwnerThread(hwnd);
  // Every live window reports this process.
  if (processId) *processId = thread ? static_cast<DWORD>(getpid()) : 0;
  return thread;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  std::lock_guard<std::mutex> lock(wintable::g_mutex);
  // Class names match without regard to case; a null class or null name matches any.
  const std::string cls = className ? wintable::Lower(className) : std::string();
  std::map<std::uintptr_t, HWND> ordered;
  for (auto& [key, w] : wintable::g_windows) {
    if (w->parent || w->destroying || !ThreadHasQueue(w->threadId)) continue;
    if (className && wintable::Lower(w->cls->name.c_str()) != cls) continue;
    if (windowName && w->title != windowName) continue;
    ordered[key] = w->hwnd;
  }
  // The lowest handle, the earliest created among the matches, wins.
  return ordered.empty() ? nullptr : ordered.begin()->second;
}

// ---- the tree ---------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
  std::lock_guard<std::mutex> lock(wintable::g_mutex);
  auto w = wintable::FindLocked(hwnd);
  if (!w) return nullptr;
  // A child gives its parent and a popup its owner; any other window gives its parent field.
  if (w->style & WS_CHILD) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return w->parent;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  std::lock_guard<std::mutex> lock(wintable::g_mutex);
  auto w = wintable::FindLocked(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT:
      // A top-level window's parent is the desktop pseudo-handle, never null.
      return w->parent ? w->parent : kDesktop;
    case GA_ROOT:
      return wintable::RootLocked(*w)->hwnd;
    case GA_ROOTOWNER: {
      auto root = wintable::RootLocked(*w);
      // Follows owner links from the top-level window up to the last owner that still exists.
      while (root && root->owner) {
        auto o = wintable::FindLocked(root->owner);
        if (!o) break;
        root = o;
      }
      return root ? root->hwnd : nullptr;
    }
    default:
      return nullptr;
  }
}

HWND SetParent(HWND child, HWND newParent) {
  if (newParent == kDesktop) newParent = nullptr;
  HWND previous = nullptr;
  bool shown = false;
  RECT rect{};
  {
    std::lock_guard<std::mutex> lock(wintable::g_mutex);
    auto w = wintable::FindLocked(child);
    std::shared_ptr<Window> np;
    // Both windows must exist, unless the new parent is null or the desktop.
    if (!w || (newParent && !(np = wintable::FindLocked(newParent)))) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // A window cannot become its own descendant.
    for (auto p = np; p; p = p->parent ? wintable::FindLocked(p->parent) : nullptr)
      if (p->hwnd == child) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
    // A former top-level window reports the desktop pseudo-handle as its previous parent.
    previous = w->parent ? w->parent : kDesktop;
    shown = wintable::IsShownLocked(*w);
    rect = w->rect;
    wintable::Unlink(*w);
    w->parent = newParent;
    if (np) {
      // Unlike a newly created child, a moved child goes to the top of its new siblings.
      np->children.insert(np->children.begin(), child);
    } else {
      wintable::g_topOrder.insert(wintable::g_topOrder.begin(), child);
      // A window that becomes top-level gets a backing store if it has none.
      if (!w->store) w->store = std::make_shared<wintable::BackingStore>();
    }
  }
  // Where the window was shown in its old parent, that area is repainted.
  if (shown && previous != kDesktop) InvalidateRect(previous, &rect, TRUE);
  if (!newParent) winpaint::ResizeStore(child);
  InvalidateRect(child, nullptr, TRUE);
  return previous;
}

namespace {
// Null when the parent's record is gone.
const std::vector<HWND>* SiblingsLocked(const Window& w) {
  if (!w.parent) return &wintable::g_topOrder;
  auto p = wintable::FindLocked(w.parent);
  return p ? &p->children : nullptr;
}
}  // namespace

HWND GetWindow(HWND hwnd, UINT relation) {
  std::lock_guard<std::mutex> lock(wintable::g_mutex);
  auto w = wintable::FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  switch (relation) {
    case GW_CHILD:
      // The first child is the topmost one.
      return w->children.empty() ? nullptr : w->children.front();
    case GW_OWNER:
      return w->parent ? nullptr : w->owner;
    case GW_ENABLEDPOPUP:
      return nullptr;
    default:
      break;
  }
  const std::vector<HWND>* sib = SiblingsLocked(*w);
  if (!sib || sib->empty()) return nullptr;
  auto it = std::find(sib->begin(), sib->end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST:
      return sib->front();
    case GW_HWNDLAST:
      return sib->back();
    case GW_HWNDNEXT:
      // A handle missing from its own sibling list has no next or previous window.
      return it == sib->end() || it + 1 == sib->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return it == sib->end() || it == sib->begin() ? nullptr : *(it - 1);
    default:
      return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  if (!hwnd || hwnd == kDesktop) {
    std::lock_guard<std::mutex> lock(wintable::g_mutex);
    // The first live entry of the top-level order, skipping handles of ended threads.
    for (HWND h : wintable::g_topOrder)
      if (wintable::FindLocked(h)) return h;
    return nullptr;
  }
  return GetWindow(hwnd, GW_CHILD);
}

namespace {
void CollectDescendants(HWND hwnd, std::vector<HWND>* out) {
  std::vector<HWND> children;
  {
    std::lock_guard<std::mutex> lock(wintable::g_mutex);
    auto w = wintable::FindLocked(hwnd);
    if (!w) return;
    // The children are copied and the lock released before recursing, since the mutex cannot be
    // taken twice by one thread.
    children = w->children;
  }
  for (HWND c : children) {
    out->push_back(c);
    CollectDescendants(c, out);
  }
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> all;
  // With no parent, every top-level window in creation order is listed, each followed by its
  // descendants depth first.
  if (!parent || parent == kDesktop) {
    for (HWND top : wintable::TopLevelWindows()) {
      all.push_back(top);
      CollectDescendants(top, &all);
    }
  } else {
    CollectDescendants(parent, &all);
  }
  // The list is built before any callback runs, so windows made during the callbacks are not
  // visited and destroyed ones are skipped. The result is TRUE even when the callback stops early.
  for (HWND h : all)
    if (IsWindow(h) && !proc(h, lParam)) break;
  return TRUE;
}

namespace {
BOOL EnumTop(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> tops;
  {
    std::lock_guard<std::mutex> lock(wintable::g_mutex);
    for (HWND h : wintable::g_topOrder) {
      auto w = wintable::FindLocked(h);
      // Thread id 0 takes the windows of every thread; the list is in z-order, topmost first.
      if (w && (!threadId || w->threadId == threadId)) tops.push_back(h);
    }
  }
  for (HWND h : tops)
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  return TRUE;
}
}  // namespace

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) { return EnumTop(0, proc, lParam); }
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  return EnumTop(threadId, proc, lParam);
}

BOOL IsChild(HWND parent, HWND hwnd) {
  if (!parent || !hwnd) return FALSE;
  std::lock_guard<std::mutex> lock(wintable::g_mutex);
  auto w = wintable::FindLocked(hwnd);
  // Climbs parent links only while each window has WS_CHILD; owners are not followed.
  while (w && w->parent && (w->style & WS_CHILD)) {
    if (w->parent == parent) return TRUE;
    w = wintable::FindLocked(w->parent);
  }
  return FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
  std::lock_guard<std::mutex> lock(wintable::g_mutex);
  auto w = wintable::FindLocked(dialog);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Only direct children are searched, by the id kept in their `menu` field.
  for (HWND c : w->children) {
    auto cw = wintable::FindLocked(c);
    if (cw && static_cast<int>(reinterpret_cast<std::intptr_t>(cw->menu)) == id) return c;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  std::lock_guard<std::mutex> lock(wintable::g_mutex);
  auto w = wintable::FindLocked(hwnd);
  // Only windows with WS_CHILD have an id; others give 0.
  if (!w || !(w->style & WS_CHILD)) return 0;
  return static_cast<int>(reinterpret_cast<std::intptr_t>(w->menu));
}

HWND GetDesktopWindow() { return kDesktop; }

// ---- properties and text ------------------------------------------------------------

namespace {
std::string PropKey(LPCSTR name) {
  // An atom given in place of a name (a small integer) has a key of its own.
  const auto v = reinterpret_cast<std::uintptr_t>(name);
  // Values below 0x10000 are treated as atoms and keyed by OrdinalText; names are lower-cased, so
  // lookup ignores case.
  if (v < 0x10000) return OrdinalText(v);
  return wintable::Lower(name);
}
}  // namespace

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE value) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WithWindow(hwnd, [&](Window& w) {
    // Setting an existing property replaces its value.
    w.props[PropKey(name)] = value;
    return TRUE;
  });
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
  if (!name) return nullptr;
  return WithWindow(hwnd, [&](Window& w) -> HANDLE {
    auto it = w.props.find(PropKey(name));
    return it == w.props.end() ? nullptr : it->second;
  });
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
  if (!name) return nullptr;
  return WithWindow(hwnd, [&](Window& w) -> HANDLE {
    auto it = w.props.find(PropKey(name));
    if (it == w.props.end()) return nullptr;
    HANDLE v = it->second;
    w.props.erase(it);
    return v;
  });
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The text goes through WM_SETTEXT so the window procedure can see or change it; null is sent as
  // an empty string.
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                       : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  // The buffer is emptied first, so a failed call still leaves a terminated string.
  if (buffer && size > 0) buffer[0] = '\0';
  if (!IsWindow(hwnd) || !buffer || size <= 0) return 0;
  return static_cast<int>(
      SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
  if (!IsWindow(hwnd)) return 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  std::string name = WithWindow(hwnd, [](Window& w) { return w.cls->name; });
  // An unknown window gives an empty name and 0.
  if (name.empty()) return 0;
  return CopyText(name, buffer, size);
}

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) {
  // The values belong to the class record, which every window of the class shares.
  return WithWindow(hwnd, [&](Window& w) -> ULONG_PTR {
    switch (index) {
      case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(w.cls->background);
      case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(w.cls->cursor);
      case GCLP_HICON:
        return reinterpret_cast<ULONG_PTR>(w.cls->icon);
      case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(w.cls->proc);
      case GCL_STYLE:
        return w.cls->style;
      default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
  });
}

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  // A change here applies to every window of the class; the class procedure cannot be set and
  // takes the error path.
  return WithWindow(hwnd, [&](Window& w) -> ULONG_PTR {
    ULONG_PTR old = 0;
    switch (index) {
      case GCLP_HBRBACKGROUND:
        old = reinterpret_cast<ULONG_PTR>(w.cls->background);
        w.cls->background = reinterpret_cast<HBRUSH>(value);
        return old;
      case GCLP_HCURSOR:
        old = reinterpret_cast<ULONG_PTR>(w.cls->cursor);
        w.cls->cursor = reinterpret_cast<HCURSOR>(value);
        return old;
      case GCLP_HICON:
        old = reinterpret_cast<ULONG_PTR>(w.cls->icon);
        w.cls->icon = reinterpret_cast<HICON>(value);
        return old;
      case GCL_STYLE:
        old = w.cls->style;
        w.cls->style = static_cast<UINT>(value);
        return old;
      default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
  });
}
