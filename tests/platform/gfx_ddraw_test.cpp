// The software DirectDraw-like device: keyed and stretched blits, fills,
// flip chains, palettes, lost surfaces, video memory and references.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/gfx/ddraw.h"

namespace {

// Each test gets a new IDirectDraw7 from DirectDrawCreateEx. TearDown expects the last Release to
// return 0, so a test must release every surface, clipper and palette it makes. A live surface
// holds a reference to the object, as the video memory test shows.
class DDDevice : public ::testing::Test {
 protected:
  // The settings are reset and the display cleared before the object is made, so values an earlier
  // test changed (rgb555, videoMemory) are not used.
  void SetUp() override {
    ResetGfxDDSettings();
    SetGfxDisplay(nullptr);
    void* p = nullptr;
    // If this ASSERT fails, SetUp returns and dd stays null, so TearDown skips its Release.
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &p, IID_IDirectDraw7, nullptr), DD_OK);
    dd = static_cast<IDirectDraw7*>(p);
  }
  void TearDown() override {
    if (dd) {
      EXPECT_EQ(dd->Release(), 0u);
    }
    // The settings are reset again so a test's changes stay out of later tests in other suites.
    ResetGfxDDSettings();
  }
  // The cooperative level is set before the mode. The tests expect surfaces created afterwards to
  // take this mode's depth, such as 16-bit 565 at bpp 16.
  void FullScreen(int bpp) {
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(16, 8, static_cast<DWORD>(bpp), 0, 0), DD_OK);
  }
  // With system set, the surface is not lost by LoseVideoSurfaces and is not refused when video
  // memory runs out. EXPECT is used because the helper returns a value; on failure it returns
  // null.
  IDirectDrawSurface7* Offscreen(DWORD w, DWORD h, bool system = false) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = w;
    d.dwHeight = h;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (system ? DDSCAPS_SYSTEMMEMORY : 0);
    IDirectDrawSurface7* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
    return s;
  }
  // The description gives no size, so the surface's size comes from the display mode or, when
  // windowed, from the window's client area.
  IDirectDrawSurface7* Primary() {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface7* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
    return s;
  }
  // Reads a raw pixel from the backing store at y * pitch + x * bytes per pixel, with no
  // conversion. For example, at 16 bpp the pixel (1, 0) starts at byte 2, and its 2 bytes are
  // copied into a zeroed DWORD.
  static DWORD Px(IDirectDrawSurface7* s, int x, int y) {
    GfxDDStore& st = s->Store();
    const BYTE* p = st.bytes.data() + static_cast<size_t>(y) * st.pitch + static_cast<size_t>(x) * st.bitsPerPixel / 8;
    DWORD v = 0;
    std::memcpy(&v, p, static_cast<size_t>(st.bitsPerPixel / 8));
    return v;
  }
  // The colour is a raw pixel value in the surface's own format, not an RGB colour. A null rc
  // fills the whole surface.
  static void Fill(IDirectDrawSurface7* s, DWORD color, RECT* rc = nullptr) {
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = color;
    EXPECT_EQ(s->Blt(rc, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  }
  IDirectDraw7* dd = nullptr;
};

TEST_F(DDDevice, SurfacesTakeTheModeFormatAndKeyedBltsSkipTheKey) {
  FullScreen(16);
  IDirectDrawSurface7* src = Offscreen(4, 1);
  IDirectDrawSurface7* dst = Offscreen(4, 1);
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  src->GetPixelFormat(&pf);
  EXPECT_EQ(pf.dwRGBBitCount, 16u);
  // A 16-bit mode without rgb555 uses the 565 layout, whose green mask is 0x07E0.
  EXPECT_EQ(pf.dwGBitMask, 0x07E0u);
  Fill(dst, 0x1111);
  Fill(src, 0xF81F);
  RECT one{1, 0, 2, 1};
  // The source is 0xF81F everywhere except pixel 1, so only that pixel is outside the key.
  Fill(src, 0x07E0, &one);
  DDCOLORKEY key{0xF81F, 0xF81F};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  // With the key, pixels 0, 2 and 3 are skipped and keep 0x1111, while pixel 1 takes 0x07E0.
  ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(Px(dst, 0, 0), 0x1111u);
  EXPECT_EQ(Px(dst, 1, 0), 0x07E0u);
  // Without the key flag, the same blit overwrites every pixel, keyed ones included.
  ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(Px(dst, 0, 0), 0xF81Fu);
  // This rectangle reaches x = 6 on a 4-wide destination, so Blt refuses it instead of clipping.
  RECT outside{2, 0, 6, 1};
  EXPECT_EQ(dst->Blt(&outside, src, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  src->Release();
  dst->Release();
}

TEST_F(DDDevice, StretchedBltPicksNearestSourcePixels) {
  FullScreen(32);
  IDirectDrawSurface7* src = Offscreen(2, 1);
  IDirectDrawSurface7* dst = Offscreen(4, 2);
  RECT left{0, 0, 1, 1}, right{1, 0, 2, 1};
  Fill(src, 0xAA, &left);
  Fill(src, 0xBB, &right);
  // With null rectangles both surfaces are used whole, so the 2x1 source stretches over 4x2. Each
  // source pixel covers two columns, and the single row fills both rows.
  ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  const DWORD expect[4] = {0xAA, 0xAA, 0xBB, 0xBB};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(dst, x, y), expect[x]);
  // Overlapping blits within one surface read the source as it was.
  RECT from{0, 0, 3, 1}, to{1, 0, 4, 1};
  // The source covers x 0..2 and the destination x 1..3, a shift of one to the right. Because the
  // original row AA AA BB BB is read, x 1..3 become AA AA BB, and x 0 is not touched.
  ASSERT_EQ(dst->Blt(&to, dst, &from, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Px(dst, 1, 0), 0xAAu);
  EXPECT_EQ(Px(dst, 2, 0), 0xAAu);
  EXPECT_EQ(Px(dst, 3, 0), 0xBBu);
  src->Release();
  dst->Release();
}

// In each case the rule is that the whole source is read before any pixel is written. For example,
// in "right, keyed" the values 1..5 go to x 1..5. The 2 aimed at x 2 is keyed, so x 2 keeps its 3,
// and the row becomes 1 1 3 3 4 5.
TEST_F(DDDevice, OverlappingBltsWithinOneSurfaceReadTheSourceAsItWas) {
  // A row (or a column) of six pixels 1 .. 6 copied onto itself, moved either
  // way, with and without the key 2.
  const struct {
    const char* name;
    bool vertical;
    RECT from, to;
    bool keyed;
    std::vector<DWORD> expected;
  } cases[] = {
      {"right", false, {0, 0, 4, 1}, {2, 0, 6, 1}, false, {1, 2, 1, 2, 3, 4}},
      {"left", false, {2, 0, 6, 1}, {0, 0, 4, 1}, false, {3, 4, 5, 6, 5, 6}},
      {"right, keyed", false, {0, 0, 5, 1}, {1, 0, 6, 1}, true, {1, 1, 3, 3, 4, 5}},
      {"left, keyed", false, {1, 0, 6, 1}, {0, 0, 5, 1}, true, {1, 3, 4, 5, 6, 6}},
      {"down", true, {0, 0, 1, 4}, {0, 2, 1, 6}, false, {1, 2, 1, 2, 3, 4}},
      {"up, keyed", true, {0, 1, 1, 6}, {0, 0, 1, 5}, true, {1, 3, 4, 5, 6, 6}},
      {"stretched over itself", false, {0, 0, 3, 1}, {0, 0, 6, 1}, false, {1, 1, 2, 2, 3, 3}},
  };
  FullScreen(32);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A column case uses a 1x6 surface and a row case a 6x1 surface, so one case table serves both
    // directions.
    IDirectDrawSurface7* s = c.vertical ? Offscreen(1, 6) : Offscreen(6, 1);
    for (LONG i = 0; i < 6; ++i) {
      RECT one = c.vertical ? RECT{0, i, 1, i + 1} : RECT{i, 0, i + 1, 1};
      // Pixel i holds i + 1, so each value in the result shows which original pixel it came from.
      Fill(s, static_cast<DWORD>(i + 1), &one);
    }
    DDCOLORKEY key{2, 2};
    // The key is set in every case, but the blit uses it only when the case adds DDBLT_KEYSRC.
    ASSERT_EQ(s->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    RECT from = c.from, to = c.to;
    // The same surface is both source and destination.
    ASSERT_EQ(s->Blt(&to, s, &from, DDBLT_WAIT | (c.keyed ? DDBLT_KEYSRC : 0), nullptr), DD_OK);
    std::vector<DWORD> got;
    for (int i = 0; i < 6; ++i) got.push_back(c.vertical ? Px(s, 0, i) : Px(s, i, 0));
    EXPECT_EQ(got, c.expected);
    s->Release();
  }
}

TEST_F(DDDevice, KeyRangesAndStretchesHoldAtEveryDepth) {
  for (int bpp : {8, 16, 32}) {
    SCOPED_TRACE(bpp);
    // Setting the mode again on each pass gives the surfaces made afterwards the new depth.
    FullScreen(bpp);
    IDirectDrawSurface7* src = Offscreen(3, 1);
    IDirectDrawSurface7* dst = Offscreen(6, 2);
    RECT cells[3] = {{0, 0, 1, 1}, {1, 0, 2, 1}, {2, 0, 3, 1}};
    const DWORD colours[3] = {0x41, 0x20, 0x22};  // the last two within the key range
    for (int i = 0; i < 3; ++i) Fill(src, colours[i], &cells[i]);
    Fill(dst, 0x07);
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    // With DDBLT_KEYSRCOVERRIDE, the key comes from fx and not from the surface. The source has no
    // key of its own.
    fx.ddckSrcColorkey = DDCOLORKEY{0x20, 0x22};
    ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT | DDBLT_KEYSRCOVERRIDE, &fx), DD_OK);
    for (int y = 0; y < 2; ++y) {
      // The 3x1 source stretches over six columns, two per source pixel. Columns 0 and 1 take
      // 0x41, and columns 2..5 come from 0x20 and 0x22, which lie inside the key range, so they
      // keep 0x07.
      EXPECT_EQ(Px(dst, 0, y), 0x41u);
      EXPECT_EQ(Px(dst, 1, y), 0x41u);
      for (int x = 2; x < 6; ++x) EXPECT_EQ(Px(dst, x, y), 0x07u) << x;
    }
    ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    // Unkeyed, column 3 comes from source pixel 1 (0x20) and column 5 from source pixel 2 (0x22).
    EXPECT_EQ(Px(dst, 3, 1), 0x20u);
    EXPECT_EQ(Px(dst, 5, 0), 0x22u);
    src->Release();
    dst->Release();
  }
}

TEST_F(DDDevice, KeyedRowsSkipExactlyTheKeyRangeAtEveryWidthAndDepth) {
  // Unstretched keyed rows are chosen a group of pixels at a time; every
  // width, start and key (one value, a range, a range past the depth's
  // largest value, a key wholly beyond it, a range given backwards) must
  // write exactly the pixels outside the range.
  std::mt19937 random(34);
  // The fixed seed makes every run draw the same pixels and rectangles.
  for (int bpp : {8, 16, 32}) {
    SCOPED_TRACE(bpp);
    FullScreen(bpp);
    // At 32 bits, 1u << 32 cannot be used, so the largest value is written out directly.
    const DWORD most = bpp == 32 ? 0xFFFFFFFFu : (1u << bpp) - 1;
    const DDCOLORKEY keys[] = {{0x1F, 0x1F}, {0x20, 0x22}, {most - 1, most}, {most - 1, 0xFFFFFFFFu},
                               {bpp == 32 ? 0u : most + 1, bpp == 32 ? 0u : most + 5}, {0x30, 0x10}, {0, 0}};
    constexpr int kW = 40;
    IDirectDrawSurface7* src = Offscreen(kW, 1);
    IDirectDrawSurface7* dst = Offscreen(kW, 1);
    const size_t bytes = static_cast<size_t>(bpp / 8);
    for (const DDCOLORKEY& key : keys) {
      SCOPED_TRACE(::testing::Message() << key.dwColorSpaceLowValue << " .. " << key.dwColorSpaceHighValue);
      // The ends of the key and their neighbours are used. Low - 1 and high + 1 can wrap (for key
      // {0, 0}, low - 1 is 0xFFFFFFFF), and the mask below brings them back into range.
      const DWORD near[] = {key.dwColorSpaceLowValue, key.dwColorSpaceHighValue, key.dwColorSpaceLowValue - 1,
                            key.dwColorSpaceHighValue + 1, 0, most};
      for (int round = 0; round < 40; ++round) {
        // Source pixels near the key, the ends of every row keyed often.
        for (int x = 0; x < kW; ++x) {
          // One pixel in three is fully random; the others are taken from the values near the key.
          DWORD v = random() % 3 == 0 ? static_cast<DWORD>(random()) : near[random() % std::size(near)];
          if ((x == 0 || x == kW - 1) && random() % 2) v = key.dwColorSpaceLowValue;
          v &= most;
          // The row is written straight into the store, without Blt. The surfaces are one row
          // high, so the offset is x * bytes.
          std::memcpy(src->Store().bytes.data() + x * bytes, &v, bytes);
          const DWORD d = static_cast<DWORD>(random()) & most;
          std::memcpy(dst->Store().bytes.data() + x * bytes, &d, bytes);
        }
        const std::vector<BYTE> before = dst->Store().bytes;
        // The width runs from 1 to 40, and both starts run from 0 to kW - w, so both rectangles
        // always fit.
        const int w = 1 + static_cast<int>(random() % kW);
        const int sx = static_cast<int>(random() % static_cast<unsigned>(kW - w + 1));
        const int dx = static_cast<int>(random() % static_cast<unsigned>(kW - w + 1));
        RECT from{sx, 0, sx + w, 1}, to{dx, 0, dx + w, 1};
        DDBLTFX fx{};
        fx.dwSize = sizeof(fx);
        fx.ddckSrcColorkey = key;
        ASSERT_EQ(dst->Blt(&to, src, &from, DDBLT_WAIT | DDBLT_KEYSRCOVERRIDE, &fx), DD_OK);
        for (int x = 0; x < kW; ++x) {
          DWORD expected = 0;
          std::memcpy(&expected, before.data() + x * bytes, bytes);
          if (x >= dx && x < dx + w) {
            const DWORD v = Px(src, sx + x - dx, 0);
            // A pixel inside the destination span changes only when its source value is outside
            // the inclusive key range.
            if (v < key.dwColorSpaceLowValue || v > key.dwColorSpaceHighValue) expected = v;
          }
          ASSERT_EQ(Px(dst, x, 0), expected) << "pixel " << x << ", " << w << " wide from " << sx << " to " << dx;
        }
      }
    }
    src->Release();
    dst->Release();
  }
}

TEST_F(DDDevice, UnstretchedRectanglesCopyEveryWidthAndWholeKeyRunsExactly) {
  // Unstretched blits copy a rectangle row by row (short rows inline, the
  // last group taken again from its end) and keyed ones decide whole groups
  // that hold no key or only the key without mixing: every width, both
  // placements of a run and rows a pitch apart must give the per-pixel
  // result, and nothing outside the rectangle may change.
  enum class Row { Random, AllKey, NoKey, KeyRuns, KeyEnds };
  const Row kinds[] = {Row::Random, Row::AllKey, Row::NoKey, Row::KeyRuns, Row::KeyEnds};
  std::mt19937 random(59);
  for (int bpp : {8, 16, 32}) {
    SCOPED_TRACE(bpp);
    FullScreen(bpp);
    const DWORD most = bpp == 32 ? 0xFFFFFFFFu : (1u << bpp) - 1;
    // The mask keeps the key a valid pixel value at every depth.
    const DWORD key = 0x1F & most;
    constexpr int kW = 150, kH = 4;
    IDirectDrawSurface7* src = Offscreen(kW, kH);
    IDirectDrawSurface7* dst = Offscreen(kW, kH);
    DDCOLORKEY colourKey{key, key};
    // The surface's own key is used through DDBLTFAST_SRCCOLORKEY, not an override.
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &colourKey), DD_OK);
    const size_t bytes = static_cast<size_t>(bpp / 8);
    auto put = [&](IDirectDrawSurface7* s, int x, int y, DWORD v) {
      GfxDDStore& st = s->Store();
      // The write goes through the pitch because these surfaces have several rows.
      std::memcpy(st.bytes.data() + static_cast<size_t>(y) * st.pitch + x * bytes, &v, bytes);
    };
    for (Row kind : kinds)
      for (bool keyed : {false, true})
        for (int w = 1; w <= 140; w += (w < 40 ? 1 : 7)) {
          SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(kind) << ", keyed " << keyed << ", " << w
                                            << " wide");
          for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
              DWORD v = static_cast<DWORD>(random()) & most;
              // A random value that equals the key is turned into key ^ 1, for example 0x1E. This
              // way the key appears only where the row kind places it.
              if (v == key) v ^= 1;
              switch (kind) {
                case Row::Random: if (random() % 3 == 0) v = key; break;
                case Row::AllKey: v = key; break;
                case Row::NoKey: break;
                // Runs of eight keyed pixels are placed in every third group of eight, and the
                // pattern moves by one group on each row.
                case Row::KeyRuns: if ((x / 8 + y) % 3 == 0) v = key; break;
                // In every 32 pixels, the first four and the last four are keyed.
                case Row::KeyEnds: if (x % 32 < 4 || x % 32 > 27) v = key; break;
              }
              put(src, x, y, v);
              put(dst, x, y, static_cast<DWORD>(random()) & most);
            }
          const std::vector<BYTE> before = dst->Store().bytes;
          const int sx = static_cast<int>(random() % static_cast<unsigned>(kW - w + 1));
          const int dx = static_cast<int>(random() % static_cast<unsigned>(kW - w + 1));
          // The source covers rows 0..2. The blit places it at destination row 1, so it writes
          // rows 1..3, and row 0 must stay as it was.
          RECT from{sx, 0, sx + w, kH - 1};
          ASSERT_EQ(dst->BltFast(static_cast<DWORD>(dx), 1, src, &from, keyed ? DDBLTFAST_SRCCOLORKEY : 0), DD_OK);
          const GfxDDStore& st = dst->Store();
          for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
              DWORD expected = 0;
              std::memcpy(&expected, before.data() + static_cast<size_t>(y) * st.pitch + x * bytes, bytes);
              if (y >= 1 && x >= dx && x < dx + w) {
                // Destination row y is copied from source row y - 1.
                const DWORD v = Px(src, sx + x - dx, y - 1);
                if (!keyed || v != key) expected = v;
              }
              ASSERT_EQ(Px(dst, x, y), expected) << "pixel " << x << ", " << y << " from " << sx << " to " << dx;
            }
        }
    src->Release();
    dst->Release();
  }
}

