/*
 * The world map reads and writes its base members first, then its chips, cells, placed events and
 * templates, and each event carries its own pages. After a read, maps older than version 812 get a
 * fixed ten-chip list. BringIntoRange then repairs the size, pitch and grid length, and Validate
 * clamps the start, the chip indices of the cells and the event positions; Write also runs
 * Validate first. Cells are stored row by row with a power-of-two pitch, so CellIndex is a shift
 * and an add, and the columns from the width up to the pitch are padding. Placed events form a
 * flat list searched by position.
 */
#include "data/worldmap.h"

#include <cstring>

#include "data/fileutil.h"
#include "data/msgbox.h"
#include "data/paths.h"

const char* const WorldEventTypeNames[] = {"ワールド", "道", "壁", ""};
const char* const GameClearActionNames[] = {"しない", "2周目へ突入", "タイトルへ戻る（※非推奨）", ""};

cEdWorldMap g_WorldMap;

namespace {
// The number of times width − 1 can be halved before it reaches 0: the shift
// of the smallest power of two not below the width.
int PitchShiftFor(int width) {
  // For example, width 20 halves through 19, 9, 4, 2 and 1, giving shift 5 and pitch 32; width 16
  // gives shift 4 and pitch 16; width 1 gives shift 0 and pitch 1.
  int shift = 0;
  for (int w = width - 1; w > 0; w /= 2) ++shift;
  return shift;
}

// Chip list of maps saved before chips could be edited: five impassable and
// five passable chips showing the first ten graphics.
constexpr DWORD kFirstEditableChipsVersion = 812;
constexpr int kOldChipCount = 10;
}  // namespace

// ---- pages ----------------------------------------------------------------------

cEdWorldEventPage::cEdWorldEventPage() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdWorldEventPage::RegisterMembers(DWORD version) {
  ClearMembers();
  AddMember(&m_nEventType);
  AddMember(&m_nGraphic);
  AddMember(&m_nWorldNumber);
  AddMember(&m_bPassableBeforeClear);
  AddMember(&m_bPlayableAfterClear);
  AddMember(&m_nGameClear);
  AddMember(&m_nAppearWorld);
  AddMember(&m_nAppearVar);
  AddMember(&m_nAppearValue);
  AddMember(&m_nAppearCompare);
  // Members depend on the file's version: files before 209 lack the total score, and files before
  // 758 lack the three variation fields.
  if (version >= 209) AddMember(&m_nAppearTotalScore);
  if (version >= 758) {
    AddMember(&m_bVariation);
    AddMember(&m_nVariationVar);
    AddMember(&m_nVariationValue);
  }
  AddString(&m_strWorldName);
  AddString(&m_strStartStage);
}

void cEdWorldEventPage::SetDefault() {
  Clear();
  m_nVariationVar = 1;
}

void cEdWorldEventPage::Read(cRecordFile* file) {
  cRecord::Read(file);
  // Such files carry no total score, so the member is set to 0 instead of keeping an earlier
  // value.
  if (g_nFileVersion < 209) m_nAppearTotalScore = 0;
  // The game words and switches on these through their tables.
  if (m_nEventType >= kWorldEventTypeCount) m_nEventType = 0;
  if (m_nGameClear >= kGameClearActionCount) m_nGameClear = 0;
  if (m_nAppearCompare >= kWorldCompareCount) m_nAppearCompare = 0;
}

void cEdWorldEventPage::Write(cRecordFile* file) { cRecord::Write(file); }

// ---- events ---------------------------------------------------------------------

cEdWorldEvent::cEdWorldEvent() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdWorldEvent::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_nX);
  AddMember(&m_nY);
  AddString(&m_strName);
}

void cEdWorldEvent::SetDefault() {
  Clear();
  m_vPages.Recreate(1);
}

