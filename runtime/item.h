// The items of a stage.  Their set-up, taking and drawing are filled in by
// the item runtime.
#pragma once

#include "data/item.h"
#include "runtime/game_object.h"

class cItem : public cGameObject {
 public:
  cItem() = default;

  cEdItem m_Def;
};
