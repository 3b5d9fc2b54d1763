// The running character effect of one character (burst, split, wave, blink,
// rotation, ...) and the screen effect of the play scene.  Each animates one
// value from a start to an end over the definition's run time, normally,
// reversed or there and back, once or looping.  The database preparation
// makes one element per definition for each direction; starting an effect
// copies the element.
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "data/effect.h"

class cCharaEffect {
 public:
  // Fills the element from character effect `effect` of the database; with
  // `reversed` from a copy whose start and end are exchanged.
  void Prepare(int effect, int reversed);
  void CopyFrom(const cCharaEffect& element);
  // Takes effect n with its run mode (0 normal, 1 reversed, 2 there and back)
  // and loop flag, progress from the start.  0 means no effect.
  void Start(int effect, int runMode, int loop);
  // Back to the start of the current direction (a round trip turns round).
  void Restart();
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

// The running screen effect of the play scene.
class cScrEffect {
 public:
  void Prepare(int effect, int reversed);
  void Start(int effect, int runMode, int loop);
  void Restart();
  // One frame of progress of the value from `from` to `to`; 1 when the
  // effect has ended.
  int Advance(int from, int to);

  std::int16_t m_nEffect = 0;  // 0: none running
  const cEdScrEffect* m_lpDef = nullptr;
  std::int32_t m_nRunMode = 0;
  std::int32_t m_bLoop = 0;
  std::int32_t m_bSide = 0;
  double m_dValue = 0;
  double m_dOffset = 0;
  double m_dStep = 0;
  std::int32_t m_nWorkA = 0;
  std::int32_t m_nWorkB = 0;
  std::int32_t m_bTimeOnly = 0;
  double m_dTimeCount = 0;
  std::int32_t m_nTimeLimit = 0;
};

// The prepared elements, by effect number, for the normal and the reversed
// direction, and the reversed copies of the definitions they point at.
extern cVector<cCharaEffect> g_vecCharaEffectDef, g_vecCharaEffectDefRev;
extern cVector<cScrEffect> g_vecScrEffectDef, g_vecScrEffectDefRev;
// Fit both tables to the database's list and prepare every element.  Run
// once after the database is loaded.
void PrepareCharaEffects(cVector<cCharaEffect>& normal, cVector<cCharaEffect>& reversed);
void PrepareScrEffects(cVector<cScrEffect>& normal, cVector<cScrEffect>& reversed);
