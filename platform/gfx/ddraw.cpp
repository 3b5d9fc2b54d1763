/*
 * Emulates DirectDraw in software. An IDirectDraw7 object makes surfaces, palettes and clippers,
 * and each of them holds a reference back to it. Every surface keeps its pixels in a shared_ptr'd
 * GfxDDStore, so Flip can rotate stores between a primary and its back buffers without moving
 * pixels. Unlock, Blt, palette changes and Flip all end in PresentIfPrimary, which converts the
 * primary's pixels (or its clipper window's part) to 0x00RRGGBB and hands them to the display. A
 * process-wide GfxDDConfig sets the video-memory budget and switches that make chosen calls fail.
 * The video memory in use is counted on the DirectDraw object and given back when a surface is
 * destroyed.
 */
#include "platform/gfx/ddraw.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/gfx/pixel_copy.h"

namespace {
// Process-wide settings read by the calls below. GfxDDSettings exposes them for change, and
// ResetGfxDDSettings puts back the defaults.
GfxDDConfig g_ddConfig;

// Integer division: 24 bits gives 3 bytes and 8 gives 1.
int BytesOf(int bpp) { return bpp / 8; }

// 16-bit pixels are 5-5-5 or 5-6-5 depending on rgb555. 8-bit (palette) and unknown sizes get zero
// masks, which Scale8 and the table builders turn into channel value 0.
void MasksFor(int bpp, DWORD* r, DWORD* g, DWORD* b) {
  switch (bpp) {
    case 16:
      if (g_ddConfig.rgb555) {
        *r = 0x7C00;
        *g = 0x03E0;
        *b = 0x001F;
      } else {
        *r = 0xF800;
        *g = 0x07E0;
        *b = 0x001F;
      }
      break;
    case 24:
    case 32:
      *r = 0xFF0000;
      *g = 0x00FF00;
      *b = 0x0000FF;
      break;
    default:
      *r = *g = *b = 0;
      break;
  }
}

// Position of the lowest set bit, for example 0x07E0 gives 5. A zero mask gives 0 so that the loop
// ends.
int Shift(DWORD m) {
  if (!m) return 0;
  int s = 0;
  while (!(m & 1)) {
    m >>= 1;
    ++s;
  }
  return s;
}

// Widens a channel to 8 bits with rounding. For a 5-bit channel (max 31), value 16 gives (4080 +
// 15) / 31 = 132, and 31 gives 7920 / 31 = 255.
BYTE Scale8(DWORD v, DWORD mask) {
  if (!mask) return 0;
  const DWORD max = mask >> Shift(mask);
  return static_cast<BYTE>((((v & mask) >> Shift(mask)) * 255 + max / 2) / max);
}

// Right and bottom are exclusive, and empty or inverted rectangles fail, so {0,0,w,h} is the
// largest accepted.
bool RectInside(const RECT& r, LONG w, LONG h) {
  return r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h && r.left < r.right && r.top < r.bottom;
}

#if defined(__SSE2__)
// One channel of 16-bit pixels widened to 8 bits eight pixels at a time,
// giving Scale8's values: (c * 255 + max / 2) / max as the high half of a
// product with a reciprocal, shifted.  The reciprocal is searched once per
// mask and checked against every channel value; `ok` is false when none
// serves (or the mask is not one run of at most 8 bits).
struct ChannelLanes {
  bool ok = false;
  __m128i shift{}, post{};
  __m128i max{}, half{}, magic{};
};
ChannelLanes MakeChannelLanes(DWORD mask) {
  ChannelLanes c;
  if (!mask) return c;
  const int sh = Shift(mask);
  const DWORD max = mask >> sh;
  // Only masks of one contiguous run are accepted (max of the form 2^k-1), and at most 8 bits
  // wide. For max 255, x peaks at 255*255+127 = 65152, which still fits the 16-bit lanes that
  // _mm_mullo_epi16 keeps.
  if (max > 255 || (max & (max + 1)) != 0) return c;
  // Tries post-shifts from 0 upward with magic = ceil(2^(16+post) / max). It stops once magic no
  // longer fits the unsigned 16-bit multiplier of _mm_mulhi_epu16, and keeps the first post whose
  // result matches Scale8 for every channel value.
  for (int post = 0; post < 16; ++post) {
    const std::uint64_t magic = ((std::uint64_t{1} << (16 + post)) + max - 1) / max;
    if (magic > 0xFFFF) break;
    bool exact = true;
    for (DWORD v = 0; v <= max && exact; ++v) {
      const std::uint64_t x = std::uint64_t{v} * 255 + max / 2;
      exact = ((x * magic) >> (16 + post)) == Scale8(v << sh, mask);
    }
    if (!exact) continue;
    c.ok = true;
    c.shift = _mm_cvtsi32_si128(sh);
    c.post = _mm_cvtsi32_si128(post);
    c.max = _mm_set1_epi16(static_cast<short>(max));
    c.half = _mm_set1_epi16(static_cast<short>(max / 2));
    c.magic = _mm_set1_epi16(static_cast<short>(magic));
    return c;
  }
  return c;
}
inline __m128i WidenLanes(const ChannelLanes& c, __m128i v) {
  // Moves the channel down and masks it, yielding each lane's value from 0 to max, before the same
  // arithmetic as Scale8.
  const __m128i value = _mm_and_si128(_mm_srl_epi16(v, c.shift), c.max);
  const __m128i x = _mm_add_epi16(_mm_mullo_epi16(value, _mm_set1_epi16(255)), c.half);
  // mulhi keeps the top 16 bits of x*magic, and the further shift by post completes (x*magic) >>
  // (16+post).
  return _mm_srl_epi16(_mm_mulhi_epu16(x, c.magic), c.post);
}

// A 16-bit row presented as 0x00RRGGBB, eight pixels at a time; returns how
// many were done.
struct PresentLanes16 {
  bool ok = false;
  ChannelLanes r, g, b;
};
const PresentLanes16& PresentLanesFor(DWORD rm, DWORD gm, DWORD bm) {
  // Per-thread cache, rebuilt only when the masks differ from those it was made for, so threads
  // never share it.
  thread_local PresentLanes16 lanes;
  thread_local DWORD madeFor[3] = {};
  thread_local bool made = false;
  if (!made || madeFor[0] != rm || madeFor[1] != gm || madeFor[2] != bm) {
    lanes.r = MakeChannelLanes(rm);
    lanes.g = MakeChannelLanes(gm);
    lanes.b = MakeChannelLanes(bm);
    lanes.ok = lanes.r.ok && lanes.g.ok && lanes.b.ok;
    madeFor[0] = rm;
    madeFor[1] = gm;
    madeFor[2] = bm;
    made = true;
  }
  return lanes;
}
// Blue lands in the low byte of each 16-bit lane and green in the high byte, and red sits in a
// second vector. Interleaving the two puts red at bits 16-23 of each 32-bit output. The count
// returned is the largest multiple of 8 not above n, and the caller finishes the tail.
int PresentRow16Lanes(const PresentLanes16& l, const BYTE* src, int n, std::uint32_t* out) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 2));
    const __m128i bg = _mm_or_si128(WidenLanes(l.b, v), _mm_slli_epi16(WidenLanes(l.g, v), 8));
    const __m128i r = WidenLanes(l.r, v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(bg, r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(bg, r));
  }
  return i;
}
#endif

}  // namespace

