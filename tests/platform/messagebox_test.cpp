// MessageBoxA as the platform's own dialog, answered by the test driver: the
// buttons of each box type with their default, Enter, Escape, mnemonics and
// clicks, the owner disabled while it runs, the layout of icon, text and
// buttons, a WM_QUIT inside it, and the system icons it shows.
#include "platform/win/messagebox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/headless/headless_backend.h"
#include "platform/win/controls/controls.h"
#include "platform/win/dialog.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/resource_icon.h"
#include "platform/win/test_driver.h"

namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallHost(std::make_unique<HeadlessBackend>());
    host_ = GetHeadlessBackend();
    ASSERT_NE(host_, nullptr);
    host_->ShowBoxesAsDialogs(true);
    windriver::ClearScript();
  }
  void TearDown() override {
    windriver::ClearScript();
    if (owner_ && IsWindow(owner_)) DestroyWindow(owner_);
    windriver::Pump();
    ShutdownHost();
  }
  HWND Owner() {
    if (!owner_)
      owner_ = CreateWindowExA(0, "Static", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
    return owner_;
  }
  static std::string Text(HWND hwnd) {
    char buffer[256] = {};
    GetWindowTextA(hwnd, buffer, sizeof buffer);
    return buffer;
  }
  static RECT ItemRect(HWND box, int id) {
    HWND item = GetDlgItem(box, id);
    RECT r{};
    GetWindowRect(item, &r);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  HeadlessBackend* host_ = nullptr;
  HWND owner_ = nullptr;
};

TEST_F(MessageBoxTest, ButtonsOfEachTypeWithTheirDefaultAnsweredByEnter) {
  struct Case {
    UINT type;
    std::vector<std::string> texts;  // in their order on the box
    int focused;                     // the default button, answered by Enter
  };
  const std::vector<Case> cases = {
      {MB_OK, {"OK"}, IDOK},
      {MB_OKCANCEL, {"OK", "キャンセル"}, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, {"OK", "キャンセル"}, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2, {"はい(&Y)", "いいえ(&N)"}, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {"はい(&Y)", "いいえ(&N)", "キャンセル"}, IDCANCEL},
      {MB_RETRYCANCEL, {"再試行(&R)", "キャンセル"}, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {"中止(&A)", "再試行(&R)", "無視(&I)"}, IDRETRY},
      // A default beyond the buttons falls back to the first.
      {MB_YESNO | MB_DEFBUTTON3, {"はい(&Y)", "いいえ(&N)"}, IDYES},
  };
  // Cancel is written in full-width katakana (Shift-JIS), as the system's
  // own boxes show it, never in the half-width forms.
  EXPECT_STREQ(MessageBoxButtonText(IDCANCEL), "\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b");
  HWND owner = Owner();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::vector<std::string> texts;
    int focused = 0;
    bool ownerDisabled = false;
    std::string caption;
    windriver::Script([&] {
      HWND box = GetActiveWindow();
      ASSERT_NE(box, owner);
      caption = Text(box);
      int ids[3];
      const int n = MessageBoxButtons(c.type, ids);
      for (int i = 0; i < n; ++i) texts.push_back(Text(GetDlgItem(box, ids[i])));
      focused = GetDlgCtrlID(GetFocus());
      ownerDisabled = !IsWindowEnabled(owner);
      windriver::PressKey(VK_RETURN);
    });
    EXPECT_EQ(MessageBoxA(owner, "本文", "確認", c.type), c.focused);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(focused, c.focused);
    EXPECT_EQ(caption, "確認");
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    ASSERT_FALSE(host_->Boxes().empty());
    EXPECT_EQ(host_->Boxes().back().answer, c.focused);
  }
}

TEST_F(MessageBoxTest, EscapeMnemonicsAndClicks) {
  // Escape: Cancel where there is one, OK on a lone OK button.
  for (auto [type, answer] : std::vector<std::pair<UINT, int>>{
           {MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL, IDCANCEL}, {MB_RETRYCANCEL, IDCANCEL}}) {
    SCOPED_TRACE(type);
    windriver::Script([] { windriver::PressKey(VK_ESCAPE); });
    EXPECT_EQ(MessageBoxA(nullptr, "t", "c", type), answer);
  }

  // A yes/no box waits through Escape and closing; "n" answers No, even
  // with an "&N" in the text, which is shown as written.
  bool openAfterEscape = false;
  windriver::Script([] {
    windriver::PressKey(VK_ESCAPE);
    windriver::DesktopClose(GetActiveWindow());
  });
  windriver::Script([&] {
    openAfterEscape = IsWindowVisible(GetActiveWindow()) != FALSE;
    windriver::TypeText("n");
  });
  EXPECT_EQ(MessageBoxA(nullptr, "保存 &Now", "c", MB_YESNO), IDNO);
  EXPECT_TRUE(openAfterEscape);

  // A click on a button answers with it; Tab moves between the buttons.
  windriver::Script([&] {
    HWND box = GetActiveWindow();
    windriver::PressKey(VK_TAB);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDNO);
    HWND cancel = GetDlgItem(box, IDCANCEL);
    RECT r{};
    GetClientRect(cancel, &r);
    windriver::Click(cancel, r.right / 2, r.bottom / 2);
  });
  EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_YESNOCANCEL), IDCANCEL);
}

