// The graphic chooser's cells: numbered down the columns of the 8 × 15 sheet.
#include <gtest/gtest.h>

#include "data/palette_entry.h"
#include "editor/database/chooser_cells.h"

namespace {

// Cells are 32 pixels square and numbered down each column, so cell = column × 15 + row; for
// (100,200), column 3 and row 6 give 45 + 6 = 51, with origin (96,192). Points off the sheet clamp
// to the nearest edge cell, so (1000,10) gives 105.
TEST(ChooserCells, PointsToCellsAndBack) {
  const struct {
    int x, y, cell, originX, originY;
  } cases[] = {
      {0, 0, 0, 0, 0},          {31, 31, 0, 0, 0},          {32, 0, 15, 32, 0},
      {0, 32, 1, 0, 32},        {31, 479, 14, 0, 448},      {255, 479, 119, 224, 448},
      {255, 0, 105, 224, 0},    {100, 200, 51, 96, 192},    {-5, -5, 0, 0, 0},
      {256, 480, 119, 224, 448}, {1000, 10, 105, 224, 0},
  };
  for (const auto& c : cases) {
    const int cell = ChooserCellAt(c.x, c.y);
    EXPECT_EQ(cell, c.cell) << c.x << "," << c.y;
    // Starting at -1 shows that ChooserCellOrigin wrote both outputs.
    int x = -1, y = -1;
    ChooserCellOrigin(cell, &x, &y);
    EXPECT_EQ(x, c.originX) << c.cell;
    EXPECT_EQ(y, c.originY) << c.cell;
  }
  // Every cell's corner lies in the cell itself.
  for (int cell = 0; cell < kChipSheetCells; ++cell) {
    int x = 0, y = 0;
    ChooserCellOrigin(cell, &x, &y);
    // The far corner, 31 pixels in, must still map back to the same cell.
    EXPECT_EQ(ChooserCellAt(x + 31, y + 31), cell);
  }
  // 119 passes through unchanged, while 0x10005 is expected to reduce to cell 5.
  EXPECT_EQ(ChooserCellNumber(119), 119);
  EXPECT_EQ(ChooserCellNumber(0x10005), 5);
}

TEST(ChooserCells, SheetsOfGraphicKinds) {
  EXPECT_EQ(SheetOfGraphicKind(kGraphicBlock), kSheetBlock);
  EXPECT_EQ(SheetOfGraphicKind(kGraphicChara), kSheetChara);
  EXPECT_EQ(SheetOfGraphicKind(kGraphicItem), kSheetItem);
  EXPECT_EQ(SheetOfGraphicKind(kGraphicShot), kSheetShot);
  // Kinds without a sheet, and values out of range, give -1.
  EXPECT_EQ(SheetOfGraphicKind(kGraphicExcBmp), -1);
  EXPECT_EQ(SheetOfGraphicKind(9), -1);
  EXPECT_EQ(SheetOfGraphicKind(-1), -1);
}

}  // namespace
