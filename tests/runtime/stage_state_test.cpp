// A running stage without the play scene: the runtime's stage state alone
// (no drawing, no surfaces, no shell), characters stepped through their
// flows, moves and the map collision of the state, and the key conditions
// reading a player's input record.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/cmd.h"
#include "data/cmd_kinds.h"
#include "data/database.h"
#include "data/keycond.h"
#include "data/system.h"
#include "media/animator.h"
#include "runtime/cmd_host.h"
#include "runtime/code.h"
#include "runtime/stage_state.h"
#include "runtime/trigger.h"
#include "tests/support/key_conds.h"

// The play scene is never made here; its pointer is only looked at.
class cPlayScene;
extern cPlayScene* g_lpPlayScene;

namespace {

constexpr int kMapW = 20;
constexpr int kMapH = 15;
constexpr double kMargin = 10 * 32;

// A stage state that keeps what the runtime asks the play scene to show.
class RecordingStage : public cStageState {
 public:
  void AddEffect(const cEffectRequest& r) override { effects.push_back(r); }
  void SystemSound(int n) override { sounds.push_back(n); }
  std::vector<cEffectRequest> effects;
  std::vector<int> sounds;
};

cEdCmd Cmd(int kind) {
  cEdCmd c;
  c.m_nFamily = kCmdFamilyChara;
  c.m_nKind = static_cast<std::uint8_t>(kind);
  c.m_nTime = 0;
  c.m_vParam.assign(static_cast<size_t>(CmdKindTable[kind].m_nParamNum), 0);
  return c;
}

cEdCmd Code(const char* text) {
  cEdCmd c = Cmd(kCmdCode);
  c.m_strText = text;
  return c;
}

class StageStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bErrorStop = false;
    g_System = cEdSystem();
    g_Stage.m_dGravity = 0.4;
    g_Stage.SetHitLevel(1);
    g_Database.m_vecAnimeSet.assign(1, cEdAnimeSet());
    g_Database.m_vecEffect.assign(2, cEdEffect());
    g_Database.m_vecEffect[1].m_nWidth = 64;
    g_Database.m_vecEffect[1].m_nHeight = 48;
    g_vecCommonVar.assign(kCommonVarCount, 0);
    SetCodeErrorReporter([](const char*) {});
    stage = std::make_unique<RecordingStage>();
    stage->m_AxisX.Configure(0, kMapW, StagePitchShift(kMapW + 20));
    stage->m_AxisY.Configure(1, kMapH, 0);
    cBlockCell empty;
    empty.m_Block.m_nHitType = 0;
    g_vecBlockMap.assign(static_cast<size_t>((kMapH + 20) << stage->m_AxisX.m_nPitchShift), empty);
    // A floor along row 13 and a wall at column 12 above it.
    for (int x = 0; x < kMapW; ++x) Solid(x, 13);
    Solid(12, 12);
  }
  void TearDown() override {
    g_lstStageChara.clear();
    g_vecHero.clear();
    stage.reset();
    g_vecBlockMap.clear();
    g_PlayEnv = cPlayEnv();
    SetKeyHistory(nullptr);
    SetCodeErrorReporter(nullptr);
    EXPECT_FALSE(g_bErrorStop) << "a checked access failed";
    g_bErrorStop = false;
  }
  void Solid(int column, int row) {
    cBlockCell& cell = g_vecBlockMap[static_cast<size_t>(column + 10 + ((row + 10) << stage->m_AxisX.m_nPitchShift))];
    cell.m_Block.m_nGraphicNo = 1;
    cell.m_Block.m_nHitType = 1;
  }
  // A walking stage character with one flow of the given commands, its top
  // left at map cell (column, row).
  cStageChara& Make(std::vector<cEdCmd> cmds, int column, int row) {
    cStageChara& c = g_lstStageChara.emplace_back();
    cEdChara d;
    d.m_nHP = 10;
    d.m_nControl = 1;
    d.m_nFaction = 1;
    cEdFlow f;
    f.m_nTiming = 26;
    for (cEdCmd& k : cmds) f.m_vCmd.push_back(k);
    d.m_vFlow.push_back(f);
    const double x = kMargin + column * 32, y = kMargin + row * 32;
    c.Init(2, d.m_nControl, 0, d.m_nFaction, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 0, 0);
    c.InitChara(&d, x + 16, y + 16, 0);
    c.m_rcHit.m_dLeft = x;
    c.m_rcHit.m_dTop = y;
    c.RefreshX();
    c.RefreshY();
    c.m_bPresent = 1;
    c.SetFlows(nullptr, 0, 0);
    c.UpdateScreenRect();
    return c;
  }
  // One object step of a stage character as the play step makes it: its
  // flows (here with `speedX` dots a step to the right added, as a move
  // command adds them), then its moves and the map collision of the stage
  // state.
  void Step(cStageChara& c, double speedX) {
    c.RunFlows(0);
    c.m_dSpeedX = speedX;
    c.MoveX();
    stage->CollideBlocksX(c);
    c.ApplyCharaGravity();
    c.MoveY();
    stage->CollideBlocksY(c);
  }

  std::unique_ptr<RecordingStage> stage;
};

