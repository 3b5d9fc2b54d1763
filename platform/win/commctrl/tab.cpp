// The tab control: a row of tabs above a display area.  A click on another
// tab, or Left and Right while the control has the focus, asks the parent
// (TCN_SELCHANGING; a nonzero answer keeps the current tab), then selects
// it and tells TCN_SELCHANGE.  TCM_SETCURSEL selects without notifying; -1
// leaves no tab selected.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/win/commctrl/commctrl.h"
#include "platform/win/dialog.h"
#include "platform/win/focus.h"
#include "platform/win/input.h"
#include "platform/win/geometry.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace {

// One tab's text and its program value. The value is stored and handed back by TCM_GETITEMA, but
// it plays no part in drawing or selection.
struct Tab {
  std::string text;
  LPARAM param = 0;
};

// State of one tab control, allocated on WM_NCCREATE and kept in the window's first extra slot.
// sel is an index into items, or -1 for none. Each message that adds or removes items adjusts sel
// so that it keeps pointing at the same tab where one remains.
struct Tabs {
  std::vector<Tab> items;
  int sel = -1;
  HFONT font = nullptr;
};

// kTabHeight is the height of the tab row, and the body frame starts at this y. kPadding is added
// on each side of a tab's text.
constexpr int kTabHeight = 20;
constexpr int kPadding = 6;

// Null before WM_NCCREATE and after WM_NCDESTROY; TabProc checks for that.
Tabs* StateOf(HWND w) { return reinterpret_cast<Tabs*>(GetWindowLongPtrA(w, 0)); }

HGDIOBJ FontOf(const Tabs& t) { return t.font ? t.font : GetStockObject(DEFAULT_GUI_FONT); }

