// The stage edit state: layers and pens, and the undo and redo history as
// tables of edits and the stage they leave.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "data/msgbox.h"
#include "data/stage.h"
#include "editor/core/stage_edit.h"
#include "editor/test_play.h"

namespace {

std::vector<std::string> g_boxes;
int RecordBox(const char* text, const char*, UINT) {
  g_boxes.push_back(text);
  return IDOK;
}

std::uint64_t g_freeBytes = 0;
std::uint64_t FreeBytes() { return g_freeBytes; }

// A 4 x 2 stage with blocks written as characters: '.' an empty cell, a
// digit the graphic number.
class StageEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_boxes.clear();
    SetMessageBoxHandler(&RecordBox);
    g_freeBytes = std::uint64_t{1} << 40;
    SetFreeMemoryQuery(&FreeBytes);
    g_bTestPlaying = 0;
    g_Stage.SetDefault();
    ASSERT_TRUE(g_Stage.SetSize(4, 2, 0, 0));
    g_StageEdit.Reset();
    g_StageEdit.ClearHistory();
  }
  void TearDown() override {
    g_StageEdit.ClearHistory();
    g_StageEdit.Reset();
    SetHistoryAllocationFault(false);
    SetHistoryLevelAllocationFault(false);
    SetFreeMemoryQuery(nullptr);
    SetMessageBoxHandler(nullptr);
    g_Stage.SetDefault();
  }
  static void Depth(int depth) {
    g_Stage.m_nUndoLevels = depth;
    g_StageEdit.AllocHistory(depth, g_Stage.m_nPitch, g_Stage.m_nHeight);
  }
  static cEdBlock& Block(int x, int y) { return g_Stage.m_vBlockMap[static_cast<size_t>(g_Stage.CellIndex(x, y))]; }
  static cEdChara& Chara(int x, int y) { return g_Stage.m_vCharaMap[static_cast<size_t>(g_Stage.CellIndex(x, y))]; }
  // The block row 0 as text.
  static std::string Blocks() {
    std::string row;
    for (int x = 0; x < g_Stage.m_nWidth; ++x) {
      const int chip = Block(x, 0).m_nGraphicNo;
      row += chip == 0 ? '.' : static_cast<char>('0' + chip);
    }
    return row;
  }
  // One edit as an editor makes it: an undo level of the block layer, then
  // the cell written.
  static void PlaceBlock(int x, int chip) {
    g_StageEdit.PushUndoLevel(kMaskBlock);
    Block(x, 0).m_nGraphicNo = static_cast<std::int16_t>(chip);
  }
};

