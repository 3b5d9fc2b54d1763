// Test play through the headless host: the editor starts a stand-in of the
// game (tests/helpers/fake_game.cpp) that reports as the game does, or ends
// without its end report, never connects or hangs; the flags, the saves, the
// history and the messages of each case; the game's arguments and working
// folder; how the game program is found among the program files; the
// question before a configured program runs.  One test plays a stage of the
// sample game with the real game program.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/editconfig.h"
#include "data/prjoption.h"
#include "data/stage.h"
#include "editor/app.h"
#include "editor/app_window.h"
#include "editor/core/stage_edit.h"
#include "editor/main_window.h"
#include "editor/test_play.h"
#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/process/process.h"
#include "platform/thread/clock.h"
#include "platform/win/messaging.h"
#include "platform/win/resource.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/editor/editor_fixture.h"
#include "tools/sample_game.h"
#include "ui/app/instance_lock.h"

namespace {

namespace fs = std::filesystem;
using edtest::EditorTest;
using Reports = std::vector<std::pair<int, int>>;

constexpr const char* kStage = "data\\stg4\\A.stg4_981";
const Reports kNormalEnd = {{1, 1}, {0, 1}};

class TestPlayTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Nothing is found beside the test program: an empty folder stands for
    // the editor's own.
    fs::create_directories(Host("elsewhere"));
    SetGameSearchFolder(WinPathFromHost(Host("elsewhere")));
    ResetTestPlayConsents();
  }
  void TearDown() override {
    // A stand-in that still runs is let go and waited for.
    std::ofstream(Host("fake_game_release")).put('\n');
    if (const DWORD pid = TestPlayProcessId()) {
      if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid)) {
        WaitForSingleObject(process, 20000);
        CloseHandle(process);
      }
    }
    EndTestPlayWatch();
    SetGameSearchFolder("");
    ResetTestPlayConsents();
    EditorTest::TearDown();
  }

  // A copy of a program under `name` in a folder of the project ("" for
  // the project folder itself), executable unless said otherwise.
  void PutProgram(const char* source, const std::string& name, bool executable = true) {
    const fs::path target = fs::path(Host(name));
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    fs::permissions(target, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
  }
  void PutGame(const std::string& name = "Mirelune_Game") { PutProgram(MIRELUNE_FAKE_GAME, name); }
  void Mode(const char* mode) { std::ofstream(Host("fake_game_mode.txt")) << mode; }

  // The editor with the stage `path` open (none for null).
  void StartWith(const char* path, bool player = true) {
    if (path) {
      WriteStage(path, 30, 20, player);
      CreateDirectoryA("e_data", nullptr);
      cEditConfig config;
      config.m_strLastStage = path;
      ASSERT_TRUE(config.Save("e_data\\EditConfig.dat"));
    }
    ASSERT_TRUE(Start());
    g_PrjOption.m_bAutoGamePath = 1;
  }
  static HWND Main() { return g_lpMainWindow ? g_lpMainWindow->m_hWnd : nullptr; }
  static void Command(WORD id) {
    SendMessageA(Main(), WM_COMMAND, id, 0);
    windriver::Pump();
  }

  // Pumps the editor's messages until `done` (at most a minute of real time).
  static bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 12000; ++i) {
      windriver::Pump();
      if (done()) return true;
      usleep(5000);
    }
    return false;
  }
  static bool WaitForEnd() {
    return PumpUntil([] { return g_bTestPlaying == 0; });
  }
  // The stand-in's working folder and arguments (empty when it never ran).
  std::vector<std::string> GameArgs() const {
    const std::vector<uint8_t> bytes = testsupport::ReadHostFile(Host("fake_game_args.txt"));
    std::vector<std::string> out;
    std::string part;
    for (uint8_t b : bytes) {
      if (b == 0) {
        out.push_back(part);
        part.clear();
      } else {
        part.push_back(static_cast<char>(b));
      }
    }
    return out;
  }
  bool GameRan() const { return Exists("fake_game_args.txt"); }
  std::string ProjectFolder() const { return fs::canonical(dir_.path()).string(); }
};

