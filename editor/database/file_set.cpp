#include "editor/database/file_set.h"

#include "platform/fs/files.h"

namespace {

// Passed as plain function pointers to RemoveAll; for example "a.dat" gives "a.dat.new" and
// "a.dat.old".
std::string NewName(const std::string& path) { return path + ".new"; }
std::string OldName(const std::string& path) { return path + ".old"; }

// A failed attribute query counts as absent, and so does a missing file.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void RemoveAll(const std::vector<cSetFile>& files, std::string (*name)(const std::string&)) {
  for (const cSetFile& file : files) {
    const std::string path = name(file.path);
    if (Exists(path)) DeleteFileA(path.c_str());
  }
}

}  // namespace

cFileSetResult WriteFileSet(const std::vector<cSetFile>& files) {
  cFileSetResult result;
  for (const cSetFile& file : files) {
    // The loop stops at the first file that cannot be written. It then removes every .new file of
    // the set and leaves the targets untouched.
    if (WriteFileAtomic(NewName(file.path).c_str(), file.bytes.data(), file.bytes.size())) continue;
    result.failedPath = file.path;
    RemoveAll(files, &NewName);
    return result;
  }
  // existed[i] decides later, on rollback, whether a replaced target gets its .old copy back or is
  // deleted.
  std::vector<bool> existed(files.size(), false);
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i].path;
    existed[i] = Exists(path);
    // The copy of a read-only file is made writable, so that it can be
    // removed again.
    if (!existed[i] || (CopyFileA(path.c_str(), OldName(path).c_str(), FALSE) &&
                        SetFileAttributesA(OldName(path).c_str(), FILE_ATTRIBUTE_NORMAL)))
      continue;
    result.failedPath = path;
    RemoveAll(files, &NewName);
    RemoveAll(files, &OldName);
    return result;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i].path;
    if (MoveFileExA(NewName(path).c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) continue;
    result.failedPath = path;
    // The files replaced so far get their old content back.
    for (size_t j = 0; j < i; ++j) {
      const std::string& done = files[j].path;
      const bool restored = existed[j] ? MoveFileExA(OldName(done).c_str(), done.c_str(), MOVEFILE_REPLACE_EXISTING)
                                       : DeleteFileA(done.c_str());
      // Any rollback step that fails marks the set as mixed, but the loop still tries the
      // remaining files.
      if (!restored) result.mixed = true;
    }
    RemoveAll(files, &NewName);
    // When the set is mixed, the .old copies stay on disk, since they may be the only remaining
    // old content.
    if (!result.mixed) RemoveAll(files, &OldName);
    return result;
  }
  // The copies are removed only after every rename has succeeded.
  RemoveAll(files, &OldName);
  result.ok = true;
  return result;
}
