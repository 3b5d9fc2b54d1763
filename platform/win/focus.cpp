#include "platform/win/focus.h"

#include <algorithm>
#include <unordered_map>

#include "platform/base/errors.h"
#include "platform/thread/threads.h"
#include "platform/win/geometry.h"
#include "platform/win/menu.h"
#include "platform/win/messaging.h"
#include "platform/win/window_display.h"
#include "platform/win/window_table.h"

namespace {

// Guarded by wintable::Mutex().
std::unordered_map<DWORD, HWND> g_active;  // per thread
std::unordered_map<DWORD, HWND> g_focus;   // per thread
std::unordered_map<HWND, HWND> g_lastPopup;  // top-level owner -> its last active popup
// An active window that went while its owner was disabled, per thread: the
// owner takes the activation when the going window enables it.
struct Handover {
  HWND going = nullptr;
  HWND owner = nullptr;
};
std::unordered_map<DWORD, Handover> g_handover;
HWND g_capture = nullptr;
bool g_appActive = false;

HWND Lookup(const std::unordered_map<DWORD, HWND>& map, DWORD thread) {
  auto it = map.find(thread);
  return it == map.end() ? nullptr : it->second;
}

void Set(std::unordered_map<DWORD, HWND>& map, DWORD thread, HWND h) {
  if (h)
    map[thread] = h;
  else
    map.erase(thread);
}

bool Iconic(const wintable::Window& w) { return (w.style & WS_MINIMIZE) != 0; }

WPARAM ActivateParam(WORD state, bool iconic) {
  return static_cast<WPARAM>(MAKELONG(state, iconic ? 1 : 0));
}

// Moves the focus of the calling thread; the old window gets WM_KILLFOCUS and
// the new one WM_SETFOCUS.
HWND MoveFocus(HWND hwnd) {
  const DWORD self = GetCurrentThreadId();
  HWND old = nullptr;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    old = Lookup(g_focus, self);
    if (old == hwnd) return old;
    Set(g_focus, self, hwnd);
  }
  if (old && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd && GetFocus() == hwnd)
    SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

// Whether a top-level window is owned by `owner`, directly or through the
// windows that own it.
bool OwnedByLocked(const wintable::Window& w, HWND owner) {
  HWND o = w.owner;
  for (int guard = 0; o && guard < 64; ++guard) {
    if (o == owner) return true;
    auto ow = wintable::FindLocked(o);
    o = ow ? ow->owner : nullptr;
  }
  return false;
}

// Puts a top-level window at the top of the order, and every window it owns
// (and the windows those own) above it, in their order: an owned window
// stays above its owner.  Returns the shown windows raised with it, from
// the lowest to the highest.
std::vector<HWND> RaiseLocked(HWND top) {
  auto w = wintable::FindLocked(top);
  if (w->owner) g_lastPopup[w->owner] = top;
  auto& order = wintable::TopLevelOrderLocked();
  std::vector<HWND> raised;
  for (HWND h : order) {
    auto o = wintable::FindLocked(h);
    if (o && OwnedByLocked(*o, top)) raised.push_back(h);
  }
  raised.push_back(top);
  for (HWND h : raised) order.erase(std::remove(order.begin(), order.end(), h), order.end());
  order.insert(order.begin(), raised.begin(), raised.end());
  wintable::KeepTopmostAboveLocked();
  std::vector<HWND> shownAbove;
  for (auto it = raised.rbegin(); it != raised.rend(); ++it) {
    if (*it == top) continue;
    auto o = wintable::FindLocked(*it);
    if (o && (o->style & WS_VISIBLE) && !(o->style & WS_MINIMIZE)) shownAbove.push_back(*it);
  }
  return shownAbove;
}

}  // namespace

