// Byte helpers for the tests of palette entries, palettes and the editor's
// option records: stored base parts laid out from a table of members (so
// that older versions can be written the way those versions stored them),
// records as bytes headed by their data version, and reading them back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/recfile.h"
#include "data/record.h"
#include "tests/support/temp_dir.h"

namespace paltest {

using ByteVec = std::vector<std::uint8_t>;
using testsupport::Bytes;

// One stored raw member: its width in bytes (1, 2, 4, 8 = double), the first
// data version that stores it (0: every version) and the value it holds.
struct Member {
  int width;
  DWORD from;
  std::int64_t value;
};

// Appends one raw member's bytes.
inline void AddMemberBytes(Bytes& b, const Member& m) {
  switch (m.width) {
    case 1: b.u8(static_cast<std::uint8_t>(m.value)); break;
    case 2: b.u16(static_cast<std::uint16_t>(m.value)); break;
    case 4: b.u32(static_cast<std::uint32_t>(m.value)); break;
    default: b.f64(static_cast<double>(m.value)); break;
  }
}

// A base part as a program of `version` stored it: the members that version
// has, then the strings.
inline void AddBasePart(Bytes& b, const std::vector<Member>& members, DWORD version,
                        const std::vector<std::string>& strings) {
  std::uint32_t count = 0;
  for (const auto& m : members) count += m.from <= version ? 1 : 0;
  b.u32(count);
  for (const auto& m : members) {
    if (m.from <= version) AddMemberBytes(b, m);
  }
  b.u32(static_cast<std::uint32_t>(strings.size()));
  for (const auto& s : strings) b.str(s);
}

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

// Reads a record from bytes headed by their data version, as Load does; true
// when the file was not damaged and every byte was taken.
template <class R>
bool ReadRecordBytes(R& record, const ByteVec& bytes) {
  cRecordFile* file = cRecordFile::ForReading(std::vector<unsigned char>(bytes.begin(), bytes.end()));
  std::uint32_t version = 0;
  bool ok = file->ReadU32(version);
  if (ok) {
    g_nFileVersion = version;
    record.Read(file);
    ok = !file->Damaged() && file->Remaining() == 0;
  }
  delete file;
  return ok;
}

}  // namespace paltest
