#include "editor/core/stage_edit.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <utility>

#include "data/msgbox.h"
#include "data/record_arena.h"
#include "data/stage.h"
#include "editor/core/editor_services.h"
#include "media/sysreport.h"

cStageEditState g_StageEdit;

namespace {

std::atomic<FreeMemoryQuery> g_freeMemoryQuery{nullptr};

// Per-cell estimate of one undo level (a block, a character and an item).
constexpr std::uint64_t kUndoBytesPerCell = 459 + 1413 + 453;

bool InMask(int mask, int bit) { return (mask & bit) != 0; }

// Copies the cells of the stage's width × height area, whole.  Rows without
// padding at their ends (width equal to the pitch) make the area one run.
template <class T>
void CopyArea(cVector<T>& dst, const cVector<T>& src) {
  const cEdStage& stage = g_Stage;
  const size_t dstSize = dst.size(), srcSize = src.size();
  if (stage.m_nWidth == stage.m_nPitch && stage.m_nHeight > 0) {
    const size_t area = std::min({dstSize, srcSize, static_cast<size_t>(stage.m_nPitch) *
                                                        static_cast<size_t>(stage.m_nHeight)});
    std::copy(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(area), dst.begin());
    return;
  }
  for (int y = 0; y < stage.m_nHeight; ++y) {
    for (int x = 0; x < stage.m_nWidth; ++x) {
      const size_t i = static_cast<size_t>(stage.CellIndex(x, y));
      if (i < dstSize && i < srcSize) dst[i] = src[i];
    }
  }
}

template <class T>
void ReapplyCells(cVector<T>& cells) {
  for (T& cell : cells)
    if (cell.m_nGraphicNo != 0) cell.ApplyInherit();
}

// Levels 0 .. n-1 move one place down (n-1 goes to 0, where it is then
// overwritten): the buffers move, no cell is copied.
template <class Levels>
void ShiftDown(Levels& levels, int n) {
  if (n > 1) std::rotate(levels.begin(), levels.begin() + (n - 1), levels.begin() + n);
}
// Levels 1 .. n-1 move one place up; level 0 goes to n-1.
template <class Levels>
void ShiftUp(Levels& levels, int n) {
  if (n > 1) std::rotate(levels.begin(), levels.begin() + 1, levels.begin() + n);
}

// Tests can make the history's allocation fail.
std::atomic<bool> g_failHistoryAllocation{false};
std::atomic<bool> g_failLevelAllocation{false};

// Makes the levels of one ring anew.  A level's cells are made when a
// snapshot is first stored in it (MakeLevel); the buffers of the old ring
// that have the cell count asked for are taken over as they are.  On failure
// every taken buffer goes back, so the old ring is as it was.
template <class T>
class RingBuild {
 public:
  RingBuild(cVector<cVector<T>>& ring) : ring_(ring) {}
  bool Build(int depth, size_t cells) {
    try {
      made_.resize(static_cast<size_t>(depth));
      for (int k = 0; k < depth; ++k) {
        auto& level = made_[static_cast<size_t>(k)];
        if (static_cast<size_t>(k) < ring_.size() && ring_[static_cast<size_t>(k)].size() == cells) {
          level.swap(ring_[static_cast<size_t>(k)]);
          taken_.push_back(k);
        }
      }
      return true;
    } catch (const std::bad_alloc&) {
      Rollback();
      return false;
    }
  }
  void Rollback() {
    for (int k : taken_) made_[static_cast<size_t>(k)].swap(ring_[static_cast<size_t>(k)]);
    taken_.clear();
    cVector<cVector<T>>().swap(made_);
  }
  void Commit() {
    ring_.swap(made_);
    cVector<cVector<T>>().swap(made_);
    taken_.clear();
  }

