#include "data/record_arena.h"

#include <atomic>
#include <cstdint>
#include <new>

#include "platform/base/pages.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#define MIRELUNE_ARENA_SANITIZED 1
#endif

namespace {

// Blocks of pages are kChunk bytes, aligned to kChunk, so the block of any
// arena pointer is its address rounded down; a bit per possible block tells
// arena memory from any other.  A request larger than kLargestShared gets a
// block of its own, of whole chunks.  Blocks are mapped in small pages; the
// parts that will be filled are given large pages (UseLargePages).
constexpr int kChunkShift = 23;  // 8 MB
constexpr std::size_t kChunk = std::size_t{1} << kChunkShift;
constexpr std::size_t kLargestShared = kChunk / 8;
constexpr int kAddressBits = 48;
constexpr std::size_t kBitWords = (std::size_t{1} << (kAddressBits - kChunkShift)) / 64;
constexpr std::size_t kAlign = 16;
constexpr std::size_t kHeader = 64;  // the block's count, kept apart from the lists
// A list of its own block from this size on has its last large page, which
// it fills in part, in a large page too.
constexpr std::size_t kWholeLastPage = 4 * kLargePageBytes;

std::atomic<std::uint64_t> g_blockBits[kBitWords];  // zero until blocks are taken
std::atomic<int> g_liveBlocks{0};

// The head of a block of pages.  `holds` counts the lists cut from it that
// are still alive, plus one while an arena may still cut from it.
struct Block {
  std::atomic<std::size_t> holds;
  std::size_t bytes;  // as mapped
};

void MarkBlock(std::uintptr_t start, std::size_t bytes, bool set) {
  for (std::uintptr_t i = start >> kChunkShift; i < (start + bytes) >> kChunkShift; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    if (set)
      g_blockBits[i / 64].fetch_or(bit, std::memory_order_release);
    else
      g_blockBits[i / 64].fetch_and(~bit, std::memory_order_release);
  }
}

Block* BlockOf(const void* p) {
  const auto address = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t i = address >> kChunkShift;
  if (i >= kBitWords * 64) return nullptr;
  if (!(g_blockBits[i / 64].load(std::memory_order_acquire) & (std::uint64_t{1} << (i % 64)))) return nullptr;
  // A block of its own may span several chunks; its lists start in the first.
  return reinterpret_cast<Block*>(address & ~static_cast<std::uintptr_t>(kChunk - 1));
}

// A block of `bytes` whose first `large` bytes will be filled: those are
// given large pages before the head is written into the first of them.
Block* NewBlock(std::size_t bytes, std::size_t holds, std::size_t large) {
  void* p = MapPages(bytes, kChunk);
  if (!p) return nullptr;
  if (large) UseLargePages(p, large);
  if ((reinterpret_cast<std::uintptr_t>(p) + bytes) >> kChunkShift > kBitWords * 64) {
    // Beyond the addresses the bits cover: the lists come from operator new.
    UnmapPages(p, bytes);
    return nullptr;
  }
  auto* block = new (p) Block{{holds}, bytes};
  MarkBlock(reinterpret_cast<std::uintptr_t>(p), bytes, true);
  g_liveBlocks.fetch_add(1, std::memory_order_relaxed);
#if defined(MIRELUNE_ARENA_SANITIZED)
  // Nothing in the block may be touched before it is handed out; the leak
  // checker looks through it for the heap memory its lists point to.
  ASAN_POISON_MEMORY_REGION(static_cast<char*>(p) + kHeader, bytes - kHeader);
  __lsan_register_root_region(p, bytes);
#endif
  return block;
}

void Drop(Block* block) {
  if (block->holds.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  const std::size_t bytes = block->bytes;
#if defined(MIRELUNE_ARENA_SANITIZED)
  __lsan_unregister_root_region(block, bytes);
  ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#endif
  MarkBlock(reinterpret_cast<std::uintptr_t>(block), bytes, false);
  g_liveBlocks.fetch_sub(1, std::memory_order_relaxed);
  UnmapPages(block, bytes);
}

}  // namespace

// The block an arena cuts from, and how far it has cut.
struct RecordArenaScope::Arena {
  Block* block = nullptr;
  std::size_t used = 0;

  void* Take(std::size_t bytes) {
    bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
    if (bytes > kLargestShared) {
      // A list of its own size: its own block, held by the list alone, in
      // large pages where they lie wholly inside the list; a long list's
      // last large page too (what it holds beyond the list is little beside
      // it, and its faults are many).
      const std::size_t mapped = (kHeader + bytes + kChunk - 1) & ~(kChunk - 1);
      const std::size_t used = kHeader + bytes;
      Block* own =
          NewBlock(mapped, 1, used >= kWholeLastPage ? (used + kLargePageBytes - 1) & ~(kLargePageBytes - 1) : used);
      if (!own) return nullptr;
      return Handed(reinterpret_cast<char*>(own) + kHeader, bytes);
    }
    if (!block || used + bytes > kChunk) {
      if (block) Drop(block);
      block = NewBlock(kChunk, 1, 0);
      used = kHeader;
      if (!block) return nullptr;
    }
    void* p = reinterpret_cast<char*>(block) + used;
    // The block's first large page stays in small pages, so that a scope
    // that cuts little (a small stage's cells) holds little; one that has
    // filled it is a large read, and the rest of the block takes large
    // pages for its few faults.
    if (used < kLargePageBytes && used + bytes >= kLargePageBytes)
      UseLargePages(reinterpret_cast<char*>(block) + kLargePageBytes, kChunk - kLargePageBytes);
    used += bytes;
    block->holds.fetch_add(1, std::memory_order_relaxed);
    return Handed(p, bytes);
  }

  static void* Handed(void* p, std::size_t bytes) {
#if defined(MIRELUNE_ARENA_SANITIZED)
    ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#else
    (void)bytes;
#endif
    return p;
  }
};

namespace {
thread_local RecordArenaScope::Arena* t_arena = nullptr;
}  // namespace

RecordArenaScope::RecordArenaScope() : m_arena(new Arena()), m_previous(t_arena) { t_arena = m_arena; }

RecordArenaScope::~RecordArenaScope() {
  t_arena = m_previous;
  if (m_arena->block) Drop(m_arena->block);
  delete m_arena;
}

namespace record_arena {

void* Allocate(std::size_t bytes) {
  if (RecordArenaScope::Arena* arena = t_arena)
    if (void* p = arena->Take(bytes)) return p;
  return ::operator new(bytes);
}

void Deallocate(void* p, std::size_t bytes) {
  if (!p) return;
  if (Block* block = BlockOf(p)) {
#if defined(MIRELUNE_ARENA_SANITIZED)
    // A list freed twice, or used after it was freed, is caught here too.
    ASAN_POISON_MEMORY_REGION(p, (bytes + kAlign - 1) & ~(kAlign - 1));
#endif
    Drop(block);
    return;
  }
  ::operator delete(p, bytes);
}

bool InArena(const void* p) { return BlockOf(p) != nullptr; }

int LiveBlocks() { return g_liveBlocks.load(std::memory_order_relaxed); }

}  // namespace record_arena
