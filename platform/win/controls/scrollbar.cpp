// Scroll bars: the "ScrollBar" control (SBS_HORZ, SBS_VERT) and the values
// of windows' standard bars.  A scroll bar never moves itself: it tells its
// parent WM_HSCROLL or WM_VSCROLL with the SB_ code (arrows and the track
// repeat on the platform clock while held, the thumb reports SB_THUMBTRACK
// while dragged and SB_THUMBPOSITION where it is let go, every action ends
// with SB_ENDSCROLL), and the parent sets the new position.
#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/win/controls/control_paint.h"
#include "platform/win/controls/controls.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/timers.h"

namespace {

struct BarInfo {
  int min = 0, max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool shown = true;
  bool enabled = true;
};

// Where a press landed and what it repeats.
enum class Part { None, ArrowUp, PageUp, Thumb, PageDown, ArrowDown };

struct ControlState {
  BarInfo bar;
  Part pressed = Part::None;
  int dragOffset = 0;  // from the thumb's start to the pointer
};

struct Bars {
  std::mutex mutex;
  std::map<std::pair<HWND, int>, BarInfo> standard;  // SB_HORZ, SB_VERT of windows
};
Bars& Standard() {
  static Bars* b = new Bars;
  return *b;
}

constexpr int kStateSlot = 0;
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstDelay = 400;
constexpr UINT kRepeatDelay = 50;

ControlState* StateOf(HWND hwnd) { return reinterpret_cast<ControlState*>(GetWindowLongPtrA(hwnd, kStateSlot)); }
bool Vertical(HWND hwnd) { return (GetWindowLongPtrA(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

int MaxPos(const BarInfo& b) {
  return std::max(b.min, b.max - std::max(static_cast<int>(b.page) - 1, 0));
}

int Apply(BarInfo& b, const SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    b.min = info.nMin;
    b.max = info.nMax;
  }
  if (info.fMask & SIF_PAGE) b.page = std::min<UINT>(info.nPage, static_cast<UINT>(std::max(b.max - b.min + 1, 0)));
  if (info.fMask & SIF_POS) b.pos = info.nPos;
  b.pos = std::clamp(b.pos, b.min, MaxPos(b));
  return b.pos;
}

void Fill(const BarInfo& b, SCROLLINFO* info) {
  if (info->fMask & SIF_RANGE) {
    info->nMin = b.min;
    info->nMax = b.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = b.page;
  if (info->fMask & SIF_POS) info->nPos = b.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b.trackPos;
}

// Runs `f` on the bar's values: a control's own, or a window's standard bar.
template <class F>
bool WithBar(HWND hwnd, int bar, F f) {
  if (!IsWindow(hwnd)) return false;
  if (bar == SB_CTL) {
    ControlState* s = StateOf(hwnd);
    char cls[16] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    if (s == nullptr || std::string(cls) != "ScrollBar") return false;
    f(s->bar);
    InvalidateRect(hwnd, nullptr, FALSE);
    return true;
  }
  if (bar != SB_HORZ && bar != SB_VERT) return false;
  std::lock_guard<std::mutex> lock(Standard().mutex);
  f(Standard().standard[{hwnd, bar}]);
  return true;
}

// Geometry along the bar: arrows at both ends, the thumb in the track.
struct Layout {
  int length = 0, arrow = 0, trackStart = 0, trackEnd = 0, thumbStart = 0, thumbLen = 0;
};

Layout LayoutOf(HWND hwnd, const BarInfo& b) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const bool vertical = Vertical(hwnd);
  Layout l;
  l.length = vertical ? rc.bottom : rc.right;
  const int thickness = vertical ? rc.right : rc.bottom;
  l.arrow = std::min(thickness, l.length / 2);
  l.trackStart = l.arrow;
  l.trackEnd = l.length - l.arrow;
  const int track = std::max(0, l.trackEnd - l.trackStart);
  const int range = b.max - b.min + 1;
  if (range <= 0 || track <= 0) return l;
  l.thumbLen = b.page ? std::max(8, static_cast<int>(static_cast<long long>(track) * b.page / range))
                      : std::min(thickness, track);
  l.thumbLen = std::min(l.thumbLen, track);
  const int span = MaxPos(b) - b.min;
  l.thumbStart = l.trackStart + (span > 0 ? static_cast<int>(static_cast<long long>(track - l.thumbLen) *
                                                                (b.pos - b.min) / span)
                                          : 0);
  return l;
}

Part PartAt(HWND hwnd, int along) {
  ControlState* s = StateOf(hwnd);
  Layout l = LayoutOf(hwnd, s->bar);
  if (along < l.arrow) return Part::ArrowUp;
  if (along >= l.trackEnd) return Part::ArrowDown;
  if (along < l.thumbStart) return Part::PageUp;
  if (along < l.thumbStart + l.thumbLen) return Part::Thumb;
  return Part::PageDown;
}

void Tell(HWND hwnd, WORD code, int pos = 0) {
  SendMessageA(GetParent(hwnd), Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
               MAKEWPARAM(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
}

void Repeat(HWND hwnd) {
  switch (StateOf(hwnd)->pressed) {
    case Part::ArrowUp: Tell(hwnd, SB_LINEUP); break;
    case Part::ArrowDown: Tell(hwnd, SB_LINEDOWN); break;
    case Part::PageUp: Tell(hwnd, SB_PAGEUP); break;
    case Part::PageDown: Tell(hwnd, SB_PAGEDOWN); break;
    default: break;
  }
}

int Along(HWND hwnd, LPARAM lParam) {
  return Vertical(hwnd) ? static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))
                        : static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
}

// The position a thumb dragged so that its start is at `thumbStart`.
int PosFromThumb(HWND hwnd, int thumbStart) {
  ControlState* s = StateOf(hwnd);
  Layout l = LayoutOf(hwnd, s->bar);
  const int room = l.trackEnd - l.trackStart - l.thumbLen;
  const int span = MaxPos(s->bar) - s->bar.min;
  if (room <= 0 || span <= 0) return s->bar.min;
  int offset = std::clamp(thumbStart - l.trackStart, 0, room);
  return s->bar.min + static_cast<int>((static_cast<long long>(offset) * span + room / 2) / room);
}

void Paint(HWND hwnd) {
  ControlState* s = StateOf(hwnd);
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const bool vertical = Vertical(hwnd);
  Layout l = LayoutOf(hwnd, s->bar);
  auto span = [&](int a, int b) {
    return vertical ? RECT{0, a, rc.right, b} : RECT{a, 0, b, rc.bottom};
  };
  RECT track = span(l.trackStart, l.trackEnd);
  // The classic track: the face colour lightened halfway to white.
  const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  HBRUSH trackBrush = CreateSolidBrush(RGB(static_cast<BYTE>((GetRValue(face) + GetRValue(light)) / 2),
                                           static_cast<BYTE>((GetGValue(face) + GetGValue(light)) / 2),
                                           static_cast<BYTE>((GetBValue(face) + GetBValue(light)) / 2)));
  FillRect(dc, &track, trackBrush);
  DeleteObject(trackBrush);
  if (s->pressed == Part::PageUp || s->pressed == Part::PageDown) {
    RECT dark = s->pressed == Part::PageUp ? span(l.trackStart, l.thumbStart)
                                           : span(l.thumbStart + l.thumbLen, l.trackEnd);
    FillRect(dc, &dark, GetSysColorBrush(COLOR_3DDKSHADOW));
  }
  const bool enabled = IsWindowEnabled(hwnd) && s->bar.enabled && MaxPos(s->bar) > s->bar.min;
  for (int end = 0; end < 2; ++end) {
    RECT box = end == 0 ? span(0, l.arrow) : span(l.trackEnd, l.length);
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    const bool down = (end == 0 && s->pressed == Part::ArrowUp) || (end == 1 && s->pressed == Part::ArrowDown);
    DrawEdge(dc, &box, down ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT);
    // A small triangle pointing away from the track.
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    HBRUSH mark = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (int i = 0; i < 4; ++i) {
      const int k = end == 0 ? i : 3 - i;
      RECT line = vertical ? RECT{cx - k, cy - 2 + i, cx + k + 1, cy - 1 + i}
                           : RECT{cx - 2 + i, cy - k, cx - 1 + i, cy + k + 1};
      FillRect(dc, &line, mark);
    }
  }
  if (enabled && l.thumbLen > 0) {
    RECT thumb = span(l.thumbStart, l.thumbStart + l.thumbLen);
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
  }
  EndPaint(hwnd, &ps);
}

LRESULT ScrollProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ControlState* s = StateOf(hwnd);
  if (s == nullptr && message != WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrA(hwnd, kStateSlot, reinterpret_cast<LONG_PTR>(new ControlState));
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      SetWindowLongPtrA(hwnd, kStateSlot, 0);
      delete s;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: {
      if (!s->bar.enabled) return 0;
      const int along = Along(hwnd, lParam);
      s->pressed = PartAt(hwnd, along);
      SetCapture(hwnd);
      if (s->pressed == Part::Thumb) {
        s->dragOffset = along - LayoutOf(hwnd, s->bar).thumbStart;
        s->bar.trackPos = s->bar.pos;
      } else {
        Repeat(hwnd);
        SetTimer(hwnd, kRepeatTimer, kFirstDelay, nullptr);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->pressed == Part::Thumb && GetCapture() == hwnd) {
        int pos = PosFromThumb(hwnd, Along(hwnd, lParam) - s->dragOffset);
        if (pos != s->bar.trackPos) {
          s->bar.trackPos = pos;
          Tell(hwnd, SB_THUMBTRACK, pos);
        }
      }
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer && s->pressed != Part::None && s->pressed != Part::Thumb) {
        SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
        // The track repeats only while the thumb has not reached the pointer.
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        Part now = PartAt(hwnd, Vertical(hwnd) ? p.y : p.x);
        if (now == s->pressed) Repeat(hwnd);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
      if (s->pressed == Part::None) return 0;
      Part was = s->pressed;
      s->pressed = Part::None;
      KillTimer(hwnd, kRepeatTimer);
      if (message == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
      if (was == Part::Thumb) Tell(hwnd, SB_THUMBPOSITION, s->bar.trackPos);
      Tell(hwnd, SB_ENDSCROLL);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_KEYDOWN: {
      WORD code;
      switch (wParam) {
        case VK_UP: case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN: case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
      }
      Tell(hwnd, code);
      Tell(hwnd, SB_ENDSCROLL);
      return 0;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  int pos = 0;
  if (info == nullptr || !WithBar(hwnd, bar, [&](BarInfo& b) { pos = Apply(b, *info); })) return 0;
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (info == nullptr) return FALSE;
  return WithBar(hwnd, bar, [&](BarInfo& b) { Fill(b, info); }) ? TRUE : FALSE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  int old = 0;
  WithBar(hwnd, bar, [&](BarInfo& b) {
    old = b.pos;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
    Apply(b, info);
  });
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  int pos = 0;
  WithBar(hwnd, bar, [&](BarInfo& b) { pos = b.pos; });
  return pos;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  return WithBar(hwnd, bar, [&](BarInfo& b) {
           SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
           Apply(b, info);
         })
             ? TRUE
             : FALSE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  return WithBar(hwnd, bar, [&](BarInfo& b) {
           if (minPos) *minPos = b.min;
           if (maxPos) *maxPos = b.max;
         })
             ? TRUE
             : FALSE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (bar == SB_CTL) return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
  bool ok = true;
  for (int b : {SB_HORZ, SB_VERT})
    if (bar == b || bar == SB_BOTH) ok &= WithBar(hwnd, b, [&](BarInfo& i) { i.shown = show != 0; });
  return ok ? TRUE : FALSE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bars, UINT arrows) {
  const bool enable = arrows == ESB_ENABLE_BOTH;
  bool ok = true;
  for (int b : {SB_HORZ, SB_VERT, SB_CTL})
    if (static_cast<int>(bars) == b || (bars == static_cast<UINT>(SB_BOTH) && b != SB_CTL))
      ok &= WithBar(hwnd, b, [&](BarInfo& i) { i.enabled = enable; });
  return ok ? TRUE : FALSE;
}

namespace ctlregister {
void RegisterScrollBar() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ScrollProc;
  wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
  wc.lpszClassName = "ScrollBar";
  RegisterClassA(&wc);
}
}  // namespace ctlregister
