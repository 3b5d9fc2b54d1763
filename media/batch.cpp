// The quad batcher and the deferred fills of the Direct3D back end.
#include "media/batch.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "data/log.h"
#include "data/record.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "media/quad.h"

namespace {

std::vector<std::unique_ptr<DDBatch>> g_batches;
// Batches that have ended, kept with their storage for the next ones.
std::vector<std::unique_ptr<DDBatch>> g_spareBatches;

struct FillRecord {
  DDSURFACEDATA* target;
  int x, y, w, h;
  D3DCOLOR color;
};
bool g_fillBatchOn = false;
std::vector<FillRecord> g_fills;

template <typename T>
void ReleaseAndNull(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// A vertex buffer filled with `count` quads and an index buffer of the
// identity indices 0 .. 4 count - 1; false (nothing kept) when either could
// not be made or filled.
bool MakeRunBuffers(const std::vector<BYTE>& vertices, int count, IDirect3DVertexBuffer9** vb,
                    IDirect3DIndexBuffer9** ib, bool* lockFailed) {
  *lockFailed = false;
  *vb = nullptr;
  *ib = nullptr;
  const UINT vbytes = static_cast<UINT>(112 * count);
  if (FAILED(lpDevice->CreateVertexBuffer(vbytes, D3DUSAGE_WRITEONLY, kQuadFvf, D3DPOOL_MANAGED, vb, nullptr))) {
    *vb = nullptr;
    ReportLogBoth("CreateVertexBuffer Err");
    return false;
  }
  void* p = nullptr;
  if (FAILED((*vb)->Lock(0, vbytes, &p, 0))) {
    ReleaseAndNull(*vb);
    *lockFailed = true;
    return false;
  }
  std::memcpy(p, vertices.data(), vbytes);
  (*vb)->Unlock();
  const UINT ibytes = static_cast<UINT>(8 * count);
  if (FAILED(lpDevice->CreateIndexBuffer(ibytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib, nullptr))) {
    *ib = nullptr;
    ReleaseAndNull(*vb);
    return false;
  }
  if (FAILED((*ib)->Lock(0, ibytes, &p, 0))) {
    ReleaseAndNull(*ib);
    ReleaseAndNull(*vb);
    *lockFailed = true;
    return false;
  }
  auto* idx = static_cast<WORD*>(p);
  for (int i = 0; i < 4 * count; ++i) idx[i] = static_cast<WORD>(i);
  (*ib)->Unlock();
  return true;
}

// The batch's run buffers made to hold at least `count` quads: kept from one
// run (and, through the spare batches, one frame) to the next and made anew,
// with room to grow, only when a run needs more.  The vertices are written by
// the caller; the index buffer holds the identity indices.  False when they
// could not be had (as MakeRunBuffers).
bool EnsureRunBuffers(DDBatch& batch, size_t count, bool* lockFailed) {
  *lockFailed = false;
  if (batch.lpVB && batch.lpIB && static_cast<size_t>(batch.nBufferQuads) >= count) return true;
  ReleaseAndNull(batch.lpIB);
  ReleaseAndNull(batch.lpVB);
  batch.nBufferQuads = 0;
  // Four indices per quad address at most 65536 vertices.
  const size_t quads = std::min<size_t>(std::max<size_t>(count, 64), 16384);
  std::vector<BYTE> zeros(112 * quads, 0);
  if (!MakeRunBuffers(zeros, static_cast<int>(quads), &batch.lpVB, &batch.lpIB, lockFailed)) return false;
  batch.nBufferQuads = static_cast<std::int32_t>(quads);
  return true;
}

bool SameRun(const DDBatchEntry& a, const DDBatchEntry& b) {
  return a.lpSrc == b.lpSrc && a.lpDst == b.lpDst && a.dwColor == b.dwColor && a.bColorKey == b.bColorKey &&
         a.dwColorOp == b.dwColorOp && a.dwAlphaOp == b.dwAlphaOp;
}

void SetTargetBack() {
  if (lpDTCon && lpDTCon->lpTargetSD) DDSetRenderTarget(0, lpDTCon->lpTargetSD);
}

// Draws the entries [first, first + n) of a batch, which form one run.
// Returns how many entries are done: all of them, or only the first when the
// buffers or the target could not be had (the walk then goes on with the
// entry after it).
size_t DrawRun(DDBatch& batch, size_t first, size_t n) {
  const DDBatchEntry& head = batch.entries[first];
  DDSURFACEDATA* src = head.lpSrc;
  DDSURFACEDATA* dst = head.lpDst;
  if (!src->lpDT || !dst->lpDT || !src->lpDT->lpTexture) return n;
  // A run longer than one index buffer can address is drawn in parts.
  n = std::min<size_t>(n, 16384);
  bool lockFailed = false;
  if (!EnsureRunBuffers(batch, n, &lockFailed)) return lockFailed ? n : 1;
  void* locked = nullptr;
  if (FAILED(batch.lpVB->Lock(0, static_cast<UINT>(112 * n), &locked, 0))) return n;
  auto* q = static_cast<QuadVertex*>(locked);
  for (size_t k = 0; k < n; ++k) {
    const DDBatchEntry& e = batch.entries[first + k];
    MakeBltQuad(q + 4 * k, e.dx, e.dy, e.dw, e.dh, e.sx, e.sy, e.sw, e.sh, src->nTexWidth, src->nTexHeight,
                e.dwColor);
  }
  batch.lpVB->Unlock();
  size_t done = 1;
  if (DDBeginScene() && DDSetRenderTarget(0, dst)) {
    done = n;
    if (head.bColorKey == 0 && src->lpDT->bColorKey) {
      for (size_t k = 0; k < n; ++k) {
        const DDBatchEntry& e = batch.entries[first + k];
        DDClearForUnkeyedCopy(dst, e.dx, e.dy, e.dw, e.dh);
      }
    }
    DDSetBltStageStates(head.dwColorOp, head.dwAlphaOp);
    lpDevice->SetTexture(0, src->lpDT->lpTexture);
    lpDevice->SetStreamSource(0, batch.lpVB, 0, 28);
    lpDevice->SetIndices(batch.lpIB);
    lpDevice->SetFVF(kQuadFvf);
    for (size_t k = 0; k < n; ++k) {
      const UINT at = static_cast<UINT>(4 * k);
      lpDevice->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, at, 4, at, 2);
    }
    SetTargetBack();
  }
  lpDevice->SetStreamSource(0, nullptr, 0, 0);
  lpDevice->SetIndices(nullptr);
  return done;
}

void DrawBatch(DDBatch& batch) {
  if (batch.entries.empty()) return;
  if (batch.bSorted) {
    auto before = [](const DDBatchEntry& a, const DDBatchEntry& b) {
      return a.nKey != b.nKey ? a.nKey < b.nKey : a.nIndex < b.nIndex;
    };
    // Blits of one texture drawn one after another are in order already.
    if (!std::is_sorted(batch.entries.begin(), batch.entries.end(), before))
      std::stable_sort(batch.entries.begin(), batch.entries.end(), before);
  }
  size_t i = 0;
  while (i < batch.entries.size()) {
    size_t n = 1;
    while (i + n < batch.entries.size() && SameRun(batch.entries[i], batch.entries[i + n])) ++n;
    i += DrawRun(batch, i, n);
  }
}

}  // namespace

