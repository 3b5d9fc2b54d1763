// The play-progress record of the game: world-map position, lives, scores
// and their totals, the common variables, the cleared worlds, per-stage
// bests, the challenge progress, the stock the heroes carry from stage to
// stage, the ranking name and the time of saving.  One live object,
// g_SaveData, holds the running game; it is written to the story slots
// (user_data\story\StoryNN.dat), to the challenge record
// (user_data\challenge\Challenge.dat) and into every replay file.
//
// File form after the data version: the base part (40 raw members and 4
// strings at version 981; fewer in older versions), the 16-byte save time,
// then the lists m_vStocked (from 501), m_vStock, m_vStageBests,
// m_vChallenge, m_vEventCleared, m_vVariables and m_vStartVariables (from
// 915).  Int lists are u32 n and n int32 (a count of 0 or less keeps the
// list); record lists are u32 n and n records (rebuilt with exactly n).
#pragma once

#include <cstdint>

#include "data/chara.h"
#include "data/containers.h"
#include "data/cstring.h"
#include "data/record.h"
#include "game/setting_pair.h"
#include "media/surface.h"
#include "platform/base/wintypes.h"

// Sizes the lists of a save are kept at.
constexpr int kStockGroupCount = 25;     // stock groups, see the group enum
constexpr int kEventClearedCount = 1000;  // cleared flags of worlds 0..999
constexpr int kCommonVariableCount = 1001;  // common variables 1..1000 (0 unused)
constexpr int kStorySlotCount = 99;
// The lives value that stands for unlimited lives.
constexpr int kUnlimitedLives = 999999;

// The stock groups: what a hero carries from stage to stage.  Groups marked
// "int" are the five ints of a cStockRecord; the others are fields of its
// character copy.
enum StockGroup : int {
  kStockGraphic = 0,       // "グラフィック"
  kStockAnimeSet = 1,      // "基本アニメセット"
  kStockZ = 2,             // "Z座標"
  kStockTransparent = 3,   // "透明"
  kStockCharaEffect = 4,   // "キャラエフェクト"
  kStockFixedDir = 5,      // "向き固定"
  kStockFlight = 6,        // "飛行"
  kStockInvincible = 7,    // "無敵"
  kStockGiant = 8,         // "巨大化"
  kStockScrollSync = 9,    // "オートスクロールとシンクロ"
  kStockSight = 10,        // "視界"
  kStockHp = 11,           // "残りHP" (int)
  kStockSp = 12,           // "残りSP" (int)
  kStockMaxHp = 13,        // "最大HP"
  kStockMaxSp = 14,        // "最大SP"
  kStockBodyRange = 15,    // "体当たりの当たり判定範囲"
  kStockBodyPower = 16,    // "体当たりの威力"
  kStockBodyImpact = 17,   // "体当たりの衝撃"
  kStockDefence = 18,      // "防御力"
  kStockImpactResist = 19, // "衝撃耐性"
  kStockStopEase = 20,     // "慣性移動時の止まりやすさ"
  kStockFlows = 21,        // "行動"
  kStockTime = 22,         // "残り時間" (int)
  kStockLives = 23,        // "人数" (int)
  kStockBgm = 24,          // "BGM" (int)
};

// One hero's stock: the hero's definition as stocked and five ints.
// Record form: u32 5, the five ints, u32 0, then the character record.
class cStockRecord : public cRecord {
 public:
  cStockRecord();
  cStockRecord(const cStockRecord&) = default;
  cStockRecord& operator=(const cStockRecord&) = default;

  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  cEdChara m_Chara;
  std::int32_t m_nHp = 0;
  std::int32_t m_nSp = 0;
  std::int32_t m_nTime = 0;
  std::int32_t m_nLives = 0;
  std::int32_t m_nBgm = 0;
};

