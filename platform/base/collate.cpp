/*
 * Compares Shift JIS strings level by level. Weigh turns each one-byte or lead-plus-trail
 * character into a Weight: a group-plus-position primary, a secondary for voicing and small forms,
 * and tertiary marks for case, width and kana kind. lstrcmpA compares the primaries across the
 * whole strings, then the secondaries, then the tertiaries. After that it compares the count of
 * skipped hyphens and apostrophes, and finally the raw bytes. Results are always -1, 0 or 1, and 0
 * means the bytes are identical, with nullptr treated as "".
 */
#include "platform/base/collate.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/sjis.h"

namespace {

// One character's weights, level by level.
struct Weight {
  std::uint32_t primary = 0;
  std::uint8_t secondary = 0;  // voicing marks and the small form of kana
  std::uint8_t tertiary = 0;   // case, width, kana kind
};

// Groups of the first level, in their order.
constexpr std::uint32_t kControl = 0x00100;
// Each group leaves room for its members' offsets. Control codes reach kControl + 0x7F, still
// below kSymbol, and unlisted characters go to kOther plus their code, after every group.
constexpr std::uint32_t kSymbol = 0x00200;
constexpr std::uint32_t kWideSymbol = 0x01000;
constexpr std::uint32_t kDigit = 0x02000;
constexpr std::uint32_t kLetter = 0x03000;
constexpr std::uint32_t kGreek = 0x04000;
constexpr std::uint32_t kCyrillic = 0x04100;
constexpr std::uint32_t kKana = 0x05000;
constexpr std::uint32_t kOther = 0x10000;

// Third-level marks.
constexpr std::uint8_t kUpper = 1;
// The marks are or-ed together and compared as a number. kUpper alone (1) sorts before
// kWide|kUpper (3), and hiragana (0) before full-width katakana (4) before half-width katakana
// (6).
constexpr std::uint8_t kWide = 2;    // full width (Latin) or half width (kana)
constexpr std::uint8_t kKatakana = 4;

// The symbols of the one-byte set in their sorting order.
constexpr char kSymbolOrder[] = " !\"#$%&()*,./:;?@[\\]^_`{|}~+<=>";

// Full-width forms of the one-byte symbols.
struct WideSymbol {
  unsigned code;
  char ascii;
};
// Searched one by one; a match takes the one-byte symbol's weights plus kWide, so both widths tie
// until the third level.
constexpr WideSymbol kWideSymbols[] = {
    {0x8140, ' '}, {0x8149, '!'}, {0x8194, '#'}, {0x8190, '$'}, {0x8193, '%'}, {0x8195, '&'},
    {0x8169, '('}, {0x816A, ')'}, {0x8196, '*'}, {0x817B, '+'}, {0x8143, ','}, {0x817C, '-'},
    {0x8144, '.'}, {0x815E, '/'}, {0x8146, ':'}, {0x8147, ';'}, {0x8183, '<'}, {0x8181, '='},
    {0x8184, '>'}, {0x8148, '?'}, {0x8197, '@'}, {0x816D, '['}, {0x815F, '\\'}, {0x816E, ']'},
    {0x814F, '^'}, {0x8151, '_'}, {0x814D, '`'}, {0x816F, '{'}, {0x8162, '|'}, {0x8170, '}'},
    {0x8160, '~'},
};

// Half-width punctuation and their full-width forms.
constexpr unsigned kHalfPunctuation[][2] = {
    {0xA1, 0x8142}, {0xA2, 0x8175}, {0xA3, 0x8176}, {0xA4, 0x8141}, {0xA5, 0x8145}, {0xB0, 0x815B}};

// The hiragana from 0x829F to 0x82F1 in code order: the syllable (0 あ to 47
// ん in the order of the syllabary) × 4 + its form (0 plain, 1 voiced,
// 2 semi-voiced, 3 small).
constexpr std::uint8_t kHiragana[] = {
    0 * 4 + 3,  0 * 4,      1 * 4 + 3,  1 * 4,      2 * 4 + 3,  2 * 4,      3 * 4 + 3,  3 * 4,      4 * 4 + 3,
    4 * 4,      5 * 4,      5 * 4 + 1,  6 * 4,      6 * 4 + 1,  7 * 4,      7 * 4 + 1,  8 * 4,      8 * 4 + 1,
    9 * 4,      9 * 4 + 1,  10 * 4,     10 * 4 + 1, 11 * 4,     11 * 4 + 1, 12 * 4,     12 * 4 + 1, 13 * 4,
    13 * 4 + 1, 14 * 4,     14 * 4 + 1, 15 * 4,     15 * 4 + 1, 16 * 4,     16 * 4 + 1, 17 * 4 + 3, 17 * 4,
    17 * 4 + 1, 18 * 4,     18 * 4 + 1, 19 * 4,     19 * 4 + 1, 20 * 4,     21 * 4,     22 * 4,     23 * 4,
    24 * 4,     25 * 4,     25 * 4 + 1, 25 * 4 + 2, 26 * 4,     26 * 4 + 1, 26 * 4 + 2, 27 * 4,     27 * 4 + 1,
    27 * 4 + 2, 28 * 4,     28 * 4 + 1, 28 * 4 + 2, 29 * 4,     29 * 4 + 1, 29 * 4 + 2, 30 * 4,     31 * 4,
    32 * 4,     33 * 4,     34 * 4,     35 * 4 + 3, 35 * 4,     36 * 4 + 3, 36 * 4,     37 * 4 + 3, 37 * 4,
    38 * 4,     39 * 4,     40 * 4,     41 * 4,     42 * 4,     43 * 4 + 3, 43 * 4,     44 * 4,     45 * 4,
    46 * 4,     47 * 4,
};
// TwoBytes and the katakana branch index this table directly, so it must cover every code of the
// range.
static_assert(sizeof kHiragana == 0x82F1 - 0x829F + 1);

// Half-width katakana from 0xA6 (ｦ) to 0xDD (ﾝ), coded as above; 0xB0 (ｰ)
// is punctuation (0xFF).
constexpr std::uint8_t kHalfKatakana[] = {
    46 * 4,     0 * 4 + 3,  1 * 4 + 3,  2 * 4 + 3,  3 * 4 + 3,  4 * 4 + 3,  35 * 4 + 3, 36 * 4 + 3,
    37 * 4 + 3, 17 * 4 + 3, 0xFF,       0 * 4,      1 * 4,      2 * 4,      3 * 4,      4 * 4,
    5 * 4,      6 * 4,      7 * 4,      8 * 4,      9 * 4,      10 * 4,     11 * 4,     12 * 4,
    13 * 4,     14 * 4,     15 * 4,     16 * 4,     17 * 4,     18 * 4,     19 * 4,     20 * 4,
    21 * 4,     22 * 4,     23 * 4,     24 * 4,     25 * 4,     26 * 4,     27 * 4,     28 * 4,
    29 * 4,     30 * 4,     31 * 4,     32 * 4,     33 * 4,     34 * 4,     35 * 4,     36 * 4,
    37 * 4,     38 * 4,     39 * 4,     40 * 4,     41 * 4,     42 * 4,     43 * 4,     47 * 4,
};
static_assert(sizeof kHalfKatakana == 0xDD - 0xA6 + 1);

// For coded 5*4+1 the primary is kKana+5 and the secondary 2+1 = 3. A plain form gives 1, a small
// form 0 and a semi-voiced form 5, so small < plain < voiced < semi-voiced. An odd secondary marks
// a kana that is not small, which Weigh tests.
Weight Kana(std::uint8_t coded, std::uint8_t tertiary) {
  Weight w;
  const int form = coded & 3;
  w.primary = kKana + (coded >> 2);
  // Voicing first, then the small form before the plain one.
  w.secondary = static_cast<std::uint8_t>((form == 1 ? 2 : form == 2 ? 4 : 0) + (form == 3 ? 0 : 1));
  w.tertiary = tertiary;
  return w;
}

Weight OneByte(unsigned char c) {
  Weight w;
  if (c >= 'a' && c <= 'z') {
    // Both cases share the primary; case shows only at the third level.
    w.primary = kLetter + (c - 'a');
  } else if (c >= 'A' && c <= 'Z') {
    w.primary = kLetter + (c - 'A');
    w.tertiary = kUpper;
  } else if (c >= '0' && c <= '9') {
    w.primary = kDigit + (c - '0');
  } else if (c < 0x20 || c == 0x7F) {
    w.primary = kControl + c;
  } else if (c < 0x80) {
    const char* at = std::strchr(kSymbolOrder, static_cast<char>(c));
    // Printable characters missing from kSymbolOrder fall to kOther, ordered by code.
    w.primary = at ? kSymbol + static_cast<std::uint32_t>(at - kSymbolOrder) : kOther + c;
  } else if (c >= 0xA6 && c <= 0xDD && kHalfKatakana[c - 0xA6] != 0xFF) {
    // Half-width kana share the primary and secondary of the full-width kana and differ only in
    // the kWide|kKatakana marks.
    w = Kana(kHalfKatakana[c - 0xA6], kWide | kKatakana);
  } else {
    w.primary = kOther + c;
    // Listed half-width punctuation takes its full-width form's place in the kWideSymbol group,
    // marked kWide; anything else stays in kOther.
    for (const auto& p : kHalfPunctuation)
      if (p[0] == c) {
        w.primary = kWideSymbol + (p[1] - 0x8140);
        w.tertiary = kWide;
      }
  }
  return w;
}

Weight TwoBytes(unsigned code) {
  Weight w;
  // Checked first because the 0x8140–0x81FC range further down would otherwise catch these codes.
  for (const WideSymbol& s : kWideSymbols)
    if (s.code == code) {
      w = OneByte(static_cast<unsigned char>(s.ascii));
      w.tertiary |= kWide;
      return w;
    }
  if (code >= 0x824F && code <= 0x8258) {
    // This range and the two after it fold onto the one-byte digit and letter primaries, with
    // kWide and, for one range, kUpper.
    w.primary = kDigit + (code - 0x824F);
    w.tertiary = kWide;
  } else if (code >= 0x8260 && code <= 0x8279) {
    w.primary = kLetter + (code - 0x8260);
    w.tertiary = kWide | kUpper;
  } else if (code >= 0x8281 && code <= 0x829A) {
    w.primary = kLetter + (code - 0x8281);
    w.tertiary = kWide;
  } else if (code >= 0x829F && code <= 0x82F1) {
    w = Kana(kHiragana[code - 0x829F], 0);
  } else if (code >= 0x8340 && code <= 0x8396 && code != 0x837F) {
    // Katakana follow the hiragana's order; three more at the end.
    const unsigned index = code - 0x8340 - (code > 0x837F ? 1 : 0);
    if (index < sizeof kHiragana) w = Kana(kHiragana[index], kKatakana);
    else if (code == 0x8394) w = Kana(2 * 4 + 1, kKatakana);  // ヴ
    else w = Kana((code == 0x8395 ? 5 : 8) * 4 + 3, kKatakana);  // ヵ, ヶ
  } else if (code >= 0x8140 && code <= 0x81FC) {
    // The remaining codes of this range keep their code order inside the kWideSymbol group.
    w.primary = kWideSymbol + (code - 0x8140);
  } else if (code >= 0x839F && code <= 0x83D6) {
    // Both cases share an index, and the first range gets kUpper.
    const unsigned index = code >= 0x83BF ? code - 0x83BF : code - 0x839F;
    w.primary = kGreek + index;
    w.tertiary = code < 0x83BF ? kUpper : 0;
  } else if (code >= 0x8440 && code <= 0x8491) {
    const bool lower = code >= 0x8470;
    // The second range also skips 0x847F, as the katakana do.
    const unsigned index = lower ? code - 0x8470 - (code > 0x847F ? 1 : 0) : code - 0x8440;
    w.primary = kCyrillic + index;
    w.tertiary = lower ? 0 : kUpper;
  } else {
    w.primary = kOther + code;
  }
  return w;
}

// The weights of a text's characters; hyphens and apostrophes are only
// counted.
std::vector<Weight> Weigh(const char* text, int* ignored) {
  std::vector<Weight> out;
  *ignored = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  const size_t n = std::strlen(text);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = s[i];
    // A lead byte in the last position has no trail and is weighed as a single byte.
    if (IsSjisLeadByte(c) && i + 1 < n) {
      out.push_back(TwoBytes((static_cast<unsigned>(c) << 8) | s[i + 1]));
      ++i;
      continue;
    }
    if (c == '-' || c == '\'') {
      ++*ignored;
      continue;
    }
    // The half-width voicing marks voice the kana before them.
    if ((c == 0xDE || c == 0xDF) && !out.empty() && out.back().primary >= kKana &&
        out.back().primary < kOther && (out.back().secondary & 1)) {
      out.back().secondary = static_cast<std::uint8_t>((c == 0xDE ? 2 : 4) + 1);
      continue;
    }
    out.push_back(OneByte(c));
  }
  return out;
}

template <class Get>
int CompareLevel(const std::vector<Weight>& a, const std::vector<Weight>& b, Get get) {
  // The first differing weight decides, and when one string is a prefix of the other the shorter
  // sorts first.
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto x = get(a[i]), y = get(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

}  // namespace

int lstrcmpA(LPCSTR a, LPCSTR b) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  int ignoredA = 0, ignoredB = 0;
  const std::vector<Weight> wa = Weigh(a, &ignoredA), wb = Weigh(b, &ignoredB);
  // The primaries of the whole strings are compared before any secondary, so "b" and "A" are
  // decided by letter and not by case.
  if (int r = CompareLevel(wa, wb, [](const Weight& w) { return w.primary; })) return r;
  if (int r = CompareLevel(wa, wb, [](const Weight& w) { return w.secondary; })) return r;
  if (int r = CompareLevel(wa, wb, [](const Weight& w) { return w.tertiary; })) return r;
  // Fewer skipped characters sort first: "coop" comes before "co-op".
  if (ignoredA != ignoredB) return ignoredA < ignoredB ? -1 : 1;
  // The byte comparison settles strings that tie at every level, such as different codes that
  // weigh alike.
  const int r = std::strcmp(a, b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
