// The baselines chosen for faces, kept between runs in the user's cache
// folder: read back without measuring, measured again when anything they
// depend on changed, and never a failure: a damaged, foreign or unreadable
// file is passed over and replaced, a folder that cannot be written leaves
// every baseline measured.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/baseline_cache.h"
#include "platform/gdi/glyphs.h"
#include "tests/platform/fresh_baselines.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

using gdi_internal::BaselineEntry;
using gdi_internal::BaselineKey;
using testsupport::ScopedEnv;
namespace fs = std::filesystem;

constexpr const char* kStamp = "rule 1; FreeType 9.9.9; properties ";

std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> bytes = testsupport::ReadHostFile(path);
  return std::string(bytes.begin(), bytes.end());
}

void WriteText(const std::string& path, const std::string& text) {
  testsupport::WriteHostFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void SetModified(const std::string& path, long long sec, long nsec) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(sec), nsec}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A stand-in font file (its bytes are never read, only its size and time)
// and a cache folder of its own, with lookups that count measurements.
struct CacheScene {
  CacheScene() {
    WriteText(font, std::string(100, 'f'));
    SetModified(font, 1600000000, 123456789);
    key.file = font;
    key.index = 0;
    key.ppemX = key.ppemY = 12;
    key.crisp = true;
    key.cell = 12;
    key.share = 11;
  }

  // The baseline of `k` where a measurement would give `measured`.
  int Lookup(const BaselineKey& k, int measured, const std::string& stamp = kStamp) {
    std::lock_guard<std::mutex> lock(gdi_internal::GlyphMutex());
    return gdi_internal::CachedBaseline(stamp, k, [&] {
      ++measures;
      return measured;
    });
  }
  std::vector<BaselineEntry> FileEntries(const std::string& stamp = kStamp) const {
    std::vector<BaselineEntry> entries;
    EXPECT_TRUE(gdi_internal::ParseBaselineFile(ReadText(cache.File()), stamp, &entries));
    return entries;
  }

  FreshBaselineCache cache;
  std::string font = cache.Folder() + "/font.ttf";
  BaselineKey key;
  int measures = 0;
};

class BaselineCacheTest : public ::testing::Test, protected CacheScene {};

TEST_F(BaselineCacheTest, AChosenBaselineIsReadBackByTheNextRunWithoutMeasuring) {
  EXPECT_EQ(Lookup(key, 10), 10);
  EXPECT_EQ(measures, 1);
  EXPECT_EQ(Lookup(key, 12), 10) << "the run's own choice holds";
  EXPECT_EQ(measures, 1);
  const std::vector<BaselineEntry> kept = FileEntries();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].key, key);
  EXPECT_EQ(kept[0].ascent, 10);
  EXPECT_EQ(kept[0].mtimeNsec, 123456789);

  cache.Forget();  // a new run
  EXPECT_EQ(Lookup(key, 12), 10) << "read from the file, not measured";
  EXPECT_EQ(measures, 1);
}

