// The stage record and stage file: the stored layout, reading older and
// damaged files, sizes and their modes, the hit level, players, copies, and
// the game's plain-list reading and writing forms.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data/option_tables.h"
#include "data/stage.h"
#include "platform/fs/files.h"
#include "tests/support/temp_dir.h"
#include "tests/data/stage_test_util.h"

using paltest::ReadRecordBytes;
using paltest::RecordBytes;
using stagetest::Back;
using stagetest::Boxes;
using stagetest::ByteVec;
using stagetest::EntryBytes;
using stagetest::MakeBlock;
using stagetest::MakeChara;
using stagetest::MakeItem;
using stagetest::StageFile;

namespace {

// Adds nothing to stagetest::StageFixture; each test below runs with whatever that fixture
// prepares before it and undoes after it, and the tests read the message boxes it collects through
// Boxes().
class StageTest : public stagetest::StageFixture {};

// A column and row.
struct Pos {
  // Column first, then row, the same order in which CellIndex, SetSize and FindHero take or give
  // them.
  int x, y;
};

// ---- layout ------------------------------------------------------------------------------

TEST_F(StageTest, NewStage) {
  cEdStage s;
  // The stage counts 99 raw members and one string member. A member added to or taken from
  // cEdStage changes these counts, and also changes the stored layout that the byte comparisons
  // below expect.
  EXPECT_EQ(s.RawMemberCount(), 99u);
  EXPECT_EQ(s.StringMemberCount(), 1u);
  EXPECT_EQ(s.m_nWidth, 20);
  EXPECT_EQ(s.m_nHeight, 15);
  // The pitch is the smallest power of two not below the width: for width 20 that is 32, and 1 <<
  // 5 == 32 gives the shift.
  EXPECT_EQ(s.m_nPitch, 32);
  EXPECT_EQ(s.m_nPitchShift, 5);
  // Dot sizes are 32 per cell: 20 × 32 = 640 and 15 × 32 = 480.
  EXPECT_EQ(s.m_nWidthDot, 640);
  EXPECT_EQ(s.m_nHeightDot, 480);
  // Each grid holds pitch × height cells, not width × height: 32 × 15 = 480, where 20 × 15 would
  // give only 300.
  EXPECT_EQ(s.m_vBlockMap.size(), 480u);
  EXPECT_EQ(s.m_vCharaMap.size(), 480u);
  EXPECT_EQ(s.m_vItemMap.size(), 480u);
  EXPECT_EQ(s.m_vValInfo.size(), 1000u);
  EXPECT_EQ(s.m_vRanking, (cVector<std::int32_t>{1, 1, 1, 1, 1}));
  ASSERT_EQ(s.m_vBack.size(), 1u);
  EXPECT_EQ(s.m_vBack[0].m_bByColour, 1);
  EXPECT_EQ(s.m_vBlock.size(), 1u);
  // A new stage places no character, so it has no player.
  EXPECT_EQ(s.HasPlayer(), 0);

  // Written, the new stage is exactly the stated layout with no occupied cell.
  s.Normalize();
  StageFile expected;
  expected.palettes = stagetest::PaletteBytes(s);
  // A default StageFile describes the 20 × 15 layout with empty cell lists, so any difference here
  // is a change in the stored layout itself.
  EXPECT_EQ(RecordBytes(s), expected.Build());
}

TEST_F(StageTest, PitchIsThePowerOfTwoNotBelowTheWidth) {
  struct {
    int width, pitch, shift;
  } cases[] = {{1, 1, 0}, {2, 2, 1}, {20, 32, 5}, {32, 32, 5}, {33, 64, 6}, {512, 512, 9}};
  for (const auto& c : cases) {
    cEdStage s;
    ASSERT_EQ(s.SetSize(c.width, 15, 0, 0), 1);
    EXPECT_EQ(s.m_nPitch, c.pitch) << c.width;
    EXPECT_EQ(s.m_nPitchShift, c.shift) << c.width;
    // The grid follows the pitch: at width 33 it holds 64 × 15 = 960 cells.
    EXPECT_EQ(s.m_vBlockMap.GetSize(), c.pitch * 15) << c.width;
  }
  cEdStage s;
  // CellIndex is row × pitch + column: 2 × 32 + 3 = 67 on a 20-wide stage.
  EXPECT_EQ(s.CellIndex(3, 2), 67);
}

// A 3 × 2 stage with a block at (1, 0) and a character standing on an item
// at (2, 1), byte for byte.
TEST_F(StageTest, GoldenBytesOfASmallStage) {
  cEdStage s;
  // A width of 3 gives pitch 4, so the cell (x, y) has index y × 4 + x.
  ASSERT_EQ(s.SetSize(3, 2, 0, 0), 1);
  s.m_strName = "小さな面";
  s.m_vBlockMap[s.CellIndex(1, 0)] = MakeBlock(5, "壁");
  // (2, 1) is cell 1 × 4 + 2 = 6; the character and the item share that cell, and each lives in
  // its own grid.
  s.m_vCharaMap[s.CellIndex(2, 1)] = MakeChara(7, 1, "敵");
  s.m_vItemMap[s.CellIndex(2, 1)] = MakeItem(3, "コイン");
  s.Normalize();

  StageFile expected;
  expected.SetSize(3, 2);
  expected.name = "小さな面";
  expected.palettes = stagetest::PaletteBytes(s);
  cEdBlock block = MakeBlock(5, "壁");
  block.m_nPosX = 1;
  cEdChara chara = MakeChara(7, 1, "敵");
  chara.m_nPosX = 2;
  chara.m_nPosY = 1;
  // The held-item number is the item's place in the file's item list; the coin is the only item,
  // so it is 0.
  chara.m_nHeldItem = 0;  // the first (and only) item of the file
  cEdItem item = MakeItem(3, "コイン");
  item.m_nPosX = 2;
  item.m_nPosY = 1;
  // cells[0], cells[1] and cells[2] are the block, character and item lists. Each entry pairs the
  // stored cell index with the entry bytes, which carry the position as well.
  expected.cells[0] = {{1, EntryBytes(block)}};
  expected.cells[1] = {{6, EntryBytes(chara)}};
  expected.cells[2] = {{6, EntryBytes(item)}};
  const ByteVec bytes = RecordBytes(s);
  EXPECT_EQ(bytes, expected.Build());

  cEdStage back;
  // Reading back lays each cell out again by its index, so block 5 returns to cell 1 and the
  // character and item return to cell 6.
  ASSERT_TRUE(ReadRecordBytes(back, bytes));
  EXPECT_EQ(back.m_strName, "小さな面");
  EXPECT_EQ(back.m_nWidth, 3);
  EXPECT_EQ(back.m_nPitch, 4);
  EXPECT_EQ(back.m_vBlockMap[1].m_nGraphicNo, 5);
  EXPECT_EQ(back.m_vBlockMap[1].m_strName, "壁");
  EXPECT_EQ(back.m_vCharaMap[6].m_nGraphicNo, 7);
  EXPECT_EQ(back.m_vItemMap[6].m_nGraphicNo, 3);
  // Writing the read stage again gives the same bytes, so nothing is lost or added on the way
  // through memory.
  EXPECT_EQ(RecordBytes(back), bytes);
}

TEST_F(StageTest, CellsAreWrittenWithTheirIndexAndReadBackWithTheirPosition) {
  cEdStage s;
  // On the default pitch of 32, (5, 1) is cell 1 × 32 + 5 = 37, the index that the expected file
  // stores.
  s.m_vBlockMap[s.CellIndex(5, 1)] = MakeBlock(9);
  const ByteVec bytes = RecordBytes(s);
  StageFile expected;
  expected.palettes = stagetest::PaletteBytes(s);
  cEdBlock block = MakeBlock(9);
  // The written entry carries the cell's position, so the expected block needs it set before its
  // bytes are made.
  block.m_nPosX = 5;
  block.m_nPosY = 1;
  expected.cells[0] = {{37, EntryBytes(block)}};
  EXPECT_EQ(bytes, expected.Build());

  cEdStage back;
  ASSERT_TRUE(ReadRecordBytes(back, bytes));
  EXPECT_EQ(back.m_vBlockMap[37].m_nGraphicNo, 9);
  EXPECT_EQ(back.m_vBlockMap[37].m_nPosX, 5);
  EXPECT_EQ(back.m_vBlockMap[37].m_nPosY, 1);
}

// The items are written in row-major order: (0,0), then (4,2), then (6,2), which puts them at
// places 0, 1 and 2 of the item list.
TEST_F(StageTest, HeldItemIsThePositionOfTheItemInTheFile) {
  cEdStage s;
  s.m_vItemMap[s.CellIndex(0, 0)] = MakeItem(1);
  s.m_vItemMap[s.CellIndex(4, 2)] = MakeItem(2);
  s.m_vItemMap[s.CellIndex(6, 2)] = MakeItem(3);
  s.m_vCharaMap[s.CellIndex(4, 2)] = MakeChara(5, 1);  // computer on the second item
  s.m_vCharaMap[s.CellIndex(6, 2)] = MakeChara(5, 0);  // player on the third
  cEdChara noHold = MakeChara(5, 1);
  noHold.m_bHoldItem = 0;
  s.m_vCharaMap[s.CellIndex(0, 0)] = noHold;           // holds nothing
  s.m_vCharaMap[s.CellIndex(8, 8)] = MakeChara(5, 1);  // no item there
  cEdStage back;
  ASSERT_TRUE(ReadRecordBytes(back, RecordBytes(s)));
  // The computer character on (4,2) holds the item at place 1. The player, a character that holds
  // nothing, and one with no item under it all read back as -1.
  EXPECT_EQ(back.m_vCharaMap[s.CellIndex(4, 2)].m_nHeldItem, 1);
  EXPECT_EQ(back.m_vCharaMap[s.CellIndex(6, 2)].m_nHeldItem, -1);
  EXPECT_EQ(back.m_vCharaMap[s.CellIndex(0, 0)].m_nHeldItem, -1);
  EXPECT_EQ(back.m_vCharaMap[s.CellIndex(8, 8)].m_nHeldItem, -1);
}

// Cells beyond the width are never written, and the stored count is the
// number of cells that follow it.
TEST_F(StageTest, CountMatchesTheCellsWrittenWhenCellsLieBeyondTheWidth) {
  cEdStage s;
  s.m_vBlockMap[s.CellIndex(2, 3)] = MakeBlock(4);
  // Column 25 lies inside the 32-cell pitch but beyond width 20. Its index, 3 × 32 + 25 = 121,
  // fits the grid, but the write skips it.
  s.m_vBlockMap[s.CellIndex(25, 3)] = MakeBlock(4);  // column 25 of a 20-wide stage
  const ByteVec bytes = RecordBytes(s);
  StageFile expected;
  expected.palettes = stagetest::PaletteBytes(s);
  cEdBlock block = MakeBlock(4);
  block.m_nPosX = 2;
  block.m_nPosY = 3;
  // Only (2, 3) is stored, at index 3 × 32 + 2 = 98, and the stored count is 1.
  expected.cells[0] = {{98, EntryBytes(block)}};
  EXPECT_EQ(bytes, expected.Build());
}

// A cell that inherits its graphic from an empty parent becomes empty when
// written: it is neither counted nor written.
TEST_F(StageTest, CellsEmptiedByTheirInheritanceAreNotWritten) {
  cEdStage s;
  // The palette gets a second entry, so index 1 exists for the child to inherit from.
  s.m_vBlock.resize(2);
  s.m_vBlock[1] = MakeBlock(0, "空");
  cEdBlock child = MakeBlock(8);
  child.m_nInheritSource = kInheritStage;
  child.m_nInheritIndex = 1;
  // Inheriting the graphic from entry 1, whose graphic is 0, empties the cell when it is written.
  // The block at (3, 1) checks that only that cell drops out.
  child.m_bbInherit[2] = 1;  // the graphic
  s.m_vBlockMap[s.CellIndex(1, 1)] = child;
  s.m_vBlockMap[s.CellIndex(3, 1)] = MakeBlock(6);
  cEdStage back;
  ASSERT_TRUE(ReadRecordBytes(back, RecordBytes(s)));
  EXPECT_EQ(back.m_vBlockMap[back.CellIndex(1, 1)].m_nGraphicNo, 0);
  EXPECT_EQ(back.m_vBlockMap[back.CellIndex(3, 1)].m_nGraphicNo, 6);
}

TEST_F(StageTest, LargerRandomStageRoundTrips) {
  // A fixed seed makes the same stage every run, so a failure can be repeated.
  std::mt19937 random(20240611);
  // Gives a number from 0 to n - 1 by taking the generator's output modulo n.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  cEdStage s;
  // A width of 45 needs pitch 64; cells beyond column 44 exist in the grids but are never filled.
  ASSERT_EQ(s.SetSize(45, 33, 0, 0), 1);
  s.m_strName = "ランダム";
  s.m_dGravity = 0.5;
  s.m_nHitLevel = 13;
  s.m_nBgm = 2;
  s.m_nAutoSpeedX = -480;
  s.m_bReplaySave = 1;
  s.m_vRanking = {1, 0, 1, 0, 1};
  s.m_Sub[kSubEnemyBlock].m_nMarginTop = 7;
  s.m_vBack.resize(3);
  s.m_vBack[2].m_strImage = "bmp\\back.bmp";
  s.m_vBack[2].m_dAutoSpeedX = -1.5;
  s.m_vValInfo[999].m_strName = "最後";
  // 300 random placements may land on the same cell and overwrite each other; all of them are
  // computer characters, so no second player can appear.
  for (int i = 0; i < 300; ++i) {
    const int x = pick(45), y = pick(33);
    switch (pick(3)) {
      case 0: s.m_vBlockMap[s.CellIndex(x, y)] = MakeBlock(1 + pick(50), "b"); break;
      case 1: s.m_vCharaMap[s.CellIndex(x, y)] = MakeChara(1 + pick(50), 1, "c"); break;
      default: s.m_vItemMap[s.CellIndex(x, y)] = MakeItem(1 + pick(50), "i"); break;
    }
  }
  // The only player, placed after the loop so that it overwrites whatever the loop left in the
  // last cell.
  s.m_vCharaMap[s.CellIndex(44, 32)] = MakeChara(2, 0, "主人公");

  const ByteVec bytes = RecordBytes(s);
  cEdStage back;
  ASSERT_TRUE(ReadRecordBytes(back, bytes));
  EXPECT_EQ(RecordBytes(back), bytes);
  EXPECT_EQ(CompareRecords(back, s), 1);
  for (int i = 0; i < s.CellCount(); ++i) {
    EXPECT_EQ(IsSameBlock(back.m_vBlockMap[i], s.m_vBlockMap[i]), 1) << i;
    EXPECT_EQ(IsSameChara(back.m_vCharaMap[i], s.m_vCharaMap[i]), 1) << i;
    EXPECT_EQ(IsSameItem(back.m_vItemMap[i], s.m_vItemMap[i]), 1) << i;
  }
  int x = 0, y = 0;
  // FindHero returns the player's cell index and fills in its column and row.
  EXPECT_EQ(back.FindHero(&x, &y), back.CellIndex(44, 32));
  EXPECT_EQ(x, 44);
  EXPECT_EQ(y, 32);
  EXPECT_EQ(back.m_vBack[2].m_strImage, "bmp\\back.bmp");
  EXPECT_EQ(back.m_vValInfo[999].m_strName, "最後");
}

// ---- large stages through files ---------------------------------------------------------

// A stage of the largest width with every cell holding a block, a character
// with a flow of one command and an item, their values varied by position.
void FillFullStage(cEdStage& s, int height) {
  // At the largest allowed width; if the resize fails, the ASSERT leaves this helper early and
  // gtest records the failure.
  ASSERT_EQ(s.SetSize(kMaxStageSize, height, 0, 0), 1);
  s.m_strName = "満杯";
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < kMaxStageSize; ++x) {
      const int i = s.CellIndex(x, y);
      // Gives each cell its own name text, so the names vary by position.
      const std::string tag = std::to_string(x * 7 + y);
      s.m_vBlockMap[i] = MakeBlock(1 + (x + y) % 90, ("b" + tag).c_str());
      // Every third column reuses one name, so equal names are stored in many cells.
      cEdChara chara = MakeChara(1 + x % 60, 1, (x % 3 == 0 ? "敵キャラ" : "c" + tag).c_str());
      chara.m_nHP = x * 3 + y;
      // A flow with one command gives each character more than its fixed fields to store.
      chara.m_vFlow.resize(1);
      chara.m_vFlow[0].m_vCmd.resize(1);
      s.m_vCharaMap[i] = chara;
      s.m_vItemMap[i] = MakeItem(1 + y % 40, ("i" + tag).c_str());
    }
  }
  // The one player replaces the computer character at (5, 3).
  s.m_vCharaMap[s.CellIndex(5, 3)] = MakeChara(2, 0, "主人公");
}

