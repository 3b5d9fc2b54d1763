// The project options window: each page edits its members of g_PrjOption
// (shown from the record, stored on Apply only, byte for byte in
// data\PrjOption.dat), its enable rules, the 183 inheritance boxes each bound
// to its own flag, a damaged flag set and a failed save.
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "data/prjoption.h"
#include "editor/core/stage_edit.h"
#include "editor/entries/block_data.h"
#include "editor/entries/chara_data.h"
#include "editor/entries/item_data.h"
#include "editor/settings/project_options.h"
#include "platform/win/host_input.h"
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
    // The default entries' data windows open on their first page, where the
    // tests type the name, whatever tab a data window was left on before.
    g_nBlockDataPage = g_nCharaDataPage = g_nItemDataPage = 0;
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

// The inheritance page as its id table is written down for the system:
// for each kind its row labels (the texts of the "ステージ→配置" column) and
// the box ids of each column, as runs of consecutive ids.  Ticking a box
// flips its own flag, row r of its case and kind, and no other.
struct IdRun {
  int first, last;
};
std::vector<int> Ids(std::initializer_list<IdRun> runs) {
  std::vector<int> ids;
  for (const IdRun& run : runs)
    for (int id = run.first; id <= run.last; ++id) ids.push_back(id);
  return ids;
}

struct InheritKind {
  std::vector<const char*> rows;
  std::vector<int> columns[kDefInheritCaseCount];  // "ステージ", "コモン→配置", "ステージ→配置"
};

const InheritKind& InheritTable(int kind) {
  static const InheritKind kinds[3] = {
      {{"ブロック名", "出現条件", "グラフィック", "キャラより手前に表示", "透明", "マーク", "ブロックタイプ", "無効勢力",
        "アクション", "取得アイテム", "ブロック召喚を無効化"},
       {Ids({{1257, 1265}, {11301, 11301}, {1366, 1366}}), Ids({{1307, 1315}, {1328, 1328}, {1367, 1367}}),
        Ids({{1188, 1196}, {11300, 11300}, {1365, 1365}})}},
      {{"キャラ名", "操作", "勢力", "キャラID", "出現条件", "右向き", "分身数", "初期位置のズレX", "初期位置のズレY",
        "グラフィック", "アニメセット", "Z座標", "透明", "初期エフェクト", "死亡エフェクト", "マーク", "向き固定", "飛行",
        "無敵", "ブロック", "巨大化", "オートスクロールとシンクロ", "視界", "HP", "SP", "体当たりの当たり判定",
        "体当たりの威力", "体当たりの衝撃", "体当たりのエフェクト", "防御力", "衝撃耐性", "止まりやすさ", "行動条件",
        "グループ", "スコア", "アイテムを所持", "行動"},
       {Ids({{1268, 1290}, {1291, 1299}, {1301, 1301}, {1303, 1303}, {1369, 1369}, {1371, 1371}, {1375, 1375}}),
        Ids({{1330, 1349}, {1316, 1327}, {1329, 1329}, {1370, 1370}, {1373, 1374}, {1376, 1376}}),
        Ids({{1197, 1228}, {1300, 1300}, {1302, 1302}, {1368, 1368}, {1372, 1372}, {1377, 1377}})}},
      {{"アイテム名", "出現条件", "初期位置のズレX", "初期位置のズレY", "グラフィック", "Z座標", "透明", "マーク",
        "巨大化", "取得タイプ", "キャラの頭上にアイテム表示", "効果音", "効果"},
       {Ids({{1229, 1229}, {1243, 1253}, {1363, 1363}}), Ids({{1350, 1361}, {1364, 1364}}),
        Ids({{1242, 1242}, {1231, 1241}, {1362, 1362}})}},
  };
  return kinds[kind];
}

