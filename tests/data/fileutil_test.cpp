#include "data/fileutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/log.h"
#include "data/msgbox.h"
#include "platform/fs/files.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::HostFileExists;
using testsupport::ReadHostFile;
using testsupport::ScopedTempDir;
using testsupport::WriteHostFile;

// A path buffer as the callers have it, filled with a marker past the text so
// that writes beyond the result show up.
struct PathBuf {
  char b[MAX_PATH];
  explicit PathBuf(const char* text = "") {
    std::memset(b, 'Z', sizeof(b));
    std::strcpy(b, text);
  }
  std::string str() const { return b; }
};

std::string Repeat(char c, size_t n) { return std::string(n, c); }

std::string CurrentDir() {
  char buf[MAX_PATH];
  EXPECT_GT(GetCurrentDirectoryA(MAX_PATH, buf), 0u);
  return buf;
}

// Names in a host folder, sorted.
std::vector<std::string> HostNames(const std::string& hostFolder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  std::string pattern = WinPathFromHost(hostFolder) + "\\*";
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (std::strcmp(data.cFileName, ".") && std::strcmp(data.cFileName, "..")) names.push_back(data.cFileName);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadText(const std::string& hostPath) {
  auto bytes = ReadHostFile(hostPath);
  return std::string(bytes.begin(), bytes.end());
}

void WriteText(const std::string& hostPath, const std::string& text) {
  WriteHostFile(hostPath, std::vector<uint8_t>(text.begin(), text.end()));
}

// ---- text -----------------------------------------------------------------

TEST(FileUtilText, IsDoubleByteAt) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"ソ", 1},          // 0x83 0x5C: the trail byte is a backslash
      {"あ", 1},          // 0x82 0xA0
      {"a", 0},
      {"\x83", 0},        // a lead byte before the terminator
      {"\x83\x20", 0},    // a lead byte before a byte that cannot follow it
      {"\xA0\x40", 0},    // 0xA0 is no lead byte
      {"\xFC\xFC", 1},
      {"\xFD\x40", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDoubleByteAt(c.text), c.expected) << c.text;
}

TEST(FileUtilText, CountChars) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"ア\r\nx", 3},      // the pair counts one, CR one, LF nothing
      {"\n\n\n", 0},
      {"ソフト", 3},
      {"a\x83", 2},        // a lone lead byte at the end counts as a byte
      {"\x83\x0A" "b", 2}, // a lead byte before LF: not a pair, LF not counted
      {"全角と半角ab", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(CountChars(c.text), c.expected) << c.text;
  EXPECT_EQ(CountChars(nullptr), 0);
}

// ---- folder and name parts ---------------------------------------------------

struct InOut {
  const char* in;
  const char* out;
};

TEST(FileUtilParts, StripDirectory) {
  const InOut cases[] = {
      {"a\\b\\c.bmp", "c.bmp"},
      {"a\\b\\", "b\\"},              // a backslash in the last position does not count
      {"a\\", "a\\"},
      {"\\", "\\"},
      {"\\x", "x"},
      {"abc", "abc"},
      {"", ""},
      {"bmp\\ソフト.bmp", "ソフト.bmp"},  // second byte of ソ is 0x5C
      {"ソフト.bmp", "ソフト.bmp"},
      {"アニメ\\a.bmp", "a.bmp"},     // メ ends with 0x81, a lead byte value
      {"a/b.bmp", "a/b.bmp"},         // a forward slash is no separator
      {"Z:\\p\\data\\stg4\\Stage01.stg4_981", "Stage01.stg4_981"},
  };
  for (const auto& c : cases) {
    PathBuf buf(c.in);
    StripDirectory(buf.b);
    EXPECT_EQ(buf.str(), c.out) << c.in;
    cString s(c.in);
    StripDirectory(s);
    EXPECT_EQ(s.std(), c.out) << c.in;
  }
}

