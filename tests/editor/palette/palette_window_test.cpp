// The palette windows through the headless test driver, in the editor with
// a stage open: the grid's geometry and picking, the entry operations of
// the pop-up menu with the clipboard's bookkeeping, the stage's references
// after an edit of the common palette, the count change and its clamps, the
// wheel and the two toolbars of a kind.
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/editconfig.h"
#include "data/palette.h"
#include "data/prjoption.h"
#include "data/stage.h"
#include "editor/app_window.h"
#include "editor/core/stage_edit.h"
#include "editor/main_window.h"
#include "editor/palette/palette_window.h"
#include "platform/fs/files.h"
#include "platform/win/commctrl/bars.h"
#include "platform/win/menu.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/editor/editor_fixture.h"

namespace {

using edtest::EditorTest;

// Entries named by the letters of `names` ("0ABCD": entry 0 named "0", ...),
// each with its own graphic number.
template <class T>
cVector<T> Entries(const char* names) {
  cVector<T> list;
  for (int i = 0; names[i] != '\0'; ++i) {
    T e;
    e.m_strName = std::string(1, names[i]).c_str();
    e.m_nGraphicNo = static_cast<std::int16_t>(i == 0 ? 0 : 10 + i);
    list.push_back(e);
  }
  return list;
}

// The names of a list as one string; an entry of the project's default
// block shows as '*'.
template <class T>
std::string Names(const cVector<T>& list) {
  std::string s;
  for (const T& e : list) {
    const std::string name = e.m_strName.GetStr();
    s += name.size() == 1 ? name : "*";
  }
  return s;
}

class PaletteWindowTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    WriteStage("data\\stg4\\A.stg4_981", 20, 15);
    CreateDirectoryA("e_data", nullptr);
    cEditConfig config;
    config.m_strLastStage = "data\\stg4\\A.stg4_981";
    ASSERT_TRUE(config.Save("e_data\\EditConfig.dat"));
    ASSERT_TRUE(Start());
    ASSERT_NE(g_lpMainWindow, nullptr);
    for (int slot = 0; slot < kPaletteCount; ++slot) ASSERT_NE(Palette(slot), nullptr) << slot;
    // New stage entries start without inheritance, so that their names show.
    for (int kind = 0; kind < 3; ++kind) g_PrjOption.m_nDefInheritSource[kDefInheritStage][kind] = 0;
    g_PrjOption.m_DefBlock.m_strName = "default";
    SetBlocks("0ABCD", "0ABCD");
  }

  static cPaletteWindow* Palette(int slot) { return g_lpMainWindow->m_lpPaletteWnd[slot]; }
  static void SetBlocks(const char* common, const char* stage) {
    g_CommonPalette.m_vBlock = Entries<cEdBlock>(common);
    g_Stage.m_vBlock = Entries<cEdBlock>(stage);
    Palette(kPalCommonBlock)->UpdateLayout();
    Palette(kPalStageBlock)->UpdateLayout();
  }
  // Client point of the centre of entry `index` in the window's grid.
  static POINT EntryPoint(cPaletteWindow* w, int index) {
    const int row = index / kPaletteColumns - w->m_nTopRow;
    return POINT{(index % kPaletteColumns) * kPaletteCell + 16, w->m_rcView.top + row * kPaletteCell + 16};
  }
  static void Click(cPaletteWindow* w, int index, int button = 1) {
    const POINT p = EntryPoint(w, index);
    windriver::Click(w->m_hWnd, p.x, p.y, button);
    windriver::Pump();
  }
  static void Command(cPaletteWindow* w, WORD id) {
    SendMessageA(w->m_hWnd, WM_COMMAND, id, 0);
    windriver::Pump();
  }
  static const cVector<cEdBlock>& List(cPaletteWindow* w) { return *w->m_lpBlocks; }
};

