// The world event editor (dialog 161) answered by the test driver: every
// field of a page set through its control and read back from the event
// after OK, the enable rules, the page list's limits, the variable names
// renamed from the dialog, and what OK and Cancel write.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/valinfo.h"
#include "editor/core/stage_edit.h"
#include "editor/worldmap/world_event_dialog.h"
#include "editor/worldmap/worldmap_edit.h"
#include "platform/win/test_driver.h"
#include "tests/editor/worldmap/worldmap_fixture.h"

namespace {

using wmtest::WorldEventAt;
using wmtest::WorldMapTest;

// Helpers drive the dialog by sending window messages to controls by numeric id. The page list is
// control 1254: Rows and Row read it with list-box messages, and Type moves focus to it. Ok and
// Cancel send commands 1000 and 1001.
class WorldEventDialogTest : public WorldMapTest {
 protected:
  // Runs the editor on `event`; `steps` run inside it, the last one ends it.
  int Run(cEdWorldEvent* event, int isNew, std::vector<std::function<void(HWND)>> steps) {
    // The steps are queued with windriver::Script before DoModal, which blocks until a step ends
    // the dialog. Each step looks up the editor window by its caption and passes that handle on.
    cWorldEventDialog dialog(nullptr, &manager_, WorldEventEditContext{event, isNew}, nullptr, 1);
    for (auto& step : steps)
      windriver::Script([step] {
        HWND d = Dialog("イベント");
        // ASSERT_NE inside the lambda only returns from this step, so a missing window skips the
        // step's checks rather than ending the test.
        ASSERT_NE(d, nullptr);
        step(d);
      });
    const int result = dialog.DoModal(0);
    // The script is cleared after each DoModal, before a later Run, such as those in the loop of
    // OkWritesOnlyWhatChangedOrIsNew, queues its own steps.
    windriver::ClearScript();
    return result;
  }
  static void Command(HWND d, int id, int code = 0) {
    // The control id goes in the low word and the notification code in the high word, with the
    // control's handle as lParam, the shape of a real control notification.
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
  }
  static void Choose(HWND d, int id, int row) {
    SendDlgItemMessageA(d, id, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    // Setting a combo box's selection by message sends no notification, so CBN_SELCHANGE is sent
    // by hand for the dialog to react as if a user had chosen.
    Command(d, id, CBN_SELCHANGE);
  }
  // Typed text is UTF-8, as the desktop gives it.
  static void Type(HWND d, int id, const char8_t* text) {
    SetFocus(GetDlgItem(d, id));
    // Selecting all the text first makes the typed text replace it. Focus then moves to the page
    // list, so the edit box loses focus before the next check reads back.
    SendDlgItemMessageA(d, id, EM_SETSEL, 0, -1);
    windriver::TypeText(reinterpret_cast<const char*>(text));
    SetFocus(GetDlgItem(d, 1254));
  }
  static void Click(HWND d, int id) {
    RECT r{};
    GetClientRect(GetDlgItem(d, id), &r);
    // The click lands 4 pixels in from the left edge at half the client height, a point inside the
    // control whatever its width.
    windriver::Click(GetDlgItem(d, id), 4, r.bottom / 2);
  }
  static void SelectPage(HWND d, int row) {
    SendDlgItemMessageA(d, 1254, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    // As with Choose, LB_SETCURSEL alone sends no notification, so LBN_SELCHANGE follows it.
    Command(d, 1254, LBN_SELCHANGE);
  }
  static std::string Text(HWND d, int id) {
    // Texts of 300 bytes or more come back cut to 299.
    char text[300] = {0};
    GetDlgItemTextA(d, id, text, sizeof text);
    return text;
  }
  static int Rows(HWND d) { return static_cast<int>(SendDlgItemMessageA(d, 1254, LB_GETCOUNT, 0, 0)); }
  static std::string Row(HWND d, int row) {
    char text[300] = {0};
    SendDlgItemMessageA(d, 1254, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
    return text;
  }
  static bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != 0; }
  static void Ok(HWND d) { Command(d, 1000); }
  static void Cancel(HWND d) { Command(d, 1001); }
};

TEST_F(WorldEventDialogTest, EveryPageFieldGoesThroughItsControlIntoTheEvent) {
  cEdWorldEvent event = WorldEventAt(3, 4, 5, "E");
  const int result = Run(&event, 0,
                         {
                             [](HWND d) {
                               SavePicture(d, "world_event_dialog.png");
                               EXPECT_EQ(Text(d, 1002), "E");
                               // Rows read "page number, label, world number"; the 5 is the world
                               // number given to WorldEventAt.
                               EXPECT_EQ(Row(d, 0), "1 ワールド番号 5");
                               Type(d, 1002, u8"城");
                               Choose(d, 1033, 0);
                               // Combo rows map straight to stored values: type row 0 gives 0,
                               // graphic row 3 gives 3, and rows 2 and 6 below give 2 and 6.
                               Choose(d, 1032, 3);
                               Type(d, 1245, u8"12");
                               Click(d, 1036);
                               Click(d, 1037);
                               Choose(d, 1244, 2);
                               Type(d, 1242, u8"7");
                               // In 1249, row 0 is "no variable condition", so row 2 is variable
                               // 2. 1258 has no such row, so its row 1 is the same variable, as
                               // the "002" texts of the rename test show.
                               Choose(d, 1249, 2);
                               Type(d, 1251, u8"-30");
                               Choose(d, 1253, 6);
                               Type(d, 1256, u8"5000");
                               Click(d, 1038);
                               Choose(d, 1258, 1);  // variable 2
                               Type(d, 1260, u8"-4");
                               Type(d, 1255, u8"ワールド一");
                               Type(d, 1247, u8"data\\stg4\\w1-1.stg4_981");
                               // The page's row is redrawn from the number typed a moment before.
                               EXPECT_EQ(Row(d, 0), "1 ワールド番号 12");
                             },
                             [](HWND d) {
                               // A second page: a road, which keeps number 0.
                               Command(d, 1066);
                               EXPECT_EQ(Rows(d), 3);  // two pages and the end line
                               Choose(d, 1033, 1);
                               Type(d, 1002, u8"城2");
                               SavePicture(d, "world_event_dialog_road.png");
                             },
                             [](HWND d) {
                               SelectPage(d, 1);
                               // The original page is now row 1, and its fields come back as
                               // typed, so switching pages kept them.
                               EXPECT_EQ(Text(d, 1245), "12");  // the first page came back
                               EXPECT_EQ(Text(d, 1255), "ワールド一");
                               Ok(d);
                             },
                         });
  EXPECT_EQ(result, IDOK);
  // The name was typed on both pages and the event holds the last text, 城2, so the name is one
  // field for the whole event.
  EXPECT_STREQ(event.m_strName.GetStr(), "城2");
  EXPECT_EQ(event.m_nX, 3);
  ASSERT_EQ(event.m_vPages.size(), 2u);
  const cEdWorldEventPage& road = event.m_vPages[0];  // inserted before the first
  EXPECT_EQ(road.m_nEventType, 1u);
  // A road page keeps world number 0, as the enable test shows: choosing type 1 or 2 sets the
  // number box to 0.
  EXPECT_EQ(road.m_nWorldNumber, 0u);
  const cEdWorldEventPage& p = event.m_vPages[1];
  EXPECT_EQ(p.m_nEventType, 0u);
  EXPECT_EQ(p.m_nGraphic, 3u);
  EXPECT_EQ(p.m_nWorldNumber, 12u);
  EXPECT_EQ(p.m_bPassableBeforeClear, 1u);
  EXPECT_EQ(p.m_bPlayableAfterClear, 1u);
  EXPECT_EQ(p.m_nGameClear, 2u);
  EXPECT_EQ(p.m_nAppearWorld, 7u);
  EXPECT_EQ(p.m_nAppearVar, 2u);
  EXPECT_EQ(p.m_nAppearValue, -30);
  EXPECT_EQ(p.m_nAppearCompare, 6u);
  EXPECT_EQ(p.m_nAppearTotalScore, 5000);
  EXPECT_EQ(p.m_bVariation, 1u);
  EXPECT_EQ(p.m_nVariationVar, 2u);
  EXPECT_EQ(p.m_nVariationValue, -4);
  EXPECT_STREQ(p.m_strWorldName.GetStr(), "ワールド一");
  EXPECT_STREQ(p.m_strStartStage.GetStr(), "data\\stg4\\w1-1.stg4_981");
  EXPECT_EQ(g_StageEdit.m_bWorldMapModified, 1);
  // All the edits of one OK make a single undo level.
  EXPECT_EQ(g_WorldMapEdit.UndoCount(), 1);
}

TEST_F(WorldEventDialogTest, EnablesFollowTheTypeTheVariableAndTheVariation) {
  cEdWorldEvent event = WorldEventAt(0, 0, 4, "E");
  const int pageOnly[] = {1245, 1255, 1247, 1248, 1038, 1036, 1037, 1244};
  const int variation[] = {1258, 1259, 1260};
  Run(&event, 0,
      {[&](HWND d) {
        // A world page with no variable and no variation.
        for (int id : pageOnly) EXPECT_TRUE(Enabled(d, id)) << id;
        for (int id : variation) EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_FALSE(Enabled(d, 1251));
        EXPECT_FALSE(Enabled(d, 1253));
        Click(d, 1038);
        for (int id : variation) EXPECT_TRUE(Enabled(d, id)) << id;
        // Any variable other than row 0 enables its value (1251) and comparison (1253).
        Choose(d, 1249, 1);
        EXPECT_TRUE(Enabled(d, 1251));
        EXPECT_TRUE(Enabled(d, 1253));
        Choose(d, 1249, 0);  // "変数条件なし"
        EXPECT_FALSE(Enabled(d, 1251));
        EXPECT_FALSE(Enabled(d, 1253));
        for (int type : {1, 2}) {
          Choose(d, 1033, type);
          for (int id : pageOnly) EXPECT_FALSE(Enabled(d, id)) << id << " type " << type;
          for (int id : variation) EXPECT_FALSE(Enabled(d, id)) << id;
          EXPECT_EQ(Text(d, 1245), "0");
        }
        Choose(d, 1033, 0);
        // Returning to type 0 re-enables the variation group, because its check from 807 was kept
        // while the type changed.
        for (int id : pageOnly) EXPECT_TRUE(Enabled(d, id)) << id;
        for (int id : variation) EXPECT_TRUE(Enabled(d, id)) << id;
        Click(d, 1038);
        for (int id : variation) EXPECT_FALSE(Enabled(d, id)) << id;
        Cancel(d);
      }});
  // Cancel wrote nothing.
  EXPECT_EQ(event.m_vPages[0].m_nWorldNumber, 4u);
  EXPECT_EQ(event.m_vPages[0].m_bVariation, 0u);
}

TEST_F(WorldEventDialogTest, PagesStayBetweenOneAndNinetyNine) {
  cEdWorldEvent event = WorldEventAt(0, 0, 4, "E");
  Run(&event, 0, {[](HWND d) {
                    // Deleting the only page does nothing.
                    Command(d, 1067);
                    EXPECT_EQ(Rows(d), 2);  // the one page stays
                    for (int i = 0; i < 100; ++i) Command(d, 1066);
                    // 100 inserts stop at 99 pages, and 120 deletes stop at one.
                    EXPECT_EQ(Rows(d), 100);  // 99 pages and the end line
                    for (int i = 0; i < 120; ++i) Command(d, 1067);
                    EXPECT_EQ(Rows(d), 2);
                    Ok(d);
                  }});
  EXPECT_EQ(event.m_vPages.size(), 1u);
}

TEST_F(WorldEventDialogTest, OkWritesOnlyWhatChangedOrIsNew) {
  struct Case {
    const char* what;
    int isNew;
    bool change;
    int undoLevels;
    int modified;
  };
  const Case cases[] = {
      {"unchanged", 0, false, 0, 0},
      {"changed", 0, true, 1, 1},
      {"new, unchanged", 1, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The undo history and the modified flag are global, so each case starts them afresh.
    g_WorldMapEdit.ClearHistory();
    g_StageEdit.m_bWorldMapModified = 0;
    cEdWorldEvent event = WorldEventAt(0, 0, 4, "E");
    const bool change = c.change;
    EXPECT_EQ(Run(&event, c.isNew, {[change](HWND d) {
                    if (change) Type(d, 1245, u8"8");
                    Ok(d);
                  }}),
              IDOK);
    // An unchanged existing event adds no undo level and sets no flag. A new event adds one and
    // sets the flag even when unchanged.
    EXPECT_EQ(g_WorldMapEdit.UndoCount(), c.undoLevels);
    EXPECT_EQ(g_StageEdit.m_bWorldMapModified, c.modified);
    EXPECT_EQ(event.m_vPages[0].m_nWorldNumber, c.change ? 8u : 4u);
  }
}

TEST_F(WorldEventDialogTest, AVariableIsRenamedFromTheDialogAndSavedAtOnce) {
  cEdWorldEvent event = WorldEventAt(0, 0, 4, "E");
  Run(&event, 0, {[](HWND d) {
                    // No variable chosen: only a beep.
                    Command(d, 1250, BN_CLICKED);
                    // With no variable chosen, no name input opens.
                    EXPECT_EQ(windriver::FindTopWindow("変数名の入力"), nullptr);
                    Choose(d, 1249, 2);
                    // The input opens from this command, so the next scripted step is the one that
                    // finds and answers it. That step ignores the editor handle and finds the
                    // input as a top-level window.
                    Command(d, 1250, BN_CLICKED);  // the next step answers the input
                  },
                  [](HWND) {
                    HWND input = windriver::FindTopWindow("変数名の入力");
                    ASSERT_NE(input, nullptr);
                    SetDlgItemTextA(input, 1003, "扉");
                    SendMessageA(input, WM_COMMAND, 1000, 0);
                  },
                  [](HWND d) {
                    char line[64] = {0};
                    SendDlgItemMessageA(d, 1249, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(line));
                    // The rename shows at once in both variable combos, the number written with
                    // three digits.
                    EXPECT_STREQ(line, "002 扉");
                    SendDlgItemMessageA(d, 1258, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(line));
                    EXPECT_STREQ(line, "002 扉");
                    Cancel(d);
                  }});
  EXPECT_STREQ(g_vGValInfo[2].m_strName.GetStr(), "扉");
  g_vGValInfo[2].m_strName = "";
  // The in-memory name is cleared and reloaded, so 扉 can only come back from storage. The editor
  // was cancelled, so the rename was saved without waiting for OK.
  ASSERT_TRUE(LoadGValInfo());
  EXPECT_STREQ(g_vGValInfo[2].m_strName.GetStr(), "扉");
}

TEST_F(WorldEventDialogTest, TheSampleShowsTheGraphicOfTheNumberedOrClearedColumn) {
  cEdWorldEvent event = WorldEventAt(0, 0, 0, "E");
  Run(&event, 0, {[](HWND d) {
                    HWND sample = GetDlgItem(d, 1070);
                    // Graphic 1, number 0: the right column (a cleared world).
                    int w = 0, h = 0;
                    const auto cleared = windriver::WindowPixels(sample, &w, &h);
                    ASSERT_EQ(w, 32);
                    ASSERT_EQ(h, 32);
                    // Drawn from the first paint: not the dialog's face.
                    EXPECT_NE(std::count(cleared.begin(), cleared.end(), windriver::PixelAt(d, 1, 1)), 32 * 32);
                    Type(d, 1245, u8"3");
                    const auto numbered = windriver::WindowPixels(sample, &w, &h);
                    // Typing 3 changes the picture, switching from the cleared column to the
                    // numbered one.
                    EXPECT_NE(cleared, numbered);
                    EXPECT_EQ(Row(d, 0), "1 ワールド番号 3");
                    Cancel(d);
                  }});
}

}  // namespace
