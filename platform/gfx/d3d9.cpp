#include "platform/gfx/d3d9.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/gfx/pixel_codec.h"
#include "platform/gfx/pixel_copy.h"

struct GfxD3DShared {
  std::uint64_t vramUsed = 0;
  int defaultResources = 0;  // live default-pool resources made by the program
};

namespace {
GfxD3DConfig g_config;

int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

int A(D3DCOLOR c) { return static_cast<int>(c >> 24); }
int R(D3DCOLOR c) { return static_cast<int>((c >> 16) & 0xFF); }
int G(D3DCOLOR c) { return static_cast<int>((c >> 8) & 0xFF); }
int B(D3DCOLOR c) { return static_cast<int>(c & 0xFF); }
D3DCOLOR Argb(int a, int r, int g, int b) {
  return (static_cast<DWORD>(a) << 24) | (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) |
         static_cast<DWORD>(b);
}

bool IsPow2(UINT v) { return v != 0 && (v & (v - 1)) == 0; }
}  // namespace

GfxD3DConfig& GfxD3DSettings() { return g_config; }
void ResetGfxD3DSettings() { g_config = GfxD3DConfig(); }

D3DCAPS9 GfxD3DCaps() {
  D3DCAPS9 caps{};
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.Caps2 = g_config.dynamicTextures ? D3DCAPS2_DYNAMICTEXTURES : 0;
  caps.Caps3 = g_config.discardSwap ? D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD : 0;
  caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
  caps.TextureCaps = (g_config.pow2 ? D3DPTEXTURECAPS_POW2 : 0) |
                     (g_config.squareOnly ? D3DPTEXTURECAPS_SQUAREONLY : 0);
  caps.MaxTextureWidth = g_config.maxTextureWidth;
  caps.MaxTextureHeight = g_config.maxTextureHeight;
  caps.MaxTextureBlendStages = 8;
  caps.MaxSimultaneousTextures = 8;
  return caps;
}

// ---- formats ---------------------------------------------------------------

int GfxFormatBytes(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      return 4;
    case D3DFMT_R8G8B8:
      return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
      return 2;
    case D3DFMT_P8:
      return 1;
    default:
      return 0;
  }
}

DWORD GfxPackColor(D3DFORMAT format, D3DCOLOR c) {
  if (format == D3DFMT_R8G8B8) return gfxpx::Pack<D3DFMT_R8G8B8>(c);
  DWORD v = 0;
  gfxpx::WithFormat(format, [&](auto f) { v = gfxpx::Pack<decltype(f)::value>(c); });
  return v;
}

D3DCOLOR GfxUnpackColor(D3DFORMAT format, DWORD v) {
  if (format == D3DFMT_R8G8B8) return gfxpx::Unpack<D3DFMT_R8G8B8>(v);
  D3DCOLOR c = 0;
  gfxpx::WithFormat(format, [&](auto f) { c = gfxpx::Unpack<decltype(f)::value>(v); });
  return c;
}

void GfxPixels::Allocate(D3DFORMAT fmt, UINT w, UINT h) {
  format = fmt;
  width = w;
  height = h;
  const int bpp = GfxFormatBytes(fmt);
  pitch = static_cast<INT>(((static_cast<size_t>(w) * bpp + 3) / 4) * 4);
  bytes.assign(static_cast<size_t>(pitch) * h, 0);
}

int GfxPixels::BytesPerPixel() const { return GfxFormatBytes(format); }

D3DCOLOR GfxPixels::Read(UINT x, UINT y) const {
  const BYTE* p = bytes.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * BytesPerPixel();
  switch (BytesPerPixel()) {
    case 4: {
      DWORD v;
      std::memcpy(&v, p, 4);
      return GfxUnpackColor(format, v);
    }
    case 3:
      return Argb(255, p[2], p[1], p[0]);
    case 2: {
      WORD v;
      std::memcpy(&v, p, 2);
      return GfxUnpackColor(format, v);
    }
    default:
      return 0;
  }
}

void GfxPixels::Write(UINT x, UINT y, D3DCOLOR argb) {
  BYTE* p = bytes.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * BytesPerPixel();
  const DWORD v = GfxPackColor(format, argb);
  switch (BytesPerPixel()) {
    case 4:
      std::memcpy(p, &v, 4);
      break;
    case 3:
      p[0] = static_cast<BYTE>(v);
      p[1] = static_cast<BYTE>(v >> 8);
      p[2] = static_cast<BYTE>(v >> 16);
      break;
    case 2: {
      const WORD w = static_cast<WORD>(v);
      std::memcpy(p, &w, 2);
      break;
    }
    default:
      break;
  }
}

void GfxSurfaceFrameInto(IDirect3DSurface9* surface, GfxFrame* f) {
  if (!surface) {
    f->width = f->height = 0;
    f->pixels.clear();
    return;
  }
  const GfxPixels& px = surface->Pixels();
  f->width = static_cast<int>(px.width);
  f->height = static_cast<int>(px.height);
  // Same size as last time: the storage is kept, every pixel is written below.
  f->pixels.resize(static_cast<size_t>(f->width) * f->height);
  std::uint32_t* out = f->pixels.data();
  const bool known = gfxpx::WithFormat(px.format, [&](auto fmt) {
    constexpr D3DFORMAT F = decltype(fmt)::value;
    constexpr int bpp = gfxpx::Bytes<F>();
    for (UINT y = 0; y < px.height; ++y) {
      const BYTE* row = px.bytes.data() + static_cast<size_t>(y) * px.pitch;
      std::uint32_t* o = out + static_cast<size_t>(y) * px.width;
#if defined(__SSE2__)
      if constexpr (gfxpx::HasLanes16(F)) {
        // 16-bit rows widened eight pixels at a time, then the alpha dropped.
        gfxpx::UnpackRow16<F>(row, static_cast<int>(px.width), o);
        for (UINT x = 0; x < px.width; ++x) o[x] &= 0xFFFFFF;
        continue;
      }
#endif
      for (UINT x = 0; x < px.width; ++x) o[x] = gfxpx::Unpack<F>(gfxpx::Load<F>(row + x * bpp)) & 0xFFFFFF;
    }
  });
  if (!known)
    for (UINT y = 0; y < px.height; ++y)
      for (UINT x = 0; x < px.width; ++x) out[static_cast<size_t>(y) * px.width + x] = px.Read(x, y) & 0xFFFFFF;
}

GfxFrame GfxSurfaceFrame(IDirect3DSurface9* surface) {
  GfxFrame f;
  GfxSurfaceFrameInto(surface, &f);
  return f;
}

// ---- resources ---------------------------------------------------------------

IDirect3DResource9::~IDirect3DResource9() {
  if (m_shared) {
    m_shared->vramUsed -= m_vram;
    if (m_pool == D3DPOOL_DEFAULT) --m_shared->defaultResources;
  }
}

ULONG IDirect3DSurface9::AddRef() { return m_container ? m_container->AddRef() : GfxObject::AddRef(); }
ULONG IDirect3DSurface9::Release() { return m_container ? m_container->Release() : GfxObject::Release(); }

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = m_desc;
  return D3D_OK;
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
  if (!locked || m_locked || !m_lockable) return D3DERR_INVALIDCALL;
  GfxPixels& px = *m_pixels;
  size_t offset = 0;
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(px.width) ||
        rect->bottom > static_cast<LONG>(px.height) || rect->left >= rect->right || rect->top >= rect->bottom)
      return D3DERR_INVALIDCALL;
    offset = static_cast<size_t>(rect->top) * px.pitch + static_cast<size_t>(rect->left) * px.BytesPerPixel();
  }
  locked->Pitch = px.pitch;
  locked->pBits = px.bytes.data() + offset;
  m_locked = true;
  return D3D_OK;
}

HRESULT IDirect3DSurface9::UnlockRect() {
  if (!m_locked) return D3DERR_INVALIDCALL;
  m_locked = false;
  return D3D_OK;
}

IDirect3DTexture9::IDirect3DTexture9() : m_level(new IDirect3DSurface9()) { m_level->m_container = this; }
IDirect3DTexture9::~IDirect3DTexture9() {
  m_level->m_container = nullptr;
  m_level->GfxObject::Release();
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
  if (!surface || level != 0) return D3DERR_INVALIDCALL;
  AddRef();
  *surface = m_level;
  return D3D_OK;
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (level != 0) return D3DERR_INVALIDCALL;
  return m_level->GetDesc(desc);
}

HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (level != 0) return D3DERR_INVALIDCALL;
  return m_level->LockRect(locked, rect, flags);
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level) {
  if (level != 0) return D3DERR_INVALIDCALL;
  return m_level->UnlockRect();
}

HRESULT IDirect3DVertexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD) {
  if (!data || m_locked || offset > m_data.size()) return D3DERR_INVALIDCALL;
  if (size != 0 && size > m_data.size() - offset) return D3DERR_INVALIDCALL;
  *data = m_data.data() + offset;
  m_locked = true;
  return D3D_OK;
}
HRESULT IDirect3DVertexBuffer9::Unlock() {
  if (!m_locked) return D3DERR_INVALIDCALL;
  m_locked = false;
  return D3D_OK;
}
HRESULT IDirect3DIndexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD) {
  if (!data || m_locked || offset > m_data.size()) return D3DERR_INVALIDCALL;
  if (size != 0 && size > m_data.size() - offset) return D3DERR_INVALIDCALL;
  *data = m_data.data() + offset;
  m_locked = true;
  return D3D_OK;
}
HRESULT IDirect3DIndexBuffer9::Unlock() {
  if (!m_locked) return D3DERR_INVALIDCALL;
  m_locked = false;
  return D3D_OK;
}

// ---- Direct3D object -------------------------------------------------------------

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  if (g_config.createFails || sdkVersion != D3D_SDK_VERSION) return nullptr;
  return new IDirect3D9();
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
  if (adapter != 0 || !mode) return D3DERR_INVALIDCALL;
  GfxDisplayMode m = GetGfxDisplay().CurrentMode();
  mode->Width = static_cast<UINT>(m.width);
  mode->Height = static_cast<UINT>(m.height);
  mode->RefreshRate = static_cast<UINT>(m.refreshRate);
  mode->Format = m.bitsPerPixel == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
  return D3D_OK;
}

HRESULT IDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* id) {
  if (adapter != 0 || !id) return D3DERR_INVALIDCALL;
  std::memset(id, 0, sizeof(*id));
  std::snprintf(id->Driver, sizeof(id->Driver), "%s", "mirelune-soft");
  std::snprintf(id->Description, sizeof(id->Description), "%s", "Mirelune software renderer");
  std::snprintf(id->DeviceName, sizeof(id->DeviceName), "%s", "\\\\.\\DISPLAY1");
  id->DriverVersion.QuadPart = 1;
  return D3D_OK;
}

HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
  if (adapter != 0 || !caps || type != D3DDEVTYPE_HAL || g_config.capsFail) return D3DERR_INVALIDCALL;
  *caps = GfxD3DCaps();
  return D3D_OK;
}

HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
  if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  if (resourceType != D3DRTYPE_SURFACE && resourceType != D3DRTYPE_TEXTURE) return D3DERR_NOTAVAILABLE;
  if (usage & D3DUSAGE_DEPTHSTENCIL) return D3DERR_NOTAVAILABLE;
  // Textures have one level and no displacement maps; dynamic textures only
  // while the adapter offers them.
  if (usage & (D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_DMAP)) return D3DERR_NOTAVAILABLE;
  if ((usage & D3DUSAGE_DYNAMIC) && resourceType == D3DRTYPE_TEXTURE && !g_config.dynamicTextures)
    return D3DERR_NOTAVAILABLE;
  switch (checkFormat) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
      return D3D_OK;
    default:
      return D3DERR_NOTAVAILABLE;
  }
}

