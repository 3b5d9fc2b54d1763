// How the objects of a stage act on each other in every object step: shots
// against characters, characters against characters (body attacks), shots
// against shots, the hero taking items, and characters whose HP a command
// brought to zero.  The damage, impact and defeat rules belong to the
// characters; this decides who meets whom, in which order, and what becomes
// of the shot, the item and the step.
//
// Triggers started here run flows whose commands may fire or remove shots and
// summon characters.  The lists walked here only grow at their end while they
// are walked, and a shot that goes is only marked (m_bRemoved) until the walk
// is over, so no walk meets a destroyed element.
#include <algorithm>

#include "data/item.h"
#include "data/system.h"
#include "play/play_scene.h"
#include "runtime/cmd_host.h"

namespace {

// The search is linear, so a shot that passes through characters hurts each of them at most once.
bool InHitList(const cShot& shot, const void* who) {
  return std::find(shot.m_lstHits.begin(), shot.m_lstHits.end(), who) != shot.m_lstHits.end();
}

bool CarriesEffect(const cShot& shot) {
  return shot.m_Def.m_nPower != 0 || shot.m_Def.m_nImpact != 0 || shot.m_Def.m_nItemSource != 0;
}

// A keep area with no vanishing side set never takes shots out.
bool AnySwitch(const cEdStageSub& a) {
  return a.m_bVanishLeft || a.m_bVanishRight || a.m_bVanishTop || a.m_bVanishBottom;
}

// Takes the marked shots out of their group lists and the shot list.
void EraseRemovedShots(std::list<cShot>& list) {
  for (auto it = list.begin(); it != list.end();) {
    // EraseShot returns the next position, which keeps the walk going over the rest of the list.
    if (it->m_bRemoved) it = EraseShot(list, it);
    else ++it;
  }
}

}  // namespace

void cPlayScene::RemoveStageCharaLater(cStageChara& chara) {
  // A character already scheduled is left as it is, so it is never scheduled twice.
  if (std::find(m_vecRemoveLater.begin(), m_vecRemoveLater.end(), &chara) != m_vecRemoveLater.end()) return;
  chara.UnlinkAll();
  for (auto& group : m_vecGroupChara) group.remove(&chara);
  // Clearing these flags makes the character drop out of the checks right away, while the actual
  // removal waits for RemoveDeferredCharas.
  chara.m_bPresent = 0;
  chara.m_bAppeared = 0;
  chara.m_bOnScreen = 0;
  chara.m_bDead = 1;
  m_vecRemoveLater.push_back(&chara);
}

void cPlayScene::RemoveDeferredCharas() {
  if (m_vecRemoveLater.empty()) return;
  // The loop walks a moved-out list, so characters scheduled while it removes are added to the
  // emptied member and wait for the next call.
  const std::vector<cStageChara*> later = std::move(m_vecRemoveLater);
  // A moved-from vector is left valid but in an unspecified state; clearing it makes it empty for
  // certain.
  m_vecRemoveLater.clear();
  for (cStageChara* c : later) RemoveStageChara(*c);
}

void cPlayScene::StepShotList() {
  StepShots(m_lstShot);
  // The keep areas are only checked on step 1. Controlled shots use area 4 and the others area 3.
  if (m_nStep != 1) return;
  for (auto it = m_lstShot.begin(); it != m_lstShot.end();) {
    const cEdStageSub& area = g_Stage.m_Sub[it->m_nControl != 0 ? 4 : 3];
    if (AnySwitch(area) && IsOutsideKeepArea(*it, area)) it = EraseShot(m_lstShot, it);
    else ++it;
  }
}

int cPlayScene::CheckDefeat(cChara& chara) {
  // A character with control 0 reports 2 without being defeated here. A character that is already
  // dead reports 0, and any other returns what Defeat gives.
  if (chara.m_nControl == 0) return 2;
  if (chara.m_bDead) return 0;
  return chara.Defeat();
}

int cPlayScene::DefeatChara(cChara& chara) {
  const int r = CheckDefeat(chara);
  if (r == 1) {
    BeginStageEnd();
    m_nState = 4;
    m_nSubState = 0;
    return 1;
  }
  // Result 2 plays sound 8 and defeats the first hero. Result 2 is returned whether or not that
  // defeat starts the stage end.
  if (r == 2) {
    PlaySystemSound(8);
    if (cHero* hero = FirstHero(); hero && hero->Defeat() == 1) {
      BeginStageEnd();
      m_nState = 4;
      m_nSubState = 0;
    }
    return 2;
  }
  return r;
}

