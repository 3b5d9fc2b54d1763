/*
 * Edit dialogs for the wait command and the movement commands. Each constructor first makes sure
 * the command has a movement record: it creates one when the command is new or lacks one, and only
 * then writes the kind's defaults. It then binds each control to a field of the command or of its
 * movement record. cCmdAmountMoveDialog holds the time, speed and distance block shared by kinds
 * 2, 3, 5, 6 and 7, along with its enabling rules and the ratio check on OK. The derived dialogs
 * add their own bindings in the constructor and their own enabling in OnControlChange, then call
 * the base version so the amount block is still updated. RegisterMoveDialogs maps kinds 1 to 8
 * onto these classes.
 */
#include "editor/commands/move_dialogs.h"

#include <new>

#include "data/database.h"
#include "data/msgbox.h"
#include "ui/controls/combo.h"

namespace {

// Amount block.
constexpr WORD kIdSetting = 1126;
constexpr WORD kIdTime = 1113;
constexpr WORD kIdTimeClone = 1115;
constexpr WORD kIdSpeed = 1118;
constexpr WORD kIdSpeedClone = 1120;
constexpr WORD kIdDistance = 1122;
constexpr WORD kIdDistanceClone = 11240;
constexpr WORD kIdDistanceUnit = 1131;
constexpr WORD kIdRatioText = 1440;
constexpr WORD kIdRuleText = 1441;
// Inertia block.
constexpr WORD kIdInertia = 1143;
constexpr WORD kIdMaxSpeed = 1139;
constexpr WORD kIdTurnRate = 1141;
// Animation block.
constexpr WORD kIdAnimeKind = 1264;
constexpr WORD kIdCircleAnimeKind = 1265;
constexpr WORD kIdAnime = 1263;
// Direction controls.
constexpr WORD kIdMoveMode = 1127;
constexpr WORD kIdDirection = 1128;
constexpr WORD kIdReverseOnTurn = 1398;
constexpr WORD kIdCoordType = 1129;
constexpr WORD kIdTargetUnit = 1151;
constexpr WORD kIdUseTargetX = 1397;
constexpr WORD kIdTargetX = 1135;
constexpr WORD kIdTargetDotX = 1137;
constexpr WORD kIdMirrorX = 1144;
constexpr WORD kIdUseTargetY = 1149;
constexpr WORD kIdTargetY = 1388;
constexpr WORD kIdTargetDotY = 1390;
constexpr WORD kIdMirrorY = 1145;
constexpr WORD kIdUntilArrive = 1146;
constexpr WORD kIdNoJitter = 1147;
constexpr WORD kIdMirrorAngle = 1150;

constexpr int kDirectionInput = 12;  // "入力方向"
constexpr int kAnimeOther = 2;        // "その他"

// Setting types of the amount block.
enum : int { kTimeAndSpeed = 0, kTimeAndDistance = 1, kSpeedAndDistance = 2 };

// The movement record of a new command is made afresh; one missing from an
// existing command (another kind before, or a damaged file) is made too.
// True when it was made now, and the kind's defaults are to be written.
bool FreshMove(cEdCmd& cmd, bool isNew) {
  // Returns false only when an existing command already has a movement record, so editing never
  // overwrites stored values with defaults.
  if (!isNew && cmd.m_Move) return false;
  cmd.m_Move.Create();
  return true;
}

}  // namespace


// ---- wait and stop ----------------------------------------------------------------

cCmdWaitDialog::cCmdWaitDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                               CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  // A new wait starts at a run time of 1. An existing command keeps its stored time.
  if (IsNew()) Cmd().m_nTime = 1;
  BindTime();
}

cCmdStopMoveDialog::cCmdStopMoveDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                       cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  // The stop command still needs a movement record. The time is reset only when that record was
  // made just now.
  if (FreshMove(cmd, IsNew())) cmd.m_nTime = 1;
  BindTime();
}

// ---- the amount, inertia and animation blocks ----------------------------------------------

