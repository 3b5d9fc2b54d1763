// The value and text inputs answered by the test driver, and the busy
// notice over the modeless windows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/win/test_driver.h"
#include "tests/ui/registered_ids.h"
#include "ui/sheet/input_dialogs.h"

namespace {

// A modeless window of the program (dialog 700) that the notice disables.
class OtherWindow : public DLG_CLASS {
 public:
  // The dialog procedure is a captureless lambda, so it reaches the object through this static;
  // while it is null, messages are ignored.
  static OtherWindow* s_instance;
  explicit OtherWindow(cWndManager* manager) : DLG_CLASS(700, nullptr, 1, manager) {
    s_instance = this;
    m_lpfnDlgProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
      if (!s_instance) return 0;
      s_instance->HandleMessage(h, m, w, l);
      // Returns 1 only for WM_INITDIALOG, which lets the dialog manager set the default focus.
      return m == WM_INITDIALOG ? 1 : 0;
    };
  }
  ~OtherWindow() override { DestroyModeless(); }
};
OtherWindow* OtherWindow::s_instance = nullptr;

class InputDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bErrorStop = false;
    InitCommonControls();
    other_ = std::make_unique<OtherWindow>(&manager_);
    other_->CreateModeless(0, 1);
    // Pumped so the modeless window exists before the tests use its handle.
    windriver::Pump();
    ASSERT_NE(other_->m_hWnd, nullptr);
  }
  void TearDown() override {
    windriver::ClearScript();
    CloseBusyNotice();
    // The window is destroyed before s_instance is cleared, so messages sent during destruction
    // still reach it.
    other_.reset();
    OtherWindow::s_instance = nullptr;
    UnhookKeyboard();
    windriver::Pump();
    // Every id the dialogs registered and looked up was there.
    EXPECT_FALSE(g_bErrorStop);
    g_bErrorStop = false;
  }
  // Reads at most 255 characters of the item's text.
  static std::string Text(HWND dialog, int id) {
    char text[256] = {0};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }
  enum Reply { kOk, kCancel, kClose };
  // Scripts the open dialog: notes what it shows, types, then answers.
  template <class Dlg>
  void Answer(Dlg*& instance, const char* typed, Reply answer, std::string* shown, DWORD* selection) {
    // The driver runs this while the modal dialog is open; instance is captured by reference so
    // the global pointer is read then, not when queued.
    windriver::Script([=, &instance] {
      HWND d = instance->m_hWnd;
      *shown = Text(d, 1003);
      DWORD start = 0, end = 0;
      // EM_GETSEL writes the selection's start and end, and their difference is the selected
      // length.
      SendDlgItemMessageA(d, 1003, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      *selection = end - start;
      windriver::SaveWindowPng(d, "ui_input.png");
      // The edit box gets the focus so the typed text reaches it.
      SetFocus(GetDlgItem(d, 1003));
      windriver::TypeText(typed);
      // 1000 is the OK command and 1001 cancel; kClose closes the window instead.
      if (answer == kOk) SendMessageA(d, WM_COMMAND, 1000, 0);
      if (answer == kCancel) SendMessageA(d, WM_COMMAND, 1001, 0);
      if (answer == kClose) SendMessageA(d, WM_CLOSE, 0, 0);
    });
  }
  cWndManager manager_;
  std::unique_ptr<OtherWindow> other_;
};

TEST_F(InputDialogsTest, ValueInputAnsweredByTheDriver) {
  struct Case {
    const char* typed;
    Reply answer;
    int result;
    int value;
  };
  // 5000 is held to the maximum 999 and 0 raised to the minimum 1; cancel and close both return 0
  // and leave the value at 5.
  const Case cases[] = {
      {"250", kOk, 1, 250}, {"5000", kOk, 1, 999}, {"0", kOk, 1, 1},
      {"250", kCancel, 0, 5}, {"250", kClose, 0, 5},
  };
  for (const Case& c : cases) {
    int value = 5;
    std::string shown;
    DWORD selection = 0;
    Answer(g_lpValueInputDlg, c.typed, c.answer, &shown, &selection);
    const char kTitle[] = "\x83\x66\x81\x5b\x83\x5e\x90\x94";  // データ数
    EXPECT_EQ(InputValue(other_.get(), &manager_, &value, 1, 999, kTitle, 40, 50), c.result) << c.typed;
    // Drops any unused step so it cannot run in the next case.
    windriver::ClearScript();
    EXPECT_EQ(value, c.value) << c.typed;
    EXPECT_EQ(shown, "5");
    EXPECT_EQ(selection, 1u);  // the shown value is selected: typing replaces it
    EXPECT_EQ(g_lpValueInputDlg, nullptr);
  }
}

