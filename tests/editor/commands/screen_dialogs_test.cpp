// The code, arrange, loop, picture, screen-colour and background command
// dialogs: the code checked on OK, the arrangeable settings following the
// target kind, the picture's pause and parallel flag, the colour rules.
#include "tests/editor/commands/command_fixture.h"

#include "data/cmd_params.h"

namespace {

using namespace cmdtest;

// Two codes the checker should pass and one with an unclosed parenthesis that it should reject;
// each case starts from a fresh command.
TEST_F(CommandDialogTest, CodeIsStoredOnlyWhenTheCheckerAcceptsIt) {
  struct Case {
    const char* code;
    bool accepted;
  } cases[] = {{"hp = hp + 10", true}, {"C5 = rand(0,5)", true}, {"hp = (hp + 10", false}};
  for (const Case& c : cases) {
    cEdCmd cmd;
    // Cleared for each case so the check below counts only the boxes raised by this case's OK.
    g_boxes.clear();
    const int result = RunPicker(cmd, true, 1304, "コードの実行", [&](HWND w) {
      Type(w, 1377, c.code);
      Ok(w);
      // A rejected code leaves the dialog open after OK, so the script checks that it is still
      // there and cancels it, which makes the picker return 0.
      if (!c.accepted) {
        EXPECT_NE(windriver::FindTopWindow("コードの実行"), nullptr);
        Cancel(w);
      }
    });
    // Accepted code gives result 1, the code stored and no box; rejected code gives result 0,
    // empty text and at least one box.
    EXPECT_EQ(result, c.accepted ? 1 : 0) << c.code;
    EXPECT_STREQ(cmd.m_strText.GetStr(), c.accepted ? c.code : "") << c.code;
    EXPECT_EQ(g_boxes.empty(), c.accepted) << c.code;
    // The parallel flag comes out 1 whether or not the code was accepted.
    EXPECT_EQ(cmd.m_bParallel, 1);
  }
}

TEST_F(CommandDialogTest, ArrangeListsTheTargetKindsSettings) {
  // Fills CmdParamTable, whose entry for the default target kind is what the label is compared
  // against.
  InitCmdParamTable();
  cEdCmd cmd;
  RunPicker(cmd, true, 1305, "アレンジ", [](HWND w) {
    EXPECT_EQ(pagedrv::Selected(w, 1473), 1);  // "直線移動"
    EXPECT_EQ(pagedrv::Text(w, 1470), CmdParamTable[2][0].m_strLabel.GetStr());
    pagedrv::Choose(w, 1473, 0);  // "ウエイト": nothing to arrange
    EXPECT_EQ(pagedrv::Text(w, 1470), "×　非対応");
    for (int id : {1174, 1471, 1472, 1050}) EXPECT_FALSE(pagedrv::Enabled(w, id)) << id;
    pagedrv::Choose(w, 1473, 10);  // "ショット"
    for (int id : {1174, 1471, 1472}) EXPECT_TRUE(pagedrv::Enabled(w, id)) << id;
    pagedrv::Choose(w, 1471, 2);  // character variables
    EXPECT_FALSE(pagedrv::Enabled(w, 1050));
    EXPECT_EQ(pagedrv::ComboCount(w, 1472), 8);
    pagedrv::Choose(w, 1472, 7);
    Ok(w);
  });
  // Where a value comes from a list, the stored number is one above the chosen index for 1473
  // (index 10 gives 11) and 1472 (index 7 gives 8), but equal to it for 1471 (index 2 gives 2).
  ASSERT_EQ(cmd.m_vParam.size(), 5u);
  EXPECT_EQ(cmd.m_vParam[0], 11);
  EXPECT_EQ(cmd.m_vParam[3], 2);
  EXPECT_EQ(cmd.m_vParam[4], 8);

  cEdCmd loop;
  RunPicker(loop, true, 1306, "ループ", [](HWND w) {
    EXPECT_EQ(pagedrv::Text(w, 1261), "2");
    EXPECT_EQ(pagedrv::Text(w, 1183), "1");
    // Typed values above the ceilings are cut down on OK: 150 is stored as 99 and 1500 as 999.
    Type(w, 1261, "150");
    Type(w, 1183, "1500");
    Ok(w);
  });
  EXPECT_EQ(loop.m_vParam[0], 99);
  EXPECT_EQ(loop.m_vParam[1], 999);
}

TEST_F(CommandDialogTest, PicturePausesUntilTheKeyAndColourRestoresGreyTheSliders) {
  g_Database.m_vecPicture.resize(3);
  cEdCmd picture;
  RunPicker(picture, true, 1298, "ピクチャーの表示", [](HWND w) {
    EXPECT_TRUE(IsDlgButtonChecked(w, 1231));
    EXPECT_FALSE(pagedrv::Enabled(w, 1231));
    pagedrv::Choose(w, 1233, 2);
    pagedrv::Click(w, 1239);
    EXPECT_EQ(pagedrv::Text(w, 1113), "1");
    pagedrv::Click(w, 1231);  // pause off
    pagedrv::Choose(w, 1234, 0);
    for (int id : {1232, 1208, 1233, 1113, 1231}) EXPECT_FALSE(pagedrv::Enabled(w, id)) << id;
    Ok(w);
  });
  EXPECT_EQ(picture.m_vParam[10], 0);
  EXPECT_EQ(picture.m_bParallel, 1);
  EXPECT_EQ(picture.m_vParam[9], 1);

  cEdCmd colour;
  RunPicker(colour, true, 1300, "画面の色を変更", [](HWND w) {
    EXPECT_FALSE(pagedrv::Enabled(w, 1208));
    // 1208 is open only while 1248 is checked; clicking 1241 afterwards unchecks 1248 and greys
    // 1208 along with the other colour controls.
    pagedrv::Click(w, 1248);
    EXPECT_TRUE(pagedrv::Enabled(w, 1208));
    pagedrv::Click(w, 1241);
    for (int id : {1245, 1246, 1247, 1251, 1248, 1208}) EXPECT_FALSE(pagedrv::Enabled(w, id)) << id;
    EXPECT_FALSE(IsDlgButtonChecked(w, 1248));
    Ok(w);
  });
  // The values saved after that restore: 50, 1 and 0.
  EXPECT_EQ(colour.m_vParam[3], 50);
  EXPECT_EQ(colour.m_vParam[4], 1);
  EXPECT_EQ(colour.m_vParam[6], 0);
}

}  // namespace
