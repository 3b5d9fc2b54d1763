/*
 * Holds the geometry, mouse, toolbar, accelerator and message plumbing shared by the framework's
 * windows. Sizes are kept in three layers. The frame covers caption, borders, menu and the
 * window's own scroll bars; the inner strips are the class's scroll strips, toolbar and status
 * bar; the view is what remains of the client area. The window rectangle is the client area plus
 * the frame. UpdateLayout derives all of these from m_dwStyle and m_rcClient. HandleMessage sees
 * each message first: it records the handle, blocks nested commands, lays the window out once its
 * bars exist, refreshes m_Mouse in view coordinates and dispatches to the virtual handlers.
 */
#include "ui/window/wnd_base.h"

#include <cstdio>

#include "data/log.h"
#include "data/program.h"
#include "ui/controls/ctrl.h"
#include "ui/window/message_names.h"

namespace {
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
}  // namespace

// Searches the table linearly. An unlisted number is formatted into a static buffer, so that text
// is valid only until the next lookup of an unlisted number.
const char* GetMessageName(UINT message) {
  for (int i = 0; i < kMessageNameCount; ++i)
    if (kMessageNames[i].number == message) return kMessageNames[i].name;
  static char number[16];
  std::snprintf(number, sizeof number, "%u", message);
  return number;
}

void WND_BASE_CLASS::Init(WORD resId, HWND parent, cWndManager* manager) {
  m_wResID = resId;
  m_hParent = parent;
  m_lpWndManager = manager;
  HWND app = g_hWnd.load();
  // The instance comes from the program's main window, so it is null when this runs before that
  // window exists.
  m_hInstance = app ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(app, GWLP_HINSTANCE)) : nullptr;
}

void WND_BASE_CLASS::InitLayout(int viewW, int viewH, int minW, int minH, int maxW, int maxH,
                                DWORD style, int menu, int toolbar, int statusBar, int scrollBars) {
  m_dwStyle = style;
  m_bMenu = menu;
  m_bToolbar = toolbar;
  m_nStatusBar = statusBar;
  m_nScrollBars = scrollBars;
  m_nFrameW = m_nFrameH = m_nFrameLeft = m_nFrameRight = m_nFrameTop = m_nFrameBottom = 0;
  m_nInnerW = m_nInnerH = m_nVScrollW = m_nToolbarH = m_nBottomH = 0;
  // Bit 1 of scrollBars reserves a horizontal strip at the bottom, bit 2 a vertical strip at the
  // right; a status bar counts only when statusBar is 1.
  if (m_nScrollBars & 1) m_nBottomH += GetSystemMetrics(SM_CYHSCROLL);
  if (m_nScrollBars & 2) m_nVScrollW += GetSystemMetrics(SM_CXVSCROLL);
  if (m_nStatusBar == 1) m_nBottomH += GetStatusBarHeight();
  // The toolbar and status bar heights are 0 while their windows do not exist yet; HandleMessage
  // redoes the layout once they do.
  if (m_bToolbar) m_nToolbarH += GetToolbarHeight();
  m_nInnerW = m_nVScrollW;
  m_nInnerH = m_nToolbarH + m_nBottomH;
  m_rcClient = m_rcInitView = RECT{0, 0, viewW, viewH};
  m_rcView.left = 0;
  m_rcView.top = GetToolbarHeight();
  m_rcMinView.right = minW;
  m_rcMinView.bottom = minH;
  m_rcMaxView.right = maxW;
  m_rcMaxView.bottom = maxH;
  // Only type-0 windows are laid out here; the others are laid out from their messages.
  if (m_nWndType == 0) UpdateLayout();
}

void WND_BASE_CLASS::MoveTo(int x, int y) {
  // Moves without resizing, keeping the size held in m_rcWindow.
  SetWindowPos(m_hWnd, HWND_TOP, x, y, Width(m_rcWindow), Height(m_rcWindow), 0);
  m_ptWindowPos = POINT{x, y};
  UpdateLayout();
}

