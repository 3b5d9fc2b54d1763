// The data-move dialog "データの移動" (dialog 138) of a palette window: entries
// first to last of one palette list are moved to another place, copied and
// inserted there, or deleted.  Nothing is renumbered: placed objects and
// entries that inherit keep their parent index (data_move.h).
#pragma once

#include "data/block.h"
#include "data/chara.h"
#include "data/containers.h"
#include "data/item.h"
#include "editor/database/data_move.h"
#include "ui/controls/combo.h"
#include "ui/controls/editval.h"
#include "ui/dialog/dialog.h"

class cDataMoveDialog : public DLG_CLASS {
 public:
  // The list of the palette window's kind (blocks, characters or items),
  // whether it is the stage palette's, and the window's place, where the
  // dialog's top left corner goes.
  cDataMoveDialog(WND_BASE_CLASS* owner, cWndManager* manager, cVector<cEdBlock>* blocks, int stagePalette, int x,
                  int y);
  cDataMoveDialog(WND_BASE_CLASS* owner, cWndManager* manager, cVector<cEdChara>* charas, int stagePalette, int x,
                  int y);
  cDataMoveDialog(WND_BASE_CLASS* owner, cWndManager* manager, cVector<cEdItem>* items, int stagePalette, int x,
                  int y);
  ~cDataMoveDialog() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  // The destination is asked for only by a move or a copy; nothing is asked
  // for in a list that holds only entry 0.
  void UpdateEnables();

  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<int>, CTRL_EDITVAL_PARAM<int>>> m_vValue;
  cVector<CTRL_ENTRY<CTRL_COMBO_CLASS<int>, CTRL_COMBO_PARAM<int>>> m_vCombo;
  cVector<cEdBlock>* m_lpBlocks = nullptr;
  cVector<cEdChara>* m_lpCharas = nullptr;
  cVector<cEdItem>* m_lpItems = nullptr;
  int m_bStagePalette;
  int m_nCount;
  cDataMove m_Move;
  cVector<cString> m_vecOpNames;
  int m_nKind;

 private:
  void Setup(int count);
  // The operation on the list; false when it was refused (nothing changed).
  bool Apply();
};
