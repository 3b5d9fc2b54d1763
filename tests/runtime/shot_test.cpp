// Shots fired by a shot command on a small stage: where each formation puts
// its shots and how fast they fly, clone passes, aiming without a target,
// factions, a flight distance shorter than one frame's flight, and the
// movement of shots step by step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/cmd.h"
#include "runtime/shot.h"
#include "runtime_fixture.h"

namespace {

struct Placed {
  int x, y;
  double vx, vy;
};

class ShotTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    g_System.m_bCompat554 = 0;
    scene->m_AxisX.m_dPos = 320;
    scene->m_AxisY.m_dPos = 320;
    user = &g_lstStageChara.emplace_back();
    def.m_nControl = 1;
    def.m_nFaction = 2;
    SetUpChara(*user, def, 480, 480);  // screen (160, 160), 32 x 32
    record.m_nFamily = kCmdFamilyChara;
    record.m_nKind = kCmdShot;
    cmd.m_lpDef = &record;
  }
  void TearDown() override {
    scene->m_lstShot.clear();
    RuntimeTest::TearDown();
  }
  // A shot record of speed 3 a frame with 16 x 16 shots.
  static cEdShot Shot(int formation, int count, int p1, int p2, int p3, int direction) {
    cEdShot s;
    s.m_nFormation = static_cast<std::uint8_t>(formation);
    s.m_nCount = static_cast<std::uint8_t>(count);
    s.m_nFormParam[0] = static_cast<std::int16_t>(p1);
    s.m_nFormParam[1] = static_cast<std::int16_t>(p2);
    s.m_nFormParam[2] = static_cast<std::int16_t>(p3);
    s.m_nDirection = static_cast<std::uint8_t>(direction);
    s.m_nBaseChara = 2;  // the user itself
    s.m_nSpeed = 30;
    s.m_nGiant = 1;
    return s;
  }
  std::vector<Placed> Fire(const cEdShot& s) {
    scene->m_lstShot.clear();
    PrepareShotFire(scene->m_lstShot, *user, cmd, s);
    std::vector<Placed> out;
    for (const cShot& shot : scene->m_lstShot)
      out.push_back({static_cast<int>(shot.m_rcHit.m_dLeft), static_cast<int>(shot.m_rcHit.m_dTop), shot.m_dVelX,
                     shot.m_dVelY});
    return out;
  }

  cEdChara def;
  cStageChara* user = nullptr;
  cEdCmd record;
  cFlowCmd cmd;
};

// The velocity of angle a at 3 a frame.
Placed At(int x, int y, double degrees) {
  const double r = degrees * 0.017453292519943278;
  return {x, y, -3 * std::cos(r), -3 * std::sin(r)};
}

