// Fonts of the drawing layer: creation, layout on the fixed grid, glyph
// sheets, boxes, symbols, restore after a loss and the digit strips.
#include "media/font.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/log.h"
#include "media/batch.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "media/draw_effects.h"
#include "media/present.h"
#include "media/timer.h"
#include "platform/base/sjis.h"

// Never destroyed: fonts with static storage (the game's) leave the list in
// their destructors, which may run after this module's statics at exit.
std::list<Font*>& g_lstFont = *new std::list<Font*>;

// The full-width characters seeded into every full-width sheet rebuilt from scratch; seeding stops
// at the first byte that does not start a valid double-byte pair, or when the sheet is full.
const char* const g_szFixedFullChars =
    "０１２３４５６７８９ー～、。．！？「」（）｛｝・…※→↑↓←＋－＝○●×ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"
    "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚあいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめ"
    "もやゆよらりるれろわをんがぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉっゃゅょアイウエオカキクケコサシスセ"
    "ソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲンガギグゲゴザジズゼゾダヂヅデトバビブベボヴパピプペポァィ"
    "ゥェォッャュョ□■☆★％＆＜＞：";

namespace {

// Each sprite bracket in this file alpha-blends and sorts its draws by texture until End.
constexpr DWORD kSpriteFlags = D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE;

// True when the two bytes form one double-byte Shift-JIS character; callers then advance by two.
bool IsPair(const unsigned char* p) { return IsSjisLeadByte(p[0]) && IsSjisTrailByte(p[1]); }

// A record whose surface exists in the running back end.
bool SurfaceExists(const DDSURFACEDATA* sd) {
  // Under Direct3D a texture or a plain surface counts; under DirectDraw only the DirectDraw
  // surface does.
  if (!sd) return false;
  if (lpDTCon) return sd->lpDT && (sd->lpDT->lpTexture || sd->lpDT->lpSurface);
  return sd->lpDDS && sd->lpDDS->lpSurface;
}

// Characters of one line up to its end or 511 bytes, a valid double-byte
// pair counting once.
int CountLineChars(const char* line, size_t len) {
  // Only the first 511 bytes count, so a longer line measures as if cut there; a pair straddling
  // the cut counts as one single-byte character because i + 1 < len fails.
  len = std::min<size_t>(len, 511);
  int n = 0;
  for (size_t i = 0; i < len;) {
    const auto* p = reinterpret_cast<const unsigned char*>(line + i);
    if (i + 1 < len && IsPair(p)) {
      i += 2;
    } else {
      ++i;
    }
    ++n;
  }
  return n;
}

// The DC of a DirectDraw surface record, over the palette in use at 8 bits.
HDC SurfaceDC(DDSURFACEDATA* sd) {
  if (!sd || !sd->lpDDS || !sd->lpDDS->lpSurface) return nullptr;
  HDC dc = nullptr;
  // With a DirectDraw palette its live entries are used, so GDI colours map to the displayed
  // palette; otherwise the current palette array is used.
  const PALETTEENTRY* pal = lpDDPalette ? lpDDPalette->Entries() : g_CurPalette;
  if (FAILED(GdiGetSurfaceDC(sd->lpDDS->lpSurface, pal, &dc))) return nullptr;
  return dc;
}
void ReleaseSurfaceDC(DDSURFACEDATA* sd, HDC dc) {
  if (dc) GdiReleaseSurfaceDC(sd->lpDDS->lpSurface, dc);
}

// Hooks for the frame pacer: it asks whether Direct3D is running and draws debug text on the back
// buffer through a font.
bool HasD3DContext() { return lpDTCon != nullptr; }
void DrawPaceText(Font* font, int x, int y, const char* text) {
  if (font) font->DrawText(&BackBuffer, x, y, text, 0);
}

}  // namespace

// ---- FastFont ---------------------------------------------------------------------

