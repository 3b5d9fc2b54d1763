/*
 * Converts text between Shift-JIS (code page 932), UTF-8 and UTF-16 through iconv, with one
 * thread-local converter per direction. Converter::Run feeds the input through a fixed buffer.
 * When iconv refuses a sequence, Run lets the caller append a replacement and choose how many
 * bytes to skip before it resumes. SjisToUtf8 turns bad Shift-JIS into U+FFFD, and Utf8ToSjis
 * turns unmappable characters and the yen sign into '?'. The UTF-16 functions encode or decode
 * UTF-8 by hand and pass through those two, so they share the same replacement rules.
 */
#include "platform/base/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

// One conversion descriptor per thread and direction; iconv_t is not shareable.
class Converter {
 public:
  // iconv_open gives (iconv_t)-1 on failure; ok() tests for that, and Run then copies the input
  // unchanged.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts; on an invalid or unconvertible sequence calls onBad(outStr) and
  // skips `skip(in)` bytes of input.
  template <class OnBad, class Skip>
  std::string Run(std::string_view in, OnBad onBad, Skip skip) {
    std::string out;
    if (!ok()) {
      out.assign(in.begin(), in.end());
      return out;
    }
    // Resets the shift state so that a conversion cut short by an earlier call on this thread does
    // not carry over.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[256];
    while (srcLeft > 0) {
      char* dst = buf;
      size_t dstLeft = sizeof(buf);
      size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buf, static_cast<size_t>(dst - buf));
      if (r == static_cast<size_t>(-1)) {
        // E2BIG only means the 256-byte buffer filled; its bytes are already appended, so the loop
        // calls again with an empty buffer.
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (incomplete sequence at the end).
        onBad(out);
        // Both callers' skip functions return at least one byte, so the loop always advances; the
        // clamp keeps the pointer inside the input.
        size_t n = skip(std::string_view(src, srcLeft));
        if (n > srcLeft) n = srcLeft;
        src += n;
        srcLeft -= n;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    char* dst = buf;
    size_t dstLeft = sizeof(buf);
    // A final call with no input flushes any output the converter still holds into buf.
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, static_cast<size_t>(dst - buf));
    return out;
  }

 private:
  iconv_t cd_;
};

// Gives the sequence length from the first byte, e.g. 0xE3 gives 3; a continuation byte or an
// invalid lead gives 1, so callers step a single byte.
size_t Utf8SeqLen(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

BOOL IsDBCSLeadByte(BYTE c) { return IsSjisLeadByte(c) ? TRUE : FALSE; }

std::string SjisToUtf8(std::string_view sjis) {
  thread_local Converter conv("UTF-8", "CP932");
  return conv.Run(
      sjis, [](std::string& out) { out += "\xEF\xBF\xBD"; },
      [](std::string_view rest) -> size_t {
        // A valid lead and trail pair that iconv could not map is skipped whole, so the trail byte
        // (possibly 0x5C) is never read as a character of its own.
        if (rest.size() >= 2 && IsSjisLeadByte(static_cast<unsigned char>(rest[0])) &&
            IsSjisTrailByte(static_cast<unsigned char>(rest[1])))
          return 2;
        return 1;
      });
}

std::string Utf8ToSjis(std::string_view utf8) {
  thread_local Converter conv("CP932", "UTF-8");
  // iconv maps U+00A5 (yen sign) one way to 0x5C, a backslash: a name holding
  // it would gain a path separator.  Code page 932 has no yen sign of its own,
  // so it becomes '?' like every other character the code page cannot hold.
  static constexpr std::string_view kYen = "\xC2\xA5";
  std::string out;
  size_t start = 0;
  for (;;) {
    size_t yen = utf8.find(kYen, start);
    // With npos as the length the piece runs to the end. For "a¥b": yen=1, piece "a", then '?',
    // start=3, piece "b".
    std::string_view piece = utf8.substr(start, yen == std::string_view::npos ? yen : yen - start);
    out += conv.Run(
        piece, [](std::string& o) { o += '?'; },
        [](std::string_view rest) -> size_t {
          // Skip the bad sequence only: its first byte and the continuation
          // bytes that follow it, never a valid character behind it.
          size_t len = rest.empty() ? 1 : Utf8SeqLen(static_cast<unsigned char>(rest[0]));
          size_t n = 1;
          while (n < len && n < rest.size() &&
                 (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80)
            ++n;
          return n;
        });
    if (yen == std::string_view::npos) break;
    out += '?';
    start = yen + kYen.size();
  }
  return out;
}

bool Utf8FitsSjis(std::string_view utf8) {
  // A character replaced by '?' or U+FFFD comes back different, so the comparison fails; text
  // holding a yen sign never fits.
  std::string back = SjisToUtf8(Utf8ToSjis(utf8));
  return back == utf8;
}

std::string Utf16ToSjis(std::u16string_view utf16) {
  std::string utf8;
  utf8.reserve(utf16.size() * 3);
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      utf8 += '?';
      continue;
    }
    if (cp < 0x80) {
      utf8 += static_cast<char>(cp);
    } else if (cp < 0x800) {
      utf8 += static_cast<char>(0xC0 | (cp >> 6));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (cp >> 12));
      utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (cp >> 18));
      utf8 += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return Utf8ToSjis(utf8);
}

std::u16string SjisToUtf16(std::string_view sjis) {
  // SjisToUtf8 yields valid UTF-8 only (bad input became U+FFFD).
  std::string utf8 = SjisToUtf8(sjis);
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    size_t len = Utf8SeqLen(c);
    // A sequence cut short at the end of the text uses only the bytes left.
    if (i + len > utf8.size()) len = utf8.size() - i;
    // 0x7F >> len keeps the lead byte's payload bits, e.g. 0x0F for a 3-byte sequence.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += len;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::size_t SjisCutLength(std::string_view text, std::size_t maxBytes) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t len =
        IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (i + len > maxBytes) break;
    i += len;
  }
  return i;
}
