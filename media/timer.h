// Millisecond timers over the program clock (timeGetTime): a stopwatch and
// frame clock, a frame-skip counter, a frames-per-second counter and the two
// frame pacers of the game.  The state is process-wide and starts on first
// use; in the game only the game thread uses it.
#pragma once

#include "platform/base/wintypes.h"

class Font;

// Set the shared timer start to now; return now.
DWORD StartStopwatch();
DWORD StartFrameClock();
// Milliseconds since the timer start; with `restart` the start becomes now.
DWORD ReadStopwatch(BOOL restart);
// With `measure`: milliseconds since the timer start, kept as the last frame
// time.  Without: the last frame time kept (1 before any measure).
DWORD FrameClockMs(BOOL measure);
// Mode 0 resets the counter (0); mode 2 tells whether the counter is at 0;
// any other mode counts a call and gives 1 (resetting) when the count reaches n.
BOOL FrameSkip(int mode, UINT n);
// The frames counted in the last full second.  With `count` the call counts a
// frame, except the call that closes a second, which starts the next one.
DWORD CountFps(BOOL count);
// The DirectDraw pacer: true when the next frame is due (always at rate 0);
// the schedule restarts from the moment a frame was found due.
BOOL FrameDue(UINT rate);
// The Direct3D pacer: spreads `rate` frames evenly over each second, making
// up lateness within the second.  True without a Direct3D context or at rate
// 0.  With `show` and a font it draws its averages as debug text.
BOOL PaceFrame(UINT rate, BOOL show, Font* font);

// What PaceFrame needs of the drawing layer: whether a Direct3D context
// exists, and the text drawing of its debug text at (x, y) on the back
// buffer.  Without hooks PaceFrame sees no context.
using PaceContextHook = bool (*)();
using PaceTextHook = void (*)(Font* font, int x, int y, const char* text);
void SetPaceFrameHooks(PaceContextHook hasContext, PaceTextHook drawText);

// Back to the state of a fresh run (tests).
void ResetTimerState();
