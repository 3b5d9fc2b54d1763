// The map view of the editor's main window through the headless test
// driver: the pen tools on a small stage, the right-button selection and its
// keys, what marks the stage modified, the edge auto-scroll and the drawn
// view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/editconfig.h"
#include "data/helpers.h"
#include "editor/entries/block_data.h"
#include "editor/entries/item_data.h"
#include "data/stage.h"
#include "editor/app.h"
#include "editor/core/editor_bitmaps.h"
#include "editor/main_window.h"
#include "editor/mapview/map_drawing.h"
#include "editor/palette/palette_window.h"
#include "editor/core/stage_edit.h"
#include "platform/fs/files.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/editor/editor_fixture.h"
#include "ui/dialog/dialog.h"

namespace {

using edtest::EditorTest;

constexpr int kStageW = 8, kStageH = 5;

// Cells as text: '.' empty, 'a' graphic 1, 'b' graphic 2 ...
char Letter(int graphic) { return graphic == 0 ? '.' : static_cast<char>('a' + graphic - 1); }
int Graphic(char letter) { return letter == '.' ? 0 : letter - 'a' + 1; }

cEdBlock BlockOf(char letter) {
  cEdBlock b;
  b.m_nGraphicNo = static_cast<std::int16_t>(Graphic(letter));
  return b;
}
cEdChara CharaOf(char letter) {
  cEdChara c;
  c.m_nGraphicNo = static_cast<std::int16_t>(Graphic(letter));
  return c;
}
cEdItem ItemOf(char letter) {
  cEdItem i;
  i.m_nGraphicNo = static_cast<std::int16_t>(Graphic(letter));
  return i;
}

class MapViewTest : public EditorTest {
 protected:
  void StartWith(int width = kStageW, int height = kStageH) {
    const char* path = "data\\stg4\\M.stg4_981";
    WriteStage(path, width, height);
    CreateDirectoryA("e_data", nullptr);
    cEditConfig config;
    config.m_strLastStage = path;
    ASSERT_TRUE(config.Save("e_data\\EditConfig.dat"));
    ASSERT_TRUE(Start());
    ASSERT_NE(g_lpMainWindow, nullptr);
    ASSERT_EQ(g_StageEdit.m_bStageOpen, 1);
  }
  static cMainWindow* Main() { return g_lpMainWindow; }
  static HWND Hwnd() { return g_lpMainWindow->m_hWnd; }
  static POINT CellPoint(int x, int y) {
    const RECT& view = g_lpMainWindow->m_rcView;
    return POINT{view.left + 32 * (x - g_lpMainWindow->m_nScrollX) + 10,
                 view.top + 32 * (y - g_lpMainWindow->m_nScrollY) + 10};
  }
  static void MoveTo(int x, int y) {
    const POINT p = CellPoint(x, y);
    windriver::MoveMouse(Hwnd(), p.x, p.y);
  }
  static void Press(int x, int y, int button = 1) {
    const POINT p = CellPoint(x, y);
    windriver::MoveMouse(Hwnd(), p.x, p.y);
    windriver::MouseDown(Hwnd(), p.x, p.y, button);
  }
  static void Release(int x, int y, int button = 1) {
    const POINT p = CellPoint(x, y);
    windriver::MoveMouse(Hwnd(), p.x, p.y);
    windriver::MouseUp(Hwnd(), p.x, p.y, button);
  }
  // A press at the first cell, moves through the others, the release at
  // the last.
  static void Gesture(const std::vector<POINT>& cells, int button = 1) {
    Press(cells.front().x, cells.front().y, button);
    for (size_t i = 1; i < cells.size(); ++i) MoveTo(cells[i].x, cells[i].y);
    Release(cells.back().x, cells.back().y, button);
  }