cCmdAmountMoveDialog::cCmdAmountMoveDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                           cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  // Defaults are written only for a freshly made record. The derived dialogs' constructors run
  // after this one and bind to the same record, so they can rely on it existing.
  if (FreshMove(cmd, IsNew())) {
    cmd.m_nTime = 1;
    cmd.m_Move->m_nMaxSpeed = 200;
    if (cmd.m_nKind == kCmdMoveFirst + 4) cmd.m_Move->m_nRadius = 0;  // homing inaccuracy
  }
  cEdMove& move = *cmd.m_Move;
  BindTime();
  BindCombo(kIdSetting, &move.m_nTimeType, TimeSpeedDistNames);
  BindValue(kIdSpeed, &move.m_nSpeed, -200, 200, 1119);
  BindValue(kIdSpeedClone, &move.m_nSpeedClone, -200, 200, 1121);
  BindValue(kIdDistance, &move.m_nDistance, 1, 64, 1123);
  BindValue(kIdDistanceClone, &move.m_nDistanceClone, -40, 40, 11270);
  BindCombo(kIdDistanceUnit, &move.m_nDistanceUnit, HblDotUnitNames);
  BindStatic(kIdRatioText);
  BindStatic(kIdRuleText);
  BindCheck(kIdInertia, &move.m_bInertia);
  BindValue(kIdMaxSpeed, &move.m_nMaxSpeed, 0, 200, 1140);
  BindValue(kIdTurnRate, &move.m_dTurnRate, 0.0, 9.9, 1142, 0.1);
  BindCombo(kIdAnimeKind, &move.m_nAnimeType, MoveAnimeNames);
  BindAnime();
}

// Reads the live control values, not the stored ones. Unit choice 1 is taken as dots, and any
// other unit counts 16 dots each. For example, a distance of 4 in the other unit gives 64 dots.
double cCmdAmountMoveDialog::DistanceDots() {
  const int distance = ValueOf(kIdDistance);
  return ChoiceOf(kIdDistanceUnit) == 1 ? distance : distance * 16.0;
}

// A speed of 0 gives a ratio of 0 instead of dividing by zero. For example, 64 dots at speed 20
// gives 3.2.
double cCmdAmountMoveDialog::SpeedRatio() {
  const int speed = ValueOf(kIdSpeed);
  return speed == 0 ? 0.0 : DistanceDots() / speed;
}

// Same as SpeedRatio but divided by the run time. A time of 0 yields 0.
double cCmdAmountMoveDialog::TimeRatio() {
  const int time = ValueOf(kIdTime);
  return time == 0 ? 0.0 : DistanceDots() / time;
}

void cCmdAmountMoveDialog::OnOk() {
  // Only the two settings that include a distance are checked. Time and speed together are stored
  // without a check.
  switch (ChoiceOf(kIdSetting)) {
    case kSpeedAndDistance: {
      const double ratio = SpeedRatio();
      // The dialog refuses to close on a ratio strictly between -0.1 and 0.1. For example, a 1-dot
      // distance at speed 20 gives 0.05, so an error is shown and the dialog stays open.
      if (ratio <= -0.1 || ratio >= 0.1) {
        StoreAndClose();
      } else {
        ErrorBoxF("「距離÷速度」を0.10以上、または-0.10以下にして下さい！");
      }
      return;
    }
    case kTimeAndDistance: {
      const double ratio = TimeRatio();
      // A ratio inside -600 to 600 closes at once. For example, 64 units of 16 dots over a time of
      // 1 gives 1024, which leads to the warning below.
      if (ratio >= -600 && ratio <= 600) {
        StoreAndClose();
        return;
      }
      // This is only a warning: the user may keep the out-of-range setting.
      const int answer = MesBox(m_hWnd,
                                "なるべく「距離÷時間」を-600～600にして下さい！\n"
                                "そうしないと速度制限がかかって、移動距離も指定した「距離」より短くなります。\n"
                                "それでもこの設定でよろしいですか？",
                                "警告", MB_YESNO);
      // Any answer other than No stores, so closing the box some other way also counts as
      // agreeing.
      if (answer != IDNO) StoreAndClose();
      return;
    }
    default:
      StoreAndClose();
      return;
  }
}

