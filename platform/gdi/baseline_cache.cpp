// The cache of chosen baselines: a text file of one line per face, read once
// per run and written again whenever a run measured something new.
//
//   Mirelune font baselines 1
//   stamp <the measurement's stamp>
//   face <ascent> <share> <cell> <ppemX> <ppemY> <crisp> <index> <size> <mtime s> <mtime ns> <font file>
//   ...
//   end <faces> <FNV-1a 64 of every byte before this line, 16 hex digits>
//
// The stamp and the path run to the end of their lines, with control bytes
// and backslashes written as \xHH.  The end line makes a file cut short or
// changed by anything but this writer fail as a whole.
#include "platform/gdi/baseline_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/fs/files.h"

namespace gdi_internal {
namespace {

constexpr std::string_view kMagic = "Mirelune font baselines 1";
constexpr std::string_view kFolder = "Mirelune";
constexpr std::string_view kFileName = "font-baselines";
// Far above what kMaxKeptBaselines lines of kMaxPath bytes take: a larger
// file is no file of ours and is not read at all.
constexpr size_t kMaxPath = 1024;
constexpr size_t kMaxFileBytes = 128 * 1024;

// A font file as it is now: a baseline kept for another size or time of it
// belongs to another font.
struct FontFile {
  bool known = false;
  long long size = 0;
  long long mtimeSec = 0;
  long mtimeNsec = 0;
};

struct State {
  bool loaded = false;
  std::string stamp;                         // the stamp the entries were read for
  std::string path;                          // the cache file; empty: none
  std::vector<BaselineEntry> entries;        // what the file holds (and is to hold), oldest first
  std::vector<std::pair<BaselineKey, int>> chosen;  // this run's baselines
  std::map<std::string, FontFile> fonts;     // font files looked at in this run
  int measurements = 0;
  int generation = 0;
};

State& TheState() {
  static State* const state = new State();  // kept past the end of the run's statics
  return *state;
}

std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || b == '\\') {
      char hex[5];
      std::snprintf(hex, sizeof(hex), "\\x%02X", b);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text Escape made, or false for anything it would not have written.
bool Unescape(std::string_view text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7F) return false;
    if (b != '\\') {
      *out += text[i];
      continue;
    }
    if (text.size() - i < 4 || text[i + 1] != 'x') return false;
    const int hi = HexDigit(text[i + 2]), lo = HexDigit(text[i + 3]);
    if (hi < 0 || lo < 0) return false;
    const auto value = static_cast<unsigned char>(hi * 16 + lo);
    if (!(value < 0x20 || value == 0x7F || value == '\\')) return false;
    *out += static_cast<char>(value);
    i += 3;
  }
  return true;
}

// A decimal number of the whole field within [lo, hi], written as the
// writer writes it (no sign but a minus, no leading zero, no "-0").
template <class T>
bool Number(std::string_view field, T lo, T hi, T* out) {
  const std::string_view digits = field.substr(!field.empty() && field.front() == '-' ? 1 : 0);
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return false;
  if (digits.front() == '0' && (digits.size() > 1 || digits.size() < field.size())) return false;
  T value{};
  const auto [end, err] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (err != std::errc() || end != field.data() + field.size() || value < lo || value > hi) return false;
  *out = value;
  return true;
}

// A value the measurement can choose for the key: the share itself, or one
// of the rows it tries inside the cell.
bool Choosable(int ascent, const BaselineKey& key) {
  if (ascent == key.share) return true;
  if (ascent < 1 || ascent > key.cell) return false;
  return std::find(std::begin(kBaselineTries), std::end(kBaselineTries), ascent - key.share) !=
         std::end(kBaselineTries);
}

bool ParseFace(std::string_view line, BaselineEntry* e) {
  constexpr std::string_view kHead = "face ";
  if (line.substr(0, kHead.size()) != kHead) return false;
  line.remove_prefix(kHead.size());
  std::string_view fields[10];
  for (std::string_view& f : fields) {
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) return false;
    f = line.substr(0, space);
    line.remove_prefix(space + 1);
  }
  constexpr int kMaxPixels = 1 << 16;
  constexpr long long kMaxLL = 0x3FFFFFFFFFFFFFFFll;
  int crisp = 0;
  if (!Number(fields[0], -kMaxPixels, kMaxPixels, &e->ascent) ||
      !Number(fields[1], -kMaxPixels, kMaxPixels, &e->key.share) ||
      !Number(fields[2], 1, kMaxPixels, &e->key.cell) || !Number(fields[3], 1, kMaxPixels, &e->key.ppemX) ||
      !Number(fields[4], 1, kMaxPixels, &e->key.ppemY) || !Number(fields[5], 0, 1, &crisp) ||
      !Number(fields[6], 0, 0x7FFFFFFF, &e->key.index) || !Number(fields[7], 0ll, kMaxLL, &e->fileSize) ||
      !Number(fields[8], -kMaxLL, kMaxLL, &e->mtimeSec) || !Number(fields[9], 0l, 999999999l, &e->mtimeNsec))
    return false;
  e->key.crisp = crisp != 0;
  if (line.empty() || line.size() > kMaxPath * 4 || !Unescape(line, &e->key.file) || e->key.file.front() != '/' ||
      e->key.file.size() > kMaxPath)
    return false;
  return Choosable(e->ascent, e->key);
}

