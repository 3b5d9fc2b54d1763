// The movement commands (kinds 2-10): straight movement, ground turn-back,
// circle, charge, homing, off-screen avoidance, movement disabled, turn and
// jump, and the operations that turn a movement's settings into a per-step
// move vector and apply it to the character.
#include <cmath>

#include "data/cmd.h"
#include "data/move.h"
#include "data/system.h"
#include "runtime/stage_state.h"
#include "runtime/aim.h"
#include "runtime/arith.h"
#include "runtime/chara.h"
#include "runtime/cmd_execs.h"
#include "runtime/cmd_host.h"

namespace {

constexpr double kDiag = 0.7071067811865476;  // √0.5
constexpr double kDegToRad = 0.017453292519943278;

// Null when the command has no record; each executor below that uses it then returns 0 without
// touching the character.
const cEdMove* MoveOf(const cFlowCmd& cmd) { return cmd.m_lpDef ? cmd.m_lpDef->m_Move.Get() : nullptr; }

// Every movement executor calls this before moving, so the screen-fixed flags never survive a tick
// of movement.
void ClearHolds(cChara& c) { c.m_bFixScreenX = c.m_bFixScreenY = 0; }

// 0 ("none") when there is no stage state or no current flow.
int KeySide() {
  const cFlow* f = g_lpStageState ? g_lpStageState->m_lpCurFlow : nullptr;
  return f ? f->m_nKeySide : 0;
}

// Hit-box centre: left edge plus half the hit width (and likewise top plus half the height below).
double CentreX(const cChara& c) { return c.m_rcHit.m_dLeft + c.m_nHitW / 2.0; }
double CentreY(const cChara& c) { return c.m_rcHit.m_dTop + c.m_nHitH / 2.0; }

// Facing request of a resolved direction: 1 turns left (2, 8, 9), 2 turns right (3, 10, 11), 0
// keeps the facing for up and down.
int FacingReqOf(int dir) {
  switch (dir) {
    case 2: case 8: case 9: return 1;
    case 3: case 10: case 11: return 2;
    default: return 0;
  }
}

// The move vector of a direction code (after resolving) at angle 0.
void DirectionVector(int dir, double speed, int flying, double* x, double* y) {
  *x = *y = 0;
  // Diagonals scale both components by √0.5 so the length stays `speed`; e.g. code 8 at speed 4
  // gives (−2.83, −2.83).
  switch (dir) {
    case 2: *x = -speed; break;
    case 3: *x = speed; break;
    case 6: *y = -speed; break;
    case 7: *y = speed; break;
    case 8: *x = -kDiag * speed; *y = -kDiag * speed; break;
    case 9: *x = -kDiag * speed; *y = kDiag * speed; break;
    case 10: *x = kDiag * speed; *y = -kDiag * speed; break;
    case 11: *x = kDiag * speed; *y = kDiag * speed; break;
    default: break;
  }
  if (!flying) *y = 0;
}

// The move vector of a direction at a non-zero angle: 0° left, 90° up.
void AngleVector(int dir, int angle, double speed, int flying, double* x, double* y) {
  // The direction's own angle in the same convention (0 left, 90 up, 180 right, 270 down), to
  // which the command's angle is added.
  int base = 0;
  switch (dir) {
    case 3: base = 180; break;
    case 6: base = 90; break;
    case 7: base = 270; break;
    case 8: base = 45; break;
    case 9: base = 315; break;
    case 10: base = 135; break;
    case 11: base = 225; break;
    default: base = 0; break;
  }
  // Worked case: direction 3 (base 180) with angle 90 gives t = 270°, so x = 0 and y = +speed
  // (downward), or 0 for a walker.
  const double t = (static_cast<double>(angle) + base) * kDegToRad;
  *x = -std::cos(t) * speed;
  *y = flying ? -std::sin(t) * speed : 0.0;
}

// The straight movement's vector toward its target point.
void TargetVector(cChara& c, cFlowCmd& cmd, const cEdMove& m) {
  // The offset is kept in the command; a block-unit target gets a 16-dot bias so it aims at the
  // block's centre. Coordinate type 0 is relative to the placed position, 2 to the margin origin,
  // 3 to the camera position; 1 and unknown types use the offset itself as the direction.
  int ox = 0, oy = 0;
  ComputeTargetOffset(c, m, &ox, &oy);
  cmd.m_nTargetX = ox;
  cmd.m_nTargetY = oy;
  const double bias = m.m_nTargetUnit == 0 ? 16.0 : 0.0;
  double tx = 0, ty = 0;
  bool relative = false;
  switch (m.m_nCoordType) {
    case 0: tx = ox + c.m_dPlaceX; ty = oy + c.m_dPlaceY; break;
    case 1: relative = true; break;
    case 2: tx = kMarginPixels + ox + bias; ty = kMarginPixels + oy + bias; break;
    case 3:
      tx = (g_lpStageState ? g_lpStageState->m_AxisX.m_dPos : 0) + ox + bias;
      ty = (g_lpStageState ? g_lpStageState->m_AxisY.m_dPos : 0) + oy + bias;
      break;
    default: relative = true; break;
  }
  double dx = 0, dy = 0;
  // An axis whose target flag is off contributes nothing, so a target on X only moves
  // horizontally.
  if (m.m_bTargetX) dx = relative ? ox : tx - CentreX(c);
  if (m.m_bTargetY) dy = relative ? oy : ty - CentreY(c);
  const double len = std::sqrt(dx * dx + dy * dy);
  const double speed = cmd.m_dSpeed;
  double x = 0, y = 0;
  // The direction is scaled to the command's speed; a zero distance leaves the vector at (0, 0).
  if (len > 0) {
    if (!m.m_bNoMoveX) x = dx / len * speed;
    if (!m.m_bNoMoveY) y = dy / len * speed;
  }
  int req = 0;
  // The 1e-8 dead zone keeps a near-vertical vector from asking for a facing change.
  if (!c.m_Def.m_bFixedDir) req = x < -1e-8 ? 1 : (x > 1e-8 ? 2 : 0);
  // Ticks until arrival = distance / speed truncated, e.g. 100 dots at speed 3 gives 33. Under one
  // tick with no-jitter, the target axes are zeroed so the character does not overshoot back and
  // forth.
  if (m.m_bUntilArrive && speed != 0) {
    cmd.m_nRemain = rt::TruncToInt(std::fabs(len) / std::fabs(speed));
    if (m.m_bNoJitter && cmd.m_nRemain < 1) {
      if (m.m_bTargetX && !m.m_bNoMoveX) {
        x = 0;
        req = 0;
      }
      if (m.m_bTargetY && !m.m_bNoMoveY) y = 0;
    }
  }
  cmd.m_dMoveX = x;
  cmd.m_dMoveY = y;
  cmd.m_nFacingReq = req;
}

cStageState* Scene() { return g_lpStageState; }

}  // namespace

