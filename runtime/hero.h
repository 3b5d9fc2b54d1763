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

  // Moves the camera of an axis that does not scroll by itself onto the hero.
  int OnMovedX() override;
  int OnMovedY() override;

  // Set when a player-controlled character starts to fall; the jump logic reads it.
  std::int32_t m_bJumpLock = 0;
  // Set while the hero stands on a block of floor kind 2.
  std::int32_t m_bFloorMark = 0;

  // "フローの変更" item commands taken while the hero's own flows ran; the
  // hero carries them out after its flow step.
  cVector<cEdCmd> m_vItemCmdQueue;
  // Carries out the queued flow changes in order and empties the queue.
  void RunItemCmdQueue();

  // Arrangements queued by the arrange commands of item commands.
  std::list<cArrangement> m_lstItemArrange;
};
