// The world map, its events and pages, and the world chips: file layout,
// older files, validation, resizing, event placement, world numbers and the
// matching of world start stages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/program.h"
#include "data/record.h"
#include "data/worldmap.h"
#include "tests/support/temp_dir.h"

using testsupport::Bytes;
using testsupport::ReadHostFile;
using testsupport::ScopedTempDir;
using testsupport::WriteHostFile;

namespace {

// Reads a whole record file from memory as Load does from disk; false when
// the file is too short for its version or damaged.
bool ReadFromMemory(cRecord& record, const std::vector<uint8_t>& bytes) {
  // The reader is created on the heap and owned here; it is deleted below whether or not the read
  // succeeded.
  cRecordFile* file = cRecordFile::ForReading(bytes);
  std::uint32_t version = 0;
  bool ok = file->ReadU32(version);
  if (ok) {
    // Setting the file version before Read lets the record choose that version's layout, as Load
    // does for the older-file tests.
    g_nFileVersion = version;
    record.Read(file);
    // Read reports nothing itself; a short or broken file shows only through Damaged.
    ok = !file->Damaged();
  }
  delete file;
  return ok;
}

class WorldMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRecordVersion(kDataVersion, false);
    g_bErrorStop = false;
    SetProgramKind(ProgramKind::Editor);
  }
  void TearDown() override {
    g_bErrorStop = false;
    SetRecordVersion(kDataVersion, false);
  }

  // Save is given a bare name and the result is read from dir_, where the save is expected to
  // land.
  std::vector<uint8_t> SaveBytes(cEdWorldMap& map) {
    EXPECT_TRUE(map.Save("out.dat"));
    return ReadHostFile(dir_.path() + "/out.dat");
  }
  BOOL LoadBytes(cEdWorldMap& map, const std::vector<uint8_t>& bytes) {
    WriteHostFile(dir_.path() + "/in.dat", bytes);
    return map.Load("in.dat");
  }

  ScopedTempDir dir_;
};

// A stored page: its raw members as the file's version stores them (10, 11 or
// 14 values), then the world name and the start stage.
struct StoredPage {
  // The raw count is written before the values, so files of older layouts with fewer values can be
  // built.
  std::vector<uint32_t> raw;
  std::string worldName;
  std::string startStage;
};
struct StoredEvent {
  int32_t x = 0;
  int32_t y = 0;
  std::string name;
  std::vector<StoredPage> pages;
};
struct StoredChip {
  uint32_t number, impassable, graphic;
  std::string name, text;
};

// The raw members of a default page in the current layout.
std::vector<uint32_t> DefaultPageRaw() { return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}; }

// A WorldMap.dat as the stated layout lays it out.
struct MapFile {
  // 981 is the version a current Save writes, which the defaults test checks byte for byte.
  uint32_t version = 981;
  // The pitch is the row stride of the cell grid, the smallest power of two not below the width,
  // and the shift its log2: width 20 gives pitch 32, shift 5.
  int32_t width = 20, height = 15, pitch = 32, shift = 5, startX = 9, startY = 7;
  uint32_t bgColour = 16, useBg = 0;
  std::string name = "ワールド", bgImage;
  std::vector<StoredChip> chips;
  // One cell per pitch column per row: 32 × 15 = 480 cells, not 20 × 15.
  std::vector<uint32_t> cells = std::vector<uint32_t>(32 * 15, 0);
  std::vector<StoredEvent> events;
  // A new map holds one template with one default page; the default file must contain it to match
  // a fresh map's save.
  std::vector<StoredEvent> templates = {{0, 0, "デフォルト", {{DefaultPageRaw(), "", ""}}}};

  static void AddEvents(Bytes& b, const std::vector<StoredEvent>& list) {
    b.u32(static_cast<uint32_t>(list.size()));
    for (const auto& e : list) {
      // Each event: raw count 2 (x, y), string count 1 (name), then its page count.
      b.u32(2).i32(e.x).i32(e.y).u32(1).str(e.name);
      b.u32(static_cast<uint32_t>(e.pages.size()));
      for (const auto& p : e.pages) {
        b.u32(static_cast<uint32_t>(p.raw.size()));
        for (uint32_t v : p.raw) b.u32(v);
        // Each page ends with a string count of 2, the world name and the start stage.
        b.u32(2).str(p.worldName).str(p.startStage);
      }
    }
  }

