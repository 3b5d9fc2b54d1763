// The dialog manager with dialogs made from templates in memory: layout in
// dialog units, WM_INITDIALOG and its focus rule, keyboard navigation (Tab,
// groups, default button, Escape, mnemonics), the item functions, and modal
// loops (owner disabled, nesting, WM_QUIT passed on).  The items are small
// test classes standing in for buttons, labels and edits.
#include "platform/win/dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/sjis.h"
#include "platform/host/headless/headless_windows.h"
#include "platform/host/host.h"
#include "platform/thread/threads.h"
#include "platform/win/controls/controls.h"
#include "platform/win/dialog_units.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/hooks.h"
#include "platform/win/host_input.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/resource.h"
#include "platform/win/test_driver.h"
#include "platform/win/window_display.h"
#include "tests/platform/dialog_items.h"

namespace {

constexpr DWORD kAutoRadio = 9;
constexpr DWORD kAutoCheck = 3;

// A button-like test item: the low style nibble is the button type; the
// check state sits in the user data.
LRESULT CALLBACK_TButton(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const DWORD type = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)) & BS_TYPEMASK;
  switch (message) {
    case WM_GETDLGCODE:
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (type == kAutoRadio) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    case BM_GETCHECK:
      return GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    case BM_SETCHECK:
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
      return 0;
    case BM_SETSTYLE: {
      DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
      SetWindowLongPtrA(hwnd, GWL_STYLE, (style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK));
      return 0;
    }
    case BM_CLICK: {
      if (type == kAutoRadio) {
        HWND parent = GetParent(hwnd);
        for (HWND c = GetNextDlgGroupItem(parent, hwnd, FALSE); c && c != hwnd;
             c = GetNextDlgGroupItem(parent, c, FALSE))
          SendMessageA(c, BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      } else if (type == kAutoCheck) {
        SendMessageA(hwnd, BM_SETCHECK, SendMessageA(hwnd, BM_GETCHECK, 0, 0) ? 0 : 1, 0);
      }
      SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), BN_CLICKED),
                   reinterpret_cast<LPARAM>(hwnd));
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK_TStatic(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return DLGC_STATIC;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// An edit-like item: wants characters and arrows, counts EM_SETSEL, keeps the
// font it was given.
LRESULT CALLBACK_TEdit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
    case EM_SETSEL:
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, GetWindowLongPtrA(hwnd, GWLP_USERDATA) + 1);
      return 0;
    case WM_SETFONT:
      SetPropA(hwnd, "font", reinterpret_cast<HANDLE>(wParam));
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// A window that records its activation, focus and key messages.
std::vector<std::pair<UINT, WPARAM>> g_ownerSaw;
LRESULT CALLBACK_TOwner(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATEAPP:
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_KEYDOWN:
      g_ownerSaw.push_back({message, message == WM_ACTIVATE ? LOWORD(wParam) : wParam});
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void RegisterTestClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::pair<const char*, WNDPROC> classes[] = {{"TButton", CALLBACK_TButton},
                                                     {"TStatic", CALLBACK_TStatic},
                                                     {"TEdit", CALLBACK_TEdit},
                                                     {"TOwner", CALLBACK_TOwner}};
  for (auto& [name, proc] : classes) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
  }
}

using wintest::Item;

// A form like the game's start-up dialog: a label, an edit, a radio group of
// three, a check box, OK (default) and Cancel.
std::vector<BYTE> FormTemplate(DWORD extraStyle = 0) {
  DialogTemplate t;
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | extraStyle;
  t.x = 10, t.y = 10, t.cx = 200, t.cy = 120;
  t.title.text = u"フォーム";
  t.pointSize = 9;
  t.faceName = u"ＭＳ Ｐゴシック";
  t.items = {
      Item("TStatic", 100, "名前(&N):", 0, 5, 5, 40, 8),
      Item("TEdit", 101, "abc", WS_TABSTOP | WS_GROUP, 50, 4, 100, 12),
      Item("TButton", 102, "&Red", kAutoRadio | WS_TABSTOP | WS_GROUP, 5, 25, 40, 10),
      Item("TButton", 103, "Green", kAutoRadio, 50, 25, 40, 10),
      Item("TButton", 104, "Blue", kAutoRadio, 95, 25, 40, 10),
      Item("TButton", 105, "&Check", kAutoCheck | WS_TABSTOP | WS_GROUP, 5, 45, 60, 10),
      Item("TButton", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 90, 95, 50, 14),
      Item("TButton", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 145, 95, 50, 14),
  };
  return WriteDialogTemplate(t);
}

LPCDLGTEMPLATEA AsTemplate(const std::vector<BYTE>& bytes) {
  return reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data());
}

// What the test dialog procedure saw and how it answers.
struct Seen {
  std::vector<WORD> commands;
  int closes = 0;  // WM_CLOSE messages, left to the default handling
  HWND initFocus = nullptr;
  LPARAM initParam = 0;
  INT_PTR initAnswer = TRUE;
  HWND focusOnInit = nullptr;  // given the focus by the procedure itself
  bool endOnCommand = true;
};
Seen g_seen;

INT_PTR TestDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      g_seen.initFocus = reinterpret_cast<HWND>(wParam);
      g_seen.initParam = lParam;
      if (g_seen.focusOnInit) SetFocus(g_seen.focusOnInit);
      return g_seen.initAnswer;
    case WM_COMMAND:
      g_seen.commands.push_back(LOWORD(wParam));
      if (g_seen.endOnCommand && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
        EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    case WM_USER + 7:
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 4242);
      return TRUE;
    case WM_CLOSE:
      ++g_seen.closes;
      return FALSE;
    default:
      return FALSE;
  }
}