FastFont::FastFont(int kind, int cellWidth, int cellHeight, int columns, int rows)
    : m_nKind(kind),
      m_nCellWidth(cellWidth),
      m_nCellHeight(cellHeight),
      m_nColumns(columns),
      m_nRows(rows),
      m_nCapacity(columns * rows) {
  // The sheet is one surface of columns x rows cells; an empty grid or a failed creation leaves
  // the font invalid, which Create treats as fatal.
  m_bValid = columns > 0 && rows > 0 &&
             DDCreateSurface(&Sheet, columns * cellWidth, rows * cellHeight, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
}

FastFont::~FastFont() { Destroy(); }

void FastFont::Destroy() {
  // The surface is released only while either back end is present; the list and count are reset in
  // every case, so a later Add starts again at cell 0.
  if (lpDTCon || lpDD) DDReleaseSurface(&Sheet);
  m_lstCell.clear();
  m_nCount = 0;
  m_bValid = false;
}

bool FastFont::Add(const char* ch) {
  // Cells fill row by row: with 32 columns and 16-pixel cells, count 32 goes to x 0, y one cell
  // height. At capacity Add refuses and callers draw the glyph directly instead.
  if (m_nCount >= m_nCapacity) return false;
  Cell c{};
  const auto* p = reinterpret_cast<const unsigned char*>(ch);
  c.code[0] = ch[0];
  // A single-byte character keeps code[1] zero from the value-initialisation, which DrawFull
  // relies on when it compares both bytes.
  if (IsPair(p)) c.code[1] = ch[1];
  c.nIndex = m_nCount;
  c.nX = (m_nCount % m_nColumns) * m_nCellWidth;
  c.nY = (m_nCount / m_nColumns) * m_nCellHeight;
  m_lstCell.push_back(c);
  ++m_nCount;
  return true;
}

void FastFont::DrawHalf(DDSURFACEDATA* target, int x, int y, unsigned char code, int colorKey) {
  // The half-width sheet is a 16 x 16 grid indexed by byte value: code 65 sits at column 1, row 4.
  DDBlt(target, x, y, m_nCellWidth, m_nCellHeight, &Sheet, (code % 16) * m_nCellWidth, (code / 16) * m_nCellHeight,
        colorKey);
}

bool FastFont::DrawFull(DDSURFACEDATA* target, int x, int y, const char* ch, int colorKey) {
  // Linear search over the cells added so far; false tells DrawString to add the glyph.
  for (const Cell& c : m_lstCell) {
    if (c.code[0] == ch[0] && c.code[1] == ch[1]) {
      DDBlt(target, x, y, m_nCellWidth, m_nCellHeight, &Sheet, c.nX, c.nY, colorKey);
      return true;
    }
  }
  return false;
}

// ---- Font: creation -------------------------------------------------------------------

Font::~Font() {
  // Leaving the list first keeps device-loss recovery from reaching a font being destroyed.
  g_lstFont.remove(this);
  DestroySheets();
  if (lpDTCon || lpDD) DDReleaseSurface(&Work);
  if (lpSprite) lpSprite->Release();
  if (lpFont) lpFont->Release();
  if (m_hFont) DeleteObject(m_hFont);
}

void Font::DestroySheets() {
  delete m_lpFastFont_Half;
  delete m_lpFastFont;
  m_lpFastFont_Half = nullptr;
  m_lpFastFont = nullptr;
}

void Font::Create(const char* face, int width, int height, int pitch, int lineHeight, int color, int shadow,
                  DDSURFACEDATA* boxSD, int frameWidth, int frameColor, DDSURFACEDATA* symbolSD, int cache) {
  m_lpFace = face;
  m_nWidth = width;
  m_nHeight = height;
  m_nPitch = pitch;
  m_nLineHeight = lineHeight;
  m_nColor = color;
  m_lpBoxSD = boxSD;
  m_nFrameWidth = frameWidth;
  m_nFrameColor = frameColor;
  m_lpSymbolSD = symbolSD;
  m_bSymbol = symbolSD != nullptr;

  // A colour number beyond the colour table draws black.
  const PALETTEENTRY e = (color >= 0 && color <= 255) ? g_BasePalette[color] : PALETTEENTRY{};
  if (g_nBpp != 0) {
    if (lpDTCon) {
      // Direct3D takes opaque ARGB; the shadow is each channel at 40 percent, so red 200 gives a
      // shadow red of 80.
      m_dwColor = 0xFF000000u | (DWORD{e.peRed} << 16) | (DWORD{e.peGreen} << 8) | e.peBlue;
      auto dim = [](BYTE v) { return static_cast<DWORD>(static_cast<float>(v) * 0.4f); };
      m_dwShadowColor = 0xFF000000u | (dim(e.peRed) << 16) | (dim(e.peGreen) << 8) | dim(e.peBlue);
    } else if (g_nBpp == 16) {
      // At 16 bits each channel is stretched by 255 over the pixel format's maximum for it (31 of
      // 31 becomes 255) and packed blue-high, red-low as a COLORREF; a zero maximum gives 0.
      auto scale = [](BYTE v, int max) { return max > 0 ? static_cast<DWORD>(v * 255 / max) : 0u; };
      m_dwColor = (scale(e.peBlue, g_pfSurface.nBMax) << 16) | (scale(e.peGreen, g_pfSurface.nGMax) << 8) |
                  scale(e.peRed, g_pfSurface.nRMax);
    } else {
      // At other depths the palette entry goes straight into COLORREF order.
      m_dwColor = (DWORD{e.peBlue} << 16) | (DWORD{e.peGreen} << 8) | e.peRed;
    }
  }
  // Only the Direct3D path reads m_bShadow.
  if (lpDTCon) m_bShadow = shadow;

  // The previous D3DX font and sprite, or the GDI font, are released first, so Create can be
  // called again on the same object.
  if (lpDTCon) {
    if (lpSprite) lpSprite->Release();
    if (lpFont) lpFont->Release();
    lpFont = nullptr;
    lpSprite = nullptr;
    D3DXCreateFontA(lpDevice, height, 0, FW_NORMAL, 0, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, face, &lpFont);
    D3DXCreateSprite(lpDevice, &lpSprite);
  } else {
    if (m_hFont) DeleteObject(m_hFont);
    m_hFont = CreateFontA(height, width, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
  }

  // Work is a screen-sized scratch surface shared by drawing and measuring; it is made once, and
  // failing to make it is fatal only under DirectDraw.
  if (!SurfaceExists(&Work)) {
    const bool made =
        DDCreateSurface(&Work, g_nScreenWidth, g_nScreenHeight, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
    if (!made && !lpDTCon) {
      ErrorLog("DDCreateSurface Font::Work");
      DDQuitGame();
      return;
    }
  }

  // Repeated Create calls register the font once.
  if (std::find(g_lstFont.begin(), g_lstFont.end(), this) == g_lstFont.end()) g_lstFont.push_back(this);
  m_bCache = cache;
  // Once a font exists, the frame pacer can show its debug text with it and
  // the layer's recovery brings the fonts back.
  SetPaceFrameHooks(&HasD3DContext, &DrawPaceText);
  DDSetFontDeviceHooks(&DDFontsOnLostDevice, &DDRestoreFonts);

  // Without caching every glyph is drawn directly, and any existing sheets are dropped.
  if (cache == 0) {
    DestroySheets();
    return;
  }
  // Sheet cells need a nonzero pitch and line height; without them the function returns before
  // building sheets.
  if (pitch == 0 || lineHeight == 0) {
    ErrorLog("※フォントクラスで文字間が未設定！");
    return;
  }
  DestroySheets();
  m_lpFastFont_Half = new FastFont(0, pitch, lineHeight, 16, 16);
  if (!m_lpFastFont_Half->Valid()) {
    ErrorLog("m_lpFastFont_Half Err");
    DestroySheets();
    DDQuitGame();
    return;
  }
  // Full-width sheet size: a 1024-pixel texture under Direct3D, the screen under DirectDraw. With
  // pitch and line height 24 that is 32 x 32 cells on Direct3D and 26 x 20 on a 640 x 480 screen.
  int columns, rows;
  if (lpDTCon) {
    columns = std::min(1024 / pitch, 32);
    rows = std::min(1024 / lineHeight, 32);
  } else {
    columns = std::min(g_nScreenWidth / pitch, 32);
    rows = std::min(g_nScreenHeight / lineHeight, 30);
  }
  m_lpFastFont = new FastFont(1, pitch, lineHeight, columns, rows);
  if (!m_lpFastFont->Valid()) {
    DestroySheets();
    DDQuitGame();
    return;
  }
  RedrawHalfSheet();
  RedrawFullSheet(0);
}

// ---- sheets -------------------------------------------------------------------------------

void Font::RedrawHalfSheet() {
  if (!m_lpFastFont_Half) return;
  FastFont& f = *m_lpFastFont_Half;
  DDFillRect(&f.Sheet, 0, 0, f.Sheet.nWidth, f.Sheet.nHeight, 0);
  // The leading newline leaves row 0 empty for codes 0 to 15, and a newline after every 16th code
  // ends each row, so each code lands in the cell DrawHalf computes from its value.
  std::string layout = "\n";
  for (int code = 16; code < 256; ++code) {
    layout.push_back(static_cast<char>(code));
    if (code % 16 == 15) layout.push_back('\n');
  }
  // Caching is switched off so glyphs are rendered rather than copied from the sheet being built,
  // and symbols off so lowercase letters are drawn instead of left as gaps; both are put back
  // afterwards.
  const int symbol = m_bSymbol, cache = m_bCache;
  m_bSymbol = 0;
  m_bCache = 0;
  DrawText(&f.Sheet, 0, 0, layout.c_str(), 0);
  m_bSymbol = symbol;
  m_bCache = cache;
}

void Font::RedrawFullSheet(int keep) {
  if (!m_lpFastFont) return;
  FastFont& f = *m_lpFastFont;
  DDFillRect(&f.Sheet, 0, 0, f.Sheet.nWidth, f.Sheet.nHeight, 0);
  // keep 0 rebuilds the cell list from the fixed set; keep 1 redraws the glyphs already collected,
  // including those added at run time, in their old cells.
  if (!keep) {
    f.m_lstCell.clear();
    f.m_nCount = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(g_szFixedFullChars);
    while (*p && IsPair(p)) {
      if (!f.Add(reinterpret_cast<const char*>(p))) break;
      p += 2;
    }
  }
  std::string layout;
  int n = 0;
  for (const FastFont::Cell& c : f.m_lstCell) {
    layout.append(c.code);
    // A newline after each full row reproduces the cell positions Add assigned.
    if (++n % f.m_nColumns == 0) layout.push_back('\n');
  }
  const int symbol = m_bSymbol, cache = m_bCache;
  m_bSymbol = 0;
  m_bCache = 0;
  DrawText(&f.Sheet, 0, 0, layout.c_str(), 0);
  m_bSymbol = symbol;
  m_bCache = cache;
}

void Font::DrawNewFullGlyph(const FastFont::Cell& cell, const char* ch, int n) {
  FastFont& f = *m_lpFastFont;
  // The glyph lands in its cell by the same placement rules as in a redrawn
  // sheet, so that a sheet looks the same before and after a loss.
  if (lpDTCon) {
    DrawChar(&f.Sheet, nullptr, cell.nX, cell.nY, ch, n);
    return;
  }
  // At 8 bits the text colour's palette entry holds its base value while GDI draws, so the glyph
  // takes the base colour whatever the current palette holds; the current entry is put back
  // afterwards.
  const bool palettised = g_nBpp == 8 && lpDDPalette && m_nColor >= 0 && m_nColor <= 255;
  if (palettised) lpDDPalette->SetEntries(0, static_cast<DWORD>(m_nColor), 1, &g_BasePalette[m_nColor]);
  HDC dc = SurfaceDC(&f.Sheet);
  if (dc) {
    HGDIOBJ old = SelectObject(dc, m_hFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, m_dwColor);
    DrawChar(&f.Sheet, dc, cell.nX, cell.nY, ch, n);
    SelectObject(dc, old);
    ReleaseSurfaceDC(&f.Sheet, dc);
  }
  if (palettised) lpDDPalette->SetEntries(0, static_cast<DWORD>(m_nColor), 1, &g_CurPalette[m_nColor]);
}

// ---- drawing ----------------------------------------------------------------------------------

bool Font::SymbolSurfaceExists() const {
  if (!m_lpSymbolSD) return false;
  if (lpDTCon) return m_lpSymbolSD->lpDT && m_lpSymbolSD->lpDT->lpTexture;
  return m_lpSymbolSD->lpDDS && m_lpSymbolSD->lpDDS->lpSurface;
}

int Font::DrawText(DDSURFACEDATA* target, int x, int y, const char* text, int keepLetters) {
  if (!target || !text) return 0;
  // A nonzero keepLetters turns off the lowercase-to-symbol substitution for this call.
  const int letters = keepLetters == 0 ? m_bSymbol : 0;
  if (lpDTCon) {
    if (!lpFont || !lpSprite) return 0;
    DDSURFACEDATA* t = target;
    DDResolveAlias(&t);
    DDRedirectBackBuffer(&t);
    // A target that is already a render target is drawn on in place.
    if (t->lpDT && t->lpDT->MemType == DTMEMORYTYPE_VIDEO_RT && t->lpDT->bRenderTarget) {
      // With caching on, glyphs come from sheet blits or from DrawChar's own scene, so no sprite
      // bracket is opened here.
      if (!m_bCache) {
        if (!DDBeginScene()) return 0;
        DDSetRenderTarget(0, t);
        lpSprite->Begin(kSpriteFlags);
      }
      DrawString(t, nullptr, x, y, t, x, y, text, letters);
      if (!m_bCache) lpSprite->End();
      DrawSymbols(t, x, y, text);
      if (!m_bCache && lpDTCon->lpTargetSD) DDSetRenderTarget(0, lpDTCon->lpTargetSD);
      return 1;
    }
    // Other targets get the text drawn into Work at the origin and copied across with colour key
    // 1. Sheet glyphs are blitted straight to the target at (x, y), so only directly drawn glyphs
    // pass through Work.
    const SIZE s = MeasureCachedText(text);
    DDFillRect(&Work, 0, 0, s.cx, s.cy, 0);
    if (!m_bCache) {
      if (!DDBeginScene()) return 0;
      DDSetRenderTarget(0, &Work);
      lpSprite->Begin(kSpriteFlags);
    }
    DrawString(&Work, nullptr, 0, 0, target, x, y, text, letters);
    if (!m_bCache) {
      lpSprite->End();
      if (lpDTCon->lpTargetSD) DDSetRenderTarget(0, lpDTCon->lpTargetSD);
    }
    // Under Direct3D the symbols join the text in Work before the copy.
    DrawSymbols(&Work, 0, 0, text);
    DDBlt(target, x, y, s.cx, s.cy, &Work, 0, 0, 1);
    return 1;
  }

  // GDI path: fixed pitch measures by character count, proportional text by GDI extents, and only
  // that rectangle of Work is cleared.
  const SIZE s = m_nPitch > 0 ? MeasureCachedText(text) : MeasureGdiText(text);
  DDFillRect(&Work, 0, 0, s.cx, s.cy, 0);
  HDC dc = SurfaceDC(&Work);
  if (!dc) return 0;
  HGDIOBJ old = SelectObject(dc, m_hFont);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, m_dwColor);
  DrawString(&Work, dc, 0, 0, target, x, y, text, letters);
  SelectObject(dc, old);
  ReleaseSurfaceDC(&Work, dc);
  // The DC is released before Work is blitted, and the symbols go directly onto the target
  // afterwards.
  DDBlt(target, x, y, s.cx, s.cy, &Work, 0, 0, 1);
  DrawSymbols(target, x, y, text);
  return 1;
}

int Font::DrawTextF(DDSURFACEDATA* target, int x, int y, const char* format, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, format);
  // Output longer than 255 characters is cut off by vsnprintf.
  std::vsnprintf(buf, sizeof(buf), format, ap);
  va_end(ap);
  return DrawText(target, x, y, buf, 0);
}

void Font::DrawString(DDSURFACEDATA* sd, HDC dc, int x, int y, DDSURFACEDATA* sheetDst, int sheetX, int sheetY,
                      const char* text, int letters) {
  DDBeginBatch(1);
  // A pitch of zero or less means proportional text: each line goes to D3DX or TextOut whole, with
  // lines m_nLineHeight apart.
  if (m_nPitch <= 0) {
    // Proportional: each line in one call.
    int line = 0;
    const char* p = text;
    while (true) {
      const char* end = std::strchr(p, '\n');
      const int len = static_cast<int>(end ? end - p : std::strlen(p));
      const int ly = y + line * m_nLineHeight;
      if (lpDTCon)
        DrawD3DXText(x, ly, p, len);
      else if (dc)
        TextOutA(dc, x, ly, p, len);
      if (!end) break;
      p = end + 1;
      ++line;
    }
    DDEndBatch();
    return;
  }
  // The face whose brackets sit too far left in their cells.
  const bool narrowBrackets = !m_bCentre && m_lpFace && std::strcmp(m_lpFace, "ＭＳ Ｐゴシック") == 0;
  // Sheets are used only while caching and when a destination for sheet blits is given.
  const bool sheets = m_bCache && sheetDst;
  int px = 0, py = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    if (IsPair(p)) {
      const char ch[3] = {static_cast<char>(p[0]), static_cast<char>(p[1]), 0};
      // A full-width space draws nothing but still takes a cell.
      if (std::strcmp(ch, "　") != 0) {
        // The bracket nudge is a quarter pitch to the right, 4 pixels at pitch 16; it applies to
        // direct drawing only, not to sheet copies.
        int k = 0;
        if (narrowBrackets && (!std::strcmp(ch, "（") || !std::strcmp(ch, "）") || !std::strcmp(ch, "｛") ||
                               !std::strcmp(ch, "｝")))
          k = m_nPitch >> 2;
        if (sheets && m_lpFastFont) {
          // On a miss the glyph is added, rendered into its new cell and then copied; when the
          // sheet is full it is drawn directly onto sd instead.
          if (!m_lpFastFont->DrawFull(sheetDst, sheetX + px, sheetY + py, ch, 1)) {
            if (!m_lpFastFont->Add(ch)) {
              DrawChar(sd, dc, x + px, y + py, ch, 2);
            } else {
              DrawNewFullGlyph(m_lpFastFont->m_lstCell.back(), ch, 2);
              m_lpFastFont->DrawFull(sheetDst, sheetX + px, sheetY + py, ch, 1);
            }
          }
        } else {
          DrawChar(sd, dc, x + px + k, y + py, ch, 2);
        }
      }
      px += m_nPitch;
      p += 2;
      continue;
    }
    const unsigned char c = *p;
    if (c == ' ') {
      px += m_nPitch;
    } else if (c >= 'a' && c <= 'z' && letters && SymbolSurfaceExists()) {
      px += m_nPitch;
    } else if (c == '\n') {
      px = 0;
      py += m_nLineHeight;
    } else {
      int k = 0;
      if (narrowBrackets && (c == '(' || c == ')' || c == '{' || c == '}')) k = m_nPitch >> 2;
      // Every byte value has a cell on the half-width sheet, so these glyphs are copied by code
      // without a lookup.
      if (sheets && m_lpFastFont_Half) {
        m_lpFastFont_Half->DrawHalf(sheetDst, sheetX + px, sheetY + py, c, 1);
      } else {
        const char ch[2] = {static_cast<char>(c), 0};
        DrawChar(sd, dc, x + px + k, y + py, ch, 1);
      }
      px += m_nPitch;
    }
    ++p;
  }
  DDEndBatch();
}

