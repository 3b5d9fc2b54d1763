/*
 * Moves a point in ten small sub-steps toward a target cell's centre, stopping once the floored
 * point lands in that cell; WalkLine calls it once per cell.
 */
#include "editor/mapview/pen_shapes.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>

bool LineStep(double& x, double& y, int targetX, int targetY, double step) {
  auto at = [&] { return static_cast<int>(std::floor(x)) == targetX && static_cast<int>(std::floor(y)) == targetY; };
  if (at()) return true;
  const double dx = targetX + 0.5 - x, dy = targetY + 0.5 - y;
  const double major = std::max(std::fabs(dx), std::fabs(dy));
  if (major == 0) return at();
  // With step 1.0, each sub-step moves 0.1 along the major axis, so ten sub-steps advance one
  // cell.
  const double sx = dx / major * step / 10, sy = dy / major * step / 10;
  for (int i = 0; i < 10; ++i) {
    x += sx;
    y += sy;
    if (at()) return true;
  }
  return false;
}
