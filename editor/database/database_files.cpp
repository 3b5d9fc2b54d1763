/*
 * Saves the database lists and the world map as one file set. Each list and the map is written
 * into an in-memory record file headed by the data version. The map is rebuilt from its file with
 * only the chip list replaced. WriteFileSet then writes every file, and on failure an error box
 * tells whether some files were already replaced.
 */
#include "editor/database/database_files.h"

#include <memory>
#include <vector>

#include "data/database.h"
#include "data/file_set.h"
#include "data/msgbox.h"
#include "data/paths.h"
#include "data/recfile.h"
#include "data/record.h"
#include "data/worldmap.h"

namespace {

// The bytes of a record file: the data version, then what `write` writes.
template <class Write>
std::vector<unsigned char> RecordFileBytes(Write write) {
  std::unique_ptr<cRecordFile> file(cRecordFile::ForWriting(""));
  file->WriteU32(g_nCurVersion);
  write(file.get());
  return file->Bytes();
}

// The world map as its file holds it, with the chip list in memory.
cEdWorldMap WorldMapToSave() {
  const char* path = ProjectPaths[kPathWorldMap].c_str();
  cEdWorldMap onDisk(g_WorldMap);
  if (!onDisk.Load(path)) onDisk = g_WorldMap;
  onDisk.m_vChips = g_WorldMap.m_vChips;
  return onDisk;
}

}  // namespace

bool SaveDatabaseFiles() {
  if (g_bErrorStop) return false;
  // This runs before any list is written, so every file holds its result.
  g_Database.FixNoneEntries();
  std::vector<cSetFile> files;
  VisitDatabaseLists(g_Database, [&](auto& list, int pathIndex) {
    files.push_back(cSetFile{ProjectPaths[pathIndex].std(), RecordFileBytes([&](cRecordFile* f) { list.Write(f); })});
    return true;
  });
  cEdWorldMap map = WorldMapToSave();
  files.push_back(cSetFile{ProjectPaths[kPathWorldMap].std(), RecordFileBytes([&](cRecordFile* f) { map.Write(f); })});
  const cFileSetResult result = WriteFileSet(files, kDatabaseSetJournal);
  if (result.ok) return true;
  // The message depends on whether WriteFileSet had already replaced some files (mixed) or none.
  if (result.mixed) {
    ErrorBoxF("%s の保存に失敗しました！\n一部のファイルは新しい内容に置き換わっています（元の内容は「.old」の付いたファイルに残っています）。",
              result.failedPath.c_str());
  } else {
    ErrorBoxF("%s の保存に失敗しました！\nデータベースとワールドマップのファイルは保存前の内容のままです。",
              result.failedPath.c_str());
  }
  return false;
}
