// Presentation of the finished frame and recovery after the device or the
// surfaces lost their contents.
#pragma once

#include "media/surface.h"

class Font;

// Direct3D: copies the virtual back buffer across when it is on, paces the
// frame when VSync is off, ends the scene and presents.  1 when presented (or
// not in Direct3D mode), 0 when the device is lost.
int DDFlip(UINT rate, BOOL show, Font* font);
// Direct3D: after a device loss, resets the device and makes every texture
// again; empty surfaces come back cleared with bLost set.  0 while the device
// cannot be reset yet.
int DDRestoreSurface();
// DirectDraw: restores lost surfaces, reloads the table's video-memory
// pictures from their files and marks the others bLost.
bool DDRestore();

// What the fonts do around a device loss (the font module installs these):
// drop their device objects before a reset and make them again after it.
void DDSetFontDeviceHooks(void (*onLostDevice)(), void (*restore)());
// How the layer shows the game window (SW_SHOWMINNOACTIVE after a loss in
// full screen, SW_SHOWNORMAL after the recovery); the shell installs it.
void DDSetShowWindowHook(void (*show)(HWND window, int command));
constexpr int kSwShowNormal = 1;
constexpr int kSwShowMinNoActive = 7;

// ---- tests ----------------------------------------------------------------------
// Direct3D: the device is lost (presents fail, default-pool pixels are
// gone); DirectDraw: every surface in video memory is lost.
void DDSimulateDeviceLoss();
// Direct3D: the lost device may now be reset.
void DDSimulateDeviceResettable();
