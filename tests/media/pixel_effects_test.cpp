// Pixel effects: blur, mosaic, colour blend, half-transparent blit, lens and
// rotation on tiny surfaces with hand-computed pixels in every back end and
// depth, their colour keys and tints, the quad forms drawn by the device,
// and parameters that reach past the surfaces.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "media/pixel_effects.h"
#include "tests/media/pixel_mode_fixture.h"

namespace {

using ddtest::Mode;
using ddtest::PixelModeTest;

const Mode kD3D32{"Direct3D 32", true, 32, false};
const Mode kD3D16{"Direct3D 16 window", true, 16, false};
const Mode kD3D16Full{"Direct3D 16 full-screen back buffer", true, 16, true};
const Mode kDD8{"DirectDraw 8", false, 8, false};
const Mode kDD16{"DirectDraw 16", false, 16, false};
const Mode kDD32{"DirectDraw 32", false, 32, false};

// A source pixel of the mode from components in the mode's ranges:
// A8R8G8B8, A1R5G5B5, DirectDraw R5G6B5 or X8R8G8B8 (top byte 0).
DWORD Src(const Mode& m, int r, int g, int b) {
  const DWORD R = static_cast<DWORD>(r), G = static_cast<DWORD>(g), B = static_cast<DWORD>(b);
  if (m.bpp == 32) return (m.d3d ? 0xFF000000u : 0u) | R << 16 | G << 8 | B;
  if (m.d3d) return 0x8000u | R << 10 | G << 5 | B;
  return R << 11 | G << 5 | B;
}
// A computed destination pixel: as Src, but the full-screen back buffer
// holds R5G6B5 with the 5-bit green doubled.
DWORD Dst(const Mode& m, int r, int g, int b) {
  if (m.fullBack) return static_cast<DWORD>(r) << 11 | static_cast<DWORD>(g * 2) << 5 | static_cast<DWORD>(b);
  return Src(m, r, g, b);
}
DWORD Grey(const Mode& m, int v) { return m.bpp == 8 ? static_cast<DWORD>(v) : Src(m, v, v, v); }
DWORD GreyOut(const Mode& m, int v) { return m.bpp == 8 ? static_cast<DWORD>(v) : Dst(m, v, v, v); }

// A transparent source pixel of the mode (DirectDraw: g_dwTransmit).
DWORD Hole(const Mode& m) {
  if (!m.d3d) return g_dwTransmit;
  return m.bpp == 32 ? 0x00123456u : 0x1234u;  // alpha clear, bit 13 clear
}

class PixelEffectsTest : public PixelModeTest {
 protected:
  // Writes raw pixels, row by row, into the top-left w x (size / w) of a surface.
  static void Put(DDSURFACEDATA* sd, int w, const std::vector<DWORD>& pixels) {
    DDPixelLock lock(sd);
    ASSERT_TRUE(lock.Locked());
    for (size_t i = 0; i < pixels.size(); ++i) Store(lock, (i / w) * lock.PitchPixels() + i % w, pixels[i]);
  }
  static void Fill(DDSURFACEDATA* sd, DWORD value) {
    Put(sd, sd->nWidth, std::vector<DWORD>(static_cast<size_t>(sd->nWidth) * sd->nHeight, value));
  }
  // The top-left w x h pixels, row by row.
  static std::vector<DWORD> Get(DDSURFACEDATA* sd, int w, int h) {
    std::vector<DWORD> out;
    DDPixelLock lock(sd);
    if (!lock.Locked()) return out;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out.push_back(Load(lock, static_cast<size_t>(y) * lock.PitchPixels() + x));
    return out;
  }
  static std::vector<DWORD> Map(const std::vector<int>& values, DWORD (*f)(const Mode&, int), const Mode& m) {
    std::vector<DWORD> out;
    for (int v : values) out.push_back(f(m, v));
    return out;
  }
};

// A destination colour that no effect computes in these tests.
DWORD Untouched(const Mode& m) { return m.bpp == 8 ? 0xEEu : m.fullBack ? 0x0841u : Src(m, 1, 1, 1); }

// ---- blur ---------------------------------------------------------------------------------

const std::vector<int> kGrid4 = {0, 4, 8, 12,  //
                                 16, 20, 24, 28,
                                 4, 8, 12, 16,
                                 31, 0, 2, 6};

TEST_F(PixelEffectsTest, BlurAveragesTheWindowUpAndLeftOfEveryPixel) {
  // Radius 1: the 2 x 2 window of the pixel and its upper and left
  // neighbours, cut at the rectangle's top and left edges.
  const std::vector<int> expected = {0, 2, 6, 10,  //
                                     8, 10, 14, 18,
                                     10, 12, 16, 20,
                                     17, 10, 5, 9};
  for (const Mode& m : {kD3D32, kD3D16, kD3D16Full, kDD16, kDD32}) {
    SCOPED_TRACE(m.name);
    Init(m);
    DDSURFACEDATA* src = Surface(6, 6);
    Fill(src, Grey(m, 31));  // pixels beyond the rectangle never enter a window
    Put(src, 4, Map(kGrid4, Grey, m));
    DDSURFACEDATA* dst = Target(m, 6, 6);
    Fill(dst, Untouched(m));
    EXPECT_TRUE(DDBltBlur(dst, 1, 1, 4, 4, 1, 1, src, 0, 0, 0, nullptr));
    const std::vector<DWORD> got = Get(dst, 6, 6);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) {
        const bool inside = x >= 1 && x < 5 && y >= 1 && y < 5;
        const DWORD want = inside ? GreyOut(m, expected[(y - 1) * 4 + (x - 1)]) : Untouched(m);
        EXPECT_EQ(got[y * 6 + x], want) << x << "," << y;
      }
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsTest, BlurLeavesTransparentPixelsAndTheirOutlineAlone) {
  for (const Mode& m : {kD3D32, kD3D16, kDD16, kDD32}) {
    SCOPED_TRACE(m.name);
    Init(m);
    DDSURFACEDATA* src = Surface(2, 2);
    Put(src, 2, {Grey(m, 10), Hole(m), Grey(m, 20), Grey(m, 30)});
    DDSURFACEDATA* dst = Target(m, 2, 2);
    Fill(dst, Untouched(m));
    EXPECT_TRUE(DDBltBlur(dst, 0, 0, 2, 2, 1, 1, src, 0, 0, 1, nullptr));
    EXPECT_EQ(Get(dst, 2, 2), (std::vector<DWORD>{GreyOut(m, 10), Untouched(m), GreyOut(m, 15), GreyOut(m, 20)}));
    // Without the key the hole's colour is averaged in like any other.
    Fill(dst, Untouched(m));
    EXPECT_TRUE(DDBltBlur(dst, 0, 0, 2, 2, 1, 1, src, 0, 0, 0, nullptr));
    EXPECT_NE(Get(dst, 2, 2)[1], Untouched(m));
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsTest, BlurTintAddsAndClampsInDirect3D) {
  struct Case {
    Mode mode;
    D3DCOLOR tint;
    DWORD expected;
  } cases[] = {
      // 32 bits: the bytes as they are, clamped at 255.
      {kD3D32, 0xFF1020F0, 0xFF2A3AFFu},
      // 16 bits: 0x80 scales to 15 of 31; 26 + 15 clamps at 31.
      {kD3D16, 0x00808000, Src(kD3D16, 31, 31, 26)},
      {kD3D16Full, 0x00808000, Dst(kD3D16Full, 31, 31, 26)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode.name);
    Init(k.mode);
    const int v = 26;
    DDSURFACEDATA* src = Surface(1, 1);
    Put(src, 1, {Grey(k.mode, v)});
    DDSURFACEDATA* dst = Target(k.mode, 1, 1);
    const DDBLTSTATE add{k.tint, D3DTOP_ADD};
    EXPECT_TRUE(DDBltBlur(dst, 0, 0, 1, 1, 1, 1, src, 0, 0, 0, &add));
    EXPECT_EQ(Get(dst, 1, 1)[0], k.expected);
    // Any other operation leaves the colour as it is.
    const DDBLTSTATE modulate{k.tint, D3DTOP_MODULATE};
    EXPECT_TRUE(DDBltBlur(dst, 0, 0, 1, 1, 1, 1, src, 0, 0, 0, &modulate));
    EXPECT_EQ(Get(dst, 1, 1)[0], GreyOut(k.mode, v));
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsTest, BlurMatchesTheWindowAveragesForAnyRadii) {
  // A 7 x 6 picture of scattered greys with transparent holes, blurred with
  // radii up to past its size; every pixel checked against the plain window
  // average (the window rows r - ry .. r + ry - 1 and columns c - rx ..
  // c + rx - 1 inside the rectangle, transparent pixels left out).
  constexpr int W = 7, H = 6;
  std::vector<int> grey(W * H);
  std::vector<bool> hole(W * H);
  unsigned seed = 12345;
  for (int i = 0; i < W * H; ++i) {
    seed = seed * 1103515245u + 12345u;
    grey[i] = static_cast<int>((seed >> 16) % 32);
    hole[i] = (seed >> 8) % 5 == 0;
  }
  for (const Mode& m : {kD3D32, kDD16}) {
    Init(m);
    DDSURFACEDATA* src = Surface(W, H);
    std::vector<DWORD> picture;
    for (int i = 0; i < W * H; ++i) picture.push_back(hole[i] ? Hole(m) : Grey(m, grey[i]));
    Put(src, W, picture);
    DDSURFACEDATA* dst = Target(m, W, H);
    for (int key : {0, 1})
      for (int ry : {1, 2, 3, 9})
        for (int rx : {1, 2, 4, 20}) {
          SCOPED_TRACE(::testing::Message() << m.name << " key " << key << " radii " << rx << "," << ry);
          Fill(dst, Untouched(m));
          EXPECT_TRUE(DDBltBlur(dst, 0, 0, W, H, rx, ry, src, 0, 0, key, nullptr));
          const std::vector<DWORD> got = Get(dst, W, H);
          for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c) {
              if (key == 1 && hole[r * W + c]) {
                EXPECT_EQ(got[r * W + c], Untouched(m)) << c << "," << r;
                continue;
              }
              int sum = 0, count = 0;
              bool holeSeen = false;
              for (int y = std::max(r - ry, 0); y < std::min(r + ry, H); ++y)
                for (int x = std::max(c - rx, 0); x < std::min(c + rx, W); ++x) {
                  if (hole[y * W + x]) {
                    holeSeen = true;
                    if (key == 1) continue;
                  }
                  sum += grey[y * W + x];
                  ++count;
                }
              // Unkeyed windows over a hole average its colour in; only the
              // keyed ones are compared exactly.
              if (key == 0 && holeSeen) continue;
              EXPECT_EQ(got[r * W + c], GreyOut(m, sum / count)) << c << "," << r;
            }
        }
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsTest, BlurDrawsNothingAtEightBitsOrWithARadiusOfZero) {
  Init(kDD8);
  DDSURFACEDATA* src = Surface(2, 2);
  Fill(src, 5);
  DDSURFACEDATA* dst = Surface(2, 2);
  Fill(dst, 9);
  EXPECT_TRUE(DDBltBlur(dst, 0, 0, 2, 2, 1, 1, src, 0, 0, 0, nullptr));
  EXPECT_TRUE(DDBltBlur(dst, 0, 0, 2, 2, 0, 3, src, 0, 0, 0, nullptr));
  EXPECT_EQ(Get(dst, 2, 2), std::vector<DWORD>(4, 9));
}

// ---- mosaic -------------------------------------------------------------------------------

TEST_F(PixelEffectsTest, MosaicPaintsBlocksWithTheCornerOrTheAverage) {
  // Blocks of 2 over a 3 x 3 rectangle: the right and lower blocks are cut.
  const std::vector<int> picture = {0, 4, 8,  //
                                    16, 20, 24,
                                    4, 8, 12};
  struct Case {
    Mode mode;
    int a, b, c, d;  // top-left, top-right, bottom-left, bottom-right block
  } cases[] = {
      {kD3D32, 0, 8, 4, 12},  // the block's top-left pixel
      {kD3D16, 0, 8, 4, 12},
      {kD3D16Full, 0, 8, 4, 12},
      {kDD8, 0, 8, 4, 12},
      {kDD32, 10, 16, 6, 12},  // the average of the pixels inside the rectangle
      {kDD16, 9, 15, 5, 11},   // ... taken on the 0-255 scale and back
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode.name);
    Init(k.mode);
    DDSURFACEDATA* src = Surface(4, 4);
    Fill(src, Grey(k.mode, 31));
    Put(src, 3, Map(picture, Grey, k.mode));
    DDSURFACEDATA* dst = Target(k.mode, 4, 4);
    Fill(dst, Untouched(k.mode));
    EXPECT_TRUE(DDBltMosaic(dst, 0, 0, 3, 3, 2, src, 0, 0, 0, nullptr));
    const std::vector<int> blocks = {k.a, k.a, k.b, k.a, k.a, k.b, k.c, k.c, k.d};
    std::vector<DWORD> want = Map(blocks, GreyOut, k.mode);
    const std::vector<DWORD> got = Get(dst, 4, 4);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got[(i / 3) * 4 + i % 3], want[i]) << i;
    EXPECT_EQ(got[3], Untouched(k.mode));
    EXPECT_EQ(got[12], Untouched(k.mode));
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsTest, MosaicBlockLargerThanTheRectanglePaintsOneColour) {
  for (const Mode& m : {kD3D32, kDD32}) {
    SCOPED_TRACE(m.name);
    Init(m);
    DDSURFACEDATA* src = Surface(2, 2);
    Put(src, 2, {Grey(m, 10), Grey(m, 20), Grey(m, 30), Grey(m, 40)});
    DDSURFACEDATA* dst = Target(m, 2, 2);
    EXPECT_TRUE(DDBltMosaic(dst, 0, 0, 2, 2, 0x7FFFFFFF, src, 0, 0, 0, nullptr));
    EXPECT_EQ(Get(dst, 2, 2), std::vector<DWORD>(4, GreyOut(m, m.d3d ? 10 : 25)));
    // A size of 0 or less does nothing.
    Fill(dst, Untouched(m));
    EXPECT_TRUE(DDBltMosaic(dst, 0, 0, 2, 2, 0, src, 0, 0, 0, nullptr));
    EXPECT_TRUE(DDBltMosaic(dst, 0, 0, 2, 2, -3, src, 0, 0, 0, nullptr));
    EXPECT_EQ(Get(dst, 2, 2), std::vector<DWORD>(4, Untouched(m)));
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsTest, MosaicColourKeyLeavesBlocksUnpainted) {
  struct Case {
    Mode mode;
    std::vector<DWORD> (*picture)(const Mode&);
    bool painted;
  } cases[] = {
      // The corner is transparent: the block stays as it was.
      {kD3D32, [](const Mode& m) { return std::vector<DWORD>{Hole(m), Grey(m, 9), Grey(m, 9), Grey(m, 9)}; }, false},
      {kD3D16, [](const Mode& m) { return std::vector<DWORD>{Hole(m), Grey(m, 9), Grey(m, 9), Grey(m, 9)}; }, false},
      {kDD8, [](const Mode& m) { return std::vector<DWORD>{Hole(m), 9, 9, 9}; }, false},
      // DirectDraw averages leave transparent pixels out.
      {kDD32, [](const Mode& m) { return std::vector<DWORD>{Hole(m), Grey(m, 9), Grey(m, 9), Grey(m, 9)}; }, true},
      {kDD16, [](const Mode& m) { return std::vector<DWORD>{Hole(m), Hole(m), Hole(m), Hole(m)}; }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode.name);
    Init(k.mode);
    DDSURFACEDATA* src = Surface(2, 2);
    Put(src, 2, k.picture(k.mode));
    DDSURFACEDATA* dst = Target(k.mode, 2, 2);
    Fill(dst, Untouched(k.mode));
    EXPECT_TRUE(DDBltMosaic(dst, 0, 0, 2, 2, 2, src, 0, 0, 1, nullptr));
    EXPECT_EQ(Get(dst, 2, 2), std::vector<DWORD>(4, k.painted ? GreyOut(k.mode, 9) : Untouched(k.mode)));
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsTest, DirectDrawSixteenBitMosaicGoesThroughTheByteScale) {
  Init(kDD16);
  DDSURFACEDATA* src = Surface(2, 1);
  DDSURFACEDATA* dst = Surface(2, 1);
  // Blue 0 and 3 average to 12 on the byte scale, which packs to blue 1.
  Put(src, 2, {Src(kDD16, 0, 0, 0), Src(kDD16, 0, 0, 3)});
  g_dwTransmit = Src(kDD16, 0, 0, 1);
  Fill(dst, Untouched(kDD16));
  EXPECT_TRUE(DDBltMosaic(dst, 0, 0, 2, 1, 2, src, 0, 0, 1, nullptr));
  EXPECT_EQ(Get(dst, 2, 1), std::vector<DWORD>(2, Untouched(kDD16)));  // the average is the key
  EXPECT_TRUE(DDBltMosaic(dst, 0, 0, 2, 1, 2, src, 0, 0, 0, nullptr));
  EXPECT_EQ(Get(dst, 2, 1), std::vector<DWORD>(2, Src(kDD16, 0, 0, 1)));
  // Even blocks of one pixel lose precision: blue 1 becomes 8 and then 0.
  Put(src, 2, {Src(kDD16, 0, 0, 1), Src(kDD16, 31, 63, 31)});
  EXPECT_TRUE(DDBltMosaic(dst, 0, 0, 2, 1, 1, src, 0, 0, 0, nullptr));
  EXPECT_EQ(Get(dst, 2, 1), (std::vector<DWORD>{Src(kDD16, 0, 0, 0), Src(kDD16, 31, 63, 31)}));
}

TEST_F(PixelEffectsTest, SixteenBitDirect3DTransparencyLooksAtTheAlphaBitAndBitThirteen) {
  Init(kD3D16);
  DDSURFACEDATA* src = Surface(2, 1);
  Put(src, 2, {0x2000u, 0x5FFFu});
  DDSURFACEDATA* dst = Surface(2, 1);
  Fill(dst, 0x8001u);
  EXPECT_TRUE(DDBltMosaic(dst, 0, 0, 2, 1, 1, src, 0, 0, 1, nullptr));
  EXPECT_EQ(Get(dst, 2, 1), (std::vector<DWORD>{0x2000u, 0x8001u}));
}

// ---- colour blend -----------------------------------------------------------------------------

constexpr int kTarget = 5;
// A mix table whose entry [a][b] is the index half way between a and b.
std::vector<BYTE> HalfwayMix() {
  std::vector<BYTE> mix(65536);
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) mix[a * 256 + b] = static_cast<BYTE>((a + b) / 2);
  return mix;
}

TEST_F(PixelEffectsTest, ColourBlendMovesTowardThePaletteColourByLevel) {
  const std::vector<BYTE> mix = HalfwayMix();
  struct Case {
    Mode mode;
    int level;
    DWORD source;
    PALETTEENTRY target;
    DWORD expected;
  } cases[] = {
      // 32 bits: each halving drops its fraction; Direct3D weighs with
      // 128, 64, 32, 16 and from level 5 writes the target itself.
      {kDD32, 1, Src(kDD32, 200, 100, 0), {40, 240, 100, 0}, Src(kDD32, 120, 170, 50)},
      {kDD32, 4, Src(kDD32, 200, 100, 0), {40, 240, 100, 0}, Src(kDD32, 50, 231, 93)},
      {kDD32, 5, Src(kDD32, 200, 100, 0), {40, 240, 100, 0}, Src(kDD32, 45, 235, 96)},
      {kD3D32, 1, Src(kD3D32, 200, 100, 0), {40, 240, 100, 0}, Src(kD3D32, 120, 170, 50)},
      {kD3D32, 2, Src(kD3D32, 200, 100, 0), {40, 240, 100, 0}, Src(kD3D32, 80, 204, 74)},
      {kD3D32, 4, Src(kD3D32, 200, 100, 0), {40, 240, 100, 0}, Src(kD3D32, 50, 231, 93)},
      {kD3D32, 5, Src(kD3D32, 200, 100, 0), {40, 240, 100, 0}, Src(kD3D32, 40, 240, 100)},
      // 16 bits: the target scaled to 5 bits (4, 29, 12); the full-screen
      // back buffer takes the sum of the greens at level 1 and doubles it else.
      {kD3D16, 1, Src(kD3D16, 20, 10, 0), {40, 240, 100, 0}, Src(kD3D16, 12, 19, 6)},
      {kD3D16Full, 1, Src(kD3D16, 20, 10, 0), {40, 240, 100, 0}, 12u << 11 | 39u << 5 | 6u},
      {kD3D16, 5, Src(kD3D16, 20, 10, 0), {40, 240, 100, 0}, Src(kD3D16, 4, 29, 12)},
      {kD3D16Full, 5, Src(kD3D16, 20, 10, 0), {40, 240, 100, 0}, Dst(kD3D16Full, 4, 29, 12)},
      // DirectDraw 16 bits: palette entries in the component ranges, halved
      // on the 0-255 scale.
      {kDD16, 1, Src(kDD16, 20, 40, 0), {10, 63, 31, 0}, Src(kDD16, 14, 51, 15)},
      // 8 bits: the mix table looked up `level` times.
      {kDD8, 1, 10, {}, 55},
      {kDD8, 4, 10, {}, 94},
      {kDD8, 1000000, 10, {}, 99},
      {kDD8, -1, 10, {}, 10},  // a negative level copies the source
      {kDD32, -2, Src(kDD32, 200, 100, 0), {40, 240, 100, 0}, Src(kDD32, 200, 100, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.mode.name << " level " << k.level);
    Init(k.mode);
    PALETTEENTRY palette[256] = {};
    palette[kTarget] = k.target;
    DDSURFACEDATA* src = Surface(1, 1);
    Put(src, 1, {k.source});
    DDSURFACEDATA* dst = Target(k.mode, 1, 1);
    Fill(dst, Untouched(k.mode));
    // Bits above the low eight of the colour are ignored.
    EXPECT_TRUE(DDBltColorBlend(dst, 0, 0, 1, 1, src, 0, 0, 0, palette, mix.data(), 0x300 | (k.mode.bpp == 8 ? 100 : kTarget),
                                k.level, nullptr));
    EXPECT_EQ(Get(dst, 1, 1)[0], k.expected);
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsTest, ColourBlendLeavesTransparentPixelsAndLevelZeroAlone) {
  const std::vector<BYTE> mix = HalfwayMix();
  for (const Mode& m : {kD3D32, kD3D16, kDD8, kDD16, kDD32}) {
    SCOPED_TRACE(m.name);
    Init(m);
    PALETTEENTRY palette[256] = {};
    DDSURFACEDATA* src = Surface(2, 1);
    Put(src, 2, {Hole(m), Grey(m, 20)});
    DDSURFACEDATA* dst = Target(m, 2, 1);
    Fill(dst, Untouched(m));
    EXPECT_TRUE(DDBltColorBlend(dst, 0, 0, 2, 1, src, 0, 0, 1, palette, mix.data(), 0, 1, nullptr));
    const std::vector<DWORD> got = Get(dst, 2, 1);
    EXPECT_EQ(got[0], Untouched(m));
    // Half way to black (DirectDraw 16 bits loses a step on the 0-255 scale).
    EXPECT_EQ(got[1], GreyOut(m, m.d3d || m.bpp != 16 ? 10 : 9));
    Fill(dst, Untouched(m));
    EXPECT_TRUE(DDBltColorBlend(dst, 0, 0, 2, 1, src, 0, 0, 0, palette, mix.data(), 0, 0, nullptr));
    EXPECT_EQ(Get(dst, 2, 1), std::vector<DWORD>(2, Untouched(m)));
    if (m.d3d) {  // Direct3D draws nothing for negative levels either
      EXPECT_TRUE(DDBltColorBlend(dst, 0, 0, 2, 1, src, 0, 0, 0, palette, mix.data(), 0, -1, nullptr));
      EXPECT_EQ(Get(dst, 2, 1), std::vector<DWORD>(2, Untouched(m)));
    }
    // Without the table it needs, nothing is drawn.
    EXPECT_FALSE(DDBltColorBlend(dst, 0, 0, 2, 1, src, 0, 0, 0, m.bpp == 8 && !m.d3d ? palette : nullptr,
                                 m.bpp == 8 ? nullptr : mix.data(), 0, 1, nullptr));
    EXPECT_EQ(Get(dst, 2, 1), std::vector<DWORD>(2, Untouched(m)));
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsTest, ColourBlendTintIsAddedBeforeTheBlend) {
  Init(kD3D32);
  PALETTEENTRY palette[256] = {};
  palette[kTarget] = PALETTEENTRY{100, 100, 100, 0};
  DDSURFACEDATA* src = Surface(1, 1);
  Put(src, 1, {0x40F01000u});
  DDSURFACEDATA* dst = Surface(1, 1);
  const DDBLTSTATE add{0x00200020u, D3DTOP_ADD};
  EXPECT_TRUE(DDBltColorBlend(dst, 0, 0, 1, 1, src, 0, 0, 0, palette, nullptr, kTarget, 1, &add));
  // (255 + 100) >> 1, (16 + 100) >> 1, (32 + 100) >> 1, alpha 255.
  EXPECT_EQ(Get(dst, 1, 1)[0], 0xFFB13A42u);
}

TEST_F(PixelEffectsTest, ColourBlendQuadFormBlendsWithTheTextureFactor) {
  Init(kD3D32);
  PALETTEENTRY palette[256] = {};
  palette[kTarget] = PALETTEENTRY{40, 240, 100, 0};
  DDSURFACEDATA* src = Surface(2, 1, true);
  Put(src, 2, {Src(kD3D32, 200, 100, 0), 0x00000000u});
  DDSURFACEDATA* dst = Surface(3, 1, true);
  struct Case {
    int level;
    DWORD factorAlpha;
    DWORD expected;
  } cases[] = {
      {1, 0x80, Src(kD3D32, 120, 170, 50)},
      {2, 0x50, Src(kD3D32, 90, 196, 69)},  // 0x50, where the pixel form weighs 64
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.level);
    Fill(dst, Src(kD3D32, 1, 2, 3));
    EXPECT_TRUE(DDBltColorBlend(dst, 1, 0, 2, 1, src, 0, 0, 1, palette, nullptr, kTarget, k.level, nullptr));
    // The transparent texel lets the destination show through.
    EXPECT_EQ(Get(dst, 3, 1), (std::vector<DWORD>{Src(kD3D32, 1, 2, 3), k.expected, Src(kD3D32, 1, 2, 3)}));
    DWORD v = 0;
    lpDevice->GetRenderState(D3DRS_TEXTUREFACTOR, &v);
    EXPECT_EQ(v, D3DCOLOR_ARGB(k.factorAlpha, 40, 240, 100));
    lpDevice->GetTextureStageState(0, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, D3DTOP_BLENDFACTORALPHA);
    lpDevice->GetTextureStageState(0, D3DTSS_COLORARG2, &v);
    EXPECT_EQ(v, D3DTA_TFACTOR);
    lpDevice->GetTextureStageState(0, D3DTSS_ALPHAOP, &v);
    EXPECT_EQ(v, D3DTOP_SELECTARG1);
  }
}

// ---- half-transparent blit ----------------------------------------------------------------------

TEST_F(PixelEffectsTest, TranslucentPixelFormsMixHalfAndHalf) {
  const std::vector<BYTE> mix = HalfwayMix();
  struct Case {
    Mode mode;
    DWORD source, dest, expected;
  } cases[] = {
      {kDD32, Src(kDD32, 200, 100, 0), 0x5A000000u | Src(kDD32, 100, 50, 255), 0x5A000000u | Src(kDD32, 150, 75, 127)},
      {kDD16, Src(kDD16, 20, 40, 0), Src(kDD16, 10, 20, 31), Src(kDD16, 14, 29, 15)},
      {kDD8, 10, 20, 15},
      // A destination with alpha 0 still mixes, and comes out opaque.
      {kD3D32, Src(kD3D32, 200, 100, 0), 0x006432FFu, Src(kD3D32, 150, 75, 127)},
      {kD3D16, Src(kD3D16, 20, 10, 0), Src(kD3D16, 10, 31, 31), Src(kD3D16, 15, 20, 15)},
      // The back buffer's 6-bit green 62 with the source's 5-bit green 10 doubled.
      {kD3D16Full, Src(kD3D16, 20, 10, 0), 10u << 11 | 62u << 5 | 31u, 15u << 11 | 41u << 5 | 15u},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode.name);
    Init(k.mode);
    DDSURFACEDATA* src = Surface(1, 1);
    Put(src, 1, {k.source});
    DDSURFACEDATA* dst = Target(k.mode, 1, 1);
    Put(dst, 1, {k.dest});
    // The pixel forms mix half and half whatever the transparency.
    EXPECT_TRUE(DDBltTranslucent(dst, 0, 0, 1, 1, src, 0, 0, 0, mix.data(), 255));
    EXPECT_EQ(Get(dst, 1, 1)[0], k.expected);
    Put(dst, 1, {k.dest});
    EXPECT_TRUE(DDBltTranslucentHalf(dst, 0, 0, 1, 1, src, 0, 0, 0, mix.data()));
    EXPECT_EQ(Get(dst, 1, 1)[0], k.expected);
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsTest, TranslucentEmptyDestinationsAndTransparentSources) {
  const std::vector<BYTE> mix = HalfwayMix();
  struct Case {
    Mode mode;
    DWORD hole;       // a transparent source pixel
    DWORD empty;      // a destination pixel that takes the source as it is (or none)
    bool emptyCopies;
  } cases[] = {
      {kDD8, 0, 0, true},  // index 0 on both sides, whatever g_dwTransmit is
      {kDD16, 0xF81Fu, 0xF81Fu, true},
      {kDD32, 0x00FF00FFu, 0x00FF00FFu, true},
      {kD3D32, 0x00FFFFFFu, 0, false},
      {kD3D16, 0x1234u, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode.name);
    Init(k.mode);
    const DWORD opaque = Grey(k.mode, 20);
    DDSURFACEDATA* src = Surface(2, 1);
    Put(src, 2, {k.hole, opaque});
    DDSURFACEDATA* dst = Target(k.mode, 2, 1);
    Put(dst, 2, {Grey(k.mode, 10), k.empty});
    EXPECT_TRUE(DDBltTranslucentHalf(dst, 0, 0, 2, 1, src, 0, 0, 1, mix.data()));
    const std::vector<DWORD> got = Get(dst, 2, 1);
    EXPECT_EQ(got[0], Grey(k.mode, 10));
    if (k.emptyCopies) {
      EXPECT_EQ(got[1], opaque);
    } else {
      EXPECT_EQ(got[1], GreyOut(k.mode, 10));  // Direct3D mixes with whatever is there
    }
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsTest, TranslucentQuadFormHonoursTheTransparency) {
  Init(kD3D32);
  DDSURFACEDATA* src = Surface(1, 1, true);
  Put(src, 1, {Src(kD3D32, 200, 100, 0)});
  DDSURFACEDATA* dst = Surface(1, 1, true);
  struct Case {
    int transparency;
    DWORD rgb;
  } cases[] = {
      {128, 0x964B80u},  // alpha 127: 200 x 127/255 + 100 x 128/255, ...
      {255, 0x6432FFu},  // invisible
      {300, 0x6432FFu},  // beyond the range: still invisible
      {0, 0xC86400u},    // opaque
      {-9, 0xC86400u},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.transparency);
    Put(dst, 1, {Src(kD3D32, 100, 50, 255)});
    DDSetAlphaOp(D3DTOP_MODULATE);
    EXPECT_TRUE(DDBltTranslucent(dst, 0, 0, 1, 1, src, 0, 0, 1, nullptr, k.transparency));
    EXPECT_EQ(Get(dst, 1, 1)[0] & 0xFFFFFF, k.rgb);
    DWORD v = 0;
    lpDevice->GetTextureStageState(0, D3DTSS_ALPHAOP, &v);
    EXPECT_EQ(v, D3DTOP_SELECTARG1);
    lpDevice->GetTextureStageState(0, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, D3DTOP_MODULATE);
  }
}

TEST_F(PixelEffectsTest, QuadFormsDrawNothingWhenTheVertexBufferCannotBeFilled) {
  Init(kD3D32);
  PALETTEENTRY palette[256] = {};
  DDSURFACEDATA* src = Surface(2, 2, true);
  Fill(src, Src(kD3D32, 200, 100, 0));
  DDSURFACEDATA* dst = Surface(2, 2, true);
  Fill(dst, Untouched(kD3D32));
  IDirect3DVertexBuffer9* vb = src->lpDT->lpVB;
  src->lpDT->lpVB = nullptr;
  EXPECT_TRUE(DDBltColorBlend(dst, 0, 0, 2, 2, src, 0, 0, 0, palette, nullptr, 0, 1, nullptr));
  EXPECT_TRUE(DDBltTranslucent(dst, 0, 0, 2, 2, src, 0, 0, 0, nullptr, 0));
  EXPECT_TRUE(DDBltRotate(dst, 1, 1, 2, 2, 1, 1, 0, src, 0, 0, 0));
  src->lpDT->lpVB = vb;
  EXPECT_EQ(Get(dst, 2, 2), std::vector<DWORD>(4, Untouched(kD3D32)));
}

TEST_F(PixelEffectsTest, MirroredAliasIsReadBackwardsInBothForms) {
  Init(kD3D32);
  for (bool quad : {false, true}) {
    SCOPED_TRACE(quad ? "quad form" : "pixel form");
    DDSURFACEDATA* a = Surface(4, 1, quad);
    Put(a, 4, {Src(kD3D32, 2, 0, 0), Src(kD3D32, 4, 0, 0), Src(kD3D32, 6, 0, 0), Src(kD3D32, 8, 0, 0)});
    made.push_back(std::make_unique<DDSURFACEDATA>());
    DDSURFACEDATA* b = made.back().get();
    ASSERT_TRUE(DDCreateSurface(b, 4, 1, 0, 0, DTMEMORYTYPE_VIDEO_RT, 1, 0));
    b->lpAlias = a;
    b->nMirrorW = 4;
    DDSURFACEDATA* dst = Surface(4, 1, true);
    Fill(dst, 0xFF000000u);
    EXPECT_TRUE(DDBltTranslucent(dst, 0, 0, 4, 1, b, 0, 0, 0, nullptr, 0));
    const std::vector<DWORD> got = Get(dst, 4, 1);
    const std::vector<DWORD> want = quad ? std::vector<DWORD>{Src(kD3D32, 8, 0, 0), Src(kD3D32, 6, 0, 0),
                                                              Src(kD3D32, 4, 0, 0), Src(kD3D32, 2, 0, 0)}
                                         : std::vector<DWORD>{Src(kD3D32, 4, 0, 0), Src(kD3D32, 3, 0, 0),
                                                              Src(kD3D32, 2, 0, 0), Src(kD3D32, 1, 0, 0)};
    EXPECT_EQ(got, want);
    b->lpAlias = nullptr;
  }
}

// ---- lens ------------------------------------------------------------------------------------------

// A source pixel that tells where it came from.
DWORD Code(const Mode& m, int x, int y) {
  if (m.bpp == 8) return static_cast<DWORD>(10 + y * 9 + x);
  if (m.bpp == 16) return Src(m, x, y, 20);
  return Src(m, x * 10, y * 10, 200);
}
// The same pixel as the destination holds it after an unchanged copy.
DWORD CodeOut(const Mode& m, int x, int y) {
  return m.fullBack ? Dst(m, x, y, 20) : Code(m, x, y);
}

struct LensPoint {
  int dx, dy;  // offset from the lens centre
  int ox, oy;  // offset from the source centre of the pixel it shows
};

TEST_F(PixelEffectsTest, LensOfRadiusTwoMapsEveryPointOfTheDisc) {
  // Distance 1: D = trunc(sqrt(1 + 4)) = 2.  Offsets are trunc(dx / z + 0.5),
  // so +0.58 rounds to 1 but -0.58 to 0; on the rim z is 0 and the source is
  // shown unmoved.
  const std::vector<LensPoint> distance1 = {
      {0, 0, 0, 0},   {1, 0, 1, 0},   {-1, 0, 0, 0},  {2, 0, 2, 0},   {-2, 0, -2, 0}, {0, 1, 0, 1},  {0, -1, 0, 0},
      {0, 2, 0, 2},   {0, -2, 0, -2}, {1, 1, 1, 1},   {-1, 1, 0, 1},  {1, -1, 1, 0},  {-1, -1, 0, 0}};
  // Distance 0: every inner point shows the centre, the rim is unmoved.
  const std::vector<LensPoint> distance0 = {
      {0, 0, 0, 0},   {1, 0, 0, 0},   {-1, 0, 0, 0},  {2, 0, 2, 0},   {-2, 0, -2, 0}, {0, 1, 0, 0},  {0, -1, 0, 0},
      {0, 2, 0, 2},   {0, -2, 0, -2}, {1, 1, 0, 0},   {-1, 1, 0, 0},  {1, -1, 0, 0},  {-1, -1, 0, 0}};
  for (const Mode& m : {kD3D32, kD3D16, kD3D16Full, kDD8, kDD16, kDD32}) {
    for (int distance : {1, 0}) {
      SCOPED_TRACE(::testing::Message() << m.name << " distance " << distance);
      Init(m);
      DDSURFACEDATA* src = Surface(9, 9);
      std::vector<DWORD> picture;
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) picture.push_back(Code(m, x, y));
      Put(src, 9, picture);
      DDSURFACEDATA* dst = Target(m, 9, 8);
      Fill(dst, Untouched(m));
      EXPECT_TRUE(DDBltLens(dst, 4, 3, 2, distance, src, 5, 4, 0, 0, nullptr));
      const std::vector<DWORD> got = Get(dst, 9, 8);
      std::vector<DWORD> want(got.size(), Untouched(m));
      for (const LensPoint& p : distance == 1 ? distance1 : distance0)
        want[(3 + p.dy) * 9 + 4 + p.dx] = CodeOut(m, 5 + p.ox, 4 + p.oy);
      EXPECT_EQ(got, want);
      TearDown();
      SetUp();
    }
  }
}

TEST_F(PixelEffectsTest, LensDrawsNothingWithoutARadiusOrWithNegativeArguments) {
  Init(kDD32);
  DDSURFACEDATA* src = Surface(3, 3);
  Fill(src, Grey(kDD32, 9));
  DDSURFACEDATA* dst = Surface(3, 3);
  Fill(dst, Untouched(kDD32));
  EXPECT_FALSE(DDBltLens(dst, 1, 1, 0, 0, src, 1, 1, 0, 0, nullptr));
  EXPECT_FALSE(DDBltLens(dst, 1, 1, 0, 5, src, 1, 1, 0, 0, nullptr));
  EXPECT_FALSE(DDBltLens(dst, 1, 1, -1, 5, src, 1, 1, 0, 0, nullptr));
  EXPECT_FALSE(DDBltLens(dst, 1, 1, 2, -1, src, 1, 1, 0, 0, nullptr));
  // A radius too small for the distance: trunc(sqrt(100 + 4)) = 10.
  EXPECT_FALSE(DDBltLens(dst, 1, 1, 2, 10, src, 1, 1, 0, 0, nullptr));
  EXPECT_EQ(Get(dst, 3, 3), std::vector<DWORD>(9, Untouched(kDD32)));
}

TEST_F(PixelEffectsTest, LensTransparentPixelsByBackEnd) {
  struct Case {
    Mode mode;
    int colorKey;
    bool copied;
  } cases[] = {
      {kDD32, 0, false},  // DirectDraw leaves the key out whatever the flag
      {kDD8, 0, false},
      {kD3D32, 0, false},  // and Direct3D at 32 bits pixels with alpha 0
      {kD3D16, 0, true},   // 16 bits copies them unless keyed
      {kD3D16, 1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.mode.name << " key " << k.colorKey);
    Init(k.mode);
    DDSURFACEDATA* src = Surface(1, 1);
    Put(src, 1, {Hole(k.mode)});
    DDSURFACEDATA* dst = Target(k.mode, 1, 1);
    Fill(dst, Untouched(k.mode));
    // Radius 1, distance 0: the centre shows the source centre.
    EXPECT_TRUE(DDBltLens(dst, 0, 0, 1, 0, src, 0, 0, k.colorKey, 0, nullptr));
    EXPECT_EQ(Get(dst, 1, 1)[0], k.copied ? Hole(k.mode) : Untouched(k.mode));
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsTest, LensClearVariantLeavesATransparentSquareAroundTheDisc) {
  struct Case {
    Mode mode;
    int clear;
    bool clears;
  } cases[] = {{kD3D32, 1, true}, {kD3D32, 0, false}, {kDD32, 1, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.mode.name << " clear " << k.clear);
    Init(k.mode);
    const Mode& m = k.mode;
    DDSURFACEDATA* src = Surface(5, 5);
    std::vector<DWORD> picture;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) picture.push_back(Code(m, x, y));
    const DWORD alphaZero = 0x00ABCDEFu;  // transparent in Direct3D only
    picture[0 * 5 + 1] = alphaZero;
    Put(src, 5, picture);
    DDSURFACEDATA* dst = Target(m, 5, 5);
    Fill(dst, Untouched(m));
    // Distance 0 about source (1, 2): the inside shows (1, 2), the rim is
    // unmoved; the left rim point's source (-1, 2) does not exist.
    EXPECT_TRUE(DDBltLens(dst, 2, 2, 2, 0, src, 1, 2, 0, k.clear, nullptr));
    const std::vector<DWORD> got = Get(dst, 5, 5);
    const DWORD gone = k.clears ? 0u : Untouched(m);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        const int ex = x - 2, ey = y - 2;
        DWORD want;
        if (ex * ex + ey * ey > 4)
          want = gone;
        else if (ex == -2)
          want = gone;  // no source pixel
        else if (ey == -2)
          want = m.d3d ? gone : alphaZero;  // source (1, 0) has alpha 0
        else if (ex * ex + ey * ey == 4)
          want = Code(m, 1 + ex, 2 + ey);
        else
          want = Code(m, 1, 2);
        EXPECT_EQ(got[y * 5 + x], want) << x << "," << y;
      }
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsTest, LensTintIsAddedToTheSourcePixel) {
  struct Case {
    Mode mode;
    DWORD source;
    D3DCOLOR tint;
    DWORD expected;
  } cases[] = {
      {kD3D32, 0x80102030u, 0x00F00010u, 0x80FF2040u},  // alpha kept
      {kD3D16, Src(kD3D16, 20, 10, 0), 0x00808000u, Src(kD3D16, 31, 25, 0)},
      {kD3D16, 0x1234u, 0x00000000u, 0x9234u},  // a transparent pixel comes out with its alpha bit
      {kD3D16Full, Src(kD3D16, 20, 10, 0), 0x00808000u, Dst(kD3D16Full, 31, 25, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode.name);
    Init(k.mode);
    DDSURFACEDATA* src = Surface(1, 1);
    Put(src, 1, {k.source});
    DDSURFACEDATA* dst = Target(k.mode, 1, 1);
    const DDBLTSTATE add{k.tint, D3DTOP_ADD};
    EXPECT_TRUE(DDBltLens(dst, 0, 0, 1, 0, src, 0, 0, 0, 0, &add));
    EXPECT_EQ(Get(dst, 1, 1)[0], k.expected);
    TearDown();
    SetUp();
  }
}

// ---- rotation --------------------------------------------------------------------------------------

TEST_F(PixelEffectsTest, RotationPixelFormTurnsAboutThePivot) {
  for (const Mode& m : {kD3D32, kD3D16Full, kDD8, kDD16, kDD32}) {
    for (int angle : {0, 90, 360}) {
      SCOPED_TRACE(::testing::Message() << m.name << " angle " << angle);
      Init(m);
      DDSURFACEDATA* src = Surface(4, 4);
      Fill(src, Untouched(m) ^ 0x2);  // around the rectangle: never drawn
      std::vector<DWORD> picture;
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) picture.push_back(Code(m, x, y));
      Put(src, 3, picture);
      DDSURFACEDATA* dst = Target(m, 6, 6);
      Fill(dst, Untouched(m));
      // The 3 x 3 rectangle at (0, 0) about its pixel (1, 1), placed on (3, 2).
      EXPECT_TRUE(DDBltRotate(dst, 3, 2, 3, 3, 1, 1, angle, src, 0, 0, 0));
      const std::vector<DWORD> got = Get(dst, 6, 6);
      std::vector<DWORD> want(got.size(), Untouched(m));
      for (int ey = -1; ey <= 1; ++ey)
        for (int ex = -1; ex <= 1; ++ex) {
          // At 90 degrees the source row above the pivot shows in the column right of it.
          const int sx = angle == 90 ? 1 + ey : 1 + ex, sy = angle == 90 ? 1 - ex : 1 + ey;
          want[(2 + ey) * 6 + 3 + ex] = CodeOut(m, sx, sy);
        }
      EXPECT_EQ(got, want);
      TearDown();
      SetUp();
    }
  }
}

TEST_F(PixelEffectsTest, RotationPixelFormKeysTransparentPixelsInBothBackEnds) {
  for (const Mode& m : {kD3D32, kD3D16, kDD8, kDD16, kDD32}) {
    SCOPED_TRACE(m.name);
    Init(m);
    DDSURFACEDATA* src = Surface(2, 1);
    Put(src, 2, {Hole(m), Grey(m, 9)});
    DDSURFACEDATA* dst = Target(m, 2, 1);
    Fill(dst, Untouched(m));
    EXPECT_TRUE(DDBltRotate(dst, 0, 0, 2, 1, 0, 0, 0, src, 0, 0, 1));
    EXPECT_EQ(Get(dst, 2, 1), (std::vector<DWORD>{Untouched(m), Grey(m, 9)}));
    EXPECT_TRUE(DDBltRotate(dst, 0, 0, 2, 1, 0, 0, 0, src, 0, 0, 0));
    EXPECT_EQ(Get(dst, 2, 1), (std::vector<DWORD>{Hole(m), Grey(m, 9)}));
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsTest, RotationQuadFormDrawsWithTheBlitStates) {
  Init(kD3D32);
  DDSURFACEDATA* src = Surface(4, 4, true);
  std::vector<DWORD> picture;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture.push_back(Code(kD3D32, x, y));
  Put(src, 4, picture);
  DDSURFACEDATA* dst = Surface(8, 8, true);
  for (int angle : {0, 90}) {
    SCOPED_TRACE(angle);
    Fill(dst, Untouched(kD3D32));
    EXPECT_TRUE(DDBltRotate(dst, 4, 4, 4, 4, 2, 2, angle, src, 0, 0, 1));
    const std::vector<DWORD> got = Get(dst, 8, 8);
    std::vector<DWORD> want(got.size(), Untouched(kD3D32));
    // The quad turns about the pixel corner at (cx, cy) - 0.5.
    for (int ey = -2; ey <= 1; ++ey)
      for (int ex = -2; ex <= 1; ++ex) {
        const int sx = angle == 90 ? 2 + ey : 2 + ex, sy = angle == 90 ? 1 - ex : 2 + ey;
        want[(4 + ey) * 8 + 4 + ex] = Code(kD3D32, sx, sy);
      }
    EXPECT_EQ(got, want);
  }
  // The blit colour and the operations set by the caller take effect and stay set.
  DDSetBltColor(0xFF101010u);
  DDSetColorOp(D3DTOP_ADD);
  Fill(dst, Untouched(kD3D32));
  EXPECT_TRUE(DDBltRotate(dst, 4, 4, 4, 4, 2, 2, 0, src, 0, 0, 1));
  EXPECT_EQ(Get(dst, 8, 8)[2 * 8 + 3], Src(kD3D32, 26, 16, 216));  // source (1, 0) plus 16
  DWORD v = 0;
  lpDevice->GetTextureStageState(0, D3DTSS_COLOROP, &v);
  EXPECT_EQ(v, D3DTOP_ADD);
  lpDevice->GetTextureStageState(0, D3DTSS_COLORARG2, &v);
  EXPECT_EQ(v, D3DTA_DIFFUSE);
  DDResetBltColor();
  DDResetColorOp();
}

TEST_F(PixelEffectsTest, RotationWithoutSurfaces) {
  Init(kD3D32);
  DDSURFACEDATA* s = Surface(2, 2);
  EXPECT_TRUE(DDBltRotate(nullptr, 0, 0, 2, 2, 1, 1, 30, s, 0, 0, 0));
  EXPECT_TRUE(DDBltRotate(s, 0, 0, 2, 2, 1, 1, 30, nullptr, 0, 0, 0));
  TearDown();
  SetUp();
  Init(kDD32);
  s = Surface(2, 2);
  EXPECT_FALSE(DDBltRotate(nullptr, 0, 0, 2, 2, 1, 1, 30, s, 0, 0, 0));
  EXPECT_FALSE(DDBltRotate(s, 0, 0, 2, 2, 1, 1, 30, nullptr, 0, 0, 0));
}

// ---- the frame every effect shares ------------------------------------------------------------------

TEST_F(PixelEffectsTest, ReadsAndWritesStayInsideTheSurfacesWhateverTheParameters) {
  const std::vector<BYTE> mix = HalfwayMix();
  PALETTEENTRY palette[256] = {};
  for (const Mode& m : {kD3D32, kD3D16, kDD8, kDD32}) {
    SCOPED_TRACE(m.name);
    Init(m);
    DDSURFACEDATA* src = Surface(4, 4);
    Fill(src, Grey(m, 12));
    DDSURFACEDATA* dst = Surface(4, 4);
    Fill(dst, Untouched(m));
    // Rectangles whose source and destination positions leave both surfaces.
    EXPECT_TRUE(DDBltBlur(dst, -2, -3, 9, 9, 3, 3, src, -1, 2, 1, nullptr));
    EXPECT_TRUE(DDBltBlur(dst, 0, 0, 4, 4, 0x7FFFFFFF, -0x7FFFFFFF, src, 0x7FFFFFF0, -0x7FFFFFF0, 0, nullptr));
    EXPECT_TRUE(DDBltMosaic(dst, -1, 2, 8, 8, 3, src, -3, -1, 0, nullptr));
    EXPECT_TRUE(DDBltMosaic(dst, 0x7FFFFFF0, 0, 0x7FFFFFFF, 4, 0x7FFFFFFF, src, 0, 0, 0, nullptr));
    EXPECT_TRUE(DDBltColorBlend(dst, -5, 1, 12, 12, src, 2, -3, 0, palette, mix.data(), 0, 3, nullptr));
    EXPECT_TRUE(DDBltTranslucentHalf(dst, 3, -1, 12, 12, src, -7, 1, 0, mix.data()));
    // A lens at the corner, and one far larger than both surfaces.
    EXPECT_TRUE(DDBltLens(dst, 0, 0, 3, 2, src, 3, 3, 0, 1, nullptr));
    EXPECT_TRUE(DDBltLens(dst, 2, 2, 1000000, 10, src, 2, 2, 0, 1, nullptr));
    EXPECT_TRUE(DDBltLens(dst, 2, 2, 0x7FFFFFFF, 0x7FFFFFFF, src, 2, 2, 0, 1, nullptr));
    // A rotation of a rectangle much larger than the source, partly left of it.
    EXPECT_TRUE(DDBltRotate(dst, 2, 2, 100000, 100000, 50000, 50000, 45, src, -50, -20, 0));
    EXPECT_TRUE(DDBltRotate(dst, 2, 2, 0x7FFFFFFF, 3, 0, 0, 135, src, 1, 1, 0));
    // The blur's first rectangle reached source (0, 2) at destination (-1, -3)
    // + (1, 0); what lies inside both was drawn.
    EXPECT_NE(Get(dst, 4, 4), std::vector<DWORD>(16, Untouched(m)));
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsTest, BlurAndMosaicLeaveOutPositionsBeyondTheSource) {
  for (const Mode& m : {kD3D32, kDD32}) {
    SCOPED_TRACE(m.name);
    Init(m);
    DDSURFACEDATA* src = Surface(2, 1);
    Put(src, 2, {Grey(m, 10), Grey(m, 20)});
    DDSURFACEDATA* dst = Target(m, 3, 1);
    // The rectangle starts one column left of the source: that column keeps
    // its pixel and is in no window or block.
    Fill(dst, Untouched(m));
    EXPECT_TRUE(DDBltBlur(dst, 0, 0, 3, 1, 1, 1, src, -1, 0, 0, nullptr));
    EXPECT_EQ(Get(dst, 3, 1), (std::vector<DWORD>{Untouched(m), GreyOut(m, 10), GreyOut(m, 15)}));
    Fill(dst, Untouched(m));
    EXPECT_TRUE(DDBltMosaic(dst, 0, 0, 3, 1, 2, src, -1, 0, 0, nullptr));
    EXPECT_EQ(Get(dst, 3, 1), (std::vector<DWORD>{Untouched(m), GreyOut(m, 10), GreyOut(m, 20)}));
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsTest, FailedLocksReturnFalseAndWriteNothing) {
  for (bool d3d : {true, false}) {
    SCOPED_TRACE(d3d ? "Direct3D" : "DirectDraw");
    const Mode m = d3d ? kD3D32 : kDD32;
    Init(m);
    // A record without pixels: Direct3D data without a surface, or no
    // DirectDraw surface at all.
    DTDATA noPixels{};
    noPixels.MemType = DTMEMORYTYPE_SYSTEM;
    DDSURFACEDATA broken{};
    broken.nWidth = broken.nHeight = 2;
    if (d3d) broken.lpDT = &noPixels;
    DDSURFACEDATA* good = Surface(2, 2);
    Fill(good, Untouched(m));
    DDSURFACEDATA* src = Surface(2, 2);
    Fill(src, Grey(m, 9));
    PALETTEENTRY palette[256] = {};
    for (int broken_side = 0; broken_side < 2; ++broken_side) {
      DDSURFACEDATA* d = broken_side == 0 ? &broken : good;
      DDSURFACEDATA* s = broken_side == 0 ? src : &broken;
      EXPECT_FALSE(DDBltBlur(d, 0, 0, 2, 2, 1, 1, s, 0, 0, 0, nullptr));
      EXPECT_FALSE(DDBltMosaic(d, 0, 0, 2, 2, 1, s, 0, 0, 0, nullptr));
      EXPECT_FALSE(DDBltColorBlend(d, 0, 0, 2, 2, s, 0, 0, 0, palette, nullptr, 0, 1, nullptr));
      EXPECT_FALSE(DDBltTranslucentHalf(d, 0, 0, 2, 2, s, 0, 0, 0, nullptr));
      EXPECT_FALSE(DDBltLens(d, 1, 1, 1, 0, s, 1, 1, 0, 0, nullptr));
      EXPECT_FALSE(DDBltRotate(d, 1, 1, 2, 2, 1, 1, 0, s, 0, 0, 0));
      EXPECT_EQ(Get(good, 2, 2), std::vector<DWORD>(4, Untouched(m)));
    }
    TearDown();
    SetUp();
  }
  // A Direct3D lock of a surface without pixels fails without a log line.
  EXPECT_FALSE(ErrorLogHas("LockRect"));
}

TEST_F(PixelEffectsTest, VirtualBackBufferTakesTheEffectInTheTextureFormat) {
  Init(kD3D16Full);
  DDSURFACEDATA* src = Surface(1, 1);
  Put(src, 1, {Src(kD3D16, 20, 10, 4)});
  Fill(&BackBuffer, 0);
  Fill(&VirBackBuffer, 0);
  lpDTCon->bVirBack = 1;
  EXPECT_TRUE(DDBltMosaic(&BackBuffer, 0, 0, 1, 1, 1, src, 0, 0, 0, nullptr));
  lpDTCon->bVirBack = 0;
  EXPECT_EQ(Get(&VirBackBuffer, 1, 1)[0], Src(kD3D16, 20, 10, 4));  // A1R5G5B5
  EXPECT_EQ(Get(&BackBuffer, 1, 1)[0], 0u);
  EXPECT_TRUE(DDBltMosaic(&BackBuffer, 0, 0, 1, 1, 1, src, 0, 0, 0, nullptr));
  EXPECT_EQ(Get(&BackBuffer, 1, 1)[0], Dst(kD3D16Full, 20, 10, 4));  // R5G6B5
}

}  // namespace
