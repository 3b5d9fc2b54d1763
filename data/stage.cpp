#include "data/stage.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "data/database.h"
#include "data/msgbox.h"
#include "data/palette.h"
#include "data/program.h"
#include "data/record_arena.h"

// ---- option tables -------------------------------------------------------------------

const char* const ExpandXNames[] = {"右方向へ拡張（または右を削除）", "左方向へ拡張（または左を削除）", ""};
const char* const ExpandYNames[] = {"下方向へ拡張（または下を削除）", "上方向へ拡張（または上を削除）", ""};
const char* const HitLevelNames[] = {
    "レベル1 (速度制限=60)",  "レベル2 (速度制限=120)", "レベル3 (速度制限=180)", "レベル4 (速度制限=240)",
    "レベル5 (速度制限=300)", "レベル6 (速度制限=360)", "レベル7 (速度制限=420)", "レベル8 (速度制限=480)",
    "レベル9 (速度制限=540)", "レベル10 (速度制限=600)", "レベル1 (速度制限=600)", "レベル2 (速度制限=600)",
    "レベル3 (速度制限=600)", "レベル4 (速度制限=600)", "レベル5 (速度制限=600)", "レベル6 (速度制限=600)",
    "レベル7 (速度制限=600)", "レベル8 (速度制限=600)", "レベル9 (速度制限=600)", ""};
const char* const ShotPrecisionNames[] = {"最大 (当たり判定レベルと同じ)", "1 (対応速度=60)",
                                          "2 (対応速度=最大120)",        "3 (対応速度=最大180)",
                                          "4 (対応速度=最大240)",        "5 (対応速度=最大300)",
                                          ""};
const char* const RangePosNames[] = {"中央", "下", ""};
const char* const RangePosShortNames[] = {"中", "下", ""};
const char* const RangeShowNames[] = {"表示しない", "表示する", "枠のみ表示", ""};
const char* const RangeColourNames[] = {"赤", "緑", "青", "黄", "赤紫", "青紫", "黒", "虹", ""};
const char* const WheelDirNames[] = {"水平方向", "垂直方向", ""};

namespace {

// First data versions that store a member, and the steps of converting older
// stage files.
constexpr DWORD kBackShowAtStartVersion = 62;  // also the two extra reals
constexpr DWORD kBackScrollVersion = 61;
constexpr DWORD kBackAutoSpeedVersion = 876;
constexpr DWORD kSubEdgesVersion = 125;
constexpr DWORD kFlyCharaRangeVersion = 155;
constexpr DWORD kBgmLoopVersion = 166;
constexpr DWORD kRankingHpSpVersion = 181;
constexpr DWORD kStatusWindowVersion = 183;
constexpr DWORD kNoClearWaitVersion = 184;
constexpr DWORD kBgmKeepVersion = 199;
constexpr DWORD kBlockRangeVersion = 200;
constexpr DWORD kWheelModeVersion = 208;
constexpr DWORD kShowReadyVersion = 225;
constexpr DWORD kValInfoVersion = 754;
constexpr DWORD kReplaySaveVersion = 968;

constexpr int kCellDots = 32;
// The scroll range of a screen: 20 × 15 cells.
constexpr int kScreenCellsX = 20;
constexpr int kScreenCellsY = 15;
// The fewest bytes a stored cell takes: its index and a record's two counts.
constexpr std::uint64_t kMinCellBytes = 12;

// Binds a stage's palette as the stage palette while it lives, so that the
// inheritance and clamps of the stage's entries and cells look at the stage's
// own lists; the binding before is restored afterwards.
class StagePaletteScope {
 public:
  explicit StagePaletteScope(cEdStage& stage)
      : blocks_(&StagePaletteBlocks()), charas_(&StagePaletteCharas()), items_(&StagePaletteItems()) {
    BindStagePalette(&stage.m_vBlock, &stage.m_vChara, &stage.m_vItem);
  }
  ~StagePaletteScope() { BindStagePalette(blocks_, charas_, items_); }
  StagePaletteScope(const StagePaletteScope&) = delete;
  StagePaletteScope& operator=(const StagePaletteScope&) = delete;

 private:
  cVector<cEdBlock>* blocks_;
  cVector<cEdChara>* charas_;
  cVector<cEdItem>* items_;
};

template <class T>
void ResetEntryZero(cVector<T>& list) {
  if (!list.empty()) list[0].SetDefault();
}

template <class T>
void ClampCells(cVector<T>& cells) {
  for (auto& c : cells) {
    c.ClampRefs();
    c.ClampPaletteRefs();
  }
}

// A grid of `count` empty cells.
template <class T>
void BuildGrid(cVector<T>& grid, int count) {
  grid.clear();
  grid.shrink_to_fit();
  grid.assign(static_cast<size_t>(count), T());
}

// The size members of a width and height (the grids are left alone).
void SetDimensions(cEdStage& s, int width, int height) {
  s.m_nWidth = width;
  s.m_nHeight = height;
  s.m_nWidthDot = width * kCellDots;
  s.m_nHeightDot = height * kCellDots;
  s.m_nPitchShift = StagePitchShift(width);
  s.m_nPitch = 1 << s.m_nPitchShift;
}

void LowerScrollLimits(cEdStage& s);

// The game's placement list: u32 n, then n × (u32 cell index, record); the
// index is not used.
template <class T>
void ReadPlacements(cVector<T>& list, cRecordFile* file) {
  std::uint32_t n = 0;
  if (!file->ReadU32(n)) return;
  list.clear();
  if (!file->CanHold(n, kMinCellBytes)) return;
  list.resize(n);
  for (auto& entry : list) {
    std::uint32_t index = 0;
    if (!file->ReadU32(index)) return;
    entry.Read(file);
    if (file->Damaged()) return;
  }
}

template <class T>
void WritePlacements(cVector<T>& list, cRecordFile* file) {
  file->WriteU32(static_cast<std::uint32_t>(list.size()));
  for (auto& entry : list) {
    file->WriteU32(0);
    entry.Write(file);
  }
}

}  // namespace

