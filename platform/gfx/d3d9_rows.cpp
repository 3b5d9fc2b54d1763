#include "platform/gfx/d3d9_rows.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "platform/gfx/d3d9_pixel.h"
#include "platform/gfx/pixel_codec.h"
#include "platform/gfx/pixel_copy.h"

namespace gfxd3d {
namespace {

// The two multiplying operations for every pair of channel values, made from
// StageOp itself on first use: a lookup instead of a multiply and a division
// per channel.
using ChannelProducts = std::array<std::array<BYTE, 256>, 256>;
struct ProductTables {
  ChannelProducts modulate, modulate2x;
};
void MakeChannelProducts(DWORD op, ChannelProducts* t) {
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) (*t)[a][b] = static_cast<BYTE>(StageOp(op, a, b, 0, 0, 0, 0));
}
const ProductTables& Products() {
  static const ProductTables* tables = [] {
    auto* t = new ProductTables;  // kept for the program's life
    MakeChannelProducts(D3DTOP_MODULATE, &t->modulate);
    MakeChannelProducts(D3DTOP_MODULATE2X, &t->modulate2x);
    return t;
  }();
  return *tables;
}

template <DWORD Op>
[[gnu::always_inline]] inline int FixedStageOp(const ProductTables& p, int a1, int a2, int alphaD, int alphaT,
                                               int alphaF, int fallback) {
  // Both products are symmetric; the row is picked by the second argument,
  // which in the usual stage is the quad's constant colour, so a quad reads
  // four rows of 256 bytes.
  if constexpr (Op == D3DTOP_MODULATE) {
    return p.modulate[a2][a1];
  } else if constexpr (Op == D3DTOP_MODULATE2X) {
    return p.modulate2x[a2][a1];
  } else {
    return StageOp(Op, a1, a2, alphaD, alphaT, alphaF, fallback);
  }
}

// `TexelFirst`: the usual stage, the plain texel as first argument of both
// operations and a constant as second, known when the loop is compiled.
template <DWORD COp, DWORD AOp, bool TexelFirst>
MIRELUNE_SCALAR_LOOP void ShadeRowFixed(const QuadShader& q, const D3DCOLOR* in, D3DCOLOR* out, int n) {
  const QuadShader s = q;  // a local copy: stores to the row cannot change it
  const ProductTables& p = Products();
  const int alphaD = A(s.diffuse), alphaF = A(s.tfactor);
  for (int i = 0; i < n; ++i) {
    const D3DCOLOR tex = in[i];
    D3DCOLOR c1, c2, a1, a2;
    if constexpr (TexelFirst) {
      c1 = a1 = tex;
      c2 = s.c2;
      a2 = s.a2;
    } else {
      c1 = s.c1Tex ? tex ^ s.c1 : s.c1;
      c2 = s.c2Tex ? tex ^ s.c2 : s.c2;
      a1 = s.a1Tex ? tex ^ s.a1 : s.a1;
      a2 = s.a2Tex ? tex ^ s.a2 : s.a2;
    }
    const int alphaT = A(tex);
    const int r = FixedStageOp<COp>(p, R(c1), R(c2), alphaD, alphaT, alphaF, R(s.diffuse));
    const int g = FixedStageOp<COp>(p, G(c1), G(c2), alphaD, alphaT, alphaF, G(s.diffuse));
    const int b = FixedStageOp<COp>(p, B(c1), B(c2), alphaD, alphaT, alphaF, B(s.diffuse));
    const int a = FixedStageOp<AOp>(p, A(a1), A(a2), alphaD, alphaT, alphaF, alphaD);
    out[i] = Argb(Clamp255(a), Clamp255(r), Clamp255(g), Clamp255(b));
  }
}

#if defined(__SSE2__)
// One operation on texel channels t and constant channels k in 16-bit lanes
// (values up to 255), giving StageOp's values.
// For D3DTOP_BLENDFACTORALPHA k holds k * (255 - f) and f the factor's
// alpha: (t f + k (255 - f) + 127) / 255, whose dividend stays within
// DivLanes255's range.
template <DWORD Op>
[[gnu::always_inline]] inline __m128i StageOpLanes(__m128i t, __m128i k, __m128i f) {
  if constexpr (Op == D3DTOP_BLENDFACTORALPHA) {
    return gfxpx::DivLanes255(_mm_add_epi16(_mm_mullo_epi16(t, f), k));
  } else if constexpr (Op == D3DTOP_SELECTARG1) {
    return t;
  } else if constexpr (Op == D3DTOP_SELECTARG2) {
    return k;
  } else if constexpr (Op == D3DTOP_MODULATE) {
    return gfxpx::ScaleLanes16(t, k);
  } else if constexpr (Op == D3DTOP_MODULATE2X) {
    // (2p + 127) / 255 reaches 255 from p = 32449 on; below, 2p stays
    // within DivLanes255's range.
    __m128i p = _mm_mullo_epi16(t, k);
    p = _mm_sub_epi16(p, _mm_subs_epu16(p, _mm_set1_epi16(32449)));
    return gfxpx::DivLanes255(_mm_slli_epi16(p, 1));
  } else {
    static_assert(Op == D3DTOP_ADD);
    return _mm_min_epi16(_mm_add_epi16(t, k), _mm_set1_epi16(255));
  }
}

// ShadeRowFixed<COp, AOp, true> four texels at a time: the colour operation
// on every channel, the alpha operation on alpha, chosen by a mask.
template <DWORD COp, DWORD AOp>
void ShadeRowTexelFirstLanes(const QuadShader& q, const D3DCOLOR* in, D3DCOLOR* out, int n) {
  // Without an alpha operation the diffuse alpha is taken, like a constant
  // second argument.
  constexpr DWORD AlphaOp = AOp == D3DTOP_DISABLE ? D3DTOP_SELECTARG2 : AOp;
  const short alphaK = static_cast<short>(AOp == D3DTOP_DISABLE ? A(q.diffuse) : A(q.a2));
  const short r = static_cast<short>(R(q.c2)), g = static_cast<short>(G(q.c2)), b = static_cast<short>(B(q.c2));
  __m128i colourK = _mm_set_epi16(0, r, g, b, 0, r, g, b);
  const __m128i alphaKs = _mm_set1_epi16(alphaK);
  const __m128i factor = _mm_set1_epi16(static_cast<short>(A(q.tfactor)));
  if constexpr (COp == D3DTOP_BLENDFACTORALPHA)
    colourK = _mm_mullo_epi16(colourK, _mm_sub_epi16(_mm_set1_epi16(255), factor));
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  const __m128i zero = _mm_setzero_si128();
  auto shade = [&](__m128i t) {
    return _mm_or_si128(_mm_and_si128(alphaLanes, StageOpLanes<AlphaOp>(t, alphaKs, factor)),
                        _mm_andnot_si128(alphaLanes, StageOpLanes<COp>(t, colourK, factor)));
  };
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_packus_epi16(shade(_mm_unpacklo_epi8(v, zero)), shade(_mm_unpackhi_epi8(v, zero))));
  }
  if (i < n) ShadeRowFixed<COp, AOp, true>(q, in + i, out + i, n - i);
}