  // The block layer as rows of letters.
  static std::vector<std::string> BlockRows() { return Rows(g_Stage.m_vBlockMap); }
  static std::vector<std::string> ItemRows() { return Rows(g_Stage.m_vItemMap); }
  static std::vector<std::string> CharaRows() { return Rows(g_Stage.m_vCharaMap); }
  template <class Cell>
  static std::vector<std::string> Rows(const cVector<Cell>& map) {
    const cEdStage& s = g_Stage;
    std::vector<std::string> rows;
    for (int y = 0; y < s.m_nHeight; ++y) {
      std::string row;
      for (int x = 0; x < s.m_nWidth; ++x) row += Letter(map[static_cast<size_t>(s.CellIndex(x, y))].m_nGraphicNo);
      rows.push_back(row);
    }
    return rows;
  }
  static void SetBlocks(const std::vector<std::string>& rows) {
    cEdStage& s = g_Stage;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
      for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(y)].size()); ++x)
        s.m_vBlockMap[static_cast<size_t>(s.CellIndex(x, y))] = BlockOf(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]);
  }
  // The pen of every layer from letters in row-major order.
  static void SetPen(const std::string& blocks, int width, int height, const std::string& charas = "",
                     const std::string& items = "") {
    cStageEditState& e = g_StageEdit;
    e.m_vPenBlock.clear();
    e.m_vPenChara.clear();
    e.m_vPenItem.clear();
    for (char c : blocks) e.m_vPenBlock.push_back(BlockOf(c));
    for (char c : charas) e.m_vPenChara.push_back(CharaOf(c));
    for (char c : items) e.m_vPenItem.push_back(ItemOf(c));
    e.m_nPenWidth = width;
    e.m_nPenHeight = height;
  }
  static void Key(WPARAM key) {
    SendMessageA(Hwnd(), WM_KEYDOWN, key, 0);
    windriver::Pump();
  }
};

struct PenCase {
  const char* name;
  int tool;
  std::vector<std::string> before;
  std::string pen;
  int penW, penH;
  std::vector<POINT> gesture;
  std::vector<std::string> after;
};

// Each pen tool on the block layer of an 8 x 5 stage.
TEST_F(MapViewTest, PenToolsWriteTheirShapes) {
  StartWith();
  const std::vector<std::string> empty(kStageH, std::string(kStageW, '.'));
  const PenCase cases[] = {
      {"normal pen stamps the pen at the cursor", kPenNormal, empty, "abcd", 2, 2, {{1, 1}},
       {"........", ".ab.....", ".cd.....", "........", "........"}},
      {"normal pen at the edge keeps inside the stage", kPenNormal, empty, "abcd", 2, 2, {{7, 4}},
       {"........", "........", "........", "........", ".......a"}},
      {"normal pen drags", kPenNormal, empty, "a", 1, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}},
       {"aaa.....", "...a....", "........", "........", "........"}},
      {"line repeats the pen's first row", kPenLine, empty, "abcxyz", 3, 2, {{0, 1}, {3, 3}, {6, 1}},
       {"........", "abcabca.", "........", "........", "........"}},
      {"slanted line", kPenLine, empty, "ab", 2, 1, {{0, 0}, {3, 3}},
       {"a.......", ".b......", "..a.....", "...b....", "........"}},
      {"line written backwards", kPenLine, empty, "ab", 2, 1, {{5, 2}, {0, 0}},
       {"ba......", "..ba....", "....ba..", "........", "........"}},
      {"rectangle tiles the pen from its corner", kPenRectangle, empty, "abcd", 2, 2, {{4, 3}, {2, 2}, {0, 1}},
       {"........", "ababa...", "cdcdc...", "ababa...", "........"}},
      {"rectangle past the edge", kPenRectangle, empty, "a", 1, 1, {{6, 3}, {7, 4}},
       {"........", "........", "........", "......aa", "......aa"}},
      {"fill stops at other cells", kPenFill,
       {"....z...", "....z...", "zzzzz...", "........", "........"}, "ab", 2, 1, {{1, 1}},
       {"babaz...", "babaz...", "zzzzz...", "........", "........"}},
      {"fill of equal blocks", kPenFill,
       {"cc.c....", "c..c....", "cccc....", "........", "........"}, "a", 1, 1, {{0, 0}},
       {"aa.a....", "a..a....", "aaaa....", "........", "........"}},
      {"edit tool writes nothing", kPenEdit, empty, "a", 1, 1, {{2, 2}}, empty},
  };
  for (const PenCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetBlocks(c.before);
    g_StageEdit.SetLayer(kLayerBlock);
    g_StageEdit.SetPenTool(c.tool);
    SetPen(c.pen, c.penW, c.penH);
    Gesture(c.gesture);
    EXPECT_EQ(BlockRows(), c.after);
    EXPECT_EQ(g_StageEdit.m_bDragging, 0);
  }
}

