// The window tree, properties, text, geometry and the messages that creating,
// showing, sizing and destroying windows send.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "platform/win/window_display.h"
#include "tests/platform/window_fixture.h"

using wintest::MakeWindow;
using wintest::Recorder;

namespace {

// Top-level windows go into made_ for TearDown; children are not recorded, since destroying a
// parent takes its children with it.
class WindowTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sends between threads go to the owner's thread, as in the program
    // (tests of other suites run earlier in this process may have left
    // inline sends on).
    SetInlineSends(false);
    Recorder::Get().Clear();
    SetActiveWindow(nullptr);  // the program starts inactive
  }
  // IsWindow skips windows a test already destroyed, those that went with their owner, and nullptr
  // from a failed creation.
  void TearDown() override {
    for (HWND h : made_)
      if (IsWindow(h)) DestroyWindow(h);
    Recorder::Get().Clear();
  }
  HWND Top(DWORD style, int x = 100, int y = 50, int cx = 300, int cy = 200) {
    wintest::RegisterTestClass();
    HWND h = CreateWindowExA(0, wintest::kClass, "top", style, x, y, cx, cy, nullptr, nullptr,
                             nullptr, nullptr);
    made_.push_back(h);
    return h;
  }
  // For a child the menu argument carries the control id, which GetDlgItem and GetDlgCtrlID read
  // back; going through std::intptr_t widens the int to pointer size before the cast.
  HWND Child(HWND parent, int id, int x, int y, int cx, int cy, DWORD style = WS_VISIBLE,
             DWORD exStyle = 0) {
    return CreateWindowExA(exStyle, wintest::kClass, "child", WS_CHILD | style, x, y, cx, cy,
                           parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr,
                           nullptr);
  }
  std::vector<HWND> made_;
};

// Creation messages come first, then the show (WM_SHOWWINDOW and the position pair), then
// activation: WM_ACTIVATEAPP, because SetUp left the program inactive, then WM_NCACTIVATE,
// WM_ACTIVATE and finally WM_SETFOCUS.
TEST_F(WindowTree, CreatingAVisibleWindowShowsAndActivatesItInOrder) {
  HWND w = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Recorder::Get().MessagesOf(w),
            (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE,
                               WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED,
                               WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(GetFocus(), w);
  EXPECT_EQ(GetForegroundWindow(), w);
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(Recorder::Get().WParamsOf(w, WM_ACTIVATEAPP), (std::vector<WPARAM>{TRUE}));
}

// Unlike a top-level window, a child is not sent WM_GETMINMAXINFO and is not activated, so
// activation and focus stay with top.
TEST_F(WindowTree, AVisibleChildIsShownWithoutActivation) {
  HWND top = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Recorder::Get().Clear();
  HWND child = Child(top, 7, 5, 5, 40, 20);
  EXPECT_EQ(Recorder::Get().MessagesOf(child),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                               WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetFocus(), top);
  // The child's WM_MOVE carries wParam 0.
  EXPECT_EQ(Recorder::Get().WParamsOf(child, WM_MOVE), (std::vector<WPARAM>{0}));
}

// The limit caps the requested width of 500 at 400, while the height of 250, under 300, stands.
// WM_GETMINMAXINFO arrives between the two position messages, and WM_SIZE follows because the size
// changed.
TEST_F(WindowTree, ResizingAsksForLimitsAndReportsTheClientSize) {
  HWND w = Top(WS_OVERLAPPEDWINDOW);
  Recorder::Get().Clear();
  // The window keeps its size inside what WM_GETMINMAXINFO allows.
  Recorder::Get().On(WM_GETMINMAXINFO, [](HWND, WPARAM, LPARAM l) -> LRESULT {
    reinterpret_cast<MINMAXINFO*>(l)->ptMaxTrackSize = POINT{400, 300};
    return 0;
  });
  ASSERT_TRUE(SetWindowPos(w, nullptr, 0, 0, 500, 250, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
  EXPECT_EQ(Recorder::Get().MessagesOf(w),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, WM_WINDOWPOSCHANGED, WM_SIZE}));
  RECT wr{}, cr{};
  GetWindowRect(w, &wr);
  GetClientRect(w, &cr);
  EXPECT_EQ(wr.right - wr.left, 400);
  EXPECT_EQ(wr.bottom - wr.top, 250);
  // A sizing frame on each side and a caption on top.
  const int frame = GetSystemMetrics(SM_CXFRAME);
  // If the insets table in a later test holds, the frame is 4 and the caption 19, so the client
  // area is 392 by 223.
  EXPECT_EQ(cr.right, 400 - 2 * frame);
  EXPECT_EQ(cr.bottom, 250 - 2 * frame - GetSystemMetrics(SM_CYCAPTION));
  // AdjustWindowRect gives back the window size from the client size.
  RECT adjusted = cr;
  // AdjustWindowRect adds the frame and caption back, turning the 392-by-223 client rect into 400
  // by 250.
  AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, FALSE);
  EXPECT_EQ(adjusted.right - adjusted.left, 400);
  EXPECT_EQ(adjusted.bottom - adjusted.top, 250);
  // Moving alone reports WM_MOVE with the client origin.
  Recorder::Get().Clear();
  // Same size in a new place gives WM_MOVE but no WM_SIZE.
  MoveWindow(w, 10, 20, 400, 250, TRUE);
  EXPECT_EQ(Recorder::Get().MessagesOf(w),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}));
  // Nothing to change: the window still hears both, and neither WM_MOVE nor
  // WM_SIZE.
  for (UINT flags : {SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, UINT{SWP_NOZORDER | SWP_NOACTIVATE}}) {
    Recorder::Get().Clear();
    ASSERT_TRUE(SetWindowPos(w, nullptr, 10, 20, 400, 250, flags));
    EXPECT_EQ(Recorder::Get().MessagesOf(w), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED})) << flags;
  }
  // The client origin lies one frame and one caption inside the window corner: with frame 4 and
  // caption 19 that is (14, 43).
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  EXPECT_EQ(origin.x, 10 + frame);
  EXPECT_EQ(origin.y, 20 + frame + GetSystemMetrics(SM_CYCAPTION));
}

