// Axis-aligned quads drawn by the Direct3D device's row loops against the
// same quads drawn by its triangle rasteriser (the loops switched off): every
// byte of the target must match, over tables of stage states, blends, alpha
// tests, texture and target formats, addressing modes and positions (partly
// off the target, mirrored, scaled, between pixels).  Quads the loops cannot
// reproduce exactly must be left to the rasteriser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/pixel_codec.h"
#include "platform/gfx/pixel_copy.h"
#include "tests/platform/gfx_draw_fixture.h"

namespace {

using namespace gfxdraw;

constexpr UINT kTargetW = 20, kTargetH = 12;

struct Quad {
  Vertex v[4];  // a strip: top-left, bottom-left, top-right, bottom-right
};

// The quad from (x0, y0) to (x1, y1) showing texels (s0, t0) to (s1, t1) of
// the test texture.
Quad Rect(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1,
          D3DCOLOR diffuse = 0xFFFFFFFF) {
  const float u0 = s0 / kTexW, v0 = t0 / kTexH, u1 = s1 / kTexW, v1 = t1 / kTexH;
  return Quad{{{x0, y0, 0, 1, diffuse, u0, v0},
               {x0, y1, 0, 1, diffuse, u0, v1},
               {x1, y0, 0, 1, diffuse, u1, v0},
               {x1, y1, 0, 1, diffuse, u1, v1}}};
}

struct Geometry {
  const char* name;
  Quad quad;
  DWORD addressU = D3DTADDRESS_WRAP, addressV = D3DTADDRESS_WRAP;
};

// Quads the row loops take: pixel centres never fall on a texel edge (an odd
// number of texels over any number of pixels, or one texel over a whole
// number of pixels, starting half a pixel off).
std::vector<Geometry> FastGeometries() {
  return {
      {"one to one", Rect(2.5f, 1.5f, 10.5f, 5.5f, 0, 0, 8, 4)},
      {"off the left and top", Rect(-3.5f, -2.5f, 4.5f, 1.5f, 0, 0, 8, 4)},
      {"off the right and bottom", Rect(15.5f, 9.5f, 23.5f, 13.5f, 0, 0, 8, 4)},
      {"wholly off the target", Rect(30.5f, 1.5f, 38.5f, 5.5f, 0, 0, 8, 4)},
      {"source rectangle", Rect(4.5f, 6.5f, 8.5f, 8.5f, 2, 1, 6, 3)},
      {"mirrored texture", Rect(2.5f, 1.5f, 10.5f, 5.5f, 8, 4, 0, 0)},
      {"mirrored corners", Rect(10.5f, 5.5f, 2.5f, 1.5f, 0, 0, 8, 4)},
      {"twice the size", Rect(1.5f, 0.5f, 17.5f, 8.5f, 0, 0, 8, 4)},
      {"three texels to eight pixels", Rect(0.5f, 2.5f, 8.5f, 7.5f, 2, 0, 5, 3)},
      {"quarter pixels", Rect(2.25f, 1.75f, 10.25f, 5.75f, 0, 0, 8, 4)},
      {"one texel stretched", Rect(3.5f, 3.5f, 9.5f, 7.5f, 0, 0, 0, 0)},
      {"wrapped", Rect(1.5f, 0.5f, 17.5f, 8.5f, -4, -2, 12, 6)},
      {"mirror-addressed", Rect(1.5f, 0.5f, 17.5f, 8.5f, -4, -2, 12, 6), D3DTADDRESS_MIRROR, D3DTADDRESS_MIRROR},
      {"clamped", Rect(1.5f, 0.5f, 17.5f, 8.5f, -4, -2, 12, 6), D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP},
      // One texel per pixel running past the texture's edges: the texels no
      // longer follow each other and each side takes its addressing.
      {"one to one, wrapped past the edges", Rect(1.5f, 0.5f, 13.5f, 9.5f, -2, -3, 10, 6)},
      {"one to one, mirrored past the edges", Rect(1.5f, 0.5f, 13.5f, 9.5f, -2, -3, 10, 6), D3DTADDRESS_MIRROR,
       D3DTADDRESS_MIRROR},
      {"one to one, clamped past the edges", Rect(1.5f, 0.5f, 13.5f, 9.5f, -2, -3, 10, 6), D3DTADDRESS_CLAMP,
       D3DTADDRESS_CLAMP},
      {"one to one, turned upside down", Rect(2.5f, 1.5f, 10.5f, 5.5f, 0, 4, 8, 0)},
  };
}

const StageCase kStages[] = {
    {"keyed sprite", D3DTOP_MODULATE, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFFC08040, true},
    {"translucent", D3DTOP_MODULATE, kTex, kDif, D3DTOP_MODULATE, kTex, kDif, 0x80FFFFFF, true},
    {"added colour", D3DTOP_ADD, kTex, kDif, D3DTOP_MODULATE, kTex, kDif, 0xC0604020, true},
    {"doubled", D3DTOP_MODULATE2X, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFF90A0B0, true},
    {"plain copy", D3DTOP_SELECTARG1, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFFFFFFFF, false},
    {"modulated by white", D3DTOP_MODULATE, kTex, kDif, D3DTOP_MODULATE, kTex, kDif, 0xFFFFFFFF, true},
    {"modulated by almost white", D3DTOP_MODULATE, kTex, kDif, D3DTOP_MODULATE, kTex, kDif, 0xFFFEFFFF, true},
    {"alpha modulated by almost opaque", D3DTOP_MODULATE, kTex, kDif, D3DTOP_MODULATE, kTex, kDif, 0xFEFFFFFF, true},
    {"diffuse fill", D3DTOP_SELECTARG2, kTex, kDif, D3DTOP_DISABLE, kTex, kDif, 0x7F336699, true},
    {"factor fill", D3DTOP_SELECTARG2, kTex, kFac, D3DTOP_SELECTARG2, kTex, kFac, 0xFFFFFFFF, true},
    {"stage disabled", D3DTOP_DISABLE, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0x40A0B0C0, true},
    {"complemented texel", D3DTOP_MODULATE, kTex | D3DTA_COMPLEMENT, kDif, D3DTOP_SELECTARG2, kTex,
     kFac | D3DTA_COMPLEMENT, 0xFFFFFFFF, true},
    {"replicated alpha", D3DTOP_SELECTARG1, kTex | D3DTA_ALPHAREPLICATE, kDif, D3DTOP_SELECTARG1, kTex, kDif,
     0xFFFFFFFF, false},
    {"alpha from the factor", D3DTOP_MODULATE, kTex, kDif, D3DTOP_MODULATE, kTex, kFac, 0xFF8090A0, true},
    {"subtracted", D3DTOP_SUBTRACT, kTex, kDif, D3DTOP_ADD, kTex, kDif, 0x20404040, true},
    {"texture alpha blend", D3DTOP_BLENDTEXTUREALPHA, kDif, kFac, D3DTOP_SELECTARG2, kTex, kDif, 0xFF102030, true},
    {"additive blend", D3DTOP_MODULATE, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFFFFFFFF, true, D3DBLEND_ONE,
     D3DBLEND_ONE},
    {"destination colour", D3DTOP_MODULATE, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFFFFFFFF, true,
     D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTALPHA, D3DBLENDOP_REVSUBTRACT},
    {"minimum", D3DTOP_ADD, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFF202020, true, D3DBLEND_ONE, D3DBLEND_ZERO,
     D3DBLENDOP_MIN},
    {"alpha test over blend", D3DTOP_MODULATE, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFFFFFFFF, true,
     D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, true, D3DCMP_GREATER, 0x7F},
    {"alpha test alone", D3DTOP_SELECTARG1, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFFFFFFFF, false,
     D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, true, D3DCMP_EQUAL, 0},
    {"clockwise culled", D3DTOP_MODULATE, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFFFFFFFF, true,
     D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, false, D3DCMP_ALWAYS, 0, D3DCULL_CW},
    {"counter-clockwise culled", D3DTOP_MODULATE, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFFFFFFFF, true,
     D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, false, D3DCMP_ALWAYS, 0, D3DCULL_CCW},
};

const StageCase& Stage(const std::string& name) {
  for (const StageCase& s : kStages)
    if (name == s.name) return s;
  ADD_FAILURE() << "no stage case " << name;
  return kStages[0];
}

TEST(PixelCodec, RepackingKeepsEveryPixelValueButThePaddingBits) {
  // A fully transparent source leaves a blended pixel's value as it was,
  // padding bits aside: the row loops store nothing there.
  const struct {
    D3DFORMAT format;
    DWORD forced;
  } cases[] = {{D3DFMT_R5G6B5, gfxpx::RepackForcedBits<D3DFMT_R5G6B5>()},
               {D3DFMT_A1R5G5B5, gfxpx::RepackForcedBits<D3DFMT_A1R5G5B5>()},
               {D3DFMT_X1R5G5B5, gfxpx::RepackForcedBits<D3DFMT_X1R5G5B5>()},
               {D3DFMT_A4R4G4B4, gfxpx::RepackForcedBits<D3DFMT_A4R4G4B4>()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    for (DWORD v = 0; v < 0x10000; ++v) ASSERT_EQ(GfxPackColor(c.format, GfxUnpackColor(c.format, v)), v | c.forced) << v;
  }
  EXPECT_EQ(gfxpx::RepackForcedBits<D3DFMT_X1R5G5B5>(), 0x8000u);
  for (DWORD v : {0x00000000u, 0x12345678u, 0x80FF00FFu, 0xFFFFFFFFu}) {
    EXPECT_EQ(GfxPackColor(D3DFMT_A8R8G8B8, GfxUnpackColor(D3DFMT_A8R8G8B8, v)),
              v | gfxpx::RepackForcedBits<D3DFMT_A8R8G8B8>());
    EXPECT_EQ(GfxPackColor(D3DFMT_X8R8G8B8, GfxUnpackColor(D3DFMT_X8R8G8B8, v)),
              v | gfxpx::RepackForcedBits<D3DFMT_X8R8G8B8>());
  }
  EXPECT_EQ(gfxpx::RepackForcedBits<D3DFMT_X8R8G8B8>(), 0xFF000000u);
}

#if defined(__SSE2__)
TEST(PixelCodec, LaneDivisionIsTheRoundedQuotientOverItsWholeRange) {
  // The row loops divide by 255 as the high half of (x + 128) * 257: for
  // every value up to 65407, and so for every product of two channels, it
  // must be (x + 127) / 255.
  alignas(16) std::uint16_t lanes[8];
  for (int base = 0; base <= 65407; base += 8) {
    for (int k = 0; k < 8; ++k) lanes[k] = static_cast<std::uint16_t>(std::min(base + k, 65407));
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes),
                    gfxpx::DivLanes255(_mm_load_si128(reinterpret_cast<const __m128i*>(lanes))));
    for (int k = 0; k < 8; ++k) ASSERT_EQ(lanes[k], (std::min(base + k, 65407) + 127) / 255) << base + k;
  }
  for (int x = 0; x < 256; ++x) {
    const __m128i f = _mm_setr_epi16(0, 1, 2, 127, 128, 200, 254, 255);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), gfxpx::ScaleLanes16(_mm_set1_epi16(static_cast<short>(x)), f));
    const int factors[8] = {0, 1, 2, 127, 128, 200, 254, 255};
    for (int k = 0; k < 8; ++k) ASSERT_EQ(lanes[k], (x * factors[k] + 127) / 255) << x << " by " << factors[k];
  }
}
#endif

