// The system report: its lines in their order and formats, and the queries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/log.h"
#include "media/sysreport.h"
#include "platform/host/headless/headless_backend.h"
#include "tests/support/temp_dir.h"

namespace {

// Splits the file at hostPath on each CRLF pair. Text after the last CRLF is dropped, so
// "a\r\nb\r\nc" gives {"a", "b"}, and a report whose last line lacks the terminator comes up one
// line short.
std::vector<std::string> Lines(const std::string& hostPath) {
  auto bytes = testsupport::ReadHostFile(hostPath);
  std::string all(bytes.begin(), bytes.end());
  std::vector<std::string> out;
  size_t start = 0, at;
  while ((at = all.find("\r\n", start)) != std::string::npos) {
    out.push_back(all.substr(start, at - start));
    start = at + 2;
  }
  return out;
}

TEST(SystemReport, WritesTheLinesInOrder) {
  testsupport::ScopedTempDir dir;
  InstallHost(std::make_unique<HeadlessBackend>());
  ASSERT_EQ(CreateReportLog("Report_Editor.txt"), 1);
  ReportLogF("App : ver %s", "981");
  ASSERT_EQ(WriteSystemReport(), 1);
  const auto lines = Lines(dir.path() + "/Report_Editor.txt");
  // Each label is a prefix: rfind(label, 0) is 0 only when the line starts with it. Because the
  // sizes must match first, an extra or missing report line fails before any prefix is checked.
  const std::vector<std::string> labels = {"App : ver 981", "OS : ",        "CPU : ",
                                           "Mem Total : ",  "Mem Free : ",  "Vir Total : ",
                                           "Vir Free : ",   "HD Free : ",   "Display : ",
                                           "System Font : "};
  ASSERT_EQ(lines.size(), labels.size());
  for (size_t i = 0; i < labels.size(); ++i)
    EXPECT_EQ(lines[i].rfind(labels[i], 0), 0u) << lines[i];
  // Totals carry three decimals, free figures none.
  EXPECT_NE(lines[3].find('.'), std::string::npos);
  EXPECT_EQ(lines[3].substr(lines[3].size() - 2), "MB");
  EXPECT_EQ(lines[4].find('.'), std::string::npos);
  // The offset of 10 skips the ten characters of "HD Free : ". strtod stops at the first character
  // that cannot belong to a number, so any unit after the figure is ignored.
  const double hdFree = std::strtod(lines[7].c_str() + 10, nullptr);
  EXPECT_LE(hdFree, 2048.0);
  EXPECT_EQ(lines[8], "Display : (640,480)");  // the headless backend's screen
  // Removes the backend so later tests in this process start without it.
  InstallHost(nullptr);
}

TEST(SystemReport, NothingWithoutAReportLog) {
  testsupport::ScopedTempDir dir;
  ASSERT_EQ(CreateReportLog("Report_Game.txt"), 1);
  // The relative name removes the log just created in the temporary directory; the final check
  // confirms it is gone, so WriteSystemReport returns 0 without recreating it.
  std::remove("Report_Game.txt");
  EXPECT_EQ(WriteSystemReport(), 0);
  EXPECT_FALSE(testsupport::HostFileExists(dir.path() + "/Report_Game.txt"));
}

// The cap is 2147483647. (1 << 31) is one above it and is cut down to it; (1 << 31) - 1 equals it
// and passes unchanged, as do small values and 0.
TEST(SystemReport, DiskFigureIsCappedAt2GB) {
  struct Case {
    ULONGLONG bytes;
    DWORD expected;
  } cases[] = {
      {10ULL << 30, 2147483647u},
      {1ULL << 31, 2147483647u},
      {(1ULL << 31) - 1, 2147483647u},
      {5, 5},
      {0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ClampDiskFree(c.bytes), c.expected);
  EXPECT_LE(GetDiskFree(nullptr), 2147483647u);
  // A path that does not exist yields 0 rather than an error value.
  EXPECT_EQ(GetDiskFree("Z:\\no\\such\\folder\\at\\all"), 0u);
}

TEST(SystemReport, VersionQueriesSeeThePlatformLevel) {
  char name[256];
  int major = 0, minor = -1;
  // minor starts at -1 so a call that leaves it unwritten fails the check below.
  GetOsName(name, &major, &minor);
  EXPECT_GT(std::string(name).size(), 0u);
  EXPECT_EQ(major, kPlatformOsMajor);
  EXPECT_EQ(minor, kPlatformOsMinor);
  struct Case {
    int major, minor;
    BOOL atLeast, exact;
  } cases[] = {
      {5, 1, TRUE, FALSE}, {6, 0, TRUE, FALSE},   {6, 3, TRUE, FALSE},
      {10, 0, TRUE, TRUE}, {10, 1, FALSE, FALSE}, {11, 0, FALSE, FALSE},
  };
  // The table implies that versions compare major first, then minor: 6.3 counts as below 10.0
  // despite its larger minor, and only 10.0 matches exactly.
  for (const Case& c : cases) {
    EXPECT_EQ(IsOsVersionAtLeast(c.major, c.minor), c.atLeast) << c.major << "." << c.minor;
    EXPECT_EQ(IsOsVersion(c.major, c.minor), c.exact) << c.major << "." << c.minor;
  }
  EXPECT_EQ(GetDDIVersion(), 9);
}

TEST(SystemReport, ProcessorFromTheSystem) {
  CpuInfo info;
  GetCpuInfo(&info);
#if defined(__x86_64__)
  EXPECT_GT(std::string(info.szVendor).size(), 0u);
  EXPECT_TRUE(info.bSSE2);  // every x86-64 processor has it
#endif
  // Only a non-negative frequency is required, so 0 passes.
  EXPECT_GE(info.dFrequency, 0.0);
}

}  // namespace