// Both calls come from another thread, yet every recorded message for w is handled on the owning
// thread. ShowWindow returns FALSE because the window was hidden before; the bottom edge, 86, is 6
// plus 80.
TEST_F(WindowTree, AnotherThreadsGeometryChangesRunOnTheOwnersThread) {
  HWND w = Top(WS_POPUP);
  std::atomic<bool> done{false};
  std::thread other([&] {
    EXPECT_TRUE(SetWindowPos(w, nullptr, 5, 6, 70, 80, SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_FALSE(ShowWindow(w, SW_SHOWNA));
    done = true;
  });
  // The calls are carried out on this thread, so it pumps messages until the other thread reports
  // done; joining first would leave those calls unserved.
  wintest::PumpUntil([&] { return done.load(); });
  other.join();
  for (const wintest::Seen& s : Recorder::Get().All()) {
    if (s.hwnd == w) {
      EXPECT_EQ(s.thread, GetCurrentThreadId()) << s.message;
    }
  }
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.bottom, 86);
  EXPECT_TRUE(IsWindowVisible(w));
}

// Each inset is how far AdjustWindowRectEx pushes that side of the client rect out. The numbers
// give a sizing frame of 4, a caption of 19 (23 − 4), a menu of 19 more (42 − 23), a dialog frame
// of 3, a border of 1, a client edge of 2 (3 with a border) and a tool-window caption of 15 (18 −
// 3).
TEST_F(WindowTree, AdjustWindowRectAgreesWithTheFramesOfEveryStyle) {
  struct Case {
    DWORD style, exStyle;
    bool menu;
    RECT insets;  // left, top, right, bottom
  } cases[] = {
      {WS_OVERLAPPEDWINDOW, 0, false, {4, 23, 4, 4}},
      {WS_OVERLAPPEDWINDOW, 0, true, {4, 42, 4, 4}},
      // The game's window: caption without a sizing frame has a dialog frame.
      {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, false, {3, 22, 3, 3}},
      {WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, false, {4, 23, 4, 4}},
      {WS_POPUP | WS_BORDER, 0, false, {1, 1, 1, 1}},
      {WS_POPUP, 0, false, {0, 0, 0, 0}},
      {WS_CHILD, WS_EX_CLIENTEDGE, false, {2, 2, 2, 2}},
      {WS_CHILD | WS_BORDER, WS_EX_CLIENTEDGE, false, {3, 3, 3, 3}},
      {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, false, {3, 18, 3, 3}},
  };
  // Each case grows {100, 100, 200, 150}; the overlapped window with a menu, for example, ends at
  // {96, 58, 204, 154}.
  for (const Case& c : cases) {
    RECT r{100, 100, 200, 150};
    AdjustWindowRectEx(&r, c.style, c.menu, c.exStyle);
    // The style is printed in hex so a failure names its case.
    EXPECT_EQ(r.left, 100 - c.insets.left) << std::hex << c.style;
    EXPECT_EQ(r.top, 100 - c.insets.top) << std::hex << c.style;
    EXPECT_EQ(r.right, 200 + c.insets.right) << std::hex << c.style;
    EXPECT_EQ(r.bottom, 150 + c.insets.bottom) << std::hex << c.style;
  }
  // Scroll bars are inside the window but outside the client area.
  HWND w = Top(WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 0, 100, 80);
  RECT cr{};
  GetClientRect(w, &cr);
  // A WS_POPUP window has no frame, so the client rect is the window less one scroll bar's width
  // across and one's height down.
  EXPECT_EQ(cr.right, 100 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(cr.bottom, 80 - GetSystemMetrics(SM_CYHSCROLL));
}

// A place near INT_MAX must not wrap the width to zero or less, and the width is capped at 32768.
// Later a negative width becomes an empty client area, and a 40000-pixel width again stops at
// 32768.
TEST_F(WindowTree, OutlandishPlacesAndSizesStayInRange) {
  // Sizes such as a damaged settings file could give: kept in range, and the
  // backing store stays of a sane size.
  HWND w = Top(WS_POPUP | WS_VISIBLE, 0x7FFFFFF0, -0x7FFFFFF0, 0x7FFFFFFF, 0x7FFFFFFF);
  ASSERT_NE(w, nullptr);
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_GT(r.right, r.left);
  EXPECT_LE(r.right - r.left, 1 << 15);
  SetWindowPos(w, nullptr, -0x7FFFFFFF, 0x7FFFFFFF, -5, 0x7FFFFFFF, SWP_NOZORDER);
  GetClientRect(w, &r);
  EXPECT_EQ(r.right, 0);
  // Records the width of the backing store handed to Update, which can differ from the client
  // width.
  struct Sizes : NullWindowDisplay {
    int* width;
    explicit Sizes(int* w) : width(w) {}
    void Update(HWND, const std::uint32_t*, int w, int, int, const RECT&) override { *width = w; }
  };
  int storeWidth = 0;
  SetWindowDisplay(std::make_unique<Sizes>(&storeWidth));
  SetWindowPos(w, nullptr, 0, 0, 40000, 300, SWP_NOZORDER);
  GetClientRect(w, &r);
  EXPECT_EQ(r.right, 1 << 15);
  windriver::Pump();  // paints into a store of at most 8192 pixels a side
  SetWindowDisplay(nullptr);
  // The client reports 32768 pixels but the store is 8192 wide: the store has its own cap, below
  // the geometry's.
  EXPECT_EQ(storeWidth, 1 << 13);
}

// The normal rect (100, 50, 400, 250) survives minimising and maximising, and both SW_RESTORE and
// SW_SHOWNORMAL put the window back there.
TEST_F(WindowTree, ShowStatesMinimiseMaximiseAndRestore) {
  HWND w = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 300, 200);
  Recorder::Get().Clear();
  EXPECT_TRUE(ShowWindow(w, SW_MINIMIZE));
  EXPECT_TRUE(IsIconic(w));
  EXPECT_EQ(Recorder::Get().WParamsOf(w, WM_SIZE), (std::vector<WPARAM>{SIZE_MINIMIZED}));
  RECT r{};
  GetWindowRect(w, &r);
  // A minimised window moves to kMinimizedPos, while GetWindowPlacement still reports the normal
  // rect, left 100 and right 400 (100 + 300).
  EXPECT_EQ(r.left, kMinimizedPos);
  WINDOWPLACEMENT wp{};
  GetWindowPlacement(w, &wp);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_EQ(wp.rcNormalPosition.left, 100);
  EXPECT_EQ(wp.rcNormalPosition.right, 400);

  Recorder::Get().Clear();
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsIconic(w));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 100);
  // 250 is the top of 50 plus the height of 200.
  EXPECT_EQ(r.bottom, 250);
  EXPECT_EQ(Recorder::Get().WParamsOf(w, WM_SIZE), (std::vector<WPARAM>{SIZE_RESTORED}));

  ShowWindow(w, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(w));
  // Maximised, the client area covers the work area below the caption.
  RECT work{}, client{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  GetClientRect(w, &client);
  // Maximised, no frame is taken off the width: the client spans the whole work area, and only the
  // caption comes off its height.
  EXPECT_EQ(client.right, work.right - work.left);
  EXPECT_EQ(client.bottom, work.bottom - work.top - GetSystemMetrics(SM_CYCAPTION));
  EXPECT_EQ(client.right, GetSystemMetrics(SM_CXFULLSCREEN));
  EXPECT_EQ(client.bottom, GetSystemMetrics(SM_CYFULLSCREEN));

  ShowWindow(w, SW_SHOWNORMAL);
  EXPECT_FALSE(IsZoomed(w));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 100);

  Recorder::Get().Clear();
  // The first hide returns TRUE since the window was visible; the second returns FALSE and sends
  // nothing, so a single WM_SHOWWINDOW, with FALSE, is logged.
  EXPECT_TRUE(ShowWindow(w, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(w));
  EXPECT_FALSE(ShowWindow(w, SW_HIDE));
  EXPECT_EQ(Recorder::Get().WParamsOf(w, WM_SHOWWINDOW), (std::vector<WPARAM>{FALSE}));
  EXPECT_EQ(GetActiveWindow(), nullptr);  // nothing else could take the activation
}