cEdStage g_Stage;
// g_Stage's palette is the stage palette of the program.
[[maybe_unused]] static const bool g_bStagePaletteBound =
    (BindStagePalette(&g_Stage.m_vBlock, &g_Stage.m_vChara, &g_Stage.m_vItem), true);

int StagePitchShift(int width) {
  int shift = 0;
  for (unsigned v = width > 1 ? static_cast<unsigned>(width - 1) : 0u; v != 0; v >>= 1) ++shift;
  return shift;
}

// ---- auto-vanish rules and background layers -----------------------------------------

cEdStageSub::cEdStageSub() {
  RegisterFor(kDataVersion);
  cRecord::SetDefault();
}

void cEdStageSub::RegisterMembers(DWORD version) {
  ClearMembers();
  AddMember(&m_bVanishLeft);
  if (version >= kSubEdgesVersion) {
    AddMember(&m_bVanishRight);
    AddMember(&m_bVanishTop);
    AddMember(&m_bVanishBottom);
  }
  AddMember(&m_nMarginLeft);
  AddMember(&m_nMarginRight);
  AddMember(&m_nMarginTop);
  AddMember(&m_nMarginBottom);
}

cEdStageBack::cEdStageBack() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdStageBack::RegisterMembers(DWORD version) {
  ClearMembers();
  if (version >= kBackShowAtStartVersion) AddMember(&m_bShowAtStart);
  AddMember(&m_bByColour);
  AddMember(&m_nColour);
  AddMember(&m_bFront);
  if (version < kBackScrollVersion) {
    // Two integers that the scroll speeds replaced.
    AddMember(&g_nObsolete);
    AddMember(&g_nObsolete);
  } else {
    AddMember(&m_dScrollX);
    AddMember(&m_dScrollY);
    AddMember(&m_bAutoScrollX);
    AddMember(&m_bAutoScrollY);
  }
  if (version >= kBackAutoSpeedVersion) {
    AddMember(&m_dAutoSpeedX);
    AddMember(&m_dAutoSpeedY);
  }
  if (version >= kBackShowAtStartVersion) {
    AddMember(&m_dExtraX);
    AddMember(&m_dExtraY);
  } else if (version == kBackScrollVersion) {
    // Two integers where the extra reals stand today.
    AddMember(&g_nObsolete);
    AddMember(&g_nObsolete);
  }
  AddString(&m_strImage);
}

void cEdStageBack::SetDefault() {
  Clear();
  m_bShowAtStart = 1;
  m_nColour = 16;
  m_dScrollX = 0.1;
  m_dScrollY = 0.1;
  m_dAutoSpeedX = 0;
  m_dAutoSpeedY = 0;
}

// ---- the stage record ---------------------------------------------------------------

