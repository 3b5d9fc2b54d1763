// The up-down control: two arrow buttons that step a value within a range.
// A user's step asks the parent first (UDN_DELTAPOS through WM_NOTIFY; a
// nonzero answer refuses it), then sets the value, writes it into the buddy
// window (UDS_SETBUDDYINT) and sends WM_VSCROLL (WM_HSCROLL for UDS_HORZ)
// with SB_THUMBPOSITION.  UDS_ALIGNRIGHT places the control at the buddy's
// right edge; UDS_ARROWKEYS lets Up and Down in the buddy step it.  With
// UDS_SETBUDDYINT the number in the buddy is the position: UDM_GETPOS32 and
// every step read it first, so a value typed there counts; the error flag
// of UDM_GETPOS32 says there is no buddy or its text is no number in range.
#include <algorithm>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/win/commctrl/commctrl.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace {

struct UpDown {
  int low = 100, high = 0;  // the system's default range runs backwards
  int pos = 0;
  HWND buddy = nullptr;
  int pressed = 0;  // +1 upper button, -1 lower button
};

constexpr char kBuddyProp[] = "MireluneUpDownOf";
constexpr char kBuddyProcProp[] = "MireluneUpDownProc";

UpDown* StateOf(HWND w) { return reinterpret_cast<UpDown*>(GetWindowLongPtrA(w, 0)); }
DWORD Style(HWND w) { return static_cast<DWORD>(GetWindowLongPtrA(w, GWL_STYLE)); }

void WriteBuddy(HWND w, const UpDown& u) {
  if (u.buddy && (Style(w) & UDS_SETBUDDYINT))
    SetWindowTextA(u.buddy, std::to_string(u.pos).c_str());
}

// Takes the position from the buddy's text (UDS_SETBUDDYINT): a whole
// number, blanks around it allowed, within the range.  False, the position
// kept, when there is no buddy or its text is no such number.
bool ReadBuddy(HWND w, UpDown& u) {
  if (u.buddy == nullptr || !IsWindow(u.buddy)) return false;
  if (!(Style(w) & UDS_SETBUDDYINT)) return true;
  char text[64] = {};
  GetWindowTextA(u.buddy, text, sizeof text);
  const char* p = text;
  while (*p == ' ') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  long long v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    if (v > (1LL << 32)) return false;
  }
  while (*p == ' ') ++p;
  if (*p != 0) return false;
  if (negative) v = -v;
  if (v < std::min(u.low, u.high) || v > std::max(u.low, u.high)) return false;
  u.pos = static_cast<int>(v);
  return true;
}

// A step of the user's: +1 toward `high`, -1 toward `low`, from the number
// the buddy shows.
void Step(HWND w, UpDown& u, int direction) {
  ReadBuddy(w, u);
  const int sign = u.high >= u.low ? 1 : -1;
  const int delta = direction * sign;
  HWND parent = GetParent(w);
  NMUPDOWN nm{};
  nm.hdr.hwndFrom = w;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(w));
  nm.hdr.code = UDN_DELTAPOS;
  nm.iPos = u.pos;
  nm.iDelta = delta;
  if (parent && SendMessageA(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)))
    return;  // refused
  const int lo = std::min(u.low, u.high), hi = std::max(u.low, u.high);
  long long to = static_cast<long long>(u.pos) + nm.iDelta;
  if (to > hi) to = (Style(w) & UDS_WRAP) ? lo : hi;
  if (to < lo) to = (Style(w) & UDS_WRAP) ? hi : lo;
  u.pos = static_cast<int>(to);
  WriteBuddy(w, u);
  if (parent)
    SendMessageA(parent, (Style(w) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                 MAKELONG(SB_THUMBPOSITION, static_cast<WORD>(u.pos)), reinterpret_cast<LPARAM>(w));
}

