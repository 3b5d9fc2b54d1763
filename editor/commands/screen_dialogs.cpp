/*
 * Edit dialogs for instant commands: running a line of code, arranging a parameter of another
 * command kind, looping, showing a picture, tinting the screen, and changing the background. On a
 * new command each constructor calls NewInstantCommand and then writes its defaults into the
 * command's text or m_vParam slots. After that it binds each slot to a control, so the slot order
 * is the command's stored layout. OnControlChange methods enable or disable controls from the
 * current choices. The rename buttons pass through the base dialog first and then update the name
 * lists the combos show. RegisterScreenDialogs maps kinds 32, 33, 34, 37, 38 and 39 onto these
 * classes.
 */
#include "editor/commands/screen_dialogs.h"

#include "data/cmd_params.h"
#include "data/cond.h"
#include "data/database.h"
#include "data/move.h"
#include "data/option_tables.h"
#include "data/stage.h"
#include "editor/database/text_helpers.h"
#include "editor/tools/code_check.h"

namespace {

const char* const kArrangeScopeNames[] = {"コモン変数", "ステージ変数", "キャラ変数", ""};
// The order must match kArrangeScopeNames, because the scope combo's index is compared against
// these values.
enum : int { kScopeCommon = 0, kScopeStage = 1, kScopeChara = 2 };


// The display time kinds of pictures (and messages).
enum : int { kUntilKey = 0, kUntilStageEnd = 1, kByTime = 2 };

}  // namespace

// ---- kind 37: code ------------------------------------------------------------------------

cCmdRunCodeDialog::cCmdRunCodeDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                     cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  if (IsNew()) {
    NewInstantCommand(cmd);
    cmd.m_strText = "";
  }
  // The code line is bound to control 1377. The two combos beside it list the common and stage
  // variable names so the user can look them up while typing.
  BindText(1377, &cmd.m_strText, 100, 0);
  // The combos keep the returned lists alive. Their pointers are kept so a rename can refresh the
  // lists in place.
  m_lpCommonNames = &BindComboList(1045, &m_nCommonVar, 1);
  m_lpStageNames = &BindComboList(1049, &m_nStageVar, 1);
  MakeNumberedNamesFrom1(*m_lpCommonNames, g_vGValInfo);
  MakeNumberedNamesFrom1(*m_lpStageNames, g_Stage.m_vValInfo);
  BindButton(1378);
  BindButton(1051);
}

void cCmdRunCodeDialog::OnOk() {
  cString code;
  // Reads the text straight from the edit control, so the check sees what is typed now rather than
  // the stored string.
  if (auto* text = FindControl(m_vText, 1377)) text->m_Ctrl.GetText(code);
  // The checker shows every error itself; a refused line stays as typed.
  if (CheckCode(code.GetStr())) StoreAndClose();
}

void cCmdRunCodeDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // In WM_COMMAND the low word of wParam is the control id.
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  if (id == 1378 || id == 1051) {
    // The base dialog handles the click first; then the chosen variable of the matching combo is
    // renamed in its list.
    DLG_CLASS::OnCommand(wParam, lParam);
    if (id == 1378) RenameVariable(1045, id, g_vGValInfo, *m_lpCommonNames, true);
    else RenameVariable(1049, id, g_Stage.m_vValInfo, *m_lpStageNames, false);
    return;
  }
  cCommandKindDialog::OnCommand(wParam, lParam);
}

// ---- kind 38: arrange ------------------------------------------------------------------------

