/*
 * Defines how a shot record is stored and kept valid. RegisterMembers lists the raw members in
 * file order, and gates each later member on the data version that first stored it. Read lets the
 * base read the layout of the file's version, fills in members that older versions lack, then runs
 * FixUp. Write runs FixUp before writing. The second half defines the option and parameter tables
 * that the members index.
 */
#include "data/shot.h"

#include "data/database.h"
#include "data/move.h"
#include "data/option_tables.h"

namespace {
// The item sources of a shot: none, common palette, stage palette.
constexpr int kItemSourceCount = 3;
// Upper bound of m_nGiant in FixUp: values 1 to 10 survive, anything else becomes 1.
constexpr int kMaxGiant = 10;

// Resets a member to 0, the table's first entry, whenever IsOption rejects its value for that
// table.
void KeepOption(std::uint8_t& member, const char* const* table) {
  if (!IsOption(table, member)) member = 0;
}
}  // namespace

cEdShot::cEdShot() {
  // Registration must come first, because SetDefault's Clear zeroes only registered members.
  RegisterFor(kDataVersion);
  SetDefault();
}

// The order here is the byte order in the file, so a new member must be appended under a new
// version test, never inserted. A member skipped for an older version is left untouched by the
// base read.
void cEdShot::RegisterMembers(DWORD version) {
  ClearMembers();
  AddMember(&m_nCount);
  AddMember(&m_nFormation);
  // Three consecutive int16 values, six bytes, one per FormationParams slot.
  AddMember(m_nFormParam, 3);
  if (version >= 671) AddMember(&m_nBaseChara);
  AddMember(&m_nDirection);
  AddMember(&m_bAimAtTarget);
  if (version >= 767) AddMember(&m_nBaseTarget);
  AddMember(&m_nAngle);
  AddMember(&m_nAngleClone);
  if (version >= 158) AddMember(&m_bMirrorRotate);
  AddMember(&m_nSpread);
  AddMember(&m_bShiftByAngle);
  AddMember(&m_nCloneCount);
  AddMember(&m_nOffsetX);
  AddMember(&m_nOffsetXClone);
  AddMember(&m_nOffsetY);
  AddMember(&m_nOffsetYClone);
  AddMember(&m_bMirrorX);
  AddMember(&m_bMirrorY);
  AddMember(&m_nGraphic);
  AddMember(&m_nZ);
  AddMember(&m_bTransparent);
  AddMember(&m_bSameFaction);
  AddMember(&m_nFaction);
  AddMember(&m_nReserved1);
  AddMember(&m_nGiant);
  AddMember(&m_nReserved2);
  AddMember(&m_nTrajectory);
  AddMember(m_nTrajParam, 3);
  if (version >= 767) AddMember(&m_nTrajTarget);
  if (version >= 211) AddMember(&m_bSyncScroll);
  AddMember(&m_nSpeed);
  AddMember(&m_nSpeedClone);
  if (version >= 213) {
    AddMember(&m_bAccel);
    AddMember(&m_nAccel);
    AddMember(&m_nAccelClone);
  }
  AddMember(&m_nRange);
  AddMember(&m_bRange);
  AddMember(&m_nRangeClone);
  AddMember(&m_bNoVanishAtEnd);
  AddMember(&m_bLifetime);
  AddMember(&m_nLifetime);
  AddMember(&m_nLifetimeClone);
  AddMember(&m_bPierceBlock);
  AddMember(&m_bPierceChara);
  if (version >= 636) AddMember(&m_bPierceBlockChara);
  AddMember(&m_bVanishByShot);
  AddMember(&m_nVanishValue);
  AddMember(&m_nPower);
  AddMember(&m_nReserved3);
  AddMember(&m_nImpact);
  AddMember(&m_nEffect);
  AddMember(&m_nItemSource);
  AddMember(&m_nItemIndex);
  AddMember(&m_nBlockSummonMode);
  AddMember(&m_bFailIfHero);
  if (version >= 197) AddMember(&m_bFailIfEnemy);
  AddMember(&m_nSummonSource);
  AddMember(&m_nSummonIndex);
  AddMember(&m_nSummonFactionMode);
  AddMember(&m_bZeroScore);
  AddMember(&m_bReverseFacing);
  if (version >= 762) {
    AddMember(&m_bAttack);
    AddMember(&m_nFlowId);
  }
}

void cEdShot::SetDefault() {
  Clear();
  m_bSameFaction = 1;
  m_bMirrorRotate = 1;
  m_bMirrorX = 1;
  m_bMirrorY = 0;
  m_nGiant = 1;
  m_nBaseTarget = 0;
  m_nTrajTarget = 0;
}

void cEdShot::Read(cRecordFile* file) {
  cRecord::Read(file);
  // The version of the file being read, not the program's; every test below is a conversion for
  // files older than 981.
  const DWORD v = g_nFileVersion;
  if (v < kDataVersion) {
    if (v < 158) m_bMirrorRotate = 0;
    // The enemy flag, absent before version 197, takes the value of the hero flag.
    if (v < 197) m_bFailIfEnemy = m_bFailIfHero;
    // Before the switch existed the homing trajectories (4-7) followed the
    // auto scroll and the others did not.
    if (v < 212) m_bSyncScroll = (m_nTrajectory >= 4 && m_nTrajectory <= 7) ? 1 : 0;
    if (v < 213) {
      m_bAccel = 0;
      m_nAccel = 0;
      m_nAccelClone = 0;
    }
    // Before version 636 the block-and-character pierce flag copies the character pierce flag.
    if (v < 636) m_bPierceBlockChara = m_bPierceChara;
    if (v < 671) m_nBaseChara = 0;
  }
  // Runs after the conversions, so that values set by them are clamped as well.
  FixUp();
}

