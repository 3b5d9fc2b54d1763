// A small game made with the editor alone, as a maker would make it: the
// editor's menus, palette toolbars, map view mouse, data windows, flow page,
// command dialogs, database, world map and system settings driven through
// the headless test driver over a copy of the sample project; no record is
// written by the test itself.  The made stage is then test-played with the
// game program of this build, and the project opened again shows what was
// made, every file byte for byte after the editor saves it unchanged.
//
// MIRELUNE_MADE_GAME=<folder> keeps a copy of the made project there (the
// game's end-to-end test plays it from its title).  Pictures of the main
// window, the flow page, the event dialog and the world map go to the
// build's test_output/.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/editconfig.h"
#include "data/palette.h"
#include "data/prjoption.h"
#include "data/stage.h"
#include "data/system.h"
#include "data/worldmap.h"
#include "editor/app.h"
#include "editor/app_window.h"
#include "editor/core/stage_edit.h"
#include "editor/entries/chara_data.h"
#include "editor/main_window.h"
#include "editor/palette/palette_window.h"
#include "editor/test_play.h"
#include "editor/worldmap/worldmap_palettes.h"
#include "editor/worldmap/worldmap_window.h"
#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/process/process.h"
#include "platform/win/commctrl/propsheet.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/entries/page_driver.h"
#include "tests/support/temp_dir.h"
#include "tools/sample_game.h"
#include "ui/app/instance_lock.h"
#include "ui/sheet/prop_sheet.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStageFile = "data\\stg4\\Meadow.stg4_981";
// The stage as the world map names it: the game plays its newest version.
constexpr const char* kStageName = "data\\stg4\\Meadow.stg4";

// Where the made stage holds what: the hero's start, the goal a few cells to
// its right, the guard with the flow and the coins of the line pen.
constexpr int kHeroX = 1, kGoalX = 8, kGuardX = 14, kRow = 12;

// Files of the project a save may write, compared after the reopening.
const char* const kRecords[] = {
    "data/stg4/Meadow.stg4_981", "data/WorldMap.dat", "data/System.dat", "data/CommonPalette.cplt4",
    "data/database/Anime.dat",   "data/database/AnimeSet.dat", "data/database/Sound.dat",
    "data/database/Bgm.dat",     "data/database/Effect.dat",   "data/database/CharaEffect.dat",
    "data/database/ScrEffect.dat", "data/database/Picture.dat", "data/database/SwordType.dat",
    "data/database/Bmp_CharaExc.dat",
};

