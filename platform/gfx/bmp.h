// Bitmap files (.bmp): 1, 4, 8, 16, 24 and 32 bits per pixel, bottom-up and
// top-down, uncompressed, bit fields, RLE8 and RLE4.
//
// A bitmap is read into a device-independent image the way a DIB section holds
// it: rows bottom-up (row 0 is the bottom row of the picture), each row padded
// to a multiple of 4 bytes, the file's own bit depth kept (RLE pictures are
// expanded to 8 or 4 bits; 32-bit bit-field pictures are normalised to blue,
// green, red, alpha bytes).  Nothing in a header is trusted beyond the file:
// offsets, colour counts and pixel data must lie inside it, sizes are bounded,
// and a damaged file is refused as a whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gfx_types.h"

struct DibImage {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;  // 1, 4, 8, 16, 24 or 32
  int stride = 0;        // bytes per row, a multiple of 4
  std::vector<RGBQUAD> colors;  // colour table (up to 2^bpp entries; 1-8 bits)
  // 16 bits: masks of the components (5-5-5 unless the file gives bit fields).
  DWORD redMask = 0, greenMask = 0, blueMask = 0;
  std::vector<BYTE> bits;  // stride * height bytes, bottom-up

  bool Empty() const { return width <= 0 || height <= 0; }
  // Row `y` counted from the top of the picture.
  const BYTE* TopRow(int y) const { return bits.data() + static_cast<size_t>(height - 1 - y) * stride; }
  BYTE* TopRow(int y) { return bits.data() + static_cast<size_t>(height - 1 - y) * stride; }
  // The colour of pixel (x, y from the top) as 0x00RRGGBB; palette indices
  // outside the colour table give black.
  DWORD PixelRGB(int x, int y) const;
  // The palette index of pixel (x, y from the top) of a 1-, 4- or 8-bit image.
  int PixelIndex(int x, int y) const;
};

// Largest width or height accepted, and the largest pixel count.
constexpr int kBmpMaxSide = 32767;
constexpr std::int64_t kBmpMaxPixels = std::int64_t{1} << 26;

// Reads a bitmap from memory.  False, with `error` set to a short reason, for
// anything that is not a whole, valid bitmap; `out` is then left empty.
bool ReadBmp(const BYTE* data, size_t size, DibImage& out, std::string* error = nullptr);
// Reads a bitmap file by its Windows-style path.
bool LoadBmpFile(const char* path, DibImage& out, std::string* error = nullptr);

// Writes an uncompressed bitmap (8 bits with its colour table, 24 or 32 bits)
// into memory; used by tools and tests that make small pictures.
std::vector<BYTE> WriteBmp(const DibImage& image, bool topDown = false);
