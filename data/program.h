// Which program is running (editor or game) and how the program is made to
// close after an internal inconsistency.  The data code is shared by both
// programs; the few places where they differ ask GetProgramKind().
#pragma once

enum class ProgramKind { Editor, Game };

ProgramKind GetProgramKind();
void SetProgramKind(ProgramKind kind);
inline bool IsGameProgram() { return GetProgramKind() == ProgramKind::Game; }

// Why the program is asked to close.
enum class CloseReason {
  CheckedAccess,   // a bad index into a checked container
  RegistryAccess,  // a bad index into a record's member registry
  Fatal,           // a fatal error reported by the program
};

// The program's shell registers how it closes: the editor destroys (or, for
// registry accesses, posts WM_CLOSE to) its application window; the game posts
// WM_CLOSE to its main window.  Until a handler is set the request is only
// counted, so that the error stop still keeps every file unwritten.
using CloseRequestHandler = void (*)(CloseReason reason);
void SetCloseRequestHandler(CloseRequestHandler handler);
void RequestProgramClose(CloseReason reason);
// Number of close requests made so far (tests read it).
int GetCloseRequestCount();
