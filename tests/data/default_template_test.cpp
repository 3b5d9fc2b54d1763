// The default project template in assets/default/: exactly what the
// template writer makes, loadable by both programs, unchanged by a load and
// save, and holding what a maker's first stage needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/fileutil.h"
#include "data/log.h"
#include "data/msgbox.h"
#include "data/palette.h"
#include "data/paths.h"
#include "data/prjoption.h"
#include "data/program.h"
#include "data/project.h"
#include "data/record.h"
#include "data/stage.h"
#include "data/worldmap.h"
#include "tests/data/project_test_util.h"
#include "tests/support/temp_dir.h"

using testsupport::ScopedTempDir;

namespace {

std::vector<std::string> g_boxes;

int RecordBox(const char* text, const char*, UINT) {
  g_boxes.emplace_back(text);
  return IDOK;
}

class DefaultTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRecordVersion(kDataVersion, false);
    SetProgramKind(ProgramKind::Editor);
    g_bErrorStop = false;
    g_boxes.clear();
    SetMessageBoxHandler(&RecordBox);
    ASSERT_TRUE(CreateReportLog("Report.txt"));
    projtest::ResetProjectRecords();
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    SetProgramKind(ProgramKind::Editor);
    SetRecordVersion(kDataVersion, false);
    projtest::ResetProjectRecords();
  }
  ScopedTempDir dir_;
};

TEST_F(DefaultTemplateTest, CheckedInTemplateIsWhatTheDefaultsMake) {
  const auto expected = projtest::FolderFiles(projtest::TemplateFolder());
  ASSERT_EQ(expected.size(), 16u);
  // Records loaded before must not leak into the template.
  g_System.m_strTitle = "not a default";
  g_Database.m_vecBgm.resize(7);
  ASSERT_TRUE(WriteDefaultTemplate());
  EXPECT_EQ(projtest::FolderFiles(dir_.path() + "/default"), expected);
  EXPECT_EQ(g_System.m_strTitle.std(), "not a default");
  EXPECT_EQ(g_Database.m_vecBgm.GetSize(), 7);
}

TEST_F(DefaultTemplateTest, LoadAndSaveLeaveEveryFileByteIdentical) {
  projtest::CopyTemplate(dir_.path() + "/data");
  const auto expected = projtest::FolderFiles(projtest::TemplateFolder());
  ASSERT_TRUE(LoadEditorProject());
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(projtest::FolderFiles(dir_.path() + "/data"), expected);  // nothing was rewritten
  ASSERT_TRUE(SaveProject());
  EXPECT_EQ(projtest::FolderFiles(dir_.path() + "/data"), expected);
}

TEST_F(DefaultTemplateTest, GameLoadsTheTemplate) {
  projtest::CopyTemplate(dir_.path() + "/data");
  SetProgramKind(ProgramKind::Game);
  SetRecordVersion(kDataVersion, true);
  EXPECT_TRUE(LoadGameProject());
  EXPECT_TRUE(g_boxes.empty());
}

// A new story can be played at once: every cell of the template's world map,
// as the game reads it, names a chip of its list (which the game draws and
// asks whether it may be walked on), and the hero's start can be walked
// from.
TEST_F(DefaultTemplateTest, EveryCellOfTheWorldMapNamesAChip) {
  projtest::CopyTemplate(dir_.path() + "/data");
  SetProgramKind(ProgramKind::Game);
  SetRecordVersion(kDataVersion, true);
  ASSERT_TRUE(LoadGameProject());
  const cEdWorldMap& map = g_WorldMap;
  ASSERT_GE(map.m_vChips.GetSize(), 1);
  for (int y = 0; y < map.m_nHeight; ++y)
    for (int x = 0; x < map.m_nWidth; ++x)
      ASSERT_LT(map.m_vCells.At(map.CellIndex(x, y)), map.m_vChips.size()) << x << ", " << y;
  EXPECT_EQ(map.m_vChips.At(static_cast<int>(map.m_vCells.At(map.CellIndex(map.m_ptStart.x + 1, map.m_ptStart.y))))
                .m_bImpassable,
            0u);
  EXPECT_TRUE(g_boxes.empty());
}

// A new project can make a stage at once: the new-stage template the
// dialog names is there and loads, and the first character of a new stage
// palette ("データなし": the project's default entry), of the template's
// palette and of the common palette is the player, drawn as the hero.
TEST_F(DefaultTemplateTest, NewStageTemplateIsThereAndItsFirstCharacterIsThePlayer) {
  projtest::CopyTemplate(dir_.path() + "/data");
  ASSERT_TRUE(LoadEditorProject());
  cString found;
  ASSERT_TRUE(FindLatestBackup(found, ProjectPaths[kPathDefaultStage], "stg4"));
  EXPECT_STREQ(found.GetStr(), "data\\stg4\\Default.stg4_981");
  cEdStage stage;
  ASSERT_TRUE(stage.Load(found.GetStr()));
  cEdStage fresh;
  fresh.m_vChara.assign(1, cEdChara());
  fresh.Normalize();
  const struct {
    const char* what;
    const cEdChara& entry;
  } firsts[] = {
      {"default entry", g_PrjOption.m_DefChara},
      {"template stage palette", stage.m_vChara.At(1)},
      {"empty stage palette", fresh.m_vChara.At(1)},
      {"common palette", g_CommonPalette.m_vChara.At(1)},
  };
  for (const auto& first : firsts) {
    SCOPED_TRACE(first.what);
    EXPECT_EQ(first.entry.m_nControl, 0) << "not the player";
    EXPECT_EQ(first.entry.m_nGraphicNo, 1);
    EXPECT_EQ(first.entry.m_nGraphicKind, 1);
    EXPECT_GE(first.entry.m_vFlow.GetSize(), 1) << "a player without flows cannot move";
  }
  EXPECT_TRUE(g_boxes.empty());
}

}  // namespace