  std::vector<uint8_t> Build() const {
    Bytes b;
    b.u32(version);
    // The base part: raw count 8 and its eight values.
    b.u32(8).i32(width).i32(height).i32(pitch).i32(shift).i32(startX).i32(startY).u32(bgColour).u32(useBg);
    b.u32(2).str(name).str(bgImage);
    b.u32(static_cast<uint32_t>(chips.size()));
    // A chip: raw count 3 and its three numbers, then string count 2 and its two texts.
    for (const auto& c : chips) b.u32(3).u32(c.number).u32(c.impassable).u32(c.graphic).u32(2).str(c.name).str(c.text);
    b.u32(static_cast<uint32_t>(cells.size()));
    for (uint32_t v : cells) b.u32(v);
    AddEvents(b, events);
    AddEvents(b, templates);
    return b.data();
  }
};

cEdWorldEvent WorldEvent(std::vector<uint32_t> worldNumbers, int type = 0) {
  cEdWorldEvent e;
  // A default event already holds one page, so it is cleared to leave exactly one page per given
  // world number.
  e.m_vPages.clear();
  for (uint32_t n : worldNumbers) {
    cEdWorldEventPage p;
    p.m_nEventType = static_cast<uint32_t>(type);
    p.m_nWorldNumber = n;
    e.m_vPages.push_back(p);
  }
  return e;
}

}  // namespace

// ---- records and their bytes ---------------------------------------------------------

TEST_F(WorldMapTest, NewMapHasTheDefaultsAndTheirBytes) {
  cEdWorldMap map;
  EXPECT_EQ(map.m_nWidth, 20);
  EXPECT_EQ(map.m_nHeight, 15);
  EXPECT_EQ(map.m_nPitch, 32);
  EXPECT_EQ(map.m_nPitchShift, 5);
  EXPECT_EQ(map.m_ptStart.x, 9);
  EXPECT_EQ(map.m_ptStart.y, 7);
  EXPECT_EQ(map.m_nBgColour, 16u);
  EXPECT_EQ(map.m_strName, "ワールド");
  EXPECT_TRUE(map.m_vChips.empty());
  EXPECT_EQ(map.m_vCells.size(), 480u);
  EXPECT_TRUE(map.m_vEvents.empty());
  ASSERT_EQ(map.m_vTemplates.size(), 1u);
  EXPECT_EQ(map.m_vTemplates[0].m_strName, "デフォルト");
  ASSERT_EQ(map.m_vTemplates[0].m_vPages.size(), 1u);
  // The variation variable defaults to 1; it is the 1 at index 12 of DefaultPageRaw.
  EXPECT_EQ(map.m_vTemplates[0].m_vPages[0].m_nVariationVar, 1u);

  EXPECT_EQ(SaveBytes(map), MapFile{}.Build());
}

TEST_F(WorldMapTest, EveryFieldHasItsPlaceInTheFile) {
  cEdWorldMap map;
  // Width 3 gives pitch 4 and shift 2, so cell (2, 1) is index 1 × 4 + 2 = 6, the 1 in f.cells
  // below.
  map.SetSize(3, 2);
  map.m_ptStart = {2, 1};
  map.m_nBgColour = 200;
  map.m_bUseBgImage = 1;
  map.m_strName = "名前";
  map.m_strBgImage = "bmp\\Back.bmp";
  cEdWorldChip chip;
  chip.m_nNumber = 0;
  chip.m_bImpassable = 1;
  chip.m_nGraphic = 74;
  chip.m_sName = "山";
  chip.m_sText = "t";
  // Two chips are needed for the cell value 1 set next to survive, since cells naming a missing
  // chip are reset to chip 0 on saving.
  map.m_vChips = {chip, chip};
  map.m_vCells.At(map.CellIndex(2, 1)) = 1;

  cEdWorldEvent event;
  event.m_nX = 2;
  event.m_nY = 1;
  event.m_strName = "城";
  cEdWorldEventPage& p = event.m_vPages.At(0);
  p.m_nEventType = 2;
  p.m_nGraphic = 11;
  p.m_nWorldNumber = 12;
  p.m_bPassableBeforeClear = 13;
  p.m_bPlayableAfterClear = 14;
  p.m_nGameClear = 1;
  p.m_nAppearWorld = 15;
  p.m_nAppearVar = 16;
  p.m_nAppearValue = -17;
  p.m_nAppearCompare = 6;
  p.m_nAppearTotalScore = -18;
  p.m_bVariation = 19;
  p.m_nVariationVar = 20;
  p.m_nVariationValue = -21;
  p.m_strWorldName = "W";
  p.m_strStartStage = "data\\stg4\\A-1.stg4_981";
  map.m_vEvents = {event};

  MapFile f;
  f.width = 3, f.height = 2, f.pitch = 4, f.shift = 2, f.startX = 2, f.startY = 1;
  f.bgColour = 200, f.useBg = 1, f.name = "名前", f.bgImage = "bmp\\Back.bmp";
  f.chips = {{0, 1, 74, "山", "t"}, {0, 1, 74, "山", "t"}};
  f.cells = {0, 0, 0, 0, 0, 0, 1, 0};
  // Page values in file order: type, graphic, world number, passable before clear, playable after
  // clear, game clear, appear world, appear variable, appear value, appear compare, total score,
  // variation, variation variable, variation value; negative values are stored as their 32-bit
  // two's complement.
  f.events = {{2, 1, "城",
               {{{2, 11, 12, 13, 14, 1, 15, 16, static_cast<uint32_t>(-17), 6, static_cast<uint32_t>(-18), 19, 20,
                  static_cast<uint32_t>(-21)},
                 "W",
                 "data\\stg4\\A-1.stg4_981"}}}};
  const auto expected = f.Build();
  EXPECT_EQ(SaveBytes(map), expected);

  // Round trip: the bytes read back and written again are the same.
  cEdWorldMap back;
  ASSERT_TRUE(LoadBytes(back, expected));
  // Loading and saving again reproduces every byte, so no field is lost or moved on the way
  // through.
  EXPECT_EQ(SaveBytes(back), expected);
}

