// The "ComboBox" control as a drop-down list (CBS_DROPDOWNLIST) or a
// drop-down with an edit field (CBS_DROPDOWN): the chosen item, or the typed
// text, shown in a field with a drop-down arrow, the items in a list (a
// "ListBox" with its border and scroll bar) that drops in a pop-up window
// below the box, or above it where the work area has no room below.  Keys
// (arrows, Home/End, Page Up/Down, F4, Alt+Down, Alt+Up, Enter, Escape),
// wheel and mouse choose; CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK,
// CBN_SELENDCANCEL and CBN_CLOSEUP tell the parent about the user's choices,
// CBN_EDITUPDATE and CBN_EDITCHANGE about the user's typing, never about the
// program's changes.  Typing leaves no item chosen; while the list is open
// its highlight follows the first item the text begins.
//
// The open list holds the mouse capture: the item under the pointer is
// highlighted, a click on an item chooses it, a click on its scroll bar
// scrolls it, a click anywhere else closes it without a choice.  Neither the
// pop-up nor the list ever takes the activation or the focus from the
// dialog.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/win/controls/control_paint.h"
#include "platform/win/controls/controls.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"

namespace {

struct ComboState {
  HWND popup = nullptr;  // the pop-up window the list drops in, hidden while closed
  HWND list = nullptr;   // the list, a child of the pop-up
  HWND edit = nullptr;  // the edit field of CBS_DROPDOWN
  bool settingEdit = false;  // the combo box itself is changing the field
  HFONT font = nullptr;
  int droppedHeight = 0;
  int selection = -1;
  bool dropped = false;
  // Where the pointer was when the list opened: a list that opens under a
  // pointer that has not moved is told of it (the desktop reports the
  // pointer entering it), which must not move the highlight the keys set.
  POINT openedAt{};
  bool pointerMoved = false;
  bool focused = false;
};

constexpr int kStateSlot = 0;
constexpr char kPopupClass[] = "ComboDropDown";
constexpr char kListClass[] = "ComboLBox";
constexpr int kEditId = 1001;
WNDPROC g_editProc = nullptr;  // the "Edit" class's procedure under the field's

ComboState* StateOf(HWND hwnd) { return reinterpret_cast<ComboState*>(GetWindowLongPtrA(hwnd, kStateSlot)); }

void Notify(HWND hwnd, WORD code) {
  SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
               reinterpret_cast<LPARAM>(hwnd));
}

LRESULT ToList(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ComboState* s = StateOf(hwnd);
  return s->list ? SendMessageA(s->list, message, wParam, lParam) : CB_ERR;
}

int Count(HWND hwnd) { return static_cast<int>(ToList(hwnd, LB_GETCOUNT, 0, 0)); }

// Puts a text in the edit field without the field's changes notifying; the
// text is selected when the field has the focus, else the caret is at its
// start.
void SetFieldText(HWND hwnd, const char* text) {
  ComboState* s = StateOf(hwnd);
  if (s->edit == nullptr) return;
  s->settingEdit = true;
  SetWindowTextA(s->edit, text);
  s->settingEdit = false;
  if (GetFocus() == s->edit) SendMessageA(s->edit, EM_SETSEL, 0, -1);
  else SendMessageA(s->edit, EM_SETSEL, 0, 0);
}