namespace winfocus {

void Activate(HWND top, bool fromDesktop, bool click) {
  const DWORD self = GetCurrentThreadId();
  HWND old = nullptr;
  bool oldIconic = false, newIconic = false, visible = false;
  std::vector<HWND> tops, ownedAbove;
  bool appChanged = false, already = false;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    if (top) {
      auto w = wintable::FindLocked(top);
      if (!w || w->threadId != self) return;
      w = wintable::RootLocked(*w);
      top = w->hwnd;
      newIconic = Iconic(*w);
      visible = (w->style & WS_VISIBLE) != 0;
    }
    // Any activation (none too) cancels a pending handover.
    g_handover.erase(self);
    old = Lookup(g_active, self);
    auto ow = old ? wintable::FindLocked(old) : nullptr;
    if (!ow) old = nullptr;
    already = old == top && (top == nullptr) == !g_appActive;
    if (!already) {
      oldIconic = ow && Iconic(*ow);
      Set(g_active, self, top);
      if (top) ownedAbove = RaiseLocked(top);
      const bool nowActive = top != nullptr;
      appChanged = nowActive != g_appActive;
      g_appActive = nowActive;
      if (appChanged)
        for (HWND h : wintable::TopLevelOrderLocked()) {
          auto w = wintable::FindLocked(h);
          if (w && w->threadId == self) tops.push_back(h);
        }
    }
  }
  if (already) {
    // Active already, but the desktop's keyboard focus may be elsewhere (the
    // box that held it went, or the desktop gave it to no window): an
    // activation the program asks for brings it back.
    if (!fromDesktop && top && visible) GetWindowDisplay().Activate(top);
    return;
  }
  // Another window takes the keyboard (or none does): a menu mode of the
  // thread ends, and an Alt held across the change is no tap, so its release
  // opens no menu in the window it reaches.
  winmenu::CancelMode();
  winmenu::CancelAltTap();
  if (old && old != top) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(top));
    SendMessageA(old, WM_ACTIVATE, ActivateParam(WA_INACTIVE, oldIconic),
                 reinterpret_cast<LPARAM>(top));
  }
  if (appChanged)
    for (HWND h : tops) SendMessageA(h, WM_ACTIVATEAPP, top ? TRUE : FALSE, 0);
  if (!top) {
    MoveFocus(nullptr);
    return;
  }
  if (GetActiveWindow() != top) return;  // a handler activated another window
  if (old != top || appChanged) {
    SendMessageA(top, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(old));
    SendMessageA(top, WM_ACTIVATE, ActivateParam(click ? WA_CLICKACTIVE : WA_ACTIVE, newIconic),
                 reinterpret_cast<LPARAM>(old));
  }
  if (GetActiveWindow() == top) {
    HWND focus = GetFocus();
    if (!focus || GetAncestor(focus, GA_ROOT) != top) {
      if (!newIconic) MoveFocus(top);
      else MoveFocus(nullptr);
    }
  }
  if (!fromDesktop && visible) GetWindowDisplay().Activate(top);
  // The desktop lays the windows it owns over it again.
  if (visible && !ownedAbove.empty()) GetWindowDisplay().KeepAbove(top, ownedAbove);
}

