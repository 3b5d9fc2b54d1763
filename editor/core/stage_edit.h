// The editor's working state around the stage document: which stage file is
// open and whether it or the common palette changed, the current layer, the
// pen (tool, size and data), the palette clipboard, what the open data window
// edits, and the undo and redo history of the three cell maps.
//
// One instance, g_StageEdit, lives for the whole run; it is reset, never
// made anew.  The stage record itself is g_Stage (data/stage.h).
//
// History.  Each ring holds levels of three full cell maps (pitch × height
// cells of each kind, the layout of the stage's own maps); level 0 is the
// newest, and of a level only the layers named by its mask (1 block,
// 2 character, 4 item) hold valid cells.  A layer of a level is made (as a
// copy of the stage's map) when a snapshot is first stored in it, so that
// making the rings costs next to nothing; a layer not yet made is empty.  A
// snapshot and a restore copy whole cells, so that an undone cell is the
// very record it was, stale fields of emptied cells included.  The depth is
// the stage's undo depth (m_nUndoLevels); the memory the rings can take is
// checked against the free physical memory when they are made (64-bit
// arithmetic throughout).  When the memory for a level is refused all the
// same, the history is emptied, the undo depth becomes 0 and the user is
// told: the stage and the edit under way are kept.
#pragma once

#include <cstdint>

#include "data/block.h"
#include "data/chara.h"
#include "data/containers.h"
#include "data/cstring.h"
#include "data/item.h"

class DLG_CLASS;
class cPropSheet;

// Layer numbers and the layer bits of an undo mask.
enum : int { kLayerBlock = 0, kLayerChara = 1, kLayerItem = 2, kLayerCount = 3 };
enum : int { kMaskBlock = 1, kMaskChara = 2, kMaskItem = 4, kMaskAll = 7 };

// What the open data window edits (m_nEditSource).
enum : int { kEditPlaced = 0, kEditStagePalette = 1, kEditCommonPalette = 2, kEditProjectDefault = 3 };

// The pen tools (m_nPenTool) and the cursor mode of a right-button selection.
enum : int { kPenNormal = 0, kPenLine = 1, kPenRectangle = 2, kPenFill = 3, kPenEdit = 4 };
constexpr int kPenModeSelect = 5;

// The free physical memory the history's checks compare with, in bytes.  The
// system's answer unless a test installed its own (nullptr: the system's).
using FreeMemoryQuery = std::uint64_t (*)();
void SetFreeMemoryQuery(FreeMemoryQuery query);
std::uint64_t QueryFreeMemory();
// Tests: makes the next AllocHistory calls fail to make their rings, as
// when the system refuses the memory despite the check.
void SetHistoryAllocationFault(bool fail);
// Tests: makes the memory for the cells of a history level refused (the
// first snapshot stored in a level), as when the system refuses it later.
void SetHistoryLevelAllocationFault(bool fail);

class cStageEditState {
 public:
  using BlockLevels = cVector<cVector<cEdBlock>>;
  using CharaLevels = cVector<cVector<cEdChara>>;
  using ItemLevels = cVector<cVector<cEdItem>>;

  // The pen kept for each layer while another is current.
  struct LayerPen {
    int nSpare = 0;
    int nPenIndex = 0;
    int nPenWidth = 1;
    int nPenHeight = 1;
  };

  cStageEditState();

  // Flags, layer, pen, clipboard and edit pointers back to their start;
  // the file name emptied.  The history, the edit source and the choices
  // other windows keep here stay.
  void Reset();

  // ---- layers and pen ----
  // The user's layer choice (also the layer a data window returns to).
  void SetLayer(int layer);
  // A layer change that keeps the return layer at the current one.
  void SetLayerKeepReturn(int layer);
  // Makes `layer` current (0..2: its kept pen comes back and the main
  // window shows it); any other value only empties the clipboard.
  void ApplyLayer(int layer);
  // The next layer, 2 wrapping to 0 (the Space key).
  void NextLayer();
  void SetPenTool(int tool);
  void SetRightClickMode(int mode);
  void ClearClipboard();

