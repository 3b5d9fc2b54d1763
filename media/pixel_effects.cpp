// Box blur and mosaic: each destination pixel from a block of source pixels.
#include "media/pixel_effects.h"

#include <vector>

#include "media/pixel_rules.h"

namespace {

// Positions of the rectangle whose source and destination pixels both exist,
// and those whose source pixels exist (the blur's windows and the mosaic's
// blocks never reach past the source).
struct RectSpans {
  DDSpan srcRows, srcCols;    // offsets whose source position is inside the source
  DDSpan bothRows, bothCols;  // ... and whose destination position is inside the destination
  RectSpans(const DDSURFACEDATA* dst, int dx, int dy, int w, int h, const DDSURFACEDATA* src, int sx, int sy)
      : srcRows(DDClipSpan(h, sy, src->nHeight)),
        srcCols(DDClipSpan(w, sx, src->nWidth)),
        bothRows(DDIntersect(srcRows, DDClipSpan(h, dy, dst->nHeight))),
        bothCols(DDIntersect(srcCols, DDClipSpan(w, dx, dst->nWidth))) {}
};

// Sums of the counted pixels of a window and their number.
template <typename T>
struct WindowSum {
  T r, g, b, n;
};

// x / n for 0 <= x <= 255 n by a multiply: with m = floor((2^64 - 1) / n) + 1,
// m n = 2^64 + e with 0 <= e < n, so x m / 2^64 = x / n + x e / (n 2^64), and
// x e < 255 n^2 < 2^64 keeps the floor that of x / n for n below 2^28.
// Larger windows divide.
class ChannelDivisor {
 public:
  void Set(unsigned long long n) {
    m_n = n;
    m_m = n > 1 && n < (1ull << 28) ? ~0ull / n + 1 : 0;
  }
  unsigned long long n() const { return m_n; }
  int Of(unsigned long long x) const {
    if (m_m == 0) return static_cast<int>(m_n == 1 ? x : x / m_n);
    return static_cast<int>((static_cast<unsigned __int128>(x) * m_m) >> 64);
  }

