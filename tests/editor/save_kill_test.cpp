// Saves killed at every instant.  A child editor (tests/helpers/save_child.cpp)
// makes one kind of save in the test's project and ends itself with SIGKILL
// at one step of it or before one of its writes, or is killed from here
// after a delay while it saves the new and the old content by turns.  After
// each kill the files of that save hold the old or the new content, whole,
// and the editor's next start (in this process) reads them so and leaves
// nothing of the killed save behind: no temporary, no half-made set or
// copy, no spare copy in data\work\.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/database.h"
#include "data/editconfig.h"
#include "data/prjoption.h"
#include "data/stage.h"
#include "data/system.h"
#include "data/worldmap.h"
#include "editor/core/stage_edit.h"
#include "platform/fs/files.h"
#include "tests/editor/editor_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using edtest::EditorTest;
using Bytes = std::vector<uint8_t>;

constexpr const char* kStage = "data\\stg4\\Big.stg4_981";
constexpr const char* kStageHost = "data/stg4/Big.stg4_981";

// How a child run ended and what it said.
struct ChildRun {
  bool killed = false;  // by SIGKILL
  int exitCode = -1;
  std::vector<std::string> lines;
  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.compare(0, prefix.size(), prefix) == 0;
    }));
  }
};

// Runs the child editor in `folder`; with `killAfterMs` >= 0 it is killed
// that long after it said it is saving.
ChildRun RunChild(const std::string& folder, const std::string& kind, const std::string& stop, int killAfterMs = -1) {
  ChildRun run;
  int out[2];
  if (pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  const std::string program = MIRELUNE_SAVE_CHILD;
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(folder.c_str()),
                             const_cast<char*>(kind.c_str()), const_cast<char*>(stop.c_str()), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return run;
  }
  std::string pending;
  char buffer[4096];
  bool timerStarted = false;
  std::thread killer;
  for (;;) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      run.lines.push_back(pending.substr(0, end));
      pending.erase(0, end + 1);
      if (killAfterMs >= 0 && !timerStarted && run.lines.back() == "saving") {
        timerStarted = true;
        killer = std::thread([pid, killAfterMs] {
          usleep(static_cast<useconds_t>(killAfterMs) * 1000);
          kill(pid, SIGKILL);
        });
      }
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (killer.joinable()) killer.join();
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Every file and folder below `root` that a killed save may have left.
std::vector<std::string> Leftovers(const std::string& root) {
  std::vector<std::string> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    const std::string relative = fs::relative(it->path(), root).string();
    auto endsWith = [&](const std::string& tail) {
      return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    const bool temporary = name.find(".~") != std::string::npos && endsWith(".tmp");
    const bool setFile = endsWith(".new") || endsWith(".old") || endsWith(".journal");
    const bool folderCopy = name.find(".copying") != std::string::npos || name.find(".replaced") != std::string::npos;
    const bool workCopy = relative.compare(0, 10, "data/work/") == 0;
    if (temporary || setFile || folderCopy || workCopy) found.push_back(relative);
    if (folderCopy && it->is_directory()) it.disable_recursion_pending();
  }
  return found;
}

// The names of the files below a folder, relative to it.
std::set<std::string> FileNames(const std::string& root) {
  std::set<std::string> names;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error))
    if (it->is_regular_file()) names.insert(fs::relative(it->path(), root).string());
  return names;
}

// One kind of save: how the project is prepared, what "old" and "new" look
// like on disk and after the next start (the current folder is the
// project).
struct SaveKind {
  const char* name;
  // Puts the project at the old content (before every run).
  std::function<void()> prepare;
  // The files as they are right after the kill (before any start): 0 old,
  // 1 new, -1 neither.  Null for the saves of several files and folders,
  // which the next start completes or clears (checked after it).
  std::function<int()> onDisk;
  // The records after the next start: 0 old, 1 new, -1 neither or a mix.
  std::function<int()> afterStart;
};

// The project options with or without the backup at every start.
void SetStartBackup(bool on) {
  cEdPrjOption option;
  ASSERT_TRUE(option.Load("data\\PrjOption.dat"));
  option.m_bStartBackup = on ? 1 : 0;
  option.m_nBackupHours = 0;
  option.m_nLastBackupMinute = 0;
  ASSERT_TRUE(option.Save("data\\PrjOption.dat"));
}

// The configuration naming the big stage as the last one.
void NameLastStage() {
  CreateDirectoryA("e_data", nullptr);
  cEditConfig config;
  config.m_strLastStage = kStage;
  ASSERT_TRUE(config.Save("e_data\\EditConfig.dat"));
}

class SaveKillTest : public EditorTest {
 protected:
  void TearDown() override {
    if (started_) Stop();
    EditorTest::TearDown();
  }

