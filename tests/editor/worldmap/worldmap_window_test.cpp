// The world-map window through the headless test driver: painting and
// selecting with the mouse, undo and redo from the menu, events placed with
// the three placing options, the pop-up menu's commands, the clears, saving
// and the close question, and a saved map read back as the game reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/editconfig.h"
#include "data/paths.h"
#include "data/recfile.h"
#include "editor/core/stage_edit.h"
#include "editor/worldmap/world_event_dialog.h"
#include "editor/worldmap/worldmap_edit.h"
#include "editor/worldmap/worldmap_palettes.h"
#include "editor/worldmap/worldmap_window.h"
#include "platform/win/commctrl/bars.h"
#include "platform/win/menu.h"
#include "platform/win/test_driver.h"
#include "tests/editor/worldmap/worldmap_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using wmtest::WorldEventAt;
using wmtest::WorldMapTest;

// The caption that AnswerEditor looks up to find the event editor dialog.
constexpr char kEventCaption[] = "イベント";

// Adds helpers to WorldMapTest for reading menu and toolbar state, answering the event editor, and
// driving the map's pop-up menu at a given cell.
class WorldMapWindowTest : public WorldMapTest {
 protected:
  // GetMenuState returns flag bits, and the item counts as enabled only while MF_GRAYED is clear.
  // An id missing from the menu makes GetMenuState return -1, which reads as grayed here and as
  // checked below.
  bool MenuEnabled(WORD id) const {
    return (GetMenuState(Window()->m_hMenu, id, MF_BYCOMMAND) & MF_GRAYED) == 0;
  }
  bool MenuChecked(WORD id) const {
    return (GetMenuState(Window()->m_hMenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
  // TB_GETSTATE returns the button's TBSTATE_* bits, looked up by command id, so the callers mask
  // out the bit they test.
  LRESULT ButtonState(WORD id) const { return SendMessageA(Window()->m_hToolbar, TB_GETSTATE, id, 0); }
  // Answers the event editor that the next placement opens.
  static void AnswerEditor(int ok, const char* name = nullptr) {
    // The step runs inside the next modal loop. ok picks item 1000 or 1001 as the command sent,
    // and item 1002 gets the name first when one is given. A failed ASSERT only leaves the lambda,
    // so the dialog then stays unanswered.
    WorldMapTest::InModal({[ok, name] {
      HWND d = Dialog(kEventCaption);
      ASSERT_NE(d, nullptr);
      if (name) SetDlgItemTextA(d, 1002, name);
      SendMessageA(d, WM_COMMAND, ok ? 1000 : 1001, 0);
    }});
  }
  // The right button released over cell (x, y) in event mode: the pop-up
  // menu opens and `inMenu` runs while it is open (the menu is then closed
  // with Escape).
  void PopupAt(int x, int y, std::function<void(HMENU)> inMenu) {
    // Activating the map window first sends the driver's mouse input to it. Button 2 is the right
    // button, and the menu opens on its release.
    const POINT p = CellPoint(x, y);
    SetActiveWindow(Hwnd());
    windriver::MoveMouse(Hwnd(), p.x, p.y);
    windriver::MouseDown(Hwnd(), p.x, p.y, 2);
    bool opened = false;
    // The pop-up runs its own modal loop, so the check and the Escape must be queued before the
    // release that opens it.
    InModal({[this, inMenu, &opened] {
      opened = true;
      inMenu(Window()->m_hPopupMenu);
      windriver::PressKey(VK_ESCAPE);
    }});
    windriver::MouseUp(Hwnd(), p.x, p.y, 2);
    // Drops any queued step the menu did not use, so it cannot answer a later modal.
    windriver::ClearScript();
    EXPECT_TRUE(opened);
  }
  int Events() const { return g_WorldMap.m_vEvents.GetSize(); }
};

// Chip palette mode and the modified flag are set to the other value before Open, to show that
// Open resets both.
TEST_F(WorldMapWindowTest, OpensInChipModeWithItsPaletteAndEmptyHistory) {
  g_WorldMapEdit.m_nPaletteMode = kWorldEventMode;
  g_StageEdit.m_bWorldMapModified = 1;
  Open();
  cWorldMapWindow* w = Window();
  EXPECT_EQ(g_WorldMapEdit.m_nPaletteMode, kWorldChipMode);
  EXPECT_EQ(g_StageEdit.m_bWorldMapModified, 0);
  ASSERT_NE(w->m_lpChipPalette, nullptr);
  EXPECT_NE(w->m_lpChipPalette->m_hWnd, nullptr);
  // Only the palette of the current mode exists; the other pointer stays null.
  EXPECT_EQ(w->m_lpEventPalette, nullptr);
  EXPECT_TRUE(MenuChecked(kWmCmdChipMode));
  EXPECT_FALSE(MenuChecked(kWmCmdEventMode));
  EXPECT_NE(ButtonState(kWmCmdChipButton) & TBSTATE_CHECKED, 0);
  // An empty history disables undo and redo in the menu and in the toolbar alike.
  EXPECT_FALSE(MenuEnabled(kWmCmdUndo));
  EXPECT_FALSE(MenuEnabled(kWmCmdRedo));
  EXPECT_EQ(ButtonState(kWmCmdUndo) & TBSTATE_ENABLED, 0);
  SavePicture(Hwnd(), "worldmap_window.png");
  SavePicture(w->m_lpChipPalette->m_hWnd, "worldmap_chip_palette.png");

  // Space (command 40163 through table 105) switches the palette.
  Command(kWmCmdNextMode);
  // The switch destroys the chip palette and creates the event palette.
  EXPECT_EQ(g_WorldMapEdit.m_nPaletteMode, kWorldEventMode);
  EXPECT_EQ(w->m_lpChipPalette, nullptr);
  ASSERT_NE(w->m_lpEventPalette, nullptr);
  EXPECT_TRUE(MenuChecked(kWmCmdEventMode));
  EXPECT_NE(ButtonState(kWmCmdEventButton) & TBSTATE_CHECKED, 0);
  SavePicture(w->m_lpEventPalette->m_hWnd, "worldmap_event_palette.png");
  // The toolbar's chip button switches back.
  Command(kWmCmdChipButton);
  EXPECT_EQ(g_WorldMapEdit.m_nPaletteMode, kWorldChipMode);
}

TEST_F(WorldMapWindowTest, PaintingAndSelectingWithTheMouseUndoneFromTheMenu) {
  Open();
  g_WorldMapEdit.PickChip(6);
  ClickCell(2, 3);
  EXPECT_EQ(Cell(2, 3), 6u);
  // A single painted cell both marks the map modified and adds an undo level.
  EXPECT_EQ(g_StageEdit.m_bWorldMapModified, 1);
  EXPECT_TRUE(MenuEnabled(kWmCmdUndo));
  // A drag paints every cell it passes.
  const POINT a = CellPoint(0, 0), b = CellPoint(3, 0);
  // The button stays down while the mouse moves from a to b.
  windriver::MoveMouse(Hwnd(), a.x, a.y);
  windriver::MouseDown(Hwnd(), a.x, a.y);
  windriver::MoveMouse(Hwnd(), b.x, b.y);
  windriver::MouseUp(Hwnd(), b.x, b.y);
  EXPECT_EQ(Cell(0, 0), 6u);
  EXPECT_EQ(Cell(3, 0), 6u);

  // A right-button drag from (5, 3) to (2, 1) makes a 4 x 3 pen.
  DragCells(5, 3, 2, 1, 2);
  // Columns 2 to 5 give 4 and rows 1 to 3 give 3. The pen takes its first chip from the smaller
  // corner (2, 1), whichever way the drag went.
  EXPECT_EQ(g_WorldMapEdit.m_nPenCols, 4);
  EXPECT_EQ(g_WorldMapEdit.m_nPenRows, 3);
  EXPECT_EQ(g_WorldMapEdit.PenChip(0, 0), Cell(2, 1));
  EXPECT_EQ(g_WorldMapEdit.m_nPenEntry, -1);
  SavePicture(Hwnd(), "worldmap_window_selection.png");

  // The drag is the latest undo level, so (0, 0) goes back to 0 while the click at (2, 3) stays.
  // The selection added no level.
  Command(kWmCmdUndo);
  EXPECT_EQ(Cell(0, 0), 0u);
  EXPECT_EQ(Cell(2, 3), 6u);
  // The keyboard command undoes the click: (2, 3) returns to the fixture's 1, the history is
  // empty, and redo is offered.
  Command(kWmCmdUndoKey);
  EXPECT_EQ(Cell(2, 3), 1u);
  EXPECT_FALSE(MenuEnabled(kWmCmdUndo));
  EXPECT_TRUE(MenuEnabled(kWmCmdRedo));
  Command(kWmCmdRedo);
  EXPECT_EQ(Cell(2, 3), 6u);
}

TEST_F(WorldMapWindowTest, EventsArePlacedByTheThreeOptions) {
  struct Case {
    const char* what;
    int editPlaced, editBefore, autoNumber;
    // The fixture also holds E2 numbered 2, so the first free number is 3, and template T1 carries
    // number 0.
    int x, y;        // the cell clicked: (1, 1) holds "E1" numbered 1
    int answer;      // the editor's answer, -1 when it must not open
    int events;      // events afterwards
    const char* nameThere;
    std::uint32_t numberThere;
    int undoLevels;
  };
  const Case cases[] = {
      {"plain copy on an empty cell", 0, 0, 1, 3, 3, -1, 3, "T1", 3, 1},
      {"plain copy replacing E1 takes its number", 0, 0, 1, 1, 1, -1, 2, "T1", 1, 1},
      {"no numbering keeps the template's", 0, 0, 0, 3, 3, -1, 3, "T1", 0, 1},
      {"edited before placing, OK", 0, 1, 1, 3, 3, 1, 3, "新しい", 3, 1},
      {"edited before placing, cancelled", 0, 1, 1, 3, 3, 0, 2, nullptr, 0, 0},
      {"a placed event edited instead", 1, 1, 1, 1, 1, 1, 2, "新しい", 1, 1},
      {"a placed event, cancelled", 1, 0, 1, 1, 1, 0, 2, "E1", 1, 0},
      {"edit-placed on an empty cell places a copy", 1, 0, 1, 3, 3, -1, 3, "T1", 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp and TearDown are called by hand so that each case starts from a fresh fixture.
    SetUp();
    EditConfig.m_bEditPlacedEvent = c.editPlaced;
    EditConfig.m_bEditBeforePlacing = c.editBefore;
    EditConfig.m_bAutoWorldNumber = c.autoNumber;
    Open();
    Command(kWmCmdEventMode);
    const size_t boxes = host_->Boxes().size();
    // An answer is queued only where the editor must open. ClearScript then drops any answer left
    // unused.
    if (c.answer >= 0) AnswerEditor(c.answer, "新しい");
    ClickCell(c.x, c.y);
    windriver::ClearScript();
    EXPECT_EQ(Events(), c.events);
    const cEdWorldEvent* there = g_WorldMap.FindEvent(c.x, c.y);
    if (c.nameThere) {
      ASSERT_NE(there, nullptr);
      EXPECT_STREQ(there->m_strName.GetStr(), c.nameThere);
      EXPECT_EQ(there->m_vPages[0].m_nWorldNumber, c.numberThere);
    } else {
      EXPECT_EQ(there, nullptr);
    }
    // A cancelled placement leaves no undo level; each placement that went ahead leaves exactly
    // one.
    EXPECT_EQ(g_WorldMapEdit.UndoCount(), c.undoLevels);
    EXPECT_EQ(host_->Boxes().size(), boxes);
    TearDown();
  }
  // Leaves a set-up fixture for the framework's own TearDown after the test.
  SetUp();
}

TEST_F(WorldMapWindowTest, ThePopupMenuActsOnTheCellItOpenedOn) {
  Open();
  Command(kWmCmdEventMode);
  // Over an event: every command but paste (the clipboard is empty).
  PopupAt(4, 2, [](HMENU menu) {
    for (WORD id : {kWmCmdEdit, kWmCmdCut, kWmCmdCopy, kWmCmdDelete, kWmCmdNew})
      EXPECT_EQ(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED, 0u) << id;
    EXPECT_NE(GetMenuState(menu, kWmCmdPaste, MF_BYCOMMAND) & MF_GRAYED, 0u);
  });
  // The menu stores the cell it opened on, and later commands act there.
  EXPECT_EQ(Window()->m_nMenuX, 4);
  // Cut there, then paste on an empty cell: the event moves.
  Command(kWmCmdCut);
  EXPECT_EQ(g_WorldMap.FindEvent(4, 2), nullptr);
  EXPECT_EQ(g_WorldMapEdit.m_bEventClipValid, 1);
  // On an empty cell, edit is grayed and paste is offered now that the clipboard holds E2.
  PopupAt(6, 4, [](HMENU menu) {
    EXPECT_NE(GetMenuState(menu, kWmCmdEdit, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(GetMenuState(menu, kWmCmdPaste, MF_BYCOMMAND) & MF_GRAYED, 0u);
  });
  // The command comes after the mouse moved on: the menu's cell counts.
  const POINT elsewhere = CellPoint(0, 5);
  // The mouse now rests on (0, 5), yet the paste lands on (6, 4), the menu's cell.
  windriver::MoveMouse(Hwnd(), elsewhere.x, elsewhere.y);
  Command(kWmCmdPaste);
  const cEdWorldEvent* moved = g_WorldMap.FindEvent(6, 4);
  ASSERT_NE(moved, nullptr);
  EXPECT_STREQ(moved->m_strName.GetStr(), "E2");
  EXPECT_EQ(moved->m_vPages[0].m_nWorldNumber, 2u);  // 2 is free again
  EXPECT_EQ(g_WorldMap.FindEvent(0, 5), nullptr);
  // Copy and paste keeps the original and numbers the copy.
  PopupAt(1, 1, [](HMENU) {});
  Command(kWmCmdCopy);
  PopupAt(0, 5, [](HMENU) {});
  Command(kWmCmdPaste);
  ASSERT_NE(g_WorldMap.FindEvent(0, 5), nullptr);
  // 1 (E1) and 2 (the moved E2) are taken, so the copy gets 3.
  EXPECT_EQ(g_WorldMap.FindEvent(0, 5)->m_vPages[0].m_nWorldNumber, 3u);
  EXPECT_NE(g_WorldMap.FindEvent(1, 1), nullptr);
  // Delete, and a new event through the editor.
  PopupAt(1, 1, [](HMENU) {});
  Command(kWmCmdDelete);
  EXPECT_EQ(g_WorldMap.FindEvent(1, 1), nullptr);
  // With E1 deleted, number 1 is free for the new event.
  PopupAt(7, 0, [](HMENU) {});
  AnswerEditor(1, "新規");
  Command(kWmCmdNew);
  ASSERT_NE(g_WorldMap.FindEvent(7, 0), nullptr);
  EXPECT_STREQ(g_WorldMap.FindEvent(7, 0)->m_strName.GetStr(), "新規");
  EXPECT_EQ(g_WorldMap.FindEvent(7, 0)->m_vPages[0].m_nWorldNumber, 1u);
  // Undo takes back the new event, the delete, the paste.
  Command(kWmCmdUndo);
  EXPECT_EQ(g_WorldMap.FindEvent(7, 0), nullptr);
  Command(kWmCmdUndo);
  EXPECT_NE(g_WorldMap.FindEvent(1, 1), nullptr);
  SavePicture(Hwnd(), "worldmap_window_events.png");
}

TEST_F(WorldMapWindowTest, ACopiedTemplatePastesOntoTheMap) {
  Open();
  Command(kWmCmdEventMode);
  cWorldEventPalette* palette = Window()->m_lpEventPalette;
  ASSERT_NE(palette, nullptr);
  // LB_SETCURSEL sends no notification, so LBN_SELCHANGE is sent by hand to make the palette pick
  // the template.
  HWND list = GetDlgItem(palette->m_hWnd, 1241);
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  SendMessageA(palette->m_hWnd, WM_COMMAND, MAKEWPARAM(1241, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(g_WorldMapEdit.m_nPenEntry, 1);
  EXPECT_EQ(g_StageEdit.m_bWorldMapModified, 0);  // choosing a template changes nothing
  SetFocus(list);
  SendMessageA(palette->m_hWnd, WM_COMMAND, 40001, 0);  // Ctrl+C in the list
  EXPECT_EQ(g_WorldMapEdit.m_bEventClipValid, 1);
  PopupAt(5, 5, [](HMENU menu) { EXPECT_EQ(GetMenuState(menu, kWmCmdPaste, MF_BYCOMMAND) & MF_GRAYED, 0u); });
  Command(kWmCmdPaste);
  ASSERT_NE(g_WorldMap.FindEvent(5, 5), nullptr);
  // List entry 1 is template T2.
  EXPECT_STREQ(g_WorldMap.FindEvent(5, 5)->m_strName.GetStr(), "T2");
}

TEST_F(WorldMapWindowTest, ClearsAskFirst) {
  Open();
  // The answers are taken in order. No refuses the first clear, Yes allows the second, and Yes
  // allows the events clear.
  host_->ScriptAnswers({{IDNO, nullptr}, {IDYES, nullptr}, {IDYES, nullptr}});
  Command(kWmCmdClearChips);
  EXPECT_EQ(Cell(1, 0), 1u);
  Command(kWmCmdClearChips);
  EXPECT_EQ(Cell(1, 0), 0u);
  Command(kWmCmdClearEvents);
  EXPECT_EQ(Events(), 0);
  const auto boxes = host_->Boxes();
  // Three boxes, one for each command, the refused one included.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "全てのマップチップをクリアしますか？");
  EXPECT_EQ(boxes[0].caption, "データクリアの確認");
  EXPECT_EQ(boxes[2].text, "全てのイベントをクリアしますか？");
  // The refused clear added no undo level.
  EXPECT_EQ(g_WorldMapEdit.UndoCount(), 2);
  Command(kWmCmdUndo);
  EXPECT_EQ(Events(), 2);
}

TEST_F(WorldMapWindowTest, TheCloseQuestion) {
  const std::string path = ProjectPaths[kPathWorldMap].c_str();
  // Every case restores this copy and saves it, so the file starts with cell (2, 3) at 1.
  const cEdWorldMap original = g_WorldMap;
  ASSERT_TRUE(g_WorldMap.Save(path.c_str()));
  struct Case {
    const char* what;
    int answer;
    bool damageFile;
    bool closed;
    std::uint32_t cellAfter;  // cell (2, 3) afterwards (painted 6, was 1)
    bool fileHasEdit;
  };
  const Case cases[] = {
      {"cancel keeps the window", IDCANCEL, false, false, 6, false},
      {"yes saves", IDYES, false, true, 6, true},
      {"no reads the file back", IDNO, false, true, 1, false},
      {"no with an unreadable file keeps the edits", IDNO, true, true, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_WorldMap = original;
    ASSERT_TRUE(g_WorldMap.Save(path.c_str()));
    Open();
    g_WorldMapEdit.PickChip(6);
    ClickCell(2, 3);
    // Three bytes leave the file unreadable, so reading it back must fail.
    if (c.damageFile) testsupport::WriteHostFile(dir_.path() + "/data/WorldMap.dat", {1, 2, 3});
    host_->ScriptAnswers({{c.answer, nullptr}});
    const size_t before = host_->Boxes().size();
    CloseWindow();
    const auto boxes = host_->Boxes();
    ASSERT_GT(boxes.size(), before);
    EXPECT_EQ(boxes[before].text, "ワールドマップが変更された可能性があります。\n保存しますか？");
    EXPECT_EQ(boxes[before].caption, "保存確認");
    // Only Cancel keeps the window open.
    EXPECT_EQ(Hwnd() != nullptr, !c.closed);
    EXPECT_EQ(Cell(2, 3), c.cellAfter);
    if (c.damageFile) {
      // The question plus a box telling of the failed read.
      ASSERT_EQ(boxes.size(), before + 2);  // the failed read is told
    } else {
      cEdWorldMap onDisk;
      ASSERT_TRUE(onDisk.Load(path.c_str()));
      EXPECT_EQ(onDisk.m_vCells.At(onDisk.CellIndex(2, 3)), c.fileHasEdit ? 6u : 1u);
    }
    // With the flag cleared, the second close asks nothing.
    if (!c.closed) {
      g_StageEdit.m_bWorldMapModified = 0;
      CloseWindow();
    }
    EXPECT_EQ(Hwnd(), nullptr);
  }
}

TEST_F(WorldMapWindowTest, ASavedMapReadsBackAsTheGameReadsItByteForByte) {
  Open();
  g_WorldMapEdit.PickChip(5);
  ClickCell(3, 4);
  Command(kWmCmdEventMode);
  // With this option off, the placement opens no editor and places a plain copy.
  EditConfig.m_bEditBeforePlacing = 0;
  ClickCell(6, 1);
  Command(kWmCmdSaveKey);
  EXPECT_EQ(g_StageEdit.m_bWorldMapModified, 0);
  const std::string host = dir_.path() + "/data/WorldMap.dat";
  const std::vector<std::uint8_t> written = testsupport::ReadHostFile(host);
  ASSERT_FALSE(written.empty());

  // The game's read (the data model's LoadFile), written again.
  cEdWorldMap game;
  // LoadFile reads from the project's own path, the file that Save wrote just before.
  ASSERT_TRUE(game.LoadFile());
  EXPECT_EQ(game.m_vCells.At(game.CellIndex(3, 4)), 5u);
  ASSERT_NE(game.FindEvent(6, 1), nullptr);
  EXPECT_TRUE(game.m_vEvents == g_WorldMap.m_vEvents);
  EXPECT_TRUE(game.m_vTemplates == g_WorldMap.m_vTemplates);
  // Writing the game's read again must give the same bytes, so nothing is lost or reordered on the
  // way.
  ASSERT_TRUE(game.Save("data\\again.dat"));
  EXPECT_EQ(testsupport::ReadHostFile(dir_.path() + "/data/again.dat"), written);
}

TEST_F(WorldMapWindowTest, ClosingStoresThePlacementAndEmptiesTheHistory) {
  Open();
  g_WorldMapEdit.PickChip(2);
  ClickCell(0, 0);
  EXPECT_EQ(g_WorldMapEdit.UndoCount(), 1);
  // No answers the close question without saving.
  host_->ScriptAnswers({{IDNO, nullptr}});
  CloseWindow();
  // Closing empties the history.
  EXPECT_EQ(g_WorldMapEdit.UndoCount(), 0);
  EXPECT_EQ(EditConfig.m_WindowPos[kWinWorldMap].m_bValid, 1u);
  EXPECT_EQ(EditConfig.m_WindowPos[kWinMapChipPalette].m_bValid, 1u);
  cEditConfig saved;
  // Closing also writes the stored window places to the config file.
  ASSERT_TRUE(saved.Load("e_data\\EditConfig.dat"));
  EXPECT_EQ(saved.m_WindowPos[kWinWorldMap].m_bValid, 1u);
}

}  // namespace

namespace {

// The palette opens right of the map window's frame: the map window's
// vertical scroll bar and the palette's first column do not overlap.
TEST_F(WorldMapWindowTest, PalettesOpenClearOfTheMapWindowsScrollBar) {
  Open();
  for (int mode : {kWorldChipMode, kWorldEventMode}) {
    Window()->SetPaletteMode(mode);
    // Pumping lets the new palette window take its place before it is measured.
    windriver::Pump();
    DLG_CLASS* palette = mode == kWorldChipMode ? static_cast<DLG_CLASS*>(Window()->m_lpChipPalette)
                                                : static_cast<DLG_CLASS*>(Window()->m_lpEventPalette);
    ASSERT_NE(palette, nullptr);
    RECT map{}, bar{}, placed{};
    GetWindowRect(Hwnd(), &map);
    GetWindowRect(Window()->m_VScroll.m_Ctrl.m_hWnd, &bar);
    GetWindowRect(palette->m_hWnd, &placed);
    // The palette's left edge lies at or past both the scroll bar and the frame, and its top is 10
    // below the map window's top.
    EXPECT_GE(placed.left, bar.right) << mode;
    EXPECT_GE(placed.left, map.right) << mode;
    EXPECT_EQ(placed.top, map.top + 10) << mode;
  }
}

}  // namespace
