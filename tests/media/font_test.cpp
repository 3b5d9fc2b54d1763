// Fonts of the drawing layer: fixed-pitch layout and measuring, glyph sheets
// and their cells, symbols, shadows, boxes and frames, restore after a loss,
// digit strips, and a frame of Japanese text in the game's three faces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "media/draw_effects.h"
#include "media/font.h"
#include "media/present.h"
#include "media/timer.h"
#include "platform/base/sjis.h"
#include "platform/gdi/gdi.h"
#include "tests/media/dd_fixture.h"

namespace {

using ddtest::DrawingLayerTest;

constexpr int kText = 241;   // palette number of the text colour
constexpr int kFrame = 240;  // palette number of the frame colour
const char* const kGameFaces[] = {"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝"};

class FontTest : public DrawingLayerTest {
 protected:
  void SetUp() override {
    DrawingLayerTest::SetUp();
    g_BasePalette[kText] = PALETTEENTRY{255, 255, 255, 0};
    g_BasePalette[kFrame] = PALETTEENTRY{0, 0, 255, 0};
    g_BasePalette[5] = PALETTEENTRY{40, 80, 120, 0};
    DDResetFadeState();
  }
  void TearDown() override {
    fonts.clear();  // before the layer goes
    for (auto& s : extra) DDReleaseSurface(s.get());
    extra.clear();
    DrawingLayerTest::TearDown();
  }

  bool Init(bool d3d, int width = 128, int height = 64, int bpp = 32) {
    return DDInit(d3d ? 1 : 0, nullptr, width, height, bpp, 0, d3d ? 1 : 0, 1, 60, 0, table, desc, kTableSize);
  }

  Font* MakeFont(int pitch, int lineHeight, int cache, DDSURFACEDATA* box = nullptr, DDSURFACEDATA* symbol = nullptr,
                 const char* face = "ＭＳ ゴシック", int height = 16) {
    fonts.push_back(std::make_unique<Font>());
    fonts.back()->Create(face, 0, height, pitch, lineHeight, kText, 0, box, 1, kFrame, symbol, cache);
    return fonts.back().get();
  }

