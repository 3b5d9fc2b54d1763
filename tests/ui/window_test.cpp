// The keyboard hook through the platform's thread hooks and the input
// method, accelerator tables and pop-up menus of windows, and the window
// manager's message steps (accelerators, closed sheets, navigation).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/win/test_driver.h"
#include "tests/support/temp_dir.h"
#include "ui/dialog/dialog.h"
#include <cstring>

#include "platform/win/dialog_template.h"
#include "ui/sheet/prop_sheet.h"

namespace {

// Dialog 700 recording what reaches it: commands, key-downs and forwarded keys.
class KeyDialog : public DLG_CLASS {
 public:
  static KeyDialog* s_instance;
  std::vector<WORD> m_commands;
  std::vector<WPARAM> m_keyDowns;
  std::vector<WPARAM> m_forwarded;

  explicit KeyDialog(cWndManager* manager) : DLG_CLASS(700, nullptr, 1, manager) {
    s_instance = this;
    m_lpfnDlgProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
      return s_instance ? s_instance->WndProc(h, m, w, l) : 0;
    };
  }
  ~KeyDialog() override { DestroyModeless(); }
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN) m_keyDowns.push_back(wParam);
    if (message == uimsg::kForwardedKey) m_forwarded.push_back(wParam);
    HandleMessage(hwnd, message, wParam, lParam);
    return message == WM_INITDIALOG ? 1 : 0;
  }
  void OnCommand(WPARAM wParam, LPARAM lParam) override {
    DLG_CLASS::OnCommand(wParam, lParam);
    m_commands.push_back(static_cast<WORD>(wParam & 0xFFFF));
  }
};
KeyDialog* KeyDialog::s_instance = nullptr;

// Dialog 704 run modal: a note whose multi-line edit leaves Enter to the
// dialog.  OK and Cancel end it; it records them and the key-downs that
// reach the dialog window itself (the hook's copies).
class NoteDialog : public DLG_CLASS {
 public:
  static NoteDialog* s_instance;
  std::vector<WORD> m_buttons;
  std::vector<WPARAM> m_keyDowns;

  NoteDialog(WND_BASE_CLASS* parent, cWndManager* manager) : DLG_CLASS(704, parent, 1, manager) {
    s_instance = this;
    m_lpfnDlgProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
      if (!s_instance) return 0;
      if (m == WM_KEYDOWN) s_instance->m_keyDowns.push_back(w);
      s_instance->HandleMessage(h, m, w, l);
      return m == WM_INITDIALOG ? 1 : 0;
    };
  }
  ~NoteDialog() override { s_instance = nullptr; }
  void OnCommand(WPARAM wParam, LPARAM lParam) override {
    DLG_CLASS::OnCommand(wParam, lParam);
    const WORD id = static_cast<WORD>(wParam & 0xFFFF);
    if (id != IDOK && id != IDCANCEL) return;
    m_buttons.push_back(id);
    Close(id);
  }
};
NoteDialog* NoteDialog::s_instance = nullptr;

MSG KeyMessage(HWND hwnd, UINT key) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = WM_KEYDOWN;
  m.wParam = key;
  m.lParam = 1;
  return m;
}

class WindowFrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = std::make_unique<KeyDialog>(&manager_);
    dialog_->CreateModeless(0, 1);
    windriver::Pump();
    ASSERT_NE(dialog_->m_hWnd, nullptr);
    SetActiveWindow(dialog_->m_hWnd);
    windriver::Pump();
  }
  void TearDown() override {
    windriver::Compose("", 0);
    dialog_.reset();
    KeyDialog::s_instance = nullptr;
    UnhookKeyboard();
    windriver::Pump();
  }
  HWND Item(int id) const { return GetDlgItem(dialog_->m_hWnd, id); }
  cWndManager manager_;
  std::unique_ptr<KeyDialog> dialog_;
};