// ---- a test play from start to end --------------------------------------------------

TEST_F(TestPlayTest, AStageTestPlaySavesStartsTheGameAndEndsOnItsReport) {
  PutGame();
  Mode("end");
  StartWith(kStage);
  // A change of the stage, one undo level and a changed common palette.
  g_lpMainWindow->PushUndo(kMaskBlock);
  g_Stage.m_vBlockMap[static_cast<size_t>(g_Stage.CellIndex(2, 3))].m_nGraphicNo = 6;
  g_StageEdit.m_bModified = 1;
  g_StageEdit.m_bCommonModified = 1;
  ASSERT_GT(g_StageEdit.m_nUndoCount, 0);
  g_bAppActive = 1;

  // The editor stops its idle work as the game starts.  Looked at before any
  // message is pumped: a game that ends at once hands the activation back.
  SendMessageA(Main(), WM_COMMAND, kCmdTestPlayF5, 0);
  EXPECT_EQ(g_bAppActive, 0);
  windriver::Pump();
  EXPECT_EQ(g_StageEdit.m_bModified, 0);
  EXPECT_EQ(g_StageEdit.m_bCommonModified, 0);
  cEdStage stored;
  ASSERT_TRUE(stored.Load(kStage));
  EXPECT_EQ(stored.m_vBlockMap[static_cast<size_t>(stored.CellIndex(2, 3))].m_nGraphicNo, 6);

  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(TestPlayReports(), kNormalEnd);
  EXPECT_EQ(g_StageEdit.m_nUndoCount, 0);
  EXPECT_EQ(GetActiveWindow(), Main());
  EXPECT_TRUE(BoxTexts().empty());
  // The game ran in the project folder with the stage as its own argument.
  const std::vector<std::string> args = GameArgs();
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(fs::canonical(args[0]).string(), ProjectFolder());
  EXPECT_EQ(args[1], ".");
  EXPECT_EQ(args[2], "data\\stg4\\A.stg4_981");
  EXPECT_EQ(args[3].rfind("--test-play=@", 0), 0u) << args[3];
}

TEST_F(TestPlayTest, TheGameGetsTheStageAsOneArgumentOrNoneForTheWholeGame) {
  struct Case {
    const char* stage;  // open at start (null: none)
    WORD command;
    std::vector<std::string> between;  // the arguments before --test-play=
  };
  const std::string japanese = "data\\stg4\\テスト ステージ (1).stg4_981";
  const Case cases[] = {
      {"data\\stg4\\テスト ステージ (1).stg4_981", kCmdTestPlayKey, {".", SjisToUtf8(japanese)}},
      {kStage, kCmdTestPlayGameKey, {}},
      {nullptr, kCmdTestPlayGame, {}},
  };
  PutGame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Mode("end");
    StartWith(c.stage);
    Command(c.command);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(TestPlayReports(), kNormalEnd);
    std::vector<std::string> args = GameArgs();
    ASSERT_EQ(args.size(), c.between.size() + 2);
    EXPECT_EQ(fs::canonical(args[0]).string(), ProjectFolder());
    EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.end() - 1), c.between);
    EXPECT_EQ(args.back().rfind("--test-play=", 0), 0u);
    EXPECT_TRUE(BoxTexts().empty());
    Stop();
    fs::remove(Host("fake_game_args.txt"));
  }
}

