#include "platform/host/sdl/sdl_x11_frame.h"

#include <dlfcn.h>

#include "platform/win/window.h"

// After the platform's names: the X headers SDL's window-system header brings
// define macros that would clash with them.
#include <SDL_syswm.h>

FrameHints FrameHintsOf(DWORD style, bool resizable) {
  FrameHints h;
  h.functions = motif::kFuncMove;
  h.decorations = motif::kDecorBorder;
  if (resizable) {
    h.functions |= motif::kFuncResize;
    h.decorations |= motif::kDecorResizeHandles;
  }
  if ((style & WS_CAPTION) == WS_CAPTION) h.decorations |= motif::kDecorTitle;
  if (style & WS_SYSMENU) {
    h.functions |= motif::kFuncClose;
    h.decorations |= motif::kDecorMenu;
  }
  if (style & WS_MINIMIZEBOX) {
    h.functions |= motif::kFuncMinimize;
    h.decorations |= motif::kDecorMinimize;
  }
  if (style & WS_MAXIMIZEBOX) {
    h.functions |= motif::kFuncMaximize;
    h.decorations |= motif::kDecorMaximize;
  }
  return h;
}

namespace {

// The three Xlib functions, from the libX11 that SDL's X11 video driver has
// loaded already (the programs do not link libX11).
struct Xlib {
  decltype(&XInternAtom) internAtom = nullptr;
  decltype(&XChangeProperty) changeProperty = nullptr;
  decltype(&XFlush) flush = nullptr;
  bool ok = false;
};

const Xlib& X() {
  static const Xlib x = [] {
    Xlib l;
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return l;
    l.internAtom = reinterpret_cast<decltype(l.internAtom)>(dlsym(lib, "XInternAtom"));
    l.changeProperty = reinterpret_cast<decltype(l.changeProperty)>(dlsym(lib, "XChangeProperty"));
    l.flush = reinterpret_cast<decltype(l.flush)>(dlsym(lib, "XFlush"));
    l.ok = l.internAtom && l.changeProperty && l.flush;
    return l;
  }();
  return x;
}

}  // namespace

void SdlSetFrameHints(SDL_Window* window, DWORD style) {
  if (!window) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  const Xlib& x = X();
  if (!x.ok) return;
  const bool resizable = (SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE) != 0;
  const FrameHints h = FrameHintsOf(style, resizable);
  // flags, functions, decorations, input mode, status: 32-bit items, which
  // Xlib takes as longs.
  const long record[5] = {static_cast<long>(motif::kFlagFunctions | motif::kFlagDecorations),
                          static_cast<long>(h.functions), static_cast<long>(h.decorations), 0, 0};
  ::Display* display = info.info.x11.display;
  const Atom atom = x.internAtom(display, "_MOTIF_WM_HINTS", False);
  x.changeProperty(display, info.info.x11.window, atom, atom, 32, PropModeReplace,
                   reinterpret_cast<const unsigned char*>(record), 5);
  x.flush(display);
}