// The usual stage when the colour comes through as it is (selected, or
// modulated by white) and only alpha is modulated by the constant: the
// translucent blits.  Four texels at a time, alpha alone in 32-bit lanes.
void ShadeRowAlphaModulated(const QuadShader& q, const D3DCOLOR* in, D3DCOLOR* out, int n) {
  const __m128i k = _mm_set1_epi32(A(q.a2));
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    // Each alpha in the low half of its lane, the high half zero: the 16-bit
    // product and division leave the high halves zero.
    const __m128i alpha = gfxpx::DivLanes255(_mm_mullo_epi16(_mm_srli_epi32(v, 24), k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_or_si128(_mm_and_si128(v, colour), _mm_slli_epi32(alpha, 24)));
  }
  if (i < n) ShadeRowFixed<D3DTOP_SELECTARG1, D3DTOP_MODULATE, true>(q, in + i, out + i, n - i);
}
#endif

void ShadeRowAny(const QuadShader& q, const D3DCOLOR* in, D3DCOLOR* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = ShadeTexel(q.ts, in[i], q.diffuse, q.tfactor);
}

constexpr DWORD kFixedColorOps[] = {D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE, D3DTOP_MODULATE2X,
                                    D3DTOP_ADD,        D3DTOP_BLENDFACTORALPHA};
