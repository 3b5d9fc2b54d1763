/*
 * Reads, writes and maintains the play-progress record. RegisterMembers decides, per file version,
 * which raw members the base part holds and in what order. Read loads the save time and the lists,
 * fills in values older versions lacked, pads index-addressed lists, clamps table indexes and ends
 * with Validate. Write validates and writes the current form. Story and challenge loads read into
 * a temporary record and copy it over only on success, then apply the mode's lives rule. The stock
 * functions move per-group hero values in and out of m_vStock, and m_vStocked flags which groups
 * hold values.
 */
#include "game/savedata.h"

#include <algorithm>
#include <cstring>

#include "data/paths.h"
#include "data/system.h"
#include "data/worldmap.h"
#include "game/ranking.h"
#include "game/shell_state.h"
#include "media/blit.h"
#include "platform/fs/files.h"
#include "platform/thread/clock.h"

// g_SaveData, g_SaveDataAtStart, g_PrevSaveDataAtStart and g_vecSaveInfo are
// defined with the game's other long-lived objects (game/globals.cpp).

namespace {

// Data versions from which members and lists are stored.
constexpr DWORD kBgmOptionVersion = 166;
constexpr DWORD kAutoSaveVersion = 169;
constexpr DWORD kRemainHpSpVersion = 182;
constexpr DWORD kStepBackVersion = 190;
constexpr DWORD kPrevMapVersion = 191;
constexpr DWORD kMapDirVersion = 194;
constexpr DWORD kStockedVersion = 501;
constexpr DWORD kNextStartVersion = 678;
constexpr DWORD kNextStartDirVersion = 679;
constexpr DWORD kRecordKeyVersion = 724;
constexpr DWORD kVariationVersion = 758;
// Not in numeric order: 754 is older than the variation and save-info key versions above and below
// it.
constexpr DWORD kFixedVariablesVersion = 754;
constexpr DWORD kSaveInfoKeyVersion = 759;
constexpr DWORD kEventZeroVersion = 804;
constexpr DWORD kStoryPlayVersion = 915;
constexpr DWORD kClearKindVersion = 916;
constexpr DWORD kReplayClearMarkVersion = 944;

// The number of variables older files were cut to.
constexpr int kOldVariableCount = 1000;

// An int list of the save: u32 n, n × int32; a count of 0 or less keeps the
// list as it is (cVector::Read).
void ReadIntList(cVector<std::int32_t>& list, cRecordFile* file) {
  // Once the file is damaged the list is not touched and keeps the value Reset gave it.
  if (!file->Damaged()) list.Read(file);
}

// A record list rebuilt with exactly the stored count, every element a copy
// of `prototype` before it reads itself.
template <class T>
void ReadRecordList(cVector<T>& list, cRecordFile* file, const T& prototype) {
  if (file->Damaged()) return;
  std::uint32_t count = 0;
  // A count that cannot be read leaves the list as it was.
  if (!file->ReadU32(count)) return;
  list.clear();
  // The list has already been emptied, so a count the file cannot hold leaves it empty instead of
  // sizing it from that count.
  if (!file->CanHold(count, 8)) return;
  list.assign(count, prototype);
  for (auto& e : list) {
    // On damage partway through, the remaining entries stay copies of the prototype.
    if (file->Damaged()) return;
    e.Read(file);
  }
}

// Pads a list the game indexes by a fixed range to `size` entries of 0.
void PadTo(cVector<std::int32_t>& list, int size) {
  // Only grows; a longer list keeps all its entries.
  if (list.GetSize() < size) list.resize(static_cast<size_t>(size), 0);
}

bool InRange(int index, int size) { return index >= 0 && index < size; }

// The lives rule after loading: unlimited lives in the mode give both lives
// values 999999; otherwise a stored 999999 becomes the mode's initial lives.
void ApplyLivesRule(cSaveData& save, int mode) {
  // `mode` indexes the system tables: LoadStory passes 0 and LoadChallenge 1. An index outside the
  // tables means no unlimited lives.
  const bool unlimited = InRange(mode, g_System.m_vUnlimitedLives.GetSize()) &&
                         g_System.m_vUnlimitedLives.At(mode) != 0;
  if (unlimited) {
    save.m_nStartLives = kUnlimitedLives;
    save.m_nLives = kUnlimitedLives;
  } else if (save.m_nLives == kUnlimitedLives && InRange(mode, g_System.m_vLives.GetSize())) {
    save.m_nLives = static_cast<std::int32_t>(g_System.m_vLives.At(mode));
  }
}

// A new challenge world: not cleared, no best score.
cSettingPair NewChallengeWorld() { return cSettingPair(0, 0); }

}  // namespace