DDBatch* DDCurrentBatch() {
  if (g_batches.empty()) return nullptr;
  DDBatch* b = g_batches.back().get();
  return b->bEnabled ? b : nullptr;
}

int DDBatchDepth() { return static_cast<int>(g_batches.size()); }

void DDBeginBatch(int sorted) {
  if (!lpDTCon) return;
  if (static_cast<int>(g_batches.size()) >= kMaxBatchDepth) return;
  std::unique_ptr<DDBatch> b;
  if (g_spareBatches.empty()) {
    b = std::make_unique<DDBatch>();
  } else {
    b = std::move(g_spareBatches.back());
    g_spareBatches.pop_back();
    b->bEnabled = 1;
    b->entries.clear();
    b->nSequence = 0;
    b->orders.clear();
  }
  b->bSorted = sorted;
  g_batches.push_back(std::move(b));
}

void DDEndBatch() {
  if (g_bErrorStop || !lpDTCon) return;
  if (g_batches.empty()) return;
  DrawBatch(*g_batches.back());
  g_spareBatches.push_back(std::move(g_batches.back()));
  g_batches.pop_back();
}

void DDPauseBatch() {
  if (lpDTCon && !g_batches.empty()) g_batches.back()->bEnabled = 0;
}

void DDResumeBatch() {
  if (lpDTCon && !g_batches.empty()) g_batches.back()->bEnabled = 1;
}

namespace {
void AddTextureOrder(DDSURFACEDATA* sd, int positional, int x, int y) {
  DDBatch* b = lpDTCon ? DDCurrentBatch() : nullptr;
  if (!b || !b->bSorted || !sd) return;
  DDResolveAlias(&sd);
  for (const DDTextureOrder& o : b->orders) {
    if (o.lpSD != sd) continue;
    if (positional && o.bPositional && (o.x != x || o.y != y)) continue;
    return;
  }
  const int order = 100000 * (static_cast<int>(b->orders.size()) + 1);
  b->orders.push_back(DDTextureOrder{sd, positional, x, y, order});
}
}  // namespace

