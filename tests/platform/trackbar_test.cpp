// The trackbar: the program's settings, and the user's key and mouse moves
// with the scroll messages the parent gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/win/commctrl/commctrl.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "tests/platform/window_fixture.h"

namespace {

// One WM_HSCROLL as the parent saw it: the scroll code from the low word of wParam and the
// trackbar's position read while that message was handled. The defaulted == lets a whole expected
// sequence be compared at once.
struct Scroll {
  WORD code;
  LONG pos;
  bool operator==(const Scroll&) const = default;
};

class TrackbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInlineSends(true);
    InitCommonControls();
    wintest::Recorder::Get().Clear();
    parent_ = wintest::MakeWindow("parent");
    SetWindowPos(parent_, nullptr, 0, 0, 300, 100, SWP_NOZORDER);
    ShowWindow(parent_, SW_SHOW);
    bar_ = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS, 10, 10, 216,
                           30, parent_, nullptr, nullptr, nullptr);
    // The focus must be on the trackbar so that the key presses in KeysMoveByLineAndPage reach it.
    SetFocus(bar_);
    windriver::Pump();
    // The handler is installed after creation and the pump, because Clear above also drops
    // handlers. Returning 0 answers the message without DefWindowProcA.
    wintest::Recorder::Get().On(WM_HSCROLL, [this](HWND, WPARAM w, LPARAM) {
      // The position is read inside the handler, so each entry shows where the thumb already
      // stands at that notification. For example, TB_LINEDOWN from 15 is recorded with 18.
      scrolls_.push_back({LOWORD(w), static_cast<LONG>(SendMessageA(bar_, TBM_GETPOS, 0, 0))});
      return 0;
    });
  }
  // The Recorder's handler captures this, so Clear removes it before the fixture goes away.
  // Destroying the parent destroys bar_ as its child.
  void TearDown() override {
    DestroyWindow(parent_);
    windriver::Pump();
    wintest::Recorder::Get().Clear();
  }
  HWND parent_ = nullptr, bar_ = nullptr;
  std::vector<Scroll> scrolls_;
};

TEST_F(TrackbarTest, ProgramSettingsDoNotNotify) {
  ASSERT_NE(bar_, nullptr);
  EXPECT_EQ(SendMessageA(bar_, TBM_GETRANGEMIN, 0, 0), 0);
  EXPECT_EQ(SendMessageA(bar_, TBM_GETRANGEMAX, 0, 0), 100);
  EXPECT_EQ(SendMessageA(bar_, TBM_GETPAGESIZE, 0, 0), 20);
  EXPECT_EQ(SendMessageA(bar_, TBM_GETLINESIZE, 0, 0), 1);
  // MAKELONG puts the minimum 10 in the low word and the maximum 50 in the high word. The old
  // position 0 is pulled up to 10.
  SendMessageA(bar_, TBM_SETRANGE, TRUE, MAKELONG(10, 50));
  EXPECT_EQ(SendMessageA(bar_, TBM_GETPOS, 0, 0), 10);  // kept within the range
  SendMessageA(bar_, TBM_SETPOS, TRUE, 99);
  EXPECT_EQ(SendMessageA(bar_, TBM_GETPOS, 0, 0), 50);
  // Lowering the maximum to 40 pulls the position 50 down with it.
  SendMessageA(bar_, TBM_SETRANGEMAX, TRUE, 40);
  EXPECT_EQ(SendMessageA(bar_, TBM_GETPOS, 0, 0), 40);
  EXPECT_EQ(SendMessageA(bar_, TBM_SETPAGESIZE, 0, 5), 20);
  EXPECT_EQ(SendMessageA(bar_, TBM_SETLINESIZE, 0, 2), 1);
  EXPECT_EQ(SendMessageA(bar_, TBM_GETPAGESIZE, 0, 0), 5);
  // -1 gives the default page back.
  EXPECT_EQ(SendMessageA(bar_, TBM_SETPAGESIZE, 0, -1), 5);
  EXPECT_EQ(SendMessageA(bar_, TBM_GETPAGESIZE, 0, 0), 20);
  EXPECT_TRUE(scrolls_.empty());
}

