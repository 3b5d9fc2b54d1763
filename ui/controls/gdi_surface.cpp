/*
 * Backs each editor surface with a top-down DIB section selected into its own memory DC, or with a
 * borrowed window DC, plus an optional second DIB of identical format that serves as a
 * transparency mask. Create and LoadBitmapFile build the DIBs; the loader copies BMP rows,
 * optionally reduces them, mirrors cells, then derives the mask from the shared transparent colour
 * or palette indices. Blt and StretchBlt combine mask and colour with SRCAND then SRCPAINT. SetPen
 * always releases any earlier pen first, so a surface holds at most one pen, and Release comes
 * after ReleasePen. The palette globals here feed MakeInfo and BuildMask.
 */
#include "ui/controls/gdi_surface.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/cstring.h"
#include "data/msgbox.h"
#include "platform/fs/files.h"

// Shared by every 8-bit surface: MakeInfo copies it into each new colour table, and the palette
// colour setters search it; LoadEditorPalette fills it from a BMP file.
EditorPaletteEntry g_EditorPalette[256];
// Palette index that BuildMask treats as transparent on 8-bit surfaces; set by
// SetPaletteTransColor.
std::uint8_t g_nTransIndex = 0;
// Index BuildMask writes into the 8-bit mask for every pixel that is not transparent.
std::uint8_t g_nOpaqueIndex = 0;
// Transparent colour for 24- and 32-bit pictures; read by BuildMask and by the loader, which
// blackens matching pixels.
std::uint8_t g_rgbTrans[3] = {0, 0, 0};

namespace {
constexpr int kMaxSide = 16384;  // larger pictures are taken as damaged files

// Little-endian reads with no bounds check, so callers first make sure the file holds at least 54
// bytes.
std::uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16(const std::vector<unsigned char>& b, size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// The BITMAPINFO of a surface: 8 bits with the editor palette (entry 0
// black, entry 255 white), other depths without a colour table.
std::vector<unsigned char> MakeInfo(int width, int height, int depth) {
  // The colour table follows the 40-byte header only at 8 bits; e.g. depth 8 gives 40 + 1024
  // bytes, depth 24 just 40.
  std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + (depth == 8 ? 256 * sizeof(RGBQUAD) : 0), 0);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  header->biSize = 40;
  header->biWidth = width;
  // Negative height makes the DIB top-down, so row 0 of m_lpPixels is the top row; the loader
  // flips the bottom-up file rows to match.
  header->biHeight = -height;
  header->biPlanes = 1;
  header->biBitCount = static_cast<WORD>(depth);
  header->biCompression = BI_RGB;
  if (depth == 8) {
    header->biClrUsed = 256;
    auto* colours = reinterpret_cast<EditorPaletteEntry*>(info.data() + sizeof(BITMAPINFOHEADER));
    std::memcpy(colours, g_EditorPalette, sizeof g_EditorPalette);
    // The ends of the table are forced to black and white whatever the editor palette holds,
    // keeping each reserved byte; BuildMask writes index 255 for transparent mask pixels.
    colours[0] = EditorPaletteEntry{0, 0, 0, g_EditorPalette[0].reserved};
    colours[255] = EditorPaletteEntry{255, 255, 255, g_EditorPalette[255].reserved};
  }
  return info;
}

// Creates a DIB section from info and selects it into a new memory DC. Outputs are written only on
// success, so a failure leaves the caller's handles as they were; a DC failure deletes the bitmap
// first. previous keeps the DC's original bitmap for FreeDib.
bool MakeDib(const std::vector<unsigned char>& info, HDC* dc, HBITMAP* bitmap, HGDIOBJ* previous,
             std::uint8_t** pixels) {
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits,
                                 nullptr, 0);
  if (!bmp) return false;
  HDC memory = CreateCompatibleDC(nullptr);
  if (!memory) {
    DeleteObject(bmp);
    return false;
  }
  *previous = SelectObject(memory, bmp);
  *dc = memory;
  *bitmap = bmp;
  *pixels = static_cast<std::uint8_t*>(bits);
  return true;
}

// Undoes MakeDib in reverse: the original bitmap goes back into the DC before the DIB is deleted,
// since a selected bitmap must not be deleted. A null DC means nothing is held, so repeated calls
// do nothing.
void FreeDib(HDC* dc, HBITMAP* bitmap, HGDIOBJ* previous, std::uint8_t** pixels) {
  if (!*dc) return;
  SelectObject(*dc, *previous);
  DeleteObject(*bitmap);
  DeleteDC(*dc);
  *dc = nullptr;
  *bitmap = nullptr;
  *previous = nullptr;
  *pixels = nullptr;
}