class GameMadeInTheEditor : public edtest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    std::string error;
    ASSERT_TRUE(sample::WriteSampleGame(std::string(MIRELUNE_SOURCE_DIR) + "/assets/content", dir_.path(), error))
        << error;
    // The editor starts without a stage; the build's game is found beside it.
    CreateDirectoryA("e_data", nullptr);
    ASSERT_TRUE(cEditConfig().Save("e_data\\EditConfig.dat"));
    SetGameSearchFolder(WinPathFromHost(fs::path(MIRELUNE_GAME_PROGRAM).parent_path().string()));
    ResetTestPlayConsents();
  }
  void TearDown() override {
    EndTestPlayWatch();
    SetGameSearchFolder("");
    ResetTestPlayConsents();
    EditorTest::TearDown();
  }

  // ---- the main window ----
  static HWND Main() { return g_lpMainWindow ? g_lpMainWindow->m_hWnd : nullptr; }
  static void Command(WORD id) {
    SendMessageA(Main(), WM_COMMAND, id, 0);
    windriver::Pump();
  }
  // A modal dialog answered by `inside`, opened by `open`; false when it never showed.
  static bool WithDialog(const char* caption, const std::function<void(HWND)>& inside,
                         const std::function<void()>& open) {
    bool seen = false;
    windriver::Script([&] {
      HWND dialog = windriver::FindTopWindow(caption);
      ASSERT_NE(dialog, nullptr) << caption;
      seen = true;
      inside(dialog);
    });
    open();
    windriver::ClearScript();
    windriver::Pump();
    return seen;
  }
  static cPaletteWindow* Palette(int slot) { return g_lpMainWindow->m_lpPaletteWnd[slot]; }
  // The layer through its toolbar button, a pen tool through the toolbar of
  // the layer's common palette (checked as a click checks it).
  static void Layer(int layer) {
    const WORD buttons[] = {kCmdLayerBlockButton, kCmdLayerCharaButton, kCmdLayerItemButton};
    Command(buttons[layer]);
    ASSERT_EQ(g_StageEdit.m_nLayer, layer);
  }
  static void PenTool(WORD id) {
    cPaletteWindow* palette = Palette(kPalCommonBlock + g_StageEdit.m_nLayer);
    ASSERT_NE(palette, nullptr);
    SendMessageA(palette->m_hToolbar, TB_CHECKBUTTON, id, 1);
    SendMessageA(palette->m_hWnd, WM_COMMAND, id, 0);
    windriver::Pump();
  }
  // The map view's mouse: client points of cells as the view shows them.
  static POINT CellPoint(int x, int y) {
    const RECT& view = g_lpMainWindow->m_rcView;
    return POINT{view.left + 32 * (x - g_lpMainWindow->m_nScrollX) + 10,
                 view.top + 32 * (y - g_lpMainWindow->m_nScrollY) + 10};
  }
  // A press at the first cell, moves through the others, the release at the last.
  static void Gesture(const std::vector<POINT>& cells, int button = 1) {
    POINT p = CellPoint(cells.front().x, cells.front().y);
    windriver::MoveMouse(Main(), p.x, p.y);
    windriver::MouseDown(Main(), p.x, p.y, button);
    for (size_t i = 1; i < cells.size(); ++i) {
      p = CellPoint(cells[i].x, cells[i].y);
      windriver::MoveMouse(Main(), p.x, p.y);
    }
    windriver::MouseUp(Main(), p.x, p.y, button);
  }
  // The view scrolled by the wheel until `column` is its first.
  static void ScrollTo(int column) {
    for (int i = 0; i < 200 && g_lpMainWindow->m_nScrollX != column; ++i) {
      const int delta = g_lpMainWindow->m_nScrollX < column ? -120 : 120;
      SendMessageA(Main(), WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16, 0);
      windriver::Pump();
    }
    ASSERT_EQ(g_lpMainWindow->m_nScrollX, column);
  }

  // ---- property sheets (modeless, released by the window manager) ----
  static HWND PageOf(cPropSheet* sheet, int index) {
    sheet->SetCurPage(index);
    windriver::Pump();
    return sheet->m_vecPages.At(index)->m_hWnd;
  }
  static void ClickItem(HWND page, int id) {
    HWND item = GetDlgItem(page, id);
    ASSERT_NE(item, nullptr) << id;
    RECT r{};
    GetClientRect(item, &r);
    windriver::Click(item, 4, r.bottom / 2);
  }
  static void TypeInto(HWND page, int id, const char8_t* utf8) {
    HWND item = GetDlgItem(page, id);
    ASSERT_NE(item, nullptr) << id;
    SetFocus(item);
    SendMessageA(item, EM_SETSEL, 0, -1);
    windriver::PressKey(VK_DELETE);
    windriver::TypeText(reinterpret_cast<const char*>(utf8));
    windriver::Pump();
  }
  // A sheet's button (OK or Cancel), then the main loop's next message
  // releases the closed sheet and empties its slot.
  template <class Slot>
  static void CloseSheet(Slot*& slot, WPARAM button) {
    ASSERT_NE(slot, nullptr);
    PressSheetButton(slot->m_hSheetWnd, button);
    EXPECT_EQ(slot, nullptr) << "the sheet did not close";
  }
  template <class Slot>
  static void PressOk(Slot*& slot) {
    CloseSheet(slot, PSBTN_OK);
  }

  // ---- the steps of making ----
 public:
  void NewStageFromTheTemplate();
  void DrawBlocks();
  void PlaceHeroEnemiesAndItems();
  void GiveTheGuardAFlow();
  void AddAnimationAndSound();
  void ChangeStageSettings();
  void PutTheStageOnTheWorldMap();
  void ChangeTermAndMenuText();
  void SaveEverything();
  void TestPlayTheStage();
  void ReopenAndCompare();

 protected:
  std::map<std::string, std::vector<std::uint8_t>> Snapshot() const {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const char* record : kRecords) files[record] = testsupport::ReadHostFile(Host(record));
    return files;
  }
  static int BlockAt(int x, int y) { return g_Stage.m_vBlockMap.At(g_Stage.CellIndex(x, y)).m_nGraphicNo; }
  static const cEdChara& CharaAt(int x, int y) { return g_Stage.m_vCharaMap.At(g_Stage.CellIndex(x, y)); }
  static const cEdItem& ItemAt(int x, int y) { return g_Stage.m_vItemMap.At(g_Stage.CellIndex(x, y)); }

  // What the template holds where the pens take it from.
  int brick_ = 0, stone_ = 0;
};

