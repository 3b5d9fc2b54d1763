// Blits, clipping, mirroring, colour keys, the colour and alpha operations,
// fills, the quad batcher and its order, circles and debug text.
#include <functional>

#include "media/batch.h"
#include "tests/media/dd_fixture.h"

namespace {

using ddtest::DrawingLayerTest;
using ddtest::MakeImage;

// Writes every pixel of a surface through the layer's lock.
void Paint(DDSURFACEDATA* sd, const std::function<DWORD(int, int)>& color) {
  // Writes straight into the locked pixels. Pitch is counted in pixels and may exceed the width,
  // so each row starts at y × pitch.
  DDPixelLock lock(sd);
  ASSERT_TRUE(lock.Locked());
  const int pitch = lock.PitchPixels();
  for (int y = 0; y < sd->nHeight; ++y)
    for (int x = 0; x < sd->nWidth; ++x) {
      const size_t at = static_cast<size_t>(y) * pitch + x;
      // 16-bit formats take the low half of the colour; all other formats take it whole.
      if (lock.nBytesPerPixel == 2)
        reinterpret_cast<WORD*>(lock.bits)[at] = static_cast<WORD>(color(x, y));
      else
        reinterpret_cast<DWORD*>(lock.bits)[at] = color(x, y);
    }
}

// Adds four surfaces, released before the base fixture's own TearDown runs.
class BlitTest : public DrawingLayerTest {
 protected:
  void TearDown() override {
    for (DDSURFACEDATA* sd : {&a, &b, &c, &dst}) DDReleaseSurface(sd);
    DrawingLayerTest::TearDown();
  }
  // An empty render-target texture.
  void MakeTarget(DDSURFACEDATA* sd, int w, int h, int colorKey = 0) {
    // A video-memory render target, which the blits draw to through the quad path.
    ASSERT_TRUE(DDCreateSurface(sd, w, h, colorKey, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  }
  // Value-initialised, so a surface a test never creates is still zeroed when TearDown releases
  // it.
  DDSURFACEDATA a{}, b{}, c{}, dst{};
};

// ---- clipping -------------------------------------------------------------------

struct ClipCase {
  const char* name;
  bool d3d;
  int dstW, srcW;
  int dx, dw, sx, sw;  // horizontal only; the vertical is a plain 0..4 copy
  bool drawn;
  // Expected destination x and width, and source x and width, after clipping; they are read only
  // when drawn is true.
  int ex, ew, esx, esw;
};

// Worked cases. Direct3D "left edge cut": dx −10, width 50 loses 10 columns, giving dx 0, dw 40,
// sx 10, sw 40. Mirrored, source clamped: a 40-wide source read backwards from 50 clamps to sx 40,
// which leaves 22 columns. DirectDraw stretched, left cut: the 2:1 scale turns 10 destination
// columns into 5 source columns, giving dx 0, dw 30, sx 5, sw 15.
TEST_F(DrawingLayerTest, ClipCasesOfBothBackEnds) {
  const ClipCase cases[] = {
      {"left edge cut", true, 64, 100, -10, 50, 0, 50, true, 0, 40, 10, 40},
      {"right edge cut", true, 64, 100, 30, 50, 0, 50, true, 30, 34, 0, 34},
      {"source right edge", true, 64, 40, 0, 50, 0, 50, true, 0, 40, 0, 40},
      {"source left of its edge", true, 64, 100, 0, 20, -5, 20, true, 5, 15, 0, 15},
      {"wholly left", true, 64, 100, -60, 50, 0, 50, false, 0, 0, 0, 0},
      {"zero width", true, 64, 100, 0, 0, 0, 0, false, 0, 0, 0, 0},
      {"mirrored unit", true, 64, 100, 4, 32, 64, -32, true, 4, 32, 64, -32},
      {"mirrored, source clamped", true, 64, 40, 0, 32, 50, -32, true, 0, 22, 40, -22},
      {"stretched twice", true, 64, 100, 0, 40, 10, 20, true, 0, 40, 10, 20},
      {"DirectDraw stretched, left cut", false, 64, 100, -10, 40, 0, 20, true, 0, 30, 5, 15},
      {"DirectDraw stretched, right cut", false, 64, 100, 44, 40, 0, 20, true, 44, 20, 0, 10},
      {"DirectDraw unscaled, left cut", false, 64, 100, -10, 50, 0, 50, true, 0, 40, 10, 40},
  };
  for (const ClipCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case starts its own back end and ends it with DDEnd, because the two back ends clip
    // differently.
    if (k.d3d)
      ASSERT_TRUE(InitD3D());
    else
      ASSERT_TRUE(InitDD());
    // Only the sizes are filled in; the clip is computed from them and no pixels are touched.
    DDSURFACEDATA d{}, s{};
    d.nWidth = k.dstW;
    d.nHeight = 4;
    s.nWidth = k.srcW;
    s.nHeight = 4;
    int dx = k.dx, dy = 0, dw = k.dw, dh = 4, sx = k.sx, sy = 0, sw = k.sw, sh = 4;
    // All positions and sizes are in-out: the call rewrites them to the visible part.
    const bool drawn = DDClipBlt(&d, &dx, &dy, &dw, &dh, &s, &sx, &sy, &sw, &sh);
    EXPECT_EQ(drawn, k.drawn);
    if (drawn) {
      EXPECT_EQ(dx, k.ex);
      EXPECT_EQ(dw, k.ew);
      EXPECT_EQ(sx, k.esx);
      EXPECT_EQ(sw, k.esw);
      // The vertical 0..4 copy needs no clipping and must come through unchanged.
      EXPECT_EQ(dh, 4);
    }
    DDEnd();
  }
}

// Each source pixel holds its column number. Destination 0 gets column 10 (0x0A), and destination
// 39 gets column 49 (0x31). Column 40 lies past the clipped width and keeps the clear colour it
// got at creation.
TEST_F(BlitTest, LeftCutBlitDrawsTheRightSourceColumns) {
  ASSERT_TRUE(InitD3D());
  MakeTarget(&a, 100, 1);
  MakeTarget(&dst, 64, 1);
  Paint(&a, [](int x, int) { return 0xFF000000u | static_cast<DWORD>(x); });
  DDBlt(&dst, -10, 0, 50, 1, &a, 0, 0, 0);
  EXPECT_EQ(Pixel(&dst, 0, 0), 0xFF00000Au);
  EXPECT_EQ(Pixel(&dst, 39, 0), 0xFF000031u);
  EXPECT_EQ(Pixel(&dst, 40, 0), lpDTCon->dwTransmitColor);  // untouched creation clear
}

// b reads a's pixels with each 32-column unit mirrored. A read at sx within a unit starts from the
// unit's far end: 70 lies 6 into the unit 64..95, so 96 − 6 = 90, and a width of −10 reads columns
// 89 down to 80.
TEST_F(BlitTest, AliasMirrorReadsEachUnitBackwards) {
  ASSERT_TRUE(InitD3D());
  MakeTarget(&a, 128, 1);
  Paint(&a, [](int x, int) { return 0xFF000000u | static_cast<DWORD>(x); });
  ASSERT_TRUE(DDCreateSurface(&b, 128, 1, 0, 0, DTMEMORYTYPE_VIDEO_RT, 1, 0));
  b.lpAlias = &a;
  b.nMirrorW = 32;
  // A whole unit: columns 95 down to 64.
  int sx = 64, sy = 0, sw = 32, sh = 1;
  DDAdjustAliasMirror(&b, &sx, &sy, &sw, &sh);
  EXPECT_EQ(sx, 96);
  EXPECT_EQ(sw, -32);
  // A part of a unit: sx 70, width 10 reads from 90 backwards.
  sx = 70;
  sw = 10;
  DDAdjustAliasMirror(&b, &sx, &sy, &sw, &sh);
  EXPECT_EQ(sx, 90);
  EXPECT_EQ(sw, -10);
  MakeTarget(&dst, 32, 1);
  DDBlt(&dst, 0, 0, 32, 1, &b, 64, 0, 0);
  EXPECT_EQ(Pixel(&dst, 0, 0), 0xFF00005Fu);  // 95
  EXPECT_EQ(Pixel(&dst, 31, 0), 0xFF000040u);  // 64
  DDBlt(&dst, 0, 0, 10, 1, &b, 70, 0, 0);
  EXPECT_EQ(Pixel(&dst, 0, 0), 0xFF000059u);  // 89
  EXPECT_EQ(Pixel(&dst, 9, 0), 0xFF000050u);  // 80
}

// sx 4 with width −4 reads columns 3..0, which were painted with values 4..1, so the destination
// shows 4, 3, 2, 1.
TEST_F(BlitTest, NegativeSourceSizesMirrorInBothPaths) {
  ASSERT_TRUE(InitD3D());
  MakeTarget(&a, 4, 1);
  Paint(&a, [](int x, int) { return 0xFF000000u | static_cast<DWORD>(x + 1); });
  MakeTarget(&dst, 4, 1);
  DDBltEx(&dst, 0, 0, 4, 1, &a, 4, 0, -4, 1, 0);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(&dst, x, 0), 0xFF000000u | static_cast<DWORD>(4 - x)) << x;
  // The pixel path (a system-memory source) reads the same columns.
  ASSERT_TRUE(DDCreateSurface(&b, 4, 1, 0, 0, DTMEMORYTYPE_SYSTEM, 0, 0));
  Paint(&b, [](int x, int) { return 0xFF000000u | static_cast<DWORD>(x + 1); });
  // Cleared so the pixel-path result cannot come from the earlier quad blit.
  DDClearSurfaceColor(&dst, 0xFF000000u);
  DDBltEx(&dst, 0, 0, 4, 1, &b, 4, 0, -4, 1, 0);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(&dst, x, 0), 0xFF000000u | static_cast<DWORD>(4 - x)) << x;
}

// ---- colour keys ----------------------------------------------------------------

TEST_F(BlitTest, KeyedCopyLeavesTransparentPixelsOutAndUnkeyedCopyCarriesThem) {
  // Source column 0 is fully transparent in a keyed surface. A keyed blit (last argument 1) leaves
  // the red destination there, while an unkeyed one copies the zero alpha across. The loop runs
  // once for each drawing path.
  ASSERT_TRUE(InitD3D());
  MakeTarget(&a, 2, 1, 1);
  Paint(&a, [](int x, int) { return x == 0 ? 0x00000000u : 0xFF00FF00u; });
  for (int quad = 0; quad < 2; ++quad) {
    SCOPED_TRACE(quad ? "quad path" : "pixel path");
    // The pixel path is taken for a destination that is not a render target.
    if (quad)
      MakeTarget(&dst, 2, 1);
    else
      ASSERT_TRUE(DDCreateSurface(&dst, 2, 1, 0, 0, DTMEMORYTYPE_SYSTEM, 0, 0));
    DDClearSurfaceColor(&dst, 0xFFFF0000u);
    DDBlt(&dst, 0, 0, 2, 1, &a, 0, 0, 1);
    EXPECT_EQ(Pixel(&dst, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(&dst, 1, 0), 0xFF00FF00u);
    DDBlt(&dst, 0, 0, 2, 1, &a, 0, 0, 0);
    EXPECT_EQ(Pixel(&dst, 0, 0) >> 24, 0u);  // the transparent pixel came along
    EXPECT_EQ(Pixel(&dst, 1, 0), 0xFF00FF00u);
    // Released at the end of each pass so the next pass can create dst with the other memory type.
    DDReleaseSurface(&dst);
  }
}

// An unkeyed copy onto the back buffer turns a transparent texel into the transparent colour set
// by DDSetTransmit. Only the RGB bits are compared; column 2 is outside the blit and keeps the red
// fill.
TEST_F(BlitTest, UnkeyedCopyOntoTheBackBufferClearsToTheTransparentColour) {
  ASSERT_TRUE(InitD3D());
  DDSetTransmit(1, 2, 3);
  MakeTarget(&a, 2, 1, 1);
  Paint(&a, [](int x, int) { return x == 0 ? 0x00000000u : 0xFF00FF00u; });
  DDFillRectColor(&BackBuffer, 0, 0, 4, 1, 0xFFFF0000u);
  DDBlt(&BackBuffer, 0, 0, 2, 1, &a, 0, 0, 0);
  EXPECT_EQ(Pixel(&BackBuffer, 0, 0) & 0xFFFFFF, 0x010203u);
  EXPECT_EQ(Pixel(&BackBuffer, 1, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(Pixel(&BackBuffer, 2, 0) & 0xFFFFFF, 0xFF0000u);
}

// Under DirectDraw the key is the colour g_dwTransmit. The pixel equal to it is skipped by the
// keyed blit. The stretched unkeyed blit doubles each source column, carrying the key colour into
// destination 0.
TEST_F(BlitTest, DirectDrawBlitsKeyBySourceColourKey) {
  ASSERT_TRUE(InitDD(32, 0));
  g_dwTransmit = 0x00FF00FF;
  ASSERT_TRUE(DDCreateSurface(&a, 2, 1, 1, 1, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  Paint(&a, [](int x, int) { return x == 0 ? 0x00FF00FFu : 0x00123456u; });
  ASSERT_TRUE(DDCreateSurface(&dst, 4, 2, 0, 1, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  DDClearSurfaceColor(&dst, 0x00777777u);
  DDBlt(&dst, 0, 0, 2, 1, &a, 0, 0, 1);
  EXPECT_EQ(Pixel(&dst, 0, 0), 0x777777u);
  EXPECT_EQ(Pixel(&dst, 1, 0), 0x123456u);
  DDBltEx(&dst, 0, 1, 4, 1, &a, 0, 0, 2, 1, 0);  // stretched, unkeyed
  EXPECT_EQ(Pixel(&dst, 0, 1), 0xFF00FFu);
  EXPECT_EQ(Pixel(&dst, 3, 1), 0x123456u);
}

// ---- colour and alpha operations -------------------------------------------------

struct OpCase {
  const char* name;
  D3DCOLOR diffuse;
  D3DTEXTUREOP colorOp, alphaOp;
  D3DCOLOR texel;
  D3DCOLOR expected;  // over an opaque black destination (its alpha blends too)
};

// Worked cases over opaque black. Modulating by 0x80 halves each channel: 0xFF becomes 0x80, 0x80
// becomes 0x40. ADD saturates at 0xF0 + 0x10 = 0xFF. The alpha channel blends with the same
// factors as the colour: with source alpha 0x80 it comes to 0x80·0x80/255 ≈ 0x40 plus
// 0xFF·0x7F/255 = 0x7F, making 0xBF. With alpha 0x40 it is 0x10 + 0xBF = 0xCF.
TEST_F(BlitTest, ColourAndAlphaOperationsOnAPixel) {
  ASSERT_TRUE(InitD3D());
  const OpCase cases[] = {
      {"default: texel as it is", 0xFFFFFFFF, D3DTOP_MODULATE, D3DTOP_SELECTARG1, 0xFF804020, 0xFF804020},
      {"modulated by half grey", 0xFF808080, D3DTOP_MODULATE, D3DTOP_SELECTARG1, 0xFFFF8040, 0xFF804020},
      {"added", 0xFF102030, D3DTOP_ADD, D3DTOP_SELECTARG1, 0xFFF08010, 0xFFFFA040},
      {"diffuse only", 0xFF112233, D3DTOP_SELECTARG2, D3DTOP_SELECTARG1, 0xFFFFFFFF, 0xFF112233},
      {"half translucent", 0x80FFFFFF, D3DTOP_MODULATE, D3DTOP_MODULATE, 0xFFFF0000, 0xBF800000},
      {"translucent texel", 0xFFFFFFFF, D3DTOP_MODULATE, D3DTOP_SELECTARG1, 0x40FF0000, 0xCF400000},
      {"alpha from the diffuse", 0x00FFFFFF, D3DTOP_MODULATE, D3DTOP_SELECTARG2, 0xFFFF0000, 0xFF000000},
  };
  MakeTarget(&a, 1, 1);
  MakeTarget(&dst, 1, 1);
  for (const OpCase& k : cases) {
    SCOPED_TRACE(k.name);
    Paint(&a, [&](int, int) { return k.texel; });
    Paint(&dst, [](int, int) { return 0xFF000000u; });
    // The diffuse colour and colour operation travel with this one blit; the alpha operation is
    // set just around it.
    const DDBLTSTATE state{k.diffuse, k.colorOp};
    DDSetAlphaOp(k.alphaOp);
    DDBltWithStates(&dst, 0, 0, 1, 1, &a, 0, 0, 0, &state);
    DDResetAlphaOp();
    EXPECT_EQ(Pixel(&dst, 0, 0), k.expected);
    // The state held for this one blit only.
    EXPECT_EQ(lpDTCon->dwBltColor, 0xFFFFFFFFu);
    EXPECT_EQ(lpDTCon->dwColorOp, static_cast<D3DTEXTUREOP>(D3DTOP_MODULATE));
  }
}

// ---- fills, points and circles ----------------------------------------------------

TEST_F(BlitTest, FillsOfPaletteNumbers) {
  // Palette entry 5 (10, 20, 30) fills as 0xFF0A141E. Colour 0 on a keyed target writes exactly 0,
  // which is transparent. An out-of-range number is logged and drawn as colour 0, which on an
  // unkeyed target blends to nothing.
  ASSERT_TRUE(InitD3D());
  g_BasePalette[5] = PALETTEENTRY{10, 20, 30, 0};
  MakeTarget(&a, 4, 1, 1);
  MakeTarget(&b, 4, 1, 0);
  Paint(&a, [](int, int) { return 0xFF777777u; });
  Paint(&b, [](int, int) { return 0xFF777777u; });
  DDFillRect(&a, 0, 0, 1, 1, 0);  // keyed target: exactly transparent
  EXPECT_EQ(Pixel(&a, 0, 0), 0u);
  DDFillRect(&a, 1, 0, 1, 1, 5);
  EXPECT_EQ(Pixel(&a, 1, 0), 0xFF0A141Eu);
  DDFillRect(&b, 0, 0, 1, 1, 300);
  EXPECT_TRUE(ErrorLogHas("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = 300"));
  EXPECT_EQ(Pixel(&b, 0, 0), 0xFF777777u);  // colour 0 blends to nothing
  // A rectangle partly left of the surface stops where it was asked to.
  DDFillRect(&b, -2, 0, 3, 1, 5);
  EXPECT_EQ(Pixel(&b, 0, 0), 0xFF0A141Eu);
  EXPECT_EQ(Pixel(&b, 1, 0), 0xFF777777u);
}

// A system-memory surface is not blended; the colour is packed into the 16-bit format. The 5 × 5
// rectangle at (1, 0) clips to the one pixel there.
TEST_F(BlitTest, FillsOfNonTargetsPackTheColour) {
  ASSERT_TRUE(InitD3D(16, 1));
  ASSERT_TRUE(DDCreateSurface(&a, 2, 1, 0, 0, DTMEMORYTYPE_SYSTEM, 0, 0));
  DDFillRectColor(&a, 1, 0, 5, 5, 0xFFFF0000u);
  EXPECT_EQ(Pixel(&a, 1, 0), 0xFC00u);  // alpha bit and red at its maximum
}

// Inside a fill batch the fills wait until DDEndFillBatch. The rectangle 3..11 clips to column 3.
// The half-alpha blue blends like a blit: blue becomes 0x80 and alpha becomes 0x40 + 0x7F = 0xBF.
TEST_F(BlitTest, DeferredFillsAreDrawnAtTheEndOfTheFillBatch) {
  ASSERT_TRUE(InitD3D());
  MakeTarget(&a, 4, 1);
  MakeTarget(&b, 4, 1);
  Paint(&a, [](int, int) { return 0xFF000000u; });
  Paint(&b, [](int, int) { return 0xFF000000u; });
  DDBeginFillBatch();
  DDFillRectColor(&a, 0, 0, 2, 1, 0xFFFF0000u);
  DDFillRectColor(&a, 3, 0, 9, 1, 0xFF00FF00u);
  DDFillRectColor(&b, 1, 0, 1, 1, 0x800000FFu);
  EXPECT_EQ(Pixel(&a, 0, 0), 0xFF000000u);
  DDEndFillBatch();
  EXPECT_EQ(Pixel(&a, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(Pixel(&a, 1, 0), 0xFFFF0000u);
  EXPECT_EQ(Pixel(&a, 2, 0), 0xFF000000u);
  EXPECT_EQ(Pixel(&a, 3, 0), 0xFF00FF00u);
  EXPECT_EQ(Pixel(&b, 1, 0), 0xBF000080u);  // blended with half alpha
  // Off again: the next fill is drawn at once.
  DDFillRectColor(&a, 2, 0, 1, 1, 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(&a, 2, 0), 0xFFFFFFFFu);
}

// Radius 0 draws nothing, and radius 1 draws the four neighbours. Radius 3 draws 16 points whose
// squared distance from the centre lies between 8 and 13.
TEST_F(BlitTest, PointsAndCircles) {
  ASSERT_TRUE(InitD3D());
  g_BasePalette[1] = PALETTEENTRY{255, 255, 255, 0};
  MakeTarget(&a, 9, 9);
  Paint(&a, [](int, int) { return 0xFF000000u; });
  auto lit = [&] {
    std::vector<std::pair<int, int>> points;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x)
        if (Pixel(&a, x, y) == 0xFFFFFFFFu) points.emplace_back(x, y);
    return points;
  };
  DDDrawCircle(&a, 4, 4, 0, 1);
  EXPECT_TRUE(lit().empty());
  DDDrawCircle(&a, 4, 4, 1, 1);
  EXPECT_EQ(lit(), (std::vector<std::pair<int, int>>{{4, 3}, {3, 4}, {5, 4}, {4, 5}}));
  Paint(&a, [](int, int) { return 0xFF000000u; });
  DDDrawCircle(&a, 4, 4, 3, 1);
  const auto ring = lit();
  EXPECT_EQ(ring.size(), 16u);
  for (auto [x, y] : ring) {
    const int d2 = (x - 4) * (x - 4) + (y - 4) * (y - 4);
    EXPECT_TRUE(d2 >= 8 && d2 <= 13) << x << "," << y;
  }
  // x 9 is one past the last column of a 9-wide surface.
  DDSetPixel(&a, 9, 0, 1);  // outside: nothing
  DDSetPixel(&a, 0, 0, 1);
  EXPECT_EQ(Pixel(&a, 0, 0), 0xFFFFFFFFu);
}

// A circle at the corner keeps only the points inside: (1, 0) and (0, 1). The centre and far
// pixels stay 0. DirectDraw pixels carry no alpha, so only 24 bits are compared.
TEST_F(BlitTest, DirectDrawCircleSkipsPointsOutsideTheSurface) {
  ASSERT_TRUE(InitDD(32, 0));
  g_BasePalette[1] = PALETTEENTRY{255, 255, 255, 0};
  ASSERT_TRUE(DDCreateSurface(&a, 3, 3, 0, 1, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  DDClearSurfaceColor(&a, 0);
  DDDrawCircle(&a, 0, 0, 1, 1);
  EXPECT_EQ(Pixel(&a, 1, 0), 0xFFFFFFu);
  EXPECT_EQ(Pixel(&a, 0, 1), 0xFFFFFFu);
  EXPECT_EQ(Pixel(&a, 0, 0), 0u);
  EXPECT_EQ(Pixel(&a, 2, 2), 0u);
}

// ---- the batcher ----------------------------------------------------------------

class BatchOrderTest : public BlitTest {
 protected:
  // Column 0 of a is red and column 1 blue, b is green, and dst is one pixel, so the last blit
  // drawn decides what shows.
  void SetUp() override {
    BlitTest::SetUp();
    ASSERT_TRUE(InitD3D());
    // A holds red at column 0 and blue at column 1; B is green.
    MakeTarget(&a, 2, 1);
    MakeTarget(&b, 1, 1);
    Paint(&a, [](int x, int) { return x == 0 ? 0xFFFF0000u : 0xFF0000FFu; });
    Paint(&b, [](int, int) { return 0xFF00FF00u; });
    MakeTarget(&dst, 1, 1);
  }
  // Draws A red, B, A blue onto one pixel and returns what shows.
  DWORD Overlap(int sorted, const std::function<void()>& registerTextures) {
    Paint(&dst, [](int, int) { return 0xFF000000u; });
    DDBeginBatch(sorted);
    if (registerTextures) registerTextures();
    DDBlt(&dst, 0, 0, 1, 1, &a, 0, 0, 1);
    DDBlt(&dst, 0, 0, 1, 1, &b, 0, 0, 1);
    DDBlt(&dst, 0, 0, 1, 1, &a, 1, 0, 1);
    EXPECT_EQ(Pixel(&dst, 0, 0), 0xFF000000u);  // nothing drawn yet
    DDEndBatch();
    return Pixel(&dst, 0, 0);
  }
};

// An unsorted batch keeps insertion order, so a's blue comes last. A sorted batch groups by
// texture and its registered order: a's entries come before b unless b is registered ahead of a.
TEST_F(BatchOrderTest, OverlappingSpritesShowTheOrderOfTheBatch) {
  EXPECT_EQ(Overlap(0, nullptr), 0xFF0000FFu);  // insertion order: A blue last
  EXPECT_EQ(Overlap(1, nullptr), 0xFF00FF00u);  // A, A, B
  EXPECT_EQ(Overlap(1, [&] { DDBatchAddTexture(&b); }), 0xFF00FF00u);  // B registered: after A
  EXPECT_EQ(Overlap(1, [&] {
              DDBatchAddTexture(&b);
              DDBatchAddTexture(&a);
            }),
            0xFF0000FFu);  // B's order before A's
  EXPECT_EQ(Overlap(1, [&] {
              DDBatchAddTexture(&a);
              DDBatchAddTexture(&b);
            }),
            0xFF00FF00u);
}

// Registering a texture at a position gives its blits from that spot their own sort key. Entries
// are drawn in ascending key order, 1, 100000, 100000, 200002, so B, blue, blue, then red, and red
// shows.
TEST_F(BatchOrderTest, PositionalTexturesKeepBlitsOfDifferentPositionsApart) {
  DDBeginBatch(1);
  DDBatchAddTextureAt(&a, 1, 0);
  DDBatchAddTextureAt(&a, 1, 0);  // the same position again: ignored
  DDBatchAddTextureAt(&a, 0, 0);
  DDBatch* batch = DDCurrentBatch();
  ASSERT_NE(batch, nullptr);
  ASSERT_EQ(batch->orders.size(), 2u);
  DDBlt(&dst, 0, 0, 1, 1, &a, 1, 0, 1);  // blue: first positional record
  DDBlt(&dst, 0, 0, 1, 1, &b, 0, 0, 1);
  DDBlt(&dst, 0, 0, 1, 1, &a, 0, 0, 1);  // red: second
  DDBlt(&dst, 0, 0, 1, 1, &a, 1, 0, 1);  // blue again: sorts with the first blue
  ASSERT_EQ(batch->entries.size(), 4u);
  EXPECT_EQ(batch->entries[0].nKey, 100000);
  EXPECT_EQ(batch->entries[0].bPositional, 1);
  EXPECT_EQ(batch->entries[1].nKey, 1);
  EXPECT_EQ(batch->entries[2].nKey, 2 + 200000);
  EXPECT_EQ(batch->entries[3].nKey, 100000);
  DDEndBatch();
  EXPECT_EQ(Pixel(&dst, 0, 0), 0xFFFF0000u);  // B, blue, blue, red
}

// While paused there is no current batch and blits draw at once. After resuming, a nested batch is
// drawn at its own end, and the outer batch then draws the red queued before the pause over it.
TEST_F(BatchOrderTest, NestingPausingAndTheDepthLimit) {
  DDBeginBatch(0);
  DDBlt(&dst, 0, 0, 1, 1, &a, 0, 0, 1);
  DDPauseBatch();
  EXPECT_EQ(DDCurrentBatch(), nullptr);
  DDBlt(&dst, 0, 0, 1, 1, &b, 0, 0, 1);  // drawn at once
  EXPECT_EQ(Pixel(&dst, 0, 0), 0xFF00FF00u);
  DDResumeBatch();
  DDBeginBatch(0);
  DDBlt(&dst, 0, 0, 1, 1, &a, 1, 0, 1);
  DDEndBatch();  // the inner one: blue
  EXPECT_EQ(Pixel(&dst, 0, 0), 0xFF0000FFu);
  DDEndBatch();  // the outer one: red
  EXPECT_EQ(Pixel(&dst, 0, 0), 0xFFFF0000u);
  DDEndBatch();  // nothing open: nothing happens
  EXPECT_EQ(DDBatchDepth(), 0);

  // Beginning one batch more than kMaxBatchDepth leaves the depth at the limit, so one fewer end
  // closes them all.
  for (int i = 0; i < kMaxBatchDepth + 1; ++i) DDBeginBatch(0);
  EXPECT_EQ(DDBatchDepth(), kMaxBatchDepth);
  while (DDBatchDepth() > 0) DDEndBatch();
}

// While g_bErrorStop is set, DDEndBatch leaves the batch open with its blits queued; once the flag
// clears, the next end draws them.
TEST_F(BatchOrderTest, QuitFlagKeepsTheBatchOpenAndUndrawn) {
  DDBeginBatch(0);
  DDBlt(&dst, 0, 0, 1, 1, &a, 0, 0, 1);
  g_bErrorStop = true;
  DDEndBatch();
  EXPECT_EQ(DDBatchDepth(), 1);
  g_bErrorStop = false;
  DDEndBatch();
  EXPECT_EQ(Pixel(&dst, 0, 0), 0xFFFF0000u);
}

// Three entries take three draw calls. The unkeyed first blit clears before drawing, so the
// transparent texel leaves 0 at column 0. The keyed second blit skips that texel, so white stays
// at column 2. The third blit's colour, 0xFF808080, is stored in its entry when queued, so the
// reset afterwards does not affect it. It halves 0x123456 to 0x091A2B.
TEST_F(BatchOrderTest, RunsShareStatesAndUnkeyedRunsClearFirst) {
  DDSURFACEDATA keyed{};
  ASSERT_TRUE(DDCreateSurface(&keyed, 2, 1, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  Paint(&keyed, [](int x, int) { return x == 0 ? 0u : 0xFF123456u; });
  DDSURFACEDATA wide{};
  ASSERT_TRUE(DDCreateSurface(&wide, 4, 1, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  Paint(&wide, [](int, int) { return 0xFFFFFFFFu; });
  const int drawsBefore = lpDevice->DrawCallCount();
  DDBeginBatch(0);
  DDBlt(&wide, 0, 0, 2, 1, &keyed, 0, 0, 0);
  DDBlt(&wide, 2, 0, 2, 1, &keyed, 0, 0, 1);
  DDSetBltColor(0xFF808080);
  DDBlt(&wide, 2, 0, 1, 1, &keyed, 1, 0, 1);
  DDResetBltColor();
  ASSERT_EQ(DDCurrentBatch()->entries[2].dwColor, 0xFF808080u);
  DDEndBatch();
  EXPECT_EQ(lpDevice->DrawCallCount() - drawsBefore, 3);  // one per entry
  EXPECT_EQ(Pixel(&wide, 0, 0), 0u);  // cleared, then the transparent texel
  EXPECT_EQ(Pixel(&wide, 1, 0), 0xFF123456u);
  EXPECT_EQ(Pixel(&wide, 2, 0), 0xFF091A2Bu);  // keyed: white stays, then modulated
  EXPECT_EQ(Pixel(&wide, 3, 0), 0xFF123456u);
  DDReleaseSurface(&keyed);
  DDReleaseSurface(&wide);
}

// ---- debug text ------------------------------------------------------------------

TEST_F(BlitTest, DebugTextPicksGlyphCellsAndBreaksLines) {
  // Each 1 × 1 cell's pixel is y << 8 | x. For the ASCII characters, the expected values show the
  // cell column as the low four bits and the row as the high four bits: 'A' (0x41) gives column 1,
  // row 4. A newline returns to the starting x, one cell height lower.
  ASSERT_TRUE(InitD3D());
  // A sheet of 1 x 1 cells whose pixel tells its column and row.
  MakeTarget(&a, 16, 10);
  Paint(&a, [](int x, int y) { return 0xFF000000u | static_cast<DWORD>(y << 8 | x); });
  MakeTarget(&dst, 16, 4);
  Paint(&dst, [](int, int) { return 0xFF000000u; });
  DebugText(&dst, 2, 0, 1, 1, &a, "A\nB\xA1\xB0\xC0");
  EXPECT_EQ(Pixel(&dst, 2, 0), 0xFF000401u);  // 'A': column 1, row 4
  EXPECT_EQ(Pixel(&dst, 2, 1), 0xFF000402u);  // 'B' one line below, at x
  EXPECT_EQ(Pixel(&dst, 3, 1), 0xFF000001u);  // 0xA1: row 0
  EXPECT_EQ(Pixel(&dst, 4, 1), 0xFF000100u);  // 0xB0: row 1
  EXPECT_EQ(Pixel(&dst, 5, 1), 0xFF000800u);  // 0xC0: row 8
  // DebugText leaves no batch open behind it.
  EXPECT_EQ(DDBatchDepth(), 0);
  // The screen is 16 wide: the 16th cell starts the next line.
  Paint(&dst, [](int, int) { return 0xFF000000u; });
  // "%s%d" makes 17 characters: the 16 digits and letters fill row 0, and the 17th, '7' (0x37,
  // pixel 0x000307), starts row 1 at x 0.
  DebugPrint(&dst, 0, 0, 1, 1, &a, "%s%d", "0123456789ABCDEF", 7);
  EXPECT_EQ(Pixel(&dst, 0, 0), 0xFF000300u);  // '0'
  EXPECT_EQ(Pixel(&dst, 15, 0), 0xFF000406u);  // 'F'

  EXPECT_EQ(Pixel(&dst, 0, 1), 0xFF000307u);  // '7' on the next line
}

}  // namespace