// Runs the thread's messages through the dialog's navigation.
void PumpDialog(HWND dialog) {
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (!IsDialogMessageA(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

void Key(HWND dialog, UINT vk, bool down = true, bool up = true) {
  if (down) HostKey(dialog, vk, 0, false, true, false);
  PumpDialog(dialog);
  if (up) HostKey(dialog, vk, 0, false, false, false);
  PumpDialog(dialog);
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInlineSends(true);
    RegisterTestClasses();
    g_seen = Seen{};
    windriver::ClearScript();
  }
  void TearDown() override {
    windriver::ClearScript();
    for (HWND w : made_)
      if (IsWindow(w)) DestroyWindow(w);
    windriver::Pump();
  }
  HWND Modeless(const std::vector<BYTE>& bytes, HWND owner = nullptr, LPARAM param = 0) {
    HWND d = CreateDialogIndirectParamA(nullptr, AsTemplate(bytes), owner, TestDlgProc, param);
    if (d) made_.push_back(d);
    return d;
  }
  HWND Owner() {
    HWND w = CreateWindowExA(0, "TStatic", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400,
                             300, nullptr, nullptr, nullptr, nullptr);
    made_.push_back(w);
    return w;
  }
  std::vector<HWND> made_;
};

TEST_F(DialogTest, LaidOutInUnitsOfItsFont) {
  std::vector<BYTE> bytes = FormTemplate(WS_VISIBLE);
  HWND d = Modeless(bytes, nullptr, 77);
  ASSERT_NE(d, nullptr);
  DialogBaseUnits units{};
  ASSERT_TRUE(GetDialogWindowBaseUnits(d, &units));
  EXPECT_EQ(units.cx, 7);
  EXPECT_EQ(units.cy, 12);
  RECT client{};
  GetClientRect(d, &client);
  EXPECT_EQ(client.right, MulDiv(200, 7, 4));
  EXPECT_EQ(client.bottom, MulDiv(120, 12, 8));
  char title[64];
  GetWindowTextA(d, title, sizeof title);
  EXPECT_STREQ(title, "フォーム");
  // Items in pixels; MapDialogRect says the same.
  HWND ok = GetDlgItem(d, IDOK);
  RECT r{};
  GetWindowRect(ok, &r);
  POINT p{r.left, r.top};
  ScreenToClient(d, &p);
  RECT du{90, 95, 140, 109};
  ASSERT_TRUE(MapDialogRect(d, &du));
  EXPECT_EQ(p.x, du.left);
  EXPECT_EQ(p.y, du.top);
  EXPECT_EQ(r.right - r.left, du.right - du.left);
  EXPECT_EQ(r.bottom - r.top, du.bottom - du.top);
  // Every item got the dialog's font.
  EXPECT_EQ(reinterpret_cast<HFONT>(GetPropA(GetDlgItem(d, 101), "font")), GetDialogFont(d));
  EXPECT_NE(GetDialogFont(d), nullptr);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(d, WM_GETFONT, 0, 0)), GetDialogFont(d));
  // WM_INITDIALOG: the first tab stop and the parameter; TRUE focused it,
  // with its text selected.
  EXPECT_EQ(g_seen.initFocus, GetDlgItem(d, 101));
  EXPECT_EQ(g_seen.initParam, 77);
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 101));
  EXPECT_GE(GetWindowLongPtrA(GetDlgItem(d, 101), GWLP_USERDATA), 1);
  EXPECT_TRUE(IsWindowVisible(d));
}

TEST_F(DialogTest, InitDialogAnsweringFalseKeepsTheFocusTheProcedureChose) {
  std::vector<BYTE> bytes = FormTemplate(WS_VISIBLE);
  // A procedure that sets the focus itself and answers FALSE keeps it.
  g_seen.initAnswer = FALSE;
  HWND d2 = CreateDialogIndirectParamA(nullptr, AsTemplate(bytes), nullptr,
                                       [](HWND dlg, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
                                         if (m == WM_INITDIALOG) {
                                           SetFocus(GetDlgItem(dlg, IDCANCEL));
                                           return FALSE;
                                         }
                                         return TestDlgProc(dlg, m, w, l);
                                       },
                                       0);
  made_.push_back(d2);
  ShowWindow(d2, SW_SHOW);
  EXPECT_EQ(GetFocus(), GetDlgItem(d2, IDCANCEL));
}

TEST_F(DialogTest, TabAndGroupNavigation) {
  std::vector<BYTE> bytes = FormTemplate(WS_VISIBLE);
  HWND d = Modeless(bytes);
  ASSERT_NE(d, nullptr);
  auto focusId = [] { return GetDlgCtrlID(GetFocus()); };
  ASSERT_EQ(focusId(), 101);
  // Tab visits the tab stops in order and wraps; the label and the
  // group's other radios are no stops.
  const int tabOrder[] = {102, 105, IDOK, IDCANCEL, 101, 102};
  for (int id : tabOrder) {
    Key(d, VK_TAB);
    EXPECT_EQ(focusId(), id);
  }
  // Shift+Tab goes back.
  HostKey(d, VK_SHIFT, 0, false, true, false);
  Key(d, VK_TAB);
  EXPECT_EQ(focusId(), 101);
  Key(d, VK_TAB);
  EXPECT_EQ(focusId(), IDCANCEL);
  HostKey(d, VK_SHIFT, 0, false, false, false);
  PumpDialog(d);
  // A disabled or hidden stop is passed over.
  EnableWindow(GetDlgItem(d, 101), FALSE);
  ShowWindow(GetDlgItem(d, 105), SW_HIDE);
  Key(d, VK_TAB);
  EXPECT_EQ(focusId(), 102);
  Key(d, VK_TAB);
  EXPECT_EQ(focusId(), IDOK);
  EnableWindow(GetDlgItem(d, 101), TRUE);
  ShowWindow(GetDlgItem(d, 105), SW_SHOW);

  // Arrows move within the radio group, wrap, and click the radio they reach.
  SetFocus(GetDlgItem(d, 102));
  const std::pair<UINT, int> arrows[] = {
      {VK_RIGHT, 103}, {VK_DOWN, 104}, {VK_RIGHT, 102}, {VK_LEFT, 104}, {VK_UP, 103}};
  for (auto [vk, id] : arrows) {
    Key(d, vk);
    EXPECT_EQ(focusId(), id);
    EXPECT_EQ(IsDlgButtonChecked(d, id), BST_CHECKED);
  }
  EXPECT_EQ(IsDlgButtonChecked(d, 102), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(d, 104), BST_UNCHECKED);
  // The edit wants its arrows: the focus stays.
  SetFocus(GetDlgItem(d, 101));
  Key(d, VK_RIGHT);
  EXPECT_EQ(focusId(), 101);
  // The group functions themselves.
  EXPECT_EQ(GetNextDlgGroupItem(d, GetDlgItem(d, 104), FALSE), GetDlgItem(d, 102));
  EXPECT_EQ(GetNextDlgGroupItem(d, GetDlgItem(d, 102), TRUE), GetDlgItem(d, 104));
  EXPECT_EQ(GetNextDlgGroupItem(d, GetDlgItem(d, 105), FALSE), GetDlgItem(d, 105));
  EXPECT_EQ(GetNextDlgTabItem(d, nullptr, FALSE), GetDlgItem(d, 101));
  EXPECT_EQ(GetNextDlgTabItem(d, d, FALSE), GetDlgItem(d, 101));  // the dialog is no starting item
  // Without a starting item there is a first item but no previous one.
  EXPECT_EQ(GetNextDlgTabItem(d, nullptr, TRUE), nullptr);
  EXPECT_EQ(GetNextDlgGroupItem(d, nullptr, TRUE), nullptr);
  EXPECT_EQ(GetNextDlgGroupItem(d, nullptr, FALSE), GetDlgItem(d, 100));
}

