/*
 * Runs a dialog resource modal or modeless and routes its messages to the controls registered in
 * m_vecCtrl. OnInitDialog refills that list on each opening: it adds a modeless dialog to the
 * window manager, subclasses the window once, attaches the scroll bars chosen by m_nScrollBars and
 * hooks the keyboard. HandleMessage lets the base class go first; DataToControls and
 * ControlsToData move values, and Close empties the list.
 */
#include "ui/dialog/dialog.h"

#include <string>

namespace {
// Ids given to the bars by every dialog's OnInitDialog; set through SetScrollBarIds.
int g_nHScrollId = 0;
int g_nVScrollId = 0;
// Property name under which each dialog stores its object on its window, for SubclassProc.
constexpr char kDlgProp[] = "DLG_CLASS";
int g_nEdgeCounters[4] = {0, 0, 0, 0};
}  // namespace

int* AutoScrollCounters() { return g_nEdgeCounters; }

void SetScrollBarIds(int horizontal, int vertical) {
  g_nHScrollId = horizontal;
  g_nVScrollId = vertical;
}

void ReportMissingControl(unsigned id) {
  DebugErrorBoxF("コントロールID 【%u】 が見つかりません！", id);
  g_bErrorStop = true;
  RequestProgramClose(CloseReason::CheckedAccess);
}

DLG_CLASS::DLG_CLASS(WORD resId, WND_BASE_CLASS* parent, int wndType, cWndManager* manager) {
  Construct(parent, wndType, resId, manager);
}
DLG_CLASS::DLG_CLASS(WORD resId, WND_BASE_CLASS* parent, int wndType, cWndManager* manager, CTRL_CLASS* anchor,
                     int centre)
    : WND_BASE_CLASS(anchor, centre) {
  Construct(parent, wndType, resId, manager);
}
DLG_CLASS::DLG_CLASS(WORD resId, WND_BASE_CLASS* parent, int wndType, cWndManager* manager, int x, int y)
    : WND_BASE_CLASS(x, y) {
  Construct(parent, wndType, resId, manager);
}
DLG_CLASS::DLG_CLASS(WORD resId, WND_BASE_CLASS* parent, int wndType, cWndManager* manager,
                     WND_BASE_CLASS* owner, int centre)
    : WND_BASE_CLASS(owner, centre) {
  Construct(parent, wndType, resId, manager);
}

void DLG_CLASS::Construct(WND_BASE_CLASS* parent, int wndType, WORD resId, cWndManager* manager) {
  m_nWndType = wndType;
  m_hParent = parent ? parent->m_hWnd : nullptr;
  m_lpParentClass = parent;
  Init(resId, m_hParent, manager);
}

DLG_CLASS::~DLG_CLASS() {
  // A released dialog never stays in the window manager's list.
  if (m_lpWndManager && m_lpManaged) m_lpWndManager->Remove(m_lpManaged);
  // With the property gone, SubclassProc no longer reaches this object and falls back to
  // DefWindowProcA.
  if (m_hWnd && IsWindow(m_hWnd)) RemovePropA(m_hWnd, kDlgProp);
}

// Forwards every message unchanged to the window's earlier procedure, found through the stored
// object.
LRESULT DLG_CLASS::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<DLG_CLASS*>(GetPropA(hwnd, kDlgProp));
  if (!self || !self->m_lpOrgWndProc) return DefWindowProcA(hwnd, message, wParam, lParam);
  return CallWindowProcA(self->m_lpOrgWndProc, hwnd, message, wParam, lParam);
}

