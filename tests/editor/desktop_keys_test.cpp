// The editor's keys and clicks on a real desktop, as a person gives them:
// line breaks typed into the multi-line edits (Enter, Ctrl+Enter,
// Shift+Enter) stay in the text and the dialog stays open; a chord that
// closes a window (Alt+F4, Ctrl+Enter) leaves no modifier held for the next
// click, arrow key, Tab or typed digit; a lone Alt's menu mode gives the
// next click or key to the window; an Alt held for a chord the window
// manager takes (Alt+click, Alt+drag) starts none; a double click in a
// number edit selects its number, so typing replaces it.
#include <string>
#include <vector>

#include "data/cmd.h"
#include "data/database.h"
#include "data/editconfig.h"
#include "data/system.h"
#include "editor/commands/command_dialog.h"
#include "editor/core/editor_services.h"
#include "editor/core/stage_edit.h"
#include "editor/core/main_window_ids.h"
#include "editor/main_window.h"
#include "platform/win/commctrl/commctrl.h"
#include "platform/win/controls/controls.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "tests/editor/desktop_fixture.h"
#include "ui/sheet/prop_sheet.h"

namespace {

using edtest::DesktopEditorTest;

// The first child of a window whose class is `className`.
HWND ChildOfClass(HWND parent, const char* className) {
  for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    char name[64] = {};
    GetClassNameA(c, name, sizeof name);
    if (std::string(name) == className) return c;
  }
  return nullptr;
}

