// Character contacts with blocks and block characters, and the per-step
// gravity of walking characters.
#include "data/system.h"
#include "runtime/stage_state.h"
#include "runtime/arith.h"
#include "runtime/chara.h"

namespace {
// Tolerance, so speeds within 1e-8 of zero do not count as closing in.
constexpr double kCloseIn = 1e-8;
}

void cChara::ClearContacts() {
  m_bTouchLeft = m_bTouchRight = m_bTouchTop = m_bTouchBottom = 0;
  m_dTouchSpeedLeft = m_dTouchSpeedRight = m_dTouchSpeedTop = m_dTouchSpeedBottom = 0;
}

void cChara::LandOnBlock() {
  m_dTouchSpeedBottom = 0;
  m_dSpeedY = 0;
  m_dInertiaY = 0;
  m_bTouchBottom = 1;
  m_bInAir = m_bJumping = m_bJumped = m_bImpacted = 0;
  m_nAirSteps = 0;
  if (m_nControl != 0) m_bHeadHit = 0;
  // The hit box's bottom row becomes the last row above the block's cell.
  const int bottom = rt::TruncToInt(m_rcHit.m_dBottom);
  // Example: bottom 70 gives 70 % 32 = 6, so the box rises 7 and ends at 63, the last row of cell
  // 32..63. RefreshY and OnMovedY run before the triggers, so flows see the settled position.
  m_rcHit.m_dTop -= (bottom % 32) + 1;
  RefreshY();
  OnMovedY();
  FireTrigger(11);
  FireTrigger(15);
  FireTrigger(17);
}

void cChara::HitBlockAbove() {
  m_bJumping = m_bJumped = m_bTouchTop = m_bHeadHit = 1;
  m_dSpeedY = 0;
  m_dInertiaY = 0;
  if (!g_System.m_bCompat780) ClearImpactY();
  // The top moves down to the next cell boundary.
  const int top = rt::TruncToInt(m_rcHit.m_dTop);
  // Example: top 40 moves 24 down to 64. A top already on a boundary, such as 32, still moves a
  // whole cell to 64.
  m_rcHit.m_dTop += 32 - (top % 32);
  RefreshY();
  OnMovedY();
  FireTrigger(11);
  FireTrigger(15);
  FireTrigger(16);
}

void cChara::LeaveBlockChara(int flag) {
  m_bRiding = 0;
  // Vertical speed is kept while an impact is pushing vertically.
  if (m_dImpactY == 0) m_dSpeedY = 0;
  if (flag) m_bLeftBlockChara = 1;
}

void cChara::TouchBlockCharaLeft(const cChara& other) {
  m_bTouchLeft = 1;
  // With m_bCompat911 set only the flag changes, and the speed stays as ClearContacts left it.
  if (!g_System.m_bCompat911) m_dTouchSpeedLeft = other.m_dSpeedX;
}
void cChara::TouchBlockCharaRight(const cChara& other) {
  m_bTouchRight = 1;
  if (!g_System.m_bCompat911) m_dTouchSpeedRight = other.m_dSpeedX;
}
void cChara::TouchBlockCharaTop(const cChara& other) {
  m_bTouchTop = 1;
  if (!g_System.m_bCompat911) m_dTouchSpeedTop = other.m_dSpeedY;
}
void cChara::TouchBlockCharaBottom(const cChara& other) {
  m_bTouchBottom = 1;
  if (!g_System.m_bCompat911) m_dTouchSpeedBottom = other.m_dSpeedY;
}

namespace {
bool Squeezed(int touchA, int touchB, double speedA, double speedB) {
  // Both sides must be touched, one must be closing in beyond the tolerance, and the low side's
  // speed must be at least the high side's. Left +2 with right 0 squeezes; left +1 with right +3
  // does not.
  return touchA && touchB && (speedA > kCloseIn || speedB < -kCloseIn) && speedA >= speedB;
}
}  // namespace

bool cChara::IsSqueezedX() const { return Squeezed(m_bTouchLeft, m_bTouchRight, m_dTouchSpeedLeft, m_dTouchSpeedRight); }
bool cChara::IsSqueezedY() const { return Squeezed(m_bTouchTop, m_bTouchBottom, m_dTouchSpeedTop, m_dTouchSpeedBottom); }

bool cChara::IsOnGround() const {
  if (m_bRiding) return true;
  // Standing on a block counts only when its hit kind for the character's faction is non-zero.
  return m_lpStandBlock != nullptr && m_lpStandBlock->GetHitKind(m_nFaction) != 0;
}

void cChara::ApplyCharaGravity() {
  // Gravity is skipped while flying, riding, held still or driven upward by an impact.
  if (m_bFlying || m_bRiding || m_bHoldStill || m_dImpactY < 0) return;
  m_dSpeedY += g_Stage.m_dGravityStep;
}

// ---- triggers -------------------------------------------------------------------

void cChara::ResetTriggerFlags() {
  for (cFlow& flow : m_vFlows) {
    flow.m_bTriggeredThisFrame = 0;
    flow.m_bStartedThisFrame = 0;
  }
  // Group start flags are zeroed, and their count is kept.
  m_vGroupStarted.assign(m_vGroupStarted.size(), 0);
}