// The font file at `path` as it is now (looked at once per run).
const FontFile& FontFileNow(State& s, const std::string& path) {
  auto it = s.fonts.find(path);
  if (it != s.fonts.end()) return it->second;
  FontFile f;
  struct stat st;
  if (!path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    f.known = true;
    f.size = static_cast<long long>(st.st_size);
    f.mtimeSec = static_cast<long long>(st.st_mtim.tv_sec);
    f.mtimeNsec = static_cast<long>(st.st_mtim.tv_nsec);
  }
  return s.fonts.emplace(path, f).first->second;
}

bool Matches(const BaselineEntry& e, const FontFile& f) {
  return f.known && e.fileSize == f.size && e.mtimeSec == f.mtimeSec && e.mtimeNsec == f.mtimeNsec;
}

// The bytes of a plain file of at most kMaxFileBytes; false for anything else.
bool ReadSmallFile(const std::string& path, std::string* out) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= static_cast<off_t>(kMaxFileBytes);
  out->clear();
  char buffer[8192];
  while (ok) {
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    out->append(buffer, static_cast<size_t>(n));
    if (out->size() > kMaxFileBytes) ok = false;  // grew while read
  }
  close(fd);
  return ok;
}

// The entries the cache file holds for `stamp`, none when it holds none.
std::vector<BaselineEntry> ReadCacheFile(const std::string& path, const std::string& stamp) {
  std::vector<BaselineEntry> entries;
  std::string bytes;
  if (path.empty() || !ReadSmallFile(path, &bytes) || !ParseBaselineFile(bytes, stamp, &entries)) entries.clear();
  return entries;
}

// Makes the folder of the cache file: the cache folder itself and the
// program's folder in it (0700, as the user's cache folder is made), never
// anything further up.
bool MakeFolder(const std::string& file) {
  const std::string folder = file.substr(0, file.rfind('/'));
  const std::string base = folder.substr(0, folder.rfind('/'));
  struct stat st;
  if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) return false;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes the run's entries, with those another program wrote meanwhile for
// the same stamp, less those whose font file changed or went, the newest
// kMaxKeptBaselines of them.
void WriteCacheFile(State& s) {
  std::vector<BaselineEntry> all;
  for (const BaselineEntry& e : ReadCacheFile(s.path, s.stamp)) {
    const bool ours = std::any_of(s.entries.begin(), s.entries.end(),
                                  [&](const BaselineEntry& o) { return o.key == e.key; });
    if (!ours) all.push_back(e);
  }
  all.insert(all.end(), s.entries.begin(), s.entries.end());
  std::erase_if(all, [&](const BaselineEntry& e) {
    return e.key.file.size() > kMaxPath || !Matches(e, FontFileNow(s, e.key.file));
  });
  if (all.size() > static_cast<size_t>(kMaxKeptBaselines))
    all.erase(all.begin(), all.end() - kMaxKeptBaselines);
  s.entries = all;
  if (!MakeFolder(s.path)) return;
  const std::string bytes = FormatBaselineFile(s.stamp, all);
  WriteOwnFileAtomic(s.path, bytes.data(), bytes.size());
}

}  // namespace

std::string BaselineCacheFile() {
  // A folder without its trailing separators ("" for the root).
  const auto folder = [](std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
  };
  std::string base;
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  if (xdg && xdg[0] == '/') base = folder(xdg);
  else if (home && home[0] == '/') base = folder(home) + "/.cache";
  else return std::string();
  return base + "/" + std::string(kFolder) + "/" + std::string(kFileName);
}

