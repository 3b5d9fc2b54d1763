// The game's dialogs shown on the UI thread while a game runs: the name
// entry (resource 102) and the replay-save question (resource 105), and the
// bracket every dialog of the game window is shown in (dialog mode of the
// drawing layer, worker threads suspended).
#pragma once

#include <functional>

#include "data/cstring.h"
#include "platform/base/wintypes.h"

constexpr int kNameEntryDialogId = 102;
constexpr int kReplaySaveDialogId = 105;

// Where a game dialog of `unitsW` x `unitsH` dialog units opens: centred on
// the game window `owner` when the game is windowed, on (320, 240) in full
// screen.  Dialog units convert with the fixed factors 1.75 and 1.5.
POINT GameDialogPosition(HWND owner, bool windowed, int unitsW, int unitsH);

// The name the name-entry dialog edits: the player's fixed ranking name in
// the options menu (play mode 5), else the running play's ranking name; null
// when there is neither.
cString* NameEntryTarget();

// The name entry: an edit of at most three characters (a double-byte
// character counts one).  1 after OK (the name is then stored), 0 when the
// dialog was closed otherwise.
int RunNameEntryDialog(HWND owner);

// The replay-save question for the current (which 0) or previous (1) play:
// saving as a cleared or a not-cleared replay under user_data\rpl4\, or
// cancelling.  `path` becomes the full path chosen, or stays empty.
int RunReplaySaveDialog(HWND owner, int which, cString& path);

// Runs `dialog` inside the bracket: the drawing layer's dialog mode on and
// the worker threads suspended before, dialog mode off and the threads
// resumed after.
int RunGameDialog(const std::function<int()>& dialog);
