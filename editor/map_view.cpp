// The map view of the main window: the chip drawing shared with the palette
// windows and the data pages, the drawing of the open stage, and editing it
// with the mouse (the five pen tools, the right-button selection, the edge
// auto-scroll while a drag leaves the view, opening a placed object's data
// window).
#include "editor/map_view.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "data/database.h"
#include "data/helpers.h"
#include "data/msgbox.h"
#include "data/stage.h"
#include "editor/app.h"
#include "editor/core/editor_bitmaps.h"
#include "editor/core/stage_edit.h"
#include "editor/entries/block_data.h"
#include "editor/entries/chara_data.h"
#include "editor/entries/item_data.h"
#include "editor/main_window.h"
#include "editor/mapview/pen_shapes.h"
#include "editor/palette/palette_window.h"
#include "platform/win/input.h"
#include "ui/files/text_util.h"

namespace {

constexpr int kCell = 32;
constexpr int kHalf = 16;
constexpr int kChipsPerColumn = 15;  // chips run down a sheet column, then on to the next column
constexpr int kShotsPerColumn = 30;
constexpr int kFramesPerFacing = 20;  // other owners' frames 20 and up face right
constexpr int kViewMaxW = 640, kViewMaxH = 480;

constexpr COLORREF kGridColour = RGB(255, 255, 255);
constexpr COLORREF kCentreColour = RGB(255, 64, 32);
constexpr COLORREF kLimitColour = RGB(32, 255, 64);
constexpr COLORREF kCursorColour = RGB(128, 0, 255);
constexpr COLORREF kSelectColour = RGB(255, 0, 128);

bool ShiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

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
  if (set < 0 || set >= sets.GetSize()) return false;
  const cEdAnimeSet& a = sets[static_cast<size_t>(set)];
  if (owner->m_nFlying != 0) frame += a.m_nFlyShift;
  if (owner->m_nInvincible != 0) frame += a.m_nInvincibleShift;
  if (owner->m_bBlock != 0) frame += a.m_nBlockShift;
  return true;
}

int Facing(const cEdChara& chara) { return chara.m_bFaceRight ? 1 : 0; }

void DrawCharaSheetChip(cGdiSurface& surface, int x, int y, int ownerKind, int chip, int frame,
                        const cEdChara* owner, int half) {
  const int sheet = chip / kChipsPerColumn, row = chip % kChipsPerColumn;
  if (sheet >= kCharaSheetCount) return;
  int facing = 0;
  if (ownerKind == kChipOwnerChara) {
    if (!CharaFrame(owner, frame)) return;
    facing = Facing(*owner);
  } else if (frame >= kFramesPerFacing) {
    facing = 1;
    frame -= kFramesPerFacing;
  }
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
  const size_t entry = static_cast<size_t>(2 * chip + facing);
  if (entry >= g_vCharaExcSurfaces.size() || !g_vCharaExcSurfaces[entry]) return;
  const cGdiSurface& sheet = *g_vCharaExcSurfaces[entry];
  const int perRow = sheet.m_nWidth / kCell;
  if (perRow <= 0 || frame < 0 || !sheet.m_hDC) return;
  CopyCell(surface, x, y, &sheet, kCell * (frame % perRow), kCell * (frame / perRow), half);
}

void DrawShotChip(cGdiSurface& surface, int x, int y, int ownerKind, int chip, const cEdChara* owner, int half) {
  if (ownerKind == kChipOwnerChara && !owner) return;
  const bool right = ownerKind == kChipOwnerChara && Facing(*owner) == 1;
  const cGdiSurface* sheet = Sheet(right ? kBmpShotRight : kBmpShot);
  if (!sheet) return;
  const int sx = kHalf * 2 * (chip / kShotsPerColumn), sy = kHalf * (chip % kShotsPerColumn);
  if (half) surface.StretchBlt(x + 20, y + 4, 8, 8, *sheet, sx, sy, kHalf, kHalf, 0);
  else surface.Blt(x + 8, y + 8, kHalf, kHalf, *sheet, sx, sy, 0);
}

