// The hero on a small stage in lockstep: walking and jumping through its own
// key-condition flows with scripted keys, the heights and times of its
// jumps, and the hero's set-up from the stage's hit ranges; items and stage
// characters beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/cmd.h"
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
  // A floor along row 13 and the hero on (2, 12) with the given flows.
  cHero& Start(std::vector<cEdFlow> flows) {
    for (int x = 0; x < 20; ++x) g_Stage.m_vBlockMap.push_back(SolidBlock(x, 13));
    cEdChara hero = PlacedChara(2, 12, 0);
    hero.m_bFaceRight = 1;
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
    g_lstStageChara.clear();
    g_vecHero.clear();
    g_Stage.m_vBlockMap.clear();
    g_Stage.m_vCharaMap.clear();
    delete scene;
    scene = new cPlayScene();
    g_lpPlayScene = scene;
    keys = HeldKeys();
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

}  // namespace
