// The play loader, the camera following the hero, owner conditions, the
// pause menu, the time warning and the sight mask's bounds.
#include <vector>

#include "data/msgbox.h"
#include "data/program.h"
#include "platform/win/messagebox.h"
#include "play/stage_play_load.h"
#include "play_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class PlayLoadTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    PlaySceneTest::SetUp();
    SetProgramKind(ProgramKind::Game);
    SetMessageBoxHandler(&Record);
    boxes().clear();
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    SetProgramKind(ProgramKind::Editor);
    PlaySceneTest::TearDown();
  }
  static std::vector<std::string>& boxes() {
    static std::vector<std::string> b;
    return b;
  }
  static int Record(const char* text, const char*, UINT) {
    boxes().push_back(text ? text : "");
    return IDOK;
  }
  testsupport::ScopedTempDir dir;
};

TEST_F(PlayLoadTest, LoadsACopyAndTheHeroOrLeavesTheStageAsItWas) {
  BuildFloorAndWall();
  g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
  g_Stage.m_vCharaMap.push_back(PlacedChara(7, 5, 1));
  g_Stage.m_strName = "small";
  ASSERT_TRUE(g_Stage.Save("small.stg4_981"));

  g_Stage = cEdStage();
  cEdStage copy;
  cEdChara hero;
  ASSERT_EQ(LoadStageForPlay("small.stg4", 1, &copy, &hero), 1);  // the newest numbered file
  EXPECT_EQ(g_Stage.m_nWidth, 20);
  EXPECT_EQ(g_Stage.m_vCharaMap.GetSize(), 2);
  EXPECT_EQ(g_Stage.m_vBlockMap.GetSize(), 23);
  EXPECT_EQ(hero.m_nPosX, 3);
  EXPECT_EQ(hero.m_nControl, 0);
  EXPECT_EQ(copy.m_strName, cString("small"));
  EXPECT_EQ(copy.m_vCharaMap.GetSize(), 0);
  EXPECT_EQ(copy.m_vBlockMap.GetSize(), 0);
  EXPECT_EQ(g_PlayStagePath, cString("small.stg4_981"));

  // A file that cannot be read leaves the loaded stage as it was.
  testsupport::WriteHostFile(dir.path() + "/bad.stg4_981", {1, 2, 3});
  EXPECT_EQ(LoadStageForPlay("bad.stg4_981", 0, &copy, &hero), 0);
  EXPECT_EQ(g_Stage.m_vCharaMap.GetSize(), 2);
  EXPECT_EQ(g_Stage.m_strName, cString("small"));
  ASSERT_FALSE(boxes().empty());
  EXPECT_NE(boxes().back().find("の読み込みに失敗しました"), std::string::npos);
  // No numbered file: nothing is loaded and nothing is said.
  boxes().clear();
  EXPECT_EQ(LoadStageForPlay("none.stg4", 1, &copy, &hero), 0);
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(g_bErrorStop);
}

TEST_F(PlayLoadTest, AStageWithoutAHeroIsRefused) {
  g_Stage.m_vCharaMap.push_back(PlacedChara(7, 5, 1));
  ASSERT_TRUE(g_Stage.Save("nohero.stg4_981"));
  EXPECT_EQ(LoadStageForPlay("nohero.stg4_981", 0, nullptr, nullptr), 0);
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(boxes().back(), "主人公が配置されていないのでプレイできません！");
  // The caller decides whether the game goes on.
  EXPECT_FALSE(g_bErrorStop);
}

