// The map's drawing and the pen's writes into the open stage, shared by the
// main window's map view, the palette windows, the database pages and the
// data windows: the chips of blocks, characters, items, shots and marks
// drawn from the editor's pictures, the steps of the map drawing, and the
// cells the pen and the flood fill write.
#include "editor/mapview/map_drawing.h"

#include <algorithm>

#include "data/database.h"
#include "data/helpers.h"
#include "data/stage.h"
#include "editor/core/editor_bitmaps.h"
#include "editor/core/stage_edit.h"
#include "editor/mapview/pen_shapes.h"

namespace {

constexpr int kCell = 32;
constexpr int kHalf = 16;
constexpr int kChipsPerColumn = 15;  // chips run down a sheet column, then on to the next column
constexpr int kShotsPerColumn = 30;
constexpr int kFramesPerFacing = 20;  // other owners' frames 20 and up face right
// The largest view in pixels; the centre and limit lines span this size, whatever the surface's
// own size.
constexpr int kViewMaxW = 640, kViewMaxH = 480;

constexpr COLORREF kGridColour = RGB(255, 255, 255);
constexpr COLORREF kCentreColour = RGB(255, 64, 32);
constexpr COLORREF kLimitColour = RGB(32, 255, 64);

// The editor picture at `index`, or null when its surface has no device context, so every caller
// draws nothing for it.
const cGdiSurface* Sheet(int index) {
  const cGdiSurface& s = g_aEditorBitmaps[index].surface;
  return s.m_hDC ? &s : nullptr;
}

// A 32 x 32 cell of a sheet, full size at (x, y) or scaled into the top-right
// quarter of the cell.
void CopyCell(cGdiSurface& surface, int x, int y, const cGdiSurface* sheet, int sx, int sy, int half) {
  if (!sheet) return;
  if (half) surface.StretchBlt(x + kHalf, y, kHalf, kHalf, *sheet, sx, sy, kCell, kCell, 0);
  else surface.Blt(x, y, kCell, kCell, *sheet, sx, sy, 0);
}

// The frame of a character advanced by the offsets of its animation set
// for the states it starts in (flying, invincible, acting as a block);
// false when the character cannot be drawn (no owner, or an animation set
// outside the database's list).
bool CharaFrame(const cEdChara* owner, int& frame) {
  if (!owner) return false;
  const int set = owner->m_nAnimeSet;
  const auto& sets = g_Database.m_vecAnimeSet;
  // A negative or too-large set index makes the character undrawable instead of reading past the
  // list.
  if (set < 0 || set >= sets.GetSize()) return false;
  const cEdAnimeSet& a = sets[static_cast<size_t>(set)];
  // The shifts add up, so a flying, invincible character gets both offsets on top of its frame.
  if (owner->m_nFlying != 0) frame += a.m_nFlyShift;
  if (owner->m_nInvincible != 0) frame += a.m_nInvincibleShift;
  if (owner->m_bBlock != 0) frame += a.m_nBlockShift;
  return true;
}

int Facing(const cEdChara& chara) { return chara.m_bFaceRight ? 1 : 0; }

void DrawCharaSheetChip(cGdiSurface& surface, int x, int y, int ownerKind, int chip, int frame,
                        const cEdChara* owner, int half) {
  // Each sheet holds 15 chips, one per row, and the frame picks the column: chip 17 is sheet 1,
  // row 2, so its source y is 64.
  const int sheet = chip / kChipsPerColumn, row = chip % kChipsPerColumn;
  if (sheet >= kCharaSheetCount) return;
  int facing = 0;
  // Characters take their facing from their own flag and shift their frame by their states; other
  // owners carry the facing in the frame, so frame 23 draws frame 3 of the right-facing sheet.
  if (ownerKind == kChipOwnerChara) {
    if (!CharaFrame(owner, frame)) return;
    facing = Facing(*owner);
  } else if (frame >= kFramesPerFacing) {
    facing = 1;
    frame -= kFramesPerFacing;
  }
  // A frame left negative by the caller or by the shifts draws nothing.
  if (frame < 0) return;
  CopyCell(surface, x, y, Sheet(CharaSheetBitmap(sheet, facing)), kCell * frame, kCell * row, half);
}

void DrawExcBitmapChip(cGdiSurface& surface, int x, int y, int ownerKind, int chip, int frame,
                       const cEdChara* owner, int half) {
  if (chip >= g_Database.m_vecCharaExcBmp.GetSize()) return;
  int facing = 0;
  if (ownerKind == kChipOwnerChara) {
    if (!CharaFrame(owner, frame)) return;
    facing = Facing(*owner);
  }
  // Each extra bitmap has two surfaces, facing left then right, so chip 3 facing right is entry 7.
  const size_t entry = static_cast<size_t>(2 * chip + facing);
  if (entry >= g_vCharaExcSurfaces.size() || !g_vCharaExcSurfaces[entry]) return;
  const cGdiSurface& sheet = *g_vCharaExcSurfaces[entry];
  // Frames wrap across the sheet's rows: on a 256-pixel-wide sheet perRow is 8, so frame 10 sits
  // at column 2, row 1.
  const int perRow = sheet.m_nWidth / kCell;
  // A sheet narrower than one cell gives perRow 0, and returning here keeps the modulo and
  // division below from dividing by zero.
  if (perRow <= 0 || frame < 0 || !sheet.m_hDC) return;
  CopyCell(surface, x, y, &sheet, kCell * (frame % perRow), kCell * (frame / perRow), half);
}

void DrawShotChip(cGdiSurface& surface, int x, int y, int ownerKind, int chip, const cEdChara* owner, int half) {
  // Only a character's shot needs its owner, for the facing; for any other owner the left-facing
  // sheet is used.
  if (ownerKind == kChipOwnerChara && !owner) return;
  const bool right = ownerKind == kChipOwnerChara && Facing(*owner) == 1;
  const cGdiSurface* sheet = Sheet(right ? kBmpShotRight : kBmpShot);
  if (!sheet) return;
  // Shots are 16 x 16, in 32-pixel-wide columns of 30 each, so chip 31 is taken from (32, 16).
  const int sx = kHalf * 2 * (chip / kShotsPerColumn), sy = kHalf * (chip % kShotsPerColumn);
  // Full size centres the 16 x 16 shot in the cell at (x+8, y+8); half size shrinks it to 8 x 8 at
  // (x+20, y+4), the middle of the top-right quarter.
  if (half) surface.StretchBlt(x + 20, y + 4, 8, 8, *sheet, sx, sy, kHalf, kHalf, 0);
  else surface.Blt(x + 8, y + 8, kHalf, kHalf, *sheet, sx, sy, 0);
}

void DrawItemChip(cGdiSurface& surface, int x, int y, int chip, int half) {
  // A half-size item comes from the mini sheet, stepping 32 pixels per column and 16 per row. A
  // full-size item steps 64 pixels per column and copies a 32 x 32 cell.
  const int column = chip / kChipsPerColumn, row = chip % kChipsPerColumn;
  if (half) {
    if (const cGdiSurface* mini = Sheet(kBmpItemMini))
      surface.Blt(x + kHalf, y, kHalf, kHalf, *mini, kCell * column, kHalf * row, 0);
  } else {
    CopyCell(surface, x, y, Sheet(kBmpItem), 2 * kCell * column, kCell * row, 0);
  }
}

// The cells of a layer visible from (firstColumn, firstRow) in a client area
// of width × height, each occupied one drawn at its place in the view.
template <class Cell, class Draw>
void DrawLayer(const cVector<Cell>& map, int width, int height, int firstColumn, int firstRow, Draw&& draw) {
  const cEdStage& stage = g_Stage;
  // The loops run from 0 through columns and rows inclusive to take in a partly visible last cell:
  // a 100-pixel width gives 3 whole cells and draws view columns 0 to 3.
  const int columns = width / kCell, rows = height / kCell;
  for (int i = 0; i <= rows; ++i) {
    const int row = firstRow + i;
    // The view may start above or left of the stage, so negative indexes are skipped. Past the far
    // edge no later cell can be inside, so the loops break.
    if (row < 0) continue;
    if (row >= stage.m_nHeight) break;
    for (int j = 0; j <= columns; ++j) {
      const int column = firstColumn + j;
      if (column < 0) continue;
      if (column >= stage.m_nWidth) break;
      const size_t index = static_cast<size_t>(stage.CellIndex(column, row));
      // A map shorter than the stage's cell count skips the missing cells instead of reading past
      // its end.
      if (index >= map.size()) continue;
      const Cell& cell = map[index];
      // Cells with graphic number 0 are not drawn; DrawChip would return for them anyway.
      if (cell.m_nGraphicNo != 0) draw(kCell * j, kCell * i, cell);
    }
  }
}

// Writes `value` into `cell` when it differs; true when it did.
template <class Cell, class Same>
bool WriteCell(Cell& cell, const Cell& value, Same&& same) {
  if (same(cell, value)) return false;
  cell = value;
  return true;
}

}  // namespace

