// Shot records: the settings of the commands that put something new into the
// stage: shots (kind 11), a sword swing (12), summoned or removed blocks
// (13), summoned characters (14) and items (15).  Each kind uses part of the
// members; a few mean different things for different kinds.  A command owns
// at most one through a cShared.
#pragma once

#include <cstdint>

#include "data/effect.h"
#include "data/record.h"

class cEdShot : public cRecord {
 public:
  cEdShot();

  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  void SetDefault();
  // Run after every read and before every write: a giant factor outside
  // 1..10 becomes 1, an effect outside the database's effect list becomes 0,
  // and every stored option is kept inside its table.
  void FixUp();
  // Keeps the options whose table depends on the command kind inside that
  // kind's table (the command calls it once it knows its kind).
  void ClampForKind(int cmdKind);

  bool operator==(const cEdShot& other) const { return CompareRecords(*this, other) != 0; }
  bool operator!=(const cEdShot& other) const { return !(*this == other); }

  std::uint8_t m_nCount = 0;             // shots fired or things summoned
  std::uint8_t m_nFormation = 0;         // FormationNames
  std::int16_t m_nFormParam[3] = {};     // FormationParams
  std::uint8_t m_nBaseChara = 0;         // BaseCharaNames
  std::uint8_t m_nDirection = 0;         // DirectionNames
  std::uint8_t m_bAimAtTarget = 0;
  std::uint8_t m_nBaseTarget = 0;        // TargetNames
  std::int16_t m_nAngle = 0;
  std::int16_t m_nAngleClone = 0;
  std::uint8_t m_bMirrorRotate = 0;
  std::int16_t m_nSpread = 0;
  std::uint8_t m_bShiftByAngle = 0;
  std::uint8_t m_nCloneCount = 0;
  std::int16_t m_nOffsetX = 0;
  std::int16_t m_nOffsetXClone = 0;
  std::int16_t m_nOffsetY = 0;
  std::int16_t m_nOffsetYClone = 0;
  std::uint8_t m_bMirrorX = 0;
  std::uint8_t m_bMirrorY = 0;
  std::int16_t m_nGraphic = 0;           // shot graphic number
  std::uint8_t m_nZ = 0;
  std::uint8_t m_bTransparent = 0;
  std::uint8_t m_bSameFaction = 0;
  std::uint8_t m_nFaction = 0;
  std::uint8_t m_nReserved1 = 0;         // stored, copied and compared; no setting
  std::uint8_t m_nGiant = 0;             // 1 normal size .. 10 (GiantNames index + 1)
  std::uint8_t m_nReserved2 = 0;
  std::uint8_t m_nTrajectory = 0;        // kind 11 TrajectoryNames; kind 12 sword type
  std::int16_t m_nTrajParam[3] = {};     // TrajectoryParams
  std::uint8_t m_nTrajTarget = 0;        // TargetNames
  std::uint8_t m_bSyncScroll = 0;
  std::int16_t m_nSpeed = 0;
  std::int16_t m_nSpeedClone = 0;
  std::uint8_t m_bAccel = 0;
  std::int16_t m_nAccel = 0;
  std::int16_t m_nAccelClone = 0;
  std::int16_t m_nRange = 0;             // kind 11 distance (hbl); 14, 15 lifetime
  std::uint8_t m_bRange = 0;
  std::int16_t m_nRangeClone = 0;
  std::uint8_t m_bNoVanishAtEnd = 0;
  std::uint8_t m_bLifetime = 0;
  std::int16_t m_nLifetime = 0;
  std::int16_t m_nLifetimeClone = 0;
  std::uint8_t m_bPierceBlock = 0;
  std::uint8_t m_bPierceChara = 0;
  std::uint8_t m_bPierceBlockChara = 0;
  std::uint8_t m_bVanishByShot = 0;
  std::uint8_t m_nVanishValue = 0;
  std::int32_t m_nPower = 0;
  std::int16_t m_nReserved3 = 0;
  std::int8_t m_nImpact = 0;
  std::int16_t m_nEffect = 0;            // the database's effect list
  std::uint8_t m_nItemSource = 0;        // 0 none, 1 common palette, 2 stage palette
  std::int16_t m_nItemIndex = 0;
  std::uint8_t m_nBlockSummonMode = 0;   // BlockSummonNames
  std::uint8_t m_bFailIfHero = 0;
  std::uint8_t m_bFailIfEnemy = 0;
  std::uint8_t m_nSummonSource = 0;      // SummonPaletteNames
  std::int16_t m_nSummonIndex = 0;
  std::uint8_t m_nSummonFactionMode = 0; // SummonFactionNames
  std::uint8_t m_bZeroScore = 0;
  std::uint8_t m_bReverseFacing = 0;
  std::uint8_t m_bAttack = 0;
  std::uint8_t m_nFlowId = 0;            // FlowIdOrAllNames
};

// ---- tables ----------------------------------------------------------------------
constexpr int kFormationCount = 6;
constexpr int kTrajectoryCount = 10;
constexpr int kShotParamCount = 3;

extern const char* const FormationNames[];
extern const cEffectParamDesc FormationParams[kFormationCount][kShotParamCount];
extern const char* const TrajectoryNames[];
extern const cEffectParamDesc TrajectoryParams[kTrajectoryCount][kShotParamCount];
extern const char* const BaseCharaNames[];
extern const char* const BlockSummonNames[];
extern const char* const SummonPaletteNames[];
extern const char* const SummonCommonPaletteNames[];
extern const char* const SummonFactionNames[];
