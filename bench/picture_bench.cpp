// The bitmap reader: a whole 640 x 480 picture of 256 colours read, and a
// file of a kilobyte that declares a picture of 32767 x 2048 refused, its
// rows cut short and as an RLE stream without its end mark.  A refusal
// costs what reading the small file costs, not the declared picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/bmp.h"

namespace {

void Put16(std::vector<BYTE>& v, std::uint32_t x) {
  v.push_back(static_cast<BYTE>(x));
  v.push_back(static_cast<BYTE>(x >> 8));
}
void Put32(std::vector<BYTE>& v, std::uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// An 8-bit header with one colour, then `tail` (the pixel data as stored).
std::vector<BYTE> Declared(int width, int height, std::uint32_t compression, const std::vector<BYTE>& tail) {
  std::vector<BYTE> v{'B', 'M'};
  Put32(v, 0);
  Put32(v, 0);
  Put32(v, 14 + 40 + 4);
  Put32(v, 40);
  Put32(v, static_cast<std::uint32_t>(width));
  Put32(v, static_cast<std::uint32_t>(height));
  Put16(v, 1);
  Put16(v, 8);
  Put32(v, compression);
  for (int i = 0; i < 3; ++i) Put32(v, 0);
  Put32(v, 1);
  Put32(v, 0);
  Put32(v, 0);
  v.insert(v.end(), tail.begin(), tail.end());
  return v;
}

void BM_ReadWholePicture(benchmark::State& state) {
  DibImage picture;
  picture.width = 640;
  picture.height = 480;
  picture.bitsPerPixel = 8;
  picture.stride = 640;
  picture.colors.assign(256, RGBQUAD{1, 2, 3, 0});
  picture.bits.assign(640 * 480, 7);
  const std::vector<BYTE> file = WriteBmp(picture);
  for (auto _ : state) {
    DibImage read;
    benchmark::DoNotOptimize(ReadBmp(file.data(), file.size(), read));
  }
}
BENCHMARK(BM_ReadWholePicture)->Unit(benchmark::kMicrosecond);

// Arg 0: uncompressed rows cut short; 1: RLE8 runs without the end mark.
void BM_RefuseSmallFileOfHugePicture(benchmark::State& state) {
  std::vector<BYTE> runs;
  for (int i = 0; i < 480; ++i) {
    runs.push_back(2);
    runs.push_back(7);
  }
  const std::vector<BYTE> file = Declared(32767, 2048, static_cast<std::uint32_t>(state.range(0)), runs);
  for (auto _ : state) {
    DibImage refused;
    benchmark::DoNotOptimize(ReadBmp(file.data(), file.size(), refused));
  }
}
BENCHMARK(BM_RefuseSmallFileOfHugePicture)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