TEST_F(ShotTest, FormationLayouts) {
  // The user's map rectangle is (480, 480)-(511, 511); its centre 496.
  enum { kLeft = 2, kRight = 3, kUp = 6 };
  const struct {
    const char* name;
    cEdShot shot;
    int faceRight;
    std::vector<Placed> expected;
  } cases[] = {
      // Side by side across the flight, 16 + 16 apart, the middle one centred.
      {"straight A right", Shot(0, 3, 1, 0, 0, kRight), 1,
       {{512, 456, 3, 0}, {512, 488, 3, 0}, {512, 520, 3, 0}}},
      // To the left, the shot's right column lies on the user's left column.
      {"straight A left", Shot(0, 1, 1, 0, 0, kLeft), 0, {{465, 488, -3, 0}}},
      {"straight A up", Shot(0, 2, 0, 0, 0, kUp), 0, {{480, 464, 0, -3}, {496, 464, 0, -3}}},
      // Stacked upward, touching, the lower one bottom-aligned with the user.
      {"straight B left", Shot(1, 2, 0, 0, 0, kLeft), 0, {{465, 496, -3, 0}, {465, 480, -3, 0}}},
      {"spread of 3 by 15", Shot(2, 3, 15, 0, 0, kRight), 1,
       {At(512, 488, 165), At(512, 488, 180), At(512, 488, 195)}},
      {"spread of 4 by 15", Shot(2, 4, 15, 0, 0, kRight), 1,
       {At(512, 488, 157.5), At(512, 488, 172.5), At(512, 488, 187.5), At(512, 488, 202.5)}},
      {"explosion of 8", Shot(4, 8, 0, 0, 0, kLeft), 0,
       {At(488, 488, 0), At(488, 488, 45), At(488, 488, 90), At(488, 488, 135), At(488, 488, 180),
        At(488, 488, 225), At(488, 488, 270), At(488, 488, 315)}},
      // From the left screen edge, two columns 32 apart around the centre;
      // the second row 16 + 16 further on.
      {"lightning, 2 rows of 2 columns", Shot(3, 2, 1, 2, 2, kRight), 1,
       {{320, 472, 3, 0}, {320, 504, 3, 0}, {352, 472, 3, 0}, {352, 504, 3, 0}}},
      {"lightning without columns", Shot(3, 2, 1, 0, 2, kRight), 1, {}},
      // A ring of radius 32 around the target (rounded half up), flying toward
      // its centre.
      {"surround of 4", Shot(5, 4, 2, 0, 0, kLeft), 0,
       {At(520, 488, 0), At(488, 520, 90), At(457, 488, 180), At(488, 457, 270)}},
  };
  for (const auto& t : cases) {
    user->m_bFaceRight = t.faceRight;
    const std::vector<Placed> got = Fire(t.shot);
    ASSERT_EQ(got.size(), t.expected.size()) << t.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, t.expected[i].x) << t.name << " shot " << i;
      EXPECT_EQ(got[i].y, t.expected[i].y) << t.name << " shot " << i;
      EXPECT_NEAR(got[i].vx, t.expected[i].vx, 1e-9) << t.name << " shot " << i;
      EXPECT_NEAR(got[i].vy, t.expected[i].vy, 1e-9) << t.name << " shot " << i;
    }
  }
}

TEST(ShotDirection, ChoicesAndTheHeldDirection) {
  const struct {
    const char* name;
    int direction, faceRight, keySide, playMode, version;
    int expect;
  } cases[] = {
      {"front facing right", 0, 1, 0, 3, 0, 3},
      {"front facing left", 0, 0, 0, 3, 0, 2},
      {"back facing right", 1, 1, 0, 3, 0, 2},
      {"front y facing right is down", 4, 1, 0, 3, 0, 7},
      {"back y facing left is down", 5, 0, 0, 3, 0, 7},
      {"up-right stands for itself", 10, 0, 0, 3, 0, 10},
      {"outside the table: ahead", 13, 1, 0, 3, 0, 3},
      {"held left", 12, 1, 1, 3, 0, 2},
      {"held down-right", 12, 0, 8, 3, 0, 11},
      {"nothing held: ahead", 12, 1, 0, 3, 0, 3},
      {"any direction: ahead", 12, 0, 9, 3, 0, 2},
      {"any direction, replay of 981", 12, 0, 9, 4, 981, 2},
      {"any direction, replay of 778", 12, 0, 9, 4, 778, 2},
      {"any direction, replay of 777", 12, 0, 9, 4, 777, 0},
      {"held up, replay of 777", 12, 0, 3, 4, 777, 6},
  };
  for (const auto& t : cases) {
    g_PlayEnv.m_nPlayMode = t.playMode;
    g_PlayEnv.m_nReplayVersion = t.version;
    EXPECT_EQ(ResolveDirection(t.direction, t.faceRight, t.keySide), t.expect) << t.name;
  }
  g_PlayEnv = cPlayEnv();
}

