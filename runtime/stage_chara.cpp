// Stage characters: set-up from the stage's enemy ranges, placement,
// movement with its move codes, the per-frame flow step, jumps, the action
// condition and the held-item indicator.
#include "runtime/stage_chara.h"

#include "data/system.h"
#include "media/blit.h"
#include "runtime/stage_state.h"
#include "runtime/cmd_host.h"
#include "runtime/arith.h"
#include "runtime/frame_source.h"
#include "runtime/hero.h"

namespace {

// Steps per frame, at least 1. Jump scales its wait by it.
int Spf() { return g_Stage.m_nHitSteps > 0 ? g_Stage.m_nHitSteps : 1; }
// The auto-scroll velocities, 0 without a stage.
double AutoX() { return g_lpStageState ? g_lpStageState->m_AxisX.AutoVelocity() : 0.0; }
double AutoY() { return g_lpStageState ? g_lpStageState->m_AxisY.AutoVelocity() : 0.0; }

// Sets the current and base values together, so ScaleArea later scales from the base instead of
// compounding. For example, base W 12 with factor 2 gives 24 each time.
void SetArea(cHitArea& a, int offX, int offY, int w, int h) {
  a.m_nOffsetX = a.m_nBaseOffsetX = offX;
  a.m_nOffsetY = a.m_nBaseOffsetY = offY;
  a.m_nW = a.m_nBaseW = w;
  a.m_nH = a.m_nBaseH = h;
}

void ScaleArea(cHitArea& a, int factor) {
  a.m_nOffsetX = factor * a.m_nBaseOffsetX;
  a.m_nOffsetY = factor * a.m_nBaseOffsetY;
  a.m_nW = factor * a.m_nBaseW;
  a.m_nH = factor * a.m_nBaseH;
}

// The right edge is inclusive. For example, x=100, an offset of 4 and w=24 give 104..127.
void AreaX(cHitArea& a, double x) {
  a.m_rc.m_dLeft = rt::TruncToInt(x) + a.m_nOffsetX;
  a.m_rc.m_dRight = a.m_rc.m_dLeft + a.m_nW - 1;
}

void AreaY(cHitArea& a, double y) {
  a.m_rc.m_dTop = rt::TruncToInt(y) + a.m_nOffsetY;
  a.m_rc.m_dBottom = a.m_rc.m_dTop + a.m_nH - 1;
}

// Enlargement of at least 1.
int Giant(const cEdChara& d) { return d.m_nGiant < 1 ? 1 : d.m_nGiant; }

}  // namespace

void cStageChara::CopyStageCharaState(const cStageChara& o) {
  // Guards against copying onto itself.
  if (&o == this) return;
  CopyCharaState(o);
  m_bActing = o.m_bActing;
  m_nHeldItemBlink = o.m_nHeldItemBlink;
  m_DropItem.CopyItemState(o.m_DropItem);
  m_bSkipActX = o.m_bSkipActX;
  m_bSkipActY = o.m_bSkipActY;
  m_bActivated = o.m_bActivated;
  m_nReserved = o.m_nReserved;
  m_bCondLatched = o.m_bCondLatched;
}

