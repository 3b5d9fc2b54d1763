// The standard "Static" and "Button" controls in dialogs made from the
// game's dialog 103 and from templates in memory: notifications of the
// user's clicks and keys, none for the program's changes, radio groups,
// three-state boxes, icons, and dialog 103 drawn and saved as a picture.
#include "platform/win/controls/controls.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/base/sjis.h"
#include "platform/thread/clock.h"
#include "platform/win/desktop_services.h"
#include "platform/win/dialog_units.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/host_input.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/resource.h"
#include "platform/win/resource_icon.h"
#include "platform/win/test_driver.h"
#include "tests/platform/combo_list.h"
#include "tests/platform/dialog_items.h"

namespace {

using wintest::Command;
std::vector<Command> g_commands;
std::vector<POINT> g_dialogPresses;  // left-button presses the dialog itself got

INT_PTR RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_LBUTTONDOWN) {
    g_dialogPresses.push_back(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    return TRUE;
  }
  if (message == WM_COMMAND) {
    g_commands.push_back({LOWORD(wParam), HIWORD(wParam)});
    return TRUE;
  }
  return FALSE;
}

using wintest::Item;

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInlineSends(true);
    g_commands.clear();
  }
  void TearDown() override {
    for (HWND w : made_)
      if (IsWindow(w)) DestroyWindow(w);
    windriver::Pump();
  }
  HWND Make(const DialogTemplate& t) {
    bytes_ = WriteDialogTemplate(t);
    HWND d = CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes_.data()), nullptr,
                                        RecordingProc, 0);
    if (d) made_.push_back(d);
    return d;
  }
  // A click in the middle of an item.
  void ClickItem(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    RECT r{};
    GetClientRect(item, &r);
    windriver::Click(item, r.right / 2, r.bottom / 2);
  }
  std::vector<BYTE> bytes_;
  std::vector<HWND> made_;
};

DialogTemplate ButtonsTemplate() {
  DialogTemplate t;
  t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 200, t.cy = 120;
  t.pointSize = 9;
  t.faceName = u"ＭＳ Ｐゴシック";
  t.items = {
      Item("Button", 10, "Push", BS_PUSHBUTTON | WS_TABSTOP, 5, 5, 50, 14),
      Item("Button", 11, "Check", BS_AUTOCHECKBOX | WS_TABSTOP, 5, 25, 60, 10),
      Item("Button", 12, "Plain", BS_CHECKBOX | WS_TABSTOP, 5, 40, 60, 10),
      Item("Button", 13, "Three", BS_AUTO3STATE | WS_TABSTOP, 5, 55, 60, 10),
      Item("Button", 20, "A", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 80, 25, 40, 10),
      Item("Button", 21, "B", BS_AUTORADIOBUTTON, 80, 40, 40, 10),
      Item("Button", 22, "C", BS_AUTORADIOBUTTON, 80, 55, 40, 10),
      Item("Static", 30, "Label", SS_NOTIFY | WS_GROUP, 5, 80, 40, 8),
      Item("Static", 31, "Quiet", SS_LEFT, 50, 80, 40, 8),
      Item("Button", 40, "Group", BS_GROUPBOX, 130, 5, 60, 60),
  };
  return t;
}

TEST_F(ControlsTest, UserClicksNotifyProgramChangesDoNot) {
  HWND d = Make(ButtonsTemplate());
  ASSERT_NE(d, nullptr);
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<Command> commands;
  };
  const Case cases[] = {
      {"click on a push button", [&] { ClickItem(d, 10); }, {{10, BN_CLICKED}}},
      {"click on an automatic check box", [&] { ClickItem(d, 11); }, {{11, BN_CLICKED}}},
      {"click on a plain check box", [&] { ClickItem(d, 12); }, {{12, BN_CLICKED}}},
      {"click on a radio button", [&] { ClickItem(d, 21); }, {{21, BN_CLICKED}}},
      {"click on a notifying label", [&] { ClickItem(d, 30); }, {{30, STN_CLICKED}}},
      {"click on a quiet label", [&] { ClickItem(d, 31); }, {}},
      {"click on a group box", [&] { ClickItem(d, 40); }, {}},
      {"BM_SETCHECK", [&] { SendDlgItemMessageA(d, 11, BM_SETCHECK, BST_UNCHECKED, 0); }, {}},
      {"CheckRadioButton", [&] { CheckRadioButton(d, 20, 22, 22); }, {}},
      {"SetWindowText", [&] { SetDlgItemTextA(d, 10, "Push!"); }, {}},
      {"BM_CLICK", [&] { SendDlgItemMessageA(d, 10, BM_CLICK, 0, 0); }, {{10, BN_CLICKED}}},
      {"Space on the focused check box",
       [&] {
         SetFocus(GetDlgItem(d, 13));
         HostKey(d, VK_SPACE, 0, false, true, false);
         HostKey(d, VK_SPACE, 0, false, false, false);
         windriver::Pump();
       },
       {{13, BN_CLICKED}}},
      {"a press dragged off the button is no click",
       [&] {
         HWND b = GetDlgItem(d, 10);
         windriver::MouseDown(b, 5, 5);
         EXPECT_NE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
         windriver::MoveMouse(d, 300, 200);
         EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
         windriver::MouseUp(d, 300, 200);
       },
       {}},
      {"a disabled button takes no click",
       [&] {
         EnableWindow(GetDlgItem(d, 10), FALSE);
         ClickItem(d, 10);
         SendDlgItemMessageA(d, 10, BM_CLICK, 0, 0);
         EnableWindow(GetDlgItem(d, 10), TRUE);
       },
       {}},
  };
  for (const Case& c : cases) {
    g_commands.clear();
    c.act();
    EXPECT_EQ(g_commands, c.commands) << c.what;
  }
  // What the clicks and the program did to the checks.
  EXPECT_EQ(IsDlgButtonChecked(d, 11), BST_UNCHECKED);  // clicked on, then set off
  EXPECT_EQ(IsDlgButtonChecked(d, 12), BST_UNCHECKED);  // a plain box leaves it to the program
  EXPECT_EQ(IsDlgButtonChecked(d, 13), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(d, 21), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(d, 22), BST_CHECKED);
}

// A label without SS_NOTIFY is transparent to the mouse: a click on it is
// its parent's, as a click on the dialog where the label is drawn.
TEST_F(ControlsTest, ClicksOnQuietLabelsReachTheParent) {
  HWND d = Make(ButtonsTemplate());
  ASSERT_NE(d, nullptr);
  struct Case {
    int id;
    size_t presses;
    std::vector<Command> commands;
  };
  const Case cases[] = {{31, 1, {}}, {30, 0, {{30, STN_CLICKED}}}};
  for (const Case& c : cases) {
    g_dialogPresses.clear();
    g_commands.clear();
    ClickItem(d, c.id);
    EXPECT_EQ(g_dialogPresses.size(), c.presses) << c.id;
    EXPECT_EQ(g_commands, c.commands) << c.id;
  }
  // The press is where the label is, in the dialog's coordinates.
  g_dialogPresses.clear();
  ClickItem(d, 31);
  ASSERT_EQ(g_dialogPresses.size(), 1u);
  RECT label{};
  GetWindowRect(GetDlgItem(d, 31), &label);
  MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&label), 2);
  EXPECT_TRUE(PtInRect(&label, g_dialogPresses[0]));
}