TEST_F(PlaySceneTest, CameraFollowsTheHeroWithoutTheMinimumClampAtTheFarEnd) {
  g_Stage.m_nWidth = 100;
  g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  cHero& hero = g_vecHero.front();
  EXPECT_EQ(scene->m_AxisX.m_dPos, 320);  // near the left end: the minimum
  hero.m_rcHit.m_dLeft = 2000.5;
  hero.OnMovedX();
  EXPECT_DOUBLE_EQ(scene->m_AxisX.m_dPos, 2000.5 - (320 - 8));
  hero.m_rcHit.m_dLeft = 3500;
  hero.OnMovedX();
  EXPECT_EQ(scene->m_AxisX.m_dPos, scene->m_AxisX.m_nMax - 640);
  // An axis that scrolls by itself is not moved by the hero.
  scene->m_AxisX.m_bAutoScroll = 1;
  hero.m_rcHit.m_dLeft = 2000;
  hero.OnMovedX();
  EXPECT_EQ(scene->m_AxisX.m_dPos, scene->m_AxisX.m_nMax - 640);
}

TEST_F(PlaySceneTest, CharactersAppearByTheirConditionsAndLatch) {
  g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
  cEdChara c = PlacedChara(7, 5, 1);
  cCond cond;
  cond.m_nKind = 2;  // a stage variable
  cond.m_nVarIndex = 4;
  cond.m_nCompare = 0;
  cond.m_nValue = 1;
  c.m_vCond.push_back(cond);
  c.m_bCondLatch = 1;
  g_Stage.m_vCharaMap.push_back(c);
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  cStageChara& ch = g_lstStageChara.front();
  EXPECT_EQ(ch.m_bPresent, 0);
  scene->m_vecStageVar[4] = 1;
  scene->RefreshActiveFlags();
  EXPECT_EQ(ch.m_bPresent, 1);
  scene->m_vecStageVar[4] = 0;  // latched: stays
  scene->RefreshActiveFlags();
  EXPECT_EQ(ch.m_bPresent, 1);
}

std::vector<int>& Sounds() {
  static std::vector<int> s;
  return s;
}
WORD g_nTestButtons = 0, g_nTestDirs = 0;

TEST_F(PlaySceneTest, PauseMenuOfAFreePlay) {
  g_HookShell.m_pfPlaySystemSound = [](int n) { Sounds().push_back(n); };
  g_HookShell.m_pfMenuInput = [](WORD* d, WORD* b) {
    *d = g_nTestDirs;
    *b = g_nTestButtons;
  };
  g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  scene->m_nSavedState = 2;
  scene->m_nState = 3;
  scene->m_nSubState = 0;
  g_nTestButtons = g_nTestDirs = 0;
  scene->Frame();
  // Free play: "しゅうりょう", "つづける", "リトライ"; the cursor on "つづける".
  EXPECT_EQ(CountEnabledCmds(scene->m_vecPauseMenu), 3);
  EXPECT_EQ(scene->m_nPauseCursor, 1);
  g_nTestDirs = kInputDown;
  scene->Frame();
  EXPECT_EQ(scene->m_nPauseCursor, 2);
  g_nTestDirs = 0;
  g_nTestButtons = 1;
  Sounds().clear();
  scene->Frame();  // "リトライ": the stage starts again at its caption
  EXPECT_EQ(scene->m_nState, 1);
  EXPECT_EQ(scene->m_bSwallowButtons, 1);
  EXPECT_EQ(Sounds(), std::vector<int>{1});
  // Button 2 goes back to the saved state.
  scene->m_nState = 3;
  scene->m_nSubState = 0;
  g_nTestButtons = 2;
  scene->Frame();
  EXPECT_EQ(scene->m_nState, 2);
  g_HookShell.m_pfMenuInput = nullptr;
  g_HookShell.m_pfPlaySystemSound = nullptr;
}

