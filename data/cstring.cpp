/*
 * Gives cString its setters and substrings, and printf-style formatting that cuts its result to a
 * byte limit without splitting a Shift JIS two-byte character. VFormatCut measures the text,
 * formats it in full, then trims it with SjisSafeLength; FormatToString and AppendFormat cap at
 * kFormatMax.
 */
#include "data/cstring.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/base/sjis.h"

const char* cString::Set(const char* text) {
  if (!text) {
    m_str.clear();
    return nullptr;
  }
  m_str.assign(text);
  return m_str.c_str();
}

const char* cString::GetStr() const { return m_str.empty() ? "" : m_str.c_str(); }

cString cString::Mid(int start, int count) const {
  const int len = static_cast<int>(m_str.size());
  // A negative start shortens count by the overshoot: "abcdef".Mid(-2, 4) becomes start 0, count
  // 2, giving "ab".
  if (start < 0) {
    count += start;
    start = 0;
  } else if (start > len) {
    return cString();
  }
  if (count == 0) return cString();
  // A negative count, or one running past the end, takes the rest of the string.
  if (count < 0 || start + count > len) return cString(m_str.substr(static_cast<size_t>(start)));
  return cString(m_str.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

size_t SjisSafeLength(const char* text, size_t length, size_t maxBytes) {
  if (length <= maxBytes) return length;
  size_t i = 0;
  while (i < maxBytes) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsSjisLeadByte(c) && i + 1 < length && IsSjisTrailByte(static_cast<unsigned char>(text[i + 1]))) {
      // A pair that would cross the limit is left out whole: with maxBytes 5 and a pair at bytes 4
      // and 5, the result is 4.
      if (i + 2 > maxBytes) break;
      i += 2;
    } else {
      ++i;
    }
  }
  return i;
}

std::string VFormatCut(size_t maxBytes, const char* format, va_list args) {
  va_list copy;
  // The measuring call uses up its va_list, so it works on a copy and args stays intact for the
  // real call.
  va_copy(copy, args);
  const int n = vsnprintf(nullptr, 0, format ? format : "", copy);
  va_end(copy);
  if (n < 0) return {};
  std::string out(static_cast<size_t>(n) + 1, '\0');
  vsnprintf(out.data(), out.size(), format ? format : "", args);
  out.resize(SjisSafeLength(out.data(), static_cast<size_t>(n), maxBytes));
  return out;
}

namespace {
// The system formats into a 5120-byte working buffer: 5119 bytes of text.
constexpr size_t kFormatMax = 5119;

void FormatInto(std::string& out, const char* format, va_list args) {
  out = VFormatCut(kFormatMax, format, args);
}
}  // namespace

void FormatToString(cString& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s;
  FormatInto(s, format, args);
  va_end(args);
  out.Set(s.c_str());
}

void AppendFormat(cString& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s;
  FormatInto(s, format, args);
  va_end(args);
  out += s.c_str();
}

size_t StrTrimAtNul(cString& s) {
  // Drops everything from the first embedded NUL byte on.
  s.std().resize(std::strlen(s.c_str()));
  return s.size();
}
