// Chip drawing on small made-up sheets: every sheet pixel tells which sheet
// and which place it came from, so a drawn picture shows the sheet, the
// source cell, the place and the size that were used; each case is compared
// pixel by pixel with the picture its copies should give.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/database.h"
#include "editor/core/editor_bitmaps.h"
#include "editor/mapview/map_drawing.h"

namespace {

constexpr std::uint32_t kBackground = 0x282828;
constexpr int kTargetW = 64, kTargetH = 48;
constexpr int kAt = 8;  // cases draw at (kAt, kAt)
constexpr int kExcTag = 30;

// The sheet pixel at (x, y) of the sheet tagged `tag`; 2 x 2 blocks are
// uniform so that a halved copy takes the same colours whatever pixel of a
// block it samples.  The top-left 4 x 4 corner of every 16 x 16 square is
// transparent.
bool Transparent(int x, int y) { return x % 16 < 4 && y % 16 < 4; }
std::uint32_t SheetPixel(int tag, int x, int y) {
  const int hx = x / 2, hy = y / 2;
  const std::uint32_t r = static_cast<std::uint32_t>(tag * 6 + (hx >> 8) * 2 + (hy >> 8));
  return (r << 16) | (static_cast<std::uint32_t>(hx & 255) << 8) | static_cast<std::uint32_t>(hy & 255);
}

void Paint(cGdiSurface& s, int tag, int width, int height) {
  ASSERT_TRUE(s.Create(width, height, 24, 1));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = s.m_lpPixels + static_cast<size_t>(s.Pitch()) * y + static_cast<size_t>(x) * 3;
      const std::uint32_t v = Transparent(x, y) ? 0xFF00FF : SheetPixel(tag, x, y);
      p[0] = v & 0xFF;
      p[1] = (v >> 8) & 0xFF;
      p[2] = (v >> 16) & 0xFF;
    }
  s.BuildMask();
  // As the loader leaves a picture: transparent pixels black under the mask.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (Transparent(x, y)) {
        std::uint8_t* p = s.m_lpPixels + static_cast<size_t>(s.Pitch()) * y + static_cast<size_t>(x) * 3;
        p[0] = p[1] = p[2] = 0;
      }
}

// One expected copy: a source rectangle of a tagged sheet onto a place.
struct Copy {
  int tag;
  int sx, sy, sw, sh;
  int dx, dy, dw, dh;
};

std::vector<std::uint32_t> Expected(const std::vector<Copy>& copies) {
  std::vector<std::uint32_t> image(static_cast<size_t>(kTargetW * kTargetH), kBackground);
  for (const Copy& c : copies)
    for (int j = 0; j < c.dh; ++j)
      for (int i = 0; i < c.dw; ++i) {
        const int x = c.sx + i * c.sw / c.dw, y = c.sy + j * c.sh / c.dh;
        if (!Transparent(x, y)) image[static_cast<size_t>((c.dy + j) * kTargetW + c.dx + i)] = SheetPixel(c.tag, x, y);
      }
  return image;
}

std::vector<std::uint32_t> Pixels(const cGdiSurface& s) {
  std::vector<std::uint32_t> image;
  for (int y = 0; y < s.m_nHeight; ++y)
    for (int x = 0; x < s.m_nWidth; ++x) {
      const std::uint8_t* p = s.m_lpPixels + static_cast<size_t>(s.Pitch()) * y + static_cast<size_t>(x) * 4;
      image.push_back((static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0]);
    }
  return image;
}

// The first differing pixel, for the failure message.
std::string FirstDifference(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want) {
  for (size_t i = 0; i < got.size() && i < want.size(); ++i)
    if (got[i] != want[i]) {
      char text[96];
      std::snprintf(text, sizeof text, "(%d, %d): got %06x, want %06x", static_cast<int>(i % kTargetW),
                    static_cast<int>(i / kTargetW), got[i], want[i]);
      return text;
    }
  return got.size() == want.size() ? "" : "sizes differ";
}

class ChipDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::uint8_t magenta[3] = {255, 0, 255};
    SetTransColor(magenta);
    Paint(Bitmap(kBmpBlock), kBmpBlock, 128, 480);
    for (int sheet = 0; sheet < 2; ++sheet)
      for (int facing = 0; facing < 2; ++facing)
        Paint(Bitmap(CharaSheetBitmap(sheet, facing)), CharaSheetBitmap(sheet, facing), 32 * 20, 480);
    Paint(Bitmap(kBmpItem), kBmpItem, 256, 480);
    Paint(Bitmap(kBmpItemMini), kBmpItemMini, 128, 240);
    Paint(Bitmap(kBmpShot), kBmpShot, 64, 480);
    Paint(Bitmap(kBmpShotRight), kBmpShotRight, 64, 480);
    Paint(Bitmap(kBmpMark), kBmpMark, 128, 480);
    // Two exclusive bitmaps, three frames a row, facing left only (the
    // right-facing surfaces stay empty).
    g_Database.m_vecCharaExcBmp.assign(2, cEdCharaExcBmp());
    for (int e = 0; e < 2; ++e) {
      g_vCharaExcSurfaces.push_back(std::make_unique<cGdiSurface>());
      Paint(*g_vCharaExcSurfaces.back(), kExcTag + e, 96, 160);
      g_vCharaExcSurfaces.push_back(std::make_unique<cGdiSurface>());
    }
    // One animation set with the three state offsets.
    cEdAnimeSet set;
    set.m_nInvincibleShift = 2;
    set.m_nBlockShift = 4;
    set.m_nFlyShift = 8;
    g_Database.m_vecAnimeSet.assign(1, set);
    ASSERT_TRUE(target_.Create(kTargetW, kTargetH, 32, 0));
  }
  void TearDown() override {
    for (EDITOR_BITMAP& b : g_aEditorBitmaps) b.surface.Release();
    g_vCharaExcSurfaces.clear();
    g_Database.m_vecCharaExcBmp.clear();
    g_Database.m_vecAnimeSet.clear();
  }
  static cGdiSurface& Bitmap(int index) { return g_aEditorBitmaps[index].surface; }
  void ClearTarget() {
    for (int y = 0; y < kTargetH; ++y)
      for (int x = 0; x < kTargetW; ++x) {
        std::uint8_t* p = target_.m_lpPixels + static_cast<size_t>(target_.Pitch()) * y + static_cast<size_t>(x) * 4;
        p[0] = kBackground & 0xFF;
        p[1] = (kBackground >> 8) & 0xFF;
        p[2] = (kBackground >> 16) & 0xFF;
      }
  }
  cGdiSurface target_;
};

// A full copy and a halved copy into the cell's top-right quarter.
Copy Full(int tag, int sx, int sy) { return {tag, sx, sy, 32, 32, kAt, kAt, 32, 32}; }
Copy Half(int tag, int sx, int sy) { return {tag, sx, sy, 32, 32, kAt + 16, kAt, 16, 16}; }

struct Owner {
  bool present = false;
  int animeSet = 0;
  int flying = 0, invincible = 0, block = 0;
  int faceRight = 0;
};

struct ChipCase {
  const char* name;
  int ownerKind, sheetKind, chip, frame;
  Owner owner;
  int markFlag, markChip, half;
  std::vector<Copy> copies;
};

