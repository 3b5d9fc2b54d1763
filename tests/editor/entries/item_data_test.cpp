// The item data window's first page driven through the headless host: the
// record written back on Apply and left alone on Cancel for each edit source,
// the ranges of the offsets and depth, the graphic rules under inheritance,
// "継承しない" clearing every flag, and the refusal of distance conditions;
// the effect page's fields and inheritance boxes, and its working copy
// reaching Apply without the first page.
// MIRELUNE_SHOT=<folder> saves the pages as PNG.
#include <gtest/gtest.h>

#include <string>

#include "data/database.h"
#include "data/palette.h"
#include "data/prjoption.h"
#include "data/program.h"
#include "data/stage.h"
#include "editor/commands/item_commands.h"
#include "editor/core/stage_edit.h"
#include "editor/entries/flow_page.h"
#include "editor/entries/item_data.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "tests/editor/entries/page_driver.h"
#include "ui/window/hook.h"

using namespace pagedrv;

namespace {

// The inheritance flags are sized to kItemInheritCount and all zero, so tests can set any group's
// flag by index.
cEdItem Item(const char* name, std::int16_t graphic) {
  cEdItem item;
  item.m_strName = name;
  item.m_nGraphicNo = graphic;
  item.m_bbInherit.resize(kItemInheritCount, 0);
  return item;
}

class ItemDataTest : public ::testing::Test {
 protected:
  // The backend pointer is kept so the message boxes it showed can be read. In both palettes,
  // entry 1 is the one edited (pen index 1). Sounds 1 and 2 are named, for the sound choice on the
  // effect page.
  void SetUp() override {
    g_bErrorStop = false;
    auto backend = std::make_unique<HeadlessBackend>();
    host_ = backend.get();
    InstallHost(std::move(backend));
    InitCommonControls();
    // The change-flow command's flow list is the flow page, as the
    // editor's start installs it.
    previousFlowList_ = GetFlowListEditor();
    // The flow list used by the change-flow command is replaced here. The previous one is put back
    // in TearDown.
    InstallFlowListDialog();
    g_nItemDataPage = 0;
    g_CommonPalette.m_vItem = {Item("", 0), Item("薬", 3), Item("鍵", 5)};
    g_Stage.m_vItem = {Item("", 0), Item("剣", 7), Item("盾", 9)};
    g_PrjOption.m_DefItem = Item("既定", 1);
    cell_ = Item("置いた", 2);
    g_StageEdit.m_vCondClipboard.clear();
    g_StageEdit.m_vItemCmdClipboard.clear();
    g_Database.m_vecSound.clear();
    g_Database.m_vecSound.resize(3);
    g_Database.m_vecSound[1].m_sName = "鐘";
    g_Database.m_vecSound[2].m_sName = "笛";
  }
  void TearDown() override {
    // Unused scripted steps are dropped before an open window is cancelled.
    windriver::ClearScript();
    if (window_) Close(PSBTN_CANCEL);
    SetFlowListEditor(previousFlowList_);
    UnhookKeyboard();
    windriver::Pump();
    ShutdownHost();
    EXPECT_FALSE(g_bErrorStop) << "every control id of the page is in its template";
    g_bErrorStop = false;
  }
  // Maps an edit source to the record the window edits: cell_ when placed, entry 1 of the stage or
  // common palette, or else the project default.
  cEdItem& Real(int source) {
    return source == kEditPlaced          ? cell_
           : source == kEditStagePalette  ? g_Stage.m_vItem[1]
           : source == kEditCommonPalette ? g_CommonPalette.m_vItem[1]
                                          : g_PrjOption.m_DefItem;
  }
  void Open(int source) {
    g_StageEdit.m_nEditSource = source;
    g_StageEdit.m_nPenIndex = 1;
    g_StageEdit.m_lpEditItem = &Real(source);
    OpenItemDataWindow(window_, nullptr, &manager_);
    windriver::Pump();
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(window_->m_hSheetWnd, nullptr);
    // page_ is the basic page's window. The tests type into it directly.
    page_ = window_->m_lpBasicPage->m_hWnd;
  }
  void Close(WPARAM button) { pagedrv::Press(window_, manager_, button); }
  // The effect page ("2") shown; its window.
  HWND Effect() {
    // Page index 1 is the effect page.
    window_->SetCurPage(1);
    windriver::Pump();
    return window_->m_lpEffectPage->m_hWnd;
  }