TEST_F(ControlsTest, ChecksRadiosAndThreeStates) {
  HWND d = Make(ButtonsTemplate());
  ASSERT_NE(d, nullptr);
  // An automatic radio click unchecks the rest of its group.
  for (int id : {20, 21, 22, 20}) {
    SendDlgItemMessageA(d, id, BM_CLICK, 0, 0);
    for (int other : {20, 21, 22}) EXPECT_EQ(IsDlgButtonChecked(d, other), other == id ? 1u : 0u) << id;
  }
  // Three states cycle on clicks; a two-state box refuses "indeterminate".
  const UINT cycle[] = {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED, BST_CHECKED};
  for (UINT expected : cycle) {
    SendDlgItemMessageA(d, 13, BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(d, 13), expected);
  }
  CheckDlgButton(d, 11, BST_INDETERMINATE);
  EXPECT_EQ(IsDlgButtonChecked(d, 11), BST_CHECKED);
  CheckDlgButton(d, 10, BST_CHECKED);  // a push button has no check
  EXPECT_EQ(IsDlgButtonChecked(d, 10), BST_UNCHECKED);
  // Dialog codes and the default style.
  EXPECT_EQ(SendDlgItemMessageA(d, 10, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  EXPECT_EQ(SendDlgItemMessageA(d, 20, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
  EXPECT_EQ(SendDlgItemMessageA(d, 40, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  SendMessageA(d, DM_SETDEFID, 10, 0);
  EXPECT_EQ(SendDlgItemMessageA(d, 10, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  // Focus state.
  SetFocus(GetDlgItem(d, 10));
  EXPECT_NE(SendDlgItemMessageA(d, 10, BM_GETSTATE, 0, 0) & BST_FOCUS, 0);
}

TEST_F(ControlsTest, AGroupBoxRepaintedLeavesWhatItGroupsAlone) {
  DialogTemplate t;
  t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 120, t.cy = 80;
  t.pointSize = 9;
  t.faceName = u"ＭＳ Ｐゴシック";
  t.items = {Item("Button", 40, "Group", BS_GROUPBOX, 5, 5, 100, 60),
             Item("Static", 41, "", SS_BLACKRECT, 20, 25, 40, 20)};
  HWND d = Make(t);
  ASSERT_NE(d, nullptr);
  windriver::Pump();
  HWND inside = GetDlgItem(d, 41);
  ASSERT_EQ(windriver::PixelAt(inside, 5, 5), 0x000000u);
  // The box alone paints again (its title changes): the item inside keeps
  // its pixels, and the title is drawn.
  SetDlgItemTextA(d, 40, "Other");
  InvalidateRect(GetDlgItem(d, 40), nullptr, TRUE);
  windriver::Pump();
  EXPECT_EQ(windriver::PixelAt(inside, 5, 5), 0x000000u);
  int dark = 0;
  HWND group = GetDlgItem(d, 40);
  for (int x = 10; x < 60; ++x)
    for (int y = 0; y < 12; ++y) dark += (windriver::PixelAt(group, x, y) & 0xFF) < 0x40;
  EXPECT_GT(dark, 10);
}

// Check boxes and radio buttons with BS_PUSHLIKE are drawn as push buttons
// (no box or circle beside the label) that stay down while checked: raised
// on the button face when clear, sunken on the light face when checked.
TEST_F(ControlsTest, PushLikeButtonsStayDownWhileChecked) {
  DialogTemplate t;
  t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 120, t.cy = 60;
  t.pointSize = 9;
  t.faceName = u"ＭＳ Ｐゴシック";
  t.items = {Item("Button", 50, "0", BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP, 5, 5, 20, 14),
             Item("Button", 51, "A", BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_GROUP, 30, 5, 20, 14),
             Item("Button", 52, "B", BS_AUTORADIOBUTTON | BS_PUSHLIKE, 55, 5, 20, 14),
             Item("Button", 53, "", BS_AUTOCHECKBOX | WS_TABSTOP, 5, 30, 60, 10)};
  HWND d = Make(t);
  ASSERT_NE(d, nullptr);
  windriver::Pump();
  const std::uint32_t face = GetSysColor(COLOR_BTNFACE) & 0xFFFFFFu;
  const std::uint32_t light = GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFFu;
  ASSERT_NE(face, light);
  // Pixels as the window shows them are 0xRRGGBB; a COLORREF is 0xBBGGRR.
  auto rgb = [](std::uint32_t ref) { return ((ref & 0xFF) << 16) | (ref & 0xFF00) | ((ref >> 16) & 0xFF); };
  auto look = [&](int id) {
    HWND item = GetDlgItem(d, id);
    // Inside the edge, off the label.
    return windriver::PixelAt(item, 5, 5);
  };
  auto topLeftEdge = [&](int id) { return windriver::PixelAt(GetDlgItem(d, id), 0, 0); };
  struct Step {
    const char* what;
    std::function<void()> act;
    bool checked50, checked51, checked52;
  } steps[] = {
      {"all clear", [] {}, false, false, false},
      {"the box clicked", [&] { ClickItem(d, 50); }, true, false, false},
      {"radio A clicked", [&] { ClickItem(d, 51); }, true, true, false},
      {"radio B clicked", [&] { ClickItem(d, 52); }, true, false, true},
      {"the box clicked again", [&] { ClickItem(d, 50); }, false, false, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    windriver::Pump();
    const bool checked[] = {step.checked50, step.checked51, step.checked52};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(50 + i);
      EXPECT_EQ(IsDlgButtonChecked(d, 50 + i), checked[i] ? BST_CHECKED : BST_UNCHECKED);
      EXPECT_EQ(look(50 + i), rgb(checked[i] ? light : face));
      // Raised: the top-left edge is light; sunken: it is dark.
      const std::uint32_t edge = topLeftEdge(50 + i);
      if (checked[i]) EXPECT_LT(edge & 0xFF, 0xA0u);
      else EXPECT_GT(edge & 0xFF, 0xA0u);
    }
  }
  // A plain check box still draws its white box beside the label.
  EXPECT_EQ(windriver::PixelAt(GetDlgItem(d, 53), 4, 8) & 0xFFFFFFu, 0xFFFFFFu);
}

TEST_F(ControlsTest, IconStaticsLoadTheirIcon) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.cx = 60, t.cy = 40;
  DialogItemTemplate icon = Item("Static", 50, "", SS_ICON, 2, 2, 0, 0);
  icon.title = DlgField{true, 101, {}};
  t.items = {icon};
  HWND d = Make(t);
  ASSERT_NE(d, nullptr);
  HWND item = GetDlgItem(d, 50);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(item, STM_GETICON, 0, 0)),
            LoadIconA(nullptr, MAKEINTRESOURCEA(101)));
  RECT r{};
  GetClientRect(item, &r);
  EXPECT_EQ(r.right, 32);
  EXPECT_EQ(r.bottom, 32);
  windriver::Pump();
  // The disc's night blue in the middle of the painted icon.
  std::uint32_t middle = windriver::PixelAt(item, 28, 12);
  EXPECT_LT(middle & 0xFF0000, 0x400000u) << std::hex << middle;
  EXPECT_GT(middle & 0xFF, 0x40u) << std::hex << middle;
}

TEST_F(ControlsTest, StartUpDialog103MadeFromTheGameResources) {
  HWND owner = nullptr;
  HWND d = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(103), owner, RecordingProc, 0);
  ASSERT_NE(d, nullptr);
  made_.push_back(d);
  SetWindowTextA(d, "Mirelune");
  EXPECT_TRUE(IsWindowVisible(d));
  RECT client{};
  GetClientRect(d, &client);
  EXPECT_EQ(client.right, 389);
  EXPECT_EQ(client.bottom, 257);
  // The start button at 80, 105; 50 x 25 units: 140, 158 to 228, 195 pixels.
  HWND start = GetDlgItem(d, 1000);
  ASSERT_NE(start, nullptr);
  RECT r{};
  GetWindowRect(start, &r);
  POINT p{r.left, r.top};
  ScreenToClient(d, &p);
  EXPECT_EQ(p.x, 140);
  EXPECT_EQ(p.y, 158);
  EXPECT_EQ(r.right - r.left, 88);
  EXPECT_EQ(r.bottom - r.top, 37);
  char text[64];
  GetDlgItemTextA(d, 1000, text, sizeof text);
  EXPECT_STREQ(text, "ゲーム開始");
  // Tab order of the template: start, cancel, the radio group, the check box.
  EXPECT_EQ(GetFocus(), start);
  std::vector<int> order;
  HWND at = start;
  for (int i = 0; i < 5; ++i) {
    at = GetNextDlgTabItem(d, at, FALSE);
    order.push_back(GetDlgCtrlID(at));
  }
  EXPECT_EQ(order, (std::vector<int>{1001, 1002, 1004, 1000, 1001}));
  // The radio buttons are one group; the check box ends it.
  EXPECT_EQ(GetNextDlgGroupItem(d, GetDlgItem(d, 1002), FALSE), GetDlgItem(d, 1003));
  EXPECT_EQ(GetNextDlgGroupItem(d, GetDlgItem(d, 1003), FALSE), GetDlgItem(d, 1002));
  CheckRadioButton(d, 1002, 1003, 1002);
  CheckDlgButton(d, 1004, BST_CHECKED);
  windriver::Pump();
  std::filesystem::create_directories("test_output");
  EXPECT_TRUE(windriver::SaveWindowPng(d, "test_output\\dialog103.png"));
  // The face colour fills the dialog; the default button has its dark frame.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(windriver::PixelAt(d, 5, 250),
            (static_cast<std::uint32_t>(GetRValue(face)) << 16) | (GetGValue(face) << 8) | GetBValue(face));
  std::uint32_t frame = windriver::PixelAt(d, 140, 170);
  EXPECT_LT(frame & 0xFF, 0x40u) << std::hex << frame;
  // The radio buttons sit inside the group box, which lies above them in the
  // z-order: clicks go through the box to the buttons.
  g_commands.clear();
  ClickItem(d, 1003);
  EXPECT_EQ(IsDlgButtonChecked(d, 1003), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(d, 1002), BST_UNCHECKED);
  ClickItem(d, 1002);
  EXPECT_EQ(IsDlgButtonChecked(d, 1002), BST_CHECKED);
  EXPECT_EQ(g_commands, (std::vector<Command>{{1003, BN_CLICKED}, {1002, BN_CLICKED}}));
  // Enter in the dialog presses the default button.
  g_commands.clear();
  MSG enter{GetFocus(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  IsDialogMessageA(d, &enter);
  EXPECT_EQ(g_commands, (std::vector<Command>{{1000, BN_CLICKED}}));
}

const char* U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

DialogTemplate EditTemplate(DWORD editStyle) {
  DialogTemplate t;
  t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 150, t.cy = 40;
  t.pointSize = 9;
  t.faceName = u"ＭＳ Ｐゴシック";
  t.items = {Item("Edit", 60, "", editStyle | WS_BORDER | WS_TABSTOP, 5, 5, 100, 12)};
  return t;
}

std::vector<WORD> EditCodes() { return wintest::CodesOf(g_commands, 60, {EN_SETFOCUS, EN_KILLFOCUS}); }

DWORD SelOf(HWND edit) { return static_cast<DWORD>(SendMessageA(edit, EM_GETSEL, 0, 0)); }

TEST_F(ControlsTest, EditTypingNeverSplitsDoubleByteCharacters) {
  HWND d = Make(EditTemplate(ES_AUTOHSCROLL));
  ASSERT_NE(d, nullptr);
  HWND edit = GetDlgItem(d, 60);
  ASSERT_EQ(GetFocus(), edit);
  char text[64];
  auto textNow = [&] {
    GetWindowTextA(edit, text, sizeof text);
    return std::string(text);
  };
  g_commands.clear();
  windriver::TypeText(U8(u8"aあい"));
  EXPECT_EQ(textNow(), "aあい");
  EXPECT_EQ(SelOf(edit), MAKELONG(5, 5));
  // One change (EN_UPDATE, EN_CHANGE) per character, none for the lead bytes alone.
  EXPECT_EQ(EditCodes(), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
  EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));

  struct Step {
    const char* what;
    std::function<void()> act;
    const char* text;
    WORD selStart, selEnd;
  };
  const Step steps[] = {
      {"Left steps over a whole character", [] { windriver::PressKey(VK_LEFT); }, "aあい", 3, 3},
      {"Shift+Left selects a whole character",
       [] {
         windriver::KeyDown(VK_SHIFT);
         windriver::PressKey(VK_LEFT);
         windriver::KeyUp(VK_SHIFT);
       },
       "aあい", 1, 3},
      {"typing replaces the selection", [] { windriver::TypeText("b"); }, "abい", 2, 2},
      {"Backspace deletes the character before the caret", [] { windriver::PressKey(VK_BACK); }, "aい", 1, 1},
      {"Delete deletes a whole character", [] { windriver::PressKey(VK_DELETE); }, "a", 1, 1},
      {"Home", [] { windriver::PressKey(VK_HOME); }, "a", 0, 0},
      {"EM_SETSEL inside a character keeps it whole",
       [&] {
         SetWindowTextA(edit, "あいう");
         SendMessageA(edit, EM_SETSEL, 1, 3);
       },
       "あいう", 0, 2},
      {"EM_SETSEL 0, -1 selects all", [&] { SendMessageA(edit, EM_SETSEL, 0, -1); }, "あいう", 0, 6},
      {"Backspace on a selection deletes it", [] { windriver::PressKey(VK_BACK); }, "", 0, 0},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(textNow(), step.text) << step.what;
    EXPECT_EQ(SelOf(edit), MAKELONG(step.selStart, step.selEnd)) << step.what;
  }
  // Undo brings the text before the last change back.
  EXPECT_TRUE(SendMessageA(edit, EM_CANUNDO, 0, 0));
  SendMessageA(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(textNow(), "あいう");
}

// The composition is drawn in the field at the caret, underlined, while
// the text stays as it was; the result typed at the end becomes the text.
TEST_F(ControlsTest, EditShowsTheCompositionWhileItIsComposed) {
  HWND d = Make(EditTemplate(ES_AUTOHSCROLL));
  ASSERT_NE(d, nullptr);
  HWND edit = GetDlgItem(d, 60);
  windriver::TypeText("ab");
  RECT rc{};
  GetClientRect(edit, &rc);
  // The columns of the field right of "ab" that hold any dark pixel, and
  // whether the row under the text is dark there (the underline).
  const COLORREF back = GetSysColor(COLOR_WINDOW);
  const std::uint32_t backRgb = (GetRValue(back) << 16) | (GetGValue(back) << 8) | GetBValue(back);
  auto look = [&](int* inkColumns, bool* underlined) {
    windriver::Pump();
    int w = 0, h = 0;
    std::vector<std::uint32_t> px = windriver::WindowPixels(edit, &w, &h);
    *inkColumns = 0;
    *underlined = false;
    for (int x = 20; x < w - 2; ++x) {
      bool ink = false;
      for (int y = 0; y < h; ++y)
        if (px[static_cast<size_t>(y) * w + x] != backRgb) ink = true;
      *inkColumns += ink;
    }
    // The caret's column aside, a long dark run on one row is the underline.
    for (int y = h / 2; y < h; ++y) {
      int run = 0, best = 0;
      for (int x = 0; x < w; ++x) {
        run = px[static_cast<size_t>(y) * w + x] != backRgb ? run + 1 : 0;
        best = std::max(best, run);
      }
      if (best >= 12) *underlined = true;
    }
  };
  int plainInk = 0, composingInk = 0, endedInk = 0;
  bool plainLine = true, composingLine = false, endedLine = true;
  look(&plainInk, &plainLine);
  g_commands.clear();
  windriver::Compose(U8(u8"かな"), 1);
  look(&composingInk, &composingLine);
  char text[32];
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "ab");  // composing changes no text and tells nothing
  EXPECT_TRUE(EditCodes().empty());
  EXPECT_GT(composingInk, plainInk + 5);
  EXPECT_TRUE(composingLine);
  EXPECT_FALSE(plainLine);
  EXPECT_EQ(SelOf(edit), MAKELONG(2, 2));
  windriver::Compose("", 0);
  look(&endedInk, &endedLine);
  EXPECT_EQ(endedInk, plainInk);
  EXPECT_FALSE(endedLine);
  windriver::TypeText(U8(u8"かな"));
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "abかな");
}

DialogTemplate MultiLineTemplate(DWORD editStyle) {
  DialogTemplate t = EditTemplate(0);
  t.cx = 150, t.cy = 80;
  t.items = {Item("Edit", 60, "", ES_MULTILINE | editStyle | WS_BORDER | WS_TABSTOP, 5, 5, 120, 34),
             Item("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 50, 40, 14)};
  return t;
}

TEST_F(ControlsTest, MultiLineEditLinesCaretAndScrolling) {
  HWND d = Make(MultiLineTemplate(ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_VSCROLL));
  ASSERT_NE(d, nullptr);
  HWND edit = GetDlgItem(d, 60);
  ASSERT_EQ(GetFocus(), edit);
  // Enter breaks the line (ES_WANTRETURN keeps it from the default button).
  g_commands.clear();
  windriver::TypeText(U8(u8"あいう"));
  windriver::PressKey(VK_RETURN);
  windriver::TypeText(U8(u8"ab漢字"));
  char text[128];
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "あいう\r\nab漢字");
  for (const Command& c : g_commands) EXPECT_NE(c.id, IDOK);
  EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 2);

  // Line queries on "あいう\r\nab漢字" (line 1 starts at byte 8).
  struct Query {
    UINT message;
    WPARAM wParam;
    LRESULT result;
  };
  const Query queries[] = {
      {EM_LINEINDEX, 0, 0}, {EM_LINEINDEX, 1, 8},        {EM_LINEINDEX, 2, -1},
      {EM_LINELENGTH, 0, 6}, {EM_LINELENGTH, 9, 6},      {EM_LINEFROMCHAR, 7, 0},
      {EM_LINEFROMCHAR, 8, 1}, {EM_LINEFROMCHAR, 14, 1},
  };
  for (const Query& q : queries)
    EXPECT_EQ(SendMessageA(edit, q.message, q.wParam, 0), q.result) << q.message << " " << q.wParam;
  char line[16] = {};
  WORD size = sizeof line;
  std::memcpy(line, &size, sizeof size);
  EXPECT_EQ(SendMessageA(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 6);
  EXPECT_EQ(std::string(line, 6), "ab漢字");
  size = 3;  // a short buffer takes what fits
  std::memcpy(line, &size, sizeof size);
  EXPECT_EQ(SendMessageA(edit, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line)), 3);

  // Caret moves: the line break and double-byte characters stay whole.
  struct Step {
    const char* what;
    UINT key;
    WORD selStart, selEnd;
  };
  const Step steps[] = {
      {"Home goes to the line's start", VK_HOME, 8, 8},
      {"Left steps over the line break", VK_LEFT, 6, 6},
      {"Left over a double-byte character", VK_LEFT, 4, 4},
      {"Down keeps the column on the next line", VK_DOWN, 12, 12},
      {"Up", VK_UP, 4, 4},
      {"End goes to the line's end", VK_END, 6, 6},
      {"Right steps over the line break", VK_RIGHT, 8, 8},
  };
  for (const Step& step : steps) {
    windriver::PressKey(step.key);
    EXPECT_EQ(SelOf(edit), MAKELONG(step.selStart, step.selEnd)) << step.what;
  }
  EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), 8);
  // Backspace at a line's start removes the whole break.
  windriver::PressKey(VK_BACK);
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "あいうab漢字");

  // Many lines scroll to keep the caret in view and tell the parent.
  SetWindowTextA(edit, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9");
  EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  g_commands.clear();
  SendMessageA(edit, EM_SETSEL, 0, 0);
  windriver::KeyDown(VK_CONTROL);
  windriver::PressKey(VK_END);
  windriver::KeyUp(VK_CONTROL);
  const LRESULT top = SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(top, 0);
  EXPECT_EQ(EditCodes(), (std::vector<WORD>{EN_VSCROLL}));
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(edit, SB_VERT, &si);
  EXPECT_EQ(si.nMax, 8);
  EXPECT_EQ(si.nPos, top);
  SendMessageA(edit, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), top);

  // Japanese text on lines, with a selection, as a picture.
  SetWindowTextA(edit, "日本語の文章\r\n二行目です\r\n三行目");
  SendMessageA(edit, EM_SETSEL, 2, 16);
  windriver::Pump();
  std::filesystem::create_directories("test_output");
  EXPECT_TRUE(windriver::SaveWindowPng(d, "test_output\\multiline_edit.png"));
}

