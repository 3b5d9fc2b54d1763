// Rows of pixels copied from one surface format to another without the trip
// through ARGB: the Direct3D device's quads that leave texels as they are
// (plain copies, or keyed by alpha 0 and 255 under the usual blend), and the
// colour-keyed copies of DirectDraw.  Each gives exactly the bytes of the
// per-pixel form (Pack(Unpack(v)), the blend of pixel_codec.h, the key test);
// rows of 4 or 8 pixels are chosen without a branch per pixel (SSE2, the
// baseline of x86-64; other machines take the scalar loops).
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gfx/pixel_codec.h"

namespace gfxpx {

constexpr bool Is32(D3DFORMAT f) { return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8; }

// Whether Pack<To>(Unpack<From>(v)) is had without unpacking: a format onto
// itself (only the padding bits are set), the two 32-bit formats onto each
// other, and A1R5G5B5 onto R5G6B5: red and blue keep their five bits, green's
// five widen to six by repeating the top bit, as narrowing the 8-bit
// widening gives.
template <D3DFORMAT From, D3DFORMAT To>
constexpr bool MapsDirectly() {
  return From == To || (Is32(From) && Is32(To)) || (From == D3DFMT_A1R5G5B5 && To == D3DFMT_R5G6B5);
}

template <D3DFORMAT From, D3DFORMAT To>
inline DWORD Direct(DWORD v) {
  static_assert(MapsDirectly<From, To>());
  if constexpr (From == To) {
    return v | RepackForcedBits<To>();
  } else if constexpr (Is32(From) && Is32(To)) {
    // Unpacking X8R8G8B8 gives alpha 255; packing X8R8G8B8 sets it.
    return (From == D3DFMT_X8R8G8B8 || To == D3DFMT_X8R8G8B8) ? (v | 0xFF000000u) : v;
  } else {
    return ((v & 0x7FE0) << 1) | ((v >> 4) & 0x20) | (v & 0x1F);
  }
}

// One pixel of a copy under the usual blend (source alpha over inverse
// source alpha, added), as the quads' row loop stores it: an opaque texel
// gives itself, a transparent one leaves the target but for its padding bits,
// any other alpha is blended.
template <D3DFORMAT From, D3DFORMAT To>
inline void BlendPixelDirect(BYTE* dst, DWORD v) {
  constexpr DWORD forced = RepackForcedBits<To>();
  if constexpr (From == D3DFMT_A1R5G5B5) {
    const DWORD keep = 0u - (v >> 15);  // all ones for an opaque texel
    Store<To>(dst, (Direct<From, To>(v) & keep) | ((Load<To>(dst) | forced) & ~keep));
  } else if constexpr (From == D3DFMT_A8R8G8B8 || From == D3DFMT_A4R4G4B4) {
    const D3DCOLOR c = Unpack<From>(v);
    const int sa = static_cast<int>(c >> 24);
    if (sa == 255) {
      Store<To>(dst, Direct<From, To>(v));
    } else if (sa == 0) {
      if constexpr (forced != 0) Store<To>(dst, Load<To>(dst) | forced);
    } else {
      Store<To>(dst, Pack<To>(BlendSrcAlpha(c, Unpack<To>(Load<To>(dst)), sa)));
    }
  } else {  // no alpha: always opaque
    Store<To>(dst, Direct<From, To>(v));
  }
}

#if defined(__SSE2__)
// (x + 127) / 255, rounded down, in every 16-bit lane for x up to 65407:
// the high half of (x + 128) * 257, which equals it over that whole range.
inline __m128i DivLanes255(__m128i x) {
  return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// (x * f + 127) / 255 in every 16-bit lane, for x and f up to 255.
inline __m128i ScaleLanes16(__m128i x, __m128i f) { return DivLanes255(_mm_mullo_epi16(x, f)); }

// BlendSrcAlpha of four ARGB colours over four others, each with its own
// source alpha: the same bytes, channel by channel.
inline __m128i BlendSrcAlpha4(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  auto half = [&](__m128i s16, __m128i d16) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);  // alpha across each pixel
    return _mm_add_epi16(ScaleLanes16(s16, a), ScaleLanes16(d16, _mm_sub_epi16(full, a)));
  };
  return _mm_packus_epi16(half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                          half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
}
#endif

// n bytes from src to dst (which do not overlap).  Short rows (the 32-pixel
// tiles and sprites of a stage) are copied inline, sixteen bytes at a time
// with the last sixteen taken again from their end: a call to memcpy and its
// size dispatch per row cost more than the copy.
[[gnu::always_inline]] inline void CopyRowBytes(BYTE* dst, const BYTE* src, size_t n) {
#if defined(__SSE2__)
  if (n >= 16 && n <= 256) {
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 16), b);
    }
    if (i + 16 <= n) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
      i += 16;
    }
    if (i < n)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 16),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + n - 16)));
    return;
  }
