/*
 * Keeps the game's ranking tables and draws them. A cRankingSet owns one cRanking per category,
 * and each cRanking owns its cRankingEntry lines. All three are records that the record file layer
 * reads and writes. Read pads or trims whatever a file held, so callers can always address
 * kRankingCategoryCount tables of kRankingLineCount lines. MakeRankingPath names the file for a
 * play mode and stage. The free functions format values and times for the tables, and for the
 * result summary that marks each category the play placed in.
 */
#include "game/ranking.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/fileutil.h"
#include "data/paths.h"
#include "data/system.h"
#include "game/savedata.h"
#include "game/shell_state.h"
#include "media/blit.h"
#include "media/font.h"

// g_RankingSet is defined in game/globals.cpp.
int g_nRankingResults[kRankingCategoryCount] = {};

namespace {

// Files of this data version or older held the first three categories only.
constexpr DWORD kThreeCategoryVersion = 180;
// The default order of each category: 1 higher values first.
constexpr std::int32_t kDefaultHighFirst[kRankingCategoryCount] = {1, 1, 0, 1, 1};
// The ranking marker: a 16 x 16 cell of the accessory sheet.
constexpr int kMarkerX = 16;
constexpr int kMarkerY = 48;
// System message of the first category name, and of the switch hint.
constexpr int kCategoryNameTerm = 5;
constexpr int kSwitchHintTerm = 28;

// Used only for tables a file lacked; its lines are the constructor's unused defaults.
cRanking MakeTable(std::int32_t highFirst) {
  cRanking table;
  table.m_bHighFirst = highFirst;
  return table;
}

// The system message n, or "" when the table is shorter.
const char* Term(int n) {
  // Out-of-range terms draw as empty text instead of reading past the table.
  return n >= 0 && n < g_System.m_vTerms.GetSize() ? g_System.m_vTerms[static_cast<size_t>(n)].c_str() : "";
}

// A category counts for a mode only when that mode's ranking row has a non-zero column for it; a
// mode or column beyond the lists counts as off.
bool CategoryEnabled(int mode, int category) {
  if (mode < 0 || mode >= g_System.m_vRanking.GetSize()) return false;
  const cVector<std::uint8_t>& columns = g_System.m_vRanking[static_cast<size_t>(mode)].m_vColumns;
  return category < columns.GetSize() && columns[static_cast<size_t>(category)] != 0;
}

void DrawMarker(DDSURFACEDATA* surface, int x, int y) {
  DDBlt(surface, x, y, 16, 16, &g_SD[kAccessorySurface], kMarkerX, kMarkerY, 1);
}

// Draws with the system font's symbol pictures off (names and English texts
// may hold the letters a to z, which the symbols would replace).
template <class Draw>
void WithoutSymbols(Font& font, Draw draw) {
  if (!g_System.m_bSymbolImages) {
    draw();
    return;
  }
  // Only switched when the system uses symbol images, and turned back on after the draw.
  font.m_bSymbol = 0;
  draw();
  font.m_bSymbol = 1;
}

}  // namespace

// ---- cRankingEntry -----------------------------------------------------------------------

cRankingEntry::cRankingEntry() {
  RegisterFor(kDataVersion);
  Clear();
}

void cRankingEntry::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_bUsed);
  AddString(&m_strName);
  AddMember(&m_nValue);
}

// ---- cRanking ------------------------------------------------------------------------------

cRanking::cRanking() {
  RegisterFor(kDataVersion);
  Clear();
  // Every table starts full length with unused lines, so FindPlace and Insert can work on a
  // fixed-size list.
  m_vecEntry.assign(kRankingLineCount, cRankingEntry());
}

void cRanking::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_bHighFirst);
}

void cRanking::Read(cRecordFile* file) {
  cRecord::Read(file);
  // Entries are read only when the base record came through undamaged.
  if (!file->Damaged()) ReadList(m_vecEntry, file);
}

void cRanking::Write(cRecordFile* file) {
  cRecord::Write(file);
  WriteList(m_vecEntry, file);
}

