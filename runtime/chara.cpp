// Character base: set-up, copies, links, HP and SP, impacts and positions.
#include "runtime/chara.h"

#include <algorithm>
#include <cmath>

#include "data/database.h"
#include "data/system.h"
#include "runtime/stage_state.h"
#include "runtime/arith.h"
#include "runtime/shot.h"

namespace {
// The length of the three group vectors, set both in the constructor and in InitChara.
constexpr int kGroupListSize = 27;
// The number of per-character variables; the search filter bounds its variable index by the size
// of this vector.
constexpr int kCharaVarCount = 9;
// Inertia or speed within this of zero counts as still, so an impact does not cancel a negligible
// motion.
constexpr double kSignEpsilon = 1e-8;

double StepsPerFrame() { return g_Stage.m_dHitSteps > 0 ? g_Stage.m_dHitSteps : 1.0; }
}  // namespace

cChara::cChara() {
  // Four target slots, matching the 0..3 range that SetTargetSlot accepts.
  m_vTargets.assign(4, nullptr);
  m_vVars.assign(kCharaVarCount, 0);
  m_vGroupRunning.assign(kGroupListSize, 0);
  m_vGroupEnded.assign(kGroupListSize, 0);
  m_vGroupStarted.assign(kGroupListSize, 0);
}

// Unlinks on destruction, as InitChara does on set-up.
cChara::~cChara() { UnlinkAll(); }

void cChara::CopyCharaState(const cChara& o) {
  // A self-copy would unlink the very links it is about to read.
  if (&o == this) return;
  CopyObjectState(o);
  // Links: the copy points at the same targets and parent, and those list it
  // as a referrer; the characters and shots pointing at the original keep
  // pointing at the original only.
  UnlinkAll();
  // Rebuilding through SetTargetSlot and SetParent after UnlinkAll registers this copy as a
  // referrer of the same targets and parent.
  for (int s = 0; s < 4; ++s) SetTargetSlot(s, o.Target(s));
  SetParent(o.m_lpParent);
  m_bAttack = o.m_bAttack;
  m_nValidFlow = o.m_nValidFlow;
  // m_Def has to be copied before RelinkFlows, because the copied flows point into the original's
  // definitions until RelinkFlows points them into this m_Def.
  m_Def = o.m_Def;
  NoteStageCharaChange();
  m_nFlowSerial = o.m_nFlowSerial;
  // The runtime flows are pointed at the copy's own definitions.
  m_vFlows = o.m_vFlows;
  RelinkFlows();
  m_vGroupRunning = o.m_vGroupRunning;
  m_vGroupEnded = o.m_vGroupEnded;
  m_vGroupStarted = o.m_vGroupStarted;
  m_bGroupEnded = o.m_bGroupEnded;
  m_bFlowDeleted = o.m_bFlowDeleted;
  m_dPlaceX = o.m_dPlaceX;
  m_dPlaceY = o.m_dPlaceY;
  m_bAnimeReq = o.m_bAnimeReq;
  m_nAnimeReqSeq = o.m_nAnimeReqSeq;
  m_nAnimeReqPriority = o.m_nAnimeReqPriority;
  m_dImpactX = o.m_dImpactX;
  m_dImpactY = o.m_dImpactY;
  m_bImpacted = o.m_bImpacted;
  m_dPrevImpactY = o.m_dPrevImpactY;
  m_bHoldStill = o.m_bHoldStill;
  m_nLastBlockSide = o.m_nLastBlockSide;
  m_bInAir = o.m_bInAir;
  m_bJumping = o.m_bJumping;
  m_bJumped = o.m_bJumped;
  m_bHeadHit = o.m_bHeadHit;
  m_nAirSteps = o.m_nAirSteps;
  m_lpStandBlock = o.m_lpStandBlock;
  m_nBlockHitKind = o.m_nBlockHitKind;
  m_nPrevBlockHitKind = o.m_nPrevBlockHitKind;
  m_nFlyChangeDelay = o.m_nFlyChangeDelay;
  m_bFixScreenX = o.m_bFixScreenX;
  m_bFixScreenY = o.m_bFixScreenY;
  m_nFixScreenX = o.m_nFixScreenX;
  m_nFixScreenY = o.m_nFixScreenY;
  m_nPosScratch = o.m_nPosScratch;
  m_bDead = o.m_bDead;
  m_nDeathFrames = o.m_nDeathFrames;
  m_bTouchLeft = o.m_bTouchLeft;
  m_bTouchRight = o.m_bTouchRight;
  m_bTouchTop = o.m_bTouchTop;
  m_bTouchBottom = o.m_bTouchBottom;
  m_dTouchSpeedLeft = o.m_dTouchSpeedLeft;
  m_dTouchSpeedRight = o.m_dTouchSpeedRight;
  m_dTouchSpeedTop = o.m_dTouchSpeedTop;
  m_dTouchSpeedBottom = o.m_dTouchSpeedBottom;
  m_bLeftBlockChara = o.m_bLeftBlockChara;
  m_bRiding = o.m_bRiding;
  m_nRideCharaNo = o.m_nRideCharaNo;
  m_rcRideChara = o.m_rcRideChara;
  m_rcPrev = o.m_rcPrev;
  m_nHP = o.m_nHP;
  m_HpGauge = o.m_HpGauge;
  m_nSP = o.m_nSP;
  m_SpGauge = o.m_SpGauge;
  m_vVars = o.m_vVars;
  m_nImmuneSteps = o.m_nImmuneSteps;
  m_lstImmuneFrom = o.m_lstImmuneFrom;
  m_lstAnimeReq = o.m_lstAnimeReq;
  m_CharaEffect = o.m_CharaEffect;
  m_bVanished = o.m_bVanished;
  m_nSightRange = o.m_nSightRange;
  m_BodyArea = o.m_BodyArea;
  m_ShotArea = o.m_ShotArea;
  m_nAnimeSet = o.m_nAnimeSet;
}

