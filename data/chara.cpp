/*
 * Defines the stage and palette character record: option name tables, one copy function per
 * inherit field group, member registration by data version, defaults, reading with migration,
 * writing and reference repair. Read loads the base record, the position, the held-item index, the
 * flags and conditions, and the flows. It then fills in or shifts fields that older files lack or
 * number differently, applies inheritance from the common and stage palettes, and clamps. Write
 * clamps before writing, so a stored record holds only in-range references and no empty flows.
 * CharaInheritCopy must stay in inherit-flag order, because Read inserts flags at fixed indexes of
 * that order.
 */
#include "data/chara.h"

#include "data/database.h"
#include "data/palette.h"
#include "data/program.h"

const char* const ControlNames[] = {"プレイヤー", "コンピューター", ""};
const char* const PlayerNoNames[] = {"1", ""};
const char* const GiantSizeNames[] = {"×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100", ""};
const char* const SightShapeNames[] = {"画面内全て", "キャラを中心とした円形", "キャラの前方に円形",
                                       "キャラを中心とした正方形", "キャラの前方に正方形", ""};
// Index 2 of this list came in at kShotRangeOptionVersion; Read moves older stored values of 2 and
// above up by one to keep their meaning.
const char* const BodyHitRangeNames[] = {"キャラ対キャラの当たり判定範囲（推奨）", "キャラ対ショットの当たり判定範囲",
                                         "ショット対キャラの当たり判定範囲", "32×32", ""};
const char* const ActRangeNames[] = {"画面内", "X座標のみ画面内", "Y座標のみ画面内", "全範囲", ""};
const char* const ActCondModeNames[] = {"範囲かグループが真なら成立",
                                        "一度範囲かグループが真になると、以後無条件で成立",
                                        "範囲とグループが偽なら成立", ""};

