// The slider: a trackbar bound to an int, with an optional value edit that
// shows and edits the same variable.
#pragma once

#include "ui/controls/editval.h"

struct CTRL_SLIDER_PARAM {
  WORD m_nId;
  int* m_lpValue;
  int m_nMin, m_nMax, m_nPageSize, m_nLineSize;
  WORD m_nEditId;  // 0: no value edit
  void Set(unsigned id, int* value, int min, int max, int pageSize, int lineSize, unsigned editId) {
    m_nId = static_cast<WORD>(id & 0xFFFF);
    m_lpValue = value;
    m_nMin = min;
    m_nMax = max;
    m_nPageSize = pageSize;
    m_nLineSize = lineSize;
    m_nEditId = static_cast<WORD>(editId & 0xFFFF);
  }
};

class CTRL_SLIDER_CLASS : public CTRL_CLASS {
 public:
  int* m_lpValue = nullptr;
  int m_nMin = 0, m_nMax = 0, m_nPageSize = 0, m_nLineSize = 0;
  CTRL_EDITVAL_CLASS<int> m_Edit;

  CTRL_SLIDER_CLASS() { m_nCtrlKind = kCtrlSlider; }

  void Attach(DLG_CLASS* owner, const CTRL_SLIDER_PARAM& param);
  void Enable(int flag) override;
  void DataToCtrl() override;
  void CtrlToData() override;
  int OnScroll(WPARAM wParam, LPARAM lParam) override;
  LRESULT GetPos() const { return SendMessageA(m_hWnd, TBM_GETPOS, 0, 0); }
  // Moves the thumb, shows the value in the edit and runs the owner's
  // command handler as if the slider had been clicked.
  void SetPos(int pos);

 private:
  void NotifyOwner();
};
