// The standard scroll bars of windows with WS_HSCROLL / WS_VSCROLL: their
// room beside the client area, the SB_ codes a mouse on them tells the
// window, their coming and going with the range, and the list box that
// scrolls with its bar (with LBS_DISABLENOSCROLL, integral height and tab
// stops).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/sjis.h"
#include "platform/thread/clock.h"
#include "platform/win/controls/controls.h"
#include "platform/win/dialog_template.h"
#include "platform/win/dialog_units.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/host_input.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/test_driver.h"

namespace {

// One scroll message as the window received it: the SB_ code from LOWORD(wParam), the thumb place
// from HIWORD(wParam), and lParam, which stays 0 for the standard bars in every expected case. The
// defaulted == lets whole vectors be compared in EXPECT_EQ.
struct Seen {
  UINT message;
  WORD code;
  WORD pos;
  LPARAM lParam;
  bool operator==(const Seen&) const = default;
};
std::vector<Seen> g_scrolls;
// Filled only by ScrolledProc. A press taken by a bar must leave it untouched.
std::vector<UINT> g_mouse;  // client mouse messages the window itself got
// Count of WM_SIZE. It is reset before each action, so it tells whether that action changed the
// client size.
int g_sizes = 0;

// Handles scroll, mouse and size messages itself and returns 0; everything else goes to
// DefWindowProcA. Because the procedure never calls SetScrollPos, a click on a bar reports a code
// but leaves the position as it was.
LRESULT ScrolledProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      g_scrolls.push_back({message, LOWORD(wParam), HIWORD(wParam), lParam});
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      g_mouse.push_back(message);
      return 0;
    case WM_SIZE:
      ++g_sizes;
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

class StandardBars : public ::testing::Test {
 protected:
  void SetUp() override {
    // Turns on inline sends before any window exists, so the windows created below are made with
    // it on.
    SetInlineSends(true);
    RegisterStandardControls();
    // The static flag registers the class only once per process, though SetUp runs for every test.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = ScrolledProc;
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
      wc.lpszClassName = "ScrolledView";
      RegisterClassA(&wc);
      registered = true;
    }
    // A 260 x 200 popup holding a 200 x 150 child with a one-pixel border and both bars; the child
    // is the window under test.
    top_ = CreateWindowExA(0, "ScrolledView", "bars", WS_POPUP | WS_VISIBLE, 100, 100, 260, 200, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(top_, nullptr);
    view_ = CreateWindowExA(0, "ScrolledView", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL,
                            10, 10, 200, 150, top_, nullptr, nullptr, nullptr);
    ASSERT_NE(view_, nullptr);
    // Cleared after creation, so messages sent while the windows were made do not count in any
    // test.
    g_scrolls.clear();
    g_mouse.clear();
    g_sizes = 0;
  }
  void TearDown() override {
    // Destroying the top window also takes its child. UseRealClock undoes the virtual clock that
    // one test switches to.
    if (IsWindow(top_)) DestroyWindow(top_);
    windriver::Pump();
    UseRealClock();
  }
  HWND top_ = nullptr;
  HWND view_ = nullptr;
};

TEST_F(StandardBars, BarsTakeTheirRoomAndTellTheWindowEveryCode) {
  RECT c{};
  GetClientRect(view_, &c);
  // 200 wide, minus 2 for the border on both sides, minus 16 for the vertical bar: 182. The height
  // works the same way: 150 - 2 - 16 = 132.
  EXPECT_EQ(c.right, 200 - 2 - 16);
  EXPECT_EQ(c.bottom, 150 - 2 - 16);
  // Range 0..99, page 10, position 40. SetScrollInfo returns the new position, 40, for each bar.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 40, 0};
  EXPECT_EQ(SetScrollInfo(view_, SB_VERT, &info, TRUE), 40);
  EXPECT_EQ(SetScrollInfo(view_, SB_HORZ, &info, TRUE), 40);
  // The bars' places in the view's client coordinates.
  const int vx = c.right + 8, hy = c.bottom + 8;
  struct Case {
    const char* what;
    int x, y;
    std::vector<Seen> scrolls;
  };
  // The arrows are 16 pixels, so y = 4 is inside the upper arrow and y = 18 lies just below it.
  // The thumb at 40 of 0..90 sits well below that, so y = 18 is track above the thumb. The corner
  // and the client area report no code.
  const Case cases[] = {
      {"upper arrow", vx, 4, {{WM_VSCROLL, SB_LINEUP, 0, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0, 0}}},
      {"lower arrow", vx, c.bottom - 4, {{WM_VSCROLL, SB_LINEDOWN, 0, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0, 0}}},
      {"track above the thumb", vx, 18, {{WM_VSCROLL, SB_PAGEUP, 0, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0, 0}}},
      {"track below the thumb", vx, c.bottom - 18,
       {{WM_VSCROLL, SB_PAGEDOWN, 0, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0, 0}}},
      {"left arrow", 4, hy, {{WM_HSCROLL, SB_LINELEFT, 0, 0}, {WM_HSCROLL, SB_ENDSCROLL, 0, 0}}},
      {"right arrow", c.right - 4, hy, {{WM_HSCROLL, SB_LINERIGHT, 0, 0}, {WM_HSCROLL, SB_ENDSCROLL, 0, 0}}},
      {"the corner between the bars", vx, hy, {}},
      {"the client area", 20, 20, {}},
  };
  // Each click as one press and release after the other, and as the desktop
  // may report a quick click: press and release before the program took
  // the press (the bar lets go all the same).
  for (bool together : {false, true}) {
    for (const Case& k : cases) {
      const std::string what = std::string(k.what) + (together ? " (reported together)" : "");
      g_scrolls.clear();
      g_mouse.clear();
      // Here the move, press and release are all queued as host input against the top window, in
      // its desktop coordinates, before one Pump. The program then takes the press only after the
      // release has already happened.
      if (together) {
        POINT p{k.x, k.y};
        ClientToScreen(view_, &p);
        RECT shown{};
        wingeometry::DesktopRect(top_, &shown);
        HostMouseMove(top_, p.x - shown.left, p.y - shown.top);
        HostMouseButton(top_, 1, true, p.x - shown.left, p.y - shown.top);
        HostMouseButton(top_, 1, false, p.x - shown.left, p.y - shown.top);
        windriver::Pump();
      } else {
        windriver::Click(view_, k.x, k.y);
      }
      EXPECT_EQ(g_scrolls, k.scrolls) << what;
      EXPECT_EQ(GetCapture(), nullptr) << what;
      // A press on a bar never reaches the window's own mouse handling.
      if (!k.scrolls.empty()) { EXPECT_TRUE(g_mouse.empty()) << what; }
      EXPECT_EQ(GetScrollPos(view_, SB_VERT), 40) << what;  // the window moves the bar, not the bar itself
    }
    // The last case, in the client area, reached the window.
    EXPECT_EQ(std::count(g_mouse.begin(), g_mouse.end(), WM_LBUTTONDOWN), 1);
    EXPECT_EQ(std::count(g_mouse.begin(), g_mouse.end(), WM_LBUTTONUP), 1);
  }

  // Dragging the thumb to the end tracks; the release reports the place.
  SetScrollPos(view_, SB_VERT, 0, TRUE);
  g_scrolls.clear();
  g_mouse.clear();
  windriver::MouseDown(view_, vx, 16 + 3);
  windriver::MoveMouse(view_, vx, c.bottom + 40);
  SCROLLINFO track{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(view_, SB_VERT, &track));
  // Dragging past the bottom clamps the track position to nMax - nPage + 1 = 99 - 10 + 1 = 90.
  EXPECT_EQ(track.nTrackPos, 90);
  windriver::MouseUp(view_, vx, c.bottom + 40);
  // The last three messages are checked: the final THUMBTRACK, THUMBPOSITION with the same place,
  // then ENDSCROLL. Earlier tracking messages may come before them.
  ASSERT_GE(g_scrolls.size(), 3u);
  EXPECT_EQ(g_scrolls[g_scrolls.size() - 3], (Seen{WM_VSCROLL, SB_THUMBTRACK, 90, 0}));
  EXPECT_EQ(g_scrolls[g_scrolls.size() - 2], (Seen{WM_VSCROLL, SB_THUMBPOSITION, 90, 0}));
  EXPECT_EQ(g_scrolls.back(), (Seen{WM_VSCROLL, SB_ENDSCROLL, 0, 0}));
  EXPECT_TRUE(g_mouse.empty());
  EXPECT_EQ(GetCapture(), nullptr);

  // Held on an arrow, the bar repeats on the platform clock.
  UseVirtualClock(1000);
  g_scrolls.clear();
  windriver::MouseDown(view_, vx, c.bottom - 4);
  for (int i = 0; i < 6; ++i) {
    AdvanceVirtualClock(100);
    windriver::Pump();
  }
  windriver::MouseUp(view_, vx, c.bottom - 4);
  const auto lines = std::count_if(g_scrolls.begin(), g_scrolls.end(),
                                   [](const Seen& s) { return s.code == SB_LINEDOWN; });
  // At least three lines, counting the first from the press itself, show that the repeat ran on
  // the advanced clock.
  EXPECT_GE(lines, 3);
  EXPECT_EQ(g_scrolls.back().code, SB_ENDSCROLL);
}

TEST_F(StandardBars, BarsComeAndGoWithTheRange) {
  RECT before{};
  GetClientRect(view_, &before);
  struct Case {
    const char* what;
    std::function<void()> act;
    bool vertical;    // WS_VSCROLL afterwards
    int clientWidth;  // afterwards
  };
  const int w = before.right;
  // Each case follows from the one before it. The client width is tracked in width so that a
  // WM_SIZE is expected only when the width really changed.
  const Case cases[] = {
      {"a range that fits the page hides the bar",
       [&] {
         // Range 0..5 with page 10 fits in one page, so the bar is removed and the client gains
         // its 16 pixels.
         SCROLLINFO i{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 5, 10, 0, 0};
         SetScrollInfo(view_, SB_VERT, &i, TRUE);
       },
       false, w + 16},
      {"a range to scroll shows it again",
       [&] { SetScrollRange(view_, SB_VERT, 0, 50, TRUE); }, true, w},
      {"with SIF_DISABLENOSCROLL it stays",
       [&] {
         // The same fitting range with SIF_DISABLENOSCROLL keeps the bar, and the width stays.
         SCROLLINFO i{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 5, 10, 0, 0};
         SetScrollInfo(view_, SB_VERT, &i, TRUE);
       },
       true, w},
      {"ShowScrollBar hides it", [&] { ShowScrollBar(view_, SB_VERT, FALSE); }, false, w + 16},
      {"and shows it", [&] { ShowScrollBar(view_, SB_VERT, TRUE); }, true, w},
  };
  int width = w;
  for (const Case& k : cases) {
    g_sizes = 0;
    k.act();
    EXPECT_EQ((GetWindowLongPtrA(view_, GWL_STYLE) & WS_VSCROLL) != 0, k.vertical) << k.what;
    RECT c{};
    GetClientRect(view_, &c);
    EXPECT_EQ(c.right, k.clientWidth) << k.what;
    EXPECT_EQ(g_sizes, c.right != width ? 1 : 0) << k.what;  // a new client size is told
    width = c.right;
  }
  // Each change of the client size was told.
  g_sizes = 0;
  // Both bars go at once, and each size change is told, giving two WM_SIZE. The horizontal bar's
  // 16 pixels return to the client height.
  ShowScrollBar(view_, SB_BOTH, FALSE);
  EXPECT_EQ(g_sizes, 2);
  RECT c{};
  GetClientRect(view_, &c);
  EXPECT_EQ(c.bottom, before.bottom + 16);
  ShowScrollBar(view_, SB_BOTH, TRUE);

  // A bar with nothing to scroll, or a disabled one, ignores the mouse.
  GetClientRect(view_, &c);
  // A range that fits, with SIF_DISABLENOSCROLL, leaves a bar with nothing to scroll. The click on
  // its lower arrow must report nothing.
  SCROLLINFO none{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 5, 10, 0, 0};
  SetScrollInfo(view_, SB_VERT, &none, TRUE);
  g_scrolls.clear();
  windriver::Click(view_, c.right + 8, c.bottom - 4);
  EXPECT_TRUE(g_scrolls.empty());
  SetScrollRange(view_, SB_VERT, 0, 50, TRUE);
  EnableScrollBar(view_, SB_VERT, ESB_DISABLE_BOTH);
  windriver::Click(view_, c.right + 8, c.bottom - 4);
  EXPECT_TRUE(g_scrolls.empty());
  EnableScrollBar(view_, SB_VERT, ESB_ENABLE_BOTH);
  windriver::Click(view_, c.right + 8, c.bottom - 4);
  // Enabled again with range 0..50, the same click reports LINEDOWN and ENDSCROLL.
  EXPECT_EQ(g_scrolls.size(), 2u);
}

TEST_F(StandardBars, BarsAreDrawnInTheFrame) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 25, 0, 0};
  SetScrollInfo(view_, SB_VERT, &info, TRUE);
  SetScrollInfo(view_, SB_HORZ, &info, TRUE);
  InvalidateRect(top_, nullptr, TRUE);
  windriver::Pump();
  RECT c{};
  GetClientRect(view_, &c);
  // o is the view's client origin in the top window's coordinates, because PixelAt reads the top
  // window.
  POINT o{0, 0};
  MapWindowPoints(view_, top_, &o, 1);
  // Arrow buttons in the face colour with the dark arrow; the track lighter
  // than the face; the thumb at the top in the face colour.
  const std::uint32_t face = GetSysColor(COLOR_BTNFACE);
  // PixelAt gives 0xRRGGBB, while a COLORREF keeps red in its low byte. This reorders the colour
  // for the comparison.
  auto rgb = [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
  EXPECT_EQ(windriver::PixelAt(top_, o.x + c.right + 3, o.y + 3), rgb(face));
  EXPECT_EQ(windriver::PixelAt(top_, o.x + c.right + 8, o.y + 8), rgb(GetSysColor(COLOR_BTNTEXT)));
  // Position 0 puts the thumb right under the 16-pixel arrow, so y = 16 + 8 falls in the middle of
  // it.
  EXPECT_EQ(windriver::PixelAt(top_, o.x + c.right + 8, o.y + 16 + 8), rgb(face));  // thumb
  const std::uint32_t track = windriver::PixelAt(top_, o.x + c.right + 8, o.y + c.bottom - 20);
  EXPECT_NE(track, rgb(face));
  std::filesystem::create_directories("test_output");
  EXPECT_TRUE(windriver::SaveWindowPng(top_, "test_output\\standard_bars.png"));
}