// A stroke of the normal pen is one undo step, also when its press comes
// with the pointer still moving: the move the desktop reported just before
// the press (handled after the press was made) held no button and stamps
// nothing, so the press pushes the undo level before the first cell.
TEST_F(MapViewTest, EachStrokeIsOneUndoStepWhenPressedWhileMoving) {
  StartWith();
  // Room for every stroke in the history.
  g_Stage.m_nUndoLevels = 9;
  ASSERT_EQ(g_StageEdit.AllocHistory(g_Stage.m_nUndoLevels, g_Stage.m_nPitch, g_Stage.m_nHeight), 1);
  g_StageEdit.SetLayer(kLayerBlock);
  g_StageEdit.SetPenTool(kPenNormal);
  const std::vector<std::string> empty(kStageH, std::string(kStageW, '.'));
  SetBlocks(empty);
  struct Stroke {
    char pen;
    std::vector<POINT> cells;  // the press at the first
  };
  const Stroke strokes[] = {
      {'a', {{0, 0}, {1, 0}, {2, 0}}},
      {'b', {{2, 1}, {3, 1}}},
      {'c', {{5, 3}}},
      {'d', {{1, 0}, {1, 1}, {1, 2}}},
  };
  std::vector<std::vector<std::string>> states{BlockRows()};
  for (const Stroke& stroke : strokes) {
    SetPen(std::string(1, stroke.pen), 1, 1);
    // The pointer comes from the cell on the left: the move into the first
    // cell and the press are queued together.
    const POINT from = CellPoint(std::max(0, static_cast<int>(stroke.cells.front().x) - 1),
                                 static_cast<int>(stroke.cells.front().y));
    windriver::MoveMouse(Hwnd(), from.x, from.y);
    const POINT at = CellPoint(stroke.cells.front().x, stroke.cells.front().y);
    windriver::MouseDown(Hwnd(), at.x, at.y);
    for (size_t i = 1; i < stroke.cells.size(); ++i) MoveTo(stroke.cells[i].x, stroke.cells[i].y);
    Release(stroke.cells.back().x, stroke.cells.back().y);
    states.push_back(BlockRows());
  }
  EXPECT_EQ(states[1][0], "aaa.....");
  // The moves between strokes (no button) wrote nothing either.
  EXPECT_EQ(states.back(), (std::vector<std::string>{"ada.....", ".dbb....", ".d......", ".....c..", "........"}));
  for (size_t undo = states.size() - 1; undo-- > 0;) {
    SendMessageA(Hwnd(), WM_COMMAND, kCmdUndo, 0);
    windriver::Pump();
    EXPECT_EQ(BlockRows(), states[undo]) << "after undoing stroke " << undo + 1;
  }
}

// With Shift the pen writes every layer whose pen has the entry; a shorter
// pen leaves its missing cells alone.  Without it only the current layer.
TEST_F(MapViewTest, ShiftWritesAllLayers) {
  StartWith();
  g_StageEdit.SetLayer(kLayerBlock);
  g_StageEdit.SetPenTool(kPenNormal);
  SetPen("ab", 2, 1, "cd", "e");
  g_Stage.m_vItemMap[static_cast<size_t>(g_Stage.CellIndex(4, 3))] = ItemOf('z');
  windriver::KeyDown(VK_SHIFT);
  Press(3, 3);
  Release(3, 3);
  windriver::KeyUp(VK_SHIFT);
  EXPECT_EQ(BlockRows()[3], "...ab...");
  EXPECT_EQ(CharaRows()[3], "...cd...");
  EXPECT_EQ(ItemRows()[3], "...ez...");
  // One undo level for all three layers.
  EXPECT_EQ(g_StageEdit.m_nUndoCount, 1);
  EXPECT_EQ(g_StageEdit.m_vUndoMask[0], kMaskAll);

  Press(0, 4);
  Release(0, 4);
  EXPECT_EQ(BlockRows()[4], "ab......");
  EXPECT_EQ(CharaRows()[4], "........");
  EXPECT_EQ(ItemRows()[4], "........");

  // The line tool's undo level holds the current layer only.
  g_StageEdit.SetPenTool(kPenLine);
  Gesture({{0, 2}, {2, 2}});
  EXPECT_EQ(g_StageEdit.m_vUndoMask[0], kMaskBlock);
}

