// The pictures the editor draws with: 33 surfaces loaded with the project
// (the stage and world-map backgrounds, the block, character, item, shot
// and mark sheets, the world-map chips and events, symbols, accessories and
// five sheets composed from them for the graphic chooser), the surfaces of
// the database's character bitmaps, and the two drawing palettes.
#pragma once

#include <memory>
#include <vector>

#include "data/containers.h"
#include "data/dbrecords.h"
#include "ui/controls/gdi_surface.h"

// One picture: how it is loaded and its surface.
struct EDITOR_BITMAP {
  BMP_LOAD_PARAM param;
  cGdiSurface surface;
};

// Entries of g_aEditorBitmaps.
enum : int {
  kBmpStageBack = 0,          // the stage's first background (skipped when it names none)
  kBmpBlock = 1,
  kBmpCharaFirst = 2,         // character sheet n (0..7), facing f: 2 + 2n + f
  kBmpItem = 18,
  kBmpItemMini = 19,
  kBmpShot = 20,              // facing 0; 21 facing 1
  kBmpShotRight = 21,
  kBmpMark = 22,
  kBmpWorldBack = 23,         // the world map's background (skipped when it names none)
  kBmpWorldChip = 24,
  kBmpWorldEvent = 25,
  kBmpSymbol = 26,
  kBmpAccessory = 27,
  kBmpSheetBlock = 28,        // the composed sheets of the graphic chooser
  kBmpSheetChara = 29,
  kBmpSheetItem = 30,
  kBmpSheetShot = 31,
  kBmpSheetMark = 32,
  kEditorBitmapCount = 33,
};
constexpr int kCharaSheetCount = 8;
inline int CharaSheetBitmap(int sheet, int facing) { return kBmpCharaFirst + 2 * sheet + facing; }

extern EDITOR_BITMAP g_aEditorBitmaps[kEditorBitmapCount];
// Two surfaces per entry of the character bitmap list: entry n at 2n facing
// left, 2n + 1 facing right.
extern std::vector<std::unique_ptr<cGdiSurface>> g_vCharaExcSurfaces;
// The second drawing palette (bmp\plt\Palette2.bmp).
extern EditorPaletteEntry g_EditorPalette2[256];

// The entries' load records as the program starts (entries 0 and 23 take
// their paths from the stage and the world map when loaded).
void ResetEditorBitmapTable();

// The palettes: bmp\plt\Palette.bmp as the drawing palette (its entry 0
// the transparent colour, the indices of entries 0 and 15 looked up) and
// bmp\plt\Palette2.bmp as the second one; the system settings' transparent
// colour.  A missing palette file is reported ("パレットの生成に失敗！\n%s
// が見つかりません！"); 1 for the first failing (1 or 2), 0 when both were
// read.
int LoadEditorPalettes();
// Loads entries 0 to 32 and composes the sheets 28 to 32; false (reported)
// when a picture other than the two backgrounds cannot be loaded.
bool LoadEditorBitmaps();
// The five sheets the graphic chooser draws from (28 to 32), made from the
// loaded pictures: the shot sheet holds shot n of bmp\Shot.bmp, whose chip
// lies at (32 (n / 30), 16 (n mod 30)), centred in cell n, the cell of the
// graphic number n that the game draws.
void ComposeChooserSheets();
// The surfaces of the character bitmap list; false (reported) when one
// cannot be loaded.
bool LoadCharaExcBitmaps(std::vector<std::unique_ptr<cGdiSurface>>& surfaces, const cVector<cEdCharaExcBmp>& list);
// Every surface released (at exit).
void ReleaseEditorBitmaps();
