#include "game/boot_setting.h"

#include "game/user_records.h"

cSettingPair::cSettingPair() {
  RegisterFor(kDataVersion);
  Clear();
  m_nDrawMode = 1;
  m_bNoAsk = 0;
}

void cSettingPair::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_nDrawMode);
  AddMember(&m_bNoAsk);
}

void cSettingPair::Read(cRecordFile* file) {
  ReadWholeOrNothing(*this, file, [](cSettingPair&) {});
}

bool BootDialogNeeded(int iniDirect3D, const cSettingPair& setting) {
  return iniDirect3D >= 2 && setting.m_bNoAsk == 0;
}

int BootDrawMode(int iniDirect3D, const cSettingPair& setting) {
  if (iniDirect3D < 2) return iniDirect3D;
  return setting.m_nDrawMode == 1 ? 1 : 0;
}
cSettingPair g_BootSetting;
