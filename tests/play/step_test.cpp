// Map collision tables and a character falling, landing and sliding along a
// wall in lockstep.
#include "play_fixture.h"

namespace {

class CollisionTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    PlaySceneTest::SetUp();
    BuildFloorAndWall();
    g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
    ASSERT_EQ(scene->SetupStage(false, true), 1);
  }
  // A stage character with a 16 × 24 box at map pixel (x, y).
  cStageChara& At(double x, double y, int control = 1) {
    g_lstStageChara.emplace_back();
    cStageChara& c = g_lstStageChara.back();
    cEdChara def = PlacedChara(0, 0, control);
    c.Init(99, def, nullptr, 16, 16, 0, nullptr);
    c.m_rcHit.m_dLeft = x + 320;
    c.m_rcHit.m_dTop = y + 320;
    c.RefreshX();
    c.RefreshY();
    return c;
  }
};

TEST_F(CollisionTest, WallsFloorsAndCellBoundaries) {
  struct Case {
    const char* what;
    double x, y, speedX, speedY;
    bool vertical;
    double left, top;  // after the collision (-1: unchecked)
  };
  const Case cases[] = {
      // The right edge 4 pixels into the wall at column 12 (x 384): moved back
      // left of the boundary by the snap and at least one 0.1 nudge.
      {"right wall", 384 + 3 - 15, 11 * 32, 2, 0, false, 384 - 16 + 1 - 0.1, -1},
      // A left edge exactly on a cell boundary inside the wall moves a full
      // 32 pixels to the right, and the stale cell rectangle nudges it once more.
      {"left wall on a boundary", 384, 11 * 32, -2, 0, false, 384 + 32 + 0.1, -1},
      // Falling 5 pixels into the floor row (y 416): lands on its last free row.
      {"floor", 100, 416 - 24 + 5, 0, 3, true, -1, 416 - 24},
  };
  for (const Case& c : cases) {
    cStageChara& ch = At(c.x, c.y);
    ch.m_dSpeedX = c.speedX;
    ch.m_dSpeedY = c.speedY;
    EXPECT_EQ(c.vertical ? scene->CollideBlocksY(ch) : scene->CollideBlocksX(ch), 0) << c.what;
    if (c.left >= 0) {
      EXPECT_NEAR(ch.m_rcHit.m_dLeft - 320, c.left, 1e-9) << c.what;
    }
    if (c.top >= 0) {
      EXPECT_NEAR(ch.m_rcHit.m_dTop - 320, c.top, 1e-9) << c.what;
    }
    g_lstStageChara.pop_back();
  }
}

TEST_F(CollisionTest, OldCrushSwitchEndsOnTheLastFreePixel) {
  g_System.m_bCompat911 = 1;
  cStageChara& ch = At(384 + 3 - 15, 11 * 32);
  ch.m_dSpeedX = 2;
  EXPECT_EQ(scene->CollideBlocksX(ch), 0);
  EXPECT_DOUBLE_EQ(ch.m_rcHit.m_dRight - 320, 383);
  EXPECT_EQ(ch.m_bTouchRight, 1);
  EXPECT_EQ(ch.m_nLastBlockSide, 1);
}

TEST_F(CollisionTest, DeadlyBlocksAndRisingThroughFloors) {
  Cell(5, 13).m_Block.m_nHitType = 2;
  // A player-controlled character dies on a deadly block; a computer one
  // stands on it.
  cStageChara& hero = At(5 * 32 + 8, 416 - 24 + 2, 0);
  hero.m_dSpeedY = 1;
  EXPECT_EQ(scene->CollideBlocksY(hero), 2);
  cStageChara& enemy = At(5 * 32 + 8, 416 - 24 + 2, 1);
  enemy.m_dSpeedY = 1;
  EXPECT_EQ(scene->CollideBlocksY(enemy), 0);
  EXPECT_EQ(enemy.m_bTouchBottom, 1);
  // A bottom edge over a solid and a deadly cell picks the deadly one.
  cStageChara& between = At(5 * 32 - 8, 416 - 24 + 2, 1);
  EXPECT_EQ(scene->ProbeEdge(between, 5 * 32 - 8 + 320, 416 + 2 + 320, 5 * 32 + 7 + 320, 416 + 2 + 320),
            (5 + 10) + ((13 + 10) << scene->m_AxisX.m_nPitchShift));
  // Moving up through the floor row does not land.
  cStageChara& rising = At(100, 416 - 24 + 5);
  rising.m_dSpeedY = -3;
  EXPECT_EQ(scene->HitBlockBottom(rising), 0);
  EXPECT_EQ(rising.m_bTouchBottom, 0);
  g_System.m_bCompat676 = 1;  // the old ride judgement lands anyway
  EXPECT_EQ(scene->HitBlockBottom(rising), 0);
  EXPECT_EQ(rising.m_bTouchBottom, 1);
}

