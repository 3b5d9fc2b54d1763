// GDI formatted text: DrawTextA's measuring, line breaking, alignment,
// prefixes and clipping; text metrics; and a picture of controls drawn with
// edges, focus rectangles and text, saved as PNG.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gfx/png.h"
#include "tests/platform/gdi_draw_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using gditest::DibCanvas;
using gditest::Px;

// "ＭＳ ゴシック" at 16 pixels: 8 pixels for a single-byte character, 16 for a
// double-byte one, lines 16 pixels apart.
class DrawTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
  }
  void TearDown() override { DeleteObject(font_); }
  // The bounds of the pixels that differ from `background`.
  static RECT Ink(const DibCanvas& d, DWORD background) {
    RECT r{d.width(), d.height(), 0, 0};
    for (int y = 0; y < d.height(); ++y)
      for (int x = 0; x < d.width(); ++x)
        if (d.Raw(x, y) != background)
          r = RECT{std::min<LONG>(r.left, x), std::min<LONG>(r.top, y), std::max<LONG>(r.right, x + 1),
                   std::max<LONG>(r.bottom, y + 1)};
    return r;
  }
  HFONT font_ = nullptr;
};

TEST_F(DrawTextTest, CalcRectMeasuresLinesBreaksAndPrefixes) {
  struct Case {
    const char* text;
    UINT format;
    LONG limit;  // rectangle width
    LONG width, height;
  } cases[] = {
      {"ab\ncde", 0, 0, 24, 32},
      {"ab\r\ncde", 0, 0, 24, 32},
      {"ab\rcde", 0, 0, 24, 32},
      {"ab\ncde", DT_SINGLELINE, 0, 48, 16},  // the break is a character
      {"", 0, 0, 0, 0},
      {"a\n", 0, 0, 8, 16},
      {"a\n\nb", 0, 0, 8, 48},
      {"&File", 0, 0, 32, 16},
      {"&File", DT_NOPREFIX, 0, 40, 16},
      {"a&&b", 0, 0, 24, 16},
      {"漢字", 0, 0, 32, 16},
      {"aaa bbb ccc", DT_WORDBREAK, 60, 56, 32},
      {"aaa bbb ccc", DT_WORDBREAK, 30, 24, 48},
      {"aaa bbb ccc", 0, 30, 88, 16},  // no breaking without DT_WORDBREAK
      {"abcdefgh ij", DT_WORDBREAK, 40, 64, 32},  // a long word keeps its line
      {"あいうえお", DT_WORDBREAK, 40, 32, 48},   // breaks between double-byte characters
      {"ab あい", DT_WORDBREAK, 40, 40, 32},
      {"aaa bbb", DT_WORDBREAK | DT_SINGLELINE, 30, 56, 16},
  };
  DibCanvas d(8, 8);
  SelectObject(d.dc, font_);
  for (const Case& c : cases) {
    RECT r{5, 7, 5 + c.limit, 100};
    const int h = DrawTextA(d.dc, c.text, -1, &r, c.format | DT_CALCRECT);
    EXPECT_EQ(h, c.height) << c.text;
    EXPECT_EQ(r.right - r.left, c.width) << c.text;
    EXPECT_EQ(r.bottom - r.top, c.height) << c.text;
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 7);
  }
  EXPECT_EQ(d.Count(0), 64);  // measuring draws nothing
  // A count cuts the text; bad arguments fail.
  RECT r{0, 0, 0, 0};
  EXPECT_EQ(DrawTextA(d.dc, "abcdef", 2, &r, DT_CALCRECT), 16);
  EXPECT_EQ(r.right, 16);
  EXPECT_EQ(DrawTextA(d.dc, "ab", -2, &r, DT_CALCRECT), 0);
  EXPECT_EQ(DrawTextA(d.dc, "ab", 2, nullptr, 0), 0);
  EXPECT_EQ(DrawTextA(nullptr, "ab", 2, &r, 0), 0);
}

