// The "Static" control: texts (left, centred, right, without wrapping, with
// or without & prefixes), icons and bitmaps from the module's resources,
// filled rectangles, frames and etched lines; SS_NOTIFY reports clicks, and
// a label without it lets them through to its parent.
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/win/controls/control_paint.h"
#include "platform/win/controls/controls.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/resource.h"
#include "platform/win/resource_icon.h"

namespace {

// Extra bytes: the font, then the image (icon or bitmap).
constexpr int kFontSlot = 0;
// The image slot sits one LONG_PTR after the font slot; RegisterStatic reserves exactly two such
// slots in cbWndExtra, so a further slot needs a larger cbWndExtra too.
constexpr int kImageSlot = static_cast<int>(sizeof(LONG_PTR));

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)); }

// The parent gets WM_COMMAND with the control's id in the low word of wParam, the notification
// code in the high word and the control's handle as lParam; without SS_NOTIFY nothing is sent.
void Notify(HWND hwnd, WORD code) {
  if (!(StyleOf(hwnd) & SS_NOTIFY)) return;
  SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
               reinterpret_cast<LPARAM>(hwnd));
}

// The image a template names by the window text ("#id" or a name).
void LoadNamedImage(HWND hwnd, const CREATESTRUCTA* cs) {
  // Only icon and bitmap types load an image; a null or empty name leaves the slot as it was
  // created.
  const DWORD type = StyleOf(hwnd) & SS_TYPEMASK;
  if ((type != SS_ICON && type != SS_BITMAP) || cs->lpszName == nullptr || cs->lpszName[0] == 0) return;
  HANDLE image = type == SS_ICON ? static_cast<HANDLE>(LoadIconA(cs->hInstance, cs->lpszName))
                                 : static_cast<HANDLE>(LoadBitmapA(cs->hInstance, cs->lpszName));
  // A failed load is stored as null too, so Paint then shows only the background fill.
  SetWindowLongPtrA(hwnd, kImageSlot, reinterpret_cast<LONG_PTR>(image));
  // With SS_CENTERIMAGE the control keeps its template size, and Paint centres the icon in it
  // instead.
  if (image != nullptr && type == SS_ICON && !(StyleOf(hwnd) & SS_CENTERIMAGE)) {
    // An icon control takes the icon's size.
    const IconPicture* p = GetIconPicture(static_cast<HICON>(image), 32);
    if (p != nullptr) SetWindowPos(hwnd, nullptr, 0, 0, p->width, p->height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Everything is drawn here over the whole client rectangle, which is why WM_ERASEBKGND answers 1.
// The control's type picks one branch, and the SS_SUNKEN edge is drawn last so no branch covers
// it.
void Paint(HWND hwnd) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const DWORD style = StyleOf(hwnd);
  const DWORD type = style & SS_TYPEMASK;
  switch (type) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
      FillRect(dc, &rc, GetSysColorBrush(type == SS_BLACKRECT ? COLOR_WINDOWFRAME
                                         : type == SS_GRAYRECT ? COLOR_BTNSHADOW
                                                               : COLOR_WINDOW));
      break;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
      FrameRect(dc, &rc, GetSysColorBrush(type == SS_BLACKFRAME ? COLOR_WINDOWFRAME
                                          : type == SS_GRAYFRAME ? COLOR_BTNSHADOW
                                                                 : COLOR_WINDOW));
      break;
    case SS_ETCHEDHORZ:
      // Only the top edge is drawn, whatever the control's height; the vertical type draws only
      // the left edge.
      DrawEdge(dc, &rc, EDGE_ETCHED, BF_TOP);
      break;
    case SS_ETCHEDVERT:
      DrawEdge(dc, &rc, EDGE_ETCHED, BF_LEFT);
      break;
    case SS_ETCHEDFRAME:
      DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT);
      break;
    case SS_ICON:
    case SS_BITMAP: {
      // The parent's WM_CTLCOLORSTATIC brush fills first, so any part the image leaves uncovered
      // shows the parent's colour.
      FillRect(dc, &rc, ctlpaint::ParentBrush(hwnd, dc, WM_CTLCOLORSTATIC));
      HANDLE image = reinterpret_cast<HANDLE>(GetWindowLongPtrA(hwnd, kImageSlot));
      if (image == nullptr) break;
      if (type == SS_ICON) {
        // GetClientRect puts left and top at 0, so rc.right is the width. Centring example: a
        // 48x48 client with a 32x32 picture gives x = y = (48 - 32) / 2 = 8. Without a picture
        // both stay 0.
        const IconPicture* p = GetIconPicture(static_cast<HICON>(image), rc.right);
        int x = 0, y = 0;
        if (p != nullptr && (style & SS_CENTERIMAGE)) {
          x = (rc.right - p->width) / 2;
          y = (rc.bottom - p->height) / 2;
        }
        ctlpaint::DrawIconPicture(dc, static_cast<HICON>(image), x, y, rc.right);
      } else {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, image);
        // The bitmap is copied unscaled from its top-left corner and clipped to the client area; a
        // smaller bitmap leaves the rest in the background fill.
        BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
        // Selecting the old object back frees the bitmap from the memory DC before that DC is
        // deleted.
        SelectObject(mem, old);
        DeleteDC(mem);
      }
      break;
    }
    default: {
      HBRUSH brush = ctlpaint::ParentBrush(hwnd, dc, WM_CTLCOLORSTATIC);
      FillRect(dc, &rc, brush);
      HGDIOBJ oldFont = ctlpaint::SelectControlFont(hwnd, dc, kFontSlot);
      UINT format = 0;
      // Centred and right text wrap, SS_SIMPLE is one line without clipping, SS_LEFTNOWORDWRAP is
      // left without wrapping, and every other type is left with wrapping.
      if (type == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
      else if (type == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
      else if (type == SS_SIMPLE) format |= DT_SINGLELINE | DT_NOCLIP;
      else if (type == SS_LEFTNOWORDWRAP) format |= DT_LEFT;
      else format |= DT_LEFT | DT_WORDBREAK;
      if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
      // SS_CENTERIMAGE makes text a single line centred vertically, so any wrapping chosen above
      // no longer applies.
      if (style & SS_CENTERIMAGE) format |= DT_SINGLELINE | DT_VCENTER;
      if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      // The glyphs are drawn without their own background, so the fill shows through them.
      SetBkMode(dc, TRANSPARENT);
      std::string text = ctlpaint::TextOf(hwnd);
      DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rc, format);
      SelectObject(dc, oldFont);
      break;
    }
  }
  if (style & SS_SUNKEN) DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT);
  EndPaint(hwnd, &ps);
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      LoadNamedImage(hwnd, reinterpret_cast<const CREATESTRUCTA*>(lParam));
      return 0;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // Without SS_NOTIFY a label takes no mouse: clicks go to what is
      // behind it, normally its parent.
      if (!(StyleOf(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SETFONT:
      // The font handle is stored as given, not copied; a nonzero low word of lParam asks for a
      // redraw.
      SetWindowLongPtrA(hwnd, kFontSlot, static_cast<LONG_PTR>(wParam));
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return GetWindowLongPtrA(hwnd, kFontSlot);
    case WM_SETTEXT: {
      // The default procedure stores the text first, so the repaint shows the new text.
      LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE:
      // Enabling or disabling changes the text colour, so the whole control is repainted.
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case STM_SETICON:
    case STM_SETIMAGE: {
      // STM_SETICON brings the handle in wParam and STM_SETIMAGE in lParam. The previous handle is
      // returned and not destroyed, and the control keeps its size.
      LONG_PTR old = SetWindowLongPtrA(hwnd, kImageSlot, static_cast<LONG_PTR>(message == STM_SETICON ? wParam : lParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case STM_GETICON:
    case STM_GETIMAGE:
      return GetWindowLongPtrA(hwnd, kImageSlot);
    case WM_LBUTTONDOWN:
      // Without SS_NOTIFY the hit test keeps such clicks away, and Notify checks the style again.
      Notify(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      Notify(hwnd, STN_DBLCLK);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

namespace ctlregister {
void RegisterStatic() {
  WNDCLASSA wc{};
  // CS_DBLCLKS lets WM_LBUTTONDBLCLK arrive, so STN_DBLCLK can be sent; no background brush is
  // set, since WM_PAINT fills everything itself.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = StaticProc;
  wc.cbWndExtra = 2 * static_cast<int>(sizeof(LONG_PTR));
  wc.lpszClassName = "Static";
  RegisterClassA(&wc);
}
}  // namespace ctlregister
