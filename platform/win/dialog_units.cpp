/*
 * Measures the dialog base units of a font and converts dialog-unit rectangles to pixels with
 * them. The units of the system font are measured once, on first use. Each dialog window's units
 * live in a mutex-guarded map: SetDialogWindowBaseUnits records them, GetDialogWindowBaseUnits and
 * MapDialogRect read them, and ForgetDialogWindowBaseUnits drops them.
 */
#include "platform/win/dialog_units.h"

#include <map>
#include <mutex>

#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/win/window.h"

namespace {

// Holds 52 characters, the same length that GetTextExtentPoint32A is given below.
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

struct WindowUnits {
  std::mutex mutex;
  std::map<HWND, DialogBaseUnits> units;
};

WindowUnits& Windows() {
  // The map is allocated once and never freed, so it remains usable during static destruction.
  static WindowUnits* w = new WindowUnits;
  return *w;
}

}  // namespace

// For example, 9 points gives -MulDiv(9, 96, 72) = -12; the negative sign asks for an em height.
int DialogFontHeight(int pointSize) { return -MulDiv(pointSize, 96, 72); }

HFONT CreateDialogFont(int pointSize, const char* face, int weight, bool italic, DWORD charset) {
  return CreateFontA(DialogFontHeight(pointSize), 0, 0, 0, weight, italic ? 1 : 0, 0, 0, charset,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

// The text is measured on a 1x1 pixel DC drawing into a local DWORD. If the DC cannot be made, or
// the measurement fails, the result is 0 x 0.
DialogBaseUnits GetFontDialogBaseUnits(HFONT font) {
  DWORD pixel = 0;
  GdiPixelTarget target;
  target.bits = reinterpret_cast<BYTE*>(&pixel);
  target.width = 1;
  target.height = 1;
  target.pitch = 4;
  HDC dc = GdiCreatePixelDC(target);
  DialogBaseUnits units;
  if (dc == nullptr) return units;
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  if (GetTextExtentPoint32A(dc, kLetters, 52, &size)) {
    // For example, an extent of 338 pixels gives 338 / 26 = 13, and (13 + 1) / 2 = 7.
    units.cx = (size.cx / 26 + 1) / 2;
    units.cy = size.cy;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return units;
}

DialogBaseUnits GetSystemDialogBaseUnits() {
  static const DialogBaseUnits units = [] {
    DialogBaseUnits u;
    HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, "ＭＳ ゴシック");
    if (font != nullptr) {
      u = GetFontDialogBaseUnits(font);
      DeleteObject(font);
    }
    // A failed or zero measurement falls back to 8 x 16, so callers never divide by zero units.
    if (u.cx <= 0 || u.cy <= 0) u = DialogBaseUnits{8, 16};
    return u;
  }();
  return units;
}

LONG GetDialogBaseUnits() {
  DialogBaseUnits u = GetSystemDialogBaseUnits();
  // The width goes in the low word and the height in the high word.
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(u.cx), static_cast<WORD>(u.cy)));
}

RECT DialogRectToPixels(const DialogBaseUnits& units, const RECT& rect) {
  // For example, with units of 7 x 16, a left of 8 gives MulDiv(8, 7, 4) = 14 and a top of 4 gives
  // MulDiv(4, 16, 8) = 8.
  return RECT{MulDiv(rect.left, units.cx, 4), MulDiv(rect.top, units.cy, 8),
              MulDiv(rect.right, units.cx, 4), MulDiv(rect.bottom, units.cy, 8)};
}

void SetDialogWindowBaseUnits(HWND dialog, const DialogBaseUnits& units) {
  std::lock_guard<std::mutex> lock(Windows().mutex);
  Windows().units[dialog] = units;
}

void ForgetDialogWindowBaseUnits(HWND dialog) {
  std::lock_guard<std::mutex> lock(Windows().mutex);
  Windows().units.erase(dialog);
}

bool GetDialogWindowBaseUnits(HWND dialog, DialogBaseUnits* units) {
  std::lock_guard<std::mutex> lock(Windows().mutex);
  auto it = Windows().units.find(dialog);
  if (it == Windows().units.end()) return false;
  *units = it->second;
  return true;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  DialogBaseUnits units;
  if (rect == nullptr || !GetDialogWindowBaseUnits(dialog, &units)) {
    // A null rect reports an invalid parameter; a window with no recorded units is treated as an
    // invalid handle.
    SetLastError(rect == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = DialogRectToPixels(units, *rect);
  return TRUE;
}
