// Drawing effects and screen fades of the drawing layer.
#include "media/draw_effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "data/log.h"
#include "data/record.h"
#include "media/batch.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "media/pixel_lock.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Fade angles in degrees, one pair per back end.
struct FadeState {
  // Fade-out angles run from 90 down to 0, and fade-in angles from 0 up to 90. Each back end keeps
  // its own progress; DDResetFadeState restores these starting values.
  double outD3D = 90, inD3D = 0;
  double outDD = 90, inDD = 0;
};
FadeState g_fade;

// A pre-transformed vertex layout matching kFadeFvf: position with rhw, diffuse colour and one
// texture coordinate. The static_assert pins its size to 28 bytes, the stride given to
// SetStreamSource.
struct FadeVertex {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float u, v;
};
static_assert(sizeof(FadeVertex) == 28);
constexpr DWORD kFadeFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Keeps a palette index within 0-255.
int ClampEntry(int i) { return std::clamp(i, 0, 255); }

// Direct3D: a quad over the whole back buffer in the colour with alpha
// 255 - a.  False when the scene or the render target could not be set.
bool DrawFadeQuad(int a, int red, int green, int blue) {
  DDSURFACEDATA* sd = &BackBuffer;
  // The back buffer may be swapped for the surface DDRedirectBackBuffer chooses, so the quad
  // covers whichever surface that is.
  DDRedirectBackBuffer(&sd);
  if (!sd->lpDT) return false;
  if (!DDBeginScene() || !DDSetRenderTarget(0, sd)) return false;
  const D3DCOLOR color = D3DCOLOR_ARGB(static_cast<DWORD>(255 - a), static_cast<DWORD>(red), static_cast<DWORD>(green),
                                       static_cast<DWORD>(blue));
  // The quad edges sit half a pixel up and left, following the Direct3D 9 rule that lines pixel
  // centres up with screen coordinates.
  const float x0 = -0.5f, y0 = -0.5f;
  const float x1 = static_cast<float>(sd->nWidth) - 0.5f, y1 = static_cast<float>(sd->nHeight) - 0.5f;
  const FadeVertex q[4] = {{x0, y0, 0, 1, color, 0, 0},
                           {x0, y1, 0, 1, color, 0, 0},
                           {x1, y0, 0, 1, color, 0, 0},
                           {x1, y1, 0, 1, color, 0, 0}};
  void* p = nullptr;
  IDirect3DVertexBuffer9* vb = sd->lpDT->lpVB;
  // If there is no vertex buffer or it fails to lock, nothing is drawn but the call still returns
  // true.
  if (vb && SUCCEEDED(vb->Lock(0, sizeof(q), &p, 0))) {
    std::memcpy(p, q, sizeof(q));
    vb->Unlock();
    // With no texture bound and both stages selecting the diffuse colour, the quad is a flat
    // colour carrying alpha 255 - a.
    lpDevice->SetTexture(0, nullptr);
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    lpDevice->SetStreamSource(0, vb, 0, sizeof(FadeVertex));
    lpDevice->SetFVF(kFadeFvf);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  }
  // Restores the context's render target so later drawing goes where it went before the fade.
  if (lpDTCon->lpTargetSD) DDSetRenderTarget(0, lpDTCon->lpTargetSD);
  return true;
}

// One fade step at `angle`; false when Direct3D could not draw.
bool DrawFade(double angle, bool atStart, PALETTEENTRY* palOut, int first, int last, int red, int green, int blue,
              const PALETTEENTRY* srcPal) {
  // s runs from 0 at angle 0 (only the fade colour) to 1 at angle 90 (only the picture). Under
  // Direct3D, angle 30 gives s = 0.5, a = 127 and quad alpha 128.
  const double s = std::sin(angle * kPi / 180.0);
  if (lpDTCon) return DrawFadeQuad(static_cast<int>(s * 255), red, green, blue);
  // On the first step of a non-palette fade, the back buffer is copied into FadeSD. Every later
  // step then blends from that unfaded copy rather than from the previous step's output.
  if (atStart && g_nBpp != 8) DDBlt(&FadeSD, 0, 0, BackBuffer.nWidth, BackBuffer.nHeight, &BackBuffer, 0, 0, 0);
  // level runs from 0 to 256; at angle 90 the truncated value is 256, meaning all picture.
  const int level = static_cast<int>(s * 256);
  if (g_nBpp == 8) {
    DDBlendPalette(palOut, first, last, level, red, green, blue, srcPal);
    const int f = ClampEntry(first), l = ClampEntry(last);
    // Only the clamped range first..last is uploaded, l - f + 1 entries starting at palOut + f.
    if (lpDDPalette && palOut && l >= f) lpDDPalette->SetEntries(0, static_cast<DWORD>(f), static_cast<DWORD>(l - f + 1), palOut + f);
  } else if (g_nBpp == 16 || g_nBpp == 24 || g_nBpp == 32) {
    DDFade_UnPal(&BackBuffer, level, red, green, blue, &FadeSD);
  }
  return true;
}