namespace {
// Data versions that added stored members (and, with three of them, a field
// group whose flag is inserted into older flag lists).
constexpr DWORD kDefenceVersion = 168;
constexpr DWORD kEffectRunVersion = 196;
constexpr DWORD kBodyHitRangeVersion = 201;
constexpr DWORD kShotRangeOptionVersion = 206;  // "ショット対キャラの当たり判定範囲" inserted at 2
// Before this version a stored 2 meant what is now index 3; for example, an old 2 is read back as
// 3.
constexpr DWORD kScrollSyncVersion = 210;
// Files older than this get m_nInvincibleEffect set to 1 on read rather than the member's default
// of 0.
constexpr DWORD kInvincibleEffectVersion = 285;

// Each copy function moves one inherit field group from parent p into entry e. A group with
// several members copies all of them, so one flag controls all of them together.
void CopyName(cEdChara& e, const cEdChara& p) { cPaletteEntry::CopyName(e, p); }
void CopyControl(cEdChara& e, const cEdChara& p) {
  e.m_nControl = p.m_nControl;
  e.m_nPlayerNo = p.m_nPlayerNo;
}
void CopyFaction(cEdChara& e, const cEdChara& p) { e.m_nFaction = p.m_nFaction; }
void CopyCharaId(cEdChara& e, const cEdChara& p) { e.m_nCharaId = p.m_nCharaId; }
void CopyConds(cEdChara& e, const cEdChara& p) { cPaletteEntry::CopyConds(e, p); }
void CopyFaceRight(cEdChara& e, const cEdChara& p) { e.m_bFaceRight = p.m_bFaceRight; }
void CopyCloneCount(cEdChara& e, const cEdChara& p) { e.m_nCloneCount = p.m_nCloneCount; }
void CopyOffsetX(cEdChara& e, const cEdChara& p) {
  e.m_nOffsetX = p.m_nOffsetX;
  e.m_nCloneStepX = p.m_nCloneStepX;
  e.m_bFlipOffsetX = p.m_bFlipOffsetX;
}
void CopyOffsetY(cEdChara& e, const cEdChara& p) {
  e.m_nOffsetY = p.m_nOffsetY;
  e.m_nCloneStepY = p.m_nCloneStepY;
  e.m_bFlipOffsetY = p.m_bFlipOffsetY;
}
void CopyGraphic(cEdChara& e, const cEdChara& p) {
  e.m_nGraphicKind = p.m_nGraphicKind;
  e.m_nGraphicNo = p.m_nGraphicNo;
  e.m_nGraphicShift = p.m_nGraphicShift;
}
void CopyAnimeSet(cEdChara& e, const cEdChara& p) { e.m_nAnimeSet = p.m_nAnimeSet; }
void CopyZ(cEdChara& e, const cEdChara& p) { e.m_nZ = p.m_nZ; }
void CopyTransparent(cEdChara& e, const cEdChara& p) { e.m_bTransparent = p.m_bTransparent; }
void CopyStartEffect(cEdChara& e, const cEdChara& p) {
  e.m_nStartEffect = p.m_nStartEffect;
  e.m_nStartEffectRun = p.m_nStartEffectRun;
  e.m_bStartEffectLoop = p.m_bStartEffectLoop;
}
void CopyDeathEffect(cEdChara& e, const cEdChara& p) {
  e.m_nDeathEffect = p.m_nDeathEffect;
  e.m_nDeathEffectRun = p.m_nDeathEffectRun;
}
void CopyMark(cEdChara& e, const cEdChara& p) {
  e.m_nMarkShow = p.m_nMarkShow;
  e.m_nMarkNo = p.m_nMarkNo;
}
void CopyFixedDir(cEdChara& e, const cEdChara& p) { e.m_bFixedDir = p.m_bFixedDir; }
void CopyFlying(cEdChara& e, const cEdChara& p) { e.m_nFlying = p.m_nFlying; }
void CopyInvincible(cEdChara& e, const cEdChara& p) {
  e.m_nInvincible = p.m_nInvincible;
  e.m_nInvincibleEffect = p.m_nInvincibleEffect;
}
void CopyBlock(cEdChara& e, const cEdChara& p) { e.m_bBlock = p.m_bBlock; }
void CopyGiant(cEdChara& e, const cEdChara& p) { e.m_nGiant = p.m_nGiant; }
void CopyScrollSync(cEdChara& e, const cEdChara& p) { e.m_bScrollSync = p.m_bScrollSync; }
void CopySight(cEdChara& e, const cEdChara& p) {
  e.m_nSightShape = p.m_nSightShape;
  e.m_nSightRange = p.m_nSightRange;
}
void CopyHP(cEdChara& e, const cEdChara& p) { e.m_nHP = p.m_nHP; }
void CopySP(cEdChara& e, const cEdChara& p) { e.m_nSP = p.m_nSP; }
void CopyBodyHitRange(cEdChara& e, const cEdChara& p) { e.m_nBodyHitRange = p.m_nBodyHitRange; }
void CopyBodyPower(cEdChara& e, const cEdChara& p) { e.m_nBodyPower = p.m_nBodyPower; }
void CopyBodyImpact(cEdChara& e, const cEdChara& p) { e.m_nBodyImpact = p.m_nBodyImpact; }
void CopyBodyEffect(cEdChara& e, const cEdChara& p) { e.m_nBodyEffect = p.m_nBodyEffect; }
void CopyDefence(cEdChara& e, const cEdChara& p) { e.m_nDefence = p.m_nDefence; }
void CopyImpactResist(cEdChara& e, const cEdChara& p) { e.m_nImpactResist = p.m_nImpactResist; }
void CopyStopEase(cEdChara& e, const cEdChara& p) { e.m_nStopEase = p.m_nStopEase; }
void CopyActCond(cEdChara& e, const cEdChara& p) {
  e.m_nActRange = p.m_nActRange;
  e.m_nActCondMode = p.m_nActCondMode;
}
void CopyGroup(cEdChara& e, const cEdChara& p) {
  e.m_nGroupNo = p.m_nGroupNo;
  e.m_bGroup = p.m_bGroup;
}
void CopyScore(cEdChara& e, const cEdChara& p) { e.m_nScore = p.m_nScore; }
void CopyHoldItem(cEdChara& e, const cEdChara& p) { e.m_bHoldItem = p.m_bHoldItem; }
void CopyFlows(cEdChara& e, const cEdChara& p) {
  // When the parent holds no flow, the entry still receives one empty flow.
  e.m_vFlow = p.m_vFlow;
  // A character always has a flow to edit.
  if (e.m_vFlow.empty()) e.m_vFlow.emplace_back();
}

// A flow with nothing in it.  The game empties memos on reading, so there a
// memo does not keep a flow.
bool IsEmptyFlow(const cEdFlow& f) {
  // In the editor a memo alone keeps a flow; in the game the memo is ignored, so such a flow
  // counts as empty and ClampRefs drops it.
  if (!IsGameProgram() && !f.m_sMemo.IsEmpty()) return false;
  return f.m_nId == 0 && f.m_nGroup == 0 && f.m_nTiming == 0 && f.m_vCond.empty() && f.m_vKeyCond.empty() &&
         f.m_vCmd.empty();
}

// An index into a database list of `size` entries, or 0.
std::int16_t FitDatabaseIndex(std::int16_t index, int size) { return IsPaletteIndex(index, size) ? index : 0; }
}  // namespace

