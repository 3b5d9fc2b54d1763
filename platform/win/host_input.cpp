// The desktop's events as window messages: mouse messages to the deepest
// visible, enabled child under the pointer (or to the capture window), keys
// and typed text to the focus window, moves, sizes, closes and focus changes
// to the top-level window.
#include "platform/win/host_input.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "platform/base/sjis.h"
#include "platform/thread/clock.h"
#include "platform/thread/threads.h"
#include "platform/fs/files.h"
#include "platform/win/controls/standard_bars.h"
#include "platform/win/drop.h"
#include "platform/win/focus.h"
#include "platform/win/hooks.h"
#include "platform/win/menu.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messagebox.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/window_table.h"

namespace {

struct LastClick {
  HWND hwnd = nullptr;
  int button = 0;
  DWORD time = 0;
  POINT pt{};
};
std::mutex g_mutex;
LastClick g_lastClick;

LPARAM PointParam(LONG x, LONG y) {
  return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}

bool IsTopLevel(HWND top) {
  auto w = wintable::Find(top);
  return w && !w->parent;
}

// The deepest visible, enabled window under a screen point inside `parent`
// (a window answering WM_NCHITTEST with HTTRANSPARENT lets the point through
// to the windows below it; a disabled child keeps it for its parent).
HWND HitTest(HWND parent, POINT screen) {
  std::vector<HWND> children;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto p = wintable::FindLocked(parent);
    if (!p) return nullptr;
    const RECT c = wintable::ClientRectOnScreenLocked(*p);
    if (screen.x < c.left || screen.x >= c.right || screen.y < c.top || screen.y >= c.bottom)
      return parent;
    children = p->children;
  }
  for (HWND child : children) {
    RECT r{};
    bool visible = false, disabled = false;
    {
      std::lock_guard<std::mutex> lock(wintable::Mutex());
      auto w = wintable::FindLocked(child);
      if (!w) continue;
      visible = (w->style & WS_VISIBLE) != 0;
      disabled = (w->style & WS_DISABLED) != 0;
      r = wintable::WindowRectOnScreenLocked(*w);
    }
    if (!visible || !PtInRect(&r, screen)) continue;
    if (disabled) return parent;
    const LRESULT hit = SendMessageA(child, WM_NCHITTEST, 0, PointParam(screen.x, screen.y));
    if (hit == HTTRANSPARENT) continue;
    return HitTest(child, screen);
  }
  return parent;
}

// A point of the area the desktop shows (the menu bar band, then the client
// area) on the screen.
POINT ScreenPoint(HWND top, int x, int y) {
  RECT shown{};
  wingeometry::DesktopRect(top, &shown);
  return wininput::SetPointer(POINT{shown.left + x, shown.top + y});
}

// The window keys and text go to: the focus window of the top-level
// window's thread, or its active window when nothing has the focus.
HWND KeyTarget(HWND top, bool* noFocus) {
  const DWORD thread = wintable::OwnerThread(top);
  // A menu loop takes every key of its thread.
  if (HWND menu = winmenu::KeyWindowOf(thread)) {
    *noFocus = false;
    return menu;
  }
  HWND focus = winfocus::FocusOf(thread);
  *noFocus = focus == nullptr;
  if (focus) return focus;
  HWND active = winfocus::ActiveOf(thread);
  return active ? active : top;
}

UINT ButtonMessage(int button, bool down, bool dbl) {
  const UINT base = button == 1 ? WM_LBUTTONDOWN : button == 2 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  if (!down) return base + 1;
  return dbl ? base + 2 : base;
}

UINT ButtonKey(int button) { return button == 1 ? VK_LBUTTON : button == 2 ? VK_RBUTTON : VK_MBUTTON; }