template <D3DFORMAT From, D3DFORMAT To>
void ExpectDirectIsPackedUnpacked() {
  SCOPED_TRACE(::testing::Message() << From << " to " << To);
  auto direct = [](DWORD v) { return gfxpx::Direct<From, To>(v); };
  auto repacked = [](DWORD v) { return gfxpx::Pack<To>(gfxpx::Unpack<From>(v)); };
  if constexpr (gfxpx::Bytes<From>() == 2) {
    for (DWORD v = 0; v < 0x10000; ++v) ASSERT_EQ(direct(v), repacked(v)) << v;
  } else {
    for (DWORD v = 0; v < 0x1000000; v += 0x10101)
      for (DWORD a : {0x00u, 0x01u, 0x7Fu, 0xFEu, 0xFFu}) ASSERT_EQ(direct(a << 24 | v), repacked(a << 24 | v)) << v;
  }
}

TEST(PixelCodec, DirectMappingsGiveThePackedUnpackedValue) {
  int pairs = 0;
  for (D3DFORMAT from : kFormats)
    for (D3DFORMAT to : kFormats)
      gfxpx::WithFormat(from, [&](auto f) {
        gfxpx::WithFormat(to, [&](auto t) {
          constexpr D3DFORMAT From = std::decay_t<decltype(f)>::value, To = std::decay_t<decltype(t)>::value;
          if constexpr (gfxpx::MapsDirectly<From, To>()) {
            ExpectDirectIsPackedUnpacked<From, To>();
            ++pairs;
          }
        });
      });
  EXPECT_EQ(pairs, 6 + 2 + 1);  // each format onto itself, the 32-bit pair, A1R5G5B5 onto R5G6B5
}

