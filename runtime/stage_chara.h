// The computer-controlled characters of a stage (placed, summoned or
// cloned).  Their movement and drop items are filled in by the stage
// character runtime.
#pragma once

#include "runtime/chara.h"

class cStageChara : public cChara {
 public:
  cStageChara() = default;
};