TEST_F(DDDevice, PrimaryFramesWidenEveryDepthToEightBitChannels) {
  const struct {
    int bpp;
    bool rgb555;
    DWORD pixel;
    std::uint32_t shown;
  } cases[] = {
      {16, false, 0xF800, 0xFF0000}, {16, false, 0x07E0, 0x00FF00}, {16, false, 0x001F, 0x0000FF},
      {16, false, 0x0841, 0x080808}, {16, true, 0x7C00, 0xFF0000},  {16, true, 0x0421, 0x080808},
      {32, false, 0xAB123456, 0x123456},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bpp << " " << c.pixel);
    // rgb555 is set before the mode is set, because the mode takes the 16-bit layout then.
    GfxDDSettings().rgb555 = c.rgb555;
    FullScreen(c.bpp);
    IDirectDrawSurface7* primary = Primary();
    ASSERT_NE(primary, nullptr);
    Fill(primary, 0);
    RECT one{3, 2, 4, 3};
    Fill(primary, c.pixel, &one);
    // The test reads the frame right after the fill, with no explicit present.
    const GfxFrame f = GetMemoryDisplay()->LastFrame();
    EXPECT_EQ(f.At(3, 2), c.shown);
    // The neighbouring pixel stays 0, so only the filled rectangle changed.
    EXPECT_EQ(f.At(4, 2), 0u);
    primary->Release();
  }
}