bool InsideStage(int column, int row) {
  const cEdStage& stage = g_Stage;
  return column >= 0 && row >= 0 && column < stage.m_nWidth && row < stage.m_nHeight;
}

// ---- writing the stage's cells -------------------------------------------------------------

bool PutPenCell(int cell, int pen, bool allLayers, int layer) {
  cEdStage& stage = g_Stage;
  cStageEditState& edit = g_StageEdit;
  // Negative indexes would wrap to huge size_t values, so they are rejected before the bounds
  // checks below.
  if (cell < 0 || pen < 0) return false;
  const size_t c = static_cast<size_t>(cell), p = static_cast<size_t>(pen);
  bool changed = false;
  // A layer is written only when its pen and its map both hold the index, so a pen with fewer
  // entries for one layer leaves that layer alone.
  if ((allLayers || layer == kLayerBlock) && p < edit.m_vPenBlock.size() && c < stage.m_vBlockMap.size())
    changed |= WriteCell(stage.m_vBlockMap[c], edit.m_vPenBlock[p], IsSameBlock);
  if ((allLayers || layer == kLayerChara) && p < edit.m_vPenChara.size() && c < stage.m_vCharaMap.size()) {
    // A placed character keeps its own control (the placement clears that
    // inherit flag), so the comparison is with the entry as it will be placed.
    cEdChara copy = edit.m_vPenChara[p];
    if (copy.m_bbInherit.size() > 1) copy.m_bbInherit[1] = 0;
    if (!IsSameChara(stage.m_vCharaMap[c], copy)) {
      stage.PlaceChara(cell, copy);
      changed = true;
    }
  }
  if ((allLayers || layer == kLayerItem) && p < edit.m_vPenItem.size() && c < stage.m_vItemMap.size())
    changed |= WriteCell(stage.m_vItemMap[c], edit.m_vPenItem[p], IsSameItem);
  return changed;
}

