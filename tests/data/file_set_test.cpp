// Sets of files written together, and what the next start makes of a set
// whose writer was killed: a prepared set is cleared (all old), a committed
// one completed (all new), nothing touched while its writer runs.
#include "data/file_set.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zombie.h"

namespace {

using testsupport::HostFileExists;
using testsupport::ReadHostFile;
using testsupport::ScopedTempDir;
using testsupport::WriteHostFile;
using Bytes = std::vector<uint8_t>;

// The journal and every path in kFiles are relative names, so each test's ScopedTempDir holds
// them.
constexpr const char* kJournal = "set.journal";
// One entry lies in a subfolder, so a set can span folders; WriteJournal lists all three paths.
const std::vector<std::string> kFiles = {"a.dat", "sub/b.dat", "c.dat"};

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A missing file reads as "(none)", so the tables below can state absence with the same
// "path=content" strings they use for content.
std::string Content(const std::string& path) {
  if (!HostFileExists(path)) return "(none)";
  const Bytes bytes = ReadHostFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// Writes the journal in the layout these tests use: a pid line, a state line, then one path per
// line; WriteJournal(12, "committed") gives "pid 12\ncommitted\na.dat\nsub/b.dat\nc.dat\n".
void WriteJournal(long pid, const char* state) {
  std::string text = "pid " + std::to_string(pid) + "\n" + state + "\n";
  for (const std::string& file : kFiles) text += file + "\n";
  WriteHostFile(kJournal, Text(text));
}

TEST(FileSetTest, AWholeSetReplacesEveryFileAndLeavesNothingBeside) {
  ScopedTempDir tmp;
  WriteHostFile("a.dat", Text("old a"));
  WriteHostFile("sub/b.dat", Text("old b"));
  std::vector<cSetFile> files;
  // Each new content is "new " plus its path, e.g. "new sub/b.dat", so a file swapped with another
  // would fail the check below.
  for (const std::string& path : kFiles) files.push_back(cSetFile{path, Text("new " + path)});
  std::vector<std::string> steps;
  // The hook records the name of each step WriteFileSet passes; it is cleared right after so later
  // tests record nothing.
  SetSaveStepHook([&](const char* step) { steps.push_back(step); });
  const cFileSetResult result = WriteFileSet(files, kJournal);
  SetSaveStepHook(nullptr);
  EXPECT_TRUE(result.ok);
  for (const std::string& path : kFiles) {
    EXPECT_EQ(Content(path), "new " + path);
    EXPECT_FALSE(HostFileExists(path + ".new"));
    EXPECT_FALSE(HostFileExists(path + ".old"));
  }
  EXPECT_FALSE(HostFileExists(kJournal));
  // The journal is marked committed before the first target is replaced.
  auto at = [&](const char* step) { return std::find(steps.begin(), steps.end(), step) - steps.begin(); };
  // at() gives the index of a step's first occurrence, so these checks compare the first time each
  // step was reached.
  EXPECT_LT(at("set prepared"), at("set committed"));
  EXPECT_LT(at("set committed"), at("set file replaced"));
}

TEST(FileSetTest, TheNextStartClearsOrCompletesAKilledSet) {
  struct Case {
    const char* what;
    const char* state;             // of the journal; nullptr: none, "?" unreadable
    long pid;                      // of its writer
    bool noOtherWriter;
    std::vector<std::string> was;  // "path=content" of the files before
    int result;
    std::vector<std::string> after;  // "path=content" afterwards ("(none)": missing)
  };
  const long dead = 0x7FFFFFF0;  // no process has this id
  // The parent of the test process stays alive while the test runs, so its id names a running
  // writer.
  const long running = getppid();
  testsupport::Zombie ended;  // killed, not yet collected by its parent
  // The test's own id: a journal naming it must be treated as left by an earlier process.
  const long self = getpid();
  // The state after a.dat was replaced and before sub/b.dat was: sub/b.dat is still old, and c.dat
  // exists only as c.dat.new.
  const std::vector<std::string> midway = {
      "a.dat=new a", "sub/b.dat=old b", "sub/b.dat.new=new b", "sub/b.dat.old=old b", "a.dat.old=old a",
      "c.dat.new=new c"};
  // The "(none)" entries check that every .new and .old file is gone once the set is completed.
  const std::vector<std::string> allNew = {"a.dat=new a", "sub/b.dat=new b", "c.dat=new c", "a.dat.old=(none)",
                                           "sub/b.dat.new=(none)", "c.dat.new=(none)", "sub/b.dat.old=(none)"};
  const std::vector<std::string> untouched = {"a.dat=new a", "sub/b.dat=old b", "sub/b.dat.new=new b",
                                              "c.dat.new=new c", "a.dat.old=old a"};
  // A result of 1 means CompleteFileSet acted on the set; 0 means it left every file and the
  // journal as they were.
  const Case cases[] = {
      {"prepared: the new files go, the targets stay old",
       "prepared",
       dead,
       false,
       {"a.dat=old a", "sub/b.dat=old b", "a.dat.new=new a", "sub/b.dat.new=new b", "a.dat.old=old a"},
       1,
       {"a.dat=old a", "sub/b.dat=old b", "c.dat=(none)", "a.dat.new=(none)", "sub/b.dat.new=(none)",
        "a.dat.old=(none)"}},
      {"committed: the remaining renames are made", "committed", dead, false, midway, 1, allNew},
      {"the writer still runs", "committed", running, false, midway, 0, untouched},
      {"the writer was killed and not yet collected", "committed", ended.pid(), false, midway, 1, allNew},
      {"no other writer whatever the id says", "committed", running, true, midway, 1, allNew},
      {"an id of this process is an earlier one's", "committed", self, false, midway, 1, allNew},
      {"a journal that cannot be read", "?", dead, false, midway, 0, untouched},
      {"no journal", nullptr, dead, false, midway, 0, untouched},
  };
  // Each case gets a fresh ScopedTempDir, so files from one case cannot reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir tmp;
    for (const std::string& file : c.was) {
      // The split is at the first '=', so a path must not contain '=', while the content after it
      // may.
      const size_t equals = file.find('=');
      WriteHostFile(file.substr(0, equals), Text(file.substr(equals + 1)));
    }
    // This journal stops after "half", with no file list, so it cannot be read as a whole.
    if (c.state && std::string(c.state) == "?") WriteHostFile(kJournal, Text("pid 12\nhalf"));
    else if (c.state) WriteJournal(c.pid, c.state);
    EXPECT_EQ(CompleteFileSet(kJournal, c.noOtherWriter), c.result);
    for (const std::string& file : c.after) {
      const size_t equals = file.find('=');
      EXPECT_EQ(Content(file.substr(0, equals)), file.substr(equals + 1)) << file;
    }
    // The journal is kept exactly when nothing was done and a journal had been written; acting on
    // a set removes it.
    EXPECT_EQ(HostFileExists(kJournal), c.result == 0 && c.state != nullptr);
  }
}

// A rename the completion cannot make keeps the journal and every file for
// a later start.
TEST(FileSetTest, ACompletionThatCannotRenameKeepsEverything) {
  ScopedTempDir tmp;
  WriteHostFile("a.dat", Text("old a"));
  WriteHostFile("a.dat.new", Text("new a"));
  WriteHostFile("a.dat.old", Text("old a"));
  // Replacing a.dat is expected to fail because the file is read-only, which stops the completion
  // midway.
  ASSERT_TRUE(SetFileAttributesA("a.dat", FILE_ATTRIBUTE_READONLY));
  WriteJournal(0x7FFFFFF0, "committed");
  EXPECT_EQ(CompleteFileSet(kJournal, false), 0);
  EXPECT_EQ(Content("a.dat"), "old a");
  EXPECT_EQ(Content("a.dat.new"), "new a");
  EXPECT_EQ(Content("a.dat.old"), "old a");
  EXPECT_TRUE(HostFileExists(kJournal));
  // Clears the read-only attribute so that ScopedTempDir can remove the file afterwards.
  SetFileAttributesA("a.dat", FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
