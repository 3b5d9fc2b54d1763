// The "Button" control: push and default push buttons, check boxes (plain,
// automatic, three-state), radio buttons (plain and automatic, unchecking the
// others of their group), group boxes; mouse and Space activation, the focus
// rectangle, BM_ messages (which never notify) and BN_CLICKED for the user's
// clicks.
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

namespace {

// Extra bytes: the font, the check state, the pressed/focus state.
constexpr int kFontSlot = 0;
// The check state lives in the second pointer-sized slot and the state bits in the third;
// RegisterButton reserves three such slots.
constexpr int kCheckSlot = static_cast<int>(sizeof(LONG_PTR));
constexpr int kStateSlot = 2 * static_cast<int>(sizeof(LONG_PTR));
constexpr LONG_PTR kPushed = 1;
constexpr LONG_PTR kFocused = 2;
// Set by a Space key-down, so a key-up only clicks after a press that started on this button.
constexpr LONG_PTR kSpaceDown = 4;
// Side of a check box, and the width reserved for the radio mark, in pixels.
constexpr int kBoxSize = 13;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)); }
DWORD TypeOf(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }
bool IsPush(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }
bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool IsCheck(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
// A check box or radio button with BS_PUSHLIKE looks like a push button
// that stays pressed while it is checked.
bool IsPushLike(DWORD style) {
  const DWORD type = style & BS_TYPEMASK;
  return (style & BS_PUSHLIKE) != 0 && (IsCheck(type) || IsRadio(type));
}

LONG_PTR State(HWND hwnd) { return GetWindowLongPtrA(hwnd, kStateSlot); }
// Writes only on a real change. Changes to kSpaceDown are never drawn, so only the other bits
// repaint, without erasing since Paint fills everything.
void SetState(HWND hwnd, LONG_PTR bit, bool on) {
  LONG_PTR s = State(hwnd);
  LONG_PTR n = on ? (s | bit) : (s & ~bit);
  if (n == s) return;
  SetWindowLongPtrA(hwnd, kStateSlot, n);
  if (bit != kSpaceDown) InvalidateRect(hwnd, nullptr, FALSE);
}

// The control ID is cut to the 16-bit low word of wParam; the high word is the notification code.
void Notify(HWND hwnd, WORD code) {
  SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
               reinterpret_cast<LPARAM>(hwnd));
}

// Push buttons and group boxes keep no check. Values above BST_INDETERMINATE, and
// BST_INDETERMINATE on a non-three-state kind, become BST_CHECKED, so BM_SETCHECK 2 on a
// BS_CHECKBOX stores 1.
void SetCheck(HWND hwnd, WPARAM check) {
  const DWORD type = TypeOf(hwnd);
  if (IsPush(type) || type == BS_GROUPBOX) return;
  if (check > BST_INDETERMINATE || (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE))
    check = BST_CHECKED;
  if (IsRadio(type)) {
    // The checked radio button is its group's tab stop: Tab and the first
    // focus of a dialog land on the choice that is made.
    const DWORD style = StyleOf(hwnd);
    // Runs before the equality test, so even setting an unchanged state fixes the tab stop.
    const DWORD wanted = check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
    if (wanted != style) SetWindowLongPtrA(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wanted));
  }
  // Setting the same state again does not repaint.
  if (static_cast<WPARAM>(GetWindowLongPtrA(hwnd, kCheckSlot)) == check) return;
  SetWindowLongPtrA(hwnd, kCheckSlot, static_cast<LONG_PTR>(check));
  InvalidateRect(hwnd, nullptr, FALSE);
}

