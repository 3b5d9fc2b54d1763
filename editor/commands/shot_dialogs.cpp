/*
 * Builds the editing dialogs of shot, sword and summon commands. Each constructor writes its
 * kind's defaults into the command's shot record when the command is new or has no record, then
 * binds each control to a field of that record or of the command. Shots and summons share the
 * formation handling, where a change of combo 12641 relabels the three parameter rows and decides
 * which aim controls are open. OnInitDialog runs the update methods with m_bInit held at 0, and
 * OnCommand passes combo and button notifications to those updates only once m_bInit is 1.
 * OnControlChange then works out the enables again from the current choices.
 */
#include "editor/commands/shot_dialogs.h"

#include "data/database.h"
#include "data/move.h"
#include "data/option_tables.h"
#include "data/palette.h"
#include "data/shot.h"
#include "data/stage.h"
#include "editor/core/editor_bitmaps.h"
#include "editor/core/stage_edit.h"
#include "editor/database/graphic_dialog.h"

namespace {

constexpr WORD kIdFormation = 12641;
constexpr WORD kIdAimAt = 1136;
constexpr WORD kIdAimTarget = 1484;
constexpr WORD kIdAimAtTarget = 1063;
constexpr WORD kIdShiftByAngle = 1062;
constexpr WORD kFormationLabels[3] = {1151, 1152, 1153};
constexpr WORD kFormationEdits[3] = {1041, 1042, 1043};
constexpr WORD kFormationSpins[3] = {1051, 1052, 1056};
constexpr WORD kMoveLabels[3] = {1154, 1155, 1156};
constexpr WORD kMoveEdits[3] = {1044, 1058, 1060};
constexpr WORD kMoveSpins[3] = {1057, 1059, 1061};
constexpr WORD kIdMoveType = 1265;
constexpr WORD kIdMoveTarget = 1483;
constexpr WORD kIdGraphic = 1036;
constexpr WORD kIdGraphicList = 1446;
constexpr WORD kIdPreview = 1070;
constexpr WORD kIdSameFaction = 1148;
constexpr WORD kIdFaction = 1261;
constexpr WORD kIdAttack = 1160;
constexpr WORD kIdAttackFlow = 1231;
constexpr WORD kIdSwordType = 1221;
constexpr WORD kIdSummonPalette = 1379;
constexpr WORD kIdSummonEntry = 1385;
constexpr WORD kIdModeCombo = 1129;  // block: summon mode; character: faction mode
constexpr WORD kIdLifetimeCheck = 1393;
constexpr WORD kIdLifetime = 1394;

// Formations.
constexpr int kFormLightning = 3;  // "落雷"
constexpr int kFormBurst = 4;      // "爆発"
constexpr int kFormSurround = 5;   // "包囲"
// Shot movements whose target slot is chosen.
constexpr int kMoveAimTarget = 3;
constexpr int kMoveHomeTarget = 6;

constexpr int kShotGraphicLast = 119;  // 4 columns of 30 chips

// True for lightning and surround only; these two formations alone enable aim combo 1136 and let
// the target combo follow its choice.
bool AimsAtSlot(int formation) { return formation == kFormLightning || formation == kFormSurround; }

// The effect list of shots and swords: "なし", then every effect numbered.
void EffectChoices(cVector<cString>& out) { MakeNumberedNames(out, g_Database.m_vecEffect, "なし", 0, 2, 0); }

}  // namespace

// Negative numbers clamp to 0. Chips run down a column of 30, then move 32 pixels right. For n =
// 31 that is column 1, row 1, so (32, 16); for the last graphic, 119, it is (96, 464).
POINT ShotGraphicSource(int n) {
  if (n < 0) n = 0;
  return POINT{(n / 30) * 32, (n % 30) * 16};
}

// ---- the formation shared by shots and summons ---------------------------------------------

cCmdFormationDialog::cCmdFormationDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                         cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {}

// Returns false only for an existing command that already has a shot record. A new command gets a
// newly created record even if one is present, so callers write defaults only into a new record
// and never over an edited command's settings.
bool cCmdFormationDialog::FreshShot() {
  cEdCmd& cmd = Cmd();
  if (!IsNew() && cmd.m_Shot) return false;
  cmd.m_Shot.Create();
  return true;
}