// Where the grid puts entries and what a left click picks.
TEST_F(PaletteWindowTest, GridPlacesEightEntriesARowAndTheLeftButtonPicksIntoThePen) {
  cPaletteWindow* w = Palette(kPalStageBlock);
  struct Case {
    int count, rows;
  };
  for (const Case c : {Case{1, 1}, Case{8, 1}, Case{9, 2}, Case{16, 2}, Case{17, 3}}) {
    std::string names(static_cast<size_t>(c.count), 'x');
    names[0] = '0';
    SetBlocks("0ABCD", names.c_str());
    EXPECT_EQ(w->RowCount(), c.rows) << c.count;
    EXPECT_EQ(w->MaxClientHeight(), c.rows * kPaletteCell) << c.count;
  }
  SetBlocks("0ABCD", "0ABCDEFGHIJ");
  w->SetViewSize(kPaletteWidth, 3 * kPaletteCell);
  windriver::Pump();
  ASSERT_EQ(w->m_rcView.bottom, 2 * kPaletteCell) << "no taller than its rows";
  struct Point {
    int x, y, entry;
  };
  for (const Point p : {Point{0, 0, 0}, Point{31, 31, 0}, Point{32, 0, 1}, Point{255, 0, 7}, Point{0, 32, 8},
                        Point{40, 40, 9}, Point{256, 0, -1}, Point{-1, 0, -1}, Point{0, -1, -1}})
    EXPECT_EQ(w->EntryAt(p.x, p.y), p.entry) << p.x << "," << p.y;

  Click(w, 9);
  EXPECT_EQ(g_StageEdit.m_bPenStage, 1);
  EXPECT_EQ(g_StageEdit.m_nPenIndex, 9);
  EXPECT_STREQ(g_StageEdit.m_vPenBlock[0].m_strName.GetStr(), "I");
  EXPECT_EQ(g_StageEdit.m_nPenWidth, 1);
  // A second click on the same entry picks it again.
  Click(w, 1);
  Click(w, 1);
  EXPECT_EQ(g_StageEdit.m_nPenIndex, 1);
  Click(w, 9);
  // Beyond the last entry nothing is picked.
  Click(w, 12);
  EXPECT_EQ(g_StageEdit.m_nPenIndex, 9);
  Click(Palette(kPalCommonBlock), 2);
  EXPECT_EQ(g_StageEdit.m_bPenStage, 0);
  EXPECT_EQ(g_StageEdit.m_nPenIndex, 2);
  EXPECT_STREQ(g_StageEdit.m_vPenBlock[0].m_strName.GetStr(), "B");
}