// E.g. hit steps 0 or negative gives 1, so callers may divide by it.
int CmdStepsPerFrame() { return g_Stage.m_nHitSteps > 0 ? g_Stage.m_nHitSteps : 1; }

// ---- shared operations ------------------------------------------------------------------

int ComputeMoveAngle(const cChara& c, const cEdMove& m) {
  // Computed in 64 bits so a large clone value times the per-clone angle does not overflow. E.g.
  // clone 2 × 30 + 10 = 70, mirrored 290; 370 would become 10.
  long long a = static_cast<long long>(c.m_nCloneValue) * m.m_nAngleClone + m.m_nAngle;
  if (m.m_bMirrorRotate && c.m_Def.m_bFaceRight) a = 360 - a;
  if (a >= 360) a %= 360;
  return static_cast<int>(a);
}

void ComputeTargetOffset(const cChara& c, const cEdMove& m, int* x, int* y) {
  // Block unit: 2 blocks and 5 dots give 2 × 32 + 5 = 69 dots.
  if (m.m_nTargetUnit == 0) {
    *x = m.m_nTargetX * 32 + m.m_nTargetDotX;
    *y = m.m_nTargetY * 32 + m.m_nTargetDotY;
  } else {
    *x = m.m_nTargetX + m.m_nTargetDotX;
    *y = m.m_nTargetY + m.m_nTargetDotY;
  }
  if (c.m_Def.m_bFaceRight) {
    if (m.m_bMirrorX) *x = -*x;
    if (m.m_bMirrorY) *y = -*y;
  }
}

