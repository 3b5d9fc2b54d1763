// Fuzz target: the cache file of the baselines chosen for faces
// (platform/gdi/baseline_cache.h), put where a run finds it (the cache
// folder XDG_CACHE_HOME names), read at the run's first lookup and written
// again after a measurement.  Whatever the file holds: a lookup gives a
// value the measurement could have chosen, the file written afterwards reads
// back whole, and the next run reads a measured baseline without measuring.
// A file that reads is what the writer writes for what was read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/data_fuzz_common.h"
#include "platform/gdi/baseline_cache.h"
#include "platform/gdi/glyphs.h"

namespace {

using gdi_internal::BaselineEntry;
using gdi_internal::BaselineKey;

constexpr const char* kStamp = "rule 1; FreeType 2.12.1; properties ";

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
  }
  return bytes;
}

void WriteAll(const std::string& path, std::string_view bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  Check(f != nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The cache folder and a stand-in font file in the target's own folder.
struct Scene {
  Scene() {
    datafuzz::EnterTempFolder();
    const std::string here = std::filesystem::current_path().string();
    setenv("XDG_CACHE_HOME", (here + "/cache").c_str(), 1);
    std::filesystem::create_directories(here + "/cache/Mirelune");
    cacheFile = gdi_internal::BaselineCacheFile();
    font.file = here + "/font.ttf";
    WriteAll(font.file, std::string(100, 'f'));
    font.ppemX = font.ppemY = font.cell = 12;
    font.share = 11;
  }
  std::string cacheFile;
  BaselineKey font;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scene scene;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<BaselineEntry> read;
  if (gdi_internal::ParseBaselineFile(bytes, kStamp, &read))
    Check(gdi_internal::FormatBaselineFile(kStamp, read) == bytes);

  WriteAll(scene.cacheFile, bytes);
  std::lock_guard<std::mutex> lock(gdi_internal::GlyphMutex());
  gdi_internal::ForgetBaselines();
  int measured = 0;
  // Measuring gives the share's row, which is always a choosable value.
  const auto lookup = [&](const BaselineKey& key) {
    return gdi_internal::CachedBaseline(kStamp, key, [&] {
      ++measured;
      return key.share;
    });
  };
  // The faces the file names (read when their font file is there as it
  // was, else measured), then the stand-in font's.
  for (const BaselineEntry& e : read) {
    const int was = measured;
    const int ascent = lookup(e.key);
    Check(ascent == (measured > was ? e.key.share : e.ascent));
  }
  const int before = measured;
  const int mine = lookup(scene.font);
  if (measured > before) {
    Check(mine == scene.font.share);
    std::vector<BaselineEntry> written;
    Check(gdi_internal::ParseBaselineFile(ReadAll(scene.cacheFile), kStamp, &written));
    Check(!written.empty() && written.back().key == scene.font);
  }

  gdi_internal::ForgetBaselines();  // the next run
  const int again = measured;
  Check(lookup(scene.font) == mine && measured == again);
  return 0;
}