// A player cannot be a fill's pen; a fill of the character layer keeps one
// player on the stage.
TEST_F(MapViewTest, FillRefusesAPlayerPen) {
  StartWith();
  g_StageEdit.SetLayer(kLayerChara);
  g_StageEdit.SetPenTool(kPenFill);
  cEdChara player = CharaOf('b');
  player.m_nControl = 0;
  g_StageEdit.m_vPenChara.assign(1, player);
  g_StageEdit.m_nPenWidth = g_StageEdit.m_nPenHeight = 1;
  const auto before = CharaRows();
  Press(4, 3);
  Release(4, 3);
  EXPECT_EQ(CharaRows(), before);
  const auto boxes = BoxTexts();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), "プレイヤーキャラは塗りつぶしモードで配置できません！");

  SetPen("", 1, 1, "c");
  Press(5, 3);  // another cell: a second press on the same one is a double click
  Release(5, 3);
  // Every empty cell took the pen; the player at (1, 1) stays.
  const auto after = CharaRows();
  EXPECT_EQ(after[0], "cccccccc");
  EXPECT_EQ(after[1], "cacccccc");
}

// Only a change of cells marks the stage modified: not a click of the edit
// tool, nor a stroke that writes what the cells hold.
TEST_F(MapViewTest, OnlyChangedCellsMarkTheStageModified) {
  StartWith();
  struct Case {
    const char* name;
    int tool;
    std::string pen;
    int modified;
  };
  const Case cases[] = {
      {"edit tool on an empty cell", kPenEdit, "a", 0},
      {"normal pen writing an empty cell on one", kPenNormal, ".", 0},
      {"fill with what the area holds", kPenFill, ".", 0},
      {"rectangle of empty cells", kPenRectangle, ".", 0},
      {"normal pen writing a block", kPenNormal, "a", 1},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_StageEdit.m_bModified = 0;
    g_StageEdit.SetLayer(kLayerBlock);
    g_StageEdit.SetPenTool(c.tool);
    SetPen(c.pen, 1, 1);
    Gesture({{5, row}, {6, row}});
    ++row;
    EXPECT_EQ(g_StageEdit.m_bModified, c.modified);
  }
  // A character pen that inherits its control, on a cell holding the same
  // character as placed (a placed character keeps its own control).
  cEdChara pen = CharaOf('c');
  pen.m_bbInherit.resize(kCharaInheritCount, 0);
  pen.m_bbInherit[1] = 1;
  cEdChara placed = pen;
  placed.m_bbInherit[1] = 0;
  g_Stage.m_vCharaMap[static_cast<size_t>(g_Stage.CellIndex(3, 4))] = placed;
  g_StageEdit.SetLayer(kLayerChara);
  g_StageEdit.SetPenTool(kPenNormal);
  g_StageEdit.m_vPenChara.assign(1, pen);
  g_StageEdit.m_bModified = 0;
  Gesture({{3, 4}});
  EXPECT_EQ(g_StageEdit.m_bModified, 0);
  Gesture({{2, 4}});
  EXPECT_EQ(g_StageEdit.m_bModified, 1);
  EXPECT_EQ(CharaRows()[4], "..cc....");
}

