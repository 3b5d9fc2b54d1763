/*
 * Builds the message command's dialog (kind 19) and registers its maker. The constructor writes
 * defaults for a new command and binds the text with line and column limits and parameter slots
 * p[0] to p[20] to controls. It also fills two variable lists from the common and stage variable
 * tables. OnControlChange switches controls on and off from the erase check, the position, the
 * display-time kind, and the instant and choice checks. The two rename buttons pass the matching
 * table and name list to RenameVariable. OnOk hands p[8] to StoreAndCloseParallelUnlessWaiting.
 */
#include "editor/commands/message_dialog.h"

#include "data/move.h"
#include "data/option_tables.h"
#include "data/stage.h"
#include "data/valinfo.h"

namespace {

enum : WORD {
  kIdText = 1002,
  kIdPosition = 1232,
  kIdX = 1206,
  kIdY = 1210,
  kIdOffsetX = 1040,
  kIdOffsetY = 1048,
  kIdKeepInside = 1234,
  kIdDuration = 1233,
  kIdTime = 1113,
  kIdPause = 1231,
  kIdShowVars = 1235,
  kIdFollow = 1456,
  kIdRefresh = 1236,
  kIdUseId = 1457,
  kIdMessageId = 1458,
  kIdWindow = 1238,
  kIdErase = 1237,
  kIdInterval = 1115,
  kIdInstant = 1239,
  kIdUnit = 1499,
  kIdChoices = 1240,
  kIdStoreAnswer = 1241,
  kIdCommonVars = 1046,
  kIdStageVars = 1050,
  kIdRenameCommon = 1378,
  kIdRenameStage = 1051,
};

// Parameters.
enum : int { kParamPause = 8 };
// Display time kinds.
enum : int { kUntilKey = 0, kUntilStageEnd = 1, kByTime = 2 };

}  // namespace

cCmdMessageDialog::cCmdMessageDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                     cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  cVector<std::int32_t>& p = cmd.m_vParam;
  // A new message starts with empty text, time 30 and interval 1, with p[5], p[8] and p[14]
  // checked. The slots not named here keep what the command holds.
  if (IsNew()) {
    cmd.m_nTime = 0;
    cmd.m_bParallel = 0;
    cmd.m_strText = "";
    p[0] = 0;
    p[18] = 0;
    p[5] = 1;
    p[6] = 0;
    p[17] = 0;
    p[7] = 30;
    p[8] = 1;
    p[10] = 0;
    p[11] = 0;
    p[16] = 1;
    p[12] = 0;
    p[13] = 0;
    p[14] = 1;
    p[15] = 0;
    p[19] = 0;
  }
  // Lines of at most 39 characters (a double-byte one counts once), at most
  // 29 lines, within the edit's usual buffer.
  m_vText.emplace_back();
  m_vText.back().m_Param = CTRL_TEXT_PARAM{kIdText, &cmd.m_strText, 4096, 39, 29, 1};
  BindCombo(kIdPosition, &p[0], MessagePosNames);
  BindValue(kIdX, &p[1], 0, 16383, 1207);
  BindValue(kIdY, &p[2], 0, 16383, 1211);
  BindValue(kIdOffsetX, &p[3], -999, 999, 1045);
  BindValue(kIdOffsetY, &p[4], -999, 999, 1049);
  BindCombo(kIdDuration, &p[6], MessageDurationNames);
  BindValue(kIdTime, &p[7], 1, 9999, 1114);
  BindValue(kIdMessageId, &p[13], 0, 999, 1459);
  BindValue(kIdInterval, &p[16], 1, 9999, 1116);
  BindCombo(kIdUnit, &p[18], BlockDotUnitNames);
  // Each check's control id is paired with its parameter slot. For example, kIdPause writes p[8],
  // the slot OnOk reads.
  static constexpr struct {
    WORD id;
    int param;
  } kChecks[] = {{kIdKeepInside, 5}, {kIdPause, 8},  {kIdShowVars, 9}, {kIdFollow, 10},
                 {kIdRefresh, 11},   {kIdUseId, 12}, {kIdWindow, 14},  {kIdErase, 15},
                 {kIdInstant, 17},   {kIdChoices, 19}, {kIdStoreAnswer, 20}};
  for (const auto& c : kChecks) BindCheck(c.id, &p[static_cast<size_t>(c.param)]);
  // The chosen variable indexes go to members of the dialog, not into the command.
  m_lpCommonNames = &BindComboList(kIdCommonVars, &m_nCommonVar, 1);
  m_lpStageNames = &BindComboList(kIdStageVars, &m_nStageVar, 1);
  MakeNumberedNamesFrom1(*m_lpCommonNames, g_vGValInfo);
  MakeNumberedNamesFrom1(*m_lpStageNames, g_Stage.m_vValInfo);
  BindButton(kIdRenameCommon);
  BindButton(kIdRenameStage);
}

