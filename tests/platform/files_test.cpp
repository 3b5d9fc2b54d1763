// Files and folders by Windows paths: attributes, read-only files, folders,
// copies and moves, fopen, atomic replacement and folder-tree copies with
// injected write failures.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/fs/files.h"
#include "tests/platform/fs_test_util.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using fstest::HookGuard;
using fstest::HostNames;
using fstest::U8;
using testsupport::HostFileExists;
using testsupport::ReadHostFile;
using testsupport::ScopedTempDir;
using testsupport::WriteHostFile;

namespace {

using Bytes = std::vector<uint8_t>;

mode_t ModeOf(const std::string& host) {
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class FilesTest : public ::testing::Test {
 protected:
  ScopedTempDir tmp_;
};

TEST_F(FilesTest, AttributesAndTheirErrors) {
  WriteHostFile("Data/File.txt", {1});
  EXPECT_EQ(GetFileAttributesA("data\\file.txt"), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributesA("DATA"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA("data\\"), FILE_ATTRIBUTE_DIRECTORY);

  struct Case {
    const char* path;
    DWORD error;
  };
  const Case cases[] = {
      {"data\\none.txt", ERROR_FILE_NOT_FOUND},
      {"none\\file.txt", ERROR_PATH_NOT_FOUND},
      {"data\\file.txt\\x", ERROR_PATH_NOT_FOUND},
      {"", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(GetFileAttributesA(c.path), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(GetFileAttributesA(nullptr), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(FilesTest, ReadOnlyFilesCannotBeDeletedOrOverwritten) {
  WriteHostFile("save.dat", {1, 2, 3});
  ASSERT_EQ(chmod("save.dat", 0644), 0);
  ASSERT_TRUE(SetFileAttributesA("SAVE.DAT", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(ModeOf("save.dat"), 0444u);
  EXPECT_EQ(GetFileAttributesA("save.dat"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);

  // Every way of changing the file is refused, whoever runs the program.
  EXPECT_FALSE(DeleteFileA("save.dat"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(WinFOpen("save.dat", "wb"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(WinFOpen("save.dat", "r+b"), nullptr);
  EXPECT_FALSE(WriteFileAtomic("save.dat", "new", 3));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  WriteHostFile("other.dat", {9});
  EXPECT_FALSE(CopyFileA("other.dat", "save.dat", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(MoveFileExA("other.dat", "save.dat", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadHostFile("save.dat"), (Bytes{1, 2, 3}));

  // Reading is fine.
  FILE* f = WinFOpen("save.dat", "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);

  ASSERT_TRUE(SetFileAttributesA("save.dat", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(ModeOf("save.dat"), 0644u);
  EXPECT_TRUE(DeleteFileA("save.dat"));
  EXPECT_FALSE(HostFileExists("save.dat"));

  EXPECT_FALSE(SetFileAttributesA("missing", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, DeleteFileErrors) {
  fs::create_directories("folder");
  EXPECT_FALSE(DeleteFileA("folder"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(DeleteFileA("missing.txt"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(DeleteFileA("nofolder\\missing.txt"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  WriteHostFile("Mixed.Case", {1});
  EXPECT_TRUE(DeleteFileA("mixed.case"));
  EXPECT_FALSE(HostFileExists("Mixed.Case"));
}

TEST_F(FilesTest, CreateAndRemoveFolders) {
  ASSERT_TRUE(CreateDirectoryA("work", nullptr));
  EXPECT_TRUE(fs::is_directory("work"));
  EXPECT_TRUE(CreateDirectoryA("Work\\sub\\", nullptr));  // trailing separator is fine
  EXPECT_TRUE(fs::is_directory("work/sub"));

  struct Case {
    const char* path;
    DWORD error;
  };
  const Case createFails[] = {
      {"WORK", ERROR_ALREADY_EXISTS},
      {"none\\sub", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : createFails) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(CreateDirectoryA(c.path, nullptr));
    EXPECT_EQ(GetLastError(), c.error);
  }

  WriteHostFile("work/file.txt", {1});
  const Case removeFails[] = {
      {"work", ERROR_DIR_NOT_EMPTY},
      {"work\\file.txt", 267},  // the directory name is invalid
      {"missing", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : removeFails) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(RemoveDirectoryA(c.path));
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_TRUE(fs::exists("work/file.txt"));
  EXPECT_TRUE(RemoveDirectoryA("WORK\\SUB"));
  EXPECT_FALSE(fs::exists("work/sub"));
}

TEST_F(FilesTest, CopyFile) {
  WriteHostFile("src.bin", {1, 2, 3});
  ASSERT_TRUE(CopyFileA("SRC.BIN", "copy.bin", TRUE));
  EXPECT_EQ(ReadHostFile("copy.bin"), (Bytes{1, 2, 3}));

  WriteHostFile("src.bin", {4, 5});
  EXPECT_FALSE(CopyFileA("src.bin", "COPY.BIN", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(ReadHostFile("copy.bin"), (Bytes{1, 2, 3}));
  ASSERT_TRUE(CopyFileA("src.bin", "COPY.BIN", FALSE));  // replaces the existing copy.bin
  EXPECT_EQ(ReadHostFile("copy.bin"), (Bytes{4, 5}));
  EXPECT_FALSE(HostFileExists("COPY.BIN"));

  // A read-only source gives a read-only copy, as on Windows.
  ASSERT_EQ(chmod("src.bin", 0444), 0);
  ASSERT_TRUE(CopyFileA("src.bin", "ro.bin", FALSE));
  EXPECT_EQ(GetFileAttributesA("ro.bin") & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);

  EXPECT_FALSE(CopyFileA("missing.bin", "x.bin", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(CopyFileA("src.bin", "nofolder\\x.bin", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  fs::create_directories("folder");
  EXPECT_FALSE(CopyFileA("folder", "x.bin", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // No temporary file is left behind by any of this.
  EXPECT_EQ(HostNames("."), (std::vector<std::string>{"copy.bin", "folder", "ro.bin", "src.bin"}));
}

TEST_F(FilesTest, MoveFile) {
  WriteHostFile("a.txt", {1});
  WriteHostFile("b.txt", {2});
  EXPECT_FALSE(MoveFileA("a.txt", "B.TXT"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(ReadHostFile("b.txt"), Bytes{2});

  ASSERT_TRUE(MoveFileExA("A.TXT", "B.TXT", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadHostFile("b.txt"), Bytes{1});
  EXPECT_FALSE(HostFileExists("a.txt"));

  // A change of case only renames.
  ASSERT_TRUE(MoveFileA("b.txt", "Final.TXT"));
  ASSERT_TRUE(MoveFileA("final.txt", "FINAL.txt"));
  EXPECT_EQ(HostNames("."), std::vector<std::string>{"FINAL.txt"});

  // Folders move too, into existing folders found without regard to case.
  WriteHostFile("stage/s.dat", {3});
  fs::create_directories("data/work");
  ASSERT_TRUE(MoveFileA("Stage", "DATA\\Work\\Stage"));
  EXPECT_EQ(ReadHostFile("data/work/Stage/s.dat"), Bytes{3});

  EXPECT_FALSE(MoveFileA("missing", "x"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(MoveFileA("FINAL.txt", "nofolder\\x"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(HostFileExists("FINAL.txt"));
}

// A second name shares the file's content until a save replaces the file:
// the second name then keeps what the file held.
TEST_F(FilesTest, HardLinks) {
  WriteHostFile("stage.dat", {1, 2});
  fs::create_directories("work");
  ASSERT_TRUE(CreateHardLinkA("WORK\\stage.dat", "Stage.dat", nullptr));
  EXPECT_EQ(ReadHostFile("work/stage.dat"), (Bytes{1, 2}));
  ASSERT_TRUE(WriteFileAtomic("stage.dat", "\3", 1));
  EXPECT_EQ(ReadHostFile("stage.dat"), Bytes{3});
  EXPECT_EQ(ReadHostFile("work/stage.dat"), (Bytes{1, 2}));

  struct Case {
    const char* what;
    const char* newName;
    const char* existing;
    DWORD error;
  };
  const Case refused[] = {
      {"the new name exists", "work\\stage.dat", "stage.dat", ERROR_ALREADY_EXISTS},
      {"no such file", "work\\x.dat", "missing.dat", ERROR_FILE_NOT_FOUND},
      {"a folder", "work2", "work", ERROR_ACCESS_DENIED},
      {"no such folder for the new name", "nofolder\\x.dat", "stage.dat", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(CreateHardLinkA(c.newName, c.existing, nullptr)) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  EXPECT_EQ(ReadHostFile("work/stage.dat"), (Bytes{1, 2}));
}

TEST_F(FilesTest, WinFOpen) {
  WriteHostFile("Data/Text.txt", {'h', 'i'});
  FILE* f = WinFOpen("data\\TEXT.txt", "rt");
  ASSERT_NE(f, nullptr);
  char buf[8] = {};
  EXPECT_EQ(std::fread(buf, 1, sizeof(buf), f), 2u);
  std::fclose(f);
  EXPECT_STREQ(buf, "hi");

  // Writing "\n" stays one byte: no line-end translation.
  f = WinFOpen("DATA\\new.txt", "w");
  ASSERT_NE(f, nullptr);
  std::fputs("a\n", f);
  std::fclose(f);
  EXPECT_EQ(ReadHostFile("Data/new.txt"), (Bytes{'a', '\n'}));
  f = WinFOpen("data\\NEW.TXT", "ab");
  ASSERT_NE(f, nullptr);
  std::fputc('b', f);
  std::fclose(f);
  EXPECT_EQ(ReadHostFile("Data/new.txt"), (Bytes{'a', '\n', 'b'}));

  struct Case {
    const char* path;
    const char* mode;
    DWORD error;
  };
  const Case cases[] = {
      {"missing.txt", "rb", ERROR_FILE_NOT_FOUND},
      {"nofolder\\x.txt", "rb", ERROR_PATH_NOT_FOUND},
      {"nofolder\\x.txt", "wb", ERROR_PATH_NOT_FOUND},  // the folder is not made
      {"missing.txt", "r+b", ERROR_FILE_NOT_FOUND},
      {"data", "rb", ERROR_ACCESS_DENIED},  // a folder is no file
      {"data", "wb", ERROR_ACCESS_DENIED},
      {"x.txt", "q", ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.mode);
    EXPECT_EQ(WinFOpen(c.path, c.mode), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(WinFOpen("x.txt", nullptr), nullptr);
  EXPECT_FALSE(fs::exists("nofolder"));
}

TEST_F(FilesTest, ReadWholeFile) {
  Bytes big(200000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  WriteHostFile("big.bin", big);
  WriteHostFile("empty.bin", {});
  std::vector<unsigned char> out{9};
  ASSERT_TRUE(ReadWholeFile("BIG.BIN", out));
  EXPECT_EQ(out, big);
  ASSERT_TRUE(ReadWholeFile("empty.bin", out));
  EXPECT_TRUE(out.empty());
  out = {9};
  EXPECT_FALSE(ReadWholeFile("missing.bin", out));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(out, std::vector<unsigned char>{9});  // untouched on failure
  // Sizes around the read chunk: the buffer sized from the file is filled
  // exactly, and nothing is lost or added at its end.
  for (size_t size : {size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{131072}}) {
    Bytes bytes(big.begin(), big.begin() + static_cast<std::ptrdiff_t>(size));
    WriteHostFile("sized.bin", bytes);
    ASSERT_TRUE(ReadWholeFile("sized.bin", out)) << size;
    EXPECT_EQ(out, bytes) << size;
  }
}

TEST_F(FilesTest, WriteFileAtomicReplacesAndKeepsPermissions) {
  ASSERT_TRUE(WriteFileAtomic("save.dat", "first", 5));
  EXPECT_EQ(ReadHostFile("save.dat"), (Bytes{'f', 'i', 'r', 's', 't'}));
  ASSERT_EQ(chmod("save.dat", 0640), 0);
  ASSERT_TRUE(WriteFileAtomic("SAVE.DAT", "2nd", 3));
  EXPECT_EQ(ReadHostFile("save.dat"), (Bytes{'2', 'n', 'd'}));
  EXPECT_EQ(ModeOf("save.dat"), 0640u);
  ASSERT_TRUE(WriteFileAtomic("save.dat", nullptr, 0));
  EXPECT_TRUE(ReadHostFile("save.dat").empty());
  EXPECT_EQ(HostNames("."), std::vector<std::string>{"save.dat"});

  EXPECT_FALSE(WriteFileAtomic("nofolder\\save.dat", "x", 1));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  fs::create_directories("folder");
  EXPECT_FALSE(WriteFileAtomic("folder", "x", 1));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(fs::is_directory("folder"));
  EXPECT_FALSE(WriteFileAtomic("x.dat", nullptr, 4));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(FilesTest, WriteFileAtomicFailureLeavesOldFile) {
  Bytes old = {'o', 'l', 'd'};
  WriteHostFile("Stage01.stg4_981", old);
  // Big enough for several writes; the failure comes at the given one, so
  // part of the new content has already gone to disk when it fails.
  std::vector<unsigned char> fresh(300000, 0xAB);
  for (int failAt : {1, 2, 4}) {
    SCOPED_TRACE(failAt);
    int calls = 0;
    std::string seenPath;
    HookGuard hook([&](const std::string& host) {
      seenPath = host;
      return ++calls == failAt;
    });
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(WriteFileAtomic("stage01.STG4_981", fresh.data(), fresh.size()));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(calls, failAt);
    EXPECT_TRUE(EndsWith(seenPath, "Stage01.stg4_981"));
    EXPECT_EQ(ReadHostFile("Stage01.stg4_981"), old);
    EXPECT_EQ(HostNames("."), std::vector<std::string>{"Stage01.stg4_981"});  // no temporary left
  }
  // The hook removed, the same write succeeds.
  ASSERT_TRUE(WriteFileAtomic("stage01.STG4_981", fresh.data(), fresh.size()));
  EXPECT_EQ(ReadHostFile("Stage01.stg4_981"), Bytes(fresh.begin(), fresh.end()));
}

TEST_F(FilesTest, WriteFileAtomicOfEmptyFileAsksTheHook) {
  HookGuard hook([](const std::string&) { return true; });
  EXPECT_FALSE(WriteFileAtomic("empty.dat", nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_TRUE(HostNames(".").empty());
}

// A file of the program's own (a cache) is replaced the same way, by its
// host path, but quietly: the hooks of the tests' saves are not asked (a
// test stopping a save at one of its steps never meets it), the last error
// stays, and a failure only answers false.
TEST_F(FilesTest, AnOwnFileIsReplacedWithoutHooksOrErrors) {
  const std::string path = tmp_.path() + "/cache.txt";
  int asked = 0;
  HookGuard hook([&](const std::string&) { return ++asked > 0; });
  int steps = 0;
  SetSaveStepHook([&](const char*) { ++steps; });
  SetLastError(ERROR_SUCCESS);
  EXPECT_TRUE(WriteOwnFileAtomic(path, "first", 5));
  EXPECT_TRUE(WriteOwnFileAtomic(path, "2nd", 3));
  EXPECT_EQ(ReadHostFile(path), (Bytes{'2', 'n', 'd'}));
  fs::create_directories(tmp_.path() + "/folder/inside");
  EXPECT_FALSE(WriteOwnFileAtomic(tmp_.path() + "/folder", "x", 1));
  EXPECT_FALSE(WriteOwnFileAtomic(tmp_.path() + "/missing/cache.txt", "x", 1));
  EXPECT_FALSE(WriteOwnFileAtomic(path, nullptr, 1));
  SetSaveStepHook(nullptr);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(HostNames("."), (std::vector<std::string>{"cache.txt", "folder"}));  // no temporary left
}

// In a child process: the file-size limit of 4 KB, then the write; the exit
// code says what the write returned (0: failed as "file too large").
[[noreturn]] void WriteUnderASizeLimit(bool (*write)()) {
  struct rlimit limit {};
  limit.rlim_cur = limit.rlim_max = 4096;
  setrlimit(RLIMIT_FSIZE, &limit);
  SetLastError(ERROR_SUCCESS);
  const bool written = write();
  const bool told = GetLastError() == ERROR_FILE_TOO_LARGE;
  _exit(written ? 1 : told ? 0 : 2);
}

// A file-size limit of the process (RLIMIT_FSIZE) reached in the middle of a
// write: the program is not killed; the write fails as "file too large",
// the old file stays and no temporary is left.  Each writer runs in a child
// process that gets the limit; the child's exit code tells what it saw.
TEST_F(FilesTest, FileSizeLimitFailsTheWriteInsteadOfEndingTheProgram) {
  struct Writer {
    const char* name;
    bool (*write)();  // true when the write succeeded
  };
  static const Writer kWriters[] = {
      {"WriteFileAtomic",
       [] {
         const std::vector<unsigned char> big(300000, 0xAB);
         return WriteFileAtomic("save.dat", big.data(), big.size());
       }},
      {"AtomicFileWriter",
       [] {
         AtomicFileWriter writer;
         const std::vector<unsigned char> piece(70000, 0xCD);
         if (!writer.Open("save.dat")) return false;
         for (int i = 0; i < 5; ++i) writer.Write(piece.data(), piece.size());
         return writer.Commit();
       }},
      {"CopyFileA", [] { return CopyFileA("big.bin", "save.dat", FALSE) != FALSE; }},
      {"CopyFolderTree", [] { return CopyFolderTree("tree", "tree_copy"); }},
  };
  WriteHostFile("big.bin", Bytes(300000, 0x5A));
  WriteHostFile("tree/big.bin", Bytes(300000, 0x5A));
  const Bytes old = {'o', 'l', 'd'};
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    WriteHostFile("save.dat", old);
    EXPECT_EXIT(WriteUnderASizeLimit(w.write), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadHostFile("save.dat"), old);
    EXPECT_FALSE(HostFileExists("tree_copy"));
    EXPECT_EQ(HostNames("."), (std::vector<std::string>{"big.bin", "save.dat", "tree"}));  // no temporary left
  }
}

// Content written piece by piece: odd-sized pieces across chunk boundaries
// arrive whole; nothing shows on disk before Commit; a writer dropped
// uncommitted, or one whose write fails, leaves the old file and no temporary.
TEST_F(FilesTest, AtomicFileWriterStreamsPieces) {
  Bytes old = {'o', 'l', 'd'};
  WriteHostFile("big.dat", old);
  Bytes fresh(200003);
  for (size_t i = 0; i < fresh.size(); ++i) fresh[i] = static_cast<uint8_t>(i * 13 + 5);
  auto writePieces = [&](AtomicFileWriter& writer) {
    for (size_t at = 0; at < fresh.size();) {
      const size_t n = std::min<size_t>(fresh.size() - at, 1 + (at % 70001));
      writer.Write(fresh.data() + at, n);
      at += n;
    }
  };
  {
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open("BIG.DAT"));
    writePieces(writer);
    EXPECT_EQ(ReadHostFile("big.dat"), old);
  }  // dropped without Commit
  EXPECT_EQ(ReadHostFile("big.dat"), old);
  EXPECT_EQ(HostNames("."), std::vector<std::string>{"big.dat"});
  {
    int calls = 0;
    HookGuard hook([&](const std::string&) { return ++calls == 2; });
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open("big.dat"));
    writePieces(writer);
    EXPECT_TRUE(writer.Failed());
    EXPECT_FALSE(writer.Write("x", 1));
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(calls, 2);
  }
  EXPECT_EQ(ReadHostFile("big.dat"), old);
  EXPECT_EQ(HostNames("."), std::vector<std::string>{"big.dat"});
  AtomicFileWriter writer;
  ASSERT_TRUE(writer.Open("big.dat"));
  writePieces(writer);
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(ReadHostFile("big.dat"), fresh);
  EXPECT_EQ(HostNames("."), std::vector<std::string>{"big.dat"});
  EXPECT_FALSE(writer.Commit());  // once only

  AtomicFileWriter nowhere;
  EXPECT_FALSE(nowhere.Open("nofolder\\x.dat"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(nowhere.Write("x", 1));
  EXPECT_FALSE(nowhere.Commit());
}

class CopyFolderTest : public FilesTest {
 protected:
  void SetUp() override {
    WriteHostFile("data/a.dat", {1, 2});
    WriteHostFile("data/Sub/b.dat", {3});
    WriteHostFile("data/Sub/Deep/c.dat", Bytes(100000, 7));
    WriteHostFile(U8(u8"data/ソフト/表.txt"), {4});
    WriteHostFile("data/empty.dat", {});
    fs::create_directories("data/EmptyFolder");
    chmod("data/Sub/b.dat", 0444);  // read-only files are copied read-only
  }
  void ExpectCopy(const std::string& root) {
    EXPECT_EQ(ReadHostFile(root + "/a.dat"), (Bytes{1, 2}));
    EXPECT_EQ(ReadHostFile(root + "/Sub/b.dat"), Bytes{3});
    EXPECT_EQ(ModeOf(root + "/Sub/b.dat"), 0444u);
    EXPECT_EQ(ReadHostFile(root + "/Sub/Deep/c.dat"), Bytes(100000, 7));
    EXPECT_EQ(ReadHostFile(root + U8(u8"/ソフト/表.txt")), Bytes{4});
    EXPECT_TRUE(fs::is_regular_file(root + "/empty.dat"));
    EXPECT_TRUE(fs::is_directory(root + "/EmptyFolder"));
  }
};

TEST_F(CopyFolderTest, CopiesTheWholeTree) {
  ASSERT_TRUE(CopyFolderTree("DATA", "data_backup\\"));
  ExpectCopy("data_backup");
  // The source is unchanged and the copy is separate.
  ExpectCopy("data");
  EXPECT_TRUE(DeleteFileA("data_backup\\a.dat"));
  EXPECT_TRUE(HostFileExists("data/a.dat"));
}

TEST_F(CopyFolderTest, InjectedFailureLeavesNoPartialCopy) {
  // Fail at each file in turn: the first, one deep inside, the empty one.
  for (const std::string& failName :
       std::vector<std::string>{"a.dat", "c.dat", "empty.dat", U8(u8"表.txt")}) {
    SCOPED_TRACE(failName);
    std::vector<std::string> written;
    HookGuard hook([&](const std::string& host) {
      written.push_back(host);
      return EndsWith(host, "/" + failName);
    });
    EXPECT_FALSE(CopyFolderTree("data", "data_backup"));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_FALSE(fs::exists("data_backup"));
    EXPECT_FALSE(written.empty());
    ExpectCopy("data");
  }
}

TEST_F(CopyFolderTest, RefusedCases) {
  WriteHostFile("data_backup/old.dat", {5});
  struct Case {
    const char* src;
    const char* dst;
    DWORD error;
  };
  const Case cases[] = {
      {"data", "Data_Backup", ERROR_ALREADY_EXISTS},  // never merges into an existing folder
      {"missing", "copy", ERROR_FILE_NOT_FOUND},
      {"data\\a.dat", "copy", 267},                    // a file is no folder
      {"data", "nofolder\\copy", ERROR_PATH_NOT_FOUND},
      {"data", "data\\Sub\\copy", ERROR_INVALID_PARAMETER},  // inside itself: endless
      {"data", "DATA\\copy", ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.src) + " -> " + c.dst);
    EXPECT_FALSE(CopyFolderTree(c.src, c.dst));
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(ReadHostFile("data_backup/old.dat"), Bytes{5});
  EXPECT_EQ(HostNames("data_backup"), std::vector<std::string>{"old.dat"});
  EXPECT_FALSE(fs::exists("copy"));
  EXPECT_FALSE(fs::exists("data/Sub/copy"));
  EXPECT_FALSE(fs::exists("data/copy"));
}

TEST_F(CopyFolderTest, LinksAreCopiedAsLinks) {
  // A link to a folder above would make a followed copy endless.
  fs::create_directory_symlink("..", "data/Sub/up");
  ASSERT_TRUE(CopyFolderTree("data", "copy"));
  EXPECT_TRUE(fs::is_symlink("copy/Sub/up"));
  EXPECT_EQ(fs::read_symlink("copy/Sub/up"), fs::path(".."));
}

TEST_F(FilesTest, DiskFreeSpace) {
  ULARGE_INTEGER free{}, total{}, totalFree{};
  ASSERT_TRUE(GetDiskFreeSpaceExA(nullptr, &free, &total, &totalFree));
  EXPECT_GT(total.QuadPart, 0u);
  EXPECT_LE(free.QuadPart, totalFree.QuadPart);
  EXPECT_LE(totalFree.QuadPart, total.QuadPart);
  EXPECT_TRUE(GetDiskFreeSpaceExA("Z:\\", &free, nullptr, nullptr));
  EXPECT_FALSE(GetDiskFreeSpaceExA("missing\\", &free, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
