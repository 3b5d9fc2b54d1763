#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/msgbox.h"
#include "runtime/cmd_exec.h"
#include "runtime/code.h"
#include "runtime/status_cmd.h"
#include "runtime/trigger.h"
#include "runtime_fixture.h"

namespace {

// A command of character kind `kind` with a run time in tenths of a second.
cEdCmd Cmd(int kind, int tenths, bool parallel = false) {
  cEdCmd c;
  c.m_nFamily = kCmdFamilyChara;
  c.m_nKind = static_cast<std::uint8_t>(kind);
  c.m_nTime = static_cast<std::int16_t>(tenths);
  c.m_bParallel = parallel ? 1 : 0;
  c.m_vParam.assign(static_cast<size_t>(CmdKindTable[kind].m_nParamNum), 0);
  return c;
}
// A code command: the probe that counts its own ticks in a common variable.
cEdCmd Code(const char* text, int tenths, bool parallel = false) {
  cEdCmd c = Cmd(kCmdCode, tenths, parallel);
  c.m_strText = text;
  return c;
}
cEdCmd Loop(int repeat, int count) {
  cEdCmd c = Cmd(kCmdLoop, 0);
  c.m_vParam.assign(2, 0);
  c.m_vParam[0] = repeat;
  c.m_vParam[1] = count;
  return c;
}
cEdFlow Flow(int trigger, std::vector<cEdCmd> cmds) {
  cEdFlow f;
  f.m_nTiming = static_cast<std::uint8_t>(trigger);
  for (cEdCmd& c : cmds) f.m_vCmd.push_back(c);
  return f;
}

class FlowTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    SetCodeErrorReporter([](const char*) {});
    def.m_nHP = 100;
    hero = &g_vecHero.emplace_back();
    SetUpChara(*hero, def, 100, 100, 32, 32, 1);
  }
  void TearDown() override {
    SetKeyHistory(nullptr);
    SetCodeErrorReporter(nullptr);
    RuntimeTest::TearDown();
  }
  cStageChara& Make(std::vector<cEdFlow> flows) {
    cStageChara& c = g_lstStageChara.emplace_back();
    cEdChara d = def;
    for (cEdFlow& f : flows) d.m_vFlow.push_back(f);
    SetUpChara(c, d, 400, 400, 32, 32, 2);
    c.SetFlows(nullptr, 0, 0);
    return c;
  }
  // One frame of play for the character: the flags, trigger 0 and its flows.
  void Frame(cChara& c) {
    c.ResetTriggerFlags();
    c.FireTrigger(0);
    c.RunFlows(0);
  }
  std::int32_t& C(int n) { return g_vecCommonVar[static_cast<size_t>(n)]; }
  cEdChara def;
  cHero* hero = nullptr;
};

TEST(ExpandLoopsTest, Table) {
  const struct {
    std::vector<int> in;  // kinds; a negative entry -r*10-n is a loop (r, n)
    std::vector<int> out;
  } cases[] = {
      {{-32, 2, 3, 4}, {2, 3, 2, 3, 2, 3, 4}},
      {{-12, 2, 3}, {2, 3}},
      {{-2, 2, 3}, {2, 3}},
      {{-30, 2, 3}, {2, 3}},
      {{-29, 2}, {2, 2}},  // the count is cut to the rest of the list
      {{2, -21, -21, 3}, {2, 3}},  // loops that copy each other stop expanding
      {{-22, 2, -21, 3}, {2, 2, 2, 3, 3}},
  };
  for (const auto& t : cases) {
    cVector<cEdCmd> cmds;
    for (int k : t.in) cmds.push_back(k < 0 ? Loop(-k / 10, -k % 10) : Cmd(k, 0));
    ExpandLoops(cmds);
    std::vector<int> kinds;
    for (const cEdCmd& c : cmds) kinds.push_back(c.m_nKind);
    EXPECT_EQ(kinds, t.out);
  }
  // An extreme repeat count keeps the list bounded.
  cVector<cEdCmd> big;
  big.push_back(Loop(2000000000, 1));
  big.push_back(Cmd(2, 0));
  ExpandLoops(big);
  EXPECT_LE(big.GetSize(), kMaxExpandedCmds);
  EXPECT_GT(big.GetSize(), 1000);
}

