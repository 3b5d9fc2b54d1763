// The vertices of the drawing layer's textured quads: four pre-transformed
// vertices with a diffuse colour and one texture coordinate pair, in the
// order top-left, bottom-left, top-right, bottom-right (a strip of two
// triangles).  Positions are destination pixels minus 0.5 so that pixel
// centres fall on texel centres.
#pragma once

#include <cstring>

#include "platform/gfx/d3d9.h"

constexpr DWORD kQuadFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct QuadVertex {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float u, v;
};
static_assert(sizeof(QuadVertex) == 28);

inline void MakeQuad(QuadVertex* q, int dx, int dy, int dw, int dh, float u0, float v0, float u1, float v1,
                     D3DCOLOR diffuse) {
  const float x0 = static_cast<float>(dx) - 0.5f, y0 = static_cast<float>(dy) - 0.5f;
  const float x1 = static_cast<float>(dx + dw) - 0.5f, y1 = static_cast<float>(dy + dh) - 0.5f;
  q[0] = QuadVertex{x0, y0, 0.0f, 1.0f, diffuse, u0, v0};
  q[1] = QuadVertex{x0, y1, 0.0f, 1.0f, diffuse, u0, v1};
  q[2] = QuadVertex{x1, y0, 0.0f, 1.0f, diffuse, u1, v0};
  q[3] = QuadVertex{x1, y1, 0.0f, 1.0f, diffuse, u1, v1};
}

// The quad of a blit of the source rectangle (sx, sy, sw, sh) of a texture of
// texW x texH texels to (dx, dy, dw, dh).
inline void MakeBltQuad(QuadVertex* q, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh, int texW,
                        int texH, D3DCOLOR diffuse) {
  const float tw = static_cast<float>(texW), th = static_cast<float>(texH);
  MakeQuad(q, dx, dy, dw, dh, static_cast<float>(sx) / tw, static_cast<float>(sy) / th,
           static_cast<float>(sx + sw) / tw, static_cast<float>(sy + sh) / th, diffuse);
}

inline bool WriteQuad(IDirect3DVertexBuffer9* vb, const QuadVertex* q) {
  if (!vb) return false;
  void* p = nullptr;
  if (FAILED(vb->Lock(0, 112, &p, 0))) return false;
  std::memcpy(p, q, 112);
  vb->Unlock();
  return true;
}
