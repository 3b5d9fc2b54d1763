/*
 * Edits a list of flows in a dialog that serves two modes: as a page of the character data sheet
 * on a working copy of a character, or as a modal dialog on a bare flow list. BindControls points
 * every detail control at a field of m_Flow, the copy of the chosen flow's row. Choosing a row
 * loads it into m_Flow, and Commit writes m_Flow back into that row. OnCommand passes each
 * notification through the flow, condition, key-condition and command list handlers in turn, then
 * handles inheritance, stepping and trigger changes. The three clipboards are copied from
 * g_StageEdit at init and written back at WM_DESTROY.
 */
#include "editor/entries/flow_page.h"

#include <new>

#include "data/cond.h"
#include "data/helpers.h"
#include "data/move.h"
#include "data/msgbox.h"
#include "data/option_tables.h"
#include "data/palette.h"
#include "editor/commands/command_dialog.h"
#include "editor/commands/item_commands.h"
#include "editor/core/editor_services.h"
#include "editor/core/stage_edit.h"
#include "editor/database/text_helpers.h"
#include "editor/entries/entry_page.h"
#include "editor/flow/cmd_describe.h"
#include "editor/flow/flow_describe.h"
#include "editor/flow/flow_dialog.h"
#include "editor/flow/key_cond_dialog.h"
#include "editor/mapview/map_drawing.h"
#include "ui/sheet/prop_sheet.h"

namespace {
using Dispatch = cOwnDispatch<cCharaFlowPage>;

constexpr WORD kOk = 1000;
constexpr WORD kCancel = 1001;
constexpr WORD kEscape = 2;
constexpr WORD kPrev = 1021;
constexpr WORD kNext = 1022;
constexpr WORD kNumber = 1023;
constexpr WORD kInheritBox = 1024;
constexpr WORD kPreview = 1060;
constexpr WORD kFlowList = 1082;
constexpr WORD kFlowInsert = 1066;
constexpr WORD kFlowDelete = 1067;
constexpr WORD kIdCombo = 1096;
constexpr WORD kGroupCombo = 1097;
constexpr WORD kTimingCombo = 1089;
constexpr WORD kTargetCheck = 1418;
constexpr WORD kTargetCombo = 1098;
constexpr WORD kTimingNote = 1417;
constexpr WORD kKeyList = 1094;
constexpr WORD kKeyInsert = 1091, kKeyEdit = 1092, kKeyDelete = 1093;
constexpr WORD kCmdList = 1095;
constexpr WORD kCmdInsert = 1068, kCmdEdit = 1070, kCmdDelete = 1069;
// These are notification codes in the high word of wParam; code 1 is also a combo box's selection
// change, which is how OnCommand catches a new trigger.
constexpr UINT kLbnSelChange = 1;
constexpr UINT kLbnDblClk = 2;

// The controls the flows' inheritance box disables.
constexpr WORD kInheritGroup[] = {1066, 1067, 1082, 1468, 1089, 1418, 1098, 1097, 1096, 1416, 1083, 1084, 1085,
                                  1086, 1087, 1088, 1091, 1092, 1093, 1094, 1081, 1433, 1068, 1070, 1069, 1095};

// Cut, copy, paste, append, insert, clear, delete of each list's keys and
// menu.  The flow list inserts by itself; the others insert through the
// page, whose dialogs fill in the new record.
constexpr WORD kFlowAccel[7] = {40009, 40001, 40007, 0, 40033, 0, 40032};
constexpr WORD kFlowPopup[7] = {40038, 40039, 40040, 0, 40042, 0, 40043};
constexpr WORD kKeyAccel[7] = {40029, 40022, 40027, 0, 0, 0, 40037};
constexpr WORD kKeyPopup[7] = {40108, 40109, 40110, 0, 0, 0, 40112};
constexpr WORD kKeyInsertIds[] = {40036, 40111};
constexpr WORD kCmdAccel[7] = {40098, 40091, 40096, 0, 0, 0, 40102};
constexpr WORD kCmdPopup[7] = {40115, 40116, 40117, 0, 0, 0, 40120};
constexpr WORD kCmdInsertIds[] = {40101, 40119};
constexpr WORD kFlowPasteIds[] = {40007, 40040};
constexpr WORD kCmdPasteIds[] = {40096, 40117};

// The timings at which the character that caused the flow can become a target.
constexpr int kTargetTimings[] = {1, 2, 3, 4, 6, 9, 18, 19, 20, 21, 22, 23, 24};
// These two triggers get a note under the trigger combo in OnTimingChange, and both are missing
// from kTargetTimings.
constexpr int kTimingDeath = 5;
constexpr int kTimingBeforeStart = 25;

// Linear scan of a fixed array whose size is deduced, so the id lists above need no separate
// count.
template <size_t N>
bool IsOneOf(WORD id, const WORD (&ids)[N]) {
  for (WORD own : ids)
    if (own == id) return true;
  return false;
}

// Row-text callbacks for the three lists; the row index is ignored, and only CmdText empties the
// buffer before describing.
void FlowText(cString& text, int, const cEdFlow* flow) { DescribeFlowLine(text, *flow); }
void KeyCondText(cString& text, int, const cKeyCond* keyCond) { DescribeKeyCond(text, *keyCond); }
void CmdText(cString& text, int, const cEdCmd* cmd) {
  text = "";
  DescribeCmdLine(text, *cmd, CharaCmdDescribers);
}

// A character always keeps one flow at least.
void GiveDefaultFlow(cVector<cEdFlow>& flows) {
  // The constructors and SetEntry read m_vFlowWork[0] right after this, so an empty list would
  // leave them without a first row.
  if (flows.empty()) flows.push_back(cEdFlow());
}
}  // namespace

