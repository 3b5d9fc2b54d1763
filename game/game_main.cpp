#include "game/game_main.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "data/database.h"
#include "data/log.h"
#include "data/msgbox.h"
#include "data/paths.h"
#include "data/program.h"
#include "data/system.h"
#include "game/game_window.h"
#include "game/globals.h"
#include "game/menu_scene.h"
#include "game/play_link.h"
#include "game/scene_manager.h"
#include "game/shell_state.h"
#include "game/start_stage.h"
#include "game/systemini.h"
#include "media/dd_palette.h"
#include "media/dd_state.h"
#include "media/transmit.h"
#include "platform/fs/files.h"
#include "platform/thread/clock.h"
#include "platform/win/geometry.h"
#include "platform/win/messages.h"
#include "platform/win/messagebox.h"
#include "platform/win/messaging.h"
#include "platform/win/resource.h"
#include "platform/win/window.h"
#include "play/play_scene.h"

std::atomic<bool> g_bGameRunning{false};
std::atomic<bool> g_bStarted{false};

namespace {

constexpr const char* kLockFile = "Mirelune_Game.lock";
bool g_lockHeld = false;
int g_controlSocket = -1;
bool g_ddStarted = false;

// A process id of a live process other than this one, read from the lock.
pid_t LockOwner() {
  FILE* f = std::fopen(kLockFile, "rb");
  if (!f) return 0;
  long pid = 0;
  int read = std::fscanf(f, "%ld", &pid);
  std::fclose(f);
  if (read != 1 || pid <= 0 || pid == static_cast<long>(getpid())) return 0;
  // Signal 0 only asks whether the process exists; nothing is sent.
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return 0;
  return static_cast<pid_t>(pid);
}

unsigned GameLoop(void*) {
  while (g_bGameRunning.load() && !g_bErrorStop.load()) {
    if (!g_SceneManager.Frame()) {
      if (HWND w = g_hWnd.load()) PostMessageA(w, WM_CLOSE, 0, 0);
      break;
    }
  }
  return 0;
}

// The control channel of the running instance: a local socket whose name
// comes from the project folder, so a second start in the same folder can ask
// the running game to close (it closes as through its close button).
sockaddr_un ControlAddress(socklen_t& length) {
  char folder[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof(folder), folder);
  std::uint32_t hash = 2166136261u;
  for (const char* c = folder; *c; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Abstract name (leading NUL): nothing is left in the file system.
  int n = std::snprintf(addr.sun_path + 1, sizeof(addr.sun_path) - 1, "mirelune-game-%08x", hash);
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
  return addr;
}

}  // namespace

bool OpenControlChannel() {
  socklen_t length = 0;
  sockaddr_un addr = ControlAddress(length);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return false;
  }
  g_controlSocket = fd;
  return true;
}

void CloseControlChannel() {
  if (g_controlSocket >= 0) close(g_controlSocket);
  g_controlSocket = -1;
}

void PollControlChannel() {
  if (g_controlSocket < 0) return;
  int peer = accept4(g_controlSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (peer < 0) return;
  char buffer[16] = {};
  // The request is a short word sent at once; a peer that sends nothing in
  // time is dropped.
  for (int tries = 0; tries < 100; ++tries) {
    ssize_t got = recv(peer, buffer, sizeof(buffer) - 1, 0);
    if (got > 0) break;
    if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) break;
    Sleep(1);
  }
  close(peer);
  if (std::strncmp(buffer, "close", 5) == 0)
    if (HWND w = g_hWnd.load()) PostMessageA(w, WM_CLOSE, 0, 0);
}

