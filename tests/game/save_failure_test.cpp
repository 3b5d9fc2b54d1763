// Saves that cannot be written (here: every write under user_data fails as
// on a full disk) are told to the player by every road that saves, the game
// goes on, and the files already there stay byte for byte.
#include <functional>
#include <string>
#include <vector>

#include "game/game_main.h"
#include "game/game_window.h"
#include "game/option_scene.h"
#include "game/play_link.h"
#include "game/ranking.h"
#include "game/replay.h"
#include "game/saveslot_scene.h"
#include "game/user_records.h"
#include "game/window_placement.h"
#include "game/worldmap_scene.h"
#include "media/bgm.h"
#include "media/sound.h"
#include "platform/fs/files.h"
#include "platform/win/window.h"
#include "runtime/cmd_host.h"
#include "tests/game/front_end_fixture.h"

namespace {

using frontend::Sounds;

class SaveFailureTest : public frontend::FrontEndTest {
 public:
  using FrontEndTest::Frame;
  using FrontEndTest::Press;
  using FrontEndTest::RunUntilLeft;

 protected:
  // The write fault hook is cleared first so that the rest of teardown and any later test write
  // files normally; the music, sound and play environment are then reset before the base teardown
  // runs.
  void TearDown() override {
    SetWriteFaultHook(nullptr);
    // Leaving the options starts the music layer when music is on.
    g_Bgm.Release();
    DSRelease();
    g_vecSound.clear();
    g_PlayEnv = cPlayEnv();
    FrontEndTest::TearDown();
  }
  // Every write below user_data fails from now on.
  static void FailUserDataWrites() {
    // The predicate receives the host path, which uses forward slashes, so it matches "user_data/"
    // even though the game names these files with backslashes; returning true makes that write
    // fail.
    SetWriteFaultHook([](const std::string& host) { return host.find("user_data/") != std::string::npos; });
  }

