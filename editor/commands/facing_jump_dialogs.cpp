/*
 * Builds the kind dialogs for command kinds 9 and 10 and enters their makers. Each constructor
 * writes defaults into a new command only, then binds controls to its run time and parameters,
 * which reach the command on OK. The kind-10 dialog also enables some edits according to its combo
 * choice.
 */
#include "editor/commands/facing_jump_dialogs.h"

#include <new>

#include "data/move.h"

namespace {

constexpr int kFacingAwayFromLastBlock = 11;  // "最後にブロックが当たった方の逆を向く"
constexpr int kJumpByInertia = 2;              // "慣性移動速度に応じて高さを決定"

}  // namespace

cCmdChangeFacingDialog::cCmdChangeFacingDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                               cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  if (IsNew()) {
    cmd.m_nTime = 1;
    // With no offset given to BindCombo, value 11 is the twelfth row of FacingChangeNames.
    cmd.m_vParam[0] = kFacingAwayFromLastBlock;
  }
  BindTime();
  BindCombo(1127, &cmd.m_vParam[0], FacingChangeNames);
  BindAnime();
  BindSound();
}

cCmdJumpDialog::cCmdJumpDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                               CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  if (IsNew()) {
    cmd.m_nTime = 1;
    // Unlike kind 9, a new kind-10 command runs beside the following ones.
    cmd.m_bParallel = 1;
    cmd.m_vParam[1] = 100;
    cmd.m_vParam[2] = 7;
    cmd.m_vParam[3] = 0;
    cmd.m_vParam[4] = 4;
  }
  BindCombo(1178, &cmd.m_vParam[0], JumpHeightNames);
  BindValue(1309, &cmd.m_vParam[1], 0, 200, 1310);
  BindValue(1305, &cmd.m_vParam[2], 1, 20, 1306);
  BindValue(1311, &cmd.m_vParam[3], 0, 200, 1312);
  BindValue(1307, &cmd.m_vParam[4], 1, 20, 1308);
  BindAnime();
  BindSound();
  BindQuiet();
}

void cCmdJumpDialog::OnControlChange() {
  // Only height choice 2 uses edits 1309, 1311 and 1307; any other choice leaves them disabled.
  // This runs after every control change, so switching the combo updates them at once.
  const int byInertia = ChoiceOf(1178) == kJumpByInertia;
  Enable(1309, byInertia);
  Enable(1311, byInertia);
  Enable(1307, byInertia);
}

void RegisterFacingJumpDialogs() {
  SetCmdKindDialogMaker(9, &MakeKindDialog<cCmdChangeFacingDialog>);
  SetCmdKindDialogMaker(10, &MakeKindDialog<cCmdJumpDialog>);
}