// A dialog with one list box of `style` (100 x 40 units: 60 pixels high in
// the 12-pixel dialog font).
class ListBars : public ::testing::Test {
 protected:
  void SetUp() override { SetInlineSends(true); }
  void TearDown() override {
    if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
    windriver::Pump();
  }
  // Builds the template in memory with a 150 x 100-unit dialog and one list box with id 70 at 5,5,
  // 100 x cy units. The dialog procedure answers TRUE only to WM_INITDIALOG. Returns the list box,
  // or null if the dialog was not made.
  HWND Make(DWORD style, short cy = 40) {
    DialogTemplate t;
    t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE;
    t.cx = 150, t.cy = 100;
    t.pointSize = 9;
    t.faceName = u"ＭＳ Ｐゴシック";
    DialogItemTemplate item;
    item.windowClass.text = SjisToUtf16("ListBox");
    item.id = 70;
    item.style = style | WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    item.x = 5, item.y = 5, item.cx = 100, item.cy = cy;
    t.items = {item};
    bytes_ = WriteDialogTemplate(t);
    dialog_ = CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes_.data()), nullptr,
                                         [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG; },
                                         0);
    return dialog_ ? GetDlgItem(dialog_, 70) : nullptr;
  }
  void Fill(HWND list, int count) {
    // Redraw is off while adding, and "item 0", "item 1", ... are appended in order.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < count; ++i) {
      const std::string t = "item " + std::to_string(i);
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  }
  // The bar's presence is read from the list's own WS_VSCROLL bit, which the list sets and clears
  // as its contents change.
  static bool HasBar(HWND list) { return (GetWindowLongPtrA(list, GWL_STYLE) & WS_VSCROLL) != 0; }
  std::vector<BYTE> bytes_;
  HWND dialog_ = nullptr;
};

