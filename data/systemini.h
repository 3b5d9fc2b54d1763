// System.ini: the player's machine-dependent settings of the game (drawing
// back end, window mode, colour depth, vertical sync, font caches, frame-rate
// display, a start stage, English texts, the MIDI device and four replay
// options).  Both programs read it (the editor for its music's MIDI device)
// and never write it.  The defaults come
// from the project: the system record's table of eleven keys with their
// default values, so a project ships its own defaults.
//
// The file is lines of Key=Value; a blank, a tab or "/" ends a value and the
// rest of the line is read as a further entry, so "/" starts a comment.  A
// file counts only when it ends with a line "Exit" (or holds a NUL byte):
// without one the settings read are not trusted and the caller goes back to
// the defaults.
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "data/system.h"
#include "platform/base/wintypes.h"

// A replay key: whether the file gave it, and its value.
struct SYSTEMINIREPLAYKEY {
  std::int32_t bGiven;
  std::int32_t nValue;
};

// The settings, in the order of the system record's key table (entry k of the
// table names the field of entry k; FreeStage is entry 8).
struct SYSTEMINIDATA {
  std::int32_t Direct3D;          // 0 DirectDraw, 1 Direct3D, 2 or more: ask at start
  std::int32_t WindowMode;        // 0 full screen, 1 window in whole zoom steps, 2 free size
  std::int32_t Bpp;               // colour depth, 0 automatic
  std::int32_t VSync;             // 0 off, 1 on, 2 or more automatic
  std::int32_t D3D_FontCache;     // cache mode of fonts asking for the System.ini choice
  std::int32_t DD_FontCache;      // the same under DirectDraw
  std::int32_t DD_VideoStretch;   // DirectDraw stretch switch
  std::int32_t ShowFps;           // 0 none, 2 small form, other values boxed form
  std::int32_t English;           // not 0: English texts in dialogs and confirmations
  std::int32_t Midi_DirectMusic;  // MIDI device choice of the music layer
  char FreeStage[MAX_PATH];       // stage to start directly; empty: none
  SYSTEMINIREPLAYKEY Replay_On;                        // 0..2
  SYSTEMINIREPLAYKEY Replay_AutomaticSave;             // 0..2
  SYSTEMINIREPLAYKEY Replay_PlaybackOrder;             // 0..2
  SYSTEMINIREPLAYKEY Replay_AutomaticMessageProgress;  // 0..21
};

extern SYSTEMINIDATA g_SystemIni;

// The four replay key names fixed in the program, ended by an empty name.
extern const char* const g_ReplayIniKeys[5];

// Index of FreeStage in the key table.
constexpr int kIniFreeStage = 8;
// At most this many entries are read from one file.
constexpr int kSystemIniMaxEntries = 10000;

// The ten numbers take the defaults of their table entries, FreeStage the
// text default of entry 8 (empty when that default is empty or too long for
// a path); the four replay keys become "not given" (their values stay).
void SetSystemIniDefaults(SYSTEMINIDATA& ini, const cVector<cEdIniKey>& keys);

// Reads the file over `ini`.  True when reading ended normally (an "Exit"
// line, a NUL byte or 10000 entries); false when the file cannot be read or
// ends before that, in which case what was read so far has been applied and
// the caller restores the defaults.
bool ReadSystemIni(const char* path, SYSTEMINIDATA& ini, const cVector<cEdIniKey>& keys);
// The start-up's reading: the defaults of `keys`, then the file; when the
// file cannot be read or has no "Exit" line, the error "System.ini の読み込み
// に失敗しました！" is reported once and the defaults are taken again.
// Returns whether the file was accepted.
bool LoadSystemIni(const char* path, SYSTEMINIDATA& ini, const cVector<cEdIniKey>& keys);
// The same over bytes in memory.
bool ParseSystemIni(const unsigned char* text, size_t size, SYSTEMINIDATA& ini,
                    const cVector<cEdIniKey>& keys);
