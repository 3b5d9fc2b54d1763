// The trackbar: a thumb on a channel between a minimum and a maximum.  Keys
// move it by the line or page size, clicks on the channel by a page, the
// thumb follows a drag; each user move tells the parent WM_HSCROLL (WM_VSCROLL
// for TBS_VERT) with its TB_ code, then TB_ENDTRACK.
#include <algorithm>
#include <mutex>

#include "platform/gdi/gdi.h"
#include "platform/win/commctrl/commctrl.h"
#include "platform/win/dialog.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace {

// Page size a new trackbar starts with, and the one TBM_SETPAGESIZE restores when given -1.
constexpr LONG kDefaultPage = 20;

// Per-window state: WM_NCCREATE allocates it and stores it in the window's extra bytes at offset
// 0, and WM_NCDESTROY frees it. Every message that moves pos clamps it into [min, max]. When max
// is below min, the clamp's upper bound becomes min, so pos collapses to min. dragging stays true
// from a press on the thumb until the button is released.
struct Trackbar {
  LONG min = 0, max = 100, pos = 0;
  LONG page = kDefaultPage, line = 1, ticFreq = 1;
  bool dragging = false;
};

// Returns null before WM_NCCREATE and after WM_NCDESTROY has zeroed the slot; TrackbarProc checks
// for that before using it.
Trackbar* StateOf(HWND w) { return reinterpret_cast<Trackbar*>(GetWindowLongPtrA(w, 0)); }
bool Vertical(HWND w) { return (GetWindowLongPtrA(w, GWL_STYLE) & TBS_VERT) != 0; }

// kThumbLength / 2 is 5, so the thumb runs from p - 5 to p + 6, 11 pixels, and a press counts as
// on the thumb within 5 pixels of its centre.
constexpr int kThumbLength = 11;  // along the channel
// Keeps thumb centres 8 pixels in from each end so half a thumb always fits.
constexpr int kMargin = 8;

// The channel's usable span in pixels (thumb centres).
void Span(HWND w, int* from, int* to) {
  // For a client area 200 wide (horizontal), the span is 8..192. Anything 16 or less gives 8..8,
  // an empty span.
  RECT r{};
  GetClientRect(w, &r);
  const int length = Vertical(w) ? r.bottom : r.right;
  *from = kMargin;
  *to = std::max(kMargin, length - kMargin);
}

// Maps pos linearly onto the span, multiplying in 64 bits so wide ranges cannot overflow. For
// range 0..100, pos 25 and span 8..192: 8 + 25*184/100 = 54. An empty or reversed range puts the
// thumb at the start.
int PixelOf(HWND w, const Trackbar& t) {
  int a = 0, b = 0;
  Span(w, &a, &b);
  if (t.max <= t.min) return a;
  return a + static_cast<int>((static_cast<long long>(t.pos - t.min) * (b - a)) / (t.max - t.min));
}

// Inverse of PixelOf, rounding to the nearest value by adding half the span before dividing. Pixel
// 54 on span 8..192 with range 0..100 gives (46*100 + 92)/184 = 25. Pixels beyond either end clamp
// to min or max.
LONG ValueAt(HWND w, const Trackbar& t, int pixel) {
  int a = 0, b = 0;
  Span(w, &a, &b);
  if (b <= a) return t.min;
  const long long v = t.min + (static_cast<long long>(pixel - a) * (t.max - t.min) + (b - a) / 2) / (b - a);
  return static_cast<LONG>(std::clamp<long long>(v, t.min, t.max));
}

// Only the thumb codes carry the position, cut to 16 bits, in the high word; other codes send 0
// there. lParam is the trackbar itself. Without a parent, nothing is sent.
void Notify(HWND w, WORD code, LONG pos) {
  HWND parent = GetParent(w);
  if (!parent) return;
  const WORD hi = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<WORD>(pos) : 0;
  SendMessageA(parent, Vertical(w) ? WM_VSCROLL : WM_HSCROLL, MAKELONG(code, hi),
               reinterpret_cast<LPARAM>(w));
}

// A user's move: the new position, kept in range, and its notification.
void UserMove(HWND w, Trackbar& t, LONG to, WORD code) {
  // Clamps first, because keys and page clicks add or subtract freely. The notification goes out
  // even when the position does not change, so Home at min still sends TB_TOP; only a real change
  // repaints.
  to = std::clamp(to, t.min, std::max(t.min, t.max));
  if (to != t.pos) {
    t.pos = to;
    InvalidateRect(w, nullptr, TRUE);
  }
  Notify(w, code, t.pos);
}