// The pop-up menu's operations on a list "0ABCD": the list, the clipboard
// and the pen afterwards, on the common and on the stage palette.
TEST_F(PaletteWindowTest, EntryOperationsKeepTheClipboardAndThePenInStep) {
  struct Step {
    int pick;  // entry picked before the command
    WORD command;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* names;
    int clipValid, clipIndex, clipCut, penIndex;
  };
  const Case cases[] = {
      {"copy and paste", {{2, kPalCmdCopy}, {4, kPalCmdPaste}}, "0ABCB", 1, 2, 0, 4},
      {"a cut is not pasted", {{3, kPalCmdCut}, {1, kPalCmdPaste}}, "0ABCD", 1, 3, 1, 1},
      {"cut moves before", {{2, kPalCmdCut}, {1, kPalCmdInsertCopy}}, "0BACD", 0, 2, 0, 1},
      {"cut moves after", {{1, kPalCmdCut}, {4, kPalCmdInsertCopy}}, "0BCAD", 0, 1, 0, 3},
      {"copy inserted twice", {{1, kPalCmdCopy}, {3, kPalCmdInsertCopy}, {2, kPalCmdInsertCopy}}, "0AABACD", 1, 1,
       0, 2},
      {"copy to the end", {{1, kPalCmdCopy}, {3, kPalCmdAppendCopy}}, "0ABCDA", 1, 1, 0, 3},
      {"cut to the end", {{2, kPalCmdCut}, {3, kPalCmdAppendCopy}}, "0ACDB", 0, 2, 0, 2},
      {"new entry before the copied one", {{3, kPalCmdCopy}, {2, kPalCmdInsertNew}}, "0A*BCD", 1, 4, 0, 2},
      {"new entry at the end", {{3, kPalCmdCopy}, {4, kPalCmdAppendNew}}, "0ABCD*", 1, 3, 0, 4},
      {"delete before the copied one", {{3, kPalCmdCopy}, {2, kPalCmdDelete}}, "0ACD", 1, 2, 0, 0},
      {"delete the copied one", {{2, kPalCmdCopy}, {2, kPalCmdDelete}}, "0ACD", 0, 2, 0, 0},
      {"delete after the copied one", {{1, kPalCmdCopy}, {3, kPalCmdDelete}}, "0ABD", 1, 1, 0, 0},
      {"entry 0 is never deleted", {{0, kPalCmdDelete}}, "0ABCD", 0, -1, 0, 0},
      {"entry 0 is never copied", {{0, kPalCmdCopy}}, "0ABCD", 0, -1, 0, 0},
      {"nothing inserted before entry 0", {{2, kPalCmdCopy}, {0, kPalCmdInsertCopy}}, "0ABCD", 1, 2, 0, 0},
  };
  for (int stage = 0; stage < 2; ++stage) {
    cPaletteWindow* w = Palette(stage ? kPalStageBlock : kPalCommonBlock);
    for (const Case& c : cases) {
      SetBlocks("0ABCD", "0ABCD");
      g_StageEdit.ClearClipboard();
      g_StageEdit.m_nClipIndex = -1;
      for (const Step& s : c.steps) {
        Click(w, s.pick);
        Command(w, s.command);
      }
      const std::string where = std::string(c.name) + (stage ? " (stage)" : " (common)");
      EXPECT_EQ(Names(List(w)), c.names) << where;
      EXPECT_EQ(g_StageEdit.m_bClipValid, c.clipValid) << where;
      if (c.clipValid) {
        EXPECT_EQ(g_StageEdit.m_nClipIndex, c.clipIndex) << where;
        EXPECT_EQ(g_StageEdit.m_bClipCut, c.clipCut) << where;
        EXPECT_EQ(g_StageEdit.m_bClipStage, stage) << where;
      }
      EXPECT_EQ(g_StageEdit.m_nPenIndex, c.penIndex) << where;
      // The pen holds the entry at its index.
      const int pen = g_StageEdit.m_nPenIndex;
      EXPECT_STREQ(g_StageEdit.m_vPenBlock[0].m_strName.GetStr(), List(w)[static_cast<size_t>(pen)].m_strName.GetStr())
          << where;
    }
  }
}

// Deleting an entry before the picked one keeps the same entry in the pen;
// deleting the picked one empties the pen (entry 0).
TEST_F(PaletteWindowTest, DeletingKeepsThePenOnItsEntry) {
  cPaletteWindow* w = Palette(kPalStageBlock);
  struct Case {
    int pen, deleted, penAfter;
    const char* penName;
  };
  for (const Case c : {Case{4, 1, 3, "D"}, Case{2, 2, 0, "0"}, Case{2, 3, 2, "B"}}) {
    SetBlocks("0ABCD", "0ABCD");
    Click(w, c.pen);
    w->DeleteEntry(c.deleted);
    EXPECT_EQ(g_StageEdit.m_nPenIndex, c.penAfter) << c.pen << " " << c.deleted;
    EXPECT_STREQ(g_StageEdit.m_vPenBlock[0].m_strName.GetStr(), c.penName) << c.pen << " " << c.deleted;
  }
}