void cChara::InitChara(const cEdChara* def, double placeX, double placeY, int cloneValue) {
  // Only the low 16 bits are kept, so 70000 is stored as 4464.
  m_nCloneValue = static_cast<std::int16_t>(cloneValue);
  // A character set up again is first unlinked, so nobody keeps pointing at it.
  UnlinkAll();
  m_vTargets.assign(4, nullptr);
  m_lpParent = nullptr;
  m_bAttack = 0;
  m_nValidFlow = 0;
  m_nFlowSerial = 0;
  m_vGroupRunning.assign(kGroupListSize, 0);
  m_vGroupEnded.assign(kGroupListSize, 0);
  m_vGroupStarted.assign(kGroupListSize, 0);
  m_bGroupEnded = m_bFlowDeleted = 0;
  m_dPlaceX = placeX;
  m_dPlaceY = placeY;
  m_dImpactX = m_dImpactY = 0;
  m_bImpacted = 0;
  m_dPrevImpactY = 0;
  m_bHoldStill = 0;
  m_nLastBlockSide = -1;
  m_bInAir = 1;
  m_bJumping = m_bJumped = m_bHeadHit = 0;
  m_nAirSteps = 0;
  m_lpStandBlock = nullptr;
  m_nBlockHitKind = m_nPrevBlockHitKind = 0;
  m_nFlyChangeDelay = 0;
  m_bFixScreenX = m_bFixScreenY = 0;
  m_nFixScreenX = m_nFixScreenY = 0;
  ClearContacts();
  m_bLeftBlockChara = 0;
  m_bRiding = 0;
  m_nRideCharaNo = 0;
  m_bDead = m_nDeathFrames = 0;
  m_nHP = m_nSP = 0;
  m_HpGauge = cGaugeState();
  m_SpGauge = cGaugeState();
  m_vVars.assign(kCharaVarCount, 0);
  // Without a definition the previous m_Def stays, HP and SP stay 0, and the lines below read that
  // old definition.
  if (def) {
    m_Def = *def;
    NoteStageCharaChange();
    m_nHP = m_Def.m_nHP;
    m_nSP = m_Def.m_nSP;
  }
  // Read after m_Def is set, so the sync follows the definition just taken.
  m_bAutoScrollSync = m_Def.m_bScrollSync;
  m_bVanished = 0;
  m_nSightRange = HalfBlocksToPixels(m_Def.m_nSightRange);
  // Example: a stop ease of 50 at 2 steps per frame gives 0.5 / 4 = 0.125 per step.
  m_dFriction = FrictionPerStep(m_Def.m_nStopEase);
  m_CharaEffect = cCharaEffect();
  if (m_Def.m_nStartEffect != 0)
    m_CharaEffect.Start(m_Def.m_nStartEffect, m_Def.m_nStartEffectRun, m_Def.m_bStartEffectLoop);
  m_nImmuneSteps = 0;
  m_lstImmuneFrom.clear();
  // Forced, so the animator is rebuilt even when the set number equals the current one.
  SetAnimeSet(m_Def.m_nAnimeSet, 1);
  m_lstAnimeReq.clear();
}

