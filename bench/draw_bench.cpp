// One 640 x 480 frame of the drawing layer in each personality, at 32 and 16
// bits: a background of 32 x 32 blocks, 300 keyed 32 x 32 sprites with mixed
// colour operations and 50 translucent quads, then the presentation; beside
// it a plain memcpy of the frame's pixels for comparison.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "data/log.h"
#include "media/batch.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "media/pixel_lock.h"
#include "media/present.h"
#include "platform/gfx/display.h"

namespace {

constexpr int kW = 640, kH = 480;

// The transparent colour of DirectDraw surfaces at each depth (magenta).
DWORD TransmitFor(int bpp) { return bpp == 16 ? 0xF81Fu : 0x00FF00FFu; }

// Fills a surface through the layer's lock at its depth: tiles of varied
// colours, and in a keyed sheet a transparent border around every 32 x 32
// cell.  Direct3D sheets carry alpha (A8R8G8B8 or A1R5G5B5), DirectDraw ones
// the mode's format (X8R8G8B8 or R5G6B5).
void PaintSheet(DDSURFACEDATA* sd, bool keyed) {
  DDPixelLock lock(sd);
  if (!lock.Locked() || (lock.nBytesPerPixel != 4 && lock.nBytesPerPixel != 2)) return;
  const bool d3d = lpDTCon != nullptr;
  for (int y = 0; y < sd->nHeight; ++y)
    for (int x = 0; x < sd->nWidth; ++x) {
      const bool hole = keyed && ((x & 31) < 4 || (x & 31) > 27 || (y & 31) < 4 || (y & 31) > 27);
      const DWORD r = (x * 7) & 0xFF, g = (y * 5) & 0xFF, b = (x + y) & 0xFF;
      BYTE* p = lock.bits + static_cast<size_t>(y) * lock.nPitch + static_cast<size_t>(x) * lock.nBytesPerPixel;
      if (lock.nBytesPerPixel == 4) {
        const DWORD v = hole ? (d3d ? 0u : g_dwTransmit) : (d3d ? 0xFF000000u : 0u) | r << 16 | g << 8 | b;
        std::memcpy(p, &v, 4);
      } else {
        const WORD opaque = d3d ? static_cast<WORD>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3)
                                : static_cast<WORD>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        const WORD v = hole ? static_cast<WORD>(d3d ? 0u : g_dwTransmit) : opaque;
        std::memcpy(p, &v, 2);
      }
    }
}

struct Scene {
  DDSURFACEDATA tiles{}, sprites{};
  bool ok = false;
  Scene(bool d3d, int bpp) {
    SetGfxDisplay(nullptr);
    ok = d3d ? DDInit(1, nullptr, kW, kH, bpp, 0, 1, 1, 60, 0, nullptr, nullptr, 0)
             : DDInit(0, nullptr, kW, kH, bpp, 0, 0, 1, 60, 0, nullptr, nullptr, 0);
    if (!ok) return;
    g_dwTransmit = TransmitFor(bpp);
    const DTMEMORYTYPE rt = DTMEMORYTYPE_VIDEO_RT;
    ok = DDCreateSurface(&tiles, 256, 256, 0, 0, rt, 0, 0) && DDCreateSurface(&sprites, 256, 256, 1, 0, rt, 0, 0);
    PaintSheet(&tiles, false);
    PaintSheet(&sprites, true);
  }
  ~Scene() {
    DDReleaseSurface(&tiles);
    DDReleaseSurface(&sprites);
    DDEnd();
  }
  void Frame() {
    const bool d3d = lpDTCon != nullptr;
    DDBeginBatch(1);
    for (int y = 0; y < kH; y += 32)
      for (int x = 0; x < kW; x += 32) DDBlt(&BackBuffer, x, y, 32, 32, &tiles, (x & 255), (y & 255), 0);
    static const D3DTEXTUREOP ops[3] = {D3DTOP_MODULATE, D3DTOP_ADD, D3DTOP_MODULATE2X};
    for (int i = 0; i < 300; ++i) {
      const int x = (i * 97) % (kW - 16) - 16, y = (i * 61) % (kH - 16) - 16;
      const DDBLTSTATE state{0xFF000000u | static_cast<DWORD>(i * 0x010203), ops[i % 3]};
      DDBltWithStates(&BackBuffer, x, y, 32, 32, &sprites, (i % 8) * 32, ((i / 8) % 8) * 32, 1, &state);
    }
    if (d3d) {
      DDSetBltColor(0x80FFFFFF);
      DDSetAlphaOp(D3DTOP_MODULATE);
    }
    for (int i = 0; i < 50; ++i)
      DDBltEx(&BackBuffer, (i * 131) % (kW - 64), (i * 71) % (kH - 64), 64, 64, &tiles, 0, 0, 32, 32, 0);
    if (d3d) {
      DDResetBltColor();
      DDResetAlphaOp();
    }
    DDEndBatch();
    if (d3d) {
      DDFlip(0, 0, nullptr);
    } else {
      RECT rc{0, 0, kW, kH};
      PrimarySD.lpDDS->lpSurface->Blt(&rc, BackBuffer.lpDDS->lpSurface, &rc, DDBLT_WAIT, nullptr);
    }
  }
};

void RunFrames(benchmark::State& state, bool d3d) {
  Scene scene(d3d, static_cast<int>(state.range(0)));
  if (!scene.ok) {
    state.SkipWithError("the drawing layer could not be set up");
    return;
  }
  for (auto _ : state) scene.Frame();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameDirect3D(benchmark::State& state) { RunFrames(state, true); }
void BM_FrameDirectDraw(benchmark::State& state) { RunFrames(state, false); }

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<std::uint32_t> a(static_cast<size_t>(kW) * kH, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FrameDirect3D)->ArgName("bpp")->Arg(32)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDirectDraw)->ArgName("bpp")->Arg(32)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
