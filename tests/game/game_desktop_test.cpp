// The game on a real desktop (the SDL2 host, under Xvfb when no display is
// set): the program started as a child process opens its window and closes
// on request; in this process, start-up in a project made from the template
// runs title frames that show in the window, saved as
// test_output/game_title_sdl.png.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "data/program.h"
#include "game/game_main.h"
#include "game/game_threads.h"
#include "game/scene_manager.h"
#include "platform/gfx/png.h"
#include "platform/host/sdl/sdl_backend.h"
#include "platform/host/sdl/sdl_windows.h"
#include "platform/win/geometry.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "tests/game/game_test_util.h"
#include "tests/platform/x_display.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

void MakeProject(const std::string& folder) {
  const fs::path root = fs::path(MIRELUNE_SOURCE_DIR) / "assets";
  fs::copy(root / "default", fs::path(folder) / "data", fs::copy_options::recursive);
  fs::copy(root / "content", fs::path(folder), fs::copy_options::recursive);
}

std::string ReadText(const std::string& path) {
  auto bytes = testsupport::ReadHostFile(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(GameOnTheDesktop, ProgramOpensItsWindowAndClosesOnRequest) {
  xtest::XDisplay display;
  if (!display.ok()) GTEST_SKIP() << "no X display could be started";
  testsupport::ScopedTempDir dir;
  MakeProject(dir.path());
  std::vector<std::string> env = gametest::DesktopGameEnvironment(environ);
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string program = MIRELUNE_GAME_PROGRAM;
  std::vector<char*> argv{program.data(), const_cast<char*>(dir.path().c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
  // The window is shown once the report names the screen mode.
  const std::string report = dir.path() + "/Report_Game.txt";
  bool shown = false;
  for (int i = 0; i < 60000 && !shown; ++i) {
    shown = ReadText(report).find("Mode : Window") != std::string::npos;
    if (!shown) usleep(1000);
  }
  EXPECT_TRUE(shown) << ReadText(report);
  bool asked = false;
  for (int i = 0; i < 60000 && !asked; ++i) {
    asked = RequestRunningInstanceClose();
    if (!asked) usleep(1000);
  }
  EXPECT_TRUE(asked);
  int status = 0, code = -2;
  for (int i = 0; i < 60000; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    usleep(1000);
  }
  if (code == -2) {
    kill(pid, SIGKILL);  // our own child, stuck
    waitpid(pid, &status, 0);
  }
  EXPECT_EQ(code, 0);
  // Closed in order, with the window placement kept.
  EXPECT_TRUE(testsupport::HostFileExists(dir.path() + "/user_data/Window.dat"));
}

TEST(GameOnTheDesktop, TitleFramesShowInTheWindow) {
  xtest::XDisplay display;
  if (!display.ok()) GTEST_SKIP() << "no X display could be started";
  setenv("SDL_RENDER_DRIVER", "software", 1);
  std::unique_ptr<SdlBackend> made = SdlBackend::Create();
  if (!made) GTEST_SKIP() << "SDL video could not start";
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler notLeaks;  // the X libraries keep blocks of their own
#endif
  SdlBackend* sdl = made.get();
  InstallHost(std::move(made));
  {
    testsupport::ScopedTempDir dir;
    MakeProject(dir.path());
    SetProgramKind(ProgramKind::Game);
    HWND wnd = CreateGameWindow();
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(GameStartup("", SW_SHOWNORMAL));
    // The title's frames, run here in step with the window's messages.
    for (int i = 0; i < 90; ++i) {
      windriver::Pump();
      g_SceneManager.Frame();
    }
    windriver::Pump();
    GfxFrame shown;
    ASSERT_TRUE(sdl->Windows()->ReadPixels(wnd, &shown));
    EXPECT_EQ(shown.width, 640);
    EXPECT_EQ(shown.height, 480);
    fs::create_directories(fs::path(MIRELUNE_BINARY_DIR) / "test_output");
    const std::string png = (fs::path(MIRELUNE_BINARY_DIR) / "test_output/game_title_sdl.png").string();
    EXPECT_TRUE(SavePng(png.c_str(), shown.pixels.data(), shown.width, shown.height, shown.width));
    // Something was drawn: the frame is not a single colour.
    std::set<std::uint32_t> colours(shown.pixels.begin(), shown.pixels.end());
    EXPECT_GT(colours.size(), 8u);
    GameShutdown();
    DestroyGameWindow();
    SetProgramKind(ProgramKind::Editor);
  }
  ShutdownHost();
  unsetenv("SDL_RENDER_DRIVER");
}

}  // namespace

// Under the leak checker: what the desktop's own libraries keep until the
// process ends is not the game's.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libSDL2\nleak:libfontconfig.so\n";
}