// Returns the first unused line or the first line the value strictly beats, so a tie goes below
// existing equal values. With high-first values 900, 500, 500 and a fourth line used at 100, the
// value 500 gets index 3. Returns -1 when every line is used and none is beaten.
int cRanking::FindPlace(int value) const {
  for (int i = 0; i < m_vecEntry.GetSize(); ++i) {
    const cRankingEntry& e = m_vecEntry[static_cast<size_t>(i)];
    if (!e.m_bUsed) return i;
    if (m_bHighFirst ? value > e.m_nValue : value < e.m_nValue) return i;
  }
  return -1;
}

void cRanking::Insert(const char* name, int value) {
  cRankingEntry line;
  line.m_bUsed = 1;
  line.m_strName = name ? name : "";
  line.m_nValue = value;
  // Popping the last line after the insert keeps the table at the same length, dropping its lowest
  // line.
  m_vecEntry.Insert(FindPlace(value), line);
  m_vecEntry.pop_back();
}

void cRanking::Normalize() {
  // Clear resets the registered member (m_bHighFirst); FitLines then restores the line count.
  Clear();
  FitLines();
}

// Truncates a long list or pads a short one with default, unused lines.
void cRanking::FitLines() { m_vecEntry.resize(kRankingLineCount); }

void cRanking::Draw(DDSURFACEDATA* surface, int x, int y, int category, int highlight) {
  Font& font = SystemFont();
  font.DrawFrame(surface, x + 1, y + 1, 270, 351);
  const char* name = Term(kCategoryNameTerm + category);
  if (GameUsesEnglish())
    WithoutSymbols(font, [&] { font.DrawTextF(surface, x, y, "Ranking  %s", name); });
  else
    font.DrawTextF(surface, x, y, "ランキング    %s", name);

  // Clear time uses the time format, and categories outside the range draw no values. Numbers are
  // right-aligned to a column sized from the first line's digit count. For example, a width of 5
  // and the value 42 give x + 16 * 12.
  const bool numbers = category >= 0 && category < kRankingCategoryCount && category != kRankingClearTime;
  const int width = category == kRankingClearTime ? 8
                    : numbers && !m_vecEntry.empty() ? CountDecimalDigits(m_vecEntry[0].m_nValue)
                                                     : 0;
  for (int i = 0; i < m_vecEntry.GetSize(); ++i) {
    const cRankingEntry& e = m_vecEntry[static_cast<size_t>(i)];
    if (!e.m_bUsed) continue;
    const int rowY = y + 16 * (i + 1);
    font.DrawTextF(surface, x + 16, rowY, "%d", i + 1);
    WithoutSymbols(font, [&] { font.DrawTextF(surface, x + 64, rowY, "%s", e.m_strName.c_str()); });
    if (category == kRankingClearTime) {
      cString time;
      FormatRankingTime(time, e.m_nValue);
      font.DrawTextF(surface, x + 144, rowY, "%s", time.c_str());
    } else if (numbers) {
      font.DrawTextF(surface, x + 16 * (width + 9 - CountDecimalDigits(e.m_nValue)), rowY, "%d", e.m_nValue);
    }
  }

  // The switch hint goes below the last line only when CountSetFlags reports two or more for the
  // current game mode. Its start moves left by 8 for each character.
  if (g_System.CountSetFlags(g_nGameMode) >= 2) {
    const char* hint = Term(kSwitchHintTerm);
    font.DrawText(surface, x + 136 - 8 * CountChars(hint), y + 16 * (m_vecEntry.GetSize() + 1), hint, 0);
  }
  // The marker sits on row highlight + 1, below the title row.
  if (highlight != -1) DrawMarker(surface, x, y + 16 * (highlight + 1));
}

// ---- cRankingSet ---------------------------------------------------------------------------

cRankingSet::cRankingSet() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cRankingSet::RegisterMembers(DWORD) { ClearMembers(); }

