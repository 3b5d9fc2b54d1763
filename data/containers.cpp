#include "data/containers.h"

#include <cstdio>

#include "data/log.h"
#include "data/program.h"

void CheckedAccessFailed(char kind, long long index, long long size, int elementSize, bool registry) {
  char message[128];
  std::snprintf(message, sizeof(message), "err %c[%lld] ( %lld , %d )", kind, index, size, elementSize);
  ErrorLog(message);
  ReportLog(message);
  g_bErrorStop = true;
  RequestProgramClose(registry ? CloseReason::RegistryAccess : CloseReason::CheckedAccess);
}

namespace {
// The program's own generator, the classic 15-bit linear congruential one,
// kept per thread so that a seeded play repeats exactly.
thread_local std::uint32_t t_randState = 1;
}  // namespace

void SeedRandom(std::uint32_t seed) { t_randState = seed; }

int Random15() {
  t_randState = t_randState * 214013u + 2531011u;
  return static_cast<int>((t_randState >> 16) & 0x7FFF);
}

int RandomRange(int a, int b) {
  const int lo = a < b ? a : b;
  const int hi = a < b ? b : a;
  const long long span = static_cast<long long>(hi) - lo + 1;
  return static_cast<int>(lo + Random15() % span);
}