 private:
  cVector<cVector<T>>& ring_;
  cVector<cVector<T>> made_;
  std::vector<int> taken_;
};

// A level about to take a snapshot of `src`: when it has not the source's
// cell count (never written, or given away to the stage by a restore), it is
// made as a copy of the whole source and true is returned (the snapshot is
// then stored already).  Throws std::bad_alloc when the memory is refused;
// the level is then as it was.
template <class T>
bool MakeLevel(cVector<T>& level, const cVector<T>& src) {
  if (level.size() == src.size()) return false;
  if (g_failLevelAllocation.load()) throw std::bad_alloc();
  // From the record arena: the level's grid gets a block of large pages of
  // its own (a few faults where plain memory takes one per small page, the
  // bulk of the cost of a level of a large stage), and the lists inside the
  // copied cells are cut from its blocks; a level's cells live and go
  // together, as the arena wants.
  RecordArenaScope arena;
  cVector<T> made(src);
  level.swap(made);
  return true;
}

}  // namespace

std::uint64_t cStageEditState::UndoLevelSize(int pitch, int height) {
  std::uint64_t w = 1;
  while (w < static_cast<std::uint64_t>(std::max(pitch, 0))) w <<= 1;
  return w * static_cast<std::uint64_t>(std::max(height, 0)) * kUndoBytesPerCell;
}

int cStageEditState::FitHistoryDepth(int depth, std::uint64_t levelBytes, std::uint64_t freeBytes) {
  if (depth <= 0 || levelBytes == 0) return std::max(depth, 0);
  if (freeBytes >= levelBytes * (1 + 2 * static_cast<std::uint64_t>(depth))) return depth;
  if (freeBytes < levelBytes) return 0;
  return static_cast<int>(std::min<std::uint64_t>((freeBytes - levelBytes) / (2 * levelBytes), depth));
}

void SetFreeMemoryQuery(FreeMemoryQuery query) { g_freeMemoryQuery.store(query); }

std::uint64_t QueryFreeMemory() {
  const FreeMemoryQuery query = g_freeMemoryQuery.load();
  return query ? query() : GetAvailablePhysicalMemory();
}

void SetHistoryAllocationFault(bool fail) { g_failHistoryAllocation.store(fail); }

void SetHistoryLevelAllocationFault(bool fail) { g_failLevelAllocation.store(fail); }

cStageEditState::cStageEditState() { Reset(); }

void cStageEditState::Reset() {
  m_bStageOpen = 0;
  m_bModified = 0;
  m_bCommonModified = 0;
  m_bWorldMapModified = 0;
  m_nLayer = kLayerBlock;
  m_nReturnLayer = kLayerBlock;
  m_nPenTool = kPenNormal;
  m_nPenMode = 0;
  m_nRightClickMode = 0;
  m_bPenStage = 0;
  m_nPenIndex = 0;
  m_bDragging = 0;
  m_nPenWidth = 1;
  m_nPenHeight = 1;
  m_nSelX = -1;
  m_nSelY = -1;
  m_lpEditBlock = nullptr;
  m_lpEditChara = nullptr;
  m_lpEditItem = nullptr;
  m_lpBlockDataWnd = nullptr;
  m_lpCharaDataWnd = nullptr;
  m_lpItemDataWnd = nullptr;
  m_spClipBlock.Reset();
  m_spClipChara.Reset();
  m_spClipItem.Reset();
  m_bClipValid = 0;
  m_bClipCut = 0;
  m_vPenBlock.assign(1, cEdBlock());
  m_vPenChara.assign(1, cEdChara());
  m_vPenItem.assign(1, cEdItem());
  m_strFileName = "";
}

// ---- layers and pen ----------------------------------------------------------------

void cStageEditState::SetLayer(int layer) {
  m_nReturnLayer = layer;
  ApplyLayer(layer);
}

void cStageEditState::SetLayerKeepReturn(int layer) {
  m_nReturnLayer = m_nLayer;
  ApplyLayer(layer);
}

void cStageEditState::NextLayer() { SetLayer(m_nLayer >= kLayerItem ? kLayerBlock : m_nLayer + 1); }

void cStageEditState::ApplyLayer(int layer) {
  if (layer < kLayerBlock || layer > kLayerItem) {
    ClearClipboard();
    return;
  }
  if (layer != m_nLayer && m_nLayer >= kLayerBlock && m_nLayer <= kLayerItem) {
    LayerPen& old = m_aLayerPen[m_nLayer];
    old.nPenIndex = m_nPenIndex;
    old.nPenWidth = m_nPenWidth;
    old.nPenHeight = m_nPenHeight;
    const LayerPen& next = m_aLayerPen[layer];
    m_nPenIndex = next.nPenIndex;
    m_nPenWidth = next.nPenWidth;
    m_nPenHeight = next.nPenHeight;
  }
  m_nLayer = layer;
  EditorServices().OnLayerChanged(layer);
  SetPenTool(m_nPenTool);
  SetRightClickMode(m_nRightClickMode);
  EditorServices().ShowPenState(layer);
  ClearClipboard();
}

