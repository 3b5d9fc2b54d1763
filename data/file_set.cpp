#include "data/file_set.h"

#include <cstdlib>
#include <string>

#include "platform/fs/files.h"
#include "platform/process/process.h"

namespace {

std::string NewName(const std::string& path) { return path + ".new"; }
std::string OldName(const std::string& path) { return path + ".old"; }

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void RemoveAll(const std::vector<std::string>& paths, std::string (*name)(const std::string&)) {
  for (const std::string& path : paths) {
    const std::string file = name(path);
    if (Exists(file)) DeleteFileA(file.c_str());
  }
}

// The journal: "pid <id>", the state ("prepared" or "committed"), then one
// target path a line.
constexpr char kPrepared[] = "prepared";
constexpr char kCommitted[] = "committed";

bool WriteJournal(const char* journal, const char* state, const std::vector<std::string>& paths) {
  std::string text = "pid " + std::to_string(GetCurrentProcessId()) + "\n" + state + "\n";
  for (const std::string& path : paths) text += path + "\n";
  return WriteFileAtomic(journal, text.data(), text.size());
}

struct Journal {
  long pid = 0;
  std::string state;
  std::vector<std::string> paths;
};

bool ReadJournal(const char* journal, Journal& out) {
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(journal, bytes)) return false;
  std::vector<std::string> lines;
  std::string line;
  for (unsigned char c : bytes) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  if (lines.size() < 2 || lines[0].compare(0, 4, "pid ") != 0) return false;
  out.pid = std::strtol(lines[0].c_str() + 4, nullptr, 10);
  out.state = lines[1];
  if (out.state != kPrepared && out.state != kCommitted) return false;
  out.paths.assign(lines.begin() + 2, lines.end());
  for (const std::string& path : out.paths)
    if (path.empty()) return false;
  return true;
}

// The writer of a journal found at a start runs when it is another process
// that runs now (this process writes no set before its start is done).
bool WriterRuns(long pid) {
  return pid > 0 && static_cast<DWORD>(pid) != GetCurrentProcessId() && ProcessRuns(static_cast<DWORD>(pid));
}

}  // namespace

cFileSetResult WriteFileSet(const std::vector<cSetFile>& files, const char* journal) {
  cFileSetResult result;
  std::vector<std::string> paths;
  for (const cSetFile& file : files) paths.push_back(file.path);
  // Abandons the set before any target was replaced.
  auto abandon = [&](const std::string& failed) {
    result.failedPath = failed;
    RemoveAll(paths, &NewName);
    RemoveAll(paths, &OldName);
    DeleteFileA(journal);
    return result;
  };
  if (!WriteJournal(journal, kPrepared, paths)) return abandon(paths.empty() ? journal : paths.front());
  SaveStep("set prepared");
  for (const cSetFile& file : files) {
    if (!WriteFileAtomic(NewName(file.path).c_str(), file.bytes.data(), file.bytes.size()))
      return abandon(file.path);
  }
  std::vector<bool> existed(files.size(), false);
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& path = paths[i];
    existed[i] = Exists(path);
    // The copy of a read-only file is made writable, so that it can be
    // removed again.
    if (!existed[i] || (CopyFileA(path.c_str(), OldName(path).c_str(), FALSE) &&
                        SetFileAttributesA(OldName(path).c_str(), FILE_ATTRIBUTE_NORMAL)))
      continue;
    return abandon(path);
  }
  // From here on a kill leaves a set that the next start completes.
  if (!WriteJournal(journal, kCommitted, paths)) return abandon(journal);
  SaveStep("set committed");
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& path = paths[i];
    if (MoveFileExA(NewName(path).c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      SaveStep("set file replaced");
      continue;
    }
    result.failedPath = path;
    // The files replaced so far get their old content back.
    for (size_t j = 0; j < i; ++j) {
      const std::string& done = paths[j];
      const bool restored = existed[j] ? MoveFileExA(OldName(done).c_str(), done.c_str(), MOVEFILE_REPLACE_EXISTING)
                                       : DeleteFileA(done.c_str());
      if (!restored) result.mixed = true;
    }
    RemoveAll(paths, &NewName);
    // A mixed set keeps the old contents in the copies the user is told of.
    if (!result.mixed) RemoveAll(paths, &OldName);
    DeleteFileA(journal);
    return result;
  }
  RemoveAll(paths, &OldName);
  SaveStep("set copies removed");
  DeleteFileA(journal);
  result.ok = true;
  return result;
}

int CompleteFileSet(const char* journal, bool noOtherWriter) {
  if (!Exists(journal)) return 0;
  Journal read;
  if (!ReadJournal(journal, read)) {
    // Journals are replaced whole: one that cannot be read was not written by
    // a set and names nothing to complete.
    return 0;
  }
  if (!noOtherWriter && WriterRuns(read.pid)) return 0;
  if (read.state == kCommitted) {
    bool complete = true;
    for (const std::string& path : read.paths) {
      const std::string fresh = NewName(path);
      if (Exists(fresh) && !MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) complete = false;
    }
    // A rename that cannot be made now keeps everything for a later start.
    if (!complete) return 0;
  } else {
    RemoveAll(read.paths, &NewName);
  }
  RemoveAll(read.paths, &OldName);
  DeleteFileA(journal);
  return 1;
}