// ---- cStockRecord ---------------------------------------------------------------------

cStockRecord::cStockRecord() {
  RegisterFor(kDataVersion);
  Clear();
}

// The version is ignored: the five ints are stored at every version.
void cStockRecord::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_nHp);
  AddMember(&m_nSp);
  AddMember(&m_nTime);
  AddMember(&m_nLives);
  AddMember(&m_nBgm);
}

void cStockRecord::Read(cRecordFile* file) {
  cRecord::Read(file);
  // The character record follows the five ints and is skipped once the base part has left the file
  // damaged.
  if (!file->Damaged()) m_Chara.Read(file);
}

void cStockRecord::Write(cRecordFile* file) {
  cRecord::Write(file);
  // Same order as Read: ints first, then the character.
  m_Chara.Write(file);
}

// ---- cSaveInfoRecord ------------------------------------------------------------------

cSaveInfoRecord::cSaveInfoRecord() {
  RegisterFor(kDataVersion);
  Clear();
}

void cSaveInfoRecord::RegisterMembers(DWORD version) {
  ClearMembers();
  AddString(&m_strStagePath);
  // Files older than 759 hold only the path and the best, so the key and the variation fields are
  // read from 759 on.
  if (version >= kSaveInfoKeyVersion) {
    AddString(&m_strRecordKey);
    AddMember(&m_bVariation);
    AddMember(&m_nVariationA);
    AddMember(&m_nVariationB);
  }
  AddMember(&m_nBest);
}

void cSaveInfoRecord::Read(cRecordFile* file) {
  // The version is taken before the base part is read.
  const DWORD version = g_nFileVersion;
  cRecord::Read(file);
  if (version < kSaveInfoKeyVersion) {
    // Older files get the key SetStage builds with variation off, which is the path unchanged, so
    // lookups by key still find their entries.
    m_strRecordKey = m_strStagePath;
    m_bVariation = 0;
  }
}

// ---- SaveSlotSummary -------------------------------------------------------------------

SaveSlotSummary::SaveSlotSummary() {
  RegisterFor(kDataVersion);
  Clear();
}

void SaveSlotSummary::RegisterMembers(DWORD) {
  ClearMembers();
  // Only the used flag is registered; m_bDamaged and m_Time are filled by ListStorySlots and
  // SaveStory.
  AddMember(&m_bUsed);
}

void SaveSlotSummary::DrawDate(DDSURFACEDATA* surface, int x, int y) {
  if (!m_bUsed) return;
  // A damaged slot shows the message in place of its zero time.
  if (m_bDamaged) {
    SystemFont().DrawText(surface, x, y, GameUsesEnglish() ? "Unreadable" : "読み込めません", 0);
    return;
  }
  SystemFont().DrawTextF(surface, x, y, "%04d/%02d/%02d %02d:%02d\n", m_Time.wYear, m_Time.wMonth, m_Time.wDay,
                         m_Time.wHour, m_Time.wMinute);
}

// ---- cSaveData: registration and files ----------------------------------------------------

cSaveData::cSaveData() {
  RegisterFor(kDataVersion);
  // With 0 challenge worlds the list starts empty; Validate sizes it to the system's count later.
  Reset(0);
}

