/*
 * Provides the command-editing dialogs: a picker with one button per character command kind, and a
 * separate dialog for each kind, made by a maker function registered for that kind. Clicking a
 * button writes the family and kind into the context's record, runs that kind's dialog modally
 * through RunCmdKindDialog, and closes the picker with its result. For an existing command, the
 * picker clicks the button itself while it is being initialised. A kind dialog binds lists of
 * controls to fields of the command, fills them on init with DataToControls, and writes them back
 * with ControlsToData when it is stored.
 */
#include "editor/commands/command_dialog.h"

#include <algorithm>
#include <new>

#include "data/helpers.h"
#include "data/msgbox.h"
#include "data/database.h"
#include "data/palette.h"
#include "data/stage.h"
#include "editor/database/text_helpers.h"
#include "editor/flow/flow_dialog.h"
#include "editor/core/stage_edit.h"
#include "media/bgm.h"

namespace {

// The dialogs' window procedures (PropertyDlgProc): their properties and
// the objects whose run began last.
constexpr char kKindProp[] = "cCommandKindDialog";
// Each constructor sets its pending pointer to itself, and the destructor clears it only if it
// still names that object.
constexpr char kPickerProp[] = "cCommandDialog";
cCommandKindDialog* g_lpPendingKind = nullptr;
cCommandDialog* g_lpPendingPicker = nullptr;

constexpr auto KindDlgProc = &PropertyDlgProc<cCommandKindDialog, kKindProp, &g_lpPendingKind>;
constexpr auto PickerDlgProc = &PropertyDlgProc<cCommandDialog, kPickerProp, &g_lpPendingPicker>;

// The dialog resource of each character command kind, by kind.
constexpr WORD kKindDialogIds[cCommandDialog::kKinds + 1] = {
    0,   207, 208, 259, 260, 261, 214, 262, 273, 263, 243, 209, 224, 258, 256, 257, 225, 245, 244, 239,
    264, 265, 215, 266, 281, 268, 232, 230, 227, 234, 213, 231, 233, 238, 240, 228, 229, 252, 279, 280};

// Indexed by kind from 1 to kKinds; entry 0 is never set. A null entry means that kind has no
// dialog yet, so its button is disabled.
CmdKindDialogMaker g_aMakers[cCommandDialog::kKinds + 1] = {};

constexpr WORD kIdAnime = 1263;
constexpr WORD kIdSound = 1131;
constexpr WORD kIdItemSource = 1270;
constexpr WORD kIdItem = 12640;

// The item palette a shot's dropped item comes from: 1 the common palette,
// 2 the stage's (0 none gives an empty list).
const cVector<cEdItem>& ItemPaletteOf(int source) {
  // A static empty vector keeps the returned reference valid for any source other than 1 or 2.
  static const cVector<cEdItem> kNone;
  return source == 1 ? g_CommonPalette.m_vItem : source == 2 ? g_Stage.m_vItem : kNone;
}

// The parameter count of the command's kind in its family's table.
int ParamCount(const cEdCmd& cmd) {
  // A kind outside its family's table counts as having no parameters, so the constructor's resize
  // empties the parameter list.
  if (cmd.m_nFamily == kCmdFamilyChara) return cmd.m_nKind < kCmdKindCount ? CmdKindTable[cmd.m_nKind].m_nParamNum : 0;
  return cmd.m_nKind < kItemCmdKindCount ? ItemCmdKindTable[cmd.m_nKind].m_nParamNum : 0;
}

}  // namespace

cVector<cEdFlow>* g_lpEditCmdFlow = nullptr;

// ---- registry -----------------------------------------------------------------------

void SetCmdKindDialogMaker(int kind, CmdKindDialogMaker maker) {
  // Kinds outside 1 to kKinds are ignored without any report.
  if (kind >= 1 && kind <= cCommandDialog::kKinds) g_aMakers[kind] = maker;
}

CmdKindDialogMaker GetCmdKindDialogMaker(int kind) {
  // The makers are registered before each lookup, so the table is filled even when no picker has
  // been constructed.
  RegisterCommandDialogs();
  return kind >= 1 && kind <= cCommandDialog::kKinds ? g_aMakers[kind] : nullptr;
}

// Out-of-range kinds give 0, and so does kind 0, whose table entry is 0.
WORD CmdKindDialogId(int kind) { return kind >= 0 && kind <= cCommandDialog::kKinds ? kKindDialogIds[kind] : 0; }