void Select(HWND hwnd, int index, bool byUser) {
  ComboState* s = StateOf(hwnd);
  const int n = Count(hwnd);
  if (index < -1 || index >= n) index = -1;
  SendMessageA(s->list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  if (s->edit != nullptr) {
    // The field shows the chosen item even when the selection stays.
    std::string text;
    if (index >= 0) {
      text.assign(static_cast<size_t>(ToList(hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0)) + 1, 0);
      ToList(hwnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    }
    SetFieldText(hwnd, text.c_str());
  }
  if (index == s->selection) return;
  s->selection = index;
  InvalidateRect(hwnd, nullptr, FALSE);
  if (byUser) Notify(hwnd, CBN_SELCHANGE);
}

void CloseUp(HWND hwnd, bool ok) {
  ComboState* s = StateOf(hwnd);
  if (!s->dropped) return;
  s->dropped = false;
  int chosen = static_cast<int>(SendMessageA(s->list, LB_GETCURSEL, 0, 0));
  if (GetCapture() == s->list) ReleaseCapture();
  ShowWindow(s->popup, SW_HIDE);
  if (ok && chosen >= 0 && chosen != s->selection) Select(hwnd, chosen, true);
  if (!ok) SendMessageA(s->list, LB_SETCURSEL, static_cast<WPARAM>(s->selection), 0);
  Notify(hwnd, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  Notify(hwnd, CBN_CLOSEUP);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Where the list drops: below the box, as many rows as the box's dropped
// height holds (and no more than the items); where the work area has no room
// below, above the box when there is more room there; never past the work
// area's sides.
RECT DroppedRect(HWND hwnd) {
  ComboState* s = StateOf(hwnd);
  RECT box{};
  GetWindowRect(hwnd, &box);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int itemH = std::max(1, static_cast<int>(SendMessageA(s->list, LB_GETITEMHEIGHT, 0, 0)));
  // The list's border above and below its rows.
  RECT outer{}, inner{};
  GetWindowRect(s->list, &outer);
  GetClientRect(s->list, &inner);
  const int borders = std::max(0, static_cast<int>(outer.bottom - outer.top - inner.bottom));
  auto height = [&](int rows) { return rows * itemH + borders; };
  int rows = std::max(1, std::min(Count(hwnd), (s->droppedHeight - (box.bottom - box.top)) / itemH));
  const int below = work.bottom - box.bottom, above = box.top - work.top;
  const bool up = height(rows) > below && above > below;
  const int room = up ? above : below;
  if (height(rows) > room) rows = std::max(1, (room - borders) / itemH);
  const int width = box.right - box.left;
  const int left = std::max<int>(work.left, std::min<int>(box.left, work.right - width));
  const int top = up ? box.top - height(rows) : box.bottom;
  return RECT{left, top, left + width, top + height(rows)};
}

void DropDown(HWND hwnd) {
  ComboState* s = StateOf(hwnd);
  if (s->dropped || s->popup == nullptr) return;
  Notify(hwnd, CBN_DROPDOWN);
  const RECT r = DroppedRect(hwnd);
  SetWindowPos(s->popup, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SendMessageA(s->list, LB_SETCURSEL, static_cast<WPARAM>(s->selection), 0);
  GetCursorPos(&s->openedAt);
  s->pointerMoved = false;
  s->dropped = true;
  SetCapture(s->list);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The field left of the arrow, in client coordinates.
RECT FieldRect(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const int button = GetSystemMetrics(SM_CXVSCROLL);
  return RECT{3, 3, std::max<LONG>(3, rc.right - 2 - button - 1), std::max<LONG>(3, rc.bottom - 3)};
}

void Paint(HWND hwnd) {
  ComboState* s = StateOf(hwnd);
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  FillRect(dc, &rc, ctlpaint::ParentBrush(hwnd, dc, WM_CTLCOLOREDIT));
  RECT frame = rc;
  DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
  const int button = GetSystemMetrics(SM_CXVSCROLL);
  RECT arrow{rc.right - 2 - button, 2, rc.right - 2, rc.bottom - 2};
  FillRect(dc, &arrow, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &arrow, s->dropped ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT);
  // The arrow: a small triangle pointing down.
  const int cx = (arrow.left + arrow.right) / 2, cy = (arrow.top + arrow.bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    RECT line{cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i};
    FillRect(dc, &line, GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  }
  if (s->edit != nullptr) {
    // The edit field paints the text itself.
    EndPaint(hwnd, &ps);
    return;
  }
  RECT field = FieldRect(hwnd);
  char text[512] = "";
  if (s->selection >= 0) SendMessageA(s->list, LB_GETTEXT, static_cast<WPARAM>(s->selection), reinterpret_cast<LPARAM>(text));
  HGDIOBJ oldFont = SelectObject(dc, s->font);
  SetBkMode(dc, TRANSPARENT);
  if (s->focused && !s->dropped) {
    FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  }
  RECT textRect = field;
  textRect.left += 1;
  DrawTextA(dc, text, -1, &textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (s->focused && !s->dropped) DrawFocusRect(dc, &field);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

void KeyDown(HWND hwnd, UINT vk) {
  ComboState* s = StateOf(hwnd);
  const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
  if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
    if (s->dropped) CloseUp(hwnd, true);
    else DropDown(hwnd);
    return;
  }
  if (s->dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
    CloseUp(hwnd, vk == VK_RETURN);
    return;
  }
  const int n = Count(hwnd);
  if (n == 0) return;
  const int from = s->dropped ? static_cast<int>(SendMessageA(s->list, LB_GETCURSEL, 0, 0)) : s->selection;
  int to;
  switch (vk) {
    case VK_UP: to = from - 1; break;
    case VK_DOWN: to = from + 1; break;
    case VK_PRIOR: to = from - 8; break;
    case VK_NEXT: to = from + 8; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    default: return;
  }
  to = std::clamp(to, 0, n - 1);
  if (s->dropped)
    SendMessageA(s->list, LB_SETCURSEL, static_cast<WPARAM>(to), 0);
  else
    Select(hwnd, to, true);
}

// WM_GETTEXTLENGTH and WM_GETTEXT of a drop-down list: the chosen item.
LRESULT ItemText(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ComboState* s = StateOf(hwnd);
  if (message == WM_GETTEXTLENGTH)
    return s->selection >= 0 ? ToList(hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(s->selection), 0) : 0;
  if (wParam == 0 || lParam == 0) return 0;
  char* out = reinterpret_cast<char*>(lParam);
  out[0] = 0;
  if (s->selection < 0) return 0;
  std::string text(static_cast<size_t>(ToList(hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(s->selection), 0)) + 1, 0);
  ToList(hwnd, LB_GETTEXT, static_cast<WPARAM>(s->selection), reinterpret_cast<LPARAM>(text.data()));
  size_t n = std::min(std::strlen(text.c_str()), static_cast<size_t>(wParam) - 1);
  std::memcpy(out, text.c_str(), n);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

// The edit field of CBS_DROPDOWN: the list's keys and the wheel go to the
// combo box, the rest to the edit.
LRESULT ComboEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND combo = GetParent(hwnd);
  ComboState* s = combo ? StateOf(combo) : nullptr;
  if (s == nullptr || g_editProc == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_GETDLGCODE:
      return CallWindowProcA(g_editProc, hwnd, message, wParam, lParam) | DLGC_WANTARROWS |
             (s->dropped ? DLGC_WANTMESSAGE : 0);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      const UINT vk = static_cast<UINT>(wParam);
      const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
      if (vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_F4 ||
          (s->dropped && (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_HOME || vk == VK_END)) ||
          (alt && (vk == VK_UP || vk == VK_DOWN))) {
        KeyDown(combo, vk);
        return 0;
      }
      break;
    }
    case WM_CHAR:
      // Enter and Escape close an open list; they are not text.
      if (s->dropped && (wParam == '\r' || wParam == 0x1B)) return 0;
      break;
    case WM_MOUSEWHEEL:
      return SendMessageA(combo, message, wParam, lParam);
    default:
      break;
  }
  return CallWindowProcA(g_editProc, hwnd, message, wParam, lParam);
}

LRESULT ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ComboState* s = StateOf(hwnd);
  if (s == nullptr && message != WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrA(hwnd, kStateSlot, reinterpret_cast<LONG_PTR>(new ComboState));
      // WS_VSCROLL is the list's bar, not one of the field's.
      SetWindowLongPtrA(hwnd, GWL_STYLE, GetWindowLongPtrA(hwnd, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_VSCROLL | WS_HSCROLL));
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      s->droppedHeight = cs->cy;
      // The pop-up belongs to the combo box's top-level window, which keeps
      // it above itself; the list fills it, with its border and scroll bar.
      HWND top = GetAncestor(hwnd, GA_ROOT);
      s->popup = CreateWindowExA(WS_EX_TOOLWINDOW, kPopupClass, "", WS_POPUP, 0, 0, cs->cx, cs->cy, top, nullptr,
                                 cs->hInstance, nullptr);
      if (s->popup == nullptr) return -1;
      SetWindowLongPtrA(s->popup, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hwnd));
      const DWORD sort = (cs->style & CBS_SORT) ? LBS_SORT : 0;
      s->list = CreateWindowExA(0, kListClass, "",
                                WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOINTEGRALHEIGHT | sort | (cs->style & WS_VSCROLL),
                                0, 0, cs->cx, cs->cy, s->popup, nullptr, cs->hInstance, nullptr);
      if (s->list == nullptr) return -1;
      SetWindowLongPtrA(s->list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hwnd));
      if ((cs->style & 3) == CBS_DROPDOWN) {
        const RECT f = FieldRect(hwnd);
        s->edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ((cs->style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0),
                                  f.left, f.top, f.right - f.left, f.bottom - f.top, hwnd,
                                  reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kEditId)), cs->hInstance, nullptr);
        if (s->edit == nullptr) return -1;
        WNDPROC old = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(s->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboEditProc)));
        if (g_editProc == nullptr) g_editProc = old;
        if (cs->style & WS_DISABLED) EnableWindow(s->edit, FALSE);
      }
      return 0;
    }
    case WM_SIZE:
      if (s->edit != nullptr) {
        const RECT f = FieldRect(hwnd);
        SetWindowPos(s->edit, nullptr, f.left, f.top, f.right - f.left, f.bottom - f.top, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case WM_ENABLE:
      if (s->edit != nullptr) EnableWindow(s->edit, static_cast<BOOL>(wParam));
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_COMMAND:
      // The edit field's notifications become the combo box's.
      if (s->edit != nullptr && reinterpret_cast<HWND>(lParam) == s->edit) {
        switch (HIWORD(static_cast<DWORD>(wParam))) {
          case EN_UPDATE:
            if (!s->settingEdit) Notify(hwnd, CBN_EDITUPDATE);
            break;
          case EN_CHANGE:
            if (!s->settingEdit) {
              // Typed text chooses no item; an open list highlights the
              // first item the text begins.
              s->selection = -1;
              if (s->dropped) {
                std::string text = ctlpaint::TextOf(s->edit);
                LRESULT match = text.empty() ? LB_ERR
                                             : SendMessageA(s->list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                                            reinterpret_cast<LPARAM>(text.c_str()));
                SendMessageA(s->list, LB_SETCURSEL, static_cast<WPARAM>(match), 0);
              } else {
                SendMessageA(s->list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
              }
              Notify(hwnd, CBN_EDITCHANGE);
            }
            break;
          case EN_SETFOCUS:
            s->focused = true;
            Notify(hwnd, CBN_SETFOCUS);
            break;
          case EN_KILLFOCUS:
            s->focused = false;
            CloseUp(hwnd, false);
            Notify(hwnd, CBN_KILLFOCUS);
            break;
          default:
            break;
        }
      }
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
      // The field asks its colours of the combo box, which asks its parent:
      // the dialog's answer for edits holds for the field too.
      if (HWND parent = GetParent(hwnd)) {
        if (LRESULT brush = SendMessageA(parent, message, wParam, lParam)) return brush;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      if (s->popup && IsWindow(s->popup)) DestroyWindow(s->popup);
      SetWindowLongPtrA(hwnd, kStateSlot, 0);
      delete s;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SETFONT: {
      s->font = reinterpret_cast<HFONT>(wParam);
      SendMessageA(s->list, WM_SETFONT, wParam, lParam);
      if (s->edit != nullptr) SendMessageA(s->edit, WM_SETFONT, wParam, lParam);
      // The closed combo is one item high.
      const int itemH = static_cast<int>(SendMessageA(s->list, LB_GETITEMHEIGHT, 0, 0));
      RECT r{};
      GetClientRect(hwnd, &r);
      SetWindowPos(hwnd, nullptr, 0, 0, r.right, itemH + 8, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->dropped ? DLGC_WANTMESSAGE : 0);
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_GETTEXTLENGTH:
    case WM_GETTEXT:
      if (s->edit != nullptr) return SendMessageA(s->edit, message, wParam, lParam);
      return ItemText(hwnd, message, wParam, lParam);
    case WM_SETTEXT: {
      if (s->edit == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
      // The program's text: no notification; the item it names exactly
      // becomes the selection.
      const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      LRESULT exact =
          SendMessageA(s->list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
      s->selection = exact >= 0 ? static_cast<int>(exact) : -1;
      SendMessageA(s->list, LB_SETCURSEL, static_cast<WPARAM>(s->selection), 0);
      SetFieldText(hwnd, text);
      return TRUE;
    }
    case WM_SETFOCUS:
      if (s->edit != nullptr) {
        // The field takes the focus, with its whole text selected.
        SetFocus(s->edit);
        SendMessageA(s->edit, EM_SETSEL, 0, -1);
        return 0;
      }
      s->focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      Notify(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s->edit != nullptr) return 0;
      s->focused = false;
      CloseUp(hwnd, false);
      InvalidateRect(hwnd, nullptr, FALSE);
      Notify(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:  // a quick second click is a click too
      if (s->edit == nullptr) SetFocus(hwnd);
      else if (GetFocus() != s->edit) SetFocus(s->edit);
      if (s->dropped) CloseUp(hwnd, false);
      else DropDown(hwnd);
      return 0;
    case WM_MOUSEWHEEL:
      if (!s->dropped) {
        int notches = static_cast<short>(HIWORD(static_cast<DWORD>(wParam))) / 120;
        if (notches != 0) Select(hwnd, std::clamp(s->selection - notches, 0, std::max(0, Count(hwnd) - 1)), true);
      } else {
        SendMessageA(s->list, message, wParam, lParam);
      }
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      KeyDown(hwnd, static_cast<UINT>(wParam));
      return 0;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      LRESULT at = ToList(hwnd, message == CB_ADDSTRING ? LB_ADDSTRING : LB_INSERTSTRING, wParam, lParam);
      if (at >= 0 && s->selection >= at) ++s->selection;
      InvalidateRect(hwnd, nullptr, FALSE);
      return at;
    }
    case CB_DELETESTRING: {
      const int index = static_cast<int>(static_cast<LONG>(wParam));
      LRESULT r = ToList(hwnd, LB_DELETESTRING, wParam, 0);
      if (r >= 0) {
        if (s->selection == index) s->selection = -1;
        else if (s->selection > index) --s->selection;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return r;
    }
    case CB_RESETCONTENT:
      ToList(hwnd, LB_RESETCONTENT, 0, 0);
      s->selection = -1;
      InvalidateRect(hwnd, nullptr, FALSE);
      return CB_OKAY;
    case CB_GETCOUNT:
      return Count(hwnd);
    case CB_GETCURSEL:
      return s->selection;
    case CB_SETCURSEL: {
      const int index = static_cast<int>(static_cast<LONG>(wParam));
      Select(hwnd, index, false);
      return (index >= 0 && index < Count(hwnd)) ? index : CB_ERR;
    }
    case CB_GETLBTEXT:
      return ToList(hwnd, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
      return ToList(hwnd, LB_GETTEXTLEN, wParam, 0);
    case CB_GETITEMDATA:
      return ToList(hwnd, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA:
      return ToList(hwnd, LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING:
      return ToList(hwnd, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
      return ToList(hwnd, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
      LRESULT i = ToList(hwnd, LB_FINDSTRING, wParam, lParam);
      if (i >= 0) Select(hwnd, static_cast<int>(i), false);
      return i;
    }
    case CB_SHOWDROPDOWN:
      if (wParam) DropDown(hwnd);
      else CloseUp(hwnd, false);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s->dropped ? TRUE : FALSE;
    case CB_LIMITTEXT:
      return s->edit != nullptr ? SendMessageA(s->edit, EM_LIMITTEXT, wParam, 0) : CB_ERR;
    case CB_GETEDITSEL:
      return s->edit != nullptr ? SendMessageA(s->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      if (s->edit == nullptr) return CB_ERR;
      SendMessageA(s->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(static_cast<DWORD>(lParam)))),
                   static_cast<short>(HIWORD(static_cast<DWORD>(lParam))));
      return TRUE;
    case CB_GETITEMHEIGHT:
      return ToList(hwnd, LB_GETITEMHEIGHT, 0, 0);
    case CB_GETDROPPEDCONTROLRECT: {
      RECT r{};
      GetWindowRect(hwnd, &r);
      r.bottom = r.top + s->droppedHeight;
      *reinterpret_cast<RECT*>(lParam) = r;
      return TRUE;
    }
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// The dropped list: a "ListBox" holding the mouse capture while the combo
// box is open, whose clicks on items choose and close.
WNDPROC g_listProc = nullptr;

LRESULT ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND combo = reinterpret_cast<HWND>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  ComboState* s = combo != nullptr && IsWindow(combo) ? StateOf(combo) : nullptr;
  const POINT at{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                 static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
  auto inside = [&] {
    RECT rc{};
    GetClientRect(hwnd, &rc);
    return PtInRect(&rc, at) != FALSE;
  };
  auto itemAt = [&] {
    LRESULT hit = CallWindowProcA(g_listProc, hwnd, LB_ITEMFROMPOINT, 0, lParam);
    return HIWORD(static_cast<DWORD>(hit)) ? -1 : static_cast<int>(LOWORD(static_cast<DWORD>(hit)));
  };
  switch (message) {
    case WM_MOUSEMOVE: {
      // The item under the pointer is highlighted, once the pointer moved.
      if (s != nullptr && !s->pointerMoved) {
        POINT screen = at;
        ClientToScreen(hwnd, &screen);
        if (screen.x == s->openedAt.x && screen.y == s->openedAt.y) return 0;
        s->pointerMoved = true;
      }
      int i = inside() ? itemAt() : -1;
      if (i >= 0 && i != CallWindowProcA(g_listProc, hwnd, LB_GETCURSEL, 0, 0))
        CallWindowProcA(g_listProc, hwnd, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (inside()) {
        if (int i = itemAt(); i >= 0) CallWindowProcA(g_listProc, hwnd, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        return 0;
      }
      // The capture brings presses outside the client area here: the scroll
      // bar scrolls, the border does nothing, anything else closes the list
      // without a choice.
      POINT screen = at;
      ClientToScreen(hwnd, &screen);
      const LPARAM screenParam = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
      const LRESULT hit = SendMessageA(hwnd, WM_NCHITTEST, 0, screenParam);
      if (hit == HTVSCROLL || hit == HTHSCROLL) {
        SendMessageA(hwnd, message == WM_LBUTTONDOWN ? WM_NCLBUTTONDOWN : WM_NCLBUTTONDBLCLK,
                     static_cast<WPARAM>(hit), screenParam);
        return 0;
      }
      RECT outer{};
      GetWindowRect(hwnd, &outer);
      if (!PtInRect(&outer, screen) && s != nullptr) CloseUp(combo, false);
      return 0;
    }
    case WM_LBUTTONUP:
      if (inside() && itemAt() >= 0 && s != nullptr) CloseUp(combo, true);
      return 0;
    case WM_NCLBUTTONUP: {
      // The scroll bar let go of the capture it took: the open list takes
      // it back.
      const LRESULT r = CallWindowProcA(g_listProc, hwnd, message, wParam, lParam);
      if (s != nullptr && s->dropped && GetCapture() != hwnd) SetCapture(hwnd);
      return r;
    }
    case WM_CAPTURECHANGED:
      // Another window taking the capture closes the list.
      if (s != nullptr && s->dropped && lParam != 0 && reinterpret_cast<HWND>(lParam) != hwnd) CloseUp(combo, false);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_SETFOCUS:
      return 0;  // the focus stays on the combo box
    default:
      return CallWindowProcA(g_listProc, hwnd, message, wParam, lParam);
  }
}

// The pop-up window the list drops in: the list fills it.
LRESULT ComboPopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (HWND list = GetWindow(hwnd, GW_CHILD))
        SetWindowPos(list, nullptr, 0, 0, LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)),
                     SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;  // the list covers it
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

namespace ctlregister {
WNDPROC ListBoxProc();
void RegisterComboBox() {
  g_listProc = ListBoxProc();
  WNDCLASSA list{};
  list.style = CS_DBLCLKS;
  list.lpfnWndProc = ComboListProc;
  list.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
  list.lpszClassName = kListClass;
  RegisterClassA(&list);
  WNDCLASSA popup{};
  popup.lpfnWndProc = ComboPopupProc;
  popup.lpszClassName = kPopupClass;
  RegisterClassA(&popup);
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ComboProc;
  wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
  wc.lpszClassName = "ComboBox";
  RegisterClassA(&wc);
}
}  // namespace ctlregister
