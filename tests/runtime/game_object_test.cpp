/*
 * Tests shared game-object behaviour through a cItem on a fixture stage: clamping the hit box by
 * mode with result codes, per-step speed limits, friction, gravity by fly kind, edge-inclusive
 * overlap, scaling, screen placement, visibility and block checks, and state copying. Each test
 * writes the fixture object's hit-box fields directly and then calls the method under test. Cell
 * indices follow a new position only after ClampX, RefreshX or RefreshY runs.
 */
#include <gtest/gtest.h>

#include "runtime_fixture.h"

namespace {

class GameObjectTest : public RuntimeTest {
 protected:
  // The base SetUp runs first so that scene exists before its axes get bounds and the object is
  // initialised.
  void SetUp() override {
    RuntimeTest::SetUp();
    // Limits inside the stage: x 384..896, y 352..736.
    scene->m_AxisX.SetBounds(2, 17, 1, 1);
    scene->m_AxisY.SetBounds(1, 12, 1, 1);
    // The hit box and the graphic are both 32 by 32 with no offset, which is why each right or
    // bottom edge below is the left or top plus 31.
    obj.Init(1, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 0, 0);
  }
  cItem obj;
};

struct ClampCase {
  int mode;
  double from;
  double to;
  int result;
};

// In mode 0 the left edge is held to 384..864, so the right edge stays within 896. Modes 1 and 2
// clamp to the stage (320..928) and to the map (0..1248). They report 1 for a box past the limits,
// 2 for one past the stage, and 3 when the map clamp moved it. The cell column is the clamped left
// shifted by 5, so 500 gives 15.
TEST_F(GameObjectTest, ClampXByMode) {
  const ClampCase cases[] = {
      {0, 100, 384, 0}, {0, 880, 864, 0}, {0, 500, 500, 0},                                       // limits
      {1, 100, 320, 0}, {1, 950, 928, 0}, {1, 350, 350, 1}, {1, 880, 880, 1}, {1, 500, 500, 0},   // stage
      {2, -5, 0, 3},    {2, 1270, 1248, 3}, {2, 100, 100, 2}, {2, 950, 950, 2}, {2, 350, 350, 1}, // map
      {2, 500, 500, 0},
  };
  for (const ClampCase& c : cases) {
    obj.m_rcHit.m_dLeft = c.from;
    EXPECT_EQ(obj.ClampX(c.mode), c.result) << "mode " << c.mode << " x " << c.from;
    EXPECT_EQ(obj.m_rcHit.m_dLeft, c.to) << "mode " << c.mode << " x " << c.from;
    EXPECT_EQ(obj.m_rcHit.m_dRight, c.to + 31);
    EXPECT_EQ(obj.m_nCellLeft, static_cast<int>(c.to) >> 5);
  }
}

// Vertical codes differ by side: 1 above the limits and 4 below, 2 and 5 past the stage, 3 and 6
// when the map clamp moved the box. For example, 1100 is held to 1088, so the bottom sits at 1119.
TEST_F(GameObjectTest, ClampYByMode) {
  const ClampCase cases[] = {
      {0, 100, 352, 0}, {0, 710, 704, 0},
      {1, 100, 320, 0}, {1, 790, 768, 0}, {1, 330, 330, 1}, {1, 710, 710, 4}, {1, 500, 500, 0},
      {2, -5, 0, 3},    {2, 1100, 1088, 6}, {2, 100, 100, 2}, {2, 790, 790, 5}, {2, 330, 330, 1},
      {2, 710, 710, 4}, {2, 500, 500, 0},
  };
  for (const ClampCase& c : cases) {
    obj.m_rcHit.m_dTop = c.from;
    EXPECT_EQ(obj.ClampY(c.mode), c.result) << "mode " << c.mode << " y " << c.from;
    EXPECT_EQ(obj.m_rcHit.m_dTop, c.to) << "mode " << c.mode << " y " << c.from;
    EXPECT_EQ(obj.m_rcHit.m_dBottom, c.to + 31);
  }
}

// With a hit height of 320, the map clamp leaves the top where it is at both -5 and 900 and
// reports 0.
TEST_F(GameObjectTest, TallBodyIsNotPushedBackIntoTheMap) {
  obj.m_nHitH = 320;
  obj.m_rcHit.m_dTop = -5;
  EXPECT_EQ(obj.ClampY(2), 0);
  EXPECT_EQ(obj.m_rcHit.m_dTop, -5);
  obj.m_rcHit.m_dTop = 900;
  EXPECT_EQ(obj.ClampY(2), 0);
  EXPECT_EQ(obj.m_rcHit.m_dTop, 900);
}

// A speed past the limit is cut in the object's own speed field with its sign kept, and only the
// cut speed is added to the left edge.
TEST_F(GameObjectTest, MoveByCutsSpeedToTheLimit) {
  // Hit level 1: the per-step limit is 6.
  const struct {
    double speed;
    double kept;
  } cases[] = {{6, 6}, {7.5, 6}, {-6, -6}, {-9, -6}, {2.25, 2.25}};
  for (const auto& c : cases) {
    obj.m_rcHit.m_dLeft = 500;
    obj.m_dSpeedX = c.speed;
    EXPECT_EQ(obj.MoveByX(2), 0);
    EXPECT_EQ(obj.m_dSpeedX, c.kept);
    EXPECT_EQ(obj.m_rcHit.m_dLeft, 500 + c.kept);
  }
  // 1085 plus 5 passes 1088, the lowest map top in the ClampY table, and MoveByY reports 6, the
  // code ClampY(2) gives below the map.
  obj.m_rcHit.m_dTop = 1085;
  obj.m_dSpeedY = 5;
  EXPECT_EQ(obj.MoveByY(2), 6);
}

// Friction 0.5 moves a speed toward zero without crossing it, so 0.3 becomes 0, not -0.2. A flag
// of 0 leaves the speed as it was.
TEST_F(GameObjectTest, FrictionStopsAtZero) {
  obj.m_dFriction = 0.5;
  const struct {
    double from;
    int enabled;
    double to;
  } cases[] = {{0.3, 1, 0}, {-0.3, 1, 0}, {2, 1, 1.5}, {-2, 1, -1.5}, {2, 0, 2}, {0, 1, 0}};
  for (const auto& c : cases) {
    double v = c.from;
    obj.ApplyFriction(v, c.enabled);
    EXPECT_EQ(v, c.to) << c.from;
  }
}

// Kind 0 is the only walker and uses block hit mode 1; kinds 1 to 3 fly with modes 0, 1 and 2.
TEST_F(GameObjectTest, FlyKinds) {
  const struct {
    int kind;
    int flying;
    int mode;
  } cases[] = {{0, 0, 1}, {1, 1, 0}, {2, 1, 1}, {3, 1, 2}};
  for (const auto& c : cases) {
    obj.SetFlyKind(c.kind);
    EXPECT_EQ(obj.m_bFlying, c.flying);
    EXPECT_EQ(obj.m_nBlockHitMode, c.mode);
  }
  obj.SetFlyKind(9);  // unknown: unchanged
  EXPECT_EQ(obj.m_nBlockHitMode, 2);
}

TEST_F(GameObjectTest, GravityOnlyForWalkers) {
  obj.SetFlyKind(0);
  obj.ApplyGravity();
  EXPECT_DOUBLE_EQ(obj.m_dSpeedY, 0.4);
  // The flyer gets no gravity, so the speed stays at the 0.4 the walker gained.
  obj.SetFlyKind(1);
  obj.ApplyGravity();
  EXPECT_DOUBLE_EQ(obj.m_dSpeedY, 0.4);
  g_Stage.SetHitLevel(2);  // gravity per step 0.4 / 4
  obj.SetFlyKind(0);
  obj.ApplyGravity();
  EXPECT_DOUBLE_EQ(obj.m_dSpeedY, 0.5);
}

TEST_F(GameObjectTest, RectanglesSharingAnEdgeOverlap) {
  // b touches a only at the corner (10, 10) and still overlaps it, while c starts half a pixel
  // right of a.
  cHitRect a{0, 0, 10, 10}, b{10, 10, 20, 20}, c{10.5, 0, 20, 5};
  EXPECT_TRUE(a.Overlaps(b));
  EXPECT_TRUE(b.Overlaps(a));
  EXPECT_FALSE(a.Overlaps(c));
  obj.m_rcHit = a;
  EXPECT_EQ(obj.HitTest(10, 10, 20, 20), 1);
  EXPECT_EQ(obj.HitTest(10.01, 0, 20, 20), 0);
}

// Records the scale hooks.
class ScaledItem : public cItem {
 public:
  // Counts calls to the two scale hooks, so the test can see that SetScale calls each once and
  // skips both when the factor is unchanged.
  void AdjustForScale(int n, int o, int f) override { ++adjusted; }
  void ScaleHitArea(int f) override { ++scaled; }
  int adjusted = 0, scaled = 0;
};

TEST_F(GameObjectTest, SetScale) {
  ScaledItem s;
  s.Init(1, 1, 0, 1, 0, nullptr, 0, 4, 6, 20, 30, 32, 32, 0, 0, 0);
  s.m_rcHit.m_dLeft = 600;
  s.SetScale(1, 1, 0);
  EXPECT_EQ(s.adjusted + s.scaled, 0);
  EXPECT_EQ(s.m_nHitW, 20);
  // Going from factor 1 to 4 multiplies offsets, hit sizes and graphic sizes by 4. The hit box
  // grows from 20 to 80 wide about its centre at 610, so the left edge moves from 600 to 570.
  s.SetScale(4, 1, 0);
  EXPECT_EQ(s.m_nHitW, 80);
  EXPECT_EQ(s.m_nHitH, 120);
  EXPECT_EQ(s.m_nOffsetX, 16);
  EXPECT_EQ(s.m_nGraphicW, 128);
  EXPECT_EQ(s.m_rcHit.m_dLeft, 600 - 3 * 10);  // keeps the horizontal centre
  EXPECT_EQ(s.m_rcHit.m_dRight, 570 + 79);
  EXPECT_EQ(s.adjusted, 1);
  EXPECT_EQ(s.scaled, 1);
}

TEST_F(GameObjectTest, ScreenRectangle) {
  // The axis positions are truncated before the subtraction, as the trunc notes below show with
  // 400 and 350.
  scene->m_AxisX.m_dPos = 400.7;
  scene->m_AxisY.m_dPos = 350.2;
  obj.m_nOffsetX = 2;
  obj.m_nOffsetY = 3;
  obj.m_rcHit.m_dLeft = 500.5;
  obj.m_rcHit.m_dTop = 400.9;
  obj.SetFlyKind(0);
  obj.UpdateScreenRect();
  EXPECT_EQ(obj.m_rcScreen.m_nLeft, 98);  // trunc(498.5 - 400)
  EXPECT_EQ(obj.m_rcScreen.m_nTop, 47);   // trunc(397.9 - 350)
  EXPECT_EQ(obj.m_rcScreen.m_nRight, 98 + 31);
  // A flyer under a running vertical auto-scroll is drawn one pixel lower.
  obj.SetFlyKind(1);
  obj.UpdateScreenRect();
  const int still = obj.m_rcScreen.m_nTop;
  scene->m_AxisY.m_bAutoScroll = 1;
  scene->m_AxisY.m_dAutoSpeed = 0.5;
  // 350.2 and 350 truncate alike, so the one-pixel drop comes from the running auto-scroll alone.
  scene->m_AxisY.m_dPos = 350;
  obj.UpdateScreenRect();
  EXPECT_EQ(obj.m_rcScreen.m_nTop, still + 1);
}

TEST_F(GameObjectTest, VisibilityAndInsideTests) {
  // With both axes at 320, the view covers map x 320..959, and a box partly in view counts as on
  // screen, as at 290. IsOnScreenAxes(1, 0) skips the horizontal test, so 960 still passes.
  // IsInsideStage(1) tests the map rather than the stage.
  scene->m_AxisX.m_dPos = 320;
  scene->m_AxisY.m_dPos = 320;
  const struct {
    double x, y;
    int onScreen, onScreenSkipX, insideStage, insideMap;
  } cases[] = {
      {400, 400, 1, 1, 1, 1},   // in view
      {959, 400, 1, 1, 0, 1},   // right edge of the view, past the stage end
      {960, 400, 0, 1, 0, 1},   // just right of the view
      {290, 400, 1, 1, 0, 1},   // overlaps the view's left edge
      {100, 100, 0, 0, 0, 1},   // in the margin
      {-1, 100, 0, 0, 0, 0},    // left of the map
      {1248, 1088, 0, 0, 0, 1}, // the map's far corner
  };
  for (const auto& c : cases) {
    obj.m_rcHit.m_dLeft = c.x;
    obj.m_rcHit.m_dTop = c.y;
    obj.m_rcHit.m_dRight = c.x + 31;
    obj.m_rcHit.m_dBottom = c.y + 31;
    EXPECT_EQ(obj.IsOnScreen(), c.onScreen) << c.x << "," << c.y;
    EXPECT_EQ(obj.IsOnScreenAxes(1, 0), c.onScreenSkipX) << c.x << "," << c.y;
    EXPECT_EQ(obj.IsInsideStage(0), c.insideStage) << c.x << "," << c.y;
    EXPECT_EQ(obj.IsInsideStage(1), c.insideMap) << c.x << "," << c.y;
  }
}

TEST_F(GameObjectTest, FarOutside) {
  scene->m_AxisX.m_dPos = 400;
  scene->m_AxisY.m_dPos = 400;
  cEdStageSub lim;
  lim.m_bVanishLeft = 1;
  lim.m_nMarginLeft = 2;  // vanish when the right edge is at or left of 336
  obj.m_rcHit = {300, 500, 336, 531};
  EXPECT_EQ(obj.IsFarOutside(lim), 1);
  // An object flagged as on screen is not counted far outside here, though its box is unchanged.
  obj.m_bOnScreen = 1;
  EXPECT_EQ(obj.IsFarOutside(lim), 0);
  obj.m_bOnScreen = 0;
  obj.m_rcHit = {300, 500, 337, 531};
  EXPECT_EQ(obj.IsFarOutside(lim), 0);
  // With no limits set, a box touching the map's first column or its last row already counts as
  // far outside.
  cEdStageSub none;
  obj.m_rcHit = {0, 500, 31, 531};  // at the map's left edge
  EXPECT_EQ(obj.IsFarOutside(none), 1);
  obj.m_rcHit = {600, 500, 631, 1119};  // bottom at the map's last row
  EXPECT_EQ(obj.IsFarOutside(none), 1);
}

TEST_F(GameObjectTest, InBlockLooksAtTheFourCorners) {
  obj.m_nFaction = 1;
  obj.m_rcHit.m_dLeft = 330;  // cells 10..11
  obj.m_rcHit.m_dTop = 340;   // cells 10..11
  // IsInBlock works from the cells these refreshes store, so they follow each change of the edges.
  obj.RefreshX();
  obj.RefreshY();
  EXPECT_EQ(obj.IsInBlock(), 0);
  // Only the bottom-right corner's cell (11, 11) is solid, and that alone is enough for a hit.
  PutSolid(11, 11);
  EXPECT_EQ(obj.IsInBlock(), 1);
  Cell(11, 11).m_Block.m_nIgnoreFaction = 1;  // passed through by faction 1
  EXPECT_EQ(obj.IsInBlock(), 0);
  // Corners outside the map hold no block.
  obj.m_rcHit.m_dLeft = -40;
  obj.m_rcHit.m_dTop = -40;
  obj.RefreshX();
  obj.RefreshY();
  EXPECT_EQ(obj.IsInBlock(), 0);
  obj.m_rcHit.m_dLeft = 1270;
  obj.m_rcHit.m_dTop = 1110;
  obj.RefreshX();
  obj.RefreshY();
  EXPECT_EQ(obj.IsInBlock(), 0);
}

// Init starts the life timer at kUnlimitedLife. The copy takes the hit box, the speed and the
// animator's sequences across.
TEST_F(GameObjectTest, InitAndCopy) {
  EXPECT_EQ(obj.m_nLifeTimer, kUnlimitedLife);
  obj.m_rcHit = {1, 2, 3, 4};
  obj.m_dSpeedX = 2.5;
  obj.m_Animator.m_vecSequences.resize(2);
  cItem copy;
  copy.CopyObjectState(obj);
  EXPECT_EQ(copy.m_rcHit.m_dBottom, 4);
  EXPECT_EQ(copy.m_dSpeedX, 2.5);
  EXPECT_EQ(copy.m_Animator.m_vecSequences.GetSize(), 2);
  EXPECT_EQ(cGameObject::PerStepToPerFrame(120), 2.0);
}

}  // namespace