void Font::DrawChar(DDSURFACEDATA* sd, HDC dc, int x, int y, const char* ch, int n) {
  // Centring: a 10-pixel-wide glyph at pitch 16 moves 8 - 5 = 3 pixels right, and likewise
  // vertically within the line height.
  if (m_bCentre) {
    int gw = 0, gh = 0;
    if (lpDTCon) {
      RECT rc{0, 0, 0, 0};
      if (lpFont) lpFont->DrawTextA(nullptr, ch, n, &rc, DT_CALCRECT, m_dwColor);
      gw = rc.right - rc.left;
      gh = rc.bottom - rc.top;
    } else if (dc) {
      SIZE s{0, 0};
      GetTextExtentPoint32A(dc, ch, n, &s);
      gw = s.cx;
      gh = s.cy;
    }
    x = (m_nPitch >> 1) - (gw >> 1) + x;
    y = (m_nLineHeight >> 1) - (gh >> 1) + y;
  } else if (n == 1) {
    x += m_nPitch >> 3;
    y += (m_nLineHeight >> 4) - 1;
  }
  if (lpDTCon) {
    // With caching the glyph gets its own scene and sprite bracket on sd, which is how new glyphs
    // reach a sheet; without caching the caller's bracket is used.
    if (m_bCache) {
      if (!DDBeginScene()) return;
      DDSetRenderTarget(0, sd);
      lpSprite->Begin(kSpriteFlags);
      DrawD3DXText(x, y, ch, n);
      lpSprite->End();
      if (lpDTCon->lpTargetSD) DDSetRenderTarget(0, lpDTCon->lpTargetSD);
    } else {
      DrawD3DXText(x, y, ch, n);
    }
    return;
  }
  if (dc) TextOutA(dc, x, y, ch, n);
}

