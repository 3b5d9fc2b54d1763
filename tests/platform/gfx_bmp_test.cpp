// Bitmap files: every depth and layout read right, damaged files refused.
#include <gtest/gtest.h>

#include "platform/gfx/bmp.h"
#include "tests/support/memory_growth.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::Bytes;

// A 3 x 2 picture with a distinct colour in every pixel, at a given depth.
DibImage Picture(int bpp) {
  DibImage img;
  img.width = 3;
  img.height = 2;
  img.bitsPerPixel = bpp;
  img.stride = ((img.width * bpp + 31) / 32) * 4;
  img.bits.assign(static_cast<size_t>(img.stride) * img.height, 0);
  if (bpp <= 8) {
    const int n = 1 << bpp;
    for (int i = 0; i < n; ++i)
      img.colors.push_back(RGBQUAD{static_cast<BYTE>(i * 3), static_cast<BYTE>(i * 5), static_cast<BYTE>(i * 7), 0});
  }
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      BYTE* row = img.TopRow(y);
      const int index = (y * 3 + x) % (bpp <= 8 ? (1 << bpp) : 256);
      switch (bpp) {
        case 1: row[x / 8] |= static_cast<BYTE>(index << (7 - x % 8)); break;
        case 4: row[x / 2] |= static_cast<BYTE>((x % 2) ? index : (index << 4)); break;
        case 8: row[x] = static_cast<BYTE>(index); break;
        case 24: row[x * 3] = static_cast<BYTE>(10 + x); row[x * 3 + 1] = static_cast<BYTE>(20 + y); row[x * 3 + 2] = 30; break;
        case 32: row[x * 4] = static_cast<BYTE>(10 + x); row[x * 4 + 1] = static_cast<BYTE>(20 + y); row[x * 4 + 2] = 30; break;
      }
    }
  return img;
}

struct DepthCase {
  int bpp;
  bool topDown;
};

class BmpDepths : public ::testing::TestWithParam<DepthCase> {};

TEST_P(BmpDepths, WrittenPictureReadsBackPixelForPixel) {
  const DibImage img = Picture(GetParam().bpp);
  const std::vector<BYTE> file = WriteBmp(img, GetParam().topDown);
  DibImage back;
  std::string error;
  ASSERT_TRUE(ReadBmp(file.data(), file.size(), back, &error)) << error;
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.bitsPerPixel, GetParam().bpp);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(back.PixelRGB(x, y), img.PixelRGB(x, y)) << x << "," << y;
  // The top row of the picture is the first one seen from the top.
  if (GetParam().bpp == 24) {
    EXPECT_EQ(back.PixelRGB(2, 0), 0x1E140Cu);
  }
}

INSTANTIATE_TEST_SUITE_P(AllDepths, BmpDepths,
                         ::testing::Values(DepthCase{1, false}, DepthCase{4, false}, DepthCase{8, false},
                                           DepthCase{24, false}, DepthCase{32, false}, DepthCase{8, true},
                                           DepthCase{24, true}, DepthCase{32, true}));

// File header and a 40-byte info header.
Bytes Header(int width, int height, int bpp, DWORD compression, DWORD offBits, DWORD clrUsed = 0) {
  Bytes b;
  b.u8('B').u8('M').u32(0).u32(0).u32(offBits);
  b.u32(40).i32(width).i32(height).u16(1).u16(static_cast<uint16_t>(bpp)).u32(compression).u32(0).u32(0).u32(0)
      .u32(clrUsed).u32(0);
  return b;
}

TEST(BmpRead, SixteenBitsDefaultToFiveFiveFiveAndHonourBitFields) {
  // 5-5-5: pure red and pure blue.
  Bytes a = Header(2, 1, 16, 0, 54);
  a.u16(0x7C00).u16(0x001F);
  DibImage img;
  ASSERT_TRUE(ReadBmp(a.data().data(), a.data().size(), img));
  EXPECT_EQ(img.PixelRGB(0, 0), 0xFF0000u);
  EXPECT_EQ(img.PixelRGB(1, 0), 0x0000FFu);
  // 5-6-5 bit fields after the header: pure green.
  Bytes b = Header(2, 1, 16, 3, 66);
  b.u32(0xF800).u32(0x07E0).u32(0x001F).u16(0x07E0).u16(0xF800);
  ASSERT_TRUE(ReadBmp(b.data().data(), b.data().size(), img));
  EXPECT_EQ(img.PixelRGB(0, 0), 0x00FF00u);
  EXPECT_EQ(img.PixelRGB(1, 0), 0xFF0000u);
}