// Codes 0, 1, 4 and 5 are relative to the facing (e.g. code 1 facing right gives 2, left); 12 maps
// the start keys, falling back to the facing. Other codes pass through unchanged.
int ResolveDirection(int code, int faceRight, int flying, int keySide) {
  int d = code;
  switch (code) {
    case 0: d = faceRight ? 3 : 2; break;
    case 1: d = faceRight ? 2 : 3; break;
    case 4: d = faceRight ? 7 : 6; break;
    case 5: d = faceRight ? 6 : 7; break;
    case 12: {
      static const int kBySide[9] = {0, 2, 3, 6, 7, 8, 9, 10, 11};
      d = keySide >= 1 && keySide <= 8 ? kBySide[keySide] : (faceRight ? 3 : 2);
      break;
    }
    default: break;
  }
  if (!flying) {
    if (d == 8 || d == 9) d = 2;
    if (d == 10 || d == 11) d = 3;
  }
  return d;
}

void ApplyMove(cChara& c, double x, double y, int facingReq, cFlowCmd& cmd, const cEdMove& m, int force) {
  // `force` lets a fixed-direction character turn (the ground turn-back uses it), but keep-facing
  // overrides both.
  if ((!c.m_Def.m_bFixedDir || force) && !m.m_bKeepFacing) {
    if (facingReq == 1) c.m_bFaceRight = 0;
    if (facingReq == 2) c.m_bFaceRight = 1;
  }
  // With inertia the step only accelerates: a = v / steps / 60 per call, e.g. v = 6 at 1 step adds
  // 0.1. Pushing against the current inertia scales it by the turn rate; otherwise the coast flag
  // clears. The result is clamped to ±max speed.
  if (m.m_bInertia) {
    const double steps = CmdStepsPerFrame();
    auto axis = [&](double v, double& s, std::int32_t& coast) {
      double a = v / steps * 0.016666666666666666;
      if ((s < 0 && v > 0) || (s > 0 && v < 0)) a *= m.m_dTurnRate;
      else coast = 0;
      s += a;
      if (s > cmd.m_dMaxSpeed) s = cmd.m_dMaxSpeed;
      if (s < -cmd.m_dMaxSpeed) s = -cmd.m_dMaxSpeed;
    };
    axis(x, c.m_dInertiaX, c.m_bCoastX);
    axis(y, c.m_dInertiaY, c.m_bCoastY);
  } else {
    // Without inertia the vector is added straight to the character's speed for this tick.
    c.m_dSpeedX += x;
    c.m_dSpeedY += y;
  }
  const int flying = c.m_bFlying ? 1 : 0;
  // Type 0 asks for sequence 3 (flying) or 1 at priority 2, type 1 for 2 or 0 at priority 1; a
  // pending request of higher priority is left alone, and other types request nothing.
  if (m.m_nAnimeType == 0) {
    if (!(c.m_bAnimeReq && c.m_nAnimeReqPriority > 2)) {
      c.m_bAnimeReq = 1;
      c.m_nAnimeReqPriority = 2;
      c.m_nAnimeReqSeq = flying ? 3 : 1;
    }
  } else if (m.m_nAnimeType == 1) {
    if (!(c.m_bAnimeReq && c.m_nAnimeReqPriority > 1)) {
      c.m_bAnimeReq = 1;
      c.m_nAnimeReqPriority = 1;
      c.m_nAnimeReqSeq = flying ? 2 : 0;
    }
  }
}

// ---- executors --------------------------------------------------------------------------

