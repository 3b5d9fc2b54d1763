// Ranking: the file byte for byte, older three-category files, tables of
// other sizes fitted after reading, damaged files, insertion and places,
// file paths, and the number and time texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/paths.h"
#include "game/ranking.h"
#include "game/savedata.h"
#include "tests/game/game_test_util.h"

namespace {

using gametest::Append;
using gametest::GameTest;
using gametest::ReadBytes;
using gametest::RecordBytes;
using testsupport::Bytes;

// Builds one ranking line in the file's counted layout: a count of 2 ahead of the used flag and
// the value, then a count of 1 ahead of the name.
Bytes Line(int used, int value, const std::string& name) {
  Bytes b;
  b.u32(2).i32(used).i32(value).u32(1).str(name);
  return b;
}

// A table of `lines` lines, the first `used` of them used with value 100 - i.
std::vector<uint8_t> TableBytes(int highFirst, int lines, int used = 0) {
  // The table header is a count of 1 ahead of the order flag, an empty group, then the line count;
  // with used = 3 the lines hold 100, 99 and 98, which is where the 98 checked in the load test
  // comes from.
  std::vector<uint8_t> out = Bytes().u32(1).i32(highFirst).u32(0).u32(static_cast<uint32_t>(lines));
  for (int i = 0; i < lines; ++i)
    Append(out, i < used ? Line(1, 100 - i, std::string("p").append(std::to_string(i))) : Line(0, 0, ""));
  return out;
}

std::vector<uint8_t> SetBytes(uint32_t version, const std::vector<int>& orders, int lines, int used = 0) {
  // A set starts with its version and two empty groups before the table count; the damaged-file
  // cases fail as soon as one of those groups is not empty.
  std::vector<uint8_t> out = Bytes().u32(version).u32(0).u32(0).u32(static_cast<uint32_t>(orders.size()));
  for (int order : orders) Append(out, TableBytes(order, lines, used));
  return out;
}

class RankingTest : public GameTest {};

TEST_F(RankingTest, FileIsWrittenByteForByte) {
  cRankingSet set;
  set.m_vecRanking[0].Insert("abc", 500);
  set.m_vecRanking[2].Insert("", 12345);
  // A default set is written as version 981 with five tables of twenty lines.
  std::vector<uint8_t> expected = Bytes().u32(981).u32(0).u32(0).u32(5);
  // Table 2 is the only lower-first table of a default set.
  const int orders[] = {1, 1, 0, 1, 1};
  for (int t = 0; t < 5; ++t) {
    Append(expected, Bytes().u32(1).i32(orders[t]).u32(0).u32(20));
    for (int i = 0; i < 20; ++i) {
      if (t == 0 && i == 0)
        Append(expected, Line(1, 500, "abc"));
      else if (t == 2 && i == 0)
        Append(expected, Line(1, 12345, ""));
      else
        Append(expected, Line(0, 0, ""));
    }
  }
  EXPECT_EQ(RecordBytes(set), expected);
  cRankingSet back;
  // The tables are cleared first so that the five read back come from the file and not from the
  // defaults.
  back.m_vecRanking.clear();
  ASSERT_TRUE(ReadBytes(back, expected));
  ASSERT_EQ(back.m_vecRanking.size(), 5u);
  EXPECT_STREQ(back.m_vecRanking[0].m_vecEntry[0].m_strName.c_str(), "abc");
  EXPECT_EQ(back.m_vecRanking[2].m_vecEntry[0].m_nValue, 12345);
  // Writing what was read gives the same bytes again, so a load followed by a save changes
  // nothing.
  EXPECT_EQ(RecordBytes(back), expected);
}

TEST_F(RankingTest, ReadSetsAreFittedToFiveTablesOfTwentyLines) {
  struct Case {
    const char* what;
    uint32_t version;
    std::vector<int> orders;
    int lines;
    std::vector<int> expectOrders;
  } cases[] = {
      {"version 180, three tables", 180, {1, 1, 0}, 20, {1, 1, 0, 1, 1}},
      {"version 180, two tables", 180, {0, 0}, 20, {0, 0, 0, 1, 1}},
      {"version 180, six tables", 180, {0, 0, 0, 0, 0, 0}, 20, {0, 0, 0, 1, 1}},
      {"version 181, three tables", 181, {0, 0, 1}, 20, {0, 0, 1, 1, 1}},
      {"version 981, seven tables of 30 lines", 981, {0, 1, 0, 1, 0, 1, 0}, 30, {0, 1, 0, 1, 0}},
      {"version 981, no tables", 981, {}, 20, {1, 1, 0, 1, 1}},
      {"version 981, tables of 3 lines", 981, {1, 1, 0, 0, 0}, 3, {1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    cRankingSet set;
    ASSERT_TRUE(ReadBytes(set, SetBytes(c.version, c.orders, c.lines, std::min(c.lines, 25)))) << c.what;
    ASSERT_EQ(set.m_vecRanking.size(), 5u) << c.what;
    for (int t = 0; t < 5; ++t) {
      const cRanking& table = set.m_vecRanking[static_cast<size_t>(t)];
      // Padded tables take the default orders: two tables {0, 0} come out as {0, 0, 0, 1, 1}. For
      // version 180 the six-table case keeps the lines of tables 3 and 4 but gives them the
      // default order 1.
      EXPECT_EQ(table.m_bHighFirst, c.expectOrders[static_cast<size_t>(t)]) << c.what << " table " << t;
      ASSERT_EQ(table.m_vecEntry.size(), 20u) << c.what;
      // Lines read are kept; padded lines and padded tables are empty.
      const bool fromFile = t < static_cast<int>(c.orders.size());
      EXPECT_EQ(table.m_vecEntry[0].m_bUsed, fromFile ? 1 : 0) << c.what;
      EXPECT_EQ(table.m_vecEntry[19].m_bUsed, fromFile && c.lines >= 20 ? 1 : 0) << c.what;
    }
  }
}

TEST_F(RankingTest, DamagedFilesFailAndLoadFileFallsBackToTheDefaults) {
  std::vector<uint8_t> good = SetBytes(981, {1, 1, 0, 1, 1}, 20, 3);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"huge table count", Bytes().u32(981).u32(0).u32(0).u32(0xFFFFFFF0)},
      {"huge line count", Bytes().u32(981).u32(0).u32(0).u32(1).u32(1).i32(1).u32(0).u32(0x40000000)},
      {"a member in the set's base", Bytes().u32(981).u32(1).i32(0).u32(0).u32(0)},
      {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + 600)},
  };
  for (const Case& c : cases) {
    cRankingSet set;
    EXPECT_FALSE(ReadBytes(set, c.bytes)) << c.what;
  }
  // Every cut of a good file fails.
  for (size_t n = 4; n < good.size(); n += 7) {
    cRankingSet set;
    EXPECT_FALSE(ReadBytes(set, std::vector<uint8_t>(good.begin(), good.begin() + n))) << n;
  }