// A per-frame deceleration in hundredths; dividing by d² rescales it to steps of 1/d frame.
double cChara::FrictionPerStep(double value) {
  const double d = StepsPerFrame();
  return value * 0.01 / (d * d);
}

void cChara::SetAnimeSet(int set, int force) {
  if (!force && set == m_nAnimeSet) return;
  m_nAnimeSet = set;
  // An out-of-range set is reported by the checked access, which hands back
  // the first set.
  const cEdAnimeSet& source = g_Database.m_vecAnimeSet.At(set);
  cVector<cVector<FrameStep>> sequences;
  for (const cEdAnime& anime : source.m_vecAnime) {
    cVector<FrameStep> steps;
    // Each pattern lasts m_nTime × 6 counter units, so a time of 2 lasts 12; the kAnimRestart step
    // appended after the patterns ends every sequence.
    for (const cEdAnimePattern& p : anime.m_vecPattern) steps.push_back(FrameStep{p.m_nFrame, p.m_nTime * 6, 1});
    steps.push_back(FrameStep{kAnimRestart, 0, 1});
    sequences.push_back(steps);
  }
  m_Animator.m_vecSequences = sequences;
  // Playback restarts at sequence 0, step 0, so a set change never keeps a position inside the old
  // sequences.
  m_Animator.m_nSequence = 0;
  m_Animator.m_nStep = 0;
  m_Animator.m_nCounter = 0;
}

void cChara::RelinkFlows() {
  // Gives each runtime flow its index and points it, its key conditions and its commands into this
  // character's m_Def, so pointers copied from another character stop pointing into that
  // character.
  const int defs = m_Def.m_vFlow.GetSize();
  for (int i = 0; i < m_vFlows.GetSize(); ++i) {
    cFlow& flow = m_vFlows[static_cast<size_t>(i)];
    flow.m_nIndex = i;
    // Runtime flows beyond the definition's count get null pointers and no key conditions.
    if (i >= defs) {
      // A runtime flow without its definition runs nothing.
      flow.m_lpDef = nullptr;
      flow.m_vKeyConds.clear();
      for (cFlowCmd& c : flow.m_vCmds) c.m_lpDef = nullptr;
      continue;
    }
    const cEdFlow& def = m_Def.m_vFlow[static_cast<size_t>(i)];
    flow.m_lpDef = &def;
    flow.m_vKeyConds.clear();
    for (const cKeyCond& k : def.m_vKeyCond) flow.m_vKeyConds.push_back(&k);
    // Commands beyond the definition's command count get a null definition.
    for (int c = 0; c < flow.m_vCmds.GetSize(); ++c)
      flow.m_vCmds[static_cast<size_t>(c)].m_lpDef =
          c < def.m_vCmd.GetSize() ? &def.m_vCmd[static_cast<size_t>(c)] : nullptr;
  }
}

// ---- links ------------------------------------------------------------------------

