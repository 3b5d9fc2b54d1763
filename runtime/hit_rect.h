// The rectangle of reals that holds the position and the hit areas of the
// stage objects.  Edges are inclusive: an object at x with a hit width w has
// right = x + w - 1.
#pragma once

struct cHitRect {
  double m_dLeft = 0;
  double m_dTop = 0;
  double m_dRight = 0;
  double m_dBottom = 0;

  // True when the two rectangles share at least one point (edges included).
  bool Overlaps(const cHitRect& other) const {
    return m_dLeft <= other.m_dRight && m_dRight >= other.m_dLeft && m_dTop <= other.m_dBottom &&
           m_dBottom >= other.m_dTop;
  }
};
