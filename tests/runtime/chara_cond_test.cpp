#include <gtest/gtest.h>

#include "runtime/chara_cond.h"
#include "runtime_fixture.h"

namespace {

cCond StatusFlag(int subject, int item, int compare, int value) {
  cCond c;
  c.m_nKind = kCondStatusFlag;
  c.m_nSubject = static_cast<std::uint8_t>(subject);
  c.m_nItem = static_cast<std::uint8_t>(item);
  c.m_nCompare = static_cast<std::uint8_t>(compare);
  c.m_nVarIndex = static_cast<std::int16_t>(value);
  return c;
}
cCond State(int subject, int item, int truth) {
  cCond c;
  c.m_nKind = kCondState;
  c.m_nSubject = static_cast<std::uint8_t>(subject);
  c.m_nItem = static_cast<std::uint8_t>(item);
  c.m_nCompare = static_cast<std::uint8_t>(truth);
  return c;
}
cCond Distance(int subject, int axis, int halfBlocks, int dots, int truth) {
  cCond c;
  c.m_nKind = kCondDistance;
  c.m_nSubject = static_cast<std::uint8_t>(subject);
  c.m_nAxis = static_cast<std::uint8_t>(axis);
  c.m_nValue = halfBlocks;
  c.m_nRightVarIndex = static_cast<std::int16_t>(dots);
  c.m_nCompare = static_cast<std::uint8_t>(truth);
  return c;
}

class CharaCondTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    def.m_nHP = 10;
    hero = &g_vecHero.emplace_back();
    cEdChara h = def;
    h.m_nControl = 0;
    SetUpChara(*hero, h, 600, 400, 32, 32, 1);
    me = &g_lstStageChara.emplace_back();
    SetUpChara(*me, def, 400, 400, 32, 32, 2);
    other = &g_lstStageChara.emplace_back();
    SetUpChara(*other, def, 480, 400, 32, 32, 3);
  }
  cEdChara def;
  cHero* hero = nullptr;
  cStageChara* me = nullptr;
  cStageChara* other = nullptr;
};

TEST(RangeEdgesTest, Table) {
  const struct {
    int p, s, lo, hi, edges, low, high;
  } cases[] = {
      {100, 32, 0, 0, 1, 100, 132},   // the span itself
      {100, 32, 0, 0, 0, 116, 116},   // only the centre
      {100, 32, 10, 10, 1, 90, 142},  // extended both ways
      {100, 32, 0, 20, 0, 116, 152},  // forward (right): centre to beyond the edge
      {100, 32, 20, 0, 0, 80, 116},   // backward
      {100, 33, 0, 0, 1, 100, 132},   // integer halving
  };
  for (const auto& t : cases) {
    int low = 0, high = 0;
    RangeEdges(t.p, t.s, t.lo, t.hi, t.edges, &low, &high);
    EXPECT_EQ(low, t.low) << t.p << " " << t.s << " " << t.lo << " " << t.hi;
    EXPECT_EQ(high, t.high) << t.p << " " << t.s << " " << t.lo << " " << t.hi;
  }
}

