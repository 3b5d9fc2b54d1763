/*
 * Defines the option tables declared in the header, each ended by an empty text, and the status
 * tables with their value and operand ranges. OptionCount walks a table to its end marker. The
 * flag rows copy their options from the plain tables: the character flags during static
 * initialization through a lambda, and the scroll flags only when InitScrollFlagDescs is called.
 * OperandStatusRow maps any out-of-range status number to row 0 instead of indexing past the
 * table.
 */
#include "data/option_tables.h"

// Counts texts until a null pointer or an empty text, whichever comes first. For FlowIdNames this
// gives 27 ("-" and A to Z), so the valid stored values are 0 to 26.
int OptionCount(const char* const* table) {
  int n = 0;
  while (table[n] && table[n][0] != '\0') ++n;
  return n;
}

// ---- flows ------------------------------------------------------------------------

const char* const FlowIdNames[] = {
    "-", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", ""};

// Laid out like FlowIdNames, but index 0 means every flow instead of none. A stored 0 therefore
// reads differently depending on which table the setting uses.
const char* const FlowIdOrAllNames[] = {
    "全て", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N",    "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", ""};

// Index 0 is "-" and 1 to 26 are "a" to "z". A group and a flow id with the same index differ only
// in case.
const char* const FlowGroupNames[] = {
    "-", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", ""};

// The stored trigger is the index of its text. Inserting a text anywhere but before the end marker
// would shift the meaning of every later stored trigger; the last one, index 26, is "なし".
const char* const FlowTriggerNames[] = {
    "常時",
    "ダメージを受けた時（設定値「威力」が0以外）",
    "ダメージを受けた時（受けたダメージが1以上）",
    "衝撃を受けた時（設定値「衝撃」が0以外）",
    "衝撃を受けた時（受けた衝撃が1以上か-1以下）",
    "死亡した時",
    "キャラに当たった時",
    "ブロックキャラに当たった時",
    "ブロックキャラに乗っている時",
    "ショットに当たった時",
    "アイテムに当たった時",
    "ブロックに当たった時",
    "自分の左右にブロックが当たった時",
    "自分の左にブロックが当たった時",
    "自分の右にブロックが当たった時",
    "自分の上下にブロックが当たった時",
    "自分の上にブロックが当たった時",
    "自分の下にブロックが当たった時",
    "主人公に乗られている時",
    "キャラに乗られている時",
    "アタックでダメージを与えた時（設定値「威力」が0以外）",
    "アタックでダメージを与えた時（与えたダメージが1以上）",
    "アタックで衝撃を与えた時（設定値「衝撃」が0以外）",
    "アタックで衝撃を与えた時（与えた衝撃が1以上か-1以下）",
    "アタックを当てた時",
    "ステージ開始前",
    "なし（フローの操作コマンドで実行）",
    ""};

const char* const FlowOpOwnerNames[] = {"自分", "ターゲット1", "ターゲット2", "ターゲット3",
                                        "ターゲット4", ""};
const char* const FlowOpNames[] = {"開始", "終了", "一時停止", "再開", "削除", "永久停止", ""};
// Of the three choices, only index 2 names flows by an id.
const char* const FlowOpTargetNames[] = {"このフロー", "このフロー以外全て", "指定IDのフロー", ""};

// ---- subjects, operands and variables -----------------------------------------------

const char* const SelfTargetNames[] = {"自分", "ターゲット1", "ターゲット2", "ターゲット3",
                                       "ターゲット4", ""};
// The Self/Hero pairs differ only by a trailing "システム" at index 5. Indices 0 to 4 mean the same
// subjects in both tables, and 5 is valid only in the tables that end with "システム".
const char* const SelfTargetSystemNames[] = {"自分",        "ターゲット1", "ターゲット2",
                                             "ターゲット3", "ターゲット4", "システム", ""};
const char* const HeroTargetNames[] = {"主人公", "ターゲット1", "ターゲット2", "ターゲット3",
                                       "ターゲット4", ""};
const char* const HeroTargetSystemNames[] = {"主人公",      "ターゲット1", "ターゲット2",
                                             "ターゲット3", "ターゲット4", "システム", ""};
const char* const StatusSourceNames[] = {"ステータス", "変数", "フロー変数", ""};
// Each short table is its full table without the last option, so every short index means the same
// option in both. Only the last full index has no short counterpart: 2 here, 4 for the operands.
const char* const StatusSourceShortNames[] = {"ステータス", "変数", ""};
const char* const OperandNames[] = {"定数", "乱数", "ステータス", "変数", "フロー変数", ""};
const char* const OperandShortNames[] = {"定数", "乱数", "ステータス", "変数", ""};
const char* const VarScopeNames[] = {"コモン変数", "ステージ変数", ""};
const char* const FlowVarNames[] = {"フロー変数A", "フロー変数B", ""};
const char* const CalcModeNames[] = {"通常の計算", "最大値に対する％で指定", "現在値に対する％で指定",
                                     ""};
const char* const CoordTypeNames[] = {"相対座標", "絶対座標", "画面座標", ""};
// A single option, so the only valid value is 0. The flag "消滅" below uses it with range 0 to 0.
const char* const OnOnlyNames[] = {"ON", ""};
const char* const CharaStateNames[] = {"左向き", "右向き", "ブロックに乗っている(ブロックキャラも含む)",
                                       "画面内にいる", "存在している", ""};

// ---- key conditions -------------------------------------------------------------------

const char* const KeyJudgeNames[] = {"全てのキーが真なら成立", "1つ以上のキーが真なら成立",
                                     "1つだけキーが真なら成立", ""};
const char* const KeyStateNames[] = {"--", "押", "離", ""};

// ---- command parameters -----------------------------------------------------------------

const char* const StageClearModeNames[] = {"次のステージへ", "番号で指定", "パスで指定", "ワールドクリア",
                                           ""};
const char* const ClearFacingNames[] = {"左向き", "右向き", "ステージクリア時の向きと同じ", ""};
const char* const MessagePosNames[] = {"画面中央に表示",
                                       "自分の上に表示",
                                       "自分の下に表示",
                                       "自分の中心に表示",
                                       "主人公の上に表示",
                                       "主人公の下に表示",
                                       "主人公の中心に表示",
                                       "画面座標で指定（左上を指定）",
                                       "画面座標で指定（中心を指定）",
                                       "ステージ座標で指定（左上を指定）",
                                       "ステージ座標で指定（中心を指定）",
                                       ""};
const char* const MessageDurationNames[] = {"進行キーが押されるまで表示", "ステージ終了まで表示",
                                            "時間で指定", ""};
// The seventh text ends with an ASCII parenthesis.
const char* const TargetChoiceNames[] = {"主人公",
                                         "自分",
                                         "最も近いキャラ",
                                         "キャラ（キャラIDで指定）",
                                         "親キャラ（自分を召喚したキャラ）",
                                         "子キャラ（最後に召喚したキャラ）",
                                         "子キャラ（条件付き。後で召喚したキャラ優先)",
                                         "ターゲット1",
                                         "ターゲット2",
                                         "ターゲット3",
                                         "ターゲット4",
                                         ""};
const char* const TargetRangeNames[] = {"全範囲（画面内のキャラ優先）", "全範囲", "画面内", ""};
const char* const TargetNoneNames[] = {"ターゲット無し", "ターゲットを変更しない", ""};
const char* const VanishScopeNames[] = {"キャラ",
                                        "ショット",
                                        "子以下のキャラ",
                                        "子のショット",
                                        "子以下のキャラと子以下のショット",
                                        "子以下のキャラと孫以下のショット",
                                        ""};
const char* const VanishRangeNames[] = {"画面内", "全範囲", ""};
const char* const PaletteNames[] = {"コモンパレット", "ステージパレット", ""};
const char* const CommonPaletteOnlyNames[] = {"コモンパレット", ""};
const char* const DisplayPosNames[] = {"画面中央に表示",
                                       "キャラの中心に表示",
                                       "主人公の中心に表示",
                                       "画面座標で指定（左上を指定）",
                                       "画面座標で指定（中心を指定）",
                                       "ステージ座標で指定（左上を指定）",
                                       "ステージ座標で指定（中心を指定）",
                                       ""};
const char* const PictureDurationNames[] = {"進行キーが押されるまで表示", "ステージ終了まで表示",
                                            "時間で指定", ""};
const char* const EffectRunModeNames[] = {"通常実行", "反転実行", "往復実行", ""};
const char* const ShowHideNames[] = {"表示", "非表示", "反転(表示⇔非表示)", ""};
const char* const VarScope3Names[] = {"コモン変数", "ステージ変数", "キャラ変数", ""};

// ---- settings of blocks, characters and the stage ---------------------------------------

const char* const OnOffNames[] = {"OFF", "ON", ""};
// Values 0 to 3 match the range of the "飛行" flag row built below.
const char* const FlyingNames[] = {"OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)",
                                   "ON (ブロックに当たると即死)", ""};
const char* const InvincibleNames[] = {"OFF", "ON (ショットが当たる)", "ON (ショットがすり抜ける)", ""};
// Ten options, from index 0 "しない" to index 9 "×100". A stored value is index + 1, which matches
// the "巨大化" row's range 1 to 10 and default 1. For example, a stored 3 shows "×9".
const char* const GiantNames[] = {"しない", "×4",  "×9",  "×16", "×25", "×36",
                                  "×49",   "×64", "×81", "×100", ""};
const char* const ScrollModeNames[] = {"主人公の位置に合わせてスクロール", "オートスクロール", ""};

// ---- statuses ------------------------------------------------------------------------------

const cStatusDesc CharaStatusDescs[kCharaStatusCount] = {
    {"キャラ変数", -999999, 999999, -999999, 999999, 0, 0, 1},
    {"HP", 0, 999999, -999999, 999999, 0, 1, 1},
    {"SP", 0, 999999, -999999, 999999, 0, 1, 1},
    {"最大HP", 0, 999999, -999999, 999999, 0, 0, 1},
    {"最大SP", 0, 999999, -999999, 999999, 0, 0, 1},
    {"キャラID", 0, 99, -99, 99, 0, 0, 0},
    {"X座標", -16384, 16384, -16384, 16384, 0, 0, 0},
    {"Y座標", -16384, 16384, -16384, 16384, 0, 0, 0},
    {"Z座標", 0, 8, -8, 8, 0, 0, 0},
    {"マーク番号", 0, 119, -121, 119, 0, 0, 0},
    {"視界範囲(hbl)", 0, 40, -40, 40, 0, 0, 1},
    {"体当たりの威力", -999999, 999999, -999999, 999999, 0, 0, 1},
    {"体当たりの衝撃", -20, 20, -20, 20, 0, 0, 1},
    {"防御力", 0, 999999, -999999, 999999, 0, 0, 1},
    {"衝撃耐性", 0, 20, -20, 20, 0, 0, 1},
    {"止まりやすさ", 0, 200, -200, 200, 0, 0, 1},
    {"倒したら獲得するスコア", -999999, 999999, -999999, 999999, 0, 0, 1},
};

// The bounds check turns a negative or too large number into row 0, "キャラ変数", whose operand range
// of -999999 to 999999 is the widest in the table. Both 17 and -1 give row 0.
const cStatusDesc& OperandStatusRow(int status) {
  return CharaStatusDescs[status >= 0 && status < kCharaStatusCount ? status : 0];
}

// The columns are in the same order as the character rows. None of the five rows offers "％で指定" in
// conditions; all of them offer it in the status operation.
const cStatusDesc SystemStatusDescs[kSystemStatusCount] = {
    {"時間", 0, 999, -999, 999, 0, 0, 1},
    {"横スクロール速度", -480, 480, -480, 480, 0, 0, 1},
    {"縦スクロール速度", -480, 480, -480, 480, 0, 0, 1},
    {"スコア", 0, 999999, -999999, 999999, 0, 0, 1},
    {"残り人数", 0, 99, -99, 99, 0, 0, 1},
};

void cStatusFlagDesc::Set(const char* label, int min, int max, int def, const char* const* options) {
  m_sLabel = label;
  m_nMin = min;
  m_nMax = max;
  m_nDefault = def;
  // The options are replaced, not appended to, so setting a row again does
  // not repeat its options.
  m_vOptions.clear();
  // Stops at a null pointer or an empty text, as OptionCount does, so the row holds exactly the
  // table's options. OnOffNames gives two, GiantNames ten.
  for (int i = 0; options[i] && StrNotEmpty(cString(options[i])); ++i) m_vOptions.push_back(options[i]);
}

// Zero-initialized storage. The lambda below fills the character flags during static
// initialization, while the scroll flags stay empty until InitScrollFlagDescs runs.
cStatusFlagDesc StatusFlagDescs[kStatusFlagCount] = {};
cStatusFlagDesc ScrollFlagDescs[kScrollFlagCount] = {};

namespace {
// The option tables above are constant data, ready before any table of this
// file is built, so the rows can copy them at start-up.
[[maybe_unused]] const bool g_bStatusFlagsBuilt = [] {
  // Range 0 to 0 with the single option "ON", so this flag can only be set.
  StatusFlagDescs[0].Set("消滅", 0, 0, 0, OnOnlyNames);
  StatusFlagDescs[1].Set("透明", 0, 1, 0, OnOffNames);
  StatusFlagDescs[2].Set("向き固定", 0, 1, 0, OnOffNames);
  StatusFlagDescs[3].Set("飛行", 0, 3, 0, FlyingNames);
  StatusFlagDescs[4].Set("無敵", 0, 2, 0, InvincibleNames);
  // The range starts at 1 because GiantNames is stored as index + 1.
  StatusFlagDescs[5].Set("巨大化", 1, 10, 1, GiantNames);
  StatusFlagDescs[6].Set("オートスクロールとシンクロ", 0, 1, 0, OnOffNames);
  // The returned value exists only so that the lambda runs once, at start-up.
  return true;
}();
}  // namespace

// Set replaces the options instead of appending, so calling this more than once leaves the same
// two rows.
void InitScrollFlagDescs() {
  ScrollFlagDescs[0].Set("横スクロール", 0, 1, 0, ScrollModeNames);
  ScrollFlagDescs[1].Set("縦スクロール", 0, 1, 0, ScrollModeNames);
}
