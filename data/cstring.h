// The text class of both programs: a byte string (Shift-JIS for Japanese
// texts) on the standard string, with no length limit of its own.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

class cString {
 public:
  cString() = default;
  cString(const char* text) { Set(text); }  // NOLINT: texts convert implicitly
  cString(const std::string& text) : m_str(text) {}
  cString(const cString&) = default;
  cString(cString&&) noexcept = default;
  ~cString() = default;

  // Assigns a NUL-terminated text and returns it; a missing text assigns ""
  // and returns nullptr.
  const char* Set(const char* text);
  cString& operator=(const char* text) {
    Set(text);
    return *this;
  }
  cString& operator=(const cString& other) = default;
  cString& operator=(cString&& other) noexcept = default;
  cString& operator=(const std::string& text) {
    m_str = text;
    return *this;
  }

  const char* c_str() const { return m_str.c_str(); }
  // The text, or the shared empty text when the string is empty.
  const char* GetStr() const;
  bool IsEmpty() const { return m_str.empty(); }
  size_t size() const { return m_str.size(); }
  size_t length() const { return m_str.size(); }

  // `count` bytes from `start`, with the system's handling of out-of-range
  // arguments (a negative start shortens the count, a negative count or one
  // reaching past the end takes the rest).
  cString Mid(int start, int count) const;

  cString& operator+=(const char* text) {
    if (text) m_str += text;
    return *this;
  }
  cString& operator+=(const cString& other) {
    m_str += other.m_str;
    return *this;
  }

  bool operator==(const cString& other) const { return m_str == other.m_str; }
  bool operator==(const char* text) const { return text ? m_str == text : m_str.empty(); }

  std::string& std() { return m_str; }
  const std::string& std() const { return m_str; }

 private:
  std::string m_str;
};

// printf-style formatting into a 5120-byte working buffer, assigned to the
// string; the text is cut at 5119 bytes (never at half a Shift-JIS character).
void FormatToString(cString& out, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Appends printf-style formatted text to the string.
void AppendFormat(cString& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// 1 when the string holds text.
inline bool StrNotEmpty(const cString& s) { return !s.IsEmpty(); }
// Reassigns the string from its own text so that it ends at its first NUL;
// returns the new length.
size_t StrTrimAtNul(cString& s);

// printf-style formatting of any length, then cut to at most `maxBytes`
// bytes without splitting a Shift-JIS pair (the system's fixed buffers).
std::string VFormatCut(size_t maxBytes, const char* format, va_list args);

// Cuts `text` to at most `maxBytes` bytes without splitting a Shift-JIS pair.
size_t SjisSafeLength(const char* text, size_t length, size_t maxBytes);
