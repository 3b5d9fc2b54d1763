// A shot after it was fired: its making, its step (movement kinds,
// acceleration, lifetime, flight distance), sword swings, moves, block test,
// drawing and the shot list.
#include <algorithm>
#include <cmath>

#include "data/database.h"
#include "data/system.h"
#include "media/blit.h"
#include "runtime/stage_state.h"
#include "runtime/aim.h"
#include "runtime/arith.h"
#include "runtime/chara.h"
#include "runtime/frame_source.h"
#include "runtime/shot.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Steps per frame as the stage's value, or 1 when that value is 0 or negative, so the divisions by
// it below never divide by zero.
int Spf() { return g_Stage.m_nHitSteps > 0 ? g_Stage.m_nHitSteps : 1; }
// Velocity of the camera's own scrolling on each axis, or 0 when no play scene exists; Step adds
// it so that synced shots ride along with the camera.
double AutoVX() { return g_lpStageState ? g_lpStageState->m_AxisX.AutoVelocity() : 0.0; }
double AutoVY() { return g_lpStageState ? g_lpStageState->m_AxisY.AutoVelocity() : 0.0; }
int T(double v) { return rt::TruncToInt(v); }

// The sword type a sword shot swings, or null.
const cEdSwordType* SwordTypeOf(const cShot& s) {
  const auto& types = g_Database.m_vecSwordType;
  // For a sword shot the trajectory field holds the sword type's index; an index outside the
  // database's list gives null.
  const int n = s.m_Def.m_nTrajectory;
  return n >= 0 && n < types.GetSize() ? &types[static_cast<size_t>(n)] : nullptr;
}

// The nesting depth of StepShots (removals are deferred while it is above 0).
int g_nShotWalk = 0;

// The nearest character of a faction's list (heroes included), from a point
// on screen, by the stage's target choice; block characters left out.
cChara* NearestOfFaction(double x, double y, int faction) {
  // Returns null when there is no play scene or the faction has no group list.
  if (!g_lpStageState || faction < 0 || faction >= g_lpStageState->m_vecGroupChara.GetSize()) return nullptr;
  cSearchFilter f;
  f.m_bNoBlock = 1;
  // SearchNearest gets mode 2 when targets are limited to the screen, else mode 0.
  const int mode = g_lpStageState->m_bTargetOnScreenOnly ? 2 : 0;
  return SearchNearest(x, y, g_lpStageState->m_vecGroupChara[static_cast<size_t>(faction)], mode, f);
}

}  // namespace

void cShot::CopyShotState(const cShot& o) {
  // A copy from itself returns at once.
  if (&o == this) return;
  CopyObjectState(o);
  m_nOwnerNo = o.m_nOwnerNo;
  m_bIsShot = o.m_bIsShot;
  m_nFlightSteps = o.m_nFlightSteps;
  m_nLifeSteps = o.m_nLifeSteps;
  m_nMoveCount = o.m_nMoveCount;
  m_nSwordPos = o.m_nSwordPos;
  m_dAccel = o.m_dAccel;
  m_dVelX = o.m_dVelX;
  m_dVelY = o.m_dVelY;
  m_bAccelOn = o.m_bAccelOn;
  m_dMoveSpeed = o.m_dMoveSpeed;
  m_nMoveStart = o.m_nMoveStart;
  m_nMoveEnd = o.m_nMoveEnd;
  m_dWavePhase = o.m_dWavePhase;
  m_dSwingSin = o.m_dSwingSin;
  m_dSwingCos = o.m_dSwingCos;
  m_nMoveDone = o.m_nMoveDone;
  m_nShotOffX = o.m_nShotOffX;
  m_nShotOffY = o.m_nShotOffY;
  m_nShotW = o.m_nShotW;
  m_nShotH = o.m_nShotH;
  m_nBaseShotOffX = o.m_nBaseShotOffX;
  m_nBaseShotOffY = o.m_nBaseShotOffY;
  m_nBaseShotW = o.m_nBaseShotW;
  m_nBaseShotH = o.m_nBaseShotH;
  m_rcShotHit = o.m_rcShotHit;
  m_lstHits = o.m_lstHits;
  // The settings are copied whole, so a copy made mid-flight keeps whatever Wave already rewrote,
  // such as the amplitude in pixels.
  m_Def = o.m_Def;
  m_bAttack = o.m_bAttack;
  m_nValidFlow = o.m_nValidFlow;
  m_bRemoved = o.m_bRemoved;
}

void cShot::ScaleHitArea(int factor) {
  // Each value is built from the factor-1 base, so scaling again replaces the old size instead of
  // compounding it. For example, base offset 4 and width 8 at factor 2 give offset 8 and width 16.
  m_nShotOffX = factor * m_nBaseShotOffX;
  m_nShotOffY = factor * m_nBaseShotOffY;
  m_nShotW = factor * m_nBaseShotW;
  m_nShotH = factor * m_nBaseShotH;
  UpdateHitAreaX();
  UpdateHitAreaY();
}

