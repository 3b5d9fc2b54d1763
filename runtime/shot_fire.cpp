// Firing shots: the shot command's preparation, the six formations with
// their layouts, aiming, and the making of one shot.
#include <cmath>

#include "data/cmd.h"
#include "data/database.h"
#include "data/system.h"
#include "play/db_prep.h"
#include "runtime/stage_state.h"
#include "runtime/aim.h"
#include "runtime/arith.h"
#include "runtime/chara.h"
#include "runtime/shot.h"
#include "runtime/status_ops.h"

namespace {

constexpr double kDegToRad = 0.017453292519943278;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kK = 0.7071067811865476;

// Steps per frame, at least 1, so AimAngle can divide a speed by it and multiply it back without
// ever using zero.
int Spf() { return g_Stage.m_nHitSteps > 0 ? g_Stage.m_nHitSteps : 1; }
// Both scroll readers give 0 when no stage state exists, so layouts then work in unscrolled
// coordinates.
double ScrollX() { return g_lpStageState ? g_lpStageState->m_AxisX.m_dPos : 0.0; }
double ScrollY() { return g_lpStageState ? g_lpStageState->m_AxisY.m_dPos : 0.0; }
// Halving toward minus infinity.
int Half(int v) { return v >> 1; }
int T(double v) { return rt::TruncToInt(v); }

// The user's screen rectangle and graphic size, and the integer scroll.
struct Frame {
  // L, T, R, B are the object's screen rectangle, W and H its graphic size, and X and Y the scroll
  // truncated to integers. Adding X and Y to a screen position gives the stage position that shots
  // use.
  int L, T, R, B, W, H, X, Y;
  explicit Frame(const cGameObject& o)
      : L(o.m_rcScreen.m_nLeft),
        T(o.m_rcScreen.m_nTop),
        R(o.m_rcScreen.m_nRight),
        B(o.m_rcScreen.m_nBottom),
        W(o.m_nGraphicW),
        H(o.m_nGraphicH),
        X(rt::TruncToInt(ScrollX())),
        Y(rt::TruncToInt(ScrollY())) {}
};

// Runs last in each layout, so the per-clone fire offsets move the already laid-out start point
// rather than feeding into the layout sums.
void AddOffsets(cFireState& f) {
  f.m_nBaseX += f.m_nFireOffsetX;
  f.m_nBaseY += f.m_nFireOffsetY;
}

// Direction indices: 2 left, 3 right, 6 up, 7 down, 8 up-left, 9 down-left, 10 up-right, 11
// down-right. Diagonals use kK on each axis, so their overall speed matches a straight shot. Any
// other index gives a still shot.
void PlainVelocity(cFireState& f) {
  const double v = f.m_dFireSpeed;
  switch (f.m_nDirIndex) {
    case 2: f.m_dFireVelX = -v; f.m_dFireVelY = 0; break;
    case 3: f.m_dFireVelX = v; f.m_dFireVelY = 0; break;
    case 6: f.m_dFireVelX = 0; f.m_dFireVelY = -v; break;
    case 7: f.m_dFireVelX = 0; f.m_dFireVelY = v; break;
    case 8: f.m_dFireVelX = -kK * v; f.m_dFireVelY = -kK * v; break;
    case 9: f.m_dFireVelX = -kK * v; f.m_dFireVelY = kK * v; break;
    case 10: f.m_dFireVelX = kK * v; f.m_dFireVelY = -kK * v; break;
    case 11: f.m_dFireVelX = kK * v; f.m_dFireVelY = kK * v; break;
    default: f.m_dFireVelX = f.m_dFireVelY = 0; break;
  }
}

// The angle follows DirAngleTable's convention: 0 flies left, 90 up, 180 right, 270 down. For
// example, 45° at speed 2 gives about (-1.41, -1.41), the same as PlainVelocity's index 8.
void AngleVelocity(cFireState& f, double degrees) {
  const double a = degrees * kDegToRad;
  f.m_dFireVelX = -f.m_dFireSpeed * std::cos(a);
  f.m_dFireVelY = -f.m_dFireSpeed * std::sin(a);
}

// Gives 0, which means leftward, for an index outside the table.
int TableAngle(const cFireState& f) {
  return f.m_nDirIndex >= 0 && f.m_nDirIndex < 12 ? DirAngleTable[f.m_nDirIndex] : 0;
}

// Any nonzero angle offset takes the aimed layout, even when the record does not aim at a target.
bool Aiming(const cFireState& f, const cEdShot& s) { return f.m_nAngleOffset != 0 || s.m_bAimAtTarget; }

// The start point of LayoutSpread, without the fire offsets.
void SpreadPoint(const cFireState& f, const cChara& user, int& x, int& y) {
  const Frame u(user);
  const int w = f.m_nSizeW, h = f.m_nSizeH;
  const double X = u.X, Y = u.Y;
  // The diagonal start points sit at kK times the distance from the user's centre to the far side
  // of the shot's edge, so a diagonal shot starts near the corner instead of on the axis.
  const double x8 = X + u.L + Half(u.W) - kK * (Half(u.W) + Half(w) - 1) - Half(w);
  const double x10 = X + u.L + Half(u.W) + kK * (u.R - u.L - Half(u.W) + Half(w) + 1) - Half(w);
  const double y8 = Y + u.T + Half(u.H) - kK * (Half(u.H) + Half(h)) - Half(h);
  const double y9 = Y + u.T + Half(u.H) + kK * (u.B - u.T - Half(u.H) + Half(h) + 1) - Half(h);
  switch (f.m_nDirIndex) {
    // For index 2 the shot's right edge lies one dot left of the user's left edge (x = L + 1 - w),
    // and it is centred vertically. For example, L=100 and w=16 give x = 85 plus the scroll.
    case 2: x = u.X + u.L + 1 - w; y = u.Y + u.T + Half(u.H) - Half(h); break;
    case 3: x = u.X + u.R + 1; y = u.Y + u.T + Half(u.H) - Half(h); break;
    case 6: x = u.X + u.L + Half(u.W) - Half(w); y = u.Y + u.T - h; break;
    case 7: x = u.X + u.L + Half(u.W) - Half(w); y = u.Y + u.B + 1; break;
    case 8: x = T(x8); y = T(y8); break;
    case 9: x = T(x8); y = T(y9); break;
    case 10: x = T(x10); y = T(y8); break;
    case 11: x = T(x10); y = T(y9); break;
    default: x = u.X + u.L; y = u.Y + u.T; break;
  }
}

// The target object of "落雷" and "包囲": the user's aim target, the first
// hero or the user; null when the named link is empty.
const cGameObject* FormationTarget(cChara& user, const cEdShot& s) {
  // Only 0, 1 and 2 name a target. Any other value gives null, and the formation then fires
  // nothing.
  switch (s.m_nBaseChara) {
    case 0: return user.Target(s.m_nBaseTarget);
    case 1: return FirstHero();
    case 2: return &user;
    default: return nullptr;
  }
}

}  // namespace

