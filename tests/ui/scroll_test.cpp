// Dialog scroll bars: attached in the view's strips, moved by scroll codes
// and by the mouse beyond the view's edges.
#include <gtest/gtest.h>

#include <memory>

#include "platform/win/test_driver.h"
#include "ui/dialog/dialog.h"

namespace {

// Dialog 701 with its own dialog procedure; it counts Redraw calls so the tests can tell whether a
// scroll code changed anything.
class ScrollDialog : public DLG_CLASS {
 public:
  static ScrollDialog* s_instance;
  int m_nRedraws = 0;
  explicit ScrollDialog(cWndManager* manager) : DLG_CLASS(701, nullptr, 1, manager) {
    s_instance = this;
    // The lambda cannot capture, so it reaches the dialog through s_instance and answers 0 while
    // no instance is set.
    m_lpfnDlgProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
      return s_instance ? s_instance->WndProc(h, m, w, l) : 0;
    };
    // The view comes out 200 by 100, which BarsLieInTheStripsOfTheView checks.
    InitLayout(200, 100, 100, 100, 640, 480, 0, 0, 0, 0, 3);
  }
  ~ScrollDialog() override { DestroyModeless(); }
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    HandleMessage(hwnd, message, wParam, lParam);
    // Returning 1 for WM_INITDIALOG lets the system set the default focus.
    return message == WM_INITDIALOG ? 1 : 0;
  }
  void Redraw() override { ++m_nRedraws; }
};
ScrollDialog* ScrollDialog::s_instance = nullptr;

class DialogScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScrollBarIds(1008, 1009);
    dialog_ = std::make_unique<ScrollDialog>(&manager_);
    dialog_->CreateModeless(0, 1);
    windriver::Pump();
    ASSERT_NE(dialog_->m_hWnd, nullptr);
    // The counters outlive a single test, so each test starts with all four at zero.
    for (int i = 0; i < 4; ++i) AutoScrollCounters()[i] = 0;
  }
  void TearDown() override {
    dialog_.reset();
    // Cleared after the dialog is gone, so messages pumped afterwards get 0 from the procedure.
    ScrollDialog::s_instance = nullptr;
    windriver::Pump();
  }
  cWndManager manager_;
  std::unique_ptr<ScrollDialog> dialog_;
};

TEST_F(DialogScrollTest, BarsLieInTheStripsOfTheView) {
  ASSERT_EQ(dialog_->m_vecCtrl.size(), 2u);
  EXPECT_EQ(dialog_->m_rcView.right, 200);
  EXPECT_EQ(dialog_->m_rcView.bottom, 100);
  RECT h{}, v{}, client{};
  GetWindowRect(dialog_->m_HScroll.m_Ctrl.m_hWnd, &h);
  GetWindowRect(dialog_->m_VScroll.m_Ctrl.m_hWnd, &v);
  GetClientRect(dialog_->m_hWnd, &client);
  EXPECT_EQ(h.right - h.left, 200);
  EXPECT_EQ(h.bottom - h.top, GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_EQ(v.bottom - v.top, 100);
  EXPECT_EQ(client.right, 200 + GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(client.bottom, 100 + GetSystemMetrics(SM_CYHSCROLL));
}

TEST_F(DialogScrollTest, ScrollCodesMoveTheBarAndRedrawOnlyOnChange) {
  CTRL_SCROLL_CLASS& bar = dialog_->m_VScroll.m_Ctrl;
  bar.SetRange(0, 99);
  bar.SetPage(10);
  HWND d = dialog_->m_hWnd;
  struct Case {
    WORD code;
    int pos;
  };
  // With range 0..99 and page 10 the highest position is 99 - 10 + 1 = 90. SB_PAGEDOWN from 1
  // gives 11. SB_LINEDOWN at 90 and SB_THUMBPOSITION at 89 change nothing and so must not redraw.
  const Case cases[] = {{SB_LINEDOWN, 1}, {SB_PAGEDOWN, 11}, {SB_BOTTOM, 90}, {SB_LINEDOWN, 90},
                        {SB_LINEUP, 89},  {SB_THUMBPOSITION, 89}, {SB_TOP, 0}, {SB_LINEUP, 0}};
  for (const Case& c : cases) {
    const int before = bar.GetPos();
    const int redraws = dialog_->m_nRedraws;
    SendMessageA(d, WM_VSCROLL, c.code, reinterpret_cast<LPARAM>(bar.m_hWnd));
    EXPECT_EQ(bar.GetPos(), c.pos) << c.code;
    EXPECT_EQ(dialog_->m_nRedraws - redraws, before != c.pos ? 1 : 0) << c.code;
  }
  EXPECT_EQ(bar.ScrollBy(+5), 5);
  // ScrollBy returns the new position, clamped: 95 + 500 stops at 90.
  EXPECT_EQ(bar.ScrollBy(+500), 90);
}

TEST_F(DialogScrollTest, AutoScrollAtEdgeCounts) {
  dialog_->m_HScroll.m_Ctrl.SetRange(0, 1000);
  dialog_->m_VScroll.m_Ctrl.SetRange(0, 1000);
  dialog_->m_HScroll.m_Ctrl.SetPos(500);
  dialog_->m_VScroll.m_Ctrl.SetPos(500);
  int x = -1, y = -1;
  // 10 pixels left of the view: one step every eighth call.
  dialog_->m_Mouse.m_nX = -10;
  dialog_->m_Mouse.m_nY = 50;
  // Steps fall on calls 8 and 16, so x goes from 500 to 498. y stays -1 because 50 lies inside the
  // view's height of 100.
  for (int call = 1; call <= 16; ++call) {
    dialog_->AutoScrollAtEdge(&x, &y);
    if (call < 8) { EXPECT_EQ(x, -1) << call; }
  }
  EXPECT_EQ(x, 498);
  EXPECT_EQ(y, -1);
  // 40 pixels beyond the right edge and the bottom: every call, both bars.
  dialog_->m_Mouse.m_nX = 240;
  dialog_->m_Mouse.m_nY = 140;
  // Each of the three calls steps both bars: x goes from 498 to 501 and y from 500 to 503.
  for (int call = 0; call < 3; ++call) dialog_->AutoScrollAtEdge(&x, &y);
  EXPECT_EQ(x, 501);
  EXPECT_EQ(y, 503);
  // Inside: nothing moves, and the counters are kept.
  dialog_->m_Mouse.m_nX = 10;
  dialog_->m_Mouse.m_nY = 10;
  // A made-up count shows that a call with the mouse inside leaves counter 0 alone.
  AutoScrollCounters()[0] = 5;
  dialog_->AutoScrollAtEdge(&x, &y);
  EXPECT_EQ(AutoScrollCounters()[0], 5);
  EXPECT_EQ(x, 501);
}

}  // namespace
