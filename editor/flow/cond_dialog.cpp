/*
 * Edits one condition through two modal dialogs. The picker shows seven kind buttons. A click
 * writes that kind into the record and opens the matching kind dialog; the picker then closes with
 * that dialog's result. Each kind dialog copies the record into m_Work, binds its controls to
 * m_Work fields in its constructor, and registers and fills them in OnInitDialog. Only OK copies
 * m_Work back into the record. For an existing condition the picker sends itself its kind's button
 * command during init, so the user lands straight in that kind's dialog.
 */
#include "editor/flow/cond_dialog.h"

#include <new>

#include "data/helpers.h"
#include "data/msgbox.h"
#include "data/option_tables.h"
#include "data/stage.h"
#include "editor/core/editor_services.h"
#include "editor/flow/cond_list.h"
#include "editor/flow/flow_dialog.h"
#include "editor/flow/status_cond_dialog.h"

namespace {
// Resource id of the picker dialog.
constexpr WORD kPickerId = 170;
constexpr WORD kFirstKindButton = 1267;  // 1267..1273: kinds 1..7
constexpr int kKindCount = 7;
constexpr WORD kOk = 1000;
constexpr WORD kCancel = 1001;
// Windows sends IDCANCEL, which is 2, when Escape is pressed in a dialog.
constexpr WORD kEscape = 2;

using KindDispatch = cOwnDispatch<cConditionKindDialog>;
using PickerDispatch = cOwnDispatch<cConditionDialog>;

// WM_COMMAND packs the control id into the low word of wParam and the notification code into the
// high word; code 0 is a button click.
WORD IdOf(WPARAM wParam) { return static_cast<WORD>(wParam & 0xFFFF); }
UINT CodeOf(WPARAM wParam) { return static_cast<UINT>((wParam >> 16) & 0xFFFF); }
}  // namespace

// m_bFlow is set only for the flow page and the flow-operation owners. Distance is allowed exactly
// when the subject is the character itself.
cCondScope CondScopeOf(const cEditContext& context) {
  cCondScope scope;
  scope.m_bFlow = context.m_nOwner == kOwnerFlowPage || context.m_nOwner == kOwnerFlowOperation;
  // The appearance conditions of blocks and items test the hero and cannot
  // measure a distance; the others test the character itself.
  scope.m_bSelf = CondSubjectIsSelf(context);
  scope.m_bDistance = scope.m_bSelf;
  return scope;
}

// Four tables: self or hero subjects, each with or without the system entry.
void MakeSubjectNames(cVector<cString>& out, bool self, bool withSystem) {
  if (self) TableNames(out, withSystem ? SelfTargetSystemNames : SelfTargetNames);
  else TableNames(out, withSystem ? HeroTargetSystemNames : HeroTargetNames);
}

// Without a record there is nothing to edit, so the call returns 0 and no dialog opens.
int RunConditionDialog(DLG_CLASS* owner, CTRL_CLASS* anchor, cEditContext& context) {
  if (!context.m_lpRecord) return 0;
  return RunModalDialog<cConditionDialog>(owner, context, CondScopeOf(context), anchor);
}

// Registers RunConditionDialog as the runner that condition lists call to edit a condition.
void InstallConditionDialog() { SetConditionDialogRunner(&RunConditionDialog); }

// ---- the kind dialog base -------------------------------------------------------------

cConditionKindDialog::cConditionKindDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& context,
                                           const cCondScope& scope, CTRL_CLASS* anchor)
    : DLG_CLASS(resId, owner, 1, &g_WndManager, anchor, 1), m_Context(context), m_Scope(scope) {
  // Paired with Forget in the destructor.
  KindDispatch::Prepare(this);
  // Edits go to the copy, so Cancel or Escape leaves the record untouched.
  if (Record()) m_Work = *Record();
  // Shared by the compare combos that the subclasses bind.
  TableNames(m_vCompareNames, CompareNames);
}

cConditionKindDialog::~cConditionKindDialog() { KindDispatch::Forget(this); }

