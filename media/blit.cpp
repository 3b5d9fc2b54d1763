// Scenes, render targets, blits and fills of the drawing layer.
#include "media/blit.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "data/log.h"
#include "data/record.h"
#include "media/batch.h"
#include "media/dd_palette.h"
#include "media/dd_state.h"
#include "media/pixel_lock.h"
#include "media/quad.h"

namespace {

// Routes every blit and fill of the drawing layer to one of three back ends: DirectDraw surface
// blits when no Direct3D context exists, device-drawn textured quads when the destination is a
// render target and the source is not in system memory, and a locked per-pixel copy otherwise.
// DDBltEx first folds a mirrored alias into a negative source size, then resolves aliases,
// redirects BackBuffer to VirBackBuffer and clips with DDClipBlt. Device draws open a scene
// lazily, switch the render target to the destination and switch back to the context's current
// target afterwards. A batch in progress takes blits, and deferred fills take fills, instead of
// drawing. The blit colour and texture operations kept in the context are read by each quad blit,
// and the WithStates wrappers set and reset them around one blit.
void ResolveD3D(DDSURFACEDATA** sd) {
  DDResolveAlias(sd);
  DDRedirectBackBuffer(sd);
}

// A null record, or one without Direct3D data, counts as not a render target.
bool IsRenderTarget(const DDSURFACEDATA* sd) { return sd && sd->lpDT && sd->lpDT->bRenderTarget; }

// Converts 8-bit components to a 16-bit pixel of a format.
DWORD Pack16(const PIXELFORMATDATA& pf, int r, int g, int b, int a) {
  // Each component is scaled to its field maximum by integer division. With the 16 bpp A1R5G5B5
  // format (maxima 31, alpha 1), r = 200 gives 200*31/255 = 24, and only a = 255 sets the alpha
  // bit. A format with nAlpha 0 gets no alpha field at all.
  return (static_cast<DWORD>(r * pf.nRMax / 255) << pf.nRShift) | (static_cast<DWORD>(g * pf.nGMax / 255) << pf.nGShift) |
         (static_cast<DWORD>(b * pf.nBMax / 255) << pf.nBShift) |
         (pf.nAlpha ? (static_cast<DWORD>(a * pf.nAlpha / 255) << pf.nAShift) : 0);
}

// The pixel path of the general blit: every pixel checked against both surfaces.
void PixelBlt(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
              int colorKey) {
  // Both surfaces stay locked for the whole copy. Pitches are taken in pixels so the indexing
  // below counts WORD or DWORD units.
  DDPixelLock dl(dst);
  if (!dl.Locked()) return;
  DDPixelLock sl(src);
  if (!sl.Locked()) return;
  const int dp = dl.PitchPixels(), spx = sl.PitchPixels();
  const int dwid = dst->nWidth, dhei = dst->nHeight, swid = src->nWidth, shei = src->nHeight;
  const bool bits16 = g_nBpp == 16;
  // Only a full-screen back buffer at 16 bpp needs pixels moved from the surface format to the
  // back-buffer format; any other 16-bit destination takes the source bits unchanged.
  const bool repack = bits16 && DDIsFullScreenBackBuffer(dst);
  auto copy = [&](int tx, int ty, int fx, int fy) {
    // Each pixel is checked against both surfaces, so a rectangle lying partly outside either one
    // copies only the overlap; no earlier clipping is assumed.
    if (tx < 0 || ty < 0 || tx >= dwid || ty >= dhei || fx < 0 || fy < 0 || fx >= swid || fy >= shei) return;
    if (bits16) {
      const WORD* s = reinterpret_cast<const WORD*>(sl.bits);
      WORD* d = reinterpret_cast<WORD*>(dl.bits);
      WORD p = s[static_cast<size_t>(fy) * spx + fx];
      // With colour keying, a 16-bit pixel whose bits under mask 0xA000 are both clear is left
      // out.
      if (colorKey == 1 && (p & 0xA000) == 0) return;
      if (repack) {
        const int r = (p >> g_pfSurface.nRShift) & g_pfSurface.nRMax;
        const int g = (p >> g_pfSurface.nGShift) & g_pfSurface.nGMax;
        const int b = (p >> g_pfSurface.nBShift) & g_pfSurface.nBMax;
        // Green is doubled because the surface green field has maximum 31 and the R5G6B5
        // back-buffer green has maximum 63, so 31 becomes 62.
        p = static_cast<WORD>((r << g_pfBackBuffer.nRShift) | ((g * 2) << g_pfBackBuffer.nGShift) |
                              (b << g_pfBackBuffer.nBShift));
      }
      d[static_cast<size_t>(ty) * dp + tx] = p;
    } else {
      const DWORD* s = reinterpret_cast<const DWORD*>(sl.bits);
      DWORD* d = reinterpret_cast<DWORD*>(dl.bits);
      const DWORD p = s[static_cast<size_t>(fy) * spx + fx];
      // At 32 bpp, keying leaves out pixels whose top (alpha) byte is zero.
      if (colorKey == 1 && (p >> 24) == 0) return;
      d[static_cast<size_t>(ty) * dp + tx] = p;
    }
  };
  // Equal sizes copy one to one; differing sizes sample the nearest source pixel below.
  if (sw == dw && sh == dh) {
    for (int i = 0; i < dh; ++i)
      for (int j = 0; j < dw; ++j) copy(dx + j, dy + i, sx + j, sy + i);
  } else {
    if (dw == 0 || dh == 0) return;
    // The ratios map destination indices to source offsets by truncation. For sw = 32 and dw = 64,
    // rx = 0.5, so destination columns 0 and 1 both read source column sx.
    const float rx = static_cast<float>(sw) / static_cast<float>(dw);
    const float ry = static_cast<float>(sh) / static_cast<float>(dh);
    for (int i = 0; i < dh; ++i) {
      const int oy = static_cast<int>(static_cast<float>(i) * ry);
      int fy;
      if (sh > 0) {
        if (oy < 0 || oy >= sh) continue;
        fy = sy + oy;
      } else {
        // A negative height reads rows upward from just above sy. For sh = -16 and dh = 16, ry =
        // -1: i = 0 gives oy = 0 and row sy-1, and i = 1 gives row sy-2. The test keeps oy within
        // the |sh| rows.
        if (!(sh < oy && oy <= 0)) continue;
        fy = sy + oy - 1;
      }
      for (int j = 0; j < dw; ++j) {
        const int ox = static_cast<int>(static_cast<float>(j) * rx);
        int fx;
        if (sw > 0) {
          if (ox < 0 || ox >= sw) continue;
          fx = sx + ox;
        } else {
          if (!(sw < ox && ox <= 0)) continue;
          fx = sx + ox - 1;
        }
        copy(dx + j, dy + i, fx, fy);
      }
    }
  }
  // The source lock is released before the destination lock, the reverse of the order they were
  // taken.
  sl.Release();
  dl.Release();
}

}  // namespace

