// The dialog class with controls registered from a resource dialog: data
// to controls and back, command routing, forwarded keys and the text edit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/program.h"
#include "platform/win/test_driver.h"
#include "tests/ui/registered_ids.h"
#include "ui/controls/text.h"
#include "ui/dialog/dialog.h"
#include "ui/window/message_names.h"

namespace {

// Record holds the fields bound to the two check boxes and the two text edits of dialog 700.
struct Record {
  int enabled = 0;
  std::int8_t signedFlag = 0;
  cString name;
  cString memo;
};

class TestDialog : public DLG_CLASS {
 public:
  static TestDialog* s_instance;
  Record* m_lpRecord;
  cVector<CTRL_ENTRY<CTRL_STATIC_CLASS, CTRL_ID_PARAM>> m_vStatic;
  cVector<CTRL_ENTRY<CTRL_BUTTON_CLASS, CTRL_ID_PARAM>> m_vButton;
  cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<int>, CTRL_CHECK_PARAM<int>>> m_vCheck;
  cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<std::int8_t>, CTRL_CHECK_PARAM<std::int8_t>>> m_vCheck8;
  cVector<CTRL_ENTRY<CTRL_TEXT_CLASS, CTRL_TEXT_PARAM>> m_vText;
  std::vector<std::pair<WORD, WORD>> m_commands;  // (id, change id)
  std::vector<WPARAM> m_keys;

  // Edit 1002 takes one line of at most 12 characters, as the tests below show; the static and the
  // button are bound by id only.
  TestDialog(Record* record, cWndManager* manager) : DLG_CLASS(700, nullptr, 1, manager), m_lpRecord(record) {
    s_instance = this;
    m_lpfnDlgProc = &TestDialog::DlgProc;
    m_vStatic.resize(1);
    m_vStatic[0].m_Param.Set(1000);
    m_vButton.resize(1);
    m_vButton[0].m_Param.Set(1001);
    m_vCheck.resize(1);
    m_vCheck[0].m_Param.Set(1003, &record->enabled);
    m_vCheck8.resize(1);
    m_vCheck8[0].m_Param.Set(1004, &record->signedFlag);
    m_vText.resize(2);
    m_vText[0].m_Param.Set(1002, &record->name, 12, 1);
    // Three lines of four characters.
    m_vText[1].m_Param = CTRL_TEXT_PARAM{1005, &record->memo, 0, 4, 3, 1};
  }
  ~TestDialog() override { DestroyModeless(); }

  static INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return s_instance ? s_instance->WndProc(hwnd, message, wParam, lParam) : 0;
  }
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    HandleMessage(hwnd, message, wParam, lParam);
    return message == WM_INITDIALOG ? 1 : 0;
  }
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override {
    DLG_CLASS::OnInitDialog(wParam, lParam);
    RegisterControls(m_vStatic);
    RegisterControls(m_vButton);
    RegisterControls(m_vCheck);
    RegisterControls(m_vCheck8);
    RegisterControls(m_vText);
    DataToControls();
    m_bInit = 1;
  }
  // AcceptCommand filters first; each command that passes is logged with its IsControlChange
  // result, and then the list is redrawn.
  void OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (!AcceptCommand(wParam)) return;
    DLG_CLASS::OnCommand(wParam, lParam);
    m_commands.emplace_back(static_cast<WORD>(wParam & 0xFFFF), IsControlChange(wParam));
    RedrawList();
  }
  // Each WM_KEYDOWN is logged before the base class handles it, so tests can see keys that reach
  // the dialog in any form, including forwarded ones.
  int HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN) m_keys.push_back(wParam);
    return DLG_CLASS::HandleMessage(hwnd, message, wParam, lParam);
  }
};
TestDialog* TestDialog::s_instance = nullptr;

class FrameworkDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // g_bErrorStop is global and a failed lookup sets it, so it is reset both before and after
    // each test. The dialog is only constructed here; each test calls Open() to create its window.
    g_bErrorStop = false;
    dialog_ = std::make_unique<TestDialog>(&record_, &manager_);
  }
  void TearDown() override {
    dialog_.reset();
    TestDialog::s_instance = nullptr;
    windriver::Pump();
    g_bErrorStop = false;
  }
  HWND Open() {
    dialog_->CreateModeless(0, 1);
    windriver::Pump();
    return dialog_->m_hWnd;
  }
  std::string ItemText(int id) {
    char buffer[512] = {0};
    GetDlgItemTextA(dialog_->m_hWnd, id, buffer, sizeof buffer);
    return buffer;
  }
  Record record_;
  cWndManager manager_;
  std::unique_ptr<TestDialog> dialog_;
};

