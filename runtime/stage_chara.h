// The computer-controlled characters of a stage (placed, summoned or
// cloned).  Their movement and drop items are filled in by the stage
// character runtime.
#pragma once

#include <cstdint>

#include "runtime/chara.h"

class cStageChara : public cChara {
 public:
  cStageChara() = default;

  // The appearance conditions have held once (for conditions that latch).
  std::uint8_t m_bCondLatched = 0;
};
