#include "play/visuals.h"

#include <algorithm>

#include "data/database.h"
#include "runtime/arith.h"

cEffect::cEffect(int effect, const cHitRect& a, const cHitRect& b, int giant) {
  m_nEffect = effect;
  // Centre of the overlap; a zero-sized area when the rectangles do not meet.
  const double left = std::max(a.m_dLeft, b.m_dLeft);
  const double right = std::min(a.m_dRight, b.m_dRight);
  const double top = std::max(a.m_dTop, b.m_dTop);
  const double bottom = std::min(a.m_dBottom, b.m_dBottom);
  const bool meet = left <= right && top <= bottom;
  const double cx = meet ? (left + right) / 2 : left;
  const double cy = meet ? (top + bottom) / 2 : top;
  // STUB: the drawn size (the effect's frame size times the giant factor),
  // its frame sequence and the checks of the effect number are filled in
  // with the effect instances of the play scene.
  const int g = giant < 1 ? 1 : giant;
  m_bScaled = g > 1 ? 1 : 0;
  m_dX = cx;
  m_dY = cy;
}
