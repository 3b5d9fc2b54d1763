// Error log and report log.
#include <gtest/gtest.h>

#include "data/log.h"
#include "data/msgbox.h"
#include "data/program.h"
#include "data/record.h"
#include "tests/support/temp_dir.h"

using testsupport::HostFileExists;
using testsupport::ReadHostFile;
using testsupport::ScopedTempDir;

namespace {
// Reads the file as raw bytes and copies them into a string, so the comparisons below see each CR
// LF pair exactly as written.
std::string Text(const std::string& hostPath) {
  auto b = ReadHostFile(hostPath);
  return std::string(b.begin(), b.end());
}

// Every box the code under test shows, as "caption|text". SetUp clears it, so each test counts
// only its own boxes.
std::vector<std::string> g_boxes;
// Installed as the message box handler. It records the box and answers IDOK, so no real box
// appears and the tests can check both the count and the text.
int RecordBox(const char* text, const char* caption, UINT) {
  g_boxes.push_back(std::string(caption) + "|" + text);
  return IDOK;
}

class LogTest : public ::testing::Test {
 protected:
  // Clears g_bErrorStop because FatalErrorF sets it, and a value left over from one test would
  // carry into the next.
  void SetUp() override {
    g_bErrorStop = false;
    g_boxes.clear();
    SetMessageBoxHandler(&RecordBox);
  }
  // Turns the error log off with an empty name and removes the handler, so the next test starts
  // with no log and no recorder.
  void TearDown() override {
    SetErrorLog(0, "");
    SetMessageBoxHandler(nullptr);
    g_bErrorStop = false;
  }
  // The tests expect every log file under this folder's path.
  ScopedTempDir dir_;
};
}  // namespace

// At error log level 0, neither ErrorLog nor ErrorLogF creates the file. FatalErrorF still sets
// g_bErrorStop and raises the close request count by exactly one, even with a null window.
TEST_F(LogTest, ErrorLogOffWritesNothingButFatalStillCloses) {
  SetErrorLog(0, "EC_Game.txt");
  ErrorLog("x");
  ErrorLogF("%d", 1);
  EXPECT_FALSE(HostFileExists(dir_.path() + "/EC_Game.txt"));
  const int before = GetCloseRequestCount();
  FatalErrorF(nullptr, "boom %d", 1);
  EXPECT_TRUE(g_bErrorStop);
  EXPECT_EQ(GetCloseRequestCount(), before + 1);
  EXPECT_FALSE(HostFileExists(dir_.path() + "/EC_Game.txt"));
}

// The file first holds "old" and ends holding only this run's two lines. So the first write of a
// run truncates instead of appending, and each line ends in CR LF.
TEST_F(LogTest, FirstWriteOfARunReplacesTheOldLog) {
  testsupport::WriteHostFile(dir_.path() + "/EC_Editor.txt", {'o', 'l', 'd'});
  SetErrorLog(1, "EC_Editor.txt");
  ErrorLog("one");
  ErrorLogF("two %d", 2);
  EXPECT_EQ(Text(dir_.path() + "/EC_Editor.txt"), "one\r\ntwo 2\r\n");
}

// Without CreateReportLog, both report calls return 0, yet ReportErrorF still reaches the box
// handler exactly once.
TEST_F(LogTest, ReportLogBeforeCreationWritesNothingButErrorsAreStillShown) {
  EXPECT_EQ(ReportLog("x"), 0);
  EXPECT_EQ(ReportErrorF("%s", "y"), 0);
  ASSERT_EQ(g_boxes.size(), 1u);
}

TEST_F(LogTest, ReportLogLinesAndReadyTexts) {
  testsupport::WriteHostFile(dir_.path() + "/Report_Game.txt", {'o', 'l', 'd'});
  // CreateReportLog empties an existing file at once, before any line is written.
  ASSERT_EQ(CreateReportLog("Report_Game.txt"), 1);
  EXPECT_EQ(Text(dir_.path() + "/Report_Game.txt"), "");
  // With the error log on, the test can check which report calls also copy their line into
  // EC_Game.txt.
  SetErrorLog(1, "EC_Game.txt");
  EXPECT_EQ(ReportLogF("App : ver %s", "981"), 1);
  EXPECT_EQ(ReportLog("100%d sure"), 1);   // a ready text is not a format
  EXPECT_EQ(ReportLog("two\nlines"), 1);   // text mode: each line feed is CR LF
  EXPECT_EQ(ReportLogBothF("both %d", 3), 1);
  EXPECT_EQ(ReportErrorF("読み込み失敗 %s", "a.dat"), 1);
  EXPECT_EQ(Text(dir_.path() + "/Report_Game.txt"),
            "App : ver 981\r\n100%d sure\r\ntwo\r\nlines\r\nboth 3\r\n"
            "\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94\x73 a.dat\r\n");
  // Only the lines from ReportLogBothF and ReportErrorF reach the error log. The plain ReportLog
  // and ReportLogF lines stay out of it.
  EXPECT_EQ(Text(dir_.path() + "/EC_Game.txt"),
            "both 3\r\n\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94\x73 a.dat\r\n");
  // Of all the report calls, only ReportErrorF shows a box.
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], std::string("エラー|") + "読み込み失敗 a.dat");
}

TEST_F(LogTest, ReportLogDeletedWhileRunningReturnsZero) {
  ASSERT_EQ(CreateReportLog("Report_Editor.txt"), 1);
  // Removes the report file after creation. The next write returns 0 and does not create the file
  // again.
  std::remove((dir_.path() + "/Report_Editor.txt").c_str());
  EXPECT_EQ(ReportLog("x"), 0);
  EXPECT_FALSE(HostFileExists(dir_.path() + "/Report_Editor.txt"));
  // A failed save is shown all the same, although its line is lost.
  EXPECT_EQ(ReportErrorF("%s の保存に失敗しました！", "a.dat"), 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], std::string("エラー|") + "a.dat の保存に失敗しました！");
}

// DebugErrorBoxF shows nothing and returns 0 at log level 0. At level 1 it shows a box and returns
// the handler's answer, IDOK.
TEST_F(LogTest, DebugErrorBoxOnlyWhileTheErrorLogIsOn) {
  SetErrorLog(0, "EC.txt");
  EXPECT_EQ(DebugErrorBoxF("%s", "削除失敗！"), 0);
  EXPECT_TRUE(g_boxes.empty());
  SetErrorLog(1, "EC.txt");
  EXPECT_EQ(DebugErrorBoxF("%s", "削除失敗！"), IDOK);
  ASSERT_EQ(g_boxes.size(), 1u);
}
