#include "editor/app.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/cmd_params.h"
#include "data/database.h"
#include "data/editconfig.h"
#include "data/fileutil.h"
#include "data/leftovers.h"
#include "data/log.h"
#include "data/msgbox.h"
#include "data/option_tables.h"
#include "data/paths.h"
#include "data/prjoption.h"
#include "data/program.h"
#include "data/project.h"
#include "data/record.h"
#include "data/stage.h"
#include "data/stage_load.h"
#include "data/system.h"
#include "data/systemini.h"
#include "data/valinfo.h"
#include "editor/app_window.h"
#include "editor/core/editor_bitmaps.h"
#include "editor/core/stage_edit.h"
#include "editor/entries/flow_page.h"
#include "editor/flow/cond_dialog.h"
#include "editor/main_window.h"
#include "editor/palette/palette_window.h"
#include "editor/project_saves.h"
#include "editor/test_play.h"
#include "media/bgm.h"
#include "media/sysreport.h"
#include "media/timer.h"
#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/thread/clock.h"
#include "platform/win/commctrl/commctrl.h"
#include "platform/win/geometry.h"
#include "platform/win/messaging.h"
#include "platform/win/window.h"
#include "ui/files/choosers.h"
#include "ui/app/instance_lock.h"
#include "ui/app/startup.h"
#include "ui/files/mci_player.h"
#include "ui/sheet/input_dialogs.h"
#include "ui/sheet/sheet_size.h"
#include "ui/window/hook.h"

// The folder a developer runs the editor from, with the project beside it
// in ..\Game; empty: never.
#ifndef MIRELUNE_EDITOR_DEV_FOLDER
#define MIRELUNE_EDITOR_DEV_FOLDER ""
#endif

int g_bAppReady = 0;
int g_bAppActive = 0;
int g_bFocusRequest = 0;
cString g_strCurrentFolder;
cWndManager g_WndManager;
cMenuCursor g_EditCursor;

