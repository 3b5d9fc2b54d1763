/*
 * Builds the editing dialogs of three instant commands whose settings sit in numbered slots of the
 * command's m_vParam. Kind 22 applies an operation with a right operand (constant, random range,
 * status, variable or flow variable, choices 0-4) to a left target (status, variable or flow
 * variable, choices 0-2). Its variable and status combos show lists the dialog keeps as members
 * and refills as kind, object or scope change. Kind 23 sets a character's status flag or, for
 * object kSystem, a scroll flag, with value choices taken from that flag's row. Kind 24 binds four
 * slots and opens two controls by the chosen scope.
 */
#include "editor/commands/status_dialogs.h"

#include "data/cond.h"
#include "data/move.h"
#include "data/option_tables.h"
#include "data/stage.h"
#include "editor/database/text_helpers.h"

namespace {

enum : WORD {
  kIdLeftKind = 11175,
  kIdLeftScope = 11176,
  kIdLeftVar = 1402,
  kIdLeftObject = 1400,
  kIdLeftStatus = 1401,
  kIdLeftFlowVar = 11182,
  kIdRightKind = 11177,
  kIdConstant = 1403,
  kIdRandomMin = 1048,
  kIdRandomMax = 1054,
  kIdRightScope = 11179,
  kIdRightVar = 1051,
  kIdRightObject = 11178,
  kIdRightStatus = 1176,
  kIdRightFlowVar = 11181,
  kIdPercent = 1175,
  kIdCalcMode = 11180,
  kIdBar = 1398,
  kIdInvincible = 1399,
  kIdLeftCoord = 1498,
  kIdRightCoord = 1499,
  kIdLeftGiant = 1500,
  kIdRightGiant = 1501,
  kIdRenameLeft = 1405,
  kIdRenameRight = 1052,
};
// Object choice 5 selects the system: its statuses come from the system table, and character-only
// controls close.
constexpr int kSystem = 5;
// Status 0 lists character variables; 1 and 2 (HP, SP) switch the percent check off and open calc
// mode and bar; 6 and 7 (X, Y) open the coordinate combo.
enum : int { kStatusCharaVar = 0, kStatusHp = 1, kStatusSp = 2, kStatusX = 6, kStatusY = 7 };


// Copies the labels of count rows in order, so a list index equals the status number.
void StatusNames(cVector<cString>& out, const cStatusDesc* descs, int count) {
  out.clear();
  for (int i = 0; i < count; ++i) out.push_back(descs[i].m_sLabel);
}

}  // namespace

// ---- kind 22 -------------------------------------------------------------------------------