cEdStage::cEdStage() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdStage::RegisterMembers(DWORD version) {
  const DWORD v = version;
  ClearMembers();
  AddMember(&m_nWidth);
  AddMember(&m_nPitch);
  AddMember(&m_nPitchShift);
  AddMember(&m_nHeight);
  AddMember(&m_bScrollMinXOn);
  AddMember(&m_bScrollMaxXOn);
  AddMember(&m_bScrollMinYOn);
  AddMember(&m_bScrollMaxYOn);
  AddMember(&m_nScrollMinX);
  AddMember(&m_nScrollMaxX);
  AddMember(&m_nScrollMinY);
  AddMember(&m_nScrollMaxY);
  AddMember(&m_nFrameRate);
  AddMember(&m_bTimeLimit);
  AddMember(&m_nTimeLimit);
  AddMember(&m_nWarnTime);
  AddMember(&m_nScrollModeX);
  AddMember(&m_nScrollModeY);
  AddMember(&m_nAutoSpeedX);
  AddMember(&m_nAutoSpeedY);
  AddMember(&m_dGravity);
  AddMember(&m_nHitLevel);
  AddMember(&m_nShotPrecision);
  AddMember(&m_nBgm);
  if (v >= kBgmLoopVersion) AddMember(&m_bBgmLoop);
  if (v >= kBgmKeepVersion) AddMember(&m_bBgmKeep);
  AddMember(&m_bUseZ);
  AddMember(&m_bStockLoad);
  AddMember(&m_bStockSave);
  if (v >= kStatusWindowVersion) AddMember(&m_bStatusWindow);
  if (v >= kNoClearWaitVersion) AddMember(&m_bNoClearWait);
  if (v >= kReplaySaveVersion) AddMember(&m_bReplaySave);
  AddMember(&m_bShowStageNo);
  if (v >= kShowReadyVersion) AddMember(&m_bShowReady);
  AddMember(&m_bShowClear);
  AddMember(&m_bShowGameOver);

  // The hit ranges.
  if (v >= kBlockRangeVersion) {
    AddMember(&m_nHeroWalkBlockW);
    AddMember(&m_nHeroWalkBlockH);
    AddMember(&m_nHeroFlyBlockW);
    AddMember(&m_nHeroFlyBlockH);
  }
  AddMember(&m_nHeroWalkCharaW);
  AddMember(&m_nHeroWalkCharaH);
  if (v >= kFlyCharaRangeVersion) {
    AddMember(&m_nHeroFlyCharaW);
    AddMember(&m_nHeroFlyCharaH);
  }
  AddMember(&m_nHeroShotW);
  AddMember(&m_nHeroShotH);
  AddMember(&m_nHeroItemW);
  AddMember(&m_nHeroItemH);
  if (v >= kBlockRangeVersion) {
    AddMember(&m_nHeroWalkBlockPos);
    AddMember(&m_nHeroFlyBlockPos);
  }
  if (v >= kFlyCharaRangeVersion) {
    AddMember(&m_nHeroWalkCharaPos);
    AddMember(&m_nHeroFlyCharaPos);
  }
  if (v >= kBlockRangeVersion) AddMember(&m_nBlockRangeShow);
  AddMember(&m_nCharaRangeShow);
  AddMember(&m_nShotRangeShow);
  AddMember(&m_nItemRangeShow);
  if (v >= kBlockRangeVersion) AddMember(&m_nBlockRangeColour);
  AddMember(&m_nCharaRangeColour);
  AddMember(&m_nShotRangeColour);
  AddMember(&m_nItemRangeColour);
  if (v >= kBlockRangeVersion) {
    AddMember(&m_nEnemyWalkBlockW);
    AddMember(&m_nEnemyWalkBlockH);
    AddMember(&m_nEnemyFlyBlockW);
    AddMember(&m_nEnemyFlyBlockH);
  }
  AddMember(&m_nEnemyWalkCharaW);
  AddMember(&m_nEnemyWalkCharaH);
  if (v >= kFlyCharaRangeVersion) {
    AddMember(&m_nEnemyFlyCharaW);
    AddMember(&m_nEnemyFlyCharaH);
  }
  AddMember(&m_nEnemyShotW);
  AddMember(&m_nEnemyShotH);
  if (v >= kBlockRangeVersion) {
    AddMember(&m_nEnemyWalkBlockPos);
    AddMember(&m_nEnemyFlyBlockPos);
  }
  if (v >= kFlyCharaRangeVersion) {
    AddMember(&m_nEnemyWalkCharaPos);
    AddMember(&m_nEnemyFlyCharaPos);
  }
  AddMember(&m_nItemCharaW);
  AddMember(&m_nItemCharaH);
  AddMember(&m_nHeroShotCharaW);
  AddMember(&m_nHeroShotCharaH);
  AddMember(&m_nHeroShotShotW);
  AddMember(&m_nHeroShotShotH);
  AddMember(&m_nEnemyShotCharaW);
  AddMember(&m_nEnemyShotCharaH);
  AddMember(&m_nEnemyShotShotW);
  AddMember(&m_nEnemyShotShotH);

  AddMember(&m_nUndoLevels);
  AddMember(&m_nWidthDot);
  AddMember(&m_nHeightDot);
  AddMember(&m_nHitSteps);
  AddMember(&m_dHitSteps);
  AddMember(&m_dHitSteps2);
  AddMember(&m_dSpeedLimit);
  AddMember(&m_dGravityStep);
  AddMember(&m_dSpeedLimitStep);
  AddMember(&m_nHitSteps8);
  AddMember(&m_bNoOffscreenDamage);
  AddMember(&m_nHeroSameWait);
  AddMember(&m_nHeroDamageWait);
  AddMember(&m_nEnemySameWait);
  AddMember(&m_nEnemyDamageWait);
  AddString(&m_strName);
}

