// Where a graphic's frame comes from: the sheet surfaces of the drawing
// layer and the cell position in them.  The play scene fills the sheet table
// when a stage starts (the surfaces of the game's surface table); drawing
// with a sheet that is not there draws nothing.
#pragma once

#include <cstdint>

#include "media/surface.h"

class cGameObject;

// Sheet numbers of the standard graphics.
enum : int {
  kSheetBlock = 2,          // kind 0 display; 3 its effect copy
  kSheetChara = 4,          // kind 1: 4 + 2k + facing; effect copies 18 further on
  kSheetCharaEffect = 22,
  kSheetItem = 40,          // kind 2 display; 41 its effect copy
  kSheetItemHalf = 42,      // kind 2 at half size
  kSheetMark = 43,          // the mark sheet's two copies, 43 and 44
  kSheetShot = 64,          // kind 3: 64 facing left, 65 facing right
  kSheetCount = 72,
};

// The sheet table (display and effect copies of every standard sheet, the
// work surfaces), the character-exclusive bitmap surfaces (4 per database
// bitmap), the giant mark sheet and the gauge sheet, set by the play scene.
struct cSheetTable {
  DDSURFACEDATA* m_lpSheet[kSheetCount] = {};
  DDSurfaceVector* m_lpExcBmp = nullptr;    // 4 surfaces for each database bitmap from 1, at 4 (n - 1)
  DDSurfaceVector* m_lpSwordBmp = nullptr;  // 4 for sword type n at 4n: left, right, and their effect copies
  DDSURFACEDATA* m_lpGiantMark = nullptr;
  DDSURFACEDATA* m_lpGauge = nullptr;
  // Chosen by SelectSheetSurfaces.
  DDSURFACEDATA* m_lpMark = nullptr;
  DDSURFACEDATA* m_lpWork1 = nullptr;
  DDSURFACEDATA* m_lpWork2 = nullptr;
  // Mode facts: DirectDraw drawing with the "DD_VideoStretch" option on.
  int m_bVideoStretch = 0;
};
extern cSheetTable g_Sheets;

// The colour a frame is drawn with (the invincibility colour).
struct cColourPair {
  std::int32_t m_bOn = 0;
  DWORD m_dwColour = 0xFFFFFFFF;
  std::int32_t m_nColourOp = 0;
};

struct cFrameSource {
  DDSURFACEDATA* m_lpDisplay = nullptr;
  DDSURFACEDATA* m_lpEffect = nullptr;
  DDSURFACEDATA* m_lpDisplayMirror = nullptr;
  DDSURFACEDATA* m_lpEffectMirror = nullptr;
  DDSURFACEDATA* m_lpScaledFront = nullptr;
  DDSURFACEDATA* m_lpScaledBack = nullptr;
  cColourPair m_Colour;
  std::int32_t m_bPrescaled = 0;
  std::uint8_t m_nFactor = 1;
  std::int32_t m_nSrcX = 0;
  std::int32_t m_nSrcY = 0;
};

// Fills `out`: mode 1 characters, 0 block cells, 2 items.  `object` gives the
// facing in mode 1 (may be null elsewhere); `anim` is the animation value.
void BuildFrameSource(cFrameSource& out, int mode, int kind, int n, int offset, const cGameObject* object,
                      int anim);
// One graphic reduced to 16 × 16 at (x, y) with the colour key.
void DrawGraphicIcon(DDSURFACEDATA* dst, int x, int y, int kind, int n, int frame);
// Chooses the mark sheet copy and the two work surfaces for the drawing mode.
void SelectSheetSurfaces();
// The sheet of number n, or null.
DDSURFACEDATA* Sheet(int n);
