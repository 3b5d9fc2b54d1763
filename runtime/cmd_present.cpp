// The presentation, sound and code commands (kinds 26-37): graphic and
// animation set changes, animations, effects, character and screen effects,
// pictures, the screen colour, background layers, sound effects and music.
// What the play scene or the shell owns is asked of them through the command
// host (cmd_host.h).
#include <cmath>
#include <string>

#include "data/cmd.h"
#include "data/database.h"
#include "data/log.h"
#include "data/msgbox.h"
#include "data/system.h"
#include "runtime/stage_state.h"
#include "runtime/arith.h"
#include "runtime/chara.h"
#include "runtime/cmd_execs.h"
#include "runtime/cmd_host.h"
#include "runtime/status_ops.h"

// Narrows the parameters into the definition's fields and copies the new graphic number into
// m_nGraphic, so the change takes effect at once.
int ExecChangeGraphic(cChara& c, const cEdCmd& cmd) {
  c.m_Def.m_nGraphicKind = static_cast<std::uint8_t>(CmdParam(cmd, 0));
  c.m_Def.m_nGraphicNo = static_cast<std::int16_t>(CmdParam(cmd, 1));
  c.m_nGraphic = c.m_Def.m_nGraphicNo;
  c.m_Def.m_nGraphicShift = static_cast<std::int16_t>(CmdParam(cmd, 2));
  return 0;
}

int ExecChangeAnimeSet(cChara& c, const cEdCmd& cmd) {
  c.SetAnimeSet(static_cast<std::int16_t>(CmdParam(cmd, 0)), 0);
  return 0;
}

int ExecAnime(cChara& c, const cEdCmd& cmd) {
  const int anime = CmdParam(cmd, 0);
  // A nonzero p1 stops animation p0 instead of starting it.
  if (CmdParam(cmd, 1)) {
    c.StopAnime(anime);
    return 0;
  }
  cAnimeRequest r;
  r.m_nAnime = anime;
  const cFlow* flow = g_lpStageState ? g_lpStageState->m_lpCurFlow : nullptr;
  // The key is -1 when no flow is current.
  r.m_nFlowKey = flow ? flow->m_nSerial : -1;
  cVector<FrameStep> steps;
  for (const cEdAnimePattern& p : g_Database.m_vecAnime.At(anime).m_vecPattern)
    steps.push_back(FrameStep{p.m_nFrame, p.m_nTime * 6, 1});
  steps.push_back(FrameStep{kAnimRestart, 0, 1});
  r.m_Animator.m_vecSequences.clear();
  r.m_Animator.m_vecSequences.push_back(steps);
  r.m_Animator.m_nSequence = 0;
  r.m_Animator.m_nStep = 0;
  r.m_Animator.m_nCounter = 0;
  c.PushAnimeRequest(std::move(r));
  return 0;
}

namespace {

// The top left (stage coordinates) of something of half size (a, b) at
// position kind `pos` 0-6 of the effect and picture commands.
void PlaceByPosition(const cChara& c, int pos, int unit, int x, int y, int offX, int offY, int a, int b, double* outX,
                     double* outY) {
  // The camera is at 0,0 without a stage state. Unit 0 counts in 32-pixel tiles, and half = 16
  // centres on a tile. For example, position 4 with unit 0, x = 2 and a = 20 gives camX + 64 - 20
  // + 16 = camX + 60.
  const cStageState* s = g_lpStageState;
  const double camX = s ? s->m_AxisX.m_dPos : 0, camY = s ? s->m_AxisY.m_dPos : 0;
  const double ux = unit == 0 ? x * 32.0 : x, uy = unit == 0 ? y * 32.0 : y;
  const double half = unit == 0 ? 16 : 0;
  double px = 0, py = 0;
  switch (pos) {
    case 0: px = camX + 320 - a; py = camY + 240 - b; break;
    case 1: px = c.ScreenCentreX() + camX - a; py = c.ScreenCentreY() + camY - b; break;
    case 2:
      // Without a hero, position 2 stays at 0,0 before the offset is added.
      if (const cHero* h = FirstHero()) {
        px = h->ScreenCentreX() + camX - a;
        py = h->ScreenCentreY() + camY - b;
      }
      break;
    case 3: px = camX + ux; py = camY + uy; break;
    case 4: px = camX + ux - a + half; py = camY + uy - b + half; break;
    // Positions 5 and 6 are measured from kMarginPixels, not from the camera.
    case 5: px = kMarginPixels + ux; py = kMarginPixels + uy; break;
    case 6: px = kMarginPixels + ux - a + half; py = kMarginPixels + uy - b + half; break;
    default: break;
  }
  *outX = px + offX;
  *outY = py + offY;
}

}  // namespace

