/*
 * Binds a trackbar to an int. Attach sets the range, the page and line sizes and the thumb from
 * the bound variable, and can attach a value edit on the same variable. Each move made through
 * SetPos, or reported by a scroll notice, refreshes that edit and sends the parent WM_COMMAND with
 * the slider's id, so the owner handles it like a click.
 */
#include "ui/controls/slider.h"

void CTRL_SLIDER_CLASS::Attach(DLG_CLASS* owner, const CTRL_SLIDER_PARAM& param) {
  CTRL_CLASS::Attach(owner, param.m_nId);
  m_lpValue = param.m_lpValue;
  m_nMin = param.m_nMin;
  m_nMax = param.m_nMax;
  m_nPageSize = param.m_nPageSize;
  m_nLineSize = param.m_nLineSize;
  // The trackbar takes 16-bit ends.
  const LPARAM range = static_cast<LPARAM>((static_cast<DWORD>(m_nMin) & 0xFFFF) |
                                           ((static_cast<DWORD>(m_nMax) & 0xFFFF) << 16));
  // Example: min 0 and max 100 give 0x00640000, with the minimum in the low word and the maximum
  // in the high word.
  SendMessageA(m_hWnd, TBM_SETRANGE, TRUE, range);
  SendMessageA(m_hWnd, TBM_SETPAGESIZE, 0, m_nPageSize);
  SendMessageA(m_hWnd, TBM_SETLINESIZE, 0, m_nLineSize);
  const int value = m_lpValue ? *m_lpValue : 0;
  SendMessageA(m_hWnd, TBM_SETPOS, TRUE, value);
  if (param.m_nEditId != 0) {
    CTRL_EDITVAL_PARAM<int> edit;
    edit.Set(param.m_nEditId, m_lpValue, m_nMin, m_nMax, 0, 1);
    m_Edit.Attach(owner, edit);
    m_Edit.SetValue(value);
  }
  // Ending with SetPos means attaching already runs the owner's command handler once.
  SetPos(value);
}

void CTRL_SLIDER_CLASS::SetPos(int pos) {
  SendMessageA(m_hWnd, TBM_SETPOS, TRUE, pos);
  if (m_Edit.m_hWnd) m_Edit.SetValue(pos);
  NotifyOwner();
}

void CTRL_SLIDER_CLASS::NotifyOwner() {
  SendMessageA(m_hParent, WM_COMMAND, m_nCtrlId, 0);
}

void CTRL_SLIDER_CLASS::Enable(int flag) {
  EnableWindow(m_hWnd, flag);
  if (m_Edit.m_hWnd) m_Edit.Enable(flag);
}

void CTRL_SLIDER_CLASS::DataToCtrl() {
  if (m_lpValue) SetPos(*m_lpValue);
}

void CTRL_SLIDER_CLASS::CtrlToData() {
  if (m_lpValue && !OwnerUpdating()) *m_lpValue = static_cast<int>(GetPos());
}

int CTRL_SLIDER_CLASS::OnScroll(WPARAM, LPARAM lParam) {
  // Only a notice from this slider's own window is taken. The return is always 0, so the dialog
  // goes on offering the notice to its other controls.
  if (m_hWnd && reinterpret_cast<HWND>(lParam) == m_hWnd) {
    if (m_Edit.m_hWnd) m_Edit.SetValue(static_cast<int>(GetPos()));
    NotifyOwner();
  }
  return 0;
}