TEST_F(WorldMapTest, ChipHasThreeNumbersAndTwoTexts) {
  cEdWorldChip chip;
  EXPECT_EQ(chip.RawMemberCount(), 3u);
  EXPECT_EQ(chip.StringMemberCount(), 2u);
  EXPECT_EQ(chip.m_nNumber, 0u);
  EXPECT_EQ(chip.m_bImpassable, 0u);
  EXPECT_EQ(chip.m_nGraphic, 0u);
  EXPECT_TRUE(chip.m_sName.IsEmpty());
  EXPECT_TRUE(chip.m_sText.IsEmpty());
}

TEST_F(WorldMapTest, CopiesOfEventsOwnTheirPages) {
  cEdWorldEvent a;
  a.m_strName = "a";
  a.m_vPages.At(0).m_strStartStage = "s";
  cEdWorldEvent b = a;
  b.m_vPages.At(0).m_strStartStage = "t";
  EXPECT_EQ(a.m_vPages.At(0).m_strStartStage, "s");
  EXPECT_EQ(b.m_strName, "a");
  EXPECT_EQ(CompareRecords(a.m_vPages.At(0), b.m_vPages.At(0)), 0);
}

// ---- older files -------------------------------------------------------------------

TEST_F(WorldMapTest, FilesBefore812GetTheTenFixedChips) {
  // Version 811 is below 812 and gets the ten fixed chips in place of the stored three; 812 keeps
  // what it stored.
  for (uint32_t version : {811u, 812u}) {
    SCOPED_TRACE(version);
    MapFile f;
    f.version = version;
    f.chips = {{5, 0, 40, "x", "y"}, {6, 1, 41, "z", "w"}, {7, 0, 42, "", ""}};
    // Chip 9 exists only among the fixed ten; with the three stored chips of version 812 the cell
    // is reset to 0.
    f.cells[0] = 9;  // a chip of the fixed ten
    cEdWorldMap map;
    ASSERT_TRUE(LoadBytes(map, f.Build()));
    if (version == 812) {
      ASSERT_EQ(map.m_vChips.size(), 3u);
      EXPECT_EQ(map.m_vChips[1].m_sName, "z");
      EXPECT_EQ(map.m_vChips[1].m_sText, "w");
      EXPECT_EQ(map.m_vCells[0], 0u);  // past the stored three chips
      continue;
    }
    ASSERT_EQ(map.m_vChips.size(), 10u);
    for (uint32_t i = 0; i < 10; ++i) {
      EXPECT_EQ(map.m_vChips[i].m_nGraphic, i);
      // The fixed chips use their index as graphic, and the first five are impassable.
      EXPECT_EQ(map.m_vChips[i].m_bImpassable, i < 5 ? 1u : 0u);
      EXPECT_EQ(map.m_vChips[i].m_sName, i < 5 ? "移動不可" : "移動可");
      EXPECT_TRUE(map.m_vChips[i].m_sText.IsEmpty());
    }
    EXPECT_EQ(map.m_vChips[0].m_nNumber, 5u);  // the number is left as stored
    EXPECT_EQ(map.m_vCells[0], 9u);
  }
}

