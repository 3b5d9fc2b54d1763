// The wait and movement command dialogs: what each writes into the command
// and its movement record, the ratio checks on OK, and the enabling rules.
#include "tests/editor/commands/command_fixture.h"

#include "editor/commands/move_dialogs.h"

namespace {

using namespace cmdtest;

// Makes `cmd` an existing movement command of `kind` with a default record.
cEdCmd MoveCmd(int kind) {
  cEdCmd cmd;
  cmd.m_nKind = static_cast<std::uint8_t>(kind);
  // Time 10 is the value the refused and cancelled cases below expect to find unchanged after the
  // dialog closes.
  cmd.m_nTime = 10;
  cmd.m_Move.Create();
  return cmd;
}

// For kinds 1 to 8 the dialog is found by its table name, 99 is typed and the dialog cancelled.
// Saved must match before and after, so no field may be written before OK.
TEST_F(CommandDialogTest, EachMovementDialogLooksRightAndCancelsUntouched) {
  for (int kind = 1; kind <= 8; ++kind) {
    cEdCmd cmd = MoveCmd(kind);
    const auto before = Saved(cmd);
    const std::string name = "command_" + std::to_string(kind) + ".png";
    EXPECT_EQ(RunExisting(cmd, CmdKindTable[kind].m_szName,
                          [&](HWND w) {
                            pagedrv::Shot(w, name.c_str());
                            Type(w, 1113, "99");
                            Cancel(w);
                          }),
              0);
    EXPECT_EQ(Saved(cmd), before) << kind;
  }
}

TEST_F(CommandDialogTest, NewMovementCommandsShowTheirDefaults) {
  struct Case {
    WORD button;
    const char* caption;
    std::vector<std::pair<int, const char*>> shown;
  } cases[] = {
      {1270, "円移動", {{1118, "20"}, {1382, "0"}, {1124, "360"}, {1183, "6"}, {1113, "1"}}},
      {1272, "誘導移動", {{1169, "0"}, {1139, "200"}, {1113, "1"}, {1118, "10"}}},
      {1268, "直線移動", {{1139, "200"}, {1141, "1.0"}}},
  };
  for (const Case& c : cases) {
    cEdCmd cmd;
    RunPicker(cmd, true, c.button, c.caption, [&](HWND w) {
      for (const auto& [id, text] : c.shown) EXPECT_EQ(pagedrv::Text(w, id), text) << c.caption << " " << id;
      if (c.button == 1270) {
        EXPECT_EQ(pagedrv::Selected(w, 1126), 1);
        EXPECT_FALSE(pagedrv::Enabled(w, 1113));
        EXPECT_TRUE(pagedrv::Enabled(w, 1118));
      }
      Ok(w);
    });
    // Only the shown text is checked for each dialog; after OK each new command must also carry a
    // movement record.
    ASSERT_TRUE(cmd.m_Move) << c.caption;
  }
}

TEST_F(CommandDialogTest, TheSpeedRatioRefusesOkBelowATenth) {
  struct Case {
    const char* speed;
    const char* distance;
    int unit;  // 0 hbl, 1 dot
    bool accepted;
  } cases[] = {{"0", "5", 0, false},  {"200", "1", 1, false}, {"200", "20", 1, true},
               {"-200", "20", 1, true}, {"10", "1", 0, true}};
  for (const Case& c : cases) {
    cEdCmd cmd = MoveCmd(2);
    const auto before = Saved(cmd);
    // g_boxes collects the message boxes shown, so it is cleared for each case to see only its
    // own.
    g_boxes.clear();
    std::string ratio;
    const int result = RunExisting(cmd, "直線移動", [&](HWND w) {
      pagedrv::Choose(w, 1126, 2);
      Type(w, 1118, c.speed);
      pagedrv::Choose(w, 1131, c.unit);
      Type(w, 1122, c.distance);
      ratio = pagedrv::Text(w, 1440);
      Ok(w);
      // On a refused OK the error box appears and the dialog stays up, so the lambda must cancel
      // it itself. The command then matches its saved form.
      if (!c.accepted) {
        EXPECT_NE(windriver::FindTopWindow("直線移動"), nullptr);
        Cancel(w);
      }
    });
    EXPECT_EQ(result, c.accepted ? 1 : 0) << c.speed << "/" << c.distance;
    if (c.accepted) {
      EXPECT_TRUE(g_boxes.empty());
      EXPECT_EQ(cmd.m_Move->m_nTimeType, 2);
      EXPECT_EQ(cmd.m_Move->m_nDistanceUnit, c.unit);
    } else {
      ASSERT_EQ(g_boxes.size(), 1u);
      EXPECT_EQ(g_boxes[0].text, "「距離÷速度」を0.10以上、または-0.10以下にして下さい！");
      EXPECT_EQ(g_boxes[0].caption, "エラー");
      EXPECT_EQ(Saved(cmd), before);
    }
  }
  // The live text follows the typing.
  cEdCmd cmd = MoveCmd(2);
  RunExisting(cmd, "直線移動", [](HWND w) {
    pagedrv::Choose(w, 1126, 2);
    pagedrv::Choose(w, 1131, 1);
    Type(w, 1118, "200");
    Type(w, 1122, "20");
    EXPECT_EQ(pagedrv::Text(w, 1440), "距離(dot)÷速度　＝　0.10 (※分身は無視)");
    EXPECT_EQ(pagedrv::Text(w, 1441), "※距離(dot)÷速度を0.10以上(-0.10以下)にすること");
    Cancel(w);
  });
}

TEST_F(CommandDialogTest, TheTimeRatioAsksBeyondSixHundred) {
  struct Case {
    const char* time;
    int answer;
    bool asked, stored;
    const char* text;
  } cases[] = {{"1", IDYES, true, true, "距離(dot)÷時間　＝　1024.0 (※分身は無視)"},
               {"1", IDNO, true, false, "距離(dot)÷時間　＝　1024.0 (※分身は無視)"},
               {"2", IDNO, false, true, "距離(dot)÷時間　＝　512.0 (※分身は無視)"}};
  for (const Case& c : cases) {
    cEdCmd cmd = MoveCmd(3);
    g_boxes.clear();
    // g_answer is what the warning box returns. Yes stores the time, while No leaves the dialog
    // open to be cancelled, so the time stays 10.
    g_answer = c.answer;
    const int result = RunExisting(cmd, "地上折り返し移動", [&](HWND w) {
      pagedrv::Choose(w, 1126, 1);
      Type(w, 1113, c.time);
      Type(w, 1122, "64");
      EXPECT_EQ(pagedrv::Text(w, 1440), c.text);
      Ok(w);
      if (!c.stored) Cancel(w);
    });
    EXPECT_EQ(result, c.stored ? 1 : 0) << c.time;
    EXPECT_EQ(g_boxes.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(g_boxes[0].caption, "警告");
    }
    EXPECT_EQ(cmd.m_nTime, c.stored ? std::atoi(c.time) : 10);
  }
}

// Mode 0 of 1126 hides both ratio lines and greys the distance. As a result, speed 0, which mode 2
// refused above, is stored here with no box.
TEST_F(CommandDialogTest, TimeAndSpeedHidesTheRatioAndStoresWithoutATest) {
  cEdCmd cmd = MoveCmd(5);
  const int result = RunExisting(cmd, "突撃移動", [](HWND w) {
    pagedrv::Choose(w, 1126, 0);
    Type(w, 1118, "0");
    EXPECT_FALSE(pagedrv::Visible(w, 1440));
    EXPECT_FALSE(pagedrv::Visible(w, 1441));
    EXPECT_FALSE(pagedrv::Enabled(w, 1122));
    EXPECT_TRUE(pagedrv::Enabled(w, 1113));
    Ok(w);
  });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(cmd.m_Move->m_nSpeed, 0);
}

TEST_F(CommandDialogTest, StraightMovementDirectionRules) {
  cEdCmd cmd = MoveCmd(2);
  // Both mirrors start at 1 so that their clearing by absolute coordinates shows in the stored
  // record.
  cmd.m_Move->m_bMirrorX = 1;
  cmd.m_Move->m_bMirrorY = 1;
  RunExisting(cmd, "直線移動", [](HWND w) {
    // Mode 0: the direction; "入力方向" turns the angle mirror off.
    EXPECT_TRUE(pagedrv::Enabled(w, 1128));
    EXPECT_FALSE(pagedrv::Enabled(w, 1129));
    EXPECT_FALSE(pagedrv::Enabled(w, 1146));
    EXPECT_TRUE(pagedrv::Enabled(w, 1150));
    pagedrv::Choose(w, 1128, 12);
    EXPECT_FALSE(pagedrv::Enabled(w, 1150));
    // Mode 1: absolute coordinates clear and disable the mirror boxes.
    pagedrv::Choose(w, 1127, 1);
    EXPECT_FALSE(pagedrv::Enabled(w, 1128));
    EXPECT_TRUE(pagedrv::Enabled(w, 1150));
    EXPECT_TRUE(pagedrv::Enabled(w, 1144));
    pagedrv::Choose(w, 1129, 2);
    EXPECT_FALSE(pagedrv::Enabled(w, 1144));
    EXPECT_FALSE(IsDlgButtonChecked(w, 1144));
    EXPECT_FALSE(IsDlgButtonChecked(w, 1145));
    // Back to relative: enabled, not checked again.
    pagedrv::Choose(w, 1129, 1);
    EXPECT_TRUE(pagedrv::Enabled(w, 1144));
    EXPECT_FALSE(IsDlgButtonChecked(w, 1144));
    // Without "目標X" its edits and mirror are off.
    pagedrv::Click(w, 1397);
    EXPECT_FALSE(pagedrv::Enabled(w, 1135));
    EXPECT_FALSE(pagedrv::Enabled(w, 1144));
    EXPECT_TRUE(pagedrv::Enabled(w, 1388));
    // Inertia off keeps its values but disables them.
    EXPECT_FALSE(pagedrv::Enabled(w, 1139));
    pagedrv::Click(w, 1143);
    EXPECT_TRUE(pagedrv::Enabled(w, 1139));
    EXPECT_TRUE(pagedrv::Enabled(w, 1141));
    // The animation is chosen only for "その他".
    EXPECT_FALSE(pagedrv::Enabled(w, 1263));
    pagedrv::Choose(w, 1264, 2);
    EXPECT_TRUE(pagedrv::Enabled(w, 1263));
    Ok(w);
  });
  // Direction 12, chosen in mode 0, is still stored after the switch to mode 1. The mirrors are 0
  // because mode 1 cleared them and nothing checked them again.
  const cEdMove& move = *cmd.m_Move;
  EXPECT_EQ(move.m_nDestType, 1);
  EXPECT_EQ(move.m_nDirection, 12);
  EXPECT_EQ(move.m_nCoordType, 1);
  EXPECT_EQ(move.m_bMirrorX, 0);
  EXPECT_EQ(move.m_bMirrorY, 0);
  EXPECT_EQ(move.m_bTargetX, 0);
  EXPECT_EQ(move.m_bInertia, 1);
  EXPECT_EQ(move.m_nAnimeType, 2);
}

TEST_F(CommandDialogTest, MovementDialogsWriteEveryField) {
  // kind, the controls to set, and the record expected after OK.
  cEdCmd cmd = MoveCmd(6);
  RunExisting(cmd, "誘導移動", [](HWND w) {
    pagedrv::Choose(w, 1126, 0);
    Type(w, 1113, "30");
    Type(w, 1115, "2");
    Type(w, 1118, "-15");
    Type(w, 1120, "3");
    pagedrv::Choose(w, 1483, 3);
    Type(w, 1135, "-4");
    Type(w, 1137, "16");
    Type(w, 1388, "5");
    Type(w, 1390, "-8");
    pagedrv::Click(w, 1144);
    pagedrv::Click(w, 1145);
    pagedrv::Click(w, 1146);
    pagedrv::Click(w, 1148);
    pagedrv::Click(w, 1399);
    Type(w, 1169, "7");
    Type(w, 1171, "2");
    pagedrv::Click(w, 1147);
    pagedrv::Click(w, 1143);
    Type(w, 1139, "150");
    Type(w, 1141, "2.5");
    pagedrv::Choose(w, 1264, 2);
    pagedrv::Choose(w, 1263, 2);
    Ok(w);
  });
  // Built from a fresh MoveCmd(6), so every field not set here keeps its default. Saved compares
  // the whole command, so a stray write anywhere fails the test.
  cEdCmd expected = MoveCmd(6);
  expected.m_nTime = 30;
  expected.m_nTimeClone = 2;
  expected.m_nAnime = 2;
  cEdMove& m = *expected.m_Move;
  m.m_nTimeType = 0;
  m.m_nSpeed = -15;
  m.m_nSpeedClone = 3;
  m.m_nTarget = 3;
  m.m_nTargetX = -4;
  m.m_nTargetDotX = 16;
  m.m_nTargetY = 5;
  m.m_nTargetDotY = -8;
  m.m_bMirrorX = 0;  // it was on in a new record; the click turned it off
  m.m_bMirrorY = 1;
  m.m_bNoMoveX = 1;
  m.m_bNoMoveY = 1;
  m.m_bKeepFacing = 1;
  m.m_nRadius = 7;
  m.m_nRadiusClone = 2;
  m.m_bNoJitter = 1;
  m.m_bInertia = 1;
  m.m_nMaxSpeed = 150;
  m.m_dTurnRate = 2.5;
  m.m_nAnimeType = 2;
  m.m_nDistance = 1;  // a new record's 0 is shown and stored inside 1..64
  EXPECT_EQ(Saved(cmd), Saved(expected));
}

TEST_F(CommandDialogTest, CircleAndStopDialogsWriteTheirFields) {
  cEdCmd circle = MoveCmd(4);
  RunExisting(circle, "円移動", [](HWND w) {
    pagedrv::Choose(w, 1126, 0);
    EXPECT_TRUE(pagedrv::Enabled(w, 1113));
    EXPECT_FALSE(pagedrv::Enabled(w, 1118));
    Type(w, 1113, "40");
    Type(w, 1382, "90");
    Type(w, 1384, "-45");
    Type(w, 1124, "450");
    Type(w, 11241, "30");
    Type(w, 1183, "25");  // beyond 20: brought into the limits
    Type(w, 1386, "-2");
    pagedrv::Choose(w, 1264, 3);
    pagedrv::Click(w, 1145);
    pagedrv::Choose(w, 1265, 1);
    Ok(w);
  });
  // The 25 typed for the radius comes back as 20, while 450 for the distance is kept as typed.
  const cEdMove& m = *circle.m_Move;
  EXPECT_EQ(circle.m_nTime, 40);
  EXPECT_EQ(m.m_nTimeType, 0);
  EXPECT_EQ(m.m_nAngle, 90);
  EXPECT_EQ(m.m_nAngleClone, -45);
  EXPECT_EQ(m.m_nDistance, 450);
  EXPECT_EQ(m.m_nDistanceClone, 30);
  EXPECT_EQ(m.m_nRadius, 20);
  EXPECT_EQ(m.m_nRadiusClone, -2);
  EXPECT_EQ(m.m_nDirection, 3);
  EXPECT_EQ(m.m_bMirrorX, 1);  // a new record's value, untouched
  EXPECT_EQ(m.m_bMirrorY, 1);
  EXPECT_EQ(m.m_nAnimeType, 1);

  cEdCmd stop;
  // The stop dialog is reached from the picker with a new command. It comes back as kind 8 with
  // the typed times, parallel 1 and a movement record.
  EXPECT_EQ(RunPicker(stop, true, 1274, "移動の無効化", [](HWND w) {
              Type(w, 1113, "12");
              Type(w, 1115, "4");
              pagedrv::Click(w, 1117);
              Ok(w);
            }),
            1);
  EXPECT_EQ(stop.m_nKind, 8);
  EXPECT_EQ(stop.m_nTime, 12);
  EXPECT_EQ(stop.m_nTimeClone, 4);
  EXPECT_EQ(stop.m_bParallel, 1);
  EXPECT_TRUE(stop.m_Move);
}

}  // namespace
