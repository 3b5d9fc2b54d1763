// The game program as a whole: started as a child process in a project folder
// made from the default template, closed through its control channel.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/game_main.h"
#include "platform/fs/files.h"
#include "platform/thread/clock.h"
#include "tests/support/temp_dir.h"
#include "ui/app/test_play_channel.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Host names are UTF-8 (narrow literals of the program are Shift-JIS).
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// An 8-bit bitmap of one colour with a 256-entry palette.
std::vector<uint8_t> Bitmap8(int w, int h, uint8_t fill) {
  int row = (w + 3) / 4 * 4;
  uint32_t pixels = static_cast<uint32_t>(row * h), offset = 14 + 40 + 1024;
  std::vector<uint8_t> b;
  auto u16 = [&](uint32_t v) { b.push_back(v & 0xFF); b.push_back((v >> 8) & 0xFF); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
  b.push_back('B'); b.push_back('M');
  u32(offset + pixels); u32(0); u32(offset);
  u32(40); u32(w); u32(h); u16(1); u16(8); u32(0); u32(pixels); u32(2835); u32(2835); u32(256); u32(0);
  for (int i = 0; i < 256; ++i) { b.push_back(i); b.push_back((i * 3) & 0xFF); b.push_back(255 - i); b.push_back(0); }
  b.insert(b.end(), pixels, fill);
  return b;
}

class GameProgramTest : public ::testing::Test {
 public:
  // The project folder: the temporary folder, or a folder below it.
  std::string Project() const { return project.empty() ? dir.path() : project; }
  // A project folder from the template, with the pictures start-up and the
  // title need (the palette unless `withPalette` is false).
  void MakeProject(bool withPalette) {
    fs::copy(fs::path(MIRELUNE_SOURCE_DIR) / "assets/default", fs::path(Project()) / "data",
             fs::copy_options::recursive);
    // This machine's settings: Direct3D in a window (without them the
    // start-up dialog would ask).
    fs::copy(fs::path(MIRELUNE_SOURCE_DIR) / "assets/content/System.ini", fs::path(Project()) / "System.ini");
    if (withPalette) testsupport::WriteHostFile(Project() + "/bmp/plt/Palette.bmp", Bitmap8(16, 16, 0));
    testsupport::WriteHostFile(Project() + "/bmp/Loading.bmp", Bitmap8(640, 480, 40));
    testsupport::WriteHostFile(Project() + "/bmp/Debug.bmp", Bitmap8(64, 64, 0));
    testsupport::WriteHostFile(Project() + "/bmp/Symbol.bmp", Bitmap8(64, 64, 0));
    testsupport::WriteHostFile(Project() + "/bmp/Title.bmp", Bitmap8(640, 480, 0));
    testsupport::WriteHostFile(Project() + "/bmp/Window.bmp", Bitmap8(64, 64, 0));
    testsupport::WriteHostFile(Project() + "/bmp/Accessory.bmp", Bitmap8(64, 64, 0));
  }
  // A project with the template's pictures, sounds and settings.
  void MakeFullProject() {
    fs::copy(fs::path(MIRELUNE_SOURCE_DIR) / "assets/default", fs::path(Project()) / "data",
             fs::copy_options::recursive);
    fs::copy(fs::path(MIRELUNE_SOURCE_DIR) / "assets/content", fs::path(Project()), fs::copy_options::recursive);
  }
  // Starts the game on the project folder; its stderr goes to Errors().
  // `display` (when given) replaces the environment's display and host
  // choice: "" names no display at all.
  pid_t Start(std::vector<std::string> extra = {}, const char* display = nullptr) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (!display || (v.rfind("DISPLAY=", 0) != 0 && v.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
                       v.rfind("MIRELUNE_HOST=", 0) != 0))
        env.push_back(v);
    }
    if (display && *display) env.push_back(std::string("DISPLAY=") + display);
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string program = MIRELUNE_GAME_PROGRAM;
    std::string folder = Project();
    std::vector<char*> argv{program.data(), folder.data()};
    for (std::string& a : extra) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string errors = dir.path() + "/stderr.txt";
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
  // Waits (generously: under the sanitizers start-up is slow) for the child.
  int WaitExit(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 60000; ++i) {
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      usleep(1000);
    }
    kill(pid, SIGKILL);  // our own child, stuck
    waitpid(pid, &status, 0);
    return -2;
  }
  std::string Report() {
    auto bytes = testsupport::ReadHostFile(Project() + "/Report_Game.txt");
    return std::string(bytes.begin(), bytes.end());
  }
  std::string Errors() {
    auto bytes = testsupport::ReadHostFile(dir.path() + "/stderr.txt");
    return std::string(bytes.begin(), bytes.end());
  }
  testsupport::ScopedTempDir dir;
  std::string project;
};