// 1. "ステージの新規作成" over the sample's first stage with its palette.
void GameMadeInTheEditor::NewStageFromTheTemplate() {
  ASSERT_TRUE(WithDialog(
      "ステージの新規作成",
      [](HWND d) {
        pagedrv::Type(d, 1247, u8"data\\stg4\\W1-1.stg4_981");
        pagedrv::Choose(d, 1310, 0);  // the template's own palette
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), 0);
      },
      [] { Command(kCmdNew); }));
  ASSERT_EQ(g_StageEdit.m_bStageOpen, 1) << ::testing::PrintToString(BoxTexts());
  ASSERT_EQ(g_Stage.m_nWidth, 60);
  EXPECT_STREQ(g_StageEdit.m_strFileName.GetStr(), "");
  for (int slot = 0; slot < kPaletteCount; ++slot) ASSERT_NE(Palette(slot), nullptr) << slot;
  brick_ = BlockAt(10, 9);
  stone_ = BlockAt(40, 11);
  ASSERT_NE(brick_, 0);
  ASSERT_NE(stone_, 0);
}

// 2. Blocks with the four pens on the block layer, each pen picked from the
// map with the right button: two bricks by the normal pen, a row of bricks
// by the line, a brick platform by the rectangle, turned to stone by the
// fill.
void GameMadeInTheEditor::DrawBlocks() {
  Layer(kLayerBlock);
  ScrollTo(0);
  Gesture({{10, 9}}, 2);
  ASSERT_EQ(g_StageEdit.m_nPenIndex, -1) << "the pen is not the picked cell";
  ASSERT_EQ(g_StageEdit.m_vPenBlock.GetSize(), 1);
  PenTool(kPalCmdPenNormal);
  Gesture({{5, 9}, {6, 9}});
  EXPECT_EQ(BlockAt(5, 9), brick_);
  EXPECT_EQ(BlockAt(6, 9), brick_);
  PenTool(kPalCmdPenLine);
  Gesture({{14, 6}, {16, 6}, {17, 6}});
  for (int x = 14; x <= 17; ++x) EXPECT_EQ(BlockAt(x, 6), brick_) << x;
  EXPECT_EQ(BlockAt(13, 6), 0);
  PenTool(kPalCmdPenRectangle);
  Gesture({{16, 10}, {17, 11}});
  for (int x = 16; x <= 17; ++x)
    for (int y = 10; y <= 11; ++y) EXPECT_EQ(BlockAt(x, y), brick_) << x << "," << y;
  // The stone from the template's far right.
  ScrollTo(30);
  Gesture({{40, 11}}, 2);
  ScrollTo(0);
  PenTool(kPalCmdPenFill);
  Gesture({{16, 10}});
  for (int x = 16; x <= 17; ++x)
    for (int y = 10; y <= 11; ++y) EXPECT_EQ(BlockAt(x, y), stone_) << x << "," << y;
  EXPECT_EQ(BlockAt(14, 6), brick_) << "the fill went beyond the platform";
  EXPECT_EQ(g_StageEdit.m_bModified, 1);
  PenTool(kPalCmdPenNormal);
}

// 3. The hero moved to the left end, a slime copied, a second slime to be
// the guard, the goal brought from the far right and coins along the way.
void GameMadeInTheEditor::PlaceHeroEnemiesAndItems() {
  Layer(kLayerChara);
  PenTool(kPalCmdPenNormal);
  Gesture({{2, 12}}, 2);
  Gesture({{kHeroX, kRow}});
  EXPECT_EQ(CharaAt(kHeroX, kRow).m_nControl, 0) << "no player at the start";
  EXPECT_EQ(CharaAt(2, kRow).m_nGraphicNo, 0) << "the stage has two players";
  Gesture({{16, 12}}, 2);
  Gesture({{18, kRow}});
  Gesture({{kGuardX, kRow}});
  EXPECT_EQ(CharaAt(18, kRow).m_strName, CharaAt(16, kRow).m_strName);
  EXPECT_EQ(CharaAt(kGuardX, kRow).m_nControl, 1);

  Layer(kLayerItem);
  ScrollTo(40);
  Gesture({{58, 12}}, 2);
  ScrollTo(0);
  Gesture({{kGoalX, kRow}});
  EXPECT_EQ(ItemAt(kGoalX, kRow).m_vCmd.GetSize(), 1) << "the goal lost its command";
  Gesture({{6, 11}}, 2);
  PenTool(kPalCmdPenLine);
  Gesture({{4, kRow}, {6, kRow}});
  for (int x = 4; x <= 6; ++x) EXPECT_EQ(ItemAt(x, kRow).m_nGraphicNo, ItemAt(6, 11).m_nGraphicNo) << x;
  PenTool(kPalCmdPenNormal);
  SavePicture(Main(), "made_main_window.png");
}

