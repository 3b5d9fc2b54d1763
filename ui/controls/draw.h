// The drawing area: a dialog item the window draws into through a back
// buffer that is copied to the item's window DC.
#pragma once

#include "ui/controls/ctrl.h"
#include "ui/controls/gdi_surface.h"

struct CTRL_DRAW_PARAM {
  DWORD m_nId;
  int m_nWidth, m_nHeight;  // pixels; 0: the item's size
  int m_nX, m_nY;           // dialog units; -1: the item's place
  void Set(unsigned id, int width, int height, int x, int y) {
    m_nId = id & 0xFFFF;
    m_nWidth = width;
    m_nHeight = height;
    m_nX = x;
    m_nY = y;
  }
};

class CTRL_DRAW_CLASS : public CTRL_CLASS {
 public:
  cGdiSurface m_sfWindow;  // the item's window DC, no bitmap
  cGdiSurface m_sfBack;    // 32-bit back buffer of the item's size

  CTRL_DRAW_CLASS() { m_nCtrlKind = kCtrlDraw; }
  // Entries are copied while dialogs build their vectors, before anything
  // is attached: the surfaces are not copied.
  CTRL_DRAW_CLASS(const CTRL_DRAW_CLASS& other) : CTRL_CLASS(other) {}
  CTRL_DRAW_CLASS& operator=(const CTRL_DRAW_CLASS& other) {
    CTRL_CLASS::operator=(other);
    return *this;
  }
  ~CTRL_DRAW_CLASS() override;

  // Binds the item; from then on the item paints itself from the back
  // buffer, so what was presented survives every repaint of the dialog.
  void Attach(DLG_CLASS* owner, const CTRL_DRAW_PARAM& param);
  // Moves the item to (x, y) of the owner's client area, keeping its size.
  void MoveTo(int x, int y);
  // Copies the back buffer to the screen.
  void Present();

 private:
  static LRESULT ItemProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};