TEST_F(DDDevice, SixteenBitFramesWidenEveryPixelValueAsTheChannelFormulaDoes) {
  // Presented 16-bit frames are widened eight pixels at a time: every one of
  // the 65536 values, in both layouts, at a width that leaves a tail of
  // single pixels, must give each channel's (c * 255 + max / 2) / max.
  for (bool rgb555 : {false, true}) {
    SCOPED_TRACE(rgb555 ? "555" : "565");
    GfxDDSettings().rgb555 = rgb555;
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    // A width of 61 is seven groups of eight plus a tail of five single pixels.
    constexpr int kW = 61, kH = 16;
    ASSERT_EQ(dd->SetDisplayMode(kW, kH, 16, 0, 0), DD_OK);
    IDirectDrawSurface7* primary = Primary();
    ASSERT_NE(primary, nullptr);
    const int gBits = rgb555 ? 5 : 6, rShift = rgb555 ? 10 : 11;
    auto widen = [](DWORD c, DWORD max) { return (c * 255 + max / 2) / max; };
    // Each frame holds 61 * 16 = 976 values, so 68 frames cover all 65536. The last frame runs
    // past 0xFFFF and wraps back to small values through the WORD cast and the mask.
    for (DWORD first = 0; first < 0x10000; first += kW * kH) {
      DDSURFACEDESC2 lock{};
      lock.dwSize = sizeof(lock);
      ASSERT_EQ(primary->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr), DD_OK);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const WORD v = static_cast<WORD>(first + static_cast<DWORD>(y * kW + x));
          std::memcpy(static_cast<BYTE*>(lock.lpSurface) + y * lock.lPitch + x * 2, &v, 2);
        }
      // As with a fill, the frame is read after Unlock with no explicit present.
      ASSERT_EQ(primary->Unlock(nullptr), DD_OK);
      const GfxFrame f = GetMemoryDisplay()->LastFrame();
      ASSERT_EQ(f.width, kW);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const DWORD v = (first + static_cast<DWORD>(y * kW + x)) & 0xFFFF;
          const DWORD gMax = (1u << gBits) - 1;
          const std::uint32_t expected = widen((v >> rShift) & 31, 31) << 16 | widen((v >> 5) & gMax, gMax) << 8 |
                                         widen(v & 31, 31);
          ASSERT_EQ(f.At(x, y), expected) << "value " << v;
        }
    }
    primary->Release();
  }
}