// m_vecCtrl lists the controls in RegisterControls order, six in all. The lookup of 65536 + 1003
// succeeds because ids are compared on their low 16 bits only.
TEST_F(FrameworkDialogTest, RegistersEveryControlInOrderAndFindsEachId) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(dialog_->m_vecCtrl.size(), 6u);
  const int kinds[] = {kCtrlStatic, kCtrlButton, kCtrlCheck, kCtrlCheck, kCtrlText, kCtrlText};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(dialog_->m_vecCtrl[i]->m_nCtrlKind, kinds[i]);
    EXPECT_NE(dialog_->m_vecCtrl[i]->m_hWnd, nullptr) << i;
  }
  // Every registered id is found; ids compare on 16 bits.
  EXPECT_NE(FindControl(dialog_->m_vStatic, 1000), nullptr);
  EXPECT_NE(FindControl(dialog_->m_vButton, 1001), nullptr);
  EXPECT_NE(FindControl(dialog_->m_vCheck, 65536 + 1003), nullptr);
  EXPECT_NE(FindControl(dialog_->m_vCheck8, 1004), nullptr);
  EXPECT_NE(FindControl(dialog_->m_vText, 1002), nullptr);
  EXPECT_NE(FindControl(dialog_->m_vText, 1005), nullptr);
  ExpectEveryRegisteredIdFound(*dialog_);
  EXPECT_FALSE(g_bErrorStop);
  EXPECT_EQ(manager_.m_vecWnd.size(), 1u);
}

// Looking up a text edit's id among the check boxes must return null, set g_bErrorStop and raise
// the close-request count by exactly one.
TEST_F(FrameworkDialogTest, MissingIdSetsTheErrorStopAndAsksToClose) {
  ASSERT_NE(Open(), nullptr);
  const int before = GetCloseRequestCount();
  EXPECT_EQ(FindControl(dialog_->m_vCheck, 1002), nullptr);  // a text edit's id, not a check box's
  EXPECT_TRUE(g_bErrorStop);
  EXPECT_EQ(GetCloseRequestCount(), before + 1);
}

TEST_F(FrameworkDialogTest, CheckBoxesMoveDataBothWays) {
  struct Case {
    int enabled;
    std::int8_t signedFlag;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
  ASSERT_NE(Open(), nullptr);
  for (const Case& c : cases) {
    record_.enabled = c.enabled;
    record_.signedFlag = c.signedFlag;
    dialog_->DataToControls();
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog_->m_hWnd, 1003), BM_GETCHECK, 0, 0), c.enabled);
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog_->m_hWnd, 1004), BM_GETCHECK, 0, 0), c.signedFlag);
    // Back: the item states are stored into the record.
    record_.enabled = 7;
    record_.signedFlag = 7;
    dialog_->ControlsToData();
    EXPECT_EQ(record_.enabled, c.enabled);
    EXPECT_EQ(record_.signedFlag, c.signedFlag);
  }
  // While DataToControls runs, nothing is stored back.
  dialog_->m_bUpdating = 1;
  record_.enabled = 5;
  dialog_->ControlsToData();
  EXPECT_EQ(record_.enabled, 5);
  dialog_->m_bUpdating = 0;
}

// Text longer than 12 characters is shown cut to 12; storing it back then puts the cut text in
// both the record and m_strLast.
TEST_F(FrameworkDialogTest, TextEditMovesDataBothWays) {
  struct Case {
    const char* bound;
    const char* shown;
  };
  const Case cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"\x83\x41\x83\x43", "\x83\x41\x83\x43"},  // two double-byte characters
      {"123456789012", "123456789012"},          // exactly the 12-character limit
      {"1234567890123", "123456789012"},         // too long: shown cut, never refused
  };
  ASSERT_NE(Open(), nullptr);
  for (const Case& c : cases) {
    record_.name = c.bound;
    dialog_->DataToControls();
    EXPECT_EQ(ItemText(1002), c.shown) << c.bound;
    record_.name = "x";
    dialog_->ControlsToData();
    EXPECT_EQ(std::string(record_.name.GetStr()), c.shown) << c.bound;
    EXPECT_EQ(std::string(dialog_->m_vText[0].m_Ctrl.m_strLast.GetStr()), c.shown);
  }
}

