// GDI drawing: pens, brushes and the objects' lifetimes, lines and
// rectangles by the documented pixel rules, user-interface frames, pixels,
// and clipping with the device origin and clip of window DCs.
#include <climits>
#include <vector>

#include "tests/platform/gdi_draw_fixture.h"

namespace {

using gditest::DibCanvas;
using gditest::Px;
using Art = std::vector<std::string>;

const std::map<DWORD, char> kInk{{0x000000, '.'}, {0xFFFFFF, '#'}, {0xFF0000, 'r'}, {0x0000FF, 'b'}};

TEST(GdiLines, LastPointIsLeftOut) {
  struct Case {
    POINT from, to;
    Art expected;
  } cases[] = {
      {{1, 1}, {5, 1}, {"......", ".####.", "......", "......"}},
      {{4, 2}, {0, 2}, {"......", "......", ".####.", "......"}},  // drawn from 4 down to 1
      {{0, 0}, {0, 3}, {"#.....", "#.....", "#.....", "......"}},
      {{0, 0}, {3, 3}, {"#.....", ".#....", "..#...", "......"}},
      {{5, 0}, {2, 3}, {".....#", "....#.", "...#..", "......"}},
      {{0, 0}, {6, 2}, {"##....", "..###.", ".....#", "......"}},
      {{2, 2}, {2, 2}, {"......", "......", "......", "......"}},  // nothing at all
  };
  for (const Case& c : cases) {
    DibCanvas d(6, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(d.dc, pen);
    POINT previous{-1, -1};
    ASSERT_TRUE(MoveToEx(d.dc, c.from.x, c.from.y, &previous));
    EXPECT_EQ(previous.x, 0);  // a new DC starts at (0, 0)
    ASSERT_TRUE(LineTo(d.dc, c.to.x, c.to.y));
    EXPECT_EQ(d.Art(kInk), c.expected) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    // The end point became the current position.
    MoveToEx(d.dc, 0, 0, &previous);
    EXPECT_EQ(previous.x, c.to.x);
    EXPECT_EQ(previous.y, c.to.y);
    SelectObject(d.dc, old);
    DeleteObject(pen);
  }
}

TEST(GdiLines, PolylineAndPenStyles) {
  DibCanvas d(8, 5);
  SelectObject(d.dc, GetStockObject(WHITE_PEN));
  const POINT pts[] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  ASSERT_TRUE(Polyline(d.dc, pts, 4));
  // Each segment leaves out its end, which the next one starts with.
  EXPECT_EQ(d.Art(kInk), (Art{"#####...", "....#...", "....#...", ".####...", "........"}));
  EXPECT_FALSE(Polyline(d.dc, pts, 1));

  // The null pen draws nothing; dots are 3 on, 3 off, the gaps in the
  // background colour when it is opaque.
  DibCanvas s(12, 3);
  SelectObject(s.dc, GetStockObject(NULL_PEN));
  MoveToEx(s.dc, 0, 0, nullptr);
  LineTo(s.dc, 12, 0);
  HPEN dot = CreatePen(PS_DOT, 1, RGB(255, 255, 255));
  SelectObject(s.dc, dot);
  SetBkMode(s.dc, TRANSPARENT);
  MoveToEx(s.dc, 0, 1, nullptr);
  LineTo(s.dc, 12, 1);
  SetBkMode(s.dc, OPAQUE);
  SetBkColor(s.dc, RGB(255, 0, 0));
  MoveToEx(s.dc, 0, 2, nullptr);
  LineTo(s.dc, 12, 2);
  EXPECT_EQ(s.Art(kInk), (Art{"............", "###...###...", "###rrr###rrr"}));
  SelectObject(s.dc, GetStockObject(BLACK_PEN));
  DeleteObject(dot);
}

// Lines walk only their visible part: the pixels a window shows of a long
// line are those of the whole line.
TEST(GdiLines, VisiblePartOfALongLineIsTheSame) {
  const POINT lines[][2] = {{{0, 0}, {199, 77}}, {{199, 3}, {2, 99}}, {{150, 0}, {90, 99}}, {{5, 60}, {190, 41}}};
  for (const auto& l : lines) {
    DibCanvas whole(200, 100), part(20, 10);
    for (HDC dc : {whole.dc, part.dc}) {
      SelectObject(dc, GetStockObject(WHITE_PEN));
      MoveToEx(dc, l[0].x, l[0].y, nullptr);
    }
    GdiSetDeviceOrigin(part.dc, -100, -45);
    LineTo(whole.dc, l[1].x, l[1].y);
    LineTo(part.dc, l[1].x, l[1].y);
    int ink = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(part.Raw(x, y), whole.Raw(x + 100, y + 45)) << l[1].x << " " << x << "," << y;
        ink += part.Raw(x, y) != 0;
      }
    EXPECT_GT(ink, 0);
  }
}

// Coordinates far outside any target neither overflow nor take long.
TEST(GdiLines, ExtremeCoordinatesAreSafe) {
  DibCanvas d(8, 4);
  SelectObject(d.dc, GetStockObject(WHITE_PEN));
  GdiSetDeviceOrigin(d.dc, 3, 1);
  MoveToEx(d.dc, INT_MIN, INT_MIN, nullptr);
  EXPECT_TRUE(LineTo(d.dc, INT_MAX, INT_MAX));
  MoveToEx(d.dc, INT_MIN, 0, nullptr);
  EXPECT_TRUE(LineTo(d.dc, INT_MAX, 0));
  EXPECT_EQ(d.Raw(0, 1), 0xFFFFFFu);
  EXPECT_EQ(d.Raw(7, 1), 0xFFFFFFu);
  const RECT huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  EXPECT_EQ(FillRect(d.dc, &huge, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 1);
  EXPECT_EQ(d.Count(0xFFFFFF), 32);
  EXPECT_TRUE(DrawFocusRect(d.dc, &huge));
  EXPECT_TRUE(Rectangle(d.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  RECT edge = huge;
  EXPECT_TRUE(DrawEdge(d.dc, &edge, EDGE_RAISED, BF_RECT | BF_MIDDLE));
  EXPECT_TRUE(BitBlt(d.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX, d.dc, INT_MAX, 0, SRCCOPY));
  EXPECT_TRUE(StretchBlt(d.dc, INT_MAX, 0, INT_MIN, 4, d.dc, 0, 0, 8, 4, SRCCOPY));
  RECT text = huge;
  EXPECT_GT(DrawTextA(d.dc, "ab", 2, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
  EXPECT_EQ(text.left, INT_MIN);  // only DT_CALCRECT changes the rectangle
  EXPECT_TRUE(TextOutA(d.dc, INT_MAX, INT_MIN, "ab", 2));
  HRGN region = CreateRectRgn(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(SelectClipRgn(d.dc, region), SIMPLEREGION);
  DeleteObject(region);
  EXPECT_EQ(ExcludeClipRect(d.dc, INT_MIN, INT_MIN, 0, INT_MAX), SIMPLEREGION);
  EXPECT_EQ(SetPixel(d.dc, INT_MAX, INT_MAX, 0), CLR_INVALID);
  GdiSetDeviceOrigin(d.dc, INT_MAX, INT_MIN);
  EXPECT_EQ(GetPixel(d.dc, INT_MIN, INT_MAX), CLR_INVALID);
}

TEST(GdiShapes, RectangleExcludesRightAndBottom) {
  struct Case {
    int pen, brush;  // stock objects
    Art expected;
  } cases[] = {
      {WHITE_PEN, BLACK_BRUSH, {"......", ".####.", ".#..#.", ".####.", "......"}},
      {WHITE_PEN, NULL_BRUSH, {"......", ".####.", ".#..#.", ".####.", "......"}},
      // No pen: the filled part is one pixel smaller on the right and bottom.
      {NULL_PEN, WHITE_BRUSH, {"......", ".###..", ".###..", "......", "......"}},
  };
  for (const Case& c : cases) {
    DibCanvas d(6, 5);
    SelectObject(d.dc, GetStockObject(c.pen));
    SelectObject(d.dc, GetStockObject(c.brush));
    ASSERT_TRUE(Rectangle(d.dc, 1, 1, 5, 4));
    EXPECT_EQ(d.Art(kInk), c.expected) << c.pen << " " << c.brush;
  }
  // A solid brush fills the inside.
  DibCanvas d(6, 5);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(d.dc, GetStockObject(WHITE_PEN));
  HGDIOBJ oldBrush = SelectObject(d.dc, red);
  Rectangle(d.dc, 5, 4, 1, 0);  // corners in any order
  EXPECT_EQ(d.Art(kInk), (Art{".####.", ".#rr#.", ".#rr#.", ".####.", "......"}));
  SelectObject(d.dc, oldBrush);
  DeleteObject(red);
}

TEST(GdiShapes, FillFrameAndInvert) {
  DibCanvas d(6, 5);
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  const RECT r{1, 1, 5, 4};
  EXPECT_EQ(FillRect(d.dc, &r, white), 1);
  EXPECT_EQ(d.Art(kInk), (Art{"......", ".####.", ".####.", ".####.", "......"}));
  d.Fill(0);
  EXPECT_EQ(FrameRect(d.dc, &r, white), 1);
  EXPECT_EQ(d.Art(kInk), (Art{"......", ".####.", ".#..#.", ".####.", "......"}));
  ASSERT_TRUE(InvertRect(d.dc, &r));
  EXPECT_EQ(d.Art(kInk), (Art{"......", "......", "..##..", "......", "......"}));
  InvertRect(d.dc, &r);
  EXPECT_EQ(d.Art(kInk), (Art{"......", ".####.", ".#..#.", ".####.", "......"}));
  // A window class's brush: the system colour index + 1.
  d.Fill(0);
  FillRect(d.dc, &r, reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1)));
  EXPECT_EQ(d.Raw(1, 1), Px(GetSysColor(COLOR_BTNFACE)));
  FillRect(d.dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
  EXPECT_EQ(d.Raw(4, 3), Px(GetSysColor(COLOR_HIGHLIGHT)));
  // Empty and reversed rectangles fill nothing; bad brushes fail.
  d.Fill(0);
  const RECT empty{3, 3, 3, 5};
  FillRect(d.dc, &empty, white);
  EXPECT_EQ(d.Count(0xFFFFFF), 0);
  EXPECT_EQ(FillRect(d.dc, &r, reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(0x5000))), 0);
  EXPECT_EQ(FillRect(d.dc, &r, nullptr), 0);
}

TEST(GdiShapes, ClassicColourScheme) {
  struct Case {
    int index;
    COLORREF color;
  } cases[] = {
      {COLOR_BTNFACE, RGB(192, 192, 192)},  {COLOR_3DFACE, RGB(192, 192, 192)},    {COLOR_BTNSHADOW, RGB(128, 128, 128)},
      {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)}, {COLOR_3DDKSHADOW, RGB(0, 0, 0)},  {COLOR_WINDOW, RGB(255, 255, 255)},
      {COLOR_WINDOWTEXT, RGB(0, 0, 0)},     {COLOR_HIGHLIGHT, RGB(0, 0, 128)},     {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
      {COLOR_GRAYTEXT, RGB(128, 128, 128)}, {COLOR_ACTIVECAPTION, RGB(0, 0, 128)}, {COLOR_INFOBK, RGB(255, 255, 225)},
  };
  for (const Case& c : cases) EXPECT_EQ(GetSysColor(c.index), c.color) << c.index;
  EXPECT_EQ(GetSysColor(-1), 0u);
  EXPECT_EQ(GetSysColor(99), 0u);
  EXPECT_EQ(GetSysColorBrush(99), nullptr);
  // System brushes belong to the system: deleting one changes nothing.
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  EXPECT_TRUE(DeleteObject(face));
  DibCanvas d(2, 2);
  const RECT r{0, 0, 2, 2};
  EXPECT_EQ(FillRect(d.dc, &r, face), 1);
  EXPECT_EQ(d.Raw(1, 1), 0xC0C0C0u);
}

TEST(GdiShapes, EdgesInTheSystemColours) {
  // W white highlight, L light, S shadow, D dark shadow, F face.
  const std::map<DWORD, char> legend{{0xFFFFFF, 'W'}, {0xC0C0C0, 'F'}, {0x808080, 'S'}, {0x000000, 'D'},
                                     {0x123456, '.'}};
  struct Case {
    UINT edge, flags;
    Art expected;
    RECT adjusted;
  } cases[] = {
      // Raised: light outside top-left (the face colour in this scheme),
      // white inside; dark shadow outside bottom-right, shadow inside.
      {EDGE_RAISED, BF_RECT | BF_ADJUST,
       {"FFFFFD", "FWWWSD", "FW..SD", "FSSSSD", "DDDDDD"}, RECT{2, 2, 4, 3}},
      {EDGE_SUNKEN, BF_RECT | BF_ADJUST,
       {"SSSSSW", "SDDDFW", "SD..FW", "SFFFFW", "WWWWWW"}, RECT{2, 2, 4, 3}},
      {EDGE_RAISED, BF_RECT | BF_SOFT,
       {"WWWWWD", "WFFFSD", "WF..SD", "WSSSSD", "DDDDDD"}, RECT{0, 0, 6, 5}},
      {EDGE_ETCHED, BF_RECT,
       {"SSSSSW", "SWWWSW", "SW..SW", "SSSSSW", "WWWWWW"}, RECT{0, 0, 6, 5}},
      // Flat: one colour per border, the shadow outside and the face inside.
      {EDGE_SUNKEN, BF_RECT | BF_FLAT,
       {"SSSSSS", "SFFFFS", "SF..FS", "SFFFFS", "SSSSSS"}, RECT{0, 0, 6, 5}},
      // Only some sides; the middle filled with the face colour.
      {BDR_RAISEDINNER, BF_TOPLEFT | BF_MIDDLE | BF_ADJUST,
       {"WWWWWW", "WFFFFF", "WFFFFF", "WFFFFF", "WFFFFF"}, RECT{1, 1, 6, 5}},
      {BDR_SUNKENOUTER, BF_BOTTOMRIGHT,
       {".....W", ".....W", ".....W", ".....W", "WWWWWW"}, RECT{0, 0, 6, 5}},
  };
  for (const Case& c : cases) {
    DibCanvas d(6, 5);
    d.Fill(0x123456);
    RECT r{0, 0, 6, 5};
    ASSERT_TRUE(DrawEdge(d.dc, &r, c.edge, c.flags));
    EXPECT_EQ(d.Art(legend), c.expected) << c.edge << " " << c.flags;
    EXPECT_EQ(r.left, c.adjusted.left);
    EXPECT_EQ(r.top, c.adjusted.top);
    EXPECT_EQ(r.right, c.adjusted.right);
    EXPECT_EQ(r.bottom, c.adjusted.bottom);
  }
}

TEST(GdiShapes, FocusRectangleIsDottedAndUndoneByItself) {
  DibCanvas d(7, 5);
  const RECT r{0, 0, 7, 5};
  ASSERT_TRUE(DrawFocusRect(d.dc, &r));
  EXPECT_EQ(d.Art(kInk), (Art{"#.#.#.#", ".......", "#.....#", ".......", "#.#.#.#"}));
  DrawFocusRect(d.dc, &r);
  EXPECT_EQ(d.Count(0), 7 * 5);
  // Every pixel is inverted once, whatever the size (a one-pixel line too).
  const RECT line{1, 1, 6, 2};
  DrawFocusRect(d.dc, &line);
  EXPECT_EQ(d.Art(kInk), (Art{".......", ".#.#.#.", ".......", ".......", "......."}));
}

TEST(GdiPixels, SetAndGetPixelInEveryDepth) {
  RGBQUAD palette[256] = {};
  palette[3] = RGBQUAD{0x30, 0x20, 0x10, 0};  // blue, green, red
  palette[200] = RGBQUAD{255, 255, 255, 0};
  for (int bpp : {8, 16, 24, 32}) {
    DibCanvas d(4, 3, bpp, bpp != 24, palette);
    const COLORREF want = bpp == 8 ? RGB(0x10, 0x20, 0x30) : RGB(0x10, 0x20, 0x30);
    EXPECT_EQ(SetPixel(d.dc, 1, 2, want), bpp == 16 ? RGB(0x10, 0x21, 0x31) : want) << bpp;
    EXPECT_EQ(GetPixel(d.dc, 1, 2), bpp == 16 ? RGB(0x10, 0x21, 0x31) : want) << bpp;
    if (bpp == 8) {
      EXPECT_EQ(d.Raw(1, 2), 3u);
      SetPixel(d.dc, 0, 0, RGB(250, 250, 250));  // the nearest entry
      EXPECT_EQ(d.Raw(0, 0), 200u);
      SetPixel(d.dc, 2, 0, PALETTEINDEX(3));
      EXPECT_EQ(d.Raw(2, 0), 3u);
    }
    EXPECT_EQ(GetPixel(d.dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(d.dc, -1, 0, 0), CLR_INVALID);
  }
}

TEST(GdiObjects, LifetimesAndBadHandles) {
  DibCanvas d(4, 4);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(d.dc, pen);
  EXPECT_EQ(old, GetStockObject(BLACK_PEN));  // the default pen
  // Deleted while selected: it stays usable there until it is replaced.
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));
  MoveToEx(d.dc, 0, 0, nullptr);
  LineTo(d.dc, 4, 0);
  EXPECT_EQ(d.Raw(3, 0), 0xFF0000u);
  EXPECT_EQ(SelectObject(d.dc, pen), nullptr);  // no longer selectable elsewhere
  SelectObject(d.dc, old);  // frees it
  EXPECT_FALSE(DeleteObject(pen));

  // Stock objects survive deletion; handles that are no object fail.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);
  EXPECT_EQ(GetStockObject(9), nullptr);
  int notAnObject = 0;
  EXPECT_FALSE(DeleteObject(&notAnObject));
  EXPECT_EQ(SelectObject(d.dc, &notAnObject), nullptr);
  EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(&notAnObject)));
  EXPECT_FALSE(LineTo(nullptr, 1, 1));
  EXPECT_EQ(CreatePen(42, 1, 0), nullptr);

  // A bitmap goes into one DC at a time, and only into memory DCs.
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, d.bitmap), nullptr);
  BYTE pixels[16] = {};
  GdiPixelTarget t;
  t.bits = pixels;
  t.width = 2;
  t.height = 2;
  t.pitch = 8;
  HDC pixelDc = GdiCreatePixelDC(t);
  HBITMAP spare = CreateCompatibleBitmap(nullptr, 2, 2);
  EXPECT_EQ(SelectObject(pixelDc, spare), nullptr);
  // A bitmap deleted while selected goes with its DC.
  HGDIOBJ stockBitmap = SelectObject(other, spare);
  EXPECT_NE(stockBitmap, nullptr);
  EXPECT_TRUE(DeleteObject(spare));
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_TRUE(DeleteDC(pixelDc));
  EXPECT_FALSE(DeleteDC(pixelDc));