// Indexed by inherit flag, so this order must match the flag order that Read's InsertInheritFlag
// positions assume.
void (*const CharaInheritCopy[kCharaInheritCount])(cEdChara&, const cEdChara&) = {
    CopyName,          // 0 "キャラ名"
    CopyControl,       // 1 "操作"
    CopyFaction,       // 2 "勢力"
    CopyCharaId,       // 3 "キャラID"
    CopyConds,         // 4 "出現条件"
    CopyFaceRight,     // 5 "右向き"
    CopyCloneCount,    // 6 "分身数"
    CopyOffsetX,       // 7 "初期位置のズレX(dot)"
    CopyOffsetY,       // 8 "初期位置のズレY(dot)"
    CopyGraphic,       // 9 "グラフィック"
    CopyAnimeSet,      // 10 "アニメセット"
    CopyZ,             // 11 "Z座標"
    CopyTransparent,   // 12 "透明"
    CopyStartEffect,   // 13 "初期のキャラエフェクト"
    CopyDeathEffect,   // 14 "死亡時のキャラエフェクト"
    CopyMark,          // 15 "マーク"
    CopyFixedDir,      // 16 "向き固定"
    CopyFlying,        // 17 "飛行"
    CopyInvincible,    // 18 "無敵"
    CopyBlock,         // 19 "ブロック"
    CopyGiant,         // 20 "巨大化"
    CopyScrollSync,    // 21 "オートスクロールとシンクロ"
    CopySight,         // 22 "視界"
    CopyHP,            // 23 "HP"
    CopySP,            // 24 "SP"
    CopyBodyHitRange,  // 25 "体当たりの当たり判定範囲"
    CopyBodyPower,     // 26 "体当たりの威力"
    CopyBodyImpact,    // 27 "体当たりの衝撃(hbl)"
    CopyBodyEffect,    // 28 "体当たりのエフェクト"
    CopyDefence,       // 29 "防御力"
    CopyImpactResist,  // 30 "衝撃耐性"
    CopyStopEase,      // 31 "慣性移動時の止まりやすさ"
    CopyActCond,       // 32 "行動条件"
    CopyGroup,         // 33 "グループあり"
    CopyScore,         // 34 "スコア"
    CopyHoldItem,      // 35 "キャラと同位置のアイテムを所持"
    CopyFlows,         // 36 "フロー"
};

// The members are registered in the current data version's layout before defaults are set.
cEdChara::cEdChara() {
  RegisterFor(kDataVersion);
  SetDefault();
}

