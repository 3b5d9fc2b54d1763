// The editor's text and number helpers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "data/dbrecords.h"
#include "data/option_tables.h"
#include "data/valinfo.h"
#include "editor/database/text_helpers.h"
#include "platform/base/sjis.h"

namespace {

// Padding fills `digits` with spaces, or with zeros when `keepZeros` is set, and goes after the
// sign ("-  7"). A wider number is never cut (12345 at width 3). The INT_MIN cases show the full
// magnitude without overflow.
TEST(NumberText, FixedWidthSignsAndBlanks) {
  const struct {
    int value, digits, keepZeros, plusSign;
    const char* text;
  } cases[] = {
      {7, 3, 1, 0, "007"},
      {7, 3, 0, 0, "  7"},
      {-7, 3, 0, 0, "-  7"},
      {-7, 3, 1, 0, "-007"},
      {0, 0, 0, 1, "+0"},
      {0, 3, 0, 0, "  0"},
      {12345, 3, 1, 0, "12345"},
      {1204, 6, 0, 1, "+  1204"},
      {INT16_MIN, 0, 0, 0, "-32768"},
      {INT16_MIN, 3, 1, 1, "-32768"},
      {INT16_MAX, 7, 1, 1, "+0032767"},
      {INT_MIN, 12, 1, 0, "-002147483648"},
      {INT_MIN, 0, 0, 1, "-2147483648"},
      {INT_MAX, 0, 0, 1, "+2147483647"},
  };
  for (const auto& c : cases) {
    // It starts non-empty to show that FormatNumber replaces the text rather than appending to it.
    cString text = "old";
    FormatNumber(text, c.value, c.digits, c.keepZeros, c.plusSign);
    EXPECT_EQ(text.std(), c.text) << c.value << " " << c.digits;
  }
  const std::int16_t shortValue = 5;
  cString text;
  FormatZeroPadded(text, shortValue, 3);
  EXPECT_EQ(text.std(), "005");
  FormatZeroPadded(text, 1000, 3);
  EXPECT_EQ(text.std(), "1000");
  EXPECT_EQ(ZeroPadded3(-1).std(), "-001");

  const struct {
    int value, digits;
  } digits[] = {{0, 1}, {9, 1}, {-9, 1}, {10, 2}, {-10, 2}, {INT16_MIN, 5}, {INT_MIN, 10}, {INT_MAX, 10}};
  for (const auto& d : digits) EXPECT_EQ(CountDigits(d.value), d.digits) << d.value;
}

// Passing either end of the range lands on the other end however far the step goes. For example,
// 5+100 in 1..10 gives 1, not a remainder. The result is both returned and stored in `value`. The
// INT_MAX and INT_MIN cases must not overflow.
TEST(AddWrap, WrapsOnceAroundTheRange) {
  const struct {
    int value, step, min, max, result;
  } cases[] = {
      {1, -1, 1, 10, 10}, {10, 1, 1, 10, 1},   {5, 1, 1, 10, 6},    {5, 100, 1, 10, 1},
      {5, -100, 1, 10, 10}, {3, 0, 1, 10, 3}, {INT_MAX - 1, 10, 0, INT_MAX, 0}, {INT_MIN + 1, -5, INT_MIN, 0, 0},
  };
  for (const auto& c : cases) {
    int value = c.value;
    EXPECT_EQ(AddWrap(value, c.step, c.min, c.max), c.result) << c.value << " " << c.step;
    EXPECT_EQ(value, c.result);
  }
}

TEST(AppendFormat, AppendsAndCutsAtWholeCharacters) {
  cString text = "abc";
  AppendFormat(text, " %d", 5);
  EXPECT_EQ(text.std(), "abc 5");
  AppendFormat(text, "%%");
  EXPECT_EQ(text.std(), "abc 5%");

  // One call appends at most 5119 bytes and never half a double-byte character.
  std::string wide = "a";
  for (int i = 0; i < 3000; ++i) wide += "あ";
  cString cut = "xyz";
  AppendFormat(cut, "%s", wide.c_str());
  // The text is 1 + 2×2559 = 5119 bytes, so one more two-byte character would pass the limit and
  // is left off.
  EXPECT_EQ(cut.size(), 3u + 1u + 2 * 2559u);
  // The second-to-last byte starts the last whole character, so no lone lead byte ends the text.
  EXPECT_TRUE(IsSjisLeadByte(static_cast<unsigned char>(cut.std()[cut.size() - 2])));
  cString plain;
  AppendFormat(plain, "%s", std::string(6000, 'q').c_str());
  EXPECT_EQ(plain.size(), 5119u);
}

// Each lookup returns "" outside its table's bounds, including for negative indexes. TableName
// takes its bound from the array's extent, and RecordNameAt takes it from the vector's size.
TEST(NameLookups, OutsideTheirTablesAreEmpty) {
  EXPECT_STREQ(OptionName(FlowOpNames, 0), "開始");
  EXPECT_STREQ(OptionName(FlowOpNames, 5), "永久停止");
  EXPECT_STREQ(OptionName(FlowOpNames, 6), "");
  EXPECT_STREQ(OptionName(FlowOpNames, 600), "");
  EXPECT_STREQ(OptionName(FlowOpNames, -1), "");

  const char* const fixed[3] = {"", "a", "b"};
  EXPECT_STREQ(TableName(fixed, 2), "b");
  EXPECT_STREQ(TableName(fixed, 3), "");
  EXPECT_STREQ(TableName(fixed, -1), "");

  cVector<cEdSound> sounds(2);
  sounds[1].m_sName = "音";
  cVector<cEdValInfo> names(1);
  names[0].m_strName = "名";
  EXPECT_STREQ(RecordNameAt(sounds, 1), "音");
  EXPECT_STREQ(RecordNameAt(sounds, 2), "");
  EXPECT_STREQ(RecordNameAt(sounds, -3), "");
  EXPECT_STREQ(RecordNameAt(names, 0), "名");
  EXPECT_STREQ(RecordNameAt(names, 1), "");
  // Out-of-range lookups must not set the error stop.
  EXPECT_FALSE(g_bErrorStop);
}

}  // namespace
