// The software Direct3D device: the Direct3D object and its adapter, device
// creation, reset and loss, presentation, resources made by the device,
// scenes, clears, states, and the draw calls, which hand axis-aligned quads
// to d3d9_quad.cpp and every other triangle to d3d9_triangle.cpp.
#include "platform/gfx/d3d9.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gfx/d3d9_vram.h"
#include "platform/gfx/pixel_codec.h"

namespace {
// Settings read by every Direct3D object and device in the process: caps, creation failures,
// texture limits, video memory and the quad fast path. GfxD3DSettings hands out this object by
// reference, so a change takes effect on the next call that reads it.
GfxD3DConfig g_config;

// A power of two has exactly one bit set, so clearing its lowest set bit with v & (v - 1) leaves
// zero: 64 & 63 is 0, but 48 & 47 is 32. Zero is excluded on its own, because 0 & (0 - 1) is also
// zero.
bool IsPow2(UINT v) { return v != 0 && (v & (v - 1)) == 0; }
}  // namespace

GfxD3DConfig& GfxD3DSettings() { return g_config; }
// Assigning a value-initialised config puts every setting back to its default in one step.
void ResetGfxD3DSettings() { g_config = GfxD3DConfig(); }

// The caps are rebuilt from g_config on each call, so the Direct3D object and each device report
// the same values. A settings change shows up on the next query. Fields not set here stay zero
// from the value initialisation.
D3DCAPS9 GfxD3DCaps() {
  D3DCAPS9 caps{};
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.Caps2 = g_config.dynamicTextures ? D3DCAPS2_DYNAMICTEXTURES : 0;
  caps.Caps3 = g_config.discardSwap ? D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD : 0;
  caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
  // These texture caps mirror the pow2 and square checks that CreateTexture enforces, so a program
  // that obeys the caps passes those checks.
  caps.TextureCaps = (g_config.pow2 ? D3DPTEXTURECAPS_POW2 : 0) |
                     (g_config.squareOnly ? D3DPTEXTURECAPS_SQUAREONLY : 0);
  caps.MaxTextureWidth = g_config.maxTextureWidth;
  caps.MaxTextureHeight = g_config.maxTextureHeight;
  // Eight matches the eight texture-stage rows that SetTextureStageState accepts. SetTexture binds
  // stage 0 only.
  caps.MaxTextureBlendStages = 8;
  caps.MaxSimultaneousTextures = 8;
  return caps;
}

// ---- Direct3D object -------------------------------------------------------------

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  // Null is returned when the settings ask for failure, or when the caller passes a version other
  // than D3D_SDK_VERSION.
  if (g_config.createFails || sdkVersion != D3D_SDK_VERSION) return nullptr;
  return new IDirect3D9();
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
  // Only adapter 0 exists, here and in every other adapter query.
  if (adapter != 0 || !mode) return D3DERR_INVALIDCALL;
  GfxDisplayMode m = GetGfxDisplay().CurrentMode();
  mode->Width = static_cast<UINT>(m.width);
  mode->Height = static_cast<UINT>(m.height);
  mode->RefreshRate = static_cast<UINT>(m.refreshRate);
  // A 16-bit display mode is reported as R5G6B5; any other depth is reported as X8R8G8B8.
  mode->Format = m.bitsPerPixel == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
  return D3D_OK;
}

HRESULT IDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* id) {
  if (adapter != 0 || !id) return D3DERR_INVALIDCALL;
  // Zeroing first leaves every field not written below at zero. Each snprintf is bounded by its
  // field's size, so it truncates and still terminates the string.
  std::memset(id, 0, sizeof(*id));
  std::snprintf(id->Driver, sizeof(id->Driver), "%s", "mirelune-soft");
  std::snprintf(id->Description, sizeof(id->Description), "%s", "Mirelune software renderer");
  std::snprintf(id->DeviceName, sizeof(id->DeviceName), "%s", "\\\\.\\DISPLAY1");
  id->DriverVersion.QuadPart = 1;
  return D3D_OK;
}

HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
  // Only the HAL device type is answered. The capsFail setting makes the query fail like a bad
  // argument.
  if (adapter != 0 || !caps || type != D3DDEVTYPE_HAL || g_config.capsFail) return D3DERR_INVALIDCALL;
  *caps = GfxD3DCaps();
  return D3D_OK;
}

// The adapter format argument is ignored. The answer depends only on the usage, the resource type
// and the format checked.
HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
  if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  if (resourceType != D3DRTYPE_SURFACE && resourceType != D3DRTYPE_TEXTURE) return D3DERR_NOTAVAILABLE;
  if (usage & D3DUSAGE_DEPTHSTENCIL) return D3DERR_NOTAVAILABLE;
  // Textures have one level and no displacement maps; dynamic textures only
  // while the adapter offers them.
  if (usage & (D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_DMAP)) return D3DERR_NOTAVAILABLE;
  // The dynamic check applies to textures only, so a dynamic usage asked of a surface resource
  // type gets past this line.
  if ((usage & D3DUSAGE_DYNAMIC) && resourceType == D3DRTYPE_TEXTURE && !g_config.dynamicTextures)
    return D3DERR_NOTAVAILABLE;
  // Only the six listed formats are supported; any other, D3DFMT_UNKNOWN included, is reported
  // unavailable.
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
// The five back-buffer formats. A4R4G4B4 passes CheckDeviceFormat but is refused as a back buffer.
bool BackBufferFormatOk(D3DFORMAT f) {
  return f == D3DFMT_X8R8G8B8 || f == D3DFMT_A8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_A1R5G5B5 ||
         f == D3DFMT_X1R5G5B5;
}
// Bits per pixel from the byte size: R5G6B5 has 2 bytes, giving 16, and X8R8G8B8 has 4, giving 32.
// The result is the depth requested from the display for full-screen modes.
int FormatBits(D3DFORMAT f) { return GfxFormatBytes(f) * 8; }
}  // namespace

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) {
  // The out pointer is checked before anything else. After this, *device is cleared, so every
  // later failure leaves it null.
  if (!device) return D3DERR_INVALIDCALL;
  *device = nullptr;
  if (adapter != 0 || type != D3DDEVTYPE_HAL || !params) return D3DERR_INVALIDCALL;
  const bool hardware = (behaviorFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING) != 0;
  const bool software = (behaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
  // Exactly one of the hardware and software vertex-processing flags must be set; both or neither
  // is rejected. No other behaviour flag is consulted here, though all of them are stored.
  if (hardware == software) return D3DERR_INVALIDCALL;
  if ((hardware && g_config.hardwareDeviceFails) || (software && g_config.softwareDeviceFails))
    return D3DERR_NOTAVAILABLE;
  // Each device gets its own shared block. Every resource it creates copies this shared_ptr, so
  // the counters live as long as any holder.
  auto* dev = new IDirect3DDevice9();
  dev->m_shared = std::make_shared<GfxD3DShared>();
  dev->m_focus = focusWindow;
  dev->m_behavior = behaviorFlags;
  // The device works on its own copy of the parameters. Only after success are the filled-in
  // defaults (count, format, size) written back to the caller.
  dev->m_pp = *params;
  HRESULT hr = dev->MakeBackBuffer();
  if (FAILED(hr)) {
    // The half-built device is released and the error is passed on, so *device stays null.
    dev->Release();
    return hr;
  }
  *params = dev->m_pp;
  *device = dev;
  // The display is told which window will receive frames: the device window if one was given,
  // otherwise the focus window.
  GetGfxDisplay().ExpectFrames(dev->m_pp.hDeviceWindow ? dev->m_pp.hDeviceWindow : focusWindow);
  return D3D_OK;
}

// ---- device ------------------------------------------------------------------------

IDirect3DDevice9::~IDirect3DDevice9() {
  // The bindings are dropped before the device's own back-buffer reference. A full-screen device
  // then gives the display back its desktop mode.
  m_target.Reset(nullptr);
  m_texture.Reset(nullptr);
  m_stream.Reset(nullptr);
  m_indices.Reset(nullptr);
  if (m_backBuffer) m_backBuffer->Release();
  if (!m_pp.Windowed) GetGfxDisplay().RestoreDesktopMode();
}

// Validates m_pp, fills in its defaults, switches the display for full screen, builds a fresh back
// buffer and resets all states. CreateDevice and Reset both call it and copy m_pp back to the
// caller.
HRESULT IDirect3DDevice9::MakeBackBuffer() {
  D3DPRESENT_PARAMETERS& pp = m_pp;
  // A count of zero means one, and that 1 is written back to the caller's parameters.
  if (pp.BackBufferCount == 0) pp.BackBufferCount = 1;
  if (pp.BackBufferCount > 3 || pp.MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_INVALIDCALL;
  // The range check relies on the enum order, from DISCARD through COPY.
  if (pp.SwapEffect < D3DSWAPEFFECT_DISCARD || pp.SwapEffect > D3DSWAPEFFECT_COPY) return D3DERR_INVALIDCALL;
  GfxDisplay& display = GetGfxDisplay();
  if (pp.Windowed) {
    if (pp.BackBufferFormat == D3DFMT_UNKNOWN)
      pp.BackBufferFormat = display.DesktopMode().bitsPerPixel == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    if (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0) {
      RECT rc{0, 0, 0, 0};
      HWND w = pp.hDeviceWindow ? pp.hDeviceWindow : m_focus;
      display.GetClientRectOnScreen(w, &rc);
      // The max with 1 keeps a window whose client rect is empty usable. A 0,0,0,0 rect, which is
      // also what stays in rc if the query leaves it untouched, gives a 1-pixel width.
      if (pp.BackBufferWidth == 0) pp.BackBufferWidth = static_cast<UINT>(std::max<LONG>(1, rc.right - rc.left));
      if (pp.BackBufferHeight == 0)
        pp.BackBufferHeight = static_cast<UINT>(std::max<LONG>(1, rc.bottom - rc.top));
    }
    // A windowed device must leave the refresh rate at zero.
    if (pp.FullScreen_RefreshRateInHz != 0) return D3DERR_INVALIDCALL;
  } else {
    // Full screen needs an explicit size and a back-buffer format. If the display refuses the
    // mode, the result is NOTAVAILABLE rather than INVALIDCALL.
    if (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0) return D3DERR_INVALIDCALL;
    if (!BackBufferFormatOk(pp.BackBufferFormat)) return D3DERR_INVALIDCALL;
    HWND w = pp.hDeviceWindow ? pp.hDeviceWindow : m_focus;
    if (!display.SetFullScreenMode(w, static_cast<int>(pp.BackBufferWidth), static_cast<int>(pp.BackBufferHeight),
                                   FormatBits(pp.BackBufferFormat),
                                   static_cast<int>(pp.FullScreen_RefreshRateInHz)))
      return D3DERR_NOTAVAILABLE;
  }
  // The format is checked again after the windowed branch, because a windowed caller may pass an
  // explicit format such as A4R4G4B4.
  if (!BackBufferFormatOk(pp.BackBufferFormat)) return D3DERR_INVALIDCALL;
  // 16384 is the same size limit CreateOffscreenPlainSurface applies.
  if (pp.BackBufferWidth > 16384 || pp.BackBufferHeight > 16384) return D3DERR_INVALIDCALL;

  // The back buffer is a default-pool render target, but it is not added to defaultResources.
  // Reset checks it separately through its reference count.
  auto* bb = new IDirect3DSurface9();
  bb->m_own.Allocate(pp.BackBufferFormat, pp.BackBufferWidth, pp.BackBufferHeight);
  bb->m_desc = D3DSURFACE_DESC{pp.BackBufferFormat, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                               D3DMULTISAMPLE_NONE, 0, pp.BackBufferWidth, pp.BackBufferHeight};
  bb->m_pool = D3DPOOL_DEFAULT;
  // The back buffer is lockable only with this flag, and SetDialogBoxMode requires the same flag
  // to turn dialog mode on.
  bb->m_lockable = (pp.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
  bb->m_backBuffer = true;
  // On Reset, the old back buffer is released only after its replacement exists. The target
  // binding then points at the new one.
  if (m_backBuffer) m_backBuffer->Release();
  m_backBuffer = bb;
  m_target.Reset(bb);

  // The states a new or reset device starts with.
  ++m_stateSerial;
  // All render states start at zero, and only the non-zero defaults below are written. Z enable
  // follows EnableAutoDepthStencil.
  std::memset(m_rs, 0, sizeof(m_rs));
  m_rs[D3DRS_ZENABLE] = pp.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  m_rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  m_rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  m_rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  m_rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  // An opaque white texture factor means a TFACTOR argument under MODULATE leaves colours
  // unchanged by default.
  m_rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
  m_rs[D3DRS_LIGHTING] = TRUE;
  m_rs[D3DRS_COLORVERTEX] = TRUE;
  m_rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  m_rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  // s is a reference to one sampler's row, so sizeof(s) covers the whole row. Every sampler starts
  // with wrap addressing and point filtering.
  for (auto& s : m_samp) {
    std::memset(s, 0, sizeof(s));
    s[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
    s[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
    s[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
  }
  // Stage 0 starts by modulating the texture with the current colour and taking the texture's
  // alpha. Stages 1 to 7 start disabled.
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
  // Three states: Ok answers D3D_OK, Lost answers DEVICELOST, and NotReset answers DEVICENOTRESET.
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
  // A Lost device cannot be reset; SetDeviceRecoverable must first move it to NotReset.
  if (m_state == State::Lost) return D3DERR_DEVICELOST;
  // The bindings are dropped and any open scene is ended before the check below, whether or not
  // the reset then succeeds.
  m_target.Reset(nullptr);
  m_texture.Reset(nullptr);
  m_stream.Reset(nullptr);
  m_indices.Reset(nullptr);
  m_inScene = false;
  // Every default-pool resource, the back buffer included, must have been
  // released by the program before a reset can succeed.
  if (m_shared->defaultResources > 0 || (m_backBuffer && m_backBuffer->RefCount() > 1)) {
    // A back-buffer count above 1 means the program still holds a reference from GetBackBuffer or
    // GetRenderTarget. The device stays NotReset until a later Reset finds everything released.
    m_state = State::NotReset;
    return D3DERR_INVALIDCALL;
  }
  // m_pp takes the new parameters before they are validated, so after a failed reset it holds the
  // rejected ones.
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
  // Once Lost, Present and Reset fail, Clear does nothing, and draws validate their arguments but
  // skip rasterising. Dialog mode is switched off.
  m_state = State::Lost;
  m_dialogMode = false;
}
void IDirect3DDevice9::SetDeviceRecoverable() {
  // Only a Lost device moves, to NotReset; Ok and NotReset stay as they are.
  if (m_state == State::Lost) m_state = State::NotReset;
}

HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND overrideWindow, const void*) {
  // Any state other than Ok fails presentation with DEVICELOST, NotReset included.
  if (m_state != State::Ok) return D3DERR_DEVICELOST;
  if (m_inScene) return D3DERR_INVALIDCALL;
  // The back buffer is converted once, into storage the display hands back
  // from one present to the next, and the display keeps those pixels.
  GfxSurfaceFrameInto(m_backBuffer, &m_presentFrame);
  // The frame's window comes from the override argument first, then the device window, then the
  // focus window.
  m_presentFrame.window = overrideWindow ? overrideWindow : (m_pp.hDeviceWindow ? m_pp.hDeviceWindow : m_focus);
  GetGfxDisplay().PresentTaken(&m_presentFrame);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                                        IDirect3DSurface9** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  // There is one swap chain with one mono back buffer, so only index 0 of chain 0 is valid.
  if (swapChain != 0 || index != 0 || type != D3DBACKBUFFER_TYPE_MONO || !m_backBuffer) return D3DERR_INVALIDCALL;
  // The caller gets its own reference. Until it releases that reference, Reset fails.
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
  // Remaining memory is the limit minus what is used, or 0 once usage reaches the limit. It is
  // clamped to 32 bits, so 6 GiB free reports 0xFFFFFFFF.
  const std::uint64_t left = g_config.videoMemory > m_shared->vramUsed ? g_config.videoMemory - m_shared->vramUsed : 0;
  return static_cast<UINT>(std::min<std::uint64_t>(left, 0xFFFFFFFFu));
}

HRESULT IDirect3DDevice9::SetDialogBoxMode(BOOL enable) {
  if (g_config.dialogBoxModeFails || m_state != State::Ok) return D3DERR_INVALIDCALL;
  // Enabling needs a lockable back buffer; disabling needs only a device in the Ok state.
  if (enable && !(m_pp.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER)) return D3DERR_INVALIDCALL;
  m_dialogMode = enable != 0;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  // Levels 0 and 1 both pass, and either way a single level surface is allocated.
  if (width == 0 || height == 0 || levels > 1) return D3DERR_INVALIDCALL;
  if (width > g_config.maxTextureWidth || height > g_config.maxTextureHeight) return D3DERR_INVALIDCALL;
  // Under the pow2 setting, 256x128 passes but 100x100 fails.
  if (g_config.pow2 && (!IsPow2(width) || !IsPow2(height))) return D3DERR_INVALIDCALL;
  if (g_config.squareOnly && width != height) return D3DERR_INVALIDCALL;
  // Only 2- and 4-byte formats are accepted, matching the formats the pixel code stores.
  if (GfxFormatBytes(format) != 2 && GfxFormatBytes(format) != 4) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_DYNAMIC) && !g_config.dynamicTextures) return D3DERR_INVALIDCALL;
  if (pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
  // The size is computed in 64 bits, so 16384 x 16384 x 4 bytes (1 GiB) cannot wrap. A 256x256
  // A8R8G8B8 texture needs 262144 bytes.
  const std::uint64_t bytes = static_cast<std::uint64_t>(width) * height * GfxFormatBytes(format);
  // Default-pool and managed textures live in video memory.
  const bool video = pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED;
  // Only video pools are charged. With 900 bytes used, a 200-byte texture and a 1000-byte limit,
  // the creation fails with OUTOFVIDEOMEMORY.
  if (video && m_shared->vramUsed + bytes > g_config.videoMemory) return D3DERR_OUTOFVIDEOMEMORY;
  auto* tex = new IDirect3DTexture9();
  tex->m_pool = pool;
  tex->m_shared = m_shared;
  if (video) {
    // The charge is recorded on the texture as well as in the shared total.
    tex->m_vram = bytes;
    m_shared->vramUsed += bytes;
  }
  // Default-pool resources are counted because Reset refuses to run while any remain.
  if (pool == D3DPOOL_DEFAULT) ++m_shared->defaultResources;
  IDirect3DSurface9* level = tex->m_level;
  level->m_own.Allocate(format, width, height);
  level->m_desc = D3DSURFACE_DESC{format, D3DRTYPE_SURFACE, usage, pool, D3DMULTISAMPLE_NONE, 0, width, height};
  level->m_pool = pool;
  // Every level is lockable except a non-dynamic one in the default pool.
  level->m_lockable = pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
  *texture = tex;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD, DWORD fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer9** buffer, HANDLE*) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  // The size limit is 64u << 20, which is 64 MiB. Usage is ignored and the FVF is only stored.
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
  // Only 16-bit indices are accepted, which is why the draws read 2 bytes per index.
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
  // The managed pool is refused for plain surfaces; the default pool is counted for Reset.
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
  // Fails unless the device is Ok. The source must be a render target and the destination a
  // system-memory surface of the same size and format.
  if (!rt || !dest || m_state != State::Ok) return D3DERR_INVALIDCALL;
  if (!(rt->m_desc.Usage & D3DUSAGE_RENDERTARGET) || dest->m_desc.Pool != D3DPOOL_SYSTEMMEM)
    return D3DERR_INVALIDCALL;
  GfxPixels& s = rt->Pixels();
  GfxPixels& d = dest->Pixels();
  if (s.width != d.width || s.height != d.height || s.format != d.format) return D3DERR_INVALIDCALL;
  // The whole pixel vector is copied in one assignment.
  d.bytes = s.bytes;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                                        const POINT* destPoint) {
  if (!source || !dest) return D3DERR_INVALIDCALL;
  // Copies run only from system memory to the default pool.
  if (source->m_desc.Pool != D3DPOOL_SYSTEMMEM || dest->m_desc.Pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  GfxPixels& s = source->Pixels();
  GfxPixels& d = dest->Pixels();
  if (s.format != d.format) return D3DERR_INVALIDCALL;
  // A null rect means the whole source, and a null point means the destination origin.
  RECT r = sourceRect ? *sourceRect : RECT{0, 0, static_cast<LONG>(s.width), static_cast<LONG>(s.height)};
  POINT p = destPoint ? *destPoint : POINT{0, 0};
  // The rect must lie inside the source and be non-empty: {2,2,2,5} is refused because its width
  // is zero.
  if (r.left < 0 || r.top < 0 || r.right > static_cast<LONG>(s.width) || r.bottom > static_cast<LONG>(s.height) ||
      r.left >= r.right || r.top >= r.bottom)
    return D3DERR_INVALIDCALL;
  // The destination must hold the rect at the point. A 10-wide rect at x 60 on a 64-wide surface
  // fails, since 70 is greater than 64.
  if (p.x < 0 || p.y < 0 || p.x + (r.right - r.left) > static_cast<LONG>(d.width) ||
      p.y + (r.bottom - r.top) > static_cast<LONG>(d.height))
    return D3DERR_INVALIDCALL;
  const int bpp = s.BytesPerPixel();
  // Rows are copied one at a time because the two pitches may differ. Ten 4-byte pixels make 40
  // bytes per row.
  const size_t rowBytes = static_cast<size_t>(r.right - r.left) * bpp;
  for (LONG y = r.top; y < r.bottom; ++y)
    std::memcpy(d.bytes.data() + static_cast<size_t>(p.y + y - r.top) * d.pitch + static_cast<size_t>(p.x) * bpp,
                s.bytes.data() + static_cast<size_t>(y) * s.pitch + static_cast<size_t>(r.left) * bpp, rowBytes);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::BeginScene() {
  // Scenes do not nest, and BeginScene does not look at the device state.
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
  // Depth and stencil flags need EnableAutoDepthStencil, although only the colour target is
  // written below.
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_pp.EnableAutoDepthStencil) return D3DERR_INVALIDCALL;
  // count and rects must agree: either 0 with null, or non-zero with an array.
  if ((count != 0) != (rects != nullptr)) return D3DERR_INVALIDCALL;
  // With no target flag, no target or a lost device, the call returns D3D_OK with nothing written.
  if (!(flags & D3DCLEAR_TARGET) || !m_target) return D3D_OK;
  if (m_state == State::Lost) return D3D_OK;
  GfxPixels& px = m_target->Pixels();
  const RECT whole{0, 0, static_cast<LONG>(px.width), static_cast<LONG>(px.height)};
  // With count 0, one pass clears the whole target.
  const DWORD n = count ? count : 1;
  for (DWORD i = 0; i < n; ++i) {
    RECT r = count ? rects[i] : whole;
    // Each rect is clipped to the target: {-5,10,50,20} on a 32x32 target becomes {0,10,32,20}.
    // Rects left empty are skipped.
    r.left = std::max(r.left, whole.left);
    r.top = std::max(r.top, whole.top);
    r.right = std::min(r.right, whole.right);
    r.bottom = std::min(r.bottom, whole.bottom);
    if (r.left >= r.right || r.top >= r.bottom) continue;
    // For a format WithFormat specialises, the colour is packed once and stored per pixel. When it
    // reports false, the slower per-pixel Write below fills the rect instead.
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
  // A null surface is refused, so the target cannot be unbound here. Only surfaces with
  // render-target usage qualify.
  if (index != 0 || !surface) return D3DERR_INVALIDCALL;
  if (!(surface->m_desc.Usage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
  m_target.Reset(surface);
  ++m_stateSerial;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  if (index != 0 || !surface) return D3DERR_INVALIDCALL;
  *surface = m_target.Get();
  // The binding is empty only after a failed Reset or before a back buffer exists; then NOTFOUND
  // is returned.
  if (!*surface) return D3DERR_NOTFOUND;
  (*surface)->AddRef();
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  // Only the index is range-checked; values are stored raw and read as they are by the pixel code.
  if (state >= kD3DRenderStateCount) return D3DERR_INVALIDCALL;
  m_rs[state] = value;
  ++m_stateSerial;
  return D3D_OK;
}
HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (state >= kD3DRenderStateCount || !value) return D3DERR_INVALIDCALL;
  *value = m_rs[state];
  return D3D_OK;
}
HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  // Two samplers with 16 state types each are stored.
  if (sampler >= 2 || type >= 16) return D3DERR_INVALIDCALL;
  m_samp[sampler][type] = value;
  ++m_stateSerial;
  return D3D_OK;
}
HRESULT IDirect3DDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  if (sampler >= 2 || type >= 16 || !value) return D3DERR_INVALIDCALL;
  *value = m_samp[sampler][type];
  return D3D_OK;
}
HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  // Eight stages with 33 state types each are stored.
  if (stage >= 8 || type >= 33) return D3DERR_INVALIDCALL;
  m_tss[stage][type] = value;
  ++m_stateSerial;
  return D3D_OK;
}
HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (stage >= 8 || type >= 33 || !value) return D3DERR_INVALIDCALL;
  *value = m_tss[stage][type];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DTexture9* texture) {
  if (stage >= 8) return D3DERR_INVALIDCALL;
  // Stages 1 to 7 succeed but bind nothing, since only stage 0 is sampled. A null texture unbinds
  // stage 0.
  if (stage != 0) return D3D_OK;
  // The device cannot sample textures kept in system memory.
  if (texture && texture->Pool() == D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
  m_texture.Reset(texture);
  ++m_stateSerial;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
  // The offset and stride are stored unchecked; DrawPrimitive and DrawVertices check them against
  // the data at draw time.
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
  // Only pre-transformed XYZRHW positions are accepted. Their four floats take 16 bytes, so the
  // optional fields start at offset 16.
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
  // Only the first texture-coordinate pair is located. With XYZRHW|DIFFUSE|TEX1, the diffuse
  // colour is at 16 and the texture pair at 20; adding SPECULAR moves the pair to 24.
  if (((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) >= 1) m_texOffset = offset;
  return D3D_OK;
}

namespace {
// 16 bytes of position, 4 for diffuse, 4 for specular and 8 per coordinate set:
// XYZRHW|DIFFUSE|TEX1 gives 28.
size_t VertexSize(DWORD fvf) {
  size_t s = 16;
  if (fvf & D3DFVF_DIFFUSE) s += 4;
  if (fvf & D3DFVF_SPECULAR) s += 4;
  s += 8 * ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  return s;
}

// A list uses 3 vertices per triangle; a strip or fan uses count + 2, so a 2-triangle strip needs
// 4. Other types give 0 and are refused, as is an empty list. An empty strip or fan gives 2 and
// passes.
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
  // A draw needs an open scene, a bound stream and an FVF. It reads consecutive vertices from
  // startVertex through the reused index scratch.
  if (!m_inScene || !m_stream || m_fvf == 0) return D3DERR_INVALIDCALL;
  const UINT n = VerticesFor(type, primitiveCount);
  if (n == 0) return D3DERR_INVALIDCALL;
  std::vector<UINT>& idx = m_indexScratch;
  idx.resize(n);
  for (UINT i = 0; i < n; ++i) idx[i] = startVertex + i;
  const auto& data = m_stream->Data();
  // The stream offset may not pass the end of the data; the bytes after it are what DrawVertices
  // may read.
  if (m_streamOffset > data.size()) return D3DERR_INVALIDCALL;
  return DrawVertices(type, data.data() + m_streamOffset, data.size() - m_streamOffset, m_streamStride, idx.data(),
                      n, primitiveCount);
}

// The min-index and vertex-count arguments are ignored, and each index is bounds-checked instead.
HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT, UINT, UINT startIndex,
                                               UINT primitiveCount) {
  if (!m_inScene || !m_stream || !m_indices || m_fvf == 0) return D3DERR_INVALIDCALL;
  const UINT n = VerticesFor(type, primitiveCount);
  if (n == 0) return D3DERR_INVALIDCALL;
  const auto& ib = m_indices->Data();
  // Each index takes 2 bytes: startIndex 6 with 6 vertices needs 24 bytes.
  if (static_cast<std::uint64_t>(startIndex + n) * 2 > ib.size()) return D3DERR_INVALIDCALL;
  std::vector<UINT>& idx = m_indexScratch;
  idx.resize(n);
  for (UINT i = 0; i < n; ++i) {
    WORD v;
    // Copying the index through memcpy avoids an unaligned WORD read.
    std::memcpy(&v, ib.data() + (static_cast<size_t>(startIndex) + i) * 2, 2);
    // baseVertex is signed, so the sum is formed in 64 bits. Base -4 plus index 2 gives -2, which
    // is refused.
    const std::int64_t vi = static_cast<std::int64_t>(baseVertex) + v;
    if (vi < 0) return D3DERR_INVALIDCALL;
    idx[i] = static_cast<UINT>(vi);
  }
  const auto& data = m_stream->Data();
  if (m_streamOffset > data.size()) return D3DERR_INVALIDCALL;
  return DrawVertices(type, data.data() + m_streamOffset, data.size() - m_streamOffset, m_streamStride, idx.data(),
                      n, primitiveCount);
}

HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                          UINT stride) {
  // A vertex pointer is needed, but no bound stream.
  if (!m_inScene || !vertices || m_fvf == 0) return D3DERR_INVALIDCALL;
  const UINT n = VerticesFor(type, primitiveCount);
  if (n == 0) return D3DERR_INVALIDCALL;
  std::vector<UINT>& idx = m_indexScratch;
  idx.resize(n);
  for (UINT i = 0; i < n; ++i) idx[i] = i;
  // The stream binding is dropped, so after a user-pointer draw the stream source must be set
  // again before DrawPrimitive.
  m_stream.Reset(nullptr);
  return DrawVertices(type, static_cast<const BYTE*>(vertices), static_cast<size_t>(n) * stride, stride, idx.data(),
                      n, primitiveCount);
}

// Every draw path ends here with a base pointer, the bytes available, the stride and resolved
// indices.
HRESULT IDirect3DDevice9::DrawVertices(D3DPRIMITIVETYPE type, const BYTE* base, size_t available, UINT stride,
                                       const UINT* indices, size_t count, UINT primitiveCount) {
  const size_t vertexSize = VertexSize(m_fvf);
  if (stride < vertexSize) return D3DERR_INVALIDCALL;
  for (size_t k = 0; k < count; ++k)
    if (static_cast<std::uint64_t>(indices[k]) * stride + vertexSize > available) return D3DERR_INVALIDCALL;
  // Draws that pass validation are counted, even when nothing is rasterised because the device is
  // not Ok or has no target.
  ++m_drawCalls;
  if (m_state != State::Ok || !m_target) return D3D_OK;
  auto v = [&](UINT k) { return base + static_cast<size_t>(indices[k]) * stride; };
  // A two-triangle strip is offered to the quad path first. When DrawQuadFast returns false, the
  // same four vertices go through the triangle loop.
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
        // Odd strip triangles swap their first two vertices so their winding matches the even
        // ones: p = 1 draws vertices 2, 1, 3.
        if (p % 2 == 0)
          DrawTriangle(v(p), v(p + 1), v(p + 2));
        else
          DrawTriangle(v(p + 1), v(p), v(p + 2));
        break;
      case D3DPT_TRIANGLEFAN:
        // Every fan triangle shares vertex 0: triangle p uses 0, p + 1 and p + 2.
        DrawTriangle(v(0), v(p + 1), v(p + 2));
        break;
      default:
        break;
    }
  }
  return D3D_OK;
}