// Lays tabs out left to right from x = 2, each as wide as its text plus 2 * kPadding but at least
// 24: a text 30 pixels wide gives a tab 42 wide. A memory DC holding the tab font measures the
// text, and if no DC can be made every tab is 24 wide. The layout is recomputed on each paint,
// click and TCM_GETITEMRECT, so it follows the current items and font.
std::vector<RECT> TabRects(const Tabs& t) {
  std::vector<RECT> out;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = dc ? SelectObject(dc, FontOf(t)) : nullptr;
  int x = 2;
  for (const Tab& tab : t.items) {
    SIZE size{};
    if (dc) GetTextExtentPoint32A(dc, tab.text.c_str(), static_cast<int>(tab.text.size()), &size);
    const int w = std::max<int>(size.cx + 2 * kPadding, 24);
    out.push_back(RECT{x, 2, x + w, kTabHeight + 2});
    x += w;
  }
  if (dc) {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  return out;
}

// Returns the parent's answer to WM_NOTIFY. With no parent it answers 0, so a selection change
// goes ahead.
LRESULT Notify(HWND w, UINT code) {
  HWND parent = GetParent(w);
  if (!parent) return 0;
  NMHDR nm{w, static_cast<UINT_PTR>(GetDlgCtrlID(w)), code};
  return SendMessageA(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// The user's choice of a tab.
void UserSelect(HWND w, Tabs& t, int index) {
  // Indices out of range and the current tab are ignored, so no notifications go out for them.
  if (index < 0 || index >= static_cast<int>(t.items.size()) || index == t.sel) return;
  // sel changes only after the parent lets it through. TCN_SELCHANGE is sent after the change, so
  // the parent already sees the new tab through TCM_GETCURSEL.
  if (Notify(w, TCN_SELCHANGING)) return;
  t.sel = index;
  InvalidateRect(w, nullptr, TRUE);
  Notify(w, TCN_SELCHANGE);
}

void Paint(HWND w, const Tabs& t) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(w, &ps);
  if (!dc) return;
  RECT r{};
  GetClientRect(w, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  // The body frame fills everything below the tab row.
  RECT body{r.left, kTabHeight, r.right, r.bottom};
  DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
  HGDIOBJ oldFont = SelectObject(dc, FontOf(t));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const std::vector<RECT> rects = TabRects(t);
  for (size_t i = 0; i < rects.size(); ++i) {
    RECT tr = rects[i];
    const bool sel = static_cast<int>(i) == t.sel;
    if (sel) InflateRect(&tr, 2, 2);  // the current tab stands out and joins the body
    // Tabs end at the body's top edge, and the current one reaches one pixel further to cover the
    // frame line. A tab at {2,2,44,22} is drawn as {0,0,46,21} when it is the current one.
    tr.bottom = kTabHeight + (sel ? 1 : 0);
    FillRect(dc, &tr, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &tr, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    if (sel) {
      // No body line under the current tab: it opens into the page.
      RECT join{tr.left + 2, kTabHeight, tr.right - 2, kTabHeight + 2};
      FillRect(dc, &join, GetSysColorBrush(COLOR_BTNFACE));
    }
    DrawTextA(dc, t.items[i].text.c_str(), static_cast<int>(t.items[i].text.size()), &tr,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    if (sel && GetFocus() == w) {
      RECT f = tr;
      InflateRect(&f, -3, -3);
      DrawFocusRect(dc, &f);
    }
  }
  SelectObject(dc, oldFont);
  EndPaint(w, &ps);
}

LRESULT TabProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  Tabs* t = StateOf(w);
  switch (message) {
    case WM_NCCREATE:
      // The state exists before any later message, including WM_CREATE, reaches the code below.
      SetWindowLongPtrA(w, 0, reinterpret_cast<LONG_PTR>(new Tabs));
      return DefWindowProcA(w, message, wp, lp);
    case WM_NCDESTROY:
      delete t;
      SetWindowLongPtrA(w, 0, 0);
      return 0;
    default:
      break;
  }
  // Messages that come with no state get default handling only.
  if (!t) return DefWindowProcA(w, message, wp, lp);
  const int count = static_cast<int>(t->items.size());
  switch (message) {
    case TCM_GETITEMCOUNT:
      return count;
    case TCM_INSERTITEMA: {
      const auto* item = reinterpret_cast<const TCITEMA*>(lp);
      if (!item) return -1;
      Tab tab;
      if ((item->mask & TCIF_TEXT) && item->pszText) tab.text = item->pszText;
      if (item->mask & TCIF_PARAM) tab.param = item->lParam;
      // wp is the position. Anything past the end appends, and a negative value inserts first.
      const int at = std::clamp(static_cast<int>(wp), 0, count);
      t->items.insert(t->items.begin() + at, tab);
      // The first tab inserted into an empty control becomes current. An insert at or before the
      // current tab shifts sel, so sel 1 with an insert at 0 gives sel 2.
      if (t->sel < 0) t->sel = 0;
      else if (at <= t->sel) ++t->sel;
      InvalidateRect(w, nullptr, TRUE);
      return at;
    }
    case TCM_SETITEMA:
    case TCM_GETITEMA: {
      auto* item = reinterpret_cast<TCITEMA*>(lp);
      const int i = static_cast<int>(wp);
      if (!item || i < 0 || i >= count) return FALSE;
      Tab& tab = t->items[static_cast<size_t>(i)];
      if (message == TCM_SETITEMA) {
        if ((item->mask & TCIF_TEXT) && item->pszText) tab.text = item->pszText;
        if (item->mask & TCIF_PARAM) tab.param = item->lParam;
        InvalidateRect(w, nullptr, TRUE);
      } else {
        if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
          // Copies at most cchTextMax - 1 characters and then a terminator, so "Fonts" with
          // cchTextMax 4 gives "Fon".
          const size_t n = std::min<size_t>(tab.text.size(), static_cast<size_t>(item->cchTextMax - 1));
          std::copy(tab.text.begin(), tab.text.begin() + static_cast<std::ptrdiff_t>(n), item->pszText);
          item->pszText[n] = 0;
        }
        if (item->mask & TCIF_PARAM) item->lParam = tab.param;
      }
      return TRUE;
    }
    case TCM_DELETEITEM: {
      const int i = static_cast<int>(wp);
      if (i < 0 || i >= count) return FALSE;
      t->items.erase(t->items.begin() + i);
      // count is the size before the erase. A deleted current tab passes the selection to the tab
      // now at its index, or to the new last tab: deleting index 2 of 3 gives min(2, 1) = 1.
      // Removing the only tab leaves -1.
      if (t->sel == i) t->sel = t->items.empty() ? -1 : std::min(i, count - 2);
      else if (t->sel > i) --t->sel;
      InvalidateRect(w, nullptr, TRUE);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      t->items.clear();
      t->sel = -1;
      InvalidateRect(w, nullptr, TRUE);
      return TRUE;
    case TCM_GETITEMRECT: {
      const int i = static_cast<int>(wp);
      if (i < 0 || i >= count || !lp) return FALSE;
      *reinterpret_cast<RECT*>(lp) = TabRects(*t)[static_cast<size_t>(i)];
      return TRUE;
    }
    case TCM_GETCURSEL:
      return t->sel;
    case TCM_SETCURSEL: {
      const int i = static_cast<int>(wp);
      // -1 is accepted and clears the selection. Other indices out of range return -1 and change
      // nothing, and no notification is sent.
      if (i < -1 || i >= count) return -1;
      const int old = t->sel;
      t->sel = i;
      InvalidateRect(w, nullptr, TRUE);
      return old;
    }
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r) return 0;
      // The display area lies inside the body's frame, below the tabs.
      const int d = wp ? -1 : 1;
      r->left += d * 4;
      r->right -= d * 4;
      r->top += d * (kTabHeight + 4);
      r->bottom -= d * 4;
      return 0;
    }
    case WM_SETFONT:
      t->font = reinterpret_cast<HFONT>(wp);
      // lp is the redraw flag.
      if (lp) InvalidateRect(w, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(t->font);
    case WM_LBUTTONDOWN: {
      const POINT pt{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
      const std::vector<RECT> rects = TabRects(*t);
      for (size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(&rects[i], pt)) {
          UserSelect(w, *t, static_cast<int>(i));
          break;
        }
      return 0;
    }
    case WM_GETDLGCODE:
      // Arrows are wanted so that the dialog manager passes Left and Right on to WM_KEYDOWN here
      // instead of moving the focus.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      if (wp == VK_LEFT && t->sel > 0) UserSelect(w, *t, t->sel - 1);
      if (wp == VK_RIGHT && t->sel + 1 < count) UserSelect(w, *t, t->sel + 1);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(w, nullptr, TRUE);  // the focus rectangle on the current tab
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so the default erase is skipped.
      return 1;
    case WM_PAINT:
      Paint(w, *t);
      return 0;
    default:
      return DefWindowProcA(w, message, wp, lp);
  }
}

}  // namespace

namespace commctrl {
// The single pointer-sized extra slot holds the Tabs pointer at offset 0.
void RegisterTab() {
  WNDCLASSA wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = &TabProc;
  wc.cbWndExtra = sizeof(void*);
  wc.lpszClassName = WC_TABCONTROLA;
  RegisterClassA(&wc);
}
}  // namespace commctrl