TEST(FileUtilParts, TrimTrailingBackslashes) {
  const InOut cases[] = {
      {"data\\stg4\\a.stg4_981", "data\\stg4\\"},
      {"dir\\", "dir\\"},
      {"abc", ""},
      {"", ""},
      {"\\abc", "\\"},
      {"ソフト", ""},                  // 0x5C inside ソ is no separator
      {"bmp\\ソ", "bmp\\"},
      {"アニメ\\a.bmp", "アニメ\\"},
  };
  for (const auto& c : cases) {
    PathBuf buf(c.in);
    TrimTrailingBackslashes(buf.b);
    EXPECT_EQ(buf.str(), c.out) << c.in;
  }
}

TEST(FileUtilParts, ReplaceExtension) {
  struct Case {
    const char* source;
    const char* extension;
    const char* out;
    int result;
  } cases[] = {
      {"a.MID", "mid", "a.mid", 1},
      {"a.stg4_981", nullptr, "a", 1},
      {"a.mid", "", "a.", 1},
      {"x.tar.gz", "bz2", "x.tar.bz2", 1},
      {"a.b\\c", "d", "a.d", 1},      // the last dot of the whole path
      {"name.", "txt", "name.txt", 1},
      {"abc", "mid", "abc", 0},       // no dot: the copy, result 0
      {"data\\abc", nullptr, "data\\abc", 0},
  };
  for (const auto& c : cases) {
    PathBuf out("previous");
    EXPECT_EQ(ReplaceExtension(out.b, c.source, c.extension), c.result) << c.source;
    EXPECT_EQ(out.str(), c.out) << c.source;
    // The same buffer as source and destination.
    PathBuf same(c.source);
    EXPECT_EQ(ReplaceExtension(same.b, same.b, c.extension), c.result) << c.source;
    EXPECT_EQ(same.str(), c.out) << c.source;
  }
}

TEST(FileUtilParts, StripExtension) {
  struct Case {
    const char* in;
    const char* out;
    int result;
  } cases[] = {
      {"x.tar.gz", "x.tar", 1},
      {"a.", "a", 1},
      {".hidden", "", 1},
      {"abc", "abc", 0},
      {"a.b\\c", "a", 1},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    PathBuf buf(c.in);
    EXPECT_EQ(StripExtension(buf.b), c.result) << c.in;
    EXPECT_EQ(buf.str(), c.out) << c.in;
    cString s(c.in);
    EXPECT_EQ(StripExtension(s), c.result) << c.in;
    EXPECT_EQ(s.std(), c.out) << c.in;
  }
}

TEST(FileUtilParts, GetExtension) {
  struct Case {
    const char* path;
    const char* out;
    int result;
  } cases[] = {
      {"a.b\\c", "b\\c", 1},
      {"name.", "", 1},
      {"name", "untouched", 0},
      {"Free.OGG", "OGG", 1},
      {"x.tar.gz", "gz", 1},
  };
  for (const auto& c : cases) {
    PathBuf out("untouched");
    EXPECT_EQ(GetExtension(out.b, c.path), c.result) << c.path;
    EXPECT_EQ(out.str(), c.out) << c.path;
  }
}

