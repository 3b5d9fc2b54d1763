// The database window opened over a stand-in main window in a fresh project
// folder, through the headless host: open, show a tab, edit its controls as
// a user would, press OK, Apply or Cancel, and let the window manager
// release the closed window as the editor's main loop does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/helpers.h"
#include "data/paths.h"
#include "data/record.h"
#include "data/worldmap.h"
#include "editor/core/editor_bitmaps.h"
#include "editor/database/anime_pages.h"
#include "editor/database/database_page.h"
#include "editor/database/database_window.h"
#include "editor/database/effect_pages.h"
#include "editor/database/media_pages.h"
#include "editor/database/sword_page.h"
#include "editor/database/worldchip_page.h"
#include "platform/fs/files.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/win/commctrl/propsheet.h"
#include "platform/win/test_driver.h"
#include "tests/support/temp_dir.h"
#include "ui/sheet/prop_sheet.h"

namespace dbtest {

// The window the sheet is opened over (the main window's part here).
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

// Saves a window as a picture into $MIRELUNE_DATABASE_PNG when it is set.
inline void KeepPicture(HWND hwnd, const std::string& name) {
  if (const char* folder = std::getenv("MIRELUNE_DATABASE_PNG")) {
    EXPECT_TRUE(windriver::SaveWindowPng(hwnd, (std::string(folder) + "/" + name).c_str()));
  }
}

// Sets the text of a dialog's edit as typed (the dialog is modal: the
// driver's keys reach its focus).
inline void TypeInto(HWND dialog, int id, const std::string& text) {
  HWND item = GetDlgItem(dialog, id);
  SetFocus(item);
  SendMessageA(item, EM_SETSEL, 0, -1);
  windriver::PressKey(VK_DELETE);
  windriver::TypeText(text.c_str());
  windriver::Pump();
}
inline void PressButton(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  windriver::Pump();
}

class DatabaseSheetTest : public ::testing::Test {
 public:
  void SetUp() override {
    auto backend = std::make_unique<HeadlessBackend>();
    host_ = backend.get();
    InstallHost(std::move(backend));
    host_->SetScreenSize(1280, 1024);
    InitCommonControls();
    g_bErrorStop = false;
    g_dSheetRateX = g_dSheetRateY = 1.0;
    CreateDirectoryA("data", nullptr);
    CreateDirectoryA("data\\database", nullptr);
    g_Database = cEdDatabase();
    g_WorldMap = cEdWorldMap();
    g_AnimePreview = cFrameAnimator();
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
    g_Database = cEdDatabase();
    g_WorldMap = cEdWorldMap();
    g_vCharaExcSurfaces.clear();
    g_bErrorStop = false;
    ShutdownHost();
  }

  void Open() {
    OpenDatabaseWindow(owner_.get(), &manager_, &slot_);
    windriver::Pump();
    ASSERT_NE(slot_, nullptr);
    ASSERT_NE(sheet()->m_hSheetWnd, nullptr);
  }
  cDatabaseWindow* sheet() { return static_cast<cDatabaseWindow*>(slot_); }
  // Shows tab `index` (its page's window is made the first time).
  cDatabasePageBase* Show(int index) {
    sheet()->SetCurPage(index);
    windriver::Pump();
    return Page(index);
  }
  cDatabasePageBase* Page(int index) { return sheet()->Page(index); }
  HWND Item(int tab, int id) { return GetDlgItem(Page(tab)->m_hWnd, id); }

