/*
 * Tests flow preparation and stepping for stage characters: loop expansion, command times in
 * steps, trigger rules, key-sequence matching, status operations and conditions, command
 * animations and item commands. Most cases use code commands that add one to a common variable
 * each step they run, so the variable counts the steps a command was active. Make copies the
 * fixture definition with the given flows and builds their runtime state through SetFlows. A flow
 * is then started by a trigger or by Start, and stepped with RunFlows. ScriptedKeys stands in for
 * the input history via SetKeyHistory; TearDown removes it and the error reporter, so neither
 * outlives its test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/msgbox.h"
#include "runtime/cmd_exec.h"
#include "runtime/cmd_host.h"
#include "runtime/hero.h"
#include "runtime/item.h"
#include "runtime/code.h"
#include "runtime/status_cmd.h"
#include "runtime/trigger.h"
#include "runtime_fixture.h"

namespace {

// A command of character kind `kind` with a run time in tenths of a second.
cEdCmd Cmd(int kind, int tenths, bool parallel = false) {
  // The parameter list is sized from CmdKindTable's entry for the kind, so each kind gets as many
  // zeroed parameters as that entry declares.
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
  // A loop command's two parameters: how many times to repeat, and how many following commands the
  // repeat covers.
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
    // An empty reporter keeps code errors from the probes silent while a test runs.
    SetCodeErrorReporter([](const char*) {});
    def.m_nHP = 100;
    // The hero lives in g_vecHero, where targets, items and key conditions in later tests reach
    // it.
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
    // SetFlows(nullptr, 0, 0) builds runtime flows from the definition's own flow list.
    // AddingAndRemovingFlows shows that a non-null list is placed before the existing flows.
    c.SetFlows(nullptr, 0, 0);
    return c;
  }
  // One frame of play for the character: the flags, trigger 0 and its flows.
  void Frame(cChara& c) {
    // Flags are cleared first so the once-per-frame limits start over each frame.
    c.ResetTriggerFlags();
    c.FireTrigger(0);
    c.RunFlows(0);
  }
  // Gives a reference to common variable n, the counter the code probes write.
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
  // Row by row: -32 repeats the next 2 commands 3 times, then 4 follows. Repeat 1, repeat 0 or
  // count 0 leave the commands as they are. -29 asks for 9 commands but only one follows, so the 2
  // is doubled.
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
  // A repeat near the int limit must stop at kMaxExpandedCmds, yet still expand well past 1000
  // entries.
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
  // One tenth is 6 steps here, so time 2 runs 12 steps, and time 0 still runs one step. A parallel
  // command runs beside the next and ends with it, so the 10-tenth one counts only 6. A shorter
  // parallel one stops at 6 while the next reaches 12. Loop(3, 1) runs the first probe three times
  // and the second once: 4 steps.
  for (const auto& t : cases) {
    C(1) = C(2) = C(3) = 0;
    g_lstStageChara.clear();
    cStageChara& c = Make({Flow(26, t.cmds)});
    c.m_vFlows[0].Start(c);
    int frames = 0;
    // The cap of 1000 ends a flow that never stops, so a failing case reports a count instead of
    // hanging.
    while (c.m_vFlows[0].m_bRunning && frames < 1000) {
      c.RunFlows(0);
      ++frames;
    }
    EXPECT_EQ(frames, t.steps) << t.name;
    EXPECT_EQ((std::vector<int>{C(1), C(2), C(3)}), t.ticks) << t.name;
  }
}

TEST_F(FlowTest, StepsPerFrameScaleTimes) {
  // Hit level 3 triples the steps: one tenth becomes 3 × 6 = 18, fixed when Make prepares the
  // flow.
  g_Stage.SetHitLevel(3);
  cStageChara& c = Make({Flow(26, {Code("C1 = C1 + 1", 1)})});
  EXPECT_EQ(c.m_vFlows[0].m_vCmds[0].m_nTotal, 18);
}

TEST_F(FlowTest, MovementPreparationNeverDividesByZero) {
  // Distance 5 half blocks is 80 pixels. The time-type-1 command with time 0 covers all 80 in one
  // step, and the third command, at one pixel a step, needs 80 steps.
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
  // Firing trigger 25 counts the parallel probe once. The first, non-parallel probe never counts,
  // and the flow is not left running.
  c.FireTrigger(25);
  EXPECT_EQ(C(1), 0);
  EXPECT_EQ(C(2), 1);
  EXPECT_FALSE(c.m_vFlows[0].m_bRunning);
}

TEST_F(FlowTest, PauseKeepsTheRemainingTime) {
  cStageChara& c = Make({Flow(26, {Code("C1 = C1 + 1", 1)})});
  cFlow& f = c.m_vFlows[0];
  // At 6 steps for the one tenth, two steps run before the pause. Ten paused steps add nothing and
  // keep 4 remaining, and after Resume those 4 run and the flow ends.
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
  // Flow a appears twice, and removing id 1 takes both copies. An unknown id returns -1 and
  // changes nothing.
  cStageChara& c = Make({a, b, a});
  EXPECT_EQ(c.RemoveFlowsById(5), -1);
  EXPECT_EQ(c.m_vFlows.GetSize(), 3);
  EXPECT_EQ(c.RemoveFlowsById(1), 0);
  ASSERT_EQ(c.m_vFlows.GetSize(), 1);
  EXPECT_EQ(c.m_vFlows[0].m_lpDef->m_nId, 2);
  cVector<cEdFlow> more;
  more.push_back(a);
  // The new flow goes before the existing one. Each runtime flow and command points into the
  // character's own definition copy, not into `more`.
  c.SetFlows(&more, 1, 0);
  ASSERT_EQ(c.m_vFlows.GetSize(), 2);
  EXPECT_EQ(c.m_vFlows[0].m_lpDef->m_nId, 1);
  EXPECT_EQ(c.m_vFlows[0].m_lpDef, &c.m_Def.m_vFlow[0]);
  EXPECT_EQ(c.m_vFlows[1].m_vCmds[0].m_lpDef, &c.m_Def.m_vFlow[1].m_vCmd[0]);
  // Id 0 removes every flow that is left.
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
    // Flags are reset each round so the once-per-frame limit does not block the next start.
    c.ResetTriggerFlags();
    c.TriggerFlows(24, hero, t.selector);
    c.RunFlows(0);
    EXPECT_EQ(C(1), t.starts) << t.selector;
  }
}

TEST_F(FlowTest, FailingConditionRestoresTheTarget) {
  // The flow has trigger 6, a target slot 1 and the condition C1 == 1. When the condition fails
  // the slot stays null and the flow stays idle; when it holds, the toucher is stored and the flow
  // runs.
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
  // Flows a and b share group 2: a, listed first, takes the group each frame, so b never starts.
  // solo has no group and starts once a frame even though it is fired twice.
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

TEST_F(FlowTest, TriggersLeaveBusyFlowsAlone) {
  const struct {
    const char* name;
    int kind;  // the trigger fired
    std::function<void(cFlow&, cChara&)> prepare;
    bool starts;
  } cases[] = {
      {"idle", 7, [](cFlow&, cChara&) {}, true},
      {"another trigger", 8, [](cFlow&, cChara&) {}, false},
      {"running", 7, [](cFlow& f, cChara&) { f.m_bRunning = 1; }, false},
      {"paused", 7, [](cFlow& f, cChara&) { f.Pause(); }, false},
      {"stopped forever", 7, [](cFlow& f, cChara& c) { f.StopForever(c); }, false},
      {"started in this frame", 7, [](cFlow& f, cChara&) { f.m_bStartedThisFrame = 1; }, false},
  };
  for (const auto& t : cases) {
    g_lstStageChara.clear();
    cStageChara& c = Make({Flow(7, {Code("C1 = C1 + 1", 1)})});
    cFlow& f = c.m_vFlows[0];
    t.prepare(f, c);
    f.m_nStep = 5;  // Start sets it back to 0
    c.TriggerFlows(t.kind, nullptr, 0);
    // A step of 0 shows a start. Only an idle flow of the fired kind that did not start this frame
    // qualifies; running, paused, stopped-forever or already-started flows keep step 5.
    EXPECT_EQ(f.m_nStep == 0, t.starts) << t.name;
  }
  // An "always" flow waits while another flow of its group runs or started
  // in this frame; a flow of another group does not.
  for (int started = 0; started < 2; ++started) {
    g_lstStageChara.clear();
    cEdFlow grouped = Flow(0, {Code("C1 = 1", 1)});
    grouped.m_nGroup = 4;
    cEdFlow other = Flow(0, {Code("C2 = 1", 1)});
    other.m_nGroup = 5;
    cStageChara& c = Make({grouped, other});
    (started ? c.m_vGroupStarted : c.m_vGroupRunning)[4] = 1;
    // Group 4 is marked running or started, so the grouped flow stays idle, while the group-5 flow
    // starts.
    c.FireTrigger(0);
    EXPECT_FALSE(c.m_vFlows[0].m_bRunning) << started;
    EXPECT_TRUE(c.m_vFlows[1].m_bRunning) << started;
  }
}

TEST_F(FlowTest, OncePerFrameFlagUnderTheCompatibilityOptions) {
  // The flow's condition fails at the first firing of a frame and holds at
  // the second: whether the second may start it depends on when the
  // once-per-frame flag is set.
  const struct {
    int repeatOld, condOld, state3Old;
    bool startsOnSecond;
  } cases[] = {
      {0, 0, 0, true},   // the flag is set only when the flow fires
      {1, 0, 0, false},  // set at every firing, before the conditions
      {0, 0, 1, false},  // set before the conditions
      {0, 1, 0, true},   // never set
      {1, 1, 0, true},
  };
  cEdFlow f = Flow(7, {Code("C2 = 1", 1)});
  cCond cond;
  cond.m_nKind = kCondCommonVar;
  cond.m_nVarIndex = 1;
  cond.m_nValue = 1;
  f.m_vCond.push_back(cond);
  for (const auto& t : cases) {
    // Each row sets all three options before Make, so no value from an earlier row carries into
    // the next.
    g_System.m_bCompat734 = t.repeatOld;
    g_System.m_bCompat523 = t.condOld;
    g_System.m_bCompat860 = t.state3Old;
    g_lstStageChara.clear();
    cStageChara& c = Make({f});
    c.ResetTriggerFlags();
    C(1) = 0;
    c.TriggerFlows(7, nullptr, 0);
    ASSERT_FALSE(c.m_vFlows[0].m_bRunning);
    C(1) = 1;
    c.TriggerFlows(7, nullptr, 0);
    EXPECT_EQ(c.m_vFlows[0].m_bRunning != 0, t.startsOnSecond)
        << t.repeatOld << t.condOld << t.state3Old;
    // The next frame starts it in every case.
    c.m_vFlows[0].m_bRunning = 0;
    c.ResetTriggerFlags();
    c.TriggerFlows(7, nullptr, 0);
    EXPECT_TRUE(c.m_vFlows[0].m_bRunning);
  }
}

TEST_F(FlowTest, StoppedForeverIsNeitherSteppedNorStarted) {
  // Ten tenths keeps the command busy well past the five frames below, so any further step would
  // show in C1.
  cEdFlow f = Flow(0, {Code("C1 = C1 + 1", 10)});
  f.m_nGroup = 3;
  cStageChara& c = Make({f});
  Frame(c);
  ASSERT_EQ(C(1), 1);
  cFlow& flow = c.m_vFlows[0];
  // StopForever zeroes the remaining time and marks group 3 as ended, and later frames neither
  // step nor restart the flow.
  flow.StopForever(c);
  EXPECT_EQ(flow.m_vCmds[0].m_nRemain, 0);
  EXPECT_EQ(c.m_vGroupEnded[3], 1);
  for (int i = 0; i < 5; ++i) Frame(c);
  EXPECT_EQ(C(1), 1);
  EXPECT_TRUE(flow.m_bRunning) << "the flow keeps its running flag";
  EXPECT_EQ(c.m_vGroupRunning[3], 0) << "its group is released at the end of the step";
}

TEST_F(FlowTest, DeathFlowsAloneWhenOnlyTheyRun) {
  // Flow 0 has trigger 26 and flow 1 trigger 5. RunFlows(1) steps only flow 1, and RunFlows(0)
  // steps both.
  cStageChara& c = Make({Flow(26, {Code("C1 = C1 + 1", 1)}), Flow(5, {Code("C2 = C2 + 1", 1)})});
  c.m_vFlows[0].Start(c);
  c.m_vFlows[1].Start(c);
  c.RunFlows(1);
  EXPECT_EQ(C(1), 0);
  EXPECT_EQ(C(2), 1);
  c.RunFlows(0);
  EXPECT_EQ(C(1), 1);
  EXPECT_EQ(C(2), 2);
}

// ---- command animations ----------------------------------------------------------------------

TEST_F(FlowTest, CommandAnimationScheduleTable) {
  // Animation 1 leads with 2 tenths (12 frames) before its frame that runs
  // the command, which lasts 3 tenths.
  g_Database.m_vecAnime.clear();
  g_Database.m_vecAnime.resize(2);
  g_Database.m_vecAnime[1].m_vecPattern.clear();
  for (int i = 0; i < 3; ++i) {
    cEdAnimePattern p;
    p.m_nFrame = 10 + i;
    p.m_nTime = i == 2 ? 3 : 1;
    p.m_bRunCommand = i == 2 ? 1 : 0;
    g_Database.m_vecAnime[1].m_vecPattern.push_back(p);
  }
  // animated attaches animation 1 to a command. moving builds a kind-8 movement command whose
  // animation timing comes from m_nAnimeType.
  auto animated = [](int kind, int tenths) {
    cEdCmd c = Cmd(kind, tenths);
    c.m_nAnime = 1;
    return c;
  };
  auto moving = [&](int timing) {
    cEdCmd c = animated(8, 5);
    c.m_Move.Create();
    c.m_Move->m_nAnimeType = static_cast<std::uint8_t>(timing);
    return c;
  };
  const struct {
    const char* name;
    int hitLevel;
    std::vector<cEdCmd> cmds;
    std::vector<std::vector<int>> entries;  // start, skip, play, run frames, stretch
  } cases[] = {
      {"after a long wait", 1, {Cmd(1, 10), animated(1, 5)}, {{48, 0, 12, 30, 1}}},
      {"first command", 1, {animated(1, 5)}, {{0, 12, 0, 30, 1}}},
      {"after a short wait", 1, {Cmd(1, 1), animated(1, 5)}, {{0, 6, 6, 30, 1}}},
      {"parallel commands do not count", 1, {Cmd(1, 10, true), Cmd(1, 1), animated(1, 5)}, {{0, 6, 6, 30, 1}}},
      {"a sword keeps its loop frame", 1, {Cmd(1, 10), animated(kCmdSword, 5)}, {{48, 0, 12, 30, 0}}},
      {"a movement animating ahead", 1, {Cmd(1, 10), moving(2)}, {{48, 0, 12, 30, 1}}},
      {"a movement's own animation", 1, {Cmd(1, 10), moving(0)}, {}},
      {"two steps a frame", 2, {Cmd(1, 10), animated(1, 5)}, {{96, 0, 12, 30, 1}}},
  };
  // In the first row, the 10-tenth wait is 60 steps and the lead is 12, so the animation starts at
  // 48 with 12 frames to play. The 5 tenths give 30 run frames. With no wait, all 12 lead frames
  // are skipped; a 6-step wait plays 6 and skips 6. A parallel command adds no wait, and kCmdSword
  // keeps stretch 0. m_nAnimeType 0 makes no entry, and hit level 2 doubles the start to 96.
  for (const auto& t : cases) {
    g_Stage.SetHitLevel(t.hitLevel);
    g_lstStageChara.clear();
    cStageChara& c = Make({Flow(26, t.cmds)});
    std::vector<std::vector<int>> got;
    for (const cAnimeSchedule& s : c.m_vFlows[0].m_vAnimeSchedule) {
      EXPECT_EQ(s.m_nAnime, 1) << t.name;
      EXPECT_EQ(s.m_nStartCopy, s.m_nStart) << t.name;
      got.push_back({s.m_nStart, s.m_nSkip, s.m_nPlay, s.m_nRunFrames, s.m_bStretch});
    }
    EXPECT_EQ(got, t.entries) << t.name;
  }
  // Puts the hit level back to 1 for the request checks below.
  g_Stage.SetHitLevel(1);

  // The request starts at its step, first in the list, with the loop frame
  // lengthened by the command's run time.
  g_lstStageChara.clear();
  cStageChara& c = Make({Flow(26, {Cmd(1, 10), animated(1, 5)})});
  cFlow& flow = c.m_vFlows[0];
  flow.Start(c);
  // 48 steps bring the flow up to the scheduled start, so the command animation request must
  // appear only on the 49th step.
  for (int step = 0; step < 48; ++step) c.RunFlows(0);
  EXPECT_TRUE(c.m_lstAnimeReq.empty() || !c.m_lstAnimeReq.front().m_bCmdAnime);
  c.RunFlows(0);
  ASSERT_FALSE(c.m_lstAnimeReq.empty());
  const cAnimeRequest& r = c.m_lstAnimeReq.front();
  EXPECT_EQ(r.m_bCmdAnime, 1);
  EXPECT_EQ(r.m_nAnime, 1);
  EXPECT_EQ(r.m_nFramesLeft, 12);
  EXPECT_EQ(r.m_nRunFrames, 30);
  EXPECT_EQ(r.m_nFlowKey, flow.m_nSerial);
  ASSERT_EQ(r.m_Animator.m_vecSequences.size(), 1u);
  const auto& seq = r.m_Animator.m_vecSequences[0];
  ASSERT_GE(seq.size(), 3u);
  EXPECT_EQ(seq[0].frames, 6);
  // The loop frame's 3 tenths are 18 steps, lengthened by the 30 run frames less one: 47. seq[0]
  // is the first pattern's 6 steps.
  EXPECT_EQ(seq[2].frames, 3 * 6 + 30 - 1);
  // A paused flow starts no animation.
  g_lstStageChara.clear();
  cStageChara& p = Make({Flow(26, {animated(1, 5)})});
  p.m_vFlows[0].Start(p);
  // Paused before its first step, the flow never reaches the entry scheduled at step 0.
  p.m_vFlows[0].Pause();
  p.RunFlows(0);
  EXPECT_TRUE(p.m_lstAnimeReq.empty());
  g_Database.m_vecAnime.clear();
}

// ---- key conditions ------------------------------------------------------------------------

// Key histories written frame by frame, as the game's input records keep them.
class ScriptedKeys : public cKeyHistory {
 public:
  // Holds one list of runs per key pattern, newest first. Each run holds the pressed state and the
  // number of frames it lasted.
  ScriptedKeys() { runs.assign(kKeyCount, std::vector<cKeyRun>{}); }
  // One frame: which of the 19 patterns hold.
  void Frame(std::initializer_list<int> pressed) {
    for (int k = 0; k < kKeyCount; ++k) {
      bool on = false;
      for (int p : pressed) on = on || p == k;
      // Neutral holds unless a direction from kKeyLeft to kKeyRightDown is pressed. Action-neutral
      // holds unless kKeyZ or a later key is pressed. Any-direction holds exactly when some
      // direction is pressed.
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
      // A frame in the same state as the newest run lengthens it; a change starts a new run at the
      // front. Only the 32 newest runs are kept.
      if (!list.empty() && (list.front().m_nPressed != 0) == on) {
        ++list.front().m_nFrames;
      } else {
        list.insert(list.begin(), cKeyRun{on ? 1 : 0, 1});
        if (list.size() > 32) list.pop_back();
      }
    }
  }
  // Only player 0 has a history, and index 0 is the newest run. Other keys, players or indices
  // return false and leave *out untouched.
  bool GetRun(int player, int key, int index, cKeyRun* out) const override {
    if (player != 0 || key < 0 || key >= kKeyCount) return false;
    const auto& list = runs[static_cast<size_t>(key)];
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return false;
    *out = list[static_cast<size_t>(index)];
    return true;
  }
  std::vector<std::vector<cKeyRun>> runs;
};

// State 1 asks for the key pressed and 2 for it released, as the "released" rows use it. Every
// other key pattern is left at 0.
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
  // In the first row, Z held over frames 0 to 2 starts the flow only at frame 0, and the new press
  // at frame 4 starts it again. In the "released" row it starts on the frames where X goes up, 1
  // and 4.
  for (const auto& t : cases) {
    g_lstStageChara.clear();
    ScriptedKeys keys;
    SetKeyHistory(&keys);
    cEdFlow f = Flow(0, {Code("C1 = C1 + 1", 0)});
    for (const cKeyCond& k : t.conds) f.m_vKeyCond.push_back(k);
    f.m_bKeyRepeat = t.hold ? 1 : 0;
    cStageChara& c = Make({f});
    std::vector<int> starts;
    // The whole history is rebuilt from frame 0 before one character frame runs, so the flow sees
    // the keys as they stand at frame i. Only the first pattern listed for a frame is pressed.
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

// The character faces left, so a right condition with m_bFrontBack set matches the left key.
// Pressing right instead starts nothing.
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
  // Cleared so the flow need not first see the keys let go after its earlier start; see the
  // m_bKeyArmed check in the item test.
  c.m_vFlows[0].m_bKeyArmed = 0;
  Frame(c);
  EXPECT_EQ(C(1), 0);
  // Without m_bFrontBack and without a character, CheckKeysNow reads the raw keys: right holds and
  // left does not.
  EXPECT_TRUE(CheckKeysNow(Key(kKeyRight, 1, 0, 0), 0));
  EXPECT_FALSE(CheckKeysNow(Key(kKeyLeft, 1, 0, 0), 0));
  EXPECT_EQ(FirstPressedDirection(0), kKeyRight);
}

TEST_F(FlowTest, KeyJudgeTypes) {
  // Z and X both asked for as pressed (or Z released), judged over all keys,
  // any key or exactly one key; now and through the matcher.
  auto two = [](int judge, int zState) {
    cKeyCond k = Key(kKeyZ, zState, 1, 100);
    k.m_vKey[kKeyX] = 1;
    k.m_nJudge = static_cast<std::uint8_t>(judge);
    return k;
  };
  const struct {
    int judge, zState;
    std::vector<int> pressed;
    bool holds;
  } cases[] = {
      {0, 1, {kKeyZ}, false}, {0, 1, {kKeyZ, kKeyX}, true}, {0, 1, {}, false},
      {1, 1, {kKeyZ}, true},  {1, 1, {kKeyZ, kKeyX}, true}, {1, 1, {}, false},
      {2, 1, {kKeyZ}, true},  {2, 1, {kKeyZ, kKeyX}, false}, {2, 1, {}, false},
      {0, 2, {kKeyX}, true},  {0, 2, {kKeyZ, kKeyX}, false},
      {3, 1, {kKeyZ, kKeyX}, false},  // no such judge type
  };
  // Judge 0 needs both Z and X, judge 1 either, and judge 2 exactly one. With Z asked released,
  // judge 0 holds for X alone but fails once Z is also down.
  for (const auto& t : cases) {
    ScriptedKeys keys;
    SetKeyHistory(&keys);
    keys.Frame({});
    // An empty frame comes first so that each history starts with a released run.
    if (t.pressed.size() == 2) keys.Frame({t.pressed[0], t.pressed[1]});
    else if (t.pressed.size() == 1) keys.Frame({t.pressed[0]});
    else keys.Frame({});
    const cKeyCond k = two(t.judge, t.zState);
    EXPECT_EQ(CheckKeysNow(k, 0), t.holds) << t.judge << " " << t.zState << " " << t.pressed.size();
    // The same condition through MatchKeySequence with slack 3 must agree with CheckKeysNow.
    cFlow flow;
    cVector<const cKeyCond*> conds;
    conds.push_back(&k);
    EXPECT_EQ(MatchKeySequence(flow, conds, 3, hero), t.holds) << t.judge << " " << t.zState << " " << t.pressed.size();
  }
}

TEST_F(FlowTest, KeySequenceSlackAndRepeatedKeys) {
  const cKeyCond down = Key(kKeyDown, 1, 1, 10), right = Key(kKeyRight, 1, 1, 1), z = Key(kKeyZ, 1, 1, 10);
  const struct {
    const char* name;
    std::vector<const cKeyCond*> conds;
    std::vector<int> frames;  // one pattern per frame (-1 none), oldest first
    int ease, compat;
    bool holds;
  } cases[] = {
      {"down right, ease 0", {&down, &right}, {-1, kKeyDown, kKeyRight}, 0, 0, true},
      {"a gap needs slack", {&down, &right}, {-1, kKeyDown, -1, kKeyRight}, 0, 0, false},
      {"a gap within slack 1", {&down, &right}, {-1, kKeyDown, -1, kKeyRight}, 1, 0, true},
      {"one long Z is not Z twice", {&z, &z}, {-1, kKeyZ, kKeyZ, kKeyZ}, 3, 0, false},
      {"one long Z counts twice under the older rule", {&z, &z}, {-1, kKeyZ, kKeyZ, kKeyZ}, 3, 1, true},
      {"Z, release, Z", {&z, &z}, {-1, kKeyZ, -1, kKeyZ}, 3, 0, true},
  };
  // Down and right on consecutive frames need no slack; one empty frame between them needs slack
  // 1. Two Z conditions need two separate presses, unless m_bCompat668 lets one three-frame press
  // count twice.
  for (const auto& t : cases) {
    g_System.m_bCompat668 = static_cast<std::uint32_t>(t.compat);
    ScriptedKeys keys;
    SetKeyHistory(&keys);
    for (int p : t.frames) {
      if (p < 0) keys.Frame({});
      else keys.Frame({p});
    }
    cFlow flow;
    cVector<const cKeyCond*> conds;
    for (const cKeyCond* k : t.conds) conds.push_back(k);
    EXPECT_EQ(MatchKeySequence(flow, conds, t.ease, hero), t.holds) << t.name;
  }
}

TEST_F(FlowTest, TheDirectionHeldAtTheStartIsKept) {
  ScriptedKeys keys;
  SetKeyHistory(&keys);
  // On a player character, trigger 7 records the direction held at the start. That value stays
  // left-up after the keys return to neutral.
  cStageChara& c = Make({Flow(7, {Code("C1 = 1", 10)})});
  c.m_nControl = 0;
  c.m_nPlayerNo = 0;
  keys.Frame({kKeyLeftUp});
  c.TriggerFlows(7, nullptr, 0);
  EXPECT_EQ(c.m_vFlows[0].m_nKeySide, kKeyLeftUp);
  keys.Frame({});
  EXPECT_EQ(FirstPressedDirection(0), kKeyNeutral);
  EXPECT_EQ(c.m_vFlows[0].m_nKeySide, kKeyLeftUp);
}

// ---- status condition and operation ---------------------------------------------------------

cEdCmd StatusOp(int object, int status, int op, int operand) {
  // Slot 3 picks the object, 4 the status, 6 the operation and 8 the operand. Slot 24 is set to 1
  // and the rest stay 0.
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
  // HP is already at its 300 maximum, so adding 10 leaves it at 300 and reports A = 1.
  ExecStatusOperation(c, StatusOp(0, 1, 1, 10), &vars);
  EXPECT_EQ(c.m_nHP, 300);
  EXPECT_EQ(vars.m_nA, 1);
  EXPECT_EQ(vars.m_nB, 10) << "the change before the clamp to the maximum";
  cEdCmd half = StatusOp(0, 1, 0, 50);
  // With slot 17 set, operand 50 makes HP 150, half of the 300 maximum.
  half.m_vParam[17] = 1;
  ExecStatusOperation(c, half, &vars);
  EXPECT_EQ(c.m_nHP, 150);
  // Maximum HP 0 on a target: HP follows and the defeat check is asked for.
  c.SetTargetSlot(0, hero);
  // Object 1 reaches target slot 0, the hero. Setting status 3 to 0 brings its maximum and HP to
  // 0.
  ExecStatusOperation(c, StatusOp(1, 3, 0, 0), &vars);
  EXPECT_EQ(hero->m_Def.m_nHP, 0);
  EXPECT_EQ(hero->m_nHP, 0);
  EXPECT_EQ(scene->m_bCheckDefeat, 1);
  // Lives while unlimited, and an empty target: failures.
  g_nLife = 999999;
  // Object 5, status 4 against 999999 lives gives A = 2, B = 0 and no change. Object 2 has no
  // target set and also gives A = 2.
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
  // 300 wraps in 8 bits to 300 - 256 = 44.
  ExecStatusOperation(c, StatusOp(0, 5, 0, 300), &vars);
  EXPECT_EQ(c.m_Def.m_nCharaId, 44);
  // Variables, flow variables, a number outside the list.
  cEdCmd var = StatusOp(0, 0, 0, 77);
  // Slot 0 set to 1 switches to a common variable indexed by slot 2. Index 12 receives 77, while
  // index 5000 fails with A = 2 and no error stop.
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
  // With a maximum of 200, 50 percent is 100, so HP 100 holds under compare 2 and 99 fails.
  // Compare 6 against 0 holds at HP 0.
  for (const auto& t : cases) {
    c.m_nHP = t.hp;
    EXPECT_EQ(CheckStatusCond(t.k, &c, nullptr), t.holds) << int(t.k.m_nItem) << " " << t.hp;
  }
  cCond target = cond(1, 0, 0, false);
  target.m_nSubject = 2;
  // The subject-2 condition fails here because c has no targets set. The flow-variable left side
  // fails without flow variables and holds with them.
  EXPECT_FALSE(CheckStatusCond(target, &c, nullptr));
  cCond flowVar = cond(0, 0, 0, false);
  flowVar.m_nLeftSource = 2;
  EXPECT_FALSE(CheckStatusCond(flowVar, &c, nullptr));
  cFlowVars vars;
  EXPECT_TRUE(CheckStatusCond(flowVar, &c, &vars));
  cCond lives = cond(4, 0, 100, false);
  lives.m_nSubject = 5;
  g_nLife = 999999;
  // Lives at 999999 satisfy compare 0 against 100, unless m_bCompat818 is set.
  EXPECT_TRUE(CheckStatusCond(lives, &c, nullptr));
  g_System.m_bCompat818 = 1;
  EXPECT_FALSE(CheckStatusCond(lives, &c, nullptr));
}

// ---- item commands --------------------------------------------------------------------------

cEdCmd Item(int kind) {
  cEdCmd c;
  c.m_nFamily = kCmdFamilyItem;
  c.m_nKind = static_cast<std::uint8_t>(kind);
  // The parameter count comes from ItemCmdKindTable, not CmdKindTable.
  c.m_vParam.assign(static_cast<size_t>(ItemCmdKindTable[kind].m_nParamNum), 0);
  return c;
}

TEST_F(FlowTest, ItemDispatch) {
  EXPECT_EQ(DispatchItemCmd(*hero, Item(2)), 1) << "a stage clear ends the item's list";
  // Kind 20 returns 0 so the list goes on. Kind 4 sets g_bItemMessage, and kind 22 runs its text
  // as code.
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
  // With mode 1 and parameter 1 set to 1, the checks below show the hero's flow of id 1 replaced
  // by b. Mode 2 further down removes every flow.
  change.m_vParam[1] = 1;
  cEdFlow b = Flow(26, {Cmd(1, 0)});
  b.m_nId = 2;
  change.m_vFlow.push_back(b);
  // While the hero runs its flows the change waits.
  scene->m_lpCurChara = hero;
  // The change waits in m_vItemCmdQueue and takes effect only when RunItemCmdQueue runs after the
  // current character is cleared.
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

// The requests of the item commands that reach the shell.
class ItemHost : public cCmdHost {
 public:
  // Records each request as text so tests can compare the sequence. ShowMessage logs whether the
  // message was held and returns a default result.
  void PlaySound(int n) override { log.push_back("sound " + std::to_string(n)); }
  cMessageResult ShowMessage(const cMessageRequest& r) override {
    log.push_back("message held " + std::to_string(r.m_bHeld));
    return {};
  }
  std::vector<std::string> log;
};

TEST_F(FlowTest, ItemCommandListsThroughTheHero) {
  ItemHost host;
  SetCmdHost(&host);
  cEdCmd sound = Item(20);
  sound.m_vParam[0] = 6;
  sound.m_bQuietOffscreen = 0;
  cEdCmd message = Item(4);
  message.m_strText = "!";
  const struct {
    const char* name;
    std::vector<cEdCmd> cmds;
    int result;
    std::vector<std::string> log;
  } cases[] = {
      {"a stage clear ends the list", {Item(2), sound}, 1, {}},
      {"the sound plays", {sound, Item(2)}, 1, {"sound 6"}},
      {"only the first message is not held", {message, message, message}, 0,
       {"message held 0", "message held 1", "message held 1"}},
  };
  for (const auto& t : cases) {
    // Each item is applied twice to show the holding starts over per item: the second pass logs
    // the same, with the first message not held. A stage clear stops the list before a later
    // sound.
    for (int again = 0; again < 2; ++again) {
      host.log.clear();
      cItem item;
      for (const cEdCmd& c : t.cmds) item.m_Def.m_vCmd.push_back(c);
      EXPECT_EQ(hero->ApplyItem(item), t.result) << t.name;
      EXPECT_EQ(host.log, t.log) << t.name << " " << again;
    }
  }
  // A running flow's held message does not make an item's first message held.
  cEdFlow f = Flow(26, {Cmd(1, 10)});
  hero->m_Def.m_vFlow.push_back(f);
  hero->SetFlows(nullptr, 0, 0);
  hero->m_vFlows[0].m_bMessageHeld = 1;
  // The running flow's message is held and that flow is current, yet the item's first message
  // still logs as not held.
  scene->m_lpCurFlow = &hero->m_vFlows[0];
  host.log.clear();
  cItem item;
  item.m_Def.m_vCmd.push_back(message);
  hero->ApplyItem(item);
  EXPECT_EQ(host.log, (std::vector<std::string>{"message held 0"}));
  scene->m_lpCurFlow = nullptr;
  // "追加" puts the item's flows after the hero's own.
  cEdCmd add = Item(1);
  add.m_vParam.assign(2, 0);
  cEdFlow extra = Flow(26, {Cmd(1, 0)});
  extra.m_nId = 9;
  add.m_vFlow.push_back(extra);
  // Parameter 0 left at 0 appends the item's flow at index 1, after the hero's own.
  DispatchItemCmd(*hero, add);
  ASSERT_EQ(hero->m_vFlows.GetSize(), 2);
  EXPECT_EQ(hero->m_vFlows[1].m_lpDef->m_nId, 9);
  EXPECT_EQ(hero->m_vFlows[1].m_bKeyArmed, 1) << "without holding, the keys must first be let go";
  SetCmdHost(nullptr);
}

TEST_F(FlowTest, DispatchTableHasEveryKind) {
  // Each command kind 0 to 39 and each item kind 0 to 24 needs a non-null executor in the dispatch
  // tables.
  for (int k = 0; k < 40; ++k) EXPECT_NE(CmdExecTable[k], nullptr) << k;
  for (int k = 0; k < 25; ++k) EXPECT_NE(ItemCmdExecTable[k], nullptr) << k;
}

}  // namespace
