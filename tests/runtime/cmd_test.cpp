// The command executors on a small stage in lockstep: a command is put into a
// flow of a stage character, the flow is started and stepped, and what the
// command did is read from the character, the scene and a host that records
// the requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "data/msgbox.h"
#include "data/worldmap.h"
#include "media/animator.h"
#include "platform/win/messaging.h"
#include "runtime/cmd_exec.h"
#include "runtime/cmd_execs.h"
#include "runtime/cmd_host.h"
#include "runtime/code.h"
#include "runtime_fixture.h"

namespace {

cEdCmd Cmd(int kind, int tenths) {
  cEdCmd c;
  c.m_nFamily = kCmdFamilyChara;
  c.m_nKind = static_cast<std::uint8_t>(kind);
  c.m_nTime = static_cast<std::int16_t>(tenths);
  c.m_vParam.assign(static_cast<size_t>(CmdKindTable[kind].m_nParamNum), 0);
  return c;
}
cEdCmd WithParams(cEdCmd c, std::vector<std::pair<int, int>> params) {
  for (auto [i, v] : params) {
    if (i >= c.m_vParam.GetSize()) c.m_vParam.resize(static_cast<size_t>(i + 1), 0);
    c.m_vParam[static_cast<size_t>(i)] = v;
  }
  return c;
}
cEdCmd MoveCmd(int kind, int tenths, const std::function<void(cEdMove&)>& set) {
  cEdCmd c = Cmd(kind, tenths);
  if (!c.m_Move) c.m_Move.Create();
  set(*c.m_Move);
  return c;
}
cEdCmd Code(const char* text) {
  cEdCmd c = Cmd(kCmdCode, 0);
  c.m_strText = text;
  return c;
}

// The requests of the commands, in order.
class RecordingHost : public cCmdHost {
 public:
  void PlaySound(int n) override { log.push_back("sound " + std::to_string(n)); }
  void PlayBgm(int n, int loop) override { log.push_back("bgm " + std::to_string(n) + " " + std::to_string(loop)); }
  void Hold(int mode, int frames, int waitKey) override {
    log.push_back("hold " + std::to_string(mode) + " " + std::to_string(frames) + " " + std::to_string(waitKey));
  }
  cMessageResult ShowMessage(const cMessageRequest& r) override {
    messages.push_back(r);
    cMessageResult res;
    // Scripted keys: the answer chosen for a message with choices.
    if (r.m_bChoices && r.m_bFreeze) {
      res.m_bHadChoices = 1;
      res.m_nChosenIndex = chosenIndex;
      res.m_nChosenValue = chosenValue;
    }
    return res;
  }
  int EraseMessage(int id) override {
    log.push_back("erase message " + std::to_string(id));
    return 0;
  }
  int ShowPicture(const cPictureRequest& r) override {
    pictures.push_back(r);
    return pictureLoads;
  }
  void ErasePictures(int idOn, int id) override {
    log.push_back("erase pictures " + std::to_string(idOn) + " " + std::to_string(id));
  }
  void StartScreenEffect(int e, int mode, int loop) override {
    log.push_back("screen effect " + std::to_string(e) + " " + std::to_string(mode) + " " + std::to_string(loop));
  }
  void SetScreenColour(const cEdCmd& cmd) override { log.push_back("colour " + std::to_string(cmd.m_vParam[0])); }
  void RecordChoice(int index) override { log.push_back("choice " + std::to_string(index)); }

  std::vector<std::string> log;
  std::vector<cMessageRequest> messages;
  std::vector<cPictureRequest> pictures;
  int chosenIndex = 0, chosenValue = 0, pictureLoads = 1;
};

std::vector<std::string> g_Boxes;
int RecordBox(const char* text, const char*, UINT) {
  g_Boxes.push_back(text ? text : "");
  return 1;
}

class CmdTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    SetCmdHost(&host);
    SetCodeErrorReporter([](const char*) {});
    SetMessageBoxHandler(&RecordBox);
    g_Boxes.clear();
    g_StageHandOver = cStageHandOver();
    def.m_nHP = 10;
    def.m_bFixedDir = 0;
    cEdChara h = def;
    h.m_nControl = 0;
    h.m_nFaction = 0;
    hero = &g_vecHero.emplace_back();
    SetUpChara(*hero, h, 320 + 19 * 32, 320 + 5 * 32, 32, 32, 1);
    hero->m_bPresent = 1;
  }
  void TearDown() override {
    SetCmdHost(nullptr);
    SetCodeErrorReporter(nullptr);
    SetMessageBoxHandler(nullptr);
    RuntimeTest::TearDown();
  }
  // A stage character at (x, y) in the padded map with the given commands as
  // its one flow.
  cStageChara& Make(std::vector<cEdCmd> cmds, double x = 480, double y = 480, int flying = 0, int objectNo = 2) {
    cStageChara& c = g_lstStageChara.emplace_back();
    cEdChara d = def;
    d.m_nFlying = static_cast<std::uint8_t>(flying);
    cEdFlow f;
    f.m_nTiming = 26;
    for (cEdCmd& k : cmds) f.m_vCmd.push_back(k);
    d.m_vFlow.push_back(f);
    SetUpChara(c, d, x, y, 32, 32, objectNo);
    c.SetFlyKind(flying);
    c.m_bPresent = 1;
    c.SetFlows(nullptr, 0, 0);
    c.UpdateScreenRect();
    return c;
  }
  // Starts the character's first flow and runs `steps` object steps; the
  // per-step speeds the commands added are collected (and cleared).
  std::vector<std::pair<double, double>> Run(cChara& c, int steps) {
    c.m_vFlows[0].Start(c);
    std::vector<std::pair<double, double>> speeds;
    for (int i = 0; i < steps && c.m_vFlows[0].m_bRunning; ++i) {
      c.m_dSpeedX = c.m_dSpeedY = 0;
      c.RunFlows(0);
      speeds.push_back({c.m_dSpeedX, c.m_dSpeedY});
    }
    return speeds;
  }
  int StepsUntilIdle(cChara& c) {
    c.m_vFlows[0].Start(c);
    int n = 0;
    while (c.m_vFlows[0].m_bRunning && n < 10000) {
      c.RunFlows(0);
      ++n;
    }
    return n;
  }
  std::int32_t& C(int n) { return g_vecCommonVar[static_cast<size_t>(n)]; }

  RecordingHost host;
  cEdChara def;
  cHero* hero = nullptr;
};

// ---- movement -----------------------------------------------------------------------

TEST_F(CmdTest, StraightMovementTable) {
  const struct {
    const char* name;
    int flying, faceRight, direction, angle, keySide;
    double x, y;
    int faceAfter;
  } cases[] = {
      {"left", 0, 1, 2, 0, 0, -3, 0, 0},
      {"front facing right", 0, 1, 0, 0, 0, 3, 0, 1},
      {"back facing right", 0, 1, 1, 0, 0, -3, 0, 0},
      {"up, walking: nothing", 0, 0, 6, 0, 0, 0, 0, 0},
      {"up, walking facing right keeps facing", 0, 1, 6, 0, 0, 0, 0, 1},
      {"up, flying", 1, 0, 6, 0, 0, 0, -3, 0},
      {"down-right, flying", 1, 0, 11, 0, 0, 3 * 0.7071067811865476, 3 * 0.7071067811865476, 1},
      {"down-right, walking is right", 0, 0, 11, 0, 0, 3, 0, 1},
      {"input, no key: front", 0, 1, 12, 0, 0, 3, 0, 1},
      {"input, up-left held, walking: left", 0, 1, 12, 0, 5, -3, 0, 0},
      {"input, up-left held, flying", 1, 1, 12, 0, 5, -3 * 0.7071067811865476, -3 * 0.7071067811865476, 0},
      {"angle 90 left, flying: up", 1, 0, 2, 90, 0, 0, -3, 0},
      {"angle 90 left, walking: no vertical", 0, 0, 2, 90, 0, 0, 0, 0},
  };
  for (const auto& t : cases) {
    g_lstStageChara.clear();
    cStageChara& c = Make({MoveCmd(2, 1, [&](cEdMove& m) {
                            m.m_nDirection = static_cast<std::uint8_t>(t.direction);
                            m.m_nAngle = static_cast<std::int16_t>(t.angle);
                            m.m_nSpeed = 30;  // 3 dots a step
                          })},
                          480, 480, t.flying);
    c.m_bFaceRight = t.faceRight;
    c.m_vFlows[0].Start(c);
    c.m_vFlows[0].m_nKeySide = t.keySide;
    c.m_dSpeedX = c.m_dSpeedY = 0;
    c.RunFlows(0);
    EXPECT_NEAR(c.m_dSpeedX, t.x, 1e-9) << t.name;
    EXPECT_NEAR(c.m_dSpeedY, t.y, 1e-9) << t.name;
    EXPECT_EQ(c.m_bFaceRight, t.faceAfter) << t.name;
    EXPECT_EQ(c.m_nAnimeReqPriority, 2) << t.name;  // the movement animation
  }
}

