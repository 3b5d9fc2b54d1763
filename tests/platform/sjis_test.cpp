// Shift-JIS helpers: conversions both ways, replacement of bad input, and the
// lead/trail byte tables.  Narrow literals here are Shift-JIS bytes.
#include "platform/base/sjis.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// UTF-8 encoding of one code point.
std::string EncodeUtf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

TEST(Sjis, LiteralsAreShiftJisBytes) {
  // The build turns narrow literals into code page 932; the path code relies
  // on these exact bytes (the second byte of ソ and 表 is a backslash).
  EXPECT_EQ(std::string("ソ"), std::string("\x83\x5C"));
  EXPECT_EQ(std::string("表"), std::string("\x95\x5C"));
  EXPECT_EQ(std::string("ｱ"), std::string("\xB1"));
}

TEST(Sjis, JapaneseTextRoundTrips) {
  struct Case {
    const char* sjis;
    std::string utf8;
  };
  const Case cases[] = {
      {"", ""},
      {"abc\\def", "abc\\def"},
      {"ソフト\\表示\\能力.txt", U8(u8"ソフト\\表示\\能力.txt")},
      {"エディットデータをバックアップしています...",
       U8(u8"エディットデータをバックアップしています...")},
      {"「data」フォルダ", U8(u8"「data」フォルダ")},
      {"ｱｲｳｴｵ", U8(u8"ｱｲｳｴｵ")},  // half-width katakana: one byte each
      {"①Ⅲ㈱", U8(u8"①Ⅲ㈱")},     // NEC and IBM extensions of code page 932
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(SjisToUtf8(c.sjis), c.utf8);
    EXPECT_EQ(Utf8ToSjis(c.utf8), std::string(c.sjis));
    EXPECT_TRUE(Utf8FitsSjis(c.utf8));
  }
}

TEST(Sjis, LongTextConvertsWhole) {
  // Longer than any internal buffer, so the conversion must go on in steps.
  std::string sjis, utf8;
  for (int i = 0; i < 1000; ++i) {
    sjis += "日本a";
    utf8 += U8(u8"日本a");
  }
  EXPECT_EQ(SjisToUtf8(sjis), utf8);
  EXPECT_EQ(Utf8ToSjis(utf8), sjis);
}

TEST(Sjis, InvalidShiftJisBecomesReplacementCharacter) {
  struct Case {
    std::string sjis;
    std::string utf8;
  };
  const Case cases[] = {
      {"\x81\x20" "A", kReplacement + " A"},               // lead byte without a trail byte
      {"A\x83", "A" + kReplacement},                         // lead byte at the end
      {"\x80" "A", kReplacement + "A"},                      // bytes that start nothing
      {"\xA0\xFD\xFE\xFF", kReplacement + kReplacement + kReplacement + kReplacement},
      {"\x85\x40" "B", kReplacement + "B"},                  // unassigned pair: one character lost
      {"\x83\x5C\x81", U8(u8"ソ") + kReplacement},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.sjis));
    EXPECT_EQ(SjisToUtf8(c.sjis), c.utf8);
  }
}

TEST(Sjis, UnconvertibleUtf8BecomesQuestionMark) {
  struct Case {
    std::string utf8;
    std::string sjis;
  };
  const Case cases[] = {
      {U8(u8"A😀B"), "A?B"},                  // outside the code page
      {U8(u8"Ä"), "?"},
      {U8(u8"ソ😀ト"), "ソ?ト"},
      {"\xE3\x81" "AB", "?AB"},               // cut sequence: the letters after it stay
      {"\x80" "A", "?A"},                     // stray continuation byte
      {"A\xF0\x9F", "A?"},                    // cut at the end
      {"\xC0\xAF", "?"},                      // over-long '/' never becomes a separator
      {U8(u8"a¥b"), "a?b"},                   // no yen sign in the code page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.utf8));
    EXPECT_EQ(Utf8ToSjis(c.utf8), c.sjis);
  }
  // (Kept out of the test macros: their text is stored in Shift-JIS.)
  const std::string emoji = U8(u8"😀"), yen = U8(u8"¥");
  EXPECT_FALSE(Utf8FitsSjis(emoji));
  EXPECT_FALSE(Utf8FitsSjis(yen));
}

TEST(Sjis, OnlyBackslashAndSlashBecomeSeparatorBytes) {
  // A name read from disk must not gain a path separator on its way to
  // Shift-JIS: no character but '\' and '/' may give a single 0x5C or 0x2F.
  for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp < 0xE000) continue;
    std::string sjis = Utf8ToSjis(EncodeUtf8(cp));
    if (sjis.size() == 1) {
      ASSERT_NE(sjis[0], '\\') << "U+" << std::hex << static_cast<unsigned>(cp);
      ASSERT_NE(sjis[0], '/') << "U+" << std::hex << static_cast<unsigned>(cp);
    }
  }
}

TEST(Sjis, LeadAndTrailByteTables) {
  struct Case {
    unsigned char byte;
    bool lead;
    bool trail;
  };
  const Case cases[] = {
      {0x00, false, false}, {0x2F, false, false}, {0x3F, false, false}, {0x40, false, true},
      {0x5C, false, true},  {0x7E, false, true},  {0x7F, false, false}, {0x80, false, true},
      {0x81, true, true},   {0x9F, true, true},   {0xA0, false, true},  {0xB1, false, true},
      {0xDF, false, true},  {0xE0, true, true},   {0xEF, true, true},   {0xFC, true, true},
      {0xFD, false, false}, {0xFF, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(IsSjisLeadByte(c.byte), c.lead);
    EXPECT_EQ(IsSjisTrailByte(c.byte), c.trail);
    EXPECT_EQ(IsDBCSLeadByte(c.byte) != FALSE, c.lead);
  }
}

TEST(Sjis, Utf16BothWays) {
  struct Case {
    std::u16string utf16;
    std::string sjis;
  };
  const Case cases[] = {
      {u"GAME", "GAME"},
      {u"ゲーム開始", "ゲーム開始"},
      {u"表示\\", "表示\\"},           // a trail byte 0x5C, then a backslash
      {u"\u00A5", "?"},                 // no yen sign in the code page
      {u"\U0001F600", "?"},             // a pair of surrogates beyond the code page
      {std::u16string(1, u'\xD800') + u"a", "?a"},  // an unpaired surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16ToSjis(c.utf16), c.sjis);
    if (c.sjis.find('?') == std::string::npos) {
      EXPECT_EQ(SjisToUtf16(c.sjis), c.utf16);
    }
  }
  // A lone lead byte becomes U+FFFD.
  EXPECT_EQ(SjisToUtf16("a\x82"), u"a\uFFFD");
}

TEST(Sjis, CutLengthNeverSplitsACharacter) {
  const std::string text = "aあbい";  // 1 + 2 + 1 + 2 bytes
  const size_t expected[] = {0, 1, 1, 3, 4, 4, 6, 6};
  for (size_t max = 0; max < std::size(expected); ++max)
    EXPECT_EQ(SjisCutLength(text, max), expected[max]) << max;
  // A lead byte at the very end counts as one byte.
  EXPECT_EQ(SjisCutLength("ab\x82", 3), 3u);
}

}  // namespace