TEST(FileUtilParts, HasExtensionIsCaseSensitive) {
  struct Case {
    const char* path;
    const char* extension;
    int result;
  } cases[] = {
      {"a.bmp", "bmp", 1},
      {"a.BMP", "bmp", 0},
      {"a.bmp", "BMP", 0},
      {"a.bmpx", "bmp", 0},
      {"abmp", "bmp", 0},
      {"a.", "", 1},
      {"a", "", 0},
      {"a.bmp", nullptr, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(HasExtension(c.path, c.extension), c.result) << c.path;
}

TEST(FileUtilParts, AddFileNumber) {
  struct Case {
    const char* path;
    int number;
    const char* out;
    int result;
  } cases[] = {
      {"Replay.rpl4_981", 2, "Replay (2).rpl4_981", 1},
      {"replay\\Replay.rpl4_981", 10, "replay\\Replay (10).rpl4_981", 1},
      {"a.b.c", 3, "a.b (3).c", 1},
      {"Replay", 2, "Replay", 0},     // no extension: the copy, result 0
      {"name.", 4, "name (4).", 1},
  };
  for (const auto& c : cases) {
    PathBuf out("previous");
    EXPECT_EQ(AddFileNumber(out.b, c.path, c.number), c.result) << c.path;
    EXPECT_EQ(out.str(), c.out) << c.path;
  }
}

// A result longer than 259 bytes is refused and the buffer keeps what it held.
TEST(FileUtilParts, ResultsThatDoNotFitAreRefused) {
  const std::string stem = Repeat('a', 250);
  const std::string fits = stem + ".rpl";  // 254 bytes

  PathBuf out("previous");
  const std::string replay = Repeat('r', 251) + ".rpl";
  EXPECT_EQ(AddFileNumber(out.b, replay.c_str(), 2), 1);  // 259 bytes: fits
  EXPECT_EQ(out.str(), Repeat('r', 251) + " (2).rpl");
  PathBuf out2("previous");
  EXPECT_EQ(AddFileNumber(out2.b, replay.c_str(), 20), 0);  // 260 bytes
  EXPECT_EQ(out2.str(), "previous");

  PathBuf rep("previous");
  EXPECT_EQ(ReplaceExtension(rep.b, fits.c_str(), "stg4_9810"), 0);  // 260 bytes
  EXPECT_EQ(rep.str(), "previous");
  EXPECT_EQ(ReplaceExtension(rep.b, fits.c_str(), "stg4_981"), 1);  // 259 bytes
  EXPECT_EQ(rep.str(), stem + ".stg4_981");

  const std::string tooLong = Repeat('b', 300) + ".x";
  PathBuf ext("previous");
  EXPECT_EQ(ReplaceExtension(ext.b, tooLong.c_str(), "y"), 0);
  EXPECT_EQ(ext.str(), "previous");

  cString longString(("dir\\" + tooLong).c_str());
  StripDirectory(longString);
  EXPECT_EQ(longString.std(), "dir\\" + tooLong);
  EXPECT_EQ(StripExtension(longString), 0);
  EXPECT_EQ(longString.std(), "dir\\" + tooLong);
}

// ---- relative and full paths -----------------------------------------------------

TEST(FileUtilPaths, MakeRelativePath) {
  ScopedTempDir tmp;
  const std::string cwd = CurrentDir();
  const std::string parent = cwd.substr(0, cwd.rfind('\\'));
  struct Case {
    std::string in;
    std::string out;
    int result;
  } cases[] = {
      {cwd + "\\bgm\\Free.ogg", ".\\bgm\\Free.ogg", 1},
      {"bgm\\Free.ogg", "bgm\\Free.ogg", 1},
      {parent + "\\other.ogg", "..\\other.ogg", 1},
      {"C:\\elsewhere\\Free.ogg", "C:\\elsewhere\\Free.ogg", 0},  // another drive
  };
  for (const auto& c : cases) {
    PathBuf buf(c.in.c_str());
    EXPECT_EQ(MakeRelativePath(buf.b), c.result) << c.in;
    EXPECT_EQ(buf.str(), c.out) << c.in;
    cString s(c.in.c_str());
    EXPECT_EQ(MakeRelativePath(s), c.result) << c.in;
    EXPECT_EQ(s.std(), c.out) << c.in;
  }
}

TEST(FileUtilPaths, MakeFullPath) {
  ScopedTempDir tmp;
  const std::string cwd = CurrentDir();
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"bgm\\Free.ogg", cwd + "\\bgm\\Free.ogg"},
      {"data\\", cwd + "\\data\\"},  // the trailing backslash stays
      {".\\bgm\\Free.ogg", cwd + "\\bgm\\Free.ogg"},
      {"C:\\x\\y.ogg", "C:\\x\\y.ogg"},  // absolute: unchanged
  };
  for (const auto& c : cases) {
    PathBuf buf(c.in.c_str());
    EXPECT_EQ(MakeFullPath(buf.b), 1) << c.in;
    EXPECT_EQ(buf.str(), c.out) << c.in;
    cString s(c.in.c_str());
    EXPECT_EQ(MakeFullPath(s), 1) << c.in;
    EXPECT_EQ(s.std(), c.out) << c.in;
  }
  // A full path that would not fit is refused and the path stays.
  const std::string longName = Repeat('n', 258);
  PathBuf buf(longName.c_str());
  EXPECT_EQ(MakeFullPath(buf.b), 0);
  EXPECT_EQ(buf.str(), longName);
}

