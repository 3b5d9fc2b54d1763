// Keyboard focus and window places on a real X display, driven as a user
// drives it: keys and clicks through the XTEST extension go where the X
// server sends them, so a window the desktop's focus is not on hears
// nothing.  Each test runs on a bare X server and again under a window
// manager (see x_display.h).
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
#include "platform/win/dialog.h"
#include "platform/win/dialog_template.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/messages.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/platform/sdl_desktop_fixture.h"

namespace {

// What the test windows heard: keys and typed characters, with whether
// Control was down when the key's message was taken.
struct Heard {
  HWND hwnd;
  UINT message;
  WPARAM key;
  bool control;
};
std::mutex g_heardMutex;
std::vector<Heard> g_heard;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_ACTIVATEAPP) {
    std::lock_guard<std::mutex> lock(g_heardMutex);
    g_heard.push_back(Heard{hwnd, message, w, false});
  }
  if (message == WM_KEYDOWN || message == WM_CHAR) {
    std::lock_guard<std::mutex> lock(g_heardMutex);
    g_heard.push_back(Heard{hwnd, message, w, (GetKeyState(VK_CONTROL) & 0x8000) != 0});
    return 0;
  }
  return DefWindowProcA(hwnd, message, w, l);
}

bool HeardChar(HWND hwnd, char c) {
  std::lock_guard<std::mutex> lock(g_heardMutex);
  for (const Heard& h : g_heard)
    if (h.hwnd == hwnd && h.message == WM_CHAR && h.key == static_cast<WPARAM>(static_cast<unsigned char>(c)))
      return true;
  return false;
}

// A user at the display on a thread of their own, while the program's
// thread runs a modal loop: waits for a window titled `title` to have the
// keyboard focus, then presses `keys`.  A step that never comes is noted
// and its window closed through the window layer, so that the test ends.
class UserThread {
 public:
  struct Step {
    std::string title;
    std::vector<const char*> keys;
    std::function<void()> seen;  // runs when the window has the focus
  };
  explicit UserThread(std::vector<Step> steps) : steps_(std::move(steps)), thread_([this] { Run(); }) {}
  ~UserThread() { Join(); }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  // The steps whose window never got the keyboard focus.
  const std::vector<std::string>& missed() const { return missed_; }

 private:
  void Run() {
    xtest::XUser user;
    for (const Step& step : steps_) {
      bool focused = false;
      for (int i = 0; i < 2000 && !focused; ++i) {  // 10 s
        focused = user.FocusTitle() == step.title;
        if (!focused) usleep(5000);
      }
      if (!focused) {
        missed_.push_back(step.title + " (focus on \"" + user.FocusTitle() + "\")");
        if (HWND w = FindWindowA(nullptr, step.title.c_str())) PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
        continue;
      }
      if (step.seen) step.seen();
      // The window's own loop is running by now: the keys go to it.
      usleep(50000);
      if (step.keys.size() == 1) user.Keys({step.keys[0]});
      if (step.keys.size() == 2) user.Keys({step.keys[0], step.keys[1]});
    }
  }

  std::vector<Step> steps_;
  std::vector<std::string> missed_;
  std::thread thread_;
};

