/*
 * Implements the base stage object. Its position is a hit rectangle in padded-map pixels, clamped
 * against the running stage's scroll axes, and turned into cell columns and rows and a screen
 * rectangle. Each move limits the speed, adds it to the left or top edge, and clamps. The clamp
 * reports where the box lies relative to the axis bounds, then RefreshX/RefreshY rebuild the right
 * or bottom edge, call the derived hook and recompute the cells. Axis data comes from
 * g_lpStageState and per-step values from g_Stage, so a stage must be running before any of this
 * is called.
 */
#include "runtime/game_object.h"

#include "runtime/stage_state.h"
#include "runtime/arith.h"

namespace {

// g_lpStageState is dereferenced without a check, so it must point to the running stage's state.
const cScrollAxis& AxisX() { return g_lpStageState->m_AxisX; }
const cScrollAxis& AxisY() { return g_lpStageState->m_AxisY; }

// A cell column or row from a pixel: truncated to an integer, then >> 5.
int CellOf(double pixel) { return rt::TruncToInt(pixel) >> 5; }

}  // namespace

cGameObject::cGameObject() = default;
cGameObject::~cGameObject() = default;

void cGameObject::CopyObjectState(const cGameObject& o) {
  // Copying onto itself is a no-op; the animator is copied with its own assignment operator.
  if (&o == this) return;
  m_nObjectNo = o.m_nObjectNo;
  m_nLifeTimer = o.m_nLifeTimer;
  m_bFaceRight = o.m_bFaceRight;
  m_nCloneValue = o.m_nCloneValue;
  m_nGraphic = o.m_nGraphic;
  m_Animator = o.m_Animator;
  m_rcScreen = o.m_rcScreen;
  m_nOffsetX = o.m_nOffsetX;
  m_nOffsetY = o.m_nOffsetY;
  m_nGraphicW = o.m_nGraphicW;
  m_nGraphicH = o.m_nGraphicH;
  m_nBaseOffsetX = o.m_nBaseOffsetX;
  m_nBaseOffsetY = o.m_nBaseOffsetY;
  m_nBaseGraphicW = o.m_nBaseGraphicW;
  m_nBaseGraphicH = o.m_nBaseGraphicH;
  m_nControl = o.m_nControl;
  m_nPlayerNo = o.m_nPlayerNo;
  m_nFaction = o.m_nFaction;
  m_rcHit = o.m_rcHit;
  m_nCellLeft = o.m_nCellLeft;
  m_nCellTop = o.m_nCellTop;
  m_nCellRight = o.m_nCellRight;
  m_nCellBottom = o.m_nCellBottom;
  m_dSpeedX = o.m_dSpeedX;
  m_dSpeedY = o.m_dSpeedY;
  m_dInertiaX = o.m_dInertiaX;
  m_dInertiaY = o.m_dInertiaY;
  m_dFriction = o.m_dFriction;
  m_bCoastX = o.m_bCoastX;
  m_bCoastY = o.m_bCoastY;
  m_bAutoScrollSync = o.m_bAutoScrollSync;
  m_nHitW = o.m_nHitW;
  m_nHitH = o.m_nHitH;
  m_nBaseHitW = o.m_nBaseHitW;
  m_nBaseHitH = o.m_nBaseHitH;
  m_bFlying = o.m_bFlying;
  m_nBlockHitMode = o.m_nBlockHitMode;
  m_bPresent = o.m_bPresent;
  m_bOnScreen = o.m_bOnScreen;
  m_bAppeared = o.m_bAppeared;
}

void cGameObject::Init(int objectNo, int control, int playerNo, int faction, int graphic,
                       const int* const* sequences, int firstSequence, int offsetX, int offsetY, int hitW, int hitH,
                       int graphicW, int graphicH, int faceRight, int flyKind, int cloneValue) {
  m_nObjectNo = objectNo;
  m_nControl = control;
  m_nPlayerNo = playerNo;
  m_nFaction = faction;
  m_nGraphic = graphic;
  // Current sizes start equal to the base sizes, which is scale factor 1; SetScale later
  // multiplies the base values.
  m_nOffsetX = m_nBaseOffsetX = offsetX;
  m_nOffsetY = m_nBaseOffsetY = offsetY;
  m_nHitW = m_nBaseHitW = hitW;
  m_nHitH = m_nBaseHitH = hitH;
  m_nGraphicW = m_nBaseGraphicW = graphicW;
  m_nGraphicH = m_nBaseGraphicH = graphicH;
  m_bFaceRight = faceRight;
  m_nCloneValue = static_cast<std::int16_t>(cloneValue);
  // Without sequences the animator is left as it was.
  if (sequences) {
    m_Animator.SetSequences(sequences);
    m_Animator.Play(firstSequence, 1);
  }
  m_dSpeedX = m_dSpeedY = 0;
  m_dInertiaX = m_dInertiaY = 0;
  m_nLifeTimer = kUnlimitedLife;
  m_bPresent = m_bOnScreen = 0;
  m_bAppeared = 0;
  // An unknown fly kind leaves the flying and block-hit fields unchanged.
  SetFlyKind(flyKind);
}

