// Lens and rotation: for every destination pixel the source pixel it shows.
#include <cmath>
#include <cstdlib>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "media/pixel_effects.h"
#include "media/pixel_rules.h"

namespace {

constexpr double kDegree = 0.017453292519943278;

// The source pixel that one quarter-disc position (a, b) = (|dx|, |dy|)
// shows for each sign of its offsets, as source columns fx[sign of dx] and
// rows fy[sign of dy]; -1 where nothing is shown (outside the disc, a
// displacement beyond any surface position, or outside the source).  The
// displacement is odd in dx and dy but rounds half up, so the two signs
// truncate the same quotient differently.
struct LensSource {
  int fx[2], fy[2];
};

// The quotients of one row of quarter positions (a, b) for a = aLo, aLo + 1
// ...: z = sqrt(D^2 - a^2 - b^2), a d / z and b d / z, two positions at a
// time where the processor has packed doubles (each result the correctly
// rounded one, as one at a time).
struct LensQuotients {
  std::vector<double> z, tx, ty;
  explicit LensQuotients(size_t n) : z(n + 1), tx(n + 1), ty(n + 1) {}
};
void LensDivide(LensQuotients& out, long long aLo, size_t n, long long b, double d2Big, double d) {
  const double bd = static_cast<double>(b) * d;
  size_t i = 0;
#if defined(__SSE2__)
  const __m128d big = _mm_set1_pd(d2Big), dd = _mm_set1_pd(d), bdd = _mm_set1_pd(bd);
  for (; i + 1 < n; i += 2) {
    const long long a0 = aLo + static_cast<long long>(i), a1 = a0 + 1;
    const __m128d q = _mm_set_pd(static_cast<double>(a1 * a1 + b * b), static_cast<double>(a0 * a0 + b * b));
    const __m128d a = _mm_set_pd(static_cast<double>(a1), static_cast<double>(a0));
    const __m128d z = _mm_sqrt_pd(_mm_sub_pd(big, q));
    _mm_storeu_pd(&out.z[i], z);
    _mm_storeu_pd(&out.tx[i], _mm_div_pd(_mm_mul_pd(a, dd), z));
    _mm_storeu_pd(&out.ty[i], _mm_div_pd(bdd, z));
  }
#endif
  for (; i < n; ++i) {
    const long long a = aLo + static_cast<long long>(i);
    const double q = static_cast<double>(a * a + b * b);
    const double z = std::sqrt(d2Big - q);
    out.z[i] = z;
    out.tx[i] = static_cast<double>(a) * d / z;
    out.ty[i] = bd / z;
  }
}

// Fills the sources of positions (aLo .. aLo + n - 1, b): one square root
// and two divisions serve the four mirrored pixels.
void LensQuarterRow(LensSource* out, LensQuotients& work, long long aLo, size_t n, long long b, long long r2,
                    double d2Big, double d, int scx, int scy, int srcW, int srcH) {
  auto place = [](long long centre, long long offset, int size) {
    const long long at = centre + offset;
    return static_cast<unsigned long long>(at) < static_cast<unsigned long long>(size) ? static_cast<int>(at) : -1;
  };
  LensDivide(work, aLo, n, b, d2Big, d);
  for (size_t i = 0; i < n; ++i) {
    const long long a = aLo + static_cast<long long>(i);
    LensSource& s = out[i];
    const long long q = a * a + b * b;
    if (q > r2) {
      s = LensSource{{-1, -1}, {-1, -1}};
      continue;
    }
    if (work.z[i] == 0) {
      // On the rim of a lens as wide as its sphere: the source unmoved.
      s = LensSource{{place(scx, a, srcW), place(scx, -a, srcW)}, {place(scy, b, srcH), place(scy, -b, srcH)}};
      continue;
    }
    // -(a d) / z is exactly the negation of (a d) / z.  Both quotients are
    // at least 0 (or not a number), so t + 0.5 can only be too large and
    // -t + 0.5 only too small to truncate.
    const double tx = work.tx[i], ty = work.ty[i];
    auto up = [&](double t, int centre, int size) {
      const double v = t + 0.5;
      return v < 1e15 ? place(centre, static_cast<long long>(v), size) : -1;
    };
    auto down = [&](double t, int centre, int size) {
      const double v = -t + 0.5;
      return v > -1e15 ? place(centre, static_cast<long long>(v), size) : -1;
    };
    s.fx[0] = up(tx, scx, srcW);
    s.fx[1] = down(tx, scx, srcW);
    s.fy[0] = up(ty, scy, srcH);
    s.fy[1] = down(ty, scy, srcH);
  }
}

// The smallest and largest |k| over k in [lo, hi] (lo <= hi).
void AbsRange(long long lo, long long hi, long long* absLo, long long* absHi) {
  *absLo = lo <= 0 && hi >= 0 ? 0 : std::min(std::llabs(lo), std::llabs(hi));
  *absHi = std::max(std::llabs(lo), std::llabs(hi));
}

// The lens by quarters: the displacement of a pixel depends on its offsets
// from the centre only through their sizes and signs, so each position of
// one quarter of the disc is worked out once, for the up to four pixels that
// mirror it and lie in the destination.
template <typename P>
void Lens(const DDPixelLock& dl, int cx, int cy, int radius, int distance, long long bigD, const DDPixelLock& sl,
          int scx, int scy, int colorKey, int clear, const DDPixelRules& rules, const DDTint& tint) {
  const DDSURFACEDATA& dst = *dl.m_lpSD;
  const DDSURFACEDATA& src = *sl.m_lpSD;
  const bool keyed = colorKey == 1;
  const bool clearing = rules.d3d && rules.bpp == 32 && clear != 0;
  const long long r = radius, r2 = r * r;
  const double d2Big = static_cast<double>(bigD) * static_cast<double>(bigD);
  const double d = distance;
  // Only the part of the bounding square that lies in the destination.
  const long long yLo = std::max(-r, -static_cast<long long>(cy));
  const long long yHi = std::min(r, static_cast<long long>(dst.nHeight) - 1 - cy);
  const long long xLo = std::max(-r, -static_cast<long long>(cx));
  const long long xHi = std::min(r, static_cast<long long>(dst.nWidth) - 1 - cx);
  if (yLo > yHi || xLo > xHi) return;
  long long aLo = 0, aHi = 0, bLo = 0, bHi = 0;
  AbsRange(xLo, xHi, &aLo, &aHi);
  AbsRange(yLo, yHi, &bLo, &bHi);
  // At most one destination row of positions.
  std::vector<LensSource> quarter(static_cast<size_t>(aHi - aLo + 1));
  LensQuotients work(quarter.size());
  // Row cy + dy: its left part (dx < 0) reads the quarter backwards.
  auto drawRow = [&](long long dy) {
    // What a pixel needs, in locals: the pixel stores cannot change them, so
    // nothing is read again per pixel.
    const bool d3d = rules.d3d, bits16 = rules.bpp == 16, fullBack = rules.fullBack, tinted = tint.on;
    const DWORD transmit = rules.transmit;
    const P* const srcBits = reinterpret_cast<const P*>(sl.bits);
    const ptrdiff_t srcPitch = sl.PitchPixels();
    auto put = [=, &rules, &tint](P& target, int fx, int fy) {
      if (fx < 0 || fy < 0) {
        if (clearing) target = 0;
        return;
      }
      DWORD p = srcBits[fy * srcPitch + fx];
      if (!d3d) {
        // DirectDraw leaves the transparent colour out whatever the flag says.
        if (p != transmit) target = static_cast<P>(p);
      } else if (bits16) {
        if (keyed && (p & 0xA000u) == 0) return;
        if (tinted) p = tint.ApplyToPixel(p, rules);
        target = static_cast<P>(fullBack ? rules.ToBack16(p) : p);
      } else if ((p >> 24) == 0) {
        if (clearing) target = 0;
      } else {
        target = static_cast<P>(tinted ? tint.ApplyToPixel(p, rules) : p);
      }
    };
    const int ySign = dy < 0 ? 1 : 0;
    P* out = DDPixelRow<P>(dl, static_cast<int>(cy + dy));
    const LensSource* q = quarter.data();
    for (long long dx = xLo; dx <= std::min(xHi, -1LL); ++dx) {
      const LensSource& s = q[-dx - aLo];
      put(out[cx + dx], s.fx[1], s.fy[ySign]);
    }
    for (long long dx = std::max(xLo, 0LL); dx <= xHi; ++dx) {
      const LensSource& s = q[dx - aLo];
      put(out[cx + dx], s.fx[0], s.fy[ySign]);
    }
  };
  for (long long b = bLo; b <= bHi; ++b) {
    const bool below = b >= yLo && b <= yHi, above = b != 0 && -b >= yLo && -b <= yHi;
    if (!below && !above) continue;
    LensQuarterRow(quarter.data(), work, aLo, quarter.size(), b, r2, d2Big, d, scx, scy, src.nWidth, src.nHeight);
    if (above) drawRow(-b);
    if (below) drawRow(b);
  }
}

// floor(n / d) for d != 0.
long long FloorDiv(long long n, long long d) {
  const long long q = n / d;
  return n % d != 0 && (n < 0) != (d < 0) ? q - 1 : q;
}

// Narrows [*lo, *hi) to the integers x with low <= x c + k < high.
void NarrowSpan(long long c, long long k, long long low, long long high, long long* lo, long long* hi) {
  if (c == 0) {
    if (k < low || k >= high) *hi = *lo;
    return;
  }
  // c > 0: ceil((low - k) / c) <= x < ceil((high - k) / c); c < 0 turns both round.
  const long long first = c > 0 ? -FloorDiv(k - low, c) : FloorDiv(high - k, c) + 1;
  const long long end = c > 0 ? -FloorDiv(k - high, c) : FloorDiv(low - k, c) + 1;
  *lo = std::max(*lo, first);
  *hi = std::min(*hi, end);
}

// The rotation by spans: a destination pixel at offset (rx, ry) from the
// pivot shows rectangle position u = floor((rx ci - ry si) / 1024) + px,
// v = floor((ry ci + rx si) / 1024) + py.  Along a row both move one way, so
// the positions inside the rectangle (and whose source pixels exist) form
// one span of rx, found by division; only that span is walked.
template <typename P>
void Rotate(const DDPixelLock& dl, int cx, int cy, int w, int h, int px, int py, int angle, const DDPixelLock& sl,
            int sx, int sy, int sw, int sh, int colorKey, const DDPixelRules& rules) {
  const DDSURFACEDATA& dst = *dl.m_lpSD;
  const DDSURFACEDATA& src = *sl.m_lpSD;
  const bool keyed = colorKey == 1, mirrorX = sw < 0, mirrorY = sh < 0;
  const double theta = angle * kDegree;
  const long long s = static_cast<long long>(1024 * std::sin(theta)), c = static_cast<long long>(1024 * std::cos(theta));
  const long long si = static_cast<long long>(1024 * std::sin(-theta));
  const long long ci = static_cast<long long>(1024 * std::cos(-theta));
  // The turned corners' bounding box, widened by 2.
  long long minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool first = true;
  for (long long ky : {0LL, static_cast<long long>(h) - 1})
    for (long long kx : {0LL, static_cast<long long>(w) - 1}) {
      const long long ex = kx - px, ey = ky - py;
      const long long x = ((ex * c - ey * s) >> 10) + px, y = ((ex * s + ey * c) >> 10) + py;
      minX = first ? x : std::min(minX, x);
      maxX = first ? x : std::max(maxX, x);
      minY = first ? y : std::min(minY, y);
      maxY = first ? y : std::max(maxY, y);
      first = false;
    }
  // Box positions whose destination pixel exists: row cy + (y - py), column cx + (x - px).
  const long long yLo = std::max(minY - 2, static_cast<long long>(py) - cy);
  const long long yHi = std::min(maxY + 2, static_cast<long long>(py) - cy + dst.nHeight);
  const long long xLo = std::max(minX - 2, static_cast<long long>(px) - cx);
  const long long xHi = std::min(maxX + 2, static_cast<long long>(px) - cx + dst.nWidth);
  // Rectangle positions whose source pixel exists: sx + u (mirrored sx - 1 - u) in [0, width), and so for v.
  const long long uLo = std::max(0LL, mirrorX ? static_cast<long long>(sx) - src.nWidth : -static_cast<long long>(sx));
  const long long uHi = std::min(static_cast<long long>(w), mirrorX ? sx : static_cast<long long>(src.nWidth) - sx);
  const long long vLo = std::max(0LL, mirrorY ? static_cast<long long>(sy) - src.nHeight : -static_cast<long long>(sy));
  const long long vHi = std::min(static_cast<long long>(h), mirrorY ? sy : static_cast<long long>(src.nHeight) - sy);
  if (uLo >= uHi || vLo >= vHi) return;
  // The pixel test and conversion in locals: the stores cannot change them.
  const bool fullBack = rules.fullBack;
  const DDPixelRules rl = rules;
  const P* const srcBits = reinterpret_cast<const P*>(sl.bits);
  const ptrdiff_t srcPitch = sl.PitchPixels();
  // Source column and row of rectangle position 0 and their steps.
  const long long colBase = mirrorX ? sx - 1LL : sx, colStep = mirrorX ? -1 : 1;
  const long long rowBase = mirrorY ? sy - 1LL : sy, rowStep = mirrorY ? -1 : 1;
  for (long long y = yLo; y < yHi; ++y) {
    const long long ry = y - py;
    long long lo = xLo - px, hi = xHi - px;
    NarrowSpan(ci, -ry * si, (uLo - px) * 1024, (uHi - px) * 1024, &lo, &hi);
    NarrowSpan(si, ry * ci, (vLo - py) * 1024, (vHi - py) * 1024, &lo, &hi);
    if (lo >= hi) continue;
    P* out = DDPixelRow<P>(dl, static_cast<int>(cy + ry)) + (static_cast<long long>(cx) + lo);
    long long uu = lo * ci - ry * si, vv = ry * ci + lo * si;
    for (long long rx = lo; rx < hi; ++rx, ++out, uu += ci, vv += si) {
      const long long u = (uu >> 10) + px, v = (vv >> 10) + py;
      DWORD p = srcBits[(rowBase + rowStep * v) * srcPitch + colBase + colStep * u];
      if (keyed && !rl.Opaque(p)) continue;
      if (fullBack) p = rl.ToBack16(p);
      *out = static_cast<P>(p);
    }
  }
}

}  // namespace