void cEdStage::SetDefault() {
  Clear();
  m_vBlockMap.clear();
  m_vCharaMap.clear();
  m_vItemMap.clear();
  m_vBlock.Recreate(1);
  m_vChara.Recreate(1);
  m_vItem.Recreate(1);

  m_bTimeLimit = 0;
  m_nTimeLimit = 200;
  m_nWarnTime = 20;
  m_dGravity = 0.4;
  m_nFrameRate = 60;
  m_nHitLevel = 10;
  m_nShotPrecision = 0;
  m_bUseZ = 1;
  m_bNoOffscreenDamage = 1;
  m_bStatusWindow = 1;
  m_bNoClearWait = 0;
  m_bShowStageNo = 0;
  m_bShowReady = 1;
  m_bShowClear = 1;
  m_bShowGameOver = 1;
  m_nHeroDamageWait = 0;
  m_nHeroSameWait = 30;
  m_nEnemyDamageWait = 0;
  m_nEnemySameWait = 30;

  m_vBack.Recreate(1);
  m_vBack[0].m_bByColour = 1;
  m_vRanking.assign(kRankingCount, 1);

  // Auto-vanish: nothing vanishes by default but shots, which vanish beyond
  // every edge (enemies' shots 10 blocks beyond it).
  for (auto& sub : m_Sub) sub.Clear();
  for (int i : {kSubHeroShot, kSubEnemyShot}) {
    cEdStageSub& sub = m_Sub[i];
    sub.m_bVanishLeft = sub.m_bVanishRight = sub.m_bVanishTop = sub.m_bVanishBottom = 1;
    const int margin = i == kSubEnemyShot ? 10 : 0;
    sub.m_nMarginLeft = sub.m_nMarginRight = sub.m_nMarginTop = sub.m_nMarginBottom = margin;
  }

  m_nHeroWalkBlockW = 16, m_nHeroWalkBlockH = 24;
  m_nHeroFlyBlockW = 16, m_nHeroFlyBlockH = 16;
  m_nHeroWalkCharaW = 16, m_nHeroWalkCharaH = 24;
  m_nHeroFlyCharaW = 16, m_nHeroFlyCharaH = 16;
  m_nHeroShotW = 12, m_nHeroShotH = 8;
  m_nHeroItemW = 16, m_nHeroItemH = 16;
  m_nHeroWalkBlockPos = 1, m_nHeroFlyBlockPos = 0;
  m_nHeroWalkCharaPos = 1, m_nHeroFlyCharaPos = 0;
  m_nBlockRangeShow = m_nCharaRangeShow = m_nShotRangeShow = m_nItemRangeShow = 0;
  m_nBlockRangeColour = m_nCharaRangeColour = m_nShotRangeColour = m_nItemRangeColour = 0;
  m_nEnemyWalkBlockW = 16, m_nEnemyWalkBlockH = 24;
  m_nEnemyFlyBlockW = 16, m_nEnemyFlyBlockH = 16;
  m_nEnemyWalkCharaW = 12, m_nEnemyWalkCharaH = 24;
  m_nEnemyFlyCharaW = 12, m_nEnemyFlyCharaH = 16;
  m_nEnemyShotW = 30, m_nEnemyShotH = 30;
  m_nEnemyWalkBlockPos = 1, m_nEnemyFlyBlockPos = 0;
  m_nEnemyWalkCharaPos = 1, m_nEnemyFlyCharaPos = 0;
  m_nItemCharaW = 28, m_nItemCharaH = 28;
  m_nHeroShotCharaW = 16, m_nHeroShotCharaH = 16;
  m_nHeroShotShotW = 16, m_nHeroShotShotH = 16;
  m_nEnemyShotCharaW = 16, m_nEnemyShotCharaH = 16;
  m_nEnemyShotShotW = 16, m_nEnemyShotShotH = 16;

  m_nUndoLevels = 1;

  if (IsGameProgram()) {
    // The game sizes nothing: a stage is read before it is played.
    m_vValInfo.clear();
    return;
  }
  SetSize(kScreenCellsX, kScreenCellsY, 0, 0);
  m_vValInfo.Recreate(kVariableCount);
}

// ---- reading ---------------------------------------------------------------------------

namespace {

// A stored size and pitch the grids can be built from: width and height 1 to
// kMaxStageSize, the pitch a power of two not below the width.
bool StoredSizeFits(const cEdStage& s) {
  if (s.m_nWidth < 1 || s.m_nWidth > kMaxStageSize || s.m_nHeight < 1 || s.m_nHeight > kMaxStageSize)
    return false;
  if (s.m_nPitchShift < 0 || s.m_nPitchShift > 30) return false;
  return s.m_nPitch == (1 << s.m_nPitchShift) && s.m_nPitch >= s.m_nWidth;
}

// The editor's sparse cell list: u32 n, then n × (u32 cell index, record),
// read into an empty grid that is left whole: pitch × height cells, the
// cells the list does not hold empty, however the list ends.  The index is
// taken apart with the pitch the file was written with, so a cell lands in
// its column and row; an index outside the stage marks the file damaged.
//
// The grid is reserved once and each cell is built where it belongs as it is
// read: the writer stores cells in index order, so every cell of the list
// lies past those before it, and only the empty cells between are copies of
// an empty one.  A cell that lies before the end of the grid built so far (a
// list out of order, or a cell given twice) is read over the cell there, as
// into a grid built whole beforehand.
template <class T>
void ReadGrid(cEdStage& stage, cVector<T>& grid, cRecordFile* file, int storedShift) {
  const auto cellCount = static_cast<size_t>(stage.CellCount());
  const T empty;
  grid.clear();
  grid.reserve(cellCount);
  auto readCells = [&] {
    std::uint32_t n = 0;
    if (file->Damaged() || !file->ReadU32(n)) return;
    if (!file->CanHold(n, kMinCellBytes)) return;
    const std::uint32_t columnMask = (1u << storedShift) - 1;
    for (std::uint32_t i = 0; i < n; ++i) {
      std::uint32_t index = 0;
      if (!file->ReadU32(index)) return;
      const std::uint32_t x = index & columnMask;
      const std::uint32_t y = index >> storedShift;
      if (x >= static_cast<std::uint32_t>(stage.m_nWidth) || y >= static_cast<std::uint32_t>(stage.m_nHeight)) {
        file->MarkDamaged();
        return;
      }
      const auto cell = static_cast<size_t>(stage.CellIndex(static_cast<int>(x), static_cast<int>(y)));
      if (cell < grid.size()) {
        grid[cell].Read(file);
      } else {
        while (grid.size() < cell) grid.push_back(empty);
        grid.push_back(empty);
        grid.back().Read(file);
      }
      if (file->Damaged()) return;
    }
  };
  readCells();
  while (grid.size() < cellCount) grid.push_back(empty);
}

}  // namespace

