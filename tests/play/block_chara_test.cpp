// Characters against block characters: landing and riding, side pushes,
// crushes and being carried along.
#include <functional>

#include "play_fixture.h"

namespace {

class BlockCharaTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    PlaySceneTest::SetUp();
    g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
    cEdChara block = PlacedChara(8, 5, 1);
    block.m_bBlock = 1;
    g_Stage.m_vCharaMap.push_back(block);
    g_Stage.m_vCharaMap.push_back(block);
    ASSERT_EQ(scene->SetupStage(false, true), 1);
    hero = FirstHero();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(g_lstStageChara.size(), 2u);
    k1 = &g_lstStageChara.front();
    k2 = &g_lstStageChara.back();
    for (cStageChara* k : {k1, k2}) {
      k->m_bPresent = 1;
      Move(*k, 2000, 2000);  // out of the way
    }
    w = hero->m_nHitW;
    h = hero->m_nHitH;
  }
  static void Move(cChara& c, double x, double y) {
    c.m_rcHit.m_dLeft = x;
    c.m_rcHit.m_dTop = y;
    c.OnMovedX();
    c.OnMovedY();
  }
  cHero* hero = nullptr;
  cStageChara* k1 = nullptr;
  cStageChara* k2 = nullptr;
  int w = 0, h = 0;
};

TEST_F(BlockCharaTest, FallingCharacterLandsAndRides) {
  Move(*k1, 600, 600);
  Move(*hero, 600, 600 - h + 3);  // its feet 3 pixels into the block character
  hero->m_dSpeedY = 3;
  hero->m_bInAir = 1;
  EXPECT_EQ(scene->InteractHero(*hero), 0);
  EXPECT_DOUBLE_EQ(hero->m_rcHit.m_dTop, 600 - h);
  EXPECT_EQ(hero->m_bRiding, 1);
  EXPECT_EQ(hero->m_nRideCharaNo, k1->m_nObjectNo);
  EXPECT_EQ(hero->m_dSpeedY, 0);
  EXPECT_EQ(hero->m_bInAir, 0);
  // The block character moves 5 pixels right and 2 up: the rider follows.
  Move(*k1, 605, 598);
  hero->m_dSpeedX = 0;
  EXPECT_EQ(scene->FollowRiddenBlockChara(*hero), 0);
  EXPECT_DOUBLE_EQ(hero->m_dSpeedX, 5);
  EXPECT_DOUBLE_EQ(hero->m_dSpeedY, -2);
  // Walking off its edge, the character gets off.
  Move(*hero, 700, 600 - h);
  hero->ClearContacts();
  EXPECT_EQ(scene->InteractHero(*hero), 0);
  EXPECT_EQ(hero->m_bRiding, 0);
}

TEST_F(BlockCharaTest, SidePushAndCrush) {
  // A block character 3 pixels into the lower half from the right.
  Move(*hero, 600, 600);
  Move(*k1, 600 + w - 3, 600 + h - 8);
  hero->m_dSpeedX = 1;
  hero->ClearContacts();
  EXPECT_EQ(scene->InteractHero(*hero), 0);
  EXPECT_EQ(hero->m_bTouchRight, 1);
  EXPECT_DOUBLE_EQ(hero->m_rcHit.m_dLeft, k1->m_rcHit.m_dLeft - w - 0.5);
  // Touching a wall on the other side as well crushes it.
  Move(*hero, 600, 600);
  hero->ClearContacts();
  hero->m_bTouchLeft = 1;
  EXPECT_EQ(scene->InteractHero(*hero), 2);
}

TEST_F(BlockCharaTest, FlyingCharacterWithoutBlockModePassesThrough) {
  hero->m_bFlying = 1;
  hero->m_nBlockHitMode = 0;
  Move(*k1, 600, 600);
  Move(*hero, 600, 600);
  EXPECT_EQ(scene->InteractHero(*hero), 0);
  EXPECT_EQ(scene->TouchesBlockChara(*hero, 0), 0);
  EXPECT_EQ(scene->CheckCrush(*hero, hero->m_rcHit), 0);
  hero->m_bFlying = 0;
  EXPECT_EQ(scene->TouchesBlockChara(*hero, 0), 1);
  EXPECT_EQ(scene->TouchesBlockChara(*hero, k1->m_nObjectNo), 0);
}

TEST_F(BlockCharaTest, CrushNeedsEveryCornerInABlockCharacter) {
  // Two block characters side by side cover the character whole.
  Move(*hero, 600, 600);
  Move(*k1, 590, 590);
  Move(*k2, 600 + w / 2, 590);
  const cHitRect now = hero->m_rcHit;
  const int both = (k1->m_rcHit.m_dRight >= 600 + w / 2 - 1 && k2->m_rcHit.m_dRight >= 600 + w - 1 &&
                    k1->m_rcHit.m_dBottom >= 600 + h - 1 && k2->m_rcHit.m_dBottom >= 600 + h - 1)
                       ? 1
                       : 0;
  EXPECT_EQ(scene->CheckCrush(*hero, now), both);
  // One block character away: a corner is free.
  Move(*k2, 2000, 2000);
  EXPECT_EQ(scene->CheckCrush(*hero, now), 0);
}

// The contact tests keep the block characters between tests; each change to
// the crowd in between is seen by the next test: a block character gone, a
// walking character added at the end of the list, then given a block
// character's definition and a walking one's again.
TEST_F(BlockCharaTest, ContactsFollowChangesToTheCrowd) {
  Move(*hero, 600, 600);
  Move(*k1, 600, 600);
  ASSERT_EQ(scene->TouchesBlockChara(*hero, 0), 1);

  struct Case {
    const char* what;
    std::function<void()> change;
    int touches;
  };
  cEdChara walker = PlacedChara(1, 1, 0);
  auto redefine = [&](const cEdChara& def) {
    cStageChara& added = g_lstStageChara.back();
    added.InitChara(&def, added.m_dPlaceX, added.m_dPlaceY, 0);
    Move(added, 600, 600);
  };
  const cEdChara block = k2->m_Def;
  const Case cases[] = {
      {"the one met removed", [&] { scene->RemoveStageChara(*k1); }, 0},
      {"a walking character added at the end, where the character stands",
       [&] {
         cStageChara& added = g_lstStageChara.emplace_back();
         NoteStageCharaChange();
         added.CopyStageCharaState(*k2);
         redefine(walker);
       },
       0},
      {"the one added given the block character's definition", [&] { redefine(block); }, 1},
      {"and a walking character's again", [&] { redefine(walker); }, 0},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(scene->TouchesBlockChara(*hero, 0), c.touches) << c.what;
  }
}

}  // namespace
