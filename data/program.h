// Which program is running (editor or game), its top-level window, and how
// the program is made to close after an internal inconsistency.  The data
// code is shared by both programs; the few places where they differ ask
// GetProgramKind().
#pragma once

#include <atomic>

#include "platform/base/wintypes.h"

enum class ProgramKind { Editor, Game };

ProgramKind GetProgramKind();
void SetProgramKind(ProgramKind kind);
inline bool IsGameProgram() { return GetProgramKind() == ProgramKind::Game; }

// The program's top-level window: the editor's hidden application window,
// the game's main window; nullptr before it exists.
extern std::atomic<HWND> g_hWnd;
// Sets g_hWnd and has FatalErrorF post WM_CLOSE to the window it is given
// (to g_hWnd when it is given none).  The shells call it once their window
// exists, and with nullptr when it is gone.
void SetProgramWindow(HWND window);

// Why the program is asked to close.
enum class CloseReason {
  CheckedAccess,   // a bad index into a checked container
  RegistryAccess,  // a bad index into a record's member registry
  Fatal,           // a fatal error reported by the program
};

// How the program closes.  Without a handler of its own: the game posts
// WM_CLOSE to g_hWnd; the editor destroys g_hWnd after a bad container index
// (on the window's own thread: a request from another thread is carried
// over to it) and posts WM_CLOSE for the other reasons, which asks the user
// first.  Without a window the request is only counted, so that the error
// stop still keeps every file unwritten.
using CloseRequestHandler = void (*)(CloseReason reason);
void SetCloseRequestHandler(CloseRequestHandler handler);
void RequestProgramClose(CloseReason reason);
// Number of close requests made so far (tests read it).
int GetCloseRequestCount();