TEST_F(ControlsTest, MultiLineEditWithoutWantReturnAndWithoutAutoVScroll) {
  HWND d = Make(MultiLineTemplate(0));
  ASSERT_NE(d, nullptr);
  HWND edit = GetDlgItem(d, 60);
  // Enter goes to the dialog's default button.
  g_commands.clear();
  MSG enter{edit, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessageA(d, &enter));
  EXPECT_EQ(g_commands, (std::vector<Command>{{IDOK, BN_CLICKED}}));
  // Without ES_AUTOVSCROLL no more lines than are shown.
  const int lines = 40;
  std::string many;
  for (int i = 0; i < lines; ++i) many += "x\r\n";
  g_commands.clear();
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(many.c_str()));
  EXPECT_EQ(EditCodes(), (std::vector<WORD>{EN_MAXTEXT}));
  EXPECT_EQ(GetWindowTextLengthA(edit), 0);
  // Bare "\n" breaks become "\r\n".
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("a\nb"));
  char text[16];
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "a\r\nb");
}

// A procedure put in front of an edit that lets only digits through, as a
// program's value field does.
WNDPROC g_editProc = nullptr;
LRESULT DigitsOnly(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR && wParam >= 0x20 && (wParam < '0' || wParam > '9')) return 0;
  return CallWindowProcA(g_editProc, hwnd, message, wParam, lParam);
}

TEST_F(ControlsTest, SubclassedEditFiltersCharacters) {
  HWND d = Make(EditTemplate(ES_AUTOHSCROLL));
  ASSERT_NE(d, nullptr);
  HWND edit = GetDlgItem(d, 60);
  g_editProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DigitsOnly)));
  ASSERT_NE(g_editProc, nullptr);
  windriver::TypeText(U8(u8"1a2あ3"));
  windriver::PressKey(VK_BACK);
  char text[16];
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "12");
  SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_editProc));
}

