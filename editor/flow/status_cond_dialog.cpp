/*
 * Two condition kind dialogs built on cConditionKindDialog. cStatusCondDialog compares a left
 * operand (a subject's status, a common or stage variable, or a flow variable) with a right
 * operand (a constant, a random range, a status, a variable or a flow variable). Its Side tables
 * let one set of helpers grey, refill and rename either operand. cStatus2CondDialog tests a state
 * of a character or of the system against a value from that state's own option list. In both, the
 * constructor binds combos to m_Work, OnInitDialog registers and syncs them, and OnCommand handles
 * selection changes before the general enabling pass.
 */
#include "editor/flow/status_cond_dialog.h"

#include "data/move.h"
#include "data/option_tables.h"
#include "editor/flow/flow_dialog.h"

namespace {
// The combo's selection-change notification code (CBN_SELCHANGE).
constexpr UINT kSelChange = 1;

WORD IdOf(WPARAM wParam) { return static_cast<WORD>(wParam & 0xFFFF); }
UINT CodeOf(WPARAM wParam) { return static_cast<UINT>((wParam >> 16) & 0xFFFF); }

constexpr WORD kLeftItem = 1401;
constexpr WORD kRightItem = 1176;
constexpr WORD kRightType = 11177;
constexpr WORD kConstant = 1403;
constexpr WORD kRandMin = 1048;
constexpr WORD kRandMax = 1054;
constexpr WORD kPercent = 1175;

void SetList(CTRL_COMBO_CLASS<std::uint8_t>& combo, const cVector<cString>* list) {
  // Skipped when the combo already shows that list, because OnControlChange calls this after every
  // change.
  if (combo.m_lpItemList != list) combo.SetStringList(list);
}
void SetList(CTRL_COMBO_CLASS<std::int16_t>& combo, const cVector<cString>* list) {
  if (combo.m_lpItemList != list) combo.SetStringList(list);
}
// Gives a combo new items and a new value offset: the value shown before
// stays where the new list holds it, else the nearest end is shown.
template <class T>
void Rebase(CTRL_COMBO_CLASS<T>& combo, const cVector<cString>* list, int offset, int value) {
  combo.SetStringList(list);
  combo.m_nOffset = offset;
  // A value below the new offset selects the offset: for example, offset 1 with value 0 selects
  // the entry for 1.
  combo.SelectData(static_cast<T>(value < offset ? offset : value));
  combo.Adjust();
}
}  // namespace

// The controls of one operand: the left one, and the right one when it is a
// status ("ステータス" is type 0 on the left, 2 on the right).
struct cStatusCondDialog::Side {
  // Control ids of the operand's type combo, subject, status item, variable scope, variable,
  // rename button, flow variable, coordinate type and anchor.
  WORD type, subject, item, scope, var, rename, flowVar, coord, anchor;
  // The type-combo values that mean a status and a variable on this side: 0 and 1 on the left, 2
  // and 3 on the right.
  int statusType, varType;
};

namespace {
const cStatusCondDialog::Side kLeft{11175, 1400, kLeftItem, 11176, 1402, 1405, 11182, 1498, 1500, 0, 1};
const cStatusCondDialog::Side kRight{kRightType, 11178, kRightItem, 11179, 1051, 1052, 11181, 1499, 1501, 2, 3};
}  // namespace