TEST_F(WorldMapTest, PagesOfOlderVersionsReadTheirOwnLayout) {
  struct Case {
    uint32_t version;
    std::vector<uint32_t> raw;
    int32_t totalScore;
    uint32_t variationVar;
  };
  // Version 208 stores 10 page values, 209 to 757 add the total score (11), and 758 on add
  // variation, variable and value (14). Values a layout lacks keep their defaults: total score 0,
  // variation variable 1.
  const Case cases[] = {
      {208, {0, 1, 2, 0, 0, 0, 0, 0, 0, 0}, 0, 1},
      {209, {0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 500}, 500, 1},
      {757, {0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 500}, 500, 1},
      {758, {0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 500, 1, 7, 3}, 500, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    MapFile f;
    f.version = c.version;
    f.chips = {{0, 0, 0, "", ""}};
    f.events = {{3, 4, "e", {{c.raw, "n", "s"}}}};
    // Templates are read with the same page layout, so they get the same stored values.
    f.templates = f.events;
    cEdWorldMap map;
    ASSERT_TRUE(LoadBytes(map, f.Build()));
    ASSERT_EQ(map.m_vEvents.size(), 1u);
    const cEdWorldEventPage& p = map.m_vEvents[0].m_vPages.At(0);
    EXPECT_EQ(p.m_nGraphic, 1u);
    EXPECT_EQ(p.m_nWorldNumber, 2u);
    EXPECT_EQ(p.m_nAppearTotalScore, c.totalScore);
    EXPECT_EQ(p.m_nVariationVar, c.variationVar);
    EXPECT_EQ(p.m_strWorldName, "n");
    EXPECT_EQ(p.m_strStartStage, "s");
  }
}

TEST_F(WorldMapTest, TableValuesOutsideTheirTablesReadAsTheFirstEntry) {
  MapFile f;
  // Type 3, game clear 3 and compare 8 fall outside their tables and read as 0, while 2, 2 and 7
  // are kept, so those tables hold 3, 3 and 8 entries.
  f.events = {{0, 0, "e", {{{3, 0, 0, 0, 0, 3, 0, 0, 0, 8, 0, 0, 1, 0}, "", ""},
                           {{2, 0, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 1, 0}, "", ""}}}};
  cEdWorldMap map;
  ASSERT_TRUE(LoadBytes(map, f.Build()));
  const auto& pages = map.m_vEvents.At(0).m_vPages;
  EXPECT_EQ(pages.At(0).m_nEventType, 0u);
  EXPECT_EQ(pages.At(0).m_nGameClear, 0u);
  EXPECT_EQ(pages.At(0).m_nAppearCompare, 0u);
  EXPECT_EQ(pages.At(1).m_nEventType, 2u);
  EXPECT_EQ(pages.At(1).m_nGameClear, 2u);
  EXPECT_EQ(pages.At(1).m_nAppearCompare, 7u);
}

// ---- validation and repair of what a file holds ---------------------------------------

TEST_F(WorldMapTest, CellsNamingMissingChipsBecomeChipZero) {
  MapFile f;
  // Three chips make cell values 0 to 2 valid; 3, 5 and 0xFFFFFFFF are reset to 0.
  f.chips = {{0, 0, 0, "", ""}, {1, 0, 0, "", ""}, {2, 0, 0, "", ""}};
  f.cells[0] = 2;
  f.cells[1] = 3;
  f.cells[2] = 5;
  f.cells[3] = 0xFFFFFFFFu;
  // Index 20 of row 0 lies in the padding between width 20 and pitch 32.
  f.cells[20] = 7;  // beyond the width: no map cell, left alone
  cEdWorldMap map;
  ASSERT_TRUE(LoadBytes(map, f.Build()));
  EXPECT_EQ(map.m_vCells[0], 2u);
  EXPECT_EQ(map.m_vCells[1], 0u);
  EXPECT_EQ(map.m_vCells[2], 0u);
  EXPECT_EQ(map.m_vCells[3], 0u);
  EXPECT_EQ(map.m_vCells[20], 7u);

  // The same on writing.
  map.m_vCells.At(map.CellIndex(19, 14)) = 3;
  // Saving repairs the map object itself, not only the bytes written.
  SaveBytes(map);
  EXPECT_EQ(map.m_vCells.At(map.CellIndex(19, 14)), 0u);
}

TEST_F(WorldMapTest, StartPositionIsPulledInsideTheMap) {
  struct Case {
    int32_t x, y, wantX, wantY;
  };
  const Case cases[] = {
      {25, 7, 19, 7}, {9, 15, 9, 14}, {19, 14, 19, 14}, {-3, -1, 0, 0}, {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    MapFile f;
    f.startX = c.x;
    f.startY = c.y;
    cEdWorldMap read;
    ASSERT_TRUE(LoadBytes(read, f.Build()));
    EXPECT_EQ(read.m_ptStart.x, c.wantX);
    EXPECT_EQ(read.m_ptStart.y, c.wantY);
  }
  // Writing pulls a start beyond the map in too.
  cEdWorldMap map;
  map.m_ptStart = {25, 30};
  SaveBytes(map);
  EXPECT_EQ(map.m_ptStart.x, 19);
  EXPECT_EQ(map.m_ptStart.y, 14);
}

TEST_F(WorldMapTest, EventsOutsideTheMapAreErased) {
  MapFile f;
  // x 20 and 21 are at or past width 20 and y 15 is past height 15; only the event at (19, 14)
  // lies inside.
  f.events = {{20, 0, "out", {{DefaultPageRaw(), "", ""}}},
              {21, 0, "out2", {{DefaultPageRaw(), "", ""}}},
              {19, 14, "in", {{DefaultPageRaw(), "", ""}}},
              {0, 15, "below", {{DefaultPageRaw(), "", ""}}}};
  // A template far outside the map survives, since template positions are not checked.
  f.templates = {{50, 50, "far template", {{DefaultPageRaw(), "", ""}}}};
  cEdWorldMap map;
  ASSERT_TRUE(LoadBytes(map, f.Build()));
  ASSERT_EQ(map.m_vEvents.size(), 1u);
  EXPECT_EQ(map.m_vEvents[0].m_strName, "in");
  ASSERT_EQ(map.m_vTemplates.size(), 1u);  // templates are no map positions

  cEdWorldEvent late;
  late.m_nX = 20;
  map.m_vEvents.push_back(late);
  SaveBytes(map);
  EXPECT_EQ(map.m_vEvents.size(), 1u);
}

TEST_F(WorldMapTest, SizePitchAndGridAreBroughtIntoRangeWhenRead) {
  struct Case {
    const char* what;
    int32_t width, height, pitch, shift;
    size_t storedCells;
    int32_t wantWidth, wantHeight, wantPitch, wantShift;
  };
  // Traces: shift 40 or -1 and pitch 20 are recomputed from width 20 to pitch 32, shift 5; width
  // 33 needs pitch 64, shift 6; width 0 and height -4 become 1; a huge size is clamped to
  // kMaxWorldMapSide; a grid of 40 cells is padded with chip 0.
  const Case cases[] = {
      {"consistent", 20, 15, 32, 5, 480, 20, 15, 32, 5},
      {"shift of 32 or more", 20, 15, 32, 40, 480, 20, 15, 32, 5},
      {"negative shift", 20, 15, 32, -1, 480, 20, 15, 32, 5},
      {"pitch no power of two", 20, 15, 20, 5, 480, 20, 15, 32, 5},
      {"pitch below the width", 33, 15, 32, 5, 960, 33, 15, 64, 6},
      {"zero width", 0, 15, 1, 0, 15, 1, 15, 1, 0},
      {"negative height", 20, -4, 32, 5, 32, 20, 1, 32, 5},
      {"grid too short", 20, 15, 32, 5, 40, 20, 15, 32, 5},
      {"huge size", 0x7FFFFFFF, 0x7FFFFFFF, 0, 31, 4, kMaxWorldMapSide, kMaxWorldMapSide,
       kMaxWorldMapSide, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MapFile f;
    f.width = c.width, f.height = c.height, f.pitch = c.pitch, f.shift = c.shift;
    // Start (0, 0) lies in every map here, so start clamping plays no part.
    f.startX = 0, f.startY = 0;
    // Two chips keep the stored value 1 valid, so it survives the cell check.
    f.chips = {{0, 0, 0, "", ""}, {1, 0, 0, "", ""}};
    f.cells.assign(c.storedCells, 1);
    cEdWorldMap map;
    ASSERT_TRUE(LoadBytes(map, f.Build()));
    EXPECT_EQ(map.m_nWidth, c.wantWidth);
    EXPECT_EQ(map.m_nHeight, c.wantHeight);
    EXPECT_EQ(map.m_nPitch, c.wantPitch);
    EXPECT_EQ(map.m_nPitchShift, c.wantShift);
    ASSERT_GE(map.m_vCells.size(), static_cast<size_t>(c.wantPitch) * c.wantHeight);
    // Stored cells keep their chips; cells the file lacked are chip 0.
    EXPECT_EQ(map.m_vCells[0], 1u);
    // The last cell keeps a stored 1 only when the file held the whole pitch × height grid;
    // otherwise it was padded with 0.
    EXPECT_EQ(map.m_vCells.back(), c.storedCells >= static_cast<size_t>(c.wantPitch) * c.wantHeight ? 1u : 0u);
    // Every map cell can be reached and written.
    SaveBytes(map);
  }
}

TEST_F(WorldMapTest, AnEmptyStoredGridKeepsTheGridHeldBefore) {
  MapFile f;
  // Width 33 needs pitch 64, so the 480 cells held before are grown to 64 × 15 = 960 with no
  // stored cells to read.
  f.width = 33, f.pitch = 64, f.shift = 6;
  f.cells.clear();
  cEdWorldMap map;
  map.m_vCells.At(5) = 0;  // the default grid: 32 × 15
  ASSERT_TRUE(LoadBytes(map, f.Build()));
  EXPECT_EQ(map.m_nWidth, 33);
  EXPECT_EQ(map.m_vCells.size(), 64u * 15u);
}

// ---- resizing ----------------------------------------------------------------------

TEST_F(WorldMapTest, SetSizeKeepsTheOverlappingCellsInPlace) {
  cEdWorldMap map;
  map.m_vChips.resize(100);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x) map.m_vCells.At(map.CellIndex(x, y)) = static_cast<uint32_t>(y * 20 + x);

  // The old rows, stride 32, are copied into rows of stride 64: columns 20 to 63 become 0 and rows
  // 10 to 14 are dropped.
  ASSERT_EQ(map.SetSize(33, 10), 1);
  EXPECT_EQ(map.m_nPitch, 64);
  EXPECT_EQ(map.m_nPitchShift, 6);
  ASSERT_EQ(map.m_vCells.size(), 640u);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint32_t want = x < 20 ? static_cast<uint32_t>(y * 20 + x) : 0u;
      ASSERT_EQ(map.m_vCells[static_cast<size_t>(y * 64 + x)], want) << x << "," << y;
    }
  }
  EXPECT_EQ(map.m_ptStart.x, 9);  // left for Validate
}

