// The game's start-up, close and dialogs in one process under the headless
// host: start-up in a project made from the default template runs its steps
// in order and opens a 640 x 480 window at zoom 1; its failures end cleanly
// with their message; WM_CLOSE asks only when it should and ends the threads
// in order; the name-entry and replay-save dialogs as the player uses them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/flow.h"
#include "data/msgbox.h"
#include "data/program.h"
#include "data/system.h"
#include "game/game_dialogs.h"
#include "game/game_main.h"
#include "game/game_threads.h"
#include "game/game_window.h"
#include "game/globals.h"
#include "game/play_link.h"
#include "game/ranking.h"
#include "game/savedata.h"
#include "game/replay.h"
#include "game/scene_manager.h"
#include "game/shell_state.h"
#include "game/systemini.h"
#include "game/user_records.h"
#include "game/window_placement.h"
#include "media/dd_state.h"
#include "platform/fs/files.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/win/controls/controls.h"
#include "platform/win/desktop_services.h"
#include "platform/win/dialog.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messagebox.h"
#include "platform/win/messages.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "play/play_scene.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Message boxes answered as a test wants, and recorded.
class ScriptedBoxes : public DesktopServices {
 public:
  int ShowMessageBox(HWND, const char* text, const char* caption, UINT type) override {
    shown.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
    if ((type & MB_TYPEMASK) == MB_YESNO) return answerYes ? IDYES : IDNO;
    return IDOK;
  }
  void Beep(UINT) override {}
  bool SetClipboardText(const std::string&) override { return true; }
  std::string GetClipboardText() override { return {}; }
  void StartTextInput(HWND, const RECT&) override {}
  void StopTextInput() override {}

  std::vector<std::string> shown;
  bool answerYes = false;
};

class GameStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInlineSends(true);
    previousServices = GetDesktopServices();
    SetDesktopServices(&boxes);
    g_bErrorStop = false;
    g_bTestPlay = false;
    g_bDirectStage = false;
    g_bStarted = false;
    g_SceneManager.m_nScene = 0;
    g_SystemIni = SYSTEMINIDATA{};
    DrainQuit();
    // The desktop the program starts on in a test process of its own (no
    // host: 1920 x 1080), also when an earlier test of the program left the
    // headless host installed, whose desktop is the game's own screen, on
    // which no framed window fits.
    if ((host = GetHeadlessBackend())) {
      hostScreen = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      host->SetScreenSize(1920, 1080);
    }
  }
  // The quit that the game window's WM_DESTROY leaves for the loop outside
  // is taken here, so that the next modal loop does not end on it.
  static void DrainQuit() {
    MSG msg{};
    for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (msg.message != WM_QUIT) DispatchMessageA(&msg);
    }
  }
  void TearDown() override {
    GameShutdown();
    DestroyGameWindow();
    DrainQuit();
    if (host) host->SetScreenSize(hostScreen.x, hostScreen.y);
    // The front-end scenes start-up registered are left to their own tests.
    for (int i = 0; i < kSceneCount; ++i)
      if (i != kScenePlay) SetSceneFactory(i, nullptr);
    g_bStarted = false;
    g_bActive = false;
    g_bErrorStop = false;
    g_bDirectStage = false;
    g_SceneManager.m_nScene = 0;
    SetDesktopServices(previousServices);
    SetProgramKind(ProgramKind::Editor);
    windriver::ClearScript();
  }
  // A project from the default template with the default pictures.
  void MakeProject() { MakeProjectIn(dir.path()); }
  static void MakeProjectIn(const std::string& folder) {
    const fs::path root = fs::path(MIRELUNE_SOURCE_DIR) / "assets";
    fs::copy(root / "default", fs::path(folder) / "data", fs::copy_options::recursive);
    fs::copy(root / "content", fs::path(folder), fs::copy_options::recursive);
  }
  bool Start() {
    SetProgramKind(ProgramKind::Game);
    HWND wnd = CreateGameWindow();
    EXPECT_NE(wnd, nullptr);
    return wnd && GameStartup("", SW_SHOWNORMAL);
  }
  bool BoxShown(const std::string& part) const {
    for (const std::string& s : boxes.shown)
      if (s.find(part) != std::string::npos) return true;
    return false;
  }

  testsupport::ScopedTempDir dir;
  ScriptedBoxes boxes;
  DesktopServices* previousServices = nullptr;
  HeadlessBackend* host = nullptr;
  POINT hostScreen{};
};

