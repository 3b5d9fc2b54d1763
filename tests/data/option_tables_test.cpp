// Option tables of flows, key conditions, conditions, movements and shots:
// lengths and end texts, spot checks of texts, status and flag descriptors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/cond.h"
#include "data/move.h"
#include "data/option_tables.h"
#include "data/shot.h"

namespace {

// One table to check: its name for the trace, the table itself, and the number of options before
// its end text.
struct TableCase {
  const char* name;
  const char* const* table;
  int count;
};

// #t turns the table's name into the trace text, so a failure names the table.
#define TABLE(t, n) TableCase{#t, t, n}

// Each count is the number of options. The entry at that index is the empty end text:
// DirectionNames, for example, has options 0–12 and "" at 13.
const TableCase kTables[] = {
    TABLE(FlowIdNames, 27), TABLE(FlowIdOrAllNames, 27), TABLE(FlowGroupNames, 27),
    TABLE(FlowTriggerNames, 27), TABLE(FlowOpOwnerNames, 5), TABLE(FlowOpNames, 6),
    TABLE(FlowOpTargetNames, 3), TABLE(SelfTargetNames, 5), TABLE(SelfTargetSystemNames, 6),
    TABLE(HeroTargetNames, 5), TABLE(HeroTargetSystemNames, 6), TABLE(StatusSourceNames, 3),
    TABLE(StatusSourceShortNames, 2), TABLE(OperandNames, 5), TABLE(OperandShortNames, 4),
    TABLE(VarScopeNames, 2), TABLE(FlowVarNames, 2), TABLE(CalcModeNames, 3),
    TABLE(CoordTypeNames, 3), TABLE(OnOnlyNames, 1), TABLE(CharaStateNames, 5),
    TABLE(KeyJudgeNames, 3), TABLE(KeyStateNames, 3), TABLE(StageClearModeNames, 4),
    TABLE(ClearFacingNames, 3), TABLE(MessagePosNames, 11), TABLE(MessageDurationNames, 3),
    TABLE(TargetChoiceNames, 11), TABLE(TargetRangeNames, 3), TABLE(TargetNoneNames, 2),
    TABLE(VanishScopeNames, 6), TABLE(VanishRangeNames, 2), TABLE(PaletteNames, 2),
    TABLE(CommonPaletteOnlyNames, 1), TABLE(DisplayPosNames, 7), TABLE(PictureDurationNames, 3),
    TABLE(EffectRunModeNames, 3), TABLE(ShowHideNames, 3), TABLE(VarScope3Names, 3),
    TABLE(OnOffNames, 2), TABLE(FlyingNames, 4), TABLE(InvincibleNames, 3), TABLE(GiantNames, 10),
    TABLE(ScrollModeNames, 2),
    // conditions
    TABLE(CondJudgeNames, 2), TABLE(DistSubjectNames, 5), TABLE(DistAxisNames, 7),
    TABLE(DistRangeNames, 2), TABLE(DistRangeShowNames, 3), TABLE(CharaVarNames, 8),
    TABLE(CalcOpNames, 7), TABLE(CompareNames, 8), TABLE(IfNames, 2),
    // movements
    TABLE(MoveDestTypeNames, 2), TABLE(WarpDestTypeNames, 6), TABLE(DirectionNames, 13),
    TABLE(MoveCoordTypeNames, 4), TABLE(BlockDotUnitNames, 2), TABLE(WarpCoordTypeNames, 3),
    TABLE(AnchorNames, 3), TABLE(TargetNames, 4), TABLE(RotationNames, 4), TABLE(MoveAnimeNames, 3),
    TABLE(TimeSpeedDistNames, 3), TABLE(TimeSpeedNames, 2), TABLE(HblDotUnitNames, 2),
    TABLE(FacingChangeNames, 12), TABLE(JumpHeightNames, 3),
    // shots
    TABLE(FormationNames, 6), TABLE(TrajectoryNames, 10), TABLE(BaseCharaNames, 3),
    TABLE(BlockSummonNames, 3), TABLE(SummonPaletteNames, 2), TABLE(SummonCommonPaletteNames, 1),
    TABLE(SummonFactionNames, 3),
};

#undef TABLE

}  // namespace

