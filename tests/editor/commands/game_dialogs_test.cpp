// The flow-operation, stage-clear and game-wait command dialogs: the
// whose-flows rule, conditions reaching the command only on OK, the stage
// transition controls and the game wait's default.
#include "tests/editor/commands/command_fixture.h"

#include "editor/flow/cond_list.h"

namespace {

using namespace cmdtest;

// Stands in for the condition dialog: fills the new condition and confirms.
int g_runs = 0;
// Installed as the condition runner for the test below. It checks that it was opened for a flow
// operation, gives the new condition kind 3 and returns 1, so the flow-operation dialog takes the
// condition as confirmed. Each call is counted in g_runs.
int FakeConditionDialog(DLG_CLASS*, CTRL_CLASS*, cEditContext& context) {
  ++g_runs;
  EXPECT_EQ(context.m_nOwner, kOwnerFlowOperation);
  static_cast<cCond*>(context.m_lpRecord)->m_nKind = 3;
  return 1;
}

TEST_F(CommandDialogTest, FlowOperationRulesAndConditionsOnOkOnly) {
  const ConditionDialogRunner previous = GetConditionDialogRunner();
  SetConditionDialogRunner(&FakeConditionDialog);
  g_runs = 0;
  // The cancel pass runs first, then the OK pass. The fake condition dialog confirms in both, so a
  // condition or choice found on the command after the cancel would mean the dialog wrote to it
  // before OK.
  for (bool confirm : {false, true}) {
    cEdCmd cmd;
    RunPicker(cmd, true, 1282, "フローの操作", [&](HWND w) {
      for (int id : {1044, 1255, 1041, 1042, 1043}) EXPECT_FALSE(pagedrv::Enabled(w, id)) << id;
      pagedrv::Click(w, 1482);
      for (int id : {1044, 1255, 1041}) EXPECT_TRUE(pagedrv::Enabled(w, id)) << id;
      EXPECT_FALSE(pagedrv::Enabled(w, 1096));
      pagedrv::Choose(w, 11175, 2);
      EXPECT_TRUE(pagedrv::Enabled(w, 1096));
      pagedrv::Choose(w, 11175, 0);
      pagedrv::Choose(w, 11174, 3);  // "ターゲット3": by id, always
      // Choosing target 3 in 11174 forces 11175 back to index 2 and locks it. That forced 2 is
      // what m_vParam[1] holds after OK, and the 3 is what m_vParam[3] holds.
      EXPECT_EQ(pagedrv::Selected(w, 11175), 2);
      EXPECT_FALSE(pagedrv::Enabled(w, 11175));
      EXPECT_TRUE(pagedrv::Enabled(w, 1096));
      // Pressing 1041 runs the fake condition dialog once. Its condition shows as a row even on
      // the pass that is later cancelled.
      pagedrv::Command(w, 1041);
      EXPECT_EQ(pagedrv::Rows(w, 1044).size(), 2u);  // the condition and the end row
      if (confirm) Ok(w);
      else Cancel(w);
    });
    // The condition list exists after either answer, but only OK fills it and sets m_bEnabled.
    // m_bParallel is 1 either way.
    ASSERT_TRUE(cmd.m_CondList);
    EXPECT_EQ(cmd.m_CondList->m_vCond.GetSize(), confirm ? 1 : 0);
    EXPECT_EQ(cmd.m_CondList->m_bEnabled, confirm ? 1 : 0);
    EXPECT_EQ(cmd.m_vParam[3], confirm ? 3 : 0);
    EXPECT_EQ(cmd.m_vParam[1], confirm ? 2 : 0);
    EXPECT_EQ(cmd.m_bParallel, 1);
  }
  // One condition dialog per pass gives two calls in all. The previous runner is put back so later
  // tests get the one they expect.
  EXPECT_EQ(g_runs, 2);
  SetConditionDialogRunner(previous);
}

TEST_F(CommandDialogTest, StageClearTransitionsAndGameWait) {
  cEdCmd clear;
  RunPicker(clear, true, 1283, "ステージクリア", [](HWND w) {
    EXPECT_EQ(pagedrv::Selected(w, 1324), 1);
    EXPECT_TRUE(IsDlgButtonChecked(w, 1440));
    pagedrv::Choose(w, 1313, 1);
    EXPECT_TRUE(pagedrv::Enabled(w, 1314));
    EXPECT_FALSE(pagedrv::Enabled(w, 1247));
    pagedrv::Choose(w, 1313, 2);
    EXPECT_FALSE(pagedrv::Enabled(w, 1314));
    EXPECT_TRUE(pagedrv::Enabled(w, 1248));
    // The path typed while choice 2 is up survives a switch to 3, which greys it, and the switch
    // back to 2. It is what m_strText holds after OK.
    Type(w, 1247, "data\\stg4\\stage-2.stg4_1");
    pagedrv::Choose(w, 1313, 3);
    for (int id : {1314, 1247, 1248}) EXPECT_FALSE(pagedrv::Enabled(w, id)) << id;
    pagedrv::Choose(w, 1313, 2);
    EXPECT_FALSE(pagedrv::Enabled(w, 1320));
    pagedrv::Click(w, 1438);
    for (int id : {1320, 1322, 1324}) EXPECT_TRUE(pagedrv::Enabled(w, id)) << id;
    Ok(w);
  });
  EXPECT_STREQ(clear.m_strText.GetStr(), "data\\stg4\\stage-2.stg4_1");
  EXPECT_EQ(clear.m_vParam[0], 2);
  EXPECT_EQ(clear.m_vParam[5], 1);
  EXPECT_EQ(clear.m_vParam[10], 1);
  EXPECT_EQ(clear.m_bParallel, 0);

  cEdCmd wait;
  RunPicker(wait, true, 1284, "ゲームウエイト", [](HWND w) {
    EXPECT_EQ(pagedrv::Text(w, 1113), "20");
    Ok(w);
  });
  EXPECT_EQ(wait.m_vParam[0], 20);
  // The copy starts from the confirmed new command, which holds 20. The 1500 typed into it is
  // stored as 999, the field's ceiling.
  cEdCmd wide = wait;
  RunExisting(wide, "ゲームウエイト", [](HWND w) {
    Type(w, 1113, "1500");
    Ok(w);
  });
  EXPECT_EQ(wide.m_vParam[0], 999);
}

}  // namespace