#endif
  std::memcpy(dst, src, n);
}

// n pixels from src (one to one, left to right) to dst.
template <D3DFORMAT From, D3DFORMAT To, bool Blend>
[[gnu::always_inline]] inline void CopyRowStraight(BYTE* dst, const BYTE* src, int n) {
  constexpr int sb = Bytes<From>(), db = Bytes<To>();
  constexpr DWORD forced = RepackForcedBits<To>();
  constexpr bool opaque = From != D3DFMT_A8R8G8B8 && From != D3DFMT_A1R5G5B5 && From != D3DFMT_A4R4G4B4;
  if constexpr (From == To && forced == 0 && (!Blend || opaque)) {
    CopyRowBytes(dst, src, static_cast<size_t>(n) * sb);
    return;
  }
  int i = 0;
#if defined(__SSE2__)
  if constexpr (sb == 4 && db == 4) {
    const __m128i setBits = _mm_set1_epi32(static_cast<int>(Direct<From, To>(0)));  // the bits every result has
    if constexpr (!Blend || opaque) {
      for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), _mm_or_si128(v, setBits));
      }
    } else {
      // Sixteen opaque texels are stored as they come; otherwise groups of
      // four whose alphas are all 0 or 255 are chosen by masks, and any
      // other group is blended.
      static_assert(From == D3DFMT_A8R8G8B8);
      const __m128i all = _mm_set1_epi32(-1), zero = _mm_setzero_si128();
      const __m128i padding = _mm_set1_epi32(static_cast<int>(forced));
      auto group = [&](const BYTE* s4, BYTE* d) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s4));
        const __m128i alpha = _mm_srai_epi32(v, 24);
        const __m128i opaqueMask = _mm_cmpeq_epi32(alpha, all);
        const int opaque = _mm_movemask_epi8(opaqueMask);
        if (opaque == 0xFFFF) {  // four opaque texels: the target is not read
          _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(v, setBits));
          return;
        }
        const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero));
        if (clear == 0xFFFF && forced == 0) return;
        const __m128i target = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)), padding);
        const __m128i out = (opaque | clear) == 0xFFFF
                                ? _mm_or_si128(_mm_and_si128(opaqueMask, _mm_or_si128(v, setBits)),
                                               _mm_andnot_si128(opaqueMask, target))
                                : _mm_or_si128(BlendSrcAlpha4(v, target), setBits);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
      };
      for (; i + 16 <= n; i += 16) {
        const __m128i* s16 = reinterpret_cast<const __m128i*>(src + i * 4);
        const __m128i v[4] = {_mm_loadu_si128(s16), _mm_loadu_si128(s16 + 1), _mm_loadu_si128(s16 + 2),
                              _mm_loadu_si128(s16 + 3)};
        __m128i* d16 = reinterpret_cast<__m128i*>(dst + i * 4);
        const __m128i both = _mm_and_si128(_mm_and_si128(v[0], v[1]), _mm_and_si128(v[2], v[3]));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srai_epi32(both, 24), all)) == 0xFFFF) {
          for (int k = 0; k < 4; ++k) _mm_storeu_si128(d16 + k, _mm_or_si128(v[k], setBits));
          continue;
        }
        // Sixteen texels each opaque or clear (a keyed sprite's rows): each
        // chosen against the target by its mask.
        __m128i opaqueMask[4], keyed = all;
        for (int k = 0; k < 4; ++k) {
          const __m128i alpha = _mm_srai_epi32(v[k], 24);
          opaqueMask[k] = _mm_cmpeq_epi32(alpha, all);
          keyed = _mm_and_si128(keyed, _mm_or_si128(opaqueMask[k], _mm_cmpeq_epi32(alpha, zero)));
        }
        if (_mm_movemask_epi8(keyed) == 0xFFFF) {
          for (int k = 0; k < 4; ++k) {
            if (_mm_movemask_epi8(opaqueMask[k]) == 0xFFFF) {  // four opaque: the target is not read
              _mm_storeu_si128(d16 + k, _mm_or_si128(v[k], setBits));
              continue;
            }
            const __m128i target = _mm_or_si128(_mm_loadu_si128(d16 + k), padding);
            _mm_storeu_si128(d16 + k, _mm_or_si128(_mm_and_si128(opaqueMask[k], _mm_or_si128(v[k], setBits)),
                                                   _mm_andnot_si128(opaqueMask[k], target)));
          }
          continue;
        }
        for (int k = 0; k < 16; k += 4) group(src + (i + k) * 4, dst + (i + k) * 4);
      }
      for (; i + 4 <= n; i += 4) group(src + i * 4, dst + i * 4);
    }
  } else if constexpr (From == D3DFMT_A1R5G5B5 && (To == D3DFMT_A1R5G5B5 || To == D3DFMT_R5G6B5)) {
    const __m128i low5 = _mm_set1_epi16(0x1F), upper10 = _mm_set1_epi16(0x7FE0), greenTop = _mm_set1_epi16(0x20);
    if constexpr (Blend && To == D3DFMT_A1R5G5B5) {
      // Thirty-two opaque texels (a tile's row) are copied as they are.
      for (; i + 32 <= n; i += 32) {
        const __m128i* s4 = reinterpret_cast<const __m128i*>(src + i * 2);
        const __m128i v[4] = {_mm_loadu_si128(s4), _mm_loadu_si128(s4 + 1), _mm_loadu_si128(s4 + 2),
                              _mm_loadu_si128(s4 + 3)};
        const __m128i both = _mm_and_si128(_mm_and_si128(v[0], v[1]), _mm_and_si128(v[2], v[3]));
        if (_mm_movemask_epi8(_mm_srai_epi16(both, 15)) != 0xFFFF) break;
        __m128i* d4 = reinterpret_cast<__m128i*>(dst + i * 2);
        for (int k = 0; k < 4; ++k) _mm_storeu_si128(d4 + k, v[k]);
      }
    }
    for (; i + 8 <= n; i += 8) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 2));
      __m128i out = v;
      if constexpr (To == D3DFMT_R5G6B5)
        out = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, upper10), 1),
                                        _mm_and_si128(_mm_srli_epi16(v, 4), greenTop)),
                           _mm_and_si128(v, low5));
      BYTE* d = dst + i * 2;
      if constexpr (Blend) {
        // Eight opaque texels are stored without reading the target, eight
        // clear ones leave it as it is.
        const __m128i keep = _mm_srai_epi16(v, 15);
        const int keepBits = _mm_movemask_epi8(keep);
        if (keepBits == 0) continue;
        if (keepBits != 0xFFFF) {
          const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
          out = _mm_or_si128(_mm_and_si128(keep, out), _mm_andnot_si128(keep, target));
        }
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
    }
  }