void cSaveData::RegisterMembers(DWORD version) {
  ClearMembers();
  AddMember(&m_bStockStored);
  AddMember(&m_nMapX);
  AddMember(&m_nMapY);
  // The fourth member goes into m_nClearKind from 916 on and into m_nOldClearKind before that, so
  // m_nOldClearKind is never written back. Registration order is the file order, so a new member
  // must be appended under its own version check.
  AddMember(version >= kClearKindVersion ? &m_nClearKind : &m_nOldClearKind);
  AddMember(&m_nLapCount);
  if (version >= kStoryPlayVersion) AddMember(&m_bStoryPlay);
  AddString(&m_strStagePath);
  if (version >= kRecordKeyVersion) AddString(&m_strRecordKey);
  if (version >= kVariationVersion) {
    AddMember(&m_bVariation);
    AddMember(&m_nVariationA);
    AddMember(&m_nVariationB);
  }
  AddMember(&m_nChallengeNo);
  AddMember(&m_nStageNo);
  AddMember(&m_nStartLives);
  AddMember(&m_nLives);
  AddMember(&m_nScore);
  AddMember(&m_nTotalScore);
  AddMember(&m_nBestSum);
  AddMember(&m_nTotalRemainTime);
  AddMember(&m_nTotalClearTime);
  if (version >= kRemainHpSpVersion) {
    AddMember(&m_nTotalRemainHp);
    AddMember(&m_nTotalRemainSp);
  }
  AddMember(&m_bNumberedStage);
  if (version >= kStoryPlayVersion) {
    AddMember(&m_nNextStageNo);
    AddString(&m_strNextStage);
  }
  AddMember(&m_nBgm);
  if (version >= kBgmOptionVersion) AddMember(&m_nBgmOption);
  if (version >= kMapDirVersion) AddMember(&m_nMapDir);
  if (version >= kStepBackVersion) AddMember(&m_bStepBack);
  if (version >= kPrevMapVersion) {
    AddMember(&m_nPrevMapX);
    AddMember(&m_nPrevMapY);
  }
  AddMember(&m_nChallengeOpen);
  if (version >= kStoryPlayVersion) {
    AddMember(&m_nStartLivesSaved);
    AddMember(&m_nStartTotalSaved);
  }
  AddMember(&m_nAutoSaveSlot);
  if (version >= kAutoSaveVersion) AddMember(&m_bAutoSave);
  AddString(&m_strRankingName);
  AddMember(&m_nRankingState);
  AddMember(&m_nRankingGenre);
  if (version >= kNextStartVersion) {
    AddMember(&m_bNextStartPos);
    AddMember(&m_nNextStartX);
    AddMember(&m_nNextStartY);
  }
  if (version >= kNextStartDirVersion) AddMember(&m_nNextStartDir);
  if (version >= kReplayClearMarkVersion) AddMember(&m_bReplayClearMark);
}

void cSaveData::Reset(int challengeWorlds) {
  // Clear first, then the values a new game needs that are not zero.
  Clear();
  m_nOldClearKind = 0;
  m_SaveTime = SYSTEMTIME{};
  m_vStocked.assign(kStockGroupCount, 0);
  m_vStock.assign(1, cStockRecord());
  m_vEventCleared.assign(kEventClearedCount, 0);
  // World 0 always starts out cleared.
  m_vEventCleared[0] = 1;
  m_vVariables.assign(kCommonVariableCount, 0);
  m_vStartVariables.clear();
  m_vStageBests.clear();
  // A negative count gives an empty challenge list.
  m_vChallenge.assign(static_cast<size_t>(std::max(challengeWorlds, 0)), NewChallengeWorld());
  m_nChallengeOpen = 1;
  m_nAutoSaveSlot = -1;
  m_strRankingName = "aaa";
}

void cSaveData::Validate() {
  // A position off the map (also a negative one from a damaged file) goes
  // back to the map's start.
  if (m_nMapX >= g_WorldMap.m_nWidth || m_nMapX < 0) m_nMapX = g_WorldMap.m_ptStart.x;
  // Negative values are caught too; there is no matching check for zero width or height.
  if (m_nMapY >= g_WorldMap.m_nHeight || m_nMapY < 0) m_nMapY = g_WorldMap.m_ptStart.y;
  const int worlds = static_cast<int>(g_System.m_nChallengeWorlds);
  // Grows the list with uncleared worlds or cuts extra ones. Example: 3 stored and 5 system worlds
  // gives 5 entries, the last two (0, 0).
  m_vChallenge.resize(static_cast<size_t>(std::max(worlds, 0)), NewChallengeWorld());
  // Only the upper end is clamped: with 5 worlds an opened value of 8 becomes 5.
  if (m_nChallengeOpen > worlds) m_nChallengeOpen = worlds;
}