void cGameObject::SetFlyKind(int kind) {
  switch (kind) {
    // Kind 0 is the only walking kind; kinds 1 to 3 fly with block-hit modes 0, 1 and 2.
    case 0: m_bFlying = 0; m_nBlockHitMode = 1; break;
    case 1: m_bFlying = 1; m_nBlockHitMode = 0; break;
    case 2: m_bFlying = 1; m_nBlockHitMode = 1; break;
    case 3: m_bFlying = 1; m_nBlockHitMode = 2; break;
    default: break;
  }
}

void cGameObject::SetScale(int newFactor, int oldFactor, int flag) {
  // Equal factors change nothing. Sizes are rebuilt from the base values, so repeated rescaling
  // never compounds.
  if (newFactor == oldFactor) return;
  m_nHitW = newFactor * m_nBaseHitW;
  m_nHitH = newFactor * m_nBaseHitH;
  m_nOffsetX = newFactor * m_nBaseOffsetX;
  m_nOffsetY = newFactor * m_nBaseOffsetY;
  m_nGraphicW = newFactor * m_nBaseGraphicW;
  m_nGraphicH = newFactor * m_nBaseGraphicH;
  // Keep the hit box's horizontal centre.
  m_rcHit.m_dLeft -= static_cast<double>(newFactor - oldFactor) * (m_nBaseHitW / 2);
  // Mode 2 pushes the grown box back inside the padded map and refreshes the right edge and cells
  // before the derived hooks run.
  ClampX(2);
  AdjustForScale(newFactor, oldFactor, flag);
  ScaleHitArea(newFactor);
}

void cGameObject::RefreshX() {
  // Edges are inclusive. For example, left 100 with width 32 gives right 131, which spans cell
  // columns 3 and 4.
  m_rcHit.m_dRight = m_rcHit.m_dLeft + m_nHitW - 1;
  UpdateHitAreaX();
  m_nCellLeft = CellOf(m_rcHit.m_dLeft);
  m_nCellRight = CellOf(m_rcHit.m_dRight);
}

void cGameObject::RefreshY() {
  m_rcHit.m_dBottom = m_rcHit.m_dTop + m_nHitH - 1;
  UpdateHitAreaY();
  m_nCellTop = CellOf(m_rcHit.m_dTop);
  m_nCellBottom = CellOf(m_rcHit.m_dBottom);
}

// Mode 0 clamps inside the axis min/max and reports nothing. Mode 1 clamps inside base/full and
// returns 1 if the box still crosses min/max. Mode 2 clamps only to the padded map, returning 3
// when pushed back, otherwise 2 outside base/full or 1 outside min/max. Every mode ends with
// RefreshX.
int cGameObject::ClampX(int mode) {
  const cScrollAxis& a = AxisX();
  double& x = m_rcHit.m_dLeft;
  const int w = m_nHitW;
  int result = 0;
  switch (mode) {
    case 0:
      if (x < a.m_nMin) x = a.m_nMin;
      else if (x + w - 1 >= a.m_nMax) x = a.m_nMax - w;
      break;
    case 1:
      if (x < a.m_nBase) x = a.m_nBase;
      else if (x + w - 1 >= a.m_nFull) x = a.m_nFull - w;
      else if (x < a.m_nMin || x + w - 1 >= a.m_nMax) result = 1;
      break;
    case 2:
      if (x < 0) {
        x = 0;
        result = 3;
      } else if (x + w - 1 >= a.m_nPadded) {
        x = a.m_nPadded - w;
        result = 3;
      } else if (x < a.m_nBase || x + w - 1 >= a.m_nFull) {
        result = 2;
      } else if (x < a.m_nMin || x + w - 1 >= a.m_nMax) {
        result = 1;
      }
      break;
    default:
      break;
  }
  RefreshX();
  return result;
}