void Font::DrawD3DXText(int x, int y, const char* text, int count) {
  if (!lpFont) return;
  if (m_bShadow) {
    // The shadow sits lineHeight/16 pixels down and right, at least 1 (2 at line height 32), and
    // is drawn first so the text covers it.
    const int d = std::max(1, m_nLineHeight / 16);
    RECT rc{x + d, y + d, x + d, y + d};
    lpFont->DrawTextA(lpSprite, text, count, &rc, DT_NOCLIP, m_dwShadowColor);
  }
  // An empty rectangle with DT_NOCLIP anchors the text at its top-left corner.
  RECT rc{x, y, x, y};
  lpFont->DrawTextA(lpSprite, text, count, &rc, DT_NOCLIP, m_dwColor);
}

void Font::DrawSymbols(DDSURFACEDATA* target, int x, int y, const char* text) {
  // The symbol picture holds one pitch-wide cell per lowercase letter in a row, so 'c' is copied
  // from x = 2 * pitch. Every character advances the pen as in DrawString, so symbols land in the
  // gaps it left.
  if (!m_bSymbol || !SymbolSurfaceExists() || m_nPitch == 0 || !text) return;
  DDBeginBatch(0);
  int px = 0, py = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    if (IsPair(p)) {
      px += m_nPitch;
      p += 2;
      continue;
    }
    const unsigned char c = *p++;
    if (c == '\n') {
      px = 0;
      py += m_nLineHeight;
      continue;
    }
    if (c >= 'a' && c <= 'z')
      DDBlt(target, x + px, y + py, m_nPitch, m_nLineHeight, m_lpSymbolSD, (c - 'a') * m_nPitch, 0, 1);
    px += m_nPitch;
  }
  DDEndBatch();
}

