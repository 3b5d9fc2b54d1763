// The hero: set-up from the stage's hit ranges, flying changes, camera
// follow, movement, the per-frame flow step, jumps, items and drawing.
#include "runtime/hero.h"

#include <algorithm>
#include <cstdio>

#include "data/system.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "runtime/stage_state.h"
#include "runtime/cmd_host.h"
#include "runtime/arith.h"
#include "runtime/cmd_exec.h"
#include "runtime/item.h"
#include "runtime/trigger.h"

namespace {

// Returns the stage's m_nHitSteps, or 1 when it is zero or negative, so the products and divisions
// by it below never use a zero or negative count.
int Spf() { return g_Stage.m_nHitSteps > 0 ? g_Stage.m_nHitSteps : 1; }

// The camera of an axis that does not scroll by itself follows the hero.  The
// minimum is tested first, so a stage narrower than the view starts at its
// minimum.
void FollowHero(cScrollAxis& axis, double edge, int size, int half) {
  if (axis.m_bAutoScroll) return;
  // Centres the hero's box in the view: with half 320 and size 32, an edge at 1000 gives 1000 -
  // (320 - 16) = 696.
  axis.m_dPos = edge - (half - size / 2);
  // The far edge of the view is pos + 2 * half; with m_nMax 2000 and half 320, a position of 1400
  // reaches it, so the camera is pulled back to 1360.
  if (axis.m_nMin > axis.m_dPos) axis.m_dPos = axis.m_nMin;
  else if (axis.m_dPos + 2 * half >= axis.m_nMax) axis.m_dPos = axis.m_nMax - 2 * half;
}

// Centres a range of w × h on the 32-pixel cell relative to the hit box.
void CentreRange(cHitArea& a, int w, int h, int hitOffX, int hitOffY) {
  a.m_nW = a.m_nBaseW = w;
  a.m_nH = a.m_nBaseH = h;
  // The offset is taken from the hit box's own offset: with w 20 and hitOffX 4 the range starts 16
  // - 10 - 4 = 2 pixels right of the hit box's left. The base values are kept so ScaleArea can
  // scale from them later.
  a.m_nOffsetX = a.m_nBaseOffsetX = 16 - w / 2 - hitOffX;
  a.m_nOffsetY = a.m_nBaseOffsetY = 16 - h / 2 - hitOffY;
}

void ScaleArea(cHitArea& a, int factor) {
  // Always scales from the base values, so calling it again with another factor replaces the
  // earlier scaling instead of compounding it.
  a.m_nOffsetX = factor * a.m_nBaseOffsetX;
  a.m_nOffsetY = factor * a.m_nBaseOffsetY;
  a.m_nW = factor * a.m_nBaseW;
  a.m_nH = factor * a.m_nBaseH;
}

void AreaX(cHitArea& a, double x) {
  // The range sits on the truncated hit-box edge, and its far edge is inclusive: left 100 with
  // width 20 gives right 119.
  a.m_rc.m_dLeft = rt::TruncToInt(x) + a.m_nOffsetX;
  a.m_rc.m_dRight = a.m_rc.m_dLeft + a.m_nW - 1;
}

void AreaY(cHitArea& a, double y) {
  a.m_rc.m_dTop = rt::TruncToInt(y) + a.m_nOffsetY;
  a.m_rc.m_dBottom = a.m_rc.m_dTop + a.m_nH - 1;
}

// The auto speed of an axis (0 when it stands at its limit or does not scroll).
double AutoX() { return g_lpStageState ? g_lpStageState->m_AxisX.AutoVelocity() : 0.0; }
double AutoY() { return g_lpStageState ? g_lpStageState->m_AxisY.AutoVelocity() : 0.0; }

}  // namespace

void cHero::BlockRange(int flying, int& offX, int& offY, int& w, int& h) {
  w = flying ? g_Stage.m_nHeroFlyBlockW : g_Stage.m_nHeroWalkBlockW;
  h = flying ? g_Stage.m_nHeroFlyBlockH : g_Stage.m_nHeroWalkBlockH;
  const int pos = flying ? g_Stage.m_nHeroFlyBlockPos : g_Stage.m_nHeroWalkBlockPos;
  // Horizontally the block range is always centred: w 20 gives offX 6.
  offX = (32 - w) >> 1;
  // A non-zero position anchors the range to the bottom of the 32-pixel cell, and zero centres it:
  // h 24 gives offY 8 with pos 1 and 4 with pos 0.
  offY = pos != 0 ? 32 - h : (32 - h) >> 1;
}