// A user's change: the item gets the new text and caret, then the edit's
// change handler runs as on EN_UPDATE.
struct EditCase {
  int id;
  const char* before;  // what the control last accepted
  const char* typed;   // the item text after the user's change
  int caret;
  const char* after;   // item text and accepted text after the handler
  int caretAfter;
};

// Each case loads before, puts in the typed text and caret as a user would, then runs OnChange. In
// the memo, "abcde" with the caret at 5 carries "e" to a new line, giving "abcd\r\ne", and the
// caret moves past the inserted "\r\n" to 7. A refusal restores the previous text; in the last
// case the caret ends at 10, the length of the restored text.
TEST_F(FrameworkDialogTest, TextEditReflowsAndRefuses) {
  const EditCase cases[] = {
      // One line of 12 characters: a 13th makes a second line, refused.
      {1002, "123456789012", "1234567890123", 13, "123456789012", 12},
      {1002, "12345678901", "123456789012", 12, "123456789012", 12},
      // Twelve double-byte characters fit.
      {1002, "",
       "\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0", 24,
       "\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0", 24},
      // Enter in a one-line edit is refused.
      {1002, "abcd", "ab\r\ncd", 4, "abcd", 4},
      {1002, "a", "", 0, "", 0},
      // Three lines of four: an overlong line carries its end down.
      {1005, "abcd", "abcde", 5, "abcd\r\ne", 7},
      {1005, "abcd\r\nef", "abcdX\r\nef", 5, "abcd\r\nXef", 7},
      {1005, "abcd\r\nefgh", "abcd\r\nXefgh", 7, "abcd\r\nXefg\r\nh", 7},
      // A carry out of the third line makes a fourth: refused.
      {1005, "abcd\r\nefgh\r\nijkl", "Xabcd\r\nefgh\r\nijkl", 1, "abcd\r\nefgh\r\nijkl", 1},
      {1005, "ab\r\ncd\r\nef", "ab\r\ncd\r\nef\r\n", 12, "ab\r\ncd\r\nef", 10},
  };
  HWND d = Open();
  ASSERT_NE(d, nullptr);
  for (const EditCase& c : cases) {
    auto* entry = FindControl(dialog_->m_vText, static_cast<unsigned>(c.id));
    ASSERT_NE(entry, nullptr);
    CTRL_TEXT_CLASS& edit = entry->m_Ctrl;
    edit.SetText(c.before);
    ASSERT_EQ(std::string(edit.m_strLast.GetStr()), c.before);
    // m_bBusy keeps the handler from running on the notifications that SetWindowTextA raises, so
    // OnChange runs once on the finished edit.
    edit.m_bBusy = 1;  // the user's typing: no handler runs while the text is put in
    SetWindowTextA(edit.m_hWnd, c.typed);
    SendMessageA(edit.m_hWnd, EM_SETSEL, static_cast<WPARAM>(c.caret), c.caret);
    edit.m_bBusy = 0;
    edit.OnChange();
    EXPECT_EQ(ItemText(c.id), c.after) << c.typed;
    EXPECT_EQ(std::string(edit.m_strLast.GetStr()), c.after) << c.typed;
    DWORD start = 0, end = 0;
    SendMessageA(edit.m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(static_cast<int>(end), c.caretAfter) << c.typed;
  }
}

TEST_F(FrameworkDialogTest, ProgramTextOverTheLineCountIsCut) {
  ASSERT_NE(Open(), nullptr);
  record_.memo = "abcd\r\nefgh\r\nijkl\r\nmn";
  dialog_->DataToControls();
  // Cut from its end to four characters counted over the whole text.
  EXPECT_EQ(ItemText(1005), "abcd");
  // The record gets the cut text back, so the overlong program text does not survive a round trip.
  dialog_->ControlsToData();
  EXPECT_EQ(std::string(record_.memo.GetStr()), "abcd");
}

// Sixteen typed characters leave only the first twelve in the item and in the record.
TEST_F(FrameworkDialogTest, TypingIntoTheEditIsLimited) {
  HWND d = Open();
  ASSERT_NE(d, nullptr);
  SetActiveWindow(d);
  SetFocus(GetDlgItem(d, 1002));
  windriver::TypeText("abcdefghijklmnop", d);
  windriver::Pump();
  EXPECT_EQ(ItemText(1002), "abcdefghijkl");
  dialog_->ControlsToData();
  EXPECT_EQ(std::string(record_.name.GetStr()), "abcdefghijkl");
}

// Every command reaches OnCommand once; the change column holds the id when IsControlChange
// reports a change and 0 otherwise. A button reports only code 0, a check box any code, a text
// edit only 0x0400, and the static and the unknown id never.
TEST_F(FrameworkDialogTest, CommandsRouteAndReportChanges) {
  HWND d = Open();
  ASSERT_NE(d, nullptr);
  struct Case {
    WORD id;
    WORD code;
    WORD change;
  };
  const Case cases[] = {
      {1001, 0, 1001},     // button clicked
      {1001, 5, 0},        // other button notification
      {1003, 0, 1003},     // check box: any code
      {1003, 7, 1003},
      {1002, 0x0400, 1002},  // text edit EN_UPDATE
      {1002, 0x0300, 0},     // EN_CHANGE is no change
      {1000, 0, 0},          // static: never
      {4242, 0, 0},          // no such control
  };
  for (const Case& c : cases) {
    dialog_->m_commands.clear();
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(c.id, c.code), 0);
    ASSERT_EQ(dialog_->m_commands.size(), 1u) << c.id;
    EXPECT_EQ(dialog_->m_commands[0].second, c.change) << c.id << " " << c.code;
  }
}