int RunCmdKindDialog(cCommandKindDialog*& slot, int kind, WND_BASE_CLASS* owner, const cEditContext& ctx,
                     cWndManager* manager, CTRL_CLASS* anchor) {
  // Returns 0 when the kind has no maker, or when the maker returned null, which is reported as
  // out of memory.
  CmdKindDialogMaker maker = GetCmdKindDialogMaker(kind);
  if (!maker) return 0;
  slot = maker(CmdKindDialogId(kind), owner, ctx, manager, anchor);
  if (!slot) {
    ReportOutOfMemory();
    return 0;
  }
  // During the modal run the caller's slot points at the running dialog.
  const int result = slot->DoModal(0);
  SafeDelete(slot);
  return result;
}

// ---- the kind dialog frame ---------------------------------------------------------------

cCommandKindDialog::cCommandKindDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                       cWndManager* manager, CTRL_CLASS* anchor)
    : DLG_CLASS(resId, owner, 1, manager, anchor, 1), m_Ctx(ctx) {
  // The pending pointer is set before the dialog window exists, so the procedure can find this
  // object when the first messages arrive.
  g_lpPendingKind = this;
  m_lpfnDlgProc = KindDlgProc;
  InitLayout(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // The parameter list gets its kind's length; the values kept stay.
  cEdCmd& cmd = Cmd();
  // resize keeps the existing values in place. For example, a command with 2 parameters opened as
  // a kind with 4 gets two zeros appended; one opened as a kind with 1 loses its second value.
  cmd.m_vParam.resize(static_cast<size_t>(ParamCount(cmd)), 0);
}

cCommandKindDialog::~cCommandKindDialog() {
  if (g_lpPendingKind == this) g_lpPendingKind = nullptr;
}

void cCommandKindDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  // The control lists are registered only after the base init, so the Bind calls must already have
  // filled them.
  RegisterControls(m_vValue16);
  RegisterControls(m_vValue32);
  RegisterControls(m_vValueD);
  RegisterControls(m_vValueU8);
  RegisterControls(m_vValueS8);
  RegisterControls(m_vCheck);
  RegisterControls(m_vCheck32);
  RegisterControls(m_vCombo8);
  RegisterControls(m_vCombo16);
  RegisterControls(m_vCombo32);
  RegisterControls(m_vText);
  RegisterControls(m_vStatic);
  RegisterControls(m_vButton);
  // Values go into the controls first, so that OnControlChange enables and shows controls
  // according to the loaded data. m_bInit is set last, so change notifications sent while filling
  // do not trigger OnControlChange.
  DataToControls();
  OnControlChange();
  m_bInit = 1;
}

void cCommandKindDialog::StoreAndClose() {
  ControlsToData();
  Close(1);
}

void cCommandKindDialog::StoreAndCloseParallelUnlessWaiting(int waitParam) {
  ControlsToData();
  cEdCmd& cmd = Cmd();
  // waitParam must index an existing parameter. For example, a stored value of 1 there marks the
  // command as waiting (m_bParallel 0), and 0 makes it parallel.
  cmd.m_bParallel = cmd.m_vParam[static_cast<size_t>(waitParam)] != 0 ? 0 : 1;
  Close(1);
}

void cCommandKindDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  // A sound preview happens only when BindSound has run and the sound combo's selection changed;
  // returning afterwards skips OnControlChange for that notification.
  if (m_bSoundPreview && (wParam & 0xFFFF) == kIdSound && HIWORD(wParam) == CBN_SELCHANGE) {
    // The sound of a command is 16-bit; the sound command keeps its own in
    // a 32-bit parameter, so its combo box is in the other list.
    const bool sound16 = std::any_of(m_vCombo16.begin(), m_vCombo16.end(),
                                     [](const auto& entry) { return entry.m_Ctrl.m_nCtrlId == kIdSound; });
    if (sound16) PreviewComboSound(m_hWnd, m_vCombo16, kIdSound);
    else PreviewComboSound(m_hWnd, m_vCombo32, kIdSound);
    return;
  }
  switch (wParam & 0xFFFF) {
    // 1000 is OK, handled by the kind's OnOk; 1001 closes with result 0, as a cancel.
    case 1000:
      OnOk();
      return;
    case 1001:
      Close(0);
      return;
    default:
      break;
  }
  // Before m_bInit is set, control changes are not passed on to OnControlChange.
  if (m_bInit && IsControlChange(wParam)) OnControlChange();
}

