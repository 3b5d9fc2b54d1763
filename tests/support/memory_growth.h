// How much memory a piece of work takes at its peak, measured in a child
// process of its own: the resident size the child reaches beyond what it had
// when it started.  Work that refuses a small file declaring a huge picture
// must not take the picture's memory first.
#pragma once

#include <functional>

namespace testsupport {

// Runs `work` in a forked child and returns the growth of its peak resident
// size in kilobytes; -1 when the child could not be made or did not end
// normally.  `work` must not rely on threads of this process (the child has
// only the calling thread).
long PeakMemoryGrowthKb(const std::function<void()>& work);

}  // namespace testsupport
