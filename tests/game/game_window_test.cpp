#include "game/game_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "data/database.h"
#include "data/program.h"
#include "game/game_main.h"
#include "game/savedata.h"
#include "game/window_placement.h"
#include "media/dd_state.h"
#include "platform/win/geometry.h"
#include "media/sound.h"
#include "platform/thread/clock.h"
#include "platform/win/messages.h"
#include "platform/win/messaging.h"
#include "platform/win/window.h"
#include "platform/win/window_display.h"
#include "platform/host/host.h"
#include "runtime/code.h"
#include "tests/game/game_test_util.h"

namespace {

class GameWindowTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    WNDCLASSA wc{};
    wc.lpfnWndProc = &cGameWindow::StaticWndProc;
    wc.lpszClassName = "MireluneGameWindowTest";
    RegisterClassA(&wc);
    wnd = CreateWindowExA(0, wc.lpszClassName, "game", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                          nullptr);
    ASSERT_NE(wnd, nullptr);
    SetProgramWindow(wnd);
    g_GameWindow.m_hWnd = wnd;
    g_vecSound.clear();
    g_vecSound.resize(20);  // 17 system sounds, database sounds 1..3
  }
  void TearDown() override {
    if (IsWindow(wnd)) DestroyWindow(wnd);
    DrainUntilQuit();
    SetProgramWindow(nullptr);
    g_GameWindow.m_hWnd = nullptr;
    g_vecSound.clear();
    GameTest::TearDown();
  }
  // Serves the posted messages; true when the window ended the loop.
  bool DrainUntilQuit() {
    MSG msg{};
    for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (msg.message == WM_QUIT) return true;
      DispatchMessageA(&msg);
    }
    return false;
  }
  HWND wnd = nullptr;
};

TEST_F(GameWindowTest, SoundsInsideTheTablePlayWithoutStopping) {
  PlayGameSound(0);
  PlayGameSound(16);
  PlayDatabaseSound(0);  // nothing is sent
  PlayDatabaseSound(3);  // table entry 19, the last one
  EXPECT_FALSE(g_bErrorStop.load());
  EXPECT_FALSE(DrainUntilQuit());
  EXPECT_TRUE(IsWindow(wnd));
}

TEST_F(GameWindowTest, DatabaseSoundOutsideTheTableStopsAndClosesCleanly) {
  int before = GetCloseRequestCount();
  PlayDatabaseSound(4);  // table entry 20: one past the end
  EXPECT_TRUE(g_bErrorStop.load());
  EXPECT_EQ(GetCloseRequestCount(), before + 1);
  // The close request reaches the window, which goes and ends the loop.
  EXPECT_TRUE(DrainUntilQuit());
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_EQ(g_GameWindow.m_hWnd, nullptr);
}

TEST_F(GameWindowTest, NegativeSoundEntryTakesTheFailurePath) {
  PlayGameSound(-1);
  EXPECT_TRUE(g_bErrorStop.load());
  EXPECT_TRUE(DrainUntilQuit());
}

TEST_F(GameWindowTest, EscapeClosesTheWindow) {
  SendMessageA(wnd, WM_KEYDOWN, 27, 0);
  EXPECT_TRUE(DrainUntilQuit());
  EXPECT_FALSE(IsWindow(wnd));
}

