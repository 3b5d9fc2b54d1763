// The transparent colour, bitmap copies, mirrored pictures, palette index
// maps, reloads, and a picture drawn to the screen and saved as PNG.
#include "platform/gfx/png.h"
#include "tests/media/dd_fixture.h"

namespace {

using ddtest::DrawingLayerTest;
using ddtest::MakeImage;

TEST_F(DrawingLayerTest, TransparentColourFromComponentsAndFromAFileAgreeAt32Bits) {
  ASSERT_TRUE(InitDD(32, 0));
  // At 32 bits the components pack as 0xRRGGBB: 18, 52 and 86 are 0x12, 0x34 and 0x56, giving
  // 0x123456.
  DDSetTransmit(18, 52, 86);
  EXPECT_EQ(g_dwTransmit, 0x123456u);
  EXPECT_EQ(lpDDCon->rgbTransmit.rgbtRed, 18);
  EXPECT_EQ(lpDDCon->rgbTransmit.rgbtBlue, 86);
  // Cleared so that only the file form below can set the value again.
  g_dwTransmit = 0;
  // Only pixel (0, 0) has the key colour, so the match below shows the file form reads the
  // top-left pixel.
  WriteBitmap("t.bmp", MakeImage(2, 2, 24, [](int x, int y) { return x == 0 && y == 0 ? 0x123456u : 0xFFFFFFu; }));
  EXPECT_EQ(DDSetTransmit("t.bmp"), 1);
  EXPECT_EQ(g_dwTransmit, 0x123456u);
  // A missing file returns 0, leaves the earlier key in place and logs its name.
  EXPECT_EQ(DDSetTransmit("none.bmp"), 0);
  EXPECT_EQ(g_dwTransmit, 0x123456u);  // unchanged
  EXPECT_TRUE(ErrorLogHas("none.bmp 作成失敗！"));
}

TEST_F(DrawingLayerTest, TransparentColourInDirect3D) {
  ASSERT_TRUE(InitD3D(32));
  DDSetTransmit(1, 2, 3);
  // In Direct3D the key is kept as ARGB with full alpha, so (1, 2, 3) becomes 0xFF010203, and
  // g_dwTransmit is left at 0.
  EXPECT_EQ(lpDTCon->dwTransmitColor, 0xFF010203u);
  EXPECT_EQ(lpDTCon->dwTransparent, 0u);
  EXPECT_EQ(g_dwTransmit, 0u);
  DDEnd();
  ASSERT_TRUE(InitD3D(16, 1));
  DDSetTransmit(31, 0, 31);
  // At 16 bits under Direct3D the components are taken as 5-bit values: 31, 0, 31 give 0x8000 |
  // (31 << 10) | 31 = 0xFC1F.
  EXPECT_EQ(lpDTCon->wTransmitBack_16, 0xFC1F);  // alpha bit, red and blue at their maxima
  // The file form reads the 16-bit pixel and takes an 8-bit picture's first colour.
  WriteBitmap("p8.bmp", MakeImage(1, 1, 8, [](int, int) { return 1u; },
                                  {RGBQUAD{255, 0, 255, 0}, RGBQUAD{0, 0, 255, 0}}));
  EXPECT_EQ(DDSetTransmit("p8.bmp"), 1);
  EXPECT_EQ(lpDTCon->rgbTransmit_16.rgbtRed, 255);
  EXPECT_EQ(lpDTCon->rgbTransmit_16.rgbtGreen, 0);
  // RGBQUAD is ordered blue, green, red, so palette entry 1, the pixel's colour, is pure red. The
  // alpha bit 0x8000 plus red 0x7C00 makes 0xFC00.
  EXPECT_EQ(g_dwTransmit, 0xFC00u);  // opaque pure red
  EXPECT_TRUE(ErrorLogHas("SetTrans(filename) lpDTCon->wTransmit_16 = (0)"));
}

TEST_F(DrawingLayerTest, SixteenBitCopyKeepsTheKeyExactAndMovesLookalikesOffIt) {
  // Pixels: the exact key, a colour that packs to the key's value
  // (green 4 x 63 / 255 is 0), white.
  WriteBitmap("m.bmp", MakeImage(3, 1, 24, [](int x, int) -> DWORD {
                const DWORD c[3] = {0xFF00FF, 0xFF04FF, 0xFFFFFF};
                return c[x];
              }));
  ASSERT_TRUE(InitDD(16, 0));
  lpDDCon->rgbTransmit_16 = RGBTRIPLE{255, 0, 255};
  // 0xF81F is magenta packed as 5-6-5: red 31 << 11 is 0xF800 and blue 31 is 0x1F.
  g_dwTransmit = 0xF81F;
  DDSURFACEDATA sd{};
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "m.bmp", 1, 16, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(Pixel(&sd, 0, 0), 0xF81Fu);
  EXPECT_EQ(Pixel(&sd, 1, 0), 0xF81Eu);  // blue field at its maximum: one down
  EXPECT_EQ(Pixel(&sd, 2, 0), 0xFFFFu);
  DDReleaseSurface(&sd);
  // The RGB form at 16 bits scales and says it is not supported.
  DDSetTransmit(255, 0, 255);
  // Unlike the Direct3D form, the 8-bit components are scaled here: 255 becomes 31 for red and
  // blue and 0 stays 0, giving the same 0xF81F as above.
  EXPECT_EQ(g_dwTransmit, 0xF81Fu);
  EXPECT_TRUE(ErrorLogHas("※16bit色で　DDSetTransmit(BYTE cbRed,BYTE cbGreen,BYTE cbBlue)　は未対応！"));
}

TEST_F(DrawingLayerTest, EightBitCopyMirrorsWholeUnitsAndStopsAtTheLastOne) {
  WriteBitmap("w.bmp", MakeImage(100, 2, 8, [](int x, int) { return static_cast<DWORD>(x + 1); },
                                 std::vector<RGBQUAD>(256)));
  ASSERT_TRUE(InitDD(8, 0));
  DDSURFACEDATA sd{};
  // The 32 becomes nMirrorW. Each 32-column unit is reversed in place, and 100 / 32 leaves three
  // whole units covering columns 0 to 95. Column 95 is the last column of the third unit, so it
  // takes column 64, whose value is 65.
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "w.bmp", 0, 8, 0, 0, 0, 0, 32, 0, 0), 0);
  EXPECT_EQ(sd.nMirrorW, 32);
  EXPECT_EQ(Pixel(&sd, 0, 0), 32u);   // column 31
  EXPECT_EQ(Pixel(&sd, 31, 1), 1u);   // column 0
  EXPECT_EQ(Pixel(&sd, 32, 0), 64u);  // second unit
  EXPECT_EQ(Pixel(&sd, 95, 0), 65u);
  EXPECT_EQ(Pixel(&sd, 96, 0), 0u);   // past the last whole unit: the creation fill
  // A surface of another size gets nothing.
  DDSURFACEDATA other{};
  ASSERT_TRUE(DDCreateSurface(&other, 10, 2, 0, 0, 0, 0, 0));
  // The size mismatch still returns TRUE but copies nothing, leaving the surface's creation fill
  // of 0.
  EXPECT_TRUE(CopyBitmap(&other, "w.bmp", 8, 0, 0, 0));
  EXPECT_EQ(Pixel(&other, 0, 0), 0u);
  EXPECT_TRUE(ErrorLogHas("CopyBitmap Err w.bmp Surface(10,2) Bmp(100,2)"));
  DDReleaseSurface(&other);
  DDReleaseSurface(&sd);
}

