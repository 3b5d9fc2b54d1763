// The answer of the start-up question "Direct3D or DirectDraw?", kept in
// user_data\Boot.dat so that the player can choose not to be asked again.
#pragma once

#include <cstdint>

#include "data/record.h"

class cSettingPair : public cRecord {
 public:
  cSettingPair();
  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;

  std::int32_t m_nDrawMode = 1;  // 1 Direct3D, 0 DirectDraw
  std::int32_t m_bNoAsk = 0;     // 1: do not show the start-up dialog again
};

extern cSettingPair g_BootSetting;

// Whether the start-up dialog is to be shown for a System.ini Direct3D value:
// only when the value leaves the choice to the player (2 or more) and the
// player has not asked to keep the saved answer.
bool BootDialogNeeded(int iniDirect3D, const cSettingPair& setting);
// The Direct3D value the start-up then uses: the System.ini value when it
// chooses (0 or 1), otherwise 1 exactly when the saved mode is 1.
int BootDrawMode(int iniDirect3D, const cSettingPair& setting);
