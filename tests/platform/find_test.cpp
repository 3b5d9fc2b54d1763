// Wildcard search: the Windows matching rules, listing order, entry data and
// the errors of FindFirstFileA / FindNextFileA / FindClose.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/fs/files.h"
#include "tests/platform/fs_test_util.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using fstest::U8;
using testsupport::ScopedTempDir;
using testsupport::WriteHostFile;

namespace {

// Every name FindFirstFileA/FindNextFileA return for a pattern, in order;
// empty when the search fails (the error is kept in *error).
std::vector<std::string> Find(const char* pattern, DWORD* error = nullptr) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(pattern, &data);
  if (h == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return names;
  }
  do {
    names.push_back(data.cFileName);
  } while (FindNextFileA(h, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(h));
  return names;
}

TEST(Wildcard, MatchTable) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*", "anything.txt", true},
      {"*", ".", true},
      {"*.*", "noext", true},  // Windows: "*.*" is every name
      {"*.*", "a.b.c", true},
      {"*.*", "..", true},
      {"*.bmp", "pic.bmp", true},
      {"*.bmp", "PIC.BMP", true},
      {"*.BMP", "x.y.bmp", true},
      {"*.bmp", "pic.bmpx", false},
      {"*.bmp", "picbmp", false},
      {"*.bmp", "pic.bmp.txt", false},
      {"*.tar.gz", "x.tar.gz", true},
      {"*.", "noext", true},  // "*." is the names without a dot
      {"*.", "a.b", false},
      {"name.*", "name", true},
      {"name.*", "name.txt", true},
      {"name.*", "names", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c", "abbc", false},
      {"file?.txt", "file1.txt", true},
      {"file?.txt", "file.txt", true},  // '?' before a dot may match nothing
      {"file?.txt", "file12.txt", false},
      {"???", "ab", true},  // and at the end
      {"???", "abcd", false},
      {"Stage01.stg4_98?", "stage01.STG4_981", true},
      {"a*z", "abc.xyz", true},
      {"*a*", "bab", true},
      {"*a*", "bbb", false},
      {"exact.txt", "EXACT.TXT", true},
      {"exact.txt", "exact.tx", false},
      {"", "", true},
      {"", "a", false},
      // Shift-JIS: a double-byte character is one character, and its second
      // byte never matches a letter by case.
      {"?", "ソ", true},
      {"??", "ソ", true},
      {"?フト", "ソフト", true},
      {"ソ*", "ソフト", true},
      {"*ト", "ソフト", true},
      {"ア", "ヂ", false},  // 83 41 and 83 61
      {"*.bmp", "表.bmp", true},
      {"表*", "表示.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match);
  }
  EXPECT_FALSE(WildcardMatch(nullptr, "a"));
  EXPECT_FALSE(WildcardMatch("a", nullptr));
}

TEST(Wildcard, LongInputsStayCheap) {
  // Backtracking matchers take exponential time on this; the table is linear.
  std::string pattern;
  for (int i = 0; i < 200; ++i) pattern += "*a";
  pattern += "*b";
  std::string name(5000, 'a');
  EXPECT_FALSE(WildcardMatch(pattern.c_str(), name.c_str()));
  name += 'b';
  EXPECT_TRUE(WildcardMatch(pattern.c_str(), name.c_str()));
}

class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteHostFile("b.txt", {1, 2, 3});
    WriteHostFile("A.TXT", {1});
    WriteHostFile("c.bmp", {1});
    WriteHostFile("noext", {1});
    WriteHostFile("Dir/inner.txt", {1, 2, 3, 4, 5});
    WriteHostFile("Dir/Inner2.TXT", {});
  }
  ScopedTempDir tmp_;
};