// 4. The guard through the edit tool: its data window, renamed, drawn as
// the knight, three hit points, and on its flow page a condition, a key
// condition and three commands (a movement, a shot and a message) written
// in their dialogs.
void GameMadeInTheEditor::GiveTheGuardAFlow() {
  Layer(kLayerChara);
  PenTool(kPalCmdPenEdit);
  Gesture({{kGuardX, kRow}});
  cPaletteWindow* palette = Palette(kPalStageChara);
  cCharaDataWindow*& window = palette ? palette->m_lpCharaDataWnd : g_lpMainWindow->m_lpPlacedCharaWnd;
  ASSERT_NE(window, nullptr) << "the edit tool opened no data window";
  HWND basic = PageOf(window, 0);
  // The slime was placed from the common palette and inherits from its
  // entry there: the guard becomes a character of its own first.
  ASSERT_EQ(pagedrv::Selected(basic, 1268), kInheritCommon);
  EXPECT_FALSE(pagedrv::Enabled(basic, 1002)) << "the inherited name can be typed over";
  pagedrv::Choose(basic, 1268, kInheritNone);  // "継承しない"
  pagedrv::Type(basic, 1002, u8"門番");
  HWND display = PageOf(window, 1);
  pagedrv::Type(display, 1036, u8"5");
  HWND ability = PageOf(window, 2);
  pagedrv::Type(ability, 1061, u8"3");
  HWND flow = PageOf(window, 3);
  const size_t commandsBefore = pagedrv::Rows(flow, 1095).size();
  // The condition: common variable 5 equal to 3.
  windriver::Script([] { pagedrv::Command(windriver::FindTopWindow("条件"), 1267); });
  windriver::Script([] {
    HWND c = windriver::FindTopWindow("コモン変数条件");
    ASSERT_NE(c, nullptr);
    pagedrv::Choose(c, 1045, 4);
    pagedrv::Type(c, 1046, u8"3");
    pagedrv::Command(c, 1000);
  });
  pagedrv::Command(flow, 1083);
  windriver::ClearScript();
  // The key condition: the right arrow and Z held.
  windriver::Script([] {
    HWND k = windriver::FindTopWindow("キー条件");
    ASSERT_NE(k, nullptr);
    pagedrv::Choose(k, 1092, 1);
    pagedrv::Choose(k, 1099, 1);
    pagedrv::Command(k, 1000);
  });
  pagedrv::Command(flow, 1091);
  windriver::ClearScript();
  // The commands through the picker and their kind dialogs.
  struct Kind {
    WORD button;
    const char* caption;
    std::function<void(HWND)> fill;
  };
  const Kind kinds[] = {
      {1268, "直線移動",
       [](HWND w) {
         pagedrv::Type(w, 1139, u8"200");
         pagedrv::Type(w, 1141, u8"1.0");
       }},
      {1277, "ショット", [](HWND) {}},
      {1285, "メッセージ", [](HWND w) { pagedrv::Type(w, 1002, u8"ここは通さん！"); }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.caption);
    windriver::Script([&kind] {
      HWND picker = windriver::FindTopWindow("コマンド");
      ASSERT_NE(picker, nullptr);
      pagedrv::Command(picker, kind.button);
    });
    windriver::Script([&kind] {
      HWND w = windriver::FindTopWindow(kind.caption);
      ASSERT_NE(w, nullptr);
      kind.fill(w);
      pagedrv::Command(w, 1000);
    });
    pagedrv::Command(flow, 1068);
    windriver::ClearScript();
  }
  EXPECT_EQ(pagedrv::Rows(flow, 1086).size(), 2u);  // the condition and the end line
  EXPECT_EQ(pagedrv::Rows(flow, 1094).size(), 2u);
  EXPECT_EQ(pagedrv::Rows(flow, 1095).size(), commandsBefore + 3);
  SavePicture(window->m_hSheetWnd, "made_flow_page.png");
  PressOk(window);
  const cEdChara& guard = CharaAt(kGuardX, kRow);
  EXPECT_EQ(guard.m_nInheritSource, kInheritNone);
  EXPECT_EQ(guard.m_strName, cString("門番"));
  EXPECT_EQ(guard.m_nGraphicNo, 5);
  EXPECT_EQ(guard.m_nHP, 3);
  ASSERT_GE(guard.m_vFlow.GetSize(), 1);
  const cEdFlow& f = guard.m_vFlow[0];
  EXPECT_EQ(f.m_vCond.GetSize(), 1);
  EXPECT_EQ(f.m_vKeyCond.GetSize(), 1);
  int moves = 0, shots = 0, messages = 0;
  for (const cEdCmd& cmd : f.m_vCmd) {
    moves += cmd.m_nKind == 2;
    shots += cmd.m_nKind == 11;
    messages += cmd.m_nKind == 19 && cmd.m_strText == cString("ここは通さん！");
  }
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(shots, 1);
  EXPECT_EQ(messages, 1);
  PenTool(kPalCmdPenNormal);
}