void cEdWorldEvent::Read(cRecordFile* file) {
  cRecord::Read(file);
  // Pages are read only while the file is undamaged, so a failure in the base part skips them.
  if (!file->Damaged()) ReadList(m_vPages, file);
}

void cEdWorldEvent::Write(cRecordFile* file) {
  cRecord::Write(file);
  WriteList(m_vPages, file);
}

// ---- the map --------------------------------------------------------------------

cEdWorldMap::cEdWorldMap() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdWorldMap::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_nWidth);
  AddMember(&m_nHeight);
  AddMember(&m_nPitch);
  AddMember(&m_nPitchShift);
  AddMember(&m_ptStart.x);
  AddMember(&m_ptStart.y);
  AddMember(&m_nBgColour);
  AddMember(&m_bUseBgImage);
  AddString(&m_strName);
  AddString(&m_strBgImage);
}

void cEdWorldMap::SetDefault() {
  Clear();
  m_strName = "ワールド";
  m_ptStart.x = 9;
  m_ptStart.y = 7;
  m_nBgColour = 16;
  m_bUseBgImage = 0;
  // For 20 × 15 this gives pitch 32 and a grid of 480 cells.
  SetSize(20, 15);
  m_vEvents.clear();
  m_vTemplates.Recreate(1);
  m_vTemplates.At(0).m_strName = "デフォルト";
}

void cEdWorldMap::Read(cRecordFile* file) {
  cRecord::Read(file);
  // Each part is read only while the file is undamaged, in the same order in which Write writes
  // them.
  if (!file->Damaged()) ReadList(m_vChips, file);
  if (!file->Damaged()) m_vCells.Read(file);
  if (!file->Damaged()) ReadList(m_vEvents, file);
  if (!file->Damaged()) ReadList(m_vTemplates, file);

  // The chip list is replaced by ten chips: 0 to 4 impassable and 5 to 9 passable, showing
  // graphics 0 to 9; any chips read beyond ten are dropped.
  if (g_nFileVersion < kFirstEditableChipsVersion) {
    m_vChips.resize(kOldChipCount);
    for (int i = 0; i < kOldChipCount; ++i) {
      cEdWorldChip& chip = m_vChips.At(i);
      chip.m_nGraphic = static_cast<std::uint32_t>(i);
      chip.m_bImpassable = i < 5 ? 1 : 0;
      chip.m_sName = i < 5 ? "移動不可" : "移動可";
      chip.m_sText = "";
    }
  }
  // BringIntoRange must run first, because Validate indexes cells by the pitch over width × height
  // and needs a grid that is long enough.
  BringIntoRange();
  Validate();
}

BOOL cEdWorldMap::LoadFile() {
  // Loading into a copy leaves this map unchanged when the load fails; the copy is assigned back
  // only on success.
  cEdWorldMap loaded(*this);
  if (!loaded.Load(ProjectPaths[kPathWorldMap].c_str())) return 0;
  *this = loaded;
  return 1;
}

void cEdWorldMap::Write(cRecordFile* file) {
  // Validating first means the cells, the start and the events written all fit the map.
  Validate();
  cRecord::Write(file);
  WriteList(m_vChips, file);
  m_vCells.Write(file);
  WriteList(m_vEvents, file);
  WriteList(m_vTemplates, file);
}

void cEdWorldMap::BringIntoRange() {
  if (m_nWidth < 1) m_nWidth = 1;
  if (m_nWidth > kMaxWorldMapSide) m_nWidth = kMaxWorldMapSide;
  if (m_nHeight < 1) m_nHeight = 1;
  if (m_nHeight > kMaxWorldMapSide) m_nHeight = kMaxWorldMapSide;
  // Every writer stores the pitch the width gives; anything else (a shift of
  // 32 or more, a pitch that is no power of two) cannot index the grid.
  const int shift = PitchShiftFor(m_nWidth);
  // For example, width 20 with a stored pitch of 16 is reset to shift 5 and pitch 32.
  if (m_nPitchShift != shift || m_nPitch != (1 << shift)) {
    m_nPitchShift = shift;
    m_nPitch = 1 << shift;
  }
  // A grid too short for its rows gets chip 0 in the missing cells.
  const size_t cells = static_cast<size_t>(m_nPitch) * static_cast<size_t>(m_nHeight);
  // The grid only grows here; for pitch 32 and height 15 it needs 480 cells, and a longer grid is
  // kept as it is.
  if (m_vCells.size() < cells) m_vCells.resize(cells, 0);
  if (m_ptStart.x < 0) m_ptStart.x = 0;
  if (m_ptStart.y < 0) m_ptStart.y = 0;
}