TEST_F(FindTest, PatternTable) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* pattern;
    Names names;
  };
  const Case cases[] = {
      {"*", {".", "..", "A.TXT", "b.txt", "c.bmp", "Dir", "noext"}},
      {"*.*", {".", "..", "A.TXT", "b.txt", "c.bmp", "Dir", "noext"}},
      {".\\*", {".", "..", "A.TXT", "b.txt", "c.bmp", "Dir", "noext"}},
      {"*.txt", {"A.TXT", "b.txt"}},
      {"?.txt", {"A.TXT", "b.txt"}},
      {"*.", {".", "..", "Dir", "noext"}},
      {"a.txt", {"A.TXT"}},  // no wildcard: the name itself, as it is on disk
      {"dir", {"Dir"}},
      {"DIR\\*.txt", {"inner.txt", "Inner2.TXT"}},
      {"dir/inner?.txt", {"inner.txt", "Inner2.TXT"}},
      {"Dir\\*", {".", "..", "inner.txt", "Inner2.TXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Find(c.pattern), c.names);
  }
  // Absolute patterns.
  std::string absolute = fstest::WinOf(tmp_.path()) + "\\dir\\*.TXT";
  EXPECT_EQ(Find(absolute.c_str()), (Names{"inner.txt", "Inner2.TXT"}));
}

TEST_F(FindTest, Errors) {
  struct Case {
    const char* pattern;
    DWORD error;
  };
  const Case cases[] = {
      {"*.wav", ERROR_FILE_NOT_FOUND},        // nothing matches
      {"missing.txt", ERROR_FILE_NOT_FOUND},  // no such name
      {"missing\\*", ERROR_PATH_NOT_FOUND},   // no such folder
      {"b.txt\\*", ERROR_PATH_NOT_FOUND},     // a file is no folder
      {"Dir\\", ERROR_FILE_NOT_FOUND},        // no name to look for
      {"", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    DWORD error = ERROR_SUCCESS;
    EXPECT_TRUE(Find(c.pattern, &error).empty());
    EXPECT_EQ(error, c.error);
  }
  WIN32_FIND_DATAA data;
  EXPECT_EQ(FindFirstFileA(nullptr, &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(FindFirstFileA("*", nullptr), INVALID_HANDLE_VALUE);

  HANDLE h = FindFirstFileA("*", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(FindClose(h));
  // A closed or made-up handle is refused, not used.
  EXPECT_FALSE(FindNextFileA(h, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FindClose(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(FindClose(nullptr));
}

TEST_F(FindTest, EntryData) {
  ASSERT_EQ(chmod("c.bmp", 0444), 0);
  // 2000-01-01 00:00:00 UTC is 125911584000000000 in 100 ns steps from 1601.
  struct timespec times[2] = {{946684800, 0}, {946684800, 5000}};
  ASSERT_EQ(utimensat(AT_FDCWD, "b.txt", times, 0), 0);
  // A file above 4 GiB needs the high size word (sparse, so it costs nothing).
  ASSERT_EQ(truncate("noext", (5LL << 30) + 7), 0);

  struct Case {
    const char* pattern;
    DWORD attributes;
    DWORD sizeHigh, sizeLow;
  };
  const Case cases[] = {
      {"b.txt", FILE_ATTRIBUTE_ARCHIVE, 0, 3},
      {"c.bmp", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 0, 1},
      {"dir", FILE_ATTRIBUTE_DIRECTORY, 0, 0},
      {"noext", FILE_ATTRIBUTE_ARCHIVE, 1, (1u << 30) + 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(c.pattern, &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, c.attributes);
    EXPECT_EQ(data.nFileSizeHigh, c.sizeHigh);
    EXPECT_EQ(data.nFileSizeLow, c.sizeLow);
    EXPECT_EQ(GetFileAttributesA(c.pattern), c.attributes);
    FindClose(h);
  }
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA("b.txt", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  FindClose(h);
  const unsigned long long expected = 125911584000000000ULL + 50;
  EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, static_cast<DWORD>(expected & 0xFFFFFFFF));
  EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, static_cast<DWORD>(expected >> 32));
  FILETIME ft;
  ASSERT_TRUE(GetFileLastWriteTime("B.TXT", &ft));
  EXPECT_EQ(ft.dwLowDateTime, data.ftLastWriteTime.dwLowDateTime);
  EXPECT_EQ(ft.dwHighDateTime, data.ftLastWriteTime.dwHighDateTime);
}

TEST_F(FindTest, ShiftJisFolderWithBackslashTrailByte) {
  // ソ is 83 5C: the 5C inside it must not split the name.
  ASSERT_TRUE(CreateDirectoryA("ソフト", nullptr));
  EXPECT_TRUE(fs::is_directory(U8(u8"ソフト")));
  FILE* f = WinFOpen("ソフト\\表.txt", "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(fs::is_regular_file(U8(u8"ソフト/表.txt")));

  EXPECT_EQ(Find("ソ*"), std::vector<std::string>{"ソフト"});
  EXPECT_EQ(Find("ソフト"), std::vector<std::string>{"ソフト"});
  EXPECT_EQ(Find("ソフト\\*.txt"), std::vector<std::string>{"表.txt"});
  EXPECT_EQ(Find("ソフト\\*"), (std::vector<std::string>{".", "..", "表.txt"}));
  EXPECT_EQ(GetFileAttributesA("ソフト"), FILE_ATTRIBUTE_DIRECTORY);

  EXPECT_FALSE(RemoveDirectoryA("ソフト"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  ASSERT_TRUE(DeleteFileA("ソフト\\表.txt"));
  ASSERT_TRUE(RemoveDirectoryA("ソフト"));
  EXPECT_FALSE(fs::exists(U8(u8"ソフト")));
  DWORD error = ERROR_SUCCESS;
  EXPECT_TRUE(Find("ソ*", &error).empty());
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
}

TEST_F(FindTest, HostNamesOutsideTheCodePage) {
  // A name Shift-JIS cannot hold comes back with '?' for the missing
  // character, never with a stray separator.
  WriteHostFile(U8(u8"smile😀.txt"), {1});
  WriteHostFile(U8(u8"yen¥a.txt"), {1});
  EXPECT_EQ(Find("s*.txt"), std::vector<std::string>{"smile?.txt"});
  EXPECT_EQ(Find("y*.txt"), std::vector<std::string>{"yen?a.txt"});
}

TEST(FindRoot, DriveRootHasNoDotEntries) {
  std::vector<std::string> names = Find("Z:\\*");
  ASSERT_FALSE(names.empty());
  EXPECT_NE(names[0], ".");
  EXPECT_NE(std::find(names.begin(), names.end(), "tmp"), names.end());
}

TEST_F(FindTest, SearchIsASnapshot) {
  // Deleting entries while walking a search (as a folder-tree delete does)
  // neither skips nor repeats the others.
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA("*", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::vector<std::string> seen;
  do {
    std::string name = data.cFileName;
    seen.push_back(name);
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      EXPECT_TRUE(DeleteFileA(name.c_str()));
    }
  } while (FindNextFileA(h, &data));
  FindClose(h);
  EXPECT_EQ(seen, (std::vector<std::string>{".", "..", "A.TXT", "b.txt", "c.bmp", "Dir", "noext"}));
  EXPECT_EQ(fstest::HostNames("."), std::vector<std::string>{"Dir"});
}

}  // namespace
