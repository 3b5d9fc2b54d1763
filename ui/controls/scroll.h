// The scroll control: a dialog's scroll-bar item, or a window's standard
// horizontal or vertical bar, with its range, page and position.
#pragma once

#include "ui/controls/ctrl.h"

struct CTRL_SCROLL_PARAM {
  WORD m_nId;
  HWND* m_lphOwner;  // null: the item itself (SB_CTL)
  int m_nBar;
  int m_nMin, m_nMax;
  int m_nPage;
  int m_bRedraw;
};

class CTRL_SCROLL_CLASS : public CTRL_CLASS {
 public:
  HWND* m_lphOwner = nullptr;
  int m_nBar = 0;
  int m_nMin = 0, m_nMax = 0;
  int m_nPage = 0;
  int m_bRedraw = 0;

  CTRL_SCROLL_CLASS() { m_nCtrlKind = kCtrlScroll; }
  void Attach(DLG_CLASS* owner, const CTRL_SCROLL_PARAM& param);
  // The bar's position; 0 when the bar has no window.
  int GetPos() const;
  void SetPos(int pos);
  void SetRange(int minimum, int maximum);
  void SetPage(int page);
  // Moves by delta (the system keeps the range); the resulting position.
  int ScrollBy(int delta);
  // The window and bar code every operation acts on.
  HWND BarWindow() const { return m_lphOwner ? *m_lphOwner : m_hWnd; }
  int BarCode() const { return m_lphOwner ? m_nBar : SB_CTL; }
};

LRESULT ScrollSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