namespace {
bool BackBufferFormatOk(D3DFORMAT f) {
  return f == D3DFMT_X8R8G8B8 || f == D3DFMT_A8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_A1R5G5B5 ||
         f == D3DFMT_X1R5G5B5;
}
int FormatBits(D3DFORMAT f) { return GfxFormatBytes(f) * 8; }
}  // namespace

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  *device = nullptr;
  if (adapter != 0 || type != D3DDEVTYPE_HAL || !params) return D3DERR_INVALIDCALL;
  const bool hardware = (behaviorFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING) != 0;
  const bool software = (behaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
  if (hardware == software) return D3DERR_INVALIDCALL;
  if ((hardware && g_config.hardwareDeviceFails) || (software && g_config.softwareDeviceFails))
    return D3DERR_NOTAVAILABLE;
  auto* dev = new IDirect3DDevice9();
  dev->m_shared = std::make_shared<GfxD3DShared>();
  dev->m_focus = focusWindow;
  dev->m_behavior = behaviorFlags;
  dev->m_pp = *params;
  HRESULT hr = dev->MakeBackBuffer();
  if (FAILED(hr)) {
    dev->Release();
    return hr;
  }
  *params = dev->m_pp;
  *device = dev;
  return D3D_OK;
}

// ---- device ------------------------------------------------------------------------

IDirect3DDevice9::~IDirect3DDevice9() {
  m_target.Reset(nullptr);
  m_texture.Reset(nullptr);
  m_stream.Reset(nullptr);
  m_indices.Reset(nullptr);
  if (m_backBuffer) m_backBuffer->Release();
  if (!m_pp.Windowed) GetGfxDisplay().RestoreDesktopMode();
}

