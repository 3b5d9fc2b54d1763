/*
 * Holds the settings of movement and warp commands: a stored layout that grows with the data
 * version, defaults, repairs of older files on read, and clamps that keep each option index inside
 * its name table. One record serves several command kinds. ClampRefs, run at the end of Read and
 * before Write, accepts a value valid in either of two tables, and ClampForKind narrows the values
 * to the tables of one kind.
 */
#include "data/move.h"

#include "data/option_tables.h"

namespace {
// An index the table has no option for becomes 0, the table's first entry.
void KeepOption(std::uint8_t& member, const char* const* table) {
  if (!IsOption(table, member)) member = 0;
}
// A value passes when either table has it. For example, an m_nDestType of 5 ("目標座標で指定") exists
// only in WarpDestTypeNames and survives here, while ClampForKind(2) resets it to 0.
void KeepOption(std::uint8_t& member, const char* const* table, const char* const* other) {
  if (!IsOption(table, member) && !IsOption(other, member)) member = 0;
}
}  // namespace

cEdMove::cEdMove() {
  RegisterFor(kDataVersion);
  SetDefault();
}

// The add order is the stored order. A gated member joins the layout from its version on, so a
// file of version 158 holds m_bMirrorRotate between m_nAngleClone and m_bTargetX, and one of
// version 157 does not hold it.
void cEdMove::RegisterMembers(DWORD version) {
  ClearMembers();
  AddMember(&m_nDestType);
  AddMember(&m_nDirection);
  AddMember(&m_nAngle);
  AddMember(&m_nAngleClone);
  if (version >= 158) AddMember(&m_bMirrorRotate);
  AddMember(&m_bTargetX);
  AddMember(&m_bTargetY);
  AddMember(&m_nTargetX);
  AddMember(&m_nTargetY);
  AddMember(&m_nTargetDotX);
  AddMember(&m_nTargetDotY);
  AddMember(&m_nCoordType);
  if (version >= 891) AddMember(&m_nTargetUnit);
  if (version >= 892) AddMember(&m_nAnchor);
  AddMember(&m_bUntilArrive);
  AddMember(&m_bNoMoveX);
  AddMember(&m_bNoMoveY);
  AddMember(&m_bMirrorX);
  AddMember(&m_bMirrorY);
  AddMember(&m_bReverseOnTurn);
  AddMember(&m_bNoJitter);
  if (version >= 162) AddMember(&m_bKeepFacing);
  AddMember(&m_nTimeType);
  AddMember(&m_nSpeed);
  AddMember(&m_nSpeedClone);
  AddMember(&m_nDistance);
  AddMember(&m_nDistanceClone);
  if (version >= 159) AddMember(&m_nDistanceUnit);
  AddMember(&m_nRadius);
  AddMember(&m_nRadiusClone);
  AddMember(&m_bInertia);
  AddMember(&m_nMaxSpeed);
  AddMember(&m_dTurnRate);
  if (version >= 162) AddMember(&m_nAnimeType);
  if (version >= 767) AddMember(&m_nTarget);
}

void cEdMove::SetDefault() {
  Clear();
  m_nSpeed = 10;
  m_bTargetX = 1;
  m_bTargetY = 1;
  m_bUntilArrive = 1;
  m_bMirrorRotate = 1;
  m_bMirrorX = 1;
  m_bMirrorY = 0;
  m_dTurnRate = 1.0;
  m_bReverseOnTurn = 1;
  m_nTarget = 0;
}

void cEdMove::Read(cRecordFile* file) {
  cRecord::Read(file);
  const DWORD v = g_nFileVersion;
  // Files of the current version skip every repair. A member that an older file does not hold is
  // set to 0 here, so a version-157 file ends with m_bMirrorRotate 0 even though SetDefault gives
  // 1.
  if (v < kDataVersion) {
    if (v < 158) m_bMirrorRotate = 0;
    if (v < 159) m_nDistanceUnit = 0;
    // This reset runs before the renumbering below. A file older than 162 therefore ends with
    // animation type 0 and is never remapped, while a version-500 file with type 1 gets 2.
    if (v < 162) {
      m_bKeepFacing = 0;
      m_nAnimeType = 0;
    }
    // Older files numbered the animation types differently: their 1 is now 2.
    if (v < 830 && m_nAnimeType == 1) m_nAnimeType = 2;
  }
  ClampRefs();
}

void cEdMove::Write(cRecordFile* file) {
  ClampRefs();
  cRecord::Write(file);
}