// Character mode: it works on the character g_StageEdit is editing, or on a blank character when
// none is set.
cCharaFlowPage::cCharaFlowPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : DLG_CLASS(kResId, parent, 2, manager) {
  Dispatch::Prepare(this);
  InitLayout(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0);
  if (g_StageEdit.m_lpEditChara) SetEntry(*g_StageEdit.m_lpEditChara);
  else SetEntry(cEdChara());
  BindControls();
}

cCharaFlowPage::cCharaFlowPage(WND_BASE_CLASS* parent, cWndManager* manager, cVector<cEdFlow>* flows, int flowOp,
                               std::uint8_t flowId)
    : DLG_CLASS(kResId, parent, 1, manager), m_lpFlowList(flows), m_nFixedId(flowOp == 1 ? flowId : -1) {
  Dispatch::Prepare(this);
  InitLayout(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0);
  // m_Data.m_vFlow is what OK later writes back through m_lpFlowList.
  if (flows) m_Data.m_vFlow = *flows;
  GiveDefaultFlow(m_Data.m_vFlow);
  m_vFlowWork = m_Data.m_vFlow;
  m_Flow = m_vFlowWork[0];
  BindControls();
}

cCharaFlowPage::~cCharaFlowPage() { Dispatch::Forget(this); }

void cCharaFlowPage::SetEntry(const cEdChara& entry) {
  m_Data = entry;
  GiveDefaultFlow(m_Data.m_vFlow);
  // The inheritance box follows the copy's flags, wherever they now are.
  if (m_Data.m_bbInherit.size() < static_cast<size_t>(kCharaInheritCount)) m_Data.m_bbInherit.resize(kCharaInheritCount);
  // The resize above may move the flags' storage, so the inheritance check's pointers are aimed
  // again; on the constructor's call m_vCheck is still empty and BindControls binds it later.
  if (!m_vCheck.empty()) {
    m_vCheck[0].m_Param.m_lpValue = &m_Data.m_bbInherit[kFlowsGroup];
    m_vCheck[0].m_Ctrl.m_lpValue = &m_Data.m_bbInherit[kFlowsGroup];
  }
  m_vFlowWork = m_Data.m_vFlow;
  m_Flow = m_vFlowWork[0];
  // Before OnInitDialog only the data changes; OnInitDialog fills the controls itself.
  if (!m_bInit) return;
  // Row 0 is chosen in every list, so the details show the first flow.
  m_Flows.m_Ctrl.SelectOnly(0, 1);
  m_Conds.Ctrl().SelectOnly(0, 0);
  m_KeyConds.m_Ctrl.SelectOnly(0, 0);
  m_Cmds.m_Ctrl.SelectOnly(0, 0);
  DataToControls();
  EnableInheritGroup();
  UpdateDependentControls();
}