// 5. "データベース": a new animation and a new sound effect; OK writes the files.
void GameMadeInTheEditor::AddAnimationAndSound() {
  const int animes = g_Database.m_vecAnime.GetSize();
  const int sounds = g_Database.m_vecSound.GetSize();
  Command(kCmdDatabase);
  cPropSheet*& sheet = g_lpMainWindow->m_lpDatabaseWnd;
  ASSERT_NE(sheet, nullptr);
  HWND anime = PageOf(sheet, 1);
  ClickItem(anime, 1066);  // "新規"
  TypeInto(anime, 1002, u8"門番の構え");
  HWND sound = PageOf(sheet, 8);
  ClickItem(sound, 1066);
  TypeInto(sound, 1002, u8"門番の声");
  TypeInto(sound, 1003, u8"wave\\Warning.wav");
  PressOk(sheet);
  ASSERT_EQ(g_Database.m_vecAnime.GetSize(), animes + 1);
  EXPECT_EQ(g_Database.m_vecAnime.At(animes).m_sName, cString("門番の構え"));
  ASSERT_EQ(g_Database.m_vecSound.GetSize(), sounds + 1);
  EXPECT_EQ(g_Database.m_vecSound.At(sounds).m_sName, cString("門番の声"));
  EXPECT_EQ(g_Database.m_vecSound.At(sounds).m_sPath, cString("wave\\Warning.wav"));
  cEdDatabase stored;
  ASSERT_TRUE(stored.LoadFiles());
  EXPECT_EQ(stored.m_vecSound.GetSize(), sounds + 1) << "the database was not written";
}

// 6. "ステージの設定": 20 x 15 cells (the template's right part dropped), a
// name, a time limit of 120 seconds and a coloured background layer.
void GameMadeInTheEditor::ChangeStageSettings() {
  Command(kCmdStageSettings);
  cPropSheet*& sheet = g_lpMainWindow->m_lpStageSettingsWnd;
  ASSERT_NE(sheet, nullptr);
  HWND page = PageOf(sheet, 0);
  TypeInto(page, 11210, u8"20");
  TypeInto(page, 11211, u8"15");
  TypeInto(page, 1002, u8"みどりの野原");
  TypeInto(page, 1258, u8"120");
  const int layers = g_Stage.m_vBack.GetSize();
  ASSERT_TRUE(WithDialog(
      "背景",
      [](HWND d) {
        ClickItem(d, 1250);  // by colour
        HWND item = GetDlgItem(d, 1251);
        SetWindowTextA(item, "100");
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(1251, EN_UPDATE), reinterpret_cast<LPARAM>(item));
        windriver::Pump();
        SendMessageA(d, WM_COMMAND, IDOK, 0);
      },
      [page] { ClickItem(page, 1219); }));
  PressOk(sheet);
  EXPECT_EQ(g_Stage.m_nWidth, 20);
  EXPECT_EQ(g_Stage.m_nHeight, 15);
  EXPECT_EQ(g_Stage.m_strName, cString("みどりの野原"));
  EXPECT_EQ(g_Stage.m_bTimeLimit, 1);
  EXPECT_EQ(g_Stage.m_nTimeLimit, 120);
  ASSERT_EQ(g_Stage.m_vBack.GetSize(), layers + 1);
  int coloured = 0;
  for (const cEdStageBack& back : g_Stage.m_vBack) coloured += back.m_bByColour && back.m_nColour == 100;
  EXPECT_EQ(coloured, 1);
  // What was drawn stays.
  EXPECT_EQ(CharaAt(kGuardX, kRow).m_strName, cString("門番"));
  EXPECT_EQ(ItemAt(kGoalX, kRow).m_vCmd.GetSize(), 1);
}

