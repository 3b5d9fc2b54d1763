// File existence, file times and showing a folder in the file manager.
#include <gtest/gtest.h>

#include <string>

#include "media/fileinfo.h"
#include "platform/fs/files.h"
#include "platform/host/headless/headless_backend.h"
#include "tests/support/temp_dir.h"

namespace {

// Host paths are UTF-8; narrow literals here are Shift-JIS.
std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Each test runs on a headless host backend that SetUp installs and TearDown removes, with its
// files written under a scoped temporary folder.
class FileInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallHost(std::make_unique<HeadlessBackend>());
    // This is the file the time tests read, and its parent is the folder the existence tests
    // expect.
    testsupport::WriteHostFile(dir_.path() + "/replay/a.rpl4_981", {1, 2, 3});
    // "表" is 0x95 0x5C in Shift-JIS: its second byte is a backslash.
    testsupport::WriteHostFile(dir_.path() + Utf8(u8"/表/x.txt"), {4});
  }
  void TearDown() override { InstallHost(nullptr); }
  testsupport::ScopedTempDir dir_;
};

TEST_F(FileInfo, FileExistsForFilesAndFolders) {
  struct Case {
    const char* path;
    BOOL expected;
  } cases[] = {
      {"replay\\a.rpl4_981", TRUE}, {"replay", TRUE},       {"replay\\", TRUE},
      {"表\\x.txt", TRUE},          {"replay\\b.rpl", FALSE}, {"", FALSE},
  };
  // A folder exists with or without a trailing backslash, while a missing file and an empty path
  // give FALSE.
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.path), c.expected) << c.path;
  EXPECT_FALSE(FileExists(nullptr));
}

TEST_F(FileInfo, FileTimesOfAFile) {
  FILETIME creation{}, access{}, write{};
  ASSERT_EQ(GetFileTimes("replay\\a.rpl4_981", &creation, &access, &write), 1);
  FILETIME expected{};
  ASSERT_TRUE(GetFileLastWriteTime("replay\\a.rpl4_981", &expected));
  EXPECT_EQ(write.dwHighDateTime, expected.dwHighDateTime);
  // FILETIME counts 100-nanosecond ticks, so dividing the low parts by 10,000,000 compares them to
  // the second.
  EXPECT_EQ(write.dwLowDateTime / 10000000u, expected.dwLowDateTime / 10000000u);
  // Made moments ago: after 2020 (a FILETIME high part above 0x01D5...).
  EXPECT_GT(creation.dwHighDateTime, 0x01D5B000u);
  EXPECT_GT(access.dwHighDateTime, 0x01D5B000u);
  // Null output pointers are accepted, and the call still reports success.
  EXPECT_EQ(GetFileTimes("replay\\a.rpl4_981", nullptr, nullptr, nullptr), 1);
}

TEST_F(FileInfo, FileTimesFailWithoutTouchingTheOutputs) {
  // Both a missing file and a folder fail with 0, and the prefilled outputs must keep their
  // values.
  for (const char* path : {"replay\\missing.rpl", "replay"}) {
    FILETIME creation{7, 7}, access{8, 8}, write{9, 9};
    EXPECT_EQ(GetFileTimes(path, &creation, &access, &write), 0) << path;
    EXPECT_EQ(creation.dwLowDateTime, 7u);
    EXPECT_EQ(access.dwLowDateTime, 8u);
    EXPECT_EQ(write.dwHighDateTime, 9u);
  }
}

TEST_F(FileInfo, ShowInExplorerOpensTheFolderOfThePath) {
  ShowInExplorer("replay\\a.rpl4_981", nullptr);
  ShowInExplorer("表\\x.txt", nullptr);
  ShowInExplorer("plain.txt", nullptr);
  auto folders = GetHeadlessBackend()->OpenedFolders();
  // Each call records the parent folder of its path as a UTF-8 host path with a trailing slash,
  // and a bare file name gives the temporary folder itself.
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(folders[0], dir_.path() + "/replay/");
  EXPECT_EQ(folders[1], dir_.path() + Utf8(u8"/表/"));
  EXPECT_EQ(folders[2], dir_.path() + "/");
}

}  // namespace