TEST_F(TrackbarTest, KeysMoveByLineAndPage) {
  SendMessageA(bar_, TBM_SETRANGE, TRUE, MAKELONG(0, 30));
  SendMessageA(bar_, TBM_SETPAGESIZE, 0, 10);
  SendMessageA(bar_, TBM_SETLINESIZE, 0, 3);
  SendMessageA(bar_, TBM_SETPOS, TRUE, 15);
  struct Case {
    UINT vk;
    std::vector<Scroll> scrolls;
  };
  const Case cases[] = {
      {VK_RIGHT, {{TB_LINEDOWN, 18}, {TB_ENDTRACK, 18}}},
      {VK_LEFT, {{TB_LINEUP, 15}, {TB_ENDTRACK, 15}}},
      {VK_NEXT, {{TB_PAGEDOWN, 25}, {TB_ENDTRACK, 25}}},
      {VK_NEXT, {{TB_PAGEDOWN, 30}, {TB_ENDTRACK, 30}}},  // stops at the maximum
      {VK_PRIOR, {{TB_PAGEUP, 20}, {TB_ENDTRACK, 20}}},
      {VK_HOME, {{TB_TOP, 0}, {TB_ENDTRACK, 0}}},
      {VK_UP, {{TB_LINEUP, 0}, {TB_ENDTRACK, 0}}},  // stops at the minimum
      {VK_END, {{TB_BOTTOM, 30}, {TB_ENDTRACK, 30}}},
  };
  // Cases run in order, each starting where the last one left the thumb: 15, 18, 15, 25, 30 (25 +
  // 10 is held at the maximum), 20, 0, 0, 30. Clearing per case compares only that key's
  // notifications.
  for (const Case& c : cases) {
    scrolls_.clear();
    windriver::PressKey(c.vk);
    EXPECT_EQ(scrolls_, c.scrolls) << c.vk;
  }
}

// With the thumb at 50, a click right of it at x 195 pages down to 70, and a click at x 12 pages
// back to 50. The drag yields THUMBTRACK while moving, THUMBPOSITION on release, then ENDTRACK.
TEST_F(TrackbarTest, ClicksOnTheChannelMoveByPages) {
  SendMessageA(bar_, TBM_SETPOS, TRUE, 50);
  windriver::Click(bar_, 195, 12);
  EXPECT_EQ(scrolls_, (std::vector<Scroll>{{TB_PAGEDOWN, 70}, {TB_ENDTRACK, 70}}));
  scrolls_.clear();
  windriver::Click(bar_, 12, 12);
  EXPECT_EQ(scrolls_, (std::vector<Scroll>{{TB_PAGEUP, 50}, {TB_ENDTRACK, 50}}));
  // A drag of the thumb (centre at 108) to the right end.
  scrolls_.clear();
  windriver::MouseDown(bar_, 108, 12);
  windriver::MoveMouse(bar_, 208, 12);
  windriver::MouseUp(bar_, 208, 12);
  EXPECT_EQ(scrolls_,
            (std::vector<Scroll>{{TB_THUMBTRACK, 100}, {TB_THUMBPOSITION, 100}, {TB_ENDTRACK, 100}}));
  // A tick every 10 units with TBS_AUTOTICKS, drawn at position 30 after the pump, then saved as
  // an image. The directory is created first so the file has a place.
  SendMessageA(bar_, TBM_SETTICFREQ, 10, 0);
  SendMessageA(bar_, TBM_SETPOS, TRUE, 30);
  windriver::Pump();
  std::filesystem::create_directories("test_output");
  EXPECT_TRUE(windriver::SaveWindowPng(parent_, "test_output\\trackbar.png"));
}

}  // namespace
