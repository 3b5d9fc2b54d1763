// Dialog templates compiled by the build, read into structures and written
// back byte for byte; scaled copies; damaged templates refused; dialog units
// of the dialog font and the game's start-up dialog 103 in pixels.  Narrow
// literals here are Shift-JIS bytes.
#include "platform/win/dialog_template.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/sjis.h"
#include "platform/gdi/gdi.h"
#include "platform/win/dialog_units.h"
#include "platform/win/resource.h"

namespace {

std::vector<BYTE> ResourceBytes(LPCSTR name) {
  const BYTE* data = nullptr;
  std::size_t size = 0;
  if (!FindResourceBytes(nullptr, name, RT_DIALOG, &data, &size)) return {};
  return std::vector<BYTE>(data, data + size);
}

TEST(DialogTemplate, EveryCompiledDialogIsWrittenBackByteForByte) {
  const LPCSTR names[] = {MAKEINTRESOURCEA(600), MAKEINTRESOURCEA(601), "TestDialog",
                          MAKEINTRESOURCEA(102), MAKEINTRESOURCEA(103), MAKEINTRESOURCEA(104),
                          MAKEINTRESOURCEA(105)};
  for (LPCSTR name : names) {
    std::vector<BYTE> bytes = ResourceBytes(name);
    ASSERT_FALSE(bytes.empty()) << ResourceNameText(name);
    DialogTemplate dialog;
    std::string error;
    ASSERT_TRUE(ParseDialogTemplate(bytes.data(), bytes.size(), dialog, &error))
        << ResourceNameText(name) << ": " << error;
    EXPECT_EQ(WriteDialogTemplate(dialog), bytes) << ResourceNameText(name);
  }
}

TEST(DialogTemplate, PlainLayoutFields) {
  DialogTemplate d;
  ASSERT_TRUE(LoadDialogTemplate(nullptr, MAKEINTRESOURCEA(600), d));
  EXPECT_FALSE(d.extended);
  EXPECT_EQ(d.style & (DS_SETFONT | DS_MODALFRAME | DS_CENTER), DS_SETFONT | DS_MODALFRAME | DS_CENTER);
  EXPECT_EQ(d.x, 10);
  EXPECT_EQ(d.y, 20);
  EXPECT_EQ(d.cx, 200);
  EXPECT_EQ(d.cy, 100);
  EXPECT_TRUE(d.menu.Empty());
  EXPECT_TRUE(d.windowClass.Empty());
  EXPECT_EQ(d.title.Sjis(), "試験ダイアログ");
  EXPECT_EQ(d.pointSize, 9);
  EXPECT_EQ(Utf16ToSjis(d.faceName), "ＭＳ Ｐゴシック");
  ASSERT_EQ(d.items.size(), 9u);

  struct Expect {
    DWORD id;
    const char* cls;
    const char* title;
    short x, y, cx, cy;
  };
  const Expect expected[] = {
      {0xFFFF, "Static", "名前(&N):", 5, 5, 40, 8},
      {1001, "Edit", "", 50, 4, 100, 12},
      {1002, "Static", "", 5, 20, 0, 0},  // an icon control takes the icon's size
      {1003, "ComboBox", "", 50, 20, 100, 60},
      {1004, "ListBox", "", 5, 45, 60, 40},
      {1005, "ScrollBar", "", 70, 45, 60, 10},
      {1006, "MYCLASS", "Custom", 70, 60, 40, 10},
      {1, "Button", "OK", 140, 80, 50, 14},
      {2, "Button", "キャンセル", 80, 80, 50, 14},
  };
  for (size_t i = 0; i < d.items.size(); ++i) {
    const DialogItemTemplate& item = d.items[i];
    const Expect& e = expected[i];
    std::string cls = item.ClassName();
    for (char& c : cls) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string want = e.cls;
    for (char& c : want) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(item.id, e.id) << i;
    EXPECT_EQ(cls, want) << i;
    EXPECT_EQ(item.title.Sjis(), e.title) << i;
    EXPECT_EQ(item.x, e.x) << i;
    EXPECT_EQ(item.y, e.y) << i;
    EXPECT_EQ(item.cx, e.cx) << i;
    EXPECT_EQ(item.cy, e.cy) << i;
    EXPECT_TRUE(item.creationData.empty()) << i;
  }
  // The icon control names its icon by ordinal.
  EXPECT_TRUE(d.items[2].title.isOrdinal);
  EXPECT_EQ(d.items[2].title.ordinal, 300);
  // Styles the script gives and those the compiler adds.
  EXPECT_EQ(d.items[7].style & 0xF, 1u);  // BS_DEFPUSHBUTTON
  EXPECT_NE(d.items[7].style & 0x40000000u, 0u);  // WS_CHILD
  EXPECT_EQ(d.items[3].style & 0x3, 3u);  // CBS_DROPDOWNLIST
}

TEST(DialogTemplate, ExtendedLayoutFields) {
  DialogTemplate d;
  ASSERT_TRUE(LoadDialogTemplate(nullptr, MAKEINTRESOURCEA(601), d));
  EXPECT_TRUE(d.extended);
  EXPECT_EQ(d.version, 1);
  EXPECT_EQ(d.helpId, 55u);
  EXPECT_EQ(d.exStyle, 0x80u);  // WS_EX_TOOLWINDOW
  EXPECT_TRUE(d.menu.isOrdinal);
  EXPECT_EQ(d.menu.ordinal, 400);
  EXPECT_EQ(d.windowClass.Sjis(), "MYDIALOGCLASS");
  EXPECT_EQ(d.title.Sjis(), "Extended");
  EXPECT_EQ(d.pointSize, 9);
  EXPECT_EQ(d.weight, 700);
  EXPECT_EQ(d.italic, 1);
  EXPECT_EQ(d.charset, 0x80);
  ASSERT_EQ(d.items.size(), 2u);
  EXPECT_EQ(d.items[0].helpId, 99u);
  EXPECT_EQ(d.items[0].exStyle, 0x200u);  // WS_EX_CLIENTEDGE
  EXPECT_EQ(d.items[0].id, 2001u);
  EXPECT_EQ(d.items[1].creationData, (std::vector<BYTE>{1, 0, 2, 0, 3, 0}));
}

TEST(DialogTemplate, CopiesAreScaledInTheirBytes) {
  // The property sheets copy a page's template and multiply its width and
  // height: the fixed header of the plain layout, nothing else.
  std::vector<BYTE> copy = ResourceBytes(MAKEINTRESOURCEA(600));
  ASSERT_FALSE(copy.empty());
  auto* header = reinterpret_cast<DLGTEMPLATE*>(copy.data());
  EXPECT_EQ(header->cx, 200);
  EXPECT_EQ(header->cy, 100);
  EXPECT_EQ(header->cdit, 9);
  header->cx = static_cast<short>(static_cast<WORD>(header->cx) * (393.0 / 420.0));
  header->cy = static_cast<short>(static_cast<WORD>(header->cy) * (235.0 / 250.0));
  DialogTemplate scaled, original;
  ASSERT_TRUE(ParseDialogTemplate(copy.data(), copy.size(), scaled));
  ASSERT_TRUE(LoadDialogTemplate(nullptr, MAKEINTRESOURCEA(600), original));
  EXPECT_EQ(scaled.cx, 187);
  EXPECT_EQ(scaled.cy, 94);
  scaled.cx = original.cx;
  scaled.cy = original.cy;
  EXPECT_EQ(scaled, original);

  // A structure changed and written gives the same bytes as the edited copy.
  original.cx = 187;
  original.cy = 94;
  EXPECT_EQ(WriteDialogTemplate(original), copy);
}

TEST(DialogTemplate, EveryCutOfATemplateIsRefused) {
  for (LPCSTR name : {MAKEINTRESOURCEA(600), MAKEINTRESOURCEA(601)}) {
    std::vector<BYTE> bytes = ResourceBytes(name);
    for (size_t n = 0; n < bytes.size(); ++n) {
      DialogTemplate d;
      std::string error;
      EXPECT_FALSE(ParseDialogTemplate(bytes.data(), n, d, &error)) << ResourceNameText(name) << " " << n;
      EXPECT_FALSE(error.empty());
    }
  }
  // An item count far beyond the bytes is refused at once.
  std::vector<BYTE> bytes = ResourceBytes("TestDialog");
  bytes[8] = 0xFF;
  bytes[9] = 0xFF;
  DialogTemplate d;
  EXPECT_FALSE(ParseDialogTemplate(bytes.data(), bytes.size(), d));
  EXPECT_FALSE(LoadDialogTemplate(nullptr, MAKEINTRESOURCEA(4321), d));
}

TEST(DialogUnits, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, expected;
  };
  const Case cases[] = {{7, 6, 4, 11},  {5, 6, 4, 8},   {-5, 6, 4, -8}, {3, 1, 2, 2},
                        {-3, 1, 2, -2}, {10, 3, -4, -8}, {1, 1, 0, -1}, {0x7FFFFFFF, 2, 1, -1},
                        {0x40000000, 4, 4, 0x40000000}};
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}

