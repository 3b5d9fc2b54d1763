/*
 * Helpers the controls share for painting: a background brush asked of the parent through a
 * WM_CTLCOLOR message, a window's text as a string, a font taken from a window slot, and an icon
 * drawn pixel by pixel with alpha blending.
 */
#include "platform/win/controls/control_paint.h"

#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/win/messaging.h"
#include "platform/win/resource_icon.h"
#include "platform/win/window.h"

namespace ctlpaint {

HBRUSH ParentBrush(HWND control, HDC dc, UINT ctlColorMessage) {
  HWND parent = GetParent(control);
  HBRUSH brush = nullptr;
  if (parent != nullptr)
    brush = reinterpret_cast<HBRUSH>(SendMessageA(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                                  reinterpret_cast<LPARAM>(control)));
  // A missing parent or a zero answer falls back to button-face colours, so callers always get a
  // brush.
  if (brush == nullptr) {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    brush = GetSysColorBrush(COLOR_BTNFACE);
  }
  return brush;
}

std::string TextOf(HWND control) {
  int n = GetWindowTextLengthA(control);
  std::vector<char> buffer(static_cast<size_t>(n) + 1, 0);
  // The buffer holds the text's length plus its terminator.
  GetWindowTextA(control, buffer.data(), n + 1);
  return std::string(buffer.data());
}

HGDIOBJ SelectControlFont(HWND control, HDC dc, int slot) {
  HFONT font = reinterpret_cast<HFONT>(GetWindowLongPtrA(control, slot));
  return SelectObject(dc, font);
}

void DrawIconPicture(HDC dc, HICON icon, int x, int y, int size) {
  const IconPicture* picture = GetIconPicture(icon, size);
  if (picture == nullptr) return;
  for (int py = 0; py < picture->height; ++py) {
    for (int px = 0; px < picture->width; ++px) {
      DWORD argb = picture->argb[static_cast<size_t>(py) * picture->width + px];
      DWORD a = argb >> 24;
      // Fully transparent pixels leave the dc untouched.
      if (a == 0) continue;
      COLORREF src = RGB(static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb));
      if (a < 255) {
        COLORREF dst = GetPixel(dc, x + px, y + py);
        // A pixel GetPixel cannot read is skipped rather than blended.
        if (dst == CLR_INVALID) continue;
        // Rounded blend: a=128, s=255, d=0 gives (32640+127)/255 = 128.
        auto mix = [a](BYTE s, BYTE d) { return static_cast<BYTE>((s * a + d * (255 - a) + 127) / 255); };
        src = RGB(mix(GetRValue(src), GetRValue(dst)), mix(GetGValue(src), GetGValue(dst)),
                  mix(GetBValue(src), GetBValue(dst)));
      }
      SetPixel(dc, x + px, y + py, src);
    }
  }
}

}  // namespace ctlpaint
