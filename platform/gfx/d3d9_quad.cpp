// Axis-aligned quads of the software Direct3D device.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/d3d9_pixel.h"
#include "platform/gfx/d3d9_rows.h"
#include "platform/gfx/pixel_codec.h"
#include "platform/gfx/pixel_copy.h"

using namespace gfxd3d;

// The drawing layer's blits and fills are quads: a strip of two triangles
// forming a rectangle on whole or half pixels, texture coordinates that follow
// x and y alone, one diffuse colour.  Such a quad is drawn row by row: the
// texel column of every pixel column and the texel row of every pixel row are
// worked out once, texels are decoded a row at a time, shaded by a loop fixed
// to the stage's operations, then blended and stored by a loop fixed to the
// target's format.  Every pixel comes out exactly as the triangle rasteriser
// makes it; whatever cannot be shown to do so is left to the rasteriser.
namespace {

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
