// The stage settings window over a stage of marked cells: the pages edit
// their members of g_Stage on Apply only, a new size is carried out in the
// chosen directions (refused when growing needs more memory than is free),
// the undo history is emptied only by an applied resize, the statics follow
// the entered values, and the background layers are edited in place.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/editconfig.h"
#include "data/program.h"
#include "data/stage.h"
#include "editor/core/stage_edit.h"
#include "editor/settings/stage_settings.h"
#include "tests/editor/settings/sheet_fixture.h"
#include "tests/editor/system/layout_checks.h"
#include "tests/ui/registered_ids.h"

namespace sheettest {
namespace {

// The amount the fake free-memory query reports; SetUp sets 4 GiB (1 << 32) so every resize fits,
// and a test lowers it, e.g. to 1024 bytes, to make growing fail.
std::uint64_t g_FreeMemory = 0;
// Installed through SetFreeMemoryQuery so the sheet's memory check and memory statics read
// g_FreeMemory instead of the machine's memory.
std::uint64_t FakeFreeMemory() { return g_FreeMemory; }

// Prepares the globals the stage sheet edits (g_Stage, the music list of g_Database, EditConfig)
// before the owner window exists, and resets them after the sheet is gone; each test opens the
// sheet with Open.
class StageSettingsTest : public SheetTest {
 public:
  void SetUp() override {
    g_FreeMemory = 1ull << 32;
    SetFreeMemoryQuery(&FakeFreeMemory);
    // A fresh config each test, so resize directions stored by an applied resize in one test do
    // not carry into the next.
    EditConfig = cEditConfig();
    g_Database.m_vecBgm.clear();
    // Three music entries, so a music combo position such as 2 has an entry, and the "music" case
    // expects m_nBgm to equal that position.
    for (const char* name : {"", "Title", "Field"}) {
      cEdBgm bgm;
      bgm.m_sName = name;
      g_Database.m_vecBgm.push_back(bgm);
    }
    MakeStage(40, 30);
    SheetTest::SetUp();
    // Made only after SheetTest::SetUp has installed the headless host, the same order the fixture
    // keeps for its own data folder.
    CreateDirectoryA("e_data", nullptr);
  }
  void TearDown() override {
    // The sheet is destroyed first, so nothing still refers to the history or g_Stage when they
    // are emptied below.
    SheetTest::TearDown();
    g_StageEdit.ClearHistory();
    SetFreeMemoryQuery(nullptr);
    g_Stage = cEdStage();
    g_Database.m_vecBgm.clear();
    EditConfig = cEditConfig();
  }
  // A stage of w × h cells whose block at (x, y) has graphic 1 + x + 100 y
  // where x and y are below 100.
  static void MakeStage(int w, int h) {
    g_Stage = cEdStage();
    g_Stage.SetDefault();
    // ASSERT in a static void helper only returns from the helper, so a refused size records a
    // failure and the calling test goes on.
    ASSERT_TRUE(g_Stage.SetSize(w, h, 0, 0));
    // The right and bottom limits as a stage of this size has them.
    g_Stage.m_nScrollMaxX = w - 1;
    g_Stage.m_nScrollMaxY = h - 1;
    // Marks make every cell distinct while x is below 100: Mark(99, 0) = 100, but Mark(100, 0)
    // would be 101 = Mark(0, 1).
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) g_Stage.m_vBlockMap.At(g_Stage.CellIndex(x, y)).m_nGraphicNo = Mark(x, y);
  }
  static std::int16_t Mark(int x, int y) { return static_cast<std::int16_t>(1 + x + 100 * y); }
  // Reads through CellIndex, so lookups follow the stage's own layout even where the pitch is
  // wider than the width.
  static int BlockAt(int x, int y) { return g_Stage.m_vBlockMap.At(g_Stage.CellIndex(x, y)).m_nGraphicNo; }

