// The system settings: defaults, the file layout of every data version, the
// conversion of older files step by step, the lists of texts, the music
// references and damaged files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/fileutil.h"
#include "platform/fs/files.h"
#include "data/program.h"
#include "data/record.h"
#include "data/system.h"
#include "tests/support/temp_dir.h"

using testsupport::Bytes;
using testsupport::ReadHostFile;
using testsupport::ScopedTempDir;
using testsupport::WriteHostFile;

namespace {

// Used as a member's first version: every version is at least 0, so the member is stored by all of
// them. FilesOfEveryLayoutReadTheirValues skips `from - 1` for it, which would otherwise wrap to
// 0xFFFFFFFF.
constexpr uint32_t kAlways = 0;
// Used as a member's last version: no version is above it, so the member is still stored. The
// layout test skips `until + 1` for it, which would wrap to 0.
constexpr uint32_t kNever = 0xFFFFFFFF;

// The raw members in file order: first and last version that store each,
// the member, and the value of a new record.
struct RawField {
  // Key for Field() and for SysFile::raw; for real members the U32/U8 macros make it the member's
  // own spelling.
  const char* name;
  // First data version whose file stores the member (kAlways: all of them).
  uint32_t from;
  // Last data version that stores it, inclusive; kNever while current versions still store it.
  uint32_t until;
  // Set for four-byte members; m8 is then null.
  uint32_t cEdSystem::*m32;
  // Set for one-byte members, which Build writes as a single byte; m32 is then null. The dropped
  // slot has neither pointer.
  uint8_t cEdSystem::*m8;
  // Value a new record holds, and the value Build writes when raw has no entry for the member.
  uint32_t def;
};

// Stringizing the member name keeps the table key and the member in step; `until` is kNever.
#define U32(name, from, def) {#name, from, kNever, &cEdSystem::name, nullptr, def}
// Same as U32 but for one-byte members, so Build writes one byte for them.
#define U8(name, from, def) {#name, from, kNever, nullptr, &cEdSystem::name, def}

// Row order is file order: Build writes, in this order, the rows whose [from, until] range holds
// the file version. Moving a row changes the layout every test expects. The "(dropped)" row fills
// a slot that only versions 221 to 259 store and that no member reads.
const RawField kRaw[] = {
    U32(m_bClearOneUp, 185, 0),
    U32(m_nOneUpScore, kAlways, 100),
    U32(m_bSpacePause, 838, 0),
    U32(m_bHideObjectsOnPause, kAlways, 1),
    U32(m_bSymbolImages, kAlways, 0),
    U32(m_nFont, 205, 60),
    U32(m_bTextShadow, 966, 1),
    U32(m_bEvenSpacing, 170, 0),
    U32(m_bTestFlowsAlways, 113, 0),
    U32(m_nDrawType, 855, 0),
    U32(m_bAllowReplaySave, 184, 1),
    U32(m_bAllowManualReplaySave, 943, 0),
    U32(m_nReplayNameType, 933, 0),
    U32(m_bOldFileDialog, 943, 0),
    U32(m_bTitlePicture, 157, 1),
    U32(m_bNewGameAutoSave, 821, 1),
    U32(m_bShowDescription, 932, 1),
    U32(m_bShareLives, kAlways, 1),
    U32(m_bDeathToMap, 191, 1),
    U32(m_bMapShowLives, 191, 1),
    U32(m_bWorldAutoSave, 915, 0),
    U32(m_nChallengeWorlds, kAlways, 40),
    U32(m_bAllWorldsOpen, kAlways, 1),
    U32(m_bStoryHighScore, 167, 1),
    U32(m_bStoryTotalScore, 167, 1),
    U32(m_bStoryRestoreVars, 188, 1),
    U32(m_bStoryRetry, 224, 1),
    U32(m_bChallengeHighScore, 167, 1),
    U32(m_bChallengeTotalScore, 167, 1),
    U32(m_bChallengeRestoreVars, 188, 1),
    U32(m_bChallengeRetry, 224, 1),
    U32(m_bFreeRestoreVars, 188, 1),
    U32(m_bTestRestoreVars, 192, 0),
    U32(m_nBitmapDepth, 187, 0),
    U8(m_nKeyR, 187, 0),
    U8(m_nKeyG, 187, 0),
    U8(m_nKeyB, 187, 0),
    U32(m_bCompat212, 214, 0),
    {"(dropped)", 221, 259, nullptr, nullptr, 0},
    U32(m_bCompat260, 261, 0),
    U32(m_bScriptDeathEffect, 272, 0),
    U32(m_bInvincibleEffect, 287, 0),
    U32(m_nInvincibleEffectSpeed, 515, 16),
    U32(m_bColourAnime256, 289, 0),
    U32(m_bStoryMapFromPause, 757, 1),
    U32(m_bCompat523, 525, 0),
    U32(m_bCompat554, 555, 0),
    U32(m_bCompat616, 637, 0),
    U32(m_bCompat668, 669, 0),
    U32(m_bCompat676, 677, 0),
    U32(m_bCompat694, 695, 0),
    U32(m_bCompatHidden, 696, 0),
    U32(m_bCompat696, 697, 0),
    U32(m_bCompat720, 721, 0),
    U32(m_bCompat722, 728, 0),
    U32(m_bCompat732, 733, 0),
    U32(m_bCompat734, 744, 0),
    U32(m_bCompat747, 749, 0),
    U32(m_bCompat751, 752, 0),
    U32(m_bCompat759Trigger, 763, 0),
    U32(m_bCompat759Shot, 763, 0),
    U32(m_bCompat759Move, 768, 0),
    U32(m_bCompat772, 773, 0),
    U32(m_bCompat780, 781, 0),
    U32(m_bCompat781, 782, 0),
    U32(m_bCompat782, 783, 0),
    U32(m_bCompat792, 793, 0),
    U32(m_bCompat804, 805, 0),
    U32(m_bCompat807, 808, 0),
    U32(m_bCompat816, 818, 0),
    U32(m_bCompat817, 818, 0),
    U32(m_bCompat818, 819, 0),
    U32(m_bCompat821, 822, 0),
    U32(m_bCompat825, 827, 0),
    U32(m_bCompat829, 831, 0),
    U32(m_bCompat832, 833, 0),
    U32(m_bCompat836, 837, 0),
    U32(m_bCompat837, 839, 0),
    U32(m_bCompat840, 841, 0),
    U32(m_bCompat844HeroJump, 845, 0),
    U32(m_bCompat844EnemyJump, 845, 0),
    U32(m_bCompat844JumpHeight, 845, 0),
    U32(m_bCompat844Carry, 845, 0),
    U32(m_bCompat860, 861, 0),
    U32(m_bCompat873, 875, 0),
    U32(m_bCompat890Warp, 894, 0),
    U32(m_bCompat890Status, 895, 0),
    U32(m_bCompat890Code, 896, 0),
    U32(m_bCompat896, 897, 0),
    U32(m_bCompat903, 904, 0),
    U32(m_bCompat911, 912, 0),
    U32(m_bCompat912, 913, 0),
    U32(m_bCompat980, 981, 0),
    U32(m_nD3DBpp0, 670, 0),
    U32(m_nDDBpp0, 670, 2),
    U32(m_bFreeStageToTitle, 880, 0),
};
#undef U32
#undef U8

// Linear search by name. An unknown name records a test failure and returns the first row, so the
// test goes on instead of stopping.
const RawField& Field(const std::string& name) {
  for (const auto& r : kRaw)
    if (name == r.name) return r;
  ADD_FAILURE() << "no member " << name;
  return kRaw[0];
}
// One-byte members are widened so they compare directly with the uint32_t values of the tables.
uint32_t Get(const cEdSystem& s, const std::string& name) {
  const RawField& r = Field(name);
  return r.m32 ? s.*r.m32 : s.*r.m8;
}
// One-byte members keep only the low eight bits of `value`.
void Set(cEdSystem& s, const std::string& name, uint32_t value) {
  const RawField& r = Field(name);
  if (r.m32) {
    s.*r.m32 = value;
  } else {
    s.*r.m8 = static_cast<uint8_t>(value);
  }
}

// The 39 terms of a new record, in list order; some texts appear at more than one index.
// TermsGetTheirNewEntries also expects indexes 32 to 38 of this table where conversion appends
// terms.
const char* const kTerms[] = {
    "ワールド", "ステージ", "スコア", "ハイスコア", "トータルスコア", "スコア", "残り時間", "クリア時間",
    "残りHP", "残りSP", "ステージに挑む", "やっぱりやめる", "セーブする", "やっぱりやめる",
    "オートセーブＯＮ", "オートセーブＯＦＦ", "保存先が不明です！一度は「セーブ」して下さい！", "タイトルへ戻る",
    "やっぱりやめる", "しゅうりょう", "つづける", "リトライ", "マップへ戻る", "次のリプレイへ", "前のリプレイへ",
    "リプレイの選択へ", "リトライ", "マップへ戻る", "Vキーでジャンルの切り替え", "スペースキーでタイトルへ戻る",
    "スペースキーで終了", "F3キーでランキングへ登録", "Cキー：ソートの切り替え", "Vキー：エクスプローラーで開く",
    "Aキー：ファイル情報の更新", "更新日時順↓（推奨）", "更新日時順↑", "ファイル名順↓", "ファイル名順↑",
};
// Tests index up to 38 and use this count as the full length of the term list.
static_assert(sizeof(kTerms) / sizeof(kTerms[0]) == 39);

// Default description of a new record; NewRecordHoldsTheDefaults also checks that it is 398 bytes
// long. Lines are separated by \r\n.
std::string Description() {
  return "「手動登録」によるランキング登録はステージクリア時にF3キーを押しましょう。\r\n"
         "\r\n"
         "リプレイは自動保存の設定に関係なくF1・F2キーでも手動保存できます。\r\n"
         "F1キー:現在プレイ中のステージにおける今回のプレイを保存\r\n"
         "F2キー:現在プレイ中のステージにおける1つ前のプレイを保存\r\n"
         "\r\n"
         "「リプレイ再生順」の「ソート順＆ステージクリアのみ」では、ファイル名の最後が\r\n"
         "「_CLEAR_」となっているリプレイのみが再生対象となります。";
}

// One status item as stored: six numbers, then the label. Build writes only the first three
// numbers before 204, four from 204, and all six from 587.
struct StoredStatus {
  uint32_t show, symbol, digits, showNumber, barLevel, barUnit;
  std::string label;
};
// One ranking mode: its on switch and its column switches, five in a new record.
struct StoredRanking {
  uint32_t on;
  std::vector<uint8_t> columns;
};
// One menu command. The defaulted == lets whole menus be compared with EXPECT_EQ.
struct StoredCmd {
  uint32_t enabled;
  std::string text;
  bool operator==(const StoredCmd&) const = default;
};
// One settings key: value kind (0 after SetNumber, 1 after SetText, as SubRecordsStartEmpty
// shows), number, key name and default text.
struct StoredIniKey {
  uint32_t kind, number;
  std::string key, text;
  bool operator==(const StoredIniKey&) const = default;
};

// `count` zeros with the listed indexes set to 1. For example, Switches({11, 12}) gives 25 entries
// with only 11 and 12 on.
std::vector<uint8_t> Switches(std::initializer_list<int> on, int count = 25) {
  std::vector<uint8_t> v(static_cast<size_t>(count), 0);
  for (int i : on) v[static_cast<size_t>(i)] = 1;
  return v;
}

// A System.dat laid out as the stated layout of its version lays it out;
// the contents start as those of a new project.
struct SysFile {
  // 981 is the layout that Save writes for a new record, as NewRecordWritesTheStatedLayout checks.
  uint32_t version = 981;
  // Values by member name; Build takes `def` for every stored member that has no entry here.
  std::map<std::string, uint32_t> raw;  // values other than the defaults
  // Written only into the dropped slot (versions 221 to 259). The value is unlike any default, so
  // a reader that took it into a member would show it.
  uint32_t dropped = 0xDEADBEEF;
  // Empty, as in a new record; Build stores it as the first string of the base part.
  std::string title;
  // Stored only from 932; older layouts carry the title alone.
  std::string description = Description();
  // 25 stock switches with the defaults of a new record switched on.
  std::vector<uint8_t> stock = Switches({0, 1, 13, 14, 16, 17, 19, 20, 21});
  // Reset switches, stored only from version 501.
  std::vector<uint8_t> stockReset = Switches({11, 12});
  std::vector<StoredStatus> status = {{1, 1, 4, 0, 0, 0, "スコア"},
                                    {1, 1, 3, 0, 0, 0, "スコア"},
                                    {1, 1, 0, 0, 0, 0, "HP"},
                                    {1, 1, 0, 0, 0, 0, "SP"},
                                    {1, 1, 2, 0, 0, 0, "人"}};
  // Four lives values; unlimited lives follow from 191.
  std::vector<uint32_t> lives = {5, 5, 5, 99};
  std::vector<uint32_t> unlimited = {1, 1, 1, 1};
  // Four ranking modes; the last one is off with every column off.
  std::vector<StoredRanking> ranking = {
      {1, {1, 1, 1, 1, 1}}, {1, {1, 1, 1, 1, 1}}, {1, {1, 1, 1, 1, 1}}, {0, {0, 0, 0, 0, 0}}};
  std::vector<std::string> terms{std::begin(kTerms), std::end(kTerms)};
  // 17 sound files, all empty in a new record.
  std::vector<std::string> sounds = std::vector<std::string>(17);
  // Six music references; their loop switches are stored only from 202.
  std::vector<uint32_t> bgm = std::vector<uint32_t>(6, 0);
  std::vector<uint8_t> bgmLoop = std::vector<uint8_t>(6, 1);
  // Menus as a new record holds them, each entry enabled.
  std::vector<StoredCmd> titleMenu = {{1, "はじめから"}, {1, "つづきから"}, {1, "チャレンジ"}, {1, "フリー"},
                                    {1, "リプレイ"},   {1, "オプション"}, {1, "しゅうりょう"}};
  std::vector<StoredCmd> mapMenu = {{1, "セーブ"}, {1, "オートセーブ"}, {1, "もどる"}, {1, "タイトルへ"}};
  std::vector<StoredCmd> optionMenu = {{1, "カラー"},           {1, "ゲームパッド"},
                                     {1, "BGM"},              {1, "SE"},
                                     {1, "ランキング登録"},   {1, "ランキング登録名"},
                                     {1, "リプレイ自動保存"}, {1, "リプレイ再生順"},
                                     {1, "リプレイのメッセージ自動進行秒数"}, {1, "もどる"}};
  // Lists of kinds: ranking kinds from 674, auto-save and replay-order kinds from 961.
  std::vector<std::string> rankingKinds = {"手動登録（登録名入力）", "手動登録（登録名固定）",
                                           "自動登録（登録名入力）", "自動登録（登録名固定）"};
  std::vector<std::string> autoSaveKinds = {"自動保存しない", "ステージクリア時のみ", "全て保存"};
  std::vector<std::string> replayOrderKinds = {"ソート順", "ソート順＆ステージクリアのみ", "同じリプレイをリピート"};
  // Eleven settings keys of a new record. Only the one at index 8 holds text (kind 1); the rest
  // are numbers.
  std::vector<StoredIniKey> ini = {{0, 2, "Direct3D", ""},        {0, 0, "WindowMode", ""},
                              {0, 0, "Bpp", ""},             {0, 2, "VSync", ""},
                              {0, 0, "D3D_FontCache", ""},   {0, 1, "DD_FontCache", ""},
                              {0, 0, "DD_VideoStretch", ""}, {0, 1, "ShowFps", ""},
                              {1, 0, "FreeStage", ""},       {0, 0, "English", ""},
                              {0, 1, "Midi_DirectMusic", ""}};

