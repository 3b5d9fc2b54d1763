// Box blur and mosaic: each destination pixel from a block of source pixels.
#include "media/pixel_effects.h"

#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Blue, green and red sums and the number of pixels counted, added and
// taken off together.
typedef int BlurSum32 __attribute__((vector_size(16)));
typedef long long BlurSum64 __attribute__((vector_size(32)));

#if defined(__SSE2__)
// The three averages of blue, green and red sums x in 32-bit lanes 0, 1, 2
// by the count n, as bytes 0, 1, 2 of the result: with m = floor((2^32 - 1)
// / n) + 1, m n = 2^32 + e with 0 <= e <= n, so x m / 2^32 = x / n +
// x e / (n 2^32), and x e <= 255 n^2 < 2^32 keeps the floor that of x / n
// for n up to kQuickCountMax.  `m` holds m in every lane.
constexpr unsigned long long kQuickCountMax = 4104;
inline __m128i QuickQuotients(__m128i sums, __m128i m) {
  // Products of lanes 0 and 2, then of lanes 1 and 3; their high halves are the quotients.
  const __m128i even = _mm_srli_epi64(_mm_mul_epu32(sums, m), 32);
  const __m128i odd = _mm_and_si128(_mm_mul_epu32(_mm_srli_epi64(sums, 32), m), _mm_set_epi32(-1, 0, -1, 0));
  return _mm_or_si128(even, odd);
}
inline DWORD QuickAverages(__m128i sums, __m128i m) {
  const __m128i q = QuickQuotients(sums, m);
  // Each quotient is at most 255: down to bytes.
  const __m128i words = _mm_packs_epi32(q, q);
  return static_cast<DWORD>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words))) & 0x00FFFFFFu;
}
// QuickAverages of four pixels' sums at once, as the bytes of four pixels.
inline __m128i QuickAverages4(const __m128i* sums, __m128i m) {
  const __m128i words01 = _mm_packs_epi32(QuickQuotients(sums[0], m), QuickQuotients(sums[1], m));
  const __m128i words23 = _mm_packs_epi32(QuickQuotients(sums[2], m), QuickQuotients(sums[3], m));
  return _mm_and_si128(_mm_packus_epi16(words01, words23), _mm_set1_epi32(0x00FFFFFF));
}
#endif

// The box blur with running sums: per source column the sum of the rows in
// the vertical window (a row added as it enters the window and taken off as
// it leaves), and along each output row a running sum of those column sums
// over the horizontal window, so that a pixel costs the same whatever the
// radii.  Windows are cut to the rectangle and the source.  Sums are exact,
// so the order of the additions changes nothing; S holds any window's sum.
template <typename P, typename S, typename Sum>
void BlurWithSums(const DDPixelLock& dl, int dx, int dy, const DDPixelLock& sl, int sx, int sy, const RectSpans& spans,
                  int rx, int ry, int colorKey, const DDPixelRules& rules, const DDTint& tint) {
  const DDSpan rows = spans.srcRows, cols = spans.srcCols, outRows = spans.bothRows, outCols = spans.bothCols;
  const bool keyed = colorKey == 1, tinted = tint.on;
  // Locals: the pixel stores cannot change them.
  const DDPixelRules rl = rules;
  const P* const srcBits = reinterpret_cast<const P*>(sl.bits);
  const ptrdiff_t srcPitch = sl.PitchPixels();
  auto windowOf = [](int at, int radius, DDSpan within) {
    return DDSpan{static_cast<int>(std::max<long long>(static_cast<long long>(at) - radius, within.lo)),
                  static_cast<int>(std::min<long long>(static_cast<long long>(at) + radius, within.hi))};
  };
  // A pixel's blue, green and red and a count of 1, in the lanes of a sum.
  auto counted = [&](DWORD p, Sum* v) {
#if defined(__SSE2__)
    if constexpr (sizeof(P) == 4 && sizeof(S) == 4) {
      // The bytes of a 32-bit pixel are blue, green, red and alpha: widened
      // to four lanes, the alpha lane then set to 1.
      const __m128i zero = _mm_setzero_si128();
      const __m128i bytes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), zero), zero);
      *v = reinterpret_cast<Sum>(
          _mm_or_si128(_mm_and_si128(bytes, _mm_set_epi32(0, -1, -1, -1)), _mm_set_epi32(1, 0, 0, 0)));
      return;
    }
