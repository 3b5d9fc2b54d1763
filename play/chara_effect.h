// The running character effect of one character (burst, split, wave, blink,
// rotation, ...).  It animates one value; the character runtime draws the
// character through the drawing routine of its kind.
#pragma once

#include <cstdint>

#include "data/effect.h"

class cCharaEffect {
 public:
  // Takes effect n with its run mode (0 normal, 1 reversed, 2 there and back)
  // and loop flag, progress from the start.  0 means no effect.
  void Start(int effect, int runMode, int loop);
  // One frame of progress; 1 when the effect has finished.
  int Advance();

  std::int16_t m_nEffect = 0;
  const cEdCharaEffect* m_lpDef = nullptr;
  std::int32_t m_nRunMode = 0;
  std::int32_t m_bLoop = 0;
  std::int32_t m_bSide = 0;
  std::int32_t m_nStart = 0;
  std::int32_t m_nEnd = 0;
  double m_dValue = 0;
  double m_dStep = 0;
  double m_dTime = 0;
  std::int32_t m_nTimeLimit = 0;
  std::int32_t m_nWorkA = 0;  // phase counter of the drawing routines
  std::int32_t m_nWorkB = 0;  // visible flag of the drawing routines
};
