// The command lines for what each command dialog writes: a new command made
// through the picker and its kind dialog (defaults, or a few controls set),
// then worded as the flow list and the item effect list show it.
#include "tests/editor/commands/command_fixture.h"

#include "editor/commands/item_commands.h"
#include "editor/flow/cmd_describe.h"
#include "tests/editor/flow/wording_fixture.h"

namespace {

using namespace cmdtest;

// Words the command with the given table into a cString and returns it as std::string, so
// EXPECT_EQ can compare it with a row's literal; the character test passes CharaCmdDescribers and
// the item test ItemCmdDescribers.
std::string Line(const cEdCmd& cmd, const CmdDescriber (&table)[kCmdDescriberCount]) {
  cString line;
  DescribeCmdLine(line, cmd, table);
  return line.GetStr();
}

// One dialog case: `kind` indexes the kind table for the dialog caption and gives the picker
// button through ButtonId, `what` labels the SCOPED_TRACE, and `line` is the exact wording
// expected.
struct Row {
  int kind;
  const char* what;
  Step step;  // run in the kind dialog before OK (null: OK at once)
  const char* line;
};

// Entry 1 of each common palette and common variable 1 named: the summons,
// the item get and the arrange keep their default number 1 and show its name.
void NameFirstEntries() {
  // The four lists are emptied before naming, so entry 1 is the only named entry whatever an
  // earlier test left; the fixture's TearDown puts the saved palette and variable names back.
  g_CommonPalette.m_vBlock.clear();
  g_CommonPalette.m_vChara.clear();
  g_CommonPalette.m_vItem.clear();
  g_vGValInfo.clear();
  wordingtest::Name(g_CommonPalette.m_vBlock, 1, "石");
  wordingtest::Name(g_CommonPalette.m_vChara, 1, "スライム");
  wordingtest::Name(g_CommonPalette.m_vItem, 1, "薬");
  wordingtest::Name(g_vGValInfo, 1, "体力");
}

TEST_F(CommandDialogTest, EachDialogsCommandIsWordedAsItWasWritten) {
  NameFirstEntries();
  const Row rows[] = {
      {1, "wait", [](HWND w) { Type(w, 1113, "30"); }, "30 ◆ ウエイト ◆"},
      {1, "wait in parallel", [](HWND w) { Type(w, 1113, "30"); pagedrv::Click(w, 1117); }, "P-30 ◆ ウエイト ◆"},
      {2, "straight, time and speed", nullptr, "1 ◆ 直線移動 ◆ 前 時1 速10"},
      {2, "straight, speed and distance",
       [](HWND w) {
         // Choice 2 of this list switches the straight move to speed and distance, which the row's
         // expected line shows as 速20 距5 in place of a time.
         pagedrv::Choose(w, 1126, 2);
         Type(w, 1118, "20");
         Type(w, 1122, "5");
       },
       "6.7? ◆ 直線移動 ◆ 前 速20 距5"},
      {3, "ground turn", nullptr, "1 ◆ 地上折り返し移動 ◆ 時1 速10"},
      {4, "circle", nullptr, "30.0? ◆ 円移動 ◆ 速20 角0～360"},
      {5, "charge", nullptr, "1 ◆ 突撃移動 ◆ ターゲット1 時1 速10"},
      {6, "homing", nullptr, "1 ◆ 誘導移動 ◆ ターゲット1 時1 速10"},
      {7, "avoid off screen", nullptr, "1 ◆ 画面外回避移動 ◆ 前 時1 速10"},
      {8, "stop movement", nullptr, "1 ◆ 移動の無効化 ◆"},
      {9, "facing", nullptr, "1 ◆ 向き変更 ◆ 最後にブロックが当たった方の逆を向く"},
      {10, "jump", nullptr, "P-? ◆ ジャンプ ◆ 高さ7"},
      {11, "shot", nullptr, "1 ◆ ショット ◆ 直進A 数1(0) 前 速20 威1 直進"},
      {12, "sword", nullptr, "1 ◆ ソード ◆  威10"},
      {13, "summon block", nullptr, "1 ◆ ブロック召喚 ◆ 「001 石」"},
      {14, "summon character", nullptr, "1 ◆ キャラ召喚 ◆ 「001 スライム」"},
      {15, "summon item", nullptr, "1 ◆ アイテム召喚 ◆ 「001 薬」"},
      {16, "flow operation", nullptr, "P-0 ◆ フローの操作 ◆ 自分 の このフロー を 開始"},
      {17, "stage clear", nullptr, "0 ◆ ステージクリア ◆"},
      {18, "game wait", [](HWND w) { Type(w, 1113, "45"); }, "45 ◆ ゲームウエイト ◆"},
      {19, "message", nullptr, "? ◆ メッセージ ◆ "},
      {20, "warp", nullptr, "P-0 ◆ ワープ ◆ 方向と距離で指定 前 距2"},
      {21, "target", nullptr, "P-0 ◆ ターゲットの設定 ◆ ターゲット1 を 主人公 にする"},
      {22, "status operation", nullptr, "P-0 ◆ ステータスの操作 ◆ 自分 の 「1 キャラ変数-1」を ＝ 0"},
      {23, "status operation 2", nullptr, "P-0 ◆ ステータスの操作2 ◆ 自分 の 消滅 を ON にする"},
      {24, "vanish", nullptr, "P-0 ◆ 消滅 ◆ キャラ 画面内 対象勢力0"},
      {25, "get item", nullptr, "P-0 ◆ アイテムの取得 ◆ 「001 薬」"},
      {26, "graphic", nullptr, "P-0 ◆ グラフィックの変更 ◆"},
      {27, "animation set", nullptr, "P-0 ◆ 基本アニメセットの変更 ◆ "},
      {28, "animation", nullptr, "P-0(1) ◆ アニメの実行 ◆ 歩き"},
      {29, "effect", nullptr, "P-0(1) ◆ エフェクトの実行 ◆ "},
      {30, "character effect", nullptr, "P-0(0) ◆ キャラエフェクトの実行 ◆ "},
      {31, "screen effect", nullptr, "P-0(0) ◆ 画面エフェクトの実行 ◆ "},
      {32, "picture", nullptr, "? ◆ ピクチャーの表示 ◆ "},
      {33, "screen colour", nullptr, "P-0(0) ◆ 画面の色を変更 ◆ R0 G0 B0 50%"},
      {34, "background", nullptr, "P-0 ◆ 背景の変更 ◆ 1番 を 表示"},
      {35, "sound", nullptr, "P-0 ◆ 効果音の再生 ◆ "},
      {36, "music", nullptr, "P-0 ◆ BGMの再生 ◆ "},
      {37, "code", nullptr, "P-0 ◆ コードの実行 ◆ "},
      {38, "arrange", nullptr, "P-0 ◆ アレンジ ◆ 次の 「直線移動」 の 目標X ＝ 「001 体力」"},
      {39, "loop", [](HWND w) { Type(w, 1261, "2"); Type(w, 1183, "3"); },
       "P-0 ◆ ループ ◆ 後続 3 個のコマンドを 2 回繰り返す"},
  };
  // Each row builds a fresh command through the picker: the row's button answers the picker, and
  // the kind dialog is found by its kind-table name as the caption.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    cEdCmd cmd;
    // The step is copied so that the scripted lambda holds its own Step rather than a reference
    // into `rows`.
    const Step step = row.step;
    ASSERT_EQ(RunPicker(cmd, true, cCommandDialog::ButtonId(row.kind), CmdKindTable[row.kind].m_szName,
                        [step](HWND w) {
                          if (step) step(w);
                          Ok(w);
                        }),
              1);
    // Every box shown goes through RecordBox into g_boxes, so an empty list means OK closed the
    // dialog without any box.
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(Line(cmd, CharaCmdDescribers), row.line);
  }
}