  HeadlessBackend* host_ = nullptr;
  cWndManager manager_;
  cItemDataWindow* window_ = nullptr;
  HWND page_ = nullptr;
  cEdItem cell_;
  FlowListEditor previousFlowList_ = nullptr;
};

TEST_F(ItemDataTest, EditsReachTheRecordOnlyOnApplyWithinTheirRanges) {
  // For each source, Cancel runs first and OK second, so OK starts from the untouched `before` and
  // the checks after the loop see only its result.
  for (int source : {kEditPlaced, kEditStagePalette, kEditCommonPalette, kEditProjectDefault}) {
    SCOPED_TRACE(source);
    const cEdItem before = Real(source);
    for (WPARAM button : {PSBTN_CANCEL, PSBTN_OK}) {
      Open(source);
      if (source == kEditPlaced && button == PSBTN_OK) Shot(window_->m_hSheetWnd, "item_page.png");
      EXPECT_EQ(Text(page_, 1002), before.m_strName.GetStr());
      EXPECT_EQ(Visible(page_, 1032), false);
      Type(page_, 1002, u8"新しい名前");
      // -700 is raised to -640 when focus leaves, 640 stays, and a depth of 9 is lowered to 7.
      // Moving focus to 1002 triggers these limits.
      Type(page_, 1040, u8"-700");
      Type(page_, 1048, u8"640");
      Type(page_, 1256, u8"9");
      Choose(page_, 1258, 1);
      SetFocus(GetDlgItem(page_, 1002));
      windriver::Pump();
      EXPECT_EQ(Text(page_, 1040), "-640");
      EXPECT_EQ(Text(page_, 1256), "7");
      // The record keeps its name while the window is open.
      EXPECT_EQ(Real(source).m_strName, before.m_strName);
      Close(button);
    }
    EXPECT_EQ(Real(source).m_strName, "新しい名前");
    EXPECT_EQ(Real(source).m_nOffsetX, -640);
    EXPECT_EQ(Real(source).m_nOffsetY, 640);
    EXPECT_EQ(Real(source).m_nZ, 7);
    EXPECT_EQ(Real(source).m_bTransparent, 1);
  }
}

// Turning between the basic and the effect page fills their controls; only
// the user's own changes enable Apply.
TEST_F(ItemDataTest, TurningPagesLeavesApplyAsItWas) {
  for (int source : {kEditPlaced, kEditStagePalette, kEditCommonPalette, kEditProjectDefault}) {
    SCOPED_TRACE(source);
    Open(source);
    HWND sheet = window_->m_hSheetWnd;
    // Opening and then turning through the tabs fills the controls without enabling Apply. Only
    // the typed name enables it, and pressing Apply disables it again.
    EXPECT_FALSE(pagedrv::ApplyEnabled(sheet)) << "opened";
    for (int page : {1, 0, 1, 0}) {
      pagedrv::ClickTab(sheet, page);
      EXPECT_EQ(window_->GetCurPage(), page);
      EXPECT_FALSE(pagedrv::ApplyEnabled(sheet)) << page;
    }
    Type(page_, 1002, u8"別の名前");
    EXPECT_TRUE(pagedrv::ApplyEnabled(sheet));
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
    windriver::Pump();
    EXPECT_FALSE(pagedrv::ApplyEnabled(sheet));
    for (int page : {1, 0}) {
      pagedrv::ClickTab(sheet, page);
      EXPECT_FALSE(pagedrv::ApplyEnabled(sheet)) << page;
    }
    Close(PSBTN_CANCEL);
  }
}

TEST_F(ItemDataTest, AnInheritedGraphicKeepsItsControlsAndNoInheritanceClearsEveryFlag) {
  // The item inherits from stage item 2, with the graphic group's flag set. Its graphic (9) is
  // shown and its controls are locked.
  cell_.m_nInheritSource = kInheritStage;
  cell_.m_nInheritIndex = 2;
  cell_.m_nGraphicKind = 1;
  cell_.m_bbInherit[4] = 1;  // the graphic group
  cell_.m_bbInherit[10] = 1; // a group of the effect page
  g_Stage.m_vItem[2].m_nGraphicKind = 1;
  Open(kEditPlaced);
  EXPECT_EQ(Text(page_, 1036), "9");  // taken from the parent
  EXPECT_FALSE(Enabled(page_, 1254));
  EXPECT_FALSE(Enabled(page_, 1038));
  EXPECT_FALSE(Enabled(page_, 1446));
  EXPECT_FALSE(Enabled(page_, 1037));
  // Choosing "継承しない" unlocks the controls. After OK, every flag is 0, including the effect page's
  // group [10].
  Choose(page_, 1268, 0);  // "継承しない"
  EXPECT_TRUE(Enabled(page_, 1254));
  EXPECT_TRUE(Enabled(page_, 1038));  // "キャラ" has frames
  EXPECT_FALSE(Enabled(page_, 1028));
  Close(PSBTN_OK);
  for (int i = 0; i < kItemInheritCount; ++i) EXPECT_EQ(cell_.m_bbInherit[static_cast<size_t>(i)], 0) << i;
}

TEST_F(ItemDataTest, DistanceConditionsAreNotPasted) {
  cCond distance;
  // A kind-7 condition in the clipboard is refused on paste with a message box. The list keeps
  // only its extra row, and nothing is saved on OK.
  distance.m_nKind = 7;
  g_StageEdit.m_vCondClipboard = {distance};
  Open(kEditCommonPalette);
  // Both inheritance controls are disabled when the common palette is edited.
  EXPECT_FALSE(Enabled(page_, 1268));
  EXPECT_FALSE(Enabled(page_, 1269));
  SetFocus(GetDlgItem(page_, 1044));
  windriver::Pump();
  Command(page_, 40007);
  EXPECT_EQ(Rows(page_, 1044).size(), 1u);
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_EQ(host_->Boxes().back().text, "「距離条件」の貼り付けはできません！");
  Close(PSBTN_OK);
  EXPECT_EQ(g_CommonPalette.m_vItem[1].m_vCond.GetSize(), 0);
  // Closing the window clears its pointer in g_StageEdit.
  EXPECT_EQ(g_StageEdit.m_lpItemDataWnd, nullptr);
}

// The rows of a condition list name subject 0 as its owner does: the
// item's own appearance conditions test the hero, the conditions of a flow
// of its "フローの変更" command the character that runs the flow, as the
// condition dialog opened from that list says.
TEST_F(ItemDataTest, ConditionRowsNameTheSubjectAsTheirListsOwner) {
  cCond hp;
  hp.m_nKind = kCondStatus;
  hp.m_nSubject = 0;
  hp.m_nItem = 1;  // "HP"
  hp.m_nValue = 1;
  cEdFlow flow;
  flow.m_vCond = {hp};
  cEdCmd change;
  change.m_nFamily = kCmdFamilyItem;
  change.m_nKind = 1;  // "フローの変更"
  change.m_vParam = {1, 0};
  change.m_vFlow = {flow};
  cEdItem& item = g_CommonPalette.m_vItem[1];
  item.m_vCond = {hp};
  item.m_vCmd = {change};
  Open(kEditCommonPalette);
  EXPECT_EQ(Rows(page_, 1044).front(), "ステータス条件 ： 主人公 の HP が 1 である");
  HWND effect = Effect();
  std::vector<std::string> flowRows;
  // The three scripted steps answer, in order: the change-flow dialog opened by 1070 (1179 opens
  // its flow list), the flow list, whose rows are read before it is cancelled, and the change-flow
  // dialog again, which is cancelled.
  windriver::Script([] {
    HWND w = windriver::FindTopWindow("フローの変更");
    ASSERT_NE(w, nullptr);
    Command(w, 1179);
  });
  windriver::Script([&] {
    HWND list = windriver::FindTopWindow("フローデータ");
    ASSERT_NE(list, nullptr);
    flowRows = Rows(list, 1086);
    Command(list, 1001);
  });
  windriver::Script([] {
    HWND w = windriver::FindTopWindow("フローの変更");
    ASSERT_NE(w, nullptr);
    Command(w, 1001);
  });
  SendDlgItemMessageA(effect, 1095, LB_SETSEL, TRUE, 0);
  SendDlgItemMessageA(effect, 1095, LB_SETCARETINDEX, 0, 0);
  Command(effect, 1070);
  windriver::ClearScript();
  ASSERT_FALSE(flowRows.empty());
  // The same subject 0 reads "主人公" in the item's list and "自分" in the flow list reached through
  // the command.
  EXPECT_EQ(flowRows.front(), "ステータス条件 ： 自分 の HP が 1 である");
  Close(PSBTN_CANCEL);
}

TEST_F(ItemDataTest, EffectFieldsReachTheRecordOnlyOnApply) {
  for (WPARAM button : {PSBTN_CANCEL, PSBTN_APPLYNOW}) {
    SCOPED_TRACE(button);
    // cell_ is reset each round, because Apply writes into it.
    cell_ = Item("置いた", 2);
    Open(kEditPlaced);
    HWND page = Effect();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ComboCount(page, 1266), 10);
    EXPECT_EQ(Text(page, 1131), "なし");
    EXPECT_EQ(ComboCount(page, 1131), 3);
    // Combo indices map to values: giant index 9 becomes 10 (index + 1), pickup index 2 becomes 2,
    // and sound index 2 becomes 2. Clicking 1177 turns m_bShowOverhead from 1 to 0.
    Choose(page, 1266, 9);  // "×100"
    Choose(page, 1265, 2);  // "取れない"
    Click(page, 1177);
    Choose(page, 1131, 2);  // "02 笛"
    // Nothing reaches the record before the button is pressed.
    EXPECT_EQ(cell_.m_nGiant, 1);
    Close(button);
    const bool applied = button == PSBTN_APPLYNOW;
    EXPECT_EQ(cell_.m_nGiant, applied ? 10 : 1);
    EXPECT_EQ(cell_.m_nPickup, applied ? 2 : 0);
    EXPECT_EQ(cell_.m_bShowOverhead, applied ? 0 : 1);
    EXPECT_EQ(cell_.m_nSound, applied ? 2 : 0);
    // Apply leaves the window open. Choosing "しない" (index 0) and pressing OK sets m_nGiant back to
    // 1.
    if (applied) {
      Choose(page, 1266, 0);  // "しない"
      Close(PSBTN_OK);
      EXPECT_EQ(cell_.m_nGiant, 1);
    }
  }
}