LRESULT cCommandKindDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int handled = HandleMessage(hwnd, message, wParam, lParam);
  if (message == WM_CLOSE) {
    // A music preview of the dialog ends with it.
    g_Bgm.Stop();
    Close(0);
    Redraw();
    return 1;
  }
  if (handled) Redraw();
  // Returning nonzero for WM_INITDIALOG lets the system give the default focus.
  if (message == WM_INITDIALOG) return 1;
  return handled;
}

// ---- bindings ---------------------------------------------------------------------

void cCommandKindDialog::BindValue(WORD id, std::int16_t* value, int min, int max, WORD spin) {
  m_vValue16.emplace_back();
  // The bounds are narrowed to the field's own type, and the spin step is 1.
  m_vValue16.back().m_Param.Set(id, value, static_cast<std::int16_t>(min), static_cast<std::int16_t>(max), spin, 1);
}

void cCommandKindDialog::BindValue(WORD id, std::int32_t* value, int min, int max, WORD spin) {
  m_vValue32.emplace_back();
  m_vValue32.back().m_Param.Set(id, value, min, max, spin, 1);
}

void cCommandKindDialog::BindValue(WORD id, double* value, double min, double max, WORD spin, double step) {
  m_vValueD.emplace_back();
  m_vValueD.back().m_Param.Set(id, value, min, max, spin, step);
}

void cCommandKindDialog::BindValue(WORD id, std::uint8_t* value, int min, int max, WORD spin) {
  m_vValueU8.emplace_back();
  m_vValueU8.back().m_Param.Set(id, value, static_cast<std::uint8_t>(min), static_cast<std::uint8_t>(max), spin, 1);
}

void cCommandKindDialog::BindValue(WORD id, std::int8_t* value, int min, int max, WORD spin) {
  m_vValueS8.emplace_back();
  m_vValueS8.back().m_Param.Set(id, value, static_cast<std::int8_t>(min), static_cast<std::int8_t>(max), spin, 1);
}

void cCommandKindDialog::BindCheck(WORD id, std::uint8_t* value) {
  m_vCheck.emplace_back();
  m_vCheck.back().m_Param.Set(id, value);
}

void cCommandKindDialog::BindCheck(WORD id, std::int32_t* value) {
  m_vCheck32.emplace_back();
  m_vCheck32.back().m_Param.Set(id, value);
}

// Each combo keeps a pointer to its list in m_lChoices, so that container must not move its
// elements when more are added.
cVector<cString>& cCommandKindDialog::TableList(const char* const* table) {
  m_lChoices.emplace_back();
  MakeTableList(m_lChoices.back(), table);
  return m_lChoices.back();
}

void cCommandKindDialog::BindCombo(WORD id, std::uint8_t* value, const char* const* table, int offset) {
  cVector<cString>& items = TableList(table);
  m_vCombo8.emplace_back();
  m_vCombo8.back().m_Param.SetList(id, value, &items, offset);
}

void cCommandKindDialog::BindCombo(WORD id, std::int16_t* value, const char* const* table, int offset) {
  cVector<cString>& items = TableList(table);
  m_vCombo16.emplace_back();
  m_vCombo16.back().m_Param.SetList(id, value, &items, offset);
}

void cCommandKindDialog::BindCombo(WORD id, std::int32_t* value, const char* const* table, int offset) {
  cVector<cString>& items = TableList(table);
  m_vCombo32.emplace_back();
  m_vCombo32.back().m_Param.SetList(id, value, &items, offset);
}

// Returns the still-empty list, for the caller to fill with names.
cVector<cString>& cCommandKindDialog::BindComboList(WORD id, std::uint8_t* value, int offset) {
  m_lChoices.emplace_back();
  m_vCombo8.emplace_back();
  m_vCombo8.back().m_Param.SetList(id, value, &m_lChoices.back(), offset);
  return m_lChoices.back();
}

cVector<cString>& cCommandKindDialog::BindComboList(WORD id, std::int16_t* value, int offset) {
  m_lChoices.emplace_back();
  m_vCombo16.emplace_back();
  m_vCombo16.back().m_Param.SetList(id, value, &m_lChoices.back(), offset);
  return m_lChoices.back();
}