void cStageEditState::SetPenTool(int tool) {
  m_nPenTool = tool;
  static const int kModes[] = {0, 1, 2, 3, 3};
  if (tool >= kPenNormal && tool <= kPenEdit) m_nPenMode = kModes[tool];
}

void cStageEditState::SetRightClickMode(int mode) {
  m_nRightClickMode = mode;
  ClearClipboard();
}

void cStageEditState::ClearClipboard() {
  m_bClipValid = 0;
  m_bClipCut = 0;
  m_spClipBlock.Reset();
  m_spClipChara.Reset();
  m_spClipItem.Reset();
}

// ---- history ----------------------------------------------------------------------

void cStageEditState::ClearHistory() {
  BlockLevels().swap(m_vUndoBlock);
  CharaLevels().swap(m_vUndoChara);
  ItemLevels().swap(m_vUndoItem);
  BlockLevels().swap(m_vRedoBlock);
  CharaLevels().swap(m_vRedoChara);
  ItemLevels().swap(m_vRedoItem);
  m_nUndoCount = 0;
  m_nRedoCount = 0;
  m_nHistoryPitch = 0;
  m_nHistoryHeight = 0;
}

int cStageEditState::AllocHistory(int depth, int pitch, int height) {
  if (depth <= 0) {
    ClearHistory();
    return 1;
  }
  const std::uint64_t level = UndoLevelSize(pitch, height);
  // What the rings hold now is given back when they are made anew.
  const std::uint64_t held =
      UndoLevelSize(m_nHistoryPitch, m_nHistoryHeight) * static_cast<std::uint64_t>(HistoryDepth()) * 2;
  const int fitted = FitHistoryDepth(depth, level, QueryFreeMemory() + held);
  if (fitted != depth) {
    depth = fitted;
    g_Stage.m_nUndoLevels = depth;
    DebugErrorBoxF("元に戻せる回数を %d回 に強制変更！", depth);
    if (depth == 0) {
      ClearHistory();
      return 1;
    }
  }

  const size_t cells = static_cast<size_t>(std::max(pitch, 0)) * static_cast<size_t>(std::max(height, 0));
  RingBuild<cEdBlock> undoBlock(m_vUndoBlock), redoBlock(m_vRedoBlock);
  RingBuild<cEdChara> undoChara(m_vUndoChara), redoChara(m_vRedoChara);
  RingBuild<cEdItem> undoItem(m_vUndoItem), redoItem(m_vRedoItem);
  bool made = !g_failHistoryAllocation.load() && undoBlock.Build(depth, cells) && undoChara.Build(depth, cells) &&
              undoItem.Build(depth, cells) && redoBlock.Build(depth, cells) && redoChara.Build(depth, cells) &&
              redoItem.Build(depth, cells);
  if (made) {
    try {
      m_vUndoMask.resize(static_cast<size_t>(depth), 0);
      m_vRedoMask.resize(static_cast<size_t>(depth), 0);
    } catch (const std::bad_alloc&) {
      made = false;
    }
  }
  if (!made) {
    undoBlock.Rollback();
    undoChara.Rollback();
    undoItem.Rollback();
    redoBlock.Rollback();
    redoChara.Rollback();
    redoItem.Rollback();
    // A history of another grid cannot be restored into this stage.
    const bool keep = m_nHistoryPitch == pitch && m_nHistoryHeight == height;
    if (!keep) ClearHistory();
    g_Stage.m_nUndoLevels = HistoryDepth();
    ErrorBoxF(keep ? "メモリが不足しているため、元に戻せる回数を変更できませんでした！\n"
                     "元に戻せる回数は %d回 のままです。"
                   : "メモリが不足しているため、元に戻す履歴を用意できませんでした！\n"
                     "元に戻せる回数は %d回 になります。",
              HistoryDepth());
    return 0;
  }
  undoBlock.Commit();
  undoChara.Commit();
  undoItem.Commit();
  redoBlock.Commit();
  redoChara.Commit();
  redoItem.Commit();
  m_nUndoCount = 0;
  m_nRedoCount = 0;
  m_nHistoryPitch = pitch;
  m_nHistoryHeight = height;
  return 1;
}