// Error box naming the file that could not be read.
void CannotRead(const char* path) { ErrorBoxF("%s が読み込めません！", path); }
}  // namespace

// ReleasePen runs first because it selects the old pen back into m_hDC, which Release then frees.
cGdiSurface::~cGdiSurface() {
  ReleasePen();
  Release();
  if (m_hFont) DeleteObject(m_hFont);
}

bool cGdiSurface::Create(int width, int height, int depth, int mask) {
  if (width <= 0 || height <= 0) return false;
  const std::vector<unsigned char> info = MakeInfo(width, height, depth);
  if (!MakeDib(info, &m_hDC, &m_hBitmap, &m_hPrevBitmap, &m_lpPixels)) return false;
  // The mask DIB is made from the same info, so it has the same size, depth, palette and Pitch as
  // the colour DIB; if it fails, Release frees the colour DIB already made.
  if (mask && !MakeDib(info, &m_hMaskDC, &m_hMaskBitmap, &m_hPrevMaskBitmap, &m_lpMaskPixels)) {
    Release();
    return false;
  }
  // Only the colour DIB is painted white here; the mask is filled by BuildMask.
  BitBlt(m_hDC, 0, 0, width, height, nullptr, 0, 0, WHITENESS);
  m_nWidth = width;
  m_nHeight = height;
  // Pitch and BytesPerPixel read bmWidthBytes and bmBitsPixel from this copy, so they hold real
  // values only after Create succeeds.
  GetObjectA(m_hBitmap, sizeof m_Bitmap, &m_Bitmap);
  return true;
}

void cGdiSurface::Release() {
  // A window surface has no DIB: its DC goes back to the window and m_hDC is cleared, so the first
  // FreeDib below finds no DC and does nothing.
  if (m_hDCWindow) {
    ReleaseDC(m_hDCWindow, m_hDC);
    m_hDCWindow = nullptr;
    m_hDC = nullptr;
  }
  FreeDib(&m_hDC, &m_hBitmap, &m_hPrevBitmap, &m_lpPixels);
  FreeDib(&m_hMaskDC, &m_hMaskBitmap, &m_hPrevMaskBitmap, &m_lpMaskPixels);
  m_Bitmap = BITMAP{};
}

void cGdiSurface::AttachWindowDC(HWND window) {
  // Pen and any DIB are freed first so the surface then holds only the window's DC; if GetDC
  // fails, m_hDCWindow stays null.
  ReleasePen();
  Release();
  m_hDC = GetDC(window);
  if (m_hDC) m_hDCWindow = window;
}

bool cGdiSurface::LoadBitmapFile(const char* path, int depth, int mask, int cellWidth, int cellHeight,
                                 int reduction, int widthUnit, int heightUnit) {
  // Zero-initialised, so width and height stay 0 in this overload.
  BMP_LOAD_PARAM request{};
  // At most 259 bytes of the path, as counted by SjisSafeLength, are copied so the 260-byte field
  // keeps its terminator; a null path becomes empty and the load then fails.
  const size_t length = SjisSafeLength(path ? path : "", std::strlen(path ? path : ""), 259);
  std::memcpy(request.path, path ? path : "", length);
  request.path[length] = '\0';
  request.depth = depth;
  request.mask = mask;
  request.cellWidth = cellWidth;
  request.cellHeight = cellHeight;
  request.reduction = reduction;
  request.widthUnit = widthUnit;
  request.heightUnit = heightUnit;
  return LoadBitmapFile(request);
}

