// The world-map editor's state, shared by the map window, its two palettes,
// the event editor and the settings dialog: the palette mode (chips or
// events), the chip pen (a block of up to 150 rows × 200 columns of chip
// indices), the event pen, the event clipboard, a right-button selection in
// progress, and the undo and redo history of the map's cells and placed
// events (three levels each, separate from the stage's history).
//
// One instance, g_WorldMapEdit, lives for the whole run; the main window
// resets it each time it opens the world map.
//
// The editing steps that change the map (painting, selecting, making the
// copy that is placed) take the map as an argument so that they can be run
// on any map; the windows pass g_WorldMap.
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "data/worldmap.h"

// The largest map the editor edits: the chip pen's size, and the settings
// dialog's upper limits.  The smallest size the settings dialog offers.
constexpr int kWorldPenCols = 200;
constexpr int kWorldPenRows = 150;
constexpr int kWorldMinCols = 20;
constexpr int kWorldMinRows = 15;
// Snapshots each history list keeps.
constexpr int kWorldUndoDepth = 3;
// Palette modes.
enum : int { kWorldChipMode = 0, kWorldEventMode = 1 };

// What Undo and Redo did.
enum class WorldHistoryResult { kNothing, kDone, kOutOfMemory };

class cWorldMapEditState {
 public:
  using CellList = cVector<cVector<std::uint32_t>>;
  using EventList = cVector<cVector<cEdWorldEvent>>;

  // The pen of one palette mode while the other mode is current.
  struct SavedPen {
    int nTool = 0;
    int bSelectDrag = 0;
    int nPenEntry = 0;
    int nTemplateRow = 0;
    int nPenCols = 1;
    int nPenRows = 1;
  };

  cWorldMapEditState();

  // The state of a newly opened world-map window: chip mode with chip 0 as
  // a 1 × 1 pen; the event mode's saved pen on template 0 of `map` (none
  // when it has no template); the clipboard and the history emptied.
  void Reset(const cEdWorldMap& map);

  // The mode's pen saved and the other's restored; no palette is touched
  // (the map window does that).
  void SetPaletteMode(int mode);
  int NextMode() const { return m_nPaletteMode == kWorldChipMode ? kWorldEventMode : kWorldChipMode; }
  void SetTool(int tool);
  void SavePenState(int mode);
  void RestorePenState(int mode);

  // ---- the pen ----
  // A chip picked in the palette becomes a 1 × 1 pen.
  void PickChip(int chip);
  // Paints the pen with its top-left at (x, y): each pen cell inside the map
  // whose index names one of the map's chips.
  void PaintChips(cEdWorldMap& map, int x, int y) const;
  // Right button pressed on (x, y): a chip selection starts there.
  void BeginSelection(int x, int y);
  // Right button released on (x, y): the rectangle between the anchor and
  // (x, y), at most the pen's size, becomes the pen.
  void EndSelection(const cEdWorldMap& map, int x, int y);
  // The selection dropped (a second right press during the drag).
  void DropSelection() { m_bSelecting = 0; }
  // The copy of the event pen placed at (x, y), numbered when automatic
  // numbering is asked for (the event it replaces does not hold a number).
  cEdWorldEvent MakePlacedCopy(const cEdWorldMap& map, const cEdWorldEvent& source, int x, int y,
                               int autoNumber) const;
  std::uint32_t PenChip(int row, int col) const { return m_aPenChips[row][col]; }

  // ---- history ----
  // The bytes a snapshot of these cells and events is reckoned to take.
  static std::uint64_t SnapshotSize(const cVector<std::uint32_t>& cells, const cVector<cEdWorldEvent>& events);
  // Appends a snapshot to the two lists, dropping their oldest beyond three.
  // When the free memory is not above the snapshot's size the whole history
  // is emptied instead and false returned.
  bool PushSnapshot(CellList& cellList, EventList& eventList, const cVector<std::uint32_t>& cells,
                    const cVector<cEdWorldEvent>& events);
  // A new undo level of the map's state; the redo lists are emptied.
  bool PushUndo(const cEdWorldMap& map);
  // The newest undo level restored into the cells and events, their present
  // state going onto the redo lists; Redo the mirror image.  When the
  // present state does not fit in memory nothing changes, the history
  // included.
  WorldHistoryResult Undo(cVector<std::uint32_t>& cells, cVector<cEdWorldEvent>& events);
  WorldHistoryResult Redo(cVector<std::uint32_t>& cells, cVector<cEdWorldEvent>& events);
  void ClearHistory();
  int UndoCount() const { return m_lstUndoCells.GetSize(); }
  int RedoCount() const { return m_lstRedoCells.GetSize(); }

  int m_nPaletteMode = kWorldChipMode;
  int m_nTool = 0;         // the mouse handler: only 0, the pen
  int m_bSelectDrag = 0;   // a right-button selection is being dragged
  std::uint32_t m_aPenChips[kWorldPenRows][kWorldPenCols] = {};
  cEdWorldEvent m_PenEvent;
  cEdWorldEvent* m_lpMenuEvent = nullptr;  // the event under the pop-up menu's cell (not owned)
  int m_bEventClipValid = 0;
  cEdWorldEvent m_EventClip;
  int m_nPenEntry = 0;     // chip mode: the pen's chip (-1 during a selection); event mode: the template (-1 none)
  int m_nTemplateRow = 0;  // the row last chosen in the template list
  int m_nAnchorX = -1;
  int m_nAnchorY = -1;
  int m_nPenCols = 1;
  int m_nPenRows = 1;
  int m_bSelecting = 0;
  SavedPen m_aSavedPen[2];

  CellList m_lstUndoCells;
  EventList m_lstUndoEvents;
  CellList m_lstRedoCells;
  EventList m_lstRedoEvents;

 private:
  WorldHistoryResult Restore(CellList& fromCells, EventList& fromEvents, CellList& toCells, EventList& toEvents,
                             cVector<std::uint32_t>& cells, cVector<cEdWorldEvent>& events);
};

extern cWorldMapEditState g_WorldMapEdit;

// Cuts a map larger than the editor edits (kWorldPenCols × kWorldPenRows) to
// that size, keeping the cells of its top-left part; true when it was cut.
bool FitWorldMapToEditor(cEdWorldMap& map);
