// Libraries that the program loads at run time.  The two music libraries the
// system binds by name, "Vox.dll" (Ogg Vorbis player) and "GuruGuruSMF4.dll"
// (MIDI file player), are built into the program; loading one by name hands
// out its entry points through GetProcAddress.  Any other name fails to load.
//
// "Vox.dll" always loads.  "GuruGuruSMF4.dll" is looked for as the system
// does: by its full path in the program's folder, so it loads only when a
// file of that name lies there (as it does in a game folder made on Windows
// that ships it); without it the program plays MIDI with its own player.
// Tests may force either library present or absent.
#pragma once

#include "platform/base/wintypes.h"

using FARPROC = void (*)();

// The library of that file name (the folder part is kept for the presence
// check of a library that must be found as a file); nullptr when absent.
HMODULE LoadLibraryA(LPCSTR path);
// An entry point of a loaded library; nullptr when it has none of that name.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);
// The program's own file as a Windows-style path (for nullptr); 0 on failure,
// else the length written.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

enum class LibraryPresence { AsFound, Present, Absent };
void SetLibraryPresence(LPCSTR name, LibraryPresence presence);
