// The hosts: the headless host's records, script and lockstep mode, the
// choice of host, and the SDL2 host opening and closing a real window.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/host/headless_host.h"
#include "platform/host/sdl_host.h"
#include "platform/thread/clock.h"
#include "platform/win/messagebox.h"
#include "tests/platform/window_fixture.h"
#include "tests/platform/x_display.h"

// The desktop libraries that SDL loads keep some memory until the process
// ends, and fontconfig loses a block while it reads its configuration; the
// leak checker is told so.  Blocks that those kept blocks point to are seen
// only through the sanitizer runtime's own allocation frames (the libraries
// are not instrumented), so those are named too.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libSDL2\nleak:libfontconfig.so\n"
         "leak:libubsan.so\n";
}

namespace {

TEST(HostChoice, EnvironmentForcesTheHost) {
  const char* saved = std::getenv("MIRELUNE_HOST");
  const std::string keep = saved ? saved : "";
  setenv("MIRELUNE_HOST", "headless", 1);
  EXPECT_EQ(ChosenHostKind(), HostKind::Headless);
  setenv("MIRELUNE_HOST", "sdl2", 1);
  EXPECT_EQ(ChosenHostKind(), HostKind::Sdl2);
  if (saved)
    setenv("MIRELUNE_HOST", keep.c_str(), 1);
  else
    unsetenv("MIRELUNE_HOST");
}

class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHost(std::make_unique<HeadlessHost>());
    host_ = GetHeadlessHost();
    ASSERT_NE(host_, nullptr);
  }
  void TearDown() override { SetHost(nullptr); }
  HeadlessHost* host_ = nullptr;
};

TEST_F(Headless, RecordsBoxesBeepsAndFolders) {
  EXPECT_EQ(MessageBoxA(nullptr, "本文", nullptr, MB_OKCANCEL | MB_ICONWARNING), IDOK);
  EXPECT_TRUE(MessageBeep(MB_ICONHAND));
  EXPECT_TRUE(host_->OpenFolder("/tmp/replays/"));
  auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "本文");
  EXPECT_EQ(boxes[0].caption, "エラー");  // a box without caption
  EXPECT_EQ(boxes[0].type, MB_OKCANCEL | MB_ICONWARNING);
  EXPECT_EQ(boxes[0].answer, IDOK);
  EXPECT_EQ(host_->Beeps(), (std::vector<UINT>{MB_ICONHAND}));
  EXPECT_EQ(host_->OpenedFolders(), (std::vector<std::string>{"/tmp/replays/"}));
  int w = 0, h = 0;
  EXPECT_TRUE(host_->GetScreenSize(&w, &h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

TEST_F(Headless, BoxFromAWorkerIsAnsweredOnItsThread) {
  host_->ScriptAnswer(IDRETRY);
  int answer = 0;
  std::thread worker([&] { answer = MessageBoxA(nullptr, "t", "c", MB_RETRYCANCEL); });
  worker.join();
  EXPECT_EQ(answer, IDRETRY);
}

TEST_F(Headless, LockstepRunsAVirtualClockAndInlineSends) {
  host_->SetLockstep(true, 5000);
  EXPECT_TRUE(IsVirtualClock());
  EXPECT_TRUE(GetInlineSends());
  EXPECT_EQ(timeGetTime(), 5000u);
  Sleep(16);
  EXPECT_EQ(timeGetTime(), 5016u);
  host_->SetLockstep(false);
  EXPECT_FALSE(IsVirtualClock());
  EXPECT_FALSE(GetInlineSends());
}

// ---- SDL2 --------------------------------------------------------------------


TEST(SdlHostSmoke, OpensAndClosesAWindow) {
  xtest::XDisplay display;
  if (!display.ok()) GTEST_SKIP() << "no X display could be started";
  std::unique_ptr<SdlHost> host = SdlHost::Create();
  if (!host) GTEST_SKIP() << "SDL video could not start";
  HWND w = wintest::MakeWindow("ゲーム");
  ASSERT_TRUE(host->OpenWindow(w, "ゲーム", 320, 240));
  EXPECT_TRUE(host->HasWindow(w));
  int width = 0, height = 0;
  EXPECT_TRUE(host->GetScreenSize(&width, &height));
  if (display.started()) {
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
  }
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {  // events become messages here
  }
  host->CloseWindow(w);
  EXPECT_FALSE(host->HasWindow(w));
  DestroyWindow(w);
  host.reset();
}

}  // namespace