#endif
    const DDRgb k = rl.Unpack(p);
    *v = Sum{static_cast<S>(k.b), static_cast<S>(k.g), static_cast<S>(k.r), 1};
  };
  // Column sums, from column cols.lo, and the counted values of the rows in
  // the vertical window (at most 2 ry of them), kept to be taken off again.
  const size_t n = static_cast<size_t>(cols.hi - cols.lo);
  std::vector<Sum> columns(n, Sum{0, 0, 0, 0});
  const size_t ringRows = static_cast<size_t>(std::min<long long>(2LL * ry, rows.hi - rows.lo));
  std::vector<Sum> ring(ringRows * n);
  auto slot = [&](int r) { return &ring[(static_cast<size_t>(r - rows.lo) % ringRows) * n]; };
  auto takeOff = [&](int r) {
    const Sum* kept = slot(r);
    Sum* const sums = columns.data();
    for (size_t i = 0; i < n; ++i) sums[i] -= kept[i];
  };
  // Row `r` enters the window; row `leaving` (when not -1) leaves it in the
  // same pass, from the slot that `r` takes over.
  auto enter = [&](int r, int leaving) {
    const P* row = srcBits + static_cast<ptrdiff_t>(sy + r) * srcPitch + sx + cols.lo;
    Sum* const kept = slot(r);
    Sum* const sums = columns.data();
    for (size_t i = 0; i < n; ++i) {
      const DWORD p = row[i];
      Sum v{0, 0, 0, 0};
      if (!keyed || rl.Opaque(p)) counted(p, &v);
      sums[i] += leaving < 0 ? v : v - kept[i];
      kept[i] = v;
    }
  };
  // Both ends of the vertical window only move down.
  int top = 0, bottom = 0;
  bool started = false;
  ChannelDivisor divisor;
#if defined(__SSE2__)
  unsigned long long quickCount = 0;
  __m128i quick = _mm_setzero_si128();