TEST(OptionTablesTest, LengthsAndEndTexts) {
  for (const TableCase& t : kTables) {
    SCOPED_TRACE(t.name);
    // OptionCount must stop at the end text. Every entry before it must be non-empty, so an empty
    // option in the middle would shorten the count and fail here.
    EXPECT_EQ(OptionCount(t.table), t.count);
    ASSERT_NE(t.table[t.count], nullptr);
    EXPECT_STREQ(t.table[t.count], "");
    for (int i = 0; i < t.count; ++i) EXPECT_NE(std::strlen(t.table[i]), 0u) << "option " << i;
  }
  // The kinds of conditions are indexed by the kind itself: an empty text at
  // 0 and no end text.
  EXPECT_EQ(std::size(CondKindNames), 8u);
  // Index 0 is the empty text and index 7 the last kind, giving eight entries with no end text
  // after them.
  EXPECT_STREQ(CondKindNames[0], "");
  EXPECT_STREQ(CondKindNames[7], "距離条件");
}

TEST(OptionTablesTest, TextsAsTheProgramShowsThem) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {FlowIdNames[0], "-"},
      {FlowIdNames[26], "Z"},
      {FlowIdOrAllNames[0], "全て"},
      {FlowIdOrAllNames[1], "A"},
      {FlowGroupNames[1], "a"},
      {FlowTriggerNames[0], "常時"},
      {FlowTriggerNames[9], "ショットに当たった時"},
      {FlowTriggerNames[26], "なし（フローの操作コマンドで実行）"},
      {SelfTargetSystemNames[5], "システム"},
      {HeroTargetNames[0], "主人公"},
      {KeyStateNames[0], "--"},
      {KeyStateNames[2], "離"},
      {CharaStateNames[2], "ブロックに乗っている(ブロックキャラも含む)"},
      {MessagePosNames[10], "ステージ座標で指定（中心を指定）"},
      {ShowHideNames[2], "反転(表示⇔非表示)"},
      {CalcOpNames[2], "－"},
      {CalcOpNames[5], "÷ X の余り"},
      {CalcOpNames[6], "X ％"},
      {CharaVarNames[7], "8 キャラ変数-8"},
      {GiantNames[9], "×100"},
      {DirectionNames[12], "入力方向"},
      {TrajectoryNames[7], "近いキャラへ誘導（対象死亡時、対象を変更）"},
      {SummonFactionNames[0], "パレットの設定に準ずる"},
  };
  // The spot checks include the last index of some tables, such as FlowIdNames[26] of 27, which
  // confirms that no option is missing before it.
  for (const auto& c : cases) EXPECT_STREQ(c.text, c.expected);

  // One text ends with an ASCII parenthesis.
  const std::string mixed = TargetChoiceNames[6];
  EXPECT_EQ(mixed, "子キャラ（条件付き。後で召喚したキャラ優先)");
  // The test checks the final byte itself, which must be the ASCII ')' and not the last byte of a
  // two-byte character.
  EXPECT_EQ(mixed.back(), ')');
}

// The test compares byte strings, so the table text is checked as stored bytes rather than as
// characters.
TEST(OptionTablesTest, TextsAreShiftJis) {
  // "全て" in code page 932.
  EXPECT_EQ(std::string(FlowIdOrAllNames[0]), std::string("\x91\x53\x82\xC4"));
}

TEST(OptionTablesTest, StatusDescriptors) {
  const struct {
    // A reference, so each case reads the table's own row.
    const cStatusDesc& desc;
    const char* label;
    int min, max, opMin, opMax, percentCond, percentOp;
  } cases[] = {
      {CharaStatusDescs[0], "キャラ変数", -999999, 999999, -999999, 999999, 0, 1},
      {CharaStatusDescs[1], "HP", 0, 999999, -999999, 999999, 1, 1},
      {CharaStatusDescs[2], "SP", 0, 999999, -999999, 999999, 1, 1},
      {CharaStatusDescs[5], "キャラID", 0, 99, -99, 99, 0, 0},
      {CharaStatusDescs[9], "マーク番号", 0, 119, -121, 119, 0, 0},
      {CharaStatusDescs[12], "体当たりの衝撃", -20, 20, -20, 20, 0, 1},
      {CharaStatusDescs[16], "倒したら獲得するスコア", -999999, 999999, -999999, 999999, 0, 1},
      {SystemStatusDescs[0], "時間", 0, 999, -999, 999, 0, 1},
      {SystemStatusDescs[2], "縦スクロール速度", -480, 480, -480, 480, 0, 1},
      {SystemStatusDescs[4], "残り人数", 0, 99, -99, 99, 0, 1},
  };
  // Each row gives the value range for conditions and a separate operand range. For the mark
  // number, the values run 0–119 while operands run -121 to 119. m_nExtra is 0 on every row
  // checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_STREQ(c.desc.m_sLabel.c_str(), c.label);
    EXPECT_EQ(c.desc.m_nMin, c.min);
    EXPECT_EQ(c.desc.m_nMax, c.max);
    EXPECT_EQ(c.desc.m_nOperandMin, c.opMin);
    EXPECT_EQ(c.desc.m_nOperandMax, c.opMax);
    EXPECT_EQ(c.desc.m_nExtra, 0);
    EXPECT_EQ(c.desc.m_bPercentInCond, c.percentCond);
    EXPECT_EQ(c.desc.m_bPercentInOp, c.percentOp);
  }
}