cCmdStatusOpDialog::cCmdStatusOpDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                       cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  cVector<std::int32_t>& p = cmd.m_vParam;
  // Slots 2 and 12, the two variable choices, default to 1, the lowest numbered entry. Slot 18
  // turns the bar check on, and slot 22 sets the left anchor to choice 2.
  if (IsNew()) {
    NewInstantCommand(cmd);
    p[2] = 1;
    p[12] = 1;
    p[18] = 1;
    p[22] = 2;
  }
  // All five source lists are built once here; the bound combo lists receive copies of them.
  MakeNumberedNamesFrom1(m_vCommonLines, g_vGValInfo);
  MakeNumberedNamesFrom1(m_vStageLines, g_Stage.m_vValInfo);
  MakeTableList(m_vCharaVarLines, CharaVarNames);
  StatusNames(m_vCharaStatusLines, CharaStatusDescs, kCharaStatusCount);
  StatusNames(m_vSystemStatusLines, SystemStatusDescs, kSystemStatusCount);
  // Picks one side's starting variable list. A character-variable status on a non-system object
  // gets character variables. The variable kind gets stage variables for scope 1, otherwise common
  // ones. Anything else gets an empty list. The left side passes kinds 1 and 0, the right side 3
  // and 2.
  auto varsFor = [&](int kind, int variableKind, int statusKind, int object, int status, int scope) {
    if (kind == statusKind && object != kSystem && status == kStatusCharaVar) return m_vCharaVarLines;
    if (kind == variableKind) return scope == 1 ? m_vStageLines : m_vCommonLines;
    return cVector<cString>();
  };
  BindCombo(kIdLeftKind, &p[0], StatusSourceNames);
  BindCombo(kIdLeftScope, &p[1], VarScopeNames);
  // Kept by pointer so ShowVariables can replace the list later.
  m_lpLeftVars = &BindComboList(kIdLeftVar, &p[2], 1);
  *m_lpLeftVars = varsFor(p[0], 1, 0, p[3], p[4], p[1]);
  BindCombo(kIdLeftObject, &p[3], SelfTargetSystemNames);
  m_lpLeftStatus = &BindComboList(kIdLeftStatus, &p[4]);
  *m_lpLeftStatus = p[3] == kSystem ? m_vSystemStatusLines : m_vCharaStatusLines;
  BindCombo(kIdLeftFlowVar, &p[5], FlowVarNames);
  BindCombo(1174, &p[6], CalcOpNames);
  BindCombo(kIdRightKind, &p[7], OperandNames);
  BindValue(kIdConstant, &p[8], -999999, 999999, 1404);
  BindValue(kIdRandomMin, &p[9], -999999, 999999, 1053);
  BindValue(kIdRandomMax, &p[10], -999999, 999999, 1055);
  BindCombo(kIdRightScope, &p[11], VarScopeNames);
  m_lpRightVars = &BindComboList(kIdRightVar, &p[12], 1);
  *m_lpRightVars = varsFor(p[7], 3, 2, p[13], p[14], p[11]);
  BindCombo(kIdRightObject, &p[13], SelfTargetSystemNames);
  m_lpRightStatus = &BindComboList(kIdRightStatus, &p[14]);
  *m_lpRightStatus = p[13] == kSystem ? m_vSystemStatusLines : m_vCharaStatusLines;
  BindCombo(kIdRightFlowVar, &p[15], FlowVarNames);
  BindCheck(kIdPercent, &p[16]);
  BindCombo(kIdCalcMode, &p[17], CalcModeNames);
  BindCheck(kIdBar, &p[18]);
  BindCheck(kIdInvincible, &p[19]);
  BindCombo(kIdLeftCoord, &p[20], CoordTypeNames);
  BindCombo(kIdRightCoord, &p[21], CoordTypeNames);
  BindCombo(kIdLeftGiant, &p[22], AnchorNames);
  BindCombo(kIdRightGiant, &p[23], AnchorNames);
  BindCheck(1241, &p[24]);
  BindButton(kIdRenameLeft);
  BindButton(kIdRenameRight);
}

// m_nLastStatus starts at the stored left status, so no status change is seen at opening. m_bInit
// stays 0 while both status choices and the enables are applied, which also keeps OnCommand from
// handling those notifications.
void cCmdStatusOpDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  m_nLastStatus = Cmd().m_vParam[4];
  cCommandKindDialog::OnInitDialog(wParam, lParam);
  m_bInit = 0;
  UpdateStatusChoice(kIdLeftStatus);
  UpdateStatusChoice(kIdRightStatus);
  OnControlChange();
  m_bInit = 1;
}

void cCmdStatusOpDialog::ShowVariables(WORD combo, WORD button, cVector<cString>& list, int kind, int variableKind,
                                       int statusKind, WORD objectCombo, WORD statusCombo, WORD scopeCombo) {
  // The object combo decides for the status kind, and the scope combo otherwise. The rename button
  // opens only for real variables; character variables are listed but cannot be renamed here.
  const int shown = ChoiceOf(kind == statusKind ? objectCombo : scopeCombo);
  cVector<cString>* lines = nullptr;
  if (kind == statusKind && shown != kSystem && ChoiceOf(statusCombo) == kStatusCharaVar) {
    lines = &m_vCharaVarLines;
    Enable(combo, 1);
    Enable(button, 0);
  } else if (kind == variableKind) {
    lines = shown == 1 ? &m_vStageLines : &m_vCommonLines;
    Enable(combo, 1);
    Enable(button, 1);
  } else {
    Enable(combo, 0);
    Enable(button, 0);
  }
  // When neither case holds, the list and combo keep their earlier contents and only the enables
  // change.
  if (!lines) return;
  list = *lines;
  if (auto* entry = FindControl(m_vCombo32, combo)) entry->m_Ctrl.SetStringList(&list);
}

