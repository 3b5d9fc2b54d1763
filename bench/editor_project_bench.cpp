// The editor on a project, on the headless host:
//
//   StartToMainWindow   a new process (this program started again) runs the
//                       editor's start-up in the sample game's folder, with
//                       the stage of the last exit reopened, up to its main
//                       window; timed from the start of the process to its
//                       word that the window is there (child_cpu_ms: the
//                       least processor time a child used)
//   OpenStage512        File > Open of a 512 x 512 stage full on every layer
//                       (the loader, the history, the main window made anew)
//   SaveStage512        File > Save of it over its file (the copy in
//                       data\work\ and the write)
//   UndoStep512         one undo step of all three layers on it
//   FirstStrokeAfterOpen512
//                       the first stroke of the normal pen on it right after
//                       File > Open (press and release on one cell: the undo
//                       level of all three layers and the stamp);
//                       later_stroke_ms: the fastest stroke after that one
//
// min_ms is the fastest pass.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_timing.h"
#include "data/editconfig.h"
#include "data/program.h"
#include "data/stage.h"
#include "editor/app.h"
#include "editor/app_window.h"
#include "editor/core/stage_edit.h"
#include "editor/main_window.h"
#include "platform/fs/files.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "tools/sample_game.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildFlag = "--editor-start-child=";
constexpr const char* kBigStage = "data\\stg4\\Big.stg4_981";
constexpr int kBigSize = 512;

std::string g_self;
std::string g_project;

// The sample game in a folder of its own below the system's temporary
// folder, reopening its first stage at the start; made once.
const std::string& SampleProject() {
  if (!g_project.empty()) return g_project;
  const fs::path folder = fs::temp_directory_path() / ("mirelune_editor_bench_" + std::to_string(getpid()));
  fs::remove_all(folder);
  std::string error;
  if (!sample::WriteSampleGame(std::string(MIRELUNE_SOURCE_DIR) + "/assets/content", folder.string(), error)) {
    std::fprintf(stderr, "the sample game could not be written: %s\n", error.c_str());
    std::exit(1);
  }
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  CreateDirectoryA("e_data", nullptr);
  cEditConfig config;
  config.m_strLastStage = "data\\stg4\\W1-1.stg4_981";
  config.Save("e_data\\EditConfig.dat");
  // A stage of 512 x 512 cells with something on every layer of every cell.
  cEdStage big;
  big.SetDefault();
  big.SetSize(kBigSize, kBigSize, 0, 0);
  for (int y = 0; y < kBigSize; ++y)
    for (int x = 0; x < kBigSize; ++x) {
      const size_t i = static_cast<size_t>(big.CellIndex(x, y));
      big.m_vBlockMap[i].m_nGraphicNo = static_cast<std::int16_t>(1 + (x + y) % 200);
      big.m_vItemMap[i].m_nGraphicNo = static_cast<std::int16_t>(1 + y % 100);
      if ((x + y) % 4 == 0) {
        big.m_vCharaMap[i].m_nGraphicNo = static_cast<std::int16_t>(1 + x % 100);
        big.m_vCharaMap[i].m_nControl = 1;
      }
    }
  cEdChara& player = big.m_vCharaMap[static_cast<size_t>(big.CellIndex(1, 1))];
  player.m_nGraphicNo = 1;
  player.m_nControl = 0;
  if (!big.Save(kBigStage)) {
    std::fprintf(stderr, "the 512 x 512 stage could not be written\n");
    std::exit(1);
  }
  fs::current_path(previous);
  g_project = folder.string();
  return g_project;
}

// The editor's start-up as its program runs it, up to the main window.
bool StartEditor() {
  SetProgramKind(ProgramKind::Editor);
  SetScrollBarIds(1008, 1009);
  if (!RegisterEditorWindowClass()) return false;
  const bool ok = AppInit() && g_lpMainWindow && g_lpMainWindow->m_hWnd;
  windriver::Pump();
  return ok;
}