// The default handling of these three system commands maximises, restores and minimises the
// window.
TEST_F(WindowTree, SystemCommandsChangeTheShowState) {
  HWND w = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  SendMessageA(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(w));
  SendMessageA(w, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(w));
  SendMessageA(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(w));
}

TEST_F(WindowTree, DestroyingTheActiveWindowHidesItAndHandsActivationToTheOwner) {
  HWND owner = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  wintest::RegisterTestClass();
  HWND popup = CreateWindowExA(0, wintest::kClass, "popup", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0,
                               100, 100, owner, nullptr, nullptr, nullptr);
  // Creating the visible pop-up activates it, taking activation from owner.
  ASSERT_EQ(GetActiveWindow(), popup);
  // An owned window stays above its owner, also when the owner is activated.
  SetActiveWindow(owner);
  // Though owner is active, the pop-up it owns stays first in the top-level z-order, with owner
  // right below it.
  EXPECT_EQ(GetTopWindow(nullptr), popup);
  EXPECT_EQ(GetWindow(popup, GW_HWNDNEXT), owner);
  SetActiveWindow(popup);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
  // Topmost windows stay above the others whatever is activated.
  HWND tip = CreateWindowExA(WS_EX_TOPMOST, wintest::kClass, "tip", WS_POPUP, 0, 0, 10, 10, nullptr,
                             nullptr, nullptr, nullptr);
  made_.push_back(tip);
  SetActiveWindow(owner);
  EXPECT_EQ(GetTopWindow(nullptr), tip);
  // HWND_TOPMOST lifts owner above tip and sets WS_EX_TOPMOST on it; HWND_NOTOPMOST clears that
  // bit and tip is back on top.
  SetWindowPos(owner, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(nullptr), owner);
  EXPECT_TRUE(GetWindowLongPtrA(owner, GWL_EXSTYLE) & WS_EX_TOPMOST);
  SetWindowPos(owner, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(nullptr), tip);
  SetActiveWindow(popup);
  EXPECT_EQ(GetParent(popup), owner);  // a pop-up's parent is its owner
  EXPECT_EQ(GetAncestor(popup, GA_PARENT), GetDesktopWindow());
  Recorder::Get().Clear();
  DestroyWindow(popup);
  // Destroying the active pop-up first hides it (the position pair), then deactivates it and takes
  // its focus, and only then sends the destroy messages; activation and focus pass to owner.
  EXPECT_EQ(Recorder::Get().MessagesOf(popup),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE, WM_ACTIVATE,
                               WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
  // Destroying an owner destroys what it owns first.
  HWND owned = CreateWindowExA(0, wintest::kClass, "owned", WS_POPUP, 0, 0, 10, 10, owner, nullptr,
                               nullptr, nullptr);
  Recorder::Get().Clear();
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(owned));
  // The first WM_DESTROY in the log is owned's, so an owned window is gone before its owner hears
  // WM_DESTROY.
  const auto all = Recorder::Get().All();
  auto firstDestroy = std::find_if(all.begin(), all.end(), [](const wintest::Seen& s) {
    return s.message == WM_DESTROY;
  });
  ASSERT_NE(firstDestroy, all.end());
  EXPECT_EQ(firstDestroy->hwnd, owned);
}

