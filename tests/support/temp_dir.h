// Test fixture helpers: a fresh temporary folder that becomes the current
// folder for the test, and small byte builders for golden file contents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Creates a unique folder under the system temp folder and makes it the
// current folder; the destructor goes back and removes the folder.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  // Host path of the folder (UTF-8, '/'-separated, no trailing slash).
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// Writes bytes to a host path (creating parent folders).
void WriteHostFile(const std::string& hostPath, const std::vector<uint8_t>& bytes);
// Reads a host file; empty when missing.
std::vector<uint8_t> ReadHostFile(const std::string& hostPath);
bool HostFileExists(const std::string& hostPath);

// Little-endian byte builder for expected file contents.
class Bytes {
 public:
  Bytes& u8(uint8_t v);
  Bytes& u16(uint16_t v);
  Bytes& u32(uint32_t v);
  Bytes& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
  Bytes& f64(double v);
  // A stored text: u32 length + 1, then the bytes and a NUL (just the u32 1
  // for an empty text).
  Bytes& str(const std::string& s);
  Bytes& raw(const std::string& s);
  const std::vector<uint8_t>& data() const { return data_; }
  operator const std::vector<uint8_t>&() const { return data_; }

 private:
  std::vector<uint8_t> data_;
};

}  // namespace testsupport
