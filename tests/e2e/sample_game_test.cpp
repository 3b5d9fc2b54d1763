// The sample game played from the title in lockstep (see game_run.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/program.h"
#include "data/project.h"
#include "data/record.h"
#include "game/menu_scene.h"
#include "game/play_link.h"
#include "game/ranking.h"
#include "game/replay.h"
#include "game/replay_scene.h"
#include "game/title_scene.h"
#include "game/user_records.h"
#include "game/worldmap_scene.h"
#include "media/fileinfo.h"
#include "media/pixel_lock.h"
#include "media/pixel_rules.h"
#include "play/stage_play_load.h"
#include "platform/fs/files.h"
#include "platform/win/input.h"
#include "tests/e2e/game_run.h"
#include "tests/game/front_end_fixture.h"
#include "tools/sample_game.h"

namespace {

constexpr WORD kDecide = 1;  // button 1
constexpr WORD kShoot = 2;   // button 2 in play
constexpr WORD kCancel = 2;  // and in the menus

class SampleGameTest : public e2e::GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    std::string error;
    ASSERT_TRUE(sample::WriteSampleGame(std::string(MIRELUNE_SOURCE_DIR) + "/assets/content", dir.path(), error))
        << error;
    StartGame();
  }
  void Steps(int n, WORD dirs = 0, WORD buttons = 0) {
    for (int i = 0; i < n && !g_bErrorStop; ++i) Step(dirs, buttons);
  }
  void Press(WORD dirs, WORD buttons = 0) {
    Step(dirs, buttons);
    Steps(3);
  }
  // Frames until the scene manager shows `scene` (at most `limit`).
  bool RunUntilScene(int scene, int limit = 300) {
    for (int i = 0; i < limit && g_SceneManager.m_nScene != scene && !g_bErrorStop; ++i) Step();
    return g_SceneManager.m_nScene == scene;
  }
  // What the screen shows: the frame the Direct3D-like layer presents, or
  // the back buffer that the DirectDraw-like one copies onto the screen.
  // Saved as a PNG under MIRELUNE_KEEP_FRAMES.
  GfxFrame Screen(const char* name) {
    if (g_bUseD3D) return Shown(name);
    GfxFrame frame;
    DDPixelLock lock(&BackBuffer);
    EXPECT_TRUE(lock.Locked());
    if (!lock.Locked()) return frame;
    frame.width = 640;
    frame.height = 480;
    frame.pixels.resize(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) frame.pixels[static_cast<size_t>(y * 640 + x)] = DDPixelRow<std::uint32_t>(lock, y)[x];
    if (const char* keep = std::getenv("MIRELUNE_KEEP_FRAMES"))
      SavePng((std::string(keep) + "/" + name).c_str(), frame.pixels.data(), 640, 480, 640);
    return frame;
  }
  // Keeps the frame on the screen by name (see Screen).
  void Keep(const char* name) { kept[name] = Screen(name); }
  // Whether a stage cell holds a solid block (the map keeps a border of ten cells).
  static bool BlockAt(int column, int row) {
    const int index = column + 10 + ((row + 10) << g_lpPlayScene->m_AxisX.m_nPitchShift);
    return index >= 0 && index < g_vecBlockMap.GetSize() && g_vecBlockMap[static_cast<size_t>(index)].m_Block.m_nGraphicNo != 0 &&
           g_vecBlockMap[static_cast<size_t>(index)].m_Block.m_nHitType != 0;
  }
  static bool GroundAt(int column) { return BlockAt(column, 13); }
  // The buttons of a player running right: a shot every 16 frames, a jump
  // when a pit, a wall or an enemy lies just ahead.  A function of the game's own
  // state, so the same every run.
  static WORD Controls(int frame) {
    WORD buttons = frame % 16 == 0 ? kShoot : 0;
    const cHero* hero = FirstHero();
    if (!hero || !g_lpPlayScene) return buttons;
    const double x = hero->m_rcHit.m_dLeft;
    const int column = static_cast<int>(x) / 32 - 10;
    const int row = static_cast<int>(hero->m_rcHit.m_dTop + 16) / 32 - 10;
    bool jump = !GroundAt(column + 1) || !GroundAt(column + 2) || BlockAt(column + 1, row) || BlockAt(column + 2, row);
    for (const cStageChara& c : g_lstStageChara)
      if (c.m_nFaction != 0 && c.m_rcHit.m_dLeft > x && c.m_rcHit.m_dLeft - x < 80) jump = true;
    if (jump && frame % 2 == 0) buttons |= kDecide;
    return buttons;
  }
  // From the title along the world map's road into the first stage, keeping
  // a picture of each screen on the way.
  void EnterFirstStage() {
    Steps(60);
    Keep("title.png");
    Press(0, kDecide);  // "NEW GAME"
    Steps(30);
    Keep("after_new_game.png");
    Press(0, kDecide);
    ASSERT_TRUE(RunUntilScene(kSceneWorldMap)) << Messages();
    Steps(60);
    Keep("world_map.png");
    // Along the road to the first world, which asks at once whether to play it.
    Steps(90, kInputRight);
    Steps(20);
    Keep("world_map_confirm.png");
    Press(kInputUp);  // "ステージに挑む"
    Press(0, kDecide);
    ASSERT_TRUE(RunUntilScene(kScenePlay)) << Messages();
  }
  struct Input {
    WORD dirs, buttons;
  };
  // One stage played by the running player: the input and presented hash of
  // every frame from the stage's first frame until its result screen was
  // left, and the hash of each frame whose input the game recorded into its
  // replay, in recording order.
  struct StagePlay {
    std::vector<Input> inputs;
    std::vector<std::uint64_t> hashes;
    std::vector<std::uint64_t> recorded;
    int resultFrame = -1;
  };
  // Plays the current stage to its result screen, where the decide button
  // goes on once the summary shows; with `rank`, F3 registers the result
  // first.  Keeps a picture of the middle of the stage and of the result.
  StagePlay PlayStage(const std::string& name, bool rank = false) {
    StagePlay play;
    for (int frame = 0; frame < 4000 && !g_bErrorStop; ++frame) {
      const int state = g_lpPlayScene ? g_lpPlayScene->m_nState : -1;
      const bool result = state == 4;  // the result screen
      if (play.resultFrame >= 0 && !result) break;
      if (result && play.resultFrame < 0) play.resultFrame = frame;
      const int sinceResult = frame - play.resultFrame;
      const Input in{result ? WORD{0} : kInputRight,
                     result ? WORD(sinceResult >= 60 && frame % 8 == 0 ? kDecide : 0) : Controls(frame)};
      play.inputs.push_back(in);
      const bool f3 = rank && result && sinceResult == 52;
      if (f3) wininput::SetKeyDown(VK_F3, true);
      Step(in.dirs, in.buttons);
      if (f3) {
        wininput::SetKeyDown(VK_F3, false);
        wininput::SetKeyDown('Z', false);
      }
      play.hashes.push_back(PresentedHash());
      if (!result && g_Replay.RecordedFrames() == static_cast<long long>(play.recorded.size()) + 1)
        play.recorded.push_back(play.hashes.back());
      if (frame == 900) Keep((name + "_middle.png").c_str());
      if (result && sinceResult == 56) Keep((name + "_result.png").c_str());
    }
    return play;
  }
  // Frames of a replay played back so far.
  static long long PlayedFrames(const cReplay& replay) {
    long long frames = replay.m_nDirRunPos;
    for (int i = 0; i < replay.m_nDirIndex && i < replay.m_vDirRuns.GetSize(); ++i) frames += replay.m_vDirRuns.At(i);
    return frames;
  }
  // Moves a menu's cursor down until `atRow` holds, then decides.
  template <class AtRow>
  void ChooseRow(AtRow atRow) {
    for (int i = 0; i < 25 && !atRow(g_MenuCursor.m_lpCurrent->nRow); ++i) Press(kInputDown);
    ASSERT_TRUE(atRow(g_MenuCursor.m_lpCurrent->nRow));
    Press(0, kDecide);
  }
  // The message boxes shown so far, for failure messages.
  static std::string Messages() {
    std::string all;
    for (const std::string& box : gametest::Boxes()) all += box + "\n";
    return all;
  }

  std::map<std::string, GfxFrame> kept;
};

