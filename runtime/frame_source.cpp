/*
 * Maps a graphic kind and number to the surfaces that hold its frame and to the source cell inside
 * them. It also draws small icons using the same cell layouts. BuildFrameSource takes display and
 * effect surfaces, and in mode 1 their mirrored-facing partners, from g_Sheets or from the
 * exclusive bitmap vector. It then picks the scaled pair according to m_bVideoStretch. Each
 * surface lookup gives null for a number outside its table.
 */
#include "runtime/frame_source.h"

#include "data/database.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "runtime/game_object.h"

cSheetTable g_Sheets;

// Numbers outside 0..kSheetCount-1 give null.
DDSURFACEDATA* Sheet(int n) { return (n >= 0 && n < kSheetCount) ? g_Sheets.m_lpSheet[n] : nullptr; }

namespace {
// Null when the vector is absent or i is outside it.
DDSURFACEDATA* ExcBmp(int i) {
  DDSurfaceVector* v = g_Sheets.m_lpExcBmp;
  return (v && i >= 0 && i < v->GetSize()) ? &(*v)[static_cast<size_t>(i)] : nullptr;
}
// Column group k of a kind-1 graphic.  Graphic numbers stop at 119 (eight
// groups of 15); a larger number is out of range and drawn from the last
// valid group.
constexpr int kLastCharaGroup = 7;
int CharaGroup(int n) {
  int k = n / 15;
  if (k < 0) k = 0;
  if (k > kLastCharaGroup) k = kLastCharaGroup;
  return k;
}
// A remainder that is never negative, e.g. Mod(-1, 4) = 3.
int Mod(int a, int b) { return ((a % b) + b) % b; }
}  // namespace

void BuildFrameSource(cFrameSource& out, int mode, int kind, int n, int b, const cGameObject* object, int c) {
  out.m_bPrescaled = 0;
  out.m_nFactor = 1;
  // The facing is used only in mode 1 with an object; otherwise the left-facing sheet is taken.
  const int f = (mode == 1 && object) ? (object->m_bFaceRight ? 1 : 0) : 0;
  if (n < 0) n = 0;
  switch (kind) {
    case 0:
      out.m_lpDisplay = out.m_lpDisplayMirror = Sheet(2);
      out.m_lpEffect = out.m_lpEffectMirror = Sheet(3);
      // Cells are 32 pixels, 15 to a column: n = 17 gives x = 32 and y = 64.
      out.m_nSrcX = (n / 15) * 32;
      out.m_nSrcY = (n % 15) * 32;
      break;
    case 1: {
      const int k = CharaGroup(n);
      int x;
      int s;
      if (mode == 1) {
        // The mirror is the other sheet of the facing pair: k = 1 and f = 1 give s = 7 and m = 6,
        // with effect copies 25 and 24.
        s = 4 + 2 * k + f;
        const int m = f ? s - 1 : s + 1;
        out.m_lpDisplay = Sheet(s);
        out.m_lpDisplayMirror = Sheet(m);
        out.m_lpEffect = Sheet(s + 18);
        out.m_lpEffectMirror = Sheet(m + 18);
        x = (b + c) * 32;
      } else {
        // Outside mode 1, b of 20 or more selects the right-facing sheet and column b - 20. For
        // example, b = 23 gives x = 96.
        const int face = b >= 20 ? 1 : 0;
        s = 4 + 2 * k + face;
        out.m_lpDisplay = Sheet(s);
        out.m_lpEffect = Sheet(s + 18);
        x = (b >= 20 ? b - 20 : b) * 32;
      }
      const int y = (n % 15) * 32;
      const DDSURFACEDATA* d = out.m_lpDisplay;
      // A cell outside the chosen sheet, or a missing sheet, falls back to cell (0, 0) of sheet 4
      // and its effect copy 22.
      if (!d || y >= d->nHeight || x >= d->nWidth || x < 0) {
        out.m_lpDisplay = out.m_lpDisplayMirror = Sheet(4);
        out.m_lpEffect = out.m_lpEffectMirror = Sheet(22);
        out.m_nSrcX = out.m_nSrcY = 0;
      } else {
        out.m_nSrcX = x;
        out.m_nSrcY = y;
      }
      break;
    }
    case 2:
      out.m_lpDisplay = out.m_lpDisplayMirror = Sheet(40);
      out.m_lpEffect = out.m_lpEffectMirror = Sheet(41);
      // Columns are 64 pixels wide, and mode 2 moves c cells into the right half. For example, n =
      // 16 with c = 1 gives x = 96 and y = 32.
      out.m_nSrcX = (n / 15) * 64 + (mode == 2 ? c * 32 : 0);
      out.m_nSrcY = (n % 15) * 32;
      break;
    case 3:
      // Shots use one surface as both display and effect, with 30 rows per column.
      if (mode == 1) {
        out.m_lpDisplay = out.m_lpEffect = Sheet(64 + f);
        out.m_lpDisplayMirror = out.m_lpEffectMirror = Sheet(64 + (1 - f));
      } else {
        out.m_lpDisplay = out.m_lpEffect = Sheet(64);
      }
      out.m_nSrcX = (n / 30) * 64;
      out.m_nSrcY = (n % 30) * 32;
      break;
    case 4: {
      // Each bitmap n has four surfaces from 4(n - 1): display at i and effect at i + 2. Mode 1
      // adds the facing, and the mirror is the other of the pair. For example, n = 2 with f = 1
      // gives display 5, mirror 4, and effects 7 and 6.
      int i = 4 * n - 4;
      int frame;
      if (mode == 1) {
        i += f;
        const int m = f ? i - 1 : i + 1;
        out.m_lpDisplayMirror = ExcBmp(m);
        out.m_lpEffectMirror = ExcBmp(m + 2);
        frame = b + c;
      } else {
        frame = b;
      }
      out.m_lpDisplay = ExcBmp(i);
      out.m_lpEffect = ExcBmp(i + 2);
      if (frame < 0) frame = 0;
      const cVector<cEdCharaExcBmp>& bmps = g_Database.m_vecCharaExcBmp;
      const int entry = n - 1;
      // Giant bitmaps use cells of 32 × size, with 16 / size cells per row. For size 3 that is
      // 96-pixel cells, 5 per row, so frame 7 sits at x = 192 and y = 96.
      if (entry >= 0 && entry < bmps.GetSize() && bmps[static_cast<size_t>(entry)].m_bGiant) {
        int size = bmps[static_cast<size_t>(entry)].m_nGiantSize;
        if (size < 1) size = 1;
        if (size > 16) size = 16;
        const int cell = 32 * size;
        const int perRow = 16 / size;
        out.m_bPrescaled = 1;
        out.m_nFactor = static_cast<std::uint8_t>(size);
        out.m_nSrcX = Mod(frame, perRow) * cell;
        out.m_nSrcY = (frame / perRow) * cell;
      } else {
        // Ordinary bitmaps hold 16 cells of 32 pixels per row.
        out.m_nSrcX = (frame % 16) * 32;
        out.m_nSrcY = (frame / 16) * 32;
      }
      break;
    }
    default:
      break;
  }
  // The scaled pair is the display pair in stretch mode and the effect pair otherwise.
  if (g_Sheets.m_bVideoStretch) {
    out.m_lpScaledFront = out.m_lpDisplay;
    out.m_lpScaledBack = out.m_lpDisplayMirror;
  } else {
    out.m_lpScaledFront = out.m_lpEffect;
    out.m_lpScaledBack = out.m_lpEffectMirror;
  }
}