void DLG_CLASS::OnInitDialog(WPARAM, LPARAM) {
  // Emptied first, so a dialog opened again does not register its controls twice.
  m_vecCtrl.clear();
  if (m_bModeless == 1 && m_lpWndManager) {
    // Opened again after a Close: the earlier entry goes first, so the list
    // never holds a stale second entry of this dialog.
    m_lpWndManager->Remove(this);
    m_lpManaged = this;
    m_lpWndManager->Add(this);
  }
  // Done once per object; the property is set before the swap, so the first message SubclassProc
  // gets already finds the object.
  if (!m_lpOrgWndProc) {
    SetPropA(m_hWnd, kDlgProp, reinterpret_cast<HANDLE>(this));
    m_lpOrgWndProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
    SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DLG_CLASS::SubclassProc));
  }
  RefreshLayout();
  // Bit 1 adds the horizontal bar and bit 2 the vertical one. With no owner pointer, each bar acts
  // on its own item (SB_CTL), found by the class-wide id.
  if (m_nScrollBars & 1) {
    m_HScroll.m_Param = CTRL_SCROLL_PARAM{static_cast<WORD>(g_nHScrollId), nullptr, SB_HORZ, 0, 0, 0, 0};
    m_HScroll.m_Ctrl.Attach(this, m_HScroll.m_Param);
    m_vecCtrl.push_back(&m_HScroll.m_Ctrl);
  }
  if (m_nScrollBars & 2) {
    m_VScroll.m_Param = CTRL_SCROLL_PARAM{static_cast<WORD>(g_nVScrollId), nullptr, SB_VERT, 0, 0, 0, 0};
    m_VScroll.m_Ctrl.Attach(this, m_VScroll.m_Param);
    m_vecCtrl.push_back(&m_VScroll.m_Ctrl);
  }
  LayOutScrollBars();
  if (m_nScrollBars & 1) m_HScroll.m_Ctrl.SetPos(0);
  if (m_nScrollBars & 2) m_VScroll.m_Ctrl.SetPos(0);
  PlaceWindow();
  if (!m_Hook.KeyboardHook(m_hWnd, m_bModeless)) ErrorBoxF("KeyboardHookに失敗!");
  UpdateMouse(0, 1 | 2 | 4);
  m_MousePrev = m_Mouse;
  // An initial view size is applied only when m_rcInitView has a nonzero width.
  if (m_rcInitView.right - m_rcInitView.left != 0)
    SetViewSize(m_rcInitView.right - m_rcInitView.left, m_rcInitView.bottom - m_rcInitView.top);
}

int DLG_CLASS::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The base class sees every message first, and its result is returned whatever the switch below
  // does.
  const int result = WND_BASE_CLASS::HandleMessage(hwnd, message, wParam, lParam);
  // A scroll bar never keeps the focus in a window that draws.
  if (m_bInit == 1 && m_Draw.m_Ctrl.m_hWnd) {
    HWND focus = GetFocus();
    if (focus && (focus == m_VScroll.m_Ctrl.m_hWnd || focus == m_HScroll.m_Ctrl.m_hWnd))
      SetFocus(m_Draw.m_Ctrl.m_hWnd);
  }
  switch (message) {
    case WM_DESTROY:
      RestoreOthers();
      break;
    case WM_SIZE:
      LayOutScrollBars();
      break;
    case WM_NOTIFY:
      // Offered to each control in order until one reports it handled.
      for (CTRL_CLASS* ctrl : m_vecCtrl)
        if (ctrl->OnNotify(wParam, lParam)) break;
      break;
    case WM_KEYDOWN: {
      struct KeyScroll {
        UINT key, message, code;
      };
      // Codes 0 to 3 are SB_LINEUP, SB_LINEDOWN, SB_PAGEUP and SB_PAGEDOWN; Home and End page left
      // and right. Posted with lParam 0, they match no bar window below and reach only the
      // controls' OnScroll.
      static const KeyScroll kKeys[] = {
          {VK_PRIOR, WM_VSCROLL, 2}, {VK_NEXT, WM_VSCROLL, 3}, {VK_HOME, WM_HSCROLL, 2},
          {VK_END, WM_HSCROLL, 3},   {VK_LEFT, WM_HSCROLL, 0}, {VK_RIGHT, WM_HSCROLL, 1},
          {VK_UP, WM_VSCROLL, 0},    {VK_DOWN, WM_VSCROLL, 1},
      };
      for (const KeyScroll& k : kKeys)
        if (k.key == wParam) PostMessageA(hwnd, k.message, k.code, 0);
      // Keys reach the controls only in a modal dialog.
      if (!m_bModeless)
        for (CTRL_CLASS* ctrl : m_vecCtrl) ctrl->OnKeyDown(wParam, lParam, g_bCtrlDown);
      break;
    }
    case WM_INITDIALOG:
      OnInitDialog(wParam, lParam);
      break;
    case WM_MOUSEWHEEL: {
      // The wheel goes to the focus, and up to the dialog from a control
      // that does not scroll: turned over one of the dialog's lists, it
      // scrolls that list, as the person turning it expects.
      const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      for (CTRL_CLASS* ctrl : m_vecCtrl)
        if (ctrl->m_nCtrlKind == kCtrlList && ctrl->m_hWnd && ctrl->m_hWnd != GetFocus() &&
            IsWindowVisible(ctrl->m_hWnd) && ctrl->ContainsPoint(at)) {
          SendMessageA(ctrl->m_hWnd, WM_MOUSEWHEEL, wParam, lParam);
          break;
        }
      break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
      CTRL_SCROLL_CLASS& bar = message == WM_HSCROLL ? m_HScroll.m_Ctrl : m_VScroll.m_Ctrl;
      // Only a notice from the bar's own window moves it. Every notice is then also offered to the
      // controls, and the first one returning nonzero ends the loop.
      if (bar.m_hWnd && reinterpret_cast<HWND>(lParam) == bar.m_hWnd) ScrollByCode(bar, wParam);
      for (CTRL_CLASS* ctrl : m_vecCtrl)
        if (ctrl->OnScroll(wParam, lParam)) break;
      break;
    }
    default:
      // A forwarded key comes back as WM_KEYDOWN, so it goes through the key table above.
      if (message == uimsg::kForwardedKey) SendMessageA(hwnd, WM_KEYDOWN, wParam, lParam);
      break;
  }
  return result;
}

