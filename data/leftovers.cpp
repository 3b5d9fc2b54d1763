#include "data/leftovers.h"

#include <cstring>

#include "data/file_set.h"
#include "data/fileutil.h"
#include "data/paths.h"
#include "data/stage_load.h"
#include "platform/fs/files.h"

namespace {

// Folders only the editor writes into: data\ and e_data\ with theirs.
bool EditorsFolder(const char* folder) {
  for (const char* root : {"data", "e_data"}) {
    const size_t length = std::strlen(root);
    if (std::strncmp(folder, root, length) == 0 && (folder[length] == '\0' || folder[length] == '\\')) return true;
  }
  return false;
}

}  // namespace

void RemoveSaveLeftovers(bool projectFree) {
  // The set first: its renames must not meet a removed temporary.
  CompleteFileSet(kDatabaseSetJournal, projectFree);
  RemoveLeftoverTemporaries(".", false);
  for (int i = 0; ProjectFolders[i][0] != '\0'; ++i)
    RemoveLeftoverTemporaries(ProjectFolders[i], projectFree && EditorsFolder(ProjectFolders[i]));
  // Nobody makes data\ from the template once it exists.
  if (PathIsDirectoryA(ProjectPaths[kPathData].c_str())) RemoveFolderReplaceLeftovers(ProjectPaths[kPathData]);
  if (!projectFree) return;
  RemoveSpareStageWorkCopies();
  RemoveFolderReplaceLeftovers(ProjectPaths[kPathDataBackup]);
  RemoveFolderReplaceLeftovers(ProjectPaths[kPathEditDataBackup]);
}
