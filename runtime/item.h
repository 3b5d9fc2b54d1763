// The items of a stage.  Their set-up, taking and drawing are filled in by
// the item runtime.
#pragma once

#include <cstdint>

#include "data/item.h"
#include "runtime/game_object.h"

class cItem : public cGameObject {
 public:
  cItem() = default;

  // The appearance conditions have held once (for conditions that latch).
  std::uint8_t m_bCondLatched = 0;

  cEdItem m_Def;
};