// The Add* calls only queue bindings to m_Work fields. They must come before RegisterAll, which is
// why subclasses make them in their constructors.
void cConditionKindDialog::AddCombo8(unsigned id, std::uint8_t* field, const cVector<cString>* names, int offset) {
  Combo8 entry{};
  entry.m_Param.SetList(id, field, names, offset);
  m_vCombo8.push_back(entry);
}
void cConditionKindDialog::AddCombo16(unsigned id, std::int16_t* field, const cVector<cString>* names, int offset) {
  Combo16 entry{};
  entry.m_Param.SetList(id, field, names, offset);
  m_vCombo16.push_back(entry);
}
void cConditionKindDialog::AddValue32(unsigned id, std::int32_t* field, int min, int max, unsigned spinId) {
  Value32 entry{};
  entry.m_Param.Set(id, field, min, max, spinId, 1);
  m_vValue32.push_back(entry);
}
void cConditionKindDialog::AddValue16(unsigned id, std::int16_t* field, int min, int max, unsigned spinId) {
  Value16 entry{};
  entry.m_Param.Set(id, field, static_cast<std::int16_t>(min), static_cast<std::int16_t>(max), spinId, 1);
  m_vValue16.push_back(entry);
}
void cConditionKindDialog::AddCheck(unsigned id, std::uint8_t* field) {
  Check entry{};
  entry.m_Param.Set(id, field);
  m_vCheck.push_back(entry);
}
void cConditionKindDialog::AddButton(unsigned id) {
  Button entry{};
  entry.m_Param.Set(id);
  m_vButton.push_back(entry);
}

// Enables the first registered control with this id. An id that matches no control is reported
// instead.
void cConditionKindDialog::EnableId(unsigned id, int flag) {
  for (CTRL_CLASS* ctrl : m_vecCtrl)
    if (ctrl->m_nCtrlId == static_cast<WORD>(id)) {
      ctrl->Enable(flag);
      return;
    }
  ReportMissingControl(id);
}

// All bindings are registered before DataToControls loads m_Work into them.
void cConditionKindDialog::RegisterAll() {
  RegisterControls(m_vCombo8);
  RegisterControls(m_vCombo16);
  RegisterControls(m_vValue32);
  RegisterControls(m_vValue16);
  RegisterControls(m_vCheck);
  RegisterControls(m_vButton);
  DataToControls();
}

void cConditionKindDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterAll();
  // Runs once before m_bInit is set, so enable states match the loaded data. OnCommand ignores
  // control changes until m_bInit is set.
  OnControlChange();
  m_bInit = 1;
}

// Only click notifications count. OK reads the controls into m_Work, stores m_Work in the record
// and closes with 1. Cancel and Escape close with 0.
bool cConditionKindDialog::CloseOnButton(WPARAM wParam) {
  if (CodeOf(wParam) != 0) return false;
  const WORD id = IdOf(wParam);
  if (id == kOk) {
    ControlsToData();
    if (Record()) *Record() = m_Work;
    Close(1);
    return true;
  }
  if (id == kCancel || id == kEscape) {
    Close(0);
    return true;
  }
  return false;
}

void cConditionKindDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnCommand(wParam, lParam);
  if (CloseOnButton(wParam)) return;
  if (m_bInit && IsControlChange(wParam)) OnControlChange();
}

LRESULT cConditionKindDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RecordDialogProc(*this, hwnd, message, wParam, lParam);
}

// ---- kinds 1 and 2 -----------------------------------------------------------------------

namespace {
constexpr WORD kRenameButton = 1050;
}

// Scope 0 uses dialog 196 with variable combo 1045; any other scope uses 197 with combo 1049.
cVarCondDialog::cVarCondDialog(int scope, WND_BASE_CLASS* owner, const cEditContext& context,
                               const cCondScope& condScope, CTRL_CLASS* anchor)
    : cConditionKindDialog(scope == 0 ? 196 : 197, owner, context, condScope, anchor),
      m_nVarScope(scope),
      m_nVarCombo(scope == 0 ? 1045 : 1049) {
  // A new condition starts at variable 1, written into both the record and the working copy. The
  // record keeps that value even if the dialog is cancelled.
  if (m_Context.m_bNew && Record()) Record()->m_nVarIndex = m_Work.m_nVarIndex = 1;
  MakeVariableNames(m_vVarNames, scope);
  AddCombo16(m_nVarCombo, &m_Work.m_nVarIndex, &m_vVarNames, 1);
  AddButton(kRenameButton);
  AddValue32(1046, &m_Work.m_nValue, -999999, 999999, 1047);
  AddCombo8(1048, &m_Work.m_nCompare, &m_vCompareNames);
}

void cVarCondDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  cConditionKindDialog::OnCommand(wParam, lParam);
  // Only a click on the rename button after init goes on.
  if (!m_bInit || CodeOf(wParam) != 0 || IdOf(wParam) != kRenameButton) return;
  CTRL_COMBO_CLASS<std::int16_t>& combo = C16(m_nVarCombo);
  // The common names are written at once; the stage's go with the stage.
  if (RenameVariable(this, &Btn(kRenameButton), m_nVarScope, combo.GetCurData(), m_nVarScope == 0)) {
    // After a successful rename the names are rebuilt and handed to the combo again, so the list
    // shows the new name.
    MakeVariableNames(m_vVarNames, m_nVarScope);
    combo.SetStringList(&m_vVarNames);
  }
}

// ---- kind 3 --------------------------------------------------------------------------------

