// The X window of an SDL window, for the desktop tests that look at the
// display through a connection of their own, requests made on the
// library's own connection, and X events as the library hands them.  Kept
// apart: the X headers that SDL's
// window-system header brings define names that clash with the platform's.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstring>
#include <deque>
#include <string>

unsigned long XWindowOfSdl(SDL_Window* window) {
  if (!window) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<unsigned long>(info.info.x11.window);
}

// Requests on the X connection of an SDL window about a window of that
// connection's own that is gone or was never shown, as the library's calls
// meet a window manager's frame that went away between two of them: a
// question about its place (answered with BadWindow at once), or the
// keyboard given to it (BadMatch, told only when a later reply is read: the
// request is sent, not waited for).  False when the requests cannot be
// made (no X display, no X library).
bool RequestAboutAGoneWindow(SDL_Window* window, bool focus) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return false;
  auto root = reinterpret_cast<Window (*)(Display*)>(dlsym(x11, "XDefaultRootWindow"));
  auto create = reinterpret_cast<Window (*)(Display*, Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                                            unsigned long)>(dlsym(x11, "XCreateSimpleWindow"));
  auto destroy = reinterpret_cast<int (*)(Display*, Window)>(dlsym(x11, "XDestroyWindow"));
  auto translate = reinterpret_cast<Bool (*)(Display*, Window, Window, int, int, int*, int*, Window*)>(
      dlsym(x11, "XTranslateCoordinates"));
  auto setFocus = reinterpret_cast<int (*)(Display*, Window, int, Time)>(dlsym(x11, "XSetInputFocus"));
  auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XFlush"));
  if (!root || !create || !destroy || !translate || !setFocus || !flush) return false;
  const Window made = create(display, root(display), 0, 0, 16, 16, 0, 0, 0);
  if (focus) {
    setFocus(display, made, RevertToParent, CurrentTime);  // never mapped: not viewable
    destroy(display, made);
    flush(display);
    return true;
  }
  destroy(display, made);
  int x = 0, y = 0;
  Window child = 0;
  translate(display, made, root(display), 0, 0, &x, &y, &child);
  return true;
}

// An X event as the library hands it in an SDL_SYSWMEVENT: a focus change
// ("FocusIn", "FocusOut"), a pointer crossing ("EnterNotify",
// "LeaveNotify") or a key ("KeyPress") of a mode ("Normal", "Grab",
// "Ungrab", "WhileGrabbed"); with `x11` false a message of another window
// system.  Its record lasts as long as the process.
SDL_Event XWindowSystemEvent(const std::string& type, const std::string& mode, bool x11) {
  static std::deque<SDL_SysWMmsg> records;
  SDL_SysWMmsg& msg = records.emplace_back();
  SDL_VERSION(&msg.version);
  msg.subsystem = x11 ? SDL_SYSWM_X11 : SDL_SYSWM_WAYLAND;
  XEvent& e = msg.msg.x11.event;
  std::memset(&e, 0, sizeof e);
  const int notifyMode = mode == "Grab" ? NotifyGrab : mode == "Ungrab" ? NotifyUngrab
                         : mode == "WhileGrabbed" ? NotifyWhileGrabbed : NotifyNormal;
  if (type == "FocusIn" || type == "FocusOut") {
    e.xfocus.type = type == "FocusIn" ? FocusIn : FocusOut;
    e.xfocus.mode = notifyMode;
  } else if (type == "EnterNotify" || type == "LeaveNotify") {
    e.xcrossing.type = type == "EnterNotify" ? EnterNotify : LeaveNotify;
    e.xcrossing.mode = notifyMode;
  } else {
    e.xkey.type = KeyPress;
  }
  SDL_Event event{};
  event.type = SDL_SYSWMEVENT;
  event.syswm.msg = &msg;
  return event;
}
