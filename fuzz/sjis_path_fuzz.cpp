// Fuzz target: names as project files hold them (Shift-JIS, any length, any
// bytes) through the path, wildcard and conversion functions: the host path
// translation, full and relative paths, wildcard matching and folder
// searches, the Shift-JIS/UTF-8 conversions, and the path helpers of the
// data layer with their MAX_PATH buffers.  The input is split at its first
// NUL byte into a name and a pattern (or a second path).
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>

#include "data/fileutil.h"
#include "fuzz/data_fuzz_common.h"
#include "platform/base/sjis.h"
#include "platform/fs/files.h"

namespace {

// A path helper's buffer holding as much of `text` as fits (helpers that
// change a path in place take texts that fit MAX_PATH).
struct PathBuffer {
  char text[MAX_PATH];
  explicit PathBuffer(const std::string& s) {
    const size_t n = std::min(s.size(), static_cast<size_t>(MAX_PATH - 1));
    std::memcpy(text, s.data(), n);
    text[n] = '\0';
  }
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datafuzz::Init();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string name = input.substr(0, nul);
  const std::string other = nul == std::string::npos ? std::string() : input.substr(nul + 1);
  const std::string pattern = other.substr(0, other.find('\0'));

  // Conversions: whatever UTF-8 comes out of Shift-JIS converts back.
  const std::string utf8 = SjisToUtf8(name);
  const std::string back = Utf8ToSjis(utf8);
  if (Utf8FitsSjis(utf8)) Check(SjisToUtf8(back) == utf8);
  Utf8ToSjis(name);  // the same bytes taken as UTF-8
  for (size_t i = 0; i < name.size() && i < 512; ++i) IsSjisTrailAt(name.c_str(), i);

  // Host paths and back.
  const std::string host = HostPath(name.c_str());
  WinPathFromHost(host);
  PathIsRelativeA(name.c_str());
  GetFileAttributesA(name.c_str());
  char full[MAX_PATH];
  char* filePart = nullptr;
  const DWORD n = GetFullPathNameA(name.c_str(), MAX_PATH, full, &filePart);
  if (n > 0 && n < MAX_PATH) {
    Check(std::strlen(full) == n);
    char fullOther[MAX_PATH];
    if (GetFullPathNameA(pattern.c_str(), MAX_PATH, fullOther, nullptr) - 1 < MAX_PATH - 1) {
      char relative[MAX_PATH];
      PathRelativePathToA(relative, full, FILE_ATTRIBUTE_DIRECTORY, fullOther, 0);
    }
  }

  // Wildcards: matched directly and searched in the project folder.
  WildcardMatch(pattern.c_str(), name.c_str());
  WildcardMatch(name.c_str(), pattern.c_str());
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(name.c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    for (int i = 0; i < 64 && FindNextFileA(find, &found); ++i) {
    }
    FindClose(find);
  }

  // The data layer's helpers: cString forms take any length, char forms a
  // MAX_PATH buffer.
  cString text = name;
  MakeRelativePath(text);
  text = name;
  MakeFullPath(text);
  text = name;
  StripDirectory(text);
  text = name;
  StripExtension(text);
  CountChars(name.c_str());
  HasExtension(name.c_str(), pattern.c_str());
  {
    PathBuffer b(name);
    StripDirectory(b.text);
    PathBuffer c(name);
    TrimTrailingBackslashes(c.text);
    PathBuffer d(name);
    StripExtension(d.text);
    PathBuffer e(name);
    MakeRelativePath(e.text);
    PathBuffer f(name);
    MakeFullPath(f.text);
  }
  char out[MAX_PATH];
  if (ReplaceExtension(out, name.c_str(), pattern.c_str())) Check(std::strlen(out) < MAX_PATH);
  if (GetExtension(out, name.c_str())) Check(std::strlen(out) < MAX_PATH);
  if (AddFileNumber(out, name.c_str(), static_cast<int>(size % 1000))) Check(std::strlen(out) < MAX_PATH);
  return 0;
}
