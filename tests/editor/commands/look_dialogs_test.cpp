// The graphic, animation, effect, item, sound and music command dialogs:
// what a new command holds after OK, and the rules of the graphic and the
// effect dialogs.
#include "tests/editor/commands/command_fixture.h"

#include "data/palette.h"

namespace {

using namespace cmdtest;

TEST_F(CommandDialogTest, NewListCommandsTakeTheirDefaults) {
  g_Database.m_vecEffect.resize(3);
  g_Database.m_vecSound.resize(3);
  g_Database.m_vecBgm.resize(3);
  g_Database.m_vecCharaEffect.resize(3);
  g_Database.m_vecScrEffect.resize(3);
  g_Database.m_vecAnimeSet.resize(2);
  g_CommonPalette.m_vItem.resize(3);
  struct Case {
    WORD button;
    const char* caption;
    std::vector<std::int32_t> params;
  } cases[] = {
      {1291, "アイテムの取得", {0, 1}},
      {1292, "グラフィックの変更", {1, 1, 0}},
      {1293, "基本アニメセットの変更", {0}},
      {1294, "アニメの実行", {1, 0}},
      {1295, "エフェクトの実行", {1, 0, 0, 0, 0, 0, 1, 100, 0, 0}},
      {1296, "キャラエフェクトの実行", {1, 0, 0}},
      {1297, "画面エフェクトの実行", {1, 0, 0}},
      {1302, "効果音の再生", {1}},
      {1303, "BGMの再生", {1, 0}},
  };
  for (const Case& c : cases) {
    cEdCmd cmd;
    EXPECT_EQ(RunPicker(cmd, true, c.button, c.caption, [](HWND w) { Ok(w); }), 1) << c.caption;
    EXPECT_EQ(cmd.m_nTime, 0) << c.caption;
    EXPECT_EQ(cmd.m_bParallel, 1) << c.caption;
    ASSERT_EQ(cmd.m_vParam.size(), c.params.size()) << c.caption;
    for (size_t i = 0; i < c.params.size(); ++i) EXPECT_EQ(cmd.m_vParam[i], c.params[i]) << c.caption << " " << i;
  }
  g_Database.m_vecEffect.clear();
  g_Database.m_vecSound.clear();
  g_Database.m_vecBgm.clear();
  g_Database.m_vecCharaEffect.clear();
  g_Database.m_vecScrEffect.clear();
  g_Database.m_vecAnimeSet.clear();
  g_CommonPalette.m_vItem.clear();
}

TEST_F(CommandDialogTest, GraphicRangesFollowTheKind) {
  g_Database.m_vecCharaExcBmp.resize(5);
  cEdCmd cmd;
  RunPicker(cmd, true, 1292, "グラフィックの変更", [](HWND w) {
    EXPECT_TRUE(pagedrv::Enabled(w, 1038));
    EXPECT_TRUE(pagedrv::Enabled(w, 1446));
    Type(w, 1038, "50");
    EXPECT_EQ(pagedrv::Text(w, 1038), "19");
    pagedrv::Choose(w, 1254, 4);  // "専用bmp"
    EXPECT_FALSE(pagedrv::Enabled(w, 1446));
    Type(w, 1036, "9");
    EXPECT_EQ(pagedrv::Text(w, 1036), "4");
    Type(w, 1038, "300");
    EXPECT_EQ(pagedrv::Text(w, 1038), "239");
    pagedrv::Choose(w, 1254, 0);
    EXPECT_FALSE(pagedrv::Enabled(w, 1038));
    EXPECT_TRUE(pagedrv::Enabled(w, 1446));
    Ok(w);
  });
  EXPECT_EQ(cmd.m_vParam[0], 0);
  EXPECT_EQ(cmd.m_vParam[1], 4);
  g_Database.m_vecCharaExcBmp.clear();
}

TEST_F(CommandDialogTest, EffectRulesAndTheParallelFlag) {
  g_Database.m_vecEffect.resize(3);
  cEdCmd cmd;
  RunPicker(cmd, true, 1295, "エフェクトの実行", [](HWND w) {
    EXPECT_FALSE(pagedrv::Enabled(w, 1206));
    pagedrv::Choose(w, 1232, 5);
    for (int id : {1499, 1206, 1210}) EXPECT_TRUE(pagedrv::Enabled(w, id)) << id;
    pagedrv::Choose(w, 1230, 0);  // "エフェクトの消去"
    for (int id : {1232, 1499, 1206, 1210, 1040, 1048, 1208, 1181, 1231}) EXPECT_FALSE(pagedrv::Enabled(w, id)) << id;
    pagedrv::Choose(w, 1230, 2);
    pagedrv::Click(w, 1231);
    Ok(w);
  });
  EXPECT_EQ(cmd.m_vParam[8], 1);
  EXPECT_EQ(cmd.m_bParallel, 0);
  g_Database.m_vecEffect.clear();
}

// Choosing a sound previews it in every dialog that has the sound list: the
// shot's 16-bit sound field and the sound command's 32-bit parameter alike.
// A preview looking in the wrong list of controls used to close the editor.
TEST_F(CommandDialogTest, ChoosingASoundPreviewsItWithoutClosingTheEditor) {
  g_Database.m_vecSound.resize(3);
  struct Case {
    WORD button;
    const char* caption;
    int position;  // of sound 2 in the list ("なし" first only in the shot's)
  } cases[] = {{1302, "効果音の再生", 1}, {1277, "ショット", 2}};
  for (const Case& c : cases) {
    cEdCmd cmd;
    RunPicker(cmd, true, c.button, c.caption, [&c](HWND w) {
      pagedrv::Choose(w, 1131, c.position);
      Ok(w);
    });
    EXPECT_FALSE(g_bErrorStop) << c.caption;
    EXPECT_EQ(c.button == 1302 ? cmd.m_vParam[0] : cmd.m_nSound, 2) << c.caption;
  }
  g_Database.m_vecSound.clear();
}

}  // namespace