void cCmdAmountMoveDialog::OnControlChange() {
  const int setting = ChoiceOf(kIdSetting);
  // Each setting disables the one quantity it leaves out. Setting 0 disables distance, setting 1
  // disables speed, and setting 2 disables time.
  const int timeOn = setting != kSpeedAndDistance;
  const int speedOn = setting != kTimeAndDistance;
  const int distanceOn = setting != kTimeAndSpeed;
  Enable(kIdTime, timeOn);
  Enable(kIdTimeClone, timeOn);
  Enable(kIdSpeed, speedOn);
  Enable(kIdSpeedClone, speedOn);
  Enable(kIdDistance, distanceOn);
  Enable(kIdDistanceClone, distanceOn);
  Enable(kIdDistanceUnit, distanceOn);
  // The ratio and rule texts belong to the distance settings, so they are hidden for time and
  // speed.
  Show(kIdRatioText, distanceOn);
  Show(kIdRuleText, distanceOn);
  // The texts are rewritten on every change, so the shown ratio follows the controls as the user
  // types. Setting 0 leaves them untouched because they are hidden.
  cString text;
  if (setting == kTimeAndDistance) {
    FormatToString(text, "距離(dot)÷時間　＝　%0.1lf (※分身は無視)", TimeRatio());
    SetStaticText(kIdRatioText, text.GetStr());
    SetStaticText(kIdRuleText, "※距離(dot)÷時間を-600～600にすること");
  } else if (setting == kSpeedAndDistance) {
    FormatToString(text, "距離(dot)÷速度　＝　%0.2lf (※分身は無視)", SpeedRatio());
    SetStaticText(kIdRatioText, text.GetStr());
    SetStaticText(kIdRuleText, "※距離(dot)÷速度を0.10以上(-0.10以下)にすること");
  }
  // Maximum speed and turn rate mean something only with inertia on. The animation number can be
  // edited only when the animation kind is "other".
  const int inertia = Checked(kIdInertia);
  Enable(kIdMaxSpeed, inertia);
  Enable(kIdTurnRate, inertia);
  Enable(kIdAnime, ChoiceOf(kIdAnimeKind) == kAnimeOther);
}

// ---- kind 2: straight ----------------------------------------------------------------

cCmdStraightMoveDialog::cCmdStraightMoveDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                               cWndManager* manager, CTRL_CLASS* anchor)
    : cCmdAmountMoveDialog(resId, owner, ctx, manager, anchor) {
  // The base constructor has already created the record when needed, so the dereference here
  // relies on that order.
  cEdMove& move = *Cmd().m_Move;
  BindCombo(kIdMoveMode, &move.m_nDestType, MoveDestTypeNames);
  BindCombo(kIdDirection, &move.m_nDirection, DirectionNames);
  BindCheck(kIdReverseOnTurn, &move.m_bReverseOnTurn);
  BindCombo(kIdCoordType, &move.m_nCoordType, MoveCoordTypeNames);
  BindCombo(kIdTargetUnit, &move.m_nTargetUnit, BlockDotUnitNames);
  BindCheck(kIdUseTargetX, &move.m_bTargetX);
  // The straight move allows target coordinates up to ±16383. The charge and homing dialogs limit
  // the same controls to ±640.
  BindValue(kIdTargetX, &move.m_nTargetX, -16383, 16383, 1136);
  BindValue(kIdTargetDotX, &move.m_nTargetDotX, -640, 640, 1138);
  BindCheck(kIdMirrorX, &move.m_bMirrorX);
  BindCheck(kIdUseTargetY, &move.m_bTargetY);
  BindValue(kIdTargetY, &move.m_nTargetY, -16383, 16383, 1389);
  BindValue(kIdTargetDotY, &move.m_nTargetDotY, -640, 640, 1391);
  BindCheck(kIdMirrorY, &move.m_bMirrorY);
  BindCheck(kIdUntilArrive, &move.m_bUntilArrive);
  BindCheck(kIdNoJitter, &move.m_bNoJitter);
  // Controls 1130 and 1133 hold the angle and its clone value, each limited to ±7200.
  BindValue(1130, &move.m_nAngle, -7200, 7200, 1132);
  BindValue(1133, &move.m_nAngleClone, -7200, 7200, 1134);
  BindCheck(kIdMirrorAngle, &move.m_bMirrorRotate);
  BindCheck(1396, &move.m_bNoMoveX);
  BindCheck(1148, &move.m_bNoMoveY);
  BindCheck(1399, &move.m_bKeepFacing);
}

