// The pointer on a real X display, moved as a user moves it: a window hears
// where the pointer is while it is over the window, and that it left when
// it leaves, never a point where the pointer was not.  Each test runs on a
// bare X server and again under a window manager (see x_display.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/platform/sdl_desktop_fixture.h"

namespace {

// What the window heard of the pointer: motions at their screen points,
// and leaves.
struct Heard {
  UINT message;
  POINT screen;
};
std::vector<Heard> g_heard;

LRESULT PointerProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_MOUSEMOVE: {
      POINT p{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
      ClientToScreen(hwnd, &p);
      g_heard.push_back({message, p});
      TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
      TrackMouseEvent(&track);
      return 0;
    }
    case WM_MOUSELEAVE: g_heard.push_back({message, {}}); return 0;
    case WM_LBUTTONDOWN: SetCapture(hwnd); return 0;
    case WM_LBUTTONUP: ReleaseCapture(); return 0;
    default: return DefWindowProcA(hwnd, message, w, l);
  }
}

class SdlPointer : public xtest::SdlDesktopTest {
 protected:
  HWND MakeWindow() {
    return MakeTopLevel("MirelunePointer", &PointerProc, "Pointer", WS_POPUP, 200, 200, kWidth, kHeight);
  }
  // Moves the pointer to a point of the window's own area (x, y from its
  // top left corner, which may lie outside it) on the screen.
  void PointAt(HWND hwnd, int x, int y) {
    int left = 0, top = 0;
    ASSERT_TRUE(user_->Position(XOf(hwnd), &left, &top));
    user_->MoveTo(left + x, top + y);
  }
  bool HeardLeave() {
    for (const Heard& h : g_heard)
      if (h.message == WM_MOUSELEAVE) return true;
    return false;
  }
  std::string Motions() {
    std::string said;
    for (const Heard& h : g_heard)
      if (h.message == WM_MOUSEMOVE) said += "(" + std::to_string(h.screen.x) + "," + std::to_string(h.screen.y) + ") ";
    return said;
  }

  static constexpr int kWidth = 320, kHeight = 240;
};

// A pointer that leaves the window over any of its edges (under a window
// manager the top one is its title bar) is not seen on that edge: a window
// with a menu bar would light the item there.
TEST_F(SdlPointer, APointerThatLeavesTheWindowIsNotSeenOnItsEdge) {
  struct Case {
    const char* what;
    int x, y;  // where the pointer goes, from the window's top left corner
  };
  const Case cases[] = {
      {"over its top edge", 150, -12},
      {"over its left edge", -12, 100},
      {"over its right edge", kWidth + 12, 100},
      {"over its bottom edge", 150, kHeight + 12},
  };
  HWND window = MakeWindow();
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(window) && sdl_->Windows()->NativeWindow(window); }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PointAt(window, 60, 50);
    ASSERT_TRUE(PumpUntil([&] { return !g_heard.empty() && g_heard.back().message == WM_MOUSEMOVE; }));
    g_heard.clear();
    PointAt(window, c.x, c.y);
    ASSERT_TRUE(PumpUntil([&] { return HeardLeave(); }));
    EXPECT_EQ(Motions(), "");
    g_heard.clear();
  }
}

// With a button held the window that took the pointer hears it outside,
// where it is: a drag out of a view goes on.
TEST_F(SdlPointer, AWindowHoldingThePointerHearsItOutside) {
  HWND window = MakeWindow();
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(window) && sdl_->Windows()->NativeWindow(window); }));
  PointAt(window, 60, 50);
  ASSERT_TRUE(PumpUntil([&] { return !g_heard.empty(); }));
  user_->Button(1, true);
  ASSERT_TRUE(PumpUntil([&] { return GetCapture() == window; }));
  g_heard.clear();
  PointAt(window, 150, -12);
  RECT r{};
  GetWindowRect(window, &r);
  const POINT outside{r.left + 150, r.top - 12};
  const bool heard = PumpUntil([&] {
    for (const Heard& h : g_heard)
      if (h.message == WM_MOUSEMOVE && h.screen.x == outside.x && h.screen.y == outside.y) return true;
    return false;
  });
  user_->Button(1, false);
  PumpUntil([&] { return GetCapture() == nullptr; });
  EXPECT_TRUE(heard) << Motions();
}

}  // namespace
