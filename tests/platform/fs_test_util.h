// Small helpers shared by the file-layer tests.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/files.h"

namespace fstest {

// UTF-8 text of a u8 literal (host names are UTF-8).
inline std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The Windows form of an ASCII host path: "/tmp/x" -> "Z:\tmp\x".
inline std::string WinOf(const std::string& host) {
  std::string out = "Z:" + host;
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

// Names in a host folder, sorted.
inline std::vector<std::string> HostNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Removes the write-fault hook when a test ends, however it ends.
struct HookGuard {
  explicit HookGuard(WriteFaultHook hook) { SetWriteFaultHook(std::move(hook)); }
  ~HookGuard() { SetWriteFaultHook(nullptr); }
  HookGuard(const HookGuard&) = delete;
  HookGuard& operator=(const HookGuard&) = delete;
};

}  // namespace fstest