cCmdArrangeDialog::cCmdArrangeDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                     cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  // The parameter table must be filled before TargetKind and UpdateParamList index it below.
  InitCmdParamTable();
  cEdCmd& cmd = Cmd();
  cVector<std::int32_t>& p = cmd.m_vParam;
  if (IsNew()) {
    NewInstantCommand(cmd);
    // A new arrange command starts at the first movement kind with variable number 1.
    p[0] = kCmdMoveFirst;
    p[4] = 1;
  }
  // All three scope lists are built once. The variable combo copies whichever one is chosen, so
  // switching scope needs no rebuild.
  MakeNumberedNamesFrom1(m_vCommonLines, g_vGValInfo);
  MakeNumberedNamesFrom1(m_vStageLines, g_Stage.m_vValInfo);
  MakeTableList(m_vCharaVarLines, CharaVarNames);
  cVector<cString>& kinds = BindComboList(1473, &p[0], 1);
  // Kind 0 is skipped, so the list starts at kind 1.
  for (int kind = 1; kind < kCmdKindCount; ++kind) kinds.push_back(cString(CmdKindTable[kind].m_szName));
  m_lpLabels = &BindComboList(1470, &p[1]);
  BindCombo(1174, &p[2], CalcOpNames);
  BindCombo(1471, &p[3], kArrangeScopeNames);
  m_lpVariables = &BindComboList(1472, &p[4], 1);
  // The initial list follows the stored scope. For an unknown scope the list is left as it was
  // bound.
  if (p[3] == kScopeCommon) *m_lpVariables = m_vCommonLines;
  else if (p[3] == kScopeStage) *m_lpVariables = m_vStageLines;
  else if (p[3] == kScopeChara) *m_lpVariables = m_vCharaVarLines;
  BindButton(1050);
  UpdateParamList();
}

// Before the dialog is initialised the combo has no window, so the stored kind is used instead.
int cCmdArrangeDialog::TargetKind() { return m_bInit ? ChoiceOf(1473) : Cmd().m_vParam[0]; }

void cCmdArrangeDialog::UpdateParamList() {
  const int kind = TargetKind();
  m_lpLabels->clear();
  if (kind >= 0 && kind < CmdParamTable.GetSize())
    for (const cCmdParamDesc& desc : CmdParamTable[static_cast<size_t>(kind)]) m_lpLabels->push_back(desc.m_strLabel);
  // A kind with no arrangeable parameters still shows one placeholder entry, so the combo is never
  // empty.
  if (m_lpLabels->empty()) m_lpLabels->push_back(cString("×　非対応"));
  // Before initialisation the combo will pick up the list when it is created, so it is pushed only
  // afterwards.
  if (m_bInit)
    if (auto* combo = FindControl(m_vCombo32, 1470)) combo->m_Ctrl.SetStringList(m_lpLabels);
}

void cCmdArrangeDialog::UpdateEnables() {
  const int kind = ChoiceOf(1473);
  const bool arrangeable = kind >= 0 && kind < CmdParamTable.GetSize() && !CmdParamTable[static_cast<size_t>(kind)].empty();
  // A kind that is out of range or has no table entries disables the scope, variable, operator and
  // rename controls and goes no further.
  if (!arrangeable) {
    for (WORD id : {1471, 1472, 1174, 1050}) Enable(id, 0);
    return;
  }
  for (WORD id : {1471, 1472, 1174}) Enable(id, 1);
  const int scope = ChoiceOf(1471);
  const cVector<cString>* lines = scope == kScopeCommon ? &m_vCommonLines
                                  : scope == kScopeStage ? &m_vStageLines
                                  : scope == kScopeChara ? &m_vCharaVarLines
                                                         : nullptr;
  // An unknown scope leaves both the list and the rename button as they were.
  if (!lines) return;
  // Character variable names come from a fixed table, so they cannot be renamed.
  Enable(1050, scope != kScopeChara);
  *m_lpVariables = *lines;
  if (auto* combo = FindControl(m_vCombo32, 1472)) combo->m_Ctrl.SetStringList(m_lpVariables);
}

void cCmdArrangeDialog::OnControlChange() {
  // Labels are rebuilt before the enables, so the placeholder check and the kind check see the
  // same kind.
  UpdateParamList();
  UpdateEnables();
}

void cCmdArrangeDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if ((wParam & 0xFFFF) == 1050) {
    DLG_CLASS::OnCommand(wParam, lParam);
    const int scope = ChoiceOf(1471);
    // The names change in memory; this dialog writes no file.
    if (scope == kScopeCommon) RenameVariable(1472, 1050, g_vGValInfo, m_vCommonLines, false);
    else if (scope == kScopeStage) RenameVariable(1472, 1050, g_Stage.m_vValInfo, m_vStageLines, false);
    // UpdateEnables copies the renamed scope list into the variable combo again, so the new name
    // shows at once.
    UpdateEnables();
    return;
  }
  cCommandKindDialog::OnCommand(wParam, lParam);
}

// ---- kind 39: loop -----------------------------------------------------------------------