void cCmdStatusOpDialog::UpdateLeftVariable() {
  ShowVariables(kIdLeftVar, kIdRenameLeft, *m_lpLeftVars, ChoiceOf(kIdLeftKind), 1, 0, kIdLeftObject, kIdLeftStatus,
                kIdLeftScope);
}

void cCmdStatusOpDialog::UpdateRightVariable() {
  ShowVariables(kIdRightVar, kIdRenameRight, *m_lpRightVars, ChoiceOf(kIdRightKind), 3, 2, kIdRightObject,
                kIdRightStatus, kIdRightScope);
}

void cCmdStatusOpDialog::ShowStatusNames(WORD statusCombo, WORD objectCombo, cVector<cString>& list) {
  list = ChoiceOf(objectCombo) == kSystem ? m_vSystemStatusLines : m_vCharaStatusLines;
  if (auto* entry = FindControl(m_vCombo32, statusCombo)) entry->m_Ctrl.SetStringList(&list);
}

void cCmdStatusOpDialog::UpdateStatusChoice(WORD id) {
  if (id == kIdRightStatus) {
    // On the right, the coordinate and anchor combos apply only to a status operand (kind 2). The
    // anchor opens only for Y with coordinate choice 1 or 2.
    if (ChoiceOf(kIdRightKind) != 2) {
      Enable(kIdRightCoord, 0);
      Enable(kIdRightGiant, 0);
      return;
    }
    const int s = ChoiceOf(kIdRightStatus);
    const bool xy = ChoiceOf(kIdRightObject) != kSystem && (s == kStatusX || s == kStatusY);
    Enable(kIdRightCoord, xy);
    const int coord = ChoiceOf(kIdRightCoord);
    Enable(kIdRightGiant, xy && s == kStatusY && (coord == 1 || coord == 2));
    UpdateRightVariable();
    return;
  }
  const int leftKind = ChoiceOf(kIdLeftKind);
  const int object = ChoiceOf(kIdLeftObject);
  const int s = ChoiceOf(kIdLeftStatus);
  // A non-status left side closes the bar, calc mode, coordinate and anchor controls.
  if (leftKind != 0) {
    for (WORD off : {kIdBar, kIdCalcMode, kIdLeftCoord, kIdLeftGiant}) Enable(off, 0);
  } else {
    const bool xy = object != kSystem && (s == kStatusX || s == kStatusY);
    Enable(kIdLeftCoord, xy);
    const int coord = ChoiceOf(kIdLeftCoord);
    Enable(kIdLeftGiant, xy && s == kStatusY && (coord == 1 || coord == 2));
  }
  UpdateLeftVariable();
  // The operand range and "％で指定" follow the character status of the
  // chosen number, also for the system's statuses, as in status conditions.
  const cStatusDesc& row = OperandStatusRow(s);
  const int rightKind = ChoiceOf(kIdRightKind);
  const WORD ranged[3] = {kIdConstant, kIdRandomMin, kIdRandomMax};
  for (WORD edit : ranged) {
    // Ranges go only to the edits in use: kind 0 gives the constant edit the row's range, kind 1
    // gives both random edits, and kinds 2-4 give none. With rightKind 1, the constant edit is
    // skipped since true != false, while each random edit passes.
    if ((edit == kIdConstant) != (rightKind == 0) || rightKind > 1) continue;
    if (auto* entry = FindControl(m_vValue32, edit)) entry->m_Ctrl.SetRange(row.m_nOperandMin, row.m_nOperandMax);
  }
  // A character's HP or SP replaces the percent check with calc mode and bar. Otherwise the
  // percent check follows the row's m_bPercentInOp.
  if (leftKind == 0 && object != kSystem && (s == kStatusHp || s == kStatusSp)) {
    Enable(kIdPercent, 0);
    Enable(kIdCalcMode, 1);
    Enable(kIdBar, 1);
  } else {
    Enable(kIdPercent, row.m_bPercentInOp);
    Enable(kIdCalcMode, 0);
    Enable(kIdBar, 0);
  }
  // OnChange reaches the three edits only after initialisation, and only when the left status
  // differs from the last one seen.
  if (m_bInit && s != m_nLastStatus)
    for (WORD edit : ranged)
      if (auto* entry = FindControl(m_vValue32, edit)) entry->m_Ctrl.OnChange();
  m_nLastStatus = s;
}

