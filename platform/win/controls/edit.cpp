// The "Edit" control, Shift-JIS text on one line or, with ES_MULTILINE, on
// lines ended by "\r\n" (the pair counts as one character for the caret):
// typing (a double-byte character arrives as two WM_CHAR, lead byte first),
// Backspace and Delete, caret moves (by words with Ctrl) and Shift
// selections, mouse placement, drag selection and the word a double click
// selects, the limit (EN_MAXTEXT),
// ES_NUMBER, ES_READONLY, ES_PASSWORD, undo of the last run of typing or
// deleting (Ctrl+Z; a second undo takes it back), cut, copy and paste
// (Ctrl+X, Ctrl+C, Ctrl+V; a password is never copied or cut).  The caret,
// selections and deletions never split a double-byte character.  The text
// is the window's own text, so GetWindowTextA reads it.  As on the original
// platform, every change of the text (typed, EM_REPLACESEL, undo, and
// WM_SETTEXT of a one-line edit) sends EN_UPDATE and EN_CHANGE; a multi-line
// edit's WM_SETTEXT is a load, not an edit, and does not notify; selection
// changes do not notify.  A multi-line edit wants every key: in a dialog
// (once the dialog manager asked it for its dialog code with a message) Tab
// moves to the next item, Escape closes the dialog (WM_CLOSE) and Enter
// without ES_WANTRETURN presses the default button (Ctrl+Enter breaks the
// line there); outside a dialog Tab and Enter are typed.  A multi-line edit scrolls by lines (Up/Down, Page keys,
// the wheel, WM_VSCROLL from its standard bar) and tells its parent with
// EN_VSCROLL/EN_HSCROLL when the user scrolled it; without ES_AUTOVSCROLL it
// refuses text that would not fit in its visible lines.  An input-method
// composition is shown underlined at the caret while it is composed.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/sjis.h"
#include "platform/gdi/gdi.h"
#include "platform/win/controls/control_paint.h"
#include "platform/win/controls/controls.h"
#include "platform/win/desktop_services.h"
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
  UINT limit = 30000;  // bytes; 0xFFFFFFFF: no limit (a multi-line edit's)
  bool dialogMode = false;  // a dialog manager runs the edit's keys
  bool modified = false;
  bool focused = false;
  bool dragging = false;
  int scroll = 0;       // pixels of text scrolled off to the left
  int topLine = 0;      // first visible line of a multi-line edit
  int pendingLead = -1;  // a lead byte waiting for its trail byte
  // One undo takes back the run of edits since the last other change: the
  // text before the run is kept.  Typing goes on a run of typing while it
  // continues where the last typing ended (typing over a selection starts
  // one); deleting goes on a run of deletions while it meets the last one
  // (Backspace to the left, Delete to the right).
  enum class Run { None, Deleting, Typing };
  std::string undoText;
  bool canUndo = false;
  Run run = Run::None;
  // The run's text is [runFrom, runAt): runAt is where the run goes on (the
  // end of the typed text, or where the deletions meet).
  int runFrom = 0;
  int runAt = 0;
};

constexpr int kStateSlot = 0;
constexpr int kMargin = 1;

EditState* StateOf(HWND hwnd) { return reinterpret_cast<EditState*>(GetWindowLongPtrA(hwnd, kStateSlot)); }
DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)); }

std::string Text(HWND hwnd) { return ctlpaint::TextOf(hwnd); }
bool Multi(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }

// Bytes of the character at `i`: a double-byte pair and a line break
// ("\r\n") are single characters.
int CharLen(const std::string& text, int i) {
  const int n = static_cast<int>(text.size());
  if (i + 1 >= n) return 1;
  if (IsSjisLeadByte(static_cast<unsigned char>(text[i]))) return 2;
  if (text[i] == '\r' && text[i + 1] == '\n') return 2;
  return 1;
}