// The order of AddMember calls is the stored order of the raw members. A member added in a later
// version is registered only when `version` reaches it, so an older file is read without that
// field.
void cEdChara::RegisterMembers(DWORD version) {
  ClearMembers();
  RegisterFrame();
  AddMember(&m_bFaceRight);
  AddMember(&m_nCloneCount);
  AddMember(&m_nOffsetX);
  AddMember(&m_nCloneStepX);
  AddMember(&m_nOffsetY);
  AddMember(&m_nCloneStepY);
  AddMember(&m_bFlipOffsetX);
  AddMember(&m_bFlipOffsetY);
  AddMember(&m_nGraphicNo);
  AddMember(&m_nGraphicKind);
  AddMember(&m_nGraphicShift);
  AddMember(&m_nAnimeSet);
  AddMember(&m_nZ);
  AddMember(&m_bTransparent);
  AddMember(&m_nStartEffect);
  if (version >= kEffectRunVersion) AddMember(&m_nStartEffectRun);
  AddMember(&m_bStartEffectLoop);
  AddMember(&m_nDeathEffect);
  if (version >= kEffectRunVersion) AddMember(&m_nDeathEffectRun);
  AddMember(&m_nMarkShow);
  AddMember(&m_nMarkNo);
  AddMember(&m_nControl);
  AddMember(&m_nPlayerNo);
  AddMember(&m_nFaction);
  AddMember(&m_nCharaId);
  AddMember(&m_nFlying);
  AddMember(&m_bFixedDir);
  AddMember(&m_nInvincible);
  if (version >= kInvincibleEffectVersion) AddMember(&m_nInvincibleEffect);
  AddMember(&m_bBlock);
  AddMember(&m_nGiant);
  if (version >= kScrollSyncVersion) AddMember(&m_bScrollSync);
  AddMember(&m_nSightShape);
  AddMember(&m_nSightRange);
  AddMember(&m_nHP);
  AddMember(&m_nSP);
  AddMember(&m_nStopEase);
  if (version >= kBodyHitRangeVersion) AddMember(&m_nBodyHitRange);
  AddMember(&m_nBodyPower);
  AddMember(&m_nBodyImpact);
  AddMember(&m_nBodyEffect);
  if (version >= kDefenceVersion) AddMember(&m_nDefence);
  AddMember(&m_nImpactResist);
  AddMember(&m_nScore);
  AddMember(&m_bHoldItem);
  AddMember(&m_bGroup);
  AddMember(&m_nGroupNo);
  AddMember(&m_nActRange);
  AddMember(&m_nActCondMode);
  RegisterName();
}

// m_nHeldItem is zeroed and all 37 inherit flags are cleared. The members whose defaults are not
// zero are then set again after Clear.
void cEdChara::SetDefault() {
  m_nHeldItem = 0;
  Clear();
  ResetFlags(kCharaInheritCount);
  m_nControl = 1;
  m_nFaction = 1;
  m_nZ = 3;
  m_bStartEffectLoop = 1;
  m_nHP = 10;
  m_nDefence = 0;
  m_nGraphicKind = kGraphicChara;
  m_nGraphicNo = 0;
  m_nGiant = 1;
  m_nStopEase = 10;
  m_bFixedDir = 1;
  m_bHoldItem = 1;
}

// Graphic number 0 is what marks the cell as empty.
void cEdChara::SetEmpty() {
  SetDefault();
  m_nGraphicNo = 0;
}

void cEdChara::Read(cRecordFile* file) {
  cRecord::Read(file);
  // If the base part is damaged, reading stops before the position, the flags and the flows.
  if (file->Damaged()) return;
  ReadPosition(file);
  std::uint32_t held = 0;
  file->ReadU32(held);
  // Write stores the index as a u32, and this cast turns it back into a signed value, so -1 (no
  // item) comes back as -1.
  m_nHeldItem = static_cast<std::int32_t>(held);
  ReadFlagsAndConds(file, kCharaInheritCount);
  if (file->Damaged()) return;
  ReadList(m_vFlow, file);
  if (file->Damaged()) return;
  // Test-play-only flows are erased only when ShouldEraseTestPlayOnlyFlows says so.
  if (ShouldEraseTestPlayOnlyFlows()) EraseTestPlayOnlyFlows(m_vFlow);

  // Each step gives a field that is missing in older files its value. Where a field group was
  // added, the step also inserts that group's flag into the old flag list.
  const DWORD v = g_nFileVersion;
  // For a file older than 168, all three insertions run in this order. Defence's flag goes in at
  // 27, moves to 28 when the body hit range flag goes in at 24, and moves to 29 when the scroll
  // sync flag goes in at 21. The body hit range flag likewise ends at 25, matching
  // CharaInheritCopy.
  if (v < kDefenceVersion) {
    m_nDefence = 0;
    InsertInheritFlag(m_bbInherit, kCharaInheritCount, 27, 1);
  }
  if (v < kEffectRunVersion) {
    m_nStartEffectRun = 0;
    m_nDeathEffectRun = 0;
  }
  if (v < kBodyHitRangeVersion) {
    m_nBodyHitRange = 0;
    InsertInheritFlag(m_bbInherit, kCharaInheritCount, 24, 1);
  }
  // A file older than 201 already has 0 here, so it is never shifted.
  if (v < kShotRangeOptionVersion && m_nBodyHitRange >= 2) ++m_nBodyHitRange;
  if (v < kScrollSyncVersion) {
    m_bScrollSync = 0;
    InsertInheritFlag(m_bbInherit, kCharaInheritCount, 21, 1);
  }
  MigrateShotGraphic(m_nGraphicKind, m_nGraphicNo);
  if (v < kInvincibleEffectVersion) m_nInvincibleEffect = 1;

  // Inheritance runs only after the flags are in the current layout, and clamping runs last so
  // that inherited values are repaired too.
  ApplyInherit();
  ClampRefs();
}

