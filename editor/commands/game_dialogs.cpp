/*
 * Builds the dialogs of command kinds 16, 17 and 18 and registers a maker for each. Each
 * constructor writes defaults into a new command and then binds parameter slots to controls
 * through the cCommandKindDialog Bind helpers. OnControlChange then enables or disables controls
 * from the current choices. The flow-operation dialog also hosts a condition list. It edits a copy
 * of the command's conditions in m_vConds, writes them back only in OnOk, and registers the list
 * before the bound controls in OnInitDialog. The stage-clear dialog adds a file chooser behind
 * button 1248.
 */
#include "editor/commands/game_dialogs.h"

#include "data/cond.h"
#include "data/fileutil.h"
#include "data/option_tables.h"
#include "ui/files/choosers.h"

namespace {

constexpr WORD kIdCondOn = 1482;
constexpr WORD kIdJudge = 1255;
constexpr WORD kIdWhose = 11174;
constexpr WORD kIdWhich = 11175;
constexpr WORD kIdFlowId = 1096;
// This is the target-combo choice under which the flow id combo applies. OnControlChange forces it
// whenever the owner choice is not 0.
constexpr int kFlowsById = 2;  // "指定IDのフロー"

// The flow-operation dialog's condition list: the appearance lists' ids,
// keys and menu, opened as the flow operation, with a clipboard of its own.
CondListSetup FlowOpCondListSetup() {
  CondListSetup setup = AppearanceCondListSetup(false);
  setup.ownerCode = kOwnerFlowOperation;
  setup.clipboard = nullptr;
  return setup;
}

}  // namespace

// ---- kind 16: flow operation ---------------------------------------------------------------

cCmdFlowOpDialog::cCmdFlowOpDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                   cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  // A new command, or one without a condition list, gets time 0, the parallel flag set and a fresh
  // list. The bindings below take addresses inside m_CondList, so the list has to exist before
  // them.
  if (IsNew() || !cmd.m_CondList) {
    cmd.m_nTime = 0;
    cmd.m_bParallel = 1;
    cmd.m_CondList.Create();
  }
  // Slots p[0] to p[4] are bound by index, so m_vParam must already hold at least five entries.
  cVector<std::int32_t>& p = cmd.m_vParam;
  BindCombo(1178, &p[0], FlowOpNames);
  BindCombo(kIdWhich, &p[1], FlowOpTargetNames);
  BindCombo(kIdFlowId, &p[2], FlowIdNames);
  BindCombo(kIdWhose, &p[3], FlowOpOwnerNames);
  BindCheck(1241, &p[4]);
  BindCheck(kIdCondOn, &cmd.m_CondList->m_bEnabled);
  BindCombo(kIdJudge, &cmd.m_CondList->m_nJudge, CondJudgeNames);
  // The dialog edits a copy, so the command's own conditions change only in OnOk and cancelling
  // leaves them untouched.
  m_vConds = cmd.m_CondList->m_vCond;
  m_Conds.Bind(FlowOpCondListSetup(), &m_vConds);
}

void cCmdFlowOpDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  m_Conds.Register(this);
  m_Conds.Ctrl().SetCurIndex(0, 0);
  // m_bInit stays 0 until every control holds its data, so WndProc ignores context menus for the
  // list meanwhile.
  m_bInit = 0;
  // The list goes first; then the controls as every kind dialog has them.
  RegisterControls(m_vValue32);
  RegisterControls(m_vCheck);
  RegisterControls(m_vCheck32);
  RegisterControls(m_vCombo8);
  RegisterControls(m_vCombo32);
  DataToControls();
  // Called once here so that the enabled states match the loaded data before any user input.
  OnControlChange();
  m_bInit = 1;
  // The notices of the controls filled above held the list's drawing.
  RedrawList();
}

void cCmdFlowOpDialog::OnControlChange() {
  const int on = Checked(kIdCondOn);
  // All five condition controls follow the 条件あり check. Ids with no window are skipped.
  for (WORD id : {WORD{1044}, kIdJudge, WORD{1041}, WORD{1042}, WORD{1043}}) {
    if (HWND item = GetDlgItem(m_hWnd, id)) EnableWindow(item, on);
  }
  // With owner choice 0 the target is free, and the id combo is live only under choice 2. With
  // owner 1, for example, the target is forced to 2 and locked, and the id combo is always
  // enabled.
  if (ChoiceOf(kIdWhose) == 0) {
    Enable(kIdWhich, 1);
    Enable(kIdFlowId, ChoiceOf(kIdWhich) == kFlowsById);
  } else {
    // Another character's flows are always chosen by id.
    for (auto& entry : m_vCombo32)
      if (entry.m_Ctrl.m_nCtrlId == kIdWhich) entry.m_Ctrl.SelectData(kFlowsById);
    Enable(kIdWhich, 0);
    Enable(kIdFlowId, 1);
  }
}

