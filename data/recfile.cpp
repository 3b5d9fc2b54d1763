#include "data/recfile.h"

#include <cstring>

#include "platform/fs/files.h"

cRecordFile* cRecordFile::ForReading(std::vector<unsigned char> bytes, std::string path) {
  auto* f = new cRecordFile();
  f->m_bytes = std::move(bytes);
  f->m_strPath = std::move(path);
  return f;
}

cRecordFile::cRecordFile() = default;
cRecordFile::~cRecordFile() = default;  // an uncommitted temporary is removed

cRecordFile* cRecordFile::ForWriting(std::string path) {
  auto* f = new cRecordFile();
  f->m_bWriting = true;
  f->m_strPath = std::move(path);
  if (!f->m_strPath.empty()) {
    // A temporary that cannot be made fails the save at Commit; the bytes
    // written meanwhile are dropped rather than kept.
    f->m_writer = std::make_unique<AtomicFileWriter>();
    f->m_writer->Open(f->m_strPath.c_str());
    f->m_bytes.reserve(kStreamChunk + 4096);
  }
  return f;
}

void cRecordFile::Stream() {
  if (!m_writer->Failed()) m_writer->Write(m_bytes.data(), m_bytes.size());
  m_bytes.clear();
}

bool cRecordFile::Read(void* dst, size_t n) {
  if (m_bDamaged || n > Remaining()) {
    m_bDamaged = true;
    return false;
  }
  if (n) std::memcpy(dst, m_bytes.data() + m_pos, n);
  m_pos += n;
  return true;
}

bool cRecordFile::ReadU32(std::uint32_t& value) {
  unsigned char b[4];
  if (!Read(b, 4)) return false;
  value = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
          (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return true;
}

bool cRecordFile::CanHold(std::uint64_t count, std::uint64_t minBytes) {
  if (m_bDamaged) return false;
  if (minBytes == 0) minBytes = 1;
  if (count > Remaining() / minBytes) {
    m_bDamaged = true;
    return false;
  }
  return true;
}

bool cRecordFile::EnterNested() {
  if (m_bDamaged || m_nNesting >= kMaxNesting) {
    m_bDamaged = true;
    return false;
  }
  ++m_nNesting;
  return true;
}

void cRecordFile::WriteU32(std::uint32_t value) {
  unsigned char b[4] = {static_cast<unsigned char>(value & 0xFF),
                        static_cast<unsigned char>((value >> 8) & 0xFF),
                        static_cast<unsigned char>((value >> 16) & 0xFF),
                        static_cast<unsigned char>((value >> 24) & 0xFF)};
  Write(b, 4);
}

bool cRecordFile::Commit() {
  if (!m_bWriting || !m_writer) return false;
  Stream();
  return m_writer->Commit();
}
