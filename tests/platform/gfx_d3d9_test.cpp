// The software Direct3D-like device: formats, quads, blending, clears,
// presentation, device loss; the texture-from-file service; PNG frames.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/bmp.h"
#include "platform/gfx/d3dx.h"
#include "platform/gfx/png.h"
#include "tests/support/temp_dir.h"

namespace {

// Seven four-byte fields, 28 bytes in all, laid out in the order kFvf declares: a pre-transformed
// position with rhw, a diffuse colour and one texture coordinate pair. The 28 is the stride handed
// to SetStreamSource, and four vertices fill the 112-byte buffer Quad creates.
struct Vertex {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Each test gets a fresh 8 x 8 windowed device with a lockable X8R8G8B8 back buffer, no culling
// and source-alpha blending. The global settings are reset before and after, so a change such as
// quadFastPath or videoMemory cannot reach the next test.
class D3DDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGfxD3DSettings();
    SetGfxDisplay(nullptr);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.BackBufferWidth = 8;
    pp.BackBufferHeight = 8;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
    // Culling is off so the strip is drawn whatever its winding turns out to be.
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Result = source × source alpha + target × (1 − source alpha), so a texel of alpha 0 leaves
    // the target as it was.
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  }
  // The device is released before the Direct3D object that created it.
  void TearDown() override {
    if (dev) dev->Release();
    if (d3d) d3d->Release();
    ResetGfxD3DSettings();
  }

