#include "platform/win/dialog.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>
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
  // The default button's id: the template's default push button, or what
  // DM_SETDEFID set.  Until either happens the default is the push button
  // that looks like one, else IDOK.
  int defId = 0;
  bool defIdSet = false;
  HWND savedFocus = nullptr;
  // WM_INITDIALOG answered FALSE and gave no item the focus: activation
  // leaves the focus on the dialog itself until an item has had it.
  bool keepsOwnFocus = false;
  bool takingOwnFocus = false;  // the dialog is giving the focus to itself
  bool ended = false;
  INT_PTR result = 0;
  int modalLoops = 0;  // modal loops running for this dialog
  HWND disabledOwner = nullptr;  // the owner a modal loop disabled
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

// A child whose own children the dialog manager treats as the dialog's
// items (a panel, a page, a child dialog).
bool IsControlParent(HWND hwnd) {
  return (static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE)) & WS_EX_CONTROLPARENT) != 0;
}

constexpr int kMaxNesting = 16;

// The dialog's items in tab order: its children, where a visible, enabled
// control parent stands for its own items (a hidden or disabled one keeps
// them out of reach).
void CollectItems(HWND parent, std::vector<HWND>& out, int depth = 0) {
  for (HWND c : Children(parent)) {
    if (IsControlParent(c) && depth < kMaxNesting) {
      if (Usable(c)) CollectItems(c, out, depth + 1);
      continue;
    }
    out.push_back(c);
  }
}

std::vector<HWND> Items(HWND dialog) {
  std::vector<HWND> out;
  CollectItems(dialog, out);
  return out;
}