int cPlayScene::RemoveDeadCharas() {
  m_bDeathByCommand = 0;
  cHero* hero = FirstHero();
  // A hero at zero HP ends this call with 1, and the other characters are checked on a later call.
  if (hero && !hero->m_bDead && hero->m_nHP <= 0) {
    PlaySystemSound(8);
    if (hero->Defeat() == 1) {
      BeginStageEnd();
      m_nState = 4;
      m_nSubState = 0;
    }
    return 1;
  }
  for (auto it = g_lstStageChara.begin(); it != g_lstStageChara.end();) {
    // The iterator moves on before the character is handled.
    cStageChara& c = *it++;
    if (c.m_bDead || c.m_nHP > 0) continue;
    const int r = DefeatChara(c);
    // Without the script death effect every defeated character is scheduled for removal. With it,
    // only result 1 schedules the removal, and the character is otherwise left for the drawing.
    if (!g_System.m_bScriptDeathEffect) {
      RemoveStageCharaLater(c);
    } else if (r == 1) {
      RemoveStageCharaLater(c);
      return 1;
    } else {
      // The death effect plays first; the drawing removes the character.
      PlaySystemSound(9);
    }
    // Any nonzero result stops the walk; the remaining dead characters are handled on a later
    // call.
    if (r != 0) return r;
  }
  return 0;
}

