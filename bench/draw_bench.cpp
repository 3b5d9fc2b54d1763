// One 640 x 480 frame of the drawing layer in each personality, at 32 and 16
// bits (Direct3D also full-screen at 16 bits, an R5G6B5 back buffer under
// A1R5G5B5 textures): a background of 32 x 32 blocks, 300, 1000 or 3000 keyed
// 32 x 32 sprites with mixed colour operations and 50 translucent quads, then
// the presentation.  Beside it the blit throughput of each personality and
// depth: one 640 x 480 blit and 300 tiles of 32 x 32 covering the frame,
// opaque and colour-keyed, each with memcpy of the frame's bytes timed in the
// same run and reported as a share of it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "data/log.h"
#include "media/batch.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "media/pixel_lock.h"
#include "media/present.h"
#include "platform/gfx/display.h"

namespace {

constexpr int kW = 640, kH = 480;

enum class Personality { DirectDraw, Direct3D, Direct3DFullScreen };

const char* NameOf(Personality p) {
  switch (p) {
    case Personality::DirectDraw: return "DirectDraw";
    case Personality::Direct3D: return "Direct3D";
    case Personality::Direct3DFullScreen: return "Direct3DFullScreen";
  }
  return "";
}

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
  DDSURFACEDATA tiles{}, sprites{}, frame{}, keyedFrame{};
  bool ok = false;
  Scene(Personality personality, int bpp) {
    SetGfxDisplay(nullptr);
    switch (personality) {
      case Personality::DirectDraw: ok = DDInit(0, nullptr, kW, kH, bpp, 0, 0, 1, 60, 0, nullptr, nullptr, 0); break;
      case Personality::Direct3D: ok = DDInit(1, nullptr, kW, kH, bpp, 0, 1, 1, 60, 0, nullptr, nullptr, 0); break;
      case Personality::Direct3DFullScreen:
        ok = DDInit(1, nullptr, kW, kH, bpp, 0, 0, 1, 60, 0, nullptr, nullptr, 0);
        break;
    }
    if (!ok) return;
    g_dwTransmit = TransmitFor(bpp);
    const DTMEMORYTYPE rt = DTMEMORYTYPE_VIDEO_RT;
    ok = DDCreateSurface(&tiles, 256, 256, 0, 0, rt, 0, 0) && DDCreateSurface(&sprites, 256, 256, 1, 0, rt, 0, 0) &&
         DDCreateSurface(&frame, kW, kH, 0, 0, rt, 0, 0) && DDCreateSurface(&keyedFrame, kW, kH, 1, 0, rt, 0, 0);
    PaintSheet(&tiles, false);
    PaintSheet(&sprites, true);
    PaintSheet(&frame, false);
    PaintSheet(&keyedFrame, true);
  }
  ~Scene() {
    DDReleaseSurface(&tiles);
    DDReleaseSurface(&sprites);
    DDReleaseSurface(&frame);
    DDReleaseSurface(&keyedFrame);
    DDEnd();
  }
  static bool D3D() { return lpDTCon != nullptr; }
  void Present() {
    if (D3D()) {
      DDFlip(0, 0, nullptr);
    } else {
      RECT rc{0, 0, kW, kH};
      PrimarySD.lpDDS->lpSurface->Blt(&rc, BackBuffer.lpDDS->lpSurface, &rc, DDBLT_WAIT, nullptr);
    }
  }
  void Frame(int spriteCount) {
    const bool d3d = D3D();
    DDBeginBatch(1);
    for (int y = 0; y < kH; y += 32)
      for (int x = 0; x < kW; x += 32) DDBlt(&BackBuffer, x, y, 32, 32, &tiles, (x & 255), (y & 255), 0);
    static const D3DTEXTUREOP ops[3] = {D3DTOP_MODULATE, D3DTOP_ADD, D3DTOP_MODULATE2X};
    for (int i = 0; i < spriteCount; ++i) {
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
    Present();
  }
  // The whole back buffer in one blit, or in 32 x 32 tiles from a 256 x 256
  // sheet; keyed blits take the sheets with transparent borders.
  void Blits(bool keyed, bool tiled) {
    DDBeginBatch(1);
    if (tiled) {
      DDSURFACEDATA* sheet = keyed ? &sprites : &tiles;
      for (int y = 0; y < kH; y += 32)
        for (int x = 0; x < kW; x += 32) DDBlt(&BackBuffer, x, y, 32, 32, sheet, (x & 255), (y & 255), keyed);
    } else {
      DDBlt(&BackBuffer, 0, 0, kW, kH, keyed ? &keyedFrame : &frame, 0, 0, keyed);
    }
    DDEndBatch();
  }
};

void RunFrames(benchmark::State& state, Personality personality) {
  const int bpp = static_cast<int>(state.range(0));
  const int sprites = static_cast<int>(state.range(1));
  Scene scene(personality, bpp);
  if (!scene.ok) {
    state.SkipWithError("the drawing layer could not be set up");
    return;
  }
  bench::MinTimer timer;
  for (auto _ : state) timer.Time([&] { scene.Frame(sprites); });
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  bench::ReportMin(state, timer, static_cast<size_t>(kW) * kH * static_cast<size_t>(bpp / 8));
}

void RunBlits(benchmark::State& state, Personality personality, int bpp, bool keyed, bool tiled) {
  Scene scene(personality, bpp);
  if (!scene.ok) {
    state.SkipWithError("the drawing layer could not be set up");
    return;
  }
  bench::MinTimer timer;
  for (auto _ : state) timer.Time([&] { scene.Blits(keyed, tiled); });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * (bpp / 8));
  bench::ReportMin(state, timer, static_cast<size_t>(kW) * kH * static_cast<size_t>(bpp / 8));
}

void Register() {
  const Personality personalities[] = {Personality::DirectDraw, Personality::Direct3D,
                                       Personality::Direct3DFullScreen};
  for (Personality p : personalities) {
    auto* frame = benchmark::RegisterBenchmark((std::string("BM_Frame") + NameOf(p)).c_str(),
                                               [p](benchmark::State& s) { RunFrames(s, p); });
    frame->ArgNames({"bpp", "sprites"})->Unit(benchmark::kMillisecond);
    for (int sprites : {300, 1000, 3000}) {
      // Full screen differs from the window only at 16 bits.
      if (p != Personality::Direct3DFullScreen) frame->Args({32, sprites});
      frame->Args({16, sprites});
    }
  }
  for (Personality p : personalities)
    for (int bpp : {32, 16}) {
      if (p == Personality::Direct3DFullScreen && bpp == 32) continue;
      for (bool keyed : {false, true})
        for (bool tiled : {false, true}) {
          const std::string name = std::string("BM_Blit/") + NameOf(p) + "/" + std::to_string(bpp) +
                                   (keyed ? "/keyed" : "/opaque") + (tiled ? "/tiles32" : "/whole");
          benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { RunBlits(s, p, bpp, keyed, tiled); })
              ->Unit(benchmark::kMicrosecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
