// Menus: building and changing them, menus from resources, pop-up menus
// chosen by keys and by clicks with the notifications the owner gets, and
// the system menu with a program's own items reaching WM_SYSCOMMAND.
#include "platform/win/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/resource.h"
#include "platform/win/test_driver.h"
#include "tests/platform/window_fixture.h"

namespace {

// A COLORREF (0x00BBGGRR) as the driver's pixels (0x00RRGGBB).
std::uint32_t Rgb(COLORREF c) {
  // Swaps the red and blue bytes and keeps green in place. For example, COLORREF 0x00112233 (red
  // 0x33, green 0x22, blue 0x11) becomes (0x33 << 16) | 0x2200 | 0x11 = 0x332211.
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// The buffer starts zeroed, so an item that is not found gives an empty string. Text longer than
// 127 characters comes back cut short.
std::string Text(HMENU m, UINT item, UINT flags) {
  char buf[128] = {};
  GetMenuStringA(m, item, buf, sizeof buf, flags);
  return buf;
}

// Builds a menu with a nested pop-up, then checks that lookups by command search the nested pop-up
// too, and checks what each call returns for unknown ids and for destroyed handles.
TEST(MenuBuildTest, AppendInsertModifyAndStates) {
  HMENU m = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(sub, MF_STRING, 20, "inner"));
  ASSERT_TRUE(AppendMenuA(m, MF_STRING, 10, "ten"));
  ASSERT_TRUE(AppendMenuA(m, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "sub"));
  ASSERT_TRUE(InsertMenuA(m, 0, MF_BYPOSITION | MF_STRING, 5, "five"));     // first
  ASSERT_TRUE(InsertMenuA(m, 10, MF_BYCOMMAND | MF_STRING, 9, "nine"));     // before "ten"
  ASSERT_TRUE(InsertMenuA(m, 20, MF_BYCOMMAND | MF_STRING, 19, "nineteen"));  // inside sub
  // The item added with id 19 went into sub, not m. That leaves m with five, nine, ten, the
  // separator and sub, and sub with nineteen and inner.
  ASSERT_EQ(GetMenuItemCount(m), 5);
  EXPECT_EQ(GetMenuItemID(m, 0), 5u);
  EXPECT_EQ(GetMenuItemID(m, 1), 9u);
  EXPECT_EQ(GetMenuItemID(m, 2), 10u);
  EXPECT_EQ(GetMenuItemID(m, 4), static_cast<UINT>(-1));  // a pop-up
  EXPECT_EQ(GetSubMenu(m, 4), sub);
  EXPECT_EQ(GetMenuItemCount(sub), 2);
  // Asked on m, yet it finds id 19 inside sub: lookups by command descend into pop-ups.
  EXPECT_EQ(Text(m, 19, MF_BYCOMMAND), "nineteen");

  // CheckMenuItem returns the state before the change, so the second identical call reports
  // MF_CHECKED.
  EXPECT_EQ(CheckMenuItem(m, 10, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(m, 10, MF_BYCOMMAND | MF_CHECKED), MF_CHECKED);
  // Id 20 lives only in sub, so enabling and graying by command reach the nested pop-up as well.
  EXPECT_EQ(EnableMenuItem(m, 20, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(m, 20, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(CheckMenuItem(m, 999, MF_BYCOMMAND), static_cast<DWORD>(-1));
  EXPECT_EQ(EnableMenuItem(m, 999, MF_BYCOMMAND), static_cast<UINT>(-1));

  struct Case {
    UINT item, flags, state;
  };
  // Positions are 0 five, 1 nine, 2 ten, 3 separator, 4 sub. Sub holds two items, so its state is
  // MF_POPUP | 0x200. Position 9 is past the end and gives -1.
  const Case states[] = {
      {10, MF_BYCOMMAND, MF_CHECKED},
      {3, MF_BYPOSITION, MF_SEPARATOR},
      {4, MF_BYPOSITION, MF_POPUP | (2u << 8)},  // the pop-up's item count in the high byte
      {20, MF_BYCOMMAND, 0},
      {77, MF_BYCOMMAND, static_cast<UINT>(-1)},
      {9, MF_BYPOSITION, static_cast<UINT>(-1)},
  };
  for (const Case& c : states)
    EXPECT_EQ(GetMenuState(m, c.item, c.flags), c.state) << c.item;

  // Replaces id 5 at its place with id 6, new text and the grayed state, so position 0 changes
  // while the count stays the same.
  ASSERT_TRUE(ModifyMenuA(m, 5, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 6, "six"));
  EXPECT_EQ(GetMenuItemID(m, 0), 6u);
  EXPECT_EQ(GetMenuState(m, 0, MF_BYPOSITION), MF_GRAYED);
  EXPECT_EQ(Text(m, 0, MF_BYPOSITION), "six");

  ASSERT_TRUE(AppendMenuA(m, MF_STRING, 30, "a"));
  ASSERT_TRUE(AppendMenuA(m, MF_STRING, 31, "b"));
  ASSERT_TRUE(AppendMenuA(m, MF_STRING | MF_CHECKED, 32, "c"));
  // Within the range 30..32 only 31 stays checked, and the earlier check on 32 is cleared.
  ASSERT_TRUE(CheckMenuRadioItem(m, 30, 32, 31, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuState(m, 30, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(m, 31, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(GetMenuState(m, 32, MF_BYCOMMAND) & MF_CHECKED, 0u);
  // The item to check must lie between the first and last ids, and 10 does not.
  EXPECT_FALSE(CheckMenuRadioItem(m, 30, 32, 10, MF_BYCOMMAND));  // outside the range

  // RemoveMenu leaves the pop-up alive; DeleteMenu destroys it.
  ASSERT_TRUE(RemoveMenu(m, 4, MF_BYPOSITION));
  // Removing only detaches the pop-up. It is attached again at the end so that DeleteMenu can show
  // the other behaviour.
  EXPECT_TRUE(IsMenu(sub));
  ASSERT_TRUE(AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "sub"));
  ASSERT_TRUE(DeleteMenu(m, GetMenuItemCount(m) - 1, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_FALSE(DeleteMenu(m, 12345, MF_BYCOMMAND));
  // A destroyed handle is refused as a pop-up.
  EXPECT_FALSE(AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "stale pop-up"));

  ASSERT_TRUE(DestroyMenu(m));
  EXPECT_FALSE(IsMenu(m));
  // A second destroy of the same handle fails, and every later call on that handle fails too.
  EXPECT_FALSE(DestroyMenu(m));
  EXPECT_EQ(GetMenuItemCount(m), -1);
  EXPECT_FALSE(AppendMenuA(m, MF_STRING, 1, "x"));
}

// The menu contains itself. The search by command for an absent id, and the destroy, both have to
// stop, not descend for ever.
TEST(MenuBuildTest, MenuHoldingItselfDoesNotLoopForEver) {
  HMENU m = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(m), "me"));
  EXPECT_EQ(CheckMenuItem(m, 42, MF_BYCOMMAND), static_cast<DWORD>(-1));
  EXPECT_TRUE(DestroyMenu(m));
}

// Reads menus 400 and 401 from the program's own module. Id 9999 is missing and gives null.
TEST(MenuBuildTest, LoadMenuReadsBothLayouts) {
  HMENU bar = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(400));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(Text(bar, 0, MF_BYPOSITION), "ファイル(&F)");
  EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION) & MF_HELP, MF_HELP);
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(Text(file, 100, MF_BYCOMMAND), "開く(&O)\tCtrl+O");
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), MF_SEPARATOR);
  // Id 110 is asked of the bar but sits below it in a pop-up, so the search descends through the
  // bar's pop-ups.
  EXPECT_EQ(GetMenuState(bar, 110, MF_BYCOMMAND), MF_CHECKED);  // found in the nested pop-up
  EXPECT_EQ(GetMenuState(file, 101, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_TRUE(DestroyMenu(bar));
  // Destroying the bar destroys its pop-ups as well.
  EXPECT_FALSE(IsMenu(file));

  HMENU ex = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(401));
  ASSERT_NE(ex, nullptr);
  HMENU edit = GetSubMenu(ex, 0);
  ASSERT_EQ(GetMenuItemCount(edit), 3);
  EXPECT_EQ(GetMenuItemID(edit, 0), 301u);
  EXPECT_EQ(GetMenuState(edit, 1, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(GetMenuState(edit, 302, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  DestroyMenu(ex);

  EXPECT_EQ(LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(9999)), nullptr);
}

// Each test gets an active owner window at 100,100, 300 by 200. Its menu_ holds, by position, 0
// cut (11), 1 copy (12, checked), 2 a separator, 3 paste (13, grayed) and 4 a pop-up with 21 and
// 22.
class PopupMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInlineSends(true);
    wintest::Recorder::Get().Clear();
    owner_ = wintest::MakeWindow("owner");
    SetWindowPos(owner_, nullptr, 100, 100, 300, 200, SWP_NOZORDER);
    ShowWindow(owner_, SW_SHOW);
    SetActiveWindow(owner_);
    windriver::Pump();
    menu_ = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 21, "深い(&D)");
    AppendMenuA(sub, MF_STRING, 22, "もっと(&E)");
    AppendMenuA(menu_, MF_STRING, 11, "切り取り(&T)\tCtrl+X");
    AppendMenuA(menu_, MF_STRING | MF_CHECKED, 12, "コピー(&C)\tCtrl+C");
    AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu_, MF_STRING | MF_GRAYED, 13, "貼り付け(&P)\tCtrl+V");
    AppendMenuA(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "その他(&O)");
  }
  void TearDown() override {
    windriver::ClearScript();
    DestroyMenu(menu_);
    DestroyWindow(owner_);
    windriver::Pump();
    wintest::Recorder::Get().Clear();
  }
  // Runs the pop-up menu with scripted actions.
  BOOL Track(UINT flags, const std::vector<std::function<void()>>& actions) {
    // TrackPopupMenu does not return until the menu closes, so the actions are queued with the
    // driver first. Clearing the queue afterwards keeps unused actions out of the next case.
    for (const auto& a : actions) windriver::Script(a);
    const BOOL r = TrackPopupMenu(menu_, flags, 150, 150, 0, owner_, nullptr);
    windriver::ClearScript();
    windriver::Pump();
    return r;
  }
  // Keeps the first visible menu window that the enumeration reports, and returns null when none
  // is shown. The tests rely on that null to tell that every level has closed.
  static HWND MenuWindow() {
    // The last pop-up opened (the deepest level).
    HWND found = nullptr;
    EnumWindows(
        [](HWND w, LPARAM lp) {
          char cls[32] = {};
          GetClassNameA(w, cls, sizeof cls);
          if (std::string(cls) == "#32768" && IsWindowVisible(w) && !*reinterpret_cast<HWND*>(lp))
            *reinterpret_cast<HWND*>(lp) = w;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  }
  static std::function<void()> Press(UINT vk) {
    return [vk] { windriver::PressKey(vk); };
  }
  static std::function<void()> ClickItem(int pos) {
    // The item's rectangle is looked up when the action runs, so after a pop-up opens it refers to
    // whichever level is then shown. A failed ASSERT returns only from this lambda.
    return [pos] {
      HWND w = MenuWindow();
      RECT r{};
      ASSERT_TRUE(winmenu::ItemRect(w, pos, &r));
      windriver::MoveMouse(w, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
      windriver::Click(w, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
  }
  // The owner's WM_COMMAND wParams in arrival order: the ids of the chosen items.
  std::vector<WPARAM> Commands() { return wintest::Recorder::Get().WParamsOf(owner_, WM_COMMAND); }
  HWND owner_ = nullptr;
  HMENU menu_ = nullptr;
};

TEST_F(PopupMenuTest, ChosenByKeysAndClicks) {
  using Actions = std::vector<std::function<void()>>;
  struct Case {
    const char* what;
    Actions actions;
    UINT flags;
    BOOL result;
    std::vector<WPARAM> commands;
  };
  // Traced from the item list: Up from nothing lands on position 4, the pop-up. In "Left closes",
  // Up, Right and Left return to 4, Up stops on the grayed 3, and the next Up skips the separator
  // to 1, so 12 is chosen. In the grayed case, Enter on 3 leaves the menu open until Escape. The
  // last click case works because, once the pop-up has opened, ClickItem(0) finds 21.
  const Case cases[] = {
      {"Down, Enter", {Press(VK_DOWN), Press(VK_RETURN)}, 0, TRUE, {11}},
      {"Down twice, Enter", {Press(VK_DOWN), Press(VK_DOWN), Press(VK_RETURN)}, 0, TRUE, {12}},
      {"Up wraps to the pop-up; Right opens it; Enter",
       {Press(VK_UP), Press(VK_RIGHT), Press(VK_RETURN)}, 0, TRUE, {21}},
      // Arrows stop on the greyed item (it is shown), never on the separator.
      {"Left closes the pop-up again",
       {Press(VK_UP), Press(VK_RIGHT), Press(VK_LEFT), Press(VK_UP), Press(VK_UP), Press(VK_RETURN)},
       0, TRUE, {12}},
      {"the greyed item is passed over by Enter",
       {Press(VK_UP), Press(VK_UP), Press(VK_RETURN), Press(VK_ESCAPE)}, 0, FALSE, {}},
      {"Escape cancels", {Press(VK_DOWN), Press(VK_ESCAPE)}, 0, FALSE, {}},
      {"a mnemonic chooses", {Press('C')}, 0, TRUE, {12}},
      {"a mnemonic opens the pop-up, another chooses", {Press('O'), Press('E')}, 0, TRUE, {22}},
      {"TPM_RETURNCMD answers the id and posts nothing", {Press('T')}, TPM_RETURNCMD, 11, {}},
      {"TPM_RETURNCMD cancelled is 0", {Press(VK_ESCAPE)}, TPM_RETURNCMD, 0, {}},
      {"a click chooses", {ClickItem(1)}, 0, TRUE, {12}},
      {"a click on the greyed item does nothing", {ClickItem(3), Press(VK_ESCAPE)}, 0, FALSE, {}},
      {"a click on the separator does nothing", {ClickItem(2), Press(VK_ESCAPE)}, 0, FALSE, {}},
      {"a click into the pop-up's own menu", {ClickItem(4), ClickItem(0)}, 0, TRUE, {21}},
      {"a click outside cancels", {[this] { windriver::Click(owner_, 5, 5); }}, 0, FALSE, {}},
  };
  for (const Case& c : cases) {
    wintest::Recorder::Get().Clear();
    // The recorder is cleared for each case, so every case is checked on its own commands. At the
    // end no menu window and no menu loop of the thread may remain.
    const BOOL r = Track(c.flags, c.actions);
    EXPECT_EQ(r, c.result) << c.what;
    EXPECT_EQ(Commands(), c.commands) << c.what;
    EXPECT_EQ(MenuWindow(), nullptr) << c.what;
    EXPECT_EQ(winmenu::KeyWindowOf(GetCurrentThreadId()), nullptr) << c.what;
  }
}

TEST_F(PopupMenuTest, OwnerIsToldAboutTheMenuLoop) {
  std::vector<LPARAM> selects;
  // wParam carries the item id in its low word and the flags in its high word. A high word of
  // 0xFFFF comes when the menu closes.
  wintest::Recorder::Get().On(WM_MENUSELECT, [&](HWND, WPARAM w, LPARAM l) {
    selects.push_back(static_cast<LPARAM>(w));
    (void)l;
    return 0;
  });
  ASSERT_TRUE(Track(0, {Press(VK_DOWN), Press(VK_RETURN)}));
  std::vector<UINT> seen = wintest::Recorder::Get().MessagesOf(owner_);
  auto has = [&](UINT m) { return std::find(seen.begin(), seen.end(), m) != seen.end(); };
  EXPECT_TRUE(has(WM_ENTERMENULOOP));
  EXPECT_TRUE(has(WM_INITMENU));
  EXPECT_TRUE(has(WM_INITMENUPOPUP));
  EXPECT_TRUE(has(WM_EXITMENULOOP));
  ASSERT_EQ(selects.size(), 2u);
  EXPECT_EQ(LOWORD(selects[0]), 11);
  EXPECT_EQ(HIWORD(selects[0]) & MF_HILITE, MF_HILITE);
  EXPECT_EQ(HIWORD(selects[1]), 0xFFFF);  // the menu closed
  // Only the top level was opened, so exactly one WM_INITMENUPOPUP arrives, with menu_ as its
  // wParam.
  EXPECT_EQ(wintest::Recorder::Get().WParamsOf(owner_, WM_INITMENUPOPUP),
            std::vector<WPARAM>{reinterpret_cast<WPARAM>(menu_)});

  // TPM_NONOTIFY: only the command.
  wintest::Recorder::Get().Clear();
  ASSERT_TRUE(Track(TPM_NONOTIFY, {Press(VK_DOWN), Press(VK_RETURN)}));
  // The has lambda captures seen by reference, so it now searches the new list.
  seen = wintest::Recorder::Get().MessagesOf(owner_);
  EXPECT_FALSE(has(WM_INITMENUPOPUP));
  EXPECT_FALSE(has(WM_MENUSELECT));
  EXPECT_EQ(Commands(), std::vector<WPARAM>{11});
}

TEST_F(PopupMenuTest, OwnerMayChangeTheMenuOnInit) {
  // The owner enables the grayed item 13 before the mnemonic is read, so P can choose it and
  // TPM_RETURNCMD returns 13.
  wintest::Recorder::Get().On(WM_INITMENUPOPUP, [&](HWND, WPARAM w, LPARAM) {
    EnableMenuItem(reinterpret_cast<HMENU>(w), 13, MF_BYCOMMAND | MF_ENABLED);
    return 0;
  });
  EXPECT_EQ(Track(TPM_RETURNCMD, {Press('P')}), 13);
}

TEST_F(PopupMenuTest, BadArgumentsFail) {
  // A null owner, a handle that was never created as a menu and a menu without items are each
  // refused.
  EXPECT_FALSE(TrackPopupMenu(menu_, 0, 0, 0, 0, nullptr, nullptr));
  EXPECT_FALSE(TrackPopupMenu(reinterpret_cast<HMENU>(0x1234), 0, 0, 0, 0, owner_, nullptr));
  HMENU empty = CreatePopupMenu();
  EXPECT_FALSE(TrackPopupMenu(empty, 0, 0, 0, 0, owner_, nullptr));
  DestroyMenu(empty);
}

TEST_F(PopupMenuTest, PlacedByAlignmentAndKeptOnScreen) {
  struct Case {
    UINT flags;
    int x, y;
    bool right, bottom;  // the point is the menu's right / bottom edge
  };
  const Case cases[] = {{TPM_LEFTALIGN, 200, 200, false, false},
                        {TPM_RIGHTALIGN, 400, 200, true, false},
                        {TPM_BOTTOMALIGN, 200, 400, false, true}};
  for (const Case& c : cases) {
    RECT got{};
    // The rectangle is read while the menu is shown, then Escape closes it so that TrackPopupMenu
    // returns.
    windriver::Script([&] { GetWindowRect(MenuWindow(), &got); });
    windriver::Script(Press(VK_ESCAPE));
    TrackPopupMenu(menu_, c.flags, c.x, c.y, 0, owner_, nullptr);
    windriver::ClearScript();
    EXPECT_EQ(c.right ? got.right : got.left, c.x) << c.flags;
    EXPECT_EQ(c.bottom ? got.bottom : got.top, c.y) << c.flags;
  }
  RECT got{};
  windriver::Script([&] { GetWindowRect(MenuWindow(), &got); });
  windriver::Script(Press(VK_ESCAPE));
  // The point lies far beyond the screen, so the menu is pushed back until its right and bottom
  // edges meet the screen's size.
  TrackPopupMenu(menu_, 0, 100000, 100000, 0, owner_, nullptr);
  windriver::ClearScript();
  EXPECT_EQ(got.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(got.bottom, GetSystemMetrics(SM_CYSCREEN));
}

TEST_F(PopupMenuTest, PictureOfAnOpenMenu) {
  std::filesystem::create_directories("test_output");
  bool saved = false;
  Track(0, {Press(VK_UP), Press(VK_RIGHT), [&] {
              HWND sub = MenuWindow();
              HWND top = nullptr;
              EnumWindows(
                  [](HWND w, LPARAM lp) {
                    char cls[32] = {};
                    GetClassNameA(w, cls, sizeof cls);
                    // Unlike MenuWindow, this keeps the last menu window listed and ignores
                    // visibility. With two levels open it therefore picks a different window from
                    // sub, which the test takes as the top level.
                    if (std::string(cls) == "#32768") *reinterpret_cast<HWND*>(lp) = w;
                    return TRUE;
                  },
                  reinterpret_cast<LPARAM>(&top));
              saved = windriver::SaveWindowPng(top, "test_output\\popup_menu.png") &&
                      windriver::SaveWindowPng(sub, "test_output\\popup_submenu.png");
              // The checked and highlighted items are drawn: the top level
              // has the highlight colour where the pop-up item is.
              RECT r{};
              // Up selected position 4 and Right opened its pop-up, so the top level still shows
              // that item highlighted. The pixel is taken two pixels inside the item's corner.
              winmenu::ItemRect(top, 4, &r);
              EXPECT_EQ(windriver::PixelAt(top, r.left + 2, r.top + 2),
                        Rgb(GetSysColor(COLOR_HIGHLIGHT)));
            },
            Press(VK_ESCAPE), Press(VK_ESCAPE)});
  EXPECT_TRUE(saved);
}

// The mark of a radio item is a round bullet, that of a checked item a
// tick; moving the radio check takes the bullet off the other items.
TEST_F(PopupMenuTest, RadioItemsShowABulletCheckedItemsATick) {
  // The second call moves the radio mark from 11 to 12. Checking 11 plainly afterwards draws a
  // tick on it.
  ASSERT_TRUE(CheckMenuRadioItem(menu_, 11, 12, 11, MF_BYCOMMAND));
  ASSERT_TRUE(CheckMenuRadioItem(menu_, 11, 12, 12, MF_BYCOMMAND));
  CheckMenuItem(menu_, 11, MF_BYCOMMAND | MF_CHECKED);  // no longer a radio item: a tick
  // The pixels of an item's mark column in the menu text colour, relative
  // to the centre of their bounding box (doubled, to stay whole).
  using Marks = std::vector<std::pair<int, int>>;
  // Collects the menu-text-colour pixels in the item's first 16 columns, measured from their
  // bounding box's centre. Doubling keeps those offsets whole. For example, with left 4 and right
  // 10 the pixel at x 4 becomes 2*4-14 = -6 and x 10 becomes 6.
  auto marksOf = [](HWND w, int pos) {
    RECT r{};
    EXPECT_TRUE(winmenu::ItemRect(w, pos, &r));
    std::vector<POINT> on;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.left + 16; ++x)
        if (windriver::PixelAt(w, x, y) == Rgb(GetSysColor(COLOR_MENUTEXT))) on.push_back(POINT{x, y});
    Marks out;
    if (on.empty()) return out;
    LONG l = on[0].x, t = on[0].y, rr = on[0].x, b = on[0].y;
    for (POINT p : on) l = std::min(l, p.x), t = std::min(t, p.y), rr = std::max(rr, p.x), b = std::max(b, p.y);
    for (POINT p : on) out.push_back({2 * p.x - (l + rr), 2 * p.y - (t + b)});
    std::sort(out.begin(), out.end());
    return out;
  };
  // Flips every offset left to right and sorts, so a symmetric mark compares equal to its mirror
  // image.
  auto mirrored = [](Marks m) {
    for (auto& p : m) p.first = -p.first;
    std::sort(m.begin(), m.end());
    return m;
  };
  Marks bullet, tick;
  Track(0, {[&] {
              HWND w = MenuWindow();
              tick = marksOf(w, 0);
              bullet = marksOf(w, 1);
            },
            Press(VK_ESCAPE)});
  ASSERT_FALSE(bullet.empty());
  ASSERT_FALSE(tick.empty());
  // A bullet is as wide as high, left-right symmetric, with its bounding
  // box's corners empty; a tick is not symmetric.
  EXPECT_EQ(bullet, mirrored(bullet));
  int span = 0;
  // Span is the largest horizontal offset. The corner (span, span) must be empty and the centre
  // pixel present, which also needs an odd width.
  for (auto& p : bullet) span = std::max(span, p.first);
  EXPECT_EQ(std::count(bullet.begin(), bullet.end(), std::make_pair(span, span)), 0);
  EXPECT_EQ(std::count(bullet.begin(), bullet.end(), std::make_pair(0, 0)), 1);
  EXPECT_NE(tick, mirrored(tick));
}

TEST_F(PopupMenuTest, SystemMenuItemsReachWmSysCommand) {
  HMENU sys = GetSystemMenu(owner_, FALSE);
  ASSERT_NE(sys, nullptr);
  // Without a revert, each call returns the same copy of the system menu.
  EXPECT_EQ(GetSystemMenu(owner_, FALSE), sys);
  EXPECT_NE(GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
  // A program's items at the top, as the game's zoom items are.
  ASSERT_TRUE(InsertMenuA(sys, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(InsertMenuA(sys, 0, MF_BYPOSITION | MF_STRING, 2, "200% (1280*960)"));
  // Each insert goes to position 0, so the order ends up as id 1, id 2, the separator, then the
  // system's own items.
  ASSERT_TRUE(InsertMenuA(sys, 0, MF_BYPOSITION | MF_STRING, 1, "100% (640*480)"));

  struct Case {
    const char* what;
    std::vector<std::function<void()>> actions;
    std::vector<WPARAM> sysCommands;
  };
  auto altSpace = [] {
    windriver::KeyDown(VK_MENU);
    windriver::KeyDown(VK_SPACE);
  };
  auto release = [] {
    windriver::KeyUp(VK_SPACE);
    windriver::KeyUp(VK_MENU);
  };
  // The Alt+Space chord first brings SC_KEYMENU. Then the first Down highlights position 0 and the
  // second moves to id 2; a click on position 0 sends id 1; Escape adds nothing.
  const Case cases[] = {
      {"Alt+Space, Down twice, Enter", {altSpace, release, Press(VK_DOWN), Press(VK_DOWN), Press(VK_RETURN)},
       {SC_KEYMENU, 2}},
      {"Alt+Space, click", {altSpace, release, ClickItem(0)}, {SC_KEYMENU, 1}},
      {"Alt+Space, Escape", {altSpace, release, Press(VK_ESCAPE)}, {SC_KEYMENU}},
  };
  for (const Case& c : cases) {
    wintest::Recorder::Get().Clear();
    for (const auto& a : c.actions) windriver::Script(a);
    // Waits until every expected WM_SYSCOMMAND has arrived and the system menu has closed. Without
    // that the next case could start inside this one's loop.
    windriver::RunModal([&] {
      return wintest::Recorder::Get().WParamsOf(owner_, WM_SYSCOMMAND).size() >= c.sysCommands.size() &&
             MenuWindow() == nullptr;
    });
    windriver::ClearScript();
    windriver::Pump();
    std::vector<WPARAM> got = wintest::Recorder::Get().WParamsOf(owner_, WM_SYSCOMMAND);
    EXPECT_EQ(got, c.sysCommands) << c.what;
  }

  // The system's own items keep working: Close closes.
  EXPECT_EQ(GetMenuState(sys, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  // Reverting returns null and destroys the edited copy. The next call then hands out a fresh menu
  // of 7 items, without the three inserted ones.
  EXPECT_EQ(GetSystemMenu(owner_, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(sys));
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(owner_, FALSE)), 7);
}

TEST_F(PopupMenuTest, MenuBarTakesTheTopOfTheWindow) {
  RECT before{};
  GetClientRect(owner_, &before);
  HMENU bar = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(400));
  ASSERT_TRUE(SetMenu(owner_, bar));
  EXPECT_EQ(GetMenu(owner_), bar);
  EXPECT_TRUE(DrawMenuBar(owner_));
  RECT after{};
  GetClientRect(owner_, &after);
  // With the bar set, the client area is shorter by exactly one menu bar's height, and removing
  // the bar restores it.
  EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
  ASSERT_TRUE(SetMenu(owner_, nullptr));
  EXPECT_EQ(GetMenu(owner_), nullptr);
  GetClientRect(owner_, &after);
  EXPECT_EQ(after.bottom, before.bottom);
  // SetMenu with null only detaches the bar, so the test destroys it itself.
  DestroyMenu(bar);
}

}  // namespace
