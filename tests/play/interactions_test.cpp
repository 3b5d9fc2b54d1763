// Objects acting on each other: shots against characters, characters against
// characters, shots against shots, items taken by the hero, and characters
// whose HP a command ended.
#include <vector>

#include "data/item.h"
#include "data/palette.h"
#include "data/system.h"
#include "play_fixture.h"
#include "runtime/cmd_host.h"

namespace {

std::vector<int>& Sounds() {
  static std::vector<int> s;
  return s;
}

class SoundHost : public cCmdHost {
 public:
  void PlaySound(int sound) override { played.push_back(sound); }
  std::vector<int> played;
};

class InteractionTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    PlaySceneTest::SetUp();
    BuildFloorAndWall();
    g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
    g_Stage.m_vCharaMap.push_back(PlacedChara(8, 5, 1));
    g_Stage.m_vCharaMap.push_back(PlacedChara(9, 5, 1));
    ASSERT_EQ(scene->SetupStage(false, true), 1);
    // The interactions run inside an object step: the first one of the frame.
    scene->m_nStep = 1;
    ASSERT_EQ(g_lstStageChara.size(), 2u);
    hero = FirstHero();
    ASSERT_NE(hero, nullptr);
    enemyA = &g_lstStageChara.front();
    enemyB = &g_lstStageChara.back();
    for (cChara* c : {static_cast<cChara*>(hero), static_cast<cChara*>(enemyA), static_cast<cChara*>(enemyB)}) {
      c->m_Def.m_nHP = 100;
      c->m_nHP = 100;
      c->m_bPresent = 1;
      c->m_bOnScreen = 1;
    }
    Place(*hero, 0);
    Place(*enemyA, 200);
    Place(*enemyB, 400);
    Sounds().clear();
    g_HookShell.m_pfPlaySystemSound = [](int n) { Sounds().push_back(n); };
    SetCmdHost(&host);
  }
  void TearDown() override {
    SetCmdHost(nullptr);
    g_HookShell.m_pfPlaySystemSound = nullptr;
    scene->m_lstShot.clear();
    PlaySceneTest::TearDown();
  }
  // Both hit areas of a character: a 32 × 32 box at map x, y 100.
  static void Place(cChara& c, double x) {
    c.m_BodyArea.m_rc = cHitRect{x, 100, x + 31, 131};
    c.m_ShotArea.m_rc = c.m_BodyArea.m_rc;
  }
  // A shot of group `group` whose hit box covers map x .. x + 15 at y 110.
  cShot& Shot(int group, double x, int power) {
    cShot s;
    s.m_nFaction = group;
    s.m_nControl = group == 0 ? 0 : 1;
    s.m_Def.m_nPower = power;
    s.m_rcShotHit = cHitRect{x, 110, x + 15, 125};
    s.m_rcHit = s.m_rcShotHit;
    s.m_bPresent = 1;
    s.m_bOnScreen = 1;
    cShot& stored = AddShotToList(scene->m_lstShot, s);
    // The stored copy derives its hit box from its own size; set it whole.
    stored.m_rcShotHit = s.m_rcShotHit;
    stored.m_rcHit = s.m_rcHit;
    return stored;
  }
  cHero* hero = nullptr;
  cStageChara* enemyA = nullptr;
  cStageChara* enemyB = nullptr;
  SoundHost host;
};