int ExecMoveStraight(cChara& c, cFlowCmd& cmd) {
  const cEdMove* m = MoveOf(cmd);
  if (!m) return 0;
  ClearHolds(c);
  const int flying = c.m_bFlying ? 1 : 0;
  // The vector is built only on the first tick and kept in the command; later ticks reuse it.
  if (!cmd.m_bStarted) {
    cmd.m_bStarted = 1;
    cmd.m_nAngle = ComputeMoveAngle(c, *m);
    if (m->m_nDestType == 1) {
      TargetVector(c, cmd, *m);
    } else {
      const int dir = ResolveDirection(cmd.m_nMoveKind, c.m_bFaceRight, flying, KeySide());
      if (cmd.m_nAngle != 0) AngleVector(dir, cmd.m_nAngle, cmd.m_dSpeed, flying, &cmd.m_dMoveX, &cmd.m_dMoveY);
      else DirectionVector(dir, cmd.m_dSpeed, flying, &cmd.m_dMoveX, &cmd.m_dMoveY);
      cmd.m_nFacingReq = c.m_Def.m_bFixedDir ? 0 : FacingReqOf(dir);
    }
    if (!flying) cmd.m_dMoveY = 0;
  } else {
    if (!flying) cmd.m_dMoveY = 0;
    // A fixed-direction character whose facing changed since the last tick reverses its vector;
    // for target movement this happens only with the 782 compatibility switch.
    if (m->m_bReverseOnTurn && c.m_Def.m_bFixedDir && c.m_bFaceRight != cmd.m_nPrevFacing &&
        (m->m_nDestType == 0 || g_System.m_bCompat782)) {
      cmd.m_dMoveX = -cmd.m_dMoveX;
      cmd.m_dMoveY = -cmd.m_dMoveY;
    }
  }
  // With the 772 compatibility switch the no-move axes are not zeroed here.
  if (!g_System.m_bCompat772) {
    if (m->m_bNoMoveX) cmd.m_dMoveX = 0;
    if (m->m_bNoMoveY) cmd.m_dMoveY = 0;
  }
  ApplyMove(c, cmd.m_dMoveX, cmd.m_dMoveY, cmd.m_nFacingReq, cmd, *m, 0);
  // Recorded for the next tick's reversal check.
  cmd.m_nPrevFacing = c.m_bFaceRight;
  return 0;
}

int ExecMoveGroundTurn(cChara& c, cFlowCmd& cmd) {
  const cEdMove* m = MoveOf(cmd);
  if (!m || c.m_bFlying) return 0;
  ClearHolds(c);
  const double speed = cmd.m_dSpeed;
  double x = c.FacingSign() * speed;
  int req = 0;
  // The turn-back is decided only while no impact speed is acting.
  if (c.m_dImpactX == 0 && c.m_dImpactY == 0) {
    // Standing at a character's edge: the character reverses and the ridden character's
    // displacement since it was recorded is added, doubled when it points along the old facing.
    // E.g. facing right at speed 2 with d = 3 gives x = −2 + 6 = 4.
    if (c.m_bLeftBlockChara) {
      req = c.m_bFaceRight ? 1 : 2;
      x = -x;
      for (const cStageChara& o : g_lstStageChara) {
        if (o.m_nObjectNo != c.m_nRideCharaNo) continue;
        const double d = o.m_rcHit.m_dLeft - c.m_rcRideChara.m_dLeft;
        if ((c.m_bFaceRight && d >= 0) || (!c.m_bFaceRight && d <= 0)) x = 2 * d + x;
        else x = d + x;
        break;
      }
      c.m_bLeftBlockChara = 0;
    } else if (cStageState* s = Scene()) {
      // The row just below the feet, clamped to the map: a bottom of 95.5 gives 96 / 32 = row 3.
      int row = rt::TruncToInt(c.m_rcHit.m_dBottom + 1.1) / 32;
      const int last = s->m_AxisY.m_nPadded / 32 - 1;
      if (row > last) row = last;
      if (row < 0) row = 0;
      auto ground = [&](int column) {
        // Cells outside the map count as no ground.
        const long long index = static_cast<long long>(column) + (static_cast<long long>(row) << s->m_AxisX.m_nPitchShift);
        if (column < 0 || index < 0 || index >= g_vecBlockMap.GetSize()) return false;
        return g_vecBlockMap[static_cast<size_t>(index)].GetHitKind(c.m_nFaction) != 0;
      };
      const bool left = ground(c.m_nCellLeft);
      const bool right = ground(c.m_nCellRight);
      // A negative speed swaps the requested facings unless the 804 compatibility switch is set.
      const bool flip = speed < 0 && !g_System.m_bCompat804;
      // Ground only under the left cell asks to face left, toward the ground, and the mirror case
      // asks for right; ground on both or neither sides keeps the facing.
      if (left && !right) req = flip ? 2 : 1;
      else if (right && !left) req = flip ? 1 : 2;
    }
  }
  ApplyMove(c, x, 0, req, cmd, *m, 1);
  return 0;
}

