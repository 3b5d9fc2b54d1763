// Drawing of the ranking table, the result summary and the save-slot list on
// the headless display: where the boxes, texts and markers land, saved as a
// PNG when MIRELUNE_GAME_PNG names a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "data/log.h"
#include "game/ranking.h"
#include "game/savedata.h"
#include "game/shell_state.h"
#include "media/blit.h"
#include "media/dd_palette.h"
#include "media/dd_state.h"
#include "media/pixel_lock.h"
#include "platform/gfx/display.h"
#include "tests/game/game_test_util.h"

namespace {

constexpr int kText = 241;
constexpr int kFrame = 240;
constexpr int kBox = 20;
constexpr int kMarker = 30;
constexpr int kPaper = 5;

class DrawTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ResetGfxD3DSettings();
    SetGfxDisplay(nullptr);
    std::memset(table, 0, sizeof(table));
    std::memset(desc, 0, sizeof(desc));
    std::memset(g_BasePalette, 0, sizeof(g_BasePalette));
    g_BasePalette[kText] = PALETTEENTRY{255, 255, 255, 0};
    g_BasePalette[kFrame] = PALETTEENTRY{0, 0, 255, 0};
    g_BasePalette[kBox] = PALETTEENTRY{0, 60, 0, 0};
    g_BasePalette[kMarker] = PALETTEENTRY{255, 0, 0, 0};
    g_BasePalette[kPaper] = PALETTEENTRY{40, 40, 40, 0};
    ASSERT_TRUE(DDInit(1, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, table, desc, 2));
    ASSERT_TRUE(DDCreateSurface(&box, 640, 480, 1, 1, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    DDFillRect(&box, 0, 0, 640, 480, kBox);
    DDSURFACEDATA& accessory = g_SD[kAccessorySurface];
    ASSERT_TRUE(DDCreateSurface(&accessory, 128, 64, 1, 1, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    DDFillRect(&accessory, 0, 0, 128, 64, 0);
    DDFillRect(&accessory, 16, 48, 16, 16, kMarker);
    SystemFont().Create("ＭＳ ゴシック", 0, 16, 16, 16, kText, 1, &box, 1, kFrame, nullptr, 0);
    DDFillRect(&BackBuffer, 0, 0, 640, 480, kPaper);
  }
  void TearDown() override {
    // The global font goes before the layer, and is made anew for later tests.
    SystemFont().~Font();
    new (&SystemFont()) Font();
    DDReleaseSurface(&g_SD[kAccessorySurface]);
    DDReleaseSurface(&box);
    for (auto& r : table) DDReleaseSurface(&r);
    DDEnd();
    SetShellSettingsForTest(false, -1, 0);
    g_nGameMode = 0;
    g_bDirectStage = false;
    GameTest::TearDown();
  }

  static DWORD Color(int palette) {
    const PALETTEENTRY e = g_BasePalette[palette];
    return (DWORD{e.peRed} << 16) | (DWORD{e.peGreen} << 8) | e.peBlue;
  }
  static DWORD At(int x, int y) {
    DDPixelLock lock(&BackBuffer);
    if (!lock.Locked()) return 0xDEADBEEF;
    return reinterpret_cast<const DWORD*>(lock.bits)[static_cast<size_t>(y) * lock.PitchPixels() + x] & 0xFFFFFF;
  }
  static int Count(int x, int y, int w, int h, DWORD color) {
    DDPixelLock lock(&BackBuffer);
    int n = 0;
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx)
        n += (reinterpret_cast<const DWORD*>(lock.bits)[static_cast<size_t>(yy) * lock.PitchPixels() + xx] &
              0xFFFFFF) == color;
    return n;
  }

  // Pixels of text: the glyphs are smoothed, so any bright pixel counts.
  static int Ink(int x, int y, int w, int h) {
    DDPixelLock lock(&BackBuffer);
    int n = 0;
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx) {
        const DWORD p = reinterpret_cast<const DWORD*>(lock.bits)[static_cast<size_t>(yy) * lock.PitchPixels() + xx];
        n += ((p >> 16) & 255) > 128 && ((p >> 8) & 255) > 128 && (p & 255) > 128;
      }
    return n;
  }

  void Present() {
    DDEndScene();
    ASSERT_EQ(lpDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    if (const char* out = std::getenv("MIRELUNE_GAME_PNG")) {
      ASSERT_NE(GetMemoryDisplay(), nullptr);
      EXPECT_TRUE(GetMemoryDisplay()->SaveLastFramePng(out));
    }
  }

  DDSURFACEDATA table[2];
  SURFACEDESC desc[2];
  DDSURFACEDATA box{};
};

TEST_F(DrawTest, RankingTableSummaryAndSlotList) {
  // A table of clear times and one of scores, with highlights.
  cRankingSet set;
  set.m_vecRanking[0].Insert("abc", 123456);
  set.m_vecRanking[0].Insert("Hero", 99);
  set.m_vecRanking[0].Insert("名前", 7);
  set.m_vecRanking[2].Insert("fast", 12345);
  set.m_vecRanking[2].Insert("slow", 600000);
  g_System.m_vRanking[0].m_bRankingOn = 1;
  g_System.m_vRanking[0].m_vColumns.assign(5, 1);
  g_nGameMode = 0;
  set.DrawTable(&BackBuffer, 8, 8, 0, 1);
  set.DrawTable(&BackBuffer, 320, 8, 2, -1);

  // The result summary of score and clear time, marked on the score.
  cVector<std::int32_t> stageColumns(5, 1);
  const int values[5] = {4321, 0, 12345, 0, 0};
  cVector<int> places = {0, -1, -1, -1, -1};
  g_System.m_vRanking[0].m_vColumns = {1, 0, 1, 0, 0};
  DrawRankingSummary(&BackBuffer, 16, 380, places, values, stageColumns);
  g_System.m_vRanking[0].m_vColumns.assign(5, 1);

  // The save slots 3 to 6, slot 4 used.
  cVector<SaveSlotSummary> slots(10);
  slots[3].m_bUsed = 1;
  slots[3].m_Time = SYSTEMTIME{2019, 3, 2, 5, 14, 7, 9, 0};
  DrawSaveSlotList(&BackBuffer, 300, 380, slots, 2, 4);
  DDEndScene();  // deferred fills drawn

  // Frame of the first table: 270 x 351 at (9, 9), its frame colour outside.
  EXPECT_EQ(At(9, 9), Color(kBox));
  EXPECT_EQ(At(8, 200), Color(kFrame));
  EXPECT_EQ(At(9 + 270, 200), Color(kFrame));
  // The marker sits on row 2 (highlight 1) at x 8; none in the second table.
  EXPECT_EQ(Count(8, 8 + 32, 16, 16, Color(kMarker)), 256);
  EXPECT_EQ(Count(300, 0, 340, 480, Color(kMarker)), 0);
  // Text on the used rows only: rows 1-3 of table 0 and 1-2 of table 2.
  EXPECT_GT(Ink(24, 24, 200, 48), 100);
  EXPECT_EQ(Ink(24, 8 + 16 * 5, 250, 16 * 10), 0);
  // Values right-aligned: the widest (6 digits) from x + 144, "7" in the cell at x + 16 * 14.
  EXPECT_GT(Ink(8 + 144, 24, 16, 16), 0);
  EXPECT_EQ(Ink(8 + 144, 56, 16 * 5, 16), 0);
  EXPECT_GT(Ink(8 + 16 * 14, 56, 16, 16), 0);
  // The category hint under the lines (five categories enabled).
  EXPECT_GT(Ink(8, 8 + 16 * 21, 270, 16), 20);

  // Summary: label width 5 ("クリア時間"), value width 8: 16 * 15 wide, two rows.
  EXPECT_EQ(At(16 + 16 * 15, 390), Color(kFrame));
  EXPECT_EQ(At(16 + 16 * 15 - 1, 390), Color(kBox));
  EXPECT_EQ(At(20, 380 + 32), Color(kFrame));
  EXPECT_EQ(Count(16, 380, 16, 16, Color(kMarker)), 256);
  EXPECT_EQ(Count(16, 396, 16, 16, Color(kMarker)), 0);

  // Slot list.
  EXPECT_EQ(At(300 + 319, 380 + 15), Color(kFrame));  // the line between rows
  EXPECT_EQ(At(300 + 319, 380 + 16 * 3 + 15), Color(kBox));  // none after the last row
  EXPECT_GT(Ink(300 + 64, 380 + 16, 256, 15), 50);  // the date of slot 4
  EXPECT_EQ(Ink(300 + 64, 380, 256, 15), 0);
  Present();
}

TEST_F(DrawTest, SummaryShowsOnlyTheCategoriesOfStageAndMode) {
  const int values[5] = {1, 2, 3, 4, 5};
  cVector<int> places(5, -1);
  cVector<std::int32_t> stageColumns = {1, 1, 0, 0, 0};
  g_System.m_vRanking[1].m_vColumns = {0, 0, 1, 1, 1};
  g_nGameMode = 1;
  DrawRankingSummary(&BackBuffer, 16, 16, places, values, stageColumns);
  DDEndScene();
  EXPECT_EQ(Count(0, 0, 640, 480, Color(kFrame)), 0);  // nothing shown
  g_bDirectStage = true;                                 // a stage started directly shows the stage's own
  DrawRankingSummary(&BackBuffer, 16, 16, places, values, stageColumns);
  DDEndScene();
  EXPECT_EQ(At(17, 16 + 16), Color(kBox));
  EXPECT_EQ(At(17, 16 + 32), Color(kFrame));
}

TEST_F(DrawTest, EnglishTitleAndNamesAreDrawnWithoutSymbols) {
  cRankingSet set;
  set.m_vecRanking[1].Insert("abc", 5);
  SetShellSettingsForTest(true, -1, 0);
  g_System.m_bSymbolImages = 1;
  SystemFont().m_bSymbol = 1;
  set.DrawTable(&BackBuffer, 8, 8, 1, 0);
  DDEndScene();
  EXPECT_EQ(SystemFont().m_bSymbol, 1);  // switched back on after each
  EXPECT_GT(Ink(8, 8, 200, 16), 30);
}

}  // namespace