#endif
  for (; i < n; ++i) {
    const DWORD v = Load<From>(src + i * sb);
    if constexpr (Blend)
      BlendPixelDirect<From, To>(dst + i * db, v);
    else
      Store<To>(dst + i * db, Direct<From, To>(v));
  }
}

#if defined(__SSE2__)
// Eight pixels of a 16-bit format to eight ARGB colours (lo: the first
// four, hi: the others), as Unpack gives them: 5- and 6-bit channels widened
// by repeating their top bits.
template <D3DFORMAT F>
inline void Unpack16x8(__m128i v, __m128i* lo, __m128i* hi) {
  const __m128i five = _mm_set1_epi16(31), byte = _mm_set1_epi16(255);
  __m128i r, g, b, a;
  if constexpr (F == D3DFMT_R5G6B5) {
    r = _mm_and_si128(_mm_srli_epi16(v, 11), five);
    g = _mm_and_si128(_mm_srli_epi16(v, 5), _mm_set1_epi16(63));
    g = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
    a = byte;
  } else {
    static_assert(F == D3DFMT_A1R5G5B5 || F == D3DFMT_X1R5G5B5);
    r = _mm_and_si128(_mm_srli_epi16(v, 10), five);
    g = _mm_and_si128(_mm_srli_epi16(v, 5), five);
    g = _mm_or_si128(_mm_slli_epi16(g, 3), _mm_srli_epi16(g, 2));
    a = F == D3DFMT_A1R5G5B5 ? _mm_and_si128(_mm_srai_epi16(v, 15), byte) : byte;
  }
  b = _mm_and_si128(v, five);
  r = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
  b = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
  const __m128i bg = _mm_or_si128(b, _mm_slli_epi16(g, 8)), ar = _mm_or_si128(r, _mm_slli_epi16(a, 8));
  *lo = _mm_unpacklo_epi16(bg, ar);
  *hi = _mm_unpackhi_epi16(bg, ar);
}

