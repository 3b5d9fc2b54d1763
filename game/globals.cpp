// Every long-lived object of the game, in construction order (destruction
// runs the other way).  The window manager and the main window object join
// this file at the head of the order once their classes exist.
#include "game/globals.h"

#include "data/program.h"
#include "data/stage_load.h"
#include "game/ranking.h"
#include "game/replay.h"
#include "game/savedata.h"
#include "play/play_scene.h"

namespace {

// Fills the default bitmap table and the alias source of each entry.
void SetEntry(int n, const char* file, int key, int sys, DTMEMORYTYPE mem, int source, int optional,
              int mirrorW, int width = 0, int height = 0) {
  SetSurfaceDesc(g_SurfaceTable[n], file, key, sys, mem, source >= 0 ? 1 : 0, 0, optional, mirrorW, 0, width,
                 height);
  g_SurfaceAliasSource[n] = source;
}

bool BuildSurfaceTable() {
  static const char* const kCharacter[8] = {
      "bmp\\Character1.bmp", "bmp\\Character2.bmp", "bmp\\Character3.bmp", "bmp\\Character4.bmp",
      "bmp\\Character5.bmp", "bmp\\Character6.bmp", "bmp\\Character7.bmp", "bmp\\Character8.bmp",
  };
  static const char* const kBack[8] = {
      "背景その1.bmp", "背景その2.bmp", "背景その3.bmp", "背景その4.bmp",
      "背景その5.bmp", "背景その6.bmp", "背景その7.bmp", "背景その8.bmp",
  };
  constexpr DTMEMORYTYPE kRT = DTMEMORYTYPE_VIDEO_RT;
  SetEntry(0, "bmp\\plt\\Palette.bmp", 0, 1, kRT, -1, 0, 0);
  SetEntry(1, "bmp\\Debug.bmp", 1, 0, kRT, -1, 0, 0);
  SetEntry(2, "bmp\\Block.bmp", 1, 0, kRT, -1, 0, 0);
  SetEntry(3, "bmp\\Block.bmp", 1, 1, kRT, 2, 0, 0);
  // The eight character sheets and their mirrored copies; only the first is required.
  for (int c = 0; c < 8; ++c) {
    const int n = 4 + 2 * c;
    const int optional = c == 0 ? 0 : 1;
    SetEntry(n, kCharacter[c], 1, 0, kRT, -1, optional, 0);
    SetEntry(n + 1, kCharacter[c], 1, 0, kRT, n, optional, 32);
  }
  SetEntry(20, "bmp\\Shot.bmp", 1, 0, kRT, -1, 0, 0);
  SetEntry(21, "bmp\\Shot.bmp", 1, 0, kRT, 20, 0, 16);
  // System-memory copies of the character sheets and the shots (DirectDraw).
  for (int c = 0; c < 8; ++c) {
    const int n = 22 + 2 * c;
    const int optional = c == 0 ? 0 : 1;
    SetEntry(n, kCharacter[c], 1, 1, kRT, 4 + 2 * c, optional, 0);
    SetEntry(n + 1, kCharacter[c], 1, 1, kRT, 4 + 2 * c, optional, 32);
  }
  SetEntry(38, "bmp\\Shot.bmp", 1, 1, kRT, 20, 0, 0);
  SetEntry(39, "bmp\\Shot.bmp", 1, 1, kRT, 20, 0, 16);
  SetEntry(40, "bmp\\Item.bmp", 1, 0, kRT, -1, 0, 0);
  SetEntry(41, "bmp\\Item.bmp", 1, 1, kRT, 40, 0, 0);
  SetEntry(42, "bmp\\Item_Mini.bmp", 1, 0, kRT, -1, 0, 0);
  SetEntry(43, "bmp\\Mark.bmp", 1, 0, kRT, -1, 0, 0);
  SetEntry(44, "bmp\\Mark.bmp", 1, 1, kRT, 43, 0, 0);
  SetEntry(45, "bmp\\Loading.bmp", 1, 0, kRT, -1, 1, 0);
  SetEntry(46, "bmp\\Window.bmp", 1, 0, kRT, -1, 0, 0);
  SetEntry(47, "bmp\\StatusWindow.bmp", 1, 0, kRT, -1, 0, 0);
  SetEntry(48, "bmp\\Title.bmp", 0, 0, kRT, -1, 0, 0);
  SetEntry(49, "bmp\\GameMode.bmp", 1, 0, kRT, -1, 1, 0);
  SetEntry(50, "bmp\\Accessory.bmp", 1, 0, kRT, -1, 0, 0);
  SetEntry(51, "bmp\\Symbol.bmp", 1, 0, kRT, -1, 0, 0);
  SetEntry(52, "bmp\\Word.bmp", 1, 0, kRT, -1, 0, 0);
  SetEntry(53, "bmp\\WorldMapChip.bmp", 1, 0, kRT, -1, 0, 0);
  SetEntry(54, "bmp\\WorldEvent.bmp", 1, 1, kRT, -1, 0, 0);
  SetEntry(55, "bmp\\WorldBack.bmp", 0, 1, kRT, -1, 1, 0);
  for (int b = 0; b < 8; ++b) SetEntry(56 + b, kBack[b], 1, 0, kRT, -1, 1, 0);
  // Working surfaces, made empty ("E").
  SetEntry(64, "E", 1, 1, kRT, -1, 0, 0, 256, 960);
  SetEntry(65, "E", 1, 1, kRT, -1, 0, 0, 256, 960);
  SetEntry(66, "E", 1, 1, kRT, -1, 0, 0, 640, 480);
  SetEntry(67, "E", 0, 1, kRT, -1, 0, 0, 640, 480);
  SetEntry(68, "E", 1, 0, kRT, -1, 0, 0, 640, 480);
  SetEntry(69, "E", 1, 1, kRT, 68, 0, 0, 640, 480);
  SetEntry(70, "E", 1, 0, DTMEMORYTYPE_VIDEO_NORT, -1, 0, 0, 1024, 1024);
  SetEntry(71, "E", 1, 1, DTMEMORYTYPE_SYSTEM, -1, 0, 0, 1024, 1024);
  return true;
}

cVector<SaveSlotSummary> MakeSaveInfo(int n) {
  cVector<SaveSlotSummary> slots;
  ResizeSaveInfo(slots, n);
  return slots;
}

SURFACEDESC MakeFontWorkDesc() {
  SURFACEDESC d{};
  d.bColorKey = 1;
  return d;
}

FONTDESC MakeFontDesc(int height, int pitch, int lineHeight, int cache) {
  FONTDESC d{};
  DDCopyText(d.szFace, "ＭＳ ゴシック");
  d.nWidth = 0;
  d.nHeight = height;
  d.nPitch = pitch;
  d.nLineHeight = lineHeight;
  d.nColor = 241;
  d.nShadow = 1;
  d.nBoxPicture = kSurfaceWindow;
  d.nFrameWidth = 1;
  d.nFrameColor = 240;
  d.nSymbolPicture = kSurfaceSymbol;
  d.nCache = cache;
  return d;
}

}  // namespace

