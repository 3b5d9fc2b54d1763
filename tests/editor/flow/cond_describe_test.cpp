// The wording of conditions in the condition lists, pinned exactly.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/option_tables.h"
#include "editor/flow/cond_describe.h"
#include "tests/editor/flow/wording_fixture.h"

namespace {

using CondDescribeTest = wordingtest::WordingFixture;

// One table row: a label printed on failure, a setter applied to a default-constructed cCond, and
// the exact line DescribeCondition must produce.
struct Case {
  const char* what;
  std::function<void(cCond&)> set;
  const char* line;
};

// Each condition starts default-constructed, so any field a row does not set keeps its default.
// `subjects` is the name table for subject indices: with HeroTargetSystemNames, subject 0 of a
// status reads 主人公 instead of 自分.
void CheckCases(const std::vector<Case>& cases, const char* const* subjects) {
  for (const Case& c : cases) {
    cCond cond;
    c.set(cond);
    // Starting from non-empty text shows that DescribeCondition replaces the text rather than
    // appending to it.
    cString text = "old text";
    DescribeCondition(text, cond, subjects);
    // The row's label is streamed into the failure message so a mismatch names its case.
    EXPECT_EQ(text.std(), c.line) << c.what;
  }
}

// A status condition: left side status `item` of `subject` against a constant.
std::function<void(cCond&)> Status(int subject, int item, int value, int compare) {
  // Captures by value, so the returned setter can run after Status has returned. Both sources are
  // 0 and the constant is m_nValue; for example, subject 0, item 1, value 10, compare 3 words as
  // 自分 の HP が 10 以下.
  return [=](cCond& c) {
    c.m_nKind = kCondStatus;
    c.m_nLeftSource = 0;
    // Subject, item and compare are narrowed to uint8_t; every value passed here fits.
    c.m_nSubject = static_cast<std::uint8_t>(subject);
    c.m_nItem = static_cast<std::uint8_t>(item);
    c.m_nRightSource = 0;
    c.m_nValue = value;
    c.m_nCompare = static_cast<std::uint8_t>(compare);
  };
}

// Common and stage variable indices are zero-padded to three digits, for example 5 becomes 「005
// 体力」. A character variable shows its index unpadded, after the word キャラ変数.
TEST_F(CondDescribeTest, VariableConditions) {
  CheckCases(
      {
          {"common variable 5 at least 3",
           [](cCond& c) {
             c.m_nKind = kCondCommonVar;
             c.m_nVarIndex = 5;
             c.m_nValue = 3;
             // Compare 2 words as 以上.
             c.m_nCompare = 2;
           },
           "コモン変数条件 ： 「005 体力」 が 3 以上"},
          {"stage variable",
           [](cCond& c) {
             c.m_nKind = kCondStageVar;
             c.m_nVarIndex = 7;
             // A negative value prints with its sign, and compare 7 words as の倍数でない.
             c.m_nValue = -1;
             c.m_nCompare = 7;
           },
           "ステージ変数条件 ： 「007 扉」 が -1 の倍数でない"},
          {"character variable has no blank before が",
           [](cCond& c) {
             c.m_nKind = kCondCharaVar;
             c.m_nVarIndex = 8;
             c.m_nValue = 0;
             c.m_nCompare = 1;
           },
           "キャラ変数条件 ： キャラ変数 「8 キャラ変数-8」が 0 でない"},
          {"variable past the names",
           [](cCond& c) {
             // An index past the names leaves an empty name after the blank. With the compare left
             // at its default, the line ends in である.
             c.m_nKind = kCondCommonVar;
             c.m_nVarIndex = 999;
             c.m_nValue = 1;
           },
           "コモン変数条件 ： 「999 」 が 1 である"},
          {"character variable 0 and a comparison past the table",
           [](cCond& c) {
             // Character variable 0 gives empty brackets. A compare past the table adds no words,
             // so only the trailing blank after the value remains.
             c.m_nKind = kCondCharaVar;
             c.m_nVarIndex = 0;
             c.m_nValue = 2;
             c.m_nCompare = 30;
           },
           "キャラ変数条件 ： キャラ変数 「」が 2 "},
      },
      SelfTargetSystemNames);
}

TEST_F(CondDescribeTest, StatusConditions) {
  CheckCases(
      {
          {"HP of oneself", Status(0, 1, 10, 3), "ステータス条件 ： 自分 の HP が 10 以下"},
          {"character variable of target 2",
           [](cCond& c) {
             // Item 0 of a status is a character variable, whose index comes from m_nVarIndex
             // rather than from m_nItem.
             Status(2, 0, 4, 0)(c);
             c.m_nVarIndex = 2;
           },
           "ステータス条件 ： ターゲット2 の 「2 キャラ変数-2」 が 4 である"},
          {"X coordinate",
           [](cCond& c) {
             // Item 6 with coordinate type 2 adds (画面座標). Compare 4 words as より上.
             Status(0, 6, 100, 4)(c);
             c.m_nLeftCoordType = 2;
           },
           "ステータス条件 ： 自分 の X座標 (画面座標) が 100 より上"},
          {"system time", Status(5, 0, 60, 5), "ステータス条件 ： 時間 が 60 より下"},
          {"unknown subject", Status(6, 1, 1, 0), "ステータス条件 ： 1 である"},
          {"HP as a percentage",
           [](cCond& c) {
             // m_bPercent appends % to the constant, giving 50%.
             Status(0, 1, 50, 3)(c);
             c.m_bPercent = 1;
           },
           "ステータス条件 ： 自分 の HP が 50% 以下"},
          {"random range",
           [](cCond& c) {
             // Right source 1 replaces the constant with m_nRandMin～m_nRandMax; m_nValue is not
             // shown.
             Status(0, 2, 0, 2)(c);
             c.m_nRightSource = 1;
             c.m_nRandMin = -5;
             c.m_nRandMax = 5;
           },
           "ステータス条件 ： 自分 の SP が -5～5 以上"},
          {"variables on both sides",
           [](cCond& c) {
             // Left source 1 reads a variable, with scope 0 common and index 5. Right source 3
             // reads a variable, with scope 1 stage and index 7. The expected line has no blank
             // between the left bracket and が, but does have a blank after the right one.
             c.m_nKind = kCondStatus;
             c.m_nLeftSource = 1;
             c.m_nLeftVarScope = 0;
             c.m_nVarIndex = 5;
             c.m_nRightSource = 3;
             c.m_nRightVarScope = 1;
             c.m_nRightVarIndex = 7;
             c.m_nCompare = 0;
           },
           "ステータス条件 ： 「005 体力」が 「007 扉」 である"},
          {"flow variables",
           [](cCond& c) {
             // A flow variable index is shown as a letter: 1 on the left becomes フロー変数B and 0 on
             // the right becomes フロー変数A. Compare 6 words as の倍数である.
             c.m_nKind = kCondStatus;
             c.m_nLeftSource = 2;
             c.m_nLeftFlowVar = 1;
             c.m_nRightSource = 4;
             c.m_nRightFlowVar = 0;
             c.m_nCompare = 6;
           },
           "ステータス条件 ： フロー変数B が フロー変数A の倍数である"},
          {"statuses on both sides",
           [](cCond& c) {
             // Right source 2 is a status of another subject. Left coordinate type 1 words as 絶対座標
             // and right type 0 as 相対座標.
             Status(1, 7, 0, 2)(c);
             c.m_nLeftCoordType = 1;
             c.m_nRightSource = 2;
             c.m_nRightSubject = 3;
             c.m_nRightItem = 7;
             c.m_nRightCoordType = 0;
           },
           "ステータス条件 ： ターゲット1 の Y座標 (絶対座標) が ターゲット3 の Y座標 (相対座標) 以上"},
          {"right character variable and system status",
           [](cCond& c) {
             // On the right side, item 0 takes its variable index from m_nRightVarIndex (3), not
             // from m_nVarIndex (1).
             Status(0, 0, 0, 0)(c);
             c.m_nVarIndex = 1;
             c.m_nRightSource = 2;
             c.m_nRightSubject = 4;
             c.m_nRightItem = 0;
             c.m_nRightVarIndex = 3;
           },
           "ステータス条件 ： 自分 の 「1 キャラ変数-1」 が ターゲット4 の 「3 キャラ変数-3」 である"},
          {"right system status",
           [](cCond& c) {
             // Right subject 5 is the system, so its item (3, スコア) is shown without a subject name
             // or の.
             Status(0, 13, 0, 2)(c);
             c.m_nRightSource = 2;
             c.m_nRightSubject = 5;
             c.m_nRightItem = 3;
           },
           "ステータス条件 ： 自分 の 防御力 が スコア 以上"},
          {"unknown scopes, sources and subjects add nothing",
           [](cCond& c) {
             // Left scope 2 and right subject 9 have no names, so both operands vanish and only
             // the comparison word is left.
             c.m_nKind = kCondStatus;
             c.m_nLeftSource = 1;
             c.m_nLeftVarScope = 2;
             c.m_nRightSource = 2;
             c.m_nRightSubject = 9;
             c.m_nCompare = 1;
           },
           "ステータス条件 ： でない"},
          {"unknown operand kinds",
           [](cCond& c) {
             // Left source 3 and right source 5 are not operand kinds, so again only the
             // comparison word remains.
             c.m_nKind = kCondStatus;
             c.m_nLeftSource = 3;
             c.m_nRightSource = 5;
             c.m_nCompare = 1;
           },
           "ステータス条件 ： でない"},
          {"status past the table", Status(0, 40, 1, 0), "ステータス条件 ： 自分 の  が 1 である"},
      },
      SelfTargetSystemNames);
}

TEST_F(CondDescribeTest, StatusFlagStateAndDistanceConditions) {
  // In this kind the flag value is held in m_nVarIndex (as int16_t), not in m_nValue.
  auto flag = [](int subject, int item, int value, int compare) {
    return [=](cCond& c) {
      c.m_nKind = kCondStatusFlag;
      c.m_nSubject = static_cast<std::uint8_t>(subject);
      c.m_nItem = static_cast<std::uint8_t>(item);
      c.m_nVarIndex = static_cast<std::int16_t>(value);
      c.m_nCompare = static_cast<std::uint8_t>(compare);
    };
  };
  CheckCases(
      {
          {"giant size 2 is ×4", flag(0, 5, 2, 0), "ステータス条件2 ： 自分 の 巨大化 が ×4 である"},
          {"flight 2", flag(1, 3, 2, 1), "ステータス条件2 ： ターゲット1 の 飛行 が ON (ブロックに当たる) でない"},
          {"vanished", flag(0, 0, 0, 0), "ステータス条件2 ： 自分 の 消滅 が ON である"},
          {"system scroll", flag(5, 1, 1, 0), "ステータス条件2 ： 縦スクロール が オートスクロール である"},
          {"unknown subject", flag(7, 1, 1, 0), "ステータス条件2 ： である"},
          {"value past the flag's names", flag(0, 1, 5, 0), "ステータス条件2 ： 自分 の 透明 が  である"},
          {"giant size 0", flag(0, 5, 0, 0), "ステータス条件2 ： 自分 の 巨大化 が  である"},
          {"flag past the table", flag(0, 9, 0, 0), "ステータス条件2 ： 自分 の  が  である"},
          {"state",
           [](cCond& c) {
             // A state condition ends in なら. Compare 1 inserts でない before it.
             c.m_nKind = kCondState;
             c.m_nSubject = 2;
             c.m_nItem = 2;
             c.m_nCompare = 1;
           },
           "ステータス条件3 ： ターゲット2 が ブロックに乗っている(ブロックキャラも含む) でないなら"},
          {"state of a subject past the names",
           [](cCond& c) {
             // Subject 8 and item 9 are both outside the names, so both words are empty.
             c.m_nKind = kCondState;
             c.m_nSubject = 8;
             c.m_nItem = 9;
             c.m_nCompare = 0;
           },
           "ステータス条件3 ：  が  なら"},
          {"distance",
           [](cCond& c) {
             // Subject 0 of a distance condition reads 主人公 even with the self table. Axis 6 words
             // as 円 and compare 0 as 以内.
             c.m_nKind = kCondDistance;
             c.m_nSubject = 0;
             c.m_nAxis = 6;
             c.m_nValue = 4;
             c.m_nCompare = 0;
           },
           "距離条件 ： 主人公 が 円 4 以内"},
          {"distance to target 4 outside",
           [](cCond& c) {
             // Axis 4 words as 前Y. Compare 1 words as 外.
             c.m_nKind = kCondDistance;
             c.m_nSubject = 4;
             c.m_nAxis = 4;
             c.m_nValue = 10;
             c.m_nCompare = 1;
           },
           "距離条件 ： ターゲット4 が 前Y 10 外"},
          {"new condition", [](cCond&) {}, ""},
          {"unknown kind", [](cCond& c) { c.m_nKind = 12; }, ""},
      },
      SelfTargetSystemNames);
}

// The same conditions as above, worded with the hero table.
TEST_F(CondDescribeTest, SubjectsAreNamedByTheListsOwner) {
  const std::vector<Case> cases = {
      {"status", Status(0, 1, 1, 0), "ステータス条件 ： 主人公 の HP が 1 である"},
      {"state",
       [](cCond& c) {
         // Only kind and item are set, so subject 0 comes from the default and reads 主人公.
         c.m_nKind = kCondState;
         c.m_nItem = 4;
       },
       "ステータス条件3 ： 主人公 が 存在している なら"},
  };
  CheckCases(cases, HeroTargetSystemNames);
}

}  // namespace
