#include "play/chara_effect.h"

void cCharaEffect::Start(int effect, int runMode, int loop) {
  m_nEffect = static_cast<std::int16_t>(effect);
  m_nRunMode = runMode;
  m_bLoop = loop;
  m_bSide = runMode == 1 ? 1 : 0;
  m_dValue = 0;
  m_dTime = 0;
  m_nWorkA = 0;
  m_nWorkB = 0;
  // STUB: the prepared definition (normal or reversed table) and the start,
  // end, step and time limit taken from it are filled in with the effect
  // instances of the play scene; until then m_lpDef stays null.
  m_lpDef = nullptr;
}

int cCharaEffect::Advance() {
  // STUB: the value's progress is filled in with the effect instances of the
  // play scene.  Reports "not finished".
  return 0;
}