// A cut in the common palette inserted into the stage palette leaves the
// common palette.
TEST_F(PaletteWindowTest, CutInTheCommonPaletteMovesIntoTheStagePalette) {
  cPaletteWindow* common = Palette(kPalCommonBlock);
  cPaletteWindow* stage = Palette(kPalStageBlock);
  SetBlocks("0ABCD", "0wxyz");
  Click(common, 2);
  Command(common, kPalCmdCut);
  Click(stage, 1);
  Command(stage, kPalCmdInsertCopy);
  EXPECT_EQ(Names(g_CommonPalette.m_vBlock), "0ACD");
  EXPECT_EQ(Names(g_Stage.m_vBlock), "0Bwxyz");
  EXPECT_EQ(g_StageEdit.m_bClipValid, 0);
}

// The inheritance source of a pasted entry: a common entry never inherits,
// a stage entry never from the stage palette itself.
TEST_F(PaletteWindowTest, PasteClearsTheSourcesAPaletteCannotHave) {
  struct Case {
    int clipSource, toStage, expected;
  };
  for (const Case c : {Case{kInheritStage, 1, kInheritNone}, Case{kInheritCommon, 1, kInheritCommon},
                       Case{kInheritCommon, 0, kInheritNone}, Case{kInheritStage, 0, kInheritNone}}) {
    SetBlocks("0ABCD", "0ABCD");
    cPaletteWindow* w = Palette(c.toStage ? kPalStageBlock : kPalCommonBlock);
    Click(w, 1);
    Command(w, kPalCmdCopy);
    g_StageEdit.m_spClipBlock->m_nInheritSource = static_cast<std::uint8_t>(c.clipSource);
    g_StageEdit.m_spClipBlock->m_nInheritIndex = 2;
    Click(w, 3);
    Command(w, kPalCmdPaste);
    EXPECT_EQ(List(w)[3].m_nInheritSource, c.expected) << c.clipSource << " " << c.toStage;
  }
}

// An insert into the common palette renumbers its entries: the user is
// asked first; on Yes the stage's palette entries and cells that inherit by
// number follow the entries now at those numbers, on No nothing changes.
TEST_F(PaletteWindowTest, RenumberingTheCommonPaletteAsksAndTheStageFollows) {
  for (int answer : {IDYES, IDNO}) {
    SetBlocks("0ABCD", "0wxyz");
    cEdBlock& inheriting = g_Stage.m_vBlock[2];
    inheriting.m_nInheritSource = kInheritCommon;
    inheriting.m_nInheritIndex = 3;
    inheriting.m_bbInherit.resize(11, 0);
    inheriting.m_bbInherit[2] = 1;  // the graphic
    inheriting.ApplyInherit();
    ASSERT_EQ(inheriting.m_nGraphicNo, 13);
    cEdBlock& cell = g_Stage.m_vBlockMap[static_cast<size_t>(g_Stage.CellIndex(3, 3))];
    cell = g_CommonPalette.m_vBlock[3];
    cell.m_nInheritSource = kInheritCommon;
    cell.m_nInheritIndex = 3;
    cell.m_bbInherit.resize(11, 0);
    cell.m_bbInherit[2] = 1;
    host_->ClearRecords();
    host_->ScriptAnswer(answer);
    cPaletteWindow* w = Palette(kPalCommonBlock);
    Click(w, 2);
    Command(w, kPalCmdInsertNew);
    ASSERT_EQ(host_->Boxes().size(), 1u) << answer;
    if (answer == IDYES) {
      EXPECT_EQ(Names(g_CommonPalette.m_vBlock), "0A*BCD");
      // Number 3 is now "B" (graphic 12).
      EXPECT_EQ(g_Stage.m_vBlock[2].m_nGraphicNo, 12);
      EXPECT_EQ(g_Stage.m_vBlockMap[static_cast<size_t>(g_Stage.CellIndex(3, 3))].m_nGraphicNo, 12);
    } else {
      EXPECT_EQ(Names(g_CommonPalette.m_vBlock), "0ABCD");
      EXPECT_EQ(g_Stage.m_vBlock[2].m_nGraphicNo, 13);
    }
  }
  // The stage palette asks nothing.
  host_->ClearRecords();
  Click(Palette(kPalStageBlock), 2);
  Command(Palette(kPalStageBlock), kPalCmdInsertNew);
  EXPECT_TRUE(host_->Boxes().empty());
}

