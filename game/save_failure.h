// What the player is told when a file of the game cannot be saved (a story
// slot, the challenge record, a ranking, a replay, the options, the player's
// records, the window placement, the start-up choice): nothing is lost
// silently, and the game goes on.
#pragma once

// Tells the player that `path` could not be saved and why: an error box
// naming the file and the reason of the write that failed (the calling
// thread's last error, so call it right after the failed save), and the same
// text in the report log.  English under the System.ini setting English.
void TellSaveFailure(const char* path);

// The same for story slot `slot` (user_data\story\StoryNN.dat).
void TellStorySaveFailure(int slot);

// The reason shown for a last-error code ("書き込みが許可されていません。" ...).
const char* SaveFailureReason(unsigned long error, bool english);
