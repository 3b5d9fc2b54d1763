// The X window of an SDL window, for the desktop tests that look at the
// display through a connection of their own.  Kept apart: the X headers
// that SDL's window-system header brings define names that clash with the
// platform's.
#include <SDL.h>
#include <SDL_syswm.h>

unsigned long XWindowOfSdl(SDL_Window* window) {
  if (!window) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<unsigned long>(info.info.x11.window);
}
