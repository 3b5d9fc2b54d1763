// The quad batcher of the Direct3D back end: blits collected between
// DDBeginBatch and DDEndBatch are drawn together, runs of one texture with
// one vertex and one index buffer; a sorted batch draws the blits of one
// texture next to the first blit of that texture, registered textures after
// all others in the order of their registration.  Deferred fills collect
// render-target fills between DDBeginFillBatch and DDEndFillBatch.
//
// Entries keep pointers to the surface records: the records must live and
// keep their pixels until the batch ends.
#pragma once

#include <vector>

#include "media/surface.h"

struct DDBatchEntry {
  std::int32_t nIndex;
  std::int32_t nKey;
  DDSURFACEDATA* lpDst;
  DDSURFACEDATA* lpSrc;
  std::int32_t dx, dy, dw, dh;
  std::int32_t sx, sy, sw, sh;
  std::int32_t bColorKey;
  D3DCOLOR dwColor;
  D3DTEXTUREOP dwColorOp;
  D3DTEXTUREOP dwAlphaOp;
  std::int32_t nReserved;
  std::int32_t bPositional;
};

struct DDTextureOrder {
  DDSURFACEDATA* lpSD;
  std::int32_t bPositional;
  std::int32_t x, y;
  std::int32_t nOrder;
};

struct DDBatch {
  std::int32_t bEnabled = 1;
  std::vector<DDBatchEntry> entries;
  // The runs' vertex and index buffers, kept for the next run while they
  // hold enough quads.
  IDirect3DVertexBuffer9* lpVB = nullptr;
  IDirect3DIndexBuffer9* lpIB = nullptr;
  std::int32_t nBufferQuads = 0;
  std::int32_t nSequence = 0;
  std::int32_t bSorted = 0;
  std::vector<DDTextureOrder> orders;
};

// At most this many batches are open at once.
constexpr int kMaxBatchDepth = 100;

void DDBeginBatch(int sorted);
void DDEndBatch();
void DDPauseBatch();
void DDResumeBatch();
void DDBatchAddTexture(DDSURFACEDATA* sd);
void DDBatchAddTextureAt(DDSURFACEDATA* sd, int x, int y);

void DDBeginFillBatch();
void DDEndFillBatch();

// ---- used by the blits and fills, and by tests --------------------------------
// The current batch when one is open and enabled, else nullptr.
DDBatch* DDCurrentBatch();
// Number of open batches.
int DDBatchDepth();
// Adds a clipped quad-path blit (resolved records) to the current batch.
void DDBatchAddEntry(DDBatch* batch, DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx,
                     int sy, int sw, int sh, int colorKey);
// True while deferred fills are on; DDDeferFill records one.
bool DDFillBatchOn();
void DDDeferFill(DDSURFACEDATA* target, int x, int y, int w, int h, D3DCOLOR color);
// Closes every batch and drops deferred fills without drawing (shut-down).
void DDDropBatches();
