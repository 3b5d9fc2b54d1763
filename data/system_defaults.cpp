// The settings of a new project, and the conversion of system files written
// by older data versions into the current form.
#include <cstdint>
#include <iterator>

#include "data/system.h"

namespace {

// ---- default texts ------------------------------------------------------------------

// The description shown with the option menu, one line per entry.
const char* const kDescriptionLines[] = {
    "「手動登録」によるランキング登録はステージクリア時にF3キーを押しましょう。",
    "",
    "リプレイは自動保存の設定に関係なくF1・F2キーでも手動保存できます。",
    "F1キー:現在プレイ中のステージにおける今回のプレイを保存",
    "F2キー:現在プレイ中のステージにおける1つ前のプレイを保存",
    "",
    "「リプレイ再生順」の「ソート順＆ステージクリアのみ」では、ファイル名の最後が",
    "「_CLEAR_」となっているリプレイのみが再生対象となります。",
};

// Conversions also take single texts from here by position. Each one names its final index,
// because later steps shift earlier insertions up to the place they hold in this table.
const char* const kDefaultTerms[kTermCount] = {
    "ワールド",
    "ステージ",
    "スコア",
    "ハイスコア",
    "トータルスコア",
    "スコア",
    "残り時間",
    "クリア時間",
    "残りHP",
    "残りSP",
    "ステージに挑む",
    "やっぱりやめる",
    "セーブする",
    "やっぱりやめる",
    "オートセーブＯＮ",
    "オートセーブＯＦＦ",
    "保存先が不明です！一度は「セーブ」して下さい！",
    "タイトルへ戻る",
    "やっぱりやめる",
    "しゅうりょう",
    "つづける",
    "リトライ",
    "マップへ戻る",
    "次のリプレイへ",
    "前のリプレイへ",
    "リプレイの選択へ",
    "リトライ",
    "マップへ戻る",
    "Vキーでジャンルの切り替え",
    "スペースキーでタイトルへ戻る",
    "スペースキーで終了",
    "F3キーでランキングへ登録",
    "Cキー：ソートの切り替え",
    "Vキー：エクスプローラーで開く",
    "Aキー：ファイル情報の更新",
    "更新日時順↓（推奨）",
    "更新日時順↑",
    "ファイル名順↓",
    "ファイル名順↑",
};

// SetDefault turns each text into an entry that is offered (enabled 1).
const char* const kDefaultTitleMenu[kTitleMenuCount] = {
    "はじめから", "つづきから", "チャレンジ", "フリー", "リプレイ", "オプション", "しゅうりょう",
};
// Entry 1 is also what conversions before version 169 insert into an older map menu.
const char* const kDefaultMapMenu[kMapMenuCount] = {"セーブ", "オートセーブ", "もどる", "タイトルへ"};
// Conversions insert entries 1, 6, 7 and 8 into older option menus. Texts 6 to 8 are inserted at 5
// to 7 and reach 6 to 8 when the step for version 952 opens position 1.
const char* const kDefaultOptionMenu[kOptionMenuCount] = {
    "カラー",           "ゲームパッド",     "BGM",
    "SE",               "ランキング登録",   "ランキング登録名",
    "リプレイ自動保存", "リプレイ再生順",   "リプレイのメッセージ自動進行秒数",
    "もどる",
};
const char* const kDefaultRankingKinds[kRankingKindCount] = {
    "手動登録（登録名入力）", "手動登録（登録名固定）", "自動登録（登録名入力）", "自動登録（登録名固定）",
};
const char* const kDefaultAutoSaveKinds[kAutoSaveKindCount] = {"自動保存しない", "ステージクリア時のみ", "全て保存"};
const char* const kDefaultReplayOrderKinds[kReplayOrderKindCount] = {
    "ソート順", "ソート順＆ステージクリアのみ", "同じリプレイをリピート",
};

// When isText is set, SetDefault gives the key an empty default text and ignores number.
struct DefaultIniKey {
  const char* key;
  bool isText;
  std::uint32_t number;
};
const DefaultIniKey kDefaultIniKeys[kIniKeyCount] = {
    {"Direct3D", false, 2},      {"WindowMode", false, 0},      {"Bpp", false, 0},
    {"VSync", false, 2},         {"D3D_FontCache", false, 0},   {"DD_FontCache", false, 1},
    {"DD_VideoStretch", false, 0}, {"ShowFps", false, 1},       {"FreeStage", true, 0},
    {"English", false, 0},       {"Midi_DirectMusic", false, 1},
};
// Positions of the keys that conversions insert.
constexpr int kIniDirect3D = 0;
// These match the final layout of kDefaultIniKeys. DDVideoStretch, inserted at 4 before version
// 567, is moved to 5 and then 6 by the two inserts for version 568.
constexpr int kIniD3DFontCache = 4;
constexpr int kIniDDFontCache = 5;
constexpr int kIniDDVideoStretch = 6;
constexpr int kIniEnglish = 9;
constexpr int kIniMidiDirectMusic = 10;

struct DefaultStatusItem {
  const char* label;
  std::uint32_t digits;
};
// HP and SP show no digit count; the others show 4, 3 and 2 digits.
const DefaultStatusItem kDefaultStatusItems[kStatusItemCount] = {
    {"スコア", 4}, {"スコア", 3}, {"HP", 0}, {"SP", 0}, {"人", 2},
};

// Stock switches on by default: graphic, basic animation set, maximum HP and
// SP, body-attack power and impact, impact resistance, inertia, action.
const int kDefaultStock[] = {0, 1, 13, 14, 16, 17, 19, 20, 21};
// Reset after death by default: HP and SP left.
const int kDefaultStockReset[] = {11, 12};

constexpr std::uint32_t kDefaultFont = 60;  // "ＭＳ Ｐゴシック"
// ConvertOlder restores this before version 670, and KeepInRange restores it when the stored value
// is past DDBppNames.
constexpr std::uint32_t kDefaultDDBpp0 = 2;

// Lines are joined with CRLF and no separator goes after the last one. Each empty line in the
// table yields a blank line, so the eight entries give seven separators.
cString DefaultDescription() {
  cString text;
  bool first = true;
  for (const char* line : kDescriptionLines) {
    if (!first) text += "\r\n";
    text += line;
    first = false;
  }
  return text;
}

// ---- steps of the conversion ------------------------------------------------------

// The list gets exactly n entries; added entries are default values.
template <class T>
void Resize(cVector<T>& list, int n) {
  // A list longer than n is cut to n.
  list.resize(static_cast<size_t>(n));
}

// Resize(n), then entries i .. n−2 move one place up; entry i keeps its value
// until the step sets it, and the last entry is lost.
template <class T>
void Open(cVector<T>& list, int n, int i) {
  // Example: [a,b,c] with n 4 and i 1 becomes [a,b,c,0], then [a,b,b,c]. Entry 1 keeps b until the
  // caller assigns it.
  Resize(list, n);
  for (int j = n - 1; j > i; --j) list.At(j) = list.At(j - 1);
}

// A step that names entries the file did not give the list: the file is
// damaged, and its load fails.
template <class T>
bool Holds(const cVector<T>& list, int count, cRecordFile* file) {
  // Callers return right after a false result, so the remaining conversion steps are skipped.
  if (list.GetSize() >= count) return true;
  file->MarkDamaged();
  return false;
}

// The table's number of texts before its empty end entry.
std::uint32_t TableSize(const char* const* table) {
  // The table must end with an empty text, or the loop runs past its end.
  std::uint32_t n = 0;
  while (table[n][0] != '\0') ++n;
  return n;
}

// Appends the default entries from the list's size up to `count`.
template <class T>
void FillUpTo(cVector<T>& list, const cVector<T>& defaults, int count) {
  // The list only ever grows, and never past the defaults' size. Example: 30 terms get default
  // terms 30 to 38 appended.
  for (int i = list.GetSize(); i < count && i < defaults.GetSize(); ++i) list.push_back(defaults.At(i));
}

const cEdSystem& DefaultSystem() {
  // The record is built by cEdSystem's constructor on the first call and then kept for the rest of
  // the run, so every later KeepInRange compares against the same defaults.
  static const cEdSystem* const system = new cEdSystem();
  return *system;
}

}  // namespace

