// The world-map edit state on small maps: painting with the chip pen,
// right-button selections into the pen, the copies placed with automatic
// world numbers, the pens kept per palette mode, and the three-level undo
// and redo with its memory checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "editor/core/stage_edit.h"
#include "editor/worldmap/worldmap_edit.h"
#include "tests/editor/worldmap/worldmap_fixture.h"

namespace {

using wmtest::SmallMap;
using wmtest::WorldEventAt;

std::uint32_t CellOf(const cEdWorldMap& map, int x, int y) { return map.m_vCells.At(map.CellIndex(x, y)); }

// The free memory the history's checks see.
std::uint64_t g_freeMemory = 0;
std::uint64_t TestFreeMemory() { return g_freeMemory; }

class WorldEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_freeMemory = std::uint64_t{1} << 32;
    SetFreeMemoryQuery(&TestFreeMemory);
    map_ = SmallMap(8, 6);
    edit_.Reset(map_);
  }
  void TearDown() override { SetFreeMemoryQuery(nullptr); }

  cEdWorldMap map_;
  cWorldMapEditState edit_;
};

TEST_F(WorldEditTest, ThePenPaintsItsChipsInsideTheMapOnly) {
  struct Case {
    const char* what;
    int cols, rows;
    std::vector<std::uint32_t> pen;  // row by row
    int x, y;
    std::vector<std::pair<POINT, std::uint32_t>> expect;
  };
  const Case cases[] = {
      {"one chip", 1, 1, {6}, 2, 3, {{{2, 3}, 6}, {{3, 3}, 2}}},
      {"a 2 x 2 block", 2, 2, {5, 6, 4, 5}, 0, 0, {{{0, 0}, 5}, {{1, 0}, 6}, {{0, 1}, 4}, {{1, 1}, 5}, {{2, 0}, 2}}},
      {"cut by the right and bottom edges", 2, 2, {5, 6, 4, 5}, 7, 5, {{{7, 5}, 5}, {{6, 5}, 3}}},
      {"a chip past the chip list is skipped", 2, 1, {9, 6}, 3, 0, {{{3, 0}, 3}, {{4, 0}, 6}}},
  };
  for (const Case& c : cases) {
    cEdWorldMap map = SmallMap(8, 6);
    edit_.m_nPenCols = c.cols;
    edit_.m_nPenRows = c.rows;
    for (int i = 0; i < c.rows; ++i)
      for (int j = 0; j < c.cols; ++j) edit_.m_aPenChips[i][j] = c.pen[static_cast<size_t>(i * c.cols + j)];
    edit_.PaintChips(map, c.x, c.y);
    for (const auto& [at, chip] : c.expect) EXPECT_EQ(CellOf(map, at.x, at.y), chip) << c.what << " " << at.x << "," << at.y;
    // Nothing is written past the map's columns into the grid's spare pitch.
    for (int y = 0; y < map.m_nHeight; ++y)
      for (int x = map.m_nWidth; x < map.m_nPitch; ++x) EXPECT_EQ(CellOf(map, x, y), 0u) << c.what;
  }
}

TEST_F(WorldEditTest, ASelectionBecomesThePenFromItsTopLeftCell) {
  struct Case {
    int ax, ay, x, y;
    int cols, rows;
    POINT topLeft;
  };
  const Case cases[] = {
      {5, 3, 2, 1, 4, 3, {2, 1}},  // dragged up and to the left
      {2, 1, 5, 3, 4, 3, {2, 1}},
      {4, 4, 4, 4, 1, 1, {4, 4}},
      {6, 4, 9, 8, 4, 5, {6, 4}},  // beyond the map: only the cells inside are taken
  };
  for (const Case& c : cases) {
    edit_.BeginSelection(c.ax, c.ay);
    EXPECT_EQ(edit_.m_nPenEntry, -1);
    EXPECT_EQ(edit_.m_bSelectDrag, 1);
    edit_.EndSelection(map_, c.x, c.y);
    EXPECT_EQ(edit_.m_bSelecting, 0);
    EXPECT_EQ(edit_.m_bSelectDrag, 0);
    EXPECT_EQ(edit_.m_nPenCols, c.cols);
    EXPECT_EQ(edit_.m_nPenRows, c.rows);
    EXPECT_EQ(edit_.PenChip(0, 0), CellOf(map_, c.topLeft.x, c.topLeft.y));
    EXPECT_EQ(edit_.PenChip(c.rows > 1 ? 1 : 0, 0),
              CellOf(map_, c.topLeft.x, c.topLeft.y + (c.rows > 1 ? 1 : 0)));
  }
  // The selection pasted elsewhere repeats the selected chips.
  edit_.BeginSelection(5, 3);
  edit_.EndSelection(map_, 2, 1);
  edit_.PaintChips(map_, 0, 2);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(CellOf(map_, j, 2 + i), static_cast<std::uint32_t>((2 + j + 1 + i) % 4));
}