TEST_F(StageEditTest, UndoAndRedoAsTablesOfEdits) {
  // Each step: 'p' places block `chip` at `x`, 'u' undoes, 'r' redoes; then
  // the blocks of row 0 and the counts.
  struct Step {
    char op;
    int x, chip;
    const char* blocks;
    int undo, redo;
  };
  struct Case {
    const char* name;
    int depth;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"depth 3 undoes every edit and redoes them",
       3,
       {{'p', 0, 1, "1...", 1, 0},
        {'p', 1, 2, "12..", 2, 0},
        {'p', 2, 3, "123.", 3, 0},
        {'u', 0, 0, "12..", 2, 1},
        {'u', 0, 0, "1...", 1, 2},
        {'u', 0, 0, "....", 0, 3},
        {'u', 0, 0, "....", 0, 3},
        {'r', 0, 0, "1...", 1, 2},
        {'r', 0, 0, "12..", 2, 1},
        {'r', 0, 0, "123.", 3, 0},
        {'r', 0, 0, "123.", 3, 0}}},
      {"a full ring drops the oldest level",
       2,
       {{'p', 0, 1, "1...", 1, 0},
        {'p', 1, 2, "12..", 2, 0},
        {'p', 2, 3, "123.", 2, 0},
        {'p', 3, 4, "1234", 2, 0},
        {'u', 0, 0, "123.", 1, 1},
        {'u', 0, 0, "12..", 0, 2},
        {'u', 0, 0, "12..", 0, 2},
        {'r', 0, 0, "123.", 1, 1},
        {'r', 0, 0, "1234", 2, 0}}},
      {"a new edit empties the redo ring",
       3,
       {{'p', 0, 1, "1...", 1, 0},
        {'p', 1, 2, "12..", 2, 0},
        {'u', 0, 0, "1...", 1, 1},
        {'p', 3, 5, "1..5", 2, 0},
        {'r', 0, 0, "1..5", 2, 0},
        {'u', 0, 0, "1...", 1, 1},
        {'u', 0, 0, "....", 0, 2}}},
      {"the same cell edited again and again",
       3,
       {{'p', 0, 1, "1...", 1, 0},
        {'p', 0, 2, "2...", 2, 0},
        {'p', 0, 0, "....", 3, 0},
        {'u', 0, 0, "2...", 2, 1},
        {'u', 0, 0, "1...", 1, 2},
        {'r', 0, 0, "2...", 2, 1}}},
      {"depth 0 keeps no history",
       0,
       {{'p', 0, 1, "1...", 0, 0}, {'u', 0, 0, "1...", 0, 0}, {'r', 0, 0, "1...", 0, 0}}},
  };
  for (const Case& c : cases) {
    SetUp();
    Depth(c.depth);
    int n = 0;
    for (const Step& s : c.steps) {
      if (s.op == 'p') PlaceBlock(s.x, s.chip);
      if (s.op == 'u') g_StageEdit.Undo();
      if (s.op == 'r') g_StageEdit.Redo();
      EXPECT_EQ(Blocks(), s.blocks) << c.name << ", step " << n;
      EXPECT_EQ(g_StageEdit.m_nUndoCount, s.undo) << c.name << ", step " << n;
      EXPECT_EQ(g_StageEdit.m_nRedoCount, s.redo) << c.name << ", step " << n;
      ++n;
    }
    TearDown();
  }
}

TEST_F(StageEditTest, OnlyTheLayersOfALevelAreRestored) {
  Depth(2);
  g_StageEdit.PushUndoLevel(kMaskBlock);
  Block(0, 0).m_nGraphicNo = 7;
  // The character layer changes later without a level of its own.
  Chara(1, 1).m_nGraphicNo = 3;
  g_StageEdit.Undo();
  EXPECT_EQ(Block(0, 0).m_nGraphicNo, 0);
  EXPECT_EQ(Chara(1, 1).m_nGraphicNo, 3);
  g_StageEdit.Redo();
  EXPECT_EQ(Block(0, 0).m_nGraphicNo, 7);
  EXPECT_EQ(Chara(1, 1).m_nGraphicNo, 3);
}

TEST_F(StageEditTest, AnUndoneCellIsTheWholeRecordItWas) {
  // A block of its own kind placed in an empty cell and undone: the cell is
  // empty again in every field, so a fill or a comparison of empty cells
  // sees no leftover of the undone block.
  Depth(2);
  const cEdBlock empty = Block(2, 0);
  g_StageEdit.PushUndoLevel(kMaskBlock);
  cEdBlock& cell = Block(2, 0);
  cell.m_nGraphicNo = 4;
  cell.m_nHitType = 2;
  cell.m_nIgnoreFaction = 3;
  cell.m_strName = "stone";
  g_StageEdit.Undo();
  EXPECT_TRUE(Block(2, 0).SameFrameAndMembers(empty));
  EXPECT_EQ(Block(2, 0).m_nHitType, empty.m_nHitType);
  // And the redone cell is the placed block again, whole.
  g_StageEdit.Redo();
  EXPECT_EQ(Block(2, 0).m_nGraphicNo, 4);
  EXPECT_EQ(Block(2, 0).m_nHitType, 2);
  EXPECT_EQ(Block(2, 0).m_strName, "stone");
}