D3DCOLOR DDTransmitClearColor() {
  if (!lpDTCon) return 0;
  const D3DCOLOR c = lpDTCon->dwTransmitColor;
  // Only 16 bpp needs widening; at other depths the stored colour is already full ARGB.
  if (g_nBpp != 16) return c;
  // At 16 bpp the colour's components are held in the 5-bit ranges of the
  // surface format; the clear takes them widened to 8 bits.
  auto widen = [](DWORD v) { return static_cast<DWORD>(((v & 31) << 3) | ((v & 31) >> 2)); };
  // Each 5-bit field widens by copying its top bits into the low bits, so 31 gives 248|7 = 255 and
  // 16 gives 128|4 = 132. The alpha is forced opaque.
  return 0xFF000000u | (widen(c >> 16) << 16) | (widen(c >> 8) << 8) | widen(c);
}

// At 16 bpp, the stored 16-bit value for a BackBuffer or texture target is expanded through the
// A1R5G5B5 format. At other depths, the stored ARGB value is returned as is.
D3DCOLOR DDTransparentClearColor(const DDSURFACEDATA* target) {
  if (!lpDTCon) return 0;
  const bool back = target == &BackBuffer;
  if (g_nBpp == 16) {
    const WORD w = back ? lpDTCon->wTransmitBack_16 : lpDTCon->wTransmit_16;
    return GfxUnpackColor(D3DFMT_A1R5G5B5, w);
  }
  return back ? lpDTCon->dwTransmitColor : lpDTCon->dwTransparent;
}