cVector<cString>& cCommandKindDialog::BindComboList(WORD id, std::int32_t* value, int offset) {
  m_lChoices.emplace_back();
  m_vCombo32.emplace_back();
  m_vCombo32.back().m_Param.SetList(id, value, &m_lChoices.back(), offset);
  return m_lChoices.back();
}

void cCommandKindDialog::BindText(WORD id, cString* value, int maxLength, int doubleByteAsOne) {
  m_vText.emplace_back();
  m_vText.back().m_Param.Set(id, value, maxLength, doubleByteAsOne);
}

void cCommandKindDialog::BindStatic(WORD id) {
  m_vStatic.emplace_back();
  m_vStatic.back().m_Param.Set(id);
}

void cCommandKindDialog::BindButton(WORD id) {
  m_vButton.emplace_back();
  m_vButton.back().m_Param.Set(id);
}

void cCommandKindDialog::BindTime() {
  cEdCmd& cmd = Cmd();
  // The time ranges from 1 to 9999 and the clone time from -500 to 500; the parallel flag sits
  // beside them.
  BindValue(1113, &cmd.m_nTime, 1, 9999, 1114);
  BindValue(1115, &cmd.m_nTimeClone, -500, 500, 1116);
  BindCheck(1117, &cmd.m_bParallel);
}

void cCommandKindDialog::BindAnime() {
  // The first entry reads "none (unchanged)".
  MakeNumberedNames(BindComboList(kIdAnime, &Cmd().m_nAnime), g_Database.m_vecAnime, "なし（変更しない）", 0, 2, 0);
}

void cCommandKindDialog::BindSound() {
  MakeNumberedNames(BindComboList(kIdSound, &Cmd().m_nSound), g_Database.m_vecSound, "なし", 0, 2, 0);
  m_bSoundPreview = 1;
}

void cCommandKindDialog::BindQuiet() { BindCheck(1435, &Cmd().m_bQuietOffscreen); }

void cCommandKindDialog::BindItemDrop(std::uint8_t* source, std::int16_t* item) {
  // The source names come from a different table when the common palette is being edited.
  BindCombo(kIdItemSource, source,
            g_StageEdit.m_nEditSource == kEditCommonPalette ? ItemSourceCommonNames : ItemSourceNames);
  // The item names start at 1, taken from the palette of the source stored when the dialog opens.
  m_lpItemNames = &BindComboList(kIdItem, item, 1);
  MakeNumberedNamesFrom1(*m_lpItemNames, ItemPaletteOf(*source));
}

void cCommandKindDialog::UpdateItemDrop() {
  // Reads the source combo's current choice, not the stored value. Source 0 disables the item
  // combo and leaves its list as it was.
  const int source = ChoiceOf(kIdItemSource);
  Enable(kIdItem, source != 0);
  if (source == 0 || !m_lpItemNames) return;
  FillComboNumbered(m_vCombo16, kIdItem, *m_lpItemNames, ItemPaletteOf(source));
}

void cCommandKindDialog::BindParamRows(const WORD (&labels)[3], const WORD (&edits)[3], const WORD (&spins)[3],
                                       std::int16_t (&values)[3]) {
  for (int p = 0; p < 3; ++p) {
    BindValue(edits[p], &values[p], 0, 999, spins[p]);
    BindStatic(labels[p]);
  }
}

void cCommandKindDialog::ApplyParamDescs(const WORD (&labels)[3], const WORD (&edits)[3],
                                         const cEffectParamDesc* descs, int choice, int& last) {
  // On the first call last is -1, so changed is false and the stored values survive the dialog's
  // opening. For example, a first call with choice 2 keeps the values; a later call with choice 3
  // sets every edit box to its default.
  const bool changed = last != -1 && last != choice;
  for (int p = 0; p < 3; ++p) {
    const cEffectParamDesc& desc = descs[p];
    SetStaticText(labels[p], desc.m_sLabel.GetStr());
    auto* edit = FindControl(m_vValue16, edits[p]);
    if (!edit) continue;
    // An empty label marks a parameter as unused for this choice.
    const bool used = !desc.m_sLabel.IsEmpty();
    // An unused parameter keeps what is stored when the dialog opens; after
    // a change of the choice it is limited to its default, 0.
    if (used || changed) {
      edit->m_Ctrl.SetRange(desc.m_nMin, desc.m_nMax);
      edit->m_Ctrl.OnChange();
    }
    edit->m_Ctrl.Enable(used ? 1 : 0);
  }
  if (changed)
    for (int p = 0; p < 3; ++p)
      if (auto* edit = FindControl(m_vValue16, edits[p])) edit->m_Ctrl.SetValue(descs[p].m_nDefault);
  // Stores the choice, so that the next call can tell whether it changed.
  last = choice;
}

