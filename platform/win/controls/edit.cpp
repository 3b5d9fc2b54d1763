// The "Edit" control, one line of Shift-JIS text: typing (a double-byte
// character arrives as two WM_CHAR, lead byte first), Backspace and Delete,
// caret moves and Shift selections, mouse placement and drag selection, the
// limit (EN_MAXTEXT), ES_NUMBER, ES_READONLY, ES_PASSWORD, one step of undo.
// The caret, selections and deletions never split a double-byte character.
// The text is the window's own text, so GetWindowTextA reads it.  As on the
// original platform, every change of the text (typed, WM_SETTEXT,
// EM_REPLACESEL, undo) sends EN_UPDATE and EN_CHANGE; selection changes do
// not notify.
#include <algorithm>
#include <string>

#include "platform/base/sjis.h"
#include "platform/gdi/gdi.h"
#include "platform/win/controls/control_paint.h"
#include "platform/win/controls/controls.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"

namespace {

struct EditState {
  HFONT font = nullptr;
  int anchor = 0;  // selection from anchor to caret, byte offsets
  int caret = 0;
  int limit = 30000;
  bool modified = false;
  bool focused = false;
  bool dragging = false;
  int scroll = 0;       // pixels of text scrolled off to the left
  int pendingLead = -1;  // a lead byte waiting for its trail byte
  std::string undoText;
  bool canUndo = false;
};

constexpr int kStateSlot = 0;
constexpr int kMargin = 1;

EditState* StateOf(HWND hwnd) { return reinterpret_cast<EditState*>(GetWindowLongPtrA(hwnd, kStateSlot)); }
DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)); }

std::string Text(HWND hwnd) { return ctlpaint::TextOf(hwnd); }

// The start of the character that holds byte `pos` (or pos at a boundary).
int Boundary(const std::string& text, int pos) {
  int i = 0;
  while (i < pos) {
    int len = IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < static_cast<int>(text.size()) ? 2 : 1;
    if (i + len > pos) return i;
    i += len;
  }
  return std::min(pos, static_cast<int>(text.size()));
}
int NextChar(const std::string& text, int pos) {
  if (pos >= static_cast<int>(text.size())) return static_cast<int>(text.size());
  return pos + (IsSjisLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < static_cast<int>(text.size()) ? 2 : 1);
}
int PrevChar(const std::string& text, int pos) { return pos <= 0 ? 0 : Boundary(text, pos - 1); }

void Notify(HWND hwnd, WORD code) {
  SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
               reinterpret_cast<LPARAM>(hwnd));
}

// What is shown: the text, or a '*' per character for passwords.
std::string Shown(HWND hwnd, const std::string& text, int* mapPos = nullptr) {
  if (!(StyleOf(hwnd) & ES_PASSWORD)) return text;
  std::string out;
  int pos = mapPos ? *mapPos : -1;
  int shownPos = -1;
  for (int i = 0; i < static_cast<int>(text.size()); i = NextChar(text, i)) {
    if (i == pos) shownPos = static_cast<int>(out.size());
    out += '*';
  }
  if (mapPos) *mapPos = shownPos < 0 ? static_cast<int>(out.size()) : shownPos;
  return out;
}

int TextWidth(HWND hwnd, const std::string& text, int bytes) {
  int pos = bytes;
  std::string shown = Shown(hwnd, text, &pos);
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, StateOf(hwnd)->font);
  SIZE size{};
  GetTextExtentPoint32A(dc, shown.c_str(), pos, &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return size.cx;
}

// Keeps the caret inside the visible width.
void ScrollToCaret(HWND hwnd) {
  EditState* s = StateOf(hwnd);
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const int width = std::max(1, static_cast<int>(rc.right) - 2 * kMargin);
  const int x = TextWidth(hwnd, Text(hwnd), s->caret);
  if (x - s->scroll > width - 1) s->scroll = x - width + 1;
  if (x < s->scroll) s->scroll = x;
  if (s->scroll < 0) s->scroll = 0;
}

