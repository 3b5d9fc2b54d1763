/*
 * Checks the scroll axis's ranges, clamping and self-scrolling, how single variable conditions and
 * condition lists are judged, and when a status gauge counts as low. Each test sets the globals it
 * reads (hit level, common variables, the system record) and puts them back afterwards, since
 * later tests share them.
 */
#include <gtest/gtest.h>

#include <climits>

#include "data/system.h"
#include "play/play_scene.h"

namespace {

TEST(ScrollAxis, RangesOfSmallMaps) {
  // Hit level 1 gives the expected numbers below; the level is global stage state.
  g_Stage.SetHitLevel(1);
  cScrollAxis x, y;
  x.Configure(0, 20, 6);
  y.Configure(1, 15, 0);
  EXPECT_EQ(x.m_nMin, 320);
  EXPECT_EQ(x.m_nMax, 960);
  EXPECT_EQ(x.m_nPadded, 1280);
  EXPECT_EQ(x.m_nPitch, 64);
  EXPECT_EQ(y.m_nMin, 320);
  EXPECT_EQ(y.m_nMax, 800);
  EXPECT_EQ(y.m_nCells, 35);
  x.m_dPos = 500;
  // A position past the range is pulled back to the minimum, and the axis is marked as at its
  // limit.
  x.Clamp();
  EXPECT_EQ(x.m_dPos, 320);
  EXPECT_EQ(x.m_bAtLimit, 1);
  // Limits with the last cell before the first: the camera stays at min.
  x.SetBounds(8, 3, 1, 1);
  EXPECT_EQ(x.m_nMin, 576);
  EXPECT_EQ(x.m_nMax, 576);
  x.m_dPos = 700;
  x.Clamp();
  EXPECT_EQ(x.m_dPos, 576);
}

TEST(ScrollAxis, AutoScrollMovesAPixelAFrameAtAnyStepCount) {
  for (int level : {1, 4, 10, 15}) {
    g_Stage.SetHitLevel(level);
    cScrollAxis x;
    x.Configure(0, 100, 7);
    x.SetAutoScroll(1, 10);
    // One frame is m_nHitSteps calls to Advance, so the total move stays one pixel whatever the
    // level.
    for (int i = 0; i < g_Stage.m_nHitSteps; ++i) x.Advance();
    EXPECT_NEAR(x.m_dPos, 321, 1e-9) << level;
    EXPECT_EQ(x.m_bAtLimit, 0);
    EXPECT_DOUBLE_EQ(x.AutoVelocity(), x.m_dAutoSpeed);
    // At its end the camera stays and the axis counts as stopped.
    x.m_dPos = 3000;
    x.Advance();
    EXPECT_EQ(x.m_dPos, x.m_nMax - 640);
    EXPECT_EQ(x.m_bAtLimit, 1);
    EXPECT_EQ(x.AutoVelocity(), 0);
    x.SetAutoScroll(0, 10);
    EXPECT_EQ(x.m_dAutoSpeed, 0);
  }
  // Restores the level for the tests that follow, because g_Stage is shared.
  g_Stage.SetHitLevel(1);
}

class ConditionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bErrorStop = false;
    g_vecCommonVar.assign(kCommonVarCount, 0);
  }
  // A condition on a missing index or a null character must fail quietly, without setting
  // g_bErrorStop.
  void TearDown() override { EXPECT_FALSE(g_bErrorStop); }
  cCond Var(int kind, int index, int compare, int value) {
    cCond c;
    c.m_nKind = static_cast<std::uint8_t>(kind);
    c.m_nVarIndex = static_cast<std::int16_t>(index);
    c.m_nCompare = static_cast<std::uint8_t>(compare);
    c.m_nValue = value;
    return c;
  }
  cPlayScene scene;
};

TEST_F(ConditionTest, VariableConditions) {
  g_vecCommonVar[7] = -6;
  scene.m_vecStageVar[999] = 12;
  const struct {
    cCond cond;
    int holds;
  } cases[] = {
      {Var(kCondCommonVar, 7, 0, -6), 1}, {Var(kCondCommonVar, 7, 6, 3), 1},  {Var(kCondCommonVar, 7, 6, 0), 1},
      {Var(kCondCommonVar, 7, 7, 0), 0},  {Var(kCondCommonVar, 7, 7, 4), 1},  {Var(kCondStageVar, 999, 4, 11), 1},
      {Var(kCondStageVar, 999, 5, 12), 0}, {Var(kCondCharaVar, 0, 0, 0), 0}, {Var(9, 0, 0, 0), 0},
      {Var(kCondStatus, 0, 0, 0), 0},
  };
  // The character-variable and status kinds are checked with no characters, and kind 9 is not a
  // known kind; each of these gives 0.
  for (const auto& t : cases) EXPECT_EQ(CheckCond(scene, t.cond, nullptr, nullptr), t.holds);
}

TEST_F(ConditionTest, ListsByMode) {
  const cCond yes = Var(kCondCommonVar, 1, 0, 0), no = Var(kCondCommonVar, 1, 1, 0);
  const cVector<cCond> empty, mixed = {yes, no}, both = {yes, yes};
  // An empty list holds under mode 0 and fails under mode 1, matching all-of and any-of.
  EXPECT_EQ(CheckCondList(scene, empty, 0, nullptr, nullptr), 1);
  EXPECT_EQ(CheckCondList(scene, empty, 1, nullptr, nullptr), 0);
  EXPECT_EQ(CheckCondList(scene, mixed, 0, nullptr, nullptr), 0);
  EXPECT_EQ(CheckCondList(scene, mixed, 1, nullptr, nullptr), 1);
  EXPECT_EQ(CheckCondList(scene, both, 0, nullptr, nullptr), 1);
  EXPECT_EQ(CheckCondList(scene, both, 2, nullptr, nullptr), 0);
}

TEST(GaugeLow, ThresholdByUnit) {
  g_System = cEdSystem();
  // Index 2 must exist before its bar level is set.
  ASSERT_GT(g_System.m_vStatusItems.GetSize(), 3);
  cEdStatusItem& hp = g_System.m_vStatusItems[2];
  hp.m_nBarLevel = 20;
  hp.m_nBarUnit = 0;
  EXPECT_EQ(IsGaugeLow(2, 20, 100), 1);
  EXPECT_EQ(IsGaugeLow(2, 21, 100), 0);
  hp.m_nBarUnit = 1;
  EXPECT_EQ(IsGaugeLow(2, 20, 100), 1);
  EXPECT_EQ(IsGaugeLow(2, 21, 100), 0);
  // With a maximum of zero, the gauge is never reported as low, whatever its value.
  EXPECT_EQ(IsGaugeLow(2, 5, 0), 0);  // no maximum: never low
  EXPECT_EQ(IsGaugeLow(9, 0, 10), 0);
  g_System = cEdSystem();
}

}  // namespace