TEST_F(ChipDrawTest, EachSheetKindCopiesItsCellToItsPlace) {
  const Owner none;
  const Owner hero{true, 0, 0, 0, 0, 0};
  const Owner heroRight{true, 0, 0, 0, 0, 1};
  const Owner flyingBlock{true, 0, 1, 0, 1, 0};       // + 8 + 4
  const Owner allStates{true, 0, 1, 1, 1, 1};         // + 8 + 2 + 4, facing right
  const Owner badSet{true, 1, 0, 0, 0, 0};
  const Owner negativeSet{true, -1, 0, 0, 0, 0};
  const int chara0 = CharaSheetBitmap(0, 0), chara0R = CharaSheetBitmap(0, 1), chara1R = CharaSheetBitmap(1, 1);
  const ChipCase cases[] = {
      {"chip 0 draws nothing, not even its mark", kChipOwnerBlock, 0, 0, 0, none, 1, 3, 0, {}},
      {"block chip 17: column 1, row 2", kChipOwnerBlock, 0, 17, 0, none, 0, 0, 0, {Full(kBmpBlock, 32, 64)}},
      {"block chip 17 halved", kChipOwnerBlock, 0, 17, 0, none, 0, 0, 1, {Half(kBmpBlock, 32, 64)}},
      {"block chip with its mark on top", kChipOwnerBlock, 0, 4, 0, none, 2, 16, 0,
       {Full(kBmpBlock, 0, 128), Full(kBmpMark, 32, 32)}},
      {"halved block with a halved mark", kChipOwnerBlock, 0, 4, 0, none, 1, 16, 1,
       {Half(kBmpBlock, 0, 128), Half(kBmpMark, 32, 32)}},
      // Character sheets for other owners: frames 20 and up face right.
      {"character sheet, block owner, frame 3", kChipOwnerBlock, 1, 2, 3, none, 0, 0, 0, {Full(chara0, 96, 64)}},
      {"character sheet, item owner, frame 21", kChipOwnerItem, 1, 17, 21, none, 0, 0, 0, {Full(chara1R, 32, 64)}},
      {"character sheet, frame 21 halved", kChipOwnerItem, 1, 17, 21, none, 0, 0, 1, {Half(chara1R, 32, 64)}},
      // A character owner: its facing and its set's offsets.
      {"character, facing left", kChipOwnerChara, 1, 1, 1, hero, 0, 0, 0, {Full(chara0, 32, 32)}},
      {"character, facing right", kChipOwnerChara, 1, 1, 1, heroRight, 0, 0, 0, {Full(chara0R, 32, 32)}},
      {"character flying as a block", kChipOwnerChara, 1, 1, 1, flyingBlock, 0, 0, 0, {Full(chara0, 32 * 13, 32)}},
      {"character in all three states", kChipOwnerChara, 1, 1, 1, allStates, 0, 0, 0, {Full(chara0R, 32 * 15, 32)}},
      {"character without an owner", kChipOwnerChara, 1, 1, 1, none, 0, 0, 0, {}},
      {"character with a set beyond the list, mark still drawn", kChipOwnerChara, 1, 1, 1, badSet, 1, 1, 0,
       {Full(kBmpMark, 0, 32)}},
      {"character with a negative set", kChipOwnerChara, 1, 1, 1, negativeSet, 0, 0, 0, {}},
      // Items: the big sheet two cells wide a chip, the small one for halves.
      {"item chip 16", kChipOwnerItem, 2, 16, 0, none, 0, 0, 0, {Full(kBmpItem, 64, 32)}},
      {"item chip 16 halved from the small sheet", kChipOwnerItem, 2, 16, 0, none, 0, 0, 1,
       {{kBmpItemMini, 32, 16, 16, 16, kAt + 16, kAt, 16, 16}}},
      // Shots: 16 x 16 chips, thirty a column, centred; halves 8 x 8.
      {"shot chip 31 centred", kChipOwnerItem, 3, 31, 0, none, 0, 0, 0,
       {{kBmpShot, 32, 16, 16, 16, kAt + 8, kAt + 8, 16, 16}}},
      {"shot chip 31 halved", kChipOwnerBlock, 3, 31, 0, none, 0, 0, 1,
       {{kBmpShot, 32, 16, 16, 16, kAt + 20, kAt + 4, 8, 8}}},
      {"shot of a character facing right", kChipOwnerChara, 3, 2, 0, heroRight, 0, 0, 0,
       {{kBmpShotRight, 0, 32, 16, 16, kAt + 8, kAt + 8, 16, 16}}},
      {"shot of a missing character", kChipOwnerChara, 3, 2, 0, none, 0, 0, 0, {}},
      // Exclusive bitmaps: entry 2c + facing, frames three a row.
      {"exclusive bitmap, frame 4", kChipOwnerBlock, 4, 1, 4, none, 0, 0, 0, {Full(kExcTag + 1, 32, 32)}},
      {"exclusive bitmap of a character, offsets in frames", kChipOwnerChara, 4, 1, 1, flyingBlock, 0, 0, 0,
       {Full(kExcTag + 1, 32, 32 * 4)}},
      {"exclusive bitmap of a character facing right (no picture)", kChipOwnerChara, 4, 1, 1, heroRight, 0, 0, 0, {}},
      {"exclusive bitmap beyond the list", kChipOwnerBlock, 4, 2, 0, none, 0, 0, 0, {}},
      {"exclusive bitmap, halved", kChipOwnerItem, 4, 1, 2, none, 0, 0, 1, {Half(kExcTag + 1, 64, 0)}},
  };
  for (const ChipCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTarget();
    cEdChara chara;
    chara.m_nAnimeSet = static_cast<std::int16_t>(c.owner.animeSet);
    chara.m_nFlying = static_cast<std::uint8_t>(c.owner.flying);
    chara.m_nInvincible = static_cast<std::uint8_t>(c.owner.invincible);
    chara.m_bBlock = static_cast<std::uint8_t>(c.owner.block);
    chara.m_bFaceRight = static_cast<std::uint8_t>(c.owner.faceRight);
    DrawChip(target_, kAt, kAt, c.ownerKind, c.sheetKind, c.chip, c.frame, c.owner.present ? &chara : nullptr,
             c.markFlag, c.markChip, c.half);
    const auto got = Pixels(target_);
    const auto want = Expected(c.copies);
    EXPECT_TRUE(got == want) << FirstDifference(got, want);
  }
}

