// The database window as a whole: what OK, Apply and Cancel do to the
// database and its files, the set of files written together or not at all,
// the world map's file, "新規", "クリア", "データ数" and the list commands,
// which never change an entry's number.
#include <functional>
#include <string>
#include <vector>

#include "tests/editor/database/database_sheet_fixture.h"

namespace dbtest {
namespace {

// The ten list files and the world map, in the order they are written.
std::vector<std::string> SetPaths() {
  std::vector<std::string> paths;
  for (int i = kPathAnimeSet; i <= kPathBgm; i += 2) paths.push_back(ProjectPaths[i].std());
  paths.push_back(ProjectPaths[kPathWorldMap].std());
  return paths;
}

template <class T>
cVector<T> SavedList(int pathIndex) {
  cVector<T> list;
  EXPECT_TRUE(LoadRecordList(list, ProjectPaths[pathIndex].c_str())) << ProjectPaths[pathIndex].c_str();
  return list;
}

std::vector<std::string> Names(const cVector<cEdAnime>& list) {
  std::vector<std::string> names;
  for (const cEdAnime& a : list) names.push_back(a.m_sName.std());
  return names;
}

TEST_F(DatabaseSheetTest, OkWithoutVisitingATabWritesEveryFile) {
  g_Database.m_vecAnime.At(1).m_sName = "走り";
  g_WorldMap.m_vChips.resize(3);
  Open();
  Close(PSBTN_OK);
  for (const std::string& path : SetPaths()) EXPECT_FALSE(HostFile(path.c_str()).empty()) << path;
  EXPECT_EQ(Names(SavedList<cEdAnime>(kPathAnime)), (std::vector<std::string>{"なし", "走り"}));
  cEdWorldMap saved;
  ASSERT_TRUE(saved.Load(ProjectPaths[kPathWorldMap].c_str()));
  EXPECT_EQ(saved.m_vChips.GetSize(), 3);
  EXPECT_TRUE(host_->Boxes().empty());
  // No file is left beside the set.
  for (const std::string& path : SetPaths()) {
    EXPECT_TRUE(HostFile((path + ".new").c_str()).empty());
    EXPECT_TRUE(HostFile((path + ".old").c_str()).empty());
  }
}

TEST_F(DatabaseSheetTest, EditsLiveInTheWorkingCopyUntilApplied) {
  g_Database.m_vecAnime.At(1).m_sName = "走り";
  Open();
  Show(kTabAnime);
  Type(kTabAnime, 1002, u8"歩き");
  Show(kTabSound);
  Show(kTabAnime);
  EXPECT_EQ(Text(kTabAnime, 1002), "歩き");
  EXPECT_EQ(Rows(kTabAnime, 1160)[0], "1 歩き");
  EXPECT_EQ(g_Database.m_vecAnime.At(1).m_sName.std(), "走り");
  Close(PSBTN_CANCEL);
  EXPECT_EQ(g_Database.m_vecAnime.At(1).m_sName.std(), "走り");
  EXPECT_TRUE(HostFile("data\\database\\Anime.dat").empty());
}

// The window's close box (the desktop's close request) closes it as Cancel
// does: the edits of the working copy stay out of the database.
TEST_F(DatabaseSheetTest, TheCloseBoxClosesTheWindowAsCancelDoes) {
  g_Database.m_vecAnime.At(1).m_sName = "走り";
  Open();
  Show(kTabAnime);
  Type(kTabAnime, 1002, u8"歩き");
  windriver::DesktopClose(sheet()->m_hSheetWnd);
  PassOneMessage();
  EXPECT_EQ(slot_, nullptr);
  EXPECT_EQ(g_Database.m_vecAnime.At(1).m_sName.std(), "走り");
}

TEST_F(DatabaseSheetTest, OkOnAnotherTabSavesAndClosesTheWindow) {
  Open();
  Show(kTabPicture);
  Type(kTabPicture, 1002, u8"Logo");
  Close(PSBTN_OK);
  EXPECT_EQ(SavedList<cEdPicture>(kPathPicture).At(1).m_sName.std(), "Logo");
  EXPECT_EQ(g_Database.m_vecPicture.At(1).m_sName.std(), "Logo");
}

// ---- the files as one set -------------------------------------------------------------

class DatabaseSaveTest : public DatabaseSheetTest {
 public:
  // Every file of the set saved once with the anime list named "前".
  void SaveFirstSet() {
    g_Database.m_vecAnime.At(1).m_sName = "前";
    Open();
    Close(PSBTN_OK);
    for (const std::string& path : SetPaths()) before_.push_back(HostFile(path.c_str()));
  }
  // A change on two tabs far apart, then Apply.
  void ChangeAndApply() {
    Open();
    Show(kTabAnime);
    Type(kTabAnime, 1002, u8"後");
    Show(kTabBgm);
    Type(kTabBgm, 1002, u8"曲");
    Show(kTabWorldChip);
    Type(kTabWorldChip, 1002, u8"海");
    Press(PSBTN_APPLYNOW);
  }
  void ExpectFilesAsBefore() {
    const std::vector<std::string> paths = SetPaths();
    for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(HostFile(paths[i].c_str()), before_[i]) << paths[i];
    for (const std::string& path : paths) EXPECT_TRUE(HostFile((path + ".new").c_str()).empty()) << path;
  }
  std::vector<std::vector<std::uint8_t>> before_;
};

TEST_F(DatabaseSaveTest, AFileThatCannotBeWrittenLeavesEveryFileAsItWas) {
  SaveFirstSet();
  SetWriteFaultHook([](const std::string& host) { return host.find("/Effect.dat") != std::string::npos; });
  ChangeAndApply();
  SetWriteFaultHook(nullptr);
  ExpectFilesAsBefore();
  auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "エラー");
  EXPECT_NE(boxes[0].text.find("data\\database\\Effect.dat の保存に失敗しました！"), std::string::npos) << boxes[0].text;
  // The window stays open with Apply enabled: the next Apply writes all.
  EXPECT_TRUE(ApplyEnabled());
  Press(PSBTN_APPLYNOW);
  EXPECT_FALSE(ApplyEnabled());
  EXPECT_EQ(SavedList<cEdAnime>(kPathAnime).At(1).m_sName.std(), "後");
  EXPECT_EQ(SavedList<cEdBgm>(kPathBgm).At(1).m_sName.std(), "曲");
  Close(PSBTN_CANCEL);
}

TEST_F(DatabaseSaveTest, ATargetThatCannotBeReplacedPutsTheReplacedOnesBack) {
  SaveFirstSet();
  // Read-only: its new content is written beside it, but cannot replace it.
  ASSERT_TRUE(SetFileAttributesA("data\\database\\Picture.dat", FILE_ATTRIBUTE_READONLY));
  ChangeAndApply();
  ExpectFilesAsBefore();
  for (const std::string& path : SetPaths()) EXPECT_TRUE(HostFile((path + ".old").c_str()).empty()) << path;
  auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("Picture.dat の保存に失敗しました！"), std::string::npos) << boxes[0].text;
  SetFileAttributesA("data\\database\\Picture.dat", FILE_ATTRIBUTE_NORMAL);
  Close(PSBTN_CANCEL);
}