std::string TextOf(HWND window) {
  char text[4096] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

class SdlEditorKeys : public DesktopEditorTest {
 protected:
  void SetUp() override {
    DesktopEditorTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(Start());
    ASSERT_NE(g_lpMainWindow, nullptr);
    // The editor's windows are up with the desktop's keyboard (on the main
    // window or one of its palettes).
    ASSERT_TRUE(PumpUntil([] { return GetActiveWindow() != nullptr && SDL_GetKeyboardFocus() != nullptr; }));
  }
  void TearDown() override {
    windriver::ClearScript();
    // The sheets a test opened are closed as a person closes them, so the
    // window manager lets go of them before the editor ends.
    if (started_ && g_lpMainWindow != nullptr)
      for (cPropSheet* sheet : {g_lpMainWindow->m_lpSystemSettingsWnd, g_lpMainWindow->m_lpDatabaseWnd})
        if (sheet != nullptr && sheet->m_hSheetWnd != nullptr) PressSheetButton(sheet->m_hSheetWnd, PSBTN_CANCEL);
    DesktopEditorTest::TearDown();
  }

  static HWND Main() { return g_lpMainWindow->m_hWnd; }

  // A message command edited in its dialog ("メッセージ"), which runs
  // `step` and is closed by it.
  static int RunMessageDialog(cEdCmd& cmd, const std::function<void(HWND)>& step) {
    WhenOpen("メッセージ", step);
    cEditContext ctx;
    ctx.m_lpRecord = &cmd;
    ctx.m_bNew = 0;
    cCommandDialog* slot = nullptr;
    const int result = RunCommandPicker(slot, g_lpMainWindow, ctx, &g_WndManager, nullptr, 1, nullptr);
    windriver::ClearScript();
    return result;
  }
  static cEdCmd MessageCommand() {
    cEdCmd cmd;
    cmd.m_nKind = 19;
    cmd.m_vParam.resize(21, 0);
    cmd.m_vParam[7] = 30;
    cmd.m_vParam[8] = 1;
    cmd.m_vParam[14] = 1;
    return cmd;
  }

  // A sheet of the main window opened by its menu command, shown at page
  // `page` by a click on the page's tab.
  HWND OpenSheetAt(WORD command, cPropSheet* const& slot, int page) {
    SendMessageA(Main(), WM_COMMAND, command, 0);
    PumpFor(50);
    if (slot == nullptr || slot->m_hSheetWnd == nullptr) return nullptr;
    HWND sheet = slot->m_hSheetWnd;
    if (!WaitForKeyboard(sheet)) return nullptr;
    HWND tabs = ChildOfClass(sheet, WC_TABCONTROLA);
    RECT tab{};
    if (tabs == nullptr || !SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(page), reinterpret_cast<LPARAM>(&tab)))
      return nullptr;
    ClickAt(tabs, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    PumpUntil([&] { return SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == page; });
    return sheet;
  }
  static HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  }

  // Lines of "x" that leave room for five more lines below them.
  static std::string Filled(int maxLines) {
    std::string text;
    for (int i = 0; i < maxLines - 5; ++i) text += "x\r\n";
    return text;
  }
  // Types into a multi-line edit as a person does: a click into it, Ctrl+End
  // to its end, then the keys.  Every break stays in the text and the
  // dialog stays open, up to the edit's last line.
  void TypeBreaks(HWND dialog, HWND edit, int maxLines) {
    ASSERT_TRUE(WaitForKeyboard(dialog));
    // The dialog opens with the text selected; the click puts the caret at
    // the start and Ctrl+End at the end.  Each step is waited for as a
    // person watches the caret: a key sent before the click arrived would
    // land where the click then moves the caret away from.
    const auto caretAt = [&](LRESULT where) {
      DWORD start = 0, end = 0;
      SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      return GetFocus() == edit && start == end && static_cast<LRESULT>(start) == where;
    };
    ASSERT_TRUE(ClickAt(edit, 4, 4));
    ASSERT_TRUE(PumpUntil([&] { return caretAt(0); }));
    Keys({"Control_L", "End"});
    ASSERT_TRUE(PumpUntil([&] { return caretAt(GetWindowTextLengthA(edit)); }));
    Type({"a", "b"});
    Keys({"Return"});
    Type({"c"});
    Keys({"Control_L", "Return"});
    Type({"d"});
    Keys({"Shift_L", "Return"});
    Type({"e"});
    const std::string typed = Filled(maxLines) + "ab\r\nc\r\nd\r\ne";
    EXPECT_TRUE(PumpUntil([&] { return TextOf(edit) == typed; })) << TextOf(edit);
    EXPECT_TRUE(IsWindowVisible(dialog));
    // More breaks than the edit may hold: the lines stop at the limit.
    Type({"Return", "Return", "Return"});
    PumpUntil([&] { return SendMessageA(edit, EM_GETLINECOUNT, 0, 0) >= maxLines; });
    PumpFor(200);
    EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), maxLines);
    EXPECT_TRUE(IsWindowVisible(dialog));
  }
  static std::string WithBreaks(int maxLines) { return Filled(maxLines) + "ab\r\nc\r\nd\r\ne\r\n"; }

  static bool InMenuMode() { return winmenu::KeyWindowOf(GetCurrentThreadId()) != nullptr; }
  // Alt pressed and released alone; `inside` runs once the menu mode it
  // starts is on and must end it.  False when no menu mode came, or when it
  // outlived `inside` by 10 s (it is ended then, so the test goes on).
  bool LoneAltThen(const std::function<void()>& inside) {
    bool entered = false, ran = false, stayed = false;
    // One step asked again whenever a loop waits: it takes `inside` once the
    // menu mode has begun (a modal window's own loop may wait before the Alt
    // reaches it), then watches until the mode ends; the menu loop ends only
    // once the step has returned into it.
    const Uint32 until = SDL_GetTicks() + 10000;
    std::function<void()> step = [&] {
      const bool late = SDL_TICKS_PASSED(SDL_GetTicks(), until);
      if (!ran) {
        if (InMenuMode()) {
          ran = entered = true;
          inside();
        } else if (late) {
          ran = true;  // the Alt started no menu mode
          return;
        }
      } else if (!InMenuMode()) {
        return;
      } else if (late) {
        stayed = true;
        EndMenu();
        return;
      }
      usleep(5000);
      windriver::Script(step);
    };
    windriver::Script(step);
    Keys({"Alt_L"});
    PumpUntil([&] { return ran && !InMenuMode(); });
    windriver::ClearScript();
    EXPECT_TRUE(entered) << "Alt alone started no menu mode";
    EXPECT_FALSE(stayed) << "the menu mode stayed";
    return entered && !stayed && !InMenuMode();
  }

  // Clicks a button of a dialog and waits until the dialog is gone.
  void ClickToClose(HWND dialog, int id) {
    ASSERT_TRUE(ClickAt(GetDlgItem(dialog, id)));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }));
  }
};

