// The stage: one playable map with its settings, its own palette, three cell
// grids of placed blocks, characters and items, background layers and the
// names of its 1000 variables.  Each program keeps one, g_Stage: the editor
// edits it, the game plays it.
//
// Cell grids.  A stage is width × height cells of 32 × 32 dots.  Each grid
// holds pitch × height cells, where pitch is the smallest power of two not
// below the width and m_nPitchShift its exponent; the cell of column x, row y
// has the index (y << shift) + x.  Cells with x ≥ width exist and stay empty.
// A cell is empty while its graphic number is 0.  In the game the three grid
// members hold plain placement lists instead (see Read).
//
// Stage file (data\stg4\*.stg4_981): u32 data version; the base part (99 raw
// members, the name); the ranking list (u32 count, i32 values); five
// cEdStageSub records; the stage palette's block, character and item lists;
// per kind u32 n and n × (u32 cell index, record), occupied cells in
// row-major order; the background layers; the variable names; the trailer
// u32 123456789 (from data version 173 on), by which a file cut off while
// being written is recognised.
#pragma once

#include <cstdint>

#include "data/block.h"
#include "data/chara.h"
#include "data/containers.h"
#include "data/cstring.h"
#include "data/item.h"
#include "data/record.h"
#include "data/valinfo.h"

// The u32 that ends every stage file from kStageTrailerVersion on.
constexpr std::uint32_t kStageTrailer = 123456789;
constexpr DWORD kStageTrailerVersion = 173;

// The largest width and height of a stage, in cells.
constexpr int kMaxStageSize = 512;
// The hit levels offered ("当たり判定レベル").
constexpr int kMinHitLevel = 1;
constexpr int kMaxHitLevel = 19;  // the last level the editor offers
// Levels of 20 and more are valid too (the level itself is the step count);
// this bound only keeps 8 x level inside an int.
constexpr int kMaxStoredHitLevel = 0x7FFFFFFF / 8;
// The number of auto-vanish rules and of ranking entries.
constexpr int kStageSubCount = 5;
constexpr int kRankingCount = 5;

// ---- stage option tables (ScrollModeNames lives with the option tables) --------
extern const char* const ExpandXNames[];        // horizontal mode of SetSize
extern const char* const ExpandYNames[];        // vertical mode of SetSize
extern const char* const HitLevelNames[];       // m_nHitLevel, offset +1
extern const char* const ShotPrecisionNames[];  // m_nShotPrecision
extern const char* const RangePosNames[];       // positions of hit ranges
extern const char* const RangePosShortNames[];
extern const char* const RangeShowNames[];      // displays of hit ranges
extern const char* const RangeColourNames[];    // colours of hit-range displays
extern const char* const WheelDirNames[];       // the editor's wheel scroll direction

// An auto-vanish rule ("自動消滅"): objects beyond an edge of the screen by
// more than the margin (in blocks) vanish.
class cEdStageSub : public cRecord {
 public:
  cEdStageSub();
  void RegisterMembers(DWORD version) override;

  int m_bVanishLeft = 0;
  int m_bVanishRight = 0;
  int m_bVanishTop = 0;
  int m_bVanishBottom = 0;
  int m_nMarginLeft = 0;
  int m_nMarginRight = 0;
  int m_nMarginTop = 0;
  int m_nMarginBottom = 0;
};

// A background layer ("背景"): an image or a plain colour, scrolled at its own
// speed.
class cEdStageBack : public cRecord {
 public:
  cEdStageBack();
  void RegisterMembers(DWORD version) override;
  void SetDefault();

  int m_bShowAtStart = 0;  // "最初から表示"
  int m_bByColour = 0;     // "色で指定"
  int m_nColour = 0;       // "色番号", 16..207
  int m_bFront = 0;        // "キャラより手前に表示"
  double m_dScrollX = 0;   // 1.00 moves with the player character
  double m_dScrollY = 0;
  int m_bAutoScrollX = 0;
  int m_bAutoScrollY = 0;
  double m_dAutoSpeedX = 0;
  double m_dAutoSpeedY = 0;
  double m_dExtraX = 0;    // stored and copied; no editor control
  double m_dExtraY = 0;
  cString m_strImage;      // "画像"
};

class cEdStage : public cRecord {
 public:
  cEdStage();
  // Copies take every field, list, grid and sub-record (the game keeps a
  // second stage as a full copy of the one it plays).
  cEdStage(const cEdStage&) = default;
  cEdStage& operator=(const cEdStage&) = default;