// With m_bInCommand set, the base HandleMessage returns 0 for WM_COMMAND. Once the flag is
// cleared, a sent command is logged once and the flag is back at 0 afterwards.
TEST_F(FrameworkDialogTest, CommandSentWhileOneRunsIsDropped) {
  HWND d = Open();
  ASSERT_NE(d, nullptr);
  dialog_->m_bInCommand = 1;
  EXPECT_EQ(dialog_->WND_BASE_CLASS::HandleMessage(d, WM_COMMAND, 1001, 0), 0);
  dialog_->m_bInCommand = 0;
  dialog_->m_commands.clear();
  SendMessageA(d, WM_COMMAND, 1001, 0);
  EXPECT_EQ(dialog_->m_commands.size(), 1u);
  EXPECT_EQ(dialog_->m_bInCommand, 0);
}

TEST_F(FrameworkDialogTest, ForwardedKeyBecomesKeyDown) {
  HWND d = Open();
  ASSERT_NE(d, nullptr);
  // The private forwarded-key message carrying VK_F3 must reach HandleMessage as a WM_KEYDOWN for
  // the same key.
  SendMessageA(d, uimsg::kForwardedKey, VK_F3, 0);
  ASSERT_EQ(dialog_->m_keys.size(), 1u);
  EXPECT_EQ(dialog_->m_keys[0], static_cast<WPARAM>(VK_F3));
}

