// The hero on a small stage in lockstep: walking, running, jumping, falling
// and flying through its own key-condition flows with scripted keys, stage
// characters acting from their flows beside it, and the hero's set-up from
// the stage's hit ranges; items and stage characters on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/cmd.h"
#include "data/cond.h"
#include "runtime/hero.h"
#include "runtime/item.h"
#include "runtime/key_history.h"
#include "runtime/stage_chara.h"
#include "runtime_fixture.h"
#include "tests/play/play_fixture.h"

namespace {

// Keys held frame by frame: each key's runs of pressed and released frames,
// newest first, as the game's input records keep them.
class HeldKeys : public cKeyHistory {
 public:
  HeldKeys() : runs(kKeyCount) {}
  void Frame(const std::vector<int>& held) {
    for (int k = 0; k < kKeyCount; ++k) {
      bool on = false;
      for (int h : held) on = on || h == k;
      if (k == kKeyNeutral) on = held.empty();
      if (k == kKeyActionNeutral) {
        on = true;
        for (int h : held) on = on && h < kKeyZ;
      }
      auto& list = runs[static_cast<size_t>(k)];
      if (!list.empty() && (list.front().m_nPressed != 0) == on) ++list.front().m_nFrames;
      else list.insert(list.begin(), cKeyRun{on ? 1 : 0, 1});
    }
  }
  bool GetRun(int player, int key, int index, cKeyRun* out) const override {
    if (player != 0 || key < 0 || key >= kKeyCount) return false;
    const auto& list = runs[static_cast<size_t>(key)];
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return false;
    *out = list[static_cast<size_t>(index)];
    return true;
  }
  std::vector<std::vector<cKeyRun>> runs;
};

cEdCmd Command(int kind, int tenths, std::vector<int> params = {}) {
  cEdCmd c;
  c.m_nFamily = kCmdFamilyChara;
  c.m_nKind = static_cast<std::uint8_t>(kind);
  c.m_nTime = static_cast<std::int16_t>(tenths);
  c.m_vParam.assign(static_cast<size_t>(CmdKindTable[kind].m_nParamNum), 0);
  for (size_t i = 0; i < params.size(); ++i) {
    if (i >= static_cast<size_t>(c.m_vParam.GetSize())) c.m_vParam.push_back(params[i]);
    else c.m_vParam[i] = params[i];
  }
  return c;
}

cKeyCond Pressed(int key, int min, int max, bool endless) {
  cKeyCond k;
  k.m_vKey.assign(kKeyCount, 0);
  k.m_vKey[static_cast<size_t>(key)] = 1;
  k.m_nPressMin = static_cast<std::int16_t>(min);
  k.m_nPressMax = static_cast<std::int16_t>(max);
  k.m_bPressEndless = endless ? 1 : 0;
  return k;
}

// The hero's flows: walk right while → is held, at `speed` tenths of a dot a
// step; jump `height` half blocks high when Z is pressed (type 0 a fixed
// height, 1 as long as Z is held).
std::vector<cEdFlow> WalkAndJump(int speed, int height, int type) {
  cEdFlow walk;
  walk.m_bKeyRepeat = 1;
  walk.m_vKeyCond.push_back(Pressed(kKeyRight, 1, 1, true));
  cEdCmd move = Command(2, 1);
  move.m_Move.Create();
  move.m_Move->m_nDirection = 3;
  move.m_Move->m_nSpeed = static_cast<std::int16_t>(speed);
  walk.m_vCmd.push_back(move);
  cEdFlow jump;
  jump.m_vKeyCond.push_back(Pressed(kKeyZ, 1, 1, false));
  jump.m_vCmd.push_back(Command(10, 20, {type, 0, height, 0, height}));
  return {walk, jump};
}

class HeroStageTest : public PlaySceneTest {
 protected:
  void TearDown() override {
    SetKeyHistory(nullptr);
    PlaySceneTest::TearDown();
  }
  // A floor along row 13 and the hero on (2, row) with the given flows.
  cHero& Start(std::vector<cEdFlow> flows, int row = 12, int flying = 0) {
    for (int x = 0; x < 20; ++x) g_Stage.m_vBlockMap.push_back(SolidBlock(x, 13));
    cEdChara hero = PlacedChara(2, row, 0);
    hero.m_bFaceRight = 1;
    hero.m_nFlying = static_cast<std::uint8_t>(flying);
    for (cEdFlow& f : flows) hero.m_vFlow.push_back(f);
    g_Stage.m_vCharaMap.push_back(hero);
    // Ten object steps a frame keep the per-step speed limit above the jumps'
    // speeds.
    g_Stage.m_nHitLevel = 10;
    EXPECT_EQ(scene->SetupStage(false, true), 1);
    scene->m_nState = 2;
    SetKeyHistory(&keys);
    return g_vecHero.front();
  }
  // Forgets the stage and the play, for the next case of a table.
  void Restart() {
    g_lstStageChara.clear();
    g_vecHero.clear();
    g_Stage.m_vBlockMap.clear();
    g_Stage.m_vCharaMap.clear();
    delete scene;
    scene = new cPlayScene();
    g_lpPlayScene = scene;
    keys = HeldKeys();
  }
  // One frame with the keys held.
  void Frame(const std::vector<int>& held) {
    keys.Frame(held);
    scene->Play();
  }
  HeldKeys keys;
};

struct Sample {
  int frame;
  int x, y;  // the hit box's left and top, map pixels
};

TEST_F(HeroStageTest, WalkAndJumpAcrossTheStageInLockstep) {
  cHero& hero = Start(WalkAndJump(20, 4, 0));
  const int groundTop = static_cast<int>(hero.m_rcHit.m_dTop);
  const int startX = static_cast<int>(hero.m_rcHit.m_dLeft);
  std::vector<Sample> path;
  int takeOff = -1, landing = -1, apex = groundTop;
  for (int frame = 1; frame <= 90; ++frame) {
    std::vector<int> held;
    if (frame <= 60) held.push_back(kKeyRight);
    if (frame == 20) held.push_back(kKeyZ);
    Frame(held);
    const int top = static_cast<int>(hero.m_rcHit.m_dTop);
    if (takeOff < 0 && top < groundTop) takeOff = frame;
    if (takeOff > 0 && landing < 0 && top == groundTop) landing = frame;
    apex = std::min(apex, top);
    path.push_back({frame, static_cast<int>(hero.m_rcHit.m_dLeft), top});
  }
  // Walking 2 dots a frame while → is held, then standing.
  EXPECT_EQ(path[9].x - path[8].x, 2);
  EXPECT_EQ(path[89].x, path[60].x);
  // The jump leaves the ground in the frame Z is pressed (the take-off
  // comes in the frame's last object step), rises 4 half blocks and comes
  // back down onto the floor; the walk goes on in the air.
  EXPECT_EQ(takeOff, 20);
  EXPECT_EQ(groundTop - apex, 64);
  EXPECT_EQ(landing, 51);
  const std::vector<std::vector<int>> known = {{30, 60, 58}, {40, 80, 58}, {60, 120, 0}, {90, 120, 0}};
  for (const auto& k : known) {
    const Sample& s = path[static_cast<size_t>(k[0] - 1)];
    EXPECT_EQ(s.x - startX, k[1]) << "frame " << k[0];
    EXPECT_EQ(groundTop - s.y, k[2]) << "frame " << k[0];
  }
}

TEST_F(HeroStageTest, JumpHeightsAndDurations) {
  const struct {
    const char* name;
    int height, type, holdFrames;
    int rise;     // height in dots
    int landing;  // the frame it stands again (Z first pressed in frame 5)
  } cases[] = {
      {"fixed 2 half blocks", 2, 0, 1, 32, 27},
      {"fixed 6 half blocks", 6, 0, 1, 96, 44},
      {"held to the end", 6, 1, 60, 96, 44},
      // Let go after the first frame: 0.3 of the upward speed is kept.
      {"let go at once", 6, 1, 1, 18, 19},
  };
  for (const auto& t : cases) {
    Restart();
    cHero& hero = Start(WalkAndJump(20, t.height, t.type));
    const int ground = static_cast<int>(hero.m_rcHit.m_dTop);
    int apex = ground, landing = -1;
    for (int frame = 1; frame <= 120; ++frame) {
      std::vector<int> held;
      if (frame >= 5 && frame < 5 + t.holdFrames) held.push_back(kKeyZ);
      Frame(held);
      const int top = static_cast<int>(hero.m_rcHit.m_dTop);
      apex = std::min(apex, top);
      if (frame > 5 && landing < 0 && top == ground) landing = frame;
    }
    EXPECT_EQ(ground - apex, t.rise) << t.name;
    EXPECT_EQ(landing, t.landing) << t.name;
  }
}


// A flow that moves the hero while a key is held, `speed` tenths of a dot a
// frame in the direction.  Its move runs a tenth of a second (6 frames) each
// time the flow starts, so it ends at the next multiple of 6 frames after
// the key is let go.
cEdFlow MoveWhileHeld(int key, int direction, int speed, int inertiaMax = 0) {
  cEdFlow f;
  f.m_bKeyRepeat = 1;
  f.m_vKeyCond.push_back(Pressed(key, 1, 1, true));
  cEdCmd move = Command(2, 1);
  move.m_Move.Create();
  move.m_Move->m_nDirection = static_cast<std::uint8_t>(direction);
  move.m_Move->m_nSpeed = static_cast<std::int16_t>(speed);
  if (inertiaMax > 0) {
    move.m_Move->m_bInertia = 1;
    move.m_Move->m_nMaxSpeed = static_cast<std::int16_t>(inertiaMax);
    move.m_Move->m_dTurnRate = 1.0;
  }
  f.m_vCmd.push_back(move);
  return f;
}

TEST_F(HeroStageTest, FallingFromHeights) {
  // Dropped onto the floor of row 13, the hero falls half a dot a frame
  // faster each frame (gravity 0.5) and stands with its bottom row on the
  // last pixel row above the floor; the fraction of the fall is kept.
  const struct {
    int row;
    int landing;  // the first frame it is no longer in the air
    double fall;  // dots, to the frame it landed
  } cases[] = {
      {5, 30, 224.75},   // 7 rows: 0.25 x 30 x 30 = 225 dots would be reached in frame 30
      {9, 20, 96.545},   // 3 rows
      {11, 12, 32.425},  // 1 row
      {12, 2, 0.05},     // standing on the floor: it settles in its second frame
  };
  for (const auto& t : cases) {
    Restart();
    cHero& hero = Start({}, t.row);
    const double start = hero.m_rcHit.m_dTop;
    int landed = -1;
    for (int frame = 1; frame <= 120 && landed < 0; ++frame) {
      Frame({});
      if (!hero.m_bInAir) landed = frame;
    }
    EXPECT_EQ(landed, t.landing) << "row " << t.row;
    EXPECT_NEAR(hero.m_rcHit.m_dTop - start, t.fall, 1e-9) << "row " << t.row;
    EXPECT_EQ(static_cast<int>(hero.m_rcHit.m_dBottom), (13 + 10) * 32 - 1) << "row " << t.row;
  }
}

TEST_F(HeroStageTest, FlyingWithItsKeys) {
  // A flying hero (passing through blocks) moves 2 dots a frame up and 1
  // left while its keys are held and does not fall when they are let go.
  cHero& flyer = Start({MoveWhileHeld(kKeyUp, 6, 20), MoveWhileHeld(kKeyLeft, 2, 10)}, 8, 1);
  const double x0 = flyer.m_rcHit.m_dLeft, y0 = flyer.m_rcHit.m_dTop;
  for (int frame = 1; frame <= 12; ++frame) Frame({kKeyUp});
  EXPECT_NEAR(flyer.m_rcHit.m_dTop, y0 - 24, 1e-9);
  EXPECT_EQ(flyer.m_rcHit.m_dLeft, x0);
  // Held for 10 frames: the move that started in frame 7 runs to frame 12.
  for (int frame = 1; frame <= 10; ++frame) Frame({kKeyLeft});
  EXPECT_NEAR(flyer.m_rcHit.m_dLeft, x0 - 10, 1e-9);
  for (int frame = 1; frame <= 30; ++frame) Frame({});
  EXPECT_NEAR(flyer.m_rcHit.m_dLeft, x0 - 12, 1e-9);
  EXPECT_NEAR(flyer.m_rcHit.m_dTop, y0 - 24, 1e-9);
}

TEST_F(HeroStageTest, FlyingModesAgainstACeiling) {
  // A ceiling along row 5; the hero flies up from row 8, 2 dots a frame,
  // for 60 frames.
  const struct {
    int mode;
    const char* name;
    bool through, dies;
  } cases[] = {
      {1, "passes through blocks", true, false},
      {2, "stops under them", false, false},
      {3, "dies on touching them", false, true},
  };
  for (const auto& t : cases) {
    Restart();
    for (int x = 0; x < 20; ++x) g_Stage.m_vBlockMap.push_back(SolidBlock(x, 5));
    cHero& hero = Start({MoveWhileHeld(kKeyUp, 6, 20)}, 8, t.mode);
    const double y0 = hero.m_rcHit.m_dTop;
    for (int frame = 1; frame <= 60; ++frame) Frame({kKeyUp});
    const double ceilingBottom = (5 + 10 + 1) * 32;
    if (t.through) {
      EXPECT_NEAR(y0 - hero.m_rcHit.m_dTop, 120, 1e-9) << t.name;
    } else if (!t.dies) {
      EXPECT_GE(hero.m_rcHit.m_dTop, ceilingBottom) << t.name;
      EXPECT_LT(hero.m_rcHit.m_dTop, ceilingBottom + 2) << t.name;
    } else {
      // It dies within the step that reaches the block.
      EXPECT_GT(hero.m_rcHit.m_dTop, ceilingBottom - 1) << t.name;
    }
    EXPECT_EQ(hero.m_bDead != 0, t.dies) << t.name;
  }
}

TEST_F(HeroStageTest, RunningSpeedsUpAndCoastsToAStop) {
  // → held for 40 frames with an inertial move of 6 dots a frame capped at
  // 3: the speed grows a tenth of a dot a frame each frame (6 / 60) and
  // reaches 3 in frame 30.  The move started in frame 37 runs to frame 42;
  // then the default ease of stopping (10) takes a tenth a frame off each
  // frame, so the hero stands from frame 72.
  cHero& hero = Start({MoveWhileHeld(kKeyRight, 3, 60, 30)});
  std::vector<double> xs{hero.m_rcHit.m_dLeft};
  for (int frame = 1; frame <= 80; ++frame) {
    Frame(frame <= 40 ? std::vector<int>{kKeyRight} : std::vector<int>{});
    xs.push_back(hero.m_rcHit.m_dLeft);
  }
  auto moved = [&](int frame) { return xs[static_cast<size_t>(frame)] - xs[static_cast<size_t>(frame) - 1]; };
  EXPECT_NEAR(moved(10) - moved(9), 0.1, 1e-9);
  EXPECT_LT(moved(30), 3);
  for (int frame = 31; frame <= 42; ++frame) EXPECT_NEAR(moved(frame), 3, 1e-9) << frame;
  EXPECT_NEAR(moved(50) - moved(51), 0.1, 1e-9);
  EXPECT_GT(moved(72), 0);
  for (int frame = 73; frame <= 80; ++frame) EXPECT_EQ(moved(frame), 0) << frame;
  EXPECT_NEAR(xs[80] - xs[0], 126, 1e-9);
}

TEST_F(HeroStageTest, RunningJumpHeightFollowsTheSpeed) {
  // A jump of type 2: 6 half blocks at 3 dots a frame or faster, 2 half
  // blocks standing still, in between by the speed (truncated).  The hero
  // stands for 4 frames, runs for `runFrames` frames, then Z is pressed and
  // held while it keeps running.
  const struct {
    const char* name;
    int runFrames;
    int rise;
  } cases[] = {
      {"standing", 0, 32},
      {"half speed", 15, 64},
      {"full speed", 35, 96},
  };
  for (const auto& t : cases) {
    Restart();
    std::vector<cEdFlow> flows{MoveWhileHeld(kKeyRight, 3, 60, 30)};
    cEdFlow jump;
    jump.m_vKeyCond.push_back(Pressed(kKeyZ, 1, 1, false));
    jump.m_vCmd.push_back(Command(10, 20, {2, 30, 6, 0, 2}));
    flows.push_back(jump);
    cHero& hero = Start(flows);
    // Heights are measured from where the hero stood when Z was pressed:
    // standing, its top wavers within the pixel above the floor.
    double before = 0, apex = 1e9;
    for (int frame = 1; frame <= 4 + t.runFrames + 60; ++frame) {
      std::vector<int> held;
      if (frame > 4 && t.runFrames > 0) held.push_back(kKeyRight);
      if (frame > 4 + t.runFrames) held.push_back(kKeyZ);
      if (frame == 4 + t.runFrames + 1) before = hero.m_rcHit.m_dTop;
      Frame(held);
      apex = std::min(apex, hero.m_rcHit.m_dTop);
    }
    EXPECT_NEAR(before - apex, t.rise, 0.1) << t.name;
  }
}

TEST_F(HeroStageTest, StageCharactersActFromTheirFlows) {
  // Two characters on the floor walk left a dot a frame by flows of the
  // trigger "always": the first at once, the second only once the hero is
  // within 4 half blocks of its graphic (a distance condition), which the
  // hero, walking right 2 dots a frame, comes into.
  auto walkLeft = [](bool waitForHero) {
    cEdFlow f;
    if (waitForHero) {
      cCond near;
      near.m_nKind = kCondDistance;
      near.m_nSubject = 0;  // the hero
      near.m_nAxis = 0;     // horizontal
      near.m_nValue = 4;
      f.m_vCond.push_back(near);
    }
    cEdCmd move = Command(2, 1);
    move.m_Move.Create();
    move.m_Move->m_nDirection = 2;
    move.m_Move->m_nSpeed = 10;
    f.m_vCmd.push_back(move);
    return f;
  };
  cEdChara walker = PlacedChara(17, 12, 1);
  walker.m_vFlow.push_back(walkLeft(false));
  cEdChara waiter = PlacedChara(8, 12, 1);
  waiter.m_vFlow.push_back(walkLeft(true));
  g_Stage.m_vCharaMap.push_back(walker);
  g_Stage.m_vCharaMap.push_back(waiter);
  cHero& hero = Start(WalkAndJump(20, 4, 0));
  ASSERT_EQ(g_lstStageChara.size(), 2u);
  cStageChara& first = g_lstStageChara.front();
  cStageChara& second = g_lstStageChara.back();
  const double firstX = first.m_rcHit.m_dLeft, secondX = second.m_rcHit.m_dLeft;
  // The range's left edge on screen: the graphic's left less 64 dots.
  const int rangeLeft = (8 + 10) * 32 - 320 - 64;
  int starts = -1;
  for (int frame = 1; frame <= 90 && starts < 0; ++frame) {
    hero.UpdateScreenRect();
    const int heroRight = hero.m_rcScreen.m_nRight - hero.m_nOffsetX;
    Frame({kKeyRight});
    if (second.m_rcHit.m_dLeft != secondX) {
      starts = frame;
      hero.UpdateScreenRect();
      EXPECT_LT(heroRight, rangeLeft) << "outside the range in the frame before";
      EXPECT_GE(hero.m_rcScreen.m_nRight - hero.m_nOffsetX, rangeLeft - 2);
    } else {
      EXPECT_LT(heroRight, rangeLeft + 2) << frame;
    }
    EXPECT_NEAR(first.m_rcHit.m_dLeft, firstX - frame, 1e-9) << frame;
  }
  EXPECT_GT(starts, 1);
  // The condition is tested every object step: the move began within that
  // frame and runs a whole dot in the next.
  const double begun = second.m_rcHit.m_dLeft;
  EXPECT_LT(secondX - begun, 1 + 1e-9);
  Frame({});
  EXPECT_NEAR(second.m_rcHit.m_dLeft, begun - 1, 1e-9);
}

// ---- set-up from the stage's ranges, items and stage characters ---------------------------------

class ActorTest : public RuntimeTest {};

TEST_F(ActorTest, HeroRangesComeFromTheStage) {
  g_Stage.m_nHeroWalkBlockW = g_Stage.m_nHeroFlyBlockW = 20;
  g_Stage.m_nHeroWalkBlockH = g_Stage.m_nHeroFlyBlockH = 28;
  int ox = 0, oy = 0, w = 0, h = 0;
  g_Stage.m_nHeroWalkBlockPos = 1;  // feet on the cell's bottom
  cHero::BlockRange(0, ox, oy, w, h);
  EXPECT_EQ(std::vector<int>({ox, oy, w, h}), std::vector<int>({6, 4, 20, 28}));
  g_Stage.m_nHeroWalkBlockPos = 0;  // centred
  cHero::BlockRange(0, ox, oy, w, h);
  EXPECT_EQ(std::vector<int>({ox, oy}), std::vector<int>({6, 2}));

  // A giant factor of 0 plays at 1; a walking hero below the stage falls
  // out, a flying one is held inside it.
  for (int flying : {0, 1}) {
    g_vecHero.clear();
    cEdChara def;
    def.m_nGiant = 0;
    def.m_nFlying = static_cast<std::uint8_t>(flying);
    cHero& hero = g_vecHero.emplace_back();
    hero.Init(1, def, 480, 480, 0);
    EXPECT_EQ(hero.m_Def.m_nGiant, 1);
    EXPECT_EQ(hero.m_nOffsetX, 6);
    int code = 0;
    for (int i = 0; i < 200 && code != 7; ++i) {
      hero.m_dSpeedY = 6;
      code = hero.MoveY();
    }
    if (flying) {
      EXPECT_NE(code, 7);
      EXPECT_LE(hero.m_rcHit.m_dBottom, (kMapH + 10) * 32);
    } else {
      EXPECT_EQ(code, 7);
    }
  }
}

TEST_F(ActorTest, ItemsSitCentredAndGrowUpward) {
  g_Stage.m_nItemCharaW = 20;
  g_Stage.m_nItemCharaH = 12;
  cEdItem def;
  def.m_nGiant = 0;
  cItem item;
  item.Init(1, def, 1);
  EXPECT_EQ(item.m_nOffsetX, 6);
  EXPECT_EQ(item.m_nOffsetY, 10);
  EXPECT_EQ(item.m_Def.m_nGiant, 1);
  EXPECT_EQ(item.m_bPresent, 1);
  item.PlaceAtCell(5, 5, 0);
  const double top = item.m_rcHit.m_dTop;
  EXPECT_EQ(top, (5 + 10) * 32 + 10);
  // From factor 1 to 4: up by 3 x (12 + 10), so the bottom stays on the ground.
  item.AdjustForScale(4, 1, 0);
  EXPECT_EQ(item.m_rcHit.m_dTop, top - 66);
}

TEST_F(ActorTest, StageCharacterRangesActionAndFalling) {
  g_Stage.m_nEnemyWalkBlockW = 20;
  g_Stage.m_nEnemyWalkBlockH = 28;
  g_Stage.m_nEnemyWalkBlockPos = 1;
  scene->m_AxisX.m_dPos = 320;
  scene->m_AxisY.m_dPos = 320;
  cEdChara def;
  def.m_nControl = 1;
  def.m_nHeldItem = -1;
  auto put = [](cStageChara& c, double x, double y) {
    c.m_rcHit.m_dLeft = x;
    c.RefreshX();
    c.m_rcHit.m_dTop = y;
    c.RefreshY();
    c.UpdateScreenRect();
  };
  {
    cStageChara c;
    c.Init(1, def, nullptr, 496, 496, 0, nullptr);
    EXPECT_EQ(std::vector<int>({c.m_nOffsetX, c.m_nOffsetY, c.m_nHitW, c.m_nHitH}),
              std::vector<int>({6, 4, 20, 28}));
  }
  // A block character is 32 x 32 whatever the enemy settings.
  def.m_bBlock = 1;
  {
    cStageChara c;
    c.Init(1, def, nullptr, 496, 496, 0, nullptr);
    EXPECT_EQ(std::vector<int>({c.m_nOffsetX, c.m_nOffsetY, c.m_nHitW, c.m_nHitH}),
              std::vector<int>({0, 0, 32, 32}));
    EXPECT_EQ(c.m_BodyArea.m_nW, 32);
    EXPECT_EQ(c.m_ShotArea.m_nH, 32);
  }
  def.m_bBlock = 0;

  // Off screen (the screen shows map x 320 to 959): acting by range.
  cVector<std::uint8_t> groups;
  groups.assign(60, 0);
  def.m_nActRange = 3;  // the whole stage
  {
    cStageChara c;
    c.Init(1, def, nullptr, 1100, 496, 0, nullptr);
    put(c, 1100, 480);
    EXPECT_EQ(c.CheckActionRange(groups), 1);
  }
  def.m_nActRange = 0;   // on screen
  def.m_nActCondMode = 1;  // once true, always
  {
    cStageChara c;
    c.Init(1, def, nullptr, 496, 496, 0, nullptr);
    put(c, 480, 480);
    EXPECT_EQ(c.CheckActionRange(groups), 1);
    EXPECT_EQ(c.DecideActing(groups), 1);
    put(c, 1100, 480);
    EXPECT_EQ(c.CheckActionRange(groups), 1) << "keeps acting after leaving the screen";
  }
  def.m_nActCondMode = 0;
  {
    cStageChara c;
    c.Init(1, def, nullptr, 1100, 496, 0, nullptr);
    put(c, 1100, 480);
    EXPECT_EQ(c.CheckActionRange(groups), 0);
    EXPECT_EQ(c.DecideActing(groups), 0);
  }

  // Falling below the stage: a walking character falls out (7), a flying
  // one leaves the map (8).
  for (int flying : {0, 1}) {
    def.m_nFlying = static_cast<std::uint8_t>(flying);
    cStageChara c;
    c.Init(1, def, nullptr, 496, 496, 0, nullptr);
    int code = 0;
    for (int i = 0; i < 400 && code != 7 && code != 8; ++i) {
      c.m_dSpeedY = 6;
      code = c.MoveY();
    }
    EXPECT_EQ(code, flying ? 8 : 7) << flying;
  }
}

TEST_F(ActorTest, ItemsTakenRunTheirCommandsOnTheHero) {
  auto code = [](const char* text) {
    cEdCmd c;
    c.m_nFamily = kCmdFamilyItem;
    c.m_nKind = static_cast<std::uint8_t>(kCmdCode - kItemToCharaKind);
    c.m_strText = text;
    return c;
  };
  cEdChara def;
  def.m_nHP = 100;
  cHero& hero = g_vecHero.emplace_back();
  hero.Init(1, def, 480, 480, 0);
  cEdItem itemDef;
  itemDef.m_vCmd.push_back(code("C1 = C1 + 1"));
  itemDef.m_vCmd.push_back(code("C2 = 7"));
  cItem item;
  item.Init(1, itemDef, 1);
  EXPECT_EQ(hero.ApplyItem(item), 0);
  EXPECT_EQ(g_vecCommonVar[1], 1);
  EXPECT_EQ(g_vecCommonVar[2], 7);
  EXPECT_EQ(hero.ApplyItem(item), 0);
  EXPECT_EQ(g_vecCommonVar[1], 2);
  // An item whose first command kills the hero stops there and reports it.
  cEdItem deadly;
  deadly.m_vCmd.push_back(code("hp = 0"));
  deadly.m_vCmd.push_back(code("C3 = 9"));
  cItem poison;
  poison.Init(2, deadly, 1);
  EXPECT_EQ(hero.ApplyItem(poison), 2);
  EXPECT_EQ(hero.m_nHP, 0);
  EXPECT_EQ(g_vecCommonVar[3], 0);
}

}  // namespace
