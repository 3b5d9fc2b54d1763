// Activation, focus, capture and enabling; mouse and keyboard dispatch from
// the desktop's events; timers on the virtual clock; scripted modal loops.
#include <gtest/gtest.h>

#include "platform/thread/clock.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/host_input.h"
#include "platform/win/input.h"
#include "platform/win/test_driver.h"
#include "platform/win/timers.h"
#include "platform/win/window_display.h"
#include "tests/platform/window_fixture.h"

using wintest::Recorder;

namespace {

// Mouse messages with their client coordinates.
struct Mouse {
  HWND hwnd;
  UINT message;
  int x, y;
  bool operator==(const Mouse& o) const {
    return hwnd == o.hwnd && message == o.message && x == o.x && y == o.y;
  }
};
std::vector<Mouse> g_mouse;
std::vector<std::pair<UINT, LPARAM>> g_keyParams;

const char* kDblClass = "MireluneTestDblClk";

const char* U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

LRESULT InputProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if ((m >= WM_MOUSEFIRST && m <= WM_MOUSELAST && m != WM_MOUSEWHEEL))
    g_mouse.push_back(Mouse{h, m, static_cast<SHORT>(LOWORD(l)), static_cast<SHORT>(HIWORD(l))});
  if (m >= WM_KEYDOWN && m <= WM_SYSKEYUP) g_keyParams.emplace_back(m, l);
  return wintest::RecordingProc(h, m, w, l);
}

class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::Get().Clear();
    g_mouse.clear();
    g_keyParams.clear();
    SetActiveWindow(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &InputProc;
    wc.lpszClassName = "MireluneTestInput";
    RegisterClassA(&wc);
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = kDblClass;
    RegisterClassA(&wc);
  }
  void TearDown() override {
    windriver::ClearScript();
    ReleaseCapture();
    for (HWND h : made_)
      if (IsWindow(h)) DestroyWindow(h);
    windriver::Pump();
    UseRealClock();
    Recorder::Get().Clear();
  }
  HWND Top(const char* cls = "MireluneTestInput", DWORD style = WS_POPUP | WS_VISIBLE) {
    HWND h = CreateWindowExA(0, cls, "top", style, 100, 100, 300, 200, nullptr, nullptr, nullptr,
                             nullptr);
    made_.push_back(h);
    windriver::Pump();
    return h;
  }
  HWND Child(HWND parent, int id, int x, int y, int cx, int cy, const char* cls = "MireluneTestInput",
             DWORD style = WS_VISIBLE) {
    return CreateWindowExA(0, cls, "", WS_CHILD | style, x, y, cx, cy, parent,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
  }
  std::vector<HWND> made_;
};

std::vector<UINT> FocusMessages(HWND h) {
  std::vector<UINT> out;
  for (UINT m : Recorder::Get().MessagesOf(h))
    if (m == WM_SETFOCUS || m == WM_KILLFOCUS || m == WM_ACTIVATE || m == WM_NCACTIVATE ||
        m == WM_ACTIVATEAPP)
      out.push_back(m);
  return out;
}