bool DDBeginScene() {
  if (!lpDTCon || !lpDevice) return false;
  // bInScene makes repeated calls within a frame cheap and keeps BeginScene from being called
  // twice; DDEndScene clears it.
  if (lpDTCon->bInScene) return true;
  const HRESULT hr = lpDevice->BeginScene();
  if (FAILED(hr)) {
    ReportLogBothF("BeginScene Err %x", static_cast<unsigned>(hr));
    // On failure the flag stays clear, and every caller draws nothing.
    return false;
  }
  lpDTCon->bInScene = 1;
  return true;
}

void DDEndScene() {
  if (!lpDTCon || !lpDevice) return;
  if (lpDTCon->bInScene) {
    lpDevice->EndScene();
    lpDTCon->bInScene = 0;
  }
}

// The index argument is not used; the target always goes into slot 0.
bool DDSetRenderTarget(int, DDSURFACEDATA* sd) {
  if (!lpDTCon || !lpDevice || !IsRenderTarget(sd)) return false;
  const HRESULT hr = lpDevice->SetRenderTarget(0, sd->lpDT->lpSurface);
  if (FAILED(hr)) {
    ReportLogBothF("SetRenderTarget Err %x (%s)", static_cast<unsigned>(hr), sd->szFile);
    return false;
  }
  return true;
}

bool DDAdjustAliasMirror(DDSURFACEDATA* src, int* sx, int* sy, int* sw, int* sh) {
  if (!lpDTCon || !src || !src->lpAlias) return false;
  const int u = src->nMirrorW, v = src->nMirrorH;
  // A mirrored alias is read backwards by turning the source size negative. With u = 64, a
  // full-width request sx = 0, sw = 64 becomes sx = 64, sw = -64. A narrower one, sx = 10, sw =
  // 20, becomes sx = 54, sw = -20 (columns 53 down to 34). A request wider than u is left alone.
  // The return value says only that an alias was found.
  if (u > 0) {
    if (*sw == u) {
      *sx += u;
      *sw = -u;
    } else if (*sw < u) {
      *sx = *sx + u - 2 * (*sx % u);
      *sw = -*sw;
    }
  }
  if (v > 0) {
    if (*sh == v) {
      *sy += v;
      *sh = -v;
    } else if (*sh < v) {
      *sy = *sy + v - 2 * (*sy % v);
      *sh = -*sh;
    }
  }
  return true;
}

