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
#include "platform/win/controls/standard_bars.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/timers.h"
#include "platform/win/window_display.h"

namespace {

// The values of one bar. The 0..100 default is where a window's standard bars start; a control
// lowers max to 0 when it is made. A page of 0 means the thumb is not sized by the page. trackPos
// is the dragged position that SIF_TRACKPOS reports, and `enabled` is set by EnableScrollBar.
struct BarInfo {
  int min = 0, max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool enabled = true;
};

// Where a press landed and what it repeats.
enum class Part { None, ArrowUp, PageUp, Thumb, PageDown, ArrowDown };

struct ControlState {
  BarInfo bar;
  // The part held down; it stays None while no press is active.
  Part pressed = Part::None;
  int dragOffset = 0;  // from the thumb's start to the pointer
};

// Standard bars are kept by window and bar, since a window has no control state of its own for
// them. Every access takes the mutex.
struct Bars {
  std::mutex mutex;
  std::map<std::pair<HWND, int>, BarInfo> standard;  // SB_HORZ, SB_VERT of windows
};
Bars& Standard() {
  // The object is never deleted, so it stays usable during static destruction.
  static Bars* b = new Bars;
  return *b;
}

constexpr int kStateSlot = 0;
// The held arrow or page first repeats after 400 ms and then every 50 ms.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstDelay = 400;
constexpr UINT kRepeatDelay = 50;

ControlState* StateOf(HWND hwnd) { return reinterpret_cast<ControlState*>(GetWindowLongPtrA(hwnd, kStateSlot)); }
bool Vertical(HWND hwnd) { return (GetWindowLongPtrA(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

// This is the highest position the thumb can reach. With a range of 0..99 and a page of 10 it is
// 90; with no page it is max. It is never below min.
int MaxPos(const BarInfo& b) {
  return std::max(b.min, b.max - std::max(static_cast<int>(b.page) - 1, 0));
}

// The range is applied first, then the page, cut to the size of the range, then the position,
// clamped to min..MaxPos. With a range of 0..9 and a page of 20, the page becomes 10 and every
// position becomes 0. A new range alone also clamps the position again. The result is the position
// after all three steps.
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
  // Only the fields named in the caller's mask are written.
  if (info->fMask & SIF_RANGE) {
    info->nMin = b.min;
    info->nMax = b.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = b.page;
  if (info->fMask & SIF_POS) info->nPos = b.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b.trackPos;
}

// Declared here for WithBar; it is defined in the namespace block after ScrollProc.
DWORD StyleBit(int bar);

// Runs `f` on the bar's values: a control's own, or a window's standard bar.
// A reader (`make` false) finds no standard bar on a window that has never
// had one (no WS_HSCROLL/WS_VSCROLL, no values set).
template <class F>
bool WithBar(HWND hwnd, int bar, F f, bool make = true) {
  // A dead window handle fails at once.
  if (!IsWindow(hwnd)) return false;
  if (bar == SB_CTL) {
    ControlState* s = StateOf(hwnd);
    // The class name is checked, so SB_CTL on a window of another class does not read that
    // window's slot 0 as bar state. The control is invalidated after every access, reads included.
    char cls[16] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    if (s == nullptr || std::string(cls) != "ScrollBar") return false;
    f(s->bar);
    InvalidateRect(hwnd, nullptr, FALSE);
    return true;
  }
  if (bar != SB_HORZ && bar != SB_VERT) return false;
  // Only a reader needs this test. A writer, or any call on a window styled with the bar, gets an
  // entry: operator[] creates one with the default 0..100.
  const bool styled = (GetWindowLongPtrA(hwnd, GWL_STYLE) & StyleBit(bar)) != 0;
  std::lock_guard<std::mutex> lock(Standard().mutex);
  auto& kept = Standard().standard;
  if (!make && !styled && kept.find({hwnd, bar}) == kept.end()) return false;
  f(kept[{hwnd, bar}]);
  return true;
}

// Geometry along a bar of `length` x `thickness` pixels: arrows at both
// ends, the thumb in the track.
struct Layout {
  // Pixel offsets along the bar, measured from its start.
  int length = 0, arrow = 0, trackStart = 0, trackEnd = 0, thumbStart = 0, thumbLen = 0;
};

Layout LayoutAlong(int length, int thickness, const BarInfo& b) {
  // Each arrow box is as long as the bar is thick, but at most half the bar. Take a bar 100 by 16
  // with a range of 0..99, a page of 10 and pos 45. The track runs from 16 to 84 (68 pixels). The
  // thumb would be 68*10/100=6 pixels, raised to the minimum of 8. The span is 90, so the thumb
  // starts at 16+60*45/90=46.
  Layout l;
  l.length = length;
  l.arrow = std::min(thickness, l.length / 2);
  l.trackStart = l.arrow;
  l.trackEnd = l.length - l.arrow;
  const int track = std::max(0, l.trackEnd - l.trackStart);
  const int range = b.max - b.min + 1;
  // With an empty range or no track, the thumb length stays 0 and DrawBar draws no thumb.
  if (range <= 0 || track <= 0) return l;
  // Without a page the thumb is square, thickness by thickness, but never longer than the track.
  l.thumbLen = b.page ? std::max(8, static_cast<int>(static_cast<long long>(track) * b.page / range))
                      : std::min(thickness, track);
  l.thumbLen = std::min(l.thumbLen, track);
  const int span = MaxPos(b) - b.min;
  l.thumbStart = l.trackStart + (span > 0 ? static_cast<int>(static_cast<long long>(track - l.thumbLen) *
                                                                (b.pos - b.min) / span)
                                          : 0);
  return l;
}

Layout LayoutOf(const RECT& rc, bool vertical, const BarInfo& b) {
  // The length is measured along the bar's direction, and the thickness across it.
  const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
  return LayoutAlong(vertical ? cy : cx, vertical ? cx : cy, b);
}

Part PartAt(const Layout& l, int along) {
  // The regions are tested in order along the bar. With no thumb (length 0, start 0), every point
  // of the track counts as PageDown.
  if (along < l.arrow) return Part::ArrowUp;
  if (along >= l.trackEnd) return Part::ArrowDown;
  if (along < l.thumbStart) return Part::PageUp;
  if (along < l.thumbStart + l.thumbLen) return Part::Thumb;
  return Part::PageDown;
}

// The position a thumb dragged so that its start is at `thumbStart`.
int PosFromThumb(const Layout& l, const BarInfo& b, int thumbStart) {
  // This inverts LayoutAlong's thumb start and rounds to the nearest position. With the example
  // there (room 60, span 90), a thumb start of 46 gives offset 30 and (30*90+30)/60=45. A drag
  // past either end clamps to min or MaxPos.
  const int room = l.trackEnd - l.trackStart - l.thumbLen;
  const int span = MaxPos(b) - b.min;
  if (room <= 0 || span <= 0) return b.min;
  int offset = std::clamp(thumbStart - l.trackStart, 0, room);
  return b.min + static_cast<int>((static_cast<long long>(offset) * span + room / 2) / room);
}

WORD CodeOf(Part part) {
  switch (part) {
    case Part::ArrowUp: return SB_LINEUP;
    case Part::ArrowDown: return SB_LINEDOWN;
    case Part::PageUp: return SB_PAGEUP;
    case Part::PageDown: return SB_PAGEDOWN;
    // The thumb and no part map to SB_ENDSCROLL, which the callers treat as nothing to repeat.
    default: return SB_ENDSCROLL;
  }
}

// Draws a bar into `rc` of the DC: arrow buttons, the track (darkened where
// a page is held) and the thumb; a bar that cannot scroll or is disabled
// shows grey arrows and no thumb.
void DrawBar(HDC dc, const RECT& rc, bool vertical, const BarInfo& b, Part pressed, bool enabled) {
  // The track brush is made from the button face and highlight colours and deleted again on every
  // draw.
  Layout l = LayoutOf(rc, vertical, b);
  auto span = [&](int a, int z) {
    return vertical ? RECT{rc.left, rc.top + a, rc.right, rc.top + z} : RECT{rc.left + a, rc.top, rc.left + z, rc.bottom};
  };
  RECT track = span(l.trackStart, l.trackEnd);
  // The classic track: the face colour lightened halfway to white.
  const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  HBRUSH trackBrush = CreateSolidBrush(RGB(static_cast<BYTE>((GetRValue(face) + GetRValue(light)) / 2),
                                           static_cast<BYTE>((GetGValue(face) + GetGValue(light)) / 2),
                                           static_cast<BYTE>((GetBValue(face) + GetBValue(light)) / 2)));
  FillRect(dc, &track, trackBrush);
  DeleteObject(trackBrush);
  // A bar is drawn as usable only if the window and the bar are enabled and the bar has room to
  // scroll.
  enabled = enabled && b.enabled && MaxPos(b) > b.min;
  if (enabled && (pressed == Part::PageUp || pressed == Part::PageDown)) {
    // The darkened part runs between the thumb and the end of the track on the pressed side.
    RECT dark = pressed == Part::PageUp ? span(l.trackStart, l.thumbStart)
                                        : span(l.thumbStart + l.thumbLen, l.trackEnd);
    FillRect(dc, &dark, GetSysColorBrush(COLOR_3DDKSHADOW));
  }
  for (int end = 0; end < 2; ++end) {
    RECT box = end == 0 ? span(0, l.arrow) : span(l.trackEnd, l.length);
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    const bool down = enabled && ((end == 0 && pressed == Part::ArrowUp) || (end == 1 && pressed == Part::ArrowDown));
    DrawEdge(dc, &box, down ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT);
    // A small triangle pointing away from the track.
    const int cx = (box.left + box.right) / 2 + (down ? 1 : 0), cy = (box.top + box.bottom) / 2 + (down ? 1 : 0);
    auto triangle = [&](int dx, int dy, HBRUSH mark) {
      for (int i = 0; i < 4; ++i) {
        // The lines are 1, 3, 5 and 7 pixels wide, widening toward the track, so the tip points
        // outward at each end.
        const int k = end == 0 ? i : 3 - i;
        RECT line = vertical ? RECT{cx - k + dx, cy - 2 + i + dy, cx + k + 1 + dx, cy - 1 + i + dy}
                             : RECT{cx - 2 + i + dx, cy - k + dy, cx - 1 + i + dx, cy + k + 1 + dy};
        FillRect(dc, &line, mark);
      }
    };
    // A disabled arrow is grey with a white shadow, as classic disabled marks are.
    if (!enabled) triangle(1, 1, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    triangle(0, 0, GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  }
  // The thumb is drawn only when the bar is usable and has a thumb length.
  if (enabled && l.thumbLen > 0) {
    RECT thumb = span(l.thumbStart, l.thumbStart + l.thumbLen);
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
  }
}

Layout ControlLayout(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return LayoutOf(rc, Vertical(hwnd), StateOf(hwnd)->bar);
}

// The position travels in the 16-bit high word of wParam, and lParam carries the control's handle
// so the parent knows which bar spoke.
void Tell(HWND hwnd, WORD code, int pos = 0) {
  SendMessageA(GetParent(hwnd), Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
               MAKEWPARAM(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
}

void Repeat(HWND hwnd) {
  const WORD code = CodeOf(StateOf(hwnd)->pressed);
  if (code != SB_ENDSCROLL) Tell(hwnd, code);
}

int Along(HWND hwnd, LPARAM lParam) {
  // The pointer's signed coordinate along the bar, taken from the client coordinates in a mouse
  // message's lParam.
  return Vertical(hwnd) ? static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))
                        : static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
}

void Paint(HWND hwnd) {
  ControlState* s = StateOf(hwnd);
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  DrawBar(dc, rc, Vertical(hwnd), s->bar, s->pressed, IsWindowEnabled(hwnd) != FALSE);
  EndPaint(hwnd, &ps);
}

LRESULT ScrollProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ControlState* s = StateOf(hwnd);
  // Messages before WM_NCCREATE or after WM_NCDESTROY find no state and go to the default
  // procedure.
  if (s == nullptr && message != WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE: {
      // A new scroll-bar control has the empty range 0..0 (a window's
      // standard bars start at 0..100).
      auto* made = new ControlState;
      made->bar.max = 0;
      SetWindowLongPtrA(hwnd, kStateSlot, reinterpret_cast<LONG_PTR>(made));
      return DefWindowProcA(hwnd, message, wParam, lParam);
    }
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
      // A bar disabled through EnableScrollBar ignores presses.
      if (!s->bar.enabled) return 0;
      const int along = Along(hwnd, lParam);
      s->pressed = PartAt(ControlLayout(hwnd), along);
      // Capture keeps moves and the release coming to the bar even when the pointer leaves it.
      SetCapture(hwnd);
      if (s->pressed == Part::Thumb) {
        // The offset keeps the distance from the pointer to the thumb's start, so the thumb does
        // not jump to the pointer. The tracked position starts at the current one.
        s->dragOffset = along - ControlLayout(hwnd).thumbStart;
        s->bar.trackPos = s->bar.pos;
      } else {
        // The first step is sent at once; the timer supplies the repeats.
        Repeat(hwnd);
        SetTimer(hwnd, kRepeatTimer, kFirstDelay, nullptr);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->pressed == Part::Thumb && GetCapture() == hwnd) {
        int pos = PosFromThumb(ControlLayout(hwnd), s->bar, Along(hwnd, lParam) - s->dragOffset);
        // Only a change of position is reported, so small moves within one position send nothing.
        if (pos != s->bar.trackPos) {
          s->bar.trackPos = pos;
          Tell(hwnd, SB_THUMBTRACK, pos);
        }
      }
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer && s->pressed != Part::None && s->pressed != Part::Thumb) {
        // Setting the same timer ID again replaces its interval, so after the first 400 ms tick it
        // fires every 50 ms.
        SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
        // The track repeats only while the thumb has not reached the pointer.
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        Part now = PartAt(ControlLayout(hwnd), Vertical(hwnd) ? p.y : p.x);
        if (now == s->pressed) Repeat(hwnd);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
      // A lost capture ends the press just as a button release does. Capture is released only on
      // the button-up, because on WM_CAPTURECHANGED it is already gone.
      if (s->pressed == Part::None) return 0;
      Part was = s->pressed;
      s->pressed = Part::None;
      KillTimer(hwnd, kRepeatTimer);
      if (message == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
      // The final thumb position is sent before SB_ENDSCROLL.
      if (was == Part::Thumb) Tell(hwnd, SB_THUMBPOSITION, s->bar.trackPos);
      Tell(hwnd, SB_ENDSCROLL);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_KEYDOWN: {
      WORD code;
      switch (wParam) {
        // Left and right act like up and down. Each key sends one code and then SB_ENDSCROLL.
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
      // Enabling or disabling repaints the bar, which changes the arrow colours and the thumb.
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

namespace {

DWORD StyleBit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }
bool IsChildWindow(HWND hwnd) { return (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) != 0; }

BarInfo StandardCopy(HWND hwnd, int bar) {
  // A copy lets the layout and drawing code read the values without holding the lock. A window
  // with no entry gets the defaults.
  std::lock_guard<std::mutex> lock(Standard().mutex);
  auto it = Standard().standard.find({hwnd, bar});
  return it == Standard().standard.end() ? BarInfo{} : it->second;
}

// A window's standard bar in screen coordinates; false when it has none.
bool BarRectOnScreen(HWND hwnd, int bar, RECT* out) {
  // Only a window styled with the bar has one. A vertical bar sits at the right of the client area
  // and is as tall as it; a horizontal bar sits below and is as wide. The thickness comes from the
  // system metrics.
  if (!(GetWindowLongPtrA(hwnd, GWL_STYLE) & StyleBit(bar))) return false;
  RECT c{};
  GetClientRect(hwnd, &c);
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  if (bar == SB_VERT)
    *out = RECT{o.x + c.right, o.y, o.x + c.right + GetSystemMetrics(SM_CXVSCROLL), o.y + c.bottom};
  else
    *out = RECT{o.x, o.y + c.bottom, o.x + c.right, o.y + c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
  return true;
}

// The bar held by the mouse on this thread.
struct NcTrack {
  // The bar held down on this thread; `hwnd` is null while none is held.
  HWND hwnd = nullptr;
  int bar = SB_VERT;
  Part part = Part::None;
  int dragOffset = 0;
};
thread_local NcTrack t_track;
// With NcRepeat given as its callback, this timer goes to NcRepeat and not to the window's own
// WM_TIMER handling.
constexpr UINT_PTR kNcRepeatTimer = 0xFFF1;

// Shows or hides a window's standard bar by its style bit; the client area
// changes, so the window is told its new size and repainted.
void SetBarShown(HWND hwnd, int bar, bool show) {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
  // Asking for the state the bar already has does nothing.
  if (((style & StyleBit(bar)) != 0) == show) return;
  RECT before{};
  GetClientRect(hwnd, &before);
  SetWindowLongPtrA(hwnd, GWL_STYLE, static_cast<LONG_PTR>(show ? style | StyleBit(bar) : style & ~StyleBit(bar)));
  RECT after{};
  GetClientRect(hwnd, &after);
  // A top-level window's displayed client rectangle is set from wingeometry::DesktopRect, and
  // winpaint::ResizeStore is called for the new size.
  if (!IsChildWindow(hwnd)) {
    RECT shown{};
    wingeometry::DesktopRect(hwnd, &shown);
    GetWindowDisplay().SetClientRect(hwnd, shown);
    winpaint::ResizeStore(hwnd);
  }
  // WM_SIZE is sent only when the client size really changed, with the width in the low word and
  // the height in the high word.
  if (!EqualRect(&before, &after))
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED,
                 static_cast<LPARAM>(MAKELONG(static_cast<WORD>(after.right), static_cast<WORD>(after.bottom))));
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

// After a program's change of a standard bar: a bar whose range leaves
// nothing to scroll is hidden, or shown disabled with SIF_DISABLENOSCROLL;
// one that can scroll again is shown.
void AfterStandardChange(HWND hwnd, int bar, UINT mask, BOOL redraw) {
  // A bar is needed when MaxPos lies above min: a range of 0..9 with a page of 10 is not needed.
  // Only range and page changes can show or hide a bar.
  const BarInfo b = StandardCopy(hwnd, bar);
  if (mask & (SIF_RANGE | SIF_PAGE)) {
    const bool needed = MaxPos(b) > b.min;
    const bool shown = (GetWindowLongPtrA(hwnd, GWL_STYLE) & StyleBit(bar)) != 0;
    // A shown bar that is no longer needed is hidden unless SIF_DISABLENOSCROLL was given. A
    // hidden bar that is needed again is shown. SetBarShown repaints the frame itself, so the
    // function returns early.
    if (needed != shown && (needed || !(mask & SIF_DISABLENOSCROLL))) {
      SetBarShown(hwnd, bar, needed);
      return;
    }
  }
  if (redraw) winscroll::DrawStandardBars(hwnd);
}

void TellWindow(HWND hwnd, int bar, WORD code, int pos = 0) {
  // lParam is 0 because a standard bar has no control handle.
  SendMessageA(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
}

Layout StandardLayout(HWND hwnd, int bar, RECT* rect) {
  RECT r{};
  // A window without the bar's style gets an empty rectangle.
  BarRectOnScreen(hwnd, bar, &r);
  if (rect) *rect = r;
  return LayoutOf(r, bar == SB_VERT, StandardCopy(hwnd, bar));
}

int AlongOnScreen(int bar, const RECT& rect, POINT screen) {
  return bar == SB_VERT ? screen.y - rect.top : screen.x - rect.left;
}

void EndTrack(HWND hwnd) {
  // t_track is cleared before the window is told anything, so NcMouse, NcRepeat and
  // DrawStandardBars, if reached from the messages below, find no bar held.
  NcTrack t = t_track;
  t_track = NcTrack{};
  KillTimer(hwnd, kNcRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  if (t.part == Part::Thumb) TellWindow(hwnd, t.bar, SB_THUMBPOSITION, StandardCopy(hwnd, t.bar).trackPos);
  TellWindow(hwnd, t.bar, SB_ENDSCROLL);
  // The window's handlers may have destroyed it while the messages were sent, so it is checked
  // before drawing.
  if (IsWindow(hwnd)) winscroll::DrawStandardBars(hwnd);
}

void NcRepeat(HWND hwnd, UINT, UINT_PTR, DWORD) {
  // The timer can fire after the press ended or after capture went elsewhere. Then it stops, and
  // tracking ends if this window still holds it.
  if (t_track.hwnd != hwnd || GetCapture() != hwnd) {
    KillTimer(hwnd, kNcRepeatTimer);
    if (t_track.hwnd == hwnd) EndTrack(hwnd);
    return;
  }
  SetTimer(hwnd, kNcRepeatTimer, kRepeatDelay, NcRepeat);
  // The track repeats only while the thumb has not reached the pointer.
  POINT p{};
  GetCursorPos(&p);
  RECT rect{};
  const Layout l = StandardLayout(hwnd, t_track.bar, &rect);
  if (PartAt(l, AlongOnScreen(t_track.bar, rect, p)) == t_track.part) TellWindow(hwnd, t_track.bar, CodeOf(t_track.part));
}

POINT ScreenParam(LPARAM lParam) {
  // The screen coordinates are read as signed so negative values survive.
  return POINT{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
               static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
}

}  // namespace

namespace winscroll {

int HitTestBars(HWND hwnd, POINT screen) {
  // The two bar rectangles do not overlap, and the corner square between them belongs to neither.
  // A point outside both gives 0.
  for (int bar : {SB_VERT, SB_HORZ}) {
    RECT r{};
    if (BarRectOnScreen(hwnd, bar, &r) && PtInRect(&r, screen)) return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
  }
  return 0;
}

void DrawStandardBars(HWND hwnd) {
  // Only child windows have their standard bars drawn here. Drawing uses the window DC, so the
  // rectangles are shifted to the window's own origin.
  if (!IsWindow(hwnd) || !IsChildWindow(hwnd)) return;
  RECT win{};
  GetWindowRect(hwnd, &win);
  RECT rects[2]{};
  const bool has[2] = {BarRectOnScreen(hwnd, SB_HORZ, &rects[0]), BarRectOnScreen(hwnd, SB_VERT, &rects[1])};
  if (!has[0] && !has[1]) return;
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  for (int bar : {SB_HORZ, SB_VERT}) {
    // SB_HORZ and SB_VERT are 0 and 1, so they index `has` and `rects` directly.
    if (!has[bar]) continue;
    RECT r = rects[bar];
    OffsetRect(&r, -win.left, -win.top);
    // Only a held arrow or page is shown pressed. During a thumb drag the thumb is drawn at pos,
    // which the window sets in answer to SB_THUMBTRACK.
    const Part pressed = t_track.hwnd == hwnd && t_track.bar == bar && t_track.part != Part::Thumb ? t_track.part
                                                                                                : Part::None;
    DrawBar(dc, r, bar == SB_VERT, StandardCopy(hwnd, bar), pressed, enabled);
  }
  // With both bars present, the corner square between them is filled with the button face.
  if (has[0] && has[1]) {
    RECT corner{rects[1].left, rects[0].top, rects[1].right, rects[0].bottom};
    OffsetRect(&corner, -win.left, -win.top);
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(hwnd, dc);
}

bool TrackingStandardBar(HWND hwnd) { return hwnd != nullptr && t_track.hwnd == hwnd; }

bool NcMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The return value says whether the message was a bar's: true means it was handled here.
  const POINT screen = ScreenParam(lParam);
  if (message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONDBLCLK) {
    if (wParam != HTVSCROLL && wParam != HTHSCROLL) return false;
    const int bar = wParam == HTVSCROLL ? SB_VERT : SB_HORZ;
    const BarInfo b = StandardCopy(hwnd, bar);
    // On a disabled window or bar, or one with nothing to scroll, the press is swallowed without
    // starting a track.
    if (!IsWindowEnabled(hwnd) || !b.enabled || MaxPos(b) <= b.min) return true;
    RECT rect{};
    const Layout l = StandardLayout(hwnd, bar, &rect);
    const int along = AlongOnScreen(bar, rect, screen);
    t_track = NcTrack{hwnd, bar, PartAt(l, along), along - l.thumbStart};
    SetCapture(hwnd);
    if (t_track.part == Part::Thumb) {
      std::lock_guard<std::mutex> lock(Standard().mutex);
      BarInfo& kept = Standard().standard[{hwnd, bar}];
      kept.trackPos = kept.pos;
    } else {
      TellWindow(hwnd, bar, CodeOf(t_track.part));
      // The repeat timer starts only if the window's answer to the first step left the track in
      // place.
      if (t_track.hwnd == hwnd) SetTimer(hwnd, kNcRepeatTimer, kFirstDelay, NcRepeat);
    }
    DrawStandardBars(hwnd);
    return true;
  }
  // Other messages belong to a bar only while this window holds one.
  if (t_track.hwnd != hwnd) return false;
  if (message == WM_NCMOUSEMOVE) {
    // For arrows and pages, the timer checks where the pointer is, so moves are ignored.
    if (t_track.part != Part::Thumb) return true;
    RECT rect{};
    const Layout l = StandardLayout(hwnd, t_track.bar, &rect);
    // The position is worked out before the lock is taken, because StandardCopy locks the same
    // std::mutex, which cannot be locked twice.
    const int pos = PosFromThumb(l, StandardCopy(hwnd, t_track.bar), AlongOnScreen(t_track.bar, rect, screen) - t_track.dragOffset);
    bool moved = false;
    {
      std::lock_guard<std::mutex> lock(Standard().mutex);
      BarInfo& kept = Standard().standard[{hwnd, t_track.bar}];
      moved = kept.trackPos != pos;
      kept.trackPos = pos;
    }
    if (moved) TellWindow(hwnd, t_track.bar, SB_THUMBTRACK, pos);
    return true;
  }
  if (message == WM_NCLBUTTONUP) {
    EndTrack(hwnd);
    return true;
  }
  return false;
}

}  // namespace winscroll

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  int pos = 0;
  // The result is the position after clamping, or 0 when there is no info or no such bar. Standard
  // bars may then be shown or hidden.
  if (info == nullptr || !WithBar(hwnd, bar, [&](BarInfo& b) { pos = Apply(b, *info); })) return 0;
  if (bar != SB_CTL) AfterStandardChange(hwnd, bar, info->fMask, redraw);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (info == nullptr) return FALSE;
  // As a reader, this fails for a window that has never had the bar, and leaves `info` unchanged.
  return WithBar(hwnd, bar, [&](BarInfo& b) { Fill(b, info); }, false) ? TRUE : FALSE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  int old = 0;
  // The result is the position before the change, or 0 when the bar is not found.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  if (!WithBar(hwnd, bar, [&](BarInfo& b) {
        old = b.pos;
        Apply(b, info);
      }))
    return 0;
  if (bar != SB_CTL) AfterStandardChange(hwnd, bar, info.fMask, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  int pos = 0;
  // A window without the bar reads as position 0.
  WithBar(hwnd, bar, [&](BarInfo& b) { pos = b.pos; }, false);
  return pos;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
  if (!WithBar(hwnd, bar, [&](BarInfo& b) { Apply(b, info); })) return FALSE;
  if (bar != SB_CTL) AfterStandardChange(hwnd, bar, info.fMask, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  // A window without such a bar has the range 0..0.
  if (minPos) *minPos = 0;
  if (maxPos) *maxPos = 0;
  return WithBar(hwnd, bar, [&](BarInfo& b) {
           if (minPos) *minPos = b.min;
           if (maxPos) *maxPos = b.max;
         }, false)
             ? TRUE
             : FALSE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!IsWindow(hwnd)) return FALSE;
  // For SB_CTL the control window itself is shown or hidden, and the comma expression returns
  // TRUE.
  if (bar == SB_CTL) return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
  // SB_BOTH applies to both standard bars in turn.
  if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH) return FALSE;
  for (int b : {SB_HORZ, SB_VERT})
    if (bar == b || bar == SB_BOTH) SetBarShown(hwnd, b, show != 0);
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bars, UINT arrows) {
  // Only ESB_ENABLE_BOTH enables. Any other value disables the whole bar, both arrows together.
  const bool enable = arrows == ESB_ENABLE_BOTH;
  bool ok = true;
  for (int b : {SB_HORZ, SB_VERT, SB_CTL})
    if (static_cast<int>(bars) == b || (bars == static_cast<UINT>(SB_BOTH) && b != SB_CTL)) {
      ok &= WithBar(hwnd, b, [&](BarInfo& i) { i.enabled = enable; });
      if (ok && b != SB_CTL) winscroll::DrawStandardBars(hwnd);
    }
  // A scroll-bar control disabled on both arrows is a disabled window, and
  // enabling both enables it again.
  if (ok && static_cast<int>(bars) == SB_CTL && (arrows == ESB_DISABLE_BOTH || arrows == ESB_ENABLE_BOTH))
    EnableWindow(hwnd, enable ? TRUE : FALSE);
  return ok ? TRUE : FALSE;
}

namespace ctlregister {
void RegisterScrollBar() {
  WNDCLASSA wc{};
  // CS_DBLCLKS makes a quick second press arrive as WM_LBUTTONDBLCLK. ScrollProc does not handle
  // that message, so it goes to the default procedure.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ScrollProc;
  wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
  wc.lpszClassName = "ScrollBar";
  RegisterClassA(&wc);
}
}  // namespace ctlregister