// The SDL2 backend on the test's display.
class SdlFocus : public xtest::SdlDesktopTest {
 protected:
  void SetUp() override {
    SdlDesktopTest::SetUp();
    if (IsSkipped()) return;
    {
      std::lock_guard<std::mutex> lock(g_heardMutex);
      g_heard.clear();
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = &RecordingProc;
    wc.lpszClassName = "MireluneRecording";
    RegisterClassA(&wc);  // a second registration fails harmlessly
  }

  HWND MakeWindow(const char* title, int x, int y, int w, int h, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
    HWND made =
        CreateWindowExA(0, "MireluneRecording", title, style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    made_.push_back(made);
    return made;
  }
  // Serves the window's messages for a while: what the desktop does on its
  // own a moment after the program asked (a window manager focusing a
  // window it mapped) has happened by then.
  void PumpFor(int ms) {
    for (int i = 0; i < ms / 5; ++i) {
      windriver::Pump();
      usleep(5000);
    }
  }
  // A tool window of `owner` (a palette beside the main window), hidden.
  HWND MakeToolWindow(HWND owner, const char* title, int x, int y) {
    HWND made = CreateWindowExA(WS_EX_TOOLWINDOW, "MireluneRecording", title, WS_POPUP | WS_CAPTION | WS_SYSMENU, x,
                                y, 160, 200, owner, nullptr, nullptr, nullptr);
    made_.push_back(made);
    return made;
  }
  bool HasFocus(HWND hwnd) {
    return PumpUntil([&] { return user_->Focus() == XOf(hwnd); });
  }
  // A key typed by the user reaches the window: its character comes.
  bool TypedReaches(HWND hwnd, const char* key, char c) {
    user_->Keys({key});
    return PumpUntil([&] { return HeardChar(hwnd, c); });
  }
  // The window's client area on the screen as the window layer has it.
  RECT ClientOnScreen(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
};

TEST_F(SdlFocus, TheOwnerHearsTheNextKeyAfterAMessageBox) {
  HWND owner = MakeWindow("Owner", 60, 60, 320, 240);
  ASSERT_TRUE(HasFocus(owner)) << "a window shown with activation takes the desktop's focus";
  UserThread user({{"Box", {"Return"}, nullptr}});
  EXPECT_EQ(MessageBoxA(owner, "Saved.", "Box", MB_OK), IDOK);
  user.Join();
  EXPECT_TRUE(user.missed().empty()) << user.missed().front();
  EXPECT_TRUE(HasFocus(owner)) << "the box's owner has the desktop's focus again";
  EXPECT_TRUE(TypedReaches(owner, "a", 'a'));
}

// A box that a worker thread shows without an owner (the game's thread
// telling a fault) hands the keyboard back to the program's window.
TEST_F(SdlFocus, TheMainWindowHearsTheNextKeyAfterAWorkersBox) {
  HWND main = MakeWindow("Owner", 60, 60, 320, 240);
  ASSERT_TRUE(HasFocus(main));
  UserThread user({{"Box", {"Return"}, nullptr}});
  std::atomic<bool> done{false};
  std::thread worker([&done] {
    MessageBoxA(nullptr, "The stage cannot be read.", "Box", MB_OK);
    done = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
  user.Join();
  EXPECT_TRUE(user.missed().empty()) << user.missed().front();
  EXPECT_TRUE(HasFocus(main));
  EXPECT_TRUE(TypedReaches(main, "d", 'd'));
}

// A dialog whose first message opens a box over it, as a dialog that finds
// a fault in what it was given does; with `closes` (its init parameter) it
// ends itself as soon as the box is answered.
INT_PTR NestingProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, l);
      PostMessageA(dialog, WM_APP, 0, 0);
      return TRUE;
    case WM_APP:
      MessageBoxA(dialog, "The name is taken.", "Box", MB_OK);
      if (GetWindowLongPtrA(dialog, DWLP_USER)) EndDialog(dialog, IDOK);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) EndDialog(dialog, LOWORD(w));
      return TRUE;
    default: return FALSE;
  }
}

std::vector<BYTE> DialogBytes() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.x = 20;
  t.y = 20;
  t.cx = 160;
  t.cy = 60;
  t.title.text = u"Dialog";
  t.pointSize = 9;
  t.faceName = u"MS Shell Dlg";
  DialogItemTemplate ok;
  ok.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
  ok.id = IDOK;
  ok.x = 100;
  ok.y = 40;
  ok.cx = 50;
  ok.cy = 14;
  ok.windowClass.isOrdinal = true;
  ok.windowClass.ordinal = 0x80;
  ok.title.text = u"OK";
  t.items.push_back(ok);
  return WriteDialogTemplate(t);
}

TEST_F(SdlFocus, TheOwnerHearsTheNextKeyAfterNestedModalDialogs) {
  struct Case {
    const char* what;
    bool closes;
  };
  for (const Case& c : {Case{"the dialog waits for Escape", false}, Case{"the dialog ends with its box", true}}) {
    SCOPED_TRACE(c.what);
    HWND owner = MakeWindow("Owner", 60, 60, 400, 300);
    ASSERT_TRUE(HasFocus(owner));
    // The box over the dialog takes the keyboard; once it is gone the
    // dialog has it back (Escape cancels it), and then the owner.
    std::vector<UserThread::Step> steps{{"Box", {"Return"}, nullptr}};
    if (!c.closes) steps.push_back({"Dialog", {"Escape"}, nullptr});
    UserThread user(steps);
    const std::vector<BYTE> bytes = DialogBytes();
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), owner, NestingProc,
                                      c.closes ? 1 : 0),
              c.closes ? IDOK : IDCANCEL);
    user.Join();
    for (const std::string& missed : user.missed()) ADD_FAILURE() << "no focus on " << missed;
    EXPECT_TRUE(HasFocus(owner));
    EXPECT_TRUE(TypedReaches(owner, "b", 'b'));
    DestroyWindow(owner);
    windriver::Pump();
  }
}

