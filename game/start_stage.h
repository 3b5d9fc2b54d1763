// Playing one stage file outside the story and challenge modes: the stage
// is loaded for play and the progress record prepared for that one stage.
// Every road that plays a single stage file goes through StartStageByPath:
// the start stage, the stage file chooser of the title, the free-stage list
// and the play scene's reload of such a stage.
#pragma once

#include <atomic>

// Loads the stage at `path` (with findNewest: the newest numbered file of
// that stage) and makes g_SaveData a fresh record for it: challenge and
// stage number 1, the free mode's lives (unlimited for a stage started
// directly at program start), the stage path relative to the current folder.
// 1 when the stage was loaded; 0 when not (the loader has reported why, and
// g_SaveData has been reset).
int StartStageByPath(const char* path, int findNewest);
// The same with the file already found: `file` is loaded (empty: none was
// found, nothing is loaded) and `path` is the stage the progress record
// keeps.
int StartStageFile(const char* path, const char* file);

// The title's stage file chooser: asks the UI thread to let the player
// choose a stage file and load it (message 1026), and waits for the answer;
// true when a stage was loaded.
bool RequestStageChooser();
// The UI thread's part once the player chose `path` (null: cancelled): the
// stage is started with StartStageByPath, the result stored and the request
// marked served.  A file that cannot be loaded has been reported by the
// loader; the title menu then goes on.
bool LoadChosenStage(const char* path);
// The result of the last stage chooser request.
extern std::atomic<bool> g_bStageChosen;
