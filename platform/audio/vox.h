// The Ogg Vorbis player library (Vox.dll) as the program binds it at run
// time: the entry point "CreateVox" makes a player object, used through these
// operations (their places in the library's interface in brackets):
//   [0] Load (path): opens an Ogg Vorbis file; false when it cannot be read.
//   [1] Play: starts from the beginning of the loaded file.
//   [2] Stop: stops and rewinds.
//   [3] Release: closes the loaded file (called before another is opened).
//   [4] SetLoop (count): how many times the file repeats after its first
//       play; 0x7FFFFFFF repeats for ever.
//   [6] SetVolume (level): 1.0 is the file's own level, 0 silence.
//   [9] Delete: destroys the object.
// Built on libvorbisfile; the sound goes to the mixer, converted to its rate.
// A file that turns out damaged while playing ends there.
#pragma once

#include "platform/base/wintypes.h"

class IVox {
 public:
  virtual bool Load(const char* path) = 0;
  virtual bool Play() = 0;
  virtual bool Stop() = 0;
  virtual bool Release() = 0;
  virtual bool SetLoop(int count) = 0;
  virtual bool SetVolume(float volume) = 0;
  virtual void Delete() = 0;

 protected:
  virtual ~IVox() = default;
};

constexpr int VOX_LOOP_FOREVER = 0x7FFFFFFF;

using CREATEVOX = IVox* (*)();

// The library's entry point.
IVox* CreateVox();
