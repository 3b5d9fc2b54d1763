/*
 * Turns an aimer's position, a goal point and a speed into the per-step velocity and facing
 * request stored in a flow command, and places the aimer exactly on the point when it arrives. It
 * also gives sine-wave velocities, character searches and the point a movement aims at. AimAt,
 * AimAtX and AimAtY read the aimer's screen centre and the command's speed, call the matching
 * AimVector function, and on a reported arrival let SettleOnArrival decide whether to place the
 * aimer. The auto-scroll correction reads the axis velocities of g_lpStageState and a
 * compatibility flag of g_System. The wave code and the phase wrap scale by g_Stage.m_dHitSteps,
 * the steps per frame.
 */
#include "runtime/aim.h"

#include <climits>
#include <cmath>

#include "data/system.h"
#include "runtime/stage_state.h"
#include "runtime/arith.h"
#include "runtime/status_ops.h"

// Splits a speed evenly over both axes so the diagonal keeps its length: a speed of 4 gives 4 ×
// 0.7071 ≈ 2.83 on each axis.
const double g_dDiagonal = 1.0 / std::sqrt(2.0);

namespace {

// Without a stage state there is no scroll, so aiming works with the uncorrected velocity.
double AutoVX() { return g_lpStageState ? g_lpStageState->m_AxisX.AutoVelocity() : 0.0; }
double AutoVY() { return g_lpStageState ? g_lpStageState->m_AxisY.AutoVelocity() : 0.0; }
// Falls back to 1 when the stage's step count is zero or negative, so the divisions by it in the
// wave code stay finite.
double StepsPerFrame() { return g_Stage.m_dHitSteps > 0 ? g_Stage.m_dHitSteps : 1.0; }
// 2 for rightward, 1 for leftward, 0 without horizontal motion; AimVectorX uses the same 1 and 2.
int DirectionOf(double vx) { return vx > 0 ? 2 : (vx < 0 ? 1 : 0); }

// Aim at a target drifting with the auto-scroll: the velocity of magnitude
// |(vx, vy)| that meets it.  Leaves the velocity when no such aim exists.
void LeadTarget(double dx, double dy, double fromX, double fromY, double toX, double toY, double& vx, double& vy) {
  // Q and O are the scroll velocity the target drifts with. Solving (vx − Q)·T = dx and (vy − O)·T
  // = dy together with vx² + vy² = U² gives a quadratic in one component. Example: Q 1, O 0, dx 0,
  // dy 10, U 2 give vy ≈ 1.732, T ≈ 5.77 steps and vx = 1, still of length 2.
  const double Q = AutoVX(), O = AutoVY();
  // Without scroll the straight aim already meets the target.
  if (Q == 0 && O == 0) return;
  const double U = std::sqrt(vx * vx + vy * vy);
  // Equals (dx·O − dy·Q)², the squared cross product of the offset and the scroll velocity, and is
  // shared by both branches.
  const double R0 = dx * dx * O * O + dy * dy * Q * Q - 2 * dx * dy * O * Q;
  // Dividing by the longer axis keeps the ratio at most 1 and avoids dividing by a zero component.
  if (std::fabs(dy) >= std::fabs(dx)) {
    // Here |dx| ≤ |dy| = 0, so the aimer already stands on the point.
    if (dy == 0) return;
    const double W = dx * dx / (dy * dy) + 1;
    const double Y = (2 * O * dx * dx - 2 * dx * dy * Q) / (dy * dy);
    const double disc = Y * Y - 4 * W * (R0 / (dy * dy) - U * U);
    // Written as !(disc >= 0) so a NaN discriminant also gives up; a negative one means no
    // velocity of this speed meets the target.
    if (!(disc >= 0)) return;
    const double y1 = (-Y - std::sqrt(disc)) / (2 * W);
    const double nvy = dy >= 0 ? -y1 : y1;
    if (O == nvy) return;
    // Steps until meeting, from dy = T·(vy − O); the check above keeps the divisor nonzero.
    const double T = (fromY - toY) / (O - nvy);
    // A zero, infinite or NaN meeting time leaves the plain aim in place.
    if (T == 0 || !std::isfinite(T)) return;
    vy = nvy;
    // The aimer gains exactly dx on the scroll over the same T steps.
    vx = (dx + T * Q) / T;
  } else {
    // The same solution with x and y swapped.
    const double W = dy * dy / (dx * dx) + 1;
    const double Y = (2 * Q * dy * dy - 2 * dx * dy * O) / (dx * dx);
    const double disc = Y * Y - 4 * W * (R0 / (dx * dx) - U * U);
    if (!(disc >= 0)) return;
    const double x1 = (-Y - std::sqrt(disc)) / (2 * W);
    const double nvx = dx >= 0 ? -x1 : x1;
    if (Q == nvx) return;
    const double T = (fromX - toX) / (Q - nvx);
    if (T == 0 || !std::isfinite(T)) return;
    vx = nvx;
    vy = (dy + T * O) / T;
  }
}

}  // namespace

