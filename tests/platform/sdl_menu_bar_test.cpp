// A window with a menu bar on the SDL2 desktop (under Xvfb when no display
// is set): the desktop window shows the bar above the client area, a real
// SDL click on a bar item opens its drop-down as a desktop window of its
// own below the item, and real SDL keys choose from it.  The pictures are
// saved as test_output/menubar_sdl.png and test_output/menubar_dropdown_sdl.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/gdi/gdi.h"
#include "platform/gfx/png.h"
#include "platform/host/sdl/sdl_backend.h"
#include "platform/host/sdl/sdl_windows.h"
#include "platform/thread/threads.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/menu.h"
#include "platform/win/messages.h"
#include "platform/win/paint.h"
#include "platform/win/test_driver.h"
#include "tests/platform/sdl_desktop_fixture.h"

namespace {

std::vector<WPARAM> g_commands;

LRESULT BarOwnerProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND:
      g_commands.push_back(w);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client{};
      GetClientRect(hwnd, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_APPWORKSPACE));
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcA(hwnd, message, w, l);
  }
}

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

void PushKey(SDL_Window* window, SDL_Scancode code) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = SDL_GetWindowID(window);
  key.key.state = SDL_PRESSED;
  key.key.keysym.scancode = code;
  Push(key);
  key.type = SDL_KEYUP;
  key.key.state = SDL_RELEASED;
  Push(key);
}

TEST(SdlMenuBar, ShownAboveTheClientAreaAndRunByRealEvents) {
  xtest::XDisplay display;
  if (!display.ok()) GTEST_SKIP() << "no X display could be started";
  setenv("SDL_RENDER_DRIVER", "software", 1);
  std::unique_ptr<SdlBackend> made = SdlBackend::Create();
  if (!made) GTEST_SKIP() << "SDL video could not start";
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler notLeaks;  // the X libraries keep blocks of their own
#endif
  SdlBackend* sdl = made.get();
  InstallHost(std::move(made));
  g_commands.clear();

  WNDCLASSA wc{};
  wc.lpfnWndProc = &BarOwnerProc;
  wc.lpszClassName = "MireluneBarOwner";
  RegisterClassA(&wc);
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 101, "新規作成(&N)\tCtrl+N");
  AppendMenuA(file, MF_STRING, 102, "開く(&O)...\tCtrl+O");
  AppendMenuA(file, MF_STRING | MF_GRAYED, 103, "上書き保存(&S)\tCtrl+S");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING | MF_CHECKED, 104, "グリッド表示(&G)");
  AppendMenuA(file, MF_STRING, 105, "終了(&X)");
  HMENU edit = CreatePopupMenu();
  AppendMenuA(edit, MF_STRING, 201, "元に戻す(&U)");
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "ファイル(&F)");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "編集(&E)");
  AppendMenuA(bar, MF_STRING | MF_GRAYED, 301, "テストプレイ(&T)");
  HWND owner = CreateWindowExA(0, "MireluneBarOwner", "メニューバー", WS_OVERLAPPEDWINDOW, 60, 60, 420, 260, nullptr,
                               bar, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(GetMenu(owner), bar);
  ShowWindow(owner, SW_SHOW);
  windriver::Pump();

  // The desktop window is the bar and the client area.
  SdlWindowDisplay* windows = sdl->Windows();
  SDL_Window* native = windows->NativeWindow(owner);
  ASSERT_NE(native, nullptr);
  RECT client{};
  GetClientRect(owner, &client);
  const int barH = GetSystemMetrics(SM_CYMENU);
  int w = 0, h = 0;
  SDL_GetWindowSize(native, &w, &h);
  EXPECT_EQ(w, client.right);
  EXPECT_EQ(h, client.bottom + barH);
  GfxFrame shown;
  ASSERT_TRUE(windows->ReadPixels(owner, &shown));
  const COLORREF menuBar = GetSysColor(COLOR_MENUBAR), work = GetSysColor(COLOR_APPWORKSPACE);
  auto rgb = [](COLORREF c) { return static_cast<std::uint32_t>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)); };
  EXPECT_EQ(shown.At(w - 3, barH / 2), rgb(menuBar));
  EXPECT_EQ(shown.At(w / 2, barH + 20), rgb(work));

  // A real click on "ファイル" (SDL window coordinates: the bar's own top
  // left is 0, 0) opens the drop-down; the pictures are taken while it is
  // open, then real keys choose its first item.
  RECT item{}, band{};
  ASSERT_TRUE(GetMenuItemRect(owner, bar, 0, &item));
  ASSERT_TRUE(wingeometry::MenuBarRect(owner, &band));
  bool pictured = false, ended = false;
  RECT dropRect{};
  windriver::Script([&] {
    HWND drop = xtest::ShownMenuWindow();
    ASSERT_NE(drop, nullptr);
    GetWindowRect(drop, &dropRect);
    GfxFrame withBar, dropDown;
    ASSERT_TRUE(windows->ReadPixels(owner, &withBar));
    ASSERT_TRUE(windows->ReadPixels(drop, &dropDown));
    // The open item is drawn hot.
    EXPECT_EQ(withBar.At(item.left - band.left + 3, barH / 2), rgb(GetSysColor(COLOR_HIGHLIGHT)));
    std::filesystem::create_directories("test_output");
    pictured = SavePng("test_output/menubar_sdl.png", withBar.pixels.data(), withBar.width, withBar.height,
                       withBar.width) &&
               SavePng("test_output/menubar_dropdown_sdl.png", dropDown.pixels.data(), dropDown.width,
                       dropDown.height, dropDown.width);
    PushKey(native, SDL_SCANCODE_DOWN);
    PushKey(native, SDL_SCANCODE_RETURN);
  });
  // The desktop's events come in as messages (the loop then takes them).
  windriver::Script([] { msgqueue::PumpEvents(); });
  windriver::Script([&] {
    EndMenu();  // only when the keys did not end it
    ended = true;
  });
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(native);
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = (item.left + item.right) / 2 - band.left;
  e.button.y = (item.top + item.bottom) / 2 - band.top;
  Push(e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  Push(e);
  windriver::RunModal([&] { return ended && winmenu::KeyWindowOf(GetCurrentThreadId()) == nullptr; });
  windriver::ClearScript();
  windriver::Pump();
  EXPECT_TRUE(pictured);
  EXPECT_EQ(dropRect.left, item.left);
  EXPECT_EQ(dropRect.top, item.bottom);
  EXPECT_EQ(g_commands, std::vector<WPARAM>{101});

  DestroyWindow(owner);
  DestroyMenu(bar);
  windriver::Pump();
  ShutdownHost();
  unsetenv("SDL_RENDER_DRIVER");
}

}  // namespace
