// Fuzz target: any bytes as a picture in the bitmap converter's list.  A
// picture it refuses gives nothing; a converted one is an 8-bit picture of
// the same size with the project's palette whose every colour number is one
// the rules allow (the transparent 0, the replaced line colour, or 16-207).
// The first byte of the input picks the rules.
// fuzz-libs: mirelune_editor
#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor/tools/bitmap_convert.h"
#include "platform/gfx/bmp.h"

namespace {

cConvertPalettes MakePalettes() {
  cConvertPalettes p{};
  for (int k = 0; k < 256; ++k) {
    p.m_First[k] = RGBQUAD{static_cast<BYTE>(k), 0, static_cast<BYTE>(255 - k), 0};
    p.m_Second[k] = RGBQUAD{static_cast<BYTE>(k * 7), static_cast<BYTE>(k * 13), static_cast<BYTE>(k), 0};
  }
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cConvertPalettes palettes = MakePalettes();
  const std::uint8_t pick = size > 0 ? data[size - 1] : 0;
  cConvertRules rules;
  rules.m_bUseTransparent = pick & 1;
  rules.m_nTransparent = pick & 2 ? 0 : 1;
  rules.m_bReplaceLine = pick & 4;
  rules.m_nLineIn = pick & 8 ? 1 : 0;
  rules.m_nLineOut = 12;
  std::vector<unsigned char> out;
  const ConvertResult result = ConvertBitmapBytes(data, size, palettes, rules, out);
  if (result != ConvertResult::Converted) {
    if (!out.empty()) __builtin_trap();
    return 0;
  }
  DibImage in, back;
  if (!ReadBmp(data, size, in) || !ReadBmp(out.data(), out.size(), back)) __builtin_trap();
  if (in.bitsPerPixel != 8 || back.bitsPerPixel != 8 || back.width != in.width || back.height != in.height ||
      back.colors.size() != 256)
    __builtin_trap();
  for (int y = 0; y < back.height; ++y) {
    for (int x = 0; x < back.width; ++x) {
      const int p = back.PixelIndex(x, y);
      const bool allowed = (p >= 16 && p <= 207) || (rules.m_bUseTransparent && p == 0) ||
                           (rules.m_bReplaceLine && p == rules.m_nLineOut);
      if (!allowed) __builtin_trap();
    }
  }
  return 0;
}