TEST_F(GameProgramTest, StartsRunsAndClosesOnRequest) {
  MakeProject(true);
  pid_t pid = Start();
  // The game holds the lock once it runs.
  std::string lock = dir.path() + "/Mirelune_Game.lock";
  for (int i = 0; i < 60000 && !testsupport::HostFileExists(lock); ++i) usleep(1000);
  ASSERT_TRUE(testsupport::HostFileExists(lock));
  EXPECT_EQ(TakeInstanceLock(), 1) << "a second instance sees the running one";
  bool asked = false;
  for (int i = 0; i < 60000 && !asked; ++i) {
    asked = RequestRunningInstanceClose();
    if (!asked) usleep(1000);
  }
  EXPECT_TRUE(asked);
  EXPECT_EQ(WaitExit(pid), 0);
  EXPECT_FALSE(testsupport::HostFileExists(lock));
  EXPECT_NE(Report().find("App : ver 981"), std::string::npos);
  // The folders of the project were made.
  EXPECT_TRUE(fs::is_directory(fs::path(dir.path()) / "user_data/rpl4"));
  EXPECT_TRUE(fs::is_directory(fs::path(dir.path()) / "data/stg4/old_ver"));
}

// A start that fails tells why (report log and box) and ends with a status
// that says it failed; nothing of the instance is left behind.  The pictures
// of the title are loaded once the game runs: an error stops it there, and
// that end is no success either.
TEST_F(GameProgramTest, FailedStartsEndWithAFailureStatus) {
  struct Case {
    const char* what;
    std::function<void(GameProgramTest&)> damage;
    const char* reported;
    int status;
  };
  auto remove = [](const char* name) {
    return [name](GameProgramTest& t) { std::remove((t.Project() + "/bmp/" + name).c_str()); };
  };
  const Case cases[] = {
      {"missing palette", remove("plt/Palette.bmp"), "bmp\\plt\\Palette.bmp の読み込みに失敗", kExitStartFailed},
      {"broken System.dat",
       [](GameProgramTest& t) { testsupport::WriteHostFile(t.Project() + "/data/System.dat", {1, 2, 3}); },
       "data\\System.dat の読み込みに失敗", kExitStartFailed},
      {"damaged picture",
       [](GameProgramTest& t) { testsupport::WriteHostFile(t.Project() + "/bmp/Debug.bmp", {'B', 'M', 1, 2}); },
       "LoadImage Err bmp\\Debug.bmp", kExitStartFailed},
      {"missing title", remove("Title.bmp"), "LoadImage Err bmp\\Title.bmp", kExitErrorStop},
      {"cut title",
       [](GameProgramTest& t) {
         std::vector<uint8_t> title = Bitmap8(640, 480, 0);
         title.resize(title.size() / 2);
         testsupport::WriteHostFile(t.Project() + "/bmp/Title.bmp", title);
       },
       "LoadImage Err bmp\\Title.bmp", kExitErrorStop},
      {"missing window picture", remove("Window.bmp"), "LoadImage Err bmp\\Window.bmp", kExitErrorStop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
    MakeProject(true);
    c.damage(*this);
    EXPECT_EQ(WaitExit(Start()), c.status);
    EXPECT_NE(Report().find(c.reported), std::string::npos) << Report();
    EXPECT_FALSE(testsupport::HostFileExists(dir.path() + "/Mirelune_Game.lock"));
  }
}

// Started where no display can be had, and without asking for the headless
// host, the game does not run where nobody sees it: it says so, with the
// ways to run it, and fails before it touches the project.
TEST_F(GameProgramTest, WithoutADisplayItSaysSoAndFails) {
  MakeProject(true);
  const struct {
    const char* what;
    const char* display;
    const char* said;
  } cases[] = {
      {"no display named", "", "There is no display to open the game's window on (DISPLAY is not set)."},
      {"a display that does not open", ":65002", "The display :65002 cannot be opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WaitExit(Start({}, c.display)), kExitStartFailed);
    const std::string told = Errors();
    for (const char* line : {c.said, "xvfb-run -a", "MIRELUNE_HOST=headless"})
      EXPECT_NE(told.find(line), std::string::npos) << told;
    EXPECT_FALSE(testsupport::HostFileExists(dir.path() + "/Report_Game.txt"));
    EXPECT_FALSE(testsupport::HostFileExists(dir.path() + "/Mirelune_Game.lock"));
  }
}

// A project folder the game cannot write into (its lock, its logs, the
// player's saves): the start is refused with a message, also on stderr, and a
// failure status.  As root the child gives up root first, or it could write
// anyway.
TEST_F(GameProgramTest, AFolderThatCannotBeWrittenIsToldAndTheStartFails) {
  MakeProject(true);
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  const std::string program = MIRELUNE_GAME_PROGRAM;
  const std::string errors = "/tmp/mirelune-stderr-" + std::to_string(getpid()) + ".txt";
  pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd >= 0) dup2(fd, 2);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(dir.path().c_str()), nullptr};
    execve(program.c_str(), argv, environ);
    _exit(98);
  }
  ASSERT_GT(pid, 0);
  const int status = WaitExit(pid);
  chmod(dir.path().c_str(), 0755);
  const std::vector<uint8_t> bytes = testsupport::ReadHostFile(errors);
  std::remove(errors.c_str());
  const std::string told(bytes.begin(), bytes.end());
  EXPECT_EQ(status, kExitStartFailed) << told;
  EXPECT_NE(told.find("cannot write files into the folder"), std::string::npos) << told;
  EXPECT_FALSE(testsupport::HostFileExists(dir.path() + "/Report_Game.txt"));
}

