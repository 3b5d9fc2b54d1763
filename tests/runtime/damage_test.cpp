/*
 * Tests the damage, hit-trigger, immunity, defeat, animation-request and lookup code. The fixture
 * places a computer-controlled victim at (400,400) and an attacker 20 pixels to its right. Each
 * test sets definition fields or globals and calls one runtime method. It then checks the
 * character's fields, the scene's effect list, or the triggers that RecordingChara records. Tests
 * that widen g_Database.m_vecEffect copy it first and restore it at the end, so effect indices
 * cannot leak into later tests.
 */
#include <gtest/gtest.h>

#include "runtime/shot.h"
#include "runtime_fixture.h"

namespace {

using Fired = RecordingChara::Fired;

class DamageTest : public RuntimeTest {
 protected:
  // The victim gets 100 HP before SetUpChara, the value every expectation below is measured
  // against. m_nControl 1 makes it a computer character; tests that need player rules set it to 0.
  void SetUp() override {
    RuntimeTest::SetUp();
    victimDef.m_nHP = 100;
    victimDef.m_nControl = 1;
    SetUpChara(victim, victimDef, 400, 400, 32, 32, 1);
    SetUpChara(attacker, attackerDef, 420, 400, 32, 32, 2);
  }
  cEdChara victimDef, attackerDef;
  RecordingChara victim, attacker;
};

TEST_F(DamageTest, BodyAttackDamage) {
  // Each row gives power, defence and invincibility, then the expected damage, HP after and return
  // value. Power 30 against defence 10 gives 20 damage, leaving 80. Power 10 against defence 15
  // gives 0, not a negative value. Power 2000000 is cut to 999999 damage, HP stops at 0, and the
  // call returns 1.
  const struct {
    int power, defence, invincible;
    int damage, hpAfter, died;
  } cases[] = {
      {30, 0, 0, 30, 70, 0}, {10, 15, 0, 0, 100, 0}, {30, 10, 0, 20, 80, 0}, {-20, 50, 0, -20, 100, 0},
      {30, 0, 1, 0, 100, 0}, {150, 0, 0, 150, 0, 1}, {2000000, 0, 0, 999999, 0, 1},
  };
  for (const auto& t : cases) {
    // Negative power heals. Starting from 90, damage -20 would give 110, so the expected 100 shows
    // HP is held at the maximum.
    victim.m_nHP = t.power < 0 ? 90 : 100;
    victim.m_Def.m_nDefence = t.defence;
    victim.m_Def.m_nInvincible = static_cast<std::uint8_t>(t.invincible);
    attacker.m_Def.m_nBodyPower = t.power;
    int damage = -1, impact = -1;
    EXPECT_EQ(victim.ReceiveBodyAttack(attacker, &damage, &impact), t.died) << t.power;
    EXPECT_EQ(damage, t.damage) << t.power;
    EXPECT_EQ(victim.m_nHP, t.hpAfter) << t.power;
  }
}

TEST_F(DamageTest, InvincibleVictimStillGetsEffectAndImpact) {
  victim.m_Def.m_nInvincible = 1;
  attacker.m_Def.m_nBodyPower = 10;
  attacker.m_Def.m_nBodyImpact = 3;
  attacker.m_Def.m_nBodyEffect = 4;
  const cVector<cEdEffect> effects = g_Database.m_vecEffect;
  g_Database.m_vecEffect.resize(5);
  attacker.m_dSpeedX = 2;
  int damage = -1, impact = 0;
  // Invincibility makes the damage 0, yet impact 3, a positive knock-back and effect 4 are still
  // expected; effect 4 is why the list was widened to 5.
  victim.ReceiveBodyAttack(attacker, &damage, &impact);
  EXPECT_EQ(damage, 0);
  EXPECT_EQ(victim.m_nHP, 100);
  EXPECT_EQ(impact, 3);
  EXPECT_GT(victim.m_dImpactX, 0);
  ASSERT_EQ(scene->m_lstEffect.size(), 1u);
  EXPECT_EQ(scene->m_lstEffect.front().m_nEffect, 4);
  g_Database.m_vecEffect = effects;
}

TEST_F(DamageTest, BodyHitTriggers) {
  // Each row gives power, the attacker's impact setting, the damage and impact passed in, and the
  // trigger kinds expected in order. Power 0 with impact 3 fires only kinds 3 and 4. Damage 5 adds
  // kind 2 to kind 1, and an impact setting adds kind 3. Negative damage fires kind 1 alone, and
  // all zeros fire nothing.
  const struct {
    int power, impactSetting, damage, impact;
    std::vector<int> kinds;
  } cases[] = {
      {0, 3, 0, 3, {3, 4}},
      {10, 0, 0, 0, {1}},
      {10, 0, 5, 0, {1, 2}},
      {10, 2, 5, 0, {1, 2, 3}},
      {-5, 0, -5, 0, {1}},
      {0, 0, 0, 0, {}},
  };
  for (const auto& t : cases) {
    victim.fired.clear();
    attacker.m_Def.m_nBodyPower = t.power;
    attacker.m_Def.m_nBodyImpact = static_cast<std::int8_t>(t.impactSetting);
    victim.FireBodyHitTriggers(attacker, t.damage, t.impact);
    EXPECT_EQ(victim.Kinds(), t.kinds) << t.power << " " << t.impactSetting;
    for (const Fired& f : victim.fired) EXPECT_EQ(f.other, &attacker);
  }
  EXPECT_TRUE(attacker.fired.empty());
}

TEST_F(DamageTest, SummonedAttackerCountsForItsParent) {
  RecordingChara parent;
  SetUpChara(parent, attackerDef, 0, 0, 32, 32, 3);
  attacker.SetParent(&parent);
  attacker.m_Def.m_nBodyPower = 10;
  attacker.m_Def.m_nBodyImpact = 2;
  attacker.m_nValidFlow = 5;
  victim.FireBodyHitTriggers(attacker, 10, 2);
  // Without the attack flag the attacker itself is the other object.
  EXPECT_EQ(victim.fired.front().other, &attacker);
  EXPECT_TRUE(parent.fired.empty());
  victim.fired.clear();
  // With m_bAttack set, the victim's triggers name the parent instead of the attacker. The parent
  // records kinds 20 to 23 naming the victim, each carrying m_nValidFlow 5.
  attacker.m_bAttack = 1;
  victim.FireBodyHitTriggers(attacker, 10, 2);
  EXPECT_EQ(victim.fired, (std::vector<Fired>{{1, &parent, 0}, {2, &parent, 0}, {3, &parent, 0}, {4, &parent, 0}}));
  EXPECT_EQ(parent.fired, (std::vector<Fired>{{20, &victim, 5}, {21, &victim, 5}, {22, &victim, 5}, {23, &victim, 5}}));
  EXPECT_TRUE(attacker.fired.empty());
}

TEST_F(DamageTest, ShotHitsAndTriggers) {
  cShot shot;
  shot.m_Def.m_nPower = 25;
  shot.m_Def.m_nImpact = -2;
  shot.m_Def.m_nEffect = 1;
  const cVector<cEdEffect> effects = g_Database.m_vecEffect;
  g_Database.m_vecEffect.resize(2);
  shot.m_dVelX = -3;
  shot.m_rcHit = {410, 410, 420, 420};
  SetShotOwner(shot, &attacker);
  int damage = 0, impact = 0;
  // A return of 0 means the victim survives: 25 power takes HP from 100 to 75, and impact -2
  // passes through unchanged.
  EXPECT_EQ(victim.ReceiveShot(shot, &damage, &impact), 0);
  EXPECT_EQ(damage, 25);
  EXPECT_EQ(victim.m_nHP, 75);
  EXPECT_EQ(impact, -2);
  EXPECT_EQ(scene->m_lstEffect.size(), 1u);
  g_Database.m_vecEffect = effects;
  victim.FireShotHitTriggers(shot, damage, impact);
  EXPECT_EQ(victim.Kinds(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(attacker.fired.empty());
  // With damage and impact both 0, the owner records only kinds 20 and 22.
  shot.m_bAttack = 1;
  shot.m_nValidFlow = 3;
  victim.FireShotHitTriggers(shot, 0, 0);
  EXPECT_EQ(attacker.fired, (std::vector<Fired>{{20, &victim, 3}, {22, &victim, 3}}));
  // A shot whose owner is gone still hits; the other object is none.
  attacker.UnlinkAll();
  EXPECT_EQ(shot.m_lpOwner, nullptr);
  victim.fired.clear();
  victim.FireShotHitTriggers(shot, 1, 0);
  EXPECT_EQ(victim.fired.front().other, nullptr);
}

TEST_F(DamageTest, Immunity) {
  // Hit level 2 doubles every wait. Damage wait 3 gives 6 steps, same-source wait 5 gives 10 steps
  // against source 7, and the hero's wait 10 gives 20.
  g_Stage.SetHitLevel(2);
  g_Stage.m_nEnemyDamageWait = 3;
  g_Stage.m_nEnemySameWait = 5;
  EXPECT_EQ(victim.IsImmune(), 0);
  victim.StartImmunityFrom(7);
  EXPECT_EQ(victim.m_nImmuneSteps, 6);
  victim.StartImmunityFrom(7);
  EXPECT_EQ(victim.m_lstImmuneFrom.size(), 2u);
  for (int i = 0; i < 6; ++i) victim.StepImmunity();
  EXPECT_EQ(victim.IsImmune(), 0);
  // After 6 steps the general immunity has ended, but source 7 stays blocked for 4 more steps.
  EXPECT_EQ(victim.IsImmuneTo(7), 1);
  EXPECT_EQ(victim.IsImmuneTo(8), 0);
  for (int i = 0; i < 4; ++i) victim.StepImmunity();
  EXPECT_EQ(victim.IsImmuneTo(7), 0);
  EXPECT_TRUE(victim.m_lstImmuneFrom.empty());
  // Player-controlled characters take the hero's times.
  victim.m_nControl = 0;
  g_Stage.m_nHeroDamageWait = 10;
  victim.StartImmunity();
  EXPECT_EQ(victim.m_nImmuneSteps, 20);
}

TEST_F(DamageTest, DefeatUnlinksAndStartsTheDeathEffect) {
  victim.m_Def.m_nScore = 150;
  victim.m_Def.m_nDeathEffect = 3;
  // 999900 plus 150 passes 999999, so the score is held there. The victim is marked dead, the
  // attacker's slot pointing at it is cleared, and effect 3 starts without looping.
  g_nScore = 999900;
  attacker.SetTargetSlot(0, &victim);
  EXPECT_EQ(victim.Defeat(), 0);
  EXPECT_EQ(victim.Kinds(), (std::vector<int>{5}));
  EXPECT_EQ(g_nScore, 999999);
  EXPECT_EQ(victim.m_bDead, 1);
  EXPECT_EQ(attacker.Target(0), nullptr);
  EXPECT_EQ(victim.m_CharaEffect.m_nEffect, 3);
  EXPECT_EQ(victim.m_CharaEffect.m_bLoop, 0);
}

TEST_F(DamageTest, DefeatWhileTheStageEnds) {
  // With a stage end requested, Defeat returns 1 and the victim stays alive and targeted. Its
  // score still applies: 20 - 50 stops at 0.
  scene->m_nStageEndRequest = 1;
  victim.m_Def.m_nScore = -50;
  g_nScore = 20;
  attacker.SetTargetSlot(0, &victim);
  EXPECT_EQ(victim.Defeat(), 1);
  EXPECT_EQ(g_nScore, 0);
  EXPECT_EQ(victim.m_bDead, 0);
  EXPECT_EQ(attacker.Target(0), &victim);
}

TEST_F(DamageTest, DefeatedCharactersFinish) {
  // A computer character without a death effect is finished at once.
  victim.m_bDead = 1;
  EXPECT_EQ(victim.DrawDefeated(nullptr, 0), 1);
  // A player character waits a second after its effect.
  victim.m_nControl = 0;
  g_nFrameRate = 60;
  int frames = 0;
  while (victim.DrawDefeated(nullptr, frames % 2) == 0 && frames < 1000) ++frames;
  EXPECT_EQ(victim.m_nDeathFrames, 61);
  EXPECT_EQ(frames, 120);  // every other frame held: the 61st unpaused frame is frame 120
}

TEST_F(DamageTest, AnimationRequestChoice) {
  // Builds a request whose single sequence starts with `value`, so StepAnimation's result shows
  // which request is displayed.
  auto request = [](int anime, int cmd, int left, int key, int value) {
    cAnimeRequest r;
    r.m_nAnime = anime;
    r.m_bCmdAnime = cmd;
    r.m_nFramesLeft = left;
    r.m_nFlowKey = key;
    const int steps[] = {value, 100, 0, -1, 0, 0};
    const int* seq[] = {steps, nullptr};
    r.m_Animator.SetSequences(seq);
    return r;
  };
  // The character's own animator shows 0..3 (the fixture's set); requests 10+.
  EXPECT_EQ(victim.StepAnimation(1), 0);
  victim.PushAnimeRequest(request(1, 0, 0, -1, 10));
  EXPECT_EQ(victim.StepAnimation(1), 10);
  victim.PushAnimeRequest(request(2, 0, 0, -1, 20));
  EXPECT_EQ(victim.StepAnimation(1), 20);  // newest anime command
  victim.PushAnimeRequest(request(3, 1, 5, 7, 30));
  EXPECT_EQ(victim.StepAnimation(1), 30);  // a command animation with frames to play wins
  victim.PushAnimeRequest(request(4, 1, 3, 7, 40));
  EXPECT_EQ(victim.StepAnimation(1), 40);  // the fewest frames left
  // Pausing flow 7 hides both of its command requests, so the newest plain request, 20, shows;
  // resuming brings 40 back.
  victim.PauseFlowAnimes(7);
  EXPECT_EQ(victim.StepAnimation(1), 20);
  victim.ResumeFlowAnimes(7);
  EXPECT_EQ(victim.StepAnimation(1), 40);
  // Removal takes only the two requests keyed to flow 7. StopAnime(2) then drops request 2,
  // leaving request 1.
  victim.RemoveFlowAnimes(7);
  EXPECT_EQ(victim.m_lstAnimeReq.size(), 2u);
  victim.StopAnime(2);
  EXPECT_EQ(victim.StepAnimation(1), 10);
  // With the older pause rule, anime-command requests of the flow go away.
  g_System.m_bCompat903 = 1;
  victim.PushAnimeRequest(request(5, 0, 0, 9, 50));
  victim.PushAnimeRequest(request(6, 1, 5, 9, 60));
  // The plain request 5 of flow 9 is removed and request 6 stays, paused, in front of request 1.
  victim.PauseFlowAnimes(9);
  EXPECT_EQ(victim.m_lstAnimeReq.size(), 2u);
  EXPECT_EQ(victim.m_lstAnimeReq.front().m_nAnime, 6);
  EXPECT_EQ(victim.m_lstAnimeReq.front().m_bPaused, 1);
}

TEST_F(DamageTest, GraphicOffsetFromTheAnimationSet) {
  g_Database.m_vecAnimeSet[0].m_nFlyShift = 2;
  g_Database.m_vecAnimeSet[0].m_nBlockShift = 8;
  g_Database.m_vecAnimeSet[0].m_nInvincibleShift = 4;
  victim.m_Def.m_nGraphicShift = 1;
  cFrameSource fs;
  EXPECT_EQ(victim.GetGraphicOffset(fs), 1);
  victim.m_Def.m_nFlying = 1;
  victim.m_Def.m_bBlock = 1;
  victim.m_Def.m_nInvincible = 2;
  // Each flag adds its shift to the base of 1: 1 + 2 + 8 + 4 = 15.
  EXPECT_EQ(victim.GetGraphicOffset(fs), 15);
  EXPECT_EQ(fs.m_Colour.m_bOn, 0);
}

TEST_F(DamageTest, Queries) {
  g_vecHero.emplace_back();
  g_vecHero.front().m_nObjectNo = 5;
  g_lstStageChara.emplace_back();
  g_lstStageChara.back().m_nObjectNo = 5;
  g_lstStageChara.emplace_back();
  g_lstStageChara.back().m_nObjectNo = 6;
  // Heroes are searched first, so id 5 finds the hero although a stage character shares that id.
  EXPECT_EQ(FindCharaById(5), &g_vecHero.front());
  EXPECT_EQ(FindCharaById(6), &g_lstStageChara.back());
  EXPECT_EQ(FindCharaById(7), nullptr);
  const struct {
    int mode, flying, result;
  } cases[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}, {2, 0, 1}, {2, 1, 0}, {3, 0, 0}};
  for (const auto& t : cases) EXPECT_EQ(UsesBottomCentre(t.mode, t.flying), t.result);
}

}  // namespace