// GW_CHILD gives a and the siblings run a, b, c; inner belongs to b and so is not found among
// top's direct children.
TEST_F(WindowTree, ChildrenAreInZOrderAndFoundById) {
  HWND top = Top(WS_OVERLAPPEDWINDOW);
  HWND a = Child(top, 101, 0, 0, 10, 10);
  HWND b = Child(top, 102, 10, 0, 10, 10);
  HWND c = Child(top, 103, 20, 0, 10, 10);
  HWND inner = Child(b, 201, 0, 0, 5, 5);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);  // new children go to the bottom
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), a);
  EXPECT_EQ(GetWindow(b, GW_HWNDLAST), c);
  EXPECT_EQ(GetDlgItem(top, 102), b);
  EXPECT_EQ(GetDlgItem(top, 201), nullptr);  // only direct children
  EXPECT_EQ(GetDlgCtrlID(inner), 201);
  EXPECT_TRUE(IsChild(top, inner));
  EXPECT_FALSE(IsChild(a, inner));
  EXPECT_EQ(GetAncestor(inner, GA_ROOT), top);
  EXPECT_EQ(GetParent(inner), b);

  std::vector<HWND> seen;
  EnumChildWindows(
      top,
      [](HWND h, LPARAM l) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  // Enumeration is depth-first: inner follows its parent b before the next sibling c.
  EXPECT_EQ(seen, (std::vector<HWND>{a, b, inner, c}));

  // HWND_TOP moves c to the front of the sibling list; naming a as the insert-after window then
  // puts c directly behind a.
  SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), c);
  SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), c);

  // Reparenting keeps the place in the new parent's client coordinates.
  EXPECT_EQ(SetParent(inner, a), b);
  EXPECT_EQ(GetParent(inner), a);
  EXPECT_EQ(GetWindow(b, GW_CHILD), nullptr);
  // After the previous step inner is a's child, so making a a child of inner would form a loop and
  // is refused with nullptr.
  EXPECT_EQ(SetParent(a, inner), nullptr);  // a window cannot go inside itself
}

