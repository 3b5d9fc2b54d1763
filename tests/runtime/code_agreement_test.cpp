// The game's interpreter over the texts the editor's checker is tested with
// (tests/support/code_texts.h): what the checker lets through runs, and the
// errors of words and their order are the same in both programs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/code.h"
#include "runtime_fixture.h"
#include "tests/support/code_texts.h"

namespace {

std::vector<std::string> g_Reports;
void Collect(const char* text) { g_Reports.push_back(text); }

class CodeAgreementTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    SetCodeErrorReporter(Collect);
    def.m_nHP = 100;
    def.m_nSP = 50;
    def.m_nControl = 1;
    me = &g_lstStageChara.emplace_back();
    SetUpChara(*me, def, 400, 400, 32, 32, 1);
    cStageChara* other = &g_lstStageChara.emplace_back();
    SetUpChara(*other, def, 500, 400, 32, 32, 2);
    me->SetTargetSlot(0, other);
    g_vecHero.emplace_back();
    SetUpChara(g_vecHero.front(), def, 100, 100, 32, 32, 9);
    scene->m_lpCurFlowVars = &vars;
  }
  void TearDown() override {
    SetCodeErrorReporter(nullptr);
    RuntimeTest::TearDown();
  }

  // RunCode of the text as the table's game column says.
  void Expect(const CodeTextCase& c) {
    g_Reports.clear();
    const int result = RunCode(c.text, me);
    if (!c.run) {
      EXPECT_EQ(result, 1) << c.text << ": " << LastCodeError();
      EXPECT_TRUE(g_Reports.empty()) << c.text;
      return;
    }
    EXPECT_EQ(result, 0) << c.text;
    EXPECT_TRUE(g_bCodeError) << c.text;
    EXPECT_EQ(LastCodeError(), c.run) << c.text;
    EXPECT_EQ(g_Reports.size(), *c.run ? 1u : 0u) << c.text;
  }

  cEdChara def;
  cStageChara* me = nullptr;
  cFlowVars vars;
};

TEST_F(CodeAgreementTest, TheGameRunsTheTableAsItSays) {
  for (const CodeTextCase& c : kCodeTextCases) Expect(c);
  g_System.m_bCompat751 = 1;
  for (const CodeTextCase& c : kCodeTextCasesOlderReduction) Expect(c);
}

// The columns differ only where the checker cannot know (it reads no values)
// or is stricter (constants); every other error is the same text.
TEST(CodeTextTable, ColumnsDifferOnlyWhereTheCheckerCannotKnow) {
  const char* const runTimeOnly[] = {"0除算が行われました！", "変数 ", "ステータス "};
  for (const CodeTextCase& c : kCodeTextCases) {
    if (c.check && c.run) {
      EXPECT_STREQ(c.check, c.run) << c.text;
    } else if (c.check) {
      EXPECT_EQ(std::string(c.check).rfind("定数 ", 0), 0u) << c.text;
    } else if (c.run && *c.run) {
      bool known = false;
      for (const char* prefix : runTimeOnly) known = known || std::string(c.run).rfind(prefix, 0) == 0;
      EXPECT_TRUE(known) << c.text;
    }
  }
}

}  // namespace
