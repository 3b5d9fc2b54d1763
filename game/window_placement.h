// Where the game window was last: user_data\Window.dat.
#pragma once

#include <cstdint>

#include "data/record.h"

class cWindowPlacement : public cRecord {
 public:
  std::int32_t m_nX = 0;  // window left
  std::int32_t m_nY = 0;  // window top
  std::int32_t m_nClientWidth = 0;
  std::int32_t m_nClientHeight = 0;
  std::int32_t m_bMaximized = 0;

  cWindowPlacement();
  void RegisterMembers(DWORD version) override;
  // Reads the record whole or not at all (a damaged file changes nothing)
  // and keeps the window's corner on the screen: x into 0..SM_CXFULLSCREEN,
  // y into 0..SM_CYFULLSCREEN.
  void Read(cRecordFile* file) override;
};

extern cWindowPlacement g_WindowPlacement;
constexpr const char* kWindowPlacementFile = "user_data\\Window.dat";