void cSaveData::Read(cRecordFile* file) {
  const DWORD version = g_nFileVersion;
  // Reset(0) first, so members and lists absent from an older or damaged file keep new-game
  // values.
  Reset(0);
  cRecord::Read(file);
  if (!file->Damaged()) file->Read(&m_SaveTime, sizeof(m_SaveTime));
  // Before 501 the stocked flags are not stored; they are set to all 1 further down.
  if (version >= kStockedVersion) ReadIntList(m_vStocked, file);
  ReadRecordList(m_vStock, file, cStockRecord());
  ReadRecordList(m_vStageBests, file, cSaveInfoRecord());
  ReadRecordList(m_vChallenge, file, NewChallengeWorld());
  ReadIntList(m_vEventCleared, file);
  ReadIntList(m_vVariables, file);
  if (version >= kStoryPlayVersion) ReadIntList(m_vStartVariables, file);

  // Fills what older versions did not store, after the lists are read so these values win.
  if (version < kDataVersion) {
    if (version < kBgmOptionVersion) m_nBgmOption = 1;
    if (version < kAutoSaveVersion) m_bAutoSave = 0;
    if (version < kRemainHpSpVersion) m_nTotalRemainHp = m_nTotalRemainSp = 0;
    if (version < kStepBackVersion) m_bStepBack = 0;
    if (version < kPrevMapVersion) m_nPrevMapX = m_nPrevMapY = 0;
    if (version < kMapDirVersion) m_nMapDir = 0;
    if (version < kStockedVersion) m_vStocked.assign(kStockGroupCount, 1);
    if (version < kFixedVariablesVersion) {
      // Older files had 1000 variables; PadTo below then brings the list to 1001.
      m_vVariables.resize(kOldVariableCount, 0);
      // Older files had no stage-start snapshot; a zeroed one of the old size is made.
      m_vStartVariables.assign(kOldVariableCount, 0);
    }
    if (version < kEventZeroVersion && !m_vEventCleared.empty()) m_vEventCleared[0] = 1;
  }
  // The game indexes these lists by group, world and variable number:
  // shorter lists (variables of older versions are cut to 1000) are padded
  // so that every index in range reaches an entry.
  PadTo(m_vStocked, kStockGroupCount);
  PadTo(m_vEventCleared, kEventClearedCount);
  PadTo(m_vVariables, kCommonVariableCount);
  // An empty start list stays empty: it means no stage start was recorded, which RestoreStageStart
  // checks.
  if (!m_vStartVariables.empty()) PadTo(m_vStartVariables, kCommonVariableCount);
  // The ranking genre and the automatic-save slot index tables: a value no
  // writer stores falls back to the first genre and to no slot.
  if (m_nRankingGenre < 0 || m_nRankingGenre >= kRankingCategoryCount) m_nRankingGenre = 0;
  // The valid range is -1 (no slot) through 98; anything else becomes -1.
  if (m_nAutoSaveSlot < -1 || m_nAutoSaveSlot >= kStorySlotCount) m_nAutoSaveSlot = -1;
  // Runs last, after the padding, so the map and challenge values are checked on the final data.
  Validate();
}

void cSaveData::Write(cRecordFile* file) {
  // Validate first, so out-of-range positions and challenge sizes never reach a file.
  Validate();
  cRecord::Write(file);
  // The SYSTEMTIME is written raw, as the 16 bytes Read takes back.
  file->Write(&m_SaveTime, sizeof(m_SaveTime));
  m_vStocked.Write(file);
  WriteList(m_vStock, file);
  WriteList(m_vStageBests, file);
  WriteList(m_vChallenge, file);
  m_vEventCleared.Write(file);
  m_vVariables.Write(file);
  // Written even when empty, so the list order stays the same as in Read.
  m_vStartVariables.Write(file);
}