  // A string list: its count, then each string as Bytes::str writes it.
  static void Strings(Bytes& b, const std::vector<std::string>& list) {
    b.u32(static_cast<uint32_t>(list.size()));
    for (const auto& s : list) b.str(s);
  }
  // Each command is stored as a small record: one number (enabled), then one string (text).
  static void Cmds(Bytes& b, const std::vector<StoredCmd>& list) {
    b.u32(static_cast<uint32_t>(list.size()));
    for (const auto& c : list) b.u32(1).u32(c.enabled).u32(1).str(c.text);
  }
  // A plain list: its count, then each value; one-byte elements go in as u8 and wider ones as u32.
  template <class T>
  static void Plain(Bytes& b, const std::vector<T>& list) {
    b.u32(static_cast<uint32_t>(list.size()));
    for (T v : list) {
      if constexpr (sizeof(T) == 1) {
        b.u8(v);
      } else {
        b.u32(v);
      }
    }
  }

  // Writes the file part by part in the order the record reads it, leaving out each part the
  // version does not store.
  std::vector<uint8_t> Build() const {
    const uint32_t v = version;
    Bytes b;
    // The data version comes first and decides the layout of everything after it.
    b.u32(v);
    // The rows whose [from, until] range holds `v`, in table order; their number is the raw member
    // count.
    std::vector<const RawField*> stored;
    for (const auto& r : kRaw)
      if (r.from <= v && v <= r.until) stored.push_back(&r);
    b.u32(static_cast<uint32_t>(stored.size()));
    for (const RawField* r : stored) {
      const auto it = raw.find(r->name);
      // The dropped slot gets `dropped`; other members get their override or else their default.
      const uint32_t value = !r->m32 && !r->m8 ? dropped : it != raw.end() ? it->second : r->def;
      if (r->m8) {
        b.u8(static_cast<uint8_t>(value));
      } else {
        b.u32(value);
      }
    }
    // Two strings (title, description) from 932, only the title before.
    b.u32(v >= 932 ? 2 : 1).str(title);
    if (v >= 932) b.str(description);

    Plain(b, stock);
    if (v >= 501) Plain(b, stockReset);
    b.u32(static_cast<uint32_t>(status.size()));
    for (const auto& s : status) {
      // Version 203 stores show, symbol and digits; 204 adds showNumber; 587 adds the two bar
      // values.
      const uint32_t count = v >= 587 ? 6 : v >= 204 ? 4 : 3;
      b.u32(count).u32(s.show).u32(s.symbol).u32(s.digits);
      if (v >= 204) b.u32(s.showNumber);
      if (v >= 587) b.u32(s.barLevel).u32(s.barUnit);
      // Each item ends with one string, its label.
      b.u32(1).str(s.label);
    }
    Plain(b, lives);
    if (v >= 191) Plain(b, unlimited);
    // Ranking modes: one number (on) and no strings, then the column list; none of this is stored
    // before 186.
    if (v >= 186) {
      b.u32(static_cast<uint32_t>(ranking.size()));
      for (const auto& r : ranking) {
        b.u32(1).u32(r.on).u32(0);
        Plain(b, r.columns);
      }
    }
    Strings(b, terms);
    Strings(b, sounds);
    Plain(b, bgm);
    if (v >= 202) Plain(b, bgmLoop);
    Cmds(b, titleMenu);
    Cmds(b, mapMenu);
    Cmds(b, optionMenu);
    // Ranking kinds are stored from 674; the other two kind lists from 961.
    if (v >= 674) Strings(b, rankingKinds);
    if (v >= 961) {
      Strings(b, autoSaveKinds);
      Strings(b, replayOrderKinds);
    }
    b.u32(static_cast<uint32_t>(ini.size()));
    // Each key: two numbers (kind, number), then two strings (key, default text).
    for (const auto& k : ini) b.u32(2).u32(k.kind).u32(k.number).u32(2).str(k.key).str(k.text);
    return b.data();
  }
};

// Record lists turned into std types so EXPECT_EQ can compare them with SysFile's lists and print
// them.
std::vector<std::string> Texts(const cVector<cString>& list) {
  std::vector<std::string> out;
  for (const auto& s : list) out.push_back(s.std());
  return out;
}
// Same order as SysFile's StoredCmd lists, so menus read back compare directly.
std::vector<StoredCmd> Cmds(const cVector<cCmd>& list) {
  std::vector<StoredCmd> out;
  for (const auto& c : list) out.push_back({c.m_bEnabled, c.m_strText.std()});
  return out;
}
// Fields in StoredIniKey order: kind, number, key, default text.
std::vector<StoredIniKey> Keys(const cVector<cEdIniKey>& list) {
  std::vector<StoredIniKey> out;
  for (const auto& k : list) out.push_back({k.m_nValueKind, k.m_nNumber, k.m_strKey.std(), k.m_strDefaultText.std()});
  return out;
}
template <class T>
std::vector<T> Plain(const cVector<T>& list) {
  return std::vector<T>(list.begin(), list.end());
}

// Reads a whole record file from memory as Load does from disk; false when
// the file is too short for its version or damaged.
bool ReadFromMemory(cRecord& record, const std::vector<uint8_t>& bytes) {
  // Unlike Load, this does not need every byte to be used; only damage or a missing version header
  // makes it fail.
  cRecordFile* file = cRecordFile::ForReading(bytes);
  std::uint32_t version = 0;
  bool ok = file->ReadU32(version);
  if (ok) {
    // The header version is set before Read, the order the comment above says Load keeps.
    g_nFileVersion = version;
    record.Read(file);
    ok = !file->Damaged();
  }
  delete file;
  return ok;
}

class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record version and the error stop are reset at both ends, so a test that changes them
    // cannot affect the next one.
    SetRecordVersion(kDataVersion, false);
    g_bErrorStop = false;
    SetProgramKind(ProgramKind::Editor);
    // Music references are checked against the database's music list. Ten entries keep the test
    // values 0 to 9 valid; TearDown puts back the list held before.
    savedMusic_ = g_Database.m_vecBgm;
    g_Database.m_vecBgm.resize(10);
  }
  void TearDown() override {
    g_Database.m_vecBgm = savedMusic_;
    g_bErrorStop = false;
    SetRecordVersion(kDataVersion, false);
  }

  // Save gets a relative name, and the bytes are read back from dir_, where relative names land in
  // these tests.
  std::vector<uint8_t> SaveBytes(cEdSystem& s) {
    EXPECT_TRUE(s.Save("out.dat"));
    return ReadHostFile(dir_.path() + "/out.dat");
  }
  // Writes the bytes into dir_ and loads them through the record's own Load.
  BOOL LoadBytes(cEdSystem& s, const std::vector<uint8_t>& bytes) {
    WriteHostFile(dir_.path() + "/in.dat", bytes);
    return s.Load("in.dat");
  }

  // Temporary folder for the files written and read by each test.
  ScopedTempDir dir_;
  cVector<cEdBgm> savedMusic_;
};

}  // namespace

