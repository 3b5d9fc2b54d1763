// The Direct3D device's triangle rasteriser on the shapes the quad row loops
// leave to it: turned, sheared and off-grid quads, colours per corner, single
// triangles of every shape, partly or wholly off the target.  Every target's
// bytes after a table of draws are folded into a 64-bit FNV-1a checksum and
// compared with the value the straightforward per-pixel rasteriser (testing
// every pixel of the bounding box, dividing out every weight) produced, so that
// any change of coverage, texel choice, shading, blending or storing shows.
// The quad row loops are switched off throughout: axis-aligned quads reach the
// rasteriser too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/d3d9.h"
#include "tests/platform/gfx_draw_fixture.h"

namespace {

using namespace gfxdraw;

constexpr UINT kTargetW = 40, kTargetH = 30;

// A strip of four corners, or a list of three.
struct Shape {
  std::vector<Vertex> v;
  bool strip = true;
};

// A w x h quad turned by `degrees` about its centre (cx, cy), showing texels
// (s0, t0) to (s1, t1); the corners in strip order as the drawing layer
// writes them.
Shape Turned(float cx, float cy, float w, float h, double degrees, float s0 = 0, float t0 = 0, float s1 = kTexW,
             float t1 = kTexH, D3DCOLOR diffuse = 0xFFFFFFFF) {
  const double th = degrees * 3.14159265358979323846 / 180;
  const float sn = static_cast<float>(std::sin(th)), cs = static_cast<float>(std::cos(th));
  const float corners[4][2] = {{-w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}};
  const float uv[4][2] = {{s0 / kTexW, t0 / kTexH}, {s0 / kTexW, t1 / kTexH}, {s1 / kTexW, t0 / kTexH},
                          {s1 / kTexW, t1 / kTexH}};
  Shape s;
  for (int i = 0; i < 4; ++i) {
    const float ex = corners[i][0], ey = corners[i][1];
    s.v.push_back(Vertex{ex * cs - ey * sn + cx, ex * sn + ey * cs + cy, 0, 1, diffuse, uv[i][0], uv[i][1]});
  }
  return s;
}

Shape Triangle(Vertex a, Vertex b, Vertex c) { return Shape{{a, b, c}, false}; }

Vertex V(float x, float y, float u, float v, D3DCOLOR d = 0xFFFFFFFF) { return Vertex{x, y, 0, 1, d, u, v}; }

struct Geometry {
  const char* name;
  Shape shape;
  DWORD addressU = D3DTADDRESS_WRAP, addressV = D3DTADDRESS_WRAP;
};

std::vector<Geometry> Geometries() {
  Shape shaded = Turned(20.3f, 14.6f, 26, 18, 30);
  const D3DCOLOR corners[4] = {0xFFFF0000, 0x8000FF00, 0x400000FF, 0xC0FFFFFF};
  for (int i = 0; i < 4; ++i) shaded.v[static_cast<size_t>(i)].diffuse = corners[i];
  Shape sheared = Turned(20, 15, 24, 16, 0);
  sheared.v[1].x += 5.25f;
  sheared.v[3].x += 5.25f;
  Shape kite = Turned(20, 15, 22, 14, 12);
  kite.v[3].x += 3.7f;
  kite.v[3].y -= 2.1f;
  return {
      {"turned 30 degrees", Turned(20, 15, 26, 18, 30)},
      {"turned 45 degrees off the grid", Turned(19.37f, 15.81f, 24, 16, 45)},
      {"turned just past a quarter", Turned(20.5f, 15.5f, 22, 14, 90.01)},
      {"turned 200 degrees", Turned(20.25f, 14.75f, 30, 20, 200)},
      {"turned 3 degrees, stretched", Turned(20.1f, 15.2f, 36, 26, 3, 1, 0, 6, 3)},
      {"turned 30 degrees, shrunk", Turned(20, 15, 10, 7, 30)},
      {"turned, partly off the top left", Turned(3.3f, 2.6f, 26, 18, 30)},
      {"turned, partly off the bottom right", Turned(37.7f, 28.2f, 26, 18, -60)},
      {"turned, bigger than the target", Turned(20, 15, 90, 70, 17)},
      {"turned, wholly off the target", Turned(80, 15, 10, 8, 30)},
      {"colour per corner", shaded},
      {"sheared", sheared},
      {"kite", kite},
      {"axis-aligned on whole pixels", Turned(20, 15, 16, 8, 0)},
      {"axis-aligned on half pixels", Turned(20.5f, 15.5f, 16, 8, 0)},
      {"wrapped", Turned(20.2f, 15.1f, 28, 20, 25, -6, -3, 14, 7)},
      {"mirror-addressed", Turned(20.2f, 15.1f, 28, 20, 25, -6, -3, 14, 7), D3DTADDRESS_MIRROR, D3DTADDRESS_MIRROR},
      {"clamped", Turned(20.2f, 15.1f, 28, 20, 25, -6, -3, 14, 7), D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP},
      {"clamped across, wrapped down", Turned(20.2f, 15.1f, 28, 20, 65, -6, -3, 14, 7), D3DTADDRESS_CLAMP,
       D3DTADDRESS_WRAP},
      {"triangle, clockwise", Triangle(V(3.2f, 2.7f, 0, 0), V(35.9f, 9.1f, 1, 0.25f), V(11.4f, 27.3f, 0.5f, 1))},
      {"triangle, counter-clockwise", Triangle(V(3.2f, 2.7f, 0, 0), V(11.4f, 27.3f, 0.5f, 1), V(35.9f, 9.1f, 1, 0.25f))},
      {"triangle with a flat top on pixel centres", Triangle(V(4, 3, 0, 0), V(30, 3, 1, 0), V(17, 25, 0.5f, 1))},
      {"triangle with a flat bottom on pixel centres", Triangle(V(17, 3, 0.5f, 0), V(30, 25, 1, 1), V(4, 25, 0, 1))},
      {"sliver", Triangle(V(1.1f, 1.3f, 0, 0), V(38.7f, 27.9f, 1, 1), V(1.6f, 2.2f, 0, 0.1f))},
      {"almost flat", Triangle(V(0.5f, 9.95f, 0, 0), V(39.5f, 10.05f, 1, 0), V(20.0f, 10.3f, 0.5f, 1))},
      {"vertices far away", Triangle(V(-5000.3f, -3000.7f, -40, -20), V(7000.1f, 21.4f, 60, 1),
                                     V(15.2f, 9000.9f, 1, 80))},
      {"tiny, between pixel centres", Triangle(V(10.2f, 10.2f, 0, 0), V(10.8f, 10.3f, 1, 0), V(10.4f, 10.8f, 0, 1))},
      {"huge texture coordinates", Triangle(V(2.5f, 2.5f, 1000, 2000), V(37.5f, 4.5f, 1000.5f, 2000),
                                            V(6.5f, 27.5f, 1000, 2000.75f))},
  };
}

// Each case's diffuse colour goes to every corner but those of the "colour
// per corner" shape.
const StageCase kStages[] = {
    {"keyed sprite", D3DTOP_MODULATE, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFFC08040, true},
    {"translucent", D3DTOP_MODULATE, kTex, kDif, D3DTOP_MODULATE, kTex, kDif, 0x80FFFFFF, true},
    {"plain copy", D3DTOP_SELECTARG1, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFFFFFFFF, false},
    {"modulated by white", D3DTOP_MODULATE, kTex, kDif, D3DTOP_MODULATE, kTex, kDif, 0xFFFFFFFF, true},
    {"added colour", D3DTOP_ADD, kTex, kDif, D3DTOP_MODULATE, kTex, kDif, 0xC0604020, true},
    {"doubled", D3DTOP_MODULATE2X, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFF90A0B0, false},
    {"diffuse fill", D3DTOP_SELECTARG2, kTex, kDif, D3DTOP_DISABLE, kTex, kDif, 0x7F336699, true},
    {"stage disabled", D3DTOP_DISABLE, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0x40A0B0C0, true},
    {"complemented texel", D3DTOP_MODULATE, kTex | D3DTA_COMPLEMENT, kDif, D3DTOP_SELECTARG2, kTex,
     kFac | D3DTA_COMPLEMENT, 0xFFFFFFFF, true},
    {"replicated alpha", D3DTOP_SELECTARG1, kTex | D3DTA_ALPHAREPLICATE, kDif, D3DTOP_SELECTARG1, kTex, kDif,
     0xFFFFFFFF, false},
    {"texture alpha blend", D3DTOP_BLENDTEXTUREALPHA, kDif, kFac, D3DTOP_SELECTARG2, kTex, kDif, 0xFF102030, true},
    {"additive blend", D3DTOP_MODULATE, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFFFFFFFF, true, D3DBLEND_ONE,
     D3DBLEND_ONE},
    {"destination colour", D3DTOP_MODULATE, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFFFFFFFF, true,
     D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTALPHA, D3DBLENDOP_REVSUBTRACT},
    {"alpha test over blend", D3DTOP_MODULATE, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFFFFFFFF, true,
     D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, true, D3DCMP_GREATER, 0x7F},
    {"alpha test alone", D3DTOP_SELECTARG1, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFFFFFFFF, false,
     D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, true, D3DCMP_EQUAL, 0},
    {"clockwise culled", D3DTOP_MODULATE, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFFFFFFFF, true,
     D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, false, D3DCMP_ALWAYS, 0, D3DCULL_CW},
    {"counter-clockwise culled", D3DTOP_MODULATE, kTex, kDif, D3DTOP_SELECTARG1, kTex, kDif, 0xFFFFFFFF, true,
     D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, false, D3DCMP_ALWAYS, 0, D3DCULL_CCW},
};

// 64-bit FNV-1a, carried on over several buffers.
std::uint64_t Fnv1a(const std::vector<BYTE>& bytes, std::uint64_t h = 0xCBF29CE484222325ull) {
  for (BYTE b : bytes) {
    h ^= b;
    h *= 0x100000001B3ull;
  }
  return h;
}

class Raster : public DeviceTest<kTargetW, kTargetH> {
 protected:
  // The quad row loops off: axis-aligned quads reach the rasteriser too.
  void SetUp() override {
    DeviceTest::SetUp();
    GfxD3DSettings().quadFastPath = false;
  }

