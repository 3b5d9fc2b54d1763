/*
 * Tests how a character responds to blocks and block characters: landing on a block, hitting one
 * above, being squeezed between two, gravity per step, leaving a ridden character, standing on
 * ground, and saving and restoring its position. Every test works on one RecordingChara set up at
 * x 400 and controlled by the computer (m_nControl 1). RecordingChara logs each event it fires,
 * and Kinds() returns their kinds in firing order. Some tests set the compatibility flags 780 and
 * 911 partway through to check the older rules.
 */
#include <gtest/gtest.h>

#include "runtime_fixture.h"

namespace {

class ContactTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    def.m_nControl = 1;
    SetUpChara(c, def, 400, 0, 32, 32);
  }
  cEdChara def;
  RecordingChara c;
};

// The hit box is 32 tall, so setting the top to bottom - 31 and calling RefreshY places the bottom
// at the wanted value. Landing keeps the fraction but moves the whole part to 95; for example,
// 127.25 becomes 95.25.
TEST_F(ContactTest, LandingSettlesOnTheCellAbove) {
  const struct {
    double bottom, newBottom;
  } cases[] = {{100.5, 95.5}, {96.0, 95.0}, {127.25, 95.25}};
  for (const auto& t : cases) {
    c.fired.clear();
    c.m_rcHit.m_dTop = t.bottom - 31;
    c.RefreshY();
    c.m_dSpeedY = 3;
    c.m_dInertiaY = 1;
    c.m_bInAir = c.m_bJumping = c.m_bJumped = c.m_bImpacted = c.m_bHeadHit = 1;
    c.m_nAirSteps = 12;
    // Landing also clears speed, inertia and every airborne flag. It then fires three events in a
    // fixed order, the first with no other character.
    c.LandOnBlock();
    EXPECT_EQ(c.m_rcHit.m_dBottom, t.newBottom) << t.bottom;
    EXPECT_EQ(c.m_dSpeedY, 0);
    EXPECT_EQ(c.m_dInertiaY, 0);
    EXPECT_EQ(c.m_bTouchBottom, 1);
    EXPECT_EQ(c.m_bInAir + c.m_bJumping + c.m_bJumped + c.m_bImpacted + c.m_nAirSteps, 0);
    EXPECT_EQ(c.m_bHeadHit, 0);  // computer-controlled
    EXPECT_EQ(c.Kinds(), (std::vector<int>{11, 15, 17}));
    EXPECT_EQ(c.fired[0].other, nullptr);
  }
  // A player-controlled character keeps its head-hit mark.
  c.m_nControl = 0;
  c.m_bHeadHit = 1;
  c.LandOnBlock();
  EXPECT_EQ(c.m_bHeadHit, 1);
}

// The top moves down by 4, from 60.25 to 64.25. Speed and impact are cleared, and four flags are
// set, including the head-hit mark.
TEST_F(ContactTest, HittingABlockAbove) {
  c.m_rcHit.m_dTop = 60.25;
  c.RefreshY();
  c.m_dSpeedY = -4;
  c.m_dImpactY = -2;
  c.m_dPrevImpactY = -2;
  c.HitBlockAbove();
  EXPECT_EQ(c.m_rcHit.m_dTop, 64.25);
  EXPECT_EQ(c.m_dSpeedY, 0);
  EXPECT_EQ(c.m_dImpactY, 0);
  EXPECT_EQ(c.m_bJumping + c.m_bJumped + c.m_bTouchTop + c.m_bHeadHit, 4);
  EXPECT_EQ(c.Kinds(), (std::vector<int>{11, 15, 16}));
  // The older behaviour keeps the upward impact.
  g_System.m_bCompat780 = 1;
  c.m_dImpactY = -2;
  c.HitBlockAbove();
  EXPECT_EQ(c.m_dImpactY, -2);
}