TEST_F(DatabaseSaveTest, NothingIsWrittenOrSaidAfterAnErrorStop) {
  Open();
  Show(kTabAnime);
  Type(kTabAnime, 1002, u8"止");
  g_bErrorStop = true;
  Press(PSBTN_APPLYNOW);
  EXPECT_TRUE(host_->Boxes().empty());
  for (const std::string& path : SetPaths()) EXPECT_TRUE(HostFile(path.c_str()).empty()) << path;
  g_bErrorStop = false;
  Close(PSBTN_CANCEL);
}

// The world map's file keeps its map as saved; only the chips come from the
// database window, and cells naming a chip past the new list become chip 0.
TEST_F(DatabaseSheetTest, ApplyWritesTheChipsIntoTheWorldMapAsItsFileHoldsIt) {
  g_WorldMap.SetSize(4, 2);
  g_WorldMap.m_vChips.resize(3);
  g_WorldMap.m_vCells.At(g_WorldMap.CellIndex(1, 0)) = 2;
  g_WorldMap.m_vCells.At(g_WorldMap.CellIndex(2, 0)) = 1;
  g_WorldMap.m_strName = "保存済み";
  ASSERT_TRUE(g_WorldMap.Save(ProjectPaths[kPathWorldMap].c_str()));
  // Unsaved edits of the world-map window.
  g_WorldMap.m_strName = "未保存";
  g_WorldMap.m_vCells.At(g_WorldMap.CellIndex(3, 1)) = 1;

  Open();
  Show(kTabWorldChip);
  // Two chips instead of three, the second renamed.
  EXPECT_EQ(AnswerCount(kTabWorldChip, 2), 3);
  ClickRow(kTabWorldChip, 1486, 1);
  Type(kTabWorldChip, 1002, u8"森");
  Close(PSBTN_OK);

  cEdWorldMap saved;
  ASSERT_TRUE(saved.Load(ProjectPaths[kPathWorldMap].c_str()));
  EXPECT_EQ(saved.m_strName.std(), "保存済み");
  ASSERT_EQ(saved.m_vChips.GetSize(), 2);
  EXPECT_EQ(saved.m_vChips.At(1).m_sName.std(), "森");
  EXPECT_EQ(saved.m_vChips.At(0).m_nNumber, 0u);
  EXPECT_EQ(saved.m_vChips.At(1).m_nNumber, 1u);
  EXPECT_EQ(saved.m_vCells.At(saved.CellIndex(1, 0)), 0u);
  EXPECT_EQ(saved.m_vCells.At(saved.CellIndex(2, 0)), 1u);
  EXPECT_EQ(saved.m_vCells.At(saved.CellIndex(3, 1)), 0u);
  // The map in memory keeps the window's edits for its own save.
  EXPECT_EQ(g_WorldMap.m_strName.std(), "未保存");
  EXPECT_EQ(g_WorldMap.m_vCells.At(g_WorldMap.CellIndex(3, 1)), 1u);
  EXPECT_EQ(g_WorldMap.m_vChips.GetSize(), 2);
}

}  // namespace
}  // namespace dbtest

