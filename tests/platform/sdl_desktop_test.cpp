// The SDL2 backend as the desktop of the window layer: two top-level
// windows become two SDL windows, their painted backing stores are shown,
// and real SDL events (pushed into SDL's queue) come back as window messages:
// a click on a child window of the second window and text typed into it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/gdi/gdi.h"
#include "platform/gfx/png.h"
#include "platform/host/sdl/sdl_backend.h"
#include "platform/host/sdl/sdl_windows.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/messages.h"
#include "platform/win/paint.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/platform/x_display.h"

namespace {

struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Seen> g_seen;

// Windows fill their client area with the colour in their user data.
LRESULT PaintingProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_CHAR:
    case WM_KEYDOWN:
      g_seen.push_back(Seen{hwnd, message, w, l});
      if (message == WM_LBUTTONDOWN) SetFocus(hwnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client{};
      GetClientRect(hwnd, &client);
      HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
      FillRect(dc, &client, brush);
      DeleteObject(brush);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcA(hwnd, message, w, l);
  }
}

HWND MakePainted(const char* title, DWORD style, int x, int y, int w, int h, HWND parent, COLORREF colour, int id = 0) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &PaintingProc;
  wc.lpszClassName = "MirelunePainted";
  RegisterClassA(&wc);  // a second registration fails harmlessly
  HWND hwnd = CreateWindowExA(0, "MirelunePainted", title, style, x, y, w, h, parent,
                              reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
  InvalidateRect(hwnd, nullptr, TRUE);
  return hwnd;
}

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

