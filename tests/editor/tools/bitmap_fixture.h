// Small bitmap files for the converter's tests, written byte by byte so that
// every header field is the test's choice, and two palette tables: the
// second a grey ramp (entry k is grey k, so the nearest
// entry of a colour is easy to tell), the first a red ramp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gfx_types.h"
#include "tests/support/temp_dir.h"

namespace convfix {

struct Header {
  int width = 0;
  int height = 0;  // negative: top-down
  int bits = 8;
  std::uint32_t compression = 0;
  std::uint32_t clrUsed = 0;      // colours written: clrUsed, or 2^bits when 0 (up to 8 bits)
  int headerSize = 40;            // 40, or 12 for the old core header
  std::int64_t offBits = -1;      // -1: right after the colour table
};

inline RGBQUAD Grey(int k) { return RGBQUAD{static_cast<BYTE>(k), static_cast<BYTE>(k), static_cast<BYTE>(k), 0}; }
inline RGBQUAD Rgb(int r, int g, int b) {
  return RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), 0};
}

// A bitmap file: `rows` are the stored rows in file order, each padded here
// to four bytes.
inline std::vector<std::uint8_t> BitmapFile(const Header& h, const std::vector<RGBQUAD>& colours,
                                            const std::vector<std::vector<std::uint8_t>>& rows) {
  const size_t entrySize = h.headerSize == 12 ? 3 : 4;
  size_t tableCount = h.clrUsed ? h.clrUsed : (h.bits <= 8 ? (size_t{1} << h.bits) : 0);
  if (h.headerSize == 12 && h.bits <= 8) tableCount = size_t{1} << h.bits;
  const size_t stride = ((static_cast<size_t>(h.width) * h.bits + 31) / 32) * 4;
  const size_t imageBytes = stride * rows.size();
  const std::uint32_t off = h.offBits >= 0 ? static_cast<std::uint32_t>(h.offBits)
                                           : static_cast<std::uint32_t>(14 + h.headerSize + tableCount * entrySize);
  testsupport::Bytes b;
  b.u8('B').u8('M').u32(static_cast<std::uint32_t>(off + imageBytes)).u32(0).u32(off);
  if (h.headerSize == 12) {
    b.u32(12).u16(static_cast<std::uint16_t>(h.width)).u16(static_cast<std::uint16_t>(h.height)).u16(1);
    b.u16(static_cast<std::uint16_t>(h.bits));
  } else {
    b.u32(static_cast<std::uint32_t>(h.headerSize)).i32(h.width).i32(h.height).u16(1);
    b.u16(static_cast<std::uint16_t>(h.bits)).u32(h.compression).u32(static_cast<std::uint32_t>(imageBytes));
    b.u32(2835).u32(2835).u32(h.clrUsed).u32(0);
    for (int i = 40; i < h.headerSize; ++i) b.u8(0);
  }
  for (size_t k = 0; k < tableCount; ++k) {
    const RGBQUAD c = k < colours.size() ? colours[k] : RGBQUAD{0, 0, 0, 0};
    b.u8(c.rgbBlue).u8(c.rgbGreen).u8(c.rgbRed);
    if (entrySize == 4) b.u8(0);
  }
  std::vector<std::uint8_t> out = b.data();
  out.resize(off, 0);
  for (const auto& row : rows) {
    std::vector<std::uint8_t> padded = row;
    padded.resize(stride, 0);
    out.insert(out.end(), padded.begin(), padded.end());
  }
  return out;
}

// An 8-bit picture from rows listed top first, stored bottom-up (or
// top-down with a negative height).
inline std::vector<std::uint8_t> Picture8(const std::vector<RGBQUAD>& colours,
                                          const std::vector<std::vector<std::uint8_t>>& topFirst,
                                          bool topDown = false) {
  Header h;
  h.width = static_cast<int>(topFirst.front().size());
  h.height = topDown ? -static_cast<int>(topFirst.size()) : static_cast<int>(topFirst.size());
  std::vector<std::vector<std::uint8_t>> rows = topFirst;
  if (!topDown) rows.assign(topFirst.rbegin(), topFirst.rend());
  return BitmapFile(h, colours, rows);
}

// A picture of another depth: width w, one row of zero bytes per row.
inline std::vector<std::uint8_t> PictureOfDepth(int bits, int w, int h) {
  Header header;
  header.width = w;
  header.height = h;
  header.bits = bits;
  return BitmapFile(header, {}, std::vector<std::vector<std::uint8_t>>(static_cast<size_t>(h)));
}

struct Palettes {
  std::vector<RGBQUAD> first, second;
};
inline Palettes TestPalettes() {
  Palettes p;
  for (int k = 0; k < 256; ++k) {
    p.first.push_back(Rgb(k, 0, 0));
    p.second.push_back(Grey(k));
  }
  // Two equal entries: the first is the nearest.
  p.second[151] = Grey(150);
  return p;
}

}  // namespace convfix