void cEdStage::Read(cRecordFile* file) {
  StagePaletteScope bind(*this);
  const DWORD version = g_nFileVersion;

  cRecord::Read(file);
  if (file->Damaged()) return;
  m_vRanking.Read(file);
  for (auto& sub : m_Sub) {
    if (file->Damaged()) return;
    sub.Read(file);
  }
  if (file->Damaged()) return;
  ReadList(m_vBlock, file);
  if (file->Damaged()) return;
  ReadList(m_vChara, file);
  if (file->Damaged()) return;
  ReadList(m_vItem, file);
  if (file->Damaged()) return;
  ResetEntryZero(m_vBlock);
  ResetEntryZero(m_vChara);
  ResetEntryZero(m_vItem);

  if (!StoredSizeFits(*this)) {
    file->MarkDamaged();
    return;
  }
  // The cells' lists (flows, commands, parameters) and the grids themselves
  // are cut from one arena.
  RecordArenaScope arena;
  if (IsGameProgram()) {
    ReadPlacements(m_vBlockMap, file);
    ReadPlacements(m_vCharaMap, file);
    ReadPlacements(m_vItemMap, file);
  } else {
    const int storedShift = m_nPitchShift;
    // The old grids go first, memory and all, so that a large stage is not
    // held twice while the new one is built.
    cVector<cEdBlock>().swap(m_vBlockMap);
    cVector<cEdChara>().swap(m_vCharaMap);
    cVector<cEdItem>().swap(m_vItemMap);
    SetDimensions(*this, m_nWidth, m_nHeight);
    ReadGrid(*this, m_vBlockMap, file, storedShift);
    ReadGrid(*this, m_vCharaMap, file, storedShift);
    ReadGrid(*this, m_vItemMap, file, storedShift);
    LowerScrollLimits(*this);
  }
  if (file->Damaged()) return;

  ReadList(m_vBack, file);
  if (file->Damaged()) return;
  ReadList(m_vValInfo, file);
  if (file->Damaged()) return;
  if (version >= kStageTrailerVersion) {
    // Its value is checked before a stage is loaded (RecoverStageFile).
    std::uint32_t trailer = 0;
    if (!file->ReadU32(trailer)) return;
  }

  if (version < kFlyCharaRangeVersion) {
    m_nHeroFlyCharaW = m_nHeroWalkCharaW;
    m_nHeroFlyCharaH = m_nHeroWalkCharaH;
    m_nEnemyFlyCharaW = m_nEnemyWalkCharaW;
    m_nEnemyFlyCharaH = m_nEnemyWalkCharaH;
    m_nHeroWalkCharaPos = m_nHeroFlyCharaPos = 0;
    m_nEnemyWalkCharaPos = m_nEnemyFlyCharaPos = 0;
  }
  if (version < kBgmLoopVersion) m_bBgmLoop = 1;
  if (version < kRankingHpSpVersion) {
    m_vRanking.resize(kRankingCount, 0);
    m_vRanking[3] = 0;
    m_vRanking[4] = 0;
  }
  if (version < kStatusWindowVersion) m_bStatusWindow = 1;
  if (version < kNoClearWaitVersion) m_bNoClearWait = 0;
  if (version < kBgmKeepVersion) m_bBgmKeep = 0;
  if (version < kBlockRangeVersion) {
    m_nHeroWalkBlockW = 16, m_nHeroWalkBlockH = 24;
    m_nHeroFlyBlockW = 16, m_nHeroFlyBlockH = 16;
    m_nHeroWalkBlockPos = 1, m_nHeroFlyBlockPos = 0;
    m_nBlockRangeShow = 0;
    m_nBlockRangeColour = 5;  // "青紫"
    m_nEnemyWalkBlockW = 16, m_nEnemyWalkBlockH = 30;
    m_nEnemyFlyBlockW = 16, m_nEnemyFlyBlockH = 30;
    m_nEnemyWalkBlockPos = 1, m_nEnemyFlyBlockPos = 1;
  }
  if (version < kWheelModeVersion) m_nWheelMode = 0;
  if (version < kShowReadyVersion) m_bShowReady = 0;
  if (version < kValInfoVersion) m_vValInfo.resize(kVariableCount);
  if (version < kBackAutoSpeedVersion) {
    for (auto& back : m_vBack) {
      if (back.m_bAutoScrollX) {
        back.m_dAutoSpeedX = back.m_dScrollX;
        back.m_dScrollX = 1.0;
      }
      if (back.m_bAutoScrollY) {
        back.m_dAutoSpeedY = back.m_dScrollY;
        back.m_dScrollY = 1.0;
      }
    }
  }
  if (version < kReplaySaveVersion) m_bReplaySave = 1;

  Normalize();
}

// ---- writing ------------------------------------------------------------------------------