// ---- defaults ------------------------------------------------------------------------

void cEdSystem::SetDefault() {
  // Members not assigned below keep what Clear leaves in them.
  Clear();
  m_nOneUpScore = 100;
  m_bHideObjectsOnPause = 1;
  m_nFont = kDefaultFont;
  m_bTextShadow = 1;
  m_bAllowReplaySave = 1;
  m_bTitlePicture = 1;
  m_bNewGameAutoSave = 1;
  m_bShowDescription = 1;
  m_bShareLives = 1;
  m_bDeathToMap = 1;
  m_bMapShowLives = 1;
  m_nChallengeWorlds = 40;
  m_bAllWorldsOpen = 1;
  m_bStoryHighScore = 1;
  m_bStoryTotalScore = 1;
  m_bChallengeHighScore = 1;
  m_bChallengeTotalScore = 1;
  m_bStoryRestoreVars = 1;
  m_bChallengeRestoreVars = 1;
  m_bFreeRestoreVars = 1;
  m_bStoryRetry = 1;
  m_bChallengeRetry = 1;
  m_bStoryMapFromPause = 1;
  m_nInvincibleEffectSpeed = 16;
  m_nDDBpp0 = kDefaultDDBpp0;
  m_strDescription = DefaultDescription();

  // Every position starts off (0), then only the listed positions are switched on.
  m_vStock.assign(kStockCount, 0);
  for (int i : kDefaultStock) m_vStock.At(i) = 1;
  m_vStockReset.assign(kStockCount, 0);
  for (int i : kDefaultStockReset) m_vStockReset.At(i) = 1;

  m_vStatusItems.Recreate(kStatusItemCount);
  for (int i = 0; i < kStatusItemCount; ++i) {
    cEdStatusItem& item = m_vStatusItems.At(i);
    item.m_bShow = 1;
    item.m_bSymbol = 1;
    item.m_strLabel = kDefaultStatusItems[i].label;
    item.m_nDigits = kDefaultStatusItems[i].digits;
  }

  // Story, challenge and free start with 5 lives, and the fourth entry with 99.
  m_vLives = {5, 5, 5, 99};
  m_vUnlimitedLives = {1, 1, 1, 1};
  // Only the first three modes get their ranking switched on and all five columns recorded. The
  // fourth keeps the entry Recreate makes.
  m_vRanking.Recreate(kRankingModeCount);
  for (int i = 0; i < 3; ++i) {
    m_vRanking.At(i).m_bRankingOn = 1;
    m_vRanking.At(i).m_vColumns.assign(kRankingColumnCount, 1);
  }

  m_vTerms.assign(std::begin(kDefaultTerms), std::end(kDefaultTerms));
  m_vSoundFiles.Recreate(kSystemSoundCount);
  m_vBgm.assign(kBgmCount, 0);
  // Every track loops by default.
  m_vBgmLoop.assign(kBgmCount, 1);

  m_vTitleMenu.clear();
  // emplace_back passes (1, text) to the cCmd constructor that takes the enabled flag and the
  // text.
  for (const char* text : kDefaultTitleMenu) m_vTitleMenu.emplace_back(1, text);
  m_vMapMenu.clear();
  for (const char* text : kDefaultMapMenu) m_vMapMenu.emplace_back(1, text);
  m_vOptionMenu.clear();
  for (const char* text : kDefaultOptionMenu) m_vOptionMenu.emplace_back(1, text);

  m_vRankingKinds.assign(std::begin(kDefaultRankingKinds), std::end(kDefaultRankingKinds));
  m_vAutoSaveKinds.assign(std::begin(kDefaultAutoSaveKinds), std::end(kDefaultAutoSaveKinds));
  m_vReplayOrderKinds.assign(std::begin(kDefaultReplayOrderKinds), std::end(kDefaultReplayOrderKinds));

  // Recreate gives exactly eleven keys, which are filled in the order of kDefaultIniKeys.
  m_vIniKeys.Recreate(kIniKeyCount);
  for (int i = 0; i < kIniKeyCount; ++i) {
    const DefaultIniKey& d = kDefaultIniKeys[i];
    if (d.isText) {
      m_vIniKeys.At(i).SetText(d.key, "");
    } else {
      m_vIniKeys.At(i).SetNumber(d.key, d.number);
    }
  }
}

