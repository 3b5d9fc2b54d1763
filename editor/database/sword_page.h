// Tab 3 of the database window: the sword types, each a name, a bitmap for
// each facing and a list of positions, and the dialog "ソードの位置" that
// edits one position in place.
#pragma once

#include "data/dbrecords.h"
#include "editor/database/database_page.h"
#include "editor/database/record_dialog.h"

class cSwordPosDialog;

class cSwordTypePage : public cDatabasePage<cEdSwordType> {
 public:
  cSwordTypePage(WND_BASE_CLASS* parent, cWndManager* manager);
  ~cSwordTypePage() override;

  // "上(-8,12) 横32 縦16 時間3".
  static void PositionRowText(cString& text, int, const cEdSwordPos* position);

  // The positions of the current sword type (control 1215).
  CTRL_ENTRY<CTRL_LIST_CLASS<cEdSwordPos>, CTRL_LIST_PARAM<cEdSwordPos>> m_PosList;
  cSwordPosDialog* m_lpPosDialog = nullptr;

 protected:
  void RegisterMore() override;
  void SetSubListMenus() override;
  void SelectFirstRows() override;
  int OnPageCommand(WORD id, WORD code) override;
  void OnSubListCommand(WPARAM wParam) override;
  // The same-as-file rule takes the name from the left-facing bitmap.
  void UpdateEnables() override;
  bool OpenSubListMenu(WPARAM wParam, LPARAM lParam) override;

 private:
  void EditPosition(bool insert);
  // The chooser of the bitmap buttons; the path goes into `pathId`.
  bool BrowseBitmap(unsigned pathId);
  void StoreSwordType() { m_List.m_Ctrl.StoreCurrentRecord(); }
};

// One sword position ("ソードの位置", dialog 223), bound to the position
// itself: its values reach the position only on OK.
class cSwordPosDialog : public cRecordDialog {
 public:
  cSwordPosDialog(WND_BASE_CLASS* owner, cWndManager* manager, CTRL_CLASS* anchor, int centre, cEdSwordPos* position);
  ~cSwordPosDialog() override;

  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  cEdSwordPos* m_lpPosition;
  cVector<cString> m_vDirectionNames;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<int>, CTRL_EDITVAL_PARAM<int>>> m_vValue;
  cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<int>, CTRL_CHECK_PARAM<int>>> m_vCheck;
  cVector<CTRL_ENTRY<CTRL_COMBO_CLASS<int>, CTRL_COMBO_PARAM<int>>> m_vCombo;
};