void cHero::Init(int objectNo, cEdChara& def, double centreX, double centreY, int flag) {
  (void)flag;
  // This writes into the caller's definition before InitChara sees it, so later scalings never
  // multiply by zero.
  if (def.m_nGiant == 0) def.m_nGiant = 1;
  InitChara(&def, centreX, centreY, 0);
  int offX, offY, w, h;
  // The hit box comes from the stage's block range for the definition's flying state, not from the
  // graphic, which stays 32 × 32.
  BlockRange(def.m_nFlying != 0, offX, offY, w, h);
  cGameObject::Init(objectNo, def.m_nControl, def.m_nPlayerNo, def.m_nFaction, def.m_nGraphicNo, nullptr, 0, offX,
                    offY, w, h, 32, 32, 1, 0, 0);
  m_bAutoScrollSync = m_Def.m_bScrollSync;
  m_dFriction = FrictionPerStep(m_Def.m_nStopEase);
  m_nInputPlayer = def.m_nPlayerNo;
  // SetFlying sets up the ranges with scale, save and restore off. The giant factor is applied
  // only afterwards, by SetScale.
  SetFlying(def.m_nFlying, 0, 0, 0);
  SetScale(m_Def.m_nGiant, 1, 1);
  m_bFaceRight = m_nPrevFacing = def.m_bFaceRight;
  m_bPosSaved = m_bRestorePos = m_nJumpHold = m_bJumpBlocked = 0;
  m_nBlockEffect = m_nBlockEffectSteps = m_nFrameCount = 0;
  m_dBlockEffectValue = 0;
  m_nFrameFlag[0] = m_nFrameFlag[1] = 0;
  m_bJumped = 0;
  m_bJumpReady = 1;
  // The per-step slip amount read by block effect 3 in MoveX, for example 1.0 with 4 steps.
  m_dSlipUnit = 4.0 / Spf();
  BuildRangeDisplay();
  // After set-up no item counts as touched, so IsNewItemContact reports every item as new.
  m_lstItemContacts.clear();
  SetFlows(nullptr, 0, -1);
}

