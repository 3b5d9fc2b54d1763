// The music front of a program: numbered tracks, each naming an Ogg Vorbis
// file, a MIDI file or both, and the players that sound them.  Ogg files
// play through the Ogg player library, MIDI files through the outside MIDI
// file library when it loads and its device opens, else through the own
// MIDI player.  A track whose kind its extension does not settle is tried as
// Ogg first and as MIDI second.  UI thread only.
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "media/midi.h"
#include "platform/audio/modules.h"
#include "platform/audio/vox.h"

// An Ogg track of the music front: the file and its volume in percent.
struct OGGTRACKDESC {
  char szPath[MAX_PATH];
  int32_t nVolume;
};

// The Ogg players, one per channel.
class cOggPlayer {
 public:
  ~cOggPlayer() { Release(); }
  int Create(int count);
  int Play(int channel, const OGGTRACKDESC* entry, int loop, int volume);
  void Stop();
  void SetVolume(int channel, float value);
  void Release();
  bool IsBound() const { return m_lpCreateVox != nullptr; }
  int Sounding() const { return m_nSounding; }

  IVox** m_lplpVox = nullptr;
  int m_nCount = 0;
  int m_nSounding = -1;
  HMODULE m_hVox = nullptr;
  CREATEVOX m_lpCreateVox = nullptr;
};

// Binds the Ogg player library; 0 (after the error box) when it is missing.
int InitVox(cOggPlayer& player);

class cBgm {
 public:
  enum Kind { kBoth = 0, kOgg = 1, kMidi = 2 };
  enum Plays { kNothing = 0, kPlaysOgg = 1, kPlaysMidi = 2 };

  ~cBgm() { Release(); }

  int Init(int channels, OGGTRACKDESC* oggTable, MIDITRACKDESC* midiTable, int tracks, int directMusic);
  int SetChannels(int channels);
  int SetTrack(int track, const char* path, int volume);
  int Play(int channel, int track, int loop, int pauseMidi, int force);
  void Stop();
  void Release();

  int m_bInit = 0;
  cOggPlayer m_Ogg;
  OGGTRACKDESC* m_lpOggTable = nullptr;
  int m_bUseGgs = 0;
  cGgsPlayer m_Ggs;
  cMidiPlayerSet m_Midi;
  MIDITRACKDESC* m_lpMidiTable = nullptr;
  int m_nCurrent = -1;
  cVector<int32_t> m_vecKind;
  cVector<int32_t> m_vecPlaying;

 private:
  bool PlayOgg(int channel, int track, int loop);
  bool PlayMidi(int channel, int track, int loop);
  void StopMidi(int pause);
};

extern cBgm g_Bgm;