// Maps each direction index to the angle AngleVelocity needs for the same heading. Indices 0, 1, 4
// and 5 never come out of ResolveDirection and read as 0.
const int DirAngleTable[12] = {0, 0, 0, 180, 0, 0, 90, 270, 45, 315, 135, 225};

int CmdKindOf(const cFlowCmd* cmd) { return cmd && cmd->m_lpDef ? cmd->m_lpDef->CharaKind() : 0; }

// Turns the record's direction code into a table index. Codes 0, 1, 4 and 5 are relative to
// facing: 0 is the facing side, and 1, 4 and 5 choose between the two indices of a pair by facing.
// Fixed indices pass through unchanged.
int ResolveDirection(int direction, int faceRight, int keySide) {
  const int front = faceRight == 1 ? 3 : 2;
  switch (direction) {
    case 0: return front;
    case 1: return faceRight == 1 ? 2 : 3;
    case 4: return faceRight == 1 ? 7 : 6;
    case 5: return faceRight == 1 ? 6 : 7;
    case 12:
      // The direction held when the flow started; replays of old versions
      // map the any-direction side by their own rule.
      return MapMotionIndex(keySide, 0, faceRight == 1 ? 1 : 0, g_PlayEnv.m_nPlayMode == 4 && g_PlayEnv.m_nReplayVersion > 0,
                            g_PlayEnv.m_nReplayVersion);
    case 2: case 3: case 6: case 7: case 8: case 9: case 10: case 11: return direction;
    default: return front;  // outside the table: straight ahead
  }
}

// The offset grows linearly with the clone number. For example, clone 2 with a per-clone offset of
// 8 and a base of 4 gives 20, or -20 when the user faces right and mirroring is on.
double FireOffsetX(const cEdShot& s, int clone, int faceRight) {
  double x = static_cast<double>(clone) * s.m_nOffsetXClone + s.m_nOffsetX;
  if (faceRight == 1 && s.m_bMirrorX) x = -x;
  return x;
}