// The byte offsets where lines start (always at least one line).
std::vector<int> LineStarts(const std::string& text) {
  std::vector<int> starts{0};
  const int n = static_cast<int>(text.size());
  for (int i = 0; i < n; i += CharLen(text, i))
    if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') starts.push_back(i + 2);
  return starts;
}
int LineOf(const std::vector<int>& starts, int pos) {
  return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
}
// The end of a line's text (before its break).
int LineEnd(const std::string& text, const std::vector<int>& starts, int line) {
  if (line + 1 < static_cast<int>(starts.size())) return starts[line + 1] - 2;
  return static_cast<int>(text.size());
}

// The start of the character that holds byte `pos` (or pos at a boundary).
int Boundary(const std::string& text, int pos) {
  int i = 0;
  while (i < pos) {
    int len = CharLen(text, i);
    if (i + len > pos) return i;
    i += len;
  }
  return std::min(pos, static_cast<int>(text.size()));
}
int NextChar(const std::string& text, int pos) {
  if (pos >= static_cast<int>(text.size())) return static_cast<int>(text.size());
  return pos + CharLen(text, pos);
}
int PrevChar(const std::string& text, int pos) { return pos <= 0 ? 0 : Boundary(text, pos - 1); }

// Word moves (Ctrl+Left, Ctrl+Right): words are what lies between blanks
// (spaces, tabs, the full-width space and line breaks).
bool BlankAt(const std::string& text, int pos) {
  const unsigned char c = static_cast<unsigned char>(text[pos]);
  if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return true;
  return c == 0x81 && pos + 1 < static_cast<int>(text.size()) && static_cast<unsigned char>(text[pos + 1]) == 0x40;
}
// The start of the next word after `pos` (or the end of the text).
int NextWordStart(const std::string& text, int pos) {
  const int n = static_cast<int>(text.size());
  while (pos < n && !BlankAt(text, pos)) pos = NextChar(text, pos);
  while (pos < n && BlankAt(text, pos)) pos = NextChar(text, pos);
  return pos;
}
// The start of the word before `pos` (or of the one it is in).
int WordStartBefore(const std::string& text, int pos) {
  while (pos > 0 && BlankAt(text, PrevChar(text, pos))) pos = PrevChar(text, pos);
  while (pos > 0 && !BlankAt(text, PrevChar(text, pos))) pos = PrevChar(text, pos);
  return pos;
}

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

// The width of the first `bytes` bytes of `text` (one line's text).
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

int LineHeight(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, StateOf(hwnd)->font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return std::max(1, static_cast<int>(tm.tmHeight));
}

// Whole lines that fit in the client area (at least one).
int VisibleLines(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return std::max(1, (static_cast<int>(rc.bottom) - 2 * kMargin) / LineHeight(hwnd));
}

// The x of byte `pos` within its line, in text pixels (before scrolling).
int XOf(HWND hwnd, const std::string& text, int pos) {
  if (!Multi(hwnd)) return TextWidth(hwnd, text, pos);
  std::vector<int> starts = LineStarts(text);
  const int start = starts[LineOf(starts, pos)];
  return TextWidth(hwnd, text.substr(start), pos - start);
}