TEST_F(SampleGameTest, TitleToWorldMapToTheFirstStage) {
  EnterFirstStage();
  Steps(120);
  Keep("stage_start.png");
  // Run right, firing now and then, jumping over pits and enemies ahead: the
  // hero walks, jumps over the pit at columns 23-24 and the camera follows.
  const cHero* hero = FirstHero();
  ASSERT_NE(hero, nullptr);
  const double startX = hero->m_rcHit.m_dLeft, startY = hero->m_rcHit.m_dTop;
  double highest = startY;
  for (int frame = 0; frame < 400 && !g_bErrorStop; ++frame) {
    Step(kInputRight, Controls(frame));
    hero = FirstHero();
    ASSERT_NE(hero, nullptr);
    if (hero->m_rcHit.m_dTop < highest) highest = hero->m_rcHit.m_dTop;
  }
  Keep("stage_run.png");
  EXPECT_GT(hero->m_rcHit.m_dLeft, startX + 26 * 32) << "the hero did not get past the pit";
  EXPECT_LT(highest, startY - 48) << "the hero never jumped";
  EXPECT_GT(g_lpPlayScene->m_AxisX.m_dPos, 0) << "the camera did not follow";
  EXPECT_FALSE(g_bErrorStop);
}

}  // namespace

namespace {

// The first stage played to its goal from the title by the running player
// above, through the result screen into the next stage of the world; then
// the same inputs played again from a fresh start give the same frames, one
// by one.
TEST_F(SampleGameTest, FirstStagePlayedToItsClearTheSameEveryRun) {
  EnterFirstStage();
  if (HasFatalFailure()) return;
  const StagePlay play = PlayStage("stage");
  const std::vector<Input>& inputs = play.inputs;
  const std::vector<std::uint64_t>& hashes = play.hashes;
  const int resultFrame = play.resultFrame;
  ASSERT_GE(resultFrame, 0) << "the stage did not end in " << inputs.size() << " frames" << Messages();
  EXPECT_FALSE(g_bErrorStop) << Messages();
  EXPECT_GT(g_SaveData.m_nScore, 0) << "nothing was scored on the way";
  // The result's summary shows the totals so far: the score, the time left
  // and the clear time of the sample's timed stages (in hundredths of a
  // second: the frames the play took), and the hero's HP left.
  EXPECT_EQ(g_nRankingResults[0], g_SaveData.m_nTotalScore);
  EXPECT_GT(g_nRankingResults[0], 0);
  EXPECT_GT(g_nRankingResults[1], 0);
  EXPECT_LT(g_nRankingResults[1], 300);
  EXPECT_GT(g_nRankingResults[2], 100);
  EXPECT_GT(g_nRankingResults[3], 0);
  // The world goes on with its second stage.
  Steps(120);
  Keep("next_stage.png");
  EXPECT_EQ(g_SceneManager.m_nScene, kScenePlay);
  EXPECT_EQ(g_PlayEnv.m_nStageNo, 2);
  const int score = g_SaveData.m_nScore;

  // Again from a fresh start with the recorded inputs.
  TearDown();
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry.path());
  SetUp();
  EnterFirstStage();
  if (HasFatalFailure()) return;
  for (size_t i = 0; i < inputs.size(); ++i) {
    Step(inputs[i].dirs, inputs[i].buttons);
    ASSERT_EQ(PresentedHash(), hashes[i]) << "frame " << i << " of " << inputs.size() << " differs";
  }
  Steps(120);
  EXPECT_EQ(g_SaveData.m_nScore, score);
}