// ---- defaults -----------------------------------------------------------------------

TEST_F(SystemTest, NewRecordHoldsTheDefaults) {
  // Every raw member except the dropped slot, which has no member to read.
  cEdSystem s;
  for (const auto& r : kRaw) {
    if (!r.m32 && !r.m8) continue;
    EXPECT_EQ(Get(s, r.name), r.def) << r.name;
  }
  EXPECT_TRUE(s.m_strTitle.IsEmpty());
  EXPECT_EQ(s.m_strDescription.std(), Description());
  // The description's exact length, besides its text.
  EXPECT_EQ(s.m_strDescription.size(), 398u);

  // A default SysFile holds the same lists as a new record, so it serves as the reference.
  const SysFile d;
  EXPECT_EQ(Plain(s.m_vStock), d.stock);
  EXPECT_EQ(Plain(s.m_vStockReset), d.stockReset);
  ASSERT_EQ(s.m_vStatusItems.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    const cEdStatusItem& item = s.m_vStatusItems[i];
    EXPECT_EQ(item.m_bShow, 1u);
    EXPECT_EQ(item.m_bSymbol, 1u);
    EXPECT_EQ(item.m_nDigits, d.status[i].digits);
    EXPECT_EQ(item.m_strLabel.std(), d.status[i].label);
    // A sum of zero means all three fields are zero.
    EXPECT_EQ(item.m_bShowNumber + item.m_nBarLevel + item.m_nBarUnit, 0u);
  }
  EXPECT_EQ(Plain(s.m_vLives), d.lives);
  EXPECT_EQ(Plain(s.m_vUnlimitedLives), d.unlimited);
  ASSERT_EQ(s.m_vRanking.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s.m_vRanking[i].m_bRankingOn, d.ranking[i].on);
    EXPECT_EQ(Plain(s.m_vRanking[i].m_vColumns), d.ranking[i].columns);
  }
  EXPECT_EQ(Texts(s.m_vTerms), d.terms);
  EXPECT_EQ(Texts(s.m_vSoundFiles), d.sounds);
  EXPECT_EQ(Plain(s.m_vBgm), d.bgm);
  EXPECT_EQ(Plain(s.m_vBgmLoop), d.bgmLoop);
  EXPECT_EQ(Cmds(s.m_vTitleMenu), d.titleMenu);
  EXPECT_EQ(Cmds(s.m_vMapMenu), d.mapMenu);
  EXPECT_EQ(Cmds(s.m_vOptionMenu), d.optionMenu);
  EXPECT_EQ(Texts(s.m_vRankingKinds), d.rankingKinds);
  EXPECT_EQ(Texts(s.m_vAutoSaveKinds), d.autoSaveKinds);
  EXPECT_EQ(Texts(s.m_vReplayOrderKinds), d.replayOrderKinds);
  EXPECT_EQ(Keys(s.m_vIniKeys), d.ini);
}

TEST_F(SystemTest, SubRecordsStartEmpty) {
  cCmd cmd;
  EXPECT_EQ(cmd.m_bEnabled, 1u);
  EXPECT_TRUE(cmd.m_strText.IsEmpty());
  cEdRankingMode mode;
  EXPECT_EQ(mode.m_bRankingOn, 0u);
  EXPECT_EQ(Plain(mode.m_vColumns), std::vector<uint8_t>(5, 0));
  cEdIniKey key;
  // SetText and SetNumber change the kind and the key but keep the value of the other kind, as the
  // next checks show.
  key.SetText("K", "t");
  key.SetNumber("N", 7);
  EXPECT_EQ(key.m_nValueKind, 0u);
  EXPECT_EQ(key.m_strKey, "N");
  EXPECT_EQ(key.m_strDefaultText, "t");  // kept by SetNumber
  key.SetText("T", "u");
  EXPECT_EQ(key.m_nValueKind, 1u);
  EXPECT_EQ(key.m_nNumber, 7u);  // kept by SetText
}

