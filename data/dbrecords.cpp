/*
 * Serialises the media and sword-type database records. Each constructor registers members for
 * kDataVersion and then sets defaults. RegisterMembers lists the fields in file order and adds
 * those introduced by later data versions only when the given version is new enough, so an older
 * file is read with its own layout. Each Read here runs the cRecord base read first, then clears
 * the same-as-file-name flag for files before version 153. Sword types also carry a position list,
 * written and read right after their fixed fields.
 */
#include "data/dbrecords.h"

namespace {
// Files before this version may hold a same-as-file-name flag that was never
// meant as set; it is read as 0.
constexpr DWORD kSameAsFileValidFrom = 153;
}  // namespace

// Indexed by m_nDirection; the empty last text marks the end of the list.
const char* const SwordDirectionNames[] = {"前", "後", "上", "下", ""};

// ---- cEdSwordPos ------------------------------------------------------------------

cEdSwordPos::cEdSwordPos() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdSwordPos::RegisterMembers(DWORD version) {
  ClearMembers();
  // The order of these calls is the order of the fields in the file; reordering them would misread
  // every existing file.
  AddMember(&m_nOffsetX);
  AddMember(&m_nOffsetY);
  // Files before 138 hold no flip flags, so for them the two flags are not read.
  if (version >= 138) {
    AddMember(&m_bFlipX);
    AddMember(&m_bFlipY);
  }
  AddMember(&m_nDirection);
  AddMember(&m_nSrcX);
  AddMember(&m_nSrcY);
  AddMember(&m_nWidth);
  AddMember(&m_nHeight);
  AddMember(&m_nTime);
}

void cEdSwordPos::SetDefault() {
  Clear();
  m_bFlipX = 1;
}

// ---- cEdSwordType -------------------------------------------------------------------

cEdSwordType::cEdSwordType() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdSwordType::RegisterMembers(DWORD version) {
  ClearMembers();
  // Files of version 151 and 152 store the flag, so it is read here and then zeroed in Read; from
  // 153 on it is kept.
  if (version >= 151) AddMember(&m_bSameAsFile);
  AddString(&m_sName);
  AddString(&m_sBmpLeft);
  AddString(&m_sBmpRight);
}

void cEdSwordType::SetDefault() {
  Clear();
  // A new sword type starts with one position lasting 1, so its SumSwordTime is 1 rather than 0.
  m_vecPos.clear();
  m_vecPos.push_back(cEdSwordPos());
  m_vecPos.At(0).m_nTime = 1;
}

void cEdSwordType::Read(cRecordFile* file) {
  cRecord::Read(file);
  // The positions follow the fixed fields in the file; Write keeps the same order.
  ReadList(m_vecPos, file);
  // g_nFileVersion is the version of the file being read, not kDataVersion.
  if (g_nFileVersion < kSameAsFileValidFrom) m_bSameAsFile = 0;
}

void cEdSwordType::Write(cRecordFile* file) {
  cRecord::Write(file);
  WriteList(m_vecPos, file);
}

// ---- cEdCharaExcBmp -------------------------------------------------------------------

cEdCharaExcBmp::cEdCharaExcBmp() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdCharaExcBmp::RegisterMembers(DWORD version) {
  ClearMembers();
  // The flag arrives one version later than in the other media records, and the giant fields only
  // from 172.
  if (version >= 152) AddMember(&m_bSameAsFile);
  if (version >= 172) {
    AddMember(&m_bGiant);
    AddMember(&m_nGiantSize);
  }
  AddString(&m_sName);
  AddString(&m_sPath);
}

void cEdCharaExcBmp::SetDefault() {
  Clear();
  m_bGiant = 0;
  // 2 is the smallest side allowed by the 2..10 range.
  m_nGiantSize = 2;
}

void cEdCharaExcBmp::Read(cRecordFile* file) {
  cRecord::Read(file);
  if (g_nFileVersion < kSameAsFileValidFrom) m_bSameAsFile = 0;
}

// ---- cEdPicture ---------------------------------------------------------------------------

cEdPicture::cEdPicture() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdPicture::RegisterMembers(DWORD version) {
  ClearMembers();
  if (version >= 151) AddMember(&m_bSameAsFile);
  AddString(&m_sName);
  AddString(&m_sPath);
}

void cEdPicture::SetDefault() {
  Clear();
  m_bSameAsFile = 0;
}

void cEdPicture::Read(cRecordFile* file) {
  cRecord::Read(file);
  if (g_nFileVersion < kSameAsFileValidFrom) m_bSameAsFile = 0;
}

// ---- cEdSound -----------------------------------------------------------------------------

cEdSound::cEdSound() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdSound::RegisterMembers(DWORD version) {
  ClearMembers();
  if (version >= 151) AddMember(&m_bSameAsFile);
  AddString(&m_sName);
  AddString(&m_sPath);
}

void cEdSound::SetDefault() { Clear(); }

void cEdSound::Read(cRecordFile* file) {
  cRecord::Read(file);
  if (g_nFileVersion < kSameAsFileValidFrom) m_bSameAsFile = 0;
}

// ---- cEdBgm -------------------------------------------------------------------------------

cEdBgm::cEdBgm() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cEdBgm::RegisterMembers(DWORD version) {
  ClearMembers();
  if (version >= 151) AddMember(&m_bSameAsFile);
  // Files before 814 hold no volume, so it is not read from them.
  if (version >= 814) AddMember(&m_nVolume);
  AddString(&m_sName);
  AddString(&m_sPath);
}

void cEdBgm::SetDefault() {
  Clear();
  m_nVolume = 100;
}

void cEdBgm::Read(cRecordFile* file) {
  cRecord::Read(file);
  if (g_nFileVersion < kSameAsFileValidFrom) m_bSameAsFile = 0;
}
