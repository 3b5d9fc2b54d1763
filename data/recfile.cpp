#include "data/recfile.h"

#include <algorithm>

#include "platform/fs/files.h"

cRecordFile* cRecordFile::ForReading(std::vector<unsigned char> bytes, std::string path) {
  auto* f = new cRecordFile();
  f->m_bytes = std::move(bytes);
  f->m_window = f->m_bytes.data();
  f->m_windowSize = f->m_size = f->m_bytes.size();
  f->m_strPath = std::move(path);
  return f;
}

cRecordFile* cRecordFile::OpenForReading(const char* path) {
  std::FILE* stream = WinFOpen(path, "rb");
  if (!stream) return nullptr;
  unsigned long long size = 0;
  if (!WinFileSize(stream, &size)) {
    // Not a plain file (its size is not known ahead): read whole.
    std::fclose(stream);
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes)) return nullptr;
    return ForReading(std::move(bytes), path);
  }
  // The window is filled by large reads of its own; a stdio buffer would only
  // copy every byte once more.
  std::setvbuf(stream, nullptr, _IONBF, 0);
  auto* f = new cRecordFile();
  f->m_file = stream;
  f->m_size = static_cast<size_t>(size);
  f->m_buffer = std::make_unique<unsigned char[]>(kReadWindow);
  f->m_window = f->m_buffer.get();
  f->m_strPath = path;
  return f;
}

cRecordFile::cRecordFile() = default;

cRecordFile::~cRecordFile() {  // an uncommitted temporary is removed with the writer
  if (m_file) std::fclose(m_file);
}

cRecordFile* cRecordFile::ForWriting(std::string path) {
  auto* f = new cRecordFile();
  f->m_bWriting = true;
  f->m_strPath = std::move(path);
  if (!f->m_strPath.empty()) {
    // A temporary that cannot be made fails the save at Commit; the bytes
    // written meanwhile are dropped rather than kept.
    f->m_writer = std::make_unique<AtomicFileWriter>();
    f->m_writer->Open(f->m_strPath.c_str());
    f->m_buffer = std::make_unique<unsigned char[]>(kStreamChunk);
    f->m_writeAt = f->m_buffer.get();
    f->m_writeRoom = kStreamChunk;
  }
  return f;
}

void cRecordFile::WriteBeyondBuffer(const void* src, size_t n) {
  const auto* p = static_cast<const unsigned char*>(src);
  if (!m_writer) {
    m_bytes.insert(m_bytes.end(), p, p + n);
    return;
  }
  Stream();
  if (n >= kStreamChunk) {
    if (!m_writer->Failed()) m_writer->Write(p, n);
    return;
  }
  std::memcpy(m_writeAt, p, n);
  m_writeAt += n;
  m_writeRoom -= n;
}

void cRecordFile::Stream() {
  const size_t used = static_cast<size_t>(m_writeAt - m_buffer.get());
  if (used && !m_writer->Failed()) m_writer->Write(m_buffer.get(), used);
  m_writeAt = m_buffer.get();
  m_writeRoom = kStreamChunk;
}

bool cRecordFile::ReadFromFile(void* dst, size_t n) {
  if (std::fread(dst, 1, n, m_file) == n) return true;
  // The file ended early (it shrank since it was opened) or could not be read.
  m_bDamaged = true;
  return false;
}

bool cRecordFile::ReadBeyondWindow(void* dst, size_t n) {
  // Bytes from bytes are all in the window, so only a file read by path gets
  // past this check.
  if (m_bDamaged || n > Remaining() || !m_file) {
    m_bDamaged = true;
    return false;
  }
  auto* out = static_cast<unsigned char*>(dst);
  const size_t inWindow = m_windowSize - m_pos;
  std::memcpy(out, m_window + m_pos, inWindow);
  out += inWindow;
  n -= inWindow;
  m_windowStart += m_windowSize;
  m_pos = m_windowSize = 0;
  if (n >= kReadWindow) {
    // A large piece goes straight to its place.
    if (!ReadFromFile(out, n)) return false;
    m_windowStart += n;
    return true;
  }
  const size_t next = std::min(kReadWindow, m_size - m_windowStart);
  if (!ReadFromFile(m_buffer.get(), next)) return false;
  m_windowSize = next;
  std::memcpy(out, m_window, n);
  m_pos = n;
  return true;
}

bool cRecordFile::LastU32(std::uint32_t& value) {
  if (m_size < 4) return false;
  unsigned char b[4];
  if (m_file) {
    // A read at an offset leaves the position the window is read from where
    // it is.
    if (!WinFReadAt(m_file, b, 4, m_size - 4)) return false;
  } else {
    std::memcpy(b, m_bytes.data() + m_size - 4, 4);
  }
  value = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
          (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return true;
}

bool cRecordFile::CanHold(std::uint64_t count, std::uint64_t minBytes) {
  if (m_bDamaged) return false;
  if (minBytes == 0) minBytes = 1;
  // count × minBytes > Remaining(), without a division on every list read.
  std::uint64_t need = 0;
  if (__builtin_mul_overflow(count, minBytes, &need) || need > Remaining()) {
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

bool cRecordFile::Commit() {
  if (!m_bWriting || !m_writer) return false;
  Stream();
  return m_writer->Commit();
}
