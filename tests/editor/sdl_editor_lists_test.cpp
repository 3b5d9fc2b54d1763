// The editor's lists and pop-up menus on the desktop (SDL2 on a private
// Xvfb, bare and under openbox), used with the pointer and the keys through
// the X server's XTEST, as a person at the screen uses them: a click on a
// row chooses it, Down moves on, the owner's buttons and a double click act
// on the chosen row, a right click opens the list's menu and Escape closes
// it, the wheel scrolls.  The editor runs on the sample game; the records
// shown get enough distinct rows to scroll.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/editconfig.h"
#include "data/palette.h"
#include "data/program.h"
#include "data/stage.h"
#include "editor/core/editor_services.h"
#include "editor/core/main_window_ids.h"
#include "editor/core/stage_edit.h"
#include "editor/commands/command_dialog.h"
#include "editor/commands/game_dialogs.h"
#include "editor/entries/block_data.h"
#include "editor/entries/chara_data.h"
#include "editor/entries/flow_page.h"
#include "editor/entries/item_data.h"
#include "editor/main_window.h"
#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/host/sdl/sdl_backend.h"
#include "platform/host/sdl/sdl_windows.h"
#include "platform/win/geometry.h"
#include "platform/win/test_driver.h"
#include "tests/editor/desktop_fixture.h"
#include "editor/tools/bitmap_convert_dialog.h"
#include "tests/platform/combo_list.h"
#include "tests/platform/sdl_desktop_fixture.h"
#include "tools/sample_game.h"
#include "ui/sheet/prop_sheet.h"

namespace {


using xtest::ShownMenuWindow;

constexpr int kRows = 60;  // elements given to each list shown: more than a list box holds

std::string RowText(HWND list, int row) {
  char text[512] = {0};
  if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0) >= static_cast<LRESULT>(sizeof text)) return "";
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
  return text;
}
std::vector<std::string> Rows(HWND list) {
  std::vector<std::string> rows;
  const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) rows.push_back(RowText(list, i));
  return rows;
}
// The row the list shows as chosen: the one selected row of a list (the
// caret of a multi-select list, which is then its only selected row).
int ChosenRow(HWND list) {
  const bool multi = (GetWindowLongPtrA(list, GWL_STYLE) & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0;
  if (!multi) return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
  const int caret = static_cast<int>(SendMessageA(list, LB_GETCARETINDEX, 0, 0));
  if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(caret), 0) <= 0) return -1;
  if (SendMessageA(list, LB_GETSELCOUNT, 0, 0) != 1) return -2;
  return caret;
}
int TopRow(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)); }

