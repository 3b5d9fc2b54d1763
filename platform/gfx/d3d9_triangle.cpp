// Triangles of the software Direct3D device.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gfx/d3d9.h"
#include "platform/gfx/d3d9_pixel.h"
#include "platform/gfx/d3d9_rows.h"
#include "platform/gfx/pixel_codec.h"

using namespace gfxd3d;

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
  // The planes' values within 2^30 over every pixel the triangle may cover:
  // pairs of pixels then take their texel indices in double lanes, with the
  // same operations in the same order as one by one.
  bool planesInLanes = false;
  if (planes) {
    auto bound = [&](const TexelPlane& p) {
      const double across = std::max(std::fabs(static_cast<double>(x0) - p.ax), std::fabs(static_cast<double>(x1) - p.ax));
      const double down = std::max(std::fabs(static_cast<double>(y0) - p.ay), std::fabs(static_cast<double>(y1) - p.ay));
      return std::fabs(p.at) + std::fabs(p.perX) * across + std::fabs(p.perY) * down;
    };
    planesInLanes = bound(planeU) < 0x1p30 && bound(planeV) < 0x1p30;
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
      auto onePixel = [&](int i) {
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
      };
      int i = 0;
#if defined(__SSE2__)
      if (planesInLanes) {
        const __m128d ax = _mm_set1_pd(a.x), rowUs = _mm_set1_pd(rowU), rowVs = _mm_set1_pd(rowV);
        const __m128d perXU = _mm_set1_pd(planeU.perX), perXV = _mm_set1_pd(planeV.perX);
        const __m128d marginU = _mm_set1_pd(planeU.margin), marginV = _mm_set1_pd(planeV.margin);
        const __m128d one = _mm_set1_pd(1.0), two = _mm_set1_pd(2.0);
        // floor(v) as FloorSmall takes it: truncated, less one where that
        // lies above the value.
        auto floorOf = [&](__m128d v) {
          const __m128d t = _mm_cvtepi32_pd(_mm_cvttpd_epi32(v));
          return _mm_sub_pd(t, _mm_and_pd(_mm_cmpgt_pd(t, v), one));
        };
        const int texW = static_cast<int>(tex->width), texH = static_cast<int>(tex->height);
        __m128d xs = _mm_set_pd(static_cast<double>(lo + 1), static_cast<double>(lo));  // whole numbers, exact
        for (; i + 2 <= n; i += 2, xs = _mm_add_pd(xs, two)) {
          const __m128d fx = _mm_sub_pd(xs, ax);
          const __m128d pu = _mm_add_pd(rowUs, _mm_mul_pd(perXU, fx));
          const __m128d pv = _mm_add_pd(rowVs, _mm_mul_pd(perXV, fx));
          const __m128d tu = floorOf(pu), tv = floorOf(pv);
          auto inside = [&](__m128d p, __m128d t, __m128d margin) {
            return _mm_and_pd(_mm_cmpgt_pd(_mm_sub_pd(p, t), margin),
                              _mm_cmpgt_pd(_mm_sub_pd(_mm_add_pd(t, one), p), margin));
          };
          const __m128d far = _mm_and_pd(inside(pu, tu, marginU), inside(pv, tv, marginV));
          const __m128i us = _mm_cvttpd_epi32(tu), vs = _mm_cvttpd_epi32(tv);
          const int u0 = _mm_cvtsi128_si32(us), u1 = _mm_cvtsi128_si32(_mm_srli_si128(us, 4));
          const int v0 = _mm_cvtsi128_si32(vs), v1 = _mm_cvtsi128_si32(_mm_srli_si128(vs, 4));
          // Far from texel edges and inside the texture, which every
          // addressing mode leaves as it is; otherwise one by one.
          if (_mm_movemask_pd(far) != 3 || static_cast<unsigned>(u0) >= static_cast<unsigned>(texW) ||
              static_cast<unsigned>(u1) >= static_cast<unsigned>(texW) ||
              static_cast<unsigned>(v0) >= static_cast<unsigned>(texH) ||
              static_cast<unsigned>(v1) >= static_cast<unsigned>(texH)) {
            onePixel(i);
            onePixel(i + 1);
            continue;
          }
          cols[i] = u0;
          cols[i + 1] = u1;
          rows[i] = v0;
          rows[i + 1] = v1;
        }
      }
#endif
      for (; i < n; ++i) onePixel(i);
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
      shade(shader, row, row, n);
    }
    write(px.bytes.data() + static_cast<size_t>(y) * px.pitch + static_cast<size_t>(lo) * bpp, row, n, pass.data(),
          m_rs);
  }
}

// One pixel the long way: the texel under (u, v), shaded by the first stage.
D3DCOLOR IDirect3DDevice9::Shade(D3DCOLOR diffuse, float u, float v) {
  D3DCOLOR tex = 0xFF000000u;
  if (m_texture) {
    GfxPixels& tp = m_texture->Pixels();
    tex = tp.Read(AddressTexel(TexelIndex(u, tp.width), tp.width, m_samp[0][D3DSAMP_ADDRESSU]),
                  AddressTexel(TexelIndex(v, tp.height), tp.height, m_samp[0][D3DSAMP_ADDRESSV]));
  }
  return ShadeTexel(m_tss[0], tex, diffuse, m_rs[D3DRS_TEXTUREFACTOR]);
}