// A click on a window of the program gives it the keyboard when the
// desktop's focus is on no window, whether or not it is the program's
// active window already.
TEST_F(SdlFocus, AClickGivesAWindowTheKeyboard) {
  struct Case {
    const char* what;
    bool clickActive;
  };
  for (const Case& c : {Case{"the other window", false}, Case{"the active window", true}}) {
    SCOPED_TRACE(c.what);
    HWND first = MakeWindow("First", 40, 60, 260, 200);
    HWND second = MakeWindow("Second", 360, 60, 260, 200);
    ASSERT_TRUE(HasFocus(second));
    HWND clicked = c.clickActive ? second : first;
    // A window manager gives the focus to a window again at once: there the
    // click only has to keep it where the user put it.
    user_->FocusNone();
    if (!display_.managed()) { ASSERT_TRUE(PumpUntil([&] { return user_->Focus() == 0; })); }
    int x = 0, y = 0;
    ASSERT_TRUE(user_->Position(XOf(clicked), &x, &y));
    // The pointer comes into the window before it clicks, as a hand's does.
    user_->MoveTo(x + 90, y + 90);
    PumpUntil([&] { return sdl_->Windows()->PointerInside(); });
    user_->MoveTo(x + 100, y + 100);
    windriver::Pump();
    user_->Click();
    EXPECT_TRUE(HasFocus(clicked));
    EXPECT_TRUE(TypedReaches(clicked, "c", 'c'));
    DestroyWindow(first);
    DestroyWindow(second);
    windriver::Pump();
  }
}