// Components of a 16-bit pixel in a format.
struct Rgb {
  int r, g, b;
};
// Returns raw field values, not values widened to 0-255.
Rgb Unpack16(WORD p, const PIXELFORMATDATA& pf) {
  return Rgb{static_cast<int>((p >> pf.nRShift) & pf.nRMax), static_cast<int>((p >> pf.nGShift) & pf.nGMax),
             static_cast<int>((p >> pf.nBShift) & pf.nBMax)};
}

}  // namespace

void DDResetFadeState() { g_fade = FadeState{}; }

// ---- boxes and numbers ---------------------------------------------------------------

void DDDrawFrame(DDSURFACEDATA* target, int x, int y, int w, int h, int t, int palColor) {
  // Four bands of thickness t are drawn inside the rectangle, top, bottom, left and right, so the
  // corners are filled twice. The fills are grouped into one batch.
  const DWORD c = static_cast<DWORD>(palColor);
  DDBeginFillBatch();
  DDFillRect(target, x, y, w, t, c);
  DDFillRect(target, x, y + h - t, w, t, c);
  DDFillRect(target, x, y, t, h, c);
  DDFillRect(target, x + w - t, y, t, h, c);
  DDEndFillBatch();
}

// The picture is blitted with colour key 1, then the frame is drawn outside the rectangle. A 100 x
// 50 box with t = 2 gets a 104 x 54 frame at (x - 2, y - 2).
void DDDrawBox(DDSURFACEDATA* target, int x, int y, int w, int h, DDSURFACEDATA* picture, int t, int palColor) {
  if (picture) DDBlt(target, x, y, w, h, picture, 0, 0, 1);
  DDDrawFrame(target, x - t, y - t, w + 2 * t, h + 2 * t, t, palColor);
}

void DDDrawNumber(DDSURFACEDATA* target, int x, int y, int digitWidth, int digitHeight, DDSURFACEDATA* strip,
                  int stripX, int stripY, int colorKey, int value, int fieldWidth, int centre) {
  // Negative values draw nothing. Digits are gathered least significant first; ten slots cover any
  // non-negative int.
  if (value < 0) return;
  int digits[10];
  int count = 0;
  unsigned v = static_cast<unsigned>(value);
  do {
    digits[count++] = static_cast<int>(v % 10);
    v /= 10;
  } while (v != 0 && count < 10);
  // A value shorter than the field is shifted right by the missing digits' width, halved when
  // centred. For example, 42 in a field of 5 with 8-pixel digits shifts 24, or 12 when centred.
  // Longer values start at x.
  int o = 0;
  if (count < fieldWidth) {
    o = (fieldWidth - count) * digitWidth;
    if (centre) o /= 2;
  }
  int dx = x + o;
  for (int i = count - 1; i >= 0; --i) {
    // Digit d is cut from the strip at stripX + d * digitWidth, so the strip must hold 0 through 9
    // side by side.
    DDBlt(target, dx, y, digitWidth, digitHeight, strip, stripX + digitWidth * digits[i], stripY, colorKey);
    dx += digitWidth;
  }
}

// ---- strip effects -----------------------------------------------------------------------