// The hit-test code of a point outside the window's client area (its
// standard scroll bars answer HTVSCROLL / HTHSCROLL), HTCLIENT inside it.
LRESULT NonClientHit(HWND target, POINT screen) {
  POINT pt = screen;
  ScreenToClient(target, &pt);
  RECT c{};
  GetClientRect(target, &c);
  if (PtInRect(&c, pt)) return HTCLIENT;
  return SendMessageA(target, WM_NCHITTEST, 0, PointParam(screen.x, screen.y));
}

bool OnScrollBar(LRESULT hit) { return hit == HTVSCROLL || hit == HTHSCROLL; }
// The non-client parts that take the pointer themselves: the standard
// scroll bars and the menu bar.
bool OnNonClientPart(LRESULT hit) { return OnScrollBar(hit) || hit == HTMENU; }

// Whether a top-level window is `owner` or one of the windows it owns.
bool OwnedBy(HWND top, HWND owner) {
  for (HWND h = top; h; h = GetWindow(h, GW_OWNER))
    if (h == owner) return true;
  return false;
}

}  // namespace

void HostWindowMoved(HWND top, const RECT& client) {
  if (IsTopLevel(top)) wingeometry::MovedByDesktop(top, client);
}

void HostWindowCloseRequested(HWND top) {
  // The close box of a window that a modal window disables does nothing.
  if (!IsTopLevel(top) || !IsWindowEnabled(top)) return;
  // The desktop's close box (or its Alt+F4, whose F4 the program never sees)
  // ends a menu mode, as a click on the frame does, and makes the Alt held
  // for it no tap: its release opens no menu in whatever window it reaches.
  winmenu::CancelAltTap();
  if (wintable::OwnerThread(top) == GetCurrentThreadId()) winmenu::CancelMode();
  PostMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void HostWindowShowChanged(HWND top, int showCommand) {
  if (!IsTopLevel(top)) return;
  // The desktop has already done it; the window decides, as it does for its
  // own title bar's boxes, through WM_SYSCOMMAND (DefWindowProc minimises,
  // maximises or restores).  A desktop that minimises a window minimises
  // the windows it owns with it: the request is its topmost shown owner's,
  // made once.  A window the program hides is out of it: what the desktop
  // did to it (the windows it minimised with their owner, events that come
  // after the program hid it) asks nothing.
  HWND target = top;
  if (showCommand == SW_MINIMIZE && IsWindowVisible(top))
    for (HWND owner = GetWindow(top, GW_OWNER); owner && IsWindowVisible(owner); owner = GetWindow(owner, GW_OWNER))
      target = owner;
  UINT command = 0;
  if (IsWindowVisible(target)) {
    switch (showCommand) {
      case SW_MINIMIZE:
        if (!IsIconic(target)) command = SC_MINIMIZE;
        break;
      case SW_MAXIMIZE:
        if (!IsZoomed(target)) command = SC_MAXIMIZE;
        break;
      case SW_RESTORE:
        if (IsIconic(target) || IsZoomed(target)) command = SC_RESTORE;
        break;
      default:
        break;
    }
  }
  // A window a modal box disables cannot be minimised, as on Windows: a
  // window manager that minimises the box with its owner (or the owner
  // alone) is undone, or the box would be gone with the windows it blocks.
  if (command == SC_MINIMIZE && !IsWindowEnabled(target)) command = 0;
  if (command == SC_MINIMIZE && OwnedBy(winfocus::ActiveOf(wintable::OwnerThread(target)), target)) {
    // The desktop took its focus away with the window: the program is no
    // longer active, and hiding or minimising its active window hands the
    // activation to none of its other windows.
    winfocus::Activate(nullptr, true, false);
    wininput::ReleaseAllKeys();
  }
  if (command) SendMessageA(target, WM_SYSCOMMAND, command, 0);
  // The desktop shows the window as the program has it: one that refused
  // stays (or comes back) as it was.  The windows the desktop minimised
  // with their owner come back with it.
  if (IsWindow(target)) wingeometry::ShowAsLaidOut(target);
}

void HostWindowFocus(HWND top, bool gained) {
  if (!IsTopLevel(top)) return;
  if (gained) {
    // A window manager gives its focus to a window it maps, also to one the
    // program shows minimised (the minimised editor's entry), and may still
    // report it for a window the program has hidden since: that activates
    // nothing.  Restoring the window is what brings the program back.
    if (IsIconic(top) || !IsWindowVisible(top)) return;
    // The dialog that kept itself disabled while its box ran takes the
    // activation back once it is enabled; the window manager's choice of
    // another window meanwhile is not followed.
    if (winfocus::HandoverPending(wintable::OwnerThread(top))) return;
    if (!IsWindowEnabled(top)) {
      // A disabled window hands the activation to the modal box over it or
      // over its owner.
      if (HWND box = winfocus::ModalBoxOf(top)) winfocus::Activate(box, false, false);
      return;
    }
    winfocus::Activate(top, true, false);
    return;
  }
  if (winfocus::ActiveOf(wintable::OwnerThread(top)) == top) {
    winfocus::Activate(nullptr, true, false);
    wininput::ReleaseAllKeys();
  }
}

void HostDesktopGrab() {
  // Only a key held now: a grab that comes after a tap's release (which the
  // program may not have taken yet) leaves the tap as it is.
  if ((GetAsyncKeyState(VK_MENU) | GetAsyncKeyState(VK_F10)) & 0x8000) winmenu::CancelAltTap();
}

void HostWindowExposed(HWND top) {
  // The whole store: the menu bar band and the client area.
  if (IsTopLevel(top)) winpaint::ShowStore(top, RECT{0, 0, wintable::kMaxStoreSide, wintable::kMaxStoreSide});
}

void HostMouseMove(HWND top, int x, int y) {
  if (!IsTopLevel(top)) return;
  const POINT screen = ScreenPoint(top, x, y);
  HWND target = GetCapture();
  if (!target) {
    if (!IsWindowEnabled(top)) {
      SendMessageA(top, WM_SETCURSOR, reinterpret_cast<WPARAM>(top),
                   static_cast<LPARAM>(MAKELONG(static_cast<WORD>(HTERROR), WM_MOUSEMOVE)));
      return;
    }
    target = HitTest(top, screen);
    if (!target) return;
    wininput::PointerOver(target);
    const LRESULT hit = NonClientHit(target, screen);
    SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                 static_cast<LPARAM>(MAKELONG(static_cast<WORD>(hit), WM_MOUSEMOVE)));
    if (OnNonClientPart(hit)) {
      PostMessageA(target, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), PointParam(screen.x, screen.y));
      return;
    }
  } else if (winscroll::TrackingStandardBar(target)) {
    // A held standard scroll bar follows the pointer.
    PostMessageA(target, WM_NCMOUSEMOVE, HTVSCROLL, PointParam(screen.x, screen.y));
    return;
  }
  POINT pt = screen;
  ScreenToClient(target, &pt);
  PostMessageA(target, WM_MOUSEMOVE, wininput::MouseKeyFlags(), PointParam(pt.x, pt.y));
}