// A second start while a game holds the project (here this test process):
// the running game's report log is not touched, and a running game that does
// not close is told as a failed restart.
TEST_F(GameProgramTest, ASecondStartLeavesTheRunningGamesReportAlone) {
  MakeProject(true);
  ASSERT_EQ(TakeInstanceLock(), 0);
  const std::vector<uint8_t> running = {'r', 'u', 'n', 'n', 'i', 'n', 'g', '\n'};
  testsupport::WriteHostFile(dir.path() + "/Report_Game.txt", running);
  // Without a desktop the restart question is answered yes; nobody closes.
  EXPECT_EQ(WaitExit(Start()), kExitStartFailed);
  EXPECT_NE(Errors().find("The running game did not close."), std::string::npos) << Errors();
  EXPECT_EQ(testsupport::ReadHostFile(dir.path() + "/Report_Game.txt"), running);
  ReleaseInstanceLock();
}

TEST_F(GameProgramTest, StaleLockOfAnEndedProcessIsTakenOver) {
  const std::string lock = dir.path() + "/Mirelune_Game.lock";
  testsupport::WriteHostFile(lock, {'9', '9', '9', '9', '9', '9', '9', '\n'});
  EXPECT_EQ(TakeInstanceLock(), 0);
  // The lock names this process, and no file of the writing is left.
  const std::vector<uint8_t> bytes = testsupport::ReadHostFile(lock);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::to_string(getpid()) + "\n");
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().filename().string().rfind("Mirelune_Game.lock", 0) == 0) ++files;
  EXPECT_EQ(files, 1u);
  ReleaseInstanceLock();
  EXPECT_FALSE(testsupport::HostFileExists(lock));
}

TEST_F(GameProgramTest, LockOfALiveProcessIsNotTaken) {
  const std::string lock = dir.path() + "/Mirelune_Game.lock";
  const std::string parent = std::to_string(getppid()) + "\n";
  testsupport::WriteHostFile(lock, std::vector<uint8_t>(parent.begin(), parent.end()));
  EXPECT_EQ(TakeInstanceLock(), 1);
  const std::vector<uint8_t> bytes = testsupport::ReadHostFile(lock);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), parent);
}

// The editor's side of a test play: its listener on a fresh local channel;
// the game connects once it starts.
class EditorStandIn {
 public:
  EditorStandIn() { ok_ = listener_.Open(); }
  bool ok() const { return ok_; }
  std::string Argument() const { return listener_.Argument(); }
  // Waits for the game's connection and its next report.
  bool Next(TestPlayReport& report) {
    if (!peer_.IsOpen() && !listener_.Accept(peer_, 60000)) return false;
    return ReadTestPlayReport(peer_, report, 60000);
  }