TEST_F(MessageBoxTest, IconTextAndButtonsAreLaidOutAroundTheText) {
  struct Seen {
    bool hasIcon = false;
    HICON icon = nullptr;
    RECT iconRect{}, textRect{}, client{}, window{}, first{}, last{};
    std::string text;
  };
  auto look = [&](UINT type, const char* text) {
    Seen s;
    windriver::Script([&] {
      HWND box = GetActiveWindow();
      HWND icon = GetDlgItem(box, kMessageBoxIconId);
      s.hasIcon = icon != nullptr;
      if (icon) {
        s.icon = reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0));
        s.iconRect = ItemRect(box, kMessageBoxIconId);
      }
      s.textRect = ItemRect(box, kMessageBoxTextId);
      s.text = Text(GetDlgItem(box, kMessageBoxTextId));
      GetClientRect(box, &s.client);
      GetWindowRect(box, &s.window);
      int ids[3];
      const int n = MessageBoxButtons(type, ids);
      s.first = ItemRect(box, ids[0]);
      s.last = ItemRect(box, ids[n - 1]);
      EndDialog(box, IDOK);
    });
    MessageBoxA(nullptr, text, "c", type);
    return s;
  };

  // Two lines beside an error icon, two buttons centred below them.
  Seen two = look(MB_OKCANCEL | MB_ICONHAND, "一行目\n二行目の少し長い文");
  ASSERT_TRUE(two.hasIcon);
  EXPECT_EQ(two.icon, LoadIconA(nullptr, IDI_HAND));
  EXPECT_EQ(two.iconRect.right - two.iconRect.left, 32);
  EXPECT_EQ(two.text, "一行目\n二行目の少し長い文");
  EXPECT_GE(two.textRect.left, two.iconRect.right);
  EXPECT_GE(two.textRect.bottom - two.textRect.top, 2 * 12);  // two lines of the 9-point font
  EXPECT_GE(two.first.top, std::max(two.iconRect.bottom, two.textRect.bottom));
  EXPECT_EQ(two.first.top, two.last.top);
  EXPECT_LE(std::abs((two.first.left + two.last.right) - two.client.right), 1);
  EXPECT_LE(two.textRect.right, two.client.right);
  EXPECT_LE(two.last.bottom, two.client.bottom);
  // Centred on the screen.
  EXPECT_LE(std::abs((two.window.left + two.window.right) - GetSystemMetrics(SM_CXSCREEN)), 1);
  EXPECT_LE(std::abs((two.window.top + two.window.bottom) - GetSystemMetrics(SM_CYSCREEN)), 1);

  // Without an icon the text starts at the margin; a long text wraps at a
  // width that stays on the screen.
  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "長い説明の文章です。";
  Seen wide = look(MB_OK, longText.c_str());
  EXPECT_FALSE(wide.hasIcon);
  EXPECT_LT(wide.textRect.left, 20);
  EXPECT_LE(wide.window.right - wide.window.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_GT(wide.textRect.bottom - wide.textRect.top, 3 * 12);

  // A short text is centred on the icon's height.
  Seen shortText = look(MB_OK | MB_ICONASTERISK, "短い");
  EXPECT_GT(shortText.textRect.top, shortText.iconRect.top);
  EXPECT_LT(shortText.textRect.bottom, shortText.iconRect.bottom);
}