TEST_F(DDDevice, AWindowedPrimaryShowsTheClientAreaAsItIsAtEachPresent) {
  // The handle is only a key for the memory display's client rectangle; no window is behind it.
  HWND window = reinterpret_cast<HWND>(0x10);
  // The client rectangle {2, 1, 6, 4} gives a 4x3 frame.
  GetMemoryDisplay()->SetClientRect(window, RECT{2, 1, 6, 4});
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface7* primary = Primary();
  ASSERT_NE(primary, nullptr);
  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
  clipper->SetHWnd(0, window);
  primary->SetClipper(clipper);
  // Two colours are used to show that each present reflects the primary's current contents.
  for (DWORD colour : {0x00112233u, 0x00445566u}) {
    Fill(primary, colour);
    // Primary coordinates are screen coordinates, so (5, 3) appears in the frame at (5 - 2, 3 - 1)
    // = (3, 2).
    RECT corner{5, 3, 6, 4};  // the client area's last pixel
    Fill(primary, 0x00ABCDEF, &corner);
    const GfxFrame f = GetMemoryDisplay()->LastFrame();
    ASSERT_EQ(f.width, 4);
    ASSERT_EQ(f.height, 3);
    EXPECT_EQ(f.window, window);
    EXPECT_EQ(f.At(0, 0), colour);
    EXPECT_EQ(f.At(3, 2), 0xABCDEFu);
  }
  clipper->Release();
  primary->Release();
}