// The count change: the value asked is the count without entry 0, kept to
// 1..9999; new stage entries take the default inheritance of new stage
// entries, and references past the new end are clamped.
TEST_F(PaletteWindowTest, CountChangeResizesWithinItsClampsAndClampsReferences) {
  struct Case {
    bool stage;
    const char* typed;
    int offered, count;
  };
  const Case cases[] = {
      {true, "6", 4, 7}, {true, "1", 4, 2}, {true, "0", 4, 2}, {false, "2", 4, 3}, {false, "99999", 4, 10000},
  };
  for (const Case& c : cases) {
    SetBlocks("0ABCD", "0ABCD");
    // A stage cell that inherits from the last common entry.
    cEdBlock& cell = g_Stage.m_vBlockMap[static_cast<size_t>(g_Stage.CellIndex(2, 2))];
    cell = g_CommonPalette.m_vBlock[4];
    cell.m_nInheritSource = kInheritCommon;
    cell.m_nInheritIndex = 4;
    cPaletteWindow* w = Palette(c.stage ? kPalStageBlock : kPalCommonBlock);
    int offered = -1;
    bool ran = false;
    windriver::Script([&] {
      HWND dialog = windriver::FindTopWindow("データ数");
      ASSERT_NE(dialog, nullptr);
      ran = true;
      char text[32] = {};
      GetWindowTextA(GetDlgItem(dialog, 1003), text, sizeof text);
      offered = std::atoi(text);
      SetWindowTextA(GetDlgItem(dialog, 1003), c.typed);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), 0);
    });
    Command(w, kPalCmdCount);
    windriver::ClearScript();
    ASSERT_TRUE(ran) << c.typed;
    EXPECT_EQ(offered, c.offered) << c.typed;
    EXPECT_EQ(List(w).GetSize(), c.count) << c.typed;
    EXPECT_EQ(c.stage ? g_StageEdit.m_bModified : g_StageEdit.m_bCommonModified, 1) << c.typed;
    if (!c.stage && c.count < 5) {
      // The cell's parent is gone: it inherits no more.
      EXPECT_EQ(g_Stage.m_vBlockMap[static_cast<size_t>(g_Stage.CellIndex(2, 2))].m_nInheritSource, kInheritNone);
    }
  }
}

// New stage entries of a count change inherit by the project's defaults;
// a parent beyond the common palette gives no inheritance at all.
TEST_F(PaletteWindowTest, NewStageEntriesInheritFromTheCommonEntryOfTheirNumber) {
  g_PrjOption.m_nDefInheritSource[kDefInheritStage][kLayerBlock] = kInheritCommon;
  SetBlocks("0ABCDEF", "0ABC");
  cPaletteWindow* w = Palette(kPalStageBlock);
  windriver::Script([&] {
    HWND dialog = windriver::FindTopWindow("データ数");
    ASSERT_NE(dialog, nullptr);
    SetWindowTextA(GetDlgItem(dialog, 1003), "8");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), 0);
  });
  Command(w, kPalCmdCount);
  windriver::ClearScript();
  ASSERT_EQ(g_Stage.m_vBlock.GetSize(), 9);
  for (int i = 4; i < 9; ++i) {
    const cEdBlock& e = g_Stage.m_vBlock[static_cast<size_t>(i)];
    const bool parent = i < 7;
    EXPECT_EQ(e.m_nInheritSource, parent ? kInheritCommon : kInheritNone) << i;
    EXPECT_EQ(e.m_nInheritIndex, parent ? i : 0) << i;
  }
}

