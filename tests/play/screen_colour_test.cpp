// The screen colour's alpha per frame: change, restore, flash, and frames
// drawn while the game is held.
#include <vector>

#include "media/dd_state.h"
#include "play_fixture.h"

namespace {

// Every test starts from a stage set up with one placed character and with g_bUseD3D forced to 1,
// so the Direct3D alpha arithmetic is the one checked; TearDown puts the old value back.
class ScreenColourTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    PlaySceneTest::SetUp();
    g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
    // SetupStage must return 1, or the test stops here.
    ASSERT_EQ(scene->SetupStage(false, true), 1);
    // The Direct3D arithmetic; without a device nothing is tinted.
    saved = g_bUseD3D;
    g_bUseD3D = 1;
  }
  void TearDown() override {
    // g_bUseD3D is global, so it is restored before the base TearDown runs, and later tests see
    // the value they started with.
    g_bUseD3D = saved;
    PlaySceneTest::TearDown();
  }
  // The alphas the scene draws over up to `frames` play frames.
  std::vector<int> Alphas(int frames) {
    std::vector<int> out;
    // The loop ends at the first frame after which m_bActive is false, so the size of the result
    // is the number of frames drawn while the colour was active. Argument 0 is a frame that is not
    // held.
    for (int i = 0; i < frames && scene->m_ScreenColour.m_bActive; ++i) {
      scene->DrawScreenColor(0);
      out.push_back(scene->m_ScreenColour.m_nAlpha);
    }
    return out;
  }
  std::int32_t saved = 0;
};

TEST_F(ScreenColourTest, ChangeFadesInAndStays) {
  cScreenColor& c = scene->m_ScreenColour;
  const int red50[] = {255, 0, 0, 50, 0, 10, 0, 0};
  c.Start(red50, 8, 0);
  const std::vector<int> a = Alphas(70);
  ASSERT_EQ(a.size(), 70u);
  EXPECT_EQ(a[0], 255);
  // The fade takes 60 frames: frame 59 is still at 129, and from frame 60 on the alpha stays at
  // 127 with the colour still active.
  EXPECT_EQ(a[59], 129);
  EXPECT_EQ(a[60], 127);
  EXPECT_EQ(a[69], 127);
  EXPECT_TRUE(c.m_bActive);
}

TEST_F(ScreenColourTest, ZeroTimeAndZeroStrength) {
  cScreenColor& c = scene->m_ScreenColour;
  const int now[] = {0, 0, 255, 100, 0, 0, 0, 0};
  c.Start(now, 8, 0);
  EXPECT_EQ(Alphas(3), std::vector<int>({0, 0, 0}));
  const int off[] = {0, 0, 0, 0, 0, 0, 0, 0};
  c.Start(off, 8, 0);
  // An all-zero definition draws one frame at 255 and then ends, so only one of the five frames is
  // recorded.
  EXPECT_EQ(Alphas(5), std::vector<int>({255}));
  EXPECT_FALSE(c.m_bActive);
}

TEST_F(ScreenColourTest, RestoreFadesBackOrDoesNothing) {
  cScreenColor& c = scene->m_ScreenColour;
  const int restore[] = {0, 0, 0, 0, 1, 1, 0, 0};
  c.Start(restore, 8, 0);
  EXPECT_FALSE(c.m_bActive);  // nothing to restore
  const int half[] = {0, 255, 0, 50, 0, 0, 0, 0};
  c.Start(half, 8, 0);
  EXPECT_EQ(Alphas(2), std::vector<int>({127, 127}));
  c.Start(restore, 8, 0);
  EXPECT_EQ(c.m_nGreen, 255);  // fades from the colour shown now
  // The alpha climbs from 127 to 255 in six steps of 128/6, truncated: for example, 127 + 128 * 2
  // / 6 = 169.
  EXPECT_EQ(Alphas(10), std::vector<int>({127, 148, 169, 191, 212, 233, 255}));
  EXPECT_FALSE(c.m_bActive);
}

TEST_F(ScreenColourTest, FlashCountsItsFlashes) {
  cScreenColor& c = scene->m_ScreenColour;
  const int flash[] = {255, 255, 255, 100, 0, 1, 1, 2};
  c.Start(flash, 8, 0);
  const std::vector<int> a = Alphas(100);
  // Six ramp frames and one plain frame per flash.
  ASSERT_EQ(a.size(), 14u);
  EXPECT_EQ(a[0], 255);
  // Frame 5 is the last ramp frame of the first flash, and frame 6 is back at 255. The second
  // flash fills frames 7 to 13.
  EXPECT_EQ(a[5], 42);
  EXPECT_EQ(a[6], 255);
  EXPECT_FALSE(c.m_bActive);
}

TEST_F(ScreenColourTest, HeldFramesDoNotAdvanceAndSetUpClears) {
  const int red[] = {255, 0, 0, 50, 0, 10, 0, 0};
  scene->m_ScreenColour.Start(red, 8, 0);
  // Held frames leave m_nFrame at 0. Each of the five unheld frames that follow counts one.
  for (int i = 0; i < 5; ++i) scene->DrawScreenColor(1);
  EXPECT_EQ(scene->m_ScreenColour.m_nFrame, 0);
  for (int i = 0; i < 5; ++i) scene->DrawScreenColor(0);
  EXPECT_EQ(scene->m_ScreenColour.m_nFrame, 5);
  // Setting the stage up again clears both the active flag and the colour-set flag.
  ASSERT_EQ(scene->SetupStage(true, true), 1);
  EXPECT_FALSE(scene->m_ScreenColour.m_bActive);
  EXPECT_FALSE(scene->m_ScreenColour.m_bColourSet);
}

TEST_F(ScreenColourTest, DirectDrawAtOtherDepthsEndsAtOnce) {
  g_bUseD3D = 0;
  const std::int32_t bpp = g_nBpp;
  g_nBpp = 32;
  const int red[] = {255, 0, 0, 50, 0, 10, 0, 0};
  scene->m_ScreenColour.Start(red, 8, 0);
  scene->DrawScreenColor(1);
  EXPECT_TRUE(scene->m_ScreenColour.m_bActive);  // nothing happens while held
  scene->DrawScreenColor(0);
  EXPECT_FALSE(scene->m_ScreenColour.m_bActive);
  // TearDown does not restore g_nBpp, so the test puts it back itself.
  g_nBpp = bpp;
}

}  // namespace
