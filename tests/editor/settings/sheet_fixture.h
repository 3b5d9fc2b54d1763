// A settings sheet of the editor opened over a stand-in main window in a
// fresh project folder, through the headless host: open, show a tab, edit
// its controls as a user would, press OK, Apply or Cancel, and let the
// window manager release the closed sheet as the editor's main loop does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/helpers.h"
#include "data/paths.h"
#include "data/record.h"
#include "platform/fs/files.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/win/commctrl/propsheet.h"
#include "platform/win/test_driver.h"
#include "tests/support/temp_dir.h"
#include "ui/dialog/dialog.h"
#include "ui/sheet/prop_sheet.h"

namespace sheettest {

// The window the sheet is opened over (the main window's part in these
// tests).
class OwnerWindow : public DLG_CLASS {
 public:
  static OwnerWindow* s_instance;
  explicit OwnerWindow(cWndManager* manager) : DLG_CLASS(101, nullptr, 1, manager) {
    s_instance = this;
    m_lpfnDlgProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
      if (!s_instance) return 0;
      s_instance->HandleMessage(h, m, w, l);
      return m == WM_INITDIALOG ? 1 : 0;
    };
  }
  ~OwnerWindow() override {
    DestroyModeless();
    s_instance = nullptr;
  }
};
inline OwnerWindow* OwnerWindow::s_instance = nullptr;

class SheetTest : public ::testing::Test {
 public:
  void SetUp() override {
    auto backend = std::make_unique<HeadlessBackend>();
    host_ = backend.get();
    InstallHost(std::move(backend));
    // The editor's desktop: the sheet is larger than the game's screen.
    host_->SetScreenSize(1280, 1024);
    InitCommonControls();
    g_bErrorStop = false;
    g_dSheetRateX = g_dSheetRateY = 1.0;
    CreateDirectoryA("data", nullptr);
    owner_ = std::make_unique<OwnerWindow>(&manager_);
    owner_->CreateModeless(0, 1);
    windriver::Pump();
    ASSERT_NE(owner_->m_hWnd, nullptr);
  }
  void TearDown() override {
    SafeDelete(slot_);
    owner_.reset();
    UnhookKeyboard();
    windriver::Pump();
    g_bErrorStop = false;
    ShutdownHost();
  }

  cPropSheet* sheet() { return slot_; }
  DLG_CLASS* Page(int index) { return sheet()->m_vecPages.At(index); }
  // Shows tab `index` (its page is made the first time).
  DLG_CLASS* ShowTab(int index) {
    sheet()->SetCurPage(index);
    windriver::Pump();
    return Page(index);
  }
  HWND Item(int page, int id) { return GetDlgItem(Page(page)->m_hWnd, id); }

  // A user's click on a check box, a choice in a combo box, typing into an
  // edit: each through the item and the notice it sends its page.
  void Click(int page, int id) {
    HWND item = Item(page, id);
    ASSERT_NE(item, nullptr) << id;
    RECT r{};
    GetClientRect(item, &r);
    windriver::Click(item, 4, r.bottom / 2);
  }
  void Choose(int page, int id, int position) {
    HWND item = Item(page, id);
    ASSERT_NE(item, nullptr) << id;
    SendMessageA(item, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    SendMessageA(Page(page)->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(item));
    windriver::Pump();
  }
  // Replaces the edit's text by typed text.
  void Type(int page, int id, const char8_t* typed) {
    const char* utf8 = reinterpret_cast<const char*>(typed);
    HWND item = Item(page, id);
    ASSERT_NE(item, nullptr) << id;
    SetFocus(item);
    SendMessageA(item, EM_SETSEL, 0, -1);
    windriver::PressKey(VK_DELETE);
    windriver::TypeText(utf8);
    windriver::Pump();
  }
  // Puts the whole text into the edit at once, as a paste does (a value
  // edit clamps what is typed digit by digit to its range).
  static void Paste(HWND dialog, int id, const char* text) {
    HWND item = GetDlgItem(dialog, id);
    ASSERT_NE(item, nullptr) << id;
    SetWindowTextA(item, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_UPDATE), reinterpret_cast<LPARAM>(item));
    windriver::Pump();
  }
  void Paste(int page, int id, const char* text) { Paste(Page(page)->m_hWnd, id, text); }
  std::string Text(int page, int id) {
    char text[1024] = {};
    GetWindowTextA(Item(page, id), text, sizeof text);
    return text;
  }
  bool Ticked(int page, int id) { return SendMessageA(Item(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  bool Enabled(int page, int id) { return IsWindowEnabled(Item(page, id)) != FALSE; }

  void Press(WPARAM button) {
    SendMessageA(sheet()->m_hSheetWnd, PSM_PRESSBUTTON, button, 0);
    windriver::Pump();
  }
  bool ApplyEnabled() {
    return IsWindowEnabled(GetDlgItem(sheet()->m_hSheetWnd, IDD_PROPSHEET_APPLYNOW)) != FALSE;
  }
  // The next message of the main loop: a closed sheet is destroyed and its
  // slot emptied.
  void PassOneMessage() {
    MSG any{};
    any.hwnd = owner_->m_hWnd;
    any.message = WM_NULL;
    manager_.PreTranslateMessage(&any);
    windriver::Pump();
  }
  // OK or Cancel, then the main loop's next message.
  void Close(WPARAM button) {
    Press(button);
    PassOneMessage();
    ASSERT_EQ(slot_, nullptr);
  }

  // The bytes a record of these values is saved as.
  template <class Record>
  std::vector<std::uint8_t> FileOf(Record record) {
    EXPECT_TRUE(record.Save("expected.dat"));
    return testsupport::ReadHostFile(dir_.path() + "/expected.dat");
  }
  // Two record files alike, or where they first differ.
  static void ExpectSameFile(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& wanted) {
    if (got == wanted) return;
    size_t at = 0;
    while (at < got.size() && at < wanted.size() && got[at] == wanted[at]) ++at;
    auto around = [at](const std::vector<std::uint8_t>& bytes) {
      std::string hex;
      char byte[4];
      for (size_t i = at; i < bytes.size() && i < at + 24; ++i) {
        std::snprintf(byte, sizeof byte, "%02x ", bytes[i]);
        hex += byte;
      }
      return hex;
    };
    ADD_FAILURE() << "files differ at byte " << at << " of " << got.size() << " and " << wanted.size()
                  << "\n got:    " << around(got) << "\n wanted: " << around(wanted);
  }

  testsupport::ScopedTempDir dir_;
  HeadlessBackend* host_ = nullptr;
  cWndManager manager_;
  std::unique_ptr<OwnerWindow> owner_;
  // The owner's slot, as the main window's.
  cPropSheet* slot_ = nullptr;
};

}  // namespace sheettest
