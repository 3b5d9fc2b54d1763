// The item data window "アイテムデータ": a modeless sheet editing one item
// definition of the edit source in g_StageEdit.  Its first page (dialog 202)
// edits the inheritance, name, appearance conditions, start offset, graphic,
// depth, transparency and mark, writes the working copy back on Apply and
// carries the condition clipboard.  The second page, the item's effect
// commands (dialog 203), belongs to the item-command editors and is added
// to the window when they exist; the window then synchronises the two
// pages' working copies.
#pragma once

#include "data/containers.h"
#include "data/item.h"
#include "editor/entries/cond_list.h"
#include "editor/entries/entry_page.h"
#include "ui/controls/combo.h"
#include "ui/controls/editval.h"
#include "ui/controls/text.h"
#include "ui/dialog/dialog.h"
#include "ui/sheet/prop_sheet.h"

class cItemBasicPage : public DLG_CLASS {
 public:
  cItemBasicPage(WND_BASE_CLASS* parent, cWndManager* manager);
  ~cItemBasicPage() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  void SetEntry(const cEdItem& entry);
  void RunChangeHandlers(WORD except = 0);
  void EnableInheritGroup(int group);
  void PullInherited();
  void StepItemEntry(int step);
  void DrawPreview(CTRL_ENTRY<CTRL_DRAW_CLASS, CTRL_DRAW_PARAM>& area);
  void WriteBack();

  cVector<cEdItem> m_vWorkPalette;
  cVector<cEdItem>* m_lpWorkPalette = nullptr;
  cEdItem m_Data;
  cCondListCtrl m_Conds;

 private:
  void BindControls();
  void OnStepPrev() { StepItemEntry(-1); }
  void OnStepNext() { StepItemEntry(1); }
  void OnInheritSource();
  void OnInheritParent() { PullInherited(); }
  void OnGraphicKind();
  void OnPreview();
  void OnGraphicList();
  void OnMarkShow();
  void OnMarkList();

  using Combo8 = CTRL_ENTRY<CTRL_COMBO_CLASS<std::uint8_t>, CTRL_COMBO_PARAM<std::uint8_t>>;
  using Combo16 = CTRL_ENTRY<CTRL_COMBO_CLASS<std::int16_t>, CTRL_COMBO_PARAM<std::int16_t>>;
  cVector<Combo8> m_vCombo8;
  cVector<Combo16> m_vCombo16;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<std::int16_t>, CTRL_EDITVAL_PARAM<std::int16_t>>> m_vValue16;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<std::uint8_t>, CTRL_EDITVAL_PARAM<std::uint8_t>>> m_vValue8;
  cVector<CTRL_ENTRY<CTRL_TEXT_CLASS, CTRL_TEXT_PARAM>> m_vText;
  cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<std::uint8_t>, CTRL_CHECK_PARAM<std::uint8_t>>> m_vCheck;
  cVector<CTRL_ENTRY<CTRL_BUTTON_CLASS, CTRL_ID_PARAM>> m_vButton;
  CTRL_ENTRY<CTRL_DRAW_CLASS, CTRL_DRAW_PARAM> m_Preview{};
  CTRL_ENTRY<CTRL_DRAW_CLASS, CTRL_DRAW_PARAM> m_Sample{};
  cVector<cCtrlHandler<cItemBasicPage>> m_vHandler;
  cVector<cString> m_vInheritNames, m_vParentNames, m_vGraphicNames, m_vOnOffNames, m_vMarkNames, m_vJudgeNames;
};

class cItemDataWindow : public cPropSheet {
 public:
  cItemDataWindow(int modeless, WND_BASE_CLASS* parent, cWndManager* manager, cItemDataWindow** slot);
  ~cItemDataWindow() override;
  void Create();

  cItemBasicPage* m_lpBasicPage = nullptr;
};

// Opens the item data window on what g_StageEdit names, in `slot` (see
// OpenBlockDataWindow).
void OpenItemDataWindow(cItemDataWindow*& slot, WND_BASE_CLASS* parent, cWndManager* manager);