TEST(ScreenMode, FollowsSystemIniAndTheDesktop) {
  struct Case {
    int d3d, window, vsync, bpp, desktop, d3dChoice, ddChoice, trans;
    int windowed, outVsync, outBpp;
    bool ok;
  };
  const Case cases[] = {
      {1, 1, 2, 0, 32, 0, 0, 0, 1, 1, 32, true},    // Direct3D window: desktop depth, vsync 2 -> 1
      {1, 0, 2, 0, 32, 1, 0, 0, 0, 1, 16, true},    // Direct3D full screen: its depth choice 16
      {0, 1, 1, 0, 32, 0, 0, 0, 1, 0, 32, true},    // DirectDraw window: no vsync
      {0, 0, 2, 0, 32, 0, 2, 0, 0, 0, 8, true},     // DirectDraw full screen 8 bits, vsync 2 -> 0
      {0, 0, 0, 0, 32, 0, 2, 1, 0, 0, 32, true},    // 8 bits only with the palette's colour key
      {1, 1, 0, 16, 32, 0, 0, 0, 1, 0, 16, false},  // a window must match the desktop
      {1, 0, 0, 8, 32, 0, 0, 0, 0, 0, 8, false},    // Direct3D never at 8 bits
      {0, 1, 0, 8, 32, 0, 0, 0, 1, 0, 8, false},    // 8 bits never in a window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    ScreenMode m = ResolveScreenMode(c.d3d, c.window, c.vsync, c.bpp, c.desktop, c.d3dChoice, c.ddChoice, c.trans);
    EXPECT_EQ(m.windowed, c.windowed);
    EXPECT_EQ(m.vsync, c.outVsync);
    EXPECT_EQ(m.bpp, c.outBpp);
    EXPECT_EQ(m.ok, c.ok);
    if (!c.ok) {
      ASSERT_NE(m.error, nullptr);
      const bool windowMessage = std::string(m.error).find("ウインドウモード") != std::string::npos;
      EXPECT_EQ(windowMessage, c.windowed && (c.bpp == 16 || c.bpp == 32));
    }
  }
}

TEST_F(GameStartupTest, StepsRunInOrderAndTheWindowIs640x480) {
  MakeProject();
  // The window was last closed at zoom 1.
  CreateDirectoryA("user_data", nullptr);
  g_WindowPlacement = cWindowPlacement();
  g_WindowPlacement.m_nX = 10;
  g_WindowPlacement.m_nY = 20;
  g_WindowPlacement.m_nClientWidth = 640;
  g_WindowPlacement.m_nClientHeight = 480;
  ASSERT_TRUE(g_WindowPlacement.Save(kWindowPlacementFile));
  ASSERT_TRUE(Start()) << (boxes.shown.empty() ? "" : boxes.shown.back());
  std::vector<int> expected;
  for (int n = 1; n <= 35; ++n)
    if (n != 13) expected.push_back(n);  // depth and mode are settled together
  EXPECT_EQ(StartupTrace(), expected);
  HWND wnd = g_hWnd.load();
  RECT client{}, window{}, work{};
  GetClientRect(wnd, &client);
  GetWindowRect(wnd, &window);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  SCOPED_TRACE(testing::Message() << "window " << window.left << "," << window.top << " " << window.right << ","
                                  << window.bottom << " work " << work.right << "x" << work.bottom << " iconic "
                                  << IsIconic(wnd) << " d3d " << g_bUseD3D);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  EXPECT_EQ(g_GameWindow.CurrentZoom(), 1);
  EXPECT_EQ(window.left, 10);
  EXPECT_EQ(window.top, 20);
  EXPECT_TRUE(IsWindowVisible(wnd));
  // The sound table: 17 system sounds and the database's sounds after them.
  EXPECT_EQ(g_vecSound.GetSize(), g_Database.m_vecSound.GetSize() + 16);
  EXPECT_EQ(g_SceneManager.m_nScene, kSceneTitle);
  EXPECT_TRUE(boxes.shown.empty());
}