namespace {

// The occupied cells of the first `width` columns in row-major order, each
// with its inheritance applied first (which may empty it).
template <class T>
std::vector<std::uint32_t> OccupiedCells(cEdStage& stage, cVector<T>& grid) {
  std::vector<std::uint32_t> cells;
  for (int y = 0; y < stage.m_nHeight; ++y) {
    for (int x = 0; x < stage.m_nWidth; ++x) {
      const int index = stage.CellIndex(x, y);
      T& cell = grid[static_cast<size_t>(index)];
      if (cell.m_nGraphicNo == 0) continue;
      cell.ApplyInherit();
      if (cell.m_nGraphicNo != 0) cells.push_back(static_cast<std::uint32_t>(index));
    }
  }
  return cells;
}

template <class T>
void PrepareCell(cEdStage& stage, T& cell, std::uint32_t index) {
  cell.m_nPosX = static_cast<std::uint16_t>(index & static_cast<std::uint32_t>(stage.m_nPitch - 1));
  cell.m_nPosY = static_cast<std::uint16_t>(index >> stage.m_nPitchShift);
}

// The count is the number of cells written: both come from one list.  Each
// cell is handed to `prepare` just before it is written.
template <class T, class Prepare>
void WriteCells(cEdStage& stage, cVector<T>& grid, const std::vector<std::uint32_t>& cells,
                cRecordFile* file, Prepare&& prepare) {
  file->WriteU32(static_cast<std::uint32_t>(cells.size()));
  for (std::uint32_t index : cells) {
    T& cell = grid[index];
    PrepareCell(stage, cell, index);
    prepare(cell, index);
    file->WriteU32(index);
    cell.Write(file);
  }
}

template <class T>
void WriteCells(cEdStage& stage, cVector<T>& grid, const std::vector<std::uint32_t>& cells,
                cRecordFile* file) {
  WriteCells(stage, grid, cells, file, [](T&, std::uint32_t) {});
}

// True when the grid has one cell for every index of the stage; otherwise the
// checked access fails (the program closes and no file is written).
template <class T>
bool GridBuilt(const cEdStage& stage, const cVector<T>& grid) {
  if (stage.m_nWidth >= 1 && stage.m_nHeight >= 1 && grid.GetSize() == stage.CellCount()) return true;
  CheckedAccessFailed('V', stage.CellCount() - 1, grid.GetSize(), static_cast<int>(sizeof(T)));
  return false;
}

}  // namespace

void cEdStage::Write(cRecordFile* file) {
  StagePaletteScope bind(*this);
  Normalize();
  cRecord::Write(file);
  m_vRanking.Write(file);
  for (auto& sub : m_Sub) sub.Write(file);
  WriteList(m_vBlock, file);
  WriteList(m_vChara, file);
  WriteList(m_vItem, file);

  if (IsGameProgram()) {
    WritePlacements(m_vBlockMap, file);
    WritePlacements(m_vCharaMap, file);
    WritePlacements(m_vItemMap, file);
  } else {
    if (!GridBuilt(*this, m_vBlockMap) || !GridBuilt(*this, m_vCharaMap) || !GridBuilt(*this, m_vItemMap))
      return;
    const std::vector<std::uint32_t> blocks = OccupiedCells(*this, m_vBlockMap);
    const std::vector<std::uint32_t> charas = OccupiedCells(*this, m_vCharaMap);
    const std::vector<std::uint32_t> items = OccupiedCells(*this, m_vItemMap);
    WriteCells(*this, m_vBlockMap, blocks, file);

    // A computer character that holds items takes the item of its own cell:
    // its held-item index is that item's position in the item part.  Both
    // lists ascend, so the search for each character goes on from where the
    // search for the one before ended.
    auto item = items.begin();
    WriteCells(*this, m_vCharaMap, charas, file, [&](cEdChara& c, std::uint32_t index) {
      c.m_nHeldItem = -1;
      if (c.m_nControl != 1 || !c.m_bHoldItem) return;
      item = std::lower_bound(item, items.end(), index);
      if (item != items.end() && *item == index) c.m_nHeldItem = static_cast<std::int32_t>(item - items.begin());
    });
    WriteCells(*this, m_vItemMap, items, file);
  }

  WriteList(m_vBack, file);
  WriteList(m_vValInfo, file);
  file->WriteU32(kStageTrailer);
}

void cEdStage::Write(cRecordFile* file, cEdStage& settings) {
  StagePaletteScope bind(*this);
  settings.cRecord::Write(file);
  settings.m_vRanking.Write(file);
  for (auto& sub : settings.m_Sub) sub.Write(file);
  WriteList(m_vBlock, file);
  WriteList(m_vChara, file);
  WriteList(m_vItem, file);
  WritePlacements(m_vBlockMap, file);
  WritePlacements(m_vCharaMap, file);
  WritePlacements(m_vItemMap, file);
  WriteList(settings.m_vBack, file);
  WriteList(settings.m_vValInfo, file);
  file->WriteU32(kStageTrailer);
}

// ---- normalisation ------------------------------------------------------------------------

namespace {
// Lowers the scroll limits that exceed the stage (never raises them).
void LowerScrollLimits(cEdStage& s) {
  const int minX = std::max(s.m_nWidth - kScreenCellsX, 0);
  const int maxX = std::max(s.m_nWidth - 1, 0);
  const int minY = std::max(s.m_nHeight - kScreenCellsY, 0);
  const int maxY = std::max(s.m_nHeight - 1, 0);
  s.m_nScrollMinX = std::min(s.m_nScrollMinX, minX);
  s.m_nScrollMaxX = std::min(s.m_nScrollMaxX, maxX);
  s.m_nScrollMinY = std::min(s.m_nScrollMinY, minY);
  s.m_nScrollMaxY = std::min(s.m_nScrollMaxY, maxY);
}
}  // namespace

void cEdStage::Normalize() {
  StagePaletteScope bind(*this);
  LowerScrollLimits(*this);
  SetHitLevel(m_nHitLevel);
  if (m_nBgm < 0 || m_nBgm >= g_Database.m_vecBgm.GetSize()) m_nBgm = 0;
  NormalizeStagePalette(m_vBlock, m_vChara, m_vItem);
  ClampCells(m_vBlockMap);
  ClampCells(m_vCharaMap);
  ClampCells(m_vItemMap);
}