// (c * most + 127) / 255 in every 16-bit lane: an 8-bit channel narrowed to
// 5 (most 31), 6 (63) bits, as To5 and To6.
inline __m128i NarrowLanes(__m128i c, short most) { return DivLanes255(_mm_mullo_epi16(c, _mm_set1_epi16(most))); }

// Eight ARGB colours to eight pixels of a 16-bit format, as Pack.
template <D3DFORMAT F>
inline __m128i Pack16x8(__m128i lo, __m128i hi) {
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128i b = _mm_packs_epi32(_mm_and_si128(lo, byte), _mm_and_si128(hi, byte));
  const __m128i g = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, 8), byte), _mm_and_si128(_mm_srli_epi32(hi, 8), byte));
  const __m128i r =
      _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, 16), byte), _mm_and_si128(_mm_srli_epi32(hi, 16), byte));
  if constexpr (F == D3DFMT_R5G6B5) {
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(NarrowLanes(r, 31), 11), _mm_slli_epi16(NarrowLanes(g, 63), 5)),
                        NarrowLanes(b, 31));
  } else {
    static_assert(F == D3DFMT_A1R5G5B5 || F == D3DFMT_X1R5G5B5);
    __m128i top;  // alpha from 128 on, or always set
    if constexpr (F == D3DFMT_A1R5G5B5)
      top = _mm_slli_epi16(_mm_srli_epi16(_mm_packs_epi32(_mm_srli_epi32(lo, 24), _mm_srli_epi32(hi, 24)), 7), 15);
    else
      top = _mm_set1_epi16(INT16_MIN);
    return _mm_or_si128(_mm_or_si128(top, _mm_slli_epi16(NarrowLanes(r, 31), 10)),
                        _mm_or_si128(_mm_slli_epi16(NarrowLanes(g, 31), 5), NarrowLanes(b, 31)));
  }
}

// Whether a 16-bit format has the eight-pixel forms above.
constexpr bool HasLanes16(D3DFORMAT f) {
  return f == D3DFMT_R5G6B5 || f == D3DFMT_A1R5G5B5 || f == D3DFMT_X1R5G5B5;
}

// n texels of a 16-bit format, left to right from src, unpacked to ARGB
// (with `DropAlpha`, to 0x00RRGGBB).
template <D3DFORMAT F, bool DropAlpha = false>
void UnpackRow16(const BYTE* src, int n, D3DCOLOR* out) {
  constexpr D3DCOLOR keep = DropAlpha ? 0x00FFFFFFu : 0xFFFFFFFFu;
  const __m128i keepLanes = _mm_set1_epi32(static_cast<int>(keep));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m128i lo, hi;
    Unpack16x8<F>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 2)), &lo, &hi);
    if constexpr (DropAlpha) {
      lo = _mm_and_si128(lo, keepLanes);
      hi = _mm_and_si128(hi, keepLanes);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), hi);
  }
  for (; i < n; ++i) out[i] = Unpack<F>(Load<F>(src + i * 2)) & keep;
}