void DrawItemChip(cGdiSurface& surface, int x, int y, int chip, int half) {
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
  const int columns = width / kCell, rows = height / kCell;
  for (int i = 0; i <= rows; ++i) {
    const int row = firstRow + i;
    if (row < 0) continue;
    if (row >= stage.m_nHeight) break;
    for (int j = 0; j <= columns; ++j) {
      const int column = firstColumn + j;
      if (column < 0) continue;
      if (column >= stage.m_nWidth) break;
      const size_t index = static_cast<size_t>(stage.CellIndex(column, row));
      if (index >= map.size()) continue;
      const Cell& cell = map[index];
      if (cell.m_nGraphicNo != 0) draw(kCell * j, kCell * i, cell);
    }
  }
}

bool InsideStage(int column, int row) {
  const cEdStage& stage = g_Stage;
  return column >= 0 && row >= 0 && column < stage.m_nWidth && row < stage.m_nHeight;
}

// The cursor cell of the view.
CURSORDATA& Cursor() {
  if (!g_EditCursor.m_lpCurrent) g_EditCursor.Reset();
  return *g_EditCursor.m_lpCurrent;
}

// Writes `value` into `cell` when it differs; true when it did.
template <class Cell, class Same>
bool WriteCell(Cell& cell, const Cell& value, Same&& same) {
  if (same(cell, value)) return false;
  cell = value;
  return true;
}

void EmptyCell(cEdBlock& b) { b = cEdBlock(); }
void EmptyCell(cEdItem& i) { i = cEdItem(); }
void EmptyCell(cEdChara& c) { c.SetEmpty(); }

// The cells of the rectangle tool's rectangle inside the stage, from
// min(anchor, cursor), each with the pen entry the tiling gives it.
template <class Visit>
void ForEachRectangleCell(int cursorColumn, int cursorRow, Visit&& visit) {
  const cStageEditState& edit = g_StageEdit;
  const int left = std::min(edit.m_nRectX, cursorColumn), top = std::min(edit.m_nRectY, cursorRow);
  const int w = std::max(1, edit.m_nPenWidth), h = std::max(1, edit.m_nPenHeight);
  for (int i = 0; i < edit.m_nRectH; ++i)
    for (int j = 0; j < edit.m_nRectW; ++j)
      if (InsideStage(left + j, top + i)) visit(left + j, top + i, TiledPenIndex(j, i, w, h));
}

// The selection rectangle: its top-left cell from the anchor and the cursor,
// its size the pen size of the selection.
void SelectionRect(int& left, int& top) {
  const CURSORDATA& cur = Cursor();
  left = std::min(g_StageEdit.m_nSelX, cur.nColumn);
  top = std::min(g_StageEdit.m_nSelY, cur.nRow);
}

template <class Cell>
void CopyRectToPen(cVector<Cell>& pen, const cVector<Cell>& map, int left, int top, int width, int height) {
  const cEdStage& stage = g_Stage;
  pen.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Cell());
  for (int i = 0; i < height; ++i)
    for (int j = 0; j < width; ++j) {
      const int x = left + j, y = top + i;
      const size_t index = static_cast<size_t>(stage.CellIndex(x, y));
      if (InsideStage(x, y) && index < map.size())
        pen[static_cast<size_t>(i * width + j)] = map[index];
    }
}

}  // namespace

// ---- writing the stage's cells -------------------------------------------------------------

bool PutPenCell(int cell, int pen, bool allLayers, int layer) {
  cEdStage& stage = g_Stage;
  cStageEditState& edit = g_StageEdit;
  if (cell < 0 || pen < 0) return false;
  const size_t c = static_cast<size_t>(cell), p = static_cast<size_t>(pen);
  bool changed = false;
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
  const int w = std::max(1, edit.m_nPenWidth), h = std::max(1, edit.m_nPenHeight);
  bool changed = false;
  auto run = [&](auto& map, auto& target, const auto& pen, auto same) {
    if (start >= map.size()) return;
    target = map[start];
    FloodFill(
        stage.m_nWidth, stage.m_nHeight, stage.m_nPitchShift, done, column, row, w, h,
        [&](int index) { return static_cast<size_t>(index) < map.size() && same(map[static_cast<size_t>(index)], target); },
        [&](int index, int p) {
          if (static_cast<size_t>(p) < pen.size())
            changed |= WriteCell(map[static_cast<size_t>(index)], pen[static_cast<size_t>(p)], same);
        },
        depth);
  };
  if (layer == kLayerBlock) run(stage.m_vBlockMap, blockTarget, edit.m_vPenBlock, IsSameBlock);
  if (layer == kLayerChara) {
    run(stage.m_vCharaMap, charaTarget, edit.m_vPenChara, IsSameChara);
    stage.RemoveExtraPlayers();
  }
  if (layer == kLayerItem) run(stage.m_vItemMap, itemTarget, edit.m_vPenItem, IsSameItem);
  return changed;
}