double FireOffsetY(const cEdShot& s, int clone, int faceRight) {
  double y = static_cast<double>(clone) * s.m_nOffsetYClone + s.m_nOffsetY;
  if (faceRight == 1 && s.m_bMirrorY) y = -y;
  return y;
}

// ---- layouts ----------------------------------------------------------------

void LayoutSpread(cFireState& f, const cEdShot& s, const cChara& user) {
  (void)s;
  SpreadPoint(f, user, f.m_nBaseX, f.m_nBaseY);
  AddOffsets(f);
}

void LayoutStraightA(cFireState& f, const cEdShot& s, const cChara& user) {
  int x0, y0;
  SpreadPoint(f, user, x0, y0);
  // The shots form a line across the direction of travel, spaced by the shot size plus a gap of
  // 16·p1.
  const int c = s.m_nCount, p1 = s.m_nFormParam[0], g = 16 * p1;
  const int w = f.m_nSizeW, h = f.m_nSizeH;
  // sx and sy are half the line's length, used to centre it on the spread point. For example, c=3,
  // p1=1, h=16 gives sy=32 and a step of 32, so the shots sit at y0-32, y0 and y0+32.
  const double sx = static_cast<double>(c - 1) * (8 * p1 + Half(w));
  const double sy = static_cast<double>(c - 1) * (8 * p1 + Half(h));
  switch (f.m_nDirIndex) {
    case 2: case 3:
      f.m_nBaseX = x0;
      f.m_nBaseY = T(y0 - sy);
      f.m_nStepX = 0;
      f.m_nStepY = g + h;
      break;
    case 6: case 7:
      f.m_nBaseX = T(x0 - sx);
      f.m_nBaseY = y0;
      f.m_nStepX = g + w;
      f.m_nStepY = 0;
      break;
    // Indices 8 and 11 travel along one diagonal, so the line runs along the other diagonal. The
    // shift and step are scaled by kK to keep the spacing the same as a straight line.
    case 8: case 11:
      f.m_nBaseX = T(x0 - kK * sx);
      f.m_nBaseY = T(y0 + kK * sy);
      f.m_nStepX = T(kK * (g + w));
      f.m_nStepY = T(-kK * (g + h));
      break;
    case 9: case 10:
      f.m_nBaseX = T(x0 - kK * sx);
      f.m_nBaseY = T(y0 - kK * sy);
      f.m_nStepX = T(kK * (g + w));
      f.m_nStepY = T(kK * (g + h));
      break;
    default:
      f.m_nBaseX = x0;
      f.m_nBaseY = y0;
      f.m_nStepX = f.m_nStepY = 0;
      break;
  }
  PlainVelocity(f);
  AddOffsets(f);
}

void LayoutStraightB(cFireState& f, const cEdShot& s, const cChara& user) {
  const Frame u(user);
  const int w = f.m_nSizeW, h = f.m_nSizeH, g = 16 * s.m_nFormParam[0];
  // The first shot is bottom-aligned with the user, and each later shot steps upward by the shot
  // height plus the gap.
  f.m_nBaseY = u.Y + u.B + 1 - h;
  bool left;
  switch (f.m_nDirIndex) {
    case 2: case 8: case 9: left = true; break;
    case 3: case 10: case 11: left = false; break;
    // Straight up or down, or an index outside the table, uses the side the user is not facing
    // right on: left unless m_bFaceRight is 1.
    default: left = user.m_bFaceRight != 1; break;
  }
  f.m_nBaseX = left ? u.X + u.L + 1 - w : u.X + u.R + 1;
  f.m_nStepX = 0;
  f.m_nStepY = -(g + h);
  PlainVelocity(f);
  AddOffsets(f);
}

void LayoutCentre(cFireState& f, const cEdShot& s, const cChara& user) {
  (void)s;
  const Frame u(user);
  // Centres the shot on the user's graphic. Only the offsets change it afterwards.
  f.m_nBaseX = u.X + u.L + Half(u.W) - Half(f.m_nSizeW);
  f.m_nBaseY = u.Y + u.T + Half(u.H) - Half(f.m_nSizeH);
  AddOffsets(f);
}