TEST_F(WindowInput, FocusAndActivationMoveInTheDocumentedOrder) {
  HWND a = Top();
  HWND b = Top();
  HWND edit = Child(b, 10, 0, 0, 50, 20);
  ASSERT_EQ(GetActiveWindow(), b);
  SetActiveWindow(a);
  Recorder::Get().Clear();
  // Focusing a child of an inactive window activates that window first.
  EXPECT_EQ(SetFocus(edit), a);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(FocusMessages(a), (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}));
  EXPECT_EQ(FocusMessages(b),
            (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}));
  EXPECT_EQ(FocusMessages(edit), (std::vector<UINT>{WM_SETFOCUS}));
  EXPECT_EQ(Recorder::Get().WParamsOf(edit, WM_SETFOCUS),
            (std::vector<WPARAM>{reinterpret_cast<WPARAM>(b)}));

  // A disabled window cannot take the focus; disabling the focus window
  // takes it away.
  HWND other = Child(b, 11, 0, 30, 50, 20, "MireluneTestInput", WS_VISIBLE | WS_DISABLED);
  EXPECT_EQ(SetFocus(other), nullptr);
  EXPECT_EQ(GetFocus(), edit);
  Recorder::Get().Clear();
  EXPECT_FALSE(EnableWindow(edit, FALSE));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(Recorder::Get().MessagesOf(edit),
            (std::vector<UINT>{WM_CANCELMODE, WM_STYLECHANGING, WM_STYLECHANGED, WM_KILLFOCUS, WM_ENABLE}));
  EXPECT_TRUE(EnableWindow(edit, TRUE));
  EXPECT_TRUE(IsWindowEnabled(edit));
  EXPECT_EQ(Recorder::Get().WParamsOf(edit, WM_ENABLE), (std::vector<WPARAM>{FALSE, TRUE}));
}

TEST_F(WindowInput, TheDesktopsFocusActivatesAndDeactivatesTheProgram) {
  HWND a = Top();
  Recorder::Get().Clear();
  windriver::DesktopFocus(a, false);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  EXPECT_EQ(Recorder::Get().WParamsOf(a, WM_ACTIVATEAPP), (std::vector<WPARAM>{FALSE}));
  windriver::DesktopFocus(a, true);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(Recorder::Get().WParamsOf(a, WM_ACTIVATEAPP), (std::vector<WPARAM>{FALSE, TRUE}));

  // A window disabled by its modal pop-up hands the activation on.
  HWND modal = CreateWindowExA(0, "MireluneTestInput", "modal", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                               a, nullptr, nullptr, nullptr);
  made_.push_back(modal);
  EnableWindow(a, FALSE);
  windriver::DesktopFocus(modal, false);
  windriver::DesktopFocus(a, true);
  EXPECT_EQ(GetActiveWindow(), modal);
  // Its close box does nothing meanwhile.
  windriver::DesktopClose(a);
  EXPECT_TRUE(IsWindow(a));
  EnableWindow(a, TRUE);
  windriver::DesktopClose(a);
  EXPECT_FALSE(IsWindow(a));
}

