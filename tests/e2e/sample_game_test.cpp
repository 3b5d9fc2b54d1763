// The sample game played from the title in lockstep: every frame is one step
// of the scene manager's current scene with player 0's input given by the
// test, so that the same inputs give the same frames every run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/program.h"
#include "data/project.h"
#include "data/record.h"
#include "game/menu_scene.h"
#include "game/play_link.h"
#include "game/ranking.h"
#include "play/stage_play_load.h"
#include "platform/fs/files.h"
#include "tests/game/front_end_fixture.h"
#include "tools/sample_game.h"

namespace {

constexpr WORD kDecide = 1;  // button 1
constexpr WORD kShoot = 2;   // button 2

class SampleGameTest : public frontend::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    std::string error;
    ASSERT_TRUE(sample::WriteSampleGame(std::string(MIRELUNE_SOURCE_DIR) + "/assets/content", dir.path(), error))
        << error;
    SetProgramKind(ProgramKind::Game);
    SetRecordVersion(kDataVersion, true);
    ASSERT_TRUE(LoadGameProject());
    static const int kAll[] = {kSurfaceSymbol, kSurfaceWindow};
    ASSERT_TRUE(DDLoadSurfaceTable(g_SD, kAll, 2));
    // The mirrored and system-memory copies of the sheets share their source's pictures.
    LinkAliasSurfaces();
    RegisterFrontEndScenes();
    InstallPlayLink();
    g_SceneManager.m_nScene = kSceneTitle;
  }
  void TearDown() override {
    g_SceneManager.DestroyAll();
    ReleasePlaySurfaces();
    FrontEndTest::TearDown();
  }
  // One frame of the game with player 0 holding `dirs` and `buttons`.
  void Step(WORD dirs = 0, WORD buttons = 0) {
    cPlayerInput& in = g_vecPlayerInput.At(0);
    in.m_wDirection = dirs;
    in.m_wButton = buttons;
    g_SceneManager.Switch(g_SceneManager.m_nScene);
    if (cScene* s = g_SceneManager.Scene(g_SceneManager.m_nScene)) s->Frame();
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
  void Keep(const char* name) { Shown(name); }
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
  // The frame presented as the game would, hashed (colour bits only).
  static std::uint64_t PresentedHash() {
    if (DDFlip(0, 0, nullptr) != 1) return 0;
    const GfxFrame frame = GetMemoryDisplay()->LastFrame();
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t p : frame.pixels) {
      h ^= p & 0xFFFFFFu;
      h *= 1099511628211ull;
    }
    return h;
  }
  // The message boxes shown so far, for failure messages.
  static std::string Messages() {
    std::string all;
    for (const std::string& box : gametest::Boxes()) all += box + "\n";
    return all;
  }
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
  struct Input {
    WORD dirs, buttons;
  };
  std::vector<Input> inputs;
  std::vector<std::uint64_t> hashes;
  EnterFirstStage();
  if (HasFatalFailure()) return;
  int resultFrame = -1;
  for (int frame = 0; frame < 4000 && !g_bErrorStop; ++frame) {
    const int state = g_lpPlayScene ? g_lpPlayScene->m_nState : -1;
    const bool result = state == 4;  // the result screen
    if (resultFrame >= 0 && !result) break;
    if (result && resultFrame < 0) resultFrame = frame;
    // On the result screen, once its summary shows, the decide button goes on.
    const Input in{result ? WORD{0} : kInputRight, result ? WORD(frame - resultFrame >= 60 && frame % 8 == 0 ? kDecide : 0) : Controls(frame)};
    inputs.push_back(in);
    Step(in.dirs, in.buttons);
    hashes.push_back(PresentedHash());
    if (frame == 900) Keep("stage_middle.png");
    if (resultFrame >= 0 && frame == resultFrame + 56) Keep("result.png");
  }
  ASSERT_GE(resultFrame, 0) << "the stage did not end in " << inputs.size() << " frames" << Messages();
  EXPECT_FALSE(g_bErrorStop) << Messages();
  EXPECT_GT(g_SaveData.m_nScore, 0) << "nothing was scored on the way";
  // The result's summary shows the totals so far: the score and the hero's
  // HP left (a stage without a time limit adds no times).
  EXPECT_EQ(g_nRankingResults[0], g_SaveData.m_nTotalScore);
  EXPECT_GT(g_nRankingResults[0], 0);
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
  EXPECT_TRUE(gametest::Boxes().empty()) << Messages();
}

}  // namespace