void LayoutLightning(cFireState& f, const cEdShot& s, const cChara& user, const cGameObject& target) {
  (void)user;
  const Frame t(target);
  const int X = t.X, Y = t.Y;
  const int w = f.m_nSizeW, h = f.m_nSizeH;
  // The gap between successive shots along the path is 16·p1, or 0 when m_bCompat554 is set.
  const int u = g_System.m_bCompat554 ? 0 : 16 * s.m_nFormParam[0];
  const int n = s.m_nFormParam[1];
  const int q = 16 * s.m_nFormParam[2];
  // Centres n columns spaced q apart around the path. For n=3 with p2=1, fo=16, giving -16, 0 and
  // +16. For even n=2, fo=8, giving -8 and +8.
  const int e = Half(n - 1) * q;
  const int fo = (n % 2 != 0) ? e : e + 8 * s.m_nFormParam[2];
  const double v = f.m_dFireSpeed;
  const int cx = t.L + Half(t.W), cy = t.T + Half(t.H);
  // The distances from the target's centre to 0 and to 640 across, and to 0 and to 480 down. The
  // diagonal cases use them to find where the path through the centre meets the boundary.
  const int dL = cx, dR = 640 - cx, dT = cy, dB = 480 - cy;
  switch (f.m_nDirIndex) {
    case 2: case 3:
      // The rows start at the boundary opposite the direction of travel and step back toward it.
      // For example, a leftward fall starts at 640-w and steps by -(w+u).
      if (f.m_nDirIndex == 2) {
        f.m_nBaseX = X + 640 - w;
        f.m_nStepX = -(w + u);
        f.m_dFireVelX = -v;
      } else {
        f.m_nBaseX = X;
        f.m_nStepX = w + u;
        f.m_dFireVelX = v;
      }
      f.m_nBaseY = Y + cy - Half(h);
      f.m_nStepY = 0;
      f.m_dFireVelY = 0;
      // With a single column FireLightning never applies the column step, so the column step and
      // the centring shift are only set for two or more columns.
      if (n >= 2) {
        f.m_nColumnStepX = 0;
        f.m_nColumnStepY = q;
        f.m_nBaseY -= fo;
      }
      break;
    case 6: case 7:
      f.m_nBaseX = X + cx - Half(w);
      if (f.m_nDirIndex == 6) {
        f.m_nBaseY = Y + 480 - h;
        f.m_nStepY = -(h + u);
        f.m_dFireVelY = -v;
      } else {
        f.m_nBaseY = Y;
        f.m_nStepY = h + u;
        f.m_dFireVelY = v;
      }
      f.m_nStepX = 0;
      f.m_dFireVelX = 0;
      if (n >= 2) {
        f.m_nColumnStepX = q;
        f.m_nColumnStepY = 0;
        f.m_nBaseX -= fo;
      }
      break;
    // sxSign and sySign follow the signs PlainVelocity gives each diagonal index.
    case 8: case 9: case 10: case 11: {
      const int d = f.m_nDirIndex;
      const int sxSign = (d == 8 || d == 9) ? -1 : 1;
      const int sySign = (d == 8 || d == 10) ? -1 : 1;
      if (d == 8) {
        // The start is the point where the 45° line through the target centre leaves the range,
        // whichever boundary comes nearer first. For example, if dR < dB it hits the right side.
        if (dR < dB) { f.m_nBaseX = X + 640 - w; f.m_nBaseY = Y + cy + dR - h; }
        else { f.m_nBaseX = X + cx + dB - w; f.m_nBaseY = Y + 480 - h; }
      } else if (d == 9) {
        if (dR < dT) { f.m_nBaseX = X + 640 - w; f.m_nBaseY = Y + cy - dR; }
        else { f.m_nBaseX = X + cx + dT - w; f.m_nBaseY = Y; }
      } else if (d == 10) {
        if (dL < dB) { f.m_nBaseX = X; f.m_nBaseY = Y + cy + dL - h; }
        else { f.m_nBaseX = X + dL - dB; f.m_nBaseY = Y + 480 - h; }
      } else {
        if (dL < dT) { f.m_nBaseX = X; f.m_nBaseY = Y + cy - dL; }
        else { f.m_nBaseX = X + dL - dT; f.m_nBaseY = Y; }
      }
      f.m_nStepX = T(sxSign * kK * (w + u));
      f.m_nStepY = T(sySign * kK * (h + u));
      f.m_dFireVelX = sxSign * kK * v;
      f.m_dFireVelY = sySign * kK * v;
      if (n >= 2) {
        // The column spacing and the centring shift are taken onto both axes by kK, perpendicular
        // to the diagonal of travel.
        const int m = T(kK * q), z = T(kK * fo);
        if (d == 8 || d == 11) {
          f.m_nColumnStepX = m;
          f.m_nColumnStepY = -m;
          f.m_nBaseX -= z;
          f.m_nBaseY += z;
        } else {
          f.m_nColumnStepX = m;
          f.m_nColumnStepY = m;
          f.m_nBaseX -= z;
          f.m_nBaseY -= z;
        }
      }
      break;
    }
    default:
      f.m_nBaseX = X + cx - Half(w);
      f.m_nBaseY = Y + cy - Half(h);
      f.m_nStepX = f.m_nStepY = 0;
      f.m_dFireVelX = f.m_dFireVelY = 0;
      break;
  }
  AddOffsets(f);
}