cStatusCondDialog::cStatusCondDialog(WND_BASE_CLASS* owner, const cEditContext& context, const cCondScope& scope,
                                     CTRL_CLASS* anchor)
    : cConditionKindDialog(269, owner, context, scope, anchor) {
  // The variable combos start at offset 1, so a new condition starts both variable indices on
  // variable 1.
  if (m_Context.m_bNew && Record()) {
    Record()->m_nVarIndex = m_Work.m_nVarIndex = 1;
    Record()->m_nRightVarIndex = m_Work.m_nRightVarIndex = 1;
  }
  // Flow variables exist only while a flow runs.
  TableNames(m_vLeftTypes, scope.m_bFlow ? StatusSourceNames : StatusSourceShortNames);
  TableNames(m_vRightTypes, scope.m_bFlow ? OperandNames : OperandShortNames);
  MakeSubjectNames(m_vSubjects, scope.m_bSelf, true);
  for (const cStatusDesc& row : CharaStatusDescs) m_vCharaStatus.push_back(row.m_sLabel);
  for (const cStatusDesc& row : SystemStatusDescs) m_vSystemStatus.push_back(row.m_sLabel);
  TableNames(m_vScopes, VarScopeNames);
  TableNames(m_vFlowVars, FlowVarNames);
  TableNames(m_vCoords, CoordTypeNames);
  TableNames(m_vAnchors, AnchorNames);
  TableNames(m_vCharaVars, CharaVarNames);
  MakeVariableNames(m_vCommonVars, 0);
  MakeVariableNames(m_vStageVars, 1);

  cCond& w = m_Work;
  auto items = [&](int subject) { return subject == kSubjectSystem ? &m_vSystemStatus : &m_vCharaStatus; };
  // The list a variable combo starts with: character variables when the side is a status with item
  // 0; otherwise the common list for scope 0 and the stage list for any other scope.
  auto vars = [&](bool charaVar, int varScope) {
    return charaVar ? &m_vCharaVars : varScope == 0 ? &m_vCommonVars : &m_vStageVars;
  };
  AddCombo8(11175, &w.m_nLeftSource, &m_vLeftTypes);
  AddCombo8(1400, &w.m_nSubject, &m_vSubjects);
  AddCombo8(kLeftItem, &w.m_nItem, items(w.m_nSubject));
  AddCombo8(11176, &w.m_nLeftVarScope, &m_vScopes);
  AddCombo16(1402, &w.m_nVarIndex, vars(w.m_nLeftSource == 0 && w.m_nItem == 0, w.m_nLeftVarScope), 1);
  AddButton(1405);
  AddCombo8(11182, &w.m_nLeftFlowVar, &m_vFlowVars);
  AddCombo8(1498, &w.m_nLeftCoordType, &m_vCoords);
  AddCombo8(1500, &w.m_nLeftAnchor, &m_vAnchors);
  AddCombo8(kRightType, &w.m_nRightSource, &m_vRightTypes);
  // Wide ranges at first; UpdateStatusChoice narrows them to the chosen status.
  AddValue32(kConstant, &w.m_nValue, -999999, 999999, 1404);
  AddValue32(kRandMin, &w.m_nRandMin, -999999, 999999, 1053);
  AddValue32(kRandMax, &w.m_nRandMax, -999999, 999999, 1055);
  AddCombo8(11178, &w.m_nRightSubject, &m_vSubjects);
  AddCombo8(kRightItem, &w.m_nRightItem, items(w.m_nRightSubject));
  AddCombo8(11179, &w.m_nRightVarScope, &m_vScopes);
  AddCombo16(1051, &w.m_nRightVarIndex, vars(w.m_nRightSource == 2 && w.m_nRightItem == 0, w.m_nRightVarScope), 1);
  AddButton(1052);
  AddCombo8(11181, &w.m_nRightFlowVar, &m_vFlowVars);
  AddCheck(kPercent, &w.m_bPercent);
  AddCombo8(1499, &w.m_nRightCoordType, &m_vCoords);
  AddCombo8(1501, &w.m_nRightAnchor, &m_vAnchors);
  AddCombo8(1407, &w.m_nCompare, &m_vCompareNames);
  m_nShownItem = w.m_nItem;
}

void cStatusCondDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterAll();
  // Both item choices are applied first, which sets the coordinate, variable and range state
  // before the enabling pass.
  UpdateStatusChoice(kLeftItem);
  UpdateStatusChoice(kRightItem);
  OnControlChange();
  // Set only after this setup, so notifications raised while the controls are filled are ignored.
  // The shown item is then read back from the combo, because the first later change compares
  // against it.
  m_bInit = 1;
  m_nShownItem = C8(kLeftItem).GetCurData();
}

void cStatusCondDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnCommand(wParam, lParam);
  if (CloseOnButton(wParam)) return;
  const WORD id = IdOf(wParam);
  // Item combos react only to selection changes and skip the general enabling pass.
  if (id == kLeftItem || id == kRightItem) {
    if (CodeOf(wParam) == kSelChange) UpdateStatusChoice(id);
    return;
  }
  if (CodeOf(wParam) == 0 && id == kLeft.rename) return Rename(kLeft);
  if (CodeOf(wParam) == 0 && id == kRight.rename) return Rename(kRight);
  if (m_bInit && IsControlChange(wParam)) OnControlChange();
}

void cStatusCondDialog::OnControlChange() {
  // Left type 0 enables subject and item, 1 the variable scope, 2 the flow variable. The right
  // type does the same with 0 constant, 1 random range, 2 status, 3 variable scope and 4 flow
  // variable.
  const int left = C8(kLeft.type).GetCurData();
  EnableId(kLeft.subject, left == 0);
  EnableId(kLeft.item, left == 0);
  EnableId(kLeft.scope, left == 1);
  EnableId(kLeft.flowVar, left == 2);
  UpdateCoords(kLeft);
  UpdateLeftVariable();
  // Both item lists are refilled, because a subject change can move a side between character and
  // system statuses.
  RefillItems(kLeft);
  RefillItems(kRight);

  const int right = C8(kRightType).GetCurData();
  EnableId(kConstant, right == 0);
  EnableId(kRandMin, right == 1);
  EnableId(kRandMax, right == 1);
  EnableId(kRight.subject, right == 2);
  EnableId(kRight.item, right == 2);
  EnableId(kRight.scope, right == 3);
  EnableId(kRight.flowVar, right == 4);
  UpdateCoords(kRight);
  UpdateRightVariable();
}

void cStatusCondDialog::UpdateCoords(const Side& side) {
  bool coord = false, anchor = false;
  const int subject = C8(side.subject).GetCurData();
  // Only a status of a character has coordinates; the system's statuses never enable these.
  if (C8(side.type).GetCurData() == side.statusType && subject != kSubjectSystem) {
    const int item = C8(side.item).GetCurData();
    if (item == 6) coord = true;  // "X座標"
    if (item == 7) {              // "Y座標": the point of a giant counts for absolute and screen positions
      coord = true;
      const int type = C8(side.coord).GetCurData();
      // For example, item 7 with coordinate type 2 enables both combos; with type 0, only the
      // coordinate type is enabled.
      anchor = type == 1 || type == 2;
    }
  }
  EnableId(side.coord, coord);
  EnableId(side.anchor, anchor);
}

void cStatusCondDialog::RefillItems(const Side& side) {
  const int subject = C8(side.subject).GetCurData();
  // With no valid subject selected (for example -1), the item list is left as it is.
  if (subject < 0 || subject > kSubjectSystem) return;
  CTRL_COMBO_CLASS<std::uint8_t>& items = C8(side.item);
  const int before = items.GetCurData();
  SetList(items, subject == kSubjectSystem ? &m_vSystemStatus : &m_vCharaStatus);
  // A status the other list lacks moved the choice: what depends on it follows.
  if (items.GetCurData() != before) UpdateStatusChoice(side.item);
}

