// The menu mode gives way to a box: a message box opened from a window
// procedure while a menu loop runs (the menu bar from Alt, the keyboard mode
// of a window without a bar, a pop-up menu, a list's menu) ends the loop and
// answers its own keys and clicks, also when the desktop's close box opened
// it.  A lone Alt's release is no tap when something happened in between: a
// box that took the keyboard, the desktop's close request, the desktop's
// grab for a chord of its own (a window manager's Alt+Tab or Alt+drag).  A
// press outside the bar's keyboard mode reaches the window under it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/headless/headless_backend.h"
#include "platform/win/controls/controls.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/host_input.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "tests/platform/window_fixture.h"

namespace {

constexpr UINT kOpenBox = WM_USER + 71;  // the owner opens its question
constexpr UINT kTrackMenu = WM_USER + 72;  // the owner tracks its pop-up menu
constexpr int kListId = 40;

bool InLoop() { return winmenu::KeyWindowOf(GetCurrentThreadId()) != nullptr; }

// A letter key as a person types it: its key going down, the text it makes,
// its key coming up.
void Letter(char upper) {
  const char text[2] = {static_cast<char>(upper - 'A' + 'a'), 0};
  windriver::KeyDown(static_cast<UINT>(upper));
  windriver::TypeText(text);
  windriver::KeyUp(static_cast<UINT>(upper));
}

// The menu windows shown.
int OpenMenus() {
  int n = 0;
  EnumWindows(
      [](HWND w, LPARAM lp) {
        char cls[32] = {};
        GetClassNameA(w, cls, sizeof cls);
        if (std::string(cls) == "#32768" && IsWindowVisible(w)) ++*reinterpret_cast<int*>(lp);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&n));
  return n;
}

class MenuModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallHost(std::make_unique<HeadlessBackend>());
    host_ = GetHeadlessBackend();
    ASSERT_NE(host_, nullptr);
    host_->ShowBoxesAsDialogs(true);
    windriver::ClearScript();
    wintest::Recorder::Get().Clear();
    auto& rec = wintest::Recorder::Get();
    // The question, asked from the window procedure as a game asks before
    // it closes.
    auto ask = [this](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
      answers_.push_back(MessageBoxA(hwnd, "終了しますか？\n", "終了確認", MB_YESNO));
      return 0;
    };
    rec.On(kOpenBox, ask);
    rec.On(WM_CLOSE, ask);
    rec.On(kTrackMenu, [this](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
      TrackPopupMenu(popup_, TPM_LEFTBUTTON, 200, 200, 0, hwnd, nullptr);
      return 0;
    });
    rec.On(WM_CONTEXTMENU, [this](HWND hwnd, WPARAM, LPARAM l) -> LRESULT {
      TrackPopupMenu(popup_, TPM_LEFTBUTTON | TPM_RIGHTBUTTON, static_cast<SHORT>(LOWORD(l)),
                     static_cast<SHORT>(HIWORD(l)), 0, hwnd, nullptr);
      return 0;
    });
    popup_ = CreatePopupMenu();
    AppendMenuA(popup_, MF_STRING, 901, "切り取り(&T)");
    AppendMenuA(popup_, MF_STRING, 902, "貼り付け(&P)");
  }
  void TearDown() override {
    windriver::ClearScript();
    for (HWND w : {barred_, bare_})
      if (w && IsWindow(w)) DestroyWindow(w);
    DestroyMenu(popup_);
    windriver::Pump();
    wintest::Recorder::Get().Clear();
    ShutdownHost();
  }

  // A window with a menu bar, or without one (as the game's), active.
  HWND Window(bool withBar) {
    HWND& w = withBar ? barred_ : bare_;
    if (w) {
      SetActiveWindow(w);
      windriver::Pump();
      return w;
    }
    w = wintest::MakeWindow(withBar ? "barred" : "bare");
    SetWindowPos(w, nullptr, 100, 100, 400, 300, SWP_NOZORDER);
    if (withBar) {
      HMENU file = CreatePopupMenu();
      AppendMenuA(file, MF_STRING, 101, "開く(&O)");
      HMENU bar = CreateMenu();
      AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "ファイル(&F)");
      SetMenu(w, bar);
    }
    CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY, 10, 10, 150, 120, w,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), nullptr, nullptr);
    for (const char* row : {"一行目", "二行目", "三行目"})
      SendMessageA(GetDlgItem(w, kListId), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
    ShowWindow(w, SW_SHOW);
    SetActiveWindow(w);
    windriver::Pump();
    return w;
  }

  // The centre of a box's button in the box's client coordinates.
  static POINT ButtonCentre(HWND box, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(box, id), &r);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  HeadlessBackend* host_ = nullptr;
  HWND barred_ = nullptr;
  HWND bare_ = nullptr;
  HMENU popup_ = nullptr;
  std::vector<int> answers_;
};