// A right-button drag makes the covered cells the pen; the keys act on the
// selection while it is dragged, each as one undo level.
TEST_F(MapViewTest, RightButtonSelectionAndItsKeys) {
  StartWith();
  g_StageEdit.SetLayer(kLayerBlock);
  g_StageEdit.SetPenTool(kPenLine);
  SetBlocks({"........", ".ab.....", ".cd.....", "........", "........"});
  Gesture({{2, 2}, {1, 1}}, 2);
  cStageEditState& e = g_StageEdit;
  EXPECT_EQ(e.m_nPenWidth, 2);
  EXPECT_EQ(e.m_nPenHeight, 2);
  EXPECT_EQ(e.m_nPenIndex, -1);
  EXPECT_EQ(e.m_nPenMode, 1);  // back to the line tool's mode
  EXPECT_EQ(e.m_bDragging, 0);
  ASSERT_EQ(e.m_vPenBlock.size(), 4u);
  std::string pen;
  for (const cEdBlock& b : e.m_vPenBlock) pen += Letter(b.m_nGraphicNo);
  EXPECT_EQ(pen, "abcd");
  EXPECT_EQ(e.m_bClipValid, 0);  // right-click mode 0 leaves the clipboard

  // The selection keys: Q deletes, D cuts into the pen; both one undo level.
  struct Case {
    WPARAM key;
    POINT from, to;  // the press cells differ: two presses on one cell make a double click
    std::vector<std::string> after;
    std::string pen;
  };
  const Case cases[] = {
      // Q empties the cells; the release then takes the emptied cells as the pen.
      {'Q', {2, 1}, {2, 2}, {"........", ".a......", ".c......", "........", "........"}, ".."},
      // D cuts: the cells become the pen and the gesture ends.
      {'D', {2, 2}, {2, 1}, {"........", ".a......", ".c......", "........", "........"}, "bd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.key));
    SetBlocks({"........", ".ab.....", ".cd.....", "........", "........"});
    SetPen("abcd", 2, 2);
    e.m_bModified = 0;
    const int undo = e.m_nUndoCount;
    Press(c.from.x, c.from.y, 2);
    MoveTo(c.to.x, c.to.y);
    Key(c.key);
    Release(c.to.x, c.to.y, 2);
    EXPECT_EQ(BlockRows(), c.after);
    std::string got;
    for (const cEdBlock& b : e.m_vPenBlock) got += Letter(b.m_nGraphicNo);
    EXPECT_EQ(got, c.pen);
    EXPECT_EQ(e.m_nUndoCount, std::min(undo + 1, e.HistoryDepth()));
    EXPECT_EQ(e.m_bModified, 1);
    EXPECT_EQ(e.m_bDragging, 0);
    EXPECT_EQ(e.m_nPenMode, 1);
  }
  // Undo brings the cut cells back.
  SendMessageA(Hwnd(), WM_COMMAND, kCmdUndo, 0);
  windriver::Pump();
  EXPECT_EQ(BlockRows()[2], ".cd.....");

  // The keys do nothing without a selection being dragged.
  SetBlocks({"aaaaaaaa"});
  Key('Q');
  EXPECT_EQ(BlockRows()[0], "aaaaaaaa");
}

// R turns the characters of the selection whose facing is their own.
TEST_F(MapViewTest, TurnFlipsCharactersWithTheirOwnFacing) {
  StartWith();
  cEdStage& s = g_Stage;
  g_StageEdit.SetLayer(kLayerChara);
  cEdChara own = CharaOf('c');
  cEdChara inherited = CharaOf('c');
  inherited.m_bbInherit.resize(kCharaInheritCount, 0);
  inherited.m_bbInherit[5] = 1;
  s.m_vCharaMap[static_cast<size_t>(s.CellIndex(3, 2))] = own;
  s.m_vCharaMap[static_cast<size_t>(s.CellIndex(4, 2))] = inherited;
  Press(3, 2, 2);
  MoveTo(5, 2);
  Key('R');
  Release(5, 2, 2);
  EXPECT_EQ(s.m_vCharaMap[static_cast<size_t>(s.CellIndex(3, 2))].m_bFaceRight, 1);
  EXPECT_EQ(s.m_vCharaMap[static_cast<size_t>(s.CellIndex(4, 2))].m_bFaceRight, 0);
  EXPECT_EQ(s.m_vCharaMap[static_cast<size_t>(s.CellIndex(5, 2))].m_nGraphicNo, 0);

  // R pressed on the desktop (through the keyboard hook and the main loop)
  // turns them once, with the focus on the main window or on the view.
  // The drags start at either end, so no two presses make a double click.
  SetActiveWindow(Hwnd());
  const POINT ends[2][2] = {{{5, 2}, {3, 2}}, {{3, 2}, {5, 2}}};
  const HWND focuses[2] = {Hwnd(), Main()->m_Draw.m_Ctrl.m_hWnd};
  for (int i = 0; i < 2; ++i) {
    SetFocus(focuses[i]);
    Press(ends[i][0].x, ends[i][0].y, 2);
    MoveTo(ends[i][1].x, ends[i][1].y);
    ASSERT_EQ(GetActiveWindow(), Hwnd()) << i;
    DesktopKey('R');
    Release(ends[i][1].x, ends[i][1].y, 2);
    EXPECT_EQ(s.m_vCharaMap[static_cast<size_t>(s.CellIndex(3, 2))].m_bFaceRight, i == 0 ? 0 : 1) << i;
  }

  // In right-click mode 1 the selection also fills the palette clipboard
  // with the cell under the release.
  g_StageEdit.SetRightClickMode(1);
  Press(4, 2, 2);
  Release(3, 2, 2);
  cStageEditState& e = g_StageEdit;
  EXPECT_EQ(e.m_bClipValid, 1);
  EXPECT_EQ(e.m_nClipIndex, -1);
  ASSERT_TRUE(e.m_spClipChara);
  EXPECT_EQ(e.m_spClipChara->m_nGraphicNo, 3);
}

// A drag that leaves the view scrolls it from the idle pass: slowly near the
// edge (every eighth pass), at once further out; a press of the other button
// outside ends the drag.
TEST_F(MapViewTest, DragBeyondTheEdgeScrollsTheView) {
  StartWith(60, 40);
  cMainWindow* w = Main();
  g_StageEdit.SetLayer(kLayerBlock);
  g_StageEdit.SetPenTool(kPenRectangle);
  SetPen("a", 1, 1);
  ASSERT_EQ(w->m_nScrollX, 0);
  Press(3, 3);
  const RECT view = w->m_rcView;
  int* counters = AutoScrollCounters();
  for (int i = 0; i < 4; ++i) counters[i] = 0;

  // Ten pixels beyond the right edge.
  windriver::MoveMouse(Hwnd(), view.left + view.right + 10, view.top + 100);
  struct Step {
    int passes;
    int scrollX;
    int counter;
  };
  const Step slow[] = {{1, 0, 1}, {6, 0, 7}, {1, 1, 0}, {7, 1, 7}, {1, 2, 0}};
  for (const Step& s : slow) {
    for (int i = 0; i < s.passes; ++i) w->OnIdle();
    EXPECT_EQ(w->m_nScrollX, s.scrollX);
    EXPECT_EQ(counters[1], s.counter);
  }
  // One more pass without a scroll: the rectangle reaches the view's last
  // column.
  w->OnIdle();
  EXPECT_EQ(w->m_nScrollX, 2);
  EXPECT_EQ(g_StageEdit.m_nRectW, w->m_nScrollX + (view.right - 1) / 32 - 3 + 1);
  EXPECT_EQ(g_StageEdit.m_bDragging, 1);

  // Far beyond the bottom edge: a row every pass.
  const POINT below{view.left + 100, view.top + view.bottom + 50};
  windriver::MoveMouse(Hwnd(), below.x, below.y);
  for (int i = 1; i <= 3; ++i) {
    w->OnIdle();
    EXPECT_EQ(w->m_nScrollY, i);
  }
  // Released outside: the rectangle is drawn up to the clamped cursor.
  windriver::MouseUp(Hwnd(), below.x, below.y, 1);
  w->OnIdle();
  EXPECT_EQ(g_StageEdit.m_bDragging, 0);
  const int width = g_StageEdit.m_nRectW, height = g_StageEdit.m_nRectH;
  EXPECT_EQ(height, w->m_nScrollY + (view.bottom - 1) / 32 - 3 + 1);
  int blocks = 0;
  for (const cEdBlock& b : g_Stage.m_vBlockMap) blocks += b.m_nGraphicNo != 0;
  EXPECT_EQ(blocks, width * height);
}

// The cursor cell follows the mouse inside the stage only; the status bar
// shows it.
TEST_F(MapViewTest, CursorCellStaysInsideTheStage) {
  StartWith();
  cMainWindow* w = Main();
  struct Case {
    int x, y;
    int column, row;
  };
  const Case cases[] = {
      {10, 10, 0, 0}, {32 * 3 + 5, 32 * 2 + 31, 3, 2}, {32 * 9 + 5, 40, 3, 2},  // beyond the stage: kept
      {32 * 7 + 1, 32 * 4 + 1, 7, 4},  {-40, -40, 0, 0}, {5000, 5000, 7, 4},
  };
  for (const Case& c : cases) {
    w->UpdateCursorCell(c.x, c.y);
    EXPECT_EQ(g_EditCursor.m_lpCurrent->nColumn, c.column) << c.x << "," << c.y;
    EXPECT_EQ(g_EditCursor.m_lpCurrent->nRow, c.row) << c.x << "," << c.y;
  }
}

}  // namespace