void cCharaFlowPage::BindControls() {
  TableNames(m_vIdNames, FlowIdNames);
  TableNames(m_vGroupNames, FlowGroupNames);
  TableNames(m_vTimingNames, FlowTriggerNames);
  TableNames(m_vTargetNames, TargetNames);
  TableNames(m_vJudgeNames, CondJudgeNames);

  // The flow list's record comes from m_Data.m_vFlow, its rows are kept in m_vFlowWork, its chosen
  // record is m_Flow, and it holds at most kMaxFlows rows.
  m_Flows.m_Param.Set(kFlowList, &m_Data.m_vFlow, &m_vFlowWork, &m_Flow, 1, &FlowText, 1, 1, kMaxFlows, 0, 1, 0);
  m_Conds.Bind(FlowCondListSetup(), &m_Flow.m_vCond);
  // The key-condition and command lists are bound to vectors inside m_Flow, so they follow
  // whichever flow is loaded there without rebinding.
  m_KeyConds.m_Param.Set(kKeyList, nullptr, &m_Flow.m_vKeyCond, nullptr, 1, &KeyCondText, 0, 0, kMaxKeyConds, 0, 1,
                         1);
  m_Cmds.m_Param.Set(kCmdList, nullptr, &m_Flow.m_vCmd, nullptr, 1, &CmdText, 0, 0, kMaxCommands, 0, 1, 1);

  auto combo = [&](WORD id, std::uint8_t* field, const cVector<cString>* names) {
    Combo8 entry{};
    entry.m_Param.SetList(id, field, names, 0);
    m_vCombo8.push_back(entry);
  };
  combo(kIdCombo, &m_Flow.m_nId, &m_vIdNames);
  combo(kGroupCombo, &m_Flow.m_nGroup, &m_vGroupNames);
  combo(kTimingCombo, &m_Flow.m_nTiming, &m_vTimingNames);
  combo(kTargetCombo, &m_Flow.m_nTargetNo, &m_vTargetNames);
  combo(1087, &m_Flow.m_nJudgeType, &m_vJudgeNames);

  auto check = [&](WORD id, std::uint8_t* field) {
    m_vCheck.emplace_back();
    m_vCheck.back().m_Param.Set(id, field);
  };
  // The flag must exist before its address is taken; a short vector would make the element below
  // out of range.
  if (m_Data.m_bbInherit.size() < static_cast<size_t>(kCharaInheritCount)) m_Data.m_bbInherit.resize(kCharaInheritCount);
  check(kInheritBox, &m_Data.m_bbInherit[kFlowsGroup]);
  check(1416, &m_Flow.m_bTestPlayOnly);
  check(kTargetCheck, &m_Flow.m_bTimingTarget);
  check(1088, &m_Flow.m_bCondLatch);
  check(1433, &m_Flow.m_bKeyRepeat);

  m_vValue8.emplace_back();
  // The key ease value is kept within 0..15.
  m_vValue8.back().m_Param.Set(1081, &m_Flow.m_nKeyEase, std::uint8_t{0}, std::uint8_t{15}, 1090, std::uint8_t{1});
  m_vText.emplace_back();
  m_vText.back().m_Param.Set(1468, &m_Flow.m_sMemo, 200, 0);

  for (WORD id : {kFlowInsert, kFlowDelete, WORD{1083}, WORD{1084}, WORD{1085}, kKeyInsert, kKeyEdit, kKeyDelete, kCmdInsert, kCmdEdit, kCmdDelete, kPrev,
                  kNext, kOk, kCancel}) {
    m_vButton.emplace_back();
    m_vButton.back().m_Param.Set(id);
  }
  for (WORD id : {kTimingNote, kNumber}) {
    m_vStatic.emplace_back();
    m_vStatic.back().m_Param.Set(id);
  }
  m_Preview.m_Param.Set(kPreview, 32, 32, -1, -1);
}

