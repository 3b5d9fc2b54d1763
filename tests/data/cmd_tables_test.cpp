// The command kind tables of character flows and items, and the table of
// arrangeable command values.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>

#include "data/cmd_kinds.h"
#include "data/cmd_params.h"

// Kind 0 is the empty kind, with no name and no parameters. The rows spot-check named kinds and
// their parameter counts, for example 21 for the message and 0 for running code. The last loop
// requires a non-empty name for every kind from 1 up to kCmdKindCount - 1.
TEST(CmdKindTables, CharacterKinds) {
  EXPECT_STREQ(CmdKindTable[0].m_szName, "");
  EXPECT_EQ(CmdKindTable[0].m_nParamNum, 0);
  const struct {
    int kind;
    const char* name;
    int params;
  } rows[] = {{1, "ウエイト", 0},      {9, "向き変更", 1},       {10, "ジャンプ", 5},
              {16, "フローの操作", 5}, {17, "ステージクリア", 11}, {19, "メッセージ", 21},
              {20, "ワープ", 1},       {22, "ステータスの操作", 25}, {32, "ピクチャーの表示", 16},
              {37, "コードの実行", 0}, {38, "アレンジ", 5},       {39, "ループ", 2}};
  for (const auto& r : rows) {
    EXPECT_STREQ(CmdKindTable[r.kind].m_szName, r.name) << r.kind;
    EXPECT_EQ(CmdKindTable[r.kind].m_nParamNum, r.params) << r.kind;
  }
  // Every kind from 1 on has a name.
  for (int k = 1; k < kCmdKindCount; ++k) EXPECT_GT(std::strlen(CmdKindTable[k].m_szName), 0u) << k;
}

// Item kind 1 is an entry of its own with 2 parameters. Every item kind from 2 on mirrors the
// character kind 15 higher, so item kind 22 is character kind 37, running code, and item kind 24
// is character kind 39, the loop.
TEST(CmdKindTables, ItemKindsAreTheCharacterKindsFrom17) {
  EXPECT_STREQ(ItemCmdKindTable[0].m_szName, "");
  EXPECT_EQ(ItemCmdKindTable[0].m_nParamNum, 0);
  EXPECT_STREQ(ItemCmdKindTable[1].m_szName, "フローの変更");
  EXPECT_EQ(ItemCmdKindTable[1].m_nParamNum, 2);
  for (int k = 2; k < kItemCmdKindCount; ++k) {
    SCOPED_TRACE(k);
    // The offset is 15: item kind 5 reads character kind 20, the warp, which is why the warp
    // checks below agree with the character table.
    EXPECT_STREQ(ItemCmdKindTable[k].m_szName, CmdKindTable[k + 15].m_szName);
    EXPECT_EQ(ItemCmdKindTable[k].m_nParamNum, CmdKindTable[k + 15].m_nParamNum);
  }
  // The warp of items has its one parameter, like the character warp.
  EXPECT_STREQ(ItemCmdKindTable[5].m_szName, "ワープ");
  EXPECT_EQ(ItemCmdKindTable[5].m_nParamNum, 1);
  EXPECT_STREQ(ItemCmdKindTable[22].m_szName, "コードの実行");
  EXPECT_EQ(ItemCmdKindTable[22].m_nParamNum, 0);
  EXPECT_STREQ(ItemCmdKindTable[24].m_szName, "ループ");
}

// InitCmdParamTable fills one row per character command kind, 40 in all. The kinds listed in
// `empty` have no arrangeable values. Every other row holds descriptors with a label and an
// inclusive min and max. INT_MAX stands for a bound left open above, as on the formation value.
TEST(CmdParamTables, RowsAfterInit) {
  InitCmdParamTable();
  ASSERT_EQ(CmdParamTable.GetSize(), 40);

  const int empty[] = {0, 1, 3, 4, 7, 8, 16, 18, 23, 27, 28, 37, 38, 39};
  for (int k = 0; k < 40; ++k) {
    const bool isEmpty = std::find(std::begin(empty), std::end(empty), k) != std::end(empty);
    EXPECT_EQ(CmdParamTable.At(k).empty(), isEmpty) << k;
  }
  EXPECT_EQ(CmdParamTable.At(11).GetSize(), 32);
  EXPECT_EQ(CmdParamTable.At(2).GetSize(), 6);
  EXPECT_EQ(CmdParamTable.At(12).GetSize(), 7);
  EXPECT_EQ(CmdParamTable.At(36).GetSize(), 1);

  const struct {
    int kind, index;
    const char* label;
    int min, max;
  } entries[] = {
      {2, 0, "目標X", -16383, 16383},
      {11, 27, "消滅値", 1, 9},
      {11, 26, "分身値よる増加存在時間", -99, 99},
      {11, 2, "フォーメーション固有1", 0, INT_MAX},
      {11, 31, "取得アイテム", 1, 9999},
      {22, 0, "変数（左辺）", 1, 999},
      {29, 5, "拡大率(%)", 1, 1000},
      {36, 0, "BGM", 1, 999},
  };
  for (const auto& e : entries) {
    SCOPED_TRACE(testing::Message() << e.kind << ":" << e.index);
    // Rows are indexed by character kind and then by parameter position, so {11, 31} is the last
    // of row 11's 32 entries.
    const cCmdParamDesc& d = CmdParamTable.At(e.kind).At(e.index);
    EXPECT_EQ(d.m_strLabel.std(), std::string(e.label));
    EXPECT_EQ(d.m_nMin, e.min);
    EXPECT_EQ(d.m_nMax, e.max);
  }

  // A second fill builds the same table.
  InitCmdParamTable();
  EXPECT_EQ(CmdParamTable.GetSize(), 40);
  EXPECT_EQ(CmdParamTable.At(11).GetSize(), 32);
}
