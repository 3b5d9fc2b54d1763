// Variable names and data\GValInfo.dat.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/log.h"
#include "data/msgbox.h"
#include "data/program.h"
#include "data/valinfo.h"
#include "tests/support/temp_dir.h"

using testsupport::Bytes;
using testsupport::ReadHostFile;
using testsupport::WriteHostFile;

namespace {

// Holds the text of each message box shown during a test; SetUp clears it, so a test sees only the
// boxes it caused.
std::vector<std::string> g_boxes;
// Installed by SetUp as the message box handler: it records the text and answers IDOK, so a
// failing load reports without waiting on a user.
int TakeBox(const char* text, const char*, UINT) {
  g_boxes.push_back(text);
  return IDOK;
}

class GValInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRecordVersion(kDataVersion, false);
    // Tests overwrite the global list freely; TearDown puts this copy back, so later tests see the
    // list as it was.
    saved_ = g_vGValInfo;
    g_boxes.clear();
    SetMessageBoxHandler(&TakeBox);
    // Saves and loads use data/GValInfo.dat, which the tests read and write under dir_, so the
    // data folder must exist before the first save.
    std::filesystem::create_directories(dir_.path() + "/data");
    // Load failures are reported through the report log.
    ASSERT_TRUE(CreateReportLog("Report.txt"));
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    // Tests switch the program kind and the error stop; resetting them here keeps one test from
    // leaking into the next.
    SetProgramKind(ProgramKind::Editor);
    g_bErrorStop = false;
    g_vGValInfo = saved_;
  }

  // A GValInfo.dat with `count` names "n0", "n1", ...
  static std::vector<uint8_t> FileWithNames(int count) {
    Bytes b;
    // Layout: version 981, the record count, then per record a raw member count of 0 and a string
    // member count of 1 (the counts checked in the first test) and the name. FileWithNames(1)
    // gives 981, 1, 0, 1, "n0".
    b.u32(981).u32(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) b.u32(0).u32(1).str(std::string("n").append(std::to_string(i)));
    return b.data();
  }

  testsupport::ScopedTempDir dir_;
  cVector<cEdValInfo> saved_;
};

TEST_F(GValInfoTest, NamesAreStoredAsTheRecordListFile) {
  cEdValInfo v;
  EXPECT_EQ(v.RawMemberCount(), 0u);
  EXPECT_EQ(v.StringMemberCount(), 1u);
  g_vGValInfo.Recreate(3);
  g_vGValInfo[0].m_strName = "n0";
  g_vGValInfo[1].m_strName = "n1";
  g_vGValInfo[2].m_strName = "n2";
  ASSERT_EQ(SaveGValInfo(), 1);
  EXPECT_EQ(ReadHostFile(dir_.path() + "/data/GValInfo.dat"), FileWithNames(3));

  g_vGValInfo.Recreate(3);
  ASSERT_EQ(LoadGValInfo(), 1);
  // Loading pads the list out to 1000 records, so entries past the three stored names are empty.
  ASSERT_EQ(g_vGValInfo.size(), 1000u);
  EXPECT_EQ(g_vGValInfo[2].m_strName, "n2");
  EXPECT_EQ(g_vGValInfo[3].m_strName, "");
}

TEST_F(GValInfoTest, TheListIsMadeExactly1000Long) {
  // 998 stored names leave the last two entries empty; 1002 lose the two extra, so index 999 holds
  // "n999" for both 1000 and 1002.
  for (int stored : {998, 1000, 1002}) {
    WriteHostFile(dir_.path() + "/data/GValInfo.dat", FileWithNames(stored));
    g_vGValInfo.clear();
    ASSERT_EQ(LoadGValInfo(), 1) << stored;
    ASSERT_EQ(g_vGValInfo.size(), 1000u) << stored;
    EXPECT_EQ(g_vGValInfo[997].m_strName, "n997");
    EXPECT_EQ(g_vGValInfo[999].m_strName, stored >= 1000 ? "n999" : "");
  }
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(GValInfoTest, AFailedLoadIsReportedAndChangesNothing) {
  struct {
    ProgramKind kind;
    const char* text;
  } cases[] = {
      {ProgramKind::Editor,
       "data\\GValInfo.dat の読み込みに失敗しました！\nこのファイルが存在しない場合は「default」フォルダから「data」フォルダへ同名のファイルをコピーして下さい。"},
      {ProgramKind::Game, "data\\GValInfo.dat の読み込みに失敗しました！"},
  };
  for (const auto& c : cases) {
    g_boxes.clear();
    SetProgramKind(c.kind);
    g_vGValInfo.Recreate(2);
    g_vGValInfo[1].m_strName = "kept";
    // No file exists yet in this fresh directory, so the load fails. The editor's message adds
    // advice to copy the file from default, the game's does not, and the two records stay
    // untouched.
    EXPECT_EQ(LoadGValInfo(), 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], c.text);
    ASSERT_EQ(g_vGValInfo.size(), 2u);
    EXPECT_EQ(g_vGValInfo[1].m_strName, "kept");
  }
  // A damaged file too.
  std::vector<uint8_t> cut = FileWithNames(5);
  // Dropping 3 bytes cuts the last name short, so the read is damaged and the list keeps its two
  // entries.
  cut.resize(cut.size() - 3);
  WriteHostFile(dir_.path() + "/data/GValInfo.dat", cut);
  EXPECT_EQ(LoadGValInfo(), 0);
  EXPECT_EQ(g_vGValInfo.size(), 2u);
}

TEST_F(GValInfoTest, NothingIsSavedWhileTheErrorStopIsSet) {
  WriteHostFile(dir_.path() + "/data/GValInfo.dat", FileWithNames(4));
  // With the error stop set, the save returns 0 and the four-name file stays byte for byte as
  // written.
  g_bErrorStop = true;
  EXPECT_EQ(SaveGValInfo(), 0);
  EXPECT_EQ(ReadHostFile(dir_.path() + "/data/GValInfo.dat"), FileWithNames(4));
}

}  // namespace