bool FillStageLayer(int layer, int column, int row, std::vector<std::int32_t>& done, int& depth, cEdBlock& blockTarget,
                    cEdChara& charaTarget, cEdItem& itemTarget) {
  cEdStage& stage = g_Stage;
  const cStageEditState& edit = g_StageEdit;
  if (!InsideStage(column, row)) return false;
  const size_t start = static_cast<size_t>(stage.CellIndex(column, row));
  // A pen size of zero or less counts as 1, so the pen column and row that FloodFill cycles always
  // stay within at least one entry.
  const int w = std::max(1, edit.m_nPenWidth), h = std::max(1, edit.m_nPenHeight);
  bool changed = false;
  // The same steps for each layer: take the start cell as the target, then flood the cells equal
  // to it with the tiled pen entries.
  auto run = [&](auto& map, auto& target, const auto& pen, auto same) {
    if (start >= map.size()) return;
    // The target is copied before any write, so the comparison stays fixed while the fill changes
    // cells.
    target = map[start];
    FloodFill(
        stage.m_nWidth, stage.m_nHeight, stage.m_nPitchShift, done, column, row, w, h,
        [&](int index) { return static_cast<size_t>(index) < map.size() && same(map[static_cast<size_t>(index)], target); },
        [&](int index, int p) {
          // A pen entry beyond the pen's size writes nothing, but FloodFill still flags the cell
          // and counts it as filled.
          if (static_cast<size_t>(p) < pen.size())
            changed |= WriteCell(map[static_cast<size_t>(index)], pen[static_cast<size_t>(p)], same);
        },
        depth);
  };
  if (layer == kLayerBlock) run(stage.m_vBlockMap, blockTarget, edit.m_vPenBlock, IsSameBlock);
  if (layer == kLayerChara) {
    run(stage.m_vCharaMap, charaTarget, edit.m_vPenChara, IsSameChara);
    // This runs after every character fill, even one that changed nothing or whose start lay
    // outside the map.
    stage.RemoveExtraPlayers();
  }
  if (layer == kLayerItem) run(stage.m_vItemMap, itemTarget, edit.m_vPenItem, IsSameItem);
  return changed;
}