TEST_F(DDDevice, FlipChainShowsTheBackBufferAndPalettesColourEightBitFrames) {
  FullScreen(8);
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  d.dwBackBufferCount = 2;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(dd->CreateSurface(&d, &primary, nullptr), DD_OK);
  DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
  IDirectDrawSurface7* back = nullptr;
  // The attached back buffer is released at the end along with the others, as TearDown's zero
  // count needs.
  ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
  PALETTEENTRY entries[256] = {};
  // Entry 5 has red 1, green 2 and blue 3, which the frame shows as 0x010203.
  entries[5] = PALETTEENTRY{1, 2, 3, 0};
  IDirectDrawPalette* pal = nullptr;
  ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &pal, nullptr), DD_OK);
  ASSERT_EQ(primary->SetPalette(pal), DD_OK);
  Fill(back, 5);
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(GetMemoryDisplay()->LastFrame().At(3, 3), 0x010203u);
  pal->Release();
  back->Release();
  primary->Release();
}

TEST_F(DDDevice, LostSurfacesRefuseWorkUntilRestored) {
  FullScreen(32);
  IDirectDrawSurface7* video = Offscreen(2, 2);
  IDirectDrawSurface7* system = Offscreen(2, 2, true);
  Fill(video, 7);
  Fill(system, 7);
  // LoseVideoSurfaces loses only surfaces without DDSCAPS_SYSTEMMEMORY. The system surface keeps
  // its pixels.
  dd->LoseVideoSurfaces();
  EXPECT_EQ(video->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(system->IsLost(), DD_OK);
  EXPECT_EQ(Px(system, 0, 0), 7u);
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  EXPECT_EQ(video->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(video->Restore(), DD_OK);
  EXPECT_EQ(video->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  // A second Lock on a surface that is already locked is refused as busy, so only one Unlock
  // follows.
  EXPECT_EQ(video->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  video->Unlock(nullptr);
  video->Release();
  system->Release();
}

TEST_F(DDDevice, VideoMemoryRunsOutAndSurfacesHoldTheObject) {
  FullScreen(32);
  // The 8x8 32-bit offscreen surface is larger than this limit, so it can be made only in system
  // memory.
  GfxDDSettings().videoMemory = 64;
  IDirectDrawSurface7* big = nullptr;
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.dwWidth = 8;
  d.dwHeight = 8;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  EXPECT_EQ(dd->CreateSurface(&d, &big, nullptr), DDERR_OUTOFVIDEOMEMORY);
  d.ddsCaps.dwCaps |= DDSCAPS_SYSTEMMEMORY;
  ASSERT_EQ(dd->CreateSurface(&d, &big, nullptr), DD_OK);
  // A surface still alive keeps the DirectDraw object referenced.
  dd->AddRef();
  // After AddRef, three references are held: the fixture's, the surface's and this one. Release
  // therefore returns 2.
  EXPECT_EQ(dd->Release(), 2u);
  big->Release();
}

TEST_F(DDDevice, DisplayModesWithRefusedRatesFail) {
  GetMemoryDisplay()->SetAcceptedRefreshRates({60});
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  // Only 60 Hz is accepted, so 75 is refused. A rate of 0 is then accepted.
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 16, 75, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
  EXPECT_TRUE(GetMemoryDisplay()->IsFullScreen());
  // RestoreDisplayMode leaves full screen on the memory display.
  dd->RestoreDisplayMode();
  EXPECT_FALSE(GetMemoryDisplay()->IsFullScreen());
}

}  // namespace
