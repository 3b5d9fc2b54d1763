// Colour blend toward a palette colour and the half-transparent blit: a
// textured quad where the Direct3D device can draw them, pixel work otherwise.
#include <array>

#include "media/pixel_effects.h"
#include "media/pixel_rules.h"

namespace {

// Halvings toward a target on the 0-255 scale settle after at most a dozen
// steps; more of them change nothing.
constexpr int kMaxHalvings = 64;

// Visits every position (c, r) of the w x h rectangle whose destination
// pixel and source pixel both exist; a negative source extent reads the
// source backwards from its start.
template <typename P, typename F>
void ForEachPixel(const DDPixelLock& dl, int dx, int dy, int w, int h, const DDPixelLock& sl, int sx, int sy, int sw,
                  int sh, F&& f) {
  const bool mirrorX = sw < 0, mirrorY = sh < 0;
  const DDSpan rows =
      DDIntersect(DDClipSpan(h, dy, dl.m_lpSD->nHeight), DDClipSpan(h, sy, sl.m_lpSD->nHeight, mirrorY));
  const DDSpan cols =
      DDIntersect(DDClipSpan(w, dx, dl.m_lpSD->nWidth), DDClipSpan(w, sx, sl.m_lpSD->nWidth, mirrorX));
  for (int r = rows.lo; r < rows.hi; ++r) {
    P* out = DDPixelRow<P>(dl, dy + r);
    const P* in = DDPixelRow<P>(sl, DDSourceAt(sy, r, mirrorY));
    for (int c = cols.lo; c < cols.hi; ++c) f(out[dx + c], in[DDSourceAt(sx, c, mirrorX)]);
  }
}

// A source value on the 0-255 scale after `level` halvings toward t.
std::array<int, 256> HalvingTable(int t, int level) {
  std::array<int, 256> table{};
  const int steps = std::min(level, kMaxHalvings);
  for (int s0 = 0; s0 < 256; ++s0) {
    int s = s0;
    for (int i = 0; i < steps; ++i) s = (s + t) >> 1;
    table[s0] = s;
  }
  return table;
}

// The index that `level` lookups of the mix table toward `colour` give for
// each palette index (powers of the one-step map by squaring, so that any
// level costs the same).
std::array<BYTE, 256> MixPower(const BYTE* mix, int colour, int level) {
  std::array<BYTE, 256> result{}, step{};
  for (int i = 0; i < 256; ++i) {
    result[i] = static_cast<BYTE>(i);
    step[i] = mix[i * 256 + colour];
  }
  for (unsigned n = static_cast<unsigned>(level); n != 0; n >>= 1) {
    if (n & 1)
      for (auto& v : result) v = step[v];
    std::array<BYTE, 256> sq{};
    for (int i = 0; i < 256; ++i) sq[i] = step[step[i]];
    step = sq;
  }
  return result;
}

// A colour map that works on each component alone, as three tables of the
// destination bits it gives for each component value: a pixel becomes
// r[c.r] | g[c.g] | b[c.b] | (the destination's bits for black, which hold
// what it keeps of the old pixel).  `one(channel, value)` packs the mapped
// value of one channel (0 red, 1 green, 2 blue) with the other two at 0.
struct ChannelTables {
  std::array<DWORD, 256> r{}, g{}, b{};
};
template <typename F>
ChannelTables MakeChannelTables(const DDPixelRules& rules, F&& one) {
  ChannelTables t;
  const bool bits16 = rules.bpp == 16;
  const int maxR = bits16 ? rules.pf.nRMax : 255, maxG = bits16 ? rules.pf.nGMax : 255;
  const int maxB = bits16 ? rules.pf.nBMax : 255;
  for (int v = 0; v <= std::min(maxR, 255); ++v) t.r[v] = one(0, v);
  for (int v = 0; v <= std::min(maxG, 255); ++v) t.g[v] = one(1, v);
  for (int v = 0; v <= std::min(maxB, 255); ++v) t.b[v] = one(2, v);
  return t;
}
// A component value in its channel of an otherwise black colour.
DDRgb OnlyChannel(int channel, int v) { return DDRgb{channel == 0 ? v : 0, channel == 1 ? v : 0, channel == 2 ? v : 0}; }
int ChannelOf(const DDRgb& c, int channel) { return channel == 0 ? c.r : channel == 1 ? c.g : c.b; }

// Writes the tables' colour for every counted source pixel.
template <typename P>
void MapChannels(const DDPixelLock& dl, int dx, int dy, int w, int h, const DDPixelLock& sl, int sx, int sy, int sw,
                 int sh, int colorKey, const DDPixelRules& rules, const ChannelTables& t) {
  const bool keyed = colorKey == 1;
  // A local copy: the pixel stores cannot change it, so it stays in registers.
  const DDPixelRules rl = rules;
  ForEachPixel<P>(dl, dx, dy, w, h, sl, sx, sy, sw, sh, [&](P& d, P s) {
    if (keyed && !rl.Opaque(s)) return;
    const DDRgb c = rl.Unpack(s);
    d = static_cast<P>(t.r[c.r] | t.g[c.g] | t.b[c.b] | rl.Pack(DDRgb{0, 0, 0}, d));
  });
}

// DirectDraw pixel form of the colour blend.
template <typename P>
void BlendDirectDraw(const DDPixelLock& dl, int dx, int dy, int w, int h, const DDPixelLock& sl, int sx, int sy,
                     int colorKey, const PALETTEENTRY& target, const BYTE* mix, int colour, int level,
                     const DDPixelRules& rules) {
  const bool keyed = colorKey == 1;
  if (rules.bpp == 8) {
    const std::array<BYTE, 256> map = MixPower(mix, colour, std::max(level, 0));
    ForEachPixel<P>(dl, dx, dy, w, h, sl, sx, sy, w, h, [&](P& d, P s) {
      if (!keyed || rules.Opaque(s)) d = map[s];
    });
    return;
  }
  const PIXELFORMATDATA& pf = rules.pf;
  const bool bits16 = rules.bpp == 16;
  const int tr = bits16 ? Up255(target.peRed, pf.nRMax) : target.peRed;
  const int tg = bits16 ? Up255(target.peGreen, pf.nGMax) : target.peGreen;
  const int tb = bits16 ? Up255(target.peBlue, pf.nBMax) : target.peBlue;
  const int steps = std::max(level, 0);
  const std::array<int, 256> halved[3] = {HalvingTable(tr, steps), HalvingTable(tg, steps), HalvingTable(tb, steps)};
  const int maxOf[3] = {pf.nRMax, pf.nGMax, pf.nBMax};
  const ChannelTables tables = MakeChannelTables(rules, [&](int ch, int v) -> DWORD {
    // 16 bits go through the 0-255 scale and back.
    if (bits16)
      return rules.PackSurface16(OnlyChannel(ch, Down255(halved[ch][Up255(v, maxOf[ch])], maxOf[ch])), false);
    return rules.Pack(OnlyChannel(ch, halved[ch][v] & 0xFF), 0);
  });
  MapChannels<P>(dl, dx, dy, w, h, sl, sx, sy, w, h, colorKey, rules, tables);
}

// Direct3D pixel form of the colour blend.
template <typename P>
void BlendDirect3D(const DDPixelLock& dl, int dx, int dy, int w, int h, const DDPixelLock& sl, int sx, int sy, int sw,
                   int sh, int colorKey, const PALETTEENTRY& target, int level, const DDPixelRules& rules,
                   const DDTint& tint) {
  const int weight = level == 1 ? 128 : level == 2 ? 64 : level == 3 ? 32 : level == 4 ? 16 : 0;
  const float f = static_cast<float>(weight * 0.003921569);
  const PIXELFORMATDATA& pf = rules.pf;
  const DDRgb t{target.peRed * pf.nRMax / 255, target.peGreen * pf.nGMax / 255, target.peBlue * pf.nBMax / 255};
  const float tf[3] = {static_cast<float>(t.r) * (1.0f - f), static_cast<float>(t.g) * (1.0f - f),
                       static_cast<float>(t.b) * (1.0f - f)};
  // The tint, then the mix, for each component value.
  const ChannelTables tables = MakeChannelTables(rules, [&](int ch, int v) -> DWORD {
    const int c = ChannelOf(tint.Apply(OnlyChannel(ch, v)), ch), tc = ChannelOf(t, ch);
    if (level == 1) {
      const DDRgb n = OnlyChannel(ch, (c + tc) >> 1);
      // The full-screen back buffer takes the sum of the two 5-bit greens as its 6-bit green.
      if (rules.fullBack) return ch == 1 ? rules.PackBack16(0, c + tc, 0) : rules.PackBack16(n.r, 0, n.b);
      return rules.Pack(n, 0);
    }
    return rules.Pack(OnlyChannel(ch, static_cast<int>(static_cast<float>(c) * f + tf[ch])), 0);
  });
  MapChannels<P>(dl, dx, dy, w, h, sl, sx, sy, sw, sh, colorKey, rules, tables);
}

template <typename P>
void TranslucentPixels(const DDPixelLock& dl, int dx, int dy, int w, int h, const DDPixelLock& sl, int sx, int sy,
                       int sw, int sh, int colorKey, const BYTE* mix, const DDPixelRules& rules) {
  const bool keyed = colorKey == 1;
  const PIXELFORMATDATA& pf = rules.pf;
  if (!rules.d3d) {
    if (rules.bpp == 8) {
      // Index 0 is the empty colour of 8-bit pictures, whatever g_dwTransmit is.
      ForEachPixel<P>(dl, dx, dy, w, h, sl, sx, sy, sw, sh, [&](P& d, P s) {
        if (keyed && s == 0) return;
        d = d == 0 ? s : mix[static_cast<size_t>(d) * 256 + s];
      });
    } else if (rules.bpp == 16) {
      ForEachPixel<P>(dl, dx, dy, w, h, sl, sx, sy, sw, sh, [&](P& d, P s) {
        if (keyed && !rules.Opaque(s)) return;
        if (d == rules.transmit) {
          d = s;
          return;
        }
        const DDRgb a = rules.Unpack(s), b = rules.Unpack(d);
        auto mid = [](int x, int y, int max) { return Down255((Up255(y, max) + Up255(x, max)) >> 1, max); };
        d = static_cast<P>(
            rules.PackSurface16(DDRgb{mid(a.r, b.r, pf.nRMax), mid(a.g, b.g, pf.nGMax), mid(a.b, b.b, pf.nBMax)}, false));
      });
    } else {
      ForEachPixel<P>(dl, dx, dy, w, h, sl, sx, sy, sw, sh, [&](P& d, P s) {
        if (keyed && !rules.Opaque(s)) return;
        if (d == rules.transmit) {
          d = static_cast<P>((d & 0xFF000000u) | (s & 0x00FFFFFFu));
          return;
        }
        const DDRgb a = rules.Unpack(s), b = rules.Unpack(d);
        d = static_cast<P>(rules.Pack(DDRgb{(a.r + b.r) >> 1, (a.g + b.g) >> 1, (a.b + b.b) >> 1}, d));
      });
    }
    return;
  }
  if (rules.bpp == 16 && rules.fullBack) {
    const PIXELFORMATDATA& bb = rules.bb;
    ForEachPixel<P>(dl, dx, dy, w, h, sl, sx, sy, sw, sh, [&](P& d, P s) {
      if (keyed && !rules.Opaque(s)) return;
      const DDRgb a = rules.Unpack(s);
      const int dr = static_cast<int>((d >> bb.nRShift) & bb.nRMax), dg = static_cast<int>((d >> bb.nGShift) & bb.nGMax);
      const int db = static_cast<int>((d >> bb.nBShift) & bb.nBMax);
      d = static_cast<P>(rules.PackBack16((a.r + dr) >> 1, (dg + 2 * a.g) >> 1, (a.b + db) >> 1));
    });
    return;
  }
  ForEachPixel<P>(dl, dx, dy, w, h, sl, sx, sy, sw, sh, [&](P& d, P s) {
    if (keyed && !rules.Opaque(s)) return;
    const DDRgb a = rules.Unpack(s), b = rules.Unpack(d);
    d = static_cast<P>(rules.Pack(DDRgb{(a.r + b.r) >> 1, (a.g + b.g) >> 1, (a.b + b.b) >> 1}, d));
  });
}

// The quad of an effect's source rectangle (sx, sy, sw, sh after the mirror
// adjustment) over the destination rectangle; false for a source without a
// texture size.
bool EffectQuad(QuadVertex* q, int dx, int dy, int w, int h, const DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
                D3DCOLOR diffuse) {
  if (src->nTexWidth <= 0 || src->nTexHeight <= 0) return false;
  MakeBltQuad(q, dx, dy, w, h, sx, sy, sw, sh, src->nTexWidth, src->nTexHeight, diffuse);
  return true;
}

}  // namespace

