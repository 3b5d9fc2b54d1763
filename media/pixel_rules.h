// Rules that every pixel effect of the drawing layer follows: which source
// pixels count as transparent, the additive tint of a blit colour state, how
// a computed colour is packed into the destination's format, the clipping of
// a row or column of positions against a surface, and the textured quad by
// which some effects let the Direct3D device draw them.
//
// The rules are fixed for one effect call (back end, depth, destination), so
// an effect builds one DDPixelRules and uses its inline members per pixel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "media/blit.h"
#include "media/dd_state.h"
#include "media/pixel_lock.h"
#include "media/quad.h"

// A component of range 0..max on the 0-255 scale and back (DirectDraw at 16
// bits); a component without bits reads as 0.
inline int Up255(int c, int max) { return max > 0 ? c * 255 / max : 0; }
inline int Down255(int a, int max) { return a * max / 255; }

// Colour components in the ranges of g_pfSurface (16 bits) or as bytes (32 bits).
struct DDRgb {
  int r, g, b;
};

class DDPixelRules {
 public:
  // The rules for pixel work on `dst` (after its resolution) at the layer's
  // current back end and depth.
  explicit DDPixelRules(const DDSURFACEDATA* dst)
      : d3d(lpDTCon != nullptr),
        bpp(g_nBpp),
        fullBack(lpDTCon != nullptr && g_nBpp == 16 && DDIsFullScreenBackBuffer(dst) == 1),
        transmit(g_dwTransmit),
        pf(g_pfSurface),
        bb(g_pfBackBuffer) {}

  // A source pixel counts: in Direct3D its alpha (at 16 bits the alpha bit
  // or bit 13) is set; in DirectDraw it differs from the transparent value.
  bool Opaque(DWORD p) const {
    if (!d3d) return p != transmit;
    return bpp == 16 ? (p & 0xA000u) != 0 : (p >> 24) != 0;
  }

  // The components of a source pixel: g_pfSurface at 16 bits, bytes 2, 1, 0
  // at 32 bits.
  DDRgb Unpack(DWORD p) const {
    if (bpp == 16)
      return DDRgb{static_cast<int>((p >> pf.nRShift) & static_cast<DWORD>(pf.nRMax)),
                   static_cast<int>((p >> pf.nGShift) & static_cast<DWORD>(pf.nGMax)),
                   static_cast<int>((p >> pf.nBShift) & static_cast<DWORD>(pf.nBMax))};
    return DDRgb{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
  }

  // A computed colour as the destination holds it; `old` is the pixel it
  // replaces (DirectDraw keeps its alpha byte).  Direct3D 16 bits: R5G6B5
  // with green doubled for the full-screen back buffer, else A1R5G5B5 with
  // the alpha bit; Direct3D 32 bits: alpha 255.
  DWORD Pack(DDRgb c, DWORD old) const {
    if (bpp == 16) {
      if (fullBack) return PackBack16(c.r, c.g * 2, c.b);
      return PackSurface16(c, d3d);
    }
    const DWORD rgb = (static_cast<DWORD>(c.r & 0xFF) << 16) | (static_cast<DWORD>(c.g & 0xFF) << 8) |
                      static_cast<DWORD>(c.b & 0xFF);
    return rgb | (d3d ? 0xFF000000u : (old & 0xFF000000u));
  }
  // Components placed with g_pfSurface, with the alpha bit when asked.
  DWORD PackSurface16(DDRgb c, bool alphaBit) const {
    DWORD v = Place(c.r, pf.nRMax, pf.nRShift) | Place(c.g, pf.nGMax, pf.nGShift) | Place(c.b, pf.nBMax, pf.nBShift);
    if (alphaBit) v |= static_cast<DWORD>(pf.nAlpha & 1) << pf.nAShift;
    return v;
  }
  // Components placed with g_pfBackBuffer; green is given in its 6-bit range.
  DWORD PackBack16(int r, int g6, int b) const {
    return Place(r, bb.nRMax, bb.nRShift) | Place(g6, bb.nGMax, bb.nGShift) | Place(b, bb.nBMax, bb.nBShift);
  }
  // A 16-bit surface pixel as the full-screen back buffer holds it.
  DWORD ToBack16(DWORD p) const {
    const DDRgb c = Unpack(p);
    return PackBack16(c.r, c.g * 2, c.b);
  }

  const bool d3d;
  const int bpp;
  const bool fullBack;
  const DWORD transmit;
  const PIXELFORMATDATA pf;
  const PIXELFORMATDATA bb;

 private:
  static DWORD Place(int c, int max, int shift) {
    return (static_cast<DWORD>(c) & static_cast<DWORD>(max)) << shift;
  }
};

// The additive tint of a blit colour state: Direct3D only, and only when its
// colour operation is D3DTOP_ADD.  At 16 bits the tint's bytes are scaled to
// the component ranges of g_pfSurface.
class DDTint {
 public:
  DDTint(const DDBLTSTATE* state, const DDPixelRules& rules) : m_pf(rules.pf), m_bpp(rules.bpp) {
    if (!rules.d3d || !state || state->dwColorOp != D3DTOP_ADD) return;
    on = true;
    const int r = static_cast<int>((state->dwColor >> 16) & 0xFF), g = static_cast<int>((state->dwColor >> 8) & 0xFF);
    const int b = static_cast<int>(state->dwColor & 0xFF);
    if (m_bpp == 16)
      m_add = DDRgb{r * m_pf.nRMax / 255, g * m_pf.nGMax / 255, b * m_pf.nBMax / 255};
    else
      m_add = DDRgb{r, g, b};
  }
  // The tint added to colour components, each clamped at its maximum.
  DDRgb Apply(DDRgb c) const {
    if (!on) return c;
    if (m_bpp == 16)
      return DDRgb{std::min(c.r + m_add.r, m_pf.nRMax), std::min(c.g + m_add.g, m_pf.nGMax),
                   std::min(c.b + m_add.b, m_pf.nBMax)};
    return DDRgb{std::min(c.r + m_add.r, 255), std::min(c.g + m_add.g, 255), std::min(c.b + m_add.b, 255)};
  }
  // The tint added to one source pixel: a 16-bit result has its alpha bit
  // set, a 32-bit one keeps its alpha byte.
  DWORD ApplyToPixel(DWORD p, const DDPixelRules& rules) const {
    if (!on) return p;
    const DDRgb c = Apply(rules.Unpack(p));
    if (m_bpp == 16) return rules.PackSurface16(c, true);
    return (p & 0xFF000000u) | (static_cast<DWORD>(c.r) << 16) | (static_cast<DWORD>(c.g) << 8) |
           static_cast<DWORD>(c.b);
  }

