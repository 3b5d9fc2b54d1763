// Inheritance of palette entries: each field group of blocks, characters and
// items follows its own flag and nothing else; entry 0 is never a parent; a
// parent outside its palette takes the source away; flags beyond the copy
// table copy nothing.  Also the shared option tables and the flag insertion
// used by migrations.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/option_tables.h"
#include "data/palette.h"
#include "tests/data/palette_test_util.h"

namespace {

// One stored field of an entry kind: the group that copies it, how to give
// it a value made from a seed, and how to read it back as text.
template <class T>
struct Field {
  const char* name;
  // The index of the inheritance flag that copies this field. Group 0 holds only the name.
  int group;
  std::function<void(T&, int)> set;
  std::function<std::string(const T&)> get;
};

// Builds a Field for a numeric member. set casts the seed to the member's own type, and get prints
// through long long, so a u8 member prints as a number rather than as a character.
#define NUM_FIELD(T, member, group)                                                        \
  Field<T> {                                                                               \
    #member, group, [](T& e, int v) { e.member = static_cast<decltype(e.member)>(v); },   \
        [](const T& e) { return std::to_string(static_cast<long long>(e.member)); }       \
  }

// The name sits in group 0. Seed 12 gives "name12".
template <class T>
Field<T> NameField() {
  return {"m_strName", 0, [](T& e, int v) { e.m_strName = ("name" + std::to_string(v)).c_str(); },
          [](const T& e) { return std::string(e.m_strName.c_str()); }};
}

// The condition list, type and latch share one group. "list" makes v % 3 + 1 conditions, each
// holding v, so v = 10 reads back as "2,10,10". Any text other than "list" or "type" gives the
// latch.
template <class T>
Field<T> CondField(const char* which, int group) {
  if (std::string(which) == "list") {
    return {"m_vCond", group,
            [](T& e, int v) {
              e.m_vCond.Recreate(v % 3 + 1);
              for (auto& c : e.m_vCond) c.m_nValue = v;
            },
            [](const T& e) {
              std::string s = std::to_string(e.m_vCond.size());
              for (const auto& c : e.m_vCond) s.append(",").append(std::to_string(c.m_nValue));
              return s;
            }};
  }
  if (std::string(which) == "type") return NUM_FIELD(T, m_nCondType, group);
  return NUM_FIELD(T, m_bCondLatch, group);
}

// Blocks use groups 0–10. CheckEachGroupFollowsItsFlag needs at least one field here for each flag
// below kBlockInheritCount.
std::vector<Field<cEdBlock>> BlockFields() {
  using T = cEdBlock;
  return {NameField<T>(),
          CondField<T>("list", 1),
          CondField<T>("type", 1),
          CondField<T>("latch", 1),
          NUM_FIELD(T, m_nGraphicKind, 2),
          NUM_FIELD(T, m_nGraphicNo, 2),
          NUM_FIELD(T, m_nGraphicFrame, 2),
          NUM_FIELD(T, m_bFront, 3),
          NUM_FIELD(T, m_bTransparent, 4),
          NUM_FIELD(T, m_nMarkShow, 5),
          NUM_FIELD(T, m_nMarkNo, 5),
          NUM_FIELD(T, m_nHitType, 6),
          NUM_FIELD(T, m_nIgnoreFaction, 7),
          NUM_FIELD(T, m_nAction, 8),
          NUM_FIELD(T, m_nActionX, 8),
          NUM_FIELD(T, m_nItemSource, 9),
          NUM_FIELD(T, m_nItemIndex, 9),
          NUM_FIELD(T, m_bNoSummon, 10)};
}

// Characters use groups 0–36. The flows are group 36, the flag that
// FlowGroupFromAParentWithoutFlowsLeavesOneDefaultFlow sets directly.
std::vector<Field<cEdChara>> CharaFields() {
  using T = cEdChara;
  return {NameField<T>(),
          NUM_FIELD(T, m_nControl, 1),
          NUM_FIELD(T, m_nPlayerNo, 1),
          NUM_FIELD(T, m_nFaction, 2),
          NUM_FIELD(T, m_nCharaId, 3),
          CondField<T>("list", 4),
          CondField<T>("type", 4),
          CondField<T>("latch", 4),
          NUM_FIELD(T, m_bFaceRight, 5),
          NUM_FIELD(T, m_nCloneCount, 6),
          NUM_FIELD(T, m_nOffsetX, 7),
          NUM_FIELD(T, m_nCloneStepX, 7),
          NUM_FIELD(T, m_bFlipOffsetX, 7),
          NUM_FIELD(T, m_nOffsetY, 8),
          NUM_FIELD(T, m_nCloneStepY, 8),
          NUM_FIELD(T, m_bFlipOffsetY, 8),
          NUM_FIELD(T, m_nGraphicKind, 9),
          NUM_FIELD(T, m_nGraphicNo, 9),
          NUM_FIELD(T, m_nGraphicShift, 9),
          NUM_FIELD(T, m_nAnimeSet, 10),
          NUM_FIELD(T, m_nZ, 11),
          NUM_FIELD(T, m_bTransparent, 12),
          NUM_FIELD(T, m_nStartEffect, 13),
          NUM_FIELD(T, m_nStartEffectRun, 13),
          NUM_FIELD(T, m_bStartEffectLoop, 13),
          NUM_FIELD(T, m_nDeathEffect, 14),
          NUM_FIELD(T, m_nDeathEffectRun, 14),
          NUM_FIELD(T, m_nMarkShow, 15),
          NUM_FIELD(T, m_nMarkNo, 15),
          NUM_FIELD(T, m_bFixedDir, 16),
          NUM_FIELD(T, m_nFlying, 17),
          NUM_FIELD(T, m_nInvincible, 18),
          NUM_FIELD(T, m_nInvincibleEffect, 18),
          NUM_FIELD(T, m_bBlock, 19),
          NUM_FIELD(T, m_nGiant, 20),
          NUM_FIELD(T, m_bScrollSync, 21),
          NUM_FIELD(T, m_nSightShape, 22),
          NUM_FIELD(T, m_nSightRange, 22),
          NUM_FIELD(T, m_nHP, 23),
          NUM_FIELD(T, m_nSP, 24),
          NUM_FIELD(T, m_nBodyHitRange, 25),
          NUM_FIELD(T, m_nBodyPower, 26),
          NUM_FIELD(T, m_nBodyImpact, 27),
          NUM_FIELD(T, m_nBodyEffect, 28),
          NUM_FIELD(T, m_nDefence, 29),
          NUM_FIELD(T, m_nImpactResist, 30),
          NUM_FIELD(T, m_nStopEase, 31),
          NUM_FIELD(T, m_nActRange, 32),
          NUM_FIELD(T, m_nActCondMode, 32),
          NUM_FIELD(T, m_nGroupNo, 33),
          NUM_FIELD(T, m_bGroup, 33),
          NUM_FIELD(T, m_nScore, 34),
          NUM_FIELD(T, m_bHoldItem, 35),
          {"m_vFlow", 36,
           [](T& e, int v) {
             // Like the condition list: the flow count is v % 3 + 1 and each flow's id is v, so
             // both the size and the contents show a copy.
             e.m_vFlow.Recreate(v % 3 + 1);
             for (auto& f : e.m_vFlow) f.m_nId = static_cast<std::uint8_t>(v);
           },
           [](const T& e) {
             std::string s = std::to_string(e.m_vFlow.size());
             for (const auto& f : e.m_vFlow) s.append(",").append(std::to_string(f.m_nId));
             return s;
           }}};
}

// Items use groups 0–12. The command list is group 12, with its count and times made like the
// flows.
std::vector<Field<cEdItem>> ItemFields() {
  using T = cEdItem;
  return {NameField<T>(),
          CondField<T>("list", 1),
          CondField<T>("type", 1),
          CondField<T>("latch", 1),
          NUM_FIELD(T, m_nOffsetX, 2),
          NUM_FIELD(T, m_nOffsetY, 3),
          NUM_FIELD(T, m_nGraphicKind, 4),
          NUM_FIELD(T, m_nGraphicNo, 4),
          NUM_FIELD(T, m_nGraphicFrame, 4),
          NUM_FIELD(T, m_nZ, 5),
          NUM_FIELD(T, m_bTransparent, 6),
          NUM_FIELD(T, m_nMarkShow, 7),
          NUM_FIELD(T, m_nMarkNo, 7),
          NUM_FIELD(T, m_nGiant, 8),
          NUM_FIELD(T, m_nPickup, 9),
          NUM_FIELD(T, m_bShowOverhead, 10),
          NUM_FIELD(T, m_nSound, 11),
          {"m_vCmd", 12,
           [](T& e, int v) {
             e.m_vCmd.Recreate(v % 3 + 1);
             for (auto& c : e.m_vCmd) c.m_nTime = static_cast<std::int16_t>(v);
           },
           [](const T& e) {
             std::string s = std::to_string(e.m_vCmd.size());
             for (const auto& c : e.m_vCmd) s.append(",").append(std::to_string(c.m_nTime));
             return s;
           }}};
}

// An entry whose every field holds a value made from `seed` (10 × seed plus
// a few, so that two seeds never give one field the same value).
template <class T>
T MakeEntry(const std::vector<Field<T>>& fields, int seed) {
  T e;
  // Field k gets seed × 10 + k % 7. Seed 1 gives values 10–16 and seed 2 gives 20–26, so field 8
  // of the parent holds 11 and of the child 21.
  for (size_t k = 0; k < fields.size(); ++k) fields[k].set(e, seed * 10 + static_cast<int>(k % 7));
  return e;
}

// Overloads chosen by the pointer's type. Passing a null T* picks the common palette's list for
// that entry kind without needing an entry.
cVector<cEdBlock>& CommonList(cEdBlock*) { return g_CommonPalette.m_vBlock; }
cVector<cEdChara>& CommonList(cEdChara*) { return g_CommonPalette.m_vChara; }
cVector<cEdItem>& CommonList(cEdItem*) { return g_CommonPalette.m_vItem; }

class InheritTest : public paltest::PaletteFixture {
 protected:
  // For every group g: an entry inheriting from parent 1 of `source` with
  // only flag g set takes exactly the fields of group g from the parent.
  template <class T>
  void CheckEachGroupFollowsItsFlag(const std::vector<Field<T>>& fields, int groupCount, int source,
                                    cVector<T>& list) {
    // Every group index below groupCount must own a field in the table. Otherwise that flag would
    // be tested without any field able to show a copy.
    for (int g = 0; g < groupCount; ++g) {
      bool groupHasField = false;
      for (const auto& f : fields) groupHasField |= f.group == g;
      EXPECT_TRUE(groupHasField) << "group " << g << " copies no field of the table";
    }
    // The parent sits at index 1, because index 0 is never used as a parent.
    const T parent = MakeEntry(fields, 1);
    list.resize(2);
    list[1] = parent;
    for (int g = 0; g < groupCount; ++g) {
      // Each group starts from a fresh seed-2 child, so a copy made under one flag cannot carry
      // into the next.
      const T original = MakeEntry(fields, 2);
      T child = original;
      child.m_nInheritSource = static_cast<std::uint8_t>(source);
      child.m_nInheritIndex = 1;
      // The flags are sized to exactly groupCount with only flag g set.
      child.m_bbInherit.assign(static_cast<size_t>(groupCount), 0);
      child.m_bbInherit[static_cast<size_t>(g)] = 1;
      child.ApplyInherit();
      for (const auto& f : fields) {
        // Fields of group g must match the parent, and all others must keep the child's own
        // values.
        const std::string expected = f.group == g ? f.get(parent) : f.get(original);
        EXPECT_EQ(f.get(child), expected) << "flag " << g << ", field " << f.name;
      }
      // A successful copy leaves the source and index unchanged.
      EXPECT_EQ(child.m_nInheritSource, source);
      EXPECT_EQ(child.m_nInheritIndex, 1);
    }
  }

