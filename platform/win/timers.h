// Window timers on the program's clock (platform/thread/clock.h), so that the
// virtual clock of tests drives them.
//
// A due timer becomes one WM_TIMER when its thread looks for messages and
// finds no posted message and no window to paint; it is due again `elapse`
// milliseconds after that, however late it was (missed periods are not
// queued).  A WM_TIMER carrying a timer procedure calls that procedure when
// dispatched instead of the window procedure.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/win/messages.h"

using TIMERPROC = void (*)(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

// With a window, `id` names the timer (setting it again replaces it); without
// one, a new id is chosen and returned.  0 on failure.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- for the message functions ----
namespace wintimers {
// Takes the WM_TIMER of the calling thread's earliest due timer that the
// filter accepts (hwnd as PeekMessage's).
bool TakeDue(MSG* out, HWND hwnd, UINT filterMin, UINT filterMax, bool remove);
// Milliseconds until the calling thread's next timer is due (INFINITE: none).
DWORD MsUntilNext();
// True when the WM_TIMER's lParam is a procedure set by SetTimer for it.
bool IsTimerProc(HWND hwnd, UINT_PTR id, LPARAM proc);
// A window went away: its timers end.
void DropWindow(HWND hwnd);
}  // namespace wintimers