TEST_F(StageEditTest, RestoredCellsFollowThePaletteAsItIsNow) {
  Depth(2);
  cEdStage& stage = g_Stage;
  stage.m_vBlock.resize(2);
  cEdBlock& parent = stage.m_vBlock[1];
  parent.m_nGraphicNo = 5;
  parent.m_nHitType = 1;
  cEdBlock placed = parent;
  placed.m_nInheritSource = kInheritStage;
  placed.m_nInheritIndex = 1;
  placed.m_bbInherit.assign(kBlockInheritCount, 0);
  placed.m_bbInherit[6] = 1;  // "ブロックタイプ"
  Block(0, 0) = placed;
  g_StageEdit.PushUndoLevel(kMaskBlock);
  Block(0, 0) = cEdBlock();
  // The palette entry changes while the block is off the stage.
  parent.m_nHitType = 2;
  g_StageEdit.Undo();
  EXPECT_EQ(Block(0, 0).m_nGraphicNo, 5);
  EXPECT_EQ(Block(0, 0).m_nHitType, 2);
}

TEST_F(StageEditTest, AnUndoThatBringsBackTwoPlayersKeepsTheLastOne) {
  Depth(2);
  // A level taken of a stage holding two players (as a file may).
  cEdChara player;
  player.m_nGraphicNo = 1;
  player.m_nControl = 0;
  Chara(0, 0) = player;
  Chara(3, 1) = player;
  g_StageEdit.PushUndoLevel(kMaskChara);
  Chara(0, 0) = cEdChara();
  Chara(3, 1) = cEdChara();
  g_StageEdit.Undo();
  // (3, 1) is later in row-major order and stays; (0, 0) is emptied.
  EXPECT_EQ(Chara(0, 0).m_nGraphicNo, 0);
  EXPECT_EQ(Chara(3, 1).m_nGraphicNo, 1);
}

TEST_F(StageEditTest, NoLevelIsTakenWhileATestPlayRuns) {
  Depth(2);
  g_bTestPlaying = 1;
  PlaceBlock(0, 1);
  EXPECT_EQ(g_StageEdit.m_nUndoCount, 0);
  g_bTestPlaying = 0;
}

TEST_F(StageEditTest, UndoLevelSizeIsCountedIn64Bits) {
  struct Case {
    int pitch, height;
    std::uint64_t bytes;
  };
  const Case cases[] = {
      {512, 512, 609484800ull}, {300, 10, 512ull * 10 * 2325}, {513, 2, 1024ull * 2 * 2325}, {1, 1, 2325},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cStageEditState::UndoLevelSize(c.pitch, c.height), c.bytes) << c.pitch << " x " << c.height;
}

TEST_F(StageEditTest, TheDepthFitsTheFreeMemory) {
  const std::uint64_t big = cStageEditState::UndoLevelSize(512, 512);
  struct Case {
    int depth;
    std::uint64_t level, free;
    int fitted;
  };
  const Case cases[] = {
      {5, 100, 1100, 5},         // one level plus two per step fit exactly
      {5, 100, 1099, 4},
      {5, 100, 500, 2},
      {5, 100, 300, 1},
      {5, 100, 299, 0},          // one level, but not the two of a step
      {5, 100, 99, 0},           // not even one level
      {0, 100, 0, 0},
      // A 512 x 512 stage: the sums pass 2^32 bytes.
      {9, big, big * 19, 9},
      {9, big, std::uint64_t{8} << 30, 6},
      {9, big, std::uint64_t{4} << 30, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cStageEditState::FitHistoryDepth(c.depth, c.level, c.free), c.fitted)
        << c.depth << " levels of " << c.level << " in " << c.free;
}

TEST_F(StageEditTest, LittleFreeMemoryLowersTheStagesDepth) {
  const std::uint64_t level = cStageEditState::UndoLevelSize(g_Stage.m_nPitch, g_Stage.m_nHeight);
  g_freeBytes = level * 5;
  Depth(9);
  EXPECT_EQ(g_Stage.m_nUndoLevels, 2);
  EXPECT_EQ(g_StageEdit.HistoryDepth(), 2);
  // The levels held are given back when the rings are made anew; without
  // them not even one level fits.
  g_StageEdit.ClearHistory();
  g_freeBytes = level / 2;
  Depth(3);
  EXPECT_EQ(g_Stage.m_nUndoLevels, 0);
  EXPECT_EQ(g_StageEdit.HistoryDepth(), 0);
  PlaceBlock(0, 1);
  EXPECT_EQ(g_StageEdit.m_nUndoCount, 0);
}

TEST_F(StageEditTest, AFailedAllocationKeepsTheHistoryAndSaysSo) {
  Depth(3);
  PlaceBlock(0, 1);
  PlaceBlock(1, 2);
  SetHistoryAllocationFault(true);
  EXPECT_EQ(g_StageEdit.AllocHistory(5, g_Stage.m_nPitch, g_Stage.m_nHeight), 0);
  SetHistoryAllocationFault(false);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].find("メモリが不足"), std::string::npos);
  EXPECT_EQ(g_StageEdit.HistoryDepth(), 3);
  EXPECT_EQ(g_Stage.m_nUndoLevels, 3);
  EXPECT_EQ(g_StageEdit.m_nUndoCount, 2);
  g_StageEdit.Undo();
  g_StageEdit.Undo();
  EXPECT_EQ(Blocks(), "....");

  // A history of another grid cannot serve the resized stage: it goes.
  PlaceBlock(0, 1);
  ASSERT_TRUE(g_Stage.SetSize(8, 2, 0, 0));
  SetHistoryAllocationFault(true);
  EXPECT_EQ(g_StageEdit.AllocHistory(3, g_Stage.m_nPitch, g_Stage.m_nHeight), 0);
  EXPECT_EQ(g_StageEdit.HistoryDepth(), 0);
  EXPECT_EQ(g_Stage.m_nUndoLevels, 0);
  EXPECT_EQ(g_boxes.size(), 2u);
}

