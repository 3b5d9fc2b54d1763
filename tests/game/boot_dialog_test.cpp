// The start-up dialog 103 driven as the player would: the drawing mode and
// the do-not-ask box saved to Boot.dat by Start, nothing saved by Cancel or
// Alt+F4, Escape ignored, English texts, and where it opens.
#include "game/boot_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/msgbox.h"
#include "game/boot_setting.h"
#include "platform/fs/files.h"
#include "platform/win/dialog.h"
#include "platform/win/geometry.h"
#include "platform/win/host_input.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/support/temp_dir.h"

using testsupport::Bytes;

namespace {

class BootDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInlineSends(true);
    CreateDirectoryA("user_data", nullptr);
    g_BootSetting = cSettingPair();
    windriver::ClearScript();
  }
  void TearDown() override {
    windriver::ClearScript();
    windriver::Pump();
    g_BootSetting = cSettingPair();
  }
  static void ClickItem(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    ASSERT_NE(item, nullptr);
    RECT r{};
    GetClientRect(item, &r);
    windriver::Click(item, r.right / 2, r.bottom / 2);
  }
  static std::string ItemText(HWND dialog, int id) {
    char text[128] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }
  // A radio button chosen as a click would choose it.  (The group box drawn
  // around the radios still takes the pointer's clicks in the window layer.)
  static void ChooseRadio(HWND dialog, int id) { SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0); }
  std::vector<uint8_t> BootFile() { return testsupport::ReadHostFile(dir.path() + "/user_data/Boot.dat"); }

  testsupport::ScopedTempDir dir;
};

TEST_F(BootDialogTest, StartSavesTheChoice) {
  std::string title;
  bool direct3DShown = false, noAskShown = true;
  windriver::Script([&] {
    HWND d = GetActiveWindow();
    char text[64] = {};
    GetWindowTextA(d, text, sizeof text);
    title = text;
    direct3DShown = IsDlgButtonChecked(d, kBootDirect3D) == BST_CHECKED;
    noAskShown = IsDlgButtonChecked(d, kBootNoAsk) == BST_CHECKED;
    ChooseRadio(d, kBootDirectDraw);
    ClickItem(d, kBootNoAsk);
    EXPECT_TRUE(windriver::SaveWindowPng(d, "dialog103.png"));
    ClickItem(d, kBootStart);
  });
  EXPECT_EQ(RunBootDialog(nullptr, "ゲームの題", false), 1);
  EXPECT_EQ(title, "ゲームの題");
  EXPECT_TRUE(direct3DShown);
  EXPECT_FALSE(noAskShown);
  EXPECT_EQ(BootDrawModeSetting(g_BootSetting), 0);
  EXPECT_EQ(BootNoAskSetting(g_BootSetting), 1);
  EXPECT_EQ(BootFile(), Bytes().u32(981).u32(2).i32(0).i32(1).u32(0).data());
  // The next start reads it back and does not ask.
  cSettingPair next;
  ASSERT_EQ(LoadBootSetting("user_data\\Boot.dat", next), 1);
  EXPECT_FALSE(BootDialogNeeded(2, next));
  EXPECT_EQ(BootDrawMode(2, next), 0);
}

// Boot.dat that cannot be written: the player is told, and the game starts
// with the choice all the same.
std::vector<std::string> g_told;
int RecordTold(const char* text, const char*, UINT) {
  g_told.push_back(text ? text : "");
  return IDOK;
}

TEST_F(BootDialogTest, AChoiceThatCannotBeSavedIsToldAndTheGameStarts) {
  g_told.clear();
  SetMessageBoxHandler(&RecordTold);
  SetWriteFaultHook([](const std::string&) { return true; });
  windriver::Script([&] { ClickItem(GetActiveWindow(), kBootStart); });
  EXPECT_EQ(RunBootDialog(nullptr, "t", false), 1);
  SetWriteFaultHook(nullptr);
  SetMessageBoxHandler(nullptr);
  ASSERT_EQ(g_told.size(), 1u);
  EXPECT_NE(g_told[0].find("「user_data\\Boot.dat」の保存に失敗しました！"), std::string::npos) << g_told[0];
  EXPECT_TRUE(BootFile().empty());
}

