// The map view of the main window: the drawing of the open stage, and
// editing it with the mouse (the five pen tools, the right-button selection,
// the edge auto-scroll while a drag leaves the view, opening a placed
// object's data window).  The chips, the layers and the pen's cell writes it
// draws and edits with are editor/mapview/map_drawing.h.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "data/helpers.h"
#include "data/msgbox.h"
#include "data/stage.h"
#include "editor/app.h"
#include "editor/core/stage_edit.h"
#include "editor/entries/block_data.h"
#include "editor/entries/chara_data.h"
#include "editor/entries/item_data.h"
#include "editor/main_window.h"
#include "editor/mapview/map_drawing.h"
#include "editor/mapview/pen_shapes.h"
#include "editor/palette/palette_window.h"
#include "platform/win/input.h"
#include "ui/files/text_util.h"

namespace {

// Each map cell is 32 pixels square, and the view converts between pixels and cells with this
// size. For example, pixel x 100 with m_nScrollX 3 gives column 3 + 100/32 = 6, and that column is
// drawn at (6 − 3) × 32 = 96.
constexpr int kCell = 32;
// Redraw draws the layers into at most 640 × 480 pixels, which is 20 columns by 15 rows, even when
// the view rectangle is larger.
constexpr int kViewMaxW = 640, kViewMaxH = 480;

// The frames drawn by DrawCursor use this colour in every pen mode except the selection, which
// uses kSelectColour.
constexpr COLORREF kCursorColour = RGB(128, 0, 255);
constexpr COLORREF kSelectColour = RGB(255, 0, 128);

// The high bit of GetKeyState is set while the key is down. Holding Shift makes drawing, copying,
// deleting and turning act on all three layers instead of the current one.
bool ShiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// The cursor cell of the view.
CURSORDATA& Cursor() {
  // The dereference below relies on Reset leaving a current cursor, so every caller gets a usable
  // reference even before any cursor was set.
  if (!g_EditCursor.m_lpCurrent) g_EditCursor.Reset();
  return *g_EditCursor.m_lpCurrent;
}

// DeleteSelection empties block and item cells by assigning a default-constructed value, and
// character cells through SetEmpty.
void EmptyCell(cEdBlock& b) { b = cEdBlock(); }
void EmptyCell(cEdItem& i) { i = cEdItem(); }
void EmptyCell(cEdChara& c) { c.SetEmpty(); }

// The cells of the rectangle tool's rectangle inside the stage, from
// min(anchor, cursor), each with the pen entry the tiling gives it.
template <class Visit>
void ForEachRectangleCell(int cursorColumn, int cursorRow, Visit&& visit) {
  // The rectangle's top-left corner is the smaller of the anchor and the cursor on each axis, and
  // its size is m_nRectW by m_nRectH as set by PenRectangle. With anchor (5,2) and cursor (3,4),
  // the corner is (3,2) and the size is 3 × 3.
  const cStageEditState& edit = g_StageEdit;
  const int left = std::min(edit.m_nRectX, cursorColumn), top = std::min(edit.m_nRectY, cursorRow);
  // The pen size is raised to at least 1 before it is passed as the tiling size. The tile index is
  // taken from the cell's offset in the rectangle, so cells skipped outside the stage do not shift
  // the pattern.
  const int w = std::max(1, edit.m_nPenWidth), h = std::max(1, edit.m_nPenHeight);
  for (int i = 0; i < edit.m_nRectH; ++i)
    for (int j = 0; j < edit.m_nRectW; ++j)
      if (InsideStage(left + j, top + i)) visit(left + j, top + i, TiledPenIndex(j, i, w, h));
}

// The selection rectangle: its top-left cell from the anchor and the cursor,
// its size the pen size of the selection.
void SelectionRect(int& left, int& top) {
  // Only the corner is computed here. The selection's width and height are the pen size that
  // OnSelectMouse writes while the right button is dragged.
  const CURSORDATA& cur = Cursor();
  left = std::min(g_StageEdit.m_nSelX, cur.nColumn);
  top = std::min(g_StageEdit.m_nSelY, cur.nRow);
}

// Resizes the pen to width × height default cells, then copies each covered map cell into
// row-major position i × width + j. Cells off the stage, or past the end of the map, stay empty in
// the pen.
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

// ---- the view ------------------------------------------------------------------------------

void cMainWindow::Redraw() {
  // Nothing is drawn until the dialog is initialised and the drawing control has a window.
  if (!m_bInit || !m_Draw.m_Ctrl.m_hWnd) return;
  cGdiSurface& surface = m_Draw.m_Ctrl.m_sfBack;
  surface.Clear(RGB(0, 0, 0));
  // The layers are drawn block, then character, then item, so later layers cover earlier ones. The
  // grid, centre lines, scroll limits and cursor are drawn over all of them.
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
  // The back surface is presented even without an open stage, so the view then shows the black
  // clear.
  m_Draw.m_Ctrl.Present();
  if (g_StageEdit.m_bStageOpen) {
    // While a stage is open, the status bar shows the cursor's column and row after each redraw.
    cString status;
    FormatToString(status, "座標 (%d,%d)", Cursor().nColumn, Cursor().nRow);
    SetStatusText(status.GetStr());
  }
}

// Draws entry `pen` of the pen vectors at pixel (x, y). A negative entry draws nothing. Each layer
// is drawn only when it is selected, or Shift is held, and the entry exists in that layer's pen
// vector.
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
  // This is the cursor cell's pixel position in the view. For example, column 10 with m_nScrollX 4
  // gives x = 192.
  const int cx = (cur.nColumn - m_nScrollX) * kCell, cy = (cur.nRow - m_nScrollY) * kCell;
  // Modes 1 and 2 show a preview only while a drag holds the left button. Otherwise they frame
  // just the cursor cell.
  const bool leftDrag = edit.m_bDragging && m_Mouse.m_bLDown;
  auto frame = [&](int x, int y, int w, int h) {
    // A frame is drawn only when SetPen succeeds, and each frame releases its pen before the next
    // one is taken.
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
        // The nth cell of the walk uses pen entry n mod pen width. With width 3, the cells take
        // entries 0, 1, 2, 0, 1, and so on.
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
      // After the tiled cells, one frame outlines the whole rectangle using the same corner rule
      // as ForEachRectangleCell.
      const int left = std::min(edit.m_nRectX, cur.nColumn), top = std::min(edit.m_nRectY, cur.nRow);
      frame((left - m_nScrollX) * kCell, (top - m_nScrollY) * kCell, edit.m_nRectW * kCell, edit.m_nRectH * kCell);
      break;
    }
    case 3:
      frame(cx, cy, kCell, kCell);
      break;
    case kPenModeSelect:
      if (edit.m_bDragging) {
        // During a selection drag, the frame spans from the anchor to the cursor inclusive. With
        // anchor (2,5) and cursor (4,3), it starts at cell (2,3) and covers 3 × 3 cells.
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
  // Inside the view, a point past the stage's last column or row leaves the cursor where it was.
  if (x >= 0 && y >= 0 && x < width && y < height) {
    column = m_nScrollX + x / kCell;
    row = m_nScrollY + y / kCell;
    if (column >= stage.m_nWidth || row >= stage.m_nHeight) return;
  } else {
    // Outside the view, which happens during a drag that left it, the point is clamped into the
    // view and the cell into the stage. The cursor therefore stays pinned to the nearest edge
    // cell; for example, x = −20 gives column m_nScrollX.
    x = std::clamp(x, 0, std::max(0, width - 1));
    y = std::clamp(y, 0, std::max(0, height - 1));
    column = std::min(m_nScrollX + x / kCell, stage.m_nWidth - 1);
    row = std::min(m_nScrollY + y / kCell, stage.m_nHeight - 1);
    // A stage with no columns or rows makes the clamped cell negative, and the cursor is left
    // unchanged.
    if (column < 0 || row < 0) return;
  }
  cur.nColumn = column;
  cur.nRow = row;
  // nX and nY are the cell's pixel position relative to the scrolled view.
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
  // Every other message also reaches OnSelectMouse, which acts only on a right press or on an
  // active selection drag.
  if (message == WM_RBUTTONDBLCLK) EditPlacedObject();
  else OnSelectMouse(message);
  // A button press gives the main window the keyboard focus, so the selection keys and shortcuts
  // reach it.
  if ((message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) && m_hWnd) SetFocus(m_hWnd);
}

void cMainWindow::PutPen(int cell, int pen) {
  // The modified flag is set only when PutPenCell reports that the cell changed. Shift writes
  // every layer.
  if (PutPenCell(cell, pen, ShiftHeld(), g_StageEdit.m_nLayer)) g_StageEdit.m_bModified = 1;
}

void cMainWindow::PenNormal(UINT message) {
  cStageEditState& edit = g_StageEdit;
  // One undo level for all three layers is pushed at the press, so a whole stroke of moves undoes
  // at once.
  if (message == WM_LBUTTONDOWN) PushUndo(kMaskAll);
  const bool stamp = message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && m_Mouse.m_bLDown);
  if (!stamp) return;
  const CURSORDATA& cur = Cursor();
  // The pen is stamped with its top-left at the cursor, in row-major order. A 2 × 2 pen at (5,5)
  // puts entries 0 and 1 on row 5 and entries 2 and 3 on row 6.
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
  // The press only stores the anchor and starts the drag. The line is written at release, from the
  // anchor to the release cell.
  if (message == WM_LBUTTONDOWN) {
    edit.m_nLineX = cur.nColumn;
    edit.m_nLineY = cur.nRow;
    edit.m_bDragging = 1;
    return;
  }
  // A release with no drag started in this tool writes nothing.
  if (message != WM_LBUTTONUP || !edit.m_bDragging) return;
  SetWaitCursor();
  // The undo level is pushed just before the cells are written, covering the current layer, or all
  // three layers with Shift.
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
  // The press sets the anchor. The size is recomputed on the press, on each drag move and on
  // release, so the preview in DrawCursor and the final write cover the same cells. For example,
  // anchor (2,2) and cursor (5,3) give 4 × 2.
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
  // The fill acts on the press only, from the cursor cell, and covers the current layer whatever
  // Shift is.
  if (message != WM_LBUTTONDOWN) return;
  cStageEditState& edit = g_StageEdit;
  cEdStage& stage = g_Stage;
  const CURSORDATA& cur = Cursor();
  if (!InsideStage(cur.nColumn, cur.nRow)) return;
  const int layer = edit.m_nLayer;
  SetWaitCursor();
  PushUndoLayer(layer);
  if (layer == kLayerChara) {
    // A character fill is refused when the character pen is empty, or when any pen character has
    // m_nControl 0. The latter case shows an error box.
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
  // The done vector holds one flag per stage cell. If allocating it fails, the user is told and
  // the fill is abandoned.
  std::vector<std::int32_t> done;
  try {
    done.assign(static_cast<size_t>(stage.CellCount()), 0);
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    SetArrowCursor();
    return;
  }
  // m_pnFillDone points into the local vector only for the duration of the fill. It is cleared
  // before the vector is freed on return.
  m_pnFillDone = done.data();
  m_nFillDepth = 0;
  // The stage is marked modified only when FillStageLayer reports that some cell changed.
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
  // A right press anchors the selection, switches to the selection mode, sets the pen index to −1
  // and starts the drag. It is then handled as a move, so the selection is 1 × 1 at once.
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
    // The selection size is stored in the pen width and height, which the copy and the selection
    // keys then read.
    edit.m_nPenWidth = std::abs(cur.nColumn - edit.m_nSelX) + 1;
    edit.m_nPenHeight = std::abs(cur.nRow - edit.m_nSelY) + 1;
  } else if (message == WM_RBUTTONUP) {
    // On release, the selected cells become the pen. In right-click mode 1 the released cell is
    // also taken to the clipboard, and the current pen tool is applied again through SetPenTool.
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
  // Pen layers that are not copied keep their previous contents, which need not match the new
  // size.
  const int w = std::max(1, edit.m_nPenWidth), h = std::max(1, edit.m_nPenHeight);
  const bool all = ShiftHeld();
  if (all || edit.m_nLayer == kLayerBlock) CopyRectToPen(edit.m_vPenBlock, stage.m_vBlockMap, left, top, w, h);
  if (all || edit.m_nLayer == kLayerChara) CopyRectToPen(edit.m_vPenChara, stage.m_vCharaMap, left, top, w, h);
  if (all || edit.m_nLayer == kLayerItem) CopyRectToPen(edit.m_vPenItem, stage.m_vItemMap, left, top, w, h);
}

// DeleteSelection neither pushes undo nor marks the stage; OnSelectionKey does both.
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
  // Turning needs the character layer or Shift. It flips the facing only of characters that have a
  // graphic and whose facing flag is not inherited.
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
  // The keys act only while a right-button selection drag is in progress. One undo level is pushed
  // before any change, and the stage is then marked modified whatever the key changed.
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
  // Only the current layer's object is taken, even with Shift, and an empty cell (graphic 0)
  // leaves the clipboard unchanged.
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
  // A taken object makes the clipboard valid and not cut, with index −1, and copies the stage flag
  // from the pen's.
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
  // When the current layer's cell is empty, the other layers are tried in kOthers order and the
  // layer switches to the first one that is occupied. From the block layer, an empty character
  // cell and a filled item cell switch the layer to item.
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
      // The edit state points into the stage's cell map, so the data window edits the placed
      // object in place. That pointer holds only while the map vector is not reallocated.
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
    // During an off-view drag, a new press cancels the drag without writing. A held button is
    // followed as a move, and a release finishes through the same path as the window's own release
    // message.
    if (m_Mouse.m_bRPress) edit.m_bDragging = 0;
    else if (m_Mouse.m_bRDown) OnSelectMouse(WM_MOUSEMOVE);
    else if (m_Mouse.m_bRRelease) OnSelectMouse(WM_RBUTTONUP);
  } else if (edit.m_nPenTool == kPenLine || edit.m_nPenTool == kPenRectangle) {
    const auto tool = m_pfnPenTool[edit.m_nPenTool];
    if (m_Mouse.m_bLPress) edit.m_bDragging = 0;
    else if (m_Mouse.m_bLDown) (this->*tool)(WM_MOUSEMOVE);
    else if (m_Mouse.m_bLRelease) (this->*tool)(WM_LBUTTONUP);
  }
  // While a button is held, the view scrolls when the pointer is at an edge, and it is redrawn on
  // every such pass.
  if (m_Mouse.m_bLDown || m_Mouse.m_bRDown) AutoScrollAtEdge(&m_nScrollX, &m_nScrollY);
  Redraw();
}