  // ---- history ----
  // Empties the history and makes `depth` levels for `pitch` × `height` cells
  // in both rings (their cells are made by the snapshots; buffers of that
  // many cells already held are kept for them).  When the free memory cannot
  // hold one level plus two per depth step, the depth is lowered to what it
  // can hold (0 when not even one level fits) and stored as the stage's undo
  // depth.  When making the rings fails all the same, the history is left as
  // it was and the user is told; the result is then 0, otherwise 1.
  int AllocHistory(int depth, int pitch, int height);
  // Empties both rings (their memory is given back); the counts become 0.
  void ClearHistory();
  // Stores the source maps (the layers of `mask`) as the newest level of a
  // ring, moving the older levels one place down.  Nothing while the stage's
  // undo depth is 0 or a test play runs.  1, or 0 when the memory for the
  // level's cells was refused (the ring is then as it was).
  int PushSnapshot(int mask, BlockLevels& blocks, CharaLevels& charas, ItemLevels& items,
                   const cVector<cEdBlock>& srcBlock, const cVector<cEdChara>& srcChara,
                   const cVector<cEdItem>& srcItem, int& count, cVector<int>& masks);
  // A new undo level of the stage's maps (the layers of `mask`); the redo
  // ring is emptied.  The state's part of the main window's PushUndo.  A
  // refused level empties the history (HistoryOutOfMemory).  Always 1.
  int PushUndoLevel(int mask);
  // Restores the newest undo level into the stage (the stage's present
  // state going onto the redo ring), and the mirror image.  When the other
  // ring cannot take the present state for want of memory, the step is made
  // and the history then emptied (HistoryOutOfMemory).
  void Undo();
  void Redo();
  // The memory for a level was refused: the history is emptied (its memory
  // given back), the stage's undo depth becomes 0 and the user is told.
  void HistoryOutOfMemory();
  // Copies the cells of the stage's width × height area of the layers in
  // `mask`, whole.
  static void CopyLayers(cVector<cEdBlock>& dstBlock, cVector<cEdChara>& dstChara, cVector<cEdItem>& dstItem,
                         const cVector<cEdBlock>& srcBlock, const cVector<cEdChara>& srcChara,
                         const cVector<cEdItem>& srcItem, int mask);
  // Every occupied cell of the layers in `mask` takes its inherited groups
  // from the palettes again.
  static void ReapplyInheritance(cVector<cEdBlock>& blocks, cVector<cEdChara>& charas, cVector<cEdItem>& items,
                                 int mask);
  // The bytes one undo level is reckoned to take for a grid of `pitch`
  // columns (rounded up to a power of two) and `height` rows: 2325 a cell
  // (459 for a block, 1413 for a character, 453 for an item).
  static std::uint64_t UndoLevelSize(int pitch, int height);
  // The depth the free memory allows: `depth` when it holds one level of
  // `levelBytes` plus two per depth step, else what fits of that (0 when not
  // even one level does).
  static int FitHistoryDepth(int depth, std::uint64_t levelBytes, std::uint64_t freeBytes);
  // The depth the rings were made with (levels of each ring).
  int HistoryDepth() const { return m_vUndoBlock.GetSize(); }

  // ---- the stage file and what changed ----
  cString m_strFileName;        // the open stage's file, relative where possible; "" for none
  int m_bStageOpen = 0;
  int m_bModified = 0;          // the stage changed since it was opened or saved
  int m_bCommonModified = 0;    // the common palette changed since it was saved
  int m_bWorldMapModified = 0;  // the world map changed since its window opened or it was saved

  // ---- layer and pen ----
  int m_nLayer = kLayerBlock;
  int m_nReturnLayer = kLayerBlock;
  int m_nPenTool = kPenNormal;
  int m_nPenMode = 0;          // 0..3 from the tool, 5 while a right-button selection is dragged
  int m_nRightClickMode = 0;   // 0 a palette's right button edits the entry, 1 opens the menu
  cVector<cEdBlock> m_vPenBlock;
  cVector<cEdChara> m_vPenChara;
  cVector<cEdItem> m_vPenItem;

  // ---- the open data window ----
  cEdBlock* m_lpEditBlock = nullptr;  // not owned
  cEdChara* m_lpEditChara = nullptr;
  cEdItem* m_lpEditItem = nullptr;
  int m_nEditSource = kEditPlaced;
  cPropSheet* m_lpBlockDataWnd = nullptr;
  cPropSheet* m_lpCharaDataWnd = nullptr;
  cPropSheet* m_lpItemDataWnd = nullptr;

  // ---- the choices other windows remember here (added by those windows) ----
  // Conditions cut or copied in the appearance lists of the data pages and
  // in the flow page's list: they outlive the windows, never saved.
  cVector<cCond> m_vCondClipboard;
  cVector<cCond> m_vFlowCondClipboard;
  // Flows, key conditions and commands cut or copied in the flow page.
  cVector<cEdFlow> m_vFlowClipboard;
  cVector<cKeyCond> m_vKeyCondClipboard;
  cVector<cEdCmd> m_vCmdClipboard;
  // Effect commands cut or copied in the item effect page (kept apart from
  // the flow page's commands, which are of the character family).
  cVector<cEdCmd> m_vItemCmdClipboard;

  // ---- palette clipboard ----
  cShared<cEdBlock> m_spClipBlock;
  cShared<cEdChara> m_spClipChara;
  cShared<cEdItem> m_spClipItem;
  int m_bClipValid = 0;
  int m_nClipIndex = -1;  // source palette index; -1 from the map
  int m_bClipStage = 0;
  int m_bClipCut = 0;

  // ---- pen origin and gestures ----
  int m_bPenStage = 0;   // the pen entry came from a stage palette
  int m_nPenIndex = 0;   // its palette index; -1 for a pen picked from the map
  int m_nSelX = -1;      // anchor of the right-button selection
  int m_nSelY = -1;
  int m_nPenWidth = 1;
  int m_nPenHeight = 1;
  int m_bDragging = 0;
  int m_nLineX = 0, m_nLineY = 0;
  int m_nRectX = 0, m_nRectY = 0, m_nRectW = 0, m_nRectH = 0;
  LayerPen m_aLayerPen[kLayerCount];

  // ---- history ----
  BlockLevels m_vUndoBlock;
  CharaLevels m_vUndoChara;
  ItemLevels m_vUndoItem;
  BlockLevels m_vRedoBlock;
  CharaLevels m_vRedoChara;
  ItemLevels m_vRedoItem;
  cVector<int> m_vUndoMask;
  cVector<int> m_vRedoMask;
  int m_nUndoCount = 0;
  int m_nRedoCount = 0;
  // The grid the rings were made for.
  int m_nHistoryPitch = 0;
  int m_nHistoryHeight = 0;
};

extern cStageEditState g_StageEdit;