// Codes match ClampX, except the bottom side reports 4, 5 and 6 where the top reports 1, 2 and 3,
// so callers can tell which edge was crossed.
int cGameObject::ClampY(int mode) {
  const cScrollAxis& a = AxisY();
  double& y = m_rcHit.m_dTop;
  const int h = m_nHitH;
  int result = 0;
  switch (mode) {
    case 0:
      if (y < a.m_nMin) y = a.m_nMin;
      else if (y + h - 1 >= a.m_nMax) y = a.m_nMax - h;
      break;
    case 1:
      if (y < a.m_nBase) y = a.m_nBase;
      else if (y + h - 1 >= a.m_nFull) y = a.m_nFull - h;
      else if (y < a.m_nMin) result = 1;
      else if (y + h - 1 >= a.m_nMax) result = 4;
      break;
    case 2:
      if (y < 0) {
        // A body of the margin's height or more is not pushed back in.
        if (h < kMarginPixels) {
          y = 0;
          result = 3;
        }
      } else if (y + h - 1 >= a.m_nPadded) {
        if (h < kMarginPixels) {
          y = a.m_nPadded - h;
          result = 6;
        }
      } else if (y < a.m_nBase) {
        result = 2;
      } else if (y + h - 1 >= a.m_nFull) {
        result = 5;
      } else if (y < a.m_nMin) {
        result = 1;
      } else if (y + h - 1 >= a.m_nMax) {
        result = 4;
      }
      break;
    default:
      break;
  }
  RefreshY();
  return result;
}

int cGameObject::MoveByX(int mode) {
  const double limit = g_Stage.m_dSpeedLimitStep;
  // The limited speed is stored back. For example, with a limit of 8, a speed of 12 stays 8
  // afterwards.
  if (m_dSpeedX > limit) m_dSpeedX = limit;
  else if (m_dSpeedX < -limit) m_dSpeedX = -limit;
  m_rcHit.m_dLeft += m_dSpeedX;
  const int r = ClampX(mode);
  // Only codes 1..3 pass through; anything else becomes 0.
  return (r >= 1 && r <= 3) ? r : 0;
}

int cGameObject::MoveByY(int mode) {
  const double limit = g_Stage.m_dSpeedLimitStep;
  if (m_dSpeedY > limit) m_dSpeedY = limit;
  else if (m_dSpeedY < -limit) m_dSpeedY = -limit;
  m_rcHit.m_dTop += m_dSpeedY;
  const int r = ClampY(mode);
  // Passes 1..6 so both top and bottom codes of ClampY reach the caller.
  return (r >= 1 && r <= 6) ? r : 0;
}

void cGameObject::ApplyGravity() {
  // Only walking objects fall.
  if (!m_bFlying) m_dSpeedY += g_Stage.m_dGravityStep;
}

void cGameObject::ApplyFriction(double& speed, int enabled) const {
  if (!enabled) return;
  // Friction never flips the sign: speed 0.3 with friction 0.5 ends at 0, not -0.2.
  if (speed > 0) {
    speed -= m_dFriction;
    if (speed < 0) speed = 0;
  } else if (speed < 0) {
    speed += m_dFriction;
    if (speed > 0) speed = 0;
  }
}

void cGameObject::UpdateScreenRect() {
  const cScrollAxis& ax = AxisX();
  const cScrollAxis& ay = AxisY();
  const double sx = ax.m_dPos, sy = ay.m_dPos;
  const double x = m_rcHit.m_dLeft, y = m_rcHit.m_dTop;
  // The scroll position is truncated on its own so the pixel rounding matches between objects.
  const double tsx = rt::TruncToInt(sx), tsy = rt::TruncToInt(sy);
  int left, top;
  // For walking objects, x = 100.7, offset 4 and scroll 10.5 give trunc(96.7 - 10) = 86.
  if (!m_bFlying) {
    left = rt::TruncToInt((x - m_nOffsetX) - tsx);
    top = rt::TruncToInt((y - m_nOffsetY) - tsy);
  } else {
    // With an automatic horizontal scroll, the sync flag subtracts the exact scroll position
    // before truncating; otherwise the truncated one is used.
    if (ax.AutoVelocity() != 0.0) {
      left = m_bAutoScrollSync ? rt::TruncToInt(x - sx) - m_nOffsetX : rt::TruncToInt((x - m_nOffsetX) - tsx);
    } else {
      left = rt::TruncToInt(x) - rt::TruncToInt(sx) - m_nOffsetX;
    }
    if (ay.AutoVelocity() != 0.0) {
      // During automatic vertical scroll, the top is placed one pixel lower.
      top = rt::TruncToInt(y - sy) - m_nOffsetY + 1;
    } else {
      top = rt::TruncToInt(y) - rt::TruncToInt(sy) - m_nOffsetY;
    }
  }
  m_rcScreen.m_nLeft = left;
  m_rcScreen.m_nTop = top;
  // The screen rectangle is inclusive and sized by the graphic, not the hit box.
  m_rcScreen.m_nRight = left + m_nGraphicW - 1;
  m_rcScreen.m_nBottom = top + m_nGraphicH - 1;
}