bool RequestRunningInstanceClose() {
  socklen_t length = 0;
  sockaddr_un addr = ControlAddress(length);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool sent = connect(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0 && send(fd, "close", 5, MSG_NOSIGNAL) == 5;
  close(fd);
  return sent;
}

int TakeInstanceLock() {
  if (LockOwner() != 0) return 1;
  FILE* f = std::fopen(kLockFile, "wb");
  if (!f) return -1;
  std::fprintf(f, "%ld\n", static_cast<long>(getpid()));
  std::fclose(f);
  g_lockHeld = true;
  return 0;
}

void ReleaseInstanceLock() {
  if (g_lockHeld) std::remove(kLockFile);
  g_lockHeld = false;
}

bool GameStartup(const char* commandLine, int showCommand) {
  (void)showCommand;
  HWND wnd = g_hWnd.load();
  if (!CreateDefaultData(wnd)) {
    ReportErrorF("「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。");
    return false;
  }
  for (const char* folder :
       {"user_data", "user_data\\story", "user_data\\challenge", "user_data\\free", "user_data\\rpl4", "data",
        "data\\database", "data\\stg4", "data\\stg4\\old_ver", "data\\work", "data\\plt4", "bmp", "bmp\\back",
        "bmp\\chara_sp", "bmp\\effect", "bmp\\picture", "bmp\\sword", "bmp\\convert", "bmp\\plt", "bmp\\hbt",
        "wave", "bgm"})
    CreateDirectoryA(folder, nullptr);
  if (!g_Database.LoadFiles()) {
    ReportErrorF("データベースの読み込みに失敗…");
    return false;
  }
  const char* systemPath = "data\\System.dat";
  if (!g_System.Load(systemPath)) {
    ReportErrorF("%s の読み込みに失敗…", systemPath);
    return false;
  }
  LoadSystemIni("System.ini", g_SystemIni, g_System.m_vIniKeys);
  if (commandLine && *commandLine) {
    std::snprintf(g_SystemIni.FreeStage, sizeof(g_SystemIni.FreeStage), "%s", commandLine);
  }
  g_nFrameRate = 60;
  g_SceneManager.m_nFadeStep = 10;
  SetWindowTextA(wnd, g_System.m_strTitle.c_str());

  int useD3D = g_SystemIni.Direct3D >= 1 ? 1 : 0;
  int windowed = g_SystemIni.WindowMode != 0 ? 1 : 0;
  int vsync = g_SystemIni.VSync != 0 ? 1 : 0;
  int bpp = g_SystemIni.Bpp != 0 ? g_SystemIni.Bpp : 32;
  if (!DDInit(useD3D, wnd, 640, 480, bpp, vsync, windowed, 1, 60, vsync, g_SD, g_SurfaceTable, kSurfaceTableCount)) {
    DDEnd();
    if (!useD3D || !DDInit(0, wnd, 640, 480, bpp, vsync, windowed, 1, 60, vsync, g_SD, g_SurfaceTable,
                           kSurfaceTableCount)) {
      ErrorLog("DDInit失敗");
      return false;
    }
  }
  g_ddStarted = true;
  if (useD3D) LinkAliasSurfaces();
  ShowWindow(wnd, SW_SHOW);
  if (!DDLoadPaletteFromFile(g_BasePalette, g_SurfaceTable[kSurfacePalette].szFile)) {
    ErrorLog("DDLoadPaletteFromFile失敗");
    ReportErrorF("%s の読み込みに失敗…", g_SurfaceTable[kSurfacePalette].szFile);
    return false;
  }
  std::memcpy(g_CurPalette, g_BasePalette, sizeof(g_CurPalette));
  if (!DDSetTransmit(g_SurfaceTable[kSurfacePalette].szFile)) {
    ErrorLog("DDSetTransmit失敗");
    return false;
  }
  g_bTimerPacing = useD3D ? 0 : 1;
  static const int kFirstSurfaces[] = {kSurfaceDebug, kSurfaceSymbol, kSurfaceLoading};
  if (!DDLoadSurfaceTable(g_SD, kFirstSurfaces, 3)) return false;
  ShowLoadingScreen();
  if (!CreateFonts(g_Fonts, g_FontDesc, kFontCount) ||
      !CreateDigitSheets(g_FontWorkSD, g_FontWorkDesc, kFontCount, g_Fonts, g_FontDesc))
    return false;
  ResetBlinkColours();
  RegisterFrontEndScenes();
  InstallPlayLink();
  if (g_SystemIni.FreeStage[0]) {
    g_bDirectStage = true;
    g_nPlayMode = 3;
    g_nGameMode = 2;
    // A stage that cannot be loaded has been reported by the loader.
    if (!StartStageByPath(g_SystemIni.FreeStage, 1)) return false;
    g_SceneManager.m_nScene = kScenePlay;
  }
  return true;
}

void GameShutdown() {
  g_bGameRunning = false;
  thGame.Wait();
  g_SceneManager.DestroyAll();
  // The fonts and surfaces hold objects of the drawing device: they go
  // before the device does.
  for (Font& font : g_Fonts) {
    font.~Font();
    new (&font) Font();
  }
  for (DDSURFACEDATA& sd : g_FontWorkSD) DDReleaseSurface(&sd);
  for (DDSURFACEDATA& sd : g_SD) DDReleaseSurface(&sd);
  if (g_ddStarted) DDEnd();
  g_ddStarted = false;
}

int GameWinMain(const char* commandLine, int showCommand) {
  SetProgramKind(ProgramKind::Game);
  SetErrorLog(0, "EC_Game.txt");
  char reportPath[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof(reportPath) - 20, reportPath);
  if (n == 0 || n >= sizeof(reportPath) - 20) return 0;
  std::strcat(reportPath, "\\Report_Game.txt");
  if (!CreateReportLog(reportPath)) return 0;
  ReportLogF("App : ver %s", "981");

  int lock = TakeInstanceLock();
  if (lock == 1) {
    if (MessageBoxA(nullptr,
                    "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nWould you like to restart the game?",
                    "二重起動", MB_YESNO) != IDYES)
      return 0;
    // The running game is asked to close as through its close button (it
    // saves as usual); it is given a few seconds for that.
    bool asked = RequestRunningInstanceClose();
    for (int waited = 0; asked && waited < 5000 && LockOwner() != 0; waited += 10) Sleep(10);
    if (LockOwner() != 0 || TakeInstanceLock() != 0) {
      MessageBoxA(nullptr, "プログラムの終了に失敗しました。", "二重起動", MB_OK);
      return 0;
    }
  } else if (lock < 0) {
    return 0;
  }
  OpenControlChannel();

  WNDCLASSA wc{};
  wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &cGameWindow::StaticWndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kGameWindowClass;
  if (!RegisterClassA(&wc)) {
    CloseControlChannel();
    ReleaseInstanceLock();
    return 0;
  }
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  RECT rc{0, 0, 640, 480};
  AdjustWindowRect(&rc, style, FALSE);
  HWND wnd = CreateWindowExA(0, kGameWindowClass, "", style, 100, 100, rc.right - rc.left, rc.bottom - rc.top,
                             nullptr, nullptr, wc.hInstance, nullptr);
  if (!wnd) {
    ErrorBox("ウインドウが生成出来ません！");
    CloseControlChannel();
    ReleaseInstanceLock();
    return 0;
  }
  SetProgramWindow(wnd);
  g_GameWindow.m_hWnd = wnd;
  g_pfPlaySystemSound = &PlayGameSound;

  if (!GameStartup(commandLine, showCommand)) {
    GameShutdown();
    DestroyWindow(wnd);
    SetProgramWindow(nullptr);
    CloseControlChannel();
    ReleaseInstanceLock();
    return 0;
  }
  g_bStarted = true;
  g_bGameRunning = true;
  thGame.Start(&GameLoop, nullptr);

  MSG msg{};
  int exitCode = 0;
  for (;;) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        exitCode = static_cast<int>(msg.wParam);
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else {
      PollControlChannel();
      Sleep(1);
    }
  }
  GameShutdown();
  SetProgramWindow(nullptr);
  CloseControlChannel();
  ReleaseInstanceLock();
  return exitCode;
}