void cHero::SetFlying(int mode, int scale, int save, int restoreLater) {
  const int oldMode = m_Def.m_nFlying;
  // wasFlying is captured before SetFlyKind, so the test below can tell a change from flying to
  // walking.
  const int wasFlying = m_bFlying;
  m_Def.m_nFlying = static_cast<std::uint8_t>(mode);
  SetFlyKind(mode);
  if (save) {
    m_bPosSaved = 1;
    // The saved rectangle is the hit box before any of the range changes below.
    // RestoreAfterFlyingChange puts it back.
    m_rcSavedPos = m_rcHit;
  }
  if (mode != oldMode) {
    // A change of mode starts a two-frame delay. RunFlows counts it down and drops a pending
    // restore when it ends, and RestoreAfterFlyingChange returns 1 while it runs.
    m_nFlyChangeDelay = 2;
    if (restoreLater) m_bRestorePos = 1;
  }
  // Going from flying to walking drops all speed and inertia, so no flying drift carries over.
  if (wasFlying && !m_bFlying) m_dSpeedX = m_dSpeedY = m_dInertiaX = m_dInertiaY = 0;
  if (m_bFlying && !g_System.m_bCompat817) {
    m_bInAir = 1;
    // Unless the 817 compatibility flag is set, a flying hero is marked in the air with
    // m_nAirSteps set to 8 × Spf(), which is 32 with 4 steps.
    m_nAirSteps = 8 * Spf();
  }
  int offX, offY, w, h;
  BlockRange(m_bFlying, offX, offY, w, h);
  m_nOffsetX = m_nBaseOffsetX = offX;
  m_nOffsetY = m_nBaseOffsetY = offY;
  m_nHitW = m_nBaseHitW = w;
  m_nHitH = m_nBaseHitH = h;
  m_nGraphicW = m_nBaseGraphicW = 32;
  m_nGraphicH = m_nBaseGraphicH = 32;
  // Body range kinds: 0 is the stage's chara range for the current state, 1 the shot size, 2 the
  // shot chara size and 3 the full cell. Any other value leaves the body range as it was.
  switch (m_Def.m_nBodyHitRange) {
    case 0: {
      const int bw = m_bFlying ? g_Stage.m_nHeroFlyCharaW : g_Stage.m_nHeroWalkCharaW;
      const int bh = m_bFlying ? g_Stage.m_nHeroFlyCharaH : g_Stage.m_nHeroWalkCharaH;
      const int pos = m_bFlying ? g_Stage.m_nHeroFlyCharaPos : g_Stage.m_nHeroWalkCharaPos;
      SetBodyArea(pos, bw, bh);
      break;
    }
    case 1: SetBodyArea(0, g_Stage.m_nHeroShotW, g_Stage.m_nHeroShotH); break;
    case 2: SetBodyArea(0, g_Stage.m_nHeroShotCharaW, g_Stage.m_nHeroShotCharaH); break;
    case 3: SetBodyArea(0, 32, 32); break;
    default: break;
  }
  // These are centred on the new, unscaled hit offset, so they must be computed before the scaling
  // below.
  CentreRange(m_ShotArea, g_Stage.m_nHeroShotW, g_Stage.m_nHeroShotH, m_nOffsetX, m_nOffsetY);
  CentreRange(m_ItemArea, g_Stage.m_nHeroItemW, g_Stage.m_nHeroItemH, m_nOffsetX, m_nOffsetY);
  // The current sizes and offsets are multiplied by the giant factor (at least 1) while the base
  // values stay unscaled. The three ranges are rescaled from their own bases.
  if (scale) {
    const int f = m_Def.m_nGiant < 1 ? 1 : m_Def.m_nGiant;
    m_nOffsetX *= f;
    m_nOffsetY *= f;
    m_nHitW *= f;
    m_nHitH *= f;
    m_nGraphicW *= f;
    m_nGraphicH *= f;
    ScaleArea(m_BodyArea, f);
    ScaleArea(m_ShotArea, f);
    ScaleArea(m_ItemArea, f);
  }
  // Rebuilt last because the display entries copy the final range sizes.
  BuildRangeDisplay();
}

void cHero::BuildRangeDisplay() {
  m_vRangeDisplay.clear();
  auto add = [&](int kind, int w, int h, int mode, int colour) {
    cRangeDisplay e;
    e.m_nKind = kind;
    e.m_nW = w;
    e.m_nH = h;
    e.m_nMode = mode;
    // Colours 0..7 map to palettes 208, 212, … 236, and out-of-range colours are clamped, so 9
    // gives 236.
    e.m_nPalette = 208 + 4 * std::clamp(colour, 0, 7);
    m_vRangeDisplay.push_back(e);
  };
  add(0, m_nHitW, m_nHitH, g_Stage.m_nBlockRangeShow, g_Stage.m_nBlockRangeColour);
  add(2, m_ItemArea.m_nW, m_ItemArea.m_nH, g_Stage.m_nItemRangeShow, g_Stage.m_nItemRangeColour);
  add(1, m_BodyArea.m_nW, m_BodyArea.m_nH, g_Stage.m_nCharaRangeShow, g_Stage.m_nCharaRangeColour);
  add(3, m_ShotArea.m_nW, m_ShotArea.m_nH, g_Stage.m_nShotRangeShow, g_Stage.m_nShotRangeColour);
  // Sorts the ranges by area, largest first, so Draw paints the biggest range first and the
  // smaller ones stay visible on top. Equal areas keep the order they were added in, and the
  // product is taken in long long so that large sizes cannot overflow int.
  std::stable_sort(m_vRangeDisplay.begin(), m_vRangeDisplay.end(), [](const cRangeDisplay& a, const cRangeDisplay& b) {
    return static_cast<long long>(a.m_nW) * a.m_nH > static_cast<long long>(b.m_nW) * b.m_nH;
  });
}

