// Character damage, immunity, defeat, unlinking and animation requests.
#include <algorithm>
#include <climits>

#include "data/database.h"
#include "data/system.h"
#include "runtime/stage_state.h"
#include "runtime/chara.h"
#include "runtime/shot.h"

namespace {
// A hit-step setting of 0 or less counts as one step per frame, so immunity still lasts.
int StepsPerFrame() { return g_Stage.m_nHitSteps > 0 ? g_Stage.m_nHitSteps : 1; }

// Attack power after the defence: a positive power is reduced and kept in
// 0..999999; a power of 0 or below is used unchanged.
int PowerAfterDefence(int power, int defence) {
  // Examples: power 50 with defence 20 gives 30; defence 80 gives 0; power 2,000,000 with defence
  // 0 gives 999999; a negative defence raises the power; power −10 stays −10.
  if (power <= 0) return power;
  const long long p = static_cast<long long>(power) - defence;
  return static_cast<int>(std::clamp<long long>(p, 0, 999999));
}
}  // namespace

int cChara::TakeBodyDamage(cChara& attacker, int* damage) {
  const int power = PowerAfterDefence(attacker.m_Def.m_nBodyPower, m_Def.m_nDefence);
  int dealt = 0;
  // Invincibility only zeroes the reported damage. ChangeHP is still called with the full power
  // and force 0, and the hit effect is still added.
  if (!IsInvincible()) dealt = power;
  if (damage) *damage = dealt;
  // ChangeHP takes the negated power; a power of INT_MIN heals as INT_MAX.
  const int delta = power == INT_MIN ? INT_MAX : -power;
  const int died = ChangeHP(delta, 0, 1);
  // The hit effect needs a non-zero effect number and a stage state, and it is placed from both
  // characters' body areas.
  if (attacker.m_Def.m_nBodyEffect != 0 && g_lpStageState)
    g_lpStageState->AddHitEffect(attacker.m_Def.m_nBodyEffect, m_BodyArea.m_rc, attacker.m_BodyArea.m_rc,
                                 attacker.m_Def.m_nGiant);
  return died;
}

void cChara::TakeBodyImpact(cChara& attacker, int* impact) {
  int applied = 0;
  ApplyImpactFrom(attacker, &applied);
  if (impact) *impact = applied;
}

int cChara::ReceiveBodyAttack(cChara& attacker, int* damage, int* impact) {
  // Damage comes before impact, and the result is the damage's, whatever the impact does.
  const int died = TakeBodyDamage(attacker, damage);
  TakeBodyImpact(attacker, impact);
  return died;
}

// Same steps as a body attack, except that the effect uses this character's shot area and the
// shot's hit box, and the impact comes from the shot.
int cChara::ReceiveShot(cShot& shot, int* damage, int* impact) {
  const int power = PowerAfterDefence(shot.m_Def.m_nPower, m_Def.m_nDefence);
  int dealt = 0;
  if (!IsInvincible()) dealt = power;
  if (damage) *damage = dealt;
  const int delta = power == INT_MIN ? INT_MAX : -power;
  const int died = ChangeHP(delta, 0, 1);
  if (shot.m_Def.m_nEffect != 0 && g_lpStageState)
    g_lpStageState->AddHitEffect(shot.m_Def.m_nEffect, m_ShotArea.m_rc, shot.m_rcHit, shot.m_Def.m_nGiant);
  int applied = 0;
  ApplyShotImpact(shot, &applied);
  if (impact) *impact = applied;
  return died;
}

