#include "platform/win/dialog.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/sjis.h"
#include "platform/gdi/gdi.h"
#include "platform/thread/threads.h"
#include "platform/win/controls/controls.h"
#include "platform/win/dialog_units.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/resource.h"

namespace {

constexpr char kDialogClass[] = "#32770";

// What the dialog manager keeps of each dialog window.
struct DialogInfo {
  HFONT font = nullptr;  // owned: made from the template
  int defId = 0;         // set by DM_SETDEFID (0: the first default push button)
  HWND savedFocus = nullptr;
  bool ended = false;
  INT_PTR result = 0;
  int modalLoops = 0;  // modal loops running for this dialog
};

struct Dialogs {
  std::mutex mutex;
  std::map<HWND, DialogInfo> info;
};

Dialogs& All() {
  static Dialogs* d = new Dialogs;
  return *d;
}

template <class F>
auto WithInfo(HWND dialog, F f) -> decltype(f(std::declval<DialogInfo&>())) {
  std::lock_guard<std::mutex> lock(All().mutex);
  auto it = All().info.find(dialog);
  DialogInfo none;
  return f(it == All().info.end() ? none : it->second);
}

bool IsDialog(HWND hwnd) {
  std::lock_guard<std::mutex> lock(All().mutex);
  return All().info.count(hwnd) != 0;
}

void RegisterDialogClass() {
  RegisterStandardControls();
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefDlgProcA;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kDialogClass;
    RegisterClassA(&wc);
  });
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)); }

std::vector<HWND> Children(HWND dialog) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
    out.push_back(c);
  return out;
}

bool Usable(HWND hwnd) {
  DWORD style = StyleOf(hwnd);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

LRESULT DlgCode(HWND hwnd, const MSG* msg) {
  if (hwnd == nullptr) return 0;
  return SendMessageA(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

// The item of the dialog that holds `hwnd` (hwnd itself or an ancestor
// below the dialog), or nullptr.
HWND ItemOf(HWND dialog, HWND hwnd) {
  while (hwnd != nullptr && GetParent(hwnd) != dialog) {
    if (hwnd == dialog) return nullptr;
    hwnd = GetParent(hwnd);
  }
  return hwnd;
}

// Gives an item the focus; an edit-like item gets its whole text selected.
void FocusItem(HWND item) {
  if (item == nullptr) return;
  if (DlgCode(item, nullptr) & DLGC_HASSETSEL) SendMessageA(item, EM_SETSEL, 0, -1);
  SetFocus(item);
}

int DefaultId(HWND dialog) {
  int id = WithInfo(dialog, [](DialogInfo& i) { return i.defId; });
  if (id != 0) return id;
  for (HWND c : Children(dialog))
    if (DlgCode(c, nullptr) & DLGC_DEFPUSHBUTTON) return GetDlgCtrlID(c);
  return 0;
}

// Sends the dialog the command of a button as if it had been clicked; a
// disabled button beeps instead.
void PressButton(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  if (item != nullptr && !IsWindowEnabled(item)) {
    MessageBeep(0);
    return;
  }
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
               reinterpret_cast<LPARAM>(item));
}

// The item whose text has "&c" for the typed character (ASCII letters and
// digits compared without case), or nullptr.
HWND MnemonicItem(HWND dialog, char typed) {
  auto upper = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; };
  for (HWND c : Children(dialog)) {
    if (!Usable(c)) continue;
    // A label that shows its "&" as written has no mnemonic.
    if ((StyleOf(c) & SS_NOPREFIX) && (DlgCode(c, nullptr) & DLGC_STATIC)) continue;
    char text[256];
    int n = GetWindowTextA(c, text, sizeof text);
    for (int i = 0; i + 1 < n; ++i) {
      if (IsSjisLeadByte(static_cast<unsigned char>(text[i]))) {
        ++i;
        continue;
      }
      if (text[i] != '&') continue;
      if (text[i + 1] == '&') {
        ++i;
        continue;
      }
      if (upper(static_cast<unsigned char>(text[i + 1])) == upper(static_cast<unsigned char>(typed)))
        return c;
      break;
    }
  }
  return nullptr;
}

void ActivateMnemonic(HWND dialog, HWND item) {
  LRESULT code = DlgCode(item, nullptr);
  if (code & DLGC_STATIC) {
    // A label gives the focus to the next tab stop after it.
    std::vector<HWND> kids = Children(dialog);
    bool after = false;
    for (HWND c : kids) {
      if (c == item) {
        after = true;
        continue;
      }
      if (after && Usable(c) && (StyleOf(c) & WS_TABSTOP)) {
        FocusItem(c);
        return;
      }
    }
    return;
  }
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
    SendMessageA(item, BM_CLICK, 0, 0);
    return;
  }
  FocusItem(item);
  if (code & (DLGC_BUTTON | DLGC_RADIOBUTTON)) SendMessageA(item, BM_CLICK, 0, 0);
}

