// Fonts of the drawing layer: Shift-JIS text on a fixed grid (every
// character, single- or double-byte, advances by the font's pitch), drawn
// through the Direct3D utility font in Direct3D mode and through a GDI font on
// a surface's device context in DirectDraw mode; glyph sheets that keep
// pre-rendered glyphs for plain blits; framed text boxes, a symbol picture
// for the letters a-z, and the digit strips of the game.
#pragma once

#include <cstdint>
#include <list>

#include "media/surface.h"
#include "platform/gdi/d3dx_font.h"
#include "platform/gdi/gdi.h"

// One glyph sheet of a font: cells of the font's pitch by line height.
class FastFont {
 public:
  struct Cell {
    char code[4];  // one or two bytes and a terminating zero
    std::int32_t nIndex;
    std::int32_t nX;
    std::int32_t nY;
  };

  // Kind 0 half-width (16 x 16 cells of the byte codes), 1 full-width.
  FastFont(int kind, int cellWidth, int cellHeight, int columns, int rows);
  ~FastFont();
  FastFont(const FastFont&) = delete;
  FastFont& operator=(const FastFont&) = delete;

  // True when the sheet surface was made.
  bool Valid() const { return m_bValid; }
  // Assigns the next cell to a one- or two-byte character; false when full.
  bool Add(const char* ch);
  void DrawHalf(DDSURFACEDATA* target, int x, int y, unsigned char code, int colorKey);
  // False when the character has no cell.
  bool DrawFull(DDSURFACEDATA* target, int x, int y, const char* ch, int colorKey);
  // Releases the sheet surface and empties the cell list.
  void Destroy();

  std::int32_t m_nKind;
  std::int32_t m_nCellWidth, m_nCellHeight;
  std::int32_t m_nColumns, m_nRows;
  std::int32_t m_nCapacity;
  DDSURFACEDATA Sheet{};
  std::list<Cell> m_lstCell;
  std::int32_t m_nCount = 0;

 private:
  bool m_bValid = false;
};

class Font {
 public:
  Font() = default;
  // Leaves g_lstFont and releases what the font holds.
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  void Create(const char* face, int width, int height, int pitch, int lineHeight, int color, int shadow,
              DDSURFACEDATA* boxSD, int frameWidth, int frameColor, DDSURFACEDATA* symbolSD, int cache);
  int DrawText(DDSURFACEDATA* target, int x, int y, const char* text, int keepLetters);
  int DrawTextF(DDSURFACEDATA* target, int x, int y, const char* format, ...) __attribute__((format(printf, 5, 6)));
  void DrawFrame(DDSURFACEDATA* target, int x, int y, int w, int h);
  void DrawTextBox(DDSURFACEDATA* target, int x, int y, int w, int h, const char* text, int margin);
  static void DrawTextBoxF(Font* font, DDSURFACEDATA* target, int x, int y, int w, int h, const char* format, ...)
      __attribute__((format(printf, 7, 8)));
  SIZE MeasureCachedText(const char* text);
  void Restore();

  // Inner steps, open for the drawing layer's restore and for tests.
  void DrawString(DDSURFACEDATA* sd, HDC dc, int x, int y, DDSURFACEDATA* sheetDst, int sheetX, int sheetY,
                  const char* text, int letters);
  void DrawChar(DDSURFACEDATA* sd, HDC dc, int x, int y, const char* ch, int n);
  void DrawD3DXText(int x, int y, const char* text, int count);
  void DrawSymbols(DDSURFACEDATA* target, int x, int y, const char* text);
  SIZE MeasureGdiText(const char* text);
  void RedrawHalfSheet();
  void RedrawFullSheet(int keep);

  HFONT m_hFont = nullptr;
  ID3DXFont* lpFont = nullptr;
  ID3DXSprite* lpSprite = nullptr;
  const char* m_lpFace = nullptr;
  std::int32_t m_nWidth = 0, m_nHeight = 0;
  std::int32_t m_nPitch = 0;
  std::int32_t m_nLineHeight = 0;
  std::int32_t m_nColor = 0;
  std::uint32_t m_dwColor = 0;
  std::int32_t m_bShadow = 0;
  std::uint32_t m_dwShadowColor = 0;
  std::int32_t m_bCentre = 0;
  DDSURFACEDATA Work{};
  DDSURFACEDATA* m_lpBoxSD = nullptr;
  std::int32_t m_nFrameWidth = 0;
  std::int32_t m_nFrameColor = 0;
  DDSURFACEDATA* m_lpSymbolSD = nullptr;
  std::int32_t m_bSymbol = 0;
  std::int32_t m_bCache = 0;
  FastFont* m_lpFastFont_Half = nullptr;
  FastFont* m_lpFastFont = nullptr;

 private:
  void DestroySheets();
  void DrawNewFullGlyph(const FastFont::Cell& cell, const char* ch, int n);
  bool SymbolSurfaceExists() const;
};

// Every font created, in creation order; the drawing layer's restore walks it.
extern std::list<Font*>& g_lstFont;

// The fields of one font description, in the order the shell stores them.
struct FONTDESC {
  char szFace[256];
  std::int32_t nWidth, nHeight, nPitch, nLineHeight, nColor, nShadow;
  std::int32_t nBoxPicture, nFrameWidth, nFrameColor, nSymbolPicture, nCache;
};

// Creates each font from its description; picture numbers index the
// drawing layer's surface table (a number outside it gives no picture).
bool CreateFonts(Font* fonts, const FONTDESC* descs, int count);
bool CreateDigitSheets(DDSURFACEDATA* surfaces, const SURFACEDESC* surfaceDescs, int count, Font* fonts,
                       const FONTDESC* fontDescs);
// Fills the strip with palette colour 0 and draws "0123456789" at (0, 0).
void DrawDigitSheet(DDSURFACEDATA* sd, Font* font);

// The characters every full-width sheet holds first (258 of them).
extern const char* const g_szFixedFullChars;

// What the drawing layer's recovery does with every font of g_lstFont: the
// Direct3D font objects are told of a lost device before the reset, and the
// glyph sheets are brought back after the surfaces were restored.
void DDFontsOnLostDevice();
void DDRestoreFonts();