TEST_F(ControlsTest, EditCutCopyPasteThroughTheClipboard) {
  HWND d = Make(EditTemplate(ES_AUTOHSCROLL));
  ASSERT_NE(d, nullptr);
  HWND edit = GetDlgItem(d, 60);
  char text[64];
  auto textNow = [&] {
    GetWindowTextA(edit, text, sizeof text);
    return std::string(text);
  };
  SetWindowTextA(edit, "ab漢字cd");
  SendMessageA(edit, EM_SETSEL, 2, 6);
  SendMessageA(edit, WM_COPY, 0, 0);
  // The clipboard holds UTF-8.
  if (DesktopServices* desktop = GetDesktopServices()) {
    EXPECT_EQ(desktop->GetClipboardText(), U8(u8"漢字"));
  }
  SendMessageA(edit, EM_SETSEL, 8, 8);
  SendMessageA(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(textNow(), "ab漢字cd漢字");
  SendMessageA(edit, EM_SETSEL, 0, 2);
  SendMessageA(edit, WM_CUT, 0, 0);
  EXPECT_EQ(textNow(), "漢字cd漢字");
  // Ctrl+V, Ctrl+C and Ctrl+X typed in the field.
  SendMessageA(edit, EM_SETSEL, 4, 4);
  windriver::KeyDown(VK_CONTROL);
  windriver::PressKey('V');
  windriver::KeyUp(VK_CONTROL);
  EXPECT_EQ(textNow(), "漢字abcd漢字");
  SendMessageA(edit, EM_SETSEL, 0, 4);
  windriver::KeyDown(VK_CONTROL);
  windriver::PressKey('X');
  windriver::KeyUp(VK_CONTROL);
  EXPECT_EQ(textNow(), "abcd漢字");
  // A read-only field copies but neither cuts nor pastes; a number field
  // refuses letters.
  SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
  SendMessageA(edit, WM_PASTE, 0, 0);
  SendMessageA(edit, EM_SETSEL, 0, 2);
  SendMessageA(edit, WM_CUT, 0, 0);
  EXPECT_EQ(textNow(), "abcd漢字");
  HWND n = GetDlgItem(Make(EditTemplate(ES_NUMBER)), 60);
  SendMessageA(n, WM_PASTE, 0, 0);
  EXPECT_EQ(GetWindowTextLengthA(n), 0);
}

TEST_F(ControlsTest, EditLimitsNumbersReadOnlyAndNotifications) {
  HWND d = Make(EditTemplate(ES_AUTOHSCROLL));
  ASSERT_NE(d, nullptr);
  HWND edit = GetDlgItem(d, 60);
  char text[64];
  // The limit counts bytes and never cuts a character: "あい" fits five.
  SendMessageA(edit, EM_LIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 5);
  g_commands.clear();
  windriver::TypeText(U8(u8"あいう"));
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "あい");
  std::vector<WORD> codes = EditCodes();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), EN_MAXTEXT);
  windriver::TypeText("x");
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "あいx");

  // What the program does: WM_SETTEXT and EM_REPLACESEL change the text and
  // notify as on the original; selections and the modified flag do not.
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<WORD> codes;
  };
  const Case cases[] = {
      {"WM_SETTEXT", [&] { SetWindowTextA(edit, "12"); }, {EN_UPDATE, EN_CHANGE}},
      {"EM_SETSEL", [&] { SendMessageA(edit, EM_SETSEL, 0, 1); }, {}},
      {"EM_REPLACESEL", [&] { SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("9")); }, {EN_UPDATE, EN_CHANGE}},
      {"EM_SETMODIFY", [&] { SendMessageA(edit, EM_SETMODIFY, FALSE, 0); }, {}},
      {"EM_SETREADONLY", [&] { SendMessageA(edit, EM_SETREADONLY, TRUE, 0); }, {}},
      {"typing while read-only", [&] { windriver::TypeText("z"); }, {}},
  };
  for (const Case& c : cases) {
    g_commands.clear();
    c.act();
    EXPECT_EQ(EditCodes(), c.codes) << c.what;
  }
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "92");
  EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0));

  // ES_NUMBER takes digits only.
  HWND n = Make(EditTemplate(ES_NUMBER));
  ASSERT_NE(n, nullptr);
  SetFocus(GetDlgItem(n, 60));
  windriver::TypeText("4a2-");
  GetDlgItemTextA(n, 60, text, sizeof text);
  EXPECT_STREQ(text, "42");
  // A password shows stars but keeps the text.
  HWND p = Make(EditTemplate(ES_PASSWORD));
  ASSERT_NE(p, nullptr);
  SetFocus(GetDlgItem(p, 60));
  windriver::TypeText("pw");
  GetDlgItemTextA(p, 60, text, sizeof text);
  EXPECT_STREQ(text, "pw");
}

// What the program and the keys do to an edit outside the dialog manager's
// keys: loading a text, Ctrl+Z, Ctrl+X in a password, Tab and Enter typed,
// the limit lifted, and the answer of WM_CHAR.
TEST_F(ControlsTest, EditLoadsUndoPasswordsTabsAndLimits) {
  HWND one = GetDlgItem(Make(EditTemplate(ES_AUTOHSCROLL)), 60);
  HWND multi = GetDlgItem(Make(MultiLineTemplate(ES_AUTOVSCROLL)), 60);
  HWND password = GetDlgItem(Make(EditTemplate(ES_PASSWORD | ES_AUTOHSCROLL)), 60);
  ASSERT_TRUE(one && multi && password);
  auto textOf = [](HWND edit) {
    char text[64] = {};
    GetWindowTextA(edit, text, sizeof text);
    return std::string(text);
  };

  // A loaded text is no edit in a multi-line field: no notification.
  struct Load {
    HWND edit;
    std::vector<WORD> codes;
  };
  for (const Load& l : {Load{one, {EN_UPDATE, EN_CHANGE}}, Load{multi, {}}}) {
    g_commands.clear();
    EXPECT_EQ(SetWindowTextA(l.edit, "loaded"), TRUE);
    EXPECT_EQ(EditCodes(), l.codes);
    EXPECT_FALSE(SendMessageA(l.edit, EM_GETMODIFY, 0, 0));
  }

  // Characters as WM_CHAR from the program: the edit answers 1 to each.
  struct Typed {
    const char* what;
    HWND edit;
    const char* before;
    WPARAM ch;
    const char* after;
  };
  const Typed typed[] = {
      {"Enter in a multi-line edit", multi, "", '\r', "\r\n"},
      {"Enter in a one-line edit", one, "", '\r', ""},
      {"Tab in a multi-line edit", multi, "", '\t', "\t"},
      {"Tab in a one-line edit", one, "", '\t', ""},
      {"Ctrl+X", one, "abc", 0x18, ""},
      {"Ctrl+Z takes the cut back", one, nullptr, 0x1A, "abc"},
      {"Ctrl+Z again takes the undo back", one, nullptr, 0x1A, ""},
      {"Ctrl+X in a password", password, "secret", 0x18, "secret"},
      {"Ctrl+V of the cut text", one, "", 0x16, "abc"},
  };
  for (const Typed& t : typed) {
    if (t.before) SetWindowTextA(t.edit, t.before);
    SendMessageA(t.edit, EM_SETSEL, 0, -1);
    EXPECT_EQ(SendMessageA(t.edit, WM_CHAR, t.ch, 1), 1) << t.what;
    EXPECT_EQ(textOf(t.edit), t.after) << t.what;
  }
  // A password is not cut by WM_CUT either.
  SendMessageA(password, EM_SETSEL, 0, -1);
  SendMessageA(password, WM_CUT, 0, 0);
  EXPECT_EQ(textOf(password), "secret");

  // EM_SETLIMITTEXT(0) lifts the limit: the largest for one line, none for
  // many lines.
  SendMessageA(one, EM_SETLIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessageA(one, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
  SendMessageA(multi, EM_SETLIMITTEXT, 0, 0);
  EXPECT_EQ(static_cast<UINT>(SendMessageA(multi, EM_GETLIMITTEXT, 0, 0)), 0xFFFFFFFFu);
  SetWindowTextA(multi, "");
  SendMessageA(multi, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("many"));
  EXPECT_EQ(textOf(multi), "many");
}

// One undo takes back the whole run of typing (or of deleting) since the
// last other change, and selects what it put back; a second undo takes the
// undo back.
TEST_F(ControlsTest, EditUndoTakesBackTheLastRunOfEdits) {
  HWND edit = GetDlgItem(Make(EditTemplate(ES_AUTOHSCROLL)), 60);
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(GetFocus(), edit);
  auto textOf = [&] {
    char text[64] = {};
    GetWindowTextA(edit, text, sizeof text);
    return std::string(text);
  };
  auto press = [](UINT vk, int times = 1) {
    for (int i = 0; i < times; ++i) windriver::PressKey(vk);
  };
  auto ctrlZ = [] {
    windriver::KeyDown(VK_CONTROL);
    windriver::PressKey('Z');
    windriver::KeyUp(VK_CONTROL);
  };
  struct Case {
    const char* what;
    const char* start;  // the loaded text, the caret at its end
    std::function<void()> edits;
    const char* edited;
    const char* undone;
    WORD selStart, selEnd;  // after the undo: what it put back
  };
  const Case cases[] = {
      {"typing", "", [] { windriver::TypeText("abc"); }, "abc", "", 0, 0},
      {"typing after a loaded text", "xy", [] { windriver::TypeText("abc"); }, "xyabc", "xy", 2, 2},
      {"double-byte typing", "", [] { windriver::TypeText(U8(u8"あい")); }, "あい", "", 0, 0},
      {"typing elsewhere starts a new run", "",
       [&] {
         windriver::TypeText("abc");
         press(VK_LEFT);
         windriver::TypeText("d");
       },
       "abdc", "abc", 2, 2},
      {"Backspaces", "abcde", [&] { press(VK_BACK, 3); }, "ab", "abcde", 2, 5},
      {"Deletes", "abcde",
       [&] {
         press(VK_HOME);
         press(VK_DELETE, 2);
       },
       "cde", "abcde", 0, 2},
      {"typing after a Backspace is a run of its own", "abc",
       [&] {
         press(VK_BACK);
         windriver::TypeText("xy");
       },
       "abxy", "ab", 2, 2},
      {"a Backspace after typing starts a new run", "",
       [&] {
         windriver::TypeText("abc");
         press(VK_BACK);
       },
       "ab", "abc", 2, 3},
      {"typing over a selection", "hello",
       [&] {
         SendMessageA(edit, EM_SETSEL, 0, -1);
         windriver::TypeText("hi");
       },
       "hi", "hello", 0, 5},
  };
  for (const Case& c : cases) {
    SetWindowTextA(edit, c.start);
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(-2), -2);
    EXPECT_FALSE(SendMessageA(edit, EM_CANUNDO, 0, 0)) << c.what;
    c.edits();
    EXPECT_EQ(textOf(), c.edited) << c.what;
    g_commands.clear();
    ctrlZ();
    EXPECT_EQ(textOf(), c.undone) << c.what;
    EXPECT_EQ(SelOf(edit), MAKELONG(c.selStart, c.selEnd)) << c.what;
    EXPECT_EQ(EditCodes(), (std::vector<WORD>{EN_UPDATE, EN_CHANGE})) << c.what;
    EXPECT_TRUE(SendMessageA(edit, EM_UNDO, 0, 0)) << c.what;
    EXPECT_EQ(textOf(), c.edited) << c.what << " (undone again)";
  }
  // A dialog writing back the text the user typed (with the selection as
  // it was) keeps the undo; another text leaves nothing to undo.
  SetWindowTextA(edit, "");
  windriver::TypeText("ab");
  SetWindowTextA(edit, "ab");
  SendMessageA(edit, EM_SETSEL, 2, 2);
  windriver::TypeText("c");
  ctrlZ();
  EXPECT_EQ(textOf(), "");
  SetWindowTextA(edit, "other");
  EXPECT_FALSE(SendMessageA(edit, EM_CANUNDO, 0, 0));
  // The program's change that cannot be undone leaves nothing to undo.
  SetWindowTextA(edit, "");
  windriver::TypeText("abc");
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("Z"));
  EXPECT_FALSE(SendMessageA(edit, EM_CANUNDO, 0, 0));
  ctrlZ();
  EXPECT_EQ(textOf(), "abcZ");
}