BOOL cSaveData::SaveStory(int slot) {
  // Recomputes m_nBestSum from world-start stages before the file is written.
  SumStageBests();
  GetLocalTime(&m_SaveTime);
  cString path;
  MakeStoryFileName(path, slot);
  // On a failed write the slot summary is left untouched.
  if (!Save(path.c_str())) return 0;
  // A slot outside g_vecSaveInfo is still written; only the summary refresh is skipped.
  if (slot >= 0 && slot < g_vecSaveInfo.GetSize()) {
    SaveSlotSummary& summary = g_vecSaveInfo.At(slot);
    summary.m_bUsed = 1;
    summary.m_bDamaged = 0;
    summary.m_Time = m_SaveTime;
  }
  return 1;
}

BOOL cSaveData::LoadStory(int slot) {
  cString path;
  MakeStoryFileName(path, slot);
  cSaveData read;
  // The read goes to a temporary, so a missing or damaged file leaves this record unchanged.
  if (!read.Load(path.c_str())) return 0;
  *this = read;
  // 0 is the story mode's entry in the lives tables.
  ApplyLivesRule(*this, 0);
  return 1;
}

BOOL cSaveData::LoadChallenge() {
  cSaveData read;
  if (!read.Load(ProjectPaths[kPathChallengeRecord].c_str())) return 0;
  *this = read;
  ApplyLivesRule(*this, 1);
  return 1;
}

BOOL cSaveData::SaveChallenge() { return Save(ProjectPaths[kPathChallengeRecord].c_str()); }

// ---- stage and bests ---------------------------------------------------------------------

void cSaveData::SetStage(const char* path, int variation, int a, int b) {
  m_bVariation = variation;
  m_nVariationA = a;
  m_nVariationB = b;
  std::string text = path ? path : "";
  // A numbered sequence starts with "...-1.ext": the path is cut at the
  // last "-1", which becomes the final ".".
  size_t cut = std::string::npos;
  // Scans from the end, so the last "-1" wins. Example: "st\a-1.map" cuts to "st\a." and is
  // numbered. So does "st\a-12.map", because only the character after '-' is checked.
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] == '-' && i + 1 < text.size() && text[i + 1] == '1') {
      cut = i;
      break;
    }
  }
  if (cut != std::string::npos) {
    m_bNumberedStage = 1;
    text.resize(cut);
    text += '.';
  } else {
    m_bNumberedStage = 0;
    const size_t dot = text.rfind('.');
    // Without "-1" the path keeps its text up to and including the last dot ("st\b.map" gives
    // "st\b."). A path with no dot stays unchanged.
    if (dot != std::string::npos) text.resize(dot + 1);
  }
  m_strStagePath = text;
  m_strRecordKey = m_strStagePath;
  // Example: variation on, a = 7, b = 2 turns "st\a." into "st\a_c007_2.".
  AppendVariationSuffix(m_strRecordKey, variation, a, b);
}

void cSaveData::RecordStageBest(const char* path, const char* key, int variation, int a, int b, int value) {
  for (auto& e : m_vStageBests) {
    // Entries are matched by key, not path, so variations of one stage keep separate bests.
    if (e.m_strRecordKey == key) {
      if (e.m_nBest < value) {
        // Only a higher value replaces the best, and the sum grows by the gain. Example: 300 then
        // 500 adds 200.
        m_nBestSum += value - e.m_nBest;
        e.m_nBest = value;
      }
      return;
    }
  }
  cSaveInfoRecord entry;
  entry.m_strStagePath = path;
  entry.m_strRecordKey = key;
  entry.m_bVariation = variation;
  entry.m_nVariationA = a;
  entry.m_nVariationB = b;
  entry.m_nBest = value;
  // A new key is appended and its whole value added to the running sum.
  m_vStageBests.push_back(entry);
  m_nBestSum += value;
}

int cSaveData::GetStageBest(const char* key) const {
  for (const auto& e : m_vStageBests)
    if (e.m_strRecordKey == key) return e.m_nBest;
  // 0 for a key that has no entry.
  return 0;
}

void cSaveData::SumStageBests() {
  std::int32_t sum = 0;
  for (const auto& e : m_vStageBests) {
    // Only stages the world map reports as world starts count. This can differ from the running
    // sum RecordStageBest keeps, which counts every stage.
    if (g_WorldMap.IsWorldStart(e.m_strStagePath.c_str(), e.m_bVariation,
                                static_cast<std::uint32_t>(e.m_nVariationA), e.m_nVariationB))
      sum += e.m_nBest;
  }
  m_nBestSum = sum;
}

