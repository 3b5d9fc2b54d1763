// The default content in assets/content/: what the tool makes now, byte for
// byte, and readable by the game's own loaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/system.h"
#include "game/systemini.h"
#include "media/midi.h"
#include "media/sound.h"
#include "platform/audio/vox.h"
#include "platform/gfx/bmp.h"
#include "tests/support/temp_dir.h"
#include "tools/default_content.h"
#include "tools/default_content_draw.h"

namespace {

const std::filesystem::path kCheckedIn = std::filesystem::path(MIRELUNE_SOURCE_DIR) / "assets" / "content";

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The content made afresh into a temporary folder, which is the current
// folder while the test runs (the loaders take project-relative paths).
class DefaultContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(content::WriteDefaultContent(dir_.path(), error)) << error;
  }
  std::vector<uint8_t> Fresh(const std::string& relative) { return testsupport::ReadHostFile(dir_.path() + "/" + relative); }
  static std::string WindowsPath(std::string relative) {
    std::replace(relative.begin(), relative.end(), '/', '\\');
    return relative;
  }
  DibImage Picture(const std::string& relative) {
    DibImage image;
    const std::vector<uint8_t> bytes = Fresh(relative);
    std::string error;
    EXPECT_TRUE(ReadBmp(bytes.data(), bytes.size(), image, &error)) << relative << ": " << error;
    return image;
  }
  testsupport::ScopedTempDir dir_;
};

TEST_F(DefaultContentTest, CheckedInFilesAreWhatTheToolMakes) {
  std::set<std::string> expected;
  for (const std::string& relative : content::DefaultContentFiles()) {
    expected.insert(relative);
    const std::filesystem::path stored = kCheckedIn / relative;
    ASSERT_TRUE(std::filesystem::is_regular_file(stored)) << relative << " is not checked in";
    if (content::IsEncoderDependent(relative)) continue;
    EXPECT_TRUE(testsupport::ReadHostFile(stored.string()) == Fresh(relative))
        << relative << " differs from the tool's output; run make_default_content assets/content";
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kCheckedIn)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = std::filesystem::relative(entry.path(), kCheckedIn).generic_string();
    EXPECT_TRUE(expected.count(relative)) << relative << " is checked in but not made by the tool";
  }
}

TEST_F(DefaultContentTest, PicturesAreEightBitOnTheSharedColourTable) {
  const DibImage palette = Picture("bmp/plt/Palette.bmp");
  ASSERT_EQ(palette.bitsPerPixel, 8);
  ASSERT_EQ(palette.colors.size(), 256u);
  auto rgb = [&](int n) {
    const RGBQUAD& c = palette.colors[static_cast<size_t>(n)];
    return (c.rgbRed << 16) | (c.rgbGreen << 8) | c.rgbBlue;
  };
  EXPECT_EQ(rgb(0), 0x000000);     // the transparent colour
  EXPECT_EQ(rgb(241), 0xFFFFFF);   // text
  EXPECT_NE(rgb(240), 0x000000);   // frames
  EXPECT_NE(rgb(16), rgb(241));    // screen clear is dark
  EXPECT_LT(palette.colors[16].rgbRed + palette.colors[16].rgbGreen + palette.colors[16].rgbBlue, 128);
  // The transparent colour's marker pixels.
  EXPECT_EQ(palette.PixelIndex(0, 0), 0);
  EXPECT_EQ(palette.PixelIndex(0, 8), 0);
  // The cycling groups hold distinct colours to rotate.
  for (int g = 0; g < 8; ++g) EXPECT_NE(rgb(208 + 4 * g), rgb(209 + 4 * g)) << "group " << g;

  for (const std::string& relative : content::DefaultContentFiles()) {
    if (!EndsWith(relative, ".bmp")) continue;
    const DibImage image = Picture(relative);
    EXPECT_EQ(image.bitsPerPixel, 8) << relative;
    EXPECT_TRUE(image.colors.size() == palette.colors.size() &&
                std::equal(image.colors.begin(), image.colors.end(), palette.colors.begin(),
                           [](const RGBQUAD& a, const RGBQUAD& b) {
                             return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
                           }))
        << relative;
  }
}

// Whether any pixel of the rectangle is drawn (not the transparent colour).
bool Drawn(const DibImage& image, int x, int y, int w, int h) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (image.PixelIndex(i, j) != 0) return true;
  return false;
}