bool DDBltLens(DDSURFACEDATA* dst, int cx, int cy, int radius, int distance, DDSURFACEDATA* src, int scx, int scy,
               int colorKey, int clear, const DDBLTSTATE* tint) {
  if (radius < 0 || distance < 0) return false;
  const double r = radius, d = distance;
  const long long bigD = static_cast<long long>(std::sqrt(d * d + r * r));
  if (bigD <= distance) return false;
  DDResolveEffectSurfaces(&dst, &src);
  DDPixelLock dl(dst);
  if (!dl.Locked()) return false;
  DDPixelLock sl(src, DDPixelLock::kReadOnly);
  if (!sl.Locked()) return false;
  const DDPixelRules rules(dst);
  const DDTint add(tint, rules);
  DDForPixelType(rules, [&](auto pixel) {
    Lens<decltype(pixel)>(dl, cx, cy, radius, distance, bigD, sl, scx, scy, colorKey, clear, rules, add);
  });
  return true;
}

bool DDBltRotate(DDSURFACEDATA* dst, int cx, int cy, int w, int h, int px, int py, int angle, DDSURFACEDATA* src,
                 int sx, int sy, int colorKey) {
  int sw = w, sh = h;
  if (lpDTCon) {
    if (!dst || !src) return true;
    DDAdjustAliasMirror(src, &sx, &sy, &sw, &sh);
    DDResolveEffectSurfaces(&dst, &src);
    if (DDEffectUsesQuad(dst, src)) {
      if (src->nTexWidth <= 0 || src->nTexHeight <= 0) return true;
      const float theta = static_cast<float>(angle * kDegree);
      const float sn = std::sin(theta), cs = std::cos(theta);
      const float tw = static_cast<float>(src->nTexWidth), th = static_cast<float>(src->nTexHeight);
      const float u0 = static_cast<float>(sx) / tw, u1 = static_cast<float>(static_cast<long long>(sx) + sw) / tw;
      const float v0 = static_cast<float>(sy) / th, v1 = static_cast<float>(static_cast<long long>(sy) + sh) / th;
      // The pivot's offset from the rectangle's centre moves the whole quad.
      const float offX = static_cast<float>(static_cast<long long>(px) - (w >> 1) + cx) - 0.5f;
      const float offY = static_cast<float>(static_cast<long long>(py) - (h >> 1) + cy) - 0.5f;
      const D3DCOLOR diffuse = lpDTCon->dwBltColor;
      QuadVertex q[4];
      const long long corners[4][2] = {{0, 0}, {0, h}, {w, 0}, {w, h}};
      const float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}};
      for (int i = 0; i < 4; ++i) {
        const float ex = static_cast<float>(corners[i][0] - px), ey = static_cast<float>(corners[i][1] - py);
        q[i] = QuadVertex{ex * cs - ey * sn + offX, ex * sn + ey * cs + offY, 0.0f, 1.0f, diffuse, uv[i][0], uv[i][1]};
      }
      const DDQuadStates states{lpDTCon->dwColorOp, D3DTA_TEXTURE, D3DTA_DIFFUSE, lpDTCon->dwAlphaOp,
                                D3DTA_TEXTURE,      D3DTA_DIFFUSE, std::nullopt};
      DDDrawEffectQuad(dst, src, q, states);
      return true;
    }
  }
  DDPixelLock dl(dst);
  if (!dl.Locked()) return false;
  DDPixelLock sl(src, DDPixelLock::kReadOnly);
  if (!sl.Locked()) return false;
  const DDPixelRules rules(dst);
  DDForPixelType(rules, [&](auto pixel) {
    Rotate<decltype(pixel)>(dl, cx, cy, w, h, px, py, angle, sl, sx, sy, sw, sh, colorKey, rules);
  });
  return true;
}
