// An open record file.  Reading never reads past the end: a read that asks
// for more than is left marks the file damaged and changes nothing.  A file
// opened by path is read through a modest window (its size, known when it is
// opened, bounds every read), so a large file is never held whole in memory;
// a file read from bytes holds them.  Writing to a path streams the bytes
// through a modest buffer into a temporary beside the file; closing replaces
// the file on disk atomically, so a failed save keeps the old file.  Writing
// without a path collects the bytes in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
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
  // The file at a path, read as it is consumed; nullptr when it cannot be
  // opened or read.
  static cRecordFile* OpenForReading(const char* path);
  // A file that collects written bytes; `path` empty keeps them in memory only.
  static cRecordFile* ForWriting(std::string path);

  bool IsWriting() const { return m_bWriting; }
  const std::string& Path() const { return m_strPath; }

  // ---- reading ----
  // Reads n bytes; false (and the file marked damaged) when fewer are left.
  bool Read(void* dst, size_t n) {
    if (!m_bDamaged && n <= m_windowSize - m_pos) {
      if (n) std::memcpy(dst, m_window + m_pos, n);
      m_pos += n;
      return true;
    }
    return ReadBeyondWindow(dst, n);
  }
  bool ReadU32(std::uint32_t& value) {
    unsigned char b[4];
    if (!Read(b, 4)) return false;
    value = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
            (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
  }
  // The next n bytes in place, consumed, when they are all at hand (in the
  // window); nullptr otherwise, and nothing consumed or marked.
  const unsigned char* TakeAtHand(size_t n) {
    if (m_bDamaged || n > m_windowSize - m_pos) return nullptr;
    const unsigned char* at = m_window + m_pos;
    m_pos += n;
    return at;
  }
  size_t Remaining() const { return m_size - Position(); }
  size_t Position() const { return m_windowStart + m_pos; }
  size_t Size() const { return m_size; }
  // The file's last four bytes as a u32, wherever reading stands (which it
  // does not move); false when the file is shorter or they cannot be read.
  bool LastU32(std::uint32_t& value);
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
    if (n < m_writeRoom) {
      std::memcpy(m_writeAt, src, n);
      m_writeAt += n;
      m_writeRoom -= n;
      return;
    }
    WriteBeyondBuffer(src, n);
  }
  // Room for the next n bytes in the buffer, counted as written: the caller
  // fills all n.  nullptr when the buffer lacks the room (nothing written).
  unsigned char* ReserveAtHand(size_t n) {
    if (n >= m_writeRoom) return nullptr;
    unsigned char* at = m_writeAt;
    m_writeAt += n;
    m_writeRoom -= n;
    return at;
  }
  void WriteU32(std::uint32_t value) {
    const unsigned char b[4] = {static_cast<unsigned char>(value & 0xFF),
                                static_cast<unsigned char>((value >> 8) & 0xFF),
                                static_cast<unsigned char>((value >> 16) & 0xFF),
                                static_cast<unsigned char>((value >> 24) & 0xFF)};
    Write(b, 4);
  }
  // Everything written, for a file without a path (kept in memory).
  const std::vector<unsigned char>& Bytes() const { return m_bytes; }
  // Writes the collected bytes to the path atomically; false on any failure.
  bool Commit();

 private:
  static constexpr size_t kStreamChunk = 256 * 1024;
  // The reading window of a file opened by path.
  static constexpr size_t kReadWindow = 256 * 1024;
  cRecordFile();
  // Write's path when the bytes do not fit the buffer: a file kept in memory
  // collects them; a file written to a path hands the buffer to the temporary
  // file and takes them, or hands them on at once when they are large.
  void WriteBeyondBuffer(const void* src, size_t n);
  void Stream();  // hands the buffered bytes to the temporary file
  // Read's path when the bytes are not all in the window: the bounds check,
  // then the window moved along the file.
  bool ReadBeyondWindow(void* dst, size_t n);
  // Reads exactly n bytes at the file's present offset; false when fewer came.
  bool ReadFromFile(void* dst, size_t n);

  std::unique_ptr<AtomicFileWriter> m_writer;
  // Reading from bytes: all of them.  Writing without a path: every byte.
  std::vector<unsigned char> m_bytes;
  // Reading: the bytes at hand (all of m_bytes, or the window of a file read
  // by path), the position in them, where in the file they start and the
  // file's size.
  const unsigned char* m_window = nullptr;
  size_t m_windowSize = 0;
  size_t m_pos = 0;
  size_t m_windowStart = 0;
  size_t m_size = 0;
  std::FILE* m_file = nullptr;  // a file read by path
  // The window of a file read by path, the buffer of a file written to one.
  std::unique_ptr<unsigned char[]> m_buffer;
  // Writing to a path: where the next bytes go in the buffer, and the room
  // left there (always 0 for a file kept in memory).
  unsigned char* m_writeAt = nullptr;
  size_t m_writeRoom = 0;
  bool m_bWriting = false;
  bool m_bDamaged = false;
  int m_nNesting = 0;
  std::string m_strPath;
};