void cHero::ScaleHitArea(int factor) {
  // Rescales the three ranges from their bases and moves them onto the current hit box. The hit
  // box's own size is not changed here.
  ScaleArea(m_BodyArea, factor);
  ScaleArea(m_ShotArea, factor);
  ScaleArea(m_ItemArea, factor);
  UpdateHitAreaX();
  UpdateHitAreaY();
}

void cHero::UpdateHitAreaX() {
  // The range rectangles hold absolute positions, so this must follow every change to
  // m_rcHit.m_dLeft or they go stale.
  AreaX(m_BodyArea, m_rcHit.m_dLeft);
  AreaX(m_ShotArea, m_rcHit.m_dLeft);
  AreaX(m_ItemArea, m_rcHit.m_dLeft);
}

void cHero::UpdateHitAreaY() {
  AreaY(m_BodyArea, m_rcHit.m_dTop);
  AreaY(m_ShotArea, m_rcHit.m_dTop);
  AreaY(m_ItemArea, m_rcHit.m_dTop);
}

void cHero::UpdateScreenRect() {
  const double sx = g_lpStageState ? g_lpStageState->m_AxisX.m_dPos : 0;
  const double sy = g_lpStageState ? g_lpStageState->m_AxisY.m_dPos : 0;
  const bool autoX = g_lpStageState && g_lpStageState->m_AxisX.m_bAutoScroll;
  const bool autoY = g_lpStageState && g_lpStageState->m_AxisY.m_bAutoScroll;
  const double x = m_rcHit.m_dLeft, y = m_rcHit.m_dTop;
  // On an auto-scrolling axis the hero and camera are truncated separately so they step together
  // in whole pixels. Otherwise the difference is truncated once: with x 100.3, camera 50.6 and
  // offset 4, the first gives 46 and the second trunc(45.7) = 45.
  m_rcScreen.m_nLeft = autoX ? rt::TruncToInt(x) - rt::TruncToInt(sx) - m_nOffsetX
                             : rt::TruncToInt(x - sx - m_nOffsetX);
  m_rcScreen.m_nTop = autoY ? rt::TruncToInt(y) - rt::TruncToInt(sy) - m_nOffsetY
                            : rt::TruncToInt(y - sy - m_nOffsetY);
  m_rcScreen.m_nRight = m_rcScreen.m_nLeft + m_nGraphicW - 1;
  m_rcScreen.m_nBottom = m_rcScreen.m_nTop + m_nGraphicH - 1;
}

int cHero::OnMovedX() {
  // Only the first hero moves the camera. 320 is half of the 640-pixel view width.
  if (g_lpStageState && this == FirstHero()) FollowHero(g_lpStageState->m_AxisX, m_rcHit.m_dLeft, m_nHitW, 320);
  // ClampX uses mode 1 while walking and 0 while flying. Without a stage state the position is
  // only refreshed.
  if (g_lpStageState) ClampX(m_bFlying ? 0 : 1);
  else RefreshX();
  return 0;
}

int cHero::OnMovedY() {
  // 240 is half of the 480-pixel view height.
  if (g_lpStageState && this == FirstHero()) FollowHero(g_lpStageState->m_AxisY, m_rcHit.m_dTop, m_nHitH, 240);
  if (g_lpStageState) ClampY(m_bFlying ? 0 : 1);
  else RefreshY();
  return 0;
}

int cHero::MoveX() {
  // An impact speed replaces the speed outright and skips inertia, friction and the slip effect
  // for this call.
  if (m_dImpactX != 0) {
    m_dSpeedX = m_dImpactX;
  } else if (m_dInertiaX != 0) {
    ApplyFriction(m_dInertiaX, m_bCoastX);
    // Block effect 3, while it has steps left, adds (value - 1) slip units per frame in the
    // direction of the slide and stops at zero rather than reversing. A value above 1 lengthens
    // the slide and one below 1 shortens it.
    if (m_nBlockEffectSteps != 0 && m_nBlockEffect == 3) {
      const double k = PerStepToPerFrame(m_dSlipUnit) * (m_dBlockEffectValue - 1.0);
      if (m_dInertiaX > 0) {
        m_dInertiaX += k;
        if (m_dInertiaX < 0) m_dInertiaX = 0;
      } else {
        m_dInertiaX -= k;
        if (m_dInertiaX > 0) m_dInertiaX = 0;
      }
    }
    m_dSpeedX += m_dInertiaX;
  }
  const double limit = g_Stage.m_dSpeedLimitStep;
  // The speed is clamped to ±m_dSpeedLimitStep after impact or inertia is applied, before the
  // move.
  if (m_dSpeedX > limit) m_dSpeedX = limit;
  else if (m_dSpeedX < -limit) m_dSpeedX = -limit;
  m_rcHit.m_dLeft += m_dSpeedX;
  OnMovedX();
  return 0;
}