void cEdShot::Write(cRecordFile* file) {
  // Clamps this object itself, not just the bytes written, so a saved file and the record in
  // memory agree.
  FixUp();
  cRecord::Write(file);
}

void cEdShot::FixUp() {
  // Because of the signed cast, 0 and any value of 128 or more fail the first test. For example, 0
  // becomes 1 and 11 becomes 1, while 5 stays.
  if (static_cast<std::int8_t>(m_nGiant) <= 0 || m_nGiant > kMaxGiant) m_nGiant = 1;
  // Taken as unsigned, a negative index is out of the list too.
  if (static_cast<std::uint16_t>(m_nEffect) >= g_Database.m_vecEffect.size()) m_nEffect = 0;

  KeepOption(m_nFormation, FormationNames);
  KeepOption(m_nBaseChara, BaseCharaNames);
  KeepOption(m_nDirection, DirectionNames);
  KeepOption(m_nBaseTarget, TargetNames);
  KeepOption(m_nTrajTarget, TargetNames);
  // The index belongs to its source, so both are reset together. A source of 3 gives source 0 and
  // index 0.
  if (m_nItemSource >= kItemSourceCount) {
    m_nItemSource = 0;
    m_nItemIndex = 0;
  }
  KeepOption(m_nBlockSummonMode, BlockSummonNames);
  // A summon palette other than 0 and 1 is kept; the palette clamp of the
  // command leaves its index alone.
  KeepOption(m_nSummonFactionMode, SummonFactionNames);
  KeepOption(m_nFlowId, FlowIdOrAllNames);
}

// Only the shot kind checks m_nTrajectory against TrajectoryNames. Every other kind leaves it
// alone.
void cEdShot::ClampForKind(int cmdKind) {
  // The sword (kind 12) names a sword type of the database there; the
  // command keeps that inside the sword-type list.
  if (cmdKind == 11) KeepOption(m_nTrajectory, TrajectoryNames);
}

// ---- tables ----------------------------------------------------------------------

namespace {
// Description of an unused parameter slot.
const cEffectParamDesc kNone = {"", 0, 0, 0};
}  // namespace

const char* const FormationNames[] = {"直進A", "直進B", "拡散", "落雷", "爆発", "包囲", ""};

// One row per formation, in FormationNames order. Each row has three slots matching
// m_nFormParam[0..2].
const cEffectParamDesc FormationParams[kFormationCount][kShotParamCount] = {
    {{"間隔(hbl)", 0, 40, 0}, kNone, kNone},
    {{"間隔(hbl)", 0, 40, 0}, kNone, kNone},
    {{"角度", 0, 180, 30}, kNone, kNone},
    {{"間隔(hbl)", 0, 40, 0}, {"列の数", 1, 50, 1}, {"列の間隔(hbl)", 0, 40, 0}},
    {kNone, kNone, kNone},
    {{"距離(hbl)", 0, 40, 6}, kNone, kNone},
};

const char* const TrajectoryNames[] = {"直進",
                                       "主人公を狙う",
                                       "近いキャラを狙う",
                                       "ターゲットを狙う",
                                       "主人公へ誘導",
                                       "近いキャラへ誘導（対象死亡時、誘導を無効化）",
                                       "ターゲットへ誘導",
                                       "近いキャラへ誘導（対象死亡時、対象を変更）",
                                       "ウェーブ",
                                       "落下",
                                       ""};

// One row per trajectory, in TrajectoryNames order, for kind 11. Its slots describe
// m_nTrajParam[0..2].
const cEffectParamDesc TrajectoryParams[kTrajectoryCount][kShotParamCount] = {
    {kNone, kNone, kNone},
    {{"軌道変更(hbl)", 0, 40, 0}, kNone, kNone},
    {{"軌道変更(hbl)", 0, 40, 0}, {"対象勢力", 0, 7, 0}, kNone},
    {{"軌道変更(hbl)", 0, 40, 0}, kNone, kNone},
    {{"誘導開始(hbl)", 0, 40, 0}, {"誘導終了(hbl)", 0, 999, 999}, kNone},
    {{"誘導開始(hbl)", 0, 40, 0}, {"誘導終了(hbl)", 0, 999, 999}, {"対象勢力", 0, 7, 0}},
    {{"誘導開始(hbl)", 0, 40, 0}, {"誘導終了(hbl)", 0, 999, 999}, kNone},
    {{"誘導開始(hbl)", 0, 40, 0}, {"誘導終了(hbl)", 0, 999, 999}, {"対象勢力", 0, 7, 0}},
    {{"波の最大(hbl)", 0, 100, 4}, {"波の速度", 0, 100, 4}, {"開始角度", 0, 359, 0}},
    {{"軌道変更(hbl)", 0, 40, 0}, kNone, kNone},
};

const char* const BaseCharaNames[] = {"ターゲット", "主人公", "自分", ""};
const char* const BlockSummonNames[] = {"ブロックを召喚", "ブロックを消す",
                                        "ブロックがなければ召喚、ブロックがあれば消す", ""};
// FixUp does not clamp m_nSummonSource against this table.
const char* const SummonPaletteNames[] = {"コモンパレット", "ステージパレット", ""};
const char* const SummonCommonPaletteNames[] = {"コモンパレット", ""};
const char* const SummonFactionNames[] = {"パレットの設定に準ずる", "使用者と同じ", "番号で指定", ""};
