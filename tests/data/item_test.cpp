// Item definitions: the stored layout, the older shot graphics, the clamps,
// the equality of the stage editor and the lookup of item palette entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/item.h"
#include "data/option_tables.h"
#include "tests/data/palette_test_util.h"

using paltest::AddBasePart;
using paltest::ByteVec;
using paltest::Member;
using paltest::ReadRecordBytes;
using paltest::RecordBytes;
using testsupport::Bytes;

namespace {

// The 17 raw members of an item in file order, holding the values of
// SampleItem.  The overhead flag comes before the pick-up kind.
std::vector<Member> SampleMembers() {
  return {{1, 0, 2},    // inheritance source
          {2, 0, 0},    // parent index
          {1, 0, 0},    // condition type
          {1, 0, 1},    // condition latch
          {2, 0, -16},  // offset X
          {2, 0, 16},   // offset Y
          {2, 0, 33},   // graphic number
          {1, 0, 2},    // graphic kind
          {2, 0, 999},  // frame
          {1, 0, 7},    // Z
          {1, 0, 1},    // transparent
          {1, 0, 2},    // mark shown
          {2, 0, 3},    // mark number
          {1, 0, 0},    // shown overhead
          {1, 0, 2},    // pick-up kind
          {1, 0, 4},    // giant
          {2, 0, 3}};   // sound
}

cEdItem SampleItem() {
  cEdItem i;
  i.m_nInheritSource = kInheritStage;
  i.m_bCondLatch = 1;
  i.m_nOffsetX = -16;
  i.m_nOffsetY = 16;
  i.m_nGraphicNo = 33;
  i.m_nGraphicFrame = 999;
  i.m_nZ = 7;
  i.m_bTransparent = 1;
  i.m_nMarkShow = 2;
  i.m_nMarkNo = 3;
  i.m_bShowOverhead = 0;
  i.m_nPickup = 2;
  i.m_nGiant = 4;
  i.m_nSound = 3;
  i.m_strName = "コイン";
  i.m_nPosX = 1;
  i.m_nPosY = 65535;
  i.m_vCmd.Recreate(1);
  i.m_vCmd[0].m_nFamily = kCmdFamilyItem;
  i.m_vCmd[0].m_nKind = 1;  // "フローの変更"
  return i;
}

ByteVec ItemBytes(const std::vector<Member>& members, DWORD version, const std::string& name,
                  const std::vector<uint8_t>& flags, std::vector<cEdCmd> cmds) {
  Bytes b;
  b.u32(version);
  AddBasePart(b, members, version, {name});
  b.u16(1).u16(65535);
  b.u32(static_cast<uint32_t>(flags.size()));
  for (uint8_t f : flags) b.u8(f);
  b.u32(0);
  b.u32(static_cast<uint32_t>(cmds.size()));
  ByteVec out = b.data();
  for (auto& c : cmds) {
    ByteVec cb = RecordBytes(c);
    out.insert(out.end(), cb.begin() + 4, cb.end());
  }
  return out;
}

class ItemTest : public paltest::PaletteFixture {};

TEST_F(ItemTest, Defaults) {
  cEdItem i;
  EXPECT_EQ(i.RawMemberCount(), 17u);
  EXPECT_EQ(i.StringMemberCount(), 1u);
  EXPECT_EQ(i.m_bbInherit.size(), 13u);
  EXPECT_EQ(i.m_nGraphicKind, kGraphicItem);
  EXPECT_EQ(i.m_nGraphicNo, 0);
  EXPECT_EQ(i.m_bShowOverhead, 1);
  EXPECT_EQ(i.m_nGiant, 1);
  EXPECT_EQ(i.m_nZ, 6);
  EXPECT_EQ(i.m_nPickup, 0);
  i.m_vCmd.Recreate(2);
  i.SetDefault();
  EXPECT_EQ(i.m_vCmd.size(), 2u);  // the commands stay
}

TEST_F(ItemTest, WritesTheStatedLayout) {
  stageItems_.resize(2);
  cEdItem item = SampleItem();
  const ByteVec expected = ItemBytes(SampleMembers(), 981, "コイン", std::vector<uint8_t>(13, 0),
                                     std::vector<cEdCmd>(item.m_vCmd.begin(), item.m_vCmd.end()));
  EXPECT_EQ(RecordBytes(item), expected);
  cEdItem back;
  ASSERT_TRUE(ReadRecordBytes(back, expected));
  EXPECT_EQ(back.m_nPosY, 65535);
  ASSERT_EQ(back.m_vCmd.size(), 1u);
  EXPECT_EQ(back.m_vCmd[0].m_nFamily, kCmdFamilyItem);
  EXPECT_TRUE(IsSameItem(back, item));
  EXPECT_EQ(RecordBytes(back), expected);
}

TEST_F(ItemTest, ShotGraphicsOfOldFilesCountFromOne) {
  struct Case {
    DWORD version;
    int kind, stored, read;
  } cases[] = {{218, kGraphicShot, 119, 119}, {218, kGraphicShot, 1, 2}, {218, kGraphicItem, 1, 1},
               {219, kGraphicShot, 1, 1}};
  for (const auto& c : cases) {
    std::vector<Member> members = SampleMembers();
    members[0].value = 0;
    members[6].value = c.stored;
    members[7].value = c.kind;
    cEdItem item;
    ASSERT_TRUE(ReadRecordBytes(item, ItemBytes(members, c.version, "", std::vector<uint8_t>(13, 0), {})));
    EXPECT_EQ(item.m_nGraphicNo, c.read) << c.version;
  }
}

TEST_F(ItemTest, ClampRefs) {
  struct Case {
    int giant, sound;
    int source, index;
    int wantGiant, wantSound, wantSource, wantIndex;
  } cases[] = {
      {0, 4, 0, 0, 1, 0, 0, 0},     // giant 0 and a sound equal to the count
      {10, -1, 0, 0, 10, 0, 0, 0},  // negative sound
      {2, 3, 1, 0, 2, 3, 1, 0},     // all in range (common palette of one entry)
      {2, 3, 1, 1, 2, 3, 0, 0},     // parent past the common palette
      {2, 3, 2, 3, 2, 3, 0, 0},     // parent past the stage palette
  };
  for (const auto& c : cases) {
    cEdItem item;
    item.m_nGiant = static_cast<uint8_t>(c.giant);
    item.m_nSound = static_cast<int16_t>(c.sound);
    item.m_nInheritSource = static_cast<uint8_t>(c.source);
    item.m_nInheritIndex = static_cast<int16_t>(c.index);
    RecordBytes(item);  // writing clamps
    EXPECT_EQ(item.m_nGiant, c.wantGiant);
    EXPECT_EQ(item.m_nSound, c.wantSound);
    EXPECT_EQ(item.m_nInheritSource, c.wantSource);
    EXPECT_EQ(item.m_nInheritIndex, c.wantIndex);
  }
  // Every command is fitted to its kind.
  cEdItem item;
  item.m_vCmd.Recreate(1);
  item.m_vCmd[0].m_nFamily = kCmdFamilyItem;
  item.m_vCmd[0].m_nKind = 1;
  item.ClampRefs();
  EXPECT_EQ(item.m_vCmd[0].m_vParam.GetSize(), ItemCmdKindTable[1].m_nParamNum);
}

TEST_F(ItemTest, ClampPaletteRefsOfCommands) {
  // "アイテムの取得" (item kind 10 = character kind 25): P0 the palette, P1
  // the index into its item list; out of range becomes 1.
  g_CommonPalette.m_vItem.resize(3);
  cEdItem item;
  item.m_vCmd.Recreate(2);
  for (auto& cmd : item.m_vCmd) {
    cmd.m_nFamily = kCmdFamilyItem;
    cmd.m_nKind = kCmdGetItem - kItemToCharaKind;
    cmd.m_vParam.assign(static_cast<size_t>(ItemCmdKindTable[cmd.m_nKind].m_nParamNum), 0);
  }
  item.m_vCmd[0].m_vParam[1] = 2;
  item.m_vCmd[1].m_vParam[1] = 3;
  item.ClampPaletteRefs();
  EXPECT_EQ(item.m_vCmd[0].m_vParam[1], 2);
  EXPECT_EQ(item.m_vCmd[1].m_vParam[1], 1);
}

TEST_F(ItemTest, SameItem) {
  cEdItem a, b;
  b.m_strName = "x";
  b.m_vCmd.Recreate(1);
  EXPECT_TRUE(IsSameItem(a, b));  // both empty
  a = SampleItem();
  b = SampleItem();
  b.m_nPosX = 40;
  EXPECT_TRUE(IsSameItem(a, b));
  b.m_vCmd[0].m_nTime = 5;
  EXPECT_TRUE(IsDifferentItem(a, b));  // one effect command differs
  b = a;
  b.m_vCmd.Recreate(2);
  EXPECT_TRUE(IsDifferentItem(a, b));
  b = a;
  b.m_nPickup = 1;
  EXPECT_TRUE(IsDifferentItem(a, b));
}

TEST_F(ItemTest, CopiesAreDeep) {
  cEdItem a = SampleItem();
  a.m_vCmd[0].m_Shot.Create();
  cEdItem b;
  b = a;
  EXPECT_NE(b.m_vCmd[0].m_Shot.Get(), a.m_vCmd[0].m_Shot.Get());
  EXPECT_TRUE(IsSameItem(a, b));
}

TEST_F(ItemTest, GetItemPaletteEntry) {
  g_CommonPalette.m_vItem.resize(3);
  stageItems_.resize(2);
  struct Case {
    int source, index;
    cEdItem* want;
  } cases[] = {{1, 2, &g_CommonPalette.m_vItem[2]}, {1, 3, nullptr}, {1, -1, nullptr},
               {2, 1, &stageItems_[1]},             {2, 2, nullptr}, {0, 0, nullptr},
               {3, 0, nullptr}};
  for (const auto& c : cases) EXPECT_EQ(GetItemPaletteEntry(c.source, c.index), c.want) << c.source << "/" << c.index;
  // Without a stage palette no stage entry exists.
  BindStagePalette(nullptr, nullptr, nullptr);
  EXPECT_EQ(GetItemPaletteEntry(2, 0), nullptr);
}

TEST_F(ItemTest, PickupNames) {
  EXPECT_EQ(OptionCount(PickupNames), 3);
  EXPECT_STREQ(PickupNames[2], "取れない");
}

}  // namespace