bool cGdiSurface::LoadBitmapFile(const BMP_LOAD_PARAM& request) {
  // Reduction factor: 0 or a negative value means no reduction.
  const int k = request.reduction <= 0 ? 1 : request.reduction;
  const char* path = request.path;
  if (path[0] == '\0') return false;
  // The path "E" reads no file and creates a blank white surface of the requested width, height,
  // depth and mask.
  if (std::strcmp(path, "E") == 0) {
    if (!Create(request.width, request.height, request.depth, request.mask)) {
      CannotRead(path);
      return false;
    }
    return true;
  }
  std::vector<unsigned char> file;
  // 54 bytes is the file header plus a 40-byte info header, the least needed for the fields read
  // below.
  if (!ReadWholeFile(path, file) || file.size() < 54) {
    CannotRead(path);
    return false;
  }
  // Standard BMP fields: width at 18, height at 22, bits per pixel at 28 and the pixel data offset
  // at 10.
  const auto headerW = static_cast<std::int32_t>(U32(file, 18));
  const auto headerH = static_cast<std::int32_t>(U32(file, 22));
  const int bits = U16(file, 28);
  if (bits != 8 && bits != 24 && bits != 32) {
    ErrorBoxF("%s の読み込みに失敗しました！\n対応していない色数です。", path);
    return false;
  }
  // Top-down files, empty or absurd sizes and pixel data past the end of the
  // file are damaged pictures: nothing is read from outside the file.
  const size_t offset = bits == 8 ? U32(file, 10) : 54;
  const int bpp = bits / 8;
  if (headerW <= 0 || headerH <= 0 || headerW > kMaxSide || headerH > kMaxSide) {
    CannotRead(path);
    return false;
  }
  // File rows are padded to four bytes.
  const size_t stride = (static_cast<size_t>(headerW) * bpp + 3) & ~size_t{3};
  // Dividing instead of multiplying stride by height cannot overflow. E.g. width 10 at 24 bits
  // gives stride (30 + 3) & ~3 = 32, so a 5-row picture needs 160 bytes after offset.
  if (offset > file.size() || (file.size() - offset) / stride < static_cast<size_t>(headerH)) {
    CannotRead(path);
    return false;
  }
  // BMP rows are stored bottom-up: fromBottom 0 is the picture's last row.
  auto fileRow = [&](int fromBottom) { return file.data() + offset + stride * static_cast<size_t>(fromBottom); };

  if (k == 1) {
    // Depth comes from the file, not from request.depth.
    if (!Create(headerW, headerH, bits, request.mask)) {
      if (bits == 8) CannotRead(path);
      return false;
    }
    m_nCellWidth = request.cellWidth;
    m_nCellHeight = request.cellHeight;
    // Each file row lands at headerH - 1 - row in the top-down DIB; only width times bpp bytes are
    // copied, so the file's row padding is not.
    for (int row = 0; row < headerH; ++row)
      std::memcpy(m_lpPixels + static_cast<size_t>(Pitch()) * (headerH - 1 - row), fileRow(row),
                  static_cast<size_t>(headerW) * bpp);
  } else {
    int w = headerW, h = headerH;
    // Sizes are trimmed down to whole units before reducing, e.g. width 100, unit 16, k 2: w
    // becomes 96 and the surface 48 pixels wide.
    if (request.widthUnit > 0) w -= w % request.widthUnit;
    if (request.heightUnit > 0) h -= h % request.heightUnit;
    if (!Create(w / k, h / k, bits, request.mask)) return false;
    // Cell sizes shrink with the picture so MirrorCells works on reduced cells.
    m_nCellWidth = request.cellWidth / k;
    m_nCellHeight = request.cellHeight / k;
    // Sample pixel (x k + k/2, y k) of the top-left w x h part of the picture;
    // the file's bottom (headerH - h) rows lie below that part.
    const int skip = headerH - h;
    for (int y = 0; y < m_nHeight; ++y) {
      // Example: headerH 100, h 96, so skip 4; y 0 reads file row 99 (the picture's top), y 1 with
      // k 2 reads row 97. Horizontally, k 2 makes x 0 take column 1.
      const unsigned char* src = fileRow(skip + (h - 1 - y * k));
      std::uint8_t* dst = m_lpPixels + static_cast<size_t>(Pitch()) * y;
      for (int x = 0; x < m_nWidth; ++x)
        std::memcpy(dst + static_cast<size_t>(x) * bpp, src + static_cast<size_t>(x * k + k / 2) * bpp,
                    static_cast<size_t>(bpp));
    }
  }
  // Mirroring runs before the mask is built so the mask matches the final pixel layout.
  MirrorCells();
  if (request.mask) BuildMask();
  // After BuildMask has marked them white in the mask, pixels of the transparent colour are set to
  // black, so the SRCPAINT pass in Blt adds nothing where SRCAND kept the background. 8-bit pixels
  // keep their indices.
  if (bits != 8) {
    for (int y = 0; y < m_nHeight; ++y) {
      std::uint8_t* p = m_lpPixels + static_cast<size_t>(Pitch()) * y;
      for (int x = 0; x < m_nWidth; ++x, p += bpp)
        if (std::memcmp(p, g_rgbTrans, 3) == 0) p[0] = p[1] = p[2] = 0;
    }
  }
  return true;
}