TEST_F(DrawingLayerTest, ThirtyTwoBitCopyMirrorsCellsWhenBothUnitsAreSet) {
  WriteBitmap("c.bmp", MakeImage(5, 4, 24, [](int x, int y) { return static_cast<DWORD>(y * 16 + x); }));
  ASSERT_TRUE(InitDD(32, 0));
  DDSURFACEDATA sd{};
  // With both units at 2, each 2x2 cell is flipped on both axes. Destination (3, 2) lies in the
  // cell at (2, 2) and takes its opposite corner (2, 3), whose value is 3 * 16 + 2 = 0x32. Five
  // columns hold only two whole cells, so column 4 stays 0.
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "c.bmp", 0, 32, 0, 0, 0, 0, 2, 2, 0), 0);
  EXPECT_EQ(Pixel(&sd, 0, 0), 0x11u);  // from (1, 1)
  EXPECT_EQ(Pixel(&sd, 3, 2), 0x32u);  // from (2, 3)
  EXPECT_EQ(Pixel(&sd, 4, 0), 0u);     // outside the whole cells
  DDReleaseSurface(&sd);
}

TEST_F(DrawingLayerTest, Direct3DMirrorUnitsMirrorEachUnitInPlace) {
  WriteBitmap("u.bmp", MakeImage(4, 1, 24, [](int x, int) { return 0x10u * (x + 1); }));
  ASSERT_TRUE(InitD3D(32));
  DDSURFACEDATA sd{};
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "u.bmp", 0, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 2, 0, 0), 0);
  // Unit width 2 with no height swaps each pair of columns: 0x10, 0x20, 0x30, 0x40 become 0x20,
  // 0x10, 0x40, 0x30, each with full alpha added under Direct3D.
  const DWORD expect[4] = {0xFF000020, 0xFF000010, 0xFF000040, 0xFF000030};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(&sd, x, 0), expect[x]) << x;
  // With a unit height the picture stays as it is.
  DDSURFACEDATA plain{};
  ASSERT_EQ(DDCreateSurfaceFromFile(&plain, "u.bmp", 0, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 2, 2, 0), 0);
  EXPECT_EQ(Pixel(&plain, 0, 0), 0xFF000010u);
  DDReleaseSurface(&plain);
  DDReleaseSurface(&sd);
}