  void Open() {
    // The sheet receives the address of slot_, which it fills on opening; Close later checks that
    // the main loop's next message has emptied it again.
    OpenStageSettings(owner_.get(), &manager_, &slot_);
    windriver::Pump();
    ASSERT_NE(slot_, nullptr);
    ASSERT_NE(sheet()->m_hSheetWnd, nullptr);
  }
  // Opens the background dialog with the button of page "基本設定" and runs
  // `inside` while it is open; `inside` closes it.
  void WithBackDialog(WORD button, const std::function<void(HWND)>& inside) {
    bool ran = false;
    // The script is set before the click so it can act on the dialog the click opens; ran shows
    // afterwards that it did.
    windriver::Script([&] {
      HWND dialog = windriver::FindTopWindow("背景");
      ASSERT_NE(dialog, nullptr);
      ran = true;
      inside(dialog);
    });
    Click(0, button);
    // Cleared at once so the script cannot fire on a later window.
    windriver::ClearScript();
    EXPECT_TRUE(ran);
  }
};

// ---- resize ------------------------------------------------------------------------

struct ResizeCase {
  const char* what;
  const char8_t* width;
  const char8_t* height;
  // Positions chosen in combos 1286 and 1287: as the cases show, 0 keeps the cells at the left or
  // top, 1 keeps those at the right or bottom.
  int dirX, dirY;
  int wantW, wantH;
  int shiftX, shiftY;  // the old cell (x, y) is now at (x + shiftX, y + shiftY)
};

// E.g. "cut at the left": 40 columns to 25 with direction 1 drops the 15 leftmost, so new column 0
// holds old column 15 (shift -15). The last case types 10 × 3 and gets 20 × 15.
const ResizeCase kResizes[] = {
    {"grow to the right and bottom", u8"50", u8"40", 0, 0, 50, 40, 0, 0},
    {"grow to the left", u8"50", u8"30", 1, 0, 50, 30, 10, 0},
    {"grow at the top", u8"40", u8"36", 0, 1, 40, 36, 0, 6},
    {"cut at the right", u8"25", u8"30", 0, 0, 25, 30, 0, 0},
    {"cut at the left", u8"25", u8"30", 1, 0, 25, 30, -15, 0},
    {"cut at the top", u8"40", u8"20", 0, 1, 40, 20, 0, -10},
    {"raised to the smallest size", u8"10", u8"3", 0, 0, 20, 15, 0, 0},
};

TEST_F(StageSettingsTest, AResizeKeepsTheCellsOfItsDirections) {
  // Each pass rebuilds the 40 × 30 stage and the directions, so cases stay independent.
  for (const ResizeCase& c : kResizes) {
    SCOPED_TRACE(c.what);
    MakeStage(40, 30);
    EditConfig.m_nResizeDirX = 0;
    EditConfig.m_nResizeDirY = 0;
    Open();
    ShowTab(0);
    Type(0, 11210, c.width);
    Type(0, 11211, c.height);
    Choose(0, 1286, c.dirX);
    Choose(0, 1287, c.dirY);
    // Typing and choosing alone leave g_Stage unchanged; only Apply carries the size out.
    EXPECT_EQ(g_Stage.m_nWidth, 40);
    Press(PSBTN_APPLYNOW);
    EXPECT_EQ(g_Stage.m_nWidth, c.wantW);
    EXPECT_EQ(g_Stage.m_nHeight, c.wantH);
    // After Apply the width edit shows the size actually used, e.g. "20" for the case that was
    // raised.
    EXPECT_EQ(Text(0, 11210), std::to_string(c.wantW));
    for (int y = 0; y < c.wantH; ++y) {
      for (int x = 0; x < c.wantW; ++x) {
        const int ox = x - c.shiftX, oy = y - c.shiftY;
        // E.g. "grow to the left" (shift 10): x = 3 gives ox = -7, not kept, so the cell must hold
        // graphic 0.
        const bool kept = ox >= 0 && ox < 40 && oy >= 0 && oy < 30;
        ASSERT_EQ(BlockAt(x, y), kept ? Mark(ox, oy) : 0) << x << "," << y;
      }
    }
    // The chosen directions are stored in EditConfig on Apply.
    EXPECT_EQ(EditConfig.m_nResizeDirX, static_cast<std::uint32_t>(c.dirX));
    EXPECT_EQ(EditConfig.m_nResizeDirY, static_cast<std::uint32_t>(c.dirY));
    EXPECT_TRUE(host_->Boxes().empty());
    // Cancel after an applied resize does not undo it; the next pass rebuilds the stage anyway.
    Close(PSBTN_CANCEL);
  }
}

TEST_F(StageSettingsTest, ShrinkingFromAHundredToFortyAtTheLeftDropsSixtyColumns) {
  // 100 columns, the widest that Mark keeps distinct.
  MakeStage(100, 15);
  EditConfig.m_nResizeDirX = 1;
  Open();
  Type(0, 11210, u8"40");
  Close(PSBTN_OK);
  EXPECT_EQ(g_Stage.m_nWidth, 40);
  // Column 0 now holds old column 60: Mark(60, 0) = 61; the last cell holds Mark(99, 14) = 1500.
  EXPECT_EQ(BlockAt(0, 0), Mark(60, 0));
  EXPECT_EQ(BlockAt(39, 14), Mark(99, 14));
}

TEST_F(StageSettingsTest, GrowingBeyondTheFreeMemoryIsRefusedAndTheRestApplied) {
  g_FreeMemory = 1024;
  Open();
  // At only 1024 bytes the static 1428 holds a note; at 4 GiB it is empty, as the statics test
  // checks.
  EXPECT_NE(Text(0, 1428).find("※元に戻せる回数"), std::string::npos);
  Type(0, 11210, u8"60");
  Type(0, 1002, u8"広い面");
  // One Apply carries both edits: the size is refused with a single box, while the typed name is
  // still stored.
  Press(PSBTN_APPLYNOW);
  auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "メモリ不足により、サイズの変更に失敗しました！");
  EXPECT_EQ(g_Stage.m_nWidth, 40);
  EXPECT_EQ(g_Stage.m_strName, cString("広い面"));
  // The width edit is set back to the size in force.
  EXPECT_EQ(Text(0, 11210), "40");
  // Cutting needs no memory.
  Type(0, 11210, u8"30");
  // Cutting under the same low memory succeeds and adds no box, so the count stays 1.
  Press(PSBTN_APPLYNOW);
  EXPECT_EQ(g_Stage.m_nWidth, 30);
  EXPECT_EQ(host_->Boxes().size(), 1u);
  EXPECT_FALSE(g_bErrorStop);
  Close(PSBTN_CANCEL);
}

