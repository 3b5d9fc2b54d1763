// The range display of distance conditions drawn through the drawing layer:
// a horizontal range (two columns), a vertical one (two rows) and a circle,
// saved as condition_ranges.png in the test's folder (copied to
// $MIRELUNE_KEEP_FRAMES when set).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/gfx/png.h"
#include "runtime/chara_cond.h"
#include "runtime_fixture.h"
#include "tests/media/dd_fixture.h"

namespace {

class RangeDrawTest : public ddtest::DrawingLayerTest {
 protected:
  void SetUp() override {
    DrawingLayerTest::SetUp();
    g_Stage.m_dGravity = 0.4;
    g_Stage.SetHitLevel(1);
    scene = new cPlayScene();
    g_lpPlayScene = scene;
    scene->m_AxisX.Configure(0, 20, StagePitchShift(40));
    scene->m_AxisY.Configure(1, 15, 0);
    g_Database.m_vecAnimeSet.resize(1);
    g_System = cEdSystem();
  }
  void TearDown() override {
    g_lstStageChara.clear();
    delete scene;
    g_lpPlayScene = nullptr;
    DrawingLayerTest::TearDown();
  }
  cPlayScene* scene = nullptr;
};

constexpr DWORD kBack = 0x102040;

cCond Range(int axis, int halfBlocks, int colour, int show) {
  cCond c;
  c.m_nKind = kCondDistance;
  c.m_nAxis = static_cast<std::uint8_t>(axis);
  c.m_nValue = halfBlocks;
  c.m_nItem = static_cast<std::uint8_t>(colour);
  c.m_nLeftSource = static_cast<std::uint8_t>(show);
  return c;
}

TEST_F(RangeDrawTest, LinesAndCircle) {
  ASSERT_TRUE(DDInit(1, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, table, desc, kTableSize));
  // The display palette's first shade of colours 0, 1 and 2.
  auto setColour = [](int index, BYTE r, BYTE g, BYTE b) {
    g_BasePalette[index].peRed = r;
    g_BasePalette[index].peGreen = g;
    g_BasePalette[index].peBlue = b;
  };
  setColour(17, 255, 64, 64);
  setColour(17 + 11, 64, 255, 64);
  setColour(17 + 22, 255, 255, 0);
  DDFillRectColor(&BackBuffer, 0, 0, 640, 480, 0xFF000000 | kBack);
  scene->m_AxisX.m_dPos = 320;
  scene->m_AxisY.m_dPos = 320;
  cEdChara def;
  def.m_vFlow.resize(1);
  def.m_vFlow[0].m_vCond.push_back(Range(0, 4, 0, 1));  // horizontal, 64 dots
  def.m_vFlow[0].m_vCond.push_back(Range(3, 2, 1, 1));  // vertical, 32 dots
  def.m_vFlow[0].m_vCond.push_back(Range(6, 6, 2, 1));  // circle, 96 dots
  def.m_vFlow[0].m_vCond.push_back(Range(0, 8, 2, 2));  // test play only: not drawn
  cStageChara& c = g_lstStageChara.emplace_back();
  SetUpChara(c, def, 320 + 300, 320 + 200);  // screen (300, 200)
  c.m_bPresent = 1;
  c.m_bOnScreen = 1;
  c.UpdateScreenRect();
  g_bTestPlay = false;
  cChara::DrawConditionRanges(&BackBuffer);
  DDEndScene();
  ASSERT_EQ(lpDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_TRUE(GetMemoryDisplay()->SaveLastFramePng("condition_ranges.png"));
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(LoadPng("condition_ranges.png", px, &w, &h));
  ASSERT_EQ(w, 640);
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x]; };
  // The blink counter stepped to 1 before drawing: still the first shade.
  // Horizontal: the span 300..332 extended by 64 on both sides.
  EXPECT_EQ(at(236, 10), 0xFF4040u);
  EXPECT_EQ(at(396, 470), 0xFF4040u);
  EXPECT_EQ(at(237, 10), kBack);
  // Vertical: 200 − 32 and 232 + 32.
  EXPECT_EQ(at(10, 168), 0x40FF40u);
  EXPECT_EQ(at(630, 264), 0x40FF40u);
  // The circle of radius 96 around the graphic's centre (316, 216).
  EXPECT_EQ(at(316 + 96, 216), 0xFFFF00u);
  EXPECT_EQ(at(316, 216 - 96), 0xFFFF00u);
  // The test-play-only range (128 dots) is not drawn outside a test play.
  EXPECT_EQ(at(172, 10), kBack);
  if (const char* keep = std::getenv("MIRELUNE_KEEP_FRAMES")) {
    const std::vector<uint8_t> bytes = testsupport::ReadHostFile("condition_ranges.png");
    std::FILE* f = std::fopen((std::string(keep) + "/condition_ranges.png").c_str(), "wb");
    if (f) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
}

}  // namespace