TEST_F(CharaCondTest, StatusFlagTable) {
  other->m_Def.m_nGiant = 4;
  other->m_Def.m_bTransparent = 1;
  me->m_Def.m_nInvincible = 2;
  me->m_Def.m_bFixedDir = 0;
  me->SetTargetSlot(0, other);
  g_bAutoScrollX = 1;
  g_bAutoScrollY = 0;
  const struct {
    cCond cond;
    int expect;
  } cases[] = {
      {StatusFlag(1, 5, 2, 4), 1},   // target's giant factor 4 at least 4
      {StatusFlag(1, 5, 4, 4), 0},   // greater than 4: no
      {StatusFlag(0, 5, 0, 1), 1},   // own factor 1
      {StatusFlag(1, 1, 0, 1), 1},   // transparent target
      {StatusFlag(0, 4, 0, 2), 1},   // invincibility kind 2
      {StatusFlag(0, 2, 0, 0), 1},   // facing not fixed
      {StatusFlag(2, 5, 2, 0), 0},   // empty target 2
      {StatusFlag(0, 0, 0, 0), 0},   // "消滅" is never true
      {StatusFlag(5, 0, 0, 1), 1},   // horizontal auto-scroll on
      {StatusFlag(5, 1, 0, 1), 0},   // vertical auto-scroll off
      {StatusFlag(5, 2, 0, 0), 0},   // other stage kinds never hold
      {StatusFlag(0, 5, 6, 0), 1},   // every factor is a multiple of 0
  };
  for (const auto& t : cases)
    EXPECT_EQ(me->CheckStatus2(t.cond), t.expect)
        << "subject " << int(t.cond.m_nSubject) << " item " << int(t.cond.m_nItem);
  g_bAutoScrollX = 0;
}

TEST_F(CharaCondTest, StateTable) {
  me->SetTargetSlot(0, other);
  me->m_bFaceRight = 1;
  other->m_bFaceRight = 0;
  me->m_bInAir = 0;
  me->m_bJumped = 0;
  other->m_bInAir = 1;
  me->m_bOnScreen = 1;
  const struct {
    cCond cond;
    int expect;
  } cases[] = {
      {State(0, 1, 0), 1},  // facing right
      {State(0, 0, 0), 0},
      {State(0, 0, 1), 1},  // inverted
      {State(1, 0, 0), 1},  // target faces left
      {State(2, 1, 0), 0},  // empty target 2: false
      {State(2, 1, 1), 0},  // ... whatever the truth
      {State(0, 2, 0), 1},  // standing on a block
      {State(1, 2, 0), 0},  // target in the air
      {State(0, 3, 0), 1},  // on screen this frame
      {State(0, 4, 0), 1},  // exists
      {State(1, 4, 0), 1},
      {State(2, 4, 0), 0},
      {State(2, 4, 1), 1},  // "does not exist" for an empty slot
  };
  for (const auto& t : cases)
    EXPECT_EQ(me->CheckStatus3(t.cond), t.expect)
        << "subject " << int(t.cond.m_nSubject) << " item " << int(t.cond.m_nItem) << " truth "
        << int(t.cond.m_nCompare);
  other->m_bDead = 1;
  EXPECT_EQ(me->CheckStatus3(State(1, 4, 0)), 0);  // a defeated target does not exist
  other->m_bDead = 0;
  // A flying character never stands on a block; one riding a block character does.
  me->m_bFlying = 1;
  EXPECT_EQ(me->CheckStatus3(State(0, 2, 0)), 0);
  me->m_bFlying = 0;
  me->m_bInAir = 1;
  me->m_bRiding = 1;
  EXPECT_EQ(me->CheckStatus3(State(0, 2, 0)), 1);
}

