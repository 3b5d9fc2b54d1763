// The item-command picker and the change-flow dialog: the 24 item kinds on
// their buttons, item kinds opening the character kinds' dialogs with the
// item table's parameter counts, and the flows of a change-flow command
// edited in the flow list and put back when the command is cancelled.
#include "tests/editor/commands/command_fixture.h"

#include "data/flow.h"
#include "editor/commands/item_commands.h"

namespace {

using namespace cmdtest;

// The flow list as the change-flow command sees it (the data windows install
// the real one): handed the command's flows with its operation and flow ID,
// it adds a flow and answers OK.
struct FlowListCall {
  int op;
  int id;
  bool editing;  // g_lpEditCmdFlow names the flows handed over
};
std::vector<FlowListCall> g_flowListCalls;
int FakeFlowList(WND_BASE_CLASS*, cVector<cEdFlow>& flows, int flowOp, std::uint8_t flowId) {
  g_flowListCalls.push_back({flowOp, flowId, g_lpEditCmdFlow == &flows});
  flows.push_back(cEdFlow());
  return 1;
}

int RunItemPicker(cEdCmd& cmd, bool isNew) {
  cEditContext ctx{&cmd, isNew ? 1 : 0, 0};
  cItemCommandDialog* slot = nullptr;
  cItemCommandDialog* dialog = new cItemCommandDialog(nullptr, ctx, nullptr, nullptr, 1, nullptr);
  slot = dialog;
  const int result = slot->DoModal(0);
  delete slot;
  windriver::ClearScript();
  return result;
}

TEST_F(CommandDialogTest, TheItemPickerShowsTheItemKindsOnly) {
  cEdCmd cmd;
  std::vector<std::string> texts;
  std::vector<bool> visible;
  windriver::Script([&] {
    HWND picker = windriver::FindTopWindow("コマンド");
    ASSERT_NE(picker, nullptr);
    pagedrv::Shot(picker, "item_picker.png");
    for (int row = 1; row < cItemCommandDialog::kRows; ++row) {
      texts.push_back(pagedrv::Text(picker, cCommandDialog::ButtonId(row)));
      visible.push_back(pagedrv::Visible(picker, cCommandDialog::ButtonId(row)));
    }
    pagedrv::Command(picker, 1271);  // "ワープ"
  });
  windriver::Script([] {
    HWND w = windriver::FindTopWindow("ワープ");
    ASSERT_NE(w, nullptr);
    pagedrv::Click(w, 1241);
    Ok(w);
  });
  EXPECT_EQ(RunItemPicker(cmd, true), 1);
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(texts[static_cast<size_t>(row - 1)], ItemCmdKindTable[row].m_szName) << row;
    EXPECT_TRUE(visible[static_cast<size_t>(row - 1)]) << row;
  }
  for (int row = 25; row <= 45; ++row) EXPECT_FALSE(visible[static_cast<size_t>(row - 1)]) << row;
  EXPECT_EQ(cmd.m_nFamily, kCmdFamilyItem);
  EXPECT_EQ(cmd.m_nKind, 5);
  ASSERT_EQ(cmd.m_vParam.size(), 1u);
  EXPECT_EQ(cmd.m_vParam[0], 1);
  EXPECT_TRUE(cmd.m_Move);
}

TEST_F(CommandDialogTest, ExistingItemCommandsOpenTheirCharacterKindsDialog) {
  for (int kind = 2; kind <= 24; ++kind) {
    cEdCmd cmd;
    cmd.m_nFamily = kCmdFamilyItem;
    cmd.m_nKind = static_cast<std::uint8_t>(kind);
    bool opened = false;
    windriver::Script([&] {
      HWND w = windriver::FindTopWindow(ItemCmdKindTable[kind].m_szName);
      opened = w != nullptr && windriver::FindTopWindow("コマンド") == nullptr;
      if (w) Cancel(w);
    });
    EXPECT_EQ(RunItemPicker(cmd, false), 0);
    EXPECT_TRUE(opened) << kind;
    EXPECT_EQ(cmd.m_vParam.GetSize(), ItemCmdKindTable[kind].m_nParamNum) << kind;
    EXPECT_FALSE(g_bErrorStop) << kind;
  }
}

TEST_F(CommandDialogTest, ChangeFlowRulesAndFlowsPutBackOnCancel) {
  const FlowListEditor previous = GetFlowListEditor();
  SetFlowListEditor(&FakeFlowList);
  for (bool confirm : {true, false}) {
    cEdCmd cmd;
    g_flowListCalls.clear();
    windriver::Script([] {
      HWND picker = windriver::FindTopWindow("コマンド");
      ASSERT_NE(picker, nullptr);
      pagedrv::Command(picker, 1267);
    });
    windriver::Script([&] {
      HWND w = windriver::FindTopWindow("フローの変更");
      ASSERT_NE(w, nullptr);
      pagedrv::Shot(w, "change_flow.png");
      EXPECT_EQ(pagedrv::Selected(w, 1178), 0);
      EXPECT_FALSE(pagedrv::Enabled(w, 1096));
      EXPECT_TRUE(pagedrv::Enabled(w, 1179));
      pagedrv::Choose(w, 1178, 2);
      EXPECT_TRUE(pagedrv::Enabled(w, 1096));
      EXPECT_FALSE(pagedrv::Enabled(w, 1179));
      pagedrv::Choose(w, 1178, 1);
      EXPECT_TRUE(pagedrv::Enabled(w, 1179));
      pagedrv::Command(w, 1179);
    });
    windriver::Script([&] {
      EXPECT_EQ(g_lpEditCmdFlow, nullptr);
      HWND w = windriver::FindTopWindow("フローの変更");
      ASSERT_NE(w, nullptr);
      if (confirm) Ok(w);
      else Cancel(w);
    });
    EXPECT_EQ(RunItemPicker(cmd, true), confirm ? 1 : 0);
    ASSERT_EQ(g_flowListCalls.size(), 1u);
    EXPECT_EQ(g_flowListCalls[0].op, 1);
    EXPECT_EQ(g_flowListCalls[0].id, 0);
    EXPECT_TRUE(g_flowListCalls[0].editing);
    EXPECT_EQ(cmd.m_vFlow.GetSize(), confirm ? 1 : 0);
    ASSERT_EQ(cmd.m_vParam.size(), 2u);
    EXPECT_EQ(cmd.m_vParam[0], confirm ? 1 : 0);
  }
  SetFlowListEditor(previous);
}

}  // namespace