TEST_F(WindowFrameworkTest, TheDialogInstallsOneThreadHookThatSeesTypedKeys) {
  EXPECT_EQ(IsKeyboardHooked(), 1);
  SetFocus(Item(1002));
  struct Case {
    UINT key;
    bool forwarded;  // as message 2024 (else reposted as WM_KEYDOWN)
  };
  const Case cases[] = {{VK_F3, true}, {VK_DOWN, true}, {VK_DELETE, true}, {'A', false}, {VK_F9, false}};
  for (const Case& c : cases) {
    dialog_->m_keyDowns.clear();
    dialog_->m_forwarded.clear();
    windriver::PressKey(c.key);
    // Either way the dialog's key handling sees the key exactly once.
    ASSERT_EQ(dialog_->m_keyDowns.size(), 1u) << c.key;
    EXPECT_EQ(dialog_->m_keyDowns[0], c.key);
    EXPECT_EQ(dialog_->m_forwarded.size(), c.forwarded ? 1u : 0u) << c.key;
  }
  // Tab is never posted to the dialog.
  dialog_->m_keyDowns.clear();
  windriver::PressKey(VK_TAB);
  EXPECT_TRUE(dialog_->m_keyDowns.empty());
  // A second dialog only sets its property; one hook stays.
  UnhookKeyboard();
  EXPECT_EQ(IsKeyboardHooked(), 0);
}

TEST_F(WindowFrameworkTest, ACompositionKeepsKeysFromTheForwardedRoute) {
  SetFocus(Item(1002));
  windriver::Compose("\xe3\x81\x8b", 1);  // か being composed
  dialog_->m_forwarded.clear();
  dialog_->m_keyDowns.clear();
  windriver::PressKey(VK_SPACE);
  EXPECT_TRUE(dialog_->m_forwarded.empty());
  ASSERT_EQ(dialog_->m_keyDowns.size(), 1u);  // reposted instead
  // Enter belongs to the input method while it composes.
  dialog_->m_keyDowns.clear();
  windriver::PressKey(VK_RETURN);
  EXPECT_TRUE(dialog_->m_keyDowns.empty());
  windriver::Compose("", 0);
  windriver::PressKey(VK_RETURN);
  EXPECT_EQ(dialog_->m_keyDowns.size(), 1u);
}

// Ctrl+Enter in a modal dialog's multi-line edit that leaves Enter to the
// dialog: the hook posts the dialog a copy of the Enter (a modal dialog gets
// copies while Ctrl is held), and neither the key nor its copy presses OK;
// the line breaks and the dialog stays open.
TEST_F(WindowFrameworkTest, CtrlEnterInAModalDialogsMultiLineEditBreaksTheLine) {
  NoteDialog note(dialog_.get(), &manager_);
  HWND shown = nullptr;
  bool openAfterKey = false;
  std::string text;
  windriver::Script([&] {
    shown = GetActiveWindow();
    HWND edit = GetDlgItem(shown, 1005);
    SetFocus(edit);
    windriver::TypeText("ab");
    windriver::KeyDown(VK_CONTROL);
    windriver::PressKey(VK_RETURN);
    windriver::KeyUp(VK_CONTROL);
    openAfterKey = IsWindowVisible(shown) != FALSE;
    windriver::TypeText("cd");
    char buffer[64] = {0};
    GetWindowTextA(edit, buffer, sizeof buffer);
    text = buffer;
    PostMessageA(shown, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(note.DoModal(0), IDCANCEL);
  windriver::ClearScript();
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown, dialog_->m_hWnd);
  EXPECT_TRUE(openAfterKey);
  EXPECT_EQ(text, "ab\r\ncd");
  EXPECT_EQ(note.m_buttons, (std::vector<WORD>{IDCANCEL}));
  // The copy of the Enter reached the dialog's key handling.
  EXPECT_EQ(std::count(note.m_keyDowns.begin(), note.m_keyDowns.end(), WPARAM{VK_RETURN}), 1);
}

int g_nEscapes = 0;
LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE) ++g_nEscapes;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A top-level window of the program without a hook object; it counts the
// Escapes it gets.
HWND PlainWindow(int width, int height) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &PlainProc;
  wc.lpszClassName = "UiPlainWindow";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "UiPlainWindow", "plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width, height, nullptr,
                         nullptr, nullptr, nullptr);
}

TEST_F(WindowFrameworkTest, EscapeIsSwallowedInWindowsWithoutHookUnlessComposing) {
  HWND plain = PlainWindow(100, 80);
  ASSERT_NE(plain, nullptr);
  SetActiveWindow(plain);
  SetFocus(plain);
  windriver::Pump();
  g_nEscapes = 0;
  windriver::PressKey(VK_ESCAPE);
  EXPECT_EQ(g_nEscapes, 0);
  windriver::Compose("\xe3\x81\x8b", 1);
  windriver::PressKey(VK_ESCAPE);
  EXPECT_EQ(g_nEscapes, 1);
  windriver::Compose("", 0);
  DestroyWindow(plain);
}

