// The screen colour: a tint over the whole finished frame, faded in by a
// change, faded out by a restore, or flashed a number of times.  Direct3D
// tints the back buffer; DirectDraw can only do it at 8 bits, through the
// palette.
#include <algorithm>
#include <cstring>

#include "media/dd_state.h"
#include "media/draw_effects.h"
#include "play/play_scene.h"

void cScreenColor::Start(const int* p, int count, int paletteMode) {
  auto param = [&](int i) { return i < count ? p[i] : 0; };
  const int restore = param(4) ? 1 : 0;
  // A restore with nothing to restore does nothing.
  if (restore && (paletteMode ? !m_bColourSet : !m_bActive)) return;
  m_nPrevRed = m_nRed;
  m_nPrevGreen = m_nGreen;
  m_nPrevBlue = m_nBlue;
  m_nPrevStrength = m_nStrength;
  m_nPrevAlpha = m_nAlpha;
  m_nRed = static_cast<std::uint8_t>(param(0));
  m_nGreen = static_cast<std::uint8_t>(param(1));
  m_nBlue = static_cast<std::uint8_t>(param(2));
  m_nStrength = std::clamp(param(3), 0, 100);
  m_bRestore = restore;
  const long long total = static_cast<long long>(param(5)) * 6;
  m_nTotal = static_cast<int>(std::clamp<long long>(total, 0, 0x7FFFFFFF));
  m_bFlash = param(6) ? 1 : 0;
  m_nFlashCount = param(7);
  m_bActive = 1;
  m_nFrame = 0;
  m_nFlashes = 0;
  if (!restore) {
    m_nAlpha = 0;
    m_bColourSet = 1;
  } else {
    // A restore fades from what is shown now back to the plain picture.
    m_nRed = m_nPrevRed;
    m_nGreen = m_nPrevGreen;
    m_nBlue = m_nPrevBlue;
    m_nStrength = m_nPrevStrength;
  }
}

int cScreenColor::Alpha() const {
  const double full = m_nStrength * 2.55;
  if (m_bFlash) return m_nTotal > 0 ? static_cast<int>(255 - static_cast<double>(m_nFrame) / m_nTotal * full)
                                    : static_cast<int>(255 - full);
  if (m_bRestore) {
    if (m_nTotal == 0) return 255;
    return static_cast<int>(static_cast<double>(m_nFrame) / m_nTotal * (255 - m_nPrevAlpha) + m_nPrevAlpha);
  }
  if (m_nTotal == 0) return static_cast<int>(255 - full);
  return static_cast<int>(255 - static_cast<double>(m_nFrame) / m_nTotal * full);
}

void cPlayScene::DrawScreenColor(int held) {
  cScreenColor& c = m_ScreenColour;
  if (!c.m_bActive) return;
  const bool palette = !g_bUseD3D;
  if (palette && held) return;
  if (palette && g_nBpp != 8) {
    c.m_bActive = 0;
    return;
  }
  auto draw = [&](int alpha) {
    c.m_nAlpha = alpha;
    if (!palette) {
      if (alpha < 255) DDChangeColor(&BackBuffer, 0, 0, 640, 480, alpha, c.m_nRed, c.m_nGreen, c.m_nBlue);
      return;
    }
    // 256 colours: the base palette faded toward the colour.
    DDBlendPalette(g_CurPalette, 0, 255, alpha >= 255 ? 256 : alpha, c.m_nRed, c.m_nGreen, c.m_nBlue,
                   g_BasePalette);
  };
  if (c.m_bFlash) {
    if (c.m_nFrame < c.m_nTotal) {
      draw(c.Alpha());
      if (!held) ++c.m_nFrame;
      return;
    }
    draw(255);
    if (held) return;
    c.m_nFrame = 0;
    if (++c.m_nFlashes >= c.m_nFlashCount) c.m_bActive = 0;
    return;
  }
  draw(c.Alpha());
  if (held) return;
  if (c.m_bRestore) {
    if (c.m_nFrame >= c.m_nTotal) c.m_bActive = 0;
    else ++c.m_nFrame;
    return;
  }
  if (c.m_nFrame < c.m_nTotal) {
    ++c.m_nFrame;
  } else if (c.m_nStrength == 0 || palette) {
    // A finished change keeps its tint drawn; a palette keeps its last state.
    c.m_bActive = 0;
  }
}
