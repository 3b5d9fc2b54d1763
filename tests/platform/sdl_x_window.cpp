// The X window of an SDL window, for the desktop tests that look at the
// display through a connection of their own, and requests made on the
// library's own connection.  Kept apart: the X headers that SDL's
// window-system header brings define names that clash with the platform's.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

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