// Masks of which of eight ARGB colours (lo: the first four, hi: the others)
// are opaque and which clear, as eight 16-bit lanes of all ones or zeros,
// and the same as byte masks for the caller's tests.
struct AlphaKinds8 {
  __m128i opaque, clear;
  int opaqueBits, clearBits;
};
inline AlphaKinds8 KindsOf8(__m128i lo, __m128i hi) {
  // Alphas as signed 16-bit lanes: 255 gives -1, 0 gives 0, any other
  // alpha neither.
  const __m128i a = _mm_packs_epi32(_mm_srai_epi32(lo, 24), _mm_srai_epi32(hi, 24));
  const __m128i opaque = _mm_cmpeq_epi16(a, _mm_set1_epi32(-1)), clear = _mm_cmpeq_epi16(a, _mm_setzero_si128());
  return {opaque, clear, _mm_movemask_epi8(opaque), _mm_movemask_epi8(clear)};
}

// ARGB colours stored onto a 16-bit target row, plainly or under the usual
// blend, eight at a time; returns how many were done.  Under the blend,
// eight colours that are each opaque or clear are packed and chosen against
// the target's packed pixels (a clear colour leaves the target but for its
// padding bits); only groups with alphas between are unpacked and blended.
template <D3DFORMAT F, bool Blend>
int WriteRow16Lanes(BYTE* dst, const D3DCOLOR* src, int n) {
  const __m128i padding = _mm_set1_epi16(static_cast<short>(RepackForcedBits<F>()));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4));
    __m128i* d = reinterpret_cast<__m128i*>(dst + i * 2);
    if constexpr (Blend) {
      const AlphaKinds8 k = KindsOf8(lo, hi);
      if (k.opaqueBits != 0xFFFF) {
        if (k.clearBits == 0xFFFF) {
          if constexpr (RepackForcedBits<F>() != 0) _mm_storeu_si128(d, _mm_or_si128(_mm_loadu_si128(d), padding));
          continue;
        }
        const __m128i target = _mm_loadu_si128(d);
        if ((k.opaqueBits | k.clearBits) == 0xFFFF) {
          _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(k.opaque, Pack16x8<F>(lo, hi)),
                                           _mm_andnot_si128(k.opaque, _mm_or_si128(target, padding))));
          continue;
        }
        __m128i dlo, dhi;
        Unpack16x8<F>(target, &dlo, &dhi);
        _mm_storeu_si128(d, Pack16x8<F>(BlendSrcAlpha4(lo, dlo), BlendSrcAlpha4(hi, dhi)));
        continue;
      }
    }
    _mm_storeu_si128(d, Pack16x8<F>(lo, hi));
  }
  return i;
}

// ARGB colours blended under the usual blend onto a 32-bit target row, four
// at a time; returns how many were done (the rest is left to the caller).
// Four colours that are each opaque or clear are chosen against the target
// without the blend's arithmetic (four opaque ones without reading it).
template <D3DFORMAT F>
int BlendRowSrcAlpha32(BYTE* dst, const D3DCOLOR* src, int n) {
  static_assert(Bytes<F>() == 4);
  // Unpacking X8R8G8B8 gives alpha 255, packing it sets the padding byte.
  constexpr DWORD forced = RepackForcedBits<F>();
  const __m128i padding = _mm_set1_epi32(static_cast<int>(forced));
  const __m128i all = _mm_set1_epi32(-1), zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i* d = reinterpret_cast<__m128i*>(dst + i * 4);
    const __m128i alpha = _mm_srai_epi32(s, 24);
    const __m128i opaque = _mm_cmpeq_epi32(alpha, all);
    const int opaqueBits = _mm_movemask_epi8(opaque);
    if (opaqueBits == 0xFFFF) {
      _mm_storeu_si128(d, _mm_or_si128(s, padding));
      continue;
    }
    const int clearBits = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero));
    if (clearBits == 0xFFFF && forced == 0) continue;
    const __m128i target = _mm_or_si128(_mm_loadu_si128(d), padding);
    if ((opaqueBits | clearBits) == 0xFFFF) {
      _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(opaque, _mm_or_si128(s, padding)), _mm_andnot_si128(opaque, target)));
      continue;
    }
    _mm_storeu_si128(d, _mm_or_si128(BlendSrcAlpha4(s, target), padding));
  }
  return i;
}
#endif