  // Draws the shape over the same starting bytes; the target's bytes
  // afterwards.
  std::vector<BYTE> Draw(GfxPixels* target, const Shape& s) {
    PaintTarget(target);
    EXPECT_EQ(dev->BeginScene(), D3D_OK);
    if (s.strip)
      EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, s.v.data(), sizeof(Vertex)), D3D_OK);
    else
      EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, s.v.data(), sizeof(Vertex)), D3D_OK);
    EXPECT_EQ(dev->EndScene(), D3D_OK);
    return target->bytes;
  }

  // The geometry drawn under every stage case, its diffuse colour the case's
  // unless the shape brings colours of its own.
  std::uint64_t DrawStages(GfxPixels* target, Geometry g, const StageCase* stages, size_t count) {
    const bool ownColours = std::string(g.name) == "colour per corner";
    std::uint64_t h = Fnv1a({});
    for (size_t i = 0; i < count; ++i) {
      if (!ownColours)
        for (Vertex& v : g.shape.v) v.diffuse = stages[i].diffuse;
      SetStates(stages[i], g);
      h = Fnv1a(Draw(target, g.shape), h);
    }
    return h;
  }
};

TEST_F(Raster, EveryShapeUnderEveryStageStateKeepsItsPixels) {
  const std::uint64_t expected[] = {
      0x258f98d77d71238eull, 0xac5d700b0be132b7ull, 0xbbda237cdcc67ee4ull, 0xe6098bf6cdb2469aull,
      0x6c97ae615b6b591ull, 0x815ed84b22c98e52ull, 0xac1c5e357821e65bull, 0x1e10c8e0d75d48d7ull,
      0x5843c73caadce0bull, 0xc2db7f24cb6296e5ull, 0xdc93070e95e3a415ull, 0x612fbdc1a19ebc98ull,
      0x78461f59813b7be1ull, 0xa124a124705be16eull, 0x286b70a699e584ccull, 0xa967f355ca491100ull,
      0x4188db099ea3db2cull, 0x7a7c4ef79379e23full, 0x30e2e47636e0f2dbull, 0x6440f4b0dc0f3501ull,
      0x8f907a3149274681ull, 0x174093fab640c87aull, 0x118d9d142c878c84ull, 0xe3fe2675c10e94e8ull,
      0x50c46ac12d0322d1ull, 0x1870b151e3db5ba0ull, 0xc2db7f24cb6296e5ull, 0x9518b55c4f4ccaaaull,
  };
  GfxPixels* target = Target(D3DFMT_X8R8G8B8);
  ASSERT_NE(target, nullptr);
  dev->SetTexture(0, Texture(D3DFMT_A8R8G8B8));
  const std::vector<Geometry> geometries = Geometries();
  for (size_t i = 0; i < geometries.size(); ++i) {
    SCOPED_TRACE(geometries[i].name);
    const std::uint64_t h = DrawStages(target, geometries[i], kStages, std::size(kStages));
    ASSERT_LT(i, std::size(expected));
    EXPECT_EQ(h, expected[i]) << "0x" << std::hex << h << "ull,";
  }
}

