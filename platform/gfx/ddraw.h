// A software DirectDraw-7-like device: display modes, surfaces in system or
// "video" memory in the display's format (8-bit palettised, 16, 24 or 32
// bits), colour-keyed and stretched blits, colour fills, palettes, clippers,
// locks, flip chains and surface loss.  Frames shown on the primary surface
// go to the display (platform/gfx/display.h).  Constants keep their
// documented values.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/display.h"
#include "platform/gfx/gfx_types.h"

// ---- result codes ----------------------------------------------------------------
constexpr HRESULT DD_OK = S_OK;
// These four failure codes reuse the generic codes of gfx_types.h, so comparing a result with
// E_FAIL, E_INVALIDARG, E_OUTOFMEMORY or E_NOTIMPL gives the same answer as comparing with these
// names.
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
// MakeHresult reinterprets each unsigned value as a signed 32-bit HRESULT. Every value from here
// to the end of the list has its top bit set, so it becomes negative and FAILED() is true for it.
constexpr HRESULT DDERR_INVALIDMODE = MakeHresult(0x88760078u);
constexpr HRESULT DDERR_INVALIDOBJECT = MakeHresult(0x88760082u);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeHresult(0x88760091u);
constexpr HRESULT DDERR_INVALIDRECT = MakeHresult(0x88760096u);
constexpr HRESULT DDERR_NOCLIPLIST = MakeHresult(0x887600CDu);
constexpr HRESULT DDERR_NOCOLORKEY = MakeHresult(0x887600D7u);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeHresult(0x887600E1u);
constexpr HRESULT DDERR_NOFLIPHW = MakeHresult(0x887600F0u);
constexpr HRESULT DDERR_NOTFOUND = MakeHresult(0x887600FFu);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MakeHresult(0x8876017Cu);
constexpr HRESULT DDERR_SURFACEBUSY = MakeHresult(0x887601AEu);
constexpr HRESULT DDERR_SURFACELOST = MakeHresult(0x887601C2u);
constexpr HRESULT DDERR_WASSTILLDRAWING = MakeHresult(0x8876021Cu);
constexpr HRESULT DDERR_NOTLOCKED = MakeHresult(0x88760248u);
constexpr HRESULT DDERR_BLTFASTCANTCLIP = MakeHresult(0x88760246u);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeHresult(0x88760234u);

// ---- flags -------------------------------------------------------------------------
constexpr DWORD DDSD_CAPS = 0x00000001;
// Bits of DDSURFACEDESC2::dwFlags that mark which fields of the record carry values. Each is a
// distinct bit, so they combine with |.
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020;
constexpr DWORD DDSD_LPSURFACE = 0x00000800;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;
constexpr DWORD DDSD_CKSRCBLT = 0x00010000;

// Bits of DDSCAPS2::dwCaps and of a surface's m_caps. InVideoMemory below tests
// DDSCAPS_VIDEOMEMORY against m_caps.
constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004;
constexpr DWORD DDSCAPS_COMPLEX = 0x00000008;
constexpr DWORD DDSCAPS_FLIP = 0x00000010;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x00000020;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PALETTE = 0x00000100;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;
constexpr DWORD DDSCAPS_LOCALVIDMEM = 0x10000000;

// Flags for IDirectDraw7::SetCooperativeLevel.
constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x00000002;
constexpr DWORD DDSCL_NOWINDOWCHANGES = 0x00000004;
constexpr DWORD DDSCL_NORMAL = 0x00000008;
constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;

// Flag for the flags argument of SetColorKey and GetColorKey.
constexpr DWORD DDCKEY_SRCBLT = 0x00000008;

// Flags for the flags argument of IDirectDrawSurface7::Blt.
constexpr DWORD DDBLT_COLORFILL = 0x00000400;
constexpr DWORD DDBLT_KEYSRC = 0x00008000;
constexpr DWORD DDBLT_KEYSRCOVERRIDE = 0x00010000;
constexpr DWORD DDBLT_WAIT = 0x01000000;

// DDBLTFAST_NOCOLORKEY is 0, so testing it with & is always false. It means only that neither key
// bit is set.
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x00000000;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x00000001;
constexpr DWORD DDBLTFAST_DESTCOLORKEY = 0x00000002;
constexpr DWORD DDBLTFAST_WAIT = 0x00000010;

// DDLOCK_SURFACEMEMORYPTR is 0 as well and adds no bit to a lock's flags.
constexpr DWORD DDLOCK_SURFACEMEMORYPTR = 0x00000000;
constexpr DWORD DDLOCK_WAIT = 0x00000001;
constexpr DWORD DDLOCK_READONLY = 0x00000010;
constexpr DWORD DDLOCK_WRITEONLY = 0x00000020;

