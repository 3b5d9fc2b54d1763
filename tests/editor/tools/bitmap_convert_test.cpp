// The bitmap converter: pixels and palettes of converted pictures, pictures
// it refuses, files written in place and elsewhere, output paths, the
// closing message and the rules of its file list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/editconfig.h"
#include "editor/tools/bitmap_convert.h"
#include "platform/fs/files.h"
#include "platform/gfx/bmp.h"
#include "tests/editor/tools/bitmap_fixture.h"
#include "tests/support/memory_growth.h"
#include "tests/support/temp_dir.h"

using namespace convfix;

namespace {

cConvertPalettes MakePalettes() {
  const Palettes p = TestPalettes();
  cConvertPalettes out;
  std::memcpy(out.m_First, p.first.data(), sizeof out.m_First);
  std::memcpy(out.m_Second, p.second.data(), sizeof out.m_Second);
  return out;
}

// The colour numbers of a converted picture, rows top first.
std::vector<std::vector<int>> Pixels(const std::vector<unsigned char>& file) {
  DibImage image;
  EXPECT_TRUE(ReadBmp(file.data(), file.size(), image));
  std::vector<std::vector<int>> rows;
  for (int y = 0; y < image.height; ++y) {
    rows.emplace_back();
    for (int x = 0; x < image.width; ++x) rows.back().push_back(image.PixelIndex(x, y));
  }
  return rows;
}

ConvertResult Convert(const std::vector<std::uint8_t>& input, const cConvertRules& rules,
                      std::vector<unsigned char>& output) {
  return ConvertBitmapBytes(input.data(), input.size(), MakePalettes(), rules, output);
}

// Colour numbers of the input: 0 and 1 the transparent and line colours of
// the rules below, the others colours whose nearest grey is known.
const std::vector<RGBQUAD> kColours = {
    Grey(0),          // 0: transparent
    Grey(10),         // 1: line colour
    Grey(100),        // 2: grey 100 itself
    Grey(0),          // 3: black, not transparent: nearest is entry 0
    Grey(255),        // 4: white: entry 255
    Grey(5),          // 5: a line-colour grey: entries 1-15 are not the project's
    Rgb(110, 100, 90),  // 6: nearest grey 100
    Grey(230),        // 7: entries 208-254 are not the project's either
    Grey(150),        // 8: entries 150 and 151 are equal: the first
    Rgb(0, 0, 2),     // 9: nearest grey 1 (distance 3, grey 0 is 4 away), a line-colour entry
};

TEST(ConvertBitmap, PixelsTakeTheNearestProjectColour) {
  cConvertRules rules;
  rules.m_bUseTransparent = true;
  rules.m_nTransparent = 0;
  rules.m_bReplaceLine = true;
  rules.m_nLineIn = 1;
  rules.m_nLineOut = 12;
  const std::vector<std::vector<std::uint8_t>> rows = {{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}};
  const std::vector<std::vector<int>> want = {{0, 12, 100, 52, 31}, {16, 100, 16, 150, 16}};
  for (bool topDown : {false, true}) {
    std::vector<unsigned char> out;
    ASSERT_EQ(Convert(Picture8(kColours, rows, topDown), rules, out), ConvertResult::Converted);
    EXPECT_EQ(Pixels(out), want) << "top-down " << topDown;
    // The picture keeps its orientation.
    std::int32_t height = 0;
    std::memcpy(&height, out.data() + 22, 4);
    EXPECT_EQ(height, topDown ? -2 : 2);
  }
}

TEST(ConvertBitmap, RulesTable) {
  struct Case {
    bool useTransparent;
    int transparent;
    bool replaceLine;
    int lineIn, lineOut;
    std::vector<int> want;  // of the colour numbers 0, 1, 2, 3
  };
  const Case cases[] = {
      {true, 0, false, 1, 15, {0, 16, 100, 52}},   // the line colour is an ordinary colour
      {false, 0, false, 1, 15, {52, 16, 100, 52}},  // no transparent colour: 0 is black
      {true, 2, true, 2, 15, {52, 16, 0, 52}},     // both rules on one number: transparent wins
      {true, 0, true, 3, 0, {0, 16, 100, 0}},      // a line colour replaced by 0
      {true, 0, true, 1, 511, {0, 255, 100, 52}},  // the low byte of the output colour
  };
  for (const Case& c : cases) {
    cConvertRules rules{c.useTransparent, c.transparent, c.replaceLine, c.lineIn, c.lineOut};
    std::vector<unsigned char> out;
    ASSERT_EQ(Convert(Picture8(kColours, {{0, 1, 2, 3}}), rules, out), ConvertResult::Converted);
    EXPECT_EQ(Pixels(out)[0], c.want) << c.transparent << " " << c.lineIn;
  }
}

TEST(ConvertBitmap, TheOutputPaletteIsTheProjects) {
  std::vector<unsigned char> out;
  ASSERT_EQ(Convert(Picture8(kColours, {{2}}), cConvertRules{}, out), ConvertResult::Converted);
  DibImage image;
  ASSERT_TRUE(ReadBmp(out.data(), out.size(), image));
  EXPECT_EQ(image.bitsPerPixel, 8);
  ASSERT_EQ(image.colors.size(), 256u);
  const Palettes p = TestPalettes();
  for (int k = 0; k < 256; ++k) {
    const bool fromFirst = (k >= 10 && k <= 15) || (k >= 208 && k <= 239);
    const RGBQUAD want = fromFirst ? p.first[static_cast<size_t>(k)] : p.second[static_cast<size_t>(k)];
    EXPECT_EQ(image.colors[static_cast<size_t>(k)].rgbRed, want.rgbRed) << k;
    EXPECT_EQ(image.colors[static_cast<size_t>(k)].rgbBlue, want.rgbBlue) << k;
  }
  // A plain header, the colour table right after it.
  std::uint32_t off = 0, headerSize = 0;
  std::memcpy(&off, out.data() + 10, 4);
  std::memcpy(&headerSize, out.data() + 14, 4);
  EXPECT_EQ(off, 14u + 40u + 1024u);
  EXPECT_EQ(headerSize, 40u);
}

// The headers go out as they came in where they do not describe the layout:
// a count of colours used of 256 stays 256 (a reader that takes the count
// as written finds the whole table), the resolution and the count of
// important colours stay as they were.
TEST(ConvertBitmap, TheHeadersKeepWhatTheInputSaid) {
  struct Case {
    std::uint32_t clrUsed;     // in the input
    std::uint32_t important;   // in the input
    std::uint32_t wantUsed, wantImportant;
  };
  const Case cases[] = {
      {256, 0, 256, 0},
      {0, 0, 0, 0},
      {256, 20, 256, 20},
      {3, 3, 256, 3},  // a short table: the output's has all 256 entries
  };
  for (const Case& c : cases) {
    Header h;
    h.width = 2;
    h.height = 1;
    h.clrUsed = c.clrUsed;
    std::vector<std::uint8_t> file = BitmapFile(h, kColours, {{2, 3}});
    auto put32 = [&file](size_t at, std::uint32_t v) { std::memcpy(file.data() + at, &v, 4); };
    put32(38, 3780);  // 96 dots per inch across
    put32(42, 2000);
    put32(50, c.important);
    file[6] = 0x12;  // the file header's reserved words
    file[9] = 0x34;
    std::vector<unsigned char> out;
    ASSERT_EQ(Convert(file, cConvertRules{}, out), ConvertResult::Converted) << c.clrUsed;
    auto at32 = [&out](size_t at) {
      std::uint32_t v = 0;
      std::memcpy(&v, out.data() + at, 4);
      return v;
    };
    EXPECT_EQ(at32(46), c.wantUsed) << c.clrUsed;
    EXPECT_EQ(at32(50), c.wantImportant) << c.clrUsed;
    EXPECT_EQ(at32(38), 3780u);
    EXPECT_EQ(at32(42), 2000u);
    EXPECT_EQ(out[6], 0x12);
    EXPECT_EQ(out[9], 0x34);
    EXPECT_EQ(Pixels(out), (std::vector<std::vector<int>>{{100, 52}})) << c.clrUsed;
  }
}

TEST(ConvertBitmap, LayoutsTheReaderKnows) {
  // Rows of three pixels (one byte of padding each).
  Header padded;
  padded.width = 3;
  padded.height = 2;
  // A colour table shorter than 256 entries: numbers beyond it are black.
  Header shortTable = padded;
  shortTable.clrUsed = 3;
  // The old core header with three-byte colours.
  Header core = padded;
  core.headerSize = 12;
  // A longer information header, and pixels that do not follow the table.
  Header v5 = padded;
  v5.headerSize = 124;
  Header gap = padded;
  gap.offBits = 14 + 40 + 1024 + 16;
  // Stored bottom row first; 200 has no colour of its own (black).
  const std::vector<std::vector<std::uint8_t>> rows = {{2, 1, 200}, {1, 2, 0}};
  for (const Header& h : {padded, shortTable, core, v5, gap}) {
    std::vector<std::uint8_t> file = BitmapFile(h, kColours, rows);
    if (h.offBits >= 0) {
      // The gap holds bytes that are not pixels.
      for (size_t i = 14 + 40 + 1024; i < static_cast<size_t>(h.offBits); ++i) file[i] = 0xEE;
    }
    std::vector<unsigned char> out;
    ASSERT_EQ(Convert(file, cConvertRules{false, 0, false, 1, 15}, out), ConvertResult::Converted) << h.headerSize;
    EXPECT_EQ(Pixels(out), (std::vector<std::vector<int>>{{16, 100, 52}, {100, 16, 52}})) << h.headerSize;
  }
}

TEST(ConvertBitmap, PicturesItRefuses) {
  std::vector<std::uint8_t> rle = BitmapFile(Header{2, 1, 8, 1}, kColours, {{2, 5, 0, 1}});
  std::vector<std::uint8_t> truncated = Picture8(kColours, {{1, 2, 3, 4}, {1, 2, 3, 4}});
  truncated.resize(truncated.size() - 3);
  std::vector<std::uint8_t> notBitmap = Picture8(kColours, {{1}});
  notBitmap[0] = 'X';
  Header huge;
  huge.width = 40000;
  huge.height = 40000;
  std::vector<std::uint8_t> pixelsBeyond = Picture8(kColours, {{1}});
  pixelsBeyond[12] = 0x10;  // the pixels' offset far beyond the file
  std::vector<std::uint8_t> tableCut = Picture8(kColours, {{1}});
  tableCut.resize(14 + 40 + 400);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    ConvertResult result;
  };
  const Case cases[] = {
      {"1 bit", PictureOfDepth(1, 8, 2), ConvertResult::NotEightBit},
      {"4 bits", PictureOfDepth(4, 8, 2), ConvertResult::NotEightBit},
      {"24 bits", PictureOfDepth(24, 4, 2), ConvertResult::NotEightBit},
      {"32 bits", PictureOfDepth(32, 4, 2), ConvertResult::NotEightBit},
      {"RLE8", rle, ConvertResult::Compressed},
      {"truncated rows", truncated, ConvertResult::Unreadable},
      {"no signature", notBitmap, ConvertResult::Unreadable},
      {"empty", {}, ConvertResult::Unreadable},
      {"header only", std::vector<std::uint8_t>(truncated.begin(), truncated.begin() + 20), ConvertResult::Unreadable},
      {"too large", BitmapFile(huge, kColours, {}), ConvertResult::Unreadable},
      {"pixels beyond the file", pixelsBeyond, ConvertResult::Unreadable},
      {"colour table cut short", tableCut, ConvertResult::Unreadable},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> out = {1, 2, 3};
    EXPECT_EQ(Convert(c.file, cConvertRules{}, out), c.result) << c.what;
  }
}