// Saved to a file, the full stage is exactly the bytes it gives in memory; read
// back from the file (through many reading windows) and saved again, it gives
// the same bytes once more.
TEST_F(StageTest, ALargeFullStageRoundTripsThroughFilesByteForByte) {
  // The scoped directory is where the relative names below land while it lives, as the reads
  // through dir.path() show.
  testsupport::ScopedTempDir dir;
  cEdStage s;
  FillFullStage(s, 24);
  const ByteVec inMemory = RecordBytes(s);
  // Makes sure the file spans more than eight 256 KiB windows, the window size the cut test below
  // uses.
  ASSERT_GT(inMemory.size(), 8u * 256 * 1024);
  ASSERT_TRUE(s.Save("full.stg4_981"));
  EXPECT_EQ(testsupport::ReadHostFile(dir.path() + "/full.stg4_981"), inMemory);

  cEdStage back;
  ASSERT_TRUE(back.Load("full.stg4_981"));
  // After the read each grid holds pitch × height cells, whatever the file held.
  ASSERT_EQ(back.m_vBlockMap.GetSize(), back.CellCount());
  ASSERT_EQ(back.m_vCharaMap.GetSize(), back.CellCount());
  ASSERT_EQ(back.m_vItemMap.GetSize(), back.CellCount());
  for (int i = 0; i < s.CellCount(); ++i) {
    ASSERT_EQ(IsSameBlock(back.m_vBlockMap[i], s.m_vBlockMap[i]), 1) << i;
    ASSERT_EQ(IsSameChara(back.m_vCharaMap[i], s.m_vCharaMap[i]), 1) << i;
    ASSERT_EQ(IsSameItem(back.m_vItemMap[i], s.m_vItemMap[i]), 1) << i;
  }
  EXPECT_EQ(back.FindHero(), back.CellIndex(5, 3));
  // Every computer character holds the item of its cell, whose position in
  // the item part is its row-major position; the player holds none.
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < kMaxStageSize; ++x) {
      const bool hero = x == 5 && y == 3;
      // Every cell holds an item, so on rows of kMaxStageSize cells the item at (x, y) is written
      // at place y × kMaxStageSize + x: (0, 1), for one, holds item kMaxStageSize.
      ASSERT_EQ(back.m_vCharaMap[back.CellIndex(x, y)].m_nHeldItem, hero ? -1 : y * kMaxStageSize + x) << x << "," << y;
    }
  }
  // A second save of the read stage gives the same bytes as the first stage in memory.
  ASSERT_TRUE(back.Save("again.stg4_981"));
  EXPECT_EQ(testsupport::ReadHostFile(dir.path() + "/again.stg4_981"), inMemory);
}

