#include "data/project.h"

#include <string>
#include <utility>

#include "data/database.h"
#include "data/log.h"
#include "data/palette.h"
#include "data/paths.h"
#include "data/prjoption.h"
#include "data/project_template.h"
#include "data/record.h"
#include "data/system.h"
#include "data/valinfo.h"
#include "data/worldmap.h"
#include "platform/fs/files.h"

namespace {

// Loads one record through a copy, so that a missing, newer or damaged file
// leaves the record as it was.  Reports the failure.
template <class R>
BOOL LoadThroughCopy(R& record, const char* path) {
  // A missing file must not be reported as a newer one left over from an
  // earlier open.
  g_bNewerFile = false;
  // The copy starts from the record's current contents; only a complete load replaces the record
  // with it.
  R loaded(record);
  if (!loaded.Load(path)) {
    ReportLoadFailure(path);
    return 0;
  }
  record = std::move(loaded);
  return 1;
}

// Collects the paths of files that could not be written.
struct FailedFiles {
  std::string paths;
  void Add(const char* path) {
    // Paths are joined by line breaks, none before the first, so the report lists one path per
    // line.
    if (!paths.empty()) paths += "\n";
    paths += path;
  }
};

}  // namespace

BOOL LoadEditorProject() {
  if (!LoadGValInfo()) return 0;
  if (!g_Database.LoadFiles()) return 0;
  if (!LoadThroughCopy(g_System, ProjectPaths[kPathSystem].c_str())) return 0;
  if (!LoadThroughCopy(g_CommonPalette, ProjectPaths[kPathCommonPalette].c_str())) return 0;
  if (!LoadThroughCopy(g_PrjOption, ProjectPaths[kPathPrjOption].c_str())) return 0;
  if (!LoadThroughCopy(g_WorldMap, ProjectPaths[kPathWorldMap].c_str())) return 0;
  // Its result is ignored: a failed rewrite is reported there, but the load itself still succeeds.
  RewriteOldFiles();
  return 1;
}

BOOL RewriteOldFiles() {
  if (g_bErrorStop) return 0;
  FailedFiles failed;
  const char* systemPath = ProjectPaths[kPathSystem].c_str();
  if (!g_System.SaveFile(1)) failed.Add(systemPath);
  // The database reports its own failures.
  BOOL ok = g_Database.SaveFiles(1);
  const char* worldPath = ProjectPaths[kPathWorldMap].c_str();
  if (IsOldVersionFile(worldPath, kDataVersion) && !g_WorldMap.Save(worldPath)) failed.Add(worldPath);
  // A database failure alone returns its own 0 with no second report, since the database has
  // already reported it.
  if (failed.paths.empty()) return ok;
  ReportErrorF("%s の保存に失敗しました！", failed.paths.c_str());
  return 0;
}

BOOL LoadGameProject() {
  g_bNewerFile = false;
  if (!g_Database.LoadFiles()) {
    ReportErrorF("データベースの読み込みに失敗…");
    return 0;
  }
  const char* systemPath = ProjectPaths[kPathSystem].c_str();
  g_bNewerFile = false;
  if (!g_System.LoadFile()) {
    ReportErrorF("%s の読み込みに失敗…", systemPath);
    return 0;
  }
  // The world map loads in place; the lambda gives the common palette the same copy-then-move load
  // the editor uses.
  const int later[] = {kPathWorldMap, kPathCommonPalette};
  for (int index : later) {
    const char* path = ProjectPaths[index].c_str();
    g_bNewerFile = false;
    const BOOL loaded = index == kPathWorldMap ? g_WorldMap.LoadFile() : [&] {
      // Read through a copy: a damaged palette file leaves the palette whole.
      cEdCommonPalette palette(g_CommonPalette);
      if (!palette.Load(path)) return 0;
      g_CommonPalette = std::move(palette);
      return 1;
    }();
    if (!loaded) {
      ReportErrorF("%s のロードに失敗！", path);
      return 0;
    }
  }
  return 1;
}

BOOL SaveProject() {
  if (g_bErrorStop) return 0;
  FailedFiles failed;
  if (!SaveGValInfo()) failed.Add(ProjectPaths[kPathGValInfo].c_str());
  // The database reports its own failed lists.
  BOOL ok = g_Database.SaveFiles(0);
  if (!g_System.SaveFile(0)) failed.Add(ProjectPaths[kPathSystem].c_str());
  const std::pair<cRecord*, int> records[] = {
      {&g_CommonPalette, kPathCommonPalette}, {&g_PrjOption, kPathPrjOption}, {&g_WorldMap, kPathWorldMap}};
  for (const auto& [record, index] : records)
    if (!record->Save(ProjectPaths[index].c_str())) failed.Add(ProjectPaths[index].c_str());
  // Checked again after the writes: an error stop raised while saving suppresses the report and
  // fails the result.
  if (g_bErrorStop) return 0;
  if (failed.paths.empty()) return ok;
  ReportErrorF("%s の保存に失敗しました！", failed.paths.c_str());
  return 0;
}