SURFACEDESC& SetSurfaceDesc(SURFACEDESC& desc, const char* name, int colorKey, int sysMemory,
                            DTMEMORYTYPE memType, int alias, int palIndex, int optional, int mirrorW,
                            int mirrorH, int width, int height) {
  desc = SURFACEDESC{};
  DDCopyText(desc.szFile, name ? name : "");
  desc.bColorKey = colorKey;
  desc.nMemory = sysMemory;
  desc.MemType = memType;
  desc.bAlias = alias;
  desc.bPalIndex = palIndex;
  desc.bOptional = optional;
  desc.nMirrorW = mirrorW;
  desc.nMirrorH = mirrorH;
  desc.nWidth = width;
  desc.nHeight = height;
  return desc;
}

// ---- construction order --------------------------------------------------------

cThread thGame;
cThread& thPause = g_thPause;
cThread& thRanking = g_thRanking;
cThread& thLoad = g_thStageLoad;
cMenuCursor g_MenuCursor;
cVector<cPlayerInput> g_vecPlayerInput(1);

DDSurfaceVector g_vecCharaBmpSD;
DDSurfaceDescVector g_vecCharaBmpDesc;
DDSurfaceVector g_vecSwordSD;
DDSurfaceDescVector g_vecSwordDesc;
DDSurfaceVector g_vecEffectSD;
DDSurfaceDescVector g_vecEffectDesc;
DDSurfaceVector g_vecSceneSD;
DDSurfaceDescVector g_vecSceneDesc;
DDSurfaceList g_lstPictureSD;
DDSurfaceDescList g_lstPictureDesc;
DDSurfaceList g_lstMesWndSD;
DDSurfaceDescList g_lstMesWndDesc;

