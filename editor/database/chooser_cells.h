// The cells of the chip sheets the graphic chooser ("グラフィック") shows: a
// sheet of 256 × 480 pixels holds 8 columns and 15 rows of 32 × 32 cells,
// numbered down the columns (cell n is column n / 15, row n % 15; 0..119).
#pragma once

#include <cstdint>

constexpr int kChipSize = 32;
constexpr int kChipSheetColumns = 8;
constexpr int kChipSheetRows = 15;
constexpr int kChipSheetWidth = kChipSize * kChipSheetColumns;   // 256
constexpr int kChipSheetHeight = kChipSize * kChipSheetRows;     // 480
constexpr int kChipSheetCells = kChipSheetColumns * kChipSheetRows;  // 120

// The chip sheets, 0 to 4.
enum : int { kSheetBlock = 0, kSheetChara = 1, kSheetItem = 2, kSheetShot = 3, kSheetMark = 4 };

// The cell under a point of the sheet.  The chooser keeps the mouse position
// only while the mouse is over the sheet; a point outside counts as the
// nearest cell on the sheet's edge.
int ChooserCellAt(int x, int y);
// The top-left corner of a cell, where the chooser draws its frame.
void ChooserCellOrigin(int cell, int* x, int* y);
// The chip number a click stores: the low 16 bits of the cell.
inline std::int16_t ChooserCellNumber(int cell) { return static_cast<std::int16_t>(cell & 0xFFFF); }
// The sheet that shows a graphic kind (GraphicKindNames): the block,
// character, item and shot kinds have the sheet of their number; the
// character-exclusive bitmaps ("専用bmp") and unknown kinds have none (-1),
// and the chooser is then not opened.
int SheetOfGraphicKind(int kind);