// Every multi-line edit of the editor: the message command's text (29 lines)
// and the option description of the system settings (12 lines).  Enter,
// Ctrl+Enter and Shift+Enter break the line; OK stores the text with its
// breaks as CR LF, and the dialog shows it again when it opens.
TEST_F(SdlEditorKeys, MultiLineEditsBreakLinesAndKeepThem) {
  struct Case {
    const char* what;
    int edit;
    int maxLines;
    // Runs the dialog once with `step`; returns the stored text.
    std::function<std::string(const std::function<void(HWND)>&)> run;
  };
  cEdCmd message = MessageCommand();
  message.m_strText = Filled(29).c_str();
  g_System.m_strDescription = Filled(12).c_str();
  HWND systemSheet = nullptr;
  const Case cases[] = {
      {"message", 1002, 29,
       [&](const std::function<void(HWND)>& step) {
         RunMessageDialog(message, step);
         return message.m_strText.std();
       }},
      {"option description", 1506, 12,
       [&](const std::function<void(HWND)>& step) {
         if (systemSheet == nullptr) systemSheet = OpenSheetAt(kCmdSystemSettings, g_lpMainWindow->m_lpSystemSettingsWnd, 3);
         EXPECT_NE(systemSheet, nullptr);
         if (systemSheet == nullptr) return std::string();
         bool ran = false;
         WhenOpen("オプションの説明", [&](HWND w) {
           ran = true;
           step(w);
         });
         EXPECT_TRUE(ClickAt(GetDlgItem(CurrentPage(systemSheet), 1507)));
         EXPECT_TRUE(PumpUntil([&] { return ran && windriver::FindTopWindow("オプションの説明") == nullptr; }));
         windriver::ClearScript();
         return g_System.m_strDescription.std();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stored = c.run([&](HWND w) {
      TypeBreaks(w, GetDlgItem(w, c.edit), c.maxLines);
      ClickToClose(w, 1000);
    });
    EXPECT_EQ(stored, WithBreaks(c.maxLines));
    // Shown again as it was stored, line by line.
    c.run([&](HWND w) {
      HWND edit = GetDlgItem(w, c.edit);
      EXPECT_EQ(TextOf(edit), WithBreaks(c.maxLines));
      EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), c.maxLines);
      ClickToClose(w, 1001);
    });
  }
}

