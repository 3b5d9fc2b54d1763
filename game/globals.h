// The game's long-lived objects: the thread objects, the menu cursor, the
// player inputs, the surface pools, the fixed surfaces with their default
// bitmap table, the three fonts with their descriptions, the sound
// descriptions, the replay records, the stage copies, the save data, the
// user records, the save-slot summaries, the ranking set and the test-play
// stage path.  All are defined together in globals.cpp in their construction
// order (the replay, save-data and ranking objects are declared with their
// classes).
//
// Shared records of both programs (g_System, g_Database, g_CommonPalette,
// g_WorldMap, g_Stage), the media layer's own tables (g_vecSound, g_Bgm) and
// the play library's containers of the running stage are defined by their
// modules.
#pragma once

#include "data/chara.h"  // g_CharaRecord
#include "data/containers.h"
#include "data/stage.h"
#include "data/thread.h"
#include "game/input.h"
#include "game/user_records.h"
#include "media/animator.h"
#include "media/font.h"
#include "media/sound.h"
#include "media/surface.h"

// Thread objects: the game thread, the pause thread and the ranking thread
// (the play's threads its holds run on, play/play_scene.h) and the stage
// loader (the program's one loader thread of data/stage_load.h).
extern cThread thGame;
extern cThread& thPause;
extern cThread& thRanking;
extern cThread& thLoad;

extern cMenuCursor g_MenuCursor;
// One record (player 1), never resized during the run.
extern cVector<cPlayerInput> g_vecPlayerInput;

// Surface pools of the stage being played and of the scenes.
extern DDSurfaceVector g_vecCharaBmpSD;
extern DDSurfaceDescVector g_vecCharaBmpDesc;
extern DDSurfaceVector g_vecSwordSD;
extern DDSurfaceDescVector g_vecSwordDesc;
extern DDSurfaceVector g_vecEffectSD;
extern DDSurfaceDescVector g_vecEffectDesc;
extern DDSurfaceVector g_vecSceneSD;
extern DDSurfaceDescVector g_vecSceneDesc;
extern DDSurfaceList g_lstPictureSD;
extern DDSurfaceDescList g_lstPictureDesc;
extern DDSurfaceList g_lstMesWndSD;
extern DDSurfaceDescList g_lstMesWndDesc;

// The fixed surfaces, entry n built from g_SurfaceTable entry n.
constexpr int kSurfaceTableCount = 72;
extern DDSURFACEDATA g_SD[kSurfaceTableCount];
extern SURFACEDESC g_SurfaceTable[kSurfaceTableCount];
// The entry whose surface each entry takes as its alias source (-1: none).
extern int g_SurfaceAliasSource[kSurfaceTableCount];

// Fixed surface numbers named by the shell.
constexpr int kSurfacePalette = 0;
constexpr int kSurfaceDebug = 1;
constexpr int kSurfaceLoading = 45;
constexpr int kSurfaceWindow = 46;
constexpr int kSurfaceSymbol = 51;

// The three fonts: 10-pixel, 16-pixel (messages and menus) and 30-pixel.
constexpr int kFontCount = 3;
extern Font g_Fonts[kFontCount];
extern Font& g_SmallFont;
extern Font& g_SystemFont;
extern Font& g_LargeFont;
extern DDSURFACEDATA g_FontWorkSD[kFontCount];
extern FONTDESC g_FontDesc[kFontCount];
extern SURFACEDESC g_FontWorkDesc[kFontCount];

extern cVector<SOUNDDESC> g_vecSoundDesc;

// The loaded stage's settings without palettes and placements, and the
// hero's character definition of that stage.
extern cEdStage& g_StageCopy;
extern cEdChara g_CharaRecord;

extern cFreePlay g_FreePlay;
extern cReplaySetting g_ReplaySetting;
extern cUserOption g_UserOption;

// The stage path given on the command line of a test play.
extern cString g_strTestPlayStage;

// Fills a surface description: the name (at most 259 characters) and the ten
// values in their stored order.  Returns the description.
SURFACEDESC& SetSurfaceDesc(SURFACEDESC& desc, const char* name, int colorKey, int sysMemory,
                            DTMEMORYTYPE memType, int alias, int palIndex, int optional, int mirrorW,
                            int mirrorH, int width, int height);

// Points each aliasing entry of g_SD at its source entry (Direct3D only).
void LinkAliasSurfaces();

// Resizes g_vecPlayerInput to n records; new ones are default records.
void ResizePlayerInput(int n);
// Resizes a list of save-slot summaries to n; new ones are default records.
class SaveSlotSummary;
void ResizeSaveInfo(cVector<SaveSlotSummary>& slots, int n);