TEST_F(ListBars, TheBarScrollsTheList) {
  HWND list = Make(LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(HasBar(list));  // nothing to scroll yet
  Fill(list, 30);
  EXPECT_TRUE(HasBar(list));
  RECT c{};
  GetClientRect(list, &c);
  const int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  // Whole rows that fit in the client height; the bar's page must equal this.
  const int rows = c.bottom / h;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 29);
  EXPECT_EQ(si.nPage, static_cast<UINT>(rows));
  const int vx = c.right + 8;
  struct Case {
    const char* what;
    std::function<void()> act;
    int top;
  };
  const Case cases[] = {
      {"lower arrow", [&] { windriver::Click(list, vx, c.bottom - 4); }, 1},
      {"upper arrow", [&] { windriver::Click(list, vx, 4); }, 0},
      {"upper arrow at the top", [&] { windriver::Click(list, vx, 4); }, 0},
      {"track below the thumb", [&] { windriver::Click(list, vx, c.bottom - 18); }, rows - 1},
      {"thumb dragged to the end",
       [&] {
         SCROLLINFO now{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
         GetScrollInfo(list, SB_VERT, &now);
         // The arrow is 16, the track is the client height less both arrows and a 16-pixel thumb,
         // and it is scaled by position over the greatest top index 30 - rows. The + 2 lands
         // inside the thumb. Say the height is 58 with 5 rows and the position is 4: 16 + 10 * 4 /
         // 25 + 2 = 18.
         const int thumbY = 16 + (c.bottom - 32 - 16) * now.nPos / (30 - rows) + 2;
         windriver::MouseDown(list, vx, thumbY);
         windriver::MoveMouse(list, vx, c.bottom + 50);
         windriver::MouseUp(list, vx, c.bottom + 50);
       },
       30 - rows},
      {"WM_VSCROLL SB_TOP", [&] { SendMessageA(list, WM_VSCROLL, SB_TOP, 0); }, 0},
      {"WM_VSCROLL SB_THUMBPOSITION 7", [&] { SendMessageA(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), 0); }, 7},
      {"the wheel", [&] { windriver::Wheel(list, -120); }, 10},
      {"LB_SETTOPINDEX", [&] { SendMessageA(list, LB_SETTOPINDEX, 2, 0); }, 2},
  };
  // The wheel case alone sets the focus first. One notch of -120 moves the top from 7 to 10, three
  // rows.
  for (const Case& k : cases) {
    if (std::string(k.what) == "the wheel") SetFocus(list);
    k.act();
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), k.top) << k.what;
    EXPECT_EQ(GetScrollPos(list, SB_VERT), k.top) << k.what;  // the bar follows
  }
  // Clicks on the bar choose nothing.
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
  SendMessageA(list, LB_SETCURSEL, 12, 0);
  windriver::Pump();
  std::filesystem::create_directories("test_output");
  EXPECT_TRUE(windriver::SaveWindowPng(dialog_, "test_output\\listbox_scrollbar.png"));
  // Emptied, the bar goes.
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  EXPECT_FALSE(HasBar(list));
}

