// The General MIDI synthesiser behind the MIDI outputs: libfluidsynth (opened
// when the first synthesiser is made) with a General MIDI SoundFont from the
// system's packages.  The largest SoundFont
// found among the usual places is used (FluidR3 when installed, else the
// system's default GM SoundFont, else TimGM6mb).  Without a SoundFont there is
// no synthesiser and the MIDI outputs do not open.
//
// Tests may install their own synthesiser (one that records what it gets).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/wintypes.h"

class MidiSynth {
 public:
  virtual ~MidiSynth() = default;
  // A channel message: status in the low byte, then up to two data bytes.
  virtual void ShortMessage(DWORD message) = 0;
  // A system-exclusive message, from its 0xF0 to its 0xF7.
  virtual void SystemExclusive(const BYTE* data, size_t size) = 0;
  // Silences every sounding note at once.
  virtual void AllNotesOff() = 0;
  // Back to the start state: controllers, programs and pitch of all channels.
  virtual void Reset() = 0;
  // Adds `frames` stereo frames (interleaved) at the rate it was made for,
  // scaled by `gain`.
  virtual void MixInto(float* out, int frames, float gain) = 0;
};

// The SoundFont file used, or "" when none is installed.
std::string FindGmSoundFont();

// A synthesiser for `rate` frames a second; nullptr when none can be made.
std::unique_ptr<MidiSynth> CreateMidiSynth(int rate);

// Output frames per MIDI tick for a time division (ticks a quarter note, or
// SMPTE frames a second and ticks a frame when the high bit is set) and a
// tempo in microseconds a quarter note.
double MidiFramesPerTick(DWORD division, DWORD tempo, int rate);

using MidiSynthFactory = std::function<std::unique_ptr<MidiSynth>(int rate)>;
// Replaces how synthesisers are made (nullptr: libfluidsynth again).
void SetMidiSynthFactory(MidiSynthFactory factory);