// A chord that closes a dialog (Alt+F4 on its frame's keys, or the window
// manager's Alt+F4, Ctrl+Enter on its default button) lets go of its
// modifier with the dialog: the next key typed in the window below goes to
// it (Space turns the main window's layer; the Alt released after F4 opens
// no menu), a plain click in a list chooses one row, Down moves the
// selection, Tab stays on the sheet's page, and a digit typed over a
// selected number replaces it.
TEST_F(SdlEditorKeys, AChordThatClosesADialogLeavesNoModifierHeld) {
  struct Chord {
    const char* what;
    std::vector<const char*> keys;
  };
  // Under a window manager Alt+F4 is its own: it asks the dialog to close.
  const Chord chords[] = {{"Alt+F4", {"Alt_L", "F4"}}, {"Ctrl+Enter", {"Control_L", "Return"}}};
  auto closeByChord = [&](const Chord& chord) {
    WhenOpen("ステージオプション", [&](HWND w) {
      ASSERT_TRUE(WaitForKeyboard(w));
      ASSERT_TRUE(ClickAt(GetDlgItem(w, 1036)));
      ASSERT_TRUE(PumpUntil([&] { return GetFocus() == GetDlgItem(w, 1036); }));
      // The chord as a person gives it: the modifier held, the key pressed,
      // and the modifier let go only once the dialog has gone (the window
      // below gets its release).
      user_->Key(chord.keys[0], true);
      Keys({chord.keys[1]});
    });
    SendMessageA(Main(), WM_COMMAND, kCmdStageOptions, 0);
    windriver::ClearScript();
    EXPECT_EQ(windriver::FindTopWindow("ステージオプション"), nullptr);
    PumpFor(100);
    user_->Key(chord.keys[0], false);
  };

  // The main window below the dialog takes the very next key: Space turns
  // its layer (the Alt that came up after F4 opened no menu).
  HWND view = GetDlgItem(Main(), kMapViewItem);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(ClickAt(view, 40, 40));
  for (const Chord& chord : chords) {
    SCOPED_TRACE(chord.what);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == Main() && HasKeyboard(Main()); }));
    closeByChord(chord);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == Main() && HasKeyboard(Main()); }))
        << "active: " << TextOf(GetActiveWindow());
    const int layer = g_StageEdit.m_nLayer;
    Keys({"space"});
    EXPECT_TRUE(PumpUntil([&] { return g_StageEdit.m_nLayer != layer; })) << "the key after the chord was lost";
    EXPECT_FALSE(InMenuMode());
  }

  // Rows enough in the list of the database's first page.
  while (g_Database.m_vecAnimeSet.size() < 6) g_Database.m_vecAnimeSet.push_back(g_Database.m_vecAnimeSet.back());
  HWND database = OpenSheetAt(kCmdDatabase, g_lpMainWindow->m_lpDatabaseWnd, 0);
  ASSERT_NE(database, nullptr);
  HWND page = CurrentPage(database);
  HWND list = ChildOfClass(page, "ListBox");
  ASSERT_NE(list, nullptr);
  ASSERT_GE(SendMessageA(list, LB_GETCOUNT, 0, 0), 4);
  auto clickRow = [&](int row) {
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return ClickAt(list, r.left + 8, (r.top + r.bottom) / 2);
  };
  auto onlySelected = [&](int row) {
    return SendMessageA(list, LB_GETSELCOUNT, 0, 0) == 1 && SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0;
  };
  for (const Chord& chord : chords) {
    SCOPED_TRACE(chord.what);
    closeByChord(chord);
    PumpFor(300);

    // The list in the database window: plain clicks choose one row each.
    ASSERT_TRUE(clickRow(0));
    EXPECT_TRUE(PumpUntil([&] { return onlySelected(0); }));
    ASSERT_TRUE(clickRow(1));
    EXPECT_TRUE(PumpUntil([&] { return onlySelected(1); })) << SendMessageA(list, LB_GETSELCOUNT, 0, 0);
    Keys({"Down"});
    EXPECT_TRUE(PumpUntil([&] { return onlySelected(2); })) << SendMessageA(list, LB_GETSELCOUNT, 0, 0);
    Keys({"Tab"});
    PumpFor(200);
    EXPECT_EQ(CurrentPage(database), page);

    // A digit typed over the selected number of the dialog opened again.
    std::string typed;
    WhenOpen("ステージオプション", [&](HWND w) {
      ASSERT_TRUE(WaitForKeyboard(w));
      HWND edit = GetDlgItem(w, 1036);
      ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; }));
      DWORD from = 0, to = 0;
      SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
      EXPECT_EQ(from, 0u);
      EXPECT_EQ(to, TextOf(edit).size());
      Type({"5"});
      PumpUntil([&] { return TextOf(edit) == "5"; });
      typed = TextOf(edit);
      ClickToClose(w, 1001);
    });
    SendMessageA(Main(), WM_COMMAND, kCmdStageOptions, 0);
    windriver::ClearScript();
    EXPECT_EQ(typed, "5");
    EXPECT_FALSE(GetAsyncKeyState(VK_MENU) & 0x8000);
    EXPECT_FALSE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
  }
}