void cSaveData::SaveStageStart() {
  // Snapshot taken at stage start for RestoreStageStart.
  m_vStartVariables = m_vVariables;
  m_nStartLivesSaved = m_nLives;
  m_nStartTotalSaved = m_nTotalScore;
}

int cSaveData::RestoreStageStart(int all) {
  bool restoreVariables = all != 0;
  // With `all` set, variables and lives are always restored. Otherwise the flag of the test run or
  // of the current mode decides, and modes outside 0 to 3 restore no variables.
  if (!all) {
    if (g_bDirectStage) {
      restoreVariables = g_System.m_bTestRestoreVars != 0;
    } else {
      switch (g_nGameMode) {
        case 0: restoreVariables = g_System.m_bStoryRestoreVars != 0; break;
        case 1: restoreVariables = g_System.m_bChallengeRestoreVars != 0; break;
        case 2: restoreVariables = g_System.m_bFreeRestoreVars != 0; break;
        case 3: restoreVariables = true; break;  // replay playback
        default: break;
      }
    }
  }
  // A stage start that was never recorded has no variables to go back to.
  if (restoreVariables && !m_vStartVariables.empty()) m_vVariables = m_vStartVariables;
  // Lives go back only with `all`; the total score always does.
  if (all) m_nLives = m_nStartLivesSaved;
  m_nTotalScore = m_nStartTotalSaved;
  return m_nTotalScore;
}

void cSaveData::ClearTotals() {
  m_nTotalScore = 0;
  m_nTotalRemainTime = 0;
  m_nTotalClearTime = 0;
  m_nTotalRemainHp = 0;
  m_nTotalRemainSp = 0;
}

void cSaveData::StartNewLap() {
  m_nLapCount += 1;
  // Every cleared flag is reset, then world 0 is marked again as in a new game.
  m_vEventCleared.Fill(0);
  if (!m_vEventCleared.empty()) m_vEventCleared[0] = 1;
  m_nMapX = g_WorldMap.m_ptStart.x;
  m_nMapY = g_WorldMap.m_ptStart.y;
}

void cSaveData::StepRankingGenre(int mode, int steps) {
  if (!InRange(mode, g_System.m_vRanking.GetSize())) return;
  const cVector<std::uint8_t>& columns = g_System.m_vRanking.At(mode).m_vColumns;
  auto enabled = [&](int g) { return g < columns.GetSize() && columns[static_cast<size_t>(g)] != 0; };
  int count = 0;
  for (int g = 0; g < kRankingCategoryCount; ++g) count += enabled(g);
  // With no enabled genre the current one is kept; this also guarantees the loops below end.
  if (count == 0) return;
  // Brings a stored genre into 0..count-1, negative values included.
  int genre = ((m_nRankingGenre % kRankingCategoryCount) + kRankingCategoryCount) % kRankingCategoryCount;
  auto next = [](int g, int d) { return (g + d + kRankingCategoryCount) % kRankingCategoryCount; };
  if (steps == 0) {
    while (!enabled(genre)) genre = next(genre, 1);
  } else {
    const int dir = steps > 0 ? 1 : -1;
    // Each step moves to the next enabled genre in the step's direction, skipping disabled ones
    // and wrapping past either end.
    for (int left = steps > 0 ? steps : -steps; left > 0; --left) {
      do {
        genre = next(genre, dir);
      } while (!enabled(genre));
    }
  }
  m_nRankingGenre = genre;
}

// ---- stock -----------------------------------------------------------------------------------