// Puts the shot around the user's centre at angle a, in the AngleVelocity convention. When t
// equals r, a=0 gives an offset of (-√2·t, 0), which is just past the user's left edge by half the
// shot width plus one.
void RingPoint(cFireState& f, const cChara& user, double a) {
  const Frame u(user);
  const int w = f.m_nSizeW, h = f.m_nSizeH;
  const double th = (a + 225) * kDegToRad;
  const double t = kK * (u.R - u.L - Half(u.W) + Half(w) + 1);
  const double r = kK * (u.B - u.T - Half(u.H) + Half(h) + 1);
  f.m_nBaseX = T(u.L + Half(u.W) + ScrollX() + t * std::cos(th) + r * std::sin(th) - Half(w));
  f.m_nBaseY = T(u.T + Half(u.H) + ScrollY() + t * std::sin(th) - r * std::cos(th) - Half(h));
}

int AimAngle(double x, double y, cChara& user, const cEdShot& s, cFireState& f) {
  cChara* target = user.Target(s.m_nBaseTarget);
  // Without a target the shot aims straight ahead: 180 (right) when facing right, otherwise 0.
  if (!target) return user.m_bFaceRight == 1 ? 180 : 0;
  const Frame t(*target);
  const double X = t.X, Y = t.Y;
  const bool autoScroll = g_lpStageState && (g_lpStageState->m_AxisX.AutoVelocity() != 0.0 ||
                                            g_lpStageState->m_AxisY.AutoVelocity() != 0.0);
  // While the stage auto-scrolls and the target moves with the scroll but this shot does not,
  // AimVector gives the per-step velocity from a probe shot. The speed it finds replaces
  // f.m_dFireSpeed for the following shots of this firing.
  if (autoScroll && !s.m_bSyncScroll && target->m_bAutoScrollSync) {
    cShot probe;
    probe.Init(0, &user, 11, s, f);
    cFlowCmd aim;
    const double speed = (s.m_nSpeed + static_cast<double>(s.m_nSpeedClone) * f.m_nClone) * 0.1 / Spf();
    AimVector(aim, target, x - X, y - Y, t.L + Half(t.W), t.T + Half(t.H), speed, probe.m_bAutoScrollSync, 1, 0);
    const double vx = aim.m_dMoveX, vy = aim.m_dMoveY;
    f.m_dFireSpeed = std::sqrt(vx * vx + vy * vy) * Spf();
    return T(std::atan2(vy, vx) * kRadToDeg + 180);
  }
  const double dx = X + t.L + Half(t.W) - x;
  const double dy = Y + t.T + Half(t.H) - y;
  // atan2 points from the shot toward the target centre, and +180 turns that into this file's
  // convention. The +0.5 rounds before truncating.
  return T(std::atan2(dy, dx) * kRadToDeg + 180 + 0.5);
}

void LayoutStraightAAimed(cFireState& f, const cEdShot& s, cChara& user) {
  const int w = f.m_nSizeW, h = f.m_nSizeH;
  const double v = f.m_dFireSpeed;
  double A;
  // Without shifting by angle, the line keeps StraightA's placement and only the velocity is
  // turned.
  if (!s.m_bShiftByAngle) {
    LayoutStraightA(f, s, user);
    A = s.m_bAimAtTarget ? AimAngle(f.m_nBaseX + Half(w), f.m_nBaseY + Half(h), user, s, f) : TableAngle(f);
    A += f.m_nAngleOffset;
    AngleVelocity(f, A);
    return;
  }
  const Frame u(user);
  if (s.m_bAimAtTarget)
    A = AimAngle(u.X + u.L + Half(u.W) + f.m_nFireOffsetX, u.Y + u.T + Half(u.H) + f.m_nFireOffsetY, user, s, f) +
        f.m_nAngleOffset;
  else
    A = TableAngle(f) + f.m_nAngleOffset;
  RingPoint(f, user, A);
  if (s.m_bAimAtTarget)
    A = AimAngle(f.m_nBaseX + Half(w) + f.m_nFireOffsetX, f.m_nBaseY + Half(h) + f.m_nFireOffsetY, user, s, f) +
        f.m_nAngleOffset;
  const int c = s.m_nCount, p1 = s.m_nFormParam[0], g = 16 * p1;
  const double S = std::sin(A * kDegToRad), C = std::cos(A * kDegToRad);
  const double ax = (8.0 * p1 + Half(w)) * (c - 1), ay = (8.0 * p1 + Half(h)) * (c - 1);
  // Both branches lay the same points up to truncation, only in reverse order. The line direction
  // (S, -C) is perpendicular to the velocity (-C, -S), and the base is shifted back by half its
  // length.
  if ((S >= 0 && C >= 0) || (S < 0 && C < 0)) {
    f.m_nBaseX = T(f.m_nBaseX - S * ax);
    f.m_nStepX = T(S * (g + w));
    f.m_nBaseY = T(f.m_nBaseY + C * ay);
    f.m_nStepY = T(-C * (g + h));
  } else {
    f.m_nBaseX = T(f.m_nBaseX + S * ax);
    f.m_nStepX = T(-S * (g + w));
    f.m_nBaseY = T(f.m_nBaseY - C * ay);
    f.m_nStepY = T(C * (g + h));
  }
  // The velocity takes the speed that aiming may have set.
  f.m_dFireVelX = -f.m_dFireSpeed * C;
  f.m_dFireVelY = -f.m_dFireSpeed * S;
  (void)v;
}

