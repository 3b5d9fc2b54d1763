// Windows-style paths: translation to host paths with case-insensitive
// lookup, Shift-JIS separators, the current folder, full and relative paths.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/base/errors.h"
#include "platform/fs/files.h"
#include "tests/platform/fs_test_util.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using fstest::U8;
using fstest::WinOf;
using testsupport::ScopedTempDir;
using testsupport::WriteHostFile;

namespace {

class PathsTest : public ::testing::Test {
 protected:
  ScopedTempDir tmp_;
  // The temporary folder in Windows form, without a trailing backslash.
  std::string cwd_ = WinOf(tmp_.path());
};

TEST(SjisPath, TrailByteIsNoSeparator) {
  const char* text = "ソフト\\a";  // 83 5C 83 74 83 67 5C 61
  struct Case {
    size_t index;
    bool trail;
  };
  const Case cases[] = {{0, false}, {1, true}, {2, false}, {3, true},
                        {5, true},  {6, false}, {7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(IsSjisTrailAt(text, c.index), c.trail);
  }
  // A 0x5C after a lone lead byte's invalid partner is a separator again:
  // the scan pairs from the start, so "\x83\x83\x5C" pairs the first two.
  EXPECT_FALSE(IsSjisTrailAt("\x83\x83\x5C", 2));
  EXPECT_TRUE(IsSjisTrailAt("\x83\x83\x5C", 1));
  EXPECT_FALSE(IsSjisTrailAt("a\\b", 1));
  EXPECT_FALSE(IsSjisTrailAt("ab", 10));  // past the end
}

TEST(PathsHost, WinPathFromHost) {
  EXPECT_EQ(WinPathFromHost("/"), "Z:\\");
  EXPECT_EQ(WinPathFromHost("/home/me/game"), "Z:\\home\\me\\game");
  EXPECT_EQ(WinPathFromHost(U8(u8"/tmp/ソフト/表.txt")), "Z:\\tmp\\ソフト\\表.txt");
  EXPECT_EQ(WinPathFromHost("data/stg4"), "data\\stg4");
}

TEST_F(PathsTest, HostPathLooksUpNamesWithoutRegardToCase) {
  WriteHostFile("data/Sub/File.txt", {1});
  WriteHostFile(U8(u8"ソフト/表.bmp"), {1});
  fs::create_directories("Readme");
  fs::create_directories("README");
  struct Case {
    const char* win;
    std::string host;
  };
  const Case cases[] = {
      {"data\\Sub\\File.txt", "data/Sub/File.txt"},  // exact
      {"DATA\\SUB\\file.TXT", "data/Sub/File.txt"},  // found without regard to case
      {"Data/sub/FILE.txt", "data/Sub/File.txt"},    // '/' separates too
      {"Data\\New.dat", "data/New.dat"},             // new name in an existing folder
      {"Data\\Missing\\Sub\\x", "data/Missing/Sub/x"},
      {"data\\", "data/"},
      {".\\data\\.\\sub\\..\\SUB", "data/Sub"},
      {"x\\..\\DATA", "data"},  // ".." is resolved before the lookup
      {".", "."},
      {"..\\x", "../x"},
      {"ソフト\\表.BMP", U8(u8"ソフト/表.bmp")},
      {"readme", "README"},  // two candidates: the first in byte order
      {"Readme", "Readme"},  // an exact name always wins
      {"\\", "/"},
      {"Z:\\", "/"},
      {"c:\\..\\tmp", "/tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.win);
    EXPECT_EQ(HostPath(c.win), c.host);
  }
  std::string absolute = cwd_ + "\\DATA\\sub\\file.txt";
  EXPECT_EQ(HostPath(absolute.c_str()), tmp_.path() + "/data/Sub/File.txt");
}

TEST_F(PathsTest, CreatingInAnExistingFolderOfOtherCaseUsesThatFolder) {
  fs::create_directories("data");
  ASSERT_TRUE(CreateDirectoryA("Data\\New", nullptr));
  EXPECT_TRUE(fs::is_directory("data/New"));
  EXPECT_FALSE(fs::exists("Data"));
  EXPECT_TRUE(WriteFileAtomic("DATA\\new\\Save.dat", "x", 1));
  EXPECT_TRUE(fs::is_regular_file("data/New/Save.dat"));
}

TEST_F(PathsTest, CurrentDirectory) {
  char buf[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof(buf), buf);
  ASSERT_EQ(n, cwd_.size());
  EXPECT_EQ(std::string(buf), cwd_);

  // Too small: the size needed with the NUL, buffer untouched.
  char small[4] = "abc";
  EXPECT_EQ(GetCurrentDirectoryA(sizeof(small), small), cwd_.size() + 1);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), cwd_.size() + 1);

  fs::create_directories("Game/Sub");
  ASSERT_TRUE(SetCurrentDirectoryA("game\\SUB"));
  GetCurrentDirectoryA(sizeof(buf), buf);
  EXPECT_EQ(std::string(buf), cwd_ + "\\Game\\Sub");
  ASSERT_TRUE(SetCurrentDirectoryA("..\\.."));
  GetCurrentDirectoryA(sizeof(buf), buf);
  EXPECT_EQ(std::string(buf), cwd_);

  // A current folder whose name ends in a 0x5C trail byte keeps it whole.
  ASSERT_TRUE(CreateDirectoryA("ソフト", nullptr));
  ASSERT_TRUE(SetCurrentDirectoryA("ソフト\\"));
  EXPECT_EQ(fs::current_path().filename().string(), U8(u8"ソフト"));
  GetCurrentDirectoryA(sizeof(buf), buf);
  EXPECT_EQ(std::string(buf), cwd_ + "\\ソフト");
  GetFullPathNameA("..\\ソフト\\a.txt", sizeof(buf), buf, nullptr);
  EXPECT_EQ(std::string(buf), cwd_ + "\\ソフト\\a.txt");
  ASSERT_TRUE(SetCurrentDirectoryA(cwd_.c_str()));

  EXPECT_FALSE(SetCurrentDirectoryA("missing"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(SetCurrentDirectoryA("missing\\deeper"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(PathsTest, GetFullPathNameTable) {
  const std::string parent = WinOf(fs::path(tmp_.path()).parent_path().string());
  const std::string leaf = fs::path(tmp_.path()).filename().string();
  struct Case {
    std::string in;
    std::string full;
    const char* filePart;  // nullptr: none
  };
  const Case cases[] = {
      {"a.txt", cwd_ + "\\a.txt", "a.txt"},
      {"data\\", cwd_ + "\\data\\", nullptr},
      {".\\bgm\\Free.ogg", cwd_ + "\\bgm\\Free.ogg", "Free.ogg"},
      {"a\\..\\b", cwd_ + "\\b", "b"},
      {"a/b\\c", cwd_ + "\\a\\b\\c", "c"},
      {"..\\x", parent + "\\x", "x"},
      {".", cwd_, leaf.c_str()},  // the last component, as for any name
      {".\\", cwd_ + "\\", nullptr},
      {"\\foo\\bar", "Z:\\foo\\bar", "bar"},
      {"C:\\x\\.\\y\\..\\z", "C:\\x\\z", "z"},
      {"c:\\", "c:\\", nullptr},
      {"Z:\\..\\..\\a", "Z:\\a", "a"},
      {"Z:\\a\\\\b\\", "Z:\\a\\b\\", nullptr},
      {"Z:\\a\\b\\..\\", "Z:\\a\\", nullptr},
      {"ソフト\\表", cwd_ + "\\ソフト\\表", "表"},  // both end in 0x5C bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    char buf[MAX_PATH];
    char* filePart = reinterpret_cast<char*>(1);
    DWORD n = GetFullPathNameA(c.in.c_str(), sizeof(buf), buf, &filePart);
    ASSERT_EQ(n, c.full.size());
    EXPECT_EQ(std::string(buf), c.full);
    if (c.filePart == nullptr) {
      EXPECT_EQ(filePart, nullptr);
    } else {
      ASSERT_NE(filePart, nullptr);
      EXPECT_STREQ(filePart, c.filePart);
    }
  }
}

TEST_F(PathsTest, GetFullPathNameReturnConventions) {
  std::string full = cwd_ + "\\name.txt";
  char buf[MAX_PATH];
  std::memset(buf, 'x', sizeof(buf));
  // Too small (no room for the NUL): the size needed, nothing written.
  EXPECT_EQ(GetFullPathNameA("name.txt", static_cast<DWORD>(full.size()), buf, nullptr),
            full.size() + 1);
  EXPECT_EQ(buf[0], 'x');
  // Exactly enough.
  EXPECT_EQ(GetFullPathNameA("name.txt", static_cast<DWORD>(full.size() + 1), buf, nullptr),
            full.size());
  EXPECT_EQ(std::string(buf), full);

  EXPECT_EQ(GetFullPathNameA(nullptr, sizeof(buf), buf, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetFullPathNameA("", sizeof(buf), buf, nullptr), 0u);
}

TEST(PathsShell, PathIsRelative) {
  struct Case {
    const char* path;
    bool relative;
  };
  const Case cases[] = {
      {"a\\b", true},   {".\\a", true},   {"..\\a", true},  {"ソフト\\a", true},
      {"", true},       {"Z:\\a", false}, {"c:\\", false},  {"C:a", false},
      {"\\a", false},   {"/a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(PathIsRelativeA(c.path) != FALSE, c.relative);
  }
}

// The lengths a path may have: below MAX_PATH bytes as given, each name at
// most 255 bytes once in UTF-8 (a two-byte Shift-JIS character takes three).
TEST(PathsShell, PathLengthFits) {
  std::string kana85, kana86;
  for (int i = 0; i < 85; ++i) kana85 += "\x82\xA0";  // あ
  kana86 = kana85 + "\x82\xA0";
  struct Case {
    const char* what;
    std::string path;
    bool fits;
  };
  const Case cases[] = {
      {"a short path", "data\\stg4\\a.stg4_981", true},
      {"259 bytes", std::string(255, 'a') + "\\bcd", true},
      {"260 bytes", std::string(255, 'a') + "\\bcde", false},
      {"a name of 255 bytes", "d\\" + std::string(255, 'n'), true},
      {"a name of 256 bytes", "d\\" + std::string(256, 'n'), false},
      {"85 double-byte characters (255 bytes of UTF-8)", "data\\" + kana85, true},
      {"86 of them (258 bytes of UTF-8)", "data\\" + kana86, false},
      {"an empty path", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PathLengthFitsA(c.path.c_str()) != FALSE, c.fits);
  }
}

TEST(PathsShell, PathRelativePathToTable) {
  constexpr DWORD kDir = FILE_ATTRIBUTE_DIRECTORY;
  constexpr DWORD kFile = FILE_ATTRIBUTE_ARCHIVE;
  struct Case {
    const char* from;
    DWORD fromAttr;
    const char* to;
    DWORD toAttr;
    const char* result;  // nullptr: FALSE
  };
  const Case cases[] = {
      {"Z:\\a\\b", kDir, "Z:\\a\\b\\bgm\\Free.ogg", kFile, ".\\bgm\\Free.ogg"},
      {"Z:\\a\\b\\", kDir, "Z:\\a\\b\\Free.ogg", kFile, ".\\Free.ogg"},
      {"Z:\\a\\b", kDir, "Z:\\a\\c\\x.txt", kFile, "..\\c\\x.txt"},
      {"Z:\\a\\b\\c", kDir, "Z:\\a\\d\\e", kDir, "..\\..\\d\\e"},
      {"Z:\\a\\b", kDir, "Z:\\a", kDir, ".."},
      {"Z:\\a", kDir, "Z:\\a\\sub", kDir, ".\\sub"},
      {"Z:\\a\\b\\x.txt", kFile, "Z:\\a\\b\\y.txt", kFile, ".\\y.txt"},
      {"Z:\\a\\b", kDir, "Z:\\a\\b", kFile, "..\\b"},  // a file named b in a
      {"Z:\\", kDir, "Z:\\x.txt", kFile, ".\\x.txt"},
      {"Z:\\Game\\DATA", kDir, "z:\\game\\data\\Stage.stg4", kFile, ".\\Stage.stg4"},
      {"Z:\\ソフト", kDir, "Z:\\ソフト\\表\\a.txt", kFile, ".\\表\\a.txt"},
      // ア is 83 41 and ヂ is 83 61: the second bytes differ only as 'A' and
      // 'a' would, yet the characters differ.
      {"Z:\\ア", kDir, "Z:\\ヂ\\x.txt", kFile, "..\\ヂ\\x.txt"},
      {"C:\\a", kDir, "D:\\a\\b.txt", kFile, nullptr},  // other drive
      {"\\a", kDir, "Z:\\a\\b.txt", kFile, nullptr},   // no common root
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    char out[MAX_PATH];
    std::strcpy(out, "junk");
    BOOL ok = PathRelativePathToA(out, c.from, c.fromAttr, c.to, c.toAttr);
    if (c.result == nullptr) {
      EXPECT_FALSE(ok);
      EXPECT_STREQ(out, "");
    } else {
      ASSERT_TRUE(ok);
      EXPECT_STREQ(out, c.result);
    }
  }
}

TEST_F(PathsTest, PathIsDirectoryAndFileExists) {
  WriteHostFile("Dir/File.txt", {1});
  EXPECT_EQ(PathIsDirectoryA("dir"), static_cast<BOOL>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(PathIsDirectoryA("DIR\\"), static_cast<BOOL>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_FALSE(PathIsDirectoryA("dir\\file.txt"));
  EXPECT_FALSE(PathIsDirectoryA("nothing"));
  EXPECT_TRUE(PathFileExistsA("dir\\FILE.TXT"));
  EXPECT_TRUE(PathFileExistsA("Dir"));
  EXPECT_FALSE(PathFileExistsA("dir\\file.txt\\"));  // a file is no folder
  EXPECT_FALSE(PathFileExistsA("dir\\other.txt"));
}

TEST_F(PathsTest, OverlongPathsAreRefused) {
  // 259 bytes is the longest path; 260 and more are refused cleanly.
  std::string longest(MAX_PATH - 1, 'a');
  std::string tooLong(MAX_PATH, 'a');
  std::string huge(100000, 'b');
  WIN32_FIND_DATAA fd;
  char buf[MAX_PATH];
  struct Call {
    const char* name;
    std::function<bool(const char*)> fails;
  };
  const Call calls[] = {
      {"HostPath", [](const char* p) { return HostPath(p).empty(); }},
      {"CreateDirectoryA", [](const char* p) { return !CreateDirectoryA(p, nullptr); }},
      {"RemoveDirectoryA", [](const char* p) { return !RemoveDirectoryA(p); }},
      {"DeleteFileA", [](const char* p) { return !DeleteFileA(p); }},
      {"GetFileAttributesA",
       [](const char* p) { return GetFileAttributesA(p) == INVALID_FILE_ATTRIBUTES; }},
      {"SetCurrentDirectoryA", [](const char* p) { return !SetCurrentDirectoryA(p); }},
      {"GetFullPathNameA",
       [&](const char* p) { return GetFullPathNameA(p, sizeof(buf), buf, nullptr) == 0; }},
      {"FindFirstFileA",
       [&](const char* p) { return FindFirstFileA(p, &fd) == INVALID_HANDLE_VALUE; }},
      {"WinFOpen", [](const char* p) { return WinFOpen(p, "wb") == nullptr; }},
      {"WriteFileAtomic", [](const char* p) { return !WriteFileAtomic(p, "x", 1); }},
      {"CopyFileA", [](const char* p) { return !CopyFileA("x", p, FALSE); }},
      {"MoveFileA", [](const char* p) { return !MoveFileA(p, "y"); }},
      {"CopyFolderTree", [](const char* p) { return !CopyFolderTree(".", p); }},
      {"PathRelativePathToA",
       [&](const char* p) { return !PathRelativePathToA(buf, "Z:\\", FILE_ATTRIBUTE_DIRECTORY, p, 0); }},
  };
  WriteHostFile("x", {1});
  for (const Call& call : calls) {
    SCOPED_TRACE(call.name);
    for (const std::string* p : {&tooLong, &huge}) {
      SetLastError(ERROR_SUCCESS);
      EXPECT_TRUE(call.fails(p->c_str()));
      EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    }
  }
  // The longest allowed length still works (as a name too long for Linux it
  // fails there, but not for its length).
  std::string fits = "Z:\\" + std::string(MAX_PATH - 4, 'a');
  EXPECT_EQ(GetFullPathNameA(fits.c_str(), sizeof(buf), buf, nullptr), MAX_PATH - 1);
  EXPECT_EQ(HostPath(longest.c_str()), longest);
  EXPECT_FALSE(fs::exists(tooLong.substr(0, 200)));
}

}  // namespace
