// Kept apart from the rest of the backend: the X headers that SDL's
// window-system header brings define names that clash with the platform's.
// The X library is SDL's own, already loaded; its few functions used here
// are looked up at the first call.
#include "platform/host/sdl/sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct XCalls {
  Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
  int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                           unsigned long*, unsigned char**) = nullptr;
  int (*free)(void*) = nullptr;
  Window (*defaultRootWindow)(Display*) = nullptr;
  Status (*withdrawWindow)(Display*, Window, int) = nullptr;
  int (*defaultScreen)(Display*) = nullptr;
  int (*flush)(Display*) = nullptr;
  int (*sync)(Display*, Bool) = nullptr;
  int (*changeProperty)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
  int (*raiseWindow)(Display*, Window) = nullptr;
  XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
  int (*getErrorText)(Display*, int, char*, int) = nullptr;
  bool ok = false;
};

const XCalls& X() {
  static const XCalls calls = [] {
    XCalls c;
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return c;
    c.internAtom = reinterpret_cast<decltype(c.internAtom)>(dlsym(lib, "XInternAtom"));
    c.getWindowProperty = reinterpret_cast<decltype(c.getWindowProperty)>(dlsym(lib, "XGetWindowProperty"));
    c.free = reinterpret_cast<decltype(c.free)>(dlsym(lib, "XFree"));
    c.defaultRootWindow = reinterpret_cast<decltype(c.defaultRootWindow)>(dlsym(lib, "XDefaultRootWindow"));
    c.withdrawWindow = reinterpret_cast<decltype(c.withdrawWindow)>(dlsym(lib, "XWithdrawWindow"));
    c.defaultScreen = reinterpret_cast<decltype(c.defaultScreen)>(dlsym(lib, "XDefaultScreen"));
    c.flush = reinterpret_cast<decltype(c.flush)>(dlsym(lib, "XFlush"));
    c.sync = reinterpret_cast<decltype(c.sync)>(dlsym(lib, "XSync"));
    c.changeProperty = reinterpret_cast<decltype(c.changeProperty)>(dlsym(lib, "XChangeProperty"));
    c.raiseWindow = reinterpret_cast<decltype(c.raiseWindow)>(dlsym(lib, "XRaiseWindow"));
    c.setErrorHandler = reinterpret_cast<decltype(c.setErrorHandler)>(dlsym(lib, "XSetErrorHandler"));
    c.getErrorText = reinterpret_cast<decltype(c.getErrorText)>(dlsym(lib, "XGetErrorText"));
    c.ok = c.internAtom && c.getWindowProperty && c.free && c.defaultRootWindow && c.withdrawWindow &&
           c.defaultScreen && c.flush && c.sync && c.changeProperty && c.raiseWindow && c.setErrorHandler &&
           c.getErrorText;
    return c;
  }();
  return calls;
}

// The X display and window of an SDL window (false on other desktops).
bool XWindowOf(SDL_Window* window, Display** display, Window* xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return *display && X().ok;
}

// The error handler that was in place before ours: the library's, which
// ends the process through Xlib's default.
XErrorHandler g_previousErrorHandler = nullptr;

// The X server answers a request about a window that is gone with an error
// that comes later, inside whatever call reads the next reply: a window
// manager destroys the frame around a window it lets go of (hidden,
// minimised) between the library's question for the frame and its question
// about the frame's place, or unmaps a window just before the program gives
// it the keyboard.  Such an error ends nothing (the request's answer is
// left empty, the event of a window that went away is dropped): it is told
// on the standard error, and the program goes on.  Other errors are a fault
// of the request itself, left to the handler before.
int SurviveWindowErrors(Display* display, XErrorEvent* error) {
  const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable ||
                    error->error_code == BadMatch;
  if (!gone && g_previousErrorHandler) return g_previousErrorHandler(display, error);
  char text[128] = "";
  X().getErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "Mirelune: X error ignored: %s (request %d.%d, resource 0x%lx)\n", text,
               static_cast<int>(error->request_code), static_cast<int>(error->minor_code), error->resourceid);
  return 0;
}

// Where the X server said the pointer crossed a window's border, for the
// event the library queues next.
struct Crossing {
  bool pending = false;
  int x = 0, y = 0;
};
Crossing g_crossing;

