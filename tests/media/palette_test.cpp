// Palette numbers to colours, palettes from bitmaps, the mixing table, the
// DirectDraw lock, and the dialog mode with its message box.
#include "platform/host/headless/headless_backend.h"
#include "tests/media/dd_fixture.h"

namespace {

using ddtest::DrawingLayerTest;
using ddtest::MakeImage;

// In Direct3D at 32 bits, palette numbers map to 0xAARRGGBB with alpha 0xFF. Number 0 is kept for
// the transparent value, and numbers from 256 up are logged and give 0.
TEST_F(DrawingLayerTest, PaletteNumbersInDirect3D) {
  ASSERT_TRUE(InitD3D(32));
  g_BasePalette[0] = PALETTEENTRY{9, 9, 9, 0};
  g_BasePalette[5] = PALETTEENTRY{1, 2, 3, 0};
  EXPECT_EQ(PalNumToRGB(0), lpDTCon->dwTransparent);  // transparent, not entry 0
  // Entry 5 = (1, 2, 3) gives 0xFF010203.
  EXPECT_EQ(PalNumToRGB(5), 0xFF010203u);
  EXPECT_EQ(PalNumToRGB(256), 0u);
  EXPECT_TRUE(ErrorLogHas("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = 256"));
  // DDPalToRGB16 returns 0 and logs in Direct3D.
  EXPECT_EQ(DDPalToRGB16(&g_BasePalette[5]), 0);
  EXPECT_TRUE(ErrorLogHas("DDPalToRGB16はDirect3Dでは未対応"));
}

// The base palette is set before InitDD, so each depth reads the same three entries.
TEST_F(DrawingLayerTest, PaletteNumbersInDirectDrawAtEveryDepth) {
  g_BasePalette[0] = PALETTEENTRY{9, 8, 7, 0};
  g_BasePalette[1] = PALETTEENTRY{10, 20, 5, 0};
  g_BasePalette[2] = PALETTEENTRY{31, 63, 31, 0};
  ASSERT_TRUE(InitDD(8, 0));
  // At 8 bits the palette number is the pixel value itself, so 0 stays 0 and 77 stays 77.
  EXPECT_EQ(PalNumToRGB(0), 0u);
  EXPECT_EQ(PalNumToRGB(77), 77u);
  DDEnd();
  ASSERT_TRUE(InitDD(16, 0));  // R5G6B5
  // Components are taken as field values, not scaled: (10, 20, 5) packs as 10 << 11 | 20 << 5 | 5
  // = 0x5000 + 0x280 + 5 = 0x5285.
  EXPECT_EQ(PalNumToRGB(1), 0x5285u);
  EXPECT_EQ(DDPalToRGB16(&g_BasePalette[1]), 0x5285);
  // (31, 63, 31) fills all three fields, 0xFFFF.
  EXPECT_EQ(PalNumToRGB(2), 0xFFFFu);
  EXPECT_EQ(PalNumToRGB(300), 0u);
  DDEnd();
  ASSERT_TRUE(InitDD(32, 0));
  // At 32 bits in DirectDraw, entry 0 is an ordinary colour, 0x090807, with no alpha byte.
  EXPECT_EQ(PalNumToRGB(0), 0x090807u);
}

TEST_F(DrawingLayerTest, PaletteFromATestPaletteBitmap) {
  // Colour table entry i = (i, 255 - i, i / 2); the 16 x 16 swatch at rows
  // 8-23 shows every entry; entry 7 of the swatch is drawn in another colour.
  std::vector<RGBQUAD> colors(256);
  // RGBQUAD's order is blue, green, red, so entry i has red i, green 255 - i and blue i / 2.
  for (int i = 0; i < 256; ++i)
    colors[static_cast<size_t>(i)] = RGBQUAD{static_cast<BYTE>(i / 2), static_cast<BYTE>(255 - i), static_cast<BYTE>(i), 0};
  colors[255] = RGBQUAD{1, 1, 1, 0};  // the colour painted over swatch cell 7
  // A 16 x 24 image at 8 bits: rows 0-7 hold index 0, and each pixel of rows 8-23 holds its cell
  // number n = (y - 8) * 16 + x, from 0 to 255, except cell 7.
  WriteBitmap("Palette.bmp", MakeImage(16, 24, 8, [](int x, int y) -> DWORD {
                if (y < 8) return 0;
                const int n = (y - 8) * 16 + x;
                return n == 7 ? 255 : static_cast<DWORD>(n);
              }, colors));
  ASSERT_TRUE(InitD3D(32));
  ASSERT_TRUE(DDLoadPaletteFromFile(g_BasePalette, "Palette.bmp"));
  // Entry 5 reads red 5, green 250 and blue 2, with alpha 0xFF.
  EXPECT_EQ(PalNumToRGB(5), 0xFF05FA02u);
  EXPECT_EQ(g_BasePalette[5].peFlags, 255);
  EXPECT_EQ(PalNumToRGB(7), 0xFF010101u);  // the swatch wins over the colour table
  // Entry 200: red 0xC8 = 200, green 0x37 = 55, blue 0x64 = 100.
  EXPECT_EQ(PalNumToRGB(200), 0xFFC83764u);
  // A missing bitmap is refused.
  EXPECT_FALSE(DDLoadPaletteFromFile(g_BasePalette, "none.bmp"));
  DDEnd();

  // 8-bit DirectDraw: the colour table with the system's reserved ranges.
  std::memset(g_BasePalette, 0, sizeof(g_BasePalette));
  // The second load starts from a zeroed palette in 8-bit DirectDraw.
  ASSERT_TRUE(InitDD(8, 0));
  ASSERT_TRUE(DDLoadPaletteFromFile(g_BasePalette, "Palette.bmp"));
  // Here entry 7 comes from the colour table, red 7, not from the swatch.
  EXPECT_EQ(g_BasePalette[7].peRed, 7);
  // Entries 9 and 246 are PC_EXPLICIT while entry 10 is PC_RESERVED, checking the edges of the
  // system's ranges at both ends.
  EXPECT_EQ(g_BasePalette[9].peFlags, PC_EXPLICIT);
  EXPECT_EQ(g_BasePalette[10].peFlags, PC_RESERVED);
  EXPECT_EQ(g_BasePalette[246].peFlags, PC_EXPLICIT);
  PALETTEENTRY shown[256];
  // Reads what the DirectDraw palette object itself holds: entry 100 has green 255 - 100 = 155.
  lpDDPalette->GetEntries(0, 0, 256, shown);
  EXPECT_EQ(shown[100].peGreen, 155);
}

TEST_F(DrawingLayerTest, SixteenBitDirectDrawPaletteKeepsRawComponents) {
  // A 24-bit image, black except the pixel at (1, 8), which row 8 makes swatch cell 1.
  WriteBitmap("sw.bmp", MakeImage(16, 24, 24, [](int x, int y) { return y == 8 && x == 1 ? 0xF8FC08u : 0u; }));
  ASSERT_TRUE(InitDD(16, 0));
  ASSERT_TRUE(DDLoadPaletteFromFile(g_BasePalette, "sw.bmp"));
  // 0xF8, 0xFC, 0x08 scaled into the 5-6-5 fields (x max / 255): 30, 62, 0.
  EXPECT_EQ(g_BasePalette[1].peRed, 30);
  EXPECT_EQ(g_BasePalette[1].peGreen, 62);
  EXPECT_EQ(g_BasePalette[1].peBlue, 0);
}

TEST_F(DrawingLayerTest, MixTableReadsWhatTheFileHolds) {
  // A 100-byte file, shorter than the table.
  std::vector<uint8_t> shortFile(100, 0x5A);
  testsupport::WriteHostFile("hbt01.dat", shortFile);
  ASSERT_TRUE(InitDD(8, 0));
  // Fills the table with 0x11 so that bytes the load leaves alone can be told from bytes it wrote.
  std::memset(g_MixTable, 0x11, sizeof(g_MixTable));
  // In DirectDraw a missing file fails.
  EXPECT_FALSE(DDLoadMixTable(g_MixTable, "nothing.dat"));
  EXPECT_TRUE(DDLoadMixTable(g_MixTable, "hbt01.dat"));
  EXPECT_EQ(g_MixTable[99], 0x5A);
  // Only the file's 100 bytes are copied; byte 100 keeps the marker.
  EXPECT_EQ(g_MixTable[100], 0x11);
  DDEnd();
  ASSERT_TRUE(InitD3D());
  // In Direct3D the load reports success even for a missing file.
  EXPECT_TRUE(DDLoadMixTable(g_MixTable, "nothing.dat"));
}

TEST_F(DrawingLayerTest, DirectDrawLockGivesThePixelsAndDirect3DRefusesQuietly) {
  ASSERT_TRUE(InitDD(32, 0));
  DDSURFACEDATA sd{};
  // A 3 x 2 surface, so one 32-bit row needs at least 12 bytes of pitch.
  ASSERT_TRUE(DDCreateSurface(&sd, 3, 2, 0, 0, 0, 0, 0));
  DDSURFACEDESC2 d{};
  BYTE* bits = nullptr;
  ASSERT_TRUE(DDLock(&sd, &d, &bits, 32));
  EXPECT_NE(bits, nullptr);
  EXPECT_GE(d.lPitch, 12);
  // After DDLock the test unlocks the surface itself.
  sd.lpDDS->lpSurface->Unlock(nullptr);
  DDReleaseSurface(&sd);
  DDEnd();
  ASSERT_TRUE(InitD3D());
  bits = nullptr;
  // In Direct3D DDLock returns true but gives no pixels, and logs.
  EXPECT_TRUE(DDLock(&WorkSD, &d, &bits, 32));
  EXPECT_EQ(bits, nullptr);
  EXPECT_TRUE(ErrorLogHas("D3DではDDLockは未対応"));
}

TEST_F(DrawingLayerTest, DialogModeShowsTheCursorOnceAndHidesItFully) {
  ASSERT_TRUE(InitDD(32, 0));
  MemoryDisplay* display = GetMemoryDisplay();
  // In full-screen DirectDraw the cursor count starts at -1, hidden.
  EXPECT_EQ(display->CursorCount(), -1);
  // Entering dialog mode shows the cursor once, taking the count to 0.
  EXPECT_EQ(DDSetDialogMode(1), 1);
  EXPECT_EQ(display->CursorCount(), 0);
  // Three more shows raise the count; leaving dialog mode is expected to bring it back to -1
  // however far it has climbed.
  display->ShowCursor(true);
  display->ShowCursor(true);
  display->ShowCursor(true);
  EXPECT_EQ(DDSetDialogMode(0), 1);
  EXPECT_EQ(display->CursorCount(), -1);
  // With the flip to the GDI surface made to fail, entering dialog mode returns 0.
  GfxDDSettings().flipToGDIFails = true;
  EXPECT_EQ(DDSetDialogMode(1), 0);
  DDEnd();

  // In Direct3D, dialog mode goes through the device's SetDialogBoxMode.
  ASSERT_TRUE(InitD3D(32, 0));
  EXPECT_EQ(DDSetDialogMode(1), 1);
  EXPECT_TRUE(lpDevice->InDialogBoxMode());
  EXPECT_EQ(DDSetDialogMode(0), 1);
  EXPECT_FALSE(lpDevice->InDialogBoxMode());
  // A failing device call makes DDSetDialogMode return 0 and log the failed check.
  GfxD3DSettings().dialogBoxModeFails = true;
  EXPECT_EQ(DDSetDialogMode(1), 0);
  EXPECT_TRUE(ErrorLogHas("D3D_OK != lpDevice->SetDialogBoxMode(TRUE)"));
}

TEST_F(DrawingLayerTest, MessageBoxOverTheFullScreen) {
  HeadlessBackend* host = GetHeadlessBackend();
  if (!host) GTEST_SKIP() << "needs the headless host";
  host->ClearRecords();
  ASSERT_TRUE(InitD3D(32, 1));  // a window: no change to the display
  // The headless host shows and records the box, and DDMesBox returns 1.
  EXPECT_EQ(DDMesBox("本文", "題", MB_OK), 1);
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].text, "本文");
  DDEnd();
  ASSERT_TRUE(InitDD(32, 0));
  // When the flip to GDI fails, no box is shown, DDMesBox returns 0 and the log names both
  // strings.
  GfxDDSettings().flipToGDIFails = true;
  EXPECT_EQ(DDMesBox("本文", "題", MB_OK), 0);
  EXPECT_EQ(host->Boxes().size(), 1u);
  EXPECT_TRUE(ErrorLogHas("DDMesBox 失敗! 本文, 題"));
  // After shut-down, boxes no longer go through the layer.
  DDEnd();
  // DDEnd clears g_bDDReady, and dialog mode then returns 0.
  EXPECT_EQ(g_bDDReady, 0);
  EXPECT_EQ(DDSetDialogMode(1), 0);
}

}  // namespace