void WND_BASE_CLASS::SetViewRect(int x, int y, int viewW, int viewH) {
  // The client area is the view plus the inner strips. For example, a 300 x 200 view with a
  // 16-pixel vertical strip, a 26-pixel toolbar and a 20-pixel status bar gives a client area of
  // 316 x 246, and the frame is added on top for the window size.
  m_rcClient = RECT{0, 0, viewW + m_nInnerW, viewH + m_nInnerH};
  SetWindowPos(m_hWnd, HWND_TOP, x, y, viewW + m_nInnerW + m_nFrameW, viewH + m_nInnerH + m_nFrameH, 0);
  UpdateLayout();
}

void WND_BASE_CLASS::SetViewSize(int viewW, int viewH) {
  POINT pos{0, 0};
  GetWindowPos(&pos);
  SetViewRect(pos.x, pos.y, viewW, viewH);
}

void WND_BASE_CLASS::GetWindowPos(POINT* out) const {
  RECT r{0, 0, 0, 0};
  GetWindowRect(m_hWnd, &r);
  out->x = r.left;
  out->y = r.top;
}

void WND_BASE_CLASS::GetClientArea(RECT* out) const {
  // When there is no live window, out is left as it was, which is why callers pass a zeroed
  // rectangle.
  if (m_hWnd && IsWindow(m_hWnd)) GetClientRect(m_hWnd, out);
}

int WND_BASE_CLASS::GetToolbarHeight() const {
  if (!m_hToolbar) return 0;
  RECT r{0, 0, 0, 0};
  GetWindowRect(m_hToolbar, &r);
  return Height(r);
}

int WND_BASE_CLASS::GetStatusBarHeight() const {
  if (!m_hStatusBar) return 0;
  RECT r{0, 0, 0, 0};
  GetWindowRect(m_hStatusBar, &r);
  return Height(r);
}

void WND_BASE_CLASS::AddStyle(DWORD bits) {
  // Starts from the live style rather than m_dwStyle, so that bits changed elsewhere are kept.
  m_dwStyle = static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_STYLE)) | bits;
  SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(m_dwStyle));
  RefreshLayout();
}

void WND_BASE_CLASS::RemoveStyle(DWORD bits) {
  m_dwStyle = static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_STYLE)) & ~bits;
  SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(m_dwStyle));
  RefreshLayout();
}

void WND_BASE_CLASS::RefreshLayout() {
  m_dwStyle = static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_STYLE));
  GetClientArea(&m_rcClient);
  UpdateLayout();
}

