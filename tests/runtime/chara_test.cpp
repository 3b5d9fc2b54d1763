/*
 * Tests of stage characters: setting one up from an editor definition, HP and SP changes with
 * their gauges, how impacts are weakened, spread and decayed, how links between characters and
 * shots are kept on both sides, copying, and placement on the map and screen. Each test fills the
 * fixture's definition first and then calls InitChara, which reads it. After that it drives one
 * method at a time and checks the resulting fields.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/shot.h"
#include "runtime_fixture.h"

namespace {

// The definition is shared by every test in the fixture, so a test must change its fields before
// calling InitChara.
class CharaTest : public RuntimeTest {
 protected:
  cEdChara def;
};

TEST_F(CharaTest, InitCharaFromTheDefinition) {
  def.m_nHP = 40;
  def.m_nSP = 7;
  def.m_nSightRange = 3;
  def.m_nStopEase = 50;
  def.m_bScrollSync = 1;
  cStageChara c;
  c.InitChara(&def, 336.0, 352.0, 2);
  EXPECT_EQ(c.m_nHP, 40);
  EXPECT_EQ(c.m_nSP, 7);
  EXPECT_EQ(c.m_nCloneValue, 2);
  // A sight range of 3 in the definition is stored as 48, which is 16 per unit.
  EXPECT_EQ(c.m_nSightRange, 48);
  // A stop ease of 50 gives a friction of 50 / 100 = 0.5.
  EXPECT_DOUBLE_EQ(c.m_dFriction, 0.5);
  EXPECT_EQ(c.m_bAutoScrollSync, 1);
  EXPECT_EQ(c.m_nLastBlockSide, -1);
  EXPECT_EQ(c.m_bInAir, 1);
  EXPECT_EQ(c.m_vVars.GetSize(), 9);
  EXPECT_EQ(c.m_vTargets.GetSize(), 4);
  EXPECT_EQ(c.m_vGroupRunning.GetSize(), 27);
  EXPECT_EQ(c.m_dPlaceX, 336.0);
  // The animation set: one sequence per animation, each frame shown 6
  // frames per tenth of a second, then a restart.
  ASSERT_EQ(c.m_Animator.m_vecSequences.GetSize(), 4);
  const cVector<FrameStep>& seq = c.m_Animator.m_vecSequences[2];
  ASSERT_EQ(seq.GetSize(), 2);
  EXPECT_EQ(seq[0].value, 2);
  EXPECT_EQ(seq[0].frames, 6);
  EXPECT_EQ(seq[1].value, kAnimRestart);
  // With the hit level at 2, the same ease of 50 gives 0.125 per object step instead of 0.5.
  g_Stage.SetHitLevel(2);
  EXPECT_DOUBLE_EQ(cChara::FrictionPerStep(50), 0.125);
}

TEST_F(CharaTest, ChangeHpAndSp) {
  def.m_nHP = 100;
  def.m_nSP = 0;
  cStageChara c;
  c.InitChara(&def, 0, 0, 0);
  // ChangeHP returns 1 only when HP reaches 0, and the result is clamped to the range 0 to the
  // maximum. Invincibility blocks losses unless the loss is forced, and gains pass through it. The
  // INT32 extremes clamp to 0 and to 100 without overflowing.
  const struct {
    int hp, delta, force, invincible, result, after;
  } cases[] = {
      {90, 100, 0, 0, 0, 100},  {90, -1000, 0, 0, 1, 0},  {90, -5, 0, 1, 0, 90},
      {90, -5, 1, 1, 0, 85},    {90, 5, 0, 1, 0, 95},     {1, -1, 0, 0, 1, 0},
      {50, INT32_MIN, 0, 0, 1, 0}, {50, INT32_MAX, 0, 0, 0, 100},
  };
  for (const auto& t : cases) {
    c.m_nHP = t.hp;
    c.m_Def.m_nInvincible = static_cast<std::uint8_t>(t.invincible);
    EXPECT_EQ(c.ChangeHP(t.delta, t.force, 0), t.result) << t.hp << " " << t.delta;
    EXPECT_EQ(c.m_nHP, t.after) << t.hp << " " << t.delta;
  }
  // SP maximum 0: no SP at all, no gauge.
  EXPECT_EQ(c.ChangeSP(-1, 1), 1);
  EXPECT_EQ(c.m_SpGauge.m_nTimer, 0);
  c.m_Def.m_nSP = 20;
  c.m_nSP = 20;
  // A loss larger than the current SP clamps to 0, returns 0, and shows the gauge for 120 frames.
  EXPECT_EQ(c.ChangeSP(-30, 1), 0);
  EXPECT_EQ(c.m_nSP, 0);
  EXPECT_EQ(c.m_SpGauge.m_nTimer, 120);
}

TEST_F(CharaTest, HpGaugeAfterALoss) {
  def.m_nHP = 100;
  cStageChara c;
  c.InitChara(&def, 0, 0, 0);
  // The third argument shows the gauge. The gauge works at half the HP: 90 HP gives a bar of 45,
  // and a loss of 10 gives a lost segment of -5.
  c.ChangeHP(-10, 0, 1);
  EXPECT_EQ(c.m_HpGauge.m_nTimer, 120);
  EXPECT_EQ(c.m_HpGauge.m_nBar, 45);
  EXPECT_DOUBLE_EQ(c.m_HpGauge.m_dLost, -5.0);
  EXPECT_DOUBLE_EQ(c.m_HpGauge.m_dLostStep, -5.0 / 60);
  // The lost segment shrinks over 60 frames, the gauge shows 60 more.
  for (int i = 0; i < 59; ++i) c.DrawHpGauge(nullptr);
  EXPECT_NEAR(c.m_HpGauge.m_dLost, -5.0 + 59 * 5.0 / 60, 1e-9);
  c.DrawHpGauge(nullptr);
  c.DrawHpGauge(nullptr);
  // After 61 draws the lost segment is exactly 0. The 59 further draws make 120 in all, which
  // empties the timer.
  EXPECT_EQ(c.m_HpGauge.m_dLost, 0);
  for (int i = 0; i < 59; ++i) c.DrawHpGauge(nullptr);
  EXPECT_EQ(c.m_HpGauge.m_nTimer, 0);
}

TEST_F(CharaTest, ImpactStrengthAfterResistance) {
  cStageChara c;
  c.InitChara(&def, 0, 0, 0);
  const struct {
    int strength, resist, applied;
  } cases[] = {{-25, 3, -20}, {2, 5, 0}, {4, 0, 4}, {-3, 1, -2}, {30, 0, 20}, {-2, 9, 0}};
  for (const auto& t : cases) {
    c.m_Def.m_nImpactResist = static_cast<std::uint8_t>(t.resist);
    int applied = 99;
    c.ApplyImpact(t.strength, 1, 0, &applied);
    EXPECT_EQ(applied, t.applied) << t.strength << " " << t.resist;
  }
  // A strength of 0 leaves the output untouched.
  int untouched = 99;
  c.ApplyImpact(0, 1, 0, &untouched);
  EXPECT_EQ(untouched, 99);
}

TEST_F(CharaTest, ImpactCarriesHalfBlocks) {
  // Strength 4 carries the character about 64 dots, within 8, at every hit level.
  for (int steps : {1, 4, 10}) {
    g_Stage.SetHitLevel(steps);
    cStageChara c;
    c.InitChara(&def, 0, 0, 0);
    c.ApplyImpact(4, 1, 0, nullptr);
    EXPECT_GT(c.m_dImpactX, 0);
    EXPECT_EQ(c.m_dImpactY, 0);
    double travelled = 0;
    // The guard stops the loop if the impact never becomes exactly 0.
    int guard = 0;
    while (c.m_dImpactX != 0 && ++guard < 10000) {
      travelled += c.m_dImpactX;
      c.DecayImpactX();
    }
    EXPECT_NEAR(travelled, 64, 8) << steps << " steps a frame";
  }
}

TEST_F(CharaTest, ImpactCancelsOpposedSpeeds) {
  cStageChara c;
  c.InitChara(&def, 0, 0, 0);
  c.m_dInertiaX = 2;
  c.m_dInertiaY = -1;
  c.m_dSpeedY = 3;
  // Speeds opposed to the impact are zeroed: inertia X of 2 against a leftward impact, and speed Y
  // of 3 against an upward one. Inertia Y of -1 already points the same way, so it stays.
  c.ApplyImpact(5, -1, -1, nullptr);
  EXPECT_LT(c.m_dImpactX, 0);
  EXPECT_LT(c.m_dImpactY, 0);
  EXPECT_EQ(c.m_dInertiaX, 0);
  EXPECT_EQ(c.m_dInertiaY, -1);
  EXPECT_EQ(c.m_dSpeedY, 0);
  EXPECT_EQ(c.m_bImpacted, 1);
}

TEST_F(CharaTest, DecayImpactYClearsThePreviousImpact) {
  cStageChara c;
  c.InitChara(&def, 0, 0, 0);
  c.m_dImpactY = -0.5;
  c.m_dPrevImpactY = -0.7;
  // An impact smaller than 1 snaps to 0 and also clears the previous impact.
  c.DecayImpactY();
  EXPECT_EQ(c.m_dImpactY, 0);
  EXPECT_EQ(c.m_dPrevImpactY, 0);
  c.m_dImpactX = 2.5;
  // DecayImpactX moves the impact 1 towards zero: 2.5 becomes 1.5.
  c.DecayImpactX();
  EXPECT_EQ(c.m_dImpactX, 1.5);
}

TEST_F(CharaTest, VerticalImpactOfWalkersAndFlyers) {
  cStageChara c;
  c.InitChara(&def, 0, 0, 0);
  c.m_dImpactY = -3;
  c.ApplyVerticalImpact();
  EXPECT_EQ(c.m_dSpeedY, -3);
  EXPECT_EQ(c.m_dPrevImpactY, -3);
  c.m_dImpactY = -2;
  // A walker adds only the change since the previous impact: -3 + (-2 - (-3)) = -2.
  c.ApplyVerticalImpact();
  EXPECT_EQ(c.m_dSpeedY, -2);  // only the change is added
  c.m_bFlying = 1;
  // A flyer adds the whole impact: -2 + -2 = -4.
  c.ApplyVerticalImpact();
  EXPECT_EQ(c.m_dSpeedY, -4);
  // A walker riding a block character loses a downward impact.
  c.m_bFlying = 0;
  c.m_bRiding = 1;
  c.m_dImpactY = 1;
  c.ApplyVerticalImpact();
  EXPECT_EQ(c.m_dImpactY, 0);
}

TEST_F(CharaTest, LinksAreKeptOnBothSides) {
  g_vecHero.emplace_back();
  cHero& hero = g_vecHero.front();
  hero.InitChara(&def, 0, 0, 0);
  // The character is created on the heap so that deleting it runs the destructor's unlinking.
  auto* a = new cStageChara();
  cStageChara b;
  a->InitChara(&def, 0, 0, 0);
  b.InitChara(&def, 0, 0, 0);
  // InitLinks points target slot 0 at the first hero and the parent at its argument. Each link
  // leaves a referrer entry on the character it points at.
  a->InitLinks(&b);
  EXPECT_EQ(a->Target(0), &hero);
  EXPECT_EQ(a->m_lpParent, &b);
  ASSERT_EQ(hero.m_vReferrers.GetSize(), 1);
  EXPECT_EQ(hero.m_vReferrers[0], (cReferrer{a, 0}));
  ASSERT_EQ(b.m_vReferrers.GetSize(), 1);
  EXPECT_EQ(b.m_vReferrers[0], (cReferrer{a, kParentSlot}));
  a->InitLinks(&b);  // no second entry
  EXPECT_EQ(hero.m_vReferrers.GetSize(), 1);
  // Target slots are registered on the character they point at, so this adds a referrer to a.
  b.SetTargetSlot(2, a);
  EXPECT_EQ(a->m_vReferrers.GetSize(), 1);
  // A shot homing on a, and one fired by it.
  cShot homing, fired;
  SetShotTarget(homing, a);
  SetShotOwner(fired, a);
  EXPECT_EQ(a->m_vShotLinks.GetSize(), 2);
  // Deleting a unlinks it everywhere.
  delete a;
  EXPECT_TRUE(hero.m_vReferrers.empty());
  EXPECT_TRUE(b.m_vReferrers.empty());
  EXPECT_EQ(b.Target(2), nullptr);
  EXPECT_EQ(homing.m_lpTargetSlot, nullptr);
  EXPECT_EQ(fired.m_lpOwner, nullptr);
}

TEST_F(CharaTest, UnlinkAllClearsEveryLink) {
  cStageChara a, b, c;
  for (cChara* x : {static_cast<cChara*>(&a), static_cast<cChara*>(&b), static_cast<cChara*>(&c)})
    x->InitChara(&def, 0, 0, 0);
  a.SetTargetSlot(0, &b);
  a.SetTargetSlot(3, &b);
  a.SetParent(&c);
  b.SetTargetSlot(1, &a);
  c.SetParent(&a);
  cShot s;
  SetShotTarget(s, &a);
  // UnlinkAll clears a's own targets and parent. It also clears b's target slot and c's parent
  // that point at a, every referrer entry, and the shot's target link.
  a.UnlinkAll();
  EXPECT_EQ(a.Target(0), nullptr);
  EXPECT_EQ(a.Target(3), nullptr);
  EXPECT_EQ(a.m_lpParent, nullptr);
  EXPECT_EQ(b.Target(1), nullptr);
  EXPECT_EQ(c.m_lpParent, nullptr);
  EXPECT_TRUE(a.m_vReferrers.empty());
  EXPECT_TRUE(b.m_vReferrers.empty());
  EXPECT_TRUE(c.m_vReferrers.empty());
  EXPECT_TRUE(a.m_vShotLinks.empty());
  EXPECT_EQ(s.m_lpTargetSlot, nullptr);
}

TEST_F(CharaTest, ShotDestroyedFirstUnbindsItself) {
  cStageChara a;
  a.InitChara(&def, 0, 0, 0);
  {
    cShot s;
    SetShotOwner(s, &a);
    SetShotTarget(s, &a);
    EXPECT_EQ(a.m_vShotLinks.GetSize(), 2);
  }
  EXPECT_TRUE(a.m_vShotLinks.empty());
}

TEST_F(CharaTest, CopyLinksTheCopyOnBothSides) {
  cEdFlow flow;
  flow.m_vCmd.resize(2);
  def.m_vFlow.push_back(flow);
  cStageChara target, original;
  target.InitChara(&def, 0, 0, 0);
  original.InitChara(&def, 0, 0, 0);
  original.SetTargetSlot(1, &target);
  original.m_nHP = 3;
  original.m_vFlows.resize(1);
  original.m_vFlows[0].m_vCmds.resize(2);
  // RelinkFlows binds the running flows and commands to their definitions.
  original.RelinkFlows();
  auto* copy = new cStageChara();
  // Copying adds the copy as a second referrer of the target and binds the copy's flows to its own
  // definitions.
  copy->CopyCharaState(original);
  EXPECT_EQ(copy->m_nHP, 3);
  EXPECT_EQ(copy->Target(1), &target);
  EXPECT_EQ(target.m_vReferrers.GetSize(), 2);
  // The copy's flows point at its own definitions.
  EXPECT_EQ(copy->m_vFlows[0].m_lpDef, &copy->m_Def.m_vFlow[0]);
  EXPECT_EQ(copy->m_vFlows[0].m_vCmds[1].m_lpDef, &copy->m_Def.m_vFlow[0].m_vCmd[1]);
  // Deleting the copy removes only the copy's referrer entry.
  delete copy;
  ASSERT_EQ(target.m_vReferrers.GetSize(), 1);
  EXPECT_EQ(target.m_vReferrers[0].m_lpChara, &original);
}

TEST_F(CharaTest, PlacementAndFooting) {
  cStageChara c;
  c.Init(1, 1, 0, 1, 1, nullptr, 0, 4, 8, 24, 24, 32, 32, 0, 0, 0);
  c.InitChara(&def, 0, 0, 0);
  c.PlaceAtCell(3, 2, 0);
  // The cell is offset by a padding of 10 cells: (3 + 10) * 32, plus the hit box offset of 4, plus
  // 0.5.
  EXPECT_EQ(c.m_rcHit.m_dLeft, (3 + 10) * 32 + 4 + 0.5);
  EXPECT_EQ(c.m_rcHit.m_dTop, (2 + 10) * 32 + 8);
  // A giant of factor 2 keeps the hit box's bottom (no flag) or the
  // graphic's bottom (flag).
  c.m_rcHit.m_dTop = 500;
  // Growing from factor 1 to 2 raises the top by one hit box height of 24, so the hit box bottom
  // stays in place.
  c.KeepFooting(2, 1, 0);
  EXPECT_EQ(c.m_rcHit.m_dTop, 500 - 24);
  c.KeepFooting(2, 1, 1);
  EXPECT_EQ(c.m_rcHit.m_dTop, 476 - (32 - 8));
  // The same factor as before moves nothing.
  c.KeepFooting(2, 2, 1);
  EXPECT_EQ(c.m_rcHit.m_dTop, 452);
  g_System.m_bCompat829 = 1;
  g_System.m_bCompat260 = 1;
  c.KeepFooting(3, 2, 1);
  EXPECT_EQ(c.m_rcHit.m_dTop, 452 - 24);
}

TEST_F(CharaTest, CentreOnScreenAndBodyArea) {
  cStageChara c;
  c.Init(1, 1, 0, 1, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 0, 0);
  c.InitChara(&def, 0, 0, 0);
  c.m_rcHit.m_dLeft = 400;
  c.m_rcHit.m_dTop = 400;
  scene->m_AxisX.m_dPos = 320;
  scene->m_AxisY.m_dPos = 320;
  c.UpdateScreenRect();
  cFlowCmd cmd;
  cmd.m_dMoveX = cmd.m_dMoveY = 3;
  // The screen left is 400 - 320 = 80, so the centre is at 96. ArriveAt shifts the character so
  // that its centre lands on screen point 200, and it zeroes the command's remaining movement.
  c.ArriveAt(200, 100, &cmd);
  EXPECT_EQ(c.m_rcHit.m_dLeft, 400 + (200 - (80 + 16)));
  EXPECT_EQ(c.m_rcHit.m_dTop, 400 + (100 - (80 + 16)));
  EXPECT_EQ(cmd.m_dMoveX, 0);
  EXPECT_EQ(cmd.m_dMoveY, 0);
  c.SetBodyArea(1, 20, 10);
  // Mode 1 centres the area horizontally, (32 - 20) / 2 = 6, and puts it on the bottom, 32 - 10 =
  // 22. Mode 0 centres it vertically, (32 - 10) / 2 = 11.
  EXPECT_EQ(c.m_BodyArea.m_nOffsetX, 6);
  EXPECT_EQ(c.m_BodyArea.m_nOffsetY, 22);
  c.SetBodyArea(0, 20, 10);
  EXPECT_EQ(c.m_BodyArea.m_nOffsetY, 11);
  EXPECT_EQ(c.m_BodyArea.m_nBaseW, 20);
}

}  // namespace

namespace {

class CharaErrorTest : public RuntimeTest {};

TEST_F(CharaErrorTest, OutOfRangeAnimationSetIsReportedAndTheFirstUsed) {
  cEdChara def;
  def.m_nAnimeSet = 5;  // the database holds one set
  cStageChara c;
  c.InitChara(&def, 0, 0, 0);
  // An out-of-range set raises the error stop and falls back to the first set.
  EXPECT_TRUE(g_bErrorStop);
  EXPECT_EQ(c.m_Animator.m_vecSequences.GetSize(), 4);
  // The error flag is global, so it is reset here to keep it from reaching later tests.
  g_bErrorStop = false;
}

}  // namespace
