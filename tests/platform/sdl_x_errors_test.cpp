// Errors of the X server that a window manager's doings cause on the
// program's connection: a frame destroyed between two of the library's
// calls, a window unmapped just before it is given the keyboard.  The
// program goes on; and a program that ends with its windows still up (as
// the library's handler of an error it cannot survive ends it) ends without
// taking them down from its exit handlers.  Each test runs on a bare X
// server and again under a window manager (see x_display.h).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host/sdl/sdl_windows.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/window.h"
#include "tests/platform/sdl_desktop_fixture.h"

bool RequestAboutAGoneWindow(SDL_Window* window, bool focus);

namespace {

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) { return DefWindowProcA(hwnd, message, w, l); }

class SdlXErrors : public xtest::SdlDesktopTest {
 protected:
  HWND MakeWindow() {
    return MakeTopLevel("MireluneXErrors", &PlainProc, "Main", WS_OVERLAPPEDWINDOW, 60, 60, 320, 240);
  }
};

TEST_F(SdlXErrors, ARequestAboutAWindowThatWentAwayEndsNothing) {
  struct Case {
    const char* what;
    bool focus;
  };
  HWND main = MakeWindow();
  ASSERT_TRUE(PumpUntil([&] { return user_->Focus() == XOf(main); }));
  for (const Case& c : {Case{"its place asked (the error comes with the answer)", false},
                        Case{"the keyboard given to it (the error comes later)", true}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(RequestAboutAGoneWindow(sdl_->Windows()->NativeWindow(main), c.focus));
    // The error reaches the program while the library reads the desktop's
    // events; the program is still there to serve them.
    for (int i = 0; i < 20; ++i) windriver::Pump();
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(GetActiveWindow(), main);
  }
}

TEST_F(SdlXErrors, AProgramEndingWithItsWindowsUpEndsCleanly) {
  HWND main = MakeWindow();
  ASSERT_TRUE(PumpUntil([&] { return user_->Focus() == XOf(main); }));
  EXPECT_EXIT(std::exit(3), ::testing::ExitedWithCode(3), "");
}

}  // namespace