// LBS_DISABLENOSCROLL keeps the bar with only 2 items. A click on it then moves nothing. After 20
// more items, the same click scrolls one row.
TEST_F(ListBars, DisableNoScrollKeepsAGreyBar) {
  HWND list = Make(WS_VSCROLL | LBS_DISABLENOSCROLL | LBS_NOINTEGRALHEIGHT);
  ASSERT_NE(list, nullptr);
  Fill(list, 2);
  EXPECT_TRUE(HasBar(list));
  RECT c{};
  GetClientRect(list, &c);
  windriver::Click(list, c.right + 8, c.bottom - 4);
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);
  Fill(list, 20);
  windriver::Click(list, c.right + 8, c.bottom - 4);
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 1);
}

TEST_F(ListBars, IntegralHeightShowsWholeRows) {
  struct Case {
    DWORD style;
    short cy;
    bool whole;
  };
  // At 40 and at 37 dialog units the list cuts its height to whole rows. With LBS_NOINTEGRALHEIGHT
  // it keeps the height it was asked for, which at 37 units is not a whole number of rows.
  for (const Case& k : {Case{0, 40, true}, Case{0, 37, true}, Case{LBS_NOINTEGRALHEIGHT, 37, false}}) {
    HWND list = Make(k.style, k.cy);
    ASSERT_NE(list, nullptr);
    const int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    RECT c{};
    GetClientRect(list, &c);
    RECT asked{0, 0, 100, k.cy};
    // The asked height in pixels. Less 2 for the border, it bounds the client height.
    MapDialogRect(dialog_, &asked);
    if (k.whole) {
      EXPECT_EQ(c.bottom % h, 0) << k.cy;
      EXPECT_GT(c.bottom, 0);
      EXPECT_LE(c.bottom, asked.bottom - 2);
    } else {
      EXPECT_NE(c.bottom % h, 0) << k.cy;
      EXPECT_GE(c.bottom, asked.bottom - 3) << k.cy;
    }
    DestroyWindow(dialog_);
    dialog_ = nullptr;
  }
}

