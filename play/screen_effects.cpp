// The screen effects of the play scene: the finished picture copied to a
// screen-sized work surface and drawn back moved, shaken, split, waved,
// blinked, rotated, circled, zoomed, bent through a lens or as a mosaic.
#include <algorithm>
#include <cmath>

#include "media/blit.h"
#include "media/dd_state.h"
#include "media/draw_effects.h"
#include "media/pixel_effects.h"
#include "play/play_scene.h"
#include "runtime/arith.h"

namespace {

using rt::TruncToInt;

constexpr DWORD kHide = 16;  // palette colour of the uncovered screen

// The first hero's screen centre (the screen's centre without a hero).
void HeroCentre(int& cx, int& cy) {
  cx = 320;
  cy = 240;
  if (cHero* hero = FirstHero()) {
    cx = hero->m_rcScreen.m_nLeft + hero->m_nGraphicW / 2;
    cy = hero->m_rcScreen.m_nTop + hero->m_nGraphicH / 2;
  }
}

// Copies the back buffer to the work surface, fills what the effect leaves
// uncovered, and draws the work surface back by `draw` with the alpha
// operation the copy needs.
template <class Draw>
void Transform(DDSURFACEDATA* work, bool fill, Draw draw) {
  if (!work || work->nWidth < 640 || work->nHeight < 480) return;
  DDBlt(work, 0, 0, 640, 480, &BackBuffer, 0, 0, 0);
  if (fill) DDClearSurface(&BackBuffer, kHide);
  DDSetAlphaOp(static_cast<D3DTEXTUREOP>(1));
  draw(work);
  DDResetAlphaOp();
}

}  // namespace

