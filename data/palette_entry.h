// The frame shared by the three kinds of palette entries: blocks, characters
// and items.
//
// Palette entries are the definitions kept in the common palette and in the
// palette of each stage, and the content of every stage cell (a placed object
// is a complete copy of a definition).  An entry may take groups of its fields
// from a parent entry of the same kind: it names an inheritance source (0
// none, 1 common palette, 2 stage palette), the parent's index in that
// palette's list, and one inherit flag per field group.  Entry 0 of every
// palette list is the empty entry and is never a parent: a parent index of 0
// means no inheritance.
//
// File form of an entry (inside any record file): the record base part, u16
// column, u16 row, (characters: i32 held-item index), the inherit flags as a
// u32 count and one byte each, the appearance conditions as a u32 count and
// the cCond records; characters append their flows, items their commands.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/cond.h"
#include "data/containers.h"
#include "data/cstring.h"
#include "data/record.h"

// Palette kinds, in the order of the three lists of a palette.
enum : int { kPaletteBlock = 0, kPaletteChara = 1, kPaletteItem = 2 };
constexpr int kPaletteKindCount = 3;

// Inheritance sources (and the palette of a block's obtained item).
enum : int { kInheritNone = 0, kInheritCommon = 1, kInheritStage = 2 };

// Graphic sheets (GraphicKindNames).
enum : int {
  kGraphicBlock = 0,
  kGraphicChara = 1,
  kGraphicItem = 2,
  kGraphicShot = 3,
  kGraphicExcBmp = 4,  // the character-exclusive bitmaps of the database
};

// The number of field groups, and so of inherit flags, of each kind.
constexpr int kBlockInheritCount = 11;
constexpr int kCharaInheritCount = 37;
constexpr int kItemInheritCount = 13;

// Files before this version numbered the shot graphics from 0.
constexpr DWORD kShotGraphicFromOneVersion = 219;
constexpr int kMaxShotGraphic = 119;

// ---- option tables shared by the three kinds --------------------------------------
extern const char* const InheritSourceNames[];        // placed objects
extern const char* const InheritSourceCommonNames[];  // stage-palette entries
extern const char* const InheritSourceStageNames[];   // stores 0 and 2
extern const int InheritSourceStageValues[];          // the values of its two positions
extern const char* const InheritSourceNoneNames[];    // common entries, project defaults
extern const char* const GraphicKindNames[];
extern const char* const MarkShowNames[];
extern const char* const BlockHitTypeNames[];
extern const char* const IgnoreFactionNames[];        // offset -1: "なし" stores 255
extern const char* const BlockActionNames[];
extern const char* const ItemSourceNames[];
extern const char* const ItemSourceCommonNames[];

// The inherit flags of an entry: a byte list like cVector<std::uint8_t> (the
// same members, the same file form: u32 count, one byte each, a stored count
// of 0 keeping the list), whose bytes are kept inside the entry up to
// kInline flags.  Every kind has fewer groups than that, so a stage's cells,
// hundreds of thousands of them, need no memory block of their own for their
// flags; a longer stored list is kept in a block of its own.
class cInheritFlags {
 public:
  using value_type = std::uint8_t;
  using iterator = std::uint8_t*;
  using const_iterator = const std::uint8_t*;
  static constexpr std::uint32_t kInline = 40;

  cInheritFlags() = default;
  cInheritFlags(const cInheritFlags& other) { CopyFrom(other.begin(), other.size()); }
  cInheritFlags(cInheritFlags&& other) noexcept { TakeFrom(other); }
  cInheritFlags& operator=(const cInheritFlags& other) {
    if (this != &other) CopyFrom(other.begin(), other.size());
    return *this;
  }
  cInheritFlags& operator=(cInheritFlags&& other) noexcept {
    if (this != &other) {
      Release();
      TakeFrom(other);
    }
    return *this;
  }
  cInheritFlags& operator=(const cVector<std::uint8_t>& flags) {
    CopyFrom(flags.data(), flags.size());
    return *this;
  }
  ~cInheritFlags() { Release(); }

  size_t size() const { return m_size; }
  int GetSize() const { return static_cast<int>(m_size); }
  bool empty() const { return m_size == 0; }
  std::uint8_t* data() { return OnHeap() ? m_heap : m_inline; }
  const std::uint8_t* data() const { return OnHeap() ? m_heap : m_inline; }
  iterator begin() { return data(); }
  iterator end() { return data() + m_size; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + m_size; }
  std::uint8_t& operator[](size_t i) { return data()[i]; }
  const std::uint8_t& operator[](size_t i) const { return data()[i]; }

  // Flags added by a longer size take `value`.
  void resize(size_t count, std::uint8_t value = 0);
  void assign(size_t count, std::uint8_t value);
  // Every flag set to `value`; returns the count.
  int Fill(std::uint8_t value);

  // The cVector::Read form: u32 count; 0 or below keeps the list; a count the
  // file cannot hold marks it damaged.
  void Read(cRecordFile* file);
  void Write(cRecordFile* file);

  bool operator==(const cInheritFlags& other) const;
  bool operator!=(const cInheritFlags& other) const { return !(*this == other); }