TEST_F(CmdTest, StraightToTargetRunsUntilArrival) {
  // A target 100 dots to the right at 3 dots a step takes 33 steps.
  auto make = [&](int dx, bool noJitter) {
    g_lstStageChara.clear();
    return &Make({MoveCmd(2, 100, [&](cEdMove& m) {
      m.m_nDestType = 1;
      m.m_nCoordType = 1;  // relative
      m.m_nTargetUnit = 1;
      m.m_bTargetX = 1;
      m.m_nTargetDotX = static_cast<std::int16_t>(dx);
      m.m_bUntilArrive = 1;
      m.m_bNoJitter = noJitter ? 1 : 0;
      m.m_nSpeed = 30;
    })});
  };
  cStageChara* c = make(100, false);
  const auto speeds = Run(*c, 1000);
  EXPECT_EQ(speeds.size(), 33u);
  EXPECT_NEAR(speeds[0].first, 3, 1e-9);
  EXPECT_EQ(c->m_bFaceRight, 1);
  // Less than one step away with "ブレを防止": no movement on the used axis.
  c = make(2, true);
  const auto near = Run(*c, 10);
  ASSERT_FALSE(near.empty());
  EXPECT_EQ(near[0].first, 0);
}

TEST_F(CmdTest, GroundTurnBackAtPlatformEnds) {
  // A platform of cells 12..16 on row 17 (padded map); the walker stands on it.
  for (int col = 12; col <= 16; ++col) PutSolid(col, 17);
  const struct {
    const char* name;
    double x;
    int speed, compat, fixedDir, faceRight, expectFace;
  } cases[] = {
      {"right end turns left", 16 * 32 + 16, 20, 0, 0, 1, 0},
      {"left end turns right", 12 * 32 - 16, 20, 0, 0, 0, 1},
      {"middle keeps going", 14 * 32, 20, 0, 0, 1, 1},
      {"negative speed turns the other way", 16 * 32 + 16, -20, 0, 0, 0, 1},
      {"older rule ignores the sign", 16 * 32 + 16, -20, 1, 0, 1, 0},
      {"a fixed-direction walker still turns", 16 * 32 + 16, 20, 0, 1, 1, 0},
  };
  for (const auto& t : cases) {
    g_System.m_bCompat804 = static_cast<std::uint32_t>(t.compat);
    def.m_bFixedDir = static_cast<std::uint8_t>(t.fixedDir);
    g_lstStageChara.clear();
    cStageChara& c = Make({MoveCmd(3, 1, [&](cEdMove& m) { m.m_nSpeed = static_cast<std::int16_t>(t.speed); })},
                          t.x, 16 * 32);
    c.m_bFaceRight = t.faceRight;
    Run(c, 1);
    EXPECT_EQ(c.m_bFaceRight, t.expectFace) << t.name;
  }
  g_System.m_bCompat804 = 0;
}

TEST_F(CmdTest, ChargeWithAnEmptySlotNeverMoves) {
  cStageChara& c = Make({MoveCmd(5, 2, [](cEdMove& m) { m.m_nSpeed = 30; })}, 480, 480, 1);
  const auto speeds = Run(c, 100);
  EXPECT_EQ(speeds.size(), 12u);
  for (const auto& s : speeds) EXPECT_EQ(s, std::make_pair(0.0, 0.0));
  // With a target to the right, a walker charges right and keeps its vector.
  g_lstStageChara.clear();
  cStageChara& w = Make({MoveCmd(5, 2, [](cEdMove& m) { m.m_nSpeed = 30; })}, 480, 480, 0);
  cStageChara& t = Make({}, 700, 480, 0, 3);
  w.SetTargetSlot(0, &t);
  const auto charge = Run(w, 3);
  ASSERT_EQ(charge.size(), 3u);
  EXPECT_EQ(charge[0].first, 3);
  t.m_rcHit.m_dLeft = 100;  // the target moves behind: the vector stays
  EXPECT_EQ(charge[2].first, 3);
}

TEST_F(CmdTest, HomingFollowsWhereTheTargetWasSluggishnessStepsAgo) {
  // The hero starts right of the homing character and jumps to its left
  // after the first step.
  const struct {
    int sluggish;
    std::vector<int> signs;  // of the horizontal speed, step by step
  } cases[] = {
      {0, {1, -1, -1, -1, -1}},
      {2, {1, 1, 1, 1, -1}},  // aims at the point stored two steps before
  };
  for (const auto& t : cases) {
    g_lstStageChara.clear();
    hero->m_rcHit.m_dLeft = 900;
    hero->UpdateScreenRect();
    cStageChara& c = Make({MoveCmd(6, 10, [&](cEdMove& m) {
                            m.m_nSpeed = 30;
                            m.m_nRadius = static_cast<std::int16_t>(t.sluggish);
                          })},
                          480, 480, 1);
    c.SetTargetSlot(0, hero);
    c.m_vFlows[0].Start(c);
    std::vector<int> signs;
    for (size_t step = 0; step < t.signs.size(); ++step) {
      c.m_dSpeedX = c.m_dSpeedY = 0;
      c.RunFlows(0);
      signs.push_back(c.m_dSpeedX > 0 ? 1 : (c.m_dSpeedX < 0 ? -1 : 0));
      if (step == 0) {
        hero->m_rcHit.m_dLeft = 100;
        hero->UpdateScreenRect();
      }
    }
    EXPECT_EQ(signs, t.signs) << t.sluggish;
    EXPECT_NEAR(std::hypot(c.m_dSpeedX, c.m_dSpeedY), 3, 1e-9) << t.sluggish;
  }
  // No target, a defeated target, or a walker that may not move sideways: no movement.
  const struct {
    const char* name;
    int flying, noMoveX, withTarget, dead;
  } still[] = {
      {"empty slot", 1, 0, 0, 0},
      {"defeated target", 1, 0, 1, 1},
      {"walker without horizontal movement", 0, 1, 1, 0},
  };
  for (const auto& t : still) {
    g_lstStageChara.clear();
    hero->m_rcHit.m_dLeft = 900;
    hero->UpdateScreenRect();
    hero->m_bDead = t.dead;
    cStageChara& c = Make({MoveCmd(6, 1, [&](cEdMove& m) {
                            m.m_nSpeed = 30;
                            m.m_bNoMoveX = static_cast<std::uint8_t>(t.noMoveX);
                          })},
                          480, 480, t.flying);
    if (t.withTarget) c.SetTargetSlot(0, hero);
    for (const auto& v : Run(c, 6)) EXPECT_EQ(v, std::make_pair(0.0, 0.0)) << t.name;
  }
  hero->m_bDead = 0;
  // A walker aims on x only.
  g_lstStageChara.clear();
  cStageChara& w = Make({MoveCmd(6, 1, [](cEdMove& m) { m.m_nSpeed = 30; })}, 480, 200, 0);
  w.SetTargetSlot(0, hero);
  const auto walk = Run(w, 1);
  ASSERT_EQ(walk.size(), 1u);
  EXPECT_GT(walk[0].first, 0);
  EXPECT_EQ(walk[0].second, 0);
}

TEST_F(CmdTest, OffScreenAvoidanceMovesOnlyBeyondTheEdge) {
  const struct {
    const char* name;
    int direction, flying, faceRight;
    int left, top;  // the screen rectangle's top left (32 × 32)
    double x, y;
  } cases[] = {
      {"left, beyond the right edge", 2, 0, 0, 620, 100, -3, 0},
      {"left, on screen", 2, 0, 0, 600, 100, 0, 0},
      {"right, beyond the left edge", 3, 0, 0, -40, 100, 3, 0},
      {"right, on screen", 3, 0, 0, 10, 100, 0, 0},
      {"front facing right", 0, 0, 1, -40, 100, 3, 0},
      {"up, flying, below the screen", 6, 1, 0, 100, 460, 0, -3},
      {"up, walking", 6, 0, 0, 100, 460, 0, 0},
      {"down, flying, above the screen", 7, 1, 0, 100, -40, 0, 3},
      {"up-left takes both axes", 8, 1, 0, 620, 460, -3, -3},
      {"up-left, only one axis beyond", 8, 1, 0, 620, 100, -3, 0},
  };
  for (const auto& t : cases) {
    g_lstStageChara.clear();
    cStageChara& c = Make({MoveCmd(7, 1, [&](cEdMove& m) {
                            m.m_nDirection = static_cast<std::uint8_t>(t.direction);
                            m.m_nSpeed = 30;
                          })},
                          480, 480, t.flying);
    c.m_bFaceRight = t.faceRight;
    c.m_vFlows[0].Start(c);
    c.m_rcScreen.m_nLeft = t.left;
    c.m_rcScreen.m_nRight = t.left + 32;
    c.m_rcScreen.m_nTop = t.top;
    c.m_rcScreen.m_nBottom = t.top + 32;
    c.m_dSpeedX = c.m_dSpeedY = 0;
    c.RunFlows(0);
    EXPECT_EQ(c.m_dSpeedX, t.x) << t.name;
    EXPECT_EQ(c.m_dSpeedY, t.y) << t.name;
  }
}