namespace {

// Copies the fields of one stock group between two character definitions.
void CopyStockGroup(int group, cEdChara& to, const cEdChara& from) {
  switch (group) {
    case kStockGraphic:
      to.m_nGraphicNo = from.m_nGraphicNo;
      to.m_nGraphicKind = from.m_nGraphicKind;
      to.m_nGraphicShift = from.m_nGraphicShift;
      break;
    case kStockAnimeSet: to.m_nAnimeSet = from.m_nAnimeSet; break;
    case kStockZ: to.m_nZ = from.m_nZ; break;
    case kStockTransparent: to.m_bTransparent = from.m_bTransparent; break;
    case kStockCharaEffect:
      to.m_nStartEffect = from.m_nStartEffect;
      to.m_nStartEffectRun = from.m_nStartEffectRun;
      to.m_bStartEffectLoop = from.m_bStartEffectLoop;
      break;
    case kStockFixedDir: to.m_bFixedDir = from.m_bFixedDir; break;
    case kStockFlight: to.m_nFlying = from.m_nFlying; break;
    case kStockInvincible:
      to.m_nInvincible = from.m_nInvincible;
      to.m_nInvincibleEffect = from.m_nInvincibleEffect;
      break;
    case kStockGiant: to.m_nGiant = from.m_nGiant; break;
    case kStockScrollSync: to.m_bScrollSync = from.m_bScrollSync; break;
    case kStockSight:
      to.m_nSightShape = from.m_nSightShape;
      to.m_nSightRange = from.m_nSightRange;
      break;
    case kStockMaxHp: to.m_nHP = from.m_nHP; break;
    case kStockMaxSp: to.m_nSP = from.m_nSP; break;
    case kStockBodyRange: to.m_nBodyHitRange = from.m_nBodyHitRange; break;
    case kStockBodyPower: to.m_nBodyPower = from.m_nBodyPower; break;
    case kStockBodyImpact: to.m_nBodyImpact = from.m_nBodyImpact; break;
    case kStockDefence: to.m_nDefence = from.m_nDefence; break;
    case kStockImpactResist: to.m_nImpactResist = from.m_nImpactResist; break;
    case kStockStopEase: to.m_nStopEase = from.m_nStopEase; break;
    case kStockFlows: to.m_vFlow = from.m_vFlow; break;
    // Groups 11, 12 and 22 to 24 have no character field here.
    default: break;  // the five ints are handled by the callers
  }
}

bool SystemStocks(int group) {
  // Groups beyond the system's stock list count as not stocked.
  return group < g_System.m_vStock.GetSize() && g_System.m_vStock[static_cast<size_t>(group)] != 0;
}

}  // namespace

void cSaveData::StoreStock(int hero, const cEdChara& current, int hp, int sp, int time, int lives, int bgm) {
  if (hero < 0) return;
  m_bStockStored = 1;
  // Grows the stock list so `hero` has an entry; new entries are default stock records.
  if (m_vStock.GetSize() <= hero) m_vStock.resize(static_cast<size_t>(hero) + 1);
  PadTo(m_vStocked, kStockGroupCount);
  cStockRecord& stock = m_vStock.At(hero);
  for (int group = 0; group < kStockGroupCount; ++group) {
    // Groups the system does not stock keep both their value and their flag from before.
    if (!SystemStocks(group)) continue;
    switch (group) {
      case kStockHp: stock.m_nHp = hp; break;
      case kStockSp: stock.m_nSp = sp; break;
      case kStockTime: stock.m_nTime = time; break;
      case kStockLives: stock.m_nLives = lives; break;
      case kStockBgm: stock.m_nBgm = bgm; break;
      default: CopyStockGroup(group, stock.m_Chara, current); break;
    }
    // Marks the group as holding a value for ApplyStock and GetStockHpSp.
    m_vStocked.At(group) = 1;
  }
}

void cSaveData::ApplyStock(int hero, cEdChara& definition, int* time, int* bgm) {
  if (!m_bStockStored || hero < 0 || hero >= m_vStock.GetSize()) return;
  const cStockRecord& stock = m_vStock.At(hero);
  for (int group = 0; group < kStockGroupCount && group < m_vStocked.GetSize(); ++group) {
    // Only flags equal to 1 apply; 0, set by ResetStockAfterDeath or never stocked, is skipped.
    if (m_vStocked.At(group) != 1) continue;
    switch (group) {
      case kStockHp:
      case kStockSp: break;  // handed out by GetStockHpSp
      case kStockTime:
        if (time) *time = stock.m_nTime;
        break;
      case kStockLives: m_nLives = stock.m_nLives; break;
      case kStockBgm:
        if (bgm) *bgm = stock.m_nBgm;
        break;
      default:
        CopyStockGroup(group, definition, stock.m_Chara);
        // A stocked graphic kind of 0 is applied as 1.
        if (group == kStockGraphic && definition.m_nGraphicKind == 0) definition.m_nGraphicKind = 1;
        break;
    }
  }
}

