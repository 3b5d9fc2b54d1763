/*
 * The editor's hidden application window. Every message to the window class reaches the single
 * global instance, whose procedure lets HandleMessage see the message first and then handles
 * these: the end of the main loop, the exit and save questions, activation and minimising,
 * test-play reports and rebuild requests. The instance owns the main window, deleting and making
 * it anew, and clears g_lpMainWindow whenever that pointer names the window being deleted.
 * Activation state reaches the idle loop through g_bAppActive and g_bFocusRequest.
 */
#include "editor/app_window.h"

#include "data/helpers.h"
#include "data/stage.h"
#include "data/stage_load.h"
#include "editor/app.h"
#include "editor/core/stage_edit.h"
#include "editor/main_window.h"
#include "editor/test_play.h"
#include "editor/worldmap/worldmap_window.h"
#include "platform/win/messaging.h"
#include "platform/win/resource_icon.h"
#include "platform/win/window.h"
#include "ui/files/choosers.h"

cAppWindow g_AppWindow;

cAppWindow::~cAppWindow() { DeleteMainWindow(); }

LRESULT cAppWindow::StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_AppWindow.WndProc(hwnd, message, wParam, lParam);
}

LRESULT cAppWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // HandleMessage runs for every message, but its result is used only by the default branch; each
  // case below returns 0 whatever it reported.
  const int handled = HandleMessage(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      // The stage-loading thread is told to exit before the quit message ends the main loop in
      // AppWinMain.
      g_thStageLoad.Exit();
      PostQuitMessage(0);
      return 0;
    case WM_CLOSE:
      // The window is destroyed only after the exit question and then every save question pass;
      // otherwise returning 0 keeps the editor open, and DefWindowProc is never reached.
      if (ConfirmExit(hwnd, 0) && ConfirmSaveChanges()) DestroyWindow(hwnd);
      return 0;
    case WM_ACTIVATEAPP: {
      // wParam is nonzero when the editor becomes active; the main loop runs IdleProc only while
      // this flag is set.
      g_bAppActive = static_cast<int>(wParam);
      cMainWindow* main = m_lpMainWindow;
      if (!main || !main->m_hWnd) return 0;
      if (wParam) {
        RestoreToolWindows();
      } else if (m_nFocusWindow == 0 && main->m_bInit && main->m_bMinimized) {
        main->HideToolWindows();
        ShowWindow(hwnd, SW_MINIMIZE);
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGING:
      g_bAppActive = 1;
      return 0;
    case WM_COPYDATA:
      OnCopyData(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) PostMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command value carry other data, so they are masked off
      // before the comparison with SC_RESTORE.
      if (m_lpMainWindow && m_lpMainWindow->m_hWnd && (wParam & 0xFFF0) == SC_RESTORE) RestoreToolWindows();
      return 0;
    case WM_USER:
      // wParam 1 rebuilds the main window; any other value only deletes it.
      OnRebuild(wParam);
      return 0;
    case kTestPlayReportMessage:
      DeliverTestPlayReport(hwnd, wParam, lParam);
      return 0;
    case WM_MOVE:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      return 0;
    default:
      return handled ? 0 : DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

bool cAppWindow::ConfirmSaveChanges() {
  // The world map window is open over a hidden main window: its question
  // first, then those the main window's own close asks.
  if (g_lpWorldMapWindow && g_lpWorldMapWindow->m_hWnd && !g_lpWorldMapWindow->ConfirmSave()) return false;
  // With no main window, or one without a handle, there is nothing to ask and the close goes
  // ahead.
  cMainWindow* main = m_lpMainWindow;
  return !main || !main->m_hWnd || main->ConfirmSaveChanges();
}

void cAppWindow::DeleteMainWindow() {
  // The global pointer is cleared before the delete, so it never names a deleted window.
  if (g_lpMainWindow == m_lpMainWindow) g_lpMainWindow = nullptr;
  SafeDelete(m_lpMainWindow);
}

void cAppWindow::OpenMainWindow() {
  // The caller must copy m_lpMainWindow into g_lpMainWindow itself; AppInit and OnRebuild do so.
  DeleteMainWindow();
  m_lpMainWindow = new cMainWindow(this, &g_WndManager);
  m_lpMainWindow->CreateModeless(0, 1);
}

void cAppWindow::RestoreToolWindows() {
  // The focus request is set on every restore, so the next idle pass focuses the main window or
  // the world map window.
  g_bFocusRequest = 1;
  cMainWindow* main = m_lpMainWindow;
  if (m_nFocusWindow == 0 && main && main->m_hWnd && main->m_bInit && main->m_bMinimized) {
    main->ShowToolWindows();
    main->m_bMinimized = 0;
  }
  // The application window is the editor's entry on the desktop only while
  // the editor is minimised.
  if (m_hWnd && IsWindowVisible(m_hWnd) && !(main && main->m_bMinimized)) ShowWindow(m_hWnd, SW_HIDE);
}

void cAppWindow::OnCopyData(WPARAM, const COPYDATASTRUCT* data) {
  // Only dwData 0 is acted on; any other report, or no data at all, is ignored.
  if (!data || data->dwData != 0) return;
  // The undo history is allocated anew, from the stage's undo levels and size, only while a stage
  // file is named.
  if (!g_StageEdit.m_strFileName.IsEmpty())
    g_StageEdit.AllocHistory(g_Stage.m_nUndoLevels, g_Stage.m_nPitch, g_Stage.m_nHeight);
  if (m_lpMainWindow && m_lpMainWindow->m_hWnd) SetActiveWindow(m_lpMainWindow->m_hWnd);
  g_bTestPlaying = 0;
}

void cAppWindow::OnRebuild(WPARAM wParam) {
  DeleteMainWindow();
  if (wParam != 1) return;
  // The stage and what changed stay: a palette loaded into the stage leaves
  // it changed, and a changed common palette or world map is still to be
  // saved after the rebuild.
  cStageEditState& edit = g_StageEdit;
  // These values are copied before Reset and written back after it.
  const cString fileName = edit.m_strFileName;
  const int open = edit.m_bStageOpen;
  const int modified = edit.m_bModified, common = edit.m_bCommonModified, world = edit.m_bWorldMapModified;
  edit.Reset();
  edit.m_strFileName = fileName;
  edit.m_bStageOpen = open;
  edit.m_bModified = modified;
  edit.m_bCommonModified = common;
  edit.m_bWorldMapModified = world;
  g_EditCursor.Reset();
  OpenMainWindow();
  // OpenMainWindow leaves the global pointer unset, so it is assigned here.
  g_lpMainWindow = m_lpMainWindow;
  if (!g_lpMainWindow || !g_lpMainWindow->m_hWnd) return;
  g_lpMainWindow->CreateToolWindows();
  SetFocus(g_lpMainWindow->m_hWnd);
}

bool RegisterEditorWindowClass() {
  WNDCLASSA wc{};
  wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &cAppWindow::StaticWndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hIcon = LoadIconA(wc.hInstance, MAKEINTRESOURCEA(103));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = kEditorWindowClass;
  return RegisterClassA(&wc) != 0;
}

void UnregisterEditorWindowClass() { UnregisterClassA(kEditorWindowClass, GetModuleHandleA(nullptr)); }