 public:
  // Opens `made` as scene `index` and runs up to 60 frames until the menu reaches `state`, the
  // scene goes away or an error stop is raised. The scene must be a cMenuScene for the cast to
  // hold.
  void OpenAndRun(cScene* made, int index, int state) {
    Open(made, index);
    for (int i = 0; i < 60 && scene && static_cast<cMenuScene&>(*scene).m_nState != state && !g_bErrorStop; ++i)
      Frame();
    // One more frame lets the reached state run once before the caller presses anything.
    Frame();
  }
  // The world-map menu on the entry of `kind`, decided.
  void ChooseMapMenu(int kind) {
    OpenAndRun(NewSaveSlotScene(), kSceneSaveSlots, 1);
    auto& menu = static_cast<cSaveSlotScene&>(*scene);
    // The cursor moves down at most five times; if no entry of `kind` turns up, the decide below
    // lands on whatever row the cursor is on.
    for (int i = 0; i < 5 && menu.m_anEntryKind[Cursor().nRow] != kind; ++i) Press(kInputDown);
    Frame(0, kButtonDecide);
    Frame();
  }
};

// One save road: `act` sets up the state and triggers the save, and `name` labels the failure
// trace.
struct Case {
  const char* name;
  std::string file;  // the file the player is told about
  std::function<void(SaveFailureTest&)> act;
};

TEST_F(SaveFailureTest, EveryRoadThatSavesTellsTheFailureAndTheGameGoesOn) {
  const std::vector<uint8_t> slot1 = {9, 8, 7, 6};
  char rankingFile[MAX_PATH] = "";
  // The ranking file's path comes from the same call the game uses, so the expected message names
  // exactly the file the ranking save writes.
  ASSERT_TRUE(MakeRankingPath(rankingFile, 2, "data\\stg4\\stage.", 0, 0, 0));
  const std::vector<Case> cases = {
      {"a story slot from the world-map menu", "user_data\\story\\Story02.dat",
       [](SaveFailureTest& t) {
         // Slot index 1 is the second slot, whose file the message names as Story02.dat;
         // Story01.dat holds the prepared bytes that must survive.
         g_SaveData.m_nAutoSaveSlot = 1;
         t.ChooseMapMenu(kMapMenuSave);
         t.Press(0, kButtonDecide);  // slot 2
         t.Press(kInputUp);          // "セーブする"
         Sounds().clear();
         t.Press(0, kButtonDecide);
         // No save sound for a save that was not written; the slot stays empty.
         EXPECT_EQ(Sounds(), std::vector<int>{kSoundError});
         // Entry 1 is the slot just chosen; it stays unused because its file was never written.
         EXPECT_EQ(g_vecSaveInfo.At(1).m_bUsed, 0);
       }},
      {"switching the automatic save on", "user_data\\story\\Story02.dat",
       [](SaveFailureTest& t) {
         g_SaveData.m_nAutoSaveSlot = 1;
         t.ChooseMapMenu(kMapMenuAutoSave);
         t.Press(kInputUp);  // "オートセーブＯＮ"
         t.Press(0, kButtonDecide);
       }},
      {"the world map's automatic save after a play", "user_data\\story\\Story02.dat",
       [](SaveFailureTest& t) {
         g_SaveData.m_bAutoSave = 1;
         g_SaveData.m_nAutoSaveSlot = 1;
         g_SceneManager.m_nLastScene = kScenePlay;
         g_WorldMap.m_vChips.assign(1, cEdWorldChip());  // a map of one kind of chip
         t.OpenAndRun(NewWorldMapScene(), kSceneWorldMap, 1);
       }},
      {"the automatic save after a stage of a world", "user_data\\story\\Story02.dat",
       [](SaveFailureTest&) {
         // The next stage gets a file on disk, so choosing the scene after the clear can move on
         // to stage 2 even while the automatic save fails.
         ASSERT_TRUE(frontend::WriteStageFile("data\\stg4\\w-2.stg4_981"));
         InstallPlayLink();
         g_nPlayMode = 0;
         g_SaveData.m_bNumberedStage = 1;
         g_StageHandOver = cStageHandOver();
         g_StageHandOver.m_nNextStage = 2;  // as the stage-clear command hands it over
         g_SaveData.m_strStagePath = "data\\stg4\\w.";
         g_SaveData.m_bAutoSave = 1;
         g_SaveData.m_nAutoSaveSlot = 1;
         cPlayScene play;
         // The global points at a local scene, so it is cleared again before `play` goes out of
         // scope.
         g_lpPlayScene = &play;
         play.m_bAutoSaveRequest = 1;
         EXPECT_EQ(ChooseSceneAfterClear(), kScenePlay);  // the next stage is played all the same
         g_lpPlayScene = nullptr;
         g_StageHandOver = cStageHandOver();
       }},
      {"the challenge record", "user_data\\challenge\\Challenge.dat",
       [](SaveFailureTest&) {
         InstallPlayLink();
         g_nPlayMode = 2;
         g_SaveData.m_nChallengeNo = 1;
         EXPECT_EQ(ChooseSceneAfterClear(), kSceneChallenge);
         EXPECT_EQ(g_SaveData.m_vChallenge.At(0).m_nFirst, 1);  // kept in memory for a later save
       }},
      {"a ranking", rankingFile,
       [](SaveFailureTest&) {
         InstallPlayLink();
         g_nGameMode = 2;
         g_UserOption.m_nRankingEntry = 1;  // the fixed name: no dialog
         g_SaveData.m_strStagePath = "data\\stg4\\stage.";
         g_RankingSet.SetDefault();
         const std::int32_t places[5] = {0, -1, -1, -1, -1};
         const std::int32_t values[5] = {500, 0, 0, 0, 0};
         // Registration still reports success although the ranking file could not be written.
         EXPECT_TRUE(PlayShell().RegisterRanking(places, values));
       }},
      {"a replay", "user_data\\rpl4\\play.rpl4_981",
       [](SaveFailureTest&) {
         g_Replay.Reset();
         g_Replay.RecordInput(kInputRight, 0);
         // The replay save reports failure, yet the UI request is still marked done, so the caller
         // is not left waiting.
         EXPECT_FALSE(SaveChosenReplay(0, "user_data\\rpl4\\play.rpl4_981"));
         EXPECT_TRUE(g_bUiRequestDone);
       }},
      {"the options", "user_data\\Option.dat",
       [](SaveFailureTest& t) {
         g_UserOption.m_nMusic = 0;
         t.OpenAndRun(NewOptionScene(), kSceneOptions, 1);
         t.Frame(0, kButtonCancel);
         t.RunUntilLeft(kSceneOptions);
         // Leaving the options still reaches the title although Option.dat was not written.
         EXPECT_EQ(g_SceneManager.m_nScene, kSceneTitle);
       }},
      {"the player's records at shut-down", "user_data\\Replay.dat",
       [](SaveFailureTest&) { SavePlayerRecords(); }},
      {"the window placement", kWindowPlacementFile,
       [](SaveFailureTest&) {
         WNDCLASSA wc{};
         wc.lpfnWndProc = &DefWindowProcA;
         wc.lpszClassName = "SaveFailureTestWindow";
         RegisterClassA(&wc);
         // A real window gives SaveWindowPlacement a placement to read. The window mode and
         // started flag are set only around the call and then restored, so later cases see the old
         // values.
         HWND wnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                                    nullptr);
         const std::int32_t mode = g_nWindowMode;
         g_nWindowMode = 1;
         g_bStarted = true;
         SaveWindowPlacement(wnd);
         g_bStarted = false;
         g_nWindowMode = mode;
         DestroyWindow(wnd);
         UnregisterClassA(wc.lpszClassName, nullptr);
       }},
  };
  // Each case starts from the same state: Story01.dat is rewritten with `slot1`, the message boxes
  // are cleared, the save data is reset and the fault is armed just before the action.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::WriteHostFile(dir.path() + "/user_data/story/Story01.dat", slot1);
    gametest::Boxes().clear();
    g_SaveData.Reset(static_cast<int>(g_System.m_nChallengeWorlds));
    ResizeSaveInfo(g_vecSaveInfo, kStorySlotCount);
    FailUserDataWrites();
    c.act(*this);
    // The fault is disarmed before the checks so that reading files back and dropping the scene do
    // not fail themselves.
    SetWriteFaultHook(nullptr);
    // Dropping the scene makes the next case open its own scene from scratch.
    scene.reset();
    ASSERT_FALSE(gametest::Boxes().empty()) << "nothing told";
    // Only the first box is checked, so the failure must be the first thing the player is told.
    const std::string& box = gametest::Boxes()[0];
    EXPECT_NE(box.find(std::string("「") + c.file + "」の保存に失敗しました！"), std::string::npos) << box;
    EXPECT_NE(box.find("ディスクの空きが足りません。"), std::string::npos) << box;
    EXPECT_FALSE(g_bErrorStop) << ::testing::PrintToString(gametest::Boxes());
    EXPECT_EQ(testsupport::ReadHostFile(dir.path() + "/user_data/story/Story01.dat"), slot1);
    // A stop raised by one case is cleared so that it does not fail the cases after it.
    g_bErrorStop = false;
  }
  // Nothing is refused afterwards: the failure stopped nothing.
  EXPECT_TRUE(g_SaveData.SaveStory(1));
}

}  // namespace