void LayoutStraightBAimed(cFireState& f, const cEdShot& s, cChara& user) {
  LayoutStraightB(f, s, user);
  // The velocity is aimed from the centre of the first shot, at the bottom of the stack.
  double A = s.m_bAimAtTarget
                 ? AimAngle(f.m_nBaseX + Half(f.m_nSizeW), f.m_nBaseY + Half(f.m_nSizeH), user, s, f)
                 : TableAngle(f);
  A += f.m_nAngleOffset;
  AngleVelocity(f, A);
}

void LayoutSpreadAimed(cFireState& f, const cEdShot& s, cChara& user) {
  // The ring placement sets only the start point. FireSpread sets each shot's velocity itself.
  if (!s.m_bShiftByAngle) {
    LayoutSpread(f, s, user);
    return;
  }
  const Frame u(user);
  double A = s.m_bAimAtTarget ? AimAngle(u.X + u.L + Half(u.W) + f.m_nFireOffsetX,
                                         u.Y + u.T + Half(u.H) + f.m_nFireOffsetY, user, s, f)
                              : TableAngle(f);
  A += f.m_nAngleOffset;
  RingPoint(f, user, A);
}

void LayoutLightningAngled(cFireState& f, const cEdShot& s, const cChara& user, const cGameObject& target) {
  LayoutLightning(f, s, user, target);
  // Only the velocity is turned, to the table angle plus the offset. The positions stay on the
  // straight path.
  AngleVelocity(f, TableAngle(f) + f.m_nAngleOffset);
}

// ---- formations ---------------------------------------------------------------

void FireStraightA(std::list<cShot>* list, cChara& user, cFlowCmd* cmd, const cEdShot& s, cFireState& f) {
  const int c = s.m_nCount;
  // A count of zero or less fires nothing and leaves f untouched.
  if (c <= 0) return;
  if (Aiming(f, s)) LayoutStraightAAimed(f, s, user);
  else LayoutStraightA(f, s, user);
  f.m_nFireX = f.m_nBaseX;
  f.m_nFireY = f.m_nBaseY;
  for (int i = 0; i < c; ++i) {
    FireShot(list, f, user, cmd, s);
    f.m_nFireX += f.m_nStepX;
    f.m_nFireY += f.m_nStepY;
  }
}

void FireStraightB(std::list<cShot>* list, cChara& user, cFlowCmd* cmd, const cEdShot& s, cFireState& f) {
  const int c = s.m_nCount;
  if (c <= 0) return;
  if (Aiming(f, s)) LayoutStraightBAimed(f, s, user);
  else LayoutStraightB(f, s, user);
  f.m_nFireX = f.m_nBaseX;
  f.m_nFireY = f.m_nBaseY;
  for (int i = 0; i < c; ++i) {
    FireShot(list, f, user, cmd, s);
    f.m_nFireX += f.m_nStepX;
    f.m_nFireY += f.m_nStepY;
  }
}

