/*
 * Tests the scene manager by installing factories that build fake scenes, each of which logs its
 * creation, deletion and entry into a shared event list. Switch should create the asked-for scene
 * once and delete the others, and DestroyAll should empty every slot. The play scene should set
 * and clear its global pointer. Two free helpers are also checked: the bounded swing step and the
 * remembered music request.
 */
#include "game/scene_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "play/play_scene.h"
#include "tests/game/game_test_util.h"

namespace {

std::vector<int> g_events;  // +index created, -index-1 deleted, 100+index entered

template <int N>
class FakeScene : public cScene {
 public:
  FakeScene() { g_events.push_back(N); }
  // Deletion logs -N-1 rather than -N so that deleting scene 0 (-1) differs from creating it (0).
  ~FakeScene() override { g_events.push_back(-N - 1); }
  void Enter() override { g_events.push_back(100 + N); }
};
template <int N>
cScene* MakeFake() {
  return new FakeScene<N>;
}

class SceneManagerTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_events.clear();
    SetSceneFactory(kSceneTitle, &MakeFake<0>);
    SetSceneFactory(kSceneWorldMap, &MakeFake<1>);
    SetSceneFactory(kSceneOptions, &MakeFake<7>);
  }
  void TearDown() override {
    // Deletes the fake scenes while their factories and the base fixture are still in place.
    mgr.DestroyAll();
    for (int i : {kSceneTitle, kSceneWorldMap, kSceneOptions}) SetSceneFactory(i, nullptr);
    GameTest::TearDown();
  }
  cSceneManager mgr;
};

TEST_F(SceneManagerTest, SwitchCreatesOnceAndDeletesTheOthers) {
  mgr.Switch(kSceneTitle);
  mgr.Switch(kSceneTitle);  // already current: nothing happens
  // There is no 100 in the list, so Switch alone did not call Enter on the new scene.
  EXPECT_EQ(g_events, (std::vector<int>{0}));
  cScene* title = mgr.Scene(kSceneTitle);
  ASSERT_NE(title, nullptr);
  mgr.Switch(kSceneOptions);
  // The title is deleted (-1) before options is created (7).
  EXPECT_EQ(g_events, (std::vector<int>{0, -1, 7}));
  EXPECT_EQ(mgr.Scene(kSceneTitle), nullptr);
  EXPECT_NE(mgr.Scene(kSceneOptions), nullptr);
  mgr.Switch(99);  // beyond the scenes: deletes only
  // -8 is FakeScene<7> being deleted: -7 - 1.
  EXPECT_EQ(g_events.back(), -8);
  EXPECT_EQ(mgr.Scene(kSceneOptions), nullptr);
}

TEST_F(SceneManagerTest, MissingSceneStaysEmpty) {
  // No fake factory is set for this scene here.
  mgr.Switch(kSceneChallenge);
  EXPECT_EQ(mgr.Scene(kSceneChallenge), nullptr);
  EXPECT_FALSE(g_bErrorStop);
}

TEST_F(SceneManagerTest, PlaySceneSetsAndClearsTheGlobal) {
  mgr.Switch(kScenePlay);
  ASSERT_NE(mgr.Scene(kScenePlay), nullptr);
  EXPECT_EQ(static_cast<cScene*>(g_lpPlayScene), mgr.Scene(kScenePlay));
  mgr.Switch(kSceneTitle);
  EXPECT_EQ(g_lpPlayScene, nullptr);
  mgr.Switch(kScenePlay);
  EXPECT_NE(g_lpPlayScene, nullptr);
  mgr.DestroyAll();
  EXPECT_EQ(g_lpPlayScene, nullptr);
  EXPECT_EQ(mgr.Scene(kScenePlay), nullptr);
}

TEST_F(SceneManagerTest, DestroyAllDeletesEveryScene) {
  mgr.Switch(kSceneWorldMap);
  mgr.DestroyAll();
  EXPECT_EQ(g_events, (std::vector<int>{1, -2}));
  EXPECT_EQ(mgr.Scene(kSceneWorldMap), nullptr);
}

TEST(PingPongStep, SwingsBetweenBounds) {
  struct Case {
    int value, direction, step;
    int wantValue, wantDirection, wantResult;
  } cases[] = {
      {0, 0, 10, 10, 0, 0},      // rising
      {250, 0, 10, 250, 1, 0},   // would reach max: put back, turn
      {100, 1, 10, 90, 1, 0},    // falling
      {5, 1, 10, 5, 0, 1},       // would reach min: put back, one swing done
      {10, 1, 10, 10, 0, 1},     // exactly min counts as reached
  };
  for (const Case& c : cases) {
    int v = c.value, d = c.direction;
    // For {250, 0, 10}, 250 + 10 would reach the maximum 255, so the value stays 250, the
    // direction turns to 1 and the call returns 0.
    EXPECT_EQ(PingPongStep(v, d, c.step, 0, 255), c.wantResult) << c.value;
    EXPECT_EQ(v, c.wantValue) << c.value;
    EXPECT_EQ(d, c.wantDirection) << c.value;
  }
}

TEST(RequestBgm, RemembersTheLastRequest) {
  // g_SceneManager is shared across tests, so both fields are reset before the checks.
  g_SceneManager.m_nLastBgm = 0;
  g_SceneManager.m_nLastBgmFlag = 0;
  RequestBgm(3, 1, 0);
  EXPECT_EQ(g_SceneManager.m_nLastBgm, 3);
  EXPECT_EQ(g_SceneManager.m_nLastBgmFlag, 1);
  RequestBgm(0, 0, 0);
  EXPECT_EQ(g_SceneManager.m_nLastBgm, 0);
}

}  // namespace