// Whether a pointer motion is the one the library makes up from a crossing
// outside the window: the crossing's point moved onto the window's edge,
// as the library does unless it holds the pointer (a button held).
bool MadeUpFromACrossingOutside(const SDL_MouseMotionEvent& motion, const Crossing& crossing) {
  if (!crossing.pending) return false;
  SDL_Window* window = SDL_GetWindowFromID(motion.windowID);
  if (!window) return false;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const bool outside = crossing.x < 0 || crossing.y < 0 || crossing.x >= width || crossing.y >= height;
  return outside && width > 0 && height > 0 && motion.x == std::clamp(crossing.x, 0, width - 1) &&
         motion.y == std::clamp(crossing.y, 0, height - 1);
}

// Keeps, of the window-system messages, those of the desktop's grabs; and
// drops the pointer motion the library makes up from a crossing when the
// pointer is outside the window.  The library queues the crossing's message
// and, right after it, a motion to the crossing's point held inside the
// window.  A pointer that left over the window's top edge for the window
// manager's title bar would otherwise seem to stand on the menu bar and
// light the item there, as one leaving over a drop-down's side would light
// the row at its edge; the window hears that the pointer left instead.
int KeepEvent(void*, SDL_Event* event) {
  const Crossing crossing = g_crossing;
  g_crossing.pending = false;
  if (event->type == SDL_MOUSEMOTION) return !MadeUpFromACrossingOutside(event->motion, crossing);
  if (event->type != SDL_SYSWMEVENT) return 1;
  const SDL_SysWMmsg* msg = event->syswm.msg;
  if (msg && msg->subsystem == SDL_SYSWM_X11) {
    const XEvent& e = msg->msg.x11.event;
    if (e.type == EnterNotify || e.type == LeaveNotify) g_crossing = {true, e.xcrossing.x, e.xcrossing.y};
  }
  return SdlIsDesktopGrab(msg);
}

}  // namespace

void SdlReportDesktopGrabs() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  // The filter is asked as each message is queued (its record still the
  // library's), so the others never take a place in the queue.  It is put
  // in before the messages are asked for: putting it in empties the queue.
  SDL_SetEventFilter(&KeepEvent, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool SdlIsDesktopGrab(const SDL_SysWMmsg* msg) {
  if (!msg || msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& e = msg->msg.x11.event;
  switch (e.type) {
    case FocusIn:
    case FocusOut: return e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab;
    case EnterNotify:
    case LeaveNotify: return e.xcrossing.mode == NotifyGrab || e.xcrossing.mode == NotifyUngrab;
    default: return false;
  }
}

void SdlSurviveWindowErrors() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0 || !X().ok) return;
  const XErrorHandler previous = X().setErrorHandler(&SurviveWindowErrors);
  if (previous != &SurviveWindowErrors) g_previousErrorHandler = previous;
}

bool SdlWindowManagerRuns(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!XWindowOf(window, &display, &xwindow)) return true;
  const XCalls& x = X();
  // A window manager that follows the desktop conventions names its own
  // window on the root window.
  const Atom check = x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int rc = x.getWindowProperty(display, x.defaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                     &format, &count, &after, &data);
  const bool runs = rc == Success && data && count == 1;
  if (data) x.free(data);
  return runs;
}

void SdlWithdrawWindow(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!XWindowOf(window, &display, &xwindow)) return;
  const XCalls& x = X();
  x.withdrawWindow(display, xwindow, x.defaultScreen(display));
  x.flush(display);
}

void SdlSetWindowProperty32(SDL_Window* window, const char* name, const long* items, int count) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!XWindowOf(window, &display, &xwindow)) return;
  const XCalls& x = X();
  const Atom atom = x.internAtom(display, name, False);
  x.changeProperty(display, xwindow, atom, atom, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(items),
                   count);
  // Waited for, not only sent: once this returns, any client of the display
  // (a window manager, a task list) reads the window's new record.
  x.sync(display, False);
}

void SdlRaiseWindowOnly(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!XWindowOf(window, &display, &xwindow)) return;
  const XCalls& x = X();
  x.raiseWindow(display, xwindow);
  x.flush(display);
}
