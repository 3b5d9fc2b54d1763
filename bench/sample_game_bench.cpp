// The sample game as the game program runs it, in this process on the
// headless host: start-up in the sample's folder up to the first title frame,
// and frames of its busiest stage (the one with the most characters and
// items) entered as a stage started directly.
//
//   StartUpToTitle      window, start-up (settings, project, pictures, fonts,
//                       sounds, music, world map) and the first title frame,
//                       presented; both as a user meets it and again in a
//                       process that has started once, pass by pass in turn
//                       so that both meet the same machine:
//                         min_ms      the fastest start of a new process to
//                                     its title: this program run again with
//                                     `--start-to-title FOLDER` (it links the
//                                     libraries the game links), which prints
//                                     a line once its first title frame is
//                                     presented; the cache folder holds what
//                                     the start before kept (font baselines),
//                                     as for every start but a user's first
//                                     first_ms    the same with an empty cache
//                                     folder: a user's first start
//                         warm_ms     the fastest start in this process, shut
//                                     down again between passes (untimed):
//                                     what is made once per process and kept
//                                     (fonts, their baselines, fontconfig's
//                                     set) is no longer paid here
//                         process_ms  the fastest whole new process (start,
//                                     title, shut-down, exit), as min_ms
//                       The cache folder is one of the benchmark's own
//                       (XDG_CACHE_HOME), never the user's.
//   SampleStageDraw     the play scene's frame drawn and presented
//   SampleStageStep     the steps of one frame (every character, item and
//                       shot moved, hit-tested and collided)
//   SampleStageFrame    one whole frame of play with no input: the state's
//                       steps, the drawing and the present
//
// The stage benchmarks run 600 frames from the stage's start (ten seconds of
// play), the same frames every run; min_ms is the fastest frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "bench/bench_process.h"
#include "bench/bench_timing.h"
#include "data/program.h"
#include "data/stage.h"
#include "game/game_main.h"
#include "game/scene_manager.h"
#include "game/shell_state.h"
#include "game/start_stage.h"
#include "media/present.h"
#include "play/play_scene.h"
#include "play/stage_play_load.h"
#include "platform/fs/files.h"
#include "platform/host/host.h"
#include "platform/win/geometry.h"
#include "platform/win/messaging.h"
#include "tools/sample_game.h"

namespace {

constexpr int kStageFrames = 600;

std::string g_project;
std::string g_cacheFolder;  // XDG_CACHE_HOME of the benchmark and its children
std::string g_busiestStage;
int g_busiestCount = 0;

// Takes the messages a shut-down left (the window's quit among them).
void DrainMessages() {
  MSG msg{};
  for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
    if (msg.message != WM_QUIT) DispatchMessageA(&msg);
}

// The game's start-up in the sample's folder; false when it failed.
bool StartGame() {
  if (!SetCurrentDirectoryA(g_project.c_str())) return false;
  SetProgramKind(ProgramKind::Game);
  HWND wnd = CreateGameWindow();
  if (wnd && GameStartup("", SW_SHOWNORMAL)) {
    g_bStarted = true;
    return true;
  }
  const std::vector<int>& steps = StartupTrace();
  std::fprintf(stderr, "start-up stopped after its step %d\n", steps.empty() ? 0 : steps.back());
  return false;
}

void StopGame() {
  g_SceneManager.DestroyAll();
  GameShutdown();
  DestroyGameWindow();
  DrainMessages();
  g_bStarted = false;
  g_bDirectStage = false;
  g_SceneManager.m_nScene = kSceneTitle;
}

// One frame of the scene manager's current scene, without the pacing of the
// game loop.
void SceneFrame() {
  g_SceneManager.Switch(g_SceneManager.m_nScene);
  if (cScene* s = g_SceneManager.Scene(g_SceneManager.m_nScene)) s->Frame();
}

// The game started in this process up to its first title frame, and left
// running; false when it failed.
bool StartToTitleHere() {
  bool ok = StartGame();
  // The game loop's first frame: the title made, drawn and presented.
  if (ok) ok = g_SceneManager.Frame() && g_SceneManager.Scene(kSceneTitle) != nullptr;
  return ok;
}

// The child's part: the game started in `folder` up to its first title
// frame; prints a line then, shuts down and ends.
int StartToTitleOnce(const char* folder) {
  setenv("MIRELUNE_HOST", "headless", 1);
  InitHost();
  g_project = folder;
  const bool ok = StartToTitleHere();
  if (ok) {
    std::printf("title\n");
    std::fflush(stdout);
  }
  if (g_bStarted) StopGame();
  ShutdownHost();
  return ok ? 0 : 1;
}

void StartUpToTitle(benchmark::State& state) {
  double fastestNew = std::numeric_limits<double>::infinity();
  double fastestFirst = std::numeric_limits<double>::infinity();
  double fastestProcess = std::numeric_limits<double>::infinity();
  bench::MinTimer warm;
  for (auto _ : state) {
    // A user's first start, with nothing in the cache folder, then the
    // start after it.
    std::error_code ignored;
    std::filesystem::remove_all(g_cacheFolder, ignored);
    bench::ChildRun first, run;
    if (!bench::RunSelf({"--start-to-title", g_project}, first) ||
        !bench::RunSelf({"--start-to-title", g_project}, run)) {
      state.SkipWithError("the new game process did not reach its title");
      return;
    }
    fastestFirst = std::min(fastestFirst, first.toFirstLine * 1e3);
    fastestNew = std::min(fastestNew, run.toFirstLine * 1e3);
    fastestProcess = std::min(fastestProcess, run.whole * 1e3);
    bool ok = false;
    warm.Time([&] { ok = StartToTitleHere(); });
    StopGame();
    if (!ok) {
      state.SkipWithError("the game did not start to its title");
      return;
    }
  }
  state.counters["min_ms"] = fastestNew;
  state.counters["first_ms"] = fastestFirst;
  state.counters["warm_ms"] = warm.Min() * 1e3;
  state.counters["process_ms"] = fastestProcess;
  state.SetLabel("min_ms: a new process, first_ms: its first start, warm_ms: again in this one");
}
BENCHMARK(StartUpToTitle)->Unit(benchmark::kMillisecond)->Iterations(15);

// The started game playing the busiest stage, up to the end of its caption.
class StagePlay {
 public:
  StagePlay() {
    if (!StartGame()) return;
    if (!StartStageByPath(g_busiestStage.c_str(), 1)) return;
    g_bDirectStage = true;
    g_nGameMode = 2;
    g_nPlayMode = 3;
    g_SceneManager.m_nScene = kScenePlay;
    for (int i = 0; i < 600 && !(g_lpPlayScene && g_lpPlayScene->m_nState == 2); ++i) SceneFrame();
    m_bPlaying = g_lpPlayScene && g_lpPlayScene->m_nState == 2;
  }
  ~StagePlay() { StopGame(); }
  bool Playing() const { return m_bPlaying; }
  cPlayScene& Scene() const { return *g_lpPlayScene; }