// Anything a baseline depends on that differs from what the file holds
// makes it measured again, and the file then holds the new value only.
TEST(BaselineCache, AnythingChangedIsMeasuredAgain) {
  struct Case {
    const char* what;
    std::function<void(CacheScene&)> change;
    size_t kept;  // entries in the file then: 2 when the old one still holds for its key
    std::string stamp = kStamp;
  };
  const Case cases[] = {
      {"the font file's time", [](CacheScene& t) { SetModified(t.font, 1600000000, 123456790); }, 1},
      {"the font file's size (same time)",
       [](CacheScene& t) {
         WriteText(t.font, std::string(101, 'f'));
         SetModified(t.font, 1600000000, 123456789);
       },
       1},
      {"another measurement or FreeType", [](CacheScene&) {}, 1, "rule 2; FreeType 9.9.9; properties "},
      {"FreeType's settings", [](CacheScene&) {}, 1, "rule 1; FreeType 9.9.9; properties a:b=1"},
      {"another face in the file", [](CacheScene& t) { t.key.index = 1; }, 2},
      {"another size", [](CacheScene& t) { t.key.ppemX = 13; }, 2},
      {"another rendering", [](CacheScene& t) { t.key.crisp = false; }, 2},
      {"another cell", [](CacheScene& t) { t.key.cell = 13; }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CacheScene t;
    ASSERT_EQ(t.Lookup(t.key, 10), 10);
    t.cache.Forget();
    c.change(t);
    EXPECT_EQ(t.Lookup(t.key, 12, c.stamp), 12);
    EXPECT_EQ(t.measures, 2);
    const std::vector<BaselineEntry> kept = t.FileEntries(c.stamp);
    ASSERT_EQ(kept.size(), c.kept);
    EXPECT_EQ(kept.back().ascent, 12);
    EXPECT_EQ(kept.back().key, t.key);
  }
}

// A baseline of a font file that went is never used, and the next write
// leaves it out.
TEST_F(BaselineCacheTest, AFontFileThatWentIsMeasuredAndDroppedFromTheFile) {
  ASSERT_EQ(Lookup(key, 10), 10);
  fs::remove(font);
  cache.Forget();
  EXPECT_EQ(Lookup(key, 12), 12);
  EXPECT_EQ(measures, 2);
  BaselineKey other = key;
  other.file = cache.Folder() + "/other.ttf";
  WriteText(other.file, "o");
  ASSERT_EQ(Lookup(other, 11), 11);
  const std::vector<BaselineEntry> kept = FileEntries();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].key, other);
}

// A file that is no whole file of this writer is passed over: measured again
// and written anew.
TEST_F(BaselineCacheTest, ADamagedFileIsPassedOverAndReplaced) {
  ASSERT_EQ(Lookup(key, 10), 10);
  const std::string good = ReadText(cache.File());
  std::string digit = good;
  digit[digit.find("face 10") + 6] = '2';  // still a choosable 12, but not what was written
  BaselineEntry odd;
  odd.key = key;
  odd.fileSize = 100;
  odd.mtimeSec = 1600000000;
  odd.mtimeNsec = 123456789;
  odd.ascent = 3;  // no row the measurement tries
  std::string huge = good.substr(0, good.find("face"));
  while (huge.size() < 300 * 1024) huge += "face 10 11 12 12 12 1 0 100 1600000000 123456789 " + font + "\n";
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(500, '\xff')},
      {"cut short", good.substr(0, good.size() / 2)},
      {"without its last line end", good.substr(0, good.size() - 1)},
      {"its end line gone", good.substr(0, good.rfind("end "))},
      {"a digit changed", digit},
      {"a value no measurement gives", gdi_internal::FormatBaselineFile(kStamp, {odd})},
      {"the same entry twice", gdi_internal::FormatBaselineFile(kStamp, {FileEntries()[0], FileEntries()[0]})},
      {"huge", huge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(cache.File(), c.bytes);
    cache.Forget();
    const int before = measures;
    EXPECT_EQ(Lookup(key, 11), 11);
    EXPECT_EQ(measures, before + 1);
    const std::vector<BaselineEntry> kept = FileEntries();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].ascent, 11);
  }
  // Something else than a plain file: a pipe nobody writes must not hold
  // the reader.
  fs::remove(cache.File());
  ASSERT_EQ(mkfifo(cache.File().c_str(), 0600), 0);
  cache.Forget();
  EXPECT_EQ(Lookup(key, 9), 9);
  EXPECT_EQ(FileEntries().at(0).ascent, 9) << "the pipe replaced by the file";
}

// What another program wrote into the file since this run read it is kept
// beside this run's new baselines.
TEST_F(BaselineCacheTest, WhatAnotherProgramKeptMeanwhileStays) {
  ASSERT_EQ(Lookup(key, 10), 10);
  BaselineKey other = key;
  other.ppemX = other.ppemY = 30;
  other.cell = 30;
  other.share = 26;
  std::vector<BaselineEntry> theirs = FileEntries();
  theirs.push_back(theirs[0]);
  theirs.back().key = other;
  theirs.back().ascent = 25;
  WriteText(cache.File(), gdi_internal::FormatBaselineFile(kStamp, theirs));
  BaselineKey mine = key;
  mine.crisp = false;
  ASSERT_EQ(Lookup(mine, 11), 11);
  const std::vector<BaselineEntry> kept = FileEntries();
  ASSERT_EQ(kept.size(), 3u);
  cache.Forget();
  EXPECT_EQ(Lookup(other, 24), 25);
  EXPECT_EQ(Lookup(mine, 12), 11);
  EXPECT_EQ(measures, 2);
}