TEST_F(CollisionTest, AirStepsBeforeFalling) {
  cStageChara& ch = At(100, 100);
  ch.m_bInAir = 0;
  for (int i = 1; i < 8; ++i) scene->HitBlockBottom(ch);
  EXPECT_EQ(ch.m_bInAir, 0);
  scene->HitBlockBottom(ch);
  EXPECT_EQ(ch.m_bInAir, 1);  // the eighth step without ground at one step a frame
}

TEST_F(CollisionTest, ScreenEdgesOfScrollingAxes) {
  cHero& hero = g_vecHero.front();
  hero.m_bFlying = 1;
  hero.m_nBlockHitMode = 0;
  hero.m_rcHit.m_dTop = scene->m_AxisY.m_dPos + 480 - 5;
  hero.RefreshY();
  EXPECT_EQ(scene->KeepInScreenY(hero), 0);  // a flying hero is held at the bottom
  EXPECT_DOUBLE_EQ(hero.m_rcHit.m_dTop, scene->m_AxisY.m_dPos + 480 - hero.m_nHitH - 1);
  hero.m_bFlying = 0;
  scene->m_AxisY.m_bAutoScroll = 1;
  hero.m_rcHit.m_dTop = scene->m_AxisY.m_dPos + 480 - 5;
  hero.RefreshY();
  EXPECT_EQ(scene->KeepInScreenY(hero), 2);  // a walking one dies
}

// The hero falls from (3, 5), lands on the floor, walks right at 2 pixels a
// frame and stops at the wall; the positions at known frames are pinned.
TEST_F(PlaySceneTest, FallLandAndSlideAlongAWallInLockstep) {
  BuildFloorAndWall();
  g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  scene->m_nState = 2;
  cHero& hero = g_vecHero.front();
  // The hero's flow step sets its own speed each frame; the walk is given as
  // an inertia that no friction slows.
  hero.m_dFriction = 0;
  int landedAt = -1, wallAt = -1;
  for (int frame = 1; frame <= 200; ++frame) {
    hero.m_dInertiaX = hero.m_bTouchBottom || landedAt > 0 ? 2 : 0;
    ASSERT_EQ(scene->Play(), 0);
    if (landedAt < 0 && hero.m_bTouchBottom) landedAt = frame;
    if (wallAt < 0 && hero.m_bTouchRight) wallAt = frame;
  }
  // 0.5 pixels per frame of gravity up to the speed limit of 6 pixels a step
  // (hit level 1): 224 pixels of fall land on frame 43, on the last free row.
  EXPECT_EQ(landedAt, 43);
  EXPECT_EQ(static_cast<int>(hero.m_rcHit.m_dBottom), 320 + 416 - 1);
  // Walking 2 pixels a frame into the wall at x 384: snapped back by the
  // whole pixels and nudged out by tenths, the right edge stays just short of
  // the wall's first pixel.
  EXPECT_EQ(wallAt, 176);
  EXPECT_LT(hero.m_rcHit.m_dRight, 320 + 384);
  EXPECT_GT(hero.m_rcHit.m_dRight, 320 + 384 - 1);
  EXPECT_EQ(scene->m_nStepCount, 200);
  EXPECT_EQ(scene->m_nState, 2);
  EXPECT_EQ(scene->m_AxisX.m_dPos, 320);  // a one-screen map: the camera stays
}