// The fixed surfaces are released by the shut-down, never by a destructor.
DDSURFACEDATA g_SD[kSurfaceTableCount] = {};
Font g_Fonts[kFontCount];
Font& g_SmallFont = g_Fonts[0];
Font& g_SystemFont = g_Fonts[1];
Font& g_LargeFont = g_Fonts[2];
DDSURFACEDATA g_FontWorkSD[kFontCount] = {};

SURFACEDESC g_SurfaceTable[kSurfaceTableCount] = {};
int g_SurfaceAliasSource[kSurfaceTableCount] = {};
namespace {
const bool g_bSurfaceTableBuilt = BuildSurfaceTable();
}  // namespace
FONTDESC g_FontDesc[kFontCount] = {
    MakeFontDesc(10, 10, 10, 2),
    MakeFontDesc(16, 16, 16, 2),
    MakeFontDesc(30, 32, 32, 0),
};
// Font work surfaces: no name, colour-keyed, everything else 0.
SURFACEDESC g_FontWorkDesc[kFontCount] = {MakeFontWorkDesc(), MakeFontWorkDesc(), MakeFontWorkDesc()};

cVector<SOUNDDESC> g_vecSoundDesc;

// g_vecSound, g_Bgm and the project records g_CommonPalette, g_System,
// g_Database, g_Stage and g_WorldMap belong to their own modules; the prepared
// database tables and the running stage's containers (g_vecHero,
// g_vecBlockMap, g_lstStageChara, g_lstItem) to the play library.

cReplay g_Replay;
cReplay g_PrevReplay;

// The play scene keeps the same record for its set-ups.
cEdStage& g_StageCopy = g_PlayStageCopy;
// g_CharaRecord is defined by the play library with the running stage.

cSaveData g_SaveData;
cSaveData g_SaveDataAtStart;
cSaveData g_PrevSaveDataAtStart;
cFreePlay g_FreePlay;
cReplaySetting g_ReplaySetting;
cUserOption g_UserOption;
cVector<SaveSlotSummary> g_vecSaveInfo = MakeSaveInfo(kStorySlotCount);
cRankingSet g_RankingSet;

cString g_strTestPlayStage;

// ---- operations --------------------------------------------------------------------

void LinkAliasSurfaces() {
  for (int n = 0; n < kSurfaceTableCount; ++n) {
    const int source = g_SurfaceAliasSource[n];
    g_SD[n].lpAlias = source >= 0 ? &g_SD[source] : nullptr;
  }
}

void ResizeSaveInfo(cVector<SaveSlotSummary>& slots, int n) {
  if (n < 0) n = 0;
  const SaveSlotSummary fresh;
  slots.resize(static_cast<size_t>(n), fresh);
}

void ResizePlayerInput(int n) {
  if (n < 0) n = 0;
  const cPlayerInput fresh;
  g_vecPlayerInput.resize(static_cast<size_t>(n), fresh);
  // The records handed to the play may have moved: the next linked play
  // scene hands the new ones.
  g_PlayEnv.m_vecPlayerInput.clear();
}