TEST_F(FlowTest, TimingTable) {
  // Each command counts its ticks into its own variable; the flow's steps
  // until it stops are counted too.
  const struct {
    const char* name;
    std::vector<cEdCmd> cmds;
    int steps;             // frames until the flow is idle again
    std::vector<int> ticks;  // C1, C2, C3
  } cases[] = {
      {"single, time 0", {Code("C1 = C1 + 1", 0)}, 1, {1, 0, 0}},
      {"single, 2 tenths", {Code("C1 = C1 + 1", 2)}, 12, {12, 0, 0}},
      {"two in a row", {Code("C1 = C1 + 1", 1), Code("C2 = C2 + 1", 1)}, 12, {6, 6, 0}},
      {"parallel cut off", {Code("C1 = C1 + 1", 10, true), Code("C2 = C2 + 1", 1)}, 6, {6, 6, 0}},
      {"parallel shorter", {Code("C1 = C1 + 1", 1, true), Code("C2 = C2 + 1", 2)}, 12, {6, 12, 0}},
      {"loop", {Loop(3, 1), Code("C1 = C1 + 1", 0), Code("C2 = C2 + 1", 0)}, 4, {3, 1, 0}},
  };
  for (const auto& t : cases) {
    C(1) = C(2) = C(3) = 0;
    g_lstStageChara.clear();
    cStageChara& c = Make({Flow(26, t.cmds)});
    c.m_vFlows[0].Start(c);
    int frames = 0;
    while (c.m_vFlows[0].m_bRunning && frames < 1000) {
      c.RunFlows(0);
      ++frames;
    }
    EXPECT_EQ(frames, t.steps) << t.name;
    EXPECT_EQ((std::vector<int>{C(1), C(2), C(3)}), t.ticks) << t.name;
  }
}

TEST_F(FlowTest, StepsPerFrameScaleTimes) {
  g_Stage.SetHitLevel(3);
  cStageChara& c = Make({Flow(26, {Code("C1 = C1 + 1", 1)})});
  EXPECT_EQ(c.m_vFlows[0].m_vCmds[0].m_nTotal, 18);
}

TEST_F(FlowTest, MovementPreparationNeverDividesByZero) {
  cEdCmd byTime = Cmd(2, 0);
  byTime.m_Move.Create();
  byTime.m_Move->m_nTimeType = 1;
  byTime.m_Move->m_nDistance = 5;  // half blocks
  cEdCmd bySpeed = Cmd(2, 10);
  bySpeed.m_Move.Create();
  bySpeed.m_Move->m_nTimeType = 2;
  bySpeed.m_Move->m_nSpeed = 0;
  bySpeed.m_Move->m_nDistance = 5;
  cEdCmd normal = Cmd(2, 0);
  normal.m_Move.Create();
  normal.m_Move->m_nTimeType = 2;
  normal.m_Move->m_nSpeed = -10;  // one pixel a step, backwards
  normal.m_Move->m_nDistance = 5;
  cStageChara& c = Make({Flow(26, {byTime, bySpeed, normal})});
  const cFlow& f = c.m_vFlows[0];
  EXPECT_EQ(f.m_vCmds[0].m_nTotal, 0);
  EXPECT_DOUBLE_EQ(f.m_vCmds[0].m_dSpeed, 80.0) << "the whole distance in its one step";
  EXPECT_EQ(f.m_vCmds[1].m_nTotal, 0) << "a speed of 0 completes at once";
  EXPECT_EQ(f.m_vCmds[2].m_nTotal, 80) << "a negative time is made positive";
}

TEST_F(FlowTest, StageStartRunsOnlyParallelLaterKinds) {
  cStageChara& c = Make({Flow(25, {Code("C1 = C1 + 1", 5), Code("C2 = C2 + 1", 5, true), Cmd(2, 0, true)})});
  c.FireTrigger(25);
  EXPECT_EQ(C(1), 0);
  EXPECT_EQ(C(2), 1);
  EXPECT_FALSE(c.m_vFlows[0].m_bRunning);
}

TEST_F(FlowTest, PauseKeepsTheRemainingTime) {
  cStageChara& c = Make({Flow(26, {Code("C1 = C1 + 1", 1)})});
  cFlow& f = c.m_vFlows[0];
  f.Start(c);
  c.RunFlows(0);
  c.RunFlows(0);
  f.Pause();
  for (int i = 0; i < 10; ++i) c.RunFlows(0);
  EXPECT_EQ(C(1), 2);
  EXPECT_EQ(f.m_vCmds[0].m_nRemain, 4);
  f.Resume();
  for (int i = 0; i < 10; ++i) c.RunFlows(0);
  EXPECT_EQ(C(1), 6);
  EXPECT_FALSE(f.m_bRunning);
}

