// Helpers for the whole-project tests: the checked-in template, copying it
// into a test folder, and putting the project records back to their defaults.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/palette.h"
#include "data/prjoption.h"
#include "data/system.h"
#include "data/valinfo.h"
#include "data/worldmap.h"
#include "tests/support/temp_dir.h"

namespace projtest {

// assets/default/ of the source tree.
inline std::filesystem::path TemplateFolder() {
  return std::filesystem::path(MIRELUNE_SOURCE_DIR) / "assets" / "default";
}

// Every file below a folder by its '/'-separated relative path, with its bytes.
inline std::map<std::string, std::vector<uint8_t>> FolderFiles(const std::filesystem::path& folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    files[std::filesystem::relative(entry.path(), folder).generic_string()] =
        testsupport::ReadHostFile(entry.path().string());
  }
  return files;
}

// Copies the checked-in template to `destination` (a host folder).
inline void CopyTemplate(const std::filesystem::path& destination) {
  std::filesystem::copy(TemplateFolder(), destination, std::filesystem::copy_options::recursive);
}

inline void ResetProjectRecords() {
  g_Database = cEdDatabase();
  g_System = cEdSystem();
  g_CommonPalette = cEdCommonPalette();
  g_PrjOption = cEdPrjOption();
  g_WorldMap = cEdWorldMap();
  g_vGValInfo.clear();
}

}  // namespace projtest
