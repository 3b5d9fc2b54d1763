// What a stage frame shows of its items and its camera: the indicator of an
// item a character carries blinks in a cycle of 96 frames, hidden for the
// first 63; items that are hidden or absent are not drawn; and the camera of
// a stage narrower than the screen stays at its minimum while the hero walks
// to the far end.  Set MIRELUNE_KEEP_FRAMES to a folder to keep a frame with
// the indicator shown and the last frame of the walk.
#include <algorithm>
#include <string>
#include <vector>

#include "block_sheet.h"
#include "frame_capture.h"
#include "play_fixture.h"
#include "runtime/frame_source.h"
#include "tests/media/dd_fixture.h"

namespace {

using playsheet::kGreen;
using playsheet::kKey;
using playsheet::kYellow;

class StageDrawingTest : public ddtest::DrawingLayerTest {
 protected:
  void TearDown() override {
    g_Sheets = cSheetTable();
    EndPlayScene(scene);
    DDReleaseSurface(&blocks);
    DrawingLayerTest::TearDown();
  }

  // The DirectDraw layer and a block sheet whose graphic 1 is a green and
  // graphic 2 a yellow square in a keyed border; an empty small stage.
  void StartLayer() {
    WriteBitmap("blocks.bmp", playsheet::BlockSheetImage());
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 0, 1, 60, 0, table, desc, kTableSize));
    DDSetTransmit(255, 0, 255);
    ASSERT_NO_FATAL_FAILURE(playsheet::LoadBlockSheet(blocks));
    EmptySmallStage();
    g_Stage.m_bStatusWindow = 0;
    g_Stage.m_dGravity = 0.5;
    g_Stage.m_nHitLevel = 1;
  }
  void StartScene() {
    g_PlayEnv = cPlayEnv();
    scene = new cPlayScene();
    g_lpPlayScene = scene;
    ASSERT_EQ(scene->SetupStage(false, true), 1);
    scene->m_nState = 2;
  }
  static cEdItem Item(int x, int y) {
    cEdItem item;
    item.m_nGraphicKind = 0;
    item.m_nGraphicNo = 1;
    item.m_nPosX = static_cast<std::uint16_t>(x);
    item.m_nPosY = static_cast<std::uint16_t>(y);
    return item;
  }
  static DWORD At(int x, int y) { return Pixel(&BackBuffer, x, y) & 0xFFFFFF; }

  cPlayScene* scene = nullptr;
  DDSURFACEDATA blocks{};
};

TEST_F(StageDrawingTest, TheCarriedItemsIndicatorBlinks) {
  StartLayer();
  if (HasFatalFailure()) return;
  g_Stage.m_vCharaMap.assign(1, PlacedChara(3, 12, 0));
  cEdChara carrier = PlacedChara(10, 5, 1);
  carrier.m_nGraphicNo = 2;
  carrier.m_nHeldItem = 0;  // the item placed on its cell
  g_Stage.m_vCharaMap.push_back(carrier);
  g_Stage.m_vItemMap.assign(1, Item(10, 5));
  StartScene();
  if (HasFatalFailure()) return;
  ASSERT_EQ(g_lstStageChara.size(), 1u);
  EXPECT_TRUE(g_lstItem.empty()) << "a carried item does not lie on the stage";
  cStageChara& c = g_lstStageChara.front();
  ASSERT_EQ(c.m_DropItem.m_bHeld, 1);
  c.UpdateScreenRect();
  // The item at half size, centred above the character, in the play frame.
  const int ix = c.m_rcScreen.m_nLeft + 16 - 8, iy = c.m_rcScreen.m_nTop - 16;
  auto shown = [&]() {
    DDClearSurface(&BackBuffer, 0);
    scene->DrawFrame(true, true, false, false);
    return At(ix + 8, iy + 8) == kGreen;
  };
  // Three cycles: hidden on frames 1 to 63 of each, shown from the 64th
  // count to the 96th, when the count starts again.
  for (int frame = 1; frame <= 3 * 96; ++frame) {
    const int count = (frame - 1) % 96 + 1;
    const bool drawn = shown();
    EXPECT_EQ(drawn, count >= 64) << "frame " << frame;
    if (frame == 64) {
      EXPECT_EQ(At(ix - 1, iy + 8), 0u) << "16 pixels wide";
      EXPECT_EQ(At(ix + 16, iy + 8), 0u) << "16 pixels wide";
      playframe::KeepFrame(playframe::ShownFrame(0), "held_item_shown");
    }
  }
  // Hidden, whatever the count, when the item or the character is hidden
  // or the character is off the screen.
  c.m_nHeldItemBlink = 70;
  c.m_DropItem.m_Def.m_bTransparent = 1;
  EXPECT_FALSE(shown()) << "item hidden";
  c.m_DropItem.m_Def.m_bTransparent = 0;
  c.m_Def.m_bTransparent = 1;
  EXPECT_FALSE(shown()) << "character hidden";
  c.m_Def.m_bTransparent = 0;
  EXPECT_EQ(c.m_nHeldItemBlink, 70) << "a hidden indicator does not count";
  c.m_rcHit.m_dLeft += 1000;
  c.m_rcHit.m_dRight += 1000;
  c.UpdateScreenRect();
  EXPECT_FALSE(shown()) << "off the screen";
  c.m_DropItem.m_bHeld = 0;
  c.m_rcHit.m_dLeft -= 1000;
  c.m_rcHit.m_dRight -= 1000;
  c.UpdateScreenRect();
  EXPECT_FALSE(shown()) << "carrying nothing";
}

