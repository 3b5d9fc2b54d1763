/*
 * Implements the shared world-map edit state. Changing the palette mode saves the current pen into
 * the outgoing mode's SavedPen and loads the incoming one. The chip pen is filled by a pick or a
 * right-button selection and painted onto a map. Placed event copies are made here, numbered on
 * request. Each undo level stores the whole cell vector and event vector as one snapshot. Restore
 * moves the newest snapshot from one pair of lists into the caller's vectors after pushing the
 * present state onto the other pair. A free-memory check is made before any snapshot is kept.
 */
#include "editor/worldmap/worldmap_edit.h"

#include <algorithm>
#include <cstdlib>

#include "editor/core/stage_edit.h"

cWorldMapEditState g_WorldMapEdit;

namespace {
// What a snapshot is reckoned to take: four bytes a cell, and per event its
// record plus sixteen bytes a page.
constexpr std::uint64_t kCellBytes = 4;
constexpr std::uint64_t kEventBytes = 76;
constexpr std::uint64_t kPageBytes = 16;
}  // namespace

cWorldMapEditState::cWorldMapEditState() = default;

void cWorldMapEditState::Reset(const cEdWorldMap& map) {
  m_lpMenuEvent = nullptr;
  m_nPaletteMode = kWorldChipMode;
  m_nTool = 0;
  m_bSelectDrag = 0;
  m_nPenEntry = 0;
  m_nTemplateRow = 0;
  m_nPenCols = m_nPenRows = 1;
  m_aPenChips[0][0] = 0;
  m_nAnchorX = m_nAnchorY = -1;
  m_bSelecting = 0;
  m_bEventClipValid = 0;
  // The chip mode's saved pen returns to the SavedPen defaults: tool 0, entry 0, a 1 × 1 pen.
  m_aSavedPen[kWorldChipMode] = SavedPen{};
  SavedPen& events = m_aSavedPen[kWorldEventMode];
  events = SavedPen{};
  if (!map.m_vTemplates.empty()) {
    m_PenEvent = map.m_vTemplates[0];
  } else {
    // With no template, the event pen is stored as "none": entry -1 and a 0 × 0 pen, the same
    // state SelectTemplate sets when no row is chosen. m_PenEvent keeps whatever it held before.
    events.nPenEntry = events.nTemplateRow = -1;
    events.nPenCols = events.nPenRows = 0;
  }
  ClearHistory();
}

void cWorldMapEditState::SetPaletteMode(int mode) {
  // Any other value is ignored; this also keeps the index into m_aSavedPen inside its two entries.
  if (mode != kWorldChipMode && mode != kWorldEventMode) return;
  if (mode != m_nPaletteMode) {
    SavePenState(m_nPaletteMode);
    RestorePenState(mode);
  }
  m_nPaletteMode = mode;
}

void cWorldMapEditState::SetTool(int tool) {
  m_nTool = tool;
  // Tool 0 ends any selection drag; EndSelection relies on this to clear m_bSelectDrag.
  if (tool == 0) m_bSelectDrag = 0;
}

void cWorldMapEditState::SavePenState(int mode) {
  m_aSavedPen[mode] = SavedPen{m_nTool, m_bSelectDrag, m_nPenEntry, m_nTemplateRow, m_nPenCols, m_nPenRows};
}

void cWorldMapEditState::RestorePenState(int mode) {
  const SavedPen& pen = m_aSavedPen[mode];
  m_nTool = pen.nTool;
  m_bSelectDrag = pen.bSelectDrag;
  m_nPenEntry = pen.nPenEntry;
  m_nTemplateRow = pen.nTemplateRow;
  m_nPenCols = pen.nPenCols;
  m_nPenRows = pen.nPenRows;
}

// ---- the pen ----------------------------------------------------------------------

void cWorldMapEditState::PickChip(int chip) {
  // Only the top-left pen cell is written; the others keep stale chips, but PaintChips reads just
  // the 1 × 1 block.
  m_nPenEntry = chip;
  m_aPenChips[0][0] = static_cast<std::uint32_t>(chip);
  m_nPenCols = m_nPenRows = 1;
}

void cWorldMapEditState::PaintChips(cEdWorldMap& map, int x, int y) const {
  const std::uint32_t chips = static_cast<std::uint32_t>(map.m_vChips.size());
  // The clamp keeps the loops inside m_aPenChips; the event mode's 0 × 0 pen paints nothing.
  const int rows = std::min(m_nPenRows, kWorldPenRows);
  const int cols = std::min(m_nPenCols, kWorldPenCols);
  for (int i = 0; i < rows; ++i) {
    const int cy = y + i;
    // Pen cells off the map are skipped one by one, so a pen hanging over an edge paints its
    // inside part. Example: a 3-wide pen at x = -1 paints columns 0 and 1 only.
    if (cy < 0 || cy >= map.m_nHeight) continue;
    for (int j = 0; j < cols; ++j) {
      const int cx = x + j;
      if (cx < 0 || cx >= map.m_nWidth) continue;
      const std::uint32_t chip = m_aPenChips[i][j];
      // A pen value that is not below the map's chip count leaves the cell as it was.
      if (chip < chips) map.m_vCells.At(map.CellIndex(cx, cy)) = chip;
    }
  }
}

void cWorldMapEditState::BeginSelection(int x, int y) {
  m_nAnchorX = x;
  m_nAnchorY = y;
  m_bSelectDrag = 1;
  // Entry -1 makes the chip palette draw no frame while the selection lasts.
  m_nPenEntry = -1;
  m_bSelecting = 1;
}