LRESULT DlgCode(HWND hwnd, const MSG* msg) {
  if (hwnd == nullptr) return 0;
  return SendMessageA(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

// The item of the dialog that holds `hwnd`: hwnd itself or its ancestor
// that is a child of the dialog or of one of the dialog's control parents;
// nullptr outside the dialog (and for the dialog itself).
HWND ItemOf(HWND dialog, HWND hwnd) {
  std::vector<HWND> chain;  // hwnd up to the child of the dialog
  for (HWND w = hwnd; w != nullptr && w != dialog; w = GetParent(w)) {
    chain.push_back(w);
    if (chain.size() > 64) return nullptr;
  }
  if (chain.empty() || GetParent(chain.back()) != dialog) return nullptr;
  for (size_t i = chain.size(); i-- > 0;)
    if (i == 0 || !IsControlParent(chain[i])) return chain[i];
  return nullptr;
}

// An item that can take the focus now: inside the dialog, shown and enabled
// with every window between it and the dialog.
bool Reachable(HWND dialog, HWND item) {
  if (item == nullptr || !IsWindow(item) || !IsChild(dialog, item)) return false;
  for (HWND w = item; w != nullptr && w != dialog; w = GetParent(w))
    if (!Usable(w)) return false;
  return true;
}

// Gives an item the focus; an edit-like item gets its whole text selected.
void FocusItem(HWND item) {
  if (item == nullptr) return;
  if (DlgCode(item, nullptr) & DLGC_HASSETSEL) SendMessageA(item, EM_SETSEL, 0, -1);
  SetFocus(item);
}

// The first item a dialog gives the focus to: its first tab stop, else its
// first visible, enabled item.
HWND FirstFocusItem(HWND dialog) {
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  return first != nullptr ? first : GetNextDlgGroupItem(dialog, nullptr, FALSE);
}

// The push button that looks like the default one (BS_DEFPUSHBUTTON).
HWND DefaultLookingButton(HWND dialog) {
  for (HWND c : Items(dialog))
    if (DlgCode(c, nullptr) & DLGC_DEFPUSHBUTTON) return c;
  return nullptr;
}

int DefaultId(HWND dialog) {
  int id = 0;
  const bool set = WithInfo(dialog, [&](DialogInfo& i) {
    id = i.defId;
    return i.defIdSet;
  });
  if (set && id != 0) return id;
  HWND looking = DefaultLookingButton(dialog);
  if (looking != nullptr) return GetDlgCtrlID(looking);
  return set ? 0 : IDOK;
}

// The default look follows the focus: a push button that gets the focus
// looks like the default button while it has it; any other item gives the
// look back to the dialog's default button.
void ShowDefaultLook(HWND dialog, HWND focused) {
  const bool set = WithInfo(dialog, [](DialogInfo& i) { return i.defIdSet; });
  if (!set) {
    // The default as it stands now is kept before the look moves.
    const int id = DefaultId(dialog);
    WithInfo(dialog, [&](DialogInfo& i) {
      i.defId = id;
      i.defIdSet = true;
      return 0;
    });
  }
  HWND target = nullptr;
  if (focused != nullptr && (DlgCode(focused, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
    target = focused;
  else if (const int id = DefaultId(dialog); id != 0)
    target = GetDlgItem(dialog, id);
  for (HWND c : Items(dialog))
    if (c != target && (DlgCode(c, nullptr) & DLGC_DEFPUSHBUTTON)) SendMessageA(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (target != nullptr && (DlgCode(target, nullptr) & DLGC_UNDEFPUSHBUTTON))
    SendMessageA(target, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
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
  for (HWND c : Items(dialog)) {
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
    std::vector<HWND> items = Items(dialog);
    bool after = false;
    for (HWND c : items) {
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

// The dialog a nested dialog belongs to: a child dialog that is a control
// parent walks its items with the dialog around it.
HWND OuterDialog(HWND dialog) {
  HWND outer = dialog;
  for (int depth = 0; depth < kMaxNesting; ++depth) {
    if (!(StyleOf(outer) & WS_CHILD) || !IsControlParent(outer)) break;
    HWND parent = GetParent(outer);
    if (parent == nullptr || !IsDialog(parent)) break;
    outer = parent;
  }
  return outer;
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

// The owner a modal dialog box disabled before making its dialog: the
// dialog takes it over as it is made, before WM_INITDIALOG, so that a dialog
// opened from there (or EndDialog called there) finds the owner already
// out of reach of the pointer and the keys, as it stays until the box ends.
thread_local HWND t_ownerDisabledForModal = nullptr;

// The top-level window a dialog of `owner` belongs to.
HWND TopLevelOwner(HWND owner) {
  HWND top = owner;
  while (top != nullptr && (StyleOf(top) & WS_CHILD)) top = GetParent(top);
  return top;
}

std::string FieldName(const DlgField& f) {
  if (f.isOrdinal) return OrdinalText(f.ordinal);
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
  DWORD style = t.style & ~WS_VISIBLE;
  DWORD exStyle = t.exStyle;
  if (style & DS_CONTROL) {
    // A dialog made to sit inside another one: no frame of its own, and its
    // items are reached from the dialog around it.
    style &= ~(WS_CAPTION | WS_SYSMENU);
    exStyle |= WS_EX_CONTROLPARENT;
  }
  HWND dialog = CreateWindowExA(exStyle, cls.c_str(), title.c_str(), style, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, owner, nullptr,
                                instance, nullptr);
  if (dialog == nullptr) {
    if (font) DeleteObject(font);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(All().mutex);
    DialogInfo& info = All().info[dialog];
    info.font = font;
    info.disabledOwner = std::exchange(t_ownerDisabledForModal, nullptr);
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
    if (DlgCode(child, nullptr) & DLGC_DEFPUSHBUTTON) {
      // The template's default push button is the dialog's default; a
      // later one takes over from an earlier one.
      HWND before = nullptr;
      WithInfo(dialog, [&](DialogInfo& i) {
        if (i.defIdSet) before = GetDlgItem(dialog, i.defId);
        i.defId = GetDlgCtrlID(child);
        i.defIdSet = true;
        return 0;
      });
      if (before != nullptr && before != child) SendMessageA(before, BM_SETSTYLE, BS_PUSHBUTTON, FALSE);
    }
  }

  LRESULT focusIt = SendMessageA(dialog, WM_INITDIALOG,
                                 reinterpret_cast<WPARAM>(GetNextDlgTabItem(dialog, nullptr, FALSE)), initParam);
  if (!IsWindow(dialog)) return nullptr;
  if (focusIt) {
    // The first item as the procedure left the dialog (it may have checked
    // another radio button of a group, which moves the group's tab stop).
    HWND first = FirstFocusItem(dialog);
    if (first != nullptr) {
      WithInfo(dialog, [&](DialogInfo& i) {
        i.savedFocus = first;
        return 0;
      });
      FocusItem(first);
    }
  } else if (ItemOf(dialog, GetFocus()) == nullptr) {
    WithInfo(dialog, [](DialogInfo& i) {
      i.keepsOwnFocus = true;
      return 0;
    });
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

// Gives the owner a modal loop disabled back its input.
void EnableDisabledOwner(HWND dialog) {
  HWND owner = WithInfo(dialog, [](DialogInfo& i) {
    HWND o = i.disabledOwner;
    i.disabledOwner = nullptr;
    return o;
  });
  if (owner != nullptr && IsWindow(owner)) EnableWindow(owner, TRUE);
}

// Runs the loop of a modal dialog whose top-level owner `top` the dialog
// box disabled (or found disabled) before the dialog was made.
INT_PTR RunModal(HWND dialog, HWND top) {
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
  // EndDialog gave the owner back its input before the dialog was hidden;
  // a loop ended otherwise does it now, before the dialog goes, so that
  // activation passes to the owner.
  EnableDisabledOwner(dialog);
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
  // An owner that is no window fails with 0, as programs expect.
  if (owner != nullptr && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The owner's top-level window takes no input from before the dialog is
  // made until the box ends: whatever WM_INITDIALOG opens (a nested dialog
  // that runs before this one is shown) leaves it disabled too.
  HWND top = TopLevelOwner(owner);
  const bool disabledHere = top != nullptr && IsWindowEnabled(top);
  if (disabledHere) EnableWindow(top, FALSE);
  t_ownerDisabledForModal = disabledHere ? top : nullptr;
  // Shown by the modal loop.
  HWND dialog = CreateIndirect(instance, dialogTemplate, owner, proc, initParam, WS_VISIBLE);
  t_ownerDisabledForModal = nullptr;
  if (dialog == nullptr) {
    // Not made, or destroyed while it was being made: the owner takes its
    // input back.
    if (disabledHere && IsWindow(top)) EnableWindow(top, TRUE);
    return -1;
  }
  return RunModal(dialog, top);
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
  // The owner takes input again first, so hiding the dialog hands the
  // activation and the focus straight back to it.
  EnableDisabledOwner(dialog);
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
      // A nested dialog hands the move to the dialog its items belong to.
      HWND outer = OuterDialog(dialog);
      if (outer != dialog) return SendMessageA(outer, WM_NEXTDLGCTL, wParam, lParam);
      HWND target;
      if (LOWORD(static_cast<DWORD>(lParam))) {
        target = reinterpret_cast<HWND>(wParam);
      } else {
        HWND focus = GetFocus();
        target = GetNextDlgTabItem(dialog, IsChild(dialog, focus) ? focus : nullptr, wParam != 0);
      }
      if (target == nullptr) return 0;
      FocusItem(target);
      ShowDefaultLook(dialog, target);
      return 0;
    }
    case DM_GETDEFID: {
      int id = DefaultId(dialog);
      return id ? static_cast<LRESULT>(MAKELONG(static_cast<WORD>(id), DC_HASDEFID)) : 0;
    }
    case DM_SETDEFID: {
      HWND oldItem = DefaultLookingButton(dialog);
      int newId = static_cast<int>(wParam & 0xFFFF);
      WithInfo(dialog, [&](DialogInfo& i) {
        i.defId = newId;
        i.defIdSet = true;
        return 0;
      });
      HWND newItem = newId ? GetDlgItem(dialog, newId) : nullptr;
      if (oldItem != nullptr && oldItem != newItem) SendMessageA(oldItem, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      if (newItem != nullptr && (DlgCode(newItem, nullptr) & DLGC_UNDEFPUSHBUTTON))
        SendMessageA(newItem, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return TRUE;
    }
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(GetDialogFont(dialog));
    case WM_ACTIVATE: {
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ItemOf(dialog, GetFocus());
        if (focus != nullptr)
          WithInfo(dialog, [&](DialogInfo& i) {
            i.savedFocus = focus;
            i.keepsOwnFocus = false;
            return 0;
          });
        return 0;
      }
      // Activation gives back the item that had the focus.  A dialog none
      // of whose items had it yet keeps the focus itself when its
      // WM_INITDIALOG asked for no focus.
      HWND saved = WithInfo(dialog, [](DialogInfo& i) { return i.savedFocus; });
      if (Reachable(dialog, saved)) {
        if (ItemOf(dialog, GetFocus()) == nullptr) FocusItem(saved);
        return 0;
      }
      const bool keep = WithInfo(dialog, [](DialogInfo& i) { return i.keepsOwnFocus && !i.ended; });
      if (keep && GetFocus() != dialog) {
        WithInfo(dialog, [](DialogInfo& i) { return i.takingOwnFocus = true; });
        SetFocus(dialog);
        WithInfo(dialog, [](DialogInfo& i) { return i.takingOwnFocus = false; });
      }
      return 0;
    }
    case WM_SETFOCUS: {
      // The focus given to the dialog itself goes on to the item that had
      // it, else to the first tab stop, else to the first item.
      if (WithInfo(dialog, [](DialogInfo& i) { return i.takingOwnFocus; })) return 0;
      HWND target = WithInfo(dialog, [](DialogInfo& i) { return i.savedFocus; });
      if (!Reachable(dialog, target)) target = FirstFocusItem(dialog);
      if (target != nullptr && ItemOf(dialog, GetFocus()) == nullptr) {
        WithInfo(dialog, [](DialogInfo& i) { return i.keepsOwnFocus = false; });
        FocusItem(target);
      }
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
  if (control == dialog) control = nullptr;
  // Without a starting item there is a first tab stop but no previous one.
  if (control == nullptr && previous) return nullptr;
  std::vector<HWND> items = Items(dialog);
  const int n = static_cast<int>(items.size());
  if (n == 0) return nullptr;
  HWND item = ItemOf(dialog, control);
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (items[i] == item) start = i;
  const int step = previous ? -1 : 1;
  int pos = start >= 0 ? start : (previous ? 0 : n - 1);
  for (int k = 0; k < n; ++k) {
    pos = (pos + step + n) % n;
    if (items[pos] != item && Usable(items[pos]) && (StyleOf(items[pos]) & WS_TABSTOP)) return items[pos];
  }
  return item;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  if (control == dialog) control = nullptr;
  HWND item = ItemOf(dialog, control);
  if (item == nullptr) {
    // Without a starting item: the first usable item, and no previous one.
    if (previous) return nullptr;
    for (HWND c : Items(dialog))
      if (Usable(c)) return c;
    return nullptr;
  }
  // The group is among the item's siblings: from the last WS_GROUP item at
  // or before it to the item before the next WS_GROUP item.
  std::vector<HWND> kids = Children(GetParent(item));
  const int n = static_cast<int>(kids.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (kids[i] == item) at = i;
  if (at < 0) return nullptr;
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
  // A key given to the dialog window itself while one of its items has the
  // focus (a copy a keyboard hook posted for the dialog's own key handling)
  // is the focused item's key as well: the keyboard's own message reaches
  // that item.  What the item wants of it (Enter and Tab of a multi-line
  // edit, the characters of an edit) is no key of the dialog's.
  HWND codeFrom = msg->hwnd;
  if (msg->hwnd == dialog && focus != nullptr && focus != dialog && IsChild(dialog, focus)) codeFrom = focus;
  switch (msg->message) {
    case WM_KEYDOWN: {
      LRESULT code = DlgCode(codeFrom, msg);
      if (code & DLGC_WANTMESSAGE) break;
      const UINT vk = static_cast<UINT>(msg->wParam);
      if (vk == VK_TAB && !(code & DLGC_WANTTAB)) {
        const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        if (IsDialog(dialog)) {
          SendMessageA(dialog, WM_NEXTDLGCTL, back ? 1 : 0, 0);
        } else {
          // A window that is no dialog (a main window with controls) gets
          // the same walk through its tab stops.
          HWND next = GetNextDlgTabItem(dialog, focus == dialog ? nullptr : focus, back);
          if (next != nullptr) FocusItem(next);
        }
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
      LRESULT code = DlgCode(codeFrom, msg);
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