void WND_BASE_CLASS::UpdateLayout() {
  m_rcWindow = m_rcClient;
  m_nFrameW = m_nFrameH = m_nFrameLeft = m_nFrameRight = m_nFrameTop = m_nFrameBottom = 0;
  m_nInnerW = m_nInnerH = m_nVScrollW = m_nToolbarH = m_nBottomH = 0;
  // A caption is counted when either WS_BORDER or WS_DLGFRAME is set; WS_CAPTION sets both.
  if (m_dwStyle & (WS_BORDER | WS_DLGFRAME)) m_nFrameTop += GetSystemMetrics(SM_CYCAPTION);
  int frameY = 0;
  // A sizing frame takes precedence over a dialog frame; the vertical frame goes both above and
  // below.
  if (m_dwStyle & WS_THICKFRAME) {
    m_nFrameLeft += GetSystemMetrics(SM_CXFRAME);
    m_nFrameRight += GetSystemMetrics(SM_CXFRAME);
    frameY = GetSystemMetrics(SM_CYFRAME);
  } else if (m_dwStyle & WS_DLGFRAME) {
    m_nFrameLeft += GetSystemMetrics(SM_CXDLGFRAME);
    m_nFrameRight += GetSystemMetrics(SM_CXDLGFRAME);
    frameY = GetSystemMetrics(SM_CYDLGFRAME);
  }
  m_nFrameTop += frameY;
  m_nFrameBottom += frameY;
  // The window's own scroll bars belong to the frame, while m_nScrollBars strips are drawn inside
  // the client area.
  if (m_dwStyle & WS_HSCROLL) m_nFrameBottom += GetSystemMetrics(SM_CYHSCROLL);
  if (m_nScrollBars & 1) m_nBottomH += GetSystemMetrics(SM_CYHSCROLL);
  if (m_dwStyle & WS_VSCROLL) m_nFrameRight += GetSystemMetrics(SM_CXVSCROLL);
  if (m_nScrollBars & 2) m_nVScrollW += GetSystemMetrics(SM_CXVSCROLL);
  if (m_nStatusBar == 1) m_nBottomH += GetStatusBarHeight();
  if (m_bToolbar) m_nToolbarH += GetToolbarHeight();
  if (m_bMenu) {
    if (m_nWndType == 0) {
      m_nFrameTop += GetSystemMetrics(SM_CYMENU);
    } else {
      RECT wr{0, 0, 0, 0}, cr{0, 0, 0, 0};
      GetWindowRect(m_hWnd, &wr);
      GetClientRect(m_hWnd, &cr);
      // The menu height is what is left of the real non-client height. For example, a 400-pixel
      // window with a 340-pixel client area, a 23-pixel caption and 4-pixel frames gives 400 - 340
      // - 23 - 8 = 29.
      m_nFrameTop += (Height(wr) - Height(cr)) - GetSystemMetrics(SM_CYCAPTION) - 2 * frameY;
    }
  }
  m_nFrameW = m_nFrameLeft + m_nFrameRight;
  m_nFrameH = m_nFrameTop + m_nFrameBottom;
  m_nInnerW = m_nVScrollW;
  m_nInnerH = m_nToolbarH + m_nBottomH;
  m_rcWindow = RECT{0, 0, Width(m_rcClient) + m_nFrameW, Height(m_rcClient) + m_nFrameH};
  // The view's left and top hold its offset, while its right and bottom hold its width and height;
  // TakeMousePoint relies on this.
  m_rcView = RECT{0, GetToolbarHeight(), Width(m_rcClient) - m_nInnerW, Height(m_rcClient) - m_nInnerH};
}

void WND_BASE_CLASS::PlaceWindow() {
  int x = 0, y = 0;
  RECT own{0, 0, 0, 0};
  GetClientArea(&own);
  // The placement comes from the owner first, then from the anchor, then from a stored point.
  // -1000 in either coordinate means no point is stored, and the window is left where it is.
  if (m_lpOwnerWnd) {
    POINT p{0, 0};
    m_lpOwnerWnd->GetWindowPos(&p);
    x = p.x;
    y = p.y;
    if (m_bCentre) {
      RECT oc{0, 0, 0, 0};
      m_lpOwnerWnd->GetClientArea(&oc);
      // Centring offsets from the owner's window corner by half the difference between the owner's
      // client width and this window's client width.
      x += Width(oc) / 2 - Width(own) / 2;
      y += Height(oc) / 2 - Height(own) / 2;
    }
  } else if (m_lpAnchor) {
    RECT wr{0, 0, 0, 0};
    GetWindowRect(m_lpAnchor->m_hWnd, &wr);
    x = wr.left;
    y = wr.top;
    if (m_bCentre) {
      RECT cc{0, 0, 0, 0};
      GetClientRect(m_lpAnchor->m_hWnd, &cc);
      x += Width(cc) / 2 - Width(own) / 2;
      y += Height(cc) / 2 - Height(own) / 2;
    }
  } else if (m_ptPos.x != -1000 && m_ptPos.y != -1000) {
    x = m_ptPos.x;
    y = m_ptPos.y;
  } else {
    return;
  }
  RECT work{0, 0, 0, 0};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int w = Width(m_rcWindow), h = Height(m_rcWindow);
  // The window is kept on the work area. For example, with a work-area right edge of 1920 and a
  // width of 500, x = 1500 becomes 1420, and a negative x becomes 0.
  if (x < 0) x = 0;
  else if (x + w >= work.right) x = work.right - w;
  if (y < 0) y = 0;
  else if (y + h >= work.bottom) y = work.bottom - h;
  // Only a freely placed window remembers its clamped point for the next placement.
  if (!m_lpOwnerWnd && !m_lpAnchor) m_ptPos = POINT{x, y};
  MoveTo(x, y);
}

