#include <gtest/gtest.h>

#include "data/cmd_params.h"
#include "runtime/cmd_param.h"
#include "runtime_fixture.h"

namespace {

class ArrangeTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    InitCmdParamTable();
    g_Database.m_vecSound.resize(5);
    g_Database.m_vecEffect.resize(3);
    actor.InitChara(&def, 0, 0, 0);
    shot.m_nKind = 11;
    shot.m_vParam.resize(static_cast<size_t>(CmdKindTable[11].m_nParamNum));
    shot.m_Shot.Create();
  }
  void TearDown() override {
    g_Database.m_vecSound.clear();
    g_Database.m_vecEffect.clear();
    RuntimeTest::TearDown();
  }
  cArrangement Arr(int kind, int index, int op, int scope, int var) { return {kind, index, op, scope, var}; }

  cEdChara def;
  cStageChara actor;
  cEdCmd shot;
};

TEST_F(ArrangeTest, ShotParametersFromVariables) {
  g_vecCommonVar[5] = 7;
  scene->m_vecStageVar[2] = 30;
  actor.m_vVars[0] = 3;
  shot.m_Shot->m_nCount = 2;
  ApplyArrangement(shot, Arr(11, 5, 1, 0, 5), &actor);  // count += common 5
  EXPECT_EQ(shot.m_Shot->m_nCount, 9);
  ApplyArrangement(shot, Arr(11, 28, 0, 1, 2), &actor);  // power = stage 2
  EXPECT_EQ(shot.m_Shot->m_nPower, 30);
  ApplyArrangement(shot, Arr(11, 29, 0, 2, 0), &actor);  // impact = chara var 0
  EXPECT_EQ(shot.m_Shot->m_nImpact, 3);
}

TEST_F(ArrangeTest, VariableZeroAndMissingVariablesAreIgnored) {
  shot.m_Shot->m_nPower = 11;
  g_vecCommonVar[0] = 5;
  scene->m_vecStageVar[0] = 5;
  const cArrangement ignored[] = {Arr(11, 28, 0, 0, 0), Arr(11, 28, 0, 1, 0), Arr(11, 28, 0, 0, 1001),
                                  Arr(11, 28, 0, 1, 1000), Arr(11, 28, 0, 2, 9), Arr(11, 28, 0, 3, 1),
                                  Arr(12, 2, 0, 2, 0)};
  actor.m_vVars[0] = 99;
  for (const cArrangement& a : ignored) ApplyArrangement(shot, a, &actor);
  EXPECT_EQ(shot.m_Shot->m_nPower, 11);
  ApplyArrangement(shot, Arr(11, 28, 0, 2, 0), &actor);  // character variable 0 is fine
  EXPECT_EQ(shot.m_Shot->m_nPower, 99);
}

TEST_F(ArrangeTest, RangesOfTheTableAndOfTheFormation) {
  actor.m_vVars[1] = 1000;
  // The formation's own range replaces the table's for its values.
  shot.m_Shot->m_nFormation = 2;
  const int formMax = FormationParams[2][0].m_nMax;
  ApplyArrangement(shot, Arr(11, 2, 0, 2, 1), &actor);
  EXPECT_EQ(shot.m_Shot->m_nFormParam[0], formMax);
  const int trajMax = TrajectoryParams[shot.m_Shot->m_nTrajectory][0].m_nMax;
  ApplyArrangement(shot, Arr(11, 16, 0, 2, 1), &actor);
  EXPECT_EQ(shot.m_Shot->m_nTrajParam[0], std::min(1000, trajMax));
  // Z has the table's range.
  ApplyArrangement(shot, Arr(11, 1, 0, 2, 1), &actor);
  EXPECT_EQ(shot.m_Shot->m_nZ, CmdParamTable[11][1].m_nMax);
}

TEST_F(ArrangeTest, ListEntriesAreChecked) {
  shot.m_nSound = 2;
  actor.m_vVars[1] = 5;  // one past the last sound
  ApplyArrangement(shot, Arr(11, 14, 0, 2, 1), &actor);
  EXPECT_EQ(shot.m_nSound, 2);
  actor.m_vVars[1] = 4;
  ApplyArrangement(shot, Arr(11, 14, 0, 2, 1), &actor);
  EXPECT_EQ(shot.m_nSound, 4);
  // Effects.
  actor.m_vVars[1] = 3;
  ApplyArrangement(shot, Arr(11, 30, 0, 2, 1), &actor);
  EXPECT_EQ(shot.m_Shot->m_nEffect, 0);
  // An item to hand over with no item source is never written; with the
  // common palette it must name one of its entries.
  actor.m_vVars[1] = 1;
  shot.m_Shot->m_nItemIndex = 3;
  ApplyArrangement(shot, Arr(11, 31, 0, 2, 1), &actor);
  EXPECT_EQ(shot.m_Shot->m_nItemIndex, 3);
  g_CommonPalette.m_vItem.resize(1);
  shot.m_Shot->m_nItemSource = 1;
  ApplyArrangement(shot, Arr(11, 31, 0, 2, 1), &actor);
  EXPECT_EQ(shot.m_Shot->m_nItemIndex, 3);
  g_CommonPalette.m_vItem.resize(2);
  ApplyArrangement(shot, Arr(11, 31, 0, 2, 1), &actor);
  EXPECT_EQ(shot.m_Shot->m_nItemIndex, 1);
  g_CommonPalette.m_vItem.clear();
}

