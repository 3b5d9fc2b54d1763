// The sample game played from the title in lockstep: every frame is one step
// of the scene manager's current scene with player 0's input given by the
// test, so that the same inputs give the same frames every run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "data/program.h"
#include "data/project.h"
#include "data/record.h"
#include "game/menu_scene.h"
#include "game/play_link.h"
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
  // Whether the ground row holds a block at a stage column.
  static bool GroundAt(int column) {
    const int index = column + 10 + ((13 + 10) << g_lpPlayScene->m_AxisX.m_nPitchShift);
    return index >= 0 && index < g_vecBlockMap.GetSize() && g_vecBlockMap[static_cast<size_t>(index)].m_Block.m_nGraphicNo != 0;
  }
  // The buttons of a player running right: a shot every 16 frames, a jump
  // when a pit or an enemy lies just ahead.  A function of the game's own
  // state, so the same every run.
  static WORD Controls(int frame) {
    WORD buttons = frame % 16 == 0 ? kShoot : 0;
    const cHero* hero = FirstHero();
    if (!hero || !g_lpPlayScene) return buttons;
    const double x = hero->m_rcHit.m_dLeft;
    const int column = static_cast<int>(x) / 32 - 10;
    bool jump = !GroundAt(column + 1) || !GroundAt(column + 2);
    for (const cStageChara& c : g_lstStageChara)
      if (c.m_nFaction != 0 && c.m_rcHit.m_dLeft > x && c.m_rcHit.m_dLeft - x < 80) jump = true;
    if (jump && frame % 2 == 0) buttons |= kDecide;
    return buttons;
  }
  // The message boxes shown so far, for failure messages.
  static std::string Messages() {
    std::string all;
    for (const std::string& box : gametest::Boxes()) all += box + "\n";
    return all;
  }
};

TEST_F(SampleGameTest, TitleToWorldMapToTheFirstStage) {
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
