#include "data/cmd_kinds.h"

constexpr cCmdKind CmdKindTable[kCmdKindCount] = {
    {"", 0},
    {"ウエイト", 0},
    {"直線移動", 0},
    {"地上折り返し移動", 0},
    {"円移動", 0},
    {"突撃移動", 0},
    {"誘導移動", 0},
    {"画面外回避移動", 0},
    {"移動の無効化", 0},
    {"向き変更", 1},
    {"ジャンプ", 5},
    {"ショット", 0},
    {"ソード", 0},
    {"ブロック召喚", 0},
    {"キャラ召喚", 0},
    {"アイテム召喚", 0},
    {"フローの操作", 5},
    {"ステージクリア", 11},
    {"ゲームウエイト", 1},
    {"メッセージ", 21},
    {"ワープ", 1},
    {"ターゲットの設定", 17},
    {"ステータスの操作", 25},
    {"ステータスの操作2", 6},
    {"消滅", 4},
    {"アイテムの取得", 2},
    {"グラフィックの変更", 3},
    {"基本アニメセットの変更", 1},
    {"アニメの実行", 2},
    {"エフェクトの実行", 10},
    {"キャラエフェクトの実行", 3},
    {"画面エフェクトの実行", 3},
    {"ピクチャーの表示", 16},
    {"画面の色を変更", 8},
    {"背景の変更", 2},
    {"効果音の再生", 1},
    {"BGMの再生", 2},
    {"コードの実行", 0},
    {"アレンジ", 5},
    {"ループ", 2},
};

namespace {
// Item kinds 2..24 are the same commands as the character kinds 17..39, under
// the same names and with the same parameter counts ("ワープ" included: its
// one parameter is read by the warp dialog and by the game's warp).
constexpr cCmdKind Same(int itemKind) { return CmdKindTable[itemKind + kItemToCharaKind]; }
}  // namespace

constexpr cCmdKind ItemCmdKindTable[kItemCmdKindCount] = {
    {"", 0},  {"フローの変更", 2},
    Same(2),  Same(3),  Same(4),  Same(5),  Same(6),  Same(7),  Same(8),  Same(9),
    Same(10), Same(11), Same(12), Same(13), Same(14), Same(15), Same(16), Same(17),
    Same(18), Same(19), Same(20), Same(21), Same(22), Same(23), Same(24),
};