TEST_F(ArrangeTest, PlainParametersAndNarrowFields) {
  cEdCmd cmd;
  cmd.m_nKind = 29;  // effect: p[0] is the effect
  cmd.m_vParam.resize(static_cast<size_t>(CmdKindTable[29].m_nParamNum));
  actor.m_vVars[2] = 2;
  ApplyArrangement(cmd, Arr(29, 0, 0, 2, 2), &actor);
  EXPECT_EQ(cmd.m_vParam[0], 2);
  // Kinds without setters or with empty rows change nothing.
  cEdCmd wait;
  wait.m_nKind = 1;
  ApplyArrangement(wait, Arr(1, 0, 0, 2, 2), &actor);
  cEdCmd circle;
  circle.m_nKind = 4;
  circle.m_Move.Create();
  ApplyArrangement(circle, Arr(4, 0, 0, 2, 2), &actor);
  EXPECT_EQ(circle.m_Move->m_nAngle, 0);
  int out = 0;
  EXPECT_FALSE(CmdParamGetters[3](&out, 0, circle));
  EXPECT_EQ(CmdParamSetters[8], nullptr);
  // A 16-bit movement field keeps the low bits of the clamped value.
  cEdCmd straight;
  straight.m_nKind = 2;
  straight.m_Move.Create();
  actor.m_vVars[3] = -5;
  ApplyArrangement(straight, Arr(2, 4, 0, 2, 3), &actor);
  EXPECT_EQ(straight.m_Move->m_nAngle, std::max(-5, CmdParamTable[2][4].m_nMin));
  // A command without its movement record is left alone.
  cEdCmd bare;
  bare.m_nKind = 2;
  bare.m_Move.Reset();
  ApplyArrangement(bare, Arr(2, 4, 0, 2, 3), &actor);
  EXPECT_FALSE(bare.m_Move);
}

TEST_F(ArrangeTest, ItemCommandsAreNumberedAfterCharacterCommands) {
  cEdCmd item;
  item.m_nFamily = kCmdFamilyItem;
  item.m_nKind = 14;  // the item form of the effect command (29)
  item.m_vParam.resize(8);
  actor.m_vVars[2] = 1;
  ApplyArrangement(item, Arr(29, 0, 0, 2, 2), &actor);
  EXPECT_EQ(item.m_vParam[0], 1);
}

TEST_F(ArrangeTest, ArrangeCommandQueues) {
  cEdCmd arrange;
  arrange.m_nKind = 38;
  arrange.m_vParam = {11, 28, 1, 2, 4};
  cFlowCmd state;
  state.m_lpDef = &arrange;
  // No flow running: nothing is queued.
  ExecArrange(actor, state);
  cFlow flow;
  scene->m_lpCurFlow = &flow;
  ExecArrange(actor, state);
  ExecArrange(actor, state);
  ASSERT_EQ(flow.m_lstArrange.size(), 2u);
  actor.m_vVars[4] = 5;
  shot.m_Shot->m_nPower = 1;
  ApplyFlowArrangements(shot, &actor, &flow);
  EXPECT_EQ(shot.m_Shot->m_nPower, 11);
  ApplyFlowArrangements(shot, &actor, nullptr);
  EXPECT_EQ(shot.m_Shot->m_nPower, 11);
  // Item arrange commands queue on the first hero.
  g_vecHero.emplace_back();
  arrange.m_nFamily = kCmdFamilyItem;
  arrange.m_nKind = 23;
  ExecArrange(actor, state);
  ASSERT_EQ(g_vecHero.front().m_lstItemArrange.size(), 1u);
  g_vecHero.front().InitChara(&def, 0, 0, 0);
  g_vecHero.front().m_vVars[4] = 10;
  ApplyCharaArrangements(shot, g_vecHero.front());
  EXPECT_EQ(shot.m_Shot->m_nPower, 21);
}

}  // namespace
