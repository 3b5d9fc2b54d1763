// The link between the game shell and the play scene.  The play scene knows
// nothing of the shell: it reaches the player's input, the save data, the
// replays, the rankings, the music and the surfaces through the hooks and
// fields of g_PlayEnv and through the runtime's installation points (key
// histories, command host, sheet table).  This file fills them from the
// shell's own records, and makes the play scene that the scene manager
// creates a linked one.
#pragma once

#include "data/cstring.h"

class cPlayScene;

// Installs every hook once (start-up, before the first scene runs) and
// registers the linked play scene with the scene manager.
void InstallPlayLink();

// Copies the shell's state into g_PlayEnv (play and game modes, lives, stage
// number, options) and points the scene's surfaces and the runtime's sheet
// table at the game's surface table.  Run for every play scene created.
void LinkPlayScene(cPlayScene& scene);

// Releases the surfaces of the database's bitmaps that the play scene
// loaded (before the drawing layer ends).
void ReleasePlaySurfaces();

// The file of numbered stage `number` of the story or run being played: the
// stored next-stage base when there is one, else the reduced stage path with
// "-<number>"; the newest backup of that name with the extension "stg4".
// Returns 1 and the path in `out` when such a file exists; otherwise 0 and
// `out` empty (or, with keepOnFail, the name that was looked for).
int BuildStageFileName(cString& out, int number, int keepOnFail);

// The scene that follows the result of a cleared stage in each play mode
// (0 title, 1 world map, 3 challenge list, 6 the play scene again with the
// next stage loaded).  Takes the stage-clear command's hand-over first.
int ChooseSceneAfterClear();