void cCmdStraightMoveDialog::OnControlChange() {
  // Mode 0 steers by a direction. Every target-coordinate control is then disabled, and the
  // direction controls are enabled.
  if (ChoiceOf(kIdMoveMode) == 0) {
    Enable(kIdDirection, 1);
    Enable(kIdReverseOnTurn, 1);
    for (WORD id : {kIdCoordType, kIdTargetUnit, kIdUseTargetX, kIdTargetX, kIdTargetDotX, kIdMirrorX, kIdUseTargetY,
                    kIdTargetY, kIdTargetDotY, kIdMirrorY, kIdUntilArrive, kIdNoJitter})
      Enable(id, 0);
    // Angle mirroring is offered for every direction except the input direction.
    Enable(kIdMirrorAngle, ChoiceOf(kIdDirection) != kDirectionInput);
  } else {
    Enable(kIdDirection, 0);
    Enable(kIdReverseOnTurn, 0);
    for (WORD id : {kIdCoordType, kIdTargetUnit, kIdUseTargetX, kIdUseTargetY, kIdUntilArrive, kIdNoJitter})
      Enable(id, 1);
    // Mirroring means something for relative coordinates only.
    const int relative = ChoiceOf(kIdCoordType) <= 1;
    Enable(kIdMirrorX, relative);
    Enable(kIdMirrorY, relative);
    // Clearing the mirror boxes for absolute coordinates keeps a hidden mirroring setting from
    // being stored.
    if (!relative) {
      Ctrl(kIdMirrorX)->SetCheck(0);
      Ctrl(kIdMirrorY)->SetCheck(0);
    }
    const int useX = Checked(kIdUseTargetX);
    Enable(kIdTargetX, useX);
    Enable(kIdTargetDotX, useX);
    // An axis that is not targeted also loses its mirror box, even under relative coordinates.
    if (!useX) Enable(kIdMirrorX, 0);
    const int useY = Checked(kIdUseTargetY);
    Enable(kIdTargetY, useY);
    Enable(kIdTargetDotY, useY);
    if (!useY) Enable(kIdMirrorY, 0);
    Enable(kIdMirrorAngle, 1);
  }
  // Called last so the amount, inertia and animation enabling applies on top of this dialog's own.
  cCmdAmountMoveDialog::OnControlChange();
}

// ---- kinds 5 and 6: charge and homing --------------------------------------------------

// The target slot and the offset from it, shared by the charge and the homing.
void cCmdAmountMoveDialog::BindTargetOffset() {
  // Shared by the charge and homing dialogs. In these dialog resources, control 1146 holds the
  // no-move-X flag, whereas in the straight dialog it holds the until-arrive flag.
  cEdMove& move = *Cmd().m_Move;
  BindCombo(1483, &move.m_nTarget, TargetNames);
  BindValue(kIdTargetX, &move.m_nTargetX, -640, 640, 1136);
  BindValue(kIdTargetDotX, &move.m_nTargetDotX, -640, 640, 1138);
  BindCheck(kIdMirrorX, &move.m_bMirrorX);
  BindValue(kIdTargetY, &move.m_nTargetY, -640, 640, 1389);
  BindValue(kIdTargetDotY, &move.m_nTargetDotY, -640, 640, 1391);
  BindCheck(kIdMirrorY, &move.m_bMirrorY);
  BindCheck(1146, &move.m_bNoMoveX);
  BindCheck(1148, &move.m_bNoMoveY);
  BindCheck(1399, &move.m_bKeepFacing);
}

cCmdChargeMoveDialog::cCmdChargeMoveDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                           cWndManager* manager, CTRL_CLASS* anchor)
    : cCmdAmountMoveDialog(resId, owner, ctx, manager, anchor) {
  cEdMove& move = *Cmd().m_Move;
  // Binds the target slot and offset first, then this kind's angle and its clone value.
  BindTargetOffset();
  BindValue(1130, &move.m_nAngle, -7200, 7200, 1132);
  BindValue(1133, &move.m_nAngleClone, -7200, 7200, 1134);
  BindCheck(kIdMirrorAngle, &move.m_bMirrorRotate);
}

cCmdHomingMoveDialog::cCmdHomingMoveDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                           cWndManager* manager, CTRL_CLASS* anchor)
    : cCmdAmountMoveDialog(resId, owner, ctx, manager, anchor) {
  cEdMove& move = *Cmd().m_Move;
  BindTargetOffset();
  // The homing value and its clone are each limited to 0..10. A fresh homing record set it to 0 in
  // the base constructor.
  BindValue(1169, &move.m_nRadius, 0, 10, 1170);
  BindValue(1171, &move.m_nRadiusClone, 0, 10, 1172);
  BindCheck(kIdNoJitter, &move.m_bNoJitter);
}

// ---- kind 7: keep on screen -------------------------------------------------------------

