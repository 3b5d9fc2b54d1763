// Character definitions: a palette entry of the character lists and the
// content of a character cell of a stage, with the character's appearance,
// display, state, abilities and its flows.  A character with graphic number 0
// is an empty cell.
//
// Record form: base part (53 raw members at version 981, the name), u16
// column, u16 row, i32 held-item index, the 37 inherit flags, the appearance
// conditions, the flows.
#pragma once

#include <cstdint>

#include "data/flow.h"
#include "data/palette_entry.h"

// Options of this source, each ended by an empty text.  OnOffNames,
// FlyingNames, InvincibleNames and GiantNames live with the option tables.
extern const char* const ControlNames[];
extern const char* const PlayerNoNames[];
extern const char* const GiantSizeNames[];
extern const char* const SightShapeNames[];
extern const char* const BodyHitRangeNames[];
extern const char* const ActRangeNames[];
extern const char* const ActCondModeNames[];

class cEdChara : public cPaletteEntry {
 public:
  cEdChara();

  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  // Defaults of every stored member and 37 clear flags; the flows stay.
  void SetDefault();
  // The state of an empty character cell.
  void SetEmpty();
  void ApplyInherit();
  // Repairs out-of-range palette and database references, the states a
  // player character cannot have, and drops empty flows.
  void ClampRefs();
  // Repairs the palette references of the flows' commands.
  void ClampPaletteRefs();

  // Index of the held item in the stage's list of placed items (-1 none);
  // written by the stage writer, no meaning in a palette entry.
  std::int32_t m_nHeldItem = 0;

  std::uint8_t m_bFaceRight = 0;        // "右向き": placed facing right
  std::uint8_t m_nCloneCount = 0;       // "分身数"
  std::int16_t m_nOffsetX = 0;          // start offset in dots
  std::int16_t m_nCloneStepX = 0;       // added per clone number
  std::int16_t m_nOffsetY = 0;
  std::int16_t m_nCloneStepY = 0;
  std::uint8_t m_bFlipOffsetX = 0;      // X offset mirrored when facing right
  std::uint8_t m_bFlipOffsetY = 0;
  std::int16_t m_nGraphicNo = 0;        // 0: empty cell
  std::uint8_t m_nGraphicKind = 1;      // GraphicKindNames
  std::int16_t m_nGraphicShift = 0;     // "ズレ"
  std::int16_t m_nAnimeSet = 0;         // the database's animation sets
  std::uint8_t m_nZ = 3;                // larger is drawn nearer
  std::uint8_t m_bTransparent = 0;
  std::int16_t m_nStartEffect = 0;      // the database's character effects
  std::uint8_t m_nStartEffectRun = 0;   // EffectRunModeNames (from 196)
  std::uint8_t m_bStartEffectLoop = 1;
  std::int16_t m_nDeathEffect = 0;
  std::uint8_t m_nDeathEffectRun = 0;   // (from 196)
  std::uint8_t m_nMarkShow = 0;         // MarkShowNames
  std::int16_t m_nMarkNo = 0;
  std::uint8_t m_nControl = 1;          // 0 player, 1 computer
  std::uint8_t m_nPlayerNo = 0;
  std::uint8_t m_nFaction = 1;          // 0..7
  std::uint8_t m_nCharaId = 0;          // 0..99
  std::uint8_t m_nFlying = 0;           // FlyingNames
  std::uint8_t m_bFixedDir = 1;         // does not turn to where it moves
  std::uint8_t m_nInvincible = 0;       // InvincibleNames
  std::uint8_t m_nInvincibleEffect = 0; // ColorNames (from 285)
  std::uint8_t m_bBlock = 0;            // acts as a block
  std::uint8_t m_nGiant = 1;            // covers n × n cells
  std::uint8_t m_bScrollSync = 0;       // moves with the auto-scroll (from 210)
  std::uint8_t m_nSightShape = 0;       // SightShapeNames
  std::uint8_t m_nSightRange = 0;       // half blocks
  std::int32_t m_nHP = 10;
  std::int32_t m_nSP = 0;
  std::int16_t m_nStopEase = 10;        // "慣性移動時の止まりやすさ"
  std::uint8_t m_nBodyHitRange = 0;     // BodyHitRangeNames (from 201)
  std::int32_t m_nBodyPower = 0;
  std::int8_t m_nBodyImpact = 0;        // half blocks
  std::int16_t m_nBodyEffect = 0;       // the database's effects
  std::int32_t m_nDefence = 0;          // (from 168)
  std::uint8_t m_nImpactResist = 0;
  std::int32_t m_nScore = 0;
  std::uint8_t m_bHoldItem = 1;         // holds the item placed in its own cell
  std::uint8_t m_bGroup = 0;
  std::int16_t m_nGroupNo = 0;          // 0..59
  std::uint8_t m_nActRange = 0;         // ActRangeNames
  std::uint8_t m_nActCondMode = 0;      // ActCondModeNames

  cVector<cEdFlow> m_vFlow;
};

// The copy functions of the 37 field groups, indexed by inherit flag.
extern void (*const CharaInheritCopy[kCharaInheritCount])(cEdChara&, const cEdChara&);

// Equality for the stage editor's change detection: two empty characters are
// equal; otherwise registered members, name, flags, conditions and the flows
// in order.  Position and held-item index are not compared.
int IsSameChara(const cEdChara& a, const cEdChara& b);
inline int IsDifferentChara(const cEdChara& a, const cEdChara& b) { return IsSameChara(a, b) ? 0 : 1; }