TEST_F(DialogTest, EnterEscapeAndMnemonics) {
  std::vector<BYTE> bytes = FormTemplate(WS_VISIBLE);
  g_seen.endOnCommand = false;
  HWND d = Modeless(bytes);
  ASSERT_NE(d, nullptr);
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<WORD> commands;
  };
  const Case cases[] = {
      {"Enter in the edit: the default button", [&] { SetFocus(GetDlgItem(d, 101)); Key(d, VK_RETURN); }, {IDOK}},
      {"Enter on a push button: that button",
       [&] { SetFocus(GetDlgItem(d, IDCANCEL)); Key(d, VK_RETURN); }, {IDCANCEL}},
      {"Escape: IDCANCEL", [&] { SetFocus(GetDlgItem(d, 101)); Key(d, VK_ESCAPE); }, {IDCANCEL}},
      {"DM_SETDEFID moves the default",
       [&] {
         SendMessageA(d, DM_SETDEFID, IDCANCEL, 0);
         SetFocus(GetDlgItem(d, 105));
         Key(d, VK_RETURN);
         SendMessageA(d, DM_SETDEFID, IDOK, 0);
       },
       {IDCANCEL}},
      {"a disabled default button beeps, no command",
       [&] {
         EnableWindow(GetDlgItem(d, IDOK), FALSE);
         SetFocus(GetDlgItem(d, 105));
         Key(d, VK_RETURN);
         EnableWindow(GetDlgItem(d, IDOK), TRUE);
       },
       {}},
      {"Alt+C clicks the check box",
       [&] {
         MSG m{GetFocus(), WM_SYSCHAR, 'c', 0, 0, {}};
         IsDialogMessageA(d, &m);
       },
       {105}},
      {"WM_CLOSE: IDCANCEL", [&] { SendMessageA(d, WM_CLOSE, 0, 0); PumpDialog(d); }, {IDCANCEL}},
  };
  for (const Case& c : cases) {
    g_seen.commands.clear();
    c.act();
    EXPECT_EQ(g_seen.commands, c.commands) << c.what;
  }
  EXPECT_EQ(IsDlgButtonChecked(d, 105), BST_CHECKED);
  // The label's mnemonic gives the focus to the item after it.
  SetFocus(GetDlgItem(d, IDOK));
  MSG m{GetFocus(), WM_CHAR, 'n', 0, 0, {}};
  EXPECT_TRUE(IsDialogMessageA(d, &m));
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 101));
  // In the edit, characters are the edit's.
  g_seen.commands.clear();
  MSG typed{GetFocus(), WM_CHAR, 'c', 0, 0, {}};
  IsDialogMessageA(d, &typed);
  EXPECT_TRUE(g_seen.commands.empty());
  // DM_GETDEFID.
  EXPECT_EQ(SendMessageA(d, DM_GETDEFID, 0, 0), static_cast<LRESULT>(MAKELONG(IDOK, DC_HASDEFID)));
  // Messages of other windows are not the dialog's.
  MSG other{nullptr, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_FALSE(IsDialogMessageA(d, &other));
}

TEST_F(DialogTest, ItemFunctions) {
  std::vector<BYTE> bytes = FormTemplate();
  HWND d = Modeless(bytes);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(IsWindowVisible(d));  // no WS_VISIBLE in the template
  char text[32];
  EXPECT_EQ(GetDlgItemTextA(d, 101, text, sizeof text), 3u);
  EXPECT_STREQ(text, "abc");
  EXPECT_TRUE(SetDlgItemTextA(d, 101, "表示"));
  EXPECT_EQ(GetDlgItemTextA(d, 101, text, sizeof text), 4u);
  EXPECT_EQ(GetDlgItemTextA(d, 999, text, sizeof text), 0u);
  EXPECT_STREQ(text, "");

  struct IntCase {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL ok;
  };
  const IntCase ints[] = {
      {"42", FALSE, 42, TRUE},          {"  7", TRUE, 7, TRUE},
      {"-15", TRUE, static_cast<UINT>(-15), TRUE}, {"-15", FALSE, 0, FALSE},
      {"4294967295", FALSE, 4294967295u, TRUE}, {"4294967296", FALSE, 0, FALSE},
      {"2147483648", TRUE, 0, FALSE},   {"-2147483648", TRUE, 0x80000000u, TRUE},
      {"12a", FALSE, 0, FALSE},         {"", FALSE, 0, FALSE},
      {"-", TRUE, 0, FALSE},
  };
  for (const IntCase& c : ints) {
    SetDlgItemTextA(d, 101, c.text);
    BOOL ok = -1;
    EXPECT_EQ(GetDlgItemInt(d, 101, &ok, c.isSigned), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  SetDlgItemInt(d, 101, static_cast<UINT>(-3), TRUE);
  GetDlgItemTextA(d, 101, text, sizeof text);
  EXPECT_STREQ(text, "-3");
  SetDlgItemInt(d, 101, static_cast<UINT>(-3), FALSE);
  GetDlgItemTextA(d, 101, text, sizeof text);
  EXPECT_STREQ(text, "4294967293");

  EXPECT_TRUE(CheckRadioButton(d, 102, 104, 103));
  EXPECT_EQ(IsDlgButtonChecked(d, 102), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(d, 103), BST_CHECKED);
  EXPECT_TRUE(CheckDlgButton(d, 105, BST_CHECKED));
  EXPECT_EQ(SendDlgItemMessageA(d, 105, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_FALSE(CheckDlgButton(d, 999, BST_CHECKED));
  // DWLP_MSGRESULT carries a handled message's answer.
  EXPECT_EQ(SendMessageA(d, WM_USER + 7, 0, 0), 4242);
  EXPECT_EQ(reinterpret_cast<DLGPROC>(GetWindowLongPtrA(d, DWLP_DLGPROC)), &TestDlgProc);
}

TEST_F(DialogTest, ItemsOfUnknownClassesFailTheDialogUnlessAskedNotTo) {
  DialogTemplate t;
  t.style = WS_POPUP;
  t.cx = 50, t.cy = 20;
  t.items = {Item("NoSuchClass", 1, "", 0, 0, 0, 10, 10), Item("TButton", 2, "b", 0, 0, 10, 10, 10)};
  std::vector<BYTE> bytes = WriteDialogTemplate(t);
  EXPECT_EQ(CreateDialogIndirectParamA(nullptr, AsTemplate(bytes), nullptr, TestDlgProc, 0), nullptr);
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, AsTemplate(bytes), nullptr, TestDlgProc, 0), -1);
  t.style |= DS_NOFAILCREATE;
  bytes = WriteDialogTemplate(t);
  HWND d = Modeless(bytes);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(GetDlgItem(d, 1), nullptr);
  EXPECT_NE(GetDlgItem(d, 2), nullptr);
  // Without a font, the system font's units.
  DialogBaseUnits units{};
  ASSERT_TRUE(GetDialogWindowBaseUnits(d, &units));
  EXPECT_EQ(units.cx, 8);
  EXPECT_EQ(units.cy, 16);
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(4321), nullptr, TestDlgProc, 0), -1);
}