// The caret keys with Shift select and with Ctrl move by words, in one-line
// and multi-line edits, also when the desktop reports a whole chord before
// the program handles its first key (the Shift of Shift+Home is up by
// then, but not for the Home).
struct Key {
  UINT vk;
  bool shift = false;
  bool ctrl = false;
};

void PressKeys(HWND top, const std::vector<Key>& keys, bool together) {
  auto report = [&](UINT vk, bool down) {
    if (together) HostKey(top, vk, 0, false, down, false);
    else if (down) windriver::KeyDown(vk, top);
    else windriver::KeyUp(vk, top);
  };
  for (const Key& k : keys) {
    if (k.ctrl) report(VK_CONTROL, true);
    if (k.shift) report(VK_SHIFT, true);
    report(k.vk, true);
    report(k.vk, false);
    if (k.shift) report(VK_SHIFT, false);
    if (k.ctrl) report(VK_CONTROL, false);
  }
  windriver::Pump();
}

TEST_F(ControlsTest, EditSelectionAndWordKeys) {
  HWND one = GetDlgItem(Make(EditTemplate(ES_AUTOHSCROLL)), 60);
  HWND multi = GetDlgItem(Make(MultiLineTemplate(ES_AUTOVSCROLL | ES_WANTRETURN)), 60);
  ASSERT_TRUE(one && multi);
  constexpr UINT kHome = VK_HOME, kEnd = VK_END, kLeft = VK_LEFT, kRight = VK_RIGHT, kUp = VK_UP, kDown = VK_DOWN;
  const char* line = "hello big world";  // words at 0, 6 and 10; 15 bytes
  const char* lines = "one two\r\nthree four\r\nfive";  // lines at 0, 9 and 21; 25 bytes
  struct Case {
    const char* what;
    HWND edit;
    const char* text;
    int caret;  // where the caret is put first
    std::vector<Key> keys;
    WORD selStart, selEnd;
    const char* afterDelete;  // the text after Delete, or nullptr
  };
  const Case cases[] = {
      {"End, Shift+Home", one, line, 0, {{kEnd}, {kHome, true}}, 0, 15, ""},
      {"Home, Shift+End", one, line, 15, {{kHome}, {kEnd, true}}, 0, 15, nullptr},
      {"Shift+Right twice", one, line, 0, {{kRight, true}, {kRight, true}}, 0, 2, "llo big world"},
      {"Shift+Left", one, line, 15, {{kLeft, true}}, 14, 15, "hello big worl"},
      {"Ctrl+Right", one, line, 0, {{kRight, false, true}}, 6, 6, nullptr},
      {"Ctrl+Right twice", one, line, 0, {{kRight, false, true}, {kRight, false, true}}, 10, 10, nullptr},
      {"Ctrl+Right at the last word", one, line, 10, {{kRight, false, true}}, 15, 15, nullptr},
      {"Ctrl+Left", one, line, 15, {{kLeft, false, true}}, 10, 10, nullptr},
      {"Ctrl+Left inside a word", one, line, 8, {{kLeft, false, true}}, 6, 6, nullptr},
      {"Shift+Ctrl+Right", one, line, 0, {{kRight, true, true}}, 0, 6, "big world"},
      {"Shift+Ctrl+Left twice", one, line, 15, {{kLeft, true, true}, {kLeft, true, true}}, 6, 15, "hello "},
      {"Ctrl+Right over double-byte words", one, "日本 語です", 0, {{kRight, false, true}}, 5, 5, nullptr},
      {"Shift+Ctrl+Home", one, line, 8, {{kHome, true, true}}, 0, 8, "g world"},
      {"End, Shift+Home on a line", multi, lines, 9, {{kEnd}, {kHome, true}}, 9, 19, "one two\r\n\r\nfive"},
      {"Shift+End on a line", multi, lines, 9, {{kEnd, true}}, 9, 19, nullptr},
      {"Shift+Down", multi, lines, 9, {{kDown, true}}, 9, 21, "one two\r\nfive"},
      {"Shift+Up", multi, lines, 9, {{kUp, true}}, 0, 9, "three four\r\nfive"},
      {"Ctrl+Right", multi, lines, 9, {{kRight, false, true}}, 15, 15, nullptr},
      {"Ctrl+Right over the line break", multi, lines, 15, {{kRight, false, true}}, 21, 21, nullptr},
      {"Ctrl+Left over the line break", multi, lines, 21, {{kLeft, false, true}}, 15, 15, nullptr},
      {"Shift+Ctrl+End", multi, lines, 0, {{kEnd, true, true}}, 0, 25, ""},
      {"Shift+Ctrl+Left from the end", multi, lines, 25, {{kLeft, true, true}}, 21, 25, "one two\r\nthree four\r\n"},
  };
  for (bool together : {false, true}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (together ? " (reported together)" : "");
      SetFocus(c.edit);
      SetWindowTextA(c.edit, c.text);
      SendMessageA(c.edit, EM_SETSEL, c.caret, c.caret);
      PressKeys(GetAncestor(c.edit, GA_ROOT), c.keys, together);
      EXPECT_EQ(SelOf(c.edit), MAKELONG(c.selStart, c.selEnd)) << what;
      if (c.afterDelete == nullptr) continue;
      PressKeys(GetAncestor(c.edit, GA_ROOT), {{VK_DELETE}}, together);
      char text[64] = {};
      GetWindowTextA(c.edit, text, sizeof text);
      EXPECT_STREQ(text, c.afterDelete) << what;
    }
  }
}

TEST_F(ControlsTest, NameEntryDialog102TakesANameAndEnter) {
  HWND d = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(102), nullptr, RecordingProc, 0);
  ASSERT_NE(d, nullptr);
  made_.push_back(d);
  HWND edit = GetDlgItem(d, 1003);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetFocus(), edit);
  windriver::TypeText(U8(u8"ミレ"));
  char name[16];
  GetDlgItemTextA(d, 1003, name, sizeof name);
  EXPECT_STREQ(name, "ミレ");
  g_commands.clear();
  MSG enter{edit, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessageA(d, &enter));
  EXPECT_EQ(g_commands, (std::vector<Command>{{1000, BN_CLICKED}}));
  windriver::Pump();
  std::filesystem::create_directories("test_output");
  EXPECT_TRUE(windriver::SaveWindowPng(d, "test_output\\dialog102.png"));
}

TEST_F(ControlsTest, ReplaySaveDialog105ShowsTwoLineButtons) {
  HWND d = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(105), nullptr, RecordingProc, 0);
  ASSERT_NE(d, nullptr);
  made_.push_back(d);
  for (int id : {1012, 1011, 1002, 1001}) EXPECT_NE(GetDlgItem(d, id), nullptr) << id;
  EXPECT_NE(GetWindowLongPtrA(GetDlgItem(d, 1011), GWL_STYLE) & BS_MULTILINE, 0);
  SetDlgItemTextA(d, 1011, "ステージクリアしたリプレイデータとして保存\nファイル名： 20261214_stage_CLEAR_.rpl4_981");
  windriver::Pump();
  std::filesystem::create_directories("test_output");
  EXPECT_TRUE(windriver::SaveWindowPng(d, "test_output\\dialog105.png"));
  // The second line of the button is drawn: dark text pixels in its lower half.
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels = windriver::WindowPixels(GetDlgItem(d, 1011), &w, &h);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * h);
  int dark = 0;
  for (int y = h / 2; y < h - 4; ++y)
    for (int x = 4; x < w - 4; ++x)
      if ((pixels[static_cast<size_t>(y) * w + x] & 0xFF) < 0x40) ++dark;
  EXPECT_GT(dark, 50);
  // Its click is the dialog's command.
  g_commands.clear();
  ClickItem(d, 1002);
  EXPECT_EQ(g_commands, (std::vector<Command>{{1002, BN_CLICKED}}));
}

DialogTemplate ListTemplate(DWORD listStyle) {
  DialogTemplate t;
  t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 150, t.cy = 100;
  t.pointSize = 9;
  t.faceName = u"ＭＳ Ｐゴシック";
  // 40 units high: 60 pixels, four rows of the 12-pixel font.
  t.items = {Item("ListBox", 70, "", listStyle | WS_BORDER | WS_TABSTOP, 5, 5, 100, 40)};
  return t;
}

int ListCount(const std::vector<Command>& commands, WORD code) {
  return static_cast<int>(std::count_if(commands.begin(), commands.end(),
                                        [&](const Command& c) { return c.id == 70 && c.code == code; }));
}

