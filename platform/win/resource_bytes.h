// Little-endian reading and writing of resource data (.res entries, dialog
// templates, menus, icons).  The reader never reads past its bytes: every
// call reports whether the value was there, and a failed read leaves the
// position where it was.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace res_bytes {

// Sets `error` (when given) and answers false: the readers' failure path.
inline bool Fail(std::string* error, const char* what) {
  if (error) *error = what;
  return false;
}

class Reader {
 public:
  Reader(const BYTE* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t Pos() const { return pos_; }
  std::size_t Left() const { return size_ - pos_; }
  const BYTE* Here() const { return data_ + pos_; }

  bool Skip(std::size_t n) {
    if (n > Left()) return false;
    pos_ += n;
    return true;
  }
  // Moves to the next multiple of 4 from the start (to the end at most).
  void AlignTo4() {
    std::size_t next = (pos_ + 3) & ~std::size_t{3};
    pos_ = next > size_ ? size_ : next;
  }
  bool AlignTo2() {
    if (pos_ & 1) return Skip(1);
    return true;
  }
  bool U8(BYTE& v) {
    if (Left() < 1) return false;
    v = data_[pos_++];
    return true;
  }
  bool U16(WORD& v) {
    if (Left() < 2) return false;
    v = static_cast<WORD>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool I16(short& v) {
    WORD w = 0;
    if (!U16(w)) return false;
    v = static_cast<short>(w);
    return true;
  }
  bool U32(DWORD& v) {
    if (Left() < 4) return false;
    v = static_cast<DWORD>(data_[pos_]) | (static_cast<DWORD>(data_[pos_ + 1]) << 8) |
        (static_cast<DWORD>(data_[pos_ + 2]) << 16) | (static_cast<DWORD>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
  }
  // `count` UTF-16 code units.
  bool Utf16(std::size_t count, std::u16string& out) {
    if (count > Left() / 2) return false;
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i)
      out[i] = static_cast<char16_t>(data_[pos_ + 2 * i] | (data_[pos_ + 2 * i + 1] << 8));
    pos_ += count * 2;
    return true;
  }
  // A NUL-terminated UTF-16 text (the NUL is read, not kept).
  bool Utf16z(std::u16string& out) {
    std::size_t start = pos_;
    out.clear();
    for (;;) {
      WORD c = 0;
      if (!U16(c)) {
        pos_ = start;
        return false;
      }
      if (c == 0) return true;
      out += static_cast<char16_t>(c);
    }
  }
  bool Bytes(std::size_t n, std::vector<BYTE>& out) {
    if (n > Left()) return false;
    out.assign(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return true;
  }

 private:
  const BYTE* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

class Writer {
 public:
  std::vector<BYTE>& Bytes() { return out_; }
  std::size_t Pos() const { return out_.size(); }
  void U8(BYTE v) { out_.push_back(v); }
  void U16(WORD v) {
    out_.push_back(static_cast<BYTE>(v));
    out_.push_back(static_cast<BYTE>(v >> 8));
  }
  void U32(DWORD v) {
    U16(static_cast<WORD>(v));
    U16(static_cast<WORD>(v >> 16));
  }
  void Utf16z(const std::u16string& s) {
    for (char16_t c : s) U16(static_cast<WORD>(c));
    U16(0);
  }
  void Raw(const std::vector<BYTE>& b) { out_.insert(out_.end(), b.begin(), b.end()); }
  void AlignTo4() {
    while (out_.size() & 3) out_.push_back(0);
  }

 private:
  std::vector<BYTE> out_;
};

}  // namespace res_bytes
