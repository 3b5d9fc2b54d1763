// Per-frame drawing of a character: alive, defeated, its mark and gauges;
// the frame itself goes through the routine of its character effect
// (chara_effect_draw.cpp).
#include "data/system.h"
#include "media/batch.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "runtime/stage_state.h"
#include "runtime/arith.h"
#include "runtime/chara.h"

namespace {

// Gives the index into the 17-entry drawer table: 0, the plain routine, when no effect runs, it
// has no definition, or its kind falls outside 0..16. For example, kind 20 gives 0.
int CurrentEffectKind(const cChara& chara) {
  const cCharaEffect& e = chara.m_CharaEffect;
  if (e.m_nEffect == 0 || !e.m_lpDef) return 0;
  const int kind = static_cast<int>(e.m_lpDef->m_nKind);
  return (kind >= 0 && kind <= 16) ? kind : 0;
}

}  // namespace

// Steps the animation even for a transparent character, which draws nothing but still advances its
// effect. A fixed screen X or Y replaces the computed rectangle's edges while keeping the
// graphic's size.
void cChara::Draw(DDSURFACEDATA* dst, int paused) {
  const int value = StepAnimation(paused);
  if (m_Def.m_bTransparent) {
    StepCharaEffectUndrawn(paused);
    return;
  }
  UpdateScreenRect();
  if (m_bFixScreenX) {
    m_rcScreen.m_nLeft = m_nFixScreenX;
    m_rcScreen.m_nRight = m_nFixScreenX + m_nGraphicW - 1;
  }
  if (m_bFixScreenY) {
    m_rcScreen.m_nTop = m_nFixScreenY;
    m_rcScreen.m_nBottom = m_nFixScreenY + m_nGraphicH - 1;
  }
  cFrameSource fs;
  const int offset = GetGraphicOffset(fs);
  BuildFrameSource(fs, 1, m_Def.m_nGraphicKind, m_nGraphic, offset, this, value);
  // A drawer returns 1 when its effect has finished. Clearing m_nEffect sends the next frame to
  // the plain routine.
  if (CharaEffectDrawers[CurrentEffectKind(*this)](*this, dst, fs, paused, 1)) m_CharaEffect.m_nEffect = 0;
  if (m_Def.m_nMarkShow == 1) {
    const int n = m_Def.m_nMarkNo < 0 ? 0 : m_Def.m_nMarkNo;
    // The mark sheet holds 15 marks of 32 pixels per column. Mark 17 gives sx 32, sy 64.
    const int sx = 32 * (n / 15), sy = 32 * (n % 15);
    const int giant = m_Def.m_nGiant < 1 ? 1 : m_Def.m_nGiant;
    if (giant == 1) {
      if (g_Sheets.m_lpMark) DDBlt(dst, m_rcScreen.m_nLeft, m_rcScreen.m_nTop, 32, 32, g_Sheets.m_lpMark, sx, sy, 1);
    } else if (g_Sheets.m_lpGiantMark) {
      // A giant mark stretches the base-size cell to the drawn size.
      DDBltEx(dst, m_rcScreen.m_nLeft, m_rcScreen.m_nTop, m_nGraphicW, m_nGraphicH, g_Sheets.m_lpGiantMark, sx, sy,
              m_nBaseGraphicW, m_nBaseGraphicH, 1);
    }
  }
}

// Returns 1 once the defeated character may go. A controlled character waits only for a running
// effect to end. Any other first plays out its effect, then waits out more than g_nFrameRate
// unpaused frames.
int cChara::DrawDefeated(DDSURFACEDATA* dst, int paused) {
  cFrameSource fs;
  const int offset = GetGraphicOffset(fs);
  BuildFrameSource(fs, 1, m_Def.m_nGraphicKind, m_nGraphic, offset, this, 0);
  if (m_nControl != 0) {
    if (m_CharaEffect.m_nEffect == 0) return 1;
    if (CharaEffectDrawers[CurrentEffectKind(*this)](*this, dst, fs, paused, 1)) {
      m_CharaEffect.m_nEffect = 0;
      return 1;
    }
    return 0;
  }
  if (m_CharaEffect.m_nEffect != 0) {
    if (CharaEffectDrawers[CurrentEffectKind(*this)](*this, dst, fs, paused, 1)) m_CharaEffect.m_nEffect = 0;
    return 0;
  }
  if (paused) return 0;
  ++m_nDeathFrames;
  // At a frame rate of 60, this gives 1 on the 61st counted frame.
  return m_nDeathFrames > g_nFrameRate ? 1 : 0;
}

// The drawer gets a null destination and draw 0, so the effect progresses unseen.
int cChara::StepCharaEffectUndrawn(int paused) {
  const cFrameSource none;
  const int done = CharaEffectDrawers[CurrentEffectKind(*this)](*this, nullptr, none, paused, 0);
  if (done) m_CharaEffect.m_nEffect = 0;
  return done;
}

void cChara::DrawHpGauge(DDSURFACEDATA* dst) { DrawGauge(dst, m_HpGauge, 0); }
void cChara::DrawSpGauge(DDSURFACEDATA* dst) { DrawGauge(dst, m_SpGauge, 1); }

void cChara::DrawGauge(DDSURFACEDATA* dst, cGaugeState& g, int isSp) {
  if (g.m_nTimer <= 0 || m_bDead) return;
  DDSURFACEDATA* sheet = g_Sheets.m_lpGauge;
  const int x = m_rcScreen.m_nLeft + m_nGraphicW / 2 - 25;
  const int y = m_rcScreen.m_nTop - (isSp ? 7 : 3);
  const int col = isSp ? 64 : 0;
  // A sheet taller than 208 has rows starting at 208, 2 apart; otherwise they start at 128, 16
  // apart. Row steps 1 and 2 hold the normal and low bar.
  const bool tall = sheet && sheet->nHeight > 208;
  const int base = tall ? 208 : 128;
  const int step = tall ? 2 : 16;
  if (sheet) {
    DDBlt(dst, x, y, 50, 2, sheet, col, base, 1);
    const int low = isSp ? IsGaugeLow(3, m_nSP, m_Def.m_nSP) : IsGaugeLow(2, m_nHP, m_Def.m_nHP);
    DDBlt(dst, x, y, g.m_nBar, 2, sheet, col, base + (low ? 2 : 1) * step, 1);
    // A negative lost amount extends right of the bar; a positive one covers the bar's last len
    // pixels.
    if (g.m_dLost < 0) {
      const int len = rt::TruncToInt(-g.m_dLost);
      DDBlt(dst, x + g.m_nBar, y, len, 2, sheet, col, base + 3 * step, 1);
    } else {
      const int len = rt::TruncToInt(g.m_dLost);
      DDBlt(dst, x + g.m_nBar - len, y, len, 2, sheet, col, base + 4 * step, 1);
    }
  }
  // The timer counts down even without a sheet. Below 60 the lost part vanishes; until then it
  // shrinks by m_dLostStep each frame.
  --g.m_nTimer;
  if (g.m_nTimer < 60) g.m_dLost = 0;
  else g.m_dLost -= g.m_dLostStep;
}