TEST_F(CharaCondTest, DistanceTable) {
  me->SetTargetSlot(0, other);
  // me: graphic 400..431, other: 480..511 (screen positions follow the camera at 0).
  const struct {
    const char* name;
    double otherX, otherY;
    int faceRight;
    cCond cond;
    int expect;
  } cases[] = {
      {"0 hbl, overlapping graphics", 420, 400, 0, Distance(1, 0, 0, 0, 0), 1},
      {"0 hbl, apart", 480, 400, 0, Distance(1, 0, 0, 0, 0), 0},
      {"0 hbl, touching edge", 431, 400, 0, Distance(1, 0, 0, 0, 0), 1},
      {"3 hbl reach 48 dots", 480, 400, 0, Distance(1, 0, 3, 0, 0), 1},
      {"2 hbl + 15 dots short", 480, 400, 0, Distance(1, 0, 2, 15, 0), 0},
      {"outside, truth 1", 480, 400, 0, Distance(1, 0, 2, 15, 1), 1},
      {"forward facing right", 480, 400, 1, Distance(1, 1, 4, 0, 0), 1},
      {"forward facing left misses", 480, 400, 0, Distance(1, 1, 4, 0, 0), 0},
      {"behind facing left", 480, 400, 0, Distance(1, 2, 4, 0, 0), 1},
      {"vertical above", 400, 330, 0, Distance(1, 3, 3, 0, 0), 1},
      {"vertical far", 400, 300, 0, Distance(1, 3, 3, 0, 0), 0},
      {"forward y facing right is down", 400, 470, 1, Distance(1, 4, 3, 0, 0), 1},
      {"behind y facing right is up", 400, 470, 1, Distance(1, 5, 3, 0, 0), 0},
      {"circle exactly 32", 432, 400, 0, Distance(1, 6, 2, 0, 0), 1},
      {"circle 33", 433, 400, 0, Distance(1, 6, 2, 0, 0), 0},
      {"empty target", 480, 400, 0, Distance(2, 0, 9, 0, 0), 0},
  };
  for (const auto& t : cases) {
    other->m_rcHit.m_dLeft = t.otherX;
    other->m_rcHit.m_dTop = t.otherY;
    other->RefreshX();
    other->RefreshY();
    me->m_bFaceRight = t.faceRight;
    EXPECT_EQ(me->CheckDistance(t.cond), t.expect) << t.name;
  }
  // Subject 0 is the first hero (at 600).
  EXPECT_EQ(me->CheckDistance(Distance(0, 0, 11, 0, 0)), 1);
  EXPECT_EQ(me->CheckDistance(Distance(0, 0, 10, 0, 0)), 0);
}

TEST_F(CharaCondTest, DistanceMeasuresTheOtherAsLastDrawnUnderTheOldScrollRule) {
  // The other was drawn apart from me (480) and has since moved onto me
  // (420) without its screen rectangle being refreshed.  Refreshed, the
  // distance condition sees it at 420; under the old rule it sees it where
  // it was drawn.
  me->SetTargetSlot(0, other);
  const struct {
    const char* name;
    int compat, playMode, version;
    int expect;
  } cases[] = {
      {"no replay", 0, 3, 0, 1},
      {"replay of the current version", 0, 4, 981, 1},
      {"replay of 782", 0, 4, 782, 1},
      {"replay of 781", 0, 4, 781, 0},
      {"replay of 700", 0, 4, 700, 0},
      {"an old version number outside playback", 0, 3, 700, 1},
      {"playback without a known version", 0, 4, 0, 1},
      {"compatibility switch, no replay", 1, 3, 0, 0},
      {"compatibility switch, new replay", 1, 4, 981, 0},
  };
  for (const auto& t : cases) {
    g_System.m_bCompat781 = static_cast<std::uint32_t>(t.compat);
    g_PlayEnv.m_nPlayMode = t.playMode;
    g_PlayEnv.m_nReplayVersion = t.version;
    other->m_rcHit.m_dLeft = 480;
    other->RefreshX();
    other->UpdateScreenRect();
    other->m_rcHit.m_dLeft = 420;
    other->RefreshX();
    EXPECT_EQ(me->CheckDistance(Distance(1, 0, 0, 0, 0)), t.expect) << t.name;
  }
  g_PlayEnv = cPlayEnv();
}

TEST_F(CharaCondTest, PlaySceneConditionCheckUsesThem) {
  other->m_Def.m_nGiant = 4;
  me->SetTargetSlot(0, other);
  EXPECT_EQ(CheckCond(*scene, StatusFlag(1, 5, 2, 4), me, nullptr), 1);
  EXPECT_EQ(CheckCond(*scene, State(0, 4, 0), me, nullptr), 1);
  EXPECT_EQ(CheckCond(*scene, Distance(1, 6, 9, 0, 0), me, nullptr), 1);
  EXPECT_EQ(CheckCond(*scene, State(0, 4, 0), nullptr, nullptr), 0);  // no character
}

}  // namespace