cCharaVarCondDialog::cCharaVarCondDialog(WND_BASE_CLASS* owner, const cEditContext& context,
                                         const cCondScope& scope, CTRL_CLASS* anchor)
    : cConditionKindDialog(218, owner, context, scope, anchor) {
  // A new condition starts at character variable 1, in both the record and the copy.
  if (m_Context.m_bNew && Record()) Record()->m_nVarIndex = m_Work.m_nVarIndex = 1;
  TableNames(m_vVarNames, CharaVarNames);
  AddCombo16(1429, &m_Work.m_nVarIndex, &m_vVarNames, 1);
  AddValue32(1046, &m_Work.m_nValue, -999999, 999999, 1047);
  AddCombo8(1048, &m_Work.m_nCompare, &m_vCompareNames);
}

// ---- kind 6 --------------------------------------------------------------------------------

cStatus3CondDialog::cStatus3CondDialog(WND_BASE_CLASS* owner, const cEditContext& context, const cCondScope& scope,
                                       CTRL_CLASS* anchor)
    : cConditionKindDialog(275, owner, context, scope, anchor) {
  // The subject list has no system entry and uses self or hero names depending on the scope.
  MakeSubjectNames(m_vSubjects, scope.m_bSelf, false);
  TableNames(m_vStates, CharaStateNames);
  TableNames(m_vIfNames, IfNames);
  AddCombo8(11174, &m_Work.m_nSubject, &m_vSubjects);
  AddCombo8(1173, &m_Work.m_nItem, &m_vStates);
  AddCombo8(1048, &m_Work.m_nCompare, &m_vIfNames);
}

// ---- kind 7 --------------------------------------------------------------------------------

namespace {
constexpr WORD kRangeShowCombo = 1475;
constexpr WORD kRangeColourCombo = 1476;
constexpr WORD kShowAbsentCheck = 1474;
constexpr WORD kShowTransparentCheck = 1477;
}  // namespace

cDistanceCondDialog::cDistanceCondDialog(WND_BASE_CLASS* owner, const cEditContext& context,
                                         const cCondScope& scope, CTRL_CLASS* anchor)
    : cConditionKindDialog(219, owner, context, scope, anchor) {
  // Distance conditions reuse other cCond fields. m_nRightVarIndex holds an offset of −15 to 15,
  // m_nLeftSource the range display, m_nItem the colour, and m_nRightSource and m_nRightSubject
  // the two checks. New conditions start at value 10, offset 0, with both checks set.
  auto defaults = [](cCond& cond) {
    cond.m_nValue = 10;
    cond.m_nRightVarIndex = 0;
    cond.m_nRightSource = 1;
    cond.m_nRightSubject = 1;
  };
  if (m_Context.m_bNew && Record()) {
    defaults(*Record());
    defaults(m_Work);
  }
  TableNames(m_vSubjects, DistSubjectNames);
  TableNames(m_vAxes, DistAxisNames);
  TableNames(m_vRanges, DistRangeNames);
  TableNames(m_vShow, DistRangeShowNames);
  TableNames(m_vColours, RangeColourNames);
  AddCombo8(1464, &m_Work.m_nSubject, &m_vSubjects);
  AddCombo8(1049, &m_Work.m_nAxis, &m_vAxes);
  // The distance value ranges from 0 to 40.
  AddValue32(1183, &m_Work.m_nValue, 0, 40, 1184);
  AddValue16(1185, &m_Work.m_nRightVarIndex, -15, 15, 1186);
  AddCombo8(1048, &m_Work.m_nCompare, &m_vRanges);
  AddCombo8(kRangeShowCombo, &m_Work.m_nLeftSource, &m_vShow);
  AddCombo8(kRangeColourCombo, &m_Work.m_nItem, &m_vColours);
  AddCheck(kShowAbsentCheck, &m_Work.m_nRightSource);
  AddCheck(kShowTransparentCheck, &m_Work.m_nRightSubject);
}

void cDistanceCondDialog::OnControlChange() {
  // The colour combo and both checks are usable only while the range display choice is non-zero.
  // With choice 0 all three are disabled.
  const int shown = C8(kRangeShowCombo).GetCurData() != 0 ? 1 : 0;
  EnableId(kRangeColourCombo, shown);
  EnableId(kShowAbsentCheck, shown);
  EnableId(kShowTransparentCheck, shown);
}

// ---- the picker ----------------------------------------------------------------------------

cConditionDialog::cConditionDialog(WND_BASE_CLASS* owner, const cEditContext& context, const cCondScope& scope,
                                   CTRL_CLASS* anchor)
    : DLG_CLASS(kPickerId, owner, 1, &g_WndManager, anchor, 1), m_Context(context), m_Scope(scope),
      m_lpAnchor(anchor) {
  // Buttons 1267 to 1273 stand for kinds 1 to 7, so button id minus 1266 gives the kind.
  PickerDispatch::Prepare(this);
  m_vButton.resize(kKindCount);
  for (int i = 0; i < kKindCount; ++i) m_vButton[static_cast<size_t>(i)].m_Param.Set(kFirstKindButton + i);
}