// The standard vertical bar of a multi-line edit follows its lines; it stays
// shown, greyed while every line fits.
void UpdateBar(HWND hwnd) {
  if (!Multi(hwnd) || !(StyleOf(hwnd) & WS_VSCROLL)) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  si.nMin = 0;
  si.nMax = static_cast<int>(LineStarts(Text(hwnd)).size()) - 1;
  si.nPage = static_cast<UINT>(VisibleLines(hwnd));
  si.nPos = StateOf(hwnd)->topLine;
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// Puts the first visible line at `line` (kept within the text); EN_VSCROLL
// when the user moved it.
void ScrollToLine(HWND hwnd, int line, bool user) {
  EditState* s = StateOf(hwnd);
  const int lines = static_cast<int>(LineStarts(Text(hwnd)).size());
  line = std::clamp(line, 0, std::max(0, lines - 1));
  if (line == s->topLine) return;
  s->topLine = line;
  UpdateBar(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
  if (user) Notify(hwnd, EN_VSCROLL);
}

// Keeps the caret inside the visible width (and lines); `user` scrolls
// notify the parent.
void ScrollToCaret(HWND hwnd, bool user = false) {
  EditState* s = StateOf(hwnd);
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const std::string text = Text(hwnd);
  const int width = std::max(1, static_cast<int>(rc.right) - 2 * kMargin);
  const int x = XOf(hwnd, text, s->caret);
  const int before = s->scroll;
  if (x - s->scroll > width - 1) s->scroll = x - width + 1;
  if (x < s->scroll) s->scroll = x;
  if (s->scroll < 0) s->scroll = 0;
  if (user && s->scroll != before) Notify(hwnd, EN_HSCROLL);
  if (Multi(hwnd)) {
    const int line = LineOf(LineStarts(text), s->caret);
    const int visible = VisibleLines(hwnd);
    int top = s->topLine;
    if (line < top) top = line;
    if (line >= top + visible) top = line - visible + 1;
    ScrollToLine(hwnd, top, user);
    UpdateBar(hwnd);
  }
}

void SetSel(HWND hwnd, int anchor, int caret) {
  EditState* s = StateOf(hwnd);
  std::string text = Text(hwnd);
  const int n = static_cast<int>(text.size());
  s->anchor = Boundary(text, std::clamp(anchor, 0, n));
  s->caret = Boundary(text, std::clamp(caret, 0, n));
  ScrollToCaret(hwnd, true);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Puts `insert` in place of the selection, as much of it as the limit
// allows; `user` changes are refused by ES_READONLY.  Notifies when the text
// changed.
void Replace(HWND hwnd, std::string insert, bool canUndo) {
  EditState* s = StateOf(hwnd);
  std::string text = Text(hwnd);
  int a = std::min(s->anchor, s->caret), b = std::max(s->anchor, s->caret);
  if (Multi(hwnd)) {
    // Line breaks are kept as "\r\n" whatever the pasted text used.
    std::string crlf;
    for (size_t i = 0; i < insert.size(); ++i) {
      if (insert[i] == '\r' && i + 1 < insert.size() && insert[i + 1] == '\n') ++i;
      if (insert[i] == '\r' || insert[i] == '\n') crlf += "\r\n";
      else crlf += insert[i];
    }
    insert.swap(crlf);
  } else {
    // Only the first line of what is put in a one-line edit.
    size_t eol = insert.find_first_of("\r\n");
    if (eol != std::string::npos) insert.resize(eol);
  }
  const long long room = static_cast<long long>(s->limit) - (static_cast<long long>(text.size()) - (b - a));
  bool cut = false;
  if (static_cast<long long>(insert.size()) > room) {
    insert.resize(SjisCutLength(insert, static_cast<size_t>(std::max<long long>(room, 0))));
    cut = true;
  }
  if (a == b && insert.empty()) {
    if (cut) Notify(hwnd, EN_MAXTEXT);
    return;
  }
  std::string changed = text.substr(0, a) + insert + text.substr(b);
  // Without ES_AUTOVSCROLL a multi-line edit takes no more lines than it shows.
  if (Multi(hwnd) && !(StyleOf(hwnd) & ES_AUTOVSCROLL) &&
      static_cast<int>(LineStarts(changed).size()) > std::max(VisibleLines(hwnd), static_cast<int>(LineStarts(text).size()))) {
    Notify(hwnd, EN_MAXTEXT);
    return;
  }
  if (canUndo) {
    const bool deleting = insert.empty();
    const bool goesOn = s->canUndo && (deleting ? s->run == EditState::Run::Deleting && (a == s->runAt || b == s->runAt)
                                                : s->run == EditState::Run::Typing && a == b && a == s->runAt);
    if (goesOn) {
      s->runFrom = std::min(s->runFrom, a);
    } else {
      s->undoText = text;
      s->runFrom = a;
    }
    s->canUndo = true;
    s->run = deleting ? EditState::Run::Deleting : EditState::Run::Typing;
    s->runAt = a + static_cast<int>(insert.size());
  } else {
    // A change that cannot be undone leaves nothing to undo: the text kept
    // would undo it too.
    s->canUndo = false;
    s->run = EditState::Run::None;
  }
  text.swap(changed);
  DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  s->anchor = s->caret = a + static_cast<int>(insert.size());
  s->modified = true;
  ScrollToCaret(hwnd, true);
  InvalidateRect(hwnd, nullptr, FALSE);
  Notify(hwnd, EN_UPDATE);
  Notify(hwnd, EN_CHANGE);
  if (cut) Notify(hwnd, EN_MAXTEXT);
}

bool ReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

// The clipboard holds UTF-8; without a desktop it is kept in the process.
std::string& PrivateClipboard() {
  static std::string* text = new std::string;
  return *text;
}

bool Password(HWND hwnd) { return (StyleOf(hwnd) & ES_PASSWORD) != 0; }

// WM_COPY: the selection to the clipboard (never a password's).
void Copy(HWND hwnd) {
  EditState* s = StateOf(hwnd);
  const int a = std::min(s->anchor, s->caret), b = std::max(s->anchor, s->caret);
  if (a == b || (StyleOf(hwnd) & ES_PASSWORD)) return;
  const std::string utf8 = SjisToUtf8(Text(hwnd).substr(a, b - a));
  if (DesktopServices* desktop = GetDesktopServices()) desktop->SetClipboardText(utf8);
  else PrivateClipboard() = utf8;
}

// WM_PASTE: the clipboard's text in place of the selection.
void Paste(HWND hwnd) {
  if (ReadOnly(hwnd)) return;
  DesktopServices* desktop = GetDesktopServices();
  const std::string utf8 = desktop ? desktop->GetClipboardText() : PrivateClipboard();
  if (utf8.empty()) return;
  std::string sjis = Utf8ToSjis(utf8);
  if (StyleOf(hwnd) & ES_NUMBER) {
    if (sjis.find_first_not_of("0123456789") != std::string::npos) {
      MessageBeep(0);
      return;
    }
  }
  Replace(hwnd, sjis, true);
}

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
  // Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z come as control characters.
  if (c == 0x03) {
    SendMessageA(hwnd, WM_COPY, 0, 0);
    return;
  }
  if (c == 0x18) {
    // A password cannot be cut: it would leave the field without reaching
    // the clipboard.
    if (!ReadOnly(hwnd) && !Password(hwnd)) SendMessageA(hwnd, WM_CUT, 0, 0);
    return;
  }
  if (c == 0x16) {
    if (!ReadOnly(hwnd)) SendMessageA(hwnd, WM_PASTE, 0, 0);
    return;
  }
  if (c == 0x1A) {
    if (!ReadOnly(hwnd)) SendMessageA(hwnd, WM_UNDO, 0, 0);
    return;
  }
  if (Multi(hwnd) && (c == '\r' || c == '\n' || c == '\t')) {
    // In a dialog, Enter (without ES_WANTRETURN) and Tab were keys of the
    // dialog; elsewhere they are typed.  Ctrl+Enter (a line feed) always
    // breaks the line.
    if (s->dialogMode && (c == '\t' || (c == '\r' && !(StyleOf(hwnd) & ES_WANTRETURN)))) return;
    if (!ReadOnly(hwnd)) Replace(hwnd, c == '\t' ? "\t" : "\r\n", true);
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

// The character boundary of `line` nearest to x (text pixels).
int PosInLine(HWND hwnd, const std::string& text, const std::vector<int>& starts, int line, int x) {
  const int start = starts[line];
  const int end = LineEnd(text, starts, line);
  const std::string lineText = text.substr(start, end - start);
  int best = start, bestDist = 1 << 30;
  for (int i = 0;; i = NextChar(lineText, i)) {
    int d = std::abs(TextWidth(hwnd, lineText, i) - x);
    if (d < bestDist) {
      bestDist = d;
      best = start + i;
    }
    if (i >= static_cast<int>(lineText.size())) break;
  }
  return best;
}

// Presses the default button of the dialog around the edit.
void PressDefaultButton(HWND hwnd) {
  HWND dialog = GetParent(hwnd);
  const LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
  const int id = HIWORD(static_cast<DWORD>(def)) == DC_HASDEFID ? LOWORD(static_cast<DWORD>(def)) : IDOK;
  HWND button = GetDlgItem(dialog, id);
  if (button != nullptr && !IsWindowEnabled(button)) return;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void KeyDown(HWND hwnd, UINT vk) {
  EditState* s = StateOf(hwnd);
  std::string text = Text(hwnd);
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  if (Multi(hwnd) && s->dialogMode) {
    // The dialog's keys, which a multi-line edit is given too.
    if (vk == VK_TAB) {
      SendMessageA(GetParent(hwnd), WM_NEXTDLGCTL, shift ? 1 : 0, 0);
      return;
    }
    if (vk == VK_ESCAPE) {
      PostMessageA(GetParent(hwnd), WM_CLOSE, 0, 0);
      return;
    }
    if (vk == VK_RETURN && !(StyleOf(hwnd) & ES_WANTRETURN) && !(GetKeyState(VK_CONTROL) & 0x8000)) {
      PressDefaultButton(hwnd);
      return;
    }
  }
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  int caret = s->caret;
  switch (vk) {
    case VK_LEFT:
      if (ctrl) caret = WordStartBefore(text, caret);
      else caret = (!shift && s->anchor != s->caret) ? std::min(s->anchor, s->caret) : PrevChar(text, caret);
      break;
    case VK_RIGHT:
      if (ctrl) caret = NextWordStart(text, caret);
      else caret = (!shift && s->anchor != s->caret) ? std::max(s->anchor, s->caret) : NextChar(text, caret);
      break;
    case VK_HOME:
    case VK_END: {
      if (!Multi(hwnd) || ctrl) {
        caret = vk == VK_HOME ? 0 : static_cast<int>(text.size());
      } else {
        std::vector<int> starts = LineStarts(text);
        const int line = LineOf(starts, caret);
        caret = vk == VK_HOME ? starts[line] : LineEnd(text, starts, line);
      }
      break;
    }
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      if (!Multi(hwnd)) return;
      std::vector<int> starts = LineStarts(text);
      const int step = (vk == VK_UP || vk == VK_DOWN) ? 1 : VisibleLines(hwnd);
      const int line = LineOf(starts, caret);
      const int to = std::clamp(line + ((vk == VK_UP || vk == VK_PRIOR) ? -step : step), 0,
                                static_cast<int>(starts.size()) - 1);
      if (vk == VK_PRIOR || vk == VK_NEXT) ScrollToLine(hwnd, s->topLine + (to - line), true);
      caret = PosInLine(hwnd, text, starts, to, XOf(hwnd, text, caret));
      break;
    }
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

// The character boundary nearest to a point in client pixels.
int PosFromPoint(HWND hwnd, LPARAM lParam) {
  EditState* s = StateOf(hwnd);
  const int x = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
  const int y = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
  std::string text = Text(hwnd);
  std::vector<int> starts = LineStarts(text);
  int line = 0;
  if (Multi(hwnd)) {
    const int row = y < kMargin ? -1 : (y - kMargin) / LineHeight(hwnd);
    line = std::clamp(s->topLine + row, 0, static_cast<int>(starts.size()) - 1);
  }
  if (!Multi(hwnd)) return PosInLine(hwnd, text, {0}, 0, x + s->scroll - kMargin);
  return PosInLine(hwnd, text, starts, line, x + s->scroll - kMargin);
}

// Tells the desktop where the caret is, so the input method's own windows
// (the candidates) open beside it.
void PlaceTextInput(HWND hwnd) {
  DesktopServices* desktop = GetDesktopServices();
  if (desktop == nullptr) return;
  EditState* s = StateOf(hwnd);
  const std::string text = Text(hwnd);
  int line = 0;
  if (Multi(hwnd)) line = LineOf(LineStarts(text), s->caret) - s->topLine;
  const int x = kMargin + XOf(hwnd, text, s->caret) - s->scroll;
  const int y = kMargin + line * LineHeight(hwnd);
  RECT caret{x, y, x + 1, y + LineHeight(hwnd)};
  HWND top = GetAncestor(hwnd, GA_ROOT);
  MapWindowPoints(hwnd, top, reinterpret_cast<POINT*>(&caret), 2);
  desktop->StartTextInput(top, caret);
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
  int caretPos = s->caret;
  int scroll = s->scroll;
  // An input-method composition in progress is shown in place of the
  // selection, underlined, with the caret at its cursor; the text itself
  // changes only when the composition's result is typed.
  int compA = -1, compB = -1;
  const ImeComposition comp = GetImeComposition();
  if (s->focused && comp.hwnd == hwnd && !comp.text.empty() && !ReadOnly(hwnd) && !(StyleOf(hwnd) & ES_PASSWORD)) {
    text = text.substr(0, a) + comp.text + text.substr(b);
    compA = a;
    compB = a + static_cast<int>(comp.text.size());
    caretPos = compA;
    for (int k = 0; k < comp.cursor && caretPos < compB; ++k) caretPos = NextChar(text, caretPos);
    a = b = caretPos;
    const int width = std::max(1, static_cast<int>(rc.right) - 2 * kMargin);
    const int x = XOf(hwnd, text, caretPos);
    if (x - scroll > width - 1) scroll = x - width + 1;
    if (x < scroll) scroll = x;
  }
  const std::vector<int> starts = Multi(hwnd) ? LineStarts(text) : std::vector<int>{0};
  const int lineH = LineHeight(hwnd);
  const bool showSel = a != b && (s->focused || (StyleOf(hwnd) & ES_NOHIDESEL));
  const int x0 = kMargin - scroll;
  const int first = Multi(hwnd) ? s->topLine : 0;
  for (int line = first; line < static_cast<int>(starts.size()); ++line) {
    const int y0 = kMargin + (line - first) * lineH;
    if (y0 >= rc.bottom) break;
    const int start = starts[line];
    const int end = Multi(hwnd) ? LineEnd(text, starts, line) : static_cast<int>(text.size());
    const std::string lineText = text.substr(start, end - start);
    // Selection and caret as offsets into this line's shown text.
    int sa = std::clamp(a - start, 0, end - start), sb = std::clamp(b - start, 0, end - start);
    int sc = caretPos - start;
    std::string shown = Shown(hwnd, lineText, &sa);
    Shown(hwnd, lineText, &sb);
    if (sc >= 0 && sc <= end - start) Shown(hwnd, lineText, &sc);
    auto width = [&](int bytes) {
      SIZE size{};
      GetTextExtentPoint32A(dc, shown.c_str(), bytes, &size);
      return static_cast<int>(size.cx);
    };
    SetTextColor(dc, normal);
    TextOutA(dc, x0, y0, shown.c_str(), static_cast<int>(shown.size()));
    // A selected line break shows as a little block after the line's text.
    const bool breakSelected = Multi(hwnd) && end < static_cast<int>(text.size()) && a <= end && b > end;
    if (showSel && (sa != sb || breakSelected)) {
      RECT sel{x0 + width(sa), y0, x0 + width(sb) + (breakSelected ? lineH / 3 : 0), y0 + lineH};
      FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      TextOutA(dc, sel.left, y0, shown.c_str() + sa, sb - sa);
    }
    if (compA >= start && compA <= end) {
      RECT underline{x0 + width(compA - start), y0 + lineH - 1, x0 + width(std::min(compB, end) - start), y0 + lineH};
      FillRect(dc, &underline, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    if (s->focused && caretPos >= start && caretPos <= end) {
      RECT caret{x0 + width(sc), y0, x0 + width(sc) + 1, y0 + lineH};
      if (caret.left >= rc.right) OffsetRect(&caret, static_cast<int>(rc.right) - 1 - caret.left, 0);
      FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    if (!Multi(hwnd)) break;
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
    case WM_GETDLGCODE: {
      // A multi-line edit takes every key, and acts for the dialog on the
      // dialog's own (Tab, Escape, Enter).
      if (lParam != 0) s->dialogMode = true;
      return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS | (Multi(hwnd) ? DLGC_WANTALLKEYS : 0);
    }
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
      // A new text leaves nothing to undo; the text the edit holds already
      // (a dialog writing back what the user typed) keeps the undo.
      const bool same = Text(hwnd) == (lParam ? reinterpret_cast<const char*>(lParam) : "");
      LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
      s->anchor = s->caret = 0;
      s->scroll = 0;
      s->topLine = 0;
      UpdateBar(hwnd);
      s->modified = false;
      if (!same) {
        s->canUndo = false;
        s->run = EditState::Run::None;
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      if (!Multi(hwnd)) {
        Notify(hwnd, EN_UPDATE);
        Notify(hwnd, EN_CHANGE);
      }
      return r;
    }
    case WM_CHAR:
      TypeChar(hwnd, static_cast<unsigned char>(wParam));
      return 1;
    case WM_KEYDOWN:
      KeyDown(hwnd, static_cast<UINT>(wParam));
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      int pos = PosFromPoint(hwnd, lParam);
      const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      SetSel(hwnd, shift ? s->anchor : pos, pos);
      SetCapture(hwnd);
      s->dragging = true;
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      // A double click selects the word under the pointer (a number of a
      // number edit is one word), or the run of blanks there.
      SetFocus(hwnd);
      const std::string text = Text(hwnd);
      const int n = static_cast<int>(text.size());
      int pos = PosFromPoint(hwnd, lParam);
      // Past the end of a line's text the word before it is meant.
      if (pos > 0 && (pos >= n || BlankAt(text, pos)) && !BlankAt(text, PrevChar(text, pos))) pos = PrevChar(text, pos);
      int from = pos, to = pos;
      if (pos < n) {
        const bool blank = BlankAt(text, pos);
        // Line breaks are not blanks of the word's run: a run stays on its line.
        auto same = [&](int at) {
          const bool lineBreak = text[at] == '\r' || text[at] == '\n';
          return BlankAt(text, at) == blank && !(blank && lineBreak);
        };
        if (same(pos)) {
          while (from > 0 && same(PrevChar(text, from))) from = PrevChar(text, from);
          while (to < n && same(to)) to = NextChar(text, to);
        }
      }
      SetSel(hwnd, from, to);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->dragging && GetCapture() == hwnd)
        SetSel(hwnd, s->anchor, PosFromPoint(hwnd, lParam));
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
      PlaceTextInput(hwnd);
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_IME_STARTCOMPOSITION:
      PlaceTextInput(hwnd);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
      // The composition is drawn from the input state when painted.
      InvalidateRect(hwnd, nullptr, FALSE);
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
      // 0 lifts the limit: 0x7FFFFFFE for one line, none (-1) for many.
      constexpr UINT kOneLineMost = 0x7FFFFFFE;
      const UINT limit = static_cast<UINT>(wParam);
      if (Multi(hwnd)) s->limit = limit == 0 ? 0xFFFFFFFFu : limit;
      else s->limit = (limit == 0 || limit > kOneLineMost) ? kOneLineMost : limit;
      return 0;
    }
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s->limit);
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
      s->run = EditState::Run::None;
      return 0;
    case EM_UNDO:
    case WM_UNDO: {
      if (!s->canUndo) return FALSE;
      const std::string before = Text(hwnd);
      const std::string after = s->undoText;
      // The run's text gives way to what it replaced, which is selected.
      const long long rest = static_cast<long long>(before.size()) - (s->runAt - s->runFrom);
      const int from = s->runFrom;
      const int to = static_cast<int>(std::clamp<long long>(static_cast<long long>(after.size()) - rest + from, from,
                                                            static_cast<long long>(after.size())));
      DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(after.c_str()));
      // A second undo takes the undo back.
      s->undoText = before;
      s->run = EditState::Run::None;
      s->runAt = to;
      SetSel(hwnd, from, to);
      s->modified = true;
      Notify(hwnd, EN_UPDATE);
      Notify(hwnd, EN_CHANGE);
      return TRUE;
    }
    case WM_CLEAR:
      if (!ReadOnly(hwnd)) Replace(hwnd, "", true);
      return 0;
    case WM_COPY:
      Copy(hwnd);
      return 0;
    case WM_CUT:
      if (Password(hwnd)) return 0;
      Copy(hwnd);
      if (!ReadOnly(hwnd)) Replace(hwnd, "", true);
      return 0;
    case WM_PASTE:
      Paste(hwnd);
      return 0;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(LineStarts(Text(hwnd)).size());
    case EM_LINEINDEX: {
      // wParam -1: the caret's line.
      const std::vector<int> starts = LineStarts(Text(hwnd));
      int line = static_cast<int>(static_cast<LONG>(wParam));
      if (line == -1) line = LineOf(starts, s->caret);
      if (line < 0 || line >= static_cast<int>(starts.size())) return -1;
      return starts[line];
    }
    case EM_LINELENGTH: {
      // wParam is a character index; -1: the characters of the selection's
      // lines that are not selected.
      const std::string text = Text(hwnd);
      const std::vector<int> starts = LineStarts(text);
      const int index = static_cast<int>(static_cast<LONG>(wParam));
      if (index == -1) {
        const int a = std::min(s->anchor, s->caret), b = std::max(s->anchor, s->caret);
        const int la = LineOf(starts, a), lb = LineOf(starts, b);
        return (a - starts[la]) + (LineEnd(text, starts, lb) - b);
      }
      if (index < 0 || index > static_cast<int>(text.size())) return 0;
      const int line = LineOf(starts, index);
      return LineEnd(text, starts, line) - starts[line];
    }
    case EM_GETLINE: {
      // The line's text without a terminator; the buffer's first WORD says
      // its size.
      if (lParam == 0) return 0;
      const std::string text = Text(hwnd);
      const std::vector<int> starts = LineStarts(text);
      const int line = static_cast<int>(static_cast<LONG>(wParam));
      if (line < 0 || line >= static_cast<int>(starts.size())) return 0;
      char* buffer = reinterpret_cast<char*>(lParam);
      WORD size = 0;
      std::memcpy(&size, buffer, sizeof size);
      const int length = LineEnd(text, starts, line) - starts[line];
      const int n = std::min<int>(length, size);
      std::memcpy(buffer, text.data() + starts[line], static_cast<size_t>(n));
      return n;
    }
    case EM_LINEFROMCHAR: {
      // wParam -1: the line of the selection's start.
      const std::vector<int> starts = LineStarts(Text(hwnd));
      int index = static_cast<int>(static_cast<LONG>(wParam));
      if (index == -1) index = std::min(s->anchor, s->caret);
      return LineOf(starts, std::max(index, 0));
    }
    case EM_GETFIRSTVISIBLELINE:
      return Multi(hwnd) ? s->topLine : 0;
    case EM_LINESCROLL:
      if (!Multi(hwnd)) return FALSE;
      ScrollToLine(hwnd, s->topLine + static_cast<int>(static_cast<LONG>(lParam)), false);
      return TRUE;
    case EM_SCROLLCARET:
      ScrollToCaret(hwnd);
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case WM_VSCROLL: {
      if (!Multi(hwnd)) return 0;
      const int lines = static_cast<int>(LineStarts(Text(hwnd)).size());
      const int page = VisibleLines(hwnd);
      int top = s->topLine;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = static_cast<short>(HIWORD(wParam)); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = lines - page; break;
        default: return 0;
      }
      ScrollToLine(hwnd, std::min(top, std::max(0, lines - page)), true);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      if (!Multi(hwnd)) return 0;
      const int lines = static_cast<int>(LineStarts(Text(hwnd)).size());
      const int delta = static_cast<short>(HIWORD(wParam));
      const int top = s->topLine - delta / 120 * 3;
      ScrollToLine(hwnd, std::min(top, std::max(0, lines - VisibleLines(hwnd))), true);
      return 0;
    }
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
