// What the resources of one software Direct3D device share with it: the
// video memory they take, and the count of live default-pool resources,
// which must be none before the device can be reset.
#pragma once

#include <cstdint>

struct GfxD3DShared {
  std::uint64_t vramUsed = 0;
  int defaultResources = 0;  // live default-pool resources made by the program
};