int ExecMoveCircle(cChara& c, cFlowCmd& cmd) {
  const cEdMove* m = MoveOf(cmd);
  // A radius of 0 does nothing. Both phases start at the command's starting angle on the first
  // tick.
  if (!m || cmd.m_nRadius == 0) return 0;
  ClearHolds(c);
  if (!cmd.m_bStarted) {
    cmd.m_bStarted = 1;
    cmd.m_dPhaseX = cmd.m_dPhaseY = cmd.m_nAngleFrom;
  }
  // Kind 1 turns anticlockwise, 2 and 3 follow the facing (the opposite way for 3), and any other
  // kind turns clockwise; the choice sets the Y phase offset of 90 or 270.
  int anticlockwise = cmd.m_nMoveKind == 1 ? 1 : 0;
  if (cmd.m_nMoveKind == 2) anticlockwise = c.m_bFaceRight ? 1 : 0;
  if (cmd.m_nMoveKind == 3) anticlockwise = c.m_bFaceRight ? 0 : 1;
  const double delta = CmdStepsPerFrame() * cmd.m_dSpeed;
  double x = 0, y = 0;
  if (!m->m_bNoMoveX) x = -WaveVelocity(cmd.m_nRadius, 1, cmd.m_dPhaseX, delta, 0) * cmd.m_dSpeed;
  if (c.m_bFlying && !m->m_bNoMoveY)
    y = -WaveVelocity(cmd.m_nRadius, 1, cmd.m_dPhaseY, delta, anticlockwise ? 90 : 270) * cmd.m_dSpeed;
  cmd.m_dMoveX = x;
  cmd.m_dMoveY = y;
  ApplyMove(c, x, y, 0, cmd, *m, 0);
  return 0;
}

int ExecMoveCharge(cChara& c, cFlowCmd& cmd) {
  const cEdMove* m = MoveOf(cmd);
  if (!m) return 0;
  ClearHolds(c);
  // The aim is taken once; later ticks reuse the stored vector. With no target the vector is
  // zeroed; a dead target returns before any move is applied.
  if (!cmd.m_bStarted) {
    cmd.m_bStarted = 1;
    cmd.m_nAngle = ComputeMoveAngle(c, *m);
    int ox = 0, oy = 0;
    ComputeTargetOffset(c, *m, &ox, &oy);
    cmd.m_nTargetX = ox;
    cmd.m_nTargetY = oy;
    cChara* target = c.Target(m->m_nTarget);
    if (!target) {
      cmd.m_dMoveX = cmd.m_dMoveY = 0;
      cmd.m_nFacingReq = 0;
      return 0;
    }
    if (target->m_bDead) return 0;
    const cAimPoint p = AimTargetPoint(c, cmd);
    if (c.m_bFlying) {
      AimAt(c, cmd, target, p.m_dX, p.m_dY, c.m_bAutoScrollSync, m->m_bNoJitter);
    } else {
      cmd.m_dMoveY = 0;
      if (!m->m_bNoMoveX) {
        // A walker charges along X only, toward the side where the aim point lies relative to its
        // screen centre.
        const bool left = p.m_dX < c.ScreenCentreX();
        cmd.m_dMoveX = left ? -cmd.m_dSpeed : cmd.m_dSpeed;
        cmd.m_nFacingReq = left ? 1 : 2;
      }
    }
    if (cmd.m_nAngle != 0) {
      const double speed = cmd.m_dSpeed;
      const double x = cmd.m_dMoveX, y = cmd.m_dMoveY;
      if (!g_System.m_bCompat722) {
        // Rotates the aimed vector: its angle in degrees plus 180 (truncated to 16 bits), plus the
        // command's angle. E.g. (−3, 0) gives 360 + 90 = 450°, so x = 0 and y = −3, straight up.
        const int b = static_cast<std::int16_t>(rt::TruncToInt(std::atan2(y, x) * 57.29577951308239 + 180)) + cmd.m_nAngle;
        cmd.m_dMoveX = -(speed * std::cos(b * kDegToRad));
        cmd.m_dMoveY = c.m_bFlying ? -(speed * std::sin(b * kDegToRad)) : 0;
      } else {
        // The 722 compatibility variant measures atan2(x, y) + 90 and does not negate x.
        const int b = cmd.m_nAngle + static_cast<std::int16_t>(rt::TruncToInt(std::atan2(x, y) * 57.29577951308239 + 90));
        cmd.m_dMoveX = speed * std::cos(b * kDegToRad);
        cmd.m_dMoveY = c.m_bFlying ? -(speed * std::sin(b * kDegToRad)) : 0;
      }
    }
  }
  if (!c.m_bFlying) cmd.m_dMoveY = 0;
  ApplyMove(c, cmd.m_dMoveX, cmd.m_dMoveY, cmd.m_nFacingReq, cmd, *m, 0);
  return 0;
}