void DDBatchAddTexture(DDSURFACEDATA* sd) { AddTextureOrder(sd, 0, 0, 0); }
void DDBatchAddTextureAt(DDSURFACEDATA* sd, int x, int y) { AddTextureOrder(sd, 1, x, y); }

void DDBatchAddEntry(DDBatch* b, DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx,
                     int sy, int sw, int sh, int colorKey) {
  // Built in place: an entry assembled field by field and then copied in
  // whole stalls on reading back the fields just stored.
  const size_t count = b->entries.size();
  DDBatchEntry& e = b->entries.emplace_back();
  e.nIndex = static_cast<int>(count);
  bool keyed = false;
  if (b->bSorted) {
    for (size_t i = 0; i < count; ++i) {
      const DDBatchEntry& prev = b->entries[i];
      if (prev.lpSrc != src) continue;
      if (prev.bPositional && (prev.sx != sx || prev.sy != sy)) continue;
      e.nKey = prev.nKey;
      e.bPositional = prev.bPositional;
      keyed = true;
      break;
    }
  }
  if (!keyed) {
    e.nKey = b->nSequence++;
    for (const DDTextureOrder& o : b->orders) {
      if (o.lpSD != src) continue;
      if (o.bPositional) {
        if (o.x != sx || o.y != sy) continue;
        e.bPositional = 1;
      }
      e.nKey += o.nOrder;
    }
  }
  e.lpDst = dst;
  e.lpSrc = src;
  e.dx = dx;
  e.dy = dy;
  e.dw = dw;
  e.dh = dh;
  e.sx = sx;
  e.sy = sy;
  e.sw = sw;
  e.sh = sh;
  e.bColorKey = colorKey;
  e.dwColor = lpDTCon->dwBltColor;
  e.dwColorOp = lpDTCon->dwColorOp;
  e.dwAlphaOp = lpDTCon->dwAlphaOp;
  e.nReserved = 0;
}

bool DDFillBatchOn() { return g_fillBatchOn; }

void DDDeferFill(DDSURFACEDATA* target, int x, int y, int w, int h, D3DCOLOR color) {
  g_fills.push_back(FillRecord{target, x, y, w, h, color});
}

void DDBeginFillBatch() {
  if (!lpDTCon) return;
  g_fillBatchOn = true;
  g_fills.clear();
}

void DDEndFillBatch() {
  if (!lpDTCon) return;
  // Turned off first, so that nothing below is deferred again.
  g_fillBatchOn = false;
  std::vector<FillRecord> fills;
  fills.swap(g_fills);
  size_t i = 0;
  while (i < fills.size()) {
    size_t n = 1;
    while (i + n < fills.size() && fills[i + n].target == fills[i].target) ++n;
    std::vector<BYTE> vertices(112 * n);
    auto* q = reinterpret_cast<QuadVertex*>(vertices.data());
    for (size_t k = 0; k < n; ++k) {
      const FillRecord& f = fills[i + k];
      MakeQuad(q + 4 * k, f.x, f.y, f.w, f.h, 0.0f, 0.0f, static_cast<float>(f.w), static_cast<float>(f.h),
               f.color);
    }
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    bool lockFailed = false;
    if (MakeRunBuffers(vertices, static_cast<int>(n), &vb, &ib, &lockFailed)) {
      DDSURFACEDATA* target = fills[i].target;
      if (DDBeginScene() && DDSetRenderTarget(0, target)) {
        lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        lpDevice->SetTexture(0, WorkSD.lpDT ? WorkSD.lpDT->lpTexture : nullptr);
        lpDevice->SetStreamSource(0, vb, 0, 28);
        lpDevice->SetIndices(ib);
        lpDevice->SetFVF(kQuadFvf);
        for (size_t k = 0; k < n; ++k) {
          const UINT at = static_cast<UINT>(4 * k);
          lpDevice->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, at, 4, at, 2);
        }
        SetTargetBack();
      }
      lpDevice->SetStreamSource(0, nullptr, 0, 0);
      lpDevice->SetIndices(nullptr);
      ReleaseAndNull(ib);
      ReleaseAndNull(vb);
    }
    i += n;
  }
}

void DDDropBatches() {
  for (auto* list : {&g_batches, &g_spareBatches})
    for (auto& b : *list) {
      ReleaseAndNull(b->lpIB);
      ReleaseAndNull(b->lpVB);
    }
  g_batches.clear();
  g_spareBatches.clear();
  g_fillBatchOn = false;
  g_fills.clear();
}