TEST_F(ProjectOptionsTest, EachInheritanceBoxOfTheTableFlipsItsOwnFlag) {
  int n = 0;
  for (int kind = 0; kind < 3; ++kind)
    for (int c = 0; c < kDefInheritCaseCount; ++c)
      for (std::uint8_t& flag : g_PrjOption.m_vDefInheritCheck[c][kind]) flag = static_cast<std::uint8_t>(n++ % 3 == 0);
  const cEdPrjOption before = g_PrjOption;
  Open();
  DLG_CLASS* page = ShowTab(1);
  ASSERT_NE(page, nullptr);
  int boxes = 0;
  for (int kind = 0; kind < 3; ++kind) {
    const InheritKind& table = InheritTable(kind);
    for (int c = 0; c < kDefInheritCaseCount; ++c) {
      ASSERT_EQ(table.columns[c].size(), table.rows.size()) << kind << "/" << c;
      for (size_t row = 0; row < table.rows.size(); ++row) {
        const int id = table.columns[c][row];
        SCOPED_TRACE(testing::Message() << "box " << id << " (" << table.rows[row] << ")");
        ++boxes;
        ASSERT_NE(Item(1, id), nullptr);
        if (c == kDefInheritFromStage) { EXPECT_EQ(Text(1, id), table.rows[row]); }
        const bool set = before.m_vDefInheritCheck[c][kind].At(static_cast<int>(row)) != 0;
        EXPECT_EQ(Ticked(1, id), set);
        Click(1, id);
        page->ControlsToData();
        cEdPrjOption expected = before;
        std::uint8_t& flag = expected.m_vDefInheritCheck[c][kind].At(static_cast<int>(row));
        flag = flag ? 0 : 1;
        EXPECT_TRUE(FileOf(g_PrjOption) == FileOf(expected));
        Click(1, id);
        page->ControlsToData();
      }
    }
  }
  EXPECT_EQ(boxes, kInheritBoxCount);
  EXPECT_TRUE(FileOf(g_PrjOption) == FileOf(before));
  Close(PSBTN_CANCEL);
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
// and nothing else; the options sheet stays usable beside it.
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
    // Nothing is disabled for it: the options sheet stays usable beside it.
    EXPECT_TRUE(IsWindowEnabled(sheet()->m_hSheetWnd));
    EXPECT_TRUE(Enabled(0, 1373));
    SetDlgItemTextA(first, 1002, "新既定");
    SendMessageA(first, WM_COMMAND, MAKEWPARAM(1002, EN_CHANGE), 0);
    SendMessageA(window->m_hSheetWnd, PSM_PRESSBUTTON, PSBTN_OK, 0);
    windriver::Pump();
    PassOneMessage();
    EXPECT_EQ(c.window(page), nullptr);
    EXPECT_EQ(*c.name, cString("新既定"));
    EXPECT_TRUE(IsWindowEnabled(sheet()->m_hSheetWnd));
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

// The sheet's close box (the desktop's close request) closes it as Cancel
// does: an edit not applied stays out of the record.
// The program's loop sees it closed without waiting for another message
// (a mouse move or a key).
TEST_F(ProjectOptionsTest, TheCloseBoxClosesTheSheetAsCancelDoes) {
  Open();
  Click(0, 1502);
  HostWindowCloseRequested(sheet()->m_hSheetWnd);
  MSG message{};
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (manager_.PreTranslateMessage(&message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  EXPECT_EQ(slot_, nullptr);
  EXPECT_EQ(g_PrjOption.m_bStartBackup, Defaults().m_bStartBackup);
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
    if (const char* folder = std::getenv("MIRELUNE_SETTINGS_PNG")) {
      EXPECT_TRUE(windriver::SaveWindowPng(sheet()->m_hSheetWnd,
                                           (std::string(folder) + "/project_page" + std::to_string(i + 1) + ".png").c_str()));
    }
  }
  EXPECT_TRUE(host_->Boxes().empty());
}

}  // namespace
}  // namespace sheettest