void DLG_CLASS::OnCommand(WPARAM wParam, LPARAM) {
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  const UINT code = static_cast<UINT>((wParam >> 16) & 0xFFFF);
  // The first control with the id and a code it handles gets the notice; other codes reach no
  // control.
  for (CTRL_CLASS* ctrl : m_vecCtrl) {
    if (ctrl->m_nCtrlId != id) continue;
    const int kind = ctrl->m_nCtrlKind;
    if ((kind == kCtrlEditVal || kind == kCtrlText) && code == uimsg::kEnUpdate) {
      ctrl->OnChange();
      break;
    }
    if ((kind == kCtrlEditVal || kind == kCtrlText) && code == uimsg::kEnKillFocus) {
      ctrl->OnKillFocus();
      break;
    }
    if (kind == kCtrlCombo && code == uimsg::kCbnSelChange) {
      ctrl->OnChange();
      break;
    }
    if (kind == kCtrlList && code == uimsg::kLbnSelChange) {
      ctrl->OnChange();
      break;
    }
    if (kind == kCtrlList && code == uimsg::kLbnKillFocus) {
      ctrl->OnKillFocus();
      break;
    }
  }
  // After each command every list has redraw turned off before AfterCommand; RedrawList calls
  // RestoreView on the same lists.
  for (CTRL_CLASS* ctrl : m_vecCtrl) {
    if (ctrl->m_nCtrlKind != kCtrlList) continue;
    SendMessageA(ctrl->m_hWnd, WM_SETREDRAW, 0, 0);
    ctrl->AfterCommand();
  }
}

void DLG_CLASS::RedrawList() {
  for (CTRL_CLASS* ctrl : m_vecCtrl)
    if (ctrl->m_nCtrlKind == kCtrlList) ctrl->RestoreView();
}

// Returns the id when the command is a change: a click, an edit update or a combo selection.
// Checks and sliders count with any code, so the slider's WM_COMMAND with code 0 counts. Lists and
// unknown ids give 0.
WORD DLG_CLASS::IsControlChange(WPARAM wParam) const {
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  const UINT code = static_cast<UINT>((wParam >> 16) & 0xFFFF);
  for (const CTRL_CLASS* ctrl : m_vecCtrl) {
    if (ctrl->m_nCtrlId != id) continue;
    switch (ctrl->m_nCtrlKind) {
      case kCtrlButton: if (code == uimsg::kBnClicked) return id; break;
      case kCtrlEditVal:
      case kCtrlText: if (code == uimsg::kEnUpdate) return id; break;
      case kCtrlCheck:
      case kCtrlSlider: return id;
      case kCtrlCombo: if (code == uimsg::kCbnSelChange) return id; break;
      default: break;
    }
  }
  return 0;
}