void cShot::AdjustForScale(int newFactor, int oldFactor, int flag) {
  (void)flag;
  // The top moves up by (new − old) × hit height ÷ 2. For example, a 16-pixel height going from
  // factor 1 to factor 2 lifts the top by 8 pixels. The flag is ignored.
  m_rcHit.m_dTop -= static_cast<double>(newFactor - oldFactor) * m_nHitH / 2;
  ClampY(2);
}

void cShot::UpdateHitAreaX() {
  // The shot rectangle starts at the truncated object left plus the offset and is inclusive. For
  // example, left 100.7, offset 4 and width 8 give 104 to 111.
  m_rcShotHit.m_dLeft = T(m_rcHit.m_dLeft) + m_nShotOffX;
  m_rcShotHit.m_dRight = m_rcShotHit.m_dLeft + m_nShotW - 1;
}

void cShot::UpdateHitAreaY() {
  m_rcShotHit.m_dTop = T(m_rcHit.m_dTop) + m_nShotOffY;
  m_rcShotHit.m_dBottom = m_rcShotHit.m_dTop + m_nShotH - 1;
}

double cShot::MoveSpeed() const {
  // Example: speed 30, per-clone speed 5, clone 2 and 2 steps a frame give (30 + 10) × 0.1 ÷ 2 =
  // 2.0 pixels per step.
  return (m_Def.m_nSpeed + static_cast<double>(m_Def.m_nSpeedClone) * m_nCloneValue) * 0.1 / Spf();
}

int cShot::StepsFor(int halfBlocks) const {
  const double v = m_dMoveSpeed;
  if (v == 0.0) return 0;
  // A half block counts as 16 pixels and the sign of the speed is ignored. For example, 4 half
  // blocks at speed −2 gives 64 ÷ 2 = 32 steps.
  return T(16.0 * halfBlocks / std::fabs(v));
}