  // Runs the kill table of one kind: every step and some writes the save
  // reports, and kills at delays while it saves by turns.
  void RunTable(const SaveKind& kind, const std::vector<int>& delaysMs) {
    kind.prepare();
    // A run without a kill tells the steps and writes of one save.
    const ChildRun whole = RunChild(dir_.path(), kind.name, "-");
    ASSERT_EQ(whole.exitCode, 0) << kind.name;
    ASSERT_FALSE(whole.lines.empty());
    int steps = 0, writes = 0;
    ASSERT_EQ(std::sscanf(whole.lines.back().c_str(), "steps %d writes %d", &steps, &writes), 2)
        << whole.lines.back();
    ASSERT_GT(steps, 0);
    if (kind.onDisk) { EXPECT_EQ(kind.onDisk(), 1) << kind.name << ": the save without a kill"; }
    CheckNextStart(kind, "no kill", {1});

    struct Row {
      std::string stop;
      int delayMs;
    };
    std::vector<Row> rows;
    for (int s = 1; s <= steps; ++s) rows.push_back({"step:" + std::to_string(s), -1});
    for (int w : std::set<int>{1, (writes + 1) / 2, writes})
      if (w > 0) rows.push_back({"write:" + std::to_string(w), -1});
    for (int d : delaysMs) rows.push_back({"loop", d});
    std::set<int> seen;
    for (const Row& row : rows) {
      const std::string what = std::string(kind.name) + " " + row.stop +
                               (row.delayMs >= 0 ? " after " + std::to_string(row.delayMs) + " ms" : "");
      SCOPED_TRACE(what);
      kind.prepare();
      const ChildRun run = RunChild(dir_.path(), kind.name, row.stop, row.delayMs);
      ASSERT_TRUE(run.killed) << "the child was not killed";
      SCOPED_TRACE("the child's last line: " + (run.lines.empty() ? std::string() : run.lines.back()));
      const int state = kind.onDisk ? kind.onDisk() : 0;
      EXPECT_NE(state, -1) << "the files hold neither the old nor the new content";
      const int after = CheckNextStart(kind, what, {0, 1});
      if (kind.onDisk) { EXPECT_EQ(after, state) << "the next start read other content than the file held"; }
      seen.insert(after);
    }
    // The kills fell on both sides of the save's last rename.
    EXPECT_EQ(seen, (std::set<int>{0, 1})) << kind.name;
  }

  // The editor's next start: the records old or new (one of `allowed`),
  // nothing left of the killed save.  Returns what the records hold.
  int CheckNextStart(const SaveKind& kind, const std::string& what, const std::set<int>& allowed) {
    SetStartBackup(false);
    host_->ClearRecords();
    EXPECT_TRUE(Start()) << what;
    const int state = kind.afterStart();
    EXPECT_TRUE(allowed.count(state)) << what << ": after the next start " << state;
    EXPECT_EQ(Leftovers(dir_.path()), std::vector<std::string>{}) << what;
    // Nothing was broken or missing: nothing to tell.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{}) << what;
    Stop();
    return state;
  }
};

// The big stage: `width` x `height` cells, each with a block of picture
// `picture`, a player at (1, 1).
void WriteFilledStage(int width, int height, int picture) {
  cEdStage stage;
  stage.SetDefault();
  ASSERT_TRUE(stage.SetSize(width, height, 0, 0));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      stage.m_vBlockMap[static_cast<size_t>(stage.CellIndex(x, y))].m_nGraphicNo = static_cast<std::int16_t>(picture);
  cEdChara hero;
  hero.m_nGraphicNo = 1;
  hero.m_nControl = 0;
  stage.m_vCharaMap[static_cast<size_t>(stage.CellIndex(1, 1))] = hero;
  ASSERT_TRUE(stage.Save(kStage));
}

// 1 or 2 when every block of the stage has that picture, -1 otherwise.
int UniformPicture(const cEdStage& stage) {
  int picture = -1;
  for (int y = 0; y < stage.m_nHeight; ++y)
    for (int x = 0; x < stage.m_nWidth; ++x) {
      const int p = stage.m_vBlockMap[static_cast<size_t>(stage.CellIndex(x, y))].m_nGraphicNo;
      if (picture == -1) picture = p;
      if (p != picture) return -1;
    }
  return picture == 1 || picture == 2 ? picture : -1;
}

// 0 for picture 1 (old), 1 for picture 2 (new), -1 otherwise.
int StageState(int picture) { return picture == 1 ? 0 : picture == 2 ? 1 : -1; }

