// The up-down control: range and position set by the program without
// notifications; the user's steps asked of the parent through UDN_DELTAPOS
// (which may refuse them), written into the buddy, reported as WM_VSCROLL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/commctrl/commctrl.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "tests/platform/window_fixture.h"

namespace {

// The buddy uses the recording test class, and the up-down carries control id 7. Each step the
// user makes goes to the parent as UDN_DELTAPOS, and the parent's answer decides it.
class UpDownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInlineSends(true);
    InitCommonControls();
    wintest::Recorder::Get().Clear();
    parent_ = wintest::MakeWindow("parent");
    SetWindowPos(parent_, nullptr, 0, 0, 200, 100, SWP_NOZORDER);
    ShowWindow(parent_, SW_SHOW);
    buddy_ = CreateWindowExA(0, wintest::kClass, "", WS_CHILD | WS_VISIBLE, 10, 10, 60, 20, parent_,
                             nullptr, nullptr, nullptr);
    spin_ = CreateWindowExA(0, UPDOWN_CLASSA, "",
                            WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                            0, 0, 16, 20, parent_, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    // The buddy is attached after creation. Under UDS_ALIGNRIGHT this places the control at the
    // buddy's right edge, as checked in ProgramSetsRangeAndPositionQuietly.
    SendMessageA(spin_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy_), 0);
    windriver::Pump();
    // Records the position before the step and the proposed delta; any nonzero answer refuses the
    // step. Other WM_NOTIFY codes are answered 0 without DefWindowProcA.
    wintest::Recorder::Get().On(WM_NOTIFY, [this](HWND, WPARAM, LPARAM l) -> LRESULT {
      const auto* nm = reinterpret_cast<const NMUPDOWN*>(l);
      if (nm->hdr.code != UDN_DELTAPOS) return 0;
      asked_.push_back({nm->iPos, nm->iDelta});
      return refuse_ ? 1 : 0;
    });
  }
  void TearDown() override {
    DestroyWindow(parent_);
    windriver::Pump();
    wintest::Recorder::Get().Clear();
  }
  // The buffer is zeroed and sized 32, so at most 31 characters come back, always terminated.
  std::string BuddyText() {
    char buf[32] = {};
    GetWindowTextA(buddy_, buf, sizeof buf);
    return buf;
  }
  // Passing lParam 0 asks for no error flag.
  int Pos() { return static_cast<int>(SendMessageA(spin_, UDM_GETPOS32, 0, 0)); }
  HWND parent_ = nullptr, buddy_ = nullptr, spin_ = nullptr;
  std::vector<std::pair<int, int>> asked_;
  bool refuse_ = false;
};

// UDM_SETRANGE32 takes the low end in wParam and the high end in lParam.
TEST_F(UpDownTest, ProgramSetsRangeAndPositionQuietly) {
  SendMessageA(spin_, UDM_SETRANGE32, 0, 10);
  int lo = -1, hi = -1;
  SendMessageA(spin_, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 10);
  // The return value is the previous position, 0 before any set.
  EXPECT_EQ(SendMessageA(spin_, UDM_SETPOS32, 0, 5), 0);
  EXPECT_EQ(Pos(), 5);
  EXPECT_EQ(BuddyText(), "5");
  SendMessageA(spin_, UDM_SETPOS32, 0, 99);
  EXPECT_EQ(Pos(), 10);  // kept within the range
  EXPECT_TRUE(asked_.empty());
  EXPECT_TRUE(wintest::Recorder::Get().WParamsOf(parent_, WM_VSCROLL).empty());
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(spin_, UDM_GETBUDDY, 0, 0)), buddy_);
  // UDS_ALIGNRIGHT: at the buddy's right edge, as tall as it.
  RECT b{}, s{};
  // Both rectangles are in screen coordinates, so the edges can be compared directly.
  GetWindowRect(buddy_, &b);
  GetWindowRect(spin_, &s);
  EXPECT_EQ(s.left, b.right);
  EXPECT_EQ(s.bottom - s.top, b.bottom - b.top);
}