template <UINT W, UINT H>
class FastQuadsOn : public DeviceTest<W, H> {
 protected:
  // Draws the quad over the same starting bytes with the row loops on or
  // off; the target's bytes afterwards.
  std::vector<BYTE> Draw(GfxPixels* target, const Quad& q, bool fast) {
    this->PaintTarget(target);
    GfxD3DSettings().quadFastPath = fast;
    EXPECT_EQ(this->dev->BeginScene(), D3D_OK);
    EXPECT_EQ(this->dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q.v, sizeof(Vertex)), D3D_OK);
    EXPECT_EQ(this->dev->EndScene(), D3D_OK);
    return target->bytes;
  }

  // Draws both ways and compares; `fast` says whether the row loops must
  // have taken the quad.
  void ExpectSamePixels(GfxPixels* target, const Quad& q, bool fast) {
    const int before = this->dev->FastQuadCount();
    const std::vector<BYTE> loops = Draw(target, q, true);
    EXPECT_EQ(this->dev->FastQuadCount() - before, fast ? 1 : 0)
        << (fast ? "not taken by the row loops" : "not left alone");
    const std::vector<BYTE> raster = Draw(target, q, false);
    ASSERT_EQ(loops.size(), raster.size());
    for (size_t i = 0; i < loops.size(); ++i) {
      if (loops[i] == raster[i]) continue;
      const size_t bpp = static_cast<size_t>(target->BytesPerPixel());
      ADD_FAILURE() << "first difference at pixel (" << (i % target->pitch) / bpp << ", " << i / target->pitch
                    << "): byte " << int{loops[i]} << " against " << int{raster[i]};
      return;
    }
  }
};
using FastQuads = FastQuadsOn<kTargetW, kTargetH>;

