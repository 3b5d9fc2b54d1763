// The maker's first stage in a new project: the project is the default
// template copied to data\ beside the default content; a stage is made from
// the template's new-stage template with the palette choice "データなし" as
// the new-stage dialog makes it, a floor is drawn with the stage palette's
// first block and the stage palette's first character (the project's
// default character entry) is placed, each as the editor's pen places an
// entry picked in the stage palette, and the stage is saved as the editor
// saves it.  The game then starts it as a test play does and plays it in
// lockstep: → walks the hero right, Z makes it jump and X fires a shot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "data/fileutil.h"
#include "data/palette.h"
#include "data/paths.h"
#include "data/prjoption.h"
#include "data/program.h"
#include "data/project.h"
#include "data/record.h"
#include "data/stage.h"
#include "game/start_stage.h"
#include "play/play_scene.h"
#include "runtime/hero.h"
#include "runtime/stage_state.h"
#include "tests/e2e/game_run.h"

namespace {

namespace fs = std::filesystem;

constexpr WORD kJump = 1;   // button 1: Z
constexpr WORD kShoot = 2;  // button 2: X
constexpr const char* kStage = "data\\stg4\\First.stg4";
constexpr int kFloorRow = 13, kHeroColumn = 3;

// A copy of stage-palette entry `index` of `kind` with the inheritance an
// object placed from the stage palette gets.
template <class T>
T PlacedFromStage(const cVector<T>& list, int kind, int index) {
  T cell = list.At(index);
  SetDefaultInheritance(cell, kind, static_cast<int>(g_PrjOption.m_nDefInheritSource[kDefInheritFromStage][kind]),
                        index, g_PrjOption.m_vDefInheritCheck[kDefInheritFromStage][kind]);
  return cell;
}

class FirstStageTest : public e2e::GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    std::error_code ec;
    fs::copy(std::string(MIRELUNE_SOURCE_DIR) + "/assets/content", dir.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
    SetProgramKind(ProgramKind::Editor);
    SetRecordVersion(kDataVersion, false);
    ASSERT_TRUE(WriteDefaultTemplate());
    fs::copy(dir.path() + "/default", dir.path() + "/data",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
    ASSERT_TRUE(LoadEditorProject());
    MakeFirstStage();
    StartGame();
  }

  // The stage as the editor makes it from the new-stage template.
  static void MakeFirstStage() {
    cString found;
    ASSERT_TRUE(FindLatestBackup(found, ProjectPaths[kPathDefaultStage], "stg4")) << "no new-stage template";
    cEdStage& stage = g_Stage;
    ASSERT_TRUE(stage.Load(found.GetStr()));
    stage.m_vBlock.assign(1, cEdBlock());
    stage.m_vChara.assign(1, cEdChara());
    stage.m_vItem.assign(1, cEdItem());
    stage.Normalize();
    for (int x = 0; x < stage.m_nWidth; ++x)
      stage.m_vBlockMap.At(stage.CellIndex(x, kFloorRow)) = PlacedFromStage(stage.m_vBlock, kPaletteBlock, 1);
    cEdChara hero = PlacedFromStage(stage.m_vChara, kPaletteChara, 1);
    stage.PlaceChara(stage.CellIndex(kHeroColumn, kFloorRow - 1), hero);
    ASSERT_TRUE(stage.HasPlayer()) << "the first character entry is no player";
    ASSERT_TRUE(stage.Save((std::string(kStage) + "_981").c_str()));
  }

  // The stage started as the game starts the stage of a test play.
  static void StartTestPlay() {
    g_bDirectStage = true;
    g_SceneManager.m_bRankingOn = 1;
    ASSERT_EQ(StartStageByPath(kStage, 1), 1);
    g_SaveData.m_bNumberedStage = 0;
    g_nGameMode = 2;
    g_nPlayMode = 3;
    g_SceneManager.m_nScene = kScenePlay;
    g_SceneManager.m_nLastScene = kSceneTitle;
  }

  static std::string Messages() {
    std::string all;
    for (const std::string& box : gametest::Boxes()) all += box + "\n";
    return all;
  }
  static void Steps(int n, WORD dirs = 0, WORD buttons = 0) {
    for (int i = 0; i < n && !g_bErrorStop; ++i) Step(dirs, i == 0 ? buttons : 0);
  }
};

TEST_F(FirstStageTest, PlayerFromTheDefaultEntryWalksJumpsAndShoots) {
  StartTestPlay();
  // The stage fades in and the hero lands on the floor.
  Steps(120);
  ASSERT_EQ(g_SceneManager.m_nScene, kScenePlay);
  const cHero* hero = FirstHero();
  ASSERT_NE(hero, nullptr);
  const double startX = hero->m_rcHit.m_dLeft, startY = hero->m_rcHit.m_dTop;
  Steps(30);
  EXPECT_EQ(FirstHero()->m_rcHit.m_dLeft, startX) << "the hero moves by itself";

  Steps(30, kInputRight);
  EXPECT_GT(FirstHero()->m_rcHit.m_dLeft, startX + 32) << "→ did not walk the hero";
  EXPECT_NEAR(FirstHero()->m_rcHit.m_dTop, startY, 2) << "the hero left the floor";

  double highest = startY;
  for (int i = 0; i < 30; ++i) {
    Step(0, i < 10 ? kJump : 0);
    highest = std::min(highest, FirstHero()->m_rcHit.m_dTop);
  }
  EXPECT_LT(highest, startY - 32) << "Z did not make the hero jump";

  Steps(60);
  ASSERT_NE(g_lpStageState, nullptr);
  EXPECT_TRUE(g_lpStageState->m_lstShot.empty());
  Steps(3, 0, kShoot);
  EXPECT_FALSE(g_lpStageState->m_lstShot.empty()) << "X fired no shot";
  EXPECT_FALSE(g_bErrorStop) << Messages();
  EXPECT_TRUE(gametest::Boxes().empty()) << Messages();
}

}  // namespace
