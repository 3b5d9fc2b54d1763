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