// Alt alone puts a window into its menu mode (the main window's bar
// highlighted; the database window, which has no bar, waits for its system
// menu's key) and the next click or key leaves it doing what it would have
// done: Escape and a second Alt only leave, a click on a list's row chooses
// the row, and the keys after it go to the window again.
TEST_F(SdlEditorKeys, ALoneAltLeavesTheNextClickAndKeyToTheWindow) {
  // A click into the map view gives the main window the keyboard.
  HWND view = GetDlgItem(Main(), kMapViewItem);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(ClickAt(view, 40, 40));
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == Main() && HasKeyboard(Main()); }));
  EXPECT_TRUE(LoneAltThen([&] { Keys({"Escape"}); }));
  EXPECT_TRUE(LoneAltThen([&] { Keys({"Alt_L"}); }));
  const int layer = g_StageEdit.m_nLayer;
  Keys({"space"});
  EXPECT_TRUE(PumpUntil([&] { return g_StageEdit.m_nLayer != layer; })) << "a key after the menu mode was lost";

  while (g_Database.m_vecAnimeSet.size() < 6) g_Database.m_vecAnimeSet.push_back(g_Database.m_vecAnimeSet.back());
  HWND database = OpenSheetAt(kCmdDatabase, g_lpMainWindow->m_lpDatabaseWnd, 0);
  ASSERT_NE(database, nullptr);
  HWND list = ChildOfClass(CurrentPage(database), "ListBox");
  ASSERT_NE(list, nullptr);
  auto rowPoint = [&](int row) {
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return POINT{r.left + 8, (r.top + r.bottom) / 2};
  };
  auto onlySelected = [&](int row) {
    return SendMessageA(list, LB_GETSELCOUNT, 0, 0) == 1 && SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0;
  };
  // The Alt comes once the sheet shows the click's row chosen (a window
  // manager may hold a click on a window it just framed for a moment, while
  // keys go on) and has the desktop's keyboard.
  const POINT second = rowPoint(1);
  ASSERT_TRUE(ClickAt(list, second.x, second.y));
  ASSERT_TRUE(PumpUntil([&] { return onlySelected(1); }));
  ASSERT_TRUE(WaitForKeyboard(database));
  EXPECT_TRUE(LoneAltThen([&] {
    const POINT third = rowPoint(2);
    ClickAt(list, third.x, third.y);
  }));
  EXPECT_TRUE(PumpUntil([&] { return onlySelected(2); })) << "the click after Alt did not choose the row";
  EXPECT_TRUE(LoneAltThen([&] { Keys({"Escape"}); }));
  Keys({"Down"});
  EXPECT_TRUE(PumpUntil([&] { return onlySelected(3); })) << "a key after the menu mode was lost";
  EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
}