TEST_F(DrawTextTest, AlignmentsPlaceTheCells) {
  struct Case {
    UINT format;
    LONG left, top;
    int result;
  } cases[] = {
      {DT_LEFT, 10, 5, 16},
      {DT_CENTER, 32, 5, 16},
      {DT_RIGHT, 54, 5, 16},
      {DT_SINGLELINE | DT_VCENTER, 10, 17, 28},
      {DT_SINGLELINE | DT_BOTTOM, 10, 29, 40},
      {DT_SINGLELINE | DT_VCENTER | DT_CENTER, 32, 17, 28},
      {DT_VCENTER, 10, 5, 16},  // only single lines are centred vertically
  };
  for (const Case& c : cases) {
    DibCanvas d(80, 50);
    SelectObject(d.dc, font_);
    SetBkColor(d.dc, RGB(0, 0, 255));
    SetTextColor(d.dc, RGB(255, 255, 255));
    RECT r{10, 5, 70, 45};
    EXPECT_EQ(DrawTextA(d.dc, "ab", 2, &r, c.format), c.result) << c.format;
    const RECT ink = Ink(d, 0);
    EXPECT_EQ(ink.left, c.left) << c.format;
    EXPECT_EQ(ink.top, c.top) << c.format;
    EXPECT_EQ(ink.right - ink.left, 16) << c.format;
    EXPECT_EQ(ink.bottom - ink.top, 16) << c.format;
  }
  // Lines of a paragraph are aligned one by one.
  DibCanvas d(40, 32);
  SelectObject(d.dc, font_);
  SetBkColor(d.dc, RGB(0, 0, 255));
  RECT r{0, 0, 40, 32};
  DrawTextA(d.dc, "abcd\nab", -1, &r, DT_RIGHT);
  EXPECT_EQ(d.Raw(7, 8), 0u);
  EXPECT_NE(d.Raw(8, 8), 0u);
  EXPECT_EQ(d.Raw(23, 24), 0u);
  EXPECT_NE(d.Raw(24, 24), 0u);
}