// The order matters: controls are registered and filled first, then ApplyFixedId overrides the ID
// the first flow brought. m_bInit is set only after that, so OnCommand ignores the notifications
// raised while filling, and UpdateDependentControls, which returns early until m_bInit is set,
// runs last.
void cCharaFlowPage::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  if (IsFlowListMode()) SetWindowTextA(m_hWnd, "フローデータ");
  RegisterList(m_Flows);
  m_Flows.m_Ctrl.SetAccelerators(108, kFlowAccel);
  m_Flows.m_Ctrl.SetPopupMenu(115, kFlowPopup);
  m_Conds.Register(this);
  RegisterList(m_KeyConds);
  m_KeyConds.m_Ctrl.SetAccelerators(109, kKeyAccel);
  m_KeyConds.m_Ctrl.SetPopupMenu(117, kKeyPopup);
  RegisterList(m_Cmds);
  m_Cmds.m_Ctrl.SetAccelerators(112, kCmdAccel);
  m_Cmds.m_Ctrl.SetPopupMenu(177, kCmdPopup);
  // The clipboards outlive the page.
  m_Flows.m_Ctrl.m_vecCopy = g_StageEdit.m_vFlowClipboard;
  m_KeyConds.m_Ctrl.m_vecCopy = g_StageEdit.m_vKeyCondClipboard;
  m_Cmds.m_Ctrl.m_vecCopy = g_StageEdit.m_vCmdClipboard;
  RegisterControls(m_vCombo8);
  RegisterControls(m_vValue8);
  RegisterControls(m_vText);
  RegisterControls(m_vCheck);
  RegisterControls(m_vButton);
  RegisterControls(m_vStatic);
  RegisterDraw(m_Preview);

  if (IsFlowListMode()) {
    // These controls have no use on a bare flow list.
    for (WORD id : {kNumber, kPrev, kNext, kPreview, kInheritBox}) ShowWindow(GetDlgItem(m_hWnd, id), SW_HIDE);
  } else {
    // OK and Cancel belong to flow-list mode only.
    ShowWindow(GetDlgItem(m_hWnd, kOk), SW_HIDE);
    ShowWindow(GetDlgItem(m_hWnd, kCancel), SW_HIDE);
    ShowEntryNumber(m_hWnd, g_StageEdit.m_nPenIndex, IsPaletteSource() && m_lpWorkPalette);
  }
  m_Flows.m_Ctrl.SelectOnly(0, 1);
  m_Conds.Ctrl().SelectOnly(0, 0);
  m_KeyConds.m_Ctrl.SelectOnly(0, 0);
  m_Cmds.m_Ctrl.SelectOnly(0, 0);
  DataToControls();
  ApplyFixedId();
  EnableInheritGroup();
  m_bInit = 1;
  UpdateDependentControls();
}

// Always false in flow-list mode; the size check keeps a short flag vector from being indexed past
// its end.
bool cCharaFlowPage::FlowsInherited() const {
  return !IsFlowListMode() && m_Data.m_bbInherit.size() > static_cast<size_t>(kFlowsGroup) &&
         m_Data.m_bbInherit[kFlowsGroup] != 0;
}

void cCharaFlowPage::EnableInheritGroup() {
  EnableGroupControls(*this, kInheritGroup, static_cast<int>(std::size(kInheritGroup)), FlowsInherited() ? 0 : 1);
  // Re-enabling the group must not free a fixed ID combo again.
  if (m_nFixedId >= 0) EnableControl(m_vCombo8, kIdCombo, 0);
}

