// Palettes of the drawing layer: palette numbers to pixel values, the 8-bit
// mixing table, palettes read from bitmaps and palette index maps.
#pragma once

#include "media/surface.h"

DWORD PalNumToRGB(DWORD dwPalNum);
WORD DDPalToRGB16(const PALETTEENTRY* entry);
bool DDLoadMixTable(BYTE* table, const char* path);
bool DDLoadPaletteFromFile(PALETTEENTRY* palette, const char* file);
// Reads 256 entries from the 16 x 16 pixels at columns 0-15, rows 8-23.
void DDSetPalette_UnPal(PALETTEENTRY* palette, DDSURFACEDATA* picture);
bool DDBuildPalIndex(DDSURFACEDATA* sd);

// Message boxes over the full screen and the display mode for dialogs.
int DDMesBox(const char* text, const char* caption, UINT type);
int DDSetDialogMode(int on);