// What the desktop does to a window (a window manager's minimise, maximise
// and restore boxes, its task list) reaches the window as the system command
// of those boxes, and the window's handling decides.  A desktop that
// minimises a window minimises the windows it owns with it: the request is
// the owner's alone.  Minimised by the desktop, the program's active window
// hands the activation to none of its other windows.
TEST_F(WindowInput, TheDesktopsMinimiseMaximiseAndRestoreAreSystemCommands) {
  HWND main = Top("MireluneTestInput", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND owned = CreateWindowExA(0, "MireluneTestInput", "owned", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 80, 60, main,
                               nullptr, nullptr, nullptr);
  HWND other = Top("MireluneTestInput", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  made_.push_back(owned);
  SetActiveWindow(main);
  struct Step {
    const char* what;
    HWND reported;
    int show;
    std::vector<WPARAM> commands;  // what the main window is sent
    bool iconic, zoomed;
  };
  const Step steps[] = {
      {"minimised", main, SW_MINIMIZE, {SC_MINIMIZE}, true, false},
      {"told again", main, SW_MINIMIZE, {}, true, false},
      {"restored from the task list", main, SW_RESTORE, {SC_RESTORE}, false, false},
      {"maximised", main, SW_MAXIMIZE, {SC_MAXIMIZE}, false, true},
      {"restored", main, SW_RESTORE, {SC_RESTORE}, false, false},
      {"minimised with the window it owns", owned, SW_MINIMIZE, {SC_MINIMIZE}, true, false},
      {"restored again", main, SW_RESTORE, {SC_RESTORE}, false, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Recorder::Get().Clear();
    windriver::DesktopShow(step.reported, step.show);
    EXPECT_EQ(Recorder::Get().WParamsOf(main, WM_SYSCOMMAND), step.commands);
    EXPECT_TRUE(Recorder::Get().WParamsOf(owned, WM_SYSCOMMAND).empty());
    EXPECT_EQ(IsIconic(main) != FALSE, step.iconic);
    EXPECT_EQ(IsZoomed(main) != FALSE, step.zoomed);
    if (step.show == SW_MINIMIZE && !step.commands.empty()) {
      EXPECT_EQ(GetActiveWindow(), nullptr);
      EXPECT_TRUE(Recorder::Get().WParamsOf(other, WM_ACTIVATE).empty());
    }
    SetActiveWindow(main);
  }

  // A window that refuses stays as it was; one the program hid is out of
  // it (what the desktop reports of it comes from before it was hidden).
  Recorder::Get().Clear();
  Recorder::Get().On(WM_SYSCOMMAND, [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; });
  windriver::DesktopShow(main, SW_MINIMIZE);
  EXPECT_EQ(Recorder::Get().WParamsOf(main, WM_SYSCOMMAND), (std::vector<WPARAM>{SC_MINIMIZE}));
  EXPECT_FALSE(IsIconic(main));
  Recorder::Get().Clear();
  ShowWindow(owned, SW_HIDE);
  windriver::DesktopShow(owned, SW_MINIMIZE);
  windriver::DesktopShow(owned, SW_RESTORE);
  EXPECT_TRUE(Recorder::Get().WParamsOf(main, WM_SYSCOMMAND).empty());
  EXPECT_TRUE(Recorder::Get().WParamsOf(owned, WM_SYSCOMMAND).empty());
  EXPECT_FALSE(IsWindowVisible(owned));
  EXPECT_FALSE(IsIconic(owned));
}

// A modal box disables its owner: a window manager that minimises the box
// (and its owner with it, as its group) minimises nothing, and both stay on
// the screen; once the box is gone the owner minimises again.
TEST_F(WindowInput, TheDesktopsMinimiseOfAModalBoxOrItsOwnerIsUndone) {
  HWND main = Top("MireluneTestInput", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND box = CreateWindowExA(0, "MireluneTestInput", "box", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0,
                             80, 60, main, nullptr, nullptr, nullptr);
  made_.push_back(box);
  EnableWindow(main, FALSE);
  SetActiveWindow(box);
  for (HWND reported : {box, main}) {
    SCOPED_TRACE(reported == box ? "the box" : "its owner");
    Recorder::Get().Clear();
    windriver::DesktopShow(reported, SW_MINIMIZE);
    EXPECT_TRUE(Recorder::Get().WParamsOf(main, WM_SYSCOMMAND).empty());
    EXPECT_FALSE(IsIconic(main));
    EXPECT_FALSE(IsIconic(box));
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_EQ(GetActiveWindow(), box);
  }
  EnableWindow(main, TRUE);
  DestroyWindow(box);
  Recorder::Get().Clear();
  windriver::DesktopShow(main, SW_MINIMIZE);
  EXPECT_EQ(Recorder::Get().WParamsOf(main, WM_SYSCOMMAND), (std::vector<WPARAM>{SC_MINIMIZE}));
  EXPECT_TRUE(IsIconic(main));
}

TEST_F(WindowInput, CaptureChangesAreAnnouncedAndTakeTheMouse) {
  HWND top = Top();
  HWND left = Child(top, 1, 0, 0, 100, 100);
  HWND right = Child(top, 2, 100, 0, 100, 100);
  EXPECT_EQ(SetCapture(left), nullptr);
  EXPECT_EQ(SetCapture(right), left);
  EXPECT_EQ(Recorder::Get().WParamsOf(left, WM_CAPTURECHANGED).size(), 1u);
  EXPECT_EQ(GetCapture(), right);
  g_mouse.clear();
  windriver::MoveMouse(top, 10, 10);  // over `left`, but `right` has the capture
  EXPECT_EQ(g_mouse, (std::vector<Mouse>{{right, WM_MOUSEMOVE, -90, 10}}));
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Recorder::Get().WParamsOf(right, WM_CAPTURECHANGED).size(), 1u);
  g_mouse.clear();
  windriver::MoveMouse(top, 10, 10);
  EXPECT_EQ(g_mouse, (std::vector<Mouse>{{left, WM_MOUSEMOVE, 10, 10}}));
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 110);
  EXPECT_EQ(p.y, 110);
  // SetCursorPos moves the desktop's pointer, inside ClipCursor's rectangle.
  struct Warp : NullWindowDisplay {
    POINT* at;
    explicit Warp(POINT* a) : at(a) {}
    void SetPointerPos(int x, int y) override { *at = POINT{x, y}; }
  };
  POINT warped{};
  SetWindowDisplay(std::make_unique<Warp>(&warped));
  const RECT clip{0, 0, 200, 150};
  ClipCursor(&clip);
  SetCursorPos(500, 20);
  ClipCursor(nullptr);
  SetWindowDisplay(nullptr);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 199);
  EXPECT_EQ(warped.x, 199);
  EXPECT_EQ(warped.y, 20);
}

TEST_F(WindowInput, CursorShapesAndTheOneDisplayCount) {
  struct Shapes : NullWindowDisplay {
    std::vector<int>* shapes;
    explicit Shapes(std::vector<int>* s) : shapes(s) {}
    void SetCursorShape(int idc) override { shapes->push_back(idc); }
  };
  std::vector<int> shapes;
  SetWindowDisplay(std::make_unique<Shapes>(&shapes));
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(1))), nullptr);
  EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(1), IDC_ARROW), nullptr);
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(wait), arrow);
  SetCursor(wait);  // no change, nothing to tell
  SetCursor(nullptr);
  EXPECT_EQ(shapes, (std::vector<int>{32512, 32514, 0}));
  // A class cursor is set when the pointer moves over the class's windows.
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.hCursor = LoadCursorA(nullptr, IDC_HAND);
  wc.lpszClassName = "MireluneTestHand";
  RegisterClassA(&wc);
  HWND top = Top();
  CreateWindowExA(0, "MireluneTestHand", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, top, nullptr,
                  nullptr, nullptr);
  windriver::MoveMouse(top, 5, 5);
  EXPECT_EQ(CursorShapeId(GetCursor()), 32649);
  SetWindowDisplay(nullptr);
  // ShowCursor counts on the graphics display, which the drawing layer uses too.
  const int shown = ShowCursor(TRUE);
  EXPECT_EQ(ShowCursor(FALSE), shown - 1);
}

