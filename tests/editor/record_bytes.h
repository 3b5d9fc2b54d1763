// A record as its file holds it, for comparing records whole.
#pragma once

#include <memory>
#include <vector>

#include "data/recfile.h"

// The bytes `record` writes (written from a copy: writing fits a record to
// its tables first).
template <class Record>
std::vector<unsigned char> Written(Record record) {
  std::unique_ptr<cRecordFile> file(cRecordFile::ForWriting(""));
  record.Write(file.get());
  return file->Bytes();
}
