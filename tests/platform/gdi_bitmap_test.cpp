// GDI bitmaps: DIB section formats and colour tables, raster operations,
// copies between formats and within one bitmap, stretching and mirroring,
// and bitmap files.
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/bmp.h"
#include "tests/platform/gdi_draw_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using gditest::DibCanvas;
using Art = std::vector<std::string>;

TEST(GdiDib, FormatsRowOrderAndPadding) {
  struct Case {
    int bpp;
    bool topDown;
    int stride;
  } cases[] = {{8, true, 8}, {8, false, 8}, {16, true, 12}, {24, true, 16}, {24, false, 16}, {32, false, 20}};
  for (const Case& c : cases) {
    DibCanvas d(5, 3, c.bpp, c.topDown);
    ASSERT_NE(d.bits, nullptr);
    EXPECT_EQ(d.stride, c.stride);
    // Pixel (0, 0) is the first row in memory for top-down sections, the
    // last for bottom-up ones.
    SetPixel(d.dc, 0, 0, RGB(255, 255, 255));
    const BYTE* first = static_cast<const BYTE*>(d.bits);
    const BYTE* last = first + 2 * c.stride;
    EXPECT_NE((c.topDown ? first : last)[0], 0) << c.bpp << " " << c.topDown;
    EXPECT_EQ((c.topDown ? last : first)[0], 0) << c.bpp << " " << c.topDown;
    BITMAP bm{};
    GetObjectA(d.bitmap, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidthBytes, c.stride);
    EXPECT_EQ(bm.bmBitsPixel, c.bpp);
  }
}

TEST(GdiDib, SectionsItDoesNotMake) {
  struct Case {
    int width, height, bpp;
    DWORD compression;
    UINT usage;
  } cases[] = {
      {4, 4, 4, BI_RGB, DIB_RGB_COLORS},  {4, 4, 1, BI_RGB, DIB_RGB_COLORS},   {0, 4, 32, BI_RGB, DIB_RGB_COLORS},
      {4, 0, 32, BI_RGB, DIB_RGB_COLORS}, {-4, 4, 32, BI_RGB, DIB_RGB_COLORS}, {4, 4, 24, BI_BITFIELDS, DIB_RGB_COLORS},
      {4, 4, 8, 1 /* RLE8 */, DIB_RGB_COLORS}, {4, 4, 8, BI_RGB, 1 /* palette indices */},
      {100000, 100000, 32, BI_RGB, DIB_RGB_COLORS},
  };
  for (const Case& c : cases) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = c.width;
    info.bmiHeader.biHeight = c.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(c.bpp);
    info.bmiHeader.biCompression = c.compression;
    info.bmiHeader.biClrUsed = 1;
    void* bits = &info;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, c.usage, &bits, nullptr, 0), nullptr) << c.width << " " << c.bpp;
    EXPECT_EQ(bits, nullptr);
  }
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(GdiDib, ColourTablesMapColoursAndChangeWhatPixelsShow) {
  RGBQUAD table[256] = {};
  table[1] = RGBQUAD{0, 0, 255, 0};    // red
  table[2] = RGBQUAD{255, 0, 0, 0};    // blue
  table[255] = RGBQUAD{255, 255, 255, 0};
  DibCanvas d(4, 2, 8, false, table);
  SetPixel(d.dc, 0, 0, RGB(250, 10, 0));
  EXPECT_EQ(d.Raw(0, 0), 1u);
  const RGBQUAD green{0, 255, 0, 0};
  EXPECT_EQ(SetDIBColorTable(d.dc, 1, 1, &green), 1u);
  EXPECT_EQ(GetPixel(d.dc, 0, 0), RGB(0, 255, 0));
  RGBQUAD back[2] = {};
  EXPECT_EQ(GetDIBColorTable(d.dc, 1, 2, back), 2u);
  EXPECT_EQ(back[0].rgbGreen, 255);
  EXPECT_EQ(back[1].rgbBlue, 255);
  EXPECT_EQ(SetDIBColorTable(d.dc, 255, 5, table), 1u);  // cut at the table's end
  EXPECT_EQ(SetDIBColorTable(d.dc, 256, 1, table), 0u);
  DibCanvas rgb(2, 2, 32);
  EXPECT_EQ(SetDIBColorTable(rgb.dc, 0, 1, table), 0u);
}

