/*
 * Holds what every list control shares: the end-marker text, the command-id tables by type and
 * mode, the slot keys, and the replacement window procedure. Subclass stores the control's pointer
 * as a window property and swaps in ListSubclassProc. That procedure finds the control through the
 * property, records the top row while scrolling, and undoes the swap on WM_DESTROY.
 */
#include "ui/list/list.h"

const char kListEndMark[] = "----------------------------------------------------------------";

namespace {
// The window property under which the control's pointer is kept.
constexpr char kListProp[] = "CTRL_LIST_CLASS";
}  // namespace

namespace list_detail {
// Slots: cut, copy, paste, append, insert, clear, delete.
const WORD kAccelIds[4][2][7] = {
    {{40009, 40001, 40007, 40002, 0, 40008, 0}, {40009, 40001, 40007, 0, 40033, 0, 40032}},
    {{40019, 40012, 40017, 40013, 0, 40018, 0}, {40019, 40012, 40017, 0, 40034, 0, 40035}},
    {{40029, 40022, 40027, 40023, 0, 40028, 0}, {40029, 40022, 40027, 0, 40036, 0, 40037}},
    {{40098, 40091, 40096, 40092, 0, 40097, 0}, {40098, 40091, 40096, 0, 40101, 0, 40102}},
};
const WORD kPopupIds[4][2][7] = {
    {{40038, 40039, 40040, 0, 0, 40041, 0}, {40038, 40039, 40040, 0, 40042, 0, 40043}},
    {{40103, 40104, 40105, 0, 0, 40113, 0}, {40103, 40104, 40105, 0, 40106, 0, 40107}},
    {{40108, 40109, 40110, 0, 0, 40114, 0}, {40108, 40109, 40110, 0, 40111, 0, 40112}},
    {{40115, 40116, 40117, 0, 0, 40118, 0}, {40115, 40116, 40117, 0, 40119, 0, 40120}},
};
// 'I' and VK_DELETE each serve two slots; every mode's table gives only one of each pair a
// non-zero id, and zero slots are skipped in OnKeyDown.
const UINT kSlotKeys[7] = {'X', 'C', 'V', 'I', 'I', VK_DELETE, VK_DELETE};
const bool kSlotNeedsCtrl[7] = {true, true, true, true, true, false, false};
}  // namespace list_detail

void CTRL_LIST_BASE::Subclass() {
  // Returning when a procedure is already saved keeps the replacement from saving itself as the
  // original.
  if (!m_hWnd || m_lpOrgWndProc) return;
  SetPropA(m_hWnd, kListProp, reinterpret_cast<HANDLE>(this));
  m_lpOrgWndProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
  SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListSubclassProc));
}

LRESULT ListSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CTRL_LIST_BASE*>(GetPropA(hwnd, kListProp));
  // With no property, as after WM_DESTROY, messages get the default processing.
  if (!self || !self->m_lpOrgWndProc) return DefWindowProcA(hwnd, message, wParam, lParam);
  WNDPROC original = self->m_lpOrgWndProc;
  if (message == WM_DESTROY) {
    // Putting the original back and clearing m_lpOrgWndProc lets Subclass run again on a new list
    // box; WM_DESTROY itself still reaches the original.
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropA(hwnd, kListProp);
    self->m_lpOrgWndProc = nullptr;
  } else if (message == WM_VSCROLL) {
    // The top row is sampled before the list box handles this scroll message.
    self->m_nTopIndex = static_cast<int>(CallWindowProcA(original, hwnd, LB_GETTOPINDEX, 0, 0));
  } else if (message == WM_MOUSEWHEEL) {
    // The wheel scrolls without telling anyone: the top row it leaves is
    // the one the next refill shows.
    const LRESULT result = CallWindowProcA(original, hwnd, message, wParam, lParam);
    self->m_nTopIndex = static_cast<int>(CallWindowProcA(original, hwnd, LB_GETTOPINDEX, 0, 0));
    return result;
  }
  return CallWindowProcA(original, hwnd, message, wParam, lParam);
}
