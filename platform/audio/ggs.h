// The MIDI file player library (GuruGuruSMF4.dll) as the program binds it at
// run time.  Offered are the entry points the program calls:
//   GGS4OpenDevice (device, window): opens the player on the synthesiser
//     (device -1 the MIDI mapper, -1100 DirectMusic; both are the General
//     MIDI synthesiser here); 0 on success.
//   GGS4CloseDevice: stops and closes it.
//   GGS4AddListFromFileA (path, option, number): reads a standard MIDI file
//     (format 0 or 1) into list entry `number`; 0 on success.
//   GGS4Play (option, number, seek, fade-in, key shift): plays list entry
//     `number` from its beginning; option GGSPLAY_LOOP repeats it for ever.
//     Seek, fade-in and key shift are taken as 0, all the program passes.
//   GGS4Stop (fade-out): stops and rewinds.  GGS4Pause: stops where it is.
//   GGS4SetMasterVolume (v): -127 (silent) .. 0 (full) .. 127.
//   GGS4GetPlayerStatus (status, size): the 20-byte status record.
#pragma once

#include "platform/base/wintypes.h"

constexpr int GGSERROR_NOERROR = 0;
constexpr int GGSERROR_FAILED = 1;
constexpr int GGSERROR_FILE_NOT_READ = 2;
constexpr int GGSERROR_INVALID_SMF = 3;
constexpr int GGSERROR_NO_DEVICE = 4;
constexpr int GGSERROR_NOT_IN_LIST = 5;

constexpr int GGSDEVICE_MIDIMAPPER = -1;
constexpr int GGSDEVICE_DIRECTMUSIC = -1100;
constexpr int GGSPLAY_LOOP = 1;

constexpr int GGSSTATE_STOP = 0;
constexpr int GGSSTATE_PLAY = 1;
constexpr int GGSSTATE_PAUSE = 2;

struct GGS4PLAYERSTATUS {
  int State;
  int Tempo;      // microseconds a quarter note
  int Tick;
  int Time;       // milliseconds since the start
  int LoopCount;  // times the song has started again
};
static_assert(sizeof(GGS4PLAYERSTATUS) == 20);

int GGS4OpenDevice(int device, HWND window);
void GGS4CloseDevice();
int GGS4AddListFromFileA(LPCSTR path, int option, int number);
int GGS4Play(int option, int number, int seek, int fadeInTime, int keyShift);
void GGS4Stop(int fadeOutTime);
void GGS4Pause();
void GGS4SetMasterVolume(int volume);
void GGS4GetPlayerStatus(GGS4PLAYERSTATUS* status, int size);
