// The SDL2 backend on a test's X display with a user at it (x_display.h):
// what the desktop tests that drive real windows share.  A test is skipped
// when no display, no XTEST or no SDL video can be had.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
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

namespace xtest {

// The pop-up menu window that shows: a menu bar's drop-down or a pop-up
// menu (nullptr: none is open).
inline HWND ShownMenuWindow() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND wnd, LPARAM lp) {
        char cls[32] = {};
        GetClassNameA(wnd, cls, sizeof cls);
        if (std::string(cls) == "#32768" && IsWindowVisible(wnd)) *reinterpret_cast<HWND*>(lp) = wnd;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

class SdlDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.ok()) GTEST_SKIP() << "no X display could be started";
    user_ = std::make_unique<XUser>();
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

  // A shown top-level window of a class of the test's own, registered at
  // the first call (a second registration fails harmlessly); destroyed
  // when the test ends.
  HWND MakeTopLevel(const char* cls, WNDPROC proc, const char* title, DWORD style, int x, int y, int w, int h) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = cls;
    RegisterClassA(&wc);
    HWND made = CreateWindowExA(0, cls, title, style | WS_VISIBLE, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    made_.push_back(made);
    return made;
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

  bool software_ = true;  // the software renderer (else the one SDL picks)
  std::vector<HWND> made_;  // destroyed when the test ends
  XDisplay display_;
  std::unique_ptr<XUser> user_;
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler notLeaks_;  // the X libraries keep blocks of their own
#endif
  SdlBackend* sdl_ = nullptr;
};

}  // namespace xtest