TEST_F(SystemTest, OptionTables) {
  int fonts = 0;
  while (FontNames[fonts][0] != '\0') ++fonts;
  EXPECT_EQ(fonts, 122);
  EXPECT_STREQ(FontNames[0], "System");
  EXPECT_STREQ(FontNames[59], "ＭＳ ゴシック");
  EXPECT_STREQ(FontNames[60], "ＭＳ Ｐゴシック");
  EXPECT_STREQ(FontNames[121], "Sydnie");
  EXPECT_STREQ(DrawTypeNames[1], "互換性重視");
  // Here too an empty name ends the table: drawing types are 0 and 1.
  EXPECT_STREQ(DrawTypeNames[2], "");
  EXPECT_STREQ(DDBppNames[2], "8bit(256色)");
  EXPECT_STREQ(DDBppNames[3], "");
  EXPECT_STREQ(D3DBppNames[2], "");
  EXPECT_STREQ(BitmapDepthNames[2], "");
  EXPECT_STREQ(ReplayNameNames[2], "");
}

// ---- the current layout ------------------------------------------------------------------

TEST_F(SystemTest, NewRecordWritesTheStatedLayout) {
  cEdSystem s;
  const auto expected = SysFile{}.Build();
  // Save of a new record must give exactly the layout SysFile describes.
  EXPECT_EQ(SaveBytes(s), expected);

  cEdSystem back;
  ASSERT_TRUE(LoadBytes(back, expected));
  // Reading that file and saving it again must give the same bytes.
  EXPECT_EQ(SaveBytes(back), expected);
}

TEST_F(SystemTest, EveryMemberHasItsPlaceInTheFile) {
  // Distinct values for every raw member, odd list contents: read, then
  // written back byte for byte.
  SysFile f;
  uint32_t n = 0;
  for (const auto& r : kRaw) {
    if (!r.m32 && !r.m8) continue;
    // Each member gets a value of its own: 1000 + n for four-byte members and 200 + n for one-byte
    // ones. For example, m_nKeyR is row 34, so it gets 234, which still fits in a byte.
    f.raw[r.name] = r.m8 ? 200 + n : 1000 + n;
    ++n;
  }
  // Table indexes stay inside their tables.
  f.raw["m_nFont"] = 121;
  f.raw["m_nDrawType"] = 1;
  f.raw["m_nReplayNameType"] = 1;
  f.raw["m_nBitmapDepth"] = 1;
  f.raw["m_nD3DBpp0"] = 1;
  f.raw["m_nDDBpp0"] = 0;
  f.title = "タイトル";
  f.description = "d";
  f.stock = {1, 0, 2};
  // Entries of 2 and 3, not just 0 and 1, show that the reader keeps whatever values are stored.
  f.stock.resize(25, 3);
  f.status[2] = {0, 1, 9, 1, 500, 1, "HP!"};
  f.lives = {1, 2, 3, 4};
  f.ranking[3] = {1, {0, 1, 0, 1, 0}};
  f.terms[38] = "最後";
  f.sounds[16] = "wave\\rank.wav";
  f.bgm = {9, 8, 7, 6, 5, 4};
  f.bgmLoop = {0, 1, 0, 1, 0, 1};
  f.titleMenu[6] = {0, "おわり"};
  // A text key with a number and text different from the defaults.
  f.ini[8] = {1, 3, "FreeStage", "data\\stg4\\x.stg4_981"};
  const auto bytes = f.Build();

  cEdSystem s;
  ASSERT_TRUE(LoadBytes(s, bytes));
  for (const auto& [name, value] : f.raw) EXPECT_EQ(Get(s, name), value) << name;
  EXPECT_EQ(s.m_strTitle, "タイトル");
  EXPECT_EQ(s.m_vStatusItems.At(2).m_nBarLevel, 500u);
  EXPECT_EQ(s.m_vSoundFiles.At(16), "wave\\rank.wav");
  EXPECT_EQ(s.m_vIniKeys.At(8).m_strDefaultText, "data\\stg4\\x.stg4_981");
  // Every value must come back in the same place, or the saved bytes would differ.
  EXPECT_EQ(SaveBytes(s), bytes);
}

TEST_F(SystemTest, FilesOfEveryLayoutReadTheirValues) {
  // Every version at which the stored members change and the one before,
  // each with every member the version stores set to a value of its own.  No
  // conversion step sets a member its version stores, so each reads back as
  // stored.
  // The lists after the base part begin at versions of their own.
  std::set<uint32_t> versions = {100, 240, 981, 185, 186, 190, 191, 201, 202, 500, 501, 673, 674, 960, 961};
  for (const auto& r : kRaw) {
    // For example, m_nFont (from 205) adds 204 and 205; the dropped slot adds 220, 221, 259 and
    // 260.
    if (r.from != kAlways) versions.insert({r.from - 1, r.from});
    if (r.until != kNever) versions.insert({r.until, r.until + 1});
  }
  for (uint32_t version : versions) {
    SCOPED_TRACE(version);
    SysFile f;
    f.version = version;
    uint32_t n = 0;
    for (const auto& r : kRaw) {
      if (!r.m32 && !r.m8) continue;
      // Only the members this version stores get overrides. `n` counts every row, so each member's
      // value stays the same across versions.
      if (r.from <= version) f.raw[r.name] = r.m8 ? 100 + n : 5000 + n;
      ++n;
    }
    // Table indexes stay inside their tables.
    for (const char* name : {"m_nFont", "m_nDrawType", "m_nReplayNameType", "m_nBitmapDepth", "m_nD3DBpp0",
                             "m_nDDBpp0"})
      if (f.raw.count(name)) f.raw[name] = 1;
    // Lists no step converts, before and after the lists that came late.
    for (size_t i = 0; i < f.sounds.size(); ++i) f.sounds[i] = "se" + std::to_string(i);
    f.titleMenu[0] = {0, "X"};
    f.ini[8].text = "stage";
    cEdSystem s;
    ASSERT_TRUE(LoadBytes(s, f.Build()));
    for (const auto& [name, value] : f.raw) EXPECT_EQ(Get(s, name), value) << name;
    EXPECT_EQ(Texts(s.m_vSoundFiles), f.sounds);
    EXPECT_EQ(Cmds(s.m_vTitleMenu), f.titleMenu);
    // Older files get keys inserted and set by conversion (see IniKeysGetTheirNewEntries), so the
    // keys are compared only from 842.
    if (version >= 842) { EXPECT_EQ(Keys(s.m_vIniKeys), f.ini); }
  }
}

// ---- conversion of older files ----------------------------------------------------------