TEST_F(StageStateTest, AStageStepsWithoutThePlayScene) {
  ASSERT_EQ(g_lpStageState, stage.get()) << "the state made last runs";
  ASSERT_EQ(g_lpPlayScene, nullptr);
  // Its flow: an effect, then a common variable set.
  cEdCmd effect = Cmd(kCmdEffect);
  effect.m_vParam[0] = 1;
  effect.m_vParam[7] = 100;
  cStageChara& c = Make({effect, Code("C2 = 7")}, 8, 10);
  c.m_vFlows[0].Start(c);
  // Two dots to the right every step: it falls onto the floor of row 13 and
  // walks into the wall at column 12.
  for (int i = 0; i < 60; ++i) Step(c, 2);
  EXPECT_NEAR(c.m_rcHit.m_dTop, kMargin + 12 * 32, 1.0);
  EXPECT_NEAR(c.m_rcHit.m_dLeft, kMargin + 11 * 32, 1.0);
  EXPECT_EQ(c.m_bTouchRight, 1);
  EXPECT_EQ(g_vecCommonVar[2], 7);
  // Conditions read the stage's own variables.
  cCond cond;
  cond.m_nKind = kCondStageVar;
  cond.m_nVarIndex = 1;
  cond.m_nCompare = 0;  // equal
  cond.m_nValue = 5;
  cVector<cCond> conds;
  conds.push_back(cond);
  EXPECT_EQ(CheckCondList(*stage, conds, 0, &c, nullptr), 0);
  stage->m_vecStageVar[1] = 5;
  EXPECT_EQ(CheckCondList(*stage, conds, 0, &c, nullptr), 1);
  // The effect went to the stage, which has no pictures to draw it with.
  ASSERT_EQ(stage->effects.size(), 1u);
  EXPECT_EQ(stage->effects[0].m_nEffect, 1);
  EXPECT_EQ(stage->effects[0].m_nWidth, 64);
  EXPECT_EQ(stage->effects[0].m_nHeight, 48);
}

TEST_F(StageStateTest, BlockSummonsChangeTheStatesMap) {
  cEdBlock block;
  block.m_nGraphicNo = 3;
  block.m_nHitType = 1;
  auto cell = [&](int column, int row) -> cBlockCell& {
    return g_vecBlockMap[static_cast<size_t>(column + 10 + ((row + 10) << stage->m_AxisX.m_nPitchShift))];
  };
  // Mode 0 places, 1 erases, 2 toggles once per play; outside the map
  // nothing happens.
  stage->SummonBlock(kMargin + 3 * 32, kMargin + 4 * 32, 0, 0, 0, block);
  EXPECT_EQ(cell(3, 4).m_Block.m_nGraphicNo, 3);
  stage->SummonBlock(kMargin + 3 * 32, kMargin + 4 * 32, 1, 0, 0, block);
  EXPECT_EQ(cell(3, 4).m_Block.m_nGraphicNo, 0);
  stage->SummonBlock(kMargin + 6 * 32, kMargin + 4 * 32, 2, 0, 0, block);
  EXPECT_EQ(cell(6, 4).m_Block.m_nGraphicNo, 3);
  stage->SummonBlock(kMargin + 6 * 32, kMargin + 4 * 32, 2, 0, 0, block);
  EXPECT_EQ(cell(6, 4).m_Block.m_nGraphicNo, 3) << "a cell toggles once";
  stage->SummonBlock(-100000, -100000, 0, 0, 0, block);
  // A character under the block gets its crush grace; the summon that must
  // not land on one fails.
  cStageChara& c = Make({}, 8, 12);
  stage->SummonBlock(kMargin + 8 * 32, kMargin + 12 * 32, 0, 0, 1, block);
  EXPECT_EQ(cell(8, 12).m_Block.m_nGraphicNo, 0);
  EXPECT_EQ(c.m_nFlyChangeDelay, 2);
}

using keyconds::Pressed;

// Scripted histories in place of the records.
class OnlyZ : public cKeyHistory {
 public:
  bool GetRun(int, int key, int index, cKeyRun* out) const override {
    if (index != 0) return false;
    *out = cKeyRun{key == kKeyZ ? 1 : 0, 1};
    return true;
  }
};

TEST_F(StageStateTest, KeyConditionsReadThePlayersInputRecords) {
  cFrameInput player0, player1;
  g_PlayEnv.m_vecPlayerInput = {&player0, &player1};
  struct Frame {
    WORD dirs, buttons;
    bool right, z, right1;
  } frames[] = {
      {kInputRight, 0, true, false, false},
      {kInputRight, 1, true, true, false},
      {0, 1, false, true, false},
      {kInputLeft, 0, false, false, false},
  };
  for (const Frame& f : frames) {
    player0.Settle(f.dirs, f.buttons);
    player1.Settle(0, 0);
    EXPECT_EQ(player0.m_nDigit, cFrameInput::DirectionDigit(f.dirs));
    EXPECT_EQ(CheckKeysNow(Pressed(kKeyRight), 0), f.right) << f.dirs << " " << f.buttons;
    EXPECT_EQ(CheckKeysNow(Pressed(kKeyZ), 0), f.z) << f.dirs << " " << f.buttons;
    EXPECT_EQ(CheckKeysNow(Pressed(kKeyRight), 1), f.right1);
  }
  // A player without a record presses nothing.
  EXPECT_FALSE(CheckKeysNow(Pressed(kKeyLeft), 2));
  // Installed histories take the place of the records.
  OnlyZ z;
  SetKeyHistory(&z);
  EXPECT_TRUE(CheckKeysNow(Pressed(kKeyZ), 0));
  EXPECT_FALSE(CheckKeysNow(Pressed(kKeyLeft), 0));
}

}  // namespace