// A flying hero moves within the stage (ClampY mode 0), which never reports
// leaving it, so a flying hero cannot fall out: only a walking hero's codes
// 5 and 6 become 7.
int cHero::MoveY() {
  ApplyVerticalImpact();
  // Vertical inertia is added only for a flying hero, and only when ApplyVerticalImpact leaves no
  // vertical impact.
  if (m_dImpactY == 0 && m_bFlying && m_dInertiaY != 0) {
    ApplyFriction(m_dInertiaY, m_bCoastY);
    m_dSpeedY += m_dInertiaY;
  }
  // MoveByY uses mode 0 when flying and 2 when walking, and its code is returned unchanged apart
  // from the case above.
  const int code = MoveByY(m_bFlying ? 0 : 2);
  OnMovedY();
  if (!m_bFlying && (code == 5 || code == 6)) return 7;
  return code;
}

int cHero::RunFlows(int deathOnly) {
  cStageState* s = g_lpStageState;
  // Points at this hero only while its flows run. It is cleared again on both exits.
  if (s) s->m_lpCurChara = this;
  const bool flying = m_bFlying != 0;
  // With the 212 compatibility flag a flying hero follows the auto scroll whatever
  // m_bAutoScrollSync says, and a walking hero's horizontal speed starts at 0. Otherwise the sync
  // flag decides between the auto speed and 0. A walking hero's vertical speed is kept on every
  // path.
  if (g_System.m_bCompat212) {
    if (flying) {
      m_dSpeedX = AutoX();
      m_dSpeedY = AutoY();
    } else {
      m_dSpeedX = 0;
    }
  } else if (m_bAutoScrollSync) {
    m_dSpeedX = AutoX();
    if (flying) m_dSpeedY = AutoY();
  } else {
    m_dSpeedX = 0;
    if (flying) m_dSpeedY = 0;
  }
  m_bCoastX = m_bCoastY = 1;
  // Per-frame state is reset before the flows run. m_bJumpRanThisFrame is checked after them.
  m_bJumpRanThisFrame = 0;
  m_nFrameFlag[0] = m_nFrameFlag[1] = 0;
  m_bAnimeReq = m_nAnimeReqSeq = m_nAnimeReqPriority = 0;
  m_bHoldStill = 0;
  // When the fly-change delay reaches 0, any restore that RestoreAfterFlyingChange has not done
  // yet is dropped.
  if (m_nFlyChangeDelay > 0 && --m_nFlyChangeDelay == 0) m_bRestorePos = 0;
  RunCommandAnimations();
  // A non-zero result ends the frame with 1 at once, skipping the item command queue,
  // FinishFlowStep, the frame count and the animation choice.
  if (DriveFlows(deathOnly, kStopOnDefeat)) {
    if (s) s->m_lpCurChara = nullptr, s->m_lpCurFlow = nullptr, s->m_lpCurFlowVars = nullptr, s->m_lpCurCmd = nullptr;
    return 1;
  }
  if (s) {
    s->m_lpCurChara = nullptr;
    s->m_lpCurFlow = nullptr;
    s->m_lpCurFlowVars = nullptr;
    s->m_lpCurCmd = nullptr;
  }
  // Flow changes queued by items run only after the current-flow pointers are cleared.
  RunItemCmdQueue();
  FinishFlowStep();
  ++m_nFrameCount;
  // An animation requested this frame plays. Otherwise, with no inertia on either axis, animation
  // 2 is chosen when flying and 0 when walking.
  if (m_bAnimeReq) m_Animator.Play(m_nAnimeReqSeq, 1);
  else if (m_dInertiaX == 0 && m_dInertiaY == 0) m_Animator.Change(m_bFlying ? 2 : 0, 0);
  // A frame without a Jump call releases the jump: the hold count and head-hit flag clear and a
  // new jump is allowed.
  if (!m_bJumpRanThisFrame) {
    m_nJumpHold = 0;
    m_bJumpReady = 1;
    m_bHeadHit = 0;
  }
  return m_nHP <= 0 ? 1 : 0;
}