TEST_F(DefaultContentTest, CellsTheScenesUseAreDrawn) {
  struct Cell {
    const char* file;
    int x, y, w, h;
  };
  const Cell cells[] = {
      {"bmp/Accessory.bmp", 0, 0, 32, 32},    // menu cursor
      {"bmp/Accessory.bmp", 64, 0, 16, 16},   // small cursor
      {"bmp/Accessory.bmp", 80, 0, 16, 16},   // chosen-row marker
      {"bmp/Accessory.bmp", 96, 0, 32, 32},   // clear mark
      {"bmp/Accessory.bmp", 64, 16, 16, 16},  // scroll thumb
      {"bmp/Accessory.bmp", 80, 16, 16, 16},  // scroll track
      {"bmp/Accessory.bmp", 0, 48, 16, 16},   // lives icon
      {"bmp/Accessory.bmp", 16, 48, 16, 16},  // marker
      {"bmp/Accessory.bmp", 0, 64, 32, 32},   {"bmp/Accessory.bmp", 32, 64, 32, 32},  // hero on the map
      {"bmp/Accessory.bmp", 64, 64, 32, 32},  {"bmp/Accessory.bmp", 96, 64, 32, 32},
      {"bmp/Accessory.bmp", 0, 96, 32, 32},   {"bmp/Accessory.bmp", 32, 96, 32, 32},
      {"bmp/Accessory.bmp", 64, 96, 32, 32},  {"bmp/Accessory.bmp", 96, 96, 32, 32},
      {"bmp/Accessory.bmp", 0, 128, 50, 16},  {"bmp/Accessory.bmp", 64, 128, 50, 16},  // gauge frames
      {"bmp/Accessory.bmp", 0, 144, 50, 16},  {"bmp/Accessory.bmp", 0, 160, 50, 16},   // gauge fills
      {"bmp/Accessory.bmp", 64, 144, 50, 16}, {"bmp/Accessory.bmp", 64, 160, 50, 16},
      {"bmp/Word.bmp", 0, 0, 128, 32},        // stage caption
      {"bmp/Word.bmp", 0, 32, 128, 32},       // replay caption
      {"bmp/Word.bmp", 160, 0, 80, 32},       // second caption
      {"bmp/Word.bmp", 0, 64, 128, 32},       // clear caption
      {"bmp/Word.bmp", 0, 96, 144, 32},       // game-over caption
      // Graphic sheets: cells counted down columns of 15 (characters a row each).
      {"bmp/Block.bmp", 0, 32, 32, 32},       // block 1
      {"bmp/Block.bmp", 224, 448, 32, 32},    // block 119, the last
      {"bmp/Character1.bmp", 0, 32, 192, 32}, // the hero's six frames (graphic 1)
      {"bmp/Character1.bmp", 0, 256, 128, 32},  // the boss (graphic 8)
      {"bmp/Item.bmp", 0, 32, 64, 32},        // item 1, both frames
      {"bmp/Item_Mini.bmp", 0, 16, 16, 16},   // item 1 at half size
      {"bmp/Shot.bmp", 0, 0, 32, 16},         // shot 0, both frames
      {"bmp/Shot.bmp", 32, 0, 32, 16},        // shot 30, a sword swing
      {"bmp/Mark.bmp", 0, 32, 32, 32},        // mark 1
  };
  for (const Cell& c : cells) {
    const DibImage image = Picture(c.file);
    ASSERT_LE(c.x + c.w, image.width) << c.file;
    ASSERT_LE(c.y + c.h, image.height) << c.file;
    EXPECT_TRUE(Drawn(image, c.x, c.y, c.w, c.h)) << c.file << " (" << c.x << ", " << c.y << ")";
  }
  const DibImage accessory = Picture("bmp/Accessory.bmp");
  for (int k = 0; k < 16; ++k) EXPECT_TRUE(Drawn(accessory, 16 * k, 32, 16, 16)) << "item symbol " << k;
  const DibImage word = Picture("bmp/Word.bmp");
  for (int d = 0; d < 10; ++d) {
    EXPECT_TRUE(Drawn(word, 32 * d, 128, 32, 32)) << "digit " << d;
    EXPECT_TRUE(Drawn(word, 32 * d, 160, 32, 32)) << "time digit " << d;
  }
  // World-map chips sit five to a row; every event has both its pictures.
  const DibImage chips = Picture("bmp/WorldMapChip.bmp");
  EXPECT_EQ(chips.width, 160);
  const DibImage events = Picture("bmp/WorldEvent.bmp");
  EXPECT_EQ(events.width, 64);
  for (int g = 0; g < events.height / 32; ++g) {
    EXPECT_TRUE(Drawn(events, 0, 32 * g, 32, 32)) << "event " << g;
    EXPECT_TRUE(Drawn(events, 32, 32 * g, 32, 32)) << "cleared event " << g;
  }
  // Full-screen pictures; the box picture too, since every box (up to the
  // whole screen) shows its top-left part.
  for (const char* file : {"bmp/Title.bmp", "bmp/Loading.bmp", "bmp/WorldBack.bmp", "bmp/back/Sky.bmp", "bmp/Window.bmp"}) {
    const DibImage image = Picture(file);
    EXPECT_EQ(image.width, 640) << file;
    EXPECT_EQ(image.height, 480) << file;
  }
  // The stage background repeats without a seam: its last column continues
  // into its first (the same colour in all but a few rows).
  const DibImage sky = Picture("bmp/back/Sky.bmp");
  int seam = 0;
  for (int y = 0; y < sky.height; ++y) seam += sky.PixelIndex(0, y) != sky.PixelIndex(sky.width - 1, y) ? 1 : 0;
  EXPECT_LE(seam, 4);
  // Boxes are opaque: no pixel of the box picture is the transparent colour.
  const DibImage window = Picture("bmp/Window.bmp");
  int clear = 0;
  for (int y = 0; y < window.height; ++y)
    for (int x = 0; x < window.width; ++x) clear += window.PixelIndex(x, y) == 0 ? 1 : 0;
  EXPECT_EQ(clear, 0);
  const DibImage status = Picture("bmp/StatusWindow.bmp");
  EXPECT_EQ(status.width, 640);
  EXPECT_EQ(status.height, 20);
  // Seven image-menu bands of 32 pixels.
  const DibImage modes = Picture("bmp/GameMode.bmp");
  EXPECT_EQ(modes.height, 7 * 32);
  for (int k = 0; k < 7; ++k) EXPECT_TRUE(Drawn(modes, 0, 32 * k, modes.width, 32)) << "band " << k;
}