HRESULT IDirect3DDevice9::MakeBackBuffer() {
  D3DPRESENT_PARAMETERS& pp = m_pp;
  if (pp.BackBufferCount == 0) pp.BackBufferCount = 1;
  if (pp.BackBufferCount > 3 || pp.MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_INVALIDCALL;
  if (pp.SwapEffect < D3DSWAPEFFECT_DISCARD || pp.SwapEffect > D3DSWAPEFFECT_COPY) return D3DERR_INVALIDCALL;
  GfxDisplay& display = GetGfxDisplay();
  if (pp.Windowed) {
    if (pp.BackBufferFormat == D3DFMT_UNKNOWN)
      pp.BackBufferFormat = display.DesktopMode().bitsPerPixel == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    if (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0) {
      RECT rc{0, 0, 0, 0};
      HWND w = pp.hDeviceWindow ? pp.hDeviceWindow : m_focus;
      display.GetClientRectOnScreen(w, &rc);
      if (pp.BackBufferWidth == 0) pp.BackBufferWidth = static_cast<UINT>(std::max<LONG>(1, rc.right - rc.left));
      if (pp.BackBufferHeight == 0)
        pp.BackBufferHeight = static_cast<UINT>(std::max<LONG>(1, rc.bottom - rc.top));
    }
    if (pp.FullScreen_RefreshRateInHz != 0) return D3DERR_INVALIDCALL;
  } else {
    if (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0) return D3DERR_INVALIDCALL;
    if (!BackBufferFormatOk(pp.BackBufferFormat)) return D3DERR_INVALIDCALL;
    HWND w = pp.hDeviceWindow ? pp.hDeviceWindow : m_focus;
    if (!display.SetFullScreenMode(w, static_cast<int>(pp.BackBufferWidth), static_cast<int>(pp.BackBufferHeight),
                                   FormatBits(pp.BackBufferFormat),
                                   static_cast<int>(pp.FullScreen_RefreshRateInHz)))
      return D3DERR_NOTAVAILABLE;
  }
  if (!BackBufferFormatOk(pp.BackBufferFormat)) return D3DERR_INVALIDCALL;
  if (pp.BackBufferWidth > 16384 || pp.BackBufferHeight > 16384) return D3DERR_INVALIDCALL;

  auto* bb = new IDirect3DSurface9();
  bb->m_own.Allocate(pp.BackBufferFormat, pp.BackBufferWidth, pp.BackBufferHeight);
  bb->m_desc = D3DSURFACE_DESC{pp.BackBufferFormat, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                               D3DMULTISAMPLE_NONE, 0, pp.BackBufferWidth, pp.BackBufferHeight};
  bb->m_pool = D3DPOOL_DEFAULT;
  bb->m_lockable = (pp.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
  bb->m_backBuffer = true;
  if (m_backBuffer) m_backBuffer->Release();
  m_backBuffer = bb;
  m_target.Reset(bb);

  // The states a new or reset device starts with.
  std::memset(m_rs, 0, sizeof(m_rs));
  m_rs[D3DRS_ZENABLE] = pp.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  m_rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  m_rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  m_rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  m_rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  m_rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
  m_rs[D3DRS_LIGHTING] = TRUE;
  m_rs[D3DRS_COLORVERTEX] = TRUE;
  m_rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  m_rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  for (auto& s : m_samp) {
    std::memset(s, 0, sizeof(s));
    s[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
    s[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
    s[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
  }
  for (int st = 0; st < 8; ++st) {
    std::memset(m_tss[st], 0, sizeof(m_tss[st]));
    m_tss[st][D3DTSS_COLOROP] = st == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    m_tss[st][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    m_tss[st][D3DTSS_COLORARG2] = D3DTA_CURRENT;
    m_tss[st][D3DTSS_ALPHAOP] = st == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    m_tss[st][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    m_tss[st][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::TestCooperativeLevel() {
  switch (m_state) {
    case State::Lost:
      return D3DERR_DEVICELOST;
    case State::NotReset:
      return D3DERR_DEVICENOTRESET;
    default:
      return D3D_OK;
  }
}

HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* params) {
  if (!params) return D3DERR_INVALIDCALL;
  if (m_state == State::Lost) return D3DERR_DEVICELOST;
  m_target.Reset(nullptr);
  m_texture.Reset(nullptr);
  m_stream.Reset(nullptr);
  m_indices.Reset(nullptr);
  m_inScene = false;
  // Every default-pool resource, the back buffer included, must have been
  // released by the program before a reset can succeed.
  if (m_shared->defaultResources > 0 || (m_backBuffer && m_backBuffer->RefCount() > 1)) {
    m_state = State::NotReset;
    return D3DERR_INVALIDCALL;
  }
  m_pp = *params;
  HRESULT hr = MakeBackBuffer();
  if (FAILED(hr)) {
    m_state = State::NotReset;
    return hr;
  }
  *params = m_pp;
  m_state = State::Ok;
  return D3D_OK;
}

void IDirect3DDevice9::SimulateDeviceLoss() {
  m_state = State::Lost;
  m_dialogMode = false;
}
void IDirect3DDevice9::SetDeviceRecoverable() {
  if (m_state == State::Lost) m_state = State::NotReset;
}

HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND overrideWindow, const void*) {
  if (m_state != State::Ok) return D3DERR_DEVICELOST;
  if (m_inScene) return D3DERR_INVALIDCALL;
  // The frame's storage is kept from one present to the next.
  GfxSurfaceFrameInto(m_backBuffer, &m_presentFrame);
  m_presentFrame.window = overrideWindow ? overrideWindow : (m_pp.hDeviceWindow ? m_pp.hDeviceWindow : m_focus);
  GetGfxDisplay().Present(m_presentFrame);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                                        IDirect3DSurface9** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (swapChain != 0 || index != 0 || type != D3DBACKBUFFER_TYPE_MONO || !m_backBuffer) return D3DERR_INVALIDCALL;
  m_backBuffer->AddRef();
  *surface = m_backBuffer;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* caps) {
  if (!caps) return D3DERR_INVALIDCALL;
  *caps = GfxD3DCaps();
  return D3D_OK;
}

UINT IDirect3DDevice9::GetAvailableTextureMem() {
  const std::uint64_t left = g_config.videoMemory > m_shared->vramUsed ? g_config.videoMemory - m_shared->vramUsed : 0;
  return static_cast<UINT>(std::min<std::uint64_t>(left, 0xFFFFFFFFu));
}

HRESULT IDirect3DDevice9::SetDialogBoxMode(BOOL enable) {
  if (g_config.dialogBoxModeFails || m_state != State::Ok) return D3DERR_INVALIDCALL;
  if (enable && !(m_pp.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER)) return D3DERR_INVALIDCALL;
  m_dialogMode = enable != 0;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (width == 0 || height == 0 || levels > 1) return D3DERR_INVALIDCALL;
  if (width > g_config.maxTextureWidth || height > g_config.maxTextureHeight) return D3DERR_INVALIDCALL;
  if (g_config.pow2 && (!IsPow2(width) || !IsPow2(height))) return D3DERR_INVALIDCALL;
  if (g_config.squareOnly && width != height) return D3DERR_INVALIDCALL;
  if (GfxFormatBytes(format) != 2 && GfxFormatBytes(format) != 4) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_DYNAMIC) && !g_config.dynamicTextures) return D3DERR_INVALIDCALL;
  if (pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
  const std::uint64_t bytes = static_cast<std::uint64_t>(width) * height * GfxFormatBytes(format);
  // Default-pool and managed textures live in video memory.
  const bool video = pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED;
  if (video && m_shared->vramUsed + bytes > g_config.videoMemory) return D3DERR_OUTOFVIDEOMEMORY;
  auto* tex = new IDirect3DTexture9();
  tex->m_pool = pool;
  tex->m_shared = m_shared;
  if (video) {
    tex->m_vram = bytes;
    m_shared->vramUsed += bytes;
  }
  if (pool == D3DPOOL_DEFAULT) ++m_shared->defaultResources;
  IDirect3DSurface9* level = tex->m_level;
  level->m_own.Allocate(format, width, height);
  level->m_desc = D3DSURFACE_DESC{format, D3DRTYPE_SURFACE, usage, pool, D3DMULTISAMPLE_NONE, 0, width, height};
  level->m_pool = pool;
  level->m_lockable = pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
  *texture = tex;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD, DWORD fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer9** buffer, HANDLE*) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0 || length > (64u << 20) || pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
  auto* vb = new IDirect3DVertexBuffer9();
  vb->m_data.assign(length, 0);
  vb->m_fvf = fvf;
  vb->m_pool = pool;
  vb->m_shared = m_shared;
  if (pool == D3DPOOL_DEFAULT) ++m_shared->defaultResources;
  *buffer = vb;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT length, DWORD, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DIndexBuffer9** buffer, HANDLE*) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0 || length > (64u << 20) || format != D3DFMT_INDEX16 || pool > D3DPOOL_SCRATCH)
    return D3DERR_INVALIDCALL;
  auto* ib = new IDirect3DIndexBuffer9();
  ib->m_data.assign(length, 0);
  ib->m_format = format;
  ib->m_pool = pool;
  ib->m_shared = m_shared;
  if (pool == D3DPOOL_DEFAULT) ++m_shared->defaultResources;
  *buffer = ib;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                      IDirect3DSurface9** surface, HANDLE*) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (width == 0 || height == 0 || width > 16384 || height > 16384) return D3DERR_INVALIDCALL;
  if (GfxFormatBytes(format) != 2 && GfxFormatBytes(format) != 4) return D3DERR_INVALIDCALL;
  if (pool == D3DPOOL_MANAGED || pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
  auto* s = new IDirect3DSurface9();
  s->m_own.Allocate(format, width, height);
  s->m_desc = D3DSURFACE_DESC{format, D3DRTYPE_SURFACE, 0, pool, D3DMULTISAMPLE_NONE, 0, width, height};
  s->m_pool = pool;
  s->m_shared = m_shared;
  if (pool == D3DPOOL_DEFAULT) ++m_shared->defaultResources;
  *surface = s;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTargetData(IDirect3DSurface9* rt, IDirect3DSurface9* dest) {
  if (!rt || !dest || m_state != State::Ok) return D3DERR_INVALIDCALL;
  if (!(rt->m_desc.Usage & D3DUSAGE_RENDERTARGET) || dest->m_desc.Pool != D3DPOOL_SYSTEMMEM)
    return D3DERR_INVALIDCALL;
  GfxPixels& s = rt->Pixels();
  GfxPixels& d = dest->Pixels();
  if (s.width != d.width || s.height != d.height || s.format != d.format) return D3DERR_INVALIDCALL;
  d.bytes = s.bytes;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                                        const POINT* destPoint) {
  if (!source || !dest) return D3DERR_INVALIDCALL;
  if (source->m_desc.Pool != D3DPOOL_SYSTEMMEM || dest->m_desc.Pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  GfxPixels& s = source->Pixels();
  GfxPixels& d = dest->Pixels();
  if (s.format != d.format) return D3DERR_INVALIDCALL;
  RECT r = sourceRect ? *sourceRect : RECT{0, 0, static_cast<LONG>(s.width), static_cast<LONG>(s.height)};
  POINT p = destPoint ? *destPoint : POINT{0, 0};
  if (r.left < 0 || r.top < 0 || r.right > static_cast<LONG>(s.width) || r.bottom > static_cast<LONG>(s.height) ||
      r.left >= r.right || r.top >= r.bottom)
    return D3DERR_INVALIDCALL;
  if (p.x < 0 || p.y < 0 || p.x + (r.right - r.left) > static_cast<LONG>(d.width) ||
      p.y + (r.bottom - r.top) > static_cast<LONG>(d.height))
    return D3DERR_INVALIDCALL;
  const int bpp = s.BytesPerPixel();
  const size_t rowBytes = static_cast<size_t>(r.right - r.left) * bpp;
  for (LONG y = r.top; y < r.bottom; ++y)
    std::memcpy(d.bytes.data() + static_cast<size_t>(p.y + y - r.top) * d.pitch + static_cast<size_t>(p.x) * bpp,
                s.bytes.data() + static_cast<size_t>(y) * s.pitch + static_cast<size_t>(r.left) * bpp, rowBytes);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::BeginScene() {
  if (m_inScene) return D3DERR_INVALIDCALL;
  m_inScene = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
  if (!m_inScene) return D3DERR_INVALIDCALL;
  m_inScene = false;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float, DWORD) {
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_pp.EnableAutoDepthStencil) return D3DERR_INVALIDCALL;
  if ((count != 0) != (rects != nullptr)) return D3DERR_INVALIDCALL;
  if (!(flags & D3DCLEAR_TARGET) || !m_target) return D3D_OK;
  if (m_state == State::Lost) return D3D_OK;
  GfxPixels& px = m_target->Pixels();
  const RECT whole{0, 0, static_cast<LONG>(px.width), static_cast<LONG>(px.height)};
  const DWORD n = count ? count : 1;
  for (DWORD i = 0; i < n; ++i) {
    RECT r = count ? rects[i] : whole;
    r.left = std::max(r.left, whole.left);
    r.top = std::max(r.top, whole.top);
    r.right = std::min(r.right, whole.right);
    r.bottom = std::min(r.bottom, whole.bottom);
    if (r.left >= r.right || r.top >= r.bottom) continue;
    const bool filled = gfxpx::WithFormat(px.format, [&](auto fmt) {
      constexpr D3DFORMAT F = decltype(fmt)::value;
      constexpr int bpp = gfxpx::Bytes<F>();
      const DWORD v = gfxpx::Pack<F>(color);
      for (LONG y = r.top; y < r.bottom; ++y) {
        BYTE* p = px.bytes.data() + static_cast<size_t>(y) * px.pitch + static_cast<size_t>(r.left) * bpp;
        for (LONG x = r.left; x < r.right; ++x, p += bpp) gfxpx::Store<F>(p, v);
      }
    });
    if (!filled)
      for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) px.Write(static_cast<UINT>(x), static_cast<UINT>(y), color);
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  if (index != 0 || !surface) return D3DERR_INVALIDCALL;
  if (!(surface->m_desc.Usage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
  m_target.Reset(surface);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  if (index != 0 || !surface) return D3DERR_INVALIDCALL;
  *surface = m_target.Get();
  if (!*surface) return D3DERR_NOTFOUND;
  (*surface)->AddRef();
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (state >= kD3DRenderStateCount) return D3DERR_INVALIDCALL;
  m_rs[state] = value;
  return D3D_OK;
}
HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (state >= kD3DRenderStateCount || !value) return D3DERR_INVALIDCALL;
  *value = m_rs[state];
  return D3D_OK;
}
HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  if (sampler >= 2 || type >= 16) return D3DERR_INVALIDCALL;
  m_samp[sampler][type] = value;
  return D3D_OK;
}
HRESULT IDirect3DDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  if (sampler >= 2 || type >= 16 || !value) return D3DERR_INVALIDCALL;
  *value = m_samp[sampler][type];
  return D3D_OK;
}
HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (stage >= 8 || type >= 33) return D3DERR_INVALIDCALL;
  m_tss[stage][type] = value;
  return D3D_OK;
}
HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (stage >= 8 || type >= 33 || !value) return D3DERR_INVALIDCALL;
  *value = m_tss[stage][type];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DTexture9* texture) {
  if (stage >= 8) return D3DERR_INVALIDCALL;
  if (stage != 0) return D3D_OK;
  // The device cannot sample textures kept in system memory.
  if (texture && texture->Pool() == D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
  m_texture.Reset(texture);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
  if (stream != 0) return D3DERR_INVALIDCALL;
  m_stream.Reset(buffer);
  m_streamOffset = offset;
  m_streamStride = stride;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* indices) {
  m_indices.Reset(indices);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD fvf) {
  if ((fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZRHW) return D3DERR_INVALIDCALL;
  m_fvf = fvf;
  int offset = 16;
  m_diffuseOffset = -1;
  m_texOffset = -1;
  if (fvf & D3DFVF_DIFFUSE) {
    m_diffuseOffset = offset;
    offset += 4;
  }
  if (fvf & D3DFVF_SPECULAR) offset += 4;
  if (((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) >= 1) m_texOffset = offset;
  return D3D_OK;
}

namespace {
size_t VertexSize(DWORD fvf) {
  size_t s = 16;
  if (fvf & D3DFVF_DIFFUSE) s += 4;
  if (fvf & D3DFVF_SPECULAR) s += 4;
  s += 8 * ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  return s;
}

UINT VerticesFor(D3DPRIMITIVETYPE type, UINT count) {
  switch (type) {
    case D3DPT_TRIANGLELIST:
      return count * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
      return count + 2;
    default:
      return 0;
  }
}
}  // namespace

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  if (!m_inScene || !m_stream || m_fvf == 0) return D3DERR_INVALIDCALL;
  const UINT n = VerticesFor(type, primitiveCount);
  if (n == 0) return D3DERR_INVALIDCALL;
  std::vector<UINT> idx(n);
  for (UINT i = 0; i < n; ++i) idx[i] = startVertex + i;
  const auto& data = m_stream->Data();
  if (m_streamOffset > data.size()) return D3DERR_INVALIDCALL;
  return DrawVertices(type, data.data() + m_streamOffset, data.size() - m_streamOffset, m_streamStride, idx,
                      primitiveCount);
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT, UINT, UINT startIndex,
                                               UINT primitiveCount) {
  if (!m_inScene || !m_stream || !m_indices || m_fvf == 0) return D3DERR_INVALIDCALL;
  const UINT n = VerticesFor(type, primitiveCount);
  if (n == 0) return D3DERR_INVALIDCALL;
  const auto& ib = m_indices->Data();
  if (static_cast<std::uint64_t>(startIndex + n) * 2 > ib.size()) return D3DERR_INVALIDCALL;
  std::vector<UINT> idx(n);
  for (UINT i = 0; i < n; ++i) {
    WORD v;
    std::memcpy(&v, ib.data() + (static_cast<size_t>(startIndex) + i) * 2, 2);
    const std::int64_t vi = static_cast<std::int64_t>(baseVertex) + v;
    if (vi < 0) return D3DERR_INVALIDCALL;
    idx[i] = static_cast<UINT>(vi);
  }
  const auto& data = m_stream->Data();
  if (m_streamOffset > data.size()) return D3DERR_INVALIDCALL;
  return DrawVertices(type, data.data() + m_streamOffset, data.size() - m_streamOffset, m_streamStride, idx,
                      primitiveCount);
}

HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                          UINT stride) {
  if (!m_inScene || !vertices || m_fvf == 0) return D3DERR_INVALIDCALL;
  const UINT n = VerticesFor(type, primitiveCount);
  if (n == 0) return D3DERR_INVALIDCALL;
  std::vector<UINT> idx(n);
  for (UINT i = 0; i < n; ++i) idx[i] = i;
  m_stream.Reset(nullptr);
  return DrawVertices(type, static_cast<const BYTE*>(vertices), static_cast<size_t>(n) * stride, stride, idx,
                      primitiveCount);
}

HRESULT IDirect3DDevice9::DrawVertices(D3DPRIMITIVETYPE type, const BYTE* base, size_t available, UINT stride,
                                       const std::vector<UINT>& indices, UINT primitiveCount) {
  if (stride < VertexSize(m_fvf)) return D3DERR_INVALIDCALL;
  for (UINT i : indices)
    if (static_cast<std::uint64_t>(i) * stride + VertexSize(m_fvf) > available) return D3DERR_INVALIDCALL;
  ++m_drawCalls;
  if (m_state != State::Ok || !m_target) return D3D_OK;
  auto v = [&](UINT k) { return base + static_cast<size_t>(indices[k]) * stride; };
  if (type == D3DPT_TRIANGLESTRIP && primitiveCount == 2 && g_config.quadFastPath &&
      DrawQuadFast(v(0), v(1), v(2), v(3))) {
    ++m_fastQuads;
    return D3D_OK;
  }
  for (UINT p = 0; p < primitiveCount; ++p) {
    switch (type) {
      case D3DPT_TRIANGLELIST:
        DrawTriangle(v(3 * p), v(3 * p + 1), v(3 * p + 2));
        break;
      case D3DPT_TRIANGLESTRIP:
        if (p % 2 == 0)
          DrawTriangle(v(p), v(p + 1), v(p + 2));
        else
          DrawTriangle(v(p + 1), v(p), v(p + 2));
        break;
      case D3DPT_TRIANGLEFAN:
        DrawTriangle(v(0), v(p + 1), v(p + 2));
        break;
      default:
        break;
    }
  }
  return D3D_OK;
}

namespace {
struct Vtx {
  double x, y;
  D3DCOLOR diffuse;
  double u, v;
};

// A pre-transformed vertex of the current format: position, diffuse colour
// (white without one) and the first texture coordinate pair (0, 0 without).
Vtx LoadVertex(const BYTE* p, int diffuseOffset, int texOffset) {
  Vtx v{};
  float f[2];
  std::memcpy(f, p, 8);
  v.x = f[0];
  v.y = f[1];
  v.diffuse = 0xFFFFFFFFu;
  if (diffuseOffset >= 0) std::memcpy(&v.diffuse, p + diffuseOffset, 4);
  if (texOffset >= 0) {
    std::memcpy(f, p + texOffset, 8);
    v.u = f[0];
    v.v = f[1];
  }
  return v;
}

double Edge(const Vtx& p0, const Vtx& p1, double px, double py) {
  return (p1.x - p0.x) * (py - p0.y) - (p1.y - p0.y) * (px - p0.x);
}

// ---- per-pixel pieces shared by the triangle rasteriser and the quad loops,
// so that both compute every pixel alike ----

// The texel index of a texture coordinate already scaled to texels and
// rounded down, under the sampler's addressing mode.
UINT AddressTexel(long long t, UINT size, DWORD mode) {
  const long long n = size;
  if (t >= 0 && t < n) return static_cast<UINT>(t);  // inside the texture: every mode keeps it
  if (mode == D3DTADDRESS_CLAMP) return static_cast<UINT>(std::clamp<long long>(t, 0, n - 1));
  if (mode == D3DTADDRESS_MIRROR) {
    long long m = ((t % (2 * n)) + 2 * n) % (2 * n);
    return static_cast<UINT>(m < n ? m : 2 * n - 1 - m);
  }
  return static_cast<UINT>(((t % n) + n) % n);
}

// The texel, before addressing, under a texture coordinate: the coordinate
// as the rasteriser hands it on (a float), scaled to texels, rounded down.
long long TexelIndex(float coord, UINT size) {
  return static_cast<long long>(std::floor(static_cast<double>(coord) * size));
}

D3DCOLOR StageArg(DWORD a, D3DCOLOR tex, D3DCOLOR diffuse, D3DCOLOR tfactor) {
  D3DCOLOR c;
  switch (a & D3DTA_SELECTMASK) {
    case D3DTA_TEXTURE:
      c = tex;
      break;
    case D3DTA_TFACTOR:
      c = tfactor;
      break;
    default:  // diffuse, current (stage 0) and the rest
      c = diffuse;
      break;
  }
  if (a & D3DTA_COMPLEMENT) c = ~c;
  if (a & D3DTA_ALPHAREPLICATE) {
    const DWORD al = c >> 24;
    c = (al << 24) | (al << 16) | (al << 8) | al;
  }
  return c;
}

// One channel of a texture-stage operation.  Inlined everywhere so that a
// loop with a fixed operation loses the switch.
[[gnu::always_inline]] inline int StageOp(DWORD o, int a1, int a2, int alphaD, int alphaT, int alphaF,
                                          int fallback) {
  switch (o) {
    case D3DTOP_DISABLE:
      return fallback;
    case D3DTOP_SELECTARG1:
      return a1;
    case D3DTOP_SELECTARG2:
      return a2;
    case D3DTOP_MODULATE:
      return (a1 * a2 + 127) / 255;
    case D3DTOP_MODULATE2X:
      return Clamp255((a1 * a2 * 2 + 127) / 255);
    case D3DTOP_MODULATE4X:
      return Clamp255((a1 * a2 * 4 + 127) / 255);
    case D3DTOP_ADD:
      return Clamp255(a1 + a2);
    case D3DTOP_ADDSIGNED:
      return Clamp255(a1 + a2 - 128);
    case D3DTOP_ADDSIGNED2X:
      return Clamp255((a1 + a2 - 128) * 2);
    case D3DTOP_SUBTRACT:
      return Clamp255(a1 - a2);
    case D3DTOP_ADDSMOOTH:
      return Clamp255(a1 + a2 - (a1 * a2 + 127) / 255);
    case D3DTOP_BLENDDIFFUSEALPHA:
      return (a1 * alphaD + a2 * (255 - alphaD) + 127) / 255;
    case D3DTOP_BLENDTEXTUREALPHA:
      return (a1 * alphaT + a2 * (255 - alphaT) + 127) / 255;
    case D3DTOP_BLENDFACTORALPHA:
      return (a1 * alphaF + a2 * (255 - alphaF) + 127) / 255;
    case D3DTOP_BLENDCURRENTALPHA:
      return (a1 * alphaD + a2 * (255 - alphaD) + 127) / 255;
    default:
      return a1;
  }
}

// Stage 0 applied to one texel.
D3DCOLOR ShadeTexel(const DWORD* ts, D3DCOLOR tex, D3DCOLOR diffuse, D3DCOLOR tfactor) {
  // A disabled first stage passes the diffuse colour on, alpha included.
  if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE) return diffuse;
  const int alphaD = A(diffuse), alphaT = A(tex), alphaF = A(tfactor);
  const D3DCOLOR c1 = StageArg(ts[D3DTSS_COLORARG1], tex, diffuse, tfactor);
  const D3DCOLOR c2 = StageArg(ts[D3DTSS_COLORARG2], tex, diffuse, tfactor);
  const DWORD cop = ts[D3DTSS_COLOROP];
  const int r = StageOp(cop, R(c1), R(c2), alphaD, alphaT, alphaF, R(diffuse));
  const int g = StageOp(cop, G(c1), G(c2), alphaD, alphaT, alphaF, G(diffuse));
  const int b = StageOp(cop, B(c1), B(c2), alphaD, alphaT, alphaF, B(diffuse));
  const D3DCOLOR a1 = StageArg(ts[D3DTSS_ALPHAARG1], tex, diffuse, tfactor);
  const D3DCOLOR a2 = StageArg(ts[D3DTSS_ALPHAARG2], tex, diffuse, tfactor);
  const int a = StageOp(ts[D3DTSS_ALPHAOP], A(a1), A(a2), alphaD, alphaT, alphaF, alphaD);
  return Argb(Clamp255(a), Clamp255(r), Clamp255(g), Clamp255(b));
}

bool AlphaTestPasses(DWORD func, int sa, int ref) {
  switch (func) {
    case D3DCMP_NEVER: return false;
    case D3DCMP_LESS: return sa < ref;
    case D3DCMP_EQUAL: return sa == ref;
    case D3DCMP_LESSEQUAL: return sa <= ref;
    case D3DCMP_GREATER: return sa > ref;
    case D3DCMP_NOTEQUAL: return sa != ref;
    case D3DCMP_GREATEREQUAL: return sa >= ref;
    default: return true;
  }
}

// The blend factors that do not depend on the colour channel.
int BlendFactor(int sa, int da, DWORD factor) {
  switch (factor) {
    case D3DBLEND_ZERO:
      return 0;
    case D3DBLEND_ONE:
      return 255;
    case D3DBLEND_SRCALPHA:
      return sa;
    case D3DBLEND_INVSRCALPHA:
      return 255 - sa;
    case D3DBLEND_DESTALPHA:
      return da;
    case D3DBLEND_INVDESTALPHA:
      return 255 - da;
    default:
      return 255;
  }
}

// The source colour blended over the target's under the render states.
D3DCOLOR BlendPixel(const DWORD* rs, D3DCOLOR src, D3DCOLOR dst) {
  const int sa = A(src), da = A(dst);
  const DWORD srcBlend = rs[D3DRS_SRCBLEND], destBlend = rs[D3DRS_DESTBLEND];
  const int fs = BlendFactor(sa, da, srcBlend);
  const int fd = BlendFactor(sa, da, destBlend);
  auto mix = [&](int s, int d, int srcColorFactor, int dstColorFactor) {
    int fs2 = fs, fd2 = fd;
    if (srcBlend == D3DBLEND_SRCCOLOR) fs2 = srcColorFactor;
    if (srcBlend == D3DBLEND_INVSRCCOLOR) fs2 = 255 - srcColorFactor;
    if (srcBlend == D3DBLEND_DESTCOLOR) fs2 = dstColorFactor;
    if (srcBlend == D3DBLEND_INVDESTCOLOR) fs2 = 255 - dstColorFactor;
    if (destBlend == D3DBLEND_SRCCOLOR) fd2 = srcColorFactor;
    if (destBlend == D3DBLEND_INVSRCCOLOR) fd2 = 255 - srcColorFactor;
    if (destBlend == D3DBLEND_DESTCOLOR) fd2 = dstColorFactor;
    if (destBlend == D3DBLEND_INVDESTCOLOR) fd2 = 255 - dstColorFactor;
    const int sv = (s * fs2 + 127) / 255, dv = (d * fd2 + 127) / 255;
    switch (rs[D3DRS_BLENDOP]) {
      case D3DBLENDOP_SUBTRACT: return Clamp255(sv - dv);
      case D3DBLENDOP_REVSUBTRACT: return Clamp255(dv - sv);
      case D3DBLENDOP_MIN: return std::min(s, d);
      case D3DBLENDOP_MAX: return std::max(s, d);
      default: return Clamp255(sv + dv);
    }
  };
  return Argb(mix(sa, da, sa, da), mix(R(src), R(dst), R(src), R(dst)), mix(G(src), G(dst), G(src), G(dst)),
              mix(B(src), B(dst), B(src), B(dst)));
}
}  // namespace

D3DCOLOR IDirect3DDevice9::Shade(D3DCOLOR diffuse, float u, float v) {
  D3DCOLOR tex = 0xFF000000u;
  if (m_texture) {
    GfxPixels& tp = m_texture->Pixels();
    tex = tp.Read(AddressTexel(TexelIndex(u, tp.width), tp.width, m_samp[0][D3DSAMP_ADDRESSU]),
                  AddressTexel(TexelIndex(v, tp.height), tp.height, m_samp[0][D3DSAMP_ADDRESSV]));
  }
  return ShadeTexel(m_tss[0], tex, diffuse, m_rs[D3DRS_TEXTUREFACTOR]);
}

// ---- axis-aligned quads ------------------------------------------------------
//
// The drawing layer's blits and fills are quads: a strip of two triangles
// forming a rectangle on whole or half pixels, texture coordinates that follow
// x and y alone, one diffuse colour.  Such a quad is drawn row by row: the
// texel column of every pixel column and the texel row of every pixel row are
// worked out once, texels are decoded a row at a time, shaded by a loop fixed
// to the stage's operations, then blended and stored by a loop fixed to the
// target's format.  Every pixel comes out exactly as the triangle rasteriser
// makes it; whatever cannot be shown to do so is left to the rasteriser.
namespace {

// The per-pixel loops below are written for scalar code: their early outs
// (opaque and transparent pixels) beat what the vectoriser makes of them.
#if defined(__GNUC__) && !defined(__clang__)
#define MIRELUNE_SCALAR_LOOP __attribute__((optimize("no-tree-vectorize")))
#else
#define MIRELUNE_SCALAR_LOOP
#endif

// Positions on a 1/16 grid within +-32768 (and pixel centres below 32768):
// every edge function of such a quad at a pixel centre is computed without
// rounding (differences of 20 bits, products of 40), so the rasteriser's
// coverage of the two triangles is exactly the rectangle, each pixel taken
// once.
bool OnExactGrid(double c) {
  return std::isfinite(c) && std::fabs(c) <= 32768.0 && c * 16 == std::floor(c * 16);
}

// The texel index, after addressing, of each pixel centre p0 .. p1 - 1 along
// a quad side running from position pa (texture coordinate ta) to pb (tb).
// The rasteriser interpolates in double precision and rounds the coordinate
// to float before scaling it; a centre whose exact position lies within a
// safe bound of that rounding from a texel edge might land on either side,
// so it refuses (false) and the quad goes to the rasteriser.
bool TexelSpan(double pa, double pb, double ta, double tb, long long p0, long long p1, UINT size, DWORD mode,
               std::vector<int>& out) {
  out.resize(static_cast<size_t>(p1 - p0));
  const double m = std::max(std::fabs(ta), std::fabs(tb));
  if (!std::isfinite(m)) return false;
  if (m == 0) {  // interpolating zeros gives exactly zero
    std::fill(out.begin(), out.end(), static_cast<int>(AddressTexel(0, size, mode)));
    return true;
  }
  const double sz = size;
  const double margin = sz * (m * 0x1p-21 + 0x1p-140);
  const double slope = (tb - ta) / (pb - pa);
  // One texel per pixel (the blits of whole pixels): when the first centre
  // lies well inside a texel, every later one lies as far inside the next
  // (the rounding of any centre's coordinate stays below 2^-18 of a texel
  // for coordinates below 2^30 texels and spans below 2^15 pixels), so the
  // indices follow without arithmetic per pixel.
  if (std::fabs(slope * sz) == 1.0 && margin < 0.125 && p1 - p0 <= 32768) {
    const double t0 = (ta + slope * (static_cast<double>(p0) - pa)) * sz;
    const double f0 = std::floor(t0);
    if (std::fabs(t0) < 0x1p30 && t0 - f0 >= 0.25 && f0 + 1 - t0 >= 0.25) {
      const long long first = static_cast<long long>(f0), step = slope > 0 ? 1 : -1;
      for (long long i = 0; i < p1 - p0; ++i)
        out[static_cast<size_t>(i)] = static_cast<int>(AddressTexel(first + step * i, size, mode));
      return true;
    }
  }
  for (long long p = p0; p < p1; ++p) {
    const double t = (ta + slope * (static_cast<double>(p) - pa)) * sz;
    if (!(std::fabs(t) < 0x1p40)) return false;
    const double f = std::floor(t);
    if (t - f < margin || f + 1 - t < margin) return false;
    out[static_cast<size_t>(p - p0)] = static_cast<int>(AddressTexel(static_cast<long long>(f), size, mode));
  }
  return true;
}

// Stage 0 with each argument either the texel (XOR-ed with a mask, which is
// how a complement looks) or a constant worked out once per quad.
struct QuadShader {
  const DWORD* ts;
  D3DCOLOR diffuse, tfactor;
  bool c1Tex, c2Tex, a1Tex, a2Tex;
  D3DCOLOR c1, c2, a1, a2;
};
using ShadeFn = void (*)(const QuadShader&, D3DCOLOR*, int);

// The two multiplying operations for every pair of channel values, made from
// StageOp itself on first use: a lookup instead of a multiply and a division
// per channel.
using ChannelProducts = std::array<std::array<BYTE, 256>, 256>;
struct ProductTables {
  ChannelProducts modulate, modulate2x;
};
void MakeChannelProducts(DWORD op, ChannelProducts* t) {
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) (*t)[a][b] = static_cast<BYTE>(StageOp(op, a, b, 0, 0, 0, 0));
}
const ProductTables& Products() {
  static const ProductTables* tables = [] {
    auto* t = new ProductTables;  // kept for the program's life
    MakeChannelProducts(D3DTOP_MODULATE, &t->modulate);
    MakeChannelProducts(D3DTOP_MODULATE2X, &t->modulate2x);
    return t;
  }();
  return *tables;
}

template <DWORD Op>
[[gnu::always_inline]] inline int FixedStageOp(const ProductTables& p, int a1, int a2, int alphaD, int alphaT,
                                               int alphaF, int fallback) {
  // Both products are symmetric; the row is picked by the second argument,
  // which in the usual stage is the quad's constant colour, so a quad reads
  // four rows of 256 bytes.
  if constexpr (Op == D3DTOP_MODULATE) {
    return p.modulate[a2][a1];
  } else if constexpr (Op == D3DTOP_MODULATE2X) {
    return p.modulate2x[a2][a1];
  } else {
    return StageOp(Op, a1, a2, alphaD, alphaT, alphaF, fallback);
  }
}

// `TexelFirst`: the usual stage, the plain texel as first argument of both
// operations and a constant as second, known when the loop is compiled.
template <DWORD COp, DWORD AOp, bool TexelFirst>
MIRELUNE_SCALAR_LOOP void ShadeRowFixed(const QuadShader& q, D3DCOLOR* row, int n) {
  const QuadShader s = q;  // a local copy: stores to the row cannot change it
  const ProductTables& p = Products();
  const int alphaD = A(s.diffuse), alphaF = A(s.tfactor);
  for (int i = 0; i < n; ++i) {
    const D3DCOLOR tex = row[i];
    D3DCOLOR c1, c2, a1, a2;
    if constexpr (TexelFirst) {
      c1 = a1 = tex;
      c2 = s.c2;
      a2 = s.a2;
    } else {
      c1 = s.c1Tex ? tex ^ s.c1 : s.c1;
      c2 = s.c2Tex ? tex ^ s.c2 : s.c2;
      a1 = s.a1Tex ? tex ^ s.a1 : s.a1;
      a2 = s.a2Tex ? tex ^ s.a2 : s.a2;
    }
    const int alphaT = A(tex);
    const int r = FixedStageOp<COp>(p, R(c1), R(c2), alphaD, alphaT, alphaF, R(s.diffuse));
    const int g = FixedStageOp<COp>(p, G(c1), G(c2), alphaD, alphaT, alphaF, G(s.diffuse));
    const int b = FixedStageOp<COp>(p, B(c1), B(c2), alphaD, alphaT, alphaF, B(s.diffuse));
    const int a = FixedStageOp<AOp>(p, A(a1), A(a2), alphaD, alphaT, alphaF, alphaD);
    row[i] = Argb(Clamp255(a), Clamp255(r), Clamp255(g), Clamp255(b));
  }
}

#if defined(__SSE2__)
// One operation on texel channels t and constant channels k in 16-bit lanes
// (values up to 255), giving StageOp's values.
// For D3DTOP_BLENDFACTORALPHA k holds k * (255 - f) + 127 and f the
// factor's alpha: (t f + k (255 - f) + 127) / 255, whose dividend stays
// below 65535.
template <DWORD Op>
[[gnu::always_inline]] inline __m128i StageOpLanes(__m128i t, __m128i k, __m128i f) {
  if constexpr (Op == D3DTOP_BLENDFACTORALPHA) {
    const __m128i v = _mm_add_epi16(_mm_mullo_epi16(t, f), k);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8)), 8);
  } else if constexpr (Op == D3DTOP_SELECTARG1) {
    return t;
  } else if constexpr (Op == D3DTOP_SELECTARG2) {
    return k;
  } else if constexpr (Op == D3DTOP_MODULATE) {
    return gfxpx::ScaleLanes16(t, k);
  } else if constexpr (Op == D3DTOP_MODULATE2X) {
    // (2p + 127) / 255 reaches 255 from p = 32449 on; below, 2p + 127 stays
    // under 65025 and the division is ScaleLanes16's.
    __m128i p = _mm_mullo_epi16(t, k);
    p = _mm_sub_epi16(p, _mm_subs_epu16(p, _mm_set1_epi16(32449)));
    const __m128i v = _mm_add_epi16(_mm_slli_epi16(p, 1), _mm_set1_epi16(127));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8)), 8);
  } else {
    static_assert(Op == D3DTOP_ADD);
    return _mm_min_epi16(_mm_add_epi16(t, k), _mm_set1_epi16(255));
  }
}

