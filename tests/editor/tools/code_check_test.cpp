// The expression checker over the texts of tests/support/code_texts.h (the
// runtime's tests run the same table through the game's interpreter), its
// error box, and the values its groups paste.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/msgbox.h"
#include "data/system.h"
#include "editor/tools/code_check.h"
#include "tests/support/code_texts.h"

namespace {

struct Box {
  std::string text, caption;
};
std::vector<Box> g_Boxes;
int Collect(const char* text, const char* caption, UINT) {
  g_Boxes.push_back({text, caption});
  return IDOK;
}

class CodeCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Boxes.clear();
    g_System = cEdSystem();
    SetMessageBoxHandler(&Collect);
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    g_System = cEdSystem();
  }
  static void Expect(const CodeTextCase& c) {
    g_Boxes.clear();
    EXPECT_EQ(CheckCode(c.text), c.check ? 0 : 1) << c.text;
    if (!c.check) {
      EXPECT_TRUE(g_Boxes.empty()) << c.text << ": " << g_Boxes.front().text;
      EXPECT_FALSE(CheckCodeFailed()) << c.text;
      return;
    }
    // One box per check, with the first error.
    ASSERT_EQ(g_Boxes.size(), 1u) << c.text;
    EXPECT_EQ(g_Boxes[0].text, c.check) << c.text;
    EXPECT_EQ(g_Boxes[0].caption, "エラー");
    EXPECT_EQ(LastCheckCodeError(), c.check);
  }
};

TEST_F(CodeCheckTest, TheTableOfTexts) {
  for (const CodeTextCase& c : kCodeTextCases) Expect(c);
}

TEST_F(CodeCheckTest, OlderReductionOfTheSystemSettings) {
  g_System.m_bCompat751 = 1;
  for (const CodeTextCase& c : kCodeTextCasesOlderReduction) Expect(c);
}

TEST_F(CodeCheckTest, OnlyTheFirstErrorIsShownAndTheNextCheckStartsClean) {
  EXPECT_EQ(CheckCode("C1 = (foo.hp) + (5x) + (1 +"), 0);
  ASSERT_EQ(g_Boxes.size(), 1u);
  EXPECT_EQ(g_Boxes[0].text, "オブジェクト \"foo.\" が認識できません！");
  g_Boxes.clear();
  EXPECT_EQ(CheckCode("C1 = 1"), 1);
  EXPECT_TRUE(g_Boxes.empty());
  EXPECT_EQ(LastCheckCodeError(), "");
  EXPECT_EQ(CheckCode(nullptr), 1);
}

// The values of groups and calls are pasted into the text and then read as
// words, so they must come out as the game's would for constants.
TEST_F(CodeCheckTest, ValuesOfTextsWithoutNames) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"(2 + 3) * 4", 20},  {"2 + 3 * 4", 14},       {"-7 % 3", 0},  // "/" and "%" give 0
      {"(0 - 5) - 1", -6},  {"2147483647 + 1", -2147483647 - 1},     {"rand(4,4)", 4},
      {"1 2", 2},           {"", 0},                 {"+5", 5},
  };
  for (const auto& c : cases) {
    CheckCode("");  // a fresh check
    EXPECT_EQ(ParseExpression(c.text), c.value) << c.text;
    EXPECT_FALSE(CheckCodeFailed()) << c.text;
  }
  // Names read the scratch value; an assignment clamps into the name's range.
  CheckCode("");
  EXPECT_EQ(CheckOperands("C1 = 5000000"), 999999);
  EXPECT_EQ(CheckOperands("hp = -5"), 0);
  EXPECT_EQ(CheckOperands("hp = 5000000"), 5000000);
  EXPECT_FALSE(CheckCodeFailed());
}

TEST_F(CodeCheckTest, LongAndDeepTextsEnd) {
  std::string deep = "C1 = ";
  for (int i = 0; i < 1000; ++i) deep += "(";
  deep += "1";
  for (int i = 0; i < 1000; ++i) deep += ")";
  EXPECT_EQ(CheckCode(deep.c_str()), 0);
  std::string wide = "C1 = 0";
  for (int i = 0; i < 2000; ++i) wide += " + 1";
  EXPECT_EQ(CheckCode(wide.c_str()), 1);
}

}  // namespace