void WindowGoing(HWND hwnd) {
  const DWORD self = GetCurrentThreadId();
  HWND next = nullptr, otherThreads = nullptr;
  bool wasActive = false, hadFocus = false, hadCapture = false;
  Handover handover;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto w = wintable::FindLocked(hwnd);
    if (!w) return;
    HWND focus = Lookup(g_focus, self);
    for (auto f = focus ? wintable::FindLocked(focus) : nullptr; f;
         f = f->parent ? wintable::FindLocked(f->parent) : nullptr)
      if (f->hwnd == hwnd) hadFocus = true;
    hadCapture = g_capture == hwnd;
    wasActive = Lookup(g_active, self) == hwnd;
    for (auto it = g_lastPopup.begin(); it != g_lastPopup.end();)
      it = (it->first == hwnd || it->second == hwnd) ? g_lastPopup.erase(it) : std::next(it);
    if (wasActive) {
      // Activation goes to the owner when it can take it, else to the
      // topmost other visible, enabled window of the thread.
      auto usable = [&](const std::shared_ptr<wintable::Window>& c) {
        return c && c->hwnd != hwnd && c->threadId == self && !c->destroying &&
               (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED);
      };
      auto owner = w->owner ? wintable::FindLocked(w->owner) : nullptr;
      if (usable(owner)) {
        next = owner->hwnd;
      } else if (owner && owner->threadId == self && (owner->style & WS_VISIBLE) && (owner->style & WS_DISABLED)) {
        // An owner kept disabled while the going window ran (a notice that
        // enables it as it goes, a modal dialog whose opener enables it once
        // the dialog has returned) takes the activation once it is enabled;
        // no other window takes it meanwhile, so none is lifted over the
        // modal windows still open below the owner.
        handover = Handover{hwnd, owner->hwnd};
      } else {
        for (HWND h : wintable::TopLevelOrderLocked()) {
          auto c = wintable::FindLocked(h);
          if (usable(c) && c->owner != hwnd) {
            next = h;
            break;
          }
        }
      }
      // With no window of this thread to take it, the desktop's focus goes
      // to the topmost window of the program's other threads (a box that a
      // worker thread showed without an owner hands it back to the main
      // window); that window's thread is told by the desktop.
      if (!next && !handover.owner)
        for (HWND h : wintable::TopLevelOrderLocked()) {
          auto c = wintable::FindLocked(h);
          if (c && c->hwnd != hwnd && c->threadId != self && !c->destroying && c->owner != hwnd &&
              (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED)) {
            otherThreads = h;
            break;
          }
        }
    }
  }
  if (hadCapture) ReleaseCapture();
  if (wasActive && handover.owner) {
    // The program stays active, with no active window until the owner
    // takes the activation.
    bool iconic = false;
    {
      std::lock_guard<std::mutex> lock(wintable::Mutex());
      Set(g_active, self, nullptr);
      g_handover[self] = handover;
      if (auto w = wintable::FindLocked(hwnd)) iconic = Iconic(*w);
    }
    SendMessageA(hwnd, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(hwnd, WM_ACTIVATE, ActivateParam(WA_INACTIVE, iconic), 0);
  } else if (wasActive) {
    Activate(next, false, false);
    if (otherThreads) GetWindowDisplay().Activate(otherThreads);
  }
  if (hadFocus && GetFocus() && (GetFocus() == hwnd || IsChild(hwnd, GetFocus()))) {
    MoveFocus(nullptr);
  }
}

HWND EnabledPopupOf(HWND top) {
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  HWND cur = top;
  for (int guard = 0; guard < 64; ++guard) {
    auto it = g_lastPopup.find(cur);
    if (it == g_lastPopup.end()) break;
    auto w = wintable::FindLocked(it->second);
    if (!w || !(w->style & WS_VISIBLE)) break;
    cur = it->second;
  }
  if (cur == top) {
    // No remembered pop-up: any visible, enabled window owned by it, also
    // through owners that are hidden (a picker that hid itself while the
    // dialog it opened runs).
    for (HWND h : wintable::TopLevelOrderLocked()) {
      auto w = wintable::FindLocked(h);
      if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) continue;
      HWND owner = w->owner;
      for (int guard = 0; owner && owner != top && guard < 64; ++guard) {
        auto o = wintable::FindLocked(owner);
        if (!o || (o->style & WS_VISIBLE)) break;
        owner = o->owner;
      }
      if (owner == top) return h;
    }
  }
  return cur;
}

void Enabled(HWND top) {
  HWND going = nullptr;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto it = g_handover.find(GetCurrentThreadId());
    if (it == g_handover.end() || it->second.owner != top) return;
    // The window that went: going still, hidden, or destroyed already (no
    // other window was activated since, or the handover would be gone).
    auto g = wintable::FindLocked(it->second.going);
    if (!g || g->destroying || !(g->style & WS_VISIBLE)) going = it->second.going;
    g_handover.erase(it);
  }
  if (going) Activate(top, false, false);
}

