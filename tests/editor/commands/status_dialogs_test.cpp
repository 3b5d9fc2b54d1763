// The status-operation and vanish command dialogs: operand ranges by the
// status (the rule shared with status conditions), the variable lists by side,
// the state values of the second kind and the vanish rules.
#include "tests/editor/commands/command_fixture.h"

#include "data/option_tables.h"
#include "editor/commands/status_dialogs.h"
#include "tests/editor/flow/status_operand_cases.h"

namespace {

using namespace cmdtest;

// The cases come from a table shared with the status-condition tests; each opens kind 22 with 25
// parameters, the subject in slot 3 and the status in slot 4, types the operand and expects the
// clamped text and the state of 1175, and the saved operand in slot 8 equals the shown number.
TEST_F(CommandDialogTest, StatusOperandRangesFollowTheCharacterStatusOfTheNumber) {
  for (const statuscases::OperandCase& c : statuscases::kOperandCases) {
    SCOPED_TRACE(c.what);
    cEdCmd cmd;
    cmd.m_nKind = 22;
    cmd.m_vParam.resize(25, 0);
    cmd.m_vParam[3] = c.subject;
    cmd.m_vParam[4] = c.status;
    RunExisting(cmd, "ステータスの操作", [&](HWND w) {
      Type(w, 1403, c.typed);
      EXPECT_EQ(pagedrv::Text(w, 1403), c.shown);
      EXPECT_EQ(pagedrv::Enabled(w, 1175), c.percentInOperation);
      Ok(w);
    });
    EXPECT_EQ(cmd.m_vParam[8], std::atoi(c.shown));
  }
}

TEST_F(CommandDialogTest, StatusOperationSidesFollowTheirKinds) {
  // Four global variables are set up before the dialog opens.
  g_vGValInfo.resize(4);
  cEdCmd cmd;
  RunPicker(cmd, true, 1288, "ステータスの操作", [](HWND w) {
    // "自分" "キャラ変数": the eight character variables, no rename.
    EXPECT_EQ(pagedrv::ComboCount(w, 1402), 8);
    EXPECT_FALSE(pagedrv::Enabled(w, 1405));
    pagedrv::Choose(w, 1400, 2);
    pagedrv::Choose(w, 1401, 1);  // HP of target 2
    EXPECT_FALSE(pagedrv::Enabled(w, 1175));
    EXPECT_TRUE(pagedrv::Enabled(w, 11180));
    EXPECT_TRUE(pagedrv::Enabled(w, 1398));
    pagedrv::Choose(w, 1401, 7);  // "Y座標"
    pagedrv::Choose(w, 1498, 2);
    EXPECT_TRUE(pagedrv::Enabled(w, 1498));
    EXPECT_TRUE(pagedrv::Enabled(w, 1500));
    // Choosing a variable for the left side greys the status controls and opens 1175 and 1405;
    // 1402 then lists 3 entries instead of the eight character variables.
    pagedrv::Choose(w, 11175, 1);  // a variable
    for (int id : {1400, 1401, 1498, 1500, 11180}) EXPECT_FALSE(pagedrv::Enabled(w, id)) << id;
    EXPECT_TRUE(pagedrv::Enabled(w, 1175));
    EXPECT_TRUE(pagedrv::Enabled(w, 1405));
    EXPECT_EQ(pagedrv::ComboCount(w, 1402), 3);
    pagedrv::Choose(w, 1402, 2);
    // A flow variable on the right greys these right-side controls and opens 11181 in their place.
    pagedrv::Choose(w, 11177, 4);  // a flow variable on the right
    for (int id : {1403, 1048, 1054, 11178, 1176, 11179, 1499, 1501}) EXPECT_FALSE(pagedrv::Enabled(w, id)) << id;
    EXPECT_TRUE(pagedrv::Enabled(w, 11181));
    Ok(w);
  });
  EXPECT_EQ(cmd.m_vParam[0], 1);
  EXPECT_EQ(cmd.m_vParam[2], 3);
  EXPECT_EQ(cmd.m_vParam[7], 4);
  EXPECT_EQ(cmd.m_vParam[18], 1);
  EXPECT_EQ(cmd.m_vParam[22], 2);
}

// The stored state value is counted from the state's minimum rather than being the list index:
// state 5 with entry 2 stores 3.
TEST_F(CommandDialogTest, StateValuesStoreFromTheStatesMinimum) {
  cEdCmd cmd;
  RunPicker(cmd, true, 1289, "ステータスの操作2", [](HWND w) {
    pagedrv::Choose(w, 11174, 1);
    pagedrv::Choose(w, 1173, 5);  // "巨大化"
    EXPECT_EQ(pagedrv::ComboCount(w, 1397), 10);
    pagedrv::Choose(w, 1397, 2);  // "×9"
    EXPECT_FALSE(pagedrv::Enabled(w, 1492));
    pagedrv::Choose(w, 1173, 3);  // "飛行"
    EXPECT_TRUE(pagedrv::Enabled(w, 1492));
    // State 5 and entry 2 are chosen again after the visit to state 3, so the values saved are
    // those of state 5.
    pagedrv::Choose(w, 1173, 5);
    pagedrv::Choose(w, 1397, 2);
    Ok(w);
  });
  EXPECT_EQ(cmd.m_vParam[1], 5);
  EXPECT_EQ(cmd.m_vParam[2], 3);

  cEdCmd system;
  RunPicker(system, true, 1289, "ステータスの操作2", [](HWND w) {
    // Category 5 leaves 1173 with two states and greys 1492 to 1495; the category is saved in slot
    // 0.
    pagedrv::Choose(w, 11174, 5);
    EXPECT_EQ(pagedrv::ComboCount(w, 1173), 2);
    for (int id : {1492, 1493, 1494, 1495}) EXPECT_FALSE(pagedrv::Enabled(w, id)) << id;
    Ok(w);
  });
  EXPECT_EQ(system.m_vParam[0], 5);

  cEdCmd vanish;
  RunPicker(vanish, true, 1290, "消滅", [](HWND w) {
    EXPECT_TRUE(pagedrv::Enabled(w, 1261));
    // Choice 3 greys 1261 and 1391; the choice is saved in slot 0 and the parallel flag is 1.
    pagedrv::Choose(w, 11175, 3);  // "子のショット"
    EXPECT_FALSE(pagedrv::Enabled(w, 1261));
    EXPECT_FALSE(pagedrv::Enabled(w, 1391));
    Ok(w);
  });
  EXPECT_EQ(vanish.m_vParam[0], 3);
  EXPECT_EQ(vanish.m_bParallel, 1);
}

}  // namespace