TEST_F(WorldEditTest, ASelectionNeverGrowsPastThePen) {
  // A map the settings cannot make, as a damaged or foreign file may hold.
  cEdWorldMap big = SmallMap(260, 170);
  big.m_vCells.At(big.CellIndex(240, 160)) = 5;
  edit_.BeginSelection(0, 0);
  edit_.EndSelection(big, 259, 169);
  EXPECT_EQ(edit_.m_nPenCols, kWorldPenCols);
  EXPECT_EQ(edit_.m_nPenRows, kWorldPenRows);
  EXPECT_EQ(edit_.PenChip(kWorldPenRows - 1, kWorldPenCols - 1), CellOf(big, 199, 149));

  // Opened in the editor, it is cut to the pen's size, its top-left kept.
  ASSERT_TRUE(FitWorldMapToEditor(big));
  EXPECT_EQ(big.m_nWidth, kWorldPenCols);
  EXPECT_EQ(big.m_nHeight, kWorldPenRows);
  EXPECT_EQ(CellOf(big, 199, 149), static_cast<std::uint32_t>((199 + 149) % 4));
  EXPECT_FALSE(FitWorldMapToEditor(big));
  cEdWorldMap wide = SmallMap(201, 20);
  EXPECT_TRUE(FitWorldMapToEditor(wide));
  EXPECT_EQ(wide.m_nWidth, 200);
  EXPECT_EQ(wide.m_nHeight, 20);
}

TEST_F(WorldEditTest, PlacedCopiesTakeTheSmallestFreeWorldNumber) {
  map_.m_vEvents.push_back(WorldEventAt(1, 1, 1, "a"));
  map_.m_vEvents.push_back(WorldEventAt(2, 1, 2, "b"));
  map_.m_vEvents.push_back(WorldEventAt(3, 1, 4, "c"));
  cEdWorldEvent pen = WorldEventAt(0, 0, 0, "pen");
  pen.m_vPages.resize(2);
  pen.m_vPages[1].m_nEventType = 1;  // a road page keeps its number
  pen.m_vPages[1].m_nWorldNumber = 7;
  struct Case {
    int x, y, autoNumber;
    std::uint32_t first;
  };
  const Case cases[] = {
      {5, 5, 1, 3},  // an empty cell: 1, 2 and 4 are taken
      {2, 1, 1, 2},  // over "b": its number is free again
      {5, 5, 0, 0},  // without numbering the pen's numbers stay
  };
  for (const Case& c : cases) {
    const cEdWorldEvent copy = edit_.MakePlacedCopy(map_, pen, c.x, c.y, c.autoNumber);
    EXPECT_EQ(copy.m_nX, c.x);
    EXPECT_EQ(copy.m_nY, c.y);
    EXPECT_EQ(copy.m_vPages[0].m_nWorldNumber, c.first) << c.x << "," << c.y;
    EXPECT_EQ(copy.m_vPages[1].m_nWorldNumber, 7u);
  }
}

TEST_F(WorldEditTest, EachPaletteModeKeepsItsPen) {
  edit_.PickChip(5);
  edit_.SetPaletteMode(kWorldEventMode);
  EXPECT_EQ(edit_.m_nPenEntry, 0);  // template 0, from the reset
  EXPECT_EQ(edit_.m_nPenCols, 1);
  edit_.m_nPenEntry = 1;
  edit_.m_nTemplateRow = 1;
  edit_.SetPaletteMode(edit_.NextMode());
  EXPECT_EQ(edit_.m_nPaletteMode, kWorldChipMode);
  EXPECT_EQ(edit_.m_nPenEntry, 5);
  edit_.SetPaletteMode(edit_.NextMode());
  EXPECT_EQ(edit_.m_nPenEntry, 1);
  EXPECT_EQ(edit_.m_nTemplateRow, 1);

  // A map without templates opens with an empty event pen.
  map_.m_vTemplates.clear();
  edit_.Reset(map_);
  EXPECT_EQ(edit_.m_nPaletteMode, kWorldChipMode);
  edit_.SetPaletteMode(kWorldEventMode);
  EXPECT_EQ(edit_.m_nPenEntry, -1);
  EXPECT_EQ(edit_.m_nTemplateRow, -1);
  EXPECT_EQ(edit_.m_nPenCols, 0);
  EXPECT_EQ(edit_.m_nPenRows, 0);
}