// ---- chip drawing ---------------------------------------------------------------------

void DrawChip(cGdiSurface& surface, int x, int y, int ownerKind, int sheetKind, int chip, int frame,
              const cEdChara* owner, int markFlag, int markChip, int half) {
  if (chip <= 0) return;
  switch (sheetKind) {
    case kGraphicBlock:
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
  DrawChip(surface, x, y, kChipOwnerChara, chara.m_nGraphicKind, chara.m_nGraphicNo, chara.m_nGraphicShift, &chara,
           chara.m_nMarkShow, chara.m_nMarkNo, half);
}

void DrawItemGraphic(cGdiSurface& surface, int x, int y, const cEdItem& item, int half) {
  DrawChip(surface, x, y, kChipOwnerItem, item.m_nGraphicKind, item.m_nGraphicNo, item.m_nGraphicFrame, nullptr,
           item.m_nMarkShow, item.m_nMarkNo, half);
}

void DrawMark(cGdiSurface& surface, int x, int y, int markChip, int half) {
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
  DrawLayer(g_Stage.m_vItemMap, width, height, firstColumn, firstRow,
            [&](int x, int y, const cEdItem& i) { DrawItemGraphic(surface, x, y, i, 1); });
}

void DrawGrid(cGdiSurface& surface, int width, int height) {
  surface.DrawGrid(0, 0, width, height, kCell, kCell, kGridColour);
}

void DrawCentreLines(cGdiSurface& surface) {
  if (!surface.SetPen(PS_SOLID, 1, kCentreColour)) return;
  for (int x : {304, 336}) surface.Line(x, 0, x, kViewMaxH);
  for (int y : {224, 256}) surface.Line(0, y, kViewMaxW, y);
  surface.ReleasePen();
}

void DrawScrollLimits(cGdiSurface& surface, int firstColumn, int firstRow) {
  const cEdStage& s = g_Stage;
  if (!(s.m_bScrollMinXOn || s.m_bScrollMaxXOn || s.m_bScrollMinYOn || s.m_bScrollMaxYOn)) return;
  if (!surface.SetPen(PS_SOLID, 1, kLimitColour)) return;
  auto vertical = [&](int x) { surface.Line(x, 0, x, kViewMaxH); };
  auto horizontal = [&](int y) { surface.Line(0, y, kViewMaxW, y); };
  if (s.m_bScrollMinXOn) vertical((s.m_nScrollMinX - firstColumn) * kCell - 1);
  if (s.m_bScrollMaxXOn) vertical((s.m_nScrollMaxX - firstColumn + 1) * kCell + 1);
  if (s.m_bScrollMinYOn) horizontal((s.m_nScrollMinY - firstRow) * kCell - 1);
  if (s.m_bScrollMaxYOn) horizontal((s.m_nScrollMaxY - firstRow + 1) * kCell + 1);
  surface.ReleasePen();
}

// ---- the view ------------------------------------------------------------------------------

void cMainWindow::Redraw() {
  if (!m_bInit || !m_Draw.m_Ctrl.m_hWnd) return;
  cGdiSurface& surface = m_Draw.m_Ctrl.m_sfBack;
  surface.Clear(RGB(0, 0, 0));
  if (g_StageEdit.m_bStageOpen) {
    const int width = std::min<int>(m_rcView.right, kViewMaxW);
    const int height = std::min<int>(m_rcView.bottom, kViewMaxH);
    DrawBlockLayer(surface, width, height, m_nScrollX, m_nScrollY);
    DrawCharaLayer(surface, width, height, m_nScrollX, m_nScrollY);
    DrawItemLayer(surface, width, height, m_nScrollX, m_nScrollY);
    DrawGrid(surface, width, height);
    DrawCentreLines(surface);
    DrawScrollLimits(surface, m_nScrollX, m_nScrollY);
    DrawCursor();
  }
  m_Draw.m_Ctrl.Present();
  if (g_StageEdit.m_bStageOpen) {
    cString status;
    FormatToString(status, "座標 (%d,%d)", Cursor().nColumn, Cursor().nRow);
    SetStatusText(status.GetStr());
  }
}

void cMainWindow::DrawPenCell(int x, int y, int pen) {
  cGdiSurface& surface = m_Draw.m_Ctrl.m_sfBack;
  const cStageEditState& edit = g_StageEdit;
  if (pen < 0) return;
  const size_t p = static_cast<size_t>(pen);
  const bool all = ShiftHeld();
  if ((all || edit.m_nLayer == kLayerBlock) && p < edit.m_vPenBlock.size())
    DrawBlockGraphic(surface, x, y, edit.m_vPenBlock[p], 0);
  if ((all || edit.m_nLayer == kLayerChara) && p < edit.m_vPenChara.size())
    DrawCharaGraphic(surface, x, y, edit.m_vPenChara[p], 0);
  if ((all || edit.m_nLayer == kLayerItem) && p < edit.m_vPenItem.size())
    DrawItemGraphic(surface, x, y, edit.m_vPenItem[p], 1);
}

void cMainWindow::DrawCursor() {
  cGdiSurface& surface = m_Draw.m_Ctrl.m_sfBack;
  const cStageEditState& edit = g_StageEdit;
  const CURSORDATA& cur = Cursor();
  const int mode = edit.m_nPenMode;
  const int cx = (cur.nColumn - m_nScrollX) * kCell, cy = (cur.nRow - m_nScrollY) * kCell;
  const bool leftDrag = edit.m_bDragging && m_Mouse.m_bLDown;
  auto frame = [&](int x, int y, int w, int h) {
    if (surface.SetPen(PS_SOLID, 2, mode == kPenModeSelect ? kSelectColour : kCursorColour)) {
      surface.FrameRect(x, y, w, h);
      surface.ReleasePen();
    }
  };
  switch (mode) {
    case 0:
      frame(cx, cy, edit.m_nPenWidth * kCell, edit.m_nPenHeight * kCell);
      break;
    case 1:
      if (!leftDrag) {
        frame(cx, cy, kCell, kCell);
        break;
      }
      WalkLine(edit.m_nLineX, edit.m_nLineY, cur.nColumn, cur.nRow, [&](int x, int y, int n) {
        const int px = (x - m_nScrollX) * kCell, py = (y - m_nScrollY) * kCell;
        DrawPenCell(px, py, n % std::max(1, edit.m_nPenWidth));
        frame(px, py, kCell, kCell);
      });
      break;
    case 2: {
      if (!leftDrag) {
        frame(cx, cy, kCell, kCell);
        break;
      }
      ForEachRectangleCell(cur.nColumn, cur.nRow, [&](int x, int y, int pen) {
        DrawPenCell((x - m_nScrollX) * kCell, (y - m_nScrollY) * kCell, pen);
      });
      const int left = std::min(edit.m_nRectX, cur.nColumn), top = std::min(edit.m_nRectY, cur.nRow);
      frame((left - m_nScrollX) * kCell, (top - m_nScrollY) * kCell, edit.m_nRectW * kCell, edit.m_nRectH * kCell);
      break;
    }
    case 3:
      frame(cx, cy, kCell, kCell);
      break;
    case kPenModeSelect:
      if (edit.m_bDragging) {
        const int left = std::min(edit.m_nSelX, cur.nColumn), top = std::min(edit.m_nSelY, cur.nRow);
        frame((left - m_nScrollX) * kCell, (top - m_nScrollY) * kCell,
              (std::abs(cur.nColumn - edit.m_nSelX) + 1) * kCell, (std::abs(cur.nRow - edit.m_nSelY) + 1) * kCell);
      }
      break;
    default:
      break;
  }
}

void cMainWindow::UpdateCursorCell(int x, int y) {
  const cEdStage& stage = g_Stage;
  CURSORDATA& cur = Cursor();
  const int width = m_rcView.right, height = m_rcView.bottom;
  int column, row;
  if (x >= 0 && y >= 0 && x < width && y < height) {
    column = m_nScrollX + x / kCell;
    row = m_nScrollY + y / kCell;
    if (column >= stage.m_nWidth || row >= stage.m_nHeight) return;
  } else {
    x = std::clamp(x, 0, std::max(0, width - 1));
    y = std::clamp(y, 0, std::max(0, height - 1));
    column = std::min(m_nScrollX + x / kCell, stage.m_nWidth - 1);
    row = std::min(m_nScrollY + y / kCell, stage.m_nHeight - 1);
    if (column < 0 || row < 0) return;
  }
  cur.nColumn = column;
  cur.nRow = row;
  cur.nX = (column - m_nScrollX) * kCell;
  cur.nY = (row - m_nScrollY) * kCell;
}

// ---- the mouse -----------------------------------------------------------------------------

void cMainWindow::OnMapMouse(UINT message) {
  cStageEditState& edit = g_StageEdit;
  if (!edit.m_bStageOpen) return;
  UpdateCursorCell(m_Mouse.m_nX, m_Mouse.m_nY);
  // The stage is marked modified by the cells that change (PutPen and the
  // fill), not by the click itself: an edit-tool click or a stroke that
  // writes what the cells already hold leaves the flag alone.
  if (edit.m_nPenMode != kPenModeSelect && edit.m_nPenTool >= kPenNormal && edit.m_nPenTool <= kPenEdit) {
    void (cMainWindow::*const tool)(UINT) = m_pfnPenTool[edit.m_nPenTool];
    (this->*tool)(message);
  }
  if (message == WM_RBUTTONDBLCLK) EditPlacedObject();
  else OnSelectMouse(message);
  if ((message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) && m_hWnd) SetFocus(m_hWnd);
}

void cMainWindow::PutPen(int cell, int pen) {
  if (PutPenCell(cell, pen, ShiftHeld(), g_StageEdit.m_nLayer)) g_StageEdit.m_bModified = 1;
}

void cMainWindow::PenNormal(UINT message) {
  cStageEditState& edit = g_StageEdit;
  if (message == WM_LBUTTONDOWN) PushUndo(kMaskAll);
  const bool stamp = message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && m_Mouse.m_bLDown);
  if (!stamp) return;
  const CURSORDATA& cur = Cursor();
  for (int r = 0; r < edit.m_nPenHeight; ++r)
    for (int c = 0; c < edit.m_nPenWidth; ++c) {
      const int x = cur.nColumn + c, y = cur.nRow + r;
      if (InsideStage(x, y)) PutPen(g_Stage.CellIndex(x, y), r * edit.m_nPenWidth + c);
    }
  RedrawLayerPalettes();
}