void HostMouseButton(HWND top, int button, bool down, int x, int y) {
  if (!IsTopLevel(top) || button < 1 || button > 3) return;
  wininput::SetKeyDown(ButtonKey(button), down);
  // Alt held for a click is no tap of Alt: its release opens no menu bar.
  if (down) winmenu::CancelAltTap();
  const POINT screen = ScreenPoint(top, x, y);
  HWND target = GetCapture();
  bool dbl = false;
  if (!target) {
    if (!IsWindowEnabled(top)) {
      if (down) {
        MessageBeep(MB_OK);
        if (HWND box = winfocus::ModalBoxOf(top)) winfocus::Activate(box, false, false);
      }
      return;
    }
    target = HitTest(top, screen);
    if (!target) return;
    const UINT message = ButtonMessage(button, down, false);
    if (down && winfocus::ActiveOf(wintable::OwnerThread(top)) != top) {
      const LRESULT ma = SendMessageA(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                      static_cast<LPARAM>(MAKELONG(HTCLIENT, message)));
      if (ma != MA_NOACTIVATE && ma != MA_NOACTIVATEANDEAT) winfocus::Activate(top, false, true);
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return;
      if (!IsWindow(target)) return;
    } else if (down) {
      // A click on the active window gives it the desktop's keyboard focus
      // when the desktop has it elsewhere (no window manager gives it).
      winfocus::Activate(top, false, true);
    }
    const LRESULT hit = NonClientHit(target, screen);
    SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                 static_cast<LPARAM>(MAKELONG(static_cast<WORD>(hit), message)));
    if (OnNonClientPart(hit)) {
      // A press on a standard scroll bar or on the menu bar goes to the
      // bar, not the window; so does a release there (which ends a press
      // the program has not taken yet when the desktop reports both).
      if (button == 1)
        winhooks::PostInputMessage(target, down ? WM_NCLBUTTONDOWN : WM_NCLBUTTONUP, static_cast<WPARAM>(hit),
                                   PointParam(screen.x, screen.y));
      return;
    }
  }
  if (down) {
    const DWORD now = timeGetTime();
    const bool dblClass = (GetClassLongPtrA(target, GCL_STYLE) & CS_DBLCLKS) != 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    const LastClick& last = g_lastClick;
    dbl = dblClass && last.hwnd == target && last.button == button &&
          now - last.time <= GetDoubleClickTime() &&
          std::abs(screen.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
          std::abs(screen.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // A double-click ends the sequence: a third click is a new first one.
    g_lastClick = dbl ? LastClick{} : LastClick{target, button, now, screen};
  }
  POINT pt = screen;
  ScreenToClient(target, &pt);
  winhooks::PostInputMessage(target, ButtonMessage(button, down, dbl), wininput::MouseKeyFlags(),
                             PointParam(pt.x, pt.y));
}

void HostMouseWheel(HWND top, int delta, int x, int y) {
  if (!IsTopLevel(top) || !IsWindowEnabled(top)) return;
  const POINT screen = ScreenPoint(top, x, y);
  bool noFocus = false;
  HWND target = KeyTarget(top, &noFocus);
  const WPARAM wp = static_cast<WPARAM>(
      MAKELONG(static_cast<WORD>(wininput::MouseKeyFlags()), static_cast<WORD>(static_cast<SHORT>(delta))));
  PostMessageA(target, WM_MOUSEWHEEL, wp, PointParam(screen.x, screen.y));
}

void HostMouseLeft() {
  if (!GetCapture()) wininput::PointerOver(nullptr);
}

void HostKey(HWND top, UINT vk, UINT scanCode, bool extended, bool down, bool repeat) {
  if (vk == 0 || vk > 0xFF) return;
  const bool wasDown = (GetAsyncKeyState(static_cast<int>(vk)) & 0x8000) != 0;
  wininput::SetKeyDown(vk, down);
  // Keys follow the focus (which a modal window has taken), whichever
  // desktop window reported them.  A key with no window moves the key state
  // only, and an Alt whose press or release no window saw is no tap.
  if (!IsTopLevel(top)) {
    wininput::KeysTakenNow();  // no message carries the change
    winmenu::CancelAltTap();
    return;
  }
  // Messages carry the generic modifier keys, as the original platform does.
  UINT messageVk = vk;
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) messageVk = VK_SHIFT;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) messageVk = VK_CONTROL;
  if (vk == VK_LMENU || vk == VK_RMENU) messageVk = VK_MENU;
  // The message is made from the keys as they are now; GetKeyState answers
  // as of the last message the program took.
  const bool alt = (GetAsyncKeyState(VK_MENU) & 0x8000) != 0 || messageVk == VK_MENU;
  const bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  winmenu::NoteKey(messageVk, down, repeat || wasDown);
  bool noFocus = false;
  HWND target = KeyTarget(top, &noFocus);
  const bool sys = (alt && !ctrl) || messageVk == VK_F10 || noFocus;
  UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  LPARAM lp = 1;  // repeat count
  lp |= static_cast<LPARAM>(scanCode & 0xFF) << 16;
  if (extended) lp |= KF_EXTENDED_BIT;
  if (alt && !ctrl && sys) lp |= KF_ALTDOWN_BIT;
  if (!down || repeat || wasDown) lp |= KF_REPEAT_BIT;
  if (!down) lp |= static_cast<LPARAM>(1) << 31;
  winhooks::PostInputMessage(target, message, messageVk, lp);
}

