// Loading and saving the largest stage the editor makes: 512 × 512 cells,
// every cell holding a block, a character (with a flow of one command) and an
// item.  Besides the times (min_ms, the fastest pass), each benchmark reports
// the process's resident memory after the run and its peak (VmHWM) in MB; the
// peak is started anew before each benchmark, so the save's figure is the
// save's own and not the load's before it.
//
// The same size of stage with fields that differ from cell to cell (names of
// several lengths, numbers, flows of one to three commands with parameters,
// item commands) is also loaded the way a program meets it: in a new
// process, whose allocator has no memory yet.  Each pass starts this program
// again with `--load-stage FILE`, which loads the file once and prints the
// milliseconds the load took; min_ms is the fastest load, process_ms the
// fastest whole run of the new process (start, load, exit), peak_MB the new
// process's peak memory, and cell_bytes, flow_bytes and cmd_bytes the sizes
// of the records a cell is made of.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "bench/bench_process.h"
#include "bench/bench_timing.h"
#include "data/cmd_kinds.h"
#include "data/database.h"
#include "data/palette.h"
#include "data/record.h"
#include "data/stage.h"

namespace {

constexpr int kSize = 512;
constexpr const char* kPath = "bench.stg4_981";
constexpr const char* kSavePath = "bench_saved.stg4_981";
constexpr const char* kVariedPath = "bench_varied.stg4_981";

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

// A stage of kSize × kSize cells whose blocks, characters and items differ
// from cell to cell.
void MakeVariedStageFile() {
  SetRecordVersion(kDataVersion, false);
  g_Database.m_vecBgm.resize(2);
  auto stage = std::make_unique<cEdStage>();
  stage->SetSize(kSize, kSize, 0, 0);
  stage->m_strName = "いろいろ";
  char name[64];
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const int k = y * kSize + x;
      const auto i = static_cast<size_t>(stage->CellIndex(x, y));
      cEdBlock& block = stage->m_vBlockMap[i];
      block.m_nGraphicNo = static_cast<std::int16_t>(1 + k % 97);
      block.m_nGraphicFrame = static_cast<std::int16_t>(k % 4);
      block.m_nHitType = static_cast<std::uint8_t>(k % 3);
      // Names of a few bytes, and some longer than a short text keeps inline.
      std::snprintf(name, sizeof(name), k % 5 == 0 ? "ブロック%d番の足場" : "B%d", k);
      block.m_strName = name;
      cEdChara& chara = stage->m_vCharaMap[i];
      chara.m_nGraphicNo = static_cast<std::int16_t>(30 + k % 41);
      chara.m_nHP = 10 + k % 90;
      chara.m_nScore = k;
      std::snprintf(name, sizeof(name), k % 3 == 0 ? "敵キャラ%d号・見張り役" : "敵%d", k);
      chara.m_strName = name;
      chara.m_vFlow.resize(static_cast<size_t>(1 + k % 3));
      for (size_t f = 0; f < chara.m_vFlow.size(); ++f) {
        cEdFlow& flow = chara.m_vFlow[f];
        flow.m_nTiming = static_cast<std::uint8_t>((k + f) % 5);
        flow.m_vCmd.resize(1 + (k + f) % 2);
        for (cEdCmd& cmd : flow.m_vCmd) {
          cmd.m_nFamily = kCmdFamilyChara;
          cmd.m_nTime = static_cast<std::int16_t>(k % 20);
        }
      }
      cEdItem& item = stage->m_vItemMap[i];
      item.m_nGraphicNo = static_cast<std::int16_t>(1 + k % 13);
      item.m_nSound = static_cast<std::int16_t>(k % 2);
      std::snprintf(name, sizeof(name), k % 7 == 0 ? "コイン%d枚ぶんの袋" : "I%d", k);
      item.m_strName = name;
      item.m_vCmd.resize(static_cast<size_t>(k % 2));
      for (cEdCmd& cmd : item.m_vCmd) cmd.m_nFamily = kCmdFamilyItem;
    }
  }
  if (!stage->Save(kVariedPath)) std::fprintf(stderr, "could not write %s\n", kVariedPath);
  stage.reset();
  malloc_trim(0);
}

// The child's part: loads the file once and prints the milliseconds taken and
// the process's peak resident memory in MB.
int LoadStageOnce(const char* path) {
  SetRecordVersion(kDataVersion, false);
  auto stage = std::make_unique<cEdStage>();
  bench::MinTimer timer;
  bool ok = false;
  timer.Time([&] { ok = stage->Load(path); });
  benchmark::DoNotOptimize(stage->m_vCharaMap.data());
  if (!ok) return 1;
  std::printf("%.6f %.1f\n", timer.Min() * 1e3, StatusMB("VmHWM"));
  return 0;
}

void BM_LoadVariedStageInNewProcess(benchmark::State& state) {
  double fastestLoad = std::numeric_limits<double>::infinity();
  double fastestProcess = std::numeric_limits<double>::infinity();
  double peak = 0;
  for (auto _ : state) {
    bench::ChildRun run;
    if (!bench::RunSelf({"--load-stage", kVariedPath}, run)) {
      state.SkipWithError("the new process could not load the stage");
      return;
    }
    size_t end = 0;
    fastestLoad = std::min(fastestLoad, std::stod(run.firstLine, &end));
    peak = std::stod(run.firstLine.substr(end));
    fastestProcess = std::min(fastestProcess, run.whole * 1e3);
  }
  state.counters["min_ms"] = fastestLoad;
  state.counters["process_ms"] = fastestProcess;
  state.counters["peak_MB"] = peak;
  // Where the memory of a cell goes: the three records of a cell, and a flow
  // and a command, each without what it allocates.
  state.counters["cell_bytes"] = static_cast<double>(sizeof(cEdBlock) + sizeof(cEdChara) + sizeof(cEdItem));
  state.counters["flow_bytes"] = static_cast<double>(sizeof(cEdFlow));
  state.counters["cmd_bytes"] = static_cast<double>(sizeof(cEdCmd));
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(kVariedPath)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadVariedStageInNewProcess)->Unit(benchmark::kMillisecond)->Iterations(7);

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
  if (argc == 3 && std::strcmp(argv[1], "--load-stage") == 0) return LoadStageOnce(argv[2]);
  BenchFolder folder;
  MakeStageFile();
  MakeVariedStageFile();
  std::printf("after making the file: rss %.1f MB\n", StatusMB("VmRSS"));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