  // One mip level. EXPECT rather than ASSERT because ASSERT cannot return a value; on failure the
  // result is null. The caller owns the returned reference and must Release it.
  IDirect3DTexture9* Texture(UINT w, UINT h, D3DFORMAT fmt, D3DPOOL pool, DWORD usage = 0) {
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(dev->CreateTexture(w, h, 1, usage, fmt, pool, &t, nullptr), D3D_OK);
    return t;
  }
  // Draws the texture's (sx, sy, sw, sh) onto (dx, dy, dw, dh) of the target.
  void Quad(IDirect3DTexture9* tex, int dx, int dy, int dw, int dh, float sx, float sy, float sw, float sh,
            D3DCOLOR diffuse = 0xFFFFFFFF) {
    // The texture size turns texel coordinates into normalised u,v: sx = 1 on a 4-wide texture
    // gives u = 0.25.
    const float tw = static_cast<float>(tex->Pixels().width), th = static_cast<float>(tex->Pixels().height);
    // Shifting by half a pixel puts pixel centres exactly on texel centres, so texels copy without
    // sampling between neighbours. With dx = 1 and dw = 4, x runs from 0.5 to 4.5 and covers
    // pixels 1 to 4.
    const float x0 = dx - 0.5f, y0 = dy - 0.5f, x1 = dx + dw - 0.5f, y1 = dy + dh - 0.5f;
    // Top-left, bottom-left, top-right, bottom-right makes a two-triangle strip over the
    // rectangle. A negative sw makes u fall from left to right, which mirrors the picture.
    Vertex v[4] = {{x0, y0, 0, 1, diffuse, sx / tw, sy / th},
                   {x0, y1, 0, 1, diffuse, sx / tw, (sy + sh) / th},
                   {x1, y0, 0, 1, diffuse, (sx + sw) / tw, sy / th},
                   {x1, y1, 0, 1, diffuse, (sx + sw) / tw, (sy + sh) / th}};
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(dev->CreateVertexBuffer(112, D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    void* p = nullptr;
    vb->Lock(0, 112, &p, 0);
    std::memcpy(p, v, 112);
    vb->Unlock();
    dev->SetTexture(0, tex);
    dev->SetStreamSource(0, vb, 0, 28);
    dev->SetFVF(kFvf);
    // Drawing has to sit between BeginScene and EndScene; the device refuses draws outside a
    // scene.
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    dev->EndScene();
    vb->Release();
  }
  // No reference is kept: the surface stays valid only while the device holds its own.
  IDirect3DSurface9* Back() {
    IDirect3DSurface9* s = nullptr;
    dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &s);
    s->Release();  // the device keeps its own reference
    return s;
  }

  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* dev = nullptr;
};

// Every seventh 16-bit value, unpacked to 32 bits and packed again, must come back unchanged.
TEST(D3DFormats, SixteenBitComponentsSurviveTheRoundTrip) {
  for (D3DFORMAT f : {D3DFMT_R5G6B5, D3DFMT_A1R5G5B5}) {
    for (DWORD v = 0; v < 0x10000; v += 7) {
      EXPECT_EQ(GfxPackColor(f, GfxUnpackColor(f, v)), v) << f << " " << v;
    }
  }
  // Packing to X8R8G8B8 forces the unused top byte to 0xFF.
  EXPECT_EQ(GfxPackColor(D3DFMT_X8R8G8B8, 0x00123456), 0xFF123456u);
  // 0x7FFF has its alpha bit clear, so it unpacks with alpha 0.
  EXPECT_EQ(GfxUnpackColor(D3DFMT_A1R5G5B5, 0x7FFF) >> 24, 0u);
}

TEST_F(D3DDevice, QuadCopiesTexelsExactlyAndMirrorsWithANegativeWidth) {
  IDirect3DTexture9* tex = Texture(4, 2, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  for (UINT x = 0; x < 4; ++x) {
    tex->Pixels().Write(x, 0, 0xFF000000u | (x + 1) * 0x10);
    tex->Pixels().Write(x, 1, 0xFF000000u | (x + 1) * 0x1000);
  }
  Quad(tex, 1, 1, 4, 2, 0, 0, 4, 2);
  GfxPixels& bb = Back()->Pixels();
  for (UINT x = 0; x < 4; ++x) {
    EXPECT_EQ(bb.Read(x + 1, 1), 0xFF000000u | (x + 1) * 0x10);
    EXPECT_EQ(bb.Read(x + 1, 2), 0xFF000000u | (x + 1) * 0x1000);
  }
  // The back buffer has not been cleared, and here it reads as opaque black.
  EXPECT_EQ(bb.Read(0, 1), 0xFF000000u);  // outside the quad: untouched
  EXPECT_EQ(bb.Read(5, 1), 0xFF000000u);
  // Mirrored: source columns 3, 2, 1, 0.
  Quad(tex, 0, 5, 4, 1, 4, 0, -4, 1);
  // u runs from 1 down to 0, so column x gets texel 3 − x, whose value is (4 − x) × 0x10.
  for (UINT x = 0; x < 4; ++x) EXPECT_EQ(bb.Read(x, 5), 0xFF000000u | (4 - x) * 0x10);
  tex->Release();
}

// Pixel x samples texel x − 2. Wrap maps −2 to texel 2 (value 3). Mirror maps −2 to texel 1 (value
// 2) and 5 to texel 2 (value 3). Clamp pins everything below 0 to texel 0 and everything above 3
// to texel 3.
TEST_F(D3DDevice, TextureAddressingWrapsMirrorsOrClampsInBothRasterPaths) {
  // Texels 1 2 3 4 across eight pixels from texel -2 to texel 6.
  IDirect3DTexture9* tex = Texture(4, 1, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  for (UINT x = 0; x < 4; ++x) tex->Pixels().Write(x, 0, 0xFF000000u | (x + 1));
  const struct {
    DWORD mode;
    DWORD expected[8];
  } cases[] = {
      {D3DTADDRESS_WRAP, {3, 4, 1, 2, 3, 4, 1, 2}},
      {D3DTADDRESS_MIRROR, {2, 1, 1, 2, 3, 4, 4, 3}},
      {D3DTADDRESS_CLAMP, {1, 1, 1, 2, 3, 4, 4, 4}},
  };
  for (bool rowLoops : {true, false})
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "mode " << c.mode << (rowLoops ? ", row loops" : ", rasteriser"));
      // Both drawing paths must give identical results for every addressing mode.
      GfxD3DSettings().quadFastPath = rowLoops;
      dev->SetSamplerState(0, D3DSAMP_ADDRESSU, c.mode);
      Quad(tex, 0, 0, 8, 1, -2, 0, 8, 1);
      for (UINT x = 0; x < 8; ++x) EXPECT_EQ(Back()->Pixels().Read(x, 0), 0xFF000000u | c.expected[x]) << x;
    }
  tex->Release();
}

TEST_F(D3DDevice, TransparentTexelsLeaveTheTargetAndDiffuseModulates) {
  // A known colour makes any pixel left untouched recognisable.
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
  IDirect3DTexture9* tex = Texture(2, 1, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  tex->Pixels().Write(0, 0, 0x00FFFFFF);  // transparent
  tex->Pixels().Write(1, 0, 0xFFC8C8C8);
  Quad(tex, 0, 0, 2, 1, 0, 0, 2, 1, 0xFF808080);
  GfxPixels& bb = Back()->Pixels();
  EXPECT_EQ(bb.Read(0, 0), 0xFF102030u);
  // 0xC8 × 0x80 / 255 = 200 × 128 / 255 ≈ 100 = 0x64 in each channel.
  EXPECT_EQ(bb.Read(1, 0), 0xFF646464u);  // 200 x 128 / 255
  // With the alpha operation modulating, a half-transparent diffuse alpha
  // blends half way; by default the texel's own alpha decides.
  tex->Pixels().Write(1, 0, 0xFFFFFFFF);
  // Alpha becomes texel alpha × diffuse alpha ≈ 0.5, so a white texel lands half way between the
  // target's 0x64 and 0xFF. Two steps of slack allow for rounding.
  dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  Quad(tex, 1, 0, 1, 1, 1, 0, 1, 1, 0x80FFFFFF);
  const D3DCOLOR c = bb.Read(1, 0);
  EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), 0x64 + (0xFF - 0x64) / 2, 2);
  tex->Release();
}