TEST_F(ShotTest, OldLightningIgnoresTheInterval) {
  g_System.m_bCompat554 = 1;
  user->m_bFaceRight = 1;
  const std::vector<Placed> got = Fire(Shot(3, 2, 3, 1, 0, 3));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].x, 320);
  EXPECT_EQ(got[1].x, 336);  // touching, whatever the interval
}

TEST_F(ShotTest, ClonePassesAimingFactionAndShortFlights) {
  user->m_bFaceRight = 1;
  // Two clones: three passes, each faster by the per-clone speed.
  cEdShot s = Shot(0, 1, 0, 0, 0, 0);
  s.m_nCloneCount = 2;
  s.m_nSpeedClone = 10;
  std::vector<Placed> got = Fire(s);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_DOUBLE_EQ(got[0].vx, 3);
  EXPECT_DOUBLE_EQ(got[1].vx, 4);
  EXPECT_DOUBLE_EQ(got[2].vx, 5);
  // Aiming at an empty target link fires straight ahead.
  s = Shot(0, 1, 0, 0, 0, 0);
  s.m_bAimAtTarget = 1;
  got = Fire(s);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NEAR(got[0].vx, 3, 1e-9);
  EXPECT_NEAR(got[0].vy, 0, 1e-9);
  user->m_bFaceRight = 0;
  got = Fire(s);
  EXPECT_NEAR(got[0].vx, -3, 1e-9);
  // "Same as the user" takes the owner's faction over the record's.
  s.m_bSameFaction = 1;
  s.m_nFaction = 5;
  Fire(s);
  EXPECT_EQ(scene->m_lstShot.front().m_nFaction, 2);
  EXPECT_EQ(scene->m_lstShot.front().m_lpOwner, user);
  // 2 half blocks with a 16-pixel hit box at 40 a frame, ten steps a frame:
  // the 16 pixels left are covered in exactly one frame.
  g_Stage.m_nHeroShotCharaW = g_Stage.m_nEnemyShotCharaW = 16;
  g_Stage.SetHitLevel(10);
  s = Shot(0, 1, 0, 0, 0, 3);
  s.m_nSpeed = 400;
  s.m_bRange = 1;
  s.m_nRange = 2;
  Fire(s);
  const cShot& shot = scene->m_lstShot.front();
  EXPECT_EQ(shot.m_nFlightSteps, 10);
  EXPECT_DOUBLE_EQ(shot.m_dVelX, 1.6);
  EXPECT_NEAR(shot.m_dVelY, 0, 1e-9);
  for (int i = 0; i < 10; ++i) StepShots(scene->m_lstShot);
  ASSERT_EQ(scene->m_lstShot.size(), 1u);
  EXPECT_NEAR(scene->m_lstShot.front().m_rcHit.m_dLeft, 512 + 16, 1e-9);
  StepShots(scene->m_lstShot);
  EXPECT_TRUE(scene->m_lstShot.empty());
}


// ---- movement ------------------------------------------------------------------------------

TEST_F(ShotTest, StraightShotsLiveForTheirTimeOrDistance) {
  user->m_bFaceRight = 1;
  Fire(Shot(0, 1, 0, 0, 0, 3));
  for (int i = 0; i < 5; ++i) StepShots(scene->m_lstShot);
  ASSERT_EQ(scene->m_lstShot.size(), 1u);
  EXPECT_EQ(scene->m_lstShot.front().m_rcHit.m_dLeft, 512 + 15);

  // A lifetime of a tenth: six steps, removed in the seventh.
  cEdShot s = Shot(0, 1, 0, 0, 0, 3);
  s.m_bLifetime = 1;
  s.m_nLifetime = 1;
  Fire(s);
  for (int i = 0; i < 6; ++i) StepShots(scene->m_lstShot);
  EXPECT_EQ(scene->m_lstShot.size(), 1u);
  StepShots(scene->m_lstShot);
  EXPECT_TRUE(scene->m_lstShot.empty());

  // 4 half blocks less the 16-pixel hit box: 48 pixels, 16 steps at 3.
  g_Stage.m_nHeroShotCharaW = g_Stage.m_nEnemyShotCharaW = 16;
  s = Shot(0, 1, 0, 0, 0, 3);
  s.m_bRange = 1;
  s.m_nRange = 4;
  Fire(s);
  for (int i = 0; i < 16; ++i) StepShots(scene->m_lstShot);
  EXPECT_EQ(scene->m_lstShot.size(), 1u);
  for (int i = 0; i < 2; ++i) StepShots(scene->m_lstShot);
  EXPECT_TRUE(scene->m_lstShot.empty());
  // Kept at the end of its distance, it stops and stays.
  s.m_bNoVanishAtEnd = 1;
  Fire(s);
  for (int i = 0; i < 40; ++i) StepShots(scene->m_lstShot);
  ASSERT_EQ(scene->m_lstShot.size(), 1u);
  EXPECT_EQ(scene->m_lstShot.front().m_rcHit.m_dLeft, 512 + 48);
  EXPECT_EQ(scene->m_lstShot.front().m_dVelX, 0);
}

