/*
 * Makes a dialog item paint itself from a back buffer. Attach swaps the item's window procedure
 * for ItemProc and stores a window property pointing to the control, then sizes and places the
 * item and creates a 32-bit back surface. ItemProc answers each paint by copying that surface and
 * skips erasing. The item's own procedure is put back when its window is destroyed, or by the
 * destructor while the item lives on.
 */
#include "ui/controls/draw.h"

namespace {
constexpr char kDrawProp[] = "CTRL_DRAW_CLASS";
}

LRESULT CTRL_DRAW_CLASS::ItemProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CTRL_DRAW_CLASS*>(GetPropA(hwnd, kDrawProp));
  // Also reached after WM_NCDESTROY has cleared the saved procedure.
  if (!self || !self->m_lpOrgWndProc) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND:
      // Reporting the background as erased leaves the whole area to WM_PAINT, so nothing is
      // cleared between repaints.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      const cGdiSurface& back = self->m_sfBack;
      if (dc && back.m_hDC) BitBlt(dc, 0, 0, back.m_nWidth, back.m_nHeight, back.m_hDC, 0, 0, SRCCOPY);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCDESTROY: {
      // Kept before it is cleared, since the final call needs it; the cleared field makes the
      // destructor do nothing.
      const WNDPROC original = self->m_lpOrgWndProc;
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      RemovePropA(hwnd, kDrawProp);
      self->m_lpOrgWndProc = nullptr;
      return CallWindowProcA(original, hwnd, message, wParam, lParam);
    }
    default:
      return CallWindowProcA(self->m_lpOrgWndProc, hwnd, message, wParam, lParam);
  }
}

void CTRL_DRAW_CLASS::Attach(DLG_CLASS* owner, const CTRL_DRAW_PARAM& param) {
  CTRL_CLASS::Attach(owner, static_cast<WORD>(param.m_nId));
  if (m_hWnd) {
    auto* previous = reinterpret_cast<CTRL_DRAW_CLASS*>(GetPropA(m_hWnd, kDrawProp));
    // On a first Attach the item's procedure is saved; a second control bound to the same item
    // takes over the saved one and clears it in the first, so only the newest owner restores it.
    if (!previous) {
      m_lpOrgWndProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
      SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CTRL_DRAW_CLASS::ItemProc));
    } else if (previous != this) {
      m_lpOrgWndProc = previous->m_lpOrgWndProc;
      previous->m_lpOrgWndProc = nullptr;
    }
    SetPropA(m_hWnd, kDrawProp, reinterpret_cast<HANDLE>(this));
  }
  m_sfWindow.Release();
  m_sfWindow.AttachWindowDC(m_hWnd);
  int width = 0, height = 0;
  // An explicit size is used only when both width and height are non-zero.
  if (param.m_nWidth != 0 && param.m_nHeight != 0) {
    RECT ownerRect{0, 0, 0, 0}, item{0, 0, 0, 0};
    GetWindowRect(m_hParent, &ownerRect);
    GetWindowRect(m_hWnd, &item);
    SetWindowPos(m_hWnd, nullptr, item.left - ownerRect.left, item.top - ownerRect.top, param.m_nWidth,
                 param.m_nHeight, 0);
    width = param.m_nWidth;
    height = param.m_nHeight;
  } else {
    RECT client{0, 0, 0, 0};
    GetClientRect(m_hWnd, &client);
    width = client.right - client.left;
    height = client.bottom - client.top;
  }
  if (param.m_nX != -1 && param.m_nY != -1) {
    RECT units{4, 8, 0, 0};
    // The mapped (4, 8) rectangle gives pixels per 4 horizontal and 8 vertical units; with 6 and
    // 13, x = 10 gives 15 px and y = 16 gives 26 px.
    if (MapDialogRect(m_hParent, &units)) MoveTo(param.m_nX * units.left / 4, param.m_nY * units.top / 8);
  }
  m_sfBack.Release();
  // An item with no width or height gets no back buffer.
  if (width > 0 && height > 0) m_sfBack.Create(width, height, 32, 0);
}

CTRL_DRAW_CLASS::~CTRL_DRAW_CLASS() {
  // An item that outlives its control paints as it did before.
  if (m_hWnd && m_lpOrgWndProc && IsWindow(m_hWnd) &&
      GetPropA(m_hWnd, kDrawProp) == reinterpret_cast<HANDLE>(this)) {
    SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_lpOrgWndProc));
    RemovePropA(m_hWnd, kDrawProp);
  }
}

void CTRL_DRAW_CLASS::MoveTo(int x, int y) {
  RECT item{0, 0, 0, 0};
  GetWindowRect(m_hWnd, &item);
  // The size comes from the current window rectangle, and the stored points are refreshed
  // afterwards.
  SetWindowPos(m_hWnd, nullptr, x, y, item.right - item.left, item.bottom - item.top, 0);
  StorePosition();
}

void CTRL_DRAW_CLASS::Present() {
  // A window DC covers the window as it was when the DC was taken (place,
  // visibility), and what is drawn through it reaches the screen when it is
  // given back: the copy goes through a fresh DC, which is then exchanged
  // for the next one.
  m_sfWindow.AttachWindowDC(m_hWnd);
  m_sfWindow.Blt(0, 0, m_sfBack.m_nWidth, m_sfBack.m_nHeight, m_sfBack, 0, 0, 1);
  m_sfWindow.AttachWindowDC(m_hWnd);
}