TEST_F(ControlsTest, ListBoxSingleSelectionByMouseKeysAndProgram) {
  HWND d = Make(ListTemplate(LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT));
  ASSERT_NE(d, nullptr);
  HWND list = GetDlgItem(d, 70);
  for (const char* t : {"delta", "alpha", "charlie", "bravo", "echo", "foxtrot", "golf"})
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 7);
  char text[32];
  EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)), 5);
  EXPECT_STREQ(text, "bravo");  // sorted
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
  const int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(h, 0);

  struct Case {
    const char* what;
    std::function<void()> act;
    int selection;
    int changes;
  };
  const Case cases[] = {
      {"click on the third row", [&] { windriver::Click(list, 10, 2 * h + h / 2); }, 2, 1},
      {"the same click again", [&] { windriver::Click(list, 10, 2 * h + h / 2); }, 2, 0},
      {"Down", [&] { windriver::PressKey(VK_DOWN); }, 3, 1},
      {"End", [&] { windriver::PressKey(VK_END); }, 6, 1},
      {"Down at the end", [&] { windriver::PressKey(VK_DOWN); }, 6, 0},
      {"Home", [&] { windriver::PressKey(VK_HOME); }, 0, 1},
      {"LB_SETCURSEL", [&] { SendMessageA(list, LB_SETCURSEL, 4, 0); }, 4, 0},
      {"LB_SELECTSTRING", [&] { SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("CH")); }, 2, 0},
      {"LB_DELETESTRING before it", [&] { SendMessageA(list, LB_DELETESTRING, 0, 0); }, 1, 0},
      {"LB_SETCURSEL -1", [&] { SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0); }, -1, 0},
  };
  for (const Case& c : cases) {
    g_commands.clear();
    c.act();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), c.selection) << c.what;
    EXPECT_EQ(ListCount(g_commands, LBN_SELCHANGE), c.changes) << c.what;
  }
  // Double click, item data, finding.
  g_commands.clear();
  windriver::DoubleClick(list, 10, h / 2);
  EXPECT_EQ(ListCount(g_commands, LBN_DBLCLK), 1);
  EXPECT_EQ(SendMessageA(list, LB_SETITEMDATA, 3, 1234), TRUE);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 3, 0), 1234);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 99, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ECHO")), 3);
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("g")), 5);
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ech")), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 99, reinterpret_cast<LPARAM>("x")), LB_ERR);
}

TEST_F(ControlsTest, ListBoxScrollsAndMapsPoints) {
  HWND d = Make(ListTemplate(LBS_NOINTEGRALHEIGHT));
  ASSERT_NE(d, nullptr);
  HWND list = GetDlgItem(d, 70);
  // Filled with redraw off, as the framework fills long lists.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  for (int i = 0; i < 30; ++i) {
    std::string t = "item " + std::to_string(i);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  const int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  RECT client{};
  GetClientRect(list, &client);
  const int rows = client.bottom / h;
  ASSERT_GE(rows, 2);
  SetFocus(list);
  windriver::PressKey(VK_END);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 29);
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 30 - rows);
  windriver::Wheel(list, 120);
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 30 - rows - 3);
  SendMessageA(list, LB_SETTOPINDEX, 10, 0);
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 10);
  RECT r{};
  ASSERT_EQ(SendMessageA(list, LB_GETITEMRECT, 12, reinterpret_cast<LPARAM>(&r)), 1);
  EXPECT_EQ(r.top, 2 * h);
  // The item at a point, flagged outside when the point is on no item.
  struct Point {
    const char* what;
    int x, y;
    LRESULT answer;
  };
  const Point points[] = {
      {"on item 12", 5, 2 * h + 1, MAKELONG(12, 0)},
      {"right of the box", client.right + 20, 2 * h + 1, MAKELONG(12, 1)},
      {"left of the box", -3, 2 * h + 1, MAKELONG(12, 1)},
      {"above the box: the top item", 5, -4, MAKELONG(10, 1)},
      {"below the box: the last row's item", 5, client.bottom + 5, MAKELONG(10 + rows - 1 + (client.bottom % h ? 1 : 0), 1)},
  };
  for (const Point& p : points)
    EXPECT_EQ(SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y))),
              p.answer)
        << p.what;
  windriver::PressKey(VK_PRIOR);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 29 - (rows - 1));
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);
  // An empty list has no item anywhere.
  EXPECT_EQ(SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELONG(5, 5)), MAKELONG(0xFFFF, 1));
}

TEST_F(ControlsTest, ListBoxMultipleAndExtendedSelection) {
  HWND d = Make(ListTemplate(LBS_NOTIFY | LBS_MULTIPLESEL));
  ASSERT_NE(d, nullptr);
  HWND list = GetDlgItem(d, 70);
  for (const char* t : {"a", "b", "c", "d"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  const int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  g_commands.clear();
  windriver::Click(list, 5, h / 2);
  windriver::Click(list, 5, 2 * h + h / 2);
  windriver::Click(list, 5, h / 2);  // toggles off again
  EXPECT_EQ(ListCount(g_commands, LBN_SELCHANGE), 3);
  int items[8];
  ASSERT_EQ(SendMessageA(list, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items)), 1);
  EXPECT_EQ(items[0], 2);
  // Keys move the caret; Space toggles.
  windriver::PressKey(VK_DOWN);
  windriver::PressKey(VK_SPACE);
  EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(list, LB_GETSEL, 1, 0), 1);  // the caret was on the first row
  // The program's selections do not notify.
  g_commands.clear();
  SendMessageA(list, LB_SETSEL, TRUE, -1);
  SendMessageA(list, LB_SELITEMRANGE, FALSE, MAKELONG(1, 2));
  EXPECT_EQ(ListCount(g_commands, LBN_SELCHANGE), 0);
  EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 0, 0), LB_ERR);

  // Extended: Shift+Down extends from the anchor.
  HWND e = Make(ListTemplate(LBS_EXTENDEDSEL));
  ASSERT_NE(e, nullptr);
  HWND ext = GetDlgItem(e, 70);
  for (const char* t : {"a", "b", "c", "d", "e"}) SendMessageA(ext, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  windriver::Click(ext, 5, h + h / 2);
  windriver::KeyDown(VK_SHIFT);
  windriver::PressKey(VK_DOWN);
  windriver::PressKey(VK_DOWN);
  windriver::KeyUp(VK_SHIFT);
  ASSERT_EQ(SendMessageA(ext, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items)), 3);
  EXPECT_EQ(items[0], 1);
  EXPECT_EQ(items[2], 3);
  EXPECT_EQ(SendMessageA(ext, LB_GETANCHORINDEX, 0, 0), 1);
  EXPECT_EQ(SendMessageA(ext, LB_GETCARETINDEX, 0, 0), 3);
  windriver::PressKey(VK_HOME);  // a plain move selects one
  EXPECT_EQ(SendMessageA(ext, LB_GETSELCOUNT, 0, 0), 1);
  std::filesystem::create_directories("test_output");
  EXPECT_TRUE(windriver::SaveWindowPng(e, "test_output\\listbox.png"));
}

// A combo box (`id`) and a button after it (`id` + 1).
DialogTemplate ComboTemplate(int id, DWORD comboStyle) {
  DialogTemplate t;
  t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 150, t.cy = 100;
  t.pointSize = 9;
  t.faceName = u"ＭＳ Ｐゴシック";
  t.items = {Item("ComboBox", id, "", comboStyle | WS_VSCROLL | WS_TABSTOP, 5, 5, 100, 60),
             Item("Button", id + 1, "other", BS_PUSHBUTTON | WS_TABSTOP, 5, 70, 50, 14)};
  return t;
}

// A step of a drop-down list's table: what the user or the program does,
// the selection after it and the notifications it sent.
struct ComboStep {
  const char* what;
  std::function<void()> act;
  int selection;
  std::vector<WORD> codes;
};