bool ParseBaselineFile(std::string_view bytes, const std::string& stamp, std::vector<BaselineEntry>* entries) {
  entries->clear();
  if (bytes.size() > kMaxFileBytes || bytes.empty() || bytes.back() != '\n') return false;
  // The end line: the last one.
  const size_t endAt = bytes.rfind('\n', bytes.size() - 2);
  if (endAt == std::string_view::npos) return false;
  const std::string_view body = bytes.substr(0, endAt + 1);
  const std::string_view endLine = bytes.substr(endAt + 1, bytes.size() - endAt - 2);
  char expectedEnd[64];
  std::vector<BaselineEntry> read;
  size_t at = 0;
  int lineNo = 0;
  while (at < body.size()) {
    const size_t nl = body.find('\n', at);
    const std::string_view line = body.substr(at, nl - at);
    at = nl + 1;
    if (lineNo == 0) {
      if (line != kMagic) return false;
    } else if (lineNo == 1) {
      if (line != "stamp " + Escape(stamp)) return false;
    } else {
      if (read.size() >= static_cast<size_t>(kMaxKeptBaselines)) return false;
      BaselineEntry e;
      if (!ParseFace(line, &e)) return false;
      for (const BaselineEntry& o : read)
        if (o.key == e.key) return false;
      read.push_back(std::move(e));
    }
    ++lineNo;
  }
  if (lineNo < 2) return false;
  std::snprintf(expectedEnd, sizeof(expectedEnd), "end %zu %016llx", read.size(),
                static_cast<unsigned long long>(Fnv1a(body)));
  if (endLine != expectedEnd) return false;
  *entries = std::move(read);
  return true;
}

std::string FormatBaselineFile(const std::string& stamp, const std::vector<BaselineEntry>& entries) {
  std::string out;
  out += kMagic;
  out += "\nstamp " + Escape(stamp) + "\n";
  size_t count = 0;
  for (const BaselineEntry& e : entries) {
    if (e.key.file.empty() || count == static_cast<size_t>(kMaxKeptBaselines)) continue;
    char fields[256];
    std::snprintf(fields, sizeof(fields), "face %d %d %d %d %d %d %d %lld %lld %ld ", e.ascent, e.key.share,
                  e.key.cell, e.key.ppemX, e.key.ppemY, e.key.crisp ? 1 : 0, e.key.index, e.fileSize, e.mtimeSec,
                  e.mtimeNsec);
    out += fields;
    out += Escape(e.key.file);
    out += '\n';
    ++count;
  }
  char end[64];
  std::snprintf(end, sizeof(end), "end %zu %016llx\n", count, static_cast<unsigned long long>(Fnv1a(out)));
  return out + end;
}

int CachedBaseline(const std::string& stamp, const BaselineKey& key, const std::function<int()>& measure) {
  State& s = TheState();
  if (!s.loaded || s.stamp != stamp) {
    s.loaded = true;
    s.stamp = stamp;
    s.chosen.clear();
    s.path = BaselineCacheFile();
    s.entries = ReadCacheFile(s.path, stamp);
  }
  for (const auto& [k, ascent] : s.chosen)
    if (k == key) return ascent;
  const FontFile& font = FontFileNow(s, key.file);
  const auto kept = std::find_if(s.entries.begin(), s.entries.end(),
                                 [&](const BaselineEntry& e) { return e.key == key; });
  if (kept != s.entries.end() && Matches(*kept, font) && Choosable(kept->ascent, key)) {
    s.chosen.emplace_back(key, kept->ascent);
    return kept->ascent;
  }
  if (kept != s.entries.end()) s.entries.erase(kept);  // measured for another font file
  ++s.measurements;
  const int ascent = measure();
  s.chosen.emplace_back(key, ascent);
  // Kept only when the font file can be told apart from a changed one, and
  // the value is one a later reader accepts.
  if (s.path.empty() || !font.known || key.file.empty() || key.file.front() != '/' || !Choosable(ascent, key))
    return ascent;
  BaselineEntry e;
  e.key = key;
  e.fileSize = font.size;
  e.mtimeSec = font.mtimeSec;
  e.mtimeNsec = font.mtimeNsec;
  e.ascent = ascent;
  s.entries.push_back(std::move(e));
  WriteCacheFile(s);
  return ascent;
}

void ForgetBaselines() {
  State& s = TheState();
  const int generation = s.generation + 1;
  const int measurements = s.measurements;
  s = State();
  s.generation = generation;
  s.measurements = measurements;
}

int BaselineGeneration() { return TheState().generation; }

int BaselineMeasurements() { return TheState().measurements; }

}  // namespace gdi_internal
