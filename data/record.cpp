#include "data/record.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "data/containers.h"
#include "data/fileutil.h"
#include "platform/fs/files.h"

// Constant-initialised, so that global records built before start-up sets
// the version still register the current layout.
DWORD g_nCurVersion = kDataVersion;
DWORD g_nFileVersion = 0;
bool g_bNewerFile = false;
bool g_bRemoveCR = false;
std::atomic<bool> g_bErrorStop{false};
cString g_strObsolete;
DWORD g_nObsolete = 0;

namespace record_detail {

// One registry entry.  Members inside the record are kept as offsets from the
// record's start, so one layout serves every record of a class; the scratch
// globals are kept as absolute addresses.
struct Entry {
  std::ptrdiff_t offset;
  void* absolute;  // non-null for members outside the record (the scratch globals)
  std::int32_t count;
  std::int8_t size;
  bool isString;

  bool operator<(const Entry& o) const {
    return std::tie(isString, offset, absolute, count, size) <
           std::tie(o.isString, o.offset, o.absolute, o.count, o.size);
  }
};

// Raw entries that follow each other without a gap, both in the record and
// in the stored form: read, written and cleared as one block of bytes.
struct Run {
  std::ptrdiff_t offset;
  void* absolute;  // as Entry::absolute
  size_t bytes;
};

// A registry as it stands after a sequence of registrations.  Layouts form a
// tree: each registration step leads from one layout to the next, so records
// that register the same way share the same immutable layout objects.
struct Layout {
  std::vector<Entry> raw;
  std::vector<Entry> str;
  std::vector<Run> runs;  // the raw entries merged where they touch
  size_t rawBytes = 0;    // the stored bytes of all raw entries
  std::map<Entry, Layout*> next;  // guarded by g_layoutMutex
};

// The raw entries of a layout as runs: an entry that starts inside the record
// where the one before it ends continues that one's run (the scratch globals
// stand alone).
inline std::vector<Run> MergeRuns(const std::vector<Entry>& raw) {
  std::vector<Run> runs;
  for (const Entry& e : raw) {
    const size_t bytes = static_cast<size_t>(e.count) * static_cast<size_t>(e.size);
    if (!e.absolute && !runs.empty() && !runs.back().absolute &&
        runs.back().offset + static_cast<std::ptrdiff_t>(runs.back().bytes) == e.offset) {
      runs.back().bytes += bytes;
      continue;
    }
    runs.push_back(Run{e.offset, e.absolute, bytes});
  }
  return runs;
}

namespace {
// The registries are reached through functions so that global records
// constructed before main (in any order of static initialisation) find them.
std::mutex g_layoutMutex;  // constant-initialised
Layout* Root() {
  static Layout* const root = new Layout();  // the empty registry; layouts live until exit
  return root;
}

struct CacheKey {
  std::type_index type;
  DWORD version;
  bool operator==(const CacheKey& o) const { return type == o.type && version == o.version; }
};
struct CacheKeyHash {
  size_t operator()(const CacheKey& k) const { return k.type.hash_code() * 1000003u ^ k.version; }
};
using Cache = std::unordered_map<CacheKey, const Layout*, CacheKeyHash>;
Cache& TheCache() {  // guarded by g_layoutMutex
  static Cache* const cache = new Cache();
  return *cache;
}

// The registry entry sizes the failure messages report (owner, address, count
// and size of a raw entry; owner and address of a string entry).
constexpr int kRawEntrySize = 16;
constexpr int kStringEntrySize = 8;
}  // namespace

}  // namespace record_detail

using record_detail::Entry;
using record_detail::Layout;
using record_detail::Run;

// ---- construction -------------------------------------------------------------

cRecord::cRecord() : m_pLayout(record_detail::Root()) {}
cRecord::cRecord(const cRecord& source) noexcept : m_pLayout(source.m_pLayout) {}
cRecord::~cRecord() = default;

cRecord& cRecord::operator=(const cRecord& source) {
  RegisterFor(g_nCurVersion);
  // Offsets are relative to the record, so taking the source's layout is the
  // relocation of every entry into this record.
  m_pLayout = source.m_pLayout;
  return *this;
}

// ---- registration -------------------------------------------------------------

void cRecord::RegisterMembers(DWORD) { ClearMembers(); }

void cRecord::ClearMembers() { m_pLayout = record_detail::Root(); }

void cRecord::AddString(cString* p) { Extend(true, p, 1, 0); }

void cRecord::AddRaw(void* p, int count, int size) { Extend(false, p, count, size); }