TEST_F(BootDialogTest, TheSavedChoiceIsShownAndEnterStarts) {
  g_BootSetting = cSettingPair(0, 1);
  bool directDrawShown = false, noAskShown = false;
  windriver::Script([&] {
    HWND d = GetActiveWindow();
    directDrawShown = IsDlgButtonChecked(d, kBootDirectDraw) == BST_CHECKED;
    noAskShown = IsDlgButtonChecked(d, kBootNoAsk) == BST_CHECKED;
    ChooseRadio(d, kBootDirect3D);
    HostKey(d, VK_RETURN, 0, false, true, false);  // the default button
    HostKey(d, VK_RETURN, 0, false, false, false);
  });
  // Should Enter not end it, Cancel does, and the result shows it.
  windriver::Script([&] { ClickItem(GetActiveWindow(), kBootCancel); });
  EXPECT_EQ(RunBootDialog(nullptr, "t", false), 1);
  EXPECT_TRUE(directDrawShown);
  EXPECT_TRUE(noAskShown);
  EXPECT_EQ(BootDrawModeSetting(g_BootSetting), 1);
  EXPECT_EQ(BootNoAskSetting(g_BootSetting), 1);
}

TEST_F(BootDialogTest, CancelCloseAndEscape) {
  // Escape does nothing; Cancel ends with 0 and saves nothing.
  windriver::Script([&] {
    HWND d = GetActiveWindow();
    ChooseRadio(d, kBootDirectDraw);
    windriver::PressKey(VK_ESCAPE, d);
  });
  bool stillOpen = false;
  windriver::Script([&] {
    HWND d = GetActiveWindow();
    stillOpen = IsWindowVisible(d) && GetDlgItem(d, kBootCancel) != nullptr;
    ClickItem(d, kBootCancel);
  });
  EXPECT_EQ(RunBootDialog(nullptr, "t", false), 0);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(BootFile().empty());
  EXPECT_EQ(BootDrawModeSetting(g_BootSetting), 1);
  // Alt+F4 (the desktop's close): 0, nothing saved.
  windriver::Script([&] { windriver::DesktopClose(GetActiveWindow()); });
  EXPECT_EQ(RunBootDialog(nullptr, "t", false), 0);
  EXPECT_TRUE(BootFile().empty());
}

// A close asked of the game from outside while the question is open (a
// second start whose player agreed to end this one) ends the dialog as
// Cancel does, instead of waiting until the player answers.
int g_closeAsks = 0;
bool CloseAskedOnTheSecondLook() { return ++g_closeAsks >= 2; }

TEST_F(BootDialogTest, ACloseAskedFromOutsideEndsTheDialog) {
  g_closeAsks = 0;
  EXPECT_EQ(RunBootDialog(nullptr, "t", false, &CloseAskedOnTheSecondLook), 0);
  EXPECT_EQ(g_closeAsks, 2);
  EXPECT_TRUE(BootFile().empty());
}

TEST_F(BootDialogTest, EnglishTextsAndPlacement) {
  HWND owner = CreateWindowExA(0, "Static", "game", WS_POPUP | WS_VISIBLE, 200, 100, 640, 480, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  RECT ownerRect{};
  GetWindowRect(owner, &ownerRect);
  std::vector<std::string> texts;
  RECT placed{};
  POINT cursor{};
  windriver::Script([&] {
    HWND d = GetActiveWindow();
    for (int id : {kBootStart, kBootCancel, kBootGroup, kBootDirect3D, kBootDirectDraw, kBootNote, kBootNoAsk})
      texts.push_back(ItemText(d, id));
    GetWindowRect(d, &placed);
    GetCursorPos(&cursor);
    EXPECT_TRUE(windriver::SaveWindowPng(d, "dialog103_en.png"));
    ClickItem(d, kBootCancel);
  });
  EXPECT_EQ(RunBootDialog(owner, "Game", true), 0);
  EXPECT_EQ(texts, (std::vector<std::string>{"Start", "Cancel", "Drawing mode", "Direct3D", "DirectDraw",
                                             "Configure the detail settings at \"System.ini\".",
                                             "Do not ask this dialog again"}));
  EXPECT_EQ(placed.left, ownerRect.left + 133);
  EXPECT_EQ(placed.top, ownerRect.top + 104);
  EXPECT_EQ(cursor.x, placed.left + 181);
  EXPECT_EQ(cursor.y, placed.top + 198);
  DestroyWindow(owner);
}

}  // namespace