// Takes one of two paths: a negative speed without freeOnly, or the free path that scales the unit
// offset by t. Only the free path can report arrival.
int AimVector(cFlowCmd& cmd, const cChara* target, double fromX, double fromY, double toX, double toY, double t,
              int aimerSync, int freeOnly, int stop) {
  const double dx = toX - fromX, dy = toY - fromY;
  // With this flag the scroll velocity is added whatever the sync of aimer and target.
  const bool oldScroll = g_System.m_bCompat212 != 0;
  double vx, vy;
  if (t < 0 && !freeOnly) {
    // Eight directions at |t|, toward the point.
    const double d = -t * g_dDiagonal;
    // Both components are always ±d, so this path moves diagonally; because of <=, a point
    // straight above or level with the aimer gets the left-hand diagonal.
    vx = toX <= fromX ? -d : d;
    vy = toY <= fromY ? -d : d;
    if (oldScroll) {
      vx += AutoVX();
      vy += AutoVY();
    } else if (target && ((aimerSync != 0) != (target->m_bAutoScrollSync != 0))) {
      vx -= AutoVX();
      vy -= AutoVY();
    }
    cmd.m_dMoveX = vx;
    cmd.m_dMoveY = vy;
    cmd.m_nFacingReq = DirectionOf(vx);
    // stop is not looked at on this path, so it never reports arrival.
    return 0;
  }
  double e = std::sqrt(dx * dx + dy * dy);
  // A zero distance gives a zero velocity instead of NaN from 0/0.
  if (e == 0) e = 1;
  // Example: t 3 toward dx 3, dy 4 gives e 5 and the velocity (1.8, 2.4).
  vx = t * dx / e;
  vy = t * dy / e;
  if (oldScroll) {
    vx += AutoVX();
    vy += AutoVY();
  } else if (target) {
    // An unsynced target gets the scroll taken off, and a synced target chased by an unsynced
    // aimer is led; when both are synced nothing changes.
    if (!target->m_bAutoScrollSync) {
      vx -= AutoVX();
      vy -= AutoVY();
    } else if (!aimerSync) {
      LeadTarget(dx, dy, fromX, fromY, toX, toY, vx, vy);
    }
  }
  cmd.m_dMoveX = vx;
  cmd.m_dMoveY = vy;
  cmd.m_nFacingReq = DirectionOf(vx);
  // Arrival is a box of |t| on each axis, so at t 2 an offset of (1.5, −2) counts; the velocity is
  // still written first.
  if (stop && std::fabs(dx) <= std::fabs(t) && std::fabs(dy) <= std::fabs(t)) return 1;
  return 0;
}