void cSaveData::GetStockHpSp(int hero, int* hp, int* sp) {
  if (!m_bStockStored || hero < 0 || hero >= m_vStock.GetSize()) return;
  const cStockRecord& stock = m_vStock.At(hero);
  // Each value is handed out only when its group is flagged; otherwise the caller's value is left
  // as is.
  if (hp && kStockHp < m_vStocked.GetSize() && m_vStocked.At(kStockHp) == 1) *hp = stock.m_nHp;
  if (sp && kStockSp < m_vStocked.GetSize() && m_vStocked.At(kStockSp) == 1) *sp = stock.m_nSp;
}

void cSaveData::ResetStockAfterDeath() {
  for (int group = 0; group < kStockGroupCount && group < m_vStocked.GetSize(); ++group) {
    // Groups named in the system's reset list lose their flag. The stored values stay but are no
    // longer applied.
    if (group < g_System.m_vStockReset.GetSize() && g_System.m_vStockReset[static_cast<size_t>(group)] != 0)
      m_vStocked.At(group) = 0;
  }
}

// ---- free functions ----------------------------------------------------------------------------

void AppendVariationSuffix(cString& text, int on, int a, int b) {
  if (!on) return;
  std::string& s = text.std();
  // Keeps the trailing dot of a SetStage path at the end of the suffixed key.
  const bool dot = !s.empty() && s.back() == '.';
  if (dot) s.pop_back();
  cString number;
  FormatPaddedNumber(number, a, 3, 1, 0);
  s += "_c";
  s += number.std();
  AppendFormat(text, "_%d", b);
  if (dot) text.std() += '.';
}

void MakeStoryFileName(cString& out, int slot) {
  cString number;
  // Slot numbers start at 0, file numbers at 1: slot 0 gives "01".
  FormatPaddedNumber(number, slot + 1, 2, 1, 0);
  FormatToString(out, "%s%s.dat", ProjectPaths[kPathStorySavePrefix].c_str(), number.c_str());
}

void MakeStoryFileName(char* buffer, int slot) {
  cString out;
  MakeStoryFileName(out, slot);
  // The buffer must hold MAX_PATH bytes; a longer name is cut to fit.
  std::snprintf(buffer, MAX_PATH, "%s", out.c_str());
}

void ListStorySlots(cVector<SaveSlotSummary>& slots) {
  for (int i = 0; i < slots.GetSize(); ++i) {
    SaveSlotSummary& summary = slots.At(i);
    cString path;
    MakeStoryFileName(path, i);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A directory with the slot's name counts as an unused slot.
    summary.m_bUsed = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
    summary.m_bDamaged = 0;
    // Every summary is reset first, so a slot whose file has gone is shown as empty.
    summary.m_Time = SYSTEMTIME{};
    if (!summary.m_bUsed) continue;
    // A file that is cut short, damaged or newer than the program is kept
    // (a save may still replace it) but cannot be continued.
    cSaveData read;
    // A full load is the test; only its save time is kept.
    if (read.Load(path.c_str())) {
      summary.m_Time = read.m_SaveTime;
    } else {
      summary.m_bDamaged = 1;
    }
  }
}

void DrawSaveSlotList(DDSURFACEDATA* surface, int x, int y, cVector<SaveSlotSummary>& slots, int first, int rows) {
  Font& font = SystemFont();
  // The frame is 320 pixels wide with 16-pixel rows. Example: first = 10 and rows = 8 show slots
  // 11 to 18.
  font.DrawFrame(surface, x, y, 320, rows * 16);
  for (int i = 0; i < rows; ++i) {
    const int slot = first + i;
    const int rowY = y + 16 * i;
    font.DrawTextF(surface, x + 16, rowY, "%d", slot + 1);
    // Rows past the summary list show only their number.
    if (slot >= 0 && slot < slots.GetSize()) slots.At(slot).DrawDate(surface, x + 64, rowY);
    // A one-pixel separator at the bottom of each row except the last.
    if (i + 1 < rows) DDFillRect(surface, x, rowY + 15, 320, 1, 240);
  }
}