// ---- conversion of older files ---------------------------------------------------------

void cEdSystem::ConvertOlder(DWORD v, cRecordFile* file) {
  // Steps run in ascending version order. A file passes every step whose bound is above its
  // version; a file of version 180, for example, passes the steps from 181 on. Each list insert
  // assumes the layout left by the steps before it, so reordering steps would put entries at wrong
  // positions.
  if (v < 113) m_bTestFlowsAlways = 0;
  if (v < 157) m_bTitlePicture = 0;
  if (v < 167) {
    m_bStoryHighScore = 1;
    m_bStoryTotalScore = 1;
    m_bChallengeHighScore = 1;
    m_bChallengeTotalScore = 1;
  }
  if (v < 168) {
    // The entry set here moves to 18 for such files, as the inserts for versions 201 (at 14) and
    // 210 (at 9) shift it up.
    Open(m_vStock, kStockCount, 16);
    m_vStock.At(16) = 1;
  }
  if (v < 169) {
    Open(m_vMapMenu, kMapMenuCount, 1);
    m_vMapMenu.At(1) = cCmd(1, kDefaultMapMenu[1]);  // "オートセーブ"
    // The auto-save entries' texts, ending at 12, 13 and 14 in this order.
    Open(m_vTerms, kTermCount, 12);
    // The inserts at 8 and 9 for version 181 later move these three texts to 14, 15 and 16, where
    // kDefaultTerms has them.
    m_vTerms.At(12) = kDefaultTerms[16];
    Open(m_vTerms, kTermCount, 12);
    m_vTerms.At(12) = kDefaultTerms[15];
    Open(m_vTerms, kTermCount, 12);
    m_vTerms.At(12) = kDefaultTerms[14];
  }
  if (v < 170) m_bEvenSpacing = 0;
  if (v < 181) {
    // The ranking was not stored yet: the entries are those held before.
    if (!Holds(m_vRanking, kRankingModeCount, file)) return;
    for (int i = 0; i < kRankingModeCount; ++i) {
      cVector<std::uint8_t>& columns = m_vRanking.At(i).m_vColumns;
      // Resize makes sure indexes 3 and 4 exist. The HP-left and SP-left columns start off for old
      // files.
      Resize(columns, kRankingColumnCount);
      columns.At(3) = 0;
      columns.At(4) = 0;
    }
    Open(m_vTerms, kTermCount, 8);
    m_vTerms.At(8) = kDefaultTerms[8];
    Open(m_vTerms, kTermCount, 9);
    m_vTerms.At(9) = kDefaultTerms[9];
  }
  if (v < 184) m_bAllowReplaySave = 1;
  if (v < 185) m_bClearOneUp = 1;
  if (v < 187) {
    m_nBitmapDepth = 0;
    m_nKeyR = 0;
    m_nKeyG = 177;
    m_nKeyB = 0;
  }
  if (v < 188) {
    m_bStoryRestoreVars = 1;
    m_bChallengeRestoreVars = 1;
    m_bFreeRestoreVars = 1;
  }
  if (v < 191) {
    m_vUnlimitedLives = {0, 0, 0, 1};
    m_bDeathToMap = 0;
    m_bMapShowLives = 0;
  }
  if (v < 192) m_bTestRestoreVars = 1;
  if (v < 193) {
    Open(m_vTerms, kTermCount, 22);
    // The inserts at 23, 24 and 25 for versions 932 and 943 shift these two texts on to 26 and 27,
    // their default positions.
    m_vTerms.At(22) = kDefaultTerms[26];  // "リトライ"
    Open(m_vTerms, kTermCount, 23);
    m_vTerms.At(23) = kDefaultTerms[27];  // "マップへ戻る"
  }
  if (v < 201) {
    Open(m_vStock, kStockCount, 14);
    m_vStock.At(14) = 0;
  }
  // All six loop flags are replaced, not only the missing ones.
  if (v < 202) m_vBgmLoop.assign(kBgmCount, 1);
  if (v < 205) m_nFont = kDefaultFont;
  if (v < 210) {
    Open(m_vStock, kStockCount, 9);
    m_vStock.At(9) = 0;
  }
  if (v < 214) m_bCompat212 = 1;
  if (v < 224) {
    m_bStoryRetry = 0;
    m_bChallengeRetry = 0;
  }
  if (v < 261) m_bCompat260 = 1;
  if (v < 272) m_bScriptDeathEffect = 0;
  if (v < 286) {
    Open(m_vIniKeys, kIniKeyCount, kIniDirect3D);
    m_vIniKeys.At(kIniDirect3D).SetNumber(kDefaultIniKeys[kIniDirect3D].key, 1);
    // The former entry 2, the vertical sync, had a third setting that is gone.
    cEdIniKey& vsync = m_vIniKeys.At(3);
    // The signed cast leaves values of 2^31 and above unchanged, since they read as negative.
    if (static_cast<std::int32_t>(vsync.m_nNumber) >= 3) vsync.m_nNumber = 2;
  }
  if (v < 287) m_bInvincibleEffect = 0;
  // Files before 187 had m_nBitmapDepth set to 0 above, so they always get 1 here.
  if (v < 289) m_bColourAnime256 = m_nBitmapDepth == 0 ? 1 : 0;
  if (v < 501) m_vStockReset.assign(kStockCount, 0);
  if (v < 515) m_nInvincibleEffectSpeed = 16;
  if (v < 525) m_bCompat523 = 1;
  if (v < 555) m_bCompat554 = 1;
  if (v < 567) {
    Open(m_vIniKeys, kIniKeyCount, 4);
    // The key name is that of DDVideoStretch. The two inserts for version 568 carry this entry
    // from 4 to 6, its default position.
    m_vIniKeys.At(4).SetNumber(kDefaultIniKeys[kIniDDVideoStretch].key, 0);
  }
  if (v < 568) {
    Open(m_vIniKeys, kIniKeyCount, kIniD3DFontCache);
    m_vIniKeys.At(kIniD3DFontCache).SetNumber(kDefaultIniKeys[kIniD3DFontCache].key, 0);
    Open(m_vIniKeys, kIniKeyCount, kIniDDFontCache);
    m_vIniKeys.At(kIniDDFontCache).SetNumber(kDefaultIniKeys[kIniDDFontCache].key, 1);
  }
  if (v < 587) {
    // Resize makes sure items 2 and 3 exist. HP and SP bars warn at 33 percent.
    Resize(m_vStatusItems, kStatusItemCount);
    for (int i : {2, 3}) {  // HP and SP
      m_vStatusItems.At(i).m_nBarLevel = 33;
      m_vStatusItems.At(i).m_nBarUnit = 1;
    }
  }
  // Files from 617 to 636 get the switch explicitly cleared.
  if (v < 637) m_bCompat616 = v <= 616 ? 1 : 0;
  if (v < 669) m_bCompat668 = 1;
  if (v < 670) {
    m_nD3DBpp0 = 0;
    m_nDDBpp0 = kDefaultDDBpp0;
  }
  if (v < 672) {
    // Resize to eleven makes sure index 9 exists even when the file held fewer keys.
    Resize(m_vIniKeys, kIniKeyCount);
    m_vIniKeys.At(kIniEnglish).SetNumber(kDefaultIniKeys[kIniEnglish].key, 0);
  }
  if (v < 677) m_bCompat676 = 1;
  if (v < 695) m_bCompat694 = 1;
  if (v < 696) m_bCompatHidden = 1;
  if (v < 697) m_bCompat696 = 1;
  if (v < 721) m_bCompat720 = 1;
  if (v < 728) m_bCompat722 = 1;
  if (v < 733) m_bCompat732 = 1;
  if (v < 744) m_bCompat734 = 1;
  if (v < 749) m_bCompat747 = 1;
  if (v < 752) m_bCompat751 = 1;
  if (v < 756) {
    Open(m_vTerms, kTermCount, 22);
    m_vTerms.At(22) = kDefaultTerms[22];  // "マップへ戻る"
  }
  if (v < 757) m_bStoryMapFromPause = 0;
  if (v < 763) {
    m_bCompat759Trigger = 1;
    m_bCompat759Shot = 1;
  }
  if (v < 768) m_bCompat759Move = 1;
  if (v < 773) m_bCompat772 = 1;
  if (v < 781) m_bCompat780 = 1;
  if (v < 782) m_bCompat781 = 1;
  if (v < 783) m_bCompat782 = 1;
  if (v < 793) m_bCompat792 = 1;
  if (v < 805) m_bCompat804 = 1;
  if (v < 808) m_bCompat807 = 1;
  if (v < 818) {
    m_bCompat816 = 1;
    m_bCompat817 = 1;
  }
  if (v < 819) m_bCompat818 = 1;
  if (v < 821) m_bNewGameAutoSave = 0;
  if (v < 822) m_bCompat821 = 1;
  if (v < 827) m_bCompat825 = 1;
  if (v < 831) m_bCompat829 = 1;
  // This one covers a window, 817 to 832 inclusive; files before 817 keep the stored value.
  if (v >= 817 && v <= 832) m_bCompat832 = 1;
  if (v < 837) m_bCompat836 = 1;
  if (v < 838) m_bSpacePause = 1;
  if (v < 839) m_bCompat837 = 1;
  if (v < 841) m_bCompat840 = 1;
  if (v < 842) {
    Resize(m_vIniKeys, kIniKeyCount);
    m_vIniKeys.At(kIniMidiDirectMusic).SetNumber(kDefaultIniKeys[kIniMidiDirectMusic].key, 1);
  }
  if (v < 845) {
    m_bCompat844HeroJump = 1;
    m_bCompat844EnemyJump = 1;
    m_bCompat844JumpHeight = 1;
    // Only files from 656 to 844 get the carry switch; older files get 0.
    m_bCompat844Carry = v >= 656 ? 1 : 0;
  }
  if (v < 855) m_nDrawType = 1;
  if (v < 861) m_bCompat860 = 1;
  if (v < 875) m_bCompat873 = 1;
  // This covers the window from 822 to 893.
  if (v >= 822 && v < 894) m_bCompat890Warp = 1;
  if (v < 895) m_bCompat890Status = 1;
  // This covers the window from 890 to 895.
  if (v >= 890 && v < 896) m_bCompat890Code = 1;
  if (v < 897) m_bCompat896 = 1;
  if (v < 904) m_bCompat903 = 1;
  if (v < 912) m_bCompat911 = 1;
  if (v < 913) m_bCompat912 = 1;
  if (v < 932) {
    Open(m_vOptionMenu, kOptionMenuCount, 5);
    // The step for version 952 shifts these two entries and the one from 934 up one place, to
    // positions 6, 7 and 8.
    m_vOptionMenu.At(5) = cCmd(0, kDefaultOptionMenu[6]);  // "リプレイ自動保存"
    Open(m_vOptionMenu, kOptionMenuCount, 6);
    m_vOptionMenu.At(6) = cCmd(0, kDefaultOptionMenu[7]);  // "リプレイ再生順"
    Open(m_vTerms, kTermCount, 23);
    m_vTerms.At(23) = kDefaultTerms[23];
    Open(m_vTerms, kTermCount, 24);
    m_vTerms.At(24) = kDefaultTerms[24];
    // The description is replaced by the default text, while its display is switched off.
    m_bShowDescription = 0;
    m_strDescription = DefaultDescription();
  }
  if (v < 934) {
    Open(m_vOptionMenu, kOptionMenuCount, 7);
    m_vOptionMenu.At(7) = cCmd(0, kDefaultOptionMenu[8]);  // "リプレイのメッセージ自動進行秒数"
  }
  if (v < 942) {
    // The music of the free mode also becomes that of the replay and option screens.
    Open(m_vBgm, kBgmCount, 3);
    Open(m_vBgm, kBgmCount, 4);
    Open(m_vBgmLoop, kBgmCount, 3);
    Open(m_vBgmLoop, kBgmCount, 4);
  }
  if (v < 943) {
    // Manual replay saving starts the same as automatic saving.
    m_bAllowManualReplaySave = m_bAllowReplaySave;
    m_bOldFileDialog = 1;
    Open(m_vTerms, kTermCount, 25);
    m_vTerms.At(25) = kDefaultTerms[25];
    // The insert above already sized the list to 39 terms, so indexes 32 to 38 exist; their old
    // texts are overwritten with the defaults.
    for (int i = 32; i <= 38; ++i) m_vTerms.At(i) = kDefaultTerms[i];
  }
  if (v < 952) {
    Open(m_vOptionMenu, kOptionMenuCount, 1);
    m_vOptionMenu.At(1) = cCmd(1, kDefaultOptionMenu[1]);  // "ゲームパッド"
  }
  if (v < 966) m_bTextShadow = 0;
  // This applies to version 980 exactly.
  if (v == 980) m_bCompat980 = 1;
}

