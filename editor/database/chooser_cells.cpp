/*
 * Maps points of a chip sheet to column-major cell numbers and back, and graphic kinds to the
 * sheets that show them.
 */
#include "editor/database/chooser_cells.h"

#include <algorithm>

#include "data/palette_entry.h"

int ChooserCellAt(int x, int y) {
  const int column = std::clamp(x, 0, kChipSheetWidth - 1) / kChipSize;
  const int row = std::clamp(y, 0, kChipSheetHeight - 1) / kChipSize;
  // Counted down the columns: the point (300, -5) clamps to (255, 0), which is column 7, row 0, so
  // cell 7 × 15 + 0 = 105.
  return column * kChipSheetRows + row;
}

void ChooserCellOrigin(int cell, int* x, int* y) {
  *x = cell / kChipSheetRows * kChipSize;
  *y = cell % kChipSheetRows * kChipSize;
}

int SheetOfGraphicKind(int kind) {
  switch (kind) {
    case kGraphicBlock:
      return kSheetBlock;
    case kGraphicChara:
      return kSheetChara;
    case kGraphicItem:
      return kSheetItem;
    case kGraphicShot:
      return kSheetShot;
    default:
      return -1;
  }
}
