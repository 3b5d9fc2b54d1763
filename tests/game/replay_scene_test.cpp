// The replay list driven by scripted keys: sorting by date and name with
// button 3, the cleared-only filter, paging, the replay played last,
// playing a replay, files that vanished or cannot be read, showing a file in
// the file manager and reading the folder again.
#include "game/replay_scene.h"

#include <utime.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "game/replay.h"
#include "game/systemini.h"
#include "game/user_records.h"
#include "platform/fs/files.h"
#include "platform/host/headless/headless_backend.h"
#include "tests/game/front_end_fixture.h"

namespace {

using frontend::Sounds;
namespace fs = std::filesystem;

class ReplaySceneTest : public frontend::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    g_ReplaySetting = cReplaySetting();
    g_UserOption = cUserOption();
    g_SystemIni.WindowMode = 1;
    g_nPlayMode = 4;
    g_nGameMode = 3;
  }
  void TearDown() override {
    // Replay files are written read-only.
    for (const auto& e : fs::directory_iterator(dir.path() + "/user_data/rpl4"))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
    FrontEndTest::TearDown();
  }
  cReplayScene& List() { return static_cast<cReplayScene&>(*scene); }
  void OpenList() {
    Open(NewReplayScene(), kSceneReplayList);
    ASSERT_TRUE(RunUntilState(List(), 1));
    Frame();
  }
  // A listed file with its last write `minutes` after a fixed time.
  void AddFile(const std::string& name, int minutes) {
    const std::string host = dir.path() + "/user_data/rpl4/" + name;
    testsupport::WriteHostFile(host, {1, 2, 3});
    utimbuf times{};
    times.actime = times.modtime = std::time(nullptr) - 30 * 24 * 3600 + 60 * minutes;
    ASSERT_EQ(utime(host.c_str(), &times), 0);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const cReplayListEntry& e : g_vecReplayList) names.push_back(e.m_strName.std());
    return names;
  }
};

TEST_F(ReplaySceneTest, SortsByDateAndNameAndCyclesWithButton3) {
  AddFile("b_CLEAR_.rpl4_981", 30);
  AddFile("a.rpl4_981", 20);
  AddFile("d.rpl4_981", 10);
  AddFile("c_CLEAR_.rpl4_981", 40);
  OpenList();
  using V = std::vector<std::string>;
  EXPECT_EQ(Names(), (V{"d.rpl4_981", "a.rpl4_981", "b_CLEAR_.rpl4_981", "c_CLEAR_.rpl4_981"}));
  EXPECT_GT(g_vecReplayList.At(0).m_nDate, 20000000);
  Shown("replay_list.png");
  Press(kInputDown);
  Press(0, kButton3);
  EXPECT_EQ(g_ReplaySetting.m_nReplaySort, 1);
  EXPECT_EQ(Cursor().nRow, 0);  // back on the first row
  EXPECT_EQ(Names(), (V{"c_CLEAR_.rpl4_981", "b_CLEAR_.rpl4_981", "a.rpl4_981", "d.rpl4_981"}));
  Press(0, kButton3);
  EXPECT_EQ(Names(), (V{"a.rpl4_981", "b_CLEAR_.rpl4_981", "c_CLEAR_.rpl4_981", "d.rpl4_981"}));
  Press(0, kButton3);
  EXPECT_EQ(Names(), (V{"d.rpl4_981", "c_CLEAR_.rpl4_981", "b_CLEAR_.rpl4_981", "a.rpl4_981"}));
  Press(0, kButton3);  // the fourth press: the first mode again
  EXPECT_EQ(g_ReplaySetting.m_nReplaySort, 0);
  EXPECT_EQ(Sounds(), (std::vector<int>{kSoundDecide, kSoundDecide, kSoundDecide, kSoundDecide}));

  // Cleared plays only.
  g_UserOption.m_nReplayOrder = 1;
  Press(0, kButton5);
  EXPECT_EQ(Names(), (V{"b_CLEAR_.rpl4_981", "c_CLEAR_.rpl4_981"}));
}

// The name orders follow the system's text comparison: case aside, symbols
// before letters.
TEST_F(ReplaySceneTest, NamesSortAsTheSystemComparesThem) {
  for (const char* name : {"beta.rpl4_981", "Alpha.rpl4_981", "gamma.rpl4_981", "_x.rpl4_981"}) AddFile(name, 0);
  g_ReplaySetting.m_nReplaySort = 2;
  OpenList();
  using V = std::vector<std::string>;
  EXPECT_EQ(Names(), (V{"_x.rpl4_981", "Alpha.rpl4_981", "beta.rpl4_981", "gamma.rpl4_981"}));
  Press(0, kButton3);  // 3: names backwards
  EXPECT_EQ(Names(), (V{"gamma.rpl4_981", "beta.rpl4_981", "Alpha.rpl4_981", "_x.rpl4_981"}));
}

TEST_F(ReplaySceneTest, EmptyListRefusesTheButtons) {
  OpenList();
  EXPECT_EQ(List().m_nCount, 0);
  Shown("replay_empty.png");
  for (WORD button : {kButtonDecide, kButton3, kButton4}) {
    Sounds().clear();
    Press(0, button);
    EXPECT_EQ(Sounds(), std::vector<int>{kSoundError}) << button;
  }
  EXPECT_EQ(List().m_nState, 1);
}