void HostText(HWND top, const char* utf8) {
  if (!utf8 || !*utf8 || !IsTopLevel(top)) return;
  const bool alt = (GetAsyncKeyState(VK_MENU) & 0x8000) != 0, ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  if (alt && !ctrl && !utf8[1] && std::isalnum(static_cast<unsigned char>(utf8[0]))) return;
  bool noFocus = false;
  HWND target = KeyTarget(top, &noFocus);
  const std::string sjis = Utf8ToSjis(utf8);
  // A double-byte character is two WM_CHAR messages, lead byte first.
  for (unsigned char c : sjis) PostMessageA(target, WM_CHAR, c, 1);
}

void HostComposition(HWND top, const char* utf8, int cursor) {
  if (!IsTopLevel(top)) return;
  bool noFocus = false;
  HWND target = KeyTarget(top, &noFocus);
  const std::string text = utf8 ? Utf8ToSjis(utf8) : std::string();
  const ImeComposition before = GetImeComposition();
  const bool was = !before.text.empty(), now = !text.empty();
  constexpr LPARAM kCompositionString = 0x0008;  // GCS_COMPSTR
  if (now) {
    wininput::SetComposition(ImeComposition{target, text, cursor});
    if (!was) PostMessageA(target, WM_IME_STARTCOMPOSITION, 0, 0);
    PostMessageA(target, WM_IME_COMPOSITION, 0, kCompositionString);
  } else if (was) {
    wininput::SetComposition(ImeComposition{});
    PostMessageA(before.hwnd ? before.hwnd : target, WM_IME_ENDCOMPOSITION, 0, 0);
  }
}

