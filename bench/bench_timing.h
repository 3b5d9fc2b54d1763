// What the benchmarks share for their figures: the fastest of the timed
// iterations (on a shared machine the minimum is the figure that repeats),
// and memcpy of the same number of bytes timed in the same process, so that a
// figure can be read as a share of memory speed.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>
#include <vector>

namespace bench {

// Times each pass of a benchmark's loop; Min() is the fastest, in seconds.
class MinTimer {
 public:
  template <class Fn>
  void Time(Fn&& fn) {
    const double start = Now();
    fn();
    m_min = std::min(m_min, Now() - start);
  }
  double Min() const { return m_min; }

  // <chrono> cannot be included under the project's Shift-JIS literals.
  static double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }

 private:
  double m_min = std::numeric_limits<double>::infinity();
};

// The fastest of `passes` memcpy calls of `bytes` bytes between two buffers
// already touched, in seconds.
inline double MemcpySeconds(size_t bytes, int passes = 50) {
  std::vector<unsigned char> from(bytes, 1), to(bytes, 2);
  MinTimer timer;
  for (int i = 0; i < passes; ++i) {
    timer.Time([&] {
      std::memcpy(to.data(), from.data(), bytes);
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
    });
  }
  return timer.Min();
}

// The counters every timed benchmark reports: the fastest pass (min_ms), and
// with `bytes` set, memcpy of those bytes (memcpy_ms) and the pass as a share
// of it in percent (of_memcpy_pct).
inline void ReportMin(benchmark::State& state, const MinTimer& timer, size_t bytes = 0) {
  state.counters["min_ms"] = timer.Min() * 1e3;
  if (bytes == 0) return;
  const double copy = MemcpySeconds(bytes);
  state.counters["memcpy_ms"] = copy * 1e3;
  state.counters["of_memcpy_pct"] = 100.0 * copy / timer.Min();
}

}  // namespace bench