int ExecEffect(cChara& c, const cEdCmd& cmd) {
  cStageState* s = g_lpStageState;
  // Nothing happens without a stage or while it is closing. Effect 0 clears all effects.
  if (!s || s->m_bCloseRequested) return 0;
  const int n = CmdParam(cmd, 0);
  if (n == 0) {
    s->ClearEffects();
    return 0;
  }
  const cEdEffect& e = g_Database.m_vecEffect.At(n);
  const int zoom = CmdParam(cmd, 7);
  // The width is scaled by the zoom percent, rounding half away from zero. For example, width 33
  // at zoom 50 gives 16.5, which becomes 17.
  const double scaled = rt::WrapMul(e.m_nWidth, zoom) * 0.01;
  const int width = rt::TruncToInt(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
  const int height = Percent(e.m_nHeight, zoom);
  cEffectRequest effect;
  effect.m_nEffect = n;
  // Half sizes are passed so that the centring positions place the effect's middle on the point.
  PlaceByPosition(c, CmdParam(cmd, 1), CmdParam(cmd, 9), CmdParam(cmd, 2), CmdParam(cmd, 3), CmdParam(cmd, 4),
                  CmdParam(cmd, 5), width / 2, height / 2, &effect.m_dX, &effect.m_dY);
  effect.m_nWidth = width;
  effect.m_nHeight = height;
  effect.m_bScaled = zoom != 100 ? 1 : 0;
  effect.m_nLayer = static_cast<std::uint8_t>(CmdParam(cmd, 6) ? 1 : 0);
  effect.m_bPlayWhileHeld = CmdParam(cmd, 8);
  s->AddEffect(effect);
  // Holds for the sum of the effect's frame times × 6, capped at INT32_MAX.
  if (CmdParam(cmd, 8)) {
    long long frames = 0;
    for (const cEdEffectFrame& f : e.m_vecFrame) frames += static_cast<long long>(f.m_nTime) * 6;
    CmdHost().Hold(2, frames > INT32_MAX ? INT32_MAX : static_cast<int>(frames), 0);
  }
  return 0;
}

int ExecCharaEffect(cChara& c, const cEdCmd& cmd) {
  c.m_CharaEffect.Start(CmdParam(cmd, 0), CmdParam(cmd, 1), CmdParam(cmd, 2));
  return 0;
}

int ExecScreenEffect(cChara&, const cEdCmd& cmd) {
  CmdHost().StartScreenEffect(CmdParam(cmd, 0), CmdParam(cmd, 1), CmdParam(cmd, 2));
  return 0;
}

int ExecPicture(cChara& c, const cEdCmd& cmd) {
  cStageState* s = g_lpStageState;
  if (s && s->m_bCloseRequested) return 0;
  const int n = CmdParam(cmd, 0);
  const int idOn = CmdParam(cmd, 12), id = CmdParam(cmd, 13);
  // Picture 0 erases pictures, by ID when the ID option is on.
  if (n == 0) {
    CmdHost().ErasePictures(idOn, id);
    return 0;
  }
  cPictureRequest r;
  r.m_nPicture = n;
  r.m_strFile = g_Database.m_vecPicture.At(n).m_sPath.c_str();
  // A picture that cannot be read is reported and left out; the play goes on.
  if (!IsProjectRelativePath(r.m_strFile.c_str())) {
    ErrorBoxF("%s 読み込み失敗！", r.m_strFile.c_str());
    ErrorLogF("%s 読み込み失敗！", r.m_strFile.c_str());
    return 0;
  }
  r.m_nPosition = CmdParam(cmd, 1);
  r.m_nX = CmdParam(cmd, 2);
  r.m_nY = CmdParam(cmd, 3);
  r.m_nOffsetX = CmdParam(cmd, 4);
  r.m_nOffsetY = CmdParam(cmd, 5);
  r.m_bFront = CmdParam(cmd, 6);
  r.m_nZoom = CmdParam(cmd, 7);
  r.m_nDisplayKind = CmdParam(cmd, 8);
  // p14 shows the picture for one frame; otherwise the time is p9 * 6, capped.
  const long long frames = CmdParam(cmd, 14) ? 1 : static_cast<long long>(CmdParam(cmd, 9)) * 6;
  r.m_nFrames = frames > INT32_MAX ? INT32_MAX : static_cast<int>(frames);
  r.m_bFreeze = CmdParam(cmd, 10);
  r.m_bFollowScreen = CmdParam(cmd, 11);
  r.m_bIdOn = idOn;
  r.m_nId = id;
  r.m_nUnit = CmdParam(cmd, 15);
  if (r.m_nPosition == 1) r.m_nCharaId = c.m_nObjectNo;
  if (r.m_nPosition == 2) r.m_nCharaId = FirstHero() ? FirstHero()->m_nObjectNo : 0;
  // A load failure in the host is reported the same way, and the command still returns 0.
  if (!CmdHost().ShowPicture(r)) {
    ErrorBoxF("%s 読み込み失敗！", r.m_strFile.c_str());
    ErrorLogF("%s 読み込み失敗！", r.m_strFile.c_str());
  }
  return 0;
}

int ExecScreenColor(cChara&, const cEdCmd& cmd) {
  CmdHost().SetScreenColour(cmd);
  return 0;
}

int ExecBackground(cChara&, const cEdCmd& cmd) {
  const int n = CmdParam(cmd, 0), how = CmdParam(cmd, 1);
  // Layers are numbered from 1. An out-of-range number does nothing.
  if (n < 1 || n > g_Stage.m_vBack.GetSize()) return 0;
  int& shown = g_Stage.m_vBack[static_cast<size_t>(n - 1)].m_bShowAtStart;
  // how 0 shows the layer, 1 hides it, 2 toggles it, and any other value leaves it unchanged.
  if (how == 0) shown = 1;
  else if (how == 1) shown = 0;
  else if (how == 2) shown = shown ? 0 : 1;
  return 0;
}

int ExecSound(cChara& c, const cEdCmd& cmd) {
  if (cmd.m_bQuietOffscreen && !c.IsOnScreen()) return 0;
  // Unlike a command's own sound, the number comes from p0 and is passed on even when it is 0.
  CmdHost().PlaySound(CmdParam(cmd, 0));
  return 0;
}

int ExecBgm(cChara&, const cEdCmd& cmd) {
  CmdHost().PlayBgm(CmdParam(cmd, 0), CmdParam(cmd, 1));
  return 0;
}
