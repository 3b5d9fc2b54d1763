// The scene manager against the DirectDraw back end: the present of a window
// and of the full screen (flip or copy), the surfaces of the scene pools after
// the display lost its video memory, and the 8-bit palette variants with
// their mixing tables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/system.h"
#include "game/globals.h"
#include "game/scene_manager.h"
#include "media/present.h"
#include "platform/fs/files.h"
#include "play/play_scene.h"
#include "tests/media/dd_fixture.h"

namespace {

using ddtest::DrawingLayerTest;
using ddtest::MakeImage;

class ScenePresentTest : public DrawingLayerTest {
 protected:
  void SetUp() override {
    DrawingLayerTest::SetUp();
    g_bTimerPacing = 0;
    g_System = cEdSystem();
  }
  void TearDown() override {
    for (DDSurfaceVector* pool : {&g_vecCharaBmpSD, &g_vecEffectSD, &g_vecSwordSD, &g_vecSceneSD}) {
      DDReleaseSurfaceVector(*pool);
      pool->clear();
    }
    for (DDSurfaceList* pool : {&g_lstPictureSD, &g_lstMesWndSD}) {
      DDReleaseSurfaceList(*pool);
      pool->clear();
    }
    g_bTimerPacing = 0;
    g_System = cEdSystem();
    DrawingLayerTest::TearDown();
  }
  // Makes the back buffer and the primary surface differ at (0, 0).
  void PaintBoth() {
    DDFillRectColor(&BackBuffer, 0, 0, BackBuffer.nWidth, BackBuffer.nHeight, 0xFF0000u);
    DDFillRectColor(&PrimarySD, 0, 0, PrimarySD.nWidth, PrimarySD.nHeight, 0x0000FFu);
    back = Pixel(&BackBuffer, 0, 0);
    front = Pixel(&PrimarySD, 0, 0);
    ASSERT_NE(back, front);
  }
  DWORD back = 0, front = 0;
};

TEST_F(ScenePresentTest, FullScreenFlipsOrCopiesWhenTheTimerPaces) {
  ASSERT_TRUE(InitDD(32, 0));
  // The display paces: a flip, and the back buffer then holds the old front.
  PaintBoth();
  g_SceneManager.Present();
  EXPECT_EQ(Pixel(&PrimarySD, 0, 0), back);
  EXPECT_EQ(Pixel(&BackBuffer, 0, 0), front);
  // The timer paces: the back buffer is copied and keeps its picture.
  g_bTimerPacing = 1;
  PaintBoth();
  g_SceneManager.Present();
  EXPECT_EQ(Pixel(&PrimarySD, 0, 0), back);
  EXPECT_EQ(Pixel(&BackBuffer, 0, 0), back);
}

TEST_F(ScenePresentTest, WindowIsStretchedOntoItsClientArea) {
  ASSERT_TRUE(InitDD(32, 1));
  PaintBoth();
  // A window at (8, 4) zoomed to half the back buffer's size.
  const RECT saved = g_rcClient;
  g_rcClient = RECT{8, 4, 8 + BackBuffer.nWidth / 2, 4 + BackBuffer.nHeight / 2};
  g_SceneManager.Present();
  EXPECT_EQ(Pixel(&PrimarySD, 8, 4), back);
  EXPECT_EQ(Pixel(&PrimarySD, g_rcClient.right - 1, g_rcClient.bottom - 1), back);
  EXPECT_EQ(Pixel(&PrimarySD, 7, 4), front);                  // left of the client area
  EXPECT_EQ(Pixel(&PrimarySD, g_rcClient.right, 4), front);   // right of it
  EXPECT_EQ(Pixel(&PrimarySD, 8, g_rcClient.bottom), front);  // below it
  EXPECT_EQ(Pixel(&BackBuffer, 0, 0), back);
  g_rcClient = saved;
}

TEST_F(ScenePresentTest, PoolsComeBackAfterTheVideoMemoryWasLost) {
  ASSERT_TRUE(InitDD(32, 0));
  WriteBitmap("chara.bmp", MakeImage(4, 4, 24, [](int x, int) { return x == 0 ? 0x00FF00u : 0x112233u; }));
  DDSURFACEDATA& chara = g_vecCharaBmpSD.emplace_back();
  ASSERT_EQ(DDCreateSurfaceFromFile(&chara, "chara.bmp", 0, g_nBpp, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
  DDSURFACEDATA& alias = g_vecEffectSD.emplace_back();
  alias.lpAlias = &chara;
  DDSURFACEDATA& scene = g_vecSceneSD.emplace_back();
  ASSERT_TRUE(DDCreateSurface(&scene, 4, 4, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  DDSURFACEDATA& message = g_lstMesWndSD.emplace_back();
  ASSERT_TRUE(DDCreateSurface(&message, 4, 4, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  const DWORD green = Pixel(&chara, 0, 0);
  const DWORD grey = Pixel(&chara, 1, 0);
  ASSERT_NE(green, grey);

  // Nothing lost: nothing to do.
  EXPECT_EQ(g_SceneManager.RestoreLostSurfaces(), 1);
  EXPECT_EQ(scene.bLost, 0);

  DDSimulateDeviceLoss();
  EXPECT_EQ(g_SceneManager.RestoreLostSurfaces(), 1);
  // The picture is read again; the surfaces the scenes draw are marked for
  // drawing again.
  EXPECT_EQ(Pixel(&chara, 0, 0), green);
  EXPECT_EQ(Pixel(&chara, 1, 0), grey);
  EXPECT_EQ(chara.bLost, 0);
  EXPECT_EQ(scene.bLost, 1);
  EXPECT_EQ(message.bLost, 1);
  EXPECT_EQ(alias.bLost, 0);

  // A picture whose file has gone cannot come back: the frame fails.
  ASSERT_TRUE(DeleteFileA("chara.bmp"));
  DDSimulateDeviceLoss();
  EXPECT_EQ(g_SceneManager.RestoreLostSurfaces(), 0);
}

class HbtPaletteTest : public ScenePresentTest {
 protected:
  void SetUp() override {
    ScenePresentTest::SetUp();
    CreateDirectoryA("bmp", nullptr);
    CreateDirectoryA("bmp\\plt", nullptr);
    CreateDirectoryA("bmp\\hbt", nullptr);
    // Palette entry i is (i, 255 - i, i / 2).
    std::vector<RGBQUAD> table(256);
    for (int i = 0; i < 256; ++i)
      table[i] = RGBQUAD{static_cast<BYTE>(i / 2), static_cast<BYTE>(255 - i), static_cast<BYTE>(i), 0};
    WriteBitmap("bmp/plt/Palette.bmp", MakeImage(16, 16, 8, [](int x, int y) { return y * 16 + x; }, table));
    mix.resize(65536);
    for (size_t i = 0; i < mix.size(); ++i) mix[i] = static_cast<uint8_t>(i * 7);
  }
  // Files are written by their host paths (forward slashes).
  void WriteMix(const char* name) { testsupport::WriteHostFile(name, mix); }
  static BYTE Red(int entry) { return g_CurPalette[entry].peRed; }
  static PALETTEENTRY Shown(int entry) {
    PALETTEENTRY e{};
    lpDDPalette->GetEntries(0, static_cast<DWORD>(entry), 1, &e);
    return e;
  }
  std::vector<uint8_t> mix;
};

TEST_F(HbtPaletteTest, VariantsTurnOrRepeatTheColourBlocks) {
  ASSERT_TRUE(InitDD(8, 0));
  WriteMix("bmp/hbt/hbt05.dat");
  WriteMix("bmp/hbt/hbt12.dat");
  WriteMix("bmp/hbt/hbt23.dat");

  ASSERT_EQ(LoadHbtPalette(5), 1);
  // The mixing table came from the file.
  EXPECT_EQ(std::vector<uint8_t>(g_MixTable, g_MixTable + 65536), mix);
  // Entries 16..207 turned by five blocks; the rest as in the bitmap.
  EXPECT_EQ(Red(15), 15);
  EXPECT_EQ(Red(16), 16 + 80);
  EXPECT_EQ(Red(16 + 111), 16 + 191);
  EXPECT_EQ(Red(16 + 112), 16);  // wraps to the first block
  EXPECT_EQ(Red(207), 16 + 79);
  EXPECT_EQ(Red(208), 208);
  // The display shows the variant.
  EXPECT_EQ(Shown(16).peRed, 16 + 80);
  EXPECT_EQ(Shown(254).peRed, 254);
  EXPECT_EQ(std::memcmp(&g_BasePalette[0], &g_CurPalette[0], sizeof(g_CurPalette)), 0);

  // 12: every block is the first one; 23: every block is the last one.
  ASSERT_EQ(LoadHbtPalette(12), 1);
  for (int e = 16; e < 208; ++e) ASSERT_EQ(Red(e), 16 + (e - 16) % 16) << e;
  ASSERT_EQ(LoadHbtPalette(23), 1);
  for (int e = 16; e < 208; ++e) ASSERT_EQ(Red(e), 192 + (e - 16) % 16) << e;
}

TEST_F(HbtPaletteTest, MissingMixingTableIsReportedAndKeepsThePalette) {
  ASSERT_TRUE(InitDD(8, 0));
  g_CurPalette[16].peRed = 99;
  EXPECT_EQ(LoadHbtPalette(7), 0);
  ASSERT_EQ(ddtest::Boxes().size(), 1u);
  EXPECT_NE(ddtest::Boxes()[0].find("bmp\\hbt\\hbt07.dat の読み込みに失敗！"), std::string::npos);
  EXPECT_EQ(Red(16), 99);
}

TEST_F(HbtPaletteTest, OtherModesLoadNothing) {
  ASSERT_TRUE(InitDD(32, 0));
  EXPECT_EQ(LoadHbtPalette(7), 1);  // no file asked for
  EXPECT_TRUE(ddtest::Boxes().empty());
}

TEST_F(HbtPaletteTest, PaletteCyclingTurnsItsGroupsEverySixthCall) {
  ASSERT_TRUE(InitDD(8, 0));
  g_System.m_bColourAnime256 = 1;
  ResetBlinkColours();
  for (int e = 208; e < 240; ++e) g_CurPalette[e] = PALETTEENTRY{static_cast<BYTE>(e), 0, 0, 0};
  for (int i = 0; i < 5; ++i) CycleBlinkColours();
  EXPECT_EQ(Red(208), 208);
  CycleBlinkColours();
  // Each group of four turned by one, on the display too.
  for (int g = 0; g < 8; ++g) {
    const int first = 208 + 4 * g;
    EXPECT_EQ(Red(first), first + 1);
    EXPECT_EQ(Red(first + 3), first);
    EXPECT_EQ(Shown(first).peRed, first + 1);
  }
}

}  // namespace