// A save that fails part way (the disk full after some buffers) returns 0 and
// leaves the last good file as it was, with no temporary beside it.
TEST_F(StageTest, AFailedSaveOfALargeStageLeavesTheLastGoodFile) {
  testsupport::ScopedTempDir dir;
  cEdStage s;
  FillFullStage(s, 24);
  ASSERT_TRUE(s.Save("full.stg4_981"));
  const auto good = testsupport::ReadHostFile(dir.path() + "/full.stg4_981");
  s.m_vBlockMap[0] = MakeBlock(3, "changed");
  // The hook lets failAfter writes succeed and then fails every later one: 0 fails at once, and 1
  // and 5 fail after one or five good writes.
  for (int failAfter : {0, 1, 5}) {
    SCOPED_TRACE(failAfter);
    int writes = 0;
    SetWriteFaultHook([&](const std::string&) { return writes++ >= failAfter; });
    EXPECT_EQ(s.Save("full.stg4_981"), 0);
    SetWriteFaultHook(nullptr);
    // A failed save leaves the last good file exactly as it was.
    EXPECT_EQ(testsupport::ReadHostFile(dir.path() + "/full.stg4_981"), good);
    int files = 0;
    // Exactly one entry may remain in the directory, so no partly written file is left beside the
    // stage.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      ++files;
      EXPECT_EQ(entry.path().filename(), "full.stg4_981");
    }
    EXPECT_EQ(files, 1);
  }
}