TEST_F(WindowInput, ATrackedWindowHearsThePointerLeave) {
  HWND top = Top();
  HWND left = Child(top, 1, 0, 0, 100, 100);
  windriver::MoveMouse(top, 10, 10);
  TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, left, 0};
  ASSERT_TRUE(TrackMouseEvent(&tme));
  windriver::MoveMouse(top, 20, 20);  // still inside
  EXPECT_TRUE(Recorder::Get().WParamsOf(left, WM_MOUSELEAVE).empty());
  windriver::MoveMouse(top, 150, 20);
  EXPECT_EQ(Recorder::Get().WParamsOf(left, WM_MOUSELEAVE).size(), 1u);
  windriver::MoveMouse(top, 10, 10);
  windriver::MoveMouse(top, 150, 10);  // no longer tracked
  EXPECT_EQ(Recorder::Get().WParamsOf(left, WM_MOUSELEAVE).size(), 1u);
  TrackMouseEvent(&tme);
  windriver::MouseLeave();
  EXPECT_EQ(Recorder::Get().WParamsOf(left, WM_MOUSELEAVE).size(), 2u);
}

// A window answering WM_NCHITTEST with HTTRANSPARENT (a group box) lets the
// mouse through to what lies below it.
LRESULT TransparentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCHITTEST) return HTTRANSPARENT;
  return InputProc(h, m, w, l);
}