void WND_BASE_CLASS::GetMinMaxInfo(MINMAXINFO* info) const {
  // The tracking limits are the view limits plus the frame and the inner strips, so the view
  // itself stays between its minimum and maximum.
  info->ptMaxTrackSize.x = m_rcMaxView.right + m_nFrameW + m_nInnerW;
  info->ptMaxTrackSize.y = m_rcMaxView.bottom + m_nFrameH + m_nInnerH;
  info->ptMinTrackSize.x = m_rcMinView.right + m_nFrameW + m_nInnerW;
  info->ptMinTrackSize.y = m_rcMinView.bottom + m_nFrameH + m_nInnerH;
}

void WND_BASE_CLASS::CentreOnDesktop() {
  RECT desk{0, 0, 0, 0}, own{0, 0, 0, 0};
  GetWindowRect(GetDesktopWindow(), &desk);
  GetWindowRect(m_hWnd, &own);
  MoveTo((desk.right - Width(own)) / 2, (desk.bottom - Height(own)) / 2);
}

void WND_BASE_CLASS::Show(int flag) { ShowWindow(m_hWnd, flag ? SW_SHOW : SW_HIDE); }

void WND_BASE_CLASS::Enable(int flag) {
  // Enabling works through the WS_DISABLED style bit, followed by a layout refresh.
  if (flag) RemoveStyle(WS_DISABLED);
  else AddStyle(WS_DISABLED);
}

int WND_BASE_CLASS::UpdateMouse(int allowOutside, int groups) {
  POINT p{0, 0};
  if (!GetCursorPos(&p)) ErrorLogF("GetCursorPos失敗！");
  ScreenToClient(m_hWnd, &p);
  // The cursor is turned into client coordinates here and into view coordinates in TakeMousePoint.
  return TakeMousePoint(p, allowOutside, [&] { m_Mouse.Update(groups); });
}

int WND_BASE_CLASS::UpdateMouseFromMessage(WPARAM wParam, LPARAM lParam, int groups) {
  // The coordinates are read as signed 16-bit values, so a point left of or above the client area
  // comes out negative.
  POINT p{static_cast<short>(lParam & 0xFFFF), static_cast<short>((lParam >> 16) & 0xFFFF)};
  return TakeMousePoint(p, 0, [&] { m_Mouse.Update(groups, static_cast<unsigned long>(wParam)); });
}

int WND_BASE_CLASS::TakeMousePoint(POINT p, int allowOutside, const std::function<void()>& buttons) {
  p.x -= m_rcView.left;
  p.y -= m_rcView.top;
  // A point outside the view returns 0 before m_Mouse is touched, so neither the position nor the
  // button states and edges change.
  if (!allowOutside && (p.x < 0 || p.x >= m_rcView.right || p.y < 0 || p.y >= m_rcView.bottom))
    return 0;
  m_Mouse.m_nX = p.x;
  m_Mouse.m_nY = p.y;
  POINT w{0, 0};
  GetWindowPos(&w);
  // The screen point for popup menus is the window corner plus the left frame and the view x; y
  // also adds the top frame and the toolbar height.
  m_ptPopup = POINT{w.x + m_nFrameLeft + p.x, w.y + m_nFrameTop + m_nToolbarH + p.y};
  buttons();
  return 1;
}

bool WND_BASE_CLASS::IsActiveWindow() const {
  if (!m_hWnd) return false;
  // A page is active while its sheet is and it is the sheet's current page.
  if (m_nWndType == 2) {
    if (!m_hSheet || GetActiveWindow() != m_hSheet) return false;
    return reinterpret_cast<HWND>(SendMessageA(m_hSheet, uimsg::kPsmGetCurrentPageHwnd, 0, 0)) == m_hWnd;
  }
  return GetActiveWindow() == m_hWnd;
}

namespace {
// The toolbar images are 16 x 15 pixels.
constexpr int kToolbarImageW = 16;
constexpr int kToolbarImageH = 15;
}  // namespace