void cChara::AddReferrer(cChara* who, int slot) {
  const cReferrer entry{who, slot};
  // Each (who, slot) pair is stored once, though the same character can still appear under several
  // slots.
  if (std::find(m_vReferrers.begin(), m_vReferrers.end(), entry) == m_vReferrers.end())
    m_vReferrers.push_back(entry);
}

void cChara::RemoveReferrer(cChara* who, int slot) {
  const cReferrer entry{who, slot};
  // Removes every matching pair; a missing pair changes nothing.
  m_vReferrers.erase(std::remove(m_vReferrers.begin(), m_vReferrers.end(), entry), m_vReferrers.end());
}

void cChara::SetTargetSlot(int slot, cChara* other) {
  // Slots outside 0..3 are ignored.
  if (slot < 0 || slot >= 4) return;
  cChara*& cur = m_vTargets[static_cast<size_t>(slot)];
  // Without this check, setting the same character again would remove and re-add the referrer,
  // moving it to the newest position that FindReferrer sees first.
  if (cur == other) return;
  if (cur) cur->RemoveReferrer(this, slot);
  cur = other;
  if (other) other->AddReferrer(this, slot);
}

void cChara::SetParent(cChara* parent) {
  // Uses the same pattern under kParentSlot, so FindReferrer with that slot lists children.
  if (m_lpParent == parent) return;
  if (m_lpParent) m_lpParent->RemoveReferrer(this, kParentSlot);
  m_lpParent = parent;
  if (parent) parent->AddReferrer(this, kParentSlot);
}

void cChara::InitLinks(cChara* parent) {
  // Without a hero, slot 0 keeps what it held.
  if (cHero* hero = FirstHero()) {
    // Target 1 of every character is the first hero.
    SetTargetSlot(0, hero);
  }
  SetParent(parent);
}

// ---- HP, SP -------------------------------------------------------------------

void cChara::StartGauge(cGaugeState& gauge, int value, int maximum, int delta) {
  // The bar and the loss use a scale of 50: a value of 30 out of 120 gives a bar of 12, and a
  // change of −12 gives −5 lost, drained by −5/60 a step. maximum must be nonzero, which each
  // caller here checks.
  gauge.m_nTimer = 120;
  gauge.m_nBar = static_cast<int>(static_cast<long long>(value) * 50 / maximum);
  gauge.m_dLost = static_cast<double>(delta) * 50.0 / maximum;
  gauge.m_dLostStep = gauge.m_dLost / 60.0;
}

int cChara::ChangeHP(int delta, int force, int gauge) {
  // Only non-forced losses or zero changes are refused while invincible; healing always goes
  // through.
  if (!force && delta <= 0 && IsInvincible()) return 0;
  const long long maximum = m_Def.m_nHP;
  // 64-bit arithmetic keeps HP plus delta from overflowing 32 bits.
  long long d = delta;
  // Healing is capped at the missing HP: healing 30 at 90 of 100 gains 10.
  if (d > 0 && d > maximum - m_nHP) d = maximum - m_nHP;
  long long hp = static_cast<long long>(m_nHP) + d;
  if (hp > maximum) hp = maximum;
  if (hp < 0) hp = 0;
  m_nHP = static_cast<std::int32_t>(hp);
  // Reaching 0 returns 1 and starts no gauge; a zero change on a character already at 0 also
  // returns 1.
  if (m_nHP <= 0) {
    m_nHP = 0;
    return 1;
  }
  if (gauge && d != 0 && maximum > 0) StartGauge(m_HpGauge, m_nHP, m_Def.m_nHP, static_cast<int>(d));
  return 0;
}

int cChara::ChangeSP(int delta, int gauge) {
  const long long maximum = m_Def.m_nSP;
  // A return of 1 means the character has no SP, and SP is left untouched; emptying SP still
  // returns 0.
  if (maximum <= 0) return 1;
  long long d = delta;
  if (d > 0 && d > maximum - m_nSP) d = maximum - m_nSP;
  long long sp = static_cast<long long>(m_nSP) + d;
  if (sp > maximum) sp = maximum;
  if (sp < 0) sp = 0;
  m_nSP = static_cast<std::int32_t>(sp);
  if (gauge && d != 0) StartGauge(m_SpGauge, m_nSP, m_Def.m_nSP, static_cast<int>(d));
  return 0;
}