void cShot::Init(int objectNo, cChara* owner, int kind, const cEdShot& settings, const cFireState& f) {
  m_Def = settings;
  // Size 0 counts as 1, so scaling never shrinks the shot to nothing.
  if (m_Def.m_nGiant == 0) m_Def.m_nGiant = 1;
  const int giant = m_Def.m_nGiant;
  int face;
  // A shot faces the sign of its horizontal fire velocity. With no horizontal velocity it takes
  // the owner's facing, or left when there is no owner.
  if (f.m_dFireVelX > 0) face = 1;
  else if (f.m_dFireVelX == 0) face = owner ? owner->m_bFaceRight : 0;
  else face = 0;
  int w = 16, h = 16;
  // Kind 12 is a sword. SwordTypeOf reads m_Def, so the settings must be assigned above first. Its
  // size is the first position's size with a minimum of 1, or 16 × 16 when the type is missing or
  // empty.
  if (kind == 12) {
    m_bIsShot = 0;
    const cEdSwordType* type = SwordTypeOf(*this);
    if (type && !type->m_vecPos.empty()) {
      w = std::max(1, type->m_vecPos[0].m_nWidth);
      h = std::max(1, type->m_vecPos[0].m_nHeight);
    }
  } else {
    m_bIsShot = 1;
  }
  m_nOwnerNo = owner ? owner->m_nObjectNo : 0;
  int faction = m_Def.m_nFaction;
  // The owner's faction is also written into the shot's copy of the settings, so later reads of
  // m_Def agree with the object's faction.
  if (m_Def.m_bSameFaction && owner) {
    faction = owner->m_Def.m_nFaction;
    m_Def.m_nFaction = static_cast<std::uint8_t>(faction);
  }
  cGameObject::Init(objectNo, owner ? owner->m_nControl : 0, owner ? owner->m_nPlayerNo : 0, faction,
                    m_Def.m_nGraphic, nullptr, 0, 0, 0, w, h, w, h, face, 1, f.m_nClone);
  if (!m_bIsShot) {
    // A sword's hit box is its whole graphic.
    m_nBaseShotOffX = m_nBaseShotOffY = 0;
    m_nBaseShotW = w;
    m_nBaseShotH = h;
  } else {
    // An owner with control 0 counts as a hero. The stage's hit size for that side is centred on
    // the 16-pixel chip; for example, width 6 gives offset 8 − 3 = 5, which covers pixels 5 to 10.
    const bool hero = owner && owner->m_nControl == 0;
    const int rw = hero ? g_Stage.m_nHeroShotCharaW : g_Stage.m_nEnemyShotCharaW;
    const int rh = hero ? g_Stage.m_nHeroShotCharaH : g_Stage.m_nEnemyShotCharaH;
    m_nBaseShotW = rw;
    m_nBaseShotH = rh;
    m_nBaseShotOffX = 8 - rw / 2;
    m_nBaseShotOffY = 8 - rh / 2;
  }
  m_nShotOffX = m_nBaseShotOffX;
  m_nShotOffY = m_nBaseShotOffY;
  m_nShotW = m_nBaseShotW;
  m_nShotH = m_nBaseShotH;
  SetScale(giant, 1, 1);
  m_rcHit.m_dLeft = f.m_nFireX;
  RefreshX();
  m_rcHit.m_dTop = f.m_nFireY;
  ClampY(2);
  const int n = Spf();
  const double vx = f.m_dFireVelX, vy = f.m_dFireVelY;
  // Fire velocities are given per frame; dividing by the steps per frame turns them into per-step
  // values.
  m_dVelX = vx / n;
  m_dVelY = vy / n;
  if (m_Def.m_bAccel) {
    m_bAccelOn = 1;
    // Example: acceleration 10, no per-clone part and 2 steps a frame give 0.5 per step.
    m_dAccel = (m_Def.m_nAccel + static_cast<double>(m_Def.m_nAccelClone) * f.m_nClone) * 0.1 / n;
    // The acceleration is split along the fire direction: a diagonal uses the unit vector, a
    // single axis uses its sign, and no velocity gives no acceleration.
    if (vx != 0 && vy != 0) {
      const double len = std::sqrt(vx * vx + vy * vy);
      m_dInertiaX = PerStepToPerFrame(vx / len * m_dAccel);
      m_dInertiaY = PerStepToPerFrame(vy / len * m_dAccel);
    } else if (vx != 0) {
      m_dInertiaX = (vx > 0 ? 1 : -1) * PerStepToPerFrame(m_dAccel);
      m_dInertiaY = 0;
    } else if (vy != 0) {
      m_dInertiaX = 0;
      m_dInertiaY = (vy > 0 ? 1 : -1) * PerStepToPerFrame(m_dAccel);
    } else {
      m_dInertiaX = m_dInertiaY = 0;
    }
  } else {
    m_bAccelOn = 0;
    m_dAccel = 0;
    m_dInertiaX = m_dInertiaY = 0;
  }
  m_dSpeedX = m_dSpeedY = 0;
  m_bAutoScrollSync = m_Def.m_bSyncScroll;
  // Lifetime in tenths of a second becomes steps at 6 × steps per frame; for example, 5 with 2
  // steps a frame gives 60 steps. The product is widened to 64 bits and clamped so that a large
  // lifetime cannot overflow.
  if (m_Def.m_bLifetime) m_nLifeSteps = static_cast<std::int32_t>(std::clamp<long long>(
                             static_cast<long long>(f.m_nFireLifetime) * n * 6, INT32_MIN, INT32_MAX));
  // Example: distance 4 half blocks, hit width 16 and fire speed 6 at 2 steps a frame give D = 48
  // and s = 3, so the shot flies for 16 steps.
  if (m_Def.m_bRange) {
    const double s = std::fabs(f.m_dFireSpeed / n);
    const double D = std::max(0, f.m_nFireDistance * 16 - m_nHitW);
    if (D > 0 && s > 0) {
      m_nFlightSteps = T(D / s);
    } else {
      // With no distance or no speed, the flight lasts one frame. If one frame's travel would pass
      // the hit width, it is cut to width ÷ s steps.
      m_nFlightSteps = n;
      if (s > 0 && T(n * s) > m_nHitW) m_nFlightSteps = T(m_nHitW / s);
    }
    // A flight shorter than one frame is stretched to a full frame, with the velocity rescaled so
    // that D is still covered. The velocity is split by the share of |vx| + |vy|. For example, D
    // 16 over 4 steps moving only right gives 4 pixels per step.
    if (m_nFlightSteps < n) {
      const double sum = std::fabs(vx) + std::fabs(vy);
      if (sum > 0) {
        m_dVelX = (D / n) * vx / sum;
        m_dVelY = (D / n) * vy / sum;
      } else {
        m_dVelX = m_dVelY = 0;
      }
      m_nFlightSteps = n;
    }
  }
  // Count 0 tells each movement routine that the next call is its first step.
  m_nMoveCount = m_nSwordPos = m_nMoveDone = 0;
  m_dMoveSpeed = 0;
  m_nMoveStart = m_nMoveEnd = 0;
  m_dWavePhase = m_dSwingSin = m_dSwingCos = 0;
  m_lpOwnerPending = owner;
  // The homing target is whatever the owner's Target returns for the settings' target choice.
  m_lpTargetPending = owner ? owner->Target(m_Def.m_nTrajTarget) : nullptr;
  m_bAttack = m_Def.m_bAttack;
  m_nValidFlow = m_Def.m_nFlowId;
}