bool DDBltColorBlend(DDSURFACEDATA* dst, int dx, int dy, int w, int h, DDSURFACEDATA* src, int sx, int sy,
                     int colorKey, const PALETTEENTRY* palette, const BYTE* mixTable, int color, int level,
                     const DDBLTSTATE* tint) {
  const int colour = color & 0xFF;
  int sw = w, sh = h;
  if (lpDTCon) {
    if (level <= 0) return true;
    if (!palette) return false;
    DDAdjustAliasMirror(src, &sx, &sy, &sw, &sh);
    DDResolveEffectSurfaces(&dst, &src);
    const PALETTEENTRY& target = palette[colour];
    if (DDEffectUsesQuad(dst, src)) {
      const DWORD a = level == 1 ? 0x80 : level == 2 ? 0x50 : level == 3 ? 0x30 : level == 4 ? 0x10 : 0;
      QuadVertex q[4];
      if (!EffectQuad(q, dx, dy, w, h, src, sx, sy, sw, sh, 0xFFFFFFFFu)) return true;
      const DDQuadStates states{D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
                                std::nullopt, D3DCOLOR_ARGB(a, target.peRed, target.peGreen, target.peBlue)};
      DDDrawEffectQuad(dst, src, q, states);
      return true;
    }
    DDPixelLock dl(dst);
    if (!dl.Locked()) return false;
    DDPixelLock sl(src, DDPixelLock::kReadOnly);
    if (!sl.Locked()) return false;
    const DDPixelRules rules(dst);
    const DDTint add(tint, rules);
    DDForPixelType(rules, [&](auto pixel) {
      BlendDirect3D<decltype(pixel)>(dl, dx, dy, w, h, sl, sx, sy, sw, sh, colorKey, target, level, rules, add);
    });
    return true;
  }
  if (level == 0) return true;
  DDPixelLock dl(dst);
  if (!dl.Locked()) return false;
  DDPixelLock sl(src, DDPixelLock::kReadOnly);
  if (!sl.Locked()) return false;
  const DDPixelRules rules(dst);
  // 8 bits mix through the table, 16 and 32 bits toward the palette colour.
  const bool indexed = rules.bpp == 8;
  if (indexed ? !mixTable : !palette) return false;
  DDForPixelType(rules, [&](auto pixel) {
    BlendDirectDraw<decltype(pixel)>(dl, dx, dy, w, h, sl, sx, sy, colorKey,
                                     indexed ? PALETTEENTRY{} : palette[colour], indexed ? mixTable : nullptr,
                                     colour, level, rules);
  });
  return true;
}