void cRecord::Extend(bool isString, void* p, int count, int size) {
  Entry e{};
  e.isString = isString;
  e.count = count;
  e.size = static_cast<std::int8_t>(size);
  if (p == &g_strObsolete || p == &g_nObsolete) {
    e.absolute = p;
  } else {
    e.offset = static_cast<unsigned char*>(p) - Base();
  }
  std::lock_guard<std::mutex> lock(record_detail::g_layoutMutex);
  Layout* cur = const_cast<Layout*>(m_pLayout);
  auto it = cur->next.find(e);
  if (it == cur->next.end()) {
    auto* n = new Layout();
    n->raw = cur->raw;
    n->str = cur->str;
    (isString ? n->str : n->raw).push_back(e);
    n->runs = record_detail::MergeRuns(n->raw);
    n->rawBytes = cur->rawBytes + (isString ? 0 : static_cast<size_t>(count) * static_cast<size_t>(size));
    it = cur->next.emplace(e, n).first;
  }
  m_pLayout = it->second;
}

namespace {
// Every record registers for a version whenever it is read, written, copied
// or cleared, so the layouts found are also kept per thread in a small table
// looked up by the address of the class's type information: no lock and no
// hashing of the type's name.  Layouts never change once made, so a kept one
// stays right; a type whose information lives at two addresses just fills
// two slots.
struct LayoutSlot {
  const std::type_info* type = nullptr;
  DWORD version = 0;
  const Layout* layout = nullptr;
};
constexpr size_t kLayoutSlots = 64;
thread_local LayoutSlot t_layoutSlots[kLayoutSlots];

LayoutSlot& SlotFor(const std::type_info& type, DWORD version) {
  const auto address = reinterpret_cast<std::uintptr_t>(&type);
  return t_layoutSlots[((address >> 4) ^ (address >> 10) ^ (version * 7)) % kLayoutSlots];
}
}  // namespace

void cRecord::RegisterFor(DWORD version) const {
  const std::type_info& type = typeid(*this);
  LayoutSlot& slot = SlotFor(type, version);
  if (slot.type == &type && slot.version == version) {
    m_pLayout = slot.layout;
    return;
  }
  FindLayout(type, version);
  slot.type = &type;
  slot.version = version;
  slot.layout = m_pLayout;
}

void cRecord::FindLayout(const std::type_info& type, DWORD version) const {
  record_detail::CacheKey key{std::type_index(type), version};
  {
    std::lock_guard<std::mutex> lock(record_detail::g_layoutMutex);
    auto it = record_detail::TheCache().find(key);
    if (it != record_detail::TheCache().end()) {
      m_pLayout = it->second;
      return;
    }
  }
  // Registration only changes which layout the record points at.
  const_cast<cRecord*>(this)->RegisterMembers(version);
  std::lock_guard<std::mutex> lock(record_detail::g_layoutMutex);
  record_detail::TheCache().emplace(key, m_pLayout);
}

size_t cRecord::RawMemberCount() const { return m_pLayout->raw.size(); }
size_t cRecord::StringMemberCount() const { return m_pLayout->str.size(); }

namespace {
void* EntryAddress(const Entry& e, unsigned char* base) {
  return e.absolute ? e.absolute : base + e.offset;
}
void* RunAddress(const Run& r, unsigned char* base) { return r.absolute ? r.absolute : base + r.offset; }
// Zeroes one run's bytes; the short runs of a few members become a store or
// two.
inline void ZeroBytes(void* dst, size_t n) {
  switch (n) {
    case 1: std::memset(dst, 0, 1); break;
    case 2: std::memset(dst, 0, 2); break;
    case 4: std::memset(dst, 0, 4); break;
    case 8: std::memset(dst, 0, 8); break;
    default: std::memset(dst, 0, n); break;
  }
}
// Copies one raw entry's bytes.  Nearly every entry is a single integer or
// double, whose copy becomes one load and one store.
inline void CopyEntryBytes(void* dst, const void* src, size_t n) {
  switch (n) {
    case 1: std::memcpy(dst, src, 1); break;
    case 2: std::memcpy(dst, src, 2); break;
    case 4: std::memcpy(dst, src, 4); break;
    case 8: std::memcpy(dst, src, 8); break;
    default: std::memcpy(dst, src, n); break;
  }
}
cString& StringAt(const Entry& e, unsigned char* base) {
  return *static_cast<cString*>(EntryAddress(e, base));
}
void DeleteCR(cString& s) {
  std::string& t = s.std();
  size_t w = 0;
  for (char c : t)
    if (c != '\r') t[w++] = c;
  t.resize(w);
}
}  // namespace

// ---- reading and writing --------------------------------------------------------