// ---- measuring ----------------------------------------------------------------------------------

SIZE Font::MeasureCachedText(const char* text) {
  SIZE s{0, 0};
  if (!text) return s;
  int widest = 0, lines = 0;
  const char* p = text;
  while (true) {
    const char* end = std::strchr(p, '\n');
    const size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
    widest = std::max(widest, CountLineChars(p, len));
    ++lines;
    if (!end) break;
    p = end + 1;
  }
  // Text "abc", a newline and "de" at pitch 16 and line height 20 gives 48 x 40; a trailing
  // newline adds an empty line.
  s.cx = widest * m_nPitch;
  s.cy = lines * m_nLineHeight;
  return s;
}

SIZE Font::MeasureGdiText(const char* text) {
  SIZE s{0, 0};
  if (!text) return s;
  int widest = 0, lines = 0;
  // Under DirectDraw, widths come from GDI on Work's DC with the font selected; under Direct3D
  // they come from D3DX's DT_CALCRECT. With neither, a line measures 0.
  HDC dc = lpDTCon ? nullptr : SurfaceDC(&Work);
  HGDIOBJ old = dc ? SelectObject(dc, m_hFont) : nullptr;
  const char* p = text;
  while (true) {
    const char* end = std::strchr(p, '\n');
    const int len = static_cast<int>(end ? end - p : std::strlen(p));
    int w = 0;
    if (dc) {
      SIZE e{0, 0};
      if (GetTextExtentPoint32A(dc, p, len, &e)) w = e.cx;
    } else if (lpFont) {
      RECT rc{0, 0, 0, 0};
      lpFont->DrawTextA(nullptr, p, len, &rc, DT_CALCRECT, m_dwColor);
      w = rc.right - rc.left;
    }
    widest = std::max(widest, w);
    ++lines;
    if (!end) break;
    p = end + 1;
  }
  if (dc) {
    SelectObject(dc, old);
    ReleaseSurfaceDC(&Work, dc);
  }
  s.cx = widest;
  s.cy = lines * m_nLineHeight;
  return s;
}

