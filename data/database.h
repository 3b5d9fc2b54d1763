// The project database: ten lists of reusable media and effect definitions,
// each kept in a record list file of its own under data\database\.
//
// A record list file is: u32 data version, u32 count (a signed value of 0 or
// below means no entries are stored), then that many records of the element
// class, all read with the file's data version.  Other records refer to
// database entries by their index in the list.
#pragma once

#include <climits>
#include <cstdint>

#include "data/anime.h"
#include "data/containers.h"
#include "data/dbrecords.h"
#include "data/effect.h"
#include "data/paths.h"
#include "data/record.h"

// Reports a record file that could not be loaded (a line in both logs and an
// error box): worded for a newer file when the last open refused one, else, in
// the editor, with the advice to copy the file from default\ to data\.
void ReportLoadFailure(const char* path);

// Loads a record list file into `list`.  A stored count of 0 or below leaves
// the list as it was.  0 when the file cannot be opened, is newer than the
// program or is damaged; the list is then unchanged.
template <class T>
BOOL LoadRecordList(cVector<T>& list, const char* path) {
  // A missing file must not be reported as a newer one left over from an
  // earlier open.
  g_bNewerFile = false;
  cRecordFile* file = OpenRecordFile(path);
  if (!file) return 0;
  // Read into a copy so that a damaged file leaves the list as it was.
  cVector<T> loaded(list);
  loaded.Read(file);
  const bool damaged = file->Damaged();
  CloseRecordFile(file);
  if (damaged) return 0;
  if (g_bRemoveCR) {
    for (auto& element : loaded) element.RemoveCR();
  }
  list.swap(loaded);
  return 1;
}

// Writes `list` as a record list file, replacing the file atomically.  0 while
// the error stop is set or when the file cannot be written (the old file then
// stays).
template <class T>
BOOL SaveRecordList(cVector<T>& list, const char* path) {
  cRecordFile* file = CreateRecordFile(path);
  if (!file) return 0;
  list.Write(file);
  return CloseRecordFile(file);
}

// Run times shown and kept in tenths of a second are 16-bit values.  Some
// are held at 9999 (a little under 17 minutes): a longer time is 9999.  The
// others are held at the 16-bit limit instead, so that a long total never
// wraps round to a negative time.  A time below the 16-bit range stays at
// its lowest value.
constexpr long long kMaxDisplayTime = 9999;
constexpr long long kMaxShortTime = INT16_MAX;
inline std::int16_t HoldDisplayTime(long long time, long long cap = kMaxDisplayTime) {
  if (time > cap) return static_cast<std::int16_t>(cap);
  return static_cast<std::int16_t>(time < INT16_MIN ? INT16_MIN : time);
}
// The run time of a list of steps (sword positions, animation frame steps,
// effect frames): the sum of their display times m_nTime, each taken as a
// signed 16-bit value, the running sum held at `cap` whenever it passes it.
// The sum is kept in a wide integer, so no number of steps can wrap it.
template <class Steps>
std::int16_t SumDisplayTimes(const Steps& steps, long long cap = kMaxDisplayTime) {
  long long sum = 0;
  for (const auto& step : steps) {
    sum += static_cast<std::int16_t>(static_cast<std::uint16_t>(step.m_nTime & 0xFFFF));
    if (sum > cap) sum = cap;
  }
  return HoldDisplayTime(sum, cap);
}

class cEdDatabase : public cRecord {
 public:
  static constexpr int kListCount = 10;

  // In the order of loading and saving.
  cVector<cEdAnimeSet> m_vecAnimeSet;
  cVector<cEdAnime> m_vecAnime;
  cVector<cEdCharaExcBmp> m_vecCharaExcBmp;
  cVector<cEdSwordType> m_vecSwordType;
  cVector<cEdEffect> m_vecEffect;
  cVector<cEdCharaEffect> m_vecCharaEffect;
  cVector<cEdScrEffect> m_vecScrEffect;
  cVector<cEdPicture> m_vecPicture;
  cVector<cEdSound> m_vecSound;
  cVector<cEdBgm> m_vecBgm;

  cEdDatabase();
  void RegisterMembers(DWORD version) override;
  void SetDefault();

  // Loads the ten lists in order from data\database\.  The first list that
  // fails stops the loading (the lists after it keep their content), is
  // reported with ReportLoadFailure and gives 0.
  BOOL LoadFiles();
  // Writes the ten lists in order; with onlyOld only those whose file holds a
  // data version below the current one.  A list that fails to save does not
  // stop the others; every failed file is reported, and the result is 0.
  BOOL SaveFiles(int onlyOld);
  // Entry 0 of the character-effect and screen-effect lists is the none
  // entry: its kind is set to 0.
  void FixNoneEntries();
  // Run time of a sword type in tenths of a second: SumDisplayTimes of its
  // positions; 0 for an index outside the list.
  std::int16_t SumSwordTime(int index) const;
};

extern cEdDatabase g_Database;

// Calls visit(list, path index) for the ten lists in file order, while it
// returns true; false when a call returned false.
template <class Visitor>
bool VisitDatabaseLists(cEdDatabase& db, Visitor&& visit) {
  return visit(db.m_vecAnimeSet, kPathAnimeSet) && visit(db.m_vecAnime, kPathAnime) &&
         visit(db.m_vecCharaExcBmp, kPathCharaExcBmp) && visit(db.m_vecSwordType, kPathSwordType) &&
         visit(db.m_vecEffect, kPathEffect) && visit(db.m_vecCharaEffect, kPathCharaEffect) &&
         visit(db.m_vecScrEffect, kPathScrEffect) && visit(db.m_vecPicture, kPathPicture) &&
         visit(db.m_vecSound, kPathSound) && visit(db.m_vecBgm, kPathBgm);
}