void cEdStage::SetHitLevel(int level) {
  level = std::clamp(level, kMinHitLevel, kMaxStoredHitLevel);
  // The number in the level's text: levels 11 to 19 repeat 1 to 9 with the
  // speed limit of level 10; from 20 on the level is its own step count.
  const bool repeat = level >= 11 && level <= 19;
  const int s = repeat ? level - 10 : level;
  m_nHitLevel = level;
  m_nHitSteps = s;
  m_dHitSteps = s;
  m_dHitSteps2 = static_cast<double>(s) * s;
  m_nHitSteps6 = 6 * s;
  m_dSpeedLimit = repeat ? 60.0 : 6.0 * s;
  m_dSpeedLimitStep = m_dSpeedLimit / s;
  m_dGravityStep = m_dGravity / m_dHitSteps2;
  m_nHitSteps8 = 8 * s;
}

// ---- size ----------------------------------------------------------------------------------

namespace {
// Where old rows (columns) land when a side of `oldSize` becomes `newSize`:
// with `atStart` the difference is added or dropped at the top (left).
void SideOffsets(int oldSize, int newSize, int atStart, int& oldOffset, int& newOffset) {
  oldOffset = newOffset = 0;
  if (!atStart) return;
  if (newSize > oldSize)
    newOffset = newSize - oldSize;
  else
    oldOffset = oldSize - newSize;
}

template <class T>
void MoveCells(cVector<T>& to, cVector<T>& from, int rows, int columns, int fromRow, int fromColumn,
               int fromShift, int toRow, int toColumn, int toShift) {
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      const size_t src = (static_cast<size_t>(i + fromRow) << fromShift) + static_cast<size_t>(j + fromColumn);
      const size_t dst = (static_cast<size_t>(i + toRow) << toShift) + static_cast<size_t>(j + toColumn);
      to[dst] = std::move(from[src]);
    }
  }
}
}  // namespace

int cEdStage::SetSize(int width, int height, int modeX, int modeY) {
  if (width == 0 || height == 0) {
    DebugErrorBoxF("SetSize()で 0 を指定しました！");
    return 0;
  }
  if (width < 0 || height < 0 || width > kMaxStageSize || height > kMaxStageSize) return 0;

  const int oldWidth = m_nWidth, oldHeight = m_nHeight, oldShift = m_nPitchShift;
  const int oldCells = CellCount();
  // The old cells move into the new grids when the old grids are whole.
  const bool keepOld = !m_vBlockMap.empty() && m_vBlockMap.GetSize() == oldCells &&
                       m_vCharaMap.GetSize() == oldCells && m_vItemMap.GetSize() == oldCells;
  int heroX = -1, heroY = -1;
  if (keepOld) FindHero(&heroX, &heroY);

  cVector<cEdBlock> oldBlocks;
  cVector<cEdChara> oldCharas;
  cVector<cEdItem> oldItems;
  if (keepOld) {
    oldBlocks.swap(m_vBlockMap);
    oldCharas.swap(m_vCharaMap);
    oldItems.swap(m_vItemMap);
  }

  SetDimensions(*this, width, height);
  BuildGrid(m_vBlockMap, CellCount());
  BuildGrid(m_vCharaMap, CellCount());
  BuildGrid(m_vItemMap, CellCount());

  if (keepOld) {
    int oldRow, newRow, oldColumn, newColumn;
    SideOffsets(oldHeight, height, modeY, oldRow, newRow);
    SideOffsets(oldWidth, width, modeX, oldColumn, newColumn);
    const int rows = std::min(oldHeight, height);
    const int columns = std::min(oldWidth, width);
    MoveCells(m_vBlockMap, oldBlocks, rows, columns, oldRow, oldColumn, oldShift, newRow, newColumn,
              m_nPitchShift);
    MoveCells(m_vItemMap, oldItems, rows, columns, oldRow, oldColumn, oldShift, newRow, newColumn,
              m_nPitchShift);

    // A player standing in a dropped strip (at any edge) is not lost: it
    // moves to the first empty character cell.  Its old cell was not moved.
    const cEdChara* hero = nullptr;
    if (heroX >= 0) {
      const int x = heroX - oldColumn + newColumn;
      const int y = heroY - oldRow + newRow;
      if (x < 0 || x >= width || y < 0 || y >= height)
        hero = &oldCharas[static_cast<size_t>((heroY << oldShift) + heroX)];
    }
    MoveCells(m_vCharaMap, oldCharas, rows, columns, oldRow, oldColumn, oldShift, newRow, newColumn,
              m_nPitchShift);
    if (hero) {
      int target = -1;
      for (int y = 0; y < height && target < 0; ++y) {
        for (int x = 0; x < width; ++x) {
          if (m_vCharaMap[static_cast<size_t>(CellIndex(x, y))].m_nGraphicNo == 0) {
            target = CellIndex(x, y);
            break;
          }
        }
      }
      if (target < 0) {
        // Every cell holds a character: the player takes the top-left cell,
        // and the user is told which character gave way.
        target = 0;
        ErrorBoxF("主人公の移動先に空きがないため、左上のキャラ「%s」を上書きしました！",
                  m_vCharaMap[0].m_strName.c_str());
      }
      m_vCharaMap[static_cast<size_t>(target)] = *hero;
    }
  }
  // Cells need no new registration: their registries are per class and
  // hold offsets, so moved and copied cells describe themselves already.
  LowerScrollLimits(*this);
  return 1;
}

// ---- players ---------------------------------------------------------------------------------