int ExecMoveHoming(cChara& c, cFlowCmd& cmd) {
  const cEdMove* m = MoveOf(cmd);
  if (!m) return 0;
  cChara* target = c.Target(m->m_nTarget);
  if (!target || target->m_bDead) return 0;
  // A walker that may not move on X has nothing to home in on.
  if (!c.m_bFlying && m->m_bNoMoveX) return 0;
  const bool first = !cmd.m_bStarted;
  if (first) {
    cmd.m_bStarted = 1;
    int ox = 0, oy = 0;
    ComputeTargetOffset(c, *m, &ox, &oy);
    cmd.m_nTargetX = ox;
    cmd.m_nTargetY = oy;
    cmd.m_lstHoming.clear();
  }
  ClearHolds(c);
  auto aim = [&](double x, double y) {
    if (c.m_bFlying) AimAt(c, cmd, target, x, y, c.m_bAutoScrollSync, m->m_bNoJitter);
    else AimAtX(c, cmd, target, x, c.m_bAutoScrollSync, m->m_bNoJitter);
  };
  const cAimPoint now = AimTargetPoint(c, cmd);
  // The radius is the trail delay n. With n ≤ 0 the character aims at the current point every
  // tick. Otherwise every n-th tick it aims at the oldest queued point and queues the current one;
  // e.g. with n = 5, tick 5 aims where the target was on tick 0.
  const int n = cmd.m_nRadius;
  if (n <= 0) {
    aim(now.m_dX, now.m_dY);
  } else if (first) {
    cmd.m_lstHoming.push_back({now.m_dX, now.m_dY});
    aim(now.m_dX, now.m_dY);
  } else if (cmd.m_nCounter % n == 0) {
    if (!cmd.m_lstHoming.empty()) {
      aim(cmd.m_lstHoming.front().first, cmd.m_lstHoming.front().second);
      cmd.m_lstHoming.pop_front();
    }
    cmd.m_lstHoming.push_back({now.m_dX, now.m_dY});
  }
  ++cmd.m_nCounter;
  if (!c.m_bFlying) cmd.m_dMoveY = 0;
  ApplyMove(c, cmd.m_dMoveX, cmd.m_dMoveY, cmd.m_nFacingReq, cmd, *m, 0);
  return 0;
}

