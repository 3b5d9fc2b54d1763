// The game's threads: the game thread's loop, the suspension of the four
// worker threads around every modal dialog of the UI thread, and the
// activity flag that lets frames run only while the program is active.
#pragma once

#include <atomic>

// The application is active (set by WM_ACTIVATEAPP on the UI thread); the
// game thread runs frames only while it is set.
extern std::atomic<bool> g_bActive;
// True from the game thread's first step until GameLoop returns.
extern std::atomic<bool> g_bGameLoopRunning;

// The game thread's procedure: frame after frame while active, 1 ms sleeps
// while not; a WM_QUIT posted to the thread ends it, and a frame whose lost
// surfaces cannot be restored posts WM_CLOSE to the game window.  Returns 1.
unsigned GameLoop(void* unused);

// Suspend (resume) thGame, thPause, thRanking and thLoad, in that order; a
// thread object without a running thread is skipped.
void SuspendWorkerThreads();
void ResumeWorkerThreads();

// Waits until GameLoop has returned, serving what other threads send to
// this one meanwhile.
void WaitForGameLoopEnd();