 private:
  unsigned long long m_n = 0, m_m = 0;
};

// The box blur with sliding windows: the horizontal window sums of each row
// that a vertical window reaches are made once, kept while that window
// holds the row, and added up column by column, so that a pixel costs the
// same whatever the radii.  Windows are cut to the rectangle and the source.
template <typename P>
void Blur(const DDPixelLock& dl, int dx, int dy, const DDPixelLock& sl, int sx, int sy, const RectSpans& spans,
          int rx, int ry, int colorKey, const DDPixelRules& rules, const DDTint& tint) {
  // Negative radii give empty windows: nothing is counted anywhere.
  if (rx <= 0 || ry <= 0) return;
  const DDSpan rows = spans.srcRows, cols = spans.srcCols, outRows = spans.bothRows, outCols = spans.bothCols;
  if (outRows.Empty() || outCols.Empty()) return;
  const bool keyed = colorKey == 1;
  const size_t width = static_cast<size_t>(outCols.hi - outCols.lo);
  auto windowOf = [](int at, int radius, DDSpan within) {
    return DDSpan{static_cast<int>(std::max<long long>(static_cast<long long>(at) - radius, within.lo)),
                  static_cast<int>(std::min<long long>(static_cast<long long>(at) + radius, within.hi))};
  };
  // A window holds at most 2 x ry rows: a ring of that many row sums.
  const size_t ring = static_cast<size_t>(std::min<long long>(2LL * ry, rows.hi - rows.lo));
  std::vector<WindowSum<int>> across(ring * width);
  std::vector<WindowSum<int>> prefix(static_cast<size_t>(cols.hi - cols.lo) + 1);
  auto slot = [&](int r) { return &across[(static_cast<size_t>(r - rows.lo) % ring) * width]; };
  auto makeRow = [&](int r) {
    const P* row = DDPixelRow<P>(sl, sy + r);
    WindowSum<int> run{0, 0, 0, 0};
    prefix[0] = run;
    for (int c = cols.lo; c < cols.hi; ++c) {
      const DWORD p = row[sx + c];
      if (!keyed || rules.Opaque(p)) {
        const DDRgb k = rules.Unpack(p);
        run.r += k.r;
        run.g += k.g;
        run.b += k.b;
        ++run.n;
      }
      prefix[static_cast<size_t>(c - cols.lo) + 1] = run;
    }
    WindowSum<int>* out = slot(r);
    for (int c = outCols.lo; c < outCols.hi; ++c) {
      const DDSpan w = windowOf(c, rx, cols);
      const WindowSum<int>& a = prefix[static_cast<size_t>(w.hi - cols.lo)];
      const WindowSum<int>& b = prefix[static_cast<size_t>(w.lo - cols.lo)];
      out[c - outCols.lo] = WindowSum<int>{a.r - b.r, a.g - b.g, a.b - b.b, a.n - b.n};
    }
  };
  std::vector<WindowSum<long long>> down(width, WindowSum<long long>{0, 0, 0, 0});
  auto addRow = [&](int r, int sign) {
    const WindowSum<int>* in = slot(r);
    for (size_t i = 0; i < width; ++i) {
      down[i].r += sign * in[i].r;
      down[i].g += sign * in[i].g;
      down[i].b += sign * in[i].b;
      down[i].n += sign * in[i].n;
    }
  };
  // Both ends of the vertical window only move down: rows leave before new
  // ones take their places in the ring.
  int top = 0, bottom = 0;
  bool started = false;
  ChannelDivisor divisor;
  for (int r = outRows.lo; r < outRows.hi; ++r) {
    const DDSpan w = windowOf(r, ry, rows);
    if (!started) {
      top = bottom = w.lo;
      started = true;
    }
    for (; top < std::min(w.lo, bottom); ++top) addRow(top, -1);
    if (top < w.lo) top = bottom = w.lo;
    for (; bottom < w.hi; ++bottom) {
      makeRow(bottom);
      addRow(bottom, 1);
    }
    const P* centreRow = DDPixelRow<P>(sl, sy + r);
    P* out = DDPixelRow<P>(dl, dy + r);
    for (int c = outCols.lo; c < outCols.hi; ++c) {
      if (keyed && !rules.Opaque(centreRow[sx + c])) continue;
      const WindowSum<long long>& sum = down[static_cast<size_t>(c - outCols.lo)];
      if (sum.n == 0) continue;
      // The count changes only near the edges and at keyed pixels.
      if (static_cast<unsigned long long>(sum.n) != divisor.n()) divisor.Set(static_cast<unsigned long long>(sum.n));
      const DDRgb avg = tint.Apply(DDRgb{divisor.Of(static_cast<unsigned long long>(sum.r)),
                                         divisor.Of(static_cast<unsigned long long>(sum.g)),
                                         divisor.Of(static_cast<unsigned long long>(sum.b))});
      P& d = out[dx + c];
      d = static_cast<P>(rules.Pack(avg, d));
    }
  }
}

// The colour of one mosaic block (rows br, columns bc of the rectangle), or
// nothing when the block stays unpainted.
template <typename P>
bool MosaicColour(const DDPixelLock& sl, int sx, int sy, DDSpan br, DDSpan bc, int colorKey, const DDPixelRules& rules,
                  const DDTint& tint, DWORD* colour) {
  const bool keyed = colorKey == 1;
  const DWORD corner = DDPixelRow<P>(sl, sy + br.lo)[sx + bc.lo];
  if (rules.d3d) {
    if (keyed && !rules.Opaque(corner)) return false;
    DWORD p = tint.ApplyToPixel(corner, rules);
    if (rules.bpp == 16) {
      if (rules.fullBack) p = rules.ToBack16(p);
    } else {
      p |= 0xFF000000u;
    }
    *colour = p;
    return true;
  }
  if (rules.bpp == 8) {
    if (keyed && !rules.Opaque(corner)) return false;
    *colour = corner;
    return true;
  }
  // DirectDraw, 16 and 32 bits: the average of the block's counted pixels.
  const PIXELFORMATDATA& pf = rules.pf;
  long long sr = 0, sg = 0, sb = 0, count = 0;
  for (int r = br.lo; r < br.hi; ++r) {
    const P* row = DDPixelRow<P>(sl, sy + r);
    for (int c = bc.lo; c < bc.hi; ++c) {
      const DWORD p = row[sx + c];
      if (keyed && !rules.Opaque(p)) continue;
      const DDRgb k = rules.Unpack(p);
      if (rules.bpp == 16) {
        sr += Up255(k.r, pf.nRMax);
        sg += Up255(k.g, pf.nGMax);
        sb += Up255(k.b, pf.nBMax);
      } else {
        sr += k.r;
        sg += k.g;
        sb += k.b;
      }
      ++count;
    }
  }
  if (count == 0) return false;
  const int ar = static_cast<int>(sr / count), ag = static_cast<int>(sg / count), ab = static_cast<int>(sb / count);
  DWORD value;
  if (rules.bpp == 16)
    value = rules.PackSurface16(DDRgb{Down255(ar, pf.nRMax), Down255(ag, pf.nGMax), Down255(ab, pf.nBMax)}, false);
  else
    value = (static_cast<DWORD>(ar) << 16) | (static_cast<DWORD>(ag) << 8) | static_cast<DWORD>(ab);
  if (keyed && value == rules.transmit) return false;
  *colour = value;
  return true;
}

template <typename P>
void Mosaic(const DDPixelLock& dl, int dx, int dy, int w, int h, const DDPixelLock& sl, int sx, int sy,
            const RectSpans& spans, int size, int colorKey, const DDPixelRules& rules, const DDTint& tint) {
  const DDSpan dstRows = DDClipSpan(h, dy, dl.m_lpSD->nHeight), dstCols = DDClipSpan(w, dx, dl.m_lpSD->nWidth);
  // DirectDraw keeps the alpha byte of a 32-bit pixel it paints.
  const bool keepAlpha = !rules.d3d && rules.bpp == 32;
  for (long long by = 0; by < h; by += size) {
    const DDSpan br = DDIntersect(DDSpan{static_cast<int>(by), static_cast<int>(std::min<long long>(by + size, h))},
                                  spans.srcRows);
    if (br.Empty()) continue;
    const DDSpan paintRows = DDIntersect(br, dstRows);
    for (long long bx = 0; bx < w; bx += size) {
      const DDSpan bc = DDIntersect(
          DDSpan{static_cast<int>(bx), static_cast<int>(std::min<long long>(bx + size, w))}, spans.srcCols);
      if (bc.Empty()) continue;
      DWORD colour = 0;
      if (!MosaicColour<P>(sl, sx, sy, br, bc, colorKey, rules, tint, &colour)) continue;
      const DDSpan paintCols = DDIntersect(bc, dstCols);
      for (int r = paintRows.lo; r < paintRows.hi; ++r) {
        P* out = DDPixelRow<P>(dl, dy + r);
        for (int c = paintCols.lo; c < paintCols.hi; ++c) {
          P& d = out[dx + c];
          d = static_cast<P>(keepAlpha ? (d & 0xFF000000u) | colour : colour);
        }
      }
    }
  }
}

}  // namespace

