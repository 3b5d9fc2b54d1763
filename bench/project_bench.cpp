// Loading and saving a whole project: the default template as the editor
// loads and saves it, and a database whose ten lists hold 1000 entries each.
// Besides the times, each benchmark reports the process's resident memory
// after the run and its peak (VmHWM), in MB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/cmd_params.h"
#include "data/database.h"
#include "data/msgbox.h"
#include "data/option_tables.h"
#include "data/program.h"
#include "data/project.h"
#include "data/record.h"
#include "platform/fs/files.h"

namespace {

constexpr int kEntries = 1000;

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

void ReportMemory(benchmark::State& state) {
  state.counters["rss_MB"] = StatusMB("VmRSS");
  state.counters["peak_MB"] = StatusMB("VmHWM");
}

int CountBox(const char*, const char*, UINT) { return IDOK; }

// A folder of its own holding a project made from the template, the current
// folder while the benchmarks run.
struct BenchFolder {
  std::filesystem::path path;
  std::filesystem::path previous;
  BenchFolder() {
    previous = std::filesystem::current_path();
    path = std::filesystem::temp_directory_path() / ("mirelune_project_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    std::filesystem::current_path(path);
    SetMessageBoxHandler(&CountBox);
    SetProgramKind(ProgramKind::Editor);
    SetRecordVersion(kDataVersion, false);
    InitCmdParamTable();
    InitScrollFlagDescs();
    if (!WriteDefaultTemplate()) std::fprintf(stderr, "could not write the template\n");
    std::filesystem::rename("default", "data");
  }
  ~BenchFolder() {
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

void BM_LoadDefaultProject(benchmark::State& state) {
  Folder();
  for (auto _ : state) {
    if (!LoadEditorProject()) state.SkipWithError("load failed");
  }
  ReportMemory(state);
}
BENCHMARK(BM_LoadDefaultProject)->Unit(benchmark::kMillisecond);

void BM_SaveDefaultProject(benchmark::State& state) {
  Folder();
  if (!LoadEditorProject()) state.SkipWithError("load failed");
  for (auto _ : state) {
    if (!SaveProject()) state.SkipWithError("save failed");
  }
  ReportMemory(state);
}
BENCHMARK(BM_SaveDefaultProject)->Unit(benchmark::kMillisecond);

// The ten lists at 1000 entries each, every entry as its class makes it.
void FillDatabase(cEdDatabase& db) {
  db.m_vecAnimeSet.resize(kEntries);
  db.m_vecAnime.resize(kEntries);
  db.m_vecCharaExcBmp.resize(kEntries);
  db.m_vecSwordType.resize(kEntries);
  db.m_vecEffect.resize(kEntries);
  db.m_vecCharaEffect.resize(kEntries);
  db.m_vecScrEffect.resize(kEntries);
  db.m_vecPicture.resize(kEntries);
  db.m_vecSound.resize(kEntries);
  db.m_vecBgm.resize(kEntries);
}

void BM_SaveDatabase1000(benchmark::State& state) {
  Folder();
  FillDatabase(g_Database);
  for (auto _ : state) {
    if (!g_Database.SaveFiles(0)) state.SkipWithError("save failed");
  }
  ReportMemory(state);
}
BENCHMARK(BM_SaveDatabase1000)->Unit(benchmark::kMillisecond);

void BM_LoadDatabase1000(benchmark::State& state) {
  Folder();
  FillDatabase(g_Database);
  if (!g_Database.SaveFiles(0)) state.SkipWithError("save failed");
  for (auto _ : state) {
    g_Database = cEdDatabase();
    if (!g_Database.LoadFiles()) state.SkipWithError("load failed");
  }
  ReportMemory(state);
  state.counters["anime_sets"] = static_cast<double>(g_Database.m_vecAnimeSet.size());
}
BENCHMARK(BM_LoadDatabase1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
