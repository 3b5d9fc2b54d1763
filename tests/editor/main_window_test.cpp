// The main window through the headless test driver: its menu and toolbar
// states, the command table, the title, the view's scrolling, and the
// close notices of the windows it opens.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/editconfig.h"
#include "data/stage.h"
#include "editor/app.h"
#include "editor/app_window.h"
#include "editor/core/stage_edit.h"
#include "editor/main_window.h"
#include "editor/palette/palette_window.h"
#include "editor/worldmap/worldmap_window.h"
#include "ui/sheet/prop_sheet.h"
#include "platform/fs/files.h"
#include "platform/win/commctrl/bars.h"
#include "platform/win/menu.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/editor/core/recording_services.h"
#include "tests/editor/editor_fixture.h"

namespace {

using edtest::EditorTest;
using edtest::RecordingServices;

class MainWindowTest : public EditorTest {
 protected:
  // Starts the editor with the stage `path` open (none for nullptr).
  void StartWith(const char* path, int width = 30, int height = 20) {
    if (path) {
      WriteStage(path, width, height);
      CreateDirectoryA("e_data", nullptr);
      cEditConfig config;
      config.m_strLastStage = path;
      ASSERT_TRUE(config.Save("e_data\\EditConfig.dat"));
    }
    ASSERT_TRUE(Start());
    ASSERT_NE(g_lpMainWindow, nullptr);
  }
  static HWND Main() { return g_lpMainWindow ? g_lpMainWindow->m_hWnd : nullptr; }
  static void Command(WORD id) {
    SendMessageA(Main(), WM_COMMAND, id, 0);
    windriver::Pump();
  }
  static bool MenuEnabled(WORD id) {
    const UINT state = GetMenuState(g_lpMainWindow->m_hMenu, id, MF_BYCOMMAND);
    EXPECT_NE(state, static_cast<UINT>(-1)) << id;
    return (state & MF_GRAYED) == 0;
  }
  static bool MenuChecked(WORD id) {
    return (GetMenuState(g_lpMainWindow->m_hMenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
  static LRESULT ButtonState(WORD id) { return SendMessageA(g_lpMainWindow->m_hToolbar, TB_GETSTATE, id, 0); }
  static bool ButtonEnabled(WORD id) { return (ButtonState(id) & TBSTATE_ENABLED) != 0; }
  static std::string Title() {
    char text[512] = {0};
    GetWindowTextA(Main(), text, sizeof text);
    return text;
  }
  static int Blocks() {
    int n = 0;
    for (const cEdBlock& b : g_Stage.m_vBlockMap) n += b.m_nGraphicNo != 0;
    return n;
  }
  // Four blocks in row 0, four items in row 2 and the player at (1, 1).
  static void FillCells() {
    cEdStage& s = g_Stage;
    cEdChara hero;
    hero.m_nGraphicNo = 1;
    hero.m_nControl = 0;
    s.m_vCharaMap[static_cast<size_t>(s.CellIndex(1, 1))] = hero;
    for (int x = 0; x < 4; ++x) {
      s.m_vBlockMap[static_cast<size_t>(s.CellIndex(x, 0))].m_nGraphicNo = 3;
      s.m_vItemMap[static_cast<size_t>(s.CellIndex(x, 2))].m_nGraphicNo = 2;
    }
  }
};

// The menu items and toolbar buttons in the states the window's rules name.
TEST_F(MainWindowTest, MenuAndToolbarFollowTheOpenStage) {
  struct Item {
    WORD id;
    bool withoutStage, withStage;
  };
  const Item menu[] = {
      {kCmdOpen, true, true},           {kCmdSaveCommonPalette, true, true},
      {kCmdCloseStage, false, true},    {kCmdSaveAs, false, true},           {kCmdSave, false, true},
      {kCmdLayerBlock, false, true},    {kCmdLayerChara, false, true},       {kCmdLayerItem, false, true},
      {kCmdClearBlocks, false, true},   {kCmdClearCharas, false, true},      {kCmdClearItems, false, true},
      {kCmdLoadStagePalette, false, true}, {kCmdSaveStagePalette, false, true}, {kCmdStageOptions, false, true},
      {kCmdClearAll, true, true},          {kCmdViewCommonPalette, true, true},
      {kCmdViewStagePalette, true, true}, {kCmdViewGroupInfo, true, true},
      // Undo and redo follow their counts (none after the start).
      {kCmdUndo, false, false},         {kCmdRedo, false, false},
      // The project's windows; the stage settings need a stage.
      {kCmdStageSettings, false, true}, {kCmdDatabase, true, true},          {kCmdWorldMap, true, true},
      {kCmdSystemSettings, true, true}, {kCmdProjectOptions, true, true},    {kCmdBitmapConvert, true, true},
      {kCmdNew, true, true},
      // The stage's test play needs a stage; the whole game's does not.
      {kCmdTestPlay, false, true},      {kCmdTestPlayGame, true, true},
  };
  const Item buttons[] = {
      {kCmdOpen, true, true},            {kCmdSave, false, true},             {kCmdLayerBlockButton, false, true},
      {kCmdLayerCharaButton, false, true}, {kCmdLayerItemButton, false, true}, {kCmdUndo, false, false},
      {kCmdRedo, false, false},          {kCmdTestPlayButton, false, true},   {kCmdTestPlayGameButton, true, true},
      {kCmdNew, true, true},
  };
  for (int withStage = 0; withStage < 2; ++withStage) {
    StartWith(withStage ? "data\\stg4\\A.stg4_981" : nullptr);
    ASSERT_EQ(g_StageEdit.m_bStageOpen, withStage);
    for (const Item& item : menu)
      EXPECT_EQ(MenuEnabled(item.id), withStage ? item.withStage : item.withoutStage) << item.id << " " << withStage;
    for (const Item& item : buttons)
      EXPECT_EQ(ButtonEnabled(item.id), withStage ? item.withStage : item.withoutStage)
          << item.id << " " << withStage;
    // The layer of the stage is the pressed button and the checked item.
    EXPECT_EQ((ButtonState(kCmdLayerBlockButton) & TBSTATE_CHECKED) != 0, withStage == 1);
    EXPECT_TRUE(MenuChecked(kCmdLayerBlock));
    SavePicture(Main(), withStage ? "editor_main_with_stage.png" : "editor_main_no_stage.png");
    Stop();
  }
}

TEST_F(MainWindowTest, TheTitleNamesTheStageFile) {
  StartWith(nullptr);
  struct Case {
    const char* file;
    const char* title;
  };
  const Case cases[] = {
      {"", "Mirelune"},
      {"data\\stg4\\W1-1.stg4_981", "Mirelune  data\\stg4\\W1-1.stg4_981"},
      {"Z:\\elsewhere\\ステージ.stg4_981", "Mirelune  Z:\\elsewhere\\ステージ.stg4_981"},
  };
  for (const Case& c : cases) {
    g_StageEdit.m_strFileName = c.file;
    g_lpMainWindow->UpdateTitle();
    EXPECT_EQ(Title(), c.title);
  }
  g_StageEdit.m_strFileName = "";
}

TEST_F(MainWindowTest, LayerCommandsChooseTheLayerAndShowIt) {
  StartWith("data\\stg4\\A.stg4_981");
  struct Case {
    WORD id;
    int layer;
  };
  const Case cases[] = {
      {kCmdLayerChara, kLayerChara},       {kCmdLayerItem, kLayerItem},       {kCmdLayerBlock, kLayerBlock},
      {kCmdLayerItemButton, kLayerItem},   {kCmdLayerCharaButton, kLayerChara}, {kCmdLayerBlockButton, kLayerBlock},
      {kCmdNextLayer, kLayerChara},        {kCmdNextLayer, kLayerItem},       {kCmdNextLayer, kLayerBlock},
  };
  const WORD items[3] = {kCmdLayerBlock, kCmdLayerChara, kCmdLayerItem};
  const WORD buttons[3] = {kCmdLayerBlockButton, kCmdLayerCharaButton, kCmdLayerItemButton};
  for (const Case& c : cases) {
    Command(c.id);
    EXPECT_EQ(g_StageEdit.m_nLayer, c.layer) << c.id;
    EXPECT_EQ(g_StageEdit.m_nReturnLayer, c.layer) << c.id;
    for (int l = 0; l < 3; ++l) {
      EXPECT_EQ(MenuChecked(items[l]), l == c.layer) << c.id << " item " << l;
      EXPECT_EQ((ButtonState(buttons[l]) & TBSTATE_CHECKED) != 0, l == c.layer) << c.id << " button " << l;
    }
  }
  // Space as a key does what its command does.
  SendMessageA(Main(), WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(g_StageEdit.m_nLayer, kLayerChara);
}

// A key pressed on the desktop acts once, wherever the editor holds the
// focus.  Space is a key of the main window's accelerators and a key the
// dialogs' keyboard hook forwards to the active dialog; F5 likewise.
TEST_F(MainWindowTest, SpaceFromTheDesktopMovesOneLayer) {
  StartWith("data\\stg4\\A.stg4_981");
  HWND paletteWindow = g_lpMainWindow->m_lpPaletteWnd[kPalCommonBlock]->m_hWnd;
  ASSERT_NE(paletteWindow, nullptr);
  HWND view = g_lpMainWindow->m_Draw.m_Ctrl.m_hWnd;
  ASSERT_NE(view, nullptr);
  struct Case {
    const char* where;
    HWND active, focus;
    int layer;  // after the key
  };
  const Case cases[] = {
      {"the main window", Main(), Main(), kLayerChara},
      {"the map view", Main(), view, kLayerItem},
      {"a palette window", paletteWindow, paletteWindow, kLayerBlock},
  };
  for (const Case& c : cases) {
    SetActiveWindow(c.active);
    SetFocus(c.focus);
    PumpMainLoop();
    ASSERT_EQ(GetActiveWindow(), c.active) << c.where;
    DesktopKey(VK_SPACE);
    EXPECT_EQ(g_StageEdit.m_nLayer, c.layer) << c.where;
  }
}

TEST_F(MainWindowTest, ClearsAskAndCanBeUndoneInOneStep) {
  StartWith("data\\stg4\\A.stg4_981");
  struct Case {
    WORD id;
    int answer;
    int blocks, charas, items;  // cells left occupied
    int mask;
  };
  const Case cases[] = {
      {kCmdClearBlocks, IDNO, 4, 1, 4, 0},  {kCmdClearBlocks, IDYES, 0, 1, 4, kMaskBlock},
      {kCmdClearCharas, IDYES, 4, 0, 4, kMaskChara}, {kCmdClearItems, IDYES, 4, 1, 0, kMaskItem},
      {kCmdClearAll, IDYES, 0, 0, 0, kMaskAll},
  };
  auto count = [](const auto& cells) {
    int n = 0;
    for (const auto& c : cells) n += c.m_nGraphicNo != 0;
    return n;
  };
  for (const Case& c : cases) {
    FillCells();
    g_StageEdit.m_bModified = 0;
    g_StageEdit.ClearHistory();
    g_StageEdit.AllocHistory(2, g_Stage.m_nPitch, g_Stage.m_nHeight);
    g_Stage.m_nUndoLevels = 2;
    host_->ClearRecords();
    host_->ScriptAnswer(c.answer);
    Command(c.id);
    const auto boxes = host_->Boxes();
    ASSERT_EQ(boxes.size(), 1u) << c.id;
    EXPECT_EQ(boxes[0].caption, "データクリアの確認");
    EXPECT_EQ(count(g_Stage.m_vBlockMap), c.blocks) << c.id;
    EXPECT_EQ(count(g_Stage.m_vCharaMap), c.charas) << c.id;
    EXPECT_EQ(count(g_Stage.m_vItemMap), c.items) << c.id;
    EXPECT_EQ(g_StageEdit.m_bModified, c.answer == IDYES ? 1 : 0) << c.id;
    EXPECT_EQ(g_StageEdit.m_nUndoCount, c.answer == IDYES ? 1 : 0) << c.id;
    if (c.answer != IDYES) continue;
    EXPECT_EQ(g_StageEdit.m_vUndoMask[0], c.mask);
    EXPECT_TRUE(MenuEnabled(kCmdUndo));
    EXPECT_TRUE(ButtonEnabled(kCmdUndo));
    Command(kCmdUndoKey);
    EXPECT_EQ(count(g_Stage.m_vBlockMap), 4) << c.id;
    EXPECT_EQ(count(g_Stage.m_vCharaMap), 1) << c.id;
    EXPECT_EQ(count(g_Stage.m_vItemMap), 4) << c.id;
    EXPECT_FALSE(MenuEnabled(kCmdUndo));
    EXPECT_TRUE(MenuEnabled(kCmdRedo));
    EXPECT_TRUE(ButtonEnabled(kCmdRedo));
    Command(kCmdRedo);
    EXPECT_EQ(count(g_Stage.m_vBlockMap), c.blocks) << c.id;
  }
}

TEST_F(MainWindowTest, UndoWithoutAStageDoesNothing) {
  StartWith(nullptr);
  g_StageEdit.m_bModified = 0;
  for (WORD id : {kCmdUndo, kCmdUndoKey, kCmdRedo, kCmdRedoKey, kCmdLayerChara, kCmdSaveKey}) Command(id);
  EXPECT_EQ(g_StageEdit.m_bModified, 0);
  EXPECT_EQ(g_StageEdit.m_nLayer, kLayerBlock);
  EXPECT_TRUE(host_->Choosers().empty());
}

TEST_F(MainWindowTest, ViewTogglesShowThePalettesTogetherAndKeepTheChoice) {
  StartWith("data\\stg4\\A.stg4_981");
  struct Case {
    WORD id;
    int record;
    std::vector<int> tied;
  };
  const Case cases[] = {
      {kCmdViewCommonPalette, kWinCommonBlock, {kWinCommonChara, kWinCommonItem}},
      {kCmdViewStagePalette, kWinStageBlock, {kWinStageChara, kWinStageItem}},
      {kCmdViewGroupInfo, kWinGroupInfo, {}},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 2; ++round) {
      const std::uint32_t before = EditConfig.m_WindowPos[c.record].m_bVisible;
      Command(c.id);
      const std::uint32_t after = EditConfig.m_WindowPos[c.record].m_bVisible;
      EXPECT_EQ(after, before ? 0u : 1u) << c.id;
      for (int t : c.tied) EXPECT_EQ(EditConfig.m_WindowPos[t].m_bVisible, after) << c.id;
      EXPECT_EQ(MenuChecked(c.id), after != 0) << c.id;
      // Written at once.
      cEditConfig saved;
      ASSERT_TRUE(saved.Load("e_data\\EditConfig.dat"));
      EXPECT_EQ(saved.m_WindowPos[c.record].m_bVisible, after) << c.id;
    }
  }
}

TEST_F(MainWindowTest, TheWheelScrollsByItsModeAndCtrlSwapsTheAxis) {
  StartWith("data\\stg4\\A.stg4_981", 100, 60);
  struct Case {
    int mode;
    bool ctrl;
    int delta;  // notches, positive forward
    int dx, dy;
  };
  const Case cases[] = {
      {0, false, -1, 1, 0},  // a backward notch: one cell forward
      {0, false, 2, -2, 0},  // two forward notches: two cells back
      {0, true, -1, 0, 1},   // Ctrl: the other axis
      {1, false, -1, 0, 1},
      {1, true, -3, 1, 0},   // backward turns always scroll one cell
      {2, false, -1, 0, 0},  // another mode: nothing
  };
  for (const Case& c : cases) {
    g_Stage.m_nWheelMode = c.mode;
    cMainWindow* m = g_lpMainWindow;
    m->m_HScroll.m_Ctrl.SetPos(10);
    m->m_VScroll.m_Ctrl.SetPos(10);
    m->m_nScrollX = m->m_nScrollY = 10;
    if (c.ctrl) windriver::KeyDown(VK_CONTROL, Main());
    const WPARAM w = static_cast<WPARAM>(static_cast<std::uint16_t>(c.delta * 120)) << 16;
    SendMessageA(Main(), WM_MOUSEWHEEL, w, 0);
    if (c.ctrl) windriver::KeyUp(VK_CONTROL, Main());
    EXPECT_EQ(m->m_nScrollX, 10 + c.dx) << c.mode << " " << c.ctrl << " " << c.delta;
    EXPECT_EQ(m->m_nScrollY, 10 + c.dy) << c.mode << " " << c.ctrl << " " << c.delta;
  }
}

TEST_F(MainWindowTest, TheViewStartsNearThePlayerWithinTheStage) {
  struct Case {
    int width, height;
    int scrollX, scrollY;
  };
  // The player stands at (1, 1): the view's first cell is the player less
  // (10, 7), kept within the stage.
  const Case cases[] = {{100, 60, 0, 0}, {10, 8, 0, 0}};
  for (const Case& c : cases) {
    StartWith("data\\stg4\\A.stg4_981", c.width, c.height);
    EXPECT_EQ(g_lpMainWindow->m_nScrollX, c.scrollX);
    EXPECT_EQ(g_lpMainWindow->m_nScrollY, c.scrollY);
    Stop();
  }
  // A player further in.
  WriteStage("data\\stg4\\B.stg4_981", 60, 40);
  cEdStage stage;
  ASSERT_TRUE(stage.Load("data\\stg4\\B.stg4_981"));
  cEdChara hero = stage.m_vCharaMap[static_cast<size_t>(stage.CellIndex(1, 1))];
  stage.m_vCharaMap[static_cast<size_t>(stage.CellIndex(1, 1))] = cEdChara();
  stage.m_vCharaMap[static_cast<size_t>(stage.CellIndex(55, 30))] = hero;
  ASSERT_TRUE(stage.Save("data\\stg4\\B.stg4_981"));
  cEditConfig config;
  config.m_strLastStage = "data\\stg4\\B.stg4_981";
  ASSERT_TRUE(config.Save("e_data\\EditConfig.dat"));
  ASSERT_TRUE(Start());
  EXPECT_EQ(g_lpMainWindow->m_nScrollX, 40);  // 55 - 10, at most 60 - 20
  EXPECT_EQ(g_lpMainWindow->m_nScrollY, 23);  // 30 - 7
}

// Each window the main window opens tells its close through the editor's
// services, never to the main window itself: services a test puts in
// between hear the notice, and the main window behind them is shown,
// enabled and active again, the editor's focus its own again.
TEST_F(MainWindowTest, EachWindowItOpensTellsItsCloseThroughTheEditorsServices) {
  StartWith("data\\stg4\\A.stg4_981");
  cMainWindow* m = g_lpMainWindow;
  auto cancelSheet = [this](cPropSheet* sheet) {
    ASSERT_NE(sheet, nullptr);
    PressSheetButton(sheet->m_hSheetWnd, PSBTN_CANCEL);
  };
  struct Case {
    WORD command;
    std::function<void()> close;
    const char* notice;
    int focusWhileOpen;
  } cases[] = {
      {kCmdWorldMap,
       [m] {
         ASSERT_NE(m->m_lpWorldMapWnd, nullptr);
         SendMessageA(m->m_lpWorldMapWnd->m_hWnd, WM_COMMAND, kWmCmdExit, 0);
         windriver::Pump();
       },
       "closed world map", 1},
      {kCmdDatabase, [&] { cancelSheet(m->m_lpDatabaseWnd); }, "closed database", 0},
      {kCmdSystemSettings, [&] { cancelSheet(m->m_lpSystemSettingsWnd); }, "closed system settings", 0},
      {kCmdProjectOptions, [&] { cancelSheet(m->m_lpProjectOptionsWnd); }, "closed project options", 0},
      {kCmdStageSettings, [&] { cancelSheet(m->m_lpStageSettingsWnd); }, "closed stage settings", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    RecordingServices services;
    Command(c.command);
    EXPECT_FALSE(IsWindowEnabled(Main()));
    EXPECT_EQ(g_AppWindow.m_nFocusWindow, c.focusWhileOpen);
    c.close();
    EXPECT_NE(std::find(services.m_vCalls.begin(), services.m_vCalls.end(), c.notice), services.m_vCalls.end());
    EXPECT_TRUE(IsWindowVisible(Main()));
    EXPECT_TRUE(IsWindowEnabled(Main()));
    // The main window takes the keys again, not a palette shown again.
    EXPECT_EQ(GetActiveWindow(), Main());
    EXPECT_EQ(g_AppWindow.m_nFocusWindow, 0);
  }
  EXPECT_FALSE(g_bErrorStop);
}

TEST_F(MainWindowTest, ClosingWindowsNoticesBringTheToolWindowsBack) {
  StartWith("data\\stg4\\A.stg4_981");
  cMainWindow* m = g_lpMainWindow;
  g_WndManager.EnableAll(0);
  g_AppWindow.m_nFocusWindow = 1;
  m->OnWorldMapClosed();
  EXPECT_EQ(g_AppWindow.m_nFocusWindow, 0);
  EXPECT_TRUE(IsWindowEnabled(Main()));
  // The stage settings' close makes the history anew for the stage's size.
  // The palettes are laid out again for what their lists hold now.
  ASSERT_TRUE(g_Stage.SetSize(40, 20, 0, 0));
  g_Stage.m_vBlock.resize(41);
  g_Stage.m_vItem.resize(90);
  g_WndManager.EnableAll(0);
  m->OnStageSettingsClosed();
  EXPECT_EQ(g_StageEdit.m_nHistoryPitch, g_Stage.m_nPitch);
  EXPECT_EQ(m->m_HScroll.m_Ctrl.m_nMax, 39);
  EXPECT_TRUE(IsWindowEnabled(Main()));
  for (cPaletteWindow* palette : m->m_lpPaletteWnd) {
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->m_VScroll.m_Ctrl.m_nMax, palette->RowCount() - 1) << palette->m_bStage << palette->m_nKind;
  }
  EXPECT_EQ(m->m_lpPaletteWnd[kPalStageBlock]->RowCount(), 6);
  EXPECT_EQ(m->m_lpPaletteWnd[kPalStageItem]->RowCount(), 12);
  // A data window of a placed object returns to the layer the user chose.
  g_StageEdit.SetLayer(kLayerItem);
  g_StageEdit.SetLayerKeepReturn(kLayerChara);
  g_StageEdit.m_nEditSource = kEditPlaced;
  m->OnCharaDataClosed();
  EXPECT_EQ(g_StageEdit.m_nLayer, kLayerItem);
  // A stage palette entry's window: the pen takes the edited entry again,
  // with the project's inheritance of placing from the stage palette.
  g_Stage.m_vChara.resize(3);
  g_Stage.m_vChara[2].m_nGraphicNo = 12;
  g_StageEdit.m_nEditSource = kEditStagePalette;
  g_StageEdit.m_nPenIndex = 2;
  m->OnCharaDataClosed();
  ASSERT_FALSE(g_StageEdit.m_vPenChara.empty());
  EXPECT_EQ(g_StageEdit.m_vPenChara[0].m_nGraphicNo, 12);
  EXPECT_EQ(g_StageEdit.m_vPenChara[0].m_nInheritSource, kInheritStage);
  EXPECT_EQ(g_StageEdit.m_vPenChara[0].m_nInheritIndex, 2);
}

TEST_F(MainWindowTest, MinimisingHidesTheWindowsUntilTheEditorIsActiveAgain) {
  StartWith("data\\stg4\\A.stg4_981");
  SendMessageA(Main(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  windriver::Pump();
  EXPECT_EQ(g_lpMainWindow->m_bMinimized, 1);
  EXPECT_FALSE(IsWindowVisible(Main()));
  // The application window is the editor's entry while it is minimised.
  EXPECT_TRUE(IsWindowVisible(g_AppWindow.m_hWnd));
  SendMessageA(g_AppWindow.m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  windriver::Pump();
  EXPECT_EQ(g_lpMainWindow->m_bMinimized, 0);
  EXPECT_TRUE(IsWindowVisible(Main()));
  EXPECT_FALSE(IsWindowVisible(g_AppWindow.m_hWnd));
  EXPECT_EQ(g_bFocusRequest, 1);
}

TEST_F(MainWindowTest, TheBitmapConversionToolRunsModallyOverTheMainWindow) {
  StartWith(nullptr);
  bool shown = false, mainDisabled = false;
  windriver::Script([&] {
    DLG_CLASS* tool = g_lpMainWindow->m_lpBitmapConvertDialog;
    shown = tool && tool->m_hWnd && IsWindowVisible(tool->m_hWnd);
    mainDisabled = !IsWindowEnabled(Main());
    if (tool && tool->m_hWnd) SendMessageA(tool->m_hWnd, WM_CLOSE, 0, 0);
  });
  Command(kCmdBitmapConvert);
  windriver::ClearScript();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(mainDisabled);
  EXPECT_EQ(g_lpMainWindow->m_lpBitmapConvertDialog, nullptr);
  EXPECT_TRUE(IsWindowEnabled(Main()));
}

}  // namespace