// A chord the window manager takes with Alt held (a window manager that
// moves windows by Alt and a click or a drag anywhere in them) is no lone
// Alt: the editor never sees the click, yet the Alt's release starts no
// menu mode (the bar's ファイル(F) stays unlit) and the next key goes to
// the focused view.  Only under a window manager: on a bare X server the
// click is the editor's own.
TEST_F(SdlEditorKeys, AnAltChordTheWindowManagerTakesStartsNoMenuMode) {
  if (!display_.managed()) GTEST_SKIP() << "no window manager takes the chord: the editor gets the click";
  HWND view = GetDlgItem(Main(), kMapViewItem);
  HWND status = GetDlgItem(Main(), kMainStatusBar);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(status, nullptr);
  ASSERT_TRUE(ClickAt(view, 40, 40));
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == Main() && HasKeyboard(Main()); }));
  struct Chord {
    const char* what;
    int drag;  // pixels the pointer goes down and right while pressed
  };
  const Chord chords[] = {{"Alt+click on the status bar", 0}, {"Alt+drag of the window by its status bar", 60}};
  for (const Chord& chord : chords) {
    SCOPED_TRACE(chord.what);
    ASSERT_TRUE(PointerTo(status, 60));
    user_->FollowGrabs(XOf(Main()));
    // A menu mode the Alt's release starts takes the keys in a loop of its
    // own: it is noted there and ended, so the test goes on.
    bool menuMode = false;
    std::function<void()> watch = [&] {
      if (!InMenuMode()) {
        windriver::Script(watch);
        return;
      }
      menuMode = true;
      EndMenu();
    };
    windriver::Script(watch);
    user_->Key("Alt_L", true);
    PumpFor(100);
    user_->Button(1, true);
    user_->Drag(chord.drag, chord.drag);
    PumpFor(100);
    user_->Button(1, false);
    PumpFor(100);
    user_->Key("Alt_L", false);
    // The window manager gives the pointer (and the keyboard a drag took)
    // back before the next key can reach the editor.
    ASSERT_TRUE(PumpUntil([&] { return user_->GrabsEnded(); })) << "the window manager took nothing, or kept it";
    const int layer = g_StageEdit.m_nLayer;
    Keys({"space"});
    EXPECT_TRUE(PumpUntil([&] { return g_StageEdit.m_nLayer != layer; })) << "the key after the chord was lost";
    windriver::ClearScript();
    EXPECT_FALSE(menuMode) << "Alt's release started the menu mode";
    EXPECT_FALSE(InMenuMode());
  }
}

// A double click in a number edit selects its number (a minus sign with
// it), so what is typed next replaces it; in a text edit it selects the
// word under the pointer.
TEST_F(SdlEditorKeys, ADoubleClickSelectsTheNumberOrWord) {
  cEdCmd message = MessageCommand();
  message.m_strText = "ab cd";
  message.m_vParam[3] = -7;
  message.m_vParam[4] = 10;
  struct Case {
    int edit;
    std::vector<const char*> keys;
    const char* want;  // the edit's text afterwards
  };
  const Case cases[] = {
      {1040, {"minus", "3"}, "-3"},  // X offset, was -7
      {1048, {"1", "2"}, "12"},      // Y offset, was 10
  };
  RunMessageDialog(message, [&](HWND w) {
    ASSERT_TRUE(WaitForKeyboard(w));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.edit);
      HWND edit = GetDlgItem(w, c.edit);
      ASSERT_TRUE(DoubleClickAt(edit, 6));
      const size_t length = TextOf(edit).size();
      EXPECT_TRUE(PumpUntil([&] {
        DWORD from = 9, to = 9;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        return GetFocus() == edit && from == 0 && to == length;
      }));
      for (const char* key : c.keys) Keys({key});
      EXPECT_TRUE(PumpUntil([&] { return TextOf(edit) == c.want; })) << TextOf(edit);
    }
    // The text: a double click past the end of the line takes its last word.
    HWND text = GetDlgItem(w, 1002);
    RECT r{};
    GetClientRect(text, &r);
    ASSERT_TRUE(DoubleClickAt(text, r.right - 20, 6));
    EXPECT_TRUE(PumpUntil([&] {
      DWORD from = 0, to = 0;
      SendMessageA(text, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
      return from == 3 && to == 5;
    }));
    ClickToClose(w, 1000);
  });
  EXPECT_EQ(message.m_vParam[3], -3);
  EXPECT_EQ(message.m_vParam[4], 12);
  EXPECT_EQ(message.m_strText.std(), "ab cd");
}

}  // namespace