  // Every flag set (and more flags than groups): with parent index 0 nothing
  // changes; with index 1 every field is the parent's.
  template <class T>
  void CheckAllFlags(const std::vector<Field<T>>& fields, int groupCount) {
    cVector<T>& list = CommonList(static_cast<T*>(nullptr));
    list.resize(2);
    list[0] = MakeEntry(fields, 1);
    list[1] = MakeEntry(fields, 1);
    const T original = MakeEntry(fields, 2);
    T child = original;
    child.m_nInheritSource = kInheritCommon;
    // Twenty flags more than groups, all set. The extra flags must copy nothing beyond the table.
    child.m_bbInherit.assign(static_cast<size_t>(groupCount + 20), 1);
    child.m_nInheritIndex = 0;
    child.ApplyInherit();
    // With index 0 nothing changes, even though list[0] holds a full seed-1 entry.
    for (const auto& f : fields) EXPECT_EQ(f.get(child), f.get(original)) << "index 0, " << f.name;
    child.m_nInheritIndex = 1;
    child.ApplyInherit();
    // With index 1 every field, including the name in group 0, becomes the parent's.
    for (const auto& f : fields) EXPECT_EQ(f.get(child), f.get(list[1])) << "index 1, " << f.name;
  }
};

TEST_F(InheritTest, EachBlockGroupFollowsItsFlag) {
  CheckEachGroupFollowsItsFlag(BlockFields(), kBlockInheritCount, kInheritCommon, g_CommonPalette.m_vBlock);
  CheckEachGroupFollowsItsFlag(BlockFields(), kBlockInheritCount, kInheritStage, stageBlocks_);
  // The block copy table has one row per inheritance flag.
  EXPECT_EQ(std::size(BlockInheritCopy), static_cast<size_t>(kBlockInheritCount));
}

TEST_F(InheritTest, EachCharaGroupFollowsItsFlag) {
  CheckEachGroupFollowsItsFlag(CharaFields(), kCharaInheritCount, kInheritCommon, g_CommonPalette.m_vChara);
  CheckEachGroupFollowsItsFlag(CharaFields(), kCharaInheritCount, kInheritStage, stageCharas_);
}

TEST_F(InheritTest, EachItemGroupFollowsItsFlag) {
  CheckEachGroupFollowsItsFlag(ItemFields(), kItemInheritCount, kInheritCommon, g_CommonPalette.m_vItem);
  CheckEachGroupFollowsItsFlag(ItemFields(), kItemInheritCount, kInheritStage, stageItems_);
}

TEST_F(InheritTest, EntryZeroIsNeverAParentAndExtraFlagsCopyNothingMore) {
  CheckAllFlags(BlockFields(), kBlockInheritCount);
  CheckAllFlags(CharaFields(), kCharaInheritCount);
  CheckAllFlags(ItemFields(), kItemInheritCount);
}

// Sources 0, 3 and 200 are not palettes. Nothing is copied and the source stays as stored, unlike
// a missing parent, which clears it.
TEST_F(InheritTest, SourceNoneOrUnknownCopiesNothing) {
  g_CommonPalette.m_vBlock.resize(2);
  g_CommonPalette.m_vBlock[1].m_nGraphicNo = 7;
  for (int source : {0, 3, 200}) {
    cEdBlock b;
    b.m_nGraphicNo = 5;
    b.m_nInheritSource = static_cast<std::uint8_t>(source);
    b.m_nInheritIndex = 1;
    b.m_bbInherit.Fill(1);
    b.ApplyInherit();
    EXPECT_EQ(b.m_nGraphicNo, 5) << source;
    EXPECT_EQ(b.m_nInheritSource, source) << source;
  }
}

TEST_F(InheritTest, ParentOutsideItsPaletteTakesTheSourceAwayAndKeepsTheIndex) {
  // Stage blocks 0–2 exist, so 3 and -1 are out of range. The common block list is not resized
  // here, and the test expects entries 1 and 500 to be missing from it.
  stageBlocks_.resize(3);
  struct Case {
    int source, index;
  } cases[] = {{kInheritStage, 3}, {kInheritStage, -1}, {kInheritCommon, 1}, {kInheritCommon, 500}};
  for (const auto& c : cases) {
    cEdBlock b;
    b.m_nGraphicNo = 5;
    b.m_nInheritSource = static_cast<std::uint8_t>(c.source);
    b.m_nInheritIndex = static_cast<std::int16_t>(c.index);
    b.m_bbInherit.Fill(1);
    b.ApplyInherit();
    EXPECT_EQ(b.m_nInheritSource, kInheritNone) << c.source << "/" << c.index;
    EXPECT_EQ(b.m_nInheritIndex, c.index);
    EXPECT_EQ(b.m_nGraphicNo, 5);
    // The clamp then leaves the index of an entry without source alone.
    b.ClampRefs();
    EXPECT_EQ(b.m_nInheritIndex, c.index);
    // The clamp alone, on an entry that still has its source, clears both.
    b.m_nInheritSource = static_cast<std::uint8_t>(c.source);
    // With the source restored, ClampRefs finds the parent missing and sets the source to none and
    // the index to 0.
    b.ClampRefs();
    EXPECT_EQ(b.m_nInheritSource, kInheritNone);
    EXPECT_EQ(b.m_nInheritIndex, 0);
  }
}

TEST_F(InheritTest, ParentsOwnInheritanceIsNotFollowed) {
  // Stage entry 1 inherits its graphic from common entry 1, but only when
  // its own inheritance is applied; a placed object copies the stage entry's
  // value as it stands.
  g_CommonPalette.m_vBlock.resize(2);
  g_CommonPalette.m_vBlock[1].m_nGraphicNo = 9;
  stageBlocks_.resize(2);
  stageBlocks_[1].m_nGraphicNo = 4;
  stageBlocks_[1].m_nInheritSource = kInheritCommon;
  stageBlocks_[1].m_nInheritIndex = 1;
  stageBlocks_[1].m_bbInherit[2] = 1;
  cEdBlock placed;
  placed.m_nInheritSource = kInheritStage;
  placed.m_nInheritIndex = 1;
  placed.m_bbInherit[2] = 1;
  // ApplyInherit copies the parent's value as it stands: 4 now, and 9 only after the stage entry's
  // own ApplyInherit has taken 9 from common entry 1. Each call follows one level, so the order of
  // calls decides the result.
  placed.ApplyInherit();
  EXPECT_EQ(placed.m_nGraphicNo, 4);
  stageBlocks_[1].ApplyInherit();
  placed.ApplyInherit();
  EXPECT_EQ(placed.m_nGraphicNo, 9);
}

// Inheriting from itself with every flag set leaves the graphic 3 and both flows, including flow
// 1's id 4.
TEST_F(InheritTest, SelfParentIsHarmless) {
  stageCharas_.resize(2);
  cEdChara& c = stageCharas_[1];
  c.m_nGraphicNo = 3;
  c.m_vFlow.Recreate(2);
  c.m_vFlow[1].m_nId = 4;
  c.m_nInheritSource = kInheritStage;
  c.m_nInheritIndex = 1;
  c.m_bbInherit.Fill(1);
  c.ApplyInherit();
  EXPECT_EQ(c.m_nGraphicNo, 3);
  ASSERT_EQ(c.m_vFlow.size(), 2u);
  EXPECT_EQ(c.m_vFlow[1].m_nId, 4);
}

// Flag 36 copies the flows from a parent that has none. The child's three flows are replaced by
// one default flow rather than an empty list.
TEST_F(InheritTest, FlowGroupFromAParentWithoutFlowsLeavesOneDefaultFlow) {
  g_CommonPalette.m_vChara.resize(2);
  g_CommonPalette.m_vChara[1].m_vFlow.clear();
  cEdChara c;
  c.m_vFlow.Recreate(3);
  c.m_vFlow[0].m_nId = 1;
  c.m_nInheritSource = kInheritCommon;
  c.m_nInheritIndex = 1;
  c.m_bbInherit[36] = 1;
  c.ApplyInherit();
  ASSERT_EQ(c.m_vFlow.size(), 1u);
  EXPECT_TRUE(c.m_vFlow[0] == cEdFlow());
}

TEST(InsertInheritFlagTest, MovesFlagsUpFromThePosition) {
  struct Case {
    std::vector<std::uint8_t> before;
    int length, at;
    std::uint8_t value;
    std::vector<std::uint8_t> after;
  } cases[] = {
      {{1, 2, 3, 4}, 4, 1, 9, {1, 9, 2, 3}},     // the last flag is lost
      {{1, 2}, 4, 1, 9, {1, 9, 2, 0}},           // resized first, new flags 0
      {{1, 2, 3, 4, 5}, 4, 3, 9, {1, 2, 3, 9}},  // longer lists are cut
      {{1, 2, 3}, 3, 0, 0, {0, 1, 2}},
  };
  for (const auto& c : cases) {
    cVector<std::uint8_t> flags(c.before.begin(), c.before.end());
    // The flags are first resized to `length`, filling with 0 or cutting. Then those from `at` on
    // move up one place, `value` goes in at `at`, and the flag at the last place falls off. For
    // example, {1,2,3,4} becomes {1,9,2,3}.
    InsertInheritFlag(flags, c.length, c.at, c.value);
    EXPECT_EQ(std::vector<std::uint8_t>(flags.begin(), flags.end()), c.after);
  }
}

TEST(PaletteEntryTablesTest, TextsAndEnds) {
  EXPECT_EQ(OptionCount(InheritSourceNames), 3);
  EXPECT_EQ(OptionCount(InheritSourceCommonNames), 2);
  EXPECT_EQ(OptionCount(InheritSourceStageNames), 2);
  // The stage source table's second option stands for kInheritStage.
  EXPECT_EQ(InheritSourceStageValues[1], kInheritStage);
  EXPECT_EQ(OptionCount(InheritSourceNoneNames), 1);
  EXPECT_EQ(OptionCount(GraphicKindNames), 5);
  EXPECT_STREQ(GraphicKindNames[kGraphicExcBmp], "専用bmp");
  EXPECT_EQ(OptionCount(MarkShowNames), 3);
  EXPECT_EQ(OptionCount(BlockHitTypeNames), 3);
  EXPECT_EQ(OptionCount(IgnoreFactionNames), 9);
  EXPECT_EQ(OptionCount(BlockActionNames), 6);
  EXPECT_STREQ(BlockActionNames[3], "移動速度変更 X=％");
  EXPECT_EQ(OptionCount(ItemSourceNames), 3);
  EXPECT_EQ(OptionCount(ItemSourceCommonNames), 2);
}

}  // namespace