TEST_F(WindowInput, MouseGoesToTheDeepestVisibleEnabledChild) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &TransparentProc;
  wc.lpszClassName = "MireluneTestGroup";
  RegisterClassA(&wc);
  HWND top = Top();
  HWND group = Child(top, 5, 0, 0, 300, 200, "MireluneTestGroup");
  HWND panel = Child(top, 1, 10, 10, 100, 100);
  HWND button = Child(panel, 2, 20, 20, 40, 20);
  HWND hidden = Child(panel, 3, 0, 0, 100, 100, "MireluneTestInput", 0);
  struct Case {
    int x, y;
    HWND target;
    int cx, cy;
  } cases[] = {
      {35, 35, button, 5, 5},      // inside the button
      {15, 15, panel, 5, 5},       // in the panel beside the button
      {200, 150, top, 200, 150},   // through the transparent group box
  };
  for (const Case& c : cases) {
    g_mouse.clear();
    windriver::Click(top, c.x, c.y);
    EXPECT_EQ(g_mouse, (std::vector<Mouse>{{c.target, WM_MOUSEMOVE, c.cx, c.cy},
                                           {c.target, WM_LBUTTONDOWN, c.cx, c.cy},
                                           {c.target, WM_LBUTTONUP, c.cx, c.cy}}))
        << c.x << "," << c.y;
  }
  EnableWindow(button, FALSE);
  g_mouse.clear();
  windriver::Click(top, 35, 35);
  ASSERT_EQ(g_mouse.size(), 3u);
  EXPECT_EQ(g_mouse[1], (Mouse{panel, WM_LBUTTONDOWN, 25, 25}));
  (void)group;
  (void)hidden;
  // The right button's release brings WM_CONTEXTMENU, passed up to the parent.
  Recorder::Get().Clear();
  windriver::Click(top, 15, 15, 2);
  EXPECT_EQ(Recorder::Get().WParamsOf(panel, WM_CONTEXTMENU).size(), 1u);
  EXPECT_EQ(Recorder::Get().WParamsOf(top, WM_CONTEXTMENU).size(), 1u);
  // The button state is in the key state and the MK_ flags.
  windriver::MouseDown(top, 15, 15);
  EXPECT_TRUE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
  windriver::MouseUp(top, 15, 15);
  EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
}

TEST_F(WindowInput, DoubleClicksNeedTheClassStyleTimeAndPlace) {
  UseVirtualClock(1000);
  HWND top = Top(kDblClass);
  HWND plain = Child(top, 1, 200, 0, 100, 100);
  struct Case {
    HWND target;
    int dx;
    DWORD waitMs;
    UINT second;
  } cases[] = {
      {top, 0, 100, WM_LBUTTONDBLCLK},
      {top, 2, 500, WM_LBUTTONDBLCLK},
      {top, 3, 100, WM_LBUTTONDOWN},   // moved too far
      {top, 0, 501, WM_LBUTTONDOWN},   // too late
      {plain, 0, 100, WM_LBUTTONDOWN}, // no CS_DBLCLKS
  };
  for (const Case& c : cases) {
    int x = c.target == top ? 50 : 250;
    windriver::Click(top, x, 50);
    AdvanceVirtualClock(c.waitMs);
    g_mouse.clear();
    windriver::Click(top, x + c.dx, 50);
    ASSERT_GE(g_mouse.size(), 2u);
    EXPECT_EQ(g_mouse[1].message, c.second) << c.dx << " " << c.waitMs;
    AdvanceVirtualClock(1000);  // the next case starts afresh
  }
  AdvanceVirtualClock(1000);
  g_mouse.clear();
  windriver::DoubleClick(top, 60, 60);
  ASSERT_EQ(g_mouse.size(), 6u);
  EXPECT_EQ(g_mouse[4].message, WM_LBUTTONDBLCLK);
  // A third click after a double-click starts a new pair.
  windriver::Click(top, 50, 50);
  windriver::Click(top, 50, 50);
  g_mouse.clear();
  windriver::Click(top, 50, 50);
  EXPECT_EQ(g_mouse[1].message, WM_LBUTTONDOWN);
}