TEST_F(ControlsTest, ComboBoxDropDownListByKeysMouseAndProgram) {
  HWND d = Make(ComboTemplate(80, CBS_DROPDOWNLIST | CBS_SORT));
  ASSERT_NE(d, nullptr);
  HWND combo = GetDlgItem(d, 80);
  for (const char* text : {"三", "一", "二"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  for (int i = 0; i < 3; ++i) SendMessageA(combo, CB_SETITEMDATA, i, 100 + i);
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
  RECT closed{};
  GetClientRect(combo, &closed);
  EXPECT_LT(closed.bottom, 40);  // one item high while closed
  HWND popup = wintest::DroppedListOf(combo);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(IsWindowVisible(popup));

  auto codes = [] { return wintest::CodesOf(g_commands, 80, {CBN_SETFOCUS, CBN_KILLFOCUS}); };
  const int itemH = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
  const ComboStep cases[] = {
      {"CB_SETCURSEL", [&] { SendMessageA(combo, CB_SETCURSEL, 1, 0); }, 1, {}},
      {"Down while closed", [&] { SetFocus(combo); windriver::PressKey(VK_DOWN); }, 2, {CBN_SELCHANGE}},
      {"Down at the end", [&] { windriver::PressKey(VK_DOWN); }, 2, {}},
      {"wheel up", [&] { windriver::Wheel(combo, 120); }, 1, {CBN_SELCHANGE}},
      {"a click drops the list", [&] { windriver::Click(combo, 10, 5); }, 1, {CBN_DROPDOWN}},
      {"a click on the first row chooses it",
       [&] { windriver::Click(popup, 10, itemH / 2); },
       0,
       {CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
      {"F4, Down, Escape: nothing chosen",
       [&] {
         windriver::PressKey(VK_F4);
         windriver::PressKey(VK_DOWN);
         windriver::PressKey(VK_ESCAPE);
       },
       0,
       {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}},
      {"F4, Down, Enter",
       [&] {
         windriver::PressKey(VK_F4);
         windriver::PressKey(VK_DOWN);
         windriver::PressKey(VK_RETURN);
       },
       1,
       {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
      {"Alt+Down, Up, Alt+Up",
       [&] {
         windriver::KeyDown(VK_MENU);
         windriver::PressKey(VK_DOWN);
         windriver::KeyUp(VK_MENU);
         windriver::PressKey(VK_UP);
         windriver::KeyDown(VK_MENU);
         windriver::PressKey(VK_UP);
         windriver::KeyUp(VK_MENU);
       },
       0,
       {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
      {"a press outside the open list closes it",
       [&] {
         SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
         windriver::Click(popup, -20, -20);
       },
       0,
       {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}},
  };
  for (const ComboStep& c : cases) {
    g_commands.clear();
    c.act();
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.selection) << c.what;
    EXPECT_EQ(codes(), c.codes) << c.what;
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) && c.codes.size() != 1) << c.what;
  }
  EXPECT_FALSE(IsWindowVisible(popup));
  // The shown text and the item data of the choice.
  SendMessageA(combo, CB_SETCURSEL, 1, 0);
  char text[16];
  GetWindowTextA(combo, text, sizeof text);
  EXPECT_STREQ(text, "三");  // sorted by their Shift-JIS codes: 一, 三, 二
  SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)), 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 1, 0), 101);
  SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  windriver::Pump();
  std::filesystem::create_directories("test_output");
  EXPECT_TRUE(windriver::SaveShownPng(wintest::DropDownOf(combo), "test_output\\combo_list.png"));
  EXPECT_TRUE(windriver::SaveWindowPng(d, "test_output\\combo.png"));
  SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(GetWindowTextA(combo, text, sizeof text), 0);
}

// The open list holds the mouse capture while the dialog keeps the
// activation and the focus: the item under the pointer is highlighted, a
// click (or a press on the box released on an item) chooses, its scroll bar
// and the wheel scroll it, and a press anywhere else only closes it.  It
// drops below the box, or above where the work area has no room below, in
// whole rows.
TEST_F(ControlsTest, ComboBoxOpenListByTheMouse) {
  HWND d = Make(ComboTemplate(86, CBS_DROPDOWNLIST));
  ASSERT_NE(d, nullptr);
  HWND combo = GetDlgItem(d, 86);
  for (int i = 0; i < 20; ++i) {
    const std::string text = "item " + std::to_string(i);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  HWND list = wintest::DroppedListOf(combo);
  ASSERT_NE(list, nullptr);
  const int itemH = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
  RECT box{}, inner{};
  GetClientRect(combo, &box);
  auto row = [&](int i) { return itemH * i + itemH / 2; };
  auto codes = [] { return wintest::CodesOf(g_commands, 86, {CBN_SETFOCUS, CBN_KILLFOCUS}); };
  auto open = [&] {
    windriver::Click(combo, box.right - 5, box.bottom / 2);
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(GetCapture(), list);
    EXPECT_EQ(GetActiveWindow(), d);
    EXPECT_EQ(GetFocus(), combo);
    GetClientRect(list, &inner);
  };
  const std::vector<WORD> kChosen = {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP};
  const std::vector<WORD> kCancelled = {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP};
  const ComboStep cases[] = {
      {"the pointer highlights, a click chooses",
       [&] {
         open();
         windriver::MoveMouse(list, 10, row(2));
         EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
         EXPECT_EQ(codes(), std::vector<WORD>{CBN_DROPDOWN});
         windriver::Click(list, 10, row(2));
       },
       2, kChosen},
      {"a press on the box released on an item",
       [&] {
         windriver::MouseDown(combo, box.right - 5, box.bottom / 2);
         windriver::MoveMouse(list, 10, row(3));
         windriver::MouseUp(list, 10, row(3));
       },
       3, kChosen},
      {"a click on the box closes it", [&] { open(); windriver::Click(combo, box.right - 5, box.bottom / 2); }, 0,
       kCancelled},
      {"a click on another control only closes it",
       [&] {
         open();
         ClickItem(d, 87);
         for (const Command& c : g_commands) EXPECT_NE(c.id, 87);
       },
       0, kCancelled},
      {"its scroll bar scrolls it",
       [&] {
         open();
         const LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
         windriver::Click(list, inner.right + 8, inner.bottom - 4);  // the bar's lower arrow
         EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), top + 1);
         EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
         EXPECT_EQ(GetCapture(), list);
         windriver::Click(list, -20, -20);
       },
       0, kCancelled},
      {"a pointer that has not moved leaves the keys' highlight",
       [&] {
         // The list opens under the pointer; the desktop reports it there.
         windriver::MoveMouse(combo, 10, box.bottom + row(2));
         windriver::PressKey(VK_F4);
         windriver::PressKey(VK_DOWN);
         windriver::MoveMouse(combo, 10, box.bottom + row(2));
         EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
         windriver::MoveMouse(combo, 10, box.bottom + row(2) + 1);
         EXPECT_NE(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
         windriver::PressKey(VK_ESCAPE);
       },
       0, kCancelled},
      {"the wheel scrolls it",
       [&] {
         open();
         const LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
         windriver::Wheel(combo, -120);
         EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), top + 3);
         EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
         windriver::PressKey(VK_ESCAPE);
       },
       0, kCancelled},
  };
  for (const ComboStep& c : cases) {
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    g_commands.clear();
    c.act();
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.selection) << c.what;
    EXPECT_EQ(codes(), c.codes) << c.what;
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << c.what;
    EXPECT_FALSE(IsWindowVisible(list)) << c.what;
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
  }

  // Below the box, or above it at the bottom of the work area.
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT dialog{}, field{};
  GetWindowRect(d, &dialog);
  GetWindowRect(combo, &field);
  const int boxBottom = field.bottom - dialog.top;  // the box's bottom below the dialog's top
  for (int y : {static_cast<int>(work.top) + 10, static_cast<int>(work.bottom) - boxBottom - 5}) {
    SetWindowPos(d, nullptr, work.left + 10, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    RECT shown{};
    GetWindowRect(wintest::DropDownOf(combo), &shown);
    GetWindowRect(combo, &field);
    const bool below = y < (work.top + work.bottom) / 2;
    if (below) EXPECT_EQ(shown.top, field.bottom);
    else EXPECT_EQ(shown.bottom, field.top);
    EXPECT_EQ(shown.left, field.left);
    EXPECT_GT(shown.bottom - shown.top, itemH * 3);
    // Whole rows: no item is cut at the list's edge, and its bar pages by
    // the rows shown.
    GetClientRect(list, &inner);
    EXPECT_EQ(inner.bottom % itemH, 0) << inner.bottom;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    EXPECT_TRUE(GetScrollInfo(list, SB_VERT, &si));
    EXPECT_EQ(si.nMax, 19);
    EXPECT_EQ(static_cast<int>(si.nPage), inner.bottom / itemH);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
  }
}

HBRUSH g_fieldBrush = nullptr;
INT_PTR FieldColourProc(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_CTLCOLOREDIT) return reinterpret_cast<INT_PTR>(g_fieldBrush);
  return FALSE;
}

// The field of a CBS_DROPDOWN takes the brush the dialog gives edits, and a
// text the program puts there is selected only while the field has the
// focus.
TEST_F(ControlsTest, ComboBoxFieldTakesTheDialogsBrushAndSelectsOnlyWithFocus) {
  const COLORREF red = RGB(200, 30, 40);
  g_fieldBrush = CreateSolidBrush(red);
  bytes_ = WriteDialogTemplate(ComboTemplate(84, CBS_DROPDOWN | CBS_AUTOHSCROLL));
  HWND d = CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes_.data()), nullptr,
                                      FieldColourProc, 0);
  ASSERT_NE(d, nullptr);
  made_.push_back(d);
  HWND combo = GetDlgItem(d, 84);
  HWND edit = GetWindow(combo, GW_CHILD);
  ASSERT_NE(edit, nullptr);
  windriver::Pump();
  RECT field{};
  GetClientRect(edit, &field);
  EXPECT_EQ(windriver::PixelAt(edit, field.right - 2, field.bottom / 2),
            (static_cast<std::uint32_t>(GetRValue(red)) << 16) | (GetGValue(red) << 8) | GetBValue(red));

  struct Case {
    const char* what;
    int focus;  // the item with the focus
    DWORD selection;
  };
  const Case cases[] = {{"without the focus", 85, MAKELONG(0, 0)}, {"with the focus", 84, MAKELONG(0, 6)}};
  for (const Case& c : cases) {
    SetFocus(GetDlgItem(d, c.focus));
    SetWindowTextA(combo, "banana");
    EXPECT_EQ(static_cast<DWORD>(SendMessageA(combo, CB_GETEDITSEL, 0, 0)), c.selection) << c.what;
  }
  DeleteObject(g_fieldBrush);
}

struct Scroll {
  UINT message;
  WORD code;
  WORD pos;
  bool operator==(const Scroll&) const = default;
};
std::vector<Scroll> g_scrolls;

INT_PTR ScrollRecordingProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_HSCROLL || message == WM_VSCROLL) {
    g_scrolls.push_back({message, LOWORD(wParam), HIWORD(wParam)});
    return TRUE;
  }
  return FALSE;
}