void WND_BASE_CLASS::AddToolbarButtons(TOOLBAR_BUTTON* buttons, int count) {
  TBADDBITMAP standard{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
  // The returned value is the index of the first standard image; a negative value means no images
  // were taken.
  const LRESULT first = SendMessageA(m_hToolbar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&standard));
  // Without a toolbar to take the images no button is added.
  if (first < 0) return;
  for (int i = 0; i < count; ++i) {
    TOOLBAR_BUTTON& b = buttons[i];
    // The caller's array is changed in place: every non-separator image index is shifted by the
    // first index, so passing the same array twice shifts it twice.
    if (b.button.fsStyle != TBSTYLE_SEP) b.button.iBitmap += static_cast<int>(first);
    SendMessageA(m_hToolbar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b.button));
    AddToolbarTip(b, -1);
  }
}

void WND_BASE_CLASS::AddToolbarBitmapButtons(TOOLBAR_BUTTON* buttons, int count, const char* path) {
  if (count <= 0) return;
  // The bitmap is loaded as one strip of count images, each 16 x 15; four buttons need a 64 x 15
  // strip.
  auto* bitmap = static_cast<HBITMAP>(
      LoadImageA(nullptr, path, IMAGE_BITMAP, count * kToolbarImageW, kToolbarImageH, LR_LOADFROMFILE));
  if (!bitmap) return;
  TBADDBITMAP images{nullptr, reinterpret_cast<UINT_PTR>(bitmap)};
  const LRESULT first =
      SendMessageA(m_hToolbar, TB_ADDBITMAP, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&images));
  // The toolbar keeps copies of the images.
  DeleteObject(bitmap);
  if (first < 0) return;
  // Unlike AddToolbarButtons, every entry is shifted here, separators included.
  for (int i = 0; i < count; ++i) buttons[i].button.iBitmap += static_cast<int>(first);
  for (int i = 0; i < count; ++i) {
    SendMessageA(m_hToolbar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&buttons[i].button));
    AddToolbarTip(buttons[i], -1);
  }
}

void WND_BASE_CLASS::AddToolbarTip(const TOOLBAR_BUTTON& button, int index) {
  // Made without a size: the tip sizes itself to its text when it shows, and
  // a hidden tip of the default size would hold a large picture for nothing.
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                             m_hWnd, nullptr, m_hInstance, nullptr);
  if (!tip) return;
  // An index of -1 means the button added last; its rectangle becomes the tool's area.
  if (index == -1) index = static_cast<int>(SendMessageA(m_hToolbar, TB_BUTTONCOUNT, 0, 0)) - 1;
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = m_hToolbar;
  // The tip's text pointer doubles as the tool id, so the text must stay alive as long as the tip
  // does.
  tool.uId = reinterpret_cast<UINT_PTR>(button.tip);
  tool.lpszText = const_cast<LPSTR>(button.tip);
  SendMessageA(m_hToolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&tool.rect));
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

int WND_BASE_CLASS::AddAccelerators(HWND target, WORD resId) {
  HACCEL table = LoadAcceleratorsA(m_hInstance, MAKEINTRESOURCEA(resId));
  // A table that failed to load is still listed; TranslateAccelerators skips it. The return value
  // is the number of tables now listed.
  m_Accels.push_back(AccelEntry{table, target});
  return static_cast<int>(m_Accels.size());
}

int WND_BASE_CLASS::TranslateAccelerators(MSG* message) {
  // The tables are tried in the order they were added, and the first one that translates the
  // message wins.
  if (!IsActiveWindow()) return 0;
  for (const AccelEntry& entry : m_Accels) {
    if (!entry.hAccel) continue;
    // A table bound to a control applies while that control has the focus.
    if (entry.hTarget != m_hWnd && GetFocus() != entry.hTarget) continue;
    if (TranslateAcceleratorA(m_hWnd, entry.hAccel, message)) return 1;
  }
  return 0;
}

int WND_BASE_CLASS::TrackPopup(HMENU menu) {
  // The menu opens at the point stored by the last mouse update.
  return TrackPopupMenu(menu, TPM_RIGHTBUTTON, m_ptPopup.x, m_ptPopup.y, 0, m_hWnd, nullptr);
}

