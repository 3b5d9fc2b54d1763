// A software Direct3D-9-like device: textures and surfaces in the formats the
// drawing layer asks for, render targets, clears, pre-transformed textured
// triangles with the texture-stage colour and alpha operations, diffuse
// colour, alpha blending and point sampling, scenes, presentation through the
// display (platform/gfx/display.h), device loss and reset.  Every pixel is
// computed here, deterministically; constants keep their documented values.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/display.h"
#include "platform/gfx/gfx_types.h"

// ---- result codes ----------------------------------------------------------
constexpr HRESULT D3D_OK = S_OK;
// MakeHresult is usable in a constant expression, so each unsigned 32-bit pattern becomes a
// compile-time HRESULT that can be compared against directly, the same way as D3D_OK.
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MakeHresult(0x88760818u);
constexpr HRESULT D3DERR_NOTFOUND = MakeHresult(0x88760866u);
constexpr HRESULT D3DERR_MOREDATA = MakeHresult(0x88760867u);
constexpr HRESULT D3DERR_DEVICELOST = MakeHresult(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = MakeHresult(0x88760869u);
constexpr HRESULT D3DERR_NOTAVAILABLE = MakeHresult(0x8876086Au);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeHresult(0x8876017Cu);
constexpr HRESULT D3DERR_INVALIDCALL = MakeHresult(0x8876086Cu);
constexpr HRESULT D3DERR_WASSTILLDRAWING = MakeHresult(0x8876021Cu);

constexpr UINT D3D_SDK_VERSION = 32;
constexpr UINT D3DADAPTER_DEFAULT = 0;

using D3DCOLOR = DWORD;
// Each channel is masked to its low 8 bits before shifting, so an oversized value wraps instead of
// spilling into a neighbouring channel: D3DCOLOR_ARGB(0xFF, 0x12, 0x134, 0x56) gives 0xFF123456,
// because green keeps only 0x34.
constexpr D3DCOLOR D3DCOLOR_ARGB(DWORD a, DWORD r, DWORD g, DWORD b) {
  return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
// Alpha is forced to 0xFF, so D3DCOLOR_XRGB(1, 2, 3) is 0xFF010203, an opaque colour.
constexpr D3DCOLOR D3DCOLOR_XRGB(DWORD r, DWORD g, DWORD b) { return D3DCOLOR_ARGB(0xFF, r, g, b); }

// ---- enumerations ------------------------------------------------------------
using D3DFORMAT = DWORD;
// GfxPixels starts out with this format, zero size and no bytes until Allocate is called.
constexpr D3DFORMAT D3DFMT_UNKNOWN = 0;
constexpr D3DFORMAT D3DFMT_R8G8B8 = 20;
constexpr D3DFORMAT D3DFMT_A8R8G8B8 = 21;
constexpr D3DFORMAT D3DFMT_X8R8G8B8 = 22;
constexpr D3DFORMAT D3DFMT_R5G6B5 = 23;
constexpr D3DFORMAT D3DFMT_X1R5G5B5 = 24;
constexpr D3DFORMAT D3DFMT_A1R5G5B5 = 25;
constexpr D3DFORMAT D3DFMT_A4R4G4B4 = 26;
constexpr D3DFORMAT D3DFMT_P8 = 41;
constexpr D3DFORMAT D3DFMT_VERTEXDATA = 100;
constexpr D3DFORMAT D3DFMT_INDEX16 = 101;

using D3DPOOL = DWORD;
constexpr D3DPOOL D3DPOOL_DEFAULT = 0;
constexpr D3DPOOL D3DPOOL_MANAGED = 1;
constexpr D3DPOOL D3DPOOL_SYSTEMMEM = 2;
constexpr D3DPOOL D3DPOOL_SCRATCH = 3;

// Usage values are separate bits, so several can be ORed into the single usage argument of
// CreateTexture, CreateVertexBuffer or CreateIndexBuffer.
constexpr DWORD D3DUSAGE_RENDERTARGET = 0x00000001;
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x00000002;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x00000008;
constexpr DWORD D3DUSAGE_SOFTWAREPROCESSING = 0x00000010;
constexpr DWORD D3DUSAGE_DONOTCLIP = 0x00000020;
constexpr DWORD D3DUSAGE_POINTS = 0x00000040;
constexpr DWORD D3DUSAGE_RTPATCHES = 0x00000080;
constexpr DWORD D3DUSAGE_NPATCHES = 0x00000100;
constexpr DWORD D3DUSAGE_DYNAMIC = 0x00000200;
constexpr DWORD D3DUSAGE_AUTOGENMIPMAP = 0x00000400;
constexpr DWORD D3DUSAGE_DMAP = 0x00004000;

using D3DDEVTYPE = DWORD;
constexpr D3DDEVTYPE D3DDEVTYPE_HAL = 1;
constexpr D3DDEVTYPE D3DDEVTYPE_REF = 2;

using D3DRESOURCETYPE = DWORD;
constexpr D3DRESOURCETYPE D3DRTYPE_SURFACE = 1;
constexpr D3DRESOURCETYPE D3DRTYPE_TEXTURE = 3;

constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x00000020;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x00000040;

using D3DSWAPEFFECT = DWORD;
constexpr D3DSWAPEFFECT D3DSWAPEFFECT_DISCARD = 1;
constexpr D3DSWAPEFFECT D3DSWAPEFFECT_FLIP = 2;
constexpr D3DSWAPEFFECT D3DSWAPEFFECT_COPY = 3;

// IMMEDIATE is the top bit and DEFAULT is zero, so the three values never overlap when stored in
// PresentationInterval.
constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0x00000000;
constexpr UINT D3DPRESENT_INTERVAL_ONE = 0x00000001;
constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;
constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x00000001;

using D3DMULTISAMPLE_TYPE = DWORD;
constexpr D3DMULTISAMPLE_TYPE D3DMULTISAMPLE_NONE = 0;

using D3DBACKBUFFER_TYPE = DWORD;
constexpr D3DBACKBUFFER_TYPE D3DBACKBUFFER_TYPE_MONO = 0;

constexpr DWORD D3DCAPS2_DYNAMICTEXTURES = 0x20000000;
constexpr DWORD D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD = 0x00000020;
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x00000002;
constexpr DWORD D3DPTEXTURECAPS_SQUAREONLY = 0x00000020;

// The Clear flags are separate bits and combine with OR in Clear's flags argument.
constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x00000002;
constexpr DWORD D3DCLEAR_STENCIL = 0x00000004;

// The lock flags are separate bits passed together as the flags argument of LockRect and Lock.
constexpr DWORD D3DLOCK_READONLY = 0x00000010;
constexpr DWORD D3DLOCK_NOSYSLOCK = 0x00000800;
constexpr DWORD D3DLOCK_NOOVERWRITE = 0x00001000;
constexpr DWORD D3DLOCK_DISCARD = 0x00002000;

// Render states.
using D3DRENDERSTATETYPE = DWORD;
// Render-state numbers index the device's m_rs array directly. They are sparse; the largest here
// is 171, which stays below kD3DRenderStateCount.
constexpr D3DRENDERSTATETYPE D3DRS_ZENABLE = 7;
constexpr D3DRENDERSTATETYPE D3DRS_ALPHATESTENABLE = 15;
constexpr D3DRENDERSTATETYPE D3DRS_SRCBLEND = 19;
constexpr D3DRENDERSTATETYPE D3DRS_DESTBLEND = 20;
constexpr D3DRENDERSTATETYPE D3DRS_CULLMODE = 22;
constexpr D3DRENDERSTATETYPE D3DRS_ALPHAREF = 24;
constexpr D3DRENDERSTATETYPE D3DRS_ALPHAFUNC = 25;
constexpr D3DRENDERSTATETYPE D3DRS_ALPHABLENDENABLE = 27;
constexpr D3DRENDERSTATETYPE D3DRS_TEXTUREFACTOR = 60;
constexpr D3DRENDERSTATETYPE D3DRS_LIGHTING = 137;
constexpr D3DRENDERSTATETYPE D3DRS_COLORVERTEX = 141;
constexpr D3DRENDERSTATETYPE D3DRS_DIFFUSEMATERIALSOURCE = 145;
constexpr D3DRENDERSTATETYPE D3DRS_BLENDOP = 171;
// Sizes m_rs, so any state number from 256 upward falls outside the array the device keeps.
constexpr DWORD kD3DRenderStateCount = 256;

// These are the values written into the render states above: Z enable, cull mode, material source,
// alpha comparison and blend operation. Each group has its own numbering, so equal numbers in
// different groups mean different things.
constexpr DWORD D3DZB_FALSE = 0;
constexpr DWORD D3DZB_TRUE = 1;
constexpr DWORD D3DCULL_NONE = 1;
constexpr DWORD D3DCULL_CW = 2;
constexpr DWORD D3DCULL_CCW = 3;
constexpr DWORD D3DMCS_MATERIAL = 0;
constexpr DWORD D3DMCS_COLOR1 = 1;
constexpr DWORD D3DMCS_COLOR2 = 2;
constexpr DWORD D3DCMP_NEVER = 1;
constexpr DWORD D3DCMP_LESS = 2;
constexpr DWORD D3DCMP_EQUAL = 3;
constexpr DWORD D3DCMP_LESSEQUAL = 4;
constexpr DWORD D3DCMP_GREATER = 5;
constexpr DWORD D3DCMP_NOTEQUAL = 6;
constexpr DWORD D3DCMP_GREATEREQUAL = 7;
constexpr DWORD D3DCMP_ALWAYS = 8;
constexpr DWORD D3DBLENDOP_ADD = 1;
constexpr DWORD D3DBLENDOP_SUBTRACT = 2;
constexpr DWORD D3DBLENDOP_REVSUBTRACT = 3;
constexpr DWORD D3DBLENDOP_MIN = 4;
constexpr DWORD D3DBLENDOP_MAX = 5;

using D3DBLEND = DWORD;
// Blend factors start at 1, so a zero in D3DRS_SRCBLEND or D3DRS_DESTBLEND matches none of them.
constexpr D3DBLEND D3DBLEND_ZERO = 1;
constexpr D3DBLEND D3DBLEND_ONE = 2;
constexpr D3DBLEND D3DBLEND_SRCCOLOR = 3;
constexpr D3DBLEND D3DBLEND_INVSRCCOLOR = 4;
constexpr D3DBLEND D3DBLEND_SRCALPHA = 5;
constexpr D3DBLEND D3DBLEND_INVSRCALPHA = 6;
constexpr D3DBLEND D3DBLEND_DESTALPHA = 7;
constexpr D3DBLEND D3DBLEND_INVDESTALPHA = 8;
constexpr D3DBLEND D3DBLEND_DESTCOLOR = 9;
constexpr D3DBLEND D3DBLEND_INVDESTCOLOR = 10;

// Sampler states.
using D3DSAMPLERSTATETYPE = DWORD;
// Sampler-state numbers index the inner dimension of m_samp[2][16], which holds types 0 to 15 for
// each of two samplers; all types here are at most 7.
constexpr D3DSAMPLERSTATETYPE D3DSAMP_ADDRESSU = 1;
constexpr D3DSAMPLERSTATETYPE D3DSAMP_ADDRESSV = 2;
constexpr D3DSAMPLERSTATETYPE D3DSAMP_MAGFILTER = 5;
constexpr D3DSAMPLERSTATETYPE D3DSAMP_MINFILTER = 6;
constexpr D3DSAMPLERSTATETYPE D3DSAMP_MIPFILTER = 7;
constexpr DWORD D3DTADDRESS_WRAP = 1;
constexpr DWORD D3DTADDRESS_MIRROR = 2;
constexpr DWORD D3DTADDRESS_CLAMP = 3;
constexpr DWORD D3DTEXF_NONE = 0;
constexpr DWORD D3DTEXF_POINT = 1;
constexpr DWORD D3DTEXF_LINEAR = 2;

// Texture-stage states.
using D3DTEXTURESTAGESTATETYPE = DWORD;
// Stage-state numbers index the inner dimension of m_tss[8][33], which holds types 0 to 32 for
// each of stages 0 to 7.
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_COLOROP = 1;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_COLORARG1 = 2;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_COLORARG2 = 3;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ALPHAOP = 4;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ALPHAARG1 = 5;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ALPHAARG2 = 6;

using D3DTEXTUREOP = DWORD;
// The operation numbers skip 15, so BLENDCURRENTALPHA is 16, not the value after BLENDFACTORALPHA.
constexpr D3DTEXTUREOP D3DTOP_DISABLE = 1;
constexpr D3DTEXTUREOP D3DTOP_SELECTARG1 = 2;
constexpr D3DTEXTUREOP D3DTOP_SELECTARG2 = 3;
constexpr D3DTEXTUREOP D3DTOP_MODULATE = 4;
constexpr D3DTEXTUREOP D3DTOP_MODULATE2X = 5;
constexpr D3DTEXTUREOP D3DTOP_MODULATE4X = 6;
constexpr D3DTEXTUREOP D3DTOP_ADD = 7;
constexpr D3DTEXTUREOP D3DTOP_ADDSIGNED = 8;
constexpr D3DTEXTUREOP D3DTOP_ADDSIGNED2X = 9;
constexpr D3DTEXTUREOP D3DTOP_SUBTRACT = 10;
constexpr D3DTEXTUREOP D3DTOP_ADDSMOOTH = 11;
constexpr D3DTEXTUREOP D3DTOP_BLENDDIFFUSEALPHA = 12;
constexpr D3DTEXTUREOP D3DTOP_BLENDTEXTUREALPHA = 13;
constexpr D3DTEXTUREOP D3DTOP_BLENDFACTORALPHA = 14;
constexpr D3DTEXTUREOP D3DTOP_BLENDCURRENTALPHA = 16;

// An argument's low nibble (D3DTA_SELECTMASK) picks the source, and COMPLEMENT and ALPHAREPLICATE
// are modifier bits above it. For example, D3DTA_TEXTURE | D3DTA_COMPLEMENT is 0x12, and its low
// nibble 0x2 still selects the texture.
constexpr DWORD D3DTA_DIFFUSE = 0x00000000;
constexpr DWORD D3DTA_CURRENT = 0x00000001;
constexpr DWORD D3DTA_TEXTURE = 0x00000002;
constexpr DWORD D3DTA_TFACTOR = 0x00000003;
constexpr DWORD D3DTA_SPECULAR = 0x00000004;
constexpr DWORD D3DTA_TEMP = 0x00000005;
constexpr DWORD D3DTA_CONSTANT = 0x00000006;
constexpr DWORD D3DTA_SELECTMASK = 0x0000000F;
constexpr DWORD D3DTA_COMPLEMENT = 0x00000010;
constexpr DWORD D3DTA_ALPHAREPLICATE = 0x00000020;

using D3DPRIMITIVETYPE = DWORD;
// These are the type argument of DrawPrimitive, DrawIndexedPrimitive and DrawPrimitiveUP, which
// each also take a primitive count rather than a vertex count.
constexpr D3DPRIMITIVETYPE D3DPT_POINTLIST = 1;
constexpr D3DPRIMITIVETYPE D3DPT_LINELIST = 2;
constexpr D3DPRIMITIVETYPE D3DPT_LINESTRIP = 3;
constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLELIST = 4;
constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLESTRIP = 5;
constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLEFAN = 6;

// Vertex-format bits combine with OR. The texture-coordinate count sits in bits 8 to 11, so for
// D3DFVF_TEX1, (0x100 & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT gives 1.
constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_SPECULAR = 0x080;
constexpr DWORD D3DFVF_TEX1 = 0x100;
// The position kind is a field, not a single bit: masking a format with this value and comparing
// against D3DFVF_XYZRHW (0x004) tests for pre-transformed positions.
constexpr DWORD D3DFVF_POSITION_MASK = 0x400E;
constexpr DWORD D3DFVF_TEXCOUNT_MASK = 0xF00;
constexpr DWORD D3DFVF_TEXCOUNT_SHIFT = 8;

// ---- records -----------------------------------------------------------------
struct D3DDISPLAYMODE {
  UINT Width;
  UINT Height;
  UINT RefreshRate;
  D3DFORMAT Format;
};

// Passed by pointer to CreateDevice and Reset. The device holds a D3DPRESENT_PARAMETERS by value
// in m_pp, which PresentParameters() returns.
struct D3DPRESENT_PARAMETERS {
  UINT BackBufferWidth;
  UINT BackBufferHeight;
  D3DFORMAT BackBufferFormat;
  UINT BackBufferCount;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  DWORD MultiSampleQuality;
  D3DSWAPEFFECT SwapEffect;
  HWND hDeviceWindow;
  BOOL Windowed;
  BOOL EnableAutoDepthStencil;
  D3DFORMAT AutoDepthStencilFormat;
  DWORD Flags;
  UINT FullScreen_RefreshRateInHz;
  UINT PresentationInterval;
};

// The capabilities the drawing layer and the system report read.
struct D3DCAPS9 {
  D3DDEVTYPE DeviceType;
  UINT AdapterOrdinal;
  DWORD Caps;
  DWORD Caps2;
  DWORD Caps3;
  DWORD PresentationIntervals;
  DWORD DevCaps;
  DWORD TextureCaps;
  DWORD TextureFilterCaps;
  DWORD TextureAddressCaps;
  DWORD MaxTextureWidth;
  DWORD MaxTextureHeight;
  DWORD MaxTextureBlendStages;
  DWORD MaxSimultaneousTextures;
};

struct D3DSURFACE_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  DWORD MultiSampleQuality;
  UINT Width;
  UINT Height;
};

// Pitch is the signed byte distance between row starts. Pixel (x, y) of a locked area begins at
// pBits + y * Pitch + x * bytes-per-pixel, and Pitch can exceed width times bytes per pixel.
struct D3DLOCKED_RECT {
  INT Pitch;
  void* pBits;
};

// The three strings are fixed-size char arrays, so text written into them must fit, terminator
// included.
struct D3DADAPTER_IDENTIFIER9 {
  char Driver[512];
  char Description[512];
  char DeviceName[32];
  LARGE_INTEGER DriverVersion;
};

// ---- configuration of the software adapter (tests change it) -----------------
struct GfxD3DConfig {
  // Every field has a default, so a value-initialised GfxD3DConfig describes an adapter on which
  // every failure switch is off.
  bool createFails = false;          // Direct3DCreate9 gives null
  bool capsFail = false;             // GetDeviceCaps fails
  bool hardwareDeviceFails = false;  // CreateDevice with hardware vertex processing
  bool softwareDeviceFails = false;  // CreateDevice with software vertex processing
  bool dialogBoxModeFails = false;
  DWORD maxTextureWidth = 4096;
  DWORD maxTextureHeight = 4096;
  bool pow2 = false;
  bool squareOnly = false;
  bool dynamicTextures = true;
  bool discardSwap = true;
  // Bytes of "video memory" that default-pool resources may take.
  std::uint64_t videoMemory = std::uint64_t{256} << 20;
  // Axis-aligned textured quads are drawn by row loops instead of the
  // per-pixel triangle rasteriser (same pixels); off lets tests compare.
  bool quadFastPath = true;
};
// Returns a mutable reference, so a test changes the adapter by assigning fields on it directly;
// there is no setter.
GfxD3DConfig& GfxD3DSettings();
void ResetGfxD3DSettings();

// ---- objects ------------------------------------------------------------------
class IDirect3DDevice9;
class IDirect3DTexture9;
struct GfxD3DShared;
struct GfxQuadStates;

// Pixel storage of one surface in its format.
struct GfxPixels {
  // format, width, height and pitch describe how to read bytes; a default-constructed GfxPixels
  // has D3DFMT_UNKNOWN, zero dimensions and an empty vector.
  D3DFORMAT format = D3DFMT_UNKNOWN;
  UINT width = 0;
  UINT height = 0;
  // Signed like D3DLOCKED_RECT::Pitch, so it can be handed out as a lock's Pitch without
  // conversion.
  INT pitch = 0;  // bytes
  std::vector<BYTE> bytes;
  void Allocate(D3DFORMAT fmt, UINT w, UINT h);
  int BytesPerPixel() const;
  // Reads a pixel as ARGB; formats without alpha read alpha 255.
  D3DCOLOR Read(UINT x, UINT y) const;
  // Writes an ARGB colour, converted to the format.
  void Write(UINT x, UINT y, D3DCOLOR argb);
};
// Converts between ARGB and a 16- or 32-bit format value.
DWORD GfxPackColor(D3DFORMAT format, D3DCOLOR argb);
// The reverse of GfxPackColor for the same format.
D3DCOLOR GfxUnpackColor(D3DFORMAT format, DWORD value);
int GfxFormatBytes(D3DFORMAT format);

// Resources derive from GfxObject and are reference counted. The protected destructor keeps
// outside code from deleting one directly.
class IDirect3DResource9 : public GfxObject {
 public:
  D3DPOOL Pool() const { return m_pool; }

 protected:
  D3DPOOL m_pool = D3DPOOL_DEFAULT;
  // A shared_ptr to the same GfxD3DShared type the device holds, so a resource keeps that shared
  // state alive after the device drops its own pointer.
  std::shared_ptr<GfxD3DShared> m_shared;
  // Starts at 0; IDirect3DDevice9, a friend, can set it when it creates the resource.
  std::uint64_t m_vram = 0;
  friend class IDirect3DDevice9;
  ~IDirect3DResource9() override;
};

// The constructor is private and only IDirect3DDevice9 and IDirect3DTexture9 are friends, so every
// surface comes from the device or is a texture's level.
class IDirect3DSurface9 : public IDirect3DResource9 {
 public:
  // These override GfxObject's counting; m_container gives a texture level somewhere to forward
  // its counts.
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetDesc(D3DSURFACE_DESC* desc);
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect();
  // The surface's pixels (for the device and for captures).
  GfxPixels& Pixels() { return *m_pixels; }
  // Together with IsBackBuffer, lets the device and tests inspect a surface's state without being
  // friends.
  bool IsLocked() const { return m_locked; }
  bool IsBackBuffer() const { return m_backBuffer; }

 private:
  friend class IDirect3DDevice9;
  friend class IDirect3DTexture9;
  IDirect3DSurface9() = default;
  D3DSURFACE_DESC m_desc{};
  GfxPixels m_own;
  // Pixels() dereferences this pointer rather than m_own, so whatever storage it is aimed at is
  // what the surface reports; by default it is the surface's own storage.
  GfxPixels* m_pixels = &m_own;
  IDirect3DTexture9* m_container = nullptr;  // a texture level forwards its counts
  bool m_locked = false;
  // Defaults to true; the device, a friend, can clear it for surfaces it creates.
  bool m_lockable = true;
  bool m_backBuffer = false;
};

// Only the device can construct or destroy a texture, since both the constructor and destructor
// are private and IDirect3DDevice9 is the friend.
class IDirect3DTexture9 : public IDirect3DResource9 {
 public:
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface);
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect(UINT level);
  // Returns 1 whatever levels value CreateTexture received, so a texture exposes exactly one
  // surface, m_level.
  DWORD GetLevelCount() { return 1; }
  // Reaches the level's m_own directly, not through the level's m_pixels pointer.
  GfxPixels& Pixels() { return m_level->m_own; }
  IDirect3DSurface9* Level() { return m_level; }

 private:
  friend class IDirect3DDevice9;
  IDirect3DTexture9();
  ~IDirect3DTexture9() override;
  IDirect3DSurface9* m_level;
};