// OK is pressed while the effect page is current. The name typed on the first page and the effect
// page's giant (index 3 becomes 4) and pickup both reach the record, and g_nItemDataPage remembers
// page 1.
TEST_F(ItemDataTest, TheEffectPagesCopyReachesApplyWithoutTheFirstPage) {
  Open(kEditCommonPalette);
  Type(page_, 1002, u8"新しい名前");
  HWND page = Effect();
  Choose(page, 1266, 3);
  Choose(page, 1265, 1);
  Close(PSBTN_OK);  // pressed while the effect page is current
  const cEdItem& real = g_CommonPalette.m_vItem[1];
  EXPECT_EQ(real.m_strName, "新しい名前");
  EXPECT_EQ(real.m_nGiant, 4);
  EXPECT_EQ(real.m_nPickup, 1);
  EXPECT_EQ(g_nItemDataPage, 1);
}

TEST_F(ItemDataTest, TheEffectBoxesFollowTheInheritanceSource) {
  // With no inheritance source, the set flag [12] is cleared on open: the boxes are disabled and
  // 1095 stays editable.
  cell_.m_bbInherit[12] = 1;
  Open(kEditPlaced);
  HWND page = Effect();
  for (int box = 1024; box <= 1028; ++box) EXPECT_FALSE(Enabled(page, box)) << box;
  EXPECT_TRUE(Enabled(page, 1095));  // no source: the stray flag is cleared
  Close(PSBTN_CANCEL);
  cell_.m_nInheritSource = kInheritStage;
  cell_.m_nInheritIndex = 2;
  cell_.m_bbInherit[12] = 0;
  cEdCmd parentCmd;
  parentCmd.m_nFamily = kCmdFamilyItem;
  parentCmd.m_nKind = 5;
  g_Stage.m_vItem[2].m_vCmd = {parentCmd, parentCmd};
  g_Stage.m_vItem[2].m_nGiant = 3;
  Open(kEditPlaced);
  page = Effect();
  for (int box = 1024; box <= 1028; ++box) EXPECT_TRUE(Enabled(page, box)) << box;
  // 1024 takes the parent's giant value 3, shown as index 2. 1028 takes the parent's two commands
  // (three rows) and locks the command controls. OK writes both into the record.
  Click(page, 1024);
  EXPECT_EQ(Selected(page, 1266), 2);
  EXPECT_FALSE(Enabled(page, 1266));
  Click(page, 1028);
  EXPECT_EQ(Rows(page, 1095).size(), 3u);
  Shot(window_->m_hSheetWnd, "item_effect_page.png");
  for (int id : {1068, 1069, 1070, 1095}) EXPECT_FALSE(Enabled(page, id)) << id;
  Close(PSBTN_OK);
  EXPECT_EQ(cell_.m_nGiant, 3);
  EXPECT_EQ(cell_.m_vCmd.GetSize(), 2);
}

}  // namespace
