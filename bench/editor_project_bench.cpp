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
//   ResidentMemory      a new process (this program started again) runs the
//                       editor on the sample as its program does, with the
//                       host its program would take (the desktop's windows
//                       under a display, e.g. xvfb-run; else headless), and
//                       tells its resident memory in MB at each step: at the
//                       main window without a stage (start_mb); W1-1 opened
//                       (w1_1_mb); a character's data window and the database
//                       window opened on it (data_windows_mb); ten strokes of
//                       the pen and ten undo steps, at W1-1's own undo depth
//                       (w1_1_undo10_mb) and at the deepest the options allow,
//                       9 (w1_1_depth9_undo10_mb); the 512 x 512 stage opened
//                       (stage512_mb), ten strokes and ten undo steps on it
//                       (stage512_undo10_mb); peak_mb is the most it held.
//                       One run.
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

#include "bench/bench_process.h"
#include "bench/bench_timing.h"
#include "data/editconfig.h"
#include "data/program.h"
#include "data/stage.h"
#include "editor/app.h"
#include "editor/app_window.h"
#include "editor/core/stage_edit.h"
#include "editor/main_window.h"
#include "ui/sheet/prop_sheet.h"
#include "platform/fs/files.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/win/commctrl/propsheet.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "tools/sample_game.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildFlag = "--editor-start-child=";
constexpr const char* kMemoryChildFlag = "--editor-memory-child=";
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

// ---- resident memory, step by step, in a new process --------------------------------

// The process's resident memory (VmRSS) or its peak (VmHWM), in kB.
long StatusKb(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  const size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, n) == 0 && line[n] == ':') kb = std::strtol(line + n + 1, nullptr, 10);
  std::fclose(f);
  return kb;
}

// The installed host's services, with the file choosers answered by the
// path queued (the desktop's chooser would wait for a user).
class AnsweredChoosers : public DesktopServices {
 public:
  explicit AnsweredChoosers(DesktopServices* host) : m_host(host) {}
  int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) override {
    return m_host->ShowMessageBox(owner, text, caption, type);
  }
  void Beep(UINT type) override { m_host->Beep(type); }
  bool SetClipboardText(const std::string& utf8) override { return m_host->SetClipboardText(utf8); }
  std::string GetClipboardText() override { return m_host->GetClipboardText(); }
  void StartTextInput(HWND top, const RECT& caret) override { m_host->StartTextInput(top, caret); }
  void StopTextInput() override { m_host->StopTextInput(); }
  ChooserAnswer AnswerChooser(const ChooserRequest&) override { return ChooserAnswer{ChooserAnswer::Choose, {m_path}}; }
  std::string m_path;

 private:
  DesktopServices* m_host;
};

// Lets the windows settle as the editor's loop does: messages served
// through the window manager (a closed sheet is destroyed there), the
// desktop's pictures shown.
void Settle() {
  for (int i = 0; i < 5; ++i) {
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) AppDispatchMessage(&message);
    message = MSG{};
    message.hwnd = g_lpMainWindow->m_hWnd;
    AppDispatchMessage(&message);
    usleep(20000);
  }
}

bool OpenByName(AnsweredChoosers& choosers, const char* path) {
  choosers.m_path = path;
  Command(kCmdOpen);
  Settle();
  return g_StageEdit.m_bStageOpen && std::strcmp(g_StageEdit.m_strFileName.GetStr(), path) == 0;
}

// Ten strokes of the normal pen on the block layer, a cell apart, each an
// undo level, then ten undo steps; false when the history did not take
// them (as many levels as the depth allows, all undone).
bool TenStrokesTenUndos() {
  g_StageEdit.SetLayer(kLayerBlock);
  g_StageEdit.SetPenTool(kPenNormal);
  cEdBlock pen;
  pen.m_nGraphicNo = 1;
  g_StageEdit.m_vPenBlock.assign(1, pen);
  g_StageEdit.m_nPenWidth = g_StageEdit.m_nPenHeight = 1;
  for (int k = 0; k < 10; ++k) {
    Stroke(g_lpMainWindow->m_nScrollX + 1 + k % 8, g_lpMainWindow->m_nScrollY + 1 + k / 8);
    windriver::Pump();
  }
  const int levels = std::min(10, g_StageEdit.HistoryDepth());
  const bool stored = g_StageEdit.m_nUndoCount == levels;
  for (int k = 0; k < 10; ++k) Command(kCmdUndo);
  Settle();
  return stored && g_StageEdit.m_nUndoCount == 0 && g_StageEdit.m_nRedoCount == levels;
}

