/*
 * Built-in libraries stand in for loading at run time. Each Library in a static table maps a file
 * name to its entry points, and the record's own address serves as its HMODULE. LoadLibraryA
 * matches the name part of a path without regard to case and applies the presence override. For a
 * library flagged mustExistAsFile it also checks that the file exists, and then it counts a load.
 * GetProcAddress and FreeLibrary accept only handles whose load count is above zero, and one mutex
 * guards every count and presence setting.
 */
#include "platform/audio/modules.h"

#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/ggs.h"
#include "platform/audio/vox.h"
#include "platform/fs/files.h"

namespace {

struct Entry {
  const char* name;
  FARPROC proc;
};

// Any function pointer becomes a FARPROC; the caller must cast it back to its real type before
// calling it.
template <class F>
FARPROC Proc(F f) {
  return reinterpret_cast<FARPROC>(f);
}

struct Library {
  const char* fileName;
  bool mustExistAsFile;
  std::vector<Entry> entries;
  // Calls to LoadLibraryA minus calls to FreeLibrary; at zero the handle is refused even though
  // the record still exists.
  int loads = 0;
  LibraryPresence presence = LibraryPresence::AsFound;
};

std::mutex g_mutex;

std::vector<Library>& Libraries() {
  // Built on first use, and the table is never resized, so the element addresses handed out as
  // handles stay valid for the whole run.
  static std::vector<Library> libraries = {
      {"Vox.dll", false, {{"CreateVox", Proc(&CreateVox)}}},
      {"GuruGuruSMF4.dll",
       true,
       {{"GGS4OpenDevice", Proc(&GGS4OpenDevice)},
        {"GGS4CloseDevice", Proc(&GGS4CloseDevice)},
        {"GGS4Play", Proc(&GGS4Play)},
        {"GGS4Stop", Proc(&GGS4Stop)},
        {"GGS4Pause", Proc(&GGS4Pause)},
        {"GGS4SetMasterVolume", Proc(&GGS4SetMasterVolume)},
        {"GGS4GetPlayerStatus", Proc(&GGS4GetPlayerStatus)},
        {"GGS4AddListFromFileA", Proc(&GGS4AddListFromFileA)}}},
  };
  return libraries;
}

// The part after the last separator.
const char* FileNamePart(const char* path) {
  const char* name = path;
  // A backslash counts only when it is not the trail byte of a two-byte Shift JIS character;
  // "a\b/c.dll" gives "c.dll", and a path without separators is returned whole.
  for (size_t i = 0; path[i]; ++i)
    if ((path[i] == '\\' && !IsSjisTrailAt(path, i)) || path[i] == '/') name = path + i + 1;
  return name;
}

std::string ProgramFolder() {
  char buffer[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  if (n == 0) return "";
  std::string path(buffer, n);
  const char* name = FileNamePart(path.c_str());
  // Keeps the trailing separator so a bare file name can be appended; on failure the empty result
  // leaves the bare name unchanged.
  return path.substr(0, static_cast<size_t>(name - path.c_str()));
}

Library* FindLibrary(const char* fileName) {
  for (Library& l : Libraries())
    if (strcasecmp(l.fileName, fileName) == 0) return &l;
  return nullptr;
}

Library* FromHandle(HMODULE module) {
  for (Library& l : Libraries())
    if (reinterpret_cast<HMODULE>(&l) == module) return &l;
  return nullptr;
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR path) {
  if (!path || !*path) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  // Only the name part is matched, so any folder in the path finds the same library.
  Library* l = FindLibrary(FileNamePart(path));
  if (!l || l->presence == LibraryPresence::Absent) return nullptr;
  // Present skips the file check; Absent was refused above.
  if (l->presence == LibraryPresence::AsFound && l->mustExistAsFile) {
    // The name part starts at the path itself exactly when the path has no folder.
    const bool bare = FileNamePart(path) == path;
    const std::string file = bare ? ProgramFolder() + path : std::string(path);
    if (!PathFileExistsA(file.c_str())) return nullptr;
  }
  ++l->loads;
  return reinterpret_cast<HMODULE>(l);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (!name) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  Library* l = FromHandle(module);
  if (!l || l->loads == 0) return nullptr;
  for (const Entry& e : l->entries)
    if (std::strcmp(e.name, name) == 0) return e.proc;
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Library* l = FromHandle(module);
  if (!l || l->loads == 0) return FALSE;
  --l->loads;
  return TRUE;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  // Only the program's own module (nullptr) is supported; a buffer too small for the path and its
  // terminator gets nothing written.
  if (module || !buffer || size == 0) return 0;
  char host[4096];
  // readlink writes no terminator, so one byte is kept free for it.
  const ssize_t n = readlink("/proc/self/exe", host, sizeof host - 1);
  if (n <= 0) return 0;
  host[n] = '\0';
  const std::string win = WinPathFromHost(host);
  if (win.size() + 1 > size) return 0;
  std::memcpy(buffer, win.c_str(), win.size() + 1);
  return static_cast<DWORD>(win.size());
}

void SetLibraryPresence(LPCSTR name, LibraryPresence presence) {
  if (!name) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  // Unknown names are ignored; the setting affects later loads only, and handles already given out
  // keep working.
  if (Library* l = FindLibrary(name)) l->presence = presence;
}