// Every cut of a large stage file fails the load; a cut among the cell lists
// leaves every grid whole (pitch × height cells), the cells after the cut
// empty.
TEST_F(StageTest, CutCopiesOfALargeStageFailToLoadAndLeaveWholeGrids) {
  testsupport::ScopedTempDir dir;
  cEdStage s;
  FillFullStage(s, 12);
  const ByteVec bytes = RecordBytes(s);
  const size_t window = 256 * 1024;
  // The cuts include window - 2 and window + 3, which lie just before and just after the end of
  // the first 256 KiB window.
  for (size_t cut : {bytes.size() / 5, window - 2, window + 3, bytes.size() / 2, bytes.size() * 4 / 5,
                     bytes.size() - 4, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    testsupport::WriteHostFile(dir.path() + "/cut.stg4_981", ByteVec(bytes.begin(), bytes.begin() + cut));
    cEdStage t;
    EXPECT_FALSE(t.Load("cut.stg4_981"));
    // The width is read before any cut point, so even a failed load takes it from the file.
    EXPECT_EQ(t.m_nWidth, kMaxStageSize);
    EXPECT_EQ(t.m_vBlockMap.GetSize(), t.CellCount());
    EXPECT_EQ(t.m_vCharaMap.GetSize(), t.CellCount());
    EXPECT_EQ(t.m_vItemMap.GetSize(), t.CellCount());
    // A cut in the first half ends before the items at the end of the grid, so the last item cell
    // has to stay empty.
    if (cut < bytes.size() / 2) { EXPECT_EQ(t.m_vItemMap[t.CellCount() - 1].m_nGraphicNo, 0); }
  }
  // A cut file only fails its load; it never sets the error stop.
  EXPECT_FALSE(g_bErrorStop);
}

// ---- damaged and older files --------------------------------------------------------------

// A small valid file to damage: a 3 × 2 stage with one block at (1, 0).
StageFile SmallFile() {
  // A 3 × 2 stage has pitch 4, so index 1 is the cell (1, 0).
  StageFile f;
  f.SetSize(3, 2);
  cEdBlock block = MakeBlock(5);
  block.m_nPosX = 1;
  f.cells[0] = {{1, EntryBytes(block)}};
  return f;
}

TEST_F(StageTest, TrailerAndDamagedCellListsFailCleanly) {
  struct Case {
    const char* what;
    bool loads;
    void (*change)(StageFile&);
    // True only for the case that cuts the bytes inside the one block entry.
    bool cutInsideTheBlock = false;
  } cases[] = {
      {"intact", true, [](StageFile&) {}},
      {"trailer missing", false, [](StageFile& f) { f.trailer = false; }},
      {"version 173 without trailer", false,
       [](StageFile& f) {
         // Files of version 173 and later have to end with the trailer; this one lacks it, so it
         // fails.
         f.version = 173;
         f.trailer = false;
       }},
      {"version 173 with trailer", true, [](StageFile& f) { f.version = 173; }},
      {"version 172 without trailer", true,
       [](StageFile& f) {
         // Version 172 stores no trailer, so one without it still loads.
         f.version = 172;
         f.trailer = false;
       }},
      {"row beyond the height", false, [](StageFile& f) { f.cells[0][0].index = 2 * 4 + 1; }},
      {"column beyond the width", false, [](StageFile& f) { f.cells[0][0].index = 3; }},
      {"index far outside", false, [](StageFile& f) { f.cells[0][0].index = 0xFFFFFFF0u; }},
      {"width 0", false, [](StageFile& f) { f.fields[stagetest::fWidth].value = 0; }},
      {"height 0", false, [](StageFile& f) { f.fields[stagetest::fHeight].value = 0; }},
      {"width 513", false, [](StageFile& f) { f.SetSize(513, 2); }},
      {"negative height", false, [](StageFile& f) { f.fields[stagetest::fHeight].value = -2; }},
      {"pitch below the width", false,
       [](StageFile& f) {
         // Pitch 2 is below width 3, while shift 1 agrees with pitch 2, so the failure can only
         // come from the width check.
         f.fields[stagetest::fPitch].value = 2;
         f.fields[stagetest::fShift].value = 1;
       }},
      {"pitch and shift disagree", false, [](StageFile& f) { f.fields[stagetest::fPitch].value = 8; }},
      {"cell count beyond the file", false, [](StageFile& f) { f.storedCount[1] = 0x10000000; }},
      {"cut inside a cell", false, [](StageFile&) {}, true},
  };
  for (const Case& c : cases) {
    StageFile f = SmallFile();
    c.change(f);
    ByteVec bytes = f.Build();
    // Cuts 18 bytes past the start of the cell part, inside the only stored block.
    if (c.cutInsideTheBlock) bytes.resize(f.CellsOffset() + 8 + 10);
    cEdStage s;
    EXPECT_EQ(ReadRecordBytes(s, bytes), c.loads) << c.what;
    if (c.loads) {
      // A case that loads has to leave block 5 at cell 1.
      EXPECT_EQ(s.m_vBlockMap[1].m_nGraphicNo, 5) << c.what;
    }
  }
  // Every damaged case fails without asking to close the program and without setting the error
  // stop.
  EXPECT_TRUE(NoCloseRequested());
  EXPECT_FALSE(g_bErrorStop);
}

// Cell indices are taken apart with the pitch the file was written with.
TEST_F(StageTest, CellsOfAFileWithAWiderPitchLandInTheirColumnAndRow) {
  StageFile f = SmallFile();
  // The file says pitch 8 and shift 3, wider than the 4 that width 3 needs.
  f.fields[stagetest::fPitch].value = 8;
  f.fields[stagetest::fShift].value = 3;
  // With pitch 8, index 10 is row 1 and column 2.
  f.cells[0][0].index = (1 << 3) + 2;  // column 2, row 1
  cEdStage s;
  ASSERT_TRUE(ReadRecordBytes(s, f.Build()));
  // The read stage uses its own pitch, 4, so the block lands at 1 × 4 + 2 = 6, not at index 10.
  EXPECT_EQ(s.m_nPitch, 4);
  EXPECT_EQ(s.m_vBlockMap[s.CellIndex(2, 1)].m_nGraphicNo, 5);
}

// Files of older versions, each with the members its version stored; the
// members the conversion sets hold other values beforehand.
TEST_F(StageTest, OlderFilesAreConverted) {
  struct Case {
    DWORD version;
    void (*prepare)(StageFile&);
    void (*check)(const cEdStage&);
  } cases[] = {
      {60,
       [](StageFile& f) {
         f.backs[0].byColour = 0;
         f.backs[0].colour = 40;
         f.backs[0].front = 1;
         f.names = {"a"};
       },
       [](const cEdStage& s) {
         ASSERT_EQ(s.m_vBack.size(), 1u);
         EXPECT_EQ(s.m_vBack[0].m_bShowAtStart, 1);
         EXPECT_EQ(s.m_vBack[0].m_bByColour, 0);
         EXPECT_EQ(s.m_vBack[0].m_nColour, 40);
         EXPECT_EQ(s.m_vBack[0].m_bFront, 1);
         // A version-60 file gets a horizontal scroll of 0.1 for its background.
         EXPECT_EQ(s.m_vBack[0].m_dScrollX, 0.1);
         EXPECT_EQ(s.m_vValInfo[0].m_strName, "a");
       }},
      {61,
       [](StageFile& f) {
         f.backs[0].scrollX = 0.5;
         f.backs[0].autoY = 1;
         f.names = {"b"};
       },
       [](const cEdStage& s) {
         EXPECT_EQ(s.m_vBack[0].m_dScrollX, 0.5);
         // The version-61 automatic vertical scroll becomes a scroll of 1.0 with an automatic
         // speed of 0.1.
         EXPECT_EQ(s.m_vBack[0].m_dScrollY, 1.0);  // converted auto-scroll
         EXPECT_EQ(s.m_vBack[0].m_dAutoSpeedY, 0.1);
         EXPECT_EQ(s.m_vBack[0].m_dExtraX, 0);
         EXPECT_EQ(s.m_vValInfo[0].m_strName, "b");
       }},
      {124,
       [](StageFile& f) { f.subs[2] = {1, 0, 0, 0, 4, 5, 6, 7}; },
       [](const cEdStage& s) {
         EXPECT_EQ(s.m_Sub[2].m_bVanishLeft, 1);
         EXPECT_EQ(s.m_Sub[2].m_nMarginLeft, 4);
         EXPECT_EQ(s.m_Sub[2].m_nMarginBottom, 7);
       }},
      {154,
       [](StageFile& f) {
         f.fields[stagetest::fHeroWalkCharaW].value = 20;
         f.fields[stagetest::fHeroWalkCharaH].value = 28;
         f.fields[stagetest::fEnemyWalkCharaW].value = 10;
         f.fields[stagetest::fEnemyWalkCharaH].value = 22;
       },
       [](const cEdStage& s) {
         // A version-154 file takes the fly sizes from the stored walk sizes: 20 × 28 for the
         // player and 10 × 22 for computer characters.
         EXPECT_EQ(s.m_nHeroFlyCharaW, 20);
         EXPECT_EQ(s.m_nHeroFlyCharaH, 28);
         EXPECT_EQ(s.m_nEnemyFlyCharaW, 10);
         EXPECT_EQ(s.m_nEnemyFlyCharaH, 22);
         EXPECT_EQ(s.m_nHeroWalkCharaPos, 0);
         EXPECT_EQ(s.m_nHeroFlyCharaPos, 0);
         EXPECT_EQ(s.m_nEnemyWalkCharaPos, 0);
         EXPECT_EQ(s.m_nEnemyFlyCharaPos, 0);
         EXPECT_EQ(s.m_bBgmLoop, 1);
       }},
      {165, [](StageFile&) {}, [](const cEdStage& s) { EXPECT_EQ(s.m_bBgmLoop, 1); }},
      {166, [](StageFile&) {}, [](const cEdStage& s) { EXPECT_EQ(s.m_bBgmLoop, 0); }},
      {172, [](StageFile& f) { f.trailer = false; }, [](const cEdStage& s) { EXPECT_EQ(s.m_nWidth, 20); }},
      {180, [](StageFile&) {},
       [](const cEdStage& s) { EXPECT_EQ(s.m_vRanking, (cVector<std::int32_t>{1, 1, 1, 0, 0})); }},
      {180, [](StageFile& f) { f.ranking = {1, 0, 1}; },
       [](const cEdStage& s) { EXPECT_EQ(s.m_vRanking, (cVector<std::int32_t>{1, 0, 1, 0, 0})); }},
      {181, [](StageFile&) {},
       [](const cEdStage& s) { EXPECT_EQ(s.m_vRanking, (cVector<std::int32_t>{1, 1, 1, 1, 1})); }},
      {182, [](StageFile&) {}, [](const cEdStage& s) { EXPECT_EQ(s.m_bStatusWindow, 1); }},
      {183, [](StageFile&) {}, [](const cEdStage& s) { EXPECT_EQ(s.m_bNoClearWait, 0); }},
      {198, [](StageFile&) {}, [](const cEdStage& s) { EXPECT_EQ(s.m_bBgmKeep, 0); }},
      {199, [](StageFile&) {},
       [](const cEdStage& s) {
         EXPECT_EQ(s.m_nHeroWalkBlockW, 16);
         EXPECT_EQ(s.m_nHeroWalkBlockH, 24);
         EXPECT_EQ(s.m_nHeroFlyBlockW, 16);
         EXPECT_EQ(s.m_nHeroFlyBlockH, 16);
         EXPECT_EQ(s.m_nHeroWalkBlockPos, 1);
         EXPECT_EQ(s.m_nHeroFlyBlockPos, 0);
         EXPECT_EQ(s.m_nBlockRangeShow, 0);
         EXPECT_EQ(s.m_nBlockRangeColour, 5);
         EXPECT_EQ(s.m_nEnemyWalkBlockW, 16);
         EXPECT_EQ(s.m_nEnemyWalkBlockH, 30);
         EXPECT_EQ(s.m_nEnemyFlyBlockW, 16);
         EXPECT_EQ(s.m_nEnemyFlyBlockH, 30);
         EXPECT_EQ(s.m_nEnemyWalkBlockPos, 1);
         EXPECT_EQ(s.m_nEnemyFlyBlockPos, 1);
       }},
      {207, [](StageFile&) {}, [](const cEdStage& s) { EXPECT_EQ(s.m_nWheelMode, 0); }},
      {208, [](StageFile&) {}, [](const cEdStage& s) { EXPECT_EQ(s.m_nWheelMode, 77); }},
      {224, [](StageFile&) {}, [](const cEdStage& s) { EXPECT_EQ(s.m_bShowReady, 0); }},
      {753, [](StageFile& f) { f.names = {"x", "y", "z"}; },
       [](const cEdStage& s) {
         // Version 753 pads the three stored names out to 1000 with empty names; from version 754
         // on, the stored count stands, as the next case shows.
         ASSERT_EQ(s.m_vValInfo.size(), 1000u);
         EXPECT_EQ(s.m_vValInfo[2].m_strName, "z");
         EXPECT_EQ(s.m_vValInfo[3].m_strName, "");
       }},
      {754, [](StageFile& f) { f.names = {"x", "y", "z"}; },
       [](const cEdStage& s) { EXPECT_EQ(s.m_vValInfo.size(), 3u); }},
      {875,
       [](StageFile& f) {
         f.backs[0].autoX = 1;
         f.backs[0].scrollX = 2.0;
         f.backs[0].scrollY = 0.25;
       },
       [](const cEdStage& s) {
         // At version 875, the automatic horizontal flag with a scroll of 2.0 turns into an
         // automatic speed of 2.0 and a scroll of 1.0.
         EXPECT_EQ(s.m_vBack[0].m_dAutoSpeedX, 2.0);
         EXPECT_EQ(s.m_vBack[0].m_dScrollX, 1.0);
         EXPECT_EQ(s.m_vBack[0].m_dScrollY, 0.25);
         EXPECT_EQ(s.m_vBack[0].m_dAutoSpeedY, 0);
       }},
      {967, [](StageFile&) {}, [](const cEdStage& s) { EXPECT_EQ(s.m_bReplaySave, 1); }},
      {968, [](StageFile&) {}, [](const cEdStage& s) { EXPECT_EQ(s.m_bReplaySave, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    StageFile f;
    f.version = c.version;
    // kStageTrailerVersion is the version from which the built file ends with the trailer.
    f.trailer = c.version >= kStageTrailerVersion;
    c.prepare(f);
    cEdStage s;
    // What the conversions set, set otherwise before the read.
    s.m_bBgmLoop = s.m_bStatusWindow = s.m_bNoClearWait = s.m_bBgmKeep = s.m_bShowReady = 77;
    s.m_bReplaySave = s.m_nWheelMode = s.m_nBlockRangeColour = s.m_nEnemyWalkBlockH = 77;
    s.m_nHeroWalkCharaPos = s.m_nHeroFlyCharaPos = s.m_nEnemyWalkCharaPos = s.m_nEnemyFlyCharaPos = 77;
    ASSERT_TRUE(ReadRecordBytes(s, f.Build()));
    c.check(s);
  }
}

// ---- size ---------------------------------------------------------------------------------------

TEST_F(StageTest, SetSizeKeepsTheCellsOfTheSidesItsModesKeep) {
  struct Case {
    int width, height, modeX, modeY;
    // Mode 0 keeps the left or top side; mode 1 keeps the right or bottom side.
    Pos from, to;  // a block at `from` of the 30 × 20 stage ends at `to`
  } cases[] = {
      {20, 15, 0, 0, {19, 14}, {19, 14}},  // the top-left 20 × 15 cells stay
      {20, 15, 1, 1, {10, 5}, {0, 0}},     // the bottom-right ones stay
      {20, 15, 1, 0, {29, 0}, {19, 0}},
      {20, 15, 0, 1, {0, 19}, {0, 14}},
      {35, 24, 1, 1, {0, 0}, {5, 4}},  // growing at the left and top
      {35, 24, 0, 0, {29, 19}, {29, 19}},
  };
  for (const Case& c : cases) {
    cEdStage s;
    ASSERT_EQ(s.SetSize(30, 20, 0, 0), 1);
    s.m_vBlockMap[s.CellIndex(c.from.x, c.from.y)] = MakeBlock(3);
    s.m_vItemMap[s.CellIndex(c.from.x, c.from.y)] = MakeItem(4);
    s.m_vCharaMap[s.CellIndex(c.from.x, c.from.y)] = MakeChara(5, 1);
    ASSERT_EQ(s.SetSize(c.width, c.height, c.modeX, c.modeY), 1);
    EXPECT_EQ(s.m_nWidth, c.width);
    EXPECT_EQ(s.m_nHeight, c.height);
    // The dot sizes follow the new size, at 32 per cell.
    EXPECT_EQ(s.m_nWidthDot, c.width * 32);
    EXPECT_EQ(s.m_nHeightDot, c.height * 32);
    ASSERT_EQ(s.m_vCharaMap.GetSize(), s.CellCount());
    int blocks = 0, at = -1;
    for (int i = 0; i < s.CellCount(); ++i) {
      // Counts the blocks left in the grid and notes the last cell that holds one; exactly one has
      // to survive, at the expected cell.
      if (s.m_vBlockMap[i].m_nGraphicNo) ++blocks, at = i;
    }
    EXPECT_EQ(blocks, 1);
    const int want = s.CellIndex(c.to.x, c.to.y);
    EXPECT_EQ(at, want) << c.width << "x" << c.height << " mode " << c.modeX << c.modeY;
    EXPECT_EQ(s.m_vItemMap[want].m_nGraphicNo, 4);
    EXPECT_EQ(s.m_vCharaMap[want].m_nGraphicNo, 5);
  }
}

TEST_F(StageTest, SetSizeDropsCellsOfTheStripsItRemoves) {
  cEdStage s;
  ASSERT_EQ(s.SetSize(30, 20, 0, 0), 1);
  // Column 25 lies beyond the new width of 20, and row 18 beyond the new height of 15, so both
  // blocks go.
  s.m_vBlockMap[s.CellIndex(25, 3)] = MakeBlock(3);
  s.m_vBlockMap[s.CellIndex(3, 18)] = MakeBlock(3);
  ASSERT_EQ(s.SetSize(20, 15, 0, 0), 1);
  for (const auto& b : s.m_vBlockMap) EXPECT_EQ(b.m_nGraphicNo, 0);
}

// The player in a strip that a resize drops moves to the first empty
// character cell, whichever edge the strip is at; a computer character at the
// top-left stays where it is.
TEST_F(StageTest, SetSizeRescuesThePlayerFromEveryDroppedEdge) {
  struct Case {
    int modeX, modeY;
    Pos hero;  // on the 30 × 20 stage
    Pos want;  // on the 20 × 15 one
  } cases[] = {
      {0, 0, {25, 3}, {1, 0}},    // right strip
      {0, 0, {3, 17}, {1, 0}},    // bottom strip
      {1, 0, {2, 3}, {1, 0}},     // left strip
      {0, 1, {4, 1}, {1, 0}},     // top strip
      {1, 1, {29, 19}, {19, 14}}, // kept in the corner
      {0, 0, {5, 5}, {5, 5}},     // kept
  };
  for (const Case& c : cases) {
    cEdStage s;
    ASSERT_EQ(s.SetSize(30, 20, 0, 0), 1);
    // The computer character that ends at the new top-left.
    const Pos enemy{c.modeX ? 10 : 0, c.modeY ? 5 : 0};
    s.m_vCharaMap[s.CellIndex(enemy.x, enemy.y)] = MakeChara(8, 1, "敵");
    s.m_vCharaMap[s.CellIndex(c.hero.x, c.hero.y)] = MakeChara(2, 0, "主人公");
    ASSERT_EQ(s.SetSize(20, 15, c.modeX, c.modeY), 1);
    int x = -1, y = -1;
    EXPECT_NE(s.FindHero(&x, &y), -1);
    // Cell 0 holds the computer character, so a rescued player lands at (1, 0). A player still
    // inside the kept area only shifts, as (29, 19) becomes (19, 14).
    EXPECT_EQ(x, c.want.x) << c.hero.x << "," << c.hero.y;
    EXPECT_EQ(y, c.want.y) << c.hero.x << "," << c.hero.y;
    EXPECT_EQ(s.m_vCharaMap[0].m_strName, "敵");
    int players = 0;
    // A player is any cell with a graphic and control 0; exactly one has to remain.
    for (const auto& ch : s.m_vCharaMap) players += (ch.m_nGraphicNo && ch.m_nControl == 0) ? 1 : 0;
    EXPECT_EQ(players, 1);
  }
  // An empty cell was found each time, so no message box is shown.
  EXPECT_TRUE(Boxes().empty());
}

// The stated case: a player at column 25 of an otherwise empty stage ends at
// cell 0.
TEST_F(StageTest, SetSizeMovesThePlayerToCellZeroOfAnEmptyStage) {
  cEdStage s;
  ASSERT_EQ(s.SetSize(30, 20, 0, 0), 1);
  s.m_vCharaMap[s.CellIndex(25, 3)] = MakeChara(2, 0);
  ASSERT_EQ(s.SetSize(20, 15, 0, 0), 1);
  // On an otherwise empty stage the first empty cell is 0.
  EXPECT_EQ(s.FindHero(), 0);
}

// With every kept cell taken, the player takes the top-left cell and the user
// is told whose place it took.
TEST_F(StageTest, SetSizeTellsWhenThePlayerReplacesACharacter) {
  cEdStage s;
  // Width 21 shrunk to 20 drops column 20. Every kept 20 × 15 cell holds a character, so the
  // player has no empty cell to go to.
  ASSERT_EQ(s.SetSize(21, 15, 0, 0), 1);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 21; ++x) s.m_vCharaMap[s.CellIndex(x, y)] = MakeChara(8, 1, "雑魚");
  s.m_vCharaMap[s.CellIndex(20, 7)] = MakeChara(2, 0, "主人公");
  ASSERT_EQ(s.SetSize(20, 15, 0, 0), 1);
  EXPECT_EQ(s.FindHero(), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  // The box names the character the player replaced.
  EXPECT_NE(Boxes()[0].text.find("雑魚"), std::string::npos);
  EXPECT_EQ(Boxes()[0].caption, "エラー");
}

TEST_F(StageTest, SetSizeRefusesSizesOutsideTheStage) {
  struct {
    int width, height;
  } cases[] = {{0, 15}, {20, 0}, {-3, 15}, {20, -1}, {513, 15}, {20, 513}};
  for (const auto& c : cases) {
    cEdStage s;
    // A block in cell 5 shows that a refused resize leaves the grid and its contents as they were.
    s.m_vBlockMap[5] = MakeBlock(2);
    EXPECT_EQ(s.SetSize(c.width, c.height, 0, 0), 0) << c.width << "x" << c.height;
    EXPECT_EQ(s.m_nWidth, 20);
    EXPECT_EQ(s.m_nHeight, 15);
    EXPECT_EQ(s.m_vBlockMap.size(), 480u);
    EXPECT_EQ(s.m_vBlockMap[5].m_nGraphicNo, 2);
  }
}

TEST_F(StageTest, ScrollLimitsAreLoweredToTheSizeButNeverRaised) {
  cEdStage s;
  ASSERT_EQ(s.SetSize(40, 30, 0, 0), 1);
  s.m_nScrollMinX = 15;
  s.m_nScrollMaxX = 39;
  s.m_nScrollMinY = 2;
  s.m_nScrollMaxY = 29;
  ASSERT_EQ(s.SetSize(25, 20, 0, 0), 1);
  // From 40 × 30 to 25 × 20, the maximums fall to the last column and row (24 and 19) and the
  // minimum X falls from 15 to 5, while a minimum Y of 2 already fits.
  EXPECT_EQ(s.m_nScrollMinX, 5);
  EXPECT_EQ(s.m_nScrollMaxX, 24);
  EXPECT_EQ(s.m_nScrollMinY, 2);
  EXPECT_EQ(s.m_nScrollMaxY, 19);
  // Growing again leaves the lowered limits where they are: the maximum X stays at 24.
  ASSERT_EQ(s.SetSize(40, 30, 0, 0), 1);
  EXPECT_EQ(s.m_nScrollMaxX, 24);
}

// ---- hit level and normalisation ----------------------------------------------------------------

TEST_F(StageTest, HitLevelGivesTheStepValues) {
  // Levels 1 to 10 give that many steps and a speed limit of 6 × level. Levels 11 to 19 give level
  // - 10 steps with the limit held at 60. Levels of 20 and above use the level itself, and levels
  // below 1 become 1.
  struct {
    int level, stored, steps;
    double speedLimit;
  } cases[] = {
      {10, 10, 10, 60}, {13, 13, 3, 60}, {1, 1, 1, 6},  {11, 11, 1, 60}, {19, 19, 9, 60},
      {0, 1, 1, 6},     {-7, 1, 1, 6},   {20, 20, 20, 120}, {35, 35, 35, 210},
      {100000, 100000, 100000, 600000},
      {0x7FFFFFFF, kMaxStoredHitLevel, kMaxStoredHitLevel, 6.0 * kMaxStoredHitLevel},
  };
  for (const auto& c : cases) {
    cEdStage s;
    s.m_dGravity = 0.4;
    s.SetHitLevel(c.level);
    EXPECT_EQ(s.m_nHitLevel, c.stored) << c.level;
    EXPECT_EQ(s.m_nHitSteps, c.steps) << c.level;
    EXPECT_EQ(s.m_dHitSteps, c.steps);
    // Computed in double because 100000 × 100000 is beyond int range.
    const double steps2 = static_cast<double>(c.steps) * c.steps;
    EXPECT_EQ(s.m_dHitSteps2, steps2);
    EXPECT_EQ(s.m_nHitSteps6, 6 * c.steps);
    EXPECT_EQ(s.m_nHitSteps8, 8 * c.steps);
    EXPECT_EQ(s.m_dSpeedLimit, c.speedLimit) << c.level;
    // The limit per step: at level 13 that is 60 / 3 = 20.
    EXPECT_EQ(s.m_dSpeedLimitStep, c.speedLimit / c.steps);
    // Gravity is spread over the square of the steps: at level 13 that is 0.4 / 9.
    EXPECT_EQ(s.m_dGravityStep, 0.4 / steps2);
  }
}

TEST_F(StageTest, AStoredHitLevelOutsideTheOfferedOnesIsClampedWhenRead) {
  StageFile f;
  f.fields[stagetest::fHitLevel].value = 0;
  cEdStage s;
  ASSERT_TRUE(ReadRecordBytes(s, f.Build()));
  // A stored 0 is raised to level 1: one step and a limit of 6 per step.
  EXPECT_EQ(s.m_nHitLevel, 1);
  EXPECT_EQ(s.m_nHitSteps, 1);
  EXPECT_EQ(s.m_dSpeedLimitStep, 6);
}

TEST_F(StageTest, AStoredHitLevelOfTwentyOrMoreIsKeptThroughReadAndSave) {
  StageFile f;
  f.fields[stagetest::fHitLevel].value = 24;
  cEdStage s;
  ASSERT_TRUE(ReadRecordBytes(s, f.Build()));
  EXPECT_EQ(s.m_nHitLevel, 24);
  EXPECT_EQ(s.m_nHitSteps, 24);
  // Level 24 gives 24 steps and a speed limit of 6 × 24 = 144, and the level survives a second
  // write and read.
  EXPECT_EQ(s.m_dSpeedLimit, 144);
  cEdStage back;
  ASSERT_TRUE(ReadRecordBytes(back, RecordBytes(s)));
  EXPECT_EQ(back.m_nHitLevel, 24);
}

TEST_F(StageTest, NormalizeRepairsTheMusicAndThePalette) {
  cEdStage s;
  // kBgmCount is one past the last music number, so Normalize sets it back to 0, while kBgmCount -
  // 1 stays.
  s.m_nBgm = kBgmCount;
  s.Normalize();
  EXPECT_EQ(s.m_nBgm, 0);
  // Normalize also grows each one-entry palette to two entries.
  EXPECT_EQ(s.m_vBlock.size(), 2u);
  EXPECT_EQ(s.m_vChara.size(), 2u);
  EXPECT_EQ(s.m_vItem.size(), 2u);
  s.m_nBgm = kBgmCount - 1;
  s.Normalize();
  EXPECT_EQ(s.m_nBgm, kBgmCount - 1);
}

// ---- players ---------------------------------------------------------------------------------

TEST_F(StageTest, PlaceCharaKeepsOnePlayer) {
  cEdStage s;
  s.m_vCharaMap[s.CellIndex(7, 7)] = MakeChara(8, 1, "敵");

  cEdChara hero = MakeChara(2, 0, "主人公");
  hero.m_bbInherit[1] = 1;
  // PlaceChara takes its character by reference and clears the inherit flag for control on it.
  s.PlaceChara(s.CellIndex(3, 3), hero);
  EXPECT_EQ(hero.m_bbInherit[1], 0);  // "操作" is never inherited by a placed character
  EXPECT_EQ(s.FindHero(), s.CellIndex(3, 3));
  EXPECT_EQ(s.m_vCharaMap[s.CellIndex(7, 7)].m_strName, "敵");

  // A second player elsewhere takes the place of the first.
  cEdChara hero2 = MakeChara(2, 0, "二人目");
  // Placing a second player clears the first player's cell.
  s.PlaceChara(s.CellIndex(9, 9), hero2);
  EXPECT_EQ(s.m_vCharaMap[s.CellIndex(3, 3)].m_nGraphicNo, 0);
  EXPECT_EQ(s.FindHero(), s.CellIndex(9, 9));

  // A computer character over the player moves the player to the first empty cell.
  cEdChara enemy = MakeChara(8, 1, "上書き");
  // A computer character placed over the player takes the cell, and the player moves to the first
  // empty cell, 0.
  s.PlaceChara(s.CellIndex(9, 9), enemy);
  EXPECT_EQ(s.m_vCharaMap[s.CellIndex(9, 9)].m_strName, "上書き");
  EXPECT_EQ(s.FindHero(), 0);
  EXPECT_EQ(s.m_vCharaMap[0].m_strName, "二人目");

  // A player over the player replaces it.
  cEdChara hero3 = MakeChara(3, 0, "三人目");
  // A player placed on the player replaces it, so one player remains.
  s.PlaceChara(0, hero3);
  EXPECT_EQ(s.FindHero(), 0);
  EXPECT_EQ(s.m_vCharaMap[0].m_strName, "三人目");
}

TEST_F(StageTest, RemoveExtraPlayersKeepsTheLastInRowMajorOrder) {
  cEdStage s;
  s.m_vCharaMap[s.CellIndex(10, 0)] = MakeChara(2, 0, "a");
  s.m_vCharaMap[s.CellIndex(0, 4)] = MakeChara(2, 0, "b");
  s.m_vCharaMap[s.CellIndex(1, 4)] = MakeChara(2, 0, "c");
  s.m_vCharaMap[s.CellIndex(5, 5)] = MakeChara(8, 1, "enemy");
  // Of the players at cells 10, 128 and 129, only the last in row-major order, (1, 4), stays; the
  // computer character is left alone.
  s.RemoveExtraPlayers();
  EXPECT_EQ(s.FindHero(), s.CellIndex(1, 4));
  EXPECT_EQ(s.m_vCharaMap[s.CellIndex(10, 0)].m_nGraphicNo, 0);
  EXPECT_EQ(s.m_vCharaMap[s.CellIndex(0, 4)].m_nGraphicNo, 0);
  EXPECT_EQ(s.m_vCharaMap[s.CellIndex(5, 5)].m_strName, "enemy");
}

// ---- copies ---------------------------------------------------------------------------------

TEST_F(StageTest, CopiesTakeEveryFieldListGridAndSubRecord) {
  cEdStage s;
  ASSERT_EQ(s.SetSize(24, 16, 0, 0), 1);
  s.m_strName = "元";
  s.m_nHitLevel = 12;
  s.m_Sub[kSubItem].m_nMarginRight = 9;
  s.m_vRanking[2] = 0;
  s.m_vBlock.push_back(MakeBlock(4, "pal"));
  s.m_vBlockMap[s.CellIndex(23, 15)] = MakeBlock(6, "cell");
  s.m_vCharaMap[s.CellIndex(1, 1)] = MakeChara(2, 0, "hero");
  s.m_vItemMap[s.CellIndex(2, 2)] = MakeItem(3, "item");
  s.m_vBack[0].m_strImage = "bmp\\a.bmp";
  s.m_vValInfo[5].m_strName = "v5";
  s.m_nWheelMode = 1;
  // The source's bytes before any copy, which both copies have to reproduce.
  const ByteVec original = RecordBytes(s);

  cEdStage copy(s);
  cEdStage assigned;
  assigned = s;
  // Checks the copy constructor and assignment the same way, grids included.
  for (cEdStage* c : {&copy, &assigned}) {
    EXPECT_EQ(RecordBytes(*c), original);
    EXPECT_EQ(c->m_nWheelMode, 1);
    EXPECT_EQ(c->m_vBlockMap.GetSize(), s.CellCount());
  }

  // Changing the source leaves the copies as they were.
  s.m_strName = "変更";
  s.m_Sub[kSubItem].m_nMarginRight = 1;
  s.m_vBlockMap[s.CellIndex(23, 15)].m_strName = "changed";
  s.m_vBack[0].m_strImage = "";
  s.m_vValInfo[5].m_strName = "";
  // Resizing the source is the last change; the copies keep their 24 × 16 grids and their bytes.
  ASSERT_EQ(s.SetSize(20, 15, 0, 0), 1);
  EXPECT_EQ(RecordBytes(copy), original);
  EXPECT_EQ(RecordBytes(assigned), original);
}

// g_Stage stays the bound stage palette when a stage is assigned to it.
TEST_F(StageTest, AssigningToTheProgramsStageKeepsItsPaletteBound) {
  // Makes g_Stage's own palettes the bound ones, the state the rest of the check expects.
  BindStagePalette(&g_Stage.m_vBlock, &g_Stage.m_vChara, &g_Stage.m_vItem);
  cEdStage other;
  other.m_vChara.resize(3);
  // Assignment copies other's three characters into g_Stage but keeps the binding on g_Stage's own
  // list.
  g_Stage = other;
  EXPECT_EQ(&StagePaletteCharas(), &g_Stage.m_vChara);
  EXPECT_EQ(StagePaletteCharas().size(), 3u);
  // Copying g_Stage into a new stage does not move the binding to the copy.
  cEdStage back(g_Stage);
  EXPECT_EQ(&StagePaletteCharas(), &g_Stage.m_vChara);
}

// Reading or writing any stage binds its own palette meanwhile and puts the
// program's binding back.
TEST_F(StageTest, StagePaletteOperationsUseTheStagesOwnPalette) {
  cEdStage s;
  s.m_vBlock.resize(2);
  s.m_vBlock[1] = MakeBlock(11, "親");
  cEdBlock child = MakeBlock(3);
  child.m_nInheritSource = kInheritStage;
  child.m_nInheritIndex = 1;
  child.m_bbInherit[2] = 1;  // the graphic
  s.m_vBlockMap[4] = child;
  // The binding in place before the read, which has to be back afterwards.
  cVector<cEdBlock>* bound = &StagePaletteBlocks();
  cEdStage back;
  ASSERT_TRUE(ReadRecordBytes(back, RecordBytes(s)));
  // The child takes graphic 11 from its own stage's palette entry, not from whatever palette is
  // bound.
  EXPECT_EQ(back.m_vBlockMap[4].m_nGraphicNo, 11);
  EXPECT_EQ(&StagePaletteBlocks(), bound);

  // A palette file replaces the stage palette, and the cells inherit from it.
  cEdStage other;
  other.m_vBlock.resize(2);
  other.m_vBlock[1] = MakeBlock(12, "新");
  testsupport::ScopedTempDir dir;
  ASSERT_EQ(other.SavePalette("p.plt4"), 1);
  // Loading the palette file replaces back's palette, and the inheriting cell then shows the new
  // graphic, 12.
  ASSERT_EQ(back.LoadPalette("p.plt4"), 1);
  EXPECT_EQ(back.m_vBlock[1].m_strName, "新");
  EXPECT_EQ(back.m_vBlockMap[4].m_nGraphicNo, 12);
  // A missing palette file returns 0 and leaves the palette as it was.
  EXPECT_EQ(back.LoadPalette("missing.plt4"), 0);
  EXPECT_EQ(back.m_vBlock[1].m_strName, "新");
}

// ---- the game program --------------------------------------------------------------------------

class GameStageTest : public StageTest {
 protected:
  // Puts the program kind back to the editor so that later tests do not run as the game.
  void TearDown() override {
    SetProgramKind(ProgramKind::Editor);
    StageTest::TearDown();
  }
};

TEST_F(GameStageTest, TheGameReadsPlacementsIntoPlainLists) {
  cEdStage s;
  s.m_vItemMap[s.CellIndex(19, 14)] = MakeItem(1, "c");
  s.m_vItemMap[s.CellIndex(0, 0)] = MakeItem(1, "a");
  s.m_vItemMap[s.CellIndex(4, 2)] = MakeItem(1, "b");
  s.m_vCharaMap[s.CellIndex(6, 3)] = MakeChara(5, 1, "enemy");
  s.m_vCharaMap[s.CellIndex(8, 9)] = MakeChara(2, 0, "hero");
  const ByteVec bytes = RecordBytes(s);

  SetProgramKind(ProgramKind::Game);
  cEdStage g;
  // In the game, a new stage starts with no size, no grids and no value names until a read fills
  // them.
  EXPECT_EQ(g.m_nWidth, 0);
  EXPECT_TRUE(g.m_vBlockMap.empty());
  EXPECT_TRUE(g.m_vValInfo.empty());
  ASSERT_TRUE(ReadRecordBytes(g, bytes));
  EXPECT_EQ(g.m_nWidth, 20);
  // The game keeps only placed entries in plain lists, and no block was placed.
  EXPECT_EQ(g.m_vBlockMap.size(), 0u);
  ASSERT_EQ(g.m_vItemMap.size(), 3u);
  // The items come in row-major order of their cells: (0,0), then (4,2), then (19,14), and each
  // keeps its position.
  EXPECT_EQ(g.m_vItemMap[0].m_strName, "a");
  EXPECT_EQ(g.m_vItemMap[1].m_strName, "b");
  EXPECT_EQ(g.m_vItemMap[2].m_strName, "c");
  EXPECT_EQ(g.m_vItemMap[2].m_nPosX, 19);
  EXPECT_EQ(g.m_vItemMap[2].m_nPosY, 14);
  ASSERT_EQ(g.m_vCharaMap.size(), 2u);
  int x = 0, y = 0;
  // The enemy on row 3 comes before the player on row 9, so the player is list entry 1.
  EXPECT_EQ(g.FindHero(&x, &y), 1);
  EXPECT_EQ(x, 8);
  EXPECT_EQ(y, 9);
  EXPECT_EQ(g.HasPlayer(), 1);
  EXPECT_EQ(g.m_vValInfo.size(), 1000u);

  // Whatever the stored indices, a list is read in file order.
  StageFile f;
  cEdItem a = MakeItem(1, "x");
  // The indices 400, 3 and 999999 do not order or place the list; even 999999, outside any grid,
  // is read as the third entry.
  f.cells[2] = {{400, EntryBytes(a)}, {3, EntryBytes(a)}, {999999, EntryBytes(a)}};
  cEdStage h;
  ASSERT_TRUE(ReadRecordBytes(h, f.Build()));
  EXPECT_EQ(h.m_vItemMap.size(), 3u);
}

// The game writes every placement with a cell index of 0, inheritance and
// positions as they are.
TEST_F(GameStageTest, TheGameWritesTheWholePlacementLists) {
  SetProgramKind(ProgramKind::Game);
  cEdStage g;
  ASSERT_TRUE(ReadRecordBytes(g, StageFile().Build()));
  cEdBlock block = MakeBlock(4, "b");
  // In the game, a position outside the stage is written as it stands.
  block.m_nPosX = 300;  // kept as it is
  g.m_vBlockMap.push_back(block);
  g.m_vBlockMap.push_back(MakeBlock(0));  // an empty placement is written too
  g.Normalize();

  StageFile expected;
  expected.palettes = stagetest::PaletteBytes(g);
  // Every placement, the empty one included, is stored with index 0.
  expected.cells[0] = {{0, EntryBytes(block)}, {0, EntryBytes(MakeBlock(0))}};
  EXPECT_EQ(RecordBytes(g), expected.Build());
}

TEST_F(GameStageTest, TheReplayFormTakesSettingsFromTheSecondStage) {
  SetProgramKind(ProgramKind::Game);
  cEdStage played;  // the stage record: palettes and placements
  ASSERT_TRUE(ReadRecordBytes(played, StageFile().Build()));
  played.m_strName = "played";
  played.m_vItemMap.push_back(MakeItem(6, "placed"));
  played.m_vChara.resize(3);
  played.m_vChara[2].m_strName = "palette";

  cEdStage settings;  // the stage as played: settings
  ASSERT_TRUE(ReadRecordBytes(settings, StageFile().Build()));
  settings.m_strName = "settings";
  settings.m_nTimeLimit = 55;
  settings.m_vRanking = {0, 0, 0, 0, 1};
  settings.m_Sub[kSubEnemy].m_nMarginLeft = 3;
  settings.m_vBack.resize(2);
  settings.m_vValInfo[9].m_strName = "v9";

  cRecordFile* file = cRecordFile::ForWriting("");
  // Write gets a file that already holds the current version, the form ReadRecordBytes reads back.
  file->WriteU32(g_nCurVersion);
  // The settings come from the second stage; the palettes and placements come from played.
  played.Write(file, settings);
  ByteVec bytes(file->Bytes().begin(), file->Bytes().end());
  // The test deletes the file object that ForWriting handed it.
  delete file;

  cEdStage back;
  ASSERT_TRUE(ReadRecordBytes(back, bytes));
  EXPECT_EQ(back.m_strName, "settings");
  EXPECT_EQ(back.m_nTimeLimit, 55);
  EXPECT_EQ(back.m_vRanking, (cVector<std::int32_t>{0, 0, 0, 0, 1}));
  EXPECT_EQ(back.m_Sub[kSubEnemy].m_nMarginLeft, 3);
  EXPECT_EQ(back.m_vBack.size(), 2u);
  EXPECT_EQ(back.m_vValInfo[9].m_strName, "v9");
  ASSERT_EQ(back.m_vItemMap.size(), 1u);
  EXPECT_EQ(back.m_vItemMap[0].m_strName, "placed");
  ASSERT_EQ(back.m_vChara.size(), 3u);
  EXPECT_EQ(back.m_vChara[2].m_strName, "palette");
  // The file ends with the trailer.
  ASSERT_GE(bytes.size(), 4u);
  // The last four bytes are put together least significant first. The top byte is widened to 32
  // bits before its shift by 24.
  EXPECT_EQ(bytes[bytes.size() - 4] | bytes[bytes.size() - 3] << 8 | bytes[bytes.size() - 2] << 16 |
                static_cast<std::uint32_t>(bytes[bytes.size() - 1]) << 24,
            kStageTrailer);
}

// ---- option tables ---------------------------------------------------------------------------

TEST(StageOptionTables, CountsAndTheTextsAtTheHitLevelTurn) {
  // The 19 hit-level names match levels 1 to 19. Entries 9 and 10 are where the names turn from
  // level 10 back to level 1 with the same speed limit.
  EXPECT_EQ(OptionCount(HitLevelNames), 19);
  EXPECT_STREQ(HitLevelNames[9], "レベル10 (速度制限=600)");
  EXPECT_STREQ(HitLevelNames[10], "レベル1 (速度制限=600)");
  EXPECT_EQ(OptionCount(ShotPrecisionNames), 6);
  EXPECT_EQ(OptionCount(ExpandXNames), 2);
  EXPECT_EQ(OptionCount(ExpandYNames), 2);
  EXPECT_EQ(OptionCount(RangePosNames), 2);
  EXPECT_EQ(OptionCount(RangePosShortNames), 2);
  EXPECT_EQ(OptionCount(RangeShowNames), 3);
  EXPECT_EQ(OptionCount(RangeColourNames), 8);
  // Entry 5 is the block range colour that the version-199 conversion sets.
  EXPECT_STREQ(RangeColourNames[5], "青紫");
  EXPECT_EQ(OptionCount(WheelDirNames), 2);
}

}  // namespace
