// The item-command picker opened from the effect page of the item data
// window, inside its property sheet: a command picked and confirmed shows in
// the effect's command list and reaches the item on OK; a cancelled picker
// leaves the list as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/cmd.h"
#include "editor/commands/command_dialog.h"
#include "data/palette.h"
#include "data/program.h"
#include "data/stage.h"
#include "editor/commands/item_commands.h"
#include "editor/entries/flow_page.h"
#include "editor/entries/item_data.h"
#include "editor/core/stage_edit.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "tests/editor/entries/page_driver.h"
#include "ui/window/hook.h"

using namespace pagedrv;

namespace {

constexpr int kCmdList = 1095, kCmdInsert = 1068, kCmdEdit = 1070;

// Opens the item data window for the second of two palette items and turns to its effect page.
// Each test then drives the page's command list through page_ and presses the sheet's OK or Cancel
// through manager_.
class ItemEffectPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bErrorStop = false;
    InstallHost(std::make_unique<HeadlessBackend>());
    InitCommonControls();
    previousFlowList_ = GetFlowListEditor();
    InstallFlowListDialog();
    g_nItemDataPage = 0;
    g_StageEdit.m_vItemCmdClipboard.clear();
    cEdItem item;
    item.m_strName = "薬";
    item.m_bbInherit.resize(kItemInheritCount, 0);
    // The palette is saved here and restored in TearDown, because the test replaces it with two
    // copies of the same item.
    saved_ = g_CommonPalette.m_vItem;
    g_CommonPalette.m_vItem = {item, item};
    g_StageEdit.m_nEditSource = kEditCommonPalette;
    g_StageEdit.m_nPenIndex = 1;
    // The edit pointer is taken after the assignment above, since that assignment can reallocate
    // the vector and leave an earlier address dangling.
    g_StageEdit.m_lpEditItem = &g_CommonPalette.m_vItem[1];
    OpenItemDataWindow(window_, nullptr, &manager_);
    windriver::Pump();
    ASSERT_NE(window_, nullptr);
    window_->SetCurPage(1);
    windriver::Pump();
    page_ = window_->m_lpEffectPage->m_hWnd;
  }
  void TearDown() override {
    // Scripts a test left unconsumed are dropped first, so none of them answers the Cancel pressed
    // on the window below.
    windriver::ClearScript();
    if (window_) Press(window_, manager_, PSBTN_CANCEL);
    g_CommonPalette.m_vItem = saved_;
    // The flow-list editor saved in SetUp is restored before the host shuts down. g_bErrorStop is
    // checked last, so an error raised while closing still fails the test.
    SetFlowListEditor(previousFlowList_);
    UnhookKeyboard();
    windriver::Pump();
    ShutdownHost();
    EXPECT_FALSE(g_bErrorStop);
    g_bErrorStop = false;
  }

  cWndManager manager_;
  cItemDataWindow* window_ = nullptr;
  HWND page_ = nullptr;
  cVector<cEdItem> saved_;
  FlowListEditor previousFlowList_ = nullptr;
};

// Answers the picker with the button of `kind`'s row (0: closes it).
void AnswerPicker(WORD button) {
  // The lambda is queued here and runs once the picker is up, inside a later Command on the page.
  // Button 0 closes the picker with WM_CLOSE instead of pressing a button.
  windriver::Script([button] {
    HWND picker = windriver::FindTopWindow("コマンド");
    ASSERT_NE(picker, nullptr);
    if (button) Command(picker, button);
    else SendMessageA(picker, WM_CLOSE, 0, 0);
  });
}
// In the warp dialog: the distance typed, then OK or Cancel.
int g_warpSeen = 0;
// g_warpSeen counts how often the warp dialog actually came up, which lets a test tell a closed
// picker (0) from a cancelled warp dialog (1). A null distance leaves the shown value as it is.
void AnswerWarp(const char8_t* distance, int button) {
  windriver::Script([distance, button] {
    HWND w = windriver::FindTopWindow("ワープ");
    ASSERT_NE(w, nullptr);
    ++g_warpSeen;
    if (distance) Type(w, 1122, distance);
    Command(w, button);
  });
}

constexpr WORD kWarpButton = 1271;
const char* const kWarpLine = "P-0 ◆ ワープ ◆ 方向と距離で指定 前 距2";
const char* const kEndRow = "----------------------------------------------------------------";