TEST_F(WindowInput, WheelGoesToTheFocusAndUpToItsParent) {
  HWND top = Top();
  HWND child = Child(top, 1, 0, 0, 50, 50);
  SetFocus(child);
  Recorder::Get().Clear();
  windriver::Wheel(top, -120);
  const auto childWheel = Recorder::Get().WParamsOf(child, WM_MOUSEWHEEL);
  ASSERT_EQ(childWheel.size(), 1u);
  EXPECT_EQ(static_cast<SHORT>(HIWORD(childWheel[0])), -120);
  EXPECT_EQ(Recorder::Get().WParamsOf(top, WM_MOUSEWHEEL).size(), 1u);  // default passes it up
}

TEST_F(WindowInput, KeysBecomeKeyMessagesWithTheirBits) {
  HWND top = Top();
  HWND edit = Child(top, 1, 0, 0, 50, 20);
  SetFocus(edit);
  windriver::KeyDown('A');
  EXPECT_TRUE(GetAsyncKeyState('A') & 0x8000);
  EXPECT_TRUE(GetKeyState('A') < 0);
  windriver::KeyDown('A');  // held: a repeat
  windriver::KeyUp('A');
  EXPECT_FALSE(GetAsyncKeyState('A') & 0x8000);
  ASSERT_EQ(g_keyParams.size(), 3u);
  EXPECT_EQ(g_keyParams[0], (std::pair<UINT, LPARAM>{WM_KEYDOWN, 1 | (0x1E << 16)}));
  EXPECT_EQ(g_keyParams[1], (std::pair<UINT, LPARAM>{WM_KEYDOWN, 1 | (0x1E << 16) | (1 << 30)}));
  EXPECT_EQ(g_keyParams[2], (std::pair<UINT, LPARAM>{WM_KEYUP, 1 | (0x1E << 16) | (1 << 30) |
                                                                  (static_cast<LPARAM>(1) << 31)}));
  EXPECT_EQ(Recorder::Get().WParamsOf(edit, WM_KEYDOWN), (std::vector<WPARAM>{'A', 'A'}));

  // Alt held: system keys with the context bit; the side keys are reported
  // as the generic modifier.
  g_keyParams.clear();
  windriver::KeyDown(VK_LMENU);
  windriver::PressKey('X');
  windriver::KeyUp(VK_LMENU);
  EXPECT_TRUE(Recorder::Get().WParamsOf(edit, WM_SYSKEYDOWN) ==
              (std::vector<WPARAM>{VK_MENU, 'X'}));
  ASSERT_EQ(g_keyParams.size(), 4u);
  EXPECT_TRUE(g_keyParams[1].second & KF_ALTDOWN_BIT);
  EXPECT_FALSE(GetAsyncKeyState(VK_MENU) & 0x8000);

  // Toggle keys flip their low bit on each press.
  const bool caps = GetKeyState(VK_CAPITAL) & 1;
  windriver::PressKey(VK_CAPITAL);
  EXPECT_NE(GetKeyState(VK_CAPITAL) & 1, caps ? 1 : 0);
  BYTE state[256];
  GetKeyboardState(state);
  EXPECT_EQ(state[VK_CAPITAL] & 1, caps ? 0 : 1);
  windriver::PressKey(VK_CAPITAL);

  // Enter, Escape, Backspace and Ctrl+letter become characters too.
  Recorder::Get().Clear();
  windriver::PressKey(VK_RETURN);
  windriver::PressKey(VK_BACK);
  windriver::KeyDown(VK_CONTROL);
  windriver::PressKey('C');
  windriver::KeyUp(VK_CONTROL);
  EXPECT_EQ(Recorder::Get().WParamsOf(edit, WM_CHAR), (std::vector<WPARAM>{0x0D, 0x08, 0x03}));
}

