// The lines of the flow page's flow list and key-condition list.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editor/flow/flow_describe.h"

namespace {

// The key/state pairs are applied to a default cKeyCond; state 1 lists a key and state 2 does not.
struct KeyCase {
  const char* what;
  std::vector<std::pair<int, int>> keys;  // key, state
  int judge;
  bool endless;
  int from, to;
  const char* line;
};

// The joiner is set by m_nJudge: 0 gives " + ", 1 gives " ･ " and 2 gives " / ". Keys are listed
// in one fixed order whatever order they were set in, each followed by a blank.
TEST(KeyCondLine, PressTimesKeysAndJoiners) {
  const KeyCase cases[] = {
      {"→ and Z, all keys", {{kKeyRight, 1}, {kKeyZ, 1}}, 0, false, 1, 10, "1～10 ： → + Z "},
      {"← and Z, exactly one, endless", {{kKeyLeft, 1}, {kKeyZ, 1}}, 2, true, 1, 10, "1～∞ ： ← / Z "},
      {"one or more", {{kKeyUp, 1}, {kKeyX, 1}, {kKeyF, 1}}, 1, false, 5, 30, "5～30 ： ↑ ･ X ･ F "},
      {"every key in order",
       {{kKeyF, 1}, {kKeyD, 1}, {kKeyS, 1}, {kKeyA, 1}, {kKeyV, 1}, {kKeyC, 1}, {kKeyX, 1},
        {kKeyZ, 1}, {kKeyActionNeutral, 1}, {kKeyAnyDirection, 1}, {kKeyRightDown, 1}, {kKeyRightUp, 1},
        {kKeyLeftDown, 1}, {kKeyLeftUp, 1}, {kKeyDown, 1}, {kKeyUp, 1}, {kKeyRight, 1}, {kKeyLeft, 1},
        {kKeyNeutral, 1}},
       0, true, 1, 1,
       "1～∞ ： 方n + ← + → + ↑ + ↓ + ←↑ + ←↓ + →↑ + →↓ + 方向 + アn + Z + X + C + V + A + S + D + F "},
      {"released keys are not listed", {{kKeyLeft, 2}, {kKeyZ, 1}, {kKeyX, 2}}, 0, true, 1, 1, "1～∞ ： Z "},
      {"only released keys", {{kKeyLeft, 2}}, 0, false, 3, 4, "3～4 ： "},
      {"no keys", {}, 0, true, 0, 0, "1～∞ ： "},
      {"a judgement past its table", {{kKeyA, 1}, {kKeyS, 1}}, 7, false, 1, 2, "1～2 ： A  S"},
  };
  // Endless shows 1～∞ whatever the shortest press is: the "no keys" row has 0 and 0 and still
  // reads 1～∞.
  for (const KeyCase& c : cases) {
    cKeyCond k;
    // At is used to set one key's state by index.
    for (auto [key, state] : c.keys) k.m_vKey.At(key) = static_cast<std::uint8_t>(state);
    k.m_nJudge = static_cast<std::uint8_t>(c.judge);
    k.m_bPressEndless = c.endless ? 1 : 0;
    k.m_nPressMin = static_cast<std::int16_t>(c.from);
    k.m_nPressMax = static_cast<std::int16_t>(c.to);
    cString text = "old text";
    DescribeKeyCond(text, k);
    EXPECT_EQ(text.std(), c.line) << c.what;
  }
}

// A key list of 3 entries is described without error: entry 2 is →. An empty list gives only the
// press times.
TEST(KeyCondLine, ShortKeyListsOfDamagedFiles) {
  cKeyCond k;
  k.m_vKey.resize(3);
  k.m_vKey[2] = 1;
  k.m_bPressEndless = 1;
  cString text;
  DescribeKeyCond(text, k);
  EXPECT_EQ(text.std(), "1～∞ ： → ");
  k.m_vKey.clear();
  DescribeKeyCond(text, k);
  EXPECT_EQ(text.std(), "1～∞ ： ");
}

// Group and id 1 to 26 are shown as letters, lower-case for the group and upper-case for the id. 0
// gives "-", and values past 26, such as 27 or 200, give nothing. For example, 3, 1, 2 gives "×3 a
// B".
TEST(FlowLine, CommandsGroupAndId) {
  const struct {
    int commands, group, id;
    const char* line;
  } cases[] = {
      {0, 0, 0, "×0 - -"},
      {3, 1, 2, "×3 a B"},
      {12, 26, 26, "×12 z Z"},
      {1, 27, 200, "×1  "},
  };
  for (const auto& c : cases) {
    cEdFlow flow;
    // Only the number of commands is shown, so empty commands are enough.
    flow.m_vCmd.resize(static_cast<size_t>(c.commands));
    flow.m_nGroup = static_cast<std::uint8_t>(c.group);
    flow.m_nId = static_cast<std::uint8_t>(c.id);
    cString text = "old";
    DescribeFlowLine(text, flow);
    EXPECT_EQ(text.std(), c.line) << c.commands;
  }
}

}  // namespace
