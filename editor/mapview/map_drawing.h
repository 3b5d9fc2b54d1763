// The map's drawing, shared by the main window's map view, the palette
// windows, the database pages and the data windows: a block, character,
// item or mark chip drawn from the editor's pictures onto a GDI surface,
// full size (32 x 32 at (x, y)) or half size (16 x 16 in the top-right
// quarter of the cell); the steps of the map drawing; and the pen's writes
// into the cells of the open stage.
#pragma once

#include <cstdint>
#include <vector>

#include "data/block.h"
#include "data/chara.h"
#include "data/item.h"
#include "ui/controls/gdi_surface.h"

// Owner kinds of DrawChip.
enum : int { kChipOwnerBlock = 0, kChipOwnerChara = 1, kChipOwnerItem = 2 };

void DrawChip(cGdiSurface& surface, int x, int y, int ownerKind, int sheetKind, int chip, int frame,
              const cEdChara* owner, int markFlag, int markChip, int half);
void DrawBlockGraphic(cGdiSurface& surface, int x, int y, const cEdBlock& block, int half);
void DrawCharaGraphic(cGdiSurface& surface, int x, int y, const cEdChara& chara, int half);
void DrawItemGraphic(cGdiSurface& surface, int x, int y, const cEdItem& item, int half);
void DrawMark(cGdiSurface& surface, int x, int y, int markChip, int half);

// The steps of the map drawing.
void DrawBlockLayer(cGdiSurface& surface, int width, int height, int firstColumn, int firstRow);
void DrawCharaLayer(cGdiSurface& surface, int width, int height, int firstColumn, int firstRow);
void DrawItemLayer(cGdiSurface& surface, int width, int height, int firstColumn, int firstRow);
void DrawGrid(cGdiSurface& surface, int width, int height);
void DrawCentreLines(cGdiSurface& surface);
void DrawScrollLimits(cGdiSurface& surface, int firstColumn, int firstRow);

// Whether cell (column, row) lies inside the open stage.
bool InsideStage(int column, int row);
// Pen entry `pen` written into cell index `cell` of the current layer, or
// of every layer whose pen holds that entry when `allLayers` is set
// (characters through the stage's one-player placement); cells already
// equal to the entry stay untouched.  True when a cell changed.
bool PutPenCell(int cell, int pen, bool allLayers, int layer);
// The flood fill of one layer of the stage from (column, row) with the pen
// tiled from that cell; `done` holds a flag for every cell index (all clear),
// `depth` ends at the deepest level reached and the target record the fill
// compared with is left in the target of the layer's kind.  A character
// fill then keeps one player on the stage.  True when a cell changed.
bool FillStageLayer(int layer, int column, int row, std::vector<std::int32_t>& done, int& depth, cEdBlock& blockTarget,
                    cEdChara& charaTarget, cEdItem& itemTarget);