// The window rectangle (screen, or the parent's client area for a child
// dialog) of a dialog of the given template and base units.
RECT PlaceDialog(const DialogTemplate& t, const DialogBaseUnits& units, HWND owner) {
  RECT client = DialogRectToPixels(units, RECT{t.x, t.y, t.x + t.cx, t.y + t.cy});
  RECT frame{0, 0, client.right - client.left, client.bottom - client.top};
  AdjustWindowRectEx(&frame, t.style, FALSE, t.exStyle);
  int w = frame.right - frame.left, h = frame.bottom - frame.top;
  POINT origin{client.left, client.top};
  const bool child = (t.style & WS_CHILD) != 0;
  if (!child && owner != nullptr && !(t.style & DS_ABSALIGN)) ClientToScreen(owner, &origin);
  int x = origin.x + frame.left, y = origin.y + frame.top;
  if (!child) {
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (t.style & DS_CENTER) {
      x = (sw - w) / 2;
      y = (sh - h) / 2;
    } else if (t.style & DS_CENTERMOUSE) {
      POINT p{};
      GetCursorPos(&p);
      x = p.x - w / 2;
      y = p.y - h / 2;
    }
    // Keep the whole dialog on the screen where it fits.
    if (x + w > sw) x = sw - w;
    if (y + h > sh) y = sh - h;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
  }
  return RECT{x, y, x + w, y + h};
}

std::string FieldName(const DlgField& f) {
  if (f.isOrdinal) return "#" + std::to_string(f.ordinal);
  return f.Sjis();
}

HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc,
                        LPARAM initParam) {
  RegisterDialogClass();
  if (instance == nullptr) instance = GetModuleHandleA(nullptr);
  HFONT font = nullptr;
  DialogBaseUnits units = GetSystemDialogBaseUnits();
  if (t.HasFont()) {
    font = CreateDialogFont(t.pointSize, Utf16ToSjis(t.faceName).c_str(),
                            t.extended && t.weight ? t.weight : FW_NORMAL,
                            t.extended && t.italic, t.extended ? t.charset : DEFAULT_CHARSET);
    if (font != nullptr) {
      DialogBaseUnits measured = GetFontDialogBaseUnits(font);
      if (measured.cx > 0 && measured.cy > 0) units = measured;
    }
  }
  RECT place = PlaceDialog(t, units, owner);
  std::string cls = t.windowClass.Empty() ? kDialogClass : FieldName(t.windowClass);
  std::string title = t.title.Sjis();
  const DWORD style = t.style & ~WS_VISIBLE;
  HWND dialog = CreateWindowExA(t.exStyle, cls.c_str(), title.c_str(), style, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, owner, nullptr,
                                instance, nullptr);
  if (dialog == nullptr) {
    if (font) DeleteObject(font);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(All().mutex);
    All().info[dialog].font = font;
  }
  SetDialogWindowBaseUnits(dialog, units);
  SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (font != nullptr) SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  for (const DialogItemTemplate& item : t.items) {
    RECT r = DialogRectToPixels(units, RECT{item.x, item.y, item.x + item.cx, item.y + item.cy});
    std::string itemClass = item.ClassName();
    std::string text = FieldName(item.title);
    const void* data = item.creationData.empty() ? nullptr : item.creationData.data();
    HWND child = CreateWindowExA(item.exStyle, itemClass.c_str(), text.c_str(), item.style | WS_CHILD,
                                 r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                                 reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.id & 0xFFFF)),
                                 instance, const_cast<void*>(data));
    if (child == nullptr) {
      if (t.style & DS_NOFAILCREATE) continue;
      std::fprintf(stderr, "Dialog item %u of class \"%s\" cannot be made\n",
                   static_cast<unsigned>(item.id), itemClass.c_str());
      DestroyWindow(dialog);
      return nullptr;
    }
    if (font != nullptr) SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }

  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  LRESULT focusIt = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
  if (!IsWindow(dialog)) return nullptr;
  if (focusIt && first != nullptr) {
    WithInfo(dialog, [&](DialogInfo& i) {
      i.savedFocus = first;
      return 0;
    });
    FocusItem(first);
  }
  if ((t.style & WS_VISIBLE) && !WithInfo(dialog, [](DialogInfo& i) { return i.ended; })) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
  }
  return dialog;
}

