// Drawing effects: fades at their start, middle and end in both back ends,
// palette blend and rotation tables, frames, numbers, strip effects, the
// card flip, the disc and the tint.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "media/draw_effects.h"
#include "tests/media/dd_fixture.h"

namespace {

using ddtest::DrawingLayerTest;

// The palette index SetUp makes white. Fill colours in these tests are palette indices, and index
// 4 is made blue.
constexpr int kWhite = 3;

// Adds white and blue to the base palette, copies it into the current palette, and resets the fade
// state at both ends, so a fade left half-done cannot carry over.
class EffectsTest : public DrawingLayerTest {
 protected:
  void SetUp() override {
    DrawingLayerTest::SetUp();
    g_BasePalette[kWhite] = PALETTEENTRY{255, 255, 255, 0};
    g_BasePalette[4] = PALETTEENTRY{0, 0, 255, 0};
    std::memcpy(g_CurPalette, g_BasePalette, sizeof(g_CurPalette));
    DDResetFadeState();
  }
  void TearDown() override {
    for (auto& s : extra) DDReleaseSurface(s.get());
    extra.clear();
    DDResetFadeState();
    DrawingLayerTest::TearDown();
  }
  // A surface loaded from a bitmap whose pixels come from `color`.
  DDSURFACEDATA* Picture(int w, int h, const std::function<DWORD(int, int)>& color) {
    // A static counter gives each bitmap a new name, p0.bmp, p1.bmp and so on, across all tests.
    // The surface is loaded from a 24-bit file and its result is expected to be 0.
    static int n = 0;
    const std::string name = std::string("p").append(std::to_string(n++)).append(".bmp");
    WriteBitmap(name.c_str(), ddtest::MakeImage(w, h, 24, color));
    extra.push_back(std::make_unique<DDSURFACEDATA>());
    EXPECT_EQ(DDCreateSurfaceFromFile(extra.back().get(), name.c_str(), 1, 24, 1, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0),
              0);
    return extra.back().get();
  }
  // Filled with index 0, black in the zeroed palette, so any pixel left untouched reads 0.
  DDSURFACEDATA* Blank(int w, int h) {
    extra.push_back(std::make_unique<DDSURFACEDATA>());
    EXPECT_TRUE(DDCreateSurface(extra.back().get(), w, h, 1, 1, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    DDFillRect(extra.back().get(), 0, 0, w, h, 0);
    return extra.back().get();
  }
  // Drops the top byte so that only the colour is compared.
  static DWORD Rgb(DDSURFACEDATA* sd, int x, int y) { return Pixel(sd, x, y) & 0x00FFFFFF; }

  // Each surface is held by unique_ptr, so pointers returned by Picture and Blank stay valid as
  // the vector grows. All of them are released in TearDown before the fixture's own.
  std::vector<std::unique_ptr<DDSURFACEDATA>> extra;
};

// ---- palette tables ---------------------------------------------------------------------------

TEST(PaletteTables, BlendMixesSourceAndColourByLevel) {
  PALETTEENTRY src[256] = {}, out[256] = {};
  src[10] = PALETTEENTRY{200, 100, 0, 0};
  src[11] = PALETTEENTRY{0, 50, 255, 0};
  // Prefilled with 9 to show that entries outside 10..11 are left alone.
  out[12] = PALETTEENTRY{9, 9, 9, 9};
  struct Case {
    int level;
    PALETTEENTRY e10, e11;
  } cases[] = {
      {256, {200, 100, 0, 1}, {0, 50, 255, 1}},     // the source
      {0, {40, 40, 40, 1}, {40, 40, 40, 1}},        // the colour
      {128, {120, 70, 20, 1}, {20, 45, 147, 1}},    // half way, rounded down
  };
  for (const Case& c : cases) {
    // Each call writes the entries from 10 to 11. At level 128, red 200 against colour 40 gives
    // (200 * 128 + 40 * 128) >> 8 = 120, and blue 255 gives 295 * 128 / 256 = 147.5, kept as 147.
    // Flags become 1.
    DDBlendPalette(out, 10, 11, c.level, 40, 40, 40, src);
    EXPECT_EQ(std::memcmp(&out[10], &c.e10, 4), 0) << c.level;
    EXPECT_EQ(std::memcmp(&out[11], &c.e11, 4), 0) << c.level;
    EXPECT_EQ(out[12].peRed, 9);  // outside the range: untouched
  }
}

TEST(PaletteTables, RotationMovesEntriesWithinTheRange) {
  const int saved = g_nBpp;
  // Rotation acts only at 8 bits, so the global depth is set here and restored at the end.
  g_nBpp = 8;
  PALETTEENTRY pal[256] = {};
  auto set = [&](const char* v) {
    for (int i = 0; i < 4; ++i) pal[208 + i] = PALETTEENTRY{static_cast<BYTE>(v[i]), 0, 0, 0};
  };
  auto get = [&] {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(pal[208 + i].peRed));
    return s;
  };
  struct Case {
    int count, mode;
    const char* expected;
  } cases[] = {
      {1, 1, "BCDA"}, {1, 0, "DABC"}, {3, 1, "DABC"}, {5, 1, "BCDA"},  // counts wrap round the range
      {2, 7, "ABCD"},                                                  // other modes only copy
  };
  for (const Case& c : cases) {
    set("ABCD");
    pal[207].peRed = 'x';
    pal[212].peRed = 'y';
    // Mode 1 moves entries left and mode 0 right. Counts wrap modulo the four entries, so 3 left
    // gives DABC and 5 left equals 1 left, BCDA. Entries 207 and 212 act as guards.
    DDRotatePalette(pal, 208, 211, c.count, c.mode, pal);  // the same array, as the shell uses it
    EXPECT_EQ(get(), c.expected) << c.count << " " << c.mode;
    EXPECT_EQ(pal[207].peRed, 'x');
    EXPECT_EQ(pal[212].peRed, 'y');
  }
  // A separate output receives all 256 entries of the source.
  PALETTEENTRY out[256] = {};
  set("ABCD");
  pal[0].peGreen = 77;
  // With a separate output, the entries outside 208..211 are copied from the source too.
  DDRotatePalette(out, 208, 211, 1, 1, pal);
  EXPECT_EQ(out[0].peGreen, 77);
  EXPECT_EQ(out[208].peRed, 'B');
  // At 24 bits per pixel nothing happens.
  g_nBpp = 24;
  out[0].peGreen = 0;
  DDRotatePalette(out, 208, 211, 1, 1, pal);
  EXPECT_EQ(out[0].peGreen, 0);
  g_nBpp = saved;
}

// ---- fades ---------------------------------------------------------------------------------------

// One frame of a fade over a white screen: the colour in the middle after
// the call, and the call's result.
struct FadeStep {
  DWORD rgb;
  bool done;
};

// Each call draws one frame whose angle steps down by 10 from 90, so call i draws 90 - 10i. The
// white fill is renewed each frame because the fade draws over it. The tenth call reaches 0 and
// finishes, and the eleventh begins a new fade.
TEST_F(EffectsTest, Direct3DFadeOutDarkensOverTenCalls) {
  ASSERT_TRUE(InitD3D());
  std::vector<FadeStep> steps;
  for (int i = 0; i < 11; ++i) {
    DDFillRect(&BackBuffer, 0, 0, 16, 8, kWhite);
    const bool done = DDFadeOut(g_CurPalette, 0, 255, 0, 0, 0, 10, g_BasePalette, 0);
    steps.push_back({Rgb(&BackBuffer, 8, 4), done});
  }
  EXPECT_EQ(steps[0].rgb, 0x00FFFFFFu);  // angle 90: nothing shows
  EXPECT_FALSE(steps[0].done);
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(steps[i].done) << i;
  // Angle 30: alpha 255 - trunc(sin 30 x 255) = 128 of black.
  EXPECT_NEAR(static_cast<int>(steps[6].rgb & 0xFF), 127, 1);
  EXPECT_EQ(steps[9].rgb, 0u);  // angle 0: black, and finished
  EXPECT_TRUE(steps[9].done);
  EXPECT_EQ(steps[10].rgb, 0x00FFFFFFu);  // the next fade starts afresh
  EXPECT_FALSE(steps[10].done);
}

// With the last argument 1, the fade jumps to its end and returns true at once. For a fade-in that
// end is the unchanged screen.
TEST_F(EffectsTest, Direct3DFadeInFinishNowShowsTheScreenAtOnce) {
  ASSERT_TRUE(InitD3D());
  DDFillRect(&BackBuffer, 0, 0, 16, 8, kWhite);
  EXPECT_TRUE(DDFadeIn(g_CurPalette, 0, 255, 0, 0, 0, 10, g_BasePalette, 1));
  EXPECT_EQ(Rgb(&BackBuffer, 8, 4), 0x00FFFFFFu);
  // The next fade-in starts black.
  DDFillRect(&BackBuffer, 0, 0, 16, 8, kWhite);
  EXPECT_FALSE(DDFadeIn(g_CurPalette, 0, 255, 0, 0, 0, 10, g_BasePalette, 0));
  EXPECT_EQ(Rgb(&BackBuffer, 8, 4), 0u);
}

TEST_F(EffectsTest, DirectDrawFadeBlendsTheSavedScreen) {
  // The back buffer is filled only once. The fade blends a saved copy toward the colour, so
  // repeated calls do not compound.
  ASSERT_TRUE(InitDD(32));
  DDFillRect(&BackBuffer, 0, 0, 16, 8, kWhite);
  std::vector<FadeStep> steps;
  for (int i = 0; i < 10; ++i) {
    const bool done = DDFadeOut(g_CurPalette, 0, 255, 0, 0, 0, 10, g_BasePalette, 0);
    steps.push_back({Rgb(&BackBuffer, 8, 4), done});
  }
  EXPECT_EQ(steps[0].rgb, 0x00FFFFFFu);  // level 256: the saved screen
  EXPECT_EQ(steps[6].rgb, 0x007E7E7Eu);  // angle 30: level 127, (127 x 255) >> 8 = 126
  EXPECT_EQ(steps[9].rgb, 0u);           // level 0: the colour
  EXPECT_TRUE(steps[9].done);
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(steps[i].done);
  // A fade to a colour other than black ends in that colour.
  DDFillRect(&BackBuffer, 0, 0, 16, 8, kWhite);
  // The colour 0, 0, 255 with the finish flag set ends at pure blue, 0x0000FF.
  EXPECT_TRUE(DDFadeOut(g_CurPalette, 0, 255, 0, 0, 255, 10, g_BasePalette, 1));
  EXPECT_EQ(Rgb(&BackBuffer, 8, 4), 0x000000FFu);
}

TEST_F(EffectsTest, DirectDrawFadeAtEightBitsBlendsThePalette) {
  // At 8 bits the fade blends palette entries instead of pixels. Both the current palette and the
  // DirectDraw palette take the blended value, and the flags are set to 1.
  ASSERT_TRUE(InitDD(8));
  ASSERT_NE(lpDDPalette, nullptr);
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(DDFadeOut(g_CurPalette, 0, 255, 0, 0, 0, 10, g_BasePalette, 0));
  // The seventh call drew angle 30: level 127.
  EXPECT_EQ(g_CurPalette[kWhite].peRed, 126);
  EXPECT_EQ(g_CurPalette[kWhite].peFlags, 1);
  EXPECT_EQ(lpDDPalette->Entries()[kWhite].peRed, 126);
  // Calls eight and nine are not checked. The tenth reaches angle 0, returns true and leaves red
  // at 0.
  for (int i = 0; i < 2; ++i) DDFadeOut(g_CurPalette, 0, 255, 0, 0, 0, 10, g_BasePalette, 0);
  EXPECT_TRUE(DDFadeOut(g_CurPalette, 0, 255, 0, 0, 0, 10, g_BasePalette, 0));
  EXPECT_EQ(lpDDPalette->Entries()[kWhite].peRed, 0);
}

TEST_F(EffectsTest, FadeWithoutPaletteIsDirectDrawOnly) {
  ASSERT_TRUE(InitD3D());
  // Under Direct3D the call returns 1 and only writes to the error log.
  EXPECT_EQ(DDFade_UnPal(&BackBuffer, 128, 0, 0, 0, &BackBuffer), 1);
  EXPECT_TRUE(ErrorLogHas("D3DではDDFade_UnPalは未対応"));
}

// ---- frames and numbers ---------------------------------------------------------------------------

TEST_F(EffectsTest, FrameBandsLieInsideTheRectangleAndBoxesOutside) {
  ASSERT_TRUE(InitDD(32));
  DDSURFACEDATA* t = Blank(12, 12);
  // A band 2 pixels wide in colour index 4 is drawn inside the 8 x 6 rectangle at (1, 1). The grid
  // below marks the blue pixels.
  DDDrawFrame(t, 1, 1, 8, 6, 2, 4);
  const char* expected[] = {
      "............",  //
      ".########...",  //
      ".########...",  //
      ".##....##...",  //
      ".##....##...",  //
      ".########...",  //
      ".########...",  //
      "............",
  };
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(Rgb(t, x, y) == 0x0000FFu, expected[y][x] == '#') << x << "," << y;
  DDSURFACEDATA* box = Picture(4, 4, [](int, int) { return DWORD{0x00102030}; });
  DDSURFACEDATA* u = Blank(8, 8);
  // A 1-pixel border in index 4 goes outside the 4 x 4 picture at (2, 2), so (1, 1) and (6, 6) are
  // blue while (0, 0) stays black.
  DDDrawBox(u, 2, 2, 4, 4, box, 1, 4);
  EXPECT_EQ(Rgb(u, 1, 1), 0x0000FFu);
  EXPECT_EQ(Rgb(u, 2, 2), 0x102030u);
  EXPECT_EQ(Rgb(u, 6, 6), 0x0000FFu);
  EXPECT_EQ(Rgb(u, 0, 0), 0u);
}

TEST_F(EffectsTest, NumbersAreRightAlignedOrCentredWithoutPadding) {
  ASSERT_TRUE(InitDD(32));
  // Digit d is a 2 x 2 cell in colour (d + 1) << 16.
  DDSURFACEDATA* strip = Picture(20, 2, [](int x, int) { return DWORD(x / 2 + 1) << 16; });
  struct Case {
    int value, field, centre;
    const char* digits;  // the digit in each 2-pixel column, '.' none
  } cases[] = {
      {7, 3, 0, "..7."}, {7, 3, 1, ".7.."}, {0, 3, 0, "..0."}, {123, 2, 0, "123."}, {45, 0, 0, "45.."},
      {-5, 3, 0, "...."},
  };
  for (const Case& c : cases) {
    DDSURFACEDATA* t = Blank(8, 2);
    DDDrawNumber(t, 0, 0, 2, 2, strip, 0, 0, 1, c.value, c.field, c.centre);
    std::string got;
    for (int col = 0; col < 4; ++col) {
      const DWORD p = Rgb(t, col * 2, 0);
      got.push_back(p == 0 ? '.' : static_cast<char>('0' + (p >> 16) - 1));
    }
    EXPECT_EQ(got, c.digits) << c.value << " " << c.field << " " << c.centre;
  }
}

// ---- strip effects ---------------------------------------------------------------------------------

TEST_F(EffectsTest, SplitDrawsWholeStripsAlternatelyShifted) {
  ASSERT_TRUE(InitDD(32));
  DDSURFACEDATA* src = Picture(100, 4, [](int, int) { return DWORD{0x00FF0000}; });
  DDSURFACEDATA* t = Blank(100, 12);
  // Strips are 30 pixels wide with an offset of 2. Even strips move down and odd strips move up.
  // Only whole strips are drawn, so 3 x 30 = 90 columns, and 90..99 stay black.
  DDBltSplit(t, 0, 4, 100, 4, 30, 2, src, 0, 0, 0, 1);
  EXPECT_EQ(Rgb(t, 10, 6), 0xFF0000u);  // strip 0 at y + 2
  EXPECT_EQ(Rgb(t, 10, 5), 0u);
  EXPECT_EQ(Rgb(t, 40, 2), 0xFF0000u);  // strip 1 at y - 2
  EXPECT_EQ(Rgb(t, 40, 6), 0u);
  EXPECT_EQ(Rgb(t, 70, 9), 0xFF0000u);  // strip 2 at y + 2
  for (int y = 0; y < 12; ++y) EXPECT_EQ(Rgb(t, 95, y), 0u);  // the last 10 columns are not drawn
}

TEST_F(EffectsTest, WaveShiftsColumnsAlongTheSine) {
  ASSERT_TRUE(InitDD(32));
  DDSURFACEDATA* src = Picture(4, 2, [](int, int) { return DWORD{0x0000FF00}; });
  DDSURFACEDATA* t = Blank(4, 8);
  // One wave over 4 columns: the columns use 90, 180, 270 and 360 degrees.
  DDBltWave(t, 0, 3, 4, 2, 1, 2.0, 0.0, 1, src, 0, 0, 0, 1);
  // Base row 3 with amplitude 2: sin 90 = 1 gives 5, sin 180 = 0 gives 3, sin 270 = -1 gives 1,
  // and sin 360 = 0 gives 3. Each column spans 2 rows.
  const int expectedTop[] = {5, 3, 1, 3};
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 8; ++y)
      EXPECT_EQ(Rgb(t, x, y) != 0, y == expectedTop[x] || y == expectedTop[x] + 1) << x << "," << y;
  // Amplitude 0 is a plain copy.
  DDSURFACEDATA* plain = Blank(4, 8);
  DDSURFACEDATA* wave = Blank(4, 8);
  DDBlt(plain, 0, 3, 4, 2, src, 0, 0, 0);
  // Even with a phase of 45 and 3 waves, amplitude 0 gives the same result as DDBlt.
  DDBltWave(wave, 0, 3, 4, 2, 3, 0.0, 45.0, 3, src, 0, 0, 0, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Rgb(plain, x, y), Rgb(wave, x, y));
}

TEST_F(EffectsTest, QuartersMoveOutwardBySpread) {
  ASSERT_TRUE(InitDD(32));
  // The quarters are coloured 1 to 4 (<< 16) in reading order.
  DDSURFACEDATA* src = Picture(4, 4, [](int x, int y) { return DWORD((y / 2) * 2 + x / 2 + 1) << 16; });
  DDSURFACEDATA* t = Blank(8, 8);
  // Spread 1 moves each 2 x 2 quarter one pixel away from the centre. Quarter 1 goes from (2..3,
  // 2..3) to (1..2, 1..2), which leaves (3, 3) empty.
  DDBltQuarters(t, 2, 2, 4, 4, src, 0, 0, 1, 0);
  EXPECT_EQ(Rgb(t, 1, 1), 0x010000u);
  EXPECT_EQ(Rgb(t, 5, 1), 0x020000u);
  EXPECT_EQ(Rgb(t, 1, 5), 0x030000u);
  EXPECT_EQ(Rgb(t, 5, 5), 0x040000u);
  EXPECT_EQ(Rgb(t, 3, 3), 0u);
}

TEST_F(EffectsTest, FlipTurnsFromPictureAToPictureB) {
  ASSERT_TRUE(InitDD(32));
  DDSURFACEDATA* a = Picture(64, 2, [](int, int) { return DWORD{0x00FF0000}; });
  DDSURFACEDATA* b = Picture(64, 2, [](int, int) { return DWORD{0x000000FF}; });
  struct Case {
    int time;
    int left, width;
    DWORD color;
  } cases[] = {{0, 0, 64, 0xFF0000}, {31, 31, 2, 0xFF0000}, {32, 31, 2, 0x0000FF}, {63, 0, 64, 0x0000FF}};
  for (const Case& c : cases) {
    DDSURFACEDATA* t = Blank(64, 2);
    DDBltFlip(t, 0, 0, 64, 2, a, 0, 0, b, 0, 0, 64, 2, 0, c.time, 0);
    int first = -1, n = 0;
    for (int x = 0; x < 64; ++x) {
      const DWORD p = Rgb(t, x, 0);
      if (p == 0) continue;
      EXPECT_EQ(p, c.color) << c.time;
      if (first < 0) first = x;
      ++n;
    }
    EXPECT_EQ(first, c.left) << c.time;
    EXPECT_EQ(n, c.width) << c.time;
  }
  DDSURFACEDATA* t = Blank(64, 2);
  DDBltFlip(t, 0, 0, 64, 2, a, 0, 0, b, 0, 0, 64, 2, 0, 5, 2);  // other modes draw nothing
  DDBltFlip(t, 0, 0, 1, 2, a, 0, 0, b, 0, 0, 64, 2, 0, 5, 0);   // nothing to turn
  EXPECT_EQ(Rgb(t, 0, 0), 0u);
}

TEST_F(EffectsTest, CircleCopiesADisc) {
  ASSERT_TRUE(InitDD(32));
  DDSURFACEDATA* src = Picture(16, 16, [](int, int) { return DWORD{0x00FFFF00}; });
  DDSURFACEDATA* t = Blank(16, 16);
  // Radius 4 about (8, 8) with limits of 100, so the limits do not cut. The cases test pixels just
  // inside and just outside the edge along both axes and one diagonal.
  DDBltCircle(t, 8, 8, 100, 100, 4, 1, src, 8, 8, 0);
  struct Case {
    int x, y;
    bool in;
  } cases[] = {{8, 8, true},  {5, 8, true},  {10, 8, true},  {4, 8, false}, {11, 8, false},
               {6, 11, true}, {5, 11, false}, {8, 12, false}, {8, 4, false}, {0, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(Rgb(t, c.x, c.y) != 0, c.in) << c.x << "," << c.y;
  // Limits cut the disc.
  DDSURFACEDATA* u = Blank(16, 16);
  // Limits 1 and 2 keep (7, 9) but cut (9, 8) and (8, 10).
  DDBltCircle(u, 8, 8, 1, 2, 4, 1, src, 8, 8, 0);
  EXPECT_NE(Rgb(u, 7, 9), 0u);
  EXPECT_EQ(Rgb(u, 9, 8), 0u);   // beyond the half-width limit
  EXPECT_EQ(Rgb(u, 8, 10), 0u);  // beyond the half-height limit
  DDBltCircle(u, 8, 8, 100, 100, 0, 1, src, 8, 8, 0);  // radius 0: nothing, no fault
}

// ---- tint -----------------------------------------------------------------------------------------------------

TEST_F(EffectsTest, ChangeColorTintsInDirect3DOnly) {
  ASSERT_TRUE(InitD3D());
  // Entry 6 is 0xC86432.
  g_BasePalette[6] = PALETTEENTRY{200, 100, 50, 0};
  DDFillRect(&BackBuffer, 0, 0, 16, 8, 6);
  // The rectangle is larger than the 16 x 8 back buffer and is accepted. Alpha 255 leaves the
  // pixels as they were.
  EXPECT_EQ(DDChangeColor(&BackBuffer, 0, 0, 640, 480, 255, 128, 255, 0), 1);
  EXPECT_EQ(Rgb(&BackBuffer, 3, 3), 0xC86432u);  // alpha 255: unchanged
  // With alpha 0 the colour 128, 255, 0 multiplies in: 200 * 128 / 256 = 100, green stays 100, and
  // blue becomes 0, giving 0x646400.
  EXPECT_EQ(DDChangeColor(&BackBuffer, 0, 0, 640, 480, 0, 128, 255, 0), 1);
  EXPECT_EQ(Rgb(&BackBuffer, 3, 3), 0x646400u);  // the colour multiplied in
  DDEnd();
  ASSERT_TRUE(InitDD(32));
  // Under DirectDraw the call returns 1, writes to the error log and leaves the pixels alone.
  EXPECT_EQ(DDChangeColor(&BackBuffer, 0, 0, 16, 8, 0, 0, 0, 0), 1);
  EXPECT_TRUE(ErrorLogHas("DDrawでは DDChangeColor("));
}

}  // namespace