// Stores the controls, replaces the copy's data from its inheritance source, and keeps at least
// one flow. The flow list is then rebuilt on row 0 and ShowFlow shows that flow in the other
// controls.
void cCharaFlowPage::PullInherited() {
  ControlsToData();
  m_Data.ApplyInherit();
  GiveDefaultFlow(m_Data.m_vFlow);
  m_Flows.m_Ctrl.SelectOnly(0, 0);
  DataToControls();
  m_Flows.m_Ctrl.SelectOnly(0, 1);
  ShowFlow();
}

// For example, flowOp 1 with flowId 7 shows 7 in a disabled combo, and m_Flow also takes 7, so the
// next Commit stores it in the row.
void cCharaFlowPage::ApplyFixedId() {
  if (m_nFixedId < 0) return;
  auto* id = FindControl(m_vCombo8, kIdCombo);
  if (!id) return;
  id->m_Ctrl.SelectData(static_cast<std::uint8_t>(m_nFixedId));
  id->m_Ctrl.Enable(0);
  m_Flow.m_nId = static_cast<std::uint8_t>(m_nFixedId);
}

void cCharaFlowPage::UpdateDependentControls() {
  if (!m_bInit) return;
  // The inheritance box can only be used when the character has an inheritance source.
  if (!IsFlowListMode()) EnableControl(m_vCheck, kInheritBox, m_Data.m_nInheritSource != kInheritNone);
  OnTimingChange();
  OnTimingTargetChange();
}

// Values other than the two special triggers get a single space, which clears the note. The rest
// is skipped while inherited, where EnableInheritGroup has already disabled these controls.
void cCharaFlowPage::OnTimingChange() {
  auto* timing = FindControl(m_vCombo8, kTimingCombo);
  if (!timing) return;
  const int value = timing->m_Ctrl.GetCurData();
  const char* note = " ";
  if (value == kTimingDeath) note = "※実行時間0の並列実行コマンド（P-0）のみ実行可";
  if (value == kTimingBeforeStart) note = "※移動・アクション系以外の並列実行コマンド（P-）のみ実行可";
  SetDlgItemTextA(m_hWnd, kTimingNote, note);
  if (FlowsInherited()) return;
  // Groups of flows run only at "常時".
  auto* group = FindControl(m_vCombo8, kGroupCombo);
  if (group) {
    // Any trigger but 0 forces group 0 and locks the group combo.
    if (value != 0) group->m_Ctrl.SelectData(0);
    group->m_Ctrl.Enable(value == 0);
  }
  bool target = false;
  // For example, trigger 5 is not in kTargetTimings, so the target check is cleared and disabled;
  // trigger 6 enables it.
  for (int t : kTargetTimings) target = target || t == value;
  auto* check = FindControl(m_vCheck, kTargetCheck);
  if (check) {
    if (!target) check->m_Ctrl.SetCheck(0);
    check->m_Ctrl.Enable(target);
  }
}

// The target combo is usable only while the check is ticked and the flows are not inherited; it
// runs after OnTimingChange, so a check just cleared there also disables the combo.
void cCharaFlowPage::OnTimingTargetChange() {
  auto* check = FindControl(m_vCheck, kTargetCheck);
  if (!check) return;
  EnableControl(m_vCombo8, kTargetCombo, check->m_Ctrl.GetCheck() && !FlowsInherited() ? 1 : 0);
}

void cCharaFlowPage::Commit() {
  m_Flows.m_Ctrl.StoreCurrentRecord();
}

// The sub-lists go back to their first row, and every control except the flow list is refilled, so
// the flow list keeps its selection and scroll position.
void cCharaFlowPage::ShowFlow() {
  m_Conds.Ctrl().SelectOnly(0, 0);
  m_KeyConds.m_Ctrl.SelectOnly(0, 0);
  m_Cmds.m_Ctrl.SelectOnly(0, 0);
  DataToControlsExcept(&m_Flows.m_Ctrl);
  ApplyFixedId();
  UpdateDependentControls();
}