// A small RLE picture declaring 64 MB is refused as compressed without being
// expanded first.
TEST(ConvertBitmap, ACompressedPictureIsRefusedBeforeItIsExpanded) {
  Header huge{32767, 2048, 8, 1};
  const std::vector<std::uint8_t> file = BitmapFile(huge, kColours, {{2, 5, 0, 1}});
  std::vector<unsigned char> out;
  EXPECT_EQ(Convert(file, cConvertRules{}, out), ConvertResult::Compressed);
  const long grownKb = testsupport::PeakMemoryGrowthKb([&] {
    std::vector<unsigned char> refused;
    Convert(file, cConvertRules{}, refused);
  });
  ASSERT_GE(grownKb, 0);
  EXPECT_LT(grownKb, 16 * 1024) << "the refused picture took " << grownKb << " KB";
}

// ---- files -------------------------------------------------------------------------

class ConvertFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    EditConfig.SetDefault();
    palettes_ = MakePalettes();
  }
  void TearDown() override {
    SetWriteFaultHook(nullptr);
    EditConfig.SetDefault();
  }
  void Put(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    testsupport::WriteHostFile(dir_.path() + "/" + path, bytes);
  }
  std::vector<std::uint8_t> Get(const std::string& path) { return testsupport::ReadHostFile(dir_.path() + "/" + path); }

  testsupport::ScopedTempDir dir_;
  cConvertPalettes palettes_{};
};

