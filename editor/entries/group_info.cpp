/*
 * A modeless tool window with one check box per character group, ticked for each group that a
 * character on the stage belongs to. Redraw rebuilds m_aGroup from g_Stage and pushes it to the
 * boxes, so clicking a box changes nothing. A global instance pointer routes the dialog procedure
 * to the object. Listed commands and the space key are passed on to the main window. The position
 * is taken from the saved configuration or placed near the main window, and it is saved again when
 * the window is destroyed.
 */
#include "editor/entries/group_info.h"

#include <algorithm>

#include "data/editconfig.h"
#include "data/paths.h"
#include "data/stage.h"

namespace {
constexpr WORD kDialogId = 271;
constexpr WORD kAccelTable = 105;
// The main window's commands the window's keys stand for.
constexpr WORD kForwarded[] = {40003, 40004, 40005, 40006, 40010, 40011, 40133};

// The last window constructed takes over; the destructor clears the pointer only if it still names
// that window, and the procedure returns 0 while there is none.
cGroupInfoWindow* g_lpInstance = nullptr;
INT_PTR GroupInfoProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return g_lpInstance ? g_lpInstance->WndProc(h, m, w, l) : 0;
}

// Without a saved position the window starts 8 pixels right of and 80 above the main window, or at
// (8, -80) when there is no main window.
POINT FirstPlace(HWND mainWindow) {
  const cEdWindowPos& saved = EditConfig.m_WindowPos[kWinGroupInfo];
  if (saved.m_bValid) return POINT{saved.m_nX, saved.m_nY};
  RECT main{0, 0, 0, 0};
  if (mainWindow) GetWindowRect(mainWindow, &main);
  return POINT{main.left + 8, main.top - 80};
}
}  // namespace

// For example, group 40 gives 1452 and group 41 gives 1454; 1453 is skipped because group 0 uses
// it.
int GroupBoxId(int group) {
  if (group == 0) return 1453;
  if (group <= 40) return 1412 + group;
  return 1413 + group;
}

cGroupInfoWindow::cGroupInfoWindow(WND_BASE_CLASS* parent, cWndManager* manager, HWND mainWindow)
    : DLG_CLASS(kDialogId, parent, 1, manager, FirstPlace(mainWindow).x, FirstPlace(mainWindow).y),
      m_hMainWindow(mainWindow) {
  g_lpInstance = this;
  m_lpfnDlgProc = &GroupInfoProc;
  InitLayout(0, 0, 0, 0, 640, 480, 0, 0, 0, 0, 0);
  m_vBox.resize(kGroupCount);
  for (int g = 0; g < kGroupCount; ++g) m_vBox[static_cast<size_t>(g)].m_Param.Set(GroupBoxId(g), &m_aGroup[g]);
}

cGroupInfoWindow::~cGroupInfoWindow() {
  DestroyModeless();
  if (g_lpInstance == this) g_lpInstance = nullptr;
}

void cGroupInfoWindow::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterControls(m_vBox);
  AddAccelerators(m_hWnd, kAccelTable);
  for (int g = 0; g < kGroupCount; ++g) {
    cString label;
    // Each box is labelled with its group number.
    FormatToString(label, "%d", g);
    SetDlgItemTextA(m_hWnd, GroupBoxId(g), label.GetStr());
  }
  DataToControls();
  PlaceClearOfTheMainWindow();
  m_bInit = 1;
}

// Without a kept placement the window goes just above the main window; where
// the work area has no room there (the main window near the screen's top),
// just below it, so that it never covers the main window's title and menu.
void cGroupInfoWindow::PlaceClearOfTheMainWindow() {
  if (EditConfig.m_WindowPos[kWinGroupInfo].m_bValid || !m_hMainWindow) return;
  RECT main{}, own{}, work{};
  GetWindowRect(m_hMainWindow, &main);
  GetWindowRect(m_hWnd, &own);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int height = own.bottom - own.top;
  // For example, main.top 50 and height 120 give y -70, above work.top 0. If the window fits
  // below, it goes to main.bottom; otherwise it is clamped to the top of the work area.
  int y = main.top - height;
  if (y < work.top && main.bottom + height <= work.bottom) y = main.bottom;
  if (y < work.top) y = work.top;
  // x is clamped so the right edge stays inside the work area without starting left of it.
  const int x = std::max<int>(work.left, std::min<int>(main.left + 8, work.right - (own.right - own.left)));
  SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void cGroupInfoWindow::Redraw() {
  if (!m_bInit) return;
  for (int& flag : m_aGroup) flag = 0;
  for (const cEdChara& chara : g_Stage.m_vCharaMap)
    if (chara.m_bGroup && chara.m_nGroupNo >= 0 && chara.m_nGroupNo < kGroupCount) m_aGroup[chara.m_nGroupNo] = 1;
  DataToControls();
}

void cGroupInfoWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnCommand(wParam, lParam);
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  for (WORD forwarded : kForwarded)
    if (id == forwarded && m_hMainWindow) SendMessageA(m_hMainWindow, WM_COMMAND, id, 0);
  // A clicked box shows the stage again at once: the window edits nothing.
  if (IsControlChange(wParam)) Redraw();
}

LRESULT cGroupInfoWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    RECT r{0, 0, 0, 0};
    GetWindowRect(hwnd, &r);
    RECT client{0, 0, 0, 0};
    GetClientRect(hwnd, &client);
    // The position is saved before HandleMessage runs, storing the left and top corner with the
    // client width and height.
    EditConfig.m_WindowPos[kWinGroupInfo].Set(r.left, r.top, client.right, client.bottom);
    EditConfig.Save(ProjectPaths[kPathEditConfig].c_str());
  }
  const int handled = HandleMessage(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      return 1;
    case WM_CLOSE:
      return 1;  // shown and hidden by the main window only
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && m_hMainWindow) {
        SendMessageA(m_hMainWindow, WM_KEYDOWN, VK_SPACE, lParam);
        return 1;
      }
      break;
    default:
      break;
  }
  return handled ? 1 : 0;
}
