/*
 * Defines the option tables that the entry editors show, the counter behind InheritSuspension, and
 * the frame work shared by all palette entries: reading and writing the position, inherit flags
 * and conditions; clamping the parent reference; and the copy functions for the name and condition
 * groups. It also implements cInheritFlags, a byte list whose bytes stay inside the object until
 * Reserve grows the capacity past kInline, then move to a heap block. data() picks the storage by
 * comparing m_capacity with kInline, so the capacity alone decides which union member is live.
 */
#include "data/palette_entry.h"

#include <cstring>

const char* const InheritSourceNames[] = {"継承しない", "コモンパレット", "ステージパレット", ""};
const char* const InheritSourceCommonNames[] = {"継承しない", "コモンパレット", ""};
const char* const InheritSourceStageNames[] = {"継承しない", "ステージパレット", ""};
// The stage-only choice skips the common source, so its position 1 stores kInheritStage (2), not
// 1. A selector over InheritSourceStageNames must translate the position through this table
// instead of storing it.
const int InheritSourceStageValues[] = {kInheritNone, kInheritStage};
const char* const InheritSourceNoneNames[] = {"継承しない", ""};
const char* const GraphicKindNames[] = {"ブロック", "キャラ", "アイテム", "ショット", "専用bmp", ""};
const char* const MarkShowNames[] = {"表示しない", "表示する", "エディターでのみ表示", ""};
const char* const BlockHitTypeNames[] = {"当たらない", "当たる", "主人公が当たると即死", ""};
const char* const IgnoreFactionNames[] = {"なし", "0", "1", "2", "3", "4", "5", "6", "7", ""};
const char* const BlockActionNames[] = {"なし",
                                        "ジャンプ X=高さ(hbl)",
                                        "ジャンプ禁止",
                                        "移動速度変更 X=％",
                                        "左移動 X=移動速度",
                                        "右移動 X=移動速度",
                                        ""};
const char* const ItemSourceNames[] = {"なし", "コモンパレット", "ステージパレット", ""};
const char* const ItemSourceCommonNames[] = {"なし", "コモンパレット", ""};

namespace {
// Record files are read one at a time, so a plain counter is enough.
int g_nInheritSuspensions = 0;
}  // namespace

// Suspensions may nest: each live one adds one to the counter, and inheritance stays off until the
// last of them is destroyed.
InheritSuspension::InheritSuspension() { ++g_nInheritSuspensions; }
InheritSuspension::~InheritSuspension() { --g_nInheritSuspensions; }
bool InheritSuspended() { return g_nInheritSuspensions > 0; }

void cPaletteEntry::RegisterFrame() {
  AddMember(&m_nInheritSource);
  AddMember(&m_nInheritIndex);
  AddMember(&m_nCondType);
  AddMember(&m_bCondLatch);
}

void cPaletteEntry::ReadPosition(cRecordFile* file) {
  file->Read(&m_nPosX, sizeof(m_nPosX));
  file->Read(&m_nPosY, sizeof(m_nPosY));
}

void cPaletteEntry::WritePosition(cRecordFile* file) {
  file->Write(&m_nPosX, sizeof(m_nPosX));
  file->Write(&m_nPosY, sizeof(m_nPosY));
}

void cPaletteEntry::ReadFlagsAndConds(cRecordFile* file, int groupCount) {
  m_bbInherit.Read(file);
  // The editor shows one check box per group and reads its flag by index; a
  // shorter stored list gets the missing groups uninherited.
  if (m_bbInherit.GetSize() < groupCount) m_bbInherit.resize(static_cast<size_t>(groupCount), 0);
  // Once the file is damaged the conditions are not read, and m_vCond keeps what it held.
  if (file->Damaged()) return;
  ReadList(m_vCond, file);
}

void cPaletteEntry::WriteFlagsAndConds(cRecordFile* file) {
  m_bbInherit.Write(file);
  WriteList(m_vCond, file);
}

// resize keeps the existing flags and fills only the added ones, so Fill is what clears the flags
// already present.
void cPaletteEntry::ResetFlags(int groupCount) {
  m_bbInherit.resize(static_cast<size_t>(groupCount));
  m_bbInherit.Fill(0);
}

// A source other than common or stage leaves size at -1 and the entry untouched. For example,
// source 2 with index 5 and a stageSize of 5 fails IsPaletteIndex and becomes source 0, index 0.
void cPaletteEntry::ClampParent(int commonSize, int stageSize) {
  int size = -1;
  if (m_nInheritSource == kInheritCommon) size = commonSize;
  if (m_nInheritSource == kInheritStage) size = stageSize;
  if (size >= 0 && !IsPaletteIndex(m_nInheritIndex, size)) {
    m_nInheritSource = kInheritNone;
    m_nInheritIndex = 0;
  }
}