// A pop-up list (or a menu, a tooltip) shown without activation leaves the
// keyboard with the window that has it, while it shows and after it hides.
TEST_F(SdlFocus, APopUpLeavesTheKeyboardWithItsOwner) {
  HWND owner = MakeWindow("Owner", 60, 60, 320, 240);
  ASSERT_TRUE(HasFocus(owner));
  HWND list = CreateWindowExA(0, "MireluneRecording", "", WS_POPUP | WS_BORDER, 80, 120, 120, 90, owner, nullptr,
                              nullptr, nullptr);
  made_.push_back(list);
  ShowWindow(list, SW_SHOWNA);
  windriver::Pump();
  EXPECT_TRUE(HasFocus(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_TRUE(TypedReaches(owner, "e", 'e'));
  ShowWindow(list, SW_HIDE);
  EXPECT_TRUE(HasFocus(owner));
  EXPECT_TRUE(TypedReaches(owner, "f", 'f'));
}

// Keys that come at once (a script, a fast typist) are each read with the
// modifiers that were down when they were pressed.
TEST_F(SdlFocus, KeysThatComeAtOnceKeepTheirModifiers) {
  HWND w = MakeWindow("Keys", 60, 60, 320, 240);
  ASSERT_TRUE(HasFocus(w));
  user_->Keys({"Control_L", "o"});
  user_->Keys({"p"});
  auto keyDown = [&](WPARAM vk, bool* control) {
    std::lock_guard<std::mutex> lock(g_heardMutex);
    for (const Heard& h : g_heard)
      if (h.hwnd == w && h.message == WM_KEYDOWN && h.key == vk) {
        *control = h.control;
        return true;
      }
    return false;
  };
  bool oControl = false, pControl = true;
  ASSERT_TRUE(PumpUntil([&] { return keyDown('O', &oControl) && keyDown('P', &pControl); }));
  EXPECT_TRUE(oControl) << "Control was down when O was pressed";
  EXPECT_FALSE(pControl) << "and up again when P was";
}

// Moves the desktop makes (a user dragging the frame) reach the window
// tree: a box then opens over the window where it now is.
TEST_F(SdlFocus, AWindowMovedOnTheDesktopKeepsItsBoxesOverIt) {
  HWND owner = MakeWindow("Owner", 40, 40, 300, 220);
  ASSERT_TRUE(HasFocus(owner));
  user_->Move(XOf(owner), 420, 330);
  int x = 0, y = 0;
  ASSERT_TRUE(PumpUntil([&] {
    return user_->Position(XOf(owner), &x, &y) && x >= 400 && ClientOnScreen(owner).left == x &&
           ClientOnScreen(owner).top == y;
  })) << "the window tree has the window at " << ClientOnScreen(owner).left << "," << ClientOnScreen(owner).top
      << ", the desktop at " << x << "," << y;
  RECT box{};
  UserThread user({{"Box", {"Return"}, [&box] { GetWindowRect(FindWindowA(nullptr, "Box"), &box); }}});
  MessageBoxA(owner, "Over its owner.", "Box", MB_OK);
  user.Join();
  ASSERT_TRUE(user.missed().empty()) << user.missed().front();
  RECT own{};
  GetWindowRect(owner, &own);
  EXPECT_NEAR((box.left + box.right) / 2, (own.left + own.right) / 2, 2);
  EXPECT_NEAR((box.top + box.bottom) / 2, (own.top + own.bottom) / 2, 2);
}

// Tool windows shown beside the active main window, without activation
// (SW_SHOWNA) or activated as they show and the main window activated after
// them (a settings window closed): the window manager, or the library
// without one, gives the keyboard to a window it maps, but the keyboard
// stays with the window the program activated.
TEST_F(SdlFocus, WindowsShownBesideTheActiveOneLeaveItTheKeyboard) {
  struct Case {
    const char* what;
    int show;
    char key;
  };
  for (const Case& c : {Case{"shown without activation", SW_SHOWNA, 'g'},
                        Case{"the main window activated after them", SW_SHOW, 'h'}}) {
    SCOPED_TRACE(c.what);
    HWND main = MakeWindow("Main", 40, 60, 400, 300);
    ASSERT_TRUE(HasFocus(main));
    HWND tools[] = {MakeToolWindow(main, "Tool 1", 470, 60), MakeToolWindow(main, "Tool 2", 470, 300)};
    // Shown, hidden while a settings window is open, and shown again when
    // it closes.
    for (int round = 0; round < 2; ++round) {
      for (HWND tool : tools) ShowWindow(tool, c.show);
      if (c.show == SW_SHOW) SetActiveWindow(main);
      PumpFor(1000);
      if (round == 0)
        for (HWND tool : tools) ShowWindow(tool, SW_HIDE);
    }
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_TRUE(HasFocus(main)) << "the focus is on \"" << user_->FocusTitle() << "\"";
    EXPECT_TRUE(TypedReaches(main, std::string(1, c.key).c_str(), c.key));
    // The user can still give a tool window the keyboard with a click.
    int x = 0, y = 0;
    ASSERT_TRUE(user_->Position(XOf(tools[1]), &x, &y));
    user_->MoveTo(x + 50, y + 50);
    PumpUntil([&] { return sdl_->Windows()->PointerInside(); });
    user_->Click();
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == tools[1]; }));
    EXPECT_TRUE(HasFocus(tools[1]));
    DestroyWindow(main);
    windriver::Pump();
  }
}

// The desktop's focus moving from the main window to one of its tool
// windows (a click on the tool window's frame, a key of the window
// manager's) changes the active window; the program stays the active one
// throughout and is not told it was left.
TEST_F(SdlFocus, TheDesktopsFocusMovesBetweenTheProgramsWindowsWithoutDeactivatingIt) {
  HWND main = MakeWindow("Main", 40, 60, 400, 300);
  HWND tool = MakeToolWindow(main, "Tool", 470, 60);
  ShowWindow(tool, SW_SHOWNA);
  ASSERT_TRUE(HasFocus(main));
  // A moment after it was shown, when the desktop's focus on the tool
  // window is the user's doing.
  PumpFor(2500);
  ASSERT_TRUE(HasFocus(main));
  {
    std::lock_guard<std::mutex> lock(g_heardMutex);
    g_heard.clear();
  }
  user_->FocusOn(XOf(tool));
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == tool; }));
  PumpFor(1000);
  user_->FocusOn(XOf(main));
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == main; }));
  PumpFor(1000);
  std::lock_guard<std::mutex> lock(g_heardMutex);
  for (const Heard& h : g_heard)
    EXPECT_NE(h.message, static_cast<UINT>(WM_ACTIVATEAPP)) << (h.key ? "activated" : "deactivated");
}

