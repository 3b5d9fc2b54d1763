// The game program: entry, start-up, the game thread, the main window and
// shut-down.
#pragma once

#include <atomic>

#include "platform/base/wintypes.h"

// Runs the game in the current folder (the project).  The test-play stage,
// when given, is started directly.  Returns the program's exit code.
int GameWinMain(const char* commandLine, int showCommand);

// The start-up steps; false when start-up cannot go on (already reported).
bool GameStartup(const char* commandLine, int showCommand);
// Releases what start-up made; safe after a failed or partial start-up.
void GameShutdown();

// The window class of the game window.
constexpr const char* kGameWindowClass = "Mirelune";

// The game thread runs while this is set; the UI thread clears it to stop.
extern std::atomic<bool> g_bGameRunning;
// Set once start-up succeeded and the game thread runs.
extern std::atomic<bool> g_bStarted;

// The single-instance lock of the project folder ("Mirelune_Game.lock" with
// the owner's process id).  0 taken, 1 held by a running process, -1 error.
int TakeInstanceLock();
void ReleaseInstanceLock();

// The running instance's control channel (a local socket named after the
// project folder): a second start asks through it for the game to close.
bool OpenControlChannel();
void CloseControlChannel();
// Serves one waiting request (UI thread, idle).
void PollControlChannel();
// Asks the game running in the current folder to close; false when none
// listens.
bool RequestRunningInstanceClose();
