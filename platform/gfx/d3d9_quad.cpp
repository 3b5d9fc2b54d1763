// Axis-aligned quads of the software Direct3D device.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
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
// worked out once (a blit of whole pixels, one texel per pixel inside the
// texture, needs no table at all: its texels are consecutive), texels are
// decoded a row at a time, shaded by a loop fixed to the stage's operations,
// then blended and stored by a loop fixed to the target's format.  A texel
// row met again (a quad stretched downwards) is decoded and shaded once, and
// a stretched row decodes and shades only the texels it shows.  Every pixel
// comes out exactly as the triangle rasteriser makes it; whatever cannot be
// shown to do so is left to the rasteriser.
namespace {

using FetchFn = void (*)(const BYTE* texRow, const int* cols, int n, D3DCOLOR* out);
using UnpackFn = void (*)(const BYTE* texels, int n, D3DCOLOR* out);

template <D3DFORMAT F>
MIRELUNE_SCALAR_LOOP void FetchRow(const BYTE* texRow, const int* cols, int n, D3DCOLOR* out) {
  for (int i = 0; i < n; ++i)
    out[i] = gfxpx::Unpack<F>(gfxpx::Load<F>(texRow + static_cast<size_t>(cols[i]) * gfxpx::Bytes<F>()));
}

// n texels one for one, left to right.
template <D3DFORMAT F>
void UnpackRow(const BYTE* texels, int n, D3DCOLOR* out) {
  if constexpr (F == D3DFMT_A8R8G8B8) {
    std::memcpy(out, texels, static_cast<size_t>(n) * 4);  // already ARGB
#if defined(__SSE2__)
  } else if constexpr (gfxpx::HasLanes16(F)) {
    gfxpx::UnpackRow16<F>(texels, n, out);  // eight at a time
#endif
  } else {
    for (int i = 0; i < n; ++i) out[i] = gfxpx::Unpack<F>(gfxpx::Load<F>(texels + i * gfxpx::Bytes<F>()));
  }
}

// Positions on a 1/16 grid within +-32768 (and pixel centres below 32768):
// every edge function of such a quad at a pixel centre is computed without
// rounding (differences of 20 bits, products of 40), so the rasteriser's
// coverage of the two triangles is exactly the rectangle, each pixel taken
// once.
bool OnExactGrid(double c) {
  // Within the bound (which no infinity or NaN is), c * 16 is a whole number
  // exactly when truncating it changes nothing.
  if (!(std::fabs(c) <= 32768.0)) return false;
  const double s = c * 16;
  return s == static_cast<double>(static_cast<int>(s));
}

// How the pixel centres along one side of a quad map to texel indices (after
// addressing): a run first, first + step, ... that lies inside the texture,
// or a table of one index per centre.
struct SideMap {
  bool run = false;
  long long first = 0, step = 0;
};

// The texel rows of a quad's pixel rows j = 0, 1, ... in turn: a pointer
// moved by a fixed step along a run, or looked up in the table.
class TexelRows {
 public:
  TexelRows(const SideMap& map, const std::vector<int>& table, const BYTE* texels, size_t pitch)
      : m_map(map), m_table(table.data()), m_texels(texels), m_pitch(static_cast<std::ptrdiff_t>(pitch)),
        m_next(texels + static_cast<std::ptrdiff_t>(map.first) * m_pitch),
        m_step(static_cast<std::ptrdiff_t>(map.step) * m_pitch) {}
  // The row of pixel row j, for j = 0, 1, ... in order.
  const BYTE* Next(long long j) {
    if (!m_map.run) return m_texels + m_table[j] * m_pitch;
    const BYTE* r = m_next;
    m_next += m_step;
    return r;
  }