TEST_F(CmdTest, InertiaAcceleratesWithTurnCorrectionAndCap) {
  cStageChara& c = Make({MoveCmd(2, 100, [](cEdMove& m) {
    m.m_nDirection = 3;
    m.m_nSpeed = 60;  // 6 a step → 0.1 a step of acceleration
    m.m_bInertia = 1;
    m.m_nMaxSpeed = 5;  // 0.5
    m.m_dTurnRate = 0.5;
  })});
  c.m_dInertiaX = -0.2;
  c.m_vFlows[0].Start(c);
  c.RunFlows(0);
  EXPECT_NEAR(c.m_dInertiaX, -0.2 + 0.05, 1e-12);  // reversing: half as fast
  c.m_dInertiaX = 0.45;
  c.m_bCoastX = 1;
  c.RunFlows(0);
  EXPECT_NEAR(c.m_dInertiaX, 0.5, 1e-12);  // capped
  EXPECT_EQ(c.m_bCoastX, 0);
  EXPECT_EQ(c.m_dSpeedX, 0);  // inertia does not touch the step speed
}

TEST_F(CmdTest, CircleStartsAboveOrBelow) {
  // Anticlockwise ("左回り"), start angle 0: first move is to the left (the
  // character is at the top of its circle).
  cStageChara& c = Make({MoveCmd(4, 10, [](cEdMove& m) {
                          m.m_nDirection = 1;
                          m.m_nRadius = 2;
                          m.m_nTimeType = 0;
                          m.m_nDistance = 360;
                        })},
                        480, 480, 1);
  const auto speeds = Run(c, 2);
  ASSERT_EQ(speeds.size(), 2u);
  EXPECT_LT(speeds[0].first, 0);
  EXPECT_NEAR(speeds[0].second, 0, 1e-9);
}

TEST_F(CmdTest, StopMoveTurnAndJump) {
  cStageChara& c = Make({Cmd(8, 1)});
  c.m_dSpeedX = 3;
  c.m_dImpactX = 2;
  c.m_dInertiaY = 1;
  c.m_bFixScreenX = 1;
  c.m_vFlows[0].Start(c);
  c.RunFlows(0);
  EXPECT_EQ(c.m_dSpeedX, 0);
  EXPECT_EQ(c.m_dImpactX, 0);
  EXPECT_EQ(c.m_dInertiaY, 0);
  EXPECT_EQ(c.m_bHoldStill, 1);
  EXPECT_EQ(c.m_bFixScreenX, 0);

  // Turning needs a fixed direction; it plays its sound each tenth.
  cEdCmd turn = WithParams(Cmd(9, 2), {{0, 1}});
  turn.m_nSound = 4;
  g_lstStageChara.clear();
  cStageChara& free = Make({turn});
  Run(free, 12);
  EXPECT_EQ(free.m_bFaceRight, 0);
  EXPECT_TRUE(host.log.empty());
  def.m_bFixedDir = 1;
  g_lstStageChara.clear();
  cStageChara& fixed = Make({turn});
  Run(fixed, 12);
  EXPECT_EQ(fixed.m_bFaceRight, 1);
  EXPECT_EQ(host.log, (std::vector<std::string>{"sound 4", "sound 4"}));
  // Facing target 1 and away from it.
  host.log.clear();
  g_lstStageChara.clear();
  cStageChara& a = Make({WithParams(Cmd(9, 0), {{0, 2}})});
  cStageChara& b = Make({WithParams(Cmd(9, 0), {{0, 3}})}, 900, 480, 0, 3);
  a.SetTargetSlot(0, &b);
  b.SetTargetSlot(0, &a);
  Run(a, 1);
  Run(b, 1);
  EXPECT_EQ(a.m_bFaceRight, 1);
  EXPECT_EQ(b.m_bFaceRight, 1);  // away from a, which is on its left
}

// ---- shots, swords -------------------------------------------------------------------

TEST_F(CmdTest, SwordMakesOneShotPerRunAndShotSoundsFollowTheScreen) {
  g_Database.m_vecSwordType.resize(1);
  g_Database.m_vecSwordType[0].m_vecPos.resize(1);
  cEdCmd sword = Cmd(kCmdSword, 10);
  sword.m_Shot.Create();
  cStageChara& c = Make({sword});
  Run(c, 1000);
  EXPECT_EQ(scene->m_lstShot.size(), 1u);
  EXPECT_EQ(scene->m_lstShot.front().m_lpOwner, &c);
  EXPECT_EQ(scene->m_nNextShotId, 1);
  // A shot command of 2 tenths acts twice: its sound, off screen with the
  // quiet option, is not played.
  cEdCmd shot = Cmd(kCmdShot, 2);
  shot.m_Shot.Create();
  shot.m_nSound = 7;
  shot.m_bQuietOffscreen = 0;
  g_lstStageChara.clear();
  cStageChara& s = Make({shot});
  Run(s, 1000);
  EXPECT_EQ(host.log, (std::vector<std::string>{"sound 7", "sound 7"}));
  host.log.clear();
  shot.m_bQuietOffscreen = 1;
  g_lstStageChara.clear();
  cStageChara& far = Make({shot}, 3000, 480);
  Run(far, 1000);
  EXPECT_TRUE(host.log.empty());
}

TEST_F(CmdTest, RepeatingFormActsEveryTenthOfASecond) {
  // The shot command acts on its first step and then every 6 frames, at any
  // number of object steps a frame; the sound follows the action.
  const struct {
    int hitLevel, tenths;
    size_t actions;
  } cases[] = {{1, 0, 1}, {1, 1, 1}, {1, 2, 2}, {2, 2, 2}, {2, 3, 3}, {3, 5, 5}};
  for (const auto& t : cases) {
    g_Stage.SetHitLevel(t.hitLevel);
    cEdCmd shot = Cmd(kCmdShot, t.tenths);
    shot.m_Shot.Create();
    shot.m_nSound = 7;
    shot.m_bQuietOffscreen = 0;
    g_lstStageChara.clear();
    scene->m_lstShot.clear();
    host.log.clear();
    cStageChara& s = Make({shot});
    const int steps = StepsUntilIdle(s);
    EXPECT_EQ(steps, std::max(1, t.tenths * 6 * CmdStepsPerFrame())) << t.hitLevel << " " << t.tenths;
    EXPECT_EQ(host.log.size(), t.actions) << t.hitLevel << " " << t.tenths;
  }
  g_Stage.SetHitLevel(1);
  // Off screen with the quiet option the shots are still fired.
  cEdCmd shot = Cmd(kCmdShot, 2);
  shot.m_Shot.Create();
  shot.m_nSound = 7;
  g_lstStageChara.clear();
  scene->m_lstShot.clear();
  cStageChara& near = Make({shot});
  StepsUntilIdle(near);
  const size_t fired = scene->m_lstShot.size();
  g_lstStageChara.clear();
  scene->m_lstShot.clear();
  host.log.clear();
  cStageChara& far = Make({shot}, 3000, 480);
  StepsUntilIdle(far);
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(scene->m_lstShot.size(), fired);
}

// ---- flow operations -----------------------------------------------------------------