void cCommandKindDialog::RenameVariable(WORD combo, WORD button, cVector<cEdValInfo>& names, cVector<cString>& lines,
                                        bool save) {
  // Scope 0 when the names are the global variable table g_vGValInfo, otherwise scope 1.
  const int scope = &names == &g_vGValInfo ? 0 : 1;
  // When the rename does not happen, the lists are left alone.
  if (!::RenameVariable(this, Ctrl(button), scope, ChoiceOf(combo), save)) return;
  MakeVariableNames(lines, scope);
  // The combo may be in either list, so both are searched and pointed at the rebuilt lines.
  for (auto& entry : m_vCombo16)
    if (entry.m_Ctrl.m_nCtrlId == combo) entry.m_Ctrl.SetStringList(&lines);
  for (auto& entry : m_vCombo32)
    if (entry.m_Ctrl.m_nCtrlId == combo) entry.m_Ctrl.SetStringList(&lines);
}

// ---- the controls as they stand ----------------------------------------------------------

CTRL_CLASS* cCommandKindDialog::Ctrl(WORD id) {
  // Searches every registered control. A missing id is reported and gives null, which Checked,
  // Enable, Show and SetStaticText skip.
  for (CTRL_CLASS* ctrl : m_vecCtrl)
    if (ctrl->m_nCtrlId == id) return ctrl;
  ReportMissingControl(id);
  return nullptr;
}

// The lists are searched in the order 16-bit, unsigned 8-bit, signed 8-bit, 32-bit; the first
// match wins, and 0 is returned when the id is not found.
int cCommandKindDialog::ValueOf(WORD id) {
  for (auto& entry : m_vValue16)
    if (entry.m_Ctrl.m_nCtrlId == id) return entry.m_Ctrl.GetValue();
  for (auto& entry : m_vValueU8)
    if (entry.m_Ctrl.m_nCtrlId == id) return entry.m_Ctrl.GetValue();
  for (auto& entry : m_vValueS8)
    if (entry.m_Ctrl.m_nCtrlId == id) return entry.m_Ctrl.GetValue();
  if (auto* entry = FindControl(m_vValue32, id)) return entry->m_Ctrl.GetValue();
  return 0;
}

// Returns 0.0 when no double-valued control has the id.
double cCommandKindDialog::DoubleOf(WORD id) {
  auto* entry = FindControl(m_vValueD, id);
  return entry ? entry->m_Ctrl.GetValue() : 0.0;
}

// Gives the item data of the current selection, which may differ from its position in the list;
// returns 0 when no combo has the id.
int cCommandKindDialog::ChoiceOf(WORD id) {
  for (auto& entry : m_vCombo8)
    if (entry.m_Ctrl.m_nCtrlId == id) return entry.m_Ctrl.GetCurData();
  for (auto& entry : m_vCombo16)
    if (entry.m_Ctrl.m_nCtrlId == id) return entry.m_Ctrl.GetCurData();
  if (auto* entry = FindControl(m_vCombo32, id)) return entry->m_Ctrl.GetCurData();
  return 0;
}

int cCommandKindDialog::Checked(WORD id) {
  CTRL_CLASS* ctrl = Ctrl(id);
  return ctrl && ctrl->GetCheck() == BST_CHECKED ? 1 : 0;
}

void cCommandKindDialog::Enable(WORD id, int flag) {
  if (CTRL_CLASS* ctrl = Ctrl(id)) ctrl->Enable(flag);
}

void cCommandKindDialog::Show(WORD id, int flag) {
  if (CTRL_CLASS* ctrl = Ctrl(id)) ctrl->Show(flag);
}

void cCommandKindDialog::SetStaticText(WORD id, const char* text) {
  if (CTRL_CLASS* ctrl = Ctrl(id)) ctrl->SetText(text);
}