// ShadeRowFixed<COp, AOp, true> four texels at a time: the colour operation
// on every channel, the alpha operation on alpha, chosen by a mask.
template <DWORD COp, DWORD AOp>
void ShadeRowTexelFirstLanes(const QuadShader& q, D3DCOLOR* row, int n) {
  // Without an alpha operation the diffuse alpha is taken, like a constant
  // second argument.
  constexpr DWORD AlphaOp = AOp == D3DTOP_DISABLE ? D3DTOP_SELECTARG2 : AOp;
  const short alphaK = static_cast<short>(AOp == D3DTOP_DISABLE ? A(q.diffuse) : A(q.a2));
  const short r = static_cast<short>(R(q.c2)), g = static_cast<short>(G(q.c2)), b = static_cast<short>(B(q.c2));
  __m128i colourK = _mm_set_epi16(0, r, g, b, 0, r, g, b);
  const __m128i alphaKs = _mm_set1_epi16(alphaK);
  const __m128i factor = _mm_set1_epi16(static_cast<short>(A(q.tfactor)));
  if constexpr (COp == D3DTOP_BLENDFACTORALPHA)
    colourK = _mm_add_epi16(_mm_mullo_epi16(colourK, _mm_sub_epi16(_mm_set1_epi16(255), factor)), _mm_set1_epi16(127));
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  const __m128i zero = _mm_setzero_si128();
  auto shade = [&](__m128i t) {
    return _mm_or_si128(_mm_and_si128(alphaLanes, StageOpLanes<AlphaOp>(t, alphaKs, factor)),
                        _mm_andnot_si128(alphaLanes, StageOpLanes<COp>(t, colourK, factor)));
  };
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i* p = reinterpret_cast<__m128i*>(row + i);
    const __m128i v = _mm_loadu_si128(p);
    _mm_storeu_si128(p, _mm_packus_epi16(shade(_mm_unpacklo_epi8(v, zero)), shade(_mm_unpackhi_epi8(v, zero))));
  }
  if (i < n) ShadeRowFixed<COp, AOp, true>(q, row + i, n - i);
}
#endif

