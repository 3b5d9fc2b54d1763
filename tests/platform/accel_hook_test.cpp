// Accelerator tables (from resources and made by the program, translation
// with the modifier keys) and thread keyboard hooks (what they see, the
// chain, swallowing, keys a program posts).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/base/errors.h"

#include "platform/win/accel.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/hooks.h"
#include "platform/win/host_input.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/messaging.h"
#include "platform/win/resource.h"
#include "platform/win/test_driver.h"
#include "tests/platform/window_fixture.h"

namespace {

class KeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInlineSends(true);
    wintest::Recorder::Get().Clear();
    w_ = wintest::MakeWindow("keys");
    ShowWindow(w_, SW_SHOW);
    SetActiveWindow(w_);
    SetFocus(w_);
    windriver::Pump();
    wintest::Recorder::Get().Clear();
  }
  void TearDown() override {
    DestroyWindow(w_);
    windriver::Pump();
    wintest::Recorder::Get().Clear();
    // Later tests of this process send between threads as the program does.
    SetInlineSends(false);
  }
  HWND w_ = nullptr;
};

TEST(AcceleratorTableTest, LoadCopyCreateDestroy) {
  HACCEL t = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(500));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(CopyAcceleratorTableA(t, nullptr, 0), 3);
  ACCEL e[3] = {};
  ASSERT_EQ(CopyAcceleratorTableA(t, e, 2), 2);
  EXPECT_EQ(e[0].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(e[0].key, 'O');
  EXPECT_EQ(e[0].cmd, 100);
  EXPECT_EQ(e[1].fVirt, 0);
  EXPECT_EQ(e[1].key, 'a');
  EXPECT_EQ(e[2].cmd, 0);  // not copied
  ASSERT_EQ(CopyAcceleratorTableA(t, e, 3), 3);
  EXPECT_EQ(e[2].fVirt, FVIRTKEY | FSHIFT | FALT);  // the last-entry mark is gone
  EXPECT_EQ(e[2].key, VK_F5);

  HACCEL copy = CreateAcceleratorTableA(e, 3);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(CopyAcceleratorTableA(copy, nullptr, 0), 3);
  EXPECT_TRUE(DestroyAcceleratorTable(copy));
  EXPECT_FALSE(DestroyAcceleratorTable(copy));
  EXPECT_EQ(CopyAcceleratorTableA(copy, nullptr, 0), 0);
  EXPECT_EQ(CreateAcceleratorTableA(e, 0), nullptr);
  EXPECT_EQ(CreateAcceleratorTableA(nullptr, 2), nullptr);
  EXPECT_EQ(LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(9999)), nullptr);
  DestroyAcceleratorTable(t);
}

TEST_F(KeysTest, AcceleratorsTranslateWithExactModifiers) {
  HACCEL t = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(500));
  ASSERT_NE(t, nullptr);
  struct Case {
    std::vector<UINT> held;
    UINT message;
    WPARAM key;
    int command;  // -1: not translated
  };
  const Case cases[] = {
      {{VK_CONTROL}, WM_KEYDOWN, 'O', 100},
      {{}, WM_KEYDOWN, 'O', -1},
      {{VK_CONTROL, VK_SHIFT}, WM_KEYDOWN, 'O', -1},
      {{VK_CONTROL}, WM_KEYUP, 'O', -1},
      {{VK_SHIFT, VK_MENU}, WM_SYSKEYDOWN, VK_F5, 102},
      {{VK_MENU}, WM_SYSKEYDOWN, VK_F5, -1},
      {{}, WM_CHAR, 'a', 101},
      {{}, WM_CHAR, 'A', -1},
      {{}, WM_KEYDOWN, 'A', -1},
  };
  for (const Case& c : cases) {
    for (UINT vk : c.held) windriver::KeyDown(vk, w_);
    // The key of the message is pressed while they are held: Alt let go
    // afterwards is no lone Alt (which would start the menu's loop).
    winmenu::CancelAltTap();
    wintest::Recorder::Get().Clear();
    MSG msg{w_, c.message, c.key, 1, 0, {}};
    const int r = TranslateAcceleratorA(w_, t, &msg);
    for (UINT vk : c.held) windriver::KeyUp(vk, w_);
    const std::vector<WPARAM> commands = wintest::Recorder::Get().WParamsOf(w_, WM_COMMAND);
    if (c.command < 0) {
      EXPECT_EQ(r, 0) << c.key;
      EXPECT_TRUE(commands.empty()) << c.key;
    } else {
      EXPECT_NE(r, 0) << c.key;
      EXPECT_EQ(commands, std::vector<WPARAM>{MAKELONG(static_cast<WORD>(c.command), 1)}) << c.key;
    }
  }
  DestroyAcceleratorTable(t);
  MSG msg{w_, WM_CHAR, 'a', 1, 0, {}};
  EXPECT_EQ(TranslateAcceleratorA(w_, t, &msg), 0);  // destroyed table
}

