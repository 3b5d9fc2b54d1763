// An open record file.  Reading takes the whole file into memory and never
// reads past its end: a read that asks for more than is left marks the file
// damaged and changes nothing.  Writing to a path streams the bytes through a
// modest buffer into a temporary beside the file; closing replaces the file on
// disk atomically, so a failed save keeps the old file.  Writing without a path
// collects the bytes in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

class AtomicFileWriter;

class cRecordFile {
 public:
  ~cRecordFile();
  cRecordFile(const cRecordFile&) = delete;
  cRecordFile& operator=(const cRecordFile&) = delete;

  // A file read from these bytes (the data version included).
  static cRecordFile* ForReading(std::vector<unsigned char> bytes, std::string path = {});
  // A file that collects written bytes; `path` empty keeps them in memory only.
  static cRecordFile* ForWriting(std::string path);

  bool IsWriting() const { return m_bWriting; }
  const std::string& Path() const { return m_strPath; }

  // ---- reading ----
  // Reads n bytes; false (and the file marked damaged) when fewer are left.
  bool Read(void* dst, size_t n);
  bool ReadU32(std::uint32_t& value);
  size_t Remaining() const { return m_bytes.size() - m_pos; }
  size_t Position() const { return m_pos; }
  bool Damaged() const { return m_bDamaged; }
  void MarkDamaged() { m_bDamaged = true; }
  // True when `count` elements of at least `minBytes` each can still be in the
  // file; otherwise the file is marked damaged.
  bool CanHold(std::uint64_t count, std::uint64_t minBytes);
  // Records that hold lists of records that hold lists again (commands with
  // flows of commands) are read recursively.  Each level is entered here; a
  // file nested deeper than kMaxNesting is damaged (no program writes one),
  // so that reading it cannot exhaust the stack.
  static constexpr int kMaxNesting = 32;
  bool EnterNested();  // false (and the file marked damaged) beyond the bound
  void LeaveNested() { --m_nNesting; }

  // ---- writing ----
  void Write(const void* src, size_t n) {
    const auto* p = static_cast<const unsigned char*>(src);
    m_bytes.insert(m_bytes.end(), p, p + n);
    if (m_writer && m_bytes.size() >= kStreamChunk) Stream();
  }
  void WriteU32(std::uint32_t value);
  // Everything written, for a file without a path (kept in memory).
  const std::vector<unsigned char>& Bytes() const { return m_bytes; }
  // Writes the collected bytes to the path atomically; false on any failure.
  bool Commit();

 private:
  static constexpr size_t kStreamChunk = 256 * 1024;
  cRecordFile();
  void Stream();  // hands the collected bytes to the temporary file
  std::unique_ptr<AtomicFileWriter> m_writer;
  std::vector<unsigned char> m_bytes;
  size_t m_pos = 0;
  bool m_bWriting = false;
  bool m_bDamaged = false;
  int m_nNesting = 0;
  std::string m_strPath;
};