void cCmdFlowOpDialog::OnOk() {
  ControlsToData();
  // The bound data is stored first, then the edited copy replaces the command's conditions.
  // Close(1) reports OK.
  Cmd().m_CondList->m_vCond = m_vConds;
  Close(1);
}

void cCmdFlowOpDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  // Ids 1000 and 1001 skip the list and go straight to the base handler. Any other command is
  // offered to the list first, and one the list handles ends here after a redraw.
  if (id != 1000 && id != 1001) {
    const int handled = m_Conds.OnCommand(wParam);
    if (handled) {
      RedrawList();
      return;
    }
  }
  cCommandKindDialog::OnCommand(wParam, lParam);
  // Every command holds the list's drawing (a tick of "条件あり" too); it
  // shows again once the command is done.
  if (m_hWnd) RedrawList();
}

LRESULT cCmdFlowOpDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Unregistering here pairs with the Register call in OnInitDialog, before the window is gone.
  if (message == WM_DESTROY) m_Conds.Unregister();
  // Returning 1 keeps the base class from handling a context menu that the list already opened.
  if (message == WM_CONTEXTMENU && m_bInit && m_Conds.Ctrl().OpenContextMenu(wParam, lParam)) return 1;
  return cCommandKindDialog::WndProc(hwnd, message, wParam, lParam);
}

// ---- kind 17: stage clear ----------------------------------------------------------------

cCmdStageClearDialog::cCmdStageClearDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                           cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  cVector<std::int32_t>& p = cmd.m_vParam;
  // A new stage clear gets p[1]=1, the minimum of its 1-99 field, plus p[8]=1 and p[10]=1. The
  // other slots keep what the command holds.
  if (IsNew()) {
    cmd.m_nTime = 0;
    cmd.m_bParallel = 0;
    p[1] = 1;
    p[8] = 1;
    p[10] = 1;
  }
  BindCombo(1313, &p[0], StageClearModeNames);
  BindValue(1314, &p[1], 1, 99, 1315);
  BindText(1247, &cmd.m_strText, 260, 0);
  BindButton(1248);
  BindCheck(1437, &p[2]);
  BindValue(1316, &p[3], 0, 999, 1317);
  BindValue(1318, &p[4], 0, 999, 1319);
  BindCheck(1438, &p[5]);
  BindValue(1320, &p[6], 0, 999, 1321);
  BindValue(1322, &p[7], 0, 999, 1323);
  BindCombo(1324, &p[8], ClearFacingNames);
  BindCheck(1439, &p[9]);
  BindCheck(1440, &p[10]);
}

void cCmdStageClearDialog::OnControlChange() {
  // Mode 1 uses the number field 1314. Mode 2 uses the text 1247 and its browse button 1248.
  const int mode = ChoiceOf(1313);
  Enable(1314, mode == 1);
  Enable(1247, mode == 2);
  Enable(1248, mode == 2);
  // The 1438 check governs fields 1320, 1322 and 1324, and the 1437 check governs fields 1316 and
  // 1318.
  const int start = Checked(1438);
  for (WORD id : {1320, 1322, 1324}) Enable(id, start);
  const int world = Checked(1437);
  Enable(1316, world);
  Enable(1318, world);
}

void cCmdStageClearDialog::ChooseStageFile() {
  char path[260] = {0};
  // On cancel nothing changes. The path reaches the text control only if MakeRelativePath
  // succeeds.
  if (!ChooseOpenFile(m_hWnd, path, sizeof path, "data\\stg4", "ステージファイルの選択",
                      "StageFile ( *.stg4_* )\0*.stg4_*\0\0", "stg4_*", 0, nullptr))
    return;
  if (!MakeRelativePath(path)) return;
  if (auto* text = FindControl(m_vText, 1247)) text->m_Ctrl.SetText(path);
}

void cCmdStageClearDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Only a click on 1248 opens the chooser. The plain DLG_CLASS handler runs for it instead of the
  // kind-dialog handler.
  if ((wParam & 0xFFFF) == 1248 && HIWORD(wParam) == BN_CLICKED) {
    DLG_CLASS::OnCommand(wParam, lParam);
    ChooseStageFile();
    return;
  }
  cCommandKindDialog::OnCommand(wParam, lParam);
}

// ---- kind 18: game wait --------------------------------------------------------------------

cCmdGameWaitDialog::cCmdGameWaitDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                       cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  if (IsNew()) {
    cmd.m_nTime = 0;
    cmd.m_bParallel = 0;
    // A new wait starts at 20, inside the 0-999 range bound below.
    cmd.m_vParam[0] = 20;
  }
  BindValue(1113, &cmd.m_vParam[0], 0, 999, 1114);
}

void RegisterGameDialogs() {
  SetCmdKindDialogMaker(16, &MakeKindDialog<cCmdFlowOpDialog>);
  SetCmdKindDialogMaker(17, &MakeKindDialog<cCmdStageClearDialog>);
  SetCmdKindDialogMaker(18, &MakeKindDialog<cCmdGameWaitDialog>);
}
