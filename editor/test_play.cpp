#include "editor/test_play.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "data/fileutil.h"
#include "data/msgbox.h"
#include "data/prjoption.h"
#include "data/stage.h"
#include "editor/app.h"
#include "editor/app_window.h"
#include "editor/core/editor_services.h"
#include "editor/core/stage_edit.h"
#include "editor/project_saves.h"
#include "platform/audio/modules.h"
#include "platform/fs/files.h"
#include "platform/process/process.h"
#include "platform/thread/clock.h"
#include "platform/win/geometry.h"
#include "platform/win/messaging.h"
#include "platform/win/resource.h"
#include "ui/app/test_play_channel.h"

int g_bTestPlaying = 0;
DWORD g_dwTestPlayStart = 0;

namespace {

// A request within this time of the last start is a repeated key press and
// is dropped without a word.
constexpr DWORD kRepeatGuardMs = 3000;
// How often the report thread looks whether the game has ended while it
// waits for the game's connection, and whether it is told to stop.
constexpr DWORD kPollMs = 100;

// The report the game writes in its working folder, and what that file was
// before the last start (a report left by an earlier run is not this one's).
constexpr const char* kGameReportName = "Report_Game.txt";
std::string g_gameReport;
bool g_gameReportExisted = false;
FILETIME g_gameReportTime{};

std::string g_searchFolderOverride;
// The configured game programs the user agreed to run, by their full path.
std::set<std::string> g_consents;
// The reports handed over since the last start.
std::vector<std::pair<int, int>> g_reports;
// How the game of the last start ended (kTestPlayGameEnded's value).
std::optional<int> g_gameEnd;

// ---- the running test play: the child and the thread that reads its reports

class cTestPlayWatch {
 public:
  ~cTestPlayWatch() { End(); }

  // Opens a fresh channel; false when it cannot.
  bool Open() {
    End();
    return m_Listener.Open();
  }
  std::string Argument() const { return m_Listener.Argument(); }

  // Takes the started child and reads its reports on a thread until it ends.
  void Watch(const PROCESS_INFORMATION& child, HWND target) {
    m_hProcess = child.hProcess;
    m_dwProcessId = child.dwProcessId;
    m_bStop = false;
    m_Thread = std::thread([this, target] { Run(target); });
  }

  // Stops the thread (the game runs on) and lets the child go.
  void End() {
    m_bStop = true;
    m_Listener.Stop();
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Game.Shutdown();
    }
    if (m_Thread.joinable()) m_Thread.join();
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Game.Close();
    }
    m_Listener.Close();
    if (m_hProcess) CloseHandle(m_hProcess);
    m_hProcess = nullptr;
  }

  DWORD ProcessId() const { return m_dwProcessId; }

 private:
  bool ProcessEnded() const { return WaitForSingleObject(m_hProcess, 0) == WAIT_OBJECT_0; }

  void Run(HWND target) {
    bool ended = false;
    auto deliver = [&](std::uint32_t kind, std::int32_t value) {
      if (kind == kTestPlayReportEnd) {
        if (ended) return;  // one end per test play
        ended = true;
      }
      PostMessageA(target, kTestPlayReportMessage, kind, value);
    };
    // The game's connection; a game that ends before it connects may still
    // have left it waiting.
    LocalChannel game;
    bool connected = false;
    while (!m_bStop) {
      if (m_Listener.Accept(game, kPollMs, m_dwProcessId)) {
        connected = true;
        break;
      }
      if (ProcessEnded()) {
        connected = m_Listener.Accept(game, 0, m_dwProcessId);
        break;
      }
    }
    if (connected) {
      {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Game = std::move(game);
        if (m_bStop) m_Game.Shutdown();
      }
      TestPlayReport report;
      while (ReadTestPlayReport(m_Game, report, INFINITE)) deliver(report.kind, report.Value());
    }
    // The channel is closed: the game ends.  When it gave no end report it
    // crashed, was killed or never started; the test play ends all the same.
    while (!m_bStop && WaitForSingleObject(m_hProcess, kPollMs) != WAIT_OBJECT_0) {
    }
    if (m_bStop) return;
    deliver(kTestPlayReportEnd, 0);
    // How the process ended, told after the end of the test play.
    DWORD code = 0;
    int how = kTestPlayEndUnknown;
    if (const int signal = GetProcessEndSignal(m_hProcess)) how = -signal;
    else if (GetExitCodeProcess(m_hProcess, &code) && code <= 255) how = static_cast<int>(code);
    PostMessageA(target, kTestPlayReportMessage, kTestPlayGameEnded, how);
  }

  cTestPlayListener m_Listener;
  LocalChannel m_Game;
  std::mutex m_Mutex;
  std::thread m_Thread;
  std::atomic<bool> m_bStop{false};
  HANDLE m_hProcess = nullptr;
  DWORD m_dwProcessId = 0;
};

