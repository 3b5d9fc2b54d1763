// The desktop's events as window messages.  Only closing is delivered so far;
// the window tree's input dispatch replaces the rest.
#include "platform/win/host_input.h"

#include "platform/win/messaging.h"
#include "platform/win/window.h"

void HostWindowMoved(HWND, const RECT&) {}
void HostWindowCloseRequested(HWND top) { PostMessageA(top, WM_CLOSE, 0, 0); }
void HostWindowShowChanged(HWND, int) {}
void HostWindowFocus(HWND, bool) {}
void HostWindowExposed(HWND) {}
void HostMouseMove(HWND, int, int) {}
void HostMouseButton(HWND, int, bool, int, int) {}
void HostMouseWheel(HWND, int, int, int) {}
void HostMouseLeft() {}
void HostKey(HWND, UINT, UINT, bool, bool, bool) {}
void HostText(HWND, const char*) {}
void HostComposition(HWND, const char*, int) {}
