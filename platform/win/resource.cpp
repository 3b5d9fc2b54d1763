#include "platform/win/resource.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/win/resource_bytes.h"

namespace {

// A type or name of a resource: an ordinal or a text.
struct ResId {
  bool isText = false;
  WORD id = 0;
  std::u16string text;
};

struct Entry {
  ResId type;
  ResId name;
  WORD language = 0;
  const BYTE* data = nullptr;
  DWORD size = 0;
};

struct Module {
  std::vector<std::unique_ptr<std::vector<BYTE>>> owned;  // copies of .res bytes
  std::deque<Entry> entries;  // a deque: handles (entry addresses) stay valid
};

struct Registry {
  std::mutex mutex;
  Module program;
  std::vector<std::unique_ptr<Module>> others;
};

Registry& Reg() {
  static Registry* reg = new Registry;  // lives to the end: embedded data registers early
  return *reg;
}

// A type or name field of an entry header: 0xFFFF and an ordinal, or a
// NUL-terminated UTF-16 text.  False when it runs past `end`.
bool ReadResId(res_bytes::Reader& r, ResId& out) {
  WORD first = 0;
  if (!r.U16(first)) return false;
  if (first == 0xFFFF) {
    out.isText = false;
    return r.U16(out.id);
  }
  out.isText = true;
  out.text.clear();
  for (WORD c = first; c != 0;) {
    out.text += static_cast<char16_t>(c);
    if (!r.U16(c)) return false;
  }
  return true;
}

// Parses a whole .res into entries; false (and nothing added) when any entry
// does not fit the bytes.
bool ParseRes(const BYTE* data, std::size_t size, std::deque<Entry>& out) {
  std::vector<Entry> parsed;
  std::size_t pos = 0;
  while (pos < size) {
    if (size - pos < 32) return false;
    res_bytes::Reader r(data + pos, size - pos);
    DWORD dataSize = 0, headerSize = 0;
    r.U32(dataSize);
    r.U32(headerSize);
    if (headerSize < 32 || headerSize > size - pos || dataSize > size - pos - headerSize) return false;
    res_bytes::Reader h(data + pos, headerSize);
    h.Skip(8);
    Entry e;
    if (!ReadResId(h, e.type) || !ReadResId(h, e.name)) return false;
    h.AlignTo4();
    DWORD dataVersion = 0, version = 0, characteristics = 0;
    WORD memoryFlags = 0;
    if (!h.U32(dataVersion) || !h.U16(memoryFlags) || !h.U16(e.language) || !h.U32(version) ||
        !h.U32(characteristics))
      return false;
    e.data = data + pos + headerSize;
    e.size = dataSize;
    // The leading empty entry marks a 32-bit .res; it names no resource.
    bool empty = !e.type.isText && e.type.id == 0 && !e.name.isText && e.name.id == 0;
    if (!empty) parsed.push_back(std::move(e));
    std::size_t next = pos + headerSize + dataSize;
    next = (next + 3) & ~std::size_t{3};
    pos = next;
  }
  out.insert(out.end(), parsed.begin(), parsed.end());
  return true;
}

// The query form of a name or type given by a caller.
ResId QueryId(LPCSTR p) {
  ResId id;
  if (IS_INTRESOURCE(p)) {
    id.id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(p));
    return id;
  }
  if (p[0] == '#') {
    unsigned long v = 0;
    const char* s = p + 1;
    bool digits = *s != 0;
    for (; *s; ++s) {
      if (*s < '0' || *s > '9' || v > 0xFFFF) {
        digits = false;
        break;
      }
      v = v * 10 + static_cast<unsigned long>(*s - '0');
    }
    if (digits && v <= 0xFFFF) {
      id.id = static_cast<WORD>(v);
      return id;
    }
  }
  id.isText = true;
  id.text = SjisToUtf16(p);
  return id;
}

char16_t UpperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

bool SameId(const ResId& a, const ResId& b) {
  if (a.isText != b.isText) return false;
  if (!a.isText) return a.id == b.id;
  if (a.text.size() != b.text.size()) return false;
  for (std::size_t i = 0; i < a.text.size(); ++i)
    if (UpperAscii(a.text[i]) != UpperAscii(b.text[i])) return false;
  return true;
}

// The module of a handle (nullptr: the program's); caller holds the lock.
Module* ModuleOf(HMODULE handle) {
  Registry& reg = Reg();
  if (handle == nullptr || handle == reinterpret_cast<HMODULE>(&reg.program)) return &reg.program;
  for (auto& m : reg.others)
    if (reinterpret_cast<HMODULE>(m.get()) == handle) return m.get();
  return nullptr;
}

const Entry* EntryOf(Module* module, HRSRC resource) {
  if (module == nullptr || resource == nullptr) return nullptr;
  for (const Entry& e : module->entries)
    if (reinterpret_cast<HRSRC>(const_cast<Entry*>(&e)) == resource) return &e;
  return nullptr;
}

