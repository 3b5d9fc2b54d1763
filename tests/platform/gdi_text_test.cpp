// GDI text: face names mapped to the installed IPA fonts, text output into
// pixel memory of every depth, extents, and the Direct3D utility font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/d3dx_font.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/glyphs.h"
#include "tests/platform/fresh_baselines.h"

namespace {

std::string RealName(const std::string& path) {
  std::error_code ec;
  const auto p = std::filesystem::canonical(path, ec);
  return ec ? std::string() : p.filename().string();
}

TEST(GdiFaces, WindowsNamesMapToTheIpaFonts) {
  struct Case {
    const char* face;
    const char* file;
  } cases[] = {
      {"ＭＳ ゴシック", "ipag.ttf"},  {"ＭＳ Ｐゴシック", "ipagp.ttf"}, {"MS UI Gothic", "ipagp.ttf"},
      {"ＭＳ 明朝", "ipam.ttf"},      {"ＭＳ Ｐ明朝", "ipamp.ttf"},    {"HGP明朝B", "ipamp.ttf"},
      {"HG明朝E", "ipam.ttf"},        {"HGｺﾞｼｯｸM", "ipag.ttf"},       {"HGPｺﾞｼｯｸE", "ipagp.ttf"},
      {"メイリオ", "ipagp.ttf"},
  };
  for (const Case& c : cases) EXPECT_EQ(RealName(GdiResolveFontFile(c.face)), c.file) << c.face;
  // A face that is not installed still gives a font.
  EXPECT_FALSE(GdiResolveFontFile("No Such Face").empty());
  EXPECT_FALSE(GdiResolveFontFile("").empty());
}

// Text is drawn cell by cell, so a mark below the baseline must end inside
// the cell: the underscore of the small sizes sits on the cell's last row.
TEST(GdiFaces, TheUnderscoreStaysInsideItsCell) {
  FreshBaselineCache fresh;  // baselines measured, not read from an earlier run
  for (int height : {10, 12, 16, 30}) {
    for (bool smooth : {false, true}) {
      const auto face = gdi_internal::SizedFace::Get("ＭＳ ゴシック", height, 0, smooth);
      ASSERT_TRUE(face) << height;
      const gdi_internal::Glyph& g = face->GlyphOf('_');
      ASSERT_GT(g.height, 0) << height;
      EXPECT_LE(face->Ascent() - g.top + g.height, face->CellHeight()) << height << (smooth ? " smooth" : " crisp");
      EXPECT_GE(face->Ascent() - g.top, face->Ascent() - 1) << "near the baseline at " << height;
      // Letters that reach above the baseline are left where the font puts them.
      const gdi_internal::Glyph& a = face->GlyphOf('A');
      EXPECT_GT(a.top, 0) << height;
    }
  }
}

// A 32-bit buffer with a DC over it.
struct Canvas {
  Canvas(int w, int h, int bpp = 32, const PALETTEENTRY* palette = nullptr)
      : width(w), height(h), bytes(static_cast<size_t>(w) * h * (bpp / 8), 0) {
    GdiPixelTarget t;
    t.bits = bytes.data();
    t.width = w;
    t.height = h;
    t.pitch = w * (bpp / 8);
    t.bitsPerPixel = bpp;
    if (bpp == 16) {
      t.redMask = 0xF800;
      t.greenMask = 0x07E0;
      t.blueMask = 0x001F;
    }
    t.palette = palette;
    dc = GdiCreatePixelDC(t);
  }
  ~Canvas() { DeleteDC(dc); }
  DWORD At32(int x, int y) const { return reinterpret_cast<const DWORD*>(bytes.data())[y * width + x]; }
  int Count32(DWORD v) const {
    int n = 0;
    for (int i = 0; i < width * height; ++i) n += reinterpret_cast<const DWORD*>(bytes.data())[i] == v;
    return n;
  }
  int width, height;
  std::vector<BYTE> bytes;
  HDC dc;
};

// The baseline a face is given, not only glyphs pushed into the cell after
// it: at the editor's dialog font (9 points of "ＭＳ Ｐゴシック", a 12 pixel
// em and cell) the hinted descenders of g, p and y take two rows, so the
// baseline sits at the cell's row 10.  Letters without descenders then end
// on one row, and a descender hangs its two rows below them; a baseline one
// row lower would push the g up into the letters' line.  The baseline is
// measured here, in an empty cache folder: a cache file of an earlier run
// would hide a measurement gone wrong.
TEST(GdiFaces, TheDialogFontsBaselineLeavesRoomForDescenders) {
  constexpr int kTop = 4, kCell = 12;
  FreshBaselineCache fresh;
  const int measured = fresh.Measurements();
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, DEFAULT_QUALITY, 0,
                           "ＭＳ Ｐゴシック");
  Canvas probe(8, 8);
  SelectObject(probe.dc, font);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(probe.dc, &tm));
  EXPECT_EQ(tm.tmHeight, kCell);
  EXPECT_EQ(tm.tmAscent, 10);
  EXPECT_EQ(fresh.Measurements(), measured + 1) << "the baseline was measured";
  SelectObject(probe.dc, nullptr);
  // The last row of a letter's ink drawn alone with its cell at kTop.
  const auto bottom = [&](const char* letter) {
    Canvas c(16, kTop + kCell + 4);
    SelectObject(c.dc, font);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(255, 255, 255));
    TextOutA(c.dc, 2, kTop, letter, 1);
    SelectObject(c.dc, nullptr);
    int last = -1;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        if (c.At32(x, y) != 0) last = y;
    return last;
  };
  const int a = bottom("a"), x = bottom("x"), g = bottom("g");
  EXPECT_EQ(a, kTop + tm.tmAscent - 1) << "a sits on the baseline";
  EXPECT_EQ(x, a) << "a and x end on one row";
  EXPECT_EQ(g, a + 2) << "g hangs its descender below them";
  EXPECT_LT(g, kTop + kCell) << "and stays inside its cell";
  DeleteObject(font);
}