TEST_F(DrawTextTest, ClippedToTheRectangleUnlessNoClip) {
  DibCanvas d(80, 16);
  SelectObject(d.dc, font_);
  SetBkColor(d.dc, RGB(0, 0, 255));
  RECT r{0, 0, 20, 16};
  DrawTextA(d.dc, "abcdefgh", -1, &r, 0);
  EXPECT_EQ(Ink(d, 0).right, 20);
  d.Fill(0);
  DrawTextA(d.dc, "abcdefgh", -1, &r, DT_NOCLIP);
  EXPECT_EQ(Ink(d, 0).right, 64);
  // The program's own clipping holds inside and is back afterwards.
  d.Fill(0);
  IntersectClipRect(d.dc, 4, 0, 80, 16);
  DrawTextA(d.dc, "abcdefgh", -1, &r, 0);
  EXPECT_EQ(Ink(d, 0).left, 4);
  EXPECT_EQ(Ink(d, 0).right, 20);
  const RECT all{0, 0, 80, 16};
  FillRect(d.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(d.Count(0x00FFFFFF), 76 * 16);
}

TEST_F(DrawTextTest, PrefixUnderlinesOneCharacter) {
  TEXTMETRICA tm{};
  DibCanvas d(32, 16);
  SelectObject(d.dc, font_);
  ASSERT_TRUE(GetTextMetricsA(d.dc, &tm));
  const int row = tm.tmAscent + 1;
  SetBkMode(d.dc, TRANSPARENT);
  SetTextColor(d.dc, RGB(255, 255, 255));
  RECT r{0, 0, 32, 16};
  DrawTextA(d.dc, "a&bc", -1, &r, 0);
  for (int x = 0; x < 24; ++x) EXPECT_EQ(d.Raw(x, row) != 0, x >= 8 && x < 16) << x;
  d.Fill(0);
  DrawTextA(d.dc, "a&&c", -1, &r, 0);  // "a&c", nothing underlined
  int underlined = 0;
  for (int x = 0; x < 24; ++x) underlined += d.Raw(x, row) != 0;
  EXPECT_LT(underlined, 8);
  d.Fill(0);
  DrawTextA(d.dc, "&ab", -1, &r, DT_NOPREFIX | DT_CALCRECT);
  EXPECT_EQ(r.right, 24);
}

TEST_F(DrawTextTest, TextMetrics) {
  DibCanvas d(4, 4);
  HFONT dialog = CreateFontA(-12, 0, 0, 0, FW_BOLD, 1, 1, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ Ｐゴシック");
  struct Case {
    HGDIOBJ font;
    LONG height;
    LONG weight;
    BYTE italic, underlined;
  } cases[] = {
      {font_, 16, FW_NORMAL, 0, 0},
      {dialog, 12, FW_BOLD, 1, 1},
      {GetStockObject(DEFAULT_GUI_FONT), 12, FW_NORMAL, 0, 0},
  };
  for (const Case& c : cases) {
    SelectObject(d.dc, c.font);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(d.dc, &tm));
    EXPECT_EQ(tm.tmHeight, c.height);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GT(tm.tmAscent, tm.tmDescent);
    EXPECT_GE(tm.tmInternalLeading, 0);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_LE(tm.tmAveCharWidth, tm.tmHeight);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(tm.tmWeight, c.weight);
    EXPECT_EQ(tm.tmItalic, c.italic);
    EXPECT_EQ(tm.tmUnderlined, c.underlined);
    EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
    SIZE s{};
    GetTextExtentPoint32A(d.dc, "A", 1, &s);
    EXPECT_EQ(s.cy, tm.tmHeight);
  }
  SelectObject(d.dc, nullptr);
  DeleteObject(dialog);
  EXPECT_FALSE(GetTextMetricsA(d.dc, nullptr));
}

TEST_F(DrawTextTest, BoldIsOverstruckOnePixelWider) {
  HFONT bold = CreateFontA(16, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
  DibCanvas normal(64, 16), heavy(64, 16);
  SelectObject(normal.dc, font_);
  SelectObject(heavy.dc, bold);
  SIZE a{}, b{};
  GetTextExtentPoint32A(normal.dc, "ab漢", 4, &a);
  GetTextExtentPoint32A(heavy.dc, "ab漢", 4, &b);
  EXPECT_EQ(b.cx, a.cx + 3);
  EXPECT_EQ(b.cy, a.cy);
  for (DibCanvas* d : {&normal, &heavy}) {
    SetBkMode(d->dc, TRANSPARENT);
    SetTextColor(d->dc, RGB(255, 255, 255));
    TextOutA(d->dc, 0, 0, "l", 1);
  }
  // Every ink pixel of the regular glyph is ink in the bold one, and so is
  // the pixel to its right.
  int more = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x + 1 < 64; ++x)
      if (normal.Raw(x, y)) {
        EXPECT_TRUE(heavy.Raw(x, y) && heavy.Raw(x + 1, y)) << x << "," << y;
        more += !normal.Raw(x + 1, y);
      }
  EXPECT_GT(more, 0);
  EXPECT_EQ(heavy.Count(0xFFFFFF), normal.Count(0xFFFFFF) + more);
  SelectObject(heavy.dc, nullptr);
  DeleteObject(bold);
}

// Controls as the window layer paints them: a pushed and a default button,
// an edit box, a check box and a group frame.  Saved as PNG (and kept where
// MIRELUNE_KEEP_GDI_PNG names a file) to be looked at.
TEST_F(DrawTextTest, ControlsPictureSavedAsPng) {
  DibCanvas d(200, 120);
  const RECT all{0, 0, 200, 120};
  FillRect(d.dc, &all, GetSysColorBrush(COLOR_3DFACE));
  HFONT gui = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  SelectObject(d.dc, gui);
  SetBkMode(d.dc, TRANSPARENT);
  SetTextColor(d.dc, GetSysColor(COLOR_BTNTEXT));

  // Group frame with its label on the line.
  RECT group{6, 8, 194, 114};
  DrawEdge(d.dc, &group, EDGE_ETCHED, BF_RECT);
  SetBkMode(d.dc, OPAQUE);
  SetBkColor(d.dc, GetSysColor(COLOR_3DFACE));
  RECT label{14, 2, 100, 14};
  DrawTextA(d.dc, "設定(&S)", -1, &label, DT_SINGLELINE | DT_NOCLIP);
  SetBkMode(d.dc, TRANSPARENT);

  // A button with the focus: raised edge, caption centred, focus rectangle.
  RECT button{16, 22, 96, 46};
  DrawEdge(d.dc, &button, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE);
  RECT caption = button;
  DrawTextA(d.dc, "OK(&O)", -1, &caption, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  RECT focus{button.left + 4, button.top + 4, button.right - 4, button.bottom - 4};
  DrawFocusRect(d.dc, &focus);
  // A pressed button: sunken.
  RECT pressed{104, 22, 184, 46};
  FrameRect(d.dc, &pressed, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RECT inner{pressed.left + 1, pressed.top + 1, pressed.right - 1, pressed.bottom - 1};
  FrameRect(d.dc, &inner, GetSysColorBrush(COLOR_3DSHADOW));
  RECT pressedText{pressed.left + 1, pressed.top + 1, pressed.right + 1, pressed.bottom + 1};
  DrawTextA(d.dc, "キャンセル", -1, &pressedText, DT_SINGLELINE | DT_CENTER | DT_VCENTER);

  // An edit box with selected text.
  RECT edit{16, 56, 184, 78};
  DrawEdge(d.dc, &edit, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(d.dc, &edit, GetSysColorBrush(COLOR_WINDOW));
  SetTextColor(d.dc, GetSysColor(COLOR_WINDOWTEXT));
  TextOutA(d.dc, edit.left + 2, edit.top + 3, "ステージ", 8);
  SIZE before{};
  GetTextExtentPoint32A(d.dc, "ステージ", 8, &before);
  SetBkMode(d.dc, OPAQUE);
  SetBkColor(d.dc, GetSysColor(COLOR_HIGHLIGHT));
  SetTextColor(d.dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  TextOutA(d.dc, edit.left + 2 + before.cx, edit.top + 3, "1-2", 3);
  SetBkMode(d.dc, TRANSPARENT);
  SetTextColor(d.dc, GetSysColor(COLOR_BTNTEXT));

  // A ticked check box and its label.
  RECT box{16, 88, 29, 101};
  DrawEdge(d.dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(d.dc, &box, GetSysColorBrush(COLOR_WINDOW));
  SelectObject(d.dc, GetStockObject(BLACK_PEN));
  for (int i = 0; i < 3; ++i) {
    MoveToEx(d.dc, box.left + 1, box.top + 3 + i, nullptr);
    LineTo(d.dc, box.left + 3, box.top + 5 + i);
    LineTo(d.dc, box.left + 8, box.top + i);
  }
  RECT checkText{34, 86, 184, 104};
  DrawTextA(d.dc, "効果音を鳴らす", -1, &checkText, DT_SINGLELINE | DT_VCENTER);

  // What it must show: the raised button's corners, the edit's sunken
  // corner, and the focus rectangle's dots.
  EXPECT_EQ(d.Raw(16, 22), 0xFFFFFFu);  // soft raised: white outside top-left
  EXPECT_EQ(d.Raw(95, 45), 0x000000u);  // dark shadow bottom-right
  EXPECT_EQ(d.Raw(16, 56), 0x808080u);  // sunken: shadow top-left
  EXPECT_EQ(d.Raw(20, 26), 0x3F3F3Fu);  // a focus dot inverts the face
  EXPECT_EQ(d.Raw(21, 26), 0xC0C0C0u);
  EXPECT_GT(d.Count(Px(GetSysColor(COLOR_HIGHLIGHT))), 50);
  EXPECT_GT(d.Count(0x000000u), 300);  // the captions' ink

  testsupport::ScopedTempDir dir;
  std::vector<std::uint32_t> pixels(200 * 120);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) pixels[static_cast<size_t>(y) * 200 + x] = d.Raw(x, y);
  ASSERT_TRUE(SavePng("controls.png", pixels.data(), 200, 120, 200));
  std::vector<std::uint32_t> back;
  int w = 0, h = 0;
  ASSERT_TRUE(LoadPng("controls.png", back, &w, &h));
  EXPECT_EQ(back, pixels);
  if (const char* keep = std::getenv("MIRELUNE_KEEP_GDI_PNG")) SavePng(keep, pixels.data(), 200, 120, 200);
}

}  // namespace
