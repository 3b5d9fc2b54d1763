// The drawing routines of the character effects: the frame of a character
// put on the screen burst, split, waved, blinking, rotated, turned, seen
// through a circle, enlarged, through a lens, recoloured, half transparent,
// as a mosaic or blurred, by the effect's current value.  Each routine
// advances its effect by one frame when the game is not paused and reports
// 1 when the effect has finished.
//
// A giant frame (or one whose source is prescaled by another factor) is
// first stretched into the work surface and transformed from there; effects
// that need pixel access under Direct3D render into the composing surface
// and put it on the screen in one blit.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/system.h"
#include "media/batch.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "media/draw_effects.h"
#include "media/pixel_effects.h"
#include "runtime/stage_state.h"
#include "runtime/arith.h"
#include "runtime/chara.h"

namespace {

using rt::TruncToInt;

// What every routine works with: where the frame goes and where it comes from.
struct EffectFrame {
  cChara& c;
  DDSURFACEDATA* dst;
  const cFrameSource& fs;
  int x, y, w, h;  // destination rectangle
  int cx, cy;      // its centre
  int giant;       // G, at least 1
  bool scaled;     // the frame must be stretched
  int sw, sh;      // source size of a stretch
  bool colour;     // the frame has a colour pair
  DDBLTSTATE pair;
  const std::int32_t* p;  // the effect's five parameters
  double v;               // the effect's current value

  EffectFrame(cChara& chara, DDSURFACEDATA* d, const cFrameSource& f)
      : c(chara), dst(d), fs(f), pair{f.m_Colour.m_dwColour, static_cast<D3DTEXTUREOP>(f.m_Colour.m_nColourOp)} {
    x = c.m_rcScreen.m_nLeft;
    y = c.m_rcScreen.m_nTop;
    w = c.m_nGraphicW;
    h = c.m_nGraphicH;
    cx = x + w / 2;
    cy = y + h / 2;
    giant = c.m_Def.m_nGiant < 1 ? 1 : c.m_Def.m_nGiant;
    scaled = fs.m_bPrescaled ? fs.m_nFactor != giant : giant > 1;
    const int factor = fs.m_bPrescaled ? fs.m_nFactor : 1;
    sw = factor * c.m_nBaseGraphicW;
    sh = factor * c.m_nBaseGraphicH;
    colour = fs.m_Colour.m_bOn != 0;
    static const std::int32_t kNone[kEffectParamCount] = {};
    const cCharaEffect& e = c.m_CharaEffect;
    p = e.m_lpDef ? e.m_lpDef->m_nParam : kNone;
    v = e.m_dValue;
  }
  const DDBLTSTATE* Pair() const { return colour ? &pair : nullptr; }
};

bool D3D() { return lpDTCon != nullptr; }
// Direct3D with the character drawing type "速度重視".
bool SpeedDrawing() { return D3D() && g_System.m_nDrawType == 0; }
// Our Direct3D device can always read back its render target.
bool CanReadRenderTarget() { return D3D(); }

// The colour pair of the frame set for the following blits, and taken back.
class ColourBracket {
 public:
  ColourBracket(const EffectFrame& f, bool on = true) : on_(on && f.colour) {
    if (on_) {
      DDSetBltColor(f.pair.dwColor);
      DDSetColorOp(f.pair.dwColorOp);
    }
  }
  ~ColourBracket() {
    if (on_) {
      DDResetBltColor();
      DDResetColorOp();
    }
  }

 private:
  bool on_;
};

// Blits made while it lives bypass the open batch (drawn at once).
class BatchBracket {
 public:
  explicit BatchBracket(bool on = true) : on_(on) {
    if (on_) DDPauseBatch();
  }
  ~BatchBracket() {
    if (on_) DDResumeBatch();
  }