// A render target cannot be locked; its pixels are read through a same-sized system-memory surface
// and written back with UpdateSurface. The cleared value comes back with its alpha of 0x11 intact.
TEST_F(D3DDevice, RenderTargetsAreNotLockableButCopyToTheirTwin) {
  IDirect3DTexture9* rt = Texture(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
  D3DLOCKED_RECT lr{};
  EXPECT_EQ(rt->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);
  IDirect3DSurface9 *level = nullptr, *twin = nullptr;
  rt->GetSurfaceLevel(0, &level);
  ASSERT_EQ(dev->SetRenderTarget(0, level), D3D_OK);
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x11223344, 1.0f, 0);
  ASSERT_EQ(dev->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &twin, nullptr), D3D_OK);
  ASSERT_EQ(dev->GetRenderTargetData(level, twin), D3D_OK);
  ASSERT_EQ(twin->LockRect(&lr, nullptr, 0), D3D_OK);
  EXPECT_EQ(*static_cast<DWORD*>(lr.pBits), 0x11223344u);
  *static_cast<DWORD*>(lr.pBits) = 0xFFABCDEF;
  twin->UnlockRect();
  ASSERT_EQ(dev->UpdateSurface(twin, nullptr, level, nullptr), D3D_OK);
  EXPECT_EQ(level->Pixels().Read(0, 0), 0xFFABCDEFu);
  // A texture of system memory cannot be drawn from.
  IDirect3DTexture9* sys = Texture(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, D3DUSAGE_DYNAMIC);
  EXPECT_EQ(dev->SetTexture(0, sys), D3DERR_INVALIDCALL);
  sys->Release();
  twin->Release();
  level->Release();
  rt->Release();
}

// The budget holds exactly one 64 × 64 four-byte texture (16384 bytes). Even a 1 × 1 texture then
// fails, until the first is released and its memory returns.
TEST_F(D3DDevice, VideoMemoryRunsOutForDefaultPoolTextures) {
  GfxD3DSettings().videoMemory = 64 * 64 * 4;
  IDirect3DTexture9* a = Texture(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
  IDirect3DTexture9* b = nullptr;
  EXPECT_EQ(dev->CreateTexture(1, 1, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &b, nullptr),
            D3DERR_OUTOFVIDEOMEMORY);
  a->Release();
  EXPECT_EQ(dev->CreateTexture(1, 1, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &b, nullptr), D3D_OK);
  b->Release();
}

TEST_F(D3DDevice, PresentShowsTheBackBufferAndALostDeviceResetsOnlyWhenAllIsReleased) {
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  MemoryDisplay* display = GetMemoryDisplay();
  ASSERT_NE(display, nullptr);
  // The display frame holds 0xRRGGBB with the alpha dropped, so 0xFF0000FF shows as 0x0000FF.
  EXPECT_EQ(display->LastFrame().At(7, 7), 0x0000FFu);

  IDirect3DTexture9* rt = Texture(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
  dev->SimulateDeviceLoss();
  EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
  dev->SetDeviceRecoverable();
  // A lost device reports DEVICELOST until it becomes recoverable; after that it reports
  // DEVICENOTRESET until Reset succeeds.
  EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // Reusing the current parameters makes Reset keep the same back buffer size and format.
  D3DPRESENT_PARAMETERS pp = dev->PresentParameters();
  EXPECT_EQ(dev->Reset(&pp), D3DERR_INVALIDCALL);  // the render target is still alive
  rt->Release();
  EXPECT_EQ(dev->Reset(&pp), D3D_OK);
  EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
}

TEST_F(D3DDevice, EveryPresentShowsTheBackBufferAsItIsThen) {
  // The device keeps its frame's storage between presents: each present must
  // still show the current pixels, and a reset to another size the new size.
  MemoryDisplay* display = GetMemoryDisplay();
  ASSERT_NE(display, nullptr);
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // The rectangle covers pixels 6 and 7, so (7, 7) changes and (5, 5) keeps the blue of the first
  // clear.
  RECT corner{6, 6, 8, 8};
  dev->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0);
  ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  GfxFrame f = display->LastFrame();
  EXPECT_EQ(f.At(7, 7), 0x123456u);
  EXPECT_EQ(f.At(5, 5), 0x0000FFu);
  EXPECT_EQ(display->FrameCount(), 2);
  D3DPRESENT_PARAMETERS pp = dev->PresentParameters();
  pp.BackBufferWidth = 3;
  pp.BackBufferHeight = 2;
  pp.BackBufferFormat = D3DFMT_R5G6B5;
  // Full red survives 5-6-5 packing because a full five-bit channel expands back to 0xFF.
  ASSERT_EQ(dev->Reset(&pp), D3D_OK);
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  f = display->LastFrame();
  ASSERT_EQ(f.width, 3);
  ASSERT_EQ(f.height, 2);
  EXPECT_EQ(f.pixels, std::vector<std::uint32_t>(6, 0xFF0000u));
}

TEST_F(D3DDevice, DrawsOutsideASceneAndBeyondTheBufferAreRefused) {
  IDirect3DVertexBuffer9* vb = nullptr;
  // 56 bytes hold two 28-byte vertices, but a two-triangle strip needs four.
  dev->CreateVertexBuffer(56, 0, kFvf, D3DPOOL_MANAGED, &vb, nullptr);
  dev->SetStreamSource(0, vb, 0, 28);
  dev->SetFVF(kFvf);
  EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);  // no scene
  dev->BeginScene();
  EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);  // 4 vertices, 2 in the buffer
  dev->EndScene();
  vb->Release();
}