int cHero::JumpKeyHeld(const cFlowCmd& cmd) const {
  // Parameter 0 is the jump type, and type 0 counts as held without any key.
  const int type = cmd.m_lpDef && cmd.m_lpDef->m_vParam.GetSize() > 0 ? cmd.m_lpDef->m_vParam[0] : 0;
  if (type == 0) return 1;
  const cFlow* flow = g_lpStageState ? g_lpStageState->m_lpCurFlow : nullptr;
  // Otherwise the current flow's last key condition decides, read for the first hero's player. A
  // flow without key conditions counts as not held.
  if (!flow || flow->m_vKeyConds.empty()) return 0;
  const cHero* first = FirstHero();
  const int player = first ? first->m_nPlayerNo : m_nPlayerNo;
  return CheckKeysNow(*flow->m_vKeyConds.back(), player) ? 1 : 0;
}

void cHero::Jump(cFlowCmd* cmd) {
  // Does nothing without a command, while flying, or when it has already run this frame, so there
  // is at most one jump step per frame.
  if (!cmd || m_bFlying || m_bJumpRanThisFrame) return;
  const cEdCmd* def = cmd->m_lpDef;
  auto param = [&](int i) { return def && i < def->m_vParam.GetSize() ? def->m_vParam[static_cast<size_t>(i)] : 0; };
  const int type = param(0);
  const int n = Spf();
  const cFlow* flow = g_lpStageState ? g_lpStageState->m_lpCurFlow : nullptr;
  const bool hasKeys = flow && !flow->m_vKeyConds.empty();
  const bool held = JumpKeyHeld(*cmd) != 0;
  auto issue = [&](double factor) {
    m_dSpeedY = cmd->m_dSpeed * factor;
    cmd->m_bStarted = 1;
    if (def && def->m_nSound != 0) CmdHost().PlaySound(def->m_nSound);
  };
  bool release = false;
  if (type == 2) {
    const double s = std::fabs(m_dInertiaX);
    // Type 2 takes its height from the horizontal inertia. Parameters 1 and 3 are the thresholds,
    // divided by 10 × Spf, and 2 and 4 are the heights. For example, with Spf 4, p1 40, p3 0, p2
    // 100 and p4 20, a speed of 0.5 gives trunc(80 × 0.5 + 20) = 60.
    const double a = param(1) / (10.0 * n), b = param(3) / (10.0 * n);
    int H;
    if (s >= a) H = param(2);
    else if (s > b) H = rt::TruncToInt((param(2) - param(4)) * (s / a) + param(4));
    else H = param(4);
    double v = JumpSpeedForHeight(H);
    if (g_System.m_bCompat844JumpHeight) v *= 0.99 - g_Stage.m_dGravity * 0.025;
    // The speed is stored in the command so that issue() below uses it. The 844 jump-height flag
    // first scales it by 0.99 - gravity × 0.025.
    cmd->m_dSpeed = v;
  }
  // Types 1 and 2 release as soon as the key is not held, while type 0 never releases on the key.
  if ((type == 1 || type == 2) && !held) release = true;
  if (!release) {
    if (m_bJumpBlocked) {
      release = true;
    } else {
      ++m_nJumpHold;
      // After m_nTotal held calls while rising or riding, the hero becomes m_bJumping and
      // m_bJumpReady clears, so neither branch fires again until a release sets it back.
      if (m_nJumpHold >= cmd->m_nTotal && (!m_bJumping || m_bRiding) && m_bJumpReady && !m_bHeadHit &&
          (m_dSpeedY < 0 || m_bRiding)) {
        m_bJumping = 1;
        m_bJumpReady = 0;
      } else if (!m_bInAir && m_nJumpHold <= n && !(m_bJumping && !m_bRiding) && m_bJumpReady && !m_bHeadHit &&
                 !m_bImpacted && !cmd->m_bStarted) {
        const int lastStep = g_lpStageState ? g_lpStageState->m_nStep == n : 1;
        // Without the 844 hero-jump flag, m_bJumped lets only the first try issue while it stays
        // set. With the flag the check is skipped, and a jump from a ride gets the
        // single-precision 1.02 times the speed.
        if (!g_System.m_bCompat844HeroJump) {
          if (!m_bJumped) {
            m_bJumped = 1;
            if (!m_bRiding) {
              issue(1.0);
            } else if (lastStep) {
              issue(1.0);
              m_bRiding = 0;
            }
          }
        } else {
          m_bJumped = 1;
          if (!m_bRiding) {
            issue(1.0);
          } else if (lastStep) {
            issue(1.0199999809265137);
            m_bRiding = 0;
          }
        }
      }
    }
  }
  if (release) {
    // Releasing after 1 to m_nTotal - 1 held calls cuts a rising speed to 30%, so -8 becomes -2.4,
    // and the jump is marked as done.
    if (m_nJumpHold > 0 && m_nJumpHold < cmd->m_nTotal && !m_bJumping && !m_bHeadHit && !m_bJumpBlocked &&
        !m_bImpacted) {
      m_bRiding = 0;
      if (m_dSpeedY < 0) m_dSpeedY *= 0.3;
      m_bJumping = 1;
    }
    m_nJumpHold = 0;
    m_bJumpReady = 1;
    m_bHeadHit = 0;
  }
  // On the ground and not rising, the jump state resets so a new start is possible. With key
  // conditions this happens only once the key is let go, which also sets the command's m_nRemain
  // to 0.
  if (IsOnGround() && m_dSpeedY >= 0) {
    auto reset = [&]() {
      m_nJumpHold = 0;
      m_bJumpReady = 1;
      m_bHeadHit = m_bImpacted = 0;
      cmd->m_bStarted = 0;
    };
    if (!hasKeys) {
      reset();
    } else if (!held) {
      reset();
      cmd->m_nRemain = 0;
    }
  }
  // Set last so that RunFlows sees this frame's jump and does not release it.
  m_bJumpRanThisFrame = 1;
}

