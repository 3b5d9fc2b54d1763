/*
 * Gives each test a fresh folder under the system temp folder as its current folder, then returns
 * to the old folder and deletes the new one on destruction. Beside it are helpers that write, read
 * and test for files by host path. Bytes builds expected file contents little-endian: every wider
 * write is split into u8 calls, and str stores a length prefix before the text.
 */
#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

// mkdtemp needs a writable NUL-terminated copy of the template and fills in the XXXXXX in place.
// If it fails, the constructor throws before the current folder is changed.
ScopedTempDir::ScopedTempDir() {
  previous_ = fs::current_path().string();
  std::string tmpl = (fs::temp_directory_path() / "mirelune-test-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
  fs::current_path(path_);
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ec;
  // Every call here takes an error_code, so the destructor never throws. It leaves the folder
  // before deleting it.
  fs::current_path(previous_, ec);
  // Read-only files (written on purpose by some tests) must not stop cleanup.
  for (auto it = fs::recursive_directory_iterator(path_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Adding owner rights lets remove_all delete inside folders that a test made read-only.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

void WriteHostFile(const std::string& hostPath, const std::vector<uint8_t>& bytes) {
  fs::path p(hostPath);
  // This overload has no error_code, so a failure to create the parent folders throws.
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream f(hostPath, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadHostFile(const std::string& hostPath) {
  std::ifstream f(hostPath, std::ios::binary);
  // A missing or unreadable file gives an empty vector, the same result as an empty file.
  if (!f) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

bool HostFileExists(const std::string& hostPath) {
  std::error_code ec;
  return fs::exists(hostPath, ec);
}

Bytes& Bytes::u8(uint8_t v) {
  data_.push_back(v);
  return *this;
}
Bytes& Bytes::u16(uint16_t v) {
  // Low byte first: 0x1234 gives 34 12.
  u8(static_cast<uint8_t>(v & 0xFF));
  return u8(static_cast<uint8_t>(v >> 8));
}
Bytes& Bytes::u32(uint32_t v) {
  for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
  return *this;
}
Bytes& Bytes::f64(double v) {
  uint8_t b[8];
  // The double's bytes are copied in the host's own order, without swapping.
  std::memcpy(b, &v, 8);
  for (uint8_t c : b) u8(c);
  return *this;
}
Bytes& Bytes::str(const std::string& s) {
  // For "ab": 03 00 00 00 'a' 'b' 00. For "": only 01 00 00 00.
  u32(static_cast<uint32_t>(s.size() + 1));
  if (!s.empty()) {
    raw(s);
    u8(0);
  }
  return *this;
}
Bytes& Bytes::raw(const std::string& s) {
  for (char c : s) u8(static_cast<uint8_t>(c));
  return *this;
}

}  // namespace testsupport