cCmdAvoidOffscreenMoveDialog::cCmdAvoidOffscreenMoveDialog(WORD resId, WND_BASE_CLASS* owner,
                                                           const cEditContext& ctx, cWndManager* manager,
                                                           CTRL_CLASS* anchor)
    : cCmdAmountMoveDialog(resId, owner, ctx, manager, anchor) {
  cEdMove& move = *Cmd().m_Move;
  // Only a direction and the keep-facing flag are added to the shared blocks.
  BindCombo(kIdDirection, &move.m_nDirection, DirectionNames);
  BindCheck(1399, &move.m_bKeepFacing);
}

// ---- kind 4: circle ------------------------------------------------------------------

cCmdCircleMoveDialog::cCmdCircleMoveDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                           cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  // The circle builds its own blocks instead of using the amount dialog, so it has no ratio check
  // on OK.
  cEdCmd& cmd = Cmd();
  if (FreshMove(cmd, IsNew())) {
    cEdMove& move = *cmd.m_Move;
    // Fresh defaults are time type 1 with speed 20 and time 1, plus a start angle of 0, a distance
    // of 360 and a value of 6 in m_nRadius.
    move.m_nTimeType = 1;
    cmd.m_nTime = 1;
    move.m_nSpeed = 20;
    move.m_nAngle = 0;
    move.m_nDistance = 360;
    move.m_nRadius = 6;
  }
  cEdMove& move = *cmd.m_Move;
  BindTime();
  // Only two settings exist here: time or speed. Speed is limited to ±180, and the distance field
  // (control 1124) takes ±7200.
  BindCombo(kIdSetting, &move.m_nTimeType, TimeSpeedNames);
  BindValue(kIdSpeed, &move.m_nSpeed, -180, 180, 1119);
  BindValue(kIdSpeedClone, &move.m_nSpeedClone, -180, 180, 1121);
  BindValue(1382, &move.m_nAngle, -7200, 7200, 1383);
  BindValue(1384, &move.m_nAngleClone, -7200, 7200, 1385);
  BindValue(1124, &move.m_nDistance, -7200, 7200, 1125);
  BindValue(11241, &move.m_nDistanceClone, -7200, 7200, 11271);
  BindValue(1183, &move.m_nRadius, 0, 20, 1184);
  BindValue(1386, &move.m_nRadiusClone, -20, 20, 1387);
  // In this dialog control 1264 holds the rotation direction, and the animation kind moves to
  // control 1265.
  BindCombo(kIdAnimeKind, &move.m_nDirection, RotationNames);
  BindCheck(kIdMirrorX, &move.m_bMirrorX);
  BindCheck(kIdMirrorY, &move.m_bMirrorY);
  BindCheck(1146, &move.m_bNoMoveX);
  BindCheck(1148, &move.m_bNoMoveY);
  BindCheck(1399, &move.m_bKeepFacing);
  BindCombo(kIdCircleAnimeKind, &move.m_nAnimeType, MoveAnimeNames);
  BindAnime();
}

void cCmdCircleMoveDialog::OnControlChange() {
  // Choice 1 means by speed: the speed controls are enabled and the time controls disabled. Choice
  // 0 is the reverse.
  const int bySpeed = ChoiceOf(kIdSetting) == 1;
  Enable(kIdTime, !bySpeed);
  Enable(kIdTimeClone, !bySpeed);
  Enable(kIdSpeed, bySpeed);
  Enable(kIdSpeedClone, bySpeed);
  Enable(kIdAnime, ChoiceOf(kIdCircleAnimeKind) == kAnimeOther);
}

// ---- registration ------------------------------------------------------------------

void RegisterMoveDialogs() {
  // Kind 3 gets the plain amount dialog, because cCmdGroundTurnMoveDialog only inherits its
  // constructor.
  SetCmdKindDialogMaker(1, &MakeKindDialog<cCmdWaitDialog>);
  SetCmdKindDialogMaker(2, &MakeKindDialog<cCmdStraightMoveDialog>);
  SetCmdKindDialogMaker(3, &MakeKindDialog<cCmdGroundTurnMoveDialog>);
  SetCmdKindDialogMaker(4, &MakeKindDialog<cCmdCircleMoveDialog>);
  SetCmdKindDialogMaker(5, &MakeKindDialog<cCmdChargeMoveDialog>);
  SetCmdKindDialogMaker(6, &MakeKindDialog<cCmdHomingMoveDialog>);
  SetCmdKindDialogMaker(7, &MakeKindDialog<cCmdAvoidOffscreenMoveDialog>);
  SetCmdKindDialogMaker(8, &MakeKindDialog<cCmdStopMoveDialog>);
}
