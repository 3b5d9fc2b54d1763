// Memory straight from the system, in whole pages, for allocators that keep
// their own blocks (data/record_arena.h): zeroed, aligned as asked, and
// backed by large pages where the system offers them, so that filling a few
// hundred megabytes costs few page faults.
#pragma once

#include <cstddef>

// `bytes` (a multiple of the page size) of zeroed memory whose address is a
// multiple of `alignment` (a power of two, at least the page size); nullptr
// when the system has none to give.
void* MapPages(std::size_t bytes, std::size_t alignment);
// Gives back memory from MapPages.
void UnmapPages(void* address, std::size_t bytes);