void cRecord::Read(cRecordFile* file) {
  RegisterFor(g_nFileVersion);
  const Layout* layout = m_pLayout;
  std::uint32_t n = 0;
  if (file->ReadU32(n)) {
    // A count beyond this version's registry cannot come from a writer of the
    // file's version: the file is damaged, and the load fails.
    if (n > layout->raw.size()) {
      file->MarkDamaged();
    } else {
      // All the members at once when the file holds them at hand; otherwise
      // one by one, so that a file cut among them keeps those before the cut.
      const unsigned char* all = n == layout->raw.size() ? file->TakeAtHand(layout->rawBytes) : nullptr;
      if (all) {
        for (const Run& r : layout->runs) {
          CopyEntryBytes(RunAddress(r, Base()), all, r.bytes);
          all += r.bytes;
        }
      } else {
        for (std::uint32_t i = 0; i < n; ++i) {
          const Entry& e = layout->raw[i];
          if (!file->Read(EntryAddress(e, Base()), static_cast<size_t>(e.count) * e.size)) break;
        }
      }
      if (!file->Damaged()) ReadStrings(file);
    }
  }
  if (g_bRemoveCR) RemoveCR();
  if (g_nFileVersion != g_nCurVersion) RegisterFor(g_nCurVersion);
}

void cRecord::ReadStrings(cRecordFile* file) {
  const Layout* layout = m_pLayout;
  std::uint32_t m = 0;
  if (!file->ReadU32(m)) return;
  if (m > layout->str.size()) {
    file->MarkDamaged();
    return;
  }
  std::vector<char> buffer;
  for (std::uint32_t i = 0; i < m; ++i) {
    std::uint32_t len = 0;
    if (!file->ReadU32(len)) return;
    cString& s = StringAt(layout->str[i], Base());
    if (len <= 1) {  // 1 is an empty text; 0 is never written and reads as one
      s = "";
      continue;
    }
    if (!file->CanHold(len, 1)) return;
    // The text straight from the bytes at hand; one that runs past them is
    // gathered first.
    const char* text = reinterpret_cast<const char*>(file->TakeAtHand(len));
    if (!text) {
      buffer.resize(len);
      file->Read(buffer.data(), len);
      text = buffer.data();
    }
    s.std().assign(text, strnlen(text, len));
  }
}

void cRecord::Write(cRecordFile* file) {
  RegisterFor(g_nCurVersion);
  const Layout* layout = m_pLayout;
  file->WriteU32(static_cast<std::uint32_t>(layout->raw.size()));
  if (unsigned char* all = file->ReserveAtHand(layout->rawBytes)) {
    for (const Run& r : layout->runs) {
      CopyEntryBytes(all, RunAddress(r, Base()), r.bytes);
      all += r.bytes;
    }
  } else {
    for (const Entry& e : layout->raw)
      file->Write(EntryAddress(e, Base()), static_cast<size_t>(e.count) * e.size);
  }
  WriteStrings(file);
}

void cRecord::WriteStrings(cRecordFile* file) {
  const Layout* layout = m_pLayout;
  file->WriteU32(static_cast<std::uint32_t>(layout->str.size()));
  for (const Entry& e : layout->str) {
    cString& s = StringAt(e, Base());
    // The text is cut at its first NUL and kept within the 5120-byte working
    // copy (5119 bytes, never half a Shift-JIS character).
    StrTrimAtNul(s);
    s.std().resize(SjisSafeLength(s.c_str(), s.size(), 5119));
    const auto len = static_cast<std::uint32_t>(s.size() + 1);
    file->WriteU32(len);
    if (len != 1) file->Write(s.c_str(), len);
  }
}

// ---- whole files ----------------------------------------------------------------

BOOL cRecord::Load(const char* path) {
  cRecordFile* file = OpenRecordFile(path);
  if (!file) return 0;
  Read(file);
  const bool ok = !file->Damaged();
  CloseRecordFile(file);
  return ok ? 1 : 0;
}

BOOL cRecord::Save(const char* path) {
  if (g_bErrorStop) return 0;
  cRecordFile* file = CreateRecordFile(path);
  if (!file) return 0;
  Write(file);
  return CloseRecordFile(file);
}

BOOL cRecord::LoadLatest(const char* path, const char* extension) {
  char latest[MAX_PATH];
  if (!FindLatestBackup(latest, path, extension)) return 0;
  return Load(latest);
}

void cRecord::Clear() {
  RegisterFor(g_nCurVersion);
  for (const Run& r : m_pLayout->runs) ZeroBytes(RunAddress(r, Base()), r.bytes);
  for (const Entry& e : m_pLayout->str) StringAt(e, Base()) = "";
}