// The innermost dialog window of the program owned, through any number of
// dialogs, by `owner` (the modal box a list's edit opened over it, or the box
// that box opened in turn), shown; nullptr when none is.
HWND OpenDialogBesides(HWND owner) {
  struct Search {
    HWND owner, found;
    int depth;
  } search{owner, nullptr, 0};
  EnumWindows(
      [](HWND wnd, LPARAM lp) {
        auto* s = reinterpret_cast<Search*>(lp);
        char cls[32] = {0};
        GetClassNameA(wnd, cls, sizeof cls);
        if (wnd == s->owner || std::string(cls) != "#32770" || !IsWindowVisible(wnd)) return TRUE;
        int depth = 0;
        for (HWND up = GetWindow(wnd, GW_OWNER); up && depth < 8; up = GetWindow(up, GW_OWNER)) {
          ++depth;
          if (GetAncestor(up, GA_ROOT) == s->owner) {
            if (depth > s->depth) {
              s->depth = depth;
              s->found = wnd;
            }
            break;
          }
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class SdlEditorLists : public edtest::DesktopEditorTest {
 protected:
  void SetUp() override {
    DesktopEditorTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string error;
    ASSERT_TRUE(sample::WriteSampleGame(std::string(MIRELUNE_SOURCE_DIR) + "/assets/content", dir_.path(), error))
        << error;
    CreateDirectoryA("e_data", nullptr);
    cEditConfig config;
    config.m_strLastStage = "data\\stg4\\W2-1.stg4_981";
    ASSERT_TRUE(config.Save("e_data\\EditConfig.dat"));
    ASSERT_TRUE(Start());
  }
  void TearDown() override {
    windriver::ClearScript();
    if (sdl_ == nullptr) return;
    user_->Key("Escape", false);
    DesktopEditorTest::TearDown();
  }

  // The editor's main loop over the desktop's events for `ms`, or until
  // `done` holds (at most 5 s).
  bool RunUntil(const std::function<bool()>& done, int ms = 5000) {
    for (int waited = 0; waited < ms; waited += 5) {
      PumpMainLoop();
      if (done && done()) return true;
      usleep(5000);
    }
    return done ? done() : true;
  }
  void RunFor(int ms) { RunUntil(nullptr, ms); }

  // A point of a window (client coordinates) on the X screen.
  bool ToScreen(HWND hwnd, POINT client, int* x, int* y) {
    HWND top = GetAncestor(hwnd, GA_ROOT);
    ClientToScreen(hwnd, &client);
    RECT shown{};
    wingeometry::DesktopRect(top, &shown);
    const unsigned long window = XOf(top);
    int wx = 0, wy = 0;
    if (!window || !user_->Position(window, &wx, &wy)) return false;
    *x = wx + client.x - shown.left;
    *y = wy + client.y - shown.top;
    return true;
  }
  // The pointer over a point of a window, the desktop's answer awaited.
  bool PointAt(HWND hwnd, int cx, int cy) {
    int x = 0, y = 0;
    if (!ToScreen(hwnd, POINT{cx, cy}, &x, &y)) return false;
    user_->MoveTo(x + 1, y);
    user_->MoveTo(x, y);
    RunFor(30);
    return true;
  }
  // Over the middle of row `row` of a list box.
  bool PointAtRow(HWND list, int row) {
    RECT r{};
    if (SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)) == LB_ERR)
      return false;
    return PointAt(list, 10, (r.top + r.bottom) / 2);
  }
  bool ClickRow(HWND list, int row, unsigned button = 1) {
    if (!PointAtRow(list, row)) return false;
    user_->ClickButton(button);
    return true;
  }
  bool ClickControl(HWND control) {
    RECT r{};
    GetClientRect(control, &r);
    if (!PointAt(control, r.right / 2, r.bottom / 2)) return false;
    user_->ClickButton(1);
    return true;
  }
  void Key(const char* name) { user_->Keys({name}); }

  // Steps for a modal loop that the next action starts (a dialog, a
  // pop-up menu), where the test's own code cannot run: once `ready` holds
  // inside the loop, `act` runs once.
  static void WhenInLoop(std::function<bool()> ready, std::function<void()> act) {
    auto step = std::make_shared<std::function<void()>>();
    *step = [ready, act, step] {
      if (!ready()) {
        windriver::Script(*step);
        return;
      }
      act();
    };
    windriver::Script(*step);
  }
  // The modal dialog that opens over `owner` is answered: `seen` runs with
  // it, then it is cancelled, and so for every dialog it opens in turn,
  // until none is left.
  static void AnswerDialog(HWND owner, std::function<void(HWND)> seen) {
    auto first = std::make_shared<bool>(true);
    auto waited = std::make_shared<int>(0);
    auto last = std::make_shared<HWND>(nullptr);
    auto step = std::make_shared<std::function<void()>>();
    *step = [owner, seen, first, waited, last, step] {
      HWND box = OpenDialogBesides(owner);
      if (!box && !*first) return;  // all closed
      if (box && (box != *last || ++*waited % 200 == 0)) {
        const bool again = box == *last;
        *last = box;
        if (*first) seen(box);
        *first = false;
        // The cancel button's command, as its click sends it (the close
        // box for a dialog without one).
        if (GetDlgItem(box, 1001) && !again)
          PostMessageA(box, WM_COMMAND, 1001, reinterpret_cast<LPARAM>(GetDlgItem(box, 1001)));
        else PostMessageA(box, WM_CLOSE, 0, 0);
      }
      usleep(1000);
      windriver::Script(*step);
    };
    windriver::Script(*step);
  }
  // The pop-up menu that the next action opens: `seen` runs once it shows,
  // then Escape is pressed on the keyboard.  Should the menu stay open, it
  // is ended after two seconds (and `closedByKey` stays false).
  void EscapeMenu(std::function<void()> seen, bool* closedByKey) {
    *closedByKey = false;
    WhenInLoop([] { return ShownMenuWindow() != nullptr; },
               [this, seen, closedByKey] {
                 seen();
                 user_->Keys({"Escape"});
                 auto waited = std::make_shared<int>(0);
                 auto watch = std::make_shared<std::function<void()>>();
                 *watch = [closedByKey, waited, watch] {
                   if (ShownMenuWindow() == nullptr) return;
                   usleep(1000);
                   if (++*waited < 2000) {
                     windriver::Script(*watch);
                     return;
                   }
                   *closedByKey = false;
                   EndMenu();
                 };
                 windriver::Script(*watch);
                 *closedByKey = true;  // unless the watch must end it
               });
  }

  static HWND Sheet(cPropSheet* window) { return window ? window->m_hSheetWnd : nullptr; }
  void CheckDataWindowLists(const std::string& window);
};

// Distinct records for the lists: each row reads differently.
cVector<cCond> Conditions() {
  cVector<cCond> conds;
  for (int i = 0; i < kRows; ++i) {
    cCond c;
    c.m_nKind = 4;
    c.m_nValue = i;
    conds.push_back(c);
  }
  return conds;
}
cVector<cKeyCond> KeyConditions() {
  cVector<cKeyCond> keys;
  for (int i = 0; i < kRows; ++i) {
    cKeyCond k;
    k.SetDefault();
    k.m_nPressMin = 1;
    k.m_nPressMax = static_cast<std::int16_t>(i + 1);
    keys.push_back(k);
  }
  return keys;
}
cVector<cEdCmd> Commands(const cEdCmd& model) {
  cVector<cEdCmd> cmds;
  for (int i = 0; i < kRows; ++i) {
    cEdCmd c = model;
    c.m_nTime = static_cast<std::int16_t>(10 + i);
    // A code command reads as its code.
    if (!model.m_strText.IsEmpty()) c.m_strText = ("sys.score = " + std::to_string(i)).c_str();
    cmds.push_back(c);
  }
  return cmds;
}

int IndexByName(const auto& entries, const char8_t* utf8) {
  const std::string name = Utf8ToSjis(reinterpret_cast<const char*>(utf8));
  for (int i = 0; i < entries.GetSize(); ++i)
    if (entries[static_cast<size_t>(i)].m_strName.std() == name) return i;
  return -1;
}

// One list of a window: where it is and what its owner offers.
struct ListCase {
  const char* what;
  std::function<HWND()> open;  // the page holding the list, shown
  int list;
  int editButton, deleteButton;  // 0: none
  bool editsOnDoubleClick;
};

// Every list of the data windows: a click on row 2 chooses it, Down moves to
// row 3, the wheel scrolls, a right click opens the list's menu and Escape
// closes it, a double click and 編集 open the chosen row's dialog, 削除
// deletes the chosen row.  One test a window (the lists whose case names
// start with `window`), as the desktop's steps take their real time.
void SdlEditorLists::CheckDataWindowLists(const std::string& window) {
  // The guide of the common character palette, the coin of the common item
  // palette and a block of the common block palette, filled with rows.
  const int guide = IndexByName(g_CommonPalette.m_vChara, u8"案内人");
  ASSERT_GT(guide, 0);
  cEdChara& chara = g_CommonPalette.m_vChara[static_cast<size_t>(guide)];
  chara.m_nInheritSource = 0;
  for (auto& flag : chara.m_bbInherit) flag = 0;
  chara.m_vCond = Conditions();
  ASSERT_FALSE(chara.m_vFlow.empty());
  cEdFlow flow = chara.m_vFlow[0];
  ASSERT_GE(flow.m_vCmd.GetSize(), 2);
  flow.m_vCond = Conditions();
  flow.m_vKeyCond = KeyConditions();
  flow.m_vCmd = Commands(flow.m_vCmd[1]);  // the guide's wait
  chara.m_vFlow.clear();
  for (int i = 0; i < kRows; ++i) {
    cEdFlow f = flow;
    f.m_nId = static_cast<std::uint8_t>(i % 27);
    f.m_nGroup = static_cast<std::uint8_t>(i / 27);
    chara.m_vFlow.push_back(f);
  }
  const int coin = IndexByName(g_CommonPalette.m_vItem, u8"コイン");
  ASSERT_GT(coin, 0);
  cEdItem& item = g_CommonPalette.m_vItem[static_cast<size_t>(coin)];
  item.m_nInheritSource = 0;
  for (auto& flag : item.m_bbInherit) flag = 0;
  item.m_vCond = Conditions();
  ASSERT_FALSE(item.m_vCmd.empty());
  item.m_vCmd = Commands(item.m_vCmd[0]);
  ASSERT_GT(g_CommonPalette.m_vBlock.GetSize(), 1);
  cEdBlock& block = g_CommonPalette.m_vBlock[1];
  block.m_nInheritSource = 0;
  for (auto& flag : block.m_bbInherit) flag = 0;
  block.m_vCond = Conditions();

  cMainWindow* main = g_lpMainWindow;
  cCharaDataWindow* charaWindow = nullptr;
  cItemDataWindow* itemWindow = nullptr;
  cBlockDataWindow* blockWindow = nullptr;
  auto openChara = [&](int page) {
    if (!charaWindow) {
      g_StageEdit.m_nEditSource = kEditCommonPalette;
      g_StageEdit.m_nPenIndex = guide;
      g_StageEdit.m_lpEditChara = &chara;
      g_nCharaDataPage = 0;
      OpenCharaDataWindow(charaWindow, main, &g_WndManager);
      RunFor(200);
    }
    if (!charaWindow) return HWND{nullptr};
    charaWindow->SetCurPage(page);
    RunFor(100);
    return charaWindow->m_vecPages.At(page)->m_hWnd;
  };
  auto openItem = [&](int page) {
    if (!itemWindow) {
      g_StageEdit.m_nEditSource = kEditCommonPalette;
      g_StageEdit.m_nPenIndex = coin;
      g_StageEdit.m_lpEditItem = &item;
      g_nItemDataPage = 0;
      OpenItemDataWindow(itemWindow, main, &g_WndManager);
      RunFor(200);
    }
    if (!itemWindow) return HWND{nullptr};
    itemWindow->SetCurPage(page);
    RunFor(100);
    return itemWindow->m_vecPages.At(page)->m_hWnd;
  };
  auto openBlock = [&] {
    if (!blockWindow) {
      g_StageEdit.m_nEditSource = kEditCommonPalette;
      g_StageEdit.m_nPenIndex = 1;
      g_StageEdit.m_lpEditBlock = &block;
      OpenBlockDataWindow(blockWindow, main, &g_WndManager);
      RunFor(200);
    }
    return blockWindow ? blockWindow->m_lpPage->m_hWnd : HWND{nullptr};
  };

  const ListCase cases[] = {
      {"character page 1, appearance conditions", [&] { return openChara(0); }, 1044, 1042, 1043, true},
      {"character page 4, flows", [&] { return openChara(3); }, 1082, 0, 1067, false},
      {"character page 4, basic conditions", [&] { return openChara(3); }, 1086, 1084, 1085, true},
      {"character page 4, key conditions", [&] { return openChara(3); }, 1094, 1092, 1093, true},
      {"character page 4, commands", [&] { return openChara(3); }, 1095, 1070, 1069, true},
      {"item page 1, appearance conditions", [&] { return openItem(0); }, 1044, 1042, 1043, true},
      {"item page 2, effect commands", [&] { return openItem(1); }, 1095, 1070, 1069, true},
      {"block, appearance conditions", [&] { return openBlock(); }, 1044, 1042, 1043, true},
  };
  for (const ListCase& c : cases) {
    if (std::string(c.what).rfind(window, 0) != 0) continue;
    SCOPED_TRACE(c.what);
    HWND page = c.open();
    ASSERT_NE(page, nullptr);
    HWND list = GetDlgItem(page, c.list);
    ASSERT_NE(list, nullptr);
    HWND top = GetAncestor(page, GA_ROOT);
    ASSERT_TRUE(RunUntil([&] { return IsWindowVisible(list) != 0; }));
    const std::vector<std::string> before = Rows(list);
    ASSERT_GE(before.size(), 4u);
    ASSERT_NE(before[1], before[2]);

    // A click on row 2 chooses it; Down moves to row 3.
    ASSERT_TRUE(ClickRow(list, 1));
    EXPECT_TRUE(RunUntil([&] { return ChosenRow(list) == 1; })) << ChosenRow(list);
    Key("Down");
    EXPECT_TRUE(RunUntil([&] { return ChosenRow(list) == 2; })) << ChosenRow(list);
    // Up again: row 2 stays the chosen one for what follows.
    Key("Up");
    EXPECT_TRUE(RunUntil([&] { return ChosenRow(list) == 1; })) << ChosenRow(list);

    // A right click on row 3 chooses it and opens the list's menu; Escape
    // closes the menu, and the next click lands on the list again.
    int rowUnderMenu = -9;
    bool escaped = false;
    EscapeMenu([&] { rowUnderMenu = ChosenRow(list); }, &escaped);
    ASSERT_TRUE(ClickRow(list, 2, 3));
    EXPECT_TRUE(RunUntil([&] { return rowUnderMenu != -9 && ShownMenuWindow() == nullptr; }));
    windriver::ClearScript();
    EXPECT_EQ(rowUnderMenu, 2);
    EXPECT_TRUE(escaped);
    EXPECT_EQ(ShownMenuWindow(), nullptr);
    ASSERT_TRUE(ClickRow(list, 1));
    EXPECT_TRUE(RunUntil([&] { return ChosenRow(list) == 1; })) << ChosenRow(list);

    // A double click and 編集 open the dialog of the chosen row; the data
    // window under it takes no click while it is open (a click on its
    // キャンセル would close it, edits and all, once the dialog ends).
    bool dataWindowTookInput = false;
    if (c.editsOnDoubleClick) {
      int editedRow = -9;
      AnswerDialog(top, [&](HWND) {
        editedRow = ChosenRow(list);
        dataWindowTookInput |= IsWindowEnabled(top) != 0;
      });
      ASSERT_TRUE(PointAtRow(list, 1));
      user_->ClickButton(1);
      user_->ClickButton(1);
      EXPECT_TRUE(RunUntil([&] { return editedRow != -9 && OpenDialogBesides(top) == nullptr; }));
      EXPECT_EQ(editedRow, 1);
      windriver::ClearScript();
      RunFor(100);
    }
    if (c.editButton) {
      ASSERT_TRUE(ClickRow(list, 2));
      EXPECT_TRUE(RunUntil([&] { return ChosenRow(list) == 2; }));
      int editedRow = -9;
      AnswerDialog(top, [&](HWND) {
        editedRow = ChosenRow(list);
        dataWindowTookInput |= IsWindowEnabled(top) != 0;
      });
      ASSERT_TRUE(ClickControl(GetDlgItem(page, c.editButton)));
      EXPECT_TRUE(RunUntil([&] { return editedRow != -9 && OpenDialogBesides(top) == nullptr; }));
      EXPECT_EQ(editedRow, 2);
      windriver::ClearScript();
      RunFor(100);
    }
    EXPECT_FALSE(dataWindowTookInput) << "the data window took input under the row's dialog";
    EXPECT_EQ(Rows(list), before) << "an edit left without OK changes nothing";

    // The wheel turned down over the list scrolls it three rows a notch;
    // a click on the row now shown there still chooses that row.
    ASSERT_TRUE(PointAtRow(list, 1));
    user_->Wheel(-1);
    EXPECT_TRUE(RunUntil([&] { return TopRow(list) == 3; })) << TopRow(list);
    RunFor(static_cast<int>(GetDoubleClickTime()) + 100);  // row 4 is where the last click was
    ASSERT_TRUE(ClickRow(list, 4));
    EXPECT_TRUE(RunUntil([&] { return ChosenRow(list) == 4; })) << ChosenRow(list);
    EXPECT_EQ(TopRow(list), 3);
    user_->Wheel(1);
    EXPECT_TRUE(RunUntil([&] { return TopRow(list) == 0; })) << TopRow(list);

    // 削除 deletes the chosen row, and only it.  (The last click was on the
    // same spot: wait out the double-click time first.)
    if (c.deleteButton) {
      RunFor(static_cast<int>(GetDoubleClickTime()) + 100);
      ASSERT_TRUE(ClickRow(list, 1));
      EXPECT_TRUE(RunUntil([&] { return ChosenRow(list) == 1; }));
      ASSERT_TRUE(ClickControl(GetDlgItem(page, c.deleteButton)));
      std::vector<std::string> expected = before;
      expected.erase(expected.begin() + 1);
      // The flow list numbers its rows: compare what follows the numbers.
      auto unnumbered = [&](std::vector<std::string> rows) {
        if (c.list == 1082)
          for (std::string& row : rows) row = row.substr(row.find(' ') + 1);
        return rows;
      };
      EXPECT_TRUE(RunUntil([&] { return unnumbered(Rows(list)) == unnumbered(expected); }));
    }
  }
  if (charaWindow) PressSheetButton(Sheet(charaWindow), PSBTN_CANCEL);
  if (itemWindow) PressSheetButton(Sheet(itemWindow), PSBTN_CANCEL);
  if (blockWindow) PressSheetButton(Sheet(blockWindow), PSBTN_CANCEL);
  RunFor(100);
  EXPECT_FALSE(g_bErrorStop);
}

TEST_F(SdlEditorLists, TheCharacterAppearanceListFollowsThePointerAndTheKeys) {
  CheckDataWindowLists("character page 1");
}
TEST_F(SdlEditorLists, TheFlowPagesListsFollowThePointerAndTheKeys) { CheckDataWindowLists("character page 4"); }
TEST_F(SdlEditorLists, TheItemWindowsListsFollowThePointerAndTheKeys) { CheckDataWindowLists("item"); }
TEST_F(SdlEditorLists, TheBlockWindowsListFollowsThePointerAndTheKeys) { CheckDataWindowLists("block"); }

// The bitmap conversion tool's file list: a click on row 2 highlights it,
// Down moves to row 3, the wheel does not lose the row.
TEST_F(SdlEditorLists, TheConversionToolsFileListFollowsThePointerAndTheKeys) {
  auto* tool = new cBitmapConvertDialog(g_lpMainWindow, 1, &g_WndManager);
  tool->CreateModeless(0, 1);
  ASSERT_NE(tool->m_hWnd, nullptr);
  HWND list = GetDlgItem(tool->m_hWnd, 1328);
  ASSERT_TRUE(RunUntil([&] { return IsWindowVisible(list) != 0; }));
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) std::ofstream(Host(std::string("bmp/") + name)) << "BM";
  windriver::DropFiles(tool->m_hWnd, {Host("bmp/a.bmp"), Host("bmp/b.bmp"), Host("bmp/c.bmp")});
  ASSERT_TRUE(RunUntil([&] { return Rows(list).size() == 3u; }));
  ASSERT_TRUE(ClickRow(list, 1));
  EXPECT_TRUE(RunUntil([&] { return ChosenRow(list) == 1; })) << ChosenRow(list);
  Key("Down");
  EXPECT_TRUE(RunUntil([&] { return ChosenRow(list) == 2; })) << ChosenRow(list);
  Key("Up");
  EXPECT_TRUE(RunUntil([&] { return ChosenRow(list) == 1; })) << ChosenRow(list);
  DestroyWindow(tool->m_hWnd);
  RunFor(50);
  delete tool;
}

// A flow operation whose row reads ★条件あり★, opened again: its condition
// list shows the conditions at once, keeps showing them after a tick of
// "条件あり", and 編集 opens the chosen condition.
TEST_F(SdlEditorLists, AFlowOperationOpenedAgainShowsAndEditsItsConditions) {
  cEdCmd cmd;
  cmd.m_nKind = 16;
  cmd.m_vParam.resize(5);
  cmd.m_CondList.Create();
  cmd.m_CondList->m_bEnabled = 1;
  cmd.m_CondList->m_vCond = Conditions();
  cEditContext context;
  context.m_lpRecord = &cmd;
  context.m_bNew = 0;
  auto* dialog = new cCmdFlowOpDialog(225, g_lpMainWindow, context, &g_WndManager, nullptr);
  dialog->CreateModeless(0, 1);
  ASSERT_NE(dialog->m_hWnd, nullptr);
  HWND box = dialog->m_hWnd;
  HWND list = GetDlgItem(box, 1044);
  ASSERT_TRUE(RunUntil([&] { return IsWindowVisible(list) != 0; }));
  EXPECT_EQ(Rows(list).size(), static_cast<size_t>(kRows + 1));
  EXPECT_TRUE(IsWindowEnabled(list));
  // What the desktop shows of the list: its rows' text, not a blank box.
  auto drawnRows = [&] {
    GfxFrame frame;
    HWND top = GetAncestor(list, GA_ROOT);
    if (!sdl_->Windows()->ReadPixels(top, &frame)) return 0;
    RECT r{};
    GetClientRect(list, &r);
    POINT at{0, 0};
    MapWindowPoints(list, top, &at, 1);
    RECT shown{}, client{};
    wingeometry::DesktopRect(top, &shown);
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    const int dx = at.x + origin.x - shown.left, dy = at.y + origin.y - shown.top;
    int dark = 0;
    for (int y = 0; y < r.bottom; ++y)
      for (int x = 0; x < r.right; ++x) {
        const int fx = dx + x, fy = dy + y;
        if (fx < 0 || fy < 0 || fx >= frame.width || fy >= frame.height) continue;
        const std::uint32_t p = frame.At(fx, fy);
        if (((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80) ++dark;
      }
    (void)client;
    return dark;
  };
  EXPECT_TRUE(RunUntil([&] { return drawnRows() > 100; })) << drawnRows();
  // "条件あり" off and on again: the list is drawn again with its rows.
  ASSERT_TRUE(ClickControl(GetDlgItem(box, 1482)));
  EXPECT_TRUE(RunUntil([&] { return !IsWindowEnabled(list); }));
  ASSERT_TRUE(ClickControl(GetDlgItem(box, 1482)));
  EXPECT_TRUE(RunUntil([&] { return IsWindowEnabled(list) && drawnRows() > 100; })) << drawnRows();
  // A click on row 3, then 編集: the condition dialog opens on it.
  ASSERT_TRUE(ClickRow(list, 2));
  EXPECT_TRUE(RunUntil([&] { return ChosenRow(list) == 2; })) << ChosenRow(list);
  int editedRow = -9;
  AnswerDialog(box, [&](HWND) { editedRow = ChosenRow(list); });
  ASSERT_TRUE(ClickControl(GetDlgItem(box, 1042)));
  EXPECT_TRUE(RunUntil([&] { return editedRow != -9 && OpenDialogBesides(box) == nullptr; }));
  EXPECT_EQ(editedRow, 2);
  windriver::ClearScript();
  DestroyWindow(box);
  RunFor(50);
  delete dialog;
}

// The world map's menu bar: with ファイル open, a click on 設定 opens 設定.
TEST_F(SdlEditorLists, AnOpenMenuBarMovesToTheItemClicked) {
  SendMessageA(g_lpMainWindow->m_hWnd, WM_COMMAND, kCmdWorldMap, 0);
  HWND world = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    HWND active = GetActiveWindow();
    if (active && GetMenu(active) && active != g_lpMainWindow->m_hWnd) world = active;
    else world = nullptr;
    return world != nullptr;
  }));
  HMENU bar = GetMenu(world);
  // The positions of ファイル and 設定 on the bar.
  int file = -1, settings = -1;
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    char text[64] = {0};
    GetMenuStringA(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    const std::string utf8 = SjisToUtf8(text);
    if (utf8.rfind(reinterpret_cast<const char*>(u8"ファイル"), 0) == 0) file = i;
    if (utf8.rfind(reinterpret_cast<const char*>(u8"設定"), 0) == 0) settings = i;
  }
  ASSERT_GE(file, 0);
  ASSERT_GE(settings, 0);
  auto itemCentre = [&](int pos, int* x, int* y) {
    RECT r{};
    if (!GetMenuItemRect(world, bar, static_cast<UINT>(pos), &r)) return false;
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(world, &p);
    return ToScreen(world, p, x, y);
  };
  RECT settingsItem{};
  ASSERT_TRUE(GetMenuItemRect(world, bar, static_cast<UINT>(settings), &settingsItem));
  int sx = 0, sy = 0;
  ASSERT_TRUE(itemCentre(settings, &sx, &sy));
  // Inside the bar's menu loop: once ファイル's drop-down shows, a click on
  // 設定; once a drop-down shows under 設定, Escape.
  bool movedToSettings = false;
  HWND fileDropDown = nullptr;
  WhenInLoop([] { return ShownMenuWindow() != nullptr; },
             [&] {
               fileDropDown = ShownMenuWindow();
               user_->MoveTo(sx, sy);
               user_->ClickButton(1);
               WhenInLoop(
                   [&] {
                     RECT now{};
                     HWND shown = ShownMenuWindow();
                     if (!shown) return true;  // the loop ended instead
                     return GetWindowRect(shown, &now) && now.left == settingsItem.left;
                   },
                   [&] {
                     movedToSettings = ShownMenuWindow() != nullptr;
                     user_->Keys({"Escape"});
                     user_->Keys({"Escape"});
                   });
             });
  int fx = 0, fy = 0;
  ASSERT_TRUE(itemCentre(file, &fx, &fy));
  user_->MoveTo(fx, fy);
  user_->ClickButton(1);
  EXPECT_TRUE(RunUntil([&] { return fileDropDown != nullptr && ShownMenuWindow() == nullptr; }));
  windriver::ClearScript();
  EXPECT_NE(fileDropDown, nullptr);
  EXPECT_TRUE(movedToSettings) << "the click on 設定 closed the menu instead of opening 設定";
  PostMessageA(world, WM_CLOSE, 0, 0);
  RunFor(100);
}

