// Memory for the lists inside records (cVector, cShared), which may come
// from an arena: while a RecordArenaScope lives on a thread, the lists that
// thread's records allocate are cut one after another from large blocks of
// pages (MapPages: no allocator bookkeeping per list; large pages, few
// faults, once a scope has filled the first two megabytes of a block or for
// a list of its own block, small pages before, so that a scope that cuts
// little holds little).  A stage load reads its cell grids under one scope,
// so the hundreds of thousands of flows, commands and parameter lists of a
// large stage cost a pointer bump each.
//
// Arena memory is handed back like any other: a list freed, moved or grown
// later, on any thread, gives its block back to the block of pages it came
// from, and a block of pages goes back to the system once the scope has
// ended and the last list cut from it is freed.  Memory given back inside a
// block of pages is not used again before the whole block goes, which keeps
// the arena simple: a stage's cells live and go together.
#pragma once

#include <cstddef>
#include <type_traits>

namespace record_arena {
// `bytes` from this thread's arena when a scope is active and the request
// fits a block of pages, else from operator new.
void* Allocate(std::size_t bytes);
// Gives back memory from Allocate.
void Deallocate(void* p, std::size_t bytes);
// Whether p was cut from an arena (for tests).
bool InArena(const void* p);
// Blocks of pages taken from the system and not yet given back (for tests).
int LiveBlocks();
}  // namespace record_arena

// Makes an arena active on the calling thread while it lives (scopes nest:
// an inner one uses its own arena).
class RecordArenaScope {
 public:
  RecordArenaScope();
  ~RecordArenaScope();
  RecordArenaScope(const RecordArenaScope&) = delete;
  RecordArenaScope& operator=(const RecordArenaScope&) = delete;

  struct Arena;  // the block being cut and how far (record_arena.cpp)

 private:
  Arena* m_arena;
  Arena* m_previous;
};

// The allocator of record lists: stateless, every instance equal, so lists
// move and swap as with the standard allocator.
template <class T>
struct cRecordAllocator {
  using value_type = T;
  using is_always_equal = std::true_type;

  cRecordAllocator() = default;
  template <class U>
  cRecordAllocator(const cRecordAllocator<U>&) {}  // NOLINT: rebinding converts implicitly

  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= 16, "arena blocks are aligned to 16 bytes");
    return static_cast<T*>(record_arena::Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) { record_arena::Deallocate(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const cRecordAllocator<U>&) const {
    return true;
  }
  template <class U>
  bool operator!=(const cRecordAllocator<U>&) const {
    return false;
  }
};
