// The dialogs of "ワープ" (character kind 20, item kind 5), which moves the
// character at once by a direction and distance or to target coordinates,
// and of "ターゲットの設定" (character kind 21, item kind 6), which picks the
// character that becomes one of the four targets.
#pragma once

#include "editor/commands/command_dialog.h"

class cCmdWarpDialog : public cCommandKindDialog {
 public:
  cCmdWarpDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                 CTRL_CLASS* anchor);
  void OnControlChange() override;
};

class cCmdSetTargetDialog : public cCommandKindDialog {
 public:
  cCmdSetTargetDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                      CTRL_CLASS* anchor);
  void OnControlChange() override;
};

void RegisterWarpTargetDialogs();