void cStatusCondDialog::UpdateStatusChoice(WORD id) {
  const bool left = id == kLeftItem;
  UpdateCoords(left ? kLeft : kRight);
  const int item = C8(id).GetCurData();
  // The right item affects only its own coordinates and variable; the left item also sets the
  // right operand's ranges.
  if (!left) {
    UpdateRightVariable();
    return;
  }
  UpdateLeftVariable();
  // The constant and random ranges and "％で指定" follow the character
  // status of that number, also for the system's statuses.
  if (item >= 0 && item < kCharaStatusCount) {
    const cStatusDesc& row = OperandStatusRow(item);
    const int right = C8(kRightType).GetCurData();
    // Only the value boxes of the right type chosen at this moment get the new range.
    if (right == 0) V32(kConstant).SetRange(row.m_nOperandMin, row.m_nOperandMax);
    if (right == 1) {
      V32(kRandMin).SetRange(row.m_nOperandMin, row.m_nOperandMax);
      V32(kRandMax).SetRange(row.m_nOperandMin, row.m_nOperandMax);
    }
    if (row.m_bPercentInCond) {
      EnableId(kPercent, 1);
    } else {
      EnableId(kPercent, 0);
      Ck(kPercent).SetCheck(0);
    }
  }
  // After opening, a change of left item writes each value box back through SetValue so that it is
  // shown under the new range. m_nShownItem limits this to one rewrite per actual change.
  if (m_bInit && item != m_nShownItem) {
    for (WORD value : {kConstant, kRandMin, kRandMax}) V32(value).SetValue(V32(value).GetValue());
    m_nShownItem = item;
  }
}

void cStatusCondDialog::UpdateVariable(const Side& side) {
  const int type = C8(side.type).GetCurData();
  CTRL_COMBO_CLASS<std::int16_t>& vars = C16(side.var);
  // A character's status item 0 takes a character variable, which cannot be renamed here. A
  // variable type takes the common or stage list of its scope and may rename. Any other type greys
  // both.
  if (type == side.statusType && C8(side.subject).GetCurData() != kSubjectSystem && C8(side.item).GetCurData() == 0) {
    EnableId(side.rename, 0);
    EnableId(side.var, 1);
    SetList(vars, &m_vCharaVars);
  } else if (type == side.varType) {
    EnableId(side.rename, 1);
    EnableId(side.var, 1);
    const int scope = C8(side.scope).GetCurData();
    // With no scope selected, the combo keeps its current list.
    if (scope == 0 || scope == 1) SetList(vars, scope == 0 ? &m_vCommonVars : &m_vStageVars);
  } else {
    EnableId(side.rename, 0);
    EnableId(side.var, 0);
  }
}

void cStatusCondDialog::UpdateLeftVariable() { UpdateVariable(kLeft); }
void cStatusCondDialog::UpdateRightVariable() { UpdateVariable(kRight); }

void cStatusCondDialog::Rename(const Side& side) {
  const int scope = C8(side.scope).GetCurData();
  // Only common and stage variables are renamed; with no scope selected, nothing happens.
  if (scope != 0 && scope != 1) return;
  CTRL_COMBO_CLASS<std::int16_t>& vars = C16(side.var);
  // The names reach their files when the editor ends or the stage is saved.
  if (!RenameVariable(this, &Btn(side.rename), scope, vars.GetCurData(), false)) return;
  cVector<cString>& names = scope == 0 ? m_vCommonVars : m_vStageVars;
  MakeVariableNames(names, scope);
  // Set directly rather than through SetList, whose pointer test would skip this vector even
  // though its names have just changed.
  vars.SetStringList(&names);
}

// ---- kind 5 --------------------------------------------------------------------------------

namespace {
constexpr WORD kSubject2 = 11174;
constexpr WORD kState = 1173;
constexpr WORD kStateValue = 1397;

// The state row of `item` for a character (0..4) or the system (5); null
// for any other pair.
const cStatusFlagDesc* StateRow(int subject, int item) {
  // Character states skip row 0, while the system's rows start at 0. For example, subject 0 with
  // item 0 gives null, and the system with item 0 gives ScrollFlagDescs[0].
  if (subject >= 0 && subject < kSubjectSystem && item >= 1 && item < kStatusFlagCount) return &StatusFlagDescs[item];
  if (subject == kSubjectSystem && item >= 0 && item < kScrollFlagCount) return &ScrollFlagDescs[item];
  return nullptr;
}
}  // namespace