TEST(BmpRead, Rle8RunsAbsoluteRunsDeltasAndEnds) {
  // 4 x 2, colours 0..3: bottom row "1 1 1 2", top row skipped by a delta to (1,1) then "3".
  Bytes b = Header(4, 2, 8, 1, 54 + 16, 4);
  for (int i = 0; i < 4; ++i) b.u8(static_cast<uint8_t>(i * 60)).u8(0).u8(0).u8(0);
  b.u8(3).u8(1);                       // three of colour 1
  b.u8(0).u8(3).u8(2).u8(2).u8(2).u8(0);  // absolute run of 3 (only one fits), padded
  b.u8(0).u8(0);                       // end of line
  b.u8(0).u8(2).u8(1).u8(0);           // delta: right 1
  b.u8(1).u8(3);
  b.u8(0).u8(1);                       // end of bitmap
  DibImage img;
  std::string error;
  ASSERT_TRUE(ReadBmp(b.data().data(), b.data().size(), img, &error)) << error;
  EXPECT_EQ(img.PixelIndex(0, 1), 1);
  EXPECT_EQ(img.PixelIndex(2, 1), 1);
  EXPECT_EQ(img.PixelIndex(3, 1), 2);
  EXPECT_EQ(img.PixelIndex(0, 0), 0);
  EXPECT_EQ(img.PixelIndex(1, 0), 3);
}

TEST(BmpRead, Rle4AlternatesNibbles) {
  Bytes b = Header(5, 1, 4, 2, 54 + 64, 16);
  for (int i = 0; i < 16; ++i) b.u8(static_cast<uint8_t>(i)).u8(0).u8(0).u8(0);
  b.u8(5).u8(0x12);  // 1 2 1 2 1
  b.u8(0).u8(1);
  DibImage img;
  ASSERT_TRUE(ReadBmp(b.data().data(), b.data().size(), img));
  const int expect[5] = {1, 2, 1, 2, 1};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(img.PixelIndex(x, 0), expect[x]);
}

TEST(BmpRead, CoreHeaderWithTripleColourTable) {
  Bytes b;
  b.u8('B').u8('M').u32(0).u32(0).u32(14 + 12 + 6);
  b.u32(12).u16(1).u16(1).u16(1).u16(1);
  b.u8(0).u8(0).u8(0).u8(0x30).u8(0x20).u8(0x10);  // black, then (0x10, 0x20, 0x30)
  b.u8(0x80).u8(0).u8(0).u8(0);
  DibImage img;
  ASSERT_TRUE(ReadBmp(b.data().data(), b.data().size(), img));
  EXPECT_EQ(img.PixelRGB(0, 0), 0x102030u);
}

struct DamagedCase {
  const char* name;
  std::vector<uint8_t> bytes;
};