void cChara::FireBodyTriggers(cChara& attacker, bool damageKinds, bool effective) {
  cChara* parent = attacker.m_lpParent;
  // The parent stands in only when the attacker has one and its m_bAttack is set. Then this
  // character's flows see the parent as the other, and the parent's attack kinds fire with this
  // character and the attacker's m_nValidFlow as selector. Otherwise only this character's flows
  // fire, naming the attacker.
  const bool viaParent = parent != nullptr && attacker.m_bAttack != 0;
  const int selector = attacker.m_nValidFlow;
  // Kinds: hit, hit with effect, and the summoner's attack kinds.
  const int kind = damageKinds ? 1 : 3, kindEffective = kind + 1;
  const int attackKind = damageKinds ? 20 : 22, attackKindEffective = attackKind + 1;
  if (viaParent) {
    TriggerFlows(kind, parent, 0);
    if (effective) TriggerFlows(kindEffective, parent, 0);
    parent->TriggerFlows(attackKind, this, selector);
    if (effective) parent->TriggerFlows(attackKindEffective, this, selector);
  } else {
    TriggerFlows(kind, &attacker, 0);
    if (effective) TriggerFlows(kindEffective, &attacker, 0);
  }
}

void cChara::FireBodyDamageTriggers(cChara& attacker, int damage) {
  // Effective means at least 1 damage, so a hit on an invincible character fires only the plain
  // kinds.
  if (attacker.m_Def.m_nBodyPower != 0) FireBodyTriggers(attacker, true, damage >= 1);
}

void cChara::FireBodyImpactTriggers(cChara& attacker, int impact) {
  if (attacker.m_Def.m_nBodyImpact != 0) FireBodyTriggers(attacker, false, impact != 0);
}

void cChara::FireBodyHitTriggers(cChara& attacker, int damage, int impact) {
  FireBodyDamageTriggers(attacker, damage);
  FireBodyImpactTriggers(attacker, impact);
}

void cChara::FireShotHitTriggers(cShot& shot, int damage, int impact) {
  cChara* owner = shot.m_lpOwner;
  const int selector = shot.m_nValidFlow;
  // Unlike body attacks, the victim's flows always name the owner, which is null once the owner
  // was unlinked. The owner's attack kinds fire only when it still exists and the shot's m_bAttack
  // is set.
  auto fire = [&](int kind, int kindEffective, int attackKind, int attackKindEffective, bool effective) {
    TriggerFlows(kind, owner, 0);
    if (effective) TriggerFlows(kindEffective, owner, 0);
    if (owner && shot.m_bAttack) {
      owner->TriggerFlows(attackKind, this, selector);
      if (effective) owner->TriggerFlows(attackKindEffective, this, selector);
    }
  };
  if (shot.m_Def.m_nPower != 0) fire(1, 2, 20, 21, damage >= 1);
  if (shot.m_Def.m_nImpact != 0) fire(3, 4, 22, 23, impact != 0);
}

// ---- immunity -------------------------------------------------------------------

namespace {
// Frames become steps in 64 bits: 60 frames at 4 hit steps are 240. ClampSteps then keeps the
// count in int range.
long long ImmunitySteps(int frames) { return static_cast<long long>(StepsPerFrame()) * frames; }
int ClampSteps(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }
}  // namespace

void cChara::StartImmunity() {
  // Control 0 takes the hero wait and any other control the enemy wait. The new count replaces any
  // still running, even a longer one.
  const int frames = m_nControl == 0 ? g_Stage.m_nHeroDamageWait : g_Stage.m_nEnemyDamageWait;
  m_nImmuneSteps = ClampSteps(ImmunitySteps(frames));
}

void cChara::StartImmunityFrom(int attacker) {
  StartImmunity();
  const int frames = m_nControl == 0 ? g_Stage.m_nHeroSameWait : g_Stage.m_nEnemySameWait;
  // Each call adds an entry, so one attacker can hold several, and it stays excluded while any of
  // them lasts.
  m_lstImmuneFrom.push_back(cImmuneEntry{attacker, ClampSteps(ImmunitySteps(frames))});
}

void cChara::StepImmunity() {
  if (m_nImmuneSteps > 0) --m_nImmuneSteps;
  for (auto it = m_lstImmuneFrom.begin(); it != m_lstImmuneFrom.end();) {
    // Each call takes one step, so an entry of 1 step, or one added with 0, is gone after the
    // first call.
    if (--it->m_nSteps <= 0) it = m_lstImmuneFrom.erase(it);
    else ++it;
  }
}