void cStageChara::Init(int objectNo, cEdChara& def, const cStageChara* stock, double centreX, double centreY,
                       int cloneValue, cChara* link) {
  (void)link;  // the links are made by InitLinks once the character is stored
  // Writes the normalised enlargement back into def itself.
  if (def.m_nGiant == 0) def.m_nGiant = 1;
  InitChara(&def, centreX, centreY, cloneValue);
  const bool flying = def.m_nFlying != 0;
  int offX = 0, offY = 0, w = 32, h = 32;
  if (!def.m_bBlock) {
    w = flying ? g_Stage.m_nEnemyFlyBlockW : g_Stage.m_nEnemyWalkBlockW;
    h = flying ? g_Stage.m_nEnemyFlyBlockH : g_Stage.m_nEnemyWalkBlockH;
    const int pos = flying ? g_Stage.m_nEnemyFlyBlockPos : g_Stage.m_nEnemyWalkBlockPos;
    // The hit box is centred across the 32-dot cell. Vertically it sits at the bottom when the
    // stage's position setting is nonzero, and centred otherwise. For example, h=24 gives offY 8
    // at the bottom or 4 when centred.
    offX = (32 - w) >> 1;
    offY = pos != 0 ? 32 - h : (32 - h) >> 1;
  }
  cGameObject::Init(objectNo, def.m_nControl, def.m_nPlayerNo, def.m_nFaction, def.m_nGraphicNo, nullptr, 0, offX,
                    offY, w, h, 32, 32, def.m_bFaceRight, def.m_nFlying, cloneValue);
  m_bAutoScrollSync = m_Def.m_bScrollSync;
  m_dFriction = FrictionPerStep(m_Def.m_nStopEase);
  if (def.m_bBlock) {
    SetArea(m_BodyArea, 0, 0, 32, 32);
    SetArea(m_ShotArea, 0, 0, 32, 32);
  } else {
    switch (def.m_nBodyHitRange) {
      case 0: {
        const int bw = flying ? g_Stage.m_nEnemyFlyCharaW : g_Stage.m_nEnemyWalkCharaW;
        const int bh = flying ? g_Stage.m_nEnemyFlyCharaH : g_Stage.m_nEnemyWalkCharaH;
        SetBodyArea(flying ? g_Stage.m_nEnemyFlyCharaPos : g_Stage.m_nEnemyWalkCharaPos, bw, bh);
        break;
      }
      case 1: SetBodyArea(0, g_Stage.m_nEnemyShotW, g_Stage.m_nEnemyShotH); break;
      case 2: SetBodyArea(0, g_Stage.m_nEnemyShotCharaW, g_Stage.m_nEnemyShotCharaH); break;
      case 3: SetBodyArea(0, 32, 32); break;
      default: break;
    }
    const int sw = g_Stage.m_nEnemyShotW, sh = g_Stage.m_nEnemyShotH;
    // The shot area is centred on the cell's centre (16, 16), written relative to the hit box
    // offsets.
    SetArea(m_ShotArea, 16 - sw / 2 - offX, 16 - sh / 2 - offY, sw, sh);
  }
  SetScale(Giant(m_Def), 1, 1);
  m_nHeldItemBlink = 0;
  // A stored character hands over its HP, SP, variables, flow serial and held item. Without one,
  // nothing is held.
  if (stock) {
    m_nHP = stock->m_nHP;
    m_nSP = stock->m_nSP;
    m_vVars = stock->m_vVars;
    m_nFlowSerial = stock->m_nFlowSerial;
    m_DropItem.CopyItemState(stock->m_DropItem);
  } else {
    m_DropItem.m_bHeld = 0;
  }
  // Act range 1 skips only Y, 2 only X and 3 both. Any other value skips neither.
  switch (def.m_nActRange) {
    case 1: m_bSkipActX = 0; m_bSkipActY = 1; break;
    case 2: m_bSkipActX = 1; m_bSkipActY = 0; break;
    case 3: m_bSkipActX = m_bSkipActY = 1; break;
    default: m_bSkipActX = m_bSkipActY = 0; break;
  }
  m_bActivated = 0;
  m_nReserved = 0;
  // Plays sequence 0 when flying and 1 otherwise, only if the animator has sequences.
  if (!m_Animator.m_vecSequences.empty()) m_Animator.Play(m_bFlying ? 0 : 1, 1);
  SetFlows(nullptr, 0, -1);
}

void cStageChara::PlaceAtCell(int column, int row) {
  const int mx = g_lpStageState ? g_lpStageState->m_AxisX.m_nMargin : kMarginCells;
  const int my = g_lpStageState ? g_lpStageState->m_AxisY.m_nMargin : kMarginCells;
  // Cells are offset by the margin cells and scaled by 32. The left edge gets +0.5 and the top
  // does not.
  m_rcHit.m_dLeft = (column + mx) * 32.0 + m_nBaseOffsetX + 0.5;
  m_rcHit.m_dTop = (row + my) * 32.0 + m_nBaseOffsetY;
  SetScale(Giant(m_Def), 1, 1);
  OnMovedX();
  OnMovedY();
}