// The child: start-up in the project, then one byte on the pipe once the
// main window is there.
int RunChild(const char* project) {
  if (!SetCurrentDirectoryA(project)) return 2;
  auto backend = std::make_unique<HeadlessBackend>();
  backend->SetScreenSize(1280, 1024);
  InstallHost(std::move(backend));
  const bool ok = StartEditor() && g_StageEdit.m_bStageOpen;
  const char word = ok ? 'y' : 'n';
  if (write(1, &word, 1) != 1) return 3;
  std::fflush(nullptr);
  _exit(ok ? 0 : 4);
}

// Start to main window in a new process, in seconds; negative on failure.
// `cpu`: the processor time the child used, start-up and exit (a figure
// that a loaded machine does not inflate).
double TimeNewProcessStart(double* cpu) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const std::string flag = kChildFlag + SampleProject();
  char* argv[] = {g_self.data(), const_cast<char*>(flag.c_str()), nullptr};
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, g_self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  char word = 0;
  const bool read1 = rc == 0 && read(fds[0], &word, 1) == 1;
  clock_gettime(CLOCK_MONOTONIC, &end);
  close(fds[0]);
  int status = 0;
  rusage usage{};
  if (rc == 0) wait4(pid, &status, 0, &usage);
  *cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  if (!read1 || word != 'y') return -1;
  return static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
}

void BM_StartToMainWindow(benchmark::State& state) {
  double fastest = 1e9, leastCpu = 1e9;
  for (auto _ : state) {
    double cpu = 0;
    const double seconds = TimeNewProcessStart(&cpu);
    leastCpu = std::min(leastCpu, cpu);
    if (seconds < 0) {
      state.SkipWithError("the editor did not start");
      return;
    }
    state.SetIterationTime(seconds);
    fastest = std::min(fastest, seconds);
  }
  state.counters["min_ms"] = fastest * 1e3;
  state.counters["child_cpu_ms"] = leastCpu * 1e3;
}
BENCHMARK(BM_StartToMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- the 512 x 512 stage in this process -------------------------------------------

HeadlessBackend* g_host = nullptr;

// The editor started once in the sample's folder, for the stage benchmarks.
bool EditorOnBigStage() {
  static bool started = false;
  if (started) return g_lpMainWindow != nullptr;
  started = true;
  auto backend = std::make_unique<HeadlessBackend>();
  g_host = backend.get();
  g_host->SetScreenSize(1280, 1024);
  InstallHost(std::move(backend));
  if (!SetCurrentDirectoryA(SampleProject().c_str()) || !StartEditor()) return false;
  return true;
}

void Command(WORD id) {
  SendMessageA(g_lpMainWindow->m_hWnd, WM_COMMAND, id, 0);
  windriver::Pump();
}

bool OpenBig() {
  g_host->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {kBigStage}});
  Command(kCmdOpen);
  return g_StageEdit.m_bStageOpen && g_Stage.m_nWidth == kBigSize;
}