constexpr DWORD kFixedAlphaOps[] = {D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE, D3DTOP_DISABLE};
constexpr size_t kAlphaOpCount = std::size(kFixedAlphaOps);

template <bool TexelFirst, size_t... I>
constexpr std::array<ShadeFn, sizeof...(I)> MakeShadeTable(std::index_sequence<I...>) {
#if defined(__SSE2__)
  if constexpr (TexelFirst)
    return {&ShadeRowTexelFirstLanes<kFixedColorOps[I / kAlphaOpCount], kFixedAlphaOps[I % kAlphaOpCount]>...};
#endif
  return {&ShadeRowFixed<kFixedColorOps[I / kAlphaOpCount], kFixedAlphaOps[I % kAlphaOpCount], TexelFirst>...};
}
constexpr auto kShadeTable =
    MakeShadeTable<false>(std::make_index_sequence<std::size(kFixedColorOps) * kAlphaOpCount>{});
constexpr auto kShadeTableTexelFirst =
    MakeShadeTable<true>(std::make_index_sequence<std::size(kFixedColorOps) * kAlphaOpCount>{});


// Source alpha over inverse source alpha, added: the layer's usual blend.  An
// opaque source gives itself and a transparent one the target, exactly as the
// full sum does.
template <D3DFORMAT F, QuadBlend Blend, bool AlphaTest>
MIRELUNE_SCALAR_LOOP void WriteRow(BYTE* dst, const D3DCOLOR* src, int n, const bool* pass, const DWORD* rs) {
  constexpr int bpp = gfxpx::Bytes<F>();
  int i = 0;
#if defined(__SSE2__)
  if constexpr (Blend == QuadBlend::SrcAlpha && !AlphaTest && bpp == 4) {
    i = gfxpx::BlendRowSrcAlpha32<F>(dst, src, n);
  } else if constexpr (Blend != QuadBlend::Any && !AlphaTest && gfxpx::HasLanes16(F)) {
    i = gfxpx::WriteRow16Lanes<F, Blend == QuadBlend::SrcAlpha>(dst, src, n);
  }
  dst += static_cast<size_t>(i) * bpp;
#endif
  for (; i < n; ++i, dst += bpp) {
    D3DCOLOR out = src[i];
    if constexpr (AlphaTest) {
      if (!pass[out >> 24]) continue;
    }
    if constexpr (Blend == QuadBlend::SrcAlpha) {
      const int sa = A(out);
      if (sa == 0) {
        // The blend gives the target's colour, which stores back as it was
        // but for the padding bits.
        if constexpr (gfxpx::RepackForcedBits<F>() != 0)
          gfxpx::Store<F>(dst, gfxpx::Load<F>(dst) | gfxpx::RepackForcedBits<F>());
        continue;
      }
      if (sa != 255) {
        out = gfxpx::BlendSrcAlpha(out, gfxpx::Unpack<F>(gfxpx::Load<F>(dst)), sa);
      }
    } else if constexpr (Blend == QuadBlend::Any) {
      out = BlendPixel(rs, out, gfxpx::Unpack<F>(gfxpx::Load<F>(dst)));
    }
    gfxpx::Store<F>(dst, gfxpx::Pack<F>(out));
  }
}