// The child: the editor started on its own copy of the sample (no stage
// reopened), the steps made one after another, one line of figures in kB:
// start, W1-1, data windows, W1-1 undone, W1-1 at depth 9 undone, the
// 512 x 512 stage, it undone, the peak; then the host's name.
int RunMemoryChild(const char* project) {
  auto stopped = [](const char* what) {
    std::fprintf(stderr, "the editor's steps stopped: %s\n", what);
    return 3;
  };
  if (!SetCurrentDirectoryA(project)) return stopped("no project folder");
  HostBackend& host = InitHost();
  const bool desktop = host.HasDesktop();
  AnsweredChoosers choosers(GetDesktopServices());
  SetDesktopServices(&choosers);
  if (!StartEditor() || g_StageEdit.m_bStageOpen) return stopped("the editor did not start without a stage");
  Settle();
  long kb[8] = {};
  kb[0] = StatusKb("VmRSS");
  if (!OpenByName(choosers, "data\\stg4\\W1-1.stg4_981")) return stopped("W1-1 did not open");
  kb[1] = StatusKb("VmRSS");
  // The hero's data window through the edit tool, then the database window.
  int hx = 0, hy = 0;
  if (g_Stage.FindHero(&hx, &hy) < 0) return stopped("W1-1 has no hero");
  g_lpMainWindow->m_nScrollX = std::max(0, hx - 2);
  g_lpMainWindow->m_nScrollY = std::max(0, hy - 2);
  g_StageEdit.SetLayer(kLayerChara);
  g_StageEdit.SetPenTool(kPenEdit);
  Stroke(hx, hy);
  Command(kCmdDatabase);
  Settle();
  if (!g_lpMainWindow->m_lpDatabaseWnd || !g_StageEdit.m_lpCharaDataWnd)
    return stopped("the data windows did not open");
  kb[2] = StatusKb("VmRSS");
  // Both closed again: while the database window is open the main window
  // takes no strokes.
  for (cPropSheet* window : {g_lpMainWindow->m_lpDatabaseWnd, g_StageEdit.m_lpCharaDataWnd})
    if (window && window->m_hSheetWnd) SendMessageA(window->m_hSheetWnd, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  Settle();
  if (g_lpMainWindow->m_lpDatabaseWnd || g_StageEdit.m_lpCharaDataWnd)
    return stopped("the data windows did not close");
  g_lpMainWindow->m_nScrollX = g_lpMainWindow->m_nScrollY = 0;
  if (!TenStrokesTenUndos()) return stopped("W1-1's strokes were not undone");
  kb[3] = StatusKb("VmRSS");
  g_Stage.m_nUndoLevels = 9;
  g_StageEdit.AllocHistory(g_Stage.m_nUndoLevels, g_Stage.m_nPitch, g_Stage.m_nHeight);
  if (g_StageEdit.HistoryDepth() != 9 || !TenStrokesTenUndos())
    return stopped("W1-1's strokes were not undone at depth 9");
  kb[4] = StatusKb("VmRSS");
  // The changed stage is left without its save question.
  g_StageEdit.m_bModified = 0;
  if (!OpenByName(choosers, kBigStage)) return stopped("the 512 x 512 stage did not open");
  kb[5] = StatusKb("VmRSS");
  if (!TenStrokesTenUndos()) return stopped("the 512 x 512 stage's strokes were not undone");
  kb[6] = StatusKb("VmRSS");
  kb[7] = StatusKb("VmHWM");
  std::printf("%ld %ld %ld %ld %ld %ld %ld %ld %s\n", kb[0], kb[1], kb[2], kb[3], kb[4], kb[5], kb[6], kb[7],
              desktop ? "desktop" : "headless");
  std::fflush(nullptr);
  _exit(0);
}

// A copy of the sample whose editor starts without a stage.
const std::string& MemoryProject() {
  static std::string folder;
  if (!folder.empty()) return folder;
  folder = SampleProject() + "_memory";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::copy(SampleProject(), folder, fs::copy_options::recursive);
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  cEditConfig config;
  config.Load("e_data\\EditConfig.dat");
  config.m_strLastStage = "";
  config.Save("e_data\\EditConfig.dat");
  fs::current_path(previous);
  return folder;
}

void BM_ResidentMemory(benchmark::State& state) {
  static const char* const kNames[] = {"start_mb",       "w1_1_mb",      "data_windows_mb",    "w1_1_undo10_mb",
                                       "w1_1_depth9_undo10_mb", "stage512_mb", "stage512_undo10_mb", "peak_mb"};
  bench::ChildRun run;
  for (auto _ : state) {
    if (!bench::RunSelf({kMemoryChildFlag + MemoryProject()}, run)) {
      state.SkipWithError("the editor's steps did not run");
      return;
    }
  }
  long kb[8] = {};
  char host[32] = {};
  if (std::sscanf(run.firstLine.c_str(), "%ld %ld %ld %ld %ld %ld %ld %ld %31s", &kb[0], &kb[1], &kb[2], &kb[3],
                  &kb[4], &kb[5], &kb[6], &kb[7], host) != 9) {
    state.SkipWithError("the child's figures could not be read");
    return;
  }
  for (int i = 0; i < 8; ++i) state.counters[kNames[i]] = static_cast<double>(kb[i]) / 1024.0;
  state.SetLabel(host);
}
BENCHMARK(BM_ResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strncmp(argv[1], kChildFlag, std::strlen(kChildFlag)) == 0)
    return RunChild(argv[1] + std::strlen(kChildFlag));
  if (argc == 2 && std::strncmp(argv[1], kMemoryChildFlag, std::strlen(kMemoryChildFlag)) == 0)
    return RunMemoryChild(argv[1] + std::strlen(kMemoryChildFlag));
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
    fs::remove_all(g_project + "_memory", ignored);
  }
  return 0;
}