  BITMAP bm{};
  ASSERT_EQ(GetObjectA(d.bitmap, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmHeight, 4);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmWidthBytes, 16);
  EXPECT_EQ(bm.bmBits, d.bits);
  EXPECT_EQ(GetObjectA(GetStockObject(WHITE_PEN), sizeof(bm), &bm), 0);
  EXPECT_EQ(GetObjectA(d.bitmap, 4, &bm), 0);
}

TEST(GdiClipping, RectanglesNarrowExcludeAndReset) {
  DibCanvas d(6, 4);
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  const RECT all{0, 0, 6, 4};
  RECT box{};
  EXPECT_EQ(GetClipBox(d.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 6);
  EXPECT_EQ(IntersectClipRect(d.dc, 1, 1, 5, 4), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(d.dc, 2, 2, 4, 3), COMPLEXREGION);
  FillRect(d.dc, &all, white);
  EXPECT_EQ(d.Art(kInk), (Art{"......", ".####.", ".#..#.", ".####."}));
  GetClipBox(d.dc, &box);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.top, 1);
  EXPECT_EQ(box.right, 5);
  EXPECT_EQ(box.bottom, 4);
  EXPECT_EQ(IntersectClipRect(d.dc, 0, 0, 1, 1), NULLREGION);
  // A region replaces the clipping; null removes it.
  d.Fill(0);
  HRGN region = CreateRectRgn(4, 0, 2, 2);
  EXPECT_EQ(SelectClipRgn(d.dc, region), SIMPLEREGION);
  DeleteObject(region);  // the DC keeps its own copy
  FillRect(d.dc, &all, white);
  EXPECT_EQ(d.Art(kInk), (Art{"..##..", "..##..", "......", "......"}));
  EXPECT_EQ(SelectClipRgn(d.dc, nullptr), SIMPLEREGION);
  FillRect(d.dc, &all, white);
  EXPECT_EQ(d.Count(0xFFFFFF), 24);
  EXPECT_EQ(SelectClipRgn(d.dc, reinterpret_cast<HRGN>(white)), RGN_ERROR);
  // Excluding from no clipping at all starts from everything.
  d.Fill(0);
  ExcludeClipRect(d.dc, 0, 0, 5, 3);
  FillRect(d.dc, &all, white);
  EXPECT_EQ(d.Art(kInk), (Art{".....#", ".....#", ".....#", "######"}));
}