// The best result of one stage.  Record form: u32 4, variation flag, first
// and second variation numbers, best; u32 2, path and key (files older than
// 759: u32 1, best; u32 1, path).
class cSaveInfoRecord : public cRecord {
 public:
  cSaveInfoRecord();
  cSaveInfoRecord(const cSaveInfoRecord&) = default;
  cSaveInfoRecord& operator=(const cSaveInfoRecord&) = default;

  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;

  cString m_strStagePath;
  cString m_strRecordKey;
  std::int32_t m_bVariation = 0;
  std::int32_t m_nVariationA = 0;
  std::int32_t m_nVariationB = 0;
  std::int32_t m_nBest = 0;
};

// What the save-slot list shows of one story slot.
class SaveSlotSummary : public cRecord {
 public:
  SaveSlotSummary();
  SaveSlotSummary(const SaveSlotSummary&) = default;
  SaveSlotSummary& operator=(const SaveSlotSummary&) = default;
  void RegisterMembers(DWORD version) override;

  // When the slot is used: "%04d/%02d/%02d %02d:%02d" in the system font,
  // or, for a file that cannot be read whole, "読み込めません".
  void DrawDate(DDSURFACEDATA* surface, int x, int y);

  std::int32_t m_bUsed = 0;     // the slot file exists
  std::int32_t m_bDamaged = 0;  // it exists but cannot be read whole (cut short, damaged, newer)
  SYSTEMTIME m_Time{};          // its save time
};

class cSaveData : public cRecord {
 public:
  cSaveData();
  cSaveData(const cSaveData&) = default;
  cSaveData& operator=(const cSaveData&) = default;

  void RegisterMembers(DWORD version) override;
  // Reset(0), the file's members and lists, the conversion of older
  // versions, then Validate.  Fixed-size lists shorter in the file than the
  // game indexes them are padded (see the sizes above).
  void Read(cRecordFile* file) override;
  // Validate, then the current form with every list.
  void Write(cRecordFile* file) override;

  // A new game's progress with `challengeWorlds` challenge worlds.
  void Reset(int challengeWorlds);
  // Keeps the map position inside the world map (else its start) and the
  // challenge list and opened world within the system's challenge worlds.
  void Validate();

  // ---- files ----
  // Sums the bests, stamps the local time and writes the slot; the slot's
  // summary in g_vecSaveInfo is refreshed when the file was written.
  // 0 when it could not be written.
  BOOL SaveStory(int slot);
  // 1 when the slot was read whole: it is taken and the story mode's lives
  // rule is applied.  0 when the file is missing, newer or damaged: this
  // record stays as it was.
  BOOL LoadStory(int slot);
  // 0 when Challenge.dat cannot be read (this record is then unchanged);
  // else 1, with the challenge mode's lives rule applied.
  BOOL LoadChallenge();
  BOOL SaveChallenge();

  // ---- stage and bests ----
  void SetStage(const char* path, int variation, int a, int b);
  void RecordStageBest(const char* path, const char* key, int variation, int a, int b, int value);
  int GetStageBest(const char* key) const;
  void SumStageBests();
  void SaveStageStart();
  // Returns the restored total score.
  int RestoreStageStart(int all);
  void ClearTotals();
  void StartNewLap();
  void StepRankingGenre(int mode, int steps);

  // ---- stock ----
  // Marks the stock as holding values and copies, for every group the
  // system stocks, the hero's definition `current` (its values as they
  // stand) and the five ints into entry `hero`.
  void StoreStock(int hero, const cEdChara& current, int hp, int sp, int time, int lives, int bgm);
  // Copies the stocked groups back into `definition`; group 22 into *time,
  // 23 into m_nLives, 24 into *bgm (either pointer may be null).
  void ApplyStock(int hero, cEdChara& definition, int* time, int* bgm);
  // Hands out the stocked HP and SP (groups 11 and 12) of entry `hero`.
  void GetStockHpSp(int hero, int* hp, int* sp);
  void ResetStockAfterDeath();

