// Memory straight from the system, in whole pages, for allocators that keep
// their own blocks (data/record_arena.h): zeroed and aligned as asked.  The
// allocator says which parts it will fill: those may be backed by large
// pages, so that filling a few hundred megabytes costs few page faults; the
// rest stays in small pages, so that a block of which little is used holds
// little memory (a large page is held whole once any byte of it is touched).
#pragma once

#include <cstddef>

// The size of a large page where the system has them (the unit that
// UseLargePages rounds to).
constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

// `bytes` (a multiple of the page size) of zeroed memory whose address is a
// multiple of `alignment` (a power of two, at least the page size), in small
// pages; nullptr when the system has none to give.
void* MapPages(std::size_t bytes, std::size_t alignment);
// Gives back memory from MapPages.
void UnmapPages(void* address, std::size_t bytes);
// Asks for large pages for the untouched part of a range of mapped memory
// that will be filled whole: the large pages lying wholly inside it.
// Advice only: a system without large pages keeps small ones.
void UseLargePages(void* address, std::size_t bytes);