int cStageEditState::PushSnapshot(int mask, BlockLevels& blocks, CharaLevels& charas, ItemLevels& items,
                                  const cVector<cEdBlock>& srcBlock, const cVector<cEdChara>& srcChara,
                                  const cVector<cEdItem>& srcItem, int& count, cVector<int>& masks) {
  const int depth = std::min({g_Stage.m_nUndoLevels, blocks.GetSize(), charas.GetSize(), items.GetSize(),
                              masks.GetSize()});
  if (depth <= 0 || g_bTestPlaying) return 1;
  count = std::clamp(count, 0, depth);
  // The oldest level falls off a full ring; its buffers become level 0.
  const int moved = std::min(count + 1, depth);
  const size_t next = static_cast<size_t>(moved - 1);
  // The cells of the masked layers are made first, so that a refusal leaves
  // the ring as it was.
  int made = 0;
  try {
    if (InMask(mask, kMaskBlock) && MakeLevel(blocks[next], srcBlock)) made |= kMaskBlock;
    if (InMask(mask, kMaskChara) && MakeLevel(charas[next], srcChara)) made |= kMaskChara;
    if (InMask(mask, kMaskItem) && MakeLevel(items[next], srcItem)) made |= kMaskItem;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  ShiftDown(blocks, moved);
  ShiftDown(charas, moved);
  ShiftDown(items, moved);
  ShiftDown(masks, moved);
  masks[0] = mask;
  CopyLayers(blocks[0], charas[0], items[0], srcBlock, srcChara, srcItem, mask & ~made);
  if (count < depth) ++count;
  return 1;
}

void cStageEditState::HistoryOutOfMemory() {
  ClearHistory();
  g_Stage.m_nUndoLevels = 0;
  ErrorBoxF("メモリが不足しているため、元に戻す履歴を用意できませんでした！\n"
            "元に戻せる回数は %d回 になります。",
            HistoryDepth());
}

int cStageEditState::PushUndoLevel(int mask) {
  if (!PushSnapshot(mask, m_vUndoBlock, m_vUndoChara, m_vUndoItem, g_Stage.m_vBlockMap, g_Stage.m_vCharaMap,
                    g_Stage.m_vItemMap, m_nUndoCount, m_vUndoMask))
    HistoryOutOfMemory();
  m_nRedoCount = 0;
  return 1;
}

namespace {

// Whether the layers of `mask` of a level hold `cells` cells each.
bool LevelCells(const cVector<cEdBlock>& b, const cVector<cEdChara>& c, const cVector<cEdItem>& i, int mask,
                size_t cells) {
  return (!InMask(mask, kMaskBlock) || b.size() == cells) && (!InMask(mask, kMaskChara) || c.size() == cells) &&
         (!InMask(mask, kMaskItem) || i.size() == cells);
}

// `present` takes the stage's grid, the stage takes `level`, and `level` the
// buffer `present` had.
template <class T>
void SwapThrough(cVector<T>& present, cVector<T>& grid, cVector<T>& level) {
  present.swap(grid);
  grid.swap(level);
}

// One step of undo or redo: the stage's present state onto the other ring,
// the newest level of `from` into the stage, the ring moved up.  False when
// the other ring could not take the present state for want of memory (the
// step is made all the same).
bool Restore(cStageEditState& s, cStageEditState::BlockLevels& fromB, cStageEditState::CharaLevels& fromC,
             cStageEditState::ItemLevels& fromI, cVector<int>& fromMask, int& fromCount,
             cStageEditState::BlockLevels& toB, cStageEditState::CharaLevels& toC,
             cStageEditState::ItemLevels& toI, cVector<int>& toMask, int& toCount) {
  const int depth =
      std::min({g_Stage.m_nUndoLevels, fromB.GetSize(), fromC.GetSize(), fromI.GetSize(), fromMask.GetSize()});
  if (depth <= 0 || fromCount <= 0) return true;
  fromCount = std::min(fromCount, depth);
  cEdStage& stage = g_Stage;
  const int mask = fromMask[0];
  const int toDepth = std::min({g_Stage.m_nUndoLevels, toB.GetSize(), toC.GetSize(), toI.GetSize(), toMask.GetSize()});
  // Without padding at the rows' ends (width equal to the pitch) a level's
  // area is its whole buffer.
  const size_t cells = stage.m_vBlockMap.size();
  const bool whole = stage.m_nWidth == stage.m_nPitch && stage.m_nHeight > 0 &&
                     cells == static_cast<size_t>(stage.m_nPitch) * static_cast<size_t>(stage.m_nHeight);
  bool stored = true;
  if (whole && toDepth > 0 && !g_bTestPlaying && stage.m_vCharaMap.size() == cells && stage.m_vItemMap.size() == cells &&
      LevelCells(fromB[0], fromC[0], fromI[0], mask, cells)) {
    // The level's layers are the stage's area: the grids change places with
    // the levels instead of being copied twice.  The other ring takes the
    // present state, the stage the level's, and the other ring's buffer
    // (made or not yet) goes to the level's place, past the levels in use
    // once the ring moves up.  No cells are made here.
    s.PushSnapshot(0, toB, toC, toI, stage.m_vBlockMap, stage.m_vCharaMap, stage.m_vItemMap, toCount, toMask);
    toMask[0] = mask;
    if (mask & kMaskBlock) SwapThrough(toB[0], stage.m_vBlockMap, fromB[0]);
    if (mask & kMaskChara) SwapThrough(toC[0], stage.m_vCharaMap, fromC[0]);
    if (mask & kMaskItem) SwapThrough(toI[0], stage.m_vItemMap, fromI[0]);
  } else {
    stored = s.PushSnapshot(mask, toB, toC, toI, stage.m_vBlockMap, stage.m_vCharaMap, stage.m_vItemMap, toCount,
                            toMask) != 0;
    cStageEditState::CopyLayers(stage.m_vBlockMap, stage.m_vCharaMap, stage.m_vItemMap, fromB[0], fromC[0],
                                fromI[0], mask);
  }
  cStageEditState::ReapplyInheritance(stage.m_vBlockMap, stage.m_vCharaMap, stage.m_vItemMap, mask);
  ShiftUp(fromB, fromCount);
  ShiftUp(fromC, fromCount);
  ShiftUp(fromI, fromCount);
  ShiftUp(fromMask, fromCount);
  --fromCount;
  stage.RemoveExtraPlayers();
  return stored;
}

}  // namespace

void cStageEditState::Undo() {
  if (!Restore(*this, m_vUndoBlock, m_vUndoChara, m_vUndoItem, m_vUndoMask, m_nUndoCount, m_vRedoBlock,
               m_vRedoChara, m_vRedoItem, m_vRedoMask, m_nRedoCount))
    HistoryOutOfMemory();
}

void cStageEditState::Redo() {
  if (!Restore(*this, m_vRedoBlock, m_vRedoChara, m_vRedoItem, m_vRedoMask, m_nRedoCount, m_vUndoBlock,
               m_vUndoChara, m_vUndoItem, m_vUndoMask, m_nUndoCount))
    HistoryOutOfMemory();
}

void cStageEditState::CopyLayers(cVector<cEdBlock>& dstBlock, cVector<cEdChara>& dstChara,
                                 cVector<cEdItem>& dstItem, const cVector<cEdBlock>& srcBlock,
                                 const cVector<cEdChara>& srcChara, const cVector<cEdItem>& srcItem, int mask) {
  if (InMask(mask, kMaskBlock)) CopyArea(dstBlock, srcBlock);
  if (InMask(mask, kMaskChara)) CopyArea(dstChara, srcChara);
  if (InMask(mask, kMaskItem)) CopyArea(dstItem, srcItem);
}

void cStageEditState::ReapplyInheritance(cVector<cEdBlock>& blocks, cVector<cEdChara>& charas,
                                         cVector<cEdItem>& items, int mask) {
  if (InMask(mask, kMaskBlock)) ReapplyCells(blocks);
  if (InMask(mask, kMaskChara)) ReapplyCells(charas);
  if (InMask(mask, kMaskItem)) ReapplyCells(items);
}
