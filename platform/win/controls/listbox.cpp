// The "ListBox" control: a list of Shift-JIS strings with item data; single,
// multiple (LBS_MULTIPLESEL) and extended (LBS_EXTENDEDSEL) selection by
// mouse and keys, LBS_SORT, LBS_NOTIFY (LBN_SELCHANGE, LBN_DBLCLK,
// LBN_SETFOCUS, LBN_KILLFOCUS), scrolling by keys and wheel, the LB_
// messages.  Selections the program makes do not notify.  WM_SETREDRAW is
// the window layer's: a list filled with redraw off paints once at the end.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/win/controls/control_paint.h"
#include "platform/win/controls/controls.h"
#include "platform/win/dialog_units.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"

namespace {

// One row of the list. `data` is what LB_SETITEMDATA stores and LB_GETITEMDATA returns. `selected`
// is read only in LBS_MULTIPLESEL and LBS_EXTENDEDSEL lists; a single-selection list keeps its
// choice in ListState::current instead.
struct ListItem {
  std::string text;
  LPARAM data = 0;
  bool selected = false;
};

// Per-window state. WM_NCCREATE allocates it and stores it in the window's extra slot, and
// WM_NCDESTROY clears the slot and deletes it.
struct ListState {
  std::vector<ListItem> items;
  HFONT font = nullptr;
  // A positive value comes from LB_SETITEMHEIGHT and overrides the font measurement done by
  // ItemHeight.
  int itemHeight = 0;  // 0: from the font
  // Index of the first row shown. SetTop keeps it within 0..Count-VisibleRows so the last page is
  // full.
  int top = 0;
  // The item that carries the focus rectangle. In multiple-selection lists it is also where keys
  // move and what Space toggles, and LB_GETCURSEL returns it.
  int caret = 0;
  // The fixed end of a Shift range in an extended list.
  int anchor = 0;
  int current = -1;  // single selection
  bool focused = false;
  bool wantsBar = false;  // made with WS_VSCROLL: the bar comes and goes with the need
  bool redraw = true;     // WM_SETREDRAW
  bool sizing = false;    // fitting its height to whole items
  // These start at -1 so the first UpdateBar always reaches SetScrollInfo; after that a call is
  // skipped while all three match.
  int barCount = -1, barRows = -1, barTop = -1;  // what the bar was last told
  std::vector<int> tabStops;  // LBS_USETABSTOPS, in dialog units (empty: every 32)
};

// Byte offset 0 of the window's extra bytes; RegisterListBox reserves exactly one LONG_PTR there.
constexpr int kStateSlot = 0;

ListState* StateOf(HWND hwnd) { return reinterpret_cast<ListState*>(GetWindowLongPtrA(hwnd, kStateSlot)); }
DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)); }
// Either style switches the selection from `current` to the per-item `selected` flags.
bool Multi(HWND hwnd) { return (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
int Count(ListState* s) { return static_cast<int>(s->items.size()); }

// An explicit item height wins. Otherwise the height of "X" is measured in the list's font on a
// window DC each time this is called. The result is at least 1, so the divisions in VisibleRows
// and ItemAt never divide by zero.
int ItemHeight(HWND hwnd) {
  ListState* s = StateOf(hwnd);
  if (s->itemHeight > 0) return s->itemHeight;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, s->font);
  SIZE size{};
  GetTextExtentPoint32A(dc, "X", 1, &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return std::max(1, static_cast<int>(size.cy));
}

int VisibleRows(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  // Only whole rows count: a 100-pixel client with 16-pixel items gives 6, and the partly shown
  // seventh row is left out. The result is never below 1.
  return std::max(1, static_cast<int>(rc.bottom) / ItemHeight(hwnd));
}

// The vertical bar of a list made with WS_VSCROLL: range of the items, a
// page of the rows shown, the top row as position.  Without
// LBS_DISABLENOSCROLL it is hidden while everything fits.
void UpdateBar(HWND hwnd) {
  ListState* s = StateOf(hwnd);
  // Only lists made with WS_VSCROLL have a bar. While redraw is off the bar is left as it is, and
  // WM_SETREDRAW calls this again when redraw is turned back on.
  if (!s->wantsBar || !s->redraw) return;
  const int rows = VisibleRows(hwnd);
  // Nothing the bar shows has changed since the last call, so the platform is not told again.
  if (s->barCount == Count(s) && s->barRows == rows && s->barTop == s->top) return;
  s->barCount = Count(s);
  s->barRows = rows;
  s->barTop = s->top;
  // With 10 items and 4 rows the range is 0..9 and the page is 4. The bar's highest position is
  // then 9-(4-1)=6, the same limit SetTop uses (10-4). An empty list gets the range 0..0.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, Count(s) - 1),
                static_cast<UINT>(rows), s->top, 0};
  // With this flag, a list that fits keeps its bar, shown disabled, instead of having it hidden by
  // the scroll-bar code.
  if (StyleOf(hwnd) & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

void Redraw(HWND hwnd) {
  // No erase is requested, because Paint fills the whole client area itself.
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateBar(hwnd);
}

// Without LBS_NOINTEGRALHEIGHT the list is made as high as a whole number of
// items (never less than one).
void FitHeight(HWND hwnd) {
  ListState* s = StateOf(hwnd);
  // The SetWindowPos below causes WM_SIZE, whose handler calls this function again. The `sizing`
  // flag makes that nested call return at once.
  if ((StyleOf(hwnd) & LBS_NOINTEGRALHEIGHT) || s->sizing) return;
  RECT c{};
  GetClientRect(hwnd, &c);
  const int h = ItemHeight(hwnd);
  // `extra` is the number of pixels to take off. A 100-pixel client with 16-pixel rows gives 4, so
  // the list shrinks to 96 pixels (six rows). A 10-pixel client gives -6, so the list grows by 6
  // pixels to exactly one row.
  const int extra = c.bottom >= h ? c.bottom % h : c.bottom - h;
  if (extra == 0) return;
  RECT w{};
  GetWindowRect(hwnd, &w);
  s->sizing = true;
  // Only the outer height changes, by `extra`, so the borders are kept; position and width stay as
  // they are.
  SetWindowPos(hwnd, nullptr, 0, 0, w.right - w.left, w.bottom - w.top - extra,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  s->sizing = false;
}

void SetTop(HWND hwnd, int top) {
  ListState* s = StateOf(hwnd);
  // With 10 items and 4 rows the top can be 0..6. With fewer items than rows the only allowed top
  // is 0.
  top = std::clamp(top, 0, std::max(0, Count(s) - VisibleRows(hwnd)));
  if (top != s->top) {
    s->top = top;
    Redraw(hwnd);
  }
}

void ShowItem(HWND hwnd, int index) {
  // The list scrolls as little as possible. An item above the view becomes the top row. An item
  // below the view becomes the last visible row: with top 0, 4 rows and index 7, the new top is 4.
  ListState* s = StateOf(hwnd);
  if (index < s->top) SetTop(hwnd, index);
  else if (index >= s->top + VisibleRows(hwnd)) SetTop(hwnd, index - VisibleRows(hwnd) + 1);
}

void Notify(HWND hwnd, WORD code) {
  // Only lists with LBS_NOTIFY tell their parent. The WM_COMMAND carries the control ID in the low
  // word, the code in the high word and the list's handle in lParam.
  if (!(StyleOf(hwnd) & LBS_NOTIFY)) return;
  SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
               reinterpret_cast<LPARAM>(hwnd));
}

bool IsSelected(ListState* s, int i, bool multi) { return multi ? s->items[i].selected : i == s->current; }

// The selection as a list of flags, to tell whether something changed.
std::vector<bool> Snapshot(HWND hwnd) {
  // Choose compares the snapshot taken before a change with one taken after, so LBN_SELCHANGE goes
  // out only for a real change. For example, clicking the item that is already selected in a
  // single-selection list sends nothing.
  ListState* s = StateOf(hwnd);
  std::vector<bool> out;
  for (int i = 0; i < Count(s); ++i) out.push_back(IsSelected(s, i, Multi(hwnd)));
  return out;
}

int Insert(HWND hwnd, int index, const char* text) {
  // Any index outside 0..Count appends the item. A null text is stored as an empty string.
  // Selection flags travel with their items, because they live in ListItem.
  ListState* s = StateOf(hwnd);
  ListItem item;
  item.text = text ? text : "";
  if (index < 0 || index > Count(s)) index = Count(s);
  s->items.insert(s->items.begin() + index, item);
  // `current` and `caret` are moved up so they keep naming the same item. When the list was empty,
  // the caret stays at 0.
  if (s->current >= index) ++s->current;
  if (s->caret >= index && Count(s) > 1) ++s->caret;
  Redraw(hwnd);
  return index;
}

int SortedIndex(ListState* s, const std::string& text) {
  // The text goes after every item that compares less than or equal to it, so equal strings keep
  // the order they were added in. The comparison is byte by byte, as std::string compares.
  int i = 0;
  while (i < Count(s) && s->items[i].text <= text) ++i;
  return i;
}

int Find(ListState* s, int after, const char* text, bool exact) {
  // The search starts just after `after` and wraps around. With n=5 and after=3, items 4, 0, 1, 2
  // and 3 are checked in that order. An `after` of -1 or out of range starts at item 0. The result
  // is LB_ERR when nothing matches.
  const int n = Count(s);
  if (n == 0 || text == nullptr) return LB_ERR;
  std::string want = text;
  // Only the bytes 'A' to 'Z' are changed, by adding 32. Every other byte is compared as it is.
  auto lower = [](std::string v) {
    for (char& c : v)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return v;
  };
  want = lower(want);
  int start = (after < -1 || after >= n) ? -1 : after;
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    std::string t = lower(s->items[i].text);
    // A prefix match unless `exact`. compare clips its length to the item's text, so an item
    // shorter than the search text never matches.
    if (exact ? t == want : t.compare(0, want.size(), want) == 0) return i;
  }
  return LB_ERR;
}

// A user's choice of item `index` with the modifier keys.
void Choose(HWND hwnd, int index, bool ctrl, bool shift, bool toggle) {
  // An index outside the list, such as a click below the last item, changes nothing.
  ListState* s = StateOf(hwnd);
  if (index < 0 || index >= Count(s)) return;
  std::vector<bool> before = Snapshot(hwnd);
  const DWORD style = StyleOf(hwnd);
  // In a multiple-selection list, a choice toggles an item only when `toggle` is set. A key press
  // never reaches here with `toggle` false, because KeyDown returns before calling Choose.
  if (style & LBS_MULTIPLESEL) {
    if (toggle) s->items[index].selected = !s->items[index].selected;
  } else if (style & LBS_EXTENDEDSEL) {
    // With Shift the items from the anchor to `index` are selected, and the anchor stays put.
    // Without Ctrl the range replaces the old selection; with Ctrl it is added to it.
    if (shift) {
      if (!ctrl)
        for (auto& item : s->items) item.selected = false;
      int a = std::min(s->anchor, index), b = std::max(s->anchor, index);
      for (int i = a; i <= b; ++i) s->items[i].selected = true;
    } else if (ctrl) {
      if (toggle) s->items[index].selected = !s->items[index].selected;
      s->anchor = index;
    } else {
      // A plain choice leaves this item as the only one selected and makes it the anchor.
      for (auto& item : s->items) item.selected = false;
      s->items[index].selected = true;
      s->anchor = index;
    }
  } else {
    // A single-selection list keeps its choice only in `current`.
    s->current = index;
    s->anchor = index;
  }
  // The caret always follows the chosen item and is scrolled into view.
  s->caret = index;
  ShowItem(hwnd, index);
  Redraw(hwnd);
  if (Snapshot(hwnd) != before) Notify(hwnd, LBN_SELCHANGE);
}

int ItemAt(HWND hwnd, int y) {
  // The row under client y, counted from `top`, with no bound on the number of items. For y=35
  // with 16-pixel rows and top 2 the result is 2+2=4. A negative y gives top-1, because plain
  // division would round -1..-15 to row 0.
  ListState* s = StateOf(hwnd);
  int i = s->top + (y < 0 ? -1 : y / ItemHeight(hwnd));
  return i;
}

void KeyDown(HWND hwnd, UINT vk) {
  ListState* s = StateOf(hwnd);
  const int n = Count(s);
  // An empty list ignores every key.
  if (n == 0) return;
  // The high bit of GetKeyState is set while the key is held down.
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const bool multiple = (StyleOf(hwnd) & LBS_MULTIPLESEL) != 0;
  // Multiple-selection lists move from the caret. A single-selection list moves from its current
  // item, or from 0 when there is none.
  const int from = Multi(hwnd) ? s->caret : (s->current < 0 ? 0 : s->current);
  int to = from;
  switch (vk) {
    case VK_UP: to = from - 1; break;
    // In a single-selection list with nothing selected, Down selects item 0 rather than item 1.
    case VK_DOWN: to = (s->current < 0 && !Multi(hwnd)) ? 0 : from + 1; break;
    // A page step is one row less than the view, so one row stays in sight. With 6 rows the step
    // is 5.
    case VK_PRIOR: to = from - (VisibleRows(hwnd) - 1); break;
    case VK_NEXT: to = from + (VisibleRows(hwnd) - 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_SPACE:
      // Space toggles the caret item. `ctrl` is passed as true so an extended list keeps the rest
      // of its selection.
      if (Multi(hwnd)) Choose(hwnd, s->caret, true, false, true);
      return;
    default:
      return;
  }
  // Steps past either end stop at the first or last item.
  to = std::clamp(to, 0, n - 1);
  // In a multiple-selection list, and in an extended list with Ctrl alone, keys move only the
  // caret.
  if (multiple || (Multi(hwnd) && ctrl && !shift)) {
    s->caret = to;  // the caret moves; Space selects
    ShowItem(hwnd, to);
    Redraw(hwnd);
    return;
  }
  // Ctrl is passed as false here. In an extended list, Shift with or without Ctrl therefore
  // selects a fresh range from the anchor, and a plain key selects one item.
  Choose(hwnd, to, false, shift, false);
}

// The x of each tab stop after `x` in pixels: LBS_USETABSTOPS stops are in
// dialog units of the list's font (every 32 by default; one value: every
// that many).
int NextTabStop(HWND hwnd, int x) {
  // The font's base unit is used when the list has a font, else the system's, and it is at least
  // 1. A dialog unit is a quarter of it: with a base of 8 pixels, the default 32 units give
  // 64-pixel stops.
  ListState* s = StateOf(hwnd);
  const int unit = std::max(1, s->font ? GetFontDialogBaseUnits(s->font).cx : GetSystemDialogBaseUnits().cx);
  auto px = [&](int du) { return du * unit / 4; };
  // With several stops, the first one in the list's order that lies past x is used. Past all of
  // them, the code falls through to stops every 32 units.
  if (s->tabStops.size() > 1) {
    for (int du : s->tabStops)
      if (px(du) > x) return px(du);
  }
  // One stop means a stop every that many units. The pixel spacing is at least 1, so the division
  // below never divides by zero.
  const int every = std::max(1, px(s->tabStops.size() == 1 ? s->tabStops[0] : 32));
  // This is the next multiple strictly after x: with x=64 and a spacing of 64, the result is 128.
  return (x / every + 1) * every;
}

void DrawItemText(HWND hwnd, HDC dc, const std::string& t, RECT box) {
  constexpr UINT kFlags = DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  // Text without a tab, or a list without LBS_USETABSTOPS, is drawn in one call.
  if (!(StyleOf(hwnd) & LBS_USETABSTOPS) || t.find('\t') == std::string::npos) {
    DrawTextA(dc, t.c_str(), static_cast<int>(t.size()), &box, kFlags);
    return;
  }
  const int left = box.left;
  size_t from = 0;
  // Each tab-separated piece is drawn at box.left. The box then moves to the next stop after the
  // end of that piece, measured from the row's text start. For "ab\tc", with "ab" 12 pixels wide
  // and 64-pixel stops, "c" is drawn 64 pixels in.
  while (from <= t.size()) {
    size_t tab = t.find('\t', from);
    const size_t end = tab == std::string::npos ? t.size() : tab;
    RECT part = box;
    // An empty piece, such as the one between two tabs, draws nothing but still advances to the
    // next stop.
    if (end > from) DrawTextA(dc, t.c_str() + from, static_cast<int>(end - from), &part, kFlags);
    if (tab == std::string::npos) break;
    SIZE size{};
    GetTextExtentPoint32A(dc, t.c_str() + from, static_cast<int>(end - from), &size);
    box.left = left + NextTabStop(hwnd, box.left - left + size.cx);
    from = tab + 1;
  }
}

void Paint(HWND hwnd) {
  ListState* s = StateOf(hwnd);
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  // The brush is whatever ctlpaint::ParentBrush gives for WM_CTLCOLORLISTBOX, and it fills the
  // whole client area, including the space below the last item.
  HBRUSH brush = ctlpaint::ParentBrush(hwnd, dc, WM_CTLCOLORLISTBOX);
  FillRect(dc, &rc, brush);
  HGDIOBJ oldFont = SelectObject(dc, s->font);
  // Transparent text keeps the highlight fill behind selected rows.
  SetBkMode(dc, TRANSPARENT);
  const int h = ItemHeight(hwnd);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  const bool multi = Multi(hwnd);
  for (int i = s->top; i < Count(s); ++i) {
    RECT row{0, (i - s->top) * h, rc.right, (i - s->top + 1) * h};
    // A partly visible last row is still drawn; drawing stops at the first row that starts below
    // the client area.
    if (row.top >= rc.bottom) break;
    const bool selected = IsSelected(s, i, multi);
    if (selected) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    // A disabled list shows grey text on every row, with the highlight still filled behind
    // selected ones.
    SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT text = row;
    text.left += 2;
    DrawItemText(hwnd, dc, s->items[i].text, text);
    // The focus rectangle marks the caret row, and only while the list has the focus.
    if (s->focused && i == s->caret) DrawFocusRect(dc, &row);
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

LRESULT ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ListState* s = StateOf(hwnd);
  // Messages before WM_NCCREATE or after WM_NCDESTROY find no state and go to the default
  // procedure.
  if (s == nullptr && message != WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
  const int n = s ? Count(s) : 0;
  // wParam is read as a signed 32-bit value, so an index of -1 stays -1 on 64-bit builds.
  const int index = static_cast<int>(static_cast<LONG>(wParam));
  const bool inRange = index >= 0 && index < n;
  switch (message) {
    case WM_NCCREATE: {
      auto* state = new ListState;
      // Whether the list has a bar is fixed by its creation style.
      state->wantsBar = (reinterpret_cast<const CREATESTRUCTA*>(lParam)->style & WS_VSCROLL) != 0;
      SetWindowLongPtrA(hwnd, kStateSlot, reinterpret_cast<LONG_PTR>(state));
      return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_CREATE:
      FitHeight(hwnd);
      UpdateBar(hwnd);
      return 0;
    case WM_SIZE:
      FitHeight(hwnd);
      // A new height changes how many rows fit, so the top is clamped again.
      SetTop(hwnd, s->top);
      UpdateBar(hwnd);
      return 0;
    case WM_SETREDRAW:
      // The window layer handles WM_SETREDRAW first, and then the flag is recorded. Turning redraw
      // back on lets UpdateBar catch up on changes it skipped.
      DefWindowProcA(hwnd, message, wParam, lParam);
      s->redraw = wParam != 0;
      UpdateBar(hwnd);
      return 0;
    case WM_VSCROLL: {
      const int rows = VisibleRows(hwnd);
      int top = s->top;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        // A page is one row less than the view, and at least one row.
        case SB_PAGEUP: top -= std::max(1, rows - 1); break;
        case SB_PAGEDOWN: top += std::max(1, rows - 1); break;
        case SB_TOP: top = 0; break;
        // SetTop clamps this to the top of the last full page.
        case SB_BOTTOM: top = n; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
          // The 16-bit position of the message is read in full from the bar.
          SCROLLINFO si{sizeof(SCROLLINFO), SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
          GetScrollInfo(hwnd, SB_VERT, &si);
          top = n > 0xFFFF ? si.nTrackPos : static_cast<int>(HIWORD(wParam));
          break;
        }
        // Other codes, such as SB_ENDSCROLL, leave the list where it is.
        default: return 0;
      }
      SetTop(hwnd, top);
      return 0;
    }
    case WM_NCDESTROY:
      // The slot is cleared before the delete, so any later message sees no state.
      SetWindowLongPtrA(hwnd, kStateSlot, 0);
      delete s;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
      // The list asks for arrow keys and characters, so dialog navigation leaves them to it.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      // The erase is skipped because Paint fills the background itself.
      return 1;
    case WM_SETFONT:
      // Only the handle is kept; the font is never deleted here. The item height may come from the
      // font, so the list height is fitted again. The low word of lParam says whether to repaint
      // now.
      s->font = reinterpret_cast<HFONT>(wParam);
      FitHeight(hwnd);
      if (LOWORD(lParam)) Redraw(hwnd);
      else UpdateBar(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_SETFOCUS:
      s->focused = true;
      Redraw(hwnd);
      Notify(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      Redraw(hwnd);
      Notify(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      // The list takes the focus first, so LBN_SETFOCUS reaches the parent before any
      // LBN_SELCHANGE.
      SetFocus(hwnd);
      const bool shift = (wParam & 0x0004) != 0, ctrl = (wParam & 0x0008) != 0;  // MK_SHIFT, MK_CONTROL
      // The y coordinate is the signed high word of lParam. A click below the last item gives an
      // index at or past the count, which Choose ignores.
      int i = ItemAt(hwnd, static_cast<short>(HIWORD(static_cast<DWORD>(lParam))));
      // `toggle` is true, so a click toggles items in a multiple-selection list, and in an
      // extended list when Ctrl is held.
      Choose(hwnd, i, ctrl, shift, true);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      int i = ItemAt(hwnd, static_cast<short>(HIWORD(static_cast<DWORD>(lParam))));
      // Double-clicks arrive only because the class has CS_DBLCLKS. A double-click below the last
      // item sends nothing.
      if (i >= 0 && i < n) Notify(hwnd, LBN_DBLCLK);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // One notch is a delta of 120 and scrolls 3 rows; turning the wheel away from the user
      // scrolls up. Integer division drops a partial delta, so a delta of 60 does not scroll.
      int notches = static_cast<short>(HIWORD(static_cast<DWORD>(wParam))) / 120;
      SetTop(hwnd, s->top - 3 * notches);
      return 0;
    }
    case WM_KEYDOWN:
      KeyDown(hwnd, static_cast<UINT>(wParam));
      return 0;
    case LB_ADDSTRING: {
      const char* text = reinterpret_cast<const char*>(lParam);
      // With LBS_SORT the item goes to its sorted place. Otherwise it goes at the end, and the
      // return value is that index.
      int at = (StyleOf(hwnd) & LBS_SORT) ? SortedIndex(s, text ? text : "") : n;
      return Insert(hwnd, at, text);
    }
    case LB_INSERTSTRING:
      // Only -1 and 0..n are accepted. Insert treats -1 as the end of the list.
      if (index < -1 || index > n) return LB_ERR;
      return Insert(hwnd, index, reinterpret_cast<const char*>(lParam));
    case LB_DELETESTRING:
      if (!inRange) return LB_ERR;
      s->items.erase(s->items.begin() + index);
      // Deleting the selected item of a single-selection list leaves nothing selected. Deleting an
      // item before it moves `current` down so it keeps naming the same item.
      if (s->current == index) s->current = -1;
      else if (s->current > index) --s->current;
      // The caret stays on an existing item, or on 0 when the list becomes empty. The top is then
      // clamped again for the shorter list.
      if (s->caret >= Count(s)) s->caret = std::max(0, Count(s) - 1);
      SetTop(hwnd, s->top);
      Redraw(hwnd);
      // On success the message returns the number of items left.
      return Count(s);
    case LB_RESETCONTENT:
      s->items.clear();
      s->current = -1;
      s->top = s->caret = s->anchor = 0;
      Redraw(hwnd);
      return 0;
    case LB_GETCOUNT:
      return n;
    case LB_GETTEXT:
      if (!inRange) return LB_ERR;
      // The copy includes the terminating zero, so the caller's buffer must hold LB_GETTEXTLEN+1
      // bytes. A null lParam asks only for the length, which does not count the zero.
      if (lParam) std::memcpy(reinterpret_cast<char*>(lParam), s->items[index].text.c_str(), s->items[index].text.size() + 1);
      return static_cast<LRESULT>(s->items[index].text.size());
    case LB_GETTEXTLEN:
      return inRange ? static_cast<LRESULT>(s->items[index].text.size()) : LB_ERR;
    case LB_SETITEMDATA:
      if (!inRange) return LB_ERR;
      s->items[index].data = lParam;
      return TRUE;
    case LB_GETITEMDATA:
      return inRange ? s->items[index].data : LB_ERR;
    case LB_SETCURSEL:
      // This works only in single-selection lists. An index out of range clears the selection and
      // returns LB_ERR. No LBN_SELCHANGE is sent.
      if (Multi(hwnd)) return LB_ERR;
      s->current = inRange ? index : -1;
      if (inRange) {
        s->caret = index;
        ShowItem(hwnd, index);
      }
      Redraw(hwnd);
      return inRange ? index : LB_ERR;
    case LB_GETCURSEL:
      // A multiple-selection list reports its caret.
      if (Multi(hwnd)) return n ? s->caret : LB_ERR;
      return s->current >= 0 ? s->current : LB_ERR;
    case LB_SETSEL: {
      if (!Multi(hwnd)) return LB_ERR;
      // The item index is in lParam and the select flag in wParam. An index of -1 sets every item.
      // No notification is sent.
      int i = static_cast<int>(static_cast<LONG>(lParam));
      if (i == -1) {
        for (auto& item : s->items) item.selected = wParam != 0;
      } else if (i >= 0 && i < n) {
        s->items[i].selected = wParam != 0;
        s->caret = s->anchor = i;
      } else {
        return LB_ERR;
      }
      Redraw(hwnd);
      return 0;
    }
    case LB_GETSEL:
      return inRange ? (IsSelected(s, index, Multi(hwnd)) ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT: {
      if (!Multi(hwnd)) return LB_ERR;
      return std::count_if(s->items.begin(), s->items.end(), [](const ListItem& i) { return i.selected; });
    }
    case LB_GETSELITEMS: {
      if (!Multi(hwnd)) return LB_ERR;
      // wParam is the capacity of the caller's array. Indexes are written in ascending order until
      // it is full, and the return value is how many were written.
      int* out = reinterpret_cast<int*>(lParam);
      int got = 0;
      for (int i = 0; i < n && got < static_cast<int>(wParam); ++i)
        if (s->items[i].selected) out[got++] = i;
      return got;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!Multi(hwnd)) return LB_ERR;
      int a, b;
      bool select;
      if (message == LB_SELITEMRANGE) {
        // The first and last indexes come from the two 16-bit words of lParam, and wParam chooses
        // between select and clear.
        a = LOWORD(static_cast<DWORD>(lParam));
        b = HIWORD(static_cast<DWORD>(lParam));
        select = wParam != 0;
      } else {
        // The first and last indexes come from wParam and lParam. A first index above the last
        // means clear instead of select: (5, 2) clears items 2..5.
        a = static_cast<int>(static_cast<LONG>(wParam));
        b = static_cast<int>(static_cast<LONG>(lParam));
        select = a <= b;
      }
      if (a > b) std::swap(a, b);
      // The range is cut to the existing items, so an empty list changes nothing.
      for (int i = std::max(a, 0); i <= std::min(b, n - 1); ++i) s->items[i].selected = select;
      Redraw(hwnd);
      return 0;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return Find(s, index, reinterpret_cast<const char*>(lParam), message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      // The search is a prefix search and works only in single-selection lists. The found item is
      // selected and scrolled into view without LBN_SELCHANGE.
      int i = Find(s, index, reinterpret_cast<const char*>(lParam), false);
      if (i == LB_ERR || Multi(hwnd)) return LB_ERR;
      s->current = s->caret = i;
      ShowItem(hwnd, i);
      Redraw(hwnd);
      return i;
    }
    case LB_GETTOPINDEX:
      return s->top;
    case LB_SETTABSTOPS: {
      // Without LBS_USETABSTOPS the stops are left alone. A count of 0 goes back to the default of
      // every 32 units.
      if (!(StyleOf(hwnd) & LBS_USETABSTOPS)) return FALSE;
      const int* stops = reinterpret_cast<const int*>(lParam);
      s->tabStops.clear();
      if (wParam == 1 && stops) s->tabStops.push_back(stops[0]);
      else if (wParam > 1 && stops) s->tabStops.assign(stops, stops + wParam);
      Redraw(hwnd);
      return TRUE;
    }
    case LB_SETTOPINDEX:
      // An empty list accepts a top index of 0.
      if (index < 0 || (n > 0 && index >= n)) return LB_ERR;
      SetTop(hwnd, index);
      return 0;
    case LB_GETITEMRECT: {
      // Index 0 of an empty list is accepted. The rectangle is relative to the current top row, so
      // an item above the view gets negative coordinates. lParam must point to a RECT.
      if (!inRange && !(index == 0 && n == 0)) return LB_ERR;
      RECT rc{};
      GetClientRect(hwnd, &rc);
      const int h = ItemHeight(hwnd);
      *reinterpret_cast<RECT*>(lParam) = RECT{0, (index - s->top) * h, rc.right, (index - s->top + 1) * h};
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      // The item nearest the point; the high word is 1 when the point is
      // on no item (outside the box on any side, or below the last item).
      // An empty list has no item: 0xFFFF, outside.
      if (n == 0) return static_cast<LRESULT>(MAKELONG(0xFFFF, 1));
      const int x = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
      const int y = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
      RECT rc{};
      GetClientRect(hwnd, &rc);
      const bool inBox = x >= 0 && x < rc.right && y >= 0 && y < rc.bottom;
      // The y coordinate is clamped into the client area, so a point above the view maps to the
      // top row and a point below it maps to the last visible row. Rows past the last item become
      // the last item, flagged as outside.
      int i = ItemAt(hwnd, std::clamp(y, 0, std::max(0, static_cast<int>(rc.bottom) - 1)));
      bool outside = !inBox;
      if (i >= n) {
        i = n - 1;
        outside = true;
      }
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(i), outside ? 1 : 0));
    }
    case LB_SETITEMHEIGHT:
      // The height is the low word of lParam and must be 1..255. It overrides the font's height,
      // and the list height is fitted again to whole rows.
      if (LOWORD(static_cast<DWORD>(lParam)) == 0 || LOWORD(static_cast<DWORD>(lParam)) > 255) return LB_ERR;
      s->itemHeight = LOWORD(static_cast<DWORD>(lParam));
      FitHeight(hwnd);
      Redraw(hwnd);
      return 0;
    case LB_GETITEMHEIGHT:
      return ItemHeight(hwnd);
    case LB_SETCARETINDEX:
      if (!inRange) return LB_ERR;
      s->caret = index;
      ShowItem(hwnd, index);
      Redraw(hwnd);
      return 0;
    case LB_GETCARETINDEX:
      return s->caret;
    case LB_SETANCHORINDEX:
      if (!inRange) return LB_ERR;
      // The anchor is never drawn, so no repaint is needed.
      s->anchor = index;
      return 0;
    case LB_GETANCHORINDEX:
      return s->anchor;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

namespace ctlregister {
WNDPROC ListBoxProc() { return ListProc; }
void RegisterListBox() {
  WNDCLASSA wc{};
  // CS_DBLCLKS makes the platform send WM_LBUTTONDBLCLK, which LBN_DBLCLK depends on.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ListProc;
  // One LONG_PTR of extra bytes holds the ListState pointer.
  wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
  wc.lpszClassName = "ListBox";
  RegisterClassA(&wc);
}
}  // namespace ctlregister