  void RegisterMembers(DWORD version) override;
  // Editor: the sparse cell lists are read into grids built by SetSize; a
  // stored size, pitch or cell index that does not fit marks the file
  // damaged.  Game: the placements are read into plain lists in file order.
  void Read(cRecordFile* file) override;
  // Editor: Normalize, then every occupied cell within the width with its
  // inheritance applied, its position and (characters) its held item set.
  // Game: the write-all form, every placement with cell index 0.
  void Write(cRecordFile* file) override;
  // The replay form: the settings, ranking, auto-vanish rules, backgrounds
  // and variable names of `settings`, the palette and placements of this
  // stage, in the write-all form.
  void Write(cRecordFile* file, cEdStage& settings);

  void SetDefault();
  // Scroll limits lowered to the size, the hit-level values, the music index,
  // the stage palette's normalisation and the clamps of every cell.
  void Normalize();
  // Rebuilds the grids for a new size.  modeX 1 adds or drops columns at the
  // left, modeY 1 rows at the top; 0 at the right and bottom.  A player
  // character whose cell is dropped moves to the first empty character cell.
  // 0 (nothing changed) for a width or height outside 1..kMaxStageSize.
  int SetSize(int width, int height, int modeX, int modeY);
  // Sets the hit level and the values derived from it.  Levels 11 to 19
  // repeat 1 to 9 with the speed limit of level 10; 20 and more use the level
  // itself.  Levels below 1 (no steps at all) become 1.
  void SetHitLevel(int level);

  int CellIndex(int x, int y) const { return (y << m_nPitchShift) + x; }
  int CellCount() const { return m_nPitch * m_nHeight; }

  // Editor: the cell index of the first occupied, player-controlled character
  // cell in row-major order (x < width), with its column and row; game: the
  // list index of the first such placement, with its position.  -1 (and
  // -1, -1) when there is none.
  int FindHero(int* x = nullptr, int* y = nullptr) const;
  int HasPlayer() const { return FindHero() != -1 ? 1 : 0; }
  // The editor's placement of a character by the one-player rule.
  void PlaceChara(int index, cEdChara& chara);
  // Keeps only the last player-controlled character in row-major order.
  void RemoveExtraPlayers();

  // ---- stage palette ----
  // Reads a stage palette file into the stage palette (unchanged on failure)
  // and refreshes the cells that inherit from it.
  BOOL LoadPalette(const char* path);
  BOOL SavePalette(const char* path);
  void ClampAll(int withPaletteRefs);
  void UpdateBlocksFromCommon();
  void UpdateCharasFromCommon();
  void UpdateItemsFromCommon();
  void UpdateBlocksFromStage();
  void UpdateCharasFromStage();
  void UpdateItemsFromStage();

  // ---- registered members, in file order ----
  int m_nWidth = 0;
  int m_nPitch = 0;
  int m_nPitchShift = 0;
  int m_nHeight = 0;
  int m_bScrollMinXOn = 0;
  int m_bScrollMaxXOn = 0;
  int m_bScrollMinYOn = 0;
  int m_bScrollMaxYOn = 0;
  int m_nScrollMinX = 0;
  int m_nScrollMaxX = 0;
  int m_nScrollMinY = 0;
  int m_nScrollMaxY = 0;
  int m_nFrameRate = 0;
  int m_bTimeLimit = 0;
  int m_nTimeLimit = 0;
  int m_nWarnTime = 0;
  int m_nScrollModeX = 0;  // ScrollModeNames
  int m_nScrollModeY = 0;
  std::int32_t m_nAutoSpeedX = 0;
  std::int32_t m_nAutoSpeedY = 0;
  double m_dGravity = 0;
  int m_nHitLevel = 0;       // HitLevelNames, offset +1
  int m_nShotPrecision = 0;  // ShotPrecisionNames
  int m_nBgm = 0;            // the database's background music
  int m_bBgmLoop = 0;
  int m_bBgmKeep = 0;
  int m_bUseZ = 0;
  int m_bStockLoad = 0;
  int m_bStockSave = 0;
  int m_bStatusWindow = 0;
  int m_bNoClearWait = 0;
  int m_bReplaySave = 0;
  int m_bShowStageNo = 0;
  int m_bShowReady = 0;
  int m_bShowClear = 0;
  int m_bShowGameOver = 0;