// Four edits, each after an undo level: chip k at (0, 0) for edit k.
class WorldHistoryTest : public WorldEditTest {
 protected:
  void Edit(std::uint32_t chip) {
    edit_.PushUndo(map_);
    map_.m_vCells.At(0) = chip;
    if (chip == 3) map_.m_vEvents.push_back(WorldEventAt(2, 2, 9, "third"));
  }
  std::uint32_t Chip() const { return map_.m_vCells.At(0); }
  WorldHistoryResult Undo() { return edit_.Undo(map_.m_vCells, map_.m_vEvents); }
  WorldHistoryResult Redo() { return edit_.Redo(map_.m_vCells, map_.m_vEvents); }
};

TEST_F(WorldHistoryTest, ThreeLevelsOfUndoAndRedo) {
  for (std::uint32_t chip = 1; chip <= 4; ++chip) Edit(chip);
  EXPECT_EQ(edit_.UndoCount(), kWorldUndoDepth);
  const std::uint32_t afterUndo[] = {3, 2, 1};
  for (std::uint32_t expected : afterUndo) {
    EXPECT_EQ(Undo(), WorldHistoryResult::kDone);
    EXPECT_EQ(Chip(), expected);
  }
  EXPECT_EQ(Undo(), WorldHistoryResult::kNothing);  // the state after the first edit
  EXPECT_EQ(Chip(), 1u);
  EXPECT_TRUE(map_.m_vEvents.empty());
  EXPECT_EQ(edit_.RedoCount(), 3);
  const std::uint32_t afterRedo[] = {2, 3, 4};
  for (std::uint32_t expected : afterRedo) {
    EXPECT_EQ(Redo(), WorldHistoryResult::kDone);
    EXPECT_EQ(Chip(), expected);
  }
  EXPECT_EQ(Redo(), WorldHistoryResult::kNothing);
  EXPECT_EQ(map_.m_vEvents.size(), 1u);  // the events come back with the cells
}

TEST_F(WorldHistoryTest, ANewEditEmptiesRedo) {
  Edit(1);
  Edit(2);
  Undo();
  EXPECT_EQ(edit_.RedoCount(), 1);
  Edit(3);
  EXPECT_EQ(edit_.RedoCount(), 0);
  EXPECT_EQ(Redo(), WorldHistoryResult::kNothing);
  EXPECT_EQ(Chip(), 3u);
}

TEST_F(WorldHistoryTest, ShortMemoryEmptiesTheHistoryButNeverLosesTheStateAnUndoRestores) {
  Edit(1);
  Edit(2);
  const std::uint64_t snapshot = cWorldMapEditState::SnapshotSize(map_.m_vCells, map_.m_vEvents);
  EXPECT_EQ(snapshot, 4u * map_.m_vCells.size());
  map_.m_vEvents.push_back(WorldEventAt(0, 0, 1, "two pages"));
  map_.m_vEvents.back().m_vPages.resize(2);
  EXPECT_EQ(cWorldMapEditState::SnapshotSize(map_.m_vCells, map_.m_vEvents), snapshot + 76 + 32);
  map_.m_vEvents.clear();

  // An undo whose present state does not fit keeps everything it had.
  g_freeMemory = snapshot;
  EXPECT_EQ(Undo(), WorldHistoryResult::kOutOfMemory);
  EXPECT_EQ(Chip(), 2u);
  EXPECT_EQ(edit_.UndoCount(), 2);
  g_freeMemory = snapshot + 1;
  EXPECT_EQ(Undo(), WorldHistoryResult::kDone);
  EXPECT_EQ(Chip(), 1u);
  g_freeMemory = 0;
  EXPECT_EQ(Redo(), WorldHistoryResult::kOutOfMemory);
  EXPECT_EQ(edit_.RedoCount(), 1);

  // A new level that does not fit empties the whole history; the edit goes on.
  EXPECT_FALSE(edit_.PushUndo(map_));
  EXPECT_EQ(edit_.UndoCount(), 0);
  EXPECT_EQ(edit_.RedoCount(), 0);
}

}  // namespace