TEST_F(ListBars, TabStopsLineUpColumns) {
  HWND list = Make(LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT);
  ASSERT_NE(list, nullptr);
  for (const char* t : {"a\tone", "longer name\ttwo", "\tthree"})
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  windriver::Pump();
  // The second column starts at 32 dialog units (7-pixel units: 56 pixels)
  // from the text's left; nothing is drawn between the columns in a short row.
  const int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  // Inside the row's frame (the focus rectangle runs round the first row).
  auto inkIn = [&](int row, int x0, int x1) {
    // Scans a row without its top and bottom pixel lines and looks for black text pixels between
    // x0 and x1.
    for (int x = x0; x < x1; ++x)
      for (int y = row * h + 1; y < (row + 1) * h - 1; ++y)
        if (windriver::PixelAt(list, x, y) == 0) return true;
    return false;
  };
  EXPECT_TRUE(inkIn(0, 2, 10));
  // Row 0, "a\tone": ink from the "a", nothing in the gap, then "one" from 2 + 56. Row 2 starts
  // with a tab, so it has no ink before that stop.
  EXPECT_FALSE(inkIn(0, 14, 2 + 56));
  EXPECT_TRUE(inkIn(0, 2 + 56, 2 + 66));
  EXPECT_FALSE(inkIn(2, 0, 2 + 56));
  EXPECT_TRUE(inkIn(2, 2 + 56, 2 + 66));
  // One stop of 20 dialog units is 20 * 7 / 4 = 35 pixels in the same units, so the second column
  // moves to 2 + 35.
  int stop = 20;
  EXPECT_EQ(SendMessageA(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)), TRUE);
  windriver::Pump();
  EXPECT_TRUE(inkIn(0, 2 + 35, 2 + 45));
  std::filesystem::create_directories("test_output");
  EXPECT_TRUE(windriver::SaveWindowPng(dialog_, "test_output\\listbox_tabs.png"));
}

}  // namespace
