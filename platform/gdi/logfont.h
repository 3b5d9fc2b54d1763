// A font's description as the system reports it: SystemParametersInfoA
// (platform/win/geometry.h) fills one for SPI_GETICONTITLELOGFONT with the
// dialogs' own face at 9 points.
#pragma once

#include "platform/base/wintypes.h"

constexpr UINT SPI_GETICONTITLELOGFONT = 0x001F;

struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[32];  // Shift-JIS
};
