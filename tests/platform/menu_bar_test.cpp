// The menu bar of a top-level window: its items laid out in the band above
// the client area and drawn there, run by a click, by Alt or F10 alone and
// by Alt with a mnemonic; drop-downs that are the pop-up menus, moved
// between with Left and Right; chosen items posted as WM_COMMAND; greyed
// items refused; accelerators taking their keys before the bar does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/host/headless/headless_windows.h"
#include "platform/win/accel.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/host_input.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "platform/win/window_display.h"
#include "tests/platform/window_fixture.h"

namespace {

using Action = std::function<void()>;
using Actions = std::vector<Action>;

// A COLORREF (0x00BBGGRR) as the driver's pixels (0x00RRGGBB).
std::uint32_t Rgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

LPARAM PointParam(int x, int y) {
  return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}
WPARAM Pair(UINT low, UINT high) {
  return static_cast<WPARAM>(MAKELONG(static_cast<WORD>(low), static_cast<WORD>(high)));
}

// Bar positions of the fixture's menu.
enum BarItem { kFile, kEdit, kView, kGreyed, kRun, kHelp, kItems };

class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInlineSends(true);
    wintest::Recorder::Get().Clear();
    owner_ = wintest::MakeWindow("bar");
    SetWindowPos(owner_, nullptr, 100, 100, 420, 240, SWP_NOZORDER);
    HMENU file = CreatePopupMenu();
    HMENU recent = CreatePopupMenu();
    AppendMenuA(recent, MF_STRING, 111, "一つ目(&1)");
    AppendMenuA(file, MF_STRING, 101, "新規(&N)");
    AppendMenuA(file, MF_STRING, 102, "開く(&O)\tCtrl+O");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "最近(&R)");
    AppendMenuA(file, MF_STRING, 103, "終了(&X)");
    HMENU edit = CreatePopupMenu();
    AppendMenuA(edit, MF_STRING | MF_GRAYED, 201, "元に戻す(&U)");
    AppendMenuA(edit, MF_STRING, 202, "切り取り(&T)");
    HMENU view = CreatePopupMenu();
    AppendMenuA(view, MF_STRING | MF_CHECKED, 301, "グリッド(&G)");
    HMENU greyed = CreatePopupMenu();
    AppendMenuA(greyed, MF_STRING, 401, "never");
    HMENU help = CreatePopupMenu();
    AppendMenuA(help, MF_STRING, 601, "情報(&A)");
    bar_ = CreateMenu();
    AppendMenuA(bar_, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "ファイル(&F)");
    AppendMenuA(bar_, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "編集(&E)");
    AppendMenuA(bar_, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "表示(&V)");
    AppendMenuA(bar_, MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(greyed), "無効(&D)");
    AppendMenuA(bar_, MF_STRING, 501, "実行(&R)");
    AppendMenuA(bar_, MF_POPUP | MF_HELP, reinterpret_cast<UINT_PTR>(help), "ヘルプ(&H)");
    SetMenu(owner_, bar_);
    ShowWindow(owner_, SW_SHOW);
    SetActiveWindow(owner_);
    windriver::Pump();
  }
  void TearDown() override {
    windriver::ClearScript();
    DestroyWindow(owner_);
    DestroyMenu(bar_);
    windriver::Pump();
    wintest::Recorder::Get().Clear();
  }

  static bool InLoop() { return winmenu::KeyWindowOf(GetCurrentThreadId()) != nullptr; }

  // The open drop-downs, the deepest first.
  static std::vector<HWND> DropDowns() {
    std::vector<HWND> found;
    EnumWindows(
        [](HWND w, LPARAM lp) {
          char cls[32] = {};
          GetClassNameA(w, cls, sizeof cls);
          if (std::string(cls) == "#32768" && IsWindowVisible(w))
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  }

  RECT BarItemRect(int pos) const {
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(owner_, bar_, static_cast<UINT>(pos), &r)) << pos;
    return r;
  }
  // The centre of a screen rectangle in the owner's client coordinates
  // (negative y on the bar).
  POINT ClientCentre(RECT r) const {
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(owner_, &p);
    return p;
  }

  static Action Press(UINT vk) {
    return [vk] { windriver::PressKey(vk); };
  }
  static Action AltTap() {
    return [] { windriver::PressKey(VK_MENU); };
  }
  static Action AltWith(UINT vk) {
    return [vk] {
      windriver::KeyDown(VK_MENU);
      windriver::KeyDown(vk);
      windriver::KeyUp(vk);
      windriver::KeyUp(VK_MENU);
    };
  }
  // A press on a bar item (the bar runs from inside it), and the release.
  Action PressBar(int pos) {
    return [this, pos] {
      const POINT p = ClientCentre(BarItemRect(pos));
      windriver::MoveMouse(owner_, p.x, p.y);
      windriver::MouseDown(owner_, p.x, p.y);
    };
  }
  Action ReleaseBar(int pos) {
    return [this, pos] {
      const POINT p = ClientCentre(BarItemRect(pos));
      windriver::MouseUp(owner_, p.x, p.y);
    };
  }
  Action HoverBar(int pos) {
    return [this, pos] {
      const POINT p = ClientCentre(BarItemRect(pos));
      windriver::MoveMouse(owner_, p.x, p.y);
    };
  }
  // A click on an item of the deepest open drop-down.
  static Action ClickDropDown(int pos) {
    return [pos] {
      const std::vector<HWND> open = DropDowns();
      ASSERT_FALSE(open.empty());
      RECT r{};
      ASSERT_TRUE(winmenu::ItemRect(open.front(), pos, &r));
      windriver::MoveMouse(open.front(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
      windriver::Click(open.front(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
  }

  // Runs the actions as a user would do them, one after the other, each in
  // whatever menu loop the ones before opened; a loop still open at the end
  // is ended (and reported).  Returns the commands the owner got.
  std::vector<WPARAM> Run(const Actions& actions, bool* leftOpen = nullptr) {
    const size_t before = wintest::Recorder::Get().WParamsOf(owner_, WM_COMMAND).size();
    bool ended = false, open = false;
    for (const Action& a : actions) windriver::Script(a);
    windriver::Script([&] {
      open = InLoop();
      EndMenu();
      ended = true;
    });
    windriver::RunModal([&] { return ended && !InLoop(); });
    windriver::ClearScript();
    windriver::Pump();
    if (leftOpen) *leftOpen = open;
    const std::vector<WPARAM> all = wintest::Recorder::Get().WParamsOf(owner_, WM_COMMAND);
    return std::vector<WPARAM>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }

  HWND owner_ = nullptr;
  HMENU bar_ = nullptr;
};

TEST_F(MenuBarTest, ItemsLaidOutAlongTheBandAboveTheClientArea) {
  RECT window{}, client{};
  GetWindowRect(owner_, &window);
  GetClientRect(owner_, &client);
  POINT origin{0, 0};
  ClientToScreen(owner_, &origin);
  const int h = GetSystemMetrics(SM_CYMENU);
  RECT band{};
  ASSERT_TRUE(wingeometry::MenuBarRect(owner_, &band));
  EXPECT_EQ(band.bottom, origin.y);
  EXPECT_EQ(band.top, origin.y - h);
  EXPECT_EQ(band.left, origin.x);
  EXPECT_EQ(band.right - band.left, client.right);

  // Left to right without gaps from the band's left end; the item marked
  // as help sits at the right end.
  int x = band.left;
  for (int pos = kFile; pos < kHelp; ++pos) {
    const RECT r = BarItemRect(pos);
    EXPECT_EQ(r.left, x) << pos;
    EXPECT_EQ(r.top, band.top) << pos;
    EXPECT_EQ(r.bottom, band.bottom) << pos;
    EXPECT_GT(r.right - r.left, 12) << pos;  // the text and its margins
    x = r.right;
  }
  const RECT help = BarItemRect(kHelp);
  EXPECT_EQ(help.right, band.right);
  EXPECT_GT(help.left, x);
  // A longer text makes a wider item.
  EXPECT_GT(BarItemRect(kFile).right - BarItemRect(kFile).left,
            BarItemRect(kRun).right - BarItemRect(kRun).left);

  RECT none{};
  EXPECT_FALSE(GetMenuItemRect(owner_, bar_, kItems, &none));
  HWND plain = wintest::MakeWindow("plain");
  EXPECT_FALSE(wingeometry::MenuBarRect(plain, &band));
  DestroyWindow(plain);

  // The hit test of the window names the bar.
  const RECT file = BarItemRect(kFile);
  EXPECT_EQ(SendMessageA(owner_, WM_NCHITTEST, 0, PointParam(file.left + 2, file.top + 2)), HTMENU);
  EXPECT_EQ(SendMessageA(owner_, WM_NCHITTEST, 0, PointParam(origin.x + 2, origin.y + 2)), HTCLIENT);
}

TEST_F(MenuBarTest, DrawnAboveTheClientAreaInTheMenuLook) {
  int w = 0, h = 0;
  auto shown = windriver::ShownPixels(owner_, &w, &h);
  RECT client{};
  GetClientRect(owner_, &client);
  const int barH = GetSystemMetrics(SM_CYMENU);
  ASSERT_EQ(w, client.right);
  ASSERT_EQ(h, client.bottom + barH);
  RECT band{};
  wingeometry::MenuBarRect(owner_, &band);
  // Counts the pixels of a colour inside a bar item.
  auto count = [&](int pos, COLORREF c) {
    RECT r = BarItemRect(pos);
    OffsetRect(&r, -band.left, -band.top);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (shown[static_cast<size_t>(y) * w + x] == Rgb(GetSysColor(c))) ++n;
    return n;
  };
  // The band's background between the items and the help item.
  const RECT run = BarItemRect(kRun);
  EXPECT_EQ(shown[static_cast<size_t>(barH / 2) * w + (run.right - band.left + 4)], Rgb(GetSysColor(COLOR_MENUBAR)));
  // Enabled items in the menu text colour, the greyed one in grey only.
  EXPECT_GT(count(kFile, COLOR_MENUTEXT), 20);
  EXPECT_EQ(count(kFile, COLOR_GRAYTEXT), 0);
  EXPECT_EQ(count(kGreyed, COLOR_MENUTEXT), 0);
  EXPECT_GT(count(kGreyed, COLOR_GRAYTEXT), 20);
  // The mnemonic is underlined: a run of text pixels along one row.
  {
    RECT r = BarItemRect(kRun);
    OffsetRect(&r, -band.left, -band.top);
    int longest = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      int run = 0;
      for (int x = r.left; x < r.right; ++x) {
        run = shown[static_cast<size_t>(y) * w + x] == Rgb(GetSysColor(COLOR_MENUTEXT)) ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    }
    EXPECT_GE(longest, 5);
  }

  // EnableMenuItem on the bar shows after DrawMenuBar.
  EnableMenuItem(bar_, kGreyed, MF_BYPOSITION | MF_ENABLED);
  EXPECT_EQ(count(kGreyed, COLOR_MENUTEXT), 0);
  ASSERT_TRUE(DrawMenuBar(owner_));
  shown = windriver::ShownPixels(owner_, &w, &h);
  EXPECT_GT(count(kGreyed, COLOR_MENUTEXT), 20);
  EXPECT_EQ(count(kGreyed, COLOR_GRAYTEXT), 0);

  // The hot item while the bar runs.
  bool hot = false;
  Run({AltTap(), [&] {
         shown = windriver::ShownPixels(owner_, &w, &h);
         hot = count(kFile, COLOR_HIGHLIGHT) > 100 && count(kEdit, COLOR_HIGHLIGHT) == 0;
       },
       Press(VK_ESCAPE)});
  EXPECT_TRUE(hot);
  shown = windriver::ShownPixels(owner_, &w, &h);
  EXPECT_EQ(count(kFile, COLOR_HIGHLIGHT), 0);  // not hot any more

  // The client area paints below the bar: the client's pixels are the
  // store's rows below the band.
  const auto clientPx = windriver::WindowPixels(owner_, nullptr, nullptr);
  EXPECT_EQ(clientPx[0], shown[static_cast<size_t>(barH) * w]);

  // The desktop was told the band and the client area.
  auto* display = dynamic_cast<HeadlessWindowDisplay*>(&GetWindowDisplay());
  if (display) {
    const RECT told = display->Get(owner_).client;
    POINT origin{0, 0};
    ClientToScreen(owner_, &origin);
    EXPECT_EQ(told.top, origin.y - barH);
    EXPECT_EQ(told.bottom, origin.y + client.bottom);
  }

  // Taking the menu away gives the band back to the client area.
  SetMenu(owner_, nullptr);
  shown = windriver::ShownPixels(owner_, &w, &h);
  GetClientRect(owner_, &client);
  EXPECT_EQ(h, client.bottom);
  SetMenu(owner_, bar_);
}

TEST_F(MenuBarTest, ChosenByKeys) {
  struct Case {
    const char* what;
    Actions actions;
    std::vector<WPARAM> commands;
  };
  const Case cases[] = {
      {"Alt alone makes File hot; Down opens it; Enter chooses its first item",
       {AltTap(), Press(VK_DOWN), Press(VK_RETURN)}, {101}},
      {"F10 alone does the same; Right moves along the bar; Down, Down, Enter",
       {Press(VK_F10), Press(VK_RIGHT), Press(VK_DOWN), Press(VK_DOWN), Press(VK_RETURN)}, {202}},
      {"Left from the first item wraps to the help item", {AltTap(), Press(VK_LEFT), Press(VK_RETURN), Press(VK_RETURN)}, {601}},
      {"Alt+F opens File with its first item selected", {AltWith('F'), Press(VK_RETURN)}, {101}},
      {"a mnemonic inside the drop-down chooses", {AltWith('F'), Press('O')}, {102}},
      {"a mnemonic opens the nested pop-up, another chooses", {AltWith('F'), Press('R'), Press('1')}, {111}},
      {"Alt+E, Left moves to File's drop-down", {AltWith('E'), Press(VK_LEFT), Press(VK_RETURN)}, {101}},
      {"Right on a plain item moves to the next drop-down",
       {AltWith('F'), Press(VK_RIGHT), Press(VK_RIGHT), Press(VK_RETURN)}, {301}},
      {"Right on a pop-up item opens it, Left closes it again",
       {AltWith('F'), Press(VK_UP), Press(VK_UP), Press(VK_RIGHT), Press(VK_LEFT), Press(VK_DOWN), Press(VK_RETURN)},
       {103}},
      {"Alt with the bar's own command item chooses it", {AltWith('R')}, {501}},
      {"the greyed first item of Edit is refused", {AltWith('E'), Press(VK_RETURN), Press(VK_ESCAPE), Press(VK_ESCAPE)}, {}},
      {"the greyed drop-down does not open", {AltWith('D'), Press(VK_DOWN), Press(VK_RETURN), Press(VK_ESCAPE)}, {}},
      {"Escape shuts the drop-down, the bar stays; Escape again leaves",
       {AltWith('F'), Press(VK_ESCAPE), Press(VK_ESCAPE)}, {}},
      {"after Escape the arrows go on along the bar",
       {AltWith('F'), Press(VK_ESCAPE), Press(VK_RIGHT), Press(VK_DOWN), Press(VK_DOWN), Press(VK_RETURN)}, {202}},
      {"Alt again leaves", {AltTap(), AltTap()}, {}},
      {"F10 again leaves", {Press(VK_F10), Press(VK_F10)}, {}},
      {"Alt with a letter no item has opens nothing", {AltWith('Q')}, {}},
  };
  for (const Case& c : cases) {
    bool leftOpen = true;
    EXPECT_EQ(Run(c.actions, &leftOpen), c.commands) << c.what;
    EXPECT_FALSE(leftOpen) << c.what;
    EXPECT_TRUE(DropDowns().empty()) << c.what;
  }
}

TEST_F(MenuBarTest, ChosenByClicks) {
  struct Case {
    const char* what;
    Actions actions;
    std::vector<WPARAM> commands;
  };
  const Case cases[] = {
      {"a click opens File, a click on an item chooses it", {PressBar(kFile), ReleaseBar(kFile), ClickDropDown(1)}, {102}},
      {"moving to Edit moves the drop-down with it", {PressBar(kFile), ReleaseBar(kFile), HoverBar(kEdit), ClickDropDown(1)}, {202}},
      {"a click on the open item shuts it", {PressBar(kFile), ReleaseBar(kFile), PressBar(kFile), ReleaseBar(kFile)}, {}},
      // The pointer passes onto Edit on its way (its drop-down follows), and
      // the press there keeps Edit open: the click meant Edit.
      {"a click on Edit while File is open opens Edit",
       {PressBar(kFile), ReleaseBar(kFile), PressBar(kEdit), ReleaseBar(kEdit), ClickDropDown(1)}, {202}},
      {"a second click on Edit shuts it",
       {PressBar(kFile), ReleaseBar(kFile), PressBar(kEdit), ReleaseBar(kEdit), PressBar(kEdit), ReleaseBar(kEdit)}, {}},
      {"a click on the item the keys opened shuts it", {AltWith('F'), PressBar(kFile), ReleaseBar(kFile)}, {}},
      {"a click on the bar's command item chooses it", {PressBar(kRun), ReleaseBar(kRun)}, {501}},
      {"a click on a greyed item of a drop-down does nothing",
       {PressBar(kEdit), ReleaseBar(kEdit), ClickDropDown(0), Press(VK_ESCAPE), Press(VK_ESCAPE)}, {}},
      {"a click in the client area cancels", {PressBar(kFile), ReleaseBar(kFile), [this] { windriver::Click(owner_, 200, 150); }}, {}},
      {"the right-aligned help item", {PressBar(kHelp), ReleaseBar(kHelp), ClickDropDown(0)}, {601}},
      {"keys go on after a click", {PressBar(kFile), ReleaseBar(kFile), Press(VK_RIGHT), Press(VK_DOWN), Press(VK_RETURN)}, {202}},
  };
  for (const Case& c : cases) {
    bool leftOpen = true;
    EXPECT_EQ(Run(c.actions, &leftOpen), c.commands) << c.what;
    EXPECT_FALSE(leftOpen) << c.what;
    EXPECT_TRUE(DropDowns().empty()) << c.what;
  }
  // A click on the greyed bar item opens no drop-down; the next press
  // outside ends the loop.
  bool opened = true;
  Run({PressBar(kGreyed), ReleaseBar(kGreyed), [&] { opened = !DropDowns().empty(); }, [this] { windriver::Click(owner_, 200, 150); }});
  EXPECT_FALSE(opened);
  // The press outside that cancels belongs to the menu: the window under it
  // is not pressed.
  const size_t presses = wintest::Recorder::Get().WParamsOf(owner_, WM_LBUTTONDOWN).size();
  Run({PressBar(kFile), ReleaseBar(kFile), [this] { windriver::Click(owner_, 200, 150); }});
  EXPECT_EQ(wintest::Recorder::Get().WParamsOf(owner_, WM_LBUTTONDOWN).size(), presses);
}

TEST_F(MenuBarTest, DropDownsSitBelowTheirItems) {
  RECT got{};
  Run({PressBar(kView), ReleaseBar(kView), [&] { GetWindowRect(DropDowns().front(), &got); }, Press(VK_ESCAPE), Press(VK_ESCAPE)});
  const RECT view = BarItemRect(kView);
  EXPECT_EQ(got.left, view.left);
  EXPECT_EQ(got.top, view.bottom);
}

TEST_F(MenuBarTest, OwnerIsToldAsForPopupMenus) {
  std::vector<std::pair<WPARAM, LPARAM>> inits;
  std::vector<WPARAM> selects;
  wintest::Recorder::Get().Clear();
  Actions actions{AltWith('E'), Press(VK_LEFT), Press(VK_RETURN)};
  for (const Action& a : actions) windriver::Script(a);
  bool ended = false;
  windriver::Script([&] {
    EndMenu();
    ended = true;
  });
  wintest::Recorder::Get().On(WM_INITMENUPOPUP, [&](HWND, WPARAM w, LPARAM l) {
    inits.emplace_back(w, l);
    return 0;
  });
  wintest::Recorder::Get().On(WM_MENUSELECT, [&](HWND, WPARAM w, LPARAM) {
    selects.push_back(w);
    return 0;
  });
  windriver::RunModal([&] { return ended && !InLoop(); });
  windriver::ClearScript();
  windriver::Pump();
  const std::vector<UINT> seen = wintest::Recorder::Get().MessagesOf(owner_);
  auto first = [&](UINT m) { return std::find(seen.begin(), seen.end(), m) - seen.begin(); };
  EXPECT_LT(first(WM_ENTERMENULOOP), first(WM_INITMENU));
  EXPECT_LT(first(WM_INITMENU), first(WM_INITMENUPOPUP));
  EXPECT_LT(first(WM_INITMENUPOPUP), first(WM_EXITMENULOOP));
  EXPECT_LT(first(WM_EXITMENULOOP), first(WM_COMMAND));
  // The bar's loop: wParam FALSE (a pop-up menu's is TRUE).
  EXPECT_EQ(wintest::Recorder::Get().WParamsOf(owner_, WM_ENTERMENULOOP), std::vector<WPARAM>{FALSE});
  EXPECT_EQ(wintest::Recorder::Get().WParamsOf(owner_, WM_INITMENU), std::vector<WPARAM>{reinterpret_cast<WPARAM>(bar_)});
  // Each drop-down with its position on the bar.
  ASSERT_EQ(inits.size(), 2u);
  EXPECT_EQ(inits[0].first, reinterpret_cast<WPARAM>(GetSubMenu(bar_, kEdit)));
  EXPECT_EQ(LOWORD(inits[0].second), kEdit);
  EXPECT_EQ(inits[1].first, reinterpret_cast<WPARAM>(GetSubMenu(bar_, kFile)));
  EXPECT_EQ(LOWORD(inits[1].second), kFile);
  // The bar items (by position, as pop-ups) and the drop-down items (by id)
  // as the selection moved; the end of the loop last.
  const std::vector<WPARAM> expected{
      Pair(kEdit, MF_POPUP | MF_HILITE), Pair(201, MF_GRAYED | MF_HILITE),
      Pair(kFile, MF_POPUP | MF_HILITE), Pair(101, MF_HILITE), Pair(0, 0xFFFF)};
  EXPECT_EQ(selects, expected);
  EXPECT_EQ(wintest::Recorder::Get().WParamsOf(owner_, WM_COMMAND), std::vector<WPARAM>{101});
}

TEST_F(MenuBarTest, StatesSetOnInitAndByProgramShow) {
  // The owner enables the greyed item as the drop-down opens.
  wintest::Recorder::Get().On(WM_INITMENUPOPUP, [](HWND, WPARAM w, LPARAM) {
    EnableMenuItem(reinterpret_cast<HMENU>(w), 201, MF_BYCOMMAND | MF_ENABLED);
    return 0;
  });
  EXPECT_EQ(Run({AltWith('E'), Press(VK_RETURN)}), std::vector<WPARAM>{201});
  wintest::Recorder::Get().Clear();

  // A check mark set by the program is drawn in the drop-down; taking it
  // away takes the mark away.
  auto markPixels = [&](bool checked) {
    CheckMenuItem(bar_, 301, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    int marks = -1;
    Run({AltWith('V'), Press(VK_ESCAPE), Press(VK_DOWN), [&] {
           HWND drop = DropDowns().front();
           RECT r{};
           winmenu::ItemRect(drop, 0, &r);
           marks = 0;
           // The mark column at the item's left, in the highlighted text
           // colour of the selected item.
           for (int y = r.top; y < r.bottom; ++y)
             for (int x = r.left; x < r.left + 16; ++x)
               if (windriver::PixelAt(drop, x, y) == Rgb(GetSysColor(COLOR_HIGHLIGHTTEXT))) ++marks;
         },
         Press(VK_ESCAPE), Press(VK_ESCAPE)});
    return marks;
  };
  EXPECT_GT(markPixels(true), 5);
  EXPECT_EQ(markPixels(false), 0);
}

TEST_F(MenuBarTest, AcceleratorsTakeTheirKeysFirst) {
  // Alt+F and F10 are accelerators of this window: the message loop that
  // translates them never lets them reach the bar.
  ACCEL entries[] = {{FVIRTKEY | FALT, 'F', 900}, {FVIRTKEY, VK_F10, 901}};
  HACCEL table = CreateAcceleratorTableA(entries, 2);
  bool opened = false;
  auto loop = [&] {
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
      if (!TranslateAcceleratorA(owner_, table, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
  };
  wintest::Recorder::Get().Clear();
  // A bar that opens anyway is shut at once.
  wintest::Recorder::Get().On(WM_ENTERMENULOOP, [&](HWND, WPARAM, LPARAM) {
    opened = true;
    EndMenu();
    return 0;
  });
  auto key = [&](UINT vk, UINT scan, bool down) {
    HostKey(owner_, vk, scan, false, down, false);
    loop();
  };
  key(VK_MENU, 0x38, true);
  key('F', 0x21, true);
  key('F', 0x21, false);
  key(VK_MENU, 0x38, false);
  key(VK_F10, 0x44, true);
  key(VK_F10, 0x44, false);
  EXPECT_FALSE(opened);
  EXPECT_EQ(wintest::Recorder::Get().WParamsOf(owner_, WM_COMMAND),
            (std::vector<WPARAM>{Pair(900, 1), Pair(901, 1)}));
  // Alt+F got past the accelerator as nothing: no WM_SYSCHAR was made.
  EXPECT_TRUE(wintest::Recorder::Get().WParamsOf(owner_, WM_SYSCHAR).empty());
  DestroyAcceleratorTable(table);

  // Without the accelerators the same keys run the bar.
  wintest::Recorder::Get().Clear();
  EXPECT_EQ(Run({AltWith('F'), Press(VK_RETURN)}), std::vector<WPARAM>{101});
}

TEST_F(MenuBarTest, AltHeldForOtherThingsOpensNothing) {
  struct Case {
    const char* what;
    Action action;
  };
  const Case cases[] = {
      {"Alt with a click", [this] {
         windriver::KeyDown(VK_MENU);
         windriver::Click(owner_, 100, 100);
         windriver::KeyUp(VK_MENU);
       }},
      {"Alt with Shift", [] {
         windriver::KeyDown(VK_MENU);
         windriver::PressKey(VK_SHIFT);
         windriver::KeyUp(VK_MENU);
       }},
      {"Ctrl+Alt+F", [] {
         windriver::KeyDown(VK_CONTROL);
         windriver::KeyDown(VK_MENU);
         windriver::PressKey('F');
         windriver::KeyUp(VK_MENU);
         windriver::KeyUp(VK_CONTROL);
       }},
  };
  for (const Case& c : cases) {
    bool opened = false;
    Run({c.action, [&] { opened = InLoop(); }}, nullptr);
    EXPECT_FALSE(opened) << c.what;
  }
  // A letter typed with Alt is WM_SYSCHAR, never WM_CHAR.
  HWND plain = wintest::MakeWindow("plain");
  ShowWindow(plain, SW_SHOW);
  SetActiveWindow(plain);
  windriver::Pump();
  wintest::Recorder::Get().Clear();
  windriver::KeyDown(VK_MENU, plain);
  windriver::KeyDown('G', plain);
  windriver::TypeText("g", plain);
  windriver::KeyUp('G', plain);
  windriver::KeyUp(VK_MENU, plain);
  EXPECT_EQ(wintest::Recorder::Get().WParamsOf(plain, WM_SYSCHAR), std::vector<WPARAM>{'g'});
  EXPECT_TRUE(wintest::Recorder::Get().WParamsOf(plain, WM_CHAR).empty());
  DestroyWindow(plain);
}

TEST_F(MenuBarTest, PictureOfTheBarWithAnOpenDropDown) {
  std::filesystem::create_directories("test_output");
  bool saved = false;
  Run({PressBar(kFile), ReleaseBar(kFile), Press(VK_DOWN), Press(VK_DOWN), [&] {
         saved = windriver::SaveShownPng(owner_, "test_output\\menubar.png") &&
                 windriver::SaveWindowPng(DropDowns().front(), "test_output\\menubar_dropdown.png");
       },
       Press(VK_ESCAPE), Press(VK_ESCAPE)});
  EXPECT_TRUE(saved);
}

}  // namespace