bool DDClipBlt(DDSURFACEDATA* dst, int* dx, int* dy, int* dw, int* dh, DDSURFACEDATA* src, int* sx, int* sy, int* sw,
               int* sh) {
  if (!dst || !src) return false;
  // An empty destination or a zero-sized source is refused before any division below.
  if (*dw <= 0 || *dh <= 0 || *sw == 0 || *sh == 0) return false;
  const int sw0 = *sw, sh0 = *sh;
  // Equal sizes clip source and destination together, keeping the sizes equal. For a source 100
  // wide with sx = -10, sw = dw = 50, dx = 0: dx becomes 10 and the source becomes columns 0 to
  // 40, so 40 columns land at 10.
  if (*sw == *dw && *sh == *dh) {
    // Source columns before the source's left edge do not exist: the
    // destination moves by as many, so the picture stays where it was asked.
    if (*sx < 0) *dx -= *sx;
    if (*sy < 0) *dy -= *sy;
    int left = std::max(*sx, 0), top = std::max(*sy, 0);
    int right = std::min(*sx + *sw, src->nWidth), bottom = std::min(*sy + *sh, src->nHeight);
    // A destination starting left of the edge skips as many source columns. One running past the
    // right edge stops the source where the destination ends.
    if (*dx < 0) {
      left -= *dx;
      *dx = 0;
    } else if (right - left + *dx > dst->nWidth) {
      right = dst->nWidth - *dx + left;
    }
    if (*dy < 0) {
      top -= *dy;
      *dy = 0;
    } else if (bottom - top + *dy > dst->nHeight) {
      bottom = dst->nHeight - *dy + top;
    }
    *sx = left;
    *sy = top;
    *sw = *dw = right - left;
    *sh = *dh = bottom - top;
  } else {
    if (*sw / *dw == 0 && *sw % *dw == 0) return false;
    if (*sh / *dh == 0 && *sh % *dh == 0) return false;
    int left = *sx, right = *sx + *sw, top = *sy, bottom = *sy + *sh;
    const bool d3d = lpDTCon != nullptr;
    // In Direct3D mode a negative source size runs leftward from sx, so its ends are swapped
    // before clamping. For example, sx = 64, sw = -64 becomes the span 0 to 64.
    if (d3d && *sw < 0) std::swap(left, right);
    if (d3d && *sh < 0) std::swap(top, bottom);
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, src->nWidth);
    bottom = std::min(bottom, src->nHeight);
    // The ratios are the share of the requested source that survives clamping. For sw = 100 on a
    // source 80 wide, rx = 0.8, so dw = 200 shrinks to 160. A negative size gives a negative
    // ratio, which the sign fix below undoes.
    const double rx = static_cast<double>(right - left) / *sw;
    const double ry = static_cast<double>(bottom - top) / *sh;
    if (d3d) {
      if (*sw < 0) {
        *sx = right;
        *sw = left - right;
      } else {
        *sx = left;
        *sw = right - left;
      }
      if (*sh < 0) {
        *sy = bottom;
        *sh = top - bottom;
      } else {
        *sy = top;
        *sh = bottom - top;
      }
      *dw = static_cast<int>(*dw * rx);
      *dh = static_cast<int>(*dh * ry);
      // The destination sizes are made positive again after scaling by a negative ratio, while the
      // source keeps its negative size.
      if (sw0 < 0) *dw = -*dw;
      if (sh0 < 0) *dh = -*dh;
    } else {
      *sx = left;
      *sw = right - left;
      *sy = top;
      *sh = bottom - top;
      *dw = static_cast<int>(*dw * rx);
      *dh = static_cast<int>(*dh * ry);
      // In DirectDraw mode the destination is clipped here, moving the source by the same share.
      // For dx = -20, dw = 100, sx = 0, sw = 50: nsx = 10, the source becomes 10 to 50, dw becomes
      // 80 and dx becomes 0.
      if (*dx < 0) {
        if (*dx + *dw < 0 || *dw == 0) return false;
        const int nsx = static_cast<int>(static_cast<double>(-*dx) / *dw * *sw + *sx);
        *sw = *sw + *sx - nsx;
        *sx = nsx;
        *dw += *dx;
        *dx = 0;
      }
      // For a destination 320 wide with dx = 300, dw = 100, sw = 50: sw becomes 20/100*50 = 10 and
      // dw becomes 20.
      if (*dx + *dw > dst->nWidth) {
        if (*dx >= dst->nWidth || *dw == 0) return false;
        *sw = static_cast<int>(static_cast<double>(dst->nWidth - *dx) / *dw * *sw);
        *dw = dst->nWidth - *dx;
      }
      if (*dy < 0) {
        if (*dy + *dh < 0 || *dh == 0) return false;
        const int nsy = static_cast<int>(static_cast<double>(-*dy) / *dh * *sh + *sy);
        *sh = *sh + *sy - nsy;
        *sy = nsy;
        *dh += *dy;
        *dy = 0;
      }
      if (*dy + *dh > dst->nHeight) {
        if (*dy >= dst->nHeight || *dh == 0) return false;
        *sh = static_cast<int>(static_cast<double>(dst->nHeight - *dy) / *dh * *sh);
        *dh = dst->nHeight - *dy;
      }
    }
  }
  // The blit goes ahead only if clipping left every size non-zero, the destination positive, and
  // the source running in its requested directions.
  const bool signsKept = ((*sw > 0) == (sw0 > 0)) && ((*sh > 0) == (sh0 > 0));
  return signsKept && *sw != 0 && *sh != 0 && *dw > 0 && *dh > 0;
}

void DDBlt(DDSURFACEDATA* dst, int dx, int dy, int w, int h, DDSURFACEDATA* src, int sx, int sy, int colorKey) {
  // With Direct3D the unscaled blit is the general blit with equal source and destination sizes.
  if (lpDTCon) {
    DDBltEx(dst, dx, dy, w, h, src, sx, sy, w, h, colorKey);
    return;
  }
  // A record without a DirectDraw surface on either side is skipped silently.
  if (!dst || !src || !dst->lpDDS || !src->lpDDS || !dst->lpDDS->lpSurface || !src->lpDDS->lpSurface) return;
  int sw = w, sh = h;
  if (!DDClipBlt(dst, &dx, &dy, &w, &h, src, &sx, &sy, &sw, &sh)) return;
  // After the unscaled clip, w and h equal the source size, so one rectangle describes both sides.
  RECT rc{sx, sy, sx + w, sy + h};
  dst->lpDDS->lpSurface->BltFast(static_cast<DWORD>(dx), static_cast<DWORD>(dy), src->lpDDS->lpSurface, &rc,
                                 DDBLTFAST_WAIT | (colorKey == 1 ? DDBLTFAST_SRCCOLORKEY : 0));
}