// ---- boxes -----------------------------------------------------------------------------------------

void Font::DrawFrame(DDSURFACEDATA* target, int x, int y, int w, int h) {
  const int bw = m_lpBoxSD ? m_lpBoxSD->nWidth : 0, bh = m_lpBoxSD ? m_lpBoxSD->nHeight : 0;
  // 10000 asks for centring against the box picture's size: a 640-wide picture and w 200 give x
  // 220.
  if (x == 10000) x = (bw >> 1) - (w >> 1);
  if (y == 10000) y = (bh >> 1) - (h >> 1);
  DDDrawBox(target, x, y, w, h, m_lpBoxSD, m_nFrameWidth, m_nFrameColor);
}

void Font::DrawTextBox(DDSURFACEDATA* target, int x, int y, int w, int h, const char* text, int margin) {
  if (!text) return;
  // A zero width or height is taken from the measured text, and the width is widened by the
  // margin.
  if (w == 0 || h == 0) {
    const SIZE s = m_nPitch > 0 ? MeasureCachedText(text) : MeasureGdiText(text);
    if (w == 0) w = margin + s.cx;
    if (h == 0) h = s.cy;
  }
  const int bw = m_lpBoxSD ? m_lpBoxSD->nWidth : 0, bh = m_lpBoxSD ? m_lpBoxSD->nHeight : 0;
  if (x == 10000) x = (bw >> 1) - (w >> 1);
  if (y == 10000) y = (bh >> 1) - (h >> 1);
  // The box picture's top-left w x h is the background, the text is inset by margin, and the frame
  // is drawn f pixels outside the box.
  if (m_lpBoxSD) DDBlt(target, x, y, w, h, m_lpBoxSD, 0, 0, 1);
  DrawText(target, x + margin, y, text, 0);
  const int f = m_nFrameWidth;
  DDDrawFrame(target, x - f, y - f, w + 2 * f, h + 2 * f, f, m_nFrameColor);
}