// Keys and clicks the desktop reported in one go are handled one message
// after the other: while a message is handled, GetKeyState answers with the
// keys as they were when the desktop reported it (GetAsyncKeyState with the
// keys now).  A Shift released before the program took its Shift+Home is
// still down for the Home, and up again for a click after it.
std::vector<std::pair<UINT, bool>> g_shiftSeen;  // message, Shift down while it was handled
LRESULT ShiftSeeingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_KEYDOWN || m == WM_LBUTTONDOWN) g_shiftSeen.emplace_back(m, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
  return DefWindowProcA(h, m, w, l);
}

TEST_F(WindowInput, KeyStateIsThatOfTheMessageBeingHandled) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &ShiftSeeingProc;
  wc.lpszClassName = "MireluneTestShiftSeeing";
  RegisterClassA(&wc);
  HWND top = Top("MireluneTestShiftSeeing");
  SetFocus(top);
  g_shiftSeen.clear();
  HostKey(top, VK_LSHIFT, 0x2A, false, true, false);
  HostKey(top, VK_HOME, 0x47, true, true, false);
  HostKey(top, VK_HOME, 0x47, true, false, false);
  HostKey(top, VK_LSHIFT, 0x2A, false, false, false);
  HostMouseButton(top, 1, true, 5, 5);
  HostMouseButton(top, 1, false, 5, 5);
  EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
  windriver::Pump();
  EXPECT_EQ(g_shiftSeen, (std::vector<std::pair<UINT, bool>>{
                             {WM_KEYDOWN, true}, {WM_KEYDOWN, true}, {WM_LBUTTONDOWN, false}}));
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
  // A key no window was told about still moves the state.
  HostKey(nullptr, VK_CONTROL, 0x1D, false, true, false);
  EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
  HostKey(nullptr, VK_CONTROL, 0x1D, false, false, false);
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
}

TEST_F(WindowInput, TextBecomesShiftJisCharactersLeadByteFirst) {
  HWND top = Top();
  HWND edit = Child(top, 1, 0, 0, 50, 20);
  SetFocus(edit);
  windriver::TypeText(U8(u8"aあ\\"));
  // "あ" is 0x82 0xA0 in Shift-JIS.
  EXPECT_EQ(Recorder::Get().WParamsOf(edit, WM_CHAR), (std::vector<WPARAM>{'a', 0x82, 0xA0, '\\'}));
  // A character Shift-JIS cannot hold arrives as '?'.
  Recorder::Get().Clear();
  windriver::TypeText(U8(u8"😀"));
  EXPECT_EQ(Recorder::Get().WParamsOf(edit, WM_CHAR), (std::vector<WPARAM>{'?'}));

  // The composition of the input method is kept for the focused window.
  Recorder::Get().Clear();
  windriver::Compose(U8(u8"にほ"), 2);
  ImeComposition c = GetImeComposition();
  EXPECT_EQ(c.hwnd, edit);
  EXPECT_EQ(c.text, "にほ");
  EXPECT_EQ(c.cursor, 2);
  windriver::Compose(U8(u8"にほん"), 3);
  windriver::Compose("", 0);
  EXPECT_TRUE(GetImeComposition().text.empty());
  std::vector<UINT> ime;
  for (UINT m : Recorder::Get().MessagesOf(edit))
    if (m >= WM_IME_STARTCOMPOSITION && m <= WM_IME_COMPOSITION) ime.push_back(m);
  EXPECT_EQ(ime, (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                                    WM_IME_ENDCOMPOSITION}));
}

std::vector<UINT_PTR> g_procTicks;
void TimerProc(HWND, UINT, UINT_PTR id, DWORD) { g_procTicks.push_back(id); }

