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
  int pen = Coord(x) + dc.originX;
  const int top = Coord(y) + dc.originY;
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
  const int boldExtra = font->weight >= FW_SEMIBOLD ? 1 : 0;  // overstruck glyphs are a pixel wider
  tm->tmAveCharWidth = face.AveCharWidth() + boldExtra;
  tm->tmMaxCharWidth = face.MaxCharWidth() + boldExtra;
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

namespace {

// One character of formatted text.
struct TextChar {
  std::uint32_t cp;
  bool underlined;  // after a "&" prefix
  bool wide;        // a double-byte character: lines may break before and after it
};

// The characters of a text with the prefixes taken out (unless noPrefix).
std::vector<TextChar> ParseFormatted(std::string_view text, bool noPrefix) {
  std::vector<TextChar> out;
  size_t i = 0;
  bool underlineNext = false;
  while (i < text.size()) {
    size_t n = 1;
    if (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
        IsSjisTrailByte(static_cast<unsigned char>(text[i + 1])))
      n = 2;
    if (n == 1 && text[i] == '&' && !noPrefix && !underlineNext) {
      // "&&" is one "&"; "&x" underlines x; a lone "&" at the end is dropped.
      underlineNext = true;
      ++i;
      continue;
    }
    const std::vector<std::uint32_t> cps = DecodeSjis(text.substr(i, n));
    out.push_back(TextChar{cps.empty() ? 0xFFFDu : cps[0], underlineNext && !(n == 1 && text[i] == '&'), n == 2});
    underlineNext = false;
    i += n;
  }
  return out;
}

struct Line {
  std::vector<TextChar> chars;
  int width = 0;
};

int CharWidth(SizedFace& face, const TextChar& c) { return face.GlyphOf(Drawn(c.cp)).advance; }

// Breaks one paragraph into lines no wider than `limit` where it can: after
// spaces (which the break swallows) and before or after a double-byte
// character.  A word wider than the limit keeps a line of its own.
void WrapParagraph(SizedFace& face, const std::vector<TextChar>& para, int limit, std::vector<Line>& lines) {
  size_t start = 0;
  while (true) {
    while (start < para.size() && para[start].cp == ' ' && start > 0) ++start;  // spaces a break swallowed
    Line line;
    int width = 0;
    size_t breakAt = 0;  // a break after this many characters of the line (0: none yet)
    size_t i = start;
    for (; i < para.size(); ++i) {
      const TextChar& c = para[i];
      const int cw = CharWidth(face, c);
      if (i > start && c.cp != ' ' && (para[i - 1].cp == ' ' || c.wide || para[i - 1].wide)) breakAt = i - start;
      if (width + cw > limit && c.cp != ' ' && i > start) {
        if (breakAt > 0) {
          i = start + breakAt;
        } else {
          // No break point: the word runs on to its end.
          while (i < para.size() && para[i].cp != ' ' && !para[i].wide) ++i;
        }
        break;
      }
      width += cw;
    }
    line.chars.assign(para.begin() + static_cast<ptrdiff_t>(start), para.begin() + static_cast<ptrdiff_t>(i));
    while (!line.chars.empty() && line.chars.back().cp == ' ' && i < para.size()) line.chars.pop_back();
    for (const TextChar& c : line.chars) line.width += CharWidth(face, c);
    lines.push_back(std::move(line));
    if (i >= para.size()) break;
    start = i;
  }
}

}  // namespace

int DrawTextA(HDC handle, const char* text, int count, RECT* rect, UINT format) {
  Dc* dc = DcOf(handle);
  if (!dc || !rect || (!text && count != 0) || count < -1) return 0;
  const std::string_view all = count == -1 ? std::string_view(text) : std::string_view(text ? text : "", static_cast<size_t>(count));
  FontObj* font = FontOfDc(*dc);
  std::lock_guard<std::mutex> lock(GlyphMutex());
  SizedFace& face = *font->face;
  const bool single = (format & DT_SINGLELINE) != 0;
  const RECT box = CoordRect(*rect);
  const std::vector<TextChar> chars = ParseFormatted(all, (format & DT_NOPREFIX) != 0);

  // Paragraphs at line breaks ("\r\n", "\n" or "\r"), then wrapped lines.
  std::vector<Line> lines;
  std::vector<TextChar> para;
  const int limit = box.right - box.left;
  auto flush = [&] {
    if ((format & DT_WORDBREAK) && !single) {
      WrapParagraph(face, para, limit, lines);
    } else {
      Line line;
      line.chars = para;
      for (const TextChar& c : para) line.width += CharWidth(face, c);
      lines.push_back(std::move(line));
    }
    para.clear();
  };
  for (size_t i = 0; i < chars.size(); ++i) {
    const std::uint32_t cp = chars[i].cp;
    if (!single && (cp == '\n' || cp == '\r')) {
      if (cp == '\r' && i + 1 < chars.size() && chars[i + 1].cp == '\n') ++i;
      flush();
      continue;
    }
    para.push_back(chars[i]);
  }
  // A final line break ends the last line; it starts no empty one.
  if (!para.empty()) flush();

  const int lineHeight = face.CellHeight();
  const int total = lineHeight * static_cast<int>(lines.size());
  int maxWidth = 0;
  for (const Line& l : lines) maxWidth = std::max(maxWidth, l.width);
  if (format & DT_CALCRECT) {
    *rect = RECT{box.left, box.top, box.left + maxWidth, box.top + total};
    return total;
  }

  int top = box.top;
  if (single && (format & DT_VCENTER)) top = (box.top + box.bottom - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM)) top = box.bottom - lineHeight;

  // Clipped to the rectangle: the program's clipping is put back afterwards.
  const bool clip = !(format & DT_NOCLIP);
  const bool hadClip = dc->hasClip;
  std::vector<RECT> savedClip;
  if (clip) {
    savedClip = dc->clip;
    std::vector<RECT> narrowed;
    const RECT r = RectNormalised(box);
    if (!hadClip) narrowed.push_back(r);
    for (const RECT& c : savedClip) {
      const RECT v = RectIntersect(c, r);
      if (!RectEmpty(v)) narrowed.push_back(v);
    }
    dc->hasClip = true;
    dc->clip = std::move(narrowed);
    dc->ClipChanged();
  }
  int y = top;
  for (const Line& l : lines) {
    int x = box.left;
    if (format & DT_CENTER) x = (box.left + box.right - l.width) / 2;
    else if (format & DT_RIGHT) x = box.right - l.width;
    std::vector<std::uint32_t> cps;
    std::vector<bool> underlined;
    for (const TextChar& c : l.chars) {
      cps.push_back(c.cp);
      underlined.push_back(c.underlined);
    }
    DrawRun(*dc, face, x, y, cps, &underlined, font->underline);
    y += lineHeight;
  }
  if (clip) {
    dc->hasClip = hadClip;
    dc->clip = std::move(savedClip);
    dc->ClipChanged();
  }
  return top - box.top + total;
}
