// The standard scroll bars of windows with WS_HSCROLL / WS_VSCROLL: drawn in
// the window's non-client area beside and below its client area (children
// only: the desktop draws top-level frames), hit-tested as HTVSCROLL /
// HTHSCROLL and operated by the mouse.  A press on a bar takes the capture;
// the input layer then hands the pointer's moves and the release to the bar
// as non-client messages, so the window's own mouse handling never sees
// them.  The window is told WM_HSCROLL / WM_VSCROLL with a null lParam.
#pragma once

#include "platform/base/wintypes.h"

namespace winscroll {

// The hit-test code of a screen point on a window's standard bars, or 0
// when the point is on neither.
int HitTestBars(HWND hwnd, POINT screen);
// Draws the window's shown standard bars (and the corner between them).
void DrawStandardBars(HWND hwnd);
// The default handling of WM_NCLBUTTONDOWN / WM_NCLBUTTONDBLCLK on a bar and
// of WM_NCMOUSEMOVE / WM_NCLBUTTONUP while a bar is held; false for anything
// else.
bool NcMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// True while the window's standard bar is held by the mouse on this thread.
bool TrackingStandardBar(HWND hwnd);

}  // namespace winscroll