// Every raster operation on one destination pixel, with one source pixel
// and one brush.
TEST(GdiBlit, RasterOperations) {
  constexpr DWORD D = 0x00F0CC0F, S = 0x00AA55FF, P = 0x00336699;
  struct Case {
    DWORD rop;
    DWORD expected;
  } cases[] = {
      {SRCCOPY, S},
      {SRCAND, S & D},
      {SRCPAINT, S | D},
      {SRCINVERT, S ^ D},
      {SRCERASE, S & ~D & 0xFFFFFF},
      {NOTSRCCOPY, ~S & 0xFFFFFF},
      {NOTSRCERASE, ~(S | D) & 0xFFFFFF},
      {MERGECOPY, S & P},
      {MERGEPAINT, (~S | D) & 0xFFFFFF},
      {PATCOPY, P},
      {PATINVERT, P ^ D},
      {PATPAINT, (P | ~S | D) & 0xFFFFFF},
      {DSTINVERT, ~D & 0xFFFFFF},
      {BLACKNESS, 0},
      {WHITENESS, 0xFFFFFF},
  };
  DibCanvas src(1, 1);
  src.Fill(S);
  HBRUSH brush = CreateSolidBrush(RGB(0x33, 0x66, 0x99));
  for (const Case& c : cases) {
    DibCanvas dst(3, 1);
    dst.Fill(D);
    HGDIOBJ old = SelectObject(dst.dc, brush);
    ASSERT_TRUE(BitBlt(dst.dc, 1, 0, 1, 1, src.dc, 0, 0, c.rop)) << std::hex << c.rop;
    EXPECT_EQ(dst.Raw(1, 0), c.expected) << std::hex << c.rop;
    EXPECT_EQ(dst.Raw(0, 0), D);
    EXPECT_EQ(dst.Raw(2, 0), D);
    SelectObject(dst.dc, old);
  }
  DeleteObject(brush);
  // Operations that read no source need none; the others fail without one.
  DibCanvas dst(2, 2);
  EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 2, 2, nullptr, 0, 0, WHITENESS));
  EXPECT_EQ(dst.Count(0xFFFFFF), 4);
  EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
}

// Operations without a source at every depth: a span of one row and a
// clipped-out pixel inside it; the pixels around and the row padding keep
// what they held.
TEST(GdiBlit, SourcelessOperationsAtEveryDepth) {
  constexpr DWORD kNotPatCopy = 0x000F0001;
  struct Case {
    int bpp;
    DWORD before, white, grey, notGrey;  // grey: the brush RGB(0x66, 0x66, 0x66)
  } cases[] = {
      {8, 0x12, 0xFF, 0x66, 0x99},
      {16, 0x1234, 0x7FFF, 0x318C, 0x4E73},
      {24, 0x123456, 0xFFFFFF, 0x666666, 0x999999},
      {32, 0x123456, 0xFFFFFF, 0x666666, 0x999999},
  };
  HBRUSH grey = CreateSolidBrush(RGB(0x66, 0x66, 0x66));
  for (const Case& c : cases) {
    struct Op {
      DWORD rop;
      DWORD expected;
    } ops[] = {{BLACKNESS, 0},
               {WHITENESS, c.white},
               {PATCOPY, c.grey},
               {kNotPatCopy, c.notGrey},
               {DSTINVERT, ~c.before & c.white}};
    for (const Op& op : ops) {
      DibCanvas d(5, 3, c.bpp);
      d.Fill(c.before);
      const int rowBytes = 5 * c.bpp / 8;
      for (int y = 0; y < 3; ++y) std::memset(d.Row(y) + rowBytes, 0xAB, static_cast<size_t>(d.stride - rowBytes));
      HGDIOBJ old = SelectObject(d.dc, grey);
      ExcludeClipRect(d.dc, 2, 1, 3, 2);
      ASSERT_TRUE(BitBlt(d.dc, 1, 1, 4, 1, nullptr, 0, 0, op.rop)) << c.bpp << " " << std::hex << op.rop;
      SelectObject(d.dc, old);
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
          const bool inside = y == 1 && x >= 1 && x != 2;
          EXPECT_EQ(d.Raw(x, y), inside ? op.expected : c.before)
              << c.bpp << " bits, rop " << std::hex << op.rop << std::dec << " at " << x << "," << y;
        }
        for (int i = rowBytes; i < d.stride; ++i) EXPECT_EQ(d.Row(y)[i], 0xAB) << c.bpp << " row " << y;
      }
    }
  }
  DeleteObject(grey);
}