cConditionDialog::~cConditionDialog() {
  PickerDispatch::Forget(this);
  // Deletes any kind dialog still held.
  SafeDelete(m_lpKindDialog);
}

void cConditionDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterControls(m_vButton);
  // CondKindNames[0] is skipped; button i shows kind i + 1.
  for (int i = 0; i < kKindCount; ++i) m_vButton[static_cast<size_t>(i)].m_Ctrl.SetText(CondKindNames[i + 1]);
  // The distance button is 1267 + 7 − 1 = 1273. It is disabled where the scope allows no distance.
  if (!m_Scope.m_bDistance) EnableControl(m_vButton, kFirstKindButton + kCondDistance - 1, 0);
  DataToControls();
  // An existing condition goes straight to the dialog of its kind; the
  // picker closes with that dialog's result before it is shown.
  const auto* cond = static_cast<const cCond*>(m_Context.m_lpRecord);
  // A stored kind outside 1 to 7 leaves the picker open for a choice.
  if (!m_Context.m_bNew && cond && cond->m_nKind >= 1 && cond->m_nKind <= kKindCount)
    SendMessageA(m_hWnd, WM_COMMAND, static_cast<WPARAM>(kFirstKindButton + cond->m_nKind - 1), 0);
  m_bInit = 1;
}

// A previous kind dialog is deleted first. An unknown kind or a failed allocation yields 0.
// Otherwise the kind dialog's modal result is returned and the dialog is deleted again.
int cConditionDialog::RunKindDialog(int kind) {
  SafeDelete(m_lpKindDialog);
  switch (kind) {
    case kCondCommonVar:
    case kCondStageVar:
      // Kind 1 gives scope 0 (common) and kind 2 gives scope 1 (stage).
      m_lpKindDialog = new (std::nothrow) cVarCondDialog(kind - 1, this, m_Context, m_Scope, m_lpAnchor);
      break;
    case kCondCharaVar: m_lpKindDialog = new (std::nothrow) cCharaVarCondDialog(this, m_Context, m_Scope, m_lpAnchor); break;
    case kCondStatus: m_lpKindDialog = new (std::nothrow) cStatusCondDialog(this, m_Context, m_Scope, m_lpAnchor); break;
    case kCondStatusFlag:
      m_lpKindDialog = new (std::nothrow) cStatus2CondDialog(this, m_Context, m_Scope, m_lpAnchor);
      break;
    case kCondState: m_lpKindDialog = new (std::nothrow) cStatus3CondDialog(this, m_Context, m_Scope, m_lpAnchor); break;
    case kCondDistance:
      m_lpKindDialog = new (std::nothrow) cDistanceCondDialog(this, m_Context, m_Scope, m_lpAnchor);
      break;
    default: return 0;
  }
  if (!m_lpKindDialog) {
    ReportOutOfMemory();
    return 0;
  }
  const int result = m_lpKindDialog->DoModal(0);
  SafeDelete(m_lpKindDialog);
  return result;
}

void cConditionDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnCommand(wParam, lParam);
  const WORD id = IdOf(wParam);
  // Only click notifications are handled; ids other than Escape and the seven kind buttons are
  // ignored.
  if (CodeOf(wParam) != 0) return;
  if (id == kEscape) {
    Close(0);
    return;
  }
  if (id < kFirstKindButton || id >= kFirstKindButton + kKindCount) return;
  const int kind = id - kFirstKindButton + 1;
  // The kind stays written when its dialog is cancelled; a list drops an
  // inserted condition then.
  if (auto* cond = static_cast<cCond*>(m_Context.m_lpRecord)) cond->m_nKind = static_cast<std::uint8_t>(kind);
  // The picker closes with 1 only when the kind dialog ended with OK.
  Close(RunKindDialog(kind));
}

// WM_INITDIALOG returns 1 so that Windows sets the default focus. Closing the window closes with
// 0. Any handled message redraws the owner's lists.
LRESULT cConditionDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int handled = HandleMessage(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      return 1;
    case WM_CLOSE:
      Close(0);
      Redraw();
      return 1;
    default:
      break;
  }
  if (handled) Redraw();
  return handled ? 1 : 0;
}

// Without a parent window only a debug error box is shown.
void cConditionDialog::Redraw() {
  // The owner's lists show the condition as it now is.
  if (m_lpParentClass) m_lpParentClass->RedrawList();
  else
    DebugErrorBoxF("m_lpParentClass->RedrawList()できない！ m_lpParentClass->RedrawList() = %u", 0u);
}
