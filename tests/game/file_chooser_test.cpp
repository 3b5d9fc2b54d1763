// The file chooser dialog of the game window, served as the game thread asks
// for it: a worker thread raises the request and waits, the window's thread
// turns it into the message in its idle step and answers it with the
// headless host's scripted chooser (a file chosen, cancelled, a file that
// cannot be read), then loads the stage or the replay or writes the replay.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/game_dialogs.h"
#include "game/game_window.h"
#include "game/replay.h"
#include "game/shell_state.h"
#include "game/start_stage.h"
#include "platform/fs/files.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/thread/clock.h"
#include "platform/win/messaging.h"
#include "platform/win/window.h"
#include "tests/game/front_end_fixture.h"

namespace {

class FileChooserTest : public frontend::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    GetHost();  // the headless host of the test run
    host = GetHeadlessBackend();
    ASSERT_NE(host, nullptr);
    host->ClearRecords();
    // Threads of their own, as in the program (not the lockstep of one thread).
    inlineSends = GetInlineSends();
    SetInlineSends(false);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &cGameWindow::StaticWndProc;
    wc.lpszClassName = "MireluneFileChooserTest";
    RegisterClassA(&wc);
    wnd = CreateWindowExA(0, wc.lpszClassName, "game", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                          nullptr);
    ASSERT_NE(wnd, nullptr);
    SetProgramWindow(wnd);
    g_GameWindow.m_hWnd = wnd;
    SetShellSettingsForTest(false, -1, 0);
    ASSERT_TRUE(frontend::WriteStageFile("data\\stg4\\a.stg4_981"));
    testsupport::WriteHostFile(dir.path() + "/data/stg4/bad.stg4_981", {1, 2, 3, 4});
    g_StagePath = "";
  }
  void TearDown() override {
    if (IsWindow(wnd)) DestroyWindow(wnd);
    MSG msg{};
    for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
      if (msg.message != WM_QUIT) DispatchMessageA(&msg);
    SetProgramWindow(nullptr);
    g_GameWindow.m_hWnd = nullptr;
    SetShellSettingsForTest(false, -1, 0);
    host->ClearRecords();
    g_StagePath = "";
    SetInlineSends(inlineSends);
    FrontEndTest::TearDown();
  }

  // Runs `request` on a thread of its own, as the game thread would, while
  // this thread serves the window as the UI thread's loop does.
  bool OnGameThread(const std::function<bool()>& request) {
    std::atomic<bool> done{false};
    bool result = false;
    std::thread game([&] {
      result = request();
      done = true;
    });
    MSG msg{};
    while (!done) {
      if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
      } else {
        g_GameWindow.PollRequests();
        Sleep(1);
      }
    }
    game.join();
    return result;
  }
  ChooserRequest LastChooser() const {
    std::vector<ChooserRequest> asked = host->Choosers();
    return asked.empty() ? ChooserRequest{} : asked.back();
  }
  static ChooserAnswer Choose(const std::string& path) { return ChooserAnswer{ChooserAnswer::Choose, {path}}; }
  static ChooserAnswer Cancel() { return ChooserAnswer{ChooserAnswer::Cancel, {}}; }
  static void Record(cReplay& replay, int seed) {
    replay.Reset();
    replay.m_nSeed = seed;
    for (WORD i = 0; i < 20; ++i) replay.RecordInput(static_cast<WORD>(i & 15), static_cast<WORD>(i * 3));
  }

  HeadlessBackend* host = nullptr;
  HWND wnd = nullptr;
  bool inlineSends = false;
};

TEST_F(FileChooserTest, StageChooserLoadsTheChosenStageOrTheGameGoesOn) {
  const struct {
    ChooserAnswer answer;
    bool loaded;
    size_t boxes;
  } cases[] = {
      {Cancel(), false, 0},
      {Choose("data\\stg4\\bad.stg4_981"), false, 1},  // reported by the loader
      {Choose("data\\stg4\\a.stg4_981"), true, 1},
  };
  for (const auto& c : cases) {
    host->ScriptChooser(c.answer);
    EXPECT_EQ(OnGameThread([] { return RequestStageChooser(); }), c.loaded);
    EXPECT_EQ(gametest::Boxes().size(), c.boxes);
    EXPECT_FALSE(g_bErrorStop.load());
    EXPECT_TRUE(IsWindow(wnd));
  }
  EXPECT_NE(std::string(g_StagePath.c_str()).find("a.stg4_981"), std::string::npos);
  EXPECT_EQ(g_SaveData.m_nStageNo, 1);
  const ChooserRequest asked = LastChooser();
  EXPECT_EQ(asked.kind, ChooserRequest::Open);
  EXPECT_EQ(asked.title, "ステージファイルの読み込み");
  EXPECT_NE(asked.folder.find("\\data\\stg4"), std::string::npos) << asked.folder;
  EXPECT_EQ(asked.filter, "StageFile ( *.stg4_* )|*.stg4_*");
  EXPECT_EQ(asked.defExt, "stg4_*");
  EXPECT_EQ(asked.file, "");
  EXPECT_EQ(host->Choosers().size(), 3u);
}