void DDBltEx(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
             int colorKey) {
  // g_bErrorStop, set by DDQuitGame, stops every later blit in both modes.
  if (g_bErrorStop) return;
  // The mirror adjustment runs in both modes, before clipping, so the clip sees the negative
  // sizes.
  DDAdjustAliasMirror(src, &sx, &sy, &sw, &sh);
  if (!lpDTCon) {
    if (!dst || !src || !dst->lpDDS || !src->lpDDS || !dst->lpDDS->lpSurface || !src->lpDDS->lpSurface) return;
    if (!DDClipBlt(dst, &dx, &dy, &dw, &dh, src, &sx, &sy, &sw, &sh)) return;
    RECT drc{dx, dy, dx + dw, dy + dh};
    RECT src_rc{sx, sy, sx + sw, sy + sh};
    // DirectDraw's Blt stretches the source rectangle onto the destination rectangle; colorKey 1
    // uses the source surface's colour key.
    dst->lpDDS->lpSurface->Blt(&drc, src->lpDDS->lpSurface, &src_rc, DDBLT_WAIT | (colorKey == 1 ? DDBLT_KEYSRC : 0),
                               nullptr);
    return;
  }
  if (!dst || !src) return;
  // Aliases are resolved before BackBuffer is redirected, so an alias of BackBuffer is redirected
  // too.
  ResolveD3D(&dst);
  ResolveD3D(&src);
  // During DDCopySurface the records passed in are ignored, and the copy always runs from
  // VirBackBuffer to BackBuffer.
  if (lpDTCon->bCopyBack) {
    dst = &BackBuffer;
    src = &VirBackBuffer;
  }
  if (!dst->lpDT || !src->lpDT) return;
  // Only a render-target destination and a video-memory source take the quad path. Every other
  // pair falls to PixelBlt below, without DDClipBlt.
  if (IsRenderTarget(dst) && src->lpDT->MemType != DTMEMORYTYPE_SYSTEM) {
    if (!DDClipBlt(dst, &dx, &dy, &dw, &dh, src, &sx, &sy, &sw, &sh)) return;
    // A batch takes the clipped blit as is. The texture, vertex and scene work below is skipped
    // for it.
    if (DDBatch* batch = DDCurrentBatch()) {
      DDBatchAddEntry(batch, dst, dx, dy, dw, dh, src, sx, sy, sw, sh, colorKey);
      return;
    }
    if (!src->lpDT->lpTexture || src->nTexWidth <= 0 || src->nTexHeight <= 0) return;
    QuadVertex q[4];
    MakeBltQuad(q, dx, dy, dw, dh, sx, sy, sw, sh, src->nTexWidth, src->nTexHeight, lpDTCon->dwBltColor);
    // Each source has its own four-vertex buffer, rewritten for every blit.
    if (!WriteQuad(src->lpDT->lpVB, q)) return;
    if (!DDBeginScene() || !DDSetRenderTarget(0, dst)) return;
    // Blending is on in the device states, so an unkeyed copy of a keyed picture first clears its
    // rectangle. The picture's transparent pixels then carry the clear value rather than the
    // destination below.
    if (colorKey == 0 && src->lpDT->bColorKey) DDClearForUnkeyedCopy(dst, dx, dy, dw, dh);
    // The stage states are set on every blit, because fills leave their own texture-factor states
    // on stage 0.
    DDSetBltStageStates(lpDTCon->dwColorOp, lpDTCon->dwAlphaOp);
    lpDevice->SetTexture(0, src->lpDT->lpTexture);
    // 28 bytes per vertex: XYZRHW (16), diffuse (4) and one texture coordinate pair (8). Four such
    // vertices fill the 112-byte buffers made at set-up.
    lpDevice->SetStreamSource(0, src->lpDT->lpVB, 0, 28);
    lpDevice->SetFVF(kQuadFvf);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // The target in effect before the blit is put back, so later draws without their own target
    // land there.
    if (lpDTCon->lpTargetSD) DDSetRenderTarget(0, lpDTCon->lpTargetSD);
    return;
  }
  PixelBlt(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, colorKey);
}

