// The shot, sword and summon command dialogs: new-command values, the
// formation and movement parameters that follow the choice, the shot
// graphic numbering shared with the game, the sword's run time and the
// summon rules.
#include "tests/editor/commands/command_fixture.h"

#include "data/palette.h"
#include "data/shot.h"
#include "editor/commands/shot_dialogs.h"
#include "editor/core/editor_bitmaps.h"

namespace {

using namespace cmdtest;

// Builds a command as if already placed: the caller's kind, time 10 and an m_Shot created with its
// defaults, ready for RunExisting; every caller here passes kind 11.
cEdCmd ShotCmd(int kind) {
  cEdCmd cmd;
  cmd.m_nKind = static_cast<std::uint8_t>(kind);
  cmd.m_nTime = 10;
  cmd.m_Shot.Create();
  return cmd;
}

// A new command opened through the picker creates its m_Shot; after OK the animation, sound,
// effect and giant values are each 1.
TEST_F(CommandDialogTest, ANewShotShowsItsDefaults) {
  cEdCmd cmd;
  const int result = RunPicker(cmd, true, 1277, "ショット", [](HWND w) {
    struct Shown {
      int id;
      const char* text;
    } shown[] = {{1036, "1"}, {1256, "3"}, {1118, "20"}, {1065, "1"}, {1113, "1"}, {1151, "間隔(hbl)"}};
    for (const Shown& s : shown) EXPECT_EQ(pagedrv::Text(w, s.id), s.text) << s.id;
    EXPECT_TRUE(IsDlgButtonChecked(w, 1149));
    EXPECT_TRUE(IsDlgButtonChecked(w, 1148));
    // The faction entry 1261 stays closed while 1148 is checked; the round-trip test below
    // unchecks 1148 and types 5 into 1261, saving m_bSameFaction 0 and m_nFaction 5.
    EXPECT_FALSE(pagedrv::Enabled(w, 1261));
    EXPECT_EQ(pagedrv::Selected(w, 1266), 0);  // "しない"
    EXPECT_EQ(pagedrv::Selected(w, 12641), 0);
    // With formation 0 only the first of the three formation parameters is open.
    EXPECT_TRUE(pagedrv::Enabled(w, 1041));
    EXPECT_FALSE(pagedrv::Enabled(w, 1042));
    EXPECT_FALSE(pagedrv::Enabled(w, 1043));
    Ok(w);
  });
  EXPECT_EQ(result, 1);
  ASSERT_TRUE(cmd.m_Shot);
  EXPECT_EQ(cmd.m_nAnime, 1);
  EXPECT_EQ(cmd.m_nSound, 1);
  EXPECT_EQ(cmd.m_Shot->m_nEffect, 1);
  EXPECT_EQ(cmd.m_Shot->m_nGiant, 1);
}

TEST_F(CommandDialogTest, FormationParametersFollowTheFormation) {
  cEdCmd cmd = ShotCmd(11);
  cmd.m_Shot->m_nFormation = 3;  // "落雷"
  cmd.m_Shot->m_nFormParam[0] = 5;
  cmd.m_Shot->m_nFormParam[1] = 7;
  cmd.m_Shot->m_nFormParam[2] = 9;
  RunExisting(cmd, "ショット", [](HWND w) {
    // The stored values show on opening.
    EXPECT_EQ(pagedrv::Text(w, 1041), "5");
    EXPECT_EQ(pagedrv::Text(w, 1042), "7");
    EXPECT_EQ(pagedrv::Text(w, 1043), "9");
    EXPECT_EQ(pagedrv::Text(w, 1152), "列の数");
    // Aim "ターゲット": the angle aim is set and fixed, the slot open.
    EXPECT_FALSE(pagedrv::Enabled(w, 1063));
    EXPECT_TRUE(IsDlgButtonChecked(w, 1063));
    EXPECT_TRUE(pagedrv::Enabled(w, 1484));
    // Choosing aim 1 in 1136 closes the slot 1484 again.
    pagedrv::Choose(w, 1136, 1);
    EXPECT_FALSE(pagedrv::Enabled(w, 1484));
    // "拡散": one parameter with its default.
    pagedrv::Choose(w, 12641, 2);
    EXPECT_EQ(pagedrv::Text(w, 1151), "角度");
    EXPECT_EQ(pagedrv::Text(w, 1041), "30");
    EXPECT_FALSE(pagedrv::Enabled(w, 1042));
    EXPECT_FALSE(pagedrv::Enabled(w, 1043));
    // Back to "落雷": its defaults, not the old values.
    pagedrv::Choose(w, 12641, 3);
    EXPECT_EQ(pagedrv::Text(w, 1041), "0");
    EXPECT_EQ(pagedrv::Text(w, 1042), "1");
    EXPECT_EQ(pagedrv::Text(w, 1043), "0");
    // "爆発": no aim, no slot, no parameters.
    pagedrv::Choose(w, 12641, 4);
    EXPECT_FALSE(pagedrv::Enabled(w, 1063));
    EXPECT_FALSE(IsDlgButtonChecked(w, 1063));
    EXPECT_FALSE(pagedrv::Enabled(w, 1484));
    for (int id : {1041, 1042, 1043}) EXPECT_FALSE(pagedrv::Enabled(w, id)) << id;
    Ok(w);
  });
  // The choice of formation 4 is saved together with its reset parameter and the aim flag, which
  // was unchecked when that formation greyed 1063.
  EXPECT_EQ(cmd.m_Shot->m_nFormation, 4);
  EXPECT_EQ(cmd.m_Shot->m_nFormParam[1], 0);
  EXPECT_EQ(cmd.m_Shot->m_bAimAtTarget, 0);
}

TEST_F(CommandDialogTest, ShotMovementParametersFollowTheMovement) {
  cEdCmd cmd = ShotCmd(11);
  RunExisting(cmd, "ショット", [](HWND w) {
    pagedrv::Choose(w, 1265, 8);  // "ウェーブ"
    EXPECT_EQ(pagedrv::Text(w, 1154), "波の最大(hbl)");
    EXPECT_EQ(pagedrv::Text(w, 1155), "波の速度");
    EXPECT_EQ(pagedrv::Text(w, 1156), "開始角度");
    EXPECT_EQ(pagedrv::Text(w, 1044), "4");
    EXPECT_FALSE(pagedrv::Enabled(w, 1483));
    // The angle is clamped while typing, before OK: 400 shows as 359 at once.
    Type(w, 1060, "400");  // beyond 0..359
    EXPECT_EQ(pagedrv::Text(w, 1060), "359");
    pagedrv::Choose(w, 1265, 6);  // "ターゲットへ誘導"
    EXPECT_TRUE(pagedrv::Enabled(w, 1483));
    // Movement 6 puts 999 into 1058, and that value is saved as m_nTrajParam[1].
    EXPECT_EQ(pagedrv::Text(w, 1058), "999");
    EXPECT_FALSE(pagedrv::Enabled(w, 1060));
    Ok(w);
  });
  EXPECT_EQ(cmd.m_Shot->m_nTrajectory, 6);
  EXPECT_EQ(cmd.m_Shot->m_nTrajParam[1], 999);
}

// For six numbers covering the first and last chip and the column boundaries, checks the chooser
// cell, the number stored and the preview pixel against the chip the game would draw.
TEST_F(CommandDialogTest, ShotGraphicNumbersAreTheChipsTheGameDraws) {
  // A shot picture whose 16 x 16 chips are told apart by colour, and the
  // chooser's sheet composed from it as the project load does.
  auto colour = [](int n) { return RGB(n * 2, 255 - n, 40); };
  auto pixel = [](COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  };
  cGdiSurface& picture = g_aEditorBitmaps[kBmpShot].surface;
  cGdiSurface& sheet = g_aEditorBitmaps[kBmpSheetShot].surface;
  // 128 x 480 holds 4 column pairs of 32 px by 30 rows of 16 px, which is the 120 chips.
  ASSERT_TRUE(picture.Create(128, 480, 32, 0));
  ASSERT_TRUE(sheet.Create(256, 480, 32, 0));
  // Each chip is painted as 16 lines of 16 px at (px, py); for n = 61, px = 32 * 2 = 64 and py =
  // 16 * 1 = 16.
  for (int n = 0; n < 120; ++n) {
    // The game draws stored number n from column pair n / 30, row n % 30.
    const int px = 32 * (n / 30), py = 16 * (n % 30);
    EXPECT_EQ(ShotGraphicSource(n).x, px);
    EXPECT_EQ(ShotGraphicSource(n).y, py);
    picture.SetPen(PS_SOLID, 1, colour(n));
    for (int row = 0; row < 16; ++row) picture.Line(px, py + row, px + 16, py + row);
  }
  picture.ReleasePen();
  ComposeChooserSheets();
  // The chooser cells are 32 px, 15 to a column; n = 61 sits in column 4, row 1, and is sampled
  // and clicked at its centre (144, 48).
  for (int n : {0, 1, 29, 30, 61, 119}) {
    cEdCmd cmd = ShotCmd(11);
    // 5 is outside the list, so the stored graphic has to change in every case.
    cmd.m_Shot->m_nGraphic = 5;
    std::uint32_t shown = 0;
    // Three script steps are queued before the picker runs: open the chooser through command 1446,
    // check and click cell n, then read back the number and the preview and press OK.
    windriver::Script([] {
      HWND w = windriver::FindTopWindow("ショット");
      ASSERT_NE(w, nullptr);
      pagedrv::Command(w, 1446);
    });
    windriver::Script([&, n] {
      HWND chooser = windriver::FindTopWindow("グラフィック");
      ASSERT_NE(chooser, nullptr);
      // Cell n of the chooser shows chip n.
      EXPECT_EQ(windriver::PixelAt(GetDlgItem(chooser, 1006), (n / 15) * 32 + 16, (n % 15) * 32 + 16), pixel(colour(n)))
          << n;
      windriver::Click(chooser, (n / 15) * 32 + 16, (n % 15) * 32 + 16);
    });
    windriver::Script([&] {
      HWND w = windriver::FindTopWindow("ショット");
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(pagedrv::Text(w, 1036), std::to_string(n));
      // Pending messages are let run before the preview 1070 is sampled at (8, 8).
      windriver::Pump();
      shown = windriver::PixelAt(GetDlgItem(w, 1070), 8, 8);
      // A screenshot is saved for one case only.
      if (n == 61) pagedrv::Shot(w, "shot_graphic.png");
      Ok(w);
    });
    // RunCommandPicker is called directly here so the script set above drives it; ClearScript
    // afterwards drops any step left over from this case.
    cEditContext ctx{&cmd, 0, 0};
    cCommandDialog* slot = nullptr;
    EXPECT_EQ(RunCommandPicker(slot, nullptr, ctx, nullptr, nullptr, 1, nullptr), 1);
    windriver::ClearScript();
    EXPECT_EQ(cmd.m_Shot->m_nGraphic, n);
    EXPECT_EQ(shown, pixel(colour(n))) << n;
  }
  // The two surfaces live in the global g_aEditorBitmaps, so they are released before the test
  // ends.
  picture.Release();
  sheet.Release();
}

TEST_F(CommandDialogTest, ShotFieldsRoundTripThroughTheDialog) {
  cEdCmd cmd = ShotCmd(11);
  RunExisting(cmd, "ショット", [](HWND w) {
    Type(w, 1069, "12");
    Type(w, 1130, "-45");
    // Values outside the ranges are clamped on the way in: 200 becomes 180 for the spread and
    // -1234567 becomes -999999 for the power.
    Type(w, 11135, "200");  // beyond 180
    Type(w, 1259, "3");
    Type(w, 1040, "16");
    Type(w, 1050, "-2");
    pagedrv::Click(w, 1148);
    Type(w, 1261, "5");
    // The giant list is stored one above its index (3 gives 4), while the flow list below stores
    // its index as it is (26 gives 26).
    pagedrv::Choose(w, 1266, 3);
    Type(w, 1065, "-1234567");  // beyond -999999
    Type(w, 1067, "-7");
    pagedrv::Click(w, 1393);
    Type(w, 1394, "250");
    pagedrv::Click(w, 1146);
    Type(w, 1124, "4");
    pagedrv::Click(w, 1160);
    pagedrv::Choose(w, 1231, 26);
    Ok(w);
  });
  // The expected command is a fresh ShotCmd(11) with only the typed fields changed, and both are
  // compared through Saved, so any other field the dialog alters makes the test fail.
  cEdCmd expected = ShotCmd(11);
  cEdShot& s = *expected.m_Shot;
  s.m_nCount = 12;
  s.m_nAngle = -45;
  s.m_nSpread = 180;
  s.m_nCloneCount = 3;
  s.m_nOffsetX = 16;
  s.m_nOffsetYClone = -2;
  s.m_bSameFaction = 0;
  s.m_nFaction = 5;
  s.m_nGiant = 4;
  s.m_nPower = -999999;
  s.m_nImpact = -7;
  s.m_bLifetime = 1;
  s.m_nLifetime = 250;
  s.m_bVanishByShot = 1;
  s.m_nVanishValue = 4;
  s.m_bAttack = 1;
  s.m_nFlowId = 26;
  EXPECT_EQ(Saved(cmd), Saved(expected));
}

// The run time is the sum of the chosen type's position times: type 1 gives 3 + 4 + 5 = 12, type 2
// gives 12000, capped at 9999, and type 0, with no positions, gives 1.
TEST_F(CommandDialogTest, TheSwordTakesItsRunTimeFromTheSwordType) {
  // Three sword types, each with its positions cleared; type 0 keeps none.
  g_Database.m_vecSwordType.resize(3);
  for (auto& type : g_Database.m_vecSwordType) type.m_vecPos.clear();
  for (int t : {3, 4, 5}) {
    g_Database.m_vecSwordType[1].m_vecPos.emplace_back();
    g_Database.m_vecSwordType[1].m_vecPos.back().m_nTime = t;
  }
  for (int t : {6000, 6000}) {
    g_Database.m_vecSwordType[2].m_vecPos.emplace_back();
    g_Database.m_vecSwordType[2].m_vecPos.back().m_nTime = t;
  }
  struct Case {
    int type;
    const char* shown;
    std::int16_t stored;
  } cases[] = {{1, "12", 12}, {2, "9999", 9999}, {0, "1", 1}};
  for (const Case& c : cases) {
    cEdCmd cmd;
    RunPicker(cmd, true, 1278, "ソード", [&](HWND w) {
      EXPECT_EQ(pagedrv::Text(w, 1065), "10");
      EXPECT_TRUE(IsDlgButtonChecked(w, 1148));
      EXPECT_FALSE(pagedrv::Enabled(w, 1261));
      EXPECT_FALSE(pagedrv::Enabled(w, 12640));
      EXPECT_FALSE(pagedrv::Enabled(w, 1231));
      pagedrv::Choose(w, 1221, c.type);
      EXPECT_EQ(pagedrv::Text(w, 1113), c.shown);
      // The flow choice 1231 opens only after 1160 is clicked.
      pagedrv::Click(w, 1160);
      EXPECT_TRUE(pagedrv::Enabled(w, 1231));
      Ok(w);
    });
    EXPECT_EQ(cmd.m_nTime, c.stored) << c.type;
    // The chosen sword type is saved as the trajectory, and the power keeps the 10 shown on
    // opening.
    EXPECT_EQ(cmd.m_Shot->m_nTrajectory, c.type);
    EXPECT_EQ(cmd.m_Shot->m_nPower, 10);
  }
  g_Database.m_vecSwordType.clear();
}

TEST_F(CommandDialogTest, SummonDialogsFollowTheirRules) {
  // The common palette gets three blocks and three characters; in both dialogs the summon index
  // comes out 1 without being chosen.
  g_CommonPalette.m_vBlock.resize(3);
  g_CommonPalette.m_vChara.resize(3);
  cEdCmd block;
  RunPicker(block, true, 1279, "ブロック召喚", [](HWND w) {
    EXPECT_EQ(pagedrv::Selected(w, 1129), 0);
    EXPECT_TRUE(IsDlgButtonChecked(w, 1057));
    EXPECT_FALSE(IsDlgButtonChecked(w, 1054));
    EXPECT_TRUE(IsDlgButtonChecked(w, 1053));
    EXPECT_EQ(pagedrv::Text(w, 1151), "間隔(hbl)");
    // Summon mode 1 greys these four controls; the mode is saved as 1.
    pagedrv::Choose(w, 1129, 1);  // "ブロックを消す"
    for (int id : {1379, 1385, 1054, 1057}) EXPECT_FALSE(pagedrv::Enabled(w, id)) << id;
    pagedrv::Choose(w, 12641, 3);
    EXPECT_TRUE(pagedrv::Enabled(w, 1136));
    EXPECT_TRUE(pagedrv::Enabled(w, 1484));
    EXPECT_EQ(pagedrv::Text(w, 1152), "列の数");
    Ok(w);
  });
  EXPECT_EQ(block.m_Shot->m_nBlockSummonMode, 1);
  EXPECT_EQ(block.m_Shot->m_nSummonIndex, 1);

  cEdCmd chara;
  RunPicker(chara, true, 1280, "キャラ召喚", [](HWND w) {
    EXPECT_TRUE(IsDlgButtonChecked(w, 1393));
    EXPECT_EQ(pagedrv::Text(w, 1394), "100");
    EXPECT_TRUE(IsDlgButtonChecked(w, 1381));
    EXPECT_FALSE(pagedrv::Enabled(w, 1261));
    // Faction mode 2 opens the faction entry 1261 and is saved as m_nSummonFactionMode 2.
    pagedrv::Choose(w, 1129, 2);
    EXPECT_TRUE(pagedrv::Enabled(w, 1261));
    pagedrv::Choose(w, 12641, 3);
    pagedrv::Choose(w, 1136, 1);
    EXPECT_FALSE(pagedrv::Enabled(w, 1484));
    // Formations 2 and 4 load their own first-parameter defaults, 30 and 0; formation 4 is saved.
    pagedrv::Choose(w, 12641, 2);
    EXPECT_EQ(pagedrv::Text(w, 1041), "30");
    pagedrv::Choose(w, 12641, 4);
    EXPECT_EQ(pagedrv::Text(w, 1041), "0");
    Ok(w);
  });
  EXPECT_EQ(chara.m_Shot->m_nSummonFactionMode, 2);
  EXPECT_EQ(chara.m_Shot->m_nFormation, 4);
  EXPECT_EQ(chara.m_Shot->m_nSummonIndex, 1);
  // The palettes are global, so they are emptied for the tests that follow.
  g_CommonPalette.m_vBlock.clear();
  g_CommonPalette.m_vChara.clear();
}

}  // namespace
