// The display's settings as the Win32 functions give them and the display
// driver's interface level, answered by the display the host backend
// installed (display.h).
#pragma once

#include "platform/base/wintypes.h"

// The fields of the display settings record that the programs use.
struct DEVMODEA {
  char dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
};

constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;

constexpr DWORD CDS_UPDATEREGISTRY = 0x00000001;
constexpr DWORD CDS_TEST = 0x00000002;
constexpr DWORD CDS_FULLSCREEN = 0x00000004;

constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_RESTART = 1;
constexpr LONG DISP_CHANGE_FAILED = -1;
constexpr LONG DISP_CHANGE_BADMODE = -2;

constexpr DWORD ENUM_CURRENT_SETTINGS = 0xFFFFFFFF;
constexpr DWORD ENUM_REGISTRY_SETTINGS = 0xFFFFFFFE;

// Changes the desktop's settings; only the display frequency can change
// (the desktop's size and depth stay as they are), and only to a rate the
// display accepts.  With CDS_TEST nothing changes.  nullptr restores the
// registry's settings (nothing to do).
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);
// The current settings (ENUM_CURRENT_SETTINGS) or the desktop's own
// (ENUM_REGISTRY_SETTINGS) of the one display (`device` nullptr); FALSE for
// any other mode number.
BOOL EnumDisplaySettingsA(LPCSTR device, DWORD modeNumber, DEVMODEA* mode);

// The display driver's DirectX interface level, as the system's diagnostics
// report it for the first display device.
int GetDisplayDriverDDILevel();