  DDSURFACEDATA* MakeSurface(int w, int h, int colorKey = 1) {
    extra.push_back(std::make_unique<DDSURFACEDATA>());
    DDSURFACEDATA* sd = extra.back().get();
    EXPECT_TRUE(DDCreateSurface(sd, w, h, colorKey, 1, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    DDFillRect(sd, 0, 0, w, h, 0);
    return sd;
  }

  // The pixels of a rectangle of a surface, row by row.
  static std::vector<DWORD> Pixels(DDSURFACEDATA* sd, int x, int y, int w, int h) {
    std::vector<DWORD> out;
    DDPixelLock lock(sd);
    if (!lock.Locked()) return out;
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx) {
        const size_t at = static_cast<size_t>(yy) * lock.PitchPixels() + xx;
        if (lock.nBytesPerPixel == 1)
          out.push_back(lock.bits[at]);
        else if (lock.nBytesPerPixel == 2)
          out.push_back(reinterpret_cast<const WORD*>(lock.bits)[at]);
        else
          out.push_back(reinterpret_cast<const DWORD*>(lock.bits)[at]);
      }
    return out;
  }
  static int CountNot(const std::vector<DWORD>& px, DWORD value) {
    int n = 0;
    for (DWORD p : px) n += p != value;
    return n;
  }

  std::vector<std::unique_ptr<Font>> fonts;
  std::vector<std::unique_ptr<DDSURFACEDATA>> extra;
};

// ---- layout and measuring (no drawing) ---------------------------------------------------

TEST(FontMeasure, FixedPitchCountsCharactersAndLines) {
  Font f;
  f.m_nPitch = 10;
  f.m_nLineHeight = 12;
  struct Case {
    const char* text;
    LONG cx, cy;
  } cases[] = {
      {"ab", 20, 12},
      {"あい", 20, 12},           // a double-byte character takes one cell
      {"abc\nd", 30, 24},         // the longest line counts
      {"x\n", 10, 24},            // a trailing line break adds a line
      {"", 0, 12},                // an empty text is one empty line
      {"\n\n", 0, 36},            // empty lines count too
      {"ｱｲｳ", 30, 12},            // half-width katakana are single bytes
      {"a\x82\nb", 20, 24},      // a lead byte before a line break counts once
      {"漢字かなカナ１", 70, 12},
  };
  for (const Case& c : cases) {
    const SIZE s = f.MeasureCachedText(c.text);
    EXPECT_EQ(s.cx, c.cx) << c.text;
    EXPECT_EQ(s.cy, c.cy) << c.text;
  }
}

TEST(FontMeasure, FixedCharacterSetHolds258DoubleByteCharacters) {
  const std::string set = g_szFixedFullChars;
  ASSERT_EQ(set.size(), 516u);
  int to = 0;
  for (size_t i = 0; i < set.size(); i += 2) {
    ASSERT_TRUE(IsSjisLeadByte(static_cast<unsigned char>(set[i]))) << i;
    if (set.compare(i, 2, "ト") == 0) ++to;
    EXPECT_NE(set.compare(i, 2, "ド"), 0);
  }
  EXPECT_EQ(to, 2);
}

// ---- glyph sheets ----------------------------------------------------------------------------------

TEST_F(FontTest, SheetGeometryFollowsTheBackEnd) {
  struct Case {
    bool d3d;
    int width, height, pitch, line, columns, rows;
  } cases[] = {
      {true, 640, 480, 16, 16, 32, 32},  // 1024 / 16 = 64, at most 32
      {true, 640, 480, 32, 32, 32, 32},
      {true, 640, 480, 10, 10, 32, 32},
      {false, 640, 480, 16, 16, 32, 30},  // 960 cells at 640 x 480
      {false, 640, 480, 32, 32, 20, 15},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Init(c.d3d, c.width, c.height));
    Font* f = MakeFont(c.pitch, c.line, 1, nullptr, nullptr, "ＭＳ ゴシック", c.line);
    ASSERT_NE(f->m_lpFastFont, nullptr);
    ASSERT_NE(f->m_lpFastFont_Half, nullptr);
    EXPECT_EQ(f->m_lpFastFont->m_nColumns, c.columns) << c.d3d << " " << c.pitch;
    EXPECT_EQ(f->m_lpFastFont->m_nRows, c.rows);
    EXPECT_EQ(f->m_lpFastFont->Sheet.nWidth, c.columns * c.pitch);
    EXPECT_EQ(f->m_lpFastFont_Half->Sheet.nWidth, 16 * c.pitch);
    EXPECT_EQ(f->m_lpFastFont->m_nCount, 258);
    fonts.clear();
    DDEnd();
  }
}

TEST_F(FontTest, NewCharacterTakesCell258AndIsThenABlit) {
  ASSERT_TRUE(Init(false, 640, 480));
  Font* f = MakeFont(16, 16, 1);
  DDSURFACEDATA* target = MakeSurface(64, 16);
  f->DrawText(target, 0, 0, "漢", 0);
  ASSERT_EQ(f->m_lpFastFont->m_nCount, 259);
  const FastFont::Cell& cell = f->m_lpFastFont->m_lstCell.back();
  EXPECT_EQ(cell.nIndex, 258);
  EXPECT_STREQ(cell.code, "漢");
  EXPECT_EQ(cell.nX, (258 % 32) * 16);
  EXPECT_EQ(cell.nY, (258 / 32) * 16);
  const auto first = Pixels(target, 0, 0, 16, 16);
  EXPECT_GT(CountNot(first, 0), 10);
  DDFillRect(target, 0, 0, 64, 16, 0);
  f->DrawText(target, 0, 0, "漢", 0);
  EXPECT_EQ(f->m_lpFastFont->m_nCount, 259);
  EXPECT_EQ(Pixels(target, 0, 0, 16, 16), first);
}

TEST_F(FontTest, FullSheetStillDrawsNewCharactersDirectly) {
  ASSERT_TRUE(Init(false, 640, 480));
  Font* f = MakeFont(16, 16, 1);
  Font* direct = MakeFont(16, 16, 0);
  FastFont& sheet = *f->m_lpFastFont;
  while (sheet.Add("〒")) {
  }
  ASSERT_EQ(sheet.m_nCount, 960);
  DDSURFACEDATA* a = MakeSurface(32, 16);
  DDSURFACEDATA* b = MakeSurface(32, 16);
  f->DrawText(a, 0, 0, "漢", 0);
  direct->DrawText(b, 0, 0, "漢", 0);
  EXPECT_EQ(sheet.m_nCount, 960);
  EXPECT_GT(CountNot(Pixels(a, 0, 0, 32, 16), 0), 10);
  EXPECT_EQ(Pixels(a, 0, 0, 32, 16), Pixels(b, 0, 0, 32, 16));
}

// Sheets put every glyph where direct drawing puts it.
TEST_F(FontTest, SheetsAndDirectDrawingGiveTheSamePixels) {
  for (bool d3d : {false, true}) {
    ASSERT_TRUE(Init(d3d, 640, 480));
    Font* cached = MakeFont(16, 16, 1);
    Font* direct = MakeFont(16, 16, 0);
    DDSURFACEDATA* a = MakeSurface(160, 32);
    DDSURFACEDATA* b = MakeSurface(160, 32);
    // Opaque backgrounds, as on the screen.
    DDFillRect(a, 0, 0, 160, 32, 5);
    DDFillRect(b, 0, 0, 160, 32, 5);
    const char* text = "あいAB12\nカナ(x)ｱ";
    cached->DrawText(a, 3, 2, text, 0);
    direct->DrawText(b, 3, 2, text, 0);
    const auto pa = Pixels(a, 0, 0, 160, 32);
    EXPECT_GT(CountNot(pa, Pixels(a, 159, 31, 1, 1)[0]), 100) << d3d;
    const auto pb = Pixels(b, 0, 0, 160, 32);
    ASSERT_EQ(pa.size(), pb.size());
    // Colours only: the device's blend also writes the back buffer's
    // alpha, which nothing shows.
    for (size_t i = 0; i < pa.size(); ++i)
      ASSERT_EQ(pa[i] & 0x00FFFFFF, pb[i] & 0x00FFFFFF) << d3d << " at " << i % 160 << "," << i / 160;
    fonts.clear();
    for (auto& s : extra) DDReleaseSurface(s.get());
    extra.clear();
    DDEnd();
  }
}

// ---- layout on the grid ----------------------------------------------------------------------------

TEST_F(FontTest, EveryCharacterAdvancesByThePitch) {
  ASSERT_TRUE(Init(false));
  Font* f = MakeFont(16, 16, 0);
  DDSURFACEDATA* whole = MakeSurface(80, 32);
  DDSURFACEDATA* parts = MakeSurface(80, 32);
  f->DrawText(whole, 0, 0, "あb　c\nd", 0);
  f->DrawText(parts, 0, 0, "あ", 0);
  f->DrawText(parts, 16, 0, "b", 0);
  f->DrawText(parts, 48, 0, "c", 0);  // the full-width space only advances
  f->DrawText(parts, 0, 16, "d", 0);
  EXPECT_GT(CountNot(Pixels(whole, 0, 0, 80, 32), 0), 30);
  EXPECT_EQ(Pixels(whole, 0, 0, 80, 32), Pixels(parts, 0, 0, 80, 32));
}

TEST_F(FontTest, SymbolsReplaceLowercaseLetters) {
  ASSERT_TRUE(Init(false));
  // A strip of 26 cells, cell i in colour 0x00010000 * (i + 1).
  WriteBitmap("sym.bmp", ddtest::MakeImage(26 * 8, 8, 24, [](int x, int) { return DWORD(x / 8 + 1) << 16; }));
  DDSURFACEDATA* symbol = MakeSurface(1, 1);
  DDReleaseSurface(symbol);
  ASSERT_EQ(DDCreateSurfaceFromFile(symbol, "sym.bmp", 1, 24, 1, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
  Font* f = MakeFont(8, 8, 0, nullptr, symbol, "ＭＳ ゴシック", 8);
  EXPECT_EQ(f->m_bSymbol, 1);
  DDSURFACEDATA* target = MakeSurface(32, 8);
  f->DrawText(target, 0, 0, "abA", 0);
  EXPECT_EQ(Pixel(target, 4, 4), 0x00010000u);  // "a": symbol cell 0
  EXPECT_EQ(Pixel(target, 12, 4), 0x00020000u);  // "b": symbol cell 1
  int letterInk = 0;
  for (DWORD p : Pixels(target, 16, 0, 8, 8)) letterInk += p == 0x00FFFFFFu;
  EXPECT_GT(letterInk, 3);  // "A" stays a letter
  // With the symbols off, "a" is a letter again.
  f->m_bSymbol = 0;
  DDFillRect(target, 0, 0, 32, 8, 0);
  f->DrawText(target, 0, 0, "a", 0);
  for (DWORD p : Pixels(target, 0, 0, 8, 8)) EXPECT_TRUE(p == 0 || p == 0x00FFFFFFu);
}

TEST_F(FontTest, CachingWithoutPitchWorksWithoutSheets) {
  ASSERT_TRUE(Init(false));
  Font* f = MakeFont(0, 16, 1);
  EXPECT_TRUE(ErrorLogHas("※フォントクラスで文字間が未設定！"));
  EXPECT_EQ(f->m_lpFastFont, nullptr);
  EXPECT_EQ(f->m_lpFastFont_Half, nullptr);
  DDSURFACEDATA* target = MakeSurface(64, 32);
  f->DrawText(target, 0, 0, "あa\nb", 0);  // proportional, line by line
  EXPECT_GT(CountNot(Pixels(target, 0, 0, 64, 16), 0), 10);
  EXPECT_GT(CountNot(Pixels(target, 0, 16, 64, 16), 0), 3);
  // A line height of 0 with a pitch leaves the font without sheets as well.
  Font* g = MakeFont(16, 0, 1);
  EXPECT_EQ(g->m_lpFastFont, nullptr);
  g->DrawText(target, 0, 0, "あ", 0);
}

TEST_F(FontTest, ColoursFollowTheBackEnd) {
  ASSERT_TRUE(Init(true));
  Font* d3d = MakeFont(16, 16, 0);
  EXPECT_EQ(d3d->m_dwColor, 0xFFFFFFFFu);
  EXPECT_EQ(d3d->m_dwShadowColor, 0xFF666666u);  // 255 * 0.4 = 102
  fonts.clear();
  DDEnd();
  g_BasePalette[kText] = PALETTEENTRY{10, 20, 30, 0};
  ASSERT_TRUE(Init(false));
  EXPECT_EQ(MakeFont(16, 16, 0)->m_dwColor, 0x001E140Au);  // 0x00BBGGRR
}

TEST_F(FontTest, EightBitTextUsesTheColourTableEntryEvenWhileFaded) {
  ASSERT_TRUE(Init(false, 640, 480, 8));
  ASSERT_NE(lpDDPalette, nullptr);
  // The palette in use is faded: entry 241 is grey instead of white, and
  // another entry is nearer to white than it.
  g_BasePalette[200] = PALETTEENTRY{250, 250, 250, 0};
  std::memcpy(g_CurPalette, g_BasePalette, sizeof(g_CurPalette));
  g_CurPalette[kText] = PALETTEENTRY{90, 90, 90, 0};
  lpDDPalette->SetEntries(0, 0, 256, g_CurPalette);
  Font* f = MakeFont(16, 16, 1);
  DDSURFACEDATA* target = MakeSurface(32, 16);
  f->DrawText(target, 0, 0, "漢", 0);  // a new glyph drawn into the sheet
  int ink = 0;
  for (DWORD p : Pixels(&f->m_lpFastFont->Sheet, (258 % 32) * 16, (258 / 32) * 16, 16, 16)) {
    EXPECT_TRUE((p & 0xFF) == 0 || (p & 0xFF) == kText) << p;
    ink += (p & 0xFF) == kText;
  }
  EXPECT_GT(ink, 10);
  // The entry is back to the palette in use afterwards.
  EXPECT_EQ(lpDDPalette->Entries()[kText].peRed, 90);
}

TEST_F(FontTest, ShadowLiesBelowRightOfTheText) {
  ASSERT_TRUE(Init(true));
  Font* f = MakeFont(16, 16, 0);
  f->m_bShadow = 1;
  DDSURFACEDATA* target = MakeSurface(32, 32);
  f->DrawText(target, 4, 4, "ー", 0);  // a long bar: its shadow shows below it
  int shadow = 0, text = 0;
  for (DWORD p : Pixels(target, 0, 0, 32, 32)) {
    if ((p & 0x00FFFFFF) == 0x00666666 && (p >> 24) == 0xFF) ++shadow;
    if ((p & 0x00FFFFFF) == 0x00FFFFFF && (p >> 24) == 0xFF) ++text;
  }
  EXPECT_GT(text, 4);
  EXPECT_GT(shadow, 2);
}

// ---- boxes ---------------------------------------------------------------------------------------------------

TEST_F(FontTest, FrameCentresOnTheBoxPicture) {
  ASSERT_TRUE(Init(false, 640, 64));
  WriteBitmap("box.bmp", ddtest::MakeImage(640, 8, 24, [](int, int) { return DWORD{0x00102030}; }));
  DDSURFACEDATA* box = MakeSurface(1, 1);
  DDReleaseSurface(box);
  ASSERT_EQ(DDCreateSurfaceFromFile(box, "box.bmp", 1, 24, 1, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
  Font* f = MakeFont(16, 16, 0, box);
  DDSURFACEDATA* target = MakeSurface(640, 16);
  f->DrawFrame(target, 10000, 4, 200, 6);
  EXPECT_EQ(Pixel(target, 218, 6), 0u);
  EXPECT_EQ(Pixel(target, 219, 6), 0x000000FFu);  // the frame lies outside the box
  EXPECT_EQ(Pixel(target, 220, 6), 0x00102030u);
  EXPECT_EQ(Pixel(target, 419, 6), 0x00102030u);
  EXPECT_EQ(Pixel(target, 420, 6), 0x000000FFu);
  EXPECT_EQ(Pixel(target, 421, 6), 0u);
}

TEST_F(FontTest, TextBoxSizesItselfToTheText) {
  ASSERT_TRUE(Init(false));
  WriteBitmap("box.bmp", ddtest::MakeImage(64, 64, 24, [](int, int) { return DWORD{0x00102030}; }));
  DDSURFACEDATA* box = MakeSurface(1, 1);
  DDReleaseSurface(box);
  ASSERT_EQ(DDCreateSurfaceFromFile(box, "box.bmp", 1, 24, 1, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
  Font* f = MakeFont(8, 8, 0, box, nullptr, "ＭＳ ゴシック", 8);
  DDSURFACEDATA* target = MakeSurface(64, 32);
  Font::DrawTextBoxF(f, target, 4, 4, 0, 0, "%d\n%s", 12, "abc");  // 3 x 2 cells of 8
  EXPECT_EQ(Pixel(target, 3, 3), 0x000000FFu);
  EXPECT_EQ(Pixel(target, 28, 20), 0x000000FFu);  // x + w = 28, y + h = 20
  EXPECT_EQ(Pixel(target, 29, 21), 0u);
  EXPECT_EQ(Pixel(target, 27, 19) == 0x00102030u || Pixel(target, 27, 19) == 0x00FFFFFFu, true);
}

// ---- restore ---------------------------------------------------------------------------------------------------

TEST_F(FontTest, DirectDrawSheetsComeBackAfterALoss) {
  ASSERT_TRUE(Init(false, 640, 480));
  Font* f = MakeFont(16, 16, 1);
  DDSURFACEDATA* target = MakeSurface(32, 16);
  f->DrawText(target, 0, 0, "漢", 0);  // cell 258
  FastFont& full = *f->m_lpFastFont;
  const auto before = Pixels(&full.Sheet, 0, 0, full.Sheet.nWidth, full.Sheet.nHeight);
  const auto halfBefore = Pixels(&f->m_lpFastFont_Half->Sheet, 0, 0, 256, 256);
  ASSERT_EQ(full.Sheet.nMemory, 0);  // in video memory, so it is lost
  DDSimulateDeviceLoss();
  ASSERT_EQ(full.Sheet.lpDDS->lpSurface->IsLost(), DDERR_SURFACELOST);
  ASSERT_TRUE(DDRestore());
  EXPECT_EQ(full.m_nCount, 259);
  EXPECT_EQ(Pixels(&full.Sheet, 0, 0, full.Sheet.nWidth, full.Sheet.nHeight), before);
  EXPECT_EQ(Pixels(&f->m_lpFastFont_Half->Sheet, 0, 0, 256, 256), halfBefore);
}

TEST_F(FontTest, Direct3DSheetsComeBackAfterADeviceReset) {
  ASSERT_TRUE(Init(true, 640, 480));
  Font* f = MakeFont(16, 16, 1);
  DDSURFACEDATA* target = MakeSurface(32, 16);
  f->DrawText(target, 0, 0, "漢", 0);
  FastFont& full = *f->m_lpFastFont;
  const auto before = Pixels(&full.Sheet, 0, 0, 512, 64);
  const auto halfBefore = Pixels(&f->m_lpFastFont_Half->Sheet, 0, 0, 256, 256);
  DDSimulateDeviceLoss();
  DDSimulateDeviceResettable();
  ASSERT_EQ(DDRestoreSurface(), 1);
  EXPECT_EQ(full.Sheet.bLost, 0);
  EXPECT_EQ(full.m_nCount, 259);
  EXPECT_EQ(Pixels(&full.Sheet, 0, 0, 512, 64), before);
  EXPECT_EQ(Pixels(&f->m_lpFastFont_Half->Sheet, 0, 0, 256, 256), halfBefore);
  // The font still draws after the reset.
  DDFillRect(target, 0, 0, 32, 16, 0);
  f->DrawText(target, 0, 0, "漢", 0);
  EXPECT_GT(CountNot(Pixels(target, 0, 0, 16, 16), Pixels(target, 31, 15, 1, 1)[0]), 10);
}

// ---- digit strips ------------------------------------------------------------------------------------------------

TEST_F(FontTest, DigitStripsHoldTheTenDigitsAndDrawNumbers) {
  ASSERT_TRUE(Init(false));
  Font* f = MakeFont(8, 8, 0, nullptr, nullptr, "ＭＳ ゴシック", 8);
  FONTDESC fd{};
  fd.nPitch = 8;
  fd.nLineHeight = 8;
  SURFACEDESC sdesc{};
  sdesc.bColorKey = 1;
  sdesc.nMemory = 1;
  extra.push_back(std::make_unique<DDSURFACEDATA>());
  DDSURFACEDATA* strip = extra.back().get();
  ASSERT_TRUE(CreateDigitSheets(strip, &sdesc, 1, f, &fd));
  EXPECT_EQ(strip->nWidth, 80);
  EXPECT_EQ(strip->nHeight, 8);
  DDSURFACEDATA* one = MakeSurface(8, 8);
  f->DrawText(one, 0, 0, "7", 0);
  EXPECT_EQ(Pixels(strip, 56, 0, 8, 8), Pixels(one, 0, 0, 8, 8));

  DDSURFACEDATA* target = MakeSurface(32, 8);
  DDDrawNumber(target, 0, 0, 8, 8, strip, 0, 0, 1, 7, 3, 0);
  EXPECT_EQ(Pixels(target, 16, 0, 8, 8), Pixels(one, 0, 0, 8, 8));
  EXPECT_EQ(CountNot(Pixels(target, 0, 0, 16, 8), 0), 0);
}

// ---- the game's fonts -------------------------------------------------------------------------------------------------

TEST_F(FontTest, CreateFontsTakesPicturesFromTheSurfaceTableAndListsEveryFont) {
  ASSERT_TRUE(Init(false));
  const size_t listed = g_lstFont.size();
  FONTDESC d[2] = {};
  std::strcpy(d[0].szFace, "ＭＳ ゴシック");
  d[0].nHeight = d[0].nPitch = d[0].nLineHeight = 10;
  d[0].nColor = kText;
  d[0].nBoxPicture = 1;
  d[0].nSymbolPicture = 99;  // beyond the table: no symbols
  d[1] = d[0];
  d[1].nSymbolPicture = 2;
  Font made[2];
  EXPECT_TRUE(CreateFonts(made, d, 2));
  EXPECT_EQ(g_lstFont.size(), listed + 2);
  EXPECT_EQ(made[0].m_lpBoxSD, &table[1]);
  EXPECT_EQ(made[0].m_lpSymbolSD, nullptr);
  EXPECT_EQ(made[0].m_bSymbol, 0);
  EXPECT_EQ(made[1].m_lpSymbolSD, &table[2]);
  EXPECT_EQ(made[1].m_bSymbol, 1);
}

TEST_F(FontTest, FramePacerDrawsItsDebugTextWithTheFont) {
  ASSERT_TRUE(Init(true, 640, 480));
  Font* f = MakeFont(10, 10, 0, nullptr, nullptr, "ＭＳ ゴシック", 10);
  ResetTimerState();
  DDFillRect(&BackBuffer, 0, 0, 640, 480, 5);
  const DWORD paper = Pixel(&BackBuffer, 0, 0);
  EXPECT_TRUE(PaceFrame(60, FALSE, f));  // not shown
  EXPECT_EQ(CountNot(Pixels(&BackBuffer, 0, 0, 640, 48), paper), 0);
  ResetTimerState();
  EXPECT_TRUE(PaceFrame(60, TRUE, f));  // the first frame of a second is due at once
  EXPECT_EQ(CountNot(Pixels(&BackBuffer, 0, 0, 16, 48), paper), 0);
  EXPECT_GT(CountNot(Pixels(&BackBuffer, 16, 8, 200, 30), paper), 50);  // three lines from (16, 8)
  ResetTimerState();
}

// The rows of a drawn cell in which the pixels of the text colour (white:
// every channel bright, unlike the background and the text shadow) between
// columns x and x + w - 1 form exactly `strokes` runs.
int RowsWithStrokes(const std::vector<DWORD>& cell, int cellWidth, int x, int w, int strokes) {
  int rows = 0;
  const int height = static_cast<int>(cell.size()) / cellWidth;
  for (int y = 0; y < height; ++y) {
    int runs = 0;
    bool inRun = false;
    for (int xx = x; xx < x + w; ++xx) {
      const DWORD p = cell[static_cast<size_t>(y) * cellWidth + xx];
      const bool text = (p & 0xFF) >= 0xB0 && ((p >> 8) & 0xFF) >= 0xB0 && ((p >> 16) & 0xFF) >= 0xB0;
      if (text && !inRun) ++runs;
      inRun = text;
    }
    rows += runs == strokes;
  }
  return rows;
}

// Kanji whose vertical strokes stand a pixel or two apart keep a gap between
// them at the sizes of the game's menu and large fonts, in the three game
// faces, in both drawing personalities (Direct3D with the text shadow the
// menus draw), drawn directly and from the glyph sheets: the left of 順 is
// three strokes for a third of the line's rows at least, not one grey block.
class CloseStrokesTest : public FontTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CloseStrokesTest, KeepTheirGapsAtTheGameSizes) {
  const bool d3d = GetParam();
  ASSERT_TRUE(Init(d3d, 640, 480));
  struct Kanji {
    const char* text;
    double from, to;  // the part with the strokes, as fractions of the cell
    int strokes;
  };
  const Kanji kanji[] = {
      {"川", 0.0, 1.0, 3},  {"順", 0.0, 0.45, 3}, {"州", 0.0, 1.0, 3},
      {"訓", 0.4, 1.0, 3},  {"馴", 0.55, 1.0, 3}, {"皿", 0.1, 0.9, 4},
  };
  std::string line;
  for (const Kanji& k : kanji) line += k.text;
  const struct {
    int height, pitch;
  } sizes[] = {{16, 16}, {30, 32}};  // the menu font and the large font
  for (const char* face : kGameFaces)
    for (const auto& size : sizes)
      for (const int cache : {0, 1}) {
        Font* font = MakeFont(size.pitch, size.pitch, cache, nullptr, nullptr, face, size.height);
        font->m_bShadow = 1;
        DDFillRect(&BackBuffer, 0, 0, 640, 480, 5);
        constexpr int kX = 8, kY = 8;
        ASSERT_TRUE(font->DrawText(&BackBuffer, kX, kY, line.c_str(), 0));
        if (d3d) DDEndScene();
        const int cellWidth = size.pitch * static_cast<int>(std::size(kanji));
        const std::vector<DWORD> cells = Pixels(&BackBuffer, kX, kY, cellWidth, size.pitch);
        for (size_t i = 0; i < std::size(kanji); ++i) {
          const Kanji& k = kanji[i];
          const int from = static_cast<int>(i) * size.pitch + static_cast<int>(k.from * size.pitch);
          const int to = static_cast<int>(i) * size.pitch + static_cast<int>(k.to * size.pitch);
          EXPECT_GE(RowsWithStrokes(cells, cellWidth, from, to - from, k.strokes), size.pitch / 3)
              << k.text << " in " << face << " at " << size.height << (cache ? ", from the sheet" : "");
        }
      }
}

INSTANTIATE_TEST_SUITE_P(Personalities, CloseStrokesTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Direct3D") : std::string("DirectDraw");
                         });

// Text lies wholly inside its cell at the sizes the programs draw: nothing
// above the cell's top row or below its last, where the next line's cells
// or a list's edge would cut it.  The descenders of the letters (two rows at
// a 12 pixel cell of the proportional face, where the face's own share of
// the cell leaves one) and the voicing marks and tall strokes of kana and
// kanji alike.  Drawn where nothing clips, so a row that sticks out shows.
const char* const kCellTexts[] = {"gjpqyQ", "(Title.ogg)", "「順髪」、。ぁデずパ直"};

// The first and last rows of a surface's rectangle that hold anything but
// the paper; {-1, -1} when none does.
std::pair<int, int> InkRows(const std::vector<DWORD>& px, int width, DWORD paper) {
  std::pair<int, int> rows{-1, -1};
  for (size_t i = 0; i < px.size(); ++i)
    if (px[i] != paper) {
      const int y = static_cast<int>(i) / width;
      if (rows.first < 0) rows.first = y;
      rows.second = y;
    }
  return rows;
}

// Drawn by GDI as the editor's dialogs, lists and edits draw (a 12 pixel em
// of "ＭＳ Ｐゴシック", and the fixed face beside it) and as the game's fonts
// draw in the DirectDraw personality (cells of 10, 16 and 30 pixels in the
// three game faces).
TEST(TextCell, GdiTextStaysInsideItsCell) {
  struct Size {
    int height;  // as CreateFontA takes it: an em when negative, a cell when positive
    int cell;
  };
  struct Case {
    const char* face;
    Size size;
  };
  std::vector<Case> cases = {{"ＭＳ Ｐゴシック", {-12, 12}}, {"ＭＳ ゴシック", {-12, 12}}};
  for (const char* face : kGameFaces)
    for (const int cell : {10, 16, 30}) cases.push_back({face, {cell, cell}});
  constexpr int kW = 400, kH = 64, kTop = 16;
  for (const Case& c : cases)
    for (const char* text : kCellTexts) {
      std::vector<DWORD> pixels(static_cast<size_t>(kW) * kH, 0);
      GdiPixelTarget target;
      target.bits = reinterpret_cast<BYTE*>(pixels.data());
      target.width = kW;
      target.height = kH;
      target.pitch = kW * 4;
      HDC dc = GdiCreatePixelDC(target);
      ASSERT_NE(dc, nullptr);
      HFONT font = CreateFontA(c.size.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                               c.face);
      HGDIOBJ old = SelectObject(dc, font);
      TEXTMETRICA tm{};
      ASSERT_TRUE(GetTextMetricsA(dc, &tm));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(255, 255, 255));
      ASSERT_TRUE(TextOutA(dc, 4, kTop, text, static_cast<int>(std::strlen(text))));
      SelectObject(dc, old);
      DeleteObject(font);
      DeleteDC(dc);
      const std::string what = SjisToUtf8(std::string(c.face) + " at " + std::to_string(c.size.height) + ": " + text);
      EXPECT_EQ(tm.tmHeight, c.size.cell) << what;  // lists, edits and the game's layouts are built on it
      const auto [first, last] = InkRows(pixels, kW, 0);
      ASSERT_GE(first, 0) << what;
      EXPECT_GE(first, kTop) << what << " reaches above the cell";
      EXPECT_LT(last, kTop + c.size.cell) << what << " reaches below the cell";
    }
}

// The game's fonts in the Direct3D personality, drawn straight onto the
// screen (the large font is smooth there).
TEST_F(FontTest, Direct3DTextStaysInsideItsCell) {
  ASSERT_TRUE(Init(true, 640, 480));
  constexpr int kTop = 40;
  const struct {
    int height, pitch;
  } sizes[] = {{10, 10}, {16, 16}, {30, 32}};  // the small, menu and large fonts
  for (const char* face : kGameFaces)
    for (const auto& size : sizes)
      for (const char* text : kCellTexts) {
        Font* font = MakeFont(size.pitch, size.pitch, 0, nullptr, nullptr, face, size.height);
        DDFillRect(&BackBuffer, 0, 0, 640, 480, 5);
        const DWORD paper = Pixel(&BackBuffer, 0, 0);
        ASSERT_TRUE(font->DrawText(&BackBuffer, 8, kTop, text, 0));
        DDEndScene();
        const auto [first, last] = InkRows(Pixels(&BackBuffer, 0, 0, 640, 120), 640, paper);
        const std::string what = SjisToUtf8(std::string(face) + " at " + std::to_string(size.height) + ": " + text);
        ASSERT_GE(first, 0) << what;
        EXPECT_GE(first, kTop) << what << " reaches above the cell";
        EXPECT_LT(last, kTop + size.pitch) << what << " reaches below the cell";
      }
}

// A frame of Japanese text in the three game faces, saved as PNG so that it
// can be looked at (MIRELUNE_FONT_PNG names the file).
TEST_F(FontTest, JapaneseTextInTheThreeGameFacesPresents) {
  ASSERT_TRUE(Init(true, 640, 480));
  DDFillRect(&BackBuffer, 0, 0, 640, 480, 5);
  int y = 8;
  for (const char* face : kGameFaces) {
    Font* big = MakeFont(32, 32, 0, nullptr, nullptr, face, 30);
    Font* mid = MakeFont(16, 16, 1, nullptr, nullptr, face, 16);
    mid->m_bShadow = 1;
    Font* small = MakeFont(10, 10, 1, nullptr, nullptr, face, 10);
    big->DrawText(&BackBuffer, 8, y, "日本語のテキスト（漢字）", 0);
    mid->DrawText(&BackBuffer, 8, y + 36, "ステージ１　スコア：１２３４５６ Hello, world!", 0);
    small->DrawText(&BackBuffer, 8, y + 56, "ゲームオーバー　つづける？　はい／いいえ　0123456789", 0);
    y += 80;
  }
  DDEndScene();
  ASSERT_EQ(lpDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  MemoryDisplay* display = GetMemoryDisplay();
  ASSERT_NE(display, nullptr);
  const GfxFrame frame = display->LastFrame();
  ASSERT_EQ(frame.width, 640);
  int ink = 0;
  for (std::uint32_t p : frame.pixels) ink += p == 0x00FFFFFFu;
  EXPECT_GT(ink, 3000);
  if (const char* out = std::getenv("MIRELUNE_FONT_PNG")) {
    EXPECT_TRUE(display->SaveLastFramePng(out));
  }
}

}  // namespace