// Item commands: the item picker's kinds worded by the item effect list, the
// kind names from the item table.
TEST_F(CommandDialogTest, EachItemDialogsCommandIsWordedAsItWasWritten) {
  NameFirstEntries();
  const Row rows[] = {
      {1, "change flow", nullptr, "0 ◆ フローの変更 ◆"},
      {2, "stage clear", nullptr, "0 ◆ ステージクリア ◆"},
      {4, "message", nullptr, "? ◆ メッセージ ◆ "},
      {5, "warp", [](HWND w) { Type(w, 1122, "7"); }, "P-0 ◆ ワープ ◆ 方向と距離で指定 前 距7"},
      {24, "loop", nullptr, "P-0 ◆ ループ ◆ 後続 1 個のコマンドを 2 回繰り返す"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    cEdCmd cmd;
    const WORD button = cCommandDialog::ButtonId(row.kind);
    // The item picker is driven here instead of through RunPicker, which only runs the command
    // picker: one scripted step presses the kind's button, and the next runs in the dialog named
    // by ItemCmdKindTable.
    windriver::Script([button] { pagedrv::Command(windriver::FindTopWindow("コマンド"), button); });
    InWindow(ItemCmdKindTable[row.kind].m_szName, [step = row.step](HWND w) {
      if (step) step(w);
      Ok(w);
    });
    // The second context field marks the command as new, as in RunPicker, so the picker opens
    // instead of going straight to a kind dialog.
    cItemCommandDialog picker(nullptr, cEditContext{&cmd, 1, 0}, nullptr, nullptr, 1, nullptr);
    // 1 is returned only when the kind dialog was closed with OK, matching RunCommandPicker's
    // result in the character test.
    ASSERT_EQ(picker.DoModal(0), 1);
    windriver::ClearScript();
    // The item picker leaves its commands in the item family, and the line is then worded with the
    // item describers.
    EXPECT_EQ(cmd.m_nFamily, kCmdFamilyItem);
    EXPECT_EQ(Line(cmd, ItemCmdDescribers), row.line);
  }
}

}  // namespace