int cPlayScene::CollideGroups() {
  // The guard clears the flag on every return, including the early returns inside the loops.
  m_bInCollision = 1;
  struct Reset {
    cPlayScene* s;
    ~Reset() { s->m_bInCollision = 0; }
  } reset{this};
  const bool onScreenOnly = g_Stage.m_bNoOffscreenDamage != 0;
  // Taking the smaller size keeps every group index valid in both group lists.
  const int groups = std::min(m_vecGroupChara.GetSize(), m_vecGroupShot.GetSize());

  // ---- shots against characters ----
  const int step = m_nStep - 1;
  const bool checkShots =
      m_vecCheckStep.empty() || (step >= 0 && step < m_vecCheckStep.GetSize() && m_vecCheckStep[static_cast<size_t>(step)]);
  if (checkShots) {
    for (int i = 0; i < groups; ++i) {
      std::list<cShot*>& shots = m_vecGroupShot[static_cast<size_t>(i)];
      if (shots.empty()) continue;
      for (int j = 0; j < groups; ++j) {
        // A shot only meets characters of the other groups.
        if (j == i) continue;
        std::list<cChara*>& charas = m_vecGroupChara[static_cast<size_t>(j)];
        if (charas.empty()) continue;
        for (cShot* s : shots) {
          if (s->m_bRemoved || (onScreenOnly && !s->m_bOnScreen)) continue;
          bool goes = false;
          for (cChara* c : charas) {
            // Invincibility 2 skips the character entirely, so not even its triggers run.
            if ((onScreenOnly && !c->m_bOnScreen) || !c->m_bPresent || c->m_bDead || c->m_Def.m_nInvincible == 2)
              continue;
            if (!c->m_ShotArea.m_rc.Overlaps(s->m_rcShotHit) || InHitList(*s, c)) continue;
            const bool carries = CarriesEffect(*s);
            if (carries && c->IsImmune()) continue;
            // A shot without power, impact or item is still taken through ReceiveShot unless the
            // 759 shot compatibility is on.
            const bool effective = carries || !g_System.m_bCompat759Shot;
            c->TriggerFlows(9, s->m_lpOwner, 0);
            if (s->m_lpOwner && s->m_Def.m_bAttack) s->m_lpOwner->TriggerFlows(24, c, s->m_nValidFlow);
            if (effective) {
              int damage = 0, impact = 0;
              const int defeated = c->ReceiveShot(*s, &damage, &impact);
              c->FireShotHitTriggers(*s, damage, impact);
              if (defeated) {
                if (c->m_nControl != 0) PlaySystemSound(9);
                const int r = CheckDefeat(*c);
                // A defeat result of 1 or 2 ends the whole collision check at once.
                if (r == 1 || r == 2) return r;
              } else {
                PlaySystemSound(7);
                if (g_System.m_bCompat759Shot || carries) c->StartImmunity();
              }
            }
            // A sword stays; a shot stays when it passes through what it hit.
            const bool passes = !s->m_bIsShot || (c->m_Def.m_bBlock ? s->m_Def.m_bPierceBlockChara != 0
                                                                    : s->m_Def.m_bPierceChara != 0);
            // A shot that passes remembers the character so it does not hit it again. A shot that
            // does not pass is marked only after its walk of this group ends, so it can still hit
            // the group's other characters this step.
            if (passes) s->m_lstHits.push_back(c);
            else goes = true;
            if (s->m_Def.m_nItemSource != 0) {
              if (cEdItem* def = GetItemPaletteEntry(s->m_Def.m_nItemSource, s->m_Def.m_nItemIndex)) {
                cHero* hero = FirstHero();
                if (hero) {
                  cItem item;
                  item.Init(0, *def, 0);
                  item.m_bPresent = 1;
                  // The item is built anew for each character the shot hits, and its effect goes
                  // to the first hero.
                  if (const int r = ApplyItem(item, *hero)) return r;
                }
              }
            }
          }
          if (goes) s->m_bRemoved = 1;
        }
      }
    }
  }
  // Shots that went are erased before the body checks, leaving the shot list without marked
  // elements.
  EraseRemovedShots(m_lstShot);

  // ---- characters against characters ----
  auto takesPart = [&](const cChara* c) {
    // Block characters never take part in body contact.
    return !(onScreenOnly && !c->m_bOnScreen) && !c->m_Def.m_bBlock && c->m_bPresent && !c->m_bDead;
  };
  for (int i = 0; i < groups; ++i) {
    // Each pair of different groups is taken once, and characters of the same group never touch.
    for (int j = i + 1; j < groups; ++j) {
      std::list<cChara*>& la = m_vecGroupChara[static_cast<size_t>(i)];
      std::list<cChara*>& lb = m_vecGroupChara[static_cast<size_t>(j)];
      if (la.empty() || lb.empty()) continue;
      for (cChara* a : la) {
        for (cChara* b : lb) {
          if (!takesPart(a) || !takesPart(b)) continue;
          if (!a->m_BodyArea.m_rc.Overlaps(b->m_BodyArea.m_rc)) continue;
          const bool immuneA = a->IsImmuneTo(b->m_nObjectNo) != 0;
          const bool immuneB = b->IsImmuneTo(a->m_nObjectNo) != 0;
          auto touch = [](cChara& who, cChara& other) {
            // A touch by an attacking child is reported to its parent: the toucher sees the
            // parent, and the parent gets trigger 24 with the toucher.
            if (other.m_lpParent && other.m_bAttack) {
              who.TriggerFlows(6, other.m_lpParent, 0);
              other.m_lpParent->TriggerFlows(24, &who, other.m_nValidFlow);
            } else {
              who.TriggerFlows(6, &other, 0);
            }
          };
          if (!immuneA) touch(*a, *b);
          if (!immuneB) touch(*b, *a);
          auto attacks = [](const cChara& c) { return c.m_Def.m_nBodyPower != 0 || c.m_Def.m_nBodyImpact != 0; };
          // A side takes the other's body attack only when it is not immune to it and the attacker
          // has body power or impact.
          const bool tookA = !immuneA && attacks(*b);
          const bool tookB = !immuneB && attacks(*a);
          int deadA = 0, deadB = 0;
          if (g_System.m_bCompat759Trigger) {
            // The older order: each attack with its triggers at once.
            if (tookA) {
              int damage = 0, impact = 0;
              deadA = a->ReceiveBodyAttack(*b, &damage, &impact);
              a->FireBodyHitTriggers(*b, damage, impact);
            }
            if (tookB) {
              int damage = 0, impact = 0;
              deadB = b->ReceiveBodyAttack(*a, &damage, &impact);
              b->FireBodyHitTriggers(*a, damage, impact);
            }
          } else {
            // Both damages, then their triggers; then both impacts, then
            // theirs: neither side's trigger sees the other still unhurt.
            int damageA = 0, damageB = 0, impactA = 0, impactB = 0;
            if (tookA) deadA = a->TakeBodyDamage(*b, &damageA);
            if (tookB) deadB = b->TakeBodyDamage(*a, &damageB);
            if (tookA) a->FireBodyDamageTriggers(*b, damageA);
            if (tookB) b->FireBodyDamageTriggers(*a, damageB);
            if (tookA) a->TakeBodyImpact(*b, &impactA);
            if (tookB) b->TakeBodyImpact(*a, &impactB);
            if (tookA) a->FireBodyImpactTriggers(*b, impactA);
            if (tookB) b->FireBodyImpactTriggers(*a, impactB);
          }
          // A touch without an attack on either side plays no sound and starts no immunity.
          if (!tookA && !tookB) continue;
          PlaySystemSound(7);
          // A surviving side becomes immune to the other's object number; a defeated side goes
          // through CheckDefeat.
          auto settle = [&](cChara& who, cChara& other, int dead) -> int {
            if (dead) {
              if (who.m_nControl != 0) PlaySystemSound(9);
              const int r = CheckDefeat(who);
              if (r == 1 || r == 2) return r;
            } else {
              who.StartImmunityFrom(other.m_nObjectNo);
            }
            return 0;
          };
          // a is settled first, and an ending result there keeps b from being settled.
          if (tookA)
            if (const int r = settle(*a, *b, deadA)) return r;
          if (tookB)
            if (const int r = settle(*b, *a, deadB)) return r;
        }
      }
    }
  }

  // ---- shots against shots ----
  for (int j = 0; j < groups; ++j) {
    for (int k = j + 1; k < groups; ++k) {
      std::list<cShot*>& lp = m_vecGroupShot[static_cast<size_t>(j)];
      std::list<cShot*>& lq = m_vecGroupShot[static_cast<size_t>(k)];
      for (cShot* p : lp) {
        if (p->m_bRemoved) continue;
        bool pGoes = false;
        for (cShot* q : lq) {
          if (q->m_bRemoved || !p->m_rcHit.Overlaps(q->m_rcHit)) continue;
          const bool cp = p->m_Def.m_bVanishByShot != 0, cq = q->m_Def.m_bVanishByShot != 0;
          if (!cp && !cq) continue;
          if (cp && cq) {
            const int sp = p->m_Def.m_nVanishValue, sq = q->m_Def.m_nVanishValue;
            // When both vanish, the smaller value goes and equal values both go. For example, 3
            // against 5 removes p only, and 4 against 4 removes both.
            if (sp <= sq) pGoes = true;
            if (sq <= sp) q->m_bRemoved = 1;
          } else if (cp) {
            pGoes = true;
          } else {
            q->m_bRemoved = 1;
          }
        }
        // p is marked only after its whole walk, so one shot can still remove several shots of the
        // other group.
        if (pGoes) p->m_bRemoved = 1;
      }
    }
  }
  EraseRemovedShots(m_lstShot);
  return 0;
}