TEST(SdlDesktopSmoke, TwoWindowsTakeRealClicksAndTyping) {
  xtest::XDisplay display;
  if (!display.ok()) GTEST_SKIP() << "no X display could be started";
  setenv("SDL_RENDER_DRIVER", "software", 1);
  std::unique_ptr<SdlBackend> made = SdlBackend::Create();
  if (!made) GTEST_SKIP() << "SDL video could not start";
#if defined(__SANITIZE_ADDRESS__)
  // The X libraries of shown windows and their input method keep blocks that
  // the leak checker cannot put down to a library once they are unloaded.
  __lsan::ScopedDisabler notLeaks;
#endif
  SdlBackend* sdl = made.get();
  InstallHost(std::move(made));
  g_seen.clear();

  const DWORD top = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  HWND first = MakePainted("一", top, 40, 40, 200, 150, nullptr, RGB(0, 0, 255));
  HWND second = MakePainted("二", top, 300, 60, 240, 180, nullptr, RGB(255, 255, 0));
  HWND button = MakePainted("", WS_CHILD | WS_VISIBLE, 20, 30, 60, 40, second, RGB(255, 0, 0), 7);
  ASSERT_TRUE(first && second && button);
  windriver::Pump();

  SdlWindowDisplay* windows = sdl->Windows();
  SDL_Window* firstNative = windows->NativeWindow(first);
  SDL_Window* secondNative = windows->NativeWindow(second);
  ASSERT_NE(firstNative, nullptr);
  ASSERT_NE(secondNative, nullptr);
  EXPECT_TRUE(SDL_GetWindowFlags(secondNative) & SDL_WINDOW_SHOWN);
  RECT client{};
  GetClientRect(second, &client);
  int w = 0, h = 0;
  SDL_GetWindowSize(secondNative, &w, &h);
  EXPECT_EQ(w, client.right);
  EXPECT_EQ(h, client.bottom);
  EXPECT_EQ(std::string(SDL_GetWindowTitle(secondNative)), reinterpret_cast<const char*>(u8"二"));

  // A click inside the child (client coordinates of the second window).
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(secondNative);
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = 30;
  e.button.y = 45;
  Push(e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  Push(e);
  windriver::Pump();
  ASSERT_GE(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].hwnd, button);
  EXPECT_EQ(g_seen[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(LOWORD(g_seen[0].lParam), 10);  // the child's own client coordinates
  EXPECT_EQ(HIWORD(g_seen[0].lParam), 15);
  EXPECT_EQ(g_seen[1].message, WM_LBUTTONUP);
  EXPECT_EQ(GetFocus(), button);

  // A key and typed text: the key as its virtual-key code, the text as
  // Shift-JIS characters (a double-byte one as two, lead byte first).
  g_seen.clear();
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = SDL_GetWindowID(secondNative);
  key.key.state = SDL_PRESSED;
  key.key.keysym.scancode = SDL_SCANCODE_A;
  key.key.keysym.sym = SDLK_a;
  Push(key);
  key.type = SDL_KEYUP;
  key.key.state = SDL_RELEASED;
  Push(key);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = SDL_GetWindowID(secondNative);
  std::strcpy(text.text.text, reinterpret_cast<const char*>(u8"aあ"));
  Push(text);
  windriver::Pump();
  std::vector<Seen> keys, chars;
  for (const Seen& s : g_seen) (s.message == WM_KEYDOWN ? keys : chars).push_back(s);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].hwnd, button);
  EXPECT_EQ(keys[0].wParam, 0x41u);
  EXPECT_EQ((keys[0].lParam >> 16) & 0xFF, 0x1E);  // its scan code
  ASSERT_EQ(chars.size(), 3u);
  EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>('a'));
  EXPECT_EQ(chars[1].wParam, 0x82u);
  EXPECT_EQ(chars[2].wParam, 0xA0u);

  // What the desktop shows is what the windows painted.
  GfxFrame shown;
  ASSERT_TRUE(windows->ReadPixels(second, &shown));
  ASSERT_GE(shown.width, 100);
  EXPECT_EQ(shown.At(40, 50), 0xFF0000u);   // the child
  EXPECT_EQ(shown.At(150, 100), 0xFFFF00u);  // the second window around it
  GfxFrame other;
  ASSERT_TRUE(windows->ReadPixels(first, &other));
  EXPECT_EQ(other.At(10, 10), 0x0000FFu);
  if (const char* dir = std::getenv("MIRELUNE_SDL_SHOT")) {
    SavePng((std::string(dir) + "/first.png").c_str(), other.pixels.data(), other.width, other.height, other.width);
    SavePng((std::string(dir) + "/second.png").c_str(), shown.pixels.data(), shown.width, shown.height, shown.width);
  }

  // An owned pop-up (a pop-up list) has no frame and is no window of its
  // own for the desktop; an unowned one (the game's full-screen window) keeps
  // its place in the task bar.
  HWND list = MakePainted("", WS_POPUP | WS_VISIBLE, 320, 100, 80, 60, second, RGB(0, 255, 0));
  HWND bare = MakePainted("裸", WS_POPUP | WS_VISIBLE, 0, 0, 80, 60, nullptr, RGB(0, 255, 0));
  windriver::Pump();
  ASSERT_NE(windows->NativeWindow(list), nullptr);
  ASSERT_NE(windows->NativeWindow(bare), nullptr);
  const Uint32 listFlags = SDL_GetWindowFlags(windows->NativeWindow(list));
  EXPECT_TRUE(listFlags & SDL_WINDOW_BORDERLESS);
  EXPECT_TRUE(listFlags & SDL_WINDOW_POPUP_MENU);
  EXPECT_TRUE(listFlags & SDL_WINDOW_SKIP_TASKBAR);
  const Uint32 bareFlags = SDL_GetWindowFlags(windows->NativeWindow(bare));
  EXPECT_TRUE(bareFlags & SDL_WINDOW_BORDERLESS);
  EXPECT_FALSE(bareFlags & SDL_WINDOW_SKIP_TASKBAR);
  DestroyWindow(list);
  DestroyWindow(bare);

  // The desktop's close box comes back as the window's close.
  Push(SDL_Event{});
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.windowID = SDL_GetWindowID(firstNative);
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(close);
  windriver::Pump();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(windows->NativeWindow(first), nullptr);

  DestroyWindow(second);
  EXPECT_EQ(windows->NativeWindow(second), nullptr);
  ShutdownHost();
  unsetenv("SDL_RENDER_DRIVER");
}

}  // namespace