  testsupport::WriteHostFile("user_data/free/Stage1.rkg", cases[3].bytes);
  // A line put in by hand shows below that a failed load puts back the defaults instead of keeping
  // what was there.
  g_RankingSet.m_vecRanking[0].Insert("x", 1);
  // Mode 2 reads from user_data/free, as the path cases show.
  EXPECT_EQ(g_RankingSet.LoadFile(2, "data\\stg4\\Stage1.", 0, 0, 0), 0);
  EXPECT_EQ(g_RankingSet.m_vecRanking[0].m_vecEntry[0].m_bUsed, 0);
  testsupport::WriteHostFile("user_data/free/Stage1.rkg", good);
  EXPECT_EQ(g_RankingSet.LoadFile(2, "data\\stg4\\Stage1.", 0, 0, 0), 1);
  EXPECT_EQ(g_RankingSet.m_vecRanking[4].m_vecEntry[2].m_nValue, 98);
  std::vector<uint8_t> newer = good;
  // Only the first byte of the version changes, and the load must fail on that alone.
  newer[0] = 0xE6;
  testsupport::WriteHostFile("user_data/free/Stage1.rkg", newer);
  EXPECT_EQ(g_RankingSet.LoadFile(2, "data\\stg4\\Stage1.", 0, 0, 0), 0);
  EXPECT_EQ(g_RankingSet.m_vecRanking[4].m_vecEntry[2].m_bUsed, 0);
  // Mode 3 has no folder, so the load fails without setting g_bErrorStop.
  EXPECT_EQ(g_RankingSet.LoadFile(3, "data\\stg4\\Stage1.", 0, 0, 0), 0);
  EXPECT_FALSE(g_bErrorStop);
  // Puts the shared set back for the tests that follow.
  g_RankingSet.SetDefault();
}

