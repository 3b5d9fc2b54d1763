/*
 * Holds the global project database and runs its loading and saving. LoadFiles and SaveFiles each
 * pass a lambda to VisitDatabaseLists, which calls it with each of the ten lists and that list's
 * path index, in file order. Loading stops at the first list that fails. Saving goes on past
 * failures and gathers the failed paths into one report. The two effect lists' none entries are
 * reset to kind 0 after a complete load and before any file is written. SetDefault builds the
 * small starting lists the constructor leaves in place.
 */
#include "data/database.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>

#include "data/log.h"
#include "data/paths.h"
#include "data/program.h"

cEdDatabase g_Database;

void ReportLoadFailure(const char* path) {
  // LoadRecordList clears g_bNewerFile before each open, so a set flag here belongs to the file
  // that just failed and not to an earlier one.
  if (g_bNewerFile) {
    ReportErrorF("%s の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。",
                 path);
  } else if (IsGameProgram()) {
    ReportErrorF("%s の読み込みに失敗しました！", path);
  } else {
    ReportErrorF(
        "%s の読み込みに失敗しました！\nこのファイルが存在しない場合は「default」フォルダから「data」フォルダへ同名のファイルをコピーして下さい。",
        path);
  }
}

namespace {

// Sword-type files before this version could hold more types than the 128
// that commands can name; the surplus is dropped on loading.
constexpr DWORD kSwordTypeLimitFrom = 828;
constexpr int kSwordTypeLimit = 128;

}  // namespace

cEdDatabase::cEdDatabase() {
  RegisterFor(kDataVersion);
  SetDefault();
}

// The database stores none of its own fields as a record; its content lives in the ten list files
// handled by LoadFiles and SaveFiles, so nothing is registered.
void cEdDatabase::RegisterMembers(DWORD) { ClearMembers(); }

void cEdDatabase::SetDefault() {
  Clear();
  // The animation-set and sword-type lists start with one entry and the others with two; only the
  // two animation entries are named here.
  m_vecAnimeSet.Recreate(1);
  m_vecAnime.Recreate(2);
  m_vecAnime.At(0).m_sName = "なし";
  m_vecAnime.At(1).m_sName = "アクションA";
  m_vecCharaExcBmp.Recreate(2);
  m_vecSwordType.Recreate(1);
  m_vecEffect.Recreate(2);
  m_vecCharaEffect.Recreate(2);
  m_vecScrEffect.Recreate(2);
  m_vecPicture.Recreate(2);
  m_vecSound.Recreate(2);
  m_vecBgm.Recreate(2);
}

BOOL cEdDatabase::LoadFiles() {
  // Returning false ends the visit, so the lists after a failed one keep whatever they held
  // before.
  const bool loaded = VisitDatabaseLists(*this, [](auto& list, int pathIndex) {
    const char* path = ProjectPaths[pathIndex].c_str();
    if (!LoadRecordList(list, path)) {
      ReportLoadFailure(path);
      return false;
    }
    using Element = typename std::remove_reference_t<decltype(list)>::value_type;
    if constexpr (std::is_same_v<Element, cEdSwordType>) {
      if (g_nFileVersion < kSwordTypeLimitFrom && list.GetSize() > kSwordTypeLimit) list.resize(kSwordTypeLimit);
    }
    return true;
  });
  if (!loaded) return 0;
  // Reached only when all ten lists loaded, so a failed load leaves the none entries as they were.
  FixNoneEntries();
  return 1;
}

BOOL cEdDatabase::SaveFiles(int onlyOld) {
  // After an internal inconsistency nothing is written (and nothing reported).
  if (g_bErrorStop) return 0;
  FixNoneEntries();
  // Failed paths are joined by newlines, so two failures show as two lines in one error box.
  std::string failed;
  VisitDatabaseLists(*this, [&](auto& list, int pathIndex) {
    const char* path = ProjectPaths[pathIndex].c_str();
    // A file already at the current version is skipped and counts as saved.
    if (onlyOld && !IsOldVersionFile(path, kDataVersion)) return true;
    if (!SaveRecordList(list, path)) {
      if (!failed.empty()) failed += "\n";
      failed += path;
    }
    // Always true, so one failed file does not stop the remaining lists from being written.
    return true;
  });
  if (failed.empty()) return 1;
  // The unsaved lists are still in memory; the user is told which files kept
  // their old content.
  ReportErrorF("%s の保存に失敗しました！", failed.c_str());
  return 0;
}

void cEdDatabase::FixNoneEntries() {
  m_vecCharaEffect.At(0).m_nKind = 0;
  m_vecScrEffect.At(0).m_nKind = 0;
}

std::int16_t cEdDatabase::SumSwordTime(int index) const {
  // The range check comes before the size_t cast, so a negative index cannot become a huge one.
  if (index < 0 || index >= m_vecSwordType.GetSize()) return 0;
  return SumDisplayTimes(m_vecSwordType[static_cast<size_t>(index)].m_vecPos);
}
