// The answer of the start-up question "Direct3D or DirectDraw?", kept in
// user_data\Boot.dat so that the player can choose not to be asked again:
// a cSettingPair of the drawing mode (first: 1 Direct3D, 0 DirectDraw) and
// the do-not-ask flag (second: 1 = do not show the dialog again).
#pragma once

#include "game/setting_pair.h"

extern cSettingPair g_BootSetting;

inline int BootDrawModeSetting(const cSettingPair& setting) { return setting.m_nFirst; }
inline int BootNoAskSetting(const cSettingPair& setting) { return setting.m_nSecond; }

// Loads Boot.dat into `setting`; a missing, newer or damaged file leaves it
// as it was (the defaults: Direct3D, ask).  1 when loaded.
int LoadBootSetting(const char* path, cSettingPair& setting);

// Whether the start-up dialog is to be shown for a System.ini Direct3D value:
// only when the value leaves the choice to the player (2 or more) and the
// player has not asked to keep the saved answer.
bool BootDialogNeeded(int iniDirect3D, const cSettingPair& setting);
// The Direct3D value the start-up then uses: the System.ini value when it
// chooses (0 or 1), otherwise 1 exactly when the saved mode is 1.
int BootDrawMode(int iniDirect3D, const cSettingPair& setting);