// Flags for Flip and for WaitForVerticalBlank.
constexpr DWORD DDFLIP_WAIT = 0x00000001;
constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x00000001;

// Flags for CreatePalette.
constexpr DWORD DDPCAPS_8BIT = 0x00000004;
constexpr DWORD DDPCAPS_ALLOW256 = 0x00000040;

// Bits of DDPIXELFORMAT::dwFlags.
constexpr DWORD DDPF_ALPHAPIXELS = 0x00000001;
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x00000020;
constexpr DWORD DDPF_RGB = 0x00000040;

// ---- records -------------------------------------------------------------------------
struct DDCOLORKEY {
  // The low and high ends of a colour-key range, in the surface's own pixel format.
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

// Describes a pixel layout: dwRGBBitCount gives the depth, and the four masks give where each
// channel's bits lie within a pixel.
struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS2 {
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwCaps3;
  DWORD dwCaps4;
};

// dwFlags (DDSD_ bits) marks which of these fields hold values. lPitch is the byte distance
// between rows, and lpSurface points at the pixels.
struct DDSURFACEDESC2 {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  void* lpSurface;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS2 ddsCaps;
  DWORD dwTextureStage;
};

// Parameters for Blt when its flags ask for a fill or override colour key.
struct DDBLTFX {
  DWORD dwSize;
  DWORD dwDDFX;
  DWORD dwFillColor;
  DDCOLORKEY ddckDestColorkey;
  DDCOLORKEY ddckSrcColorkey;
};

// Identifies an interface by one DWORD. DirectDrawCreateEx receives it as its iid argument.
struct GfxIID {
  DWORD value;
};
inline constexpr GfxIID IID_IDirectDraw7{0x15E65EC0u};

// ---- configuration of the software device (tests change it) ---------------------------
struct GfxDDConfig {
  // Every flag starts false, and videoMemory starts at 64 << 20 = 67,108,864 bytes.
  bool createFails = false;
  bool cooperativeLevelFails = false;
  bool primaryFails = false;
  bool attachedSurfaceFails = false;
  bool createPaletteFails = false;
  bool setPaletteFails = false;
  bool createClipperFails = false;
  bool setHWndFails = false;
  bool setClipperFails = false;
  bool flipToGDIFails = false;
  bool setColorKeyFails = false;
  bool systemMemoryFails = false;  // no surface can be made in system memory
  bool rgb555 = false;             // 16-bit modes are 5-5-5 instead of 5-6-5
  std::uint64_t videoMemory = std::uint64_t{64} << 20;
};
// Returns a reference, so writes through it change the one shared record rather than a copy.
GfxDDConfig& GfxDDSettings();
void ResetGfxDDSettings();

class IDirectDraw7;
class IDirectDrawSurface7;

// Its constructor and destructor are private, so only IDirectDraw7, a friend, can make one, and
// destruction happens through GfxObject::Release when the count reaches 0.
class IDirectDrawPalette : public GfxObject {
 public:
  HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, PALETTEENTRY* entries);
  HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries);
  // Points straight into m_entries, so the pointer is valid only while the palette lives.
  const PALETTEENTRY* Entries() const { return m_entries; }

 private:
  friend class IDirectDraw7;
  IDirectDrawPalette() = default;
  ~IDirectDrawPalette() override;
  IDirectDraw7* m_dd = nullptr;
  // Always 256 entries, zero-filled at creation.
  PALETTEENTRY m_entries[256] = {};
};

// Made only by IDirectDraw7 and destroyed only through Release, like the palette.
class IDirectDrawClipper : public GfxObject {
 public:
  HRESULT SetHWnd(DWORD flags, HWND window);
  HRESULT GetHWnd(HWND* window);

 private:
  friend class IDirectDraw7;
  IDirectDrawClipper() = default;
  ~IDirectDrawClipper() override;
  IDirectDraw7* m_dd = nullptr;
  HWND m_window = nullptr;
};

// The pixels of one surface; flips move them between surfaces of a chain.
struct GfxDDStore {
  // pitch is in bytes per row, and bitsPerPixel is the depth of the pixels held in bytes.
  DWORD width = 0;
  DWORD height = 0;
  LONG pitch = 0;
  int bitsPerPixel = 0;
  // Each surface shares a store through a shared_ptr (m_store), so moving a store between surfaces
  // moves the pixels without copying them.
  std::vector<BYTE> bytes;
};

