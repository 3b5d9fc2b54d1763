/*
 * Binds the warp and target-setting dialogs' controls to the command being edited, and registers
 * the two dialogs for command kinds 20 and 21. Each constructor fills in defaults for a new
 * command and then binds each control id to one field. Warp binds to the command's move record and
 * target setting to its parameter vector. OnControlChange then enables or disables controls from
 * the current choices and check boxes.
 */
#include "editor/commands/warp_target_dialogs.h"

#include "data/cond.h"
#include "data/move.h"
#include "data/option_tables.h"

namespace {

constexpr int kWarpToCoordinates = 5;  // "目標座標で指定"

}  // namespace

// ---- kind 20: warp -----------------------------------------------------------------------

cCmdWarpDialog::cCmdWarpDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                               CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  // A command that is not new may still lack a move record. Creating one here is what makes the
  // dereference of m_Move below valid.
  if (IsNew() || !cmd.m_Move) {
    cmd.m_nTime = 0;
    cmd.m_bParallel = 1;
    cmd.m_Move.Create();
    cmd.m_Move->m_nDistance = 2;
    cmd.m_Move->m_nAnchor = 2;
    cmd.m_Move->m_bMirrorX = 0;
  }
  cEdMove& move = *cmd.m_Move;
  BindCombo(1127, &move.m_nDestType, WarpDestTypeNames);
  BindCombo(1128, &move.m_nDirection, DirectionNames);
  BindValue(1122, &move.m_nDistance, 0, 64, 1123);
  BindValue(11240, &move.m_nDistanceClone, -40, 40, 11270);
  BindCombo(1129, &move.m_nCoordType, WarpCoordTypeNames);
  BindCombo(1151, &move.m_nTargetUnit, BlockDotUnitNames);
  BindCombo(1130, &move.m_nAnchor, AnchorNames);
  BindCheck(1397, &move.m_bTargetX);
  BindValue(1135, &move.m_nTargetX, -16383, 16383, 1136);
  BindValue(1137, &move.m_nTargetDotX, -640, 640, 1138);
  BindCheck(1144, &move.m_bMirrorX);
  BindCheck(1149, &move.m_bTargetY);
  BindValue(1388, &move.m_nTargetY, -16383, 16383, 1389);
  BindValue(1390, &move.m_nTargetDotY, -640, 640, 1391);
  BindCheck(1145, &move.m_bMirrorY);
  BindCheck(1241, &cmd.m_vParam[0]);
}

void cCmdWarpDialog::OnControlChange() {
  // Any destination type other than the coordinate choice uses only direction and distances, so
  // every coordinate control is disabled and the function stops there.
  if (ChoiceOf(1127) != kWarpToCoordinates) {
    for (WORD id : {1128, 1122, 11240}) Enable(id, 1);
    for (WORD id : {1397, 1135, 1137, 1144, 1149, 1388, 1390, 1145, 1129, 1151, 1130}) Enable(id, 0);
    return;
  }
  for (WORD id : {1128, 1122, 11240}) Enable(id, 0);
  for (WORD id : {1397, 1149, 1129, 1151}) Enable(id, 1);
  // Flips mean something for relative coordinates only, the giant's anchor
  // for an absolute or screen Y only.
  const int relative = ChoiceOf(1129) == 0;
  const int useX = Checked(1397);
  Enable(1135, useX);
  Enable(1137, useX);
  Enable(1144, useX && relative);
  // Unchecking as well as disabling means a flip cannot stay set while its box is greyed out.
  if (!useX || !relative) Ctrl(1144)->SetCheck(0);
  const int useY = Checked(1149);
  Enable(1388, useY);
  Enable(1390, useY);
  Enable(1145, useY && relative);
  if (!useY || !relative) Ctrl(1145)->SetCheck(0);
  Enable(1130, useY && !relative);
}

// ---- kind 21: target -----------------------------------------------------------------------

cCmdSetTargetDialog::cCmdSetTargetDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                         cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  // Indexes 0 to 16 are bound below, so m_vParam must already hold at least 17 entries.
  cVector<std::int32_t>& p = cmd.m_vParam;
  // A new command starts with the check boxes 1392 and 1396 on and index 1 chosen in the combo
  // 1429; an existing one keeps its values.
  if (IsNew()) {
    cmd.m_nTime = 0;
    cmd.m_bParallel = 1;
    p[5] = 1;
    p[7] = 1;
    p[12] = 1;
  }
  BindCombo(1483, &p[0], TargetNames);
  BindCombo(1390, &p[1], TargetChoiceNames);
  BindValue(1261, &p[2], 0, 7, 1262);
  BindCheck(1397, &p[3]);
  BindCombo(1391, &p[4], TargetRangeNames);
  BindCheck(1392, &p[5]);
  BindCheck(1393, &p[6]);
  BindCheck(1396, &p[7]);
  BindCheck(1394, &p[8]);
  BindCheck(1395, &p[9]);
  BindValue(1263, &p[10], 0, 99, 1264);
  BindCheck(1398, &p[11]);
  BindCombo(1429, &p[12], CharaVarNames, 1);
  BindValue(1477, &p[13], -999999, 999999, 1478);
  BindCombo(1479, &p[14], CompareNames);
  BindCombo(1399, &p[15], TargetNoneNames);
  BindCheck(1241, &p[16]);
}

void cCmdSetTargetDialog::OnControlChange() {
  const int choice = ChoiceOf(1390);
  // 2 the nearest character, 3 by character id, 6 a child on conditions:
  // the only choices that search.
  if (choice != 2 && choice != 3 && choice != 6) {
    for (WORD id : {1391, 1261, 1397, 1395, 1263, 1398, 1429, 1477, 1479, 1392, 1393, 1396, 1394}) Enable(id, 0);
    return;
  }
  // Only choice 2 uses the range combo. With choice 3 and 1398 checked, 1391 is off while 1429,
  // 1477 and 1479 are on.
  Enable(1391, choice == 2);
  for (WORD id : {1397, 1395, 1398, 1392, 1393, 1396, 1394}) Enable(id, 1);
  // The value 1261 applies only while the box 1397 is unchecked, and 1263 only while 1395 is
  // checked.
  Enable(1261, !Checked(1397));
  Enable(1263, Checked(1395));
  const int byVariable = Checked(1398);
  for (WORD id : {1429, 1477, 1479}) Enable(id, byVariable);
}

// Kind 20 gets the warp dialog and kind 21 the target dialog, each through the shared
// MakeKindDialog maker.
void RegisterWarpTargetDialogs() {
  SetCmdKindDialogMaker(20, &MakeKindDialog<cCmdWarpDialog>);
  SetCmdKindDialogMaker(21, &MakeKindDialog<cCmdSetTargetDialog>);
}