// A game that ends without its end report, or with a failure, ends the test
// play all the same; unless it ended with exit code 0 the user is told how it
// ended and where the report it wrote in this test play is.
TEST_F(TestPlayTest, AGameThatEndsWithoutItsEndReportEndsTheTestPlayAllTheSame) {
  struct Case {
    const char* mode;
    Reports reports;
    int ended;          // exit code, or minus the signal
    const char* told;   // the box's first line (null: no box)
    bool wroteReport;   // the game wrote its report in this test play
  };
  const Case cases[] = {
      {"fail", {{1, 1}, {0, 0}}, 3, "テストプレイのゲームが終了コード 3 で終了しました。", true},
      // The report the failed game left is no report of these.
      {"die", {{1, 1}, {0, 0}}, 9, "テストプレイのゲームが終了コード 9 で終了しました。", false},
      {"killed", {{1, 1}, {0, 0}}, -9, "テストプレイのゲームがシグナル 9 SIGKILL で強制終了しました。", false},
      {"silent", {{0, 0}}, 0, nullptr, false},  // never connected, ended well
  };
  PutGame();
  StartWith(kStage);
  const std::string report = WinPathFromHost(ProjectFolder() + "/Report_Game.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Mode(c.mode);
    const size_t before = BoxTexts().size();
    ASSERT_EQ(StartTestPlay(0), 1);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(TestPlayReports(), c.reports);
    ASSERT_TRUE(PumpUntil([] { return TestPlayGameEnd().has_value(); }));
    EXPECT_EQ(TestPlayGameEnd(), c.ended);
    std::vector<std::string> boxes = BoxTexts();
    boxes.erase(boxes.begin(), boxes.begin() + static_cast<long>(before));
    if (!c.told) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    const std::string where = c.wroteReport ? "\n\nゲームのレポート：\n" + report
                                            : std::string("\n\nゲームはこのテストプレイのレポートを書いていません。");
    EXPECT_EQ(boxes, std::vector<std::string>{c.told + where});
  }
  // Later test plays are not blocked, and a game that ends well is not told.
  Mode("end");
  const size_t before = BoxTexts().size();
  ASSERT_EQ(StartTestPlay(0), 1);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(TestPlayReports(), kNormalEnd);
  ASSERT_TRUE(PumpUntil([] { return TestPlayGameEnd().has_value(); }));
  EXPECT_EQ(TestPlayGameEnd(), 0);
  EXPECT_EQ(BoxTexts().size(), before);
}

// The text of the end, as the user reads it.
TEST(TestPlayEndText, TellsTheExitCodeOrTheSignalAndWhereTheReportIs) {
  struct Case {
    int ended;
    const char* report;
    const char* text;
  };
  const Case cases[] = {
      {1, "Z:\\p\\Report_Game.txt",
       "テストプレイのゲームが終了コード 1 で終了しました。\n\nゲームのレポート：\nZ:\\p\\Report_Game.txt"},
      {-11, "", "テストプレイのゲームがシグナル 11 SIGSEGV で強制終了しました。\n\nゲームはこのテストプレイのレポートを書いていません。"},
      {-6, "R", "テストプレイのゲームがシグナル 6 SIGABRT で強制終了しました。\n\nゲームのレポート：\nR"},
      {kTestPlayEndUnknown, "",
       "テストプレイのゲームが終了しましたが、終了コードが分かりません。\n\nゲームはこのテストプレイのレポートを書いていません。"},
  };
  for (const Case& c : cases) EXPECT_EQ(TestPlayEndText(c.ended, c.report), c.text) << c.ended;
}

TEST_F(TestPlayTest, ARequestWhileTheGameRunsIsDroppedAtFirstAndRefusedLater) {
  PutGame();
  Mode("hang");
  StartWith(kStage);
  ASSERT_EQ(StartTestPlay(0), 1);
  ASSERT_TRUE(PumpUntil([] { return TestPlayReports().size() == 1; }));
  const DWORD first = TestPlayProcessId();
  // The repeated key: nothing said, nothing started.
  Command(kCmdTestPlayF5);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(g_bTestPlaying, 1);
  // Later: the double-start message, and the game that runs stays the one.
  g_dwTestPlayStart = timeGetTime() - 3000;
  Command(kCmdTestPlayGameKey);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0].rfind("二重起動はできません！\n\n", 0), 0u);
  EXPECT_EQ(g_bTestPlaying, 1);
  EXPECT_EQ(TestPlayProcessId(), first);
  // The game ends without its end report: the test play ends.
  std::ofstream(Host("fake_game_release")).put('\n');
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(TestPlayReports(), (Reports{{1, 1}, {0, 0}}));
}