namespace {

std::uint32_t PixelOf(const cGdiSurface& s, int x, int y) {
  const std::uint8_t* p = s.m_lpPixels + static_cast<size_t>(s.Pitch()) * y + static_cast<size_t>(x) * s.BytesPerPixel();
  return (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
}

// What a cell of the view should show inside its grid lines: the sheet
// cells named, copied transparently over black in the order given.
struct SheetCopy {
  int bitmap;
  int sx, sy, size;
  int dx, dy;  // place in the cell
};
std::vector<std::uint32_t> ExpectedCell(const std::vector<SheetCopy>& copies) {
  cGdiSurface cell;
  EXPECT_TRUE(cell.Create(32, 32, 32, 0));
  cell.Clear(RGB(0, 0, 0));
  for (const SheetCopy& c : copies)
    cell.Blt(c.dx, c.dy, c.size, c.size, g_aEditorBitmaps[c.bitmap].surface, c.sx, c.sy, 0);
  std::vector<std::uint32_t> pixels;
  for (int y = 1; y < 32; ++y)
    for (int x = 1; x < 32; ++x) pixels.push_back(PixelOf(cell, x, y));
  return pixels;
}
std::vector<std::uint32_t> ViewCell(const cGdiSurface& view, int column, int row) {
  std::vector<std::uint32_t> pixels;
  for (int y = 1; y < 32; ++y)
    for (int x = 1; x < 32; ++x) pixels.push_back(PixelOf(view, 32 * column + x, 32 * row + y));
  return pixels;
}

// The drawn view of a small stage with the project's own pictures: blocks
// and characters full size, items small in the top-right quarter over
// what lies below, the grid, the centre and scroll-limit lines and the
// cursor; nothing beyond the stage.
TEST_F(MapViewTest, ViewShowsLayersGridLinesAndCursor) {
  StartWith();
  cEdStage& s = g_Stage;
  s.m_vBlockMap[static_cast<size_t>(s.CellIndex(0, 0))] = BlockOf('a');
  s.m_vBlockMap[static_cast<size_t>(s.CellIndex(1, 0))] = BlockOf('b');
  s.m_vItemMap[static_cast<size_t>(s.CellIndex(1, 0))] = ItemOf('c');
  s.m_vItemMap[static_cast<size_t>(s.CellIndex(2, 0))] = ItemOf('c');
  s.m_bScrollMinXOn = 1;
  s.m_nScrollMinX = 5;
  MoveTo(3, 2);
  cMainWindow* w = Main();
  w->Redraw();
  const cGdiSurface& view = w->m_Draw.m_Ctrl.m_sfBack;
  SavePicture(Hwnd(), "mapview_small_stage.png");

  EXPECT_EQ(ViewCell(view, 0, 0), ExpectedCell({{kBmpBlock, 0, 32, 32, 0, 0}}));
  EXPECT_EQ(ViewCell(view, 1, 0), ExpectedCell({{kBmpBlock, 0, 64, 32, 0, 0}, {kBmpItemMini, 0, 48, 16, 16, 0}}));
  EXPECT_EQ(ViewCell(view, 2, 0), ExpectedCell({{kBmpItemMini, 0, 48, 16, 16, 0}}));
  // The player the stage file holds at (1, 1), facing left, frame 0.
  EXPECT_EQ(ViewCell(view, 1, 1), ExpectedCell({{CharaSheetBitmap(0, 0), 0, 32, 32, 0, 0}}));
  EXPECT_NE(ViewCell(view, 1, 1), ExpectedCell({}));

  struct Point {
    int x, y;
    std::uint32_t colour;
  };
  const Point points[] = {
      {160, 300, 0xFFFFFF}, {161, 300, 0x000000},  // grid everywhere, nothing beyond the stage
      {10, 32, 0xFFFFFF},   {300, 10, 0x000000},
      {304, 400, 0xFF4020}, {10, 224, 0xFF4020},  // centre lines
      {159, 400, 0x20FF40},                        // the left scroll limit at column 5
      {96 + 16, 64, 0x8000FF}, {96, 64 + 16, 0x8000FF},  // the cursor's frame
  };
  for (const Point& p : points) EXPECT_EQ(PixelOf(view, p.x, p.y), p.colour) << p.x << "," << p.y;

  // Drawn from the third column, the layers and the limit follow.
  w->m_nScrollX = 2;
  w->Redraw();
  EXPECT_EQ(ViewCell(view, 0, 0), ExpectedCell({{kBmpItemMini, 0, 48, 16, 16, 0}}));
  EXPECT_EQ(PixelOf(view, 95, 400), 0x20FF40u);
}

}  // namespace

namespace {

// The edit tool opens the data window of the placed object under it: the
// current layer's when it holds one, else the first occupied layer in the
// order of the current one, which becomes current while the return layer
// stays.
TEST_F(MapViewTest, EditToolOpensThePlacedObjectsDataWindow) {
  StartWith();
  cEdStage& s = g_Stage;
  cStageEditState& e = g_StageEdit;
  struct Case {
    int layer;
    int occupied;  // layer mask of the cell
    int opened;    // the layer whose window opens, -1 none
  };
  const Case cases[] = {
      {kLayerBlock, kMaskBlock | kMaskItem, kLayerBlock}, {kLayerBlock, kMaskItem, kLayerItem},
      {kLayerChara, kMaskBlock | kMaskItem, kLayerItem},  {kLayerItem, kMaskBlock, kLayerBlock},
      {kLayerItem, kMaskItem, kLayerItem},                {kLayerBlock, 0, -1},
  };
  int column = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layer << " " << c.occupied);
    const size_t cell = static_cast<size_t>(s.CellIndex(column, 3));
    if (c.occupied & kMaskBlock) s.m_vBlockMap[cell] = BlockOf('b');
    if (c.occupied & kMaskItem) s.m_vItemMap[cell] = ItemOf('b');
    e.SetLayer(c.layer);
    e.SetPenTool(kPenEdit);
    e.m_nEditSource = kEditCommonPalette;
    e.m_lpEditBlock = nullptr;
    e.m_lpEditItem = nullptr;
    e.m_bModified = 0;
    Press(column, 3);
    Release(column, 3);
    ++column;
    cMainWindow* w = Main();
    if (c.opened < 0) {
      EXPECT_EQ(e.m_nEditSource, kEditCommonPalette);
      continue;
    }
    EXPECT_EQ(e.m_nEditSource, kEditPlaced);
    EXPECT_EQ(e.m_nLayer, c.opened);
    EXPECT_EQ(e.m_nReturnLayer, c.layer);
    // The window is held by the stage palette of its kind.
    cPaletteWindow* palette = w->m_lpPaletteWnd[c.opened == kLayerBlock ? kPalStageBlock : kPalStageItem];
    ASSERT_NE(palette, nullptr);
    if (c.opened == kLayerBlock) {
      EXPECT_EQ(e.m_lpEditBlock, &s.m_vBlockMap[cell]);
      ASSERT_NE(palette->m_lpBlockDataWnd, nullptr);
    } else {
      EXPECT_EQ(e.m_lpEditItem, &s.m_vItemMap[cell]);
      ASSERT_NE(palette->m_lpItemDataWnd, nullptr);
    }
    // Opening a window on a placed object changes nothing yet.
    EXPECT_EQ(e.m_bModified, 0);
    // Its close brings the user's layer back and enables the windows.
    SafeDelete(palette->m_lpBlockDataWnd);
    SafeDelete(palette->m_lpItemDataWnd);
    windriver::Pump();
    EXPECT_EQ(e.m_nLayer, c.layer);
  }
}

}  // namespace