TEST_F(StageEditTest, ANewHistoryReusesTheLevelsOfTheSameGrid) {
  Depth(2);
  PlaceBlock(0, 1);
  const cEdBlock* level = g_StageEdit.m_vUndoBlock[0].data();
  Depth(3);
  EXPECT_EQ(g_StageEdit.HistoryDepth(), 3);
  EXPECT_EQ(g_StageEdit.m_nUndoCount, 0);
  EXPECT_EQ(g_StageEdit.m_vUndoBlock[0].data(), level);
  EXPECT_EQ(g_StageEdit.m_vUndoMask.GetSize(), 3);
}

TEST_F(StageEditTest, EachLayerKeepsItsPen) {
  cStageEditState& s = g_StageEdit;
  s.m_nPenIndex = 4;
  s.m_nPenWidth = 2;
  s.m_nPenHeight = 3;
  s.SetLayer(kLayerChara);
  EXPECT_EQ(s.m_nPenIndex, 0);
  EXPECT_EQ(s.m_nPenWidth, 1);
  EXPECT_EQ(s.m_nPenHeight, 1);
  s.m_nPenIndex = 7;
  s.NextLayer();  // the item layer
  EXPECT_EQ(s.m_nLayer, kLayerItem);
  s.NextLayer();  // wraps to the block layer
  EXPECT_EQ(s.m_nLayer, kLayerBlock);
  EXPECT_EQ(s.m_nPenIndex, 4);
  EXPECT_EQ(s.m_nPenWidth, 2);
  EXPECT_EQ(s.m_nPenHeight, 3);
  s.SetLayer(kLayerChara);
  EXPECT_EQ(s.m_nPenIndex, 7);
}

TEST_F(StageEditTest, LayerChangesSetTheReturnLayerAndEmptyTheClipboard) {
  cStageEditState& s = g_StageEdit;
  struct Case {
    const char* call;
    int layer, expectLayer, expectReturn;
  };
  const Case cases[] = {
      {"set", kLayerChara, kLayerChara, kLayerChara},
      {"keep", kLayerItem, kLayerItem, kLayerChara},
      {"keep", kLayerBlock, kLayerBlock, kLayerItem},
      {"set", kLayerItem, kLayerItem, kLayerItem},
      {"apply", 9, kLayerItem, kLayerItem},  // no such layer: nothing but the clipboard
  };
  for (const Case& c : cases) {
    s.m_spClipBlock.Create();
    s.m_bClipValid = 1;
    s.m_bClipCut = 1;
    const std::string call = c.call;
    if (call == "set") s.SetLayer(c.layer);
    if (call == "keep") s.SetLayerKeepReturn(c.layer);
    if (call == "apply") s.ApplyLayer(c.layer);
    EXPECT_EQ(s.m_nLayer, c.expectLayer) << c.call << " " << c.layer;
    EXPECT_EQ(s.m_nReturnLayer, c.expectReturn) << c.call << " " << c.layer;
    EXPECT_EQ(s.m_bClipValid, 0);
    EXPECT_EQ(s.m_bClipCut, 0);
    EXPECT_FALSE(s.m_spClipBlock);
  }
}