// Opening, typing a size and cancelling leave the stage and the undo history
// as they were; only an applied resize empties the history.
TEST_F(StageSettingsTest, OnlyAnAppliedResizeEmptiesTheUndoHistory) {
  g_Stage.m_nUndoLevels = 2;
  // Two undo levels sized for the stage's pitch and height, one of them filled, so the count shows
  // whether an Apply emptied the history.
  ASSERT_TRUE(g_StageEdit.AllocHistory(2, g_Stage.m_nPitch, g_Stage.m_nHeight));
  g_StageEdit.PushUndoLevel(kMaskAll);
  ASSERT_EQ(g_StageEdit.m_nUndoCount, 1);
  // The saved bytes before opening, compared after Cancel to show nothing of the stage changed.
  const std::vector<std::uint8_t> before = FileOf(g_Stage);
  Open();
  Type(0, 11210, u8"60");
  Type(0, 1002, u8"取り消す");
  Close(PSBTN_CANCEL);
  EXPECT_EQ(g_StageEdit.m_nUndoCount, 1);
  ExpectSameFile(FileOf(g_Stage), before);

  Open();
  Type(0, 1002, u8"名前だけ");
  Press(PSBTN_APPLYNOW);
  // An Apply that changes only the name keeps the history.
  EXPECT_EQ(g_StageEdit.m_nUndoCount, 1);
  Type(0, 11211, u8"20");
  Press(PSBTN_APPLYNOW);
  // Applying height 20 resizes the stage, and that empties the history.
  EXPECT_EQ(g_StageEdit.m_nUndoCount, 0);
  Close(PSBTN_CANCEL);
}