void cMainWindow::PenLine(UINT message) {
  cStageEditState& edit = g_StageEdit;
  const CURSORDATA& cur = Cursor();
  if (message == WM_LBUTTONDOWN) {
    edit.m_nLineX = cur.nColumn;
    edit.m_nLineY = cur.nRow;
    edit.m_bDragging = 1;
    return;
  }
  if (message != WM_LBUTTONUP || !edit.m_bDragging) return;
  SetWaitCursor();
  PushUndoForEdit();
  const int width = std::max(1, edit.m_nPenWidth);
  WalkLine(edit.m_nLineX, edit.m_nLineY, cur.nColumn, cur.nRow, [&](int x, int y, int n) {
    if (InsideStage(x, y)) PutPen(g_Stage.CellIndex(x, y), n % width);
  });
  RedrawLayerPalettes();
  edit.m_bDragging = 0;
  SetArrowCursor();
}

void cMainWindow::PenRectangle(UINT message) {
  cStageEditState& edit = g_StageEdit;
  const CURSORDATA& cur = Cursor();
  if (message == WM_LBUTTONDOWN) {
    edit.m_nRectX = cur.nColumn;
    edit.m_nRectY = cur.nRow;
    edit.m_bDragging = 1;
  }
  if (message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && m_Mouse.m_bLDown) || message == WM_LBUTTONUP) {
    edit.m_nRectW = std::abs(cur.nColumn - edit.m_nRectX) + 1;
    edit.m_nRectH = std::abs(cur.nRow - edit.m_nRectY) + 1;
  }
  if (message != WM_LBUTTONUP || !edit.m_bDragging) return;
  SetWaitCursor();
  PushUndoForEdit();
  ForEachRectangleCell(cur.nColumn, cur.nRow, [&](int x, int y, int pen) { PutPen(g_Stage.CellIndex(x, y), pen); });
  RedrawLayerPalettes();
  edit.m_bDragging = 0;
  SetArrowCursor();
}