TEST_F(StageEditTest, PenToolsGiveTheirCursorModes) {
  cStageEditState& s = g_StageEdit;
  const int modes[] = {0, 1, 2, 3, 3};
  for (int tool = kPenNormal; tool <= kPenEdit; ++tool) {
    s.SetPenTool(tool);
    EXPECT_EQ(s.m_nPenTool, tool);
    EXPECT_EQ(s.m_nPenMode, modes[tool]) << tool;
  }
  s.m_nPenMode = kPenModeSelect;
  s.SetPenTool(8);  // unknown tools leave the mode
  EXPECT_EQ(s.m_nPenMode, kPenModeSelect);
}

TEST_F(StageEditTest, ResetKeepsTheHistoryAndTheEditSource) {
  Depth(2);
  PlaceBlock(0, 1);
  cStageEditState& s = g_StageEdit;
  s.m_strFileName = "data\\stg4\\a.stg4_981";
  s.m_bStageOpen = s.m_bModified = s.m_bCommonModified = s.m_bWorldMapModified = 1;
  s.m_nEditSource = kEditCommonPalette;
  s.m_nPenWidth = 3;
  s.m_vPenBlock.resize(6);
  s.m_nSelX = 4;
  s.Reset();
  EXPECT_EQ(s.m_strFileName, "");
  EXPECT_EQ(s.m_bStageOpen + s.m_bModified + s.m_bCommonModified + s.m_bWorldMapModified, 0);
  EXPECT_EQ(s.m_nPenWidth, 1);
  EXPECT_EQ(s.m_vPenBlock.GetSize(), 1);
  EXPECT_EQ(s.m_vPenChara.GetSize(), 1);
  EXPECT_EQ(s.m_nSelX, -1);
  EXPECT_EQ(s.m_nEditSource, kEditCommonPalette);
  EXPECT_EQ(s.m_nUndoCount, 1);
}

}  // namespace

// Undo and redo of levels of one or all layers, on a stage whose rows fill
// the grid (width equal to the pitch, where the grids change places with the
// levels) and on one with padding at the rows' ends (where they are copied):
// after each step the whole area of every layer is what it was at that
// point, and the padding keeps what it held.
TEST(StageHistoryTest, EveryLayerComesBackWholeWithAndWithoutRowPadding) {
  g_bTestPlaying = 0;
  for (const int width : {8, 6}) {
    SCOPED_TRACE(width);
    g_Stage.SetDefault();
    ASSERT_TRUE(g_Stage.SetSize(width, 3, 0, 0));
    EXPECT_EQ(g_Stage.m_nPitch == width, width == 8) << g_Stage.m_nPitch;
    g_Stage.m_nUndoLevels = 3;
    g_StageEdit.ClearHistory();
    ASSERT_TRUE(g_StageEdit.AllocHistory(3, g_Stage.m_nPitch, g_Stage.m_nHeight));
    // Every cell of the area on every layer gets a number of its own per edit.
    auto edit = [](int mask, int seed) {
      for (int y = 0; y < g_Stage.m_nHeight; ++y)
        for (int x = 0; x < g_Stage.m_nWidth; ++x) {
          const size_t i = static_cast<size_t>(g_Stage.CellIndex(x, y));
          const auto n = static_cast<std::int16_t>(seed * 100 + y * 10 + x);
          if (mask & kMaskBlock) g_Stage.m_vBlockMap[i].m_nGraphicNo = n;
          if (mask & kMaskChara) g_Stage.m_vCharaMap[i].m_nHP = n;
          if (mask & kMaskItem) g_Stage.m_vItemMap[i].m_nGraphicNo = n;
        }
    };
    struct State {
      std::vector<int> cells;
    };
    auto state = [] {
      State s;
      for (size_t i = 0; i < g_Stage.m_vBlockMap.size(); ++i) {
        s.cells.push_back(g_Stage.m_vBlockMap[i].m_nGraphicNo);
        s.cells.push_back(g_Stage.m_vCharaMap[i].m_nHP);
        s.cells.push_back(g_Stage.m_vItemMap[i].m_nGraphicNo);
      }
      return s;
    };
    // The padding holds something the history must leave alone.
    if (g_Stage.m_nPitch > width) g_Stage.m_vBlockMap[static_cast<size_t>(g_Stage.m_nPitch - 1)].m_nGraphicNo = 99;
    std::vector<State> states = {state()};
    const int masks[] = {kMaskAll, kMaskBlock, kMaskChara | kMaskItem};
    for (int k = 0; k < 3; ++k) {
      g_StageEdit.PushUndoLevel(masks[k]);
      edit(masks[k], k + 1);
      states.push_back(state());
    }
    for (int k = 2; k >= 0; --k) {
      g_StageEdit.Undo();
      EXPECT_EQ(state().cells, states[static_cast<size_t>(k)].cells) << "undo to " << k;
    }
    for (int k = 1; k <= 3; ++k) {
      g_StageEdit.Redo();
      EXPECT_EQ(state().cells, states[static_cast<size_t>(k)].cells) << "redo to " << k;
    }
    g_StageEdit.Undo();
    EXPECT_EQ(state().cells, states[2].cells);
  }
  g_StageEdit.ClearHistory();
  g_Stage.SetDefault();
}