// The wrappers take the sheet, chip, frame and mark from the entry; the
// character wrapper passes the character as the owner.
TEST_F(ChipDrawTest, WrappersDrawTheirEntry) {
  cEdBlock block;
  block.m_nGraphicKind = 0;
  block.m_nGraphicNo = 17;
  block.m_nMarkShow = 1;
  block.m_nMarkNo = 2;
  ClearTarget();
  DrawBlockGraphic(target_, kAt, kAt, block, 0);
  EXPECT_EQ(Pixels(target_), Expected({Full(kBmpBlock, 32, 64), Full(kBmpMark, 0, 64)}));

  cEdChara chara;
  chara.m_nGraphicKind = 1;
  chara.m_nGraphicNo = 16;
  chara.m_nGraphicShift = 2;
  chara.m_nFlying = 1;
  chara.m_bFaceRight = 1;
  ClearTarget();
  DrawCharaGraphic(target_, kAt, kAt, chara, 1);
  EXPECT_EQ(Pixels(target_), Expected({Half(CharaSheetBitmap(1, 1), 32 * 10, 32)}));

  cEdItem item;
  item.m_nGraphicKind = 2;
  item.m_nGraphicNo = 3;
  item.m_nGraphicFrame = 5;  // no meaning for items
  ClearTarget();
  DrawItemGraphic(target_, kAt, kAt, item, 1);
  EXPECT_EQ(Pixels(target_), Expected({{kBmpItemMini, 0, 48, 16, 16, kAt + 16, kAt, 16, 16}}));

  ClearTarget();
  DrawMark(target_, kAt, kAt, 20, 0);
  EXPECT_EQ(Pixels(target_), Expected({Full(kBmpMark, 32, 160)}));
}

// Sheets that are not loaded draw nothing (a project whose pictures are
// missing must not bring the view down).
TEST_F(ChipDrawTest, MissingSheetsDrawNothing) {
  for (EDITOR_BITMAP& b : g_aEditorBitmaps) b.surface.Release();
  g_vCharaExcSurfaces.clear();
  for (int kind = 0; kind <= 5; ++kind)
    for (int half = 0; half < 2; ++half) {
      ClearTarget();
      DrawChip(target_, kAt, kAt, kChipOwnerBlock, kind, 1, 0, nullptr, 1, 1, half);
      EXPECT_EQ(Pixels(target_), Expected({})) << kind << " " << half;
    }
}

}  // namespace