// ---- searches ------------------------------------------------------------------------

TEST(FileUtilSearch, ListFilesAppendsMatchingEntries) {
  ScopedTempDir tmp;
  WriteText(tmp.path() + "/bmp/a.bmp", "a");
  WriteText(tmp.path() + "/bmp/B.BMP", "b");
  WriteText(tmp.path() + "/bmp/c.png", "c");
  WriteText(tmp.path() + "/bmp/sub.bmp/inner.bmp", "d");  // a folder whose name matches
  WriteText(tmp.path() + "/a.bmp", "e");                   // outside the folder

  for (const char* folder : {"bmp", "bmp\\"}) {
    cVector<cString> files;
    files.push_back(cString("kept"));
    EXPECT_EQ(ListFiles(files, folder, "bmp"), 1) << folder;
    ASSERT_EQ(files.size(), 4u) << folder;
    EXPECT_EQ(files[0].std(), "kept");  // not cleared, appended at the end
    std::vector<std::string> got;
    for (size_t i = 1; i < files.size(); ++i) got.push_back(files[i].std());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"bmp\\B.BMP", "bmp\\a.bmp", "bmp\\sub.bmp"})) << folder;
  }

  cVector<cString> none;
  none.push_back(cString("kept"));
  EXPECT_EQ(ListFiles(none, "bmp", "wav"), 0);
  EXPECT_EQ(ListFiles(none, "missing", "bmp"), 0);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].std(), "kept");
}

TEST(FileUtilSearch, FindLatestBackupPicksHighestSuffix) {
  ScopedTempDir tmp;
  const std::string d = tmp.path() + "/data/stg4/";
  WriteText(d + "Stage01.stg4_970", "");
  WriteText(d + "Stage01.stg4_981", "");
  WriteText(d + "Stage01.stg4", "");           // no suffix: never picked
  WriteText(d + "Stage01.stg4_1000", "");      // four digits: never made
  WriteText(d + "Stage02.stg4_005/x", "");     // only a folder
  WriteText(d + "Stage03.stg4_000", "");
  WriteText(d + "Plain_003", "");
  WriteText(d + "stage05.STG4_012", "");       // found whatever the case
  WriteText(d + "Stage06.stg4_004", "");
  WriteText(d + "Stage06.stg4_x_123", "");     // more between base and number

  struct Case {
    const char* path;
    const char* extension;
    const char* out;
    int result;
  } cases[] = {
      {"data\\stg4\\Stage01.stg4", "stg4", "data\\stg4\\Stage01.stg4_981", 1},
      {"data\\stg4\\Stage01.bak", "stg4", "data\\stg4\\Stage01.stg4_981", 1},
      {"data\\stg4\\Stage02.stg4", "stg4", "data\\stg4\\Stage02.stg4_005", 1},
      {"data\\stg4\\Stage03.stg4", "stg4", "data\\stg4\\Stage03.stg4_000", 1},
      {"data\\stg4\\Plain", "stg4", "data\\stg4\\Plain_003", 1},  // no dot: the path itself
      {"data\\stg4\\Stage04.stg4", "stg4", "previous", 0},
      {"data\\stg4\\Stage05.stg4", "stg4", "data\\stg4\\Stage05.stg4_012", 1},
      {"data\\stg4\\Stage06.stg4", "stg4", "data\\stg4\\Stage06.stg4_004", 1},
      {"data\\missing\\Stage01.stg4", "stg4", "previous", 0},
  };
  for (const auto& c : cases) {
    PathBuf out("previous");
    EXPECT_EQ(FindLatestBackup(out.b, c.path, c.extension), c.result) << c.path;
    EXPECT_EQ(out.str(), c.out) << c.path;
    cString s("previous");
    EXPECT_EQ(FindLatestBackup(s, cString(c.path), c.extension), c.result) << c.path;
    EXPECT_EQ(s.std(), c.out) << c.path;
  }
  // A base whose numbered names would not fit finds nothing.
  PathBuf out("previous");
  EXPECT_EQ(FindLatestBackup(out.b, (Repeat('s', 252) + ".x").c_str(), "stg4"), 0);
  EXPECT_EQ(out.str(), "previous");
}

