// What an X window manager offers on the frame of a framed desktop window:
// which functions (move, resize, minimise, maximise, close) and decorations
// (title, window menu, resize handles, buttons) it has, taken from the
// window's WS_ styles and told through the _MOTIF_WM_HINTS property, which
// X window managers read when they map a window and again when it changes.
// Without it a window manager gives every window all of them, so a modal
// dialog could be minimised or resized although its styles allow neither.
#pragma once

#include <SDL.h>

#include "platform/base/wintypes.h"

// The property's flags, functions and decorations (the values X window
// managers know them by).
namespace motif {
constexpr unsigned long kFlagFunctions = 1 << 0;
constexpr unsigned long kFlagDecorations = 1 << 1;
constexpr unsigned long kFuncResize = 1 << 1;
constexpr unsigned long kFuncMove = 1 << 2;
constexpr unsigned long kFuncMinimize = 1 << 3;
constexpr unsigned long kFuncMaximize = 1 << 4;
constexpr unsigned long kFuncClose = 1 << 5;
constexpr unsigned long kDecorBorder = 1 << 1;
constexpr unsigned long kDecorResizeHandles = 1 << 2;
constexpr unsigned long kDecorTitle = 1 << 3;
constexpr unsigned long kDecorMenu = 1 << 4;
constexpr unsigned long kDecorMinimize = 1 << 5;
constexpr unsigned long kDecorMaximize = 1 << 6;
}  // namespace motif

struct FrameHints {
  unsigned long functions = 0;
  unsigned long decorations = 0;
};

// The functions and decorations of a framed window with `style`: it can
// always be moved; resized and given resize handles when `resizable`; a
// title with WS_CAPTION, a window menu and close with WS_SYSMENU, minimise
// and maximise with WS_MINIMIZEBOX and WS_MAXIMIZEBOX.
FrameHints FrameHintsOf(DWORD style, bool resizable);

// Writes the hints on the SDL window's X window, resizable as the SDL window
// is (which follows WS_THICKFRAME, or the drawing layer's scaled frames).
// Call it while the window is still hidden, so the window manager reads
// them when it maps it, and again when the window's resizability changes.
// Does nothing when the window is not an X11 window.
void SdlSetFrameHints(SDL_Window* window, DWORD style);
