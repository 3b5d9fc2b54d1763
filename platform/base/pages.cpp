#include "platform/base/pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace {
#if defined(MADV_HUGEPAGE) && defined(MADV_NOHUGEPAGE)
void Advise(void* address, std::size_t bytes, bool large) {
  madvise(address, bytes, large ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);  // refused: the pages stay as they are
}
#else
void Advise(void*, std::size_t, bool) {}
#endif
}  // namespace

void* MapPages(std::size_t bytes, std::size_t alignment) {
  // Room for the alignment, then the ends beyond the aligned block handed
  // back again.
  const std::size_t reserved = bytes + alignment;
  void* raw = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + alignment - 1) & ~static_cast<std::uintptr_t>(alignment - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + reserved, used = aligned + bytes;
  if (end > used) munmap(reinterpret_cast<void*>(used), end - used);
  void* block = reinterpret_cast<void*>(aligned);
  // Small pages until the caller says what it fills: a system that backs
  // every large enough mapping with large pages would otherwise hold one
  // whole for the first byte written into it.
  Advise(block, bytes, false);
  return block;
}

void UnmapPages(void* address, std::size_t bytes) {
  if (address) munmap(address, bytes);
}

void UseLargePages(void* address, std::size_t bytes) {
  const auto start = reinterpret_cast<std::uintptr_t>(address);
  const std::uintptr_t first = (start + kLargePageBytes - 1) & ~static_cast<std::uintptr_t>(kLargePageBytes - 1);
  const std::uintptr_t last = (start + bytes) & ~static_cast<std::uintptr_t>(kLargePageBytes - 1);
  if (last > first) Advise(reinterpret_cast<void*>(first), last - first, true);
}