int cChara::IsImmuneTo(int attacker) const {
  // The general countdown covers every attacker.
  if (IsImmune()) return 1;
  for (const cImmuneEntry& e : m_lstImmuneFrom)
    if (e.m_nAttacker == attacker) return 1;
  return 0;
}

// ---- defeat and links -----------------------------------------------------------

int cChara::Defeat() {
  // Order: the death trigger, then only the flows it started, then the score, then the drop item
  // for the first hero. The score is clamped to 0..999999, so a negative score value can lower it.
  FireTrigger(5);
  RunFlows(1);
  g_nScore = static_cast<std::int32_t>(
      std::clamp<long long>(static_cast<long long>(g_nScore) + m_Def.m_nScore, 0, 999999));
  int ended = 0;
  if (cEdItem* item = GetDropItem()) ended = g_lpStageState ? g_lpStageState->GiveItem(item, FirstHero()) : 0;
  // A stage-end request of 1, or a GiveItem result of 1, returns 1 before unlinking, so the
  // character stays linked and is not marked dead.
  if ((g_lpStageState && g_lpStageState->m_nStageEndRequest == 1) || ended == 1) return 1;
  UnlinkAll();
  m_bDead = 1;
  m_CharaEffect.Start(m_Def.m_nDeathEffect, m_Def.m_nDeathEffectRun, 0);
  return 0;
}

void cChara::UnlinkAll() {
  // Characters pointing at this one.
  const cVector<cReferrer> referrers = m_vReferrers;
  m_vReferrers.clear();
  for (const cReferrer& r : referrers) {
    if (!r.m_lpChara) continue;
    if (r.m_nSlot >= 0 && r.m_nSlot < 4) {
      if (r.m_lpChara->m_vTargets[static_cast<size_t>(r.m_nSlot)] == this)
        r.m_lpChara->m_vTargets[static_cast<size_t>(r.m_nSlot)] = nullptr;
    } else if (r.m_nSlot == kParentSlot) {
      if (r.m_lpChara->m_lpParent == this) r.m_lpChara->m_lpParent = nullptr;
    }
  }
  // This one's targets and parent.
  for (int s = 0; s < 4 && s < m_vTargets.GetSize(); ++s) SetTargetSlot(s, nullptr);
  SetParent(nullptr);
  // Shots bound to this one.
  const cVector<cShotLink> links = m_vShotLinks;
  m_vShotLinks.clear();
  // A shot's pointer is cleared only when its role matches and it still points here.
  for (const cShotLink& l : links) {
    if (!l.m_lpShot) continue;
    if (l.m_nRole == kShotRoleTarget && l.m_lpShot->m_lpTargetSlot == this) l.m_lpShot->m_lpTargetSlot = nullptr;
    if (l.m_nRole == kShotRoleOwner && l.m_lpShot->m_lpOwner == this) l.m_lpShot->m_lpOwner = nullptr;
  }
}

// ---- animation requests ---------------------------------------------------------

void cChara::PushAnimeRequest(cAnimeRequest request) { m_lstAnimeReq.push_front(std::move(request)); }

void cChara::StopAnime(int anime) {
  // Removes every request of that animation, whichever flow put it there.
  m_lstAnimeReq.remove_if([&](const cAnimeRequest& r) { return r.m_nAnime == anime; });
}

void cChara::RemoveFlowAnimes(int flowKey) {
  m_lstAnimeReq.remove_if([&](const cAnimeRequest& r) { return r.m_nFlowKey == flowKey; });
}

void cChara::PauseFlowAnimes(int flowKey) {
  for (auto it = m_lstAnimeReq.begin(); it != m_lstAnimeReq.end();) {
    if (it->m_nFlowKey != flowKey) {
      ++it;
      continue;
    }
    // With m_bCompat903 set, a request whose run frames plus frames left, minus 1, is below 0 is
    // erased instead of paused; for example, run 0 with left 0 gives −1.
    const long long left = static_cast<long long>(it->m_nRunFrames) + it->m_nFramesLeft - 1;
    if (g_System.m_bCompat903 && left < 0) {
      it = m_lstAnimeReq.erase(it);
    } else {
      it->m_bPaused = 1;
      ++it;
    }
  }
}

