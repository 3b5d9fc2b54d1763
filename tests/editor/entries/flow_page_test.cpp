// The flow page: a flow written through its dialogs (a basic condition, a
// key condition, a command and the flow's own settings) is saved byte for
// byte as expected; the lists show the worded lines; cancel leaves the
// flows; the trigger's rules; the fixed ID of a change-flow command; the
// page as a sheet page with the flows' inheritance; two flow pages open at
// once each edit their own flows.
#include <gtest/gtest.h>

#include <memory>

#include "data/helpers.h"
#include "data/palette.h"
#include "data/recfile.h"
#include "editor/entries/flow_page.h"
#include "editor/flow/cond_dialog.h"
#include "editor/flow/cond_list.h"
#include "editor/flow/flow_describe.h"
#include "tests/editor/flow/flow_dialog_fixture.h"
#include "ui/sheet/prop_sheet.h"
#include "ui/window/wnd_manager.h"

namespace flowtest {
namespace {

using namespace pagedrv;

// Writes the flow through a record file opened for writing with an empty name and returns the
// bytes. Two flows compare equal here only when their written form matches byte for byte. The flow
// is taken by value, so Write works on a copy.
std::vector<unsigned char> Saved(cEdFlow flow) {
  std::unique_ptr<cRecordFile> file(cRecordFile::ForWriting(""));
  flow.Write(file.get());
  return file->Bytes();
}

// Runs each test against the condition dialog installed in SetUp. The flow, key-condition and
// command clipboards in g_StageEdit are emptied first, so nothing copied in one test can be pasted
// in another.
class FlowPageTest : public FlowDialogTest {
 protected:
  void SetUp() override {
    FlowDialogTest::SetUp();
    InstallConditionDialog();
    g_StageEdit.m_vFlowClipboard.clear();
    g_StageEdit.m_vKeyCondClipboard.clear();
    g_StageEdit.m_vCmdClipboard.clear();
  }
  void TearDown() override {
    // The condition-dialog runner is cleared before the base teardown, so no later test reaches
    // the one installed here.
    SetConditionDialogRunner(nullptr);
    FlowDialogTest::TearDown();
  }
  // The flow-list dialog on `flows`; each step gets the dialog's window.
  static int RunFlows(cVector<cEdFlow>& flows, const std::vector<std::function<void(HWND)>>& steps, int op = 0,
                      std::uint8_t id = 0) {
    // Each step is wrapped so that, when it runs, it receives the topmost window titled "フローデータ".
    // A nested dialog's step is therefore handed that window rather than one captured earlier.
    std::vector<Step> wrapped;
    for (const auto& step : steps) wrapped.push_back([step] { step(Top("フローデータ")); });
    // Returns the list dialog's result. The tests read 1 as OK and 0 as cancel or the close box.
    return Run(wrapped, [&] { return RunFlowListDialog(nullptr, flows, op, id); });
  }
};

// Steps that write one flow through the page and its dialogs, then OK.
std::vector<Step> WriteOneFlow(std::function<void(HWND)> check) {
  // The first step fills the page, then sends three commands, each of which opens further dialogs.
  // The later steps answer those dialogs in the order they appear: the condition chooser, the
  // common variable condition, the key condition, the command picker and the wait. The check and
  // OK come only after all three commands have returned.
  return {
      [check] {
        HWND d = Top("フローデータ");
        Shot(d, "flow_list_dialog.png");
        Type(d, 1468, u8"門番");
        // Index 2 of 1096 and index 1 of 1097 become m_nId 2 and m_nGroup 1 in ExpectedFlow.
        Choose(d, 1096, 2);  // "B"
        Choose(d, 1097, 1);  // "a"
        Click(d, 1416);
        // The typed 5 and the clicks on 1416 and 1433 are what ExpectedFlow records as m_nKeyEase
        // 5, m_bTestPlayOnly and m_bKeyRepeat.
        Type(d, 1081, u8"5");
        Click(d, 1433);
        Command(d, 1083);  // a basic condition through the condition dialog
        Command(d, 1091);  // a key condition
        Command(d, 1068);  // a command through the command picker
        check(d);
        Shot(d, "flow_list_written.png");
        // OK is pressed only after the check, so the checked rows are the ones the sub-dialogs
        // built.
        Command(d, 1000);
      },
      [] { Command(Top("条件"), 1267); },
      [] {
        HWND c = Top("コモン変数条件");
        // Entry 4 of 1045 is saved as m_nVarIndex 5 with value 3, as ExpectedFlow states and the
        // byte comparison confirms.
        Choose(c, 1045, 4);
        Type(c, 1046, u8"3");
        Command(c, 1000);
      },
      [] {
        HWND k = Top("キー条件");
        Choose(k, 1092, 1);  // → pressed
        Choose(k, 1099, 1);  // Z pressed
        // A press limit of 10 becomes m_nPressMax 10. ExpectedFlow pairs it with m_nPressMin 1.
        Type(k, 1109, u8"10");
        Command(k, 1000);
      },
      [] { Command(Top("コマンド"), 1267); },
      [] {
        HWND w = Top("ウエイト");
        // A wait of 25 is saved as a command of kind 1 with m_nTime 25.
        Type(w, 1113, u8"25");
        Command(w, 1000);
      },
  };
}

// Builds, field by field, the flow the dialogs are expected to produce. It is compared through
// Saved, so every field the writer emits must match, not only the ones set here.
cEdFlow ExpectedFlow() {
  cEdFlow flow;
  flow.m_sMemo = "門番";
  flow.m_nId = 2;
  flow.m_nGroup = 1;
  flow.m_bTestPlayOnly = 1;
  flow.m_nKeyEase = 5;
  flow.m_bKeyRepeat = 1;
  cCond cond;
  cond.m_nKind = kCondCommonVar;
  cond.m_nVarIndex = 5;
  cond.m_nValue = 3;
  flow.m_vCond.push_back(cond);
  cKeyCond keyCond;
  // SetDefault comes first so that the keys left unset hold the same state the key dialog starts
  // from.
  keyCond.SetDefault();
  keyCond.m_vKey[kKeyRight] = kKeyStatePressed;
  keyCond.m_vKey[kKeyZ] = kKeyStatePressed;
  keyCond.m_nPressMin = 1;
  keyCond.m_nPressMax = 10;
  flow.m_vKeyCond.push_back(keyCond);
  cEdCmd cmd;
  cmd.m_nKind = 1;
  cmd.m_nTime = 25;
  flow.m_vCmd.push_back(cmd);
  return flow;
}

TEST_F(FlowPageTest, AFlowWrittenThroughTheDialogsIsSavedAsExpected) {
  // After OK the list holds that one flow, even though it started empty.
  cVector<cEdFlow> flows;  // an empty list is shown with one default flow
  const cEdFlow expected = ExpectedFlow();
  const int result = Run(WriteOneFlow([&](HWND d) {
                           // Every line is worded as the describers word it.
                           cString flowLine, keyLine;
                           DescribeFlowLine(flowLine, expected);
                           DescribeKeyCond(keyLine, expected.m_vKeyCond[0]);
                           // Each list shows one row more than it has entries. One flow gives two
                           // rows in 1082, and one command gives two rows in 1095.
                           const auto flowRows = Rows(d, 1082);
                           ASSERT_EQ(flowRows.size(), 2u);
                           // A flow's row is its position, starting at 1, followed by the
                           // describer's wording.
                           EXPECT_EQ(flowRows[0], std::string("1 ") + flowLine.GetStr());
                           EXPECT_EQ(Rows(d, 1094).at(0), keyLine.GetStr());
                           EXPECT_EQ(Rows(d, 1094).at(0), "1～10 ： → + Z ");  // the blank after the last key stays
                           EXPECT_EQ(Rows(d, 1086).at(0).substr(0, 14), "コモン変数条件");
                           EXPECT_EQ(Rows(d, 1095).size(), 2u);
                           EXPECT_NE(Rows(d, 1095).at(0).find("ウエイト"), std::string::npos);
                         }),
                         [&] { return RunFlowListDialog(nullptr, flows, 0, 0); });
  EXPECT_EQ(result, 1);
  ASSERT_EQ(flows.GetSize(), 1);
  // Comparing the saved bytes catches any field that differs, including ones no list row shows.
  EXPECT_EQ(Saved(flows[0]), Saved(expected));
}

TEST_F(FlowPageTest, CancelLeavesTheFlowsAsTheyWere) {
  cVector<cEdFlow> flows;
  flows.push_back(ExpectedFlow());
  const auto before = Saved(flows[0]);
  // Both ways of leaving without OK are tried: the cancel button 1001 and WM_CLOSE.
  for (bool closeBox : {false, true}) {
    const int result = RunFlows(flows, {[closeBox](HWND d) {
                                  Type(d, 1468, u8"変更");
                                  // Changing the text and timing, adding a flow and deleting a
                                  // command must all be dropped. The result stays 0 and the saved
                                  // bytes stay as they were.
                                  Choose(d, 1089, 5);
                                  Command(d, 1066);  // another flow
                                  Command(d, 1069);  // delete a command
                                  if (closeBox) SendMessageA(d, WM_CLOSE, 0, 0);
                                  else Command(d, 1001);
                                }});
    EXPECT_EQ(result, 0);
    ASSERT_EQ(flows.GetSize(), 1);
    EXPECT_EQ(Saved(flows[0]), before);
  }
  // An empty list is shown with a default flow (two rows), but cancel leaves the caller's list
  // empty. The default exists only on the page.
  cVector<cEdFlow> empty;
  RunFlows(empty, {[](HWND d) {
             EXPECT_EQ(Rows(d, 1082).size(), 2u);
             Command(d, 1001);
           }});
  EXPECT_EQ(empty.GetSize(), 0);
}

TEST_F(FlowPageTest, ADetailEditSurvivesSwitchingFlowsAndTheLastFlowStays) {
  cVector<cEdFlow> flows;
  RunFlows(flows, {[](HWND d) {
             // Deleting the only flow is refused: the list still has its two rows.
             Command(d, 1067);  // the only flow: refused
             EXPECT_EQ(Rows(d, 1082).size(), 2u);
             Command(d, 1066);  // a second flow, chosen
             EXPECT_EQ(Rows(d, 1082).size(), 3u);
             Type(d, 1468, u8"二番");
             Choose(d, 1096, 3);
             // The first flow's row changes as soon as the ID is chosen, before OK.
             EXPECT_EQ(Rows(d, 1082).at(0), "1 ×0 - C");
             // LB_SETSEL sent by code does not notify the parent, so the selection change is sent
             // by hand as LBN_SELCHANGE after selecting only row 1.
             SendDlgItemMessageA(d, 1082, LB_SETSEL, FALSE, -1);
             SendDlgItemMessageA(d, 1082, LB_SETSEL, TRUE, 1);
             SendDlgItemMessageA(d, 1082, LB_SETCARETINDEX, 1, 0);
             SendMessageA(d, WM_COMMAND, MAKEWPARAM(1082, LBN_SELCHANGE), 0);
             windriver::Pump();
             // The second flow shows an empty text and "-", so the first flow's edits did not
             // spill onto it.
             EXPECT_EQ(Text(d, 1468), "");
             EXPECT_EQ(Shown(d, 1096), "-");
             SendDlgItemMessageA(d, 1082, LB_SETSEL, FALSE, -1);
             SendDlgItemMessageA(d, 1082, LB_SETSEL, TRUE, 0);
             SendDlgItemMessageA(d, 1082, LB_SETCARETINDEX, 0, 0);
             SendMessageA(d, WM_COMMAND, MAKEWPARAM(1082, LBN_SELCHANGE), 0);
             windriver::Pump();
             // Back on row 0, the typed text is still there: switching rows keeps the edit in the
             // first flow.
             EXPECT_EQ(Text(d, 1468), "二番");
             Command(d, 1000);
           }});
  ASSERT_EQ(flows.GetSize(), 2);
  EXPECT_STREQ(flows[0].m_sMemo.GetStr(), "二番");
  // Index 3 of 1096 is saved as m_nId 3.
  EXPECT_EQ(flows[0].m_nId, 3);
}

// For each timing index chosen in 1089, the table gives whether 1097 and 1418 are enabled and the
// text shown in 1417.
TEST_F(FlowPageTest, TheTriggerDecidesGroupTargetAndNote) {
  struct Case {
    int timing;
    bool group, target;
    const char* note;
  } cases[] = {
      {0, true, false, " "},
      {1, false, true, " "},
      {5, false, false, "※実行時間0の並列実行コマンド（P-0）のみ実行可"},
      {18, false, true, " "},
      {25, false, false, "※移動・アクション系以外の並列実行コマンド（P-）のみ実行可"},
      {26, false, false, " "},
  };
  cVector<cEdFlow> flows;
  flows.push_back(cEdFlow());
  // The flow starts with group 4, the check on and timing 1, so the test can see whether disabled
  // choices clear these.
  flows[0].m_nGroup = 4;
  flows[0].m_bTimingTarget = 1;
  flows[0].m_nTiming = 1;
  RunFlows(flows, {[&](HWND d) {
             EXPECT_TRUE(Enabled(d, 1098));  // "X =" while the check is set
             for (const Case& c : cases) {
               SCOPED_TRACE(c.timing);
               Choose(d, 1089, c.timing);
               EXPECT_EQ(Enabled(d, 1097), c.group);
               EXPECT_EQ(Enabled(d, 1418), c.target);
               EXPECT_EQ(Text(d, 1417), c.note);
               // A disabled 1097 shows "-".
               if (!c.group) {
                 EXPECT_EQ(Shown(d, 1097), "-");
               }
               // Disabling 1418 also unchecks it and disables 1098.
               if (!c.target) {
                 EXPECT_FALSE(IsDlgButtonChecked(d, 1418));
                 EXPECT_FALSE(Enabled(d, 1098));
               }
             }
             // The earlier cases cleared the check, so 1418 is clicked again at timing 1, which
             // enables 1098 once more.
             Choose(d, 1089, 1);
             Click(d, 1418);
             EXPECT_TRUE(Enabled(d, 1098));
             Command(d, 1000);
           }});
  // The group was reset to 0 while passing through the cases where 1097 was disabled. Timing 1 and
  // the set check come from the final choices.
  EXPECT_EQ(flows[0].m_nGroup, 0);
  EXPECT_EQ(flows[0].m_nTiming, 1);
  EXPECT_EQ(flows[0].m_bTimingTarget, 1);
}

TEST_F(FlowPageTest, AChangeFlowCommandOfOneIdFixesTheId) {
  cVector<cEdFlow> flows(2);
  flows[1].m_nId = 7;
  // Operation 1 with ID 3: 1096 shows "C", is disabled, and 1024 and 1021 are hidden.
  const int result = RunFlows(flows,
                              {[](HWND d) {
                                 EXPECT_EQ(Shown(d, 1096), "C");
                                 EXPECT_FALSE(Enabled(d, 1096));
                                 EXPECT_FALSE(Visible(d, 1024));
                                 EXPECT_FALSE(Visible(d, 1021));
                                 Command(d, 1000);
                               }},
                              1, 3);
  EXPECT_EQ(result, 1);
  // On OK, every flow carries ID 3, including the one saved with 7.
  for (const cEdFlow& flow : flows) EXPECT_EQ(flow.m_nId, 3);
  // Another operation leaves the ID free.
  RunFlows(flows, {[](HWND d) {
             EXPECT_TRUE(Enabled(d, 1096));
             Command(d, 1001);
           }},
           2, 3);
}

// The clipboards live in g_StageEdit, so what one page copies is still there after that page is
// cancelled and can be pasted into a new page.
TEST_F(FlowPageTest, CopiedCommandsAndKeyConditionsPasteAcrossPages) {
  cVector<cEdFlow> first;
  first.push_back(ExpectedFlow());
  // Focuses the list, selects row 0 with the caret on it, and sends the command ID as a bare
  // WM_COMMAND, as a menu or accelerator would.
  auto copyAll = [](HWND d, int list, int copy) {
    SetFocus(GetDlgItem(d, list));
    SendDlgItemMessageA(d, list, LB_SETSEL, TRUE, 0);
    SendDlgItemMessageA(d, list, LB_SETCARETINDEX, 0, 0);
    SendMessageA(d, WM_COMMAND, copy, 0);
    windriver::Pump();
  };
  RunFlows(first, {[&](HWND d) {
             // The copies stay in the clipboards even though this page is then cancelled (1001).
             copyAll(d, 1095, 40091);
             copyAll(d, 1094, 40022);
             Command(d, 1001);
           }});
  EXPECT_EQ(g_StageEdit.m_vCmdClipboard.GetSize(), 1);
  EXPECT_EQ(g_StageEdit.m_vKeyCondClipboard.GetSize(), 1);
  cVector<cEdFlow> second;
  RunFlows(second, {[&](HWND d) {
             copyAll(d, 1095, 40096);
             copyAll(d, 1094, 40027);
             // The pasted command sits in the default flow: one command and the extra row.
             EXPECT_EQ(Rows(d, 1095).size(), 2u);
             Command(d, 1000);
           }});
  ASSERT_EQ(second.GetSize(), 1);
  ASSERT_EQ(second[0].m_vCmd.GetSize(), 1);
  EXPECT_EQ(second[0].m_vCmd[0].m_nTime, 25);
  ASSERT_EQ(second[0].m_vKeyCond.GetSize(), 1);
  EXPECT_TRUE(second[0].m_vKeyCond[0] == first[0].m_vKeyCond[0]);
}

// Commands and flows pasted into the page may come from another stage:
// their palette references past the current palettes are reset, whichever
// way the paste is made (key or pop-up menu).
TEST_F(FlowPageTest, PastedCommandsAndFlowsHaveTheirPaletteReferencesReset) {
  // The stage's items are kept and cut to three, so item 50 lies past the palette. They are
  // restored at the end.
  const cVector<cEdItem> items = g_Stage.m_vItem;
  g_Stage.m_vItem.resize(3);
  cEdCmd take;  // "アイテムの取得" of stage item 50
  take.m_nKind = 25;
  take.m_vParam = {1, 50};
  cEdFlow carrying;
  carrying.m_vCmd = {take};
  struct Case {
    const char* what;
    int list;
    WORD paste;
  } cases[] = {
      {"command by Ctrl+V", 1095, 40096},
      {"command by the pop-up menu", 1095, 40117},
      {"flow by Ctrl+V", 1082, 40007},
      {"flow by the pop-up menu", 1082, 40040},
  };
  // Each case refills both clipboards and opens a page with a single flow, so earlier cases have
  // no effect.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_StageEdit.m_vCmdClipboard = {take};
    g_StageEdit.m_vFlowClipboard = {carrying};
    cVector<cEdFlow> flows(1);
    RunFlows(flows, {[&](HWND d) {
               SetFocus(GetDlgItem(d, c.list));
               SendDlgItemMessageA(d, c.list, LB_SETSEL, TRUE, 0);
               SendDlgItemMessageA(d, c.list, LB_SETCARETINDEX, 0, 0);
               SendMessageA(d, WM_COMMAND, c.paste, 0);
               windriver::Pump();
               Command(d, 1000);
             }});
    // Counted over every flow, whether the command was pasted alone or inside a pasted flow.
    // Exactly one must exist, with its second parameter reset from 50 to 1.
    int pasted = 0;
    for (const cEdFlow& flow : flows)
      for (const cEdCmd& cmd : flow.m_vCmd) {
        ++pasted;
        ASSERT_EQ(cmd.m_nKind, 25);
        EXPECT_EQ(cmd.m_vParam[1], 1);
      }
    EXPECT_EQ(pasted, 1);
  }
  g_Stage.m_vItem = items;
}

// The first step opens a second flow page on `inner` while the outer one is still up. The second
// step answers that inner page. When the inner page closes, the first step carries on with the
// outer one.
TEST_F(FlowPageTest, TwoFlowPagesOpenAtOnceEachKeepTheirOwnFlows) {
  cVector<cEdFlow> outer(1), inner(1);
  outer[0].m_sMemo = "外";
  inner[0].m_sMemo = "内";
  RunFlows(outer, {[&](HWND d) {
                     // A second flow page over the first one: each window
                     // reaches its own page.
                     const int nested = RunFlowListDialog(nullptr, inner, 0, 0);
                     EXPECT_EQ(nested, 1);
                     // The outer page still shows its own text after the inner page closed, so the
                     // inner page did not write to the outer one's controls.
                     EXPECT_EQ(Text(d, 1468), "外");
                     Type(d, 1468, u8"外側");
                     Command(d, 1000);
                   },
                   [](HWND) {
                     // The inner dialog is the newest one with the title.
                     HWND inner = GetActiveWindow();
                     EXPECT_EQ(Text(inner, 1468), "内");
                     Type(inner, 1468, u8"内側");
                     Command(inner, 1000);
                   }});
  EXPECT_STREQ(outer[0].m_sMemo.GetStr(), "外側");
  EXPECT_STREQ(inner[0].m_sMemo.GetStr(), "内側");
}

// ---- the page of a character's sheet --------------------------------------------------

class cFlowSheet : public cPropSheet {
 public:
  // A one-page sheet that names itself as its own list key and registers with the manager, passing
  // the address of the pointer that holds it.
  cFlowSheet(cWndManager* manager, cFlowSheet** slot) : cPropSheet(1, nullptr, manager) {
    m_lpListKey = this;
    manager->AddSheet(this, slot);
  }
  // The sheet window is destroyed first, then the page object it showed.
  ~cFlowSheet() override {
    DestroySheetWindow();
    SafeDelete(m_lpPage);
  }
  // Owned by the sheet and deleted in its destructor.
  cCharaFlowPage* m_lpPage = nullptr;
};

class FlowSheetTest : public FlowPageTest {
 protected:
  void SetUp() override {
    FlowPageTest::SetUp();
    // The common palette is saved and replaced with two characters. Character 1 has two flows
    // marked "親", which serve as the inheritance parent.
    savedCommon_ = g_CommonPalette.m_vChara;
    g_CommonPalette.m_vChara.clear();
    g_CommonPalette.m_vChara.resize(2);
    cEdFlow parentFlow;
    parentFlow.m_sMemo = "親";
    g_CommonPalette.m_vChara[1].m_vFlow = {parentFlow, parentFlow};
  }
  void TearDown() override {
    if (sheet_) {
      // The sheet is cancelled through its button and pumped. A WM_NULL is then passed to the
      // manager's PreTranslateMessage before the sheet object is deleted.
      SendMessageA(sheet_->m_hSheetWnd, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
      windriver::Pump();
      MSG any{};
      any.message = WM_NULL;
      manager_.PreTranslateMessage(&any);
      SafeDelete(sheet_);
    }
    g_CommonPalette.m_vChara = savedCommon_;
    FlowPageTest::TearDown();
  }
  // Opens the page on `chara` as a placed character. Whatever the page hands on when it is left is
  // collected in left_. Returns the page's window.
  HWND Open(cEdChara& chara) {
    g_StageEdit.m_lpEditChara = &chara;
    g_StageEdit.m_nEditSource = kEditPlaced;
    sheet_ = new cFlowSheet(&manager_, &sheet_);
    sheet_->m_lpPage = new cCharaFlowPage(nullptr, &manager_);
    sheet_->m_lpPage->m_fnOnLeave = [this](const cEdChara& entry) { left_.push_back(entry); };
    sheet_->m_vecPages.push_back(sheet_->m_lpPage);
    sheet_->BuildPropertySheet();
    windriver::Pump();
    return sheet_->m_lpPage->m_hWnd;
  }

  cWndManager manager_;
  cFlowSheet* sheet_ = nullptr;
  std::vector<cEdChara> left_;

 private:
  cVector<cEdChara> savedCommon_;
};

TEST_F(FlowSheetTest, TheFlowsBoxTakesTheParentsFlowsAndLocksTheEditor) {
  cEdChara chara;  // no flows: the page shows one default flow
  HWND page = Open(chara);
  ASSERT_NE(page, nullptr);
  Shot(sheet_->m_hSheetWnd, "flow_page.png");
  EXPECT_FALSE(Visible(page, 1000));
  EXPECT_FALSE(Visible(page, 1023));  // a placed character is not stepped
  EXPECT_EQ(Rows(page, 1082).size(), 2u);
  EXPECT_FALSE(Enabled(page, 1024));  // "継承しない"
  // Inheritance is set on the page's working data and the controls are refreshed, which enables
  // 1024.
  sheet_->m_lpPage->m_Data.m_nInheritSource = kInheritCommon;
  sheet_->m_lpPage->m_Data.m_nInheritIndex = 1;
  sheet_->m_lpPage->UpdateDependentControls();
  EXPECT_TRUE(Enabled(page, 1024));
  // Clicking 1024 takes the parent's two flows (three rows, the first marked "親") and disables
  // every editing control listed below.
  Click(page, 1024);
  EXPECT_EQ(Rows(page, 1082).size(), 3u);
  EXPECT_EQ(Text(page, 1468), "親");
  for (int id : {1066, 1082, 1468, 1089, 1086, 1094, 1095, 1068}) EXPECT_FALSE(Enabled(page, id)) << id;
  // Leaving the page hands the copy on.
  NMHDR leave{sheet_->m_hSheetWnd, 0, PSN_KILLACTIVE};
  SendMessageA(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&leave));
  ASSERT_EQ(left_.size(), 1u);
  EXPECT_EQ(left_[0].m_vFlow.GetSize(), 2);
  EXPECT_EQ(left_[0].m_bbInherit[cCharaFlowPage::kFlowsGroup], 1);
  EXPECT_EQ(chara.m_vFlow.GetSize(), 0) << "only the working copy changes";
}

}  // namespace
}  // namespace flowtest
