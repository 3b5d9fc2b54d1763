// The whole project: the editor's and the game's loads in their order, the
// failure of each file with its report, the rewrite of files of older data
// versions, and saving every file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/log.h"
#include "data/msgbox.h"
#include "data/paths.h"
#include "data/program.h"
#include "data/project.h"
#include "data/record.h"
#include "platform/fs/files.h"
#include "tests/data/project_test_util.h"
#include "tests/support/temp_dir.h"

using testsupport::ReadHostFile;
using testsupport::ScopedTempDir;
using testsupport::WriteHostFile;

namespace {

// The text of every message box, in order; a successful run leaves it empty, a failed file adds
// its report.
std::vector<std::string> g_boxes;

// Records only the text and answers IDOK, so a load or save goes on without a real dialog.
int RecordBox(const char* text, const char*, UINT) {
  g_boxes.emplace_back(text);
  return IDOK;
}

// ProjectPaths uses backslashes; turning them into '/' gives the relative path the host file
// helpers take.
std::string Host(int pathIndex) {
  std::string p = ProjectPaths[pathIndex].c_str();
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

// The stored version is the little-endian 32-bit word at the start of the file; a file shorter
// than four bytes gives 0.
uint32_t StoredVersion(int pathIndex) {
  const auto bytes = ReadHostFile(Host(pathIndex));
  if (bytes.size() < 4) return 0;
  // The top byte is widened to uint32_t before shifting by 24, so its high bit never passes
  // through a signed int.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Only the first four bytes are replaced, so the rest of the file stays intact while its version
// changes.
void SetStoredVersion(int pathIndex, uint32_t version) {
  auto bytes = ReadHostFile(Host(pathIndex));
  ASSERT_GE(bytes.size(), 4u);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(version >> (8 * i));
  WriteHostFile(Host(pathIndex), bytes);
}

class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRecordVersion(kDataVersion, false);
    SetProgramKind(ProgramKind::Editor);
    g_bErrorStop = false;
    g_boxes.clear();
    SetMessageBoxHandler(&RecordBox);
    // Every test gets a fresh Report.txt; if it cannot be created, the test stops in SetUp.
    ASSERT_TRUE(CreateReportLog("Report.txt"));
    projtest::ResetProjectRecords();
    projtest::CopyTemplate(dir_.path() + "/data");
  }
  void TearDown() override {
    SetWriteFaultHook(nullptr);
    SetMessageBoxHandler(nullptr);
    SetProgramKind(ProgramKind::Editor);
    SetRecordVersion(kDataVersion, false);
    g_bErrorStop = false;
    projtest::ResetProjectRecords();
  }

  // Marks records so that a test can tell whether a load replaced them.
  static void MarkRecords() {
    // Each marker differs from the template's value, as EditorLoadsTheWholeProject checks against
    // default-built records.
    g_System.m_strTitle = "marked";
    g_PrjOption.m_nBackupHours = 77;
    g_WorldMap.m_nWidth = 3;
  }

  ScopedTempDir dir_;
};

TEST_F(ProjectTest, EditorLoadsTheWholeProject) {
  MarkRecords();
  // Nine entries before the load; the template's two must replace them, not be added to them.
  g_Database.m_vecSound.resize(9);
  ASSERT_TRUE(LoadEditorProject());
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(g_vGValInfo.GetSize(), kVariableCount);
  EXPECT_EQ(g_Database.m_vecSound.GetSize(), 2);
  EXPECT_EQ(g_System.m_strTitle.std(), cEdSystem().m_strTitle.std());
  EXPECT_EQ(g_PrjOption.m_nBackupHours, cEdPrjOption().m_nBackupHours);
  EXPECT_EQ(g_WorldMap.m_nWidth, cEdWorldMap().m_nWidth);
}

// The first file that fails stops the load: its report names it, and the
// records loaded after it keep what they held.
TEST_F(ProjectTest, EditorLoadStopsAtTheFirstFailedFile) {
  struct Case {
    int path;
    bool systemKept, optionKept, worldKept;
  };
  // The rows show the load order: variable names, database files and the system file are read
  // before the system record changes; after them come the common palette, the project options and
  // the world map, and each failure keeps every later record marked.
  const Case cases[] = {
      {kPathGValInfo, true, true, true},         {kPathAnime, true, true, true},
      {kPathBgm, true, true, true},              {kPathSystem, true, true, true},
      {kPathCommonPalette, false, true, true},   {kPathPrjOption, false, true, true},
      {kPathWorldMap, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ProjectPaths[c.path].c_str());
    std::filesystem::remove_all(dir_.path() + "/data");
    projtest::CopyTemplate(dir_.path() + "/data");
    // Only that one file is removed from a fresh copy.
    std::filesystem::remove(Host(c.path));
    g_boxes.clear();
    MarkRecords();
    EXPECT_FALSE(LoadEditorProject());
    ASSERT_EQ(g_boxes.size(), 1u);
    // The box must begin with the file's path, followed by the load-failure wording for a missing
    // file.
    EXPECT_EQ(g_boxes[0].rfind(ProjectPaths[c.path].std() + " の読み込みに失敗しました！\nこのファイルが存在しない", 0),
              0u)
        << g_boxes[0];
    EXPECT_EQ(g_System.m_strTitle.std() == "marked", c.systemKept);
    EXPECT_EQ(g_PrjOption.m_nBackupHours == 77u, c.optionKept);
    EXPECT_EQ(g_WorldMap.m_nWidth == 3, c.worldKept);
  }
}

// A damaged or newer file changes nothing of its record and is reported with
// the matching words.
TEST_F(ProjectTest, DamagedAndNewerFilesLeaveTheirRecords) {
  const int paths[] = {kPathSystem, kPathPrjOption, kPathWorldMap};
  for (int path : paths) {
    for (bool newer : {false, true}) {
      SCOPED_TRACE(std::string(ProjectPaths[path].c_str()) + (newer ? " newer" : " damaged"));
      std::filesystem::remove_all(dir_.path() + "/data");
      projtest::CopyTemplate(dir_.path() + "/data");
      if (newer) {
        // A newer file has the version word one above kDataVersion; a damaged one is cut to half
        // its length.
        SetStoredVersion(path, kDataVersion + 1);
      } else {
        auto bytes = ReadHostFile(Host(path));
        bytes.resize(bytes.size() / 2);
        WriteHostFile(Host(path), bytes);
      }
      g_boxes.clear();
      MarkRecords();
      EXPECT_FALSE(LoadEditorProject());
      ASSERT_EQ(g_boxes.size(), 1u);
      EXPECT_NE(g_boxes[0].find(ProjectPaths[path].std()), std::string::npos);
      // The newer-version wording appears only for the newer file.
      EXPECT_EQ(g_boxes[0].find("上位のバージョン") != std::string::npos, newer);
      if (path == kPathSystem) {
        EXPECT_EQ(g_System.m_strTitle.std(), "marked");
      }
      if (path == kPathPrjOption) {
        EXPECT_EQ(g_PrjOption.m_nBackupHours, 77u);
      }
      // The world map is loaded after all three files, so it stays marked in every case.
      EXPECT_EQ(g_WorldMap.m_nWidth, 3);
    }
  }
}

// After a load the editor rewrites the system settings, the database lists and
// the world map when they were stored by an older version; the common
// palette, project options and variable names stay as they were.
TEST_F(ProjectTest, EditorRewritesOlderFilesAfterLoading) {
  std::filesystem::remove_all(dir_.path() + "/data");
  // The template is written with record version 980 and the version is then restored, so every
  // file starts out stored as 980.
  SetRecordVersion(980, false);
  ASSERT_TRUE(WriteDefaultTemplate());
  SetRecordVersion(kDataVersion, false);
  // WriteDefaultTemplate writes into default, which is then moved to become the project.
  std::filesystem::rename(dir_.path() + "/default", dir_.path() + "/data");
  // One list already current: it is left alone.
  std::filesystem::copy_file(projtest::TemplateFolder() / "database" / "Sound.dat", Host(kPathSound),
                             std::filesystem::copy_options::overwrite_existing);
  // Its write time must stay the same, which shows a current file is not rewritten.
  const auto soundTime = std::filesystem::last_write_time(Host(kPathSound));
  ASSERT_TRUE(LoadEditorProject()) << (g_boxes.empty() ? "" : g_boxes[0]);
  EXPECT_TRUE(g_boxes.empty());
  const int rewritten[] = {kPathSystem, kPathWorldMap, kPathAnimeSet, kPathAnime, kPathCharaExcBmp, kPathSwordType,
                           kPathEffect, kPathCharaEffect, kPathScrEffect, kPathPicture, kPathBgm};
  for (int path : rewritten) EXPECT_EQ(StoredVersion(path), kDataVersion) << ProjectPaths[path].c_str();
  for (int path : {kPathCommonPalette, kPathPrjOption, kPathGValInfo})
    EXPECT_EQ(StoredVersion(path), 980u) << ProjectPaths[path].c_str();
  EXPECT_EQ(std::filesystem::last_write_time(Host(kPathSound)), soundTime);
}

TEST_F(ProjectTest, GameLoadsInItsOrderWithItsMessages) {
  SetProgramKind(ProgramKind::Game);
  SetRecordVersion(kDataVersion, true);
  ASSERT_TRUE(LoadGameProject());
  EXPECT_TRUE(g_boxes.empty());

  struct Case {
    int path;
    std::vector<std::string> boxes;
  };
  // Each case removes one file and expects exactly these boxes in this order; a failed Picture.dat
  // adds a second box for the whole database.
  const Case cases[] = {
      {kPathPicture, {"data\\database\\Picture.dat の読み込みに失敗しました！", "データベースの読み込みに失敗…"}},
      {kPathSystem, {"data\\System.dat の読み込みに失敗…"}},
      {kPathWorldMap, {"data\\WorldMap.dat のロードに失敗！"}},
      {kPathCommonPalette, {"data\\CommonPalette.cplt4 のロードに失敗！"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ProjectPaths[c.path].c_str());
    std::filesystem::remove_all(dir_.path() + "/data");
    projtest::CopyTemplate(dir_.path() + "/data");
    std::filesystem::remove(Host(c.path));
    g_boxes.clear();
    EXPECT_FALSE(LoadGameProject());
    EXPECT_EQ(g_boxes, c.boxes);
  }
}

TEST_F(ProjectTest, SaveWritesEveryFileAndReportsTheFailedOnes) {
  ASSERT_TRUE(LoadEditorProject());
  // Four records are changed, then saved, reset and reloaded to see that each one came back.
  g_System.m_strTitle = "saved title";
  g_vGValInfo[5].m_strName = "five";
  g_Database.m_vecSound.resize(4);
  g_PrjOption.m_nBackupHours = 12;
  ASSERT_TRUE(SaveProject());
  projtest::ResetProjectRecords();
  ASSERT_TRUE(LoadEditorProject());
  EXPECT_EQ(g_System.m_strTitle.std(), "saved title");
  EXPECT_EQ(g_vGValInfo[5].m_strName.std(), "five");
  EXPECT_EQ(g_Database.m_vecSound.GetSize(), 4);
  EXPECT_EQ(g_PrjOption.m_nBackupHours, 12u);

  // A file that cannot be written keeps its old content; the others are saved.
  g_System.m_strTitle = "not saved";
  g_PrjOption.m_nBackupHours = 13;
  // System.dat's write fails: SaveProject returns false and names it in one box, yet the reload
  // shows the project options saved with 13 while the old title remains.
  SetWriteFaultHook([](const std::string& host) { return host.find("System.dat") != std::string::npos; });
  g_boxes.clear();
  EXPECT_FALSE(SaveProject());
  SetWriteFaultHook(nullptr);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], "data\\System.dat の保存に失敗しました！");
  projtest::ResetProjectRecords();
  ASSERT_TRUE(LoadEditorProject());
  EXPECT_EQ(g_System.m_strTitle.std(), "saved title");
  EXPECT_EQ(g_PrjOption.m_nBackupHours, 13u);
}

TEST_F(ProjectTest, NothingIsSavedAfterTheErrorStop) {
  // Every file before the attempt, to prove that nothing was written.
  const auto before = projtest::FolderFiles(dir_.path() + "/data");
  g_System.m_strTitle = "never written";
  g_bErrorStop = true;
  EXPECT_FALSE(SaveProject());
  // RewriteOldFiles also returns false under the error stop.
  EXPECT_FALSE(RewriteOldFiles());
  g_bErrorStop = false;
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(projtest::FolderFiles(dir_.path() + "/data"), before);
}

}  // namespace