TEST(GdiClipping, WindowDcOriginAndDeviceClip) {
  // Two "windows" in one backing store.
  DibCanvas store(8, 4);
  GdiPixelTarget t;
  t.bits = static_cast<BYTE*>(store.bits);
  t.width = 8;
  t.height = 4;
  t.pitch = store.stride;
  HDC child = GdiCreatePixelDC(t);
  GdiSetDeviceOrigin(child, 3, 1);
  const RECT visible{3, 1, 6, 3};  // the child's 3 x 2 pixels
  GdiSetDeviceClip(child, &visible);
  SelectObject(child, GetStockObject(WHITE_PEN));
  SelectObject(child, GetStockObject(NULL_BRUSH));
  Rectangle(child, -1, -1, 10, 10);  // the frame lies outside the window
  EXPECT_EQ(store.Count(0xFFFFFF), 0);
  const RECT all{-5, -5, 50, 50};
  FillRect(child, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(store.Art(kInk), (Art{"........", "...###..", "...###..", "........"}));
  RECT box{};
  EXPECT_EQ(GetClipBox(child, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 3);
  EXPECT_EQ(box.bottom, 2);
  EXPECT_EQ(SetPixel(child, 0, 0, RGB(255, 0, 0)), RGB(255, 0, 0));
  EXPECT_EQ(store.Raw(3, 1), 0xFF0000u);
  EXPECT_EQ(GetPixel(child, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(child, 3, 0), CLR_INVALID);  // outside the window
  // The program's clipping narrows the device clip, in window coordinates.
  store.Fill(0);
  IntersectClipRect(child, 1, 0, 10, 1);
  FillRect(child, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(store.Art(kInk), (Art{"........", "....##..", "........", "........"}));
  DeleteDC(child);
}

}  // namespace