TEST_F(GameWindowTest, MusicChoiceFollowsTheSystemRecordAndTheStageMusic) {
  g_System.m_vBgm.assign({5, 0, 7, 0, 0, 0});
  g_System.m_vBgmLoop.assign({1, 0, 0, 0, 0, 0});
  struct Case {
    int kind;
    LPARAM number;
    bool served;
    int expectNumber;
    int expectLoop;
  };
  g_SaveData.m_nBgmOption = 1;
  const Case cases[] = {
      {0, 0, true, 5, 1},   // title music, looped
      {1, 9, true, 0, 0},   // number 0 in the record: stops (lParam ignored)
      {2, 0, true, 7, 0},
      {6, 12, true, 12, 1},  // stage music from lParam, loop from the save data
      {6, 0, true, 0, 1},
      {7, 3, false, 0, 0},   // unknown kinds do nothing
      {-1, 3, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    BgmChoice choice;
    EXPECT_EQ(ChooseBgm(c.kind, c.number, choice), c.served);
    if (!c.served) continue;
    EXPECT_EQ(choice.track, c.kind);
    EXPECT_EQ(choice.number, c.expectNumber);
    EXPECT_EQ(choice.loop, c.expectLoop);
  }
  EXPECT_EQ(g_SaveData.m_nBgm, 0);  // the last stage request stored its number
  // A system record without music lists plays nothing.
  g_System.m_vBgm.clear();
  BgmChoice choice;
  EXPECT_TRUE(ChooseBgm(3, 0, choice));
  EXPECT_EQ(choice.number, 0);
}

TEST_F(GameWindowTest, MusicRequestsAreServedWithoutStopping) {
  g_System.m_vBgm.assign({0, 0, 0, 0, 0, 0});
  g_Database.m_vecBgm.resize(1);
  SendMessageA(wnd, 1030, 2, 0);  // stop
  SendMessageA(wnd, 1030, 6, 0);  // stage music 0: database entry 0, stop
  SendMessageA(wnd, 1030, 9, 0);  // ignored
  EXPECT_FALSE(g_bErrorStop.load());
  g_Database.m_vecBgm.clear();
}

}  // namespace