void cShot::AlignAcceleration() {
  // Uses the same split as Init, but taken from the current velocity, so the acceleration turns
  // with each steer or wave change.
  if (!m_bAccelOn) return;
  const double vx = m_dVelX, vy = m_dVelY;
  if (vx != 0 && vy != 0) {
    const double len = std::sqrt(vx * vx + vy * vy);
    m_dInertiaX = PerStepToPerFrame(vx / len * m_dAccel);
    m_dInertiaY = PerStepToPerFrame(vy / len * m_dAccel);
  } else if (vx != 0) {
    m_dInertiaX = (vx > 0 ? 1 : -1) * PerStepToPerFrame(m_dAccel);
    m_dInertiaY = 0;
  } else if (vy != 0) {
    m_dInertiaX = 0;
    m_dInertiaY = (vy > 0 ? 1 : -1) * PerStepToPerFrame(m_dAccel);
  } else {
    m_dInertiaX = m_dInertiaY = 0;
  }
}

void cShot::SteerTo(const cGameObject& target) {
  // The screen rectangle is refreshed first, because the centres are read from it. A target that
  // is not a character reaches AimVector as null.
  UpdateScreenRect();
  cFlowCmd aim;
  AimVector(aim, dynamic_cast<const cChara*>(&target), ScreenCentreX(), ScreenCentreY(), target.ScreenCentreX(),
            target.ScreenCentreY(), m_dMoveSpeed, m_bAutoScrollSync, 1, 0);
  m_dVelX = aim.m_dMoveX;
  m_dVelY = aim.m_dMoveY;
  AlignAcceleration();
}

// ---- movement kinds ---------------------------------------------------------------