void DDBltWave(DDSURFACEDATA* target, int x, int y, int w, int h, int waves, double amplitude, double phase,
               int stripSize, DDSURFACEDATA* src, int sx, int sy, int colorKey, int horizontal) {
  // A non-positive strip size or an empty area draws nothing.
  if (stripSize <= 0 || w <= 0 || h <= 0) return;
  DDBeginBatch(0);
  // Each strip advances s by 360 / w * n degrees, so s reaches 360 at the last strip. The offset
  // is sin((phase + s) * waves * pi / 180) * amplitude, truncated toward zero. For w = 320 and n =
  // 8, forty strips step s by 9 degrees, starting at 9 rather than 0.
  const double k = waves * kPi / 180.0;
  double s = 0;
  const int n = stripSize;
  if (horizontal) {
    // Horizontally, each column strip is moved up or down; otherwise, each row strip is moved left
    // or right. The last strip may be narrower than n.
    for (int i = 0; i < w; i += n) {
      const int cw = std::min(n, w - i);
      s += (360.0 / w) * n;
      const int offset = static_cast<int>(std::sin((phase + s) * k) * amplitude);
      DDBlt(target, x + i, y + offset, cw, h, src, sx + i, sy, colorKey);
    }
  } else {
    for (int i = 0; i < h; i += n) {
      const int ch = std::min(n, h - i);
      s += (360.0 / h) * n;
      const int offset = static_cast<int>(std::sin((phase + s) * k) * amplitude);
      DDBlt(target, x + offset, y + i, w, ch, src, sx, sy + i, colorKey);
    }
  }
  DDEndBatch();
}

void DDBltSplit(DDSURFACEDATA* target, int x, int y, int w, int h, int n, int shift, DDSURFACEDATA* src, int sx,
                int sy, int colorKey, int horizontal) {
  // With no strip size, the source is drawn plainly.
  if (n <= 0) {
    DDBlt(target, x, y, w, h, src, sx, sy, colorKey);
    return;
  }
  DDBeginBatch(0);
  // There are (w or h) / n whole strips, and leftover pixels are not drawn; w = 100 with n = 30
  // gives 3 strips and drops 10 columns. Even strips move +shift across the strip axis, and odd
  // strips move -shift.
  const int k = (horizontal ? w : h) / n;
  for (int pass = 1; pass >= 0; --pass) {  // odd strips first, then even ones
    for (int i = pass; i < k; i += 2) {
      const int d = (i % 2 == 0) ? shift : -shift;
      if (horizontal)
        DDBlt(target, x + i * n, y + d, n, h, src, sx + i * n, sy, colorKey);
      else
        DDBlt(target, x + d, y + i * n, w, n, src, sx, sy + i * n, colorKey);
    }
  }
  DDEndBatch();
}

void DDBltQuarters(DDSURFACEDATA* target, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int spread,
                   int colorKey) {
  // Halves are w >> 1 and h >> 1, so an odd size leaves its last column or row undrawn. Each
  // quarter moves diagonally outward by `spread`.
  const int hw = w >> 1, hh = h >> 1;
  DDBeginBatch(0);
  DDBlt(target, x - spread, y - spread, hw, hh, src, sx, sy, colorKey);
  DDBlt(target, x + hw + spread, y - spread, hw, hh, src, sx + hw, sy, colorKey);
  DDBlt(target, x - spread, y + hh + spread, hw, hh, src, sx, sy + hh, colorKey);
  DDBlt(target, x + hw + spread, y + hh + spread, hw, hh, src, sx + hw, sy + hh, colorKey);
  DDEndBatch();
}

void DDBltFlip(DDSURFACEDATA* target, int x, int y, int w, int h, DDSURFACEDATA* a, int ax, int ay, DDSURFACEDATA* b,
               int bx, int by, int srcWidth, int srcHeight, int flags, int time, int mode) {
  // Mode 0 narrows the picture horizontally and mode 1 vertically; any other mode draws nothing.
  if (mode != 0 && mode != 1) return;
  const int size = mode == 0 ? w : h;
  const int u = size >> 1;
  // A picture narrower than two pixels has nothing to turn.
  if (u <= 0 || time < 0) return;
  // v is a triangle wave over 2u steps that trims v pixels from each side. The picture switches
  // when the drawn span is narrowest. For size 10 (u = 5), times 0-4 draw a with v 0 to 4, times
  // 5-14 draw b with v 4 to 0 to 4, and time 15 returns to a.
  const int v = ((time / u) % 2 == 0) ? time % u : u - (time % u) - 1;
  const bool useB = ((time + u) / size) % 2 == 1;
  DDSURFACEDATA* pic = useB ? b : a;
  const int px = useB ? bx : ax, py = useB ? by : ay;
  if (mode == 0)
    DDBltEx(target, x + v, y, w - 2 * v, h, pic, px, py, srcWidth, srcHeight, flags);
  else
    DDBltEx(target, x, y + v, w, h - 2 * v, pic, px, py, srcWidth, srcHeight, flags);
}