TEST_F(WorldMapTest, SetSizePitchesAndRefusals) {
  struct Case {
    int width, height;
    int result, pitch, shift;
  };
  // The pitch is the smallest power of two not below the width: 2 → 2, 32 → 32, 33 → 64, 200 →
  // 256. A zero, negative or oversized side returns 0 and leaves the 20 × 15 map and its 480 cells
  // as they were.
  const Case cases[] = {
      {1, 1, 1, 1, 0},     {2, 1, 1, 2, 1},     {20, 15, 1, 32, 5}, {32, 3, 1, 32, 5},
      {33, 3, 1, 64, 6},   {200, 150, 1, 256, 8}, {0, 5, 0, 32, 5},  {5, 0, 0, 32, 5},
      {-1, 5, 0, 32, 5},   {kMaxWorldMapSide + 1, 5, 0, 32, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    cEdWorldMap map;
    EXPECT_EQ(map.SetSize(c.width, c.height), c.result);
    EXPECT_EQ(map.m_nPitch, c.pitch);
    EXPECT_EQ(map.m_nPitchShift, c.shift);
    if (c.result) {
      EXPECT_EQ(map.m_nWidth, c.width);
      EXPECT_EQ(map.m_vCells.size(), static_cast<size_t>(c.pitch * c.height));
    } else {
      EXPECT_EQ(map.m_nWidth, 20);
      EXPECT_EQ(map.m_vCells.size(), 480u);
    }
  }
}

TEST_F(WorldMapTest, ClearCellsSetsEveryCellToChipZero) {
  cEdWorldMap map;
  map.m_vCells.Fill(4);
  map.ClearCells();
  for (uint32_t c : map.m_vCells) ASSERT_EQ(c, 0u);
}

// ---- events ---------------------------------------------------------------------------

TEST_F(WorldMapTest, PlacingFindingAndRemovingEvents) {
  cEdWorldMap map;
  cEdWorldEvent e;
  e.m_strName = "a";
  // The event is copied into the list with its position set to the given cell.
  map.PutEvent(e, 3, 4);
  e.m_strName = "b";
  map.PutEvent(e, 5, 6);
  ASSERT_EQ(map.m_vEvents.size(), 2u);
  EXPECT_EQ(map.m_vEvents[0].m_nX, 3);
  EXPECT_EQ(map.m_vEvents[0].m_nY, 4);

  ASSERT_NE(map.FindEvent(5, 6), nullptr);
  EXPECT_EQ(map.FindEvent(POINT{5, 6})->m_strName, "b");
  EXPECT_EQ(map.FindEvent(6, 5), nullptr);
  EXPECT_EQ(map.HasEventAt(3, 4), 1);
  EXPECT_EQ(map.HasEventAt(4, 3), 0);

  // Placing on a taken cell replaces what stood there.
  e.m_strName = "c";
  map.PutEvent(e, 3, 4);
  ASSERT_EQ(map.m_vEvents.size(), 2u);
  EXPECT_EQ(map.FindEvent(3, 4)->m_strName, "c");

  // Placing a placed event onto its own cell keeps it.
  map.PutEvent(*map.FindEvent(3, 4), 3, 4);
  ASSERT_EQ(map.m_vEvents.size(), 2u);
  EXPECT_EQ(map.FindEvent(3, 4)->m_strName, "c");

  // Several events at one cell (from a file) all go.
  cEdWorldEvent extra;
  extra.m_nX = 5;
  extra.m_nY = 6;
  map.m_vEvents.push_back(extra);
  // Both events at (5, 6) go in one call; the result is 1 if any was removed and 0 when none was.
  EXPECT_EQ(map.RemoveEventsAt(5, 6), 1);
  EXPECT_EQ(map.m_vEvents.size(), 1u);
  EXPECT_EQ(map.RemoveEventsAt(5, 6), 0);

  // RemoveEvent goes by identity, not by contents.
  cEdWorldEvent copy = map.m_vEvents[0];
  // The copy's address is not in the list, so nothing is removed though its contents match.
  EXPECT_EQ(map.RemoveEvent(&copy), 0);
  EXPECT_EQ(map.RemoveEvent(&map.m_vEvents[0]), 1);
  EXPECT_TRUE(map.m_vEvents.empty());
}

TEST_F(WorldMapTest, NextWorldNumberSkipsNumbersOfOtherEvents) {
  cEdWorldMap map;
  // Type-0 pages take 1, 2 and 4; the 3 belongs to a type-1 page and does not count, so 3 is free.
  map.m_vEvents = {WorldEvent({1}), WorldEvent({2, 4}), WorldEvent({3}, 1)};  // the last is a road
  cEdWorldEvent third = WorldEvent({0});
  EXPECT_EQ(map.NextWorldNumber(&third), 3u);
  // Leaving out event 1 frees 2 and 4, and 2 is the lowest free number.
  EXPECT_EQ(map.NextWorldNumber(&map.m_vEvents[1]), 2u);
  // With no event to leave out, 1, 2 and 4 stay taken.
  EXPECT_EQ(map.NextWorldNumber(nullptr), 3u);

  // Type-0 pages get the next free number, 3; the type-2 page keeps its 50.
  map.AssignWorldNumbers(third);
  EXPECT_EQ(third.m_vPages[0].m_nWorldNumber, 3u);
  cEdWorldEvent mixed = WorldEvent({0, 0});
  mixed.m_vPages[1].m_nEventType = 2;
  mixed.m_vPages[1].m_nWorldNumber = 50;
  map.AssignWorldNumbers(mixed);
  EXPECT_EQ(mixed.m_vPages[0].m_nWorldNumber, 3u);
  EXPECT_EQ(mixed.m_vPages[1].m_nWorldNumber, 50u);  // a wall keeps its number

  std::vector<uint32_t> all;
  for (uint32_t n = 1; n <= 999; ++n) all.push_back(n);
  map.m_vEvents = {WorldEvent(all)};
  // With every number from 1 to 999 taken, 0 means none is left.
  EXPECT_EQ(map.NextWorldNumber(nullptr), 0u);
}

TEST_F(WorldMapTest, IsWorldStartMatchesTheKeyOfTheStartStage) {
  struct Case {
    const char* startStage;
    uint32_t pageType;
    uint32_t pageVariation, pageVar;
    int32_t pageValue;
    const char* key;
    int variation;
    uint32_t var;
    int32_t value;
    int want;
  };
  // The start stage up to its last '-', or with no '-' up to its extension, followed by '.' must
  // equal the key, case included: A-1-1.stg4_981 gives A-1., Boss.stg4_981 gives Boss., an empty
  // stage gives '.'. Type-1 pages never match. A key variation of 1 needs the page's variation,
  // variable and value all equal, 0 needs a page without variation, and 2 matches none of these.
  const Case cases[] = {
      {"data\\stg4\\A-1.stg4_981", 0, 0, 1, 0, "data\\stg4\\A.", 0, 0, 0, 1},
      {"data\\stg4\\A-1.other", 0, 0, 1, 0, "data\\stg4\\A.", 0, 0, 0, 1},
      {"data\\stg4\\A-1.stg4_981", 0, 0, 1, 0, "data\\stg4\\a.", 0, 0, 0, 0},
      {"data\\stg4\\A-1.stg4_981", 0, 0, 1, 0, "data\\stg4\\A-1.", 0, 0, 0, 0},
      {"A-1-1.stg4_981", 0, 0, 1, 0, "A-1.", 0, 0, 0, 1},
      {"W2-1", 0, 0, 1, 0, "W2.", 0, 0, 0, 1},
      {"Boss.stg4_981", 0, 0, 1, 0, "Boss.", 0, 0, 0, 1},
      {"", 0, 0, 1, 0, ".", 0, 0, 0, 1},
      {"data\\stg4\\A-1.stg4_981", 1, 0, 1, 0, "data\\stg4\\A.", 0, 0, 0, 0},  // a road
      {"A-1.s", 0, 1, 5, -3, "A.", 1, 5, -3, 1},
      {"A-1.s", 0, 1, 5, -3, "A.", 1, 5, 3, 0},
      {"A-1.s", 0, 1, 5, -3, "A.", 1, 6, -3, 0},
      {"A-1.s", 0, 0, 5, -3, "A.", 1, 5, -3, 0},
      {"A-1.s", 0, 1, 5, -3, "A.", 0, 5, -3, 0},
      {"A-1.s", 0, 0, 1, 0, "A.", 2, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startStage << " / " << c.key << " / " << c.variation);
    cEdWorldMap map;
    cEdWorldEvent e = WorldEvent({1, 1});
    // Only page 1 can match, so a hit shows that pages after the first are searched.
    e.m_vPages[0].m_nEventType = 2;  // a first page that never matches
    e.m_vPages[0].m_strStartStage = c.startStage;
    cEdWorldEventPage& p = e.m_vPages[1];
    p.m_nEventType = c.pageType;
    p.m_strStartStage = c.startStage;
    p.m_bVariation = c.pageVariation;
    p.m_nVariationVar = c.pageVar;
    p.m_nVariationValue = c.pageValue;
    map.m_vEvents = {WorldEvent({2}), e};
    EXPECT_EQ(map.IsWorldStart(c.key, c.variation, c.var, c.value), c.want);
  }
}

// ---- damaged files -------------------------------------------------------------------

TEST_F(WorldMapTest, EveryTruncationOfAFileFailsCleanly) {
  MapFile f;
  f.width = 2, f.height = 2, f.pitch = 2, f.shift = 1, f.startX = 1, f.startY = 1;
  f.chips = {{0, 1, 3, "c", "d"}};
  f.cells = {0, 0, 0, 0};
  f.events = {{1, 1, "e", {{DefaultPageRaw(), "w", "s"}}}};
  const auto full = f.Build();
  {
    cEdWorldMap map;
    ASSERT_TRUE(ReadFromMemory(map, full));
  }
  // Every proper prefix fails, from the empty file where even the version is missing up to one
  // byte short.
  for (size_t n = 0; n < full.size(); ++n) {
    cEdWorldMap map;
    ASSERT_FALSE(ReadFromMemory(map, std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(n))))
        << n;
    // Whatever was read, the map stays usable.
    ASSERT_GE(map.m_vCells.size(), static_cast<size_t>(map.m_nPitch) * map.m_nHeight) << n;
    map.Validate();
  }
}

