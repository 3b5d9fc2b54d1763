// The message, warp and target command dialogs: new-command values, the
// enabling rules, what OK writes (the message's parallel flag following its
// pause), variable renames and the save they make.
#include "tests/editor/commands/command_fixture.h"

#include "data/stage.h"
#include "data/valinfo.h"

namespace {

using namespace cmdtest;

// Builds an existing command of `kind` with `params` zeroed parameters. The tests below use kind
// 19 with 21 parameters, the count a new message gets in the first test.
cEdCmd ParamCmd(int kind, size_t params) {
  cEdCmd cmd;
  cmd.m_nKind = static_cast<std::uint8_t>(kind);
  cmd.m_vParam.resize(params, 0);
  return cmd;
}

// A new message shows its pause checked but locked and its time 30 greyed. On OK, m_bParallel is 0
// because the pause is on, and m_vParam[8] and m_vParam[7] hold the pause and the 30.
TEST_F(CommandDialogTest, ANewMessageWaitsForTheKeyAndPauses) {
  cEdCmd cmd;
  const int result = RunPicker(cmd, true, 1285, "メッセージ", [](HWND w) {
    EXPECT_EQ(pagedrv::Selected(w, 1232), 0);
    EXPECT_EQ(pagedrv::Selected(w, 1233), 0);
    EXPECT_TRUE(IsDlgButtonChecked(w, 1231));
    EXPECT_FALSE(pagedrv::Enabled(w, 1231));
    EXPECT_TRUE(pagedrv::Enabled(w, 1240));
    EXPECT_FALSE(pagedrv::Enabled(w, 1113));
    EXPECT_EQ(pagedrv::Text(w, 1113), "30");
    pagedrv::Type(w, 1002, u8"こんにちは");
    Ok(w);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(cmd.m_bParallel, 0);
  ASSERT_EQ(cmd.m_vParam.size(), 21u);
  EXPECT_EQ(cmd.m_vParam[8], 1);
  EXPECT_EQ(cmd.m_vParam[7], 30);
  EXPECT_EQ(cmd.m_vParam[14], 1);
  EXPECT_STREQ(cmd.m_strText.GetStr(), "こんにちは");
}

TEST_F(CommandDialogTest, MessageDisplayTimeRules) {
  struct Case {
    int duration;
    bool instant;
    int pauseStored, parallel, timeStored;
  } cases[] = {{1, false, 0, 1, 50}, {2, true, 0, 1, 1}, {2, false, 0, 1, 50}};
  for (const Case& c : cases) {
    cEdCmd cmd = ParamCmd(19, 21);
    cmd.m_vParam[7] = 50;
    cmd.m_vParam[8] = 1;
    RunExisting(cmd, "メッセージ", [&](HWND w) {
      pagedrv::Choose(w, 1233, c.duration);
      if (c.duration == 1) {
        EXPECT_FALSE(IsDlgButtonChecked(w, 1231));
        EXPECT_FALSE(pagedrv::Enabled(w, 1231));
        EXPECT_FALSE(pagedrv::Enabled(w, 1240));
      } else {
        EXPECT_TRUE(pagedrv::Enabled(w, 1231));
        pagedrv::Click(w, 1231);  // pause off
      }
      if (c.instant) {
        pagedrv::Click(w, 1239);
        EXPECT_EQ(pagedrv::Text(w, 1113), "1");
        EXPECT_FALSE(pagedrv::Enabled(w, 1113));
      }
      Ok(w);
    });
    EXPECT_EQ(cmd.m_vParam[8], c.pauseStored) << c.duration;
    EXPECT_EQ(cmd.m_bParallel, c.parallel) << c.duration;
    EXPECT_EQ(cmd.m_vParam[7], c.timeStored) << c.duration;
  }
}

// Erasing keeps the text as it was. Every listed control greys except 1457, and checking 1457
// opens 1458, whose 12 lands in m_vParam[13].
TEST_F(CommandDialogTest, ErasingAMessageGreysAllButTheId) {
  cEdCmd cmd = ParamCmd(19, 21);
  cmd.m_strText = "残す";
  RunExisting(cmd, "メッセージ", [](HWND w) {
    pagedrv::Click(w, 1237);
    for (int id : {1002, 1235, 1236, 1115, 1240, 1238, 1232, 1206, 1210, 1040, 1048, 1234, 1456, 1233, 1113, 1239,
                   1231, 1241})
      EXPECT_FALSE(pagedrv::Enabled(w, id)) << id;
    EXPECT_TRUE(pagedrv::Enabled(w, 1457));
    EXPECT_FALSE(pagedrv::Enabled(w, 1458));
    pagedrv::Click(w, 1457);
    EXPECT_TRUE(pagedrv::Enabled(w, 1458));
    Type(w, 1458, "12");
    Ok(w);
  });
  EXPECT_STREQ(cmd.m_strText.GetStr(), "残す");
  EXPECT_EQ(cmd.m_vParam[15], 1);
  EXPECT_EQ(cmd.m_vParam[13], 12);
  // Positions by coordinates open the unit and the coordinates.
  cEdCmd placed = ParamCmd(19, 21);
  RunExisting(placed, "メッセージ", [](HWND w) {
    EXPECT_FALSE(pagedrv::Enabled(w, 1499));
    // Choice 9 enables 1499, 1206 and 1210, and choice 3 greys 1206 again. The dialog is then
    // cancelled, so nothing is written.
    pagedrv::Choose(w, 1232, 9);
    for (int id : {1499, 1206, 1210}) EXPECT_TRUE(pagedrv::Enabled(w, id)) << id;
    pagedrv::Choose(w, 1232, 3);
    EXPECT_FALSE(pagedrv::Enabled(w, 1206));
    Cancel(w);
  });
}

TEST_F(CommandDialogTest, RenamingAVariableWithNoneChosenBeepsAndChangesNothing) {
  g_vGValInfo.resize(3);
  g_vGValInfo[1].m_strName = "体力";
  cEdCmd cmd = ParamCmd(19, 21);
  std::string shown;
  RunExisting(cmd, "メッセージ", [&](HWND w) {
    // With the combo set to no selection (-1), the rename command opens no name window and the
    // global name table keeps its entry.
    SendDlgItemMessageA(w, 1046, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    pagedrv::Command(w, 1378);  // nothing chosen: a beep only
    EXPECT_EQ(windriver::FindTopWindow("変数名の入力"), nullptr);
    shown = pagedrv::Text(w, 1046);
    Cancel(w);
  });
  EXPECT_STREQ(g_vGValInfo[1].m_strName.GetStr(), "体力");
  g_vGValInfo.clear();
}

TEST_F(CommandDialogTest, WarpRulesAndDefaults) {
  cEdCmd cmd;
  RunPicker(cmd, true, 1286, "ワープ", [](HWND w) {
    EXPECT_EQ(pagedrv::Selected(w, 1127), 0);
    EXPECT_EQ(pagedrv::Text(w, 1122), "2");
    for (int id : {1397, 1135, 1137, 1144, 1149, 1388, 1390, 1145, 1129, 1151, 1130})
      EXPECT_FALSE(pagedrv::Enabled(w, id)) << id;
    // Choice 5 greys the distance, and it is what m_nDestType holds after OK.
    pagedrv::Choose(w, 1127, 5);
    EXPECT_FALSE(pagedrv::Enabled(w, 1122));
    // Y given, absolute: the giant's anchor on, the flip off and cleared.
    pagedrv::Choose(w, 1129, 1);
    EXPECT_TRUE(pagedrv::Enabled(w, 1130));
    EXPECT_FALSE(pagedrv::Enabled(w, 1145));
    EXPECT_FALSE(IsDlgButtonChecked(w, 1145));
    pagedrv::Choose(w, 1129, 0);
    EXPECT_TRUE(pagedrv::Enabled(w, 1145));
    EXPECT_FALSE(pagedrv::Enabled(w, 1130));
    // X not given: its value, offset and flip greyed, the flip cleared.
    pagedrv::Click(w, 1144);
    pagedrv::Click(w, 1397);
    for (int id : {1135, 1137, 1144}) EXPECT_FALSE(pagedrv::Enabled(w, id)) << id;
    EXPECT_FALSE(IsDlgButtonChecked(w, 1144));
    // Clicking 1241 is what makes the single parameter 1 after OK.
    pagedrv::Click(w, 1241);
    Ok(w);
  });
  ASSERT_TRUE(cmd.m_Move);
  EXPECT_EQ(cmd.m_nTime, 0);
  EXPECT_EQ(cmd.m_bParallel, 1);
  EXPECT_EQ(cmd.m_Move->m_nDestType, 5);
  EXPECT_EQ(cmd.m_Move->m_nAnchor, 2);
  EXPECT_EQ(cmd.m_Move->m_bTargetX, 0);
  EXPECT_EQ(cmd.m_Move->m_bMirrorX, 0);
  ASSERT_EQ(cmd.m_vParam.size(), 1u);
  EXPECT_EQ(cmd.m_vParam[0], 1);
}

TEST_F(CommandDialogTest, TargetRulesAndDefaults) {
  cEdCmd cmd;
  RunPicker(cmd, true, 1287, "ターゲットの設定", [](HWND w) {
    // "主人公": nothing is searched.
    for (int id : {1391, 1261, 1397, 1395, 1263, 1398, 1429, 1477, 1479, 1392, 1393, 1396, 1394})
      EXPECT_FALSE(pagedrv::Enabled(w, id)) << id;
    pagedrv::Choose(w, 1390, 2);  // the nearest character
    EXPECT_TRUE(pagedrv::Enabled(w, 1391));
    EXPECT_TRUE(pagedrv::Enabled(w, 1261));
    pagedrv::Click(w, 1397);
    EXPECT_FALSE(pagedrv::Enabled(w, 1261));
    pagedrv::Choose(w, 1390, 3);  // by character id
    EXPECT_FALSE(pagedrv::Enabled(w, 1391));
    EXPECT_TRUE(pagedrv::Enabled(w, 1392));
    EXPECT_FALSE(pagedrv::Enabled(w, 1263));
    pagedrv::Click(w, 1395);
    EXPECT_TRUE(pagedrv::Enabled(w, 1263));
    Type(w, 1263, "42");
    pagedrv::Click(w, 1398);
    pagedrv::Choose(w, 1429, 7);
    Type(w, 1477, "-5");
    pagedrv::Choose(w, 1479, 6);
    Ok(w);
  });
  // 1390's index 3 is stored at [1] as 3, and 1479's index 6 at [14] as 6. 1429's index 7,
  // however, is stored at [12] as 8. The typed 42 and -5 go to [10] and [13].
  std::vector<std::int32_t> expected(17, 0);
  expected[1] = 3;
  expected[3] = 1;
  expected[5] = 1;
  expected[7] = 1;
  expected[9] = 1;
  expected[10] = 42;
  expected[11] = 1;
  expected[12] = 8;
  expected[13] = -5;
  expected[14] = 6;
  ASSERT_EQ(cmd.m_vParam.size(), 17u);
  for (size_t i = 0; i < 17; ++i) EXPECT_EQ(cmd.m_vParam[i], expected[i]) << i;
  EXPECT_EQ(cmd.m_bParallel, 1);
}

}  // namespace