// A block summoned into the hero's cell squeezes it between the block and
// the floor.  While the countdown of such a change runs the hero is spared,
// and put back where a flying change saved its place; without it the hero
// is defeated.
TEST_F(PlaySceneTest, AHeroSqueezedByASummonedBlockIsSparedWhileTheChangeSettles) {
  BuildFloorAndWall();
  // The hero stands in a pocket of one cell: blocks left, right and above.
  for (auto [x, y] : {std::pair{4, 12}, {6, 12}, {4, 11}, {5, 11}, {6, 11}})
    g_Stage.m_vBlockMap.push_back(SolidBlock(x, y));
  g_Stage.m_vCharaMap.push_back(PlacedChara(5, 12, 0));
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  scene->m_nState = 2;
  cHero& hero = g_vecHero.front();
  for (int frame = 0; frame < 5; ++frame) ASSERT_EQ(scene->Play(), 0);
  ASSERT_EQ(hero.m_bTouchBottom, 1);
  const cHitRect standing = hero.m_rcHit;
  struct Case {
    const char* what;
    bool summonedOnIt;  // the summon set the countdown (else the block is just there)
    bool savedPlace;
    bool defeated;
  };
  const Case cases[] = {
      {"the summon's countdown", true, false, false},
      {"the countdown and a saved place", true, true, false},
      {"no countdown", false, false, true},
  };
  for (const Case& c : cases) {
    hero.m_bDead = 0;
    hero.m_nHP = 1;
    hero.m_rcHit = standing;
    hero.RefreshX();
    hero.RefreshY();
    hero.m_nFlyChangeDelay = 0;
    Cell(5, 12).m_Block = cEdBlock();
    const cEdBlock block = SolidBlock(5, 12);
    if (c.summonedOnIt) {
      scene->SummonBlock(5 * 32 + 320.0, 12 * 32 + 320.0, 0, 0, 0, block);
      ASSERT_EQ(hero.m_nFlyChangeDelay, 2) << c.what;
    } else {
      Cell(5, 12).m_Block = block;
    }
    ASSERT_EQ(Cell(5, 12).m_Block.m_nHitType, 1) << c.what;
    cHitRect saved = standing;  // a free place three cells to the left
    saved.m_dLeft -= 3 * 32;
    saved.m_dRight -= 3 * 32;
    hero.m_bPosSaved = c.savedPlace ? 1 : 0;
    hero.m_bRestorePos = c.savedPlace ? 1 : 0;
    hero.m_rcSavedPos = saved;
    scene->Play();
    EXPECT_EQ(hero.m_bDead != 0, c.defeated) << c.what;
    if (c.savedPlace) {
      EXPECT_DOUBLE_EQ(hero.m_rcHit.m_dLeft, saved.m_dLeft) << c.what;
      EXPECT_EQ(hero.m_bRestorePos, 0) << c.what;
    }
  }
}

TEST_F(PlaySceneTest, TimeUpDefeatsTheHero) {
  BuildFloorAndWall();  // the hero stands until the time is up
  g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
  g_Stage.m_bTimeLimit = 1;
  g_Stage.m_nTimeLimit = 1;
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  scene->m_nState = 2;
  int frame = 0;
  while (!g_vecHero.front().m_bDead && frame < 200) {
    scene->Play();
    ++frame;
  }
  EXPECT_EQ(g_vecHero.front().m_bDead, 1);
  EXPECT_EQ(scene->m_nTime, 0);
  EXPECT_LE(frame, 61);
}

}  // namespace

namespace {

TEST_F(PlaySceneTest, ASpringBlockThrowsTheHeroItsHeight) {
  for (int x = 0; x < 20; ++x) {
    cEdBlock b = SolidBlock(x, 13);
    if (x == 3) {
      b.m_nAction = 1;  // spring
      b.m_nActionX = 4;  // four half blocks: 64 pixels
    }
    g_Stage.m_vBlockMap.push_back(b);
  }
  g_Stage.m_vCharaMap.push_back(PlacedChara(3, 11, 0));
  // Ten steps a frame: the per-step speed limit stays above the spring's
  // speed (with one step a frame it would cut the jump short).
  g_Stage.m_nHitLevel = 10;
  static std::vector<int> sounds;
  sounds.clear();
  g_HookShell.m_pfPlaySystemSound = [](int n) { sounds.push_back(n); };
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  scene->m_nState = 2;
  cHero& hero = g_vecHero.front();
  double lowest = -1e9, highest = 1e9;
  bool bounced = false;
  for (int f = 0; f < 120; ++f) {
    scene->Frame();
    const double top = hero.m_rcHit.m_dTop;
    if (!bounced && !sounds.empty()) {
      bounced = true;
      lowest = (13 + 10) * 32.0 - hero.m_nHitH;  // standing on the spring
    }
    if (bounced) highest = std::min(highest, top);
  }
  g_HookShell.m_pfPlaySystemSound = nullptr;
  ASSERT_TRUE(bounced);
  EXPECT_EQ(sounds.front(), 10);
  // The discrete rise reaches the height, within a step's movement.
  EXPECT_GE(lowest - highest, 64.0 - 1.0);
  EXPECT_LE(lowest - highest, 64.0 + 1.0);
}

}  // namespace

