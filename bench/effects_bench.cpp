// The pixel effects over a full 640 x 480 frame in each personality at 32
// bits, as the play scene's screen effects and the character effects use
// them: blur of radius 4, mosaic of 8 x 8 blocks, colour blend at level 2,
// the half-transparent blit, the screen lens and the screen rotation.  In
// Direct3D the source is a render-target copy of the screen (the colour
// blend, the half-transparent blit and the rotation then draw a quad) or a
// system-memory texture (their pixel forms).  Each reports its fastest pass
// and memcpy of the frame's bytes timed in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/bench_timing.h"
#include "data/log.h"
#include "media/dd_state.h"
#include "media/pixel_effects.h"
#include "media/pixel_lock.h"
#include "platform/gfx/display.h"

namespace {

constexpr int kW = 640, kH = 480;

void Paint(DDSURFACEDATA* sd) {
  DDPixelLock lock(sd);
  if (!lock.Locked()) return;
  const int pitch = lock.PitchPixels();
  auto* px = reinterpret_cast<DWORD*>(lock.bits);
  for (int y = 0; y < sd->nHeight; ++y)
    for (int x = 0; x < sd->nWidth; ++x)
      px[static_cast<size_t>(y) * pitch + x] = (lpDTCon ? 0xFF000000u : 0u) |
                                               static_cast<DWORD>((x * 7) & 0xFF) << 16 |
                                               static_cast<DWORD>((y * 5) & 0xFF) << 8 | static_cast<DWORD>((x + y) & 0xFF);
}

struct Layer {
  DDSURFACEDATA copy{};
  bool ok = false;
  Layer(bool d3d, bool systemSource) {
    SetGfxDisplay(nullptr);
    ok = d3d ? DDInit(1, nullptr, kW, kH, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0)
             : DDInit(0, nullptr, kW, kH, 32, 0, 0, 1, 60, 0, nullptr, nullptr, 0);
    if (!ok) return;
    g_dwTransmit = d3d ? 0 : 0x00FF00FF;
    ok = DDCreateSurface(&copy, kW, kH, 0, 1, systemSource ? DTMEMORYTYPE_SYSTEM : DTMEMORYTYPE_VIDEO_RT, 0, 0);
    Paint(&copy);
    Paint(&BackBuffer);
  }
  ~Layer() {
    DDReleaseSurface(&copy);
    DDEnd();
  }
};

enum Effect { kBlur, kMosaic, kColourBlend, kTranslucent, kLens, kRotate };

void RunEffect(benchmark::State& state, Effect effect, bool d3d, bool systemSource) {
  Layer layer(d3d, systemSource);
  if (!layer.ok) {
    state.SkipWithError("the drawing layer could not be set up");
    return;
  }
  PALETTEENTRY palette[256] = {};
  palette[31] = PALETTEENTRY{40, 240, 100, 0};
  // The screen lens's radius: sqrt 2 times the farther edge from the centre.
  const int radius = static_cast<int>(std::sqrt(2.0) * 320);
  DDSURFACEDATA* dst = &BackBuffer;
  DDSURFACEDATA* src = &layer.copy;
  bench::MinTimer timer;
  for (auto _ : state) timer.Time([&] {
    switch (effect) {
      case kBlur:
        DDBltBlur(dst, 0, 0, kW, kH, 4, 4, src, 0, 0, 1, nullptr);
        break;
      case kMosaic:
        DDBltMosaic(dst, 0, 0, kW, kH, 8, src, 0, 0, 0, nullptr);
        break;
      case kColourBlend:
        DDBltColorBlend(dst, 0, 0, kW, kH, src, 0, 0, 1, palette, g_MixTable, 31, 2, nullptr);
        break;
      case kTranslucent:
        DDBltTranslucentHalf(dst, 0, 0, kW, kH, src, 0, 0, 1, g_MixTable);
        break;
      case kLens:
        DDBltLens(dst, 320, 240, radius, 5, src, 320, 240, 0, 0, nullptr);
        break;
      case kRotate:
        DDBltRotate(dst, 320, 240, kW, kH, 320, 240, 30, src, 0, 0, 0);
        break;
    }
  });
  bench::ReportMin(state, timer, static_cast<size_t>(kW) * kH * 4);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void Register() {
  struct Named {
    const char* name;
    Effect effect;
    bool hasQuad;
  } effects[] = {{"Blur", kBlur, false},
                 {"Mosaic", kMosaic, false},
                 {"ColourBlend", kColourBlend, true},
                 {"Translucent", kTranslucent, true},
                 {"Lens", kLens, false},
                 {"Rotate", kRotate, true}};
  for (const Named& e : effects) {
    const Effect effect = e.effect;
    benchmark::RegisterBenchmark((std::string("BM_") + e.name + "/DirectDraw").c_str(),
                                 [effect](benchmark::State& s) { RunEffect(s, effect, false, true); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_") + e.name + "/Direct3D").c_str(),
                                 [effect](benchmark::State& s) { RunEffect(s, effect, true, false); })
        ->Unit(benchmark::kMillisecond);
    if (e.hasQuad)
      benchmark::RegisterBenchmark((std::string("BM_") + e.name + "/Direct3DPixelForm").c_str(),
                                   [effect](benchmark::State& s) { RunEffect(s, effect, true, true); })
          ->Unit(benchmark::kMillisecond);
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