cStatus2CondDialog::cStatus2CondDialog(WND_BASE_CLASS* owner, const cEditContext& context, const cCondScope& scope,
                                       CTRL_CLASS* anchor)
    : cConditionKindDialog(274, owner, context, scope, anchor) {
  // Row 0 is not offered, so a new condition starts on state 1.
  if (m_Context.m_bNew && Record()) Record()->m_nItem = m_Work.m_nItem = 1;  // "透明"
  MakeSubjectNames(m_vSubjects, scope.m_bSelf, true);
  // "消滅" (row 0) is not a state a condition can test.
  for (int i = 1; i < kStatusFlagCount; ++i) m_vCharaStates.push_back(StatusFlagDescs[i].m_sLabel);
  for (const cStatusFlagDesc& row : ScrollFlagDescs) m_vSystemStates.push_back(row.m_sLabel);
  cCond& w = m_Work;
  const bool system = w.m_nSubject == kSubjectSystem;
  const cStatusFlagDesc* row = StateRow(w.m_nSubject, w.m_nItem);
  if (row) m_vValueNames = row->m_vOptions;
  AddCombo8(kSubject2, &w.m_nSubject, &m_vSubjects);
  // The character list starts at state 1, so its combo offset is 1; the system list starts at 0.
  AddCombo8(kState, &w.m_nItem, system ? &m_vSystemStates : &m_vCharaStates, system ? 0 : 1);
  // The value names and offset come from the state's row; with no row, the list is empty at offset
  // 0.
  AddCombo16(kStateValue, &w.m_nVarIndex, &m_vValueNames, row ? row->m_nMin : 0);
  AddCombo8(1048, &w.m_nCompare, &m_vCompareNames);
  m_nShownSubject = w.m_nSubject;
}

void cStatus2CondDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterAll();
  // Rebuilds the value list from the combos as opened, keeping the stored value wherever the row
  // holds it.
  UpdateStateValues();
  OnControlChange();
  m_bInit = 1;
  m_nShownSubject = C8(kSubject2).GetCurData();
}

void cStatus2CondDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnCommand(wParam, lParam);
  if (CloseOnButton(wParam)) return;
  const WORD id = IdOf(wParam);
  // Subject and state selection changes are handled here and skip the general enabling pass.
  if (CodeOf(wParam) == kSelChange && id == kSubject2) return UpdateStateSubject();
  if (CodeOf(wParam) == kSelChange && id == kState) return UpdateStateValues();
  if (m_bInit && IsControlChange(wParam)) OnControlChange();
}

void cStatus2CondDialog::UpdateStateValues() {
  const cStatusFlagDesc* row = StateRow(C8(kSubject2).GetCurData(), C8(kState).GetCurData());
  // With no row for the pair, the value list stays as it was.
  if (!row) return;
  CTRL_COMBO_CLASS<std::int16_t>& values = C16(kStateValue);
  const int value = values.GetCurData();
  m_vValueNames = row->m_vOptions;
  Rebase(values, &m_vValueNames, row->m_nMin, value);
}

void cStatus2CondDialog::UpdateStateSubject() {
  // Nothing is reset until opening is finished, so the stored state and value survive setup.
  if (!m_bInit) return;
  const int subject = C8(kSubject2).GetCurData();
  auto side = [](int s) { return s >= 0 && s < kSubjectSystem ? 0 : s == kSubjectSystem ? 1 : -1; };
  // Only a move between a character and the system resets. A move between two characters keeps the
  // state, and -1 for no selection never resets.
  if (side(subject) >= 0 && side(m_nShownSubject) >= 0 && side(subject) != side(m_nShownSubject)) {
    const bool system = subject == kSubjectSystem;
    const int state = system ? 0 : 1;
    Rebase(C8(kState), system ? &m_vSystemStates : &m_vCharaStates, state, state);
    const cStatusFlagDesc& row = system ? ScrollFlagDescs[0] : StatusFlagDescs[1];
    m_vValueNames = row.m_vOptions;
    // The value returns to the default of the first state of the new list.
    Rebase(C16(kStateValue), &m_vValueNames, row.m_nMin, row.m_nDefault);
  }
  // Kept for the next comparison even when nothing was reset.
  m_nShownSubject = subject;
}
