// The default colour table picture gives the drawing layer exactly the
// colours of its colour table, in both drawing personalities: the entries
// the screens use (16 the screen clear, 240 frames, 241 text, the ranges in
// between) all come from the picture's pixels.
#include <gtest/gtest.h>

#include "platform/gfx/bmp.h"
#include "tests/game/front_end_fixture.h"

namespace {

class DefaultPaletteTest : public frontend::FrontEndTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    m_nUseD3D = GetParam();
    FrontEndTest::SetUp();
  }
};

TEST_P(DefaultPaletteTest, EveryEntryIsTheColourTablesOwn) {
  DibImage img;
  ASSERT_TRUE(LoadBmpFile("bmp\\plt\\Palette.bmp", img));
  ASSERT_EQ(img.bitsPerPixel, 8);
  ASSERT_EQ(img.colors.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD q = img.colors[static_cast<size_t>(i)];
    const PALETTEENTRY e = g_BasePalette[i];
    EXPECT_EQ((std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue,
              (std::uint32_t{q.rgbRed} << 16) | (std::uint32_t{q.rgbGreen} << 8) | q.rgbBlue)
        << "entry " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Personalities, DefaultPaletteTest, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "Direct3D" : "DirectDraw"; });

}  // namespace