// 9. "コモンパレットの上書き保存＆ステージの新規保存": the stage under a new name in
// data\stg4\ and the common palette; then the common palette's own save (the
// database, the world map and the system settings were saved by their windows).
void GameMadeInTheEditor::SaveEverything() {
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {kStageFile}});
  Command(kCmdSaveAs);
  EXPECT_STREQ(g_StageEdit.m_strFileName.GetStr(), kStageFile);
  EXPECT_EQ(g_StageEdit.m_bModified, 0);
  ASSERT_TRUE(Exists("data/stg4/Meadow.stg4_981"));
  Command(kCmdSaveCommonPalette);
  EXPECT_EQ(g_StageEdit.m_bCommonModified, 0);
  cEdStage stored;
  ASSERT_TRUE(stored.Load(kStageFile));
  EXPECT_EQ(stored.m_nWidth, 20);
  EXPECT_EQ(stored.m_vCharaMap.At(stored.CellIndex(kGuardX, kRow)).m_strName, cString("門番"));
}

// 7. The world map window: in event mode a click on the road next to the
// hero's start places an event, edited before it is placed: a world whose
// first stage is the made one.  Saved with Ctrl+S and closed.
void GameMadeInTheEditor::PutTheStageOnTheWorldMap() {
  Command(kCmdWorldMap);
  DLG_CLASS*& slot = g_lpMainWindow->m_lpWorldMapWnd;
  ASSERT_NE(slot, nullptr);
  auto* window = static_cast<cWorldMapWindow*>(slot);
  HWND map = window->m_hWnd;
  SetActiveWindow(map);
  windriver::Pump();
  SendMessageA(map, WM_COMMAND, kWmCmdEventMode, 0);
  windriver::Pump();
  // The event palette's placing options: edit before placing, with the
  // next free world number.
  ASSERT_NE(window->m_lpEventPalette, nullptr);
  HWND options = window->m_lpEventPalette->m_hWnd;
  auto tick = [options](WORD id, bool on) {
    if ((IsDlgButtonChecked(options, id) != 0) != on) ClickItem(options, id);
    EXPECT_EQ(IsDlgButtonChecked(options, id) != 0, on) << id;
  };
  tick(1037, false);  // a click on a placed event edits it
  tick(1035, true);   // edit before placing
  tick(1036, true);   // number the world
  EXPECT_EQ(EditConfig.m_bEditBeforePlacing, 1);
  const int events = g_WorldMap.m_vEvents.GetSize();
  const RECT& view = window->m_rcView;
  const POINT p{view.left + 32 * 4 + 10, view.top + 32 * 10 + 10};
  ASSERT_TRUE(WithDialog(
      "イベント",
      [](HWND d) {
        pagedrv::Type(d, 1002, u8"みどりの野原");
        pagedrv::Choose(d, 1033, 0);  // a world
        pagedrv::Type(d, 1255, u8"みどりの野原");
        pagedrv::Type(d, 1247, u8"data\\stg4\\Meadow.stg4");
        SavePicture(d, "made_world_event.png");
        pagedrv::Command(d, 1000);
      },
      [&] {
        windriver::MoveMouse(map, p.x, p.y);
        windriver::MouseDown(map, p.x, p.y);
        window->OnIdle();
        windriver::MouseUp(map, p.x, p.y);
        window->OnIdle();
      }));
  ASSERT_EQ(g_WorldMap.m_vEvents.GetSize(), events + 1);
  const cEdWorldEvent* event = g_WorldMap.FindEvent(4, 10);
  ASSERT_NE(event, nullptr);
  ASSERT_GE(event->m_vPages.GetSize(), 1);
  EXPECT_EQ(event->m_vPages[0].m_nEventType, 0u);
  EXPECT_STREQ(event->m_vPages[0].m_strStartStage.GetStr(), kStageName);
  EXPECT_GT(event->m_vPages[0].m_nWorldNumber, 4u);
  SavePicture(map, "made_world_map.png");
  SendMessageA(map, WM_COMMAND, kWmCmdSaveKey, 0);
  windriver::Pump();
  EXPECT_EQ(g_StageEdit.m_bWorldMapModified, 0);
  // "終了" from its menu; the window object stays in its slot until the next opening.
  SendMessageA(map, WM_COMMAND, kWmCmdExit, 0);
  windriver::Pump();
  EXPECT_FALSE(IsWindow(map)) << "the world map window did not close";
  cEdWorldMap stored;
  ASSERT_TRUE(stored.Load("data\\WorldMap.dat"));
  EXPECT_NE(stored.FindEvent(4, 10), nullptr) << "the world map was not written";
}

