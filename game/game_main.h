// The game program: entry, start-up, the game thread, the main window and
// shut-down.
#pragma once

#include <atomic>
#include <vector>

#include "platform/base/wintypes.h"
#include "ui/app/instance_lock.h"

// Runs the game in the current folder (the project).  The test-play stage,
// when given, is started directly.  Returns the program's exit code: that
// of the game's end, 0 when the player chose not to start (no restart, the
// start-up dialog's Cancel), kExitStartFailed when the start failed before
// the game ran (told), kExitErrorStop when the game ran and an error stopped
// it (told; a picture of the title that cannot be loaded among them).
int GameWinMain(const char* commandLine, int showCommand);
constexpr int kExitStartFailed = 1;
constexpr int kExitErrorStop = 2;

// Tells the player why the game cannot start: an error box, and the same
// text on stderr (`consoleText`, UTF-8, when given; else `text`, Shift-JIS,
// converted) for a start from a terminal or without a desktop.
void TellStartFailure(const char* text, const char* consoleText = nullptr);

// The start-up steps; false when start-up cannot go on (already reported).
bool GameStartup(const char* commandLine, int showCommand);
// Releases what start-up made; safe after a failed or partial start-up.
void GameShutdown();
// Writes the player's replay settings and free-play record (shut-down of a
// game that started); a record that cannot be written is told.
void SavePlayerRecords();

// Starts the music layer with the title music on its first track and room
// for the stage music (start-up with music on, and the options when music is
// switched on again).
void StartGameMusic();

// The steps of the last GameStartup, by number, as far as it went.
const std::vector<int>& StartupTrace();

// The screen mode start-up settles from System.ini (Direct3D or not,
// WindowMode, VSync, Bpp), the desktop's depth, the system record's
// full-screen depth choices and its transparent-colour mode.
struct ScreenMode {
  int windowed = 0;
  int vsync = 0;
  int bpp = 0;
  bool ok = true;
  const char* error = nullptr;  // the message of a mode that is refused
};
ScreenMode ResolveScreenMode(int useD3D, int windowModeIni, int vsyncIni, int bppIni, int desktopBpp,
                             int d3dDepthChoice, int ddDepthChoice, int transparentMode);

// Registers the window class and makes the 640 x 480 game window centred on
// the desktop (hidden until start-up shows it); null when it cannot.
HWND CreateGameWindow();
// Destroys the game window if it still exists and unregisters its class.
void DestroyGameWindow();

// The window class of the game window.
constexpr const char* kGameWindowClass = "Mirelune";

// Set once start-up succeeded and the game thread runs.
extern std::atomic<bool> g_bStarted;

// The game's single-instance lock of the project folder
// ("Mirelune_Game.lock" with the owner's process id) and its control channel
// (a local channel named after the project folder), through which a second
// start asks the running game to close.
extern cInstanceLock g_GameInstanceLock;
// 0 taken, 1 held by a running process, -1 error.
inline int TakeInstanceLock() { return g_GameInstanceLock.Take(); }
inline void ReleaseInstanceLock() { g_GameInstanceLock.Release(); }
inline bool OpenControlChannel() { return g_GameInstanceLock.OpenControlChannel(); }
inline void CloseControlChannel() { g_GameInstanceLock.CloseControlChannel(); }
// Serves one waiting request (UI thread, idle): a close asked by a second
// start closes the game without its exit question.
void PollControlChannel();
// Takes one waiting request; true when it asked the game to close.
inline bool TakeCloseRequest() { return g_GameInstanceLock.PollCloseRequest(); }
// Asks the game running in the current folder to close; false when none
// listens.
inline bool RequestRunningInstanceClose() { return g_GameInstanceLock.RequestClose(); }
