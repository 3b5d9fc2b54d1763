// The flow page (dialog 201): the flows of a character, a list of flows on
// the left and, for the chosen flow, its memo, ID, group, trigger, test-play
// flag, basic conditions, key conditions and command list.  Every edit of a
// detail reaches the flow list at once.  It serves two ways, chosen by who
// makes it:
// - as page "4" of the character data window, on a working copy of the
//   character; leaving the page hands the copy to the window's other pages;
// - as the modal dialog "フローデータ" of an item's change-flow command, on
//   a bare list of flows; OK writes the list back, cancel leaves it.
#pragma once

#include <cstdint>
#include <functional>

#include "data/chara.h"
#include "data/containers.h"
#include "data/flow.h"
#include "editor/flow/cond_list.h"
#include "ui/controls/combo.h"
#include "ui/controls/editval.h"
#include "ui/controls/text.h"
#include "ui/dialog/dialog.h"
#include "ui/list/list.h"

class cCommandDialog;
class cKeyConditionDialog;

class cCharaFlowPage : public DLG_CLASS {
 public:
  static constexpr WORD kResId = 201;
  static constexpr int kMaxFlows = 999;
  static constexpr int kMaxKeyConds = 99;
  static constexpr int kMaxCommands = 999;
  static constexpr int kFlowsGroup = 36;  // the character's inheritance group of the flows

  // Character mode: a page of a property sheet, on the character that
  // g_StageEdit names (m_lpEditChara).
  cCharaFlowPage(WND_BASE_CLASS* parent, cWndManager* manager);
  // Flow-list mode: a modal dialog on `flows`, for a change-flow command of
  // operation `flowOp` on flow ID `flowId`.  Operation 1 ("変更") fixes the
  // flows' ID to that ID: it cannot be chosen.
  cCharaFlowPage(WND_BASE_CLASS* parent, cWndManager* manager, cVector<cEdFlow>* flows, int flowOp,
                 std::uint8_t flowId);
  ~cCharaFlowPage() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  // Character mode: the working copy becomes `entry` (a character without
  // flows gets one default flow); the controls show it once the page exists.
  void SetEntry(const cEdChara& entry);
  // The inheritance box, the trigger's note and the choices that follow the
  // trigger and the target check.
  void UpdateDependentControls();

  bool IsFlowListMode() const { return m_lpFlowList != nullptr; }

  // Character mode: the work palette of the window's basic page (for
  // stepping through the palette with ← and →); null when not stepping.
  cVector<cEdChara>* m_lpWorkPalette = nullptr;
  // Character mode: called with the working copy when the page is left, so
  // that the window's other pages take it.
  std::function<void(const cEdChara&)> m_fnOnLeave;

  cEdChara m_Data;               // the working copy; in flow-list mode only its flows
  cVector<cEdFlow> m_vFlowWork;  // the flow list's rows
  cEdFlow m_Flow;                // the chosen flow, which the detail controls edit

  CTRL_ENTRY<CTRL_LIST_CLASS<cEdFlow>, CTRL_LIST_PARAM<cEdFlow>> m_Flows{};
  cCondListCtrl m_Conds;
  CTRL_ENTRY<CTRL_LIST_CLASS<cKeyCond>, CTRL_LIST_PARAM<cKeyCond>> m_KeyConds{};
  CTRL_ENTRY<CTRL_LIST_CLASS<cEdCmd>, CTRL_LIST_PARAM<cEdCmd>> m_Cmds{};

 private:
  void BindControls();
  // The chosen flow's edits go into its row of the flow list.
  void Commit();
  // Every control but the flow list shows the chosen flow again.
  void ShowFlow();
  void EnableInheritGroup();
  void PullInherited();
  void OnTimingChange();
  void OnTimingTargetChange();
  void StepEntry(int step);
  void ApplyFixedId();
  bool OnFlowListCommand(WORD id, UINT code, WPARAM wParam);
  bool OnKeyCondCommand(WORD id, UINT code, WPARAM wParam);
  bool OnCommandListCommand(WORD id, UINT code, WPARAM wParam);
  void EditKeyCond(bool inserted);
  void DrawPreview();
  bool FlowsInherited() const;

  cVector<cEdFlow>* m_lpFlowList = nullptr;  // flow-list mode: the list edited
  int m_nFixedId = -1;  // the fixed flow ID; -1 when the ID is free
  cCommandDialog* m_lpCmdPicker = nullptr;   // while the command picker runs

  using Combo8 = CTRL_ENTRY<CTRL_COMBO_CLASS<std::uint8_t>, CTRL_COMBO_PARAM<std::uint8_t>>;
  cVector<Combo8> m_vCombo8;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<std::uint8_t>, CTRL_EDITVAL_PARAM<std::uint8_t>>> m_vValue8;
  cVector<CTRL_ENTRY<CTRL_TEXT_CLASS, CTRL_TEXT_PARAM>> m_vText;
  cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<std::uint8_t>, CTRL_CHECK_PARAM<std::uint8_t>>> m_vCheck;
  cVector<CTRL_ENTRY<CTRL_BUTTON_CLASS, CTRL_ID_PARAM>> m_vButton;
  cVector<CTRL_ENTRY<CTRL_STATIC_CLASS, CTRL_ID_PARAM>> m_vStatic;
  CTRL_ENTRY<CTRL_DRAW_CLASS, CTRL_DRAW_PARAM> m_Preview{};
  cVector<cString> m_vIdNames, m_vGroupNames, m_vTimingNames, m_vTargetNames, m_vJudgeNames;
};

// Edits `flows` in the modal "フローデータ" dialog owned by `owner`, for a
// change-flow command of operation `flowOp` on flow ID `flowId`: an empty
// list is shown with one default flow; operation 1 ("変更") gives every
// flow that ID and the ID cannot be chosen.  1 when OK wrote the flows back,
// 0 when they were left as they were.
int RunFlowListDialog(WND_BASE_CLASS* owner, cVector<cEdFlow>& flows, int flowOp, std::uint8_t flowId);
// Installs RunFlowListDialog as the flow list of the item commands'
// "フローの変更" (the application does at start-up).
void InstallFlowListDialog();
