// Helpers for the database record tests: a record's bytes as a record file
// holds them, and reading a record back from such bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "data/recfile.h"
#include "data/record.h"

namespace dbtest {

// The data version followed by the record, as Save writes it.
template <class R>
std::vector<std::uint8_t> RecordBytes(R& record) {
  cRecordFile* file = cRecordFile::ForWriting("");
  file->WriteU32(g_nCurVersion);
  record.Write(file);
  std::vector<std::uint8_t> bytes(file->Bytes().begin(), file->Bytes().end());
  delete file;
  return bytes;
}

// Reads a record from bytes headed by their data version, as Load does; true
// when the file was not damaged and every byte was taken.
template <class R>
bool ReadRecordBytes(R& record, const std::vector<std::uint8_t>& bytes) {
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

}  // namespace dbtest