const Entry* Find(HMODULE module, LPCSTR name, LPCSTR type, WORD language) {
  if (name == nullptr || type == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ResId qName = QueryId(name), qType = QueryId(type);
  std::lock_guard<std::mutex> lock(Reg().mutex);
  Module* m = ModuleOf(module);
  if (m == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  bool typeSeen = false;
  const Entry* first = nullptr;
  for (const Entry& e : m->entries) {
    if (!SameId(e.type, qType)) continue;
    typeSeen = true;
    if (!SameId(e.name, qName)) continue;
    if (language == 0 || e.language == language) return &e;
    if (first == nullptr) first = &e;
  }
  if (first != nullptr) return first;
  SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

}  // namespace

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  if (moduleName == nullptr) return reinterpret_cast<HMODULE>(&Reg().program);
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  return reinterpret_cast<HRSRC>(const_cast<Entry*>(Find(module, name, type, 0)));
}

HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
  return reinterpret_cast<HRSRC>(const_cast<Entry*>(Find(module, name, type, language)));
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  std::lock_guard<std::mutex> lock(Reg().mutex);
  const Entry* e = EntryOf(ModuleOf(module), resource);
  if (e == nullptr) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // An empty resource still gets a non-null handle, as on the original.
  static const BYTE kEmpty[4] = {};
  return const_cast<BYTE*>(e->size ? e->data : kEmpty);
}

LPVOID LockResource(HGLOBAL loaded) { return loaded; }

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  std::lock_guard<std::mutex> lock(Reg().mutex);
  const Entry* e = EntryOf(ModuleOf(module), resource);
  if (e == nullptr) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  return e->size;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

bool FindResourceBytes(HMODULE module, LPCSTR name, LPCSTR type, const BYTE** data,
                       std::size_t* size) {
  const Entry* e = Find(module, name, type, 0);
  if (e == nullptr) return false;
  *data = e->data;
  *size = e->size;
  return true;
}

std::string ResourceNameText(LPCSTR nameOrId) {
  if (nameOrId == nullptr) return "(null)";
  if (IS_INTRESOURCE(nameOrId)) return OrdinalText(reinterpret_cast<std::uintptr_t>(nameOrId));
  return nameOrId;
}