GfxDDConfig& GfxDDSettings() { return g_ddConfig; }
void ResetGfxDDSettings() { g_ddConfig = GfxDDConfig(); }

// ---- palette and clipper -------------------------------------------------------

IDirectDrawPalette::~IDirectDrawPalette() {
  // Drops the reference that CreatePalette took on the DirectDraw object.
  if (m_dd) m_dd->Release();
}

HRESULT IDirectDrawPalette::GetEntries(DWORD, DWORD base, DWORD count, PALETTEENTRY* entries) {
  // Writing the limit as count > 256 - base (after base <= 256) cannot overflow the way base +
  // count could. For example, base 250 with count 10 is rejected.
  if (!entries || base > 256 || count > 256 - base) return DDERR_INVALIDPARAMS;
  std::memcpy(entries, m_entries + base, count * sizeof(PALETTEENTRY));
  return DD_OK;
}

HRESULT IDirectDrawPalette::SetEntries(DWORD, DWORD start, DWORD count, const PALETTEENTRY* entries) {
  if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::memcpy(m_entries + start, entries, count * sizeof(PALETTEENTRY));
  // Changing the entries of the primary's palette re-presents at once, so the new colours appear
  // without another draw.
  if (m_dd && m_dd->m_primary && m_dd->m_primary->m_palette.Get() == this) m_dd->m_primary->PresentIfPrimary();
  return DD_OK;
}

IDirectDrawClipper::~IDirectDrawClipper() {
  if (m_dd) m_dd->Release();
}

HRESULT IDirectDrawClipper::SetHWnd(DWORD, HWND window) {
  if (g_ddConfig.setHWndFails) return DDERR_INVALIDPARAMS;
  m_window = window;
  // The display is told of the window through ExpectFrames whenever a non-null window is set.
  if (window) GetGfxDisplay().ExpectFrames(window);
  return DD_OK;
}

HRESULT IDirectDrawClipper::GetHWnd(HWND* window) {
  if (!window) return DDERR_INVALIDPARAMS;
  *window = m_window;
  return DD_OK;
}

// ---- DirectDraw object ------------------------------------------------------------

HRESULT DirectDrawCreateEx(const void*, void** directDraw, const GfxIID& iid, void*) {
  if (!directDraw) return DDERR_INVALIDPARAMS;
  *directDraw = nullptr;
  // Only the IDirectDraw7 interface can be made; the GUID and outer arguments are ignored.
  if (iid.value != IID_IDirectDraw7.value) return DDERR_INVALIDPARAMS;
  if (g_ddConfig.createFails) return DDERR_GENERIC;
  *directDraw = new IDirectDraw7();
  return DD_OK;
}

IDirectDraw7::~IDirectDraw7() {
  // Puts the desktop mode back if this object changed it and never called RestoreDisplayMode.
  if (m_modeSet) GetGfxDisplay().RestoreDesktopMode();
}

// The mode this object set, or the display's current mode otherwise. New surfaces take their pixel
// size from it.
int IDirectDraw7::ModeBits() const {
  return m_modeSet ? m_mode.bitsPerPixel : GetGfxDisplay().CurrentMode().bitsPerPixel;
}

void IDirectDraw7::FormatFor(int bpp, DDPIXELFORMAT* pf) const {
  std::memset(pf, 0, sizeof(*pf));
  pf->dwSize = sizeof(DDPIXELFORMAT);
  pf->dwRGBBitCount = static_cast<DWORD>(bpp);
  // 8-bit formats are palette-indexed and carry no channel masks, because the memset above leaves
  // them 0.
  if (bpp == 8) {
    pf->dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
  } else {
    pf->dwFlags = DDPF_RGB;
    MasksFor(bpp, &pf->dwRBitMask, &pf->dwGBitMask, &pf->dwBBitMask);
  }
}