TEST_F(InteractionTest, ShotsAgainstCharacters) {
  const struct Case {
    const char* what;
    int group;        // the shot's group (the hero's is 0, the enemies' 1)
    int power;
    int sword;        // a sword stays after a hit
    int pierce;       // passes through characters
    int invincible;   // the enemy's invincible mode
    int offscreen;    // the enemy is off screen with the off-screen rule on
    int hpAfter;      // enemy A's HP
    bool shotStays;
  } cases[] = {
      {"normal shot", 0, 30, 0, 0, 0, 0, 70, false},
      {"own group is never hit", 1, 30, 0, 0, 0, 0, 100, true},
      {"piercing shot stays", 0, 30, 0, 1, 0, 0, 70, true},
      {"sword stays", 0, 30, 1, 0, 0, 0, 70, true},
      {"shots pass an invincible-2 character", 0, 30, 0, 0, 2, 0, 100, true},
      {"invincible-1 is hit without damage", 0, 30, 0, 0, 1, 0, 100, false},
      {"off screen takes no damage", 0, 30, 0, 0, 0, 1, 100, true},
  };
  for (const Case& c : cases) {
    enemyA->m_nHP = 100;
    enemyA->m_nImmuneSteps = 0;
    enemyA->m_Def.m_nInvincible = static_cast<std::uint8_t>(c.invincible);
    enemyA->m_bOnScreen = c.offscreen ? 0 : 1;
    g_Stage.m_bNoOffscreenDamage = c.offscreen;
    cShot& s = Shot(c.group, 210, c.power);
    s.m_bIsShot = c.sword ? 0 : 1;
    s.m_Def.m_bPierceChara = static_cast<std::uint8_t>(c.pierce);
    EXPECT_EQ(scene->CollideGroups(), 0) << c.what;
    EXPECT_EQ(enemyA->m_nHP, c.hpAfter) << c.what;
    EXPECT_EQ(scene->m_lstShot.size(), c.shotStays ? 1u : 0u) << c.what;
    EXPECT_FALSE(scene->m_bInCollision) << c.what;
    scene->m_lstShot.clear();
    for (auto& g : scene->m_vecGroupShot) g.clear();
  }
}

TEST_F(InteractionTest, PiercingShotHitsEachCharacterOnce) {
  cShot& s = Shot(0, 210, 10);
  s.m_Def.m_bPierceChara = 1;
  for (int step = 0; step < 3; ++step) {
    enemyA->m_nImmuneSteps = 0;
    EXPECT_EQ(scene->CollideGroups(), 0);
  }
  EXPECT_EQ(enemyA->m_nHP, 90);
  ASSERT_EQ(scene->m_lstShot.size(), 1u);
  EXPECT_EQ(scene->m_lstShot.front().m_lstHits.size(), 1u);
}

TEST_F(InteractionTest, ShotPassingCharactersStopsAtBlockCharacter) {
  enemyA->m_Def.m_bBlock = 1;
  cShot& s = Shot(0, 210, 10);
  s.m_Def.m_bPierceChara = 1;
  EXPECT_EQ(scene->CollideGroups(), 0);
  EXPECT_TRUE(scene->m_lstShot.empty());
}

TEST_F(InteractionTest, DamageStartsImmunityAndSounds) {
  g_Stage.m_nEnemyDamageWait = 5;
  Shot(0, 210, 10);
  Shot(0, 212, 10);
  EXPECT_EQ(scene->CollideGroups(), 0);
  // The second shot meets an immune character: it neither hurts nor goes.
  EXPECT_EQ(enemyA->m_nHP, 90);
  EXPECT_EQ(scene->m_lstShot.size(), 1u);
  EXPECT_EQ(enemyA->m_nImmuneSteps, 5);
  EXPECT_EQ(Sounds(), std::vector<int>({7}));
}

TEST_F(InteractionTest, ShotDefeatsEnemyOrHero) {
  Shot(0, 210, 500);
  EXPECT_EQ(scene->CollideGroups(), 0);
  EXPECT_TRUE(enemyA->m_bDead);
  EXPECT_EQ(Sounds(), std::vector<int>({9}));
  // A shot that ends the hero's HP hands the defeat to the step.
  Shot(1, 10, 500);
  EXPECT_EQ(scene->CollideGroups(), 2);
  EXPECT_FALSE(scene->m_bInCollision);
}