// A combo box's open list in a window without a hook takes Escape, which
// closes it (the field of a CBS_DROPDOWN has the focus then); Escape with
// the list closed is swallowed as before.
TEST_F(WindowFrameworkTest, EscapeClosesAnOpenComboListInAWindowWithoutHook) {
  for (DWORD style : {DWORD{CBS_DROPDOWNLIST}, DWORD{CBS_DROPDOWN}}) {
    SCOPED_TRACE(style == CBS_DROPDOWN ? "with an edit field" : "a drop-down list");
    HWND plain = PlainWindow(200, 160);
    ASSERT_NE(plain, nullptr);
    HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, 5, 5, 120, 100,
                                 plain, nullptr, nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    for (const char* text : {"one", "two", "three"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SetActiveWindow(plain);
    SetFocus(combo);
    windriver::Pump();
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    g_nEscapes = 0;
    windriver::PressKey(VK_ESCAPE);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    windriver::PressKey(VK_ESCAPE);
    EXPECT_EQ(g_nEscapes, 0);
    EXPECT_TRUE(IsWindow(plain));
    DestroyWindow(plain);
  }
}

// Ctrl pressed in a hooked modeless dialog and let go while another window
// had the keys: the next key typed in the dialog is no Ctrl chord, so the
// hook posts it to the dialog as a plain key (a modeless dialog gets no
// copies while Ctrl is held).
TEST_F(WindowFrameworkTest, ACtrlLetGoInAnotherWindowIsLetGoForTheHookedDialog) {
  HWND other = PlainWindow(100, 80);
  ASSERT_NE(other, nullptr);
  HWND d = dialog_->m_hWnd;
  SetFocus(Item(1002));
  windriver::KeyDown(VK_CONTROL);
  ASSERT_EQ(g_bCtrlDown, 1);
  windriver::Click(other, 10, 10);
  ASSERT_EQ(GetActiveWindow(), other);
  windriver::KeyUp(VK_CONTROL);
  windriver::Click(d, 2, 2);
  ASSERT_EQ(GetActiveWindow(), d);
  SetFocus(Item(1002));
  dialog_->m_keyDowns.clear();
  windriver::PressKey('A');
  EXPECT_EQ(dialog_->m_keyDowns, (std::vector<WPARAM>{'A'}));
  EXPECT_EQ(g_bCtrlDown, 0);
  DestroyWindow(other);
}

// The boxes that run a modal loop of their own are no windows of the
// editor: Escape typed in them reaches them and cancels them, as it does
// anywhere else on the desktop.
TEST_F(WindowFrameworkTest, EscapeCancelsAFileChooserAndAMessageBox) {
  // The boxes shown as the platform's dialogs: the dialog is made again on
  // a host that shows them.
  dialog_.reset();
  InstallHost(std::make_unique<HeadlessBackend>());
  HeadlessBackend* host = GetHeadlessBackend();
  ASSERT_NE(host, nullptr);
  host->ShowBoxesAsDialogs(true);
  dialog_ = std::make_unique<KeyDialog>(&manager_);
  dialog_->CreateModeless(0, 1);
  windriver::Pump();
  HWND owner = dialog_->m_hWnd;
  ASSERT_NE(owner, nullptr);
  SetActiveWindow(owner);
  struct Case {
    const char* what;
    std::function<bool()> run;  // true when the box was cancelled
  } cases[] = {
      {"the save chooser",
       [&] {
         host->ScriptChooser(ChooserAnswer{ChooserAnswer::ShowDialog, {}});
         char name[MAX_PATH] = "stage.stg";
         OPENFILENAMEA o{};
         o.lStructSize = sizeof o;
         o.hwndOwner = owner;
         o.lpstrFilter = "Stage (*.stg)\0*.stg\0";
         o.lpstrFile = name;
         o.nMaxFile = sizeof name;
         o.Flags = OFN_NOCHANGEDIR;
         return !GetSaveFileNameA(&o);
       }},
      {"a question with Cancel",
       [&] { return MessageBoxA(owner, "Save the stage?", "Question", MB_OKCANCEL) == IDCANCEL; }},
      {"a notice with OK alone", [&] { return MessageBoxA(owner, "Saved.", "Notice", MB_OK) == IDOK; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool stayed = false;
    windriver::Script([] { windriver::PressKey(VK_ESCAPE); });
    // A box that Escape did not end is ended by its close command, so that
    // the test goes on.
    windriver::Script([&stayed, owner] {
      HWND box = GetActiveWindow();
      if (box == owner || !box) return;
      stayed = true;
      PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_TRUE(c.run());
    EXPECT_FALSE(stayed) << "Escape did not reach the box";
    windriver::ClearScript();
  }
}

TEST_F(WindowFrameworkTest, AcceleratorsOfTheActiveWindowAndOfTheFocusedControl) {
  EXPECT_EQ(dialog_->AddAccelerators(dialog_->m_hWnd, 710), 1);
  EXPECT_EQ(dialog_->AddAccelerators(Item(1002), 711), 2);
  EXPECT_EQ(dialog_->AddAccelerators(dialog_->m_hWnd, 999), 3);  // no such table: a null entry
  EXPECT_EQ(dialog_->m_Accels[2].hAccel, nullptr);
  struct Case {
    UINT key;
    int focus;  // item with the focus
    int consumed;
    WORD command;  // 0: none
  };
  // The control's table comes second, so F6 reaches it only when the
  // dialog's own table did not take it first; F5 works anywhere.
  const Case cases[] = {{VK_F5, 1005, 1, 2001}, {VK_F6, 1005, 1, 2002}, {VK_F6, 1002, 1, 2002},
                        {'Z', 1002, 0, 0}};
  // (The manager's later step, dialog navigation, takes every message of the
  // dialog; the accelerator step is looked at alone.)
  for (const Case& c : cases) {
    SetFocus(Item(c.focus));
    dialog_->m_commands.clear();
    MSG m = KeyMessage(GetFocus(), c.key);
    EXPECT_EQ(dialog_->TranslateAccelerators(&m), c.consumed) << c.key;
    windriver::Pump();
    if (c.command) {
      ASSERT_EQ(dialog_->m_commands.size(), 1u) << c.key;
      EXPECT_EQ(dialog_->m_commands[0], c.command);
    } else {
      EXPECT_TRUE(dialog_->m_commands.empty());
    }
  }
  // The control's table alone: only while the control has the focus.
  dialog_->m_Accels.erase(dialog_->m_Accels.begin());
  SetFocus(Item(1005));
  MSG m = KeyMessage(GetFocus(), VK_F6);
  EXPECT_EQ(dialog_->TranslateAccelerators(&m), 0);
  SetFocus(Item(1002));
  m = KeyMessage(GetFocus(), VK_F6);
  EXPECT_EQ(manager_.PreTranslateMessage(&m), 1);
  windriver::Pump();
  ASSERT_FALSE(dialog_->m_commands.empty());
  EXPECT_EQ(dialog_->m_commands.back(), 2003);
  // Nothing applies while the window is not the active one.
  SetActiveWindow(nullptr);
  m = KeyMessage(Item(1002), VK_F6);
  EXPECT_EQ(dialog_->TranslateAccelerators(&m), 0);
}

// The tooltip windows a window owns, each with its number of tools.
std::vector<LRESULT> OwnedTooltips(HWND owner) {
  struct Found {
    HWND owner;
    std::vector<LRESULT> tools;
  } found{owner, {}};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM data) -> BOOL {
        auto* f = reinterpret_cast<Found*>(data);
        char name[64] = {0};
        GetClassNameA(hwnd, name, sizeof name);
        if (std::strcmp(name, TOOLTIPS_CLASSA) == 0 && GetWindow(hwnd, GW_OWNER) == f->owner)
          f->tools.push_back(SendMessageA(hwnd, TTM_GETTOOLCOUNT, 0, 0));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found.tools;
}

TOOLBAR_BUTTON ToolbarButton(int image, int command, BYTE style, const char* tip) {
  TOOLBAR_BUTTON b{};
  b.button.iBitmap = image;
  b.button.idCommand = command;
  b.button.fsState = style == TBSTYLE_SEP ? 0 : TBSTATE_ENABLED;
  b.button.fsStyle = style;
  b.tip = tip;
  return b;
}

// A bitmap file of `colours.size()` 16 x 15 images on a magenta ground, each
// with a 4 x 4 square of its colour at (6, 5); 24 bits, rows bottom-up.
std::vector<uint8_t> ImageStripFile(const std::vector<COLORREF>& colours) {
  const int width = 16 * static_cast<int>(colours.size()), height = 15;
  const int row = (width * 3 + 3) / 4 * 4;
  testsupport::Bytes b;
  b.raw("BM").u32(54 + row * height).u32(0).u32(54);
  b.u32(40).i32(width).i32(height).u16(1).u16(24).u32(0).u32(row * height).u32(2835).u32(2835).u32(0).u32(0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const int ix = x % 16;
      const COLORREF c = (ix >= 6 && ix < 10 && y >= 5 && y < 9) ? colours[static_cast<size_t>(x / 16)] : RGB(255, 0, 255);
      b.u8(GetBValue(c)).u8(GetGValue(c)).u8(GetRValue(c));
    }
    for (int pad = width * 3; pad < row; ++pad) b.u8(0);
  }
  return b.data();
}

TEST_F(WindowFrameworkTest, ToolbarButtonsTakeTheirImagesAndATooltipEach) {
  testsupport::ScopedTempDir dir;
  testsupport::WriteHostFile(dir.path() + "/e_bmp/ToolBar_Palette.bmp",
                             ImageStripFile({RGB(255, 0, 0), RGB(0, 160, 0)}));
  testsupport::WriteHostFile(dir.path() + "/e_bmp/Broken.bmp", {'B', 'M', 1, 2, 3});
  InitCommonControls();
  HWND window = dialog_->m_hWnd;
  dialog_->m_hToolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS, 0, 0,
                                        0, 0, window, reinterpret_cast<HMENU>(124), nullptr, nullptr);
  ASSERT_NE(dialog_->m_hToolbar, nullptr);
  HWND toolbar = dialog_->m_hToolbar;

  TOOLBAR_BUTTON standard[] = {
      ToolbarButton(STD_FILENEW, 40079, TBSTYLE_BUTTON, "新規作成"),
      ToolbarButton(STD_FILEOPEN, 40074, TBSTYLE_BUTTON, "開く"),
      ToolbarButton(3, 0, TBSTYLE_SEP, ""),
  };
  dialog_->AddToolbarButtons(standard, 3);
  // The standard images are the toolbar's first: the buttons keep their
  // indices, separators are not moved.
  EXPECT_EQ(standard[0].button.iBitmap, STD_FILENEW);
  EXPECT_EQ(standard[2].button.iBitmap, 3);

  TOOLBAR_BUTTON palette[] = {
      ToolbarButton(0, 40048, TBSTYLE_CHECKGROUP, "ブロックパレット"),
      ToolbarButton(1, 40049, TBSTYLE_CHECKGROUP, "キャラパレット"),
  };
  dialog_->AddToolbarBitmapButtons(palette, 2, "e_bmp\\ToolBar_Palette.bmp");
  // The file's images come after the fifteen standard ones.
  EXPECT_EQ(palette[0].button.iBitmap, 15);
  EXPECT_EQ(palette[1].button.iBitmap, 16);

  // A file that cannot be loaded adds nothing and leaves the records alone.
  for (const char* path : {"e_bmp\\Missing.bmp", "e_bmp\\Broken.bmp"}) {
    TOOLBAR_BUTTON none[] = {ToolbarButton(0, 40081, TBSTYLE_BUTTON, "テストプレイ")};
    dialog_->AddToolbarBitmapButtons(none, 1, path);
    EXPECT_EQ(none[0].button.iBitmap, 0) << path;
  }

  windriver::Pump();
  struct Expected {
    int command;
    int image;
    BYTE style;
  };
  const Expected expected[] = {{40079, STD_FILENEW, TBSTYLE_BUTTON},
                               {40074, STD_FILEOPEN, TBSTYLE_BUTTON},
                               {0, 3, TBSTYLE_SEP},
                               {40048, 15, TBSTYLE_CHECKGROUP},
                               {40049, 16, TBSTYLE_CHECKGROUP}};
  ASSERT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), 5);
  for (int i = 0; i < 5; ++i) {
    TBBUTTON b{};
    ASSERT_TRUE(SendMessageA(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b)));
    EXPECT_EQ(b.idCommand, expected[i].command) << i;
    EXPECT_EQ(b.iBitmap, expected[i].image) << i;
    EXPECT_EQ(b.fsStyle, expected[i].style) << i;
  }
  // The file's second image (the green square) on the last button.
  RECT last{};
  SendMessageA(toolbar, TB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&last));
  EXPECT_EQ(windriver::PixelAt(toolbar, last.left + 3 + 7, last.top + 3 + 6), 0x00A000u);
  // One tooltip window with one tool for every record added.
  EXPECT_EQ(OwnedTooltips(window), std::vector<LRESULT>(5, 1));
  // Pressing a button reaches the window as its command (the toolbar over
  // the test dialog's items).
  SetWindowPos(toolbar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  RECT open{};
  SendMessageA(toolbar, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&open));
  dialog_->m_commands.clear();
  windriver::Click(toolbar, (open.left + open.right) / 2, (open.top + open.bottom) / 2);
  ASSERT_EQ(dialog_->m_commands.size(), 1u);
  EXPECT_EQ(dialog_->m_commands[0], 40074);
}