void DrawGraphicIcon(DDSURFACEDATA* dst, int x, int y, int kind, int n, int frame) {
  if (n < 0) n = 0;
  switch (kind) {
    case 0:
      // Each 32 × 32 cell is shrunk to 16 × 16, taken from the effect copies of the sheets.
      if (DDSURFACEDATA* s = Sheet(3)) DDBltEx(dst, x, y, 16, 16, s, (n / 15) * 32, (n % 15) * 32, 32, 32, 1);
      break;
    case 1:
      if (DDSURFACEDATA* s = Sheet(22 + 2 * CharaGroup(n)))
        DDBltEx(dst, x, y, 16, 16, s, frame * 32, (n % 15) * 32, 32, 32, 1);
      break;
    case 2:
      // The half-size item sheet already holds 16 × 16 cells, so no scaling is needed; rows there
      // are 16 pixels high.
      if (DDSURFACEDATA* s = Sheet(42)) DDBlt(dst, x, y, 16, 16, s, (n / 15) * 32, (n % 15) * 16, 1);
      break;
    case 3:
      if (DDSURFACEDATA* s = Sheet(64)) DDBltEx(dst, x, y, 16, 16, s, (n / 30) * 64, (n % 30) * 32, 32, 32, 1);
      break;
    case 4: {
      cFrameSource fs;
      // Reuses the mode-0 cell layout, including giant cells, then reads the left-facing effect
      // surface 4(n - 1) + 2. The whole cell, which is larger for giants, shrinks to 16 × 16.
      BuildFrameSource(fs, 0, 4, n, frame, nullptr, 0);
      DDSURFACEDATA* s = ExcBmp(4 * n - 2);
      const int cell = 32 * fs.m_nFactor;
      if (s) DDBltEx(dst, x, y, 16, 16, s, fs.m_nSrcX, fs.m_nSrcY, cell, cell, 1);
      break;
    }
    default:
      break;
  }
}

void SelectSheetSurfaces() {
  const bool stretch = g_Sheets.m_bVideoStretch != 0;
  // The mark sheet and the first work surface follow the stretch mode; the second work surface
  // follows g_bUseD3D.
  g_Sheets.m_lpMark = stretch ? Sheet(43) : Sheet(44);
  g_Sheets.m_lpWork1 = stretch ? Sheet(68) : Sheet(69);
  g_Sheets.m_lpWork2 = g_bUseD3D ? Sheet(71) : Sheet(68);
}
