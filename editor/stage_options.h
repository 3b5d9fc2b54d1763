// The stage options dialog "ステージオプション" (dialog 195): the undo depth
// and the mouse wheel's direction, two editing settings the stage carries.
// A change of the undo depth makes the history anew at once, checking the
// free memory first when it grows.
#pragma once

#include "ui/controls/combo.h"
#include "ui/controls/editval.h"
#include "ui/dialog/dialog.h"

constexpr WORD kStageOptionsDialog = 195;

class cStageOptionsDialog : public DLG_CLASS {
 public:
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<int>, CTRL_EDITVAL_PARAM<int>>> m_vValue;
  cVector<CTRL_ENTRY<CTRL_COMBO_CLASS<int>, CTRL_COMBO_PARAM<int>>> m_vCombo;
  cVector<cString> m_vWheelNames;

  cStageOptionsDialog(WND_BASE_CLASS* parent, cWndManager* manager);
  ~cStageOptionsDialog() override;

  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  void Redraw() override {}

  // OK: the controls into the stage, the stage marked modified, and the
  // history made for a changed depth (a deeper one only when memory
  // allows; otherwise the old depth stays and the user is told).
  void Apply();
};