void ShadeRowAny(const QuadShader& q, D3DCOLOR* row, int n) {
  for (int i = 0; i < n; ++i) row[i] = ShadeTexel(q.ts, row[i], q.diffuse, q.tfactor);
}

constexpr DWORD kFixedColorOps[] = {D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE, D3DTOP_MODULATE2X,
                                    D3DTOP_ADD,        D3DTOP_BLENDFACTORALPHA};
constexpr DWORD kFixedAlphaOps[] = {D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE, D3DTOP_DISABLE};
constexpr size_t kAlphaOpCount = std::size(kFixedAlphaOps);

template <bool TexelFirst, size_t... I>
constexpr std::array<ShadeFn, sizeof...(I)> MakeShadeTable(std::index_sequence<I...>) {
#if defined(__SSE2__)
  if constexpr (TexelFirst)
    return {&ShadeRowTexelFirstLanes<kFixedColorOps[I / kAlphaOpCount], kFixedAlphaOps[I % kAlphaOpCount]>...};
#endif
  return {&ShadeRowFixed<kFixedColorOps[I / kAlphaOpCount], kFixedAlphaOps[I % kAlphaOpCount], TexelFirst>...};
}
constexpr auto kShadeTable =
    MakeShadeTable<false>(std::make_index_sequence<std::size(kFixedColorOps) * kAlphaOpCount>{});
constexpr auto kShadeTableTexelFirst =
    MakeShadeTable<true>(std::make_index_sequence<std::size(kFixedColorOps) * kAlphaOpCount>{});

