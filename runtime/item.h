// The items of a stage, and the drop item a stage character holds.  An item
// carries its own copy of the item definition (with its effect commands)
// and the two flow variables of those commands.
#pragma once

#include <cstdint>

#include "data/item.h"
#include "media/surface.h"
#include "runtime/game_object.h"

class cItem : public cGameObject {
 public:
  cItem() = default;
  // Object base, definition and the item's own members.
  void CopyItemState(const cItem& other);
  using cGameObject::Init;

  // Makes the item from a definition (a giant factor of 0 in the definition
  // is raised to 1); placed: put there by the stage set-up (present at once).
  int Init(int objectNo, cEdItem& def, int placed);
  // Puts the item on a cell of the stage (column, row without the margin).
  void PlaceAtCell(int column, int row, int flag);
  // An item grows upward from its resting place.
  void AdjustForScale(int newFactor, int oldFactor, int flag) override;
  void Draw(DDSURFACEDATA* dst, int paused);

  // The appearance conditions have held once (for conditions that latch).
  std::uint8_t m_bCondLatched = 0;

  cEdItem m_Def;
  std::int32_t m_nVarA = 0, m_nVarB = 0;  // "rA" and "rB" of the item's commands
  // Stage item: placed by the set-up; drop item: the character holds one.
  std::int32_t m_bHeld = 0;
};