TEST_F(StageDrawingTest, HiddenAndAbsentItemsAreNotDrawn) {
  StartLayer();
  if (HasFatalFailure()) return;
  g_Stage.m_vCharaMap.assign(1, PlacedChara(3, 12, 0));
  g_Stage.m_vItemMap.assign(1, Item(5, 5));
  g_Stage.m_vItemMap.push_back(Item(8, 5));
  g_Stage.m_vItemMap.back().m_bTransparent = 1;
  g_Stage.m_vItemMap.push_back(Item(11, 5));
  StartScene();
  if (HasFatalFailure()) return;
  ASSERT_EQ(g_lstItem.size(), 3u);
  g_lstItem.back().m_bPresent = 0;
  scene->DrawFrame(true, false, false, false);
  EXPECT_EQ(At(5 * 32 + 16, 5 * 32 + 16), kGreen) << "a plain item";
  EXPECT_EQ(At(8 * 32 + 16, 5 * 32 + 16), 0u) << "a hidden item";
  EXPECT_EQ(At(11 * 32 + 16, 5 * 32 + 16), 0u) << "an absent item";
}

TEST_F(StageDrawingTest, TheCameraOfANarrowStageStaysAtItsMinimum) {
  StartLayer();
  if (HasFatalFailure()) return;
  // Ten cells wide: the map's 320 pixels fill half the screen.
  g_Stage.m_nWidth = 10;
  for (int x = 0; x < 10; ++x) g_Stage.m_vBlockMap.push_back(SolidBlock(x, 13));
  cEdChara hero = PlacedChara(1, 12, 0);
  hero.m_nGraphicNo = 2;
  g_Stage.m_vCharaMap.assign(1, hero);
  StartScene();
  if (HasFatalFailure()) return;
  const int minX = scene->m_AxisX.m_nMin;
  EXPECT_EQ(scene->m_AxisX.m_dPos, minX);
  cHero& h = g_vecHero.front();
  h.m_dFriction = 0;
  // The hero walks to the far end of the map; the camera never leaves its
  // minimum, so the map stays on the left half of the screen.
  double farthest = 0;
  for (int f = 0; f < 150; ++f) {
    h.m_dInertiaX = 3;
    scene->Play();
    EXPECT_EQ(scene->m_AxisX.m_dPos, minX) << "frame " << f;
    farthest = std::max(farthest, h.m_rcHit.m_dRight);
  }
  EXPECT_GE(farthest, minX + 320 - 1) << "the hero reached the end of the map";
  const GfxFrame frame = playframe::ShownFrame(0);
  playframe::KeepFrame(frame, "narrow_stage");
  EXPECT_EQ(frame.At(16, 13 * 32 + 16) & 0xFFFFFF, kGreen) << "the first floor cell at the screen's left";
  EXPECT_EQ(frame.At(9 * 32 + 16, 13 * 32 + 16) & 0xFFFFFF, kGreen) << "the last floor cell";
  EXPECT_EQ(h.m_rcScreen.m_nLeft, static_cast<int>(h.m_rcHit.m_dLeft - minX - h.m_nOffsetX));
  EXPECT_EQ(frame.At(h.m_rcScreen.m_nLeft + 16, h.m_rcScreen.m_nTop + 16) & 0xFFFFFF, kYellow);
}

}  // namespace

namespace {

// A character whose defeat picture ends while the frame is drawn stays in
// the list, gone from its group, until the next step takes it out: the
// drawing never changes the lists it walks.
TEST_F(StageDrawingTest, ADefeatedCharacterLeavesAtTheNextStep) {
  StartLayer();
  if (HasFatalFailure()) return;
  g_Stage.m_vCharaMap.assign(1, PlacedChara(3, 12, 0));
  g_Stage.m_vCharaMap.push_back(PlacedChara(8, 12, 1));
  g_Stage.m_vCharaMap.push_back(PlacedChara(10, 12, 1));
  StartScene();
  if (HasFatalFailure()) return;
  ASSERT_EQ(g_lstStageChara.size(), 2u);
  cStageChara& gone = g_lstStageChara.front();
  gone.m_bDead = 1;  // defeated, with no defeat effect left to show
  gone.m_CharaEffect.m_nEffect = 0;
  scene->DrawFrame(true, false, false, false);
  EXPECT_EQ(g_lstStageChara.size(), 2u) << "still listed after the drawing";
  size_t grouped = 0;
  for (const auto& group : scene->m_vecGroupChara)
    grouped += static_cast<size_t>(std::count(group.begin(), group.end(), &gone));
  EXPECT_EQ(grouped, 0u) << "out of its group at once";
  scene->DrawFrame(true, false, false, false);  // drawn again before a step: no harm
  ASSERT_EQ(scene->Play(), 0);
  ASSERT_EQ(g_lstStageChara.size(), 1u);
  EXPECT_EQ(g_lstStageChara.front().m_nObjectNo, 2);
}

}  // namespace