void cStageChara::ScaleHitArea(int factor) {
  // Blocks take the whole hit size. Other characters scale their body and shot areas from the base
  // values.
  if (m_Def.m_bBlock) {
    SetArea(m_BodyArea, 0, 0, m_nHitW, m_nHitH);
    SetArea(m_ShotArea, 0, 0, m_nHitW, m_nHitH);
  } else {
    ScaleArea(m_BodyArea, factor);
    ScaleArea(m_ShotArea, factor);
  }
  UpdateHitAreaX();
}

void cStageChara::UpdateHitAreaX() {
  AreaX(m_BodyArea, m_rcHit.m_dLeft);
  AreaX(m_ShotArea, m_rcHit.m_dLeft);
}

void cStageChara::UpdateHitAreaY() {
  AreaY(m_BodyArea, m_rcHit.m_dTop);
  AreaY(m_ShotArea, m_rcHit.m_dTop);
}

int cStageChara::OnMovedX() {
  // Clamps within the stage when one exists, otherwise only refreshes. It always returns 0.
  if (g_lpStageState) ClampX(2);
  else RefreshX();
  return 0;
}

int cStageChara::OnMovedY() {
  if (g_lpStageState) ClampY(2);
  else RefreshY();
  return 0;
}

int cStageChara::MoveX() {
  // An impact replaces the speed outright. Inertia, slowed by friction, is added only when there
  // is no impact.
  if (m_dImpactX != 0) {
    m_dSpeedX = m_dImpactX;
  } else if (m_dInertiaX != 0) {
    ApplyFriction(m_dInertiaX, m_bCoastX);
    m_dSpeedX += m_dInertiaX;
  }
  const int code = MoveByX(2);
  OnMovedX();
  // Code 3 is reported as 4. Other codes pass through.
  return code == 3 ? 4 : code;
}

int cStageChara::MoveY() {
  ApplyVerticalImpact();
  if (m_dImpactY == 0 && m_bFlying && m_dInertiaY != 0) {
    ApplyFriction(m_dInertiaY, m_bCoastY);
    m_dSpeedY += m_dInertiaY;
  }
  const int code = MoveByY(2);
  OnMovedY();
  // Flying characters report 8 for codes 3 and 6. Walking characters report 7 for codes 5 and 6.
  if (m_bFlying && (code == 3 || code == 6)) return 8;
  if (!m_bFlying && (code == 5 || code == 6)) return 7;
  return code;
}

int cStageChara::RunFlows(int deathOnly) {
  cStageState* s = g_lpStageState;
  if (s) s->m_lpCurChara = this;
  const bool flying = m_bFlying != 0;
  // Each frame starts from the auto-scroll velocity for synced characters, unless m_bCompat212 is
  // set, and from 0 otherwise. Walking characters keep their Y speed.
  if (!g_System.m_bCompat212 && m_bAutoScrollSync) {
    m_dSpeedX = AutoX();
    if (flying) m_dSpeedY = AutoY();
  } else {
    m_dSpeedX = 0;
    if (flying) m_dSpeedY = 0;
  }
  m_bCoastX = m_bCoastY = 1;
  m_bAnimeReq = m_nAnimeReqSeq = m_nAnimeReqPriority = 0;
  m_bHoldStill = 0;
  if (m_nFlyChangeDelay > 0) --m_nFlyChangeDelay;
  RunCommandAnimations();
  const int stopped = DriveFlows(deathOnly, kStopOnVanish);
  // Clears the current chara, flow, variables and command after the flows, so nothing afterwards
  // reads them for this character.
  if (s) {
    s->m_lpCurChara = nullptr;
    s->m_lpCurFlow = nullptr;
    s->m_lpCurFlowVars = nullptr;
    s->m_lpCurCmd = nullptr;
  }
  if (stopped) return 1;
  FinishFlowStep();
  if (m_bAnimeReq) m_Animator.Play(m_nAnimeReqSeq, 1);
  else if (m_dInertiaX == 0 && m_dInertiaY == 0 && !m_Animator.m_vecSequences.empty())
    m_Animator.Change(m_bFlying ? 2 : 0, 0);
  // Also reports 1 when HP has reached zero or below.
  return m_nHP <= 0 ? 1 : 0;
}