// The picker answer and the warp OK are queued before the insert, in the order the two dialogs
// open. The new row reads distance 2 because nothing was typed.
TEST_F(ItemEffectPickerTest, APickedCommandShowsInTheListAndReachesTheItemOnOk) {
  ASSERT_EQ(Rows(page_, kCmdList), std::vector<std::string>{kEndRow});
  AnswerPicker(kWarpButton);
  AnswerWarp(nullptr, 1000);
  Command(page_, kCmdInsert);
  EXPECT_EQ(Rows(page_, kCmdList), (std::vector<std::string>{kWarpLine, kEndRow}));
  EXPECT_EQ(g_CommonPalette.m_vItem[1].m_vCmd.GetSize(), 0) << "only the working copy changes";
  // Only after the sheet's OK does the palette item hold the warp, with the same distance 2 the
  // row showed.
  Press(window_, manager_, PSBTN_OK);
  const cEdItem& item = g_CommonPalette.m_vItem[1];
  ASSERT_EQ(item.m_vCmd.GetSize(), 1);
  EXPECT_EQ(item.m_vCmd[0].m_nFamily, kCmdFamilyItem);
  EXPECT_EQ(item.m_vCmd[0].m_nKind, 5);
  ASSERT_TRUE(item.m_vCmd[0].m_Move);
  EXPECT_EQ(item.m_vCmd[0].m_Move->m_nDistance, 2);
}

TEST_F(ItemEffectPickerTest, CancellingChangesNothing) {
  // A warp already in the list, edited to distance 9 each time.
  AnswerPicker(kWarpButton);
  AnswerWarp(nullptr, 1000);
  Command(page_, kCmdInsert);
  const std::vector<std::string> before = Rows(page_, kCmdList);
  ASSERT_EQ(before.size(), 2u);
  // Each case cancels a different dialog in the chain. Button 1001 ends the warp dialog without
  // storing the 9 typed into it.
  struct Case {
    const char* name;
    int control;  // the list button pressed on the first row
    WORD pick;    // the picker's answer for an inserted command (0: closed)
    bool kindDialog;
  };
  const Case cases[] = {
      {"insert, picker closed", kCmdInsert, 0, false},
      {"insert, kind dialog cancelled", kCmdInsert, kWarpButton, true},
      {"edit, kind dialog cancelled", kCmdEdit, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every pass clears all selections, then selects row 0 and puts the caret on it. This makes
    // insert and edit act on the existing warp rather than the end row.
    SendDlgItemMessageA(page_, kCmdList, LB_SETSEL, FALSE, -1);
    SendDlgItemMessageA(page_, kCmdList, LB_SETSEL, TRUE, 0);
    SendDlgItemMessageA(page_, kCmdList, LB_SETCARETINDEX, 0, 0);
    if (c.control == kCmdInsert) AnswerPicker(c.pick);
    if (c.kindDialog) AnswerWarp(u8"9", 1001);
    // The counter is reset after queueing but before the Command, because the queued lambdas run
    // only inside that call.
    g_warpSeen = 0;
    Command(page_, c.control);
    EXPECT_EQ(g_warpSeen, c.kindDialog ? 1 : 0);
    // Drops whatever a case queued but did not use, before the next case queues its own.
    windriver::ClearScript();
    EXPECT_EQ(Rows(page_, kCmdList), before);
  }
  // After three cancels the item still holds one warp with distance 2, so none of the typed 9s
  // reached it.
  Press(window_, manager_, PSBTN_OK);
  ASSERT_EQ(g_CommonPalette.m_vItem[1].m_vCmd.GetSize(), 1);
  EXPECT_EQ(g_CommonPalette.m_vItem[1].m_vCmd[0].m_Move->m_nDistance, 2);
}

// In the change-flow dialog, 1179 opens the flow list nested inside it. The second script records
// whether g_lpEditCmdFlow is set while that list is up, and closes the list with 1000 before the
// change-flow dialog gets its own 1000.
TEST_F(ItemEffectPickerTest, AChangeFlowCommandEditsItsFlowsInTheNestedList) {
  bool nested = false;
  AnswerPicker(1267);  // "フローの変更"
  windriver::Script([] {
    HWND w = windriver::FindTopWindow("フローの変更");
    ASSERT_NE(w, nullptr);
    Command(w, 1179);
  });
  windriver::Script([&nested] {
    HWND list = windriver::FindTopWindow("フローデータ");
    nested = list != nullptr && g_lpEditCmdFlow != nullptr;
    if (list) Command(list, 1000);
  });
  windriver::Script([] {
    HWND w = windriver::FindTopWindow("フローの変更");
    ASSERT_NE(w, nullptr);
    Command(w, 1000);
  });
  Command(page_, kCmdInsert);
  EXPECT_TRUE(nested);
  EXPECT_EQ(Rows(page_, kCmdList), (std::vector<std::string>{"0 ◆ フローの変更 ◆", kEndRow}));
  Press(window_, manager_, PSBTN_OK);
  ASSERT_EQ(g_CommonPalette.m_vItem[1].m_vCmd.GetSize(), 1);
  EXPECT_EQ(g_CommonPalette.m_vItem[1].m_vCmd[0].m_vFlow.GetSize(), 1);
}

}  // namespace