namespace {

// Trajectory 0 leaves the velocity as it is.
void MoveNone(cShot&) {}

cGameObject* AimTargetOf(cShot& s, int kind) {
  // Kind 2 takes its faction from parameter 1, and kinds 5 and 7 take it from parameter 2.
  const int p = kind == 2 ? s.m_Def.m_nTrajParam[1] : s.m_Def.m_nTrajParam[2];
  switch (kind) {
    case 1: case 4: return FirstHero();
    case 3: return s.m_lpOwner ? s.m_lpOwner->Target(s.m_Def.m_nTrajTarget) : nullptr;
    case 6: {
      cChara* t = s.m_lpOwner ? s.m_lpOwner->Target(s.m_Def.m_nTrajTarget) : nullptr;
      // Kind 6 gives up on a dead target or one with no HP left.
      return t && !t->m_bDead && t->m_nHP > 0 ? t : nullptr;
    }
    case 2: case 5: case 7:
      s.UpdateScreenRect();
      return NearestOfFaction(s.ScreenCentreX(), s.ScreenCentreY(), p);
    default: return nullptr;
  }
}

void Aim(cShot& s) {
  if (s.m_nMoveDone) return;
  if (s.m_nMoveCount == 0) {
    s.m_dMoveSpeed = s.MoveSpeed();
    // Parameter 0 gives the turn point in half blocks, and 0 means turning at once. For example, 4
    // half blocks at speed 2 turns at step 32.
    s.m_nMoveStart = s.m_Def.m_nTrajParam[0] != 0 ? s.StepsFor(s.m_Def.m_nTrajParam[0]) : 0;
  }
  if (s.m_nMoveCount == s.m_nMoveStart) {
    if (cGameObject* t = AimTargetOf(s, s.m_Def.m_nTrajectory)) s.SteerTo(*t);
    // The aim happens once: the routine is marked done even when no target is found.
    s.m_nMoveDone = 1;
  }
  ++s.m_nMoveCount;
}

void Home(cShot& s) {
  if (s.m_nMoveCount == 0) {
    s.m_dMoveSpeed = s.MoveSpeed();
    // Example: parameters 2 and 6 at speed 2 give start 16 and end 48, so the shot steers on steps
    // 16 to 47.
    s.m_nMoveStart = s.StepsFor(s.m_Def.m_nTrajParam[0]);
    s.m_nMoveEnd = s.StepsFor(s.m_Def.m_nTrajParam[1]);
  }
  // Once the end is reached, the count stops growing, so every later call returns here.
  if (s.m_nMoveCount >= s.m_nMoveEnd) {
    s.m_nMoveDone = 1;
    return;
  }
  if (s.m_nMoveCount >= s.m_nMoveStart) {
    if (cGameObject* t = AimTargetOf(s, s.m_Def.m_nTrajectory)) s.SteerTo(*t);
  }
  ++s.m_nMoveCount;
}

// A wave speed of 0 has no phase to advance: such a wave flies straight.
// The amplitude is given in half blocks; the first step turns it into pixels
// in the shot's copy of the settings, which every step then uses as it is
// (16 pixels a half block, not 16 times that again).
void Wave(cShot& s) {
  const double D = Spf();
  const double k = s.m_Def.m_nTrajParam[1];
  if (s.m_nMoveCount == 0) {
    s.m_Def.m_nTrajParam[0] = static_cast<std::int16_t>(std::clamp(s.m_Def.m_nTrajParam[0] * 16, -32768, 32767));
    // Count 1 sends every later call to the acceleration branch, and the count never grows after
    // that.
    s.m_nMoveCount = 1;
    if (k == 0) {
      s.m_nMoveDone = 1;
      return;
    }
    // The start phase is parameter 2 plus 180 for a left-facing shot, scaled as steps per frame ×
    // start ÷ k. For example, 90 with k 30 at 2 steps a frame gives 6.
    const double start = s.m_Def.m_nTrajParam[2] + (s.m_bFaceRight ? 0 : 180);
    s.m_dWavePhase = D * (start / k);
    const double u = WaveVelocity(s.m_Def.m_nTrajParam[0], k, s.m_dWavePhase, 1, 0);
    double phi = std::atan2(s.m_dVelY, s.m_dVelX);
    if (phi < 0) phi += kTwoPi;
    // The swing runs at 90° to the flight direction. For example, a shot flying right has φ 0, so
    // the swing is θ −90°, with cos 0 and sin −1, which is vertical.
    const double th = (phi * 57.29577951308239 - 90) * 0.017453292519943278;
    s.m_dSwingCos = std::cos(th);
    s.m_dSwingSin = std::sin(th);
    s.m_dVelX += u * s.m_dSwingCos;
    s.m_dVelY += u * s.m_dSwingSin;
  } else {
    if (k == 0) return;
    const double u = WaveAcceleration(s.m_Def.m_nTrajParam[0], k, s.m_dWavePhase, 1, 0);
    const double nx = s.m_dVelX + u * s.m_dSwingCos, ny = s.m_dVelY + u * s.m_dSwingSin;
    auto flipped = [](double a, double b) { return (a < 0 && b > 0) || (a > 0 && b < 0); };
    // A velocity component that the wave would turn past zero is set to 0 instead of changing
    // sign.
    s.m_dVelX = flipped(s.m_dVelX, nx) ? 0 : nx;
    s.m_dVelY = flipped(s.m_dVelY, ny) ? 0 : ny;
  }
  s.AlignAcceleration();
}

void Fall(cShot& s) {
  if (s.m_nMoveDone) return;
  if (s.m_nMoveCount == 0) {
    s.m_dMoveSpeed = s.MoveSpeed();
    s.m_nMoveStart = s.StepsFor(s.m_Def.m_nTrajParam[0]);
  }
  if (s.m_nMoveCount >= s.m_nMoveStart) {
    s.SetFlyKind(0);
    // The shot's own vertical velocity seeds the vertical speed once. After that the routine is
    // done.
    s.m_dSpeedY = s.m_dVelY;
    s.m_nMoveDone = 1;
  }
  ++s.m_nMoveCount;
}

using MoveRoutine = void (*)(cShot&);
// Indexed by trajectory: 0 none, 1 to 3 aim, 4 to 7 home, 8 wave and 9 fall. Step calls the table
// only below 10.
const MoveRoutine MoveTable[10] = {MoveNone, Aim, Aim, Aim, Home, Home, Home, Home, Wave, Fall};

}  // namespace

int cShot::Step() {
  if (!m_bIsShot) return SwordStep();
  // Scroll sync is off under the 2.12 compatibility flag. A non-flying shot keeps its vertical
  // speed from the last step instead of restarting it.
  const bool sync = !g_System.m_bCompat212 && m_Def.m_bSyncScroll;
  m_dSpeedX = sync ? AutoVX() : 0;
  if (m_bFlying) m_dSpeedY = sync ? AutoVY() : 0;
  const int kind = m_Def.m_nTrajectory;
  if (kind < 10) MoveTable[kind](*this);
  if (m_bAccelOn) {
    m_dVelX += m_dInertiaX;
    if (m_bFlying) m_dVelY += m_dInertiaY;
    else m_dSpeedY += m_dInertiaY;
  }
  m_dSpeedX += m_dVelX;
  if (m_bFlying) m_dSpeedY += m_dVelY;
  if (m_Def.m_bLifetime) {
    // The removal comes on the step after the count reaches 0. For example, a count of 60 moves
    // the shot for 60 steps and removes it on the 61st.
    if (m_nLifeSteps <= 0) return 1;
    --m_nLifeSteps;
  }
  // A speed of 0 keeps the current facing.
  if (m_dSpeedX != 0) m_bFaceRight = m_dSpeedX >= 0 ? 1 : 0;
  // The distance's last step still moves the shot: it ends in the step after
  // its count has run out, so a shot covers its whole distance.
  if (m_Def.m_bRange) {
    if (m_nFlightSteps > 0) {
      --m_nFlightSteps;
    } else {
      if (!m_Def.m_bNoVanishAtEnd) return 1;
      // A shot that stays at the end of its range stops: trajectory 0 runs no movement routine,
      // and only the scroll speed is left.
      m_dVelX = m_dVelY = 0;
      m_Def.m_nTrajectory = 0;
      m_dSpeedX = sync ? AutoVX() : 0;
      m_dSpeedY = sync ? AutoVY() : 0;
      m_dInertiaX = m_dInertiaY = 0;
      m_bAccelOn = 0;
    }
  }
  return 0;
}