HRESULT IDirectDraw7::SetCooperativeLevel(HWND window, DWORD flags) {
  if (g_ddConfig.cooperativeLevelFails) return DDERR_INVALIDPARAMS;
  const bool full = (flags & DDSCL_FULLSCREEN) != 0, exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
  // Fullscreen and exclusive must come together. Without them, DDSCL_NORMAL is required.
  if (full != exclusive) return DDERR_INVALIDPARAMS;
  if (!full && !(flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
  m_window = window;
  m_exclusive = exclusive;
  if (window) GetGfxDisplay().ExpectFrames(window);
  return DD_OK;
}

HRESULT IDirectDraw7::SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate, DWORD) {
  if (!m_exclusive) return DDERR_NOEXCLUSIVEMODE;
  // Recorded even when the display then refuses the mode.
  m_lastRefresh = refreshRate;
  if (!GetGfxDisplay().SetFullScreenMode(m_window, static_cast<int>(width), static_cast<int>(height),
                                         static_cast<int>(bpp), static_cast<int>(refreshRate)))
    return DDERR_INVALIDMODE;
  // Keeps the mode the display reports, which ModeBits, GetDisplayMode and the primary's size use
  // afterwards.
  m_mode = GetGfxDisplay().CurrentMode();
  m_modeSet = true;
  return DD_OK;
}

HRESULT IDirectDraw7::RestoreDisplayMode() {
  if (m_modeSet) GetGfxDisplay().RestoreDesktopMode();
  m_modeSet = false;
  return DD_OK;
}

HRESULT IDirectDraw7::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, void*) {
  if (!surface) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2) || !(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  const DWORD caps = desc->ddsCaps.dwCaps;
  const int bpp = ModeBits();
  const bool primary = (caps & DDSCAPS_PRIMARYSURFACE) != 0;
  const bool system = (caps & DDSCAPS_SYSTEMMEMORY) != 0;
  DWORD w, h;
  int backCount = 0;
  // A primary takes the mode's size. Only an exclusive, complex primary with a back-buffer count
  // from 1 to 3 can have a flip chain.
  if (primary) {
    if (m_primary) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    if (g_ddConfig.primaryFails) return DDERR_OUTOFVIDEOMEMORY;
    const GfxDisplayMode m = m_modeSet ? m_mode : GetGfxDisplay().CurrentMode();
    w = static_cast<DWORD>(m.width);
    h = static_cast<DWORD>(m.height);
    if (caps & DDSCAPS_FLIP) {
      if (!m_exclusive || !(caps & DDSCAPS_COMPLEX) || !(desc->dwFlags & DDSD_BACKBUFFERCOUNT)) return DDERR_INVALIDPARAMS;
      backCount = static_cast<int>(desc->dwBackBufferCount);
      if (backCount < 1 || backCount > 3) return DDERR_INVALIDPARAMS;
    }
  } else {
    if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    w = desc->dwWidth;
    h = desc->dwHeight;
    // Offscreen sizes run from 1 to 16384 per side, which keeps the pitch and byte count below
    // well within 64-bit arithmetic.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return DDERR_INVALIDPARAMS;
    if (system && g_ddConfig.systemMemoryFails) return DDERR_OUTOFMEMORY;
  }
  // Rows are padded to 4 bytes. For example, 101 pixels at 24 bits is 303 bytes, padded to a pitch
  // of 304.
  const LONG pitch = static_cast<LONG>(((static_cast<std::uint64_t>(w) * BytesOf(bpp) + 3) / 4) * 4);
  const std::uint64_t bytes = static_cast<std::uint64_t>(pitch) * h;
  // System memory costs no budget, while a primary with two back buffers needs three times its
  // bytes. The check comes before anything is allocated, so a failure leaves no surface behind.
  const std::uint64_t needed = system ? 0 : bytes * (1 + backCount);
  if (!system && m_vramUsed + needed > g_ddConfig.videoMemory) return DDERR_OUTOFVIDEOMEMORY;

  // Each surface takes a reference on this object, gets its own zeroed store, and records the
  // video memory it took so that its destructor can return exactly that amount.
  auto make = [&](DWORD surfaceCaps) {
    auto* s = new IDirectDrawSurface7();
    s->m_dd = this;
    AddRef();
    s->m_store = std::make_shared<GfxDDStore>();
    s->m_store->width = w;
    s->m_store->height = h;
    s->m_store->pitch = pitch;
    s->m_store->bitsPerPixel = bpp;
    s->m_store->bytes.assign(static_cast<size_t>(bytes), 0);
    s->m_caps = surfaceCaps | (system ? DDSCAPS_SYSTEMMEMORY : (DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM));
    if (!system) {
      s->m_vram = bytes;
      m_vramUsed += bytes;
    }
    m_surfaces.push_back(s);
    return s;
  };
  // The caller's memory flags are dropped, and make sets system, or video and local video, from
  // the request instead.
  IDirectDrawSurface7* s = make(caps & ~(DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY));
  if (primary) {
    m_primary = s;
    // Only a flipping primary is marked as a front buffer. The first back buffer alone carries
    // DDSCAPS_BACKBUFFER, and the primary owns a reference to each back buffer through m_backs.
    if (backCount > 0) s->m_caps |= DDSCAPS_FRONTBUFFER;
    for (int i = 0; i < backCount; ++i) {
      IDirectDrawSurface7* b = make(DDSCAPS_FLIP | DDSCAPS_COMPLEX | (i == 0 ? DDSCAPS_BACKBUFFER : 0));
      b->m_front = s;
      s->m_backs.push_back(b);
    }
  }
  // A source colour key given at creation goes only on the surface returned, never on its back
  // buffers.
  if (desc->dwFlags & DDSD_CKSRCBLT) {
    s->m_hasKey = true;
    s->m_key = desc->ddckCKSrcBlt;
  }
  *surface = s;
  return DD_OK;
}