void DLG_CLASS::DataToControls() {
  m_bUpdating = 1;
  for (CTRL_CLASS* ctrl : m_vecCtrl) ctrl->DataToCtrl();
  m_bUpdating = 0;
}

// Skips by id, so every control sharing the excluded control's id is left out; a null pointer
// skips none.
void DLG_CLASS::DataToControlsExcept(const CTRL_CLASS* except) {
  m_bUpdating = 1;
  for (CTRL_CLASS* ctrl : m_vecCtrl)
    if (!except || ctrl->m_nCtrlId != except->m_nCtrlId) ctrl->DataToCtrl();
  m_bUpdating = 0;
}

void DLG_CLASS::ControlsToData() {
  for (CTRL_CLASS* ctrl : m_vecCtrl) ctrl->CtrlToData();
}

// Flag 0 hides or disables the other windows as m_nShowFlags asks, and flag 1 shows or enables
// them again.
void DLG_CLASS::ApplyShowFlags(int flag) {
  if (!m_lpWndManager) return;
  if (m_nShowFlags & 2) m_lpWndManager->ShowAll(flag);
  if (m_nShowFlags & 4) m_lpWndManager->EnableAll(flag);
}

void DLG_CLASS::RestoreOthers() { ApplyShowFlags(1); }

int DLG_CLASS::DoModal(int showFlags) {
  if (m_hWnd && IsWindow(m_hWnd)) return 0;
  Close(0);
  m_bModeless = 0;
  m_nShowFlags = showFlags;
  // The hook is removed afterwards only if none was in place before, since OnInitDialog installs
  // one.
  const int hooked = IsKeyboardHooked();
  ApplyShowFlags(0);
  const auto result = DialogBoxParamA(m_hInstance, MAKEINTRESOURCEA(m_wResID), m_hParent, m_lpfnDlgProc, 0);
  // DialogBoxParamA returns once the window has ended, so the handle no longer names a window.
  m_hWnd = nullptr;
  ApplyShowFlags(1);
  if (!hooked) UnhookKeyboard();
  return static_cast<int>(result);
}

void DLG_CLASS::CreateModeless(int showFlags, int show) {
  Close(0);
  if (m_hWnd && IsWindow(m_hWnd)) return;
  m_bModeless = 1;
  m_nShowFlags = showFlags;
  ApplyShowFlags(0);
  HWND hwnd = CreateDialogParamA(m_hInstance, MAKEINTRESOURCEA(m_wResID), m_hParent, m_lpfnDlgProc, 0);
  if (!hwnd) {
    m_hWnd = nullptr;
    if (m_lpWndManager) m_lpWndManager->EnableAll(1);
    ReportNoResources();
    return;
  }
  m_hWnd = hwnd;
  Show(show);
}

// The result is stored and the list emptied even with no window, and the return is then
// m_bModeless. Otherwise the return is the result of DestroyWindow or EndDialog.
int DLG_CLASS::Close(int result) {
  m_nResult = result;
  m_vecCtrl.clear();
  if (!m_hWnd || !IsWindow(m_hWnd)) return m_bModeless;
  if (m_bModeless) return DestroyWindow(m_hWnd);
  return EndDialog(m_hWnd, result);
}

void DLG_CLASS::DestroyModeless() {
  // Acts only on a live modeless window. A failed removal from the manager is reported, and the
  // managed entry is cleared either way.
  if (m_bModeless != 1 || !m_hWnd || !IsWindow(m_hWnd)) return;
  Close(0);
  if (!m_lpWndManager || !m_lpWndManager->Remove(m_lpManaged)) ErrorBoxF("ウインドウの破棄に失敗！");
  m_lpManaged = nullptr;
}

