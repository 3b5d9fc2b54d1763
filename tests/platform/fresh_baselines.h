// A fresh, empty cache folder for the baselines chosen for faces
// (platform/gdi/baseline_cache.h), named through XDG_CACHE_HOME, with what
// the run chose forgotten before and after: a test that checks a measured
// baseline measures it, whatever a cache file of an earlier run holds.  The
// folder is a new temporary folder, also the current one.
#pragma once

#include <mutex>
#include <string>

#include "platform/gdi/baseline_cache.h"
#include "platform/gdi/glyphs.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

class FreshBaselineCache {
 public:
  FreshBaselineCache() : env_("XDG_CACHE_HOME", dir_.path() + "/cache") { Forget(); }
  ~FreshBaselineCache() { Forget(); }
  FreshBaselineCache(const FreshBaselineCache&) = delete;
  FreshBaselineCache& operator=(const FreshBaselineCache&) = delete;

  const std::string& Folder() const { return dir_.path(); }
  // Where the cache file goes.
  std::string File() const { return dir_.path() + "/cache/Mirelune/font-baselines"; }
  // Forgets the run's baselines, as a new run starts.
  static void Forget() {
    std::lock_guard<std::mutex> lock(gdi_internal::GlyphMutex());
    gdi_internal::ForgetBaselines();
  }
  static int Measurements() {
    std::lock_guard<std::mutex> lock(gdi_internal::GlyphMutex());
    return gdi_internal::BaselineMeasurements();
  }

 private:
  testsupport::ScopedTempDir dir_;
  testsupport::ScopedEnv env_;
};
