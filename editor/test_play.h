// Test play: the editor starts the game program on the open stage or on the
// whole game and waits for its end report.  The running flag and the time of
// the last start are kept here; while a test play runs no undo level is
// taken.
#pragma once

#include "platform/base/wintypes.h"

// A test play was started and its end report has not arrived.
extern int g_bTestPlaying;
// timeGetTime of the last start.
extern DWORD g_dwTestPlayStart;

// Starts a test play of the open stage (0) or of the whole game (1); 1 when
// the game was started.  Until the game can be started from the editor the
// request is refused and nothing is done.
int StartTestPlay(int whole);