namespace {

// The project's lock of the editor and its control channel.
constexpr char kEditorLockFile[] = "Mirelune.lock";
constexpr char kEditorChannel[] = "mirelune-editor";

// The application window's client size and limits.
constexpr int kAppWidth = 640;
constexpr int kAppHeight = 480;
// The editor's music: one track.
OGGTRACKDESC g_oggTrack[1];
MIDITRACKDESC g_midiTrack[1];

bool g_bClassRegistered = false;

bool FullScreenSize(int* width, int* height) {
  *width = GetSystemMetrics(SM_CXFULLSCREEN);
  *height = GetSystemMetrics(SM_CYFULLSCREEN);
  return *width > 0 && *height > 0;
}

void ShowBackupNotice(HWND, const char* message, const char* title) {
  ShowBusyNotice(g_lpMainWindow, &g_WndManager, message, title, g_lpMainWindow, 1, 1);
}

// The editor's configuration read through a copy: a missing or damaged file
// leaves the defaults.
void LoadEditConfig() {
  cEditConfig loaded;
  if (loaded.Load(ProjectPaths[kPathEditConfig].c_str())) EditConfig = loaded;
  else ErrorLog("EditConfig.Load 失敗");
}

// Ends the application window with the error stop set (fatal errors).
void StopOnError() {
  g_bErrorStop = true;
  if (g_AppWindow.m_hWnd && IsWindow(g_AppWindow.m_hWnd)) DestroyWindow(g_AppWindow.m_hWnd);
}

bool CreateAppWindow() {
  g_AppWindow.InitLayout(kAppWidth, kAppHeight, 100, 100, kAppWidth, kAppHeight,
                         WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0,
                         0, 0, 0);
  const RECT& outer = g_AppWindow.m_rcWindow;
  HWND hwnd = CreateWindowExA(0, kEditorWindowClass, kEditorTitle, g_AppWindow.m_dwStyle, 9999, 9999,
                              outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  if (!hwnd) return false;
  g_AppWindow.m_hWnd = hwnd;
  SetProgramWindow(hwnd);
  // The application window stays off the desktop: it is the owner of every
  // window and shows only as the editor's entry while it is minimised.
  g_AppWindow.m_lpWndManager = &g_WndManager;
  return true;
}

}  // namespace

void SetDataVersion(DWORD version, int removeCR) {
  g_nCurVersion = version;
  g_bRemoveCR = removeCR != 0;
  g_bNewerFile = false;
}

void GetCurrentFolder() {
  char folder[MAX_PATH] = {0};
  GetCurrentDirectoryA(sizeof folder, folder);
  g_strCurrentFolder = folder;
}

bool LoadProject() {
  if (!LoadEditorProject()) return false;
  // The default stage of data\stg4, copied from default\stg4 when missing.
  cString found;
  if (!FindLatestBackup(found, ProjectPaths[kPathDefaultStage], "stg4") &&
      FindLatestBackup(found, ProjectPaths[kPathDefaultDefaultStage], "stg4")) {
    const char* name = found.GetStr();
    const size_t length = std::strlen(name);
    cString target;
    FormatToString(target, "%sDefault.stg4_%s", ProjectPaths[kPathStage].c_str(), length >= 3 ? name + length - 3 : "");
    CopyFileA(name, target.GetStr(), TRUE);
  }
  const int palette = LoadEditorPalettes();
  if (palette == 1) return false;
  if (palette == 2) {
    StopOnError();
    return false;
  }
  if (!LoadEditorBitmaps()) return false;
  if (!LoadCharaExcBitmaps(g_vCharaExcSurfaces, g_Database.m_vecCharaExcBmp)) return false;
  g_StageEdit.m_bStageOpen = 0;
  g_StageEdit.m_strFileName = "";
  return true;
}

bool ReopenLastStage(const char* lastStage) {
  // The path may be the configuration's own text, which is forgotten below.
  const cString name = lastStage ? lastStage : "";
  const char* path = name.GetStr();
  bool opened = false;
  if (path[0]) {
    // A stage that cannot be opened is reported and forgotten: the editor
    // starts without a stage (and saves as usual).
    if (RecoverStageFile(path)) {
      g_bNewerFile = false;
      if (g_Stage.Load(path)) opened = true;
      else ReportLoadFailure(path);
    }
    if (!opened) EditConfig.m_strLastStage = "";
  }
  if (opened) {
    g_StageEdit.m_bStageOpen = 1;
    g_StageEdit.m_strFileName = path;
  } else {
    if (path[0]) {
      g_Stage.SetDefault();
      g_Stage.SetSize(32, 32, 0, 0);
    }
    g_StageEdit.m_bStageOpen = 0;
    g_StageEdit.m_strFileName = "";
  }
  g_StageEdit.AllocHistory(g_Stage.m_nUndoLevels, g_Stage.m_nPitch, g_Stage.m_nHeight);
  return opened || !path[0];
}

int RunTimedBackup(DWORD minutes) {
  cEdPrjOption& option = g_PrjOption;
  if (!option.m_bStartBackup) return 0;
  const std::uint64_t due = static_cast<std::uint64_t>(option.m_nBackupHours) * 60 + option.m_nLastBackupMinute;
  if (minutes < due && minutes >= option.m_nLastBackupMinute) return 0;
  option.m_nLastBackupMinute = minutes;
  SaveProjectOptionsFile();
  HWND owner = g_lpMainWindow ? g_lpMainWindow->m_hWnd : nullptr;
  if (!BackupData(owner)) ReportLogBothF("「data」フォルダのバックアップに失敗…");
  if (!BackupEditData(owner)) ReportLogBothF("「e_data」フォルダのバックアップに失敗…");
  return 1;
}

bool AppInit() {
  SetDataVersion(kDataVersion, 0);
  InitCmdParamTable();
  InitScrollFlagDescs();
  InstallConditionDialog();
  InstallFlowListDialog();
  GetCurrentFolder();
  // What an editor or game killed in the middle of a save left; the backups'
  // half-made copies only when no other editor works on the project.
  RemoveSaveLeftovers(cInstanceLock(kEditorLockFile, kEditorChannel).Owner() == 0);
  if (!CreateDefaultData(nullptr)) {
    g_bErrorStop = true;
    return false;
  }
  CreateProjectFolders();
  SetFullScreenSizeSource(&FullScreenSize);
  LoadEditConfig();

  ResetEditorBitmapTable();
  if (!LoadProject()) {
    ErrorBox(g_bNewerFile ? "プロジェクトのロードに失敗しました！"
                          : "プロジェクトのロードに失敗しました！フォルダやファイルの位置や名称が変更された可能性があります！");
    EditConfig.m_strLastStage = "";
    EditConfig.Save(ProjectPaths[kPathEditConfig].c_str());
    g_bErrorStop = true;
    return false;
  }
  ReopenLastStage(EditConfig.m_strLastStage.GetStr());

  // System.ini: the defaults of the project's key table, the file over
  // them, the defaults again when the file is not whole.
  SetSystemIniDefaults(g_SystemIni, g_System.m_vIniKeys);
  if (!ReadSystemIni("System.ini", g_SystemIni, g_System.m_vIniKeys))
    SetSystemIniDefaults(g_SystemIni, g_System.m_vIniKeys);

  std::snprintf(g_oggTrack[0].szPath, sizeof g_oggTrack[0].szPath, "%s", "bgm\\Free.ogg");
  std::snprintf(g_midiTrack[0].szPath, sizeof g_midiTrack[0].szPath, "%s", "bgm\\Free.mid");
  g_Bgm.Init(1, g_oggTrack, g_midiTrack, 1, g_SystemIni.Midi_DirectMusic);

  static const char* const kPreviewSlots[] = {"", nullptr};
  g_MciPlayer.Init();
  if (!g_MciPlayer.Open("waveaudio", kPreviewSlots)) return false;
  InitCommonControls();

  if (!CreateAppWindow()) {
    ReportOutOfMemory();
    return false;
  }
  SetBusyNoticeHooks(&ShowBackupNotice, &CloseBusyNotice);
  g_AppWindow.OpenMainWindow();
  g_lpMainWindow = g_AppWindow.m_lpMainWindow;
  if (!g_lpMainWindow || !g_lpMainWindow->m_hWnd) return false;
  g_lpMainWindow->CreateToolWindows();
  SetFocus(g_lpMainWindow->m_hWnd);

  const int calibrated = CalibrateSheetRates(g_lpMainWindow, &g_WndManager, &g_lpMainWindow->m_lpSheetSizeSheet);
  if (calibrated) RunTimedBackup(timeGetTime() / 1000 / 60);
  g_bAppReady = 1;
  return true;
}

bool IdleProc() {
  cMainWindow* main = g_lpMainWindow;
  if (!main) return true;
  cPropSheet* database = main->m_lpDatabaseWnd;
  const int page = database ? database->GetCurPage() : -1;
  if (page == 0 || page == 1) {
    while (!FrameDue(60)) Sleep(1);
  } else {
    WaitMessage();
  }
  main = g_lpMainWindow;
  if (!main) return true;
  if (g_bAppActive) {
    RECT desktop{};
    GetClientRect(GetDesktopWindow(), &desktop);
    if (desktop.right - desktop.left == 640 && desktop.bottom - desktop.top == 480) {
      g_bAppActive = 0;
      return true;
    }
  }
  if (g_bFocusRequest) {
    // The desktop reports its events as they come, also while the loop
    // waits: a request from an activation before the editor was minimised
    // finds the main window hidden, and focusing it would activate it.
    g_bFocusRequest = 0;
    if (g_AppWindow.m_nFocusWindow == 1 && main->m_lpWorldMapWnd && main->m_lpWorldMapWnd->m_hWnd)
      SetFocus(main->m_lpWorldMapWnd->m_hWnd);
    else if (main->m_hWnd && IsWindowVisible(main->m_hWnd))
      SetFocus(main->m_hWnd);
  }
  CountFps(TRUE);
  // A window's idle step may open or close windows: the list is copied.
  const std::vector<WND_BASE_CLASS*> windows = g_WndManager.m_vecWnd;
  for (WND_BASE_CLASS* window : windows) window->OnIdle();
  main = g_lpMainWindow;
  if (!main) return true;
  // The open data windows of the palettes, then the database window: their
  // previews move.
  static const int kDataWindowOrder[kPaletteCount] = {kPalStageBlock,  kPalStageChara,  kPalStageItem,
                                                      kPalCommonBlock, kPalCommonChara, kPalCommonItem};
  for (int slot : kDataWindowOrder)
    if (main->m_lpPaletteWnd[slot]) main->m_lpPaletteWnd[slot]->RedrawDataWindow();
  if (main->m_lpDatabaseWnd) main->m_lpDatabaseWnd->RedrawCurPage();
  static const int kRedrawOrder[kPaletteCount] = {kPalStageBlock, kPalCommonBlock, kPalStageChara,
                                                  kPalCommonChara, kPalStageItem,  kPalCommonItem};
  for (int slot : kRedrawOrder)
    if (main->m_lpPaletteWnd[slot]) main->m_lpPaletteWnd[slot]->Redraw();
  return true;
}

void AppExit() {
  timeEndPeriod(1);
  EndTestPlayWatch();
  if (g_bAppReady && !g_bErrorStop) {
    EditConfig.m_strLastStage = g_StageEdit.m_strFileName;
    EditConfig.Save(ProjectPaths[kPathEditConfig].c_str());
    SaveGValInfo();
  }
  g_MciPlayer.Release();
  g_Bgm.Release();
  UnhookKeyboard();
  CloseBusyNotice();
  SetBusyNoticeHooks(nullptr, nullptr);
  g_AppWindow.DeleteMainWindow();
  g_lpMainWindow = nullptr;
  if (g_AppWindow.m_hWnd && IsWindow(g_AppWindow.m_hWnd)) DestroyWindow(g_AppWindow.m_hWnd);
  g_AppWindow.m_hWnd = nullptr;
  SetProgramWindow(nullptr);
  ReleaseEditorBitmaps();
  g_StageEdit.ClearHistory();
  g_bAppReady = 0;
}

void AppDispatchMessage(MSG* message) {
  if (g_WndManager.PreTranslateMessage(message)) return;
  TranslateMessage(message);
  DispatchMessageA(message);
}

int AppWinMain(const char* commandLine, int showCommand) {
  SetProgramKind(ProgramKind::Editor);
  timeBeginPeriod(1);
  StartStopwatch();
  SetScrollBarIds(1008, 1009);
  const char* devFolder = MIRELUNE_EDITOR_DEV_FOLDER;
  if (devFolder[0]) {
    char current[MAX_PATH] = {0};
    GetCurrentDirectoryA(sizeof current, current);
    if (std::strcmp(current, devFolder) == 0 && !SetCurrentDirectoryA("..\\Game"))
      ErrorLog("SetCurrentDirectory失敗？");
  }
  SetErrorLog(0, "EC_Editor.txt");

  // One editor per project: a second start asks before it runs beside the
  // first (both could overwrite each other's saves).  The lock is taken
  // before the report log so that a refused start leaves the running
  // editor's log alone.
  cInstanceLock instance(kEditorLockFile, kEditorChannel);
  const int lock = instance.Take();
  if (lock == 1 && MessageBoxA(nullptr,
                               "既に起動しています。\n二重起動しますか？  ※非推奨。データの上書き保存に注意！\n",
                               "二重起動", MB_YESNO) != IDYES)
    return 0;
  if (lock < 0 || !OpenReportLog("Report_Editor.txt")) {
    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof(folder), folder);
    std::string text = std::string("フォルダ「") + folder +
                       "」にファイルを書き込めないため、エディターを起動できません。\n"
                       "書き込みが許可されたフォルダで起動して下さい。";
    std::fprintf(stderr, "Mirelune: cannot write files into the folder %s\n", SjisToUtf8(folder).c_str());
    MessageBoxA(nullptr, text.c_str(), "エラー", MB_OK | MB_ICONERROR);
    return 0;
  }

  if (!RegisterEditorWindowClass()) return 0;
  g_bClassRegistered = true;
  if (!AppInit()) {
    AppExit();
    UnregisterEditorWindowClass();
    return 0;
  }
  MSG message{};
  for (;;) {
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) break;
      AppDispatchMessage(&message);
    } else if (g_bAppActive) {
      IdleProc();
    } else {
      WaitMessage();
    }
  }
  AppExit();
  UnregisterEditorWindowClass();
  return static_cast<int>(message.wParam);
}
