/*
 * Keeps the editor's stage editing state in g_StageEdit: the active layer with a pen remembered
 * per layer, the pen tool, the clipboard, and the undo and redo history of the block, character
 * and item grids. The history is two rings of levels per layer, each level a grid buffer with a
 * mask of the layers it holds, plus a count of levels in use. AllocHistory sizes the rings from an
 * estimate checked against free memory, PushUndoLevel records the stage before an edit, and Undo
 * and Redo move levels between the rings and the stage by rotating buffers rather than
 * reallocating them.
 */
#include "editor/stage_edit.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <utility>

#include "data/msgbox.h"
#include "data/stage.h"
#include "editor/main_window.h"
#include "editor/test_play.h"
#include "media/sysreport.h"

cStageEditState g_StageEdit;

namespace {

// When set through SetFreeMemoryQuery, QueryFreeMemory asks this function instead of the system;
// null means the system's figure.
std::atomic<FreeMemoryQuery> g_freeMemoryQuery{nullptr};

// Per-cell estimate of one undo level (a block, a character and an item).
constexpr std::uint64_t kUndoBytesPerCell = 459 + 1413 + 453;

bool InMask(int mask, int bit) { return (mask & bit) != 0; }

// Copies the cells of the stage's width × height area, whole.
template <class T>
void CopyArea(cVector<T>& dst, const cVector<T>& src) {
  const cEdStage& stage = g_Stage;
  const size_t dstSize = dst.size(), srcSize = src.size();
  for (int y = 0; y < stage.m_nHeight; ++y) {
    for (int x = 0; x < stage.m_nWidth; ++x) {
      // Cells between the width and the pitch are left as they are, and so is any index past the
      // end of either vector, so a level of another grid is copied only where it overlaps.
      const size_t i = static_cast<size_t>(stage.CellIndex(x, y));
      if (i < dstSize && i < srcSize) dst[i] = src[i];
    }
  }
}

// Used after a restore, so every restored cell with a nonzero m_nGraphicNo runs ApplyInherit
// again; cells with graphic number 0 are left untouched.
template <class T>
void ReapplyCells(cVector<T>& cells) {
  for (T& cell : cells)
    if (cell.m_nGraphicNo != 0) cell.ApplyInherit();
}

// Levels 0 .. n-1 move one place down (n-1 goes to 0, where it is then
// overwritten): the buffers move, no cell is copied.
template <class Levels>
void ShiftDown(Levels& levels, int n) {
  // With n = 3, [a, b, c] becomes [c, a, b]; n of 0 or 1 changes nothing.
  if (n > 1) std::rotate(levels.begin(), levels.begin() + (n - 1), levels.begin() + n);
}
// Levels 1 .. n-1 move one place up; level 0 goes to n-1.
template <class Levels>
void ShiftUp(Levels& levels, int n) {
  // With n = 3, [a, b, c] becomes [b, c, a].
  if (n > 1) std::rotate(levels.begin(), levels.begin() + 1, levels.begin() + n);
}

// Makes the levels of one ring anew, taking over the buffers of the old ring
// where they have the cell count asked for; on failure every taken buffer
// goes back, so the old ring is as it was.
template <class T>
class RingBuild {
 public:
  RingBuild(cVector<cVector<T>>& ring) : ring_(ring) {}
  // Level k takes over old level k only when the old ring has it with exactly `cells` cells;
  // otherwise it gets a fresh buffer of default cells. Taken buffers keep their old contents,
  // which AllocHistory makes unreachable by zeroing the counts. On bad_alloc the taken buffers are
  // already returned, so a later Rollback has nothing left to give back.
  bool Build(int depth, size_t cells) {
    try {
      made_.resize(static_cast<size_t>(depth));
      for (int k = 0; k < depth; ++k) {
        auto& level = made_[static_cast<size_t>(k)];
        if (static_cast<size_t>(k) < ring_.size() && ring_[static_cast<size_t>(k)].size() == cells) {
          level.swap(ring_[static_cast<size_t>(k)]);
          taken_.push_back(k);
        } else {
          level.assign(cells, T());
        }
      }
      return true;
    } catch (const std::bad_alloc&) {
      Rollback();
      return false;
    }
  }
  // Calling this after a failed Build, or before any Build, only empties made_.
  void Rollback() {
    for (int k : taken_) made_[static_cast<size_t>(k)].swap(ring_[static_cast<size_t>(k)]);
    taken_.clear();
    cVector<cVector<T>>().swap(made_);
  }
  // The old ring ends up in made_ and is freed here, so levels beyond the new depth and buffers of
  // the wrong size are released only on commit.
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

// Tests can make the history's allocation fail.
std::atomic<bool> g_failHistoryAllocation{false};

}  // namespace

// Example: pitch 100 rounds up to 128, so height 15 gives 128 × 15 × 2325 = 4,464,000 bytes. A
// pitch of 0 or less counts as 1, and a height of 0 or less gives 0.
std::uint64_t cStageEditState::UndoLevelSize(int pitch, int height) {
  std::uint64_t w = 1;
  while (w < static_cast<std::uint64_t>(std::max(pitch, 0))) w <<= 1;
  return w * static_cast<std::uint64_t>(std::max(height, 0)) * kUndoBytesPerCell;
}

// Both rings hold `depth` levels and one level more is held back, so `depth` fits when freeBytes ≥
// levelBytes × (1 + 2 × depth); otherwise the largest depth that fits is returned. Example: with
// levelBytes 4,464,000, depth 9 and 50,000,000 free, 84,816,000 would be needed, so the result is
// (50,000,000 − 4,464,000) / 8,928,000 = 5.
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

cStageEditState::cStageEditState() { Reset(); }

// Returns to no open stage, the block layer, a normal one-cell pen, no selection (−1, −1), no edit
// windows and an empty clipboard; each pen vector holds one default cell. The history rings and
// m_aLayerPen are not touched here.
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

// Unlike SetLayer, m_nReturnLayer keeps the layer being left rather than the new one.
void cStageEditState::SetLayerKeepReturn(int layer) {
  m_nReturnLayer = m_nLayer;
  ApplyLayer(layer);
}

// After the item layer the cycle starts again at the block layer.
void cStageEditState::NextLayer() { SetLayer(m_nLayer >= kLayerItem ? kLayerBlock : m_nLayer + 1); }

void cStageEditState::ApplyLayer(int layer) {
  // A layer outside block..item only empties the clipboard; the layer and the pen stay as they
  // are.
  if (layer < kLayerBlock || layer > kLayerItem) {
    ClearClipboard();
    return;
  }
  // The pen index and size belong to each layer: the leaving layer's are stored in m_aLayerPen and
  // the entered layer's are loaded. Choosing the current layer again, or leaving from an invalid
  // m_nLayer, keeps the present pen.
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
  if (g_lpMainWindow) {
    g_lpMainWindow->UpdateLayerChecks();
    g_lpMainWindow->UpdatePaletteButtons();
    g_lpMainWindow->ShowLayerPalettes(layer);
  }
  // Reapplying the current tool and right-click mode recomputes m_nPenMode and empties the
  // clipboard before ShowPenState runs.
  SetPenTool(m_nPenTool);
  SetRightClickMode(m_nRightClickMode);
  if (g_lpMainWindow) g_lpMainWindow->ShowPenState(layer);
  ClearClipboard();
}

void cStageEditState::SetPenTool(int tool) {
  m_nPenTool = tool;
  static const int kModes[] = {0, 1, 2, 3, 3};
  // A tool outside kPenNormal..kPenEdit is stored, but m_nPenMode stays as it was.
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
  // Swapping with empty rings frees the buffers, not just their contents. Pitch and height 0 then
  // make AllocHistory count nothing as held.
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

// Returns 1 when the rings match `depth` (possibly lowered, and then also written to
// g_Stage.m_nUndoLevels) and 0 when memory failed. On success every level is empty again, even
// where old buffers are reused.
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

  // A level is the whole pitch × height buffer, padding included, which lets Restore swap levels
  // with stage grids of that size.
  const size_t cells = static_cast<size_t>(std::max(pitch, 0)) * static_cast<size_t>(std::max(height, 0));
  RingBuild<cEdBlock> undoBlock(m_vUndoBlock), redoBlock(m_vRedoBlock);
  RingBuild<cEdChara> undoChara(m_vUndoChara), redoChara(m_vRedoChara);
  RingBuild<cEdItem> undoItem(m_vUndoItem), redoItem(m_vRedoItem);
  // The && stops at the first ring that fails; rings never built stay empty, and their Rollback
  // below does nothing.
  bool made = !g_failHistoryAllocation.load() && undoBlock.Build(depth, cells) && undoChara.Build(depth, cells) &&
              undoItem.Build(depth, cells) && redoBlock.Build(depth, cells) && redoChara.Build(depth, cells) &&
              redoItem.Build(depth, cells);
  if (made) {
    try {
      // The mask vectors keep their present entries when resized; the zeroed counts keep those
      // entries unread.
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
    // Reports the depth that the kept or emptied history really has.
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
  // Reused buffers may still hold old levels, so both rings start empty here.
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
  // While test playing, or with no ring, nothing is recorded and count is kept as it was.
  if (depth <= 0 || g_bTestPlaying) return 1;
  count = std::clamp(count, 0, depth);
  // The oldest level falls off a full ring; its buffers become level 0.
  const int moved = std::min(count + 1, depth);
  // Example, depth 3: with count 1, moved is 2, so [a, b, c] becomes [b, a, c] and the unused b is
  // overwritten. With count 3, [a, b, c] becomes [c, a, b], the oldest level c is overwritten, and
  // count stays 3.
  ShiftDown(blocks, moved);
  ShiftDown(charas, moved);
  ShiftDown(items, moved);
  ShiftDown(masks, moved);
  masks[0] = mask;
  // Only the layers in mask are copied into level 0; the others keep whatever that buffer held,
  // and the mask marks them as not to be restored.
  CopyLayers(blocks[0], charas[0], items[0], srcBlock, srcChara, srcItem, mask);
  if (count < depth) ++count;
  return 1;
}

int cStageEditState::PushUndoLevel(int mask) {
  PushSnapshot(mask, m_vUndoBlock, m_vUndoChara, m_vUndoItem, g_Stage.m_vBlockMap, g_Stage.m_vCharaMap,
               g_Stage.m_vItemMap, m_nUndoCount, m_vUndoMask);
  // A new edit ends the redo chain; the redo levels stay allocated for reuse.
  m_nRedoCount = 0;
  return 1;
}

namespace {

// Whether every level of a ring holds `cells` cells on each layer.
bool RingCells(const cStageEditState::BlockLevels& b, const cStageEditState::CharaLevels& c,
               const cStageEditState::ItemLevels& i, size_t cells) {
  for (const auto& level : b)
    if (level.size() != cells) return false;
  for (const auto& level : c)
    if (level.size() != cells) return false;
  for (const auto& level : i)
    if (level.size() != cells) return false;
  return true;
}

// `present` takes the stage's grid, the stage takes `level`, and `level` the
// buffer `present` had.
template <class T>
void SwapThrough(cVector<T>& present, cVector<T>& grid, cVector<T>& level) {
  present.swap(grid);
  grid.swap(level);
}

// One step of undo or redo: the stage's present state onto the other ring,
// the newest level of `from` into the stage, the ring moved up.
void Restore(cStageEditState& s, cStageEditState::BlockLevels& fromB, cStageEditState::CharaLevels& fromC,
             cStageEditState::ItemLevels& fromI, cVector<int>& fromMask, int& fromCount,
             cStageEditState::BlockLevels& toB, cStageEditState::CharaLevels& toC,
             cStageEditState::ItemLevels& toI, cVector<int>& toMask, int& toCount) {
  // The depth is that of the ring being restored from; with nothing recorded there the call does
  // nothing.
  const int depth =
      std::min({g_Stage.m_nUndoLevels, fromB.GetSize(), fromC.GetSize(), fromI.GetSize(), fromMask.GetSize()});
  if (depth <= 0 || fromCount <= 0) return;
  fromCount = std::min(fromCount, depth);
  cEdStage& stage = g_Stage;
  // The newest level's mask decides which layers are restored, and it goes with the present state
  // to the other ring.
  const int mask = fromMask[0];
  const int toDepth = std::min({g_Stage.m_nUndoLevels, toB.GetSize(), toC.GetSize(), toI.GetSize(), toMask.GetSize()});
  // Without padding at the rows' ends (width equal to the pitch) a level's
  // area is its whole buffer.
  const size_t cells = stage.m_vBlockMap.size();
  const bool whole = stage.m_nWidth == stage.m_nPitch && stage.m_nHeight > 0 &&
                     cells == static_cast<size_t>(stage.m_nPitch) * static_cast<size_t>(stage.m_nHeight);
  // Test play is excluded because PushSnapshot records nothing then. toDepth > 0 is required
  // because toB[0] must exist.
  if (whole && toDepth > 0 && !g_bTestPlaying && stage.m_vCharaMap.size() == cells && stage.m_vItemMap.size() == cells &&
      RingCells(fromB, fromC, fromI, cells) && RingCells(toB, toC, toI, cells)) {
    // Every buffer is the stage's area: the grids change places with the
    // levels instead of being copied twice.  The other ring takes the
    // present state, the stage the level's, and the level's old buffer goes
    // to the top of its ring, past the levels in use.
    s.PushSnapshot(0, toB, toC, toI, stage.m_vBlockMap, stage.m_vCharaMap, stage.m_vItemMap, toCount, toMask);
    toMask[0] = mask;
    // Afterwards toB[0] holds the old stage grid, the stage holds the level's cells, and fromB[0]
    // holds the recycled buffer, which ShiftUp moves to fromCount − 1.
    if (mask & kMaskBlock) SwapThrough(toB[0], stage.m_vBlockMap, fromB[0]);
    if (mask & kMaskChara) SwapThrough(toC[0], stage.m_vCharaMap, fromC[0]);
    if (mask & kMaskItem) SwapThrough(toI[0], stage.m_vItemMap, fromI[0]);
  } else {
    // Otherwise the present masked layers are copied onto the other ring and the level is copied
    // into the stage, area by area.
    s.PushSnapshot(mask, toB, toC, toI, stage.m_vBlockMap, stage.m_vCharaMap, stage.m_vItemMap, toCount, toMask);
    cStageEditState::CopyLayers(stage.m_vBlockMap, stage.m_vCharaMap, stage.m_vItemMap, fromB[0], fromC[0],
                                fromI[0], mask);
  }
  cStageEditState::ReapplyInheritance(stage.m_vBlockMap, stage.m_vCharaMap, stage.m_vItemMap, mask);
  // Example, fromCount 3: [n, m, o] becomes [m, o, n], so m is now the newest and n's buffer lies
  // past the two levels still in use.
  ShiftUp(fromB, fromCount);
  ShiftUp(fromC, fromCount);
  ShiftUp(fromI, fromCount);
  ShiftUp(fromMask, fromCount);
  --fromCount;
  // This runs after every undo or redo step, on either path.
  stage.RemoveExtraPlayers();
}

}  // namespace

// Restore calls PushSnapshot directly, not PushUndoLevel, so undoing keeps the redo ring; Redo is
// the same step with the rings exchanged.
void cStageEditState::Undo() {
  Restore(*this, m_vUndoBlock, m_vUndoChara, m_vUndoItem, m_vUndoMask, m_nUndoCount, m_vRedoBlock, m_vRedoChara,
          m_vRedoItem, m_vRedoMask, m_nRedoCount);
}

void cStageEditState::Redo() {
  Restore(*this, m_vRedoBlock, m_vRedoChara, m_vRedoItem, m_vRedoMask, m_nRedoCount, m_vUndoBlock, m_vUndoChara,
          m_vUndoItem, m_vUndoMask, m_nUndoCount);
}

// Each masked layer copies only the width × height area, using g_Stage's dimensions for both
// sides.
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