TEST(GdiText, CrispTextInTheTextColourOnly) {
  HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, DEFAULT_QUALITY, 0, "ＭＳ ゴシック");
  Canvas c(64, 16);
  SelectObject(c.dc, font);
  SetBkMode(c.dc, TRANSPARENT);
  SetTextColor(c.dc, RGB(0x12, 0x34, 0x56));
  ASSERT_TRUE(TextOutA(c.dc, 0, 0, "あA", 4));
  const int ink = c.Count32(0x00123456);
  EXPECT_GT(ink, 30);
  EXPECT_EQ(ink + c.Count32(0), 64 * 16);  // no smoothed edge pixels
  // The same text twice gives the same pixels.
  Canvas again(64, 16);
  SelectObject(again.dc, font);
  SetBkMode(again.dc, TRANSPARENT);
  SetTextColor(again.dc, RGB(0x12, 0x34, 0x56));
  TextOutA(again.dc, 0, 0, "あA", 4);
  EXPECT_EQ(c.bytes, again.bytes);
  SelectObject(c.dc, nullptr);
  SelectObject(again.dc, nullptr);
  DeleteObject(font);
}

TEST(GdiText, OpaqueBackgroundFillsTheCells) {
  HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
  Canvas c(40, 20);
  SelectObject(c.dc, font);
  SetBkColor(c.dc, RGB(0, 0, 255));
  SetTextColor(c.dc, RGB(255, 255, 255));
  TextOutA(c.dc, 2, 2, "ab", 2);
  SIZE s{};
  ASSERT_TRUE(GetTextExtentPoint32A(c.dc, "ab", 2, &s));
  EXPECT_EQ(c.Count32(0x000000FF) + c.Count32(0x00FFFFFF), s.cx * s.cy);
  EXPECT_EQ(c.At32(1, 1), 0u);
  SelectObject(c.dc, nullptr);
  DeleteObject(font);
}

TEST(GdiText, ExtentsCountCellsOfTheFace) {
  HFONT gothic = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
  HFONT large = CreateFontA(30, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
  Canvas c(8, 8);
  struct Case {
    HFONT font;
    const char* text;
    LONG cx, cy;
  } cases[] = {
      {gothic, "あい", 32, 16}, {gothic, "ab", 16, 16}, {gothic, "ｱｲ", 16, 16},
      {gothic, "", 0, 16},      {large, "漢", 30, 30},
  };
  for (const Case& k : cases) {
    SelectObject(c.dc, k.font);
    SIZE s{};
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc, k.text, static_cast<int>(std::strlen(k.text)), &s));
    EXPECT_EQ(s.cx, k.cx) << k.text;
    EXPECT_EQ(s.cy, k.cy) << k.text;
  }
  SelectObject(c.dc, nullptr);
  DeleteObject(gothic);
  DeleteObject(large);
}

TEST(GdiText, EveryDepthGetsItsPixelValue) {
  PALETTEENTRY pal[256] = {};
  pal[7] = PALETTEENTRY{200, 100, 50, 0};
  pal[9] = PALETTEENTRY{200, 100, 50, 0};  // the first exact entry wins
  HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
  struct Case {
    int bpp;
    DWORD expected;
  } cases[] = {{8, 7}, {16, (24u << 11) | (25u << 5) | 6u}, {24, 0x00C86432}, {32, 0x00C86432}};
  for (const Case& k : cases) {
    Canvas c(16, 16, k.bpp, pal);
    SelectObject(c.dc, font);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(200, 100, 50));
    TextOutA(c.dc, 0, 0, "■", 2);
    const int n = k.bpp / 8;
    DWORD v = 0;
    const BYTE* p = c.bytes.data() + (8 * 16 + 8) * n;  // the middle of the square
    for (int i = 0; i < n; ++i) v |= static_cast<DWORD>(p[i]) << (8 * i);
    EXPECT_EQ(v, k.expected) << k.bpp;
    SelectObject(c.dc, nullptr);
  }
  DeleteObject(font);
}