std::vector<DamagedCase> DamagedFiles() {
  const DibImage pic = Picture(24);
  std::vector<BYTE> good = WriteBmp(pic);
  std::vector<DamagedCase> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"not a bitmap", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  cases.push_back({"pixels cut short", std::vector<uint8_t>(good.begin(), good.end() - 10)});
  cases.push_back({"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 30)});
  {
    Bytes b = Header(3, 2, 24, 0, 0x7FFFFFF0);
    b.u32(0);
    cases.push_back({"offset beyond the file", b.data()});
  }
  {
    Bytes b = Header(2, 2, 8, 0, 54 + 1024, 256);
    b.u32(0);  // four bytes of a 1024-byte colour table
    cases.push_back({"colour table beyond the file", b.data()});
  }
  {
    Bytes b = Header(100000, 100000, 8, 1, 54 + 4, 1);
    b.u32(0).u8(0).u8(1);
    cases.push_back({"huge RLE picture", b.data()});
  }
  {
    Bytes b = Header(4, 1, 8, 1, 54 + 4, 1);
    b.u32(0).u8(4).u8(0);  // a run and no end mark
    cases.push_back({"RLE without its end", b.data()});
  }
  {
    Bytes b = Header(4, 1, 8, 1, 54 + 4, 1);
    b.u32(0).u8(0).u8(200).u8(1);  // absolute run longer than the file
    cases.push_back({"RLE run beyond the file", b.data()});
  }
  {
    Bytes b = Header(4, -1, 8, 1, 54 + 4, 1);
    b.u32(0).u8(0).u8(1);
    cases.push_back({"top-down RLE", b.data()});
  }
  {
    Bytes b = Header(0, 1, 24, 0, 54);
    b.u32(0);
    cases.push_back({"zero width", b.data()});
  }
  {
    Bytes b = Header(1, 1, 24, 4, 54);  // JPEG inside
    b.u32(0);
    cases.push_back({"unsupported compression", b.data()});
  }
  {
    Bytes b = Header(1, 1, 7, 0, 54);
    b.u32(0);
    cases.push_back({"odd depth", b.data()});
  }
  {
    Bytes b;
    b.u8('B').u8('M').u32(0).u32(0).u32(54).u32(20).u32(1).u32(1).u32(0).u32(0).u32(0);
    cases.push_back({"unknown header size", b.data()});
  }
  return cases;
}

TEST(BmpRead, DamagedFilesAreRefusedWhole) {
  for (const DamagedCase& c : DamagedFiles()) {
    DibImage img;
    img.width = 9;  // stale content must not survive a failed read
    std::string error;
    EXPECT_FALSE(ReadBmp(c.bytes.data(), c.bytes.size(), img, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_TRUE(img.Empty()) << c.name;
  }
}

// A file of a kilobyte declaring a picture of 64 MB is refused before the
// picture's memory is taken (and cleared): the pixels it lacks, or an RLE
// stream without its end, are found first.
TEST(BmpRead, ASmallFileDeclaringAHugePictureIsRefusedWithoutItsMemory) {
  struct Case {
    const char* name;
    DWORD compression;
  };
  const Case cases[] = {{"uncompressed rows cut short", 0}, {"RLE8 without its end mark", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = Header(32767, 2048, 8, c.compression, 54 + 4, 1);
    b.u32(0);
    for (int i = 0; i < 480; ++i) b.u8(2).u8(7);  // runs of two pixels, no end
    const std::vector<uint8_t> file = b.data();
    ASSERT_LT(file.size(), 1100u);
    DibImage img;
    EXPECT_FALSE(ReadBmp(file.data(), file.size(), img));
    const long grownKb = testsupport::PeakMemoryGrowthKb([&] {
      DibImage refused;
      ReadBmp(file.data(), file.size(), refused);
    });
    ASSERT_GE(grownKb, 0);
    EXPECT_LT(grownKb, 16 * 1024) << "the refused picture took " << grownKb << " KB";
  }
  // A whole RLE stream of that size is a picture: it is read.
  Bytes whole = Header(32767, 2048, 8, 1, 54 + 4, 1);
  whole.u32(0).u8(2).u8(0).u8(0).u8(1);
  DibImage img;
  ASSERT_TRUE(ReadBmp(whole.data().data(), whole.data().size(), img));
  EXPECT_EQ(img.width, 32767);
  EXPECT_EQ(img.height, 2048);
}

TEST(BmpRead, EveryTruncationOfAGoodFileFailsCleanly) {
  // The last row's padding byte may be missing; anything shorter is damaged.
  const std::vector<BYTE> good = WriteBmp(Picture(8));
  for (size_t n = 0; n + 1 < good.size(); ++n) {
    DibImage img;
    EXPECT_FALSE(ReadBmp(good.data(), n, img)) << n;
  }
}

TEST(BmpRead, FilesByWindowsPath) {
  testsupport::ScopedTempDir dir;
  testsupport::WriteHostFile(dir.path() + "/bmp/Pic.bmp", WriteBmp(Picture(24)));
  DibImage img;
  EXPECT_TRUE(LoadBmpFile("bmp\\pic.BMP", img));
  EXPECT_EQ(img.width, 3);
  EXPECT_FALSE(LoadBmpFile("bmp\\missing.bmp", img));
  EXPECT_FALSE(LoadBmpFile("", img));
}

}  // namespace