// Templates handed over as pointers carry no size: they are read as far as
// their own fields say, as the system does.
constexpr std::size_t kTemplateReach = std::size_t{1} << 20;

HWND CreateIndirect(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc,
                    LPARAM initParam, DWORD extraStyle) {
  if (dialogTemplate == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DialogTemplate t;
  std::string error;
  if (!ParseDialogTemplate(reinterpret_cast<const BYTE*>(dialogTemplate), kTemplateReach, t, &error)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  t.style &= ~extraStyle;
  return CreateFromTemplate(instance, t, owner, proc, initParam);
}

LPCDLGTEMPLATEA FindTemplate(HINSTANCE instance, LPCSTR name) {
  const BYTE* data = nullptr;
  std::size_t size = 0;
  if (!FindResourceBytes(instance, name, RT_DIALOG, &data, &size)) return nullptr;
  return reinterpret_cast<LPCDLGTEMPLATEA>(data);
}

INT_PTR RunModal(HWND dialog, HWND owner) {
  // The owner is the top-level window of the owner given.
  HWND top = owner;
  while (top != nullptr && (StyleOf(top) & WS_CHILD)) top = GetParent(top);
  const bool disableOwner = top != nullptr && IsWindowEnabled(top);
  if (disableOwner) EnableWindow(top, FALSE);
  if (!WithInfo(dialog, [](DialogInfo& i) { return i.ended; }) && !IsWindowVisible(dialog)) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
  }
  bool quit = false;
  WPARAM quitCode = 0;
  MSG msg{};
  WithInfo(dialog, [](DialogInfo& i) { ++i.modalLoops; });
  while (IsWindow(dialog) && !WithInfo(dialog, [](DialogInfo& i) { return i.ended; })) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = true;
        quitCode = msg.wParam;
        break;
      }
      if (!IsDialogMessageA(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      continue;
    }
    msgqueue::WaitForNew(1);
  }
  WithInfo(dialog, [](DialogInfo& i) { --i.modalLoops; });
  INT_PTR result = WithInfo(dialog, [](DialogInfo& i) { return i.ended ? i.result : 0; });
  // The owner comes back, and is activated, before the dialog goes.
  if (disableOwner) EnableWindow(top, TRUE);
  HWND active = GetActiveWindow();
  if (top != nullptr && IsWindow(top) && (active == dialog || active == nullptr)) SetActiveWindow(top);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  return result;
}

}  // namespace

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM initParam) {
  return CreateIndirect(instance, dialogTemplate, owner, proc, initParam, 0);
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam) {
  LPCDLGTEMPLATEA t = FindTemplate(instance, templateName);
  if (t == nullptr) return nullptr;
  return CreateDialogIndirectParamA(instance, t, owner, proc, initParam);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM initParam) {
  // Shown by the modal loop once the owner is disabled.
  HWND dialog = CreateIndirect(instance, dialogTemplate, owner, proc, initParam, WS_VISIBLE);
  if (dialog == nullptr) return -1;
  return RunModal(dialog, owner);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam) {
  LPCDLGTEMPLATEA t = FindTemplate(instance, templateName);
  if (t == nullptr) return -1;
  return DialogBoxIndirectParamA(instance, t, owner, proc, initParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  if (!IsDialog(dialog)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  WithInfo(dialog, [&](DialogInfo& i) {
    i.ended = true;
    i.result = result;
    return 0;
  });
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
  if (proc != nullptr) {
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    INT_PTR handled = proc(dialog, message, wParam, lParam);
    if (handled) {
      // These answers are the procedure's own result; the others are kept
      // in DWLP_MSGRESULT.
      if ((message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ||
          message == WM_INITDIALOG || message == WM_CTLCOLOR)
        return handled;
      return IsWindow(dialog) ? GetWindowLongPtrA(dialog, DWLP_MSGRESULT) : 0;
    }
    if (message == WM_INITDIALOG) return 0;
  }
  switch (message) {
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (cancel != nullptr && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_NEXTDLGCTL: {
      HWND target;
      if (LOWORD(static_cast<DWORD>(lParam)))
        target = reinterpret_cast<HWND>(wParam);
      else
        target = GetNextDlgTabItem(dialog, ItemOf(dialog, GetFocus()), wParam != 0);
      FocusItem(target);
      return 0;
    }
    case DM_GETDEFID: {
      int id = DefaultId(dialog);
      return id ? static_cast<LRESULT>(MAKELONG(static_cast<WORD>(id), DC_HASDEFID)) : 0;
    }
    case DM_SETDEFID: {
      int oldId = DefaultId(dialog);
      int newId = static_cast<int>(wParam & 0xFFFF);
      WithInfo(dialog, [&](DialogInfo& i) {
        i.defId = newId;
        return 0;
      });
      HWND oldItem = oldId ? GetDlgItem(dialog, oldId) : nullptr;
      HWND newItem = newId ? GetDlgItem(dialog, newId) : nullptr;
      if (oldItem != nullptr && oldItem != newItem && (DlgCode(oldItem, nullptr) & DLGC_DEFPUSHBUTTON))
        SendMessageA(oldItem, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      if (newItem != nullptr && (DlgCode(newItem, nullptr) & DLGC_UNDEFPUSHBUTTON))
        SendMessageA(newItem, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return TRUE;
    }
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(GetDialogFont(dialog));
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ItemOf(dialog, GetFocus());
        if (focus != nullptr)
          WithInfo(dialog, [&](DialogInfo& i) {
            i.savedFocus = focus;
            return 0;
          });
        return 0;
      }
      [[fallthrough]];
    case WM_SETFOCUS: {
      // Activation gives back the focus the dialog had; the focus given to
      // the dialog itself goes on to that item or the first tab stop.
      HWND saved = WithInfo(dialog, [](DialogInfo& i) { return i.savedFocus; });
      if (saved == nullptr || !IsWindow(saved) || GetParent(saved) != dialog || !Usable(saved)) {
        if (message == WM_ACTIVATE) return 0;
        saved = GetNextDlgTabItem(dialog, nullptr, FALSE);
      }
      if (saved != nullptr && ItemOf(dialog, GetFocus()) == nullptr) FocusItem(saved);
      return 0;
    }
    case WM_NCDESTROY: {
      HFONT font = nullptr;
      {
        std::lock_guard<std::mutex> lock(All().mutex);
        auto it = All().info.find(dialog);
        if (it != All().info.end()) {
          font = it->second.font;
          All().info.erase(it);
        }
      }
      ForgetDialogWindowBaseUnits(dialog);
      LRESULT r = DefWindowProcA(dialog, message, wParam, lParam);
      if (font != nullptr) DeleteObject(font);
      return r;
    }
    default:
      return DefWindowProcA(dialog, message, wParam, lParam);
  }
}

HFONT GetDialogFont(HWND dialog) {
  return WithInfo(dialog, [](DialogInfo& i) { return i.font; });
}

bool IsInModalLoop(HWND dialog) {
  return WithInfo(dialog, [](DialogInfo& i) { return i.modalLoops > 0; });
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  if (isSigned)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  else
    std::snprintf(text, sizeof text, "%u", value);
  return SetDlgItemTextA(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  char text[64];
  if (GetDlgItemTextA(dialog, id, text, sizeof text) == 0) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (isSigned && *p == '-') {
    negative = true;
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  unsigned long long v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + static_cast<unsigned>(*p - '0');
    if (v > 0xFFFFFFFFull) return 0;
  }
  if (*p != 0) return 0;
  if (isSigned) {
    if ((!negative && v > 0x7FFFFFFFull) || (negative && v > 0x80000000ull)) return 0;
    if (translated) *translated = TRUE;
    return negative ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
  }
  if (translated) *translated = TRUE;
  return static_cast<UINT>(v);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) return FALSE;
  SendMessageA(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  bool found = false;
  for (HWND c : Children(dialog)) {
    int id = GetDlgCtrlID(c);
    if (id < firstId || id > lastId) continue;
    SendMessageA(c, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    found = true;
  }
  return found ? TRUE : FALSE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> kids = Children(dialog);
  const int n = static_cast<int>(kids.size());
  if (n == 0) return nullptr;
  int start = -1;
  HWND item = ItemOf(dialog, control);
  for (int i = 0; i < n; ++i)
    if (kids[i] == item) start = i;
  const int step = previous ? -1 : 1;
  int pos = start >= 0 ? start : (previous ? 0 : n - 1);
  for (int k = 0; k < n; ++k) {
    pos = (pos + step + n) % n;
    if (kids[pos] != item && Usable(kids[pos]) && (StyleOf(kids[pos]) & WS_TABSTOP)) return kids[pos];
  }
  return item;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> kids = Children(dialog);
  const int n = static_cast<int>(kids.size());
  HWND item = ItemOf(dialog, control);
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (kids[i] == item) at = i;
  if (at < 0) return n ? kids[0] : nullptr;
  // The group runs from the last WS_GROUP item at or before the control to
  // the item before the next WS_GROUP item.
  int first = at;
  while (first > 0 && !(StyleOf(kids[first]) & WS_GROUP)) --first;
  int last = at + 1;
  while (last < n && !(StyleOf(kids[last]) & WS_GROUP)) ++last;
  const int size = last - first;
  const int step = previous ? -1 : 1;
  int pos = at - first;
  for (int k = 0; k < size; ++k) {
    pos = (pos + step + size) % size;
    HWND c = kids[first + pos];
    if (c != item && Usable(c)) return c;
  }
  return item;
}

BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
  if (msg == nullptr || dialog == nullptr) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  HWND focus = GetFocus();
  switch (msg->message) {
    case WM_KEYDOWN: {
      LRESULT code = DlgCode(msg->hwnd, msg);
      if (code & DLGC_WANTMESSAGE) break;
      const UINT vk = static_cast<UINT>(msg->wParam);
      if (vk == VK_TAB && !(code & DLGC_WANTTAB)) {
        bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        SendMessageA(dialog, WM_NEXTDLGCTL, back ? 1 : 0, 0);
        return TRUE;
      }
      if ((vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN) &&
          !(code & DLGC_WANTARROWS)) {
        HWND next = GetNextDlgGroupItem(dialog, focus, vk == VK_LEFT || vk == VK_UP);
        if (next != nullptr && next != ItemOf(dialog, focus)) {
          FocusItem(next);
          if (DlgCode(next, nullptr) & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
        }
        return TRUE;
      }
      if (vk == VK_RETURN) {
        LRESULT focusCode = DlgCode(focus, nullptr);
        int id;
        if (ItemOf(dialog, focus) && (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
          id = GetDlgCtrlID(focus);
        else {
          LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
          id = HIWORD(static_cast<DWORD>(def)) == DC_HASDEFID ? LOWORD(static_cast<DWORD>(def)) : IDOK;
        }
        PressButton(dialog, id);
        return TRUE;
      }
      if (vk == VK_ESCAPE) {
        PressButton(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    }
    case WM_CHAR:
    case WM_SYSCHAR: {
      LRESULT code = DlgCode(msg->hwnd, msg);
      if (msg->message == WM_CHAR && (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE))) break;
      if (msg->message == WM_CHAR && (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B))
        return TRUE;  // the key itself was handled
      HWND item = MnemonicItem(dialog, static_cast<char>(msg->wParam));
      if (item != nullptr) {
        ActivateMnemonic(dialog, item);
        return TRUE;
      }
      break;
    }
    default:
      break;
  }
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}