// ---- chip drawing ---------------------------------------------------------------------

void DrawChip(cGdiSurface& surface, int x, int y, int ownerKind, int sheetKind, int chip, int frame,
              const cEdChara* owner, int markFlag, int markChip, int half) {
  // A chip of 0 or less draws nothing, not even its mark.
  if (chip <= 0) return;
  switch (sheetKind) {
    case kGraphicBlock:
      // Block chips lie in columns of 15, so chip 20 is taken from (32, 160).
      CopyCell(surface, x, y, Sheet(kBmpBlock), kCell * (chip / kChipsPerColumn), kCell * (chip % kChipsPerColumn),
               half);
      break;
    case kGraphicChara:
      DrawCharaSheetChip(surface, x, y, ownerKind, chip, frame, owner, half);
      break;
    case kGraphicItem:
      DrawItemChip(surface, x, y, chip, half);
      break;
    case kGraphicShot:
      DrawShotChip(surface, x, y, ownerKind, chip, owner, half);
      break;
    case kGraphicExcBmp:
      DrawExcBitmapChip(surface, x, y, ownerKind, chip, frame, owner, half);
      break;
    // An unknown sheet kind draws no chip, but its mark is still drawn below.
    default:
      break;
  }
  if (markFlag) DrawMark(surface, x, y, markChip, half);
}

void DrawBlockGraphic(cGdiSurface& surface, int x, int y, const cEdBlock& block, int half) {
  DrawChip(surface, x, y, kChipOwnerBlock, block.m_nGraphicKind, block.m_nGraphicNo, block.m_nGraphicFrame, nullptr,
           block.m_nMarkShow, block.m_nMarkNo, half);
}

void DrawCharaGraphic(cGdiSurface& surface, int x, int y, const cEdChara& chara, int half) {
  // Blocks and items pass their frame unchanged; a character passes its shift and itself as owner,
  // so its facing and state offsets apply.
  DrawChip(surface, x, y, kChipOwnerChara, chara.m_nGraphicKind, chara.m_nGraphicNo, chara.m_nGraphicShift, &chara,
           chara.m_nMarkShow, chara.m_nMarkNo, half);
}

void DrawItemGraphic(cGdiSurface& surface, int x, int y, const cEdItem& item, int half) {
  DrawChip(surface, x, y, kChipOwnerItem, item.m_nGraphicKind, item.m_nGraphicNo, item.m_nGraphicFrame, nullptr,
           item.m_nMarkShow, item.m_nMarkNo, half);
}