void HostInputTaken(MSG* msg) {
  if (msg->message == WM_LBUTTONUP && msg->hwnd && winscroll::TrackingStandardBar(msg->hwnd)) {
    POINT pt{static_cast<short>(LOWORD(static_cast<DWORD>(msg->lParam))),
             static_cast<short>(HIWORD(static_cast<DWORD>(msg->lParam)))};
    ClientToScreen(msg->hwnd, &pt);
    msg->message = WM_NCLBUTTONUP;
    msg->wParam = HTVSCROLL;
    msg->lParam = PointParam(pt.x, pt.y);
  }
}

void HostFilesDropped(HWND top, const std::vector<std::string>& hostPaths, int x, int y) {
  if (!IsTopLevel(top) || !IsWindowEnabled(top) || hostPaths.empty()) return;
  POINT screen{};
  HWND target = top;
  if (x >= 0 && y >= 0) {
    screen = ScreenPoint(top, x, y);
    if (HWND under = HitTest(top, screen)) target = under;
  } else {
    ClientToScreen(top, &screen);
  }
  while (target != top && !(GetWindowLongPtrA(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) {
    HWND parent = GetParent(target);
    if (!parent) return;
    target = parent;
  }
  if (!(GetWindowLongPtrA(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) return;
  std::vector<std::string> paths;
  paths.reserve(hostPaths.size());
  for (const std::string& path : hostPaths) paths.push_back(WinPathFromHost(path));
  POINT pt = screen;
  ScreenToClient(target, &pt);
  RECT client{};
  GetClientRect(target, &client);
  HDROP drop = windrop::MakeDrop(std::move(paths), pt, PtInRect(&client, pt) != 0);
  if (!PostMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) DragFinish(drop);
}