void DDClearForUnkeyedCopy(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh) {
  // The copy then carries the source's transparent pixels along instead of
  // letting the destination show through.
  const int x0 = std::min(dx, dx + dw), y0 = std::min(dy, dy + dh);
  // A negative size counts back from the given edge. For dx = 100, dw = -40, the rectangle is 60
  // to 100.
  RECT rc{x0, y0, x0 + std::abs(dw), y0 + std::abs(dh)};
  lpDevice->Clear(1, &rc, D3DCLEAR_TARGET, DDTransparentClearColor(dst), 1.0f, 0);
}

// Stage 0 combines texture and diffuse colour with the context's operations. Their defaults are
// modulate for colour and the texture's own alpha.
void DDSetBltStageStates(D3DTEXTUREOP colorOp, D3DTEXTUREOP alphaOp) {
  lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, colorOp);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

void DDBltExWithStates(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw,
                       int sh, int colorKey, const DDBLTSTATE* state) {
  if (!lpDTCon || !state) {
    DDBltEx(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, colorKey);
    return;
  }
  // Afterwards the defaults (white, modulate) are put back, not the values in effect before the
  // call.
  DDSetBltColor(state->dwColor);
  DDSetColorOp(state->dwColorOp);
  DDBltEx(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, colorKey);
  DDResetBltColor();
  DDResetColorOp();
}

void DDBltWithStates(DDSURFACEDATA* dst, int dx, int dy, int w, int h, DDSURFACEDATA* src, int sx, int sy,
                     int colorKey, const DDBLTSTATE* state) {
  // In DirectDraw mode the state is not used.
  if (!lpDTCon) {
    DDBlt(dst, dx, dy, w, h, src, sx, sy, colorKey);
    return;
  }
  DDBltExWithStates(dst, dx, dy, w, h, src, sx, sy, w, h, colorKey, state);
}

void DDFillRect(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD palNum) {
  if (lpDTCon) {
    // The palette number becomes a colour through PalNumToRGB in both modes.
    DDFillRectColor(sd, x, y, w, h, PalNumToRGB(palNum));
    return;
  }
  DDFillRectColor(sd, x, y, w, h, PalNumToRGB(palNum));
}

void DDClearSurface(DDSURFACEDATA* sd, DWORD palNum) {
  if (sd) DDFillRect(sd, 0, 0, sd->nWidth, sd->nHeight, palNum);
}

void DDClearSurfaceColor(DDSURFACEDATA* sd, DWORD color) {
  if (sd) DDFillRectColor(sd, 0, 0, sd->nWidth, sd->nHeight, color);
}