TEST_F(SaveKillTest, TheStageFileIsAlwaysTheOldOrTheNewStageWhole) {
  constexpr int kSide = 256;
  const SaveKind kind{
      "stage",
      [] {
        SetStartBackup(false);
        NameLastStage();
        fs::remove_all("data/work");
        fs::create_directories("data/work");
        fs::create_directories("data/stg4");
        WriteFilledStage(kSide, kSide, 1);
      },
      [] {
        cEdStage stage;
        if (!stage.Load(kStage)) return -1;
        return StageState(UniformPicture(stage));
      },
      [] {
        if (!g_StageEdit.m_bStageOpen || g_StageEdit.m_strFileName != kStage) return -1;
        return StageState(UniformPicture(g_Stage));
      },
  };
  RunTable(kind, {0, 20, 50, 100, 200, 300, 450, 600, 800, 1100});
}

// While a stage is saved over, data\work\ holds the old file whole: a save
// killed at any step from the copy up to the replacing rename leaves it
// there, and should the stage file itself be lost meanwhile, the next start
// restores the stage from that copy (it says so) and opens it.
TEST_F(SaveKillTest, AStageSaveKeepsTheOldFileInTheWorkFolderToRestoreItFrom) {
  constexpr const char* kCopyHost = "data/work/Big.stg4_981";
  auto prepare = [] {
    SetStartBackup(false);
    NameLastStage();
    fs::remove_all("data/work");
    fs::create_directories("data/work");
    fs::create_directories("data/stg4");
    WriteFilledStage(64, 64, 1);
  };
  prepare();
  // The steps of one save, by name ("step N NAME").
  const ChildRun whole = RunChild(dir_.path(), "stage", "-");
  ASSERT_EQ(whole.exitCode, 0);
  std::vector<std::string> steps;
  for (const std::string& line : whole.lines) {
    char name[64] = {};
    int number = 0;
    if (std::sscanf(line.c_str(), "step %d %63[^\n]", &number, name) == 2) steps.push_back(name);
  }
  const auto kept = std::find(steps.begin(), steps.end(), "stage copy kept");
  const auto replaced = std::find(kept, steps.end(), "replaced");
  ASSERT_NE(kept, steps.end()) << "the save keeps no copy of the old file";
  ASSERT_NE(replaced, steps.end());
  EXPECT_FALSE(testsupport::HostFileExists(kCopyHost)) << "a save that went through leaves no copy";

  for (auto step = kept; step != replaced; ++step) {
    const std::string stop = "step:" + std::to_string(step - steps.begin() + 1);
    SCOPED_TRACE("killed at " + stop + " (" + *step + ")");
    prepare();
    const Bytes old = testsupport::ReadHostFile(kStageHost);
    ASSERT_FALSE(old.empty());
    const ChildRun run = RunChild(dir_.path(), "stage", stop);
    ASSERT_TRUE(run.killed);
    EXPECT_EQ(testsupport::ReadHostFile(kCopyHost), old) << "data\\work\\ holds the old file whole";
    EXPECT_EQ(testsupport::ReadHostFile(kStageHost), old);

    // The stage file is lost; the next start brings it back from the copy.
    fs::remove(kStageHost);
    host_->ClearRecords();
    ASSERT_TRUE(Start());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "ステージファイル data\\stg4\\Big.stg4_981 が見つからないため、"
                              "data\\work\\Big.stg4_981 から復旧しました！\n"
                              "※ただし、前回の更新内容が保存されていない可能性があります…"});
    EXPECT_TRUE(g_StageEdit.m_bStageOpen);
    EXPECT_EQ(g_StageEdit.m_strFileName, cString(kStage));
    EXPECT_EQ(UniformPicture(g_Stage), 1) << "the stage as it was before the save";
    EXPECT_EQ(testsupport::ReadHostFile(kStageHost), old);
    EXPECT_EQ(Leftovers(dir_.path()), std::vector<std::string>{});
    Stop();
  }
}

// The files of the project as the test found them, put back before each run.
class SavedFiles {
 public:
  explicit SavedFiles(std::vector<std::string> paths) : paths_(std::move(paths)) {
    for (const std::string& path : paths_) bytes_[path] = testsupport::ReadHostFile(path);
  }
  void Restore() const {
    for (const std::string& path : paths_) testsupport::WriteHostFile(path, bytes_.at(path));
  }

 private:
  std::vector<std::string> paths_;
  std::map<std::string, Bytes> bytes_;
};

// The sizes of the ten database lists and of the world chips.
std::vector<size_t> DatabaseSizes() {
  std::vector<size_t> sizes;
  VisitDatabaseLists(g_Database, [&](auto& list, int) {
    sizes.push_back(list.size());
    return true;
  });
  sizes.push_back(g_WorldMap.m_vChips.size());
  return sizes;
}