// Every file the sample refers to exists: the stages of the world map and
// the challenge list load for play with a hero, and the database's sounds and
// music and the system sounds are in the project folder.
TEST_F(SampleGameTest, EveryReferencedFileIsThere) {
  for (int i = 0; i < sample::kSampleStageCount; ++i)
    EXPECT_TRUE(LoadStageForPlay(sample::kSampleStages[i], 1, nullptr, nullptr)) << sample::kSampleStages[i];
  for (const char* challenge : {"data\\stg4\\c01-1.stg4", "data\\stg4\\c02-1.stg4"})
    EXPECT_TRUE(LoadStageForPlay(challenge, 1, nullptr, nullptr)) << challenge;
  int worlds = 0;
  for (const cEdWorldEvent& event : g_WorldMap.m_vEvents) {
    for (const cEdWorldEventPage& page : event.m_vPages) {
      if (page.m_nEventType != 0) continue;
      ++worlds;
      EXPECT_TRUE(LoadStageForPlay(page.m_strStartStage.c_str(), 1, nullptr, nullptr)) << page.m_strStartStage.c_str();
    }
  }
  EXPECT_GE(worlds, 4);
  auto exists = [](const cString& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; };
  for (int i = 1; i < g_Database.m_vecSound.GetSize(); ++i)
    EXPECT_TRUE(exists(g_Database.m_vecSound.At(i).m_sPath)) << g_Database.m_vecSound.At(i).m_sPath.c_str();
  for (int i = 1; i < g_Database.m_vecBgm.GetSize(); ++i)
    EXPECT_TRUE(exists(g_Database.m_vecBgm.At(i).m_sPath)) << g_Database.m_vecBgm.At(i).m_sPath.c_str();
  for (int i = 0; i < g_System.m_vSoundFiles.GetSize(); ++i)
    EXPECT_TRUE(exists(g_System.m_vSoundFiles.At(i))) << g_System.m_vSoundFiles.At(i).c_str();
  // Every picture of the game's surface table (not the working surfaces "E"
  // nor the stage backgrounds a stage names itself), the optional ones too:
  // a stage start loads them all and reports each one missing.
  for (int n = 0; n < kSurfaceTableCount; ++n) {
    const cString file = g_SurfaceTable[n].szFile;
    if (file.IsEmpty() || file == cString("E") || (n >= 56 && n <= 63)) continue;
    EXPECT_TRUE(exists(file)) << n << " " << file.c_str();
  }
  EXPECT_TRUE(gametest::Boxes().empty()) << Messages();
}

}  // namespace

