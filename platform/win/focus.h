// Activation, keyboard focus, mouse capture and enabling.
//
// Each thread has its own active window and focus window; the program as a
// whole is active or not on the desktop (the foreground).  Messages come in
// the documented order: the window losing activation gets WM_NCACTIVATE
// (FALSE) and WM_ACTIVATE (WA_INACTIVE); when the program itself becomes
// active or inactive its top-level windows get WM_ACTIVATEAPP; the window
// gaining activation gets WM_NCACTIVATE (TRUE) and WM_ACTIVATE (WA_ACTIVE or
// WA_CLICKACTIVE), whose default handling gives it the focus unless the focus
// is inside it already.  A focus move is WM_KILLFOCUS to the old window, then
// WM_SETFOCUS to the new one.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/win/window.h"

// Gives the keyboard focus to a window of the calling thread (activating its
// top-level window first); nullptr takes the focus away.  Fails (nullptr)
// for a window that is disabled or minimised, or has such an ancestor.
// Returns the window that had the focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// The foreground window is the program's active window while the program is
// active on the desktop.
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

// WM_ENABLE is sent when the state changes; disabling a window that has the
// focus (or contains it) takes the focus away, and releases its capture.
// Returns whether the window was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);

// Mouse messages go to the capture window while it holds the capture; the
// window losing it gets WM_CAPTURECHANGED.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// ---- for the window layer ----
namespace winfocus {
// Activates a top-level window (nullptr: the program becomes inactive).
// `fromDesktop`: the desktop did it, so it is not told again; `click`:
// WA_CLICKACTIVE.
void Activate(HWND top, bool fromDesktop, bool click);
// A window is going away: activation, focus and capture leave it.
void WindowGoing(HWND hwnd);
// A top-level window was enabled (EnableWindow, or WS_DISABLED taken off
// its style): the active window that went while it was disabled, and is
// going still (a notice enabling its owner as it is destroyed), hands it
// the activation, as the end of a modal loop does.
void Enabled(HWND top);
// Whether the thread's activation waits for a disabled owner whose active
// window went (see Enabled): a window the desktop focuses meanwhile (a
// window manager choosing one when the window went) does not take it.
bool HandoverPending(DWORD threadId);
// The last active enabled pop-up owned by a top-level window (itself when
// none).
HWND EnabledPopupOf(HWND top);
// The enabled window a disabled top-level window hands the activation to
// (a click on it, the desktop's focus given to it): the last active enabled
// pop-up of the window itself or, going up its owners, of the first owner
// that has one (a modal box over the window that a tool window belongs
// to).  nullptr when there is none.
HWND ModalBoxOf(HWND top);
// The focus and active windows of a thread.
HWND FocusOf(DWORD threadId);
HWND ActiveOf(DWORD threadId);
}  // namespace winfocus