int cGameObject::IsOnScreen() const { return IsOnScreenAxes(0, 0); }

int cGameObject::IsOnScreenAxes(int skipX, int skipY) const {
  const double sx = AxisX().m_dPos, sy = AxisY().m_dPos;
  // The view is 640 × 480 pixels at the scroll position; a skip flag ignores that axis.
  if (!skipX && !(m_rcHit.m_dRight >= sx && m_rcHit.m_dLeft < sx + 640)) return 0;
  if (!skipY && !(m_rcHit.m_dBottom >= sy && m_rcHit.m_dTop < sy + 480)) return 0;
  return 1;
}

int cGameObject::IsInsideStage(int wholeMap) const {
  const cScrollAxis& ax = AxisX();
  const cScrollAxis& ay = AxisY();
  // The whole-map test uses the padded map from 0; otherwise it uses the axes' base..full range.
  if (wholeMap) {
    return (m_rcHit.m_dLeft >= 0 && m_rcHit.m_dRight < ax.m_nPadded && m_rcHit.m_dTop >= 0 &&
            m_rcHit.m_dBottom < ay.m_nPadded)
               ? 1
               : 0;
  }
  return (m_rcHit.m_dLeft >= ax.m_nBase && m_rcHit.m_dRight < ax.m_nFull && m_rcHit.m_dTop >= ay.m_nBase &&
          m_rcHit.m_dBottom < ay.m_nFull)
             ? 1
             : 0;
}

int cGameObject::IsInBlock() const {
  const int shift = AxisX().m_nPitchShift;
  // Only the four corner cells are tested, so a block narrower than the box between corners is not
  // seen.
  const int cols[4] = {m_nCellLeft, m_nCellLeft, m_nCellRight, m_nCellRight};
  const int rows[4] = {m_nCellTop, m_nCellBottom, m_nCellTop, m_nCellBottom};
  for (int i = 0; i < 4; ++i) {
    // A corner outside the padded map has no block.
    if (cols[i] < 0 || rows[i] < 0 || cols[i] >= AxisX().m_nPitch || rows[i] >= AxisY().m_nCells) continue;
    // Rows are 2^shift cells apart. An index past the map's end is skipped.
    const long long index = (static_cast<long long>(rows[i]) << shift) + cols[i];
    if (index >= g_vecBlockMap.GetSize()) continue;
    cBlockCell& cell = g_vecBlockMap[static_cast<size_t>(index)];
    // The first corner whose block hits this faction answers 1.
    if (cell.GetHitKind(m_nFaction) != 0) return 1;
  }
  return 0;
}

int cGameObject::IsFarOutside(const cEdStageSub& lim) const {
  // An object marked on screen is never far outside.
  if (m_bOnScreen) return 0;
  const double sx = AxisX().m_dPos, sy = AxisY().m_dPos;
  const cHitRect& r = m_rcHit;
  // Each enabled side allows a margin in cells of 32 pixels beyond the 640 × 480 view. For
  // example, scroll x 1000 with a left margin of 2 vanishes a box whose right edge is at or left
  // of 936.
  if (lim.m_bVanishLeft && rt::TruncToInt(sx - lim.m_nMarginLeft * 32.0) >= r.m_dRight) return 1;
  if (lim.m_bVanishRight && rt::TruncToInt(sx + lim.m_nMarginRight * 32.0 + 640) <= r.m_dLeft) return 1;
  if (lim.m_bVanishBottom && rt::TruncToInt(sy + lim.m_nMarginBottom * 32.0 + 480) <= r.m_dTop) return 1;
  if (lim.m_bVanishTop && rt::TruncToInt(sy - lim.m_nMarginTop * 32.0) >= r.m_dBottom) return 1;
  // Reaching the padded map's border counts as outside whatever the side flags say.
  if (r.m_dLeft <= 0 || r.m_dRight >= AxisX().m_nPadded - 1 || r.m_dTop <= 0 ||
      r.m_dBottom >= AxisY().m_nPadded - 1)
    return 1;
  return 0;
}

double cGameObject::PerStepToPerFrame(double value) {
  // A hit-step count that is not positive is treated as 1. For example, value 12 with 2 steps
  // gives 12 / 2 / 60 = 0.1.
  const double steps = g_Stage.m_dHitSteps > 0 ? g_Stage.m_dHitSteps : 1.0;
  return value / steps / 60.0;
}

int cGameObject::HitTest(double left, double top, double right, double bottom) const {
  // Edges are inclusive, so boxes that merely touch count as hitting.
  return (m_rcHit.m_dLeft <= right && m_rcHit.m_dRight >= left && m_rcHit.m_dTop <= bottom &&
          m_rcHit.m_dBottom >= top)
             ? 1
             : 0;
}