TEST_F(BaselineCacheTest, TheFileKeepsTheNewestBaselinesOnly) {
  const int count = gdi_internal::kMaxKeptBaselines + 5;
  for (int i = 0; i < count; ++i) {
    BaselineKey k = key;
    k.ppemX = 10 + i;
    ASSERT_EQ(Lookup(k, 10), 10);
  }
  const std::vector<BaselineEntry> kept = FileEntries();
  ASSERT_EQ(kept.size(), static_cast<size_t>(gdi_internal::kMaxKeptBaselines));
  EXPECT_EQ(kept.front().key.ppemX, 15);
  EXPECT_EQ(kept.back().key.ppemX, 10 + count - 1);
  cache.Forget();
  EXPECT_EQ(Lookup(key, 11), 11) << "the oldest went";
  EXPECT_EQ(measures, count + 1);
}

// The folder the environment names; a cache folder that cannot be made or
// written to leaves every baseline measured and nothing fails.
TEST_F(BaselineCacheTest, WithoutAUsableCacheFolderEveryRunMeasures) {
  {
    ScopedEnv xdg("XDG_CACHE_HOME", "relative/cache");
    ScopedEnv home("HOME", "/home/someone/");
    EXPECT_EQ(gdi_internal::BaselineCacheFile(), "/home/someone/.cache/Mirelune/font-baselines");
  }
  {
    ScopedEnv xdg("XDG_CACHE_HOME", "/var/cache/x//");
    EXPECT_EQ(gdi_internal::BaselineCacheFile(), "/var/cache/x/Mirelune/font-baselines");
  }
  const std::string folder = cache.Folder();
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* xdg;
    const char* home;
  };
  const std::string plainFile = folder + "/plain";
  const std::string blocked = folder + "/blocked";
  const std::string dirAtFile = folder + "/dir-at-file";
  const Case cases[] = {
      {"no cache folder named", [] {}, nullptr, "relative"},
      {"the cache folder is a file", [&] { WriteText(plainFile, "x"); }, plainFile.c_str(), nullptr},
      {"the program's folder is a file", [&] { WriteText(blocked + "/Mirelune", "x"); }, blocked.c_str(), nullptr},
      {"the cache file is a folder",
       [&] { fs::create_directories(dirAtFile + "/Mirelune/font-baselines/inside"); }, dirAtFile.c_str(), nullptr},
      {"the cache folder's parent is missing", [] {}, "/nonexistent-mirelune/a/b", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    ScopedEnv xdg("XDG_CACHE_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    const int before = measures;
    for (int run = 0; run < 2; ++run) {
      cache.Forget();
      EXPECT_EQ(Lookup(key, 10), 10);
    }
    EXPECT_EQ(measures, before + 2);
  }
  EXPECT_FALSE(fs::exists("/nonexistent-mirelune"));
}

// The faces themselves: a face's measured baseline is kept, and the next
// run's face of that font and size reads it instead of measuring.
TEST_F(BaselineCacheTest, AFacesMeasuredBaselineIsKeptForTheNextRun) {
  const auto face = gdi_internal::SizedFace::Get("ＭＳ Ｐゴシック", -12, 0, false);
  ASSERT_TRUE(face);
  const int before = cache.Measurements();
  int ascent = 0;
  {
    std::lock_guard<std::mutex> lock(gdi_internal::GlyphMutex());
    ascent = face->Ascent();
  }
  EXPECT_EQ(cache.Measurements(), before + 1);
  const std::string kept = ReadText(cache.File());
  EXPECT_NE(kept.find("face " + std::to_string(ascent) + " "), std::string::npos) << kept;
  cache.Forget();
  {
    std::lock_guard<std::mutex> lock(gdi_internal::GlyphMutex());
    EXPECT_EQ(face->Ascent(), ascent);
  }
  EXPECT_EQ(cache.Measurements(), before + 1) << "read, not measured";
}

}  // namespace