int cHero::RestoreAfterFlyingChange() {
  // Returns 1 while the fly-change delay runs and 0 after it ends. The saved rectangle is put back
  // only once, when a restore is pending and a position was saved.
  if (m_nFlyChangeDelay == 0) return 0;
  if (m_bRestorePos && m_bPosSaved) {
    m_bRestorePos = 0;
    m_rcHit = m_rcSavedPos;
  }
  return 1;
}

int cHero::IsNewItemContact(const cItem* item) const {
  // Linear search of the contact list. It returns 1 when the item is not in it.
  return std::find(m_lstItemContacts.begin(), m_lstItemContacts.end(), item) == m_lstItemContacts.end() ? 1 : 0;
}

// Removes every entry equal to item.
void cHero::ForgetItemContact(const cItem* item) { m_lstItemContacts.remove(const_cast<cItem*>(item)); }

int cHero::ApplyItem(cItem& item) {
  // The item's rA and rB go into a local variable set that is current while the commands run. They
  // are written back afterwards, so changes stay with the item, and the previous set is put back.
  cFlowVars vars;
  vars.m_nA = item.m_nVarA;
  vars.m_nB = item.m_nVarB;
  cFlowVars* saved = g_lpStageState ? g_lpStageState->m_lpCurFlowVars : nullptr;
  if (g_lpStageState) g_lpStageState->m_lpCurFlowVars = &vars;
  int result = 0;
  g_bItemMessage = 0;  // the item's first message is not held
  for (cEdCmd& cmd : item.m_Def.m_vCmd) {
    // Command kind 23 skips the arrangement step.
    if (cmd.m_nKind != 23) ApplyCharaArrangements(cmd, *this);
    const int r = DispatchItemCmd(*this, cmd);
    // HP is checked before the command's result, so a death on any command ends the loop with 2
    // whatever the command returned.
    if (m_nHP <= 0) {
      result = 2;
      break;
    }
    if (r != 0) {
      result = r;
      break;
    }
  }
  item.m_nVarA = vars.m_nA;
  item.m_nVarB = vars.m_nB;
  if (g_lpStageState) g_lpStageState->m_lpCurFlowVars = saved;
  if (result != 0) return result;
  return m_nHP > 0 ? 0 : 2;
}