cTestPlayWatch& Watch() {
  static cTestPlayWatch watch;
  return watch;
}

// ---- finding the game ---------------------------------------------------------

// The folder part of a Windows-style path, without its last separator ("" for
// a bare name).
std::string FolderOf(const std::string& path) {
  size_t cut = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i)
    if ((path[i] == '\\' || path[i] == '/') && !IsSjisTrailAt(path.c_str(), i)) cut = i;
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string ProgramFolder() {
  if (!g_searchFolderOverride.empty()) return g_searchFolderOverride;
  char path[MAX_PATH] = {0};
  if (GetModuleFileNameA(nullptr, path, sizeof(path)) == 0) return std::string();
  return FolderOf(path);
}

std::string FullPathOf(const std::string& path) {
  char full[MAX_PATH] = {0};
  if (GetFullPathNameA(path.c_str(), sizeof(full), full, nullptr) == 0) return path;
  return full;
}

// The program files of `folder` ("" for the current folder) in name order,
// each as `prefix` + name.  False when the folder cannot be listed.
bool ListProgramFiles(const std::string& folder, const std::string& prefix, std::vector<cString>& out) {
  const std::string pattern = (folder.empty() ? std::string() : folder + "\\") + "*";
  WIN32_FIND_DATAA found{};
  HANDLE find = FindFirstFileA(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  std::vector<std::string> names;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string path = prefix + found.cFileName;
    if (IsProgramFileA(path.c_str())) names.push_back(path);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) out.push_back(cString(name.c_str()));
  return true;
}