bool UsesArg1(DWORD op) { return op != D3DTOP_DISABLE && op != D3DTOP_SELECTARG2; }
bool UsesArg2(DWORD op) { return op != D3DTOP_DISABLE && op != D3DTOP_SELECTARG1; }
bool IsTextureArg(DWORD a) { return (a & D3DTA_SELECTMASK) == D3DTA_TEXTURE; }

// The row loop shading the quad's texels; nullptr when shading leaves every
// texel as it is.
ShadeFn PickShader(const DWORD* ts, D3DCOLOR diffuse, D3DCOLOR tfactor, QuadShader* q) {
  q->ts = ts;
  q->diffuse = diffuse;
  q->tfactor = tfactor;
  bool fixedArgs = true;
  auto arg = [&](DWORD a, bool* isTex, D3DCOLOR* value) {
    *isTex = IsTextureArg(a);
    if (!*isTex) {
      *value = StageArg(a, 0, diffuse, tfactor);
      return;
    }
    if (a & D3DTA_ALPHAREPLICATE) fixedArgs = false;
    *value = (a & D3DTA_COMPLEMENT) ? 0xFFFFFFFFu : 0u;
  };
  arg(ts[D3DTSS_COLORARG1], &q->c1Tex, &q->c1);
  arg(ts[D3DTSS_COLORARG2], &q->c2Tex, &q->c2);
  arg(ts[D3DTSS_ALPHAARG1], &q->a1Tex, &q->a1);
  arg(ts[D3DTSS_ALPHAARG2], &q->a2Tex, &q->a2);
  const auto ci = std::find(std::begin(kFixedColorOps), std::end(kFixedColorOps), ts[D3DTSS_COLOROP]);
  const auto ai = std::find(std::begin(kFixedAlphaOps), std::end(kFixedAlphaOps), ts[D3DTSS_ALPHAOP]);
  if (!fixedArgs || ci == std::end(kFixedColorOps) || ai == std::end(kFixedAlphaOps)) return &ShadeRowAny;
  const size_t at = static_cast<size_t>(ci - std::begin(kFixedColorOps)) * kAlphaOpCount +
                    static_cast<size_t>(ai - std::begin(kFixedAlphaOps));
  const bool texelFirst = q->c1Tex && q->c1 == 0 && q->a1Tex && q->a1 == 0 && !q->c2Tex && !q->a2Tex;
  if (texelFirst) {
    // Selecting the texel, or modulating it by full intensity, gives the
    // texel itself: nothing to do.
    const DWORD cop = ts[D3DTSS_COLOROP], aop = ts[D3DTSS_ALPHAOP];
    const bool colorKept = cop == D3DTOP_SELECTARG1 || (cop == D3DTOP_MODULATE && (q->c2 & 0xFFFFFF) == 0xFFFFFF);
    const bool alphaKept = aop == D3DTOP_SELECTARG1 || (aop == D3DTOP_MODULATE && (q->a2 >> 24) == 0xFF);
    if (colorKept && alphaKept) return nullptr;
  }
  return texelFirst ? kShadeTableTexelFirst[at] : kShadeTable[at];
}

using FetchFn = void (*)(const GfxPixels&, int, const int*, int, D3DCOLOR*);

template <D3DFORMAT F>
MIRELUNE_SCALAR_LOOP void FetchRow(const GfxPixels& tex, int texRow, const int* cols, int n, D3DCOLOR* out) {
  const BYTE* row = tex.bytes.data() + static_cast<size_t>(texRow) * tex.pitch;
  for (int i = 0; i < n; ++i)
    out[i] = gfxpx::Unpack<F>(gfxpx::Load<F>(row + static_cast<size_t>(cols[i]) * gfxpx::Bytes<F>()));
}

#if defined(__SSE2__)
// 16-bit texels one for one, left to right, unpacked eight at a time.
template <D3DFORMAT F>
void FetchRowStraight16(const GfxPixels& tex, int texRow, const int* cols, int n, D3DCOLOR* out) {
  gfxpx::UnpackRow16<F>(tex.bytes.data() + static_cast<size_t>(texRow) * tex.pitch + static_cast<size_t>(cols[0]) * 2,
                        n, out);
}
#endif

// A8R8G8B8 texels one for one, left to right: already ARGB, a plain copy.
void FetchRowStraightArgb(const GfxPixels& tex, int texRow, const int* cols, int n, D3DCOLOR* out) {
  std::memcpy(out, tex.bytes.data() + static_cast<size_t>(texRow) * tex.pitch + static_cast<size_t>(cols[0]) * 4,
              static_cast<size_t>(n) * 4);
}

enum class QuadBlend { Off, SrcAlpha, Any };
using WriteFn = void (*)(BYTE*, const D3DCOLOR*, int, const bool*, const DWORD*);

// Source alpha over inverse source alpha, added: the layer's usual blend.  An
// opaque source gives itself and a transparent one the target, exactly as the
// full sum does.
template <D3DFORMAT F, QuadBlend Blend, bool AlphaTest>
MIRELUNE_SCALAR_LOOP void WriteRow(BYTE* dst, const D3DCOLOR* src, int n, const bool* pass, const DWORD* rs) {
  constexpr int bpp = gfxpx::Bytes<F>();
  int i = 0;
#if defined(__SSE2__)
  if constexpr (Blend == QuadBlend::SrcAlpha && !AlphaTest && bpp == 4) {
    i = gfxpx::BlendRowSrcAlpha32<F>(dst, src, n);
  } else if constexpr (Blend != QuadBlend::Any && !AlphaTest && gfxpx::HasLanes16(F)) {
    i = gfxpx::WriteRow16Lanes<F, Blend == QuadBlend::SrcAlpha>(dst, src, n);
  }
  dst += static_cast<size_t>(i) * bpp;
#endif
  for (; i < n; ++i, dst += bpp) {
    D3DCOLOR out = src[i];
    if constexpr (AlphaTest) {
      if (!pass[out >> 24]) continue;
    }
    if constexpr (Blend == QuadBlend::SrcAlpha) {
      const int sa = A(out);
      if (sa == 0) {
        // The blend gives the target's colour, which stores back as it was
        // but for the padding bits.
        if constexpr (gfxpx::RepackForcedBits<F>() != 0)
          gfxpx::Store<F>(dst, gfxpx::Load<F>(dst) | gfxpx::RepackForcedBits<F>());
        continue;
      }
      if (sa != 255) {
        out = gfxpx::BlendSrcAlpha(out, gfxpx::Unpack<F>(gfxpx::Load<F>(dst)), sa);
      }
    } else if constexpr (Blend == QuadBlend::Any) {
      out = BlendPixel(rs, out, gfxpx::Unpack<F>(gfxpx::Load<F>(dst)));
    }
    gfxpx::Store<F>(dst, gfxpx::Pack<F>(out));
  }
}

template <D3DFORMAT F, QuadBlend Blend>
WriteFn PickWriteTest(bool alphaTest) {
  return alphaTest ? &WriteRow<F, Blend, true> : &WriteRow<F, Blend, false>;
}

// Texels that go to the target as they are (no shading, no alpha test, no
// blend or the usual one) between formats that map directly: copied a row at
// a time without unpacking, straight rows without an index per pixel.
struct RowCopy {
  void (*straight)(BYTE* dst, const BYTE* src, int n) = nullptr;
  void (*indexed)(BYTE* dst, const BYTE* row, const int* cols, int n) = nullptr;
};

RowCopy PickRowCopy(D3DFORMAT from, D3DFORMAT to, bool blend) {
  RowCopy copy;
  gfxpx::WithFormat(from, [&](auto f) {
    gfxpx::WithFormat(to, [&](auto t) {
      constexpr D3DFORMAT From = decltype(f)::value, To = decltype(t)::value;
      if constexpr (gfxpx::MapsDirectly<From, To>()) {
        if (blend)
          copy = {&gfxpx::CopyRowStraight<From, To, true>, &gfxpx::CopyRowIndexed<From, To, true>};
        else
          copy = {&gfxpx::CopyRowStraight<From, To, false>, &gfxpx::CopyRowIndexed<From, To, false>};
      }
    });
  });
  return copy;
}

WriteFn PickWrite(D3DFORMAT format, QuadBlend blend, bool alphaTest) {
  WriteFn w = nullptr;
  gfxpx::WithFormat(format, [&](auto f) {
    constexpr D3DFORMAT F = decltype(f)::value;
    switch (blend) {
      case QuadBlend::Off: w = PickWriteTest<F, QuadBlend::Off>(alphaTest); break;
      case QuadBlend::SrcAlpha: w = PickWriteTest<F, QuadBlend::SrcAlpha>(alphaTest); break;
      case QuadBlend::Any: w = PickWriteTest<F, QuadBlend::Any>(alphaTest); break;
    }
  });
  return w;
}
}  // namespace