TEST_F(MenuModeTest, ABoxOpenedWhileAMenuLoopRunsAnswersItsKeysAndClicks) {
  using Step = std::function<void(HWND)>;
  struct Loop {
    const char* what;
    bool withBar;
    Step start;
  };
  const Loop loops[] = {
      {"the menu bar from a lone Alt", true, [](HWND) { windriver::PressKey(VK_MENU); }},
      // Alt goes up once the loop runs (below).
      {"an open drop-down of the bar", true,
       [](HWND) {
         windriver::KeyDown(VK_MENU);
         windriver::PressKey('F');
       }},
      {"the keyboard mode of a window without a bar", false, [](HWND) { windriver::PressKey(VK_MENU); }},
      {"a window's system menu", false, [](HWND) {
         windriver::KeyDown(VK_MENU);
         windriver::PressKey(VK_SPACE);
       }},
      {"a pop-up menu", false, [](HWND w) { PostMessageA(w, kTrackMenu, 0, 0); }},
      {"a list's menu", false, [](HWND w) { windriver::Click(GetDlgItem(w, kListId), 30, 20, 2); }},
  };
  struct Opener {
    const char* what;
    Step open;
  };
  const Opener openers[] = {
      {"posted to the window", [](HWND w) { PostMessageA(w, kOpenBox, 0, 0); }},
      {"the desktop's close box", [](HWND w) { windriver::DesktopClose(w); }},
  };
  struct Answer {
    const char* what;
    Step answer;
    int expected;
  };
  const Answer answerWays[] = {
      {"N", [](HWND) { Letter('N'); }, IDNO},
      {"Return on the focused button", [](HWND) { windriver::PressKey(VK_RETURN); }, IDYES},
      {"Escape then Y", [](HWND) {
         windriver::PressKey(VK_ESCAPE);
         Letter('Y');
       }, IDYES},
      {"a click on いいえ", [](HWND box) {
         const POINT p = ButtonCentre(box, IDNO);
         windriver::MoveMouse(box, p.x, p.y);
         windriver::Click(box, p.x, p.y);
       }, IDNO},
  };
  for (const Loop& loop : loops) {
    for (const Opener& opener : openers) {
      for (const Answer& way : answerWays) {
        SCOPED_TRACE(std::string(loop.what) + ", " + opener.what + ", " + way.what);
        HWND w = Window(loop.withBar);
        answers_.clear();
        bool looped = false, boxActive = false, loopAfterBox = true;
        HWND box = nullptr;
        windriver::Script([&] { loop.start(w); });
        windriver::Script([&] {
          looped = InLoop();
          if (GetAsyncKeyState(VK_MENU) & 0x8000) windriver::KeyUp(VK_MENU);
          opener.open(w);
        });
        windriver::Script([&] {
          box = GetActiveWindow();
          boxActive = box && box != w && IsWindowVisible(box);
          loopAfterBox = InLoop() || OpenMenus() > 0;
          if (boxActive) way.answer(box);
        });
        bool ended = false, boxStayed = false;
        windriver::Script([&] {
          // A box that did not take its answer, or a loop the box left
          // running, would hang the test.
          boxStayed = IsWindow(box) && IsWindowVisible(box);
          if (boxStayed) EndDialog(box, IDCANCEL);
          EndMenu();
          ended = true;
        });
        windriver::RunModal([&] { return ended && !InLoop(); });
        windriver::ClearScript();
        windriver::Pump();
        EXPECT_TRUE(looped);
        EXPECT_TRUE(boxActive);
        EXPECT_FALSE(loopAfterBox) << "the menu mode outlived the box's start";
        EXPECT_FALSE(boxStayed) << "the box did not take its answer";
        EXPECT_EQ(answers_, std::vector<int>{way.expected});
        EXPECT_EQ(OpenMenus(), 0);
        EXPECT_FALSE(IsWindow(box) && IsWindowVisible(box));
        // Nothing is left deaf: the window hears the next key and click.
        EXPECT_EQ(GetActiveWindow(), w);
        EXPECT_TRUE(IsWindowEnabled(w));
        const size_t keys = wintest::Recorder::Get().WParamsOf(w, WM_KEYDOWN).size();
        windriver::PressKey('A', w);
        EXPECT_EQ(wintest::Recorder::Get().WParamsOf(w, WM_KEYDOWN).size(), keys + 1);
        EXPECT_FALSE(InLoop());
      }
    }
  }
}

