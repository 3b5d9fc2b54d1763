/*
 * Sets a scroll bar's range, page and position through SCROLLINFO, and subclasses the attached
 * control window so that its procedure can find the object again through a window property.
 * Position changes go through the bar, which clamps them.
 */
#include "ui/controls/scroll.h"

namespace {
constexpr char kScrollProp[] = "CTRL_SCROLL_CLASS";

// Does nothing until the object has a bar window.
void SetInfo(const CTRL_SCROLL_CLASS& bar, UINT mask, int minimum, int maximum, int page, int pos, BOOL redraw) {
  SCROLLINFO info{sizeof(SCROLLINFO), mask, minimum, maximum, static_cast<UINT>(page), pos, 0};
  if (bar.BarWindow()) SetScrollInfo(bar.BarWindow(), bar.BarCode(), &info, redraw);
}
}  // namespace

void CTRL_SCROLL_CLASS::Attach(DLG_CLASS* owner, const CTRL_SCROLL_PARAM& param) {
  CTRL_CLASS::Attach(owner, param.m_nId);
  m_lphOwner = param.m_lphOwner;
  m_nBar = param.m_nBar;
  m_nMin = param.m_nMin;
  m_nMax = param.m_nMax;
  m_nPage = param.m_nPage;
  m_bRedraw = param.m_bRedraw;
  SetInfo(*this, SIF_RANGE | SIF_PAGE, m_nMin, m_nMax, m_nPage, 0, m_bRedraw);
  if (!m_hWnd) return;
  SetPropA(m_hWnd, kScrollProp, reinterpret_cast<HANDLE>(this));
  WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
  // Attaching twice must not store the subclass procedure as the original, or every message would
  // loop back into it.
  if (current != &ScrollSubclassProc) {
    m_lpOrgWndProc = current;
    SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ScrollSubclassProc));
  }
}

int CTRL_SCROLL_CLASS::GetPos() const {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  if (!BarWindow() || !GetScrollInfo(BarWindow(), BarCode(), &info)) return 0;
  return info.nPos;
}

void CTRL_SCROLL_CLASS::SetPos(int pos) { SetInfo(*this, SIF_POS, 0, 0, 0, pos, TRUE); }

void CTRL_SCROLL_CLASS::SetRange(int minimum, int maximum) {
  m_nMin = minimum;
  m_nMax = maximum;
  SetInfo(*this, SIF_RANGE, minimum, maximum, 0, 0, TRUE);
}

void CTRL_SCROLL_CLASS::SetPage(int page) {
  m_nPage = page;
  SetInfo(*this, SIF_PAGE, 0, 0, page, 0, TRUE);
}

int CTRL_SCROLL_CLASS::ScrollBy(int delta) {
  // The bar clamps the position, so the result is read back and may differ from GetPos() + delta.
  SetPos(GetPos() + delta);
  return GetPos();
}

LRESULT ScrollSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CTRL_SCROLL_CLASS*>(GetPropA(hwnd, kScrollProp));
  WNDPROC original = self ? self->m_lpOrgWndProc : nullptr;
  if (!original) return DefWindowProcA(hwnd, message, wParam, lParam);
  // On destroy the original procedure and the property are removed before the message is passed
  // on, so later messages no longer reach this object.
  if (message == WM_DESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropA(hwnd, kScrollProp);
  } else if (message == WM_RBUTTONUP) {
    return 0;  // the bar's own context menu never opens
  }
  return CallWindowProcA(original, hwnd, message, wParam, lParam);
}