int ExecMoveAvoidOffscreen(cChara& c, cFlowCmd& cmd) {
  const cEdMove* m = MoveOf(cmd);
  if (!m) return 0;
  cStageState* s = Scene();
  ClearHolds(c);
  // Direction resolved by facing; "入力方向" by the keys of the flow's start.
  const int dir = ResolveDirection(cmd.m_nMoveKind, c.m_bFaceRight, 1, KeySide());
  const bool left = dir == 2 || dir == 8 || dir == 9;
  const bool right = dir == 3 || dir == 10 || dir == 11;
  const bool up = dir == 6 || dir == 8 || dir == 10;
  const bool down = dir == 7 || dir == 9 || dir == 11;
  const double speed = cmd.m_dSpeed;
  double x = 0, y = 0;
  const cScreenRect& r = c.m_rcScreen;
  const double cx = s ? s->m_AxisX.AutoVelocity() : 0;
  const bool scrollX = s && s->m_AxisX.m_bAutoScroll && s->m_AxisX.m_dAutoSpeed != 0 && !s->m_AxisX.m_bAtLimit;
  // The direction names the way back in: e.g. moving left when the left edge is past 608 on the
  // 640-dot screen. Without auto-scroll the plain speed is used.
  if (!scrollX) {
    if (left && r.m_nLeft > 608) x = -speed;
    if (right && r.m_nRight < 32) x = speed;
    if (up && r.m_nTop > 448) y = -speed;
    if (down && r.m_nBottom < 32) y = speed;
  } else {
    // Under horizontal auto-scroll the thresholds widen by |scroll + 1| and the scroll velocity is
    // added. The push applies only while the camera can still move that way within the map.
    const double f = std::fabs(cx + 1);
    const double camX = s->m_AxisX.m_dPos;
    const double mapW = s->m_AxisX.m_nPadded;
    if (left && r.m_nLeft > 608 - f && camX > 0 && camX + cx <= mapW - 640) x = cx - speed;
    if (right && r.m_nRight < f + 32 && camX + cx > 0 && camX < mapW - 640) x = cx + speed;
    const double cy = s->m_AxisY.AutoVelocity();
    const double fy = std::fabs(cy + 1);
    const double camY = s->m_AxisY.m_dPos;
    const double mapH = s->m_AxisY.m_nPadded;
    if (up && r.m_nTop > 448 - fy && camY > 0 && camY + cy <= mapH - 480) y = cy - speed;
    if (down && r.m_nBottom < fy + 32 && camY + cy > 0 && camY < mapH - 480) y = cy + speed;
  }
  if (!c.m_bFlying) y = 0;
  cmd.m_dMoveX = x;
  cmd.m_dMoveY = y;
  ApplyMove(c, x, y, 0, cmd, *m, 0);
  return 0;
}

int ExecStopMove(cChara& c, cFlowCmd&) {
  // Clears direct, inertial and impact speeds, and sets hold-still every tick the command runs.
  c.m_dSpeedX = c.m_dSpeedY = 0;
  c.m_dInertiaX = c.m_dInertiaY = 0;
  c.m_dImpactX = c.m_dImpactY = 0;
  ClearHolds(c);
  c.m_bHoldStill = 1;
  c.ClearImpactY();
  return 0;
}

int ExecTurn(cChara& c, cFlowCmd& cmd) {
  // Only fixed-direction characters turn. The turn and its sound happen when the counter is 0,
  // i.e. once every steps × 6 ticks (ticks 0, 6, 12 at one step).
  if (!c.m_Def.m_bFixedDir || !cmd.m_lpDef) return 0;
  if (cmd.m_nCounter == 0) {
    const int p = CmdParam(*cmd.m_lpDef, 0);
    if (cmd.m_lpDef->m_nSound) CmdHost().PlaySound(cmd.m_lpDef->m_nSound);
    if (p == 0) {
      c.m_bFaceRight = 0;
    } else if (p == 1) {
      c.m_bFaceRight = 1;
    } else if (p >= 2 && p <= 9) {
      // Parameters 2-9 use target slot (p − 2) / 2, and odd p faces away; e.g. p = 5 faces away
      // from slot 1. A missing target leaves the counter unchanged.
      const cChara* t = c.Target((p - 2) / 2);
      if (!t) return 0;
      const bool toward = t->m_rcHit.m_dLeft + t->m_nHitW / 2.0 > c.m_rcHit.m_dLeft + c.m_nHitW / 2.0;
      const bool away = (p % 2) == 1;
      c.m_bFaceRight = (toward != away) ? 1 : 0;
    } else if (p == 10) {
      // 10 faces the side of the last block contact, and 11 faces away from it.
      c.m_bFaceRight = c.m_nLastBlockSide == 1 ? 1 : 0;
    } else if (p == 11) {
      c.m_bFaceRight = c.m_nLastBlockSide == 1 ? 0 : 1;
    }
  }
  if (++cmd.m_nCounter >= CmdStepsPerFrame() * 6) cmd.m_nCounter = 0;
  return 0;
}

int ExecJump(cChara& c, cFlowCmd& cmd) {
  ClearHolds(c);
  // The jump itself is left to the character with this command's state; the counter counts its
  // ticks.
  c.Jump(&cmd);
  ++cmd.m_nCounter;
  return 0;
}
