/*
 * Stands in for the desktop under the headless host so tests can drive windows. Each input
 * function turns a window's client point into a point in what the desktop shows of its top-level
 * window, passes the event to a Host* entry point, then calls Pump so the resulting messages are
 * handled before it returns. Scripted actions wait in a thread-local queue that an idle hook
 * drains one at a time. The hook declines while Pump is inside PeekMessageA, so actions run from
 * modal loops such as RunModal's. The pixel functions copy from the paint layer's stores and can
 * write them out as PNG files.
 */
#include "platform/win/test_driver.h"

#include <deque>
#include <string>

#include "platform/gfx/png.h"
#include "platform/thread/threads.h"
#include "platform/win/dialog.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/host_input.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"

namespace windriver {
namespace {

// Pending scripted actions of this thread, run from the front by the idle hook; Script appends and
// ClearScript empties it.
thread_local std::deque<std::function<void()>> t_script;
// True only while Pump is inside its PeekMessageA call; the idle hook checks it so that Pump's own
// peeks never start a scripted action.
thread_local bool t_pumping = false;
// The idle hook is installed once per thread; later calls of Script or RunModal find this set and
// skip it.
thread_local bool t_hooked = false;

void InstallHook() {
  if (t_hooked) return;
  t_hooked = true;
  // The hook returns true when it ran an action and false when it had nothing to do, either
  // because Pump is peeking or because the queue is empty.
  SetThreadIdleHook([]() -> bool {
    if (t_pumping || t_script.empty()) return false;
    // The action is moved out and popped before it runs, so it can queue further actions or call
    // ClearScript without touching itself.
    std::function<void()> action = std::move(t_script.front());
    t_script.pop_front();
    action();
    return true;
  });
}

// The top-level window and the point in the area the desktop shows of it
// (its menu bar band, then its client area).
HWND TopAndPoint(HWND hwnd, int* x, int* y) {
  // The point goes to screen coordinates, then the origin of the shown rectangle is subtracted.
  // For example, client point (5, 5) of a window whose client area starts at screen (100, 120)
  // gives (105, 125); if the shown area starts at (100, 100) because a bar sits above, the result
  // is (5, 25).
  HWND top = GetAncestor(hwnd, GA_ROOT);
  POINT pt{*x, *y};
  ClientToScreen(hwnd, &pt);
  RECT shown{};
  wingeometry::DesktopRect(top, &shown);
  *x = pt.x - shown.left;
  *y = pt.y - shown.top;
  return top;
}

// An explicit `top` wins; otherwise the active window is used, and the foreground window only when
// there is no active one.
HWND KeyTop(HWND top) {
  if (top) return top;
  HWND active = GetActiveWindow();
  return active ? active : GetForegroundWindow();
}

// A scan code for the key messages' lParam (the set-1 codes of a PC
// keyboard for the common keys; 0 for the rest).
UINT ScanCodeOf(UINT vk) {
  // Indexed by vk - 'A', since the letter keys' virtual-key codes are their upper-case ASCII
  // codes.
  static const unsigned char kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                             0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                             0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (vk >= 'A' && vk <= 'Z') return kLetters[vk - 'A'];
  // Digits 1 to 9 have consecutive codes from 0x02, so '5' gives 0x02 + 4 = 0x06; '0' comes after
  // '9' at 0x0B.
  if (vk >= '1' && vk <= '9') return 0x02 + (vk - '1');
  if (vk == '0') return 0x0B;
  // F1 to F10 are consecutive from 0x3B (F3 gives 0x3D); F11 and later keys reach the switch and
  // get 0.
  if (vk >= VK_F1 && vk <= VK_F10) return 0x3B + (vk - VK_F1);
  switch (vk) {
    case VK_ESCAPE: return 0x01;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: return 0x1D;
    // The generic and left Shift share one code; right Shift has its own.
    case VK_SHIFT: case VK_LSHIFT: return 0x2A;
    case VK_RSHIFT: return 0x36;
    case VK_MENU: case VK_LMENU: case VK_RMENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_UP: return 0x48;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_DOWN: return 0x50;
    case VK_DELETE: return 0x53;
    default: return 0;
  }
}

// Keys whose key messages carry the extended-key flag: the navigation block, right Ctrl, right Alt
// and the keypad divide.
bool IsExtendedKey(UINT vk) {
  switch (vk) {
    case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: case VK_INSERT: case VK_DELETE:
    case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT: case VK_RCONTROL: case VK_RMENU:
    case VK_DIVIDE:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Removes messages with PeekMessageA until it finds none and counts them; scripted actions stay in
// their queue throughout.
int Pump() {
  MSG msg{};
  int n = 0;
  // A window that invalidates itself on every paint would keep this going;
  // a generous cap ends it.
  while (n < 100000) {
    // Scripted actions wait for the modal loops; a loop that a dispatched
    // message opens runs them.
    const bool was = t_pumping;
    // The old value is restored rather than cleared, so a Pump entered while the flag is already
    // set leaves it set.
    t_pumping = true;
    const bool got = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    t_pumping = was;
    if (!got) break;
    // WM_QUIT is posted again with the same exit code so that an enclosing message loop still sees
    // it, and Pump stops at once.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // Inside a modal dialog the driver's loop stands in for the dialog's
    // own: keys go through the dialog manager (Enter to the default
    // button, Tab, Escape), as the modal loop would route them.
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    // A message of a window with no top-level ancestor, or whose top-level window is not in a
    // modal loop, goes straight to translation and dispatch.
    if (root == nullptr || !IsInModalLoop(root) || !IsDialogMessageA(root, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // Counts every message removed, whether the dialog manager or a window procedure handled it.
    ++n;
  }
  return n;
}

void MoveMouse(HWND hwnd, int x, int y) {
  // The point is converted first; the top-level window gets the move and the window under the
  // point receives it.
  HWND top = TopAndPoint(hwnd, &x, &y);
  HostMouseMove(top, x, y);
  Pump();
}

void MouseDown(HWND hwnd, int x, int y, int button) {
  HWND top = TopAndPoint(hwnd, &x, &y);
  // The pointer is moved to the point before the press, so the press reaches the window under that
  // point.
  HostMouseMove(top, x, y);
  HostMouseButton(top, button, true, x, y);
  Pump();
}

void MouseUp(HWND hwnd, int x, int y, int button) {
  HWND top = TopAndPoint(hwnd, &x, &y);
  // No move comes before the release; the pointer stays where the last move put it.
  HostMouseButton(top, button, false, x, y);
  Pump();
}

void Click(HWND hwnd, int x, int y, int button) {
  MouseDown(hwnd, x, y, button);
  MouseUp(hwnd, x, y, button);
}

// Two left-button clicks at the same point, each one pumped.
void DoubleClick(HWND hwnd, int x, int y) {
  Click(hwnd, x, y, 1);
  Click(hwnd, x, y, 1);
}

void Wheel(HWND hwnd, int delta) {
  RECT c{};
  GetClientRect(hwnd, &c);
  // The wheel acts at the centre of the client area: a 200 x 100 client area gives (100, 50)
  // before conversion.
  int x = c.right / 2, y = c.bottom / 2;
  HWND top = TopAndPoint(hwnd, &x, &y);
  HostMouseWheel(top, delta, x, y);
  Pump();
}

void DropFiles(HWND hwnd, const std::vector<std::string>& hostPaths, int x, int y) {
  HWND top = GetAncestor(hwnd, GA_ROOT);
  // Only when both x and y are non-negative is the point converted; otherwise the drop goes to the
  // top-level window with the values unchanged.
  if (x >= 0 && y >= 0) top = TopAndPoint(hwnd, &x, &y);
  HostFilesDropped(top, hostPaths, x, y);
  Pump();
}

void MouseLeave() {
  HostMouseLeft();
  Pump();
}

void KeyDown(UINT vk, HWND top) {
  // A key whose async state already has the high bit set is reported as a repeat, so two KeyDown
  // calls without a KeyUp give a press and then a repeat.
  const bool repeat = (GetAsyncKeyState(static_cast<int>(vk)) & 0x8000) != 0;
  HostKey(KeyTop(top), vk, ScanCodeOf(vk), IsExtendedKey(vk), true, repeat);
  Pump();
}

void KeyUp(UINT vk, HWND top) {
  // A release is never a repeat.
  HostKey(KeyTop(top), vk, ScanCodeOf(vk), IsExtendedKey(vk), false, false);
  Pump();
}

void PressKey(UINT vk, HWND top) {
  KeyDown(vk, top);
  KeyUp(vk, top);
}

void TypeText(const char* utf8, HWND top) {
  HostText(KeyTop(top), utf8);
  Pump();
}

void Compose(const char* utf8, int cursor, HWND top) {
  HostComposition(KeyTop(top), utf8, cursor);
  Pump();
}

void DesktopFocus(HWND top, bool gained) {
  HostWindowFocus(top, gained);
  Pump();
}

void DesktopClose(HWND top) {
  HostWindowCloseRequested(top);
  Pump();
}

void DesktopGrab() {
  HostDesktopGrab();
  Pump();
}

void DesktopShow(HWND top, int showCommand) {
  HostWindowShowChanged(top, showCommand);
  Pump();
}

HWND FindChild(HWND parent, int id) {
  // Depth first: each child is checked before its own descendants and before its next sibling. The
  // id of `parent` itself is never checked.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(c) == id) return c;
    if (HWND d = FindChild(c, id)) return d;
  }
  return nullptr;
}

HWND FindTopWindow(const char* title) {
  struct Search {
    const char* title;
    HWND found;
  } s{title, nullptr};
  // Enumerates the calling thread's top-level windows in z-order, topmost first, so the topmost
  // visible window with the title wins.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM l) -> BOOL {
        auto* s = reinterpret_cast<Search*>(l);
        char text[512];
        // Titles of 512 bytes or more are cut short to fit the buffer and so cannot match.
        GetWindowTextA(h, text, sizeof(text));
        if (IsWindowVisible(h) && std::string(text) == s->title) {
          s->found = h;
          // Returning FALSE stops the enumeration at the first match.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

void Script(std::function<void()> action) {
  // The hook must exist before anything is queued, or the queue would never drain.
  InstallHook();
  t_script.push_back(std::move(action));
}

// Only the queue is emptied; the idle hook stays installed.
void ClearScript() { t_script.clear(); }

bool RunModal(const std::function<bool()>& finished) {
  InstallHook();
  // The loop ends when the script has nothing left to do and the thread
  // nothing left to take: a test that forgot its ending action fails
  // instead of hanging.
  bool stuck = false;
  // The predicate is checked before anything else, so a loop whose condition already holds ends at
  // once.
  const bool ok = RunModalLoop([&] {
    if (finished()) return true;
    if (t_script.empty()) {
      MSG msg{};
      // The loop is stuck only when no action is queued, no message can be peeked and no window
      // needs painting.
      if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && !winpaint::ThreadNeedsPaint()) {
        stuck = true;
        return true;
      }
    }
    return false;
  });
  // Success needs the modal loop to report success, the loop not to have been stuck, and
  // `finished` to still hold afterwards.
  return ok && !stuck && finished();
}

std::vector<std::uint32_t> WindowPixels(HWND hwnd, int* width, int* height) {
  RECT c{};
  // With an unknown window the sizes are zeroed and the vector is empty.
  if (!GetClientRect(hwnd, &c)) {
    if (width) *width = 0;
    if (height) *height = 0;
    return {};
  }
  // One entry per client pixel, filled row by row by the paint layer.
  std::vector<std::uint32_t> px(static_cast<size_t>(c.right) * c.bottom);
  winpaint::ReadClientPixels(hwnd, px.data(), c.right, c.bottom);
  if (width) *width = c.right;
  if (height) *height = c.bottom;
  return px;
}

std::uint32_t PixelAt(HWND hwnd, int x, int y) {
  int w = 0, h = 0;
  // Reads the whole client area to return a single pixel.
  const auto px = WindowPixels(hwnd, &w, &h);
  // Out-of-range points give 0xFFFFFFFF, which no 0x00RRGGBB pixel can equal because its top byte
  // would have to be zero.
  if (x < 0 || y < 0 || x >= w || y >= h) return 0xFFFFFFFF;
  return px[static_cast<size_t>(y) * w + x];
}

bool SaveWindowPng(HWND hwnd, const char* path) {
  int w = 0, h = 0;
  const auto px = WindowPixels(hwnd, &w, &h);
  if (w <= 0 || h <= 0) return false;
  // The row stride equals the width because the rows are packed.
  return SavePng(path, px.data(), w, h, w);
}

std::vector<std::uint32_t> ShownPixels(HWND top, int* width, int* height) {
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  // On failure the vector is emptied and the sizes are whatever ReadStore left in w and h, which
  // start at 0.
  if (!winpaint::ReadStore(top, &px, &w, &h)) px.clear();
  if (width) *width = w;
  if (height) *height = h;
  return px;
}

bool SaveShownPng(HWND top, const char* path) {
  int w = 0, h = 0;
  const auto px = ShownPixels(top, &w, &h);
  if (w <= 0 || h <= 0) return false;
  return SavePng(path, px.data(), w, h, w);
}

}  // namespace windriver
