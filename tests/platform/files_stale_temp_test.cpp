// Temporary files of interrupted saves: a save killed mid-write leaves its
// temporary beside the target; the next save into that folder removes it
// once nobody writes it any more, and folder copies (backups) never take
// temporaries along.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "tests/platform/fs_test_util.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zombie.h"

namespace fs = std::filesystem;
using fstest::HostNames;
using testsupport::ReadHostFile;
using testsupport::ScopedTempDir;
using testsupport::WriteHostFile;

namespace {

using Bytes = std::vector<uint8_t>;

// Makes a file look last written `minutes` ago.
void Age(const std::string& host, int minutes) {
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = time(nullptr) - 60L * minutes;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0) << host;
}

std::string Hex(long value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%lx", value);
  return text;
}

// A temporary name as a writer with process id `pid` makes it.
std::string TempName(const std::string& target, long pid) { return "." + target + ".~" + Hex(pid) + "-1f2e3.tmp"; }

// Far above any process id the system hands out: no such process runs.
constexpr long kDeadPid = 0x7FFFFFF0;

class StaleTempTest : public ::testing::Test {
 protected:
  ScopedTempDir tmp_;
};

std::vector<std::string> TempsIn(const std::string& folder) {
  std::vector<std::string> temps;
  for (const std::string& name : HostNames(folder))
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) temps.push_back(name);
  return temps;
}

TEST_F(StaleTempTest, ASaveKilledMidWriteLeavesItsTemporaryUntilTheNextSave) {
  WriteHostFile("proj/Stage01.stg4_981", {'o', 'l', 'd'});
  const std::vector<unsigned char> fresh(300000, 0x5A);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The writer dies after part of the new content has gone to disk.
    int writes = 0;
    SetWriteFaultHook([&](const std::string&) {
      if (++writes == 3) _exit(0);
      return false;
    });
    WriteFileAtomic("proj\\Stage01.stg4_981", fresh.data(), fresh.size());
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  // The old file is intact; the temporary is there, partly written.
  EXPECT_EQ(ReadHostFile("proj/Stage01.stg4_981"), (Bytes{'o', 'l', 'd'}));
  const std::vector<std::string> left = TempsIn("proj");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_GT(fs::file_size("proj/" + left[0]), 0u);

  // A backup taken now does not copy it.
  ASSERT_TRUE(CopyFolderTree("proj", "backup"));
  EXPECT_EQ(HostNames("backup"), std::vector<std::string>{"Stage01.stg4_981"});

  // The next save into the folder removes it.
  Age("proj/" + left[0], 10);
  ASSERT_TRUE(WriteFileAtomic("proj\\other.dat", "x", 1));
  EXPECT_TRUE(TempsIn("proj").empty());
  EXPECT_EQ(ReadHostFile("proj/Stage01.stg4_981"), (Bytes{'o', 'l', 'd'}));
}