TEST_F(WindowFrameworkTest, TrackPopupOpensAtTheLastMousePositionAndReturnsTheChoice) {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 31, "\x90\xd8\x82\xe8\x8e\xe6\x82\xe8");  // 切り取り
  AppendMenuA(menu, MF_STRING, 32, "\x83\x52\x83\x73\x81\x5b");          // コピー
  dialog_->m_ptPopup = POINT{60, 70};
  RECT at{};
  windriver::Script([&] {
    HWND popup = nullptr;
    EnumWindows(
        [](HWND w, LPARAM lp) {
          char cls[16] = {};
          GetClassNameA(w, cls, sizeof cls);
          if (std::string(cls) == "#32768") *reinterpret_cast<HWND*>(lp) = w;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&popup));
    if (popup) GetWindowRect(popup, &at);
  });
  windriver::Script([] { windriver::PressKey(VK_DOWN); });
  windriver::Script([] { windriver::PressKey(VK_DOWN); });
  windriver::Script([] { windriver::PressKey(VK_RETURN); });
  dialog_->m_commands.clear();
  EXPECT_TRUE(dialog_->TrackPopup(menu));
  windriver::ClearScript();
  windriver::Pump();
  EXPECT_EQ(at.left, 60);
  EXPECT_EQ(at.top, 70);
  ASSERT_EQ(dialog_->m_commands.size(), 1u);
  EXPECT_EQ(dialog_->m_commands[0], 32);
  DestroyMenu(menu);
}