TEST_F(CmdTest, FlowOperationTable) {
  auto op = [](int operation, int which, int id, int whose) {
    return WithParams(Cmd(kCmdFlowOp, 0), {{0, operation}, {1, which}, {2, id}, {3, whose}, {4, 1}});
  };
  // "このフロー" + "終了": the later commands do not run.
  {
    cStageChara& c = Make({op(1, 0, 0, 0), Code("C1 = 1")});
    StepsUntilIdle(c);
    EXPECT_EQ(C(1), 0);
    EXPECT_EQ(c.m_vFlows[0].m_Vars.m_nA, 1);
  }
  // "このフロー以外全て" with owner target 1 still acts on the actor's flows.
  {
    g_lstStageChara.clear();
    cStageChara& c = Make({op(1, 1, 0, 1)});
    cStageChara& t = Make({Code("C2 = 1")}, 700, 480, 0, 3);
    cEdFlow other;
    other.m_nTiming = 26;
    other.m_vCmd.push_back(Cmd(1, 10));
    const cVector<cEdFlow> extra(1, other);
    c.SetFlows(&extra, 1, -1);
    c.SetTargetSlot(0, &t);
    c.m_vFlows[1].Start(c);
    t.m_vFlows[0].Start(t);
    c.m_vFlows[0].Start(c);
    c.RunFlows(0);
    EXPECT_EQ(c.m_vFlows[1].m_bRunning, 0);
    EXPECT_EQ(t.m_vFlows[0].m_bRunning, 1);
  }
  // Deleting the flows with ID "B" of a target that has three removes all three.
  {
    g_lstStageChara.clear();
    cStageChara& c = Make({op(4, 2, 2, 1)});
    cEdFlow b;
    b.m_nId = 2;
    cVector<cEdFlow> three(3, b);
    cStageChara& t = Make({}, 700, 480, 0, 3);
    t.SetFlows(&three, 1, -1);
    ASSERT_EQ(t.m_vFlows.GetSize(), 4);
    c.SetTargetSlot(0, &t);
    StepsUntilIdle(c);
    EXPECT_EQ(t.m_vFlows.GetSize(), 1);
  }
  // An empty target slot reports 2.
  {
    g_lstStageChara.clear();
    cStageChara& c = Make({op(1, 2, 1, 2)});
    StepsUntilIdle(c);
    EXPECT_EQ(c.m_vFlows[0].m_Vars.m_nA, 2);
  }
  // Failing conditions report 2 and do nothing.
  {
    g_lstStageChara.clear();
    cEdCmd k = op(1, 0, 0, 0);
    k.m_CondList.Create();
    k.m_CondList->m_bEnabled = 1;
    cCond cond;
    cond.m_nKind = kCondCommonVar;
    cond.m_nVarIndex = 5;
    cond.m_nValue = 1;
    k.m_CondList->m_vCond.push_back(cond);
    cStageChara& c = Make({k, Code("C1 = 7")});
    StepsUntilIdle(c);
    EXPECT_EQ(c.m_vFlows[0].m_Vars.m_nA, 2);
    EXPECT_EQ(C(1), 7);
  }
  // Deleting the current flow waits for the end of the character's step.
  {
    g_lstStageChara.clear();
    cStageChara& c = Make({op(4, 0, 0, 0), Code("C3 = 1")});
    c.m_vFlows[0].Start(c);
    c.RunFlows(0);
    EXPECT_EQ(c.m_vFlows.GetSize(), 0);
    EXPECT_EQ(C(3), 0);
  }
}

TEST_F(CmdTest, FlowOperationStartRestartsAndPauseResumes) {
  // Flow 1 counts; flow 0 restarts it ("開始") after it has run two steps.
  cStageChara& c = Make({WithParams(Cmd(kCmdFlowOp, 0), {{0, 0}, {1, 2}, {2, 3}})});
  cEdFlow counter;
  counter.m_nId = 3;
  counter.m_nTiming = 26;
  counter.m_vCmd.push_back(Code("C1 = C1 + 1"));
  counter.m_vCmd.push_back(Code("C2 = C2 + 1"));
  counter.m_vCmd.push_back(Code("C3 = C3 + 1"));
  const cVector<cEdFlow> extra(1, counter);
  c.SetFlows(&extra, 1, -1);
  c.m_vFlows[1].Start(c);
  c.RunFlows(0);
  c.RunFlows(0);
  EXPECT_EQ(C(2), 1);
  c.m_vFlows[0].Start(c);
  c.RunFlows(0);  // flow 0 restarts flow 1 before flow 1 steps
  EXPECT_EQ(c.m_vFlows[1].m_nCurrent, 1);
  EXPECT_EQ(C(1), 2);
  // Pause, then resume.
  c.m_Def.m_vFlow[0].m_vCmd[0].m_vParam[0] = 2;
  c.m_vFlows[0].Start(c);
  c.RunFlows(0);
  EXPECT_EQ(c.m_vFlows[1].m_bPaused, 1);
  c.m_Def.m_vFlow[0].m_vCmd[0].m_vParam[0] = 3;
  c.m_vFlows[0].Start(c);
  c.RunFlows(0);
  EXPECT_EQ(c.m_vFlows[1].m_bPaused, 0);
}

// ---- stage clear ----------------------------------------------------------------------

TEST_F(CmdTest, StageClearTable) {
  g_WorldMap.m_nWidth = 40;
  g_WorldMap.m_nHeight = 30;
  g_PlayEnv.m_nStageNo = 4;
  const struct {
    const char* name;
    int playMode;
    std::vector<std::pair<int, int>> params;
    const char* text;
    int nextStage;
    const char* nextPath;
    const char* textAfter;
    int mapX, mapY, boxes;
  } cases[] = {
      {"next stage", 3, {{0, 0}}, "", 5, "", "", 0, 0, 0},
      {"by number", 3, {{0, 1}, {1, 9}}, "", 9, "", "", 0, 0, 0},
      {"by path", 3, {{0, 2}}, "stg4\\world2.stg4", 4, "stg4\\world2.", "stg4\\world2.", 0, 0, 0},
      {"by path again", 3, {{0, 2}}, "stg4\\world2.", 4, "stg4\\world2.", "stg4\\world2.", 0, 0, 0},
      {"empty path", 3, {{0, 2}}, "", 4, "", "", 0, 0, 1},
      {"path outside the project", 3, {{0, 2}}, "..\\other\\a.stg4", 4, "", "..\\other\\a.stg4", 0, 0, 1},
      {"world clear", 3, {{0, 3}}, "", 0, "", "", 0, 0, 0},
      {"story: map position clamped", 0, {{2, 1}, {3, 999}, {4, 7}}, "", 5, "", "", 39, 7, 0},
      {"free play: map left alone", 3, {{2, 1}, {3, 999}, {4, 7}}, "", 5, "", "", 0, 0, 0},
  };
  for (const auto& t : cases) {
    g_StageHandOver = cStageHandOver();
    g_Boxes.clear();
    g_PlayEnv.m_nPlayMode = t.playMode;
    scene->m_nStageEndRequest = 0;
    cEdCmd k = WithParams(Cmd(kCmdStageClear, 0), t.params);
    k.m_strText = t.text;
    g_lstStageChara.clear();
    cStageChara& c = Make({k});
    StepsUntilIdle(c);
    EXPECT_EQ(scene->m_nStageEndRequest, 1) << t.name;
    EXPECT_EQ(g_StageHandOver.m_nNextStage, t.nextStage) << t.name;
    EXPECT_EQ(g_StageHandOver.m_strNextPath, t.nextPath) << t.name;
    EXPECT_STREQ(c.m_Def.m_vFlow[0].m_vCmd[0].m_strText.c_str(), t.textAfter) << t.name;
    EXPECT_EQ(g_StageHandOver.m_nMapX, t.mapX) << t.name;
    EXPECT_EQ(g_StageHandOver.m_nMapY, t.mapY) << t.name;
    EXPECT_EQ(static_cast<int>(g_Boxes.size()), t.boxes) << t.name;
  }
  // The start position override takes the hero's facing for 2.
  hero->m_bFaceRight = 1;
  g_lstStageChara.clear();
  cStageChara& c = Make({WithParams(Cmd(kCmdStageClear, 0), {{5, 1}, {6, 3}, {7, 4}, {8, 2}, {10, 1}})});
  StepsUntilIdle(c);
  EXPECT_EQ(g_StageHandOver.m_bStartOverride, 1);
  EXPECT_EQ(g_StageHandOver.m_nStartX, 3);
  EXPECT_EQ(g_StageHandOver.m_nStartFacing, 1);
  EXPECT_EQ(g_StageHandOver.m_bReplayCleared, 1);
  g_PlayEnv = cPlayEnv();
  g_WorldMap = cEdWorldMap();
}

// ---- game wait and message -------------------------------------------------------------

TEST_F(CmdTest, GameWaitHoldsForItsFrames) {
  cStageChara& c = Make({WithParams(Cmd(18, 0), {{0, 5}}), WithParams(Cmd(18, 0), {{0, 0}})});
  StepsUntilIdle(c);
  EXPECT_EQ(host.log, (std::vector<std::string>{"hold 0 30 0", "hold 0 0 0"}));
}