namespace {

// The whole of the three grids (padding included) as numbers: for each cell
// a few fields of the block, the character and the item.
std::vector<int> GridState() {
  std::vector<int> s;
  for (size_t i = 0; i < g_Stage.m_vBlockMap.size(); ++i) {
    const cEdBlock& b = g_Stage.m_vBlockMap[i];
    const cEdChara& c = g_Stage.m_vCharaMap[i];
    const cEdItem& it = g_Stage.m_vItemMap[i];
    s.insert(s.end(), {b.m_nGraphicNo, b.m_nHitType, c.m_nHP, c.m_nOffsetX, it.m_nGraphicNo});
  }
  return s;
}

// Every cell of the area of the layers in `mask` gets numbers of its own.
void EditLayers(int mask, int seed) {
  for (int y = 0; y < g_Stage.m_nHeight; ++y)
    for (int x = 0; x < g_Stage.m_nWidth; ++x) {
      const size_t i = static_cast<size_t>(g_Stage.CellIndex(x, y));
      const auto n = static_cast<std::int16_t>(seed * 100 + y * 10 + x);
      if (mask & kMaskBlock) {
        g_Stage.m_vBlockMap[i].m_nGraphicNo = n;
        g_Stage.m_vBlockMap[i].m_nHitType = static_cast<std::uint8_t>(seed);
      }
      if (mask & kMaskChara) {
        g_Stage.m_vCharaMap[i].m_nHP = n;
        g_Stage.m_vCharaMap[i].m_nOffsetX = static_cast<std::int16_t>(-seed);
      }
      if (mask & kMaskItem) g_Stage.m_vItemMap[i].m_nGraphicNo = n;
    }
}

// The levels of both rings whose layer in `mask` has its cells made.
int MadeLayers(int mask) {
  const cStageEditState& s = g_StageEdit;
  int made = 0;
  for (int k = 0; k < s.HistoryDepth(); ++k) {
    const size_t i = static_cast<size_t>(k);
    if (mask & kMaskBlock) made += !s.m_vUndoBlock[i].empty() + !s.m_vRedoBlock[i].empty();
    if (mask & kMaskChara) made += !s.m_vUndoChara[i].empty() + !s.m_vRedoChara[i].empty();
    if (mask & kMaskItem) made += !s.m_vUndoItem[i].empty() + !s.m_vRedoItem[i].empty();
  }
  return made;
}

// Edits, undos and redos made on the editor's history and on a plain model
// of the two rings (whole grids in deques) side by side.  Steps: 'b', 'c',
// 'i', 'a' an edit of the block, character, item or all layers (an undo
// level of that mask, then the layers written); 'u' undo; 'r' redo.
struct HistoryModel {
  int depth;
  std::deque<std::vector<int>> undo, redo;
  std::vector<int> present = GridState();
  int seed = 0;