TEST_F(InputDialogsTest, TextInputKeepsItsLimitAndPlacesOverTheAnchor) {
  struct Case {
    const char* typed;
    Reply answer;
    int result;
    const char* text;
  };
  // The limit 12 passed to InputText cuts the 16 typed letters to 12.
  const Case cases[] = {
      {"hero", kOk, 1, "hero"},
      {"abcdefghijklmnop", kOk, 1, "abcdefghijkl"},          // 12 characters at most
      {"\xe5\x8b\x87\xe8\x80\x85", kOk, 1, "\x97\x45\x8e\xd2"},  // 勇者
      {"other", kCancel, 0, "old"},
  };
  CTRL_STATIC_CLASS anchor;
  // Only the handle of item 1001 of the other window is set; the notice uses it as the anchor.
  anchor.m_hWnd = GetDlgItem(other_->m_hWnd, 1001);
  RECT anchorRect{};
  GetWindowRect(anchor.m_hWnd, &anchorRect);
  for (const Case& c : cases) {
    cString text = "old";
    std::string shown;
    DWORD selection = 0;
    RECT placed{};
    // The window's corner lies on the anchor's when not centred.
    windriver::Script([&] { GetWindowRect(g_lpTextInputDlg->m_hWnd, &placed); });
    Answer(g_lpTextInputDlg, c.typed, c.answer, &shown, &selection);
    EXPECT_EQ(InputText(other_.get(), &manager_, &text, 12, 1, "name", &anchor, 0), c.result) << c.typed;
    windriver::ClearScript();
    EXPECT_EQ(text, c.text) << c.typed;
    EXPECT_EQ(shown, "old");
    EXPECT_EQ(selection, 3u);
    EXPECT_EQ(placed.left, anchorRect.left);
    EXPECT_EQ(placed.top, anchorRect.top);
  }
}

TEST_F(InputDialogsTest, BusyNoticeDisablesTheOthersUntilItCloses) {
  const char kFirst[] = "first";
  const char kSecond[] = "\x95\xdb\x91\xb6\x92\x86\x82\xc5\x82\xb7";  // 保存中です
  ShowBusyNotice(other_.get(), &manager_, kFirst, "busy", other_.get(), 1, 1);
  // A second call while the notice is open replaces its text instead of opening another window, as
  // the single extra entry in m_vecWnd shows.
  ShowBusyNotice(other_.get(), &manager_, kSecond, "busy", other_.get(), 1, 1);
  windriver::Pump();
  ASSERT_NE(g_lpBusyNoticeDlg, nullptr);
  HWND notice = g_lpBusyNoticeDlg->m_hWnd;
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(Text(notice, 1017), kSecond);
  char caption[32] = {0};
  GetWindowTextA(notice, caption, sizeof caption);
  EXPECT_STREQ(caption, "busy");
  // One notice listed besides the other window, which is disabled.
  EXPECT_EQ(manager_.m_vecWnd.size(), 2u);
  // The notice disables the other modeless window while it is open.
  EXPECT_TRUE(GetWindowLongPtrA(other_->m_hWnd, GWL_STYLE) & WS_DISABLED);
  EXPECT_TRUE(windriver::SaveWindowPng(notice, "ui_busy.png"));
  CloseBusyNotice();
  windriver::Pump();
  EXPECT_EQ(g_lpBusyNoticeDlg, nullptr);
  EXPECT_FALSE(IsWindow(notice));
  EXPECT_EQ(manager_.m_vecWnd.size(), 1u);
  EXPECT_FALSE(GetWindowLongPtrA(other_->m_hWnd, GWL_STYLE) & WS_DISABLED);
  CloseBusyNotice();  // nothing open: only the cursor
}

TEST_F(InputDialogsTest, EveryRegisteredIdIsAnItemOfTheDialog) {
  int value = 5;
  int checked = 0;
  // Runs inside the modal dialog: checks its ids, counts the visit, then cancels with 1001 so
  // InputValue returns.
  windriver::Script([&] {
    ASSERT_NE(g_lpValueInputDlg, nullptr);
    EXPECT_FALSE(g_lpValueInputDlg->m_vecCtrl.empty());
    ExpectEveryRegisteredIdFound(*g_lpValueInputDlg);
    ++checked;
    SendMessageA(g_lpValueInputDlg->m_hWnd, WM_COMMAND, 1001, 0);
  });
  InputValue(other_.get(), &manager_, &value, 0, 10, "value", 10, 10);
  cString text("name");
  windriver::Script([&] {
    ASSERT_NE(g_lpTextInputDlg, nullptr);
    EXPECT_FALSE(g_lpTextInputDlg->m_vecCtrl.empty());
    ExpectEveryRegisteredIdFound(*g_lpTextInputDlg);
    ++checked;
    SendMessageA(g_lpTextInputDlg->m_hWnd, WM_COMMAND, 1001, 0);
  });
  InputText(other_.get(), &manager_, &text, 12, 1, "text", 10, 10);
  // The notice is modeless, so it is checked directly after a pump.
  ShowBusyNotice(other_.get(), &manager_, "busy", "busy", 10, 10, 0);
  windriver::Pump();
  ASSERT_NE(g_lpBusyNoticeDlg, nullptr);
  EXPECT_FALSE(g_lpBusyNoticeDlg->m_vecCtrl.empty());
  ExpectEveryRegisteredIdFound(*g_lpBusyNoticeDlg);
  CloseBusyNotice();
  // Both scripts ran, so both modal dialogs really opened.
  EXPECT_EQ(checked, 2);
}

}  // namespace