void cMainWindow::PenFill(UINT message) {
  if (message != WM_LBUTTONDOWN) return;
  cStageEditState& edit = g_StageEdit;
  cEdStage& stage = g_Stage;
  const CURSORDATA& cur = Cursor();
  if (!InsideStage(cur.nColumn, cur.nRow)) return;
  const int layer = edit.m_nLayer;
  SetWaitCursor();
  PushUndoLayer(layer);
  if (layer == kLayerChara) {
    if (edit.m_vPenChara.empty()) {
      SetArrowCursor();
      return;
    }
    for (const cEdChara& c : edit.m_vPenChara)
      if (c.m_nControl == 0) {
        SetArrowCursor();
        ErrorBox("プレイヤーキャラは塗りつぶしモードで配置できません！");
        return;
      }
  }
  std::vector<std::int32_t> done;
  try {
    done.assign(static_cast<size_t>(stage.CellCount()), 0);
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    SetArrowCursor();
    return;
  }
  m_pnFillDone = done.data();
  m_nFillDepth = 0;
  const bool changed =
      FillStageLayer(layer, cur.nColumn, cur.nRow, done, m_nFillDepth, m_FillBlock, m_FillChara, m_FillItem);
  m_pnFillDone = nullptr;
  if (changed) edit.m_bModified = 1;
  RedrawLayerPalettes();
  SetArrowCursor();
}