// Only works with a palette of at least two entries and a pen index inside it. The current edits
// are saved into the palette slot before moving, and g_StageEdit's edited character is pointed at
// the new slot before SetEntry reloads it.
void cCharaFlowPage::StepEntry(int step) {
  if (!m_lpWorkPalette || !IsPaletteSource()) return;
  cVector<cEdChara>& work = *m_lpWorkPalette;
  int& index = g_StageEdit.m_nPenIndex;
  if (work.GetSize() < 2 || index < 0 || index >= work.GetSize()) return;
  ControlsToData();
  work[static_cast<size_t>(index)] = m_Data;
  // The index moves by step within the bounds 1 and the last index.
  AddWrap(index, step, 1, work.GetSize() - 1);
  g_StageEdit.m_lpEditChara = &work[static_cast<size_t>(index)];
  SetEntry(work[static_cast<size_t>(index)]);
  ShowEntryNumber(m_hWnd, index, true);
  Redraw();
}

void cCharaFlowPage::EditKeyCond(bool inserted) {
  CTRL_LIST_CLASS<cKeyCond>& list = m_KeyConds.m_Ctrl;
  cKeyConditionDialog* holder = nullptr;
  // Builds the dialog on the current row; with nothrow, failure gives null instead of throwing.
  auto make = [&](CTRL_CLASS* anchor, int) {
    const int index = list.GetCurIndex();
    cEditContext context{&list.m_lpVecBuf->At(index), inserted ? 1 : 0, kOwnerFlowPage};
    return new (std::nothrow) cKeyConditionDialog(this, context, anchor);
  };
  if (inserted) {
    // A new key condition starts with every key left alone.
    if (!list.InsertItem()) return;
    list.m_lpVecBuf->At(list.m_nCurRow).SetDefault();
    list.SelectOnly(list.m_nCurRow, 0);
    if (!list.EditCurrentItem(holder, m_lpWndManager, 0, 1, make)) {
      // A cancelled or failed dialog removes the row just inserted, so no blank condition is left
      // behind.
      list.DeleteItems(list.m_nCurRow, 1);
      return;
    }
    list.SelectNext(0);
    list.FillList();
    return;
  }
  list.SaveSelection();
  list.EditCurrentItem(holder, m_lpWndManager, 0, 1, make);
}

// Returns false for commands that are not the flow list's. Every handled case except an insert
// refused at the cap ends in ShowFlow, so the details show the newly chosen flow.
bool cCharaFlowPage::OnFlowListCommand(WORD id, UINT code, WPARAM wParam) {
  CTRL_LIST_CLASS<cEdFlow>& list = m_Flows.m_Ctrl;
  if (id == kFlowList) {
    if (code != kLbnSelChange) return false;
    list.SaveSelection();
  } else if (id == kFlowInsert && code == 0) {
    if (!list.InsertItem()) return true;  // 999 flows: it beeped
    list.SelectOnly(list.m_nCurRow, 1);
  } else if (id == kFlowDelete && code == 0) {
    list.DeleteItems(-1, 0);  // never below one flow
    list.SaveSelection();
  } else if (list.OnAccelCommand(wParam) || list.OnPopupCommand(wParam)) {
    // Pasted flows may come from another stage: palette references past the
    // current palettes are reset.
    if (IsOneOf(id, kFlowPasteIds)) {
      const cPaletteSizes sizes = CurrentPaletteSizes();
      // Every row is clamped, not only the current one, because a paste may add several flows.
      for (cEdFlow& flow : m_vFlowWork) flow.ClampPaletteRefs(sizes);
      list.FillList();
    }
    list.SaveSelection();
  } else {
    return false;
  }
  ShowFlow();
  return true;
}