TEST_F(FastQuads, MatchTheRasteriserInEveryStageStateAndPosition) {
  GfxPixels* target = Target(D3DFMT_X8R8G8B8);
  ASSERT_NE(target, nullptr);
  dev->SetTexture(0, Texture(D3DFMT_A8R8G8B8));
  for (const StageCase& s : kStages)
    for (Geometry g : FastGeometries()) {
      SCOPED_TRACE(std::string(s.name) + ", " + g.name);
      for (Vertex& v : g.quad.v) v.diffuse = s.diffuse;
      SetStates(s, g);
      ExpectSamePixels(target, g.quad, true);
    }
}

TEST_F(FastQuads, MatchTheRasteriserForEveryTextureAndTargetFormat) {
  const StageCase& sprite = Stage("keyed sprite");
  const StageCase& additive = Stage("additive blend");
  const std::vector<Geometry> all = FastGeometries();
  const Geometry geometries[] = {all[1], all[2], all[6], all[8]};
  for (D3DFORMAT targetFormat : kFormats) {
    GfxPixels* target = Target(targetFormat);
    ASSERT_NE(target, nullptr);
    for (D3DFORMAT texFormat : kFormats) {
      dev->SetTexture(0, Texture(texFormat));
      for (const StageCase* s : {&sprite, &additive})
        for (Geometry g : geometries) {
          SCOPED_TRACE(::testing::Message() << "target " << targetFormat << ", texture " << texFormat << ", "
                                            << s->name << ", " << g.name);
          for (Vertex& v : g.quad.v) v.diffuse = 0xC0FFA040;
          SetStates(*s, g);
          ExpectSamePixels(target, g.quad, true);
        }
    }
  }
}

