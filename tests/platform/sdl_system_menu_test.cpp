// The system commands on a real X display, driven as a user drives it: a
// window manager's minimise, maximise and restore (and its task list) reach
// the window as WM_SYSCOMMAND, and the system menu opens from the keys and
// stays open until a choice, Escape or a click elsewhere.  Each test runs on
// a bare X server and again under a window manager (see x_display.h).
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/sdl/sdl_backend.h"
#include "platform/host/sdl/sdl_windows.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/menu.h"
#include "platform/win/messages.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/platform/sdl_desktop_fixture.h"

namespace {

std::mutex g_mutex;
std::vector<std::pair<HWND, WPARAM>> g_commands;
// Windows whose procedure swallows SC_MINIMIZE (the window cannot be
// minimised), and windows that hide themselves and the window they own
// for it instead (as the editor's main window hides with its palettes).
std::vector<HWND> g_unminimisable;
std::vector<std::pair<HWND, HWND>> g_hiding;

LRESULT CommandProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_SYSCOMMAND && (w & 0xFFF0) == SC_MINIMIZE) {
    std::vector<HWND> hide;
    bool swallow = false;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      g_commands.emplace_back(hwnd, w & 0xFFF0);
      for (HWND h : g_unminimisable) swallow = swallow || h == hwnd;
      for (const auto& [h, owned] : g_hiding)
        if (h == hwnd) hide = {h, owned};
    }
    for (HWND h : hide) ShowWindow(h, SW_HIDE);
    if (swallow || !hide.empty()) return 0;
  } else if (message == WM_SYSCOMMAND) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_commands.emplace_back(hwnd, w & 0xFFF0);
  }
  return DefWindowProcA(hwnd, message, w, l);
}

std::vector<WPARAM> CommandsOf(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<WPARAM> out;
  for (const auto& [h, c] : g_commands)
    if (h == hwnd && c != SC_KEYMENU) out.push_back(c);
  return out;
}

class SdlSystemCommands : public xtest::SdlDesktopTest {
 protected:
  void SetUp() override {
    SdlDesktopTest::SetUp();
    if (IsSkipped()) return;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      g_commands.clear();
      g_unminimisable.clear();
      g_hiding.clear();
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = &CommandProc;
    wc.lpszClassName = "MireluneSystemCommands";
    RegisterClassA(&wc);  // a second registration fails harmlessly
  }

  HWND MakeWindow(const char* title, int x, int y, HWND owner = nullptr, HMENU bar = nullptr) {
    HWND made = CreateWindowExA(0, "MireluneSystemCommands", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, 320,
                                240, owner, bar, nullptr, nullptr);
    made_.push_back(made);
    return made;
  }
  // Serves the messages for a while, as a program does while nothing more
  // comes.
  void Settle() {
    for (int i = 0; i < 40; ++i) {
      windriver::Pump();
      usleep(5000);
    }
  }
};

// The window manager's boxes and task list: each reaches the window as its
// system command, and what the window does is what the desktop shows.
TEST_F(SdlSystemCommands, TheWindowManagersBoxesReachTheWindow) {
  if (!display_.managed()) GTEST_SKIP() << "nothing minimises or maximises a window on a bare X server";
  HWND main = MakeWindow("Main", 40, 60);
  HWND owned = MakeWindow("Owned", 420, 60, main);
  ASSERT_TRUE(PumpUntil([&] { return user_->Focus() == XOf(owned) && GetActiveWindow() == owned; }));

  // Minimised with the window it owns: the request is the owner's, and the
  // desktop's focus leaving with it activates no other window.
  user_->Iconify(XOf(main));
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(main) && user_->WmState(XOf(main)) == 3; }));
  Settle();
  EXPECT_EQ(CommandsOf(main), std::vector<WPARAM>{SC_MINIMIZE});
  EXPECT_TRUE(CommandsOf(owned).empty());
  EXPECT_EQ(GetActiveWindow(), nullptr);

  // Back from the task list.
  user_->Activate(XOf(main));
  EXPECT_TRUE(PumpUntil([&] { return !IsIconic(main) && user_->WmState(XOf(main)) == 1; }));
  EXPECT_EQ(CommandsOf(main), (std::vector<WPARAM>{SC_MINIMIZE, SC_RESTORE}));

  user_->Maximize(XOf(main), true);
  EXPECT_TRUE(PumpUntil([&] { return IsZoomed(main) != FALSE; }));
  user_->Maximize(XOf(main), false);
  EXPECT_TRUE(PumpUntil([&] { return !IsZoomed(main); }));
  EXPECT_EQ(CommandsOf(main), (std::vector<WPARAM>{SC_MINIMIZE, SC_RESTORE, SC_MAXIMIZE, SC_RESTORE}));

  // A window that cannot be minimised is back on the screen at once.
  HWND alone = MakeWindow("Alone", 300, 400);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_unminimisable.push_back(alone);
  }
  ASSERT_TRUE(PumpUntil([&] { return user_->WmState(XOf(alone)) == 1; }));
  user_->Iconify(XOf(alone));
  ASSERT_TRUE(PumpUntil([&] { return CommandsOf(alone) == std::vector<WPARAM>{SC_MINIMIZE}; }));
  EXPECT_TRUE(PumpUntil([&] { return user_->WmState(XOf(alone)) == 1; }))
      << "the window manager still has it minimised";
  EXPECT_FALSE(IsIconic(alone));

  // A window that hides itself and the window it owns instead: the window
  // manager lets go of both, and showing the window again brings back only
  // what the program shows.
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_hiding.emplace_back(main, owned);
  }
  SetActiveWindow(main);
  user_->Iconify(XOf(main));
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(main) && !IsWindowVisible(owned); }));
  EXPECT_TRUE(PumpUntil([&] { return user_->WmState(XOf(main)) != 3 && user_->WmState(XOf(owned)) != 3; }))
      << "the window manager keeps the hidden windows minimised";
  ShowWindow(main, SW_SHOW);
  EXPECT_TRUE(PumpUntil([&] { return user_->WmState(XOf(main)) == 1; }));
  Settle();
  EXPECT_NE(user_->WmState(XOf(owned)), 1) << "the window manager showed the hidden owned window";
  EXPECT_FALSE(IsWindowVisible(owned));
}

