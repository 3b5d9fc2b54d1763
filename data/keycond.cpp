#include "data/keycond.h"

#include "data/option_tables.h"

cKeyCond::cKeyCond() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cKeyCond::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_bFrontBack);
  AddMember(&m_nPressMin);
  AddMember(&m_nPressMax);
  AddMember(&m_bPressEndless);
  AddMember(&m_nJudge);
}

void cKeyCond::SetDefault() {
  Clear();
  m_vKey.assign(kKeyCount, kKeyStateIgnore);
}

void cKeyCond::Read(cRecordFile* file) {
  cRecord::Read(file);
  std::uint32_t stored = 0;
  if (!file->Damaged() && file->ReadU32(stored)) {
    // A count of 0 or below (as a signed value) leaves the states as they are.
    const auto count = static_cast<std::int32_t>(stored);
    if (count > 0 && file->CanHold(static_cast<std::uint64_t>(count), 1)) {
      m_vKey.resize(static_cast<size_t>(count), kKeyStateIgnore);
      file->Read(m_vKey.data(), m_vKey.size());
    }
  }
  ClampRefs();
}

void cKeyCond::Write(cRecordFile* file) {
  ClampRefs();
  cRecord::Write(file);
  file->WriteU32(static_cast<std::uint32_t>(m_vKey.size()));
  file->Write(m_vKey.data(), m_vKey.size());
}

void cKeyCond::ClampRefs() {
  // The editor and the runtime read exactly one state per key: a shorter
  // stored list gets "--" for the missing keys, a longer one loses the rest.
  if (m_vKey.size() != static_cast<size_t>(kKeyCount)) m_vKey.resize(kKeyCount, kKeyStateIgnore);
  for (auto& state : m_vKey)
    if (!IsOption(KeyStateNames, state)) state = kKeyStateIgnore;
  if (!IsOption(KeyJudgeNames, m_nJudge)) m_nJudge = 0;
}

bool cKeyCond::operator==(const cKeyCond& other) const {
  return CompareRecords(*this, other) != 0 && m_vKey == other.m_vKey;
}