void DrawMark(cGdiSurface& surface, int x, int y, int markChip, int half) {
  // Only negative mark chips are skipped; mark 0 is drawn, unlike chip 0 in DrawChip.
  if (markChip < 0) return;
  CopyCell(surface, x, y, Sheet(kBmpMark), kCell * (markChip / kChipsPerColumn), kCell * (markChip % kChipsPerColumn),
           half);
}

// ---- the steps of the map drawing --------------------------------------------------------

void DrawBlockLayer(cGdiSurface& surface, int width, int height, int firstColumn, int firstRow) {
  DrawLayer(g_Stage.m_vBlockMap, width, height, firstColumn, firstRow,
            [&](int x, int y, const cEdBlock& b) { DrawBlockGraphic(surface, x, y, b, 0); });
}

void DrawCharaLayer(cGdiSurface& surface, int width, int height, int firstColumn, int firstRow) {
  DrawLayer(g_Stage.m_vCharaMap, width, height, firstColumn, firstRow,
            [&](int x, int y, const cEdChara& c) { DrawCharaGraphic(surface, x, y, c, 0); });
}

void DrawItemLayer(cGdiSurface& surface, int width, int height, int firstColumn, int firstRow) {
  // On the map, items are drawn half size in the top-right quarter of their cell, while blocks and
  // characters are drawn full size.
  DrawLayer(g_Stage.m_vItemMap, width, height, firstColumn, firstRow,
            [&](int x, int y, const cEdItem& i) { DrawItemGraphic(surface, x, y, i, 1); });
}

void DrawGrid(cGdiSurface& surface, int width, int height) {
  surface.DrawGrid(0, 0, width, height, kCell, kCell, kGridColour);
}

void DrawCentreLines(cGdiSurface& surface) {
  // Nothing is drawn when the pen cannot be set, so ReleasePen is reached only after a successful
  // SetPen.
  if (!surface.SetPen(PS_SOLID, 1, kCentreColour)) return;
  // These lines frame the middle 32 x 32 cell of a 640 x 480 view: 320 ± 16 gives 304 and 336, and
  // 240 ± 16 gives 224 and 256.
  for (int x : {304, 336}) surface.Line(x, 0, x, kViewMaxH);
  for (int y : {224, 256}) surface.Line(0, y, kViewMaxW, y);
  surface.ReleasePen();
}

void DrawScrollLimits(cGdiSurface& surface, int firstColumn, int firstRow) {
  const cEdStage& s = g_Stage;
  // With no limit switched on, it returns before touching the pen.
  if (!(s.m_bScrollMinXOn || s.m_bScrollMaxXOn || s.m_bScrollMinYOn || s.m_bScrollMaxYOn)) return;
  if (!surface.SetPen(PS_SOLID, 1, kLimitColour)) return;
  auto vertical = [&](int x) { surface.Line(x, 0, x, kViewMaxH); };
  auto horizontal = [&](int y) { surface.Line(0, y, kViewMaxW, y); };
  // The limits are cell indexes. The min line lies one pixel before the limit cell's edge, and the
  // max line one pixel after the cell past the max. With firstColumn 2, min 5 draws at x = 95 and
  // max 10 draws at x = 289.
  if (s.m_bScrollMinXOn) vertical((s.m_nScrollMinX - firstColumn) * kCell - 1);
  if (s.m_bScrollMaxXOn) vertical((s.m_nScrollMaxX - firstColumn + 1) * kCell + 1);
  if (s.m_bScrollMinYOn) horizontal((s.m_nScrollMinY - firstRow) * kCell - 1);
  if (s.m_bScrollMaxYOn) horizontal((s.m_nScrollMaxY - firstRow + 1) * kCell + 1);
  surface.ReleasePen();
}
