// Shift-JIS (code page 932) helpers: lead/trail byte tests and conversion
// between Shift-JIS and UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/wintypes.h"

// Code page 932: lead bytes 0x81-0x9F and 0xE0-0xFC.
constexpr bool IsSjisLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
// Code page 932: trail bytes 0x40-0x7E and 0x80-0xFC (0x5C, a backslash, is one).
constexpr bool IsSjisTrailByte(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// The system's lead-byte test of the ANSI code page (932 here).
BOOL IsDBCSLeadByte(BYTE c);

// Converts Shift-JIS text to UTF-8.  Bytes that do not form a valid Shift-JIS
// character are replaced by U+FFFD so that nothing is lost silently in display.
std::string SjisToUtf8(std::string_view sjis);

// Converts UTF-8 text to Shift-JIS.  Characters that code page 932 cannot hold
// become '?', as the system's ANSI conversions do.
std::string Utf8ToSjis(std::string_view utf8);

// True when the UTF-8 text converts to Shift-JIS and back without loss.
bool Utf8FitsSjis(std::string_view utf8);

// UTF-16 (little-endian code units, as resources store texts) to Shift-JIS and
// back, through the same rules as the UTF-8 conversions above: characters the
// code page cannot hold become '?', bad Shift-JIS becomes U+FFFD, and an
// unpaired surrogate becomes '?'.
std::string Utf16ToSjis(std::u16string_view utf16);
std::u16string SjisToUtf16(std::string_view sjis);

// The length of the longest start of `text` of at most `maxBytes` bytes that
// does not end inside a double-byte character.
std::size_t SjisCutLength(std::string_view text, std::size_t maxBytes);
