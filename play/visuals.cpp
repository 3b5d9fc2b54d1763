/*
 * Runs the play scene's effect animations. The constructor places an effect at the centre of the
 * overlap of two hit rectangles, shifts it by a random amount, and loads its frame sequence. Draw
 * advances that sequence and blits the current frame from the scene's effect surfaces. DrawEffects
 * draws one layer of the scene's list and erases each effect whose Draw returns 1.
 */
#include "play/visuals.h"

#include <algorithm>

#include "data/database.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "play/db_prep.h"
#include "play/play_scene.h"
#include "runtime/arith.h"
#include "runtime/frame_source.h"

namespace {

// The effect number to use: a number with bit 15 set or beyond the list is
// reported (the game closes) and entry 0 is used.
int CheckedEffect(int effect) {
  const int size = g_Database.m_vecEffect.GetSize();
  if ((effect & 0x8000) || effect < 0 || effect >= size) {
    CheckedAccessFailed('V', effect, size, 100);
    return 0;
  }
  return effect;
}

}  // namespace

cEffect::cEffect(int effect, const cHitRect& a, const cHitRect& b, int giant) {
  m_nEffect = effect;
  m_nLayer = 1;
  m_bPlayWhileHeld = 0;
  const int n = CheckedEffect(effect);
  // When the list is empty, CheckedEffect still returns 0, so def is null and the size becomes 0 ×
  // 0.
  const cEdEffect* def = n < g_Database.m_vecEffect.GetSize() ? &g_Database.m_vecEffect[static_cast<size_t>(n)] : nullptr;
  const int fw = def ? def->m_nWidth : 0, fh = def ? def->m_nHeight : 0;
  const bool enlarge = def && def->m_bEnlarge;
  // Example: giant 2 with a 16×16 effect gives 32×32 and sets m_bScaled; otherwise m_bScaled keeps
  // its current value.
  if (enlarge && giant > 1) {
    m_nWidth = giant * fw;
    m_nHeight = giant * fh;
    m_bScaled = 1;
  } else {
    m_nWidth = fw;
    m_nHeight = fh;
  }
  // The centre of the overlap; all 0 when the rectangles do not meet.
  double left = std::max(a.m_dLeft, b.m_dLeft), right = std::min(a.m_dRight, b.m_dRight);
  double top = std::max(a.m_dTop, b.m_dTop), bottom = std::min(a.m_dBottom, b.m_dBottom);
  if (!(left <= right && top <= bottom)) left = right = top = bottom = 0;
  // Example: overlap left 10, right 31 gives a span of 22, half 11; with width 16 the effect's
  // left is 10 + 11 − 8 = 13.
  m_dX = left + (rt::TruncToInt(right - left + 1) >> 1) - (m_nWidth >> 1);
  m_dY = top + (rt::TruncToInt(bottom - top + 1) >> 1) - (m_nHeight >> 1);
  // A random spread of up to 4 pixels (times the giant factor).
  const int s = enlarge && giant > 1 ? giant : 1;
  // The remainder lies in 0..8s, so the shift lies in −4s..4s, e.g. −8..8 for s = 2; X draws its
  // random number before Y.
  m_dX += static_cast<int>(PlayRandom() % static_cast<std::uint32_t>(8 * s + 1)) - 4 * s;
  m_dY += static_cast<int>(PlayRandom() % static_cast<std::uint32_t>(8 * s + 1)) - 4 * s;
  SetEffect(effect);
}

void cEffect::SetEffect(int effect) {
  const int n = CheckedEffect(effect);
  m_Animator.m_vecSequences.clear();
  // An effect with no prepared sequence gets an empty one, so its first Draw returns 1 and it is
  // removed.
  if (n < g_vecEffectDef.GetSize()) m_Animator.m_vecSequences.push_back(g_vecEffectDef[static_cast<size_t>(n)]);
  else m_Animator.m_vecSequences.push_back(cVector<FrameStep>());
  m_Animator.m_nSequence = 0;
  m_Animator.m_nStep = 0;
  m_Animator.m_nCounter = 0;
  m_bSequenceSet = 1;
}

int cEffect::Draw(DDSURFACEDATA* target, int held) {
  if (!m_bSequenceSet) SetEffect(m_nEffect);
  if (m_Animator.m_vecSequences.empty() || m_Animator.m_vecSequences[0].empty()) return 1;
  int frame;
  // When held and not playing while held, the current frame repeats without advancing; a finished
  // sequence returns 1.
  if (m_bPlayWhileHeld || !held) {
    frame = m_Animator.Advance();
    if (frame == kAnimFinished) return 1;
  } else {
    frame = m_Animator.GetValue();
  }
  // Bit 15 is masked off here. Effect 0, or a missing surface, draws nothing but returns 0, so the
  // effect stays in the list.
  const int n = m_nEffect & 0x7FFF;
  cPlayScene* s = g_lpPlayScene;
  if (!s || !s->m_lpEffectSD || n < 1 || n >= g_Database.m_vecEffect.GetSize()) return 0;
  const cEdEffect& def = g_Database.m_vecEffect[static_cast<size_t>(n)];
  // Each effect from 1 owns two surfaces: effect 3 uses 4 unscaled and 5 stretched, unless video
  // stretching reuses 4.
  const size_t first = static_cast<size_t>(2 * (n - 1));
  if (first + 1 >= s->m_lpEffectSD->size()) return 0;
  const int x = rt::TruncToInt(m_dX - s->m_AxisX.m_dPos), y = rt::TruncToInt(m_dY - s->m_AxisY.m_dPos);
  // Frames sit side by side in the strip: frame 2 of a 16-wide effect starts at x = 32.
  const int sx = frame * def.m_nWidth;
  if (!m_bScaled) {
    DDBlt(target, x, y, m_nWidth, m_nHeight, &(*s->m_lpEffectSD)[first], sx, 0, 1);
  } else {
    DDSURFACEDATA* src = &(*s->m_lpEffectSD)[g_Sheets.m_bVideoStretch ? first : first + 1];
    DDBltEx(target, x, y, m_nWidth, m_nHeight, src, sx, 0, def.m_nWidth, def.m_nHeight, 1);
  }
  return 0;
}

void cPlayScene::DrawEffects(int layer, int held) {
  for (auto it = m_lstEffect.begin(); it != m_lstEffect.end();) {
    // erase returns the next element, so the loop advances only when nothing was removed.
    if (it->m_nLayer == layer && it->Draw(&BackBuffer, held)) it = m_lstEffect.erase(it);
    else ++it;
  }
}