// The editor killed in the middle of its database save: the game's start
// completes the set before it reads the database, unless the editor that
// writes it still runs; a dead writer's temporary goes.
TEST_F(GameStartupTest, AKilledDatabaseSaveIsCompletedBeforeTheDatabaseIsRead) {
  struct Case {
    const char* what;
    long writer;
    bool completed;
  };
  const Case cases[] = {{"the editor was killed", 0x7FFFFFF0, true},
                        {"the editor still saves", static_cast<long>(getppid()), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScopedTempDir project;
    MakeProjectIn(project.path());
    cVector<cEdAnime> anime;
    ASSERT_TRUE(LoadRecordList(anime, "data\\database\\Anime.dat"));
    const size_t before = anime.size();
    anime.resize(before + 1);
    ASSERT_TRUE(SaveRecordList(anime, "data\\database\\Anime.dat.new"));
    const std::string journal = "pid " + std::to_string(c.writer) + "\ncommitted\ndata\\database\\Anime.dat\n";
    ASSERT_TRUE(WriteFileAtomic("data\\database\\SaveSet.journal", journal.data(), journal.size()));
    const std::string temp = "user_data/.Option.dat.~7ffffff0-1.tmp";
    testsupport::WriteHostFile(temp, {1});
    ASSERT_TRUE(Start()) << (boxes.shown.empty() ? "" : boxes.shown.back());
    EXPECT_EQ(g_Database.m_vecAnime.size(), c.completed ? before + 1 : before);
    EXPECT_EQ(fs::exists("data/database/SaveSet.journal"), !c.completed);
    EXPECT_FALSE(fs::exists(temp));
    GameShutdown();
    DestroyGameWindow();
    DrainQuit();
  }
}

TEST_F(GameStartupTest, StoredClientSizeIsAWholeZoomOrTheLargestThatFits) {
  const int maxZoom = cGameWindow::MaxZoom();
  ASSERT_GE(maxZoom, 1);
  struct Case {
    int width, height, zoom;
  };
  const Case cases[] = {
      {640, 480, 1},
      {1000, 750, maxZoom},          // not a whole zoom
      {0, 0, maxZoom},               // no Window.dat at all (below)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    testsupport::ScopedTempDir project;
    MakeProjectIn(project.path());
    if (c.width) {
      CreateDirectoryA("user_data", nullptr);
      g_WindowPlacement = cWindowPlacement();
      g_WindowPlacement.m_nClientWidth = c.width;
      g_WindowPlacement.m_nClientHeight = c.height;
      ASSERT_TRUE(g_WindowPlacement.Save(kWindowPlacementFile));
    }
    ASSERT_TRUE(Start());
    EXPECT_EQ(g_GameWindow.CurrentZoom(), c.zoom);
    RECT client{};
    GetClientRect(g_hWnd.load(), &client);
    EXPECT_EQ(client.right, 640 * c.zoom);
    GameShutdown();
    DestroyGameWindow();
    DrainQuit();
  }
}

// A kept place that would put part of the window off the work area (a
// smaller screen since, a window dragged past an edge) shows it whole.
TEST_F(GameStartupTest, AKeptPlaceOffTheWorkAreaIsBroughtBackInside) {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  ASSERT_GT(work.right - work.left, 700);
  ASSERT_GT(work.bottom - work.top, 560);
  struct Case {
    const char* what;
    int x, y;
    bool inside;
  };
  const Case cases[] = {
      {"past the right edge", work.right - 300, 40, false},
      {"past the bottom", 40, work.bottom - 200, false},
      {"inside", 10, 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScopedTempDir project;
    const fs::path root = fs::path(MIRELUNE_SOURCE_DIR) / "assets";
    fs::copy(root / "default", fs::path(project.path()) / "data", fs::copy_options::recursive);
    fs::copy(root / "content", fs::path(project.path()), fs::copy_options::recursive);
    CreateDirectoryA("user_data", nullptr);
    g_WindowPlacement = cWindowPlacement();
    g_WindowPlacement.m_nX = c.x;
    g_WindowPlacement.m_nY = c.y;
    g_WindowPlacement.m_nClientWidth = 640;
    g_WindowPlacement.m_nClientHeight = 480;
    ASSERT_TRUE(g_WindowPlacement.Save(kWindowPlacementFile));
    ASSERT_TRUE(Start());
    RECT window{};
    GetWindowRect(g_hWnd.load(), &window);
    EXPECT_GE(window.left, work.left);
    EXPECT_GE(window.top, work.top);
    EXPECT_LE(window.right, work.right);
    EXPECT_LE(window.bottom, work.bottom);
    if (c.inside) {
      EXPECT_EQ(window.left, c.x);  // a place inside is kept as it was
      EXPECT_EQ(window.top, c.y);
    }
    GameShutdown();
    DestroyGameWindow();
    DrainQuit();
  }
}

TEST_F(GameStartupTest, FailuresGiveTheirMessageAndEndCleanly) {
  struct Case {
    const char* name;
    void (*spoil)(const std::string& root);
    const char* message;
  };
  const Case cases[] = {
      {"no data", [](const std::string& root) { fs::remove_all(root + "/data"); }, "「data」フォルダの作成に失敗"},
      {"broken System.dat",
       [](const std::string& root) { fs::resize_file(root + "/data/System.dat", 3); }, "data\\System.dat の読み込みに失敗"},
      {"missing Palette.bmp", [](const std::string& root) { fs::remove(root + "/bmp/plt/Palette.bmp"); },
       "bmp\\plt\\Palette.bmp の読み込みに失敗"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ScopedTempDir project;
    MakeProjectIn(project.path());
    c.spoil(project.path());
    boxes.shown.clear();
    EXPECT_FALSE(Start());
    EXPECT_TRUE(BoxShown(c.message)) << (boxes.shown.empty() ? "(no box)" : boxes.shown.back());
    GameShutdown();
    DestroyGameWindow();
    DrainQuit();
  }
}

TEST_F(GameStartupTest, ZoomItemsAndWindowPlacement) {
  MakeProject();
  ASSERT_TRUE(Start());
  HWND wnd = g_hWnd.load();
  // The system menu gets "100% (640*480)" first (Direct3D in a window).
  SendMessageA(wnd, WM_NULL, 0, 0);
  HMENU menu = GetSystemMenu(wnd, FALSE);
  ASSERT_NE(menu, nullptr);
  char text[64] = {};
  GetMenuStringA(menu, 1, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "100% (640*480)");
  const int maxZoom = cGameWindow::MaxZoom();
  if (maxZoom >= 2) {
    SendMessageA(wnd, WM_SYSCOMMAND, 2, 0);
    RECT client{};
    GetClientRect(wnd, &client);
    EXPECT_EQ(client.right, 1280);
    EXPECT_EQ(client.bottom, 960);
    SendMessageA(wnd, WM_SYSCOMMAND, 1, 0);
  }
  // Closing from the title writes Window.dat without asking.
  g_bStarted = true;
  SendMessageA(wnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_TRUE(boxes.shown.empty());
  cWindowPlacement placement;
  ASSERT_TRUE(placement.Load(kWindowPlacementFile));
  EXPECT_EQ(placement.m_nClientWidth, 640);
  EXPECT_EQ(placement.m_nClientHeight, 480);
}

TEST_F(GameStartupTest, CloseAsksOutsideTheTitleOnly) {
  MakeProject();
  ASSERT_TRUE(Start());
  HWND wnd = g_hWnd.load();
  g_bStarted = true;
  g_SceneManager.m_nScene = kScenePlay;
  g_SceneManager.Switch(kScenePlay);
  ASSERT_NE(g_lpPlayScene, nullptr);
  // "No": the game goes on, and a close the play scene had asked for is
  // dropped.
  g_lpPlayScene->m_bCloseRequested = 0;
  boxes.answerYes = false;
  SendMessageA(wnd, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(wnd));
  EXPECT_TRUE(BoxShown("終了しますか？"));
  EXPECT_EQ(g_lpPlayScene->m_bCloseRequested, 0);
  // A close the play scene already carries out is not asked again.
  boxes.shown.clear();
  g_lpPlayScene->m_bCloseRequested = 1;
  SendMessageA(wnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_TRUE(boxes.shown.empty());
}

// A second start whose player agreed to end the running game asks through
// the control channel: the game in a stage closes as the question promised,
// without a question of its own that nobody would answer.
TEST_F(GameStartupTest, ASecondStartsCloseRequestEndsAPlayWithoutAQuestion) {
  MakeProject();
  ASSERT_TRUE(Start());
  HWND wnd = g_hWnd.load();
  g_bStarted = true;
  g_SceneManager.m_nScene = kScenePlay;
  g_SceneManager.Switch(kScenePlay);
  ASSERT_NE(g_lpPlayScene, nullptr);
  boxes.answerYes = false;
  ASSERT_TRUE(OpenControlChannel());
  ASSERT_TRUE(RequestRunningInstanceClose());
  for (int i = 0; i < 1000 && IsWindow(wnd); ++i) {
    PollControlChannel();
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
      if (msg.message != WM_QUIT) DispatchMessageA(&msg);
  }
  CloseControlChannel();
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(GameStartupTest, CloseWithYesEndsTheGameThreadInOrder) {
  MakeProject();
  ASSERT_TRUE(Start());
  HWND wnd = g_hWnd.load();
  g_bStarted = true;
  g_SceneManager.m_nScene = kSceneWorldMap;
  boxes.answerYes = true;
  // A game thread that only waits for its quit.
  g_bGameLoopRunning = true;
  ASSERT_TRUE(thGame.Start(&GameLoop, nullptr));
  SendMessageA(wnd, WM_CLOSE, 0, 0);
  EXPECT_TRUE(BoxShown("終了しますか？"));
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_EQ(thGame.m_hThread, nullptr);
  WaitForGameLoopEnd();
  EXPECT_FALSE(g_bGameLoopRunning.load());
}

// ---- dialogs --------------------------------------------------------------------------------

class GameDialogTest : public GameStartupTest {};

TEST_F(GameDialogTest, NameEntryKeepsThreeCharactersAndStoresOnOk) {
  SetProgramKind(ProgramKind::Game);
  HWND wnd = CreateGameWindow();
  ASSERT_NE(wnd, nullptr);
  g_nPlayMode = 5;  // the options menu edits the player's ranking name
  g_UserOption.m_strRankingName = "aaa";
  std::string shown;
  windriver::Script([&] {
    HWND d = GetActiveWindow();
    char text[32] = {};
    GetDlgItemTextA(d, 1003, text, sizeof text);
    shown = text;
    SetDlgItemTextA(d, 1003, "ABCDE");
    SendDlgItemMessageA(d, 1000, BM_CLICK, 0, 0);
  });
  EXPECT_EQ(RunNameEntryDialog(wnd), 1);
  EXPECT_EQ(shown, "aaa");
  EXPECT_STREQ(g_UserOption.m_strRankingName.c_str(), "ABC");
  // Three double-byte characters are kept whole.
  windriver::Script([&] {
    HWND d = GetActiveWindow();
    SetDlgItemTextA(d, 1003, "あいうえ");
    SendDlgItemMessageA(d, 1000, BM_CLICK, 0, 0);
  });
  EXPECT_EQ(RunNameEntryDialog(wnd), 1);
  EXPECT_STREQ(g_UserOption.m_strRankingName.c_str(), "あいう");
  // Alt+F4 (WM_CLOSE) keeps the name.
  windriver::Script([&] {
    HWND d = GetActiveWindow();
    SetDlgItemTextA(d, 1003, "xyz");
    SendMessageA(d, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(RunNameEntryDialog(wnd), 0);
  EXPECT_STREQ(g_UserOption.m_strRankingName.c_str(), "あいう");
  g_nPlayMode = 0;
}

// The F3 ranking entry of a play: the name typed in the name box is the
// name registered in the table and written to its file, and the save data
// keeps it for the next entry.
HWND g_nameEntryOwner = nullptr;
void ServeNameEntryWithTheDialog(UINT message, WPARAM) {
  if (message == kMsgRankingName) RunNameEntryDialog(g_nameEntryOwner);
  g_bUiRequestDone = true;
}

TEST_F(GameDialogTest, TheRankingNameTypedInAPlayIsTheNameRegistered) {
  SetProgramKind(ProgramKind::Game);
  g_nameEntryOwner = CreateGameWindow();
  ASSERT_NE(g_nameEntryOwner, nullptr);
  CreateDirectoryA("user_data", nullptr);
  CreateDirectoryA("user_data\\free", nullptr);
  InstallPlayLink();
  g_nPlayMode = 3;
  g_nGameMode = 2;
  g_UserOption.m_nRankingEntry = 0;  // by hand, the name typed
  g_UserOption.m_strRankingName = "opt";
  g_SaveData.Reset(0);
  g_SaveData.m_strStagePath = "data\\stg4\\stage.";
  cPlayScene play;
  g_lpPlayScene = &play;
  SetUiRequestHandler(&ServeNameEntryWithTheDialog);
  std::string shown;
  windriver::Script([&] {
    HWND d = GetActiveWindow();
    char text[32] = {};
    GetDlgItemTextA(d, 1003, text, sizeof text);
    shown = text;
    SetDlgItemTextA(d, 1003, "ABC");
    SendDlgItemMessageA(d, 1000, BM_CLICK, 0, 0);
  });
  g_RankingSet.SetDefault();
  const std::int32_t places[5] = {0, -1, -1, -1, -1};
  const std::int32_t values[5] = {1200, 0, 0, 0, 0};
  EXPECT_TRUE(PlayShell().RegisterRanking(places, values));
  EXPECT_EQ(shown, "aaa");
  EXPECT_STREQ(g_RankingSet.m_vecRanking.At(0).m_vecEntry.At(0).m_strName.c_str(), "ABC");
  EXPECT_STREQ(g_SaveData.m_strRankingName.c_str(), "ABC");
  EXPECT_STREQ(g_UserOption.m_strRankingName.c_str(), "opt");
  cRankingSet stored;
  ASSERT_TRUE(stored.LoadFile(2, "data\\stg4\\stage.", 0, 0, 0));
  EXPECT_STREQ(stored.m_vecRanking.At(0).m_vecEntry.At(0).m_strName.c_str(), "ABC");
  EXPECT_EQ(stored.m_vecRanking.At(0).m_vecEntry.At(0).m_nValue, 1200);
  SetUiRequestHandler(nullptr);
  g_lpPlayScene = nullptr;
  g_PlayEnv = cPlayEnv();
  g_nPlayMode = 0;
  g_nGameMode = 0;
}

TEST_F(GameDialogTest, PlacementOnTheWindowOrTheFullScreenCentre) {
  // Full screen: the name entry at (233, 192), the replay save at (67, 113).
  const RECT none{0, 0, 0, 0};
  POINT name = GameDialogPosition(nullptr, none, false, 100, 65);
  POINT save = GameDialogPosition(nullptr, none, false, 290, 170);
  EXPECT_EQ(name.x, 233);
  EXPECT_EQ(name.y, 192);
  EXPECT_EQ(save.x, 67);
  EXPECT_EQ(save.y, 113);
  // Windowed: the window's place with the size its window object keeps,
  // which the window's creation and its zoom set, not other size changes
  // (a maximised window, say).
  SetProgramKind(ProgramKind::Game);
  HWND wnd = CreateGameWindow();
  ASSERT_NE(wnd, nullptr);
  RECT outer{};
  GetWindowRect(wnd, &outer);
  EXPECT_EQ(g_GameWindow.m_rcWindow.right, outer.right - outer.left);
  EXPECT_EQ(g_GameWindow.m_rcWindow.bottom, outer.bottom - outer.top);
  g_GameWindow.SetZoom(1);
  const RECT kept = g_GameWindow.m_rcWindow;
  SetWindowPos(wnd, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(wnd, &outer);
  ASSERT_NE(outer.right - outer.left, kept.right);
  name = GameDialogPosition(wnd, g_GameWindow.m_rcWindow, true, 100, 65);
  EXPECT_EQ(name.x, outer.left + (kept.right + 1) / 2 - 87);
  EXPECT_EQ(name.y, outer.top + (kept.bottom + 1) / 2 - 48);
  DestroyGameWindow();
}

// In a window, at either zoom, both dialogs open over the middle of the game
// window and stay inside it.
TEST_F(GameDialogTest, DialogsOpenCentredInsideTheGameWindow) {
  SetProgramKind(ProgramKind::Game);
  HWND wnd = CreateGameWindow();
  ASSERT_NE(wnd, nullptr);
  CreateDirectoryA("user_data", nullptr);
  CreateDirectoryA("user_data\\rpl4", nullptr);
  g_StagePath = "data\\stg4\\Sample.stg4_000";
  const std::int32_t savedMode = g_nWindowMode;
  g_nWindowMode = 1;
  g_nPlayMode = 5;
  struct Case {
    POINT at;
    SIZE client;
    bool replaySave;
  };
  const Case cases[] = {
      {{40, 30}, {640, 480}, false},   {{40, 30}, {640, 480}, true},
      {{300, 20}, {1280, 960}, false}, {{300, 20}, {1280, 960}, true},
  };
  for (const Case& c : cases) {
    RECT frame{0, 0, c.client.cx, c.client.cy};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(wnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(wnd, GWL_EXSTYLE)));
    SetWindowPos(wnd, nullptr, c.at.x, c.at.y, frame.right - frame.left, frame.bottom - frame.top, SWP_NOZORDER);
    // The window object keeps the size the zoom gave it; the dialogs read it.
    g_GameWindow.m_rcWindow = RECT{0, 0, frame.right - frame.left, frame.bottom - frame.top};
    RECT owner{}, dialog{};
    GetWindowRect(wnd, &owner);
    windriver::Script([&] {
      HWND d = GetActiveWindow();
      GetWindowRect(d, &dialog);
      SendMessageA(d, WM_CLOSE, 0, 0);
    });
    cString path;
    if (c.replaySave) {
      RunReplaySaveDialog(wnd, 0, path);
    } else {
      RunNameEntryDialog(wnd);
    }
    const std::string where = "client " + std::to_string(c.client.cx) + (c.replaySave ? " replay save" : " name entry");
    EXPECT_GE(dialog.left, owner.left) << where;
    EXPECT_GE(dialog.top, owner.top) << where;
    EXPECT_LE(dialog.right, owner.right) << where;
    EXPECT_LE(dialog.bottom, owner.bottom) << where;
    // The placement uses fixed sizes without the dialog's frame and caption
    // (and 100 units for the 110 of the name entry's template): the centres
    // differ by a few pixels, never by a caption's height.
    EXPECT_LE(std::abs((dialog.left + dialog.right) / 2 - (owner.left + owner.right) / 2), 16) << where;
    EXPECT_LE(std::abs((dialog.top + dialog.bottom) / 2 - (owner.top + owner.bottom) / 2), 24) << where;
  }
  g_nWindowMode = savedMode;
  g_nPlayMode = 0;
  g_StagePath = "";
}

TEST_F(GameDialogTest, ReplaySaveOffersBothNamesOrCancels) {
  SetProgramKind(ProgramKind::Game);
  HWND wnd = CreateGameWindow();
  ASSERT_NE(wnd, nullptr);
  CreateDirectoryA("user_data", nullptr);
  CreateDirectoryA("user_data\\rpl4", nullptr);
  g_StagePath = "data\\stg4\\Sample.stg4_000";
  std::string caption, cleared;
  windriver::Script([&] {
    HWND d = GetActiveWindow();
    char text[512] = {};
    GetWindowTextA(d, text, sizeof text);
    caption = text;
    GetDlgItemTextA(d, 1011, text, sizeof text);
    cleared = text;
    SendDlgItemMessageA(d, 1011, BM_CLICK, 0, 0);
  });
  cString path;
  EXPECT_EQ(RunReplaySaveDialog(wnd, 1, path), 1);
  EXPECT_EQ(caption, "1つ前のプレイを保存");
  // The button shows the file name only; the result is the full path.
  EXPECT_EQ(cleared.find("user_data"), std::string::npos) << cleared;
  EXPECT_NE(cleared.find("ファイル名： "), std::string::npos);
  EXPECT_NE(std::string(path.c_str()).find("rpl4"), std::string::npos);
  windriver::Script([&] { SendDlgItemMessageA(GetActiveWindow(), 1001, BM_CLICK, 0, 0); });
  cString none;
  EXPECT_EQ(RunReplaySaveDialog(wnd, 0, none), 0);
  EXPECT_TRUE(none.IsEmpty());
  g_StagePath = "";
}

}  // namespace
