// The system's comparison of Shift-JIS texts: the order lists sorted by name
// show, level by level, not the order of the bytes.
#include "platform/base/collate.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/sjis.h"

namespace {

std::string S(const char8_t* utf8) { return Utf8ToSjis(reinterpret_cast<const char*>(utf8)); }

TEST(Collate, TextsSortAsTheSystemSortsThem) {
  struct Case {
    const char* why;
    std::string before, after;
  };
  const Case cases[] = {
      {"case is no first-level difference", "apple", "Banana"},
      {"lower case before upper case of the same letter", "apple", "Apple"},
      {"a shorter text that starts the other", "stage", "stage1"},
      {"symbols before digits", "_a", "1a"},
      {"digits before letters", "9", "a"},
      {"blank before other symbols", "a b", "a!b"},
      {"hyphens are passed over", "coop", "co-op2"},
      {"a text without hyphens before the same with", "coop", "co-op"},
      {"apostrophes are passed over", "its", "it'z"},
      {"a full-width letter sorts with its half-width form", S(u8"ａｂ"), "ac"},
      {"half width before full width", "ab", S(u8"ａｂ")},
      {"letters before kana", "z", S(u8"あ")},
      {"hiragana and katakana by the syllabary", S(u8"あか"), S(u8"イ")},
      {"katakana between hiragana", S(u8"か"), S(u8"キ")},
      {"hiragana before katakana of the same syllable", S(u8"か"), S(u8"カ")},
      {"half-width katakana with the full-width ones", S(u8"ｱｲ"), S(u8"あう")},
      {"a voiced kana after the plain one", S(u8"かか"), S(u8"がか")},
      {"voicing counts only after the letters", S(u8"がか"), S(u8"かき")},
      {"half-width voicing marks voice the kana", S(u8"ｶｱ"), S(u8"ｶﾞｱ")},
      {"a half-width voiced kana with the full-width one", S(u8"ｶﾞｱ"), S(u8"がい")},
      {"the small form before the plain one", S(u8"つ"), S(u8"っa")},
      {"kana before kanji", S(u8"ん"), S(u8"亜")},
      {"kanji by their codes", S(u8"亜"), S(u8"唖")},
      {"file names without regard to case", "stage_a.rpl4_981", "Stage_B.rpl4_981"},
  };
  for (const Case& c : cases) {
    EXPECT_LT(lstrcmpA(c.before.c_str(), c.after.c_str()), 0) << c.why;
    EXPECT_GT(lstrcmpA(c.after.c_str(), c.before.c_str()), 0) << c.why;
  }
  // Only identical texts are equal; an absent text is an empty one.
  for (const char* t : {"", "abc", "co-op", "\x82\xa0"}) EXPECT_EQ(lstrcmpA(t, t), 0) << t;
  EXPECT_EQ(lstrcmpA(nullptr, ""), 0);
  EXPECT_LT(lstrcmpA(nullptr, "a"), 0);
  // A lead byte at the end of a text is taken as one character.
  EXPECT_NE(lstrcmpA("a\x82", "a"), 0);
}

}  // namespace
