#include "game/game_window.h"

#include <algorithm>

#include "data/database.h"
#include "data/program.h"
#include "data/system.h"
#include "game/game_dialogs.h"
#include "game/game_main.h"
#include "game/game_threads.h"
#include "game/replay.h"
#include "game/shell_state.h"
#include "game/start_stage.h"
#include "data/flow.h"
#include "data/log.h"
#include "data/msgbox.h"
#include "ui/app/test_play_channel.h"
#include "ui/files/choosers.h"
#include "game/globals.h"
#include "game/save_failure.h"
#include "game/savedata.h"
#include "game/scene_manager.h"
#include "game/window_placement.h"
#include "media/bgm.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "media/present.h"
#include "media/sound.h"
#include "platform/win/geometry.h"
#include "platform/win/menu.h"
#include "platform/win/paint.h"
#include "platform/win/messages.h"
#include "platform/win/messaging.h"
#include "platform/win/window.h"
#include "play/play_scene.h"

cGameWindow g_GameWindow;

namespace {
// Database sound n is sound-table entry n + 16; entries 0..16 are the
// system sounds.
constexpr int kDatabaseSoundBase = 16;
constexpr int kStageMusicKind = 6;
constexpr WPARAM kEscapeKey = 27;
}  // namespace

LRESULT cGameWindow::StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_GameWindow.WndProc(hwnd, message, wParam, lParam);
}

LRESULT cGameWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return GameWndProc(hwnd, message, wParam, lParam);
}

std::int16_t cGameWindow::MaxZoom() {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return static_cast<std::int16_t>(std::max(0, std::min(work.right / 640, work.bottom / 480)));
}

std::int16_t cGameWindow::CurrentZoom() const {
  RECT client{};
  GetClientRect(m_hWnd, &client);
  return static_cast<std::int16_t>(std::min(client.right / 640, client.bottom / 480));
}

namespace {
// Where a window starting at `at` goes along one side of the work area
// [low, high): `outer` is its extent, `client` that of its client area,
// which begins `inset` pixels into it.  The whole window stays inside the
// work area when it fits; else the client area is centred on it, the frame
// passing the edges.
int KeepInside(int at, int outer, int client, int inset, int low, int high) {
  if (outer > high - low) return low + (high - low - client) / 2 - inset;
  return std::clamp(at, low, high - outer);
}

// The frame the desktop draws around the client area of a window of
// `style`: the window's frame, or none on a desktop without a window
// manager, where the client area is all that shows (and what is placed).
RECT DrawnFrame(DWORD style) {
  RECT frame{0, 0, 0, 0};
  if (wingeometry::DesktopDrawsFrames()) AdjustWindowRect(&frame, style, FALSE);
  return frame;
}
}  // namespace

