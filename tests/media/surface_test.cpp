// Surfaces: size rules, aliases, memory types, file surfaces, the table and
// the scenes' containers.
#include "tests/media/dd_fixture.h"

namespace {

using ddtest::DrawingLayerTest;
using ddtest::MakeImage;

// The device's pow2 and squareOnly settings, a requested size, and the expected texture size.
struct RoundCase {
  bool pow2, square;
  int w, h, tw, th;
};

// Power-of-two rounding raises each side separately: 100×60 becomes 128×64, and 1×3 becomes 1×4.
// Square-only then takes the larger side: 128×128, or 100×100 without power-of-two rounding. A
// height of 0 stays 0.
TEST_F(DrawingLayerTest, TextureSizesFollowTheDeviceRules) {
  const RoundCase cases[] = {
      {true, false, 100, 60, 128, 64}, {true, true, 100, 60, 128, 128}, {true, false, 64, 0, 64, 0},
      {false, false, 100, 60, 100, 60}, {false, true, 100, 60, 100, 100}, {true, false, 1, 3, 1, 4},
  };
  for (const RoundCase& c : cases) {
    // The settings are set before InitD3D so the new device reports them; each case ends the layer
    // again.
    GfxD3DSettings().pow2 = c.pow2;
    GfxD3DSettings().squareOnly = c.square;
    ASSERT_TRUE(InitD3D());
    int w = c.w, h = c.h;
    DDRoundTextureSize(&w, &h);
    EXPECT_EQ(w, c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.th) << c.w << "x" << c.h;
    DDEnd();
  }
}

TEST_F(DrawingLayerTest, FileSurfaceOnAPowerOfTwoDeviceKeepsItsPictureSize) {
  GfxD3DSettings().pow2 = true;
  WriteBitmap("p.bmp", MakeImage(100, 60, 24, [](int, int) { return 0x123456u; }));
  ASSERT_TRUE(InitD3D());
  DDSURFACEDATA sd{};
  // The picture keeps its 100×60 size in nWidth and nHeight, while the texture is rounded up to
  // 128×64.
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "p.bmp", 1, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(sd.nWidth, 100);
  EXPECT_EQ(sd.nHeight, 60);
  EXPECT_EQ(sd.nTexWidth, 128);
  EXPECT_EQ(sd.nTexHeight, 64);
  EXPECT_STREQ(sd.szFile, "p.bmp");
  EXPECT_STREQ(sd.szName, "OffScreenFromFile");
  DDReleaseSurface(&sd);
}

TEST_F(DrawingLayerTest, TooLargeTexturesAreReportedAndStillMade) {
  GfxD3DSettings().maxTextureWidth = 4096;
  ASSERT_TRUE(InitD3D());
  // Lowered after set-up, so only the check sees the smaller limit. 9 exceeds it and is logged; 8
  // equals it and passes.
  lpDTCon->d3dCaps.MaxTextureWidth = 8;
  EXPECT_FALSE(DDCheckTextureSize(9, 8));
  EXPECT_TRUE(ReportLogHas("このビデオカードでは横幅8を超える画像はサポートされていません！"));
  EXPECT_TRUE(DDCheckTextureSize(8, 8));
}

TEST_F(DrawingLayerTest, AliasGetsASizeButNoPixels) {
  ASSERT_TRUE(InitD3D());
  const size_t listed = g_D3DSurfaceList.size();
  const int nextId = lpDTCon->nSurfaceId;
  DDSURFACEDATA alias{};
  // With these arguments the surface gets its sizes but no texture or vertex buffer, takes no
  // surface id, and is not added to g_D3DSurfaceList.
  ASSERT_TRUE(DDCreateSurface(&alias, 20, 10, 1, 0, DTMEMORYTYPE_VIDEO_RT, 1, 0));
  EXPECT_EQ(alias.nWidth, 20);
  EXPECT_EQ(alias.nTexHeight, 10);
  EXPECT_EQ(alias.lpDT->lpTexture, nullptr);
  EXPECT_EQ(alias.lpDT->lpVB, nullptr);
  EXPECT_EQ(lpDTCon->nSurfaceId, nextId);
  EXPECT_EQ(g_D3DSurfaceList.size(), listed);
  // With lpAlias set, the release clears lpDT and leaves the global list as it was.
  alias.lpAlias = &WorkSD;
  DDReleaseSurface(&alias);
  EXPECT_EQ(alias.lpDT, nullptr);
  EXPECT_EQ(g_D3DSurfaceList.size(), listed);
}

TEST_F(DrawingLayerTest, MemoryTypesOfEmptySurfaces) {
  ASSERT_TRUE(InitD3D());
  DDSURFACEDATA nort{}, sys{};
  // A request for video memory that is not a render target still comes out as a render target,
  // with a system-memory copy.
  ASSERT_TRUE(DDCreateSurface(&nort, 8, 8, 0, 0, DTMEMORYTYPE_VIDEO_NORT, 0, 0));
  EXPECT_EQ(nort.lpDT->MemType, DTMEMORYTYPE_VIDEO_RT);
  EXPECT_EQ(nort.lpDT->bRenderTarget, 1);
  EXPECT_NE(nort.lpDT->lpSystemSurface, nullptr);
  // Out of video memory: made in system memory instead.
  GfxD3DSettings().videoMemory = 0;
  ASSERT_TRUE(DDCreateSurface(&sys, 8, 8, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  EXPECT_EQ(sys.lpDT->MemType, DTMEMORYTYPE_SYSTEM);
  EXPECT_EQ(sys.lpDT->bRenderTarget, 0);
  EXPECT_TRUE(ReportLogHas("VRAM不足のためシステムメモリにテクスチャを作成します。(空)"));
  DDReleaseSurface(&nort);
  DDReleaseSurface(&sys);
}

TEST_F(DrawingLayerTest, NewRenderTargetsHoldTheOpaqueTransparentColour) {
  struct Case {
    int bpp;
    BYTE r, g, b;
    DWORD pixel;
  };
  // At 16 bits the components come in the 5-bit ranges of the surface format.
  const Case cases[] = {{32, 18, 52, 86, 0xFF123456u}, {16, 31, 0, 31, 0xFC1Fu}};
  for (const Case& c : cases) {
    ASSERT_TRUE(InitD3D(c.bpp));
    DDSetTransmit(c.r, c.g, c.b);
    DDSURFACEDATA rt{};
    ASSERT_TRUE(DDCreateSurface(&rt, 4, 4, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    EXPECT_EQ(Pixel(&rt, 0, 0), c.pixel) << c.bpp;
    EXPECT_EQ(Pixel(&rt, 3, 3), c.pixel) << c.bpp;
    // Making the render target leaves the layer's target on VirBackBuffer.
    EXPECT_EQ(lpDTCon->lpTargetSD, &VirBackBuffer);
    DDReleaseSurface(&rt);
    DDEnd();
  }
}

TEST_F(DrawingLayerTest, KeyedFilePixelsAreTransparentInDirect3DAndKeyedByValueInDirectDraw) {
  // Magenta is the key; one pixel of it among visible ones.
  WriteBitmap("k.bmp", MakeImage(3, 1, 24, [](int x, int) { return x == 1 ? 0xFF00FFu : 0x204060u; }));
  ASSERT_TRUE(InitD3D(32));
  DDSetTransmit(255, 0, 255);
  DDSURFACEDATA sd{};
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "k.bmp", 1, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(Pixel(&sd, 0, 0), 0xFF204060u);
  // In Direct3D the keyed pixel becomes fully zero, alpha included, while the others turn opaque.
  EXPECT_EQ(Pixel(&sd, 1, 0), 0x00000000u);
  DDReleaseSurface(&sd);
  DDEnd();

  ASSERT_TRUE(InitDD(32, 0));
  DDSetTransmit(255, 0, 255);
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "k.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
  // In DirectDraw the pixel keeps its value, and the key is set on the surface as a source colour
  // key instead.
  EXPECT_EQ(Pixel(&sd, 1, 0), 0xFF00FFu);
  DDCOLORKEY key{};
  ASSERT_EQ(sd.lpDDS->lpSurface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  EXPECT_EQ(key.dwColorSpaceLowValue, 0xFF00FFu);
  // A keyed copy leaves the destination where the key is.
  DDSURFACEDATA dst{};
  ASSERT_TRUE(DDCreateSurface(&dst, 3, 1, 0, 0, 0, 0, 0));
  DDFillRectColor(&dst, 0, 0, 3, 1, 0x0000AA);
  // The last argument asks for a keyed copy, so the keyed pixel leaves the blue fill of the
  // destination in place.
  DDBlt(&dst, 0, 0, 3, 1, &sd, 0, 0, 1);
  EXPECT_EQ(Pixel(&dst, 0, 0), 0x204060u);
  EXPECT_EQ(Pixel(&dst, 1, 0), 0x0000AAu);
  DDReleaseSurface(&dst);
  DDReleaseSurface(&sd);
}

TEST_F(DrawingLayerTest, DamagedAndMissingBitmapsFailToLoadInBothBackEnds) {
  testsupport::WriteHostFile("bad.bmp", {'B', 'M', 1, 2, 3});
  const std::string longName(300, 'a');
  // Direct3D runs first, then DirectDraw; both must return 8 for a damaged header, a missing file
  // and a 300-character name.
  for (int d3d = 1; d3d >= 0; --d3d) {
    ASSERT_TRUE(d3d ? InitD3D() : InitDD(32, 0));
    for (const char* file : {"bad.bmp", "missing.bmp", longName.c_str()}) {
      DDSURFACEDATA sd{};
      EXPECT_EQ(DDCreateSurfaceFromFile(&sd, file, 1, 32, 0, 0, 0, 0, 0, 0, 0), 8) << file;
      EXPECT_FALSE(DDCheckLoadResult(8));
      DDReleaseSurface(&sd);
    }
    DDEnd();
  }
  EXPECT_TRUE(ReportLogHas("LoadImage Err bad.bmp"));
  EXPECT_TRUE(ErrorLogHas("LOADIMAGE_ERR"));
}

TEST_F(DrawingLayerTest, OnlyAMissingBitmapOrSurfaceIsALoadFailure) {
  struct Case {
    int result;
    bool ok;
    const char* text;
  };
  // Only 4, 8 and 9 fail, each with its own error-log name. 0, 1, 2 and D3DERR_INVALIDCALL all
  // count as success.
  const Case cases[] = {{0, true, nullptr},        {4, false, "CREATESURFACE_ERR"}, {8, false, "LOADIMAGE_ERR"},
                        {9, false, "SETCOLORKEY_ERR"}, {1, true, nullptr},          {D3DERR_INVALIDCALL, true, nullptr},
                        {2, true, nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(DDCheckLoadResult(c.result), c.ok) << c.result;
    if (c.text) {
      EXPECT_TRUE(ErrorLogHas(c.text)) << c.text;
    }
  }
}

// Entry 0 is a file, entry 1 a missing but optional file, entry 2 an empty 7×2 surface named by
// "E", and entry 3 the same file again.
TEST_F(DrawingLayerTest, SurfaceTableLoadsOptionalAndEmptyEntriesAndStopsAtAFailure) {
  WriteBitmap("a.bmp", MakeImage(5, 3, 24, [](int, int) { return 0x010203u; }));
  std::strcpy(desc[0].szFile, "a.bmp");
  std::strcpy(desc[1].szFile, "gone.bmp");
  desc[1].bOptional = 1;
  std::strcpy(desc[2].szFile, "E");
  desc[2].nWidth = 7;
  desc[2].nHeight = 2;
  std::strcpy(desc[3].szFile, "a.bmp");
  ASSERT_TRUE(InitD3D());
  const int all[] = {0, 1, 2, 3};
  ASSERT_TRUE(DDLoadSurfaceTable(table, all, 4));
  EXPECT_EQ(table[0].nWidth, 5);
  // The optional entry that failed has no texture.
  EXPECT_EQ(table[1].lpDT ? table[1].lpDT->lpTexture : nullptr, nullptr);
  EXPECT_EQ(table[2].nWidth, 7);
  EXPECT_STREQ(table[2].szFile, "E");
  // A missing entry that is not optional: the box, and the later entries stay.
  desc[1].bOptional = 0;
  // Entry 3 is released first, so the refused load can be seen to stop before it.
  DDReleaseSurface(&table[3]);
  ddtest::Boxes().clear();
  EXPECT_FALSE(DDLoadSurfaceTable(table, all, 4));
  ASSERT_EQ(ddtest::Boxes().size(), 1u);
  EXPECT_EQ(ddtest::Boxes()[0], "エラー|gone.bmp の読み込みに失敗！");
  EXPECT_EQ(table[3].lpDT, nullptr);
  // An index outside the table is refused.
  const int wrong[] = {kTableSize};
  // kTableSize is one past the last index.
  EXPECT_FALSE(DDLoadSurfaceTable(table, wrong, 1));
}

TEST_F(DrawingLayerTest, SurfaceListsInsertAppendAndRemoveInStep) {
  ASSERT_TRUE(InitD3D());
  DDSurfaceList records;
  DDSurfaceDescList descs;
  // The fifth argument sets bColorKey and the sixth nMemory in the description list, which tracks
  // the records in step.
  ASSERT_TRUE(DDAddSurfaceToList(records, descs, 2, 2, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0));  // A
  ASSERT_TRUE(DDInsertSurface(records, descs, -1, 3, 3, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0));  // appended: A B
  // An index equal to the length appends, just as -1 does.
  ASSERT_TRUE(DDInsertSurface(records, descs, 2, 4, 4, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0));   // length: A B C
  ASSERT_TRUE(DDInsertSurface(records, descs, 0, 5, 5, 0, 1, DTMEMORYTYPE_VIDEO_RT, 0));   // front: D A B C
  ASSERT_EQ(records.size(), 4u);
  ASSERT_EQ(descs.size(), 4u);
  const int widths[] = {5, 2, 3, 4};
  // Widths 5, 2, 3, 4 give the order D A B C.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(records.At(i).nWidth, widths[i]);
  EXPECT_EQ(descs.At(0).nMemory, 1);
  EXPECT_EQ(descs.At(1).bColorKey, 1);
  EXPECT_STREQ(descs.At(1).szFile, "");
  DDSURFACEDATA* a = &records.At(1);
  EXPECT_TRUE(DDRemoveSurface(records, descs, a));
  EXPECT_EQ(records.size(), 3u);
  // Index 1 now holds B's description, whose bColorKey is 0, so A's description left together with
  // its record.
  EXPECT_EQ(descs.At(1).bColorKey, 0);
  DDSURFACEDATA stranger{};
  // A surface that is not in the list is refused.
  EXPECT_FALSE(DDRemoveSurface(records, descs, &stranger));
  DDReleaseSurfaceList(records);
  // Releasing the list clears lpDT in every record but keeps the records.
  for (auto& r : records) EXPECT_EQ(r.lpDT, nullptr);
}

// g_D3DSurfaceList holds pointers to the records, so 40 more additions must not move the first
// one.
TEST_F(DrawingLayerTest, VectorRecordsStayPutWhileTheVectorGrows) {
  ASSERT_TRUE(InitD3D());
  DDSurfaceVector records;
  DDSurfaceDescVector descs;
  ASSERT_TRUE(DDAddSurface(records, descs, 2, 2, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0));
  DDSURFACEDATA* first = &records.At(0);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(DDAddSurface(records, descs, 2, 2, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0));
  EXPECT_EQ(first, &records.At(0));
  bool listed = false;
  for (DDSURFACEDATA* p : g_D3DSurfaceList) listed = listed || p == first;
  EXPECT_TRUE(listed);
  DDReleaseSurfaceVector(records);
  // Only the layer's own two surfaces remain listed.
  EXPECT_EQ(g_D3DSurfaceList.size(), 2u);  // VirBackBuffer and WorkSD
}

TEST_F(DrawingLayerTest, DirectDrawAddFailsWhenNoMemoryAtAll) {
  ASSERT_TRUE(InitDD(32, 0));
  GfxDDSettings().videoMemory = 0;
  GfxDDSettings().systemMemoryFails = true;
  DDSurfaceVector records;
  DDSurfaceDescVector descs;
  // With neither video nor system memory, the add fails after the fallback is tried and logged.
  EXPECT_FALSE(DDAddSurface(records, descs, 4, 4, 0, 0, 0, 0));
  EXPECT_TRUE(ReportLogHas("CreateSurface Video -> System Err"));
  GfxDDSettings().systemMemoryFails = false;
  ASSERT_TRUE(DDAddSurface(records, descs, 4, 4, 0, 0, 0, 0));
  // The failed add left a record at index 0, so the successful one is At(1), and it reports system
  // memory.
  EXPECT_EQ(records.At(1).nMemory, 1);  // fell back to system memory
  DDReleaseSurfaceVector(records);
}

TEST_F(DrawingLayerTest, CheckBitmapSizeTellsLargerPicturesInDirectDrawOnly) {
  WriteBitmap("big.bmp", MakeImage(20, 5, 24, [](int, int) { return 0u; }));
  ASSERT_TRUE(InitDD(32, 0));
  int larger = -1;
  // 20×5 is wider than 10×10, so larger becomes 1; at exactly 20×5 it becomes 0. A missing file
  // returns 0.
  EXPECT_EQ(DDCheckBitmapSize(&larger, "big.bmp", 10, 10), 1);
  EXPECT_EQ(larger, 1);
  EXPECT_EQ(DDCheckBitmapSize(&larger, "big.bmp", 20, 5), 1);
  EXPECT_EQ(larger, 0);
  EXPECT_EQ(DDCheckBitmapSize(&larger, "none.bmp", 20, 5), 0);
  DDEnd();
  ASSERT_TRUE(InitD3D());
  larger = 7;
  // Direct3D returns 1 and leaves larger untouched, even for a missing file.
  EXPECT_EQ(DDCheckBitmapSize(&larger, "none.bmp", 1, 1), 1);
  EXPECT_EQ(larger, 7);
}

}  // namespace

namespace {

using ddtest::DrawingLayerTest;

// With no video memory and no dynamic textures, no texture can be made. The creation fails, the
// error code is logged, the shell's strTextureErr is shown in a box, and g_bErrorStop is set.
TEST_F(DrawingLayerTest, TextureThatCannotBeMadeShowsTheShellsTextAndClosesTheGame) {
  ASSERT_TRUE(InitD3D());
  lpDTCon->strTextureErr = "テクスチャの作成に失敗しました！";
  GfxD3DSettings().videoMemory = 0;          // no render target in video memory,
  GfxD3DSettings().dynamicTextures = false;  // and none in system memory either
  DDSURFACEDATA sd{};
  EXPECT_FALSE(DDCreateSurface(&sd, 8, 8, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  EXPECT_TRUE(ReportLogHas("D3DXCreateTexture Err hr = 8876086c"));
  ASSERT_EQ(ddtest::Boxes().size(), 1u);
  EXPECT_EQ(ddtest::Boxes()[0], "エラー|テクスチャの作成に失敗しました！");
  EXPECT_TRUE(g_bErrorStop);
  DDReleaseSurface(&sd);
}

// An empty "E" entry under DirectDraw with no memory anywhere shows the lack-of-memory box and
// stops the program.
TEST_F(DrawingLayerTest, EmptyTableEntryWithoutMemoryReportsLackOfMemory) {
  std::strcpy(desc[0].szFile, "E");
  desc[0].nWidth = 4;
  desc[0].nHeight = 4;
  ASSERT_TRUE(InitDD(32, 0));
  GfxDDSettings().videoMemory = 0;
  GfxDDSettings().systemMemoryFails = true;
  const int first[] = {0};
  EXPECT_FALSE(DDLoadSurfaceTable(table, first, 1));
  ASSERT_EQ(ddtest::Boxes().size(), 1u);
  EXPECT_EQ(ddtest::Boxes()[0], "エラー|メモリが不足しています！");
  EXPECT_TRUE(g_bErrorStop);
}

TEST_F(DrawingLayerTest, RequiredFileSurfaceWhoseTextureFailsIsLoggedAndTheTableLoadGoesOn) {
  ddtest::DrawingLayerTest::WriteBitmap("f.bmp", ddtest::MakeImage(2, 2, 24, [](int, int) { return 1u; }));
  std::strcpy(desc[0].szFile, "f.bmp");
  std::strcpy(desc[1].szFile, "f.bmp");
  desc[0].bOptional = 0;
  ASSERT_TRUE(InitD3D());
  // A width limit of 1 makes the device refuse even the 2×2 texture.
  GfxD3DSettings().maxTextureWidth = 1;  // the device refuses the texture outright
  const int both[] = {0, 1};
  // A required entry whose texture fails is only logged; the load continues, returns true, shows
  // no box and leaves g_bErrorStop clear.
  EXPECT_TRUE(DDLoadSurfaceTable(table, both, 2));
  EXPECT_TRUE(ReportLogHas("テクスチャの作成に失敗。(f.bmp)"));
  EXPECT_TRUE(ddtest::Boxes().empty());
  EXPECT_FALSE(g_bErrorStop);
  // The entry stays without a picture; drawing from it draws nothing.
  ASSERT_NE(table[0].lpDT, nullptr);
  EXPECT_EQ(table[0].lpDT->lpTexture, nullptr);
  EXPECT_EQ(std::string(table[1].szFile), "f.bmp");
}

}  // namespace