// The system menu opens from the keys as it does on the original desktop:
// Alt pressed and released, then Space (with or without a menu bar), and
// Alt+Space.  It stays open until a choice, Escape or a click elsewhere.
// Minimising is offered only where something can bring the window back.
TEST_F(SdlSystemCommands, TheKeysOpenTheSystemMenuUntilItIsClosed) {
  const bool managed = display_.managed();
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 101, "終了(&X)");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "ファイル(&F)");
  HWND plain = MakeWindow("Plain", 40, 60);
  HWND barred = MakeWindow("Barred", 420, 60, nullptr, bar);

  struct Case {
    const char* what;
    HWND window;
    std::vector<std::pair<const char*, bool>> open;  // keys pressed (true) and released
    const char* close;                              // a key, or nullptr for a click elsewhere
    WPARAM chosen;                                  // the command chosen (0: none)
    bool bareOnly;  // a window manager keeps Alt+Space for its own menu
  };
  const std::vector<std::pair<const char*, bool>> altThenSpace{
      {"Alt_L", true}, {"Alt_L", false}, {"space", true}, {"space", false}};
  const std::vector<std::pair<const char*, bool>> altSpace{
      {"Alt_L", true}, {"space", true}, {"space", false}, {"Alt_L", false}};
  const Case cases[] = {
      {"Alt, then Space, closed by Escape", plain, altThenSpace, "Escape", 0, false},
      {"Alt, then Space over a menu bar", barred, altThenSpace, "Escape", 0, false},
      {"Alt+Space, closed by a click elsewhere", plain, altSpace, nullptr, 0, true},
      {"Alt+Space, then a choice", barred, altSpace, "x", SC_MAXIMIZE, true},
      {"Alt, then Space, then a choice", plain, altThenSpace, "x", SC_MAXIMIZE, false},
  };
  for (const Case& c : cases) {
    if (c.bareOnly && managed) continue;
    SCOPED_TRACE(c.what);
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      g_commands.clear();
    }
    ShowWindow(c.window, SW_RESTORE);
    SetActiveWindow(c.window);
    ASSERT_TRUE(PumpUntil([&] { return user_->Focus() == XOf(c.window); }));
    RECT client{};
    GetClientRect(c.window, &client);
    MapWindowPoints(c.window, nullptr, reinterpret_cast<POINT*>(&client), 2);

    // The user's hands on a thread of their own: the program's thread is
    // inside the menu's loop while the menu is open.
    std::atomic<bool> opened{false}, stayed{false}, done{false};
    UINT minimise = 0;
    std::thread user([&] {
      xtest::XUser hands;
      for (const auto& [key, down] : c.open) {
        hands.Key(key, down);
        usleep(100000);  // a person's pace: each key is taken before the next
      }
      HWND menu = nullptr;
      for (int i = 0; i < 2000 && !menu; ++i) {
        menu = xtest::ShownMenuWindow();
        if (!menu) usleep(5000);
      }
      opened = menu != nullptr;
      if (menu) {
        bool open = true;
        for (int i = 0; i < 20 && open; ++i) {
          usleep(25000);
          open = xtest::ShownMenuWindow() == menu;
        }
        stayed = open;
        minimise = GetMenuState(GetSystemMenu(c.window, FALSE), SC_MINIMIZE, MF_BYCOMMAND);
        if (c.close) {
          hands.Keys({c.close});
        } else {
          hands.MoveTo(client.right - 20, client.bottom - 20);
          hands.Click();
        }
      }
      done = true;
    });
    const bool ended = PumpUntil([&] { return done.load() && xtest::ShownMenuWindow() == nullptr; });
    user.join();
    ASSERT_TRUE(opened) << "no system menu opened";
    EXPECT_TRUE(stayed) << "the menu closed by itself";
    EXPECT_TRUE(ended) << "the menu did not close";
    EXPECT_EQ(minimise & MF_GRAYED, managed ? 0u : static_cast<UINT>(MF_GRAYED));
    Settle();
    EXPECT_EQ(CommandsOf(c.window), c.chosen ? std::vector<WPARAM>{c.chosen} : std::vector<WPARAM>{});
    EXPECT_EQ(IsZoomed(c.window) != FALSE, c.chosen == SC_MAXIMIZE);
  }
}

}  // namespace
