// The toolbar (buttons, separators, images from the standard set and from a
// strip, enable and check states, check groups, clicks as WM_COMMAND) and
// the status bar (placement at the bottom, simple text, parts).
#include "platform/win/commctrl/bars.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/win/geometry.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"

namespace {

// wParam of every WM_COMMAND the frame receives, in order. It is cleared before each check.
std::vector<WPARAM> g_commands;

LRESULT FrameProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_COMMAND) {
    g_commands.push_back(wp);
    return 0;
  }
  return DefWindowProcA(w, message, wp, lp);
}

TBBUTTON Btn(int image, int command, BYTE state, BYTE style) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = command;
  b.fsState = state;
  b.fsStyle = style;
  return b;
}

// A 32-bit strip of `count` 16 x 15 images on a magenta ground; image n has
// a 4 x 4 square of colour `colours[n]` at (6, 5).
HBITMAP Strip(const std::vector<COLORREF>& colours) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 16 * static_cast<LONG>(colours.size());
  // A negative height makes the DIB top-down, so row y of px is line y of the image.
  info.bmiHeader.biHeight = -15;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* px = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < info.bmiHeader.biWidth; ++x) {
      const int n = x / 16, ix = x % 16;
      // Within each 16-pixel image, pixels with x from 6 to 9 and y from 5 to 8 take the image's
      // colour; all others are magenta.
      const COLORREF c = (ix >= 6 && ix < 10 && y >= 5 && y < 9) ? colours[static_cast<size_t>(n)] : RGB(255, 0, 255);
      // COLORREF keeps red in its low byte, while a 32-bit DIB pixel holds red in bits 16 to 23,
      // so the channels are moved here.
      px[y * info.bmiHeader.biWidth + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
  return b;
}

class BarsTest : public ::testing::Test {
 protected:
  // The frame collects WM_COMMAND from its children. g_commands is cleared after creation so that
  // only the test's own clicks count.
  void SetUp() override {
    InitCommonControls();
    WNDCLASSA wc{};
    wc.lpfnWndProc = &FrameProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = "BarsTestFrame";
    RegisterClassA(&wc);
    frame_ = CreateWindowExA(0, "BarsTestFrame", "bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 320, 200, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
    g_commands.clear();
  }
  // Pump lets the messages from the destruction run before the next test. The strip is deleted
  // only once the toolbar using it is gone.
  void TearDown() override {
    DestroyWindow(frame_);
    windriver::Pump();
    if (strip_) DeleteObject(strip_);
  }
  HWND MakeToolbar() {
    HWND tb = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS, 0, 0, 0, 0, frame_,
                              reinterpret_cast<HMENU>(124), nullptr, nullptr);
    // The struct size must reach the toolbar before any button is added.
    SendMessageA(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    TBADDBITMAP std{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
    // The standard small colour set is added first and starts at image index 0.
    EXPECT_EQ(SendMessageA(tb, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&std)), 0);
    strip_ = Strip({RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)});
    TBADDBITMAP own{nullptr, reinterpret_cast<UINT_PTR>(strip_)};
    // The strip's three images go after the 15 of the standard set, so they become indexes 15, 16
    // and 17, which the three group buttons use.
    EXPECT_EQ(SendMessageA(tb, TB_ADDBITMAP, 3, reinterpret_cast<LPARAM>(&own)), 15);
    // Indexes 0 to 7: new, separator, undo, three check-group buttons, separator and a check
    // button.
    const TBBUTTON buttons[] = {
        Btn(STD_FILENEW, 40079, TBSTATE_ENABLED, TBSTYLE_BUTTON), Btn(0, 0, 0, TBSTYLE_SEP),
        Btn(STD_UNDO, 40052, TBSTATE_ENABLED, TBSTYLE_BUTTON),    Btn(15, 40048, TBSTATE_ENABLED, TBSTYLE_CHECKGROUP),
        Btn(16, 40049, TBSTATE_ENABLED, TBSTYLE_CHECKGROUP),      Btn(17, 40050, TBSTATE_ENABLED, TBSTYLE_CHECKGROUP),
        Btn(0, 0, 0, TBSTYLE_SEP),                                 Btn(STD_FIND, 40081, TBSTATE_ENABLED, TBSTYLE_CHECK),
    };
    EXPECT_TRUE(SendMessageA(tb, TB_ADDBUTTONSA, 8, reinterpret_cast<LPARAM>(buttons)));
    // Pump so the layout has run before any test reads sizes.
    windriver::Pump();
    return tb;
  }
  // A click aimed at the middle of the item rectangle hits the button at that index.
  static POINT Centre(HWND tb, int index) {
    RECT r{};
    SendMessageA(tb, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  HWND frame_ = nullptr;
  HBITMAP strip_ = nullptr;
};

TEST_F(BarsTest, ToolbarLayoutAndImages) {
  HWND tb = MakeToolbar();
  RECT client{}, bar{};
  GetClientRect(frame_, &client);
  GetWindowRect(tb, &bar);
  EXPECT_EQ(bar.right - bar.left, client.right);
  EXPECT_EQ(bar.bottom - bar.top, 26);
  EXPECT_EQ(SendMessageA(tb, TB_BUTTONCOUNT, 0, 0), 8);
  // A button is 23 pixels wide and a separator 8, so buttons 0 to 3 begin at x 0, 23, 31 and 54.
  const std::vector<RECT> expected = {{0, 2, 23, 24}, {23, 2, 31, 24}, {31, 2, 54, 24}, {54, 2, 77, 24}};
  for (size_t i = 0; i < expected.size(); ++i) {
    RECT r{};
    ASSERT_TRUE(SendMessageA(tb, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.left, expected[i].left) << i;
    EXPECT_EQ(r.right, expected[i].right) << i;
    EXPECT_EQ(r.top, expected[i].top) << i;
    EXPECT_EQ(r.bottom, expected[i].bottom) << i;
  }
  // The strip's first image (red square) on button 3, its magenta ground
  // left out; the image sits 3 and 3 pixels into the button.
  const RECT b3{54, 2, 77, 24};
  // (64, 11) is image pixel (7, 6), inside the red square. (58, 6) is image pixel (1, 1), magenta
  // in the strip, so the button face shows through.
  EXPECT_EQ(windriver::PixelAt(tb, b3.left + 3 + 7, b3.top + 3 + 6), 0xFF0000u);
  EXPECT_EQ(windriver::PixelAt(tb, b3.left + 3 + 1, b3.top + 3 + 1), 0xC0C0C0u);  // button face
  // The parent's new width is followed when it passes WM_SIZE on.
  SetWindowPos(frame_, nullptr, 0, 0, 400, 200, SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(frame_, &client);
  // The toolbar takes its new width only from this WM_SIZE.
  SendMessageA(tb, WM_SIZE, 0, MAKELONG(client.right, client.bottom));
  GetWindowRect(tb, &bar);
  EXPECT_EQ(bar.right - bar.left, client.right);
}

TEST_F(BarsTest, ToolbarClicksStatesAndGroups) {
  HWND tb = MakeToolbar();
  struct Step {
    const char* what;
    int index;  // button clicked
    std::vector<WPARAM> commands;
    std::vector<BYTE> states;  // of 40048, 40049, 40050, 40081 afterwards
  };
  constexpr BYTE E = TBSTATE_ENABLED, C = TBSTATE_CHECKED;
  // Each click on a button sends one WM_COMMAND with its id, and a separator sends none. A group
  // button checks itself and unchecks the others, and stays checked when clicked again. The check
  // button toggles.
  const std::vector<Step> steps = {
      {"plain button", 0, {40079}, {E, E, E, E}},
      {"separator", 1, {}, {E, E, E, E}},
      {"group button 2", 4, {40049}, {E, E | C, E, E}},
      {"group button 1", 3, {40048}, {E | C, E, E, E}},
      {"group button 1 again stays checked", 3, {40048}, {E | C, E, E, E}},
      {"check button on", 7, {40081}, {E | C, E, E, E | C}},
      {"check button off", 7, {40081}, {E | C, E, E, E}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    g_commands.clear();
    const POINT p = Centre(tb, s.index);
    windriver::Click(tb, p.x, p.y);
    std::vector<WPARAM> want;
    // WM_COMMAND carries the id in the low word and a zero notification code in the high word.
    for (WPARAM c : s.commands) want.push_back(MAKELONG(static_cast<WORD>(c), 0));
    EXPECT_EQ(g_commands, want);
    std::vector<BYTE> states;
    for (int id : {40048, 40049, 40050, 40081}) states.push_back(static_cast<BYTE>(SendMessageA(tb, TB_GETSTATE, id, 0)));
    EXPECT_EQ(states, s.states);
  }
  // Disabled buttons take no clicks; a press released elsewhere is no click.
  g_commands.clear();
  EXPECT_TRUE(SendMessageA(tb, TB_ENABLEBUTTON, 40052, MAKELONG(FALSE, 0)));
  EXPECT_FALSE(SendMessageA(tb, TB_ISBUTTONENABLED, 40052, 0));
  POINT p = Centre(tb, 2);
  windriver::Click(tb, p.x, p.y);
  p = Centre(tb, 0);
  windriver::MouseDown(tb, p.x, p.y);
  // The release 60 pixels to the right is off the pressed button, so no command is sent.
  windriver::MouseUp(tb, p.x + 60, p.y);
  EXPECT_TRUE(g_commands.empty());
  // TB_SETSTATE 5 shows a button held in (enabled and checked); 0 disables.
  EXPECT_TRUE(SendMessageA(tb, TB_SETSTATE, 40049, MAKELONG(5, 0)));
  EXPECT_EQ(SendMessageA(tb, TB_GETSTATE, 40049, 0), 5);
  EXPECT_TRUE(SendMessageA(tb, TB_ISBUTTONCHECKED, 40049, 0));
  EXPECT_TRUE(SendMessageA(tb, TB_SETSTATE, 40079, 0));
  p = Centre(tb, 0);
  windriver::Click(tb, p.x, p.y);
  EXPECT_TRUE(g_commands.empty());
  // An id that no button has gives -1. TB_COMMANDTOINDEX counts separators, so 40081 is at index
  // 7.
  EXPECT_EQ(SendMessageA(tb, TB_GETSTATE, 12345, 0), -1);
  EXPECT_EQ(SendMessageA(tb, TB_COMMANDTOINDEX, 40081, 0), 7);
}

TEST_F(BarsTest, StatusBarAtTheBottomWithSimpleTextAndParts) {
  HWND sb = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "", frame_, 1);
  ASSERT_NE(sb, nullptr);
  RECT client{}, r{};
  GetClientRect(frame_, &client);
  GetWindowRect(sb, &r);
  POINT top{r.left, r.top};
  ScreenToClient(frame_, &top);
  EXPECT_EQ(top.x, 0);
  // The status bar is 20 pixels high, sits against the frame's client bottom and spans the whole
  // client width.
  EXPECT_EQ(top.y, client.bottom - 20);
  EXPECT_EQ(r.right - r.left, client.right);
  // The simple part, as the editor's windows use it.
  SendMessageA(sb, SB_SIMPLE, TRUE, 0);
  EXPECT_TRUE(SendMessageA(sb, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>("座標 (3,4)")));
  char text[64] = {};
  // SB_GETTEXTA returns the length of the narrow text, 10 here.
  EXPECT_EQ(SendMessageA(sb, SB_GETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(text)), 10);
  EXPECT_STREQ(text, "座標 (3,4)");
  // Parts.
  SendMessageA(sb, SB_SIMPLE, FALSE, 0);
  const int rights[] = {100, -1};
  // Part 0 ends at x 100, and -1 makes part 1 reach the right edge.
  EXPECT_TRUE(SendMessageA(sb, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(rights)));
  EXPECT_TRUE(SendMessageA(sb, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("second")));
  EXPECT_EQ(SendMessageA(sb, SB_GETTEXTLENGTHA, 1, 0), 6);
  RECT part{};
  EXPECT_TRUE(SendMessageA(sb, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part)));
  // Part 1 begins 2 pixels past part 0's edge at 100.
  EXPECT_EQ(part.left, 102);
  // Only parts 0 and 1 exist, so index 5 is refused.
  EXPECT_FALSE(SendMessageA(sb, SB_SETTEXTA, 5, reinterpret_cast<LPARAM>("none")));
  // The parent's new size, passed on with WM_SIZE.
  SetWindowPos(frame_, nullptr, 0, 0, 360, 260, SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(frame_, &client);
  // Like the toolbar, the status bar follows the new size only when the parent passes WM_SIZE on.
  SendMessageA(sb, WM_SIZE, 0, MAKELONG(client.right, client.bottom));
  GetWindowRect(sb, &r);
  top = POINT{r.left, r.top};
  ScreenToClient(frame_, &top);
  EXPECT_EQ(top.y, client.bottom - 20);
  EXPECT_EQ(r.right - r.left, client.right);
}

// Sets up a checked group button, a disabled button and status text, then saves the frame as a
// picture. Only the save's success is checked.
TEST_F(BarsTest, WindowWithBarsPicture) {
  HWND tb = MakeToolbar();
  SendMessageA(tb, TB_SETSTATE, 40049, MAKELONG(5, 0));
  SendMessageA(tb, TB_ENABLEBUTTON, 40052, MAKELONG(FALSE, 0));
  HWND sb = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "", frame_, 1);
  SendMessageA(sb, SB_SIMPLE, TRUE, 0);
  SendMessageA(sb, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>("座標 (3,4)"));
  windriver::Pump();
  // The host temp path, prefixed with drive Z: and given backslashes, is passed on as a Windows
  // path.
  std::string path = "Z:" + (std::filesystem::temp_directory_path() / "mirelune_toolbar.png").string();
  for (char& c : path)
    if (c == '/') c = '\\';
  EXPECT_TRUE(windriver::SaveWindowPng(frame_, path.c_str()));
}

}  // namespace