TEST_F(WorldMapTest, HugeStoredCountsFailWithoutAllocating) {
  MapFile f;
  auto bytes = f.Build();
  // The chip count follows the base part: version, 8 raw members, two strings.
  const size_t chipCountAt = 4 + 4 + 32 + 4 + (4 + 9) + 4;
  ASSERT_EQ(bytes[chipCountAt], 0);
  // A count of 0xFFFFFFFF has nowhere near that many chips behind it, and the load must fail.
  for (int i = 0; i < 4; ++i) bytes[chipCountAt + static_cast<size_t>(i)] = 0xFF;
  cEdWorldMap map;
  EXPECT_FALSE(LoadBytes(map, bytes));
}

TEST_F(WorldMapTest, LoadFileChangesNothingWhenTheFileFails) {
  const std::string path = dir_.path() + "/data/WorldMap.dat";
  cEdWorldMap map;
  map.SetSize(5, 5);
  map.m_strName = "held";
  map.PutEvent(cEdWorldEvent(), 1, 1);
  // The map as saved before the failed loads, to compare against after them.
  const auto before = SaveBytes(map);

  // No data/WorldMap.dat exists yet.
  EXPECT_FALSE(map.LoadFile());  // missing
  auto damaged = MapFile{}.Build();
  damaged.resize(damaged.size() - 1);
  WriteHostFile(path, damaged);
  EXPECT_FALSE(map.LoadFile());
  // Neither the missing nor the damaged file changed any byte the map saves.
  EXPECT_EQ(SaveBytes(map), before);

  WriteHostFile(path, MapFile{}.Build());
  ASSERT_TRUE(map.LoadFile());
  EXPECT_EQ(map.m_nWidth, 20);
  EXPECT_EQ(map.m_strName, "ワールド");
  EXPECT_TRUE(map.m_vEvents.empty());
}