// ---- the other settings -----------------------------------------------------------

struct EditCase {
  const char* what;
  int tab;
  // Drives the page's controls as a user would.
  std::function<void(StageSettingsTest&)> edit;
  // Makes the same change on a copy of the opened stage, so both can be compared as saved bytes.
  std::function<void(cEdStage&)> expect;
};

const EditCase kCases[] = {
    {"name and scroll limit", 0,
     [](StageSettingsTest& t) {
       t.Type(0, 1002, u8"はじまりの森");
       // Ticking 1266 turns the right limit on, so the pasted 30 is stored with m_bScrollMaxXOn =
       // 1.
       t.Click(0, 1266);
       t.Paste(0, 11216, "30");
     },
     [](cEdStage& s) {
       s.m_strName = "はじまりの森";
       s.m_bScrollMaxXOn = 1;
       s.m_nScrollMaxX = 30;
     }},
    {"auto scroll and time limit", 0,
     [](StageSettingsTest& t) {
       t.Choose(0, 1263, 1);
       t.Type(0, 1256, u8"-120");
       t.Click(0, 1269);
       t.Type(0, 1258, u8"300");
     },
     [](cEdStage& s) {
       s.m_nScrollModeX = 1;
       s.m_nAutoSpeedX = -120;
       s.m_bTimeLimit = 1;
       s.m_nTimeLimit = 300;
     }},
    {"gravity and immunity", 0,
     [](StageSettingsTest& t) {
       t.Type(0, 11223, u8"0.7");
       t.Type(0, 1275, u8"0");
       t.Type(0, 1273, u8"0");
     },
     [](cEdStage& s) {
       s.m_dGravity = 0.7;
       s.m_nHeroSameWait = 1;  // the same-attacker time takes no 0
       s.m_nHeroDamageWait = 0;
     }},
    {"music, ranking and captions", 0,
     [](StageSettingsTest& t) {
       t.Choose(0, 11222, 2);
       t.Click(0, 1318);
       t.Click(0, 1281);
       t.Click(0, 1272);
     },
     [](cEdStage& s) {
       s.m_nBgm = 2;
       // Toggles are written against the opened values, so these cases hold whatever the defaults
       // are.
       s.m_vRanking.At(2) = s.m_vRanking.At(2) ? 0 : 1;
       s.m_bShowStageNo = s.m_bShowStageNo ? 0 : 1;
       s.m_bStockSave = s.m_bStockSave ? 0 : 1;
     }},
    {"frame rate, hit level and precision", 1,
     [](StageSettingsTest& t) {
       t.Paste(1, 11222, "90");
       t.Choose(1, 1271, 13);
       t.Choose(1, 1279, 3);
       t.Click(1, 1272);
     },
     [](cEdStage& s) {
       s.m_nFrameRate = 90;
       // Combo position 13 is stored as hit level 14.
       s.m_nHitLevel = 14;
       s.m_nShotPrecision = 3;
       s.m_bUseZ = s.m_bUseZ ? 0 : 1;
     }},
    {"automatic vanishing of enemy shots at the top", 1,
     [](StageSettingsTest& t) {
       // Ticks the box only if unticked, so the case always ends with it ticked.
       if (!t.Ticked(1, 1452)) t.Click(1, 1452);
       t.Paste(1, 11241, "7");
     },
     [](cEdStage& s) {
       s.m_Sub[kSubEnemyShot].m_bVanishTop = 1;
       s.m_Sub[kSubEnemyShot].m_nMarginTop = 7;
     }},
    {"hit ranges and their display", 2,
     [](StageSettingsTest& t) {
       t.Type(2, 1312, u8"20");
       t.Type(2, 11232, u8"40");
       t.Choose(2, 1314, 0);
       t.Type(2, 1284, u8"30");
       t.Choose(2, 1268, 2);
       t.Choose(2, 1269, 7);
     },
     [](cEdStage& s) {
       s.m_nHeroWalkBlockW = 20;
       s.m_nHeroWalkBlockH = 32;
       s.m_nHeroWalkBlockPos = 0;
       s.m_nHeroShotCharaW = 16;
       s.m_nCharaRangeShow = 2;
       s.m_nCharaRangeColour = 7;
     }},
};