TEST(GdiText, TextBeyondTheEdgesIsClipped) {
  HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
  Canvas c(8, 8);
  SelectObject(c.dc, font);
  SetBkMode(c.dc, TRANSPARENT);
  SetTextColor(c.dc, RGB(255, 255, 255));
  EXPECT_TRUE(TextOutA(c.dc, -6, -6, "■■", 4));
  EXPECT_TRUE(TextOutA(c.dc, 6, 6, "■", 2));
  EXPECT_GT(c.Count32(0x00FFFFFF), 0);
  EXPECT_FALSE(TextOutA(nullptr, 0, 0, "a", 1));
  EXPECT_FALSE(TextOutA(c.dc, 0, 0, nullptr, 1));
  SelectObject(c.dc, nullptr);
  DeleteObject(font);
}

// A window's DC in a shared backing store: logical (0, 0) moves to the
// device origin, and nothing outside the device clip is touched, whatever
// the program's own clipping says.
TEST(GdiText, DeviceOriginAndClipPlaceAndBoundTheText) {
  HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
  Canvas c(64, 32);
  SelectObject(c.dc, font);
  SetBkColor(c.dc, RGB(0, 0, 255));
  SetTextColor(c.dc, RGB(255, 255, 255));
  GdiSetDeviceOrigin(c.dc, 20, 8);
  const RECT device{20, 8, 40, 20};
  GdiSetDeviceClip(c.dc, &device);
  // The program widens nothing: a clip larger than the device clip.
  IntersectClipRect(c.dc, -100, -100, 100, 100);
  ASSERT_TRUE(TextOutA(c.dc, 0, 0, "■■■■", 8));
  int inside = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool in = x >= 20 && x < 40 && y >= 8 && y < 20;
      if (!in) {
        EXPECT_EQ(c.At32(x, y), 0u) << x << "," << y;
      }
      inside += in && c.At32(x, y) != 0;
    }
  EXPECT_EQ(inside, 20 * 12);  // the whole visible part is cells (blue or white)
  EXPECT_EQ(c.At32(28, 16), 0x00FFFFFFu);  // logical (8, 8): inside the first square
  // The program's clipping narrows it further, in logical coordinates.
  std::fill(c.bytes.begin(), c.bytes.end(), 0);
  SelectClipRgn(c.dc, nullptr);
  IntersectClipRect(c.dc, 4, 0, 6, 100);
  TextOutA(c.dc, 0, 0, "■■■■", 8);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      EXPECT_EQ(c.At32(x, y) != 0, x >= 24 && x < 26 && y >= 8 && y < 20) << x << "," << y;
  // Null: the whole target again.
  GdiSetDeviceClip(c.dc, nullptr);
  SelectClipRgn(c.dc, nullptr);
  GdiSetDeviceOrigin(c.dc, 0, 0);
  std::fill(c.bytes.begin(), c.bytes.end(), 0);
  TextOutA(c.dc, 0, 0, "■■■■", 8);
  EXPECT_EQ(c.Count32(0), 64 * 16);  // only the bottom half is left untouched
  SelectObject(c.dc, nullptr);
  DeleteObject(font);
}

TEST(D3DXFontText, MeasuresAndBlendsIntoTheRenderTarget) {
  ResetGfxD3DSettings();
  SetGfxDisplay(nullptr);
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 64;
  pp.BackBufferHeight = 32;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = TRUE;
  IDirect3DDevice9* dev = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
  ID3DXFont* font = nullptr;
  ID3DXSprite* sprite = nullptr;
  ASSERT_EQ(D3DXCreateFontA(dev, 16, 0, FW_NORMAL, 0, FALSE, SHIFTJIS_CHARSET, 0, 0, 0, "ＭＳ ゴシック", &font), D3D_OK);
  ASSERT_EQ(D3DXCreateSprite(dev, &sprite), D3D_OK);

  RECT rc{0, 0, 0, 0};
  EXPECT_EQ(font->DrawTextA(nullptr, "あい\nA", -1, &rc, DT_CALCRECT, 0xFFFFFFFF), 32);
  EXPECT_EQ(rc.right, 32);
  EXPECT_EQ(rc.bottom, 32);

  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  sprite->Begin(D3DXSPRITE_ALPHABLEND);
  RECT at{4, 4, 4, 4};
  font->DrawTextA(sprite, "■", -1, &at, DT_NOCLIP, 0xFFFF0000);
  sprite->End();
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(dev->GetRenderTarget(0, &back), D3D_OK);
  int full = 0, partial = 0;
  for (UINT y = 0; y < 32; ++y)
    for (UINT x = 0; x < 64; ++x) {
      const D3DCOLOR p = back->Pixels().Read(x, y) & 0x00FFFFFF;
      if (p == 0x00FF0000) ++full;
      else if (p != 0) ++partial;
      EXPECT_EQ(p & 0x0000FFFF, 0u);  // only red is blended in
    }
  EXPECT_GT(full, 40);
  EXPECT_EQ(back->Pixels().Read(12, 12) & 0x00FFFFFF, 0x00FF0000u);
  back->Release();
  sprite->Release();
  font->Release();
  dev->Release();
  d3d->Release();
}

}  // namespace