// ---- values the programs rely on -----------------------------------------------------------

void cEdSystem::KeepInRange() {
  // Stored table indexes: a value past its table takes the default.
  if (m_nFont >= kFontNameCount) m_nFont = kDefaultFont;
  // TableSize counts the entries before the empty end, so a value equal to that count is already
  // out of range. Example: a table of three names accepts only 0 to 2.
  if (m_nDrawType >= TableSize(DrawTypeNames)) m_nDrawType = 0;
  if (m_nReplayNameType >= TableSize(ReplayNameNames)) m_nReplayNameType = 0;
  if (m_nBitmapDepth >= TableSize(BitmapDepthNames)) m_nBitmapDepth = 0;
  if (m_nD3DBpp0 >= TableSize(D3DBppNames)) m_nD3DBpp0 = 0;
  if (m_nDDBpp0 >= TableSize(DDBppNames)) m_nDDBpp0 = kDefaultDDBpp0;

  // The programs address the entries of these lists by position; a file
  // holding fewer gets the missing ones from the defaults.  Longer lists are
  // kept as stored.
  const cEdSystem& d = DefaultSystem();
  // This makes sure every index the programs use exists after a short or old file.
  FillUpTo(m_vStock, d.m_vStock, kStockCount);
  FillUpTo(m_vStockReset, d.m_vStockReset, kStockCount);
  FillUpTo(m_vStatusItems, d.m_vStatusItems, kStatusItemCount);
  FillUpTo(m_vLives, d.m_vLives, kLivesCount);
  FillUpTo(m_vUnlimitedLives, d.m_vUnlimitedLives, kLivesCount);
  FillUpTo(m_vRanking, d.m_vRanking, kRankingModeCount);
  for (auto& mode : m_vRanking)
    if (mode.m_vColumns.GetSize() < kRankingColumnCount) Resize(mode.m_vColumns, kRankingColumnCount);
  FillUpTo(m_vTerms, d.m_vTerms, kTermCount);
  FillUpTo(m_vSoundFiles, d.m_vSoundFiles, kSystemSoundCount);
  FillUpTo(m_vBgm, d.m_vBgm, kBgmCount);
  FillUpTo(m_vBgmLoop, d.m_vBgmLoop, kBgmCount);
  FillUpTo(m_vTitleMenu, d.m_vTitleMenu, kTitleMenuCount);
  FillUpTo(m_vMapMenu, d.m_vMapMenu, kMapMenuCount);
  FillUpTo(m_vOptionMenu, d.m_vOptionMenu, kOptionMenuCount);
  FillUpTo(m_vRankingKinds, d.m_vRankingKinds, kRankingKindCount);
  FillUpTo(m_vAutoSaveKinds, d.m_vAutoSaveKinds, kAutoSaveKindCount);
  FillUpTo(m_vReplayOrderKinds, d.m_vReplayOrderKinds, kReplayOrderKindCount);
  // After the conversion steps this only adds keys the file still lacks; stored keys keep their
  // values.
  FillUpTo(m_vIniKeys, d.m_vIniKeys, kIniKeyCount);
}