// The parameter rows use the same label, edit and spin tables that UpdateFormation later relabels,
// so both must be given the same arrays.
void cCmdFormationDialog::BindFormation() {
  cEdShot& shot = Shot();
  BindCombo(kIdFormation, &shot.m_nFormation, FormationNames);
  BindParamRows(kFormationLabels, kFormationEdits, kFormationSpins, shot.m_nFormParam);
  BindCombo(kIdAimAt, &shot.m_nBaseChara, BaseCharaNames);
  BindCombo(kIdAimTarget, &shot.m_nBaseTarget, TargetNames);
}

void cCmdFormationDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  // m_bInit is 0 through the base initialisation and the first UpdateFormation, so OnCommand's
  // formation branch ignores the notifications these cause. It is written 0 again after the base
  // call, whatever that call leaves, and becomes 1 only at the end.
  m_bInit = 0;
  cCommandKindDialog::OnInitDialog(wParam, lParam);
  m_bInit = 0;
  UpdateFormation();
  m_bInit = 1;
}

void cCmdFormationDialog::UpdateFormation() {
  const int f = Formation();
  int last = m_nLastFormation;
  // A formation number past the table reads row 0 of FormationParams, while f itself and the last
  // formation shown still go to ApplyParamDescs. The int copy lets the int8 member be passed as an
  // int and then stored back.
  ApplyParamDescs(kFormationLabels, kFormationEdits, FormationParams[f < kFormationCount ? f : 0], f, last);
  m_nLastFormation = static_cast<std::int8_t>(last);
}

void cCmdFormationDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // After initialisation, a formation notification is first handled by the plain dialog, then the
  // formation is applied again and the enables refreshed. Every other id goes to the kind dialog.
  if (m_bInit && (wParam & 0xFFFF) == kIdFormation) {
    DLG_CLASS::OnCommand(wParam, lParam);
    UpdateFormation();
    OnControlChange();
    return;
  }
  cCommandKindDialog::OnCommand(wParam, lParam);
}

// ---- kind 11: shot ---------------------------------------------------------------------

cCmdShotDialog::cCmdShotDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                               CTRL_CLASS* anchor)
    : cCmdFormationDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  // Defaults are written only when FreshShot created the record, so reopening an existing shot
  // keeps its values.
  if (FreshShot()) {
    cEdShot& shot = *cmd.m_Shot;
    shot.m_nGraphic = 1;
    cmd.m_nTime = 1;
    shot.m_nSpeed = 20;
    shot.m_nPower = 1;
    shot.m_bPierceBlock = 1;
    shot.m_nZ = 3;
    cmd.m_nAnime = 1;
    cmd.m_nSound = 1;
    shot.m_nEffect = 1;
  }
  cEdShot& shot = *cmd.m_Shot;
  BindTime();
  BindAnime();
  BindSound();
  BindQuiet();
  // Display.
  BindValue(kIdGraphic, &shot.m_nGraphic, 0, kShotGraphicLast, 1037);
  BindButton(kIdGraphicList);
  BindValue(1256, &shot.m_nZ, 0, 7, 1257);
  BindCheck(1147, &shot.m_bTransparent);
  m_Preview.m_Param.Set(kIdPreview, 16, 16, 105, 68);
  // Firing.
  BindValue(1069, &shot.m_nCount, 1, 127, 1071);
  BindFormation();
  BindCombo(1128, &shot.m_nDirection, DirectionNames);
  BindCheck(kIdAimAtTarget, &shot.m_bAimAtTarget);
  BindValue(1130, &shot.m_nAngle, -7200, 7200, 1132);
  BindValue(1133, &shot.m_nAngleClone, -7200, 7200, 1134);
  BindCheck(1158, &shot.m_bMirrorRotate);
  BindValue(11135, &shot.m_nSpread, 0, 180, 11136);
  BindCheck(kIdShiftByAngle, &shot.m_bShiftByAngle);
  BindValue(1259, &shot.m_nCloneCount, 0, 20, 1260);
  BindValue(1040, &shot.m_nOffsetX, -640, 640, 1045);
  BindValue(1046, &shot.m_nOffsetXClone, -640, 640, 1047);
  BindValue(1048, &shot.m_nOffsetY, -640, 640, 1049);
  BindValue(1050, &shot.m_nOffsetYClone, -640, 640, 1054);
  BindCheck(1053, &shot.m_bMirrorX);
  BindCheck(1055, &shot.m_bMirrorY);
  // Performance.
  BindCheck(kIdSameFaction, &shot.m_bSameFaction);
  BindValue(kIdFaction, &shot.m_nFaction, 0, 7, 1262);
  BindCombo(1266, &shot.m_nGiant, GiantNames, 1);
  BindCombo(kIdMoveType, &shot.m_nTrajectory, TrajectoryNames);
  BindParamRows(kMoveLabels, kMoveEdits, kMoveSpins, shot.m_nTrajParam);
  BindCombo(kIdMoveTarget, &shot.m_nTrajTarget, TargetNames);
  BindCheck(1064, &shot.m_bSyncScroll);
  BindValue(1118, &shot.m_nSpeed, -200, 200, 1119);
  BindValue(1120, &shot.m_nSpeedClone, -200, 200, 1121);
  BindCheck(1177, &shot.m_bAccel);
  BindValue(1126, &shot.m_nAccel, -200, 200, 1127);
  BindValue(1129, &shot.m_nAccelClone, -200, 200, 1135);
  BindCheck(1176, &shot.m_bRange);
  BindValue(1122, &shot.m_nRange, 0, 64, 1123);
  BindValue(11240, &shot.m_nRangeClone, -40, 40, 11270);
  BindCheck(1157, &shot.m_bNoVanishAtEnd);
  BindCheck(kIdLifetimeCheck, &shot.m_bLifetime);
  BindValue(kIdLifetime, &shot.m_nLifetime, 1, 999, 1395);
  BindValue(11241, &shot.m_nLifetimeClone, -99, 99, 11271);
  BindCheck(1149, &shot.m_bPierceBlock);
  BindCheck(1150, &shot.m_bPierceChara);
  BindCheck(1159, &shot.m_bPierceBlockChara);
  BindCheck(1146, &shot.m_bVanishByShot);
  BindValue(1124, &shot.m_nVanishValue, 1, 9, 1125);
  BindValue(1065, &shot.m_nPower, -999999, 999999, 1066);
  BindValue(1067, &shot.m_nImpact, -20, 20, 1068);
  // The effect combo is bound first, and its list is then filled in place with "なし" and the
  // numbered effects.
  EffectChoices(BindComboList(1230, &shot.m_nEffect));
  BindItemDrop(&shot.m_nItemSource, &shot.m_nItemIndex);
  BindCheck(kIdAttack, &shot.m_bAttack);
  BindCombo(kIdAttackFlow, &shot.m_nFlowId, FlowIdOrAllNames);
}