void cRankingSet::Read(cRecordFile* file) {
  const DWORD version = g_nFileVersion;
  cRecord::Read(file);
  if (file->Damaged()) return;
  std::uint32_t count = 0;
  if (!file->ReadU32(count)) return;
  // The list is emptied before the count check, so a count the file cannot hold leaves the set
  // with no tables.
  m_vecRanking.clear();
  // A table is at least its base part (12 bytes) and its line count.
  if (!file->CanHold(count, 16)) return;
  for (std::uint32_t i = 0; i < count && !file->Damaged(); ++i) {
    m_vecRanking.push_back(cRanking());
    m_vecRanking.back().Read(file);
  }
  if (file->Damaged()) return;
  // Whatever the file held, the game addresses five tables of 20 lines.
  const bool threeCategories = version <= kThreeCategoryVersion;
  if (m_vecRanking.GetSize() > kRankingCategoryCount) m_vecRanking.resize(kRankingCategoryCount);
  while (m_vecRanking.GetSize() < kRankingCategoryCount) {
    const int index = m_vecRanking.GetSize();
    m_vecRanking.push_back(MakeTable(threeCategories ? 0 : kDefaultHighFirst[index]));
  }
  if (threeCategories) {
    m_vecRanking[3].m_bHighFirst = 1;
    m_vecRanking[4].m_bHighFirst = 1;
  }
  // Every table, whether read or added, is brought to kRankingLineCount lines.
  for (auto& table : m_vecRanking) table.FitLines();
}

void cRankingSet::Write(cRecordFile* file) {
  cRecord::Write(file);
  WriteList(m_vecRanking, file);
}

void cRankingSet::SetDefault() {
  m_vecRanking.clear();
  for (int i = 0; i < kRankingCategoryCount; ++i) {
    m_vecRanking.push_back(cRanking());
    m_vecRanking.back().Normalize();
    m_vecRanking.back().m_bHighFirst = kDefaultHighFirst[i];
  }
}

void cRankingSet::DrawTable(DDSURFACEDATA* surface, int x, int y, int category, int highlight) {
  m_vecRanking.At(category).Draw(surface, x, y, category, highlight);
}

BOOL cRankingSet::LoadFile(int mode, const char* stage, int variation, int a, int b) {
  char path[MAX_PATH];
  if (MakeRankingPath(path, mode, stage, variation, a, b)) {
    // Loading into a temporary means a failed read never leaves a half-filled set; on any failure
    // the defaults are set and 0 is returned.
    cRankingSet read;
    if (read.Load(path)) {
      *this = read;
      return 1;
    }
  }
  SetDefault();
  return 0;
}

BOOL cRankingSet::SaveFile(int mode, const char* stage, int variation, int a, int b) {
  char path[MAX_PATH];
  if (!MakeRankingPath(path, mode, stage, variation, a, b)) return 0;
  return Save(path);
}

// ---- path and texts ------------------------------------------------------------------------

BOOL MakeRankingPath(char* out, int mode, const char* stage, int variation, int a, int b) {
  // Only modes 0 to 2 have a folder: ProjectPaths[kPathUserStory + mode].
  if (mode < 0 || mode > 2) return 0;
  cString name = stage ? stage : "";
  // Only mode 0 adds the variation suffix; the directory is then stripped, and "rkg" is appended
  // directly to the name.
  if (mode == 0) AppendVariationSuffix(name, variation, a, b);
  StripDirectory(name);
  cString path;
  FormatToString(path, "%s%s%s", ProjectPaths[kPathUserStory + mode].c_str(), name.c_str(), "rkg");
  // A path that would not fit MAX_PATH is refused rather than cut short.
  if (path.size() >= MAX_PATH) return 0;
  std::snprintf(out, MAX_PATH, "%s", path.c_str());
  return 1;
}

int CountDecimalDigits(int value) {
  // The value is widened before llabs, so the most negative int still has a magnitude. Zero counts
  // as one digit, and -12345 counts as 5.
  long long v = std::llabs(static_cast<long long>(value));
  int digits = 1;
  while (v >= 10) {
    v /= 10;
    ++digits;
  }
  return digits;
}