TEST_F(DrawingLayerTest, PaletteIndexMapsNameTheFirstMatchingEntry) {
  g_BasePalette[3] = PALETTEENTRY{0x10, 0x20, 0x30, 0};
  // Entries 3 and 4 share a colour, so the map must pick the lower index.
  g_BasePalette[4] = PALETTEENTRY{0x10, 0x20, 0x30, 0};
  g_BasePalette[9] = PALETTEENTRY{0xFF, 0xFF, 0xFF, 0};
  WriteBitmap("i.bmp", MakeImage(3, 1, 24, [](int x, int) -> DWORD {
                const DWORD c[3] = {0x102030, 0xFFFFFF, 0x0A0B0C};
                return c[x];
              }));
  // Direct3D runs first, then DirectDraw; the DDEnd at the end of each pass lets the next init
  // start fresh. The map lives on lpDT or lpDDS depending on which layer made the surface.
  for (int d3d = 1; d3d >= 0; --d3d) {
    ASSERT_TRUE(d3d ? InitD3D(32) : InitDD(32, 0));
    DDSURFACEDATA sd{};
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "i.bmp", 0, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 1, 0, 0, 0), 0);
    const BYTE* map = d3d ? sd.lpDT->lpPalIndex : sd.lpDDS->lpPalIndex;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map[0], 3);
    EXPECT_EQ(map[1], 9);
    EXPECT_EQ(map[2], 0);  // no entry has this colour
    DDReleaseSurface(&sd);
    DDEnd();
  }
}

TEST_F(DrawingLayerTest, ReloadBringsALostPictureBack) {
  WriteBitmap("r.bmp", MakeImage(2, 2, 24, [](int x, int y) { return 0x111111u * (x + 2 * y + 1); }));
  ASSERT_TRUE(InitDD(32, 0));
  DDSURFACEDATA sd{};
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "r.bmp", 0, 32, 0, 0, 0, 0, 0, 0, 0), 0);
  lpDD->LoseVideoSurfaces();
  EXPECT_EQ(sd.lpDDS->lpSurface->IsLost(), DDERR_SURFACELOST);
  sd.lpDDS->lpSurface->Restore();
  // Restore brings the surface back without its picture, so it reads 0 until it is reloaded.
  EXPECT_EQ(Pixel(&sd, 1, 1), 0u);
  ASSERT_TRUE(DDReloadSurface(&sd, 32));
  // Reloading rereads the file: (1, 1) is 0x111111 * (1 + 2 + 1) = 0x444444.
  EXPECT_EQ(Pixel(&sd, 1, 1), 0x444444u);
  DDReleaseSurface(&sd);
}

TEST_F(DrawingLayerTest, BitmapDrawnIntoTheBackBufferIsSavedAsPng) {
  WriteBitmap("hero.bmp", MakeImage(4, 3, 24, [](int x, int y) { return x == 0 ? 0xFF00FFu : 0x100000u * (y + 1) + x; }));
  ASSERT_TRUE(InitD3D(32, 1));
  DDSetTransmit(255, 0, 255);
  DDFillRectColor(&BackBuffer, 0, 0, 16, 8, 0xFF0000FF);
  DDSURFACEDATA hero{};
  ASSERT_EQ(DDCreateSurfaceFromFile(&hero, "hero.bmp", 1, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
  // The hero lands at (5, 2). Its keyed column 0 leaves the blue fill, and source (1, 0) and (3,
  // 2) appear at (6, 2) and (8, 4) as 0x100001 and 0x300003.
  DDBlt(&BackBuffer, 5, 2, 4, 3, &hero, 0, 0, 1);
  DDEndScene();
  ASSERT_EQ(lpDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_TRUE(GetMemoryDisplay()->SaveLastFramePng("frame.png"));
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(LoadPng("frame.png", px, &w, &h));
  ASSERT_EQ(w, 640);  // the window's client area
  // The saved pixels carry no alpha, so the fill 0xFF0000FF reads back as 0x0000FF.
  EXPECT_EQ(px[static_cast<size_t>(2) * w + 5], 0x0000FFu);  // keyed column: the fill shows
  EXPECT_EQ(px[static_cast<size_t>(2) * w + 6], 0x100001u);
  EXPECT_EQ(px[static_cast<size_t>(4) * w + 8], 0x300003u);
  EXPECT_EQ(px[0], 0x0000FFu);
  DDReleaseSurface(&hero);
  DDEnd();

  // The same picture through DirectDraw's flip chain.
  ASSERT_TRUE(InitDD(32, 0));
  DDSetTransmit(255, 0, 255);
  // The DirectDraw fill is given without alpha. The frame published by Flip is 16 wide, not the
  // 640 of the Direct3D capture.
  DDFillRectColor(&BackBuffer, 0, 0, 16, 8, 0x0000FF);
  ASSERT_EQ(DDCreateSurfaceFromFile(&hero, "hero.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
  DDBlt(&BackBuffer, 5, 2, 4, 3, &hero, 0, 0, 1);
  ASSERT_EQ(PrimarySD.lpDDS->lpSurface->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  const GfxFrame f = GetMemoryDisplay()->LastFrame();
  ASSERT_EQ(f.width, 16);
  EXPECT_EQ(f.At(5, 2), 0x0000FFu);
  EXPECT_EQ(f.At(6, 2), 0x100001u);
  DDReleaseSurface(&hero);
}

}  // namespace
