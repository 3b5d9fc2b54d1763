// Movement records: the settings of the commands that move a character (the
// movement kinds 2-8) and of the warp (kind 20).  One layout serves all of
// them; each kind uses some members, and a few members mean different things
// for different kinds.  A command owns at most one through a cShared.
#pragma once

#include <cstdint>

#include "data/record.h"

class cEdMove : public cRecord {
 public:
  cEdMove();

  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  void SetDefault();
  // Keeps each stored option inside the largest table it can be read with.
  void ClampRefs();
  // Keeps the options whose table depends on the command kind inside that
  // kind's table (the command calls it once it knows its kind).
  void ClampForKind(int cmdKind);

  bool operator==(const cEdMove& other) const { return CompareRecords(*this, other) != 0; }
  bool operator!=(const cEdMove& other) const { return !(*this == other); }

  std::uint8_t m_nDestType = 0;      // kind 2 MoveDestTypeNames, kind 20 WarpDestTypeNames
  std::uint8_t m_nDirection = 0;     // DirectionNames; kind 4 RotationNames
  std::int16_t m_nAngle = 0;         // kind 4: start angle
  std::int16_t m_nAngleClone = 0;
  std::uint8_t m_bMirrorRotate = 0;  // turn the other way when placed facing right
  std::uint8_t m_bTargetX = 0;       // the destination has an X coordinate
  std::uint8_t m_bTargetY = 0;
  std::int16_t m_nTargetX = 0;       // destination, or offset in blocks (kinds 5, 6)
  std::int16_t m_nTargetY = 0;
  std::int16_t m_nTargetDotX = 0;    // dots added to the destination or offset
  std::int16_t m_nTargetDotY = 0;
  std::uint8_t m_nCoordType = 0;     // kind 2 MoveCoordTypeNames, kind 20 WarpCoordTypeNames
  std::uint8_t m_nTargetUnit = 0;    // BlockDotUnitNames
  std::uint8_t m_nAnchor = 0;        // AnchorNames
  std::uint8_t m_bUntilArrive = 0;
  std::uint8_t m_bNoMoveX = 0;
  std::uint8_t m_bNoMoveY = 0;
  std::uint8_t m_bMirrorX = 0;
  std::uint8_t m_bMirrorY = 0;
  std::uint8_t m_bReverseOnTurn = 0;
  std::uint8_t m_bNoJitter = 0;
  std::uint8_t m_bKeepFacing = 0;
  std::uint8_t m_nTimeType = 0;      // TimeSpeedDistNames; kind 4 TimeSpeedNames
  std::int16_t m_nSpeed = 0;         // kind 4: angle added per step
  std::int16_t m_nSpeedClone = 0;
  std::int16_t m_nDistance = 0;      // kind 4: end angle
  std::int16_t m_nDistanceClone = 0;
  std::uint8_t m_nDistanceUnit = 0;  // HblDotUnitNames
  std::int16_t m_nRadius = 0;        // kind 4: radius; kind 6: homing inaccuracy
  std::int16_t m_nRadiusClone = 0;
  std::uint8_t m_bInertia = 0;
  std::int16_t m_nMaxSpeed = 0;
  double m_dTurnRate = 0;            // speed factor on a change of direction
  std::uint8_t m_nAnimeType = 0;     // MoveAnimeNames
  std::uint8_t m_nTarget = 0;        // TargetNames
};

// ---- tables ----------------------------------------------------------------------
extern const char* const MoveDestTypeNames[];
extern const char* const WarpDestTypeNames[];
extern const char* const DirectionNames[];
extern const char* const MoveCoordTypeNames[];
extern const char* const BlockDotUnitNames[];
extern const char* const WarpCoordTypeNames[];
extern const char* const AnchorNames[];
extern const char* const TargetNames[];
extern const char* const RotationNames[];
extern const char* const MoveAnimeNames[];
extern const char* const TimeSpeedDistNames[];
extern const char* const TimeSpeedNames[];
extern const char* const HblDotUnitNames[];
extern const char* const FacingChangeNames[];  // "向き変更" parameter 0
extern const char* const JumpHeightNames[];    // "ジャンプ" parameter 0