void FormatPaddedNumber(cString& out, int value, int digits, int keepZeros, int plus) {
  const bool negative = value < 0;
  long long v = std::llabs(static_cast<long long>(value));
  // Digits are built from the right, never fewer than the value needs.
  const int count = std::max(digits, CountDecimalDigits(value));
  cString text;
  for (int i = 0; i < count; ++i) {
    cString next;
    FormatToString(next, "%d%s", static_cast<int>(v % 10), text.c_str());
    text = next;
    v /= 10;
  }
  // Leading zeros become spaces, but the last digit always stays. For example, 7 with 3 digits
  // gives "007", then "  7". The sign goes before the padding, giving "-  7" or "+  7".
  if (!keepZeros) {
    std::string& s = text.std();
    for (size_t i = 0; i + 1 < s.size() && s[i] == '0'; ++i) s[i] = ' ';
  }
  if (negative)
    FormatToString(out, "-%s", text.c_str());
  else if (plus)
    FormatToString(out, "+%s", text.c_str());
  else
    out = text;
}

void FormatRankingTime(cString& out, int value) {
  // The value is in hundredths of a second. For example, 12345 gives 2 minutes, 3 seconds and 45
  // hundredths, drawn as "02:03.45". Minutes widen past two digits as needed.
  const int minutes = (value / 100) / 60;
  const int seconds = (value / 100) % 60;
  const int hundredths = value % 100;
  cString m, s, h;
  FormatPaddedNumber(m, minutes, 2, 1, 0);
  FormatPaddedNumber(s, seconds, 2, 1, 0);
  FormatPaddedNumber(h, hundredths, 2, 1, 0);
  FormatToString(out, "%s:%s.%s", m.c_str(), s.c_str(), h.c_str());
}

// ---- result summary ------------------------------------------------------------------------

void DrawRankingSummary(DDSURFACEDATA* surface, int x, int y, const cVector<int>& places, const int* values,
                        const cVector<std::int32_t>& stageColumns) {
  bool shown[kRankingCategoryCount] = {};
  int rows = 0;
  int labelWidth = 1;
  int valueWidth = 1;
  for (int c = 0; c < kRankingCategoryCount; ++c) {
    const bool stageOn = c < stageColumns.GetSize() && stageColumns[static_cast<size_t>(c)] != 0;
    // A category is shown only when the stage turns its column on, and either the stage was
    // started directly or the current mode enables the category.
    shown[c] = stageOn && (g_bDirectStage || CategoryEnabled(g_nGameMode, c));
    if (!shown[c]) continue;
    ++rows;
    labelWidth = std::max(labelWidth, CountChars(Term(kCategoryNameTerm + c)));
    valueWidth = std::max(valueWidth, c == kRankingClearTime ? 8 : CountDecimalDigits(values[c]));
  }
  if (rows == 0) return;
  Font& font = SystemFont();
  // The frame is as wide as the widest label plus the widest value plus two 16-pixel cells, with
  // one row per shown category.
  font.DrawFrame(surface, x, y, 16 * (valueWidth + labelWidth + 2), 16 * rows);
  int rowY = y;
  for (int c = 0; c < kRankingCategoryCount; ++c) {
    if (!shown[c]) continue;
    font.DrawTextF(surface, x + 16, rowY, "%s", Term(kCategoryNameTerm + c));
    const int valueX = x + 16 * labelWidth + 32;
    if (c == kRankingClearTime) {
      cString time;
      FormatRankingTime(time, values[c]);
      font.DrawTextF(surface, valueX, rowY, "%s", time.c_str());
    } else {
      font.DrawTextF(surface, valueX, rowY, "%d", values[c]);
    }
    // A marker goes on each shown category whose place is not -1.
    if (c < places.GetSize() && places[static_cast<size_t>(c)] != -1) DrawMarker(surface, x, rowY);
    rowY += 16;
  }
}

void DrawRankingSummary(DDSURFACEDATA* surface, int x, int y, const cVector<int>& places) {
  // Draws this play's results against the copied stage's ranking columns.
  DrawRankingSummary(surface, x, y, places, g_nRankingResults, g_StageCopy.m_vRanking);
}
