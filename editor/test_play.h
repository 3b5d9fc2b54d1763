// Test play: the editor starts the game program on the open stage or on the
// whole game and hears how it ended.
//
// The game is a child process started with an argument vector (never through
// a shell) in the project folder; it is told the editor's private local
// channel with "--test-play=NAME" and reports its start and its end there.  A
// thread of the editor reads the reports and posts them to the application
// window, which hands each one to cAppWindow::OnCopyData as the copy-data
// message on the UI thread.  A game that ends without its end report (killed,
// crashed, refused to start) ends the test play all the same.
//
// The game program is the program file whose string resource 1 is "GAME",
// read from the resources embedded in the file (none of its code runs).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/cstring.h"
#include "editor/core/editor_services.h"
#include "platform/base/wintypes.h"
#include "platform/win/messages.h"

// timeGetTime of the last start.
extern DWORD g_dwTestPlayStart;

// The message the report thread posts to the application window: wParam the
// report's kind (1 start, 0 end, as the game sends them, or
// kTestPlayGameEnded), lParam its value.
constexpr UINT kTestPlayReportMessage = WM_APP + 0x106;
// The kind the report thread adds once the game's process has ended: its
// value is the exit code, minus the number of the signal that ended it, or
// kTestPlayEndUnknown.  A game that did not end with exit code 0 is told to
// the user, with where its report is.
constexpr WPARAM kTestPlayGameEnded = 2;
constexpr int kTestPlayEndUnknown = -1000;

// Starts a test play of the open stage (0) or of the whole game (1); 1 when
// the game was started.  Every refusal is told to the user, except a second
// request within 3000 ms of a start, which is dropped silently.
int StartTestPlay(int whole);

// The game program into `buffer` (MAX_PATH bytes): found by FindGameProgram
// when the project options ask for the search, else the configured path,
// which counts only when it names a program file.  "" and false when none.
bool ResolveGameProgram(char* buffer);
// The first program file of ListExeFiles whose string resource 1 is exactly
// "GAME"; its path into `buffer` (MAX_PATH bytes).
bool FindGameProgram(char* buffer);
// The program files the game is looked for among: those of the current
// folder (the project; bare names) in name order, then those of the editor
// program's own folder (full paths) in name order.  False when the current
// folder cannot be listed.
bool ListExeFiles(std::vector<cString>& list);
// String `id` of a module's string tables as a new zero-terminated UTF-16
// copy (free it with delete[]), or null for a missing block, a damaged one
// or an empty string.
char16_t* LoadStringResource(HMODULE module, UINT id);
// Whether the program file `path` carries the game's marker (string
// resource 1 "GAME").
bool IsGameProgram(const char* path);

// Hands one report to the application window as the copy-data message
// (UI thread; the application window calls it for kTestPlayReportMessage);
// the game's end (kTestPlayGameEnded) is told when it failed.
void DeliverTestPlayReport(HWND appWindow, WPARAM kind, LPARAM value);

// The text that tells how a test-played game ended when it did not end
// with exit code 0: `ended` as kTestPlayGameEnded gives it, `report` the
// full path of the report the game wrote in this test play ("" when it
// wrote none).
std::string TestPlayEndText(int ended, const std::string& report);

// The editor's end: the report thread stops (the game itself runs on) and
// the child's handle is closed.
void EndTestPlayWatch();

// ---- for tests ----
// The folder searched after the project folder (default: the folder of the
// editor's program file); empty restores the default.
void SetGameSearchFolder(const std::string& winFolder);
// The process id of the last started game (0 before the first start).
DWORD TestPlayProcessId();
// The reports of the last test play as handed to the application window,
// in order: (kind, value).
std::vector<std::pair<int, int>> TestPlayReports();
// Forgets the consents given to configured game programs.
void ResetTestPlayConsents();
// How the last test-played game's process ended, as handed to the
// application window (kTestPlayGameEnded's value); none before that.
std::optional<int> TestPlayGameEnd();