bool cCharaFlowPage::OnKeyCondCommand(WORD id, UINT code, WPARAM wParam) {
  CTRL_LIST_CLASS<cKeyCond>& list = m_KeyConds.m_Ctrl;
  if ((id == kKeyList && code == kLbnDblClk) || (id == kKeyEdit && code == 0)) {
    EditKeyCond(false);
  } else if ((id == kKeyInsert && code == 0) || (IsOneOf(id, kKeyInsertIds) && GetFocus() == list.m_hWnd)) {
    EditKeyCond(true);
  } else if (id == kKeyDelete && code == 0) {
    list.DeleteItems(-1, 0);
  } else if (!list.OnAccelCommand(wParam) && !list.OnPopupCommand(wParam)) {
    return false;
  }
  // The key list lives in m_Flow, so its change reaches the flow's row only through Commit.
  Commit();
  return true;
}

bool cCharaFlowPage::OnCommandListCommand(WORD id, UINT code, WPARAM wParam) {
  CTRL_LIST_CLASS<cEdCmd>& list = m_Cmds.m_Ctrl;
  if ((id == kCmdList && code == kLbnDblClk) || (id == kCmdEdit && code == 0)) {
    list.SaveSelection();
    EditCurrentCommand(list, m_lpCmdPicker, this, m_lpWndManager);
  } else if ((id == kCmdInsert && code == 0) || (IsOneOf(id, kCmdInsertIds) && GetFocus() == list.m_hWnd)) {
    // Only before a line: the end-marker line appends; with no current
    // line nothing is inserted.
    list.SaveSelection();
    if (list.GetCurRow() != -1) InsertCommand(list, m_lpCmdPicker, this, m_lpWndManager);
  } else if (id == kCmdDelete && code == 0) {
    list.DeleteItems(-1, 0);
  } else if (list.OnAccelCommand(wParam) || list.OnPopupCommand(wParam)) {
    if (IsOneOf(id, kCmdPasteIds)) {
      // The command list lives in m_Flow, so clamping m_Flow covers every pasted command.
      m_Flow.ClampPaletteRefs(CurrentPaletteSizes());
      list.FillList();
    }
  } else {
    return false;
  }
  list.FillList();
  list.RestoreView();
  Commit();
  return true;
}

void cCharaFlowPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnCommand(wParam, lParam);
  if (!m_bInit || m_bUpdating) return;
  // The control id is in the low word and the notification code in the high word.
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  const UINT code = static_cast<UINT>((wParam >> 16) & 0xFFFF);
  if (code == 0 && id == kOk && IsFlowListMode()) {
    ControlsToData();
    // Every flow gets the fixed ID, including flows that came with another ID, before the list is
    // written back and the dialog returns 1.
    if (m_nFixedId >= 0)
      for (cEdFlow& flow : m_Data.m_vFlow) flow.m_nId = static_cast<std::uint8_t>(m_nFixedId);
    *m_lpFlowList = m_Data.m_vFlow;
    Close(1);
    return;
  }
  // Id 2 is the Escape key's cancel, so Escape and Cancel both leave the caller's list untouched
  // and return 0.
  if (code == 0 && (id == kCancel || id == kEscape) && IsFlowListMode()) {
    Close(0);
    return;
  }

  bool handled = OnFlowListCommand(id, code, wParam);
  if (!handled) {
    // The condition list reports 0 when it did not handle the command, 1 when it changed something
    // that must be committed, and any other value when it handled it without a change.
    const int conds = m_Conds.OnCommand(wParam);
    if (conds == 1) Commit();
    handled = conds != 0;
  }
  if (!handled) handled = OnKeyCondCommand(id, code, wParam);
  if (!handled) handled = OnCommandListCommand(id, code, wParam);
  if (!handled) {
    if (code == 0 && id == kInheritBox) {
      // The flag is read from the box before testing it, so ticking the box pulls the inherited
      // flows right away.
      ControlsToData();
      if (FlowsInherited()) PullInherited();
      EnableInheritGroup();
    }
    if (code == 0 && id == kPrev) StepEntry(-1);
    if (code == 0 && id == kNext) StepEntry(1);
    if (code == kLbnSelChange && id == kTimingCombo) OnTimingChange();
    if (code == 0 && id == kTargetCheck) OnTimingTargetChange();
  }
  UpdateDependentControls();
  // Every edit of a detail reaches the flow list at once.
  if (!handled && IsControlChange(wParam) && id != kInheritBox) {
    for (CTRL_CLASS* ctrl : m_vecCtrl)
      if (ctrl->m_nCtrlKind != kCtrlList) ctrl->CtrlToData();
    Commit();
  }
  RedrawList();
  // Focus moving between controls is no change.
  if (!IsFlowListMode() && !IsFocusNotice(wParam, lParam)) TellChanged(*this);
}