TEST_F(ReplaySceneTest, PagesAndOpensOnTheReplayPlayedLast) {
  for (int i = 0; i < 25; ++i) AddFile(std::string("r").append(std::to_string(10 + i)).append(".rpl4_981"), i);
  OpenList();
  EXPECT_EQ(List().m_nCount, 25);
  for (int i = 0; i < 20; ++i) Press(kInputDown);
  EXPECT_EQ(Cursor().nRow, 20);
  EXPECT_EQ(List().m_nTop, 1);
  EXPECT_EQ(Cursor().nY, 160 + 19 * 16);
  for (int i = 0; i < 4; ++i) Press(kInputDown);
  EXPECT_EQ(Cursor().nRow, 24);
  EXPECT_EQ(List().m_nTop, 5);
  Press(kInputDown);  // wraps to the first
  EXPECT_EQ(List().m_nTop, 0);
  EXPECT_EQ(Cursor().nRow, 0);

  g_ReplaySetting.m_nReplayIndex = 22;
  g_ReplaySetting.m_strReplayPath = "r32.rpl4_981";
  OpenList();
  EXPECT_EQ(Cursor().nRow, 22);
  EXPECT_EQ(List().m_nTop, 5);
  // Not at that place any more: the first row, and the record forgets it.
  g_ReplaySetting.m_nReplayIndex = 3;
  OpenList();
  EXPECT_EQ(Cursor().nRow, 0);
  EXPECT_EQ(g_ReplaySetting.m_nReplayIndex, 0);
  EXPECT_EQ(g_ReplaySetting.m_strReplayPath, cString(""));
}

TEST_F(ReplaySceneTest, PlaysTheChosenReplay) {
  cEdStage stage = frontend::MakeSmallStage();
  cEdStage settings = stage;
  cReplay replay;
  replay.m_nSeed = 77;
  replay.RecordInput(0, 0);
  cSaveData save;
  save.Reset(3);
  save.m_nScore = 5;
  ASSERT_TRUE(WriteReplayFile(replay, "user_data\\rpl4\\play.rpl4_981", stage, settings, save));
  AddFile("broken.rpl4_981", 0);
  g_ReplaySetting.m_nReplaySort = 2;
  OpenList();
  ASSERT_EQ(Names(), (std::vector<std::string>{"broken.rpl4_981", "play.rpl4_981"}));
  // A replay that cannot be read is reported; the list stays.
  Sounds().clear();
  Press(0, kButtonDecide);
  EXPECT_EQ(List().m_nState, 1);
  ASSERT_EQ(gametest::Boxes().size(), 1u);
  EXPECT_NE(gametest::Boxes()[0].find("broken.rpl4_981 読み込み失敗！"), std::string::npos);
  EXPECT_FALSE(g_bErrorStop);
  Press(kInputDown);
  Frame(0, kButtonDecide);
  EXPECT_EQ(List().m_nState, 2);
  EXPECT_EQ(g_SceneManager.m_nNextScene, kScenePlay);
  EXPECT_EQ(g_Replay.m_nSeed, 77);
  EXPECT_EQ(g_SaveData.m_nScore, 5);
  EXPECT_EQ(g_StagePath, cString("user_data\\rpl4\\play.rpl4_981"));
  EXPECT_EQ(g_ReplaySetting.m_nReplayIndex, 1);
  EXPECT_EQ(g_ReplaySetting.m_strReplayPath, cString("play.rpl4_981"));
  ASSERT_TRUE(RunUntilLeft(kSceneReplayList));
  EXPECT_EQ(g_SceneManager.m_nScene, kScenePlay);
  EXPECT_EQ(g_SceneManager.m_nLastScene, kSceneReplayList);
}

TEST_F(ReplaySceneTest, FileManagerAndVanishedFiles) {
  AddFile("a.rpl4_981", 0);
  GetHost();  // the headless host of the test run
  HeadlessBackend* host = GetHeadlessBackend();
  ASSERT_NE(host, nullptr);
  const size_t before = host->OpenedFolders().size();
  OpenList();
  Sounds().clear();
  Press(0, kButton4);
  EXPECT_EQ(Sounds(), std::vector<int>{kSoundDecide});
  ASSERT_EQ(host->OpenedFolders().size(), before + 1);
  EXPECT_NE(host->OpenedFolders().back().find("user_data/rpl4"), std::string::npos);
  // Full screen: button 4 does nothing.
  g_SystemIni.WindowMode = 0;
  Sounds().clear();
  Press(0, kButton4);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(host->OpenedFolders().size(), before + 1);
  g_SystemIni.WindowMode = 1;
  // The file vanished: buttons 1 and 4 refuse, button 5 reads the folder again.
  fs::remove(dir.path() + "/user_data/rpl4/a.rpl4_981");
  AddFile("new.rpl4_981", 5);
  for (WORD button : {kButtonDecide, kButton4}) {
    Sounds().clear();
    Press(0, button);
    EXPECT_EQ(Sounds(), std::vector<int>{kSoundError});
  }
  Press(0, kButton5);
  EXPECT_EQ(Names(), std::vector<std::string>{"new.rpl4_981"});
  Frame(0, kButtonCancel);
  EXPECT_EQ(g_SceneManager.m_nNextScene, kSceneTitle);
}

}  // namespace