TEST_F(InteractionTest, BodyAttacks) {
  const struct Case {
    const char* what;
    int enemyPower, heroHp, sameGroup;
    int result, heroHpAfter;
  } cases[] = {
      {"enemy hurts the hero", 30, 100, 0, 0, 70},
      {"enemy ends the hero", 150, 100, 0, 2, 0},
      {"same group never touches", 30, 100, 1, 0, 100},
  };
  for (const Case& c : cases) {
    hero->m_nHP = c.heroHp;
    hero->m_nImmuneSteps = 0;
    hero->m_lstImmuneFrom.clear();
    enemyA->m_Def.m_nBodyPower = c.enemyPower;
    Place(*enemyA, 10);
    scene->m_vecGroupChara[1].remove(enemyA);
    scene->m_vecGroupChara[0].remove(enemyA);
    scene->m_vecGroupChara[c.sameGroup ? 0 : 1].push_back(enemyA);
    EXPECT_EQ(scene->CollideGroups(), c.result) << c.what;
    EXPECT_EQ(hero->m_nHP, c.heroHpAfter) << c.what;
  }
}

// Two characters hurting each other by body attacks: in the current order
// both damages are taken before either's "damaged" trigger, so the first
// character's trigger already sees the second one hurt; the older order
// (compatibility switch) runs each attack with its trigger at once.
TEST_F(InteractionTest, BodyAttacksBetweenTwoCharactersTakeBothDamagesFirst) {
  // The hero's flow of trigger 1 (damaged by a body attack) starts only
  // while the one that hurt it (its target 1) still has all its HP.
  cEdFlow flow;
  flow.m_nTiming = 1;
  flow.m_bTimingTarget = 1;
  flow.m_nTargetNo = 0;
  cCond untouched;
  untouched.m_nKind = kCondStatus;
  untouched.m_nSubject = 1;  // target 1
  untouched.m_nItem = 1;     // HP
  untouched.m_nCompare = 0;  // equal to
  untouched.m_nValue = 100;
  flow.m_vCond.push_back(untouched);
  hero->m_Def.m_vFlow.push_back(flow);
  hero->SetFlows(nullptr, 0, 0);
  hero->m_Def.m_nBodyPower = 10;
  enemyA->m_Def.m_nBodyPower = 10;
  Place(*enemyA, 10);
  const struct Case {
    int oldOrder;
    bool heroFlowStarted;
  } cases[] = {{0, false}, {1, true}};
  for (const Case& c : cases) {
    g_System.m_bCompat759Trigger = static_cast<std::uint32_t>(c.oldOrder);
    hero->m_nHP = enemyA->m_nHP = 100;
    hero->m_nImmuneSteps = enemyA->m_nImmuneSteps = 0;
    hero->m_lstImmuneFrom.clear();
    enemyA->m_lstImmuneFrom.clear();
    ASSERT_EQ(hero->m_vFlows.size(), 1u);
    hero->m_vFlows[0].m_bRunning = 0;
    hero->m_vFlows[0].m_bStartedThisFrame = 0;
    hero->m_vFlows[0].m_bTriggeredThisFrame = 0;
    EXPECT_EQ(scene->CollideGroups(), 0) << c.oldOrder;
    EXPECT_EQ(hero->m_nHP, 90) << c.oldOrder;
    EXPECT_EQ(enemyA->m_nHP, 90) << c.oldOrder;
    EXPECT_EQ(hero->m_vFlows[0].m_bRunning != 0, c.heroFlowStarted) << c.oldOrder;
  }
  g_System.m_bCompat759Trigger = 0;
}

TEST_F(InteractionTest, BodyAttackImmunityAgainstTheSameAttacker) {
  g_Stage.m_nHeroSameWait = 10;
  g_Stage.m_nHeroDamageWait = 0;
  enemyA->m_Def.m_nBodyPower = 10;
  Place(*enemyA, 10);
  EXPECT_EQ(scene->CollideGroups(), 0);
  EXPECT_EQ(scene->CollideGroups(), 0);
  EXPECT_EQ(hero->m_nHP, 90);
  EXPECT_TRUE(hero->IsImmuneTo(enemyA->m_nObjectNo));
  EXPECT_FALSE(hero->IsImmuneTo(enemyB->m_nObjectNo));
}