// A plain byte vector; the device, a friend, reads m_fvf and m_data, and Data() gives read-only
// access to the stored vertices.
class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
 public:
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  const std::vector<BYTE>& Data() const { return m_data; }

 private:
  friend class IDirect3DDevice9;
  IDirect3DVertexBuffer9() = default;
  std::vector<BYTE> m_data;
  DWORD m_fvf = 0;
  bool m_locked = false;
};

class IDirect3DIndexBuffer9 : public IDirect3DResource9 {
 public:
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  const std::vector<BYTE>& Data() const { return m_data; }

 private:
  friend class IDirect3DDevice9;
  IDirect3DIndexBuffer9() = default;
  std::vector<BYTE> m_data;
  // Defaults to 16-bit indices, the only index format constant this header defines.
  D3DFORMAT m_format = D3DFMT_INDEX16;
  bool m_locked = false;
};

class IDirect3D9;

// Only IDirect3D9 can construct the device, and the destructor is private, so the device's
// lifetime runs through GfxObject's reference counting.
class IDirect3DDevice9 : public GfxObject {
 public:
  HRESULT TestCooperativeLevel();
  HRESULT Reset(D3DPRESENT_PARAMETERS* params);
  HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow, const void* dirty);
  HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface);
  HRESULT GetDeviceCaps(D3DCAPS9* caps);
  UINT GetAvailableTextureMem();
  HRESULT SetDialogBoxMode(BOOL enable);

  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared);
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer9** buffer, HANDLE* shared);
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer9** buffer, HANDLE* shared);
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** surface, HANDLE* shared);
  HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface);
  HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                        const POINT* destPoint);

  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface);
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface);
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value);
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
  HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture);
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
  HRESULT SetIndices(IDirect3DIndexBuffer9* indices);
  HRESULT SetFVF(DWORD fvf);
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                               UINT startIndex, UINT primitiveCount);
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride);

  // ---- for tests ----
  // The device is lost (as when another program takes the full screen):
  // presents fail and default-pool contents are gone.  `recoverable` lets
  // TestCooperativeLevel report that a reset may now succeed.
  void SimulateDeviceLoss();
  // Only meaningful after SimulateDeviceLoss.
  void SetDeviceRecoverable();
  // m_inScene starts false.
  bool InScene() const { return m_inScene; }
  bool InDialogBoxMode() const { return m_dialogMode; }
  const D3DPRESENT_PARAMETERS& PresentParameters() const { return m_pp; }
  DWORD BehaviorFlags() const { return m_behavior; }
  // Both counters are plain ints starting at zero; tests read them to check how many draws were
  // made and how many of them took the quad row loops.
  int DrawCallCount() const { return m_drawCalls; }
  // Quads drawn by the row loops rather than the triangle rasteriser.
  int FastQuadCount() const { return m_fastQuads; }

 private:
  friend class IDirect3D9;
  IDirect3DDevice9() = default;
  ~IDirect3DDevice9() override;
  HRESULT MakeBackBuffer();
  // base and available are the vertex bytes and their byte size, stride is the step between
  // vertices, and indices with count give an optional index list. The three public draw calls can
  // all feed this one routine.
  HRESULT DrawVertices(D3DPRIMITIVETYPE type, const BYTE* base, size_t available, UINT stride, const UINT* indices,
                       size_t count, UINT primitiveCount);
  // Receives raw vertex pointers. The diffuse colour and texture coordinates are read at
  // m_diffuseOffset and m_texOffset within each vertex.
  void DrawTriangle(const BYTE* a, const BYTE* b, const BYTE* c);
  // Takes the four corners of a quad at once; quads drawn here are what FastQuadCount reports.
  bool DrawQuadFast(const BYTE* v0, const BYTE* v1, const BYTE* v2, const BYTE* v3);
  // Returns a reference to the object held by m_quadStates, so the result is tied to that
  // shared_ptr's current contents.
  const GfxQuadStates& QuadStates();
  // Combines one pixel's interpolated diffuse colour with the texture sampled at (u, v) and
  // returns an ARGB colour.
  D3DCOLOR Shade(D3DCOLOR diffuse, float u, float v);

  // m_state starts as Ok. Lost and NotReset are the two states a device can be in after losing the
  // display.
  enum class State { Ok, Lost, NotReset };
  std::shared_ptr<GfxD3DShared> m_shared;
  D3DPRESENT_PARAMETERS m_pp{};
  HWND m_focus = nullptr;
  // Exposed unchanged through BehaviorFlags().
  DWORD m_behavior = 0;
  State m_state = State::Ok;
  bool m_inScene = false;
  bool m_dialogMode = false;
  int m_drawCalls = 0;
  int m_fastQuads = 0;
  // Scratch rows of the quad loops and the triangle spans, the indices of a
  // draw call, and the frame handed to the display, kept so that drawing and
  // presenting allocate nothing once warmed up.
  std::vector<int> m_quadCols, m_quadRows;
  std::vector<D3DCOLOR> m_quadRow, m_quadSpan, m_spanDiffuse;
  std::vector<UINT> m_indexScratch;
  // Counts every change of a state the drawing depends on (render, sampler
  // and stage states, texture, target); the quad loops keep what they make
  // of the states until it moves.
  std::uint64_t m_stateSerial = 0;
  std::shared_ptr<GfxQuadStates> m_quadStates;
  GfxFrame m_presentFrame;
  // A raw pointer, unlike m_target, which holds a counted GfxRef to whatever target is bound.
  IDirect3DSurface9* m_backBuffer = nullptr;
  GfxRef<IDirect3DSurface9> m_target;
  GfxRef<IDirect3DTexture9> m_texture;
  GfxRef<IDirect3DVertexBuffer9> m_stream;
  // The byte offset and stride given with the stream; they stay zero until SetStreamSource sets
  // them.
  UINT m_streamOffset = 0;
  UINT m_streamStride = 0;
  GfxRef<IDirect3DIndexBuffer9> m_indices;
  DWORD m_fvf = 0;
  // Zero-initialised, so every render state reads 0 until it is set, including those whose valid
  // values start at 1.
  DWORD m_rs[kD3DRenderStateCount] = {};
  // Indexed [sampler][type]: two samplers, 16 types each, all starting at zero.
  DWORD m_samp[2][16] = {};
  // Indexed [stage][type]: eight stages, 33 types each, all starting at zero.
  DWORD m_tss[8][33] = {};
  // Layout of the current vertex format.
  int m_diffuseOffset = -1;
  int m_texOffset = -1;
};

// Only Direct3DCreate9 can construct this object, because the constructor is private and that
// function is the only friend.
class IDirect3D9 : public GfxObject {
 public:
  // Always 1, so D3DADAPTER_DEFAULT (0) is the only adapter number within range.
  UINT GetAdapterCount() { return 1; }
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier);
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps);
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                            D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat);
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device);

 private:
  friend IDirect3D9* Direct3DCreate9(UINT);
  IDirect3D9() = default;
};

// Returns a raw pointer that can be null; the createFails setting makes it so, and callers must
// check for that before use.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);

// The capabilities the software adapter reports under the current settings.
D3DCAPS9 GfxD3DCaps();
// A copy of a surface as 32-bit 0x00RRGGBB pixels (for captures and tests).
GfxFrame GfxSurfaceFrame(IDirect3DSurface9* surface);
// The same into an existing frame, whose storage is reused when the size is
// unchanged.
void GfxSurfaceFrameInto(IDirect3DSurface9* surface, GfxFrame* frame);