void cMainWindow::PenEdit(UINT message) {
  if (message == WM_LBUTTONDOWN) EditPlacedObject();
}

// ---- the right-button selection ----------------------------------------------------------

void cMainWindow::OnSelectMouse(UINT message) {
  cStageEditState& edit = g_StageEdit;
  const CURSORDATA& cur = Cursor();
  if (message == WM_RBUTTONDOWN) {
    edit.m_nSelX = cur.nColumn;
    edit.m_nSelY = cur.nRow;
    edit.m_nPenMode = kPenModeSelect;
    edit.m_nPenIndex = -1;
    edit.m_bDragging = 1;
    message = WM_MOUSEMOVE;
  }
  if (edit.m_nPenMode != kPenModeSelect || !edit.m_bDragging) return;
  if (message == WM_MOUSEMOVE) {
    edit.m_nPenWidth = std::abs(cur.nColumn - edit.m_nSelX) + 1;
    edit.m_nPenHeight = std::abs(cur.nRow - edit.m_nSelY) + 1;
  } else if (message == WM_RBUTTONUP) {
    CopySelectionToPen();
    if (edit.m_nRightClickMode == 1) PickToClipboard(cur.nColumn, cur.nRow);
    edit.SetPenTool(edit.m_nPenTool);
    RedrawLayerPalettes();
    edit.m_bDragging = 0;
  }
}

void cMainWindow::CopySelectionToPen() {
  cStageEditState& edit = g_StageEdit;
  const cEdStage& stage = g_Stage;
  int left, top;
  SelectionRect(left, top);
  const int w = std::max(1, edit.m_nPenWidth), h = std::max(1, edit.m_nPenHeight);
  const bool all = ShiftHeld();
  if (all || edit.m_nLayer == kLayerBlock) CopyRectToPen(edit.m_vPenBlock, stage.m_vBlockMap, left, top, w, h);
  if (all || edit.m_nLayer == kLayerChara) CopyRectToPen(edit.m_vPenChara, stage.m_vCharaMap, left, top, w, h);
  if (all || edit.m_nLayer == kLayerItem) CopyRectToPen(edit.m_vPenItem, stage.m_vItemMap, left, top, w, h);
}