namespace {

// Which stage characters run in a step: the action condition's range, its
// judgement type and the groups.  The map is two screens wide; the camera
// shows columns 0-19, so column 30 is off screen.
TEST_F(PlaySceneTest, ActionConditionsDecideWhichCharactersRun) {
  struct Case {
    const char* what;
    int column, range, mode, group;  // group -1: none
    int runs;
  };
  const Case cases[] = {
      {"on screen", 5, 0, 0, -1, 1},
      {"off screen", 30, 0, 0, -1, 0},
      {"off screen, whole range", 30, 3, 0, -1, 1},
      {"off screen, x only", 30, 1, 0, -1, 0},
      {"off screen, y only", 30, 2, 0, -1, 1},
      {"off screen, runs while outside", 30, 0, 2, -1, 1},
      {"on screen, runs while outside", 6, 0, 2, -1, 0},
      {"off screen, group woken by a member on screen", 31, 0, 0, 3, 1},
      {"on screen, the member that wakes group 3", 7, 0, 0, 3, 1},
      {"off screen, group 4 has no member on screen", 32, 0, 0, 4, 0},
  };
  g_Stage.m_nWidth = 40;
  for (int x = 0; x < 40; ++x) g_Stage.m_vBlockMap.push_back(SolidBlock(x, 13));
  g_Stage.m_vCharaMap.push_back(PlacedChara(3, 12, 0));
  for (const Case& k : cases) {
    cEdChara c = PlacedChara(k.column, 12, 1);
    c.m_nActRange = static_cast<std::uint8_t>(k.range);
    c.m_nActCondMode = static_cast<std::uint8_t>(k.mode);
    c.m_bGroup = k.group >= 0;
    c.m_nGroupNo = static_cast<std::int16_t>(k.group >= 0 ? k.group : 0);
    g_Stage.m_vCharaMap.push_back(c);
  }
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  scene->m_nState = 2;
  ASSERT_EQ(scene->Play(), 0);
  ASSERT_EQ(g_lstStageChara.size(), std::size(cases));
  auto it = g_lstStageChara.begin();
  for (const Case& k : cases) {
    EXPECT_EQ(it->m_bPresent, 1) << k.what;
    EXPECT_EQ(it->m_bAppeared, k.runs) << k.what;
    ++it;
  }
}

// A character whose judgement type keeps it acting once woken still runs
// after it leaves the screen; the plain type stops it.
TEST_F(PlaySceneTest, OnceWokenCharactersKeepRunningOffScreen) {
  g_Stage.m_nWidth = 40;
  for (int x = 0; x < 40; ++x) g_Stage.m_vBlockMap.push_back(SolidBlock(x, 13));
  g_Stage.m_vCharaMap.push_back(PlacedChara(3, 12, 0));
  for (int mode : {0, 1}) {
    cEdChara c = PlacedChara(5 + mode, 12, 1);
    c.m_nActCondMode = static_cast<std::uint8_t>(mode);
    g_Stage.m_vCharaMap.push_back(c);
  }
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  scene->m_nState = 2;
  ASSERT_EQ(scene->Play(), 0);
  for (cStageChara& c : g_lstStageChara) EXPECT_EQ(c.m_bAppeared, 1);
  for (cStageChara& c : g_lstStageChara) c.PlaceAtCell(30 + c.m_Def.m_nActCondMode, 12);
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(scene->Play(), 0);
  auto it = g_lstStageChara.begin();
  EXPECT_EQ(it->m_bAppeared, 0) << "plain judgement";
  ++it;
  EXPECT_EQ(it->m_bAppeared, 1) << "once woken";
}

}  // namespace