TEST(DialogUnits, BaseUnitsComeFromTheLettersOfTheFont) {
  EXPECT_EQ(DialogFontHeight(9), -12);
  EXPECT_EQ(DialogFontHeight(10), -13);
  HFONT font = CreateDialogFont(9, "ＭＳ Ｐゴシック", FW_NORMAL, false, SHIFTJIS_CHARSET);
  ASSERT_NE(font, nullptr);
  DialogBaseUnits units = GetFontDialogBaseUnits(font);
  // The same measure by hand: the 52 letters' extent, halved per 26, rounded up.
  DWORD pixel = 0;
  GdiPixelTarget target;
  target.bits = reinterpret_cast<BYTE*>(&pixel);
  target.width = target.height = 1;
  target.pitch = 4;
  HDC dc = GdiCreatePixelDC(target);
  SelectObject(dc, font);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &size));
  DeleteDC(dc);
  DeleteObject(font);
  EXPECT_EQ(units.cx, (size.cx / 26 + 1) / 2);
  EXPECT_EQ(units.cy, size.cy);
  // A 12-pixel proportional Gothic: about 6 pixels a letter, 12 to 14 high.
  EXPECT_GE(units.cx, 5);
  EXPECT_LE(units.cx, 7);
  EXPECT_GE(units.cy, 12);
  EXPECT_LE(units.cy, 14);

  // The system font's units: a fixed-pitch 16-pixel font, 8 x 16.
  LONG system = GetDialogBaseUnits();
  EXPECT_EQ(LOWORD(static_cast<DWORD>(system)), 8);
  EXPECT_EQ(HIWORD(static_cast<DWORD>(system)), 16);
}