void DDBltCircle(DDSURFACEDATA* target, int cx, int cy, int limitW, int limitH, int r, int step, DDSURFACEDATA* src,
                 int scx, int scy, int colorKey) {
  // Draws a disc of radius r around (scx, scy) of the source at (cx, cy), one horizontal span per
  // row or band.
  if (r <= 0 || step <= 0 || !src) return;
  const int clipL = scx - limitW;
  const int clipR = std::min(scx + limitW, src->nWidth);
  // Half-width of row i is floor(sqrt(r*r - i*i)), lowered by one at row 0 so a span stays within
  // 2r; r = 5, i = 3 gives 4. Spans are clipped to within limitW of scx and to the source width.
  auto chord = [r](int i) {
    const double d = static_cast<double>(r) * r - static_cast<double>(i) * i;
    int c = d > 0 ? static_cast<int>(std::sqrt(d)) : 0;
    if (c == r) --c;
    return c;
  };
  auto span = [&](int rowTop, int rows, int c) {
    const int left = std::max(scx - c, clipL), right = std::min(scx + c, clipR);
    if (right <= left || rows <= 0) return;
    const int tx = cx + (left - scx);
    // Both back ends draw the same 1:1 rectangle; Direct3D goes through DDBltEx with an explicit
    // source size.
    if (lpDTCon)
      DDBltEx(target, tx, cy + rowTop, right - left, rows, src, left, scy + rowTop, right - left, rows, colorKey);
    else
      DDBlt(target, tx, cy + rowTop, right - left, rows, src, left, scy + rowTop, colorKey);
  };
  DDBeginBatch(0);
  if (step == 1) {
    // Rows run from r - 1 down to -r, limited to -limitH < i < limitH.
    for (int i = r - 1; i >= -r && i > -limitH; --i) {
      if (i >= limitH) continue;
      span(i, 1, chord(i));
    }
  } else {
    // Bands of `step` rows use the chord at the band's middle row and are clipped to the height
    // limit. With r = 10 and step = 4, the first band covers rows 6 to 9 with chord(8) = 6.
    for (int i = r - step; i >= -r && i + step > -limitH; i -= step) {
      const int top = std::max(i, -limitH + 1), bottom = std::min(i + step, limitH);
      span(top, bottom - top, chord(i + (step >> 1)));
    }
  }
  DDEndBatch();
}

// ---- fades -----------------------------------------------------------------------------------

bool DDFadeOut(PALETTEENTRY* palOut, int first, int last, int red, int green, int blue, double step,
               const PALETTEENTRY* srcPal, int finishNow) {
  // Call once per frame: each call draws the current angle, then lowers it by `step`. The call
  // that draws angle 0 returns true and rearms the fade at 90; step 30 gives angles 90, 60, 30 and
  // 0, so true comes on the fourth call. finishNow jumps straight to that last call. A Direct3D
  // draw failure returns false without advancing.
  double& angle = lpDTCon ? g_fade.outD3D : g_fade.outDD;
  if (finishNow) angle = 0;
  if (!DrawFade(angle, angle == 90, palOut, first, last, red, green, blue, srcPal)) return false;
  if (angle > 0) {
    angle = std::max(0.0, angle - step);
    return false;
  }
  angle = 90;
  return true;
}

bool DDFadeIn(PALETTEENTRY* palOut, int first, int last, int red, int green, int blue, double step,
              const PALETTEENTRY* srcPal, int finishNow) {
  // The mirror of DDFadeOut: angles rise from 0, the call that draws 90 returns true and rearms
  // the fade at 0, and the FadeSD copy is taken at angle 0.
  double& angle = lpDTCon ? g_fade.inD3D : g_fade.inDD;
  if (finishNow) angle = 90;
  if (!DrawFade(angle, angle == 0, palOut, first, last, red, green, blue, srcPal)) return false;
  if (angle < 90) {
    angle = std::min(90.0, angle + step);
    return false;
  }
  angle = 0;
  return true;
}