  // ---- registered members, in file order ----
  std::int32_t m_bStockStored = 0;
  std::int32_t m_nMapX = 0;
  std::int32_t m_nMapY = 0;
  std::int32_t m_nClearKind = 0;     // from 916
  std::int32_t m_nOldClearKind = 0;  // the fourth member of files before 916
  std::int32_t m_nLapCount = 0;
  std::int32_t m_bStoryPlay = 0;     // from 915
  cString m_strStagePath;
  cString m_strRecordKey;            // from 724
  std::int32_t m_bVariation = 0;     // from 758
  std::int32_t m_nVariationA = 0;
  std::int32_t m_nVariationB = 0;
  std::int32_t m_nChallengeNo = 0;
  std::int32_t m_nStageNo = 0;
  std::int32_t m_nStartLives = 0;
  std::int32_t m_nLives = 0;
  std::int32_t m_nScore = 0;
  std::int32_t m_nTotalScore = 0;
  std::int32_t m_nBestSum = 0;
  std::int32_t m_nTotalRemainTime = 0;
  std::int32_t m_nTotalClearTime = 0;
  std::int32_t m_nTotalRemainHp = 0;  // from 182
  std::int32_t m_nTotalRemainSp = 0;
  std::int32_t m_bNumberedStage = 0;
  std::int32_t m_nNextStageNo = 0;    // from 915
  cString m_strNextStage;             // from 915
  std::int32_t m_nBgm = 0;
  std::int32_t m_nBgmOption = 0;      // from 166
  std::int32_t m_nMapDir = 0;         // from 194
  std::int32_t m_bStepBack = 0;       // from 190
  std::int32_t m_nPrevMapX = 0;       // from 191
  std::int32_t m_nPrevMapY = 0;
  std::int32_t m_nChallengeOpen = 1;
  std::int32_t m_nStartLivesSaved = 0;  // from 915
  std::int32_t m_nStartTotalSaved = 0;
  std::int32_t m_nAutoSaveSlot = -1;
  std::int32_t m_bAutoSave = 0;       // from 169
  cString m_strRankingName;
  std::int32_t m_nRankingState = 0;
  std::int32_t m_nRankingGenre = 0;
  std::int32_t m_bNextStartPos = 0;   // from 678
  std::int32_t m_nNextStartX = 0;
  std::int32_t m_nNextStartY = 0;
  std::int32_t m_nNextStartDir = 0;   // from 679
  std::int32_t m_bReplayClearMark = 0;  // from 944

  // ---- stored after the base part ----
  SYSTEMTIME m_SaveTime{};
  cVector<std::int32_t> m_vStocked;
  cVector<cStockRecord> m_vStock;
  cVector<cSaveInfoRecord> m_vStageBests;
  cVector<cSettingPair> m_vChallenge;  // first: cleared, second: best total
  cVector<std::int32_t> m_vEventCleared;
  cVector<std::int32_t> m_vVariables;
  cVector<std::int32_t> m_vStartVariables;
};

// Appends the stage-variation suffix when `on`: a trailing "." is taken
// off, "_c", `a` with at least three digits, "_", `b`, and the "." put back.
void AppendVariationSuffix(cString& text, int on, int a, int b);
// "user_data\story\StoryNN.dat", NN = slot + 1 with at least two digits.
void MakeStoryFileName(char* buffer, int slot);
void MakeStoryFileName(cString& out, int slot);
// Marks each summary used when its slot file exists and takes its save time;
// a file that cannot be read whole (cut short, damaged, newer) is marked
// damaged, its time left zero: it is kept, and cannot be continued.
void ListStorySlots(cVector<SaveSlotSummary>& slots);
// The framed list of `rows` slots from slot `first` at (x, y).
void DrawSaveSlotList(DDSURFACEDATA* surface, int x, int y, cVector<SaveSlotSummary>& slots, int first,
                      int rows);

extern cSaveData g_SaveData;
extern cSaveData g_SaveDataAtStart;
extern cSaveData g_PrevSaveDataAtStart;
extern cVector<SaveSlotSummary> g_vecSaveInfo;
