// Painting: update areas, WM_PAINT, window device contexts.
//
// A top-level window keeps one 32-bit backing store of its client area (and
// of the menu bar band above it, which the menu code draws);
// every window of it (the window and its children) draws into that store
// through a device context whose origin is the window's client origin and
// whose drawing is clipped to the visible part of the window (inside every
// ancestor, and outside its children with WS_CLIPCHILDREN and the siblings
// above it with WS_CLIPSIBLINGS).  What changed goes to the desktop's
// display (platform/win/window_display.h) when the device context is given
// back.
//
// A window's update area is one rectangle (the union of what was
// invalidated).  WM_PAINT comes when the thread finds no posted message, to
// visible windows with an update area, parents before children.  While a
// window's redraw is off (WM_SETREDRAW FALSE) it gets no WM_PAINT; turning it
// on again repaints it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/win/window.h"

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// RedrawWindow flags.
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

// hwnd nullptr: every top-level window of the calling thread.  rect nullptr:
// the whole client area.  Children are included unless the window has
// WS_CLIPCHILDREN.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// Sends WM_PAINT at once when the window has an update area.
BOOL UpdateWindow(HWND hwnd);
// Regions are not kept: `region` must be null (the whole client area is then
// taken when `rect` is null too).
BOOL RedrawWindow(HWND hwnd, const RECT* rect, void* region, UINT flags);
// The update rectangle (empty when none); TRUE when there is one.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);

// Starts painting: sends WM_ERASEBKGND when the update area asks for it,
// validates the update area and gives a device context clipped to it.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// A device context over the window's client area (GetWindowDC: its whole
// window rectangle) until ReleaseDC.  For nullptr, the screen's DC: it tells
// about the 32-bit screen but draws nowhere.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
// The window a DC from GetDC/BeginPaint draws for (nullptr for other DCs).
HWND WindowFromDC(HDC dc);

// ---- for the window layer and the test driver ----
namespace winpaint {
// Takes the WM_PAINT of the calling thread's first window to paint that the
// filter accepts.
bool TakePaint(MSG* out, HWND hwnd, UINT filterMin, UINT filterMax);
// Around the dispatch of a WM_PAINT: a window that answered it without
// BeginPaint is validated, so that it does not come back for ever.
void BeforeDispatch(HWND hwnd);
void AfterDispatch(HWND hwnd);
// True when a window of the calling thread waits for WM_PAINT.
bool ThreadNeedsPaint();
// The client size or the menu bar of a top-level window changed: its backing
// store follows (and the menu bar is drawn again).
void ResizeStore(HWND top);
// A window's area on the screen changed (moved, sized, shown, hidden): the
// parent (or for a top-level window, the window itself) repaints it.
void AreaChanged(HWND hwnd, const RECT& oldInParent, const RECT& newInParent);
// Copies the pixels of a window's client area (0x00RRGGBB, rows top-down)
// out of its top-level window's backing store; false for no window.
bool ReadClientPixels(HWND hwnd, std::uint32_t* out, int width, int height);
// The whole backing store of a top-level window (its menu bar band and
// client area); false for no top-level window.
bool ReadStore(HWND top, std::vector<std::uint32_t>* out, int* width, int* height);
// Sends a backing-store rectangle of a top-level window (coordinates of the
// area the desktop shows: the menu bar band, then the client area) to the
// display.
void ShowStore(HWND top, const RECT& changed);
// Default WM_ERASEBKGND: fills the update area with the class background.
LRESULT DefaultErase(HWND hwnd, HDC dc);
// Default WM_NCPAINT of a child window: its border or client edge.
void DefaultNcPaint(HWND hwnd);
}  // namespace winpaint
