// The project options window: each page edits its members of g_PrjOption
// (shown from the record, stored on Apply only, byte for byte in
// data\PrjOption.dat), its enable rules, the 183 inheritance boxes each bound
// to its own flag, a damaged flag set and a failed save.
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/prjoption.h"
#include "editor/core/stage_edit.h"
#include "editor/entries/block_data.h"
#include "editor/entries/chara_data.h"
#include "editor/entries/item_data.h"
#include "editor/settings/project_options.h"
#include "tests/editor/settings/sheet_fixture.h"
#include "tests/editor/system/layout_checks.h"
#include "tests/ui/registered_ids.h"

namespace sheettest {
namespace {

class ProjectOptionsTest : public SheetTest {
 public:
  void SetUp() override {
    g_PrjOption = cEdPrjOption();
    g_PrjOption.SetDefault();
    SheetTest::SetUp();
  }
  void TearDown() override {
    SheetTest::TearDown();
    g_PrjOption = cEdPrjOption();
  }
  void Open() {
    OpenProjectOptions(owner_.get(), &manager_, &slot_);
    windriver::Pump();
    ASSERT_NE(slot_, nullptr);
    ASSERT_NE(sheet()->m_hSheetWnd, nullptr);
  }
  static cEdPrjOption Defaults() {
    cEdPrjOption o;
    o.SetDefault();
    return o;
  }
  std::vector<std::uint8_t> SavedFile() { return testsupport::ReadHostFile(dir_.path() + "/data/PrjOption.dat"); }
};

struct EditCase {
  const char* what;
  int tab;
  std::function<void(cEdPrjOption&)> before;  // may be empty
  std::function<void(ProjectOptionsTest&)> edit;
  std::function<void(cEdPrjOption&)> expect;
};

const EditCase kCases[] = {
    {"game path typed with automatic search off", 0, nullptr,
     [](ProjectOptionsTest& t) {
       t.Click(0, 1373);
       t.Type(0, 1372, u8"ゲーム\\Mirelune_Game");
     },
     [](cEdPrjOption& o) {
       o.m_bAutoGamePath = 0;
       o.m_strGamePath = "ゲーム\\Mirelune_Game";
     }},
    {"older stage files kept", 0, nullptr, [](ProjectOptionsTest& t) { t.Choose(0, 1436, 1); },
     [](cEdPrjOption& o) { o.m_nOldStageSave = 1; }},
    {"backup every 48 hours", 0, nullptr, [](ProjectOptionsTest& t) { t.Type(0, 1503, u8"48"); },
     [](cEdPrjOption& o) { o.m_nBackupHours = 48; }},
    {"backup hours beyond the range", 0, nullptr, [](ProjectOptionsTest& t) { t.Type(0, 1503, u8"5000"); },
     [](cEdPrjOption& o) { o.m_nBackupHours = 999; }},
    {"no start-up backup", 0, nullptr, [](ProjectOptionsTest& t) { t.Click(0, 1502); },
     [](cEdPrjOption& o) { o.m_bStartBackup = 0; }},
    {"stage palette source of placed characters off", 1, nullptr, [](ProjectOptionsTest& t) { t.Choose(1, 1267, 0); },
     [](cEdPrjOption& o) { o.m_nDefInheritSource[kDefInheritFromStage][1] = 0; }},
    {"stage palette source of placed items on again", 1,
     [](cEdPrjOption& o) { o.m_nDefInheritSource[kDefInheritFromStage][2] = 0; },
     [](ProjectOptionsTest& t) { t.Choose(1, 1254, 1); },
     [](cEdPrjOption& o) { o.m_nDefInheritSource[kDefInheritFromStage][2] = 2; }},
    {"common palette source of new stage blocks", 1, nullptr, [](ProjectOptionsTest& t) { t.Choose(1, 1255, 1); },
     [](cEdPrjOption& o) { o.m_nDefInheritSource[kDefInheritStage][0] = 1; }},
    {"one flag of each kind", 1, nullptr,
     [](ProjectOptionsTest& t) {
       t.Click(1, 1263);   // block, "ステージ", "ブロックタイプ"
       t.Click(1, 1376);   // character, "コモン→配置", "行動"
       t.Click(1, 1242);   // item, "ステージ→配置", "アイテム名"
     },
     [](cEdPrjOption& o) {
       auto flip = [](std::uint8_t& flag) { flag = flag ? 0 : 1; };
       flip(o.m_vDefInheritCheck[kDefInheritStage][0].At(6));
       flip(o.m_vDefInheritCheck[kDefInheritFromCommon][1].At(36));
       flip(o.m_vDefInheritCheck[kDefInheritFromStage][2].At(0));
     }},
};

TEST_F(ProjectOptionsTest, EachPageStoresWhatWasEditedOnApplyOnly) {
  for (bool apply : {true, false}) {
    for (const EditCase& c : kCases) {
      SCOPED_TRACE(testing::Message() << c.what << (apply ? " (Apply)" : " (Cancel)"));
      std::remove((dir_.path() + "/data/PrjOption.dat").c_str());
      g_PrjOption = Defaults();
      if (c.before) c.before(g_PrjOption);
      const std::vector<std::uint8_t> opened = FileOf(g_PrjOption);
      Open();
      ShowTab(c.tab);
      c.edit(*this);
      EXPECT_EQ(FileOf(g_PrjOption), opened) << "the record changed before Apply";
      if (apply) {
        Press(PSBTN_APPLYNOW);
        cEdPrjOption expected = Defaults();
        if (c.before) c.before(expected);
        c.expect(expected);
        const std::vector<std::uint8_t> wanted = FileOf(expected);
        EXPECT_NE(wanted, opened) << "the case changes nothing";
        ExpectSameFile(FileOf(g_PrjOption), wanted);
        ExpectSameFile(SavedFile(), wanted);
        EXPECT_FALSE(ApplyEnabled());
        Close(PSBTN_CANCEL);
        ExpectSameFile(FileOf(g_PrjOption), wanted);
      } else {
        Close(PSBTN_CANCEL);
        ExpectSameFile(FileOf(g_PrjOption), opened);
        EXPECT_TRUE(SavedFile().empty());
      }
      EXPECT_TRUE(host_->Boxes().empty());
    }
  }
}

TEST_F(ProjectOptionsTest, PagesShowTheRecord) {
  g_PrjOption.m_bAutoGamePath = 0;
  g_PrjOption.m_strGamePath = ".\\game\\Mirelune_Game";
  g_PrjOption.m_nOldStageSave = 0;
  g_PrjOption.m_nBackupHours = 12;
  g_PrjOption.m_nDefInheritSource[kDefInheritFromStage][0] = 2;
  g_PrjOption.m_nDefInheritSource[kDefInheritFromStage][1] = 0;
  Open();
  ShowTab(0);
  EXPECT_FALSE(Ticked(0, 1373));
  EXPECT_EQ(Text(0, 1372), ".\\game\\Mirelune_Game");
  EXPECT_EQ(SendMessageA(Item(0, 1436), CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Text(0, 1503), "12");
  ShowTab(1);
  EXPECT_EQ(SendMessageA(Item(1, 1256), CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageA(Item(1, 1267), CB_GETCURSEL, 0, 0), 0);
  char text[64] = {};
  SendMessageA(Item(1, 1256), CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "ステージパレット");
  SendMessageA(Item(1, 1255), CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "コモンパレット");
  Close(PSBTN_CANCEL);
}

// The id table: 183 distinct boxes, ended by -1, every one on the page, and
// each bound to its own flag in table order: a record of alternating flags
// shows alternating marks, and ticking every box inverts every flag.
TEST_F(ProjectOptionsTest, EveryInheritanceBoxIsBoundToItsOwnFlag) {
  EXPECT_EQ(kInheritBoxes[kInheritBoxCount], -1);
  std::set<int> distinct(kInheritBoxes, kInheritBoxes + kInheritBoxCount);
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kInheritBoxCount));
  int n = 0;
  for (int kind = 0; kind < 3; ++kind)
    for (int c = 0; c < kDefInheritCaseCount; ++c)
      for (std::uint8_t& flag : g_PrjOption.m_vDefInheritCheck[c][kind]) flag = static_cast<std::uint8_t>(n++ % 2);
  ASSERT_EQ(n, kInheritBoxCount);
  Open();
  ShowTab(1);
  for (int i = 0; i < kInheritBoxCount; ++i) {
    SCOPED_TRACE(testing::Message() << "box " << kInheritBoxes[i]);
    ASSERT_NE(Item(1, kInheritBoxes[i]), nullptr);
    EXPECT_EQ(Ticked(1, kInheritBoxes[i]), i % 2 == 1);
    Click(1, kInheritBoxes[i]);
  }
  Press(PSBTN_OK);
  PassOneMessage();
  n = 0;
  for (int kind = 0; kind < 3; ++kind)
    for (int c = 0; c < kDefInheritCaseCount; ++c)
      for (std::uint8_t flag : g_PrjOption.m_vDefInheritCheck[c][kind]) EXPECT_EQ(flag, (n++ + 1) % 2) << n - 1;
  EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(ProjectOptionsTest, EnableRulesFollowWhatThePageShows) {
  g_PrjOption.m_bAutoGamePath = 1;
  g_PrjOption.m_strGamePath = "kept.exe";
  g_PrjOption.m_bStartBackup = 1;
  Open();
  ShowTab(0);
  EXPECT_FALSE(Enabled(0, 1372));
  EXPECT_EQ(Text(0, 1372), "kept.exe");
  EXPECT_TRUE(Enabled(0, 1503));
  EXPECT_TRUE(Enabled(0, 1505));
  Click(0, 1373);
  Click(0, 1502);
  EXPECT_TRUE(Enabled(0, 1372));
  EXPECT_FALSE(Enabled(0, 1503));
  EXPECT_FALSE(Enabled(0, 1505));
  Click(0, 1373);
  Press(PSBTN_OK);
  PassOneMessage();
  // The disabled path keeps and stores its text.
  EXPECT_EQ(g_PrjOption.m_strGamePath, cString("kept.exe"));
  EXPECT_EQ(g_PrjOption.m_bStartBackup, 0u);
}

// The three buttons of "パレットデータのデフォルト設定" open the data window of
// the project's default block, character and item, which edits that entry
// and nothing else.
TEST_F(ProjectOptionsTest, DefaultEntryButtonsOpenTheirDataWindows) {
  g_PrjOption.m_DefBlock.m_strName = "ブロック既定";
  g_PrjOption.m_DefChara.m_strName = "キャラ既定";
  g_PrjOption.m_DefItem.m_strName = "アイテム既定";
  Open();
  auto* page = static_cast<cProjectGeneralPage*>(ShowTab(0));
  struct Case {
    int button;
    cPropSheet* (*window)(cProjectGeneralPage*);
    const cString* name;
  } cases[] = {
      {1430, [](cProjectGeneralPage* p) -> cPropSheet* { return p->m_lpBlockDataWnd; }, &g_PrjOption.m_DefBlock.m_strName},
      {1431, [](cProjectGeneralPage* p) -> cPropSheet* { return p->m_lpCharaDataWnd; }, &g_PrjOption.m_DefChara.m_strName},
      {1432, [](cProjectGeneralPage* p) -> cPropSheet* { return p->m_lpItemDataWnd; }, &g_PrjOption.m_DefItem.m_strName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    EXPECT_TRUE(Enabled(0, c.button));
    Click(0, c.button);
    cPropSheet* window = c.window(page);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(g_StageEdit.m_nEditSource, kEditProjectDefault);
    HWND first = window->m_vecPages.At(0)->m_hWnd;
    ASSERT_NE(first, nullptr);
    char shown[64] = {};
    GetDlgItemTextA(first, 1002, shown, sizeof shown);
    EXPECT_EQ(cString(shown), *c.name);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(first, 1021)));  // no stepping for a default entry
    SetDlgItemTextA(first, 1002, "新既定");
    SendMessageA(first, WM_COMMAND, MAKEWPARAM(1002, EN_CHANGE), 0);
    SendMessageA(window->m_hSheetWnd, PSM_PRESSBUTTON, PSBTN_OK, 0);
    windriver::Pump();
    PassOneMessage();
    EXPECT_EQ(c.window(page), nullptr);
    EXPECT_EQ(*c.name, cString("新既定"));
    // The data window made the other windows unusable while it was open;
    // the main window's closed-handler gives them back.
    EXPECT_FALSE(IsWindowEnabled(sheet()->m_hSheetWnd));
    manager_.EnableAll(1);
  }
}

// A flag set shorter than its column (a damaged file) is reported; the
// editor goes on, the boxes stay off and the record keeps its sets.
TEST_F(ProjectOptionsTest, AShortInheritanceSetIsReportedAndLeftAsItWas) {
  g_PrjOption.m_vDefInheritCheck[kDefInheritFromCommon][1].resize(30);
  const std::vector<std::uint8_t> opened = FileOf(g_PrjOption);
  Open();
  auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "継承データの数が一致しません！(バグかデータファイルが破損しているかどちらか)");
  EXPECT_FALSE(g_bErrorStop);
  ShowTab(1);
  EXPECT_FALSE(Enabled(1, 1257));
  EXPECT_FALSE(Enabled(1, 1377));
  EXPECT_TRUE(Enabled(1, 1255));
  Press(PSBTN_OK);
  PassOneMessage();
  ExpectSameFile(SavedFile(), opened);
}

TEST_F(ProjectOptionsTest, AFailedSaveIsReportedAndKeepsTheSheetChanged) {
  CreateDirectoryA("data\\PrjOption.dat", nullptr);
  CreateDirectoryA("data\\PrjOption.dat\\in_the_way", nullptr);
  Open();
  Click(0, 1502);
  Press(PSBTN_APPLYNOW);
  auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "data\\PrjOption.dat の保存に失敗しました！");
  EXPECT_TRUE(ApplyEnabled());
  RemoveDirectoryA("data\\PrjOption.dat\\in_the_way");
  RemoveDirectoryA("data\\PrjOption.dat");
  Close(PSBTN_OK);
  cEdPrjOption expected = Defaults();
  expected.m_bStartBackup = 0;
  ExpectSameFile(SavedFile(), FileOf(expected));
}