// The story slot list opens over the title picture at (160, 160), 320 x 160:
// the logo (its face and its shadow) lies wholly above it, so no letter is
// cut by the list.
TEST_F(DefaultContentTest, TheTitleLogoStaysAboveTheSlotList) {
  const DibImage title = Picture("bmp/Title.bmp");
  for (const std::uint8_t colour : {content::RampColour(content::kRampYellow, 8),
                                    content::RampColour(content::kRampOrange, 2)}) {
    SCOPED_TRACE(static_cast<int>(colour));
    int above = 0, behind = 0;
    for (int y = 0; y < title.height; ++y)
      for (int x = 0; x < title.width; ++x)
        if (title.PixelIndex(x, y) == colour) ++(y < 160 ? above : behind);
    EXPECT_GT(above, 1000);
    EXPECT_EQ(behind, 0);
  }
}

TEST_F(DefaultContentTest, SoundsLoadThroughTheWaveReader) {
  int count = 0;
  for (const std::string& relative : content::DefaultContentFiles()) {
    if (!EndsWith(relative, ".wav")) continue;
    WAVEDATA wave{};
    ASSERT_TRUE(LoadWaveFile(WindowsPath(relative).c_str(), &wave)) << relative;
    EXPECT_EQ(wave.wfx.nSamplesPerSec, 22050u) << relative;
    EXPECT_EQ(wave.wfx.wBitsPerSample, 8) << relative;
    EXPECT_EQ(wave.wfx.nChannels, 1) << relative;
    EXPECT_GT(wave.dwSize, 0u) << relative;
    FreeWaveData(&wave);
    ++count;
  }
  EXPECT_GE(count, kSystemSoundCount);
}

TEST_F(DefaultContentTest, MusicOpensInBothPlayers) {
  int songs = 0;
  for (const std::string& relative : content::DefaultContentFiles()) {
    if (!EndsWith(relative, ".mid")) continue;
    const std::vector<uint8_t> bytes = Fresh(relative);
    EXPECT_FALSE(ParseSmfHeader(bytes.data(), bytes.size(), relative.c_str()).empty()) << relative;
    ++songs;
  }
  EXPECT_GE(songs, 3);
  EXPECT_FALSE(Fresh("bgm/Title.mid").empty());
  IVox* vox = CreateVox();
  ASSERT_NE(vox, nullptr);
  EXPECT_TRUE(vox->Load("bgm\\Title.ogg"));
  vox->Release();
  vox->Delete();
}

TEST_F(DefaultContentTest, SystemIniIsAcceptedWithItsValues) {
  cEdSystem system;
  system.SetDefault();
  SYSTEMINIDATA ini{};
  SetSystemIniDefaults(ini, system.m_vIniKeys);
  ASSERT_TRUE(ReadSystemIni("System.ini", ini, system.m_vIniKeys));
  EXPECT_EQ(ini.Direct3D, 1);
  EXPECT_EQ(ini.WindowMode, 1);
  EXPECT_EQ(ini.Bpp, 0);
  EXPECT_EQ(ini.VSync, 2);
  EXPECT_EQ(ini.DD_FontCache, 1);
  EXPECT_EQ(ini.ShowFps, 0);
  EXPECT_EQ(ini.English, 0);
  EXPECT_EQ(ini.Midi_DirectMusic, 1);
  EXPECT_STREQ(ini.FreeStage, "");
  const std::vector<uint8_t> bytes = Fresh("System.ini");
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_TRUE(EndsWith(text, "Exit\r\n"));
}

}  // namespace