bool DDBltBlur(DDSURFACEDATA* dst, int dx, int dy, int w, int h, int radiusX, int radiusY, DDSURFACEDATA* src,
               int sx, int sy, int colorKey, const DDBLTSTATE* tint) {
  if (radiusX == 0 || radiusY == 0) return true;
  DDResolveEffectSurfaces(&dst, &src);
  DDPixelLock dl(dst);
  if (!dl.Locked()) return false;
  DDPixelLock sl(src);
  if (!sl.Locked()) return false;
  const DDPixelRules rules(dst);
  const DDTint add(tint, rules);
  const RectSpans spans(dst, dx, dy, w, h, src, sx, sy);
  // At 8 bits the surfaces are locked and released and nothing is drawn.
  if (rules.bpp == 8) return true;
  DDForPixelType(rules, [&](auto pixel) {
    Blur<decltype(pixel)>(dl, dx, dy, sl, sx, sy, spans, radiusX, radiusY, colorKey, rules, add);
  });
  return true;
}

bool DDBltMosaic(DDSURFACEDATA* dst, int dx, int dy, int w, int h, int size, DDSURFACEDATA* src, int sx, int sy,
                 int colorKey, const DDBLTSTATE* tint) {
  if (size <= 0) return true;
  DDResolveEffectSurfaces(&dst, &src);
  DDPixelLock dl(dst);
  if (!dl.Locked()) return false;
  DDPixelLock sl(src);
  if (!sl.Locked()) return false;
  const DDPixelRules rules(dst);
  const DDTint add(tint, rules);
  const RectSpans spans(dst, dx, dy, w, h, src, sx, sy);
  DDForPixelType(rules, [&](auto pixel) {
    Mosaic<decltype(pixel)>(dl, dx, dy, w, h, sl, sx, sy, spans, size, colorKey, rules, add);
  });
  return true;
}