void cGameWindow::SetZoom(int n) {
  if (!m_hWnd || n < 1) return;
  RECT work{}, client{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  GetClientRect(m_hWnd, &client);
  POINT origin{0, 0};
  ClientToScreen(m_hWnd, &origin);
  const int width = 640 * n, height = 480 * n;
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_STYLE));
  RECT frame{0, 0, width, height};
  AdjustWindowRect(&frame, style, FALSE);
  const int outerW = frame.right - frame.left, outerH = frame.bottom - frame.top;
  // The horizontal centre of the client area and the top stay; what the
  // desktop shows of the window, its frame too, is kept inside the work
  // area.
  const RECT drawn = DrawnFrame(style);
  const int shownW = width - drawn.left + drawn.right, shownH = height - drawn.top + drawn.bottom;
  const int clientLeft = origin.x + client.right / 2 - width / 2;
  const int shownLeft = KeepInside(clientLeft + drawn.left, shownW, width, -drawn.left, work.left, work.right);
  const int shownTop = KeepInside(origin.y + drawn.top, shownH, height, -drawn.top, work.top, work.bottom);
  m_rcWindow = RECT{0, 0, outerW, outerH};
  // The window's corner lies the window's own frame away from the client.
  SetWindowPos(m_hWnd, nullptr, shownLeft - drawn.left + frame.left, shownTop - drawn.top + frame.top, outerW, outerH,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
// Moves a window along each side of the work area (the desktop less its task
// bars and panels, which the largest zoom is measured against too) to where
// it is, or centred, as KeepInside keeps it there.  What is placed is what
// the desktop shows: the window with its frame, or, where no frame is drawn,
// its client area.
void PlaceOnWorkArea(HWND hwnd, bool centre) {
  RECT work{}, own{}, client{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(hwnd, &own);
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  const RECT drawn = DrawnFrame(static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)));
  const int w = client.right - drawn.left + drawn.right, h = client.bottom - drawn.top + drawn.bottom;
  const int shownLeft = origin.x + drawn.left, shownTop = origin.y + drawn.top;
  const int wantX = centre ? work.left + (work.right - work.left - w) / 2 : shownLeft;
  const int wantY = centre ? work.top + (work.bottom - work.top - h) / 2 : shownTop;
  const int x = KeepInside(wantX, w, client.right, -drawn.left, work.left, work.right);
  const int y = KeepInside(wantY, h, client.bottom, -drawn.top, work.top, work.bottom);
  if (x != shownLeft || y != shownTop)
    SetWindowPos(hwnd, nullptr, own.left + x - shownLeft, own.top + y - shownTop, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
}  // namespace

void KeepWindowOnWorkArea(HWND hwnd) { PlaceOnWorkArea(hwnd, false); }

void cGameWindow::ZoomToFit() {
  if (!m_hWnd) return;
  SendMessageA(m_hWnd, WM_SYSCOMMAND, static_cast<WPARAM>(MaxZoom()), 0);
  CentreWindowOnDesktop(m_hWnd);
}

// A window longer than the work area along a side has its client area
// centred there instead, shown whole.
void CentreWindowOnDesktop(HWND hwnd) { PlaceOnWorkArea(hwnd, true); }

void cGameWindow::PollRequests() {
  UINT message = 0;
  WPARAM which = 0;
  if (m_hWnd && TakeUiRequest(message, which)) SendMessageA(m_hWnd, message, which, 0);
}

void ReportCodeError(const char* text) {
  if (HWND w = g_hWnd.load()) {
    SendMessageA(w, kMsgCodeError, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    return;
  }
  ErrorBox(text ? text : "");
}

void PlayGameSound(int n) {
  if (HWND w = g_hWnd.load()) SendMessageA(w, kMsgPlaySound, static_cast<WPARAM>(n), 0);
}

void PlayDatabaseSound(short n) {
  if (n == 0) return;
  PlayGameSound(n + kDatabaseSoundBase);
}

bool ChooseBgm(int kind, LPARAM number, BgmChoice& out) {
  out = BgmChoice{};
  out.track = kind;
  if (kind >= 0 && kind < kStageMusicKind) {
    // A system record without an entry for this kind plays nothing.
    if (kind < g_System.m_vBgm.GetSize()) out.number = static_cast<int>(g_System.m_vBgm[static_cast<size_t>(kind)]);
    if (kind < g_System.m_vBgmLoop.GetSize()) out.loop = g_System.m_vBgmLoop[static_cast<size_t>(kind)];
    return true;
  }
  if (kind == kStageMusicKind) {
    g_SaveData.m_nBgm = static_cast<std::int32_t>(number);
    out.number = static_cast<int>(number);
    out.loop = g_SaveData.m_nBgmOption;
    return true;
  }
  return false;
}

void ChangeBgm(int kind, LPARAM number) {
  BgmChoice choice;
  if (!ChooseBgm(kind, number, choice)) return;
  if (choice.track == kStageMusicKind) {
    // The stage track is set even for number 0 (database entry 0) before the
    // music stops.
    const cEdBgm& bgm = g_Database.m_vecBgm.At(choice.number);
    g_Bgm.SetTrack(choice.track, bgm.m_sPath.c_str(), bgm.m_nVolume);
    if (choice.number == 0) {
      g_Bgm.Stop();
    } else {
      g_Bgm.Play(0, choice.track, choice.loop, 0, 1);
    }
    return;
  }
  if (choice.number == 0) {
    g_Bgm.Stop();
    return;
  }
  const cEdBgm& bgm = g_Database.m_vecBgm.At(choice.number);
  g_Bgm.SetTrack(choice.track, bgm.m_sPath.c_str(), bgm.m_nVolume);
  g_Bgm.Play(0, choice.track, choice.loop, 0, 1);
}

void SaveWindowPlacement(HWND hwnd) {
  // Only a windowed game that started and did not stop on an error; a
  // minimised window has no placement worth keeping.
  if (g_nWindowMode == 0 || !g_bStarted.load() || g_bErrorStop.load() || IsIconic(hwnd)) return;
  RECT window{}, client{};
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  g_WindowPlacement.m_nX = window.left;
  g_WindowPlacement.m_nY = window.top;
  g_WindowPlacement.m_nClientWidth = client.right;
  g_WindowPlacement.m_nClientHeight = client.bottom;
  g_WindowPlacement.m_bMaximized = IsZoomed(hwnd) ? 1 : 0;
  if (!g_WindowPlacement.Save(kWindowPlacementFile)) TellSaveFailure(kWindowPlacementFile);
}

namespace {

bool g_zoomMenuBuilt = false;

// The zoom items of the system menu: "100% (640*480)" up to the largest zoom
// the work area holds, above a separator (Direct3D in a window only).
void BuildZoomMenu(HWND hwnd) {
  if (g_zoomMenuBuilt || !g_bUseD3D || g_nWindowMode == 0) return;
  g_zoomMenuBuilt = true;
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  if (!menu) return;
  InsertMenuA(menu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  for (int n = cGameWindow::MaxZoom(); n >= 1; --n) {
    char text[64];
    std::snprintf(text, sizeof(text), "%d00%% (%d*%d)", n, 640 * n, 480 * n);
    InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(n), text);
  }
}

void UpdateClientRect(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  POINT corner{0, 0};
  ClientToScreen(hwnd, &corner);
  g_rcClient = RECT{corner.x, corner.y, corner.x + client.right, corner.y + client.bottom};
}

// Set when the close was already agreed elsewhere (a second start).
bool g_closeAgreed = false;

// WM_CLOSE: the question, the placement, then the threads in order.
LRESULT OnClose(HWND hwnd) {
  // A close that comes while a dialog of the game runs (a second start's
  // request): the dialog ends as its cancel would, and the close is asked
  // again once it has returned, with the game thread free.
  if (EndGameDialogsForClose(hwnd)) return 0;
  cPlayScene* play = g_lpPlayScene;
  // A close the play scene already carries out (it waited for its held
  // thread), or one the player agreed to in a second start, is not asked
  // again.
  const bool alreadyAsked = (play && play->m_bCloseRequested) || g_closeAgreed;
  if (!g_bDirectStage && !g_bTestPlay && g_nWindowMode != 0 && g_SceneManager.m_nScene != kSceneTitle &&
      !g_bErrorStop.load() && !alreadyAsked) {
    SuspendWorkerThreads();
    const int yes = ConfirmExit(hwnd, GameUsesEnglish() ? 1 : 0);
    ResumeWorkerThreads();
    if (!yes) {
      if (play) play->m_bCloseRequested = 0;
      return 0;
    }
  }
  SaveWindowPlacement(hwnd);
  // A message, wait, picture or ranking screen holds the game thread: the
  // hold ends first, and the game thread, free again, asks for the close
  // once more (cPlayScene::RunHeldThread).
  if (thPause.m_hThread || thRanking.m_hThread) {
    ErrorLog("WM_CLOSE thPause.m_hThread");
    if (play) play->m_bCloseRequested = 1;
    for (cThread* held : {&thPause, &thRanking})
      if (const DWORD id = held->m_nThreadId) PostThreadMessageA(id, WM_QUIT, 0, 0);
    return 0;
  }
  // The close goes ahead: a hold the game thread reaches before it sees its
  // quit ends at once.
  if (play) play->m_bCloseRequested = 1;
  ErrorLog("WM_CLOSE 成功！");
  g_Bgm.Stop();
  // A stage loader is ended by the thread that waits for it, once that
  // thread is told to end (below, or this thread's own wait at start-up):
  // the read cannot be cut short, and what it reads into is that thread's.
  thPause.Exit();
  thRanking.Exit();
  ErrorLog("thPause.Exit()");
  thGame.Exit();
  ErrorLog("thGame.Exit()");
  DestroyWindow(hwnd);
  return 0;
}

// The dialogs and file choosers the game thread asks for.
void ServeDialogRequest(HWND hwnd, UINT message, WPARAM wParam) {
  switch (message) {
    case kMsgRankingName:
      RunGameDialog([hwnd] { return RunNameEntryDialog(hwnd); });
      g_bUiRequestDone = true;
      return;
    case kMsgSaveReplayDialog: {
      cString path;
      const int which = static_cast<int>(wParam);
      RunGameDialog([hwnd, which, &path] { return RunReplaySaveDialog(hwnd, which, path); });
      if (!path.IsEmpty()) {
        SaveChosenReplay(which, path.c_str());
      } else {
        g_bUiRequestDone = true;
      }
      return;
    }
    case kMsgChooseStage:
    case kMsgChooseReplay: {
      // A stage that cannot be loaded is refused (the loader said why), a
      // replay that cannot be read is reported; either way the game goes on.
      const bool stage = message == kMsgChooseStage;
      cString path;
      if (RunGameDialog([hwnd, stage, &path] {
            return RunFileSelectDialog(hwnd, stage ? kSelectStageFile : kSelectReplayFile, path);
          })) {
        if (stage)
          LoadChosenStage(path.c_str());
        else
          LoadChosenReplay(path.c_str());
      } else {
        g_bUiRequestDone = true;
      }
      return;
    }
    case kMsgSaveReplayChooser: {
      // The chooser offers the name the replay would get.
      const int which = static_cast<int>(wParam);
      const cReplay& replay = which == 1 ? g_PrevReplay : g_Replay;
      cString path;
      MakeReplayFileName(path, g_StagePath.c_str(), replay.m_bCleared);
      if (RunGameDialog([hwnd, &path] { return RunFileSelectDialog(hwnd, kSaveReplayFile, path); }) &&
          !path.IsEmpty()) {
        SaveChosenReplay(which, path.c_str());
      } else {
        g_bUiRequestDone = true;
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace

void CloseWithoutQuestion(HWND hwnd) {
  if (!hwnd) return;
  g_closeAgreed = true;
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
}

LRESULT GameWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  BuildZoomMenu(hwnd);
  switch (message) {
    case WM_CREATE:
      g_GameWindow.m_bInit = 1;
      g_zoomMenuBuilt = false;  // a new window has a fresh system menu
      g_closeAgreed = false;
      return 0;
    case WM_DESTROY:
      ErrorLog("WM_DESTROY");
      g_GameWindow.m_hWnd = nullptr;
      if (g_bTestPlay) SendTestPlayEnd(g_bErrorStop.load() ? 0 : 1);
      PostQuitMessage(0);
      return 0;
    case WM_MOVE:
      UpdateClientRect(hwnd);
      return 0;
    case WM_SIZE:
      // A zoom changes the client area without always moving it.
      UpdateClientRect(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_PAINT:
      if (g_bUseD3D) return DefWindowProcA(hwnd, message, wParam, lParam);
      {
        PAINTSTRUCT ps{};
        BeginPaint(hwnd, &ps);
        if (g_bStarted.load() && PrimarySD.lpDDS) ShowBackBufferInClient();
        EndPaint(hwnd, &ps);
      }
      return 0;
    case WM_CLOSE:
      return OnClose(hwnd);
    case WM_ACTIVATEAPP:
      if (wParam && !g_bActive.load() && g_bUseD3D && g_nWindowMode == 0)
        SendMessageA(hwnd, kMsgDeviceRestore, 0, 0);
      g_bActive = wParam != 0;
      return 0;
    case WM_GETMINMAXINFO:
      if (g_bUseD3D) return DefWindowProcA(hwnd, message, wParam, lParam);
      {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
        RECT small{0, 0, 100, 100}, large{0, 0, 640, 480};
        AdjustWindowRect(&small, style, FALSE);
        AdjustWindowRect(&large, style, FALSE);
        info->ptMinTrackSize = POINT{small.right - small.left, small.bottom - small.top};
        info->ptMaxTrackSize = POINT{large.right - large.left, large.bottom - large.top};
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == kEscapeKey) PostMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_COMMAND:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
      return 0;
    case WM_TIMER:
      // The close channel answers a second start in every loop, the modal
      // ones of dialogs and boxes too.
      if (wParam == kControlChannelTimer) PollControlChannel();
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER) return 0;
      if ((wParam & 0xFFFF) >= 1 && (wParam & 0xFFFF) <= 20) {
        if (IsZoomed(hwnd)) ShowWindow(hwnd, SW_RESTORE);
        g_GameWindow.SetZoom(static_cast<int>(wParam & 0xFFFF));
        return 0;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_RBUTTONDOWN:
      // The right button cycles the zoom of a windowed game.
      if (g_nWindowMode != 0) {
        if (IsZoomed(hwnd)) ShowWindow(hwnd, SW_RESTORE);
        int n = g_GameWindow.CurrentZoom() + 1;
        if (n > cGameWindow::MaxZoom()) n = 1;
        g_GameWindow.SetZoom(n);
      }
      return 0;
    case kMsgPlaySound:
      // Before the sound table is loaded nothing plays; afterwards an entry
      // outside it takes the checked path (error stop, close, entry 0).
      if (g_vecSound.GetSize() > 0) DSPlay(g_vecSound.At(static_cast<int>(wParam)), 0);
      return 0;
    case kMsgChangeBgm:
      ChangeBgm(static_cast<int>(wParam), lParam);
      return 0;
    case kMsgDeviceRestore:
      DDRestoreSurface();
      return 0;
    case kMsgCodeError: {
      const char* text = reinterpret_cast<const char*>(lParam);
      RunGameDialog([text] { return ErrorBox(text ? text : ""); });
      return 0;
    }
    case kMsgRankingName:
    case kMsgChooseStage:
    case kMsgChooseReplay:
    case kMsgSaveReplayChooser:
    case kMsgSaveReplayDialog:
      ServeDialogRequest(hwnd, message, wParam);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}