TEST_F(ShotTest, AimingHomingWavesAndFalls) {
  user->m_bFaceRight = 1;
  // The hero's centre straight above the shot's centre (520, 496).
  cHero& hero = g_vecHero.emplace_back();
  cEdChara heroDef;
  SetUpChara(hero, heroDef, 504, 344);
  hero.UpdateScreenRect();
  auto first = [&](int kind, int p1, int p2, int p3) -> cShot& {
    cEdShot s = Shot(0, 1, 0, 0, 0, 3);
    s.m_nTrajectory = static_cast<std::uint8_t>(kind);
    s.m_nTrajParam[0] = static_cast<std::int16_t>(p1);
    s.m_nTrajParam[1] = static_cast<std::int16_t>(p2);
    s.m_nTrajParam[2] = static_cast<std::int16_t>(p3);
    Fire(s);
    StepShots(scene->m_lstShot);
    return scene->m_lstShot.front();
  };
  // Aiming with no course change distance aims in its first step: up.
  cShot& aimed = first(1, 0, 0, 0);
  EXPECT_NEAR(aimed.m_dVelX, 0, 0.2);
  EXPECT_NEAR(aimed.m_dVelY, -3, 0.2);
  EXPECT_EQ(aimed.m_nMoveDone, 1);
  // Homing from distance 0 steers from its first step.
  cShot& homing = first(4, 0, 10, 0);
  EXPECT_NEAR(homing.m_dVelY, -3, 0.2);
  EXPECT_EQ(homing.m_nMoveDone, 0);
  // A wave with a speed of 0 does not swing: it flies straight.
  cShot& flat = first(8, 1, 0, 0);
  for (int i = 0; i < 10; ++i) StepShots(scene->m_lstShot);
  EXPECT_EQ(flat.m_rcHit.m_dTop, 488);
  EXPECT_NEAR(flat.m_dVelY, 0, 1e-9);
  EXPECT_DOUBLE_EQ(flat.m_dVelX, 3);
  // A wave of one half block (16 pixels) swings sideways to its flight and
  // comes back.
  cShot& wave = first(8, 1, 10, 0);
  double low = 1e9, high = -1e9;
  for (int i = 0; i < 72; ++i) {
    StepShots(scene->m_lstShot);
    low = std::min(low, wave.m_rcHit.m_dTop);
    high = std::max(high, wave.m_rcHit.m_dTop);
  }
  EXPECT_GT(high - low, 8);
  EXPECT_LT(high - low, 40);
  // A falling shot with no course change distance starts falling at once.
  cShot& falling = first(9, 0, 0, 0);
  EXPECT_EQ(falling.m_bFlying, 0);
  EXPECT_EQ(falling.m_nMoveDone, 1);
}