int AimVectorX(cFlowCmd& cmd, const cChara* target, double fromX, double toX, double t, int aimerSync, int stop) {
  double v;
  // Equal positions count as left, with facing 1 and speed −t.
  if (fromX >= toX) {
    cmd.m_nFacingReq = 1;
    v = -t;
  } else {
    cmd.m_nFacingReq = 2;
    v = t;
  }
  // Unlike AimVector, the compatibility flag here adds the scroll only for an unsynced aimer
  // chasing a synced target, and nothing is taken off otherwise.
  if (g_System.m_bCompat212 && !aimerSync && target && target->m_bAutoScrollSync) v += AutoVX();
  cmd.m_dMoveX = v;
  cmd.m_dMoveY = 0;
  // The test is strictly greater, unlike AimVector's ≤: at t 2 and a distance of exactly 2 this
  // returns 0, where AimVector with dy 0 returns 1.
  return (stop && std::fabs(t) > std::fabs(fromX - toX)) ? 1 : 0;
}

int AimVectorY(cFlowCmd& cmd, const cChara* target, double fromY, double toY, double t, int aimerSync, int stop) {
  const double v = fromY >= toY ? -t : t;
  // The same facing request DirectionOf gives when there is no horizontal motion.
  cmd.m_nFacingReq = 0;
  cmd.m_dMoveX = 0;
  cmd.m_dMoveY = v + ((g_System.m_bCompat212 && !aimerSync && target && target->m_bAutoScrollSync) ? AutoVY() : 0);
  return (stop && std::fabs(t) > std::fabs(fromY - toY)) ? 1 : 0;
}

namespace {
// nullptr when the command has no definition; callers then treat the movement as having no
// settings.
const cEdMove* MoveOf(const cFlowCmd& cmd) { return cmd.m_lpDef ? cmd.m_lpDef->m_Move.Get() : nullptr; }

// With "ブレを防止": the screen rectangles refreshed unless the movement is
// inertial; the caller then places the aimer.
bool SettleOnArrival(cChara& aimer, const cFlowCmd& cmd, cChara* target) {
  const cEdMove* move = MoveOf(cmd);
  // false leaves the aimer where the computed velocity takes it.
  if (!move || !move->m_bNoJitter) return false;
  if (!move->m_bInertia) {
    aimer.UpdateScreenRect();
    if (target) target->UpdateScreenRect();
  }
  return true;
}
}  // namespace

int AimAt(cChara& aimer, cFlowCmd& cmd, cChara* target, double toX, double toY, int aimerSync, int stop) {
  // freeOnly is 0, so a negative command speed takes the diagonal path, which never reports
  // arrival and so never places the aimer.
  const int arrived = AimVector(cmd, target, aimer.ScreenCentreX(), aimer.ScreenCentreY(), toX, toY, cmd.m_dSpeed,
                                aimerSync, 0, stop);
  // ArriveAt runs after the velocity is written. It zeroes both velocity components and moves the
  // centre to the truncated point: 12.7 becomes 12 and −3.5 becomes −3.
  if (arrived && SettleOnArrival(aimer, cmd, target))
    aimer.ArriveAt(rt::TruncToInt(toX), rt::TruncToInt(toY), &cmd);
  return arrived;
}

int AimAtX(cChara& aimer, cFlowCmd& cmd, cChara* target, double toX, int aimerSync, int stop) {
  const int arrived = AimVectorX(cmd, target, aimer.ScreenCentreX(), toX, cmd.m_dSpeed, aimerSync, stop);
  // Works as AimAt does along x; ArriveAtX still clears both velocity components.
  if (arrived && SettleOnArrival(aimer, cmd, target)) aimer.ArriveAtX(rt::TruncToInt(toX), &cmd);
  return arrived;
}

int AimAtY(cChara& aimer, cFlowCmd& cmd, cChara* target, double toY, int aimerSync, int stop) {
  const int arrived = AimVectorY(cmd, target, aimer.ScreenCentreY(), toY, cmd.m_dSpeed, aimerSync, stop);
  if (arrived && SettleOnArrival(aimer, cmd, target)) aimer.ArriveAtY(rt::TruncToInt(toY), &cmd);
  return arrived;
}