void cMainWindow::DeleteSelection() {
  cStageEditState& edit = g_StageEdit;
  cEdStage& stage = g_Stage;
  int left, top;
  SelectionRect(left, top);
  const bool all = ShiftHeld();
  for (int i = 0; i < edit.m_nPenHeight; ++i)
    for (int j = 0; j < edit.m_nPenWidth; ++j) {
      const int x = left + j, y = top + i;
      if (!InsideStage(x, y)) continue;
      const size_t index = static_cast<size_t>(stage.CellIndex(x, y));
      if ((all || edit.m_nLayer == kLayerBlock) && index < stage.m_vBlockMap.size())
        EmptyCell(stage.m_vBlockMap[index]);
      if ((all || edit.m_nLayer == kLayerChara) && index < stage.m_vCharaMap.size())
        EmptyCell(stage.m_vCharaMap[index]);
      if ((all || edit.m_nLayer == kLayerItem) && index < stage.m_vItemMap.size()) EmptyCell(stage.m_vItemMap[index]);
    }
}

void cMainWindow::TurnSelection() {
  cStageEditState& edit = g_StageEdit;
  cEdStage& stage = g_Stage;
  if (!ShiftHeld() && edit.m_nLayer != kLayerChara) return;
  constexpr size_t kFacingFlag = 5;  // the inherit flag of "右向き"
  int left, top;
  SelectionRect(left, top);
  for (int i = 0; i < edit.m_nPenHeight; ++i)
    for (int j = 0; j < edit.m_nPenWidth; ++j) {
      const int x = left + j, y = top + i;
      const size_t index = static_cast<size_t>(stage.CellIndex(x, y));
      if (!InsideStage(x, y) || index >= stage.m_vCharaMap.size()) continue;
      cEdChara& c = stage.m_vCharaMap[index];
      const bool inherited = c.m_bbInherit.size() > kFacingFlag && c.m_bbInherit[kFacingFlag] != 0;
      if (c.m_nGraphicNo != 0 && !inherited) c.m_bFaceRight = c.m_bFaceRight ? 0 : 1;
    }
}

void cMainWindow::OnSelectionKey(WPARAM key) {
  cStageEditState& edit = g_StageEdit;
  if (!edit.m_bStageOpen || edit.m_nPenMode != kPenModeSelect || !edit.m_bDragging) return;
  if (key != 'Q' && key != 'R' && key != 'D') return;
  PushUndoForEdit();
  if (key == 'Q') {
    DeleteSelection();
  } else if (key == 'R') {
    TurnSelection();
  } else {
    // Cut: the selection becomes the pen and leaves the map; the gesture
    // ends here, so the button's release has nothing left to do.
    CopySelectionToPen();
    DeleteSelection();
    edit.SetPenTool(edit.m_nPenTool);
    edit.m_bDragging = 0;
    RedrawLayerPalettes();
  }
  edit.m_bModified = 1;
}

void cMainWindow::PickToClipboard(int column, int row) {
  cStageEditState& edit = g_StageEdit;
  const cEdStage& stage = g_Stage;
  if (edit.m_nPenMode != kPenModeSelect || !InsideStage(column, row)) return;
  const size_t index = static_cast<size_t>(stage.CellIndex(column, row));
  auto take = [&](auto& clip, const auto& map) {
    if (index >= map.size() || map[index].m_nGraphicNo == 0) return false;
    clip.Create();
    *clip = map[index];
    return true;
  };
  bool taken = false;
  if (edit.m_nLayer == kLayerBlock) taken = take(edit.m_spClipBlock, stage.m_vBlockMap);
  if (edit.m_nLayer == kLayerChara) taken = take(edit.m_spClipChara, stage.m_vCharaMap);
  if (edit.m_nLayer == kLayerItem) taken = take(edit.m_spClipItem, stage.m_vItemMap);
  if (!taken) return;
  edit.m_bClipValid = 1;
  edit.m_nClipIndex = -1;
  edit.m_bClipStage = edit.m_bPenStage;
  edit.m_bClipCut = 0;
}