// Every whole cell turned by 180 degrees (both cell sizes), or every column
// strip mirrored left to right (cell width only), or every row strip flipped
// upside down (cell height only).
void cGdiSurface::MirrorCells() {
  const int cw = m_nCellWidth, ch = m_nCellHeight;
  if (cw <= 0 && ch <= 0) return;
  const int bpp = BytesPerPixel();
  const int stripW = cw > 0 ? cw : m_nWidth;
  const int stripH = ch > 0 ? ch : m_nHeight;
  // Integer division skips partial strips: width 100 with cell width 32 gives 3 columns, and the
  // last 4 pixel columns stay as they were.
  const int cols = m_nWidth / stripW, rows = m_nHeight / stripH;
  // Scratch copy of one strip, so its pixels can be written back in mirrored order over the same
  // area.
  std::vector<std::uint8_t> cell(static_cast<size_t>(stripW) * stripH * bpp);
  for (int cy = 0; cy < rows; ++cy) {
    for (int cx = 0; cx < cols; ++cx) {
      const int x0 = cx * stripW, y0 = cy * stripH;
      for (int y = 0; y < stripH; ++y)
        std::memcpy(&cell[static_cast<size_t>(y) * stripW * bpp],
                    m_lpPixels + static_cast<size_t>(Pitch()) * (y0 + y) + static_cast<size_t>(x0) * bpp,
                    static_cast<size_t>(stripW) * bpp);
      for (int y = 0; y < stripH; ++y) {
        // Rows are reversed only when a cell height is set; columns only when a cell width is set.
        const int sy = ch > 0 ? stripH - 1 - y : y;
        std::uint8_t* dst = m_lpPixels + static_cast<size_t>(Pitch()) * (y0 + y) + static_cast<size_t>(x0) * bpp;
        if (bpp == 1) {  // palette sheets: byte by byte
          const std::uint8_t* from = &cell[static_cast<size_t>(sy) * stripW];
          if (cw > 0) {
            for (int x = 0; x < stripW; ++x) dst[x] = from[stripW - 1 - x];
          } else {
            std::memcpy(dst, from, static_cast<size_t>(stripW));
          }
          continue;
        }
        for (int x = 0; x < stripW; ++x) {
          const int sx = cw > 0 ? stripW - 1 - x : x;
          std::memcpy(dst + static_cast<size_t>(x) * bpp, &cell[(static_cast<size_t>(sy) * stripW + sx) * bpp],
                      static_cast<size_t>(bpp));
        }
      }
    }
  }
}

void cGdiSurface::BuildMask() {
  // Surfaces created without a mask have nothing to build.
  if (!m_lpMaskPixels) return;
  const int bpp = BytesPerPixel();
  for (int y = 0; y < m_nHeight; ++y) {
    const std::uint8_t* src = m_lpPixels + static_cast<size_t>(Pitch()) * y;
    // Mask and colour DIBs share Pitch because Create makes both from the same info.
    std::uint8_t* dst = m_lpMaskPixels + static_cast<size_t>(Pitch()) * y;
    if (bpp == 1) {
      // The indices in locals: a byte store could alias the globals.
      const std::uint8_t trans = g_nTransIndex, opaque = g_nOpaqueIndex;
      // Transparent pixels get index 255, white in MakeInfo's table; every other pixel gets
      // g_nOpaqueIndex.
      for (int x = 0; x < m_nWidth; ++x) dst[x] = src[x] == trans ? 255 : opaque;
      continue;
    }
    // The copy keeps any fourth byte of 32-bit pixels; the loop then sets blue, green and red to
    // 255 for the transparent colour and to 0 otherwise.
    std::memcpy(dst, src, static_cast<size_t>(m_nWidth) * bpp);
    const std::uint8_t t0 = g_rgbTrans[0], t1 = g_rgbTrans[1], t2 = g_rgbTrans[2];
    for (int x = 0; x < m_nWidth; ++x, src += bpp, dst += bpp) {
      const std::uint8_t v = src[0] == t0 && src[1] == t1 && src[2] == t2 ? 255 : 0;
      dst[0] = dst[1] = dst[2] = v;
    }
  }
}