namespace {

TEST_F(GameWindowTest, ZoomFollowsTheWorkAreaAndTheRightButtonCycles) {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int maxZoom = std::min(work.right / 640, work.bottom / 480);
  EXPECT_EQ(cGameWindow::MaxZoom(), maxZoom);
  ASSERT_GE(maxZoom, 1) << "the host's work area must hold one 640x480 window";
  SendMessageA(wnd, WM_SYSCOMMAND, 1, 0);
  RECT client{};
  GetClientRect(wnd, &client);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  EXPECT_EQ(g_GameWindow.CurrentZoom(), 1);
  RECT window{};
  GetWindowRect(wnd, &window);
  EXPECT_GE(window.left, 0);
  EXPECT_GE(window.top, 0);
  EXPECT_LE(window.left + 640, work.right);

  const std::int32_t savedMode = g_nWindowMode;
  g_nWindowMode = 1;
  // Right clicks step through every zoom and come back to 1.
  for (int expected = 2; expected <= maxZoom + 1; ++expected) {
    SendMessageA(wnd, WM_RBUTTONDOWN, 0, 0);
    EXPECT_EQ(g_GameWindow.CurrentZoom(), expected > maxZoom ? 1 : expected);
  }
  // Full screen: the right button leaves the size alone.
  g_nWindowMode = 0;
  SendMessageA(wnd, WM_RBUTTONDOWN, 0, 0);
  EXPECT_EQ(g_GameWindow.CurrentZoom(), 1);
  g_nWindowMode = savedMode;
  // The screen saver is swallowed.
  EXPECT_EQ(SendMessageA(wnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
}

// A desktop of a given screen and work area, with or without a window
// manager drawing the windows' frames.
class ScreenOf : public NullWindowDisplay {
 public:
  ScreenOf(RECT screen, RECT work, bool frames) : screen_(screen), work_(work), frames_(frames) {}
  RECT ScreenRect() override { return screen_; }
  RECT WorkArea() override { return work_; }
  bool DrawsFrames() override { return frames_; }

 private:
  RECT screen_, work_;
  bool frames_;
};

// The game's first placement and its zoom keep what the desktop shows of the
// window (the whole window, frame and all, or, where no window manager
// draws a frame, its client area) on the work area: the largest zoom the
// work area holds, centred; a zoom chosen from the window's menu or the right
// button moves a window whose new edge would pass the work area back inside
// it.
TEST_F(GameWindowTest, ZoomKeepsTheWholeWindowInsideTheWorkArea) {
  if (HostIsInstalled()) GTEST_SKIP() << "a host lends its own desktop";
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  SetWindowLongPtrA(wnd, GWL_STYLE, static_cast<LONG_PTR>(style));
  RECT frame{0, 0, 0, 0};
  AdjustWindowRect(&frame, style, FALSE);
  struct Case {
    const char* what;
    RECT screen, work;
    int zoom;
    bool frames = true;
  };
  const Case cases[] = {
      {"1280 x 1024", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}, 2},
      {"1920 x 1080", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 2},
      {"1920 x 1080, a panel on top", {0, 0, 1920, 1080}, {0, 40, 1920, 1080}, 2},
      {"1024 x 768", {0, 0, 1024, 768}, {0, 0, 1024, 768}, 1},
      {"2560 x 1440, a panel at the left", {0, 0, 2560, 1440}, {64, 0, 2560, 1440}, 3},
      // The largest zoom is measured against the work area, not the screen.
      {"1280 x 960, a bar at the bottom", {0, 0, 1280, 960}, {0, 0, 1280, 920}, 1},
      {"1920 x 1080, a bar at the right", {0, 0, 1920, 1080}, {0, 0, 1240, 1080}, 1},
      // Without a window manager only the client area shows: it is what is
      // centred (the frame the window layer reckons with is drawn by nobody).
      {"1280 x 1024 without a window manager", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}, 2, false},
      {"1024 x 768 without a window manager", {0, 0, 1024, 768}, {0, 0, 1024, 768}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetWindowDisplay(std::make_unique<ScreenOf>(c.screen, c.work, c.frames));
    // Start from a window at the bottom right, as the right button finds a
    // window the user put there.
    SetWindowPos(wnd, nullptr, c.work.right - 700, c.work.bottom - 500, 640 - frame.left + frame.right,
                 480 - frame.top + frame.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    // What the desktop shows of the window, and its client area, on the
    // screen.
    auto shown = [&](RECT& window, RECT& client) {
      GetWindowRect(wnd, &window);
      GetClientRect(wnd, &client);
      MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
      if (!c.frames) window = client;
    };
    // What shows on the work area, or, along a side it is longer than, its
    // client area on it and centred.
    auto expectInside = [&] {
      RECT window{}, client{};
      shown(window, client);
      if (window.right - window.left <= c.work.right - c.work.left) {
        EXPECT_GE(window.left, c.work.left);
        EXPECT_LE(window.right, c.work.right);
      } else {
        EXPECT_NEAR(client.left + client.right, c.work.left + c.work.right, 1);
      }
      if (window.bottom - window.top <= c.work.bottom - c.work.top) {
        EXPECT_GE(window.top, c.work.top);
        EXPECT_LE(window.bottom, c.work.bottom);
      } else {
        EXPECT_NEAR(client.top + client.bottom, c.work.top + c.work.bottom, 1);
      }
    };
    for (int n = 1; n <= c.zoom; ++n) {
      SCOPED_TRACE(n);
      g_GameWindow.SetZoom(n);
      EXPECT_EQ(g_GameWindow.CurrentZoom(), n);
      expectInside();
    }
    g_GameWindow.ZoomToFit();
    EXPECT_EQ(g_GameWindow.CurrentZoom(), c.zoom);
    expectInside();
    // Centred on the work area.
    RECT window{}, client{};
    shown(window, client);
    if (window.right - window.left <= c.work.right - c.work.left) {
      EXPECT_NEAR(window.left + window.right, c.work.left + c.work.right, 1);
    }
    if (window.bottom - window.top <= c.work.bottom - c.work.top) {
      EXPECT_NEAR(window.top + window.bottom, c.work.top + c.work.bottom, 1);
    }
  }
  SetWindowDisplay(nullptr);
}

class WindowPlacementTest : public gametest::GameTest {};

TEST_F(WindowPlacementTest, FileLayoutAndClampOnRead) {
  const int cx = GetSystemMetrics(SM_CXFULLSCREEN), cy = GetSystemMetrics(SM_CYFULLSCREEN);
  struct Case {
    int x, y, expectX, expectY;
  };
  const Case cases[] = {
      {10, 20, 10, 20},
      {-50, -1, 0, 0},
      {cx + 500, cy + 7, cx, cy},
      {cx, cy, cx, cy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    cWindowPlacement out;
    out.m_nX = c.x;
    out.m_nY = c.y;
    out.m_nClientWidth = 1280;
    out.m_nClientHeight = 960;
    out.m_bMaximized = 1;
    ASSERT_TRUE(out.Save(kWindowPlacementFile));
    std::vector<uint8_t> bytes = gametest::RecordBytes(out);
    // Version, member count 5, five ints, string count 0.
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 981);
    EXPECT_EQ(bytes[4], 5);
    EXPECT_EQ(bytes[28], 0);
    cWindowPlacement in;
    ASSERT_TRUE(in.Load(kWindowPlacementFile));
    EXPECT_EQ(in.m_nX, c.expectX);
    EXPECT_EQ(in.m_nY, c.expectY);
    EXPECT_EQ(in.m_nClientWidth, 1280);
    EXPECT_EQ(in.m_nClientHeight, 960);
    EXPECT_EQ(in.m_bMaximized, 1);
  }
}

// A file cut anywhere is a failed load that changes none of the fields:
// the placement is read whole or not at all.
TEST_F(WindowPlacementTest, DamagedFileIsAFailedLoadThatChangesNothing) {
  cWindowPlacement out;
  out.m_nX = 11;
  out.m_nY = 22;
  out.m_nClientWidth = 1280;
  out.m_nClientHeight = 960;
  out.m_bMaximized = 1;
  const std::vector<uint8_t> whole = gametest::RecordBytes(out);
  for (size_t cut : {6u, 14u, 20u, 27u, 31u}) {
    SCOPED_TRACE(cut);
    std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    FILE* f = std::fopen("user_data/Window.dat", "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    cWindowPlacement in;
    in.m_nX = 300;
    in.m_nY = 200;
    in.m_nClientWidth = 640;
    in.m_nClientHeight = 480;
    EXPECT_FALSE(in.Load(kWindowPlacementFile));
    EXPECT_EQ(in.m_nX, 300);
    EXPECT_EQ(in.m_nY, 200);
    EXPECT_EQ(in.m_nClientWidth, 640);
    EXPECT_EQ(in.m_nClientHeight, 480);
    EXPECT_EQ(in.m_bMaximized, 0);
  }
}

}  // namespace

namespace {

TEST_F(GameWindowTest, CloseSavesThePlacementOnlyWhenItShould) {
  const std::int32_t savedMode = g_nWindowMode;
  struct Case {
    int windowMode;
    bool started, errorStop, written;
  };
  const Case cases[] = {
      {1, true, false, true},
      {0, true, false, false},  // full screen
      {1, false, false, false},  // before the game started
      {1, true, true, false},   // error stop
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    std::remove("user_data/Window.dat");
    g_nWindowMode = c.windowMode;
    g_bStarted = c.started;
    g_bErrorStop = c.errorStop;
    SaveWindowPlacement(wnd);
    cWindowPlacement in;
    EXPECT_EQ(in.Load(kWindowPlacementFile) != 0, c.written);
    if (c.written) {
      EXPECT_EQ(in.m_nClientWidth, 640);
      EXPECT_EQ(in.m_nClientHeight, 480);
      EXPECT_EQ(in.m_bMaximized, 0);
    }
  }
  // WM_CLOSE writes it and the window goes.
  std::remove("user_data/Window.dat");
  g_nWindowMode = 1;
  g_bStarted = true;
  g_bErrorStop = false;
  SendMessageA(wnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(wnd));
  cWindowPlacement in;
  EXPECT_TRUE(in.Load(kWindowPlacementFile));
  g_bStarted = false;
  g_nWindowMode = savedMode;
}

std::thread::id g_boxThread;
int BoxOnThread(const char* text, const char* caption, UINT type) {
  g_boxThread = std::this_thread::get_id();
  return gametest::RecordBox(text, caption, type);
}

TEST_F(GameWindowTest, CodeErrorsAreShownByTheWindowsThread) {
  // Threads of their own, as in the program (not the lockstep of one thread).
  const bool inlineSends = GetInlineSends();
  SetInlineSends(false);
  SetCodeErrorReporter(&ReportCodeError);
  SetMessageBoxHandler(&BoxOnThread);
  // A worker's error waits for the window's thread, which shows the box.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    EXPECT_EQ(RunCode("C1 = (1", nullptr), 0);
    done = true;
  });
  MSG msg{};
  while (!done) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageA(&msg);
    else
      Sleep(1);
  }
  worker.join();
  ASSERT_EQ(gametest::Boxes().size(), 1u);
  EXPECT_EQ(gametest::Boxes()[0], "エラー|\")\"が見つかりません！");
  EXPECT_EQ(g_boxThread, std::this_thread::get_id());
  EXPECT_FALSE(g_bErrorStop.load());
  // Without a game window the box is shown at once.
  SetProgramWindow(nullptr);
  EXPECT_EQ(RunCode("C1 = (2", nullptr), 0);
  EXPECT_EQ(gametest::Boxes().size(), 2u);
  SetProgramWindow(wnd);
  SetCodeErrorReporter(nullptr);
  SetInlineSends(inlineSends);
}

}  // namespace
