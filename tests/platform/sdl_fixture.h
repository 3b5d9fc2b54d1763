// The SDL2 backend on a desktop test's X display (see x_display.h: a bare X
// server, or one a window manager manages in the second run), the test's
// own connection to the display, and the windows the test made, destroyed
// when it ends.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/host/sdl/sdl_backend.h"
#include "platform/host/sdl/sdl_windows.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/platform/x_display.h"

unsigned long XWindowOfSdl(SDL_Window* window);

class SdlDesktopFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.ok()) GTEST_SKIP() << "no X display could be started";
    user_ = std::make_unique<xtest::XUser>();
    if (!user_->ok()) GTEST_SKIP() << "the display cannot be driven (XTEST missing)";
    if (software_) setenv("SDL_RENDER_DRIVER", "software", 1);
    std::unique_ptr<SdlBackend> made = SdlBackend::Create();
    if (!made) GTEST_SKIP() << "SDL video could not start";
    sdl_ = made.get();
    InstallHost(std::move(made));
  }
  void TearDown() override {
    for (HWND w : made_)
      if (IsWindow(w)) DestroyWindow(w);
    windriver::Pump();
    if (sdl_ != nullptr) ShutdownHost();
    unsetenv("SDL_RENDER_DRIVER");
  }

  // The X window of a top-level window.
  unsigned long XOf(HWND hwnd) { return XWindowOfSdl(sdl_->Windows()->NativeWindow(hwnd)); }
  // Serves the window's messages until `done` holds (at most 10 s).
  bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000; ++i) {  // 10 s
      windriver::Pump();
      if (done()) return true;
      usleep(5000);
    }
    windriver::Pump();
    return done();
  }

  bool software_ = true;  // SDL's software renderer
  std::vector<HWND> made_;
  xtest::XDisplay display_;
  std::unique_ptr<xtest::XUser> user_;
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler notLeaks_;  // the X libraries keep blocks of their own
#endif
  SdlBackend* sdl_ = nullptr;
};
