#include "platform/base/pages.h"

#include <sys/mman.h>

#include <cstdint>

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
#if defined(MADV_HUGEPAGE)
  madvise(block, bytes, MADV_HUGEPAGE);  // advice only: refused, the pages stay small
#endif
  return block;
}

void UnmapPages(void* address, std::size_t bytes) {
  if (address) munmap(address, bytes);
}