void DLG_CLASS::LayOutScrollBars() {
  // The bars lie in the strips below and right of the view area.
  if (m_HScroll.m_Ctrl.m_hWnd) {
    // Right and bottom of m_rcView serve as width and height. Example: 0, 0, 320, 240 puts the
    // horizontal bar at (0, 240), 320 wide, and the vertical one at (320, 0), 240 tall.
    CTRL_SCROLL_CLASS& bar = m_HScroll.m_Ctrl;
    SetWindowPos(bar.m_hWnd, nullptr, m_rcView.left, m_rcView.top + m_rcView.bottom, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    bar.StorePosition();
    bar.Resize(m_rcView.right, GetSystemMetrics(SM_CYHSCROLL));
  }
  if (m_VScroll.m_Ctrl.m_hWnd) {
    CTRL_SCROLL_CLASS& bar = m_VScroll.m_Ctrl;
    SetWindowPos(bar.m_hWnd, nullptr, m_rcView.left + m_rcView.right, m_rcView.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    bar.StorePosition();
    bar.Resize(GetSystemMetrics(SM_CXVSCROLL), m_rcView.bottom);
  }
}

// Lines move the position by 1 and pages by nPage. Thumb tracking takes nTrackPos, top and bottom
// take the range ends, and other codes keep the position. Example: nPos 10, nPage 20 and
// SB_PAGEDOWN ask for 30. The dialog redraws only when the position ends up different.
void DLG_CLASS::ScrollByCode(CTRL_SCROLL_CLASS& bar, WPARAM wParam) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(bar.BarWindow(), bar.BarCode(), &info);
  int pos = info.nPos;
  switch (wParam & 0xFFFF) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(info.nPage); break;
    case SB_THUMBTRACK: pos = info.nTrackPos; break;
    case SB_TOP: pos = info.nMin; break;
    case SB_BOTTOM: pos = info.nMax; break;
    default: break;
  }
  bar.SetPos(pos);
  if (bar.GetPos() != info.nPos) Redraw();
}

void DLG_CLASS::AutoScrollAtEdge(int* x, int* y) {
  const int mx = m_Mouse.m_nX, my = m_Mouse.m_nY;
  const int width = m_rcView.right, height = m_rcView.bottom;
  struct Edge {
    bool beyond;
    int distance;
    CTRL_SCROLL_CLASS* bar;
    int step;
    int* out;
  };
  const Edge edges[4] = {
      {mx < 0, -mx, &m_HScroll.m_Ctrl, -1, x},
      {mx >= width, mx - width, &m_HScroll.m_Ctrl, 1, x},
      {my < 0, -my, &m_VScroll.m_Ctrl, -1, y},
      {my >= height, my - height, &m_VScroll.m_Ctrl, 1, y},
  };
  for (int i = 0; i < 4; ++i) {
    const Edge& e = edges[i];
    if (!e.beyond) continue;
    ++g_nEdgeCounters[i];
    // Within 32 pixels the bar steps on every eighth call, farther out on every call. Example: at
    // x = -10 the eighth call steps left, writes *x and restarts the counter.
    if (e.distance <= 32 && g_nEdgeCounters[i] < 8) continue;
    e.bar->ScrollBy(e.step);
    *e.out = e.bar->GetPos();
    g_nEdgeCounters[i] = 0;
  }
}

// Reads the sender's class name from the handle in lParam and the code from wParam's high word; a
// null handle or another class gives false.
bool IsFocusNotice(WPARAM wParam, LPARAM lParam) {
  HWND item = reinterpret_cast<HWND>(lParam);
  if (!item) return false;
  char name[32] = {};
  GetClassNameA(item, name, sizeof name);
  const WORD code = static_cast<WORD>((wParam >> 16) & 0xFFFF);
  const std::string kind = name;
  if (kind == "Edit") return code == EN_SETFOCUS || code == EN_KILLFOCUS;
  if (kind == "ListBox") return code == LBN_SETFOCUS || code == LBN_KILLFOCUS;
  if (kind == "ComboBox") return code == CBN_SETFOCUS || code == CBN_KILLFOCUS;
  if (kind == "Button") return code == BN_SETFOCUS || code == BN_KILLFOCUS;
  return false;
}
