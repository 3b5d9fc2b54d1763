// One play step of a crowded stage: the hero, 1000 stage characters walking
// on the floor of a 200 × 30 stage and 1000 shots fired at the start in four
// formations (straight, waves, homing, aimed), by one of the characters at
// the hero (/0) or by the hero into the crowd (/1), where they hit and
// defeat.  The step moves everything, tests it against the blocks and
// collides the groups.
// CrowdOnScreenStep puts the same crowd on a stage of one screen, so that
// every character acts in every step; CrowdSizeOnScreenStep does so with 300,
// 1000 and 3000 characters (shots by the hero), to show how the step grows
// with the characters on screen.
// The first 120 steps are timed (two seconds of play: the shots are still
// out), the same steps every run; min_ms is the fastest of them, and the
// counters tell what was left at the end.
#include <benchmark/benchmark.h>

#include "bench/bench_timing.h"
#include "bench/play_fixture.h"

namespace {

constexpr int kMapW = 200;
constexpr int kMapH = 30;
constexpr int kCharas = 1000;
constexpr int kSteps = 120;

// `width` × `height`: the crowd spread over a stage mostly off screen, or
// all of it on one screen (where every character runs its step).
void CrowdStep(benchmark::State& state, int width, int height, int crowd = kCharas, bool byHero = false) {
  bench::MinTimer timer;
  double shots = 0, charas = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      bench::PlayStage stage(width, height, crowd);
      cChara& from = !byHero && state.range(0) == 0 ? static_cast<cChara&>(g_lstStageChara.front()) : g_vecHero.front();
      bench::FireFourFormations(stage.scene.m_lstShot, from);
      if (stage.scene.m_lstShot.size() != 1000) state.SkipWithError("the formations did not fire 1000 shots");
      state.ResumeTiming();
      for (int i = 0; i < kSteps; ++i) {
        timer.Time([&] {
          stage.scene.m_nStep = 2;  // not the first step of a frame: no removals by area
          benchmark::DoNotOptimize(stage.scene.RunStep());
        });
      }
      state.PauseTiming();
      shots = static_cast<double>(stage.scene.m_lstShot.size());
      charas = static_cast<double>(g_lstStageChara.size());
    }
    state.ResumeTiming();
  }
  bench::ReportMin(state, timer);
  // The mean of all timed steps, in seconds.
  state.counters["per_step"] = benchmark::Counter(static_cast<double>(kSteps) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["shots_left"] = shots;
  state.counters["charas_left"] = charas;
}
void CrowdPlayStep(benchmark::State& state) { CrowdStep(state, kMapW, kMapH); }
BENCHMARK(CrowdPlayStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void CrowdOnScreenStep(benchmark::State& state) { CrowdStep(state, 20, 15); }
BENCHMARK(CrowdOnScreenStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void CrowdSizeOnScreenStep(benchmark::State& state) {
  CrowdStep(state, 20, 15, static_cast<int>(state.range(0)), true);
}
BENCHMARK(CrowdSizeOnScreenStep)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