TEST_F(ContactTest, SqueezedBetweenBlockCharacters) {
  RecordingChara left, right;
  SetUpChara(left, def, 300, 0);
  SetUpChara(right, def, 500, 0);
  const struct {
    double leftSpeed, rightSpeed;
    bool squeezed;
  } cases[] = {{0, 0, false}, {1, 0, true}, {0, -1, true}, {1, 2, false}, {-1, -2, true}, {-2, -1, false},
               {2, 1, true},  {1e-9, 0, false}};
  // Touching one side alone never squeezes. With both sides touched, the character is squeezed
  // when the left one moves faster to the right than the right one, as with speeds (1,0) or
  // (-1,-2). Equal speeds, or a gap of only 1e-9, do not squeeze.
  for (const auto& t : cases) {
    c.ClearContacts();
    left.m_dSpeedX = t.leftSpeed;
    right.m_dSpeedX = t.rightSpeed;
    c.TouchBlockCharaLeft(left);
    EXPECT_FALSE(c.IsSqueezedX());
    c.TouchBlockCharaRight(right);
    EXPECT_EQ(c.IsSqueezedX(), t.squeezed) << t.leftSpeed << " " << t.rightSpeed;
    // The same vertically.
    left.m_dSpeedY = t.leftSpeed;
    right.m_dSpeedY = t.rightSpeed;
    c.TouchBlockCharaTop(left);
    c.TouchBlockCharaBottom(right);
    EXPECT_EQ(c.IsSqueezedY(), t.squeezed);
  }
  // The older crush rule takes no speeds: never squeezed.
  g_System.m_bCompat911 = 1;
  // Under the older rule, both contacts are still recorded even though the character is never
  // squeezed.
  c.ClearContacts();
  left.m_dSpeedX = 3;
  c.TouchBlockCharaLeft(left);
  c.TouchBlockCharaRight(right);
  EXPECT_FALSE(c.IsSqueezedX());
  EXPECT_EQ(c.m_bTouchLeft + c.m_bTouchRight, 2);
}

TEST_F(ContactTest, GravityPerStep) {
  const struct {
    int flying, riding, hold;
    double impactY;
    double speedAfter;
  } cases[] = {
      {0, 0, 0, 0, 0.4}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, -1, 0}, {0, 0, 0, 1, 0.4},
  };
  // One step adds 0.4 to the vertical speed. Flying, riding, holding still or a negative vertical
  // impact each cancel it, while a positive impact does not.
  for (const auto& t : cases) {
    c.m_dSpeedY = 0;
    c.m_bFlying = t.flying;
    c.m_bRiding = t.riding;
    c.m_bHoldStill = t.hold;
    c.m_dImpactY = t.impactY;
    c.ApplyCharaGravity();
    EXPECT_DOUBLE_EQ(c.m_dSpeedY, t.speedAfter);
  }
  // Ten steps a frame: gravity 0.4 / 100 per step.
  g_Stage.SetHitLevel(10);
  c.m_bFlying = c.m_bRiding = c.m_bHoldStill = 0;
  c.m_dImpactY = 0;
  c.m_dSpeedY = 0;
  // At hit level 10, ten calls add up to 0.04, so each call adds 0.004.
  for (int i = 0; i < 10; ++i) c.ApplyCharaGravity();
  EXPECT_NEAR(c.m_dSpeedY, 0.04, 1e-12);
}

TEST_F(ContactTest, LeavingABlockCharacter) {
  c.m_bRiding = 1;
  c.m_dSpeedY = 2;
  // Leaving with argument 1 clears riding and vertical speed and sets m_bLeftBlockChara. With
  // argument 0 and an upward impact, the speed of 2 and the flag stay as they were.
  c.LeaveBlockChara(1);
  EXPECT_EQ(c.m_bRiding, 0);
  EXPECT_EQ(c.m_dSpeedY, 0);
  EXPECT_EQ(c.m_bLeftBlockChara, 1);
  c.m_dSpeedY = 2;
  c.m_dImpactY = -1;
  c.m_bLeftBlockChara = 0;
  c.LeaveBlockChara(0);
  EXPECT_EQ(c.m_dSpeedY, 2);
  EXPECT_EQ(c.m_bLeftBlockChara, 0);
}

TEST_F(ContactTest, StandingOnGround) {
  EXPECT_FALSE(c.IsOnGround());
  PutSolid(12, 13);
  c.m_lpStandBlock = &Cell(12, 13);
  // A solid cell under the character counts as ground. If that cell ignores the character's
  // faction, it no longer counts, but riding still counts as being on the ground.
  EXPECT_TRUE(c.IsOnGround());
  Cell(12, 13).m_Block.m_nIgnoreFaction = static_cast<std::uint8_t>(c.m_nFaction);
  EXPECT_FALSE(c.IsOnGround());
  c.m_bRiding = 1;
  EXPECT_TRUE(c.IsOnGround());
}

TEST_F(ContactTest, SaveAndRestorePosition) {
  // After RestorePosition, the 7-pixel shift is undone and the left edge is back at 400.
  c.SavePosition();
  c.m_rcHit.m_dLeft += 7;
  c.RestorePosition();
  EXPECT_EQ(c.m_rcHit.m_dLeft, 400);
}

}  // namespace