TEST_F(ShotTest, WideShotsTestBlocksAcrossTheirWholeWidth) {
  // A 48 x 48 shot at (470, 470) covers the cells 14 to 16 both ways; only
  // the middle cell holds a block.
  PutSolid(15, 15);
  cEdShot s = Shot(0, 1, 0, 0, 0, 3);
  s.m_nGiant = 3;
  Fire(s);
  cShot& shot = scene->m_lstShot.front();
  ASSERT_EQ(shot.m_nHitW, 48);
  shot.m_rcHit.m_dLeft = 470;
  shot.RefreshX();
  shot.m_rcHit.m_dTop = 470;
  shot.RefreshY();
  EXPECT_EQ(shot.IsInBlock(), 1);
  shot.m_Def.m_bPierceBlock = 1;
  EXPECT_EQ(shot.IsInBlock(), 0);
  // A 16 x 16 shot tests its corners only.
  Fire(Shot(0, 1, 0, 0, 0, 3));
  cShot& small = scene->m_lstShot.front();
  small.m_rcHit.m_dLeft = 470;
  small.RefreshX();
  small.m_rcHit.m_dTop = 470;
  small.RefreshY();
  EXPECT_EQ(small.IsInBlock(), 1);  // its bottom-right corner lies in cell 15
  small.m_rcHit.m_dLeft = 440;
  small.RefreshX();
  EXPECT_EQ(small.IsInBlock(), 0);
}


// ---- summons -------------------------------------------------------------------------------

class SummonTest : public ShotTest {
 protected:
  void SetUp() override {
    ShotTest::SetUp();
    user->m_bFaceRight = 1;
    cEdChara enemy;
    enemy.m_nControl = 1;
    enemy.m_nFaction = 1;
    enemy.m_nHeldItem = -1;
    g_Stage.m_vChara.clear();
    g_Stage.m_vChara.push_back(enemy);
    g_Stage.m_vItem.clear();
    g_Stage.m_vItem.push_back(cEdItem());
    cEdBlock block;
    block.m_nGraphicNo = 1;
    block.m_nHitType = 1;
    g_Stage.m_vBlock.clear();
    g_Stage.m_vBlock.push_back(block);
  }
  // A summon record of the stage palette's entry 0.
  static cEdShot Summon(int formation, int count, int p1, int direction) {
    cEdShot s = Shot(formation, count, p1, 0, 0, direction);
    s.m_nSummonSource = 1;
    s.m_nSummonIndex = 0;
    return s;
  }
  void Run(int kind, const cEdShot& s) {
    record.m_nKind = static_cast<std::uint8_t>(kind);
    if (kind == 13) PrepareSummonBlock(*user, cmd, s);
    if (kind == 14) PrepareSummonChara(*user, cmd, s);
    if (kind == 15) PrepareSummonItem(*user, cmd, s);
  }
  // The summoned characters (every stage character but the user).
  std::vector<cStageChara*> Summoned() {
    std::vector<cStageChara*> out;
    for (cStageChara& c : g_lstStageChara)
      if (&c != user) out.push_back(&c);
    return out;
  }
};

