// Text: output of Shift-JIS text in the DC's font, extents, metrics and the
// formatted text of DrawTextA.
#include <cstring>
#include <string_view>

#include "platform/base/sjis.h"
#include "platform/gdi/gdi_internal.h"

using namespace gdi_internal;

namespace {

// The code point drawn for a character (line breaks are empty cells).
std::uint32_t Drawn(std::uint32_t cp) { return cp == '\n' || cp == '\r' ? ' ' : cp; }

// One run of text at a logical position: the cells (opaque background),
// glyphs and, for the characters flagged in `underlined`, a line under the
// cell at one pixel below the baseline.  The glyph lock must be held.
void DrawRun(Dc& dc, SizedFace& face, int x, int y, const std::vector<std::uint32_t>& chars,
             const std::vector<bool>* underlined, bool underlineAll) {
  const DWORD ink = PixelOf(dc.target, dc.textColor);
  const DWORD paper = PixelOf(dc.target, dc.bkColor);
  const GdiPixelTarget& t = dc.target;
  int pen = x + dc.originX;
  const int top = y + dc.originY;
  const int baseline = top + face.Ascent();
  const int underlineY = std::min(baseline + 1, top + face.CellHeight() - 1);
  for (size_t i = 0; i < chars.size(); ++i) {
    const Glyph& g = face.GlyphOf(Drawn(chars[i]));
    if (dc.bkMode == OPAQUE)
      ForRect(dc, RECT{pen, top, pen + g.advance, top + face.CellHeight()},
              [&](int px, int py) { StorePixel(t, px, py, paper); });
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx)
        if (g.coverage[static_cast<size_t>(gy) * g.width + gx] >= 128) {
          const int px = pen + g.left + gx, py = baseline - g.top + gy;
          if (PixelVisible(dc, px, py)) StorePixel(t, px, py, ink);
        }
    if (underlineAll || (underlined && (*underlined)[i]))
      ForSpan(dc, pen, pen + g.advance, underlineY, [&](int px, int py) { StorePixel(t, px, py, ink); });
    pen += g.advance;
  }
}

int Advance(SizedFace& face, const std::vector<std::uint32_t>& chars) {
  int w = 0;
  for (std::uint32_t cp : chars) w += face.GlyphOf(Drawn(cp)).advance;
  return w;
}

// The DC's font (fetched with the glyph lock free).
FontObj* FontOfDc(Dc& dc) { return dc.font ? dc.font : DefaultFont(); }

}  // namespace

BOOL TextOutA(HDC handle, int x, int y, const char* text, int count) {
  Dc* dc = DcOf(handle);
  if (!dc || (!text && count > 0) || count < 0) return FALSE;
  FontObj* font = FontOfDc(*dc);
  std::lock_guard<std::mutex> lock(GlyphMutex());
  const auto chars = DecodeSjis(std::string_view(text ? text : "", static_cast<size_t>(count)));
  DrawRun(*dc, *font->face, x, y, chars, nullptr, font->underline);
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC handle, const char* text, int count, SIZE* size) {
  Dc* dc = DcOf(handle);
  if (!dc || !size || (!text && count > 0) || count < 0) return FALSE;
  FontObj* font = FontOfDc(*dc);
  std::lock_guard<std::mutex> lock(GlyphMutex());
  size->cx = Advance(*font->face, DecodeSjis(std::string_view(text ? text : "", static_cast<size_t>(count))));
  size->cy = font->face->CellHeight();
  return TRUE;
}

BOOL GetTextMetricsA(HDC handle, TEXTMETRICA* tm) {
  Dc* dc = DcOf(handle);
  if (!dc || !tm) return FALSE;
  FontObj* font = FontOfDc(*dc);
  std::lock_guard<std::mutex> lock(GlyphMutex());
  SizedFace& face = *font->face;
  *tm = TEXTMETRICA{};
  tm->tmHeight = face.CellHeight();
  tm->tmAscent = face.Ascent();
  tm->tmDescent = face.CellHeight() - face.Ascent();
  tm->tmInternalLeading = face.CellHeight() - face.Em();
  tm->tmExternalLeading = 0;
  tm->tmAveCharWidth = face.AveCharWidth();
  tm->tmMaxCharWidth = face.MaxCharWidth();
  tm->tmWeight = font->weight;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFC;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = font->italic ? 1 : 0;
  tm->tmUnderlined = font->underline ? 1 : 0;
  tm->tmStruckOut = font->strikeOut ? 1 : 0;
  // TrueType, vector, and the "variable pitch" bit for proportional faces.
  tm->tmPitchAndFamily = static_cast<BYTE>(0x06 | (font->pitchAndFamily & 0xF0) |
                                           ((font->pitchAndFamily & 0x03) == FIXED_PITCH ? 0 : 0x01));
  tm->tmCharSet = static_cast<BYTE>(font->charSet);
  return TRUE;
}
