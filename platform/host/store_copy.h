// The copy a window display keeps of a top-level window's backing store.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/wintypes.h"

struct StoreCopy {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // rows top-down, no padding

  // Takes the changed rectangle (clipped to the store) of a store of
  // `width` x `height` pixels whose rows are `pitch` bytes apart; a store of
  // another size than before starts the copy again from black.  False (and
  // nothing copied) for a store that makes no sense.
  bool Take(const std::uint32_t* store, int storeWidth, int storeHeight, int pitch, const RECT& changed) {
    if (!store || storeWidth <= 0 || storeHeight <= 0 || pitch < storeWidth * 4) return false;
    if (width != storeWidth || height != storeHeight) {
      width = storeWidth;
      height = storeHeight;
      pixels.assign(static_cast<size_t>(width) * height, 0);
    }
    const int left = std::max<int>(changed.left, 0), top = std::max<int>(changed.top, 0);
    const int right = std::min<int>(changed.right, width), bottom = std::min<int>(changed.bottom, height);
    for (int y = top; y < bottom && left < right; ++y)
      std::memcpy(pixels.data() + static_cast<size_t>(y) * width + left,
                  reinterpret_cast<const BYTE*>(store) + static_cast<size_t>(y) * pitch +
                      static_cast<size_t>(left) * 4,
                  static_cast<size_t>(right - left) * 4);
    return true;
  }
};
