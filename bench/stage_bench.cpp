// Loading and saving the largest stage the editor makes: 512 × 512 cells,
// every cell holding a block, a character (with a flow of one command) and an
// item.  Besides the times (min_ms, the fastest pass), each benchmark reports
// the process's resident memory after the run and its peak (VmHWM) in MB; the
// peak is started anew before each benchmark, so the save's figure is the
// save's own and not the load's before it.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_timing.h"
#include "data/database.h"
#include "data/palette.h"
#include "data/record.h"
#include "data/stage.h"

namespace {

constexpr int kSize = 512;
constexpr const char* kPath = "bench.stg4_981";
constexpr const char* kSavePath = "bench_saved.stg4_981";

// A value of /proc/self/status in MB ("VmRSS", "VmHWM").
double StatusMB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t keyLength = std::strlen(key);
  while (std::getline(status, line)) {
    if (line.compare(0, keyLength, key) == 0 && line.size() > keyLength && line[keyLength] == ':')
      return std::stod(line.substr(keyLength + 1)) / 1024.0;  // kB
  }
  return 0;
}

// Starts the peak (VmHWM) anew from the present resident memory.
void ResetPeak() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

void ReportMemory(benchmark::State& state) {
  state.counters["rss_MB"] = StatusMB("VmRSS");
  state.counters["peak_MB"] = StatusMB("VmHWM");
}

// A folder of its own, the current folder while the benchmarks run.
struct BenchFolder {
  std::filesystem::path path;
  std::filesystem::path previous;
  BenchFolder() {
    previous = std::filesystem::current_path();
    path = std::filesystem::temp_directory_path() / ("mirelune_stage_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    std::filesystem::current_path(path);
  }
  ~BenchFolder() {
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// Writes the full stage file once.  The stage is built and freed before any
// benchmark runs, so the memory figures show what loading takes.
void MakeStageFile() {
  SetRecordVersion(kDataVersion, false);
  g_Database.m_vecBgm.resize(2);
  auto stage = std::make_unique<cEdStage>();
  stage->SetSize(kSize, kSize, 0, 0);
  stage->m_strName = "最大";
  cEdBlock block;
  block.m_nGraphicNo = 12;
  block.m_strName = "ブロック";
  cEdChara chara;
  chara.m_nGraphicNo = 30;
  chara.m_strName = "敵キャラ";
  chara.m_vFlow.resize(1);
  chara.m_vFlow[0].m_vCmd.resize(1);
  cEdItem item;
  item.m_nGraphicNo = 4;
  item.m_strName = "コイン";
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const auto i = static_cast<size_t>(stage->CellIndex(x, y));
      stage->m_vBlockMap[i] = block;
      stage->m_vCharaMap[i] = chara;
      stage->m_vItemMap[i] = item;
    }
  }
  if (!stage->Save(kPath)) std::fprintf(stderr, "could not write %s\n", kPath);
  stage.reset();
  malloc_trim(0);
}

// Each load starts from a new stage; stage_MB is what the loaded stage adds
// to the resident memory.
void BM_LoadFullStage(benchmark::State& state) {
  std::unique_ptr<cEdStage> stage;
  double added = 0;
  bench::MinTimer timer;
  ResetPeak();
  for (auto _ : state) {
    state.PauseTiming();
    stage.reset();
    malloc_trim(0);
    stage = std::make_unique<cEdStage>();
    const double before = StatusMB("VmRSS");
    state.ResumeTiming();
    timer.Time([&] {
      if (!stage->Load(kPath)) state.SkipWithError("load failed");
    });
    benchmark::DoNotOptimize(stage->m_vCharaMap.data());
    state.PauseTiming();
    added = StatusMB("VmRSS") - before;
    state.ResumeTiming();
  }
  ReportMemory(state);
  bench::ReportMin(state, timer);
  state.counters["stage_MB"] = added;
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(kPath)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadFullStage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveFullStage(benchmark::State& state) {
  auto stage = std::make_unique<cEdStage>();
  if (!stage->Load(kPath)) {
    state.SkipWithError("load failed");
    return;
  }
  malloc_trim(0);
  ResetPeak();
  const double before = StatusMB("VmRSS");
  bench::MinTimer timer;
  for (auto _ : state) {
    timer.Time([&] {
      if (!stage->Save(kSavePath)) state.SkipWithError("save failed");
    });
  }
  ReportMemory(state);
  bench::ReportMin(state, timer);
  // What the save adds to the loaded stage at its peak.
  state.counters["save_peak_MB"] = StatusMB("VmHWM") - before;
}
BENCHMARK(BM_SaveFullStage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  BenchFolder folder;
  MakeStageFile();
  std::printf("after making the file: rss %.1f MB\n", StatusMB("VmRSS"));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