// A stand-in for the property sheet window: it answers the current page
// (null once "closed") and whether a message was one of its dialog messages.
LRESULT SheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == uimsg::kPsmGetCurrentPageHwnd) return GetWindowLongPtrA(hwnd, GWLP_USERDATA);
  if (message == uimsg::kPsmIsDialogMessage) {
    auto* m = reinterpret_cast<MSG*>(lParam);
    return m && m->hwnd == hwnd ? 1 : 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class TestSheet : public cPropSheet {
 public:
  static int s_nDeleted;
  TestSheet(cWndManager* manager, TestSheet** slot) : cPropSheet(1, nullptr, manager) {
    m_lpListKey = this;
    manager->AddSheet(this, slot);
    m_hSheetWnd = CreateWindowExA(0, "UiTestSheet", "sheet", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 120, 90,
                                  nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrA(m_hSheetWnd, GWLP_USERDATA, 1);  // a page is current
  }
  ~TestSheet() override {
    ++s_nDeleted;
    if (m_hSheetWnd) DestroyWindow(m_hSheetWnd);
  }
  void CloseByUser() { SetWindowLongPtrA(m_hSheetWnd, GWLP_USERDATA, 0); }
};
int TestSheet::s_nDeleted = 0;

TEST_F(WindowFrameworkTest, ClosedSheetsAreReleasedOnePerMessage) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &SheetProc;
  wc.lpszClassName = "UiTestSheet";
  RegisterClassA(&wc);
  TestSheet::s_nDeleted = 0;
  TestSheet* first = nullptr;
  TestSheet* second = nullptr;
  first = new TestSheet(&manager_, &first);
  second = new TestSheet(&manager_, &second);
  ASSERT_EQ(manager_.m_vecSheet.size(), 2u);
  HWND firstWnd = first->m_hSheetWnd;

  // Sheet windows hide, show, disable and enable with the modeless windows.
  manager_.ShowAll(0);
  EXPECT_FALSE(IsWindowVisible(firstWnd));
  manager_.ShowAll(1);
  EXPECT_TRUE(IsWindowVisible(firstWnd));
  manager_.EnableAll(0);
  EXPECT_TRUE(GetWindowLongPtrA(firstWnd, GWL_STYLE) & WS_DISABLED);
  manager_.EnableAll(1);
  EXPECT_FALSE(GetWindowLongPtrA(firstWnd, GWL_STYLE) & WS_DISABLED);

  // A message meant for an open sheet is its dialog message.
  MSG forSheet = KeyMessage(second->m_hSheetWnd, 'A');
  EXPECT_EQ(manager_.PreTranslateMessage(&forSheet), 1);

  first->CloseByUser();
  second->CloseByUser();
  MSG any = KeyMessage(dialog_->m_hWnd, 'Q');
  EXPECT_EQ(manager_.PreTranslateMessage(&any), 1);  // whatever the message, it is consumed
  EXPECT_EQ(first, nullptr);
  EXPECT_FALSE(IsWindow(firstWnd));
  EXPECT_EQ(TestSheet::s_nDeleted, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(manager_.PreTranslateMessage(&any), 1);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(TestSheet::s_nDeleted, 2);
  EXPECT_TRUE(manager_.m_vecSheet.empty());
  MSG elsewhere = KeyMessage(nullptr, 'Q');
  EXPECT_EQ(manager_.PreTranslateMessage(&elsewhere), 0);
}

TEST_F(WindowFrameworkTest, AClosedSheetWhoseSlotIsEmptyOnlyLosesItsWindow) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &SheetProc;
  wc.lpszClassName = "UiTestSheet";
  RegisterClassA(&wc);
  TestSheet* slot = nullptr;
  TestSheet* sheet = new TestSheet(&manager_, &slot);  // not stored in its slot
  HWND hwnd = sheet->m_hSheetWnd;
  sheet->CloseByUser();
  MSG any = KeyMessage(dialog_->m_hWnd, 'Q');
  EXPECT_EQ(manager_.PreTranslateMessage(&any), 1);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(sheet->m_hSheetWnd, nullptr);
  EXPECT_EQ(manager_.m_vecSheet.size(), 1u);
  MSG elsewhere = KeyMessage(nullptr, 'Q');
  EXPECT_EQ(manager_.PreTranslateMessage(&elsewhere), 0);
  delete sheet;
  EXPECT_TRUE(manager_.m_vecSheet.empty());
}

}  // namespace