TEST_F(Raster, EveryTextureAndTargetFormatKeepsItsPixels) {
  // Per target format, over every texture format, two shapes and two blends.
  const std::uint64_t expected[] = {
      0xec68da85959516dcull, 0x8501bca34345ddcbull, 0x69bb43d87e3674e5ull, 0x62cf46723c2d768bull,
      0x2acb2baa2b90088bull, 0x3b11bc8c87ca2c5bull,
  };
  const StageCase* stages[] = {&kStages[0], &kStages[11]};  // keyed sprite, additive blend
  const std::vector<Geometry> all = Geometries();
  const Geometry geometries[] = {all[1], all[7], all[10]};
  for (size_t f = 0; f < std::size(kFormats); ++f) {
    SCOPED_TRACE(::testing::Message() << "target " << kFormats[f]);
    GfxPixels* target = Target(kFormats[f]);
    ASSERT_NE(target, nullptr);
    std::uint64_t h = Fnv1a({});
    for (D3DFORMAT texFormat : kFormats) {
      dev->SetTexture(0, Texture(texFormat));
      for (const StageCase* s : stages)
        for (const Geometry& g : geometries) h = h * 0x100000001B3ull + DrawStages(target, g, s, 1);
    }
    EXPECT_EQ(h, expected[f]) << "0x" << std::hex << h << "ull,";
  }
}