HRESULT IDirectDraw7::CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette, void*) {
  if (!palette) return DDERR_INVALIDPARAMS;
  *palette = nullptr;
  if (!entries || !(flags & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
  if (g_ddConfig.createPaletteFails) return DDERR_OUTOFMEMORY;
  auto* p = new IDirectDrawPalette();
  p->m_dd = this;
  AddRef();
  // Copies the whole entry array, so the caller's table must be at least that large.
  std::memcpy(p->m_entries, entries, sizeof(p->m_entries));
  *palette = p;
  return DD_OK;
}

HRESULT IDirectDraw7::CreateClipper(DWORD, IDirectDrawClipper** clipper, void*) {
  if (!clipper) return DDERR_INVALIDPARAMS;
  *clipper = nullptr;
  if (g_ddConfig.createClipperFails) return DDERR_OUTOFMEMORY;
  auto* c = new IDirectDrawClipper();
  c->m_dd = this;
  AddRef();
  *clipper = c;
  return DD_OK;
}

HRESULT IDirectDraw7::FlipToGDISurface() {
  // Does nothing besides the configured failure.
  if (g_ddConfig.flipToGDIFails) return DDERR_NOTFOUND;
  return DD_OK;
}

HRESULT IDirectDraw7::WaitForVerticalBlank(DWORD, HANDLE) {
  GetGfxDisplay().WaitForVerticalBlank();
  return DD_OK;
}

HRESULT IDirectDraw7::GetAvailableVidMem(DDSCAPS2*, DWORD* total, DWORD* free) {
  const std::uint64_t t = g_ddConfig.videoMemory;
  // Free memory stops at zero if the budget was lowered below the memory in use. Both figures are
  // capped to 32 bits for the DWORD outputs.
  const std::uint64_t f = t > m_vramUsed ? t - m_vramUsed : 0;
  if (total) *total = static_cast<DWORD>(std::min<std::uint64_t>(t, 0xFFFFFFFFu));
  if (free) *free = static_cast<DWORD>(std::min<std::uint64_t>(f, 0xFFFFFFFFu));
  return DD_OK;
}

HRESULT IDirectDraw7::GetDisplayMode(DDSURFACEDESC2* desc) {
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  const GfxDisplayMode m = m_modeSet ? m_mode : GetGfxDisplay().CurrentMode();
  std::memset(desc, 0, sizeof(*desc));
  desc->dwSize = sizeof(DDSURFACEDESC2);
  desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(m.width);
  desc->dwHeight = static_cast<DWORD>(m.height);
  desc->dwRefreshRate = static_cast<DWORD>(m.refreshRate);
  // The pixel format reflects the mode, so an 8-bit mode reports a palette format without masks.
  FormatFor(m.bitsPerPixel, &desc->ddpfPixelFormat);
  return DD_OK;
}

HRESULT IDirectDraw7::GetMonitorFrequency(DWORD* frequency) {
  if (!frequency) return DDERR_INVALIDPARAMS;
  *frequency = static_cast<DWORD>((m_modeSet ? m_mode : GetGfxDisplay().CurrentMode()).refreshRate);
  return DD_OK;
}

// Every video-memory surface is marked lost and its pixels are zeroed, while system-memory
// surfaces are untouched. Restore only clears the mark, so restored pixels stay black until
// redrawn.
void IDirectDraw7::LoseVideoSurfaces() {
  for (IDirectDrawSurface7* s : m_surfaces) {
    if (!s->InVideoMemory()) continue;
    s->m_lost = true;
    std::fill(s->m_store->bytes.begin(), s->m_store->bytes.end(), 0);
  }
}

// ---- surfaces ----------------------------------------------------------------------

IDirectDrawSurface7::~IDirectDrawSurface7() {
  // Each back buffer's m_front is cleared before its Release, so the back buffer's own destructor
  // does not erase itself from m_backs while this loop runs over it.
  for (IDirectDrawSurface7* b : m_backs) {
    b->m_front = nullptr;
    b->Release();
  }
  if (m_dd) {
    auto& list = m_dd->m_surfaces;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (m_dd->m_primary == this) m_dd->m_primary = nullptr;
    // Returns this surface's share of the budget. m_vram stays 0 for system memory.
    m_dd->m_vramUsed -= m_vram;
  }
  if (m_front) {
    auto& backs = m_front->m_backs;
    backs.erase(std::remove(backs.begin(), backs.end(), this), backs.end());
  }
  m_palette.Reset(nullptr);
  m_clipper.Reset(nullptr);
  // The DirectDraw object is released last because its fields were used just above.
  if (m_dd) m_dd->Release();
}

HRESULT IDirectDrawSurface7::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD, HANDLE) {
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  // The order of checks decides the error: lost before busy, and only one lock at a time.
  if (m_lost) return DDERR_SURFACELOST;
  if (m_locked) return DDERR_SURFACEBUSY;
  GfxDDStore& s = *m_store;
  size_t offset = 0;
  if (rect) {
    if (!RectInside(*rect, static_cast<LONG>(s.width), static_cast<LONG>(s.height))) return DDERR_INVALIDRECT;
    // Byte offset of the rectangle's first pixel. For example, top 2 and left 3 on a 16-bit
    // surface with pitch 640 gives 2*640 + 3*2 = 1286.
    offset = static_cast<size_t>(rect->top) * s.pitch + static_cast<size_t>(rect->left) * BytesOf(s.bitsPerPixel);
  }
  GetSurfaceDesc(desc);
  desc->dwFlags |= DDSD_LPSURFACE | DDSD_PITCH;
  // Points into the current store, which a later Flip may hand to another surface of the chain.
  desc->lpSurface = s.bytes.data() + offset;
  m_locked = true;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::Unlock(RECT*) {
  if (!m_locked) return DDERR_NOTLOCKED;
  m_locked = false;
  // A primary's pixels are shown once it is unlocked.
  PresentIfPrimary();
  return DD_OK;
}

// Pixels are read little-endian, and 24-bit values come out as 0x00BBGGRR-ordered bytes assembled
// into one DWORD.
DWORD IDirectDrawSurface7::PixelAt(const GfxDDStore& s, LONG x, LONG y) const {
  const BYTE* p = s.bytes.data() + static_cast<size_t>(y) * s.pitch + static_cast<size_t>(x) * BytesOf(s.bitsPerPixel);
  switch (s.bitsPerPixel) {
    case 8:
      return p[0];
    case 16:
      return static_cast<DWORD>(p[0] | (p[1] << 8));
    case 24:
      return static_cast<DWORD>(p[0] | (p[1] << 8) | (p[2] << 16));
    case 32: {
      DWORD v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default:
      return 0;
  }
}

namespace {
void PutPixel(GfxDDStore& s, LONG x, LONG y, DWORD v) {
  StorePixelBits(s.bytes.data() + static_cast<size_t>(y) * s.pitch + static_cast<size_t>(x) * (s.bitsPerPixel / 8),
                 s.bitsPerPixel, v);
}

// Row loops over one pixel size (8, 16 or 32 bits; 24-bit surfaces go pixel
// by pixel).  Pixels are moved with memcpy, which compiles to plain loads and
// stores.
template <class P>
P LoadPx(const BYTE* p) {
  P v;
  std::memcpy(&v, p, sizeof(P));
  return v;
}
template <class P>
void StorePx(BYTE* p, P v) {
  std::memcpy(p, &v, sizeof(P));
}

// 8-bit fills use memset with the colour's low byte, and wider sizes store the truncated colour
// pixel by pixel.
template <class P>
void FillRows(GfxDDStore& d, LONG x0, LONG y0, LONG x1, LONG y1, DWORD color) {
  const P v = static_cast<P>(color);
  for (LONG y = y0; y < y1; ++y) {
    BYTE* p = d.bytes.data() + static_cast<size_t>(y) * d.pitch + static_cast<size_t>(x0) * sizeof(P);
    if constexpr (sizeof(P) == 1) {
      std::memset(p, v, static_cast<size_t>(x1 - x0));
    } else {
      for (LONG x = x0; x < x1; ++x, p += sizeof(P)) StorePx<P>(p, v);
    }
  }
}

// The area to write and how destination pixels map to source pixels: the
// nearest source pixel, sr.left + (x - dr.left) * sw / dw, and likewise for
// rows.
struct BltMap {
  RECT dr, sr;
  LONG cx0, cy0, cx1, cy1;  // the clipped destination
  std::int64_t dw, dh, sw, sh;
  // Nearest source column from the unclipped rectangles, rounded down. For example, a 200-wide
  // destination fed from a 100-wide source maps x = dr.left + 5 to sr.left + 5*100/200 = sr.left +
  // 2.
  LONG SourceX(LONG x) const { return static_cast<LONG>(sr.left + (x - dr.left) * sw / dw); }
  LONG SourceY(LONG y) const { return static_cast<LONG>(sr.top + (y - dr.top) * sh / dh); }
};

template <class P>
void CopyRows(GfxDDStore& d, const GfxDDStore& s, const BltMap& m, bool keyed, const DDCOLORKEY& key,
              std::vector<LONG>& cols) {
  const LONG n = m.cx1 - m.cx0;
  const bool straight = m.sw == m.dw;  // one source pixel per destination pixel
  if (!straight) {
    // Stretched source columns are worked out once per blit and reused for every row. The vector
    // comes from the surface so repeated blits do not allocate.
    cols.resize(static_cast<size_t>(n));
    for (LONG i = 0; i < n; ++i) cols[static_cast<size_t>(i)] = m.SourceX(m.cx0 + i);
  }
  const DWORD lo = key.dwColorSpaceLowValue, hi = key.dwColorSpaceHighValue;
  // A key beyond the pixel's range keys nothing, or up to the largest value.
  constexpr DWORD most = std::numeric_limits<P>::max();
  // A low key above the largest pixel value can match nothing, so keying is dropped. The high key
  // is capped at that value so the fast copies compare within the pixel's type.
  if (lo > most) keyed = false;
  const P keyLow = static_cast<P>(std::min(lo, most)), keyHigh = static_cast<P>(std::min(hi, most));
  // One source row per destination row: the rows follow without a division.
  const bool rowsStraight = m.sh == m.dh;
  // Source column of the first clipped destination pixel, which already skips the columns clipping
  // removed.
  const size_t firstColumn = static_cast<size_t>(m.SourceX(m.cx0)) * sizeof(P);
  BYTE* drow = d.bytes.data() + static_cast<size_t>(m.cy0) * d.pitch + static_cast<size_t>(m.cx0) * sizeof(P);
  if (straight && rowsStraight) {
    // An unstretched blit: rows of consecutive pixels, the source's rows
    // one pitch apart.
    const BYTE* sp = s.bytes.data() + static_cast<size_t>(m.sr.top + (m.cy0 - m.dr.top)) * s.pitch + firstColumn;
    const size_t bytes = static_cast<size_t>(n) * sizeof(P);
    if (!keyed) {
      // Rows unclipped at the top start from sr.top + (cy0 - dr.top), so the rows clipping removed
      // are skipped in the source too.
      for (LONG y = m.cy0; y < m.cy1; ++y, drow += d.pitch, sp += s.pitch) gfxpx::CopyRowBytes(drow, sp, bytes);
    } else {
      for (LONG y = m.cy0; y < m.cy1; ++y, drow += d.pitch, sp += s.pitch)
        gfxpx::CopyRowKeyed<P>(drow, sp, n, keyLow, keyHigh);
    }
    return;
  }
  for (LONG y = m.cy0; y < m.cy1; ++y, drow += d.pitch) {
    const LONG sy = rowsStraight ? m.sr.top + (y - m.dr.top) : m.SourceY(y);
    const BYTE* srow = s.bytes.data() + static_cast<size_t>(sy) * s.pitch;
    if (straight) {
      const BYTE* sp = srow + firstColumn;
      if (!keyed) {
        gfxpx::CopyRowBytes(drow, sp, static_cast<size_t>(n) * sizeof(P));
        continue;
      }
      gfxpx::CopyRowKeyed<P>(drow, sp, n, keyLow, keyHigh);
    } else {
      BYTE* dp = drow;
      for (LONG i = 0; i < n; ++i, dp += sizeof(P)) {
        const P v = LoadPx<P>(srow + static_cast<size_t>(cols[static_cast<size_t>(i)]) * sizeof(P));
        // Keyed pixels inside the inclusive range [lo, hi] are skipped, leaving the destination
        // pixel as it was.
        if (!keyed || v < lo || v > hi) StorePx<P>(dp, v);
      }
    }
  }
}

bool RectsOverlap(const RECT& a, const RECT& b) {
  // Edges are exclusive, so rectangles that only touch do not overlap.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
}  // namespace

HRESULT IDirectDrawSurface7::Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags,
                                 DDBLTFX* fx) {
  // Lost or locked surfaces on either side fail before any rectangle is checked.
  if (m_lost || (source && source->m_lost)) return DDERR_SURFACELOST;
  if (m_locked || (source && source->m_locked)) return DDERR_SURFACEBUSY;
  GfxDDStore& d = *m_store;
  const RECT whole{0, 0, static_cast<LONG>(d.width), static_cast<LONG>(d.height)};
  RECT dr = destRect ? *destRect : whole;
  // Empty or inverted destination rectangles fail even when a clipper would otherwise cut them
  // down.
  if (dr.left >= dr.right || dr.top >= dr.bottom) return DDERR_INVALIDRECT;
  // The area that may be written: with a clipper, the window's client area
  // (screen coordinates on the primary surface); without, the surface itself.
  RECT clip = whole;
  // With a clipper the destination may reach past the surface, because the writes are bounded by
  // the surface and by the window's client area when that can be found. If it cannot, only the
  // surface bounds the writes.
  if (m_clipper) {
    HWND w = nullptr;
    m_clipper->GetHWnd(&w);
    RECT client{};
    if (w && GetGfxDisplay().GetClientRectOnScreen(w, &client)) {
      clip.left = std::max(clip.left, client.left);
      clip.top = std::max(clip.top, client.top);
      clip.right = std::min(clip.right, client.right);
      clip.bottom = std::min(clip.bottom, client.bottom);
    }
  } else if (!RectInside(dr, whole.right, whole.bottom)) {
    // Without a clipper the whole destination must lie inside the surface.
    return DDERR_INVALIDRECT;
  }
  const LONG cx0 = std::max(dr.left, clip.left), cy0 = std::max(dr.top, clip.top);
  const LONG cx1 = std::min(dr.right, clip.right), cy1 = std::min(dr.bottom, clip.bottom);

  // The fill colour is truncated to the pixel size. The blit still presents and succeeds when
  // clipping leaves nothing to fill.
  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DDERR_INVALIDPARAMS;
    if (cx0 < cx1 && cy0 < cy1) {
      switch (d.bitsPerPixel) {
        case 8: FillRows<std::uint8_t>(d, cx0, cy0, cx1, cy1, fx->dwFillColor); break;
        case 16: FillRows<std::uint16_t>(d, cx0, cy0, cx1, cy1, fx->dwFillColor); break;
        case 32: FillRows<std::uint32_t>(d, cx0, cy0, cx1, cy1, fx->dwFillColor); break;
        default:
          for (LONG y = cy0; y < cy1; ++y)
            for (LONG x = cx0; x < cx1; ++x) PutPixel(d, x, y, fx->dwFillColor);
          break;
      }
    }
    PresentIfPrimary();
    return DD_OK;
  }
  if (!source) return DDERR_INVALIDPARAMS;
  GfxDDStore& srcStore = *source->m_store;
  // No conversion between pixel sizes is made.
  if (srcStore.bitsPerPixel != d.bitsPerPixel) return DDERR_INVALIDPIXELFORMAT;
  const RECT sr = sourceRect ? *sourceRect
                             : RECT{0, 0, static_cast<LONG>(srcStore.width), static_cast<LONG>(srcStore.height)};
  if (!RectInside(sr, static_cast<LONG>(srcStore.width), static_cast<LONG>(srcStore.height))) return DDERR_INVALIDRECT;
  bool keyed = false;
  DDCOLORKEY key{};
  // A key from fx overrides the source surface's own key. DDBLT_KEYSRC without a key set on the
  // source copies everything.
  if ((flags & DDBLT_KEYSRCOVERRIDE) && fx) {
    keyed = true;
    key = fx->ddckSrcColorkey;
  } else if ((flags & DDBLT_KEYSRC) && source->m_hasKey) {
    keyed = true;
    key = source->m_key;
  }
  // Scale factors come from the unclipped rectangles, so clipping never changes which source pixel
  // a destination pixel reads.
  const BltMap m{dr, sr, cx0, cy0, cx1, cy1, dr.right - dr.left, dr.bottom - dr.top, sr.right - sr.left,
                 sr.bottom - sr.top};
  // Clipped away entirely: nothing is written, yet it counts as success.
  if (cx0 >= cx1 || cy0 >= cy1) {
    PresentIfPrimary();
    return DD_OK;
  }
  // When the source rectangle overlaps the area written within one surface,
  // a copy of the source keeps the blit reading the pixels as they were.
  GfxDDStore copy;
  const GfxDDStore* s = &srcStore;
  // Reading the same store it writes, a blit whose source and written area overlap would read
  // pixels already overwritten. Copying the whole store first costs memory in proportion to the
  // surface.
  if ((source == this || source->m_store == m_store) && RectsOverlap(sr, RECT{cx0, cy0, cx1, cy1})) {
    copy = srcStore;
    s = &copy;
  }
  switch (d.bitsPerPixel) {
    case 8: CopyRows<std::uint8_t>(d, *s, m, keyed, key, m_bltCols); break;
    case 16: CopyRows<std::uint16_t>(d, *s, m, keyed, key, m_bltCols); break;
    case 32: CopyRows<std::uint32_t>(d, *s, m, keyed, key, m_bltCols); break;
    default:
      for (LONG y = cy0; y < cy1; ++y) {
        const LONG sy = m.SourceY(y);
        for (LONG x = cx0; x < cx1; ++x) {
          const DWORD v = PixelAt(*s, m.SourceX(x), sy);
          // The 24-bit path is checked pixel by pixel with the uncapped inclusive key range.
          if (keyed && v >= key.dwColorSpaceLowValue && v <= key.dwColorSpaceHighValue) continue;
          PutPixel(d, x, y, v);
        }
      }
      break;
  }
  PresentIfPrimary();
  return DD_OK;
}

HRESULT IDirectDrawSurface7::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags) {
  if (!source) return DDERR_INVALIDPARAMS;
  // BltFast cannot clip, so a surface with a clipper refuses it.
  if (m_clipper) return DDERR_BLTFASTCANTCLIP;
  const GfxDDStore& s = *source->m_store;
  const RECT sr = sourceRect ? *sourceRect : RECT{0, 0, static_cast<LONG>(s.width), static_cast<LONG>(s.height)};
  // Large coordinates are refused before they become negative in the LONG conversion below.
  if (x > 16384 || y > 16384) return DDERR_INVALIDRECT;
  RECT dr{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + (sr.right - sr.left),
          static_cast<LONG>(y) + (sr.bottom - sr.top)};
  // The destination is the source's size placed at x, y, and it must lie wholly inside this
  // surface because nothing is clipped.
  if (!RectInside(dr, static_cast<LONG>(m_store->width), static_cast<LONG>(m_store->height))) return DDERR_INVALIDRECT;
  RECT srCopy = sr;
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  DWORD bltFlags = DDBLT_WAIT;
  if (flags & DDBLTFAST_SRCCOLORKEY) bltFlags |= DDBLT_KEYSRC;
  // The zeroed fx makes no override key, so only DDBLTFAST_SRCCOLORKEY, through the source's own
  // key, enables keying.
  return Blt(&dr, source, &srCopy, bltFlags, &fx);
}

HRESULT IDirectDrawSurface7::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  if (g_ddConfig.setColorKeyFails) return DDERR_GENERIC;
  // A null key clears the surface's key.
  if (!key) {
    m_hasKey = false;
    return DD_OK;
  }
  m_hasKey = true;
  m_key = *key;
  // A high value below the low one is raised to it, so the key covers a single value.
  if (m_key.dwColorSpaceHighValue < m_key.dwColorSpaceLowValue) m_key.dwColorSpaceHighValue = m_key.dwColorSpaceLowValue;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (!(flags & DDCKEY_SRCBLT) || !key) return DDERR_INVALIDPARAMS;
  if (!m_hasKey) return DDERR_NOCOLORKEY;
  *key = m_key;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** surface) {
  if (!caps || !surface) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (g_ddConfig.attachedSurfaceFails) return DDERR_NOTFOUND;
  if ((caps->dwCaps & DDSCAPS_BACKBUFFER) && !m_backs.empty()) {
    // The caller receives a new reference to the first back buffer and must release it.
    m_backs.front()->AddRef();
    *surface = m_backs.front();
    return DD_OK;
  }
  return DDERR_NOTFOUND;
}

