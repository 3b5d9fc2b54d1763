// Writing several files as one set: after a failure anywhere every file
// holds its old content (a file that did not exist does not exist), so
// files that refer to each other never get out of step.
//
// The new contents are first written beside their targets ("<file>.new",
// each replaced atomically); then every existing target is copied to
// "<file>.old"; then the new files are renamed over their targets one by
// one.  A failure before the renames removes what was written and leaves the
// targets alone; a failed rename puts the old copies back over the targets
// already replaced.  The copies are removed once the set is in place.
#pragma once

#include <string>
#include <vector>

struct cSetFile {
  std::string path;  // a project path (Windows form)
  std::vector<unsigned char> bytes;
};

struct cFileSetResult {
  bool ok = false;
  // The first file that could not be written (empty when ok).
  std::string failedPath;
  // A failed rename whose old files could not all be put back: the set on
  // disk is mixed (only when !ok).
  bool mixed = false;
};

cFileSetResult WriteFileSet(const std::vector<cSetFile>& files);