void cCmdStatusOpDialog::OnControlChange() {
  const int leftKind = ChoiceOf(kIdLeftKind);
  // For a status target the percent check is left to UpdateStatusChoice; the variable and
  // flow-variable targets always allow it.
  if (leftKind == 0) {
    Enable(kIdLeftObject, 1);
    Enable(kIdLeftStatus, 1);
    Enable(kIdLeftScope, 0);
    Enable(kIdLeftFlowVar, 0);
    ShowStatusNames(kIdLeftStatus, kIdLeftObject, *m_lpLeftStatus);
    UpdateStatusChoice(kIdLeftStatus);
  } else {
    Enable(kIdLeftObject, 0);
    Enable(kIdLeftStatus, 0);
    Enable(kIdLeftScope, leftKind == 1);
    Enable(kIdLeftFlowVar, leftKind == 2);
    for (WORD off : {kIdLeftCoord, kIdLeftGiant, kIdCalcMode}) Enable(off, 0);
    Enable(kIdPercent, 1);
  }
  UpdateLeftVariable();
  // Invincible applies only to a character's status on the left.
  Enable(kIdInvincible, leftKind == 0 && ChoiceOf(kIdLeftObject) != kSystem);
  const int rightKind = ChoiceOf(kIdRightKind);
  Enable(kIdConstant, rightKind == 0);
  Enable(kIdRandomMin, rightKind == 1);
  Enable(kIdRandomMax, rightKind == 1);
  Enable(kIdRightObject, rightKind == 2);
  Enable(kIdRightStatus, rightKind == 2);
  Enable(kIdRightScope, rightKind == 3);
  Enable(kIdRightFlowVar, rightKind == 4);
  if (rightKind == 2) {
    ShowStatusNames(kIdRightStatus, kIdRightObject, *m_lpRightStatus);
    UpdateStatusChoice(kIdRightStatus);
  } else {
    Enable(kIdRightCoord, 0);
    Enable(kIdRightGiant, 0);
  }
  UpdateRightVariable();
}

void cCmdStatusOpDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  // Status changes after initialisation update the range, enables and variable list of that side
  // alone.
  if (m_bInit && (id == kIdLeftStatus || id == kIdRightStatus)) {
    DLG_CLASS::OnCommand(wParam, lParam);
    UpdateStatusChoice(id);
    return;
  }
  if (id == kIdRenameLeft || id == kIdRenameRight) {
    DLG_CLASS::OnCommand(wParam, lParam);
    const bool left = id == kIdRenameLeft;
    // Rename acts only when that side holds a variable (left kind 1, right kind 3). Scope 1
    // renames a stage variable, otherwise a common one, and the side's list is then reloaded from
    // the renamed lines.
    if (ChoiceOf(left ? kIdLeftKind : kIdRightKind) != (left ? 1 : 3)) return;
    const bool stage = ChoiceOf(left ? kIdLeftScope : kIdRightScope) == 1;
    // The names change in memory; this dialog writes no file.
    RenameVariable(left ? kIdLeftVar : kIdRightVar, id, stage ? g_Stage.m_vValInfo : g_vGValInfo,
                   stage ? m_vStageLines : m_vCommonLines, false);
    if (left) UpdateLeftVariable();
    else UpdateRightVariable();
    return;
  }
  cCommandKindDialog::OnCommand(wParam, lParam);
}

// ---- kind 23 -------------------------------------------------------------------------------

namespace {
// A state number outside the table falls back to row 0. A system object reads the scroll flag
// table; other objects read the status flag table.
const cStatusFlagDesc& FlagRow(int object, int state) {
  if (object == kSystem) return ScrollFlagDescs[state >= 0 && state < kScrollFlagCount ? state : 0];
  return StatusFlagDescs[state >= 0 && state < kStatusFlagCount ? state : 0];
}
void FlagNames(cVector<cString>& out, int object) {
  out.clear();
  if (object == kSystem)
    for (const cStatusFlagDesc& row : ScrollFlagDescs) out.push_back(row.m_sLabel);
  else
    for (const cStatusFlagDesc& row : StatusFlagDescs) out.push_back(row.m_sLabel);
}
// Flag 3 of a non-system object opens the four controls 1492-1495.
constexpr int kFlagFlying = 3;
}  // namespace