// An accelerator of a menu item goes as the menu would: the window hears
// WM_INITMENU and WM_INITMENUPOPUP first, and a greyed item sends nothing.
TEST_F(KeysTest, AcceleratorsOfGreyedMenuItemsSendNothing) {
  HMENU bar = CreateMenu();
  HMENU edit = CreatePopupMenu();
  AppendMenuA(bar, MF_STRING, 50, "top");
  AppendMenuA(edit, MF_STRING | MF_GRAYED, 60, "paste");
  AppendMenuA(edit, MF_STRING, 61, "undo");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "edit");
  ASSERT_TRUE(SetMenu(w_, bar));
  ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'V', 60}, {FVIRTKEY | FCONTROL, 'Z', 61},
                     {FVIRTKEY | FCONTROL, 'T', 50}, {FVIRTKEY | FCONTROL, 'Q', 70}};
  HACCEL t = CreateAcceleratorTableA(entries, 4);
  struct Case {
    const char* what;
    UINT key;
    std::function<void()> before;
    std::vector<UINT> inits;  // WM_INITMENU / WM_INITMENUPOPUP, in order
    std::vector<WPARAM> commands;
  };
  const Case cases[] = {
      {"greyed item", 'V', [] {}, {WM_INITMENU, WM_INITMENUPOPUP}, {}},
      {"enabled item", 'Z', [] {}, {WM_INITMENU, WM_INITMENUPOPUP}, {MAKELONG(61, 1)}},
      {"an item of the bar itself", 'T', [] {}, {WM_INITMENU}, {MAKELONG(50, 1)}},
      {"no menu item", 'Q', [] {}, {}, {MAKELONG(70, 1)}},
      {"enabled by the window as its menu is prepared", 'V',
       [&] {
         wintest::Recorder::Get().On(WM_INITMENUPOPUP, [&](HWND, WPARAM w, LPARAM l) -> LRESULT {
           EXPECT_EQ(reinterpret_cast<HMENU>(w), edit);
           EXPECT_EQ(LOWORD(l), 1);
           EnableMenuItem(reinterpret_cast<HMENU>(w), 60, MF_BYCOMMAND | MF_ENABLED);
           return 0;
         });
       },
       {WM_INITMENU, WM_INITMENUPOPUP},
       {MAKELONG(60, 1)}},
  };
  for (const Case& c : cases) {
    wintest::Recorder::Get().Clear();
    c.before();
    windriver::KeyDown(VK_CONTROL, w_);
    MSG msg{w_, WM_KEYDOWN, c.key, 1, 0, {}};
    EXPECT_NE(TranslateAcceleratorA(w_, t, &msg), 0) << c.what;  // the key is taken either way
    windriver::KeyUp(VK_CONTROL, w_);
    std::vector<UINT> inits;
    for (UINT m : wintest::Recorder::Get().MessagesOf(w_))
      if (m == WM_INITMENU || m == WM_INITMENUPOPUP) inits.push_back(m);
    EXPECT_EQ(inits, c.inits) << c.what;
    EXPECT_EQ(wintest::Recorder::Get().WParamsOf(w_, WM_COMMAND), c.commands) << c.what;
  }
  // A disabled window hears nothing of its menu; the command still goes.
  wintest::Recorder::Get().Clear();
  EnableMenuItem(edit, 60, MF_BYCOMMAND | MF_GRAYED);
  EnableWindow(w_, FALSE);
  MSG msg{w_, WM_KEYDOWN, 'Z', 1, 0, {}};
  windriver::KeyDown(VK_CONTROL, w_);
  TranslateAcceleratorA(w_, t, &msg);
  windriver::KeyUp(VK_CONTROL, w_);
  EnableWindow(w_, TRUE);
  EXPECT_TRUE(wintest::Recorder::Get().WParamsOf(w_, WM_INITMENU).empty());
  EXPECT_EQ(wintest::Recorder::Get().WParamsOf(w_, WM_COMMAND), std::vector<WPARAM>{MAKELONG(61, 1)});
  SetMenu(w_, nullptr);
  DestroyMenu(bar);
  DestroyAcceleratorTable(t);
}

struct HookCall {
  int code;
  WPARAM vk;
  LPARAM data;
};
std::vector<HookCall> g_calls;
std::vector<int> g_order;
HHOOK g_older = nullptr;
HHOOK g_newer = nullptr;

// Swallows F1 key-downs; everything else goes on.
LRESULT SwallowF1(int code, WPARAM vk, LPARAM data) {
  g_calls.push_back({code, vk, data});
  g_order.push_back(1);
  if (code == HC_ACTION && vk == VK_F1 && !(data & (LPARAM{1} << 31))) return 1;
  return CallNextHookEx(g_older, code, vk, data);
}

LRESULT PassAll(int code, WPARAM vk, LPARAM data) {
  g_order.push_back(2);
  return CallNextHookEx(g_newer, code, vk, data);
}