TEST_F(Raster, ShapesWithoutATextureOrWithAnOddOneKeepTheirPixels) {
  // No texture: the stage sees opaque black.  A texture of odd sizes: texel
  // edges fall anywhere.
  const std::uint64_t expected[] = {0x4ecc29252f5b30ccull, 0x409648c5151bb9ecull};
  GfxPixels* target = Target(D3DFMT_A8R8G8B8);
  ASSERT_NE(target, nullptr);
  const std::vector<Geometry> all = Geometries();
  const Geometry geometries[] = {all[0], all[10], all[15], all[19]};
  IDirect3DTexture9* textures[] = {nullptr, Texture(D3DFMT_A8R8G8B8, 5, 3)};
  for (size_t t = 0; t < std::size(textures); ++t) {
    SCOPED_TRACE(t);
    dev->SetTexture(0, textures[t]);
    std::uint64_t h = Fnv1a({});
    for (const Geometry& g : geometries) h = h * 31 + DrawStages(target, g, kStages, std::size(kStages));
    EXPECT_EQ(h, expected[t]) << "0x" << std::hex << h << "ull,";
  }
}

TEST_F(Raster, ATextureDrawnOntoItselfReadsTexelsAsTheyAreWhenReached) {
  // The rasteriser reads each texel just before it writes its pixel, so
  // texels drawn over earlier in the same triangle come back changed.
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(dev->CreateTexture(kTargetW, kTargetH, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t,
                               nullptr),
            D3D_OK);
  textures.push_back(t);
  ASSERT_EQ(dev->SetRenderTarget(0, t->Level()), D3D_OK);
  dev->SetTexture(0, t);
  Geometry g{"", Turned(20.3f, 14.6f, 30, 20, 30)};
  for (Vertex& v : g.shape.v) {  // a shifted copy: pixel (x, y) shows texel (x - 1, y - 1)
    v.u = (v.x - 1.0f) / kTargetW;
    v.v = (v.y - 1.0f) / kTargetH;
  }
  const std::uint64_t h = DrawStages(&t->Pixels(), g, kStages, 3);
  EXPECT_EQ(h, 0xee1888804f100cecull) << "0x" << std::hex << h << "ull,";
}

TEST_F(Raster, TheRotationEffectsFullScreenQuadKeepsItsPixels) {
  // The drawing layer's rotation: the whole target as one quad turned about
  // its centre, corners half a pixel off, the usual blend.
  const std::uint64_t expected[] = {0x211684fac022ec54ull, 0x9933924678608879ull, 0x1e52315b99f142a2ull};
  GfxPixels* target = Target(D3DFMT_X8R8G8B8);
  ASSERT_NE(target, nullptr);
  IDirect3DTexture9* tex = Texture(D3DFMT_X8R8G8B8, 64, 32);
  dev->SetTexture(0, tex);
  const int angles[] = {30, 45, 271};
  for (size_t i = 0; i < std::size(angles); ++i) {
    const float theta = static_cast<float>(angles[i] * 3.14159265358979323846 / 180);
    const float sn = std::sin(theta), cs = std::cos(theta);
    const float cx = kTargetW / 2, cy = kTargetH / 2;
    Geometry g{"", Shape{}};
    const float corners[4][2] = {{0, 0}, {0, kTargetH}, {kTargetW, 0}, {kTargetW, kTargetH}};
    const float uv[4][2] = {{0, 0}, {0, 30.0f / 32}, {40.0f / 64, 0}, {40.0f / 64, 30.0f / 32}};
    for (int k = 0; k < 4; ++k) {
      const float ex = corners[k][0] - cx, ey = corners[k][1] - cy;
      g.shape.v.push_back(Vertex{ex * cs - ey * sn + cx - 0.5f, ex * sn + ey * cs + cy - 0.5f, 0, 1, 0xFFFFFFFF,
                                 uv[k][0], uv[k][1]});
    }
    const std::uint64_t h = DrawStages(target, g, kStages, 2);
    EXPECT_EQ(h, expected[i]) << angles[i] << " degrees: 0x" << std::hex << h << "ull,";
  }
}

}  // namespace