void cChara::NoticeHpChange(int delta) {
  // For changes made elsewhere; no gauge starts for a character at 0 HP.
  if (delta != 0 && m_nHP > 0 && m_Def.m_nHP > 0) StartGauge(m_HpGauge, m_nHP, m_Def.m_nHP, delta);
}

void cChara::NoticeSpChange(int delta) {
  if (delta != 0 && m_Def.m_nSP > 0) StartGauge(m_SpGauge, m_nSP, m_Def.m_nSP, delta);
}

// ---- impacts ------------------------------------------------------------------

namespace {
// The per-step start speed that, decaying by 1/D a step, carries |c| half
// blocks.
double ImpactComponent(double c, double d) {
  // Solves d·v² + v = 32·|c| for the start speed v: c 1 at d 1 gives (√129 − 1)/2 ≈ 5.18, and 5.18
  // + 4.18 + … down to 0 adds up to about 16.
  if (c > 0) return (std::sqrt(1 + 128 * d * c) - 1) / (2 * d);
  if (c < 0) return -(std::sqrt(1 - 128 * d * c) - 1) / (2 * d);
  return 0;
}
}  // namespace

void cChara::ApplyImpact(int s, double dx, double dy, int* applied) {
  if (s == 0) return;
  // Resistance pulls the strength toward 0, then the strength is clamped to ±20: −15 with
  // resistance 8 becomes −7, and 5 with resistance 8 becomes 0.
  const int r = m_Def.m_nImpactResist;
  if (s < 0) s = std::clamp(s + r, -20, 0);
  else s = std::clamp(s - r, 0, 20);
  // Reports the strength after resistance, which can be 0; even then both impact speeds are
  // cleared and m_bImpacted is set.
  if (applied) *applied = s;
  // Without this flag the remembered vertical impact is dropped, so ApplyVerticalImpact adds the
  // full new impact.
  if (!g_System.m_bCompat896) m_dPrevImpactY = 0;
  const double d = StepsPerFrame();
  // The strength is split by |dx| and |dy|: a strength of 8 toward (3, −1) gives components 6 and
  // −2 before conversion.
  const double sum = std::fabs(dx) + std::fabs(dy);
  double ix = 0, iy = 0;
  // A zero or non-finite direction gives no impact speed.
  if (sum != 0 && std::isfinite(sum)) {
    ix = ImpactComponent(s * dx / sum, d);
    iy = ImpactComponent(s * dy / sum, d);
  }
  m_dImpactX = ix;
  m_dImpactY = iy;
  // Motion that opposes the impact is stopped so the impact is not spent fighting it.
  if ((m_dInertiaX > kSignEpsilon && ix < 0) || (m_dInertiaX < -kSignEpsilon && ix > 0)) m_dInertiaX = 0;
  if ((m_dInertiaY > kSignEpsilon && iy < 0) || (m_dInertiaY < -kSignEpsilon && iy > 0)) m_dInertiaY = 0;
  if ((m_dSpeedY > kSignEpsilon && iy < 0) || (m_dSpeedY < -kSignEpsilon && iy > 0)) m_dSpeedY = 0;
  m_bImpacted = 1;
}

void cChara::ApplyImpactFrom(const cChara& other, int* applied) {
  double dy = other.m_dSpeedY;
  // The vertical part counts only for a flying character or for one falling at least as fast as 8
  // × m_dHitSteps steps of gravity make it.
  if (!other.m_bFlying && other.m_dSpeedY < g_Stage.m_dHitSteps * 8 * g_Stage.m_dGravityStep) dy = 0;
  ApplyImpact(other.m_Def.m_nBodyImpact, other.m_dSpeedX, dy, applied);
}

