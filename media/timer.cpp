/*
 * Millisecond timers over timeGetTime, all sharing one process-wide TimerState. StartStopwatch
 * sets the start that ReadStopwatch and FrameClockMs measure from. CountFps and both pacers each
 * begin their own second on their first call. PaceFrame reads FrameClockMs and CountFps without
 * measuring or counting, feeding their values into 16-sample averages that it draws through the
 * hooks set by SetPaceFrameHooks. ResetTimerState puts every field back to its default.
 */
#include "media/timer.h"

#include <cstdio>

#include "platform/thread/clock.h"

namespace {

struct TimerState {
  DWORD start = 0;
  // FrameClockMs(FALSE) returns this 1 until a measuring call replaces it.
  DWORD lastFrame = 1;
  UINT skipCounter = 0;

  bool fpsStarted = false;
  DWORD fpsSecondStart = 0;
  DWORD fpsRunning = 0;
  DWORD fpsLast = 0;

  bool dueStarted = false;
  DWORD dueNext = 0;

  bool paceStarted = false;
  DWORD paceSecondStart = 0;
  UINT paceFrame = 0;
  // True lets the next drawing call take one sample pair. It turns false after sampling and true
  // again after drawing, so calls that return FALSE in between add no samples.
  bool paceDebug = true;
  DWORD timeRing[16] = {};
  int timePos = 0;
  DWORD timeAverage = 0;
  DWORD fpsRing[16] = {};
  int fpsPos = 0;
  DWORD fpsAverage = 0;
};

TimerState g_t;
PaceContextHook g_hasContext = nullptr;
PaceTextHook g_drawText = nullptr;

// Each average is recomputed only when pos wraps after 16 pushes, so it stays 0 until the first 16
// samples and then changes every 16th push.
void PushSample(DWORD (&ring)[16], int& pos, DWORD& average, DWORD value) {
  ring[pos] = value;
  if (++pos == 16) {
    pos = 0;
    DWORD sum = 0;
    for (DWORD v : ring) sum += v;
    average = sum / 16;
  }
}

}  // namespace

DWORD StartStopwatch() {
  g_t.start = timeGetTime();
  return g_t.start;
}

DWORD StartFrameClock() { return StartStopwatch(); }

DWORD ReadStopwatch(BOOL restart) {
  const DWORD now = timeGetTime();
  // Unsigned subtraction keeps the elapsed time right across the clock's wrap.
  const DWORD passed = now - g_t.start;
  if (restart) g_t.start = now;
  return passed;
}

DWORD FrameClockMs(BOOL measure) {
  // The value is measured from the shared start, so it depends on StartStopwatch or
  // ReadStopwatch(TRUE) having set that start.
  if (measure) g_t.lastFrame = timeGetTime() - g_t.start;
  return g_t.lastFrame;
}

// With n = 3, counting calls return FALSE, FALSE, TRUE and then start over. With n of 0 or 1,
// every counting call returns TRUE.
BOOL FrameSkip(int mode, UINT n) {
  if (mode == 0) {
    g_t.skipCounter = 0;
    return FALSE;
  }
  if (mode == 2) return g_t.skipCounter == 0 ? TRUE : FALSE;
  if (++g_t.skipCounter >= n) {
    g_t.skipCounter = 0;
    return TRUE;
  }
  return FALSE;
}

DWORD CountFps(BOOL count) {
  const DWORD now = timeGetTime();
  if (!g_t.fpsStarted) {
    g_t.fpsStarted = true;
    g_t.fpsSecondStart = now;
  }
  if (!count) return g_t.fpsLast;
  // The call that closes the second publishes the running count but is not itself counted.
  if (now - g_t.fpsSecondStart >= 1000) {
    g_t.fpsLast = g_t.fpsRunning;
    g_t.fpsSecondStart = now;
    g_t.fpsRunning = 0;
    return g_t.fpsLast;
  }
  ++g_t.fpsRunning;
  return g_t.fpsLast;
}

BOOL FrameDue(UINT rate) {
  const DWORD now = timeGetTime();
  if (!g_t.dueStarted) {
    g_t.dueStarted = true;
    g_t.dueNext = now;
  }
  if (rate == 0) return TRUE;
  // Compared as a signed difference, so that the wrap of the clock after
  // 49.7 days does not stop the frames.
  if (static_cast<LONG>(now - g_t.dueNext) < 0) return FALSE;
  // Integer division makes the step 16 ms at rate 60, so frames come at about 62 a second. Because
  // the next time is set from now, lateness is never made up.
  g_t.dueNext = now + 1000 / rate;
  return TRUE;
}

BOOL PaceFrame(UINT rate, BOOL show, Font* font) {
  if (!g_hasContext || !g_hasContext() || rate == 0) return TRUE;
  const DWORD now = timeGetTime();
  if (!g_t.paceStarted) {
    g_t.paceStarted = true;
    g_t.paceSecondStart = now;
  }
  const bool drawing = show && font;
  if (drawing && g_t.paceDebug) {
    g_t.paceDebug = false;
    PushSample(g_t.timeRing, g_t.timePos, g_t.timeAverage, FrameClockMs(FALSE));
    PushSample(g_t.fpsRing, g_t.fpsPos, g_t.fpsAverage, CountFps(FALSE));
  }
  // At rate 60 with paceFrame 30, due is 500.0 ms into the second. A late frame leaves later
  // frames already due, so they follow at once until the schedule is caught up.
  const double due = (1000.0 / rate) * g_t.paceFrame;
  if (due > static_cast<double>(now - g_t.paceSecondStart)) return FALSE;
  // After rate frames, the second restarts at the moment of the last frame.
  if (++g_t.paceFrame >= rate) {
    g_t.paceFrame = 0;
    g_t.paceSecondStart = now;
  }
  if (drawing) {
    char text[160];
    std::snprintf(text, sizeof(text), "FPS-Ave %u(%u)\ndwTime_OneSec %u\nnFrameCt_OneSec %u",
                  static_cast<unsigned>(g_t.fpsAverage), static_cast<unsigned>(g_t.timeAverage),
                  static_cast<unsigned>(g_t.paceSecondStart), static_cast<unsigned>(g_t.paceFrame));
    if (g_drawText) g_drawText(font, 16, 8, text);
    g_t.paceDebug = true;
  }
  return TRUE;
}

void SetPaceFrameHooks(PaceContextHook hasContext, PaceTextHook drawText) {
  g_hasContext = hasContext;
  g_drawText = drawText;
}

void ResetTimerState() { g_t = TimerState{}; }
