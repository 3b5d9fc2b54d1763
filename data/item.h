// Item definitions: a palette entry of the item lists and the content of an
// item cell of a stage.  An item is shown, can be picked up by characters by
// its pick-up kind and runs its effect commands when taken.  An item with
// graphic number 0 is an empty cell.
//
// Record form: base part (17 raw members, the name), u16 column, u16 row, the
// 13 inherit flags, the appearance conditions, the effect commands.
#pragma once

#include <cstdint>

#include "data/cmd.h"
#include "data/flow.h"
#include "data/palette_entry.h"

extern const char* const PickupNames[];  // "取得タイプ"

class cEdItem : public cPaletteEntry {
 public:
  cEdItem();

  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  // Defaults of every stored member and 13 clear flags; the commands stay.
  void SetDefault();
  void ApplyInherit();
  void ClampRefs();
  void ClampPaletteRefs();

  std::int16_t m_nOffsetX = 0;        // start offset in dots
  std::int16_t m_nOffsetY = 0;
  std::int16_t m_nGraphicNo = 0;      // 0: empty cell
  std::uint8_t m_nGraphicKind = 2;    // GraphicKindNames
  std::int16_t m_nGraphicFrame = 0;   // "コマ"
  std::uint8_t m_nZ = 6;              // larger is drawn nearer
  std::uint8_t m_bTransparent = 0;
  std::uint8_t m_nMarkShow = 0;       // MarkShowNames
  std::int16_t m_nMarkNo = 0;
  std::uint8_t m_bShowOverhead = 1;   // shown above the taker's head
  std::uint8_t m_nPickup = 0;         // PickupNames
  std::uint8_t m_nGiant = 1;          // covers n × n cells
  std::int16_t m_nSound = 0;          // the database's sounds

  cVector<cEdCmd> m_vCmd;  // effect commands (item command family)
};

// The copy functions of the 13 field groups, indexed by inherit flag.
extern void (*const ItemInheritCopy[kItemInheritCount])(cEdItem&, const cEdItem&);

// Two empty items are equal; otherwise registered members, name, flags,
// conditions and commands.  Positions are not compared.
int IsSameItem(const cEdItem& a, const cEdItem& b);
inline int IsDifferentItem(const cEdItem& a, const cEdItem& b) { return IsSameItem(a, b) ? 0 : 1; }

// The item entry that a source (1 common, 2 stage palette) and an index name,
// or nullptr when there is none.
cEdItem* GetItemPaletteEntry(int source, int index);