TEST_F(WindowInput, TimersRunOnTheVirtualClock) {
  UseVirtualClock(1000);
  HWND w = Top();
  EXPECT_EQ(SetTimer(w, 7, 100, nullptr), 7u);
  windriver::Pump();
  AdvanceVirtualClock(99);
  windriver::Pump();
  EXPECT_TRUE(Recorder::Get().WParamsOf(w, WM_TIMER).empty());
  AdvanceVirtualClock(1);
  windriver::Pump();
  EXPECT_EQ(Recorder::Get().WParamsOf(w, WM_TIMER), (std::vector<WPARAM>{7}));
  // Missed periods do not pile up.
  AdvanceVirtualClock(350);
  windriver::Pump();
  EXPECT_EQ(Recorder::Get().WParamsOf(w, WM_TIMER).size(), 2u);
  AdvanceVirtualClock(100);
  windriver::Pump();
  EXPECT_EQ(Recorder::Get().WParamsOf(w, WM_TIMER).size(), 3u);
  EXPECT_TRUE(KillTimer(w, 7));
  EXPECT_FALSE(KillTimer(w, 7));
  AdvanceVirtualClock(1000);
  windriver::Pump();
  EXPECT_EQ(Recorder::Get().WParamsOf(w, WM_TIMER).size(), 3u);

  // A timer procedure runs in place of the window procedure; a thread timer
  // gets an id of its own.
  const UINT_PTR id = SetTimer(nullptr, 0, 50, &TimerProc);
  ASSERT_NE(id, 0u);
  AdvanceVirtualClock(50);
  windriver::Pump();
  EXPECT_EQ(g_procTicks, (std::vector<UINT_PTR>{id}));
  KillTimer(nullptr, id);
  // A posted WM_TIMER with a made-up procedure calls nothing.
  PostMessageA(w, WM_TIMER, 9, reinterpret_cast<LPARAM>(&TimerProc));
  windriver::Pump();
  EXPECT_EQ(g_procTicks.size(), 1u);
  EXPECT_EQ(Recorder::Get().WParamsOf(w, WM_TIMER).back(), 9u);
  // A window's timers end with it.
  SetTimer(w, 1, 10, nullptr);
  DestroyWindow(w);
  AdvanceVirtualClock(20);
  windriver::Pump();
  g_procTicks.clear();
}

TEST_F(WindowInput, AScriptedActionEndsAModalLoop) {
  HWND top = Top();
  HWND ok = Child(top, 1, 10, 10, 60, 20);
  static bool closed;
  closed = false;
  Recorder::Get().On(WM_LBUTTONUP, [ok](HWND h, WPARAM, LPARAM) -> LRESULT {
    if (h == ok) closed = true;
    return 0;
  });
  EXPECT_EQ(windriver::FindTopWindow("top"), top);
  EXPECT_EQ(windriver::FindTopWindow("none"), nullptr);
  windriver::Script([] { windriver::Click(windriver::FindChild(windriver::FindTopWindow("top"), 1), 5, 5); });
  EXPECT_TRUE(windriver::RunModal([] { return closed; }));
  EXPECT_TRUE(closed);
  // A click that opens a nested modal loop: the next action runs inside it.
  static bool innerDone, outerDone;
  innerDone = outerDone = false;
  Recorder::Get().On(WM_LBUTTONUP, [ok](HWND h, WPARAM, LPARAM) -> LRESULT {
    if (h != ok) return 0;
    RunModalLoop([] { return innerDone; });
    outerDone = true;
    return 0;
  });
  windriver::Script([ok] { windriver::Click(ok, 5, 5); });
  windriver::Script([] { innerDone = true; });
  EXPECT_TRUE(windriver::RunModal([] { return outerDone; }));
  // Without an ending action the loop gives up instead of waiting for ever.
  closed = false;
  EXPECT_FALSE(windriver::RunModal([] { return closed; }));
}

}  // namespace