void cChara::ApplyShotImpact(const cShot& shot, int* applied) {
  // A non-shot pushes along its facing only, with no vertical part.
  if (shot.m_bIsShot) ApplyImpact(shot.m_Def.m_nImpact, shot.m_dVelX, shot.m_dVelY, applied);
  else ApplyImpact(shot.m_Def.m_nImpact, shot.FacingSign(), 0, applied);
}

void cChara::ApplyVerticalImpact() {
  // A flying character gets the whole impact on every call; the others get only its change since
  // the previous call.
  if (m_dImpactY != 0) {
    if (m_bFlying) {
      m_dSpeedY += m_dImpactY;
    } else if ((m_lpStandBlock != nullptr || m_bRiding) && m_dImpactY > 0) {
      ClearImpactY();
    } else if (g_System.m_bCompat896 && !g_System.m_bCompat840 &&
               (m_dPrevImpactY - m_dSpeedY) > 1.0 / StepsPerFrame()) {
      // The older rule adds nothing while the previous impact still outruns the speed.
    } else {
      // Adding only the difference keeps an impact that lasts several steps from being added again
      // on each step.
      m_dSpeedY += m_dImpactY - m_dPrevImpactY;
    }
  }
  // Remembered even when no impact was applied.
  m_dPrevImpactY = m_dImpactY;
}

namespace {
// Moves v toward 0 by step; true when it reached 0 this way.
bool DecayToward0(double& v, double step) {
  // Zero is left alone and reports false.
  if (v > 0) {
    v -= step;
    if (v <= 0) {
      v = 0;
      return true;
    }
  } else if (v < 0) {
    v += step;
    if (v >= 0) {
      v = 0;
      return true;
    }
  }
  return false;
}
}  // namespace

// Unlike DecayImpactY, reaching 0 here clears nothing else.
void cChara::DecayImpactX() { DecayToward0(m_dImpactX, 1.0 / StepsPerFrame()); }

void cChara::DecayImpactY() {
  // Reaching 0 also forgets the remembered impact, so a later impact is not reduced by it.
  if (DecayToward0(m_dImpactY, 1.0 / StepsPerFrame())) ClearImpactY();
}

void cChara::ClearImpactY() {
  // Both the vertical impact and the one remembered from the previous step.
  m_dImpactY = 0;
  m_dPrevImpactY = 0;
}

// ---- positions ----------------------------------------------------------------

void cChara::PlaceAtCell(int column, int row, int flag) {
  // The giant factor is at least 1, and a giant is moved left by half its base hit width per extra
  // factor: factor 3 with width 20 shifts it 20. The halving is integer, so width 21 gives 10 per
  // factor.
  const int giant = m_Def.m_nGiant < 1 ? 1 : m_Def.m_nGiant;
  m_rcHit.m_dLeft = (column + kMarginCells) * 32 + m_nBaseOffsetX + 0.5;
  m_rcHit.m_dLeft -= static_cast<double>(giant - 1) * (m_nBaseHitW / 2);
  // x is clamped and reported before y is set.
  ClampX(2);
  OnMovedX();
  m_rcHit.m_dTop = (row + kMarginCells) * 32 + m_nBaseOffsetY;
  AdjustForScale(giant, 1, flag);
  OnMovedY();
}

void cChara::SetCenterX(int x) {
  // The centre is in whole pixels: a left of 100 and a width of 33 give 116, so a centre of 120
  // moves both rectangles 4 to the right.
  const int centre = m_rcScreen.m_nLeft + m_nGraphicW / 2;
  // The hit and screen rectangles move by the same amount and stay aligned.
  m_rcHit.m_dLeft += x - centre;
  m_rcScreen.m_nLeft += x - centre;
  m_rcScreen.m_nRight += x - centre;
  OnMovedX();
}

void cChara::SetCenterY(int y) {
  const int centre = m_rcScreen.m_nTop + m_nGraphicH / 2;
  m_rcHit.m_dTop += y - centre;
  m_rcScreen.m_nTop += y - centre;
  m_rcScreen.m_nBottom += y - centre;
  OnMovedY();
}

