/*
 * Tests the runtime's status arithmetic and a character's position read and set as a status. The
 * arithmetic covers comparison kinds, percentages, and assignments clamped into a range, in
 * 32-bit, 8-bit and 16-bit forms. It also covers condition values taken as a percent of a base.
 * The plain tests check free functions against case tables and print the row that fails; the
 * position tests use the runtime fixture's scene camera and SetUpChara.
 */
#include <gtest/gtest.h>

#include <climits>

#include "runtime/cmd_param.h"
#include "runtime/status_ops.h"
#include "runtime_fixture.h"

namespace {

// In these rows, kind 6 holds when a divides evenly by b, and a zero divisor or INT_MIN by -1 also
// counts as even; kind 7 is its negation, and kind 8 is false even for equal values.
TEST(StatusOps, CompareKinds) {
  const struct {
    int a, b, kind;
    bool result;
  } cases[] = {
      {3, 3, 0, true},   {3, 4, 1, true},   {4, 4, 2, true},   {3, 4, 3, true},   {5, 4, 4, true},
      {4, 4, 4, false},  {3, 4, 5, true},   {7, 0, 6, true},   {7, 0, 7, false},  {-9, 3, 6, true},
      {9, -4, 6, false}, {9, -3, 6, true},  {10, 4, 7, true},  {7, 7, 8, false},  {INT_MIN, -1, 6, true},
      {INT_MIN, -1, 7, false}, {INT_MIN, 3, 7, true},
  };
  for (const auto& t : cases) EXPECT_EQ(Compare(t.a, t.b, t.kind), t.result) << t.a << " " << t.b << " " << t.kind;
  // The narrow forms look at the low bits only.
  EXPECT_TRUE(CompareChar(0x1FF, -1, 0));
  // 0x18000 cut to 16 bits is 0x8000, which is -32768.
  EXPECT_TRUE(CompareShort(0x18000, -32768, 0));
  // Both sides are cut, so 32768 also becomes -32768 and "greater" fails.
  EXPECT_FALSE(CompareShort(0x18000, 32768, 4));
}

TEST(StatusOps, PercentRoundsHalfAwayFromZero) {
  const struct {
    int base, percent, result;
  } cases[] = {
      {7, 50, 4},   {7, -50, -4},  {10, 33, 3},  {0, 77, 0},   {3, 50, 2},   {-3, 50, -2},
      {-7, -50, 4}, {1, 49, 0},    {1, 50, 1},   {200, 150, 300},
      // The 32-bit product wraps: 100000 × 100000 = 1410065408.
      {100000, 100000, 14100654},  {INT_MIN, -1, -21474836},
  };
  // Worked cases: 7 × 50 = 350, and 3.5 rounds to 4. 1 × 49 gives 0.49, so 0, but 1 × 50 gives
  // 0.5, so 1. The wrapped 1410065408 over 100 is 14100654.08, so 14100654.
  for (const auto& t : cases) EXPECT_EQ(Percent(t.base, t.percent), t.result) << t.base << " " << t.percent;
  EXPECT_EQ(PercentChar(0x164, 50), 50);   // base 100 in 8 bits
  EXPECT_EQ(PercentShort(-1, 100), -1);
}

// Ops in these rows: 0 sets, 1 adds, 2 subtracts, 3 multiplies, 4 divides, 5 takes the remainder,
// 6 takes a percent, and 9 changes nothing, and the result is then clamped. Add and subtract wrap.
// A zero divisor keeps the value, and INT_MIN / -1 stays INT_MIN. Division truncates, so -7 / 2 is
// -3.
TEST(StatusOps, AssignWithClampAtThe32BitEdges) {
  const struct {
    int value, operand, op, min, max, result;
  } cases[] = {
      {5, 7, 0, -10, 10, 7},
      {5, 70, 0, -10, 10, 10},
      {INT_MAX, 1, 1, INT_MIN, INT_MAX, INT_MIN},  // wraps
      {INT_MIN, 1, 2, INT_MIN, INT_MAX, INT_MAX},
      {999999, 999999, 3, -999999, 999999, 999999},             // sign error, same signs: maximum
      {100000, 100000, 3, 0, INT_MAX, 1410065408},               // wrapped but positive: kept
      {-100000, 100000, 3, INT_MIN, INT_MAX, -1410065408},       // opposite signs, negative: kept
      {-70000, 70000, 3, -5, 5, -5},                             // opposite signs, positive: minimum
      {0, -5, 3, -100, 100, 0},
      {7, 0, 4, -100, 100, 7},
      {7, 0, 5, -100, 100, 7},
      {INT_MIN, -1, 4, INT_MIN, INT_MAX, INT_MIN},
      {INT_MIN, -1, 5, INT_MIN, INT_MAX, 0},
      {-7, 2, 4, -100, 100, -3},
      {-7, 2, 5, -100, 100, -1},
      {3, 50, 6, -100, 100, 2},
      {-3, 50, 6, -100, 100, -2},
      {5, 0, 6, 1, 100, 1},  // percent of 0 is 0, then clamped
      {5, 3, 9, -100, 100, 5},
  };
  for (const auto& t : cases) {
    int v = t.value;
    AssignWithClamp(v, t.operand, t.op, t.min, t.max);
    EXPECT_EQ(v, t.result) << t.value << " op " << t.op << " " << t.operand;
  }
}

// The narrow forms cut the operand to the field's width and wrap in that width. A product of
// same-signed operands that wraps negative gives the maximum; one of opposite signs that wraps
// positive gives the minimum.
TEST(StatusOps, NarrowAssignments) {
  const struct {
    int field, operand, op, min, max, result;
  } chars[] = {
      {100, 2, 3, -128, 127, 127},   // 200 wraps to -56: same signs, so the maximum
      {5, 300, 0, -128, 127, 44},    // operand cut to 8 bits
      {127, 1, 1, -128, 127, -128},  // wraps in 8 bits
      {-128, -1, 4, -128, 127, -128},
      {-128, -1, 5, -128, 127, 0},
      {10, 0, 4, -128, 127, 10},
      {50, -3, 3, -128, 127, -128},  // -150 wraps to 106: opposite signs and positive, so the minimum
      {7, 50, 6, -128, 127, 4},
      {20, 5, 1, 0, 22, 22},
  };
  for (const auto& t : chars) {
    std::int8_t f = static_cast<std::int8_t>(t.field);
    AssignChar(f, t.operand, t.op, t.min, t.max);
    EXPECT_EQ(f, t.result) << t.field << " op " << t.op << " " << t.operand;
  }
  std::int16_t s = 30000;
  // 30000 × 2 = 60000 wraps to -5536 in 16 bits, and the operands share a sign, so the result is
  // the maximum.
  AssignShort(s, 2, 3, -32768, 32767);
  EXPECT_EQ(s, 32767);
  s = 10;
  AssignShort(s, 0x10005, 2, -32768, 32767);  // operand cut to 5
  EXPECT_EQ(s, 5);
  s = -32768;
  AssignShort(s, -1, 4, -32768, 32767);
  EXPECT_EQ(s, -32768);
  std::int8_t c = 100;
  EXPECT_EQ(ClampChar(c, -5, 50), 50);
  s = -300;
  EXPECT_EQ(ClampShort(s, -200, 0), -200);
  int v = 3;
  EXPECT_EQ(ClampInPlace(v, 5, 9), 5);
}

// With m_bPercent clear, the threshold is m_nValue itself, so 40 >= 50 fails. With it set, the
// threshold is that percent of the base: 50 of 100 is 50, so 50 passes and 49 fails.
TEST(StatusOps, CompareWithPercentOfABase) {
  cCond cond;
  cond.m_nValue = 50;
  cond.m_nCompare = 2;  // >=
  EXPECT_FALSE(CompareCondValue(40, 100, cond, 0, 1000));
  cond.m_bPercent = 1;
  EXPECT_TRUE(CompareCondValue(50, 100, cond, 0, 1000));
  EXPECT_FALSE(CompareCondValue(49, 100, cond, 0, 1000));
  EXPECT_TRUE(CompareCondValue(10, 100, cond, 0, 10));  // clamped into the range
}

class StatusPosTest : public RuntimeTest {};

TEST_F(StatusPosTest, PositionsAsStatuses) {
  cEdChara def;
  cStageChara a, b;
  SetUpChara(a, def, 500, 500);
  SetUpChara(b, def, 560, 440);
  // The absolute forms below use 400, dropping the fraction, minus the 320-dot margin.
  scene->m_AxisX.m_dPos = 400.8;
  scene->m_AxisY.m_dPos = 350;
  a.UpdateScreenRect();
  b.UpdateScreenRect();
  int out = -1;
  EXPECT_TRUE(GetStatusX(&out, &a, 2, nullptr));
  EXPECT_EQ(out, a.m_rcScreen.m_nLeft + 16);
  EXPECT_TRUE(GetStatusX(&out, &a, 1, nullptr));
  EXPECT_EQ(out, 400 - 320 + a.m_rcScreen.m_nLeft + 16);
  // Mode 0 gives this character's x minus the second one's: 500 - 560 = -60. The read fails
  // without a second character.
  EXPECT_TRUE(GetStatusX(&out, &a, 0, &a));
  EXPECT_EQ(out, 0);
  EXPECT_TRUE(GetStatusX(&out, &a, 0, &b));
  EXPECT_EQ(out, -60);
  EXPECT_FALSE(GetStatusX(&out, &a, 0, nullptr));
  EXPECT_FALSE(GetStatusX(&out, nullptr, 2, nullptr));
  out = 77;
  // An unknown mode still succeeds and leaves the output as it was.
  EXPECT_TRUE(GetStatusX(&out, &a, 9, nullptr));
  EXPECT_EQ(out, 77);
  // Vertical: bottom - 15 for a walker with reference mode 2, the centre for a flyer.
  EXPECT_TRUE(GetStatusY(&out, &a, 2, 2, nullptr));
  EXPECT_EQ(out, a.m_rcScreen.m_nBottom - 15);
  a.m_bFlying = 1;
  EXPECT_TRUE(GetStatusY(&out, &a, 2, 2, nullptr));
  EXPECT_EQ(out, a.m_rcScreen.m_nTop + 16);
  // Reference mode 1 gives bottom - 15 even for the flyer.
  EXPECT_TRUE(GetStatusY(&out, &a, 1, 1, nullptr));
  EXPECT_EQ(out, 350 - 320 + a.m_rcScreen.m_nBottom - 15);
  EXPECT_TRUE(GetStatusY(&out, &a, 0, 1, &b));
  EXPECT_EQ(out, 60);
}

TEST_F(StatusPosTest, SettingAPositionWarpsThere) {
  // A 32 × 32 flying character in the middle of the 20 × 15 map, the camera
  // at the map's top left: screen and stage coordinates agree.
  cEdChara def;
  def.m_nFlying = 1;
  cStageChara& a = g_lstStageChara.emplace_back();
  SetUpChara(a, def, 320 + 300, 320 + 200);
  a.m_bPresent = 1;
  scene->m_AxisX.m_dPos = 320;
  scene->m_AxisY.m_dPos = 320;
  a.UpdateScreenRect();
  const struct {
    const char* name;
    bool vertical;
    int mode, value;
    int moved;     // the warp's result
    int absolute;  // the centre afterwards, in stage coordinates
  } cases[] = {
      {"x absolute", false, 1, 100, 1, 100},
      {"x on the screen", false, 2, 200, 1, 200},
      {"x relative moves by the value", false, 0, 40, 1, 356},
      {"x far outside is clamped and refused", false, 1, 20000, 0, 316},
      {"x negative outside the map is refused", false, 1, -500, 0, 316},
      {"y absolute", true, 1, 100, 1, 100},
      {"y on the screen", true, 2, 300, 1, 300},
      {"y relative", true, 0, -50, 1, 166},
      {"y outside is refused", true, 1, 16384, 0, 216},
  };
  // The hit box is reset before every case, so each warp starts from centre (316, 216). A refused
  // warp reads back that centre, and the relative ones give 316 + 40 = 356 and 216 - 50 = 166.
  for (const auto& t : cases) {
    a.m_rcHit.m_dLeft = 320 + 300;
    a.m_rcHit.m_dTop = 320 + 200;
    a.RefreshX();
    a.RefreshY();
    a.UpdateScreenRect();
    const int r = t.vertical ? SetStatusY(t.value, &a, t.mode, 0) : SetStatusX(t.value, &a, t.mode);
    EXPECT_EQ(r, t.moved) << t.name;
    int got = 0;
    ASSERT_TRUE(t.vertical ? GetStatusY(&got, &a, 1, 0, nullptr) : GetStatusX(&got, &a, 1, nullptr)) << t.name;
    EXPECT_EQ(got, t.absolute) << t.name;
  }
  EXPECT_EQ(SetStatusX(100, nullptr, 1), 0);
  EXPECT_EQ(SetStatusY(100, nullptr, 1, 0), 0);
}

}  // namespace