TEST_F(StageSettingsTest, EachPageStoresWhatWasEditedOnApplyOnly) {
  // Every case runs twice: once closed with OK, once with Cancel, where the stage must stay as
  // opened.
  for (bool apply : {true, false}) {
    for (const EditCase& c : kCases) {
      SCOPED_TRACE(testing::Message() << c.what << (apply ? " (Apply)" : " (Cancel)"));
      MakeStage(40, 30);
      const cEdStage opened = g_Stage;
      Open();
      ShowTab(c.tab);
      c.edit(*this);
      // Before OK, editing the controls has not touched g_Stage.
      ExpectSameFile(FileOf(g_Stage), FileOf(opened));
      Press(apply ? PSBTN_OK : PSBTN_CANCEL);
      PassOneMessage();
      ASSERT_EQ(slot_, nullptr);
      cEdStage expected = opened;
      if (apply) c.expect(expected);
      // Catches a case whose edits equal the opened values, which would pass without testing
      // anything.
      if (apply) { EXPECT_NE(FileOf(expected), FileOf(opened)) << "the case changes nothing"; }
      ExpectSameFile(FileOf(g_Stage), FileOf(expected));
      EXPECT_TRUE(host_->Boxes().empty());
    }
  }
}

TEST_F(StageSettingsTest, StaticsFollowTheEnteredValues) {
  g_Stage.m_bScrollMaxXOn = 1;
  g_Stage.m_nScrollMaxX = 50;  // beyond the stage of 40: taken as 39
  g_Stage.m_bScrollMinXOn = 1;
  g_Stage.m_nScrollMinX = 5;
  Open();
  // Hidden width = last column − limit: 39 − 39 = 0 at first, 39 − 30 = 9 after the paste, and 59
  // − 30 = 29 once the width is 60.
  EXPECT_EQ(Text(0, 1430), "隠れる幅 0(bl)");
  EXPECT_EQ(Text(0, 1429), "隠れる幅 5(bl)");
  EXPECT_TRUE(Enabled(0, 1430));
  EXPECT_FALSE(Enabled(0, 1431));
  EXPECT_FALSE(Enabled(0, 11218));
  Paste(0, 11216, "30");
  EXPECT_EQ(Text(0, 1430), "隠れる幅 9(bl)");
  Type(0, 11210, u8"60");
  EXPECT_EQ(Text(0, 1430), "隠れる幅 29(bl)");
  // One undo pair of a 60 × 30 stage (pitch 64): 2 × 64 × 30 × 2325 bytes.
  const std::string memory = Text(0, 1427);
  // 2 × 64 × 30 × 2325 = 8,928,000 bytes, and integer division by 1024 gives 8718, so the text
  // must contain "8718 KB".
  EXPECT_NE(memory.find(std::to_string(2ull * 64 * 30 * 2325 / 1024) + " KB"), std::string::npos) << memory;
  EXPECT_EQ(Text(0, 1428), "");
  // The ranking boxes keep their marks while no ranking can be entered.
  const bool score = Ticked(0, 1316);
  Click(0, 1285);
  EXPECT_FALSE(Enabled(0, 1316));
  EXPECT_EQ(Ticked(0, 1316), score);
  Close(PSBTN_CANCEL);
}

