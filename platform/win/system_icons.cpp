// The system's own icons (IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION,
// IDI_ASTERISK), drawn from simple shapes rather than read from a module:
// a red disc with a white cross, a blue disc with a white question mark, a
// yellow triangle with a black exclamation mark and a blue disc with a white
// "i".  Each pixel is sampled 4 x 4 times so the edges are smooth.
#include <algorithm>
#include <cmath>

#include "platform/win/resource_icon.h"

namespace {

struct Rgb {
  int r, g, b;
};

struct Vec {
  double x, y;
};

double Distance(Vec a, Vec b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Distance from p to the segment a-b.
double SegmentDistance(Vec p, Vec a, Vec b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return Distance(p, Vec{a.x + t * dx, a.y + t * dy});
}

bool InCapsule(Vec p, Vec a, Vec b, double halfWidth) { return SegmentDistance(p, a, b) <= halfWidth; }

// The question mark's hook: a ring from the left over the top to the lower
// right, then a stem and a dot.
bool InQuestionMark(Vec p) {
  const Vec centre{16, 11.5};
  const double radius = 5.5, half = 1.9;
  const double d = Distance(p, centre);
  if (std::fabs(d - radius) <= half) {
    const double angle = std::atan2(-(p.y - centre.y), p.x - centre.x) * 180.0 / 3.14159265358979;
    if (angle >= -60.0) return true;
  }
  if (InCapsule(p, Vec{18.6, 16.4}, Vec{16, 19.0}, half)) return true;
  if (InCapsule(p, Vec{16, 19.0}, Vec{16, 20.0}, half)) return true;
  return Distance(p, Vec{16, 24.5}) <= 2.1;
}

// The sample's colour on a 32-unit grid, or false for a transparent sample.
bool Sample(WORD id, Vec p, Rgb& out) {
  constexpr Rgb kWhite{255, 255, 255};
  constexpr Rgb kBlack{0, 0, 0};
  if (id == 32515) {  // exclamation: a yellow triangle
    const Vec a{16, 1.5}, b{30.5, 29.5}, c{1.5, 29.5};
    auto side = [&](Vec u, Vec v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
    const bool inside = side(a, b) >= 0 && side(b, c) >= 0 && side(c, a) >= 0;
    if (!inside) return false;
    const double edge = std::min({SegmentDistance(p, a, b), SegmentDistance(p, b, c), SegmentDistance(p, c, a)});
    if (edge < 1.3) {
      out = Rgb{110, 90, 0};
    } else if (InCapsule(p, Vec{16, 11}, Vec{16, 20}, 2.0) || Distance(p, Vec{16, 25}) <= 2.1) {
      out = kBlack;
    } else {
      out = Rgb{250, 210, 40};
    }
    return true;
  }
  const Vec centre{16, 16};
  const double d = Distance(p, centre);
  if (d > 15.0) return false;
  const bool error = id == 32513;
  const Rgb fill = error ? Rgb{220, 35, 35} : Rgb{40, 100, 210};
  const Rgb rim = error ? Rgb{140, 0, 0} : Rgb{20, 50, 130};
  if (d > 13.8) {
    out = rim;
    return true;
  }
  bool glyph = false;
  if (error) {
    glyph = InCapsule(p, Vec{10.5, 10.5}, Vec{21.5, 21.5}, 2.1) || InCapsule(p, Vec{21.5, 10.5}, Vec{10.5, 21.5}, 2.1);
  } else if (id == 32514) {
    glyph = InQuestionMark(p);
  } else {
    glyph = Distance(p, Vec{16, 8.5}) <= 2.3 || InCapsule(p, Vec{16, 13.5}, Vec{16, 24}, 2.1);
  }
  out = glyph ? kWhite : fill;
  return true;
}

}  // namespace

bool IsSystemIconId(WORD id) { return id >= 32513 && id <= 32516; }

bool DrawSystemIcon(WORD id, int size, IconPicture& out) {
  if (!IsSystemIconId(id) || size <= 0) return false;
  out.width = out.height = size;
  out.argb.assign(static_cast<std::size_t>(size) * size, 0);
  const double scale = 32.0 / size;
  constexpr int kSamples = 4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int r = 0, g = 0, b = 0, hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Vec p{(x + (sx + 0.5) / kSamples) * scale, (y + (sy + 0.5) / kSamples) * scale};
          Rgb c{};
          if (!Sample(id, p, c)) continue;
          r += c.r, g += c.g, b += c.b, ++hits;
        }
      }
      if (hits == 0) continue;
      const DWORD alpha = static_cast<DWORD>(hits * 255 / (kSamples * kSamples));
      out.argb[static_cast<std::size_t>(y) * size + x] =
          (alpha << 24) | (static_cast<DWORD>(r / hits) << 16) | (static_cast<DWORD>(g / hits) << 8) |
          static_cast<DWORD>(b / hits);
    }
  }
  return true;
}
