/*
 * Holds the start-up drawing choice and decides, from a System.ini value, whether to ask and which
 * mode to use.
 */
#include "game/boot_setting.h"

cSettingPair g_BootSetting;

int LoadBootSetting(const char* path, cSettingPair& setting) {
  // A copy is loaded, so a failed load leaves `setting` untouched.
  cSettingPair read(setting);
  if (!read.Load(path)) return 0;
  setting = read;
  return 1;
}

bool BootDialogNeeded(int iniDirect3D, const cSettingPair& setting) {
  return iniDirect3D >= 2 && BootNoAskSetting(setting) == 0;
}

int BootDrawMode(int iniDirect3D, const cSettingPair& setting) {
  if (iniDirect3D < 2) return iniDirect3D;
  return BootDrawModeSetting(setting) == 1 ? 1 : 0;
}