// The wheel: a notch away from the user scrolls up a row, toward the user
// down a row.
TEST_F(PaletteWindowTest, WheelScrollsByRows) {
  std::string names(64, 'x');
  names[0] = '0';
  SetBlocks("0ABCD", names.c_str());
  cPaletteWindow* w = Palette(kPalStageBlock);
  w->SetViewSize(kPaletteWidth, 2 * kPaletteCell);
  windriver::Pump();
  w->m_VScroll.m_Ctrl.SetPos(3);
  w->m_nTopRow = 3;
  struct Case {
    int delta, top;
  };
  for (const Case c : {Case{120, 2}, Case{-120, 3}, Case{240, 1}, Case{-120, 2}}) {
    SendMessageA(w->m_hWnd, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(c.delta)) << 16, 0);
    windriver::Pump();
    EXPECT_EQ(w->m_nTopRow, c.top) << c.delta;
  }
}

// The pen tool and the right-button mode chosen in one palette show in the
// toolbar of the other palette of the kind.
TEST_F(PaletteWindowTest, BothToolbarsOfAKindShowThePenToolAndTheRightButtonMode) {
  cPaletteWindow* common = Palette(kPalCommonBlock);
  cPaletteWindow* stage = Palette(kPalStageBlock);
  auto checked = [](cPaletteWindow* w, WORD id) {
    return (SendMessageA(w->m_hToolbar, TB_GETSTATE, id, 0) & TBSTATE_CHECKED) != 0;
  };
  ASSERT_TRUE(checked(common, kPalCmdPenNormal));
  ASSERT_TRUE(checked(stage, kPalCmdRightEdit));
  SendMessageA(common->m_hToolbar, TB_CHECKBUTTON, kPalCmdPenFill, 1);
  Command(common, kPalCmdPenFill);
  EXPECT_EQ(g_StageEdit.m_nPenTool, kPenFill);
  EXPECT_TRUE(checked(stage, kPalCmdPenFill));
  EXPECT_FALSE(checked(stage, kPalCmdPenNormal));
  Click(stage, 1);
  Command(stage, kPalCmdCopy);
  ASSERT_EQ(g_StageEdit.m_bClipValid, 1);
  Command(stage, kPalCmdRightMenu);
  EXPECT_EQ(g_StageEdit.m_nRightClickMode, 1);
  EXPECT_EQ(g_StageEdit.m_bClipValid, 0);
  EXPECT_TRUE(checked(common, kPalCmdRightMenu));
  // The layer switch shows the state in the new layer's palettes.
  g_StageEdit.SetLayer(kLayerItem);
  windriver::Pump();
  EXPECT_TRUE(checked(Palette(kPalCommonItem), kPalCmdPenFill));
  EXPECT_TRUE(checked(Palette(kPalStageItem), kPalCmdRightMenu));
  SavePicture(Palette(kPalCommonItem)->m_hWnd, "palette_common_item.png");
}

// In edit mode the right button on entry 0 opens nothing; on another entry
// it opens the block data window on it.
TEST_F(PaletteWindowTest, RightButtonInEditModeOpensTheDataWindowExceptOnEntryZero) {
  cPaletteWindow* w = Palette(kPalStageBlock);
  g_StageEdit.SetRightClickMode(0);
  Click(w, 0, 2);
  EXPECT_EQ(w->m_lpBlockDataWnd, nullptr);
  Click(w, 3, 2);
  EXPECT_NE(w->m_lpBlockDataWnd, nullptr);
  EXPECT_EQ(g_StageEdit.m_nEditSource, kEditStagePalette);
  EXPECT_EQ(g_StageEdit.m_nPenIndex, 3);
  EXPECT_EQ(g_StageEdit.m_lpEditBlock, &g_Stage.m_vBlock[3]);
}