TEST_F(CmdTest, MessagesHeldChoicesAndErase) {
  auto msg = [](std::vector<std::pair<int, int>> p) {
    cEdCmd k = WithParams(Cmd(kCmdMessage, 0), p);
    k.m_strText = "text";
    return k;
  };
  host.chosenIndex = 1;
  host.chosenValue = 42;
  int sounds = 0;
  struct SoundShell : cPlayShell {
    void PlaySystemSound(int n) override { g_vecCommonVar[9] += n; }
  } shell;
  SetPlayShell(&shell);
  cStageChara& c = Make({msg({{8, 1}}), msg({{8, 1}}), msg({{8, 1}, {19, 1}, {20, 1}, {0, 4}}),
                         msg({{12, 1}, {13, 5}, {15, 1}})});
  StepsUntilIdle(c);
  ASSERT_EQ(host.messages.size(), 3u);
  // The first key-waiting message has the input delay and its sound; the
  // second follows it and has neither.
  EXPECT_EQ(host.messages[0].m_bHeld, 0);
  EXPECT_EQ(host.messages[0].m_nInputDelay, 20);
  EXPECT_EQ(host.messages[1].m_bHeld, 1);
  EXPECT_EQ(host.messages[1].m_nInputDelay, 0);
  EXPECT_EQ(C(9), 11);
  // The answer's value goes to A; the choice is recorded; position 4 refers
  // to the first hero.
  EXPECT_EQ(c.m_vFlows[0].m_Vars.m_nA, 42);
  EXPECT_EQ(host.messages[2].m_nCharaId, hero->m_nObjectNo);
  EXPECT_EQ(host.log, (std::vector<std::string>{"choice 1", "erase message 5"}));
  SetPlayShell(nullptr);
  (void)sounds;
  // Nothing while the program closes.
  host.messages.clear();
  scene->m_bCloseRequested = 1;
  g_lstStageChara.clear();
  cStageChara& d = Make({msg({})});
  StepsUntilIdle(d);
  EXPECT_TRUE(host.messages.empty());
}

// The default host holds the game through the play scene's pause procedure,
// under the lockstep host on this thread; scripted keys end the holds.
struct ScriptedKeys {
  std::vector<std::pair<WORD, WORD>> frames;  // directions, buttons
  size_t frame = 0;
};
ScriptedKeys* g_lpKeys = nullptr;

TEST_F(CmdTest, WaitsAndMessagesEndedByScriptedKeys) {
  SetCmdHost(nullptr);
  SetInlineSends(true);
  ScriptedKeys keys;
  g_lpKeys = &keys;
  struct KeyShell : cPlayShell {
    void MenuInput(WORD* d, WORD* b) override {
      ScriptedKeys& k = *g_lpKeys;
      *d = k.frame < k.frames.size() ? k.frames[k.frame].first : 0;
      *b = k.frame < k.frames.size() ? k.frames[k.frame].second : 0;
      ++k.frame;
    }
  } shell;
  SetPlayShell(&shell);
  // A game wait of half a second holds for its 30 frames (and the one that ends it).
  cStageChara& w = Make({WithParams(Cmd(18, 0), {{0, 5}}), Code("C1 = 1")});
  StepsUntilIdle(w);
  EXPECT_EQ(keys.frame, 31u);
  EXPECT_EQ(C(1), 1);
  // A key-waiting message with choices: the first 20 frames ignore the keys,
  // then down moves to the second answer and button 1 takes it.
  keys = ScriptedKeys();
  keys.frames.assign(30, {0, 0});
  keys.frames[5] = {0, 1};  // too early: ignored
  keys.frames[22] = {kInputDown, 0};
  keys.frames[25] = {0, 1};
  cEdCmd ask = WithParams(Cmd(kCmdMessage, 0), {{8, 1}, {19, 1}, {20, 1}});
  ask.m_strText = "Which?\n#R7.Yes\n#R-3.No";
  g_lstStageChara.clear();
  cStageChara& m = Make({ask});
  StepsUntilIdle(m);
  EXPECT_EQ(keys.frame, 26u);
  EXPECT_EQ(m.m_vFlows[0].m_Vars.m_nA, -3);
  EXPECT_EQ(scene->m_Wait.m_bActive, 0);
  // A timed freezing message ends by time: 1 tenth is 6 frames.
  keys = ScriptedKeys();
  cEdCmd timed = WithParams(Cmd(kCmdMessage, 0), {{6, 2}, {7, 1}, {8, 1}});
  g_lstStageChara.clear();
  cStageChara& t = Make({timed});
  StepsUntilIdle(t);
  EXPECT_EQ(keys.frame, 7u);
  SetPlayShell(nullptr);
  g_lpKeys = nullptr;
  SetInlineSends(false);
}

// ---- warp, target, status 2, vanish, item ---------------------------------------------

TEST_F(CmdTest, WarpTable) {
  auto warp = [](int type, int dir, int dist, std::function<void(cEdMove&)> more = nullptr) {
    cEdCmd k = WithParams(Cmd(kCmdWarp, 0), {{0, 1}});
    if (!k.m_Move) k.m_Move.Create();
    k.m_Move->m_nDestType = static_cast<std::uint8_t>(type);
    k.m_Move->m_nDirection = static_cast<std::uint8_t>(dir);
    k.m_Move->m_nDistance = static_cast<std::int16_t>(dist);
    if (more) more(*k.m_Move);
    return k;
  };
  const struct {
    const char* name;
    cEdCmd cmd;
    int flying;
    double dx, dy;
    int result;
  } cases[] = {
      {"left 2 hbl", warp(0, 2, 2), 0, -32, 0, 1},
      {"front facing left", warp(0, 0, 1), 0, -16, 0, 1},
      {"diagonal 4 hbl", warp(0, 11, 4), 1, 64 * 0.7071067811865476, 64 * 0.7071067811865476, 1},
      {"up into a ceiling fails", warp(0, 6, 2), 2, 0, 0, 2},
      {"out of the stage fails", warp(0, 2, 200), 0, 0, 0, 2},
      {"relative target", warp(5, 0, 0, [](cEdMove& m) {
         m.m_bTargetX = 1;
         m.m_nTargetUnit = 1;
         m.m_nTargetDotX = 40;
       }), 0, 40, 0, 1},
      {"absolute target cell centre", warp(5, 0, 0, [](cEdMove& m) {
         m.m_bTargetX = m.m_bTargetY = 1;
         m.m_nCoordType = 1;
         m.m_nTargetX = 2;
         m.m_nTargetY = 3;
       }), 1, 320 + 64 + 16 - 16 + 0.5 - 480, 320 + 96 + 16 - 16 + 0.5 - 480, 1},
  };
  PutSolid(15, 14);  // above the character at cell (15, 15)
  for (const auto& t : cases) {
    g_lstStageChara.clear();
    cStageChara& c = Make({t.cmd}, 480, 480, t.flying);
    StepsUntilIdle(c);
    EXPECT_NEAR(c.m_rcHit.m_dLeft - 480, t.dx, 1e-9) << t.name;
    EXPECT_NEAR(c.m_rcHit.m_dTop - 480, t.dy, 1e-9) << t.name;
    EXPECT_EQ(c.m_vFlows[0].m_Vars.m_nA, t.result) << t.name;
  }
  // From a target: the graphic centres meet, then the offset.
  g_lstStageChara.clear();
  cStageChara& c = Make({warp(1, 3, 2)}, 480, 480, 1);
  cStageChara& t = Make({}, 600, 520, 1, 3);
  c.SetTargetSlot(0, &t);
  StepsUntilIdle(c);
  EXPECT_EQ(c.m_rcHit.m_dLeft, 600 + 32);  // "右": to the right of the target
  EXPECT_EQ(c.m_rcHit.m_dTop, 520);
}

