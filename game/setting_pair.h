// A record of two 4-byte ints: the start-up choice of user_data\Boot.dat
// (drawing mode, do-not-ask) and, in the save data, one challenge world
// (cleared, best total score).
//
// Record form: u32 2, the two ints, u32 0.
#pragma once

#include <cstdint>

#include "data/record.h"

class cSettingPair : public cRecord {
 public:
  // The start-up choice's defaults: Direct3D (1), ask again (0).
  cSettingPair();
  cSettingPair(std::int32_t first, std::int32_t second);
  cSettingPair(const cSettingPair&) = default;
  cSettingPair& operator=(const cSettingPair&) = default;

  void RegisterMembers(DWORD version) override;

  std::int32_t m_nFirst = 0;
  std::int32_t m_nSecond = 0;
};