// An Alt held while the desktop's focus leaves the program and comes back
// on another of its windows (a window manager that takes Alt+F4 and then
// focuses the question box the close brings up) is no tap when it is let
// go there: the window takes the next key as a key, in no menu mode.
TEST_F(SdlFocus, AnAltHeldWhileTheFocusMovesIsNoTapInTheWindowThatGetsIt) {
  HWND first = MakeWindow("First", 40, 60, 260, 200);
  HWND second = MakeWindow("Second", 360, 60, 260, 200);
  ASSERT_TRUE(HasFocus(second));
  // A moment after the windows were shown, when the desktop's focus moving
  // is the user's doing.
  PumpFor(2500);
  ASSERT_TRUE(HasFocus(second));
  // A menu mode that Alt starts on its way is noted and ended from inside
  // its loop, so that the test goes on.
  bool menuMode = false;
  std::function<void()> watch = [&] {
    if (winmenu::KeyWindowOf(GetCurrentThreadId())) {
      menuMode = true;
      EndMenu();
    }
    usleep(5000);
    windriver::Script(watch);
  };
  windriver::Script(watch);
  struct Unwatch {
    ~Unwatch() { windriver::ClearScript(); }
  } unwatch;
  user_->Key("Alt_L", true);
  ASSERT_TRUE(PumpUntil([&] { return (GetAsyncKeyState(VK_MENU) & 0x8000) != 0; }));
  // The focus goes to no window first, long enough for the program to hear
  // the loss on its own, then to the other window.
  user_->FocusNone();
  PumpFor(800);
  user_->FocusOn(XOf(first));
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == first; }));
  PumpFor(300);
  EXPECT_TRUE(GetAsyncKeyState(VK_MENU) & 0x8000) << "Alt is still held";
  user_->Key("Alt_L", false);
  PumpFor(500);
  EXPECT_FALSE(menuMode) << "Alt started a menu mode";
  EXPECT_FALSE(GetAsyncKeyState(VK_MENU) & 0x8000);
  EXPECT_TRUE(TypedReaches(first, "g", 'g')) << "the letter is typed, not taken by a menu mode";
}

// A dialog of a chain of modal windows: its title and place come with its
// parameter, and what it opens at its start (posted, as a dialog's button
// would) runs in its own modal loop.
struct ChainDialog {
  const char* title;
  int x, y;
  std::function<void(HWND)> atStart;
  INT_PTR result = -1;
};
INT_PTR ChainProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  auto* self = reinterpret_cast<ChainDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      self = reinterpret_cast<ChainDialog*>(l);
      SetWindowLongPtrA(dialog, DWLP_USER, l);
      SetWindowTextA(dialog, self->title);
      SetWindowPos(dialog, nullptr, self->x, self->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (self->atStart) PostMessageA(dialog, WM_APP, 0, 0);
      return TRUE;
    case WM_APP:
      if (self && self->atStart) self->atStart(dialog);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) EndDialog(dialog, LOWORD(w));
      return TRUE;
    default: return FALSE;
  }
}

// Runs `act` once `ready` holds, in whichever modal loop is waiting then.
void When(const std::function<bool()>& ready, const std::function<void()>& act) {
  windriver::Script([ready, act] {
    if (!ready()) {
      When(ready, act);
      return;
    }
    act();
  });
}

