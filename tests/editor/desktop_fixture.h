// The editor on a real desktop: the SDL2 host on a private 1280 x 1024 Xvfb
// (with or without a window manager, see tests/platform/x_display.h) and a
// person at it, whose pointer moves, clicks and keys go through the X
// server's XTEST to wherever the desktop sends them.  A test is skipped when
// no display, no XTEST or no SDL video can be had.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "editor/app.h"
#include "platform/host/sdl/sdl_backend.h"
#include "platform/host/sdl/sdl_windows.h"
#include "platform/thread/threads.h"
#include "platform/win/dialog.h"
#include "platform/win/geometry.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/editor/editor_fixture.h"
#include "tests/platform/x_display.h"

// tests/platform/sdl_x_window.cpp, kept apart from the X headers.
unsigned long XWindowOfSdl(SDL_Window* window);

namespace edtest {

class DesktopEditorTest : public EditorTest {
 protected:
  void SetUp() override {
    if (!display_.ok()) GTEST_SKIP() << "no X display could be started";
    user_ = std::make_unique<xtest::XUser>();
    if (!user_->ok()) GTEST_SKIP() << "the display cannot be driven (XTEST missing)";
    setenv("SDL_RENDER_DRIVER", "software", 1);
    std::unique_ptr<SdlBackend> made = SdlBackend::Create();
    if (!made) GTEST_SKIP() << "SDL video could not start";
    sdl_ = made.get();
    InstallHost(std::move(made));
    g_bErrorStop = false;
    MakeProject();
  }
  void TearDown() override {
    if (sdl_ == nullptr) return;
    EditorTest::TearDown();
    unsetenv("SDL_RENDER_DRIVER");
  }

  // The program's messages as its loops take them: a window in a modal
  // loop through its dialog manager, every other through the editor's main
  // loop (the window manager's accelerators and modeless dialogs).
  static void PumpMessages() {
    MSG msg{};
    for (int n = 0; n < 100000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
      if (root != nullptr && IsInModalLoop(root)) {
        if (!IsDialogMessageA(root, &msg)) {
          TranslateMessage(&msg);
          DispatchMessageA(&msg);
        }
      } else {
        AppDispatchMessage(&msg);
      }
    }
  }
  // The desktop's events and the program's messages, until `done` holds
  // (at most 10 s: the X server answers at its own pace).
  static bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000; ++i) {
      PumpMessages();
      if (done()) return true;
      usleep(5000);
    }
    return done();
  }
  // The same for a while, whatever comes.
  static void PumpFor(int ms) {
    for (int waited = 0; waited < ms; waited += 5) {
      PumpMessages();
      usleep(5000);
    }
  }
  // Runs `step` in the window of `caption` once it is open in its modal
  // loop (asked again whenever the program waits until then).  One step
  // waits at a time: a step that opens another window asks for the next.
  static void WhenOpen(const char* caption, const std::function<void(HWND)>& step) {
    windriver::Script([caption, step] {
      HWND window = windriver::FindTopWindow(caption);
      if (window == nullptr || !IsInModalLoop(window)) {
        WhenOpen(caption, step);
        return;
      }
      step(window);
    });
  }

  // The X window of a top-level window (0: none).
  unsigned long XOf(HWND top) { return XWindowOfSdl(sdl_->Windows()->NativeWindow(top)); }
  // Whether the desktop's keyboard is with a top-level window.
  bool HasKeyboard(HWND top) {
    SDL_Window* native = sdl_->Windows()->NativeWindow(top);
    return native && SDL_GetKeyboardFocus() == native;
  }
  // Waits until the window is shown with the desktop's keyboard.
  bool WaitForKeyboard(HWND top) { return PumpUntil([&] { return HasKeyboard(top); }); }

  // The pointer to a point of a window (its client coordinates; -1: the
  // middle), where the X server has the window now.  It comes from one
  // pixel beside: a pointer that stands still tells no window of a new place.
  bool PointerTo(HWND hwnd, int x = -1, int y = -1) {
    RECT c{};
    GetClientRect(hwnd, &c);
    if (x < 0) x = c.right / 2;
    if (y < 0) y = c.bottom / 2;
    HWND top = GetAncestor(hwnd, GA_ROOT);
    const unsigned long window = XOf(top);
    if (!window) return false;
    // A window just shown may still be where a window manager's new frame
    // pushed it, on its way back to where the program placed it: a person
    // clicks once it stands still, where the program has it.
    RECT shown{};
    int sx = 0, sy = 0;
    auto settled = [&] {
      return wingeometry::DesktopRect(top, &shown) && user_->Position(window, &sx, &sy) && sx == shown.left &&
             sy == shown.top;
    };
    for (int waited = 0; !settled() && waited < 3000; waited += 5) {
      PumpMessages();
      usleep(5000);
    }
    if (!wingeometry::DesktopRect(top, &shown) || !user_->Position(window, &sx, &sy)) return false;
    // The X window shows the top-level window's menu bar band above its
    // client area: the point is counted from the band's top left.
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    p.x -= shown.left;
    p.y -= shown.top;
    user_->MoveTo(sx + p.x + 1, sy + p.y);
    user_->MoveTo(sx + p.x, sy + p.y);
    return true;
  }
  bool ClickAt(HWND hwnd, int x = -1, int y = -1) {
    if (!PointerTo(hwnd, x, y)) return false;
    user_->Click();
    return true;
  }
  bool DoubleClickAt(HWND hwnd, int x = -1, int y = -1) {
    if (!PointerTo(hwnd, x, y)) return false;
    user_->Click();
    user_->Click();
    return true;
  }
  // Keys as X keysym names, pressed together ("Control_L", "Return").
  void Keys(std::initializer_list<const char*> names) { user_->Keys(names); }
  // Keys one after the other.
  void Type(std::initializer_list<const char*> names) {
    for (const char* n : names) user_->Keys({n});
  }

  xtest::XDisplay display_{"1280x1024x24"};
  std::unique_ptr<xtest::XUser> user_;
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler notLeaks_;  // the X libraries keep blocks of their own
#endif
  SdlBackend* sdl_ = nullptr;
};

}  // namespace edtest
