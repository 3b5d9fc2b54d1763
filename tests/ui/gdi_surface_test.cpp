// The GDI surface: BMP loading at 8, 24 and 32 bits with reduction,
// mirroring and masks, damaged files, transparent copies and the grid.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/msgbox.h"
#include "tests/support/temp_dir.h"
#include "ui/controls/gdi_surface.h"

namespace {

using Pixel = std::function<std::uint32_t(int x, int y)>;  // 0xRRGGBB, or an index at 8 bits

// A bottom-up BMP with four-byte row padding; 8-bit files carry a colour
// table of their own that the loader must ignore.
std::vector<std::uint8_t> MakeBmp(int width, int height, int bits, const Pixel& pixel) {
  // Bytes per pixel are 1, 3 or 4; the stride then rounds each row up to a multiple of four, e.g.
  // width 5 at 24 bits is 15 bytes and (15 + 3) & ~3 = 16, and width 65 at 8 bits gives 68.
  const int bpp = bits / 8;
  const int stride = (width * bpp + 3) & ~3;
  // An 8-bit file gets 256 four-byte colour entries, 1024 bytes, placed between the headers and
  // the pixels.
  const int table = bits == 8 ? 1024 : 0;
  testsupport::Bytes b;
  // File header: signature, total size, the two reserved halves written as one zero word, then the
  // pixel offset, which is 54 (the 14-byte file header plus the 40-byte info header) plus the
  // table.
  b.u8('B').u8('M').u32(static_cast<uint32_t>(54 + table + stride * height)).u32(0).u32(static_cast<uint32_t>(54 + table));
  // Info header: width, a positive height (which makes the file bottom-up), one plane, the bit
  // count, no compression, then image size, resolutions and colour counts all zero.
  b.u32(40).i32(width).i32(height).u16(1).u16(static_cast<uint16_t>(bits)).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
  for (int i = 0; i < table / 4; ++i) b.u8(0x12).u8(0x34).u8(0x56).u8(0);
  // File row 0 holds y = height - 1, so a loader that turns the picture top-down must give back
  // Coded(x, y) at (x, y).
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = pixel(x, y);
      if (bits == 8) {
        // At 8 bits the low byte of the value is the index itself.
        b.u8(static_cast<uint8_t>(v));
      } else {
        // Stored blue, green, red, so 0x102030 goes out as 0x30, 0x20, 0x10.
        b.u8(v & 0xFF).u8((v >> 8) & 0xFF).u8((v >> 16) & 0xFF);
        // The fourth byte at 32 bits is filler; At never reads it.
        if (bits == 32) b.u8(0x7F);
      }
    }
    for (int p = width * bpp; p < stride; ++p) b.u8(0);
  }
  return b.data();
}

// Reads the pixel at (x, y) using the surface's pitch and bytes per pixel, with rows counted from
// the top; one byte per pixel returns the index, and otherwise 0xRRGGBB is rebuilt from the first
// three bytes.
std::uint32_t At(const std::uint8_t* pixels, const cGdiSurface& s, int x, int y) {
  const std::uint8_t* p = pixels + static_cast<size_t>(s.Pitch()) * y + static_cast<size_t>(x) * s.BytesPerPixel();
  if (s.BytesPerPixel() == 1) return *p;
  return (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
}

std::vector<std::string> g_boxes;
// Records each message box text and answers OK, so failed loads show no real box and tests can
// count and match the messages.
int CaptureBox(const char* text, const char*, UINT) {
  g_boxes.emplace_back(text);
  return IDOK;
}

class GdiSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_boxes.clear();
    SetMessageBoxHandler(CaptureBox);
    // Entry i gets i in its first field and 255 - i in its second; the colour-table check reads
    // entry 40 back as blue 40 and green 215.
    for (int i = 0; i < 256; ++i)
      g_EditorPalette[i] = EditorPaletteEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, 0};
    const std::uint8_t magenta[3] = {255, 0, 255};
    // Magenta is the transparent colour; at 8 bits index 0 is transparent and 15 is used for
    // opaque mask pixels.
    SetTransColor(magenta);
    g_nTransIndex = 0;
    g_nOpaqueIndex = 15;
  }
  void TearDown() override { SetMessageBoxHandler(nullptr); }
  // Returns only the bare name, not the joined path, and the loads that follow pass that name.
  std::string Write(const char* name, const std::vector<std::uint8_t>& bytes) {
    testsupport::WriteHostFile(dir_.path() + "/" + name, bytes);
    return name;
  }
  testsupport::ScopedTempDir dir_;
};