TEST_F(PlaySceneTest, TimeWarningOncePerSecond) {
  g_HookShell.m_pfPlaySystemSound = [](int n) { Sounds().push_back(n); };
  g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
  g_Stage.m_bTimeLimit = 1;
  g_Stage.m_nTimeLimit = 500;
  g_Stage.m_nWarnTime = 999;
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  Sounds().clear();
  // Two seconds of play frames: the clock counts, the counter is drawn.
  for (int i = 0; i < 120; ++i) {
    scene->CountDownTime(-1);
    scene->DrawTimeCounter(nullptr, 1);
  }
  EXPECT_EQ(Sounds(), (std::vector<int>{13, 13}));
  EXPECT_EQ(scene->m_nTime, 498);
  Sounds().clear();
  for (int i = 0; i < 120; ++i) {
    scene->CountDownTime(-1);
    scene->DrawTimeCounter(nullptr, 0);  // not while drawn outside play
  }
  EXPECT_TRUE(Sounds().empty());
  g_HookShell.m_pfPlaySystemSound = nullptr;
}

TEST_F(PlaySceneTest, SightRadiusIsCapped) {
  g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  cHero& hero = g_vecHero.front();
  hero.m_nSightRange = 40;
  EXPECT_EQ(SightRadius(hero), 40);
  hero.m_nSightRange = 255 * 16;
  EXPECT_EQ(SightRadius(hero), kMaxSightRadius);
}

TEST(Layers, BackgroundSourceAndAutoScroll) {
  cEdStageBack b;
  b.m_dScrollX = 0.5;
  b.m_dScrollY = 0;
  int sx = -1, sy = -1;
  // (trunc(1000.9) - 320) x 0.5 = 340, 340 mod 200 = 140.
  BackgroundSource(b, 1000.4, 320, 0, 0, 200, 100, &sx, &sy);
  EXPECT_EQ(sx, 140);
  EXPECT_EQ(sy, 0);
  // Left of the map's start the source is still inside the picture.
  b.m_dScrollX = 1;
  BackgroundSource(b, 100, 320, 0, 0, 200, 100, &sx, &sy);
  EXPECT_EQ(sx, 200 - 20);
  b.m_bAutoScrollX = 1;
  BackgroundSource(b, 320, 320, 30.7, 0, 200, 100, &sx, &sy);
  EXPECT_EQ(sx, 30);
  double off = 5;
  AdvanceBackgroundOffset(off, 8, 200);
  EXPECT_EQ(off, 197);  // a negative offset gets the width added
  off = 10;
  AdvanceBackgroundOffset(off, -450, 200);
  EXPECT_EQ(off, 260);  // a speed above the width is corrected once a frame
}

TEST(HeadUpDisplay, StatusBarWidthsAndGap) {
  cVector<cEdStatusItem> items(5);
  for (cEdStatusItem& it : items) it.m_bShow = 0;
  EXPECT_EQ(StatusBarGap(items), -1);
  items[1].m_bShow = items[4].m_bShow = 1;
  items[1].m_bSymbol = items[4].m_bSymbol = 1;
  items[1].m_nDigits = items[4].m_nDigits = 3;
  EXPECT_EQ(StatusItemWidth(items[1], 1), 64);
  EXPECT_EQ(StatusBarGap(items), (638 - 128) / 3);
  items[2].m_bShow = 1;
  items[2].m_bSymbol = 0;
  items[2].m_strLabel = "HP";
  EXPECT_EQ(StatusItemWidth(items[2], 2), 32 + 50);
}

TEST_F(PlaySceneTest, CaptionFramesBeforePlay) {
  g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
  // (stage number shown, ready shown): the caption frame on which play starts.
  const int cases[][3] = {{0, 0, 1}, {1, 0, 80}, {0, 1, 80}, {1, 1, 159}};
  for (const auto& c : cases) {
    g_Stage.m_bShowStageNo = c[0];
    g_Stage.m_bShowReady = c[1];
    ASSERT_EQ(scene->SetupStage(false, true), 1);
    scene->m_nState = 1;
    int frames = 0;
    while (scene->m_nState == 1 && frames < 500) {
      scene->Caption();
      ++frames;
    }
    EXPECT_EQ(frames, c[2]) << c[0] << c[1];
    EXPECT_EQ(scene->m_nState, 2);
  }
}

}  // namespace