// 8. "システムの設定": the term of the world map's question to play a world
// and the title menu's first text, shown as text.
void GameMadeInTheEditor::ChangeTermAndMenuText() {
  Command(kCmdSystemSettings);
  cPropSheet*& sheet = g_lpMainWindow->m_lpSystemSettingsWnd;
  ASSERT_NE(sheet, nullptr);
  HWND menu = PageOf(sheet, 3);
  TypeInto(menu, 1007, u8"ぼうけんへ");
  // The title menu drawn from its texts, not from the title picture's captions.
  if (IsDlgButtonChecked(menu, 1366)) ClickItem(menu, 1366);
  HWND terms = PageOf(sheet, 4);
  TypeInto(terms, 1385, u8"いざ挑む");  // the world map's question
  PressOk(sheet);
  EXPECT_EQ(g_System.m_vTitleMenu.At(0).m_strText, cString("ぼうけんへ"));
  EXPECT_EQ(g_System.m_vTerms.At(10), cString("いざ挑む"));
  EXPECT_EQ(g_System.m_bTitlePicture, 0);
  cEdSystem stored;
  ASSERT_TRUE(stored.Load("data\\System.dat"));
  EXPECT_EQ(stored.m_vTitleMenu.At(0).m_strText, cString("ぼうけんへ")) << "System.dat was not written";
}

// The stage test-played with the game program of this build: the game
// reports its start, is asked to close through its instance lock's close
// request, reports its end and exits cleanly.
void GameMadeInTheEditor::TestPlayTheStage() {
  g_PrjOption.m_bAutoGamePath = 1;
  setenv("MIRELUNE_HOST", "headless", 1);
  Command(kCmdTestPlayF5);
  ASSERT_EQ(g_bTestPlaying, 1) << (BoxTexts().empty() ? "" : SjisToUtf8(BoxTexts().back()));
  auto pumpUntil = [](const std::function<bool()>& done) {
    for (int i = 0; i < 12000; ++i) {
      windriver::Pump();
      if (done()) return true;
      usleep(5000);
    }
    return false;
  };
  ASSERT_TRUE(pumpUntil([] { return !TestPlayReports().empty() || !g_bTestPlaying; }));
  using Reports = std::vector<std::pair<int, int>>;
  ASSERT_EQ(TestPlayReports(), (Reports{{1, 1}})) << "the game did not start the stage";
  cInstanceLock game("Mirelune_Game.lock", "mirelune-game");
  ASSERT_TRUE(pumpUntil([&] { return game.Owner() == TestPlayProcessId() && game.RequestClose(); }));
  ASSERT_TRUE(pumpUntil([] { return g_bTestPlaying == 0; }));
  EXPECT_EQ(TestPlayReports(), (Reports{{1, 1}, {0, 1}}));
  EXPECT_EQ(TestPlayExitCode(), 0) << "-1: the game's process was not there, -2: it did not end";
  // The editor said nothing on the way.
  EXPECT_TRUE(BoxTexts().empty()) << SjisToUtf8(BoxTexts().back());
}

