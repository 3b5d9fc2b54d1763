// Loading a stage file for play: read on a loader thread while the calling
// thread keeps serving its messages, checked for a hero, and the stage's own
// data kept for every later set-up of the same stage.
#pragma once

#include "data/chara.h"
#include "data/stage.h"

// Loads the stage at `path` into g_Stage; with bFindNewest the newest
// numbered file of the name with the extension "stg4" ("name_NNN").  The file
// is read into a record of its own and taken into g_Stage only when the read
// succeeded, so a failed load leaves g_Stage as it was.  `copy` (may be null)
// takes the stage's own data, `hero` (may be null) the hero's placement.
// 1 when the stage is loaded and has a hero, else 0: a broken or unreadable
// file and a stage without a hero are reported, and the caller decides
// whether the game goes on (a list stays, a play that needs the stage ends).
// g_PlayStagePath (the game's g_StagePath) takes the path of a stage loaded,
// relative to the current folder when possible; a failed load leaves it as
// it was.
int LoadStageForPlay(const char* path, int bFindNewest, cEdStage* copy, cEdChara* hero);

// The stage's own data of `stage` (settings, backgrounds, rules, variable
// names) without its placements and palettes.
void MakeStageCopy(cEdStage& copy, const cEdStage& stage);
// Puts the stage's own data back from `copy`, keeping the placements and
// palettes of `stage`; the hero's placement takes back `hero` (unless null or
// the stock compatibility switch asks otherwise).
void RestoreStageFromCopy(cEdStage& stage, const cEdStage& copy, const cEdChara* hero);