// The hook procedure is called directly: Space, Left and F1 to F8 are posted as kForwardedKey,
// while F9, letters and Return are posted again as WM_KEYDOWN. Tab posts nothing, and a key
// release posts WM_KEYUP.
TEST_F(FrameworkDialogTest, HookForwardsNavigationKeysAndRepostsOthers) {
  HWND d = Open();
  ASSERT_NE(d, nullptr);
  SetActiveWindow(d);
  ASSERT_EQ(GetActiveWindow(), d);
  struct Case {
    UINT key;
    bool up;
    UINT posted;  // 0 = nothing posted
  };
  const Case cases[] = {
      {VK_SPACE, false, uimsg::kForwardedKey}, {VK_LEFT, false, uimsg::kForwardedKey},
      {VK_F1, false, uimsg::kForwardedKey},    {VK_F8, false, uimsg::kForwardedKey},
      {VK_F9, false, WM_KEYDOWN},              {'A', false, WM_KEYDOWN},
      {VK_RETURN, false, WM_KEYDOWN},          {VK_TAB, false, 0},
      {'A', true, WM_KEYUP},
  };
  for (const Case& c : cases) {
    MSG m;
    // The queue is drained first so that the PeekMessageA below sees only what this case posted.
    while (PeekMessageA(&m, d, 0, 0, PM_REMOVE)) {
    }
    // For a release, bits 30 and 31 of the key data are set, with a repeat count of 1.
    const LPARAM data = c.up ? static_cast<LPARAM>(0xC0000001u) : 1;
    KeyboardHookProc(0, c.key, data);
    const bool got = PeekMessageA(&m, d, 0, 0, PM_REMOVE) != 0;
    if (c.posted == 0) {
      EXPECT_FALSE(got) << c.key;
    } else {
      ASSERT_TRUE(got) << c.key;
      EXPECT_EQ(m.message, c.posted) << c.key;
      EXPECT_EQ(m.wParam, c.key);
    }
  }
  // Escape in a window that is no hooked dialog is swallowed.
  EXPECT_EQ(KeyboardHookProc(0, VK_ESCAPE, 1), 0);  // in the dialog: passed on
  // Removing the "cHook" property makes the dialog count as not hooked, so Escape is then
  // swallowed.
  RemovePropA(d, "cHook");
  EXPECT_EQ(KeyboardHookProc(0, VK_ESCAPE, 1), 1);
}

// Pressing Ctrl sets g_bCtrlDown and posts nothing to the modeless dialog; releasing it clears the
// flag and posts a WM_KEYUP.
TEST_F(FrameworkDialogTest, ModelessCtrlHeldPostsNothing) {
  HWND d = Open();
  ASSERT_NE(d, nullptr);
  SetActiveWindow(d);
  MSG m;
  while (PeekMessageA(&m, d, 0, 0, PM_REMOVE)) {
  }
  g_bCtrlDown = 0;
  KeyboardHookProc(0, VK_CONTROL, 1);
  EXPECT_EQ(g_bCtrlDown, 1);
  EXPECT_FALSE(PeekMessageA(&m, d, 0, 0, PM_REMOVE));  // modeless and Ctrl held
  KeyboardHookProc(0, VK_CONTROL, static_cast<LPARAM>(0xC0000001u));
  EXPECT_EQ(g_bCtrlDown, 0);
  ASSERT_TRUE(PeekMessageA(&m, d, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYUP));
}

// DestroyModeless must empty the control list, remove the window from the manager and set m_hWnd
// to null.
TEST_F(FrameworkDialogTest, CloseEmptiesControlsAndDestroyModelessUnlists) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(manager_.m_vecWnd.size(), 1u);
  dialog_->DestroyModeless();
  EXPECT_TRUE(dialog_->m_vecCtrl.empty());
  EXPECT_TRUE(manager_.m_vecWnd.empty());
  EXPECT_EQ(dialog_->m_hWnd, nullptr);
}

TEST_F(FrameworkDialogTest, ScreenshotOfTheDialog) {
  HWND d = Open();
  ASSERT_NE(d, nullptr);
  record_.enabled = 1;
  record_.name = "\x96\xbc\x91\x4f";  // 名前
  dialog_->DataToControls();
  windriver::Pump();
  EXPECT_TRUE(windriver::SaveWindowPng(d, "ui_dialog.png"));
}

// The table holds 192 names. Ids with no entry come back as decimal text, so 1025 and 0x020A give
// "1025" and "522".
TEST(MessageNames, NamesAndNumbers) {
  EXPECT_EQ(kMessageNameCount, 192);
  EXPECT_STREQ(GetMessageName(256), "WM_KEYFIRST");
  EXPECT_STREQ(GetMessageName(512), "WM_MOUSEFIRST");
  EXPECT_STREQ(GetMessageName(271), "WM_IME_COMPOSITION");
  EXPECT_STREQ(GetMessageName(32768), "WM_APP");
  EXPECT_STREQ(GetMessageName(1024), "WM_USER");
  EXPECT_STREQ(GetMessageName(1025), "1025");
  EXPECT_STREQ(GetMessageName(0x020A), "522");  // the wheel is a later addition
}

}  // namespace