TEST_F(InteractionTest, ShotsAgainstShots) {
  const struct Case {
    const char* what;
    int cancelP, strengthP, cancelQ, strengthQ;
    bool pStays, qStays;
  } cases[] = {
      {"equal strengths both go", 1, 3, 1, 3, false, false},
      {"stronger survives", 1, 5, 1, 3, true, false},
      {"weaker goes", 1, 2, 1, 3, false, true},
      {"only the cancellable one goes", 0, 0, 1, 9, true, false},
      {"neither cancellable", 0, 0, 0, 0, true, true},
  };
  for (const Case& c : cases) {
    cShot& p = Shot(2, 600, 0);
    p.m_Def.m_bVanishByShot = static_cast<std::uint8_t>(c.cancelP);
    p.m_Def.m_nVanishValue = static_cast<std::uint8_t>(c.strengthP);
    cShot& q = Shot(3, 605, 0);
    q.m_Def.m_bVanishByShot = static_cast<std::uint8_t>(c.cancelQ);
    q.m_Def.m_nVanishValue = static_cast<std::uint8_t>(c.strengthQ);
    EXPECT_EQ(scene->CollideGroups(), 0) << c.what;
    bool pSeen = false, qSeen = false;
    for (const cShot& s : scene->m_lstShot) {
      pSeen = pSeen || s.m_nFaction == 2;
      qSeen = qSeen || s.m_nFaction == 3;
    }
    EXPECT_EQ(pSeen, c.pStays) << c.what;
    EXPECT_EQ(qSeen, c.qStays) << c.what;
    EXPECT_EQ(scene->m_vecGroupShot[2].size(), c.pStays ? 1u : 0u) << c.what;
    scene->m_lstShot.clear();
    for (auto& g : scene->m_vecGroupShot) g.clear();
  }
}

TEST_F(InteractionTest, ShotRemovedByACommandDuringTheWalkGoesAfterIt) {
  // A removal asked for while the collisions run only marks the shot.
  cShot& s = Shot(0, 700, 10);
  scene->m_bInCollision = 1;
  s.m_bRemoved = 1;
  scene->m_bInCollision = 0;
  EXPECT_EQ(scene->CollideGroups(), 0);
  EXPECT_TRUE(scene->m_lstShot.empty());
  EXPECT_TRUE(scene->m_vecGroupShot[0].empty());
}

TEST_F(InteractionTest, ItemsTakenByKind) {
  const struct Case {
    const char* what;
    int pickup;
    int sounds;      // item sounds after: touch, touch, leave, touch
    bool remains;
  } cases[] = {
      {"taken once and removed", 0, 1, false},
      {"taken at every new contact", 1, 2, true},
      {"never taken", 2, 0, true},
  };
  for (const Case& c : cases) {
    host.played.clear();
    g_lstItem.clear();
    hero->m_lstItemContacts.clear();
    cItem& item = g_lstItem.emplace_back();
    cEdItem def;
    def.m_nGraphicNo = 1;
    def.m_nSound = 4;
    def.m_nPickup = static_cast<std::uint8_t>(c.pickup);
    def.m_bShowOverhead = 0;
    item.Init(1, def, 1);
    item.m_rcHit = cHitRect{0, 100, 31, 131};
    hero->m_ItemArea.m_rc = cHitRect{10, 100, 41, 131};
    EXPECT_EQ(scene->CheckHeroItems(*hero), 0) << c.what;
    EXPECT_EQ(scene->CheckHeroItems(*hero), 0) << c.what;
    hero->m_ItemArea.m_rc = cHitRect{100, 100, 131, 131};
    EXPECT_EQ(scene->CheckHeroItems(*hero), 0) << c.what;
    hero->m_ItemArea.m_rc = cHitRect{10, 100, 41, 131};
    EXPECT_EQ(scene->CheckHeroItems(*hero), 0) << c.what;
    EXPECT_EQ(static_cast<int>(host.played.size()), c.sounds) << c.what;
    EXPECT_EQ(!g_lstItem.empty(), c.remains) << c.what;
  }
}