BOOL cGdiSurface::Blt(int x, int y, int width, int height, const cGdiSurface& source, int sx, int sy, int opaque) {
  if (!m_hDC || !source.m_hDC) return FALSE;
  // With a mask and opaque zero, the mask is ANDed in first, keeping the destination under white
  // mask pixels and clearing it under black ones, then the colour pixels are ORed in. Only the
  // second BitBlt's result is returned.
  if (source.m_hMaskDC && !opaque) {
    BitBlt(m_hDC, x, y, width, height, source.m_hMaskDC, sx, sy, SRCAND);
    return BitBlt(m_hDC, x, y, width, height, source.m_hDC, sx, sy, SRCPAINT);
  }
  return BitBlt(m_hDC, x, y, width, height, source.m_hDC, sx, sy, SRCCOPY);
}

BOOL cGdiSurface::StretchBlt(int x, int y, int width, int height, const cGdiSurface& source, int sx, int sy, int sw,
                             int sh, int opaque) {
  if (!m_hDC || !source.m_hDC) return FALSE;
  // Same two-pass transparency as Blt, with both passes stretched from the sw by sh source
  // rectangle.
  if (source.m_hMaskDC && !opaque) {
    ::StretchBlt(m_hDC, x, y, width, height, source.m_hMaskDC, sx, sy, sw, sh, SRCAND);
    return ::StretchBlt(m_hDC, x, y, width, height, source.m_hDC, sx, sy, sw, sh, SRCPAINT);
  }
  return ::StretchBlt(m_hDC, x, y, width, height, source.m_hDC, sx, sy, sw, sh, SRCCOPY);
}

void cGdiSurface::FillRect(int x, int, int right, int height, COLORREF colour) {
  // Filled with 1-pixel horizontal lines; LineTo leaves out its end point, so column right is not
  // painted. The pen stays selected until the next SetPen or ReleasePen.
  if (!m_hDC || !SetPen(PS_SOLID, 1, colour)) return;
  for (int row = 0; row < height; ++row) {
    MoveToEx(m_hDC, x, row, nullptr);
    LineTo(m_hDC, right, row);
  }
}

void cGdiSurface::Clear(COLORREF colour) { FillRect(0, 0, m_nWidth, m_nHeight, colour); }

// bgr arrives in blue, green, red order, so it is reversed for RGB.
void cGdiSurface::ClearRGB(const std::uint8_t bgr[3]) { Clear(RGB(bgr[2], bgr[1], bgr[0])); }

void cGdiSurface::CreateFont(const char* face, int width, int height) {
  // One font per surface: the old one is deleted before it is replaced. CreateFontA takes the
  // height before the width.
  if (m_hFont) DeleteObject(m_hFont);
  m_hFont = CreateFontA(height, width, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, face);
}

void cGdiSurface::DrawText(int x, int y, const char* text, COLORREF colour, int bkMode) {
  if (!m_hDC || !text) return;
  SetTextColor(m_hDC, colour);
  SetBkMode(m_hDC, bkMode);
  // The surface font is selected only for this call, and the previous one is restored below.
  HGDIOBJ previous = m_hFont ? SelectObject(m_hDC, m_hFont) : nullptr;
  const char* line = text;
  for (;;) {
    const char* end = std::strchr(line, '\n');
    const int length = end ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
    TextOutA(m_hDC, x, y, line, length);
    if (!end) break;
    line = end + 1;
    // Each line after a newline is drawn 20 pixels lower, whatever the font's height.
    y += 20;
  }
  if (m_hFont) SelectObject(m_hDC, previous);
}

void cGdiSurface::DrawTextF(int x, int y, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VFormatCut(255, format, args);  // a 256-byte buffer
  va_end(args);
  // White text on a transparent background.
  DrawText(x, y, text.c_str(), RGB(255, 255, 255), TRANSPARENT);
}

bool cGdiSurface::SetPen(int style, int width, COLORREF colour) {
  // Any earlier pen is released first, so the surface owns at most one pen.
  ReleasePen();
  if (!m_hDC) return false;
  HPEN pen = CreatePen(style, width, colour);
  if (!pen) return false;
  m_hPen = pen;
  m_hPrevPen = SelectObject(m_hDC, pen);
  // In opaque mode a dotted pen's gaps would be filled with the background colour; the mode stays
  // transparent afterwards.
  if (style == PS_DOT) SetBkMode(m_hDC, TRANSPARENT);
  return true;
}

