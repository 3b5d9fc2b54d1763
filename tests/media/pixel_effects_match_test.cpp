// The pixel forms of the blur, the lens, the rotation and the colour blend
// against plain per-pixel versions kept here: random sources and
// destinations, centres, pivots and rectangles on, beside and far off the
// surfaces, every angle, odd sizes, colour key, clear and tint, in every back
// end and depth.  The routines walk only the pixels they draw and share work
// between pixels; what they write must stay the same, byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "media/pixel_effects.h"
#include "media/pixel_rules.h"
#include "tests/media/pixel_mode_fixture.h"

namespace {

using ddtest::Mode;
using ddtest::PixelModeTest;

// ---- the plain versions ----------------------------------------------------------------------------

// The lens pixel by pixel: every position of the bounding square inside the
// destination, its displacement from a square root and two divisions.
template <typename P>
void PlainLens(const DDPixelLock& dl, int cx, int cy, int radius, int distance, long long bigD, const DDPixelLock& sl,
               int scx, int scy, int colorKey, int clear, const DDPixelRules& rules, const DDTint& tint) {
  // Both surfaces are reached through their locks; all reads and writes go through the locked
  // rows.
  const DDSURFACEDATA& dst = *dl.m_lpSD;
  const DDSURFACEDATA& src = *sl.m_lpSD;
  // Only colorKey 1 turns on keying; other values let transparent pixels through where the form
  // allows.
  const bool keyed = colorKey == 1;
  // Clearing writes 0 to pixels the lens does not draw, and only in 32-bit Direct3D.
  const bool clearing = rules.d3d && rules.bpp == 32 && clear != 0;
  const long long r = radius, r2 = r * r;
  // The square of the sphere radius D, as a double, so that D^2 - q cannot overflow for radii near
  // 2^31.
  const double d2Big = static_cast<double>(bigD) * static_cast<double>(bigD);
  const double d = distance;
  // Truncates toward zero only within plus or minus 1e15; the negated test also rejects NaN, so
  // such pixels take the not-drawn path.
  auto truncate = [](double v, long long* out) {
    if (!(v > -1e15 && v < 1e15)) return false;
    *out = static_cast<long long>(v);
    return true;
  };
  // The walk covers the square of side 2r + 1 around (cx, cy), clipped to the destination.
  for (int row = 0; row < dst.nHeight; ++row) {
    const long long dy = static_cast<long long>(row) - cy;
    if (dy < -r || dy > r) continue;
    P* out = DDPixelRow<P>(dl, row);
    for (int col = 0; col < dst.nWidth; ++col) {
      const long long dx = static_cast<long long>(col) - cx;
      if (dx < -r || dx > r) continue;
      P& target = out[col];
      // Squared distance from the centre; beyond r^2 the pixel lies in the square but outside the
      // lens.
      const long long q = dx * dx + dy * dy;
      if (q > r2) {
        if (clearing) target = 0;
        continue;
      }
      // The height over the pixel on a sphere of radius D. D is at least r, since sqrt(d^2 + r^2)
      // >= r with r whole, so the argument does not go negative inside the circle.
      const double z = std::sqrt(d2Big - static_cast<double>(q));
      // The offset scales the distance from the centre by d / z, rounded by adding 0.5 and
      // truncating toward zero. For radius 4 and distance 3, D = 5; at dx = 3, dy = 0 we get z =
      // sqrt(25 - 9) = 4 and ox = 3 * 3 / 4 + 0.5 = 2.75, so 2. With z = 0 the offsets stay dx,
      // dy.
      long long ox = dx, oy = dy;
      if (z != 0 && (!truncate(static_cast<double>(dx) * d / z + 0.5, &ox) ||
                     !truncate(static_cast<double>(dy) * d / z + 0.5, &oy))) {
        if (clearing) target = 0;
        continue;
      }
      // The source position is the source centre plus the offset.
      const long long fx = scx + ox, fy = scy + oy;
      if (fx < 0 || fy < 0 || fx >= src.nWidth || fy >= src.nHeight) {
        if (clearing) target = 0;
        continue;
      }
      DWORD p = DDPixelRow<P>(sl, static_cast<int>(fy))[fx];
      // DirectDraw copies only opaque pixels, untinted.
      if (!rules.d3d) {
        if (rules.Opaque(p)) target = static_cast<P>(p);
      } else if (rules.bpp == 16) {
        if (keyed && !rules.Opaque(p)) continue;
        p = tint.ApplyToPixel(p, rules);
        target = static_cast<P>(rules.fullBack ? rules.ToBack16(p) : p);
      } else if (!rules.Opaque(p)) {
        if (clearing) target = 0;
      } else {
        target = static_cast<P>(tint.ApplyToPixel(p, rules));
      }
    }
  }
}

bool PlainBltLens(DDSURFACEDATA* dst, int cx, int cy, int radius, int distance, DDSURFACEDATA* src, int scx, int scy,
                  int colorKey, int clear, const DDBLTSTATE* tint) {
  // A negative radius or distance is refused.
  if (radius < 0 || distance < 0) return false;
  const double r = radius, d = distance;
  // D is sqrt(d^2 + r^2) truncated. For radius 0 it equals the distance, so a zero radius is
  // refused: radius 0 and distance 5 give D = 5.
  const long long bigD = static_cast<long long>(std::sqrt(d * d + r * r));
  if (bigD <= distance) return false;
  // Surfaces are resolved before locking, so the locks fall on the resolved surfaces.
  DDResolveEffectSurfaces(&dst, &src);
  DDPixelLock dl(dst);
  // Each failed lock returns false before anything is drawn.
  if (!dl.Locked()) return false;
  DDPixelLock sl(src);
  if (!sl.Locked()) return false;
  const DDPixelRules rules(dst);
  const DDTint add(tint, rules);
  // DDForPixelType calls the lambda with a value of the destination depth's pixel type, and that
  // type picks the template instance.
  DDForPixelType(rules, [&](auto pixel) {
    PlainLens<decltype(pixel)>(dl, cx, cy, radius, distance, bigD, sl, scx, scy, colorKey, clear, rules, add);
  });
  return true;
}

// The rotation pixel by pixel: every destination pixel turned back into the
// rectangle and tested there.
template <typename P>
void PlainRotate(const DDPixelLock& dl, int cx, int cy, int w, int h, int px, int py, int angle, const DDPixelLock& sl,
                 int sx, int sy, int sw, int sh, int colorKey, const DDPixelRules& rules) {
  const DDSURFACEDATA& dst = *dl.m_lpSD;
  const DDSURFACEDATA& src = *sl.m_lpSD;
  // A negative sw or sh means the source rectangle is read mirrored, leftwards or upwards from sx,
  // sy.
  const bool keyed = colorKey == 1, mirrorX = sw < 0, mirrorY = sh < 0;
  // Degrees to radians.
  const double theta = angle * 0.017453292519943278;
  // 1024 times the sine and cosine of -theta, truncated toward zero, map destination offsets back
  // into the rectangle; s and c, of theta, turn the corners forward for the bounding box.
  const long long si = static_cast<long long>(1024 * std::sin(-theta));
  const long long ci = static_cast<long long>(1024 * std::cos(-theta));
  const long long s = static_cast<long long>(1024 * std::sin(theta)), c = static_cast<long long>(1024 * std::cos(theta));
  // The turned corners' bounding box, widened by 2: nothing outside it is drawn.
  long long minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool first = true;
  // Turns the corners (0, 0), (w - 1, 0), (0, h - 1) and (w - 1, h - 1) about the pivot in
  // rectangle coordinates; >> 10 on a negative product floors.
  for (long long ky : {0LL, static_cast<long long>(h) - 1})
    for (long long kx : {0LL, static_cast<long long>(w) - 1}) {
      const long long ex = kx - px, ey = ky - py;
      const long long x = ((ex * c - ey * s) >> 10) + px, y = ((ex * s + ey * c) >> 10) + py;
      // The first corner seeds the box.
      minX = first ? x : std::min(minX, x);
      maxX = first ? x : std::max(maxX, x);
      minY = first ? y : std::min(minY, y);
      maxY = first ? y : std::max(maxY, y);
      first = false;
    }
  for (int oy = 0; oy < dst.nHeight; ++oy) {
    // Rectangle space is the destination shifted so the pivot lands on (cx, cy): y = oy - cy + py.
    const long long ry = static_cast<long long>(oy) - cy, y = ry + py;
    // The box test is half-open, from min - 2 up to but not including max + 2.
    if (y < minY - 2 || y >= maxY + 2) continue;
    P* out = DDPixelRow<P>(dl, oy);
    for (int ox = 0; ox < dst.nWidth; ++ox) {
      const long long rx = static_cast<long long>(ox) - cx, x = rx + px;
      if (x < minX - 2 || x >= maxX + 2) continue;
      // The inverse turn. At 90 degrees si = -1024 and ci = 0 (1024 * cos truncates to 0), so the
      // pixel one right of the centre (rx = 1, ry = 0) reads u = px, v = ((1 * -1024) >> 10) + py
      // = py - 1, the pixel just above the pivot.
      const long long u = ((rx * ci - ry * si) >> 10) + px, v = ((ry * ci + rx * si) >> 10) + py;
      // Positions outside the w x h rectangle are not drawn.
      if (u < 0 || u >= w || v < 0 || v >= h) continue;
      // Mirrored axes count from sx - 1 or sy - 1 toward zero.
      const long long fx = mirrorX ? sx - 1 - u : sx + u, fy = mirrorY ? sy - 1 - v : sy + v;
      if (fx < 0 || fy < 0 || fx >= src.nWidth || fy >= src.nHeight) continue;
      DWORD p = DDPixelRow<P>(sl, static_cast<int>(fy))[fx];
      // The rotation applies no tint; keyed transparent pixels are skipped, and a full-screen
      // target gets the back-buffer form.
      if (keyed && !rules.Opaque(p)) continue;
      if (rules.fullBack) p = rules.ToBack16(p);
      out[ox] = static_cast<P>(p);
    }
  }
}

bool PlainBltRotate(DDSURFACEDATA* dst, int cx, int cy, int w, int h, int px, int py, int angle, DDSURFACEDATA* src,
                    int sx, int sy, int colorKey) {
  int sw = w, sh = h;
  // Alias and mirror adjustment, and surface resolution, happen only when lpDTCon is set;
  // otherwise sw and sh stay w and h.
  if (lpDTCon) {
    DDAdjustAliasMirror(src, &sx, &sy, &sw, &sh);
    DDResolveEffectSurfaces(&dst, &src);
  }
  DDPixelLock dl(dst);
  if (!dl.Locked()) return false;
  DDPixelLock sl(src);
  if (!sl.Locked()) return false;
  const DDPixelRules rules(dst);
  DDForPixelType(rules, [&](auto pixel) {
    PlainRotate<decltype(pixel)>(dl, cx, cy, w, h, px, py, angle, sl, sx, sy, sw, sh, colorKey, rules);
  });
  return true;
}

// The Direct3D colour blend pixel by pixel: tint, then the level's mix
// toward the target in the component ranges of the pixel form.
template <typename P>
void PlainBlendDirect3D(const DDPixelLock& dl, int dx, int dy, int w, int h, const DDPixelLock& sl, int sx, int sy,
                        int sw, int sh, int colorKey, const PALETTEENTRY& target, int level, const DDPixelRules& rules,
                        const DDTint& tint) {
  const bool keyed = colorKey == 1;
  // Levels 1-4 give weights 128, 64, 32 and 16; any other level gives weight 0, which yields the
  // target colour alone.
  const int weight = level == 1 ? 128 : level == 2 ? 64 : level == 3 ? 32 : level == 4 ? 16 : 0;
  // 0.003921569 is about 1 / 255, so f = weight / 255; level 2 gives about 0.251.
  const float f = static_cast<float>(weight * 0.003921569);
  const PIXELFORMATDATA& pf = rules.pf;
  // The target is scaled into the pixel form's component ranges: red 200 with nRMax 31 gives 200 *
  // 31 / 255 = 24.
  const DDRgb t{target.peRed * pf.nRMax / 255, target.peGreen * pf.nGMax / 255, target.peBlue * pf.nBMax / 255};
  for (long long r = 0; r < h; ++r)
    for (long long c = 0; c < w; ++c) {
      const long long ox = dx + c, oy = dy + r;
      // A negative sw or sh reads the source mirrored from sx - 1 or sy - 1.
      const long long ix = sw < 0 ? sx - 1 - c : sx + c, iy = sh < 0 ? sy - 1 - r : sy + r;
      // Pixels whose destination or source position is off its surface are skipped one by one.
      if (ox < 0 || oy < 0 || ox >= dl.m_lpSD->nWidth || oy >= dl.m_lpSD->nHeight) continue;
      if (ix < 0 || iy < 0 || ix >= sl.m_lpSD->nWidth || iy >= sl.m_lpSD->nHeight) continue;
      P& d = DDPixelRow<P>(dl, static_cast<int>(oy))[ox];
      const DWORD s = DDPixelRow<P>(sl, static_cast<int>(iy))[ix];
      if (keyed && !rules.Opaque(s)) continue;
      // The tint is applied to the source before mixing.
      const DDRgb k = rules.Unpack(tint.ApplyToPixel(s, rules));
      // Level 1 averages the tinted source and the target with shifts; the other levels mix in
      // float.
      if (level == 1) {
        const DDRgb n{(k.r + t.r) >> 1, (k.g + t.g) >> 1, (k.b + t.b) >> 1};
        d = static_cast<P>(rules.fullBack ? rules.PackBack16(n.r, k.g + t.g, n.b) : rules.Pack(n, d));
        continue;
      }
      // The float mix is truncated toward zero: with k.r = 0, t.r = 24 and f about 0.251, 24 *
      // 0.749 = 17.98 gives 17.
      const DDRgb n{static_cast<int>(static_cast<float>(k.r) * f + static_cast<float>(t.r) * (1.0f - f)),
                    static_cast<int>(static_cast<float>(k.g) * f + static_cast<float>(t.g) * (1.0f - f)),
                    static_cast<int>(static_cast<float>(k.b) * f + static_cast<float>(t.b) * (1.0f - f))};
      // Pack also receives the current destination pixel.
      d = static_cast<P>(rules.Pack(n, d));
    }
}

bool PlainBltColorBlendDirect3D(DDSURFACEDATA* dst, int dx, int dy, int w, int h, DDSURFACEDATA* src, int sx, int sy,
                                int colorKey, const PALETTEENTRY* palette, int color, int level,
                                const DDBLTSTATE* tint) {
  // Zero and negative levels draw nothing but succeed.
  if (level <= 0) return true;
  int sw = w, sh = h;
  // Unlike in the rotation, alias and mirror adjustment happen here unconditionally.
  DDAdjustAliasMirror(src, &sx, &sy, &sw, &sh);
  DDResolveEffectSurfaces(&dst, &src);
  DDPixelLock dl(dst);
  if (!dl.Locked()) return false;
  DDPixelLock sl(src);
  if (!sl.Locked()) return false;
  const DDPixelRules rules(dst);
  const DDTint add(tint, rules);
  DDForPixelType(rules, [&](auto pixel) {
    // color & 0xFF keeps the palette index within 0-255; colour 300 reads entry 44.
    PlainBlendDirect3D<decltype(pixel)>(dl, dx, dy, w, h, sl, sx, sy, sw, sh, colorKey, palette[color & 0xFF], level,
                                        rules, add);
  });
  return true;
}

// The DirectDraw colour blend at 16 and 32 bits pixel by pixel: each
// component on the 0-255 scale halved `level` times toward the target.
bool PlainBltColorBlendDirectDraw(DDSURFACEDATA* dst, int dx, int dy, int w, int h, DDSURFACEDATA* src, int sx,
                                  int sy, int colorKey, const PALETTEENTRY* palette, int color, int level) {
  // Only level 0 returns at once. Negative levels go on and write each pixel's own colour back,
  // since the halving loop then runs no times.
  if (level == 0) return true;
  DDPixelLock dl(dst);
  if (!dl.Locked()) return false;
  DDPixelLock sl(src);
  if (!sl.Locked()) return false;
  const DDPixelRules rules(dst);
  const PALETTEENTRY& target = palette[color & 0xFF];
  const PIXELFORMATDATA& pf = rules.pf;
  const bool bits16 = rules.bpp == 16;
  auto toward = [&](int v, int t) {
    // Each step halves the gap to t: going from v = 200 toward t = 0, level 2 gives 100, then 50.
    // The count is clamped to 0-64.
    for (int i = 0; i < std::min(std::max(level, 0), 64); ++i) v = (v + t) >> 1;
    return v;
  };
  DDForPixelType(rules, [&](auto pixel) {
    using P = decltype(pixel);
    for (long long r = 0; r < h; ++r)
      for (long long c = 0; c < w; ++c) {
        const long long ox = dx + c, oy = dy + r, ix = sx + c, iy = sy + r;
        if (ox < 0 || oy < 0 || ox >= dst->nWidth || oy >= dst->nHeight) continue;
        if (ix < 0 || iy < 0 || ix >= src->nWidth || iy >= src->nHeight) continue;
        P& d = DDPixelRow<P>(dl, static_cast<int>(oy))[ox];
        const DWORD s = DDPixelRow<P>(sl, static_cast<int>(iy))[ix];
        if (colorKey == 1 && !rules.Opaque(s)) continue;
        const DDRgb k = rules.Unpack(s);
        // At 16 bits each component is raised to the 0-255 scale, halved there, and brought back
        // to its field range; at 32 bits the components are already on that scale.
        if (bits16) {
          const DDRgb n{Down255(toward(Up255(k.r, pf.nRMax), Up255(target.peRed, pf.nRMax)), pf.nRMax),
                        Down255(toward(Up255(k.g, pf.nGMax), Up255(target.peGreen, pf.nGMax)), pf.nGMax),
                        Down255(toward(Up255(k.b, pf.nBMax), Up255(target.peBlue, pf.nBMax)), pf.nBMax)};
          // This DirectDraw form does no alias adjustment, surface resolution or tint.
          d = static_cast<P>(rules.PackSurface16(n, false));
        } else {
          const DDRgb n{toward(k.r, target.peRed), toward(k.g, target.peGreen), toward(k.b, target.peBlue)};
          d = static_cast<P>(rules.Pack(n, d));
        }
      }
  });
  return true;
}

// The box blur pixel by pixel: every window summed afresh.
bool PlainBltBlur(DDSURFACEDATA* dst, int dx, int dy, int w, int h, int rx, int ry, DDSURFACEDATA* src, int sx, int sy,
                  int colorKey, const DDBLTSTATE* tint) {
  // A zero radius on either axis draws nothing and succeeds without locking.
  if (rx == 0 || ry == 0) return true;
  DDResolveEffectSurfaces(&dst, &src);
  DDPixelLock dl(dst);
  if (!dl.Locked()) return false;
  DDPixelLock sl(src);
  if (!sl.Locked()) return false;
  const DDPixelRules rules(dst);
  const DDTint add(tint, rules);
  // At 8 bits or with a negative radius the routine returns true, but only after both locks
  // succeed, so a failed lock still gives false.
  if (rules.bpp == 8 || rx < 0 || ry < 0) return true;
  // Rectangle offsets whose source position exists.
  auto inSource = [&](long long r, long long c) {
    return r >= 0 && r < h && c >= 0 && c < w && sy + r >= 0 && sy + r < src->nHeight && sx + c >= 0 &&
           sx + c < src->nWidth;
  };
  DDForPixelType(rules, [&](auto pixel) {
    using P = decltype(pixel);
    for (long long r = 0; r < h; ++r)
      for (long long c = 0; c < w; ++c) {
        if (!inSource(r, c) || dy + r < 0 || dy + r >= dst->nHeight || dx + c < 0 || dx + c >= dst->nWidth) continue;
        // With keying, a transparent centre pixel leaves its destination untouched.
        if (colorKey == 1 && !rules.Opaque(DDPixelRow<P>(sl, static_cast<int>(sy + r))[sx + c])) continue;
        long long sr = 0, sg = 0, sb = 0, n = 0;
        // The window is half-open: rows r - ry to r + ry - 1 and columns c - rx to c + rx - 1, 2 *
        // ry by 2 * rx, so with rx = 1 only columns c - 1 and c count.
        for (long long y = r - ry; y < r + ry; ++y)
          for (long long x = c - rx; x < c + rx; ++x) {
            // Window pixels outside the rectangle or the source are left out of the average rather
            // than clamped.
            if (!inSource(y, x)) continue;
            const DWORD p = DDPixelRow<P>(sl, static_cast<int>(sy + y))[sx + x];
            // With keying, transparent neighbours do not count.
            if (colorKey == 1 && !rules.Opaque(p)) continue;
            const DDRgb k = rules.Unpack(p);
            sr += k.r;
            sg += k.g;
            sb += k.b;
            ++n;
          }
        // When nothing was counted, the pixel is left as it was.
        if (n == 0) continue;
        P& d = DDPixelRow<P>(dl, static_cast<int>(dy + r))[dx + c];
        // Integer division truncates each mean before the tint is applied: a sum of 10 over 4
        // pixels gives 2.
        const DDRgb avg = add.Apply(DDRgb{static_cast<int>(sr / n), static_cast<int>(sg / n), static_cast<int>(sb / n)});
        d = static_cast<P>(rules.Pack(avg, d));
      }
  });
  return true;
}

// ---- the comparisons -----------------------------------------------------------------------------------

const Mode kModes[] = {{"Direct3D 32", true, 32, false},     {"Direct3D 16", true, 16, false},
                       {"Direct3D 16 full-screen", true, 16, true}, {"DirectDraw 8", false, 8, false},
                       {"DirectDraw 16", false, 16, false},  {"DirectDraw 32", false, 32, false}};

// Each comparison starts from one set of random destination bytes and needs the routine and its
// plain version to leave identical bytes, mode by mode.
class PixelEffectsMatchTest : public PixelModeTest {
 protected:
  // Random pixels of the surface's depth, a quarter of them transparent in
  // the mode (alpha clear, or the transparent value).
  void Scatter(DDSURFACEDATA* sd, const Mode& m) {
    DDPixelLock lock(sd);
    ASSERT_TRUE(lock.Locked());
    for (int y = 0; y < sd->nHeight; ++y)
      for (int x = 0; x < sd->nWidth; ++x) {
        // Each pixel is random; in one draw of four it is made transparent for the mode.
        DWORD v = static_cast<DWORD>(rng());
        if (rng() % 4 == 0) v = m.d3d ? (m.bpp == 32 ? v & 0x00FFFFFFu : v & 0x5FFFu) : g_dwTransmit;
        // Stores at the pixel index row * pitch-in-pixels + x, in the surface's depth.
        Store(lock, static_cast<size_t>(y) * lock.PitchPixels() + x, v);
      }
  }
  // Copies only each row's width in bytes, leaving out pitch padding, so the comparison sees the
  // visible pixels alone; a surface that cannot be locked gives an empty vector.
  static std::vector<BYTE> Bytes(DDSURFACEDATA* sd) {
    DDPixelLock lock(sd);
    if (!lock.Locked()) return {};
    const size_t row = static_cast<size_t>(sd->nWidth) * lock.nBytesPerPixel;
    std::vector<BYTE> out;
    for (int y = 0; y < sd->nHeight; ++y) {
      const BYTE* p = lock.bits + static_cast<size_t>(y) * lock.PitchPixels() * lock.nBytesPerPixel;
      out.insert(out.end(), p, p + row);
    }
    return out;
  }
  // Runs the routine and the plain version on copies of one random
  // destination; the bytes they leave must agree.
  template <typename Routine, typename Plain>
  void Compare(DDSURFACEDATA* dst, const Mode& m, Routine routine, Plain plain) {
    // The destination is scattered again for every comparison, so each case starts from fresh
    // random bytes.
    Scatter(dst, m);
    const std::vector<BYTE> before = Bytes(dst);
    const bool got = routine();
    const std::vector<BYTE> drawn = Bytes(dst);
    // Puts the destination back as it was before the routine, so the plain version starts from the
    // same bytes.
    RestoreBytes(dst, before);
    const bool want = plain();
    // Both must agree on the return value as well as on the pixels.
    EXPECT_EQ(got, want);
    EXPECT_TRUE(drawn == Bytes(dst));
  }
  // Writes a snapshot taken by Bytes back row by row at the pitch; the snapshot must come from the
  // same surface.
  static void RestoreBytes(DDSURFACEDATA* sd, const std::vector<BYTE>& bytes) {
    DDPixelLock lock(sd);
    ASSERT_TRUE(lock.Locked());
    const size_t row = static_cast<size_t>(sd->nWidth) * lock.nBytesPerPixel;
    for (int y = 0; y < sd->nHeight; ++y)
      std::memcpy(lock.bits + static_cast<size_t>(y) * lock.PitchPixels() * lock.nBytesPerPixel, &bytes[y * row], row);
  }
  // Inclusive of both ends; hi must not be below lo.
  int Between(int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); }