  bool on = false;

 private:
  PIXELFORMATDATA m_pf;
  int m_bpp;
  DDRgb m_add{0, 0, 0};
};

// The offsets k of [0, n) whose position lies inside [0, size): base + k
// forward, base - 1 - k for a mirrored (negative) extent.  Empty as lo >= hi.
struct DDSpan {
  int lo, hi;
  bool Empty() const { return lo >= hi; }
};
inline DDSpan DDClipSpan(long long n, long long base, long long size, bool mirrored = false) {
  long long lo = 0, hi = n;
  if (mirrored) {
    // base - 1 - k in [0, size)  <=>  k in [base - size, base)
    lo = std::max(lo, base - size);
    hi = std::min(hi, base);
  } else {
    lo = std::max(lo, -base);
    hi = std::min(hi, size - base);
  }
  if (hi < lo) hi = lo;
  return DDSpan{static_cast<int>(std::clamp<long long>(lo, 0, n < 0 ? 0 : n)),
                static_cast<int>(std::clamp<long long>(hi, 0, n < 0 ? 0 : n))};
}
inline DDSpan DDIntersect(DDSpan a, DDSpan b) {
  DDSpan s{std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
  if (s.hi < s.lo) s.hi = s.lo;
  return s;
}

// Pixel k of a row or column read from base forward, or backward for a
// mirrored extent.
inline int DDSourceAt(int base, int k, bool mirrored) { return mirrored ? base - 1 - k : base + k; }

// Typed access to locked pixels (pitch in pixels).
template <typename P>
inline P* DDPixelRow(const DDPixelLock& lock, int y) {
  return reinterpret_cast<P*>(lock.bits) + static_cast<ptrdiff_t>(y) * lock.PitchPixels();
}

// Runs work with a value of the pixel type of the depth: BYTE (DirectDraw
// only), WORD or DWORD.  Other depths draw nothing.
template <typename Work>
inline void DDForPixelType(const DDPixelRules& rules, Work&& work) {
  switch (rules.bpp) {
    case 8:
      if (!rules.d3d) work(BYTE{});
      break;
    case 16:
      work(WORD{});
      break;
    case 32:
      work(DWORD{});
      break;
    default:
      break;
  }
}

// Alias and virtual-back-buffer resolution of an effect's surfaces, in the
// order the layer applies it (aliases of both first); DirectDraw leaves them.
void DDResolveEffectSurfaces(DDSURFACEDATA** dst, DDSURFACEDATA** src);

// Direct3D: an effect is drawn as a textured quad when the destination is a
// render target and the source is not a system-memory texture.
bool DDEffectUsesQuad(const DDSURFACEDATA* dst, const DDSURFACEDATA* src);

// Stage-0 states of an effect's quad, and the texture factor when it sets one.
struct DDQuadStates {
  D3DTEXTUREOP colorOp;
  DWORD colorArg1, colorArg2;
  D3DTEXTUREOP alphaOp;
  DWORD alphaArg1;
  std::optional<DWORD> alphaArg2;  // left as it is when not given
  std::optional<D3DCOLOR> textureFactor;
};

// Draws the four vertices with the source's texture into the destination:
// through the source's own vertex buffer, in the device scene, with the
// given states, then the layer's current target set back.  True when the
// quad was drawn and the target set back; false when nothing was drawn (no
// texture, the vertex buffer, the scene or the render target failed) or the
// target could not be set back.
bool DDDrawEffectQuad(DDSURFACEDATA* dst, DDSURFACEDATA* src, const QuadVertex* q, const DDQuadStates& states);
