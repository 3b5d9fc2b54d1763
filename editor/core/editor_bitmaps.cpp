/*
 * Owns the editor's table of pictures and the palettes it draws with. ResetEditorBitmapTable must
 * run first, because it writes each entry's load record. LoadEditorBitmaps then loads every entry
 * and calls ComposeChooserSheets, which copies pieces of the loaded pictures into the five chooser
 * sheets and builds their masks. Character bitmaps from the database get a separate vector of
 * surfaces, two per entry. ReleaseEditorBitmaps frees both the table and that vector.
 */
#include "editor/core/editor_bitmaps.h"

#include <cstdio>
#include <cstring>

#include "data/database.h"
#include "data/msgbox.h"
#include "data/stage.h"
#include "data/system.h"
#include "data/worldmap.h"

EDITOR_BITMAP g_aEditorBitmaps[kEditorBitmapCount];
std::vector<std::unique_ptr<cGdiSurface>> g_vCharaExcSurfaces;
EditorPaletteEntry g_EditorPalette2[256];

namespace {

constexpr const char* kPalettePath = "bmp\\plt\\Palette.bmp";
constexpr const char* kPalette2Path = "bmp\\plt\\Palette2.bmp";
// The composed sheets: 8-bit surfaces of 256 x 480.
constexpr int kSheetWidth = 256;
constexpr int kSheetHeight = 480;

// snprintf cuts an over-long path to the buffer and keeps it terminated; a null path is stored as
// empty.
void SetPath(BMP_LOAD_PARAM& param, const char* path) {
  std::snprintf(param.path, sizeof param.path, "%s", path ? path : "");
}

void SetEntry(int index, const char* path, int mask, int cellWidth) {
  BMP_LOAD_PARAM& p = g_aEditorBitmaps[index].param;
  // Clearing the whole record first means no field from an earlier load is carried over.
  p = BMP_LOAD_PARAM{};
  SetPath(p, path);
  p.mask = mask;
  p.cellWidth = cellWidth;
}

void ReportMissingPalette(const char* path) { ErrorBoxF("パレットの生成に失敗！\n%s が見つかりません！", path); }

cGdiSurface& Surface(int index) { return g_aEditorBitmaps[index].surface; }

}  // namespace

void ComposeChooserSheets() {
  cGdiSurface& blocks = Surface(kBmpSheetBlock);
  blocks.Clear(0);
  const cGdiSurface& blockSheet = Surface(kBmpBlock);
  blocks.Blt(0, 0, blockSheet.m_nWidth, blockSheet.m_nHeight, blockSheet, 0, 0, 0);

  cGdiSurface& charas = Surface(kBmpSheetChara);
  charas.Clear(0);
  // Each character sheet's first 32-pixel column goes to x = 32i, so sheet 7 lands at x = 224,
  // filling the sheet's 256-pixel width.
  for (int i = 0; i < kCharaSheetCount; ++i) {
    const cGdiSurface& sheet = Surface(CharaSheetBitmap(i, 0));
    charas.Blt(32 * i, 0, 32, sheet.m_nHeight, sheet, 0, 0, 0);
  }

  cGdiSurface& items = Surface(kBmpSheetItem);
  items.Clear(0);
  const cGdiSurface& itemSheet = Surface(kBmpItem);
  // Item column i of the picture is taken from x = 64i and placed at x = 32i.
  for (int i = 0; i < 8; ++i) items.Blt(32 * i, 0, 32, itemSheet.m_nHeight, itemSheet, 64 * i, 0, 0);

  cGdiSurface& shots = Surface(kBmpSheetShot);
  shots.Clear(0);
  const cGdiSurface& shotSheet = Surface(kBmpShot);
  // Each 16 x 16 chip is centred in a 32 x 32 cell by the +8 offsets. For example, j = 1 and k =
  // 16 copies from (32, 256) to (104, 40). Fifteen rows of 32 pixels fill the 480-pixel height.
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 30; ++k)
      shots.Blt(32 * (k / 15) + 64 * j + 8, 32 * (k % 15) + 8, 16, 16, shotSheet, 32 * j, 16 * k, 0);

  cGdiSurface& marks = Surface(kBmpSheetMark);
  marks.Clear(0);
  const cGdiSurface& markSheet = Surface(kBmpMark);
  marks.Blt(0, 0, markSheet.m_nWidth, markSheet.m_nHeight, markSheet, 0, 0, 0);

  // Masks are built only after all five sheets have been drawn.
  for (int i = kBmpSheetBlock; i <= kBmpSheetMark; ++i) Surface(i).BuildMask();
}

