/*
 * Maps a window's WS_ styles to the functions and decorations of the _MOTIF_WM_HINTS record and
 * writes that record on the SDL window; resizability comes from the SDL window's own flags, not
 * from the style.
 */
#include "platform/host/sdl/sdl_x11_frame.h"

#include "platform/host/sdl/sdl_x11.h"
#include "platform/win/window.h"

// For example, WS_CAPTION|WS_SYSMENU without resizing gives functions Move|Close = 4|32 = 36 and
// decorations Border|Title|Menu = 2|8|16 = 26.
FrameHints FrameHintsOf(DWORD style, bool resizable) {
  FrameHints h;
  h.functions = motif::kFuncMove;
  h.decorations = motif::kDecorBorder;
  if (resizable) {
    h.functions |= motif::kFuncResize;
    h.decorations |= motif::kDecorResizeHandles;
  }
  // WS_CAPTION is two bits, so both must be set for a title.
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

void SdlSetFrameHints(SDL_Window* window, DWORD style) {
  if (!window) return;
  const bool resizable = (SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE) != 0;
  const FrameHints h = FrameHintsOf(style, resizable);
  // flags, functions, decorations, input mode, status: 32-bit items, which
  // Xlib takes as longs.
  const long record[5] = {static_cast<long>(motif::kFlagFunctions | motif::kFlagDecorations),
                          static_cast<long>(h.functions), static_cast<long>(h.decorations), 0, 0};
  SdlSetWindowProperty32(window, "_MOTIF_WM_HINTS", record, 5);
}