TEST_F(FlowTest, AddingAndRemovingFlows) {
  cEdFlow a = Flow(26, {Cmd(1, 0)});
  a.m_nId = 1;
  cEdFlow b = Flow(26, {Cmd(1, 0)});
  b.m_nId = 2;
  cStageChara& c = Make({a, b, a});
  EXPECT_EQ(c.RemoveFlowsById(5), -1);
  EXPECT_EQ(c.m_vFlows.GetSize(), 3);
  EXPECT_EQ(c.RemoveFlowsById(1), 0);
  ASSERT_EQ(c.m_vFlows.GetSize(), 1);
  EXPECT_EQ(c.m_vFlows[0].m_lpDef->m_nId, 2);
  cVector<cEdFlow> more;
  more.push_back(a);
  c.SetFlows(&more, 1, 0);
  ASSERT_EQ(c.m_vFlows.GetSize(), 2);
  EXPECT_EQ(c.m_vFlows[0].m_lpDef->m_nId, 1);
  EXPECT_EQ(c.m_vFlows[0].m_lpDef, &c.m_Def.m_vFlow[0]);
  EXPECT_EQ(c.m_vFlows[1].m_vCmds[0].m_lpDef, &c.m_Def.m_vFlow[1].m_vCmd[0]);
  EXPECT_EQ(c.RemoveFlowsById(0), 0);
  EXPECT_TRUE(c.m_vFlows.empty());
}

// ---- triggers ------------------------------------------------------------------------------

TEST_F(FlowTest, SelectorPicksTheFlowId) {
  cEdFlow f = Flow(24, {Code("C1 = C1 + 1", 0)});
  f.m_nId = 3;
  cStageChara& c = Make({f});
  const struct {
    int selector;
    int starts;
  } cases[] = {{5, 0}, {3, 1}, {0, 1}};
  for (const auto& t : cases) {
    C(1) = 0;
    c.ResetTriggerFlags();
    c.TriggerFlows(24, hero, t.selector);
    c.RunFlows(0);
    EXPECT_EQ(C(1), t.starts) << t.selector;
  }
}

TEST_F(FlowTest, FailingConditionRestoresTheTarget) {
  cEdFlow f = Flow(6, {Code("C2 = 1", 0)});
  f.m_bTimingTarget = 1;
  f.m_nTargetNo = 1;
  cCond cond;
  cond.m_nKind = kCondCommonVar;
  cond.m_nVarIndex = 1;
  cond.m_nValue = 1;
  f.m_vCond.push_back(cond);
  cStageChara& c = Make({f});
  cStageChara& toucher = g_lstStageChara.emplace_back();
  SetUpChara(toucher, def, 0, 0, 32, 32, 7);
  C(1) = 0;
  c.TriggerFlows(6, &toucher, 0);
  EXPECT_EQ(c.Target(1), nullptr);
  EXPECT_FALSE(c.m_vFlows[0].m_bRunning);
  C(1) = 1;
  c.ResetTriggerFlags();
  c.TriggerFlows(6, &toucher, 0);
  EXPECT_EQ(c.Target(1), &toucher);
  EXPECT_TRUE(c.m_vFlows[0].m_bRunning);
}

TEST_F(FlowTest, OncePerFrameAndGroups) {
  cEdFlow a = Flow(0, {Code("C1 = C1 + 1", 0)});
  a.m_nGroup = 2;
  cEdFlow b = Flow(0, {Code("C2 = C2 + 1", 0)});
  b.m_nGroup = 2;
  cEdFlow solo = Flow(0, {Code("C3 = C3 + 1", 0)});
  cStageChara& c = Make({a, b, solo});
  for (int frame = 0; frame < 3; ++frame) {
    c.ResetTriggerFlags();
    // Two steps in one frame: a flow starts at most once a frame.
    for (int step = 0; step < 2; ++step) {
      c.FireTrigger(0);
      c.RunFlows(0);
    }
  }
  EXPECT_EQ(C(1), 3);
  EXPECT_EQ(C(2), 0) << "the group lets one flow run";
  EXPECT_EQ(C(3), 3);
}

// ---- key conditions ------------------------------------------------------------------------