// A chord whose key closes the dialog that has the keyboard (Alt+F4, or
// Ctrl+Enter on its default button) lets go of its modifier with it: the
// desktop reports the release for a window that is gone, and the owner's
// next key comes without the modifier (a letter typed with Alt held would
// type nothing, with Ctrl held a control character).
TEST_F(SdlFocus, AChordThatClosesADialogLeavesNoModifierHeld) {
  struct Case {
    const char* what;
    const char* modifier;
    const char* key;
    INT_PTR result;
  };
  const Case cases[] = {{"Alt+F4", "Alt_L", "F4", IDCANCEL}, {"Ctrl+Enter", "Control_L", "Return", IDOK}};
  const std::vector<BYTE> bytes = DialogBytes();
  const char* letters[] = {"g", "h"};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A window manager keeps Alt+F4 for itself.
    if (display_.managed() && std::string(c.key) == "F4") continue;
    HWND owner = MakeWindow("Owner", 60, 60, 400, 300);
    ASSERT_TRUE(HasFocus(owner));
    UserThread user({{"Dialog", {c.modifier, c.key}, nullptr}});
    ChainDialog dialog{"Dialog", 100, 100, nullptr};
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), owner, ChainProc,
                                      reinterpret_cast<LPARAM>(&dialog)),
              c.result);
    user.Join();
    for (const std::string& missed : user.missed()) ADD_FAILURE() << "no focus on " << missed;
    ASSERT_TRUE(HasFocus(owner));
    PumpFor(300);
    {
      std::lock_guard<std::mutex> lock(g_heardMutex);
      g_heard.clear();
    }
    const char* letter = letters[round++];
    EXPECT_TRUE(TypedReaches(owner, letter, letter[0])) << "the letter is typed, not taken as a chord";
    std::lock_guard<std::mutex> lock(g_heardMutex);
    for (const Heard& h : g_heard) {
      if (h.message == WM_KEYDOWN) { EXPECT_FALSE(h.control) << "Control is up for the key " << h.key; }
    }
    EXPECT_FALSE(GetAsyncKeyState(VK_MENU) & 0x8000);
    EXPECT_FALSE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
  }
}

// A dialog that keeps itself disabled while a box of its own runs (as the
// change-flow command's dialog does around its flow list) comes back on top
// with the keyboard when the box closes: no other window of the program
// (the main window behind, enabled) takes the activation meanwhile and is
// lifted over the modal windows, and the windows a window owns stay above
// it.  A click on the dialog's button reaches the dialog, not a window
// behind it.
TEST_F(SdlFocus, ADialogThatKeptItselfDisabledComesBackOnTop) {
  HWND main = MakeWindow("Main", 20, 20, 700, 500);
  ASSERT_TRUE(HasFocus(main));
  HWND sheet = CreateWindowExA(0, "MireluneRecording", "Sheet", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 60,
                               60, 500, 380, main, nullptr, nullptr, nullptr);
  made_.push_back(sheet);
  ASSERT_TRUE(HasFocus(sheet));
  const std::vector<BYTE> bytes = DialogBytes();
  auto run = [&](ChainDialog& d, HWND owner) {
    d.result = DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), owner, ChainProc,
                                       reinterpret_cast<LPARAM>(&d));
  };
  ChainDialog box{"Box", 200, 200, nullptr};
  ChainDialog flow{"Flow", 160, 160, [&](HWND d) {
                     EnableWindow(d, FALSE);
                     run(box, d);
                     EnableWindow(d, TRUE);
                   }};
  ChainDialog picker{"Picker", 120, 120, [&](HWND d) { run(flow, d); }};

  bool flowHadIt = false, flowShown = false, pickerHadIt = false, boxAnswered = false, flowAnswered = false;
  HWND flowWindow = nullptr;
  auto open = [](const char* title) {
    HWND w = FindWindowA(nullptr, title);
    return w != nullptr && IsWindowVisible(w) && IsInModalLoop(w);
  };
  When([&] { return open("Box"); },
       [&] {
         HWND b = FindWindowA(nullptr, "Box");
         flowWindow = FindWindowA(nullptr, "Flow");
         if (HasFocus(b)) user_->Keys({"Return"});
         else PostMessageA(b, WM_COMMAND, IDCANCEL, 0);
         boxAnswered = true;
       });
  When([&] { return boxAnswered && FindWindowA(nullptr, "Box") == nullptr && IsWindowEnabled(flowWindow); },
       [&] {
         flowAnswered = true;
         flowHadIt = HasFocus(flowWindow) && GetActiveWindow() == flowWindow;
         // A click on its OK button, where the main window and the sheet
         // lie behind it, once the screen shows the dialog there: a window
         // manager takes the closed box's frame away only a moment later.
         HWND ok = GetDlgItem(flowWindow, IDOK);
         RECT r{};
         GetClientRect(ok, &r);
         POINT p{r.right / 2, r.bottom / 2};
         MapWindowPoints(ok, flowWindow, &p, 1);
         int x = 0, y = 0;
         flowShown = user_->Position(XOf(flowWindow), &x, &y) &&
                     PumpUntil([&] { return user_->Shows(XOf(flowWindow), x + p.x, y + p.y); });
         if (flowShown) {
           user_->MoveTo(x + p.x - 5, y + p.y);
           PumpFor(50);
           user_->MoveTo(x + p.x, y + p.y);
           windriver::Pump();
           user_->Click();
         }
         if (!flowShown || !PumpUntil([&] { return !IsWindowVisible(flowWindow); }))
           PostMessageA(flowWindow, WM_COMMAND, IDCANCEL, 0);
       });
  When([&] { return flowAnswered && open("Picker") && FindWindowA(nullptr, "Flow") == nullptr; },
       [&] {
         HWND p = FindWindowA(nullptr, "Picker");
         pickerHadIt = HasFocus(p) && GetActiveWindow() == p;
         PostMessageA(p, WM_COMMAND, IDCANCEL, 0);
       });
  run(picker, sheet);
  windriver::ClearScript();
  EXPECT_EQ(box.result, IDOK);
  EXPECT_TRUE(flowHadIt) << "the dialog has the keyboard again";
  EXPECT_TRUE(flowShown) << "the screen shows the dialog over the windows behind it";
  EXPECT_EQ(flow.result, IDOK) << "the click reached the dialog";
  EXPECT_TRUE(pickerHadIt);
  EXPECT_EQ(picker.result, IDCANCEL);
  EXPECT_TRUE(HasFocus(sheet));
}