void DDBlendPalette(PALETTEENTRY* palOut, int first, int last, int level, int red, int green, int blue,
                    const PALETTEENTRY* srcPal) {
  // level is the source's weight out of 256, and the fade colour gets the rest. Level 256 copies
  // the source and 0 gives the colour; source red 200 with colour 0 at level 128 gives 100. first
  // > last changes nothing.
  if (!palOut || !srcPal) return;
  first = ClampEntry(first);
  last = ClampEntry(last);
  for (int i = first; i <= last; ++i) {
    const PALETTEENTRY s = srcPal[i];
    auto mix = [level](int src, int col) { return static_cast<BYTE>((src * level + col * (256 - level)) >> 8); };
    palOut[i].peRed = mix(s.peRed, red);
    palOut[i].peGreen = mix(s.peGreen, green);
    palOut[i].peBlue = mix(s.peBlue, blue);
    palOut[i].peFlags = 1;
  }
}

int DDFade_UnPal(DDSURFACEDATA* target, int level, int red, int green, int blue, DDSURFACEDATA* src) {
  // Under DirectDraw it returns 0 only on a null surface or a failed lock. Unlike or unsupported
  // depths return 1 with nothing drawn.
  if (lpDTCon) {
    ErrorLog("D3DではDDFade_UnPalは未対応");
    return 1;
  }
  if (!target || !src) return 0;
  DDPixelLock tl(target);
  if (!tl.Locked()) return 0;
  DDPixelLock sl(src);
  if (!sl.Locked()) return 0;
  // Only pixels both surfaces have are blended.
  const int w = std::min(target->nWidth, src->nWidth), h = std::min(target->nHeight, src->nHeight);
  auto mix = [level](int colour, int s) { return (colour * (256 - level) + level * s) >> 8; };
  // At 32 bits, the blue, green and red bytes are blended and the fourth byte is left untouched.
  if (tl.nBitsPerPixel == 32 && sl.nBitsPerPixel == 32) {
    for (int y = 0; y < h; ++y) {
      BYTE* d = tl.bits + static_cast<ptrdiff_t>(y) * tl.nPitch;
      const BYTE* s = sl.bits + static_cast<ptrdiff_t>(y) * sl.nPitch;
      for (int x = 0; x < w; ++x) {
        d[x * 4 + 0] = static_cast<BYTE>(mix(blue, s[x * 4 + 0]));
        d[x * 4 + 1] = static_cast<BYTE>(mix(green, s[x * 4 + 1]));
        d[x * 4 + 2] = static_cast<BYTE>(mix(red, s[x * 4 + 2]));
      }
    }
  } else if (tl.nBitsPerPixel == 16 && sl.nBitsPerPixel == 16) {
    // Both surfaces are read with g_pfSurface. Fields are widened to 0-255, blended, then narrowed
    // by v * max / 255. A 5-bit 31 becomes 255, blends with 0 at level 128 to 127, and narrows to
    // 15. The written pixel holds only the three colour fields.
    const PIXELFORMATDATA& pf = g_pfSurface;
    auto up = [](int v, int max) { return max > 0 ? v * 255 / max : 0; };
    auto down = [](int v, int max) { return v * max / 255; };
    for (int y = 0; y < h; ++y) {
      WORD* d = reinterpret_cast<WORD*>(tl.bits + static_cast<ptrdiff_t>(y) * tl.nPitch);
      const WORD* s = reinterpret_cast<const WORD*>(sl.bits + static_cast<ptrdiff_t>(y) * sl.nPitch);
      for (int x = 0; x < w; ++x) {
        const Rgb c = Unpack16(s[x], pf);
        const int r = down(mix(red, up(c.r, pf.nRMax)), pf.nRMax);
        const int g = down(mix(green, up(c.g, pf.nGMax)), pf.nGMax);
        const int b = down(mix(blue, up(c.b, pf.nBMax)), pf.nBMax);
        d[x] = static_cast<WORD>((r << pf.nRShift) | (g << pf.nGShift) | (b << pf.nBShift));
      }
    }
  }
  return 1;
}

