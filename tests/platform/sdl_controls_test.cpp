// Controls on the SDL2 desktop (under Xvfb when no display is set) driven by
// real X input: xdotool moves the pointer, clicks and presses keys on the
// display as a person would, whether or not a window manager runs.  The
// pop-ups (a drop-down list, a tooltip) never take the activation or the
// keyboard from the dialog.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <SDL_syswm.h>

#include "platform/base/sjis.h"
#include "platform/gfx/png.h"
#include "platform/host/sdl/sdl_backend.h"
#include "platform/host/sdl/sdl_windows.h"
#include "platform/thread/threads.h"
#include "platform/win/commctrl/commctrl.h"
#include "platform/win/controls/controls.h"
#include "platform/win/dialog.h"
#include "platform/win/dialog_template.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "tests/platform/combo_list.h"
#include "tests/platform/dialog_items.h"
#include "tests/platform/x_display.h"

extern char** environ;

namespace {

using wintest::Command;
std::vector<Command> g_commands;

INT_PTR RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND) {
    g_commands.push_back({LOWORD(wParam), HIWORD(wParam)});
    return TRUE;
  }
  return FALSE;
}

using wintest::Item;

// Runs xdotool with the arguments on the display; true when it succeeded.
bool XDoTool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  const int rc = posix_spawnp(&pid, "xdotool", &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the desktop's events until `done` holds (or a generous number of
// rounds has passed: the X server answers at its own pace).
bool PumpDesktopUntil(const std::function<bool()>& done, int rounds = 400) {
  for (int round = 0; round < rounds; ++round) {
    msgqueue::PumpEvents();
    windriver::Pump();
    if (done()) return true;
    usleep(5000);
  }
  return done();
}

// Runs the desktop's events for a while.
void PumpDesktopFor(int ms) {
  for (int waited = 0; waited < ms; waited += 5) {
    msgqueue::PumpEvents();
    windriver::Pump();
    usleep(5000);
  }
}

class SdlControls : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.ok()) GTEST_SKIP() << "no X display could be started";
    if (!XDoTool({"version"})) GTEST_SKIP() << "xdotool is missing (scripts/deps.sh installs it)";
    setenv("SDL_RENDER_DRIVER", "software", 1);
    std::unique_ptr<SdlBackend> made = SdlBackend::Create();
    if (!made) GTEST_SKIP() << "SDL video could not start";
    sdl_ = made.get();
    InstallHost(std::move(made));
    g_commands.clear();
  }
  void TearDown() override {
    if (pressed_) ReleaseLeft();
    if (dialog_ != nullptr && IsWindow(dialog_)) DestroyWindow(dialog_);
    if (sdl_ != nullptr) ShutdownHost();
    unsetenv("SDL_RENDER_DRIVER");
  }
  // A dialog with a drop-down list (id 80) of `count` items and a button
  // (id 81), shown, with the desktop's keyboard.
  // `height`: the dialog's in dialog units (a low one leaves the open list
  // reaching out of the dialog).
  HWND MakeDialog(DWORD comboStyle, int count, short height = 120) {
    DialogTemplate t;
    t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE;
    t.x = 40, t.y = 30;
    t.cx = 160, t.cy = height;
    t.pointSize = 9;
    t.faceName = u"ＭＳ Ｐゴシック";
    t.items = {Item("ComboBox", 80, "", comboStyle | WS_VSCROLL | WS_TABSTOP, 10, 10, 100, 80),
               Item("Button", 81, "OK", BS_PUSHBUTTON | WS_TABSTOP, 10, 90, 50, 14)};
    bytes_ = WriteDialogTemplate(t);
    dialog_ = CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes_.data()), nullptr,
                                         RecordingProc, 0);
    if (dialog_ == nullptr) return nullptr;
    combo_ = GetDlgItem(dialog_, 80);
    for (int i = 0; i < count; ++i) {
      const std::string text = "項目 " + std::to_string(i);
      SendMessageA(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageA(combo_, CB_SETCURSEL, 0, 0);
    windriver::Pump();
    SDL_Window* native = sdl_->Windows()->NativeWindow(dialog_);
    PumpDesktopUntil([&] { return native && (SDL_GetWindowFlags(native) & SDL_WINDOW_INPUT_FOCUS); });
    return dialog_;
  }
  // xdotool's move of the pointer to a point of a window (client
  // coordinates), given in the coordinates of its top-level window's X
  // window (a window manager may still be placing the window), followed by
  // `then` in the same run so that nothing comes between.  The pointer is
  // moved next to the point first: a window moved under a pointer that
  // stands still is told no new place of the pointer.
  std::vector<std::string> MoveTo(HWND hwnd, int x, int y, std::vector<std::string> then = {}) {
    HWND top = GetAncestor(hwnd, GA_ROOT);
    POINT p{x, y};
    MapWindowPoints(hwnd, top, &p, 1);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl_->Windows()->NativeWindow(top), &info) || info.subsystem != SDL_SYSWM_X11)
      return {"no-x11-window"};
    const std::string window = std::to_string(info.info.x11.window);
    std::vector<std::string> args{"mousemove", "--window", window, std::to_string(p.x + 1), std::to_string(p.y),
                                  "mousemove", "--window", window, std::to_string(p.x), std::to_string(p.y)};
    args.insert(args.end(), then.begin(), then.end());
    return args;
  }
  bool PointerTo(HWND hwnd, int x, int y) { return XDoTool(MoveTo(hwnd, x, y)); }
  bool ClickAt(HWND hwnd, int x, int y) { return XDoTool(MoveTo(hwnd, x, y, {"click", "1"})); }
  // The left button pressed there and held down, let go at the end of the
  // test whatever happens.
  bool PressLeftAt(HWND hwnd, int x, int y) {
    pressed_ = XDoTool(MoveTo(hwnd, x, y, {"mousedown", "1"}));
    return pressed_;
  }
  bool ReleaseLeft() {
    pressed_ = false;
    return XDoTool({"mouseup", "1"});
  }
  std::vector<WORD> Codes() const { return wintest::CodesOf(g_commands, 80, {CBN_SETFOCUS, CBN_KILLFOCUS}); }
  // What the desktop shows of a top-level window, saved as a picture.
  void SavePicture(HWND top, const char* path) {
    GfxFrame shown;
    ASSERT_TRUE(sdl_->Windows()->ReadPixels(top, &shown));
    std::filesystem::create_directories("test_output");
    EXPECT_TRUE(SavePng(path, shown.pixels.data(), shown.width, shown.height, shown.width));
  }
  bool Dropped() const { return SendMessageA(combo_, CB_GETDROPPEDSTATE, 0, 0) != 0; }

  xtest::XDisplay display_;
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler notLeaks_;  // the X libraries keep blocks of their own
#endif
  SdlBackend* sdl_ = nullptr;
  std::vector<BYTE> bytes_;
  HWND dialog_ = nullptr;
  HWND combo_ = nullptr;
  bool pressed_ = false;
};