LRESULT BuddyProc(HWND b, UINT message, WPARAM wp, LPARAM lp) {
  HWND updown = reinterpret_cast<HWND>(GetPropA(b, kBuddyProp));
  auto old = reinterpret_cast<WNDPROC>(GetPropA(b, kBuddyProcProp));
  if (message == WM_KEYDOWN && (wp == VK_UP || wp == VK_DOWN) && IsWindow(updown)) {
    if (UpDown* u = StateOf(updown)) {
      Step(updown, *u, wp == VK_UP ? 1 : -1);
      return 0;
    }
  }
  if (message == WM_NCDESTROY) {
    RemovePropA(b, kBuddyProp);
    RemovePropA(b, kBuddyProcProp);
    if (old) SetWindowLongPtrA(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  }
  return old ? CallWindowProcA(old, b, message, wp, lp) : DefWindowProcA(b, message, wp, lp);
}

void SetBuddy(HWND w, UpDown& u, HWND buddy) {
  u.buddy = IsWindow(buddy) ? buddy : nullptr;
  if (!u.buddy) return;
  if ((Style(w) & UDS_ARROWKEYS) && !GetPropA(buddy, kBuddyProp)) {
    SetPropA(buddy, kBuddyProp, reinterpret_cast<HANDLE>(w));
    const LONG_PTR old = SetWindowLongPtrA(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc));
    SetPropA(buddy, kBuddyProcProp, reinterpret_cast<HANDLE>(old));
  }
  if (Style(w) & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
    // Beside the buddy, in the parent's coordinates, as tall as it.
    RECT br{}, mine{};
    GetWindowRect(buddy, &br);
    GetWindowRect(w, &mine);
    MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&br), 2);
    const int width = std::max<int>(mine.right - mine.left, 16);
    const int x = (Style(w) & UDS_ALIGNRIGHT) ? br.right : br.left - width;
    SetWindowPos(w, nullptr, x, br.top, width, br.bottom - br.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  WriteBuddy(w, u);
}

void Paint(HWND w, const UpDown& u) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(w, &ps);
  if (!dc) return;
  RECT r{};
  GetClientRect(w, &r);
  const int mid = r.bottom / 2;
  RECT up{0, 0, r.right, mid}, down{0, mid, r.right, r.bottom};
  for (int k = 0; k < 2; ++k) {
    RECT b = k == 0 ? up : down;
    FillRect(dc, &b, GetSysColorBrush(COLOR_BTNFACE));
    const bool pressed = u.pressed == (k == 0 ? 1 : -1);
    DrawEdge(dc, &b, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // A small triangle pointing up or down.
    const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    for (int i = 0; i < 3; ++i) {
      const int y = k == 0 ? cy - 1 + i : cy + 1 - i;
      RECT row{cx - i, y, cx + i + 1, y + 1};
      FillRect(dc, &row, GetSysColorBrush(COLOR_BTNTEXT));
    }
  }
  EndPaint(w, &ps);
}

LRESULT UpDownProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  UpDown* u = StateOf(w);
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrA(w, 0, reinterpret_cast<LONG_PTR>(new UpDown));
      return DefWindowProcA(w, message, wp, lp);
    case WM_NCDESTROY:
      delete u;
      SetWindowLongPtrA(w, 0, 0);
      return 0;
    default:
      break;
  }
  if (!u) return DefWindowProcA(w, message, wp, lp);
  switch (message) {
    case UDM_SETRANGE32:
      u->low = static_cast<int>(wp);
      u->high = static_cast<int>(lp);
      return 0;
    case UDM_GETRANGE32:
      if (wp) *reinterpret_cast<int*>(wp) = u->low;
      if (lp) *reinterpret_cast<int*>(lp) = u->high;
      return 0;
    case UDM_SETPOS32: {
      const int old = u->pos;
      u->pos = std::clamp(static_cast<int>(lp), std::min(u->low, u->high), std::max(u->low, u->high));
      WriteBuddy(w, *u);
      return old;
    }
    case UDM_GETPOS32: {
      const bool ok = ReadBuddy(w, *u);
      if (lp) *reinterpret_cast<BOOL*>(lp) = ok ? FALSE : TRUE;
      return u->pos;
    }
    case UDM_SETBUDDY: {
      HWND old = u->buddy;
      SetBuddy(w, *u, reinterpret_cast<HWND>(wp));
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(u->buddy);
    case WM_LBUTTONDOWN: {
      RECT r{};
      GetClientRect(w, &r);
      u->pressed = static_cast<SHORT>(HIWORD(lp)) < r.bottom / 2 ? 1 : -1;
      InvalidateRect(w, nullptr, TRUE);
      Step(w, *u, u->pressed);
      SetCapture(w);
      return 0;
    }
    case WM_LBUTTONUP:
      if (GetCapture() == w) ReleaseCapture();
      u->pressed = 0;
      InvalidateRect(w, nullptr, TRUE);
      if (HWND parent = GetParent(w))
        SendMessageA(parent, (Style(w) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                     MAKELONG(SB_ENDSCROLL, static_cast<WORD>(u->pos)), reinterpret_cast<LPARAM>(w));
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(w, *u);
      return 0;
    default:
      return DefWindowProcA(w, message, wp, lp);
  }
}

}  // namespace

namespace commctrl {
void RegisterUpDown() {
  WNDCLASSA wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = &UpDownProc;
  wc.cbWndExtra = sizeof(void*);
  wc.lpszClassName = UPDOWN_CLASSA;
  RegisterClassA(&wc);
}
}  // namespace commctrl