 private:
  const SideMap& m_map;
  const int* m_table;
  const BYTE* m_texels;
  std::ptrdiff_t m_pitch;
  const BYTE* m_next;
  std::ptrdiff_t m_step;
};

// The texel index, after addressing, of each pixel centre p0 .. p1 - 1 along
// a quad side running from position pa (texture coordinate ta) to pb (tb).
// The rasteriser interpolates in double precision and rounds the coordinate
// to float before scaling it; a centre whose exact position lies within a
// safe bound of that rounding from a texel edge might land on either side,
// so it refuses (false) and the quad goes to the rasteriser.  `forwardOnly`
// takes runs only of consecutive texels left to right.
bool MapSide(double pa, double pb, double ta, double tb, long long p0, long long p1, UINT size, DWORD mode,
             bool forwardOnly, std::vector<int>& table, SideMap* map) {
  map->run = false;
  const long long n = p1 - p0;
  // Indices inside the texture are left as they are by every mode.
  auto takeRun = [&](long long first, long long step) {
    const long long last = first + step * (n - 1);
    if (first < 0 || first >= size || last < 0 || last >= size || (forwardOnly && step != 1 && n > 1)) return false;
    *map = SideMap{true, first, step};
    return true;
  };
  const double m = std::max(std::fabs(ta), std::fabs(tb));
  if (!std::isfinite(m)) return false;
  if (m == 0) {  // interpolating zeros gives exactly zero
    const long long t = AddressTexel(0, size, mode);
    if (!takeRun(t, 0)) table.assign(static_cast<size_t>(n), static_cast<int>(t));
    return true;
  }
  table.resize(static_cast<size_t>(n));
  const double sz = size;
  const double margin = sz * (m * 0x1p-21 + 0x1p-140);
  const double slope = (tb - ta) / (pb - pa);
  // One texel per pixel (the blits of whole pixels): when the first centre
  // lies well inside a texel, every later one lies as far inside the next
  // (the rounding of any centre's coordinate stays below 2^-18 of a texel
  // for coordinates below 2^30 texels and spans below 2^15 pixels), so the
  // indices follow without arithmetic per pixel.
  if (std::fabs(slope * sz) == 1.0 && margin < 0.125 && n <= 32768) {
    const double t0 = (ta + slope * (static_cast<double>(p0) - pa)) * sz;
    const double f0 = std::floor(t0);
    if (std::fabs(t0) < 0x1p30 && t0 - f0 >= 0.25 && f0 + 1 - t0 >= 0.25) {
      const long long first = static_cast<long long>(f0), step = slope > 0 ? 1 : -1;
      if (takeRun(first, step)) return true;
      for (long long i = 0; i < n; ++i)
        table[static_cast<size_t>(i)] = static_cast<int>(AddressTexel(first + step * i, size, mode));
      return true;
    }
  }
  for (long long p = p0; p < p1; ++p) {
    const double t = (ta + slope * (static_cast<double>(p) - pa)) * sz;
    if (!(std::fabs(t) < 0x1p40)) return false;
    const double f = std::floor(t);
    if (t - f < margin || f + 1 - t < margin) return false;
    table[static_cast<size_t>(p - p0)] = static_cast<int>(AddressTexel(static_cast<long long>(f), size, mode));
  }
  return true;
}

// Texels that go to the target as they are (no shading, no alpha test, no
// blend or the usual one) between formats that map directly: copied a row at
// a time without unpacking, straight rows without an index per pixel.
struct RowCopy {
  void (*straight)(BYTE* dst, const BYTE* src, int n) = nullptr;
  void (*indexed)(BYTE* dst, const BYTE* row, const int* cols, int n) = nullptr;
  // `rows` straight rows of n texels, the texture's rows `srcStep` bytes
  // apart (a run of texel rows, up or down).
  void (*rect)(BYTE* dst, std::ptrdiff_t dstPitch, const BYTE* src, std::ptrdiff_t srcStep, int n,
               long long rows) = nullptr;
};

template <D3DFORMAT From, D3DFORMAT To, bool Blend>
void CopyRect(BYTE* dst, std::ptrdiff_t dstPitch, const BYTE* src, std::ptrdiff_t srcStep, int n, long long rows) {
  for (long long j = 0; j < rows; ++j, dst += dstPitch, src += srcStep) gfxpx::CopyRowStraight<From, To, Blend>(dst, src, n);
}

RowCopy PickRowCopy(D3DFORMAT from, D3DFORMAT to, bool blend) {
  RowCopy copy;
  gfxpx::WithFormat(from, [&](auto f) {
    gfxpx::WithFormat(to, [&](auto t) {
      constexpr D3DFORMAT From = decltype(f)::value, To = decltype(t)::value;
      if constexpr (gfxpx::MapsDirectly<From, To>()) {
        if (blend)
          copy = {&gfxpx::CopyRowStraight<From, To, true>, &gfxpx::CopyRowIndexed<From, To, true>,
                  &CopyRect<From, To, true>};
        else
          copy = {&gfxpx::CopyRowStraight<From, To, false>, &gfxpx::CopyRowIndexed<From, To, false>,
                  &CopyRect<From, To, false>};
      }
    });
  });
  return copy;
}
}  // namespace

