// The frame animator of the media layer, for the runtime's objects.
//
// media/animator.h names its menu direction bits kKeyLeft, kKeyRight, kKeyUp
// and kKeyDown, and data/keycond.h names the keys of a key condition the
// same way; the runtime needs both headers in one translation unit.  The
// direction bits are seen here under other names (the runtime never uses
// them); always include the animator through this header.
#pragma once

#define kKeyLeft kMenuDirBitLeft
#define kKeyRight kMenuDirBitRight
#define kKeyUp kMenuDirBitUp
#define kKeyDown kMenuDirBitDown
#include "media/animator.h"
#undef kKeyLeft
#undef kKeyRight
#undef kKeyUp
#undef kKeyDown
