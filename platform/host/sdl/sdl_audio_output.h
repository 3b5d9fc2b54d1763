// The sound device through SDL2's audio subsystem.
#pragma once

#include <memory>

#include "platform/audio/mixer.h"

// nullptr when no device opens.
std::unique_ptr<AudioOutput> OpenSdlAudioOutput();