namespace dbtest {
namespace {

// ---- the list and its buttons --------------------------------------------------------

std::vector<std::string> WorkNames(cDatabasePageBase* page) {
  std::vector<std::string> names;
  for (const cEdAnime& a : static_cast<cAnimePage*>(page)->m_vecWork) names.push_back(a.m_sName.std());
  return names;
}

class DatabaseListTest : public DatabaseSheetTest {
 public:
  void OpenAnimeTab(std::vector<std::string> names) {
    g_Database.m_vecAnime.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i) g_Database.m_vecAnime.At(static_cast<int>(i)).m_sName = names[i].c_str();
    Open();
    Show(kTabAnime);
  }
  cAnimePage* page() { return static_cast<cAnimePage*>(Page(kTabAnime)); }
};

// Cut, copy, paste and the other list commands, by keys and by the pop-up
// menu: entries are reset or overwritten in place, never moved, so every
// entry keeps the number stages and flows know it by.
TEST_F(DatabaseListTest, ListCommandsNeverChangeAnEntrysNumber) {
  OpenAnimeTab({"なし", "A", "B", "C", "D", "E"});
  struct Step {
    const char* what;
    std::function<void(DatabaseListTest&)> act;
    std::vector<std::string> names;
    int current;  // the entry the controls show
  };
  const Step steps[] = {
      {"Ctrl+X on B and C resets them",
       [](DatabaseListTest& t) {
         t.ClickRow(kTabAnime, 1160, 1);
         t.ClickRow(kTabAnime, 1160, 2, true);
         t.ListCommand(kTabAnime, 1160, 40009);
       },
       {"なし", "A", "", "", "D", "E"}, 3},
      {"Ctrl+V on E overwrites E with B and appends C",
       [](DatabaseListTest& t) {
         t.ClickRow(kTabAnime, 1160, 4);
         t.ListCommand(kTabAnime, 1160, 40007);
       },
       {"なし", "A", "", "", "D", "B", "C"}, 5},
      {"the menu's copy of A and paste on the end marker appends A",
       [](DatabaseListTest& t) {
         t.ClickRow(kTabAnime, 1160, 0);
         t.ListCommand(kTabAnime, 1160, 40039);
         t.ClickRow(kTabAnime, 1160, 6);
         t.ListCommand(kTabAnime, 1160, 40040);
       },
       {"なし", "A", "", "", "D", "B", "C", "A"}, 7},
      {"the menu's cut of D", [](DatabaseListTest& t) {
         t.ClickRow(kTabAnime, 1160, 3);
         t.ListCommand(kTabAnime, 1160, 40038);
       },
       {"なし", "A", "", "", "", "B", "C", "A"}, 4},
      {"Delete on three marked rows resets them",
       [](DatabaseListTest& t) {
         t.ClickRow(kTabAnime, 1160, 4);
         t.ClickRow(kTabAnime, 1160, 6, true);
         t.ListCommand(kTabAnime, 1160, 40008);
       },
       {"なし", "A", "", "", "", "", "", ""}, 7},
      {"Ctrl+I appends a default entry", [](DatabaseListTest& t) { t.ListCommand(kTabAnime, 1160, 40002); },
       {"なし", "A", "", "", "", "", "", "", ""}, 8},
      {"the menu's clear on A", [](DatabaseListTest& t) {
         t.ClickRow(kTabAnime, 1160, 0);
         t.ListCommand(kTabAnime, 1160, 40041);
       },
       {"なし", "", "", "", "", "", "", "", ""}, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(*this);
    EXPECT_EQ(WorkNames(page()), step.names);
    EXPECT_EQ(page()->m_List.m_Ctrl.GetCurIndex(), step.current);
    EXPECT_EQ(page()->m_CurRecord.m_sName.std(), step.names[static_cast<size_t>(step.current)]);
    EXPECT_EQ(Text(kTabAnime, 1002), step.names[static_cast<size_t>(step.current)]);
  }
  // A paste with nothing copied (the list's copy buffer emptied) beeps.
  page()->m_List.m_Ctrl.m_vecCopy.clear();
  host_->ClearRecords();
  ListCommand(kTabAnime, 1160, 40007);
  EXPECT_EQ(host_->Beeps().size(), 1u);
  Close(PSBTN_CANCEL);
}

TEST_F(DatabaseListTest, NewAndClearButtons) {
  OpenAnimeTab({"なし", "A", "B", "C"});
  Click(kTabAnime, kIdNew);
  EXPECT_EQ(WorkNames(page()), (std::vector<std::string>{"なし", "A", "B", "C", ""}));
  EXPECT_EQ(page()->m_List.m_Ctrl.GetCurIndex(), 4);
  EXPECT_EQ(Text(kTabAnime, 1036), "1");  // a default entry's sample
  ClickRow(kTabAnime, 1160, 0);
  ClickRow(kTabAnime, 1160, 1, false, true);
  Click(kTabAnime, kIdClear);
  EXPECT_EQ(WorkNames(page()), (std::vector<std::string>{"なし", "", "", "C", ""}));
  // The end-marker row is never cleared.
  ClickRow(kTabAnime, 1160, 4);
  Click(kTabAnime, kIdClear);
  EXPECT_EQ(WorkNames(page()).size(), 5u);
  Close(PSBTN_CANCEL);
}

TEST_F(DatabaseListTest, NewBeepsAtTheMostEntriesAList) {
  struct Case {
    int tab;
    int most;
  };
  for (const Case c : {Case{kTabPicture, 9999}, Case{kTabSound, 9999}, Case{kTabEffect, 999}, Case{kTabSwordType, 128}}) {
    SCOPED_TRACE(c.tab);
    g_Database = cEdDatabase();
    const int first = c.tab == kTabSwordType ? 0 : 1;
    if (c.tab == kTabPicture) g_Database.m_vecPicture.resize(c.most + first);
    if (c.tab == kTabSound) g_Database.m_vecSound.resize(c.most + first - 1);
    if (c.tab == kTabEffect) g_Database.m_vecEffect.resize(c.most + first);
    if (c.tab == kTabSwordType) g_Database.m_vecSwordType.resize(c.most);
    Open();
    Show(c.tab);
    host_->ClearRecords();
    Click(c.tab, kIdNew);
    // The sound list had one free place.
    EXPECT_EQ(host_->Beeps().size(), c.tab == kTabSound ? 0u : 1u);
    Click(c.tab, kIdNew);
    EXPECT_EQ(host_->Beeps().size(), c.tab == kTabSound ? 1u : 2u);
    Close(PSBTN_CANCEL);
  }
}

// "データ数" offers the entries the user sees and sets their number at the
// end of the list.
TEST_F(DatabaseListTest, CountSetsTheNumberOfEntriesShown) {
  struct Case {
    const char* what;
    int tab;
    int answer;
    int offered;
    int entries;  // in the list afterwards
  };
  const Case cases[] = {
      {"fewer animations", kTabAnime, 5, 8, 6},
      {"more animations", kTabAnime, 12, 5, 13},
      {"cancelled", kTabAnime, -1, 12, 13},
      {"animation sets (entry 0 shown)", kTabAnimeSet, 3, 1, 3},
      {"sword types beyond 128", kTabSwordType, 129, 1, 128},
      {"world chips", kTabWorldChip, 4, 1, 4},
      {"pictures", kTabPicture, 0, 1, 2},
  };
  g_Database.m_vecAnime.resize(9);
  g_Database.m_vecAnime.At(3).m_sName = "三";
  g_Database.m_vecAnime.At(6).m_sName = "六";
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show(c.tab);
    EXPECT_EQ(AnswerCount(c.tab, c.answer, c.answer < 0), c.offered);
  }
  auto* anime = static_cast<cAnimePage*>(Page(kTabAnime));
  EXPECT_EQ(anime->m_vecWork.GetSize(), 13);
  EXPECT_EQ(anime->m_vecWork.At(3).m_sName.std(), "三");
  EXPECT_EQ(anime->m_vecWork.At(6).m_sName.std(), "");  // dropped at 5, default at 12
  EXPECT_EQ(static_cast<cAnimeSetPage*>(Page(kTabAnimeSet))->m_vecWork.GetSize(), 3);
  EXPECT_EQ(static_cast<cSwordTypePage*>(Page(kTabSwordType))->m_vecWork.GetSize(), 128);
  EXPECT_EQ(static_cast<cWorldChipPage*>(Page(kTabWorldChip))->m_vecWork.GetSize(), 4);
  // 0 is below the least count: one picture stays.
  EXPECT_EQ(static_cast<cPicturePage*>(Page(kTabPicture))->m_vecWork.GetSize(), 2);
  Close(PSBTN_OK);
  EXPECT_EQ(g_Database.m_vecAnime.GetSize(), 13);
  EXPECT_EQ(g_WorldMap.m_vChips.GetSize(), 4);
}

// Lists that hold only their none entry, or nothing, get the entries a
// page edits when the page is made.
TEST_F(DatabaseSheetTest, ShortListsGrowToTheirFirstEditableEntry) {
  g_Database.m_vecAnime.resize(1);
  g_Database.m_vecSound.clear();
  g_Database.m_vecAnimeSet.clear();
  g_WorldMap.m_vChips.clear();
  Open();
  EXPECT_EQ(g_Database.m_vecAnime.GetSize(), 2);
  EXPECT_EQ(g_Database.m_vecSound.GetSize(), 2);
  EXPECT_EQ(g_Database.m_vecAnimeSet.GetSize(), 1);
  EXPECT_EQ(g_Database.m_vecAnimeSet.At(0).m_vecAnime.GetSize(), 4);
  ASSERT_EQ(g_WorldMap.m_vChips.GetSize(), 1);
  Show(kTabAnime);
  EXPECT_EQ(Rows(kTabAnime, 1160).size(), 2u);  // one entry and the end marker
  Show(kTabWorldChip);
  EXPECT_EQ(Rows(kTabWorldChip, 1486)[0], "1 ");
  EXPECT_EQ(Text(kTabWorldChip, 1488), "0");
  EXPECT_FALSE(Ticked(kTabWorldChip, 1487));
  Close(PSBTN_CANCEL);
}

// ---- file names and paths ------------------------------------------------------------

TEST_F(DatabaseSheetTest, SameAsFileNameTakesTheChosenFilesName) {
  testsupport::WriteHostFile(dir_.path() + "/bmp/picture/Boss.bmp", {0});
  testsupport::WriteHostFile(dir_.path() + "/bmp/picture/README", {0});
  g_Database.m_vecPicture.At(1).m_sName = "Old";
  Open();
  Show(kTabPicture);
  Click(kTabPicture, kIdSameAsFile);
  EXPECT_FALSE(Enabled(kTabPicture, kIdName));
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {dir_.path() + "/bmp/picture/Boss.bmp"}});
  Click(kTabPicture, kIdBrowse);
  const auto requests = host_->Choosers();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "ビットマップの選択");
  EXPECT_EQ(requests[0].defExt, "bmp");
  EXPECT_NE(requests[0].folder.find("picture"), std::string::npos) << requests[0].folder;
  EXPECT_EQ(Text(kTabPicture, kIdPath), ".\\bmp\\picture\\Boss.bmp");
  EXPECT_EQ(Text(kTabPicture, kIdName), "Boss");
  // A file without an extension leaves the name.
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {dir_.path() + "/bmp/picture/README"}});
  Click(kTabPicture, kIdBrowse);
  EXPECT_EQ(Text(kTabPicture, kIdPath), ".\\bmp\\picture\\README");
  EXPECT_EQ(Text(kTabPicture, kIdName), "Boss");
  // A cancelled chooser changes nothing.
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Cancel, {}});
  Click(kTabPicture, kIdBrowse);
  EXPECT_EQ(Text(kTabPicture, kIdPath), ".\\bmp\\picture\\README");
  Click(kTabPicture, kIdSameAsFile);
  EXPECT_TRUE(Enabled(kTabPicture, kIdName));
  EXPECT_EQ(Text(kTabPicture, kIdName), "Boss");
  Close(PSBTN_OK);
  EXPECT_EQ(g_Database.m_vecPicture.At(1).m_sName.std(), "Boss");
  EXPECT_EQ(g_Database.m_vecPicture.At(1).m_sPath.std(), ".\\bmp\\picture\\README");
}