void DDFillRectColor(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD color) {
  if (!sd) return;
  if (!lpDTCon) {
    // A record without a DirectDraw surface gets no fill.
    if (!sd->lpDDS || !sd->lpDDS->lpSurface) return;
    // Clipped to the surface on every side.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + w, sd->nWidth), bottom = std::min(y + h, sd->nHeight);
    if (left >= right || top >= bottom) return;
    RECT rc{left, top, right, bottom};
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = color;
    // Without a source surface, Blt fills the rectangle with dwFillColor, taken as a pixel value
    // of the surface.
    sd->lpDDS->lpSurface->Blt(&rc, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    return;
  }
  // The same alias and back-buffer redirection as blits, so a fill of BackBuffer may land in
  // VirBackBuffer.
  ResolveD3D(&sd);
  if (!sd->lpDT) return;
  if (IsRenderTarget(sd)) {
    // Clamping keeps x1 at or above x0. For x = -5, w = 20 on a 640-wide target, the fill covers 0
    // to 15; a rectangle wholly outside the target gives x0 == x1 and nothing is drawn.
    const int x0 = std::clamp(x, 0, sd->nWidth), y0 = std::clamp(y, 0, sd->nHeight);
    const int x1 = std::clamp(x + w, x0, sd->nWidth), y1 = std::clamp(y + h, y0, sd->nHeight);
    if (x0 >= x1 || y0 >= y1) return;
    const D3DCOLOR transparent = sd == &BackBuffer ? lpDTCon->dwTransmitColor : lpDTCon->dwTransparent;
    // A keyed target filled with its own transparent colour is cleared directly to its transparent
    // clear value, not drawn as a blended quad.
    if (sd->lpDT->bColorKey && color == transparent) {
      if (!DDBeginScene() || !DDSetRenderTarget(0, sd)) return;
      RECT rc{x0, y0, x1, y1};
      lpDevice->Clear(1, &rc, D3DCLEAR_TARGET, DDTransparentClearColor(sd), 1.0f, 0);
      // The target is switched back here too, since Clear also needs the fill target set.
      if (lpDTCon->lpTargetSD) DDSetRenderTarget(0, lpDTCon->lpTargetSD);
      return;
    }
    if (DDFillBatchOn()) {
      DDDeferFill(sd, x0, y0, x1 - x0, y1 - y0, color);
      return;
    }
    QuadVertex q[4];
    // The quad has zero texture coordinates; its colour and alpha come from the texture factor, so
    // no texture is read.
    MakeQuad(q, x0, y0, x1 - x0, y1 - y0, 0.0f, 0.0f, 0.0f, 0.0f, color);
    if (!WriteQuad(sd->lpDT->lpVB, q)) return;
    if (!DDBeginScene() || !DDSetRenderTarget(0, sd)) return;
    // These stage-0 states stay set after the fill; each quad blit sets its own through
    // DDSetBltStageStates.
    lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR, color);
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    lpDevice->SetStreamSource(0, sd->lpDT->lpVB, 0, 28);
    lpDevice->SetFVF(kQuadFvf);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    if (lpDTCon->lpTargetSD) DDSetRenderTarget(0, lpDTCon->lpTargetSD);
    return;
  }
  // A Direct3D surface that is not a render target is filled by locking it and writing pixels.
  // Depths other than 16 and 32 write nothing.
  DDPixelLock lock(sd);
  if (!lock.Locked()) return;
  const int pitch = lock.PitchPixels();
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, sd->nWidth), y1 = std::min(y + h, sd->nHeight);
  // The colour is read as ARGB, one byte per component, for repacking at 16 bpp.
  const int a = static_cast<int>(color >> 24), r = static_cast<int>((color >> 16) & 0xFF);
  const int g = static_cast<int>((color >> 8) & 0xFF), b = static_cast<int>(color & 0xFF);
  if (g_nBpp == 16) {
    // A full-screen back buffer uses the back-buffer format; other surfaces use the texture
    // format.
    const WORD v = static_cast<WORD>(DDIsFullScreenBackBuffer(sd) ? Pack16(g_pfBackBuffer, r, g, b, a)
                                                                  : Pack16(g_pfSurface, r, g, b, a));
    WORD* p = reinterpret_cast<WORD*>(lock.bits);
    for (int yy = y0; yy < y1; ++yy)
      for (int xx = x0; xx < x1; ++xx) p[static_cast<size_t>(yy) * pitch + xx] = v;
  } else if (g_nBpp == 32) {
    DWORD* p = reinterpret_cast<DWORD*>(lock.bits);
    for (int yy = y0; yy < y1; ++yy)
      for (int xx = x0; xx < x1; ++xx) p[static_cast<size_t>(yy) * pitch + xx] = color;
  }
}

// ---- the virtual back buffer --------------------------------------------------

void DDResolveAlias(DDSURFACEDATA** sd) {
  // Only one level of alias is followed, and only in Direct3D mode.
  if (lpDTCon && sd && *sd && (*sd)->lpAlias) *sd = (*sd)->lpAlias;
}

int DDRedirectBackBuffer(DDSURFACEDATA** sd) {
  // The return value is 1 only when the record was replaced.
  if (lpDTCon && lpDTCon->bVirBack && sd && *sd == &BackBuffer) {
    *sd = &VirBackBuffer;
    return 1;
  }
  return 0;
}

void DDCopySurface(DDSURFACEDATA* dst, DDSURFACEDATA* src) {
  if (!lpDTCon || !dst || !src) return;
  // bCopyBack makes DDBltEx copy VirBackBuffer onto BackBuffer, whatever records are passed. It is
  // cleared again straight after the one blit.
  lpDTCon->bCopyBack = 1;
  // The stage alpha operation is turned off for the copy and put back to its default afterwards.
  DDSetAlphaOp(D3DTOP_DISABLE);
  DDBlt(dst, 0, 0, src->nWidth, src->nHeight, src, 0, 0, 0);
  DDResetAlphaOp();
  lpDTCon->bCopyBack = 0;
}