void cWorldMapEditState::EndSelection(const cEdWorldMap& map, int x, int y) {
  // The pen holds at most 200 × 150 chips, whatever the map's size.
  m_nPenCols = std::min(std::abs(x - m_nAnchorX) + 1, kWorldPenCols);
  // Example: anchor (5, 7) and release (2, 9) give 4 columns and 3 rows, with the top-left at (2,
  // 7).
  m_nPenRows = std::min(std::abs(y - m_nAnchorY) + 1, kWorldPenRows);
  const int left = std::min(x, m_nAnchorX);
  const int top = std::min(y, m_nAnchorY);
  for (int i = 0; i < m_nPenRows; ++i) {
    for (int j = 0; j < m_nPenCols; ++j) {
      const int cx = left + j, cy = top + i;
      // Pen cells whose source lies off the map keep their previous chips.
      if (cx >= 0 && cx < map.m_nWidth && cy >= 0 && cy < map.m_nHeight)
        m_aPenChips[i][j] = map.m_vCells.At(map.CellIndex(cx, cy));
    }
  }
  SetTool(m_nTool);
  m_bSelecting = 0;
}

cEdWorldEvent cWorldMapEditState::MakePlacedCopy(const cEdWorldMap& map, const cEdWorldEvent& source, int x, int y,
                                                 int autoNumber) const {
  cEdWorldEvent copy = source;
  copy.m_nX = x;
  copy.m_nY = y;
  if (autoNumber) {
    // The event on the cell is about to be replaced: its numbers are free.
    const cEdWorldEvent* replaced = nullptr;
    for (const cEdWorldEvent& e : map.m_vEvents)
      if (e.m_nX == x && e.m_nY == y) {
        replaced = &e;
        break;
      }
    // Only the first event found on the cell counts as the one replaced.
    map.AssignWorldNumbers(copy, replaced);
  }
  return copy;
}

// ---- history ----------------------------------------------------------------------

std::uint64_t cWorldMapEditState::SnapshotSize(const cVector<std::uint32_t>& cells,
                                               const cVector<cEdWorldEvent>& events) {
  // Example: 100 cells and two events of 3 and 1 pages give 400 + (76 + 48) + (76 + 16) = 616
  // bytes.
  std::uint64_t bytes = kCellBytes * cells.size();
  for (const cEdWorldEvent& e : events) bytes += kEventBytes + kPageBytes * e.m_vPages.size();
  return bytes;
}

bool cWorldMapEditState::PushSnapshot(CellList& cellList, EventList& eventList, const cVector<std::uint32_t>& cells,
                                      const cVector<cEdWorldEvent>& events) {
  // Free memory equal to the estimate counts as too little; the redo lists are lost as well as the
  // undo lists.
  if (QueryFreeMemory() <= SnapshotSize(cells, events)) {
    ClearHistory();
    return false;
  }
  // Trimming to one below the depth before the push keeps each list at most three long. The cell
  // list and the event list lose their oldest together, so index i of each stays one snapshot.
  while (cellList.GetSize() >= kWorldUndoDepth) {
    EraseAt(cellList, 0);
    EraseAt(eventList, 0);
  }
  cellList.push_back(cells);
  eventList.push_back(events);
  return true;
}

bool cWorldMapEditState::PushUndo(const cEdWorldMap& map) {
  const bool stored = PushSnapshot(m_lstUndoCells, m_lstUndoEvents, map.m_vCells, map.m_vEvents);
  // The redo lists are emptied even when nothing was stored; a failed push has already emptied
  // them.
  m_lstRedoCells.clear();
  m_lstRedoEvents.clear();
  return stored;
}

WorldHistoryResult cWorldMapEditState::Restore(CellList& fromCells, EventList& fromEvents, CellList& toCells,
                                               EventList& toEvents, cVector<std::uint32_t>& cells,
                                               cVector<cEdWorldEvent>& events) {
  if (fromCells.empty()) return WorldHistoryResult::kNothing;
  // The present state must fit before anything is given up: a failed push
  // would empty the very snapshot about to be restored.
  if (QueryFreeMemory() <= SnapshotSize(cells, events)) return WorldHistoryResult::kOutOfMemory;
  // The present state goes onto the opposite lists, whose oldest entry is dropped when they are
  // full.
  PushSnapshot(toCells, toEvents, cells, events);
  // The newest snapshot is moved out, then its emptied slot is popped from both lists.
  cells = std::move(fromCells.back());
  events = std::move(fromEvents.back());
  fromCells.pop_back();
  fromEvents.pop_back();
  return WorldHistoryResult::kDone;
}

WorldHistoryResult cWorldMapEditState::Undo(cVector<std::uint32_t>& cells, cVector<cEdWorldEvent>& events) {
  return Restore(m_lstUndoCells, m_lstUndoEvents, m_lstRedoCells, m_lstRedoEvents, cells, events);
}

WorldHistoryResult cWorldMapEditState::Redo(cVector<std::uint32_t>& cells, cVector<cEdWorldEvent>& events) {
  return Restore(m_lstRedoCells, m_lstRedoEvents, m_lstUndoCells, m_lstUndoEvents, cells, events);
}

void cWorldMapEditState::ClearHistory() {
  m_lstUndoCells.clear();
  m_lstUndoEvents.clear();
  m_lstRedoCells.clear();
  m_lstRedoEvents.clear();
}

bool FitWorldMapToEditor(cEdWorldMap& map) {
  // A map that already fits is left untouched. Example: 250 × 100 becomes 200 × 100, and Validate
  // then runs on the cut map.
  if (map.m_nWidth <= kWorldPenCols && map.m_nHeight <= kWorldPenRows) return false;
  map.SetSize(std::min<int>(map.m_nWidth, kWorldPenCols), std::min<int>(map.m_nHeight, kWorldPenRows));
  map.Validate();
  return true;
}