void Font::DrawTextBoxF(Font* font, DDSURFACEDATA* target, int x, int y, int w, int h, const char* format, ...) {
  if (!font) return;
  // Formatted text longer than 511 characters is cut off.
  char buf[512];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof(buf), format, ap);
  va_end(ap);
  font->DrawTextBox(target, x, y, w, h, buf, 0);
}

// ---- restore -------------------------------------------------------------------------------------------

void Font::Restore() {
  if (lpDTCon) {
    // Under Direct3D only sheets flagged lost are repainted, keeping their collected glyphs.
    if (m_lpFastFont_Half && m_lpFastFont_Half->Sheet.bLost) {
      RedrawHalfSheet();
      m_lpFastFont_Half->Sheet.bLost = 0;
    }
    if (m_lpFastFont && m_lpFastFont->Sheet.bLost) {
      RedrawFullSheet(1);
      m_lpFastFont->Sheet.bLost = 0;
    }
    return;
  }
  // Under DirectDraw, lost surfaces are restored and both sheets always repainted; Work needs no
  // repaint because every use clears it first.
  auto restore = [](DDSURFACEDATA* sd) {
    if (sd->lpDDS && sd->lpDDS->lpSurface && sd->lpDDS->lpSurface->IsLost() == DDERR_SURFACELOST)
      sd->lpDDS->lpSurface->Restore();
  };
  restore(&Work);
  if (m_lpFastFont_Half) {
    restore(&m_lpFastFont_Half->Sheet);
    RedrawHalfSheet();
  }
  if (m_lpFastFont) {
    restore(&m_lpFastFont->Sheet);
    RedrawFullSheet(1);
  }
}

