// Tooltips: tools added and removed, the tip shown after the initial delay on
// the program's clock when the pointer rests on a tool, hidden by a press,
// by leaving the tool, by TTM_ACTIVATE and after the automatic pop delay.
#include <gtest/gtest.h>

#include "platform/thread/clock.h"
#include "platform/win/commctrl/commctrl.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "tests/platform/window_fixture.h"

namespace {

class TooltipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInlineSends(true);
    UseVirtualClock(1000);
    InitCommonControls();
    wintest::Recorder::Get().Clear();
    parent_ = wintest::MakeWindow("parent");
    SetWindowPos(parent_, nullptr, 100, 100, 300, 200, SWP_NOZORDER);
    ShowWindow(parent_, SW_SHOW);
    tip_ = CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent_, nullptr, nullptr,
                           nullptr);
    Add(1, {0, 0, 50, 50}, "left tool", TTF_SUBCLASS);
    Add(2, {100, 0, 150, 50}, "right tool", TTF_SUBCLASS);
    windriver::Pump();
  }
  void TearDown() override {
    DestroyWindow(tip_);
    DestroyWindow(parent_);
    windriver::Pump();
    wintest::Recorder::Get().Clear();
    UseRealClock();
  }
  void Add(UINT_PTR id, RECT r, const char* text, UINT flags) {
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = flags;
    ti.hwnd = parent_;
    ti.uId = id;
    ti.rect = r;
    ti.lpszText = const_cast<char*>(text);
    ASSERT_TRUE(SendMessageA(tip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
  }
  void Wait(DWORD ms) {
    AdvanceVirtualClock(ms);
    windriver::Pump();
  }
  bool Shown() { return IsWindowVisible(tip_) != FALSE; }
  HWND parent_ = nullptr, tip_ = nullptr;
};

TEST_F(TooltipTest, ShownAfterTheDelayBelowThePointer) {
  EXPECT_EQ(SendMessageA(tip_, TTM_GETTOOLCOUNT, 0, 0), 2);
  windriver::MoveMouse(parent_, 20, 20);
  Wait(400);
  EXPECT_FALSE(Shown());
  Wait(100);
  ASSERT_TRUE(Shown());
  RECT r{};
  GetWindowRect(tip_, &r);
  POINT p{20, 20};
  ClientToScreen(parent_, &p);
  EXPECT_EQ(r.left, p.x);
  EXPECT_GT(r.top, p.y);
  EXPECT_GT(r.right - r.left, 20);  // sized to the text
  EXPECT_FALSE(GetWindowLongPtrA(tip_, GWL_STYLE) & WS_CHILD);
  windriver::SaveWindowPng(tip_, "test_output\\tooltip.png");
  Wait(5000);
  EXPECT_FALSE(Shown());  // popped by itself
}

TEST_F(TooltipTest, WhatHidesOrRestartsTheTip) {
  struct Case {
    const char* what;
    void (*act)(HWND parent, HWND tip);
    bool shownAfterDelay;
  } cases[] = {
      {"press", [](HWND p, HWND) { windriver::MouseDown(p, 20, 20); windriver::MouseUp(p, 20, 20); },
       false},
      {"off every tool", [](HWND p, HWND) { windriver::MoveMouse(p, 70, 20); }, false},
      {"onto the other tool", [](HWND p, HWND) { windriver::MoveMouse(p, 120, 20); }, true},
      {"deactivated", [](HWND, HWND t) { SendMessageA(t, TTM_ACTIVATE, FALSE, 0); }, false},
      {"left the window", [](HWND, HWND) { windriver::MouseLeave(); }, false},
  };
  for (const Case& c : cases) {
    SendMessageA(tip_, TTM_ACTIVATE, TRUE, 0);
    windriver::MoveMouse(parent_, 250, 150);
    Wait(1000);
    windriver::MoveMouse(parent_, 20, 20);
    Wait(500);
    ASSERT_TRUE(Shown()) << c.what;
    c.act(parent_, tip_);
    EXPECT_FALSE(Shown()) << c.what;
    Wait(500);
    EXPECT_EQ(Shown(), c.shownAfterDelay) << c.what;
  }
}

// The tip of a tool in a child window (a tool bar's) ends when that window,
// or the top-level window around it, is hidden: shown or still waiting for
// its delay, it does not stay on the screen or appear afterwards.
TEST_F(TooltipTest, HidingTheToolsWindowEndsTheTip) {
  HWND bar = CreateWindowExA(0, wintest::kClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 40, parent_, nullptr,
                             nullptr, nullptr);
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_SUBCLASS;
  ti.hwnd = bar;
  ti.uId = 7;
  ti.rect = {200, 0, 240, 40};
  ti.lpszText = const_cast<char*>("bar tool");
  ASSERT_TRUE(SendMessageA(tip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
  struct Case {
    const char* what;
    bool hideTopLevel;  // else the tool's own window
    DWORD restBefore;   // 500: the tip is shown when the window hides
  };
  const Case cases[] = {
      {"top-level hidden with the tip shown", true, 500},
      {"top-level hidden during the delay", true, 200},
      {"tool window hidden with the tip shown", false, 500},
      {"tool window hidden during the delay", false, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    windriver::MoveMouse(parent_, 250, 150);
    Wait(1000);
    windriver::MoveMouse(bar, 220, 20);
    Wait(c.restBefore);
    EXPECT_EQ(Shown(), c.restBefore >= 500);
    HWND hidden = c.hideTopLevel ? parent_ : bar;
    ShowWindow(hidden, SW_HIDE);
    windriver::Pump();
    EXPECT_FALSE(Shown());
    Wait(1000);
    EXPECT_FALSE(Shown());
    // Shown again, the window gives a tip only after the pointer rests on
    // the tool anew.
    ShowWindow(hidden, SW_SHOW);
    Wait(1000);
    EXPECT_FALSE(Shown());
    windriver::MoveMouse(bar, 221, 20);
    Wait(500);
    EXPECT_TRUE(Shown());
  }
}

// A modal box that opens while the pointer rests on a tool disables the
// tool's window: the tip that was waiting for its delay does not appear over
// the box, and the window enabled again gives tips as before.
TEST_F(TooltipTest, NoTipForAToolWhoseWindowWasDisabledDuringTheDelay) {
  windriver::MoveMouse(parent_, 20, 20);
  Wait(200);
  EnableWindow(parent_, FALSE);
  Wait(1000);
  EXPECT_FALSE(Shown());
  EnableWindow(parent_, TRUE);
  windriver::MoveMouse(parent_, 21, 20);
  Wait(500);
  EXPECT_TRUE(Shown());
}

TEST_F(TooltipTest, RelayedMessagesAndRemovedTools) {
  // A tool without TTF_SUBCLASS, in a window of its own, sees only what the
  // program relays.
  HWND child = CreateWindowExA(0, wintest::kClass, "", WS_CHILD | WS_VISIBLE, 200, 100, 50, 50,
                               parent_, nullptr, nullptr, nullptr);
  TOOLINFOA add{};
  add.cbSize = sizeof add;
  add.hwnd = child;
  add.uId = 3;
  add.rect = {0, 0, 50, 50};
  add.lpszText = const_cast<char*>("relayed");
  ASSERT_TRUE(SendMessageA(tip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&add)));
  windriver::MoveMouse(parent_, 220, 120);
  Wait(600);
  EXPECT_FALSE(Shown());
  MSG m{child, WM_MOUSEMOVE, 0, static_cast<LPARAM>(MAKELONG(20, 20)), 0, {}};
  SendMessageA(tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  Wait(500);
  EXPECT_TRUE(Shown());
  // Removing the tool under the pointer hides its tip.
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = child;
  ti.uId = 3;
  SendMessageA(tip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_FALSE(Shown());
  EXPECT_EQ(SendMessageA(tip_, TTM_GETTOOLCOUNT, 0, 0), 2);
}

TEST_F(TooltipTest, MaxWidthWrapsTheText) {
  Add(1, {0, 0, 50, 50}, "a rather long text that wraps onto more lines", TTF_SUBCLASS);
  windriver::MoveMouse(parent_, 20, 20);
  Wait(500);
  RECT one{};
  GetWindowRect(tip_, &one);
  windriver::MoveMouse(parent_, 70, 20);
  EXPECT_EQ(SendMessageA(tip_, TTM_SETMAXTIPWIDTH, 0, 80), -1);
  EXPECT_EQ(SendMessageA(tip_, TTM_GETMAXTIPWIDTH, 0, 0), 80);
  windriver::MoveMouse(parent_, 20, 20);
  Wait(500);
  RECT wrapped{};
  GetWindowRect(tip_, &wrapped);
  EXPECT_LE(wrapped.right - wrapped.left, 80 + 10);
  EXPECT_GT(wrapped.bottom - wrapped.top, one.bottom - one.top);
  windriver::SaveWindowPng(tip_, "test_output\\tooltip_wrapped.png");
}

}  // namespace