// ---- folder trees ------------------------------------------------------------------------

TEST(FileUtilFolders, DeleteFolderTreeRemovesEverything) {
  ScopedTempDir tmp;
  WriteText(tmp.path() + "/tree/a.txt", "a");
  WriteText(tmp.path() + "/tree/sub/b.txt", "b");
  WriteText(tmp.path() + "/tree/sub/deeper/c.txt", "c");
  ASSERT_EQ(CreateDirectoryA("tree\\empty", nullptr), TRUE);
  WriteText(tmp.path() + "/tree2/a.txt", "a");
  WriteText(tmp.path() + "/keep.txt", "k");

  EXPECT_EQ(DeleteFolderTree("tree"), 1);
  EXPECT_FALSE(HostFileExists(tmp.path() + "/tree"));
  EXPECT_EQ(DeleteFolderTree("tree2\\"), 1);  // given with its trailing backslash
  EXPECT_FALSE(HostFileExists(tmp.path() + "/tree2"));
  EXPECT_TRUE(HostFileExists(tmp.path() + "/keep.txt"));

  EXPECT_EQ(DeleteFolderTree("missing"), 0);
  EXPECT_EQ(DeleteFolderTree(nullptr), 0);
  EXPECT_TRUE(HostFileExists(tmp.path() + "/keep.txt"));
}

TEST(FileUtilFolders, DeleteFolderTreeStopsAtReadOnlyFile) {
  ScopedTempDir tmp;
  WriteText(tmp.path() + "/tree/locked.txt", "x");
  ASSERT_EQ(SetFileAttributesA("tree\\locked.txt", FILE_ATTRIBUTE_READONLY), TRUE);
  EXPECT_EQ(DeleteFolderTree("tree"), 0);
  EXPECT_TRUE(HostFileExists(tmp.path() + "/tree/locked.txt"));
}

// A folder named with a character whose second byte is 0x5C: its contents are
// found through a real separator and a sibling sharing the name's start stays.
TEST(FileUtilFolders, DeleteFolderTreeWithDoubleByteName) {
  ScopedTempDir tmp;
  ASSERT_EQ(CreateDirectoryA("ソ", nullptr), TRUE);
  FILE* f = WinFOpen("ソ\\表.txt", "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  f = WinFOpen("ソx", "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);

  EXPECT_EQ(DeleteFolderTree("ソ"), 1);
  EXPECT_EQ(GetFileAttributesA("ソ"), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA("ソx"), INVALID_FILE_ATTRIBUTES);
}

// Links inside the tree, or given themselves, are removed as links: the
// folders they point to keep their files.
TEST(FileUtilFolders, DeleteFolderTreeDoesNotFollowLinks) {
  ScopedTempDir tmp;
  WriteText(tmp.path() + "/shared/keep.txt", "k");
  WriteText(tmp.path() + "/tree/a.txt", "a");
  std::filesystem::create_directory_symlink(tmp.path() + "/shared", tmp.path() + "/tree/linked");
  std::filesystem::create_directory_symlink(tmp.path() + "/shared", tmp.path() + "/toplink");

  EXPECT_EQ(DeleteFolderTree("tree"), 1);
  EXPECT_FALSE(HostFileExists(tmp.path() + "/tree"));
  EXPECT_EQ(DeleteFolderTree("toplink\\"), 1);
  EXPECT_FALSE(std::filesystem::is_symlink(tmp.path() + "/toplink"));
  EXPECT_EQ(ReadText(tmp.path() + "/shared/keep.txt"), "k");
}

class FileUtilCopyFolderReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteText(tmp.path() + "/data/a.txt", "new a");
    WriteText(tmp.path() + "/data/stg4/s.stg4_981", "new stage");
    WriteText(tmp.path() + "/data_backup/a.txt", "old a");
    WriteText(tmp.path() + "/data_backup/old_only.txt", "old");
    WriteText(tmp.path() + "/data_backup/oldsub/x.txt", "old x");
  }
  void TearDown() override {
    SetWriteFaultHook(nullptr);
    SetErrorLog(0, nullptr);
    SetMessageBoxHandler(nullptr);
  }
  void ExpectOldBackup() {
    EXPECT_EQ(HostNames(tmp.path() + "/data_backup"),
              (std::vector<std::string>{"a.txt", "old_only.txt", "oldsub"}));
    EXPECT_EQ(ReadText(tmp.path() + "/data_backup/a.txt"), "old a");
    EXPECT_EQ(ReadText(tmp.path() + "/data_backup/oldsub/x.txt"), "old x");
  }
  void ExpectNewBackup() {
    EXPECT_EQ(HostNames(tmp.path() + "/data_backup"), (std::vector<std::string>{"a.txt", "stg4"}));
    EXPECT_EQ(ReadText(tmp.path() + "/data_backup/a.txt"), "new a");
    EXPECT_EQ(ReadText(tmp.path() + "/data_backup/stg4/s.stg4_981"), "new stage");
  }
  ScopedTempDir tmp;
};

std::vector<std::string> g_boxes;
int RecordBox(const char* text, const char*, UINT) {
  g_boxes.push_back(text);
  return IDOK;
}

TEST_F(FileUtilCopyFolderReplace, ReplacesExistingDestination) {
  EXPECT_EQ(CopyFolderReplace(nullptr, cString("data_backup\\"), cString("data\\")), 1);
  ExpectNewBackup();
  // The source is untouched and no temporary folder is left beside them.
  EXPECT_EQ(ReadText(tmp.path() + "/data/a.txt"), "new a");
  EXPECT_EQ(HostNames(tmp.path()), (std::vector<std::string>{"data", "data_backup"}));
}

TEST_F(FileUtilCopyFolderReplace, CreatesMissingDestination) {
  EXPECT_EQ(DeleteFolderTree("data_backup"), 1);
  EXPECT_EQ(CopyFolderReplace(nullptr, cString("data_backup\\"), cString("data\\")), 1);
  ExpectNewBackup();
  EXPECT_EQ(HostNames(tmp.path()), (std::vector<std::string>{"data", "data_backup"}));
}

TEST_F(FileUtilCopyFolderReplace, FailedCopyKeepsOldDestination) {
  SetWriteFaultHook([](const std::string& hostPath) { return hostPath.find("s.stg4_981") != std::string::npos; });
  EXPECT_EQ(CopyFolderReplace(nullptr, cString("data_backup\\"), cString("data\\")), 0);
  SetWriteFaultHook(nullptr);
  ExpectOldBackup();
  EXPECT_EQ(HostNames(tmp.path()), (std::vector<std::string>{"data", "data_backup"}));
}