TEST_F(MessageBoxTest, BoxIsCentredOverItsOwnerWithinTheWorkArea) {
  host_->SetScreenSize(1280, 1024);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  struct Case {
    const char* what;
    RECT owner;     // the owner's top-level window on the screen
    DWORD show;     // SW_ of the owner before the box
    bool viaChild;  // the box names a control of the owner
    int where;      // 0: centred over the owner, 1: on the work area, 2: pushed in at the bottom right,
                    // 3: pushed in at the top left
  };
  const std::vector<Case> cases = {
      {"owner in the middle", {300, 200, 900, 700}, SW_SHOW, false, 0},
      {"owner named by its control", {100, 120, 700, 560}, SW_SHOW, true, 0},
      {"owner at the bottom right corner", {work.right - 120, work.bottom - 60, work.right + 200, work.bottom + 90},
       SW_SHOW, false, 2},
      {"owner half off the top left", {work.left - 300, work.top - 200, work.left + 100, work.top + 60}, SW_SHOW,
       false, 3},
      {"hidden owner", {300, 200, 900, 700}, SW_HIDE, false, 1},
      {"minimised owner", {300, 200, 900, 700}, SW_MINIMIZE, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND top = CreateWindowExA(0, "Static", "owner", WS_OVERLAPPEDWINDOW, c.owner.left, c.owner.top,
                               c.owner.right - c.owner.left, c.owner.bottom - c.owner.top, nullptr, nullptr,
                               nullptr, nullptr);
    HWND child = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, top, nullptr, nullptr,
                                 nullptr);
    ShowWindow(top, c.show);
    RECT box{};
    windriver::Script([&] {
      GetWindowRect(GetActiveWindow(), &box);
      windriver::PressKey(VK_RETURN);
    });
    MessageBoxA(c.viaChild ? child : top, "保存しました。", "確認", MB_OK | MB_ICONASTERISK);
    ASSERT_GT(box.right - box.left, 0);
    ASSERT_GT(box.bottom - box.top, 0);
    switch (c.where) {
      case 0:
        EXPECT_LE(std::abs((box.left + box.right) - (c.owner.left + c.owner.right)), 1);
        EXPECT_LE(std::abs((box.top + box.bottom) - (c.owner.top + c.owner.bottom)), 1);
        break;
      case 1:
        EXPECT_LE(std::abs((box.left + box.right) - (work.left + work.right)), 1);
        EXPECT_LE(std::abs((box.top + box.bottom) - (work.top + work.bottom)), 1);
        break;
      case 2:
        EXPECT_EQ(box.right, work.right);
        EXPECT_EQ(box.bottom, work.bottom);
        break;
      case 3:
        EXPECT_EQ(box.left, work.left);
        EXPECT_EQ(box.top, work.top);
        break;
    }
    DestroyWindow(top);
    windriver::Pump();
  }
}

TEST_F(MessageBoxTest, QuitEndsTheBoxAndIsPostedAgain) {
  windriver::Script([] { PostQuitMessage(3); });
  EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_OKCANCEL), 0);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(host_->Boxes().back().answer, 0);
}

TEST_F(MessageBoxTest, BoxIsSavedAsAPicture) {
  bool saved = false;
  std::uint32_t iconCentre = 0, face = 0;
  windriver::Script([&] {
    HWND box = GetActiveWindow();
    saved = windriver::SaveWindowPng(box, "test_output\\messagebox.png");
    const RECT icon = ItemRect(box, kMessageBoxIconId);
    iconCentre = windriver::PixelAt(box, icon.left + 16, icon.top + 16);
    face = windriver::PixelAt(box, 2, 2);
    windriver::PressKey(VK_RETURN);
  });
  EXPECT_EQ(MessageBoxA(nullptr, "ファイルを保存しますか？\n保存しないと変更は失われます。", "確認",
                        MB_YESNOCANCEL | MB_ICONQUESTION),
            IDYES);
  EXPECT_TRUE(saved);
  const COLORREF f = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(face, (static_cast<std::uint32_t>(GetRValue(f)) << 16) | (GetGValue(f) << 8) | GetBValue(f));
  EXPECT_NE(iconCentre, face);  // the icon was painted
}

TEST(SystemIcons, DrawnInTwoSizesAndShared) {
  struct Case {
    LPCSTR id;
    int x, y;            // a point of the 32-pixel picture
    DWORD colourMask;    // which channel dominates there
  };
  // Red disc of the error icon, blue disc of the question and information
  // icons, yellow triangle of the warning icon; outside them transparent.
  const std::vector<Case> cases = {
      {IDI_HAND, 16, 4, 0xFF0000},
      {IDI_QUESTION, 5, 16, 0x0000FF},
      {IDI_ASTERISK, 24, 16, 0x0000FF},
      {IDI_EXCLAMATION, 16, 27, 0xFFFF00},
  };
  for (const Case& c : cases) {
    HICON icon = LoadIconA(nullptr, c.id);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon, LoadIconA(nullptr, c.id));
    const std::vector<IconPicture>* pictures = GetIconPictures(icon);
    ASSERT_NE(pictures, nullptr);
    ASSERT_EQ(pictures->size(), 2u);
    EXPECT_EQ((*pictures)[0].width, 32);
    EXPECT_EQ((*pictures)[1].width, 16);
    const IconPicture& p = (*pictures)[0];
    const DWORD pixel = p.argb[static_cast<std::size_t>(c.y) * 32 + c.x];
    EXPECT_EQ(pixel >> 24, 0xFFu);
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    if (c.colourMask == 0xFF0000) {
      EXPECT_GT(r, 2 * std::max(g, b));
    }
    if (c.colourMask == 0x0000FF) {
      EXPECT_GT(b, 2 * r);
    }
    if (c.colourMask == 0xFFFF00) {
      EXPECT_GT(std::min(r, g), 2 * b);
    }
    EXPECT_EQ(p.argb[0] >> 24, 0u);  // the corner is clear
  }
  // The cross of the error icon is white at its centre.
  const IconPicture* hand = GetIconPicture(LoadIconA(nullptr, IDI_HAND), 32);
  EXPECT_EQ(hand->argb[16 * 32 + 16], 0xFFFFFFFFu);
  // Other ids of the null module are still the program's own.
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(32600)), nullptr);
}

}  // namespace