int cEdWorldMap::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    DebugErrorBoxF("SetSize()で 0 を指定しました！");
    return 0;
  }
  // Both checks come before any change, so a return of 0 leaves the map untouched.
  if (width > kMaxWorldMapSide || height > kMaxWorldMapSide) return 0;

  cVector<std::uint32_t> old;
  const int oldWidth = m_nWidth;
  const int oldHeight = m_nHeight;
  const int oldShift = m_nPitchShift;
  const bool hadCells = !m_vCells.empty();
  if (hadCells) {
    // The old cells are copied because Recreate replaces the grid, and the old shift is kept to
    // index that copy.
    old = m_vCells;
    DebugErrorBoxF("nBeforeWidth = %d,nBeforePitch = %d,nBeforePitch_Shift = %d", m_nWidth, m_nPitch,
                   m_nPitchShift);
  }

  m_nWidth = width;
  m_nHeight = height;
  m_nPitchShift = PitchShiftFor(width);
  m_nPitch = 1 << m_nPitchShift;
  m_vCells.Recreate(m_nPitch * m_nHeight);

  if (hadCells) {
    // For example, going from 20 × 15 to 10 × 20 copies 15 rows of 10 cells, and cell (3, 2) moves
    // from old index (2 << 5) + 3 = 67 to (2 << 4) + 3 = 35.
    const int rows = oldHeight < height ? oldHeight : height;
    const int cols = oldWidth < width ? oldWidth : width;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < cols; ++x) m_vCells.At(CellIndex(x, y)) = old.At((y << oldShift) + x);
  }
  return 1;
}

void cEdWorldMap::Validate() {
  if (m_ptStart.x >= m_nWidth) m_ptStart.x = m_nWidth - 1;
  if (m_ptStart.y >= m_nHeight) m_ptStart.y = m_nHeight - 1;

  for (auto& chip : m_vChips) chip.ClampRefs();
  const size_t chips = m_vChips.size();
  // Only the columns inside the width are checked; the padding columns up to the pitch are not
  // touched.
  for (int y = 0; y < m_nHeight; ++y) {
    for (int x = 0; x < m_nWidth; ++x) {
      std::uint32_t& cell = m_vCells.At(CellIndex(x, y));
      if (cell >= chips) cell = 0;
    }
  }

  // The index advances only when nothing was erased, because an erase moves the next event into
  // position i.
  for (int i = 0; i < m_vEvents.GetSize();) {
    const cEdWorldEvent& e = m_vEvents.At(i);
    if (e.m_nX >= m_nWidth || e.m_nY >= m_nHeight) {
      EraseAt(m_vEvents, i);
    } else {
      ++i;
    }
  }
}

cEdWorldEvent* cEdWorldMap::FindEvent(int x, int y) {
  for (auto& e : m_vEvents)
    if (e.m_nX == x && e.m_nY == y) return &e;
  return nullptr;
}

int cEdWorldMap::HasEventAt(int x, int y) { return FindEvent(x, y) ? 1 : 0; }

int cEdWorldMap::RemoveEventsAt(int x, int y) {
  int removed = 0;
  for (int i = 0; i < m_vEvents.GetSize();) {
    const cEdWorldEvent& e = m_vEvents.At(i);
    // Every event at the position is removed, not only the first one; the result is 1 when any was
    // removed.
    if (e.m_nX == x && e.m_nY == y) {
      EraseAt(m_vEvents, i);
      removed = 1;
    } else {
      ++i;
    }
  }
  return removed;
}