TEST_F(FileUtilCopyFolderReplace, RefusedInputsChangeNothing) {
  WriteText(tmp.path() + "/file_dest", "a file");
  struct Case {
    const char* destination;
    const char* source;
  } cases[] = {
      {"data_backup\\", "missing\\"},        // no source
      {"data\\stg4\\", "data\\"},            // destination inside the source
      {"file_dest", "data\\"},               // a file in the destination's place
      {"", "data\\"},
      {"data_backup\\", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CopyFolderReplace(nullptr, cString(c.destination), cString(c.source)), 0) << c.destination;
  }
  ExpectOldBackup();
  EXPECT_EQ(ReadText(tmp.path() + "/file_dest"), "a file");
  EXPECT_EQ(ReadText(tmp.path() + "/data/stg4/s.stg4_981"), "new stage");
  EXPECT_EQ(HostNames(tmp.path()), (std::vector<std::string>{"data", "data_backup", "file_dest"}));
}

// Copying a folder over itself keeps its contents.
TEST_F(FileUtilCopyFolderReplace, SameFolderKeepsContents) {
  EXPECT_EQ(CopyFolderReplace(nullptr, cString("data\\"), cString("data")), 1);
  EXPECT_EQ(ReadText(tmp.path() + "/data/a.txt"), "new a");
  EXPECT_EQ(ReadText(tmp.path() + "/data/stg4/s.stg4_981"), "new stage");
  EXPECT_EQ(HostNames(tmp.path()), (std::vector<std::string>{"data", "data_backup"}));
}

// The old copy cannot be deleted: the new one is in place all the same and the
// failure is shown as the debug error.
TEST_F(FileUtilCopyFolderReplace, UndeletableOldCopyIsReported) {
  ASSERT_EQ(SetFileAttributesA("data_backup\\old_only.txt", FILE_ATTRIBUTE_READONLY), TRUE);
  g_boxes.clear();
  SetMessageBoxHandler(&RecordBox);
  SetErrorLog(1, "error.log");
  EXPECT_EQ(CopyFolderReplace(nullptr, cString("data_backup\\"), cString("data\\")), 1);
  ExpectNewBackup();
  EXPECT_EQ(g_boxes, (std::vector<std::string>{"削除失敗！"}));
}

// What a replacement ended midway leaves beside the destination, as each of
// its steps leaves it: the next start keeps the old or the new folder whole
// and removes the rest.
TEST_F(FileUtilCopyFolderReplace, LeftoversOfAnInterruptedReplacementAreCleared) {
  struct Left {
    const char* folder;
    const char* content;  // of its a.txt
  };
  struct Case {
    const char* what;
    const char* destination;  // a.txt of data_backup\, nullptr: missing
    std::vector<Left> left;
    const char* after;  // a.txt of data_backup\ afterwards
  };
  const Case cases[] = {
      {"killed while copying", "old", {{"data_backup.copying", "part"}}, "old"},
      {"killed between the two renames",
       nullptr,
       {{"data_backup.replaced", "old"}, {"data_backup.copying", "new"}},
       "old"},
      {"killed before the old one was removed", "new", {{"data_backup.replaced", "old"}}, "new"},
      {"numbered ones of earlier runs",
       "new",
       {{"data_backup.copying", "x"}, {"data_backup.copying2", "y"}, {"data_backup.replaced2", "z"}},
       "new"},
      {"the newest one moved aside goes back",
       nullptr,
       {{"data_backup.replaced", "older"}, {"data_backup.replaced3", "newest"}},
       "newest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFolderTree("data_backup");
    if (c.destination) WriteText(tmp.path() + "/data_backup/a.txt", c.destination);
    for (const Left& left : c.left) WriteText(tmp.path() + "/" + left.folder + "/a.txt", left.content);
    // Names that only look alike are the user's.
    WriteText(tmp.path() + "/data_backup.copying.txt", "a file of the user");
    WriteText(tmp.path() + "/data_backup.replacedX/a.txt", "a folder of the user");
    EXPECT_EQ(RemoveFolderReplaceLeftovers(cString("data_backup\\")), 1);
    EXPECT_EQ(HostNames(tmp.path()), (std::vector<std::string>{"data", "data_backup", "data_backup.copying.txt",
                                                               "data_backup.replacedX"}));
    EXPECT_EQ(ReadText(tmp.path() + "/data_backup/a.txt"), c.after);
  }
}

}  // namespace