TEST_F(DialogTest, ModalLoopDisablesTheOwnerAndEndsWithTheResult) {
  HWND owner = Owner();
  std::vector<BYTE> bytes = FormTemplate(WS_VISIBLE);
  bool ownerDisabledInside = false;
  bool dialogShownInside = false;
  windriver::Script([&] {
    HWND d = GetActiveWindow();
    ownerDisabledInside = !IsWindowEnabled(owner);
    dialogShownInside = IsWindowVisible(d) != FALSE;
    HostKey(d, VK_TAB, 0, false, true, false);  // through the dialog's navigation
    HostKey(d, VK_TAB, 0, false, false, false);
  });
  windriver::Script([&] {
    HWND d = GetActiveWindow();
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 102);
    HostKey(d, VK_ESCAPE, 0, false, true, false);
    HostKey(d, VK_ESCAPE, 0, false, false, false);
  });
  INT_PTR r = DialogBoxIndirectParamA(nullptr, AsTemplate(bytes), owner, TestDlgProc, 0);
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_TRUE(ownerDisabledInside);
  EXPECT_TRUE(dialogShownInside);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
}

// The driver's keys inside a modal dialog go through the dialog's
// navigation, as the modal loop routes them: Tab moves the focus, Enter
// presses the default button.
TEST_F(DialogTest, DriverKeysInAModalDialogReachTheDialogManager) {
  HWND owner = Owner();
  std::vector<BYTE> bytes = FormTemplate(WS_VISIBLE);
  int focusAfterTab = 0;
  windriver::Script([&] {
    windriver::PressKey(VK_TAB);
    focusAfterTab = GetDlgCtrlID(GetFocus());
    windriver::PressKey(VK_RETURN);
  });
  g_seen.commands.clear();
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, AsTemplate(bytes), owner, TestDlgProc, 0), IDOK);
  EXPECT_EQ(focusAfterTab, 102);
  EXPECT_EQ(g_seen.commands, (std::vector<WORD>{IDOK}));

  windriver::Script([] { windriver::PressKey(VK_ESCAPE); });
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, AsTemplate(bytes), owner, TestDlgProc, 0), IDCANCEL);
}

// A dialog that opens another one from its WM_INITDIALOG (a picker going
// straight to the dialog of the entry it was opened for) runs it before it
// is shown itself: the owner takes no input from the moment the first
// dialog is made, so nothing under the nested one can be clicked.  A dialog
// destroyed while it is made gives the owner its input back.
TEST_F(DialogTest, TheOwnerIsDisabledBeforeTheDialogIsInitialised) {
  static HWND s_owner;
  static bool s_disabledAtInit, s_disabledInNested;
  static const std::vector<BYTE>* s_bytes;
  HWND owner = Owner();
  std::vector<BYTE> bytes = FormTemplate(WS_VISIBLE);
  s_owner = owner;
  s_bytes = &bytes;
  s_disabledAtInit = s_disabledInNested = false;
  DLGPROC opener = [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
    if (m != WM_INITDIALOG) return FALSE;
    s_disabledAtInit = !IsWindowEnabled(s_owner);
    windriver::Script([] {
      s_disabledInNested = !IsWindowEnabled(s_owner);
      EndDialog(GetActiveWindow(), 3);
    });
    const INT_PTR nested = DialogBoxIndirectParamA(nullptr, AsTemplate(*s_bytes), d, TestDlgProc, 0);
    EndDialog(d, nested + 10);
    return TRUE;
  };
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, AsTemplate(bytes), owner, opener, 0), 13);
  EXPECT_TRUE(s_disabledAtInit);
  EXPECT_TRUE(s_disabledInNested);
  EXPECT_TRUE(IsWindowEnabled(owner));

  DLGPROC destroyer = [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
    if (m == WM_INITDIALOG) DestroyWindow(d);
    return FALSE;
  };
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, AsTemplate(bytes), owner, destroyer, 0), -1);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, NestedModalLoopsAndQuit) {
  HWND owner = Owner();
  std::vector<BYTE> bytes = FormTemplate(WS_VISIBLE);
  INT_PTR inner = 0;
  HWND outerDialog = nullptr;
  windriver::Script([&] {
    outerDialog = GetActiveWindow();
    // A second dialog owned by the first one.
    windriver::Script([&] {
      EXPECT_FALSE(IsWindowEnabled(outerDialog));
      EXPECT_FALSE(IsWindowEnabled(owner));
      EndDialog(GetActiveWindow(), 55);
    });
    inner = DialogBoxIndirectParamA(nullptr, AsTemplate(bytes), outerDialog, TestDlgProc, 0);
    EXPECT_TRUE(IsWindowEnabled(outerDialog));
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), outerDialog);
    windriver::Script([&] { EndDialog(outerDialog, 66); });
  });
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, AsTemplate(bytes), owner, TestDlgProc, 0), 66);
  EXPECT_EQ(inner, 55);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_FALSE(IsWindow(outerDialog));

  // A WM_QUIT ends the loop, destroys the dialog and is posted again.
  HWND quitDialog = nullptr;
  windriver::Script([&] {
    quitDialog = GetActiveWindow();
    PostQuitMessage(9);
  });
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, AsTemplate(bytes), owner, TestDlgProc, 0), 0);
  EXPECT_FALSE(IsWindow(quitDialog));
  EXPECT_TRUE(IsWindowEnabled(owner));
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 9u);
}