TEST_F(DatabaseSheetTest, GiantCheckBoxEnablesTheSizeAndKeepsIt) {
  g_Database.m_vecCharaExcBmp.At(1).m_bGiant = 1;
  g_Database.m_vecCharaExcBmp.At(1).m_nGiantSize = 5;
  Open();
  Show(kTabCharaExcBmp);
  EXPECT_TRUE(Enabled(kTabCharaExcBmp, 1266));
  EXPECT_EQ(ComboChoice(kTabCharaExcBmp, 1266), 3);
  Click(kTabCharaExcBmp, 14391);
  EXPECT_FALSE(Enabled(kTabCharaExcBmp, 1266));
  EXPECT_EQ(ComboChoice(kTabCharaExcBmp, 1266), 3);
  Click(kTabCharaExcBmp, 14391);
  EXPECT_TRUE(Enabled(kTabCharaExcBmp, 1266));
  // A new entry: "×4", disabled.
  Click(kTabCharaExcBmp, kIdNew);
  EXPECT_FALSE(Enabled(kTabCharaExcBmp, 1266));
  EXPECT_EQ(ComboChoice(kTabCharaExcBmp, 1266), 0);
  Close(PSBTN_CANCEL);
}

// Applying rebuilds the editor's character bitmaps, also when their tab was
// never shown; a bitmap that cannot be read is told twice and the files are
// written all the same.
TEST_F(DatabaseSheetTest, ApplyRebuildsTheCharacterBitmaps) {
  g_Database.m_vecCharaExcBmp.resize(3);
  g_Database.m_vecCharaExcBmp.At(2).m_sPath = "bmp\\chara_sp\\missing.bmp";
  Open();
  Close(PSBTN_OK);
  // (The picture loader has told first that it cannot read the file.)
  auto boxes = host_->Boxes();
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[boxes.size() - 2].text, "bmp\\chara_sp\\missing.bmp の読み込みに失敗！");
  EXPECT_EQ(boxes.back().text, "キャラの専用bmpの生成に失敗しました！");
  EXPECT_FALSE(HostFile("data\\database\\Bmp_CharaExc.dat").empty());
  // An entry without a path is skipped without a word.
  g_Database.m_vecCharaExcBmp.At(2).m_sPath = "";
  host_->ClearRecords();
  Open();
  Close(PSBTN_OK);
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_EQ(g_vCharaExcSurfaces.size(), 6u);
}

}  // namespace
}  // namespace dbtest