// A click on the arrow opens the list below the box and it stays open; the
// desktop's keyboard stays with the dialog; a click on an item chooses it.
TEST_F(SdlControls, AClickOnTheArrowOpensTheListAndAClickOnAnItemChoosesIt) {
  ASSERT_NE(MakeDialog(CBS_DROPDOWNLIST, 5), nullptr);
  SDL_Window* native = sdl_->Windows()->NativeWindow(dialog_);
  RECT rc{};
  GetClientRect(combo_, &rc);
  ASSERT_TRUE(ClickAt(combo_, rc.right - 6, rc.bottom / 2));
  EXPECT_TRUE(PumpDesktopUntil([&] { return Dropped(); }));
  PumpDesktopFor(300);
  ASSERT_TRUE(Dropped());
  HWND list = wintest::DroppedListOf(combo_);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_EQ(GetCapture(), list);
  EXPECT_EQ(GetActiveWindow(), dialog_);
  EXPECT_EQ(GetFocus(), combo_);
  EXPECT_EQ(SDL_GetKeyboardFocus(), native);
  RECT box{}, shown{};
  GetWindowRect(combo_, &box);
  GetWindowRect(list, &shown);
  EXPECT_EQ(shown.top, box.bottom);
  EXPECT_EQ(shown.left, box.left);
  SavePicture(wintest::DropDownOf(combo_), "test_output/combo_open_sdl.png");
  // The third item, by a real click on it.
  const int itemH = static_cast<int>(SendMessageA(combo_, CB_GETITEMHEIGHT, 0, 0));
  ASSERT_TRUE(ClickAt(list, 10, itemH * 2 + itemH / 2));
  EXPECT_TRUE(PumpDesktopUntil([&] { return !Dropped(); }));
  EXPECT_EQ(SendMessageA(combo_, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetFocus(), combo_);
  EXPECT_TRUE(PumpDesktopUntil([&] { return SDL_GetKeyboardFocus() == native; }));
}

// The keys open and close the list on the desktop too: F4 and Escape,
// Alt+Down and Enter; a click on the face opens it and a click beside it
// closes it without a choice.
TEST_F(SdlControls, KeysAndAClickBesideOpenAndCloseTheList) {
  ASSERT_NE(MakeDialog(CBS_DROPDOWNLIST, 5), nullptr);
  RECT rc{};
  GetClientRect(combo_, &rc);
  struct Case {
    const char* what;
    std::function<bool()> open;
    std::function<bool()> close;
    int selection;
    std::vector<WORD> codes;
  };
  auto keys = [](std::vector<std::string> names) {
    return [names] {
      std::vector<std::string> args{"key", "--delay", "30"};
      args.insert(args.end(), names.begin(), names.end());
      return XDoTool(args);
    };
  };
  const Case cases[] = {
      {"F4, Down, Escape", keys({"F4"}), keys({"Down", "Escape"}), 0,
       {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}},
      {"Alt+Down, Down, Enter", keys({"alt+Down"}), keys({"Down", "Return"}), 1,
       {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
      {"F4, Down, Alt+Up", keys({"F4"}), keys({"Down", "alt+Up"}), 2,
       {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
      {"a click on the face, a click beside the list", [&] { return ClickAt(combo_, 10, rc.bottom / 2); },
       [&] { return ClickAt(dialog_, 3, 3); }, 2, {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}},
  };
  for (const Case& c : cases) {
    g_commands.clear();
    ASSERT_TRUE(c.open()) << c.what;
    EXPECT_TRUE(PumpDesktopUntil([&] { return Dropped(); })) << c.what;
    PumpDesktopFor(100);
    EXPECT_TRUE(Dropped()) << c.what;
    ASSERT_TRUE(c.close()) << c.what;
    EXPECT_TRUE(PumpDesktopUntil([&] { return !Dropped(); })) << c.what;
    PumpDesktopFor(50);
    EXPECT_EQ(SendMessageA(combo_, CB_GETCURSEL, 0, 0), c.selection) << c.what;
    EXPECT_EQ(Codes(), c.codes) << c.what;
  }
}

// A long list scrolls on the desktop by the wheel and by its scroll bar,
// and stays open until an item is clicked.
TEST_F(SdlControls, ALongListScrollsByTheWheelAndItsBar) {
  ASSERT_NE(MakeDialog(CBS_DROPDOWNLIST, 30), nullptr);
  RECT rc{};
  GetClientRect(combo_, &rc);
  ASSERT_TRUE(ClickAt(combo_, rc.right - 6, rc.bottom / 2));
  ASSERT_TRUE(PumpDesktopUntil([&] { return Dropped(); }));
  HWND list = wintest::DroppedListOf(combo_);
  ASSERT_NE(list, nullptr);
  RECT inner{};
  GetClientRect(list, &inner);
  const int itemH = static_cast<int>(SendMessageA(combo_, CB_GETITEMHEIGHT, 0, 0));
  auto top = [&] { return static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)); };
  // The wheel turned down over the list.
  ASSERT_TRUE(XDoTool(MoveTo(list, 10, itemH / 2, {"click", "5"})));
  EXPECT_TRUE(PumpDesktopUntil([&] { return top() == 3; }));
  // The bar's lower arrow.
  ASSERT_TRUE(ClickAt(list, inner.right + 8, inner.bottom - 4));
  EXPECT_TRUE(PumpDesktopUntil([&] { return top() == 4; }));
  PumpDesktopFor(100);
  EXPECT_TRUE(Dropped());
  SavePicture(wintest::DropDownOf(combo_), "test_output/combo_scrolled_sdl.png");
  // The first row shown now is item 4.
  ASSERT_TRUE(ClickAt(list, 10, itemH / 2));
  EXPECT_TRUE(PumpDesktopUntil([&] { return !Dropped(); }));
  EXPECT_EQ(SendMessageA(combo_, CB_GETCURSEL, 0, 0), 4);
  EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

// Typing on the desktop: End, Shift+Home and Delete empty a field; typing
// and Ctrl+Z take back the whole word typed, a second Ctrl+Z brings it back.
TEST_F(SdlControls, SelectionKeysAndUndoInAnEdit) {
  ASSERT_NE(MakeDialog(CBS_DROPDOWN, 3), nullptr);
  HWND edit = GetWindow(combo_, GW_CHILD);
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  auto text = [&] {
    char buffer[64] = {};
    GetWindowTextA(edit, buffer, sizeof buffer);
    return std::string(buffer);
  };
  SetWindowTextA(combo_, "hello world");
  ASSERT_TRUE(XDoTool({"key", "--delay", "30", "End", "shift+Home", "Delete"}));
  EXPECT_TRUE(PumpDesktopUntil([&] { return text().empty(); })) << text();
  ASSERT_TRUE(XDoTool({"type", "--delay", "30", "abc"}));
  EXPECT_TRUE(PumpDesktopUntil([&] { return text() == "abc"; })) << text();
  ASSERT_TRUE(XDoTool({"key", "ctrl+z"}));
  EXPECT_TRUE(PumpDesktopUntil([&] { return text().empty(); })) << text();
  ASSERT_TRUE(XDoTool({"key", "ctrl+z"}));
  EXPECT_TRUE(PumpDesktopUntil([&] { return text() == "abc"; })) << text();
}

// A tooltip shown over the dialog leaves it the activation and the
// keyboard: a key pressed next reaches the dialog's focus.
TEST_F(SdlControls, ATooltipLeavesTheDialogTheKeyboard) {
  ASSERT_NE(MakeDialog(CBS_DROPDOWNLIST, 3), nullptr);
  SDL_Window* native = sdl_->Windows()->NativeWindow(dialog_);
  InitCommonControls();
  HWND button = GetDlgItem(dialog_, 81);
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                             dialog_, nullptr, nullptr, nullptr);
  ASSERT_NE(tip, nullptr);
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_SUBCLASS | TTF_IDISHWND;
  tool.hwnd = dialog_;
  tool.uId = reinterpret_cast<UINT_PTR>(button);
  tool.lpszText = const_cast<char*>("決定");
  ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
  SetFocus(combo_);
  ASSERT_TRUE(PointerTo(button, 5, 5));
  ASSERT_TRUE(PointerTo(button, 7, 6));
  ASSERT_TRUE(PumpDesktopUntil([&] { return IsWindowVisible(tip) != FALSE; }));
  PumpDesktopFor(200);
  EXPECT_EQ(GetActiveWindow(), dialog_);
  EXPECT_EQ(GetFocus(), combo_);
  EXPECT_EQ(SDL_GetKeyboardFocus(), native);
  ASSERT_TRUE(XDoTool({"key", "F4"}));
  EXPECT_TRUE(PumpDesktopUntil([&] { return Dropped(); }));
  DestroyWindow(tip);
}

// A press on the arrow dragged onto an item of the list, which reaches out
// of the dialog, and released there chooses the item.
TEST_F(SdlControls, APressDraggedOntoAnItemChoosesIt) {
  ASSERT_NE(MakeDialog(CBS_DROPDOWNLIST, 5, 30), nullptr);
  RECT rc{}, dialog{}, shown{};
  GetClientRect(combo_, &rc);
  ASSERT_TRUE(PressLeftAt(combo_, rc.right - 6, rc.bottom / 2));
  ASSERT_TRUE(PumpDesktopUntil([&] { return Dropped(); }));
  HWND list = wintest::DroppedListOf(combo_);
  GetWindowRect(dialog_, &dialog);
  GetWindowRect(list, &shown);
  EXPECT_GT(shown.bottom, dialog.bottom);  // the last items lie below the dialog
  // From the arrow down to the last item, in the list's coordinates.
  const int itemH = static_cast<int>(SendMessageA(combo_, CB_GETITEMHEIGHT, 0, 0));
  POINT from{rc.right - 6, rc.bottom / 2};
  MapWindowPoints(combo_, list, &from, 1);
  const POINT to{10, itemH * 4 + itemH / 2};
  for (int step = 1; step <= 4; ++step) {
    ASSERT_TRUE(PointerTo(list, from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4));
    PumpDesktopFor(20);
  }
  EXPECT_TRUE(PumpDesktopUntil([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == 4; }));
  ASSERT_TRUE(ReleaseLeft());
  EXPECT_TRUE(PumpDesktopUntil([&] { return !Dropped(); }));
  EXPECT_EQ(SendMessageA(combo_, CB_GETCURSEL, 0, 0), 4);
  EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

// A click on the arrow of a dialog that another window holds the keyboard
// from opens the list and activates the dialog (a window manager gives the
// dialog the keyboard with that same click).
TEST_F(SdlControls, AClickOnAnInactiveDialogOpensItsList) {
  ASSERT_NE(MakeDialog(CBS_DROPDOWNLIST, 3), nullptr);
  HWND other = CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes_.data()), nullptr,
                                          RecordingProc, 0);
  ASSERT_NE(other, nullptr);
  SetWindowPos(other, nullptr, 500, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SDL_Window* otherNative = sdl_->Windows()->NativeWindow(other);
  // The click must find the dialog, not the other window still over it: the
  // desktop shows the other window where it was put (a window manager frames
  // it where it first showed, then moves it).
  ASSERT_TRUE(PumpDesktopUntil([&] {
    RECT put{};
    GetWindowRect(other, &put);
    POINT client{0, 0};
    ClientToScreen(other, &client);
    int x = 0, y = 0;
    SDL_GetWindowPosition(otherNative, &x, &y);
    return put.left == 500 && put.top == 300 && x == client.x && y == client.y;
  }));
  SDL_SetWindowInputFocus(otherNative);
  ASSERT_TRUE(PumpDesktopUntil([&] { return SDL_GetKeyboardFocus() == otherNative && GetActiveWindow() == other; }));
  RECT rc{};
  GetClientRect(combo_, &rc);
  ASSERT_TRUE(ClickAt(combo_, rc.right - 6, rc.bottom / 2));
  EXPECT_TRUE(PumpDesktopUntil([&] { return Dropped(); }));
  EXPECT_EQ(GetActiveWindow(), dialog_);
  DestroyWindow(other);
}

}  // namespace
