// The play scene's small visual objects that the runtime creates or starts.
// Their drawing and progress are filled in with the play scene's visuals;
// what is here is what the runtime fills in when it makes them.
#pragma once

#include <cstdint>

#include "play/chara_effect.h"
#include "runtime/frame_animator.h"
#include "runtime/hit_rect.h"

// One playing effect animation of the database's effect list.
class cEffect {
 public:
  cEffect() = default;
  // An effect at the overlap of two hit rectangles, scaled by a giant factor.
  cEffect(int effect, const cHitRect& a, const cHitRect& b, int giant);

  std::int32_t m_nEffect = 0;
  double m_dX = 0, m_dY = 0;  // top-left in play-field pixels
  std::int32_t m_nWidth = 0, m_nHeight = 0;
  std::int32_t m_bScaled = 0;
  std::uint8_t m_nLayer = 0;
  cFrameAnimator m_Animator;
  std::int32_t m_bPlayWhileHeld = 0;
};

// Placeholders of the play scene's message windows, pictures, screen effect
// and screen colour: their contents are filled in with the play scene's
// visuals.
class cMessageWindow {};
class cPicture {};
class cScreenColor {};