TEST(DialogUnits, StartUpDialog103InPixels) {
  DialogTemplate d;
  ASSERT_TRUE(LoadDialogTemplate(nullptr, MAKEINTRESOURCEA(103), d));
  ASSERT_TRUE(d.HasFont());
  HFONT font = CreateDialogFont(d.pointSize, Utf16ToSjis(d.faceName).c_str(), FW_NORMAL, false,
                                SHIFTJIS_CHARSET);
  DialogBaseUnits units = GetFontDialogBaseUnits(font);
  DeleteObject(font);
  // "ＭＳ Ｐゴシック" 9 points: 7 x 12, the factors 1.75 and 1.5 the game's own
  // placement of its dialogs counts with.
  EXPECT_EQ(units.cx, 7);
  EXPECT_EQ(units.cy, 12);
  // A horizontal unit is a quarter of the average width, a vertical unit an
  // eighth of the height; every edge is rounded by itself.
  auto px = [&](int left, int top, int w, int h) {
    return RECT{MulDiv(left, units.cx, 4), MulDiv(top, units.cy, 8), MulDiv(left + w, units.cx, 4),
                MulDiv(top + h, units.cy, 8)};
  };
  struct Expect {
    DWORD id;
    RECT du;  // left, top, width, height in dialog units
  };
  const Expect expected[] = {{1075, {7, 7, 20, 21}},   {1000, {80, 105, 50, 25}},
                             {1001, {80, 140, 50, 18}}, {1006, {15, 15, 190, 55}},
                             {1002, {20, 30, 42, 10}},  {1003, {80, 30, 45, 10}},
                             {1005, {20, 50, 177, 12}}, {1004, {50, 85, 120, 10}}};
  ASSERT_EQ(d.items.size(), std::size(expected));
  for (size_t i = 0; i < d.items.size(); ++i) {
    const DialogItemTemplate& item = d.items[i];
    const Expect& e = expected[i];
    EXPECT_EQ(item.id, e.id);
    RECT du{item.x, item.y, item.x + item.cx, item.y + item.cy};
    RECT got = DialogRectToPixels(units, du);
    RECT want = px(e.du.left, e.du.top, e.du.right, e.du.bottom);
    EXPECT_EQ(got.left, want.left) << e.id;
    EXPECT_EQ(got.top, want.top) << e.id;
    EXPECT_EQ(got.right, want.right) << e.id;
    EXPECT_EQ(got.bottom, want.bottom) << e.id;
  }
  RECT client = DialogRectToPixels(units, RECT{0, 0, d.cx, d.cy});
  EXPECT_EQ(client.right, 389);
  EXPECT_EQ(client.bottom, 257);
  // The start button: 80, 105; 50 x 25 units.
  RECT start = DialogRectToPixels(units, RECT{80, 105, 130, 130});
  EXPECT_EQ(start.left, 140);
  EXPECT_EQ(start.top, 158);
  EXPECT_EQ(start.right, 228);
  EXPECT_EQ(start.bottom, 195);
  // Texts, titles and classes as the game expects them.
  EXPECT_EQ(d.items[1].title.Sjis(), "ゲーム開始");
  EXPECT_EQ(d.items[1].style & 0xF, 1u);  // the default push button
  EXPECT_EQ(d.items[4].style & 0xF, 9u);  // auto radio buttons
  EXPECT_EQ(d.items[7].style & 0xF, 3u);  // auto check box
  EXPECT_TRUE(d.title.Empty());
  EXPECT_EQ(d.style & 0x00080000u, 0u);  // no system menu
}

TEST(DialogUnits, MapDialogRectUsesTheWindowsUnits) {
  HWND fake = reinterpret_cast<HWND>(0x5678);
  RECT r{4, 8, 8, 16};
  EXPECT_FALSE(MapDialogRect(fake, &r));
  SetDialogWindowBaseUnits(fake, DialogBaseUnits{6, 13});
  EXPECT_TRUE(MapDialogRect(fake, &r));
  EXPECT_EQ(r.left, 6);
  EXPECT_EQ(r.top, 13);
  EXPECT_EQ(r.right, 12);
  EXPECT_EQ(r.bottom, 26);
  EXPECT_FALSE(MapDialogRect(fake, nullptr));
  ForgetDialogWindowBaseUnits(fake);
  EXPECT_FALSE(MapDialogRect(fake, &r));
}

}  // namespace