bool IDirect3DDevice9::DrawQuadFast(const BYTE* p0, const BYTE* p1, const BYTE* p2, const BYTE* p3) {
  const Vtx q[4] = {LoadVertex(p0, m_diffuseOffset, m_texOffset), LoadVertex(p1, m_diffuseOffset, m_texOffset),
                    LoadVertex(p2, m_diffuseOffset, m_texOffset), LoadVertex(p3, m_diffuseOffset, m_texOffset)};
  for (const Vtx& v : q)
    if (!OnExactGrid(v.x) || !OnExactGrid(v.y)) return false;
  // q[0] and q[3] are opposite corners; q[1] and q[2] the other two, in
  // either order (the strip's shared edge is the diagonal between them).
  const double xa = q[0].x, ya = q[0].y, xb = q[3].x, yb = q[3].y;
  if (xa == xb || ya == yb) return false;
  int below;  // the corner at (xa, yb)
  if (q[1].x == xa && q[1].y == yb && q[2].x == xb && q[2].y == ya)
    below = 1;
  else if (q[2].x == xa && q[2].y == yb && q[1].x == xb && q[1].y == ya)
    below = 2;
  else
    return false;
  const Vtx& cornerXaYb = q[below];
  const Vtx& cornerXbYa = q[3 - below];

  // The strip's two triangles wind alike, so culling takes both or neither.
  const DWORD cull = m_rs[D3DRS_CULLMODE];
  auto culled = [&](const Vtx& a, const Vtx& b, const Vtx& c) {
    const double area = Edge(a, b, c.x, c.y);
    return (cull == D3DCULL_CCW && area < 0) || (cull == D3DCULL_CW && area > 0);
  };
  const bool culled1 = culled(q[0], q[1], q[2]), culled2 = culled(q[2], q[1], q[3]);
  if (culled1 != culled2) return false;
  if (culled1) return true;
  const D3DCOLOR diffuse = q[0].diffuse;
  if (q[1].diffuse != diffuse || q[2].diffuse != diffuse || q[3].diffuse != diffuse) return false;

  GfxPixels& px = m_target->Pixels();
  // Pixel centres within 2^15 keep the edge functions exact (see OnExactGrid).
  if (px.width > 32768 || px.height > 32768) return false;
  QuadBlend blend = QuadBlend::Off;
  if (m_rs[D3DRS_ALPHABLENDENABLE]) {
    blend = (m_rs[D3DRS_SRCBLEND] == D3DBLEND_SRCALPHA && m_rs[D3DRS_DESTBLEND] == D3DBLEND_INVSRCALPHA &&
             m_rs[D3DRS_BLENDOP] == D3DBLENDOP_ADD)
                ? QuadBlend::SrcAlpha
                : QuadBlend::Any;
  }
  const bool alphaTest = m_rs[D3DRS_ALPHATESTENABLE] != 0;
  const WriteFn write = PickWrite(px.format, blend, alphaTest);
  if (!write) return false;

  // Pixel centres covered: left and top sides inclusive, right and bottom
  // exclusive (the top-left rule on a rectangle).
  const long long X0 = std::max(0LL, static_cast<long long>(std::ceil(std::min(xa, xb))));
  const long long X1 = std::min(static_cast<long long>(px.width), static_cast<long long>(std::ceil(std::max(xa, xb))));
  const long long Y0 = std::max(0LL, static_cast<long long>(std::ceil(std::min(ya, yb))));
  const long long Y1 =
      std::min(static_cast<long long>(px.height), static_cast<long long>(std::ceil(std::max(ya, yb))));

  const DWORD* ts = m_tss[0];
  const D3DCOLOR tfactor = m_rs[D3DRS_TEXTUREFACTOR];
  const DWORD cop = ts[D3DTSS_COLOROP], aop = ts[D3DTSS_ALPHAOP];
  // Whether any texel reaches the result; when none does the quad is one
  // colour.
  const bool texUsed = m_texture && cop != D3DTOP_DISABLE &&
                       ((UsesArg1(cop) && IsTextureArg(ts[D3DTSS_COLORARG1])) ||
                        (UsesArg2(cop) && IsTextureArg(ts[D3DTSS_COLORARG2])) ||
                        (UsesArg1(aop) && IsTextureArg(ts[D3DTSS_ALPHAARG1])) ||
                        (UsesArg2(aop) && IsTextureArg(ts[D3DTSS_ALPHAARG2])) || cop == D3DTOP_BLENDTEXTUREALPHA ||
                        aop == D3DTOP_BLENDTEXTUREALPHA);
  if (X0 >= X1 || Y0 >= Y1) return true;
  const int n = static_cast<int>(X1 - X0);
  m_quadRow.resize(static_cast<size_t>(n));
  D3DCOLOR* row = m_quadRow.data();
  const GfxPixels* tex = nullptr;
  FetchFn fetch = nullptr;
  ShadeFn shade = nullptr;
  QuadShader shader{};
  if (texUsed) {
    tex = &m_texture->Pixels();
    if (tex == &px) return false;  // drawing a texture onto itself
    gfxpx::WithFormat(tex->format, [&](auto f) { fetch = &FetchRow<decltype(f)::value>; });
    if (!fetch) return false;
    // u must follow x alone and v follow y alone.
    if (cornerXaYb.u != q[0].u || cornerXbYa.u != q[3].u || cornerXbYa.v != q[0].v || cornerXaYb.v != q[3].v)
      return false;
    if (!TexelSpan(xa, xb, q[0].u, q[3].u, X0, X1, tex->width, m_samp[0][D3DSAMP_ADDRESSU], m_quadCols) ||
        !TexelSpan(ya, yb, q[0].v, q[3].v, Y0, Y1, tex->height, m_samp[0][D3DSAMP_ADDRESSV], m_quadRows))
      return false;
    bool straight = true;
    for (int i = 1; i < n && straight; ++i) straight = m_quadCols[static_cast<size_t>(i)] == m_quadCols[0] + i;
    if (straight && tex->format == D3DFMT_A8R8G8B8) fetch = &FetchRowStraightArgb;
#if defined(__SSE2__)
    if (straight)
      gfxpx::WithFormat(tex->format, [&](auto f) {
        if constexpr (gfxpx::HasLanes16(decltype(f)::value)) fetch = &FetchRowStraight16<decltype(f)::value>;
      });
#endif
    shade = PickShader(ts, diffuse, tfactor, &shader);
    if (!shade && !alphaTest && blend != QuadBlend::Any) {
      const RowCopy copy = PickRowCopy(tex->format, px.format, blend == QuadBlend::SrcAlpha);
      if (copy.straight) {
        const int bpp = px.BytesPerPixel();
        const size_t first = static_cast<size_t>(m_quadCols[0]) * static_cast<size_t>(tex->BytesPerPixel());
        BYTE* dst = px.bytes.data() + static_cast<size_t>(Y0) * px.pitch + static_cast<size_t>(X0) * bpp;
        for (long long y = Y0; y < Y1; ++y, dst += px.pitch) {
          const BYTE* texRow =
              tex->bytes.data() + static_cast<size_t>(m_quadRows[static_cast<size_t>(y - Y0)]) * tex->pitch;
          if (straight)
            copy.straight(dst, texRow + first, n);
          else
            copy.indexed(dst, texRow, m_quadCols.data(), n);
        }
        return true;
      }
    }
  } else {
    std::fill(row, row + n, ShadeTexel(ts, 0xFF000000u, diffuse, tfactor));
  }
  std::array<bool, 256> pass{};
  if (alphaTest) {
    const int ref = static_cast<int>(m_rs[D3DRS_ALPHAREF] & 0xFF);
    for (int a = 0; a < 256; ++a) pass[static_cast<size_t>(a)] = AlphaTestPasses(m_rs[D3DRS_ALPHAFUNC], a, ref);
  }
  const int bpp = px.BytesPerPixel();
  BYTE* dst = px.bytes.data() + static_cast<size_t>(Y0) * px.pitch + static_cast<size_t>(X0) * bpp;
  for (long long y = Y0; y < Y1; ++y, dst += px.pitch) {
    if (texUsed) {
      fetch(*tex, m_quadRows[static_cast<size_t>(y - Y0)], m_quadCols.data(), n, row);
      if (shade) shade(shader, row, n);
    }
    write(dst, row, n, pass.data(), m_rs);
  }
  return true;
}

// ---- triangles -----------------------------------------------------------------
//
// Every other triangle is drawn row by row over the pixels it covers.  Each
// edge function splits into a term of the row and a term of the column,
// w = P(y) - Q(x), and Q is a rounded product of a rounded difference, so it
// never decreases (or never increases) along a row: the pixels one edge keeps
// are a left or a right part of the row, found by a binary search on the very
// comparison the per-pixel test makes.  The covered span is exactly the set of
// pixels that test accepts.
//
// Texel indices are then taken from the texture coordinates' plane, which
// costs a multiply and an add per pixel instead of three divisions; the plane
// differs from the weights the triangle divides out by less than a bound
// worked out per triangle, so wherever the plane's value lies farther than that
// bound from a texel edge the index is the same, and the few pixels nearer to
// one are computed the long way.  Texels are then decoded, shaded, blended and
// stored by the row loops of the quads.
namespace {

// One edge function, Edge(p0, p1, x, y), as its two terms.
struct EdgeTerms {
  double p0x, p0y, dx, dy;  // dx = p1.x - p0.x, dy = p1.y - p0.y
  bool topLeft;             // a pixel centre on the edge belongs to the triangle
  double Row(double fy) const { return dx * (fy - p0y); }
  double Column(double fx) const { return dy * (fx - p0x); }
  // Whether the pixel passes this edge's test, given its row term.
  bool Keeps(double row, long long x) const {
    const double column = Column(static_cast<double>(x));
    return topLeft ? row >= column : row > column;
  }
};

EdgeTerms MakeEdge(const Vtx& p0, const Vtx& p1) {
  const double dx = p1.x - p0.x, dy = p1.y - p0.y;
  return EdgeTerms{p0.x, p0.y, dx, dy, (dy == 0 && dx > 0) || dy < 0};
}

// Narrows the row's pixels lo .. hi to those the edge keeps (lo > hi: none).
// w = row - column is negative, zero or positive exactly as row is below,
// equal to or above column, so the test compares the two terms directly.
void ClipSpan(const EdgeTerms& e, double row, long long& lo, long long& hi) {
  if (lo > hi) return;
  if (e.dy > 0) {  // the column term rises with x: a left part is kept
    if (!e.Keeps(row, lo)) {
      hi = lo - 1;
      return;
    }
    if (e.Keeps(row, hi)) return;
    long long in = lo, out = hi;
    while (out - in > 1) {
      const long long mid = in + (out - in) / 2;
      (e.Keeps(row, mid) ? in : out) = mid;
    }
    hi = in;
  } else if (e.dy < 0) {  // a right part is kept
    if (!e.Keeps(row, hi)) {
      hi = lo - 1;
      return;
    }
    if (e.Keeps(row, lo)) return;
    long long out = lo, in = hi;
    while (in - out > 1) {
      const long long mid = out + (in - out) / 2;
      (e.Keeps(row, mid) ? in : out) = mid;
    }
    lo = in;
  } else if (!e.Keeps(row, lo)) {  // the column term is zero: all or nothing
    hi = lo - 1;
  }
}

// One texture coordinate's plane in texels, p = at + perX * (x - ax) +
// perY * (y - ay), and how far the rasteriser's own value, rounded to float
// and scaled, can lie from it.
struct TexelPlane {
  double at, perX, perY, ax, ay, margin;
  UINT size;
};

// The plane of the coordinate t (one value per vertex) over a triangle of
// doubled area `area`, and the bound: `reach` is the greatest extent, across
// or down, of the vertices and the pixels drawn.  False when the bound is too
// wide to be of use (slivers, far vertices, huge coordinates).
//
// The bound adds up, in units of the rounding unit e = 2^-53 and with the
// ratio k = reach^2 / area: each edge term is within 3e reach^2 of its exact
// value, each edge function and the area within 8e reach^2, so each weight is
// within (16k + 1)e of its exact value and the coordinate within
// (17k + 6)e |t| (|t| the sum of the three values' sizes); the plane's slopes
// are within (5 + 8k)e |t| reach / area, its value within (20k + 16k^2 + 2)e |t|
// texels per unit.  Rounding to float adds 2^-24 of the coordinate's size.
// The margin doubles all of these.
bool MakeTexelPlane(const Vtx& a, const Vtx& b, const Vtx& c, double ta, double tb, double tc, double area,
                    double reach, UINT size, TexelPlane* p) {
  const double sz = size;
  const double sum = std::fabs(ta) + std::fabs(tb) + std::fabs(tc);
  const double most = std::max({std::fabs(ta), std::fabs(tb), std::fabs(tc)});
  const double k = reach * reach / area;
  constexpr double e = 0x1p-53;
  p->margin = sz * (e * sum * (64 + 64 * k + 32 * k * k) + (most + 1) * 0x1p-23) + 0x1p-30;
  if (!std::isfinite(p->margin) || p->margin > 0.125 || !(sz * (most + 1) < 0x1p40)) return false;
  const double sx = -((c.y - b.y) * ta + (a.y - c.y) * tb + (b.y - a.y) * tc);
  const double sy = (c.x - b.x) * ta + (a.x - c.x) * tb + (b.x - a.x) * tc;
  p->perX = sz * sx / area;
  p->perY = sz * sy / area;
  p->at = sz * ta;
  p->ax = a.x;
  p->ay = a.y;
  p->size = size;
  return std::isfinite(p->perX) && std::isfinite(p->perY);
}

// floor(v) for |v| < 2^52.
inline long long FloorSmall(double v) {
  const long long t = static_cast<long long>(v);
  return t - (static_cast<double>(t) > v ? 1 : 0);
}

using GatherFn = void (*)(const GfxPixels&, const int*, const int*, int, D3DCOLOR*);

template <D3DFORMAT F>
MIRELUNE_SCALAR_LOOP void GatherTexels(const GfxPixels& tex, const int* cols, const int* rows, int n,
                                       D3DCOLOR* out) {
  const BYTE* base = tex.bytes.data();
  const size_t pitch = static_cast<size_t>(tex.pitch);
  for (int i = 0; i < n; ++i)
    out[i] = gfxpx::Unpack<F>(gfxpx::Load<F>(base + static_cast<size_t>(rows[i]) * pitch +
                                              static_cast<size_t>(cols[i]) * gfxpx::Bytes<F>()));
}
}  // namespace