bool DDBltTranslucent(DDSURFACEDATA* dst, int dx, int dy, int w, int h, DDSURFACEDATA* src, int sx, int sy,
                      int colorKey, const BYTE* mixTable, int transparency) {
  int sw = w, sh = h;
  if (lpDTCon) {
    DDAdjustAliasMirror(src, &sx, &sy, &sw, &sh);
    DDResolveEffectSurfaces(&dst, &src);
    if (DDEffectUsesQuad(dst, src)) {
      // Transparencies beyond the range would wrap round in the alpha byte.
      const DWORD alpha = 255u - static_cast<DWORD>(std::clamp(transparency, 0, 255));
      QuadVertex q[4];
      if (!EffectQuad(q, dx, dy, w, h, src, sx, sy, sw, sh, (alpha << 24) | 0x00FFFFFFu)) return true;
      const DDQuadStates states{D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE,
                                D3DTA_TEXTURE,   D3DTA_DIFFUSE, std::nullopt};
      if (DDDrawEffectQuad(dst, src, q, states)) {
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
      }
      return true;
    }
  }
  DDPixelLock dl(dst);
  if (!dl.Locked()) return false;
  DDPixelLock sl(src, DDPixelLock::kReadOnly);
  if (!sl.Locked()) return false;
  const DDPixelRules rules(dst);
  if (rules.bpp == 8 && (rules.d3d || !mixTable)) return false;
  DDForPixelType(rules, [&](auto pixel) {
    TranslucentPixels<decltype(pixel)>(dl, dx, dy, w, h, sl, sx, sy, sw, sh, colorKey, mixTable, rules);
  });
  return true;
}

bool DDBltTranslucentHalf(DDSURFACEDATA* dst, int dx, int dy, int w, int h, DDSURFACEDATA* src, int sx, int sy,
                          int colorKey, const BYTE* mixTable) {
  return DDBltTranslucent(dst, dx, dy, w, h, src, sx, sy, colorKey, mixTable, 128);
}
