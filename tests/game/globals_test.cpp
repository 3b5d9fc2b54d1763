// The game's global objects before start-up: the default bitmap table entry
// by entry, the alias links, the font descriptions and the initial states.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/globals.h"
#include "game/savedata.h"

namespace {

// One row of the expected table: key is compared with bColorKey, sys with nMemory, mem with
// MemType, opt with bOptional and mirrorW with nMirrorW, while alias is checked against both
// bAlias and g_SurfaceAliasSource.
struct Entry {
  int n;
  const char* file;
  int key, sys, mem, alias, opt, mirrorW, width, height;
};

// The table as the game needs it; -1 in alias means none.
const Entry kTable[] = {
    {0, "bmp\\plt\\Palette.bmp", 0, 1, 0, -1, 0, 0, 0, 0},
    {1, "bmp\\Debug.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {2, "bmp\\Block.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {3, "bmp\\Block.bmp", 1, 1, 0, 2, 0, 0, 0, 0},
    {4, "bmp\\Character1.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {5, "bmp\\Character1.bmp", 1, 0, 0, 4, 0, 32, 0, 0},
    {6, "bmp\\Character2.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {7, "bmp\\Character2.bmp", 1, 0, 0, 6, 1, 32, 0, 0},
    {18, "bmp\\Character8.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {19, "bmp\\Character8.bmp", 1, 0, 0, 18, 1, 32, 0, 0},
    {20, "bmp\\Shot.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {21, "bmp\\Shot.bmp", 1, 0, 0, 20, 0, 16, 0, 0},
    {22, "bmp\\Character1.bmp", 1, 1, 0, 4, 0, 0, 0, 0},
    {23, "bmp\\Character1.bmp", 1, 1, 0, 4, 0, 32, 0, 0},
    {24, "bmp\\Character2.bmp", 1, 1, 0, 6, 1, 0, 0, 0},
    {25, "bmp\\Character2.bmp", 1, 1, 0, 6, 1, 32, 0, 0},
    {36, "bmp\\Character8.bmp", 1, 1, 0, 18, 1, 0, 0, 0},
    {37, "bmp\\Character8.bmp", 1, 1, 0, 18, 1, 32, 0, 0},
    {38, "bmp\\Shot.bmp", 1, 1, 0, 20, 0, 0, 0, 0},
    {39, "bmp\\Shot.bmp", 1, 1, 0, 20, 0, 16, 0, 0},
    {40, "bmp\\Item.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {41, "bmp\\Item.bmp", 1, 1, 0, 40, 0, 0, 0, 0},
    {42, "bmp\\Item_Mini.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {43, "bmp\\Mark.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {44, "bmp\\Mark.bmp", 1, 1, 0, 43, 0, 0, 0, 0},
    {45, "bmp\\Loading.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {46, "bmp\\Window.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {47, "bmp\\StatusWindow.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {48, "bmp\\Title.bmp", 0, 0, 0, -1, 0, 0, 0, 0},
    {49, "bmp\\GameMode.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {50, "bmp\\Accessory.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {51, "bmp\\Symbol.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {52, "bmp\\Word.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {53, "bmp\\WorldMapChip.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {54, "bmp\\WorldEvent.bmp", 1, 1, 0, -1, 0, 0, 0, 0},
    {55, "bmp\\WorldBack.bmp", 0, 1, 0, -1, 1, 0, 0, 0},
    {56, "背景その1.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {63, "背景その8.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {64, "E", 1, 1, 0, -1, 0, 0, 256, 960},
    {65, "E", 1, 1, 0, -1, 0, 0, 256, 960},
    {66, "E", 1, 1, 0, -1, 0, 0, 640, 480},
    {67, "E", 0, 1, 0, -1, 0, 0, 640, 480},
    {68, "E", 1, 0, 0, -1, 0, 0, 640, 480},
    {69, "E", 1, 1, 0, 68, 0, 0, 640, 480},
    {70, "E", 1, 0, 2, -1, 0, 0, 1024, 1024},
    {71, "E", 1, 1, 1, -1, 0, 0, 1024, 1024},
};

// Checks each listed entry field by field; nPalIndex and nMirrorH must be 0 everywhere, and bAlias
// must be 1 exactly when the alias source is not -1.
TEST(Globals, SurfaceTable) {
  for (const Entry& e : kTable) {
    SCOPED_TRACE(e.n);
    const SURFACEDESC& d = g_SurfaceTable[e.n];
    EXPECT_STREQ(d.szFile, e.file);
    EXPECT_EQ(d.bColorKey, e.key);
    EXPECT_EQ(d.nMemory, e.sys);
    EXPECT_EQ(d.MemType, e.mem);
    EXPECT_EQ(d.bAlias, e.alias >= 0 ? 1 : 0);
    EXPECT_EQ(g_SurfaceAliasSource[e.n], e.alias);
    EXPECT_EQ(d.bPalIndex, 0);
    EXPECT_EQ(d.bOptional, e.opt);
    EXPECT_EQ(d.nMirrorW, e.mirrorW);
    EXPECT_EQ(d.nMirrorH, 0);
    EXPECT_EQ(d.nWidth, e.width);
    EXPECT_EQ(d.nHeight, e.height);
  }
  // Every entry: the character pairs in between follow the same rule.
  for (int c = 0; c < 8; ++c) {
    // For c = 7 the four indices are 18, 19, 36 and 37, all Character8.bmp as in kTable; the loop
    // also covers indices 8 to 17 and 26 to 35, which kTable leaves out.
    const std::string file = "bmp\\Character" + std::to_string(c + 1) + ".bmp";
    for (int n : {4 + 2 * c, 5 + 2 * c, 22 + 2 * c, 23 + 2 * c}) EXPECT_EQ(file, g_SurfaceTable[n].szFile) << n;
  }
  // Walks the whole table, so it also reaches entries kTable does not list.
  int aliases = 0;
  for (int n = 0; n < kSurfaceTableCount; ++n) {
    EXPECT_NE(g_SurfaceTable[n].szFile[0], '\0') << n;
    if (g_SurfaceAliasSource[n] >= 0) {
      ++aliases;
      // A source always has a lower index than its alias, so the sources are set up before the
      // aliases that share them.
      EXPECT_LT(g_SurfaceAliasSource[n], n);
      EXPECT_EQ(g_SurfaceAliasSource[g_SurfaceAliasSource[n]], -1) << n;  // sources are real surfaces
    }
  }
  // The expected total is 31: the eight odd character mirrors 5 to 19, entry 3, entry 21, entries
  // 22 to 37, entries 38 and 39, entry 41, entry 44 and entry 69.
  EXPECT_EQ(aliases, 8 + 1 + 1 + 16 + 2 + 1 + 1 + 1);
}

// A 400-character name is cut to 259 characters. The same descriptor is returned by reference, and
// the numeric arguments land in the fields checked below.
TEST(Globals, SurfaceDescSetCutsLongNames) {
  SURFACEDESC d;
  const std::string longName(400, 'x');
  SURFACEDESC& back = SetSurfaceDesc(d, longName.c_str(), 1, 2, 1, 1, 0, 1, 3, 4, 5, 6);
  EXPECT_EQ(&back, &d);
  EXPECT_EQ(std::strlen(d.szFile), 259u);
  EXPECT_EQ(d.nMemory, 2);
  EXPECT_EQ(d.nHeight, 6);
}

// Before linking, every link is null. LinkAliasSurfaces points each aliased g_SD entry at its
// source's entry, for example 37 at 18 as in kTable, and leaves each source's own link null.
TEST(Globals, AliasLinks) {
  for (const DDSURFACEDATA& sd : g_SD) EXPECT_EQ(sd.lpAlias, nullptr);  // DirectDraw: none
  LinkAliasSurfaces();
  EXPECT_EQ(g_SD[3].lpAlias, &g_SD[2]);
  EXPECT_EQ(g_SD[37].lpAlias, &g_SD[18]);
  EXPECT_EQ(g_SD[69].lpAlias, &g_SD[68]);
  EXPECT_EQ(g_SD[2].lpAlias, nullptr);
  // Clears the links again so that the next test also starts with none.
  for (DDSURFACEDATA& sd : g_SD) sd.lpAlias = nullptr;
}

TEST(Globals, Fonts) {
  // The large font is 30 high but steps 32 in pitch and line, and only the large font has a cache
  // of 0.
  const int heights[3] = {10, 16, 30}, pitch[3] = {10, 16, 32}, line[3] = {10, 16, 32}, cache[3] = {2, 2, 0};
  for (int f = 0; f < kFontCount; ++f) {
    const FONTDESC& d = g_FontDesc[f];
    EXPECT_STREQ(d.szFace, "ＭＳ ゴシック");
    EXPECT_EQ(d.nWidth, 0);
    EXPECT_EQ(d.nHeight, heights[f]);
    EXPECT_EQ(d.nPitch, pitch[f]);
    EXPECT_EQ(d.nLineHeight, line[f]);
    EXPECT_EQ(d.nColor, 241);
    EXPECT_EQ(d.nShadow, 1);
    EXPECT_EQ(d.nBoxPicture, 46);
    EXPECT_EQ(d.nFrameWidth, 1);
    EXPECT_EQ(d.nFrameColor, 240);
    EXPECT_EQ(d.nSymbolPicture, 51);
    EXPECT_EQ(d.nCache, cache[f]);
    EXPECT_STREQ(g_FontWorkDesc[f].szFile, "");
    EXPECT_EQ(g_FontWorkDesc[f].bColorKey, 1);
    EXPECT_EQ(g_FontWorkDesc[f].nWidth, 0);
  }
  // The three named fonts are the entries of g_Fonts in order, not separate objects.
  EXPECT_EQ(&g_SmallFont, &g_Fonts[0]);
  EXPECT_EQ(&g_SystemFont, &g_Fonts[1]);
  EXPECT_EQ(&g_LargeFont, &g_Fonts[2]);
}

TEST(Globals, InitialStates) {
  // Start-up begins with a single player input record.
  EXPECT_EQ(g_vecPlayerInput.GetSize(), 1);
  EXPECT_EQ(g_UserOption.m_strRankingName, "aaa");
  EXPECT_EQ(g_FreePlay.m_nFreeIndex, 0);
  EXPECT_EQ(g_ReplaySetting.m_strReplayPath, "");
  EXPECT_TRUE(g_strTestPlayStage.IsEmpty());
  // The menu cursor starts with one entry on its stack and no previous cursor.
  EXPECT_EQ(g_MenuCursor.m_vecStack.GetSize(), 1);
  EXPECT_EQ(g_MenuCursor.m_lpPrevious, nullptr);
  EXPECT_TRUE(g_vecCharaBmpSD.empty());
  EXPECT_TRUE(g_lstMesWndSD.empty());
  EXPECT_TRUE(g_vecSoundDesc.empty());
  // The save information starts sized for 99 slots.
  EXPECT_EQ(g_vecSaveInfo.GetSize(), 99);
  cVector<SaveSlotSummary> slots;
  ResizeSaveInfo(slots, 3);
  EXPECT_EQ(slots.GetSize(), 3);
  // A negative count leaves an empty vector rather than failing.
  ResizeSaveInfo(slots, -1);
  EXPECT_EQ(slots.GetSize(), 0);
  // The thread objects hold no thread; ending one succeeds at once.
  for (cThread* t : {&thGame, &thPause, &thRanking, &thLoad}) {
    EXPECT_EQ(t->m_nThreadId, 0u);
    EXPECT_EQ(t->m_hThread, nullptr);
    t->Exit();
    // Suspend on an object that holds no thread reports 1.
    EXPECT_EQ(t->Suspend(), 1);
  }
}

}  // namespace
