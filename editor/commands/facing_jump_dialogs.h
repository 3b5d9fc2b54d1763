// The dialogs of "向き変更" (kind 9) and "ジャンプ" (kind 10): settings kept
// in the command's parameters, with an animation and a sound.
#pragma once

#include "editor/commands/command_dialog.h"

class cCmdChangeFacingDialog : public cCommandKindDialog {
 public:
  cCmdChangeFacingDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                         CTRL_CLASS* anchor);
};

class cCmdJumpDialog : public cCommandKindDialog {
 public:
  cCmdJumpDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                 CTRL_CLASS* anchor);
  void OnControlChange() override;
};

void RegisterFacingJumpDialogs();