void cRecord::CopyMembers(const cRecord& source) {
  RegisterFor(g_nCurVersion);
  source.RegisterFor(g_nCurVersion);
  const Layout* mine = m_pLayout;
  const Layout* theirs = source.m_pLayout;
  auto* src = const_cast<unsigned char*>(source.Base());
  for (size_t i = 0; i < mine->raw.size(); ++i) {
    if (i >= theirs->raw.size()) {
      CheckedAccessFailed('V', static_cast<long long>(i), static_cast<long long>(theirs->raw.size()),
                          record_detail::kRawEntrySize, true);
      return;
    }
    const Entry& e = mine->raw[i];
    std::memmove(EntryAddress(e, Base()), EntryAddress(theirs->raw[i], src),
                 static_cast<size_t>(e.count) * e.size);
  }
  for (size_t i = 0; i < mine->str.size(); ++i) {
    if (i >= theirs->str.size()) {
      CheckedAccessFailed('V', static_cast<long long>(i), static_cast<long long>(theirs->str.size()),
                          record_detail::kStringEntrySize, true);
      return;
    }
    StringAt(mine->str[i], Base()) = StringAt(theirs->str[i], src);
  }
}

void cRecord::RemoveCR() {
  for (const Entry& e : m_pLayout->str) DeleteCR(StringAt(e, Base()));
}

// ---- comparison -------------------------------------------------------------------

int CompareRecords(const cRecord& a, const cRecord& b) {
  const Layout* la = a.m_pLayout;
  const Layout* lb = b.m_pLayout;
  auto* baseA = const_cast<unsigned char*>(a.Base());
  auto* baseB = const_cast<unsigned char*>(b.Base());
  for (size_t i = 0; i < la->raw.size(); ++i) {
    if (i >= lb->raw.size()) {
      CheckedAccessFailed('V', static_cast<long long>(i), static_cast<long long>(lb->raw.size()),
                          record_detail::kRawEntrySize, true);
      return 0;
    }
    const Entry& e = la->raw[i];
    const auto* pa = static_cast<const unsigned char*>(EntryAddress(e, baseA));
    const auto* pb = static_cast<const unsigned char*>(EntryAddress(lb->raw[i], baseB));
    switch (e.size) {
      case 1:
      case 2:
      case 4:
        if (std::memcmp(pa, pb, static_cast<size_t>(e.count) * e.size) != 0) return 0;
        break;
      case 8:
        for (int k = 0; k < e.count; ++k) {
          double x, y;
          std::memcpy(&x, pa + 8 * k, 8);
          std::memcpy(&y, pb + 8 * k, 8);
          // By value: +0 equals -0, and a NaN never makes two records differ.
          if (x < y || y < x) return 0;
        }
        break;
      default:
        break;
    }
  }
  for (size_t i = 0; i < la->str.size(); ++i) {
    if (i >= lb->str.size()) {
      CheckedAccessFailed('V', static_cast<long long>(i), static_cast<long long>(lb->str.size()),
                          record_detail::kStringEntrySize, true);
      return 0;
    }
    if (std::strcmp(StringAt(la->str[i], baseA).GetStr(), StringAt(lb->str[i], baseB).GetStr()) != 0)
      return 0;
  }
  return 1;
}

// ---- record files -------------------------------------------------------------------

cRecordFile* OpenRecordFile(const char* path) {
  const char* p = (path && *path) ? path : "err";
  if (std::strlen(p) >= MAX_PATH) return nullptr;
  cRecordFile* file = cRecordFile::OpenForReading(p);
  if (!file) return nullptr;
  std::uint32_t version = 0;
  if (!file->ReadU32(version)) {  // too short to be a record file
    delete file;
    return nullptr;
  }
  g_nFileVersion = version;
  if (g_nFileVersion > g_nCurVersion) {
    g_bNewerFile = true;
    delete file;
    return nullptr;
  }
  g_bNewerFile = false;
  return file;
}

cRecordFile* CreateRecordFile(const char* path) {
  if (g_bErrorStop) return nullptr;
  if (!path || !*path || std::strlen(path) >= MAX_PATH) return nullptr;
  cRecordFile* file = cRecordFile::ForWriting(path);
  file->WriteU32(g_nCurVersion);
  return file;
}

BOOL CloseRecordFile(cRecordFile* file) {
  if (!file) return 0;
  BOOL ok = 1;
  if (file->IsWriting()) {
    // The error stop may have been set while the file was being written.
    ok = (!g_bErrorStop && file->Commit()) ? 1 : 0;
  }
  delete file;
  return ok;
}

BOOL IsOldVersionFile(const char* path, DWORD version) {
  cRecordFile* file = OpenRecordFile(path);
  if (!file) return 0;
  CloseRecordFile(file);
  return g_nFileVersion < version ? 1 : 0;
}

void SetRecordVersion(DWORD version, bool removeCR) {
  g_nCurVersion = version;
  g_bRemoveCR = removeCR;
  g_bNewerFile = false;
}