void cMainWindow::EditPlacedObject() {
  cStageEditState& edit = g_StageEdit;
  cEdStage& stage = g_Stage;
  const CURSORDATA& cur = Cursor();
  if (!edit.m_bStageOpen || !InsideStage(cur.nColumn, cur.nRow)) return;
  const size_t index = static_cast<size_t>(stage.CellIndex(cur.nColumn, cur.nRow));
  auto occupied = [&](int layer) {
    switch (layer) {
      case kLayerBlock: return index < stage.m_vBlockMap.size() && stage.m_vBlockMap[index].m_nGraphicNo != 0;
      case kLayerChara: return index < stage.m_vCharaMap.size() && stage.m_vCharaMap[index].m_nGraphicNo != 0;
      default: return index < stage.m_vItemMap.size() && stage.m_vItemMap[index].m_nGraphicNo != 0;
    }
  };
  // From each layer, the order the other layers are tried in.
  static constexpr int kOthers[kLayerCount][2] = {
      {kLayerChara, kLayerItem}, {kLayerItem, kLayerBlock}, {kLayerChara, kLayerBlock}};
  int layer = edit.m_nLayer;
  if (layer < kLayerBlock || layer > kLayerItem) return;
  if (!occupied(layer)) {
    const int* others = kOthers[layer];
    if (occupied(others[0])) layer = others[0];
    else if (occupied(others[1])) layer = others[1];
    else return;
    edit.SetLayerKeepReturn(layer);
  }
  edit.m_nEditSource = kEditPlaced;
  // The window is held by the stage palette window of the kind (the main
  // window's own slot while that palette is not made).
  static constexpr int kStagePalette[kLayerCount] = {kPalStageBlock, kPalStageChara, kPalStageItem};
  cPaletteWindow* palette = m_lpPaletteWnd[kStagePalette[layer]];
  switch (layer) {
    case kLayerBlock:
      edit.m_lpEditBlock = &stage.m_vBlockMap[index];
      OpenBlockDataWindow(palette ? palette->m_lpBlockDataWnd : m_lpPlacedBlockWnd, this, m_lpWndManager);
      break;
    case kLayerChara:
      edit.m_lpEditChara = &stage.m_vCharaMap[index];
      OpenCharaDataWindow(palette ? palette->m_lpCharaDataWnd : m_lpPlacedCharaWnd, this, m_lpWndManager);
      break;
    default:
      edit.m_lpEditItem = &stage.m_vItemMap[index];
      OpenItemDataWindow(palette ? palette->m_lpItemDataWnd : m_lpPlacedItemWnd, this, m_lpWndManager);
      break;
  }
}

// ---- the edge auto-scroll ------------------------------------------------------------------

void cMainWindow::OnIdle() {
  cStageEditState& edit = g_StageEdit;
  if (!m_bInit || !m_hWnd || !edit.m_bStageOpen) return;
  // Over the view the window's own mouse messages carry the gestures; the
  // idle pass follows a drag that has left it.
  if (UpdateMouse(0, 0) || !edit.m_bDragging) return;
  UpdateMouse(1, 1 | 2 | 4);
  UpdateCursorCell(m_Mouse.m_nX, m_Mouse.m_nY);
  if (edit.m_nPenMode == kPenModeSelect) {
    if (m_Mouse.m_bRPress) edit.m_bDragging = 0;
    else if (m_Mouse.m_bRDown) OnSelectMouse(WM_MOUSEMOVE);
    else if (m_Mouse.m_bRRelease) OnSelectMouse(WM_RBUTTONUP);
  } else if (edit.m_nPenTool == kPenLine || edit.m_nPenTool == kPenRectangle) {
    const auto tool = m_pfnPenTool[edit.m_nPenTool];
    if (m_Mouse.m_bLPress) edit.m_bDragging = 0;
    else if (m_Mouse.m_bLDown) (this->*tool)(WM_MOUSEMOVE);
    else if (m_Mouse.m_bLRelease) (this->*tool)(WM_LBUTTONUP);
  }
  if (m_Mouse.m_bLDown || m_Mouse.m_bRDown) AutoScrollAtEdge(&m_nScrollX, &m_nScrollY);
  Redraw();
}