TEST(D3DX, FileTextureKeysOneColourAndKeepsThePictureAtTheTopLeft) {
  testsupport::ScopedTempDir dir;
  ResetGfxD3DSettings();
  SetGfxDisplay(nullptr);
  DibImage img;
  img.width = 3;
  img.height = 1;
  img.bitsPerPixel = 24;
  img.stride = 12;
  // Rows are stored blue, green, red and padded to 12 bytes. The third pixel differs from the
  // magenta key only in its red byte (0xFE), so it stays opaque.
  img.bits = {0xFF, 0x00, 0xFF, 0x10, 0x20, 0x30, 0xFF, 0x00, 0xFE, 0, 0, 0};  // magenta, (30,20,10), near magenta
  const std::vector<BYTE> file = WriteBmp(img);
  // The loader's relative name "k.bmp" resolves inside the scoped directory.
  testsupport::WriteHostFile(dir.path() + "/k.bmp", std::vector<uint8_t>(file.begin(), file.end()));
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS pp{};
  pp.Windowed = TRUE;
  pp.SwapEffect = D3DSWAPEFFECT_COPY;
  IDirect3DDevice9* dev = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
  IDirect3DTexture9* tex = nullptr;
  // The 4 × 2 texture is larger than the 3 × 1 picture. With no filter, the picture sits at the
  // top left and the rest reads as transparent black. Pixels matching the colour key 0xFFFF00FF
  // become 0x00000000.
  ASSERT_EQ(D3DXCreateTextureFromFileEx(dev, "k.bmp", 4, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                        D3DX_DEFAULT, 0xFFFF00FF, nullptr, nullptr, &tex),
            D3D_OK);
  GfxPixels& px = tex->Pixels();
  EXPECT_EQ(px.Read(0, 0), 0x00000000u);
  EXPECT_EQ(px.Read(1, 0), 0xFF302010u);
  EXPECT_EQ(px.Read(2, 0), 0xFFFE00FFu);
  EXPECT_EQ(px.Read(3, 0), 0x00000000u);  // beyond the picture
  EXPECT_EQ(px.Read(0, 1), 0x00000000u);
  tex->Release();
  EXPECT_EQ(D3DXCreateTextureFromFileEx(dev, "missing.bmp", 4, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr, &tex),
            D3DXERR_INVALIDDATA);
  EXPECT_EQ(tex, nullptr);
  dev->Release();
  d3d->Release();
}

TEST(PngFiles, FramesSaveAndLoadBackExactly) {
  testsupport::ScopedTempDir dir;
  const std::uint32_t pixels[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000};
  ASSERT_TRUE(SavePng("frame.png", pixels, 3, 2, 3));
  std::vector<std::uint32_t> back;
  int w = 0, h = 0;
  ASSERT_TRUE(LoadPng("frame.png", back, &w, &h));
  ASSERT_EQ(w, 3);
  ASSERT_EQ(h, 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back[static_cast<size_t>(i)], pixels[i]);
  // A width of zero is refused.
  EXPECT_FALSE(SavePng("frame2.png", pixels, 0, 2, 3));
}

}  // namespace