TEST_F(FastQuads, OneColourQuadsMatchTheRasteriserAtAnyGridPosition) {
  // Without a texel in the result, texel edges do not matter: pixel centres
  // may lie on the quad's sides.
  GfxPixels* target = Target(D3DFMT_A8R8G8B8);
  ASSERT_NE(target, nullptr);
  dev->SetTexture(0, Texture(D3DFMT_A8R8G8B8));
  const StageCase& fill = Stage("diffuse fill");
  const Geometry geometries[] = {
      {"whole pixels", Rect(2, 1, 10, 5, 0, 0, 8, 4)},
      {"whole pixels off the top left", Rect(-3, -2, 4, 3, 0, 0, 8, 4)},
      {"whole pixels to the far corner", Rect(12, 6, 20, 12, 0, 0, 8, 4)},
      {"sixteenths", Rect(2.0625f, 1.9375f, 9.5625f, 4.0f, 0, 0, 8, 4)},
      {"reversed whole pixels", Rect(10, 5, 2, 1, 0, 0, 8, 4)},
      {"one pixel", Rect(4, 4, 5, 5, 0, 0, 8, 4)},
      {"thinner than a pixel", Rect(4.25f, 4, 4.75f, 9, 0, 0, 8, 4)},
  };
  for (Geometry g : geometries) {
    SCOPED_TRACE(g.name);
    for (Vertex& v : g.quad.v) v.diffuse = fill.diffuse;
    SetStates(fill, g);
    ExpectSamePixels(target, g.quad, true);
  }
}