  // Hit ranges (width W, height H; positions RangePosNames; displays
  // RangeShowNames; colours RangeColourNames).
  int m_nHeroWalkBlockW = 0, m_nHeroWalkBlockH = 0;
  int m_nHeroFlyBlockW = 0, m_nHeroFlyBlockH = 0;
  int m_nHeroWalkCharaW = 0, m_nHeroWalkCharaH = 0;
  int m_nHeroFlyCharaW = 0, m_nHeroFlyCharaH = 0;
  int m_nHeroShotW = 0, m_nHeroShotH = 0;
  int m_nHeroItemW = 0, m_nHeroItemH = 0;
  int m_nHeroWalkBlockPos = 0, m_nHeroFlyBlockPos = 0;
  int m_nHeroWalkCharaPos = 0, m_nHeroFlyCharaPos = 0;
  int m_nBlockRangeShow = 0;
  int m_nCharaRangeShow = 0, m_nShotRangeShow = 0, m_nItemRangeShow = 0;
  int m_nBlockRangeColour = 0;
  int m_nCharaRangeColour = 0, m_nShotRangeColour = 0, m_nItemRangeColour = 0;
  int m_nEnemyWalkBlockW = 0, m_nEnemyWalkBlockH = 0;
  int m_nEnemyFlyBlockW = 0, m_nEnemyFlyBlockH = 0;
  int m_nEnemyWalkCharaW = 0, m_nEnemyWalkCharaH = 0;
  int m_nEnemyFlyCharaW = 0, m_nEnemyFlyCharaH = 0;
  int m_nEnemyShotW = 0, m_nEnemyShotH = 0;
  int m_nEnemyWalkBlockPos = 0, m_nEnemyFlyBlockPos = 0;
  int m_nEnemyWalkCharaPos = 0, m_nEnemyFlyCharaPos = 0;
  int m_nItemCharaW = 0, m_nItemCharaH = 0;
  int m_nHeroShotCharaW = 0, m_nHeroShotCharaH = 0;
  int m_nHeroShotShotW = 0, m_nHeroShotShotH = 0;
  int m_nEnemyShotCharaW = 0, m_nEnemyShotCharaH = 0;
  int m_nEnemyShotShotW = 0, m_nEnemyShotShotH = 0;

  int m_nUndoLevels = 0;  // "元に戻せる回数"
  int m_nWidthDot = 0;
  int m_nHeightDot = 0;
  // Derived from the hit level by SetHitLevel.
  int m_nHitSteps = 0;
  double m_dHitSteps = 0;
  double m_dHitSteps2 = 0;
  double m_dSpeedLimit = 0;
  double m_dGravityStep = 0;
  double m_dSpeedLimitStep = 0;
  int m_nHitSteps8 = 0;
  int m_bNoOffscreenDamage = 0;
  int m_nHeroSameWait = 0;
  int m_nHeroDamageWait = 0;
  int m_nEnemySameWait = 0;
  int m_nEnemyDamageWait = 0;

  cString m_strName;  // "ステージ名"

  // ---- stored after the base part ----
  cVector<std::int32_t> m_vRanking;   // kRankingCount entries shown in the ranking
  cEdStageSub m_Sub[kStageSubCount];  // auto-vanish rules, see kSub*
  cVector<cEdBlock> m_vBlock;         // the stage palette
  cVector<cEdChara> m_vChara;
  cVector<cEdItem> m_vItem;
  cVector<cEdBlock> m_vBlockMap;      // grids (editor) or placements (game)
  cVector<cEdChara> m_vCharaMap;
  cVector<cEdItem> m_vItemMap;
  cVector<cEdStageBack> m_vBack;
  cVector<cEdValInfo> m_vValInfo;

  // ---- not stored ----
  int m_nWheelMode = 0;    // WheelDirNames
  int m_nHitSteps6 = 0;    // 6 × m_nHitSteps
  cString m_strLoadPath;   // the file LoadStageThreaded reads
  int m_bLoadOk = 0;       // the last threaded load succeeded
};

// Indices of the auto-vanish rules.
enum : int {
  kSubEnemy = 0,       // "敵(非ブロック)"
  kSubEnemyBlock = 1,  // "敵(ブロック)"
  kSubItem = 2,        // "アイテム"
  kSubHeroShot = 3,    // "主人公のショット"
  kSubEnemyShot = 4,   // "敵のショット"
};

// The stage of the program; its palette is the bound stage palette.
extern cEdStage g_Stage;

// The row pitch of a width: the smallest power of two not below it (1 for
// widths below 2), and its exponent.
int StagePitchShift(int width);