// A form of real controls: an edit, a group of three automatic radio
// buttons (the first the group's tab stop, as templates write it) and OK.
// Without tab stops none of them has WS_TABSTOP.
std::vector<BYTE> RadioFormTemplate(bool tabStops) {
  const DWORD stop = tabStops ? WS_TABSTOP : 0;
  DialogTemplate t;
  t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 160, t.cy = 80;
  t.pointSize = 9;
  t.faceName = u"ＭＳ Ｐゴシック";
  t.items = {
      Item("Edit", 201, "", ES_AUTOHSCROLL | WS_BORDER | stop | WS_GROUP, 5, 5, 100, 12),
      Item("Button", 202, "A", BS_AUTORADIOBUTTON | WS_GROUP | stop, 5, 25, 40, 10),
      Item("Button", 203, "B", BS_AUTORADIOBUTTON, 50, 25, 40, 10),
      Item("Button", 204, "C", BS_AUTORADIOBUTTON, 95, 25, 40, 10),
      Item("Button", IDOK, "OK", BS_DEFPUSHBUTTON | stop | WS_GROUP, 100, 60, 50, 14),
  };
  return WriteDialogTemplate(t);
}

// Checks the second radio button, as a dialog showing a stored choice does.
INT_PTR SecondRadioProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    CheckRadioButton(dialog, 202, 204, 203);
    return g_seen.initAnswer;
  }
  return TestDlgProc(dialog, message, wParam, lParam);
}

TEST_F(DialogTest, FirstFocusFollowsTheProceduresAnswerAndTheCheckedRadio) {
  struct Case {
    const char* what;
    bool tabStops;
    DLGPROC proc;
    INT_PTR initAnswer;
    int focusAtStart;      // 0: the dialog itself
    int focusWhenGivenIt;  // when the dialog is given the focus anew
  };
  const Case cases[] = {
      // The edit is the first tab stop; the group's stop moved to the
      // checked radio.
      {"TRUE", true, SecondRadioProc, TRUE, 201, 201},
      {"FALSE without a focus of its own", true, SecondRadioProc, FALSE, 0, 201},
      {"no tab stops: the first item", false, TestDlgProc, TRUE, 201, 201},
      {"no tab stops, FALSE", false, TestDlgProc, FALSE, 0, 201},
  };
  for (const Case& c : cases) {
    g_seen = Seen{};
    g_seen.initAnswer = c.initAnswer;
    std::vector<BYTE> bytes = RadioFormTemplate(c.tabStops);
    HWND d = CreateDialogIndirectParamA(nullptr, AsTemplate(bytes), nullptr, c.proc, 0);
    ASSERT_NE(d, nullptr) << c.what;
    made_.push_back(d);
    windriver::Pump();
    EXPECT_EQ(GetActiveWindow(), d) << c.what;
    EXPECT_EQ(GetFocus(), c.focusAtStart ? GetDlgItem(d, c.focusAtStart) : d) << c.what;
    SetFocus(nullptr);
    SetFocus(d);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, c.focusWhenGivenIt)) << c.what;
    if (c.tabStops) {
      // Tab from the edit enters the group at its checked radio.
      EXPECT_EQ(GetNextDlgTabItem(d, GetDlgItem(d, 201), FALSE), GetDlgItem(d, 203)) << c.what;
      EXPECT_FALSE(GetWindowLongPtrA(GetDlgItem(d, 202), GWL_STYLE) & WS_TABSTOP) << c.what;
    }
    DestroyWindow(d);
  }
  // A group's checked radio is its first tab stop: with the edit disabled
  // it takes the first focus.
  g_seen = Seen{};
  std::vector<BYTE> bytes = RadioFormTemplate(true);
  HWND d = CreateDialogIndirectParamA(
      nullptr, AsTemplate(bytes), nullptr,
      [](HWND dialog, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
        if (m == WM_INITDIALOG) EnableWindow(GetDlgItem(dialog, 201), FALSE);
        return SecondRadioProc(dialog, m, w, l);
      },
      0);
  ASSERT_NE(d, nullptr);
  made_.push_back(d);
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 203));
}