 private:
  bool on_;
};

DDSURFACEDATA* WorkSurface() { return g_Sheets.m_lpWork1; }
DDSURFACEDATA* ComposingSurface() { return g_Sheets.m_lpWork2; }

// True when the surface exists and holds w x h.
bool Holds(const DDSURFACEDATA* s, int w, int h) { return s && s->nWidth >= w && s->nHeight >= h; }

// Clears the top-left w x h of a work surface to the transparent colour, so
// that what the frame does not cover stays see-through.
void ClearWork(DDSURFACEDATA* s, int w, int h) {
  if (!s) return;
  w = std::min(w, s->nWidth);
  h = std::min(h, s->nHeight);
  if (w <= 0 || h <= 0) return;
  DDFillRectColor(s, 0, 0, w, h, D3D() ? DDTransparentClearColor(s) : g_dwTransmit);
}

// The frame drawn unchanged (stretched for a giant character).
void DrawPlain(const EffectFrame& f) {
  ColourBracket bracket(f);
  if (f.scaled) {
    if (f.fs.m_lpScaledFront)
      DDBltEx(f.dst, f.x, f.y, f.w, f.h, f.fs.m_lpScaledFront, f.fs.m_nSrcX, f.fs.m_nSrcY, f.sw, f.sh, 1);
  } else if (f.fs.m_lpDisplay) {
    DDBlt(f.dst, f.x, f.y, f.w, f.h, f.fs.m_lpDisplay, f.fs.m_nSrcX, f.fs.m_nSrcY, 1);
  }
}

// The frame at (0, 0) of the work surface at its drawn size, key colour
// copied: stretched when scaled, else from the effect surface.  The colour
// pair goes with it when `withColour`.  Null when there is no work surface
// large enough.
DDSURFACEDATA* FrameToWork(const EffectFrame& f, bool withColour = true) {
  DDSURFACEDATA* work = WorkSurface();
  if (!Holds(work, f.w, f.h)) return nullptr;
  ColourBracket bracket(f, withColour);
  if (f.scaled) {
    if (f.fs.m_lpScaledFront)
      DDBltEx(work, 0, 0, f.w, f.h, f.fs.m_lpScaledFront, f.fs.m_nSrcX, f.fs.m_nSrcY, f.sw, f.sh, 0);
  } else if (f.fs.m_lpEffect) {
    DDBlt(work, 0, 0, f.w, f.h, f.fs.m_lpEffect, f.fs.m_nSrcX, f.fs.m_nSrcY, 0);
  }
  return work;
}

// The unscaled frame copied from the display surface to the work surface.
DDSURFACEDATA* CopyFrameWithColour(const EffectFrame& f, bool withColour = true) {
  DDSURFACEDATA* work = WorkSurface();
  if (!Holds(work, f.w, f.h) || !f.fs.m_lpDisplay) return nullptr;
  ColourBracket bracket(f, withColour);
  DDBlt(work, 0, 0, f.w, f.h, f.fs.m_lpDisplay, f.fs.m_nSrcX, f.fs.m_nSrcY, 0);
  return work;
}

// Renders `draw` (taking a destination and a position) into the cleared
// composing surface at (0, 0) and puts its `size` x `size2` square on the
// screen at (x, y) with the colour pair.  False when there is no composing
// surface large enough.
template <class Draw>
bool Compose(const EffectFrame& f, int clearW, int clearH, int blitW, int blitH, int x, int y, Draw draw) {
  DDSURFACEDATA* comp = ComposingSurface();
  if (!Holds(comp, blitW, blitH) || comp == WorkSurface() || comp == f.dst) return false;
  {
    BatchBracket batch;
    ClearWork(comp, clearW, clearH);
    draw(comp);
  }
  DDBltWithStates(f.dst, x, y, blitW, blitH, comp, 0, 0, 1, f.Pair());
  return true;
}

// The end of every routine: one frame of progress unless paused.
int Finish(cChara& c, int paused) {
  if (paused) return 0;
  return c.m_CharaEffect.Advance();
}

// The visible flag of blink and translucency flips every `interval` frames.
void StepBlinkCounter(cChara& c, int paused) {
  cCharaEffect& e = c.m_CharaEffect;
  const int interval = e.m_lpDef ? e.m_lpDef->m_nParam[1] : 0;
  if (e.m_nWorkA >= interval) {
    e.m_nWorkA = 0;
    e.m_nWorkB = !e.m_nWorkB;
  }
  if (!paused) ++e.m_nWorkA;
}

// ---- the routines --------------------------------------------------------------------------

int DrawEffectPlain(cChara& c, DDSURFACEDATA* dst, const cFrameSource& fs, int, int draw) {
  if (draw) DrawPlain(EffectFrame(c, dst, fs));
  return 0;
}

int DrawEffectBurst(cChara& c, DDSURFACEDATA* dst, const cFrameSource& fs, int paused, int draw) {
  if (draw) {
    const EffectFrame f(c, dst, fs);
    if (!f.scaled) {
      ColourBracket bracket(f);
      if (fs.m_lpDisplay) DDBltQuarters(dst, f.x, f.y, f.w, f.h, fs.m_lpDisplay, fs.m_nSrcX, fs.m_nSrcY, TruncToInt(f.v), 1);
    } else {
      const bool speed = SpeedDrawing();
      DDSURFACEDATA* work;
      {
        BatchBracket batch(speed);
        work = FrameToWork(f, !speed);
      }
      ColourBracket bracket(f, speed);
      if (work) DDBltQuarters(dst, f.x, f.y, f.w, f.h, work, 0, 0, TruncToInt(f.giant * f.v), 1);
    }
  }
  return Finish(c, paused);
}

// Kind 2 cuts the frame into rows moving sideways, kind 3 into columns moving
// up and down; both take the strip size from the height.
int DrawEffectSplit(cChara& c, DDSURFACEDATA* dst, const cFrameSource& fs, int paused, int draw, int columns) {
  if (draw) {
    const EffectFrame f(c, dst, fs);
    const int n = std::max(f.p[3], 1);
    const int s = (f.h + n - 1) / n;
    if (!f.scaled) {
      ColourBracket bracket(f);
      if (fs.m_lpDisplay)
        DDBltSplit(dst, f.x, f.y, f.w, f.h, s, TruncToInt(f.v), fs.m_lpDisplay, fs.m_nSrcX, fs.m_nSrcY, 1, columns);
    } else {
      DDSURFACEDATA* work;
      {
        BatchBracket batch;
        work = FrameToWork(f);
      }
      if (work) DDBltSplit(dst, f.x, f.y, f.w, f.h, s, TruncToInt(f.giant * f.v), work, 0, 0, 1, columns);
    }
  }
  return Finish(c, paused);
}
int DrawEffectSplitH(cChara& c, DDSURFACEDATA* d, const cFrameSource& fs, int paused, int draw) {
  return DrawEffectSplit(c, d, fs, paused, draw, 0);
}
int DrawEffectSplitV(cChara& c, DDSURFACEDATA* d, const cFrameSource& fs, int paused, int draw) {
  return DrawEffectSplit(c, d, fs, paused, draw, 1);
}

// Kind 4 waves the frame's columns, kind 5 its rows; the phase moves one
// degree a frame.
int DrawEffectWave(cChara& c, DDSURFACEDATA* dst, const cFrameSource& fs, int paused, int draw, int columns) {
  cCharaEffect& e = c.m_CharaEffect;
  if (draw) {
    const EffectFrame f(c, dst, fs);
    if (!f.scaled) {
      ColourBracket bracket(f);
      if (fs.m_lpDisplay)
        DDBltWave(dst, f.x, f.y, f.w, f.h, f.p[3], f.v, e.m_nWorkA, f.p[4], fs.m_lpDisplay, fs.m_nSrcX, fs.m_nSrcY, 1,
                  columns);
    } else {
      DDSURFACEDATA* work;
      {
        BatchBracket batch;
        work = FrameToWork(f);
      }
      if (work)
        DDBltWave(dst, f.x, f.y, f.w, f.h, f.p[3], f.giant * f.v, e.m_nWorkA, f.giant * f.p[4], work, 0, 0, 1,
                  columns);
    }
  }
  if (!paused && ++e.m_nWorkA >= 360) e.m_nWorkA = 0;
  return Finish(c, paused);
}
int DrawEffectWaveH(cChara& c, DDSURFACEDATA* d, const cFrameSource& fs, int paused, int draw) {
  return DrawEffectWave(c, d, fs, paused, draw, 1);
}
int DrawEffectWaveV(cChara& c, DDSURFACEDATA* d, const cFrameSource& fs, int paused, int draw) {
  return DrawEffectWave(c, d, fs, paused, draw, 0);
}

// Hidden for the first interval + 1 frames, then shown and hidden by turns.
int DrawEffectBlink(cChara& c, DDSURFACEDATA* dst, const cFrameSource& fs, int paused, int draw) {
  if (draw && c.m_CharaEffect.m_nWorkB == 1) DrawPlain(EffectFrame(c, dst, fs));
  StepBlinkCounter(c, paused);
  return Finish(c, paused);
}

// Rotated from the work surface (giant) or the effect surface about the centre.
void RotatePrecise(const EffectFrame& f) {
  const int angle = TruncToInt(f.v);
  if (D3D()) {
    if (!f.scaled) {
      ColourBracket bracket(f);
      if (f.fs.m_lpEffect)
        DDBltRotate(f.dst, f.cx, f.cy, f.w, f.h, f.w / 2, f.h / 2, angle, f.fs.m_lpEffect, f.fs.m_nSrcX, f.fs.m_nSrcY,
                    1);
      return;
    }
    DDSURFACEDATA* work;
    {
      BatchBracket batch;
      work = FrameToWork(f);
    }
    if (work) DDBltRotate(f.dst, f.cx, f.cy, f.w, f.h, f.w / 2, f.h / 2, angle, work, 0, 0, 1);
    return;
  }
  if (f.scaled) {
    if (DDSURFACEDATA* work = FrameToWork(f))
      DDBltRotate(f.dst, f.cx, f.cy, f.w, f.h, f.w / 2, f.h / 2, angle, work, 0, 0, 1);
  } else if (f.fs.m_lpEffect) {
    DDBltRotate(f.dst, f.cx, f.cy, f.w, f.h, f.w / 2, f.h / 2, angle, f.fs.m_lpEffect, f.fs.m_nSrcX, f.fs.m_nSrcY, 1);
  }
}

// Rotate A: under DirectDraw a giant frame is rotated at its small size in the
// work surface and the square then stretched; otherwise as rotate B.
int DrawEffectRotateA(cChara& c, DDSURFACEDATA* dst, const cFrameSource& fs, int paused, int draw) {
  if (draw) {
    const EffectFrame f(c, dst, fs);
    const int angle = TruncToInt(f.v);
    if (D3D()) {
      RotatePrecise(f);
    } else if (!f.scaled) {
      if (fs.m_lpEffect)
        DDBltRotate(dst, f.cx, f.cy, f.w, f.h, f.w / 2, f.h / 2, angle, fs.m_lpEffect, fs.m_nSrcX, fs.m_nSrcY, 1);
    } else {
      const int e = TruncToInt(f.sw * std::sqrt(2.0));
      const int d = TruncToInt(f.w * std::sqrt(2.0));
      DDSURFACEDATA* work = WorkSurface();
      if (Holds(work, e, e) && fs.m_lpEffect) {
        ClearWork(work, e, e);
        DDBltRotate(work, e / 2, e / 2, f.sw, f.sh, f.sw / 2, f.sh / 2, angle, fs.m_lpEffect, fs.m_nSrcX, fs.m_nSrcY,
                    0);
        DDBltEx(dst, f.cx - d / 2, f.cy - d / 2, d, d, work, 0, 0, e, e, 1);
      }
    }
  }
  return Finish(c, paused);
}

int DrawEffectRotateB(cChara& c, DDSURFACEDATA* dst, const cFrameSource& fs, int paused, int draw) {
  if (draw) RotatePrecise(EffectFrame(c, dst, fs));
  return Finish(c, paused);
}

// Turning about the vertical axis: the frame narrows to nothing and widens
// again showing the frame that faces the other way.
int DrawEffectRotateDepth(cChara& c, DDSURFACEDATA* dst, const cFrameSource& fs, int paused, int draw) {
  if (draw) {
    const EffectFrame f(c, dst, fs);
    ColourBracket bracket(f);
    DDSURFACEDATA* front = fs.m_lpScaledFront;
    DDSURFACEDATA* back = fs.m_lpScaledBack ? fs.m_lpScaledBack : front;
    if (front)
      DDBltFlip(dst, f.x, f.y, f.w, f.h, front, fs.m_nSrcX, fs.m_nSrcY, back, fs.m_nSrcX, fs.m_nSrcY, f.sw, f.sh, 1,
                std::max(0, TruncToInt(f.v)), 0);
  }
  return Finish(c, paused);
}

int DrawEffectCircle(cChara& c, DDSURFACEDATA* dst, const cFrameSource& fs, int paused, int draw) {
  if (draw) {
    const EffectFrame f(c, dst, fs);
    const int step = f.p[3];
    if (!f.scaled && !D3D()) {
      if (fs.m_lpDisplay)
        DDBltCircle(dst, f.cx, f.cy, f.w / 2, f.h / 2, TruncToInt(f.v), step, fs.m_lpDisplay, fs.m_nSrcX + f.w / 2,
                    fs.m_nSrcY + f.h / 2, 1);
    } else {
      DDSURFACEDATA* work;
      {
        BatchBracket batch;
        work = FrameToWork(f);
      }
      if (work)
        DDBltCircle(dst, f.cx, f.cy, f.w / 2, f.h / 2, TruncToInt(f.giant * f.v), f.giant * step, work, f.w / 2, f.h / 2,
                    1);
    }
  }
  return Finish(c, paused);
}

// The frame stretched by g pixels about its centre.
int DrawEffectEnlarge(cChara& c, DDSURFACEDATA* dst, const cFrameSource& fs, int paused, int draw) {
  if (draw) {
    const EffectFrame f(c, dst, fs);
    if (!f.scaled) {
      const int g = TruncToInt(f.v - 32);
      ColourBracket bracket(f);
      if (fs.m_lpEffect)
        DDBltEx(dst, f.x - g / 2, f.y - g / 2, f.w + g, f.h + g, fs.m_lpEffect, fs.m_nSrcX, fs.m_nSrcY, f.w, f.h, 1);
    } else {
      const int g = TruncToInt((f.v - 32) * f.giant) >> 1;
      DDSURFACEDATA* work;
      {
        BatchBracket batch;
        work = FrameToWork(f);
      }
      if (work) DDBltEx(dst, f.x - g / 2, f.y - g / 2, f.w + g, f.h + g, work, 0, 0, f.w, f.h, 1);
    }
  }
  return Finish(c, paused);
}

int DrawEffectLens(cChara& c, DDSURFACEDATA* dst, const cFrameSource& fs, int paused, int draw) {
  if (draw) {
    const EffectFrame f(c, dst, fs);
    const int dx = f.giant * f.p[3], dy = f.giant * f.p[4];
    const int r = TruncToInt((std::max(std::abs(dx), std::abs(dy)) + f.w / 2) * std::sqrt(2.0));
    const int m = TruncToInt(f.v) * (f.scaled ? f.giant : 1);
    const int lx = f.cx + dx, ly = f.cy + dy;            // lens centre on the screen
    const int sx = f.w / 2 + dx, sy = f.h / 2 + dy;      // and in the work surface
    DDSURFACEDATA* work = WorkSurface();
    if (r > 0 && Holds(work, f.w, f.h)) {
      if (SpeedDrawing()) {
        ClearWork(work, 4 * r, 4 * r);
        if (FrameToWork(f, false)) DDBltLens(dst, lx, ly, r, m, work, sx, sy, 1, 0, f.Pair());
      } else {
        const int clear = (D3D() || g_nBpp == 16) ? 4 * r : 2 * r;
        ClearWork(work, clear, clear);
        // The colour pair goes on the composed square when there is one.
        const bool composes = D3D() && (f.colour || CanReadRenderTarget());
        if (f.scaled) FrameToWork(f, !composes);
        else CopyFrameWithColour(f, !composes);
        const bool done = composes && Compose(f, 4 * r, 4 * r, 2 * r, 2 * r, lx - r, ly - r, [&](DDSURFACEDATA* comp) {
                            DDBltLens(comp, r, r, r, m, work, sx, sy, 1, 1, nullptr);
                          });
        if (!done) DDBltLens(dst, lx, ly, r, m, work, sx, sy, 1, 0, nullptr);
      }
    }
  }
  return Finish(c, paused);
}

int DrawEffectColour(cChara& c, DDSURFACEDATA* dst, const cFrameSource& fs, int paused, int draw) {
  if (draw) {
    const EffectFrame f(c, dst, fs);
    const int level = TruncToInt(f.v);
    const int target = f.p[3];
    if (SpeedDrawing()) {
      ClearWork(WorkSurface(), f.w, f.h);
      if (DDSURFACEDATA* work = FrameToWork(f, false))
        DDBltColorBlend(dst, f.x, f.y, f.w, f.h, work, 0, 0, 1, g_CurPalette, g_MixTable, target, level, f.Pair());
    } else {
      DDSURFACEDATA* src = fs.m_lpEffect;
      int sx = fs.m_nSrcX, sy = fs.m_nSrcY;
      if (f.scaled || f.colour) {
        src = f.scaled ? FrameToWork(f) : CopyFrameWithColour(f);
        sx = sy = 0;
      }
      if (src) DDBltColorBlend(dst, f.x, f.y, f.w, f.h, src, sx, sy, 1, g_CurPalette, g_MixTable, target, level, nullptr);
    }
  }
  return Finish(c, paused);
}

// Half transparent while the visible flag is 0, hidden while it is 1; so the
// character starts translucent.
int DrawEffectTranslucent(cChara& c, DDSURFACEDATA* dst, const cFrameSource& fs, int paused, int draw) {
  if (draw && c.m_CharaEffect.m_nWorkB == 0) {
    const EffectFrame f(c, dst, fs);
    DDSURFACEDATA* src = fs.m_lpEffect;
    int sx = fs.m_nSrcX, sy = fs.m_nSrcY;
    if (SpeedDrawing()) {
      BatchBracket batch;
      ClearWork(WorkSurface(), f.w, f.h);
      src = FrameToWork(f);
      sx = sy = 0;
    } else if (f.scaled || (D3D() && f.colour)) {
      src = f.scaled ? FrameToWork(f) : CopyFrameWithColour(f);
      sx = sy = 0;
    }
    if (src) DDBltTranslucentHalf(dst, f.x, f.y, f.w, f.h, src, sx, sy, 1, g_MixTable);
  }
  StepBlinkCounter(c, paused);
  return Finish(c, paused);
}

int DrawEffectMosaic(cChara& c, DDSURFACEDATA* dst, const cFrameSource& fs, int paused, int draw) {
  if (draw) {
    const EffectFrame f(c, dst, fs);
    const int size = TruncToInt(f.v);
    auto mosaic = [&](DDSURFACEDATA* work) {
      return Compose(f, 2 * f.w, 2 * f.h, f.w, f.h, f.x, f.y, [&](DDSURFACEDATA* comp) {
        DDBltMosaic(comp, 0, 0, f.w, f.h, size, work, 0, 0, 1, nullptr);
      });
    };
    if (SpeedDrawing()) {
      if (DDSURFACEDATA* work = FrameToWork(f, false))
        DDBltMosaic(dst, f.x, f.y, f.w, f.h, size, work, 0, 0, 1, f.Pair());
    } else if (f.scaled) {
      const bool composes = D3D() && (f.colour || CanReadRenderTarget());
      if (DDSURFACEDATA* work = FrameToWork(f, !composes)) {
        if (!composes || !mosaic(work)) DDBltMosaic(dst, f.x, f.y, f.w, f.h, size, work, 0, 0, 1, nullptr);
      }
    } else if (!D3D()) {
      if (fs.m_lpEffect) DDBltMosaic(dst, f.x, f.y, f.w, f.h, size, fs.m_lpEffect, fs.m_nSrcX, fs.m_nSrcY, 1, nullptr);
    } else if (DDSURFACEDATA* work = CopyFrameWithColour(f, false)) {
      if (!mosaic(work)) DDBltMosaic(dst, f.x, f.y, f.w, f.h, size, work, 0, 0, 1, f.Pair());
    }
  }
  return Finish(c, paused);
}

int DrawEffectBlur(cChara& c, DDSURFACEDATA* dst, const cFrameSource& fs, int paused, int draw) {
  if (draw) {
    const EffectFrame f(c, dst, fs);
    const int s = TruncToInt(f.v);
    auto blur = [&](DDSURFACEDATA* work) {
      return Compose(f, 2 * f.w, 2 * f.h, f.w, f.h, f.x, f.y, [&](DDSURFACEDATA* comp) {
        DDBltBlur(comp, 0, 0, f.w, f.h, s, s, work, 0, 0, 1, nullptr);
      });
    };
    // At 256 colours the blur is a blend toward colour 31.
    auto blend = [&](DDSURFACEDATA* src, int sx, int sy) {
      DDBltColorBlend(dst, f.x, f.y, f.w, f.h, src, sx, sy, 1, g_CurPalette, g_MixTable, 31, s, nullptr);
    };
    if (SpeedDrawing()) {
      if (DDSURFACEDATA* work = FrameToWork(f, false)) DDBltBlur(dst, f.x, f.y, f.w, f.h, s, s, work, 0, 0, 1, f.Pair());
    } else if (f.scaled) {
      const bool composes = g_nBpp != 8 && D3D() && (f.colour || CanReadRenderTarget());
      if (DDSURFACEDATA* work = FrameToWork(f, !composes)) {
        if (g_nBpp == 8) blend(work, 0, 0);
        else if (!composes || !blur(work)) DDBltBlur(dst, f.x, f.y, f.w, f.h, s, s, work, 0, 0, 1, nullptr);
      }
    } else if (g_nBpp == 8) {
      if (fs.m_lpEffect) blend(fs.m_lpEffect, fs.m_nSrcX, fs.m_nSrcY);
    } else if (!D3D()) {
      if (fs.m_lpEffect) DDBltBlur(dst, f.x, f.y, f.w, f.h, s, s, fs.m_lpEffect, fs.m_nSrcX, fs.m_nSrcY, 1, nullptr);
    } else if (DDSURFACEDATA* work = CopyFrameWithColour(f, false)) {
      if (!blur(work)) DDBltBlur(dst, f.x, f.y, f.w, f.h, s, s, work, 0, 0, 1, f.Pair());
    }
  }
  return Finish(c, paused);
}

}  // namespace

const CharaEffectDrawer CharaEffectDrawers[17] = {
    DrawEffectPlain,     DrawEffectBurst,   DrawEffectSplitH,      DrawEffectSplitV,    DrawEffectWaveH,
    DrawEffectWaveV,     DrawEffectBlink,   DrawEffectRotateA,     DrawEffectRotateB,   DrawEffectRotateDepth,
    DrawEffectCircle,    DrawEffectEnlarge, DrawEffectLens,        DrawEffectColour,    DrawEffectTranslucent,
    DrawEffectMosaic,    DrawEffectBlur,
};