// What the quad loops make of the device's states (the blend, the alpha
// test, the target's and the texture's formats, the stage), worked out once
// and kept until a state changes; the stage's loop for the last diffuse
// colour.
struct GfxQuadStates {
  std::uint64_t serial = ~std::uint64_t{0};
  QuadBlend blend = QuadBlend::Off;
  bool alphaTest = false;
  WriteFn write = nullptr;
  std::array<bool, 256> pass{};
  bool texUsed = false;
  FetchFn fetch = nullptr;
  UnpackFn unpack = nullptr;
  bool texelsAreArgb = false;  // A8R8G8B8: a texel row is its colours
  RowCopy copy;                // when no shading and no alpha test follow
  bool shaderKnown = false;
  D3DCOLOR shaderDiffuse = 0;
  ShadeFn shade = nullptr;
  QuadShader shader{};
};

const GfxQuadStates& IDirect3DDevice9::QuadStates() {
  if (!m_quadStates) m_quadStates = std::make_shared<GfxQuadStates>();
  GfxQuadStates& s = *m_quadStates;
  if (s.serial == m_stateSerial) return s;
  s = GfxQuadStates();
  s.serial = m_stateSerial;
  const GfxPixels& px = m_target->Pixels();
  if (m_rs[D3DRS_ALPHABLENDENABLE]) {
    s.blend = (m_rs[D3DRS_SRCBLEND] == D3DBLEND_SRCALPHA && m_rs[D3DRS_DESTBLEND] == D3DBLEND_INVSRCALPHA &&
               m_rs[D3DRS_BLENDOP] == D3DBLENDOP_ADD)
                  ? QuadBlend::SrcAlpha
                  : QuadBlend::Any;
  }
  s.alphaTest = m_rs[D3DRS_ALPHATESTENABLE] != 0;
  s.write = PickWrite(px.format, s.blend, s.alphaTest);
  if (s.alphaTest) {
    const int ref = static_cast<int>(m_rs[D3DRS_ALPHAREF] & 0xFF);
    for (int a = 0; a < 256; ++a) s.pass[static_cast<size_t>(a)] = AlphaTestPasses(m_rs[D3DRS_ALPHAFUNC], a, ref);
  }
  const DWORD* ts = m_tss[0];
  const DWORD cop = ts[D3DTSS_COLOROP], aop = ts[D3DTSS_ALPHAOP];
  // Whether any texel reaches the result; when none does the quad is one
  // colour.
  s.texUsed = m_texture && cop != D3DTOP_DISABLE &&
              ((UsesArg1(cop) && IsTextureArg(ts[D3DTSS_COLORARG1])) ||
               (UsesArg2(cop) && IsTextureArg(ts[D3DTSS_COLORARG2])) ||
               (UsesArg1(aop) && IsTextureArg(ts[D3DTSS_ALPHAARG1])) ||
               (UsesArg2(aop) && IsTextureArg(ts[D3DTSS_ALPHAARG2])) || cop == D3DTOP_BLENDTEXTUREALPHA ||
               aop == D3DTOP_BLENDTEXTUREALPHA);
  if (s.texUsed) {
    const D3DFORMAT texFormat = m_texture->Pixels().format;
    gfxpx::WithFormat(texFormat, [&](auto f) {
      s.fetch = &FetchRow<decltype(f)::value>;
      s.unpack = &UnpackRow<decltype(f)::value>;
    });
    s.texelsAreArgb = texFormat == D3DFMT_A8R8G8B8;
    if (!s.alphaTest && s.blend != QuadBlend::Any)
      s.copy = PickRowCopy(texFormat, px.format, s.blend == QuadBlend::SrcAlpha);
  }
  return s;
}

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
  const GfxQuadStates& states = QuadStates();
  const WriteFn write = states.write;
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
  const bool texUsed = states.texUsed;
  if (X0 >= X1 || Y0 >= Y1) return true;
  const int n = static_cast<int>(X1 - X0);
  m_quadRow.resize(static_cast<size_t>(n));
  D3DCOLOR* row = m_quadRow.data();
  const int bpp = px.BytesPerPixel();
  BYTE* dst = px.bytes.data() + static_cast<size_t>(Y0) * px.pitch + static_cast<size_t>(X0) * bpp;
  if (!texUsed) {
    std::fill(row, row + n, ShadeTexel(ts, 0xFF000000u, diffuse, tfactor));
    for (long long y = Y0; y < Y1; ++y, dst += px.pitch) write(dst, row, n, states.pass.data(), m_rs);
    return true;
  }

  const GfxPixels& tex = m_texture->Pixels();
  if (&tex == &px) return false;  // drawing a texture onto itself
  if (!states.fetch) return false;
  // u must follow x alone and v follow y alone.
  if (cornerXaYb.u != q[0].u || cornerXbYa.u != q[3].u || cornerXbYa.v != q[0].v || cornerXaYb.v != q[3].v)
    return false;
  SideMap cols, rows;
  if (!MapSide(xa, xb, q[0].u, q[3].u, X0, X1, tex.width, m_samp[0][D3DSAMP_ADDRESSU], true, m_quadCols, &cols) ||
      !MapSide(ya, yb, q[0].v, q[3].v, Y0, Y1, tex.height, m_samp[0][D3DSAMP_ADDRESSV], false, m_quadRows, &rows))
    return false;
  // Consecutive texels left to right: from the run, or a table that happens
  // to be one.
  bool straight = cols.run;
  int firstCol = cols.run ? static_cast<int>(cols.first) : m_quadCols[0];
  if (!cols.run) {
    straight = true;
    for (int i = 1; i < n && straight; ++i) straight = m_quadCols[static_cast<size_t>(i)] == firstCol + i;
  }
  GfxQuadStates& shaders = *m_quadStates;
  if (!shaders.shaderKnown || shaders.shaderDiffuse != diffuse) {
    shaders.shade = PickShader(ts, diffuse, tfactor, &shaders.shader);
    shaders.shaderDiffuse = diffuse;
    shaders.shaderKnown = true;
  }
  const ShadeFn shade = shaders.shade;
  const QuadShader& shader = shaders.shader;
  const BYTE* texels = tex.bytes.data();
  const size_t texPitch = static_cast<size_t>(tex.pitch);
  const size_t texBpp = static_cast<size_t>(tex.BytesPerPixel());
  TexelRows texRows(rows, m_quadRows, texels, texPitch);
  const long long height = Y1 - Y0;
  if (!shade && states.copy.straight) {
    const size_t first = static_cast<size_t>(firstCol) * texBpp;
    if (straight && rows.run) {
      states.copy.rect(dst, px.pitch, texels + static_cast<size_t>(rows.first) * texPitch + first,
                       static_cast<std::ptrdiff_t>(rows.step) * static_cast<std::ptrdiff_t>(texPitch), n, height);
    } else if (straight) {
      const auto copy = states.copy.straight;
      for (long long j = 0; j < height; ++j, dst += px.pitch) copy(dst, texRows.Next(j) + first, n);
    } else {
      for (long long j = 0; j < height; ++j, dst += px.pitch)
        states.copy.indexed(dst, texRows.Next(j), m_quadCols.data(), n);
    }
    return true;
  }

  // A stretched row decodes and shades the texels it shows, once each, and
  // picks them per pixel from there.
  int spanLo = 0, spanWidth = 0;
  if (!straight) {
    const auto [lo, hi] = std::minmax_element(m_quadCols.begin(), m_quadCols.begin() + n);
    if (*hi - *lo < n) {
      spanLo = *lo;
      spanWidth = *hi - *lo + 1;
      m_quadSpan.resize(static_cast<size_t>(spanWidth));
    }
  }
  const bool* pass = states.pass.data();
  const BYTE* shownRow = nullptr;  // the texel row that `colours` holds
  const D3DCOLOR* colours = row;
  for (long long j = 0; j < height; ++j, dst += px.pitch) {
    const BYTE* texRow = texRows.Next(j);
    if (texRow != shownRow) {
      shownRow = texRow;
      colours = row;
      if (straight) {
        const BYTE* from = texRow + static_cast<size_t>(firstCol) * texBpp;
        if (states.texelsAreArgb) {
          // The texels are the colours: shaded straight from the texture,
          // or stored from there.
          const D3DCOLOR* argb = reinterpret_cast<const D3DCOLOR*>(from);
          if (shade)
            shade(shader, argb, row, n);
          else
            colours = argb;
        } else {
          states.unpack(from, n, row);
          if (shade) shade(shader, row, row, n);
        }
      } else if (spanWidth > 0) {
        D3DCOLOR* span = m_quadSpan.data();
        states.unpack(texRow + static_cast<size_t>(spanLo) * texBpp, spanWidth, span);
        if (shade) shade(shader, span, span, spanWidth);
        const int* c = m_quadCols.data();
        for (int i = 0; i < n; ++i) row[i] = span[c[i] - spanLo];
      } else {
        states.fetch(texRow, m_quadCols.data(), n, row);
        if (shade) shade(shader, row, row, n);
      }
    }
    write(dst, colours, n, pass, m_rs);
  }
  return true;
}