void cCmdMessageDialog::OnControlChange() {
  // Erase disables all of the message's own controls, and only the id field is still decided at
  // the end.
  if (Checked(kIdErase)) {
    for (WORD id : {kIdText, kIdShowVars, kIdRefresh, kIdInterval, kIdChoices, kIdWindow, kIdPosition, kIdX, kIdY,
                    kIdOffsetX, kIdOffsetY, kIdKeepInside, kIdFollow, kIdDuration, kIdTime, kIdInstant, kIdPause,
                    kIdStoreAnswer})
      Enable(id, 0);
  } else {
    for (WORD id : {kIdText, kIdShowVars, kIdWindow, kIdPosition, kIdOffsetX, kIdOffsetY, kIdKeepInside, kIdDuration})
      Enable(id, 1);
    const int vars = Checked(kIdShowVars);
    Enable(kIdRefresh, vars);
    Enable(kIdInterval, vars && Checked(kIdRefresh));
    // Position choices 7 and above take coordinates, so choice 6, for example, leaves unit, X and
    // Y disabled.
    const int byCoordinates = ChoiceOf(kIdPosition) >= 7;
    Enable(kIdUnit, byCoordinates);
    Enable(kIdX, byCoordinates);
    Enable(kIdY, byCoordinates);
    CTRL_CLASS* pause = Ctrl(kIdPause);
    switch (ChoiceOf(kIdDuration)) {
      case kUntilKey:
        Enable(kIdChoices, 1);
        Enable(kIdFollow, 0);
        Enable(kIdTime, 0);
        Enable(kIdInstant, 0);
        pause->Enable(0);
        pause->SetCheck(1);  // a message waiting for the key always pauses
        Enable(kIdStoreAnswer, Checked(kIdChoices));
        break;
      case kUntilStageEnd:
        Enable(kIdChoices, 0);
        Enable(kIdFollow, 1);
        Enable(kIdTime, 0);
        Enable(kIdInstant, 0);
        pause->Enable(0);
        pause->SetCheck(0);
        Enable(kIdStoreAnswer, 0);
        break;
      default:
        Enable(kIdChoices, 0);
        Enable(kIdFollow, 1);
        Enable(kIdInstant, 1);
        // Instant forces the time to 1 and locks it. Turning instant off leaves 1 in place but
        // editable.
        if (Checked(kIdInstant)) {
          if (auto* time = FindControl(m_vValue32, kIdTime)) time->m_Ctrl.SetValue(1);
          Enable(kIdTime, 0);
        } else {
          Enable(kIdTime, 1);
        }
        pause->Enable(1);
        Enable(kIdStoreAnswer, 0);
        break;
    }
  }
  // This runs in every branch, so the id field follows its check even while erasing.
  Enable(kIdMessageId, Checked(kIdUseId));
}

// A pausing message never runs beside the following commands.
void cCmdMessageDialog::OnOk() { StoreAndCloseParallelUnlessWaiting(kParamPause); }

void cCmdMessageDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  if (id == kIdRenameCommon || id == kIdRenameStage) {
    DLG_CLASS::OnCommand(wParam, lParam);
    // The final flag is true for common variables and false for stage variables.
    if (id == kIdRenameCommon) RenameVariable(kIdCommonVars, id, g_vGValInfo, *m_lpCommonNames, true);
    else RenameVariable(kIdStageVars, id, g_Stage.m_vValInfo, *m_lpStageNames, false);
    return;
  }
  cCommandKindDialog::OnCommand(wParam, lParam);
}

void RegisterMessageDialog() { SetCmdKindDialogMaker(19, &MakeKindDialog<cCmdMessageDialog>); }