void cHero::ShowGotItem(int kind, int graphic, int frame) {
  // The message windows of the play scene carry no content yet; the taken
  // item's picture above the hero is shown once they do.
  (void)kind;
  (void)graphic;
  (void)frame;
}

void cHero::Draw(DDSURFACEDATA* dst, int paused) {
  cChara::Draw(dst, paused);
  UpdateScreenRect();
  // Palette cycling is off only in 8-bit mode with the 256-colour animation setting.
  const bool cycle = !(g_System.m_bColourAnime256 && g_nBpp == 8);
  for (cRangeDisplay& e : m_vRangeDisplay) {
    if (e.m_nMode == 0) continue;
    // Ranges start at the hit box's screen position, which is the graphic's left plus the hit
    // offset, and then add the range's own offset. Kind 0 is the hit box itself.
    int x = m_rcScreen.m_nLeft + m_nOffsetX, y = m_rcScreen.m_nTop + m_nOffsetY;
    int w = m_nHitW, h = m_nHitH;
    const cHitArea* a = e.m_nKind == 1 ? &m_BodyArea : e.m_nKind == 2 ? &m_ItemArea : e.m_nKind == 3 ? &m_ShotArea
                                                                                                  : nullptr;
    if (a) {
      x += a->m_nOffsetX;
      y += a->m_nOffsetY;
      w = a->m_nW;
      h = a->m_nH;
    }
    e.m_nX = x;
    e.m_nY = y;
    // The counter runs 0..31 and moves once per draw, so with cycling each colour steps through 4
    // palette entries, eight draws each: 208..211 for colour 0.
    const int palette = cycle ? e.m_nPalette + e.m_nCounter / 8 : e.m_nPalette;
    const DWORD colour = static_cast<DWORD>(palette);
    // Mode 1 fills the range. Any other shown mode draws a one-pixel frame from four fills.
    if (e.m_nMode == 1) {
      DDFillRect(dst, x, y, w, h, colour);
    } else {
      DDFillRect(dst, x, y, w, 1, colour);
      DDFillRect(dst, x, y + h - 1, w, 1, colour);
      DDFillRect(dst, x, y, 1, h, colour);
      DDFillRect(dst, x + w - 1, y, 1, h, colour);
    }
    if (++e.m_nCounter >= 32) e.m_nCounter = 0;
  }
}

void cHero::DrawSight(DDSURFACEDATA* dst, DDSURFACEDATA* mask) {
  if (m_Def.m_nSightShape == 0 || !mask) return;
  UpdateScreenRect();
  const int Mw = mask->nWidth, Mh = mask->nHeight;
  const int W = m_nGraphicW, H = m_nGraphicH;
  // The mask's centre lands on the centre of the hero's graphic: with a mask 1280 wide, W 32 and
  // left 300, sx is 640 - 16 - 300 = 324. Shapes 2 and 4 then shift it by the facing sign times (W
  // / 2 - m_nSightRange).
  int sx = Mw / 2 - W / 2 - m_rcScreen.m_nLeft;
  if (m_Def.m_nSightShape == 2 || m_Def.m_nSightShape == 4) {
    const int sign = FacingSign();
    sx += sign * (W / 2) - sign * m_nSightRange;
  }
  // The offsets are clamped so the 640 × 480 copy stays inside the mask. A mask smaller than the
  // view uses 0.
  sx = std::clamp(sx, 0, std::max(0, Mw - 640));
  int sy = Mh / 2 - H / 2 - m_rcScreen.m_nTop;
  sy = std::clamp(sy, 0, std::max(0, Mh - 480));
  DDBlt(dst, 0, 0, 640, 480, mask, sx, sy, 1);
}
