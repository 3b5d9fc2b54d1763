// The game's queries over the system data: ranking categories, centring and
// drawing system-message rows, and the status warning thresholds.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "data/system.h"
#include "game/globals.h"
#include "media/draw_effects.h"
#include "platform/gfx/png.h"
#include "tests/media/dd_fixture.h"

namespace {

TEST(SystemQueries, CountSetFlags) {
  cEdSystem system;
  system.m_vRanking.At(0).m_bRankingOn = 1;
  system.m_vRanking.At(0).m_vColumns = {1, 0, 1, 1, 0};
  system.m_vRanking.At(1).m_bRankingOn = 0;
  system.m_vRanking.At(1).m_vColumns = {1, 1, 1, 1, 1};  // off: counts 0 whatever is set
  system.m_vRanking.At(2).m_bRankingOn = 2;
  system.m_vRanking.At(2).m_vColumns = {0, 0, 0, 0, 7};
  EXPECT_EQ(system.CountSetFlags(0), 3);
  EXPECT_EQ(system.CountSetFlags(1), 0);
  EXPECT_EQ(system.CountSetFlags(2), 1);
}

TEST(SystemQueries, MessageRowsCenterX) {
  cEdSystem system;
  system.m_vTerms.At(26) = "abc";
  system.m_vTerms.At(27) = "はいいえ";  // four double-byte characters
  EXPECT_EQ(system.MessageRowsCenterX(320, 26, 2, 1), 280);  // w = 4 + 1
  EXPECT_EQ(system.MessageRowsCenterX(320, 26, 2, 0), 288);
  EXPECT_EQ(system.MessageRowsCenterX(320, 26, 1, 0), 296);
  EXPECT_EQ(system.MessageRowsCenterX(320, 26, 0, 1), 320);
  system.m_vTerms.At(26) = "a\nb";  // line feeds count nothing
  EXPECT_EQ(system.MessageRowsCenterX(0, 26, 1, 0), -16);
}

TEST(SystemQueries, IsStatusLow) {
  cEdSystem system;
  cEdStatusItem& hp = system.m_vStatusItems.At(2);
  hp.m_nBarLevel = 30;
  hp.m_nBarUnit = 0;
  EXPECT_EQ(system.IsStatusLow(2, 30, 100), 1);
  EXPECT_EQ(system.IsStatusLow(2, 31, 100), 0);
  EXPECT_EQ(system.IsStatusLow(2, -5, 0), 1);
  hp.m_nBarUnit = 1;
  EXPECT_EQ(system.IsStatusLow(2, 3, 10), 1);  // 30.0 is at the threshold
  EXPECT_EQ(system.IsStatusLow(2, 4, 10), 0);
  EXPECT_EQ(system.IsStatusLow(2, 0, 0), 0);   // a maximum of 0 is never low
  EXPECT_EQ(system.IsStatusLow(2, 5, 0), 0);
}

class ComposeMessageTest : public ddtest::DrawingLayerTest {
 protected:
  void SetUp() override {
    DrawingLayerTest::SetUp();
    g_BasePalette[241] = PALETTEENTRY{255, 255, 255, 0};
    g_BasePalette[240] = PALETTEENTRY{0, 0, 255, 0};
    DDResetFadeState();
  }
  // The system font the test made goes before the drawing layer does, so
  // that no later test finds it holding this layer's surfaces.
  void TearDown() override {
    g_SystemFont.~Font();
    new (&g_SystemFont) Font();
    DrawingLayerTest::TearDown();
  }
  // The back buffer's pixels.
  std::vector<DWORD> Screen() {
    std::vector<DWORD> out;
    DDPixelLock lock(&BackBuffer);
    for (int y = 0; y < BackBuffer.nHeight; ++y)
      for (int x = 0; x < BackBuffer.nWidth; ++x)
        out.push_back(reinterpret_cast<const DWORD*>(lock.bits)[static_cast<size_t>(y) * lock.PitchPixels() + x]);
    return out;
  }
};

TEST_F(ComposeMessageTest, DrawsTheRowsAsPlainText) {
  ASSERT_TRUE(DDInit(0, nullptr, 160, 64, 32, 0, 1, 1, 60, 0, table, desc, kTableSize));
  g_SystemFont.Create("ＭＳ ゴシック", 0, 16, 16, 16, 241, 0, nullptr, 1, 240, nullptr, 0);
  cEdSystem system;
  system.m_vTerms.At(26) = "100%d%s%n";
  system.m_vTerms.At(27) = "OK";

  DDClearSurface(&BackBuffer, 0);
  system.ComposeMessage(8, 8, 26, 0, 1);  // no rows: nothing
  const std::vector<DWORD> empty = Screen();
  for (DWORD p : empty) ASSERT_EQ(p, 0u);

  system.ComposeMessage(8, 8, 26, 2, 1);
  const std::vector<DWORD> composed = Screen();
  std::vector<DWORD> shot(composed.begin(), composed.end());
  SavePng("compose.png", shot.data(), BackBuffer.nWidth, BackBuffer.nHeight, BackBuffer.nWidth);

  // The same box drawn from the literal text: the "%" signs are shown.
  DDClearSurface(&BackBuffer, 0);
  g_SystemFont.DrawTextBox(&BackBuffer, 8, 8, 16 * 10, 32, " 100%d%s%n\n OK\n", 0);
  EXPECT_EQ(Screen(), composed);
  // The frame sits around a box 10 characters wide and 2 rows high.
  EXPECT_EQ(Pixel(&BackBuffer, 7, 7), 0x000000FFu);
  EXPECT_EQ(Pixel(&BackBuffer, 8 + 160, 8 + 32), 0x000000FFu);
  int lit = 0;
  for (DWORD p : composed) lit += p == 0x00FFFFFFu;
  EXPECT_GT(lit, 20);
}

}  // namespace
