// The game's dialogs shown on the UI thread while a game runs: the name
// entry (resource 102) and the replay-save question (resource 105), and the
// bracket every dialog of the game window is shown in (dialog mode of the
// drawing layer, worker threads suspended).
#pragma once

#include <functional>

#include "data/cstring.h"
#include "platform/base/wintypes.h"

constexpr int kNameEntryDialogId = 102;
constexpr int kFileSelectDialogId = 104;
constexpr int kReplaySaveDialogId = 105;

// What the file chooser dialog is shown for.
enum FileSelectMode { kSelectStageFile = 0, kSelectReplayFile = 1, kSaveReplayFile = 2 };

// Where a game dialog of `unitsW` x `unitsH` dialog units opens: when the
// game is windowed, centred on the game window `owner` by its screen place
// and the size its window object keeps (`windowSize`); on (320, 240) in full
// screen.  Dialog units convert with the fixed factors 1.75 and 1.5.
POINT GameDialogPosition(HWND owner, const RECT& windowSize, bool windowed, int unitsW, int unitsH);

// The name the name-entry dialog edits: the player's fixed ranking name in
// the options menu (play mode 5), else, while a play runs, the save data's
// ranking name that the play registers; null when there is neither.
cString* NameEntryTarget();

// The name entry: an edit of at most three characters (a double-byte
// character counts one).  1 after OK (the name is then stored), 0 when the
// dialog was closed otherwise.
int RunNameEntryDialog(HWND owner);

// The replay-save question for the current (which 0) or previous (1) play:
// saving as a cleared or a not-cleared replay under user_data\rpl4\, or
// cancelling.  `path` becomes the full path chosen, or stays empty.
int RunReplaySaveDialog(HWND owner, int which, cString& path);

// The file chooser (resource 104): the standard chooser of the mode opens
// over it in data\stg4\ (stages) or user_data\rpl4\ (replays); saving
// offers `path` as the name.  `path` becomes what the chooser returned
// (empty after a cancelled load); 1 when a file was chosen, else 0.
int RunFileSelectDialog(HWND owner, int mode, cString& path);

// Runs `dialog` inside the bracket: the drawing layer's dialog mode on and
// the worker threads suspended before, dialog mode off and the threads
// resumed after.
int RunGameDialog(const std::function<int()>& dialog);
// A close of the game window while game dialogs run (UI thread): every
// window `owner` owns is asked to close, so the dialogs end as their cancel
// would, and WM_CLOSE is posted to the game window again once the last one
// has returned.  False when no game dialog runs.
bool EndGameDialogsForClose(HWND owner);