void cChara::ResumeFlowAnimes(int flowKey) {
  for (cAnimeRequest& r : m_lstAnimeReq)
    if (r.m_nFlowKey == flowKey) r.m_bPaused = 0;
}

int cChara::StepAnimation(int paused) {
  constexpr int kAnimEnd = -4;
  if (!paused) {
    m_Animator.Advance();
    // Paused requests neither advance nor count down. A request whose animator reports kAnimEnd is
    // dropped; the others count frames left down, stopping at INT_MIN.
    for (auto it = m_lstAnimeReq.begin(); it != m_lstAnimeReq.end();) {
      if (it->m_bPaused) {
        ++it;
        continue;
      }
      if (it->m_Animator.Advance() == kAnimEnd) {
        it = m_lstAnimeReq.erase(it);
      } else {
        if (it->m_nFramesLeft > INT_MIN) --it->m_nFramesLeft;
        ++it;
      }
    }
  }
  const cAnimeRequest* chosen = nullptr;
  int best = INT_MAX;
  bool settled = false;
  // A non-command request is taken only while nothing is chosen, and any later command request
  // with fewer frames left replaces it. Command requests keep the fewest frames left until one at
  // 0 or less meets a best already at 0 or less. After that, only older requests whose frames left
  // lie above the best and not above 0 replace it. Example, newest first: 5, −2, −1 picks −1.
  for (const cAnimeRequest& r : m_lstAnimeReq) {  // newest first
    if (r.m_bPaused) continue;
    const int f = r.m_nFramesLeft;
    if (settled) {
      if (f <= 0 && f > best) {
        chosen = &r;
        best = f;
      }
      continue;
    }
    if (!r.m_bCmdAnime) {
      if (!chosen) {
        chosen = &r;
        best = INT_MAX;
      }
    } else if (f <= 0 && best <= 0) {
      chosen = &r;
      best = f;
      settled = true;
    } else if (f < best) {
      chosen = &r;
      best = f;
    }
  }
  return chosen ? chosen->m_Animator.GetValue() : m_Animator.GetValue();
}

int cChara::GetGraphicOffset(cFrameSource& out) const {
  // The set's flying, block and invincible shifts are added only for a valid set index, so −1 adds
  // nothing; the frame's colour pair is reset to its default.
  int offset = m_Def.m_nGraphicShift;
  const cVector<cEdAnimeSet>& sets = g_Database.m_vecAnimeSet;
  if (m_nAnimeSet >= 0 && m_nAnimeSet < sets.GetSize()) {
    const cEdAnimeSet& set = sets[static_cast<size_t>(m_nAnimeSet)];
    if (m_Def.m_nFlying != 0) offset += set.m_nFlyShift;
    if (m_Def.m_bBlock != 0) offset += set.m_nBlockShift;
    if (m_Def.m_nInvincible != 0) offset += set.m_nInvincibleShift;
  }
  out.m_Colour = cColourPair();
  // STUB: under Direct3D, with "無敵エフェクトを実行する" on and an
  // invincibility colour, the pair comes from the game shell's invincibility
  // colour table, filled in with the game's frame step; until then the frame
  // keeps its own colours (flag 0).
  return offset;
}

// ---- queries ----------------------------------------------------------------------

cChara* FindCharaById(int id) {
  // Heroes are searched first, so a hero wins over a stage character with the same number.
  for (cHero& h : g_vecHero)
    if (h.m_nObjectNo == id) return &h;
  for (cStageChara& c : g_lstStageChara)
    if (c.m_nObjectNo == id) return &c;
  return nullptr;
}

// Mode 1 always, mode 2 only when not flying, any other mode never.
int UsesBottomCentre(int mode, int flying) { return (mode == 1 || (mode == 2 && !flying)) ? 1 : 0; }