  static int MaskOf(char op) {
    return op == 'b' ? kMaskBlock : op == 'c' ? kMaskChara : op == 'i' ? kMaskItem : kMaskAll;
  }
  void Keep(std::deque<std::vector<int>>& ring, const std::vector<int>& state) const {
    ring.push_front(state);
    if (static_cast<int>(ring.size()) > depth) ring.pop_back();
  }
  void Step(char op) {
    if (op == 'u' || op == 'r') {
      auto& from = op == 'u' ? undo : redo;
      auto& to = op == 'u' ? redo : undo;
      if (!from.empty()) {
        Keep(to, present);
        present = from.front();
        from.pop_front();
      }
      if (op == 'u') g_StageEdit.Undo();
      else g_StageEdit.Redo();
      return;
    }
    Keep(undo, present);
    redo.clear();
    g_StageEdit.PushUndoLevel(MaskOf(op));
    EditLayers(MaskOf(op), ++seed);
    present = GridState();
  }
};

// A stage of `width` x 3 cells (pitch 8) with a history of `depth` levels;
// the padding holds something the history must leave alone.
void StageWithHistory(int width, int depth) {
  g_bTestPlaying = 0;
  g_Stage.SetDefault();
  ASSERT_TRUE(g_Stage.SetSize(width, 3, 0, 0));
  ASSERT_EQ(g_Stage.m_nPitch, 8);
  g_Stage.m_nUndoLevels = depth;
  g_StageEdit.ClearHistory();
  ASSERT_TRUE(g_StageEdit.AllocHistory(depth, g_Stage.m_nPitch, g_Stage.m_nHeight));
  ASSERT_EQ(g_StageEdit.HistoryDepth(), depth);
  if (g_Stage.m_nPitch > width) g_Stage.m_vBlockMap[static_cast<size_t>(g_Stage.m_nPitch - 1)].m_nGraphicNo = 99;
}

}  // namespace

// The rings' cells are made by the snapshots, not with the rings: a new
// history holds no cells, and the first level of one layer makes that layer
// only.  Then edits of one or several layers go through rings that wrap
// (more edits than levels), undone and redone, on a stage whose rows fill
// the grid (the grids change places with the levels) and on one with
// padding (they are copied): after each step the three grids, padding
// included, are what the model of the two rings says.
TEST(StageHistoryTest, LazilyMadeLevelsThroughWrappingRings) {
  struct Case {
    const char* name;
    int depth;
    const char* steps;
  };
  const Case cases[] = {
      {"one level, wrapping at every edit", 1, "bbcuurrbiuur"},
      {"two levels, undone past the oldest", 2, "bcibauuuurrrr"},
      {"three levels, redo emptied by an edit", 3, "abcbiuubaauuuuurrrrr"},
      {"undo and redo across a wrap, mixed masks", 2, "acacaiuruurruicuu"},
  };
  for (const int width : {8, 6}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width));
      StageWithHistory(width, c.depth);
      EXPECT_EQ(MadeLayers(kMaskAll), 0);
      HistoryModel model{c.depth};
      for (const char* p = c.steps; *p; ++p) {
        const bool first = MadeLayers(kMaskAll) == 0;
        model.Step(*p);
        const std::string at = std::string("after step ") + std::to_string(p - c.steps) + " '" + *p + "'";
        if (first && *p != 'u' && *p != 'r') {
          const int mask = HistoryModel::MaskOf(*p);
          EXPECT_EQ(MadeLayers(mask), __builtin_popcount(static_cast<unsigned>(mask))) << at;
          EXPECT_EQ(MadeLayers(kMaskAll & ~mask), 0) << at;
        }
        EXPECT_EQ(GridState(), model.present) << at;
        EXPECT_EQ(g_StageEdit.m_nUndoCount, static_cast<int>(model.undo.size())) << at;
        EXPECT_EQ(g_StageEdit.m_nRedoCount, static_cast<int>(model.redo.size())) << at;
        // Never more cells than the two rings' levels.
        EXPECT_LE(MadeLayers(kMaskAll), 2 * 3 * c.depth) << at;
      }
    }
  }
  g_StageEdit.ClearHistory();
  g_Stage.SetDefault();
}

