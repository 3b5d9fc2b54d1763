// Globals of the game shell that the save data, the ranking and the replays
// read but do not own: the play and game modes of the scene manager, the
// start flags, the stage being played, the fonts and the fixed surfaces.
// The stage copy, the fonts and the fixed surfaces are defined with the
// game's other long-lived objects (game/globals.*); the settings below answer
// from System.ini (g_SystemIni) and the player's options (g_UserOption).
#pragma once

#include <atomic>

#include "data/cstring.h"
#include "data/stage.h"
#include "media/font.h"
#include "media/surface.h"

// Kind of the title entry chosen last: 0 new story, 1 continue, 2 challenge,
// 3 free (also a start stage and test play), 4 replay, 5 options, 6 quit.
extern int g_nPlayMode;
// The ranking and progress tables in use: 0 story, 1 challenge, 2 free,
// 3 replay playback.
extern int g_nGameMode;
// The stage was started directly at program start (test play or start stage).
extern bool g_bDirectStage;
// The game opened on its start stage and returns to it.
extern bool g_bStartStageReturn;
// Path of the stage file, or of the replay file, being played: the play's own
// g_PlayStagePath (one path, held once).
extern cString& g_StagePath;
// The loaded stage's settings without its palettes and placements.
extern cEdStage& g_StageCopy;

// The three fonts: small (10 dots), system (16 dots), large (30 dots).
extern Font g_Fonts[3];
inline Font& SystemFont() { return g_Fonts[1]; }
// The game's fixed surfaces; 50 is the accessory sheet (bmp\Accessory.bmp).
constexpr int kFixedSurfaceCount = 72;
constexpr int kAccessorySurface = 50;
extern DDSURFACEDATA g_SD[kFixedSurfaceCount];

// The System.ini setting English: English texts in the game's screens.
bool GameUsesEnglish();
// The System.ini key "Replay_On": its value 0..2, or -1 when not given.
int ReplayOnSetting();
// The player's option of automatic replay saving: 0 never, 1 cleared plays,
// 2 every play.
int ReplayAutoSaveOption();
// Sets the three settings above in g_SystemIni and g_UserOption (tests).
void SetShellSettingsForTest(bool english, int replayOn, int replayAutoSave);

// The game thread's requests to the UI thread (message numbers of the game
// window) and the flag the UI thread sets when it has served one.
constexpr UINT kMsgRankingName = 1025;      // the ranking-name entry dialog
constexpr UINT kMsgChooseStage = 1026;      // load a stage with the file chooser
constexpr UINT kMsgChooseReplay = 1027;     // load a replay with the file chooser
constexpr UINT kMsgSaveReplayChooser = 1028;  // save a replay with the file chooser
constexpr UINT kMsgSaveReplayDialog = 1033;   // save a replay with the save dialog
extern std::atomic<bool> g_bUiRequestDone;
// Raises the request for `message` (wParam `which`) and waits, 1 ms a poll,
// until the UI thread has served it: the dialogs 1025 and 1033 are sent to
// the game window, the file choosers 1026 to 1028 are raised as a request
// that the UI thread's idle step turns into the message (TakeUiRequest).  A
// handler installed here serves the requests instead (tests install one).
// Without a game window nothing is asked and the request counts as served.
using UiRequestHandler = void (*)(UINT message, WPARAM which);
void SetUiRequestHandler(UiRequestHandler handler);
void RequestUiAndWait(UINT message, WPARAM which);
// The UI thread's idle step: takes the raised file-chooser request, if any
// (clearing it); false when none is raised.
bool TakeUiRequest(UINT& message, WPARAM& which);