// The formation base leaves m_bInit at 1. It is dropped again while the preview is registered and
// the move type applied. The preview is drawn only after m_bInit is back to 1, because
// DrawShotPreview returns early before that.
void cCmdShotDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  cCmdFormationDialog::OnInitDialog(wParam, lParam);
  m_bInit = 0;
  RegisterDraw(m_Preview);
  UpdateMoveType();
  m_bInit = 1;
  DrawShotPreview();
}

void cCmdShotDialog::UpdateAimTarget() {
  const int f = Formation();
  // Lightning and surround open the target combo only when aim choice 0 is taken. Burst always
  // closes it, and other formations follow the aim-at-target check.
  if (AimsAtSlot(f)) Enable(kIdAimTarget, ChoiceOf(kIdAimAt) == 0);
  else if (f == kFormBurst) Enable(kIdAimTarget, 0);
  else Enable(kIdAimTarget, Checked(kIdAimAtTarget));
}

void cCmdShotDialog::UpdateFormation() {
  const int f = Formation();
  CTRL_CLASS* aim = Ctrl(kIdAimAtTarget);
  // Slot formations and burst lock the aim-at-target check: burst forces it off, lightning and
  // surround force it on. The check is set before UpdateAimTarget reads it, so the target combo
  // follows the forced value.
  if (AimsAtSlot(f) || f == kFormBurst) {
    aim->Enable(0);
    aim->SetCheck(f == kFormBurst ? 0 : 1);
  } else {
    aim->Enable(1);
  }
  UpdateAimTarget();
  // Shift by angle is offered only for formations 0 and 2.
  Enable(kIdShiftByAngle, f == 0 || f == 2);
  Enable(kIdAimAt, AimsAtSlot(f));
  cCmdFormationDialog::UpdateFormation();
}

void cCmdShotDialog::UpdateMoveType() {
  const int m = ChoiceOf(kIdMoveType);
  // Target combo 1483 is open only for movements 3 and 6. A movement number past the table reads
  // row 0 of TrajectoryParams, and m_nLastMoveType records the movement last applied.
  Enable(kIdMoveTarget, m == kMoveAimTarget || m == kMoveHomeTarget);
  ApplyParamDescs(kMoveLabels, kMoveEdits, TrajectoryParams[m < kTrajectoryCount ? m : 0], m, m_nLastMoveType);
}

