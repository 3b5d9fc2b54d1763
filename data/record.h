// The record base of every persisted class of both programs.
//
// A record describes its stored fields by registering them, for a data
// version, in two ordered registries: raw members (integers, flags, doubles
// and fixed arrays of them) and strings.  The base then reads, writes, clears,
// copies and compares every registered member generically; a class adds by
// hand only what the registries cannot express (lists, shared sub-records) in
// its own Read and Write.
//
// A record file starts with the u32 data version it was written with (981).
// Each record's base part is: u32 raw-member count, the raw members' bytes in
// registration order, u32 string count, then per string u32 L (length + 1)
// and, when L is not 1, the text and its NUL.  Older files are read with the
// layout of their own version; newer files are refused.
//
// Registries are kept as per-class layouts: the registration a class makes
// for a version is recorded once, as offsets inside the record, and shared by
// every record of that class.  A record holds only a pointer to its layout,
// so copies need no relocation and large stages stay small in memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <typeinfo>

#include "data/cstring.h"
#include "data/recfile.h"
#include "platform/base/wintypes.h"

// The program's data version, written at the head of every record file.
constexpr DWORD kDataVersion = 981;

extern DWORD g_nCurVersion;    // the program's data version (981 after start-up)
extern DWORD g_nFileVersion;   // the version of the record file opened last
extern bool g_bNewerFile;      // the last open refused a newer file
extern bool g_bRemoveCR;       // strings read lose their carriage returns (game)
// The error stop: while set no record file is created or saved.  In the game
// it is also the quit flag that every frame and thread loop tests first.
extern std::atomic<bool> g_bErrorStop;
extern cString g_strObsolete;  // scratch for text fields only older versions store
extern DWORD g_nObsolete;      // scratch for 4-byte fields only older versions store

namespace record_detail {
struct Layout;
}

class cRecord {
 public:
  cRecord();
  cRecord(const cRecord& source) noexcept;
  virtual ~cRecord();
  cRecord& operator=(const cRecord& source);

  // Registers the class's members for a data version: ClearMembers, then
  // AddMember/AddString in file order.  The base registers nothing.
  virtual void RegisterMembers(DWORD version);
  virtual void Read(cRecordFile* file);
  virtual void Write(cRecordFile* file);

  // Whole files.
  BOOL Load(const char* path);
  BOOL Save(const char* path);
  BOOL LoadLatest(const char* path, const char* extension);

  // Every registered member to zero bytes and every registered string to "".
  void Clear();
  void SetDefault() { Clear(); }
  // Copies every registered member from a record of the same class.
  void CopyMembers(const cRecord& source);
  // Deletes every carriage return from every registered string.
  void RemoveCR();

  // Makes the registries describe the layout of `version`, registering
  // through RegisterMembers only the first time a class meets a version.
  void RegisterFor(DWORD version) const;

  size_t RawMemberCount() const;
  size_t StringMemberCount() const;

  // Lists inside a record file: u32 count, then each element's Write.
  // ReadList empties the vector first; see cVector::Read for the other form.
  template <class V>
  void ReadList(V& list, cRecordFile* file);
  template <class V>
  void WriteList(V& list, cRecordFile* file);

  friend int CompareRecords(const cRecord& a, const cRecord& b);

 protected:
  void ClearMembers();
  void AddMember(std::int8_t* p, int count = 1) { AddRaw(p, count, 1); }
  void AddMember(std::uint8_t* p, int count = 1) { AddRaw(p, count, 1); }
  void AddMember(char* p, int count = 1) { AddRaw(p, count, 1); }
  void AddMember(std::int16_t* p, int count = 1) { AddRaw(p, count, 2); }
  void AddMember(std::uint16_t* p, int count = 1) { AddRaw(p, count, 2); }
  void AddMember(std::int32_t* p, int count = 1) { AddRaw(p, count, 4); }
  void AddMember(std::uint32_t* p, int count = 1) { AddRaw(p, count, 4); }
  void AddMember(double* p, int count = 1) { AddRaw(p, count, 8); }
  void AddString(cString* p);

  // Reads / writes the string part of the base form.
  void ReadStrings(cRecordFile* file);
  void WriteStrings(cRecordFile* file);

 private:
  // RegisterFor's lookup in the registries shared by all threads, registering
  // through RegisterMembers when the class meets the version first.
  void FindLayout(const std::type_info& type, DWORD version) const;
  void AddRaw(void* p, int count, int size);
  void Extend(bool isString, void* p, int count, int size);
  unsigned char* Base() { return reinterpret_cast<unsigned char*>(this); }
  const unsigned char* Base() const { return reinterpret_cast<const unsigned char*>(this); }

  mutable const record_detail::Layout* m_pLayout;
};

// ---- record files ----------------------------------------------------------

// Opens a record file for reading, positioned after the data version; nullptr
// when it cannot be opened, is too short to hold a version, or is newer than
// the program (g_bNewerFile is then set).
cRecordFile* OpenRecordFile(const char* path);
// A record file for writing, headed by g_nCurVersion; nullptr while the error
// stop is set.
cRecordFile* CreateRecordFile(const char* path);
// Closes a file; a file being written is replaced on disk atomically.  Returns
// FALSE when writing it failed (the old file then stays).
BOOL CloseRecordFile(cRecordFile* file);

int CompareRecords(const cRecord& a, const cRecord& b);
BOOL IsOldVersionFile(const char* path, DWORD version);
void SetRecordVersion(DWORD version, bool removeCR);
