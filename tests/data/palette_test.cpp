// Palettes: the common palette file, stage palette files, normalisation of
// short and long lists in both programs, default inheritance, the range
// operations of the data-move dialog and the propagation of palette changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/log.h"
#include "data/msgbox.h"
#include "data/palette.h"
#include "tests/data/palette_test_util.h"

using paltest::ByteVec;
using paltest::RecordBytes;
using testsupport::Bytes;
using testsupport::ReadHostFile;
using testsupport::ScopedTempDir;
using testsupport::WriteHostFile;

namespace {

// An entry's record without the version header.
template <class T>
ByteVec EntryBytes(T entry) {
  ByteVec with = RecordBytes(entry);
  return ByteVec(with.begin() + 4, with.end());
}

template <class T>
void AddList(ByteVec& out, const std::vector<T>& list) {
  Bytes count;
  count.u32(static_cast<uint32_t>(list.size()));
  out.insert(out.end(), count.data().begin(), count.data().end());
  for (const auto& e : list) {
    ByteVec eb = EntryBytes(e);
    out.insert(out.end(), eb.begin(), eb.end());
  }
}

// CommonPalette.cplt4: version, an empty base part, the three lists.
ByteVec CommonFile(const std::vector<cEdBlock>& blocks, const std::vector<cEdChara>& charas,
                   const std::vector<cEdItem>& items, uint32_t version = 981) {
  Bytes head;
  head.u32(version).u32(0).u32(0);
  ByteVec out = head.data();
  AddList(out, blocks);
  AddList(out, charas);
  AddList(out, items);
  return out;
}

// A stage palette file: version and the three lists.
ByteVec StagePaletteFile(const std::vector<cEdBlock>& blocks, const std::vector<cEdChara>& charas,
                         const std::vector<cEdItem>& items, uint32_t version = 981) {
  Bytes head;
  head.u32(version);
  ByteVec out = head.data();
  AddList(out, blocks);
  AddList(out, charas);
  AddList(out, items);
  return out;
}

template <class T>
T Named(const char* name, int graphic = 1) {
  T e;
  e.m_strName = name;
  e.m_nGraphicNo = static_cast<int16_t>(graphic);
  return e;
}

template <class T>
std::vector<std::string> Names(const cVector<T>& list) {
  std::vector<std::string> names;
  for (const auto& e : list) names.emplace_back(e.m_strName.c_str());
  return names;
}

class PaletteTest : public paltest::PaletteFixture {
 protected:
  BOOL LoadCommon(cEdCommonPalette& palette, const ByteVec& bytes) {
    WriteHostFile(dir_.path() + "/in.cplt4", bytes);
    return palette.Load("in.cplt4");
  }
  ScopedTempDir dir_;
};

// A palette built by the constructor has one entry per list. Writing it pads each list to two and
// changes the object itself, so m_vBlock[1] exists afterwards. The default name is set after
// construction but still appears, so the project default is read when the palette is written.
TEST_F(PaletteTest, DefaultCommonPaletteIsWrittenNormalised) {
  cEdCommonPalette palette;
  ASSERT_EQ(palette.m_vBlock.size(), 1u);
  ASSERT_EQ(palette.m_vChara.size(), 1u);
  ASSERT_EQ(palette.m_vItem.size(), 1u);
  g_PrjOption.m_DefBlock.m_strName = "既定";
  const ByteVec bytes = RecordBytes(palette);
  // Entry 1 of each short list became the project's default entry.
  EXPECT_EQ(bytes, CommonFile({cEdBlock(), g_PrjOption.m_DefBlock}, {cEdChara(), g_PrjOption.m_DefChara},
                              {cEdItem(), g_PrjOption.m_DefItem}));
  // The graphic number 1 comes from the project's default block, which was copied into entry 1
  // during the write.
  EXPECT_EQ(palette.m_vBlock[1].m_nGraphicNo, 1);
  EXPECT_STREQ(palette.m_vBlock[1].m_strName.c_str(), "既定");
}

// The same file is loaded once as the editor and once as the game. Lists shorter than two entries
// get a second entry, but what fills it depends on the program kind.
TEST_F(PaletteTest, ShortListsReadAsTwoEntriesInBothPrograms) {
  g_PrjOption.m_DefBlock.m_strName = "既定ブロック";
  g_PrjOption.m_DefChara.m_nHP = 55;
  g_PrjOption.m_DefItem.m_nSound = 2;
  for (bool game : {false, true}) {
    // Both kinds run in one test, so every check in the loop must hold for both programs, apart
    // from the branch below.
    SetProgramKind(game ? ProgramKind::Game : ProgramKind::Editor);
    // No blocks, one character, three items.
    const ByteVec bytes = CommonFile({}, {Named<cEdChara>("c0")},
                                     {Named<cEdItem>("i0"), Named<cEdItem>("i1"), Named<cEdItem>("i2")});
    cEdCommonPalette palette;
    ASSERT_TRUE(LoadCommon(palette, bytes));
    ASSERT_EQ(palette.m_vBlock.size(), 2u);
    ASSERT_EQ(palette.m_vChara.size(), 2u);
    ASSERT_EQ(palette.m_vItem.size(), 3u);
    // Graphic 0 marks the padded empty entry 0; every entry made by Named has graphic 1 or more.
    EXPECT_EQ(palette.m_vBlock[0].m_nGraphicNo, 0);
    // The game ignores the project defaults: the padded entry equals a default-constructed block
    // and a default character with HP 10. The editor copies the defaults set above, such as the
    // name and HP 55.
    if (game) {
      EXPECT_TRUE(IsSameBlock(palette.m_vBlock[1], cEdBlock()));
      EXPECT_EQ(palette.m_vBlock[1].m_nGraphicNo, 0);
      EXPECT_EQ(palette.m_vChara[1].m_nHP, 10);
    } else {
      EXPECT_STREQ(palette.m_vBlock[1].m_strName.c_str(), "既定ブロック");
      EXPECT_EQ(palette.m_vChara[1].m_nHP, 55);
    }
    // Entry 0 is reset; the long list is kept as it is.
    EXPECT_STREQ(palette.m_vChara[0].m_strName.c_str(), "");
    // Item 0 was named "i0" in the file, so clearing its name shows that entry 0 is reset even
    // when nothing is padded.
    EXPECT_EQ(Names(palette.m_vItem), (std::vector<std::string>{"", "i1", "i2"}));
  }
}

// Every entry is given inheritance flags. Stage character 1 exists, so a missing parent is not the
// reason the flags get cleared.
TEST_F(PaletteTest, CommonEntriesNeverInherit) {
  cEdChara zero = Named<cEdChara>("名前付きの0", 7);
  cEdChara parent = Named<cEdChara>("親", 3);
  cEdChara child = Named<cEdChara>("子", 4);
  child.m_nInheritSource = kInheritCommon;
  child.m_nInheritIndex = 1;
  child.m_bbInherit.Fill(1);
  cEdChara childOfStage = Named<cEdChara>("子2", 5);
  childOfStage.m_nInheritSource = kInheritStage;
  childOfStage.m_nInheritIndex = 1;
  childOfStage.m_bbInherit.Fill(1);
  // Two stage entries make stage index 1 a valid parent for childOfStage.
  stageCharas_.resize(2);
  stageCharas_[1] = Named<cEdChara>("ステージの親", 9);

  cEdCommonPalette palette;
  ASSERT_TRUE(LoadCommon(palette, CommonFile({}, {zero, parent, child, childOfStage}, {})));
  ASSERT_EQ(palette.m_vChara.size(), 4u);
  // Entry 0 is the empty entry again.
  EXPECT_EQ(palette.m_vChara[0].m_nGraphicNo, 0);
  EXPECT_STREQ(palette.m_vChara[0].m_strName.c_str(), "");
  // Every flag is cleared, and the stored fields are kept.
  for (const auto& c : palette.m_vChara) {
    // Each character has 37 inheritance flags, and after loading all are zero even where the file
    // stored them as 1.
    EXPECT_EQ(c.m_bbInherit.size(), 37u);
    for (auto f : c.m_bbInherit) EXPECT_EQ(f, 0);
  }
  // The children keep their own names and graphics (4 and 5), not the parent's 3 or the stage
  // parent's 9, so no inheritance is applied on load.
  EXPECT_STREQ(palette.m_vChara[2].m_strName.c_str(), "子");
  EXPECT_EQ(palette.m_vChara[2].m_nGraphicNo, 4);
  EXPECT_STREQ(palette.m_vChara[3].m_strName.c_str(), "子2");
  EXPECT_EQ(palette.m_vChara[3].m_nGraphicNo, 5);
}

// The palette is filled with three "もと" blocks before loading, so any partial load would show up.
// A failed load must return FALSE and leave all three in place.
TEST_F(PaletteTest, DamagedOrNewerCommonFileLeavesThePaletteAsItWas) {
  cEdCommonPalette palette;
  palette.m_vBlock.assign(3, Named<cEdBlock>("もと"));
  const ByteVec good = CommonFile({Named<cEdBlock>("a"), Named<cEdBlock>("b")}, {cEdChara(), cEdChara()},
                                  {cEdItem(), cEdItem()});
  // The first input loses its last three bytes. The second keeps 20 bytes: the 12-byte header, the
  // 4-byte block count and 4 bytes of the first block.
  std::vector<ByteVec> bad = {ByteVec(good.begin(), good.end() - 3), ByteVec(good.begin(), good.begin() + 20)};
  ByteVec newer = good;
  // With the little-endian version 981 (0x3D5), raising the low byte from 0xD5 to 0xD6 gives a
  // file one version too new.
  newer[0] = 0xD6;  // 982
  bad.push_back(newer);
  for (const auto& bytes : bad) {
    EXPECT_FALSE(LoadCommon(palette, bytes));
    EXPECT_EQ(Names(palette.m_vBlock), (std::vector<std::string>{"もと", "もと", "もと"}));
  }
  ASSERT_TRUE(LoadCommon(palette, good));
  // The good file replaces the three blocks with two, and entry 0's name "a" is cleared as usual.
  EXPECT_EQ(Names(palette.m_vBlock), (std::vector<std::string>{"", "b"}));
}

// A palette is written, loaded and written again, and the two byte streams must match. The block's
// item reference and the character's flow must survive the trip.
TEST_F(PaletteTest, CommonPaletteRoundTrip) {
  cEdCommonPalette palette;
  palette.m_vBlock = {cEdBlock(), Named<cEdBlock>("b1"), Named<cEdBlock>("b2", 4)};
  palette.m_vBlock[2].m_nItemSource = kInheritCommon;
  palette.m_vBlock[2].m_nItemIndex = 2;
  palette.m_vChara = {cEdChara(), Named<cEdChara>("c1")};
  palette.m_vChara[1].m_vFlow.Recreate(1);
  palette.m_vChara[1].m_vFlow[0].m_nId = 3;
  palette.m_vItem = {cEdItem(), Named<cEdItem>("i1"), Named<cEdItem>("i2")};
  // Block 2 refers to common item 2. That index is only valid while g_CommonPalette has three
  // items, so without this copy the reference could be cleared and the bytes would differ.
  g_CommonPalette = palette;  // the item reference is checked against the common palette
  const ByteVec bytes = RecordBytes(palette);
  cEdCommonPalette back;
  ASSERT_TRUE(LoadCommon(back, bytes));
  EXPECT_EQ(RecordBytes(back), bytes);
  EXPECT_EQ(back.m_vBlock[2].m_nItemIndex, 2);
  ASSERT_EQ(back.m_vChara[1].m_vFlow.size(), 1u);
}

// ClampAll works on g_CommonPalette itself, so the palette references it checks are checked
// against this same palette.
TEST_F(PaletteTest, ClampAll) {
  cEdCommonPalette& palette = g_CommonPalette;
  palette.m_vBlock = {cEdBlock(), Named<cEdBlock>("b1")};
  palette.m_vBlock[1].m_nItemSource = kInheritCommon;
  palette.m_vBlock[1].m_nItemIndex = 5;
  palette.m_vChara = {cEdChara(), Named<cEdChara>("c1")};
  palette.m_vChara[1].m_nGiant = 0;
  palette.m_vItem = {cEdItem(), Named<cEdItem>("i1")};
  palette.m_vItem[1].m_nSound = 99;
  // Argument 0 clamps only value fields: giant 0 goes up to 1 and sound 99 falls to 0.
  palette.ClampAll(0);
  EXPECT_EQ(palette.m_vChara[1].m_nGiant, 1);
  EXPECT_EQ(palette.m_vItem[1].m_nSound, 0);
  EXPECT_EQ(palette.m_vBlock[1].m_nItemIndex, 5);  // palette references only on request
  // Argument 1 also checks references. Common item 5 lies past the two-entry item list, so both
  // the index and the source drop to 0.
  palette.ClampAll(1);
  EXPECT_EQ(palette.m_vBlock[1].m_nItemIndex, 0);
  EXPECT_EQ(palette.m_vBlock[1].m_nItemSource, 0);
}

// Stage palette files are written as version plus three lists. Unlike the common palette, loading
// does not reset or pad anything, so saving what was loaded gives back the same bytes.
TEST_F(PaletteTest, StagePaletteFiles) {
  cVector<cEdBlock> blocks = {Named<cEdBlock>("ゼロ", 3), Named<cEdBlock>("b1")};
  cVector<cEdChara> charas = {cEdChara()};
  cVector<cEdItem> items = {cEdItem(), Named<cEdItem>("i1"), Named<cEdItem>("i2")};
  ASSERT_TRUE(SavePaletteFile("s.plt4", blocks, charas, items));
  const ByteVec bytes = ReadHostFile(dir_.path() + "/s.plt4");
  // Block 0 has a name and graphic 3, yet it is written as is.
  EXPECT_EQ(bytes, StagePaletteFile({blocks[0], blocks[1]}, {charas[0]}, {items[0], items[1], items[2]}));

  cVector<cEdBlock> b2;
  cVector<cEdChara> c2;
  cVector<cEdItem> i2;
  ASSERT_TRUE(LoadPaletteFile("s.plt4", b2, c2, i2));
  // Entry 0 is not reset and short lists are not padded here.
  EXPECT_EQ(Names(b2), (std::vector<std::string>{"ゼロ", "b1"}));
  EXPECT_EQ(c2.size(), 1u);
  EXPECT_EQ(Names(i2), Names(items));
  ASSERT_TRUE(SavePaletteFile("t.plt4", b2, c2, i2));
  EXPECT_EQ(ReadHostFile(dir_.path() + "/t.plt4"), bytes);
}

// Every bad load must return FALSE and keep the caller's lists unchanged; the names are checked
// after each case.
TEST_F(PaletteTest, StagePaletteFileFailures) {
  cVector<cEdBlock> blocks = {Named<cEdBlock>("もと")};
  cVector<cEdChara> charas = {cEdChara()};
  cVector<cEdItem> items = {cEdItem()};
  const ByteVec good = StagePaletteFile({cEdBlock(), Named<cEdBlock>("x")}, {cEdChara()}, {cEdItem()});
  ByteVec newer = good;
  newer[0] = 0xD6;
  struct Case {
    const char* what;
    ByteVec bytes;
  } cases[] = {{"cut", ByteVec(good.begin(), good.end() - 1)},
               {"newer", newer},
               {"huge count", Bytes().u32(981).u32(0x10000000).data()},
               {"too short", Bytes().u8(1).data()}};
  for (const auto& c : cases) {
    WriteHostFile(dir_.path() + "/bad.plt4", c.bytes);
    EXPECT_FALSE(LoadPaletteFile("bad.plt4", blocks, charas, items)) << c.what;
    EXPECT_EQ(Names(blocks), (std::vector<std::string>{"もと"})) << c.what;
  }
  // A file that does not exist also fails.
  EXPECT_FALSE(LoadPaletteFile("missing.plt4", blocks, charas, items));

  // An empty list reads as one empty entry, never as no entry.
  WriteHostFile(dir_.path() + "/empty.plt4", StagePaletteFile({}, {}, {}));
  ASSERT_TRUE(LoadPaletteFile("empty.plt4", blocks, charas, items));
  EXPECT_EQ(blocks.size(), 1u);
  EXPECT_EQ(charas.size(), 1u);
  EXPECT_EQ(items.size(), 1u);
  EXPECT_EQ(blocks[0].m_nGraphicNo, 0);

  // With g_bErrorStop set, saving returns false. The flag is reset at once so that later tests can
  // save.
  g_bErrorStop = true;
  EXPECT_FALSE(SavePaletteFile("stop.plt4", blocks, charas, items));
  g_bErrorStop = false;
}

// Loading goes straight into the fixture's stage lists, and UpdateEntriesFromStage applies the new
// parent to the cells.
TEST_F(PaletteTest, LoadedStagePaletteIsSeenByCellsAtOnce) {
  // A cell inheriting the graphic of stage entry 1.
  cVector<cEdBlock> cells(2);
  cells[1].m_nGraphicNo = 2;
  cells[1].m_nInheritSource = kInheritStage;
  cells[1].m_nInheritIndex = 1;
  // Flag 2 makes the cell take the parent's graphic, as the check for 77 below shows.
  cells[1].m_bbInherit[2] = 1;
  cVector<cEdBlock> blocks = {cEdBlock(), Named<cEdBlock>("new", 77)};
  cVector<cEdChara> charas = {cEdChara()};
  cVector<cEdItem> items = {cEdItem()};
  ASSERT_TRUE(SavePaletteFile("p.plt4", blocks, charas, items));
  ASSERT_TRUE(LoadPaletteFile("p.plt4", stageBlocks_, stageCharas_, stageItems_));
  UpdateEntriesFromStage(cells);
  EXPECT_EQ(cells[1].m_nGraphicNo, 77);
  // Cell 0 has no inheritance source, so UpdateEntriesFromStage leaves its graphic at 0.
  EXPECT_EQ(cells[0].m_nGraphicNo, 0);  // empty cells are left alone
}

// Cell 2 inherits from stage block 1, which inherits from common block 1. It ends with 11, not the
// stage block's own 21, so the stage entries must be refreshed before the cells.
TEST_F(PaletteTest, UpdateFromCommonRefreshesStageEntriesBeforeCells) {
  g_CommonPalette.m_vBlock = {cEdBlock(), Named<cEdBlock>("c1", 11)};
  stageBlocks_ = {cEdBlock(), Named<cEdBlock>("s1", 21)};
  stageBlocks_[1].m_nInheritSource = kInheritCommon;
  stageBlocks_[1].m_nInheritIndex = 1;
  stageBlocks_[1].m_bbInherit[2] = 1;
  cVector<cEdBlock> cells(3);
  for (int i = 1; i < 3; ++i) {
    cells[i].m_nGraphicNo = 1;
    cells[i].m_nInheritIndex = 1;
    cells[i].m_bbInherit[2] = 1;
  }
  cells[1].m_nInheritSource = kInheritCommon;
  cells[2].m_nInheritSource = kInheritStage;
  UpdateEntriesFromCommon(stageBlocks_, cells);
  EXPECT_EQ(stageBlocks_[1].m_nGraphicNo, 11);
  EXPECT_EQ(cells[1].m_nGraphicNo, 11);
  EXPECT_EQ(cells[2].m_nGraphicNo, 11);
}

// Each case is one call on a list whose entry i is named "i". A destination names the old position
// the range is put in front of.
struct RangeCase {
  const char* what;
  int size, first, last, destination, mode;
  std::vector<std::string> result;  // entries named by their old index
};

// Trace of "move 2..3 to 6": entries 2 and 3 go in front of old entry 6, giving 0,1,4,5,2,3,6. A
// destination inside the range or just after it ("move 3 to 4", "move to just after its range")
// leaves the list unchanged. A last index past the end is cut to the list: "delete 4..9 of 6"
// removes only 4 and 5, and "reaching past the end" moves 3..4. A first index past the end, first
// greater than last, or an unknown mode changes nothing.
std::vector<RangeCase> RangeCases() {
  return {
      {"copy and insert 1..2 at 1", 4, 1, 2, 1, kRangeCopyInsert, {"0", "1", "2", "1", "2", "3"}},
      {"copy and insert at the end", 3, 1, 1, 9999, kRangeCopyInsert, {"0", "1", "2", "1"}},
      {"move 3..4 to 1", 6, 3, 4, 1, kRangeMove, {"0", "3", "4", "1", "2", "5"}},
      {"move 2..3 to 6", 10, 2, 3, 6, kRangeMove, {"0", "1", "4", "5", "2", "3", "6", "7", "8", "9"}},
      {"move 3 to 3", 6, 3, 3, 3, kRangeMove, {"0", "1", "2", "3", "4", "5"}},
      {"move 3 to 4", 6, 3, 3, 4, kRangeMove, {"0", "1", "2", "3", "4", "5"}},
      {"move 1 to the end", 4, 1, 1, 4, kRangeMove, {"0", "2", "3", "1"}},
      {"move into its own range", 10, 2, 5, 4, kRangeMove, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"move to just after its range", 10, 2, 5, 6, kRangeMove, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"delete 4..9 of 6", 6, 4, 9, 0, kRangeDelete, {"0", "1", "2", "3"}},
      {"delete 1", 3, 1, 1, 0, kRangeDelete, {"0", "2"}},
      {"empty range", 4, 2, 1, 0, kRangeDelete, {"0", "1", "2", "3"}},
      {"first past the end", 4, 4, 6, 1, kRangeMove, {"0", "1", "2", "3"}},
      {"move a range reaching past the end", 5, 3, 8, 1, kRangeMove, {"0", "3", "4", "1", "2"}},
      {"unknown mode", 4, 1, 2, 3, 7, {"0", "1", "2", "3"}},
  };
}

// The op's bool result is ignored; only the resulting names are compared.
template <class T>
void CheckRangeOperation(bool (*op)(cVector<T>&, int, int, int, int)) {
  for (const auto& c : RangeCases()) {
    cVector<T> list(static_cast<size_t>(c.size));
    // The names are made with std::to_string, so the expected results can use the old indices as
    // text.
    for (int i = 0; i < c.size; ++i) list[static_cast<size_t>(i)].m_strName = std::to_string(i).c_str();
    op(list, c.first, c.last, c.destination, c.mode);
    EXPECT_EQ(Names(list), c.result) << c.what;
  }
}

// The three entry kinds must behave the same on every case.
TEST_F(PaletteTest, RangeOperations) {
  CheckRangeOperation<cEdBlock>(MoveBlocks);
  CheckRangeOperation<cEdChara>(MoveCharas);
  CheckRangeOperation<cEdItem>(MoveItems);
}

// Character 1 gets a flow with one command that owns a Move object, so a shallow copy would make
// two entries share it.
TEST_F(PaletteTest, CopiesInsertedByTheRangeOperationAreIndependent) {
  cVector<cEdChara> list(3);
  list[1].m_vFlow.Recreate(1);
  list[1].m_vFlow[0].m_vCmd.Recreate(1);
  list[1].m_vFlow[0].m_vCmd[0].m_Move.Create();
  MoveCharas(list, 1, 1, 1, kRangeCopyInsert);
  ASSERT_EQ(list.size(), 4u);
  // The copy placed at index 2 must point to its own Move object, not to the one it was copied
  // from.
  EXPECT_NE(list[1].m_vFlow[0].m_vCmd[0].m_Move.Get(), list[2].m_vFlow[0].m_vCmd[0].m_Move.Get());
}

// Inheritance stores a parent's position, not its identity. After a move, entries follow whatever
// now sits at their index.
TEST_F(PaletteTest, ReferencesKeepTheirIndicesAfterAMove) {
  g_CommonPalette.m_vBlock = {cEdBlock(), Named<cEdBlock>("一", 11), Named<cEdBlock>("二", 12),
                              Named<cEdBlock>("三", 13)};
  stageBlocks_ = {cEdBlock(), Named<cEdBlock>("s", 1)};
  stageBlocks_[1].m_nInheritSource = kInheritCommon;
  stageBlocks_[1].m_nInheritIndex = 1;
  // Flag 0 takes the name and flag 2 the graphic, as the checks below show.
  stageBlocks_[1].m_bbInherit[0] = 1;
  stageBlocks_[1].m_bbInherit[2] = 1;
  cVector<cEdBlock> cells(2);
  // The cell copies the stage entry's flags but points to common block 3, so that it can be told
  // apart from the stage entry.
  cells[1] = stageBlocks_[1];
  cells[1].m_nInheritIndex = 3;
  stageBlocks_[1].ApplyInherit();
  EXPECT_EQ(stageBlocks_[1].m_nGraphicNo, 11);

  // Common block 1 moves to the end: position 1 now holds the former 2.
  MoveBlocks(g_CommonPalette.m_vBlock, 1, 1, 4, kRangeMove);
  EXPECT_EQ(Names(g_CommonPalette.m_vBlock), (std::vector<std::string>{"", "二", "三", "一"}));
  UpdateEntriesFromCommon(stageBlocks_, cells);
  // The stage entry keeps index 1, which now holds "二", so it takes that name and graphic 12.
  EXPECT_EQ(stageBlocks_[1].m_nInheritIndex, 1);
  EXPECT_STREQ(stageBlocks_[1].m_strName.c_str(), "二");
  EXPECT_EQ(stageBlocks_[1].m_nGraphicNo, 12);
  // The cell's index 3 now holds the moved "一".
  EXPECT_STREQ(cells[1].m_strName.c_str(), "一");

  // Deleting the end leaves the cell's parent past the list: it loses its
  // source on the next re-application.
  MoveBlocks(g_CommonPalette.m_vBlock, 3, 3, 0, kRangeDelete);
  UpdateEntriesFromCommon(stageBlocks_, cells);
  EXPECT_EQ(cells[1].m_nInheritSource, kInheritNone);
  // The common list now has three entries, so index 3 is past its end. The source falls back to
  // none, but the stale index 3 is kept.
  EXPECT_EQ(cells[1].m_nInheritIndex, 3);
}

// Eleven common characters make index 10 valid and 11 not; three stage characters make 2 valid and
// 3 not. Sources 0 and 7 are given no range check, and the index and flags are stored as given.
TEST_F(PaletteTest, SetDefaultInheritance) {
  g_CommonPalette.m_vChara.resize(11);
  g_CommonPalette.m_vChara[10] = Named<cEdChara>("親10", 40);
  stageCharas_.resize(3);
  cVector<uint8_t> flags(37, 0);
  flags[0] = 1;
  flags[9] = 1;
  struct Case {
    int source, index;
    bool valid;
  } cases[] = {{1, 10, true}, {1, 11, false}, {1, -1, false}, {1, 70000, false}, {2, 2, true},
               {2, 3, false}, {0, 5, true},   {7, 5, true}};
  for (const auto& c : cases) {
    cEdChara e = Named<cEdChara>("自分", 3);
    // Every flag starts at 1, so an invalid case must clear them, not just leave them alone.
    e.m_bbInherit.Fill(1);
    SetDefaultInheritance(e, kPaletteChara, c.source, c.index, flags);
    if (c.valid) {
      EXPECT_EQ(e.m_nInheritSource, c.source) << c.source << "/" << c.index;
      EXPECT_EQ(e.m_nInheritIndex, c.index);
      EXPECT_EQ(std::vector<uint8_t>(e.m_bbInherit.begin(), e.m_bbInherit.end()),
                std::vector<uint8_t>(flags.begin(), flags.end()));
    } else {
      // On an invalid parent, the source and index drop to 0 and all 37 flags are zero.
      EXPECT_EQ(e.m_nInheritSource, 0) << c.source << "/" << c.index;
      EXPECT_EQ(e.m_nInheritIndex, 0);
      EXPECT_EQ(e.m_bbInherit.size(), 37u);
      for (auto f : e.m_bbInherit) EXPECT_EQ(f, 0);
    }
  }
  // The inheritance is applied at once.
  cEdChara e = Named<cEdChara>("自分", 3);
  // With flags 0 and 9 set, the entry takes the parent's name "親10" and graphic 40 at once. Its
  // own name and graphic 3 are lost.
  SetDefaultInheritance(e, kPaletteChara, kInheritCommon, 10, flags);
  EXPECT_STREQ(e.m_strName.c_str(), "親10");
  EXPECT_EQ(e.m_nGraphicNo, 40);
}

// g_boxes counts the message boxes shown. CountBox answers IDOK, as if the user had confirmed each
// one.
int g_boxes = 0;
int CountBox(const char*, const char*, UINT) {
  ++g_boxes;
  return IDOK;
}

// A flag set of another length is taken as given. A message box reports it only while the error
// log is on.
TEST_F(PaletteTest, SetDefaultInheritanceTakesASetOfAnotherLengthAndSaysSo) {
  SetMessageBoxHandler(CountBox);
  g_CommonPalette.m_vBlock.resize(2);
  for (bool logOn : {false, true}) {
    SetErrorLog(logOn ? 1 : 0, logOn ? "EC.txt" : "");
    g_boxes = 0;
    cEdBlock b;
    SetDefaultInheritance(b, kPaletteBlock, kInheritCommon, 1, cVector<uint8_t>(5, 1));
    EXPECT_EQ(b.m_bbInherit.size(), 5u);
    EXPECT_EQ(g_boxes, logOn ? 1 : 0);
    g_boxes = 0;
    // The entry's flags already have length 5 from the first call, so nothing is reported.
    SetDefaultInheritance(b, kPaletteBlock, kInheritCommon, 1, cVector<uint8_t>(5, 1));
    EXPECT_EQ(g_boxes, 0);  // same length now
  }
  // The error log and box handler are global, so they are reset here before later tests run.
  SetErrorLog(0, "");
  SetMessageBoxHandler(nullptr);
}

// In the editor, short stage lists are padded, and the new entry 1 gets the stage default
// inheritance only when its parent exists.
TEST_F(PaletteTest, StagePaletteNormalisationInTheEditor) {
  // The stage default of characters: inherit the name from the common
  // palette; of items: no inheritance.
  g_PrjOption.m_nDefInheritSource[kDefInheritStage][kPaletteChara] = kInheritCommon;
  g_PrjOption.m_vDefInheritCheck[kDefInheritStage][kPaletteChara][0] = 1;
  g_PrjOption.m_nDefInheritSource[kDefInheritStage][kPaletteBlock] = kInheritCommon;
  g_PrjOption.m_vDefInheritCheck[kDefInheritStage][kPaletteBlock][0] = 1;
  g_PrjOption.m_DefChara.m_strName = "既定キャラ";
  g_PrjOption.m_DefItem.m_strName = "既定アイテム";
  g_CommonPalette.m_vChara = {cEdChara(), Named<cEdChara>("コモン1")};
  g_CommonPalette.m_vBlock = {cEdBlock()};  // no common block 1
  cVector<cEdBlock> blocks;
  cVector<cEdChara> charas(1);
  cVector<cEdItem> items = {cEdItem(), Named<cEdItem>("i1"), Named<cEdItem>("i2")};
  // Blocks go from 0 to 2 entries and characters from 1 to 2. The three items are not padded.
  NormalizeStagePalette(blocks, charas, items);
  ASSERT_EQ(blocks.size(), 2u);
  ASSERT_EQ(charas.size(), 2u);
  ASSERT_EQ(items.size(), 3u);
  // Common character 1 exists: entry 1 inherits its name.
  EXPECT_EQ(charas[1].m_nInheritSource, kInheritCommon);
  EXPECT_EQ(charas[1].m_nInheritIndex, 1);
  // Flag 0 is set for characters, so padded character 1 takes the name of common character 1.
  EXPECT_STREQ(charas[1].m_strName.c_str(), "コモン1");
  // Common block 1 does not: no inheritance at all.
  EXPECT_EQ(blocks[1].m_nInheritSource, kInheritNone);
  EXPECT_EQ(blocks[1].m_nInheritIndex, 0);
  for (auto f : blocks[1].m_bbInherit) EXPECT_EQ(f, 0);
  EXPECT_EQ(blocks[1].m_nGraphicNo, 1);
  // The items keep their own entries, except that entry 0's name is cleared.
  EXPECT_EQ(Names(items), (std::vector<std::string>{"", "i1", "i2"}));
}

// The game pads with empty entries and applies no stage default. This holds even with every
// character flag set and common character 1 present.
TEST_F(PaletteTest, StagePaletteNormalisationInTheGame) {
  SetProgramKind(ProgramKind::Game);
  g_PrjOption.m_nDefInheritSource[kDefInheritStage][kPaletteChara] = kInheritCommon;
  g_PrjOption.m_vDefInheritCheck[kDefInheritStage][kPaletteChara].Fill(1);
  g_CommonPalette.m_vChara = {cEdChara(), Named<cEdChara>("コモン1")};
  cVector<cEdBlock> blocks;
  cVector<cEdChara> charas;
  cVector<cEdItem> items(1);
  NormalizeStagePalette(blocks, charas, items);
  ASSERT_EQ(blocks.size(), 2u);
  ASSERT_EQ(charas.size(), 2u);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(charas[1].m_nGraphicNo, 0);
  EXPECT_EQ(charas[1].m_nInheritSource, kInheritNone);
  EXPECT_STREQ(charas[1].m_strName.c_str(), "");
}

// Every entry's references are checked. Block 2's item index 2 is past the two common items, so
// its source becomes 0, and block 1's inheritance from common index 4 is removed.
TEST_F(PaletteTest, StagePaletteNormalisationClampsEveryEntry) {
  g_CommonPalette.m_vItem.resize(2);
  cVector<cEdBlock> blocks = {cEdBlock(), Named<cEdBlock>("b1"), Named<cEdBlock>("b2")};
  blocks[2].m_nItemSource = kInheritCommon;
  blocks[2].m_nItemIndex = 2;
  blocks[1].m_nInheritSource = kInheritCommon;
  blocks[1].m_nInheritIndex = 4;
  cVector<cEdChara> charas(2);
  cVector<cEdItem> items(2);
  NormalizeStagePalette(blocks, charas, items);
  EXPECT_EQ(blocks[2].m_nItemSource, 0);
  EXPECT_EQ(blocks[1].m_nInheritSource, 0);
  EXPECT_EQ(blocks[1].m_nInheritIndex, 0);
}

// Each size comes from the list the source and kind pick. Source none, or an unknown kind such as
// 3, gives -1.
TEST_F(PaletteTest, PaletteSizesAndTheUnboundStagePalette) {
  g_CommonPalette.m_vBlock.resize(5);
  g_CommonPalette.m_vItem.resize(3);
  stageCharas_.resize(7);
  EXPECT_EQ(PaletteListSize(kInheritCommon, kPaletteBlock), 5);
  EXPECT_EQ(PaletteListSize(kInheritCommon, kPaletteItem), 3);
  EXPECT_EQ(PaletteListSize(kInheritStage, kPaletteChara), 7);
  EXPECT_EQ(PaletteListSize(kInheritNone, kPaletteChara), -1);
  EXPECT_EQ(PaletteListSize(kInheritStage, 3), -1);
  // Index 0 of each size array holds the common palette and index 1 the stage palette. The stage
  // blocks were not resized here, so their count is 1.
  const cPaletteSizes sizes = CurrentPaletteSizes();
  EXPECT_EQ(sizes.m_nBlock[0], 5);
  EXPECT_EQ(sizes.m_nItem[0], 3);
  EXPECT_EQ(sizes.m_nChara[1], 7);
  EXPECT_EQ(sizes.m_nBlock[1], 1);
  // Once nothing is bound, the stage lists count as empty: the size is 0 rather than -1, and the
  // block list is empty.
  BindStagePalette(nullptr, nullptr, nullptr);
  EXPECT_EQ(PaletteListSize(kInheritStage, kPaletteChara), 0);
  EXPECT_TRUE(StagePaletteBlocks().empty());
}

}  // namespace
