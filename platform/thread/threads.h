// Threads and their message queues.
//
// Threads run on std::thread.  Every thread that touches the message functions
// gets an identity (a DWORD id) and a queue of its own: threads made here have
// them from their start, other threads (the program's first thread, test
// threads) from their first call.
//
// Suspending is cooperative: SuspendThread marks the thread, and the thread
// stops at its next safe point (any message-queue call, Sleep, or a frame
// boundary it marks with ThreadSafePoint) until it is resumed.  There is no
// forced termination: a thread ends by returning from its procedure.
//
// Kernel handles (threads here, processes in platform/process) are small
// numbers in one handle table (handles.h); CloseHandle releases them and
// WaitForSingleObject waits for them.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/wintypes.h"
#include "platform/thread/msg.h"

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

// Starts a thread running `start(parameter)`.  With CREATE_SUSPENDED it waits
// at its start until resumed.  Returns its handle (nullptr when it cannot be
// made) and stores its id.
HANDLE CreateThread(void* security, size_t stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, DWORD* threadId);
DWORD GetCurrentThreadId();
// The id of a thread handle's thread, 0 for anything else.
DWORD GetThreadId(HANDLE thread);
// Suspend counts: both return the count before the call, or (DWORD)-1 for a
// handle that is no thread.  A thread suspends itself at once.
DWORD SuspendThread(HANDLE thread);
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
// WAIT_OBJECT_0 once the thread (or process) has ended, WAIT_TIMEOUT after
// `ms` milliseconds of real time (0: just test; INFINITE: no limit),
// WAIT_FAILED for a bad handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);
BOOL CloseHandle(HANDLE handle);

// A point where a suspended thread stops until it is resumed.  Message calls
// and Sleep are such points already; long loops without them (a frame loop)
// mark their frame boundary with this.
void ThreadSafePoint();

// True while the thread is stopped at a safe point by SuspendThread (for
// tests and diagnostics: a suspend takes effect at the next safe point).
bool ThreadIsParked(HANDLE thread);

// True when the thread with this id exists and has a message queue.
bool ThreadHasQueue(DWORD threadId);

// ---- the queues, as the window layer uses them ------------------------------
namespace msgqueue {

// Appends a posted message to the queue of a thread; false when there is no
// such thread.  msg.time is stamped here.  A non-zero `input` marks a message
// the desktop's input made (not a program's post): the number the input gave
// it, handed back when the message is taken.
bool Post(DWORD threadId, const MSG& msg, std::uint64_t input = 0);
// Marks the current thread's queue as asked to quit with an exit code.
void PostQuit(int exitCode);
// Takes (or, without `remove`, copies) the first posted message that `match`
// accepts; when none does and a quit was asked for, a WM_QUIT.  WM_QUIT is
// taken whatever the filter.  Marks the queue's content as seen.
// `*input` is the number a message of the desktop's input came with, 0 for
// any other message.
bool Take(MSG* out, const std::function<bool(const MSG&)>& match, bool remove,
          std::uint64_t* input = nullptr);
// True while a message that the desktop's input made waits in the queue of
// any thread.
bool InputWaiting();
// Drops every posted message for a window from a thread's queue.
void DropWindowMessages(DWORD threadId, HWND hwnd);

// Runs `call` on the thread `threadId` and returns its result.  On the current
// thread it is called at once; otherwise it waits in the other thread's queue
// until that thread serves it (any message call there, also inside modal
// loops), while this thread goes on serving what is sent to it.  `*served` is
// false when the thread is gone or ends before serving (the result is then 0).
LRESULT Call(DWORD threadId, std::function<LRESULT()> call, bool* served = nullptr);
// Queues `call` for the thread without waiting (false: no such thread).
bool CallAsync(DWORD threadId, std::function<void()> call);
// Serves every call waiting for the current thread; returns how many ran.
int ServeCalls();

// Waits until the current thread's queue gets a posted message or a quit that
// it has not seen yet, serving calls meanwhile, for at most `ms` (INFINITE:
// no limit).  True when something new is there.
bool WaitForNew(DWORD ms);

// The host's event pump: called by the message functions of the thread that
// owns the host's windows, so that outside events become messages.
using EventPump = void (*)();
void SetEventPump(DWORD threadId, EventPump pump);
// Runs the pump when the current thread is the pump's thread.
void PumpEvents();
// True while the current thread is inside the pump: a window procedure
// reached from it (a hit test, a cursor query) must not wait for further
// events, which only the pump brings.
bool InEventPump();

}  // namespace msgqueue