#endif
  // Black as the destination holds it: bits set whatever the old pixel,
  // and bits kept from it.
  const DWORD blackSet = rl.Pack(DDRgb{0, 0, 0}, 0);
  const DWORD blackKept = rl.Pack(DDRgb{0, 0, 0}, 0xFFFFFFFFu) & ~blackSet;
  const size_t width = static_cast<size_t>(outCols.hi - outCols.lo);
  std::vector<Sum> rowWindows(width);
  for (int r = outRows.lo; r < outRows.hi; ++r) {
    const DDSpan w = windowOf(r, ry, rows);
    if (!started) {
      top = bottom = w.lo;
      started = true;
    }
    // A full window moving down by one: the row leaving gives its slot to the one entering.
    if (top + 1 == w.lo && bottom + 1 == w.hi && static_cast<size_t>(bottom - top) == ringRows) {
      enter(bottom++, top++);
    } else {
      for (; top < std::min(w.lo, bottom); ++top) takeOff(top);
      if (top < w.lo) top = bottom = w.lo;
      for (; bottom < w.hi; ++bottom) enter(bottom, -1);
    }
    // Columns outCols.lo ... of the row, in the source and the destination.
    const P* const centre = srcBits + static_cast<ptrdiff_t>(sy + r) * srcPitch + sx + outCols.lo;
    P* const out = DDPixelRow<P>(dl, dy + r) + dx + outCols.lo;
    // The horizontal window of the first column; each next column's window
    // takes in column c + rx - 1 and gives up column c - rx - 1 where they
    // lie inside the source.  The windows of the row first, then the pixels.
    const DDSpan first = windowOf(outCols.lo, rx, cols);
    Sum win{0, 0, 0, 0};
    for (int c = first.lo; c < first.hi; ++c) win += columns[static_cast<size_t>(c - cols.lo)];
    Sum* const windows = rowWindows.data();
    windows[0] = win;
    // Indices into the column sums of the columns taken in and given up.
    long long in = static_cast<long long>(outCols.lo) + rx - cols.lo;
    long long gone = static_cast<long long>(outCols.lo) - rx - cols.lo;
    for (size_t i = 1; i < width; ++i, ++in, ++gone) {
      if (in < static_cast<long long>(n)) win += columns[static_cast<size_t>(in)];
      if (gone >= 0) win -= columns[static_cast<size_t>(gone)];
      windows[i] = win;
    }
    auto one = [&](size_t i) {
      if (keyed && !rl.Opaque(centre[i])) return;
      const Sum& sum = windows[i];
      if (sum[3] == 0) return;
      // The count changes only near the edges and at keyed pixels.
      const auto count = static_cast<unsigned long long>(sum[3]);
      P& d = out[i];
#if defined(__SSE2__)
      if constexpr (sizeof(S) == 4) {
        if (count >= 2 && count <= kQuickCountMax) {
          if (count != quickCount) {
            quickCount = count;
            quick = _mm_set1_epi32(static_cast<int>(0xFFFFFFFFu / count + 1));
          }
          const DWORD bgr = QuickAverages(reinterpret_cast<__m128i>(sum), quick);
          if (sizeof(P) == 4 && !tinted) {
            // Bytes 0, 1, 2 of a 32-bit pixel, with the bits of black.
            d = static_cast<P>(bgr | blackSet | (d & blackKept));
            return;
          }
          const DDRgb avg = tint.Apply(DDRgb{static_cast<int>((bgr >> 16) & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                                             static_cast<int>(bgr & 0xFF)});
          d = static_cast<P>(rl.Pack(avg, d));
          return;
        }
      }
#endif
      if (count != divisor.n()) divisor.Set(count);
      const DDRgb avg = tint.Apply(DDRgb{divisor.Of(static_cast<unsigned long long>(sum[2])),
                                         divisor.Of(static_cast<unsigned long long>(sum[1])),
                                         divisor.Of(static_cast<unsigned long long>(sum[0]))});
      d = static_cast<P>(rl.Pack(avg, d));
    };
    size_t i = 0;
#if defined(__SSE2__)
    if constexpr (sizeof(S) == 4 && sizeof(P) == 4) {
      // Four 32-bit pixels at a time where they are counted alike (away from
      // the edges and the keyed pixels), untinted: the same bytes as one by
      // one.
      if (!tinted) {
        const __m128i set = _mm_set1_epi32(static_cast<int>(blackSet));
        const __m128i kept = _mm_set1_epi32(static_cast<int>(blackKept));
        for (; i + 4 <= width; i += 4) {
          const Sum* four = windows + i;
          const int count = four[0][3];
          bool alike = count >= 2 && static_cast<unsigned long long>(count) <= kQuickCountMax &&
                       four[1][3] == count && four[2][3] == count && four[3][3] == count;
          if (alike && keyed)
            alike = rl.Opaque(centre[i]) && rl.Opaque(centre[i + 1]) && rl.Opaque(centre[i + 2]) &&
                    rl.Opaque(centre[i + 3]);
          if (!alike) {
            for (size_t k = 0; k < 4; ++k) one(i + k);
            continue;
          }
          if (static_cast<unsigned long long>(count) != quickCount) {
            quickCount = static_cast<unsigned long long>(count);
            quick = _mm_set1_epi32(static_cast<int>(0xFFFFFFFFu / quickCount + 1));
          }
          __m128i* d = reinterpret_cast<__m128i*>(out + i);
          const __m128i bgr = QuickAverages4(reinterpret_cast<const __m128i*>(four), quick);
          _mm_storeu_si128(d, _mm_or_si128(_mm_or_si128(bgr, set), _mm_and_si128(_mm_loadu_si128(d), kept)));
        }
      }
    }
#endif
    for (; i < width; ++i) one(i);
  }
}

// The box blur: sums in 32 bits unless a window of the largest size could
// pass them.
template <typename P>
void Blur(const DDPixelLock& dl, int dx, int dy, const DDPixelLock& sl, int sx, int sy, const RectSpans& spans,
          int rx, int ry, int colorKey, const DDPixelRules& rules, const DDTint& tint) {
  // Negative radii give empty windows: nothing is counted anywhere.
  if (rx <= 0 || ry <= 0) return;
  if (spans.bothRows.Empty() || spans.bothCols.Empty()) return;
  const long long across = std::min<long long>(2LL * rx, spans.srcCols.hi - spans.srcCols.lo);
  const long long down = std::min<long long>(2LL * ry, spans.srcRows.hi - spans.srcRows.lo);
  if (255 * across * down < (1LL << 31))
    BlurWithSums<P, int, BlurSum32>(dl, dx, dy, sl, sx, sy, spans, rx, ry, colorKey, rules, tint);
  else
    BlurWithSums<P, long long, BlurSum64>(dl, dx, dy, sl, sx, sy, spans, rx, ry, colorKey, rules, tint);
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
  DDPixelLock sl(src, DDPixelLock::kReadOnly);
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
  DDPixelLock sl(src, DDPixelLock::kReadOnly);
  if (!sl.Locked()) return false;
  const DDPixelRules rules(dst);
  const DDTint add(tint, rules);
  const RectSpans spans(dst, dx, dy, w, h, src, sx, sy);
  DDForPixelType(rules, [&](auto pixel) {
    Mosaic<decltype(pixel)>(dl, dx, dy, w, h, sl, sx, sy, spans, size, colorKey, rules, add);
  });
  return true;
}