// Made only by IDirectDraw7 (private constructor) and freed through Release.
class IDirectDrawSurface7 : public GfxObject {
 public:
  HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event);
  HRESULT Unlock(RECT* rect);
  HRESULT Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx);
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags);
  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key);
  HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key);
  HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** surface);
  HRESULT Flip(IDirectDrawSurface7* target, DWORD flags);
  HRESULT GetPixelFormat(DDPIXELFORMAT* format);
  HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc);
  HRESULT GetCaps(DDSCAPS2* caps);
  HRESULT IsLost();
  HRESULT Restore();
  HRESULT SetPalette(IDirectDrawPalette* palette);
  HRESULT GetPalette(IDirectDrawPalette** palette);
  HRESULT SetClipper(IDirectDrawClipper* clipper);

  // ---- for the device and tests ----
  GfxDDStore& Store() { return *m_store; }
  DWORD Caps() const { return m_caps; }
  // True only when the caps include DDSCAPS_VIDEOMEMORY.
  bool InVideoMemory() const { return (m_caps & DDSCAPS_VIDEOMEMORY) != 0; }
  // A copy of the pixels as 0x00RRGGBB (8-bit surfaces through the palette
  // attached to them or to the primary surface).
  GfxFrame Frame();

 private:
  friend class IDirectDraw7;
  friend class IDirectDrawPalette;
  IDirectDrawSurface7() = default;
  ~IDirectDrawSurface7() override;
  void PresentIfPrimary();
  void FrameInto(GfxFrame* frame);
  void FrameInto(GfxFrame* frame, const RECT& part);
  DWORD PixelAt(const GfxDDStore& s, LONG x, LONG y) const;
  IDirectDraw7* m_dd = nullptr;
  // Shared ownership lets the surfaces of a flip chain exchange stores.
  std::shared_ptr<GfxDDStore> m_store;
  DWORD m_caps = 0;
  bool m_locked = false;
  bool m_lost = false;
  bool m_hasKey = false;
  DDCOLORKEY m_key{};
  std::uint64_t m_vram = 0;
  // The GfxRef holds one reference to the palette and releases it when the surface is destroyed or
  // given another palette.
  GfxRef<IDirectDrawPalette> m_palette;
  GfxRef<IDirectDrawClipper> m_clipper;
  // Back buffers belong to the primary surface that holds them. m_front points back the other way
  // and owns nothing.
  std::vector<IDirectDrawSurface7*> m_backs;  // a primary's flip chain (owned)
  IDirectDrawSurface7* m_front = nullptr;     // a back buffer's primary
  // Kept between calls so that blits and presents allocate nothing once
  // warmed up: source columns of a stretched blit, and the storage the
  // display handed back at the last present.
  std::vector<LONG> m_bltCols;
  // The frame storage the display gave back at the last present. It is reused so that a warmed-up
  // present allocates nothing.
  GfxFrame m_shown;
};

// Only DirectDrawCreateEx, a friend, can construct it, and it is freed through Release.
class IDirectDraw7 : public GfxObject {
 public:
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate, DWORD flags);
  HRESULT RestoreDisplayMode();
  HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, void* outer);
  HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette, void* outer);
  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, void* outer);
  HRESULT FlipToGDISurface();
  HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event);
  HRESULT GetAvailableVidMem(DDSCAPS2* caps, DWORD* total, DWORD* free);
  HRESULT GetDisplayMode(DDSURFACEDESC2* desc);
  HRESULT GetMonitorFrequency(DWORD* frequency);

  // ---- for tests ----
  // Every surface in video memory loses its pixels (as on a mode switch).
  void LoseVideoSurfaces();
  bool IsExclusive() const { return m_exclusive; }
  IDirectDrawSurface7* Primary() const { return m_primary; }
  // The refresh rate of the most recent SetDisplayMode call, kept for tests.
  DWORD LastRefreshRateAsked() const { return m_lastRefresh; }

 private:
  friend HRESULT DirectDrawCreateEx(const void*, void**, const GfxIID&, void*);
  friend class IDirectDrawSurface7;
  friend class IDirectDrawPalette;
  IDirectDraw7() = default;
  ~IDirectDraw7() override;
  void FormatFor(int bpp, DDPIXELFORMAT* pf) const;
  int ModeBits() const;
  HWND m_window = nullptr;
  bool m_exclusive = false;
  bool m_modeSet = false;
  // Holds GfxDisplayMode's defaults (640 x 480, 32 bits, 60 Hz) until a mode is stored.
  GfxDisplayMode m_mode;
  DWORD m_lastRefresh = 0;
  // Bytes of video memory currently counted as used, compared against GfxDDConfig::videoMemory.
  std::uint64_t m_vramUsed = 0;
  // Surfaces are not owned here, so a surface's lifetime is governed by its own reference count,
  // not by the device.
  IDirectDrawSurface7* m_primary = nullptr;  // not owned
  std::vector<IDirectDrawSurface7*> m_surfaces;  // every live surface, not owned
};

// Friend of IDirectDraw7 and the only outside code that can construct one; the new object goes out
// through the directDraw argument.
HRESULT DirectDrawCreateEx(const void* guid, void** directDraw, const GfxIID& iid, void* outer);