// Key histories written frame by frame, as the game's input records keep them.
class ScriptedKeys : public cKeyHistory {
 public:
  ScriptedKeys() { runs.assign(kKeyCount, std::vector<cKeyRun>{}); }
  // One frame: which of the 19 patterns hold.
  void Frame(std::initializer_list<int> pressed) {
    for (int k = 0; k < kKeyCount; ++k) {
      bool on = false;
      for (int p : pressed) on = on || p == k;
      if (k == kKeyNeutral) on = true;
      if (k == kKeyActionNeutral) on = true;
      for (int p : pressed) {
        if (p >= kKeyLeft && p <= kKeyRightDown && k == kKeyNeutral) on = false;
        if (p >= kKeyZ && k == kKeyActionNeutral) on = false;
      }
      if (k == kKeyAnyDirection) {
        on = false;
        for (int p : pressed) on = on || (p >= kKeyLeft && p <= kKeyRightDown);
      }
      auto& list = runs[static_cast<size_t>(k)];
      if (!list.empty() && (list.front().m_nPressed != 0) == on) {
        ++list.front().m_nFrames;
      } else {
        list.insert(list.begin(), cKeyRun{on ? 1 : 0, 1});
        if (list.size() > 32) list.pop_back();
      }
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

cKeyCond Key(int key, int state, int min, int max, bool endless = false) {
  cKeyCond k;
  k.m_vKey.assign(kKeyCount, 0);
  k.m_vKey[static_cast<size_t>(key)] = static_cast<std::uint8_t>(state);
  k.m_nPressMin = static_cast<std::int16_t>(min);
  k.m_nPressMax = static_cast<std::int16_t>(max);
  k.m_bPressEndless = endless ? 1 : 0;
  return k;
}

TEST_F(FlowTest, KeyConditionTable) {
  const struct {
    const char* name;
    std::vector<cKeyCond> conds;
    bool hold;
    std::vector<std::vector<int>> frames;  // pressed patterns per frame
    std::vector<int> starts;               // the frames on which the flow starts
  } cases[] = {
      {"Z for 1 frame fires on the press only",
       {Key(kKeyZ, 1, 1, 1)}, false,
       {{kKeyZ}, {kKeyZ}, {kKeyZ}, {}, {kKeyZ}, {}},
       {0, 4}},
      {"held with repeat: again whenever idle",
       {Key(kKeyZ, 1, 1, 1, true)}, true,
       {{kKeyZ}, {kKeyZ}, {kKeyZ}, {}, {}},
       {0, 1, 2}},
      {"without repeat a held key fires once",
       {Key(kKeyZ, 1, 1, 1, true)}, false,
       {{kKeyZ}, {kKeyZ}, {kKeyZ}, {}, {kKeyZ}},
       {0, 4}},
      {"down then right",
       {Key(kKeyDown, 1, 1, 10), Key(kKeyRight, 1, 1, 1)}, false,
       {{kKeyDown}, {kKeyDown}, {kKeyRight}, {}, {kKeyRight}},
       {2, 4}},  // the second right comes 2 frames after down: within the ease
      {"down, a gap of 2 frames, then right (ease 3)",
       {Key(kKeyDown, 1, 1, 10), Key(kKeyRight, 1, 1, 1)}, false,
       {{kKeyDown}, {}, {}, {kKeyRight}},
       {3}},
      {"down, a gap of 5 frames is too long",
       {Key(kKeyDown, 1, 1, 10), Key(kKeyRight, 1, 1, 1)}, false,
       {{kKeyDown}, {}, {}, {}, {}, {}, {kKeyRight}},
       {}},
      {"released", {Key(kKeyX, 2, 0, 0)}, false, {{kKeyX}, {}, {}, {kKeyX}, {}}, {1, 4}},
  };
  for (const auto& t : cases) {
    g_lstStageChara.clear();
    ScriptedKeys keys;
    SetKeyHistory(&keys);
    cEdFlow f = Flow(0, {Code("C1 = C1 + 1", 0)});
    for (const cKeyCond& k : t.conds) f.m_vKeyCond.push_back(k);
    f.m_bKeyRepeat = t.hold ? 1 : 0;
    cStageChara& c = Make({f});
    std::vector<int> starts;
    for (size_t i = 0; i < t.frames.size(); ++i) {
      keys.Frame({});
      keys.runs.assign(kKeyCount, {});
      // Rebuild the history up to this frame.
      for (size_t j = 0; j <= i; ++j) {
        const auto& p = t.frames[j];
        switch (p.size()) {
          case 0: keys.Frame({}); break;
          default: keys.Frame({p[0]}); break;
        }
      }
      C(1) = 0;
      Frame(c);
      if (C(1)) starts.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(starts, t.starts) << t.name;
  }
}

TEST_F(FlowTest, ForwardMeansTheFacing) {
  ScriptedKeys keys;
  SetKeyHistory(&keys);
  cKeyCond k = Key(kKeyRight, 1, 1, 100);
  k.m_bFrontBack = 1;
  cEdFlow f = Flow(0, {Code("C1 = 1", 0)});
  f.m_vKeyCond.push_back(k);
  cStageChara& c = Make({f});
  c.m_bFaceRight = 0;
  keys.Frame({kKeyLeft});
  Frame(c);
  EXPECT_EQ(C(1), 1) << "facing left, forward is the left key";
  C(1) = 0;
  keys.runs.assign(kKeyCount, {});
  keys.Frame({kKeyRight});
  c.m_vFlows[0].m_bKeyArmed = 0;
  Frame(c);
  EXPECT_EQ(C(1), 0);
  EXPECT_TRUE(CheckKeysNow(Key(kKeyRight, 1, 0, 0), 0));
  EXPECT_FALSE(CheckKeysNow(Key(kKeyLeft, 1, 0, 0), 0));
  EXPECT_EQ(FirstPressedDirection(0), kKeyRight);
}

// ---- status condition and operation ---------------------------------------------------------

cEdCmd StatusOp(int object, int status, int op, int operand) {
  cEdCmd c = Cmd(kCmdStatus, 0);
  c.m_vParam.assign(25, 0);
  c.m_vParam[3] = object;
  c.m_vParam[4] = status;
  c.m_vParam[6] = op;
  c.m_vParam[8] = operand;
  c.m_vParam[24] = 1;
  return c;
}

TEST_F(FlowTest, StatusOperationTable) {
  cStageChara& c = Make({});
  cFlowVars vars;
  c.m_Def.m_nHP = 300;
  c.m_nHP = 300;
  ExecStatusOperation(c, StatusOp(0, 1, 1, 10), &vars);
  EXPECT_EQ(c.m_nHP, 300);
  EXPECT_EQ(vars.m_nA, 1);
  EXPECT_EQ(vars.m_nB, 10) << "the change before the clamp to the maximum";
  cEdCmd half = StatusOp(0, 1, 0, 50);
  half.m_vParam[17] = 1;
  ExecStatusOperation(c, half, &vars);
  EXPECT_EQ(c.m_nHP, 150);
  // Maximum HP 0 on a target: HP follows and the defeat check is asked for.
  c.SetTargetSlot(0, hero);
  ExecStatusOperation(c, StatusOp(1, 3, 0, 0), &vars);
  EXPECT_EQ(hero->m_Def.m_nHP, 0);
  EXPECT_EQ(hero->m_nHP, 0);
  EXPECT_EQ(scene->m_bCheckDefeat, 1);
  // Lives while unlimited, and an empty target: failures.
  g_nLife = 999999;
  ExecStatusOperation(c, StatusOp(5, 4, 1, 1), &vars);
  EXPECT_EQ(vars.m_nA, 2);
  EXPECT_EQ(vars.m_nB, 0);
  EXPECT_EQ(g_nLife, 999999);
  vars = cFlowVars();
  ExecStatusOperation(c, StatusOp(2, 1, 0, 5), &vars);
  EXPECT_EQ(vars.m_nA, 2);
  // 8-bit statuses wrap in their width before the clamp.
  c.m_Def.m_nZ = 5;
  ExecStatusOperation(c, StatusOp(0, 8, 3, 100), &vars);
  EXPECT_EQ(c.m_Def.m_nZ, 7);
  ExecStatusOperation(c, StatusOp(0, 5, 0, 300), &vars);
  EXPECT_EQ(c.m_Def.m_nCharaId, 44);
  // Variables, flow variables, a number outside the list.
  cEdCmd var = StatusOp(0, 0, 0, 77);
  var.m_vParam[0] = 1;
  var.m_vParam[2] = 12;
  ExecStatusOperation(c, var, &vars);
  EXPECT_EQ(C(12), 77);
  var.m_vParam[2] = 5000;
  ExecStatusOperation(c, var, &vars);
  EXPECT_EQ(vars.m_nA, 2);
  EXPECT_FALSE(g_bErrorStop);
}

TEST_F(FlowTest, StatusConditionTable) {
  cStageChara& c = Make({});
  c.m_Def.m_nHP = 200;
  c.m_Def.m_nCharaId = 44;
  c.m_Def.m_nZ = 3;
  auto cond = [](int item, int compare, int value, bool percent) {
    cCond k;
    k.m_nKind = kCondStatus;
    k.m_nItem = static_cast<std::uint8_t>(item);
    k.m_nCompare = static_cast<std::uint8_t>(compare);
    k.m_nValue = value;
    k.m_bPercent = percent ? 1 : 0;
    return k;
  };
  const struct {
    int hp;
    cCond k;
    bool holds;
  } cases[] = {
      {100, cond(1, 2, 50, true), true},
      {99, cond(1, 2, 50, true), false},
      {0, cond(8, 2, 50, true), true},  // Z compares with 0
      {0, cond(5, 0, 300, false), true},  // 300 cut to 8 bits is 44
      {0, cond(1, 6, 0, false), true},
  };
  for (const auto& t : cases) {
    c.m_nHP = t.hp;
    EXPECT_EQ(CheckStatusCond(t.k, &c, nullptr), t.holds) << int(t.k.m_nItem) << " " << t.hp;
  }
  cCond target = cond(1, 0, 0, false);
  target.m_nSubject = 2;
  EXPECT_FALSE(CheckStatusCond(target, &c, nullptr));
  cCond flowVar = cond(0, 0, 0, false);
  flowVar.m_nLeftSource = 2;
  EXPECT_FALSE(CheckStatusCond(flowVar, &c, nullptr));
  cFlowVars vars;
  EXPECT_TRUE(CheckStatusCond(flowVar, &c, &vars));
  cCond lives = cond(4, 0, 100, false);
  lives.m_nSubject = 5;
  g_nLife = 999999;
  EXPECT_TRUE(CheckStatusCond(lives, &c, nullptr));
  g_System.m_bCompat818 = 1;
  EXPECT_FALSE(CheckStatusCond(lives, &c, nullptr));
}

// ---- item commands --------------------------------------------------------------------------

cEdCmd Item(int kind) {
  cEdCmd c;
  c.m_nFamily = kCmdFamilyItem;
  c.m_nKind = static_cast<std::uint8_t>(kind);
  c.m_vParam.assign(static_cast<size_t>(ItemCmdKindTable[kind].m_nParamNum), 0);
  return c;
}

TEST_F(FlowTest, ItemDispatch) {
  EXPECT_EQ(DispatchItemCmd(*hero, Item(2)), 1) << "a stage clear ends the item's list";
  EXPECT_EQ(DispatchItemCmd(*hero, Item(20)), 0);
  g_bItemMessage = 0;
  DispatchItemCmd(*hero, Item(4));
  EXPECT_EQ(g_bItemMessage, 1);
  cEdCmd code = Item(22);
  code.m_strText = "C3 = 9";
  DispatchItemCmd(*hero, code);
  EXPECT_EQ(C(3), 9);

  cEdFlow a = Flow(26, {Cmd(1, 0)});
  a.m_nId = 1;
  hero->m_Def.m_vFlow.push_back(a);
  hero->SetFlows(nullptr, 0, 0);
  cEdCmd change = Item(1);
  change.m_vParam.assign(2, 0);
  change.m_vParam[0] = 1;  // "変更"
  change.m_vParam[1] = 1;
  cEdFlow b = Flow(26, {Cmd(1, 0)});
  b.m_nId = 2;
  change.m_vFlow.push_back(b);
  // While the hero runs its flows the change waits.
  scene->m_lpCurChara = hero;
  DispatchItemCmd(*hero, change);
  EXPECT_EQ(hero->m_vFlows[0].m_lpDef->m_nId, 1);
  EXPECT_EQ(hero->m_vItemCmdQueue.GetSize(), 1);
  scene->m_lpCurChara = nullptr;
  hero->RunItemCmdQueue();
  ASSERT_EQ(hero->m_vFlows.GetSize(), 1);
  EXPECT_EQ(hero->m_vFlows[0].m_lpDef->m_nId, 2);
  EXPECT_TRUE(hero->m_vItemCmdQueue.empty());
  cEdCmd removeAll = Item(1);
  removeAll.m_vParam.assign(2, 0);
  removeAll.m_vParam[0] = 2;
  DispatchItemCmd(*hero, removeAll);
  EXPECT_TRUE(hero->m_vFlows.empty());
}

TEST_F(FlowTest, DispatchTableHasEveryKind) {
  for (int k = 0; k < 40; ++k) EXPECT_NE(CmdExecTable[k], nullptr) << k;
  for (int k = 0; k < 25; ++k) EXPECT_NE(ItemCmdExecTable[k], nullptr) << k;
}

}  // namespace
