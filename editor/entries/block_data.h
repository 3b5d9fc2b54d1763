// The block data window "ブロックデータ": a modeless sheet of one page
// (dialog 137) editing one block definition of the edit source in
// g_StageEdit (a placed block, a stage or common palette entry, the
// project's default block).  The page edits a working copy; only Apply or
// OK writes it back, Cancel discards it and every stepped-to entry.
#pragma once

#include "data/block.h"
#include "data/containers.h"
#include "editor/entries/cond_list.h"
#include "editor/entries/entry_page.h"
#include "ui/controls/combo.h"
#include "ui/controls/editval.h"
#include "ui/controls/text.h"
#include "ui/dialog/dialog.h"
#include "ui/sheet/prop_sheet.h"

class cBlockPage : public DLG_CLASS {
 public:
  cBlockPage(WND_BASE_CLASS* parent, cWndManager* manager);
  ~cBlockPage() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  void SetEntry(const cEdBlock& entry);
  void RunChangeHandlers(WORD except = 0);
  void EnableInheritGroup(int group);
  void PullInherited();
  void StepBlockEntry(int step);
  void DrawPreview(CTRL_ENTRY<CTRL_DRAW_CLASS, CTRL_DRAW_PARAM>& area);
  // Writes the working copy to where the edit source says.
  void WriteBack();

  int m_nLastAction = -1;
  int m_nLastActionIndex = 0;
  cVector<cEdBlock> m_vWorkPalette;
  cVector<cEdBlock>* m_lpWorkPalette = nullptr;
  cEdBlock m_Data;
  cCondListCtrl m_Conds;

 private:
  void BindControls();
  void OnStepPrev() { StepBlockEntry(-1); }
  void OnStepNext() { StepBlockEntry(1); }
  void OnInheritSource();
  void OnInheritParent() { PullInherited(); }
  void OnGraphicKind();
  void OnPreview();
  void OnGraphicList();
  void OnMarkShow();
  void OnMarkList();
  void OnAction();
  void OnItemSource();
  void OnNothing() {}

  using Combo8 = CTRL_ENTRY<CTRL_COMBO_CLASS<std::uint8_t>, CTRL_COMBO_PARAM<std::uint8_t>>;
  using Combo16 = CTRL_ENTRY<CTRL_COMBO_CLASS<std::int16_t>, CTRL_COMBO_PARAM<std::int16_t>>;
  cVector<Combo8> m_vCombo8;
  cVector<Combo16> m_vCombo16;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<std::int16_t>, CTRL_EDITVAL_PARAM<std::int16_t>>> m_vValue16;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<std::int32_t>, CTRL_EDITVAL_PARAM<std::int32_t>>> m_vValue32;
  cVector<CTRL_ENTRY<CTRL_TEXT_CLASS, CTRL_TEXT_PARAM>> m_vText;
  cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<std::uint8_t>, CTRL_CHECK_PARAM<std::uint8_t>>> m_vCheck;
  cVector<CTRL_ENTRY<CTRL_BUTTON_CLASS, CTRL_ID_PARAM>> m_vButton;
  CTRL_ENTRY<CTRL_DRAW_CLASS, CTRL_DRAW_PARAM> m_Preview{};  // 1060, top right
  CTRL_ENTRY<CTRL_DRAW_CLASS, CTRL_DRAW_PARAM> m_Sample{};   // 1070, beside the graphic
  cVector<cCtrlHandler<cBlockPage>> m_vHandler;
  cVector<std::uint8_t> m_vFactionValues;
  cVector<cString> m_vInheritNames, m_vParentNames, m_vGraphicNames, m_vOnOffNames, m_vMarkNames, m_vHitNames,
      m_vFactionNames, m_vActionNames, m_vItemSourceNames, m_vItemNames, m_vJudgeNames;
};

class cBlockDataWindow : public cPropSheet {
 public:
  // `slot` is the opener's variable that holds the window; the window
  // manager empties it when the sheet has ended.
  cBlockDataWindow(int modeless, WND_BASE_CLASS* parent, cWndManager* manager, cBlockDataWindow** slot);
  ~cBlockDataWindow() override;
  void Create();
  void SyncPages(const cEdBlock&, int) {}

  cBlockPage* m_lpPage = nullptr;
};

// Opens the block data window on what g_StageEdit names (the edit source
// and m_lpEditBlock, and m_nPenIndex for palette entries, set by the
// caller): the other modeless windows are disabled, the window held in
// `slot` goes, the new one is made in it.
void OpenBlockDataWindow(cBlockDataWindow*& slot, WND_BASE_CLASS* parent, cWndManager* manager);
