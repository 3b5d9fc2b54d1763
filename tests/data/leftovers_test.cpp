// What killed saves leave in a project, cleared at the next start: those of
// writers that are gone always, the backups' copies and the spare stage
// copies only when no other editor works on the project.
#include "data/leftovers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/paths.h"
#include "tests/data/stage_test_util.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zombie.h"

namespace {

namespace fs = std::filesystem;
using testsupport::HostFileExists;
using testsupport::ScopedTempDir;
using testsupport::WriteHostFile;

std::string Hex(long value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%lx", value);
  return text;
}

// A temporary as a writer with process id `pid` names it.
std::string Temp(const std::string& folder, const std::string& target, long pid) {
  return folder + "/." + target + ".~" + Hex(pid) + "-1f2e3.tmp";
}

constexpr long kDeadPid = 0x7FFFFFF0;

TEST(LeftoversTest, ThoseOfARunningEditorStayUnlessTheProjectIsFree) {
  const long running = getppid();
  testsupport::Zombie ended;  // killed, not yet collected by its parent
  struct Left {
    const char* what;
    std::string path;
    bool goneAlways;    // projectFree false
    bool goneWhenFree;  // projectFree true
  };
  const std::vector<Left> lefts = {
      {"a dead writer's temporary in data\\stg4\\", Temp("data/stg4", "s.stg4_981", kDeadPid), true, true},
      {"a dead writer's temporary in user_data\\", Temp("user_data", "Option.dat", kDeadPid), true, true},
      {"a dead writer's temporary in the project folder", Temp(".", "System.ini", kDeadPid), true, true},
      {"a running writer's temporary in data\\", Temp("data", "System.dat", running), false, true},
      {"a killed writer's temporary, its end not collected", Temp("data", "Gv.dat", ended.pid()), true, true},
      {"a running writer's temporary in user_data\\", Temp("user_data", "Option.dat", running), false, false},
      {"a half-made backup", "data_backup.copying/a.dat", false, true},
      {"an old backup moved aside", "e_data_backup.replaced/a.dat", false, true},
      {"a half-made template copy beside data\\", "data.copying/a.dat", true, true},
      {"a spare stage copy", "data/work/s.stg4_981", false, true},
      {"a file of the user", "data/stg4/notes.txt", false, false},
  };
  for (const bool free : {false, true}) {
    ScopedTempDir tmp;
    for (const char* folder : {"data/stg4", "data/work", "user_data", "data_backup", "e_data_backup"})
      fs::create_directories(folder);
    {
      stagetest::StageFile stage;
      WriteHostFile("data/stg4/s.stg4_981", stage.Build());
    }
    for (const Left& left : lefts) WriteHostFile(left.path, {1});
    RemoveSaveLeftovers(free);
    for (const Left& left : lefts) {
      SCOPED_TRACE(std::string(left.what) + (free ? ", project free" : ", another editor runs"));
      EXPECT_EQ(!HostFileExists(left.path), free ? left.goneWhenFree : left.goneAlways);
    }
    EXPECT_TRUE(fs::exists("data/stg4/s.stg4_981"));
    EXPECT_TRUE(fs::exists("data_backup"));
    EXPECT_TRUE(fs::exists("e_data_backup"));
  }
}

}  // namespace
