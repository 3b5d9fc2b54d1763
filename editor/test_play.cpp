#include "editor/test_play.h"

int g_bTestPlaying = 0;
DWORD g_dwTestPlayStart = 0;

int StartTestPlay(int) { return 0; }