int cShot::SwordStep() {
  // The owner is looked up by number on every step. Once it is gone, the sword ends.
  cChara* owner = FindCharaById(m_nOwnerNo);
  if (!owner) return 1;
  owner->UpdateScreenRect();
  m_bFaceRight = owner->m_bFaceRight;
  const cEdSwordType* type = SwordTypeOf(*this);
  if (!type || m_nSwordPos < 0 || m_nSwordPos >= type->m_vecPos.GetSize()) return 1;
  const cEdSwordPos& pos = type->m_vecPos[static_cast<size_t>(m_nSwordPos)];
  const int n = m_Def.m_nGiant < 1 ? 1 : m_Def.m_nGiant;
  if (m_nMoveCount == 0) {
    m_nBaseGraphicW = m_nBaseHitW = m_nBaseShotW = pos.m_nWidth;
    m_nBaseGraphicH = m_nBaseHitH = m_nBaseShotH = pos.m_nHeight;
    m_nGraphicW = m_nHitW = m_nShotW = n * pos.m_nWidth;
    m_nGraphicH = m_nHitH = m_nShotH = n * pos.m_nHeight;
    m_nBaseShotOffX = m_nBaseShotOffY = m_nShotOffX = m_nShotOffY = 0;
  }
  const int w = m_nGraphicW, h = m_nGraphicH;
  // The screen rectangle is in screen pixels, so the camera position is added to get map pixels.
  // For example, facing right with screen right 200 and camera 1000 gives left 1201.
  const double sx = g_lpStageState ? g_lpStageState->m_AxisX.m_dPos : 0;
  const double sy = g_lpStageState ? g_lpStageState->m_AxisY.m_dPos : 0;
  const cScreenRect& r = owner->m_rcScreen;
  const int W = owner->m_nGraphicW, H = owner->m_nGraphicH;
  const bool right = owner->m_bFaceRight == 1;
  double& x = m_rcHit.m_dLeft;
  double& y = m_rcHit.m_dTop;
  // Direction 0 is in front, 1 behind with the facing reversed, 2 above and centred, and 3 below
  // and centred.
  switch (pos.m_nDirection) {
    case 0:
      x = right ? sx + r.m_nRight + 1 : sx + r.m_nLeft - w;
      y = r.m_nTop + H / 2 + sy - h / 2;
      break;
    case 1:
      m_bFaceRight = right ? 0 : 1;
      x = right ? sx + r.m_nLeft - w : sx + r.m_nRight + 1;
      y = r.m_nTop + H / 2 + sy - h / 2;
      break;
    case 2:
      x = r.m_nLeft + W / 2 + sx - w / 2;
      y = r.m_nTop + sy - h;
      break;
    case 3:
      x = r.m_nLeft + W / 2 + sx - w / 2;
      y = sy + r.m_nBottom + 1;
      break;
    default: break;
  }
  // Only a right-facing owner lets the flip flags negate the offsets.
  if (right) {
    x += (pos.m_bFlipX ? -1 : 1) * n * pos.m_nOffsetX;
    y += (pos.m_bFlipY ? -1 : 1) * n * pos.m_nOffsetY;
  } else {
    x += n * pos.m_nOffsetX;
    y += n * pos.m_nOffsetY;
  }
  ClampShotX();
  ClampY(2);
  ++m_nMoveCount;
  // Each position is held for time × 6 × steps per frame + 1 steps; for example, time 2 at 1 step
  // a frame holds it 13 steps. The sword then moves to the next position and ends after the last
  // one.
  if (m_nMoveCount <= pos.m_nTime * Spf() * 6) return 0;
  m_nMoveCount = 0;
  ++m_nSwordPos;
  return m_nSwordPos >= type->m_vecPos.GetSize() ? 1 : 0;
}

