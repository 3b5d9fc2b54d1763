// What the tests of the Direct3D device's drawing share: the vertex of
// pre-transformed textured quads, the stage-state cases, the formats, a
// texture whose texels run through every kind of alpha, and a fixture that
// makes the device, its textures and render targets.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/d3d9.h"

namespace gfxdraw {

struct Vertex {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr UINT kTexW = 8, kTexH = 4;

// Stage 0's operations and the render states of one draw.
struct StageCase {
  const char* name;
  DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
  D3DCOLOR diffuse;
  bool blend;
  DWORD srcBlend = D3DBLEND_SRCALPHA, destBlend = D3DBLEND_INVSRCALPHA, blendOp = D3DBLENDOP_ADD;
  bool alphaTest = false;
  DWORD alphaFunc = D3DCMP_ALWAYS, alphaRef = 0;
  DWORD cull = D3DCULL_NONE;
};

constexpr DWORD kTex = D3DTA_TEXTURE, kDif = D3DTA_DIFFUSE, kFac = D3DTA_TFACTOR;

inline constexpr D3DFORMAT kFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
                                         D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, D3DFMT_A4R4G4B4};

// Alpha values that take every branch of the blend: clear, opaque, between.
inline constexpr BYTE kAlphas[] = {0x00, 0xFF, 0x80, 0x40, 0xC0, 0x01, 0xFE, 0x7F};

// A windowed device with a targetW x targetH back buffer, the vertex format
// above and a texture factor set; the textures made through it are released
// at the end.
template <UINT targetW, UINT targetH>
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGfxD3DSettings();
    SetGfxDisplay(nullptr);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.BackBufferWidth = targetW;
    pp.BackBufferHeight = targetH;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
    ASSERT_EQ(dev->SetFVF(kFvf), D3D_OK);
    dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0xA0506070);
  }
  void TearDown() override {
    for (IDirect3DTexture9* t : textures) t->Release();
    if (dev) dev->Release();
    if (d3d) d3d->Release();
    ResetGfxD3DSettings();
  }

  // A texture whose texels differ in colour and run through kAlphas.
  IDirect3DTexture9* Texture(D3DFORMAT format, UINT w = kTexW, UINT h = kTexH) {
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(dev->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    if (!t) return nullptr;
    textures.push_back(t);
    for (UINT y = 0; y < h; ++y)
      for (UINT x = 0; x < w; ++x) {
        const DWORD i = y * w + x;
        t->Pixels().Write(x, y, (DWORD{kAlphas[(x + 3 * y) % 8]} << 24) | ((i * 0x2F1B37u + 0x406080u) & 0xFFFFFF));
      }
    return t;
  }
  // A render target of the format, set on the device.
  GfxPixels* Target(D3DFORMAT format) {
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(dev->CreateTexture(targetW, targetH, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &t, nullptr),
              D3D_OK);
    if (!t) return nullptr;
    textures.push_back(t);
    EXPECT_EQ(dev->SetRenderTarget(0, t->Level()), D3D_OK);
    return &t->Pixels();
  }
  // The stage case's states and the geometry's addressing modes.
  template <typename Geometry>
  void SetStates(const StageCase& s, const Geometry& g) {
    dev->SetTextureStageState(0, D3DTSS_COLOROP, s.colorOp);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, s.colorArg1);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, s.colorArg2);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, s.alphaOp);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, s.alphaArg1);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, s.alphaArg2);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, s.blend);
    dev->SetRenderState(D3DRS_SRCBLEND, s.srcBlend);
    dev->SetRenderState(D3DRS_DESTBLEND, s.destBlend);
    dev->SetRenderState(D3DRS_BLENDOP, s.blendOp);
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, s.alphaTest);
    dev->SetRenderState(D3DRS_ALPHAFUNC, s.alphaFunc);
    dev->SetRenderState(D3DRS_ALPHAREF, s.alphaRef);
    dev->SetRenderState(D3DRS_CULLMODE, s.cull);
    dev->SetSamplerState(0, D3DSAMP_ADDRESSU, g.addressU);
    dev->SetSamplerState(0, D3DSAMP_ADDRESSV, g.addressV);
  }
  // The same starting bytes before every draw, every byte different, so
  // that alpha and unused bits of the target take part.
  static void PaintTarget(GfxPixels* target) {
    for (size_t i = 0; i < target->bytes.size(); ++i) target->bytes[i] = static_cast<BYTE>(i * 149 + 17);
  }

  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* dev = nullptr;
  std::vector<IDirect3DTexture9*> textures;
};

}  // namespace gfxdraw