// The user agreed to run the configured program `path` in this editor's
// project; asked the first time.
bool ConsentToRun(const char* path) {
  const std::string full = FullPathOf(path);
  if (g_consents.count(full)) return true;
  cString text;
  FormatToString(text,
                 "プロジェクトオプションで指定されたゲームプログラム\n%s\nを実行します。よろしいですか？\n\n"
                 "他の人から受け取ったプロジェクトの場合、そのプログラムが信頼できることを確かめて下さい。",
                 full.c_str());
  const HWND main = EditorServices().MainWindowHandle();
  const HWND owner = main ? main : g_AppWindow.m_hWnd;
  if (MesBox(owner, text.GetStr(), "テストプレイ", MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  g_consents.insert(full);
  return true;
}

void ShowAppError(const char* text) { MesBox(g_AppWindow.m_hWnd, text, "エラー", MB_OK | MB_ICONERROR); }

// Notes the game's report as it is before a start in `folder`.
void NoteGameReport(const char* folder) {
  g_gameReport = std::string(folder) + "\\" + kGameReportName;
  g_gameReportExisted = GetFileLastWriteTime(g_gameReport.c_str(), &g_gameReportTime) != 0;
}

// The game's report when the last test play wrote it, else "".
std::string WrittenGameReport() {
  FILETIME now{};
  if (g_gameReport.empty() || !GetFileLastWriteTime(g_gameReport.c_str(), &now)) return std::string();
  const bool same = g_gameReportExisted && now.dwLowDateTime == g_gameReportTime.dwLowDateTime &&
                    now.dwHighDateTime == g_gameReportTime.dwHighDateTime;
  return same ? std::string() : g_gameReport;
}

// Tells the user how the game ended, unless it ended with exit code 0.
void TellGameEnd(int ended) {
  if (ended == 0) return;
  const std::string text = TestPlayEndText(ended, WrittenGameReport());
  HWND owner = EditorServices().MainWindowHandle();
  if (!owner) owner = g_AppWindow.m_hWnd;
  MesBox(owner, text.c_str(), "テストプレイ", MB_OK | MB_ICONERROR);
}

// Saves what the game reads of the open stage; false (told) when it cannot.
bool SaveForTestPlay() {
  cStageEditState& edit = g_StageEdit;
  if (edit.m_strFileName.IsEmpty()) {
    ErrorBox("ステージファイルのパスが無効です！\n1度はステージを保存しないと、テストプレイは実行できません！");
    return false;
  }
  if (!g_Stage.HasPlayer()) {
    MesBox(EditorServices().MainWindowHandle(), "プレイヤーが配置されていません！", "エラー",
           MB_OK | MB_ICONERROR);
    return false;
  }
  if (!EditorServices().SaveStage()) {
    ErrorBox("ステージファイルのパスが無効です！\n1度ステージを保存する必要があります！");
    return false;
  }
  edit.m_bModified = 0;
  // The common palette's changed flag is cleared by a save that succeeded
  // only (a failure is told there), so the exit question still offers it.
  SaveCommonPaletteFile();
  EditorServices().ResetHistory();
  EditorServices().UpdateTitle();
  return true;
}

}  // namespace

// ---- the entry points -------------------------------------------------------------

char16_t* LoadStringResource(HMODULE module, UINT id) {
  HRSRC found = FindResourceExA(module, RT_STRING, MAKEINTRESOURCEA(id / 16 + 1), 0);
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
  const DWORD size = SizeofResource(module, found);
  if (!bytes) return nullptr;
  // Sixteen entries, each a 16-bit length and that many UTF-16 units; a block
  // that ends early is damaged.
  auto unitAt = [&](size_t offset) { return static_cast<char16_t>(bytes[offset] | (bytes[offset + 1] << 8)); };
  size_t at = 0;
  for (UINT entry = 0; entry < 16; ++entry) {
    if (at + 2 > size) return nullptr;
    const size_t length = unitAt(at);
    at += 2;
    if (at + length * 2 > size) return nullptr;
    if (entry == id % 16) {
      if (length == 0) return nullptr;
      auto* text = new char16_t[length + 1];
      for (size_t i = 0; i < length; ++i) text[i] = unitAt(at + i * 2);
      text[length] = 0;
      return text;
    }
    at += length * 2;
  }
  return nullptr;
}

bool IsGameProgram(const char* path) {
  HMODULE module = LoadResourceModuleFromFile(path);
  if (!module) return false;
  char16_t* text = LoadStringResource(module, 1);
  const bool game = text && std::u16string_view(text) == u"GAME";
  delete[] text;
  ReleaseResourceModule(module);
  return game;
}

bool ListExeFiles(std::vector<cString>& list) {
  if (!ListProgramFiles("", "", list)) return false;
  const std::string folder = ProgramFolder();
  if (!folder.empty() && FullPathOf(folder) != FullPathOf("."))
    ListProgramFiles(folder, folder + "\\", list);
  return true;
}

bool FindGameProgram(char* buffer) {
  buffer[0] = '\0';
  std::vector<cString> files;
  if (!ListExeFiles(files)) return false;
  for (const cString& file : files) {
    if (!IsGameProgram(file.GetStr())) continue;
    if (std::strlen(file.GetStr()) >= MAX_PATH) continue;
    std::strcpy(buffer, file.GetStr());
    return true;
  }
  return false;
}

bool ResolveGameProgram(char* buffer) {
  bool found = false;
  if (g_PrjOption.m_bAutoGamePath) {
    found = FindGameProgram(buffer);
  } else {
    const char* path = g_PrjOption.m_strGamePath.GetStr();
    found = std::strlen(path) < MAX_PATH && IsProgramFileA(path);
    if (found) std::strcpy(buffer, path);
  }
  if (!found) buffer[0] = '\0';
  return found;
}

int StartTestPlay(int whole) {
  // The repeat guard counts from the request, not from the end of the
  // search: a key pressed again while a start takes its time is a repeat.
  const DWORD requested = timeGetTime();
  char program[MAX_PATH] = {0};
  if (!ResolveGameProgram(program)) {
    ErrorBox("ゲームプログラムが見つかりません！");
    return 0;
  }
  if (g_bTestPlaying) {
    if (requested - g_dwTestPlayStart >= kRepeatGuardMs)
      ErrorBox(
          "二重起動はできません！\n\n二重起動ではないのにこのエラーが出る場合、次の原因が考えられます。\n"
          "・前回のテストプレイで不正終了している（この場合エディター再起動で直る）\n"
          "・エディタープログラムとゲームプログラムのバージョンが合っていない");
    return 0;
  }
  // A program named by the project (not found by its marker) runs only once
  // the user agreed: a project received from someone else would otherwise
  // choose what the editor runs.
  if (!g_PrjOption.m_bAutoGamePath && !ConsentToRun(program)) return 0;

  g_dwTestPlayStart = timeGetTime();
  g_bTestPlaying = 1;
  const bool stage = g_StageEdit.m_bStageOpen != 0;
  if (stage && !SaveForTestPlay()) {
    g_bTestPlaying = 0;
    return 0;
  }

  cTestPlayWatch& watch = Watch();
  char folder[MAX_PATH] = {0};
  GetCurrentDirectoryA(sizeof(folder), folder);
  // Before the game can write its report.
  NoteGameReport(folder);
  const std::string path = FullPathOf(program);
  PROCESS_INFORMATION child{};
  bool started = watch.Open();
  if (started) {
    // The program's name first (a Windows-style path means nothing to it),
    // then the project folder and the stage.
    cString name = path.c_str();
    StripDirectory(name);
    std::vector<std::string> argv{name.GetStr()};
    if (!whole && stage) {
      argv.push_back(".");
      argv.push_back(g_StageEdit.m_strFileName.GetStr());
    }
    argv.push_back(watch.Argument());
    STARTUPINFOA startup{sizeof(STARTUPINFOA), STARTF_USESHOWWINDOW, SW_SHOW};
    started = CreateProcessA(path.c_str(), argv, nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &child) != 0;
  }
  if (!started) {
    watch.End();
    g_bTestPlaying = 0;
    ShowAppError("ゲームプログラムが呼び出せません！");
    return 0;
  }
  g_reports.clear();
  g_gameEnd.reset();
  watch.Watch(child, g_AppWindow.m_hWnd);
  g_bAppActive = 0;
  return 1;
}

std::string TestPlayEndText(int ended, const std::string& report) {
  cString text;
  if (ended == kTestPlayEndUnknown) {
    text = "テストプレイのゲームが終了しましたが、終了コードが分かりません。";
  } else if (ended < 0) {
    const std::string name = SignalName(-ended);
    FormatToString(text, "テストプレイのゲームがシグナル %d%s%s で強制終了しました。", -ended, name.empty() ? "" : " ",
                   name.c_str());
  } else {
    FormatToString(text, "テストプレイのゲームが終了コード %d で終了しました。", ended);
  }
  std::string told = text.GetStr();
  if (report.empty())
    told += "\n\nゲームはこのテストプレイのレポートを書いていません。";
  else
    told += "\n\nゲームのレポート：\n" + report;
  return told;
}

void DeliverTestPlayReport(HWND appWindow, WPARAM kind, LPARAM value) {
  if (kind == kTestPlayGameEnded) {
    g_gameEnd = static_cast<int>(value);
    TellGameEnd(*g_gameEnd);
    return;
  }
  std::int32_t data = static_cast<std::int32_t>(value);
  g_reports.emplace_back(static_cast<int>(kind), data);
  COPYDATASTRUCT copy{static_cast<DWORD_PTR>(kind), sizeof(data), &data};
  SendMessageA(appWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
}

void EndTestPlayWatch() { Watch().End(); }

void SetGameSearchFolder(const std::string& winFolder) { g_searchFolderOverride = winFolder; }

DWORD TestPlayProcessId() { return Watch().ProcessId(); }

void ResetTestPlayConsents() { g_consents.clear(); }

std::vector<std::pair<int, int>> TestPlayReports() { return g_reports; }

std::optional<int> TestPlayGameEnd() { return g_gameEnd; }
