// The game's System.ini settings, g_SystemIni: read at start-up by the
// reader both programs share.
#pragma once

#include "data/systemini.h"
