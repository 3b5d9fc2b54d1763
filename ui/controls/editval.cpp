#include "ui/controls/editval.h"

#include "platform/base/sjis.h"

namespace {
constexpr char kEditValProp[] = "CTRL_EDITVAL_CLASS";

// The full-width characters of code page 932 the input method may commit
// into a value edit, and what they stand for.
struct WideChar {
  unsigned code;
  char narrow;
};
constexpr WideChar kWideChars[] = {
    {0x824F, '0'}, {0x8250, '1'}, {0x8251, '2'}, {0x8252, '3'}, {0x8253, '4'}, {0x8254, '5'},
    {0x8255, '6'}, {0x8256, '7'}, {0x8257, '8'}, {0x8258, '9'}, {0x817C, '-'}, {0x8144, '.'},
};

bool IsNumberChar(WPARAM c) { return c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 1 && c <= 39); }
}  // namespace

void CTRL_EDITVAL_BASE::Subclass() {
  if (!m_hWnd || m_lpOrgWndProc) return;
  SetPropA(m_hWnd, kEditValProp, reinterpret_cast<HANDLE>(this));
  m_lpOrgWndProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
  SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditValWndProc));
  m_nPendingLead = 0;
}

LRESULT EditValWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CTRL_EDITVAL_BASE*>(GetPropA(hwnd, kEditValProp));
  if (!self || !self->m_lpOrgWndProc) return DefWindowProcA(hwnd, message, wParam, lParam);
  WNDPROC original = self->m_lpOrgWndProc;
  switch (message) {
    case WM_CHAR: {
      // Committed input-method text arrives as the bytes of its double-byte
      // characters, lead byte first.
      const auto byte = static_cast<unsigned>(wParam & 0xFF);
      if (self->m_nPendingLead) {
        const unsigned code = (static_cast<unsigned>(self->m_nPendingLead) << 8) | byte;
        self->m_nPendingLead = 0;
        for (const WideChar& w : kWideChars)
          if (w.code == code) SendMessageA(hwnd, WM_CHAR, static_cast<WPARAM>(w.narrow), lParam);
        return 0;
      }
      if (wParam < 0x100 && IsDBCSLeadByte(static_cast<BYTE>(byte))) {
        self->m_nPendingLead = static_cast<int>(byte);
        return 0;
      }
      if (!IsNumberChar(wParam)) return 0;
      return CallWindowProcA(original, hwnd, message, wParam, lParam);
    }
    case WM_DESTROY:
      // The item's own procedure comes back; a dialog opened again gets a
      // new item that is subclassed at its Attach.
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      RemovePropA(hwnd, kEditValProp);
      self->m_lpOrgWndProc = nullptr;
      self->m_nPendingLead = 0;
      return CallWindowProcA(original, hwnd, message, wParam, lParam);
    default:
      return CallWindowProcA(original, hwnd, message, wParam, lParam);
  }
}
