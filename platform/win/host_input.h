// How the desktop reaches the window layer: the host backend turns what its
// event source reports (SDL events, or a test driver under headless) into
// these calls on the UI thread, and the window layer makes window messages of
// them: hit-testing the deepest visible, enabled child under the pointer
// (capture overrides), keys to the focus window as virtual-key codes, text as
// WM_CHAR in Shift-JIS, and the desktop's moves, sizes, closes and focus
// changes as the matching window messages.
//
// `top` is always a top-level window; coordinates are those of the area the
// desktop shows of it: its client area, below the menu bar band when it has
// a menu bar (the point (0, 0) is then the top left of the menu bar).
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

// The desktop moved or resized the window (client area in screen coordinates).
void HostWindowMoved(HWND top, const RECT& client);
// The user asked the desktop to close the window (WM_CLOSE, or SC_CLOSE).
void HostWindowCloseRequested(HWND top);
// The desktop minimised, maximised or restored the window.
void HostWindowShowChanged(HWND top, int showCommand);  // SW_MINIMIZE, SW_MAXIMIZE, SW_RESTORE
// The window gained or lost the desktop's keyboard focus.
void HostWindowFocus(HWND top, bool gained);
// The window's pixels must be shown again (exposed).
void HostWindowExposed(HWND top);
// The desktop took the keyboard or the pointer for a chord of its own, or
// gave it back (a window manager's Alt+Tab, Alt+Space, Alt+drag): the
// program never sees the chord's other key or click, yet an Alt (or F10)
// held across it is no tap, and its release opens no menu.  With neither
// held it changes nothing.
void HostDesktopGrab();

// Mouse: `button` 0 for a move, 1 left, 2 right, 3 middle; `down` for press.
void HostMouseMove(HWND top, int x, int y);
void HostMouseButton(HWND top, int button, bool down, int x, int y);
// Wheel in WHEEL_DELTA units (120 a notch), positive away from the user.
void HostMouseWheel(HWND top, int delta, int x, int y);
// The pointer left every window of the program.
void HostMouseLeft();

// Keys: a virtual-key code with the documented value, the scan code and
// whether it is an extended key; `down` false for a release.
void HostKey(HWND top, UINT vk, UINT scanCode, bool extended, bool down, bool repeat);
// Typed text (UTF-8), converted to Shift-JIS and delivered as WM_CHAR.  A
// letter or digit typed with Alt (without Ctrl, which with Alt stands for
// AltGr) is left out: the key message becomes WM_SYSCHAR instead.
void HostText(HWND top, const char* utf8);
// Input-method composition in progress (UTF-8, empty when it ended) with the
// cursor position in characters.
void HostComposition(HWND top, const char* utf8, int cursor);

// Files dropped from the desktop (host paths, UTF-8) at a point of the area
// the desktop shows of the window, or with x < 0 when the desktop gave no
// point (the window itself is then the target).  The deepest window under
// the point that accepts files, or the nearest of its ancestors that does,
// gets WM_DROPFILES (platform/win/drop.h); a drop that no window accepts,
// or onto a window that a modal window disables, is refused.
void HostFilesDropped(HWND top, const std::vector<std::string>& hostPaths, int x, int y);

// A message these calls posted is being taken from the queue: what depends
// on the state the program is in by then is settled here (the desktop may
// report a press and its release before the program handled the press).  A
// release while a standard scroll bar of the window holds the pointer goes
// to the bar.
struct MSG;
void HostInputTaken(MSG* msg);
