// Reading a finished play frame as the screen shows it, hashing it for
// golden comparisons, and keeping it as PNG under $MIRELUNE_KEEP_FRAMES.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/blit.h"
#include "media/dd_state.h"
#include "media/pixel_lock.h"
#include "media/present.h"
#include "platform/gfx/display.h"
#include "platform/gfx/png.h"

namespace playframe {

// FNV-1a over the red, green and blue bytes of every pixel.
inline std::uint64_t Fnv(const std::vector<std::uint32_t>& pixels) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint32_t p : pixels) {
    p &= 0xFFFFFFu;
    for (int i = 0; i < 3; ++i) {
      h ^= (p >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  }
  return h;
}

// The back buffer as the screen would show it: presented under Direct3D,
// read through a lock under DirectDraw.
inline GfxFrame ShownFrame(int useD3D) {
  GfxFrame frame;
  if (useD3D) {
    EXPECT_EQ(DDFlip(0, 0, nullptr), 1);
    return GetMemoryDisplay()->LastFrame();
  }
  DDPixelLock lock(&BackBuffer);
  EXPECT_TRUE(lock.Locked());
  frame.width = 640;
  frame.height = 480;
  frame.pixels.assign(640 * 480, 0);
  if (!lock.Locked()) return frame;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      frame.pixels[static_cast<size_t>(y) * 640 + x] =
          reinterpret_cast<const std::uint32_t*>(lock.bits)[static_cast<size_t>(y) * lock.PitchPixels() + x];
  return frame;
}

// Saves the frame as <folder>/<name>.png when MIRELUNE_KEEP_FRAMES names a folder.
inline void KeepFrame(const GfxFrame& frame, const std::string& name) {
  const char* keep = std::getenv("MIRELUNE_KEEP_FRAMES");
  if (!keep || frame.pixels.empty()) return;
  SavePng((std::string(keep) + "/" + name + ".png").c_str(), frame.pixels.data(), frame.width, frame.height,
          frame.width);
}

}  // namespace playframe