cCmdLoopDialog::cCmdLoopDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                               CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  if (IsNew()) {
    NewInstantCommand(cmd);
    // Defaults are 2 in the first slot (range 1..99) and 1 in the second (range 1..999).
    cmd.m_vParam[0] = 2;
    cmd.m_vParam[1] = 1;
  }
  BindValue(1261, &cmd.m_vParam[0], 1, 99, 1262);
  BindValue(1183, &cmd.m_vParam[1], 1, 999, 1184);
}

// ---- kind 32: picture ----------------------------------------------------------------------

cCmdShowPictureDialog::cCmdShowPictureDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                             cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  cVector<std::int32_t>& p = cmd.m_vParam;
  if (IsNew()) {
    NewInstantCommand(cmd);
    p[0] = 1;
    p[6] = 1;
    p[7] = 100;
    p[9] = 10;
  }
  // Entry 0 of the picture list is the erase entry, and pictures follow it. That is why a new
  // command starts at choice 1.
  MakeNumberedNames(BindComboList(1234, &p[0]), g_Database.m_vecPicture, "ピクチャーの消去(ID非設定なら全消去)", 0, 3,
                    0);
  BindCombo(1232, &p[1], DisplayPosNames);
  BindValue(1206, &p[2], 0, 16383, 1207);
  BindValue(1210, &p[3], 0, 16383, 1211);
  BindValue(1040, &p[4], -999, 999, 1045);
  BindValue(1048, &p[5], -999, 999, 1049);
  BindCheck(1181, &p[6]);
  BindValue(1208, &p[7], 1, 1000, 1209);
  BindCombo(1233, &p[8], MessageDurationNames);
  BindValue(1113, &p[9], 1, 9999, 1114);
  BindCheck(1231, &p[10]);
  BindCheck(1456, &p[11]);
  BindCheck(1460, &p[12]);
  BindValue(1461, &p[13], 0, 999, 1462);
  BindCheck(1239, &p[14]);
  BindCombo(1499, &p[15], BlockDotUnitNames);
}

void cCmdShowPictureDialog::OnControlChange() {
  // Choice 0 erases pictures, so every display setting is disabled.
  if (ChoiceOf(1234) == 0) {
    for (WORD id : {1232, 1499, 1206, 1210, 1040, 1048, 1181, 1456, 1208, 1233, 1113, 1239, 1231}) Enable(id, 0);
  } else {
    for (WORD id : {1232, 1040, 1048, 1181, 1208, 1233}) Enable(id, 1);
    // Only display positions from 3 up use the coordinate and unit controls.
    const int byCoordinates = ChoiceOf(1232) >= 3;
    for (WORD id : {1499, 1206, 1210}) Enable(id, byCoordinates);
    CTRL_CLASS* pause = Ctrl(1231);
    switch (ChoiceOf(1233)) {
      case kUntilKey:
        // Until a key press, the pause box is forced on and locked. The other timing controls are
        // disabled.
        for (WORD id : {1456, 1113, 1239}) Enable(id, 0);
        pause->Enable(0);
        pause->SetCheck(1);  // such a picture always pauses the game
        break;
      // Until the stage ends, the pause box is forced off and locked, and the time is disabled.
      case kUntilStageEnd:
        Enable(1456, 1);
        for (WORD id : {1113, 1239}) Enable(id, 0);
        pause->Enable(0);
        pause->SetCheck(0);
        break;
      case kByTime:
        Enable(1456, 1);
        Enable(1239, 1);
        // When box 1239 is checked, the time is set to 1 and locked. Otherwise it can be edited.
        if (Checked(1239)) {
          if (auto* time = FindControl(m_vValue32, 1113)) time->m_Ctrl.SetValue(1);
          Enable(1113, 0);
        } else {
          Enable(1113, 1);
        }
        pause->Enable(1);
        break;
      default:
        break;
    }
  }
  // Control 1461 follows checkbox 1460 in every case, including the erase choice.
  Enable(1461, Checked(1460));
}

void cCmdShowPictureDialog::OnOk() { StoreAndCloseParallelUnlessWaiting(10); }

// ---- kind 33: screen colour ----------------------------------------------------------------