namespace {

TEST(SheetTemplates, ScaledByTheRatesOnly) {
  struct Case {
    double rateX, rateY;
    short cx, cy;
    short scaledX, scaledY;
  };
  const Case cases[] = {
      {1.0, 1.0, 200, 100, 200, 100},          // unchanged, byte for byte
      {393.0 / 420.0, 1.0, 200, 100, 187, 100},  // truncated toward zero
      {1.0, 235.0 / 200.0, 200, 100, 200, 117},
  };
  for (const Case& c : cases) {
    g_dSheetRateX = c.rateX;
    g_dSheetRateY = c.rateY;
    unsigned char bytes[64] = {0};
    DLGTEMPLATE header{0x80C80040u, 0, 1, 5, 6, c.cx, c.cy};
    std::memcpy(bytes, &header, sizeof header);
    unsigned char before[64];
    std::memcpy(before, bytes, sizeof bytes);
    ScalePageTemplate(bytes, sizeof bytes);
    DLGTEMPLATE after{};
    std::memcpy(&after, bytes, sizeof after);
    EXPECT_EQ(after.cx, c.scaledX);
    EXPECT_EQ(after.cy, c.scaledY);
    EXPECT_EQ(after.x, 5);
    EXPECT_EQ(after.style, header.style);
    EXPECT_EQ(std::memcmp(bytes + sizeof header, before + sizeof header, sizeof bytes - sizeof header), 0);
  }
  g_dSheetRateX = g_dSheetRateY = 1.0;
  ScalePageTemplate(nullptr, 0);  // nothing to scale
}

}  // namespace