TEST_F(CmdTest, WarpToPointsTable) {
  auto point = [](int coord, int x, int y, std::function<void(cEdMove&)> more = nullptr) {
    cEdCmd k = WithParams(Cmd(kCmdWarp, 0), {{0, 1}});
    if (!k.m_Move) k.m_Move.Create();
    cEdMove& m = *k.m_Move;
    m.m_nDestType = 5;
    m.m_nCoordType = static_cast<std::uint8_t>(coord);
    m.m_nTargetUnit = 1;
    m.m_bTargetX = m.m_bTargetY = 1;
    m.m_nTargetDotX = static_cast<std::int16_t>(x);
    m.m_nTargetDotY = static_cast<std::int16_t>(y);
    if (more) more(m);
    return k;
  };
  auto mirrored = [](cEdMove& m) { m.m_bMirrorX = m.m_bMirrorY = 1; };
  auto onlyX = [](cEdMove& m) { m.m_bTargetY = 0; };
  const struct {
    const char* name;
    cEdCmd cmd;
    int faceRight;
    double left, top;
    int result, fixed;
  } cases[] = {
      {"relative", point(0, 40, -20), 0, 480 + 40, 480 - 20, 1, 0},
      {"relative, mirrored facing left", point(0, 40, -20, mirrored), 0, 480 + 40, 480 - 20, 1, 0},
      {"relative, mirrored facing right", point(0, 40, -20, mirrored), 1, 480 - 40, 480 + 20, 1, 0},
      {"screen point, the drawing holds it", point(2, 100, 50), 0, 100 + 400 - 16 + 0.5, 50 + 350 - 16 + 0.5, 1, 1},
      {"absolute, x only", point(1, 200, 0, onlyX), 0, 200 + 320 - 16 + 0.5, 480, 1, 0},
      {"absolute outside the stage", point(1, -400, 0), 0, 480, 480, 2, 0},
  };
  for (const auto& t : cases) {
    g_lstStageChara.clear();
    scene->m_AxisX.m_dPos = 400;
    scene->m_AxisY.m_dPos = 350;
    cStageChara& c = Make({t.cmd}, 480, 480, 1);
    c.m_bFaceRight = t.faceRight;
    c.m_bFixScreenX = 1;  // a warp first lets go of an earlier hold
    StepsUntilIdle(c);
    EXPECT_EQ(c.m_rcHit.m_dLeft, t.left) << t.name;
    EXPECT_EQ(c.m_rcHit.m_dTop, t.top) << t.name;
    EXPECT_EQ(c.m_vFlows[0].m_Vars.m_nA, t.result) << t.name;
    EXPECT_EQ(c.m_bFixScreenX, t.fixed) << t.name;
    EXPECT_EQ(c.m_bFixScreenY, t.fixed) << t.name;
    if (t.fixed) {
      EXPECT_EQ(c.m_nFixScreenX, c.m_rcScreen.m_nLeft) << t.name;
      EXPECT_EQ(c.m_nFixScreenY, c.m_rcScreen.m_nTop) << t.name;
    }
  }
  // From an empty target slot: nothing moves and the warp reports failure.
  g_lstStageChara.clear();
  cEdCmd fromTarget = WithParams(Cmd(kCmdWarp, 0), {{0, 1}});
  if (!fromTarget.m_Move) fromTarget.m_Move.Create();
  fromTarget.m_Move->m_nDestType = 2;
  fromTarget.m_Move->m_nDistance = 3;
  cStageChara& c = Make({fromTarget}, 480, 480, 1);
  StepsUntilIdle(c);
  EXPECT_EQ(c.m_rcHit.m_dLeft, 480);
  EXPECT_EQ(c.m_vFlows[0].m_Vars.m_nA, 2);
}

TEST_F(CmdTest, SetTargetTable) {
  auto target = [](std::vector<std::pair<int, int>> p) {
    p.push_back({16, 1});
    return WithParams(Cmd(kCmdTarget, 0), p);
  };
  cStageChara& c = Make({target({{0, 0}, {1, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 1}})});
  cStageChara& near = Make({}, 560, 480, 0, 3);
  cStageChara& far = Make({}, 900, 480, 0, 4);
  near.m_nFaction = 2;
  far.m_nFaction = 1;
  c.m_nFaction = 1;
  scene->m_vecGroupChara.assign(kFactionCount, {});
  scene->m_vecGroupChara[1] = {&c, &far};
  scene->m_vecGroupChara[2] = {&near};
  for (cChara* k : {static_cast<cChara*>(&c), static_cast<cChara*>(&near), static_cast<cChara*>(&far)})
    k->UpdateScreenRect();
  // "最も近いキャラ", all factions, not itself: the nearer of the others.
  StepsUntilIdle(c);
  EXPECT_EQ(c.Target(0), &near);
  EXPECT_EQ(c.m_vFlows[0].m_Vars.m_nA, 1);
  EXPECT_EQ(c.m_vFlows[0].m_Vars.m_nB, 1);
  // By ID with nobody of that ID and "ターゲットを変更しない": kept, B 2.
  c.m_Def.m_vFlow[0].m_vCmd[0] = target({{0, 0}, {1, 3}, {2, 1}, {3, 1}, {9, 1}, {10, 77}, {15, 1}});
  c.SetFlows(nullptr, 0, 0);
  StepsUntilIdle(c);
  EXPECT_EQ(c.Target(0), &near);
  EXPECT_EQ(c.m_vFlows[0].m_Vars.m_nA, 1);
  EXPECT_EQ(c.m_vFlows[0].m_Vars.m_nB, 2);
  // ... and with "ターゲット無し" the slot empties.
  c.m_Def.m_vFlow[0].m_vCmd[0] = target({{0, 0}, {1, 3}, {2, 1}, {3, 1}, {9, 1}, {10, 77}, {15, 0}});
  c.SetFlows(nullptr, 0, 0);
  StepsUntilIdle(c);
  EXPECT_EQ(c.Target(0), nullptr);
  EXPECT_EQ(c.m_vFlows[0].m_Vars.m_nA, 2);
  EXPECT_TRUE(near.m_vReferrers.empty());
  // The hero, itself, its own target in another slot.
  c.m_Def.m_vFlow[0].m_vCmd[0] = target({{0, 1}, {1, 0}});
  c.SetFlows(nullptr, 0, 0);
  StepsUntilIdle(c);
  EXPECT_EQ(c.Target(1), hero);
  c.m_Def.m_vFlow[0].m_vCmd[0] = target({{0, 2}, {1, 8}});
  c.SetFlows(nullptr, 0, 0);
  StepsUntilIdle(c);
  EXPECT_EQ(c.Target(2), hero);
}

TEST_F(CmdTest, Status2Table) {
  cStageChara& c = Make({});
  auto run = [&](cChara& who, std::vector<std::pair<int, int>> p) {
    p.push_back({5, 1});
    who.m_Def.m_vFlow.clear();
    cEdFlow f;
    f.m_nTiming = 26;
    f.m_vCmd.push_back(WithParams(Cmd(23, 0), p));
    who.m_Def.m_vFlow.push_back(f);
    who.SetFlows(nullptr, 0, 0);
    StepsUntilIdle(who);
    return who.m_vFlows[0].m_Vars.m_nA;
  };
  EXPECT_EQ(run(c, {{0, 0}, {1, 1}, {2, 1}}), 1);
  EXPECT_EQ(c.m_Def.m_bTransparent, 1);
  EXPECT_EQ(run(c, {{0, 0}, {1, 4}, {2, 2}}), 1);
  EXPECT_EQ(c.m_Def.m_nInvincible, 2);
  EXPECT_EQ(run(c, {{0, 0}, {1, 6}, {2, 1}}), 1);
  EXPECT_EQ(c.m_bAutoScrollSync, 1);
  // "飛行" of a computer-controlled character: nothing, 2.
  EXPECT_EQ(run(c, {{0, 0}, {1, 3}, {2, 1}}), 2);
  EXPECT_EQ(c.m_Def.m_nFlying, 0);
  // An empty target slot: 2.
  EXPECT_EQ(run(c, {{0, 2}, {1, 1}, {2, 0}}), 2);
  // "消滅" of a target: vanished, and the scene checks defeats.
  cStageChara& t = Make({}, 700, 480, 0, 3);
  c.SetTargetSlot(0, &t);
  EXPECT_EQ(run(c, {{0, 1}, {1, 0}}), 1);
  EXPECT_EQ(t.m_bVanished, 1);
  EXPECT_EQ(scene->m_bCheckDefeat, 1);
  // The stage's horizontal auto-scroll speed.
  g_bAutoScrollX = 1;
  EXPECT_EQ(run(c, {{0, 5}, {1, 0}, {2, 30}}), 1);
  EXPECT_EQ(g_nScrollSpeedX, 30);
  EXPECT_NEAR(scene->m_AxisX.m_dAutoSpeed, 3.0, 1e-12);
  g_bAutoScrollX = 0;
  g_nScrollSpeedX = 0;
}