void cPaletteEntry::ClampConds() {
  for (auto& cond : m_vCond) cond.ClampRefs();
}

// CompareRecords counts as a match here when it returns nonzero.
bool cPaletteEntry::SameFrameAndMembers(const cPaletteEntry& other) const {
  return CompareRecords(*this, other) != 0 && m_bbInherit == other.m_bbInherit && m_vCond == other.m_vCond;
}

// Only shot graphics from files older than kShotGraphicFromOneVersion are shifted up by one. For
// example, 5 becomes 6, while 119 stays at kMaxShotGraphic instead of becoming 120.
void cPaletteEntry::MigrateShotGraphic(std::uint8_t kind, std::int16_t& graphicNo) {
  if (g_nFileVersion >= kShotGraphicFromOneVersion || kind != kGraphicShot) return;
  graphicNo = static_cast<std::int16_t>(std::min(graphicNo + 1, kMaxShotGraphic));
}

void cPaletteEntry::CopyName(cPaletteEntry& entry, const cPaletteEntry& parent) {
  entry.m_strName = parent.m_strName;
}

// The condition type and latch travel with the list, because they decide how the copied conditions
// are evaluated.
void cPaletteEntry::CopyConds(cPaletteEntry& entry, const cPaletteEntry& parent) {
  entry.m_vCond = parent.m_vCond;
  entry.m_nCondType = parent.m_nCondType;
  entry.m_bCondLatch = parent.m_bCondLatch;
}

// ---- inherit flags ----------------------------------------------------------------

void cInheritFlags::Release() {
  // A heap block exists only when the capacity exceeds kInline, so only then is it freed. Setting
  // the capacity back to kInline makes data() point at the inline bytes again.
  if (OnHeap()) delete[] m_heap;
  m_capacity = kInline;
  m_size = 0;
}

// A heap block is handed over by pointer, and other's capacity is reset so that its destructor no
// longer frees the block. Inline bytes are copied, all kInline of them, whatever the size.
void cInheritFlags::TakeFrom(cInheritFlags& other) {
  m_size = other.m_size;
  m_capacity = other.m_capacity;
  if (other.OnHeap()) {
    m_heap = other.m_heap;
    other.m_capacity = kInline;  // the block is this list's now
  } else {
    std::memcpy(m_inline, other.m_inline, kInline);
  }
  other.m_size = 0;
}

// Reserve never shrinks. Growing from 40 to 50 copies the m_size present bytes into a new 50-byte
// block and frees any old heap block. Bytes past m_size are left unset until resize or assign
// fills them.
void cInheritFlags::Reserve(size_t count) {
  if (count <= m_capacity) return;
  auto* block = new std::uint8_t[count];
  if (m_size) std::memcpy(block, data(), m_size);
  if (OnHeap()) delete[] m_heap;
  m_heap = block;
  m_capacity = static_cast<std::uint32_t>(count);
}

void cInheritFlags::CopyFrom(const std::uint8_t* flags, size_t count) {
  Reserve(count);
  if (count) std::memmove(data(), flags, count);
  m_size = static_cast<std::uint32_t>(count);
}

// Shrinking only lowers m_size and keeps any heap block. Growing from 11 to 13 writes value into
// flags 11 and 12.
void cInheritFlags::resize(size_t count, std::uint8_t value) {
  Reserve(count);
  if (count > m_size) std::memset(data() + m_size, value, count - m_size);
  m_size = static_cast<std::uint32_t>(count);
}

void cInheritFlags::assign(size_t count, std::uint8_t value) {
  Reserve(count);
  if (count) std::memset(data(), value, count);
  m_size = static_cast<std::uint32_t>(count);
}

int cInheritFlags::Fill(std::uint8_t value) {
  if (m_size) std::memset(data(), value, m_size);
  return GetSize();
}

// The stored u32 is read as signed, so a count of 0, or one with the top bit set, keeps the list
// as it is. A failed count read does the same. CanHold checks the count against the file before
// resize allocates.
void cInheritFlags::Read(cRecordFile* file) {
  std::uint32_t stored = 0;
  if (!file->ReadU32(stored)) return;
  const auto count = static_cast<std::int32_t>(stored);
  if (count <= 0) return;
  if (!file->CanHold(static_cast<std::uint64_t>(count), 1)) return;
  resize(static_cast<size_t>(count));
  file->Read(data(), static_cast<size_t>(count));
}

void cInheritFlags::Write(cRecordFile* file) {
  file->WriteU32(m_size);
  if (m_size) file->Write(data(), m_size);
}

// Only the m_size used bytes are compared, so an inline list and a heap list with the same flags
// are equal.
bool cInheritFlags::operator==(const cInheritFlags& other) const {
  return m_size == other.m_size && (m_size == 0 || std::memcmp(data(), other.data(), m_size) == 0);
}