template <D3DFORMAT F, QuadBlend Blend>
WriteFn PickWriteTest(bool alphaTest) {
  return alphaTest ? &WriteRow<F, Blend, true> : &WriteRow<F, Blend, false>;
}
}  // namespace

ShadeFn PickShader(const DWORD* ts, D3DCOLOR diffuse, D3DCOLOR tfactor, QuadShader* q) {
  q->ts = ts;
  q->diffuse = diffuse;
  q->tfactor = tfactor;
  bool fixedArgs = true;
  auto arg = [&](DWORD a, bool* isTex, D3DCOLOR* value) {
    *isTex = IsTextureArg(a);
    if (!*isTex) {
      *value = StageArg(a, 0, diffuse, tfactor);
      return;
    }
    if (a & D3DTA_ALPHAREPLICATE) fixedArgs = false;
    *value = (a & D3DTA_COMPLEMENT) ? 0xFFFFFFFFu : 0u;
  };
  arg(ts[D3DTSS_COLORARG1], &q->c1Tex, &q->c1);
  arg(ts[D3DTSS_COLORARG2], &q->c2Tex, &q->c2);
  arg(ts[D3DTSS_ALPHAARG1], &q->a1Tex, &q->a1);
  arg(ts[D3DTSS_ALPHAARG2], &q->a2Tex, &q->a2);
  const auto ci = std::find(std::begin(kFixedColorOps), std::end(kFixedColorOps), ts[D3DTSS_COLOROP]);
  const auto ai = std::find(std::begin(kFixedAlphaOps), std::end(kFixedAlphaOps), ts[D3DTSS_ALPHAOP]);
  if (!fixedArgs || ci == std::end(kFixedColorOps) || ai == std::end(kFixedAlphaOps)) return &ShadeRowAny;
  const size_t at = static_cast<size_t>(ci - std::begin(kFixedColorOps)) * kAlphaOpCount +
                    static_cast<size_t>(ai - std::begin(kFixedAlphaOps));
  const bool texelFirst = q->c1Tex && q->c1 == 0 && q->a1Tex && q->a1 == 0 && !q->c2Tex && !q->a2Tex;
  if (texelFirst) {
    // Selecting the texel, or modulating it by full intensity, gives the
    // texel itself: nothing to do.
    const DWORD cop = ts[D3DTSS_COLOROP], aop = ts[D3DTSS_ALPHAOP];
    const bool colorKept = cop == D3DTOP_SELECTARG1 || (cop == D3DTOP_MODULATE && (q->c2 & 0xFFFFFF) == 0xFFFFFF);
    const bool alphaKept = aop == D3DTOP_SELECTARG1 || (aop == D3DTOP_MODULATE && (q->a2 >> 24) == 0xFF);
    if (colorKept && alphaKept) return nullptr;
#if defined(__SSE2__)
    if (colorKept && aop == D3DTOP_MODULATE) return &ShadeRowAlphaModulated;
#endif
  }
  return texelFirst ? kShadeTableTexelFirst[at] : kShadeTable[at];
}

WriteFn PickWrite(D3DFORMAT format, QuadBlend blend, bool alphaTest) {
  WriteFn w = nullptr;
  gfxpx::WithFormat(format, [&](auto f) {
    constexpr D3DFORMAT F = decltype(f)::value;
    switch (blend) {
      case QuadBlend::Off: w = PickWriteTest<F, QuadBlend::Off>(alphaTest); break;
      case QuadBlend::SrcAlpha: w = PickWriteTest<F, QuadBlend::SrcAlpha>(alphaTest); break;
      case QuadBlend::Any: w = PickWriteTest<F, QuadBlend::Any>(alphaTest); break;
    }
  });
  return w;
}

}  // namespace gfxd3d