cCmdScreenColorDialog::cCmdScreenColorDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                             cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  cVector<std::int32_t>& p = cmd.m_vParam;
  if (IsNew()) {
    NewInstantCommand(cmd);
    p[3] = 50;
  }
  // Slots 0 to 2 are red, green and blue from 0 to 255; Redraw reads them in that order. Slot 3
  // ranges from 0 to 100 and starts at 50 on a new command.
  static constexpr struct {
    WORD slider, edit;
    int max, page;
  } kSliders[] = {{1245, 1242, 255, 30}, {1246, 1243, 255, 30}, {1247, 1244, 255, 30}, {1251, 1250, 100, 10}};
  for (int i = 0; i < 4; ++i) {
    m_vSlider.emplace_back();
    m_vSlider.back().m_Param.Set(kSliders[i].slider, &p[static_cast<size_t>(i)], 0, kSliders[i].max, kSliders[i].page, 1,
                                 kSliders[i].edit);
  }
  BindCheck(1241, &p[4]);
  BindValue(1113, &p[5], 0, 999, 1114);
  BindCheck(1248, &p[6]);
  BindValue(1208, &p[7], 1, 99, 1209);
  m_Sample.m_Param.Set(1249, 32, 32, 124, 62);
}

// m_bInit stays 0 while the sliders and sample are registered and filled, so Redraw does nothing
// until everything exists. It is then set and the sample is drawn once.
void cCmdScreenColorDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  m_bInit = 0;
  cCommandKindDialog::OnInitDialog(wParam, lParam);
  m_bInit = 0;
  RegisterControls(m_vSlider);
  RegisterDraw(m_Sample);
  DataToControls();
  OnControlChange();
  m_bInit = 1;
  Redraw();
}

void cCmdScreenColorDialog::OnControlChange() {
  // Does nothing until the slider windows exist, because the base initialisation can call this
  // before the sliders are registered.
  if (m_vSlider.empty() || !m_vSlider[0].m_Ctrl.m_hWnd) return;
  const int restore = Checked(1241);
  for (auto& slider : m_vSlider) slider.m_Ctrl.Enable(!restore);
  // The restore box disables the sliders and forces box 1248 off. Control 1208 is enabled only
  // when restore is off and 1248 is checked.
  if (restore) {
    Enable(1248, 0);
    Ctrl(1248)->SetCheck(0);
  } else {
    Enable(1248, 1);
  }
  Enable(1208, !restore && Checked(1248));
}

void cCmdScreenColorDialog::Redraw() {
  cGdiSurface& surface = m_Sample.m_Ctrl.m_sfBack;
  if (!m_bInit || !surface.m_hDC || m_vSlider.GetSize() < 3) return;
  // Each channel is masked to one byte and packed as a COLORREF with red in the low byte. For
  // example, r=255, g=0, b=128 gives 0x8000FF.
  const int r = static_cast<int>(m_vSlider[0].m_Ctrl.GetPos()) & 0xFF;
  const int g = static_cast<int>(m_vSlider[1].m_Ctrl.GetPos()) & 0xFF;
  const int b = static_cast<int>(m_vSlider[2].m_Ctrl.GetPos()) & 0xFF;
  surface.Clear(static_cast<COLORREF>(r | g << 8 | b << 16));
  m_Sample.m_Ctrl.Present();
}

// ---- kind 34: background -----------------------------------------------------------------

cCmdChangeBackgroundDialog::cCmdChangeBackgroundDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                                       cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  if (IsNew()) {
    NewInstantCommand(cmd);
    // A new background command starts at 1, within the range 1..8.
    cmd.m_vParam[0] = 1;
  }
  BindValue(1259, &cmd.m_vParam[0], 1, 8, 1260);
  BindCombo(1261, &cmd.m_vParam[1], ShowHideNames);
}

void RegisterScreenDialogs() {
  SetCmdKindDialogMaker(32, &MakeKindDialog<cCmdShowPictureDialog>);
  SetCmdKindDialogMaker(33, &MakeKindDialog<cCmdScreenColorDialog>);
  SetCmdKindDialogMaker(34, &MakeKindDialog<cCmdChangeBackgroundDialog>);
  SetCmdKindDialogMaker(37, &MakeKindDialog<cCmdRunCodeDialog>);
  SetCmdKindDialogMaker(38, &MakeKindDialog<cCmdArrangeDialog>);
  SetCmdKindDialogMaker(39, &MakeKindDialog<cCmdLoopDialog>);
}
