/*
 * Answers the Win32 display-settings calls from the installed GfxDisplay. ChangeDisplaySettingsA
 * refuses any width, height or depth that differs from the desktop's and passes only a display
 * frequency on to the display. EnumDisplaySettingsA fills a DEVMODEA from either the current mode
 * or the desktop mode.
 */
#include "platform/gfx/display_settings.h"

#include <cstring>

#include "platform/gfx/display.h"

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
  // A null record is the request to restore the registry settings, and that has nothing to undo
  // here.
  if (!mode) return DISP_CHANGE_SUCCESSFUL;
  GfxDisplay& display = GetGfxDisplay();
  const GfxDisplayMode desktop = display.DesktopMode();
  // Each field is checked only when its DM_ bit is set. With a 640 x 480 x 32 desktop, asking for
  // width 800 gives DISP_CHANGE_BADMODE, while asking for width 640 alone succeeds.
  if ((mode->dmFields & DM_PELSWIDTH) && mode->dmPelsWidth != static_cast<DWORD>(desktop.width))
    return DISP_CHANGE_BADMODE;
  if ((mode->dmFields & DM_PELSHEIGHT) && mode->dmPelsHeight != static_cast<DWORD>(desktop.height))
    return DISP_CHANGE_BADMODE;
  if ((mode->dmFields & DM_BITSPERPEL) && mode->dmBitsPerPel != static_cast<DWORD>(desktop.bitsPerPixel))
    return DISP_CHANGE_BADMODE;
  // Matching size and depth with no frequency bit leave nothing to change.
  if (!(mode->dmFields & DM_DISPLAYFREQUENCY)) return DISP_CHANGE_SUCCESSFUL;
  const bool test = (flags & CDS_TEST) != 0;
  // CDS_TEST becomes testOnly, so the display checks the rate but keeps its current one.
  return display.ChangeRefreshRate(static_cast<int>(mode->dmDisplayFrequency), test) ? DISP_CHANGE_SUCCESSFUL
                                                                                       : DISP_CHANGE_FAILED;
}

BOOL EnumDisplaySettingsA(LPCSTR device, DWORD modeNumber, DEVMODEA* mode) {
  // Only the single display is known: device must be nullptr or an empty string.
  if (!mode || (device && *device)) return FALSE;
  GfxDisplay& display = GetGfxDisplay();
  GfxDisplayMode m;
  if (modeNumber == ENUM_CURRENT_SETTINGS)
    m = display.CurrentMode();
  else if (modeNumber == ENUM_REGISTRY_SETTINGS)
    m = display.DesktopMode();
  else
    return FALSE;
  // dmSize is saved before the memset and put back, and a zero size becomes sizeof(DEVMODEA).
  const WORD size = mode->dmSize;
  std::memset(mode, 0, sizeof(*mode));
  mode->dmSize = size ? size : static_cast<WORD>(sizeof(DEVMODEA));
  // All four fields are always reported as filled, whichever mode number was asked.
  mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
  mode->dmBitsPerPel = static_cast<DWORD>(m.bitsPerPixel);
  mode->dmPelsWidth = static_cast<DWORD>(m.width);
  mode->dmPelsHeight = static_cast<DWORD>(m.height);
  mode->dmDisplayFrequency = static_cast<DWORD>(m.refreshRate);
  return TRUE;
}

int GetDisplayDriverDDILevel() { return GetGfxDisplay().DDIVersion(); }