TEST_F(RankingTest, SaveFileWritesWhereLoadFileReads) {
  cRankingSet set;
  set.m_vecRanking[1].Insert("bob", 42);
  // Variation 1 with 7 and 2 adds _c007_2 to the name in the story folder.
  ASSERT_EQ(set.SaveFile(0, "data\\stg4\\Stage1.", 1, 7, 2), 1);
  EXPECT_TRUE(testsupport::HostFileExists("user_data/story/Stage1_c007_2.rkg"));
  cRankingSet back;
  ASSERT_EQ(back.LoadFile(0, "data\\stg4\\Stage1.", 1, 7, 2), 1);
  EXPECT_EQ(back.m_vecRanking[1].m_vecEntry[0].m_nValue, 42);
  EXPECT_EQ(set.SaveFile(3, "data\\stg4\\Stage1.", 0, 0, 0), 0);
  // While g_bErrorStop is set, saving returns 0 and writes no file.
  g_bErrorStop = true;
  EXPECT_EQ(set.SaveFile(1, "data\\stg4\\Stage1.", 0, 0, 0), 0);
  g_bErrorStop = false;
  EXPECT_FALSE(testsupport::HostFileExists("user_data/challenge/Stage1.rkg"));
}

TEST_F(RankingTest, RankingPaths) {
  struct Case {
    int mode;
    const char* stage;
    int variation, a, b;
    const char* path;
  } cases[] = {
      {0, "data\\stg4\\Stage1.", 1, 7, 2, "user_data\\story\\Stage1_c007_2.rkg"},
      {0, "data\\stg4\\Stage1.", 0, 7, 2, "user_data\\story\\Stage1.rkg"},
      {1, "data\\stg4\\c01.", 1, 7, 2, "user_data\\challenge\\c01.rkg"},
      {2, "data\\stg4\\Stage1.", 1, 7, 2, "user_data\\free\\Stage1.rkg"},
      {2, "Stage1.", 0, 0, 0, "user_data\\free\\Stage1.rkg"},
      {0, "data\\stg4\\表示.", 0, 0, 0, "user_data\\story\\表示.rkg"},  // a trail byte 0x5C is no separator
  };
  for (const Case& c : cases) {
    // The sentinel text shows which calls leave the buffer untouched.
    char path[MAX_PATH] = "unchanged";
    ASSERT_EQ(MakeRankingPath(path, c.mode, c.stage, c.variation, c.a, c.b), 1) << c.stage;
    EXPECT_STREQ(path, c.path);
  }
  char path[MAX_PATH] = "unchanged";
  EXPECT_EQ(MakeRankingPath(path, 3, "a.", 0, 0, 0), 0);
  EXPECT_EQ(MakeRankingPath(path, -1, "a.", 0, 0, 0), 0);
  // A stage name of 300 characters cannot fit in the buffer, so the call fails and writes nothing.
  EXPECT_EQ(MakeRankingPath(path, 0, std::string(300, 'a').c_str(), 0, 0, 0), 0);
  EXPECT_STREQ(path, "unchanged");
}

// ---- tables ---------------------------------------------------------------------------------------

cRanking FullTable(int highFirst) {
  cRanking t;
  t.m_bHighFirst = highFirst;
  for (int i = 0; i < 20; ++i) {
    t.m_vecEntry[static_cast<size_t>(i)].m_bUsed = 1;
    t.m_vecEntry[static_cast<size_t>(i)].m_nValue = highFirst ? 200 - 10 * i : 10 + 10 * i;
    t.m_vecEntry[static_cast<size_t>(i)].m_strName = std::string("n").append(std::to_string(i)).c_str();
  }
  return t;
}

