// The dialogs of the wait and the movement commands (kinds 1-8): the run
// time, and for the movements the command's movement record with how long,
// how fast and how far, inertia, the animation, and each kind's direction
// or target settings.
#pragma once

#include "editor/commands/command_dialog.h"

// "ウエイト" (1) and "移動の無効化" (8): the run time only.
class cCmdWaitDialog : public cCommandKindDialog {
 public:
  cCmdWaitDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                 CTRL_CLASS* anchor);
};

class cCmdStopMoveDialog : public cCommandKindDialog {
 public:
  cCmdStopMoveDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                     CTRL_CLASS* anchor);
};

// Kinds 2, 3, 5, 6 and 7: the amount, inertia and animation blocks, with
// the ratio check on OK.
class cCmdAmountMoveDialog : public cCommandKindDialog {
 public:
  cCmdAmountMoveDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                       CTRL_CLASS* anchor);
  void OnControlChange() override;

  // The distance in dots and the two ratios, from the controls as they stand.
  double DistanceDots();
  double SpeedRatio();
  double TimeRatio();

 protected:
  void OnOk() override;
  void BindTargetOffset();
};

class cCmdStraightMoveDialog : public cCmdAmountMoveDialog {
 public:
  cCmdStraightMoveDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                         CTRL_CLASS* anchor);
  void OnControlChange() override;
};

class cCmdGroundTurnMoveDialog : public cCmdAmountMoveDialog {
 public:
  using cCmdAmountMoveDialog::cCmdAmountMoveDialog;
};

// "突撃移動" (5) and "誘導移動" (6): a target slot and the offset from it.
class cCmdChargeMoveDialog : public cCmdAmountMoveDialog {
 public:
  cCmdChargeMoveDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                       CTRL_CLASS* anchor);
};

class cCmdHomingMoveDialog : public cCmdAmountMoveDialog {
 public:
  cCmdHomingMoveDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                       CTRL_CLASS* anchor);
};

class cCmdAvoidOffscreenMoveDialog : public cCmdAmountMoveDialog {
 public:
  cCmdAvoidOffscreenMoveDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                               CTRL_CLASS* anchor);
};

class cCmdCircleMoveDialog : public cCommandKindDialog {
 public:
  cCmdCircleMoveDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                       CTRL_CLASS* anchor);
  void OnControlChange() override;
};

void RegisterMoveDialogs();