int cEdWorldMap::RemoveEvent(const cEdWorldEvent* event) {
  for (int i = 0; i < m_vEvents.GetSize(); ++i)
    if (&m_vEvents[static_cast<size_t>(i)] == event) return EraseAt(m_vEvents, i);
  return 0;
}

void cEdWorldMap::PutEvent(const cEdWorldEvent& event, int x, int y) {
  // Copied first: the event may be one of the placed events about to be erased.
  cEdWorldEvent placed = event;
  RemoveEventsAt(x, y);
  placed.m_nX = x;
  placed.m_nY = y;
  // The event is appended at the end, and RemoveEventsAt has already cleared the cell, so it is
  // the only event at (x, y).
  m_vEvents.push_back(placed);
}

std::uint32_t cEdWorldMap::NextWorldNumber(const cEdWorldEvent* except) const {
  constexpr std::uint32_t kLast = 999;
  // Indexed directly by world number, with index 0 unused; only world pages numbered 1..999 count.
  // For example, numbers 1, 2 and 4 being taken gives 3.
  bool taken[kLast + 1] = {};
  for (const auto& e : m_vEvents) {
    if (&e == except) continue;
    for (const auto& page : e.m_vPages)
      if (page.m_nEventType == 0 && page.m_nWorldNumber >= 1 && page.m_nWorldNumber <= kLast)
        taken[page.m_nWorldNumber] = true;
  }
  for (std::uint32_t n = 1; n <= kLast; ++n)
    if (!taken[n]) return n;
  return 0;
}

void cEdWorldMap::AssignWorldNumbers(cEdWorldEvent& event, const cEdWorldEvent* except) const {
  const std::uint32_t number = NextWorldNumber(except);
  // Every world page of the event gets the same number, while road and wall pages keep theirs.
  for (auto& page : event.m_vPages)
    if (page.m_nEventType == 0) page.m_nWorldNumber = number;
}

int cEdWorldMap::IsWorldStart(const char* key, int variation, std::uint32_t variable,
                              std::int32_t value) const {
  if (!key) return 0;
  for (const auto& e : m_vEvents) {
    for (const auto& page : e.m_vPages) {
      if (page.m_nEventType != 0) continue;
      // The page's stage name is copied so that the stripping and cutting below do not change the
      // page.
      cString stage = page.m_strStartStage;
      StripExtension(stage);
      // The world's key: the stage name with its final "-1" cut to ".", or
      // with "." appended when it has none.
      std::string& text = stage.std();
      bool cut = false;
      // The scan runs backward from the second-to-last character, so it finds the last "-1"
      // anywhere in the name: "w1-1" becomes "w1.", "a-1b" becomes "a.", and "stage" becomes
      // "stage.".
      for (long i = static_cast<long>(text.size()) - 2; i >= 0; --i) {
        const auto at = static_cast<size_t>(i);
        if (text[at] == '-' && text[at + 1] == '1') {
          text[at] = '.';
          text.resize(at + 1);
          cut = true;
          break;
        }
      }
      if (!cut) AppendFormat(stage, ".");
      if (std::strcmp(stage.c_str(), key) != 0) continue;
      // Variation 1 matches only pages that set the same variable to the same value, and variation
      // 0 only pages without a variation; any other variation never matches.
      if (variation == 1 && page.m_bVariation != 0 && page.m_nVariationVar == variable &&
          page.m_nVariationValue == value)
        return 1;
      if (variation == 0 && page.m_bVariation == 0) return 1;
    }
  }
  return 0;
}

// Every cell, padding included, is set to chip 0, and the grid's size is unchanged.
void cEdWorldMap::ClearCells() { m_vCells.Fill(0); }