// Fills the whole client area itself, since WM_ERASEBKGND claims the background is already erased.
void Paint(HWND w, const Trackbar& t) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(w, &ps);
  if (!dc) return;
  RECT r{};
  GetClientRect(w, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  const bool vert = Vertical(w);
  int a = 0, b = 0;
  Span(w, &a, &b);
  const int across = vert ? r.right : r.bottom;
  // The channel centre lies across the control, at most 12 pixels in, so ticks (10–13 pixels past
  // it) and the 18-pixel thumb sit at fixed offsets. The channel itself is 4 pixels thick.
  const int mid = std::min(across / 2, 12);
  RECT channel = vert ? RECT{mid - 2, a, mid + 2, b} : RECT{a, mid - 2, b, mid + 2};
  DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT);
  // Ticks below (or right of) the channel.
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(w, GWL_STYLE));
  if (!(style & TBS_NOTICKS) && t.max > t.min) {
    HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
    // With TBS_AUTOTICKS a tick falls every ticFreq values (range 0..100, frequency 10 gives 11
    // ticks). Otherwise the step is the whole range, leaving ticks only at min and max.
    const LONG step = std::max<LONG>(1, (style & TBS_AUTOTICKS) ? t.ticFreq : t.max - t.min);
    const LONG count = (t.max - t.min) / step;
    // Ranges needing more than 1000 steps get no ticks at all.
    if (count <= 1000)
      for (LONG v = t.min; v <= t.max; v += step) {
        const int p = a + static_cast<int>((static_cast<long long>(v - t.min) * (b - a)) / (t.max - t.min));
        RECT tick = vert ? RECT{mid + 10, p, mid + 13, p + 1} : RECT{p, mid + 10, p + 1, mid + 13};
        FillRect(dc, &tick, ink);
      }
  }
  const int p = PixelOf(w, t);
  RECT thumb = vert ? RECT{mid - 9, p - kThumbLength / 2, mid + 9, p + kThumbLength / 2 + 1}
                    : RECT{p - kThumbLength / 2, mid - 9, p + kThumbLength / 2 + 1, mid + 9};
  FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
  // The focus rectangle frames the whole client area; WM_SETFOCUS and WM_KILLFOCUS invalidate so
  // it appears or goes away.
  if (GetFocus() == w) {
    RECT f = r;
    DrawFocusRect(dc, &f);
  }
  EndPaint(w, &ps);
}

