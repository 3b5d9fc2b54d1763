// The graphic chooser "グラフィック": a modal window showing one chip sheet
// (256 × 480 pixels, 8 columns × 15 rows of 32 × 32 cells numbered down the
// columns) with a white frame on the cell under the mouse; a click picks
// that cell's number, the close box picks nothing.  The caller stores the
// number.
#pragma once

#include <cstdint>

#include "ui/dialog/dialog.h"

class cGraphicDialog : public DLG_CLASS {
 public:
  // Over `anchor`, centred; `target` receives the picked number.
  cGraphicDialog(WND_BASE_CLASS* parent, cWndManager* manager, CTRL_CLASS* anchor, std::int16_t* target, int sheet);
  ~cGraphicDialog() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  int m_nCell = 0;
  std::int16_t* m_lpTarget = nullptr;
  int m_nSheet = 0;
};

// Shows sheet `sheet` (0 block, 1 character, 2 item, 3 shot, 4 mark) over
// the anchor button.  1 with the clicked cell's number written to `target`;
// 0 with `target` untouched when the window was closed.
int OpenGraphicDialog(std::int16_t* target, int sheet, DLG_CLASS* parent, CTRL_CLASS* anchor);
// The same for a graphic kind of GraphicKindNames; the character-exclusive
// bitmaps have no sheet: 0 at once, nothing shown.
int OpenGraphicDialogForKind(std::int16_t* target, int kind, DLG_CLASS* parent, CTRL_CLASS* anchor);