// "飛行" on the hero is the hero's flying change: the ranges of the new mode,
// the countdown of the change, the saved position to go back to ("位置記憶",
// "圧死回避"), and no speeds kept from flying.  "巨大化" re-sorts the hero's
// displayed ranges by their new sizes.
TEST_F(CmdTest, Status2FlyingAndGiantOfTheHero) {
  g_Stage.m_nHeroWalkBlockW = 24, g_Stage.m_nHeroWalkBlockH = 28;
  g_Stage.m_nHeroFlyBlockW = 20, g_Stage.m_nHeroFlyBlockH = 20;
  g_Stage.m_nHeroItemW = 40, g_Stage.m_nHeroItemH = 4;
  auto run = [&](std::vector<std::pair<int, int>> p) {
    hero->m_Def.m_vFlow.clear();
    cEdFlow f;
    f.m_nTiming = 26;
    f.m_vCmd.push_back(WithParams(Cmd(23, 0), p));
    hero->m_Def.m_vFlow.push_back(f);
    hero->SetFlows(nullptr, 0, 0);
    StepsUntilIdle(*hero);
  };
  const cHitRect before = hero->m_rcHit;
  run({{0, 0}, {1, 3}, {2, 1}, {3, 1}, {4, 1}});
  EXPECT_EQ(hero->m_Def.m_nFlying, 1);
  EXPECT_EQ(hero->m_bFlying, 1);
  EXPECT_EQ(hero->m_nHitW, 20);
  EXPECT_EQ(hero->m_nHitH, 20);
  EXPECT_EQ(hero->m_nFlyChangeDelay, 2);
  EXPECT_EQ(hero->m_bPosSaved, 1);
  EXPECT_EQ(hero->m_bRestorePos, 1);
  EXPECT_DOUBLE_EQ(hero->m_rcSavedPos.m_dLeft, before.m_dLeft);
  EXPECT_DOUBLE_EQ(hero->m_rcSavedPos.m_dTop, before.m_dTop);
  EXPECT_EQ(hero->m_bInAir, 1);
  // Back to walking: the flying inertia goes; no position saved this time.
  hero->m_dInertiaX = 2.5;
  hero->m_bPosSaved = 0;
  hero->m_bRestorePos = 0;
  run({{0, 0}, {1, 3}, {2, 0}});
  EXPECT_EQ(hero->m_bFlying, 0);
  EXPECT_EQ(hero->m_nHitW, 24);
  EXPECT_EQ(hero->m_dInertiaX, 0);
  EXPECT_EQ(hero->m_bPosSaved, 0);
  EXPECT_EQ(hero->m_bRestorePos, 0);

  // Twice the size: the displayed ranges take their new sizes (the hit box
  // 48 x 56, the item range 80 x 8), largest first.
  hero->BuildRangeDisplay();
  run({{0, 0}, {1, 5}, {2, 2}});
  ASSERT_EQ(hero->m_vRangeDisplay.GetSize(), 4);
  long long previous = -1;
  for (const cRangeDisplay& e : hero->m_vRangeDisplay) {
    if (e.m_nKind == 0) { EXPECT_EQ(std::make_pair(e.m_nW, e.m_nH), std::make_pair(48, 56)); }
    if (e.m_nKind == 2) { EXPECT_EQ(std::make_pair(e.m_nW, e.m_nH), std::make_pair(80, 8)); }
    const long long area = static_cast<long long>(e.m_nW) * e.m_nH;
    if (previous >= 0) { EXPECT_LE(area, previous); }
    previous = area;
  }
}

TEST_F(CmdTest, VanishTable) {
  scene->m_vecGroupChara.assign(kFactionCount, {});
  scene->m_vecGroupShot.assign(kFactionCount, {});
  cStageChara& c = Make({WithParams(Cmd(24, 0), {{0, 0}, {1, 0}, {2, 1}, {3, 1}})});
  c.m_nFaction = 1;
  scene->m_vecGroupChara[0] = {hero};
  scene->m_vecGroupChara[1] = {&c};
  // The hero's faction: the hero's HP becomes 0, it is not removed.
  StepsUntilIdle(c);
  EXPECT_EQ(hero->m_nHP, 0);
  EXPECT_EQ(hero->m_bVanished, 0);
  EXPECT_EQ(c.m_vFlows[0].m_Vars.m_nA, 1);
  hero->m_nHP = 10;
  // Children and their shots: a child and a grandchild go, and the child's shot.
  cStageChara& child = Make({}, 600, 480, 0, 3);
  cStageChara& grandchild = Make({}, 640, 480, 0, 4);
  child.SetParent(&c);
  grandchild.SetParent(&child);
  scene->m_vecGroupChara[1] = {&c, &child, &grandchild};
  cShot& own = scene->m_lstShot.emplace_back();
  cShot& childShot = scene->m_lstShot.emplace_back();
  own.m_bPresent = childShot.m_bPresent = 1;
  SetShotOwner(own, &c);
  SetShotOwner(childShot, &child);
  scene->m_vecGroupShot[1] = {&own, &childShot};
  c.m_Def.m_vFlow[0].m_vCmd[0] = WithParams(Cmd(24, 0), {{0, 5}, {3, 1}});
  c.SetFlows(nullptr, 0, 0);
  StepsUntilIdle(c);
  EXPECT_EQ(child.m_bVanished, 1);
  EXPECT_EQ(grandchild.m_bVanished, 1);
  EXPECT_EQ(c.m_bVanished, 0);
  EXPECT_EQ(c.m_vFlows[0].m_Vars.m_nA, 2);
  EXPECT_EQ(c.m_vFlows[0].m_Vars.m_nB, 1);
  ASSERT_EQ(scene->m_lstShot.size(), 1u);
  EXPECT_EQ(&scene->m_lstShot.front(), &own);
  // Shots while the scene goes through its shots are only flagged.
  scene->m_bInCollision = 1;
  c.m_Def.m_vFlow[0].m_vCmd[0] = WithParams(Cmd(24, 0), {{0, 3}});
  c.SetFlows(nullptr, 0, 0);
  StepsUntilIdle(c);
  EXPECT_EQ(scene->m_lstShot.size(), 1u);
  EXPECT_EQ(own.m_bPresent, 0);
  scene->m_bInCollision = 0;
}

// ---- presentation and sound ------------------------------------------------------------

TEST_F(CmdTest, PresentationTable) {
  g_Database.m_vecEffect.resize(2);
  g_Database.m_vecEffect[1].m_nWidth = 64;
  g_Database.m_vecEffect[1].m_nHeight = 32;
  g_Database.m_vecEffect[1].m_vecFrame.clear();
  for (int t : {2, 2, 3}) {
    cEdEffectFrame f;
    f.m_nTime = t;
    g_Database.m_vecEffect[1].m_vecFrame.push_back(f);
  }
  g_Database.m_vecPicture.resize(3);
  g_Database.m_vecPicture[1].m_sPath = "bmp\\pic.bmp";
  g_Database.m_vecPicture[2].m_sPath = "C:\\elsewhere\\pic.bmp";
  g_Stage.m_vBack.resize(8);
  cStageChara& c = Make({WithParams(Cmd(29, 0), {{0, 1}, {1, 0}, {7, 150}, {8, 1}}),  // effect, frozen
                         WithParams(Cmd(26, 0), {{0, 4}, {1, 12}, {2, 3}}),             // graphic
                         WithParams(Cmd(34, 0), {{0, 2}, {1, 0}}),                       // background 2 shown
                         WithParams(Cmd(34, 0), {{0, 9}, {1, 0}}),                       // background 9: none
                         WithParams(Cmd(31, 0), {{0, 3}, {1, 1}, {2, 1}}),               // screen effect
                         WithParams(Cmd(32, 0), {{0, 1}, {1, 1}, {12, 1}, {13, 3}}),     // picture
                         WithParams(Cmd(32, 0), {{0, 2}}),                               // outside: refused
                         WithParams(Cmd(32, 0), {{0, 0}}),                               // erase all
                         WithParams(Cmd(33, 0), {{0, 255}}),                             // screen colour
                         WithParams(Cmd(36, 0), {{0, 2}, {1, 1}}),                       // music
                         WithParams(Cmd(35, 0), {{0, 6}}),                               // sound
                         WithParams(Cmd(30, 0), {{0, 0}})});
  StepsUntilIdle(c);
  ASSERT_EQ(scene->m_lstEffect.size(), 1u);
  const cEffect& e = scene->m_lstEffect.front();
  EXPECT_EQ(e.m_nWidth, 96);
  EXPECT_EQ(e.m_nHeight, 48);
  // Centred on the screen, whose top left is the camera's position.
  EXPECT_EQ(e.m_dX, scene->m_AxisX.m_dPos + 320 - 48);
  EXPECT_EQ(e.m_dY, scene->m_AxisY.m_dPos + 240 - 24);
  EXPECT_EQ(c.m_Def.m_nGraphicKind, 4);
  EXPECT_EQ(c.m_Def.m_nGraphicNo, 12);
  EXPECT_EQ(c.m_nGraphic, 12);
  EXPECT_EQ(c.m_Def.m_nGraphicShift, 3);
  EXPECT_EQ(g_Stage.m_vBack[1].m_bShowAtStart, 1);
  ASSERT_EQ(host.pictures.size(), 1u);
  EXPECT_EQ(host.pictures[0].m_strFile, "bmp\\pic.bmp");
  EXPECT_EQ(host.pictures[0].m_nCharaId, c.m_nObjectNo);
  EXPECT_EQ(host.pictures[0].m_nId, 3);
  EXPECT_EQ(g_Boxes.size(), 1u);  // the picture outside the project is reported
  EXPECT_EQ(host.log, (std::vector<std::string>{"hold 2 42 0", "screen effect 3 1 1", "erase pictures 0 0",
                                                "colour 255", "bgm 2 1", "sound 6"}));
  // The sound command of an off-screen character with the quiet option: nothing;
  // on screen it plays.
  cEdCmd sound = WithParams(Cmd(35, 0), {{0, 6}});
  sound.m_bQuietOffscreen = 0;
  g_lstStageChara.clear();
  host.log.clear();
  cStageChara& far = Make({sound, WithParams(Cmd(35, 0), {{0, 8}})}, 3000, 480);
  StepsUntilIdle(far);
  EXPECT_EQ(host.log, (std::vector<std::string>{"sound 6"}));
  // A picture the host cannot load is reported and the play goes on.
  host.pictureLoads = 0;
  g_Boxes.clear();
  g_lstStageChara.clear();
  cStageChara& p = Make({WithParams(Cmd(32, 0), {{0, 1}}), Code("C1 = 1")});
  StepsUntilIdle(p);
  EXPECT_EQ(g_Boxes.size(), 1u);
  EXPECT_EQ(C(1), 1);
  EXPECT_FALSE(g_bErrorStop);
  g_Database.m_vecEffect.clear();
  g_Database.m_vecPicture.clear();
  g_Stage.m_vBack.clear();
}