// Creation and destruction are handled before the null check: after WM_NCDESTROY deletes the state
// and zeroes the slot, any later message falls to DefWindowProcA.
LRESULT TrackbarProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  Trackbar* t = StateOf(w);
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrA(w, 0, reinterpret_cast<LONG_PTR>(new Trackbar));
      return DefWindowProcA(w, message, wp, lp);
    case WM_NCDESTROY:
      delete t;
      SetWindowLongPtrA(w, 0, 0);
      return 0;
    default:
      break;
  }
  if (!t) return DefWindowProcA(w, message, wp, lp);
  const bool vert = Vertical(w);
  switch (message) {
    case TBM_GETPOS:
      return t->pos;
    case TBM_GETRANGEMIN:
      return t->min;
    case TBM_GETRANGEMAX:
      return t->max;
    case TBM_SETPOS:
      // A programmatic move: clamped, never notified, and repainted only when wParam is nonzero.
      t->pos = std::clamp(static_cast<LONG>(lp), t->min, std::max(t->min, t->max));
      if (wp) InvalidateRect(w, nullptr, TRUE);
      return 0;
    case TBM_SETRANGE:
      // The range comes packed as two signed 16-bit halves, min low and max high, so TBM_SETRANGE
      // is limited to -32768..32767. TBM_SETRANGEMIN and TBM_SETRANGEMAX take a full LONG.
      t->min = static_cast<SHORT>(LOWORD(lp));
      t->max = static_cast<SHORT>(HIWORD(lp));
      t->pos = std::clamp(t->pos, t->min, std::max(t->min, t->max));
      if (wp) InvalidateRect(w, nullptr, TRUE);
      return 0;
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
      (message == TBM_SETRANGEMIN ? t->min : t->max) = static_cast<LONG>(lp);
      t->pos = std::clamp(t->pos, t->min, std::max(t->min, t->max));
      if (wp) InvalidateRect(w, nullptr, TRUE);
      return 0;
    case TBM_SETTICFREQ:
      // Frequencies below 1 are stored as 1, so the tick loop always advances.
      t->ticFreq = std::max<LONG>(1, static_cast<LONG>(wp));
      InvalidateRect(w, nullptr, TRUE);
      return 0;
    case TBM_SETPAGESIZE: {
      // -1 restores the default page.
      const LONG old = t->page;
      // Any other value, zero or negative included, is stored as given; the previous page size is
      // returned.
      t->page = static_cast<LONG>(lp) == -1 ? kDefaultPage : static_cast<LONG>(lp);
      return old;
    }
    case TBM_GETPAGESIZE:
      return t->page;
    case TBM_SETLINESIZE: {
      const LONG old = t->line;
      t->line = static_cast<LONG>(lp);
      return old;
    }
    case TBM_GETLINESIZE:
      return t->line;
    case WM_GETDLGCODE:
      // Claims the arrow keys so dialog navigation leaves them to the trackbar.
      return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      switch (wp) {
        // Left and Up both lower the value, and Right and Down both raise it, whatever the
        // orientation.
        case VK_LEFT:
        case VK_UP:
          UserMove(w, *t, t->pos - t->line, TB_LINEUP);
          return 0;
        case VK_RIGHT:
        case VK_DOWN:
          UserMove(w, *t, t->pos + t->line, TB_LINEDOWN);
          return 0;
        case VK_PRIOR:
          UserMove(w, *t, t->pos - t->page, TB_PAGEUP);
          return 0;
        case VK_NEXT:
          UserMove(w, *t, t->pos + t->page, TB_PAGEDOWN);
          return 0;
        case VK_HOME:
          UserMove(w, *t, t->min, TB_TOP);
          return 0;
        case VK_END:
          UserMove(w, *t, t->max, TB_BOTTOM);
          return 0;
        default:
          return 0;
      }
    case WM_KEYUP:
      // Releasing any key that moved the thumb ends the sequence with TB_ENDTRACK, as a mouse
      // release does.
      if (wp == VK_LEFT || wp == VK_RIGHT || wp == VK_UP || wp == VK_DOWN || wp == VK_PRIOR ||
          wp == VK_NEXT || wp == VK_HOME || wp == VK_END)
        Notify(w, TB_ENDTRACK, t->pos);
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(w);
      // Coordinate along the channel, read as signed so a point above or left of the client area
      // is negative.
      const int at = vert ? static_cast<SHORT>(HIWORD(lp)) : static_cast<SHORT>(LOWORD(lp));
      const int p = PixelOf(w, *t);
      // With the thumb centred at 54, presses from 49 to 59 grab it and capture the mouse. Any
      // other press moves one page toward the click, once per press.
      if (std::abs(at - p) <= kThumbLength / 2) {
        t->dragging = true;
        SetCapture(w);
      } else if (at < p) {
        UserMove(w, *t, t->pos - t->page, TB_PAGEUP);
      } else {
        UserMove(w, *t, t->pos + t->page, TB_PAGEDOWN);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (t->dragging) {
        const int at = vert ? static_cast<SHORT>(HIWORD(lp)) : static_cast<SHORT>(LOWORD(lp));
        // Every move while dragging sends TB_THUMBTRACK, even when the rounded value is unchanged.
        UserMove(w, *t, ValueAt(w, *t, at), TB_THUMBTRACK);
      }
      return 0;
    case WM_LBUTTONUP:
      if (t->dragging) {
        t->dragging = false;
        ReleaseCapture();
        // TB_THUMBPOSITION follows only a drag. TB_ENDTRACK follows every release, page clicks
        // included.
        Notify(w, TB_THUMBPOSITION, t->pos);
      }
      Notify(w, TB_ENDTRACK, t->pos);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(w, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the background, so skipping the erase avoids painting it twice.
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
void RegisterUpDown();
void RegisterTab();
void RegisterTooltip();
void RegisterBars();
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) {
  // Registration of the trackbar and the other control classes runs once per process, even with
  // concurrent callers. The argument is ignored, and TRUE is returned whether or not
  // RegisterClassA succeeded.
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = &TrackbarProc;
    // Room for the Trackbar pointer at offset 0.
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = TRACKBAR_CLASSA;
    RegisterClassA(&wc);
    commctrl::RegisterUpDown();
    commctrl::RegisterTab();
    commctrl::RegisterTooltip();
    commctrl::RegisterBars();
  });
  return TRUE;
}

// Same registration as InitCommonControlsEx.
void InitCommonControls() { InitCommonControlsEx(nullptr); }