namespace {

constexpr const char* kRankingName = "E2E";

// The UI thread's side of the requests a play makes, as a player answers
// them: the name entry takes kRankingName, and the decide key is down when
// the ranking display that follows reads its first frame, which ends it.
void AnswerUiRequest(UINT message, WPARAM) {
  if (message == kMsgRankingName) {
    g_SaveData.m_strRankingName = kRankingName;
    wininput::SetKeyDown('Z', true);
  }
  g_bUiRequestDone = true;
}

// The story of the sample's first world from the title: both stages played
// to their clear (the second registering its result in the ranking with F3),
// the progress saved into the first slot through the world map's menu, and
// back to the title.  Then the slot file, the ranking file and the replay
// file that the game wrote are read back, and the first stage's replay,
// chosen in the replay list, plays the frames of the run again.
TEST_F(SampleGameTest, StoryRunSavedToASlotRankedAndReplayedFromItsFile) {
  // The sample's stages allow replays and their goals mark the play as
  // cleared; the player's options save the cleared plays automatically.
  SetShellSettingsForTest(false, -1, 1);
  struct Restore {
    ~Restore() { SetShellSettingsForTest(false, -1, 0); }
  } restore;
  SetUiRequestHandler(&AnswerUiRequest);
  EnterFirstStage();
  if (HasFatalFailure()) return;
  const StagePlay first = PlayStage("story1");
  ASSERT_GE(first.resultFrame, 0) << "the first stage did not end" << Messages();
  ASSERT_EQ(g_SceneManager.m_nScene, kScenePlay);
  ASSERT_EQ(g_PlayEnv.m_nStageNo, 2);
  const StagePlay second = PlayStage("story2", true);
  ASSERT_GE(second.resultFrame, 0) << "the second stage did not end" << Messages();
  ASSERT_TRUE(RunUntilScene(kSceneWorldMap)) << Messages();
  const cSaveData run = g_SaveData;
  ASSERT_GT(run.m_nTotalScore, 0);
  EXPECT_EQ(run.m_vEventCleared.At(1), 1) << "the first world is not marked cleared";

  // The new game was started in the first slot, which the world map saved
  // into by itself on the way back from the world; the world map's menu
  // saves into the second: "セーブ", the second slot, "セーブする".
  Steps(60);
  Keep("story_world_map.png");
  cString autoSlot, chosenSlot;
  MakeStoryFileName(autoSlot, 0);
  MakeStoryFileName(chosenSlot, 1);
  EXPECT_TRUE(FileExists(autoSlot.c_str())) << autoSlot.c_str();
  EXPECT_FALSE(FileExists(chosenSlot.c_str())) << chosenSlot.c_str();
  Press(0, kCancel);
  ASSERT_TRUE(RunUntilScene(kSceneSaveSlots));
  Steps(30);
  Keep("save_menu.png");
  Press(0, kDecide);
  Press(kInputDown);
  Keep("save_slots.png");
  Press(0, kDecide);  // the confirmation opens on "やっぱりやめる"
  Press(kInputUp);
  Keep("save_confirm.png");
  Press(0, kDecide);
  EXPECT_TRUE(FileExists(chosenSlot.c_str())) << chosenSlot.c_str();
  EXPECT_EQ(g_SaveData.m_nAutoSaveSlot, 1);
  Keep("saved.png");
  // Back to the menu, "タイトルへ" and its confirmation.
  Press(0, kCancel);
  ChooseRow([](int row) { return row == 3; });
  Press(kInputUp);
  Press(0, kDecide);
  ASSERT_TRUE(RunUntilScene(kSceneTitle)) << Messages();

  // Both slots hold the run: the world played, where the hero stands, the
  // score and the cleared world.
  for (const cString* path : {&autoSlot, &chosenSlot}) {
    cSaveData slot;
    ASSERT_TRUE(slot.Load(path->c_str())) << path->c_str();
    EXPECT_STREQ(slot.m_strStagePath.c_str(), "data\\stg4\\W1.");
    EXPECT_EQ(slot.m_nChallengeNo, 1);
    EXPECT_EQ(slot.m_nMapX, 6);
    EXPECT_EQ(slot.m_nMapY, 10);
    EXPECT_EQ(slot.m_nTotalScore, run.m_nTotalScore);
    EXPECT_EQ(slot.m_nBestSum, run.m_nTotalScore);
    EXPECT_EQ(slot.m_vEventCleared.At(1), 1);
    EXPECT_EQ(slot.m_bStoryPlay, 0);
  }

  // The ranking of the world holds the run's totals under the entered name.
  cRankingSet ranking;
  ASSERT_TRUE(ranking.Load("user_data\\story\\W1.rkg")) << "no ranking file";
  ASSERT_EQ(ranking.m_vecRanking.GetSize(), kRankingCategoryCount);
  const int totals[kRankingCategoryCount] = {run.m_nTotalScore, run.m_nTotalRemainTime, run.m_nTotalClearTime,
                                             run.m_nTotalRemainHp, run.m_nTotalRemainSp};
  for (int i = 0; i < kRankingCategoryCount; ++i) {
    const cRankingEntry& top = ranking.m_vecRanking.At(i).m_vecEntry.At(0);
    EXPECT_EQ(top.m_bUsed, 1) << "category " << i;
    EXPECT_STREQ(top.m_strName.c_str(), kRankingName) << "category " << i;
    EXPECT_EQ(top.m_nValue, totals[i]) << "category " << i;
    EXPECT_EQ(ranking.m_vecRanking.At(i).m_vecEntry.At(1).m_bUsed, 0) << "category " << i;
  }

  // The automatic save wrote a replay of each cleared stage, named after
  // the stage it holds with the cleared mark; the first stage's holds its
  // recorded frames.
  BuildReplayList();
  ASSERT_EQ(g_vecReplayList.GetSize(), 2);
  const struct {
    const char* file;
    const char* stageName;  // Shift-JIS
    long long frames;
  } kReplays[] = {
      {"_W1-1_CLEAR_.rpl4_981", "\x82\xcd\x82\xb6\x82\xdc\x82\xe8\x82\xcc\x91\x90\x8c\xb4",  // はじまりの草原
       static_cast<long long>(first.recorded.size())},
      {"_W1-2_CLEAR_.rpl4_981", "\x8b\xf3\x82\xcc\x8f\xac\x93\xb9",  // 空の小道
       static_cast<long long>(second.recorded.size())},
  };
  int firstReplay = -1;
  for (const auto& expected : kReplays) {
    int found = -1;
    for (int i = 0; i < g_vecReplayList.GetSize(); ++i)
      if (g_vecReplayList.At(i).m_strName.std().find(expected.file) != std::string::npos) found = i;
    ASSERT_GE(found, 0) << expected.file << " missing; " << g_vecReplayList.At(0).m_strName.c_str() << ", "
                        << g_vecReplayList.At(1).m_strName.c_str();
    if (firstReplay < 0) firstReplay = found;
    cReplay replay;
    cEdStage stage, stageData;
    cSaveData start;
    ASSERT_TRUE(ReadReplayFile(replay, g_vecReplayList.At(found).m_strPath.c_str(), stage, stageData, start));
    EXPECT_EQ(replay.RecordedFrames(), expected.frames) << expected.file;
    EXPECT_EQ(replay.m_bCleared, 1) << expected.file;
    EXPECT_STREQ(stage.m_strName.c_str(), expected.stageName) << expected.file;
  }

  // The title's replay entry, the first stage's file in the list: its play
  // shows the recorded run's frames, one by one.
  Steps(60);
  cScene* title = g_SceneManager.Scene(kSceneTitle);
  ASSERT_NE(title, nullptr);
  ChooseRow([title](int row) { return static_cast<cTitleScene*>(title)->m_anEntryKind[row] == 4; });
  ASSERT_TRUE(RunUntilScene(kSceneReplayList)) << Messages();
  Steps(30);
  ChooseRow([firstReplay](int row) { return row == firstReplay; });
  Keep("replay_list.png");
  ASSERT_TRUE(RunUntilScene(kScenePlay)) << Messages();
  long long played = 0;
  for (int i = 0; i < 3000 && played < static_cast<long long>(first.recorded.size()) && !g_bErrorStop; ++i) {
    Step();
    const std::uint64_t hash = PresentedHash();
    const long long now = PlayedFrames(g_Replay);
    if (now == played) continue;
    ASSERT_EQ(now, played + 1);
    played = now;
    ASSERT_EQ(hash, first.recorded[static_cast<size_t>(played - 1)])
        << "replayed frame " << played << " of " << first.recorded.size() << " differs";
    if (played == 600) Keep("replay_middle.png");
  }
  EXPECT_EQ(played, static_cast<long long>(first.recorded.size()));
  EXPECT_FALSE(g_bErrorStop) << Messages();
}

// The title, the world map and a stage frame of the sample in both drawing
// personalities, against golden hashes kept in tests/e2e/golden/frames.txt
// with the pictures beside them.  MIRELUNE_UPDATE_GOLDEN=1 writes both anew.
class SampleGameFrames : public SampleGameTest, public ::testing::WithParamInterface<int> {
 protected:
  SampleGameFrames() { m_nUseD3D = GetParam(); }
};

std::string GoldenFolder() { return std::string(MIRELUNE_SOURCE_DIR) + "/tests/e2e/golden/"; }

std::map<std::string, std::string> ReadGolden() {
  std::map<std::string, std::string> golden;
  std::ifstream in(GoldenFolder() + "frames.txt");
  std::string name, hash;
  while (in >> name >> hash) golden[name] = hash;
  return golden;
}

TEST_P(SampleGameFrames, TitleWorldMapAndStageMatchTheirGoldenFrames) {
  EnterFirstStage();
  if (HasFatalFailure()) return;
  // Into the play and a few steps to the right: the hero, blocks, coins, a
  // slime and the status bar.
  for (int i = 0; i < 400 && (!g_lpPlayScene || g_lpPlayScene->m_nState != 2); ++i) Step();
  ASSERT_EQ(g_lpPlayScene ? g_lpPlayScene->m_nState : -1, 2);
  Steps(90, kInputRight);
  Keep("stage.png");
  const std::string personality = GetParam() ? "d3d" : "ddraw";
  const bool update = std::getenv("MIRELUNE_UPDATE_GOLDEN") != nullptr;
  std::map<std::string, std::string> golden = ReadGolden();
  for (const char* screen : {"title", "world_map", "stage"}) {
    const GfxFrame& frame = kept.at(std::string(screen) + ".png");
    char hash[32];
    std::snprintf(hash, sizeof(hash), "%016llx", static_cast<unsigned long long>(frontend::Fnv(frame.pixels)));
    const std::string name = personality + "_" + screen;
    if (update) {
      golden[name] = hash;
      SavePng((GoldenFolder() + name + ".png").c_str(), frame.pixels.data(), frame.width, frame.height, frame.width);
    } else {
      EXPECT_EQ(golden[name], hash) << name << " differs from its golden frame (see " << GoldenFolder() << name
                                    << ".png; MIRELUNE_UPDATE_GOLDEN=1 renews it)";
    }
  }
  if (update) {
    std::ofstream out(GoldenFolder() + "frames.txt");
    for (const auto& [name, hash] : golden) out << name << " " << hash << "\n";
  }
}

INSTANTIATE_TEST_SUITE_P(BothPersonalities, SampleGameFrames, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param ? "Direct3D" : "DirectDraw");
                         });

}  // namespace