// ---- waves ------------------------------------------------------------------------

namespace {
// Removes at most one period per call and leaves a negative phase as it is; the phase counts
// steps, hence the period of 360 × steps per frame.
void AdvancePhase(double& phase, double step) {
  phase += step;
  const double full = 360.0 * StepsPerFrame();
  if (phase >= full) phase -= full;
}
}  // namespace

// The per-step derivative of a·sin(kr·(phase/d + offset)), taken at the phase before it advances:
// a 10, k 90, d 1 and phase 0 give 10 × π/2 ≈ 15.7.
double WaveVelocity(double a, double k, double& phase, double step, double offset) {
  const double kr = k * M_PI / 180.0, d = StepsPerFrame();
  const double v = a * kr * std::cos(kr * (phase / d + offset)) / d;
  AdvancePhase(phase, step);
  return v;
}

double WaveAcceleration(double a, double k, double& phase, double step, double offset) {
  const double kr = k * M_PI / 180.0, d = StepsPerFrame();
  // The second derivative, hence the negated sine and the division by d².
  const double v = -a * kr * kr * std::sin(kr * (phase / d + offset)) / (d * d);
  AdvancePhase(phase, step);
  return v;
}

// ---- search -----------------------------------------------------------------------

bool cSearchFilter::Passes(const cChara& c) const {
  // A dead character fails before any filter is checked.
  if (c.m_bDead) return false;
  if (m_bById && c.m_Def.m_nCharaId != m_nCharaId) return false;
  if (m_bByVar) {
    // An index outside the variable vector fails the filter instead of being read.
    if (m_nVarIndex < 0 || m_nVarIndex >= c.m_vVars.GetSize()) return false;
    // Compared in the comparison mode m_nCompare.
    if (!Compare(c.m_vVars[static_cast<size_t>(m_nVarIndex)], m_nVarValue, m_nCompare)) return false;
  }
  if (m_bExclude && c.m_nObjectNo == m_nExcludeNo) return false;
  if (m_bNoInvincible1 && c.m_Def.m_nInvincible == 1) return false;
  if (m_bNoInvincible2 && c.m_Def.m_nInvincible == 2) return false;
  if (m_bNoBlock && c.m_Def.m_bBlock) return false;
  return true;
}

namespace {
// These overloads let one template walk both lists of characters held by value and lists of
// pointers; the pointer list must hold no null.
const cChara& AsChara(const cStageChara& c) { return c; }
const cChara& AsChara(const cChara* c) { return *c; }

// Keeps the nearest on-screen and the nearest off-screen candidate in one pass, then chooses
// between them by mode.
template <class List>
cChara* Nearest(double x, double y, const List& list, int mode, const cSearchFilter& f) {
  const cChara* bestOn = nullptr;
  const cChara* bestOff = nullptr;
  double dOn = 0, dOff = 0;
  for (const auto& e : list) {
    const cChara& c = AsChara(e);
    // Characters that are not present are left out here, on top of the filter.
    if (!c.m_bPresent || !f.Passes(c)) continue;
    // Distance is |Δx| + |Δy|: an offset of (3, −4) counts as 7.
    const double d = std::fabs(c.ScreenCentreX() - x) + std::fabs(c.ScreenCentreY() - y);
    // Mode 1 counts every character as on screen, so the off-screen best stays empty.
    const bool on = mode == 1 || c.m_bOnScreen;
    if (on) {
      // Strictly less keeps the earlier character of the list on a tie.
      if (!bestOn || d < dOn) {
        bestOn = &c;
        dOn = d;
      }
    } else if (!bestOff || d < dOff) {
      bestOff = &c;
      dOff = d;
    }
  }
  const cChara* r = bestOn;
  // Only mode 0 falls back to off screen; mode 2 returns nullptr when nothing on screen passes.
  if (!r && mode == 0) r = bestOff;
  return const_cast<cChara*>(r);
}

// Returns the first character in list order that passes; unlike Nearest, it does not look at
// m_bPresent.
template <class List>
cChara* First(const List& list, const cSearchFilter& f) {
  for (const auto& e : list) {
    const cChara& c = AsChara(e);
    if (f.Passes(c)) return const_cast<cChara*>(&c);
  }
  return nullptr;
}
}  // namespace