// The editor's transparent copy: the mask ANDed, then the picture (black
// where transparent) ORed; in true colour and between palette sheets.
TEST(GdiBlit, MaskAndPictureMakeATransparentCopy) {
  struct Case {
    int bpp;
    DWORD pic[3], msk[3], before;
  } cases[] = {
      {32, {0x00FF0000, 0x00000000, 0x000000FF}, {0x00000000, 0x00FFFFFF, 0x00000000}, 0x00123456},
      {8, {0xC0, 0x00, 0x40}, {0x00, 0xFF, 0x00}, 0x12},
  };
  for (const Case& c : cases) {
    DibCanvas picture(3, 1, c.bpp), mask(3, 1, c.bpp), dest(3, 1, c.bpp);
    for (int x = 0; x < 3; ++x)
      for (int i = 0; i < c.bpp / 8; ++i) {
        picture.Row(0)[x * c.bpp / 8 + i] = static_cast<BYTE>(c.pic[x] >> (8 * i));
        mask.Row(0)[x * c.bpp / 8 + i] = static_cast<BYTE>(c.msk[x] >> (8 * i));
      }
    dest.Fill(c.before);
    BitBlt(dest.dc, 0, 0, 3, 1, mask.dc, 0, 0, SRCAND);
    BitBlt(dest.dc, 0, 0, 3, 1, picture.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(dest.Raw(0, 0), c.pic[0]) << c.bpp;
    EXPECT_EQ(dest.Raw(1, 0), c.before) << c.bpp;
    EXPECT_EQ(dest.Raw(2, 0), c.pic[2]) << c.bpp;
  }
}

// Copies between two palette sheets of one colour table: indices as they
// are, from an offset in the source, cut by the destination's clipping,
// the row padding untouched.
TEST(GdiBlit, PaletteSheetCopiesKeepIndices) {
  DibCanvas src(4, 2, 8), dst(5, 2, 8);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) src.Row(y)[x] = static_cast<BYTE>(0x10 * (y + 1) + x);
  dst.Fill(0xEE);
  for (int y = 0; y < 2; ++y) std::memset(dst.Row(y) + 5, 0xAB, 3);
  IntersectClipRect(dst.dc, 0, 0, 4, 2);
  ASSERT_TRUE(BitBlt(dst.dc, 1, 0, 4, 2, src.dc, 1, 0, SRCCOPY));
  const DWORD expected[2][5] = {{0xEE, 0x11, 0x12, 0x13, 0xEE}, {0xEE, 0x21, 0x22, 0x23, 0xEE}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.Raw(x, y), expected[y][x]) << x << "," << y;
    for (int i = 5; i < 8; ++i) EXPECT_EQ(dst.Row(y)[i], 0xAB) << y;
  }
}