 private:
  cTestPlayListener listener_;
  LocalChannel peer_;
  bool ok_ = false;
};

TEST_F(GameProgramTest, TestPlayReportsItsStartAndItsEnd) {
  MakeFullProject();
  EditorStandIn editor;
  ASSERT_TRUE(editor.ok());
  pid_t pid = Start({editor.Argument()});
  TestPlayReport report;
  ASSERT_TRUE(editor.Next(report));
  EXPECT_EQ(report.kind, 1u);
  EXPECT_EQ(report.Value(), 1);
  // The game closes as through its close button: a test play does not ask.
  bool asked = false;
  for (int i = 0; i < 60000 && !asked; ++i) {
    asked = RequestRunningInstanceClose();
    if (!asked) usleep(1000);
  }
  ASSERT_TRUE(editor.Next(report));
  EXPECT_EQ(report.kind, 0u);
  EXPECT_EQ(report.Value(), 1);
  EXPECT_EQ(WaitExit(pid), 0);
  // Exactly one end report.
  EXPECT_FALSE(editor.Next(report));
}

TEST_F(GameProgramTest, TestPlayOfABrokenStageReportsAFailedEnd) {
  MakeFullProject();
  testsupport::WriteHostFile(dir.path() + "/data/stg4/Broken.stg4_000", {'x', 'y', 'z'});
  EditorStandIn editor;
  ASSERT_TRUE(editor.ok());
  pid_t pid = Start({"data\\stg4\\Broken.stg4_000", editor.Argument()});
  TestPlayReport report;
  ASSERT_TRUE(editor.Next(report));
  EXPECT_EQ(report.kind, 1u);
  ASSERT_TRUE(editor.Next(report));
  EXPECT_EQ(report.kind, 0u);
  EXPECT_EQ(report.Value(), 0);
  EXPECT_EQ(WaitExit(pid), kExitStartFailed);
  EXPECT_NE(Report().find("Broken.stg4_000"), std::string::npos) << Report();
}

TEST_F(GameProgramTest, TestPlayWithoutAnEditorRunsOn) {
  MakeProject(true);
  pid_t pid = Start({"--test-play=@mirelune-nobody-listens"});
  bool asked = false;
  for (int i = 0; i < 60000 && !asked; ++i) {
    asked = RequestRunningInstanceClose();
    if (!asked) usleep(1000);
  }
  EXPECT_TRUE(asked);
  EXPECT_EQ(WaitExit(pid), 0);
}

// Project folders are named in UTF-8 on Linux: a Japanese name opens and
// plays; a name Shift-JIS cannot hold is refused with a message.
TEST_F(GameProgramTest, FolderNamesInJapaneseOpenAndNamesTheGameCannotHoldAreRefused) {
  project = dir.path() + "/" + U8(u8"ゲーム 作品");
  fs::create_directories(project);
  MakeProject(true);
  pid_t pid = Start();
  // Asked to close as a second start asks: from inside the same folder.
  ASSERT_TRUE(SetCurrentDirectoryA("ゲーム 作品"));
  bool asked = false;
  for (int i = 0; i < 60000 && !asked; ++i) {
    asked = RequestRunningInstanceClose();
    if (!asked) usleep(1000);
  }
  ASSERT_TRUE(SetCurrentDirectoryA(".."));
  EXPECT_TRUE(asked);
  EXPECT_EQ(WaitExit(pid), 0) << Errors();
  EXPECT_NE(Report().find("App : ver 981"), std::string::npos);

  // "é" has no Shift-JIS form.
  const std::string cafe = U8(u8"café");
  project = dir.path() + "/" + cafe;
  fs::create_directories(project);
  MakeProject(true);
  EXPECT_EQ(WaitExit(Start()), 1);
  EXPECT_NE(Errors().find(cafe), std::string::npos) << Errors();
  EXPECT_NE(Errors().find("holds characters the game cannot use"), std::string::npos) << Errors();
  EXPECT_FALSE(testsupport::HostFileExists(project + "/Report_Game.txt"));
}

}  // namespace