// The right button's menu: which items are enabled on entry 0 and on
// another entry, with and without a cut in the clipboard.
TEST_F(PaletteWindowTest, PopupMenuEnablesWhatTheEntryAndTheClipboardAllow) {
  cPaletteWindow* w = Palette(kPalStageBlock);
  g_StageEdit.SetRightClickMode(1);
  auto menuAt = [&](int index) {
    std::vector<WORD> enabled;
    const POINT p = EntryPoint(w, index);
    SetActiveWindow(w->m_hWnd);
    windriver::MoveMouse(w->m_hWnd, p.x, p.y);
    windriver::MouseDown(w->m_hWnd, p.x, p.y, 2);
    bool opened = false;
    windriver::Script([&] {
      opened = true;
      for (WORD id : {kPalCmdEdit, kPalCmdCut, kPalCmdCopy, kPalCmdPaste, kPalCmdInsertCopy, kPalCmdAppendCopy,
                      kPalCmdInsertNew, kPalCmdAppendNew, kPalCmdDelete})
        if ((GetMenuState(w->m_hPopupMenu, id, MF_BYCOMMAND) & MF_GRAYED) == 0) enabled.push_back(id);
      windriver::PressKey(VK_ESCAPE);
    });
    windriver::MouseUp(w->m_hWnd, p.x, p.y, 2);
    windriver::ClearScript();
    EXPECT_TRUE(opened) << index;
    return enabled;
  };
  EXPECT_EQ(menuAt(0), (std::vector<WORD>{kPalCmdAppendNew}));
  EXPECT_EQ(menuAt(2), (std::vector<WORD>{kPalCmdEdit, kPalCmdCut, kPalCmdCopy, kPalCmdInsertNew, kPalCmdAppendNew,
                                          kPalCmdDelete}));
  Command(w, kPalCmdCut);  // entry 2, picked by the menu
  EXPECT_EQ(menuAt(0), (std::vector<WORD>{kPalCmdAppendCopy, kPalCmdAppendNew}));
  EXPECT_EQ(menuAt(3), (std::vector<WORD>{kPalCmdEdit, kPalCmdCut, kPalCmdCopy, kPalCmdInsertCopy,
                                          kPalCmdAppendCopy, kPalCmdInsertNew, kPalCmdAppendNew, kPalCmdDelete}));
  // The menu's click picked the entry and marked the stage changed.
  EXPECT_EQ(g_StageEdit.m_nPenIndex, 3);
  EXPECT_EQ(g_StageEdit.m_bModified, 1);
}

}  // namespace

namespace {

// The main window's keys arrive in a palette as commands and act on the
// main window; the data move runs its dialog over the palette's list, after
// the renumbering question in the common palette only.
TEST_F(PaletteWindowTest, MainWindowKeysAndTheDataMoveDialog) {
  cPaletteWindow* stage = Palette(kPalStageBlock);
  ASSERT_EQ(g_StageEdit.m_nLayer, kLayerBlock);
  Command(stage, kCmdNextLayer);
  EXPECT_EQ(g_StageEdit.m_nLayer, kLayerChara);
  g_StageEdit.SetLayer(kLayerBlock);
  windriver::Pump();
  for (int common = 0; common < 2; ++common) {
    cPaletteWindow* w = Palette(common ? kPalCommonBlock : kPalStageBlock);
    host_->ClearRecords();
    bool shown = false;
    windriver::Script([&] {
      HWND dialog = windriver::FindTopWindow("データの移動");
      ASSERT_NE(dialog, nullptr);
      shown = true;
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0);
    });
    Command(w, kPalCmdDataMove);
    windriver::ClearScript();
    EXPECT_TRUE(shown) << common;
    EXPECT_EQ(w->m_lpDataMoveDialog, nullptr) << common;
    EXPECT_EQ(host_->Boxes().size(), common ? 1u : 0u) << common;
    EXPECT_EQ(Names(List(w)), "0ABCD") << common;
  }
}

}  // namespace