TEST_F(MenuModeTest, AnAltReleasedAfterSomethingElseHappenedIsNoTap) {
  struct Case {
    const char* what;
    bool withBar;
    std::function<void(HWND)> between;  // while Alt is held
  };
  const Case cases[] = {
      // The desktop's Alt+F4: the program sees Alt, never F4, then the close
      // request; the question comes up before Alt is released.
      {"the desktop's close request", false, [](HWND w) { windriver::DesktopClose(w); }},
      {"the desktop's close request, bar", true, [](HWND w) { windriver::DesktopClose(w); }},
      {"another window taking the keyboard", true, [](HWND w) {
         HWND other = wintest::MakeWindow("other");
         ShowWindow(other, SW_SHOW);
         SetActiveWindow(other);
         windriver::Pump();
         DestroyWindow(other);
         SetActiveWindow(w);
         windriver::Pump();
       }},
      {"a click", true, [](HWND w) { windriver::Click(w, 250, 200); }},
      // A window manager's Alt+Tab, Alt+Space or Alt+drag: the program sees
      // Alt, never the chord's other key or click, and the desktop's grab.
      {"the desktop's grab", true, [](HWND) { windriver::DesktopGrab(); }},
      {"the desktop's grab, no bar", false, [](HWND) { windriver::DesktopGrab(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND w = Window(c.withBar);
    answers_.clear();
    bool boxOpen = false, loopAfterRelease = true, answered = false;
    // Alt goes down; the desktop closes; the box comes up; Alt comes up in
    // the box; one N answers it.
    windriver::Script([&] {
      windriver::KeyDown(VK_MENU);
      c.between(w);
      if (answers_.empty() && !boxOpen) {
        windriver::KeyUp(VK_MENU);
        answered = true;  // no box in this case
      }
    });
    windriver::Script([&] {
      HWND box = GetActiveWindow();
      boxOpen = box && box != w;
      windriver::KeyUp(VK_MENU);
      loopAfterRelease = InLoop();
      Letter('N');
      answered = true;
    });
    bool ended = false;
    windriver::Script([&] {
      EndMenu();
      ended = true;
    });
    windriver::RunModal([&] { return ended && !InLoop(); });
    windriver::ClearScript();
    windriver::Pump();
    EXPECT_TRUE(answered);
    // Whichever window the release reached (the box, or the window itself
    // when nothing opened one), no menu mode runs after it.
    EXPECT_FALSE(loopAfterRelease) << "Alt's release started a menu mode";
    if (boxOpen) {
      EXPECT_EQ(answers_, std::vector<int>{IDNO}) << "the first key after Alt did not answer";
    }
    EXPECT_FALSE(InLoop());
    const size_t keys = wintest::Recorder::Get().WParamsOf(w, WM_KEYDOWN).size();
    windriver::PressKey(VK_DOWN, w);
    EXPECT_EQ(wintest::Recorder::Get().WParamsOf(w, WM_KEYDOWN).size(), keys + 1) << "the next key was eaten";
  }
}

// A grab of the desktop's with neither Alt nor F10 held changes nothing: a
// lone Alt still starts the menu mode after a grab that came before its
// press, or after its release while the program had not taken the release
// yet (the desktop reports both before the program's loop runs again), as it
// does with no grab at all.
TEST_F(MenuModeTest, ADesktopGrabWithoutAltHeldLeavesALoneAltItsMenuMode) {
  enum class Grab { None, BeforePress, AfterRelease };
  const struct {
    const char* what;
    Grab grab;
  } cases[] = {{"no grab", Grab::None},
               {"a grab before Alt's press", Grab::BeforePress},
               {"a grab after Alt's release, not yet taken", Grab::AfterRelease}};
  for (const auto& c : cases) {
    for (bool withBar : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (withBar ? ", menu bar" : ", no bar"));
      HWND w = Window(withBar);
      bool looped = false, ended = false;
      windriver::Script([&] {
        if (c.grab == Grab::BeforePress) windriver::DesktopGrab();
        windriver::KeyDown(VK_MENU, w);
        // The release as the desktop reports it, left in the queue.
        HostKey(w, VK_MENU, 0x38, false, false, false);
        if (c.grab == Grab::AfterRelease) HostDesktopGrab();
        windriver::Pump();
      });
      windriver::Script([&] {
        looped = InLoop();
        windriver::PressKey(VK_ESCAPE);
      });
      windriver::Script([&] {
        EndMenu();
        ended = true;
      });
      windriver::RunModal([&] { return ended && !InLoop(); });
      windriver::ClearScript();
      windriver::Pump();
      EXPECT_TRUE(looped) << "Alt alone started no menu mode";
      EXPECT_FALSE(InLoop());
    }
  }
}

TEST_F(MenuModeTest, APressEndsTheKeyboardModeAndReachesTheWindowUnderIt) {
  for (bool withBar : {true, false}) {
    SCOPED_TRACE(withBar ? "menu bar" : "no bar");
    HWND w = Window(withBar);
    HWND list = GetDlgItem(w, kListId);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    bool looped = false;
    windriver::Script([&] { windriver::PressKey(VK_MENU); });
    windriver::Script([&] {
      looped = InLoop();
      // The second row of the list (rows are about 16 pixels high).
      windriver::Click(list, 30, 24);
    });
    bool ended = false;
    windriver::Script([&] {
      EndMenu();
      ended = true;
    });
    windriver::RunModal([&] { return ended && !InLoop(); });
    windriver::ClearScript();
    windriver::Pump();
    EXPECT_TRUE(looped);
    EXPECT_FALSE(InLoop());
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "the click did not choose the row";
    EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    EXPECT_NE(GetCapture(), list) << "the list still holds the pointer";
  }
}

}  // namespace
