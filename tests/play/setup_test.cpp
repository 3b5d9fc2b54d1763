// Stage set-up from small stages made by the tests: the step settings, the
// camera axes, the block map, objects created from the placements.
#include <vector>

#include "play/db_prep.h"
#include "play_fixture.h"

namespace {

TEST(CheckSteps, MarksTheStepsThatTestShots) {
  struct Case {
    int steps, count;
    std::vector<int> marked;
  };
  const Case cases[] = {
      {10, 3, {0, 3, 6}},
      {10, 4, {0, 2, 5, 7}},
      {10, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      // The double sums stay just below 8 after six additions: seven marks.
      {8, 6, {0, 1, 2, 4, 5, 6, 7}},
      {1, 5, {0}},
  };
  for (const Case& c : cases) {
    cVector<std::int32_t> steps;
    cPlayScene::BuildCheckSteps(steps, c.steps, c.count);
    std::vector<int> marked;
    for (int i = 0; i < steps.GetSize(); ++i)
      if (steps[static_cast<size_t>(i)]) marked.push_back(i);
    EXPECT_EQ(marked, c.marked) << c.steps << " steps, count " << c.count;
  }
}

TEST_F(PlaySceneTest, PitchOfThePlayMapIsItsOwn) {
  // (stage width, the play map's pitch): the power of two above width + 19.
  const int cases[][2] = {{20, 64}, {44, 64}, {45, 128}, {512, 1024}};
  for (const auto& c : cases) {
    g_Stage.m_nWidth = c[0];
    g_Stage.m_vCharaMap.assign(1, PlacedChara(1, 1, 0));
    ASSERT_EQ(scene->SetupStage(false, true), 1);
    EXPECT_EQ(scene->m_AxisX.m_nPitch, c[1]) << c[0];
    EXPECT_EQ(g_vecBlockMap.GetSize(), c[1] * (15 + 20)) << c[0];
  }
}

TEST_F(PlaySceneTest, SetupCreatesHeroCharactersAndItems) {
  BuildFloorAndWall();
  g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
  cEdChara clones = PlacedChara(6, 12, 1);
  clones.m_nCloneCount = 2;
  clones.m_nCloneStepX = 40;
  g_Stage.m_vCharaMap.push_back(clones);
  cEdChara carrier = PlacedChara(8, 12, 1);
  carrier.m_nHeldItem = 0;
  g_Stage.m_vCharaMap.push_back(carrier);
  cEdChara outside = PlacedChara(19, 12, 1);
  outside.m_nCloneCount = 1;
  outside.m_nCloneStepX = 400;  // its second copy lies outside the map
  g_Stage.m_vCharaMap.push_back(outside);
  cEdItem carried, free;
  carried.m_nGraphicNo = free.m_nGraphicNo = 1;
  carried.m_nPosX = 8;
  carried.m_nPosY = 12;
  free.m_nPosX = 2;
  free.m_nPosY = 12;
  g_Stage.m_vItemMap.push_back(carried);
  g_Stage.m_vItemMap.push_back(free);
  g_Stage.m_bTimeLimit = 1;
  g_Stage.m_nTimeLimit = 90;
  ASSERT_EQ(scene->SetupStage(false, true), 1);

  ASSERT_EQ(g_vecHero.size(), 1u);
  const cHero& hero = g_vecHero.front();
  EXPECT_EQ(hero.m_nObjectNo, 0);
  // The hero's 16 × 24 box stands on the bottom of its cell, centred.
  EXPECT_DOUBLE_EQ(hero.m_rcHit.m_dLeft, (3 + 10) * 32 + 8 + 0.5);
  EXPECT_DOUBLE_EQ(hero.m_rcHit.m_dTop, (5 + 10) * 32 + 8);
  // Three clones with consecutive ids, the carrier, one copy of the last.
  std::vector<int> ids;
  for (const cStageChara& c : g_lstStageChara) ids.push_back(c.m_nObjectNo);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_DOUBLE_EQ(std::next(g_lstStageChara.begin())->m_rcHit.m_dLeft - g_lstStageChara.front().m_rcHit.m_dLeft, 40);
  // The carried item is not created on its own: the character holds it as
  // its drop item.
  ASSERT_EQ(g_lstItem.size(), 1u);
  const cStageChara& holder = *std::next(g_lstStageChara.begin(), 3);
  EXPECT_EQ(holder.m_DropItem.m_bHeld, 1);
  EXPECT_EQ(holder.m_DropItem.m_nObjectNo, 0);
  // The item lying on the stage has the stage's 28 × 28 item range, centred
  // on its cell.
  EXPECT_DOUBLE_EQ(g_lstItem.front().m_rcHit.m_dLeft, (2 + 10) * 32 + 2 + 0.5);
  EXPECT_DOUBLE_EQ(g_lstItem.front().m_rcHit.m_dTop, (12 + 10) * 32 + 2);
  EXPECT_EQ(g_lstItem.front().m_nObjectNo, 1);
  EXPECT_EQ(std::next(g_lstStageChara.begin(), 4)->m_DropItem.m_bHeld, 0);
  EXPECT_EQ(scene->m_nNextCharaId, 6);
  // Groups: the hero in group 0, the others in group 1.
  EXPECT_EQ(scene->m_vecGroupChara[0].size(), 1u);
  EXPECT_EQ(scene->m_vecGroupChara[1].size(), 5u);
  EXPECT_EQ(scene->m_vecStageVar.GetSize(), kStageVarCount);
  EXPECT_EQ(scene->m_vecFlag.GetSize(), kStepFlagCount);
  EXPECT_EQ(scene->m_nTime, 90);
  EXPECT_EQ(scene->m_bTimeStopped, 0);
  // Blocks in their cells, margins included; the camera stands still on a
  // one-screen map.
  EXPECT_EQ(Cell(12, 11).m_Block.m_nHitType, 1);
  EXPECT_EQ(Cell(11, 11).m_Block.m_nHitType, 0);
  EXPECT_EQ(scene->m_AxisX.m_dPos, 320);
  EXPECT_EQ(scene->m_AxisY.m_dPos, 320);
  // Every character is linked to the hero.
  EXPECT_EQ(g_lstStageChara.front().Target(0), &g_vecHero.front());
}

TEST_F(PlaySceneTest, BlockSummonOutsideTheMapDoesNothing) {
  g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  const cEdBlock solid = SolidBlock(0, 0);
  const int pitch = scene->m_AxisX.m_nPitch;
  // A column past the row's pitch would have wrapped into the next row.
  scene->SummonBlock(pitch * 32.0 + 10, 20 * 32.0, 0, 0, 0, solid);
  scene->SummonBlock(-100, -100, 0, 0, 0, solid);
  for (const cBlockCell& c : g_vecBlockMap) EXPECT_EQ(c.m_Block.m_nGraphicNo, 0);
  // Mode 2 toggles a cell once per play.
  scene->SummonBlock(15 * 32.0, 15 * 32.0, 2, 0, 0, solid);
  EXPECT_EQ(Cell(5, 5).m_Block.m_nGraphicNo, 1);
  scene->SummonBlock(15 * 32.0, 15 * 32.0, 2, 0, 0, solid);
  EXPECT_EQ(Cell(5, 5).m_Block.m_nGraphicNo, 1);
  scene->SummonBlock(15 * 32.0, 15 * 32.0, 1, 0, 0, solid);
  EXPECT_EQ(Cell(5, 5).m_Block.m_nGraphicNo, 0);
}

TEST(DatabasePreparation, SequencesOfAnimations) {
  const int frames[] = {5, 6, 7}, times[] = {3, 2, 4}, run[] = {0, 1, 0};
  cVector<FrameStep> out;
  PrepareSequence(out, 1, frames, times, run, 3);
  auto triples = [&]() {
    std::vector<std::vector<int>> t;
    for (const FrameStep& s : out) t.push_back({s.value, s.frames, s.locked});
    return t;
  };
  EXPECT_EQ(triples(), (std::vector<std::vector<int>>{{5, 18, 0}, {6, 12, 1}, {7, 24, 1}, {-4, 0, 0}}));
  PrepareSequence(out, 0, frames, times, run, 3);
  EXPECT_EQ(triples(), (std::vector<std::vector<int>>{{5, 0, 1}, {6, 0, 1}, {7, 0, 1}, {-2, 0, 1}}));
  PrepareSequence(out, 3, frames, times, run, 0);
  EXPECT_EQ(triples(), (std::vector<std::vector<int>>{{-4, 0, 0}}));
}

TEST(DatabasePreparation, DirectionCodes) {
  EXPECT_EQ(MapMotionIndex(9, 0, 1, 0, 981), 3);
  EXPECT_EQ(MapMotionIndex(9, 1, 1, 0, 981), 0);
  EXPECT_EQ(MapMotionIndex(9, 1, 1, 1, 779), 3);  // replay of 779: as without the flag
  EXPECT_EQ(MapMotionIndex(9, 0, 0, 1, 777), 0);  // replay of 777: as with it
  EXPECT_EQ(MapMotionIndex(0, 1, 0, 0, 981), 2);
  EXPECT_EQ(MapMotionIndex(3, 0, 0, 0, 981), 6);
  cEdChara c;
  c.m_nOffsetX = 4;
  c.m_nCloneStepX = 10;
  c.m_nOffsetY = -2;
  c.m_nCloneStepY = 3;
  c.m_bFlipOffsetX = 1;
  EXPECT_EQ(CharaOffsetX(c, 2, 0), 24);
  EXPECT_EQ(CharaOffsetX(c, 2, 1), -24);
  EXPECT_EQ(CharaOffsetY(c, 2, 1), 4);
}

TEST(CommandMenu, RowsAreEnabledEntries) {
  cVector<cCmd> menu;
  menu.push_back(cCmd(1, "A"));
  menu.push_back(cCmd(0, "BB"));
  menu.push_back(cCmd(1, "CCC"));
  EXPECT_EQ(CountEnabledCmds(menu), 2);
  EXPECT_EQ(CmdMenuCells(menu), 3);
  EXPECT_EQ(CenterCmdMenuX(320, menu), 320 - 32);
  EXPECT_EQ(GetCmdNum(1, menu), 2);
  // A row that shows no entry selects nothing (never "quit").
  EXPECT_EQ(GetCmdNum(2, menu), -1);
  for (cCmd& c : menu) c.m_bEnabled = 0;
  EXPECT_EQ(CenterCmdMenuX(320, menu), 320);
}

TEST_F(PlaySceneTest, ClocksAndLives) {
  g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  for (int i = 0; i < 60; ++i) scene->CountPlayTime();
  EXPECT_EQ(scene->m_nPlayTime, 100);
  scene->m_nPlayFrames = 359999;
  scene->CountPlayTime();
  EXPECT_EQ(scene->m_nPlayTime, 599999);
  std::int32_t lives = 1;
  EXPECT_TRUE(cPlayScene::TakeLife(lives));
  EXPECT_FALSE(cPlayScene::TakeLife(lives));
  lives = 999999;
  EXPECT_TRUE(cPlayScene::TakeLife(lives));
  EXPECT_EQ(lives, 999999);
}

}  // namespace