// A picture whose every pixel tells where it came from.
std::uint32_t Coded(int x, int y) { return static_cast<std::uint32_t>((x << 8) | y | 0x010000); }

TEST_F(GdiSurfaceTest, LoadsEachDepthTopDown) {
  for (int bits : {24, 32}) {
    cGdiSurface s;
    // The third argument asks for a mask and the fourth and fifth give the cell size to mirror, as
    // the later tests show; here all three are 0.
    ASSERT_TRUE(s.LoadBitmapFile(Write("p.bmp", MakeBmp(5, 3, bits, Coded)).c_str(), 0, 0, 0, 0, 1, 0, 0)) << bits;
    EXPECT_EQ(s.m_nWidth, 5);
    EXPECT_EQ(s.m_nHeight, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(At(s.m_lpPixels, s, x, y), Coded(x, y)) << bits << " " << x << "," << y;
  }
  cGdiSurface s8;
  // The largest index is 5 * 40 + 1 = 201, so no value wraps in the byte.
  ASSERT_TRUE(s8.LoadBitmapFile(Write("p8.bmp", MakeBmp(6, 2, 8, [](int x, int y) { return x * 40 + y; })).c_str(), 0,
                                0, 0, 0, 1, 0, 0));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(At(s8.m_lpPixels, s8, x, y), static_cast<uint32_t>(x * 40 + y));
  // Shown with the editor palette, whose entries 0 and 255 are black and white.
  RGBQUAD colours[256];
  // The colour table is read back through the surface's device context to check which palette it
  // holds.
  ASSERT_EQ(GetDIBColorTable(s8.m_hDC, 0, 256, colours), 256u);
  // SetUp gave entries 0 and 255 the values {0, 255, 7} and {255, 0, 7}, so black and white here
  // must come from the surface itself.
  EXPECT_EQ(colours[0].rgbBlue | colours[0].rgbGreen | colours[0].rgbRed, 0);
  EXPECT_EQ(colours[255].rgbBlue & colours[255].rgbGreen & colours[255].rgbRed, 255);
  EXPECT_EQ(colours[40].rgbBlue, 40);
  EXPECT_EQ(colours[40].rgbGreen, 215);
  // A successful load shows no box.
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(GdiSurfaceTest, MirrorsCells) {
  struct Case {
    int cellW, cellH;
    int x, y;        // a pixel of the result
    int fromX, fromY;  // where it came from
  };
  // Each cell is flipped within itself: with 32-wide cells, x 40 is 8 into the cell starting at
  // 32, so it comes from 32 + 31 - 8 = 55; a cell height of 16 flips rows likewise (y 16 from 31),
  // and a zero size leaves that axis alone.
  const Case cases[] = {
      {32, 0, 0, 0, 31, 0},  {32, 0, 32, 5, 63, 5},  {32, 0, 40, 31, 55, 31},
      {32, 32, 0, 0, 31, 31}, {32, 32, 33, 1, 62, 30},
      {0, 16, 3, 0, 3, 15},  {0, 16, 3, 16, 3, 31},
      {0, 0, 7, 9, 7, 9},
  };
  const std::string path = Write("m.bmp", MakeBmp(64, 32, 24, Coded));
  // Palette sheets alike: each index tells where it came from (x + 64 y
  // folded into a byte, every pixel of a 16 x 16 cell its own).
  const auto index = [](int x, int y) { return static_cast<std::uint32_t>((x % 16) + 16 * (y % 16)); };
  const std::string path8 = Write("m8.bmp", MakeBmp(64, 32, 8, index));
  for (const Case& c : cases) {
    cGdiSurface s;
    // Loaded afresh per case, since the cell size is a load argument.
    ASSERT_TRUE(s.LoadBitmapFile(path.c_str(), 0, 0, c.cellW, c.cellH, 1, 0, 0));
    EXPECT_EQ(At(s.m_lpPixels, s, c.x, c.y), Coded(c.fromX, c.fromY)) << c.cellW << "x" << c.cellH << " " << c.x;
    cGdiSurface s8;
    ASSERT_TRUE(s8.LoadBitmapFile(path8.c_str(), 0, 0, c.cellW, c.cellH, 1, 0, 0));
    EXPECT_EQ(At(s8.m_lpPixels, s8, c.x, c.y), index(c.fromX, c.fromY)) << "8 bits " << c.cellW << "x" << c.cellH;
  }
}

TEST_F(GdiSurfaceTest, ReducesByAnIntegerFactor) {
  cGdiSurface s;
  const std::string path = Write("r.bmp", MakeBmp(65, 64, 8, [](int x, int y) { return (x * 3 + y * 7) & 0xFF; }));
  // Factor 2 halves 65 x 64 to 32 x 32 (65 / 2 truncates) and the 32-pixel cell width to 16.
  ASSERT_TRUE(s.LoadBitmapFile(path.c_str(), 0, 0, 32, 0, 2, 2, 0));
  EXPECT_EQ(s.m_nWidth, 32);
  EXPECT_EQ(s.m_nHeight, 32);
  EXPECT_EQ(s.m_nCellWidth, 16);
  // Cells of 16 are mirrored after the reduction: x of the result = 15 - x'.
  for (int y : {0, 5, 31})
    for (int x : {0, 7, 15, 16, 31}) {
      const int xr = (x / 16) * 16 + 15 - x % 16;
      // Result pixels come from source column 2 xr + 1 and row 2 y; for x 0, y 5: xr 15, source
      // (31, 10), (93 + 70) & 0xFF = 163.
      EXPECT_EQ(At(s.m_lpPixels, s, x, y), static_cast<uint32_t>(((xr * 2 + 1) * 3 + y * 2 * 7) & 0xFF)) << x << "," << y;
    }
}

TEST_F(GdiSurfaceTest, MasksFromTheTransparentColour) {
  // Only column 1 is magenta, the transparent colour from SetUp.
  const Pixel twoColour = [](int x, int) { return x == 1 ? 0xFF00FFu : 0x102030u; };
  for (int bits : {24, 32}) {
    for (int mask : {0, 1}) {
      cGdiSurface s;
      ASSERT_TRUE(s.LoadBitmapFile(Write("k.bmp", MakeBmp(4, 2, bits, twoColour)).c_str(), 0, mask, 0, 0, 1, 0, 0));
      // Transparent pixels are black in the picture, with or without a mask.
      EXPECT_EQ(At(s.m_lpPixels, s, 1, 0), 0u);
      EXPECT_EQ(At(s.m_lpPixels, s, 0, 0), 0x102030u);
      if (mask) {
        // The mask is white where the picture was transparent and black where opaque; row 1 is
        // checked because the pattern ignores y.
        EXPECT_EQ(At(s.m_lpMaskPixels, s, 1, 1), 0xFFFFFFu);
        EXPECT_EQ(At(s.m_lpMaskPixels, s, 2, 1), 0u);
      } else {
        EXPECT_EQ(s.m_lpMaskPixels, nullptr);
      }
    }
  }
  cGdiSurface s8;
  // At 8 bits transparency goes by index: column 2 holds g_nTransIndex, 0.
  ASSERT_TRUE(s8.LoadBitmapFile(Write("k8.bmp", MakeBmp(4, 1, 8, [](int x, int) { return x == 2 ? 0u : 9u; })).c_str(),
                                0, 1, 0, 0, 1, 0, 0));
  // The 8-bit mask stores 255 for transparent pixels and g_nOpaqueIndex, 15, for opaque ones.
  EXPECT_EQ(At(s8.m_lpMaskPixels, s8, 2, 0), 255u);
  EXPECT_EQ(At(s8.m_lpMaskPixels, s8, 0, 0), 15u);
  EXPECT_EQ(At(s8.m_lpPixels, s8, 0, 0), 9u);  // 8-bit pictures keep their indices
}

TEST_F(GdiSurfaceTest, TransparentCopyKeepsTheDestinationUnderTransparentPixels) {
  cGdiSurface sprite, back;
  // Odd columns are magenta, even ones green, and the third argument asks for a mask.
  ASSERT_TRUE(sprite.LoadBitmapFile(
      Write("s.bmp", MakeBmp(4, 1, 32, [](int x, int) { return x % 2 ? 0xFF00FFu : 0x00FF00u; })).c_str(), 0, 1, 0, 0,
      1, 0, 0));
  ASSERT_TRUE(back.LoadBitmapFile("E", 32, 0, 0, 0, 1, 0, 0) == false);  // the short form has no "E" size
  // Path "E" with a depth and size makes a blank surface instead of reading a file.
  BMP_LOAD_PARAM empty{};
  std::snprintf(empty.path, sizeof empty.path, "E");
  empty.depth = 32;
  empty.width = 4;
  empty.height = 1;
  ASSERT_TRUE(back.LoadBitmapFile(empty));
  EXPECT_EQ(At(back.m_lpPixels, back, 3, 0), 0xFFFFFFu);  // made white
  back.Clear(RGB(0x40, 0x50, 0x60));
  EXPECT_EQ(At(back.m_lpPixels, back, 3, 0), 0x405060u);
  // Last argument 0: a masked copy, so green column 0 lands while magenta column 1 leaves the
  // background 0x405060.
  back.Blt(0, 0, 4, 1, sprite, 0, 0, 0);
  EXPECT_EQ(At(back.m_lpPixels, back, 0, 0), 0x00FF00u);
  EXPECT_EQ(At(back.m_lpPixels, back, 1, 0), 0x405060u);
  back.Blt(0, 0, 4, 1, sprite, 0, 0, 1);  // opaque: a plain copy
  // The plain copy writes the sprite's blacked-out transparent pixel over the background.
  EXPECT_EQ(At(back.m_lpPixels, back, 1, 0), 0u);
}

TEST_F(GdiSurfaceTest, RefusesOtherDepthsAndDamagedFiles) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;  // the start of the box's text
  };
  std::vector<std::uint8_t> bits16 = MakeBmp(2, 2, 24, Coded);
  // Byte 28 is the low byte of the bit count (offset 14 + 14), so this file claims 16 bits.
  bits16[28] = 16;
  std::vector<std::uint8_t> truncated = MakeBmp(8, 8, 24, Coded);
  truncated.resize(truncated.size() - 10);
  std::vector<std::uint8_t> huge = MakeBmp(2, 2, 24, Coded);
  // Byte 21 is the top byte of the width, which starts at offset 18.
  huge[21] = 0x7F;  // width far beyond the file
  std::vector<std::uint8_t> topDown = MakeBmp(2, 2, 24, Coded);
  // Byte 25 is the top byte of the height at offset 22; 0xFF there makes it negative.
  topDown[25] = 0xFF;  // negative height
  std::vector<std::uint8_t> badOffset = MakeBmp(2, 2, 8, Coded);
  // Byte 13 is the top byte of the pixel offset at 10, which moves the pixel data past the end of
  // the file.
  badOffset[13] = 0x7F;
  // The unsupported depth gets a different message from the damaged files; the last file is three
  // bytes long.
  const Case cases[] = {
      {"d16.bmp", bits16, "d16.bmp の読み込みに失敗しました！"},
      {"dt.bmp", truncated, "dt.bmp が読み込めません！"},
      {"dh.bmp", huge, "dh.bmp が読み込めません！"},
      {"dd.bmp", topDown, "dd.bmp が読み込めません！"},
      {"do.bmp", badOffset, "do.bmp が読み込めません！"},
      {"dz.bmp", {'B', 'M', 1}, "dz.bmp が読み込めません！"},
  };
  for (const Case& c : cases) {
    g_boxes.clear();
    cGdiSurface s;
    EXPECT_FALSE(s.LoadBitmapFile(Write(c.name, c.bytes).c_str(), 0, 1, 0, 0, 1, 0, 0)) << c.name;
    // A failed load leaves no device context.
    EXPECT_EQ(s.m_hDC, nullptr);
    ASSERT_EQ(g_boxes.size(), 1u) << c.name;
    // rfind with position 0 equals 0 only when the box text starts with the expected message.
    EXPECT_EQ(g_boxes[0].rfind(c.message, 0), 0u) << g_boxes[0];
  }
  g_boxes.clear();
  cGdiSurface s;
  EXPECT_FALSE(s.LoadBitmapFile("missing.bmp", 0, 0, 0, 0, 1, 0, 0));
  EXPECT_EQ(g_boxes.size(), 1u);
  EXPECT_FALSE(s.LoadBitmapFile("", 0, 0, 0, 0, 1, 0, 0));  // nothing to load, nothing said
  EXPECT_EQ(g_boxes.size(), 1u);
}