TEST(RankingTable, PlacesAndInsertion) {
  struct Case {
    const char* what;
    int highFirst;
    int value;
    int place;
  } cases[] = {
      {"equal to line 5 ranks below it", 1, 150, 6},
      {"above line 5", 1, 151, 5},
      {"best", 1, 1000, 0},
      {"equal to the last", 1, 10, -1},
      {"below the last", 1, -5, -1},
      {"lower first: equal to line 5", 0, 60, 6},
      {"lower first: best", 0, 0, 0},
      {"lower first: worst", 0, 500, -1},
  };
  for (const Case& c : cases) {
    cRanking t = FullTable(c.highFirst);
    EXPECT_EQ(t.FindPlace(c.value), c.place) << c.what;
    // The copy lets the check below confirm that a value with no place leaves every line as it
    // was.
    const cRanking before = t;
    t.Insert("new", c.value);
    ASSERT_EQ(t.m_vecEntry.size(), 20u) << c.what;
    if (c.place < 0) {
      for (int i = 0; i < 20; ++i)
        EXPECT_EQ(t.m_vecEntry[static_cast<size_t>(i)].m_nValue, before.m_vecEntry[static_cast<size_t>(i)].m_nValue);
      continue;
    }
    EXPECT_STREQ(t.m_vecEntry[static_cast<size_t>(c.place)].m_strName.c_str(), "new") << c.what;
    EXPECT_EQ(t.m_vecEntry[static_cast<size_t>(c.place)].m_nValue, c.value);
    // The lines below moved down by one; the old last line is gone.
    EXPECT_STREQ(t.m_vecEntry[19].m_strName.c_str(), "n18") << c.what;
  }
}

TEST(RankingTable, EmptyLinesAreAlwaysTaken) {
  cRankingSet set;
  // In an empty table any value takes the first line.
  EXPECT_EQ(set.m_vecRanking[2].FindPlace(999999), 0);
  // A null name is stored as an empty name.
  set.m_vecRanking[2].Insert(nullptr, 999999);
  EXPECT_EQ(set.m_vecRanking[2].m_vecEntry[0].m_bUsed, 1);
  EXPECT_STREQ(set.m_vecRanking[2].m_vecEntry[0].m_strName.c_str(), "");
  EXPECT_EQ(set.m_vecRanking[2].FindPlace(5), 0);
  // Table 2 is lower-first, so 5 beats the used line and 1000000 goes to the first empty line
  // below it.
  EXPECT_EQ(set.m_vecRanking[2].FindPlace(1000000), 1);
  cRanking t = FullTable(1);
  t.m_vecEntry.resize(25);
  // Normalize cuts the 25 lines back to 20 and keeps the first line; in this case the order comes
  // out as 0.
  t.Normalize();
  EXPECT_EQ(t.m_bHighFirst, 0);
  EXPECT_EQ(t.m_vecEntry.size(), 20u);
  EXPECT_EQ(t.m_vecEntry[0].m_nValue, 200);
}

// ---- texts ---------------------------------------------------------------------------------------

TEST(RankingText, NumbersAndTimes) {
  struct Pad {
    int value, digits, keep, plus;
    const char* out;
  } pads[] = {
      {7, 3, 0, 0, "  7"},   {7, 3, 1, 1, "+007"}, {-5, 2, 1, 0, "-05"},   {0, 0, 0, 0, "0"},
      {0, 3, 0, 0, "  0"},   {1234, 2, 0, 0, "1234"}, {-1234, 6, 0, 1, "-  1234"}, {100, 5, 0, 0, "  100"},
      {-2147483647 - 1, 1, 1, 0, "-2147483648"},
  };
  for (const Pad& p : pads) {
    cString out;
    // Judging by the cases, keep pads with zeros and otherwise with spaces, plus puts '+' before a
    // positive number, the minus sign goes ahead of the padding, and a number wider than the given
    // digits is never cut.
    FormatPaddedNumber(out, p.value, p.digits, p.keep, p.plus);
    EXPECT_STREQ(out.c_str(), p.out) << p.value;
  }
  struct Digits {
    int value, digits;
  } digits[] = {{0, 1}, {9, 1}, {10, 2}, {-10, 2}, {999999, 6}, {2147483647, 10}, {-2147483647 - 1, 10}};
  // The minus sign is not counted, and the lowest int gives 10 without overflowing.
  for (const Digits& d : digits) EXPECT_EQ(CountDecimalDigits(d.value), d.digits) << d.value;
  struct Time {
    int value;
    const char* out;
  } times[] = {{12345, "02:03.45"}, {0, "00:00.00"}, {600000, "100:00.00"}, {5, "00:00.05"},
               {-12345, "-02:-03.-45"}, {5999, "00:59.99"}};
  for (const Time& t : times) {
    cString out;
    // The value is in hundredths of a second: 12345 is 123.45 s, so 2 minutes, 3 seconds and 45
    // hundredths. 600000 gives 100 minutes, and a negative value puts a minus on each field.
    FormatRankingTime(out, t.value);
    EXPECT_STREQ(out.c_str(), t.out) << t.value;
  }
}

}  // namespace