TEST_F(DialogTest, TabWalksIntoControlParentsAndThroughPlainWindows) {
  std::vector<BYTE> bytes = FormTemplate(WS_VISIBLE);
  DialogTemplate t;
  t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 200, t.cy = 140;
  t.pointSize = 9;
  t.faceName = u"ＭＳ Ｐゴシック";
  t.items = {Item("TEdit", 301, "", WS_TABSTOP, 5, 5, 60, 12),
             Item("TButton", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 140, 120, 50, 14)};
  std::vector<BYTE> outer = WriteDialogTemplate(t);
  HWND d = Modeless(outer);
  ASSERT_NE(d, nullptr);
  // A panel holding two buttons, placed after the edit in the z-order.
  HWND panel = CreateWindowExA(WS_EX_CONTROLPARENT, "TStatic", "", WS_CHILD | WS_VISIBLE, 5, 25, 150, 20, d,
                               reinterpret_cast<HMENU>(static_cast<std::intptr_t>(310)), nullptr, nullptr);
  ASSERT_NE(panel, nullptr);
  for (int id : {311, 312})
    CreateWindowExA(0, "TButton", "b", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, (id - 311) * 50, 0, 40,
                    14, panel, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
  // A child dialog (DS_CONTROL) with a button and a multi-line edit.
  DialogTemplate c;
  c.style = DS_SETFONT | DS_CONTROL | WS_CHILD | WS_VISIBLE;
  c.x = 5, c.y = 50, c.cx = 150, c.cy = 50;
  c.pointSize = 9;
  c.faceName = u"ＭＳ Ｐゴシック";
  c.items = {Item("TButton", 321, "c", BS_PUSHBUTTON | WS_TABSTOP, 0, 0, 40, 14),
             Item("Edit", 322, "", ES_MULTILINE | WS_BORDER | WS_TABSTOP, 50, 0, 80, 30)};
  std::vector<BYTE> childBytes = WriteDialogTemplate(c);
  HWND child = CreateDialogIndirectParamA(nullptr, AsTemplate(childBytes), d, TestDlgProc, 0);
  ASSERT_NE(child, nullptr);
  // In tab order: the edit, the panel, the child dialog, OK.
  SetWindowPos(panel, GetDlgItem(d, 301), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(child, panel, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(GetWindowLongPtrA(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);

  SetFocus(GetDlgItem(d, 301));
  auto focusId = [] { return GetDlgCtrlID(GetFocus()); };
  // Tab runs through the panel's and the child dialog's items; Tab in the
  // child dialog's multi-line edit moves on too.
  const int order[] = {311, 312, 321, 322, IDOK, 301};
  for (int id : order) {
    Key(d, VK_TAB);
    EXPECT_EQ(focusId(), id);
  }
  HostKey(d, VK_SHIFT, 0, false, true, false);
  Key(d, VK_TAB);
  EXPECT_EQ(focusId(), IDOK);
  Key(d, VK_TAB);
  EXPECT_EQ(focusId(), 322);
  HostKey(d, VK_SHIFT, 0, false, false, false);
  PumpDialog(d);
  EXPECT_EQ(GetWindowTextLengthA(GetDlgItem(child, 322)), 0);  // no tab typed into it
  // A hidden panel keeps its items out of reach.
  ShowWindow(panel, SW_HIDE);
  SetFocus(GetDlgItem(d, 301));
  Key(d, VK_TAB);
  EXPECT_EQ(focusId(), 321);

  // A window that is no dialog walks its tab stops the same way.
  HWND plain = CreateWindowExA(0, "TStatic", "plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
  made_.push_back(plain);
  for (int id : {401, 402, 403})
    CreateWindowExA(0, "TButton", "p", WS_CHILD | WS_VISIBLE | (id == 402 ? 0 : WS_TABSTOP) | BS_PUSHBUTTON,
                    (id - 401) * 50, 0, 40, 14, plain, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)),
                    nullptr, nullptr);
  SetFocus(plain);
  const int plainOrder[] = {401, 403, 401};
  for (int id : plainOrder) {
    Key(plain, VK_TAB);
    EXPECT_EQ(focusId(), id);
  }
}

TEST_F(DialogTest, TheDefaultLookFollowsTheFocusAndTheDefaultIdStays) {
  std::vector<BYTE> bytes = FormTemplate(WS_VISIBLE);
  HWND d = Modeless(bytes);
  ASSERT_NE(d, nullptr);
  auto looksDefault = [&](int id) {
    return (GetWindowLongPtrA(GetDlgItem(d, id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  };
  const LRESULT okDefault = MAKELONG(IDOK, DC_HASDEFID);
  struct Case {
    const char* what;
    std::function<void()> act;
    bool okLooks, cancelLooks;
  };
  const Case cases[] = {
      {"to Cancel by WM_NEXTDLGCTL",
       [&] { SendMessageA(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, IDCANCEL)), TRUE); }, false,
       true},
      {"on to the edit by Tab", [&] { Key(d, VK_TAB); }, true, false},
      {"back to Cancel by Shift+Tab",
       [&] {
         HostKey(d, VK_SHIFT, 0, false, true, false);
         Key(d, VK_TAB);
         HostKey(d, VK_SHIFT, 0, false, false, false);
         PumpDialog(d);
       },
       false, true},
      {"to the check box", [&] { SendMessageA(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, 105)), TRUE); },
       true, false},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(looksDefault(IDOK), c.okLooks) << c.what;
    EXPECT_EQ(looksDefault(IDCANCEL), c.cancelLooks) << c.what;
    EXPECT_EQ(SendMessageA(d, DM_GETDEFID, 0, 0), okDefault) << c.what;
  }
  // Enter on the edit presses OK even after Cancel looked like the default.
  g_seen.commands.clear();
  SetFocus(GetDlgItem(d, 101));
  Key(d, VK_RETURN);
  EXPECT_EQ(g_seen.commands, (std::vector<WORD>{IDOK}));

  // A dialog without a default push button answers IDOK.
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.cx = 100, t.cy = 40;
  t.items = {Item("TButton", 7, "x", BS_PUSHBUTTON | WS_TABSTOP, 0, 0, 40, 14)};
  std::vector<BYTE> plain = WriteDialogTemplate(t);
  HWND p = Modeless(plain);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(SendMessageA(p, DM_GETDEFID, 0, 0), okDefault);
}

TEST_F(DialogTest, KeysOfTheDialogInAMultiLineEdit) {
  DialogTemplate t;
  t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 160, t.cy = 80;
  t.pointSize = 9;
  t.faceName = u"ＭＳ Ｐゴシック";
  t.items = {Item("Edit", 501, "", ES_MULTILINE | WS_BORDER | WS_TABSTOP, 5, 5, 100, 30),
             Item("Edit", 502, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 5, 40, 100, 12),
             Item("TButton", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 100, 60, 50, 14)};
  std::vector<BYTE> bytes = WriteDialogTemplate(t);
  g_seen.endOnCommand = false;
  HWND d = Modeless(bytes);
  ASSERT_NE(d, nullptr);
  HWND multi = GetDlgItem(d, 501);
  EXPECT_TRUE(SendMessageA(multi, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
  EXPECT_FALSE(SendMessageA(GetDlgItem(d, 502), WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
  struct Case {
    const char* what;
    int item;
    UINT vk;
    std::vector<WORD> commands;
    int closes;
    int focus;
  };
  const Case cases[] = {
      // The multi-line edit closes the dialog with WM_CLOSE, which the
      // default handling turns into IDCANCEL.
      {"Escape in the multi-line edit", 501, VK_ESCAPE, {IDCANCEL}, 1, 501},
      {"Escape in a one-line edit", 502, VK_ESCAPE, {IDCANCEL}, 0, 502},
      {"Enter in the multi-line edit", 501, VK_RETURN, {IDOK}, 0, 501},
      {"Tab in the multi-line edit", 501, VK_TAB, {}, 0, 502},
  };
  for (const Case& c : cases) {
    g_seen.commands.clear();
    g_seen.closes = 0;
    SetFocus(GetDlgItem(d, c.item));
    Key(d, c.vk);
    std::vector<WORD> buttons;  // the edits' own notifications left out
    for (WORD id : g_seen.commands)
      if (id == IDOK || id == IDCANCEL) buttons.push_back(id);
    EXPECT_EQ(buttons, c.commands) << c.what;
    EXPECT_EQ(g_seen.closes, c.closes) << c.what;
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focus) << c.what;
    EXPECT_EQ(GetWindowTextLengthA(multi), 0) << c.what;  // none of these keys was typed
  }
}

// A thread keyboard hook that posts a copy of each key-down to the active
// window, as a program's hook does for its dialogs' own key handling; the
// copy reaches the dialog manager as a key of the dialog window itself.
HHOOK g_copyHook = nullptr;
LRESULT CopyKeyDownsToTheActiveWindow(int code, WPARAM key, LPARAM data) {
  if (code == HC_ACTION && !(data & (LPARAM{1} << 31)))
    if (HWND active = GetActiveWindow()) PostMessageA(active, WM_KEYDOWN, key, data);
  return CallNextHookEx(g_copyHook, code, key, data);
}

// A multi-line edit that leaves Enter to its dialog (no ES_WANTRETURN) in a
// modal dialog whose default button is not OK: Enter presses the default
// button, Ctrl+Enter breaks the line and presses nothing, so the dialog
// stays open; the same when a hook posts copies of the keys to the dialog.
// The keys go through the dialog's modal loop.
TEST_F(DialogTest, CtrlEnterInAMultiLineEditBreaksTheLineInsteadOfPressingTheDefaultButton) {
  DialogTemplate t;
  t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 160, t.cy = 80;
  t.pointSize = 9;
  t.faceName = u"ＭＳ Ｐゴシック";
  constexpr WORD kApply = 300;
  t.items = {Item("Edit", 501, "", ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER | WS_TABSTOP, 5, 5, 100, 30),
             Item("TButton", kApply, "Apply", BS_DEFPUSHBUTTON | WS_TABSTOP, 45, 60, 50, 14),
             Item("TButton", IDOK, "OK", BS_PUSHBUTTON | WS_TABSTOP, 100, 60, 50, 14)};
  std::vector<BYTE> bytes = WriteDialogTemplate(t);
  HWND owner = Owner();
  SetActiveWindow(owner);
  windriver::Pump();
  struct Case {
    const char* what;
    bool ctrl;
    bool hookCopies;
    const char* text;
    std::vector<WORD> buttons;  // the buttons' commands the dialog got
  };
  const Case cases[] = {
      {"Enter", false, false, "abcd", {kApply}},
      {"Ctrl+Enter", true, false, "ab\r\ncd", {}},
      {"Enter with the hook's copies", false, true, "abcd", {kApply}},
      {"Ctrl+Enter with the hook's copies", true, true, "ab\r\ncd", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_seen.commands.clear();
    if (c.hookCopies) {
      g_copyHook = SetWindowsHookExA(WH_KEYBOARD, CopyKeyDownsToTheActiveWindow, nullptr, GetCurrentThreadId());
      ASSERT_NE(g_copyHook, nullptr);
    }
    HWND box = nullptr;
    std::string text;
    bool openAfterKey = false;
    windriver::Script([&] {
      box = GetActiveWindow();
      HWND edit = GetDlgItem(box, 501);
      SetFocus(edit);
      windriver::TypeText("ab");
      if (c.ctrl) windriver::KeyDown(VK_CONTROL);
      windriver::PressKey(VK_RETURN);
      if (c.ctrl) windriver::KeyUp(VK_CONTROL);
      openAfterKey = IsWindowVisible(box) != FALSE;
      windriver::TypeText("cd");
      char buffer[64] = {};
      GetWindowTextA(edit, buffer, sizeof buffer);
      text = buffer;
      PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, AsTemplate(bytes), owner, TestDlgProc, 0), IDCANCEL);
    windriver::ClearScript();
    if (g_copyHook) UnhookWindowsHookEx(g_copyHook);
    g_copyHook = nullptr;
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box, owner);
    EXPECT_TRUE(openAfterKey);
    EXPECT_EQ(text, c.text);
    std::vector<WORD> buttons;  // the edit's own notifications left out
    for (WORD id : g_seen.commands)
      if (id == kApply || id == IDOK) buttons.push_back(id);
    EXPECT_EQ(buttons, c.buttons);
  }
}

TEST_F(DialogTest, ModalDialogsThatCannotStartReturnTheDocumentedValues) {
  DialogTemplate t;
  t.style = WS_POPUP;
  t.cx = 50, t.cy = 20;
  t.items = {Item("NoSuchClass", 1, "", 0, 0, 0, 10, 10)};
  std::vector<BYTE> broken = WriteDialogTemplate(t);
  std::vector<BYTE> good = FormTemplate(WS_VISIBLE);
  HWND notAWindow = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x7FFF0));
  struct Case {
    const char* what;
    std::function<INT_PTR()> run;
    INT_PTR result;
  };
  const Case cases[] = {
      {"an item that cannot be made",
       [&] { return DialogBoxIndirectParamA(nullptr, AsTemplate(broken), nullptr, TestDlgProc, 0); }, -1},
      {"no such template", [&] { return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(4321), nullptr, TestDlgProc, 0); },
       -1},
      {"an owner that is no window",
       [&] { return DialogBoxIndirectParamA(nullptr, AsTemplate(good), notAWindow, TestDlgProc, 0); }, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.run(), c.result) << c.what;
}

// Closing a modal dialog gives the activation and the focus straight back
// to its owner: the program never stops being the active one, the desktop is
// told, and the next key reaches the owner without a click.
TEST_F(DialogTest, EndingAModalDialogHandsActivationAndFocusBackToItsOwner) {
  HWND owner = CreateWindowExA(0, "TOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                               nullptr, nullptr, nullptr, nullptr);
  made_.push_back(owner);
  SetActiveWindow(owner);
  windriver::Pump();
  ASSERT_EQ(GetFocus(), owner);
  std::vector<BYTE> bytes = FormTemplate(WS_VISIBLE);
  windriver::Script([] { windriver::PressKey(VK_ESCAPE); });
  g_ownerSaw.clear();
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, AsTemplate(bytes), owner, TestDlgProc, 0), IDCANCEL);
  // The owner is disabled before the dialog is made, which takes its focus;
  // the dialog's showing then takes the activation.
  const std::vector<std::pair<UINT, WPARAM>> expected{
      {WM_KILLFOCUS, 0}, {WM_ACTIVATE, WA_INACTIVE}, {WM_ACTIVATE, WA_ACTIVE}, {WM_SETFOCUS, 0}};
  std::vector<std::pair<UINT, WPARAM>> saw = g_ownerSaw;
  for (auto& m : saw)
    if (m.first != WM_ACTIVATE) m.second = 0;
  EXPECT_EQ(saw, expected);  // no WM_ACTIVATEAPP: the program stayed active
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
  if (auto* display = dynamic_cast<HeadlessWindowDisplay*>(&GetWindowDisplay())) {
    EXPECT_EQ(display->Active(), owner);
  }
  g_ownerSaw.clear();
  windriver::PressKey('A');
  EXPECT_EQ(g_ownerSaw, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'A'}}));

  // An owner that is itself a dialog gets its focused item back.
  HWND first = Modeless(bytes, owner);
  ASSERT_NE(first, nullptr);
  SetFocus(GetDlgItem(first, 105));
  windriver::Script([] { windriver::PressKey(VK_ESCAPE); });
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, AsTemplate(bytes), first, TestDlgProc, 0), IDCANCEL);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetFocus(), GetDlgItem(first, 105));
}