void FireSpread(std::list<cShot>* list, cChara& user, cFlowCmd* cmd, const cEdShot& s, cFireState& f) {
  const int c = s.m_nCount;
  if (c <= 0) return;
  if (Aiming(f, s)) LayoutSpreadAimed(f, s, user);
  else LayoutSpread(f, s, user);
  // When aiming, the fan's centre comes from the base point's centre. This call can also replace
  // f.m_dFireSpeed.
  const double a0 = s.m_bAimAtTarget
                        ? AimAngle(f.m_nBaseX + Half(f.m_nSizeW), f.m_nBaseY + Half(f.m_nSizeH), user, s, f)
                        : TableAngle(f);
  const double p1 = s.m_nFormParam[0];
  // The first angle is the centre minus p1·(c-1)/2. For example, c=4 and p1=10 give -15, -5, +5
  // and +15 around the centre.
  double a = a0 + f.m_nAngleOffset - p1 * ((c % 2 != 0) ? (c / 2) : (c / 2 - 0.5));
  f.m_nFireX = f.m_nBaseX;
  f.m_nFireY = f.m_nBaseY;
  for (int i = 0; i < c; ++i) {
    AngleVelocity(f, a);
    FireShot(list, f, user, cmd, s);
    a += p1;
  }
}

void FireLightning(std::list<cShot>* list, cChara& user, cFlowCmd* cmd, const cEdShot& s, cFireState& f) {
  const int c = s.m_nCount;
  if (c <= 0) return;
  const cGameObject* target = FormationTarget(user, s);
  if (!target) return;
  if (f.m_nAngleOffset != 0) LayoutLightningAngled(f, s, user, *target);
  else LayoutLightning(f, s, user, *target);
  f.m_nFireX = f.m_nBaseX;
  f.m_nFireY = f.m_nBaseY;
  // The rows are copied into col, so stepping across columns never moves the row start held in f.
  // A column count of 0 or less fires nothing.
  const int columns = s.m_nFormParam[1];
  for (int row = 0; row < c; ++row) {
    cFireState col = f;
    for (int k = 0; k < columns; ++k) {
      FireShot(list, col, user, cmd, s);
      col.m_nFireX += col.m_nColumnStepX;
      col.m_nFireY += col.m_nColumnStepY;
    }
    f.m_nFireX += f.m_nStepX;
    f.m_nFireY += f.m_nStepY;
  }
}

void FireExplosion(std::list<cShot>* list, cChara& user, cFlowCmd* cmd, const cEdShot& s, cFireState& f) {
  const int c = s.m_nCount;
  if (c <= 0) return;
  LayoutCentre(f, s, user);
  double a = static_cast<double>(TableAngle(f)) + f.m_nAngleOffset;
  f.m_nFireX = f.m_nBaseX;
  f.m_nFireY = f.m_nBaseY;
  for (int i = 0; i < c; ++i) {
    AngleVelocity(f, a);
    FireShot(list, f, user, cmd, s);
    // c is positive here, so 360/c is defined. The c shots are spread evenly around a full turn.
    a += 360.0 / c;
  }
}

void FireSurround(std::list<cShot>* list, cChara& user, cFlowCmd* cmd, const cEdShot& s, cFireState& f) {
  const int c = s.m_nCount;
  if (c <= 0) return;
  const cGameObject* target = FormationTarget(user, s);
  if (!target) return;
  LayoutCentre(f, s, user);
  const Frame t(*target);
  // These lines replace both base values LayoutCentre set, centring the ring on the target plus
  // the fire offsets.
  f.m_nBaseX = T(t.L + Half(t.W) + ScrollX() - Half(f.m_nSizeW) + f.m_nFireOffsetX);
  f.m_nBaseY = T(t.T + Half(t.H) + ScrollY() - Half(f.m_nSizeH) + f.m_nFireOffsetY);
  const double r = 16.0 * s.m_nFormParam[0];
  double a = static_cast<double>(TableAngle(f)) + f.m_nAngleOffset;
  for (int i = 0; i < c; ++i) {
    const double rad = a * kDegToRad;
    // Each shot sits at radius 16·p1 at angle a. Because AngleVelocity negates, it flies toward
    // the centre: at a=0 it is placed right of the centre and flies left.
    f.m_nFireX = T(r * std::cos(rad) + 0.5) + f.m_nBaseX;
    f.m_nFireY = T(r * std::sin(rad) + 0.5) + f.m_nBaseY;
    AngleVelocity(f, a);
    FireShot(list, f, user, cmd, s);
    a += 360.0 / c;
  }
}

// Indexed by the record's formation number 0–5, in this order.
const FormationRoutine FormationTable[6] = {FireStraightA, FireStraightB, FireSpread,
                                            FireLightning, FireExplosion, FireSurround};

// ---- preparation ---------------------------------------------------------------