void DDSetDirectBackBuffer(int on) {
  if (!lpDTCon) return;
  // Leaving the virtual back buffer copies its picture to BackBuffer first, but only if
  // VirBackBuffer has a surface.
  if (lpDTCon->bVirBack && on == 0 && VirBackBuffer.lpDT && VirBackBuffer.lpDT->lpSurface)
    DDCopySurface(&BackBuffer, &VirBackBuffer);
  lpDTCon->bVirBack = on;
  // The current target is BackBuffer only when on is 1, and VirBackBuffer for any other value. It
  // is set on the device only once that record has a surface.
  lpDTCon->lpTargetSD = on == 1 ? &BackBuffer : &VirBackBuffer;
  if (lpDTCon->lpTargetSD->lpDT && lpDTCon->lpTargetSD->lpDT->lpSurface) DDSetRenderTarget(0, lpDTCon->lpTargetSD);
}

// ---- points, circles and debug text ---------------------------------------------

void DDSetPixel(DDSURFACEDATA* sd, int x, int y, DWORD palNum) {
  // Out-of-surface points are dropped before the fill in both modes.
  if (!sd || x < 0 || y < 0 || x >= sd->nWidth || y >= sd->nHeight) return;
  DDFillRect(sd, x, y, 1, 1, palNum);
}

void DDDrawCircle(DDSURFACEDATA* sd, int cx, int cy, int radius, DWORD palNum) {
  if (!sd || radius < 1) return;
  auto plot = [&](int px, int py) {
    // In DirectDraw mode off-surface points are dropped here; in Direct3D mode clipping is left to
    // the fill.
    if (!lpDTCon && (px < 0 || py < 0 || px >= sd->nWidth || py >= sd->nHeight)) return;
    DDFillRect(sd, px, py, 1, 1, palNum);
  };
  // Integer midpoint circle: each step plots the eight symmetric points of one octant point. For
  // radius 1, d = 1, and the first pass plots (0,±1) and (±1,0). Then d becomes 7 and y becomes 0,
  // so the loop ends with x = 1.
  int x = 0, y = radius, d = 3 - 2 * radius;
  while (x <= y) {
    plot(cx + x, cy + y);
    plot(cx - x, cy + y);
    plot(cx + x, cy - y);
    plot(cx - x, cy - y);
    plot(cx + y, cy + x);
    plot(cx - y, cy + x);
    plot(cx + y, cy - x);
    plot(cx - y, cy - x);
    if (d < 0) {
      d += 4 * x + 6;
    } else {
      d += 4 * (x - y) + 10;
      --y;
    }
    ++x;
  }
}

void DebugText(DDSURFACEDATA* dst, int x, int y, int cellW, int cellH, DDSURFACEDATA* sheet, const char* text) {
  if (!text) return;
  // The characters' blits are gathered into one batch, drawn when it ends.
  DDBeginBatch(0);
  int offset = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    const unsigned c = *p;
    // Byte 10 starts a new line at the starting x.
    if (c == 10) {
      y += cellH;
      offset = 0;
      continue;
    }
    int row;
    // The high nibble picks the sheet row. 0xA0-0xBF maps to rows 0-1, 0xC0-0xDD to rows 8-9, and
    // other bytes keep their nibble, so 0x41 is row 4, column 1.
    if (c >= 0xA0 && c <= 0xBF)
      row = static_cast<int>(c >> 4) - 10;
    else if (c >= 0xC0 && c <= 0xDD)
      row = static_cast<int>(c >> 4) - 4;
    else
      row = static_cast<int>(c >> 4);
    const int col = static_cast<int>(c & 15);
    // Glyphs are blitted with colour keying so the sheet's background is left out.
    DDBlt(dst, x + offset, y, cellW, cellH, sheet, col * cellW, row * cellH, 1);
    offset += cellW;
    // Wrapping compares the offset from x, not the screen position, with the screen width.
    if (offset >= g_nScreenWidth) {
      offset = 0;
      y += cellH;
    }
  }
  DDEndBatch();
}

void DebugPrint(DDSURFACEDATA* dst, int x, int y, int cellW, int cellH, DDSURFACEDATA* sheet, const char* format, ...) {
  // Formatted text is cut at 255 characters.
  char buf[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof(buf), format, args);
  va_end(args);
  DebugText(dst, x, y, cellW, cellH, sheet, buf);
}
