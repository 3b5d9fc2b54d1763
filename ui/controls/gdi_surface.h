// The editor's drawing surface: a DIB section in its own memory DC, with an
// optional mask of the same format for transparent copies, a BMP loader that
// reduces, mirrors cell by cell and builds the mask, and simple drawing.
// Also the editor-wide palette settings that 8-bit surfaces and the mask
// builder use.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "ui/win.h"

struct BMP_LOAD_PARAM {
  char path[260];
  int depth;
  int mask;
  int cellWidth, cellHeight;
  int width, height;
  int reduction;
  int widthUnit, heightUnit;
};

class cGdiSurface {
 public:
  HDC m_hDC = nullptr;
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hPrevBitmap = nullptr;
  BITMAP m_Bitmap{};
  std::uint8_t* m_lpPixels = nullptr;
  int m_nWidth = 0, m_nHeight = 0;
  int m_nCellWidth = 0, m_nCellHeight = 0;
  HFONT m_hFont = nullptr;
  HDC m_hMaskDC = nullptr;
  HBITMAP m_hMaskBitmap = nullptr;
  HGDIOBJ m_hPrevMaskBitmap = nullptr;
  std::uint8_t* m_lpMaskPixels = nullptr;
  HPEN m_hPen = nullptr;
  HGDIOBJ m_hPrevPen = nullptr;
  // A drawing area's window surface holds the window's DC (no bitmap); it is
  // given back with ReleaseDC.
  HWND m_hDCWindow = nullptr;

  cGdiSurface() = default;
  cGdiSurface(const cGdiSurface&) = delete;
  cGdiSurface& operator=(const cGdiSurface&) = delete;
  ~cGdiSurface();

  bool Create(int width, int height, int depth, int mask);
  void Release();
  // Takes a window's DC (a drawing area's window surface).
  void AttachWindowDC(HWND window);
  bool LoadBitmapFile(const BMP_LOAD_PARAM& request);
  bool LoadBitmapFile(const char* path, int depth, int mask, int cellWidth, int cellHeight, int reduction,
                      int widthUnit, int heightUnit);
  BOOL Blt(int x, int y, int width, int height, const cGdiSurface& source, int sx, int sy, int opaque);
  BOOL StretchBlt(int x, int y, int width, int height, const cGdiSurface& source, int sx, int sy, int sw, int sh,
                  int opaque);
  void Clear(COLORREF colour);
  void ClearRGB(const std::uint8_t bgr[3]);
  void FillRect(int x, int y, int right, int height, COLORREF colour);
  void CreateFont(const char* face, int width, int height);
  void DrawText(int x, int y, const char* text, COLORREF colour, int bkMode);
  void DrawTextF(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
  bool SetPen(int style, int width, COLORREF colour);
  bool ReleasePen();
  void Line(int x1, int y1, int x2, int y2);
  void FrameRect(int x, int y, int width, int height);
  void DrawGrid(int x, int y, int width, int height, int cellWidth, int cellHeight, COLORREF colour);

  // Bytes from one row of pixels to the next.
  int Pitch() const { return static_cast<int>(m_Bitmap.bmWidthBytes); }
  int BytesPerPixel() const { return m_Bitmap.bmBitsPixel / 8; }
  // Makes the mask from the pixels again (the loader does it for a picture;
  // a surface drawn by the program asks for it when done).
  void BuildMask();

 private:
  void MirrorCells();
};

struct EditorPaletteEntry {
  std::uint8_t blue, green, red, reserved;
};
extern EditorPaletteEntry g_EditorPalette[256];
extern std::uint8_t g_nTransIndex;
extern std::uint8_t g_nOpaqueIndex;
extern std::uint8_t g_rgbTrans[3];  // blue, green, red

bool ReadBmpPalette(EditorPaletteEntry* table, const char* path);
bool LoadEditorPalette(const char* path);
void SetPaletteTransColor(const std::uint8_t bgr[3]);
void SetPaletteMaskColor(const std::uint8_t bgr[3]);
void SetTransColor(const std::uint8_t bgr[3]);
