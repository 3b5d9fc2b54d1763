// The baselines chosen for faces (glyphs.cpp measures a sample of glyphs to
// choose one) kept between runs in a small file of the user's cache folder,
// so that a start after the first one measures nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gdi_internal {

// What a face's chosen baseline depends on, besides the font file's content
// and the measurement itself (the stamp below).
struct BaselineKey {
  std::string file;  // the font file's host path
  int index = 0;     // the face in the file
  int ppemX = 0, ppemY = 0;
  bool crisp = true;  // hinted for whole pixels, or smooth
  int cell = 0;       // the cell's height in pixels
  int share = 0;      // the baseline by the ascender's share of the cell
  bool operator==(const BaselineKey&) const = default;
};

// One kept baseline: its key, the font file as it was when measured (its
// size and modification time) and the rows of the cell above the baseline.
struct BaselineEntry {
  BaselineKey key;
  long long fileSize = 0;
  long long mtimeSec = 0;
  long mtimeNsec = 0;
  int ascent = 0;
};

// The rows the measurement tries for the baseline, as offsets from the
// share, nearest first (a tie keeps the nearer).  Part of the measurement's
// rule: a change here bumps kBaselineRuleVersion (glyphs.cpp).  A kept value
// is one of them, or the share itself.
inline constexpr int kBaselineTries[] = {0, -1, 1, -2};

// At most this many baselines are kept in the file; the oldest go first.
inline constexpr int kMaxKeptBaselines = 64;

// The baseline for `key`: chosen earlier in this run, else kept in the cache
// file by a run of the same `stamp` (the measurement's version, FreeType's
// version and settings) for the font file as it is now, else `measure()`d.
// A new measurement is kept and the file written again (through a temporary
// renamed over it).  The file is read once per run, at the first call.
// Nothing here fails: without a usable cache folder or file every baseline
// is measured, and a write that fails is let go.  The glyph lock must be
// held.
int CachedBaseline(const std::string& stamp, const BaselineKey& key, const std::function<int()>& measure);

// The cache file: $XDG_CACHE_HOME/Mirelune/font-baselines, else
// $HOME/.cache/Mirelune/font-baselines (each only when the variable holds an
// absolute path); empty when neither does.
std::string BaselineCacheFile();

// The entries of a cache file's bytes, written by a run of `stamp`; false
// (and no entries) for bytes that are damaged, cut short, too large, of
// another format or stamp, or that hold a value the measurement could not
// have chosen.
bool ParseBaselineFile(std::string_view bytes, const std::string& stamp, std::vector<BaselineEntry>* entries);
// The bytes of a cache file holding `entries` (keys without a path are left
// out).
std::string FormatBaselineFile(const std::string& stamp, const std::vector<BaselineEntry>& entries);

// For tests: forgets what this run chose and read, so that the next lookup
// reads the file again (in the folder the environment names then) and every
// face chooses its baseline anew (a face's choice holds while the generation
// stays).  BaselineMeasurements counts the calls of `measure` in the run.
void ForgetBaselines();
int BaselineGeneration();
int BaselineMeasurements();

}  // namespace gdi_internal