bool cGdiSurface::ReleasePen() {
  if (!m_hPen) return false;
  // The previous pen goes back into the DC before the pen is deleted; false means there was no pen
  // or DeleteObject failed.
  if (m_hDC) SelectObject(m_hDC, m_hPrevPen);
  const BOOL deleted = DeleteObject(m_hPen);
  m_hPen = nullptr;
  m_hPrevPen = nullptr;
  return deleted != FALSE;
}

void cGdiSurface::Line(int x1, int y1, int x2, int y2) {
  if (!m_hDC) return;
  MoveToEx(m_hDC, x1, y1, nullptr);
  LineTo(m_hDC, x2, y2);
}

void cGdiSurface::FrameRect(int x, int y, int width, int height) {
  if (!m_hDC) return;
  MoveToEx(m_hDC, x, y, nullptr);
  // The path returns to its start, so the outline covers x to x + width and y to y + height, one
  // pixel more than width and height.
  LineTo(m_hDC, x + width, y);
  LineTo(m_hDC, x + width, y + height);
  LineTo(m_hDC, x, y + height);
  LineTo(m_hDC, x, y);
}

void cGdiSurface::DrawGrid(int x, int y, int width, int height, int cellWidth, int cellHeight, COLORREF colour) {
  // Zero cell sizes would divide by zero below.
  if (cellWidth == 0 || cellHeight == 0 || !SetPen(PS_SOLID, 1, colour)) return;
  // E.g. width 64, cellWidth 16: lines at x, x+16 up to x+64, and the extra one at x+63 marks the
  // last column inside the area.
  for (int k = 0; k <= width / cellWidth; ++k) Line(x + k * cellWidth, y, x + k * cellWidth, y + height);
  Line(x + width - 1, y, x + width - 1, y + height);
  for (int k = 0; k <= height / cellHeight; ++k) Line(x, y + k * cellHeight, x + width, y + k * cellHeight);
  Line(x, y + height - 1, x + width, y + height - 1);
  ReleasePen();
}

// Fills table from the colour table at byte 54 of a BMP file, whose entries are in the same blue,
// green, red, reserved order; entries past the count read stay unchanged, and true is returned
// even when none is read.
bool ReadBmpPalette(EditorPaletteEntry* table, const char* path) {
  std::vector<unsigned char> file;
  if (!ReadWholeFile(path, file)) return false;
  if (file.size() < 54) return false;  // no header to read
  const int bits = U16(file, 28);
  // Offset 46 is biClrUsed; 0 means the full table for 1-, 4- and 8-bit files and none for deeper
  // ones. E.g. an 8-bit file of 1078 bytes gives 256 entries, one cut to 566 bytes gives 128.
  std::uint32_t count = U32(file, 46);
  if (count == 0) count = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
  if (count > 256) count = 256;
  // Only the entries the file holds are read.
  const size_t available = (file.size() - 54) / 4;
  if (count > available) count = static_cast<std::uint32_t>(available);
  std::memcpy(table, file.data() + 54, count * 4);
  return true;
}

bool LoadEditorPalette(const char* path) { return ReadBmpPalette(g_EditorPalette, path); }

namespace {
// Linear search of the editor palette: the lowest matching index wins, and with no match index is
// left untouched.
bool FindPaletteColour(const std::uint8_t bgr[3], std::uint8_t* index) {
  for (int i = 0; i < 256; ++i) {
    const EditorPaletteEntry& e = g_EditorPalette[i];
    if (e.blue == bgr[0] && e.green == bgr[1] && e.red == bgr[2]) {
      *index = static_cast<std::uint8_t>(i);
      return true;
    }
  }
  return false;
}
}  // namespace

// A colour not in the palette leaves the current index as it was.
void SetPaletteTransColor(const std::uint8_t bgr[3]) { FindPaletteColour(bgr, &g_nTransIndex); }
void SetPaletteMaskColor(const std::uint8_t bgr[3]) { FindPaletteColour(bgr, &g_nOpaqueIndex); }
// 24- and 32-bit transparency works by colour, so there is no palette lookup.
void SetTransColor(const std::uint8_t bgr[3]) { std::memcpy(g_rgbTrans, bgr, 3); }