int cPlayScene::RunScreenEffect(int held) {
  cScrEffect& e = m_ScrEffect;
  if (e.m_nEffect == 0 || !e.m_lpDef) return 0;
  const std::int32_t* p = e.m_lpDef->m_nParam;
  DDSURFACEDATA* work = m_lpScreenWork[0];
  int ended = 0;
  switch (e.m_lpDef->m_nKind) {
    case 1:  // move
      Transform(work, true, [&](DDSURFACEDATA* w) { DDBlt(&BackBuffer, e.m_nWorkA, e.m_nWorkB, 640, 480, w, 0, 0, 0); });
      if (!held) {
        // The distance per tenth of a second times the tenths elapsed.
        const double perX = p[0] != 0 ? static_cast<double>(p[3] - p[1]) / p[0] : 0.0;
        const double perY = p[0] != 0 ? static_cast<double>(p[4] - p[2]) / p[0] : 0.0;
        e.m_nWorkA = TruncToInt(perX * e.m_dValue + p[1]);
        e.m_nWorkB = TruncToInt(perY * e.m_dValue + p[2]);
        ended = e.Advance(0, p[0]);
      }
      break;
    case 2:    // shake across
    case 3: {  // shake up and down
      const bool across = e.m_lpDef->m_nKind == 2;
      const double d = e.m_dOffset;
      Transform(work, !across, [&](DDSURFACEDATA* w) {
        if (across) {
          if (d > 0) DDFillRect(&BackBuffer, 0, 0, TruncToInt(d + 1), 480, kHide);
          else if (d < 0) DDFillRect(&BackBuffer, TruncToInt(d + 640), 0, TruncToInt(1 - d), 480, kHide);
          DDBlt(&BackBuffer, TruncToInt(d), 0, 640, 480, w, 0, 0, 0);
        } else {
          DDBlt(&BackBuffer, 0, TruncToInt(d), 640, 480, w, 0, 0, 0);
        }
      });
      if (!held) {
        const double v = p[0] != 0 ? static_cast<double>(p[2]) * p[1] * 4 / (p[0] * 6.0) : 0.0;
        if (e.m_nWorkA == 1) {
          e.m_dOffset -= v;
          if (e.m_dOffset <= -p[1]) {
            e.m_dOffset = -p[1];
            e.m_nWorkA = 0;
          }
        } else {
          e.m_dOffset += v;
          if (e.m_dOffset >= p[1]) {
            e.m_dOffset = p[1];
            e.m_nWorkA = 1;
          }
        }
        ended = e.Advance(0, p[0]);
      }
      break;
    }
    case 4:    // split across: horizontal strips moving sideways
    case 5: {  // split up and down: vertical strips moving up and down
      const bool across = e.m_lpDef->m_nKind == 4;
      const int n = std::max(p[3], 1);
      const int s = across ? (480 + n - 1) / n : (640 + n - 1) / n;
      const int shift = TruncToInt(e.m_dValue);
      Transform(work, true, [&](DDSURFACEDATA* w) {
        DDBltSplit(&BackBuffer, 0, 0, 640, 480, s, shift, w, 0, 0, 0, across ? 0 : 1);
      });
      if (!held) ended = e.Advance(p[1], p[2]);
      break;
    }
    case 6:  // waves across
    case 7:  // waves up and down
      Transform(work, true, [&](DDSURFACEDATA* w) {
        DDBltWave(&BackBuffer, 0, 0, 640, 480, p[3], e.m_dValue, e.m_nWorkA, p[4], w, 0, 0, 0,
                  e.m_lpDef->m_nKind == 6 ? 1 : 0);
      });
      if (!held) {
        if (++e.m_nWorkA >= 360) e.m_nWorkA = 0;
        ended = e.Advance(p[1], p[2]);
      }
      break;
    case 8: {  // blink: the foreground hidden every other interval
      if (e.m_nWorkB == 0) {
        DrawBackgrounds(&BackBuffer, 0);
        DrawBackgrounds(&BackBuffer, 1);
      }
      const int interval = e.m_nEffect < g_vecScrEffectDef.GetSize()
                               ? g_vecScrEffectDef[static_cast<size_t>(e.m_nEffect)].m_lpDef->m_nParam[1]
                               : p[1];
      if (e.m_nWorkA >= interval) {
        e.m_nWorkA = 0;
        e.m_nWorkB = !e.m_nWorkB;
      }
      if (!held) {
        ++e.m_nWorkA;
        ended = e.Advance(0, p[0]);
      }
      break;
    }
    case 9:  // rotation about the screen's centre
      Transform(m_lpScreenWork[1], true, [&](DDSURFACEDATA* w) {
        DDBltRotate(&BackBuffer, 320, 240, 640, 480, 320, 240, TruncToInt(e.m_dValue), w, 0, 0, 0);
      });
      if (!held) ended = e.Advance(p[1], p[2]);
      break;
    case 10: {  // the picture through a circle around the hero
      int cx, cy;
      HeroCentre(cx, cy);
      Transform(work, true, [&](DDSURFACEDATA* w) {
        DDBltCircle(&BackBuffer, cx, cy, cx >= 320 ? cx : 640 - cx, cy >= 240 ? cy : 480 - cy,
                    TruncToInt(e.m_dValue), p[3], w, cx, cy, 0);
      });
      if (!held) ended = e.Advance(p[1], p[2]);
      break;
    }
    case 11: {  // zoom on the hero
      int cx, cy;
      HeroCentre(cx, cy);
      const double s = e.m_dValue * 0.0015625;
      Transform(m_lpZoomWork ? m_lpZoomWork : work, s < 1, [&](DDSURFACEDATA* w) {
        if (s >= 1) {
          const double a = 640 / s, b = 480 / s;
          int left = TruncToInt(cx - a / 2), top = TruncToInt(cy - b / 2);
          if (left + TruncToInt(a) > 639) left = TruncToInt(640 - a);
          if (left < 0) left = 0;
          if (top + TruncToInt(b) > 479) top = TruncToInt(480 - b);
          if (top < 0) top = 0;
          DDBltEx(&BackBuffer, 0, 0, 640, 480, w, left, top, TruncToInt(a), TruncToInt(b), 1);
        } else if (s > 0) {
          DDBltEx(&BackBuffer, TruncToInt((640 - 640 * s) / 2), TruncToInt((480 - 480 * s) / 2), TruncToInt(640 * s),
                  TruncToInt(480 * s), w, 0, 0, 640, 480, 1);
        }
      });
      if (!held) ended = e.Advance(p[1], p[2]);
      break;
    }
    case 12: {  // lens around the hero
      int cx, cy;
      HeroCentre(cx, cy);
      cx += p[3];
      cy += p[4];
      const int r = TruncToInt(std::sqrt(2.0) * std::max(cx >= 320 ? cx : 640 - cx, cy >= 240 ? cy : 480 - cy));
      Transform(m_lpScreenWork[1], true, [&](DDSURFACEDATA* w) {
        DDBltLens(&BackBuffer, cx, cy, r, TruncToInt(e.m_dValue), w, cx, cy, 0, 0, nullptr);
      });
      if (!held) ended = e.Advance(p[1], p[2]);
      break;
    }
    case 13:  // mosaic
      Transform(m_lpScreenWork[1], true, [&](DDSURFACEDATA* w) {
        DDBltMosaic(&BackBuffer, 0, 0, 640, 480, TruncToInt(e.m_dValue), w, 0, 0, 0, nullptr);
      });
      if (!held) ended = e.Advance(p[1], p[2]);
      break;
    default:  // no effect: never ends, and the scene draws through the virtual back buffer again
      if (lpDTCon && lpDTCon->bVirBack) DDSetDirectBackBuffer(0);
      return 0;
  }
  if (ended) {
    e.m_nEffect = 0;
    DDSetDirectBackBuffer(0);
  }
  return ended;
}

void cPlayScene::StartScreenEffect(int effect, int runMode, int loop) {
  m_ScrEffect.Start(effect, runMode, loop);
  if (m_ScrEffect.m_nEffect == 0) DDSetDirectBackBuffer(0);
}