TEST_F(CmdTest, EffectPlacementTable) {
  g_Database.m_vecEffect.resize(2);
  cEdEffect& e = g_Database.m_vecEffect[1];
  e.m_nWidth = 64;
  e.m_nHeight = 48;
  scene->m_AxisX.m_dPos = 100;
  scene->m_AxisY.m_dPos = 50;
  const double m = kMarginPixels;
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> params;  // besides the effect number
    double x, y;
    int w, h;
  } cases[] = {
      {"screen centre, 150 %", {{1, 0}, {7, 150}}, 100 + 320 - 48, 50 + 240 - 36, 96, 72},
      {"screen centre with offsets", {{1, 0}, {4, 5}, {5, -7}, {7, 100}}, 100 + 320 - 32 + 5, 50 + 240 - 24 - 7, 64, 48},
      {"33 % rounds each size", {{1, 0}, {7, 33}}, 100 + 320 - 10, 50 + 240 - 8, 21, 16},
      {"screen blocks, top left", {{1, 3}, {2, 2}, {3, 3}, {7, 100}}, 100 + 64, 50 + 96, 64, 48},
      {"screen dots, top left", {{1, 3}, {2, 2}, {3, 3}, {7, 100}, {9, 1}}, 100 + 2, 50 + 3, 64, 48},
      {"screen blocks, centred", {{1, 4}, {2, 2}, {3, 3}, {7, 100}}, 100 + 64 - 32 + 16, 50 + 96 - 24 + 16, 64, 48},
      {"screen dots, centred", {{1, 4}, {2, 2}, {3, 3}, {7, 100}, {9, 1}}, 100 + 2 - 32, 50 + 3 - 24, 64, 48},
      {"stage dots, top left", {{1, 5}, {2, 2}, {3, 3}, {7, 100}, {9, 1}}, m + 2, m + 3, 64, 48},
      {"stage blocks, centred", {{1, 6}, {2, 2}, {3, 3}, {7, 100}}, m + 64 - 32 + 16, m + 96 - 24 + 16, 64, 48},
  };
  for (const auto& t : cases) {
    g_lstStageChara.clear();
    scene->m_lstEffect.clear();
    std::vector<std::pair<int, int>> params = t.params;
    params.push_back({0, 1});
    cStageChara& c = Make({WithParams(Cmd(29, 0), params)});
    StepsUntilIdle(c);
    ASSERT_EQ(scene->m_lstEffect.size(), 1u) << t.name;
    const cEffect& got = scene->m_lstEffect.front();
    EXPECT_EQ(got.m_dX, t.x) << t.name;
    EXPECT_EQ(got.m_dY, t.y) << t.name;
    EXPECT_EQ(got.m_nWidth, t.w) << t.name;
    EXPECT_EQ(got.m_nHeight, t.h) << t.name;
    EXPECT_EQ(got.m_nLayer, 0) << t.name;
  }
  // At the character's or the first hero's centre, in front of characters;
  // effect 0 clears the list.
  g_lstStageChara.clear();
  scene->m_lstEffect.clear();
  cStageChara& c = Make({WithParams(Cmd(29, 0), {{0, 1}, {1, 1}, {6, 1}, {7, 100}}),
                         WithParams(Cmd(29, 0), {{0, 1}, {1, 2}, {7, 100}})});
  hero->UpdateScreenRect();
  StepsUntilIdle(c);
  ASSERT_EQ(scene->m_lstEffect.size(), 2u);
  EXPECT_EQ(scene->m_lstEffect.front().m_dX, c.ScreenCentreX() + 100 - 32);
  EXPECT_EQ(scene->m_lstEffect.front().m_dY, c.ScreenCentreY() + 50 - 24);
  EXPECT_EQ(scene->m_lstEffect.front().m_nLayer, 1);
  EXPECT_EQ(scene->m_lstEffect.back().m_dX, hero->ScreenCentreX() + 100 - 32);
  EXPECT_TRUE(host.log.empty()) << "no freeze, no hold";
  g_lstStageChara.clear();
  cStageChara& clear = Make({WithParams(Cmd(29, 0), {{0, 0}})});
  StepsUntilIdle(clear);
  EXPECT_TRUE(scene->m_lstEffect.empty());
  // While the program closes during a freeze the command does nothing.
  scene->m_bCloseRequested = 1;
  g_lstStageChara.clear();
  cStageChara& closing = Make({WithParams(Cmd(29, 0), {{0, 1}, {7, 100}, {8, 1}})});
  StepsUntilIdle(closing);
  EXPECT_TRUE(scene->m_lstEffect.empty());
  EXPECT_TRUE(host.log.empty());
  scene->m_bCloseRequested = 0;
  g_Database.m_vecEffect.clear();
}

TEST_F(CmdTest, BackgroundsAnimationSetsAndMusic) {
  g_Stage.m_vBack.resize(8);
  for (auto& b : g_Stage.m_vBack) b.m_bShowAtStart = 1;
  const struct {
    int number, how;
    std::vector<int> shown;  // layers 1-3 afterwards
  } cases[] = {
      {1, 1, {0, 1, 1}}, {1, 2, {1, 1, 1}}, {3, 2, {1, 1, 0}}, {3, 2, {1, 1, 1}},
      {2, 3, {1, 1, 1}},  // no such way: nothing
      {0, 1, {1, 1, 1}},  {9, 1, {1, 1, 1}}, {-1, 1, {1, 1, 1}},
  };
  for (const auto& t : cases) {
    g_lstStageChara.clear();
    cStageChara& c = Make({WithParams(Cmd(34, 0), {{0, t.number}, {1, t.how}})});
    StepsUntilIdle(c);
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) shown.push_back(g_Stage.m_vBack[static_cast<size_t>(i)].m_bShowAtStart);
    EXPECT_EQ(shown, t.shown) << t.number << " " << t.how;
  }
  g_Stage.m_vBack.clear();
  // The animation set changes to the one named; music carries its loop flag.
  g_Database.m_vecAnimeSet.push_back(g_Database.m_vecAnimeSet[0]);
  g_lstStageChara.clear();
  cStageChara& c = Make({WithParams(Cmd(27, 0), {{0, 1}}), WithParams(Cmd(36, 0), {{0, 4}, {1, 0}})});
  StepsUntilIdle(c);
  EXPECT_EQ(c.m_nAnimeSet, 1);
  EXPECT_EQ(host.log, (std::vector<std::string>{"bgm 4 0"}));
}

TEST_F(CmdTest, AnimeCommandPutsItsRequestFirstAndEnds) {
  g_Database.m_vecAnime.resize(3);
  cEdAnimePattern p;
  p.m_nFrame = 5;
  p.m_nTime = 1;
  g_Database.m_vecAnime[2].m_vecPattern.push_back(p);
  cStageChara& c = Make({WithParams(Cmd(28, 0), {{0, 2}})});
  StepsUntilIdle(c);
  ASSERT_EQ(c.m_lstAnimeReq.size(), 1u);
  EXPECT_EQ(c.m_lstAnimeReq.front().m_nAnime, 2);
  EXPECT_EQ(c.m_lstAnimeReq.front().m_nFlowKey, c.m_vFlows[0].m_nSerial);
  c.m_Def.m_vFlow[0].m_vCmd[0] = WithParams(Cmd(28, 0), {{0, 2}, {1, 1}});
  c.SetFlows(nullptr, 0, 0);
  StepsUntilIdle(c);
  EXPECT_TRUE(c.m_lstAnimeReq.empty());
  g_Database.m_vecAnime.clear();
}

// The hero's result of an item get is the step's stage-end request: an
// item without effect takes back a clear asked earlier in the step.
TEST_F(CmdTest, ItemGetReplacesAnEarlierStageEndRequest) {
  g_CommonPalette.m_vItem.resize(2);
  cStageChara& c = Make({WithParams(Cmd(kCmdStageClear, 0), {{0, 0}}), WithParams(Cmd(25, 0), {{0, 0}, {1, 1}})});
  StepsUntilIdle(c);
  EXPECT_EQ(scene->m_nStageEndRequest, 0);
  g_CommonPalette.m_vItem.clear();
}

}  // namespace