// A tool window that the program disabled while a modal box runs (a
// palette beside the main window) does not take the activation: a click on
// it, or the desktop's focus given to it, activates the box over its owner,
// which comes to the front.
TEST_F(DialogTest, ADisabledToolWindowHandsItsActivationToTheModalBoxOverItsOwner) {
  HWND owner = Owner();
  HWND tool = CreateWindowExA(WS_EX_TOOLWINDOW, "TStatic", "palette", WS_POPUP | WS_CAPTION | WS_VISIBLE, 520, 100,
                              160, 200, owner, nullptr, nullptr, nullptr);
  made_.push_back(tool);
  SetActiveWindow(owner);
  windriver::Pump();
  struct Case {
    const char* what;
    std::function<void()> reach;
  } cases[] = {
      {"a click on the tool window", [tool] { windriver::Click(tool, 20, 20); }},
      {"the desktop's focus given to it", [tool] { windriver::DesktopFocus(tool, true); }},
  };
  std::vector<BYTE> bytes = FormTemplate(WS_VISIBLE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnableWindow(tool, FALSE);  // as the program's windows are while a box runs
    HWND box = nullptr, activeAfter = nullptr;
    windriver::Script([&] {
      box = GetActiveWindow();
      // The desktop's focus went to another program, then the user comes
      // back through the tool window.
      windriver::DesktopFocus(box, false);
      c.reach();
      activeAfter = GetActiveWindow();
      PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, AsTemplate(bytes), owner, TestDlgProc, 0), IDCANCEL);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box, owner);
    EXPECT_EQ(activeAfter, box);
    EXPECT_FALSE(IsWindow(box));
    EnableWindow(tool, TRUE);
    windriver::ClearScript();
  }
}