HRESULT IDirectDrawSurface7::Flip(IDirectDrawSurface7*, DWORD) {
  // Only a primary made with back buffers can flip.
  if (m_backs.empty()) return DDERR_NOFLIPHW;
  if (m_lost) return DDERR_SURFACELOST;
  for (auto* b : m_backs)
    if (b->m_lost) return DDERR_SURFACELOST;
  // The front shows the first back buffer's pixels; the stores rotate.
  std::shared_ptr<GfxDDStore> shown = m_backs.front()->m_store;
  // The stores rotate. With front F and backs B1, B2, the front shows B1's pixels, B1 takes B2's,
  // and B2 takes F's old ones. The surface objects and their m_vram stay put, and every store in
  // the chain is the same size.
  for (size_t i = 0; i + 1 < m_backs.size(); ++i) m_backs[i]->m_store = m_backs[i + 1]->m_store;
  m_backs.back()->m_store = m_store;
  m_store = shown;
  PresentIfPrimary();
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetPixelFormat(DDPIXELFORMAT* format) {
  if (!format || !m_dd) return DDERR_INVALIDPARAMS;
  // The format follows the store's pixel size, not the current mode.
  m_dd->FormatFor(m_store->bitsPerPixel, format);
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetSurfaceDesc(DDSURFACEDESC2* desc) {
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  std::memset(desc, 0, sizeof(*desc));
  desc->dwSize = sizeof(DDSURFACEDESC2);
  desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->dwWidth = m_store->width;
  desc->dwHeight = m_store->height;
  desc->lPitch = m_store->pitch;
  // Only a flipping primary reports a non-zero back-buffer count.
  desc->dwBackBufferCount = static_cast<DWORD>(m_backs.size());
  if (m_dd) m_dd->FormatFor(m_store->bitsPerPixel, &desc->ddpfPixelFormat);
  desc->ddsCaps.dwCaps = m_caps;
  if (m_hasKey) {
    desc->dwFlags |= DDSD_CKSRCBLT;
    desc->ddckCKSrcBlt = m_key;
  }
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetCaps(DDSCAPS2* caps) {
  if (!caps) return DDERR_INVALIDPARAMS;
  std::memset(caps, 0, sizeof(*caps));
  caps->dwCaps = m_caps;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::IsLost() { return m_lost ? DDERR_SURFACELOST : DD_OK; }

HRESULT IDirectDrawSurface7::Restore() {
  // Only the lost mark is cleared; see LoseVideoSurfaces.
  m_lost = false;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::SetPalette(IDirectDrawPalette* palette) {
  if (g_ddConfig.setPaletteFails) return DDERR_GENERIC;
  // Only 8-bit surfaces accept a palette, and null detaches the one held.
  if (palette && m_store->bitsPerPixel != 8) return DDERR_INVALIDPIXELFORMAT;
  m_palette.Reset(palette);
  PresentIfPrimary();
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetPalette(IDirectDrawPalette** palette) {
  if (!palette) return DDERR_INVALIDPARAMS;
  *palette = m_palette.Get();
  if (!*palette) return DDERR_NOTFOUND;
  (*palette)->AddRef();
  return DD_OK;
}

HRESULT IDirectDrawSurface7::SetClipper(IDirectDrawClipper* clipper) {
  if (g_ddConfig.setClipperFails) return DDERR_GENERIC;
  m_clipper.Reset(clipper);
  return DD_OK;
}

GfxFrame IDirectDrawSurface7::Frame() {
  GfxFrame f;
  // Converts the whole surface.
  FrameInto(&f);
  return f;
}

namespace {
// 0x00RRGGBB of every value of one pixel size, channel by channel through
// tables of the mask's values (5, 6 or 8 bits widened to 8).
struct ChannelTable {
  int shift = 0;
  DWORD max = 0;
  std::vector<DWORD> out;  // the channel's value, already in place
  void Make(DWORD mask, int place) {
    // Builds a table indexed by channel value with each widened result already shifted into place.
    // For 5-6-5 green (0x07E0), the shift is 5, max is 63, and out[63] = 255 << 8.
    shift = Shift(mask);
    max = mask >> shift;
    out.resize(static_cast<size_t>(max) + 1);
    for (DWORD v = 0; v <= max; ++v) out[v] = static_cast<DWORD>(Scale8(v << shift, mask)) << place;
  }
  // Pulls the channel out of a whole pixel and looks it up.
  DWORD operator()(DWORD v) const { return out[(v >> shift) & max]; }
};

// 0x00RRGGBB of every 16-bit value under the masks, made when the masks
// change (the mode's format is fixed while frames are shown): one lookup per
// pixel presented.
const std::vector<std::uint32_t>& PresentTable16(DWORD rm, DWORD gm, DWORD bm) {
  // 65536 entries per thread, built when the masks change. A 5-6-5 pixel 0xFFFF gives 0x00FFFFFF.
  thread_local std::vector<std::uint32_t> table;
  thread_local DWORD madeFor[3] = {};
  if (table.empty() || madeFor[0] != rm || madeFor[1] != gm || madeFor[2] != bm) {
    ChannelTable r, g, b;
    r.Make(rm, 16);
    g.Make(gm, 8);
    b.Make(bm, 0);
    table.resize(0x10000);
    for (DWORD v = 0; v < 0x10000; ++v) table[v] = r(v) | g(v) | b(v);
    madeFor[0] = rm;
    madeFor[1] = gm;
    madeFor[2] = bm;
  }
  return table;
}

}  // namespace

void IDirectDrawSurface7::FrameInto(GfxFrame* f) {
  const GfxDDStore& s = *m_store;
  // Whole-store version of the converter below, which expects part to lie inside the store.
  FrameInto(f, RECT{0, 0, static_cast<LONG>(s.width), static_cast<LONG>(s.height)});
}

void IDirectDrawSurface7::FrameInto(GfxFrame* f, const RECT& part) {
  const GfxDDStore& s = *m_store;
  const LONG w = part.right - part.left, h = part.bottom - part.top;
  f->width = static_cast<int>(w);
  f->height = static_cast<int>(h);
  // Every pixel is written below; storage of the same size is reused as is.
  f->pixels.resize(static_cast<size_t>(w) * h);
  const IDirectDrawPalette* pal = m_palette.Get();
  // An 8-bit surface without a palette of its own borrows the primary's. With no palette at all
  // every pixel comes out black because rgb stays zeroed.
  if (!pal && m_dd && m_dd->m_primary) pal = m_dd->m_primary->m_palette.Get();
  DWORD rm, gm, bm;
  MasksFor(s.bitsPerPixel, &rm, &gm, &bm);
  auto from = [&](LONG y) {
    return s.bytes.data() + static_cast<size_t>(part.top + y) * s.pitch +
           static_cast<size_t>(part.left) * BytesOf(s.bitsPerPixel);
  };
  auto to = [&](LONG y) { return f->pixels.data() + static_cast<size_t>(y) * w; };
  switch (s.bitsPerPixel) {
    case 8: {
      DWORD rgb[256] = {};
      if (pal)
        for (int i = 0; i < 256; ++i) {
          const PALETTEENTRY& e = pal->Entries()[i];
          rgb[i] = (static_cast<DWORD>(e.peRed) << 16) | (static_cast<DWORD>(e.peGreen) << 8) | e.peBlue;
        }
      for (LONG y = 0; y < h; ++y) {
        const BYTE* p = from(y);
        std::uint32_t* o = to(y);
        for (LONG x = 0; x < w; ++x) o[x] = rgb[p[x]];
      }
      break;
    }
    case 16: {
      // 0x00RRGGBB of every 16-bit value under the masks: one lookup per
      // pixel presented.
      // With SSE2 the channels are widened eight pixels at a time instead
      // (the table is far larger than the first-level cache).
#if defined(__SSE2__)
      const PresentLanes16& lanes = PresentLanesFor(rm, gm, bm);
#endif
      // The table is made even when the vector path handles the rows, since it also finishes any
      // row tail of fewer than 8 pixels.
      const std::uint32_t* table = PresentTable16(rm, gm, bm).data();
      for (LONG y = 0; y < h; ++y) {
        const BYTE* p = from(y);
        std::uint32_t* o = to(y);
        LONG x = 0;
#if defined(__SSE2__)
        if (lanes.ok) x = PresentRow16Lanes(lanes, p, static_cast<int>(w), o);
#endif
        // Continues after the pixels the vector path did, moving p past them first.
        for (p += static_cast<size_t>(x) * 2; x < w; ++x, p += 2) o[x] = table[LoadPx<std::uint16_t>(p)];
      }
      break;
    }
    case 32:
      // 8-bit channels in place: the pixel less its top byte.
      for (LONG y = 0; y < h; ++y) gfxpx::RgbRow32(from(y), static_cast<int>(w), to(y));
      // 24-bit pixels are widened channel by channel through Scale8 with the 0xFF masks, one
      // PixelAt per pixel.
      break;
    default:
      for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
          const DWORD v = PixelAt(s, part.left + x, part.top + y);
          to(y)[x] =
              (static_cast<DWORD>(Scale8(v, rm)) << 16) | (static_cast<DWORD>(Scale8(v, gm)) << 8) | Scale8(v, bm);
        }
      break;
  }
}

void IDirectDrawSurface7::PresentIfPrimary() {
  // Only the current primary is ever shown, so the other surfaces return here at once.
  if (!m_dd || m_dd->m_primary != this) return;
  const GfxDDStore& s = *m_store;
  RECT part{0, 0, static_cast<LONG>(s.width), static_cast<LONG>(s.height)};
  HWND window = m_dd->m_window;
  // In exclusive mode the whole surface goes to this object's window.
  if (!m_dd->m_exclusive) {
    // A window: the client area of the clipper's window, cut from the desktop.
    HWND w = nullptr;
    if (m_clipper) m_clipper->GetHWnd(&w);
    RECT rc{};
    // If the clipper's window client area cannot be found, the whole surface goes to this object's
    // window.
    if (w && GetGfxDisplay().GetClientRectOnScreen(w, &rc)) {
      // Clamping each side into the surface and each far edge to at least its near edge keeps the
      // width and height non-negative. A window entirely off the desktop gives an empty part.
      rc.left = std::clamp<LONG>(rc.left, 0, part.right);
      rc.right = std::clamp<LONG>(rc.right, rc.left, part.right);
      rc.top = std::clamp<LONG>(rc.top, 0, part.bottom);
      rc.bottom = std::clamp<LONG>(rc.bottom, rc.top, part.bottom);
      part = rc;
      window = w;
    }
  }
  // The part shown is converted once, into storage the display hands back
  // from one present to the next, and the display keeps those pixels.
  FrameInto(&m_shown, part);
  // The same m_shown is reused for each present, and the frame is labelled with the window chosen
  // above.
  m_shown.window = window;
  GetGfxDisplay().PresentTaken(&m_shown);
}
