// The block and character sheet the drawing tests of the play scene use:
// graphic 0 a dark red cell, graphic 1 a green and graphic 2 a yellow square,
// each in a colour-keyed border, so a test can tell them apart by one pixel.
#pragma once

#include <gtest/gtest.h>

#include "runtime/frame_source.h"
#include "tests/media/dd_fixture.h"

namespace playsheet {

constexpr DWORD kKey = 0xFF00FF;
constexpr DWORD kGreen = 0x20C040;   // graphic 1 (the items of a stage)
constexpr DWORD kYellow = 0xF0E020;  // graphic 2 (the characters)

inline DibImage BlockSheetImage() {
  return ddtest::MakeImage(32, 96, 24, [](int x, int y) {
    if (y < 32) return 0xC00000u;
    const bool border = x < 4 || x >= 28 || (y % 32) < 4 || (y % 32) >= 28;
    return border ? kKey : (y < 64 ? kGreen : kYellow);
  });
}

// Loads the sheet written as `file` (after the drawing layer has started and
// its transparent colour is set) and makes it the block and character sheet.
inline void LoadBlockSheet(DDSURFACEDATA& sheet, const char* file = "blocks.bmp") {
  ASSERT_EQ(DDCreateSurfaceFromFile(&sheet, file, 1, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
  g_Sheets.m_lpSheet[2] = g_Sheets.m_lpSheet[3] = &sheet;
  SelectSheetSurfaces();
}

}  // namespace playsheet