// The editor started again on the project: the made stage reopens, the
// guard's data window shows what was set, and the editor's saves without a
// change (the stage under its own name, the database's OK, the system
// settings' OK, the world map's save, the common palette) leave every file
// byte for byte as it was.
void GameMadeInTheEditor::ReopenAndCompare() {
  Stop();
  const auto before = Snapshot();
  for (const auto& [name, bytes] : before) ASSERT_FALSE(bytes.empty()) << name;
  ASSERT_TRUE(Start());
  ASSERT_EQ(g_StageEdit.m_bStageOpen, 1);
  ASSERT_STREQ(g_StageEdit.m_strFileName.GetStr(), kStageFile);

  // The guard's data window.
  Layer(kLayerChara);
  PenTool(kPalCmdPenEdit);
  Gesture({{kGuardX, kRow}});
  cPaletteWindow* palette = Palette(kPalStageChara);
  cCharaDataWindow*& window = palette ? palette->m_lpCharaDataWnd : g_lpMainWindow->m_lpPlacedCharaWnd;
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(pagedrv::Text(PageOf(window, 0), 1002), "門番");
  EXPECT_EQ(pagedrv::Text(PageOf(window, 1), 1036), "5");
  EXPECT_EQ(pagedrv::Text(PageOf(window, 2), 1061), "3");
  HWND flow = PageOf(window, 3);
  EXPECT_EQ(pagedrv::Rows(flow, 1094).size(), 2u);
  bool message = false;
  for (const std::string& row : pagedrv::Rows(flow, 1095)) message |= row.find("メッセージ") != std::string::npos;
  EXPECT_TRUE(message) << "the flow page lost the message";
  CloseSheet(window, PSBTN_CANCEL);
  PenTool(kPalCmdPenNormal);
  EXPECT_EQ(g_StageEdit.m_bModified, 0) << "looking changed the stage";

  // Saved again without a change.  The files on disk are spoilt first, so
  // that only the saves can bring back what was made.
  for (const char* record : kRecords) {
    std::ofstream(Host(record), std::ios::binary | std::ios::trunc) << "stale";
    ASSERT_EQ(testsupport::ReadHostFile(Host(record)).size(), 5u) << record;
  }
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {kStageFile}});
  Command(kCmdSaveAs);
  Command(kCmdDatabase);
  PressOk(g_lpMainWindow->m_lpDatabaseWnd);
  Command(kCmdSystemSettings);
  PressOk(g_lpMainWindow->m_lpSystemSettingsWnd);
  Command(kCmdSaveCommonPalette);
  const auto after = Snapshot();
  for (const auto& [name, bytes] : before) EXPECT_TRUE(after.at(name) == bytes) << name << " changed";
}

TEST_F(GameMadeInTheEditor, IsMadeThroughTheEditorTestPlayedAndReopensAsMade) {
  ASSERT_TRUE(Start());
  ASSERT_NE(g_lpMainWindow, nullptr);
  const struct {
    const char* step;
    void (GameMadeInTheEditor::*run)();
  } steps[] = {
      {"1. a new stage from the template", &GameMadeInTheEditor::NewStageFromTheTemplate},
      {"2. blocks drawn with the pens", &GameMadeInTheEditor::DrawBlocks},
      {"3. the hero, enemies and items placed", &GameMadeInTheEditor::PlaceHeroEnemiesAndItems},
      {"4. the guard's flow", &GameMadeInTheEditor::GiveTheGuardAFlow},
      {"5. an animation and a sound in the database", &GameMadeInTheEditor::AddAnimationAndSound},
      {"6. the stage settings", &GameMadeInTheEditor::ChangeStageSettings},
      {"7. the stage on the world map", &GameMadeInTheEditor::PutTheStageOnTheWorldMap},
      {"8. a term and a menu text", &GameMadeInTheEditor::ChangeTermAndMenuText},
      {"9. the stage and the common palette saved", &GameMadeInTheEditor::SaveEverything},
      {"the stage test-played", &GameMadeInTheEditor::TestPlayTheStage},
      {"the project reopened", &GameMadeInTheEditor::ReopenAndCompare},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    (this->*step.run)();
    ASSERT_FALSE(HasFatalFailure()) << step.step;
    ASSERT_FALSE(g_bErrorStop) << step.step;
    if (const char* keep = std::getenv("MIRELUNE_MADE_GAME"); keep && step.run == &GameMadeInTheEditor::TestPlayTheStage) {
      std::error_code ec;
      fs::remove_all(keep, ec);
      fs::copy(dir_.path(), keep, fs::copy_options::recursive, ec);
      ASSERT_FALSE(ec) << "cannot copy the made game to " << keep << ": " << ec.message();
    }
  }
}

}  // namespace
