// Writing several files as one set: after a failure anywhere, and after the
// writer was killed at any instant, every file holds its old content or
// every file its new one (a file that did not exist does not exist), so
// files that refer to each other never get out of step.
//
// A journal beside the set names its files and the writer's process.  It is
// written first ("prepared"); then the new contents beside their targets
// ("<file>.new", each replaced atomically) and copies of the existing
// targets ("<file>.old"); then the journal is marked committed and the new
// files are renamed over their targets one by one; the copies and then the
// journal are removed once the set is in place.  A failure before the renames
// removes what was written and leaves the targets alone; a failed rename puts
// the old copies back over the targets already replaced.
//
// A writer killed meanwhile leaves the journal: CompleteFileSet, run at the
// next start, removes the new files of a set that was only prepared and
// finishes the renames of a committed one.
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
  // disk is mixed (only when !ok); the old contents stay in the ".old" files.
  bool mixed = false;
};

// The journal of the set the database window writes (its ten lists and
// data\WorldMap.dat).
constexpr char kDatabaseSetJournal[] = "data\\database\\SaveSet.journal";

cFileSetResult WriteFileSet(const std::vector<cSetFile>& files, const char* journal);

// What a writer killed in the middle of a set left, by its journal: a
// prepared set's new files and copies are removed (its targets are all old),
// a committed set's remaining renames are made and its copies removed (all
// new); the journal goes last.  Nothing is done while the writer still runs,
// unless `noOtherWriter` says no other program writes the project now.
// 1 when a set was completed or cleared, 0 when there was nothing to do or
// the writer runs.
int CompleteFileSet(const char* journal, bool noOtherWriter);