// CBS_DROPDOWN: the field is an edit; typing tells CBN_EDITUPDATE and
// CBN_EDITCHANGE and chooses no item, choices put the item's text in the
// field, the program's changes tell nothing.
TEST_F(ControlsTest, ComboBoxWithAnEditFieldByTypingKeysMouseAndProgram) {
  HWND d = Make(ComboTemplate(82, CBS_DROPDOWN | CBS_AUTOHSCROLL));
  ASSERT_NE(d, nullptr);
  HWND combo = GetDlgItem(d, 82);
  for (const char* text : {"apple", "apricot", "banana"})
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  HWND edit = GetWindow(combo, GW_CHILD);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetFocus(), edit);  // the dialog's first item gives its field the focus
  HWND popup = wintest::DroppedListOf(combo);
  ASSERT_NE(popup, nullptr);

  auto codes = [] { return wintest::CodesOf(g_commands, 82, {CBN_SETFOCUS, CBN_KILLFOCUS}); };
  auto textOf = [&] {
    char text[32] = {};
    GetWindowTextA(combo, text, sizeof text);
    return std::string(text);
  };
  constexpr WORD EU = CBN_EDITUPDATE, EC = CBN_EDITCHANGE;
  const int itemH = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
  RECT rc{};
  GetClientRect(combo, &rc);
  struct Case {
    const char* what;
    std::function<void()> act;
    const char* text;
    int selection;
    std::vector<WORD> codes;
  };
  const Case cases[] = {
      {"CB_SETCURSEL shows the item", [&] { SendMessageA(combo, CB_SETCURSEL, 2, 0); }, "banana", 2, {}},
      {"the program's text naming an item", [&] { SetWindowTextA(combo, "apricot"); }, "apricot", 1, {}},
      {"the program's other text", [&] { SetWindowTextA(combo, "zzz"); }, "zzz", -1, {}},
      {"typing over the selected field",
       [&] {
         SendMessageA(combo, CB_SETEDITSEL, 0, static_cast<LPARAM>(MAKELONG(0, 0xFFFF)));
         windriver::TypeText("ap");
       },
       "ap",
       -1,
       {EU, EC, EU, EC}},
      {"Down while closed chooses the first item", [&] { windriver::PressKey(VK_DOWN); }, "apple", 0, {CBN_SELCHANGE}},
      {"typing in the open list, Enter takes the item it begins",
       [&] {
         windriver::PressKey(VK_F4);
         windriver::TypeText("ban");
         EXPECT_EQ(SendMessageA(popup, LB_GETCURSEL, 0, 0), 2);
         windriver::PressKey(VK_RETURN);
       },
       "banana",
       2,
       {CBN_DROPDOWN, EU, EC, EU, EC, EU, EC, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
      {"typing in the open list, Escape keeps the text",
       [&] {
         windriver::PressKey(VK_F4);
         windriver::TypeText("x");
         windriver::PressKey(VK_ESCAPE);
       },
       "x",
       -1,
       {CBN_DROPDOWN, EU, EC, CBN_SELENDCANCEL, CBN_CLOSEUP}},
      {"the arrow drops the list, a row is chosen",
       [&] {
         windriver::Click(combo, rc.right - 5, rc.bottom / 2);
         EXPECT_EQ(GetFocus(), edit);
         windriver::Click(popup, 10, itemH / 2);
       },
       "apple",
       0,
       {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
      {"Home moves the field's caret, choosing nothing",
       [&] {
         windriver::PressKey(VK_END);
         windriver::PressKey(VK_HOME);
         EXPECT_EQ(SendMessageA(combo, CB_GETEDITSEL, 0, 0), MAKELONG(0, 0));
       },
       "apple",
       0,
       {}},
      {"the limit",
       [&] {
         SendMessageA(combo, CB_LIMITTEXT, 4, 0);
         SetWindowTextA(combo, "");
         windriver::TypeText("abcdef");
       },
       "abcd",
       -1,
       {EU, EC, EU, EC, EU, EC, EU, EC}},
  };
  for (const Case& c : cases) {
    g_commands.clear();
    c.act();
    EXPECT_EQ(textOf(), c.text) << c.what;
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.selection) << c.what;
    EXPECT_EQ(codes(), c.codes) << c.what;
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << c.what;
  }
  // Tab leaves the field and Shift+Tab comes back to it with the whole
  // text selected (the dialog manager's handling of the keys, as a modal
  // loop or a program's message loop calls it).
  auto tab = [&] {
    MSG msg{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(IsDialogMessageA(d, &msg));
  };
  tab();
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 83);
  windriver::KeyDown(VK_SHIFT);
  tab();
  windriver::KeyUp(VK_SHIFT);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(SendMessageA(combo, CB_GETEDITSEL, 0, 0), MAKELONG(0, 4));
  SendMessageA(combo, CB_SETEDITSEL, 0, MAKELONG(1, 3));
  EXPECT_EQ(SendMessageA(combo, CB_GETEDITSEL, 0, 0), MAKELONG(1, 3));
  windriver::Pump();
  std::filesystem::create_directories("test_output");
  EXPECT_TRUE(windriver::SaveWindowPng(d, "test_output\\combo_edit.png"));
  // WS_VSCROLL gives the list its bar, the field none.
  EXPECT_FALSE(GetWindowLongPtrA(combo, GWL_STYLE) & WS_VSCROLL);
  for (int i = 0; i < 12; ++i) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("more"));
  SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  windriver::Pump();
  EXPECT_TRUE(GetWindowLongPtrA(popup, GWL_STYLE) & WS_VSCROLL);
  RECT client{}, window{};
  GetClientRect(popup, &client);
  GetWindowRect(popup, &window);
  EXPECT_LT(client.right, window.right - window.left - 10);  // the bar's room
  EXPECT_TRUE(windriver::SaveShownPng(wintest::DropDownOf(combo), "test_output\\combo_edit_list.png"));
  SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(ControlsTest, ScrollBarsTellTheirParentAndKeepTheirValues) {
  DialogTemplate t;
  t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 150, t.cy = 100;
  t.pointSize = 9;
  t.faceName = u"ＭＳ Ｐゴシック";
  t.items = {Item("ScrollBar", 90, "", SBS_VERT | WS_TABSTOP, 5, 5, 10, 80)};
  bytes_ = WriteDialogTemplate(t);
  HWND d = CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes_.data()), nullptr,
                                      ScrollRecordingProc, 0);
  ASSERT_NE(d, nullptr);
  made_.push_back(d);
  HWND bar = GetDlgItem(d, 90);
  // Values: the position stays within the range less the page.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 99, 10, 200, 0};
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 90);
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, -5, TRUE), 90);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
  SetScrollPos(bar, SB_CTL, 40, TRUE);
  int lo = -1, hi = -1;
  EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &lo, &hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 99);
  SCROLLINFO back{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &back));
  EXPECT_EQ(back.nPage, 10u);
  EXPECT_EQ(back.nPos, 40);
  // A window's standard bars keep their values too.
  SCROLLINFO standard{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS, 0, 9, 0, 4, 0};
  SetScrollInfo(d, SB_HORZ, &standard, FALSE);
  EXPECT_EQ(GetScrollPos(d, SB_HORZ), 4);
  EXPECT_EQ(GetScrollPos(d, SB_VERT), 0);
  EXPECT_FALSE(GetScrollInfo(d, SB_CTL, &back));  // a dialog is no scroll-bar control
  // A window without vertical bar has none to tell of; one with WS_VSCROLL
  // starts at 0..100, a new scroll-bar control at 0..0.
  EXPECT_FALSE(GetScrollInfo(d, SB_VERT, &back));
  HWND styled = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VSCROLL, 0, 0, 50, 50, d, nullptr, nullptr, nullptr);
  HWND fresh = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | SBS_VERT, 0, 0, 10, 50, d, nullptr, nullptr, nullptr);
  struct Fresh {
    HWND hwnd;
    int bar;
    int max;
  };
  for (const Fresh& f : {Fresh{styled, SB_VERT, 100}, Fresh{fresh, SB_CTL, 0}}) {
    SCROLLINFO got{sizeof(SCROLLINFO), SIF_ALL, -1, -1, 0, -1, 0};
    ASSERT_TRUE(GetScrollInfo(f.hwnd, f.bar, &got));
    EXPECT_EQ(got.nMin, 0);
    EXPECT_EQ(got.nMax, f.max);
    EXPECT_EQ(got.nPos, 0);
  }
  // Both arrows disabled disable the control's window.
  EXPECT_TRUE(EnableScrollBar(fresh, SB_CTL, ESB_DISABLE_BOTH));
  EXPECT_FALSE(IsWindowEnabled(fresh));
  EXPECT_TRUE(EnableScrollBar(fresh, SB_CTL, ESB_ENABLE_BOTH));
  EXPECT_TRUE(IsWindowEnabled(fresh));
  DestroyWindow(styled);
  DestroyWindow(fresh);

  RECT rc{};
  GetClientRect(bar, &rc);
  const int w = rc.right, h = rc.bottom;
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<Scroll> scrolls;
  };
  const Case cases[] = {
      {"click on the lower arrow", [&] { windriver::Click(bar, w / 2, h - 2); },
       {{WM_VSCROLL, SB_LINEDOWN, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0}}},
      {"click on the upper arrow", [&] { windriver::Click(bar, w / 2, 2); },
       {{WM_VSCROLL, SB_LINEUP, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0}}},
      {"click below the thumb", [&] { windriver::Click(bar, w / 2, h - w - 2); },
       {{WM_VSCROLL, SB_PAGEDOWN, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0}}},
      {"Home", [&] { SetFocus(bar); windriver::PressKey(VK_HOME); },
       {{WM_VSCROLL, SB_TOP, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0}}},
      {"Page Up", [&] { windriver::PressKey(VK_PRIOR); },
       {{WM_VSCROLL, SB_PAGEUP, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0}}},
  };
  for (const Case& c : cases) {
    g_scrolls.clear();
    c.act();
    EXPECT_EQ(g_scrolls, c.scrolls) << c.what;
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 40) << c.what;  // the parent moves it, not the bar
  }
  // Dragging the thumb to the bottom tracks, then reports where it ended.
  SetScrollPos(bar, SB_CTL, 0, TRUE);
  g_scrolls.clear();
  windriver::MouseDown(bar, w / 2, w + 2);
  windriver::MoveMouse(bar, w / 2, h);
  windriver::MouseUp(bar, w / 2, h);
  ASSERT_GE(g_scrolls.size(), 3u);
  EXPECT_EQ(g_scrolls[g_scrolls.size() - 3], (Scroll{WM_VSCROLL, SB_THUMBTRACK, 90}));
  EXPECT_EQ(g_scrolls[g_scrolls.size() - 2], (Scroll{WM_VSCROLL, SB_THUMBPOSITION, 90}));
  EXPECT_EQ(g_scrolls.back(), (Scroll{WM_VSCROLL, SB_ENDSCROLL, 0}));
  // Held on an arrow, the bar repeats on the platform clock.
  UseVirtualClock(1000);
  g_scrolls.clear();
  windriver::MouseDown(bar, w / 2, h - 2);
  for (int i = 0; i < 6; ++i) {
    AdvanceVirtualClock(100);
    windriver::Pump();
  }
  windriver::MouseUp(bar, w / 2, h - 2);
  UseRealClock();
  const int lines = static_cast<int>(std::count_if(g_scrolls.begin(), g_scrolls.end(),
                                                   [](const Scroll& s) { return s.code == SB_LINEDOWN; }));
  EXPECT_GE(lines, 3);  // the press, then repeats after the first delay
  EXPECT_EQ(g_scrolls.back().code, SB_ENDSCROLL);
  windriver::Pump();
  std::filesystem::create_directories("test_output");
  EXPECT_TRUE(windriver::SaveWindowPng(d, "test_output\\scrollbar.png"));
}

}  // namespace