bool HandoverPending(DWORD threadId) {
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  auto it = g_handover.find(threadId);
  if (it == g_handover.end()) return false;
  auto owner = wintable::FindLocked(it->second.owner);
  return owner && (owner->style & WS_VISIBLE) && (owner->style & WS_DISABLED);
}

HWND ModalBoxOf(HWND top) {
  for (HWND w = top; w; w = GetWindow(w, GW_OWNER)) {
    const HWND popup = EnabledPopupOf(w);
    if (popup != top && IsWindowEnabled(popup) && IsWindowVisible(popup)) return popup;
  }
  return nullptr;
}

HWND FocusOf(DWORD threadId) {
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  HWND h = Lookup(g_focus, threadId);
  return h && wintable::FindLocked(h) ? h : nullptr;
}

HWND ActiveOf(DWORD threadId) {
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  HWND h = Lookup(g_active, threadId);
  return h && wintable::FindLocked(h) ? h : nullptr;
}

}  // namespace winfocus

HWND GetActiveWindow() {
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  HWND h = Lookup(g_active, GetCurrentThreadId());
  return h && wintable::FindLocked(h) ? h : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
  const DWORD self = GetCurrentThreadId();
  if (hwnd) {
    auto w = wintable::Find(hwnd);
    if (!w || w->threadId != self) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  }
  HWND previous = GetActiveWindow();
  winfocus::Activate(hwnd, false, false);
  return previous;
}

HWND GetFocus() {
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  HWND h = Lookup(g_focus, GetCurrentThreadId());
  return h && wintable::FindLocked(h) ? h : nullptr;
}

HWND SetFocus(HWND hwnd) {
  const DWORD self = GetCurrentThreadId();
  if (!hwnd) return MoveFocus(nullptr);
  HWND root = nullptr;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto w = wintable::FindLocked(hwnd);
    if (!w || w->threadId != self) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    for (auto c = w; c; c = c->parent ? wintable::FindLocked(c->parent) : nullptr) {
      if (c->style & (WS_DISABLED | WS_MINIMIZE)) return nullptr;
      root = c->hwnd;
    }
  }
  HWND previous = GetFocus();
  if (GetActiveWindow() != root) {
    winfocus::Activate(root, false, false);
    if (GetActiveWindow() != root) return nullptr;
  }
  MoveFocus(hwnd);
  return previous;
}

BOOL SetForegroundWindow(HWND hwnd) {
  auto w = wintable::Find(hwnd);
  if (!w) return FALSE;
  winfocus::Activate(hwnd, false, false);
  return TRUE;
}

HWND GetForegroundWindow() {
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  if (!g_appActive) return nullptr;
  for (auto& [thread, h] : g_active)
    if (wintable::FindLocked(h)) return h;
  return nullptr;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  DWORD style = 0;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto w = wintable::FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    style = w->style;
  }
  const bool wasDisabled = (style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    SetWindowLongPtrA(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style & ~WS_DISABLED));
    SendMessageA(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    SendMessageA(hwnd, WM_CANCELMODE, 0, 0);
    SetWindowLongPtrA(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style | WS_DISABLED));
    if (GetFocus() == hwnd) SetFocus(nullptr);  // a disabled window cannot keep the focus
    if (GetCapture() == hwnd) ReleaseCapture();
    SendMessageA(hwnd, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  auto w = wintable::FindLocked(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

HWND SetCapture(HWND hwnd) {
  HWND previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    if (hwnd && !wintable::FindLocked(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    previous = g_capture && wintable::FindLocked(g_capture) ? g_capture : nullptr;
    g_capture = hwnd;
  }
  if (previous && previous != hwnd)
    SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return previous;
}

BOOL ReleaseCapture() {
  HWND previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    previous = g_capture && wintable::FindLocked(g_capture) ? g_capture : nullptr;
    g_capture = nullptr;
  }
  if (previous) SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  return g_capture && wintable::FindLocked(g_capture) ? g_capture : nullptr;
}