namespace {
int KeySideOfCurrentFlow() {
  // Gives 0 when no flow is running.
  return g_lpStageState && g_lpStageState->m_lpCurFlow ? g_lpStageState->m_lpCurFlow->m_nKeySide : 0;
}

int FirstPassAngle(const cEdShot& s, const cChara& user, int base) {
  int a = base;
  // For example, a base of 30 becomes 330 when the user faces right with m_bMirrorRotate set. The
  // spread roll comes after mirroring, so it is never mirrored.
  if (s.m_bMirrorRotate && user.m_bFaceRight == 1) a = 360 - a;
  if (s.m_nSpread != 0) a += RandRange(-s.m_nSpread, s.m_nSpread);
  return a;
}
}  // namespace

void PrepareShotFire(std::list<cShot>& shots, cChara& user, cFlowCmd& cmd, const cEdShot& s) {
  std::list<cShot>* list = &shots;
  cFireState f;
  // The shot size is 16 dots times the enlargement, with the enlargement at least 1.
  const int giant = s.m_nGiant < 1 ? 1 : s.m_nGiant;
  f.m_nSizeW = f.m_nSizeH = giant * 16;
  f.m_nDirIndex = ResolveDirection(s.m_nDirection, user.m_bFaceRight, KeySideOfCurrentFlow());
  // Refreshes the screen rectangles of the user and of both named targets, each once, because the
  // layouts and AimAngle read m_rcScreen.
  if (user.m_nControl == 1) {
    user.UpdateScreenRect();
    cChara* aim = user.Target(s.m_nBaseTarget);
    if (aim && aim->m_nControl == 1) aim->UpdateScreenRect();
    cChara* move = user.Target(s.m_nTrajTarget);
    if (move && move != aim && move->m_nControl == 1) move->UpdateScreenRect();
  }
  f.m_nAngleOffset = FirstPassAngle(s, user, s.m_nAngle);
  f.m_dFireSpeed = s.m_nSpeed * 0.1;
  f.m_nFireDistance = s.m_nRange;
  f.m_nFireLifetime = s.m_nLifetime;
  const int formation = s.m_nFormation;
  // Runs m_nCloneCount + 1 times. The same f carries over between clones, so the layout results
  // and the speed AimAngle set persist until overwritten.
  for (int i = 0; i <= s.m_nCloneCount; ++i) {
    f.m_nClone = static_cast<std::int16_t>(i);
    f.m_nFireOffsetX = T(FireOffsetX(s, i, user.m_bFaceRight));
    f.m_nFireOffsetY = T(FireOffsetY(s, i, user.m_bFaceRight));
    if (formation < 6) FormationTable[formation](list, user, &cmd, s, f);
    // The speed grows from f's current value, which may already be an aimed speed.
    f.m_dFireSpeed += s.m_nSpeedClone * 0.1;
    // The angle for clone i+1 is recomputed from the base, with a new spread roll each time. For
    // example, an angle of 10 with a per-clone step of 5 gives 10, 15 and 20.
    f.m_nAngleOffset = FirstPassAngle(s, user, s.m_nAngle + s.m_nAngleClone * (i + 1));
    f.m_nFireDistance += s.m_nRangeClone;
    f.m_nFireLifetime += s.m_nLifetimeClone;
  }
}

// ---- one shot ------------------------------------------------------------------

void SummonAt(cFireState& f, cChara& user, int kind, const cEdShot& record);  // summon.cpp

void FireShot(std::list<cShot>* list, cFireState& f, cChara& user, cFlowCmd* cmd, const cEdShot& s) {
  // With no command the kind is 11, which makes an ordinary shot.
  const int kind = cmd ? CmdKindOf(cmd) : 11;
  if (kind == 11) {
    // Without a list or a stage state no shot is made and the id does not advance.
    if (!list || !g_lpStageState) return;
    cShot made;
    made.Init(g_lpStageState->m_nNextShotId, &user, 11, s, f);
    cShot& shot = AddShotToList(*list, made);
    ++g_lpStageState->m_nNextShotId;
    // Linked only now that the shot has its place in the list.
    const int move = s.m_nTrajectory;
    // A pending target is linked only for trajectories 3 and 6. Other trajectories ignore it.
    if ((move == 3 || move == 6) && made.m_lpTargetPending) SetShotTarget(shot, made.m_lpTargetPending);
    if (made.m_lpOwnerPending) SetShotOwner(shot, made.m_lpOwnerPending);
    return;
  }
  // Kinds 13–15 summon at the fire point. Every other kind does nothing.
  if (kind >= 13 && kind <= 15) SummonAt(f, user, kind, s);
}
