// The tab control: items, the current tab set by the program without
// notifications, and the user's clicks asked of the parent (refused and
// allowed), with the display area's rectangle.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/commctrl/commctrl.h"
#include "platform/win/dialog.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "tests/platform/window_fixture.h"

namespace {

// Fixture with three tabs whose lParam values are 100, 101 and 102, in a shown parent that records
// the code of every WM_NOTIFY it gets; while refuse_ is set, the parent answers TCN_SELCHANGING
// with 1, which refuses the change.
class TabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInlineSends(true);
    InitCommonControls();
    wintest::Recorder::Get().Clear();
    parent_ = wintest::MakeWindow("parent");
    SetWindowPos(parent_, nullptr, 0, 0, 300, 160, SWP_NOZORDER);
    ShowWindow(parent_, SW_SHOW);
    tab_ = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE, 5, 5, 260, 120, parent_,
                           reinterpret_cast<HMENU>(3), nullptr, nullptr);
    const char* names[] = {"基本", "画像", "音"};
    for (int i = 0; i < 3; ++i) {
      TCITEMA item{};
      item.mask = TCIF_TEXT | TCIF_PARAM;
      item.pszText = const_cast<char*>(names[i]);
      item.lParam = 100 + i;
      SendMessageA(tab_, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    windriver::Pump();
    // The handler is registered after the items are inserted and pumped, so codes_ holds only
    // notifications caused by the tests themselves.
    wintest::Recorder::Get().On(WM_NOTIFY, [this](HWND, WPARAM, LPARAM l) -> LRESULT {
      const auto* nm = reinterpret_cast<const NMHDR*>(l);
      codes_.push_back(nm->code);
      return nm->code == TCN_SELCHANGING && refuse_ ? 1 : 0;
    });
  }
  void TearDown() override {
    DestroyWindow(parent_);
    windriver::Pump();
    wintest::Recorder::Get().Clear();
  }
  // Clicks the middle of the item's rectangle, for example (21, 10) for a rectangle from (2, 0) to
  // (40, 20); the ASSERT stops the test if TCM_GETITEMRECT fails for that index.
  void ClickTab(int i) {
    RECT r{};
    ASSERT_TRUE(SendMessageA(tab_, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)));
    windriver::Click(tab_, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  int Sel() { return static_cast<int>(SendMessageA(tab_, TCM_GETCURSEL, 0, 0)); }
  HWND parent_ = nullptr, tab_ = nullptr;
  std::vector<UINT> codes_;
  bool refuse_ = false;
};

// Left and Right on the focused control choose the tab beside the current
// one, asked of the parent as a click is; at either end nothing happens.
TEST_F(TabTest, LeftAndRightChooseTheNextTab) {
  SetFocus(tab_);
  struct Case {
    UINT vk;
    bool refuse;
    int sel;
    std::vector<UINT> codes;
  };
  // The cases run in order, each starting from the tab the previous case left: Right from tab 2
  // sends nothing, and a refused Left stays on tab 2.
  const Case cases[] = {
      {VK_RIGHT, false, 1, {TCN_SELCHANGING, TCN_SELCHANGE}},
      {VK_RIGHT, false, 2, {TCN_SELCHANGING, TCN_SELCHANGE}},
      {VK_RIGHT, false, 2, {}},
      {VK_LEFT, true, 2, {TCN_SELCHANGING}},
      {VK_LEFT, false, 1, {TCN_SELCHANGING, TCN_SELCHANGE}},
      {VK_LEFT, false, 0, {TCN_SELCHANGING, TCN_SELCHANGE}},
      {VK_LEFT, false, 0, {}},
  };
  for (const Case& c : cases) {
    codes_.clear();
    refuse_ = c.refuse;
    windriver::PressKey(c.vk);
    EXPECT_EQ(Sel(), c.sel) << c.vk;
    EXPECT_EQ(codes_, c.codes) << c.vk;
  }
  // The control must claim the arrow keys, or a dialog would take Left and Right for its own
  // navigation.
  EXPECT_TRUE(SendMessageA(tab_, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS);
}

TEST_F(TabTest, ItemsAndProgramSelection) {
  EXPECT_EQ(SendMessageA(tab_, TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(Sel(), 0);
  // TCM_SETCURSEL returns the previous selection; an index out of range such as 7 returns -1 and
  // leaves the selection as it was.
  EXPECT_EQ(SendMessageA(tab_, TCM_SETCURSEL, 2, 0), 0);
  EXPECT_EQ(Sel(), 2);
  EXPECT_EQ(SendMessageA(tab_, TCM_SETCURSEL, 7, 0), -1);
  EXPECT_EQ(Sel(), 2);
  // -1 leaves no tab selected.
  EXPECT_EQ(SendMessageA(tab_, TCM_SETCURSEL, static_cast<WPARAM>(-1), 0), 2);
  EXPECT_EQ(Sel(), -1);
  SendMessageA(tab_, TCM_SETCURSEL, 2, 0);
  // None of the TCM_SETCURSEL calls above reached the parent as a notification.
  EXPECT_TRUE(codes_.empty());
  char buf[16] = {};
  TCITEMA item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = buf;
  // The text buffer is 16 bytes; the item's text fits in that space.
  item.cchTextMax = sizeof buf;
  ASSERT_TRUE(SendMessageA(tab_, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(std::string(buf), "画像");
  EXPECT_EQ(item.lParam, 101);
  // The display area: inside the frame, below the tabs; and back again.
  RECT r{0, 0, 260, 120};
  // With FALSE, the control's window rectangle becomes its display area; with TRUE, the display
  // area is turned back into the window rectangle.
  SendMessageA(tab_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 4);
  EXPECT_GT(r.top, 20);
  SendMessageA(tab_, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 260);
  // The deleted tab was the selected one and the last one, so the selection moves to tab 1.
  ASSERT_TRUE(SendMessageA(tab_, TCM_DELETEITEM, 2, 0));
  EXPECT_EQ(Sel(), 1);
  // The directory must exist before SaveWindowPng writes the image.
  std::filesystem::create_directories("test_output");
  windriver::Pump();
  EXPECT_TRUE(windriver::SaveWindowPng(parent_, "test_output\\tab.png"));
}

TEST_F(TabTest, ClicksAskTheParent) {
  struct Case {
    int tab;
    bool refuse;
    std::vector<UINT> codes;
    int sel;
  };
  const Case cases[] = {
      {1, false, {TCN_SELCHANGING, TCN_SELCHANGE}, 1},
      {2, true, {TCN_SELCHANGING}, 1},
      {1, false, {}, 1},  // the current tab again: nothing
      {0, false, {TCN_SELCHANGING, TCN_SELCHANGE}, 0},
  };
  // A refused click on tab 2 leaves tab 1 selected, so the next click on tab 1 hits the current
  // tab and sends nothing.
  for (const Case& c : cases) {
    codes_.clear();
    refuse_ = c.refuse;
    ClickTab(c.tab);
    EXPECT_EQ(codes_, c.codes) << c.tab;
    EXPECT_EQ(Sel(), c.sel) << c.tab;
  }
}

}  // namespace
