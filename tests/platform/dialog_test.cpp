// The dialog manager with dialogs made from templates in memory: layout in
// dialog units, WM_INITDIALOG and its focus rule, keyboard navigation (Tab,
// groups, default button, Escape, mnemonics), the item functions, and modal
// loops (owner disabled, nesting, WM_QUIT passed on).  The items are small
// test classes standing in for buttons, labels and edits.
#include "platform/win/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/sjis.h"
#include "platform/host/host.h"
#include "platform/win/dialog_units.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/host_input.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/resource.h"
#include "platform/win/test_driver.h"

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

void RegisterTestClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::pair<const char*, WNDPROC> classes[] = {
      {"TButton", CALLBACK_TButton}, {"TStatic", CALLBACK_TStatic}, {"TEdit", CALLBACK_TEdit}};
  for (auto& [name, proc] : classes) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
  }
}

DialogItemTemplate Item(const char* cls, DWORD id, const char* text, DWORD style, short x, short y,
                        short cx, short cy) {
  DialogItemTemplate item;
  item.windowClass.text = SjisToUtf16(cls);
  item.title.text = SjisToUtf16(text);
  item.id = id;
  item.style = style | WS_CHILD | WS_VISIBLE;
  item.x = x, item.y = y, item.cx = cx, item.cy = cy;
  return item;
}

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
  EXPECT_EQ(GetNextDlgTabItem(d, nullptr, TRUE), GetDlgItem(d, IDCANCEL));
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
  });
  windriver::Script([&] { EndDialog(outerDialog, 66); });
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

}  // namespace
