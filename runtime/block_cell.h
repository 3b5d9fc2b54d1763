// One cell of the play map: a block definition and its condition latch.
#pragma once

#include <cstdint>

#include "data/block.h"
#include "media/surface.h"

class cBlockCell {
 public:
  // The block type that applies to an object of `faction`: 0 when the
  // block's appearance conditions do not hold or the faction passes through
  // it, else the block type (0 none, 1 solid, 2 deadly to heroes).
  std::uint8_t GetHitKind(int faction);
  // Draws the cell's tile (and a common-palette item over it) at (x, y).
  void DrawTile(DDSURFACEDATA* dst, int x, int y);

  cEdBlock m_Block;
  std::uint8_t m_bLatch = 0;  // the appearance conditions have held once
};