// top is a frameless pop-up at (100, 200); panel sits at (10, 20) inside it with a 2-pixel client
// edge; button sits at (5, 6) in panel's client area, so on screen its left edge is 117 and its
// top 228.
TEST_F(WindowTree, CoordinatesMapBetweenNestedWindows) {
  HWND top = Top(WS_POPUP, 100, 200, 300, 300);
  HWND panel = Child(top, 1, 10, 20, 200, 200, WS_VISIBLE, WS_EX_CLIENTEDGE);
  HWND button = Child(panel, 2, 5, 6, 50, 20);
  RECT r{};
  GetWindowRect(button, &r);
  EXPECT_EQ(r.left, 100 + 10 + 2 + 5);
  EXPECT_EQ(r.top, 200 + 20 + 2 + 6);
  POINT p{1, 1};
  // From button's client (1, 1) to top's client: (1 + 5 + 2 + 10, 1 + 6 + 2 + 20) = (18, 29).
  MapWindowPoints(button, top, &p, 1);
  EXPECT_EQ(p.x, 1 + 5 + 2 + 10);
  EXPECT_EQ(p.y, 1 + 6 + 2 + 20);
  // (112, 222) is panel's client origin on screen: 100 + 10 + 2 across and 200 + 20 + 2 down.
  ScreenToClient(panel, &(p = POINT{112, 222}));
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  POINT inPanel{20, 10};
  // The child under a client point is returned, the panel itself where no child is, and nullptr
  // outside the panel.
  EXPECT_EQ(ChildWindowFromPoint(panel, inPanel), button);
  EXPECT_EQ(ChildWindowFromPoint(panel, POINT{100, 100}), panel);
  EXPECT_EQ(ChildWindowFromPoint(panel, POINT{-1, 0}), nullptr);
  // WindowFromPoint needs top to be visible; SW_SHOWNA shows it without activating it.
  ShowWindow(top, SW_SHOWNA);
  EXPECT_EQ(WindowFromPoint(POINT{100 + 12 + 5 + 1, 200 + 22 + 6 + 1}), button);
  EnableWindow(button, FALSE);
  // Once disabled, button is passed over and the point resolves to panel.
  EXPECT_EQ(WindowFromPoint(POINT{100 + 12 + 5 + 1, 200 + 22 + 6 + 1}), panel);
}

