// The default project template in assets/default/: exactly what the records'
// defaults make, loadable by both programs, and unchanged by a load and save.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/log.h"
#include "data/msgbox.h"
#include "data/program.h"
#include "data/project.h"
#include "data/record.h"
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
  ASSERT_EQ(expected.size(), 15u);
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

}  // namespace