int WND_BASE_CLASS::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The last message of a window leaves no handle of a dead window behind.
  if (message == WM_NCDESTROY) {
    // WM_NCDESTROY is not dispatched to any handler.
    m_hWnd = nullptr;
    return 0;
  }
  m_hWnd = hwnd;
  if (message == WM_COMMAND) {
    // A WM_COMMAND that arrives while another is being handled returns 0 without dispatch. The
    // flag is set here, and EndCommand follows OnCommand below.
    if (m_bInCommand == 1) return 0;
    m_bInCommand = 1;
  }
  // WM_GETTEXT is left out of the trace.
  if (m_bTrace == 1 && message != WM_GETTEXT) {
    ErrorLogF("%s | msg:%s | wp:%u(%u,%u) | lp:%d(%d,%d)", m_strName.GetStr(), GetMessageName(message),
              static_cast<unsigned>(wParam), static_cast<unsigned>((wParam >> 16) & 0xFFFF),
              static_cast<unsigned>(wParam & 0xFFFF), static_cast<int>(lParam),
              static_cast<int>((lParam >> 16) & 0xFFFF), static_cast<int>(lParam & 0xFFFF));
  }
  // Runs once, as soon as every bar that was asked for exists. Only a window with a toolbar or
  // status bar is laid out and resized again, to its initial view size when one was given.
  if (!m_bLayoutDone && (m_hToolbar || !m_bToolbar) && (m_hStatusBar || !m_nStatusBar)) {
    m_bLayoutDone = 1;
    if (m_bToolbar || m_nStatusBar) {
      UpdateLayout();
      MoveTo(m_ptWindowPos.x, m_ptWindowPos.y);
      if (Width(m_rcInitView) != 0) SetViewSize(Width(m_rcInitView), Height(m_rcInitView));
    }
  }
  // A mouse message says where the pointer was and which buttons were held
  // when it was made (a click is taken where it was made, also when the
  // pointer has moved on since); other messages read them as they are now.
  if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) UpdateMouseFromMessage(wParam, lParam, 1 | 2 | 4);
  else UpdateMouse(0, 1 | 2 | 4);
  switch (message) {
    case WM_DESTROY:
      // A message that follows WM_DESTROY sets the handle again in the line above.
      m_hWnd = nullptr;
      return 1;
    case WM_MOVE:
      GetWindowPos(&m_ptWindowPos);
      return 1;
    case WM_SIZE:
      RefreshLayout();
      if (m_hToolbar) SendMessageA(m_hToolbar, WM_SIZE, wParam, lParam);
      if (m_hStatusBar) {
        const int h = GetStatusBarHeight();
        // The status bar spans the view's width along the bottom of the client area.
        SetWindowPos(m_hStatusBar, HWND_TOP, 0, Height(m_rcClient) - h, m_rcView.right, h, 0);
        SendMessageA(m_hStatusBar, WM_SIZE, wParam, lParam);
      }
      return 1;
    case WM_ACTIVATEAPP:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Redraw runs between BeginPaint and EndPaint, which validates the updated area.
      BeginPaint(hwnd, &ps);
      Redraw();
      EndPaint(hwnd, &ps);
      return 1;
    }
    case WM_GETMINMAXINFO:
      GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      return 1;
    case WM_COMMAND:
      OnCommand(wParam, lParam);
      EndCommand();
      return 1;
    case WM_MOUSEMOVE: OnMouseMove(wParam, lParam); return 1;
    case WM_LBUTTONDOWN: OnLButtonDown(wParam, lParam); return 1;
    case WM_LBUTTONUP: OnLButtonUp(wParam, lParam); return 1;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(wParam, lParam); return 1;
    case WM_RBUTTONDOWN: OnRButtonDown(wParam, lParam); return 1;
    case WM_RBUTTONUP: OnRButtonUp(wParam, lParam); return 1;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(wParam, lParam); return 1;
    default:
      return 0;
  }
}

int WND_CLASS::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int result = WND_BASE_CLASS::HandleMessage(hwnd, message, wParam, lParam);
  // OnCreate runs after the base handling has recorded the handle and laid out the window.
  if (message == WM_CREATE) OnCreate(wParam, lParam);
  return result;
}