std::string OrdinalText(std::uintptr_t id) {
  // Appended rather than "#" + string: GCC 12 warns falsely of an overlapping
  // copy in that operator+ (GCC bug 105329).
  return std::string("#").append(std::to_string(id));
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
  if (buffer == nullptr || bufferMax <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  buffer[0] = 0;
  // Strings are kept in blocks of 16: block (id / 16) + 1 holds them as
  // length-prefixed UTF-16 texts.
  const BYTE* data = nullptr;
  std::size_t size = 0;
  if (!FindResourceBytes(instance, MAKEINTRESOURCEA((id >> 4) + 1), RT_STRING, &data, &size))
    return 0;
  res_bytes::Reader r(data, size);
  std::u16string text;
  for (UINT i = 0; i <= (id & 15); ++i) {
    WORD len = 0;
    if (!r.U16(len)) return 0;
    if (i == (id & 15)) {
      if (!r.Utf16(len, text)) return 0;
    } else if (!r.Skip(std::size_t{len} * 2)) {
      return 0;
    }
  }
  std::string sjis = Utf16ToSjis(text);
  std::size_t n = SjisCutLength(sjis, static_cast<std::size_t>(bufferMax - 1));
  std::memcpy(buffer, sjis.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

bool RegisterProgramResources(const void* res, std::size_t size) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  if (!ParseRes(static_cast<const BYTE*>(res), size, reg.program.entries)) {
    std::fprintf(stderr, "The program's embedded resources are damaged (%zu bytes)\n", size);
    return false;
  }
  return true;
}

namespace {

// A module of copies of the given .res blobs; nullptr when any is damaged.
HMODULE MakeModule(const std::vector<std::pair<const BYTE*, std::size_t>>& blobs) {
  auto m = std::make_unique<Module>();
  for (const auto& [res, size] : blobs) {
    auto copy = std::make_unique<std::vector<BYTE>>(res, res + size);
    if (!ParseRes(copy->data(), copy->size(), m->entries)) {
      SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
      return nullptr;
    }
    m->owned.push_back(std::move(copy));
  }
  HMODULE handle = reinterpret_cast<HMODULE>(m.get());
  std::lock_guard<std::mutex> lock(Reg().mutex);
  Reg().others.push_back(std::move(m));
  return handle;
}

std::uint64_t Le(const BYTE* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

HMODULE CreateResourceModule(const void* res, std::size_t size) {
  return MakeModule({{static_cast<const BYTE*>(res), size}});
}

namespace {

// Reads `size` bytes at `offset` of a program file into `out`; false when
// they cannot all be read.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t size, BYTE* out)>;

// Each .res embedded in a program file of `size` bytes, as its offset in the
// file and its size, read through `read`: only the file's headers and its
// section `.mirelune_res` are read.  False when the file is no 64-bit
// little-endian ELF file, its sections do not fit or it carries none.
bool LocateEmbeddedResources(std::uint64_t size, const ReadAt& read,
                             std::vector<std::pair<std::uint64_t, std::size_t>>& found) {
  found.clear();
  // A 64-bit little-endian ELF file and its section headers.
  BYTE head[64];
  if (size < 64 || !read(0, sizeof head, head) || std::memcmp(head, "\x7F" "ELF", 4) != 0 || head[4] != 2 ||
      head[5] != 1)
    return false;
  const std::uint64_t shoff = Le(head + 0x28, 8);
  const std::uint64_t shentsize = Le(head + 0x3A, 2);
  const std::uint64_t shnum = Le(head + 0x3C, 2);
  const std::uint64_t shstrndx = Le(head + 0x3E, 2);
  if (shentsize < 64 || shnum == 0 || shstrndx >= shnum || shoff > size ||
      shnum > (size - shoff) / shentsize)
    return false;
  std::vector<BYTE> headers(static_cast<std::size_t>(shnum * shentsize));
  if (!read(shoff, headers.size(), headers.data())) return false;
  const BYTE* names = headers.data() + shstrndx * shentsize;
  const std::uint64_t namesOff = Le(names + 0x18, 8), namesSize = Le(names + 0x20, 8);
  if (namesOff > size || namesSize > size - namesOff) return false;
  static constexpr char kSection[] = ".mirelune_res";
  static constexpr char kMarker[12] = {'M', 'i', 'r', 'e', 'l', 'u', 'n', 'e', 'R', 'e', 's', 0};
  BYTE name[sizeof kSection];
  std::vector<BYTE> section;
  for (std::uint64_t i = 0; i < shnum; ++i) {
    const BYTE* sh = headers.data() + i * shentsize;
    const std::uint64_t nameAt = Le(sh, 4);
    if (nameAt >= namesSize || namesSize - nameAt < sizeof kSection ||
        !read(namesOff + nameAt, sizeof kSection, name) || std::memcmp(name, kSection, sizeof kSection) != 0)
      continue;
    const std::uint64_t off = Le(sh + 0x18, 8), len = Le(sh + 0x20, 8);
    if (off > size || len > size - off) return false;
    section.resize(static_cast<std::size_t>(len));
    if (!read(off, section.size(), section.data())) return false;
    // Each embedded .res: the marker at a 16-byte boundary, its size, the bytes.
    for (std::uint64_t at = 0; at + 16 <= len; at += 16) {
      const BYTE* p = section.data() + at;
      if (std::memcmp(p, kMarker, sizeof kMarker) != 0) continue;
      const std::uint64_t resSize = Le(p + 12, 4);
      if (resSize > len - at - 16) return false;
      found.emplace_back(off + at + 16, static_cast<std::size_t>(resSize));
      at += (resSize + 15) & ~std::uint64_t{15};
    }
  }
  return !found.empty();
}

}  // namespace

bool FindEmbeddedResources(const BYTE* file, std::size_t size,
                           std::vector<std::pair<const BYTE*, std::size_t>>& blobs) {
  blobs.clear();
  if (!file) return false;
  std::vector<std::pair<std::uint64_t, std::size_t>> found;
  const ReadAt read = [&](std::uint64_t offset, std::size_t count, BYTE* out) {
    if (offset > size || count > size - offset) return false;
    std::memcpy(out, file + offset, count);
    return true;
  };
  if (!LocateEmbeddedResources(size, read, found)) return false;
  for (const auto& [offset, length] : found) blobs.emplace_back(file + offset, length);
  return true;
}

HMODULE LoadResourceModuleFromFile(LPCSTR path) {
  // Only the headers and the resources are read: a program file is large.
  FILE* file = path ? WinFOpen(path, "rb") : nullptr;
  unsigned long long size = 0;
  if (!file || !WinFileSize(file, &size)) {
    if (file) std::fclose(file);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  const ReadAt read = [&](std::uint64_t offset, std::size_t count, BYTE* out) {
    return count == 0 || WinFReadAt(file, out, count, offset);
  };
  std::vector<std::pair<std::uint64_t, std::size_t>> found;
  std::vector<std::vector<BYTE>> copies;
  bool ok = LocateEmbeddedResources(size, read, found);
  for (const auto& [offset, length] : found) {
    if (!ok) break;
    copies.emplace_back(length);
    ok = read(offset, length, copies.back().data());
  }
  std::fclose(file);
  if (!ok) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  std::vector<std::pair<const BYTE*, std::size_t>> blobs;
  for (const std::vector<BYTE>& copy : copies) blobs.emplace_back(copy.data(), copy.size());
  return MakeModule(blobs);
}

BOOL ReleaseResourceModule(HMODULE module) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  for (auto it = reg.others.begin(); it != reg.others.end(); ++it) {
    if (reinterpret_cast<HMODULE>(it->get()) == module) {
      reg.others.erase(it);
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