TEST_F(SystemTest, EachStepSetsItsMemberBelowItsVersionOnly) {
  // (member, first version the step no longer applies to, value it sets,
  // value stored in the file and held before reading).
  struct Step {
    const char* name;
    // The step applies only to files whose version is below this.
    uint32_t below;
    uint32_t value;
    // The value is put both in the file and in the record before reading. Without the step the
    // member therefore reads `other` whether or not the version stores it, so only the step can
    // produce `value`.
    uint32_t other;
  };
  const Step steps[] = {
      {"m_bTestFlowsAlways", 113, 0, 1},     {"m_bTitlePicture", 157, 0, 1},
      {"m_bStoryHighScore", 167, 1, 0},      {"m_bStoryTotalScore", 167, 1, 0},
      {"m_bChallengeHighScore", 167, 1, 0},  {"m_bChallengeTotalScore", 167, 1, 0},
      {"m_bEvenSpacing", 170, 0, 1},         {"m_bAllowReplaySave", 184, 1, 0},
      {"m_bClearOneUp", 185, 1, 0},          {"m_nBitmapDepth", 187, 0, 1},
      {"m_nKeyR", 187, 0, 9},                {"m_nKeyG", 187, 177, 9},
      {"m_nKeyB", 187, 0, 9},                {"m_bStoryRestoreVars", 188, 1, 0},
      {"m_bChallengeRestoreVars", 188, 1, 0}, {"m_bFreeRestoreVars", 188, 1, 0},
      {"m_bDeathToMap", 191, 0, 1},          {"m_bMapShowLives", 191, 0, 1},
      {"m_bTestRestoreVars", 192, 1, 0},     {"m_nFont", 205, 60, 7},
      {"m_bCompat212", 214, 1, 0},           {"m_bStoryRetry", 224, 0, 1},
      {"m_bChallengeRetry", 224, 0, 1},      {"m_bCompat260", 261, 1, 0},
      {"m_bScriptDeathEffect", 272, 0, 1},   {"m_bInvincibleEffect", 287, 0, 1},
      {"m_nInvincibleEffectSpeed", 515, 16, 5}, {"m_bCompat523", 525, 1, 0},
      {"m_bCompat554", 555, 1, 0},           {"m_bCompat668", 669, 1, 0},
      {"m_nD3DBpp0", 670, 0, 1},             {"m_nDDBpp0", 670, 2, 1},
      {"m_bCompat676", 677, 1, 0},           {"m_bCompat694", 695, 1, 0},
      {"m_bCompatHidden", 696, 1, 0},        {"m_bCompat696", 697, 1, 0},
      {"m_bCompat720", 721, 1, 0},           {"m_bCompat722", 728, 1, 0},
      {"m_bCompat732", 733, 1, 0},           {"m_bCompat734", 744, 1, 0},
      {"m_bCompat747", 749, 1, 0},           {"m_bCompat751", 752, 1, 0},
      {"m_bStoryMapFromPause", 757, 0, 1},   {"m_bCompat759Trigger", 763, 1, 0},
      {"m_bCompat759Shot", 763, 1, 0},       {"m_bCompat759Move", 768, 1, 0},
      {"m_bCompat772", 773, 1, 0},           {"m_bCompat780", 781, 1, 0},
      {"m_bCompat781", 782, 1, 0},           {"m_bCompat782", 783, 1, 0},
      {"m_bCompat792", 793, 1, 0},           {"m_bCompat804", 805, 1, 0},
      {"m_bCompat807", 808, 1, 0},           {"m_bCompat816", 818, 1, 0},
      {"m_bCompat817", 818, 1, 0},           {"m_bCompat818", 819, 1, 0},
      {"m_bNewGameAutoSave", 821, 0, 1},     {"m_bCompat821", 822, 1, 0},
      {"m_bCompat825", 827, 1, 0},           {"m_bCompat829", 831, 1, 0},
      {"m_bCompat836", 837, 1, 0},           {"m_bSpacePause", 838, 1, 0},
      {"m_bCompat837", 839, 1, 0},           {"m_bCompat840", 841, 1, 0},
      {"m_bCompat844HeroJump", 845, 1, 0},   {"m_bCompat844EnemyJump", 845, 1, 0},
      {"m_bCompat844JumpHeight", 845, 1, 0}, {"m_nDrawType", 855, 1, 0},
      {"m_bCompat860", 861, 1, 0},           {"m_bCompat873", 875, 1, 0},
      {"m_bCompat890Status", 895, 1, 0},     {"m_bCompat896", 897, 1, 0},
      {"m_bCompat903", 904, 1, 0},           {"m_bCompat911", 912, 1, 0},
      {"m_bCompat912", 913, 1, 0},           {"m_bShowDescription", 932, 0, 1},
      {"m_bOldFileDialog", 943, 1, 0},       {"m_bTextShadow", 966, 0, 1},
  };
  for (const auto& step : steps) {
    // The last version the step applies to, and the first it skips. For m_nKeyG: at 186 the file
    // lacks it and the step gives 177; at 187 the stored 9 stays.
    for (uint32_t version : {step.below - 1, step.below}) {
      SCOPED_TRACE(testing::Message() << step.name << " at " << version);
      SysFile f;
      f.version = version;
      f.raw[step.name] = step.other;
      cEdSystem s;
      Set(s, step.name, step.other);
      ASSERT_TRUE(LoadBytes(s, f.Build()));
      EXPECT_EQ(Get(s, step.name), version < step.below ? step.value : step.other);
    }
  }
}

TEST_F(SystemTest, StepsOverRangesOfVersions) {
  // (member, file version, value stored and held before, value after reading)
  struct Case {
    const char* name;
    uint32_t version;
    uint32_t start;
    uint32_t want;
  };
  // For example, m_bCompat616, stored from 637: files up to 616 read 1, 617 to 636 read 0, and
  // from 637 the stored value stays. m_bCompat844Carry reads 0 up to 655 and 1 from 656 to 844.
  // m_bCompat832 keeps what it held at 816 and reads 1 from 817 to 832.
  const Case cases[] = {
      {"m_bCompat616", 616, 0, 1},    {"m_bCompat616", 617, 1, 0},    {"m_bCompat616", 636, 1, 0},
      {"m_bCompat616", 637, 1, 1},    {"m_bCompat616", 637, 0, 0},    {"m_bCompat616", 300, 0, 1},
      {"m_bCompat844Carry", 655, 1, 0}, {"m_bCompat844Carry", 656, 0, 1}, {"m_bCompat844Carry", 844, 0, 1},
      {"m_bCompat844Carry", 845, 0, 0}, {"m_bCompat844Carry", 845, 1, 1},
      {"m_bCompat832", 816, 0, 0},    {"m_bCompat832", 816, 1, 1},    {"m_bCompat832", 817, 0, 1},
      {"m_bCompat832", 832, 0, 1},    {"m_bCompat832", 833, 0, 0},
      {"m_bCompat890Warp", 821, 0, 0}, {"m_bCompat890Warp", 822, 0, 1}, {"m_bCompat890Warp", 893, 0, 1},
      {"m_bCompat890Warp", 894, 0, 0},
      {"m_bCompat890Code", 889, 0, 0}, {"m_bCompat890Code", 890, 0, 1}, {"m_bCompat890Code", 895, 0, 1},
      {"m_bCompat890Code", 896, 0, 0},
      {"m_bCompat980", 979, 0, 0},    {"m_bCompat980", 979, 1, 1},    {"m_bCompat980", 980, 0, 1},
      {"m_bCompat980", 981, 0, 0},    {"m_bCompat980", 981, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " at " << c.version << " from " << c.start);
    SysFile f;
    f.version = c.version;
    f.raw[c.name] = c.start;
    cEdSystem s;
    // For versions that do not store the member, `start` is what the record holds; for versions
    // that do, it is also what the file holds.
    Set(s, c.name, c.start);
    ASSERT_TRUE(LoadBytes(s, f.Build()));
    EXPECT_EQ(Get(s, c.name), c.want);
  }
}