int cEdStage::FindHero(int* x, int* y) const {
  auto found = [&](int result, int fx, int fy) {
    if (x) *x = fx;
    if (y) *y = fy;
    return result;
  };
  if (IsGameProgram()) {
    for (int i = 0; i < m_vCharaMap.GetSize(); ++i) {
      const cEdChara& c = m_vCharaMap[static_cast<size_t>(i)];
      if (c.m_nGraphicNo != 0 && c.m_nControl == 0) return found(i, c.m_nPosX, c.m_nPosY);
    }
    return found(-1, -1, -1);
  }
  for (int cy = 0; cy < m_nHeight; ++cy) {
    for (int cx = 0; cx < m_nWidth; ++cx) {
      const int index = CellIndex(cx, cy);
      if (index >= m_vCharaMap.GetSize()) return found(-1, -1, -1);
      const cEdChara& c = m_vCharaMap[static_cast<size_t>(index)];
      if (c.m_nGraphicNo != 0 && c.m_nControl == 0) return found(index, cx, cy);
    }
  }
  return found(-1, -1, -1);
}

namespace {
bool IsPlayer(const cEdChara& c) { return c.m_nGraphicNo != 0 && c.m_nControl == 0; }
}  // namespace

void cEdStage::PlaceChara(int index, cEdChara& chara) {
  if (chara.m_bbInherit.size() > 1) chara.m_bbInherit[1] = 0;  // "操作"
  cEdChara& target = m_vCharaMap.At(index);
  const bool cellPlayer = IsPlayer(target);
  const bool newPlayer = IsPlayer(chara);
  if (!(cellPlayer && newPlayer)) {
    if (cellPlayer) {
      int free = -1;
      for (int y = 0; y < m_nHeight && free < 0; ++y) {
        for (int x = 0; x < m_nWidth; ++x) {
          const int i = CellIndex(x, y);
          if (i != index && i < m_vCharaMap.GetSize() && m_vCharaMap[static_cast<size_t>(i)].m_nGraphicNo == 0) {
            free = i;
            break;
          }
        }
      }
      if (free < 0) free = 0;
      if (free != index) m_vCharaMap.At(free) = target;
    }
    if (newPlayer) {
      const cEdChara empty = m_vChara.empty() ? cEdChara() : m_vChara[0];
      for (auto& c : m_vCharaMap) {
        if (c.m_nControl == 0) c = empty;
      }
    }
  }
  target = chara;
}

void cEdStage::RemoveExtraPlayers() {
  std::vector<int> players;
  for (int y = 0; y < m_nHeight; ++y) {
    for (int x = 0; x < m_nWidth; ++x) {
      const int i = CellIndex(x, y);
      if (i < m_vCharaMap.GetSize() && IsPlayer(m_vCharaMap[static_cast<size_t>(i)])) players.push_back(i);
    }
  }
  if (players.size() < 2) return;
  players.pop_back();
  for (int i : players) m_vCharaMap[static_cast<size_t>(i)].SetEmpty();
}

// ---- the stage palette -------------------------------------------------------------------------

BOOL cEdStage::LoadPalette(const char* path) {
  StagePaletteScope bind(*this);
  if (!LoadPaletteFile(path, m_vBlock, m_vChara, m_vItem)) return 0;
  UpdateBlocksFromStage();
  UpdateCharasFromStage();
  UpdateItemsFromStage();
  return 1;
}

BOOL cEdStage::SavePalette(const char* path) { return SavePaletteFile(path, m_vBlock, m_vChara, m_vItem); }

void cEdStage::ClampAll(int withPaletteRefs) {
  StagePaletteScope bind(*this);
  auto clampRefs = [](auto& list) {
    for (auto& e : list) e.ClampRefs();
  };
  auto clampPaletteRefs = [](auto& list) {
    for (auto& e : list) e.ClampPaletteRefs();
  };
  clampRefs(m_vBlock);
  clampRefs(m_vChara);
  clampRefs(m_vItem);
  clampRefs(m_vBlockMap);
  clampRefs(m_vCharaMap);
  clampRefs(m_vItemMap);
  if (!withPaletteRefs) return;
  clampPaletteRefs(m_vBlock);
  clampPaletteRefs(m_vChara);
  clampPaletteRefs(m_vItem);
  clampPaletteRefs(m_vBlockMap);
  clampPaletteRefs(m_vCharaMap);
  clampPaletteRefs(m_vItemMap);
}

void cEdStage::UpdateBlocksFromCommon() {
  StagePaletteScope bind(*this);
  UpdateEntriesFromCommon(m_vBlock, m_vBlockMap);
}
void cEdStage::UpdateCharasFromCommon() {
  StagePaletteScope bind(*this);
  UpdateEntriesFromCommon(m_vChara, m_vCharaMap);
}
void cEdStage::UpdateItemsFromCommon() {
  StagePaletteScope bind(*this);
  UpdateEntriesFromCommon(m_vItem, m_vItemMap);
}
void cEdStage::UpdateBlocksFromStage() {
  StagePaletteScope bind(*this);
  UpdateEntriesFromStage(m_vBlockMap);
}
void cEdStage::UpdateCharasFromStage() {
  StagePaletteScope bind(*this);
  UpdateEntriesFromStage(m_vCharaMap);
}
void cEdStage::UpdateItemsFromStage() {
  StagePaletteScope bind(*this);
  UpdateEntriesFromStage(m_vItemMap);
}