void cEdMove::ClampRefs() {
  KeepOption(m_nDestType, MoveDestTypeNames, WarpDestTypeNames);
  KeepOption(m_nDirection, DirectionNames, RotationNames);
  KeepOption(m_nCoordType, MoveCoordTypeNames, WarpCoordTypeNames);
  KeepOption(m_nTargetUnit, BlockDotUnitNames);
  KeepOption(m_nAnchor, AnchorNames);
  KeepOption(m_nTimeType, TimeSpeedDistNames, TimeSpeedNames);
  KeepOption(m_nDistanceUnit, HblDotUnitNames);
  // An animation type of 3 or more is kept as stored (the play code shows
  // no table entry for it).
  KeepOption(m_nTarget, TargetNames);
}

// Narrows the shared members to the table this command kind reads. A kind that is not listed
// leaves every member as it is.
void cEdMove::ClampForKind(int cmdKind) {
  switch (cmdKind) {
    case 2:  // "直線移動"
      KeepOption(m_nDestType, MoveDestTypeNames);
      KeepOption(m_nDirection, DirectionNames);
      KeepOption(m_nCoordType, MoveCoordTypeNames);
      KeepOption(m_nTimeType, TimeSpeedDistNames);
      break;
    case 4:  // "円移動"
      // Here the direction is a rotation. A direction of 12 ("入力方向") passes ClampRefs through
      // DirectionNames, but it becomes 0 "右回り" here because RotationNames has only four options.
      KeepOption(m_nDirection, RotationNames);
      KeepOption(m_nTimeType, TimeSpeedNames);
      break;
    // These kinds check direction and time against the same tables as case 2, without its
    // destination and coordinate checks.
    case 3:
    case 5:
    case 6:
    case 7:
      KeepOption(m_nDirection, DirectionNames);
      KeepOption(m_nTimeType, TimeSpeedDistNames);
      break;
    // A warp leaves the time type as ClampRefs left it.
    case 20:  // "ワープ"
      KeepOption(m_nDestType, WarpDestTypeNames);
      KeepOption(m_nDirection, DirectionNames);
      KeepOption(m_nCoordType, WarpCoordTypeNames);
      break;
    default:
      break;
  }
}

// ---- tables ----------------------------------------------------------------------

const char* const MoveDestTypeNames[] = {"方向で指定", "目標座標で指定", ""};
const char* const WarpDestTypeNames[] = {"方向と距離で指定",
                                         "ターゲット1からの方向と距離で指定",
                                         "ターゲット2からの方向と距離で指定",
                                         "ターゲット3からの方向と距離で指定",
                                         "ターゲット4からの方向と距離で指定",
                                         "目標座標で指定",
                                         ""};
const char* const DirectionNames[] = {"前",   "後",   "左",   "右",   "前Y",  "後Y",     "上",
                                      "下",   "左上", "左下", "右上", "右下", "入力方向", ""};
// The same index means different coordinates in the two lists: 1 is "相対座標" here but "絶対座標" in
// WarpCoordTypeNames. ClampRefs keeps only the index valid, not its meaning.
const char* const MoveCoordTypeNames[] = {"配置位置からの相対座標", "相対座標", "絶対座標", "画面座標", ""};
const char* const BlockDotUnitNames[] = {"(bl)で指定", "(dot)で指定", ""};
const char* const WarpCoordTypeNames[] = {"相対座標", "絶対座標", "画面座標", ""};
const char* const AnchorNames[] = {"キャラの中心", "キャラの中央下", "歩行なら中央下、飛行なら中心", ""};
const char* const TargetNames[] = {"ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", ""};
const char* const RotationNames[] = {"右回り", "左回り", "左向きなら右回り、右向きなら左回り",
                                     "左向きなら左回り、右向きなら右回り", ""};
const char* const MoveAnimeNames[] = {"移動アニメ", "静止アニメ", "その他", ""};
const char* const TimeSpeedDistNames[] = {"時間と速度を指定", "時間と距離を指定", "速度と距離を指定", ""};
const char* const TimeSpeedNames[] = {"時間を指定", "速度を指定", ""};
const char* const HblDotUnitNames[] = {"(hbl)で指定", "(dot)で指定", ""};
const char* const FacingChangeNames[] = {"左を向く",
                                         "右を向く",
                                         "ターゲット1がいる方を向く",
                                         "ターゲット1がいる方の逆を向く",
                                         "ターゲット2がいる方を向く",
                                         "ターゲット2がいる方の逆を向く",
                                         "ターゲット3がいる方を向く",
                                         "ターゲット3がいる方の逆を向く",
                                         "ターゲット4がいる方を向く",
                                         "ターゲット4がいる方の逆を向く",
                                         "最後にブロックが当たった方を向く",
                                         "最後にブロックが当たった方の逆を向く",
                                         ""};
const char* const JumpHeightNames[] = {"高さがキーで調節できない", "高さがキーで調節できる(主人公のみ有効)",
                                       "慣性移動速度に応じて高さを決定(主人公のみ有効)", ""};