// A window placed while hidden shows where the program put it, with the
// renderer the desktop picks (one that makes its desktop window anew when
// it starts must not lose the place).
class SdlPlacement : public SdlFocus {
 protected:
  SdlPlacement() { software_ = false; }
};

TEST_F(SdlPlacement, AWindowPlacedWhileHiddenShowsThere) {
  HWND w = MakeWindow("Placed", 30, 30, 200, 150, WS_OVERLAPPEDWINDOW);
  ASSERT_NE(w, nullptr);
  windriver::Pump();
  SetWindowPos(w, nullptr, 240, 180, 320, 240, SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT wanted = ClientOnScreen(w);
  {
    // The first frame of the drawing layer asks for the renderer at once,
    // before the desktop has told the moves back (the game's window).
    SdlWindowDisplay* windows = sdl_->Windows();
    std::lock_guard<std::mutex> lock(windows->Mutex());
    ASSERT_NE(windows->RendererFor(*windows->Find(w), false), nullptr);
  }
  ShowWindow(w, SW_SHOW);
  int x = 0, y = 0;
  // A window manager's new frame goes where the window was asked to be and
  // pushes the window down by its title: the window is put back, and the
  // window tree has it where the desktop has it.
  EXPECT_TRUE(PumpUntil([&] {
    return user_->Position(XOf(w), &x, &y) && x == wanted.left && y == wanted.top && ClientOnScreen(w).left == x &&
           ClientOnScreen(w).top == y;
  })) << "asked for " << wanted.left << "," << wanted.top << "; the window tree has " << ClientOnScreen(w).left << ","
      << ClientOnScreen(w).top << ", the desktop " << x << "," << y;
  EXPECT_TRUE(HasFocus(w));
}

// A window hidden and shown again (a palette while a settings window is
// open) comes back where it was, however often: a window manager taking
// its frame away reports moves of the hidden window that are not the
// window's own.
TEST_F(SdlPlacement, AWindowShownAgainComesBackWhereItWas) {
  HWND main = MakeWindow("Main", 40, 60, 400, 300);
  ASSERT_TRUE(HasFocus(main));
  HWND tool = MakeToolWindow(main, "Tool", 500, 200);
  ShowWindow(tool, SW_SHOW);
  const RECT wanted = ClientOnScreen(tool);
  int x = 0, y = 0;
  auto there = [&] {
    return user_->Position(XOf(tool), &x, &y) && x == wanted.left && y == wanted.top &&
           ClientOnScreen(tool).left == x && ClientOnScreen(tool).top == y;
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("shown " + std::to_string(round + 1) + " times");
    ASSERT_TRUE(PumpUntil(there)) << "asked for " << wanted.left << "," << wanted.top << "; the window tree has "
                                  << ClientOnScreen(tool).left << "," << ClientOnScreen(tool).top
                                  << ", the desktop " << x << "," << y;
    ShowWindow(tool, SW_HIDE);
    PumpFor(300);
    ShowWindow(tool, SW_SHOW);
    SetActiveWindow(main);
  }
  EXPECT_TRUE(PumpUntil(there)) << "the window tree has " << ClientOnScreen(tool).left << ","
                                << ClientOnScreen(tool).top << ", the desktop " << x << "," << y;
}

}  // namespace