TEST_F(GdiSurfaceTest, GridLinesAndBorders) {
  BMP_LOAD_PARAM empty{};
  std::snprintf(empty.path, sizeof empty.path, "E");
  empty.depth = 32;
  empty.width = 70;
  empty.height = 70;
  cGdiSurface s;
  ASSERT_TRUE(s.LoadBitmapFile(empty));
  s.Clear(RGB(0, 0, 0));
  // Lines fall every 32 pixels from 0 and on both 63 and 64, the last column inside the area and
  // the first outside it; 65 stays black, which is why the surface is 70 wide.
  s.DrawGrid(0, 0, 64, 64, 32, 32, RGB(255, 255, 255));
  for (int x : {0, 32, 63, 64}) EXPECT_EQ(At(s.m_lpPixels, s, x, 10), 0xFFFFFFu) << x;
  for (int x : {1, 31, 62, 65}) EXPECT_EQ(At(s.m_lpPixels, s, x, 10), 0u) << x;
  for (int y : {0, 32, 63, 64}) EXPECT_EQ(At(s.m_lpPixels, s, 10, y), 0xFFFFFFu) << y;
  // The pen made for the grid is released again.
  EXPECT_EQ(s.m_hPen, nullptr);
}

TEST_F(GdiSurfaceTest, ReadsThePaletteOfABmp) {
  std::vector<std::uint8_t> bytes = MakeBmp(2, 2, 8, [](int, int) { return 1u; });
  // Byte 54 + 4i is the blue byte of entry i; green and red stay 0x34 and 0x56 from MakeBmp.
  for (int i = 0; i < 256; ++i) bytes[54 + i * 4] = static_cast<uint8_t>(i ^ 0x55);
  ASSERT_TRUE(LoadEditorPalette(Write("pal.bmp", bytes).c_str()));
  EXPECT_EQ(g_EditorPalette[3].blue, 3 ^ 0x55);
  // Given in the file's byte order, this matches entry 9 exactly, so the transparent index becomes
  // 9.
  const std::uint8_t colour[3] = {static_cast<uint8_t>(9 ^ 0x55), 0x34, 0x56};
  SetPaletteTransColor(colour);
  EXPECT_EQ(g_nTransIndex, 9);
  const std::uint8_t absent[3] = {1, 2, 3};
  // No entry holds these bytes, so the lookup finds nothing.
  SetPaletteMaskColor(absent);
  EXPECT_EQ(g_nOpaqueIndex, 15);  // unchanged
  EXPECT_FALSE(LoadEditorPalette("nothing.bmp"));
}

}  // namespace

