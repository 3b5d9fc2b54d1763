/*
 * Tests for the aiming, target-search and wave routines, run against the shared runtime fixture.
 * AimVector and its one-axis forms write a velocity and a facing request into a cFlowCmd and
 * return 1 on arrival. AimAt also moves the aimer's hit box. SearchNearest, FindNearest, FindFirst
 * and FindReferrer pick characters from g_lstStageChara or from target slots. Several tests set
 * scene axis or global flags that later calls in the same test read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/aim.h"
#include "runtime_fixture.h"

namespace {

class AimTest : public RuntimeTest {};

TEST_F(AimTest, EightWayTowardThePoint) {
  // With a negative speed and the final argument set, every case comes out diagonal at 2 ×
  // g_dDiagonal per axis. An axis with no offset, as at (100, 150) or (150, 100), takes its
  // negative direction.
  const double k = 2 * g_dDiagonal;
  const struct {
    double toX, toY;
    double vx, vy;
    int facing;
  } cases[] = {
      {50, 150, -k, k, 1},  {150, 150, k, k, 2},  {50, 50, -k, -k, 1}, {150, 50, k, -k, 2},
      {100, 150, -k, k, 1}, {150, 100, k, -k, 2}, {100, 100, -k, -k, 1},
  };
  for (const auto& t : cases) {
    cFlowCmd cmd;
    // Facing request 1 goes with a negative x velocity and 2 with a positive one.
    EXPECT_EQ(AimVector(cmd, nullptr, 100, 100, t.toX, t.toY, -2, 0, 0, 1), 0);
    EXPECT_NEAR(cmd.m_dMoveX, t.vx, 1e-12) << t.toX << "," << t.toY;
    EXPECT_NEAR(cmd.m_dMoveY, t.vy, 1e-12) << t.toX << "," << t.toY;
    EXPECT_EQ(cmd.m_nFacingReq, t.facing);
  }
  // Free-only takes a negative speed as a free aim away from the point.
  cFlowCmd cmd;
  // Offset (3, 4) has length 5, so speed -5 gives exactly (-3, -4).
  AimVector(cmd, nullptr, 100, 100, 103, 104, -5, 0, 1, 0);
  EXPECT_NEAR(cmd.m_dMoveX, -3, 1e-12);
  EXPECT_NEAR(cmd.m_dMoveY, -4, 1e-12);
}

TEST_F(AimTest, FreeAimAndArrival) {
  cFlowCmd cmd;
  // Offset (30, 40) has length 50; scaled to speed 5 it becomes (3, 4), and the positive x gives
  // facing 2.
  EXPECT_EQ(AimVector(cmd, nullptr, 0, 0, 30, 40, 5, 0, 0, 1), 0);
  EXPECT_DOUBLE_EQ(cmd.m_dMoveX, 3);
  EXPECT_DOUBLE_EQ(cmd.m_dMoveY, 4);
  EXPECT_EQ(cmd.m_nFacingReq, 2);
  // At its own centre: no velocity, arrived.
  EXPECT_EQ(AimVector(cmd, nullptr, 7, 7, 7, 7, 5, 0, 0, 1), 1);
  EXPECT_EQ(cmd.m_dMoveX, 0);
  EXPECT_EQ(cmd.m_dMoveY, 0);
  EXPECT_EQ(cmd.m_nFacingReq, 0);
  // Distance 5 equals the speed, so the point is reached in one step and 1 is returned. At (3, -6)
  // the distance is about 6.7, which is out of reach.
  EXPECT_EQ(AimVector(cmd, nullptr, 0, 0, 3, -4, 5, 0, 0, 1), 1);
  EXPECT_EQ(AimVector(cmd, nullptr, 0, 0, 3, -6, 5, 0, 0, 1), 0);
  // With the final argument 0, reaching the point within a step is not reported.
  EXPECT_EQ(AimVector(cmd, nullptr, 0, 0, 3, -4, 5, 0, 0, 0), 0);
}

TEST_F(AimTest, AutoScrollCorrection) {
  scene->m_AxisX.m_bAutoScroll = 1;
  scene->m_AxisX.m_dAutoSpeed = 0.5;
  scene->m_AxisX.m_dPos = 400;
  cStageChara target;
  target.m_bAutoScrollSync = 0;
  cFlowCmd cmd;
  // A target that does not move with the scroll: its drift is taken off.
  AimVector(cmd, &target, 0, 0, 10, 0, 2, 1, 0, 0);
  EXPECT_DOUBLE_EQ(cmd.m_dMoveX, 1.5);
  // Both synchronised: nothing.
  target.m_bAutoScrollSync = 1;
  AimVector(cmd, &target, 0, 0, 10, 0, 2, 1, 0, 0);
  EXPECT_DOUBLE_EQ(cmd.m_dMoveX, 2);
  // The older behaviour adds the scroll.
  g_System.m_bCompat212 = 1;
  AimVector(cmd, nullptr, 0, 0, 10, 0, 2, 0, 0, 0);
  EXPECT_DOUBLE_EQ(cmd.m_dMoveX, 2.5);
  // At its limit the axis does not scroll.
  scene->m_AxisX.m_bAtLimit = 1;
  AimVector(cmd, nullptr, 0, 0, 10, 0, 2, 0, 0, 0);
  EXPECT_DOUBLE_EQ(cmd.m_dMoveX, 2);
}

TEST_F(AimTest, LeadingADriftingTarget) {
  // The target drifts down at 1 a step; the aimer does not move with the
  // scroll.  The lead aim of speed 5 meets the target.
  scene->m_AxisY.m_bAutoScroll = 1;
  scene->m_AxisY.m_dAutoSpeed = 1;
  scene->m_AxisY.m_dPos = 400;
  cStageChara target;
  target.m_bAutoScrollSync = 1;
  cFlowCmd cmd;
  // The lead solution keeps vy equal to the drift of 1, so vx = sqrt(25 - 1) ≈ 4.899.
  AimVector(cmd, &target, 0, 0, 40, 0, 5, 0, 0, 0);
  const double vx = cmd.m_dMoveX, vy = cmd.m_dMoveY;
  EXPECT_NEAR(std::sqrt(vx * vx + vy * vy), 5, 1e-9);
  // Where the shot is after T steps, the target is too.
  const double T = 40 / vx;
  EXPECT_NEAR(vy * T, 1.0 * T, 1e-9);
}

TEST_F(AimTest, OneAxisAims) {
  cFlowCmd cmd;
  // From 10 to 5 is 5 away, more than the speed of 2, so the result is -2 with facing 1 and no
  // arrival.
  EXPECT_EQ(AimVectorX(cmd, nullptr, 10, 5, 2, 0, 1), 0);
  EXPECT_EQ(cmd.m_dMoveX, -2);
  EXPECT_EQ(cmd.m_nFacingReq, 1);
  // One away is within speed 2: arrival, and facing 2 for a point to the right.
  EXPECT_EQ(AimVectorX(cmd, nullptr, 4, 5, 2, 0, 1), 1);
  EXPECT_EQ(cmd.m_nFacingReq, 2);
  // The Y form clears the x velocity and requests no facing.
  EXPECT_EQ(AimVectorY(cmd, nullptr, 4, 9, 3, 0, 1), 0);
  EXPECT_EQ(cmd.m_dMoveY, 3);
  EXPECT_EQ(cmd.m_dMoveX, 0);
  EXPECT_EQ(cmd.m_nFacingReq, 0);
}

TEST_F(AimTest, AimAtPlacesTheAimerWithAntiJitter) {
  cEdChara def;
  cStageChara a;
  SetUpChara(a, def, 400, 400);
  scene->m_AxisX.m_dPos = 320;
  scene->m_AxisY.m_dPos = 320;
  a.UpdateScreenRect();  // centre (96, 96) on screen
  cEdCmd cmdDef;
  cmdDef.m_Move.Create();
  cmdDef.m_Move->m_bNoJitter = 1;
  cFlowCmd cmd;
  cmd.m_lpDef = &cmdDef;
  cmd.m_dSpeed = 4;
  // The offset is (2.5, 3) from the centre (96, 96). The aimer is placed at 402, so the half dot
  // is not kept, and it is placed at 403 in y.
  EXPECT_EQ(AimAt(a, cmd, nullptr, 98.5, 99, 0, 1), 1);
  EXPECT_EQ(a.m_rcHit.m_dLeft, 402);
  EXPECT_EQ(a.m_rcHit.m_dTop, 403);
  EXPECT_EQ(cmd.m_dMoveX, 0);
  // Without anti-jitter the aimer keeps moving by itself.
  cmdDef.m_Move->m_bNoJitter = 0;
  a.UpdateScreenRect();
  // Arrival is still reported, but the command keeps a velocity.
  EXPECT_EQ(AimAt(a, cmd, nullptr, 100, 100, 0, 1), 1);
  EXPECT_EQ(a.m_rcHit.m_dLeft, 402);
  EXPECT_NE(cmd.m_dMoveX, 0);
}

TEST_F(AimTest, WaveVelocityAndPhase) {
  g_Stage.SetHitLevel(2);
  double phase = 0;
  const double v0 = WaveVelocity(10, 90, phase, 1, 0);
  // Phase advances by the last-but-one argument, 1.
  EXPECT_NEAR(v0, 10 * (M_PI / 2) / 2, 1e-12);
  EXPECT_EQ(phase, 1);
  phase = 719.5;
  const double a = WaveAcceleration(10, 90, phase, 1, 0);
  // Phase 719.5 enters the sine as 359.75 quarter turns, half the phase.
  EXPECT_NEAR(a, -10 * (M_PI / 2) * (M_PI / 2) * std::sin(M_PI / 2 * 359.75) / 4, 1e-9);
  EXPECT_DOUBLE_EQ(phase, 0.5);  // wrapped at 360 × 2 with the excess kept
}

class SearchTest : public RuntimeTest {
 protected:
  // Appends a present 32 × 32 character. Its inclusive screen rectangle ends at left + 31, so its
  // centre is left + 16.
  cStageChara& Add(int objectNo, int left, int top, int onScreen) {
    g_lstStageChara.emplace_back();
    cStageChara& c = g_lstStageChara.back();
    c.m_nObjectNo = objectNo;
    c.m_nGraphicW = c.m_nGraphicH = 32;
    c.m_rcScreen = {left, top, left + 31, top + 31};
    c.m_bPresent = 1;
    c.m_bOnScreen = onScreen;
    return c;
  }
};

TEST_F(SearchTest, NearestByMode) {
  // Centres lie at x = 316, 516 and -184, all at y = 16.
  Add(1, 300, 0, 0);   // off screen, distance 316 + 16 from (0, 0)
  Add(2, 500, 0, 1);   // on screen, farther
  Add(3, -200, 0, 0);  // off screen, nearer than 2
  cSearchFilter none;
  // Mode 0 prefers on-screen characters, mode 1 takes the nearest of any, and mode 2 takes only
  // on-screen ones.
  EXPECT_EQ(SearchNearest(0, 0, g_lstStageChara, 0, none)->m_nObjectNo, 2);
  EXPECT_EQ(SearchNearest(0, 0, g_lstStageChara, 1, none)->m_nObjectNo, 3);
  EXPECT_EQ(SearchNearest(0, 0, g_lstStageChara, 2, none)->m_nObjectNo, 2);
  g_lstStageChara.back().m_bDead = 1;
  // Dead characters are skipped, so 1 at 316 is next after 3.
  EXPECT_EQ(SearchNearest(0, 0, g_lstStageChara, 1, none)->m_nObjectNo, 1);
  for (cStageChara& c : g_lstStageChara) c.m_bOnScreen = 0;
  // With nothing on screen, mode 0 falls back to the nearest off-screen character.
  EXPECT_EQ(SearchNearest(0, 0, g_lstStageChara, 0, none)->m_nObjectNo, 1);
  EXPECT_EQ(SearchNearest(0, 0, g_lstStageChara, 2, none), nullptr);
}

TEST_F(SearchTest, TiesKeepListOrderAndFiltersApply) {
  Add(1, 100, 0, 1).m_Def.m_nCharaId = 4;
  Add(2, -100, 0, 1).m_Def.m_bBlock = 1;
  Add(3, 100, 0, 1).m_Def.m_nInvincible = 1;
  cSearchFilter none;
  // Characters 1 and 2 are both 100 from (16, 16); the earlier one in the list wins.
  EXPECT_EQ(SearchNearest(16, 16, g_lstStageChara, 1, none)->m_nObjectNo, 1);
  cSearchFilter f;
  f.m_bExclude = 1;
  f.m_nExcludeNo = 1;
  EXPECT_EQ(SearchNearest(16, 16, g_lstStageChara, 1, f)->m_nObjectNo, 2);
  f.m_bNoBlock = 1;
  EXPECT_EQ(SearchNearest(16, 16, g_lstStageChara, 1, f)->m_nObjectNo, 3);
  f.m_bNoInvincible1 = 1;
  EXPECT_EQ(SearchNearest(16, 16, g_lstStageChara, 1, f), nullptr);
  // FindNearest leaves block characters out and prefers the screen.
  EXPECT_EQ(FindNearest(-84, 16, g_lstStageChara)->m_nObjectNo, 1);
  cSearchFilter byId;
  byId.m_bById = 1;
  byId.m_nCharaId = 4;
  EXPECT_EQ(FindFirst(g_lstStageChara, byId)->m_nObjectNo, 1);
  cSearchFilter byVar;
  byVar.m_bByVar = 1;
  byVar.m_nVarIndex = 3;
  byVar.m_nVarValue = 2;
  byVar.m_nCompare = 2;  // >= 2
  for (cStageChara& c : g_lstStageChara) c.m_vVars.assign(9, 0);
  std::next(g_lstStageChara.begin(), 2)->m_vVars[3] = 5;
  // Only the third character's variable 3 (value 5) passes the >= 2 test.
  EXPECT_EQ(FindFirst(g_lstStageChara, byVar)->m_nObjectNo, 3);
  byVar.m_nVarIndex = 9;  // no such variable
  EXPECT_EQ(FindFirst(g_lstStageChara, byVar), nullptr);
  // Presence does not matter to FindFirst.
  g_lstStageChara.front().m_bPresent = 0;
  EXPECT_EQ(FindFirst(g_lstStageChara, none)->m_nObjectNo, 1);
}

TEST_F(SearchTest, ReferrersNewestFirst) {
  cEdChara def;
  cStageChara me, a, b;
  me.InitChara(&def, 0, 0, 0);
  a.InitChara(&def, 0, 0, 0);
  b.InitChara(&def, 0, 0, 0);
  a.m_nObjectNo = 1;
  b.m_nObjectNo = 2;
  a.m_nFaction = 3;
  b.m_nFaction = 4;
  a.SetTargetSlot(1, &me);
  b.SetTargetSlot(1, &me);
  cSearchFilter none;
  // b was set after a, and the newest referrer comes first; faction 3 selects a.
  EXPECT_EQ(FindReferrer(me, 1, -1, none), &b);
  EXPECT_EQ(FindReferrer(me, 1, 3, none), &a);
  EXPECT_EQ(FindReferrer(me, 0, -1, none), nullptr);
  b.m_bDead = 1;
  EXPECT_EQ(FindReferrer(me, 1, -1, none), &a);
}

TEST_F(SearchTest, TargetPoint) {
  cEdChara def;
  cStageChara me;
  me.InitChara(&def, 0, 0, 0);
  cStageChara& t = Add(9, 100, 200, 1);
  me.SetTargetSlot(2, &t);
  cEdCmd cmdDef;
  cmdDef.m_Move.Create();
  cmdDef.m_Move->m_nTarget = 2;
  cFlowCmd cmd;
  cmd.m_lpDef = &cmdDef;
  cmd.m_nTargetX = 5;
  cmd.m_nTargetY = -3;
  cAimPoint p = AimTargetPoint(me, cmd);
  EXPECT_TRUE(p.m_bValid);
  // The centre of the target's screen rectangle, (116, 216), plus the offset (5, -3) gives (121,
  // 213).
  EXPECT_EQ(p.m_dX, 121);
  EXPECT_EQ(p.m_dY, 213);
  cmdDef.m_Move->m_bNoMoveX = 1;
  p = AimTargetPoint(me, cmd);
  EXPECT_EQ(p.m_dX, 0);
  EXPECT_EQ(p.m_dY, 213);
  cmdDef.m_Move->m_bNoMoveY = 1;
  p = AimTargetPoint(me, cmd);
  // With both flags set, only y is zeroed.
  EXPECT_EQ(p.m_dX, 121);
  EXPECT_EQ(p.m_dY, 0);
  me.SetTargetSlot(2, nullptr);
  // An empty target slot yields an invalid point.
  EXPECT_FALSE(AimTargetPoint(me, cmd).m_bValid);
}

}  // namespace
