// Standard MIDI files (format 0 and 1) read into one time-ordered list of
// events, for the MIDI file player that stands in for the outside library.
// Every chunk and event is checked against its chunk and the file: a file
// whose lengths do not fit is refused as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/wintypes.h"

struct SmfEvent {
  enum Kind : std::uint8_t { Short, SysEx, Tempo };
  std::uint64_t tick;
  Kind kind;
  DWORD value;                     // the message (Short) or microseconds a quarter (Tempo)
  std::vector<BYTE> data;          // SysEx: from 0xF0 on
};

struct SmfSong {
  WORD division = 96;
  std::vector<SmfEvent> events;    // by tick; equal ticks in track order
  std::uint64_t endTick = 0;       // the latest end-of-track
};

// False for anything but a complete format 0 or 1 file.
bool ParseSmfSong(const unsigned char* bytes, size_t size, SmfSong* song);
