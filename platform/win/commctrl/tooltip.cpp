// Tooltips: a small pop-up window that shows a tool's text when the mouse
// rests over the tool.  The mouse messages of the tools' windows reach the
// tooltip through TTM_RELAYEVENT, or by themselves for a tool added with
// TTF_SUBCLASS.  A rest of the initial delay on the program's clock shows
// the tip below the pointer; a button press, leaving the tool (also by its
// window being hidden) or the automatic pop delay hides it.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/win/commctrl/commctrl.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/timers.h"
#include "platform/win/window.h"

namespace {

struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  std::string text;
};

struct Tip {
  std::vector<Tool> tools;
  bool active = true;
  int maxWidth = -1;
  int current = -1;   // the tool under the pointer
  bool shown = false;
  POINT at{};         // where the pointer rests, on the screen
};

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr UINT kInitialDelay = 500;
constexpr UINT kAutoPop = 5000;
constexpr int kMargin = 3;

Tip* StateOf(HWND w) { return reinterpret_cast<Tip*>(GetWindowLongPtrA(w, 0)); }

// The windows subclassed for TTF_SUBCLASS tools: their own procedure and the
// tooltips that watch them (a window may carry the tools of several).
struct Watched {
  WNDPROC old = nullptr;
  std::vector<HWND> tips;
};
std::map<HWND, Watched>& WatchedWindows() {
  static std::map<HWND, Watched> m;
  return m;
}

bool SameTool(const Tool& t, HWND hwnd, UINT_PTR id) { return t.hwnd == hwnd && t.id == id; }

// The tool of `hwnd` under its client point `p`, or -1.
int ToolAt(const Tip& tip, HWND hwnd, POINT p) {
  for (size_t i = 0; i < tip.tools.size(); ++i) {
    const Tool& t = tip.tools[i];
    if (t.flags & TTF_IDISHWND) {
      if (reinterpret_cast<HWND>(t.id) == hwnd) return static_cast<int>(i);
    } else if (t.hwnd == hwnd && PtInRect(&t.rect, p)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void Hide(HWND w, Tip& tip) {
  KillTimer(w, kPopTimer);
  if (tip.shown) ShowWindow(w, SW_HIDE);
  tip.shown = false;
}

void Leave(HWND w, Tip& tip) {
  KillTimer(w, kShowTimer);
  Hide(w, tip);
  tip.current = -1;
}

UINT TextFormat(const Tip& tip) {
  return DT_LEFT | DT_NOPREFIX | (tip.maxWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE);
}

void Show(HWND w, Tip& tip) {
  if (tip.current < 0 || tip.current >= static_cast<int>(tip.tools.size())) return;
  const Tool& tool = tip.tools[tip.current];
  // A tool whose window was hidden meanwhile shows no tip.
  const HWND toolWindow = (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.hwnd;
  if (!IsWindowVisible(toolWindow)) return;
  // Nor does a tool in a window disabled meanwhile (a modal box opened over
  // it while the pointer rested there): a disabled window takes no mouse
  // input, so its tools give no tips.
  const HWND topLevel = GetAncestor(toolWindow, GA_ROOT);
  if (!IsWindowEnabled(toolWindow) || (topLevel && !IsWindowEnabled(topLevel))) return;
  const std::string& text = tool.text;
  if (text.empty()) return;
  HDC dc = GetDC(w);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT r{0, 0, tip.maxWidth >= 0 ? tip.maxWidth : 0, 0};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, TextFormat(tip) | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(w, dc);
  const int width = r.right - r.left + 2 * kMargin + 2, height = r.bottom - r.top + 2 * kMargin;
  SetWindowPos(w, HWND_TOPMOST, tip.at.x, tip.at.y + 20, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(w, nullptr, TRUE);
  tip.shown = true;
  SetTimer(w, kPopTimer, kAutoPop, nullptr);
}

void Relay(HWND w, Tip& tip, const MSG& m) {
  if (!tip.active) return;
  switch (m.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      Hide(w, tip);
      KillTimer(w, kShowTimer);
      return;
    case WM_MOUSEMOVE: {
      POINT p{static_cast<SHORT>(LOWORD(m.lParam)), static_cast<SHORT>(HIWORD(m.lParam))};
      const int at = ToolAt(tip, m.hwnd, p);
      if (at != tip.current) {
        Leave(w, tip);
        tip.current = at;
        if (at >= 0) SetTimer(w, kShowTimer, kInitialDelay, nullptr);
      } else if (at >= 0 && !tip.shown) {
        SetTimer(w, kShowTimer, kInitialDelay, nullptr);  // the rest starts again
      }
      if (at >= 0 && !tip.shown) {
        tip.at = p;
        ClientToScreen(m.hwnd, &tip.at);
      }
      return;
    }
    case WM_MOUSELEAVE:
      Leave(w, tip);
      return;
    default:
      return;
  }
}

LRESULT WatchedProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  auto& all = WatchedWindows();
  auto it = all.find(h);
  if (it == all.end()) return DefWindowProcA(h, message, wp, lp);
  const WNDPROC old = it->second.old;
  if ((message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK) || message == WM_MOUSELEAVE) {
    if (message == WM_MOUSEMOVE) {
      // The tip also ends when the pointer leaves the window.
      TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, h, 0};
      TrackMouseEvent(&tme);
    }
    const MSG m{h, message, wp, lp, 0, {}};
    const std::vector<HWND> tips = it->second.tips;
    for (HWND t : tips)
      if (IsWindow(t)) SendMessageA(t, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    all.erase(h);
  }
  return CallWindowProcA(old, h, message, wp, lp);
}

void Watch(HWND tip, HWND target) {
  if (!IsWindow(target)) return;
  auto& all = WatchedWindows();
  auto it = all.find(target);
  if (it == all.end()) {
    Watched wt;
    wt.old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchedProc)));
    it = all.emplace(target, wt).first;
  }
  if (std::find(it->second.tips.begin(), it->second.tips.end(), tip) == it->second.tips.end())
    it->second.tips.push_back(tip);
}

void Unwatch(HWND tip) {
  for (auto& [h, wt] : WatchedWindows()) wt.tips.erase(std::remove(wt.tips.begin(), wt.tips.end(), tip), wt.tips.end());
}

void Paint(HWND w, const Tip& tip) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(w, &ps);
  if (!dc) return;
  RECT r{};
  GetClientRect(w, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
  HBRUSH frame = GetSysColorBrush(COLOR_INFOTEXT);
  FrameRect(dc, &r, frame);
  if (tip.current >= 0 && tip.current < static_cast<int>(tip.tools.size())) {
    const std::string& text = tip.tools[tip.current].text;
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    RECT t{r.left + kMargin + 1, r.top + kMargin, r.right - kMargin - 1, r.bottom - kMargin};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &t, TextFormat(tip));
    SelectObject(dc, old);
  }
  EndPaint(w, &ps);
}