LRESULT cCharaFlowPage::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int handled = HandleMessage(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      return 1;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Only a sheet page gets these notifications, so they are ignored in flow-list mode.
      if (!header || IsFlowListMode()) break;
      if (header->code == PSN_SETACTIVE) {
        m_Flows.m_Ctrl.SaveSelection();
        // Each time the page is shown, every control is refilled from m_Data, which SetEntry or
        // stepping may have replaced.
        DataToControls();
        ApplyFixedId();
        RedrawList();
        EnableInheritGroup();
        UpdateDependentControls();
        ShowEntryNumber(m_hWnd, g_StageEdit.m_nPenIndex, IsPaletteSource() && m_lpWorkPalette);
      } else if (header->code == PSN_KILLACTIVE) {
        // The controls are stored first so that the copy handed to the other pages holds the
        // latest edits.
        ControlsToData();
        if (m_fnOnLeave) m_fnOnLeave(m_Data);
      } else {
        break;
      }
      // PSNRET_NOERROR lets the sheet go on with the page change.
      SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, PSNRET_NOERROR);
      return 1;
    }
    case WM_DESTROY:
      // Writing the clipboards back lets the next page's OnInitDialog pick them up.
      g_StageEdit.m_vFlowClipboard = m_Flows.m_Ctrl.m_vecCopy;
      g_StageEdit.m_vKeyCondClipboard = m_KeyConds.m_Ctrl.m_vecCopy;
      g_StageEdit.m_vCmdClipboard = m_Cmds.m_Ctrl.m_vecCopy;
      m_Conds.Unregister();
      break;
    case WM_CLOSE:
      Close(0);
      return 1;
    case WM_CONTEXTMENU:
      // The line under the pointer is chosen first, then its list's menu opens.
      if (m_Flows.m_Ctrl.OpenContextMenu(wParam, lParam) || m_Conds.Ctrl().OpenContextMenu(wParam, lParam) ||
          m_KeyConds.m_Ctrl.OpenContextMenu(wParam, lParam) || m_Cmds.m_Ctrl.OpenContextMenu(wParam, lParam))
        return 1;
      break;
    default:
      break;
  }
  // The preview is redrawn only after a handled message once initialised.
  if (handled && m_bInit) Redraw();
  return handled ? 1 : 0;
}

void cCharaFlowPage::DrawPreview() {
  cGdiSurface& surface = m_Preview.m_Ctrl.m_sfBack;
  // Drawing is skipped in flow-list mode, before init, and while the back surface has no DC.
  if (!m_bInit || IsFlowListMode() || !surface.m_hDC) return;
  surface.Clear(RGB(0, 0, 0));
  DrawCharaGraphic(surface, 0, 0, m_Data, 0);
  m_Preview.m_Ctrl.Present();
}

void cCharaFlowPage::Redraw() { DrawPreview(); }

int RunFlowListDialog(WND_BASE_CLASS* owner, cVector<cEdFlow>& flows, int flowOp, std::uint8_t flowId) {
  // Passing the list selects the flow-list constructor; OnCommand's Close(1) on OK or Close(0) on
  // cancel decides the result.
  return RunModalDialog<cCharaFlowPage>(owner, &g_WndManager, &flows, flowOp, flowId);
}

void InstallFlowListDialog() { SetFlowListEditor(&RunFlowListDialog); }