int cShot::MoveX() {
  if (m_dInertiaX != 0) m_dSpeedX += m_dInertiaX;
  // With no speed the shot is neither moved nor clamped.
  if (m_dSpeedX == 0) return 0;
  const double limit = g_Stage.m_dSpeedLimitStep;
  // The speed is limited to ± the stage's per-step limit before it moves the shot.
  if (m_dSpeedX > limit) m_dSpeedX = limit;
  else if (m_dSpeedX < -limit) m_dSpeedX = -limit;
  m_rcHit.m_dLeft += m_dSpeedX;
  ClampShotX();
  return 0;
}

int cShot::MoveY() {
  if (m_dInertiaY != 0) m_dSpeedY += m_dInertiaY;
  if (m_dSpeedY != 0) MoveByY(2);
  return 0;
}

int cShot::ClampShotX() {
  int code = 0;
  const int w = m_nHitW;
  // Only objects narrower than the margin are kept inside the padded map, and 3 reports that they
  // were clamped. For example, extent 2000, width 16 and left 1990 become 1984.
  if (w < kMarginPixels && g_lpStageState) {
    const int extent = g_lpStageState->m_AxisX.m_nPadded;
    if (m_rcHit.m_dLeft < 0) {
      m_rcHit.m_dLeft = 0;
      code = 3;
    } else if (m_rcHit.m_dLeft + w - 1 >= extent) {
      m_rcHit.m_dLeft = extent - w;
      code = 3;
    }
  }
  RefreshX();
  return code;
}

int cShot::IsInBlock() const {
  if (m_Def.m_bPierceBlock || !g_lpStageState) return 0;
  const int shift = g_lpStageState->m_AxisX.m_nPitchShift;
  auto hits = [&](double px, double py) {
    // Block cells are 32 pixels, and a row holds 1 << shift cells. For example, shift 8 and point
    // (100, 70) give column 3, row 2 and index 515. Points off the map do not hit.
    const int c = T(px) >> 5, r = T(py) >> 5;
    if (c < 0 || r < 0 || c >= (1 << shift)) return false;
    const size_t index = (static_cast<size_t>(r) << shift) + static_cast<size_t>(c);
    if (index >= g_vecBlockMap.size()) return false;
    return g_vecBlockMap[index].GetHitKind(m_nFaction) != 0;
  };
  const cHitRect& rc = m_rcHit;
  // Boxes of up to 32 pixels a side test only their four corners.
  if (m_nHitW > 32 || m_nHitH > 32) {
    // A grid of points every 32 pixels with the last on the far edge, so a
    // block between the corners is met too.
    for (double y = rc.m_dTop;; y += 32) {
      const double py = std::min(y, rc.m_dBottom);
      for (double x = rc.m_dLeft;; x += 32) {
        const double px = std::min(x, rc.m_dRight);
        if (hits(px, py)) return 1;
        // Example: a box 80 wide from 0 tests x = 0, 32, 64 and then 79.
        if (px >= rc.m_dRight) break;
      }
      if (py >= rc.m_dBottom) break;
    }
    return 0;
  }
  return hits(rc.m_dLeft, rc.m_dTop) || hits(rc.m_dLeft, rc.m_dBottom) || hits(rc.m_dRight, rc.m_dTop) ||
                 hits(rc.m_dRight, rc.m_dBottom)
             ? 1
             : 0;
}

void cShot::Draw(DDSURFACEDATA* dst, int paused) {
  if (m_Def.m_bTransparent) return;
  UpdateScreenRect();
  // While paused, the animation frame is read without advancing.
  const int frame = paused ? m_Animator.GetValue() : m_Animator.Advance();
  const int giant = m_Def.m_nGiant < 1 ? 1 : m_Def.m_nGiant;
  const int x = m_rcScreen.m_nLeft, y = m_rcScreen.m_nTop;
  if (m_bIsShot) {
    DDSURFACEDATA* sheet = Sheet(ShotSheet(kSheetShot + (m_bFaceRight ? 1 : 0), 0));
    if (!sheet) return;
    // The shot sheets hold every 16 x 16 chip of the shot picture centred in
    // a 32 x 32 cell: graphic g in row g mod 30, its two frames side by side
    // in the column pair g / 30.
    const int g = m_nGraphic < 0 ? 0 : m_nGraphic;
    const int f = frame < 0 ? 0 : frame & 1;
    // Example: graphic 45, frame 1 gives sx 64 + 32 + 8 = 104 and sy 32 × 15 + 8 = 488.
    const int sx = 64 * (g / 30) + 32 * f + 8, sy = 32 * (g % 30) + 8;
    // Enlarged shots stretch the 16 × 16 chip to the graphic size.
    if (giant > 1) DDBltEx(dst, x, y, m_nGraphicW, m_nGraphicH, sheet, sx, sy, 16, 16, 1);
    else DDBlt(dst, x, y, 16, 16, sheet, sx, sy, 1);
    return;
  }
  const cEdSwordType* type = SwordTypeOf(*this);
  if (!type || m_nSwordPos < 0 || m_nSwordPos >= type->m_vecPos.GetSize()) return;
  const cEdSwordPos& pos = type->m_vecPos[static_cast<size_t>(m_nSwordPos)];
  // Sword sheets are indexed as 4 × type + facing. An index outside the list, or no list at all,
  // draws nothing.
  const int index = 4 * m_Def.m_nTrajectory + (m_bFaceRight ? 1 : 0);
  DDSurfaceVector* swords = g_Sheets.m_lpSwordBmp;
  DDSURFACEDATA* sheet = (swords && index >= 0 && index < swords->GetSize()) ? &(*swords)[static_cast<size_t>(index)] : nullptr;
  if (!sheet) return;
  if (giant > 1)
    DDBltEx(dst, x, y, m_nGraphicW, m_nGraphicH, sheet, pos.m_nSrcX, pos.m_nSrcY, pos.m_nWidth, pos.m_nHeight, 1);
  else
    DDBlt(dst, x, y, pos.m_nWidth, pos.m_nHeight, sheet, pos.m_nSrcX, pos.m_nSrcY, 1);
}