 private:
  bool OnHeap() const { return m_capacity > kInline; }
  void CopyFrom(const std::uint8_t* flags, size_t count);
  void TakeFrom(cInheritFlags& other);
  void Release();
  // Room for `count` flags, the present ones kept.
  void Reserve(size_t count);

  std::uint32_t m_size = 0;
  std::uint32_t m_capacity = kInline;
  union {
    std::uint8_t m_inline[kInline] = {};
    std::uint8_t* m_heap;
  };
};

class cPaletteEntry : public cRecord {
 public:
  using InheritFlags = cInheritFlags;

  // Column and row of the stage cell holding the object; set by the stage
  // writer, no meaning in a palette entry.
  std::uint16_t m_nPosX = 0;
  std::uint16_t m_nPosY = 0;
  std::uint8_t m_nInheritSource = 0;  // kInheritNone / Common / Stage
  std::int16_t m_nInheritIndex = 0;   // parent's index; negative counts as out of range
  InheritFlags m_bbInherit;           // flag i: group i is copied from the parent
  cString m_strName;
  cVector<cCond> m_vCond;             // appearance conditions
  std::uint8_t m_nCondType = 0;       // 0 all must hold, 1 one is enough
  std::uint8_t m_bCondLatch = 0;      // once held, held from then on

 protected:
  // The frame's registered raw members, which come first: source, index,
  // condition type, condition latch.
  void RegisterFrame();
  // The name, the one registered string of every kind.
  void RegisterName() { AddString(&m_strName); }

  void ReadPosition(cRecordFile* file);
  void WritePosition(cRecordFile* file);
  // The inherit flags in the cVector::Read form (a stored count of 0 keeps
  // the flags), kept at least `groupCount` long so that every group has its
  // flag, then the conditions in the ReadList form.
  void ReadFlagsAndConds(cRecordFile* file, int groupCount);
  void WriteFlagsAndConds(cRecordFile* file);

  // The flag list made `groupCount` flags long, all 0.
  void ResetFlags(int groupCount);
  // Source and index set to 0 when the source names a palette whose list of
  // this kind (of `commonSize` or `stageSize` entries) has no such index.
  void ClampParent(int commonSize, int stageSize);
  void ClampConds();
  // Migration of files before kShotGraphicFromOneVersion.
  static void MigrateShotGraphic(std::uint8_t kind, std::int16_t& graphicNo);

 public:
  // Registered members and name, flags and conditions equal (positions and
  // the lists of a kind are not compared).
  bool SameFrameAndMembers(const cPaletteEntry& other) const;

  // Copy functions of the groups every kind has.
  static void CopyName(cPaletteEntry& entry, const cPaletteEntry& parent);
  static void CopyConds(cPaletteEntry& entry, const cPaletteEntry& parent);
};

// While an InheritSuspension lives, ApplyInherit copies nothing.  The common
// palette holds one while it reads its entries: they never inherit (their
// flags are cleared right after), and the parents they name would be entries
// of the list being read, so copying would only overwrite stored fields.
class InheritSuspension {
 public:
  InheritSuspension();
  ~InheritSuspension();
  InheritSuspension(const InheritSuspension&) = delete;
  InheritSuspension& operator=(const InheritSuspension&) = delete;
};
bool InheritSuspended();

// True when `index` names an entry of a list of `size` entries.
inline bool IsPaletteIndex(int index, int size) { return index >= 0 && index < size; }

// Copies the flagged groups of `entry` from its parent, as every kind does:
// nothing when the index is 0 or the source is 0; a parent index outside the
// named list takes the entry's source away (the index stays); otherwise each
// set flag i below the table's length runs copy function i.  Flags beyond
// the table copy nothing.  The parent's current values are copied; its own
// inheritance is not followed.
template <class T, size_t N>
void ApplyInheritFrom(T& entry, void (*const (&table)[N])(T&, const T&), const cVector<T>& common,
                      const cVector<T>& stage) {
  if (InheritSuspended()) return;
  if (entry.m_nInheritIndex == 0 || entry.m_nInheritSource == kInheritNone) return;
  const cVector<T>* list = nullptr;
  if (entry.m_nInheritSource == kInheritCommon) list = &common;
  if (entry.m_nInheritSource == kInheritStage) list = &stage;
  if (!list) return;
  if (!IsPaletteIndex(entry.m_nInheritIndex, list->GetSize())) {
    entry.m_nInheritSource = kInheritNone;
    return;
  }
  const T& parent = (*list)[static_cast<size_t>(entry.m_nInheritIndex)];
  const size_t count = std::min(entry.m_bbInherit.size(), N);
  for (size_t i = 0; i < count; ++i) {
    if (entry.m_bbInherit[i] != 0) table[i](entry, parent);
  }
}

// Inserting a new field group into a flag list: the list made `length` long
// (new flags 0), every flag from `at` to the second-to-last moved up one
// place (the last is lost) and flag `at` set to `value`.
template <class Flags>
void InsertInheritFlag(Flags& flags, int length, int at, std::uint8_t value) {
  if (length <= 0) return;
  flags.resize(static_cast<size_t>(length), 0);
  if (at < 0 || at >= length) return;
  for (int i = length - 1; i > at; --i) flags[static_cast<size_t>(i)] = flags[static_cast<size_t>(i - 1)];
  flags[static_cast<size_t>(at)] = value;
}
