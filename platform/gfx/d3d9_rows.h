// The row loops of the software Direct3D device, shared by its quads and
// its triangles: the first texture stage applied to a row of texels by a loop
// fixed to the stage's operations, and a row of colours blended and stored by
// a loop fixed to the target's format, the blend and the alpha test.  Each
// gives exactly the pixels of the per-pixel pieces (d3d9_pixel.h).
#pragma once

#include "platform/gfx/d3d9.h"

// Per-pixel loops written for scalar code: their early outs (opaque and
// transparent pixels) beat what the vectoriser makes of them.
#if defined(__GNUC__) && !defined(__clang__)
#define MIRELUNE_SCALAR_LOOP __attribute__((optimize("no-tree-vectorize")))
#else
#define MIRELUNE_SCALAR_LOOP
#endif

namespace gfxd3d {

// Stage 0 with each argument either the texel (XOR-ed with a mask, which is
// how a complement looks) or a constant worked out once per quad.
struct QuadShader {
  const DWORD* ts;
  D3DCOLOR diffuse, tfactor;
  bool c1Tex, c2Tex, a1Tex, a2Tex;
  D3DCOLOR c1, c2, a1, a2;
};
// Shades n texels from `in` into `out` (which may be the same row).
using ShadeFn = void (*)(const QuadShader&, const D3DCOLOR* in, D3DCOLOR* out, int n);

inline bool UsesArg1(DWORD op) { return op != D3DTOP_DISABLE && op != D3DTOP_SELECTARG2; }
inline bool UsesArg2(DWORD op) { return op != D3DTOP_DISABLE && op != D3DTOP_SELECTARG1; }
inline bool IsTextureArg(DWORD a) { return (a & D3DTA_SELECTMASK) == D3DTA_TEXTURE; }

// The row loop shading the quad's texels; nullptr when shading leaves every
// texel as it is.
ShadeFn PickShader(const DWORD* ts, D3DCOLOR diffuse, D3DCOLOR tfactor, QuadShader* q);

// The blend of a row: none, the layer's usual one (source alpha over inverse
// source alpha, added), or any other.
enum class QuadBlend { Off, SrcAlpha, Any };
using WriteFn = void (*)(BYTE*, const D3DCOLOR*, int, const bool*, const DWORD*);

// The row loop storing colours onto a target of the format; nullptr for a
// format without one.
WriteFn PickWrite(D3DFORMAT format, QuadBlend blend, bool alphaTest);

}  // namespace gfxd3d