LRESULT TipProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  Tip* tip = StateOf(w);
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrA(w, 0, reinterpret_cast<LONG_PTR>(new Tip));
      // A tip is always a pop-up tool window of its owner, whatever style it
      // was made with: it never takes the activation, on the desktop either.
      SetWindowLongPtrA(w, GWL_STYLE, (GetWindowLongPtrA(w, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_CHILD)) | WS_POPUP);
      SetWindowLongPtrA(w, GWL_EXSTYLE, GetWindowLongPtrA(w, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
      return DefWindowProcA(w, message, wp, lp);
    case WM_NCDESTROY:
      Unwatch(w);
      delete tip;
      SetWindowLongPtrA(w, 0, 0);
      return DefWindowProcA(w, message, wp, lp);
    default:
      break;
  }
  if (!tip) return DefWindowProcA(w, message, wp, lp);
  switch (message) {
    case TTM_ADDTOOLA: {
      const auto* ti = reinterpret_cast<const TOOLINFOA*>(lp);
      if (!ti) return FALSE;
      Tool t;
      t.flags = ti->uFlags;
      t.hwnd = ti->hwnd;
      t.id = ti->uId;
      t.rect = ti->rect;
      // A resource string or a callback text is not kept; the tool shows nothing.
      if (reinterpret_cast<UINT_PTR>(ti->lpszText) >= 0x10000 && ti->lpszText != LPSTR_TEXTCALLBACKA)
        t.text = ti->lpszText;
      auto same = std::find_if(tip->tools.begin(), tip->tools.end(),
                               [&](const Tool& o) { return SameTool(o, t.hwnd, t.id); });
      if (same != tip->tools.end()) *same = t;
      else tip->tools.push_back(t);
      if (t.flags & TTF_SUBCLASS)
        Watch(w, (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd);
      return TRUE;
    }
    case TTM_DELTOOLA: {
      const auto* ti = reinterpret_cast<const TOOLINFOA*>(lp);
      if (!ti) return 0;
      auto it = std::find_if(tip->tools.begin(), tip->tools.end(),
                             [&](const Tool& o) { return SameTool(o, ti->hwnd, ti->uId); });
      if (it == tip->tools.end()) return 0;
      const int index = static_cast<int>(it - tip->tools.begin());
      if (index == tip->current) Leave(w, *tip);
      else if (index < tip->current) --tip->current;
      tip->tools.erase(it);
      return 0;
    }
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(tip->tools.size());
    case TTM_ACTIVATE:
      tip->active = wp != 0;
      if (!tip->active) Leave(w, *tip);
      return 0;
    case TTM_RELAYEVENT:
      if (lp) Relay(w, *tip, *reinterpret_cast<const MSG*>(lp));
      return 0;
    case TTM_SETMAXTIPWIDTH: {
      const int old = tip->maxWidth;
      tip->maxWidth = static_cast<int>(lp);
      return old;
    }
    case TTM_GETMAXTIPWIDTH:
      return tip->maxWidth;
    case TTM_POP:
      Hide(w, *tip);
      return 0;
    case WM_TIMER:
      if (wp == kShowTimer) {
        KillTimer(w, kShowTimer);
        if (tip->active) Show(w, *tip);
      } else if (wp == kPopTimer) {
        Hide(w, *tip);
      }
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(w, *tip);
      return 0;
    default:
      return DefWindowProcA(w, message, wp, lp);
  }
}

}  // namespace

namespace commctrl {
void RegisterTooltip() {
  WNDCLASSA wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = &TipProc;
  wc.cbWndExtra = sizeof(void*);
  wc.lpszClassName = TOOLTIPS_CLASSA;
  RegisterClassA(&wc);
}
}  // namespace commctrl