// The array has kStatusFlagCount rows. More initialisers than that would not compile, and fewer
// would leave zero rows that fail the checks.
TEST(OptionTablesTest, StatusFlagDescriptors) {
  const struct {
    const char* label;
    int min, max, def;
    std::vector<std::string> options;
  } expected[kStatusFlagCount] = {
      {"消滅", 0, 0, 0, {"ON"}},
      {"透明", 0, 1, 0, {"OFF", "ON"}},
      {"向き固定", 0, 1, 0, {"OFF", "ON"}},
      {"飛行", 0, 3, 0, {"OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)", "ON (ブロックに当たると即死)"}},
      {"無敵", 0, 2, 0, {"OFF", "ON (ショットが当たる)", "ON (ショットがすり抜ける)"}},
      {"巨大化", 1, 10, 1, {"しない", "×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100"}},
      {"オートスクロールとシンクロ", 0, 1, 0, {"OFF", "ON"}},
  };
  for (int i = 0; i < kStatusFlagCount; ++i) {
    SCOPED_TRACE(expected[i].label);
    const cStatusFlagDesc& d = StatusFlagDescs[i];
    EXPECT_STREQ(d.m_sLabel.c_str(), expected[i].label);
    EXPECT_EQ(d.m_nMin, expected[i].min);
    EXPECT_EQ(d.m_nMax, expected[i].max);
    EXPECT_EQ(d.m_nDefault, expected[i].def);
    std::vector<std::string> options;
    // cString options are copied into std::string, so the whole list compares with one EXPECT_EQ.
    for (const cString& s : d.m_vOptions) options.push_back(s.std());
    EXPECT_EQ(options, expected[i].options);
  }
}

TEST(OptionTablesTest, FlagRowFromAnEmptyListHasNoOptions) {
  const char* const none[] = {""};
  cStatusFlagDesc row;
  // A list holding only the end text gives no options, yet Set still stores the label and the
  // limits.
  row.Set("x", 0, 1, 0, none);
  EXPECT_TRUE(row.m_vOptions.empty());
  EXPECT_STREQ(row.m_sLabel.c_str(), "x");
  EXPECT_EQ(row.m_nMax, 1);
}

TEST(OptionTablesTest, ScrollFlagsAreFilledAtStartUp) {
  // Filling twice must still leave exactly two options per row, so the fill replaces the options
  // rather than appending to them.
  InitScrollFlagDescs();
  InitScrollFlagDescs();  // a second fill does not repeat the options
  const char* labels[] = {"横スクロール", "縦スクロール"};
  for (int i = 0; i < kScrollFlagCount; ++i) {
    SCOPED_TRACE(labels[i]);
    const cStatusFlagDesc& d = ScrollFlagDescs[i];
    EXPECT_STREQ(d.m_sLabel.c_str(), labels[i]);
    EXPECT_EQ(d.m_nMin, 0);
    EXPECT_EQ(d.m_nMax, 1);
    EXPECT_EQ(d.m_nDefault, 0);
    ASSERT_EQ(d.m_vOptions.size(), 2u);
    EXPECT_STREQ(d.m_vOptions[0].c_str(), "主人公の位置に合わせてスクロール");
    EXPECT_STREQ(d.m_vOptions[1].c_str(), "オートスクロール");
  }
}