 private:
  bool m_bPlaying = false;
};

template <class Fn>
void TimeStageFrames(benchmark::State& state, Fn frame) {
  bench::MinTimer timer;
  for (auto _ : state) {
    state.PauseTiming();
    {
      StagePlay play;
      if (!play.Playing()) {
        state.SkipWithError("the busiest stage did not start");
        break;
      }
      state.ResumeTiming();
      for (int i = 0; i < kStageFrames; ++i) timer.Time([&] { frame(play.Scene()); });
      state.PauseTiming();
      state.counters["charas_left"] = static_cast<double>(g_lstStageChara.size());
      state.counters["playing_at_end"] = play.Scene().m_nState == 2 ? 1 : 0;
    }
    state.ResumeTiming();
  }
  bench::ReportMin(state, timer);
  // The mean of all timed frames, in seconds.
  state.counters["per_frame"] = benchmark::Counter(kStageFrames * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["stage_objects"] = g_busiestCount;
  state.SetLabel(g_busiestStage);
}

void SampleStageDraw(benchmark::State& state) {
  TimeStageFrames(state, [](cPlayScene& scene) {
    scene.DrawFrame(true, false, true, true);
    DDFlip(0, 0, nullptr);
  });
}
BENCHMARK(SampleStageDraw)->Unit(benchmark::kMillisecond)->Iterations(3);

void SampleStageStep(benchmark::State& state) {
  TimeStageFrames(state, [](cPlayScene& scene) {
    const int steps = g_Stage.m_nHitSteps > 0 ? g_Stage.m_nHitSteps : 1;
    for (int i = 1; i <= steps; ++i) {
      scene.m_nStep = i;
      benchmark::DoNotOptimize(scene.RunStep());
    }
  });
}
BENCHMARK(SampleStageStep)->Unit(benchmark::kMillisecond)->Iterations(3);

void SampleStageFrame(benchmark::State& state) {
  TimeStageFrames(state, [](cPlayScene& scene) {
    scene.Frame();
    DDFlip(0, 0, nullptr);
  });
}
BENCHMARK(SampleStageFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// Writes the sample into a fresh folder and finds its stage with the most
// characters and items.
bool PrepareSample() {
  char folder[] = "/tmp/mirelune-sample-bench-XXXXXX";
  if (!mkdtemp(folder)) return false;
  g_project = folder;
  std::string error;
  if (!sample::WriteSampleGame(std::string(MIRELUNE_SOURCE_DIR) + "/assets/content", g_project, error)) {
    std::fprintf(stderr, "the sample could not be written: %s\n", error.c_str());
    return false;
  }
  if (!StartGame()) return false;
  for (int i = 0; i < sample::kSampleStageCount; ++i) {
    if (!LoadStageForPlay(sample::kSampleStages[i], 1, nullptr, nullptr)) continue;
    const int count = static_cast<int>(g_Stage.m_vCharaMap.size() + g_Stage.m_vItemMap.size());
    if (count > g_busiestCount) {
      g_busiestCount = count;
      g_busiestStage = sample::kSampleStages[i];
    }
  }
  StopGame();
  return !g_busiestStage.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--start-to-title") == 0) return StartToTitleOnce(argv[2]);
  setenv("MIRELUNE_HOST", "headless", 1);
  InitHost();
  benchmark::Initialize(&argc, argv);
  char cache[] = "/tmp/mirelune-bench-cache-XXXXXX";
  if (!mkdtemp(cache)) return 1;
  g_cacheFolder = cache;
  setenv("XDG_CACHE_HOME", cache, 1);
  if (!PrepareSample()) {
    std::fprintf(stderr, "the sample game could not be prepared\n");
    std::error_code ignored;
    std::filesystem::remove_all(g_cacheFolder, ignored);
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ShutdownHost();
  std::error_code ignored;
  std::filesystem::remove_all(g_project, ignored);
  std::filesystem::remove_all(g_cacheFolder, ignored);
  return 0;
}