TEST_F(StageSettingsTest, HitRangeLabelsShowTheirDefaults) {
  Open();
  ShowTab(2);
  EXPECT_EQ(Text(2, 12862), "歩行時：対ブロック (16,24,下)");
  EXPECT_EQ(Text(2, 12863), "飛行時：対ブロック (16,16,中)");
  EXPECT_EQ(Text(2, 1292), "対ショット (30,30)");
  EXPECT_EQ(Text(2, 1303), "対ショット (16,16)");
  // Combo 1318 at position 0 disables 1319, at position 2 enables it.
  Choose(2, 1318, 0);
  EXPECT_FALSE(Enabled(2, 1319));
  Choose(2, 1318, 2);
  EXPECT_TRUE(Enabled(2, 1319));
  Close(PSBTN_CANCEL);
}

// ---- background layers ------------------------------------------------------------

class BackLayerTest : public StageSettingsTest {
 public:
  // Texts of every row of the layer list 1222 in order.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    HWND list = Item(0, 1222);
    const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[300] = {};
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      rows.push_back(text);
    }
    return rows;
  }
};

TEST_F(BackLayerTest, RowsShowColourOrImage) {
  cEdStageBack colour, image;
  colour.SetDefault();
  colour.m_bByColour = 1;
  colour.m_nColour = 42;
  colour.m_bShowAtStart = 1;
  image.SetDefault();
  image.m_strImage = "bmp\\back\\sky.bmp";
  image.m_bShowAtStart = 0;
  g_Stage.m_vBack.clear();
  g_Stage.m_vBack.push_back(colour);
  g_Stage.m_vBack.push_back(image);
  Open();
  // Each row starts with a mark for m_bShowAtStart, then the colour number or the image path.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"○ 色番号42", "‐ bmp\\back\\sky.bmp"}));
  Close(PSBTN_CANCEL);
}