std::vector<WPARAM> KeyDowns(HWND w) { return wintest::Recorder::Get().WParamsOf(w, WM_KEYDOWN); }

TEST_F(KeysTest, HookSeesKeysOfTheDesktopAndSwallows) {
  g_calls.clear();
  g_order.clear();
  g_older = SetWindowsHookExA(WH_KEYBOARD, SwallowF1, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_older, nullptr);

  windriver::PressKey(VK_F1);
  windriver::PressKey('A');
  EXPECT_EQ(KeyDowns(w_), std::vector<WPARAM>{'A'});
  EXPECT_EQ(wintest::Recorder::Get().WParamsOf(w_, WM_KEYUP), (std::vector<WPARAM>{VK_F1, 'A'}));
  ASSERT_EQ(g_calls.size(), 4u);
  // The key data: repeat count 1, the scan code, previous state and
  // transition bits on the release.
  EXPECT_EQ(g_calls[0].code, HC_ACTION);
  EXPECT_EQ(g_calls[0].vk, VK_F1);
  EXPECT_EQ(g_calls[0].data & 0xFFFF, 1);
  EXPECT_EQ((g_calls[0].data >> 16) & 0xFF, 0x3B);
  EXPECT_EQ(g_calls[0].data & (LPARAM{3} << 30), 0);
  EXPECT_EQ(g_calls[1].data & (LPARAM{3} << 30), LPARAM{3} << 30);
  EXPECT_EQ((g_calls[2].data >> 16) & 0xFF, 0x1E);

  // Alt held: system keys with the context bit.
  g_calls.clear();
  windriver::KeyDown(VK_MENU);
  windriver::PressKey('X');
  windriver::KeyUp(VK_MENU);
  ASSERT_GE(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[1].vk, static_cast<WPARAM>('X'));
  EXPECT_EQ(g_calls[1].data & KF_ALTDOWN_BIT, KF_ALTDOWN_BIT);

  // A key the program posts does not go through the hook.
  g_calls.clear();
  wintest::Recorder::Get().Clear();
  PostMessageA(w_, WM_KEYDOWN, VK_F1, 1);
  windriver::Pump();
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(KeyDowns(w_), std::vector<WPARAM>{VK_F1});

  // Looking without taking: HC_NOREMOVE, and the key is not swallowed then.
  g_calls.clear();
  windriver::KeyDown(VK_F1);  // pumps: swallowed
  g_calls.clear();
  HostKey(w_, VK_F2, 0x3C, false, true, false);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
  EXPECT_EQ(msg.wParam, VK_F2);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].code, HC_NOREMOVE);
  EXPECT_EQ(g_calls[1].code, HC_ACTION);
  windriver::KeyUp(VK_F1);
  HostKey(w_, VK_F2, 0x3C, false, false, false);
  windriver::Pump();

  EXPECT_TRUE(UnhookWindowsHookEx(g_older));
  EXPECT_FALSE(UnhookWindowsHookEx(g_older));
  wintest::Recorder::Get().Clear();
  g_calls.clear();
  windriver::PressKey(VK_F1);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(KeyDowns(w_), std::vector<WPARAM>{VK_F1});
}

TEST_F(KeysTest, HooksChainNewestFirst) {
  g_calls.clear();
  g_order.clear();
  g_older = SetWindowsHookExA(WH_KEYBOARD, SwallowF1, nullptr, GetCurrentThreadId());
  g_newer = SetWindowsHookExA(WH_KEYBOARD, PassAll, nullptr, GetCurrentThreadId());
  // A hook of another thread sees none of these keys.
  HHOOK other = SetWindowsHookExA(WH_KEYBOARD, PassAll, nullptr, GetCurrentThreadId() + 1000);
  ASSERT_NE(other, nullptr);
  windriver::KeyDown(VK_F1);
  EXPECT_EQ(g_order, (std::vector<int>{2, 1}));
  EXPECT_TRUE(KeyDowns(w_).empty());  // passed on by the newer, swallowed by the older
  windriver::KeyUp(VK_F1);
  UnhookWindowsHookEx(g_newer);
  UnhookWindowsHookEx(g_older);
  UnhookWindowsHookEx(other);
}

TEST(HookArgumentsTest, Refused) {
  struct Case {
    int id;
    HOOKPROC proc;
    DWORD thread;
    DWORD error;
  };
  const Case cases[] = {
      {7, PassAll, GetCurrentThreadId(), ERROR_INVALID_HOOK_FILTER},  // a mouse hook
      {WH_KEYBOARD, nullptr, GetCurrentThreadId(), ERROR_INVALID_FILTER_PROC},
      {WH_KEYBOARD, PassAll, 0, ERROR_HOOK_NEEDS_HMOD},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(SetWindowsHookExA(c.id, c.proc, nullptr, c.thread), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

}  // namespace
