// Block definitions: the stored layout, defaults, reading older and damaged
// records, the clamps and the equality of the stage editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/block.h"
#include "tests/data/palette_test_util.h"

using paltest::AddBasePart;
using paltest::ByteVec;
using paltest::Member;
using paltest::ReadRecordBytes;
using paltest::RecordBytes;
using testsupport::Bytes;

namespace {

// The 18 raw members of a block in file order, with the values of
// SampleBlock.
std::vector<Member> SampleMembers() {
  return {{1, 0, 1},      // inheritance source
          {2, 0, 0},      // parent index
          {1, 0, 1},      // condition type
          {1, 0, 1},      // condition latch
          {2, 0, 12},     // graphic number
          {1, 0, 3},      // graphic kind
          {2, 0, 4},      // frame
          {1, 0, 1},      // in front
          {1, 0, 1},      // transparent
          {1, 0, 2},      // mark shown
          {2, 0, 119},    // mark number
          {1, 0, 2},      // hit type
          {1, 0, 7},      // ignored faction
          {1, 0, 5},      // action
          {4, 0, -999},   // action parameter
          {1, 0, 0},      // item source
          {2, 0, 0},      // item index
          {1, 0, 1}};     // no summon
}

// Every raw member set here equals the value at the same place in SampleMembers, and flag 3
// matches SampleFlags. Writing this block must therefore give exactly the BlockBytes of that list,
// with the name, position and single condition after the base part.
cEdBlock SampleBlock() {
  cEdBlock b;
  b.m_nInheritSource = kInheritCommon;
  b.m_nInheritIndex = 0;
  b.m_nCondType = 1;
  b.m_bCondLatch = 1;
  b.m_nGraphicNo = 12;
  b.m_nGraphicKind = kGraphicShot;
  b.m_nGraphicFrame = 4;
  b.m_bFront = 1;
  b.m_bTransparent = 1;
  b.m_nMarkShow = 2;
  b.m_nMarkNo = 119;
  b.m_nHitType = 2;
  b.m_nIgnoreFaction = 7;
  b.m_nAction = 5;
  b.m_nActionX = -999;
  b.m_bNoSummon = 1;
  b.m_strName = "壁";
  b.m_nPosX = 300;
  b.m_nPosY = 2;
  // The same single flag that SampleFlags sets among its 11.
  b.m_bbInherit[3] = 1;
  b.m_vCond.Recreate(1);
  b.m_vCond[0].m_nKind = kCondCommonVar;
  b.m_vCond[0].m_nValue = 5;
  return b;
}

// A condition written alone starts with its own 4-byte version. Inside a block the conditions
// follow with no version of their own, so the standalone record is cut to line up with what the
// block writer emits.
ByteVec CondBytes(const cCond& c) {
  cCond copy = c;
  ByteVec with = RecordBytes(copy);
  return ByteVec(with.begin() + 4, with.end());  // without the version
}

// A stored block: base part, position, flags, conditions.
ByteVec BlockBytes(const std::vector<Member>& members, DWORD version, const std::string& name, uint16_t x,
                 uint16_t y, const std::vector<uint8_t>& flags, const std::vector<cCond>& conds) {
  // The expected bytes follow the order the reader walks: version, base part, 16-bit X and Y, a
  // 32-bit flag count with one byte per flag, then a 32-bit condition count.
  Bytes b;
  b.u32(version);
  AddBasePart(b, members, version, {name});
  b.u16(x).u16(y);
  b.u32(static_cast<uint32_t>(flags.size()));
  for (uint8_t f : flags) b.u8(f);
  b.u32(static_cast<uint32_t>(conds.size()));
  // The conditions are appended to the finished vector instead of through Bytes, since CondBytes
  // already yields raw bytes.
  ByteVec out = b.data();
  for (const auto& c : conds) {
    ByteVec cb = CondBytes(c);
    out.insert(out.end(), cb.begin(), cb.end());
  }
  return out;
}

// 11 is the flag count a default block has (see Defaults), with flag 3 set to match SampleBlock.
std::vector<uint8_t> SampleFlags() {
  std::vector<uint8_t> f(11, 0);
  f[3] = 1;
  return f;
}

// stageItems_, resized in the item clamp test, comes from PaletteFixture.
class BlockTest : public paltest::PaletteFixture {};

// A fresh block is the empty cell. Hit type 1 and ignored faction 255 are its non-zero defaults,
// and all 11 inheritance flags start clear.
TEST_F(BlockTest, Defaults) {
  cEdBlock b;
  EXPECT_EQ(b.RawMemberCount(), 18u);
  EXPECT_EQ(b.StringMemberCount(), 1u);
  EXPECT_EQ(b.m_nGraphicNo, 0);
  EXPECT_EQ(b.m_nHitType, 1);
  EXPECT_EQ(b.m_nIgnoreFaction, 255);
  EXPECT_EQ(b.m_nInheritSource, 0);
  EXPECT_EQ(b.m_bbInherit.size(), 11u);
  for (auto f : b.m_bbInherit) EXPECT_EQ(f, 0);
}

// Version 981 is what the writer puts first, so the sample must write exactly the hand-built
// bytes. Reading them back and writing again must give the same bytes.
TEST_F(BlockTest, WritesTheStatedLayout) {
  cEdBlock b = SampleBlock();
  const ByteVec expected = BlockBytes(SampleMembers(), 981, "壁", 300, 2, SampleFlags(), {b.m_vCond[0]});
  EXPECT_EQ(RecordBytes(b), expected);

  cEdBlock back;
  ASSERT_TRUE(ReadRecordBytes(back, expected));
  EXPECT_EQ(RecordBytes(back), expected);
  EXPECT_EQ(back.m_nPosX, 300);
  EXPECT_EQ(back.m_nPosY, 2);
  // Position is checked on its own above because IsSameBlock ignores it, as SameBlock shows.
  EXPECT_TRUE(IsSameBlock(back, b));
}

// At version 218 and below a shot graphic is read one higher but held at 119: 5 becomes 6, 0
// becomes 1, 118 (at 100) becomes 119 and 119 stays. Block graphics and version 219 keep the
// stored number.
TEST_F(BlockTest, ShotGraphicsOfOldFilesCountFromOne) {
  struct Case {
    DWORD version;
    int kind, stored, read;
  } cases[] = {
      {218, kGraphicShot, 5, 6},   {218, kGraphicShot, 119, 119}, {218, kGraphicShot, 0, 1},
      {218, kGraphicBlock, 5, 5},  {219, kGraphicShot, 5, 5},     {100, kGraphicShot, 118, 119},
  };
  for (const auto& c : cases) {
    std::vector<Member> members = SampleMembers();
    // Positions 4 and 5 of SampleMembers are the graphic number and the graphic kind.
    members[4].value = c.stored;
    members[5].value = c.kind;
    cEdBlock b;
    ASSERT_TRUE(ReadRecordBytes(b, BlockBytes(members, c.version, "", 0, 0, SampleFlags(), {})));
    EXPECT_EQ(b.m_nGraphicNo, c.read) << c.version << " kind " << c.kind << " graphic " << c.stored;
  }
}

TEST_F(BlockTest, StoredFlagCounts) {
  struct Case {
    std::vector<uint8_t> stored;
    std::vector<uint8_t> read;
  } cases[] = {
      // 0 keeps the flags the block had (11, all 0).
      {{}, std::vector<uint8_t>(11, 0)},
      // A short list gets the missing groups, uninherited.
      {{1, 1, 1}, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      // A long list is kept as stored.
      {std::vector<uint8_t>(14, 1), std::vector<uint8_t>(14, 1)},
  };
  for (const auto& c : cases) {
    cEdBlock b;
    // Each read starts from a default block, whose 11 clear flags are what an empty stored list
    // leaves in place.
    ASSERT_TRUE(ReadRecordBytes(b, BlockBytes(SampleMembers(), 981, "", 0, 0, c.stored, {})));
    EXPECT_EQ(std::vector<uint8_t>(b.m_bbInherit.begin(), b.m_bbInherit.end()), c.read);
  }
}

// The cuts range from just after the version to one byte short of the end. good.size() - 6 ends
// among the flag bytes and good.size() - 1 inside the condition count. Every one must make the
// read report failure.
TEST_F(BlockTest, DamagedRecordsFailWithoutReadingPastTheEnd) {
  const ByteVec good = BlockBytes(SampleMembers(), 981, "壁", 1, 1, SampleFlags(), {});
  for (size_t cut : {size_t{6}, size_t{40}, good.size() - 6, good.size() - 1}) {
    cEdBlock b;
    EXPECT_FALSE(ReadRecordBytes(b, ByteVec(good.begin(), good.begin() + static_cast<long>(cut)))) << cut;
  }
  // A flag count far beyond the file.
  Bytes huge;
  huge.u32(981);
  AddBasePart(huge, SampleMembers(), 981, {""});
  // A flag count of 0x7fffffff with no flag bytes after it; the read must fail on the count
  // instead of going past the buffer.
  huge.u16(0).u16(0).u32(0x7fffffff);
  cEdBlock b;
  EXPECT_FALSE(ReadRecordBytes(b, huge));
}

TEST_F(BlockTest, ClampRefs) {
  // An empty block has no hit type and no summon lock.
  cEdBlock empty;
  // These non-default values on an otherwise empty block show that writing clamps. The expected
  // bytes hold 0 for both, and only the ignored faction keeps its default.
  empty.m_nHitType = 2;
  empty.m_bNoSummon = 1;
  const ByteVec bytes = RecordBytes(empty);
  std::vector<Member> expected = SampleMembers();
  for (auto& m : expected) m.value = 0;
  // Index 12 is the ignored faction, whose default 255 is written unchanged.
  expected[12].value = 255;
  EXPECT_EQ(bytes, BlockBytes(expected, 981, "", 0, 0, std::vector<uint8_t>(11, 0), {}));

  // A parent outside its palette loses source and index.
  g_CommonPalette.m_vBlock.resize(3);
  struct Case {
    int source, index;
    bool kept;
  } cases[] = {{1, 2, true}, {1, 3, false}, {1, -2, false}, {2, 0, true}, {2, 1, false}, {0, 40, true}};
  for (const auto& c : cases) {
    cEdBlock b;
    b.m_nInheritSource = static_cast<std::uint8_t>(c.source);
    b.m_nInheritIndex = static_cast<std::int16_t>(c.index);
    b.ClampRefs();
    EXPECT_EQ(b.m_nInheritSource, c.kept ? c.source : 0) << c.source << "/" << c.index;
    EXPECT_EQ(b.m_nInheritIndex, c.kept ? c.index : 0) << c.source << "/" << c.index;
  }
}

// Source 1 is checked against the 4 common items and source 2 against the 2 stage items. An index
// past the end or negative resets source and index to 0, while sources 0 and 3 keep index 9
// untouched.
TEST_F(BlockTest, ClampPaletteRefsOfTheObtainedItem) {
  g_CommonPalette.m_vItem.resize(4);
  stageItems_.resize(2);
  struct Case {
    int source, index;
    bool kept;
  } cases[] = {{1, 3, true}, {1, 4, false}, {2, 1, true}, {2, 2, false}, {2, -1, false}, {0, 9, true}, {3, 9, true}};
  for (const auto& c : cases) {
    cEdBlock b;
    b.m_nItemSource = static_cast<std::uint8_t>(c.source);
    b.m_nItemIndex = static_cast<std::int16_t>(c.index);
    b.ClampPaletteRefs();
    EXPECT_EQ(b.m_nItemSource, c.kept ? c.source : 0) << c.source << "/" << c.index;
    EXPECT_EQ(b.m_nItemIndex, c.kept ? c.index : 0) << c.source << "/" << c.index;
  }
}

// Two empty blocks compare equal despite different names and hit types. Between samples the
// position is ignored, but a flag, a condition value, the name and the action parameter each make
// them differ.
TEST_F(BlockTest, SameBlock) {
  cEdBlock a, b;
  a.m_strName = "a";
  b.m_strName = "b";
  b.m_nHitType = 2;
  EXPECT_TRUE(IsSameBlock(a, b));  // both empty
  a = SampleBlock();
  b = SampleBlock();
  b.m_nPosX = 3;
  EXPECT_TRUE(IsSameBlock(a, b));  // positions are not compared
  EXPECT_FALSE(IsDifferentBlock(a, b));
  b.m_bbInherit[0] = 1;
  EXPECT_FALSE(IsSameBlock(a, b));
  b = SampleBlock();
  b.m_vCond[0].m_nValue = 6;
  EXPECT_FALSE(IsSameBlock(a, b));
  b = SampleBlock();
  b.m_strName = "床";
  EXPECT_TRUE(IsDifferentBlock(a, b));
  b = SampleBlock();
  b.m_nActionX = 1;
  EXPECT_TRUE(IsDifferentBlock(a, b));
}

// Both copy construction and assignment must carry the position, which the equality check ignores,
// and the one condition.
TEST_F(BlockTest, CopiesTakeEverything) {
  const cEdBlock a = SampleBlock();
  cEdBlock b(a);
  cEdBlock c;
  c = a;
  for (cEdBlock* x : {&b, &c}) {
    EXPECT_EQ(x->m_nPosX, 300);
    EXPECT_TRUE(IsSameBlock(*x, a));
    EXPECT_EQ(x->m_vCond.size(), 1u);
  }
}

}  // namespace