TEST_F(BackLayerTest, InsertedLayerCancelledIsTakenOutAgainAndOkKeepsIt) {
  g_Stage.m_vBack.clear();
  Open();
  // Cancelling the dialog opened by insert button 1219 takes the inserted layer out again, leaving
  // none.
  WithBackDialog(1219, [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(g_Stage.m_vBack.GetSize(), 0);
  WithBackDialog(1219, [](HWND dialog) {
    RECT r{};
    GetClientRect(GetDlgItem(dialog, 1250), &r);
    // Ticks 1250 so the layer is taken by colour, and the colour 100 is pasted into 1251.
    windriver::Click(GetDlgItem(dialog, 1250), 4, r.bottom / 2);
    Paste(dialog, 1251, "100");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(g_Stage.m_vBack.GetSize(), 1);
  EXPECT_EQ(g_Stage.m_vBack.At(0).m_bByColour, 1);
  EXPECT_EQ(g_Stage.m_vBack.At(0).m_nColour, 100);
  Close(PSBTN_CANCEL);
  // Layers change at once, not at apply.
  EXPECT_EQ(g_Stage.m_vBack.GetSize(), 1);
}

// The list's popup menu (a right click) and the Delete key act on the
// stage's layers at once.
TEST_F(BackLayerTest, PopupMenuAndDeleteKeyEditTheLayers) {
  g_Stage.m_vBack.clear();
  for (const char* image : {"a.bmp", "b.bmp", "c.bmp"}) {
    cEdStageBack layer;
    layer.SetDefault();
    layer.m_bByColour = 0;
    layer.m_strImage = image;
    g_Stage.m_vBack.push_back(layer);
  }
  Open();
  HWND list = Item(0, 1222);
  // Row 1 current, then "切り取り" from the menu a right click opens.
  const int row = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  windriver::Click(list, 8, row + row / 2);
  ASSERT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
  // The two scripts answer the popup menu the right click opens: Down picks the first entry,
  // Return chooses it.
  windriver::Script([] { windriver::PressKey(VK_DOWN); });
  windriver::Script([] { windriver::PressKey(VK_RETURN); });
  windriver::Click(list, 8, row + row / 2, 2);
  windriver::ClearScript();
  windriver::Pump();
  // The cut took row 1 ("b.bmp") out, leaving "a.bmp" and "c.bmp".
  ASSERT_EQ(g_Stage.m_vBack.GetSize(), 2);
  EXPECT_EQ(g_Stage.m_vBack.At(0).m_strImage, cString("a.bmp"));
  EXPECT_EQ(g_Stage.m_vBack.At(1).m_strImage, cString("c.bmp"));
  // Delete on the current row.
  SetFocus(list);
  MSG del{list, WM_KEYDOWN, VK_DELETE, 1, 0, {0, 0}};
  // Sent through the manager as the main loop would, so its key handling reaches the list.
  manager_.PreTranslateMessage(&del);
  windriver::Pump();
  EXPECT_EQ(g_Stage.m_vBack.GetSize(), 1);
  Close(PSBTN_CANCEL);
}

TEST_F(StageSettingsTest, EveryPageShowsItsControlsReadably) {
  g_Stage.m_vBack.clear();
  cEdStageBack layer;
  layer.SetDefault();
  g_Stage.m_vBack.push_back(layer);
  Open();
  char title[64] = {};
  GetWindowTextA(sheet()->m_hSheetWnd, title, sizeof title);
  EXPECT_STREQ(title, "ステージの設定");
  // Resource IDs expected for tabs 1, 2 and 3 in order.
  const WORD dialogs[] = {144, 241, 242};
  // Pictures of each page are saved only when this variable names a folder.
  const char* folder = std::getenv("MIRELUNE_SETTINGS_PNG");
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "tab " << i + 1);
    DLG_CLASS* page = ShowTab(i);
    ASSERT_NE(page->m_hWnd, nullptr);
    EXPECT_EQ(page->m_wResID, dialogs[i]);
    ExpectEveryRegisteredIdFound(*page);
    systemtest::ExpectReadableLayout(page->m_hWnd);
    if (folder) {
      EXPECT_TRUE(windriver::SaveWindowPng(sheet()->m_hSheetWnd,
                                           (std::string(folder) + "/stage_page" + std::to_string(i + 1) + ".png").c_str()));
    }
  }
  // Back to tab 0, where button 1220 that opens the background dialog sits.
  ShowTab(0);
  WithBackDialog(1220, [folder](HWND dialog) {
    systemtest::ExpectReadableLayout(dialog);
    if (folder) { EXPECT_TRUE(windriver::SaveWindowPng(dialog, (std::string(folder) + "/stage_back.png").c_str())); }
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_TRUE(host_->Boxes().empty());
  Close(PSBTN_CANCEL);
}

// A stage cut at the left by the sheet, saved as the editor saves it, is
// the stage the game reads: its size and the cells that were kept.
TEST_F(StageSettingsTest, TheGameReadsTheResizedStage) {
  EditConfig.m_nResizeDirX = 1;
  Open();
  Type(0, 11210, u8"25");
  Close(PSBTN_OK);
  ASSERT_EQ(g_Stage.m_nWidth, 25);
  ASSERT_TRUE(g_Stage.Save("resized.stg4_981"));

  SetProgramKind(ProgramKind::Game);
  cEdStage game;
  // The result is kept in loaded so the program kind is set back before the ASSERT below can
  // return early.
  const BOOL loaded = game.Load("resized.stg4_981");
  SetProgramKind(ProgramKind::Editor);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(game.m_nWidth, 25);
  EXPECT_EQ(game.m_nHeight, 30);
  ASSERT_EQ(game.m_vBlockMap.GetSize(), 25 * 30);
  // In row-major order: the first kept cell was column 15 of row 0.
  EXPECT_EQ(game.m_vBlockMap.At(0).m_nGraphicNo, Mark(15, 0));
  // The last cell, index 749, holds old (39, 29): Mark(39, 29) = 2940.
  EXPECT_EQ(game.m_vBlockMap.At(25 * 30 - 1).m_nGraphicNo, Mark(39, 29));
}

}  // namespace
}  // namespace sheettest