cChara* SearchNearest(double x, double y, const std::list<cStageChara>& list, int mode, const cSearchFilter& f) {
  return Nearest(x, y, list, mode, f);
}
cChara* SearchNearest(double x, double y, const std::list<cChara*>& list, int mode, const cSearchFilter& f) {
  return Nearest(x, y, list, mode, f);
}

cChara* FindNearest(double x, double y, const std::list<cStageChara>& list) {
  cSearchFilter f;
  // Leaves out block characters and turns on no other filter.
  f.m_bNoBlock = 1;
  // Mode 2 when the stage asks for on-screen targets only, else mode 0 with its off-screen
  // fallback.
  const int mode = (g_lpStageState && g_lpStageState->m_bTargetOnScreenOnly) ? 2 : 0;
  return SearchNearest(x, y, list, mode, f);
}

cChara* FindNearest(const cGameObject& from, const std::list<cStageChara>& list) {
  return FindNearest(from.ScreenCentreX(), from.ScreenCentreY(), list);
}

cChara* FindFirst(const std::list<cStageChara>& list, const cSearchFilter& f) { return First(list, f); }
cChara* FindFirst(const std::list<cChara*>& list, const cSearchFilter& f) { return First(list, f); }

cChara* FindReferrer(const cChara& chara, int slot, int faction, const cSearchFilter& f) {
  // Walked from the back; AddReferrer appends, so the newest link is found first.
  for (auto it = chara.m_vReferrers.rbegin(); it != chara.m_vReferrers.rend(); ++it) {
    const cChara* r = it->m_lpChara;
    // Only links under the requested slot count, and null entries are skipped.
    if (!r || it->m_nSlot != slot) continue;
    // Any negative faction matches every faction.
    if (faction >= 0 && r->m_nFaction != faction) continue;
    if (!f.Passes(*r)) continue;
    return const_cast<cChara*>(r);
  }
  return nullptr;
}

cAimPoint AimTargetPoint(const cChara& chara, const cFlowCmd& cmd) {
  cAimPoint p;
  const cEdMove* move = MoveOf(cmd);
  // Without a movement definition, target slot 0 is asked for.
  const cChara* target = chara.Target(move ? move->m_nTarget : 0);
  // No target gives an invalid point at (0, 0).
  if (!target) return p;
  p.m_bValid = true;
  const bool noX = move && move->m_bNoMoveX;
  const bool noY = move && move->m_bNoMoveY;
  // Only the coordinate the movement uses: x alone without vertical movement
  // (or without both), y alone without horizontal movement.
  const bool wantX = noY || !noX;
  const bool wantY = !noY;
  // A coordinate that is not wanted stays 0, so callers read only the coordinates the movement
  // uses.
  if (wantX) p.m_dX = target->ScreenCentreX() + cmd.m_nTargetX;
  if (wantY) p.m_dY = target->ScreenCentreY() + cmd.m_nTargetY;
  return p;
}

int ShotSheet(int n, int reversed) {
  // Sheet n + 18 is taken only when reversal is asked for and that sheet has a surface loaded: n 3
  // gives 21, else 3.
  DDSURFACEDATA* alt = Sheet(n + 18);
  return (reversed && alt && (alt->lpDT || alt->lpDDS)) ? n + 18 : n;
}