// A picker running over the main window (which it disabled) opens a modal
// box and hides itself while the box runs.  Once another window of the
// program has come in front, a click on the disabled main window, or the
// desktop's focus given to it, brings the box forward, active and above
// every other window, though the window that owns it is hidden.
TEST_F(DialogTest, ADisabledWindowHandsItsActivationToTheModalBoxOfTheHiddenWindowItOwns) {
  HWND main = Owner();
  HWND other = CreateWindowExA(0, "TStatic", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 560, 100, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  made_.push_back(other);
  struct Case {
    const char* what;
    std::function<void()> reach;
  } cases[] = {
      {"a click on the main window", [main] { windriver::Click(main, 20, 20); }},
      {"the desktop's focus given to it", [main] { windriver::DesktopFocus(main, true); }},
  };
  std::vector<BYTE> bytes = FormTemplate(WS_VISIBLE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetActiveWindow(main);
    EnableWindow(main, FALSE);  // as the picker's own modal loop leaves it
    HWND picker = CreateWindowExA(0, "TStatic", "picker", WS_POPUP | WS_CAPTION | WS_VISIBLE, 150, 150, 200, 150, main,
                                  nullptr, nullptr, nullptr);
    made_.push_back(picker);
    windriver::Pump();
    ASSERT_EQ(GetActiveWindow(), picker);
    HWND box = nullptr, activeBefore = nullptr, activeAfter = nullptr, topAfter = nullptr;
    bool boxShown = false;
    windriver::Script([&] {
      box = GetActiveWindow();
      ShowWindow(picker, SW_HIDE);
      boxShown = IsWindowVisible(box) != FALSE;
      windriver::Click(other, 20, 20);
      activeBefore = GetActiveWindow();
      c.reach();
      activeAfter = GetActiveWindow();
      topAfter = GetTopWindow(nullptr);
      PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, AsTemplate(bytes), picker, TestDlgProc, 0), IDCANCEL);
    windriver::ClearScript();
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box, picker);
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(activeBefore, other);
    EXPECT_EQ(activeAfter, box);
    EXPECT_EQ(topAfter, box);
    DestroyWindow(picker);
    EnableWindow(main, TRUE);
  }
}

// A notice that disabled its owner while it showed (the backup notice at
// start-up) and enables it again as it goes, by EnableWindow or by taking
// WS_DISABLED off the owner's style, hands it the activation, as the end of
// a modal loop does: the owner hears the next key.
LRESULT CALLBACK_TNotice(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    HWND owner = GetWindow(hwnd, GW_OWNER);
    if (GetPropA(hwnd, "byStyle"))
      SetWindowLongPtrA(owner, GWL_STYLE, GetWindowLongPtrA(owner, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_DISABLED));
    else
      EnableWindow(owner, TRUE);
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(DialogTest, ANoticeThatEnablesItsOwnerAsItGoesHandsItTheActivation) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CALLBACK_TNotice;
  wc.lpszClassName = "TNotice";
  RegisterClassA(&wc);
  HWND owner = CreateWindowExA(0, "TOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                               nullptr, nullptr, nullptr);
  made_.push_back(owner);
  // A tool window of the owner that the program disabled too.
  HWND tool = CreateWindowExA(WS_EX_TOOLWINDOW, "TStatic", "palette", WS_POPUP | WS_CAPTION | WS_VISIBLE, 520, 100,
                              160, 200, owner, nullptr, nullptr, nullptr);
  made_.push_back(tool);
  for (bool byStyle : {false, true}) {
    SCOPED_TRACE(byStyle ? "the style bit taken off" : "EnableWindow");
    SetActiveWindow(owner);
    EnableWindow(owner, FALSE);
    EnableWindow(tool, FALSE);
    HWND notice = CreateWindowExA(0, "TNotice", "notice", WS_POPUP | WS_CAPTION, 150, 150, 200, 80, owner, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(notice, nullptr);
    if (byStyle) SetPropA(notice, "byStyle", reinterpret_cast<HANDLE>(1));
    ShowWindow(notice, SW_SHOW);
    windriver::Pump();
    ASSERT_EQ(GetActiveWindow(), notice);
    DestroyWindow(notice);
    windriver::Pump();
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);
    if (auto* display = dynamic_cast<HeadlessWindowDisplay*>(&GetWindowDisplay())) {
      EXPECT_EQ(display->Active(), owner);
    }
    g_ownerSaw.clear();
    windriver::PressKey('B');
    EXPECT_EQ(g_ownerSaw, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'B'}}));
    EnableWindow(tool, TRUE);
  }
  // A window that went without enabling its owner hands it nothing when the
  // owner is enabled later.
  HWND other = CreateWindowExA(0, "TStatic", "other", WS_POPUP | WS_CAPTION | WS_VISIBLE, 150, 150, 200, 80, owner,
                               nullptr, nullptr, nullptr);
  made_.push_back(other);
  EnableWindow(owner, FALSE);
  windriver::Pump();
  ASSERT_EQ(GetActiveWindow(), other);
  DestroyWindow(other);
  SetActiveWindow(nullptr);
  EnableWindow(owner, TRUE);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

}  // namespace