  // A user's click on a button or check box, a choice in a combo box,
  // typing into an edit: each through the item and the notice it sends.
  void Click(int tab, int id) {
    HWND item = Item(tab, id);
    ASSERT_NE(item, nullptr) << id;
    ASSERT_TRUE(IsWindowEnabled(item)) << id;
    RECT r{};
    GetClientRect(item, &r);
    windriver::Click(item, 4, r.bottom / 2);
  }
  void Choose(int tab, int id, int position) {
    HWND item = Item(tab, id);
    ASSERT_NE(item, nullptr) << id;
    SendMessageA(item, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    SendMessageA(Page(tab)->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(item));
    windriver::Pump();
  }
  // Moves a slider's thumb as a drag ends there.
  void Slide(int tab, int id, int pos) {
    HWND item = Item(tab, id);
    ASSERT_NE(item, nullptr) << id;
    SendMessageA(item, TBM_SETPOS, TRUE, pos);
    SendMessageA(Page(tab)->m_hWnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, pos), reinterpret_cast<LPARAM>(item));
    windriver::Pump();
  }
  // Replaces the edit's text by typed text (UTF-8).
  void Type(int tab, int id, const char8_t* typed) {
    HWND item = Item(tab, id);
    ASSERT_NE(item, nullptr) << id;
    SetFocus(item);
    SendMessageA(item, EM_SETSEL, 0, -1);
    windriver::PressKey(VK_DELETE);
    windriver::TypeText(reinterpret_cast<const char*>(typed));
    windriver::Pump();
  }
  void Type(int tab, int id, int value) {
    const std::string text = std::to_string(value);
    Type(tab, id, reinterpret_cast<const char8_t*>(text.c_str()));
  }
  std::string Text(int tab, int id) {
    char text[1024] = {};
    GetWindowTextA(Item(tab, id), text, sizeof text);
    return text;
  }
  int Number(int tab, int id) { return std::atoi(Text(tab, id).c_str()); }
  bool Ticked(int tab, int id) { return SendMessageA(Item(tab, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  bool Enabled(int tab, int id) { return IsWindowEnabled(Item(tab, id)) != FALSE; }
  int ComboChoice(int tab, int id) { return static_cast<int>(SendMessageA(Item(tab, id), CB_GETCURSEL, 0, 0)); }

  // A list box's rows as shown.
  std::vector<std::string> Rows(int tab, int id) {
    HWND list = Item(tab, id);
    std::vector<std::string> rows;
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[512] = {};
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      rows.push_back(text);
    }
    return rows;
  }
  // A click on a row of a list box; with `shift` the rows from the anchor
  // on are marked, with `ctrl` the row's mark is toggled.  Successive clicks
  // land 24 pixels apart, so two of them in quick succession on one row are
  // never taken for a double click.
  void ClickRow(int tab, int id, int row, bool shift = false, bool ctrl = false) {
    HWND list = Item(tab, id);
    ASSERT_NE(list, nullptr) << id;
    SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
    RECT r{};
    ASSERT_NE(SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)), LB_ERR);
    if (shift) windriver::KeyDown(VK_SHIFT);
    if (ctrl) windriver::KeyDown(VK_CONTROL);
    click_x_ = click_x_ == 20 ? 44 : 20;
    windriver::Click(list, r.left + click_x_, (r.top + r.bottom) / 2);
    if (ctrl) windriver::KeyUp(VK_CONTROL);
    if (shift) windriver::KeyUp(VK_SHIFT);
  }
  void DoubleClickRow(int tab, int id, int row) {
    HWND list = Item(tab, id);
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    windriver::DoubleClick(list, r.left + 68, (r.top + r.bottom) / 2);
  }
  // A command of a list's keys or pop-up menu, given while the list has the
  // focus, as the window manager's accelerators and the menu deliver them.
  void ListCommand(int tab, int id, WORD command) {
    SetFocus(Item(tab, id));
    SendMessageA(Page(tab)->m_hWnd, WM_COMMAND, command, 0);
    windriver::Pump();
  }

  void Press(WPARAM button) {
    SendMessageA(sheet()->m_hSheetWnd, PSM_PRESSBUTTON, button, 0);
    windriver::Pump();
  }
  bool ApplyEnabled() {
    return IsWindowEnabled(GetDlgItem(sheet()->m_hSheetWnd, IDD_PROPSHEET_APPLYNOW)) != FALSE;
  }
  // The next message of the main loop: a closed window is destroyed and its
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
  // The modal loop of a dialog a command opens: `inside` runs while the
  // dialog titled `title` is open and closes it.
  void WithDialog(const char* title, const std::function<void(HWND)>& open,
                  const std::function<void(HWND)>& inside) {
    bool ran = false;
    windriver::Script([&] {
      HWND dialog = windriver::FindTopWindow(title);
      ASSERT_NE(dialog, nullptr) << title;
      ran = true;
      inside(dialog);
    });
    open(nullptr);
    windriver::ClearScript();
    EXPECT_TRUE(ran) << title;
  }

  // "データ数" of a page answered with `count` (the value input dialog's OK);
  // the count the dialog offered.  With `cancel` the dialog is cancelled.
  int AnswerCount(int tab, int count, bool cancel = false) {
    int offered = -1;
    WithDialog(
        "データ数", [&](HWND) { Click(tab, kIdCount); },
        [&](HWND dialog) {
          char text[32] = {};
          GetWindowTextA(GetDlgItem(dialog, 1003), text, sizeof text);
          offered = std::atoi(text);
          if (cancel) {
            PressButton(dialog, 1001);
            return;
          }
          TypeInto(dialog, 1003, std::to_string(count));
          PressButton(dialog, 1000);
        });
    return offered;
  }

  std::vector<std::uint8_t> HostFile(const char* path) {
    std::string host = dir_.path() + "/" + path;
    for (char& c : host)
      if (c == '\\') c = '/';
    return testsupport::ReadHostFile(host);
  }

  testsupport::ScopedTempDir dir_;
  HeadlessBackend* host_ = nullptr;
  cWndManager manager_;
  std::unique_ptr<OwnerWindow> owner_;
  // The owner's slot, as the main window's.
  cPropSheet* slot_ = nullptr;
  int click_x_ = 20;  // where ClickRow clicked last, from a row's left edge
};

}  // namespace dbtest
