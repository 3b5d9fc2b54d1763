// Sound effects: uncompressed PCM wave files played through the DirectSound
// device, one static buffer per sound plus duplicates that share its memory,
// so that a sound can overlap itself.  Playing a sound rewinds and starts the
// next buffer of its entry in turn.  Only the UI thread calls these; other
// threads ask it with a message.  Without a sound device every operation
// quietly does nothing and the program runs without sound effects.
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "platform/audio/directsound.h"
#include "platform/audio/mmfile.h"
#include "platform/audio/wave_format.h"
#include "platform/base/wintypes.h"

// A wave file read into memory.
struct WAVEDATA {
  BYTE* lpData = nullptr;  // the data chunk (malloc'd)
  DWORD dwSize = 0;        // its size in bytes
  WAVEFORMATEX wfx{};      // zero beyond what the file's format chunk holds
};

// One entry of the sound table.  An entry whose buffer array is null has not
// been loaded.
struct DSSOUNDDATA {
  char szName[MAX_PATH] = {};
  LPDIRECTSOUNDBUFFER* lplpBuffer = nullptr;
  int32_t nCount = 0;  // buffers in the array that play
  int32_t nNext = 0;   // the buffer the next play uses
};

// One sound description, made by the game shell.
struct SOUNDDESC {
  char szPath[MAX_PATH] = {};
  int32_t nBufferCount = 1;
  int32_t nVolume = 0;  // hundredths of a decibel; 0 leaves the buffer as made
  int32_t nFlag = 0;    // not read here
};

// The sound table of the game: 17 system sounds, then database sound n at
// entry n + 16.
extern cVector<DSSOUNDDATA> g_vecSound;

bool LoadWaveFile(const char* path, WAVEDATA* wave);
// Reads a wave from a multimedia file already open (LoadWaveFile's work
// after the open); `path` names it in messages.  Closes the file.
bool ReadWaveFile(HMMIO file, const char* path, WAVEDATA* wave);
void FreeWaveData(WAVEDATA* wave);

bool DSInit(HWND window, DWORD samplesPerSec, WORD bitsPerSample, WORD channels);
int DSLoadSoundTable(cVector<DSSOUNDDATA>& table, const cVector<SOUNDDESC>& descs, int volume);
bool DSLoadSound(DSSOUNDDATA& entry, const char* path, int count, int volume);
bool DSCreateBuffer(LPDIRECTSOUNDBUFFER* buffer, const char* path);
bool DSDuplicateBuffer(LPDIRECTSOUNDBUFFER* buffer, LPDIRECTSOUNDBUFFER source);
void DSPlay(DSSOUNDDATA& entry, DWORD flags);
int DSSetVolume(DSSOUNDDATA& entry, int buffer, int volume, int relative);
int DSGetVolume(DSSOUNDDATA& entry, int buffer);
void DSReleaseSound(DSSOUNDDATA& entry);
void DSRelease();
// Plays sound-table entry `entry` for a cursor move: axis bit 1 for a
// horizontal move (input bits 0, 1), axis bit 2 for a vertical one (bits 2, 3).
void PlayCursorSound(WORD input, int axes, int entry);

// True while the DirectSound device is running.
bool DSIsRunning();