namespace {

// Puts the project records at their defaults for as long as it lives, and
// back afterwards: the writers clamp references against the other records.
class DefaultProjectScope {
 public:
  // The members take the live records by move; the globals are then refilled with defaults, and
  // g_vGValInfo gets kVariableCount empty entries.
  DefaultProjectScope()
      : database_(std::move(g_Database)),
        system_(std::move(g_System)),
        palette_(std::move(g_CommonPalette)),
        option_(std::move(g_PrjOption)),
        world_(std::move(g_WorldMap)),
        names_(std::move(g_vGValInfo)) {
    g_Database = cEdDatabase();
    g_System = cEdSystem();
    g_CommonPalette = cEdCommonPalette();
    g_PrjOption = cEdPrjOption();
    g_WorldMap = cEdWorldMap();
    g_vGValInfo.clear();
    g_vGValInfo.resize(kVariableCount);
  }
  ~DefaultProjectScope() {
    // Moves the kept records back when the scope ends, so the caller's project survives the
    // template writes.
    g_Database = std::move(database_);
    g_System = std::move(system_);
    g_CommonPalette = std::move(palette_);
    g_PrjOption = std::move(option_);
    g_WorldMap = std::move(world_);
    g_vGValInfo = std::move(names_);
  }
  DefaultProjectScope(const DefaultProjectScope&) = delete;
  DefaultProjectScope& operator=(const DefaultProjectScope&) = delete;

 private:
  cEdDatabase database_;
  cEdSystem system_;
  cEdCommonPalette palette_;
  cEdPrjOption option_;
  cEdWorldMap world_;
  cVector<cEdValInfo> names_;
};

}  // namespace

BOOL WriteDefaultTemplate() {
  for (const char* folder : {"default", "default\\database", "default\\stg4"}) {
    // A folder already present is kept; a failed creation returns before any record is swapped.
    if (GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryA(folder, nullptr)) return 0;
  }
  DefaultProjectScope defaults;
  g_Database = TemplateDatabase();
  g_PrjOption = TemplateProjectOptions();
  g_WorldMap = TemplateWorldMap();
  BOOL ok = SaveRecordList(g_vGValInfo, ProjectPaths[kPathDefaultGValInfo].c_str());
  const int lists[cEdDatabase::kListCount] = {kPathAnimeSet, kPathAnime,       kPathCharaExcBmp, kPathSwordType,
                                              kPathEffect,   kPathCharaEffect, kPathScrEffect,   kPathPicture,
                                              kPathSound,    kPathBgm};
  cEdDatabase& db = g_Database;
  db.FixNoneEntries();
  const char* p[cEdDatabase::kListCount];
  // lists[i] + 1 is each list's template path, relying on ProjectPaths placing it right after the
  // project path.
  for (int i = 0; i < cEdDatabase::kListCount; ++i) p[i] = ProjectPaths[lists[i] + 1].c_str();
  // Bitwise & instead of && so every list is still written after one fails.
  ok &= SaveRecordList(db.m_vecAnimeSet, p[0]) & SaveRecordList(db.m_vecAnime, p[1]) &
        SaveRecordList(db.m_vecCharaExcBmp, p[2]) & SaveRecordList(db.m_vecSwordType, p[3]) &
        SaveRecordList(db.m_vecEffect, p[4]) & SaveRecordList(db.m_vecCharaEffect, p[5]) &
        SaveRecordList(db.m_vecScrEffect, p[6]) & SaveRecordList(db.m_vecPicture, p[7]) &
        SaveRecordList(db.m_vecSound, p[8]) & SaveRecordList(db.m_vecBgm, p[9]);
  // Clamped after the template database is installed, so the system's references are checked
  // against the lists being written.
  g_System.ClampRefs();
  ok &= g_System.Save(ProjectPaths[kPathDefaultSystem].c_str());
  ok &= g_CommonPalette.Save(ProjectPaths[kPathDefaultCommonPalette].c_str());
  ok &= g_PrjOption.Save(ProjectPaths[kPathDefaultPrjOption].c_str());
  ok &= g_WorldMap.Save(ProjectPaths[kPathDefaultWorldMap].c_str());
  ok &= WriteTemplateStage(ProjectPaths[kPathDefaultDefaultStage].c_str());
  return ok ? 1 : 0;
}