// n 32-bit pixels from src as 0x00RRGGBB: each less its top byte.
inline void RgbRow32(const BYTE* src, int n, std::uint32_t* out) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
  for (; i + 8 <= n; i += 8) {
    const __m128i* s = reinterpret_cast<const __m128i*>(src + i * 4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_and_si128(_mm_loadu_si128(s), rgb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_and_si128(_mm_loadu_si128(s + 1), rgb));
  }
#endif
  for (; i < n; ++i) {
    std::uint32_t v;
    std::memcpy(&v, src + i * 4, 4);
    out[i] = v & 0x00FFFFFFu;
  }
}

// n pixels from the source row's columns cols[0 .. n - 1] to dst.
template <D3DFORMAT From, D3DFORMAT To, bool Blend>
void CopyRowIndexed(BYTE* dst, const BYTE* row, const int* cols, int n) {
  constexpr int sb = Bytes<From>(), db = Bytes<To>();
  for (int i = 0; i < n; ++i, dst += db) {
    const DWORD v = Load<From>(row + static_cast<size_t>(cols[i]) * sb);
    if constexpr (Blend)
      BlendPixelDirect<From, To>(dst, v);
    else
      Store<To>(dst, Direct<From, To>(v));
  }
}

// A DirectDraw colour-keyed copy of n pixels of type P: a pixel whose value
// lies within lo .. hi is not written.
template <class P>
[[gnu::always_inline]] inline void CopyRowKeyed(BYTE* dst, const BYTE* src, int n, P lo, P hi) {
  int i = 0;
#if defined(__SSE2__)
  // SSE2 compares signed lanes: flipping the top bit orders unsigned values
  // alike.
  if constexpr (sizeof(P) == 4 || sizeof(P) == 2) {
    constexpr bool wide = sizeof(P) == 4;
    const __m128i flip = wide ? _mm_set1_epi32(INT32_MIN) : _mm_set1_epi16(INT16_MIN);
    const __m128i low = wide ? _mm_set1_epi32(static_cast<int>(lo ^ 0x80000000u))
                             : _mm_set1_epi16(static_cast<short>(lo ^ 0x8000u));
    const __m128i high = wide ? _mm_set1_epi32(static_cast<int>(hi ^ 0x80000000u))
                              : _mm_set1_epi16(static_cast<short>(hi ^ 0x8000u));
    constexpr int step = 16 / static_cast<int>(sizeof(P));
    if (lo == hi) {
      // One key value (the usual key): a pixel equal to it keeps the target.
      const __m128i key = wide ? _mm_set1_epi32(static_cast<int>(lo)) : _mm_set1_epi16(static_cast<short>(lo));
      auto keyed = [&](int at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at * sizeof(P)));
        __m128i* d = reinterpret_cast<__m128i*>(dst + at * sizeof(P));
        const __m128i clear = wide ? _mm_cmpeq_epi32(v, key) : _mm_cmpeq_epi16(v, key);
        _mm_storeu_si128(d, _mm_or_si128(_mm_andnot_si128(clear, v), _mm_and_si128(clear, _mm_loadu_si128(d))));
      };
      for (; i + 2 * step <= n; i += 2 * step) {
        keyed(i);
        keyed(i + step);
      }
      for (; i + step <= n; i += step) keyed(i);
    }
    for (; i + step <= n; i += step) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * sizeof(P)));
      BYTE* d = dst + i * sizeof(P);
      const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
      const __m128i x = _mm_xor_si128(v, flip);
      const __m128i keep = wide ? _mm_or_si128(_mm_cmplt_epi32(x, low), _mm_cmpgt_epi32(x, high))
                                : _mm_or_si128(_mm_cmplt_epi16(x, low), _mm_cmpgt_epi16(x, high));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                       _mm_or_si128(_mm_and_si128(keep, v), _mm_andnot_si128(keep, target)));
    }
  }
#endif
  for (; i < n; ++i) {
    P v, d;
    std::memcpy(&v, src + i * sizeof(P), sizeof(P));
    std::memcpy(&d, dst + i * sizeof(P), sizeof(P));
    const P out = (v < lo || v > hi) ? v : d;
    std::memcpy(dst + i * sizeof(P), &out, sizeof(P));
  }
}

}  // namespace gfxpx
