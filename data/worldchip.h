// One kind of tile of the world map: a name, a graphic cell of the world-chip
// sheet and whether the player may walk onto it.  Cells of the world map hold
// an index into the map's list of these records.
#pragma once

#include <cstdint>

#include "data/cstring.h"
#include "data/record.h"

class cEdWorldChip : public cRecord {
 public:
  cEdWorldChip();

  void RegisterMembers(DWORD version) override;
  void SetDefault();
  // Chips refer to nothing; kept so that the world map can treat every list
  // the same way.
  void ClampRefs() {}

  std::uint32_t m_nNumber = 0;      // the chip's own index in the list
  std::uint32_t m_bImpassable = 0;  // 1: the player cannot move onto the chip
  std::uint32_t m_nGraphic = 0;     // cell of the sheet: column n % 5, row n / 5
  cString m_sName;
  cString m_sText;  // a second text, kept unchanged
};
