// Helpers for the tests of key conditions, conditions, movements and shots:
// records as bytes headed by their data version, reading them back, and the
// base part of a record laid out as an older data version stored it.
#pragma once

#include <cstdint>
#include <vector>

#include "data/recfile.h"
#include "data/record.h"

namespace flowtest {

using ByteVec = std::vector<std::uint8_t>;

// The data version followed by the record, as Save writes it.
template <class R>
ByteVec RecordBytes(R& record) {
  cRecordFile* file = cRecordFile::ForWriting("");
  file->WriteU32(g_nCurVersion);
  record.Write(file);
  ByteVec bytes(file->Bytes().begin(), file->Bytes().end());
  delete file;
  return bytes;
}

struct ReadResult {
  bool damaged = false;
  size_t remaining = 0;
  bool Clean() const { return !damaged && remaining == 0; }
};

// Reads a record from bytes headed by their data version, as Load does.
template <class R>
ReadResult ReadRecordBytes(R& record, const ByteVec& bytes) {
  cRecordFile* file = cRecordFile::ForReading(std::vector<unsigned char>(bytes.begin(), bytes.end()));
  ReadResult result;
  std::uint32_t version = 0;
  if (file->ReadU32(version)) {
    g_nFileVersion = version;
    record.Read(file);
  }
  result.damaged = file->Damaged();
  result.remaining = file->Remaining();
  delete file;
  return result;
}

// The version header and the record's base part (raw members and strings) in
// the layout of `version`, with the members' values as they are: what a
// program of that version wrote for these values.  Nothing is migrated or
// clamped on the way.
template <class R>
ByteVec BasePartBytes(R record, DWORD version) {
  const DWORD current = g_nCurVersion;
  cRecordFile* file = cRecordFile::ForWriting("");
  file->WriteU32(version);
  g_nCurVersion = version;
  record.cRecord::Write(file);
  g_nCurVersion = current;
  ByteVec bytes(file->Bytes().begin(), file->Bytes().end());
  delete file;
  return bytes;
}

inline ByteVec Concat(ByteVec a, const ByteVec& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace flowtest