TEST(GdiBlit, FormatsConvertByColour) {
  RGBQUAD table[256] = {};
  table[5] = RGBQUAD{0x30, 0x20, 0x10, 0};
  table[6] = RGBQUAD{0xFF, 0xFF, 0xFF, 0};
  DibCanvas indexed(2, 1, 8, false, table);
  SetPixel(indexed.dc, 0, 0, PALETTEINDEX(5));
  SetPixel(indexed.dc, 1, 0, PALETTEINDEX(6));
  // 8 bits to 32: by the colour table.
  DibCanvas rgb(2, 1, 32);
  BitBlt(rgb.dc, 0, 0, 2, 1, indexed.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(rgb.Raw(0, 0), 0x00102030u);
  EXPECT_EQ(rgb.Raw(1, 0), 0x00FFFFFFu);
  // 32 bits to 8: the nearest entry; 24 bits alike.
  DibCanvas back(2, 1, 8, true, table);
  rgb.Fill(0x00112233);
  BitBlt(back.dc, 0, 0, 2, 1, rgb.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(back.Raw(0, 0), 5u);
  DibCanvas rgb24(2, 1, 24);
  BitBlt(rgb24.dc, 0, 0, 2, 1, indexed.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(rgb24.Raw(1, 0), 0x00FFFFFFu);
  // 8 to 8 with the same table: indices as they are, operations on indices.
  RGBQUAD twin[256] = {};
  twin[5] = table[5];
  twin[6] = table[5];  // the same colour at two indices
  DibCanvas a(1, 1, 8, true, twin), b(1, 1, 8, true, twin);
  SetPixel(a.dc, 0, 0, PALETTEINDEX(6));
  BitBlt(b.dc, 0, 0, 1, 1, a.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(b.Raw(0, 0), 6u);
  BitBlt(b.dc, 0, 0, 1, 1, nullptr, 0, 0, DSTINVERT);
  EXPECT_EQ(b.Raw(0, 0), 0xF9u);
}

TEST(GdiBlit, OverlappingCopiesAndSourceEdges) {
  DibCanvas d(5, 1);
  for (int x = 0; x < 5; ++x) SetPixel(d.dc, x, 0, RGB(x + 1, 0, 0));
  // Scrolling right by one inside the same bitmap copies the old pixels.
  BitBlt(d.dc, 1, 0, 4, 1, d.dc, 0, 0, SRCCOPY);
  for (int x = 1; x < 5; ++x) EXPECT_EQ(d.Raw(x, 0), static_cast<DWORD>(x) << 16) << x;
  // Where the source has no pixels the destination stays.
  DibCanvas s(2, 1);
  s.Fill(0x00FFFFFF);
  DibCanvas t(4, 1);
  BitBlt(t.dc, 0, 0, 4, 1, s.dc, -1, 0, SRCCOPY);
  EXPECT_EQ(t.Art({{0, '.'}, {0xFFFFFF, '#'}}), (Art{".##."}));
  // Mirrored, the same: source pixels -1 .. 2 land on 3 .. 0.
  SetPixel(s.dc, 1, 0, RGB(255, 0, 0));
  DibCanvas m(4, 1);
  StretchBlt(m.dc, 3, 0, -4, 1, s.dc, -1, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(m.Art({{0, '.'}, {0xFFFFFF, '#'}, {0xFF0000, 'r'}}), (Art{".r#."}));
  SetPixel(s.dc, 1, 0, RGB(255, 255, 255));
  // The destination's clipping and device origin hold for copies too.
  DibCanvas u(4, 1);
  IntersectClipRect(u.dc, 0, 0, 3, 1);
  GdiSetDeviceOrigin(u.dc, 1, 0);
  BitBlt(u.dc, 0, 0, 4, 1, s.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(u.Art({{0, '.'}, {0xFFFFFF, '#'}}), (Art{".##."}));
}

TEST(GdiBlit, StretchingAndMirroring) {
  const std::map<DWORD, char> legend{{0x000000, '.'}, {0xFFFFFF, '#'}, {0xFF0000, 'r'}, {0x0000FF, 'b'},
                                     {0x800080, 'm'}};
  DibCanvas src(2, 2);
  SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(src.dc, 1, 1, RGB(0, 0, 255));
  DibCanvas big(4, 4);
  ASSERT_TRUE(StretchBlt(big.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(big.Art(legend), (Art{"rr..", "rr..", "..bb", "..bb"}));
  // Negative extents run from the origin downwards, the origin included.
  DibCanvas m(4, 2);
  StretchBlt(m.dc, 3, 0, -4, 2, big.dc, 0, 0, 4, 2, SRCCOPY);
  EXPECT_EQ(m.Art(legend), (Art{"..rr", "..rr"}));
  // In place: both halves of a picture mirrored, each within itself.
  DibCanvas cells(4, 1);
  SetPixel(cells.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(cells.dc, 2, 0, RGB(0, 0, 255));
  for (int cx = 0; cx < 4; cx += 2) StretchBlt(cells.dc, cx + 1, 0, -2, 1, cells.dc, cx, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(cells.Art(legend), (Art{".r.b"}));
  // Turned by 180 degrees: both extents negative.
  DibCanvas turned(2, 2);
  StretchBlt(turned.dc, 1, 1, -2, -2, src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(turned.Art(legend), (Art{"b.", ".r"}));

  // Shrinking by the stretching mode: folded pixels ANDed, ORed, averaged,
  // or one of them kept.
  DibCanvas row(4, 1);
  SetPixel(row.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(row.dc, 1, 0, RGB(0, 0, 255));
  SetPixel(row.dc, 2, 0, RGB(255, 255, 255));
  SetPixel(row.dc, 3, 0, RGB(255, 0, 0));
  struct Case {
    int mode;
    Art expected;
  } cases[] = {{BLACKONWHITE, {".r"}}, {WHITEONBLACK, {"m#"}}, {HALFTONE, {"m?"}}, {COLORONCOLOR, {"r#"}}};
  for (const Case& c : cases) {
    DibCanvas small(2, 1);
    EXPECT_EQ(SetStretchBltMode(small.dc, c.mode), BLACKONWHITE);
    StretchBlt(small.dc, 0, 0, 2, 1, row.dc, 0, 0, 4, 1, SRCCOPY);
    std::map<DWORD, char> l = legend;
    if (c.mode != HALFTONE) l[0xFF00FF] = 'm';  // red | blue
    EXPECT_EQ(small.Art(l), c.expected) << c.mode;
    if (c.mode == HALFTONE) {
      EXPECT_EQ(small.Raw(1, 0), 0x00FF8080u);  // white and red averaged
    }
  }
  DibCanvas any(1, 1);
  EXPECT_EQ(SetStretchBltMode(any.dc, 9), 0);
}

TEST(GdiBitmaps, CompatibleBitmapsTakeTheDcsFormat) {
  HBITMAP plain = CreateCompatibleBitmap(nullptr, 3, 2);
  BITMAP bm{};
  GetObjectA(plain, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmBits, nullptr);  // not a DIB section
  DeleteObject(plain);
  DibCanvas indexed(2, 2, 8);
  HBITMAP same = CreateCompatibleBitmap(indexed.dc, 2, 2);
  GetObjectA(same, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 8);
  // Copies between the two keep the indices (the same colour table).
  SetPixel(indexed.dc, 1, 1, PALETTEINDEX(77));
  HDC mem = CreateCompatibleDC(indexed.dc);
  HGDIOBJ old = SelectObject(mem, same);
  BitBlt(mem, 0, 0, 2, 2, indexed.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mem, 1, 1), RGB(77, 77, 77));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(same);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 2), nullptr);
  HBITMAP tiny = CreateCompatibleBitmap(nullptr, 0, 0);
  GetObjectA(tiny, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, 1);
  DeleteObject(tiny);
}

// The media layer's way onto a DirectDraw surface: a DC over its locked
// pixels, where fills and copies land in the surface's 16-bit format.
TEST(GdiBitmaps, SurfaceDcTakesFillsAndCopies) {
  ResetGfxDDSettings();
  SetGfxDisplay(nullptr);
  void* p = nullptr;
  ASSERT_EQ(DirectDrawCreateEx(nullptr, &p, IID_IDirectDraw7, nullptr), DD_OK);
  auto* dd = static_cast<IDirectDraw7*>(p);
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(16, 8, 16, 0, 0), DD_OK);
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.dwWidth = 4;
  d.dwHeight = 2;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  IDirectDrawSurface7* surface = nullptr;
  ASSERT_EQ(dd->CreateSurface(&d, &surface, nullptr), DD_OK);
  HDC dc = nullptr;
  ASSERT_EQ(GdiGetSurfaceDC(surface, nullptr, &dc), DD_OK);
  HDC again = nullptr;
  EXPECT_EQ(GdiGetSurfaceDC(surface, nullptr, &again), DDERR_SURFACEBUSY);
  const RECT left{0, 0, 2, 2};
  FillRect(dc, &left, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DibCanvas red(2, 2);
  red.Fill(0x00FF0000);
  BitBlt(dc, 2, 0, 2, 2, red.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 3, 1), RGB(255, 0, 0));
  EXPECT_EQ(GdiReleaseSurfaceDC(surface, dc), DD_OK);
  DDSURFACEDESC2 locked{};
  locked.dwSize = sizeof(locked);
  ASSERT_EQ(surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);  // free again
  const auto* row = static_cast<const WORD*>(locked.lpSurface);
  const WORD white = static_cast<WORD>(locked.ddpfPixelFormat.dwRBitMask | locked.ddpfPixelFormat.dwGBitMask |
                                       locked.ddpfPixelFormat.dwBBitMask);
  EXPECT_EQ(row[0], white);
  EXPECT_EQ(row[3], static_cast<WORD>(locked.ddpfPixelFormat.dwRBitMask));
  surface->Unlock(nullptr);
  surface->Release();
  dd->Release();
  ResetGfxDDSettings();
}

TEST(GdiBitmaps, LoadImageFromFiles) {
  testsupport::ScopedTempDir dir;
  DibImage image;
  image.width = 3;
  image.height = 2;
  image.bitsPerPixel = 8;
  image.stride = 4;
  image.colors.assign(4, RGBQUAD{0, 0, 0, 0});
  image.colors[1] = RGBQUAD{0, 0, 255, 0};
  image.colors[2] = RGBQUAD{255, 0, 0, 0};
  image.bits.assign(8, 0);
  image.TopRow(0)[0] = 1;  // top-left red
  image.TopRow(1)[2] = 2;  // bottom-right blue
  testsupport::WriteHostFile(dir.path() + "/pic.bmp", WriteBmp(image));

  struct Case {
    UINT flags;
    int width, height;
    int bpp;
    bool dib;
  } cases[] = {
      {LR_LOADFROMFILE | LR_CREATEDIBSECTION, 0, 0, 8, true},
      {LR_LOADFROMFILE, 0, 0, 32, false},
      {LR_LOADFROMFILE | LR_CREATEDIBSECTION, 6, 4, 8, true},
  };
  for (const Case& c : cases) {
    HANDLE h = LoadImageA(nullptr, "pic.bmp", IMAGE_BITMAP, c.width, c.height, c.flags);
    ASSERT_NE(h, nullptr) << c.flags;
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(h, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
    EXPECT_EQ(bm.bmBitsPixel, c.bpp);
    EXPECT_EQ(bm.bmBits != nullptr, c.dib);
    const int w = c.width ? c.width : 3, hh = c.height ? c.height : 2;
    EXPECT_EQ(bm.bmWidth, w);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, h);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, w - 1, hh - 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, w - 1, 0), RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(h);
  }
  // Missing and damaged files, and what is not a file bitmap, give nothing.
  EXPECT_EQ(LoadImageA(nullptr, "none.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  std::vector<uint8_t> cut = WriteBmp(image);
  cut.resize(cut.size() - 3);
  testsupport::WriteHostFile(dir.path() + "/cut.bmp", cut);
  EXPECT_EQ(LoadImageA(nullptr, "cut.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, "pic.bmp", IMAGE_BITMAP, 0, 0, 0), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, "pic.bmp", 1, 0, 0, LR_LOADFROMFILE), nullptr);
}

}  // namespace