void cChara::SetCenter(int x, int y) {
  SetCenterX(x);
  SetCenterY(y);
}

void cChara::ArriveAt(int x, int y, cFlowCmd* cmd) {
  SetCenter(x, y);
  // Arrival stops the command's movement on both axes.
  if (cmd) cmd->m_dMoveX = cmd->m_dMoveY = 0;
}

void cChara::ArriveAtX(int x, cFlowCmd* cmd) {
  SetCenterX(x);
  // Clears the y velocity as well.
  if (cmd) cmd->m_dMoveX = cmd->m_dMoveY = 0;
}

void cChara::ArriveAtY(int y, cFlowCmd* cmd) {
  SetCenterY(y);
  if (cmd) cmd->m_dMoveX = cmd->m_dMoveY = 0;
}

void cChara::KeepFooting(int newFactor, int oldFactor, int flag) {
  // Example: growing from factor 1 to 2 with a base graphic height of 32 and an offset of 8 lifts
  // the top by 24, so the feet stay where they were.
  if (newFactor == oldFactor) return;
  const double d = newFactor - oldFactor;
  const double byGraphic = d * (m_nBaseGraphicH - m_nBaseOffsetY);
  const double byHit = d * m_nBaseHitH;
  // Without the 829 flag, flag chooses the graphic measure; with it, the 260 flag chooses the hit
  // height.
  if (!g_System.m_bCompat829) {
    m_rcHit.m_dTop -= flag ? byGraphic : byHit;
  } else {
    m_rcHit.m_dTop -= g_System.m_bCompat260 ? byHit : byGraphic;
  }
  OnMovedY();
}

void cChara::SetBodyArea(int walking, int w, int h) {
  cHitArea& a = m_BodyArea;
  // Centred horizontally on a 32-pixel cell; a walking body sits on the cell's bottom, other
  // bodies are centred. Width 20 and height 24 with zero offsets give (6, 8) walking and (6, 4)
  // otherwise.
  a.m_nOffsetX = 16 - m_nOffsetX - w / 2;
  a.m_nOffsetY = walking ? 32 - m_nOffsetY - h : 16 - m_nOffsetY - h / 2;
  a.m_nW = w;
  a.m_nH = h;
  // The base copies keep the unscaled area.
  a.m_nBaseOffsetX = a.m_nOffsetX;
  a.m_nBaseOffsetY = a.m_nOffsetY;
  a.m_nBaseW = w;
  a.m_nBaseH = h;
}

// ---- shots' links -------------------------------------------------------------

cShot::~cShot() {
  // Unbinding both roles removes this shot from the link lists of its target and its owner.
  SetShotTarget(*this, nullptr);
  SetShotOwner(*this, nullptr);
}

namespace {
void BindShot(cShot& shot, cChara*& slot, cChara* chara, int role) {
  // The role keeps entries apart, so a character that is both target and owner lists the shot
  // twice.
  if (slot == chara) return;
  if (slot) {
    auto& links = slot->m_vShotLinks;
    const cShotLink entry{&shot, role};
    links.erase(std::remove(links.begin(), links.end(), entry), links.end());
  }
  slot = chara;
  if (chara) {
    const cShotLink entry{&shot, role};
    if (std::find(chara->m_vShotLinks.begin(), chara->m_vShotLinks.end(), entry) == chara->m_vShotLinks.end())
      chara->m_vShotLinks.push_back(entry);
  }
}
}  // namespace

void SetShotTarget(cShot& shot, cChara* target) { BindShot(shot, shot.m_lpTargetSlot, target, kShotRoleTarget); }
void SetShotOwner(cShot& shot, cChara* owner) {
  BindShot(shot, shot.m_lpOwner, owner, kShotRoleOwner);
  // Clearing the owner keeps the last owner's object number.
  shot.m_nOwnerNo = owner ? owner->m_nObjectNo : shot.m_nOwnerNo;
}