void DDRestoreFonts() {
  // Installed as a device hook by Create; each registered font restores itself.
  for (Font* f : g_lstFont) f->Restore();
}

void DDFontsOnLostDevice() {
  for (Font* f : g_lstFont) {
    // D3DX fonts and sprites must be told of a lost device before the device is reset.
    if (f->lpFont) f->lpFont->OnLostDevice();
    if (f->lpSprite) f->lpSprite->OnLostDevice();
  }
}

// ---- start-up ---------------------------------------------------------------------------------------------

bool CreateFonts(Font* fonts, const FONTDESC* descs, int count) {
  auto picture = [](int index) -> DDSURFACEDATA* {
    // An index outside the surface table gives no picture, so that font has no box or no symbols.
    if (!g_lpSurfaceTable || index < 0 || index >= g_nSurfaceCount) return nullptr;
    return &g_lpSurfaceTable[index];
  };
  for (int i = 0; i < count; ++i) {
    const FONTDESC& d = descs[i];
    fonts[i].Create(d.szFace, d.nWidth, d.nHeight, d.nPitch, d.nLineHeight, d.nColor, d.nShadow,
                    picture(d.nBoxPicture), d.nFrameWidth, d.nFrameColor, picture(d.nSymbolPicture), d.nCache);
  }
  return true;
}

bool CreateDigitSheets(DDSURFACEDATA* surfaces, const SURFACEDESC* surfaceDescs, int count, Font* fonts,
                       const FONTDESC* fontDescs) {
  // Surface i is ten pitches wide and one line high and is drawn with font i; a failed creation is
  // skipped, and the result is true in every case.
  for (int i = 0; i < count; ++i) {
    const SURFACEDESC& sd = surfaceDescs[i];
    if (DDCreateSurface(&surfaces[i], 10 * fontDescs[i].nPitch, fontDescs[i].nLineHeight, sd.bColorKey, sd.nMemory,
                        sd.MemType, sd.bAlias, 0))
      DrawDigitSheet(&surfaces[i], &fonts[i]);
  }
  return true;
}

void DrawDigitSheet(DDSURFACEDATA* sd, Font* font) {
  if (!sd || !font) return;
  DDFillRect(sd, 0, 0, sd->nWidth, sd->nHeight, 0);
  // Digit d lands at d * pitch, the layout DDDrawNumber reads from a strip.
  font->DrawText(sd, 0, 0, "0123456789", 0);
}
