// Block definitions: a palette entry of the block lists and the content of a
// block cell of a stage.  A block with graphic number 0 is the empty block
// (no block in the cell).
//
// Record form: base part (18 raw members, the name), u16 column, u16 row,
// the 11 inherit flags, the appearance conditions.
#pragma once

#include <cstdint>

#include "data/palette_entry.h"

class cEdBlock : public cPaletteEntry {
 public:
  cEdBlock();

  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  void SetDefault();
  // Copies the flagged groups from the parent in the common or stage palette.
  void ApplyInherit();
  // Repairs an out-of-range parent and the state of an empty block.
  void ClampRefs();
  // Repairs an out-of-range obtained item.
  void ClampPaletteRefs();

  std::int16_t m_nGraphicNo = 0;      // 0: empty block
  std::uint8_t m_nGraphicKind = 0;    // GraphicKindNames
  std::int16_t m_nGraphicFrame = 0;   // "コマ"
  std::uint8_t m_bFront = 0;          // drawn in front of characters
  std::uint8_t m_bTransparent = 0;
  std::uint8_t m_nMarkShow = 0;       // MarkShowNames
  std::int16_t m_nMarkNo = 0;
  std::uint8_t m_nHitType = 1;        // BlockHitTypeNames
  std::uint8_t m_nIgnoreFaction = 255;  // 0..7, 255 none
  std::uint8_t m_nAction = 0;         // BlockActionNames
  std::int32_t m_nActionX = 0;        // the action's parameter
  std::uint8_t m_nItemSource = 0;     // obtained item: 0 none, 1 common, 2 stage
  std::int16_t m_nItemIndex = 0;
  std::uint8_t m_bNoSummon = 0;       // block-summon commands leave the cell alone
};

// The copy functions of the 11 field groups, indexed by inherit flag.
extern void (*const BlockInheritCopy[kBlockInheritCount])(cEdBlock&, const cEdBlock&);

// Equality for the stage editor's change detection: two empty blocks are
// equal whatever else they hold; otherwise registered members, name, flags
// and conditions.  Positions are not compared.
int IsSameBlock(const cEdBlock& a, const cEdBlock& b);
inline int IsDifferentBlock(const cEdBlock& a, const cEdBlock& b) { return IsSameBlock(a, b) ? 0 : 1; }