void cEdChara::Write(cRecordFile* file) {
  // Clamping first also drops empty flows, so they are never written.
  ClampRefs();
  cRecord::Write(file);
  WritePosition(file);
  file->WriteU32(static_cast<std::uint32_t>(m_nHeldItem));
  WriteFlagsAndConds(file);
  WriteList(m_vFlow, file);
}

void cEdChara::ApplyInherit() {
  // Gives ApplyInheritFrom the copy table together with the common palette's and the stage
  // palette's character lists.
  ApplyInheritFrom(*this, CharaInheritCopy, g_CommonPalette.m_vChara, StagePaletteCharas());
}

void cEdChara::ClampRefs() {
  // The parent reference is checked against the sizes of both character palettes.
  ClampParent(g_CommonPalette.m_vChara.GetSize(), StagePaletteCharas().GetSize());
  // An exception-bitmap graphic number beyond the database's list falls back to 1.
  if (m_nGraphicKind == kGraphicExcBmp && m_nGraphicNo >= g_Database.m_vecCharaExcBmp.GetSize()) m_nGraphicNo = 1;
  // 0 is not kept for m_nGiant; it becomes 1, the default.
  if (m_nGiant == 0) m_nGiant = 1;
  // A database index outside its list becomes 0.
  m_nAnimeSet = FitDatabaseIndex(m_nAnimeSet, g_Database.m_vecAnimeSet.GetSize());
  m_nStartEffect = FitDatabaseIndex(m_nStartEffect, g_Database.m_vecCharaEffect.GetSize());
  m_nDeathEffect = FitDatabaseIndex(m_nDeathEffect, g_Database.m_vecCharaEffect.GetSize());
  m_nBodyEffect = FitDatabaseIndex(m_nBodyEffect, g_Database.m_vecEffect.GetSize());
  // A player-controlled character (m_nControl 0) is made a non-block with no clones.
  if (m_nControl == 0) {
    m_bBlock = 0;
    m_nCloneCount = 0;
  }
  ClampConds();
  // i advances only when nothing is erased, so the flow that slides into slot i is checked next.
  // For example, flows [A, empty, empty, B] lose slot 1 twice and then keep B at slot 1.
  for (size_t i = 0; i < m_vFlow.size();) {
    m_vFlow[i].ClampRefs();
    if (IsEmptyFlow(m_vFlow[i])) {
      m_vFlow.erase(m_vFlow.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void cEdChara::ClampPaletteRefs() {
  // The palette sizes are read once and shared by every flow.
  const cPaletteSizes sizes = CurrentPaletteSizes();
  for (auto& flow : m_vFlow) flow.ClampPaletteRefs(sizes);
}

int IsSameChara(const cEdChara& a, const cEdChara& b) {
  // Two empty cells are equal whatever else they hold. If only one is empty, the full comparison
  // below decides.
  if (a.m_nGraphicNo == 0 && b.m_nGraphicNo == 0) return 1;
  return a.SameFrameAndMembers(b) && a.m_vFlow == b.m_vFlow ? 1 : 0;
}