void cStageChara::Jump(cFlowCmd* cmd) {
  if (!cmd) return;
  const cEdCmd* def = cmd->m_lpDef;
  auto issue = [&]() {
    cmd->m_bStarted = 1;
    m_dSpeedY = cmd->m_dSpeed;
    m_bJumped = 1;
    m_bJumping = 1;
    m_bRiding = 0;
  };
  auto sound = [&]() {
    if (!def || def->m_nSound == 0) return;
    if (def->m_bQuietOffscreen && !IsOnScreen()) return;
    CmdHost().PlaySound(def->m_nSound);
  };
  // Under m_bCompat747 the jump starts only when none of the airborne or hit flags is set, and the
  // sound plays even when it does not start.
  if (g_System.m_bCompat747) {
    if (!(m_bInAir || m_bHeadHit || m_bImpacted || m_nAirSteps != 0)) issue();
    sound();
    return;
  }
  // Once started, the command waits for the ground, then clears the hit flags and ends.
  if (cmd->m_bStarted) {
    if (IsOnGround()) {
      m_bHeadHit = m_bImpacted = 0;
      cmd->m_nRemain = 0;
    }
    return;
  }
  const bool waiting = m_bInAir || m_bHeadHit || m_bImpacted ||
                       (g_System.m_bCompat844EnemyJump ? m_nAirSteps != 0 : m_bJumped != 0);
  if (waiting) {
    // A character that cannot jump gives up after 4·Spf counts. The command is marked started and
    // ends without jumping.
    if (cmd->m_nCounter >= 4 * Spf()) {
      cmd->m_bStarted = 1;
      m_bHeadHit = m_bImpacted = 0;
      cmd->m_nRemain = 0;
    }
    return;
  }
  issue();
  sound();
}

int cStageChara::CheckActionRange(cVector<std::uint8_t>& groupFlags) {
  if (IsOnScreenAxes(m_bSkipActX, m_bSkipActY)) {
    m_bActing = 1;
    const int g = m_Def.m_nGroupNo;
    // Lights the character's group flag, checking the group number against the array's size.
    if (m_Def.m_bGroup && g >= 0 && g < groupFlags.GetSize()) groupFlags[static_cast<size_t>(g)] = 1;
    return 1;
  }
  m_bActing = 0;
  return 0;
}

int cStageChara::DecideActing(const cVector<std::uint8_t>& groupFlags) {
  const int g = m_Def.m_nGroupNo;
  const bool groupOn = m_Def.m_bGroup && g >= 0 && g < groupFlags.GetSize() && groupFlags[static_cast<size_t>(g)];
  // A walking character that jumped, or was activated and is in the air, keeps acting off range.
  const bool acts = m_bActing || groupOn || (!m_bFlying && m_bJumped) || (!m_bFlying && m_bActivated && m_bInAir);
  if (!acts) return 0;
  m_bActivated = 1;
  // Mode 1 sets both skip flags, the same as act range 3 in Init.
  if (m_Def.m_nActCondMode == 1) m_bSkipActX = m_bSkipActY = 1;
  UpdateScreenRect();
  return 1;
}

void cStageChara::DrawHeldItem(DDSURFACEDATA* dst) {
  if (!m_DropItem.m_bHeld || m_Def.m_bTransparent || m_DropItem.m_Def.m_bTransparent || !IsOnScreen()) return;
  ++m_nHeldItemBlink;
  // The counter runs 1..96. The icon shows on counts 64..96, so it appears for 33 of every 96
  // calls.
  if (m_nHeldItemBlink >= 64) {
    const cEdItem& item = m_DropItem.m_Def;
    // The item at half size (16 × 16), centred above the character.
    DrawGraphicIcon(dst, m_rcScreen.m_nLeft + m_nGraphicW / 2 - 32 / 4, m_rcScreen.m_nTop - 32 / 2, item.m_nGraphicKind,
                    item.m_nGraphicNo, item.m_nGraphicFrame);
  }
  // Reset after drawing at 96, so the next call counts 1 again.
  if (m_nHeldItemBlink >= 96) m_nHeldItemBlink = 0;
}