// What a click does before BN_CLICKED: the automatic kinds change their check.
void Click(HWND hwnd) {
  const DWORD type = TypeOf(hwnd);
  const WPARAM check = static_cast<WPARAM>(GetWindowLongPtrA(hwnd, kCheckSlot));
  if (type == BS_AUTOCHECKBOX) {
    // An indeterminate automatic box counts as checked here and so becomes unchecked.
    SetCheck(hwnd, check ? BST_UNCHECKED : BST_CHECKED);
  } else if (type == BS_AUTO3STATE) {
    // Cycles unchecked → checked → indeterminate → unchecked.
    SetCheck(hwnd, (check + 1) % 3);
  } else if (type == BS_AUTORADIOBUTTON) {
    SetCheck(hwnd, BST_CHECKED);
    HWND parent = GetParent(hwnd);
    // Walks the dialog group from this button until it comes back round or the walk ends. Only
    // automatic radio buttons of this class are cleared, and through BM_SETCHECK, so their tab
    // stops drop too and none of them sends BN_CLICKED.
    for (HWND c = GetNextDlgGroupItem(parent, hwnd, FALSE); c != nullptr && c != hwnd;
         c = GetNextDlgGroupItem(parent, c, FALSE)) {
      char cls[16];
      GetClassNameA(c, cls, sizeof cls);
      if ((StyleOf(c) & BS_TYPEMASK) == BS_AUTORADIOBUTTON && std::string(cls) == "Button")
        SendMessageA(c, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
  // Sent for every kind, after any check change, so the parent sees the new state.
  Notify(hwnd, BN_CLICKED);
}

void DrawCheckMark(HDC dc, const RECT& box, bool grey) {
  // A pen is made for each draw and deleted only after the previous pen is selected back.
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  // A tick three pixels thick: down-right, then up-right.
  for (int t = 0; t < 3; ++t) {
    MoveToEx(dc, box.left + 3, box.top + 5 + t, nullptr);
    LineTo(dc, box.left + 5, box.top + 7 + t);
    LineTo(dc, box.left + 10, box.top + 2 + t);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// A round radio mark of 12 pixels: rows of the circle as spans.
void DrawRadio(HDC dc, int x, int y, bool checked, bool enabled) {
  // Per-row inset from both sides. Each row fills between the insets, and its end pixels take the
  // shadow colour in the upper six rows and the highlight colour in the lower six.
  static const int kSpan[12] = {4, 2, 1, 1, 0, 0, 0, 0, 1, 1, 2, 4};
  HBRUSH face = GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
  for (int row = 0; row < 12; ++row) {
    RECT r{x + kSpan[row], y + row, x + 12 - kSpan[row], y + row + 1};
    FillRect(dc, &r, face);
    SetPixel(dc, r.left, r.top, GetSysColor(row < 6 ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
    SetPixel(dc, r.right - 1, r.top, GetSysColor(row < 6 ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
  }
  // Shadow pixels finish the flat top row and highlight pixels the flat bottom row, over columns
  // 4..7.
  for (int col = 4; col < 8; ++col) {
    SetPixel(dc, x + col, y, GetSysColor(COLOR_BTNSHADOW));
    SetPixel(dc, x + col, y + 11, GetSysColor(COLOR_BTNHIGHLIGHT));
  }
  if (checked) {
    // Two overlapping bars, 4×2 and 2×4, make the round dot.
    RECT dot1{x + 4, y + 5, x + 8, y + 7}, dot2{x + 5, y + 4, x + 7, y + 8};
    HBRUSH mark = GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    FillRect(dc, &dot1, mark);
    FillRect(dc, &dot2, mark);
  }
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const DWORD style = StyleOf(hwnd);
  const DWORD type = style & BS_TYPEMASK;
  const LONG_PTR state = State(hwnd);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  const WPARAM check = static_cast<WPARAM>(GetWindowLongPtrA(hwnd, kCheckSlot));
  const bool pushLike = IsPushLike(style);
  // Push and push-like buttons ask the parent for a button brush, everything else for a static
  // brush; the group box uses it behind its label, the box kinds over the whole client area.
  HBRUSH brush = ctlpaint::ParentBrush(hwnd, dc, IsPush(type) || pushLike ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
  HGDIOBJ oldFont = ctlpaint::SelectControlFont(hwnd, dc, kFontSlot);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  std::string text = ctlpaint::TextOf(hwnd);
  const bool multiline = (style & BS_MULTILINE) != 0;

  if (IsPush(type) || pushLike) {
    // A checked push-like button is held down: sunken, on a lighter face.
    const bool held = pushLike && check != BST_UNCHECKED;
    FillRect(dc, &rc, GetSysColorBrush(held ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
    RECT face = rc;
    // The default push button gets an extra one-pixel frame, and the face shrinks inside it.
    if (type == BS_DEFPUSHBUTTON) {
      FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&face, -1, -1);
    }
    // While pressed, a flat shadow frame replaces the raised edge.
    if (state & kPushed)
      FrameRect(dc, &face, GetSysColorBrush(COLOR_BTNSHADOW));
    else
      DrawEdge(dc, &face, held ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT textRect = face;
    // Push-like boxes are often small toggles: their label only keeps off
    // the edge.
    InflateRect(&textRect, pushLike ? -2 : -4, -2);
    // Pressed or held, the label shifts one pixel down and right.
    if ((state & kPushed) || held) OffsetRect(&textRect, 1, 1);
    // DT_VCENTER only works with DT_SINGLELINE, so wrapped text is measured first and its top
    // moved to centre it.
    if (multiline) {
      RECT measure = textRect;
      DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measure, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
      int h = measure.bottom - measure.top;
      textRect.top += (textRect.bottom - textRect.top - h) / 2;
      DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_CENTER | DT_WORDBREAK);
    } else {
      DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (state & kFocused) {
      RECT focus = face;
      InflateRect(&focus, -3, -3);
      DrawFocusRect(dc, &focus);
    }
  } else if (type == BS_GROUPBOX) {
    // Only the frame and the label: the inside belongs to the items the
    // box surrounds, which may have been painted first.
    SIZE size{};
    // The height of one line of the font. The frame starts half a line down so the label straddles
    // its top edge.
    GetTextExtentPoint32A(dc, "X", 1, &size);
    RECT frame{rc.left, rc.top + size.cy / 2, rc.right, rc.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
      RECT label{rc.left + 8, rc.top, rc.right - 8, rc.top + size.cy};
      RECT measure = label;
      DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measure, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
      // Painting the parent's brush behind the label cuts the frame line there, with 2 pixels on
      // each side.
      RECT back{label.left - 2, label.top, measure.right + 2, label.bottom};
      FillRect(dc, &back, brush);
      DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_LEFT | DT_SINGLELINE);
    }
  } else {
    FillRect(dc, &rc, brush);
    const bool leftText = (style & BS_LEFTTEXT) != 0;
    // BS_LEFTTEXT puts the box at the right edge and the text before it.
    const int boxX = leftText ? rc.right - kBoxSize : 0;
    // Centred vertically: a client area 20 high puts the 13-pixel box at y = 3.
    const int boxY = (rc.bottom - kBoxSize) / 2;
    if (IsRadio(type)) {
      DrawRadio(dc, boxX, boxY, check == BST_CHECKED, enabled);
    } else {
      RECT box{boxX, boxY, boxX + kBoxSize, boxY + kBoxSize};
      // The box face is grey when indeterminate, disabled or pressed; otherwise it uses the window
      // colour.
      FillRect(dc, &box, GetSysColorBrush(check == BST_INDETERMINATE || !enabled || (state & kPushed)
                                              ? COLOR_BTNFACE
                                              : COLOR_WINDOW));
      DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
      if (check != BST_UNCHECKED) DrawCheckMark(dc, box, check == BST_INDETERMINATE || !enabled);
    }
    RECT textRect{leftText ? 0 : kBoxSize + 4, 0, leftText ? rc.right - kBoxSize - 4 : rc.right, rc.bottom};
    RECT measure = textRect;
    UINT format = multiline ? DT_WORDBREAK : DT_SINGLELINE;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measure, DT_LEFT | format | DT_CALCRECT);
    int h = measure.bottom - measure.top;
    // The measured label height centres the text vertically, for wrapped text too.
    textRect.top = (rc.bottom - h) / 2;
    textRect.bottom = textRect.top + h;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_LEFT | format);
    // The focus rectangle hugs the measured text, one pixel out; a button with no label shows
    // none.
    if ((state & kFocused) && !text.empty()) {
      RECT focus{textRect.left - 1, textRect.top - 1, textRect.left + (measure.right - measure.left) + 1,
                 textRect.bottom + 1};
      DrawFocusRect(dc, &focus);
    }
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

bool Inside(HWND hwnd, LPARAM lParam) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  // Coordinates are read as signed, so under capture a point left of or above the client area is
  // negative and counts as outside.
  POINT p{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))), static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
  return PtInRect(&rc, p) != FALSE;
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const DWORD type = TypeOf(hwnd);
  switch (message) {
    case WM_GETDLGCODE:
      // Tells the dialog manager which kind of button this is, for default-button and radio-group
      // handling; a group box is treated as static.
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    case WM_NCHITTEST:
      // A group box only frames its buttons: a click on it goes to the
      // window under it.
      if (type == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFONT:
      // Only the handle is stored. LOWORD(lParam) asks for a repaint.
      SetWindowLongPtrA(hwnd, kFontSlot, static_cast<LONG_PTR>(wParam));
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return GetWindowLongPtrA(hwnd, kFontSlot);
    case WM_SETTEXT: {
      // DefWindowProcA stores the text first, so the repaint draws the new label.
      LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Group boxes ignore presses.
      if (type == BS_GROUPBOX) return 0;
      SetFocus(hwnd);
      // Capture keeps the button-up coming here even outside the button; while captured, the
      // pushed look follows whether the pointer is inside.
      SetCapture(hwnd);
      SetState(hwnd, kPushed, true);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd) SetState(hwnd, kPushed, Inside(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) {
        // A click needs the release inside while the button still shows pushed; releasing outside
        // cancels it.
        bool pushed = (State(hwnd) & kPushed) && Inside(hwnd, lParam);
        SetState(hwnd, kPushed, false);
        ReleaseCapture();
        if (pushed) Click(hwnd);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Losing capture some other way drops the pushed look without a click.
      SetState(hwnd, kPushed, false);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && type != BS_GROUPBOX) {
        // Auto-repeated key-downs change nothing, since SetState skips unchanged bits.
        SetState(hwnd, kSpaceDown, true);
        SetState(hwnd, kPushed, true);
      }
      return 0;
    case WM_KEYUP:
      // Only a Space that went down here clicks.
      if (wParam == VK_SPACE && (State(hwnd) & kSpaceDown)) {
        SetState(hwnd, kSpaceDown, false);
        SetState(hwnd, kPushed, false);
        Click(hwnd);
      }
      return 0;
    case WM_SETFOCUS:
      SetState(hwnd, kFocused, true);
      if (StyleOf(hwnd) & BS_NOTIFY) Notify(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Losing focus cancels a pending Space press.
      SetState(hwnd, kFocused, false);
      SetState(hwnd, kSpaceDown, false);
      SetState(hwnd, kPushed, false);
      if (StyleOf(hwnd) & BS_NOTIFY) Notify(hwnd, BN_KILLFOCUS);
      return 0;
    case BM_GETCHECK:
      // Returns the stored state, 0 to 2.
      return GetWindowLongPtrA(hwnd, kCheckSlot);
    case BM_SETCHECK:
      SetCheck(hwnd, wParam);
      return 0;
    case BM_GETSTATE: {
      LONG_PTR s = State(hwnd);
      // The check state in the low bits, with BST_PUSHED and BST_FOCUS added from the state bits.
      return GetWindowLongPtrA(hwnd, kCheckSlot) | ((s & kPushed) ? BST_PUSHED : 0) | ((s & kFocused) ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
      SetState(hwnd, kPushed, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      DWORD style = StyleOf(hwnd);
      // Replaces only the low 16 bits of the style, keeping the window style bits above them.
      SetWindowLongPtrA(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style & ~0xFFFFu) | (wParam & 0xFFFF)));
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      // Runs the click directly, with no pushed look; disabled buttons and group boxes ignore it.
      if (IsWindowEnabled(hwnd) && type != BS_GROUPBOX) Click(hwnd);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

namespace ctlregister {
void RegisterButton() {
  WNDCLASSA wc{};
  // CS_DBLCLKS delivers a fast second press as WM_LBUTTONDBLCLK, which is handled as an ordinary
  // press.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ButtonProc;
  // Font, check state and state bits.
  wc.cbWndExtra = 3 * static_cast<int>(sizeof(LONG_PTR));
  wc.lpszClassName = "Button";
  RegisterClassA(&wc);
}
void RegisterStatic();
void RegisterEdit();
void RegisterListBox();
void RegisterComboBox();
void RegisterScrollBar();
}  // namespace ctlregister

void RegisterStandardControls() {
  // Each standard class is registered once per process, even with several callers.
  static std::once_flag once;
  std::call_once(once, [] {
    ctlregister::RegisterStatic();
    ctlregister::RegisterButton();
    ctlregister::RegisterEdit();
    ctlregister::RegisterListBox();
    ctlregister::RegisterComboBox();
    ctlregister::RegisterScrollBar();
  });
}