int cPlayScene::CheckHeroItems(cHero& hero) {
  for (auto it = g_lstItem.begin(); it != g_lstItem.end();) {
    cItem& item = *it;
    // Pickup mode 2 is never taken.
    if (!item.m_bPresent || item.m_Def.m_nPickup == 2) {
      ++it;
      continue;
    }
    if (!hero.m_ItemArea.m_rc.Overlaps(item.m_rcHit)) {
      // Stepping off an item that is taken at every new contact lets it be
      // taken again.
      if (item.m_Def.m_nPickup == 1) hero.ForgetItemContact(&item);
      ++it;
      continue;
    }
    // Trigger 10 runs on every overlapping frame, also when a mode-1 contact is not new.
    hero.TriggerFlows(10, nullptr, 0);
    if (item.m_Def.m_nPickup == 1) {
      if (!hero.IsNewItemContact(&item)) {
        ++it;
        continue;
      }
      hero.m_lstItemContacts.push_back(&item);
    }
    cHero* first = FirstHero();
    // The item's effect goes to the first hero, while the contact record stays with `hero`.
    const int r = first ? ApplyItem(item, *first) : 0;
    if (item.m_Def.m_nPickup == 0) {
      hero.ForgetItemContact(&item);
      // A mode-0 item is taken once and erased, and its contact is forgotten with it.
      it = g_lstItem.erase(it);
    } else {
      ++it;
    }
    // The result is returned only after the iterator has been moved, so the item list stays
    // consistent.
    if (r != 0) return r;
  }
  return 0;
}

int cPlayScene::ApplyItem(cItem& item, cHero& hero) {
  if (!item.m_bPresent || item.m_Def.m_nPickup == 2) return 0;
  if (item.m_Def.m_nSound != 0) CmdHost().PlaySound(item.m_Def.m_nSound);
  // The taken item's picture rises above the hero.
  if (item.m_Def.m_bShowOverhead && item.m_Def.m_nGraphicNo != 0)
    ShowIcon(2, item.m_Def.m_nGraphicKind, item.m_Def.m_nGraphicNo, item.m_Def.m_nGraphicFrame, 0);
  // The item sound and icon come before the hero's result, so they also appear when that result
  // ends the stage.
  return hero.ApplyItem(item);
}

int GiveItemToHero(cEdItem* def, cHero* hero) {
  if (!def || !hero || !g_lpPlayScene) return 0;
  cItem item;
  item.Init(0, *def, 0);
  item.m_bPresent = 1;
  // Only result 1 is passed on; any other nonzero result from ApplyItem becomes 0.
  return g_lpPlayScene->ApplyItem(item, *hero) == 1 ? 1 : 0;
}