cCmdStatusOp2Dialog::cCmdStatusOp2Dialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                         cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  // Called before FlagNames and FlagRow, which read ScrollFlagDescs for a system object.
  InitScrollFlagDescs();
  cEdCmd& cmd = Cmd();
  cVector<std::int32_t>& p = cmd.m_vParam;
  if (IsNew()) NewInstantCommand(cmd);
  BindCombo(11174, &p[0], SelfTargetSystemNames);
  m_lpStates = &BindComboList(1173, &p[1]);
  FlagNames(*m_lpStates, p[0]);
  const cStatusFlagDesc& row = FlagRow(p[0], p[1]);
  // The value combo's minimum and choices both come from the flag row, so value numbering starts
  // at that row's m_nMin.
  m_lpValues = &BindComboList(1397, &p[2], row.m_nMin);
  *m_lpValues = row.m_vOptions;
  BindCheck(1492, &p[3]);
  BindCheck(1493, &p[4]);
  BindCheck(1241, &p[5]);
  BindStatic(1494);
  BindStatic(1495);
}

void cCmdStatusOp2Dialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  cCommandKindDialog::OnInitDialog(wParam, lParam);
  m_bInit = 0;
  UpdateStateValues();
  m_bInit = 1;
}

// Replaces the value choices and the minimum for the chosen object and state; the stored value
// slot itself is not written here.
void cCmdStatusOp2Dialog::UpdateStateValues() {
  const int object = ChoiceOf(11174);
  const int state = ChoiceOf(1173);
  const cStatusFlagDesc& row = FlagRow(object, state);
  *m_lpValues = row.m_vOptions;
  if (auto* values = FindControl(m_vCombo32, 1397)) values->m_Ctrl.SetMin(row.m_nMin);
  const int flying = object != kSystem && state == kFlagFlying;
  for (WORD id : {1492, 1493, 1494, 1495}) Enable(id, flying);
}

// Each control change rebuilds the state list from the object, since the system and characters
// offer different flags.
void cCmdStatusOp2Dialog::OnControlChange() {
  FlagNames(*m_lpStates, ChoiceOf(11174));
  if (auto* states = FindControl(m_vCombo32, 1173)) states->m_Ctrl.SetStringList(m_lpStates);
  UpdateStateValues();
}

void cCmdStatusOp2Dialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A state change after initialisation updates only the value choices and the extra controls.
  if (m_bInit && (wParam & 0xFFFF) == 1173) {
    DLG_CLASS::OnCommand(wParam, lParam);
    UpdateStateValues();
    return;
  }
  cCommandKindDialog::OnCommand(wParam, lParam);
}

// ---- kind 24 -------------------------------------------------------------------------------

cCmdVanishDialog::cCmdVanishDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                                   CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  cVector<std::int32_t>& p = cmd.m_vParam;
  if (IsNew()) NewInstantCommand(cmd);
  BindCombo(11175, &p[0], VanishScopeNames);
  BindValue(1261, &p[1], 0, 7, 1262);
  BindCombo(1391, &p[2], VanishRangeNames);
  BindCheck(1241, &p[3]);
}

void cCmdVanishDialog::OnControlChange() {
  // Scope choices 0 and 1 open range combo 1391 and value edit 1261; higher choices close both.
  const int what = ChoiceOf(11175);
  Enable(1391, what <= 1);
  Enable(1261, what <= 1);
}

// Maps command kinds 22-24 to their dialog makers.
void RegisterStatusDialogs() {
  SetCmdKindDialogMaker(22, &MakeKindDialog<cCmdStatusOpDialog>);
  SetCmdKindDialogMaker(23, &MakeKindDialog<cCmdStatusOp2Dialog>);
  SetCmdKindDialogMaker(24, &MakeKindDialog<cCmdVanishDialog>);
}