  // A fixed seed makes every run draw the same cases, so a failure repeats.
  std::mt19937 rng{20261214};
};

TEST_F(PixelEffectsMatchTest, LensMatchesThePlainVersion) {
  for (const Mode& m : kModes) {
    // Init sets up the mode; Target gives a destination of the asked size, or the back buffer in
    // the full-screen mode.
    Init(m);
    // Odd sizes; the full-screen back buffer is the screen's 16 x 8.
    DDSURFACEDATA* dst = Target(m, 37, 29);
    DDSURFACEDATA* src = Surface(23, 31);
    Scatter(src, m);
    const int W = dst->nWidth, H = dst->nHeight;
    // 400 random cases per mode.
    for (int i = 0; i < 400; ++i) {
      // Radii from 1 to past the surfaces, the distance from 0 to beyond the radius.
      const int radius = i % 5 == 0 ? Between(1, 3) : Between(1, 45);
      // One case in seven uses distance 0.
      const int distance = i % 7 == 0 ? 0 : Between(0, 2 * radius + 3);
      // Centres inside, on the edges, beside and far off the destination.
      const int cx = Between(-radius - 4, W + radius + 4), cy = Between(-radius - 4, H + radius + 4);
      const int scx = Between(-8, 31), scy = Between(-8, 39);
      const int key = static_cast<int>(rng() % 2), clear = static_cast<int>(rng() % 2);
      const DDBLTSTATE tint{static_cast<D3DCOLOR>(rng()), rng() % 2 ? D3DTOP_ADD : D3DTOP_MODULATE};
      // One case in three passes no tint.
      const DDBLTSTATE* t = rng() % 3 == 0 ? nullptr : &tint;
      SCOPED_TRACE(::testing::Message() << m.name << " centre " << cx << "," << cy << " radius " << radius
                                        << " distance " << distance << " source " << scx << "," << scy << " key "
                                        << key << " clear " << clear);
      Compare(
          dst, m, [&] { return DDBltLens(dst, cx, cy, radius, distance, src, scx, scy, key, clear, t); },
          [&] { return PlainBltLens(dst, cx, cy, radius, distance, src, scx, scy, key, clear, t); });
    }
    // A lens drawn onto its own source would read what it has drawn, in the
    // order it walks (today the second lock of the surface fails and neither
    // version draws).
    for (int i = 0; i < 60; ++i) {
      // Unkeyed, with no clear and no tint; the centre and the source centre both range over and
      // just past the destination.
      const int radius = Between(1, 20), distance = Between(0, 25);
      const int cx = Between(-radius, W + radius), cy = Between(-radius, H + radius);
      const int scx = Between(-3, W + 3), scy = Between(-3, H + 3);
      SCOPED_TRACE(::testing::Message() << m.name << " onto its source: centre " << cx << "," << cy << " radius "
                                        << radius << " distance " << distance);
      Compare(
          dst, m, [&] { return DDBltLens(dst, cx, cy, radius, distance, dst, scx, scy, 0, 0, nullptr); },
          [&] { return PlainBltLens(dst, cx, cy, radius, distance, dst, scx, scy, 0, 0, nullptr); });
    }
    // Radii whose square roots lose their last digits, and centres far away.
    for (const auto& k : std::vector<std::array<int, 4>>{{5, 3, 1000000, 10},
                                                         {1000, 7, 1000000, 0},
                                                         {-3000, 4, 3010, 5},
                                                         {18, -70000, 70005, 70000},
                                                         {8, 8, 0x7FFFFFFF, 0x7FFFFFFF},
                                                         {-0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 3}}) {
      // These push D past 2^31 and the centres far off the surfaces, so the square root and the
      // long long products are compared at their limits; radius 0x7FFFFFFF gives r^2 near 2^62.
      SCOPED_TRACE(::testing::Message() << m.name << " centre " << k[0] << "," << k[1] << " radius " << k[2]
                                        << " distance " << k[3]);
      Compare(
          dst, m, [&] { return DDBltLens(dst, k[0], k[1], k[2], k[3], src, 11, 15, 0, 1, nullptr); },
          [&] { return PlainBltLens(dst, k[0], k[1], k[2], k[3], src, 11, 15, 0, 1, nullptr); });
    }
    // Tears down and sets up again, so each mode starts from a fresh layer.
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsMatchTest, RotationMatchesThePlainVersionAtEveryAngle) {
  for (const Mode& m : kModes) {
    Init(m);
    DDSURFACEDATA* dst = Target(m, 41, 33);
    DDSURFACEDATA* src = Surface(27, 19);
    Scatter(src, m);
    const int W = dst->nWidth, H = dst->nHeight;
    // Angles run from -360 to 719. Each angle in 0-359 is used as it is; outside that span only
    // every fourth step runs, with a random angle of up to 100000 either way, about 540 cases in
    // all.
    for (int angle = -360; angle < 720; ++angle) {
      // Every angle once in the turn, a random one before and after it.
      const int a = angle >= 0 && angle < 360 ? angle : Between(-100000, 100000);
      if ((angle < 0 || angle >= 360) && angle % 4 != 0) continue;
      const int w = Between(1, 40), h = Between(1, 30);
      // The pivot may lie outside the rectangle.
      const int px = Between(-3, w + 2), py = Between(-3, h + 2);
      const int cx = Between(-12, W + 12), cy = Between(-12, H + 12);
      const int sx = Between(-6, 30), sy = Between(-6, 22);
      const int key = static_cast<int>(rng() % 2);
      SCOPED_TRACE(::testing::Message() << m.name << " angle " << a << " rectangle " << sx << "," << sy << " " << w
                                        << "x" << h << " pivot " << px << "," << py << " at " << cx << "," << cy
                                        << " key " << key);
      Compare(
          dst, m, [&] { return DDBltRotate(dst, cx, cy, w, h, px, py, a, src, sx, sy, key); },
          [&] { return PlainBltRotate(dst, cx, cy, w, h, px, py, a, src, sx, sy, key); });
    }
    // A rotation drawn onto its own source, as for the lens (in Direct3D
    // that is a render target, drawn as a quad).
    for (int angle = 0; angle < 360 && !m.d3d; angle += 11) {
      // Reached only in DirectDraw modes, since the loop condition tests !m.d3d; the rectangle is
      // read from the destination's corner 0, 0, with keying on.
      const int w = Between(1, W), h = Between(1, H), px = Between(0, w), py = Between(0, h);
      const int cx = Between(0, W), cy = Between(0, H);
      SCOPED_TRACE(::testing::Message() << m.name << " onto its source: angle " << angle);
      Compare(
          dst, m, [&] { return DDBltRotate(dst, cx, cy, w, h, px, py, angle, dst, 0, 0, 1); },
          [&] { return PlainBltRotate(dst, cx, cy, w, h, px, py, angle, dst, 0, 0, 1); });
    }
    // Rectangles and pivots far larger than the surfaces.
    for (const auto& k : std::vector<std::array<int, 9>>{{2, 2, 100000, 100000, 50000, 50000, 45, -50, -20},
                                                         {2, 2, 0x7FFFFFFF, 3, 0, 0, 135, 1, 1},
                                                         {-0x7FFFFFFF, 5, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0, 271, 0, 0},
                                                         {9, 9, 7, 5, -0x7FFFFFFF, 0x7FFFFFFF, 3, 2, 2},
                                                         {9, 9, 0, 5, 0, 0, 10, 2, 2},
                                                         {9, 9, -4, 5, 0, 0, 10, 2, 2}}) {
      // The fields are cx, cy, w, h, px, py, angle, sx and sy; the last two cases give a zero and
      // a negative width.
      SCOPED_TRACE(::testing::Message() << m.name << " far case " << k[0] << "," << k[1] << " " << k[2] << "x"
                                        << k[3] << " angle " << k[6]);
      Compare(
          dst, m, [&] { return DDBltRotate(dst, k[0], k[1], k[2], k[3], k[4], k[5], k[6], src, k[7], k[8], 0); },
          [&] { return PlainBltRotate(dst, k[0], k[1], k[2], k[3], k[4], k[5], k[6], src, k[7], k[8], 0); });
    }
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsMatchTest, RotationOfAMirroredAliasMatchesThePlainVersion) {
  // Only the two windowed Direct3D modes.
  for (const Mode& m : {kModes[0], kModes[1]}) {
    Init(m);
    DDSURFACEDATA* dst = Target(m, 31, 27);
    DDSURFACEDATA* base = Surface(24, 18);
    Scatter(base, m);
    // Kept in the fixture's made list.
    made.push_back(std::make_unique<DDSURFACEDATA>());
    DDSURFACEDATA* alias = made.back().get();
    // A 24 x 18 video render target whose lpAlias points at the scattered base surface.
    ASSERT_TRUE(DDCreateSurface(alias, 24, 18, 0, 0, DTMEMORYTYPE_VIDEO_RT, 1, 0));
    alias->lpAlias = base;
    for (int angle = 0; angle < 360; angle += 7) {
      // Mirrored across, down, or both: the rectangle must span the alias.
      alias->nMirrorW = angle % 3 == 0 ? 0 : 24;
      alias->nMirrorH = angle % 3 == 1 ? 0 : 18;
      // A mirrored axis uses the full span, 24 or 18; an unmirrored one takes a random size.
      const int w = alias->nMirrorW ? 24 : Between(1, 24), h = alias->nMirrorH ? 18 : Between(1, 18);
      const int px = Between(0, w), py = Between(0, h), cx = Between(-5, 35), cy = Between(-5, 31);
      const int key = static_cast<int>(rng() % 2);
      SCOPED_TRACE(::testing::Message() << m.name << " angle " << angle << " mirror " << alias->nMirrorW << ","
                                        << alias->nMirrorH);
      Compare(
          dst, m, [&] { return DDBltRotate(dst, cx, cy, w, h, px, py, angle, alias, 0, 0, key); },
          [&] { return PlainBltRotate(dst, cx, cy, w, h, px, py, angle, alias, 0, 0, key); });
    }
    // The alias is detached from the base before TearDown.
    alias->lpAlias = nullptr;
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsMatchTest, ColourBlendMatchesThePlainVersion) {
  // Every mode but 8-bit DirectDraw.
  for (const Mode& m : {kModes[0], kModes[1], kModes[2], kModes[4], kModes[5]}) {
    Init(m);
    DDSURFACEDATA* dst = Target(m, 29, 23);
    DDSURFACEDATA* src = Surface(21, 17);
    Scatter(src, m);
    PALETTEENTRY palette[256];
    for (auto& e : palette)
      e = PALETTEENTRY{static_cast<BYTE>(rng()), static_cast<BYTE>(rng()), static_cast<BYTE>(rng()), 0};
    for (int i = 0; i < 120; ++i) {
      // Levels are mostly -1 to 6, and every ninth case -3 to 200; colours run up to 300 to pass
      // through the 0xFF mask.
      const int level = i % 9 == 0 ? Between(-3, 200) : Between(-1, 6), colour = Between(0, 300), key = static_cast<int>(rng() % 2);
      // Widths and heights may be 0.
      const int w = Between(0, 35), h = Between(0, 30);
      const int dx = Between(-10, 30), dy = Between(-10, 25), sx = Between(-10, 22), sy = Between(-10, 18);
      const DDBLTSTATE tint{static_cast<D3DCOLOR>(rng()), rng() % 2 ? D3DTOP_ADD : D3DTOP_MODULATE};
      const DDBLTSTATE* t = rng() % 3 == 0 ? nullptr : &tint;
      SCOPED_TRACE(::testing::Message() << m.name << " level " << level << " colour " << colour << " key " << key);
      Compare(
          dst, m,
          [&] { return DDBltColorBlend(dst, dx, dy, w, h, src, sx, sy, key, palette, nullptr, colour, level, t); },
          [&] {
            // Each mode is checked against its own plain version.
            return m.d3d ? PlainBltColorBlendDirect3D(dst, dx, dy, w, h, src, sx, sy, key, palette, colour, level, t)
                         : PlainBltColorBlendDirectDraw(dst, dx, dy, w, h, src, sx, sy, key, palette, colour, level);
          });
    }
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsMatchTest, BlurMatchesThePlainVersion) {
  for (const Mode& m : kModes) {
    Init(m);
    DDSURFACEDATA* dst = Target(m, 33, 27);
    DDSURFACEDATA* src = Surface(29, 23);
    Scatter(src, m);
    const int W = dst->nWidth, H = dst->nHeight;
    for (int i = 0; i < 150; ++i) {
      // Radii from none to past the surfaces; rectangles partly off both.
      const int rx = i % 10 == 0 ? Between(-2, 0) : Between(1, i % 3 == 0 ? 40 : 5);
      const int ry = i % 10 == 1 ? Between(-2, 0) : Between(1, i % 4 == 0 ? 40 : 5);
      const int w = Between(0, 40), h = Between(0, 35);
      const int dx = Between(-10, W), dy = Between(-10, H), sx = Between(-10, 29), sy = Between(-10, 23);
      const int key = static_cast<int>(rng() % 2);
      const DDBLTSTATE tint{static_cast<D3DCOLOR>(rng()), rng() % 2 ? D3DTOP_ADD : D3DTOP_MODULATE};
      const DDBLTSTATE* t = rng() % 3 == 0 ? nullptr : &tint;
      SCOPED_TRACE(::testing::Message() << m.name << " radii " << rx << "," << ry << " rectangle " << w << "x" << h
                                        << " at " << dx << "," << dy << " from " << sx << "," << sy << " key " << key);
      Compare(
          dst, m, [&] { return DDBltBlur(dst, dx, dy, w, h, rx, ry, src, sx, sy, key, t); },
          [&] { return PlainBltBlur(dst, dx, dy, w, h, rx, ry, src, sx, sy, key, t); });
    }
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsMatchTest, BlurOfWindowsOfThousandsOfPixelsMatchesThePlainVersion) {
  // Windows of up to 72 x 66 pixels, all white or random: the averages of
  // windows of thousands of pixels are worked out another way than those
  // of small ones.
  for (const Mode& m : {kModes[0], kModes[5]}) {
    Init(m);
    DDSURFACEDATA* src = Surface(72, 66);
    // Source and destination span the full 72 x 66; the destination is a render target in the
    // Direct3D mode.
    DDSURFACEDATA* dst = Surface(72, 66, m.d3d);
    for (const bool white : {true, false}) {
      Scatter(src, m);
      if (white) {
        DDPixelLock lock(src);
        ASSERT_TRUE(lock.Locked());
        // Both modes are 32-bit, so the DWORD store sets each pixel to 0xFFFFFFFF.
        for (int y = 0; y < 66; ++y)
          for (int x = 0; x < 72; ++x) reinterpret_cast<DWORD*>(lock.bits)[y * lock.PitchPixels() + x] = 0xFFFFFFFFu;
      }
      // Radii of 40 make an 80 x 80 window, clipped to at most 72 x 66 = 4752 pixels; the white
      // pass runs unkeyed and the random pass keyed.
      for (const auto& k : std::vector<std::array<int, 3>>{{40, 40, white ? 0 : 1}}) {
        SCOPED_TRACE(::testing::Message() << m.name << (white ? " white" : " random") << " radii " << k[0] << ","
                                          << k[1] << " key " << k[2]);
        Compare(
            dst, m, [&] { return DDBltBlur(dst, 0, 0, 72, 66, k[0], k[1], src, 0, 0, k[2], nullptr); },
            [&] { return PlainBltBlur(dst, 0, 0, 72, 66, k[0], k[1], src, 0, 0, k[2], nullptr); });
      }
    }
    TearDown();
    SetUp();
  }
}

TEST_F(PixelEffectsMatchTest, RenderTargetSourcesAreReadAsTheyAre) {
  // A render target read by the pixel forms: the same bytes drawn as from
  // the plain versions, and the source left as it was.
  for (const Mode& m : {kModes[0], kModes[1]}) {
    Init(m);
    DDSURFACEDATA* dst = Target(m, 31, 25);
    DDSURFACEDATA* src = Surface(27, 21, true);
    Scatter(src, m);
    // A snapshot of the source, to check that it is never written.
    const std::vector<BYTE> source = Bytes(src);
    for (int i = 0; i < 40; ++i) {
      const int radius = Between(1, 30), distance = Between(0, 40), cx = Between(-5, 36), cy = Between(-5, 30);
      const int rx = Between(1, 6), ry = Between(1, 6), key = static_cast<int>(rng() % 2);
      SCOPED_TRACE(::testing::Message() << m.name << " case " << i);
      Compare(
          dst, m, [&] { return DDBltLens(dst, cx, cy, radius, distance, src, 13, 10, key, 0, nullptr); },
          [&] { return PlainBltLens(dst, cx, cy, radius, distance, src, 13, 10, key, 0, nullptr); });
      // The blur rectangle is placed relative to the lens centre, so it too falls partly off the
      // destination.
      Compare(
          dst, m, [&] { return DDBltBlur(dst, cx - 20, cy - 15, 30, 25, rx, ry, src, 0, 0, key, nullptr); },
          [&] { return PlainBltBlur(dst, cx - 20, cy - 15, 30, 25, rx, ry, src, 0, 0, key, nullptr); });
      // After each pair the source bytes must still equal the snapshot.
      EXPECT_TRUE(Bytes(src) == source);
    }
    TearDown();
    SetUp();
  }
}

}  // namespace
