// What a record holds as its file holds it, and what differs between two
// records field by field, for the tests that check that looking at a record
// in the editor's windows and confirming it leaves it as it was.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "data/cstring.h"
#include "data/recfile.h"
#include "platform/base/sjis.h"

namespace edtest {

using Bytes = std::vector<unsigned char>;

// A record as its file holds it (written from a copy: writing fits it to
// its tables first).
template <class Record>
Bytes Written(Record record) {
  std::unique_ptr<cRecordFile> file(cRecordFile::ForWriting(""));
  record.Write(file.get());
  return file->Bytes();
}

// The first byte at which two files part (the shorter one's size when one
// starts the other).
inline std::size_t FirstDifferingByte(const Bytes& a, const Bytes& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return at;
}

// The fields that differ, by their names in the records: "; m_nTime 0 became
// 1".  A prefix names the part of the record the fields belong to
// ("movement ", "m_vecAnime[0].").
class Differences {
 public:
  template <class T>
  void Field(const char* name, const T& was, const T& is) {
    if (was == is) return;
    text_ += std::string("; ") + prefix_ + name + " " + Value(was) + " became " + Value(is);
  }
  template <class T, std::size_t N>
  void Field(const char* name, const T (&was)[N], const T (&is)[N]) {
    for (std::size_t i = 0; i < N; ++i) Field((std::string(name) + "[" + std::to_string(i) + "]").c_str(), was[i], is[i]);
  }
  // A list of plain values, element by element.
  template <class V>
  void List(const char* name, const V& was, const V& is) {
    Field((std::string(name) + " count").c_str(), was.GetSize(), is.GetSize());
    for (int i = 0; i < std::min(was.GetSize(), is.GetSize()); ++i)
      Field((std::string(name) + "[" + std::to_string(i) + "]").c_str(), was[static_cast<std::size_t>(i)],
            is[static_cast<std::size_t>(i)]);
  }
  void Prefix(const std::string& prefix) { prefix_ = prefix; }
  const std::string& Prefix() const { return prefix_; }
  const std::string& Text() const { return text_; }
  bool None() const { return text_.empty(); }

 private:
  static std::string Value(double v) { return std::to_string(v); }
  static std::string Value(const cString& v) { return "\"" + SjisToUtf8(v.c_str()) + "\""; }
  template <class T>
  static std::string Value(const T& v) {
    return std::to_string(static_cast<long long>(v));
  }
  std::string prefix_, text_;
};

}  // namespace edtest