// Works out each dependent enable again from the current checks. Each check gates the edits beside
// it; for example, range check 1176 gates both range edits and the no-vanish-at-end check.
void cCmdShotDialog::OnControlChange() {
  UpdateAimTarget();
  Enable(kIdFaction, !Checked(kIdSameFaction));
  const int accel = Checked(1177);
  Enable(1126, accel);
  Enable(1129, accel);
  const int range = Checked(1176);
  Enable(1122, range);
  Enable(11240, range);
  Enable(1157, range);
  const int lifetime = Checked(kIdLifetimeCheck);
  Enable(kIdLifetime, lifetime);
  Enable(11241, lifetime);
  Enable(1124, Checked(1146));
  Enable(kIdAttackFlow, Checked(kIdAttack));
  UpdateItemDrop();
}

void cCmdShotDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  if (id == kIdGraphicList) {
    DLG_CLASS::OnCommand(wParam, lParam);
    // The picker starts from the number now in edit 1036. Only a result of 1 writes the pick back
    // into that edit, and the preview is redrawn either way.
    std::int16_t picked = static_cast<std::int16_t>(ValueOf(kIdGraphic));
    if (OpenGraphicDialog(&picked, 3, this, Ctrl(kIdGraphicList)) == 1)
      if (auto* edit = FindControl(m_vValue16, kIdGraphic)) edit->m_Ctrl.SetValue(picked);
    DrawShotPreview();
    return;
  }
  // Before initialisation, move-type notifications go to the base, so UpdateMoveType runs then
  // only from OnInitDialog.
  if (id == kIdMoveType && m_bInit) {
    DLG_CLASS::OnCommand(wParam, lParam);
    UpdateMoveType();
    return;
  }
  cCmdFormationDialog::OnCommand(wParam, lParam);
}

void cCmdShotDialog::Redraw() { DrawShotPreview(); }

void cCmdShotDialog::DrawShotPreview() {
  cGdiSurface& surface = m_Preview.m_Ctrl.m_sfBack;
  // Nothing is drawn before initialisation or while the draw area has no device context.
  if (!m_bInit || !surface.m_hDC) return;
  surface.Clear(RGB(0, 0, 0));
  // The source chip comes from the number in the edit, not the stored field, so the preview
  // follows unconfirmed edits. When the shot picture has no device context, only the black
  // background is presented.
  const POINT from = ShotGraphicSource(ValueOf(kIdGraphic));
  const cGdiSurface& picture = g_aEditorBitmaps[kBmpShot].surface;
  if (picture.m_hDC) surface.Blt(0, 0, 16, 16, picture, from.x, from.y, 0);
  m_Preview.m_Ctrl.Present();
}

// ---- kind 12: sword --------------------------------------------------------------------

cCmdSwordDialog::cCmdSwordDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                                 CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  // This is the same rule as FreshShot: defaults go only to a new command or one without a shot
  // record. Swords pierce both blocks and characters and are not vanished by shots.
  if (IsNew() || !cmd.m_Shot) {
    cmd.m_Shot.Create();
    cEdShot& shot = *cmd.m_Shot;
    shot.m_bPierceBlock = 1;
    shot.m_bPierceChara = 1;
    shot.m_bVanishByShot = 0;
    shot.m_nPower = 10;
    shot.m_nZ = 3;
    shot.m_nEffect = 1;
    cmd.m_nAnime = 1;
    cmd.m_nSound = 1;
  }
  cEdShot& shot = *cmd.m_Shot;
  BindCheck(1117, &cmd.m_bParallel);
  // The time is bound here, but UpdateSwordTime overwrites the edit from the sword type on opening
  // and on each type change.
  BindValue(1113, &cmd.m_nTime, 1, 9999, 1114);
  BindValue(kIdFaction, &shot.m_nFaction, 0, 7, 1262);
  BindCheck(kIdSameFaction, &shot.m_bSameFaction);
  // Sword types are numbered from 01 for entry 0.
  MakeNumberedNames(BindComboList(kIdSwordType, &shot.m_nTrajectory), g_Database.m_vecSwordType, nullptr, 0, 2, 1);
  BindCombo(1266, &shot.m_nGiant, GiantNames, 1);
  BindValue(1065, &shot.m_nPower, -999999, 999999, 1066);
  BindValue(1067, &shot.m_nImpact, -20, 20, 1068);
  EffectChoices(BindComboList(1230, &shot.m_nEffect));
  BindCheck(kIdAttack, &shot.m_bAttack);
  BindCombo(kIdAttackFlow, &shot.m_nFlowId, FlowIdOrAllNames);
  BindItemDrop(&shot.m_nItemSource, &shot.m_nItemIndex);
  BindCheck(1147, &shot.m_bTransparent);
  BindValue(1256, &shot.m_nZ, 0, 7, 1257);
  BindAnime();
  BindSound();
  BindQuiet();
}

void cCmdSwordDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  cCommandKindDialog::OnInitDialog(wParam, lParam);
  UpdateSwordTime();
}

void cCmdSwordDialog::UpdateSwordTime() {
  // Sets time edit 1113 to the database's total for the chosen sword type; if the edit is not
  // found, nothing changes.
  if (auto* time = FindControl(m_vValue16, 1113)) time->m_Ctrl.SetValue(g_Database.SumSwordTime(ChoiceOf(kIdSwordType)));
}

void cCmdSwordDialog::OnControlChange() {
  Enable(kIdFaction, !Checked(kIdSameFaction));
  Enable(kIdAttackFlow, Checked(kIdAttack));
  UpdateItemDrop();
}

void cCmdSwordDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A sword type change after initialisation recomputes the time; OnControlChange is not called on
  // this path.
  if (m_bInit && (wParam & 0xFFFF) == kIdSwordType) {
    DLG_CLASS::OnCommand(wParam, lParam);
    UpdateSwordTime();
    return;
  }
  cCommandKindDialog::OnCommand(wParam, lParam);
}

// ---- kinds 13-15: summons ---------------------------------------------------------------

cCmdSummonDialog::cCmdSummonDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                   cWndManager* manager, CTRL_CLASS* anchor)
    : cCmdFormationDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  // The kind read here picks both the defaults and which controls are bound, since one class
  // serves all three summon kinds.
  const int kind = cmd.m_nKind;
  if (FreshShot()) {
    cEdShot& shot = *cmd.m_Shot;
    cmd.m_nTime = 1;
    cmd.m_nAnime = 1;
    cmd.m_nSound = 1;
    shot.m_nSummonIndex = 1;
    // Blocks default to failing on an enemy and mirroring X. Characters and items get a zero score
    // and a lifetime of 100, and items also mirror X.
    if (kind == kCmdSummonBlock) {
      shot.m_bFailIfHero = 0;
      shot.m_bFailIfEnemy = 1;
      shot.m_bMirrorX = 1;
    } else {
      shot.m_bZeroScore = 1;
      shot.m_bLifetime = 1;
      shot.m_nLifetime = 100;
      if (kind == kCmdSummonItem) shot.m_bMirrorX = 1;
    }
  }
  cEdShot& shot = *cmd.m_Shot;
  BindCheck(1117, &cmd.m_bParallel);
  BindValue(1113, &cmd.m_nTime, 1, 9999, 1114);
  BindValue(1115, &cmd.m_nTimeClone, -500, 500, 1116);
  // Combo 1129 is bound to the block summon mode here and to the faction mode for characters
  // below; item summons leave it unbound.
  if (kind == kCmdSummonBlock) BindCombo(kIdModeCombo, &shot.m_nBlockSummonMode, BlockSummonNames);
  BindCombo(kIdSummonPalette, &shot.m_nSummonSource,
            g_StageEdit.m_nEditSource == kEditCommonPalette ? SummonCommonPaletteNames : SummonPaletteNames);
  // The entry list is kept by pointer so RefillEntries can replace its contents. Its bound minimum
  // is 1, matching entries numbered from 1.
  m_lpEntryNames = &BindComboList(kIdSummonEntry, &shot.m_nSummonIndex, 1);
  if (kind == kCmdSummonBlock) {
    BindCheck(1054, &shot.m_bFailIfHero);
    BindCheck(1057, &shot.m_bFailIfEnemy);
  } else {
    BindCheck(kIdLifetimeCheck, &shot.m_bLifetime);
    BindValue(kIdLifetime, &shot.m_nLifetime, 1, 9999, 1395);
  }
  if (kind == kCmdSummonChara) {
    BindCombo(kIdModeCombo, &shot.m_nSummonFactionMode, SummonFactionNames);
    BindValue(kIdFaction, &shot.m_nFaction, 0, 7, 1262);
    BindCheck(1382, &shot.m_bReverseFacing);
    BindCheck(kIdAttack, &shot.m_bAttack);
    BindCombo(kIdAttackFlow, &shot.m_nFlowId, FlowIdOrAllNames);
    BindCheck(1381, &shot.m_bZeroScore);
  }
  BindFormation();
  BindValue(1069, &shot.m_nCount, 1, 127, 1071);
  BindCombo(1128, &shot.m_nDirection, DirectionNames);
  BindValue(1040, &shot.m_nOffsetX, -640, 640, 1045);
  BindCheck(1053, &shot.m_bMirrorX);
  BindValue(1048, &shot.m_nOffsetY, -640, 640, 1049);
  BindCheck(1055, &shot.m_bMirrorY);
  BindAnime();
  BindSound();
  BindQuiet();
  // No window exists yet, so the list is filled from the stored source and not handed to a
  // control.
  RefillEntries();
}

