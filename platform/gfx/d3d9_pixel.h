// The per-pixel pieces of the software Direct3D device, shared by the
// triangle rasteriser and the row loops of quads and triangles so that every
// path computes each pixel alike: vertices as the device reads them, edge
// functions, texel addressing, the first texture stage, the alpha test and
// the blend.  Inline: the row loops compile them into their bodies.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/d3d9.h"

namespace gfxd3d {

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

inline int A(D3DCOLOR c) { return static_cast<int>(c >> 24); }
inline int R(D3DCOLOR c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int G(D3DCOLOR c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int B(D3DCOLOR c) { return static_cast<int>(c & 0xFF); }
inline D3DCOLOR Argb(int a, int r, int g, int b) {
  return (static_cast<DWORD>(a) << 24) | (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) |
         static_cast<DWORD>(b);
}

struct Vtx {
  double x, y;
  D3DCOLOR diffuse;
  double u, v;
};

// A pre-transformed vertex of the current format: position, diffuse colour
// (white without one) and the first texture coordinate pair (0, 0 without).
inline Vtx LoadVertex(const BYTE* p, int diffuseOffset, int texOffset) {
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

inline double Edge(const Vtx& p0, const Vtx& p1, double px, double py) {
  return (p1.x - p0.x) * (py - p0.y) - (p1.y - p0.y) * (px - p0.x);
}

// The texel index of a texture coordinate already scaled to texels and
// rounded down, under the sampler's addressing mode.
inline UINT AddressTexel(long long t, UINT size, DWORD mode) {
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
inline long long TexelIndex(float coord, UINT size) {
  return static_cast<long long>(std::floor(static_cast<double>(coord) * size));
}

inline D3DCOLOR StageArg(DWORD a, D3DCOLOR tex, D3DCOLOR diffuse, D3DCOLOR tfactor) {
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
inline D3DCOLOR ShadeTexel(const DWORD* ts, D3DCOLOR tex, D3DCOLOR diffuse, D3DCOLOR tfactor) {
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

inline bool AlphaTestPasses(DWORD func, int sa, int ref) {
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
inline int BlendFactor(int sa, int da, DWORD factor) {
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
inline D3DCOLOR BlendPixel(const DWORD* rs, D3DCOLOR src, D3DCOLOR dst) {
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

}  // namespace gfxd3d