TEST_F(StaleTempTest, OnlyTemporariesNobodyWritesAreRemoved) {
  fs::create_directories("save");
  fs::create_directories("elsewhere");
  struct Case {
    const char* what;
    std::string name;
    int ageMinutes;
    bool removed;
  };
  testsupport::Zombie ended;  // killed, not yet collected by its parent
  const Case cases[] = {
      {"writer gone", TempName("a.dat", kDeadPid), 10, true},
      {"writer killed, its end not collected", TempName("l.dat", ended.pid()), 10, true},
      {"writer gone, written a moment ago", TempName("b.dat", kDeadPid), 0, false},
      {"writer still running", TempName("c.dat", getppid()), 10, false},
      {"this process, not writing it", TempName("d.dat", getpid()), 10, true},
      {"earlier name form without a writer", ".e.dat.~4d2a31f9.tmp", 10, true},
      {"earlier name form, recent", ".f.dat.~4d2a31f9.tmp", 0, false},
      {"not hidden", "g.dat.~" + Hex(kDeadPid) + "-1.tmp", 10, false},
      {"no tail", ".h.dat.~.tmp", 10, false},
      {"not hexadecimal", ".i.dat.~zz-1.tmp", 10, false},
      {"another extension", ".j.dat.~" + Hex(kDeadPid) + "-1.bak", 10, false},
      {"a user's hidden file", ".k.tmp", 10, false},
  };
  for (const Case& c : cases) {
    WriteHostFile("save/" + c.name, {1, 2, 3});
    Age("save/" + c.name, c.ageMinutes);
  }
  const std::string elsewhere = "elsewhere/" + TempName("z.dat", kDeadPid);
  WriteHostFile(elsewhere, {1});
  Age(elsewhere, 10);
  // A folder whose name looks like a temporary is no file of a save.
  const std::string folderLike = "save/" + TempName("folder", kDeadPid);
  fs::create_directories(folderLike);

  ASSERT_TRUE(WriteFileAtomic("save\\new.dat", "n", 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(!fs::exists("save/" + c.name), c.removed);
  }
  EXPECT_TRUE(fs::exists(elsewhere));
  EXPECT_TRUE(fs::is_directory(folderLike));
  EXPECT_EQ(ReadHostFile("save/new.dat"), Bytes{'n'});
}

// At a program's start the temporaries of writers that no longer run go
// whatever their age; those of running writers stay unless no other program
// writes into the folder.
TEST_F(StaleTempTest, AStartRemovesTheTemporariesOfWritersThatAreGone) {
  fs::create_directories("save");
  struct Case {
    const char* what;
    std::string name;
    int ageMinutes;
    bool removedAlone;        // noOtherWriter false
    bool removedWithoutPeer;  // noOtherWriter true
  };
  testsupport::Zombie ended;  // killed, not yet collected by its parent
  const Case cases[] = {
      {"writer killed, its end not collected", TempName("h.dat", ended.pid()), 0, true, true},
      {"writer gone, written a moment ago", TempName("a.dat", kDeadPid), 0, true, true},
      {"writer gone long ago", TempName("b.dat", kDeadPid), 10, true, true},
      {"writer still running", TempName("c.dat", getppid()), 0, false, true},
      {"an earlier process with this id", TempName("d.dat", getpid()), 0, true, true},
      {"earlier name form, recent", ".e.dat.~4d2a31f9.tmp", 0, false, false},
      {"earlier name form, old", ".f.dat.~4d2a31f9.tmp", 10, true, true},
      {"a user's file", "g.dat", 10, false, false},
  };
  for (const bool noOtherWriter : {false, true}) {
    // One this process is writing now stays in any case.
    AtomicFileWriter writing;
    ASSERT_TRUE(writing.Open("save\\now.dat"));
    for (const Case& c : cases) {
      WriteHostFile("save/" + c.name, {1});
      Age("save/" + c.name, c.ageMinutes);
    }
    const int removed = RemoveLeftoverTemporaries("SAVE", noOtherWriter);
    int expected = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (noOtherWriter ? ", no other writer" : ""));
      const bool gone = noOtherWriter ? c.removedWithoutPeer : c.removedAlone;
      EXPECT_EQ(!fs::exists("save/" + c.name), gone);
      expected += gone ? 1 : 0;
    }
    EXPECT_EQ(removed, expected);
    EXPECT_EQ(TempsIn("save").size(), 1u + (noOtherWriter ? 1u : 2u)) << "the one being written stays";
    ASSERT_TRUE(writing.Write("n", 1));
    ASSERT_TRUE(writing.Commit());
    fs::remove_all("save");
    fs::create_directories("save");
  }
}

TEST_F(StaleTempTest, FolderCopiesLeaveEveryTemporaryBehind) {
  WriteHostFile("data/a.dat", {1});
  WriteHostFile("data/" + TempName("a.dat", getppid()), {2});
  WriteHostFile("data/sub/" + TempName("b.dat", kDeadPid), {3});
  WriteHostFile("data/sub/.c.dat.~77aa.tmp", {4});
  WriteHostFile("data/sub/b.dat", {5});
  ASSERT_TRUE(CopyFolderTree("data", "backup"));
  EXPECT_EQ(HostNames("backup"), (std::vector<std::string>{"a.dat", "sub"}));
  EXPECT_EQ(HostNames("backup/sub"), std::vector<std::string>{"b.dat"});
  // The source keeps them: a copy removes nothing.
  EXPECT_EQ(HostNames("data/sub").size(), 3u);
}

}  // namespace