void SetSel(HWND hwnd, int anchor, int caret) {
  EditState* s = StateOf(hwnd);
  std::string text = Text(hwnd);
  const int n = static_cast<int>(text.size());
  s->anchor = Boundary(text, std::clamp(anchor, 0, n));
  s->caret = Boundary(text, std::clamp(caret, 0, n));
  ScrollToCaret(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Puts `insert` in place of the selection, as much of it as the limit
// allows; `user` changes are refused by ES_READONLY.  Notifies when the text
// changed.
void Replace(HWND hwnd, std::string insert, bool canUndo) {
  EditState* s = StateOf(hwnd);
  std::string text = Text(hwnd);
  int a = std::min(s->anchor, s->caret), b = std::max(s->anchor, s->caret);
  // Only the first line of what is put in a one-line edit.
  size_t eol = insert.find_first_of("\r\n");
  if (eol != std::string::npos) insert.resize(eol);
  const int room = s->limit - (static_cast<int>(text.size()) - (b - a));
  bool cut = false;
  if (static_cast<int>(insert.size()) > room) {
    insert.resize(SjisCutLength(insert, static_cast<size_t>(std::max(room, 0))));
    cut = true;
  }
  if (a == b && insert.empty()) {
    if (cut) Notify(hwnd, EN_MAXTEXT);
    return;
  }
  if (canUndo) {
    s->undoText = text;
    s->canUndo = true;
  }
  text = text.substr(0, a) + insert + text.substr(b);
  DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  s->anchor = s->caret = a + static_cast<int>(insert.size());
  s->modified = true;
  ScrollToCaret(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
  Notify(hwnd, EN_UPDATE);
  Notify(hwnd, EN_CHANGE);
  if (cut) Notify(hwnd, EN_MAXTEXT);
}

bool ReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

void TypeChar(HWND hwnd, unsigned char c) {
  EditState* s = StateOf(hwnd);
  if (s->pendingLead >= 0) {
    std::string pair{static_cast<char>(s->pendingLead), static_cast<char>(c)};
    s->pendingLead = -1;
    if (!ReadOnly(hwnd) && !(StyleOf(hwnd) & ES_NUMBER)) Replace(hwnd, pair, true);
    return;
  }
  if (IsSjisLeadByte(c)) {
    s->pendingLead = c;
    return;
  }
  if (c == 0x08) {  // Backspace
    if (ReadOnly(hwnd)) return;
    if (s->anchor == s->caret) s->anchor = PrevChar(Text(hwnd), s->caret);
    Replace(hwnd, "", true);
    return;
  }
  if (c < 0x20) return;  // Enter, Tab, Escape and controls are not text
  if (ReadOnly(hwnd)) return;
  if ((StyleOf(hwnd) & ES_NUMBER) && (c < '0' || c > '9')) {
    MessageBeep(0);
    return;
  }
  Replace(hwnd, std::string(1, static_cast<char>(c)), true);
}

void KeyDown(HWND hwnd, UINT vk) {
  EditState* s = StateOf(hwnd);
  std::string text = Text(hwnd);
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  int caret = s->caret;
  switch (vk) {
    case VK_LEFT:
      caret = (!shift && s->anchor != s->caret) ? std::min(s->anchor, s->caret) : PrevChar(text, caret);
      break;
    case VK_RIGHT:
      caret = (!shift && s->anchor != s->caret) ? std::max(s->anchor, s->caret) : NextChar(text, caret);
      break;
    case VK_HOME:
      caret = 0;
      break;
    case VK_END:
      caret = static_cast<int>(text.size());
      break;
    case VK_DELETE:
      if (ReadOnly(hwnd)) return;
      if (s->anchor == s->caret) s->caret = NextChar(text, s->caret);
      Replace(hwnd, "", true);
      return;
    default:
      return;
  }
  SetSel(hwnd, shift ? s->anchor : caret, caret);
}

// The character boundary nearest to an x in client pixels.
int PosFromX(HWND hwnd, int x) {
  EditState* s = StateOf(hwnd);
  std::string text = Text(hwnd);
  int best = 0, bestDist = 1 << 30;
  for (int i = 0;; i = NextChar(text, i)) {
    int d = std::abs(TextWidth(hwnd, text, i) - s->scroll + kMargin - x);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
    if (i >= static_cast<int>(text.size())) break;
  }
  return best;
}

void Paint(HWND hwnd) {
  EditState* s = StateOf(hwnd);
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  HBRUSH brush = ctlpaint::ParentBrush(hwnd, dc, enabled && !ReadOnly(hwnd) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
  FillRect(dc, &rc, brush);
  HGDIOBJ oldFont = SelectObject(dc, s->font);
  SetBkMode(dc, TRANSPARENT);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const COLORREF normal = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  std::string text = Text(hwnd);
  int a = std::min(s->anchor, s->caret), b = std::max(s->anchor, s->caret);
  int sa = a, sb = b, sc = s->caret;
  std::string shown = Shown(hwnd, text, &sa);
  Shown(hwnd, text, &sb);
  Shown(hwnd, text, &sc);
  const int x0 = kMargin - s->scroll;
  const int y0 = kMargin;
  auto width = [&](int bytes) {
    SIZE size{};
    GetTextExtentPoint32A(dc, shown.c_str(), bytes, &size);
    return static_cast<int>(size.cx);
  };
  SIZE cell{};
  GetTextExtentPoint32A(dc, "X", 1, &cell);
  SetTextColor(dc, normal);
  TextOutA(dc, x0, y0, shown.c_str(), static_cast<int>(shown.size()));
  if (sa != sb && (s->focused || (StyleOf(hwnd) & ES_NOHIDESEL))) {
    RECT sel{x0 + width(sa), y0, x0 + width(sb), y0 + cell.cy};
    FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    TextOutA(dc, sel.left, y0, shown.c_str() + sa, sb - sa);
  }
  if (s->focused) {
    RECT caret{x0 + width(sc), y0, x0 + width(sc) + 1, y0 + cell.cy};
    if (caret.left >= rc.right) OffsetRect(&caret, static_cast<int>(rc.right) - 1 - caret.left, 0);
    FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  EditState* s = StateOf(hwnd);
  if (s == nullptr && message != WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrA(hwnd, kStateSlot, reinterpret_cast<LONG_PTR>(new EditState));
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      SetWindowLongPtrA(hwnd, kStateSlot, 0);
      delete s;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
      s->anchor = s->caret = 0;
      s->scroll = 0;
      s->modified = false;
      s->canUndo = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      Notify(hwnd, EN_UPDATE);
      Notify(hwnd, EN_CHANGE);
      return r;
    }
    case WM_CHAR:
      TypeChar(hwnd, static_cast<unsigned char>(wParam));
      return 0;
    case WM_KEYDOWN:
      KeyDown(hwnd, static_cast<UINT>(wParam));
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      int pos = PosFromX(hwnd, static_cast<short>(LOWORD(static_cast<DWORD>(lParam))));
      const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      SetSel(hwnd, shift ? s->anchor : pos, pos);
      SetCapture(hwnd);
      s->dragging = true;
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->dragging && GetCapture() == hwnd)
        SetSel(hwnd, s->anchor, PosFromX(hwnd, static_cast<short>(LOWORD(static_cast<DWORD>(lParam)))));
      return 0;
    case WM_LBUTTONUP:
      if (s->dragging) {
        s->dragging = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      s->dragging = false;
      return 0;
    case WM_SETFOCUS:
      s->focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      s->pendingLead = -1;
      InvalidateRect(hwnd, nullptr, FALSE);
      Notify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case EM_GETSEL: {
      DWORD a = static_cast<DWORD>(std::min(s->anchor, s->caret));
      DWORD b = static_cast<DWORD>(std::max(s->anchor, s->caret));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = a;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = b;
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<DWORD>(a, 0xFFFF)),
                                           static_cast<WORD>(std::min<DWORD>(b, 0xFFFF))));
    }
    case EM_SETSEL: {
      const int n = static_cast<int>(Text(hwnd).size());
      int a = static_cast<int>(static_cast<LONG>(wParam));
      int b = static_cast<int>(static_cast<LONG>(lParam));
      if (a == -1) {  // no selection: the caret stays where it is
        SetSel(hwnd, s->caret, s->caret);
        return 0;
      }
      if (b < 0 || b > n) b = n;
      if (a < 0 || a > n) a = n;
      SetSel(hwnd, a, b);
      return 0;
    }
    case EM_REPLACESEL:
      Replace(hwnd, lParam ? reinterpret_cast<const char*>(lParam) : "", wParam != 0);
      return 0;
    case EM_LIMITTEXT: {
      int limit = static_cast<int>(wParam);
      s->limit = limit <= 0 ? 0x7FFFFFFE : limit;
      return 0;
    }
    case EM_GETLIMITTEXT:
      return s->limit;
    case EM_GETMODIFY:
      return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      s->modified = wParam != 0;
      return 0;
    case EM_SETREADONLY: {
      DWORD style = StyleOf(hwnd);
      SetWindowLongPtrA(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case EM_CANUNDO:
      return s->canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      s->canUndo = false;
      return 0;
    case EM_UNDO: {
      if (!s->canUndo) return FALSE;
      std::string before = Text(hwnd);
      DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s->undoText.c_str()));
      s->undoText = before;  // a second undo takes the undo back
      s->anchor = 0;
      s->caret = static_cast<int>(Text(hwnd).size());
      s->modified = true;
      ScrollToCaret(hwnd);
      InvalidateRect(hwnd, nullptr, FALSE);
      Notify(hwnd, EN_UPDATE);
      Notify(hwnd, EN_CHANGE);
      return TRUE;
    }
    case WM_CLEAR:
      if (!ReadOnly(hwnd)) Replace(hwnd, "", true);
      return 0;
    case EM_GETLINECOUNT:
      return 1;
    case EM_LINEINDEX:
      return (static_cast<LONG>(wParam) <= 0) ? 0 : -1;
    case EM_LINELENGTH:
      return static_cast<LRESULT>(Text(hwnd).size());
    case EM_LINEFROMCHAR:
      return 0;
    case EM_SCROLLCARET:
      ScrollToCaret(hwnd);
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

namespace ctlregister {
void RegisterEdit() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = EditProc;
  wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
  wc.lpszClassName = "Edit";
  RegisterClassA(&wc);
}
}  // namespace ctlregister