// ---- the shot list -------------------------------------------------------------------

cShot& AddShotToList(std::list<cShot>& list, const cShot& shot) {
  // The copy is made in place in the list node, whose address stays fixed, so the faction list can
  // hold a pointer to it.
  list.emplace_back();
  cShot& stored = list.back();
  stored.CopyShotState(shot);
  if (g_lpStageState) {
    // An out-of-range faction is clamped into the list's range, and the faction lists are grown to
    // kFactionCount first.
    const int faction = std::clamp(static_cast<int>(stored.m_nFaction), 0, kFactionCount - 1);
    if (g_lpStageState->m_vecGroupShot.GetSize() < kFactionCount) g_lpStageState->m_vecGroupShot.resize(kFactionCount);
    g_lpStageState->m_vecGroupShot[static_cast<size_t>(faction)].push_back(&stored);
  }
  return stored;
}

std::list<cShot>::iterator EraseShot(std::list<cShot>& list, std::list<cShot>::iterator pos) {
  if (g_lpStageState)
    for (auto& group : g_lpStageState->m_vecGroupShot) group.remove(&*pos);
  return list.erase(pos);
}

void RemoveShot(std::list<cShot>& list, cShot& shot) {
  // During a walk the shot is only marked. Otherwise the list is searched by address, and a shot
  // not found in it is ignored.
  if (g_nShotWalk > 0) {
    shot.m_bRemoved = 1;
    return;
  }
  for (auto it = list.begin(); it != list.end(); ++it)
    if (&*it == &shot) {
      EraseShot(list, it);
      return;
    }
}

void StepShots(std::list<cShot>& list) {
  // The counter lets RemoveShot and nested walks defer erasing until the outermost walk ends.
  ++g_nShotWalk;
  for (cShot& shot : list) {
    if (shot.m_bRemoved) continue;
    if (shot.Step()) {
      shot.m_bRemoved = 1;
      continue;
    }
    // Swords skip MoveX and MoveY, because SwordStep places them directly.
    if (shot.m_bIsShot) {
      shot.MoveX();
      shot.MoveY();
    }
  }
  --g_nShotWalk;
  if (g_nShotWalk > 0) return;
  for (auto it = list.begin(); it != list.end();) {
    if (it->m_bRemoved) it = EraseShot(list, it);
    else ++it;
  }
}

void InitSwordShot(cShot& shot, int serial, cChara& owner, const cEdShot& record, const cSwordSwing& swing) {
  (void)swing;  // the sword's size comes from its type's first position, as the swing carries it
  cFireState f;
  f.m_nClone = owner.m_nCloneValue;
  // With no fire velocity the sword takes the owner's facing, and it uses the owner's clone value.
  shot.Init(serial, &owner, 12, record, f);
  shot.m_lpOwnerPending = shot.m_lpTargetPending = nullptr;  // the caller links the owner
  shot.m_bPresent = 1;
  if (g_lpStageState) {
    const int faction = std::clamp(static_cast<int>(shot.m_nFaction), 0, kFactionCount - 1);
    if (g_lpStageState->m_vecGroupShot.GetSize() < kFactionCount) g_lpStageState->m_vecGroupShot.resize(kFactionCount);
    // The address of `shot` itself goes into the faction list, unlike AddShotToList, which copies
    // first, so `shot` must be the object that stays.
    g_lpStageState->m_vecGroupShot[static_cast<size_t>(faction)].push_back(&shot);
  }
}