// ---- the picker ----------------------------------------------------------------------

WORD cCommandDialog::ButtonId(int row) {
  // Rows of 0 or below give 0, which matches no button. For example, row 32 gives 1298 and row 33
  // gives 1300.
  if (row <= 0) return 0;
  // Rows 1-32 are 1267-1298; there is no 1299, rows 33-45 are 1300-1312.
  return static_cast<WORD>(row <= 32 ? 1266 + row : 1267 + row);
}

void SetUpCmdButtons(cVector<cCmdButton>& buttons, CmdButtonControls& controls, int rows, int kinds,
                     WORD (*dialogId)(int row), const std::function<cCommandKindDialog**(int row)>& slot) {
  // Index 0 of buttons is unused, so there are rows - 1 real rows. Rows beyond kinds keep no
  // dialog and are hidden later.
  buttons.resize(static_cast<size_t>(rows));
  for (int row = 1; row < rows; ++row) {
    cCmdButton& button = buttons[static_cast<size_t>(row)];
    button.m_nButtonId = cCommandDialog::ButtonId(row);
    if (row <= kinds) {
      button.m_nDialogId = dialogId(row);
      // The slot of each used row is set to null here, before any dialog runs.
      button.m_lplpDialog = slot(row);
      *button.m_lplpDialog = nullptr;
      button.m_bUsed = 1;
    }
  }
  // One button control per real row: control j stands for row j + 1.
  controls.resize(static_cast<size_t>(rows - 1));
  for (int j = 0; j < rows - 1; ++j) controls[static_cast<size_t>(j)].m_Param.Set(cCommandDialog::ButtonId(j + 1));
}

void ShowCmdButtons(const cVector<cCmdButton>& buttons, CmdButtonControls& controls,
                    const char* (*nameOf)(int row), bool (*enabled)(int row)) {
  // Unused rows are hidden. A null enabled function leaves the enabled state of each button as it
  // is.
  for (int j = 0; j < controls.GetSize(); ++j) {
    CTRL_BUTTON_CLASS& button = controls[static_cast<size_t>(j)].m_Ctrl;
    const int row = j + 1;
    if (buttons[static_cast<size_t>(row)].m_bUsed) {
      button.SetItemText(nameOf(row));
      if (enabled) button.Enable(enabled(row) ? 1 : 0);
    } else {
      button.Show(0);
    }
  }
}

int CmdButtonRow(const cVector<cCmdButton>& buttons, WORD id) {
  for (int row = 1; row < buttons.GetSize(); ++row) {
    const cCmdButton& button = buttons[static_cast<size_t>(row)];
    // Only a row with both a button id and a dialog id can match, so rows without a kind return 0.
    if (button.m_nButtonId != 0 && button.m_nDialogId != 0 && button.m_nButtonId == id) return row;
  }
  return 0;
}

void OpenExistingCmdKind(HWND picker, const cEditContext& ctx, int kinds) {
  if (ctx.m_bNew) return;
  const cEdCmd& cmd = *static_cast<const cEdCmd*>(ctx.m_lpRecord);
  // The WM_COMMAND is handled at once, so the kind dialog runs inside OnInitDialog. A kind above
  // kinds sends id 0, which matches no button.
  const WORD id = cmd.m_nKind <= kinds ? cCommandDialog::ButtonId(cmd.m_nKind) : 0;
  SendMessageA(picker, WM_COMMAND, id, 0);
}

cCommandDialog::cCommandDialog(WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                               CTRL_CLASS* anchor, int centre, CTRL_CLASS* commandList)
    : DLG_CLASS(kResId, owner, 1, manager, anchor, centre), m_Ctx(ctx), m_lpCommandList(commandList) {
  RegisterCommandDialogs();
  g_lpPendingPicker = this;
  m_lpfnDlgProc = PickerDlgProc;
  InitLayout(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // Row r uses m_lpKindDlg[r - 1] as its slot, because row 0 is unused.
  SetUpCmdButtons(m_vButton, m_vButtonCtrl, kRows, kKinds, &CmdKindDialogId,
                  [this](int row) { return &m_lpKindDlg[row - 1]; });
}

cCommandDialog::~cCommandDialog() {
  // Modeless windows are destroyed before the pending pointer is cleared.
  DestroyModeless();
  if (g_lpPendingPicker == this) g_lpPendingPicker = nullptr;
}

void cCommandDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterControls(m_vButtonCtrl);
  // A kind whose dialog is not built yet cannot be chosen.
  ShowCmdButtons(
      m_vButton, m_vButtonCtrl, [](int row) { return CmdKindTable[row].m_szName; },
      [](int row) { return GetCmdKindDialogMaker(row) != nullptr; });
  DataToControls();
  // The picker closes with the existing kind's result before it is shown.
  // Kind 0 matches no button and the picker stays open as for a new command.
  OpenExistingCmdKind(m_hWnd, m_Ctx, kKinds);
  m_bInit = 1;
}

void cCommandDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  const int row = CmdButtonRow(m_vButton, static_cast<WORD>(wParam & 0xFFFF));
  // A command that does not come from a kind button is handled only by the base class.
  if (row == 0) return;
  cEdCmd& cmd = *static_cast<cEdCmd*>(m_Ctx.m_lpRecord);
  // The family and kind are written before the kind dialog is built, because its constructor sizes
  // the parameter list from them.
  cmd.m_nFamily = kCmdFamilyChara;
  cmd.m_nKind = static_cast<std::uint8_t>(row);
  const cCmdButton& button = m_vButton[static_cast<size_t>(row)];
  const int result = RunCmdKindDialog(*button.m_lplpDialog, row, this, m_Ctx, m_lpWndManager, m_lpCommandList);
  // The picker closes with the kind dialog's result, whether it was OK or cancel.
  Close(result);
}

LRESULT cCommandDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  int handled = HandleMessage(hwnd, message, wParam, lParam);
  // Closing the window closes the picker with result 0.
  if (message == WM_CLOSE) {
    Close(0);
    handled = 1;
  }
  if (handled) Redraw();
  if (message == WM_INITDIALOG) return 1;
  return handled;
}

void cCommandDialog::Redraw() {
  // Redrawing the picker redraws the parent's list.
  if (m_lpParentClass) m_lpParentClass->RedrawList();
  else DebugErrorBoxF("m_lpParentClass->RedrawList()できない！ m_lpParentClass->RedrawList() = %u", 0u);
}

int RunCommandPicker(cCommandDialog*& slot, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                     CTRL_CLASS* anchor, int centre, CTRL_CLASS* commandList) {
  // The allocation uses nothrow new, so a failure gives null, which is reported as out of memory,
  // and the function returns 0.
  slot = new (std::nothrow) cCommandDialog(owner, ctx, manager, anchor, centre, commandList);
  if (!slot) {
    ReportOutOfMemory();
    return 0;
  }
  const int result = slot->DoModal(0);
  SafeDelete(slot);
  return result;
}

namespace {

int EditAt(CTRL_LIST_CLASS<cEdCmd>& list, cCommandDialog*& slot, DLG_CLASS* owner, cWndManager* manager, int isNew,
           CTRL_CLASS* anchor, int centre) {
  // EditItem is given a factory that edits the list's current item, anchored to the control and
  // centred as EditItem passes them on.
  return list.EditItem(slot, manager, 0, anchor, centre, [&](CTRL_CLASS* at, int centreFlag) {
    cEditContext ctx;
    ctx.m_lpRecord = list.ItemAt(list.GetCurIndex());
    ctx.m_bNew = isNew;
    return new (std::nothrow) cCommandDialog(owner, ctx, manager, at, centreFlag, &list);
  });
}

}  // namespace

int EditCurrentCommand(CTRL_LIST_CLASS<cEdCmd>& list, cCommandDialog*& slot, DLG_CLASS* owner, cWndManager* manager) {
  // Edits the existing current command: not new, anchored to the list and centred.
  return EditAt(list, slot, owner, manager, 0, &list, 1);
}

int InsertCommand(CTRL_LIST_CLASS<cEdCmd>& list, cCommandDialog*& slot, DLG_CLASS* owner, cWndManager* manager) {
  // An empty item is inserted first and edited as new. If the edit returns 0, the inserted row is
  // deleted again; on success the selection moves to the next row.
  if (!list.InsertItem()) return 0;
  if (!EditAt(list, slot, owner, manager, 1, &list, 0)) {
    list.DeleteItems(list.m_nCurRow, 1);
    return 0;
  }
  list.SelectNext(1);
  return 1;
}