TEST_F(SaveKillTest, TheDatabaseFilesAreAlwaysAllOldOrAllNew) {
  // The sizes of the old set, read by a start.
  SetStartBackup(false);
  ASSERT_TRUE(Start());
  const std::vector<size_t> old = DatabaseSizes();
  Stop();
  std::vector<std::string> files = {"data/WorldMap.dat"};
  for (const char* list : {"AnimeSet", "Anime", "Bmp_CharaExc", "SwordType", "Effect", "CharaEffect", "ScrEffect",
                           "Picture", "Sound", "Bgm"})
    files.push_back(std::string("data/database/") + list + ".dat");
  const SavedFiles saved(files);
  const SaveKind kind{
      "database",
      [&] {
        SetStartBackup(false);
        saved.Restore();
      },
      nullptr,
      [&] {
        const std::vector<size_t> sizes = DatabaseSizes();
        std::vector<size_t> grown = old;
        for (size_t& size : grown) ++size;
        return sizes == old ? 0 : sizes == grown ? 1 : -1;
      },
  };
  RunTable(kind, {0, 2, 5, 10, 20, 35, 50, 80, 120});
}

// The world map and the system settings: one file each, old or new whole.
TEST_F(SaveKillTest, TheWorldMapAndTheSystemFileAreAlwaysOldOrNewWhole) {
  struct OneFile {
    const char* kind;
    const char* path;
    std::function<cString(const char* file, bool* read)> name;  // of the file
    std::function<cString()> loaded;                            // after a start
  };
  const OneFile cases[] = {
      {"worldmap", "data/WorldMap.dat",
       [](const char* file, bool* read) {
         cEdWorldMap map;
         *read = map.Load(file) != 0;
         return map.m_strName;
       },
       [] { return g_WorldMap.m_strName; }},
      {"system", "data/System.dat",
       [](const char* file, bool* read) {
         cEdSystem system;
         *read = system.Load(file) != 0;
         return system.m_strTitle;
       },
       [] { return g_System.m_strTitle; }},
  };
  for (const OneFile& c : cases) {
    SCOPED_TRACE(c.kind);
    const SavedFiles saved({c.path});
    bool read = false;
    const cString old = c.name(c.path, &read);
    ASSERT_TRUE(read);
    auto state = [old](const cString& name) { return name == old ? 0 : name == cString("キル試験") ? 1 : -1; };
    const SaveKind kind{
        c.kind,
        [&] {
          SetStartBackup(false);
          saved.Restore();
        },
        [&] {
          bool whole = false;
          const cString name = c.name(c.path, &whole);
          return whole ? state(name) : -1;
        },
        [&] { return state(c.loaded()); },
    };
    RunTable(kind, {0, 2, 5, 10, 20, 40});
  }
}

// The start-up backup: data_backup\ and e_data_backup\ are the old backups
// or whole copies, and the next start leaves no half-made copy or old
// backup moved aside.
TEST_F(SaveKillTest, TheBackupIsAlwaysTheOldOrANewWholeCopy) {
  // The start-up backs up only once the sheets' sizes are measured: a first
  // start measures them.
  SetStartBackup(false);
  ASSERT_TRUE(Start());
  Stop();
  const std::set<std::string> oldBackup = {"old-backup.txt"};
  const SaveKind kind{
      "backup",
      [] {
        SetStartBackup(true);
        fs::create_directories("data/stg4");
        WriteFilledStage(128, 128, 1);
        for (const char* folder : {"data_backup", "e_data_backup"}) {
          fs::remove_all(folder);
          testsupport::WriteHostFile(std::string(folder) + "/old-backup.txt", {'o', 'l', 'd'});
        }
      },
      nullptr,
      [&] {
        // The project options differ: the start before the backup stored its
        // time, the test switched the backup off since.
        std::set<std::string> data = FileNames("data");
        data.erase("PrjOption.dat");
        std::set<std::string> backup = FileNames("data_backup");
        const bool hadOptions = backup.erase("PrjOption.dat") > 0;
        int state = -1;
        if (backup == oldBackup) state = 0;
        else if (hadOptions && backup == data) state = 1;
        for (const std::string& name : state == 1 ? data : std::set<std::string>{})
          if (testsupport::ReadHostFile("data/" + name) != testsupport::ReadHostFile("data_backup/" + name)) state = -1;
        // The editor's data is copied after the project's.
        const std::set<std::string> edit = FileNames("e_data_backup");
        if (edit != oldBackup && (state == 0 || edit.empty())) state = -1;
        return state;
      },
  };
  RunTable(kind, {0, 20, 50, 100, 150});
}

}  // namespace