TEST_F(SummonTest, CharactersAppearWhereShotsWouldStart) {
  // Three in a column just right of the user, 32 + 16 apart, the middle one
  // on the user's vertical centre.
  Run(14, Summon(0, 3, 1, 3));
  std::vector<cStageChara*> made = Summoned();
  ASSERT_EQ(made.size(), 3u);
  const int tops[] = {432, 480, 528};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(made[i]->m_rcHit.m_dLeft - made[i]->m_nOffsetX, 512) << i;
    EXPECT_EQ(made[i]->m_rcHit.m_dTop - made[i]->m_nOffsetY, tops[i]) << i;
    EXPECT_EQ(made[i]->m_lpParent, user) << i;
  }
  EXPECT_EQ(made[0]->m_nObjectNo + 1, made[1]->m_nObjectNo);

  // Clone count 2: three characters at the one position, clone values 0-2.
  g_lstStageChara.remove_if([&](const cStageChara& c) { return &c != user; });
  g_Stage.m_vChara[0].m_nCloneCount = 2;
  const int next = scene->m_nNextCharaId;
  Run(14, Summon(0, 1, 0, 3));
  made = Summoned();
  ASSERT_EQ(made.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(made[static_cast<size_t>(i)]->m_nCloneValue, i);
    EXPECT_EQ(made[static_cast<size_t>(i)]->m_nObjectNo, next + i);
  }

  // A player-controlled definition is never summoned.
  g_lstStageChara.remove_if([&](const cStageChara& c) { return &c != user; });
  g_Stage.m_vChara[0].m_nControl = 0;
  Run(14, Summon(0, 1, 0, 3));
  EXPECT_TRUE(Summoned().empty());
  // Nor is an entry beyond the palette.
  g_Stage.m_vChara[0].m_nControl = 1;
  cEdShot beyond = Summon(0, 1, 0, 3);
  beyond.m_nSummonIndex = 5;
  Run(14, beyond);
  EXPECT_TRUE(Summoned().empty());
}

TEST_F(SummonTest, ItemsOutsideTheMapAreNotMadeAndUseNoNumber) {
  Run(15, Summon(0, 1, 0, 3));
  ASSERT_EQ(g_lstItem.size(), 1u);
  const int next = scene->m_nNextItemId;
  // Far below the map: the user near the bottom, summoning downward.
  user->m_rcHit.m_dTop = (kMapH + 20) * 32 - 40;
  user->RefreshY();
  Run(15, Summon(0, 1, 0, 7));
  EXPECT_EQ(g_lstItem.size(), 1u);
  EXPECT_EQ(scene->m_nNextItemId, next);
}

TEST_F(SummonTest, BlocksToggleOncePerActionAndRespectBlockers) {
  // Explosion of 8 puts all eight on the user's own cell (15, 15).
  cEdShot toggle = Summon(4, 8, 0, 2);
  toggle.m_nBlockSummonMode = 2;
  Run(13, toggle);
  EXPECT_EQ(Cell(15, 15).m_Block.m_nGraphicNo, 1);
  Run(13, toggle);
  EXPECT_EQ(Cell(15, 15).m_Block.m_nGraphicNo, 0);

  // A walking hero in the target cell (16, 15) with the fail option keeps
  // the cell as it is.
  cHero& hero = g_vecHero.emplace_back();
  cEdChara heroDef;
  SetUpChara(hero, heroDef, 512, 480);
  cEdShot put = Summon(0, 1, 0, 3);
  put.m_bFailIfHero = 1;
  Run(13, put);
  EXPECT_EQ(Cell(16, 15).m_Block.m_nGraphicNo, 0);
  EXPECT_EQ(hero.m_nFlyChangeDelay, 2);  // the countdown of a flying change: the play step spares it
  // A toggling summon undone by the hero records no cell: the cell may
  // still change in the same action.
  cEdShot toggleOnHero = put;
  toggleOnHero.m_nBlockSummonMode = 2;
  hero.m_nFlyChangeDelay = 0;
  Run(13, toggleOnHero);
  EXPECT_EQ(Cell(16, 15).m_Block.m_nGraphicNo, 0);
  EXPECT_EQ(hero.m_nFlyChangeDelay, 2);
  const int heroCell = 16 + (15 << scene->m_AxisX.m_nPitchShift);
  EXPECT_EQ(std::count(scene->m_vToggledCells.begin(), scene->m_vToggledCells.end(), heroCell), 0);
  // Without the option the block goes in.
  put.m_bFailIfHero = 0;
  Run(13, put);
  EXPECT_EQ(Cell(16, 15).m_Block.m_nGraphicNo, 1);
  // Erasing puts the empty block back.
  put.m_nBlockSummonMode = 1;
  Run(13, put);
  EXPECT_EQ(Cell(16, 15).m_Block.m_nGraphicNo, 0);
}

}  // namespace