TEST_F(InteractionTest, CharacterDefeatedByCommand) {
  for (int effectSwitch = 0; effectSwitch < 2; ++effectSwitch) {
    SCOPED_TRACE(effectSwitch);
    g_System.m_bScriptDeathEffect = static_cast<std::uint32_t>(effectSwitch);
    Sounds().clear();
    const size_t before = g_lstStageChara.size();
    cStageChara& victim = g_lstStageChara.front();
    victim.m_nHP = 0;
    scene->m_bDeathByCommand = 1;
    EXPECT_EQ(scene->RemoveDeadCharas(), 0);
    EXPECT_EQ(scene->m_bDeathByCommand, 0);
    // Taken out of its group at once, destroyed once the step is over.
    EXPECT_EQ(g_lstStageChara.size(), before);
    scene->RemoveDeferredCharas();
    if (effectSwitch) {
      // The death effect plays first: the character stays, defeated.
      EXPECT_EQ(g_lstStageChara.size(), before);
      EXPECT_TRUE(victim.m_bDead);
      EXPECT_EQ(Sounds(), std::vector<int>({9}));
    } else {
      EXPECT_EQ(g_lstStageChara.size(), before - 1);
      EXPECT_TRUE(Sounds().empty());
    }
  }
}

TEST_F(InteractionTest, HeroDefeatedByCommand) {
  hero->m_nHP = 0;
  scene->m_bDeathByCommand = 1;
  EXPECT_EQ(scene->RemoveDeadCharas(), 1);
  EXPECT_EQ(Sounds(), std::vector<int>({8}));
}

TEST_F(InteractionTest, ShotsOutsideTheirRemovalAreaGoInTheFirstStep) {
  cShot& s = Shot(0, 400, 0);
  s.m_bIsShot = 1;
  s.m_nLifeSteps = 1000;
  scene->m_nStep = 1;
  EXPECT_EQ(scene->RunStep(), 0);
  // Outside its removal area's keep range a shot goes in the first step.
  g_Stage.m_Sub[3].m_bVanishLeft = 1;
  g_Stage.m_Sub[3].m_nMarginLeft = 0;
  for (cShot& shot : scene->m_lstShot) {
    shot.m_rcHit = cHitRect{-200, 100, -190, 110};
    shot.m_bOnScreen = 0;
  }
  scene->StepShotList();
  EXPECT_TRUE(scene->m_lstShot.empty());
}

// A whole play in lockstep: the hero falls onto the floor, where an item
// whose command clears the stage lies; taking it ends the stage.
TEST(PlayToClear, HeroFallsOntoAClearItem) {
  g_bErrorStop = false;
  EmptySmallStage();
  g_Stage.m_dGravity = 0.5;
  g_Stage.m_nHitLevel = 1;
  for (int x = 0; x < 20; ++x) g_Stage.m_vBlockMap.push_back(SolidBlock(x, 13));
  g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
  cEdItem clear;
  clear.m_nGraphicKind = 0;
  clear.m_nGraphicNo = 1;
  clear.m_nPosX = 3;
  clear.m_nPosY = 12;
  cEdCmd cmd;
  cmd.m_nFamily = kCmdFamilyItem;
  cmd.m_nKind = 2;  // stage clear
  cmd.m_vParam.assign(static_cast<size_t>(ItemCmdKindTable[2].m_nParamNum), 0);
  clear.m_vCmd.push_back(cmd);
  g_Stage.m_vItemMap.push_back(clear);
  g_PlayEnv = cPlayEnv();
  auto* scene = new cPlayScene();
  g_lpPlayScene = scene;
  g_vecCommonVar.assign(kCommonVarCount, 0);
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  ASSERT_EQ(g_lstItem.size(), 1u);
  scene->m_nState = 2;
  int frames = 0;
  while (scene->m_nState == 2 && frames < 300) {
    scene->Play();
    ++frames;
  }
  EXPECT_EQ(scene->m_nState, 4);
  EXPECT_TRUE(g_lstItem.empty());
  EXPECT_GT(frames, 10);  // it had to fall first
  EXPECT_LT(frames, 100);
  EndPlayScene(scene);
  EXPECT_FALSE(g_bErrorStop);
  g_bErrorStop = false;
}

}  // namespace