void BM_OpenStage512(benchmark::State& state) {
  if (!EditorOnBigStage()) {
    state.SkipWithError("the editor did not start");
    return;
  }
  bench::MinTimer timer;
  bool opened = true;
  for (auto _ : state) timer.Time([&] { opened = OpenBig() && opened; });
  if (!opened) state.SkipWithError("the stage did not open");
  bench::ReportMin(state, timer);
}
BENCHMARK(BM_OpenStage512)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SaveStage512(benchmark::State& state) {
  if (!EditorOnBigStage() || !OpenBig()) {
    state.SkipWithError("the stage did not open");
    return;
  }
  bench::MinTimer timer;
  for (auto _ : state) {
    g_StageEdit.m_bModified = 1;
    timer.Time([] { Command(kCmdSave); });
  }
  if (g_StageEdit.m_bModified || !g_host->Boxes().empty()) state.SkipWithError("the stage was not saved");
  bench::ReportMin(state, timer);
}
BENCHMARK(BM_SaveStage512)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_UndoStep512(benchmark::State& state) {
  if (!EditorOnBigStage() || !OpenBig()) {
    state.SkipWithError("the stage did not open");
    return;
  }
  if (g_StageEdit.HistoryDepth() <= 0) {
    state.SkipWithError("the stage keeps no history");
    return;
  }
  bench::MinTimer timer;
  const size_t cell = static_cast<size_t>(g_Stage.CellIndex(100, 100));
  for (auto _ : state) {
    state.PauseTiming();
    g_lpMainWindow->PushUndo(kMaskAll);
    g_Stage.m_vBlockMap[cell].m_nGraphicNo = static_cast<std::int16_t>(g_Stage.m_vBlockMap[cell].m_nGraphicNo + 1);
    state.ResumeTiming();
    timer.Time([] { Command(kCmdUndo); });
  }
  bench::ReportMin(state, timer);
}
BENCHMARK(BM_UndoStep512)->Unit(benchmark::kMillisecond)->Iterations(20);

// A press and release of the left button on the map view's cell (x, y).
void Stroke(int x, int y) {
  const RECT& view = g_lpMainWindow->m_rcView;
  const int px = view.left + 32 * (x - g_lpMainWindow->m_nScrollX) + 10;
  const int py = view.top + 32 * (y - g_lpMainWindow->m_nScrollY) + 10;
  windriver::MoveMouse(g_lpMainWindow->m_hWnd, px, py);
  windriver::MouseDown(g_lpMainWindow->m_hWnd, px, py);
  windriver::MouseUp(g_lpMainWindow->m_hWnd, px, py);
}

void BM_FirstStrokeAfterOpen512(benchmark::State& state) {
  if (!EditorOnBigStage()) {
    state.SkipWithError("the editor did not start");
    return;
  }
  bench::MinTimer first, later;
  bool stamped = true;
  std::int16_t graphic = 1;
  for (auto _ : state) {
    state.PauseTiming();
    if (!OpenBig()) {
      state.SkipWithError("the stage did not open");
      return;
    }
    g_StageEdit.SetLayer(kLayerBlock);
    g_StageEdit.SetPenTool(kPenNormal);
    cEdBlock pen;
    pen.m_nGraphicNo = graphic = static_cast<std::int16_t>(graphic % 150 + 1);
    g_StageEdit.m_vPenBlock.assign(1, pen);
    g_StageEdit.m_nPenWidth = g_StageEdit.m_nPenHeight = 1;
    const size_t cell = static_cast<size_t>(g_Stage.CellIndex(g_lpMainWindow->m_nScrollX + 2,
                                                              g_lpMainWindow->m_nScrollY + 2));
    state.ResumeTiming();
    first.Time([] { Stroke(g_lpMainWindow->m_nScrollX + 2, g_lpMainWindow->m_nScrollY + 2); });
    state.PauseTiming();
    stamped = stamped && g_Stage.m_vBlockMap[cell].m_nGraphicNo == graphic && g_StageEdit.m_nUndoCount == 1;
    later.Time([] { Stroke(g_lpMainWindow->m_nScrollX + 3, g_lpMainWindow->m_nScrollY + 2); });
    state.ResumeTiming();
  }
  if (!stamped) state.SkipWithError("the stroke did not stamp the pen with an undo level");
  bench::ReportMin(state, first);
  state.counters["later_stroke_ms"] = later.Min() * 1e3;
}
BENCHMARK(BM_FirstStrokeAfterOpen512)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strncmp(argv[1], kChildFlag, std::strlen(kChildFlag)) == 0)
    return RunChild(argv[1] + std::strlen(kChildFlag));
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  g_self = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(argv[0]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // An editor started in this process ends as its program ends it: its
  // windows go before the statics they use are destroyed at exit.
  if (g_lpMainWindow) AppExit();
  if (!g_project.empty()) {
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(g_project, ignored);
  }
  return 0;
}