TEST_F(SystemTest, StepsThatDependOnOtherMembers) {
  struct Case {
    uint32_t version;
    std::map<std::string, uint32_t> stored;
    std::map<std::string, uint32_t> want;
  };
  // Several members together: `stored` overrides the file's values and `want` lists the members to
  // check.
  const Case cases[] = {
      // The colour animation follows the bitmap depth.
      {288, {{"m_nBitmapDepth", 1}, {"m_bColourAnime256", 1}}, {{"m_bColourAnime256", 0}}},
      {288, {{"m_nBitmapDepth", 0}, {"m_bColourAnime256", 0}}, {{"m_bColourAnime256", 1}}},
      {289, {{"m_nBitmapDepth", 0}, {"m_bColourAnime256", 0}}, {{"m_bColourAnime256", 0}}},
      // Files before 187: green transparent colour, depth 0, so colour animation.
      {186,
       {},
       {{"m_nKeyR", 0}, {"m_nKeyG", 177}, {"m_nKeyB", 0}, {"m_nBitmapDepth", 0}, {"m_bColourAnime256", 1}}},
      // Manual replay saving follows replay saving.
      {942, {{"m_bAllowReplaySave", 0}}, {{"m_bAllowManualReplaySave", 0}}},
      {942, {{"m_bAllowReplaySave", 1}}, {{"m_bAllowManualReplaySave", 1}}},
      {183, {}, {{"m_bAllowReplaySave", 1}, {"m_bAllowManualReplaySave", 1}}},
      {943, {{"m_bAllowReplaySave", 1}, {"m_bAllowManualReplaySave", 0}}, {{"m_bAllowManualReplaySave", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    SysFile f;
    f.version = c.version;
    // Replaces all overrides, so members not named keep their defaults.
    f.raw = c.stored;
    cEdSystem s;
    // Non-default starting values, so the 183 and 186 cases show values set by conversion rather
    // than values left from the new record.
    s.m_bAllowReplaySave = 0;
    s.m_nKeyG = 5;
    ASSERT_TRUE(LoadBytes(s, f.Build()));
    for (const auto& [name, value] : c.want) EXPECT_EQ(Get(s, name), value) << name;
  }
}

TEST_F(SystemTest, StockSwitchesGetTheirNewEntries) {
  struct Case {
    uint32_t version;
    std::vector<uint8_t> stored;
    std::vector<uint8_t> want;
  };
  std::vector<uint8_t> s23, s22;
  // Stored values 10 + i differ from 0 and 1, so inserted entries and moved entries can be told
  // apart.
  for (uint8_t i = 0; i < 23; ++i) s23.push_back(static_cast<uint8_t>(10 + i));
  for (uint8_t i = 0; i < 22; ++i) s22.push_back(static_cast<uint8_t>(10 + i));
  auto range = [](int first, int last) {
    std::vector<uint8_t> v;
    for (int i = first; i <= last; ++i) v.push_back(static_cast<uint8_t>(10 + i));
    return v;
  };
  auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
  };
  // At 200, 23 stored switches become 25 with a 0 inserted after s8 and after s13. At 167, 22
  // become 25, with a 1 also inserted after s15. At 210 a full list of 25 stays as stored.
  const Case cases[] = {
      // s0..s8, 0, s9..s13, 0, s14..s22
      {200, s23, join({range(0, 8), {0}, range(9, 13), {0}, range(14, 22)})},
      // s0..s8, 0, s9..s13, 0, s14, s15, 1, s16..s21
      {167, s22, join({range(0, 8), {0}, range(9, 13), {0}, range(14, 15), {1}, range(16, 21)})},
      {210, join({s23, {1, 2}}), join({s23, {1, 2}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    SysFile f;
    f.version = c.version;
    f.stock = c.stored;
    cEdSystem s;
    ASSERT_TRUE(LoadBytes(s, f.Build()));
    EXPECT_EQ(Plain(s.m_vStock), c.want);
  }
}

TEST_F(SystemTest, TermsGetTheirNewEntries) {
  // A file of version 168 held 21 terms.
  std::vector<std::string> t;
  // 39 distinct terms t0 to t38, so each moved or replaced entry shows.
  for (int i = 0; i <= 38; ++i) t.push_back("t" + std::to_string(i));
  struct Case {
    uint32_t version;
    std::vector<std::string> stored;
    std::vector<std::string> want;
  };
  // The 21 terms of version 168 with default texts inserted at 8, 9, 14 to 16 and 22 to 27. The
  // loop below adds kTerms[32..38], making 39.
  std::vector<std::string> want168 = {"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "残りHP", "残りSP",
                                      "t8", "t9", "t10", "t11", "オートセーブＯＮ", "オートセーブＯＦＦ",
                                      "保存先が不明です！一度は「セーブ」して下さい！", "t12", "t13", "t14",
                                      "t15", "t16", "マップへ戻る", "次のリプレイへ", "前のリプレイへ",
                                      "リプレイの選択へ", "リトライ", "マップへ戻る", "t17", "t18", "t19", "t20"};
  // At 942, a default text is inserted at 25 and t25 to t30 move up by one; indexes 32 to 38 are
  // then taken from kTerms, so t31 to t38 are not kept.
  std::vector<std::string> want942(t.begin(), t.begin() + 25);
  want942.push_back("リプレイの選択へ");
  for (int i = 25; i <= 30; ++i) want942.push_back(t[static_cast<size_t>(i)]);
  std::vector<std::string> want755(t.begin(), t.begin() + 22);
  want755.push_back("マップへ戻る");
  for (int i = 22; i <= 37; ++i) want755.push_back(t[static_cast<size_t>(i)]);
  for (int i = 32; i <= 38; ++i) {
    want168.push_back(kTerms[i]);
    want942.push_back(kTerms[i]);
  }
  const Case cases[] = {
      {168, std::vector<std::string>(t.begin(), t.begin() + 21), want168},
      {942, t, want942},
      {943, t, t},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    SysFile f;
    f.version = c.version;
    f.terms = c.stored;
    cEdSystem s;
    ASSERT_TRUE(LoadBytes(s, f.Build()));
    EXPECT_EQ(Texts(s.m_vTerms), c.want);
  }
  // Version 755: only the step of 756 and those after it; 23 and 24 move on
  // with 932, 25 with 943.
  SysFile f;
  // Indexes 23 to 25 must hold the default texts, and the stored t22 moves four places to 26.
  f.version = 755;
  f.terms = t;
  cEdSystem s;
  ASSERT_TRUE(LoadBytes(s, f.Build()));
  EXPECT_EQ(s.m_vTerms.At(22), "マップへ戻る");
  EXPECT_EQ(s.m_vTerms.At(23), "次のリプレイへ");
  EXPECT_EQ(s.m_vTerms.At(24), "前のリプレイへ");
  EXPECT_EQ(s.m_vTerms.At(25), "リプレイの選択へ");
  EXPECT_EQ(s.m_vTerms.At(26), "t22");
  EXPECT_EQ(s.m_vTerms.At(31), "t27");
}

TEST_F(SystemTest, MenusGetTheirNewEntries) {
  // Version 168: the world-map menu without auto save; version 931: the
  // option menu before the replay and gamepad entries.
  SysFile f;
  // A three-entry world-map menu and a six-entry option menu, as older files stored them.
  f.version = 168;
  f.mapMenu = {{1, "セーブ"}, {0, "もどる"}, {1, "タイトルへ"}};
  f.optionMenu = {{1, "カラー"}, {1, "BGM"}, {1, "SE"}, {1, "ランキング登録"}, {1, "ランキング登録名"}, {1, "もどる"}};
  cEdSystem s;
  ASSERT_TRUE(LoadBytes(s, f.Build()));
  // Auto save is inserted at index 1 and the stored switches keep their places.
  EXPECT_EQ(Cmds(s.m_vMapMenu),
            (std::vector<StoredCmd>{{1, "セーブ"}, {1, "オートセーブ"}, {0, "もどる"}, {1, "タイトルへ"}}));
  // Gamepad is inserted at 1. The three replay entries are added at 6 to 8 switched off, so older
  // games do not gain these options.
  const std::vector<StoredCmd> options = {{1, "カラー"},
                                        {1, "ゲームパッド"},
                                        {1, "BGM"},
                                        {1, "SE"},
                                        {1, "ランキング登録"},
                                        {1, "ランキング登録名"},
                                        {0, "リプレイ自動保存"},
                                        {0, "リプレイ再生順"},
                                        {0, "リプレイのメッセージ自動進行秒数"},
                                        {1, "もどる"}};
  EXPECT_EQ(Cmds(s.m_vOptionMenu), options);

  // This option menu already stores the two replay entries. They keep their switch (1), and only
  // gamepad and the message entry are added.
  f.version = 933;  // only the steps of 934 and 952
  f.optionMenu = {{1, "カラー"},           {1, "BGM"},    {1, "SE"}, {1, "ランキング登録"}, {1, "ランキング登録名"},
                  {1, "リプレイ自動保存"}, {1, "リプレイ再生順"}, {1, "もどる"}};
  cEdSystem s2;
  ASSERT_TRUE(LoadBytes(s2, f.Build()));
  std::vector<StoredCmd> want = options;
  want[6].enabled = want[7].enabled = 1;
  EXPECT_EQ(Cmds(s2.m_vOptionMenu), want);
}

TEST_F(SystemTest, MusicOfTheFreeModeIsCopiedToTheNewScreens) {
  // 941 is the last version that gets the copy; 942 does not.
  for (uint32_t version : {941u, 942u}) {
    SCOPED_TRACE(version);
    SysFile f;
    f.version = version;
    f.bgm = {1, 2, 3, 4};
    f.bgmLoop = {1, 0, 1, 0};
    cEdSystem s;
    ASSERT_TRUE(LoadBytes(s, f.Build()));
    if (version == 941) {
      // The fourth stored reference and loop switch fill the two new places: 4, 4 and 0, 0.
      EXPECT_EQ(Plain(s.m_vBgm), (std::vector<uint32_t>{1, 2, 3, 4, 4, 4}));
      EXPECT_EQ(Plain(s.m_vBgmLoop), (std::vector<uint8_t>{1, 0, 1, 0, 0, 0}));
    } else {
      // A short list is completed from the defaults.
      EXPECT_EQ(Plain(s.m_vBgm), (std::vector<uint32_t>{1, 2, 3, 4, 0, 0}));
      EXPECT_EQ(Plain(s.m_vBgmLoop), (std::vector<uint8_t>{1, 0, 1, 0, 1, 1}));
    }
  }
}

TEST_F(SystemTest, IniKeysGetTheirNewEntries) {
  struct Case {
    uint32_t vsync;
    uint32_t want;
  };
  // VSync numbers 3 and 7 become 2; 2, 1 and 0xFFFFFFFF stay as stored.
  for (const Case c : {Case{3, 2}, Case{7, 2}, Case{2, 2}, Case{1, 1}, Case{0xFFFFFFFF, 0xFFFFFFFF}}) {
    SCOPED_TRACE(c.vsync);
    SysFile f;
    f.version = 285;
    // Five keys as an old file held them; conversion makes eleven, in the order of a new record.
    f.ini = {{0, 1, "WindowMode", ""},
             {0, 0, "Bpp", ""},
             {0, c.vsync, "VSync", ""},
             {0, 0, "ShowFps", ""},
             {1, 4, "FreeStage", "s"}};
    cEdSystem s;
    ASSERT_TRUE(LoadBytes(s, f.Build()));
    const std::vector<StoredIniKey> want = {{0, 1, "Direct3D", ""},        {0, 1, "WindowMode", ""},
                                       {0, 0, "Bpp", ""},             {0, c.want, "VSync", ""},
                                       {0, 0, "D3D_FontCache", ""},   {0, 1, "DD_FontCache", ""},
                                       {0, 0, "DD_VideoStretch", ""}, {0, 0, "ShowFps", ""},
                                       {1, 4, "FreeStage", "s"},      {0, 0, "English", ""},
                                       {0, 1, "Midi_DirectMusic", ""}};
    EXPECT_EQ(Keys(s.m_vIniKeys), want);
  }
  // Version 841: only the DirectMusic key is set, over what stood at 10.
  SysFile f;
  f.version = 841;
  // Ten keys with English at 9; the key at 10 is added by conversion without touching 9.
  f.ini.resize(10);
  f.ini[9] = {0, 1, "English", ""};
  cEdSystem s;
  ASSERT_TRUE(LoadBytes(s, f.Build()));
  EXPECT_EQ(Keys(s.m_vIniKeys)[10], (StoredIniKey{0, 1, "Midi_DirectMusic", ""}));
  EXPECT_EQ(Keys(s.m_vIniKeys)[9], (StoredIniKey{0, 1, "English", ""}));
}

TEST_F(SystemTest, StatusItemsGetTheirNewFields) {
  struct Case {
    uint32_t version;
    size_t storedItems;
    uint32_t showNumber, barLevel, barUnit;  // of items 2 and 3
    uint32_t showNumber0;                    // of item 0
  };
  // Each case gives the expected showNumber of items 2 and 3, their bar level and unit, and
  // showNumber of item 0. At 203 showNumber is absent and conversion sets 1. Bars read 33 and 1
  // until 587 stores them. The 586 case stores only three items.
  const Case cases[] = {
      {203, 5, 1, 33, 1, 1}, {204, 5, 7, 33, 1, 7}, {586, 3, 7, 33, 1, 7}, {587, 5, 7, 50, 0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    SysFile f;
    f.version = c.version;
    f.status.resize(c.storedItems);
    // Every stored item holds 7, 50 and 0, values conversion does not produce.
    for (auto& item : f.status) item.showNumber = 7, item.barLevel = 50, item.barUnit = 0;
    cEdSystem s;
    ASSERT_TRUE(LoadBytes(s, f.Build()));
    ASSERT_EQ(s.m_vStatusItems.size(), 5u);
    EXPECT_EQ(s.m_vStatusItems[0].m_bShowNumber, c.showNumber0);
    for (size_t i : {2u, 3u}) {
      // Items past those stored get no stored showNumber to compare with.
      if (i < c.storedItems) {
        EXPECT_EQ(s.m_vStatusItems[i].m_bShowNumber, c.showNumber);
      }
      EXPECT_EQ(s.m_vStatusItems[i].m_nBarLevel, c.barLevel);
      EXPECT_EQ(s.m_vStatusItems[i].m_nBarUnit, c.barUnit);
    }
  }
}

TEST_F(SystemTest, ListsOlderFilesDidNotStore) {
  // Version 185 stores no ranking, unlimited lives, music loops, reset
  // switches or kind lists: what the record held stays, and the steps adjust
  // it; before 181 the last two ranking columns are switched off.
  for (uint32_t version : {180u, 185u}) {
    SCOPED_TRACE(version);
    SysFile f;
    f.version = version;
    cEdSystem s;
    // Non-default contents for lists these versions do not store. The checks show which ones
    // conversion resets and which keep what the record held.
    s.m_vRanking.At(0).m_vColumns.assign(5, 1);
    s.m_vRanking.At(1).m_vColumns = {1, 1, 1};
    s.m_vRanking.At(3).m_bRankingOn = 1;
    s.m_vBgmLoop.assign(6, 0);
    s.m_vStockReset.assign(25, 1);
    s.m_vUnlimitedLives.assign(4, 1);
    s.m_vRankingKinds.At(0) = "前";
    ASSERT_TRUE(LoadBytes(s, f.Build()));
    // Before 181 the last two columns of mode 0 are switched off; at 185 they stay on.
    EXPECT_EQ(Plain(s.m_vRanking.At(0).m_vColumns),
              (std::vector<uint8_t>{1, 1, 1, version < 181 ? uint8_t{0} : uint8_t{1},
                                    version < 181 ? uint8_t{0} : uint8_t{1}}));
    // A three-column list held before reading is completed with zeros to five columns.
    EXPECT_EQ(Plain(s.m_vRanking.At(1).m_vColumns), (std::vector<uint8_t>{1, 1, 1, 0, 0}));
    EXPECT_EQ(s.m_vRanking.At(3).m_bRankingOn, 1u);
    // Loop switches, reset switches and unlimited lives are set by conversion, whatever the record
    // held.
    EXPECT_EQ(Plain(s.m_vBgmLoop), std::vector<uint8_t>(6, 1));
    EXPECT_EQ(Plain(s.m_vStockReset), std::vector<uint8_t>(25, 0));
    EXPECT_EQ(Plain(s.m_vUnlimitedLives), (std::vector<uint32_t>{0, 0, 0, 1}));
    // The ranking kinds are left as held; no step sets them.
    EXPECT_EQ(s.m_vRankingKinds.At(0), "前");
    EXPECT_EQ(s.m_bShowDescription, 0u);
    EXPECT_EQ(s.m_strDescription.std(), Description());
  }
}

TEST_F(SystemTest, DescriptionOfFilesBefore932IsTheDefaultText) {
  SysFile f;
  f.version = 931;
  cEdSystem s;
  // Even a description held before reading is replaced for files before 932.
  s.m_strDescription = "old";
  ASSERT_TRUE(LoadBytes(s, f.Build()));
  EXPECT_EQ(s.m_strDescription.std(), Description());
  f.version = 932;
  f.description = "mine";
  ASSERT_TRUE(LoadBytes(s, f.Build()));
  EXPECT_EQ(s.m_strDescription, "mine");
}

TEST_F(SystemTest, AStepNamingAMissingEntryFailsTheLoadCleanly) {
  const int closes = GetCloseRequestCount();
  SysFile f;
  f.version = 180;
  cEdSystem s;
  // The step for version 180 reaches a ranking entry beyond the two this record holds.
  s.m_vRanking.resize(2);
  EXPECT_FALSE(LoadBytes(s, f.Build()));
  // The failure must not ask the program to close, and must not leave the error stop set.
  EXPECT_EQ(GetCloseRequestCount(), closes);
  EXPECT_FALSE(g_bErrorStop);

  // The same record with its four entries reads the file.
  cEdSystem whole;
  EXPECT_TRUE(LoadBytes(whole, f.Build()));
}

// ---- what every reader can rely on ---------------------------------------------------------

TEST_F(SystemTest, TableIndexesStayInsideTheirTables) {
  struct Case {
    const char* name;
    uint32_t stored, want;
  };
  // Values outside a table fall back to the default, such as font 60 or DD bpp 2. An index one
  // past the last valid entry is out too: font 122, drawing type 2.
  const Case cases[] = {
      {"m_nFont", 121, 121},         {"m_nFont", 122, 60},         {"m_nFont", 0xFFFFFFFF, 60},
      {"m_nDrawType", 1, 1},         {"m_nDrawType", 2, 0},        {"m_nReplayNameType", 2, 0},
      {"m_nBitmapDepth", 1, 1},      {"m_nBitmapDepth", 2, 0},     {"m_nD3DBpp0", 2, 0},
      {"m_nDDBpp0", 2, 2},           {"m_nDDBpp0", 3, 2},          {"m_nDDBpp0", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.stored);
    SysFile f;
    f.raw[c.name] = c.stored;
    cEdSystem s;
    ASSERT_TRUE(LoadBytes(s, f.Build()));
    EXPECT_EQ(Get(s, c.name), c.want);
  }
}

TEST_F(SystemTest, ShortListsAreCompletedAndLongOnesKept) {
  SysFile f;
  // A stored count of zero keeps the list held before. The record starts with 25 stock switches
  // on, which stay on.
  f.stock.clear();  // a stored count of 0 keeps the list held before
  f.terms.clear();
  // Two stored commands replace the first two; the rest of the default menu stays.
  f.titleMenu = {{0, "A"}, {1, "B"}};
  // A fifth stored map-menu entry is kept beyond the four of a new record.
  f.mapMenu.push_back({1, "extra"});
  // One mode with two columns: its columns are completed with zeros to five, and modes 1 to 3 keep
  // their defaults.
  f.ranking = {{0, {1, 1}}};
  f.ini.resize(3);
  // One stored sound; the list is completed to 17.
  f.sounds = {"a.wav"};
  cEdSystem s;
  s.m_vStock.assign(25, 1);
  ASSERT_TRUE(LoadBytes(s, f.Build()));
  EXPECT_EQ(Plain(s.m_vStock), std::vector<uint8_t>(25, 1));
  EXPECT_EQ(Texts(s.m_vTerms), SysFile{}.terms);
  std::vector<StoredCmd> title = SysFile{}.titleMenu;
  title[0] = {0, "A"};
  title[1] = {1, "B"};
  EXPECT_EQ(Cmds(s.m_vTitleMenu), title);
  EXPECT_EQ(s.m_vMapMenu.size(), 5u);
  EXPECT_EQ(s.m_vMapMenu.At(4).m_strText, "extra");
  ASSERT_EQ(s.m_vRanking.size(), 4u);
  EXPECT_EQ(Plain(s.m_vRanking[0].m_vColumns), (std::vector<uint8_t>{1, 1, 0, 0, 0}));
  EXPECT_EQ(s.m_vRanking[1].m_bRankingOn, 1u);
  EXPECT_EQ(Keys(s.m_vIniKeys), SysFile{}.ini);
  ASSERT_EQ(s.m_vSoundFiles.size(), 17u);
  EXPECT_EQ(s.m_vSoundFiles[0], "a.wav");
}

TEST_F(SystemTest, MusicOutsideTheDatabaseBecomesZero) {
  // With four database entries, valid references are 0 to 3; the others (4, 5 and 0xFFFFFFFF) read
  // as 0.
  g_Database.m_vecBgm.resize(4);
  SysFile f;
  f.bgm = {3, 4, 0xFFFFFFFF, 1, 5, 0};
  cEdSystem s;
  ASSERT_TRUE(LoadBytes(s, f.Build()));
  EXPECT_EQ(Plain(s.m_vBgm), (std::vector<uint32_t>{3, 0, 0, 1, 0, 0}));

  // Save also zeros references outside a database shrunk to three entries, and does so in the
  // record itself.
  s.m_vBgm = {4, 3, 0xFFFFFFFF, 0, 0, 2};
  g_Database.m_vecBgm.resize(3);
  SaveBytes(s);
  EXPECT_EQ(Plain(s.m_vBgm), (std::vector<uint32_t>{0, 0, 0, 0, 0, 2}));
}

// ---- lists of texts ------------------------------------------------------------------------

TEST_F(SystemTest, StringListsReadTextsUpToTheirFirstNul) {
  Bytes b;
  // The list read replaces the one held before. Each text stops at its first NUL, so a stored
  // "ab\0cd" reads as "ab".
  b.u32(4).u32(1).u32(0).u32(5).raw(std::string("ab\0cd", 5)).u32(3).raw(std::string("xy\0", 3));
  cRecordFile* file = cRecordFile::ForReading(b.data());
  cVector<cString> list = {"old"};
  ReadStringList(list, file);
  EXPECT_FALSE(file->Damaged());
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"", "", "ab", "xy"}));
  delete file;

  // Counts and lengths the file cannot hold mark it damaged.
  for (const auto& bytes : {Bytes().u32(0xFFFFFFFF).data(), Bytes().u32(1).u32(100).raw("ab").data()}) {
    cRecordFile* bad = cRecordFile::ForReading(bytes);
    cVector<cString> l;
    ReadStringList(l, bad);
    EXPECT_TRUE(bad->Damaged());
    delete bad;
  }
}

TEST_F(SystemTest, StringListsAreWrittenUpToTheFirstNul) {
  cVector<cString> list;
  list.push_back(cString(std::string("a\0b", 3)));
  list.push_back(cString(""));
  list.push_back(cString("日本"));
  cRecordFile* file = cRecordFile::ForWriting("");
  WriteStringList(list, file);
  // The file gets each text up to its first NUL.
  EXPECT_EQ(file->Bytes(), Bytes().u32(3).str("a").str("").str("日本").data());
  // The record's own entry is cut to that length as well.
  EXPECT_EQ(list[0].size(), 1u);
  delete file;
}

// ---- whole files -------------------------------------------------------------------------

TEST_F(SystemTest, SaveFileRewritesOnlyOlderFilesWhenAsked) {
  // Relative names resolve inside dir_, so this is the file SaveFile writes.
  const std::string path = dir_.path() + "/data/System.dat";
  cEdSystem s;
  // No file: nothing to rewrite.
  EXPECT_TRUE(s.SaveFile(1));
  EXPECT_FALSE(testsupport::HostFileExists(path));

  SysFile old;
  old.version = 900;
  WriteHostFile(path, old.Build());
  EXPECT_TRUE(s.SaveFile(1));
  // A file of version 900 is rewritten in the current layout from the record.
  EXPECT_EQ(ReadHostFile(path), SysFile{}.Build());

  s.m_strTitle = "new";
  // A file already of the current version is left as it is under SaveFile(1), even though the
  // record has changed.
  EXPECT_TRUE(s.SaveFile(1));  // current: left as it is
  EXPECT_EQ(ReadHostFile(path), SysFile{}.Build());
  // SaveFile(0) writes in every case.
  EXPECT_TRUE(s.SaveFile(0));
  SysFile titled;
  titled.title = "new";
  EXPECT_EQ(ReadHostFile(path), titled.Build());
}

TEST_F(SystemTest, SaveFileReportsAWriteThatFailed) {
  const std::string path = dir_.path() + "/data/System.dat";
  ASSERT_TRUE(CreateDirectoryA("data", nullptr));
  cEdSystem s;
  s.m_strTitle = "kept";
  ASSERT_TRUE(s.SaveFile(0));
  const auto kept = ReadHostFile(path);
  s.m_strTitle = "new";
  // Refused after an error stop; the last good file stays.
  g_bErrorStop = true;
  // After an error stop, saving is refused and the file written before stays.
  EXPECT_FALSE(s.SaveFile(0));
  g_bErrorStop = false;
  EXPECT_EQ(ReadHostFile(path), kept);
  // No folder to write into.
  ASSERT_TRUE(DeleteFolderTree("data"));
  // Without the data folder the write fails, and no file is left behind.
  EXPECT_FALSE(s.SaveFile(0));
  EXPECT_FALSE(testsupport::HostFileExists(path));
}

TEST_F(SystemTest, EveryTruncationOfAFileFailsCleanly) {
  const auto full = SysFile{}.Build();
  // Every shorter prefix of the file must fail to read, from zero bytes up to one byte short.
  for (size_t n = 0; n < full.size(); ++n) {
    cEdSystem s;
    ASSERT_FALSE(ReadFromMemory(s, std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(n)))) << n;
  }
  // An older layout too.
  SysFile old;
  // Version 200 omits many parts, so its prefixes test another set of cut points.
  old.version = 200;
  const auto older = old.Build();
  for (size_t n = 0; n < older.size(); ++n) {
    cEdSystem s;
    ASSERT_FALSE(ReadFromMemory(s, std::vector<uint8_t>(older.begin(), older.begin() + static_cast<long>(n)))) << n;
  }
}

TEST_F(SystemTest, RawCountsBeyondTheVersionsLayoutAreDamage) {
  auto bytes = SysFile{}.Build();
  // Byte 4 is the first byte of the raw member count that follows the four-byte version; changing
  // it makes the count differ from what version 981 stores.
  bytes[4] = static_cast<uint8_t>(bytes[4] + 1);
  cEdSystem s;
  EXPECT_FALSE(LoadBytes(s, bytes));
}

TEST_F(SystemTest, LoadFileChangesNothingWhenTheFileFails) {
  const std::string path = dir_.path() + "/data/System.dat";
  cEdSystem s;
  s.m_strTitle = "held";
  s.m_vTerms.At(0) = "held term";
  // The saved bytes of the record before any load serve to show later that the failed loads left
  // it unchanged.
  const auto before = SaveBytes(s);

  EXPECT_FALSE(s.LoadFile());  // missing
  auto damaged = SysFile{}.Build();
  // Three bytes short of a whole file: damaged.
  damaged.erase(damaged.end() - 3, damaged.end());
  WriteHostFile(path, damaged);
  EXPECT_FALSE(s.LoadFile());
  SysFile newer;
  // A version newer than the current one is refused as well.
  newer.version = 982;
  WriteHostFile(path, newer.Build());
  EXPECT_FALSE(s.LoadFile());
  EXPECT_EQ(SaveBytes(s), before);

  // A good file of an older version: members it does not store keep theirs.
  SysFile old;
  old.version = 960;
  old.title = "read";
  WriteHostFile(path, old.Build());
  // Auto-save kinds are stored only from 961, so a 960 file leaves the held value in place.
  s.m_vAutoSaveKinds.At(2) = "kept";
  ASSERT_TRUE(s.LoadFile());
  EXPECT_EQ(s.m_strTitle, "read");
  EXPECT_EQ(s.m_vTerms.At(0), "ワールド");
  EXPECT_EQ(s.m_vAutoSaveKinds.At(2), "kept");
}