void DDRotatePalette(PALETTEENTRY* palOut, int first, int last, int count, int mode, const PALETTEENTRY* srcPal) {
  if (g_nBpp != 8 && g_nBpp != 16 && g_nBpp != 32) return;
  if (!palOut || !srcPal) return;
  // The whole 256-entry source is copied first; memmove allows palOut and srcPal to overlap. An
  // empty range, a count of zero or less, or a mode other than 0 or 1 leaves that copy unrotated.
  if (palOut != srcPal) std::memmove(palOut, srcPal, sizeof(PALETTEENTRY) * 256);
  first = ClampEntry(first);
  last = ClampEntry(last);
  const int n = last - first + 1;
  if (n <= 0 || count <= 0) return;
  // Mode 0 moves entries toward higher indices, so ABCD by 1 becomes DABC; mode 1 moves them
  // toward lower indices. Counts wrap modulo the range length.
  const int c = count % n;
  if (mode == 0)
    std::rotate(palOut + first, palOut + last + 1 - c, palOut + last + 1);
  else if (mode == 1)
    std::rotate(palOut + first, palOut + first + c, palOut + last + 1);
}

// Returns 1 in every case. The position and size arguments are ignored, and the whole surface is
// recoloured.
int DDChangeColor(DDSURFACEDATA* target, int, int, int, int, int alpha, BYTE red, BYTE green, BYTE blue) {
  if (!lpDTCon) {
    ErrorLog(
        "DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int nHeight,int nAlpha,BYTE bRed,BYTE "
        "bGreen,BYTE bBlue) は未対応");
    return 1;
  }
  if (!target) return 1;
  DDSURFACEDATA* sd = target;
  DDResolveAlias(&sd);
  DDRedirectBackBuffer(&sd);
  if (!sd->lpDT) return 1;
  // The surface's texels modulated by the colour, then blended over the
  // surface itself; worked on the pixels so that nothing samples the render
  // target while it is written.
  const D3DFORMAT fmt = sd->lpDT->Desc.Format;
  DDPixelLock lock(sd);
  if (!lock.Locked()) return 1;
  // sa is the texel alpha scaled by 255 - alpha. Each channel is tinted as d * colour / 255, then
  // blended over d with weight sa. For red 200, bRed 128, texel alpha 255 and alpha 0, the tint is
  // 100 and the result is 100.
  const int diffuseA = 255 - std::clamp(alpha, 0, 255);
  for (int y = 0; y < sd->nHeight; ++y) {
    BYTE* row = lock.bits + static_cast<ptrdiff_t>(y) * lock.nPitch;
    for (int x = 0; x < sd->nWidth; ++x) {
      DWORD raw = 0;
      // Only 2- and 4-byte pixels are converted, through the surface's format; other sizes are
      // skipped.
      if (lock.nBytesPerPixel == 4)
        raw = reinterpret_cast<DWORD*>(row)[x];
      else if (lock.nBytesPerPixel == 2)
        raw = reinterpret_cast<WORD*>(row)[x];
      else
        continue;
      const D3DCOLOR d = GfxUnpackColor(fmt, raw);
      const int da = static_cast<int>(d >> 24), dr = static_cast<int>((d >> 16) & 0xFF);
      const int dg = static_cast<int>((d >> 8) & 0xFF), db = static_cast<int>(d & 0xFF);
      const int sa = (da * diffuseA + 127) / 255;
      auto blend = [sa](int s, int dst) { return (s * sa + dst * (255 - sa) + 127) / 255; };
      const int outR = blend((dr * red + 127) / 255, dr), outG = blend((dg * green + 127) / 255, dg);
      const int outB = blend((db * blue + 127) / 255, db), outA = blend(sa, da);
      const DWORD v = GfxPackColor(fmt, D3DCOLOR_ARGB(static_cast<DWORD>(outA), static_cast<DWORD>(outR),
                                                      static_cast<DWORD>(outG), static_cast<DWORD>(outB)));
      if (lock.nBytesPerPixel == 4)
        reinterpret_cast<DWORD*>(row)[x] = v;
      else
        reinterpret_cast<WORD*>(row)[x] = static_cast<WORD>(v);
    }
  }
  return 1;
}