TEST_F(ProjectOptionsTest, ChosenGameProgramGoesIntoTheEditAsARelativePath) {
  g_PrjOption.m_bAutoGamePath = 0;
  Open();
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {dir_.path() + "/game/Mirelune_Game"}});
  Click(0, 1371);
  const auto requests = host_->Choosers();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "ゲームプログラムの選択");
  EXPECT_NE(requests[0].filter.find("*.exe"), std::string::npos);
  const std::string chosen = Text(0, 1372);
  EXPECT_TRUE(chosen == ".\\game\\Mirelune_Game" || chosen == "game\\Mirelune_Game") << chosen;
  Close(PSBTN_CANCEL);
  EXPECT_TRUE(g_PrjOption.m_strGamePath.IsEmpty());
}

// A page filled when it is first shown, or shown again, is no change:
// Apply waits for the user's own.
TEST_F(ProjectOptionsTest, TurningPagesLeavesApplyAsItWas) {
  Open();
  EXPECT_FALSE(ApplyEnabled()) << "opened";
  for (int tab : {1, 0, 1, 0}) {
    ShowTab(tab);
    EXPECT_FALSE(ApplyEnabled()) << tab;
  }
  Click(0, 1373);
  EXPECT_TRUE(ApplyEnabled());
  Press(PSBTN_APPLYNOW);
  EXPECT_FALSE(ApplyEnabled());
  for (int tab : {1, 0}) {
    ShowTab(tab);
    EXPECT_FALSE(ApplyEnabled()) << tab;
  }
  Close(PSBTN_CANCEL);
}

TEST_F(ProjectOptionsTest, EveryPageShowsItsControlsReadably) {
  Open();
  char title[64] = {};
  GetWindowTextA(sheet()->m_hSheetWnd, title, sizeof title);
  EXPECT_STREQ(title, "プロジェクトオプション");
  const WORD dialogs[] = {193, 146};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(testing::Message() << "tab " << i + 1);
    DLG_CLASS* page = ShowTab(i);
    ASSERT_NE(page->m_hWnd, nullptr);
    EXPECT_EQ(page->m_wResID, dialogs[i]);
    ExpectEveryRegisteredIdFound(*page);
    systemtest::ExpectReadableLayout(page->m_hWnd);
    if (const char* folder = std::getenv("MIRELUNE_SETTINGS_PNG"))
      EXPECT_TRUE(windriver::SaveWindowPng(sheet()->m_hSheetWnd,
                                           (std::string(folder) + "/project_page" + std::to_string(i + 1) + ".png").c_str()));
  }
  EXPECT_TRUE(host_->Boxes().empty());
}

}  // namespace
}  // namespace sheettest