// Property names match without regard to case, and RemovePropA hands back the stored pointer.
TEST_F(WindowTree, PropertiesAndText) {
  HWND w = Top(WS_OVERLAPPEDWINDOW);
  int object = 0;
  EXPECT_TRUE(SetPropA(w, "DLG_CLASS", &object));
  EXPECT_EQ(GetPropA(w, "dlg_class"), &object);
  EXPECT_EQ(GetPropA(w, "CTRL_LIST_CLASS"), nullptr);
  EXPECT_EQ(RemovePropA(w, "DLG_CLASS"), &object);
  EXPECT_EQ(GetPropA(w, "DLG_CLASS"), nullptr);

  Recorder::Get().Clear();
  EXPECT_TRUE(SetWindowTextA(w, "ゲーム"));
  // Each of the three characters takes two bytes, so the length is 6.
  EXPECT_EQ(GetWindowTextLengthA(w), 6);
  char buf[16];
  EXPECT_EQ(GetWindowTextA(w, buf, sizeof(buf)), 6);
  EXPECT_STREQ(buf, "ゲーム");
  // A short buffer never ends in half a double-byte character.
  EXPECT_EQ(GetWindowTextA(w, buf, 4), 2);
  EXPECT_STREQ(buf, "ゲ");
  // Each text call goes through a message, and the two GetWindowTextA calls give the two
  // WM_GETTEXT.
  EXPECT_EQ(Recorder::Get().MessagesOf(w),
            (std::vector<UINT>{WM_SETTEXT, WM_GETTEXTLENGTH, WM_GETTEXT, WM_GETTEXT}));
  char cls[64];
  EXPECT_GT(GetClassNameA(w, cls, sizeof(cls)), 0);
  EXPECT_STREQ(cls, wintest::kClass);
}