TEST_F(TestPlayTest, TheEditorEndsWhileTheGameRunsWithoutWaitingForIt) {
  PutGame();
  Mode("hang");
  StartWith(kStage);
  ASSERT_EQ(StartTestPlay(1), 1);
  ASSERT_TRUE(PumpUntil([] { return TestPlayReports().size() == 1; }));
  Stop();
  HANDLE game = OpenProcess(SYNCHRONIZE, FALSE, TestPlayProcessId());
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(WaitForSingleObject(game, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  CloseHandle(game);
}

// ---- refusals ---------------------------------------------------------------------------

TEST_F(TestPlayTest, WhatCannotBeTestPlayedIsToldAndLeavesNothingRunning) {
  struct Case {
    const char* name;
    bool game, player, named;
    WORD command;
    const char* text;
  };
  const Case cases[] = {
      {"no game", false, true, true, kCmdTestPlayF5, "ゲームプログラムが見つかりません！"},
      {"never saved", true, true, false, kCmdTestPlayF5,
       "ステージファイルのパスが無効です！\n1度はステージを保存しないと、テストプレイは実行できません！"},
      {"no player", true, false, true, kCmdTestPlayF5, "プレイヤーが配置されていません！"},
      {"whole game, no player", true, false, true, kCmdTestPlayGameKey, "プレイヤーが配置されていません！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.game) PutGame();
    else fs::remove(Host("Mirelune_Game"));
    Mode("end");
    StartWith(kStage, c.player);
    if (!c.named) g_StageEdit.m_strFileName = "";
    g_bAppActive = 1;
    const size_t before = BoxTexts().size();
    Command(c.command);
    EXPECT_EQ(g_bTestPlaying, 0);
    EXPECT_EQ(g_bAppActive, 1);
    const std::vector<std::string> boxes = BoxTexts();
    EXPECT_EQ(std::vector<std::string>(boxes.begin() + static_cast<long>(before), boxes.end()),
              std::vector<std::string>{c.text});
    windriver::Pump();
    EXPECT_FALSE(GameRan());
    Stop();
  }
}

// F5 test-plays the open stage, F7 the whole game: the game receives the
// stage as its argument for F5 and none for F7.
TEST_F(TestPlayTest, F5PlaysTheOpenStageAndF7TheWholeGame) {
  struct Case {
    UINT key;
    std::vector<std::string> between;  // the arguments before --test-play=
  };
  const Case cases[] = {{VK_F5, {".", kStage}}, {VK_F7, {}}};
  PutGame();
  StartWith(kStage);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Mode("end");
    fs::remove(Host("fake_game_args.txt"));
    SetFocus(Main());
    windriver::PressKey(c.key, Main());
    windriver::Pump();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(TestPlayReports(), kNormalEnd);
    const std::vector<std::string> args = GameArgs();
    ASSERT_EQ(args.size(), c.between.size() + 2);
    EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.end() - 1), c.between);
    EXPECT_EQ(args.back().rfind("--test-play=", 0), 0u);
  }
  EXPECT_TRUE(BoxTexts().empty());
}

// ---- a configured program ------------------------------------------------------------

TEST_F(TestPlayTest, AConfiguredProgramRunsOnlyOnceTheUserSaidYes) {
  PutGame("my game");
  Mode("end");
  StartWith(kStage);
  g_PrjOption.m_bAutoGamePath = 0;
  g_PrjOption.m_strGamePath = "my game";
  const char* question = "テストプレイ";

  host_->ScriptAnswer(IDNO);
  EXPECT_EQ(StartTestPlay(0), 0);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, question);
  EXPECT_EQ(g_bTestPlaying, 0);
  windriver::Pump();
  EXPECT_FALSE(GameRan());

  host_->ScriptAnswer(IDYES);
  ASSERT_EQ(StartTestPlay(0), 1);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(host_->Boxes().size(), 2u);
  EXPECT_TRUE(GameRan());
  // Asked once for that program.
  g_dwTestPlayStart -= 10000;
  ASSERT_EQ(StartTestPlay(1), 1);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(host_->Boxes().size(), 2u);
}

