/*
 * Exercises the game's code interpreter (RunCode, EvaluateCode, ExpandCode and CodeAtoi) on one
 * running character, with a second character in its first target slot. The fixture routes every
 * error report into g_Boxes, so a test can count how many boxes a text raised and compare them
 * with LastCodeError. RunCode returns 1 when the whole text ran and 0 on an error, which also sets
 * g_bCodeError. Assertions then read the common variables through C(n), the characters' fields or
 * the globals the text wrote. Table tests reset C1 or g_Boxes per row because state carries over
 * between rows, and the compatibility flags select older reduction and life rules.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/msgbox.h"
#include "runtime/code.h"
#include "runtime_fixture.h"

namespace {

// Collect is a plain function handed to SetCodeErrorReporter, so the only place it can store
// messages is file-scope storage like this vector.
std::vector<std::string> g_Boxes;
void Collect(const char* text) { g_Boxes.push_back(text); }

class CodeTest : public RuntimeTest {
 protected:
  // The running character starts at HP 40 of 100 and SP 10 of 50, so gains and clamps show in both
  // directions. The second character sits in target slot 0, which texts name tg1 or tg. Both
  // compatibility flags are zeroed so every test starts under the current rules.
  void SetUp() override {
    RuntimeTest::SetUp();
    g_Boxes.clear();
    SetCodeErrorReporter(Collect);
    def.m_nHP = 100;
    def.m_nSP = 50;
    def.m_nControl = 1;
    me = &g_lstStageChara.emplace_back();
    SetUpChara(*me, def, 400, 400, 32, 32, 1);
    me->m_nHP = 40;
    me->m_nSP = 10;
    other = &g_lstStageChara.emplace_back();
    SetUpChara(*other, def, 500, 400, 32, 32, 2);
    me->SetTargetSlot(0, other);
    // Flow variables such as rA and rB are read through this pointer; FlowVariables sets it to
    // null to force an error.
    scene->m_lpCurFlowVars = &vars;
    g_nLife = 3;
    g_System.m_bCompat751 = 0;
    g_System.m_bCompat818 = 0;
  }
  void TearDown() override {
    SetCodeErrorReporter(nullptr);
    RuntimeTest::TearDown();
  }
  // Runs the text as the fixture's character and returns RunCode's status: 1 for a complete run, 0
  // for an error.
  int Run(const std::string& text) { return RunCode(text.c_str(), me); }
  // Returns a reference, so a test can both seed a common variable and read it back. No bounds
  // check is made, so n must already be a valid index.
  std::int32_t& C(int n) { return g_vecCommonVar[static_cast<size_t>(n)]; }

  cEdChara def;
  cStageChara* me = nullptr;
  cStageChara* other = nullptr;
  cFlowVars vars;
};

// Texts whose value lands in C1: grammar, precedence, wrap-around, numbers.
TEST_F(CodeTest, ArithmeticTable) {
  // Each row pairs a text with the value C1 must hold afterwards. For example, 2147483647 + 1
  // wraps to -2147483648, and only then does the assignment clamp it to -999999. Likewise 65536 *
  // 65536 wraps to 0, and 99999999999 saturates at the 32-bit maximum before being clamped to
  // 999999.
  const struct {
    const char* text;
    int c1;
  } cases[] = {
      {"C1 = 2 + 3 * 4", 14},
      {"C1 = (2 + 3) * 4", 20},
      {"C1 = 7 / 2", 3},
      {"C1 = -7 / 2", -3},
      {"C1 = -7 % 3", -1},
      {"C1 = 7 % -3", 1},
      {"C1 = 10 - 3 - 2", 5},
      {"C1 = 100 / 10 / 5", 2},
      {"C1 = ((1 + 1) * (2 + 2))", 8},
      {"C1 = 5000000", 999999},
      {"C1 = -5000000", -999999},
      // 32-bit wrap happens before the clamp of the assignment.
      {"C1 = 2147483647 + 1", -999999},
      {"C1 = -2147483648 - 1", 999999},
      {"C1 = 65536 * 65536", 0},
      {"C1 = -2147483648 / -1", -999999},
      {"C1 = -2147483648 % -1", 0},
      {"C1 = 99999999999", 999999},  // a number beyond 32 bits saturates
      {"C1 = -99999999999", -999999},
      {"C1 = 12abc", 12},
      {"C1 = abc", 0},
      {"C1 = foo(3)", 0},             // not a function: the word is a constant
      {"C1 = 5 C2 = C1", 5},
      {"C1   =   4", 4},              // several spaces separate as one
      {"C1 = +7", 7},
  };
  // C1 is zeroed before each row so that rows expecting 0 do not pass on a value left by the
  // previous row. Every row must also succeed without raising a box.
  for (const auto& t : cases) {
    C(1) = 0;
    EXPECT_EQ(Run(t.text), 1) << t.text;
    EXPECT_EQ(C(1), t.c1) << t.text;
    EXPECT_TRUE(g_Boxes.empty()) << t.text;
    g_Boxes.clear();
  }
}

TEST_F(CodeTest, ValuesAreReadBeforeReductions) {
  // C1 starts at 9 and C2 ends at 9, not 5. That proves every value is read before any assignment
  // is reduced.
  C(1) = 9;
  EXPECT_EQ(Run("C1 = 5 C2 = C1"), 1);
  EXPECT_EQ(C(1), 5);
  EXPECT_EQ(C(2), 9);
  // "C1=1" is one word: the variable C1; nothing is assigned.
  EXPECT_EQ(EvaluateCode("C1=1", me), 5);
  // The value 5 returned above is C1's, and C1 is unchanged, so the text was read as the single
  // variable C1.
  EXPECT_EQ(C(1), 5);
  // Words without operators: the last one is the value.
  EXPECT_EQ(EvaluateCode("1 2", me), 2);
  // An empty text evaluates to 0 rather than failing.
  EXPECT_EQ(EvaluateCode("", me), 0);
  // Each group is evaluated before the product is taken: 3 * 4 = 12.
  EXPECT_EQ(ExpandCode("(3) * (4)", me), 12);
}

TEST_F(CodeTest, AssignmentIsLeftAssociativeAndNeedsATarget) {
  // Left association reduces C1 = C2 first. That leaves a plain value on the left of "= 3", so the
  // text fails with one box.
  EXPECT_EQ(Run("C1 = C2 = 3"), 0);
  ASSERT_EQ(g_Boxes.size(), 1u);
  EXPECT_EQ(g_Boxes[0], "代入先が不正です！");
  g_Boxes.clear();
  EXPECT_EQ(Run("5 = C1"), 0);
  EXPECT_EQ(g_Boxes, std::vector<std::string>{"代入先が不正です！"});
}

// Every row must fail and set g_bCodeError. A message row must raise exactly one box equal to
// LastCodeError. A null row must fail with no box; for example, slots 1 and 2 are empty here, so
// tg2 and tg3 have no character.
TEST_F(CodeTest, ErrorTable) {
  const struct {
    const char* text;
    const char* message;  // null: an error without a box
  } cases[] = {
      {"C1 = 7 / 0", "0除算が行われました！(C1 = 7 / 0)"},
      {"C1 = 7 % 0", "0除算が行われました！(C1 = 7 % 0)"},
      {"C1 = (1 + 2", "\")\"が見つかりません！"},
      {"C1 = rand(5)", "関数 rand の引数が不正です！"},
      {"C1 = rand(1,2,3)", "関数 rand の引数が不正です！"},
      {"abc.hp = 1", "オブジェクト \"abc.\" が認識できません！"},
      {"hp = 1.5", "オブジェクト \"1.\" が認識できません！"},
      {"C1 = 1 +", "演算子 \"+\" の使い方が不正です！"},
      {"= 3", "演算子 \"=\" の使い方が不正です！"},
      {"*", "演算子 \"*\" の使い方が不正です！"},
      {"C1001 = 1", "変数 \"C1001\" の番号が範囲外です！"},
      {"C-1 = 1", "変数 \"C-1\" の番号が範囲外です！"},
      {"S1000 = 1", "変数 \"S1000\" の番号が範囲外です！"},
      {"sys.hp = 1", "ステータス \"hp\" を持つキャラがいません！"},
      {"tg2.hp = 1", nullptr},   // an empty target slot ends quietly
      {"sys.time = tg1.v3 tg3.v1", nullptr},
  };
  // Boxes are cleared per row because earlier rows leave their messages behind.
  for (const auto& t : cases) {
    g_Boxes.clear();
    EXPECT_EQ(Run(t.text), 0) << t.text;
    EXPECT_TRUE(g_bCodeError) << t.text;
    if (t.message) {
      ASSERT_EQ(g_Boxes.size(), 1u) << t.text;
      EXPECT_EQ(g_Boxes[0], t.message) << t.text;
      EXPECT_EQ(LastCodeError(), t.message);
    } else {
      EXPECT_TRUE(g_Boxes.empty()) << t.text;
    }
  }
  EXPECT_FALSE(g_bErrorStop) << "the game survives every code error";
}

TEST_F(CodeTest, ErrorsInsideAGroupLetTheRestRun) {
  C(2) = 0;
  // The division by zero inside the group fails only that assignment, so C1 keeps 0 and C2 still
  // becomes 4. The run as a whole still reports 0.
  EXPECT_EQ(Run("C1 = (7 / 0) C2 = 4"), 0);
  EXPECT_EQ(C(1), 0);
  EXPECT_EQ(C(2), 4);
  // Assignments before an error stay.
  EXPECT_EQ(Run("C3 = 8 C4 = C3 = 2"), 0);
  EXPECT_EQ(C(3), 8);
}

TEST_F(CodeTest, ErrorBoxOncePerCommand) {
  std::int32_t reported = 0;
  // All three runs share the reported counter. Only the first one raises a box, and the counter
  // ends at 1.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RunCode("C1 = 1 / 0", me, &reported), 0);
  EXPECT_EQ(g_Boxes.size(), 1u);
  EXPECT_EQ(reported, 1);
  // Only the first error of one run is shown.
  g_Boxes.clear();
  // This text holds two errors, a division by zero and an unknown object, but only the first one
  // raises a box.
  EXPECT_EQ(Run("C1 = (1 / 0) + (abc.hp)"), 0);
  EXPECT_EQ(g_Boxes.size(), 1u);
}

TEST_F(CodeTest, RandStaysInItsSpan) {
  // The fixed seed makes the 400 draws repeatable. Alternating the order of the bounds shows that
  // either order covers the whole span 0..5, since every value must be seen.
  SeedPlayRandom(1234);
  bool seen[6] = {};
  for (int i = 0; i < 400; ++i) {
    ASSERT_EQ(Run(i % 2 ? "C5 = rand(0,5)" : "C5 = rand(5,0)"), 1);
    ASSERT_GE(C(5), 0);
    ASSERT_LE(C(5), 5);
    seen[C(5)] = true;
  }
  for (bool s : seen) EXPECT_TRUE(s);
  // Empty arguments are skipped; spans beyond 32 bits do not trap.
  EXPECT_EQ(Run("C6 = rand(3,,3)"), 1);
  EXPECT_EQ(C(6), 3);
  for (int i = 0; i < 50; ++i) {
    // A span covering all 32-bit values must not trap. After the assignment's clamp, the result
    // only needs to stay at or above -999999.
    ASSERT_EQ(Run("C7 = rand(-2147483648,2147483647)"), 1);
    ASSERT_GE(C(7), -999999);
  }
  // Arguments may be groups: rand(2,2) * 3 = 6.
  EXPECT_EQ(Run("C8 = rand((1 + 1),(1 + 1)) * 3"), 1);
  EXPECT_EQ(C(8), 6);
  // rand must begin a word.
  C(9) = 7;
  // Without spaces the text is one word, so no rand call or assignment happens and C9 keeps 7.
  EXPECT_EQ(Run("C9=rand(0,5)"), 1);
  EXPECT_EQ(C(9), 7);
}

TEST_F(CodeTest, StatusWordsOfCharacters) {
  // HP goes from 40 to 50, and the gauge timer is set to 120 to show the gain.
  EXPECT_EQ(Run("hp = hp + 10"), 1);
  EXPECT_EQ(me->m_nHP, 50);
  EXPECT_EQ(me->m_HpGauge.m_nTimer, 120) << "the gauge shows the gain";
  EXPECT_EQ(Run("hp = hp + 1000"), 1);
  EXPECT_EQ(me->m_nHP, 100);
  EXPECT_EQ(Run("sp = -5"), 1);
  EXPECT_EQ(me->m_nSP, 0);
  // v8 ends at 4, not 7, because v1 was read as 0 before v1 = 3 was reduced. tg.v2 writes into the
  // target's variables, not the running character's.
  EXPECT_EQ(Run("v1 = 3 v8 = v1 + 4 tg.v2 = 11"), 1);
  EXPECT_EQ(me->m_vVars[1], 3);
  EXPECT_EQ(me->m_vVars[8], 4);  // v1 was read before it was assigned
  EXPECT_EQ(other->m_vVars[2], 11);

  // Each row writes a status word and reads back the clamped value; for example, cid = 300 stores
  // 99 and mark = 500 stores 119. All rows act on the same character in order.
  const struct {
    const char* text;
    int want;
    int (*read)(cChara&);
  } cases[] = {
      {"cid = 300", 99, [](cChara& c) { return int(c.m_Def.m_nCharaId); }},
      {"cid = -4", 0, [](cChara& c) { return int(c.m_Def.m_nCharaId); }},
      {"z = 9", 7, [](cChara& c) { return int(c.m_Def.m_nZ); }},
      {"mark = 500", 119, [](cChara& c) { return int(c.m_Def.m_nMarkNo); }},
      {"sight = 41", 40, [](cChara& c) { return int(c.m_Def.m_nSightRange); }},
      {"power = -2000000", -999999, [](cChara& c) { return c.m_Def.m_nBodyPower; }},
      {"imp = -30", -20, [](cChara& c) { return int(c.m_Def.m_nBodyImpact); }},
      {"def = -1", 0, [](cChara& c) { return c.m_Def.m_nDefence; }},
      {"impd = 25", 20, [](cChara& c) { return int(c.m_Def.m_nImpactResist); }},
      {"stop = 250", 200, [](cChara& c) { return int(c.m_Def.m_nStopEase); }},
      {"getsc = 123", 123, [](cChara& c) { return c.m_Def.m_nScore; }},
      {"msp = 0", 1, [](cChara& c) { return c.m_Def.m_nSP; }},
  };
  for (const auto& t : cases) {
    EXPECT_EQ(Run(t.text), 1) << t.text;
    EXPECT_EQ(t.read(*me), t.want) << t.text;
  }
  // Reading the narrow fields: C1 = cid reads back what was stored.
  EXPECT_EQ(Run("C1 = cid + z * 100"), 1);
  EXPECT_EQ(C(1), 0 + 700);
}

TEST_F(CodeTest, MaximaClampTheCurrentValues) {
  // Lowering the maximum to 30 also cuts the current HP from 40 to 30. No gain is shown on the
  // gauge, so its timer stays 0.
  EXPECT_EQ(Run("mhp = 30"), 1);
  EXPECT_EQ(me->m_Def.m_nHP, 30);
  EXPECT_EQ(me->m_nHP, 30);
  EXPECT_EQ(me->m_HpGauge.m_nTimer, 0) << "no gauge when the maximum changed too";
  EXPECT_EQ(Run("mhp = 0"), 1);
  EXPECT_EQ(me->m_Def.m_nHP, 1);
  // A maximum lowered inside the same text still bounds a later assignment
  // of the current value (found by the fuzz target).
  me->m_Def.m_nHP = 50;
  me->m_nHP = 0;
  // HP is set to 50 inside the group while the maximum drops to 1. The test only requires that the
  // final HP does not exceed the final maximum.
  Run("C1 = hp = mhp = 1 + 0 * (hp = 50)");
  EXPECT_LE(me->m_nHP, me->m_Def.m_nHP);
  me->m_Def.m_nHP = 50;
  me->m_nHP = 50;
  // The group sets the maximum to 10 and yields 10 + 40 = 50. The assignment to hp then clamps 50
  // down to the new maximum of 10.
  Run("hp = (mhp = 10) + 40");
  EXPECT_EQ(me->m_Def.m_nHP, 10);
  EXPECT_EQ(me->m_nHP, 10);
  me->m_Def.m_nSP = 50;
  // The same holds for SP: 5 + 40 = 45 is clamped to the new maximum of 5.
  Run("sp = (msp = 5) + 40");
  EXPECT_EQ(me->m_nSP, 5);
}

TEST_F(CodeTest, DefeatCheckOnlyForOtherCharacters) {
  // Zeroing the running character's own HP leaves m_bCheckDefeat at 0. Only the write to the
  // target's HP below sets it.
  EXPECT_EQ(Run("hp = 0"), 1);
  EXPECT_EQ(me->m_nHP, 0);
  EXPECT_EQ(scene->m_bCheckDefeat, 0);
  EXPECT_EQ(Run("tg1.hp = 0"), 1);
  EXPECT_EQ(other->m_nHP, 0);
  EXPECT_EQ(scene->m_bCheckDefeat, 1);
}

TEST_F(CodeTest, ObjectsResolve) {
  g_vecHero.emplace_back();
  SetUpChara(g_vecHero.front(), def, 100, 100, 32, 32, 9);
  g_vecHero.front().m_vVars[4] = 17;
  other->m_vVars[3] = 5;
  // pl resolves to the front hero, whose v4 is 17, while tg1 and tg both resolve to the other
  // character, whose v3 is 5. my.v3 is 0, so the sum is 27.
  EXPECT_EQ(Run("C1 = pl.v4 + tg1.v3 + tg.v3 + my.v3"), 1);
  EXPECT_EQ(C(1), 17 + 5 + 5 + 0);
  // Target slot 3 is reached as tg4, one above its index.
  me->SetTargetSlot(3, &g_vecHero.front());
  EXPECT_EQ(Run("C2 = tg4.v4"), 1);
  EXPECT_EQ(C(2), 17);
  // The prefix ends with the word: the next word is "my" again.
  EXPECT_EQ(Run("tg1.v1 = v1 + 2"), 1);
  EXPECT_EQ(other->m_vVars[1], 2);
}

TEST_F(CodeTest, SystemValues) {
  scene->m_nTime = 300;
  g_nScore = 10;
  // The time of 300 - 1000 clamps at 0, while the score simply rises from 10 to 15.
  EXPECT_EQ(Run("time = time - 1000 score = score + 5"), 1);
  EXPECT_EQ(scene->m_nTime, 0);
  EXPECT_EQ(g_nScore, 15);
  EXPECT_EQ(Run("life = 120"), 1);
  EXPECT_EQ(g_nLife, 99);
  // Each scroll speed clamps to the range -480..480.
  EXPECT_EQ(Run("scrlx = 900 scrly = -900"), 1);
  EXPECT_EQ(g_nScrollSpeedX, 480);
  EXPECT_EQ(g_nScrollSpeedY, -480);
  // Unlimited lives read 100 (0 in the older way) and stay unlimited.
  g_nLife = 999999;
  EXPECT_EQ(Run("life = 5 C1 = life"), 1);
  EXPECT_EQ(g_nLife, 999999);
  EXPECT_EQ(C(1), 100);
  g_System.m_bCompat818 = 1;
  EXPECT_EQ(Run("C1 = life"), 1);
  EXPECT_EQ(C(1), 0);
}

TEST_F(CodeTest, FlowVariables) {
  vars.m_nA = 4;
  // rA is 4, so rB becomes 4 * 3 = 12 through the current flow-variable block.
  EXPECT_EQ(Run("rB = rA * 3"), 1);
  EXPECT_EQ(vars.m_nB, 12);
  scene->m_lpCurFlowVars = nullptr;
  // With no flow-variable block, rA cannot be written, and the run fails with one box.
  EXPECT_EQ(Run("rA = 1"), 0);
  EXPECT_EQ(g_Boxes.size(), 1u);
}

TEST_F(CodeTest, PositionsOfNoCharacterDoNothing) {
  // The writes that do nothing still report success.
  EXPECT_EQ(Run("sys.x_abs = 100"), 1);
  // C1 stays 0 because the text stops at the position word. The run still returns 1 with no error
  // flag set.
  EXPECT_EQ(Run("sys.y_scr = 100 C1 = 5"), 1);
  EXPECT_EQ(C(1), 0) << "the text ends at the position word";
  EXPECT_FALSE(g_bCodeError);
  // Positions of a character read relative to the running one.
  EXPECT_EQ(Run("C1 = x_rel C2 = tg1.x_rel C3 = tg1.y_rel"), 1);
  EXPECT_EQ(C(1), 0);
  EXPECT_EQ(C(2), other->m_rcScreen.m_nLeft - me->m_rcScreen.m_nLeft);
  EXPECT_EQ(C(3), 0);
  EXPECT_EQ(Run("C4 = x_scr"), 1);
  // x_scr reads 16 more than the running character's left screen edge; the character is 32 wide.
  EXPECT_EQ(C(4), me->m_rcScreen.m_nLeft + 16);
}

TEST_F(CodeTest, OlderReductionKeepsTheRightOperand) {
  // Under the older rule, "1 + 2 + 3" yields 3 and "2 * 3 + 1" yields 6. With the flag cleared, "1
  // + 2 + 3" yields 6 again.
  g_System.m_bCompat751 = 1;
  EXPECT_EQ(Run("C1 = 1 + 2 + 3"), 1);
  EXPECT_EQ(C(1), 3);
  EXPECT_EQ(Run("C1 = 2 * 3 + 1"), 1);
  EXPECT_EQ(C(1), 6);
  g_System.m_bCompat751 = 0;
  EXPECT_EQ(Run("C1 = 1 + 2 + 3"), 1);
  EXPECT_EQ(C(1), 6);
}

TEST_F(CodeTest, LongAndDeepTextsNeverBreak) {
  std::string deep = "C1 = ";
  for (int i = 0; i < 1000; ++i) deep += "(";
  deep += "1";
  for (int i = 0; i < 1000; ++i) deep += ")";
  // A thousand nested groups must fail cleanly with status 0, while two thousand chained additions
  // must run and sum to 2000.
  EXPECT_EQ(Run(deep), 0);
  std::string wide = "C1 = 0";
  for (int i = 0; i < 2000; ++i) wide += " + 1";
  EXPECT_EQ(Run(wide), 1);
  EXPECT_EQ(C(1), 2000);
  std::string longWord(5000, 'x');
  // A 5000-character unknown word is treated as a constant and reads 0.
  EXPECT_EQ(Run("C1 = " + longWord), 1);
  EXPECT_EQ(C(1), 0);
}

TEST(CodeAtoiTest, ReadsLikeAtoiWithoutOverflow) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"5", 5},     {"-5", -5},   {" 12x", 12},         {"x", 0},           {"", 0},
      {"+3", 3},    {"--3", 0},   {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
      {"2147483648", INT_MAX},    {"-2147483649", INT_MIN},  {"0009", 9},
  };
  // Leading spaces are skipped and reading stops at the first non-digit. A doubled sign yields 0,
  // and values beyond 32 bits saturate at INT_MAX or INT_MIN instead of wrapping.
  for (const auto& t : cases) EXPECT_EQ(CodeAtoi(t.text), t.value) << t.text;
}

}  // namespace