// Adding WS_BORDER sends the style pair and takes 1 pixel off each side, shrinking the client
// width from 100 to 98.
TEST_F(WindowTree, StyleChangesAreAnnouncedAndChangeTheClientArea) {
  HWND w = Top(WS_POPUP, 0, 0, 100, 100);
  Recorder::Get().Clear();
  SetWindowLongPtrA(w, GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP | WS_BORDER));
  EXPECT_EQ(Recorder::Get().MessagesOf(w), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  RECT cr{};
  GetClientRect(w, &cr);
  EXPECT_EQ(cr.right, 98);
  // Disabling through the style bit sends no WM_ENABLE.
  Recorder::Get().Clear();
  // Set through the style, the window is disabled without a WM_ENABLE.
  SetWindowLongPtrA(w, GWL_STYLE, GetWindowLongPtrA(w, GWL_STYLE) | WS_DISABLED);
  EXPECT_FALSE(IsWindowEnabled(w));
  EXPECT_TRUE(Recorder::Get().WParamsOf(w, WM_ENABLE).empty());
}

// Screen metrics and the desktop window match the display's screen rect; the window's monitor
// reports the same work area and bottom edge and is marked primary.
TEST_F(WindowTree, MetricsScreenAndMonitor) {
  const RECT screen = GetWindowDisplay().ScreenRect();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.right - screen.left);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.bottom - screen.top);
  RECT desk{};
  GetWindowRect(GetDesktopWindow(), &desk);
  EXPECT_EQ(desk.right, screen.right);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  HWND w = Top(WS_OVERLAPPEDWINDOW);
  HMONITOR m = MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  ASSERT_TRUE(GetMonitorInfoA(m, &mi));
  EXPECT_EQ(mi.rcWork.right, work.right);
  EXPECT_EQ(mi.rcMonitor.bottom, screen.bottom);
  EXPECT_EQ(mi.dwFlags, MONITORINFOF_PRIMARY);
  // A point far from the screen gives no monitor under MONITOR_DEFAULTTONULL.
  EXPECT_EQ(MonitorFromPoint(POINT{-5000, -5000}, MONITOR_DEFAULTTONULL), nullptr);
  // These fixed values match the dialog-frame and menu insets in the AdjustWindowRectEx table.
  EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
  EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 19);
}

TEST_F(WindowTree, ATopLevelWindowIsADesktopWindow) {
  // Turns each display call into a string so the test can check which calls a top-level window
  // causes, and in what order.
  struct Log : NullWindowDisplay {
    std::vector<std::string>* events;
    explicit Log(std::vector<std::string>* e) : events(e) {}
    void Create(const DesktopWindowDesc& d) override {
      // The logged client width is 50, since a WS_POPUP window has no frame.
      events->push_back("create " + std::string(d.title) + " " + std::to_string(d.client.right - d.client.left));
    }
    void Destroy(HWND) override { events->push_back("destroy"); }
    void SetTitle(HWND, const char* t) override { events->push_back(std::string("title ") + t); }
    void SetClientRect(HWND, const RECT& c) override {
      events->push_back("client " + std::to_string(c.left) + "," + std::to_string(c.top));
    }
    void SetShow(HWND, DesktopShow s) override { events->push_back("show " + std::to_string(int(s))); }
    void Activate(HWND) override { events->push_back("activate"); }
  };
  std::vector<std::string> events;
  SetWindowDisplay(std::make_unique<Log>(&events));
  HWND w = Top(WS_POPUP, 10, 10, 50, 40);
  SetWindowTextA(w, "abc");
  MoveWindow(w, 20, 30, 50, 40, TRUE);
  ShowWindow(w, SW_SHOW);
  // The child causes no display call, and destroying w sends a hide before the destroy.
  Child(w, 1, 0, 0, 5, 5);  // children are not desktop windows
  DestroyWindow(w);
  SetWindowDisplay(nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"create top 50", "title abc", "client 20,30",
                                              "show 1", "activate", "show 0", "destroy"}))
      << ::testing::PrintToString(events);
}

}  // namespace
