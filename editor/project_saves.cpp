/*
 * Writes four project records to their ProjectPaths files and sends each result through Report,
 * which shows the failure box. The palette and world-map saves clear their modified flag in
 * g_StageEdit only after the write succeeded; the system and project-option saves return Report's
 * result unchanged.
 */
#include "editor/project_saves.h"

#include "data/msgbox.h"
#include "data/palette.h"
#include "data/paths.h"
#include "data/prjoption.h"
#include "data/record.h"
#include "data/system.h"
#include "data/worldmap.h"
#include "editor/core/stage_edit.h"

namespace {

// Turns a save result into 1 or 0; path indexes ProjectPaths only to name the file in the box.
int Report(bool written, int path) {
  if (written) return 1;
  // After an error stop nothing is written, by design: no box for that.
  if (g_bErrorStop) return 0;
  ErrorBoxF("%s の保存に失敗しました！", ProjectPaths[path].c_str());
  return 0;
}

}  // namespace

int SaveCommonPaletteFile() {
  if (!Report(g_CommonPalette.Save(ProjectPaths[kPathCommonPalette].c_str()), kPathCommonPalette)) return 0;
  g_StageEdit.m_bCommonModified = 0;
  return 1;
}

int SaveWorldMapFile() {
  if (!Report(g_WorldMap.Save(ProjectPaths[kPathWorldMap].c_str()), kPathWorldMap)) return 0;
  g_StageEdit.m_bWorldMapModified = 0;
  return 1;
}

int SaveSystemSettingsFile() { return Report(g_System.SaveFile(0), kPathSystem); }

int SaveProjectOptionsFile() { return Report(g_PrjOption.Save(ProjectPaths[kPathPrjOption].c_str()), kPathPrjOption); }
