// The player-controlled characters.  The hero's own movement, jumps, items
// and drawing are filled in by the hero runtime; what is here is what the
// play scene's containers and the other objects need.
#pragma once

#include <list>

#include "runtime/chara.h"
#include "runtime/flow.h"

class cHero : public cChara {
 public:
  cHero() = default;

  // Arrangements queued by the arrange commands of item commands.
  std::list<cArrangement> m_lstItemArrange;
};
