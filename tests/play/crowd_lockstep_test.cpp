// A crowded stage played in lockstep: walking, flying and block characters
// of three factions, shots fired by a character at the hero and by the hero
// into the crowd, and the hero running through them.  Every frame the state
// of every object, in list order, is folded into a hash; the hashes are the
// ones the play step gave when they were recorded, so any change in which
// pair meets first, which contact flag is set, who is hit first or the order
// of removals shows up here.
#include <cstdint>
#include <iterator>
#include <list>
#include <vector>

#include "data/cmd.h"
#include "play_fixture.h"
#include "tests/support/play_records.h"

namespace {

struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(T v) {
    Bytes(&v, sizeof v);
  }
  void Rect(const cHitRect& r) {
    Add(r.m_dLeft), Add(r.m_dTop), Add(r.m_dRight), Add(r.m_dBottom);
  }
};

void HashChara(Fnv& f, const cChara& c) {
  f.Add(c.m_nObjectNo);
  f.Rect(c.m_rcHit);
  f.Add(c.m_dSpeedX), f.Add(c.m_dSpeedY), f.Add(c.m_dImpactX), f.Add(c.m_dImpactY);
  f.Add(c.m_nHP), f.Add(c.m_bDead), f.Add(c.m_bPresent), f.Add(c.m_nImmuneSteps);
  f.Add(c.m_bTouchLeft), f.Add(c.m_bTouchRight), f.Add(c.m_bTouchTop), f.Add(c.m_bTouchBottom);
  f.Add(c.m_dTouchSpeedLeft), f.Add(c.m_dTouchSpeedRight), f.Add(c.m_dTouchSpeedTop), f.Add(c.m_dTouchSpeedBottom);
  f.Add(c.m_bRiding), f.Add(c.m_nRideCharaNo), f.Add(c.m_bLeftBlockChara);
  f.Add(c.m_bInAir), f.Add(c.m_bJumped), f.Add(c.m_bHeadHit);
}

std::uint64_t HashState(const cPlayScene& scene, int result) {
  Fnv f;
  f.Add(result);
  f.Add(scene.m_nState);
  f.Add(g_lstStageChara.size());
  for (const cStageChara& c : g_lstStageChara) HashChara(f, c);
  f.Add(g_vecHero.size());
  for (const cHero& h : g_vecHero) HashChara(f, h);
  f.Add(scene.m_lstShot.size());
  for (const cShot& s : scene.m_lstShot) {
    f.Rect(s.m_rcHit);
    f.Add(s.m_bRemoved);
    f.Add(s.m_lstHits.size());
  }
  return f.h;
}

// Fires 4 × 2 × 12 shots from `from`: straight, waves, homing and aimed, the
// odd formations cancelled by the shots they meet.
void FireVolley(std::list<cShot>& shots, cChara& from) {
  playrec::FireFourFormations(shots, from, 12, 30, [](cEdShot& s, int n) {
    s.m_nPower = 1;
    s.m_bVanishByShot = static_cast<std::uint8_t>(n % 2);
    s.m_nVanishValue = static_cast<std::uint8_t>(n);
  });
}

class CrowdLockstepTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    PlaySceneTest::SetUp();
    g_Stage.m_nWidth = 40;
    g_Stage.m_nHeight = 15;
    g_Stage.m_nHitLevel = 4;
    for (int x = 0; x < 40; ++x) g_Stage.m_vBlockMap.push_back(SolidBlock(x, 14));
    for (int x = 14; x < 20; ++x) g_Stage.m_vBlockMap.push_back(SolidBlock(x, 9));
    g_Stage.m_vCharaMap.push_back(PlacedChara(2, 12, 0));
    for (int i = 0; i < 240; ++i) {
      cEdChara c = PlacedChara((i * 7) % 40, 2 + (i * 5) % 11, 1);
      c.m_nFaction = static_cast<std::uint8_t>(1 + i % 3);
      c.m_bBlock = i % 6 == 0 ? 1 : 0;
      c.m_nHP = 2 + i % 4;
      c.m_nBodyPower = i % 4 == 1 ? 1 : 0;
      c.m_nBodyImpact = static_cast<std::int8_t>(i % 8 == 1 ? 2 : 0);
      g_Stage.m_vCharaMap.push_back(c);
    }
    // Block characters two to a cell, so that riders and pushes meet two of
    // them at once with the same edges.
    for (int i = 0; i < 24; ++i) {
      cEdChara c = PlacedChara(1 + (i / 2) * 3, 10 + i % 3, 1);
      c.m_bBlock = 1;
      g_Stage.m_vCharaMap.push_back(c);
      g_Stage.m_vCharaMap.push_back(c);
    }
    ASSERT_EQ(scene->SetupStage(false, true), 1);
    hero = FirstHero();
    ASSERT_NE(hero, nullptr);
    hero->m_nHP = 1000000;
    int i = 0;
    for (cStageChara& c : g_lstStageChara) {
      c.m_dSpeedX = ((i % 7) - 3) * 0.7;
      if (c.m_Def.m_bBlock && i > 240) {
        c.m_dSpeedX = (i / 2) % 3 == 0 ? 0 : ((i / 2) % 3 == 1 ? 0.5 : -0.5) + (i % 2) * 0.25 * (i % 8 == 1);
      } else if (c.m_Def.m_bBlock) {
        // Block characters move in both directions; some fly and carry.
        c.m_dSpeedX = (i % 12 == 0 ? 1.5 : -1.25);
        if (i % 18 == 0) {
          c.m_bFlying = 1;
          c.m_dSpeedY = (i % 36 == 0) ? -0.75 : 0.75;
        }
      } else if (i % 5 == 2) {
        c.m_bFlying = 1;
        c.m_nBlockHitMode = static_cast<std::uint8_t>(i % 3);
        c.m_dSpeedY = ((i % 5) - 2) * 0.5;
      }
      ++i;
    }
  }
  cHero* hero = nullptr;
};

TEST_F(CrowdLockstepTest, FrameHashesStayTheSame) {
  ASSERT_GT(g_lstStageChara.size(), 200u);
  int startHP = 0;
  for (const cStageChara& c : g_lstStageChara) startHP += c.m_nHP;
  FireVolley(scene->m_lstShot, g_lstStageChara.front());
  const int kFrames = 300;
  std::uint64_t all = 0;
  std::vector<std::uint64_t> checkpoints;
  for (int frame = 0; frame < kFrames; ++frame) {
    if (frame == 60 || frame == 150) FireVolley(scene->m_lstShot, *hero);
    // The hero is carried right through the crowd, then back, jumping now
    // and then; it gets out of every squeeze and does not run out of HP.
    hero->m_rcHit.m_dLeft = 320 + 40 + (frame < 170 ? frame : 340 - frame) * 5;
    hero->OnMovedX();
    if (frame % 45 == 20 && !hero->m_bInAir) hero->m_dSpeedY = -7;
    hero->m_nFlyChangeDelay = 2;
    hero->m_nHP = 1000000;
    int result = 0;
    for (int step = 1; step <= g_Stage.m_nHitSteps; ++step) {
      scene->m_nStep = step;
      result = scene->RunStep();
      if (result != 0) break;
    }
    const std::uint64_t h = HashState(*scene, result);
    all = (all ^ h) * 1099511628211ull;
    if (frame % 50 == 49) checkpoints.push_back(all);
  }
  // The running hash after frames 50, 100, ... 300.
  const std::uint64_t expected[] = {0x99442a9ba442a97aull, 0xa31f8d54b0da0f1bull, 0xe7004109a127c6c9ull,
                                    0xb81519f065e0e7a1ull, 0x63054b61d07adad4ull, 0x1eb61247181036a9ull};
  ASSERT_EQ(checkpoints.size(), std::size(expected));
  for (size_t i = 0; i < checkpoints.size(); ++i)
    EXPECT_EQ(checkpoints[i], expected[i]) << "first differs by frame " << (i + 1) * 50;
  // The scene did what it is here for: riders, contacts and hits.
  int riding = 0, hp = 0;
  for (const cStageChara& c : g_lstStageChara) riding += c.m_bRiding, hp += c.m_nHP;
  EXPECT_GT(riding, 20);
  EXPECT_LT(hp, startHP - 200);
}

}  // namespace