// The memory for a level's cells refused at the step that would make them:
// the step is made all the same (the edit goes on, an undo restores), then
// the history is emptied, the undo depth becomes 0 and one box says so.  A
// step that reuses cells already made needs no memory and goes on.
TEST(StageHistoryTest, ALevelRefusedItsMemoryEmptiesTheHistoryAndKeepsTheStage) {
  struct Case {
    const char* name;
    int width, depth;
    const char* before;  // steps with the memory there
    char step;           // the step with the memory refused
    bool refused;
  };
  const Case cases[] = {
      {"the first edit of a new history", 8, 3, "", 'b', true},
      {"an edit into a level not made yet", 8, 3, "bb", 'a', true},
      {"a full ring reuses the cells of its oldest level", 8, 2, "bb", 'b', false},
      {"a full ring whose oldest level lacks the layer", 8, 2, "bb", 'c', true},
      {"an undo where the grids change places with the level", 8, 2, "bb", 'u', false},
      {"a redo where the grids change places with the level", 8, 2, "bbu", 'r', false},
      {"an undo of a padded stage copies the present into a new level", 6, 2, "bb", 'u', true},
      {"a redo of a padded stage reuses the level the undo emptied", 6, 2, "bbu", 'r', false},
  };
  g_boxes.clear();
  SetMessageBoxHandler(&RecordBox);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_boxes.clear();
    StageWithHistory(c.width, c.depth);
    HistoryModel model{c.depth};
    for (const char* p = c.before; *p; ++p) model.Step(*p);
    SetHistoryLevelAllocationFault(true);
    model.Step(c.step);
    SetHistoryLevelAllocationFault(false);
    EXPECT_EQ(GridState(), model.present);
    if (c.refused) {
      ASSERT_EQ(g_boxes.size(), 1u);
      EXPECT_NE(g_boxes[0].find("メモリが不足"), std::string::npos);
      EXPECT_NE(g_boxes[0].find("0回"), std::string::npos);
      EXPECT_EQ(g_StageEdit.HistoryDepth(), 0);
      EXPECT_EQ(g_Stage.m_nUndoLevels, 0);
      EXPECT_EQ(g_StageEdit.m_nUndoCount, 0);
      EXPECT_EQ(g_StageEdit.m_nRedoCount, 0);
      EXPECT_EQ(MadeLayers(kMaskAll), 0);
      // Without a history the next edits are simply made, with no more boxes.
      const std::vector<int> before = GridState();
      g_StageEdit.PushUndoLevel(kMaskAll);
      EditLayers(kMaskBlock, 50);
      g_StageEdit.Undo();
      EXPECT_NE(GridState(), before);
      EXPECT_EQ(g_boxes.size(), 1u);
      // A depth set again makes a history that works.
      g_Stage.m_nUndoLevels = c.depth;
      ASSERT_TRUE(g_StageEdit.AllocHistory(c.depth, g_Stage.m_nPitch, g_Stage.m_nHeight));
      const std::vector<int> kept = GridState();
      g_StageEdit.PushUndoLevel(kMaskBlock);
      EditLayers(kMaskBlock, 51);
      g_StageEdit.Undo();
      EXPECT_EQ(GridState(), kept);
    } else {
      EXPECT_TRUE(g_boxes.empty());
      EXPECT_EQ(g_StageEdit.HistoryDepth(), c.depth);
      EXPECT_EQ(g_Stage.m_nUndoLevels, c.depth);
      EXPECT_EQ(g_StageEdit.m_nUndoCount, static_cast<int>(model.undo.size()));
      EXPECT_EQ(g_StageEdit.m_nRedoCount, static_cast<int>(model.redo.size()));
      // And the history goes on as the model says.
      for (const char op : std::string("uur")) model.Step(op);
      EXPECT_EQ(GridState(), model.present);
    }
  }
  SetMessageBoxHandler(nullptr);
  g_StageEdit.ClearHistory();
  g_Stage.SetDefault();
}