TEST_F(TestPlayTest, AConfiguredPathThatIsNoProgramIsNotFound) {
  PutGame();
  PutProgram(MIRELUNE_FAKE_GAME, "not executable", false);
  fs::create_directories(Host("a folder"));
  std::ofstream(Host("text")) << "GAME";
  fs::permissions(Host("text"), fs::perms::owner_all);
  StartWith(kStage);
  g_PrjOption.m_bAutoGamePath = 0;
  for (const char* path : {"missing", "not executable", "a folder", "", "data"}) {
    SCOPED_TRACE(path);
    g_PrjOption.m_strGamePath = path;
    char found[MAX_PATH] = "x";
    EXPECT_FALSE(ResolveGameProgram(found));
    EXPECT_STREQ(found, "");
  }
  // A program file is taken as configured, marker or not.
  g_PrjOption.m_strGamePath = "text";
  char found[MAX_PATH] = "";
  EXPECT_TRUE(ResolveGameProgram(found));
  EXPECT_STREQ(found, "text");
  // Refused before anything is asked or saved.
  g_PrjOption.m_strGamePath = "missing";
  EXPECT_EQ(StartTestPlay(0), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"ゲームプログラムが見つかりません！"});
}

// ---- finding the game ------------------------------------------------------------------

TEST_F(TestPlayTest, TheGameIsTheFirstProgramFileCarryingTheMarker) {
  struct File {
    std::string name;
    const char* program;  // copied from; null: a text file
    bool executable;
  };
  struct Case {
    const char* name;
    std::vector<File> here, elsewhere;
    std::vector<std::string> listed;  // ListExeFiles
    std::string found;                // FindGameProgram ("" none)
  };
  const std::string other = WinPathFromHost(Host("elsewhere")) + "\\";
  const Case cases[] = {
      {"marker", {{"g", MIRELUNE_FAKE_GAME, true}}, {}, {"g"}, "g"},
      {"two games: the first by name",
       {{"b", MIRELUNE_FAKE_GAME, true}, {"a", MIRELUNE_FAKE_GAME, true}},
       {},
       {"a", "b"},
       "a"},
      {"a marker with a suffix",
       {{"a", MIRELUNE_FAKE_OTHER, true}, {"b", MIRELUNE_FAKE_GAME, true}},
       {},
       {"a", "b"},
       "b"},
      {"not executable", {{"g", MIRELUNE_FAKE_GAME, false}}, {}, {}, ""},
      {"no program", {{"g", nullptr, true}}, {}, {"g"}, ""},
      {"marker absent", {{"g", MIRELUNE_FAKE_OTHER, true}}, {}, {"g"}, ""},
      {"beside the editor", {}, {{"g", MIRELUNE_FAKE_GAME, true}}, {other + "g"}, other + "g"},
      {"the project first",
       {{"z", MIRELUNE_FAKE_GAME, true}},
       {{"a", MIRELUNE_FAKE_GAME, true}},
       {"z", other + "a"},
       "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Host("elsewhere"));
    fs::create_directories(Host("elsewhere"));
    auto put = [&](const File& f, const std::string& relative) {
      if (f.program) {
        PutProgram(f.program, relative, f.executable);
      } else {
        std::ofstream(Host(relative)) << "#!/bin/sh\necho GAME\n";
        fs::permissions(Host(relative), fs::perms::owner_all);
      }
    };
    for (const File& f : c.here) put(f, f.name);
    for (const File& f : c.elsewhere) put(f, "elsewhere/" + f.name);
    std::vector<cString> listed;
    ASSERT_TRUE(ListExeFiles(listed));
    std::vector<std::string> names;
    for (const cString& s : listed) names.push_back(s.GetStr());
    EXPECT_EQ(names, c.listed);
    char found[MAX_PATH] = "x";
    EXPECT_EQ(FindGameProgram(found), !c.found.empty());
    EXPECT_EQ(std::string(found), c.found);
    for (const File& f : c.here) fs::remove(Host(f.name));
  }
  // A folder named like a program is no candidate.
  fs::remove_all(Host("elsewhere"));
  fs::create_directories(Host("game_folder"));
  std::vector<cString> listed;
  ASSERT_TRUE(ListExeFiles(listed));
  EXPECT_TRUE(listed.empty());
}

TEST_F(TestPlayTest, StringResourcesAreReadFromTheProgramFile) {
  struct Case {
    const char* program;
    UINT id;
    const char16_t* text;  // null: none
  };
  const Case cases[] = {
      {MIRELUNE_FAKE_GAME, 1, u"GAME"},  {MIRELUNE_FAKE_OTHER, 1, u"GAME2"}, {MIRELUNE_FAKE_OTHER, 2, u"GAME"},
      {MIRELUNE_FAKE_OTHER, 3, nullptr}, {MIRELUNE_FAKE_GAME, 16, nullptr},  {MIRELUNE_FAKE_GAME, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + std::to_string(c.id));
    HMODULE module = LoadResourceModuleFromFile(WinPathFromHost(c.program).c_str());
    ASSERT_NE(module, nullptr);
    char16_t* text = LoadStringResource(module, c.id);
    if (c.text) {
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(std::u16string(text), std::u16string(c.text));
    } else {
      EXPECT_EQ(text, nullptr);
    }
    delete[] text;
    ReleaseResourceModule(module);
  }
  EXPECT_TRUE(IsGameProgram(WinPathFromHost(MIRELUNE_FAKE_GAME).c_str()));
  EXPECT_TRUE(IsGameProgram(WinPathFromHost(MIRELUNE_GAME_PROGRAM).c_str()));
  EXPECT_FALSE(IsGameProgram(WinPathFromHost(MIRELUNE_FAKE_OTHER).c_str()));
  EXPECT_FALSE(IsGameProgram(WinPathFromHost(MIRELUNE_EDITOR_PROGRAM).c_str()));
}

// ---- the real game ----------------------------------------------------------------------

// The editor test-plays the first stage of the sample game with the game
// program of this build; the game reports its start, is asked to close as
// through its close button, reports its end and exits.
TEST_F(TestPlayTest, TheGameProgramPlaysAStageOfTheSampleGameAndReports) {
  std::string error;
  ASSERT_TRUE(sample::WriteSampleGame(std::string(MIRELUNE_SOURCE_DIR) + "/assets/content", dir_.path(), error))
      << error;
  // The sample's stage, opened at the start.
  CreateDirectoryA("e_data", nullptr);
  cEditConfig config;
  config.m_strLastStage = "data\\stg4\\W1-1.stg4_981";
  ASSERT_TRUE(config.Save("e_data\\EditConfig.dat"));
  ASSERT_TRUE(Start());
  ASSERT_EQ(g_StageEdit.m_bStageOpen, 1) << ::testing::PrintToString(BoxTexts());
  g_PrjOption.m_bAutoGamePath = 1;
  SetGameSearchFolder(WinPathFromHost(fs::path(MIRELUNE_GAME_PROGRAM).parent_path().string()));
  // The game runs without a display, as the editor here does.
  setenv("MIRELUNE_HOST", "headless", 1);

  Command(kCmdTestPlayF5);
  ASSERT_EQ(g_bTestPlaying, 1) << (BoxTexts().empty() ? "" : SjisToUtf8(BoxTexts()[0]));
  ASSERT_TRUE(PumpUntil([] { return !TestPlayReports().empty() || !g_bTestPlaying; }));
  ASSERT_EQ(TestPlayReports(), (Reports{{1, 1}}));

  // The game holds its lock in the project once it runs; then it is asked to close.
  cInstanceLock game("Mirelune_Game.lock", "mirelune-game");
  ASSERT_TRUE(PumpUntil([&] { return game.Owner() == TestPlayProcessId() && game.RequestClose(); }));
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(TestPlayReports(), kNormalEnd);
  EXPECT_EQ(TestPlayExitCode(), 0) << "-1: the game's process was not there, -2: it did not end";
}

}  // namespace