TEST_F(ConvertFiles, OneFileAndItsMessages) {
  Put("bmp/a.bmp", Picture8(kColours, {{2, 4}}));
  Put("bmp/deep.bmp", PictureOfDepth(24, 2, 2));
  Put("bmp/rle.bmp", BitmapFile(Header{2, 1, 8, 1}, kColours, {{2, 5, 0, 1}}));
  Put("bmp/convert/.keep", {});
  struct Case {
    const char* output;
    const char* input;
    const char* reason;  // null: converted
  };
  const Case cases[] = {
      {"bmp\\convert\\a.bmp", "bmp\\a.bmp", nullptr},
      {"bmp\\convert\\x.bmp", "bmp\\missing.bmp", "bmp\\missing.bmp のロードに失敗！"},
      {"bmp\\convert\\deep.bmp", "bmp\\deep.bmp", "bmp\\deep.bmp は256色ではありません！"},
      {"bmp\\convert\\rle.bmp", "bmp\\rle.bmp", "bmp\\rle.bmp は圧縮されているので変換できません！"},
      {"bmp\\nofolder\\a.bmp", "bmp\\a.bmp", "bmp\\nofolder\\a.bmp のオープンに失敗！"},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_EQ(ConvertBitmapFile(c.output, c.input, palettes_, &reason), c.reason == nullptr) << c.input;
    EXPECT_EQ(reason, c.reason ? c.reason : "") << c.input;
  }
  EXPECT_EQ(Pixels(Get("bmp/convert/a.bmp")), (std::vector<std::vector<int>>{{100, 31}}));
  EXPECT_FALSE(testsupport::HostFileExists(dir_.path() + "/bmp/convert/deep.bmp"));
}

