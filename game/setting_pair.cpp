/*
 * A record of two ints: the default constructor delegates with 1 and 0, and both ints register as
 * members under every data version.
 */
#include "game/setting_pair.h"

cSettingPair::cSettingPair() : cSettingPair(1, 0) {}

cSettingPair::cSettingPair(std::int32_t first, std::int32_t second) {
  RegisterFor(kDataVersion);
  Clear();
  m_nFirst = first;
  m_nSecond = second;
}

void cSettingPair::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_nFirst);
  AddMember(&m_nSecond);
}