void IDirect3DDevice9::DrawTriangle(const BYTE* pa, const BYTE* pb, const BYTE* pc) {
  Vtx a = LoadVertex(pa, m_diffuseOffset, m_texOffset), b = LoadVertex(pb, m_diffuseOffset, m_texOffset),
      c = LoadVertex(pc, m_diffuseOffset, m_texOffset);
  double area = Edge(a, b, c.x, c.y);
  if (area == 0 || !std::isfinite(area)) return;
  const DWORD cull = m_rs[D3DRS_CULLMODE];
  if ((cull == D3DCULL_CCW && area < 0) || (cull == D3DCULL_CW && area > 0)) return;
  if (area < 0) {
    std::swap(b, c);
    area = -area;
  }
  GfxPixels& px = m_target->Pixels();
  const double minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
  const double minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
  const long long x0 = std::max<long long>(0, static_cast<long long>(std::ceil(std::max(minX, -1.0))));
  const long long y0 = std::max<long long>(0, static_cast<long long>(std::ceil(std::max(minY, -1.0))));
  const long long x1 = std::min<long long>(static_cast<long long>(px.width) - 1,
                                           static_cast<long long>(std::floor(std::min(maxX, 1e7))));
  const long long y1 = std::min<long long>(static_cast<long long>(px.height) - 1,
                                           static_cast<long long>(std::floor(std::min(maxY, 1e7))));
  if (x0 > x1 || y0 > y1) return;
  // Edge functions w0 (opposite a), w1 (opposite b), w2 (opposite c).  Top-left
  // rule: a pixel centre on an edge belongs to the triangle only when the edge
  // is a top edge (horizontal, the inside below) or a left edge.
  const EdgeTerms edges[3] = {MakeEdge(b, c), MakeEdge(c, a), MakeEdge(a, b)};
  const bool oneColour = a.diffuse == b.diffuse && b.diffuse == c.diffuse;

  // The weights of a covered pixel, and what the rasteriser makes of them.
  struct Weights {
    double l0, l1, l2;
  };
  auto weights = [&](const double* rowTerms, long long x) {
    const double fx = static_cast<double>(x);
    return Weights{(rowTerms[0] - edges[0].Column(fx)) / area, (rowTerms[1] - edges[1].Column(fx)) / area,
                   (rowTerms[2] - edges[2].Column(fx)) / area};
  };
  auto diffuseAt = [&](const Weights& l) {
    if (oneColour) return a.diffuse;
    auto lerp8 = [&](int shift) {
      const double v = l.l0 * ((a.diffuse >> shift) & 0xFF) + l.l1 * ((b.diffuse >> shift) & 0xFF) +
                       l.l2 * ((c.diffuse >> shift) & 0xFF);
      return Clamp255(static_cast<int>(std::floor(v + 0.5)));
    };
    return Argb(lerp8(24), lerp8(16), lerp8(8), lerp8(0));
  };
  auto uAt = [&](const Weights& l) { return static_cast<float>(l.l0 * a.u + l.l1 * b.u + l.l2 * c.u); };
  auto vAt = [&](const Weights& l) { return static_cast<float>(l.l0 * a.v + l.l1 * b.v + l.l2 * c.v); };

  const bool blend = m_rs[D3DRS_ALPHABLENDENABLE] != 0;
  const bool alphaTest = m_rs[D3DRS_ALPHATESTENABLE] != 0;
  const GfxPixels* tex = m_texture ? &m_texture->Pixels() : nullptr;
  GatherFn gather = nullptr;
  if (tex) gfxpx::WithFormat(tex->format, [&](auto f) { gather = &GatherTexels<decltype(f)::value>; });
  QuadBlend blendKind = QuadBlend::Off;
  if (blend)
    blendKind = (m_rs[D3DRS_SRCBLEND] == D3DBLEND_SRCALPHA && m_rs[D3DRS_DESTBLEND] == D3DBLEND_INVSRCALPHA &&
                 m_rs[D3DRS_BLENDOP] == D3DBLENDOP_ADD)
                    ? QuadBlend::SrcAlpha
                    : QuadBlend::Any;
  const WriteFn write = PickWrite(px.format, blendKind, alphaTest);
  // A texture drawn onto itself must be read pixel by pixel as it is written;
  // formats without row loops go the same way.
  const bool perPixel = !write || (tex && (tex == &px || !gather));

  double rowTerms[3];
  auto span = [&](long long y, long long* lo, long long* hi) {
    const double fy = static_cast<double>(y);
    *lo = x0;
    *hi = x1;
    for (int i = 0; i < 3; ++i) {
      rowTerms[i] = edges[i].Row(fy);
      ClipSpan(edges[i], rowTerms[i], *lo, *hi);
    }
    return *lo <= *hi;
  };

  if (perPixel) {
    const int alphaRef = static_cast<int>(m_rs[D3DRS_ALPHAREF] & 0xFF);
    for (long long y = y0; y <= y1; ++y) {
      long long lo, hi;
      if (!span(y, &lo, &hi)) continue;
      for (long long x = lo; x <= hi; ++x) {
        const Weights l = weights(rowTerms, x);
        const D3DCOLOR src = Shade(diffuseAt(l), uAt(l), vAt(l));
        if (alphaTest && !AlphaTestPasses(m_rs[D3DRS_ALPHAFUNC], A(src), alphaRef)) continue;
        D3DCOLOR out = src;
        if (blend) out = BlendPixel(m_rs, src, px.Read(static_cast<UINT>(x), static_cast<UINT>(y)));
        px.Write(static_cast<UINT>(x), static_cast<UINT>(y), out);
      }
    }
    return;
  }

  const DWORD* ts = m_tss[0];
  const D3DCOLOR tfactor = m_rs[D3DRS_TEXTUREFACTOR];
  const DWORD cop = ts[D3DTSS_COLOROP], aop = ts[D3DTSS_ALPHAOP];
  // Whether any texel reaches the result; when none does the texel is never
  // read.
  const bool texUsed = tex && cop != D3DTOP_DISABLE &&
                       ((UsesArg1(cop) && IsTextureArg(ts[D3DTSS_COLORARG1])) ||
                        (UsesArg2(cop) && IsTextureArg(ts[D3DTSS_COLORARG2])) ||
                        (UsesArg1(aop) && IsTextureArg(ts[D3DTSS_ALPHAARG1])) ||
                        (UsesArg2(aop) && IsTextureArg(ts[D3DTSS_ALPHAARG2])) || cop == D3DTOP_BLENDTEXTUREALPHA ||
                        aop == D3DTOP_BLENDTEXTUREALPHA);
  const DWORD addressU = m_samp[0][D3DSAMP_ADDRESSU], addressV = m_samp[0][D3DSAMP_ADDRESSV];
  // With one colour and the planes of use, no pixel needs its weights unless
  // it lies at a texel edge.
  TexelPlane planeU{}, planeV{};
  bool planes = false;
  if (texUsed && oneColour) {
    const double reach = std::max(std::max(maxX, static_cast<double>(x1)) - std::min(minX, static_cast<double>(x0)),
                                  std::max(maxY, static_cast<double>(y1)) - std::min(minY, static_cast<double>(y0)));
    planes = MakeTexelPlane(a, b, c, a.u, b.u, c.u, area, reach, tex->width, &planeU) &&
             MakeTexelPlane(a, b, c, a.v, b.v, c.v, area, reach, tex->height, &planeV);
  }
  ShadeFn shade = nullptr;
  QuadShader shader{};
  if (oneColour && texUsed) shade = PickShader(ts, a.diffuse, tfactor, &shader);
  std::array<bool, 256> pass{};
  if (alphaTest) {
    const int ref = static_cast<int>(m_rs[D3DRS_ALPHAREF] & 0xFF);
    for (int v = 0; v < 256; ++v) pass[static_cast<size_t>(v)] = AlphaTestPasses(m_rs[D3DRS_ALPHAFUNC], v, ref);
  }
  const size_t width = static_cast<size_t>(x1 - x0 + 1);
  m_quadRow.resize(width);
  m_quadCols.resize(width);
  m_quadRows.resize(width);
  if (!oneColour) m_spanDiffuse.resize(width);
  D3DCOLOR* row = m_quadRow.data();
  int* cols = m_quadCols.data();
  int* rows = m_quadRows.data();
  D3DCOLOR* diffuses = m_spanDiffuse.data();
  const D3DCOLOR flat = oneColour && !texUsed ? ShadeTexel(ts, 0xFF000000u, a.diffuse, tfactor) : 0;
  const int bpp = px.BytesPerPixel();

  for (long long y = y0; y <= y1; ++y) {
    long long lo, hi;
    if (!span(y, &lo, &hi)) continue;
    const int n = static_cast<int>(hi - lo + 1);
    if (planes) {
      const double fy = static_cast<double>(y);
      const double rowU = planeU.at + planeU.perY * (fy - planeU.ay);
      const double rowV = planeV.at + planeV.perY * (fy - planeV.ay);
      for (int i = 0; i < n; ++i) {
        const long long x = lo + i;
        const double fx = static_cast<double>(x) - a.x;
        const double pu = rowU + planeU.perX * fx, pv = rowV + planeV.perX * fx;
        long long tu = FloorSmall(pu), tv = FloorSmall(pv);
        const bool nearEdge = !(pu - static_cast<double>(tu) > planeU.margin &&
                                static_cast<double>(tu) + 1 - pu > planeU.margin &&
                                pv - static_cast<double>(tv) > planeV.margin &&
                                static_cast<double>(tv) + 1 - pv > planeV.margin);
        if (nearEdge) {
          const Weights l = weights(rowTerms, x);
          tu = TexelIndex(uAt(l), tex->width);
          tv = TexelIndex(vAt(l), tex->height);
        }
        cols[i] = static_cast<int>(AddressTexel(tu, tex->width, addressU));
        rows[i] = static_cast<int>(AddressTexel(tv, tex->height, addressV));
      }
    } else if (texUsed || !oneColour) {
      for (int i = 0; i < n; ++i) {
        const Weights l = weights(rowTerms, lo + i);
        if (!oneColour) diffuses[i] = diffuseAt(l);
        if (texUsed) {
          cols[i] = static_cast<int>(AddressTexel(TexelIndex(uAt(l), tex->width), tex->width, addressU));
          rows[i] = static_cast<int>(AddressTexel(TexelIndex(vAt(l), tex->height), tex->height, addressV));
        }
      }
    }
    if (texUsed)
      gather(*tex, cols, rows, n, row);
    else
      std::fill(row, row + n, oneColour ? flat : 0xFF000000u);
    if (!oneColour) {
      for (int i = 0; i < n; ++i) row[i] = ShadeTexel(ts, row[i], diffuses[i], tfactor);
    } else if (shade) {
      shade(shader, row, n);
    }
    write(px.bytes.data() + static_cast<size_t>(y) * px.pitch + static_cast<size_t>(lo) * bpp, row, n, pass.data(),
          m_rs);
  }
}