void ResetEditorBitmapTable() {
  SetEntry(kBmpStageBack, "bmp\\Back.bmp", 0, 0);
  SetEntry(kBmpBlock, "bmp\\Block.bmp", 1, 0);
  // Each character file is listed twice under the same path, with cell widths 0 and 32. Shot.bmp
  // is likewise listed with 0 and 16.
  for (int n = 0; n < kCharaSheetCount; ++n) {
    char path[MAX_PATH];
    std::snprintf(path, sizeof path, "bmp\\Character%d.bmp", n + 1);
    SetEntry(CharaSheetBitmap(n, 0), path, 1, 0);
    SetEntry(CharaSheetBitmap(n, 1), path, 1, 32);
  }
  SetEntry(kBmpItem, "bmp\\Item.bmp", 1, 0);
  SetEntry(kBmpItemMini, "bmp\\Item_Mini.bmp", 1, 0);
  SetEntry(kBmpShot, "bmp\\Shot.bmp", 1, 0);
  SetEntry(kBmpShotRight, "bmp\\Shot.bmp", 1, 16);
  SetEntry(kBmpMark, "bmp\\Mark.bmp", 1, 0);
  SetEntry(kBmpWorldBack, "bmp\\WorldBack.bmp", 0, 0);
  SetEntry(kBmpWorldChip, "bmp\\WorldMapChip.bmp", 1, 0);
  SetEntry(kBmpWorldEvent, "bmp\\WorldEvent.bmp", 1, 0);
  SetEntry(kBmpSymbol, "bmp\\Symbol.bmp", 1, 0);
  SetEntry(kBmpAccessory, "bmp\\Accessory.bmp", 1, 0);
  // These sheets have an explicit depth of 8 and a size of 256 x 480.
  for (int i = kBmpSheetBlock; i <= kBmpSheetMark; ++i) {
    SetEntry(i, "E", 1, 0);
    g_aEditorBitmaps[i].param.depth = 8;
    g_aEditorBitmaps[i].param.width = kSheetWidth;
    g_aEditorBitmaps[i].param.height = kSheetHeight;
  }
}

int LoadEditorPalettes() {
  // A return of 1 means the first palette failed and 2 the second. Colours are passed in blue,
  // green, red order.
  if (!LoadEditorPalette(kPalettePath)) {
    ReportMissingPalette(kPalettePath);
    return 1;
  }
  const EditorPaletteEntry& clear = g_EditorPalette[0];
  const EditorPaletteEntry& opaque = g_EditorPalette[15];
  const std::uint8_t clearBgr[3] = {clear.blue, clear.green, clear.red};
  const std::uint8_t opaqueBgr[3] = {opaque.blue, opaque.green, opaque.red};
  SetPaletteTransColor(clearBgr);
  SetPaletteMaskColor(opaqueBgr);
  if (!ReadBmpPalette(g_EditorPalette2, kPalette2Path)) {
    ReportMissingPalette(kPalette2Path);
    return 2;
  }
  const std::uint8_t key[3] = {g_System.m_nKeyB, g_System.m_nKeyG, g_System.m_nKeyR};
  SetTransColor(key);
  return 0;
}

bool LoadEditorBitmaps() {
  for (int i = 0; i < kEditorBitmapCount; ++i) {
    EDITOR_BITMAP& entry = g_aEditorBitmaps[i];
    // A background whose stage or world map names no image is left released. A failure to load a
    // background is also not reported.
    const bool background = i == kBmpStageBack || i == kBmpWorldBack;
    if (background) {
      const char* path = "";
      if (i == kBmpStageBack && !g_Stage.m_vBack.empty()) path = g_Stage.m_vBack[0].m_strImage.GetStr();
      if (i == kBmpWorldBack) path = g_WorldMap.m_strBgImage.GetStr();
      if (!path[0]) {
        entry.surface.Release();
        continue;
      }
      SetPath(entry.param, path);
    }
    // Each surface is released before loading, so reloading a project does not keep the old
    // picture.
    entry.surface.Release();
    if (!entry.surface.LoadBitmapFile(entry.param) && !background) {
      ErrorBoxF("%s が読み込めません！", entry.param.path);
      return false;
    }
  }
  ComposeChooserSheets();
  return true;
}

bool LoadCharaExcBitmaps(std::vector<std::unique_ptr<cGdiSurface>>& surfaces, const cVector<cEdCharaExcBmp>& list) {
  surfaces.clear();
  // Every slot gets a surface, but entry 0 and entries with empty paths stay unloaded.
  surfaces.resize(2 * list.size());
  for (auto& surface : surfaces) surface = std::make_unique<cGdiSurface>();
  for (size_t i = 1; i < list.size(); ++i) {
    const cEdCharaExcBmp& entry = list[i];
    const char* path = entry.m_sPath.GetStr();
    if (!path[0]) continue;
    // Giant size 3 gives cells of 96. The two loads differ only in their fourth argument, 0
    // against 96. A size of zero or below falls back to 32.
    const int n = entry.m_bGiant ? entry.m_nGiantSize : 1;
    const int cell = 32 * (n > 0 ? n : 1);
    const bool loaded = surfaces[2 * i]->LoadBitmapFile(path, 8, 1, 0, 0, n, cell, cell) &&
                        surfaces[2 * i + 1]->LoadBitmapFile(path, 8, 1, cell, 0, n, cell, cell);
    if (!loaded) {
      // Surfaces loaded before the failure are left in place.
      ErrorBoxF("%s の読み込みに失敗！", path);
      return false;
    }
  }
  return true;
}

void ReleaseEditorBitmaps() {
  for (EDITOR_BITMAP& entry : g_aEditorBitmaps) entry.surface.Release();
  g_vCharaExcSurfaces.clear();
}
