// Characters drawn through the drawing layer: a plain frame, a giant
// (stretched) frame with its mark, and the HP gauge after a loss.  The frame
// is saved as chara_draw.png in the test's folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/gfx/png.h"
#include "runtime/frame_source.h"
#include "runtime_fixture.h"
#include "tests/media/dd_fixture.h"

namespace {

class CharaDrawTest : public ddtest::DrawingLayerTest {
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
    for (DDSURFACEDATA* s : {&blocks, &marks, &gauge}) DDReleaseSurface(s);
    g_Sheets = cSheetTable();
    delete scene;
    g_lpPlayScene = nullptr;
    DrawingLayerTest::TearDown();
  }
  cPlayScene* scene = nullptr;
  DDSURFACEDATA blocks{}, marks{}, gauge{};
};

constexpr DWORD kKey = 0xFF00FF;
constexpr DWORD kGreen = 0x20C040;
constexpr DWORD kYellow = 0xF0E020;
constexpr DWORD kBack = 0x102040;

TEST_F(CharaDrawTest, PlainGiantMarkAndGauge) {
  // Block sheet: graphic 1 (cell (0, 32)) is a green square inside a keyed border.
  WriteBitmap("blocks.bmp", ddtest::MakeImage(32, 64, 24, [](int x, int y) {
                if (y < 32) return 0xC00000u;
                return (x < 4 || x >= 28 || y < 36 || y >= 60) ? kKey : kGreen;
              }));
  // Mark sheet: mark 0 is a yellow 8 × 8 corner.
  WriteBitmap("marks.bmp", ddtest::MakeImage(32, 32, 24, [](int x, int y) { return x < 8 && y < 8 ? kYellow : kKey; }));
  // Gauge sheet of 200 rows: background at 128, bar at 144, low bar at 160,
  // loss at 176.
  WriteBitmap("gauge.bmp", ddtest::MakeImage(128, 200, 24, [](int x, int y) {
                if (y >= 128 && y < 130) return 0x404040u;
                if (y >= 144 && y < 146) return 0x00FF00u;
                if (y >= 160 && y < 162) return 0xFF0000u;
                if (y >= 176 && y < 178) return 0xFFFFFFu;
                return kKey;
              }));
  ASSERT_TRUE(DDInit(1, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, table, desc, kTableSize));
  DDSetTransmit(255, 0, 255);
  ASSERT_EQ(DDCreateSurfaceFromFile(&blocks, "blocks.bmp", 1, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(DDCreateSurfaceFromFile(&marks, "marks.bmp", 1, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(DDCreateSurfaceFromFile(&gauge, "gauge.bmp", 1, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
  g_Sheets.m_lpSheet[2] = g_Sheets.m_lpSheet[3] = &blocks;
  g_Sheets.m_lpSheet[43] = g_Sheets.m_lpSheet[44] = &marks;
  g_Sheets.m_lpGiantMark = &marks;
  g_Sheets.m_lpGauge = &gauge;
  SelectSheetSurfaces();

  DDFillRectColor(&BackBuffer, 0, 0, 640, 480, 0xFF000000 | kBack);
  cEdChara def;
  def.m_nGraphicKind = 0;
  def.m_nHP = 100;
  def.m_nMarkShow = 1;
  scene->m_AxisX.m_dPos = 320;
  scene->m_AxisY.m_dPos = 320;
  cStageChara plain, giant;
  SetUpChara(plain, def, 420, 420);  // screen (100, 100)
  plain.m_nGraphic = 1;
  def.m_nGiant = 2;
  SetUpChara(giant, def, 520, 420);
  giant.m_nGraphic = 1;
  giant.SetScale(2, 1, 0);
  // Two block tiles: one holding an item of the common palette (its picture,
  // the mark sheet's item 0, is drawn over it), one an item of the stage
  // palette (drawn without).
  cBlockCell withItem, stageItem;
  withItem.m_Block.m_nGraphicKind = stageItem.m_Block.m_nGraphicKind = 0;
  withItem.m_Block.m_nGraphicNo = stageItem.m_Block.m_nGraphicNo = 1;
  withItem.m_Block.m_nItemSource = 1;
  stageItem.m_Block.m_nItemSource = 2;
  withItem.DrawTile(&BackBuffer, 300, 300);
  stageItem.DrawTile(&BackBuffer, 340, 300);
  plain.ChangeHP(-30, 0, 1);
  plain.Draw(&BackBuffer, 0);
  plain.DrawHpGauge(&BackBuffer);
  giant.Draw(&BackBuffer, 0);
  DDEndScene();
  ASSERT_EQ(lpDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_TRUE(GetMemoryDisplay()->SaveLastFramePng("chara_draw.png"));
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(LoadPng("chara_draw.png", px, &w, &h));
  ASSERT_EQ(w, 640);
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x]; };
  // The plain frame: the green square, its keyed border shows the background.
  EXPECT_EQ(at(116, 116), kGreen);
  EXPECT_EQ(at(101, 116), kBack);
  EXPECT_EQ(at(102, 102), kYellow);  // the mark over its top left
  // The giant keeps its horizontal centre and the bottom of its hit box:
  // screen (184, 68), 64 × 64; its frame and its mark are stretched twice.
  EXPECT_EQ(at(184 + 32, 68 + 32), kGreen);
  EXPECT_EQ(at(184 + 9, 68 + 40), kGreen);
  EXPECT_EQ(at(184 + 6, 68 + 40), kBack);
  EXPECT_EQ(at(184 + 15, 68 + 15), kYellow);
  EXPECT_EQ(at(184 + 16, 68 + 16), kGreen);
  // The gauge 3 rows above: 35 pixels of bar, then 15 of loss, from x = 91.
  EXPECT_EQ(at(91, 97), 0x00FF00u);
  EXPECT_EQ(at(125, 97), 0x00FF00u);
  EXPECT_EQ(at(126, 97), 0xFFFFFFu);
  EXPECT_EQ(at(140, 97), 0xFFFFFFu);
  EXPECT_EQ(at(141, 97), kBack);
  // The tiles.
  EXPECT_EQ(at(302, 302), kYellow);
  EXPECT_EQ(at(316, 316), kGreen);
  EXPECT_EQ(at(342, 302), kBack);
  EXPECT_EQ(at(356, 316), kGreen);
  EXPECT_EQ(at(110, 96), kBack);
  if (const char* keep = std::getenv("MIRELUNE_KEEP_FRAMES")) {
    const std::vector<uint8_t> bytes = testsupport::ReadHostFile("chara_draw.png");
    std::FILE* f = std::fopen((std::string(keep) + "/chara_draw.png").c_str(), "wb");
    if (f) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
}

}  // namespace