void cCmdSummonDialog::RefillEntries() {
  // Before the window exists, the combo cannot be read, so the stored summon source is used; after
  // that, the palette combo decides. A nonzero choice takes the stage's lists, zero takes the
  // common palette's.
  const int stage = m_bInit || m_hWnd ? ChoiceOf(kIdSummonPalette) : Shot().m_nSummonSource;
  switch (Cmd().m_nKind) {
    case kCmdSummonBlock:
      MakeNumberedNamesFrom1(*m_lpEntryNames, stage ? g_Stage.m_vBlock : g_CommonPalette.m_vBlock);
      break;
    case kCmdSummonChara:
      MakeNumberedNamesFrom1(*m_lpEntryNames, stage ? g_Stage.m_vChara : g_CommonPalette.m_vChara);
      break;
    // Item summons, and any other kind, use the item lists.
    default:
      MakeNumberedNamesFrom1(*m_lpEntryNames, stage ? g_Stage.m_vItem : g_CommonPalette.m_vItem);
      break;
  }
  if (!m_hWnd) return;
  if (auto* combo = FindControl(m_vCombo16, kIdSummonEntry)) combo->m_Ctrl.SetStringList(m_lpEntryNames);
}

void cCmdSummonDialog::UpdateFormation() {
  const int f = Formation();
  Enable(kIdAimAt, AimsAtSlot(f));
  // Aim and target are open only for lightning and surround. Character summons also need aim
  // choice 0 before the target opens.
  Enable(kIdAimTarget, AimsAtSlot(f) && (Cmd().m_nKind != kCmdSummonChara || ChoiceOf(kIdAimAt) == 0));
  cCmdFormationDialog::UpdateFormation();
}

void cCmdSummonDialog::OnControlChange() {
  const int kind = Cmd().m_nKind;
  if (kind == kCmdSummonBlock) {
    const int summon = ChoiceOf(kIdModeCombo) != 1;  // 1 "ブロックを消す"
    // Choosing to remove blocks closes the palette, the entry and both fail checks.
    for (WORD id : {kIdSummonPalette, kIdSummonEntry, WORD{1054}, WORD{1057}}) Enable(id, summon);
  } else {
    Enable(kIdLifetime, Checked(kIdLifetimeCheck));
  }
  // Only character summons have faction, attack-flow and target controls to gate; the faction edit
  // opens only for mode 2.
  if (kind == kCmdSummonChara) {
    Enable(kIdFaction, ChoiceOf(kIdModeCombo) == 2);
    Enable(kIdAttackFlow, Checked(kIdAttack));
    const int f = Formation();
    Enable(kIdAimTarget, AimsAtSlot(f) && ChoiceOf(kIdAimAt) == 0);
  }
  // Entries are refilled on every change, so switching the palette combo swaps the entry list at
  // once.
  RefillEntries();
}

// Maps command kinds 11-15 to their makers; kinds 13-15 differ only by type, and cCmdSummonDialog
// builds all three.
void RegisterShotDialogs() {
  SetCmdKindDialogMaker(11, &MakeKindDialog<cCmdShotDialog>);
  SetCmdKindDialogMaker(12, &MakeKindDialog<cCmdSwordDialog>);
  SetCmdKindDialogMaker(13, &MakeKindDialog<cCmdSummonBlockDialog>);
  SetCmdKindDialogMaker(14, &MakeKindDialog<cCmdSummonCharaDialog>);
  SetCmdKindDialogMaker(15, &MakeKindDialog<cCmdSummonItemDialog>);
}
