// Fuzz target: the bitmap reader every project picture goes through, the
// pixel accessors over what it read, and a written copy read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gfx/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DibImage image;
  std::string error;
  if (!ReadBmp(data, size, image, &error)) {
    if (!image.Empty() || error.empty()) __builtin_trap();  // a refusal leaves nothing and says why
    return 0;
  }
  if (image.Empty() || image.bits.size() < static_cast<size_t>(image.stride) * image.height) __builtin_trap();
  // Corners, centre and a diagonal of pixels.
  volatile DWORD sum = 0;
  const int w = image.width, h = image.height;
  const int points[][2] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}};
  for (const auto& p : points) sum = sum + image.PixelRGB(p[0], p[1]);
  for (int i = 0; i < 64; ++i) sum = sum + image.PixelRGB(i * (w - 1) / 63, i * (h - 1) / 63);
  if (image.bitsPerPixel <= 8) sum = sum + static_cast<DWORD>(image.PixelIndex(w - 1, h - 1));
  // The forms the writer knows come back as they were.
  if (image.bitsPerPixel == 8 || image.bitsPerPixel == 24 || image.bitsPerPixel == 32) {
    const std::vector<BYTE> copy = WriteBmp(image);
    DibImage back;
    if (!ReadBmp(copy.data(), copy.size(), back)) __builtin_trap();
    if (back.width != w || back.height != h || back.PixelRGB(w - 1, 0) != image.PixelRGB(w - 1, 0))
      __builtin_trap();
  }
  return 0;
}
