// The frame animator of the media layer, for the runtime's objects.
#pragma once

#include "media/animator.h"