TEST_F(ConvertFiles, InPlaceWritesAtomically) {
  const std::vector<std::uint8_t> original = Picture8(kColours, {{2, 4}});
  Put("bmp/a.bmp", original);
  // A write that fails keeps the original whole.
  SetWriteFaultHook([](const std::string&) { return true; });
  std::string reason;
  EXPECT_FALSE(ConvertBitmapFile("bmp\\a.bmp", "bmp\\a.bmp", palettes_, &reason));
  EXPECT_EQ(reason, "bmp\\a.bmp のオープンに失敗！");
  EXPECT_EQ(Get("bmp/a.bmp"), original);
  SetWriteFaultHook(nullptr);
  EXPECT_TRUE(ConvertBitmapFile("bmp\\a.bmp", "bmp\\a.bmp", palettes_, &reason));
  EXPECT_EQ(Pixels(Get("bmp/a.bmp")), (std::vector<std::vector<int>>{{100, 31}}));
}

TEST_F(ConvertFiles, TheListConvertsEveryFileItCanAndNamesTheOthers) {
  Put("bmp/chara/a.bmp", Picture8(kColours, {{2}}));
  Put("bmp/enemy/a.bmp", Picture8(kColours, {{4}}));   // the same name from another folder
  Put("bmp/enemy/b.bmp", PictureOfDepth(4, 2, 1));
  Put("bmp/enemy/c.bmp", Picture8(kColours, {{7}}));
  Put("bmp/back/A.bmp", Picture8(kColours, {{3}}));     // the same file name in other letters
  Put("bmp/convert/.keep", {});
  cVector<cString> files;
  for (const char* f : {"bmp\\chara\\a.bmp", "bmp\\enemy\\a.bmp", "bmp\\enemy\\b.bmp", "bmp\\enemy\\c.bmp",
                        "bmp\\back\\A.bmp"})
    files.push_back(f);
  std::vector<int> told;
  const std::vector<std::string> failures = ConvertBitmapList(files, palettes_, [&](int i, int n) {
    told.push_back(i);
    EXPECT_EQ(n, 5);
    return true;
  });
  EXPECT_EQ(told, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(failures, (std::vector<std::string>{
                          "bmp\\enemy\\a.bmp の出力先 bmp\\convert\\a.bmp は、リストの他のファイルの出力先と同じです！",
                          "bmp\\enemy\\b.bmp は256色ではありません！",
                          "bmp\\back\\A.bmp の出力先 bmp\\convert\\A.bmp は、リストの他のファイルの出力先と同じです！",
                      }));
  // The first a.bmp's output stays; c.bmp after the failures was converted.
  EXPECT_EQ(Pixels(Get("bmp/convert/a.bmp")), (std::vector<std::vector<int>>{{100}}));
  EXPECT_EQ(Pixels(Get("bmp/convert/c.bmp")), (std::vector<std::vector<int>>{{16}}));

  // A stop asked before the third file leaves the rest alone.
  told.clear();
  ConvertBitmapList(files, palettes_, [&](int i, int) {
    told.push_back(i);
    return i < 2;
  });
  EXPECT_EQ(told, (std::vector<int>{0, 1, 2}));

  // Overwriting: each file is its own output; the same file twice is one.
  EditConfig.m_bConvOverwrite = 1;
  cVector<cString> twice;
  twice.push_back("bmp\\chara\\a.bmp");
  twice.push_back("bmp\\CHARA\\a.bmp");
  EXPECT_EQ(ConvertBitmapList(twice, palettes_, nullptr).size(), 1u);
  EXPECT_EQ(Pixels(Get("bmp/chara/a.bmp")), (std::vector<std::vector<int>>{{100}}));
}

TEST(ConvertOutputPath, FolderAndFileName) {
  struct Case {
    const char* input;
    const char* folder;
    bool overwrite;
    const char* output;
  };
  const Case cases[] = {
      {"bmp\\chara\\a.bmp", "bmp\\convert", false, "bmp\\convert\\a.bmp"},
      {"bmp\\chara\\a.bmp", "bmp\\convert\\", false, "bmp\\convert\\a.bmp"},
      {"bmp\\chara\\a.bmp", "bmp\\convert", true, "bmp\\chara\\a.bmp"},
      {"a.bmp", "bmp\\convert", false, "bmp\\convert\\a.bmp"},  // a picture in the project folder
      {"bmp\\chara\\a.bmp", "", false, "a.bmp"},                // no folder: the project folder
      {"..\\pics\\a.bmp", "out", false, "out\\a.bmp"},
      // 表 ends in the byte of a backslash, which is no separator.
      {"bmp\\\x95\x5c.bmp", "bmp\\convert", false, "bmp\\convert\\\x95\x5c.bmp"},
      {"bmp\\a.bmp", "\x95\x5c", false, "\x95\x5c\\a.bmp"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConvertOutputPath(c.input, c.folder, c.overwrite), c.output) << c.input << " " << c.folder;
}

TEST(ConvertSummary, DoneOnlyWhenEveryFileConverted) {
  EXPECT_EQ(ConvertSummary({}, 3), "変換完了");
  EXPECT_EQ(ConvertSummary({"x のロードに失敗！"}, 3), "3 個中 1 個のファイルを変換できませんでした。\n\nx のロードに失敗！");
  std::vector<std::string> many(25, "f");
  const std::string text = ConvertSummary(many, 30);
  EXPECT_EQ(text.rfind("30 個中 25 個", 0), 0u);
  EXPECT_NE(text.find("…ほか 5 個"), std::string::npos);
}

// ---- the list -----------------------------------------------------------------------

TEST(ConvertList, NoTextTwice) {
  cVector<cString> list;
  EXPECT_TRUE(AddConvertPath(list, "bmp\\a.bmp"));
  EXPECT_FALSE(AddConvertPath(list, "bmp\\a.bmp"));
  EXPECT_TRUE(AddConvertPath(list, "bmp\\A.bmp"));  // texts compare exactly
  EXPECT_EQ(list.GetSize(), 2);
}

TEST(ConvertList, ChosenAndDroppedPaths) {
  testsupport::ScopedTempDir dir;
  for (const char* f : {"bmp/a.bmp", "bmp/B.BMP", "bmp/c.png", "bmp/sub/d.bmp", "e.bmp", "F.BMP"})
    testsupport::WriteHostFile(dir.path() + "/" + f, {1});
  const std::string root = WinPathFromHost(dir.path());

  cVector<cString> chosen;
  EXPECT_TRUE(AddChosenPath(chosen, (root + "\\bmp\\a.bmp").c_str()));
  EXPECT_FALSE(AddChosenPath(chosen, (root + "\\bmp\\a.bmp").c_str()));
  EXPECT_TRUE(AddChosenPath(chosen, "bmp\\sub\\d.bmp"));
  ASSERT_EQ(chosen.GetSize(), 2);
  EXPECT_EQ(chosen[0], "bmp\\a.bmp");  // relative to the project folder, without ".\"
  EXPECT_EQ(chosen[1], "bmp\\sub\\d.bmp");

  cVector<cString> dropped;
  // A folder adds its bitmaps whatever the case of their extension, but not
  // those of its sub-folders.
  EXPECT_EQ(AddDroppedPath(dropped, (root + "\\bmp").c_str()), 2);
  // A file adds itself only with the extension "bmp" as written.
  EXPECT_EQ(AddDroppedPath(dropped, (root + "\\e.bmp").c_str()), 1);
  EXPECT_EQ(AddDroppedPath(dropped, (root + "\\F.BMP").c_str()), 0);
  EXPECT_EQ(AddDroppedPath(dropped, (root + "\\bmp\\c.png").c_str()), 0);
  // Nothing twice.
  EXPECT_EQ(AddDroppedPath(dropped, (root + "\\bmp").c_str()), 0);
  EXPECT_EQ(AddDroppedPath(dropped, (root + "\\bmp\\a.bmp").c_str()), 0);
  std::vector<std::string> texts;
  for (const cString& p : dropped) texts.push_back(p.c_str());
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"bmp\\B.BMP", "bmp\\a.bmp", "e.bmp"}));
}

}  // namespace