TEST_F(FileChooserTest, ReplaySavedThroughTheChooserIsThereAndLoadsAgain) {
  ASSERT_EQ(StartStageByPath("data\\stg4\\a.stg4_981", 0), 1);
  Record(g_Replay, 77);
  g_SaveDataAtStart = g_SaveData;
  // Cancelled: nothing is written.
  host->ScriptChooser(Cancel());
  OnGameThread([] {
    RequestUiAndWait(kMsgSaveReplayChooser, 0);
    return true;
  });
  ChooserRequest asked = LastChooser();
  EXPECT_EQ(asked.kind, ChooserRequest::Save);
  EXPECT_EQ(asked.title, "リプレイファイルの保存");
  EXPECT_NE(asked.folder.find("\\user_data\\rpl4"), std::string::npos) << asked.folder;
  EXPECT_EQ(asked.filter, "ReplayFile ( *.rpl4_981 )|*.rpl4_981");
  EXPECT_EQ(asked.defExt, "rpl4_981");
  // The name offered is the one the replay would get.
  EXPECT_NE(asked.file.find("_a.rpl4_981"), std::string::npos) << asked.file;
  EXPECT_FALSE(testsupport::HostFileExists(dir.path() + "/user_data/rpl4/mine.rpl4_981"));

  host->ScriptChooser(Choose("user_data\\rpl4\\mine.rpl4_981"));
  OnGameThread([] {
    RequestUiAndWait(kMsgSaveReplayChooser, 0);
    return true;
  });
  ASSERT_TRUE(testsupport::HostFileExists(dir.path() + "/user_data/rpl4/mine.rpl4_981"));
  EXPECT_FALSE(g_bErrorStop.load());

  // Loaded again through the chooser.
  g_Replay.Reset();
  host->ScriptChooser(Choose("user_data\\rpl4\\mine.rpl4_981"));
  EXPECT_TRUE(OnGameThread([] { return ChooseReplayFile(); }));
  EXPECT_EQ(g_Replay.m_nSeed, 77);
  EXPECT_NE(std::string(g_StagePath.c_str()).find("mine.rpl4_981"), std::string::npos);
  asked = LastChooser();
  EXPECT_EQ(asked.kind, ChooserRequest::Open);
  EXPECT_EQ(asked.title, "リプレイファイルの読み込み");
  EXPECT_EQ(asked.filter, "ReplayFile ( *.rpl4_* )|*.rpl4_*");
  EXPECT_EQ(asked.defExt, "rpl4_*");
}

TEST_F(FileChooserTest, ReplayLoadCancelledOrUnreadableChangesNothing) {
  testsupport::WriteHostFile(dir.path() + "/user_data/rpl4/bad.rpl4_981", {9, 9, 9});
  g_Replay.Reset();
  g_Replay.m_nSeed = 5;
  host->ScriptChooser(Cancel());
  EXPECT_FALSE(OnGameThread([] { return ChooseReplayFile(); }));
  EXPECT_TRUE(gametest::Boxes().empty());
  host->ScriptChooser(Choose("user_data\\rpl4\\bad.rpl4_981"));
  EXPECT_FALSE(OnGameThread([] { return ChooseReplayFile(); }));
  ASSERT_EQ(gametest::Boxes().size(), 1u);
  EXPECT_NE(gametest::Boxes()[0].find("bad.rpl4_981"), std::string::npos);
  EXPECT_EQ(g_Replay.m_nSeed, 5);
  EXPECT_FALSE(g_bErrorStop.load());
  EXPECT_TRUE(IsWindow(wnd));
}

TEST_F(FileChooserTest, EnglishTitles) {
  SetShellSettingsForTest(true, -1, 0);
  cString path;
  for (int mode : {kSelectStageFile, kSelectReplayFile, kSaveReplayFile}) {
    host->ScriptChooser(Cancel());
    EXPECT_EQ(RunFileSelectDialog(wnd, mode, path), 0);
    EXPECT_TRUE(path.IsEmpty());
  }
  std::vector<std::string> titles;
  for (const ChooserRequest& r : host->Choosers()) titles.push_back(r.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"load stage file", "load replay file", "save replay file"}));
}

}  // namespace