#include "media/animator.h"

namespace {
TEST(FrameAnimatorPreview, AssignSequencesReplacesAndRestarts) {
  cFrameAnimator animator;
  cVector<cVector<FrameStep>> first(2);
  first[0].push_back(FrameStep{1, 2, 0});
  first[1].push_back(FrameStep{5, 1, 0});
  // The first set is replaced, and the position moved here must be reset.
  animator.AssignSequences(first);
  animator.m_nSequence = 1;
  animator.m_nCounter = 3;
  cVector<cVector<FrameStep>> preview(1);
  preview[0].push_back(FrameStep{7, 2, 1});
  preview[0].push_back(FrameStep{kAnimRestart, 0, 0});
  animator.AssignSequences(preview);
  ASSERT_EQ(animator.m_vecSequences.size(), 1u);
  ASSERT_EQ(animator.m_vecSequences[0].size(), 2u);
  EXPECT_EQ(animator.m_vecSequences[0][0].value, 7);
  EXPECT_EQ(animator.m_vecSequences[0][0].locked, 1);
  EXPECT_EQ(animator.m_nSequence, 0);
  EXPECT_EQ(animator.m_nStep, 0);
  EXPECT_EQ(animator.m_nCounter, 0);
  // Sequence, step and counter go back to 0, so the value is the first step's 7.
  EXPECT_EQ(animator.GetValue(), 7);
}
}  // namespace