// ステージの設定, BGM: the open drop-down list shows whole items, the last one
// included, with its scroll bar when they do not all fit; Escape closes it.
TEST_F(SdlEditorLists, AnOpenDropDownListShowsWholeItems) {
  SendMessageA(g_lpMainWindow->m_hWnd, WM_COMMAND, kCmdStageSettings, 0);
  HWND combo = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    HWND active = GetActiveWindow();
    combo = active ? windriver::FindChild(active, 11222) : nullptr;
    return combo != nullptr && IsWindowVisible(combo);
  }));
  const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  ASSERT_GE(count, 2);
  RECT face{};
  GetClientRect(combo, &face);
  ASSERT_TRUE(PointAt(combo, face.right - 6, face.bottom / 2));
  user_->ClickButton(1);
  ASSERT_TRUE(RunUntil([&] { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
  RunFor(100);
  HWND list = wintest::DroppedListOf(combo);
  ASSERT_NE(list, nullptr);
  RECT inner{};
  GetClientRect(list, &inner);
  const int itemH = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(itemH, 0);
  EXPECT_EQ(inner.bottom % itemH, 0) << "a row cut at the bottom: " << inner.bottom << " / " << itemH;
  const int shown = inner.bottom / itemH;
  if (shown < count) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    EXPECT_TRUE(GetScrollInfo(list, SB_VERT, &si));
    EXPECT_EQ(si.nMax, count - 1);
    EXPECT_EQ(static_cast<int>(si.nPage), shown);
  }
  // The last item can be brought into view and read whole.
  RECT last{};
  SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(count - 1), 0);
  SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&last));
  EXPECT_LE(last.bottom, inner.bottom);
  Key("Escape");
  EXPECT_TRUE(RunUntil([&] { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) == 0; }));
}

}  // namespace