// With UDS_SETBUDDYINT the buddy's number is the position: a typed value
// is read back and stepped from; the error flag tells a text that is no
// number in range, or no buddy at all.
TEST_F(UpDownTest, TheBuddysNumberIsThePosition) {
  // Range 0 to 100. The cases share the buddy, and a failed read keeps the last good number, 7:
  // "150" is above 100, "-3" is below 0, and "abc" and "" are no numbers. " 7 " is read despite
  // its spaces.
  SendMessageA(spin_, UDM_SETRANGE32, 0, 100);
  SendMessageA(spin_, UDM_SETPOS32, 0, 5);
  struct Case {
    const char* typed;
    int pos;
    BOOL error;
  };
  const Case cases[] = {
      {"42", 42, FALSE}, {" 7 ", 7, FALSE}, {"abc", 7, TRUE}, {"150", 7, TRUE}, {"-3", 7, TRUE}, {"", 7, TRUE},
      {"100", 100, FALSE},
  };
  for (const Case& c : cases) {
    SetWindowTextA(buddy_, c.typed);
    // Seeding the flag with -1 makes the check fail unless the call writes it.
    BOOL error = -1;
    EXPECT_EQ(SendMessageA(spin_, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), c.pos) << c.typed;
    EXPECT_EQ(error, c.error) << c.typed;
  }
  // A step starts from the typed number.
  SetWindowTextA(buddy_, "20");
  // UDS_ARROWKEYS lets Up in the focused buddy step the control: 20 + 1 gives 21, also written
  // back as text.
  SetFocus(buddy_);
  windriver::PressKey(VK_UP);
  EXPECT_EQ(Pos(), 21);
  EXPECT_EQ(BuddyText(), "21");
  // Without a buddy the position stands and the flag is set.
  HWND lone = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT, 100, 10, 16, 20,
                              parent_, nullptr, nullptr, nullptr);
  SendMessageA(lone, UDM_SETRANGE32, 0, 10);
  // The lone control has no buddy, so the read returns the stored 3 and sets the flag.
  SendMessageA(lone, UDM_SETPOS32, 0, 3);
  BOOL error = FALSE;
  EXPECT_EQ(SendMessageA(lone, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 3);
  EXPECT_TRUE(error);
}

// Range 0 to 3, starting at 2. Cases run in order on shared state: 2 to 3; asked (3, 1) at the top
// but stays 3; a refused -1 stays 3; then 2, then 1; a refused +1 stays 1. The parent is asked
// even when the step would leave the range.
TEST_F(UpDownTest, UserStepsAskTheParentWhichMayRefuse) {
  SendMessageA(spin_, UDM_SETRANGE32, 0, 3);
  SendMessageA(spin_, UDM_SETPOS32, 0, 2);
  struct Case {
    const char* what;
    bool refuse;
    std::function<void()> act;
    std::vector<std::pair<int, int>> asked;
    int pos;
  };
  const Case cases[] = {
      {"upper button", false, [this] { windriver::Click(spin_, 8, 3); }, {{2, 1}}, 3},
      {"upper button at the top", false, [this] { windriver::Click(spin_, 8, 3); }, {{3, 1}}, 3},
      {"lower button refused", true, [this] { windriver::Click(spin_, 8, 17); }, {{3, -1}}, 3},
      {"lower button", false, [this] { windriver::Click(spin_, 8, 17); }, {{3, -1}}, 2},
      {"Down in the buddy", false, [this] {
         SetFocus(buddy_);
         windriver::PressKey(VK_DOWN);
       }, {{2, -1}}, 1},
      {"Up in the buddy refused", true, [this] {
         SetFocus(buddy_);
         windriver::PressKey(VK_UP);
       }, {{1, 1}}, 1},
  };
  for (const Case& c : cases) {
    asked_.clear();
    refuse_ = c.refuse;
    c.act();
    EXPECT_EQ(asked_, c.asked) << c.what;
    EXPECT_EQ(Pos(), c.pos) << c.what;
    EXPECT_EQ(BuddyText(), std::to_string(c.pos)) << c.what;
  }
  // The Recorder is not cleared during the loop, so the first WM_VSCROLL comes from the first
  // case. Its high word holds that case's new position, 3.
  const std::vector<WPARAM> scrolls = wintest::Recorder::Get().WParamsOf(parent_, WM_VSCROLL);
  ASSERT_FALSE(scrolls.empty());
  EXPECT_EQ(LOWORD(scrolls[0]), SB_THUMBPOSITION);
  EXPECT_EQ(HIWORD(scrolls[0]), 3);
}

}  // namespace