TEST_F(FastQuads, UnusualQuadsAreLeftToTheRasteriser) {
  GfxPixels* target = Target(D3DFMT_A8R8G8B8);
  ASSERT_NE(target, nullptr);
  IDirect3DTexture9* tex = Texture(D3DFMT_A8R8G8B8);
  dev->SetTexture(0, tex);
  SetStates(Stage("keyed sprite"), Geometry{});
  Quad rotated = Rect(2.5f, 1.5f, 10.5f, 5.5f, 0, 0, 8, 4);
  std::swap(rotated.v[1].u, rotated.v[2].u);
  std::swap(rotated.v[1].v, rotated.v[2].v);
  Quad sheared = Rect(2.5f, 1.5f, 10.5f, 5.5f, 0, 0, 8, 4);
  sheared.v[1].x += 2;
  sheared.v[3].x += 2;
  Quad shaded = Rect(2.5f, 1.5f, 10.5f, 5.5f, 0, 0, 8, 4);
  shaded.v[3].diffuse = 0xFF000000;
  const struct {
    const char* name;
    Quad quad;
  } cases[] = {
      // Pixel centres on texel edges: rounding could go either way.
      {"on whole pixels", Rect(2, 1, 10, 5, 0, 0, 8, 4)},
      {"halved", Rect(2.5f, 1.5f, 6.5f, 3.5f, 0, 0, 8, 4)},
      {"off the position grid", Rect(2.3f, 1.5f, 10.3f, 5.5f, 0, 0, 8, 4)},
      {"texture turned a quarter", rotated},
      {"sheared", sheared},
      {"colour per corner", shaded},
      {"far outside", Rect(-70000.5f, 1.5f, 10.5f, 5.5f, 0, 0, 8, 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSamePixels(target, c.quad, false);
  }
  // A texture drawn onto itself.
  dev->SetRenderTarget(0, textures[0]->Level());
  dev->SetTexture(0, textures[0]);
  ExpectSamePixels(&textures[0]->Pixels(), Rect(2.5f, 1.5f, 10.5f, 5.5f, 0, 0, 8, 4), false);
}

// Quads that copy texels as they are (no shading; no blend, or the usual
// one) on a wider target: the row copies between formats that map directly,
// over random sizes and positions (odd widths, clipped at every side,
// straight and mirrored), with a texture keyed by alpha 0 and 255 only (keys
// at the rows' ends and in runs) and one with alphas between.
class CopyQuads : public FastQuads {};
// A target wider than the texture's rows, so that whole rows are copied.
constexpr UINT kWideTargetW = 48;
class WideCopyQuads : public FastQuadsOn<kWideTargetW, kTargetH> {};

TEST_F(WideCopyQuads, MatchTheRasteriserForEveryFormatPairSizeAndKey) {
  constexpr UINT kW = 32, kH = 16;
  auto rect = [&](float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1) {
    const float u0 = s0 / kW, v0 = t0 / kH, u1 = s1 / kW, v1 = t1 / kH;
    const D3DCOLOR white = 0xFFFFFFFF;
    return Quad{{{x0, y0, 0, 1, white, u0, v0},
                 {x0, y1, 0, 1, white, u0, v1},
                 {x1, y0, 0, 1, white, u1, v0},
                 {x1, y1, 0, 1, white, u1, v1}}};
  };
  // Alpha 0 or 255 only: transparent at both ends of every row, in runs
  // (every other row clear over ten texels) and alone inside; or every kind
  // of alpha (the fixture's texture).
  auto keyedTexture = [&](D3DFORMAT format) {
    IDirect3DTexture9* t = Texture(format, kW, kH);
    for (UINT y = 0; y < kH; ++y)
      for (UINT x = 0; x < kW; ++x) {
        const bool clear = x == 0 || x == kW - 1 || (x + y) % 11 < 3 || (x * 7 + y) % 13 == 0 ||
                           (y % 2 == 0 && x >= 16 && x < 26);
        const D3DCOLOR c = t->Pixels().Read(x, y);
        t->Pixels().Write(x, y, (clear ? 0u : 0xFF000000u) | (c & 0xFFFFFF));
      }
    return t;
  };
  // Opaque throughout but for one clear texel in every third row, at a
  // place that moves from row to row: whole opaque rows and rows that are
  // nearly so.
  auto opaqueTexture = [&](D3DFORMAT format) {
    IDirect3DTexture9* t = Texture(format, kW, kH);
    for (UINT y = 0; y < kH; ++y)
      for (UINT x = 0; x < kW; ++x) {
        const bool clear = y % 3 == 1 && x == (y * 5) % kW;
        const D3DCOLOR c = t->Pixels().Read(x, y);
        t->Pixels().Write(x, y, (clear ? 0u : 0xFF000000u) | (c & 0xFFFFFF));
      }
    return t;
  };
  enum class Texels { Keyed, Opaque, AnyAlpha };
  const StageCase stages[] = {
      Stage("plain copy"),
      Stage("modulated by white"),
      {"copy under the blend", D3DTOP_SELECTARG1, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFFFFFFFF, true},
      // Shaded texels keep their alphas: rows of opaque and clear colours
      // stored under the blend.
      Stage("keyed sprite"),
  };
  std::mt19937 random(34);
  auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (D3DFORMAT targetFormat : kFormats) {
    GfxPixels* target = Target(targetFormat);
    ASSERT_NE(target, nullptr);
    for (D3DFORMAT texFormat : kFormats)
      for (Texels texels : {Texels::Keyed, Texels::Opaque, Texels::AnyAlpha}) {
        const bool keyed = texels == Texels::Keyed;
        dev->SetTexture(0, keyed                        ? keyedTexture(texFormat)
                           : texels == Texels::Opaque ? opaqueTexture(texFormat)
                                                      : Texture(texFormat, kW, kH));
        for (const StageCase& s : stages)
          for (int i = 0; i < 16; ++i) {
            // Opaque texels also in whole rows of the texture, where they
            // are copied thirty-two at a time.
            const int w = texels == Texels::Opaque && i % 2 == 0 ? static_cast<int>(kW)
                                                                 : between(1, static_cast<int>(kW));
            const int h = between(1, 6);
            const int x = between(-6, static_cast<int>(kWideTargetW) - 2), y = between(-3, static_cast<int>(kTargetH) - 2);
            const int s0 = between(0, static_cast<int>(kW) - w), t0 = between(0, static_cast<int>(kH) - h);
            const bool mirrored = i % 4 == 3, flipped = i % 4 == 2;
            const float x0 = static_cast<float>(x) + 0.5f, y0 = static_cast<float>(y) + 0.5f;
            const Quad q = mirrored ? rect(x0, y0, x0 + w, y0 + h, s0 + w, t0, s0, t0 + h)
                           : flipped ? rect(x0, y0, x0 + w, y0 + h, s0, t0 + h, s0 + w, t0)
                                     : rect(x0, y0, x0 + w, y0 + h, s0, t0, s0 + w, t0 + h);
            SCOPED_TRACE(::testing::Message() << "target " << targetFormat << ", texture " << texFormat
                                              << ", texels " << static_cast<int>(texels) << ", " << s.name << ", " << w << " x " << h
                                              << " at " << x << ", " << y << (mirrored ? " mirrored" : "")
                                              << (flipped ? " upside down" : ""));
            SetStates(s, Geometry{});
            ExpectSamePixels(target, q, true);
          }
      }
  }
}

TEST_F(CopyQuads, ShadedRowsMatchTheRasteriserForAnyColourAndFormat) {
  // The row loops shade the usual stage (texel first, a constant second,
  // the colour blend's factor alpha) several texels at a time and unpack,
  // blend and pack 16-bit rows eight at a time; every colour and alpha
  // operation they take, with random constants and factors over random
  // texels, in every texture and target format, must give the rasteriser's
  // bytes.
  constexpr UINT kW = 32, kH = 8;
  std::mt19937 random(3434);
  const DWORD colourOps[] = {D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE,
                             D3DTOP_MODULATE2X, D3DTOP_ADD,        D3DTOP_BLENDFACTORALPHA};
  const DWORD alphaOps[] = {D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE, D3DTOP_DISABLE};
  for (D3DFORMAT targetFormat : kFormats) {
    GfxPixels* target = Target(targetFormat);
    ASSERT_NE(target, nullptr);
    for (D3DFORMAT texFormat : kFormats) {
      IDirect3DTexture9* tex = Texture(texFormat, kW, kH);
      for (UINT y = 0; y < kH; ++y)
        for (UINT x = 0; x < kW; ++x) tex->Pixels().Write(x, y, static_cast<D3DCOLOR>(random()));
      dev->SetTexture(0, tex);
      for (DWORD cop : colourOps)
        for (DWORD aop : alphaOps)
          for (int i = 0; i < 4; ++i) {
            // White; random colours; white at a random alpha (a translucent blit).
            const D3DCOLOR diffuse = i == 0   ? 0xFFFFFFFFu
                                     : i == 3 ? (static_cast<D3DCOLOR>(random()) | 0x00FFFFFFu)
                                              : static_cast<D3DCOLOR>(random());
            const D3DCOLOR factor = i == 1 ? 0x00FFFFFFu : static_cast<D3DCOLOR>(random());
            dev->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
            SCOPED_TRACE(::testing::Message() << "target " << targetFormat << ", texture " << texFormat
                                              << ", colour op " << cop << ", alpha op " << aop << ", diffuse "
                                              << std::hex << diffuse << ", factor " << factor);
            const StageCase s{"shaded", cop, kTex, kDif, aop, kTex, kDif, diffuse, i != 2};
            SetStates(s, Geometry{});
            const float x0 = 1.5f, w = 17;  // two groups of eight and one left over
            const float u1 = (w + 3) / kW;
            const Quad q{{{x0, 0.5f, 0, 1, diffuse, 3.0f / kW, 0},
                          {x0, 8.5f, 0, 1, diffuse, 3.0f / kW, 1},
                          {x0 + w, 0.5f, 0, 1, diffuse, u1, 0},
                          {x0 + w, 8.5f, 0, 1, diffuse, u1, 1}}};
            ExpectSamePixels(target, q, true);
          }
    }
  }
}

}  // namespace
