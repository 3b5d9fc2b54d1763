// Posting, sending and receiving window messages.
//
// Posted messages are kept per thread in order of posting.  A message sent to
// a window of the calling thread calls its procedure at once (re-entrantly); a
// message sent to a window of another thread waits until that thread serves
// it from any of its message calls (GetMessage, PeekMessage, WaitMessage, a
// modal loop such as MessageBox's), and the sender meanwhile serves what other
// threads send to it.  Every call here is a point where a suspended thread
// stops until it is resumed.
#pragma once

#include <functional>

#include "platform/base/wintypes.h"
#include "platform/win/messages.h"

#define HWND_BROADCAST (reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xFFFF)))

// hwnd nullptr posts a thread message to the calling thread.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure's answer; 0 when the window does not exist or is destroyed
// before the message is served.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// As SendMessageA, but a window of another thread gets the message without
// the sender waiting for it.
BOOL SendNotifyMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// hwnd: nullptr for every message of the thread, (HWND)-1 for thread messages
// only, or one window.  min and max 0 take every message; WM_QUIT is always
// taken.
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// 1 for a message, 0 for WM_QUIT, -1 when hwnd is no window.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Returns once a message the thread has not looked at yet is in its queue.
BOOL WaitMessage();
LRESULT DispatchMessageA(const MSG* msg);
// Typed text comes from the host's text input as WM_CHAR, so translation
// makes only the characters of keys that type no text: Enter (0x0D),
// Backspace (0x08), Tab (0x09), Escape (0x1B), and Ctrl with a letter (0x01 to
// 0x1A).  The answer tells whether the message was a key message.
BOOL TranslateMessage(const MSG* msg);

// A modal loop: takes and dispatches the thread's messages (serving what
// other threads send) until `finished` says so.  A WM_QUIT ends the loop early
// and is posted again for the loop outside; the result is then false.
bool RunModalLoop(const std::function<bool()>& finished);

// Lockstep mode of the headless host: everything runs on one thread, so a
// message sent to a window of another thread is served at once on the
// sender's thread.
void SetInlineSends(bool inlineSends);
bool GetInlineSends();

// A function the calling thread runs when it finds no message to take
// (PeekMessage, GetMessage, WaitMessage and modal loops, also nested ones);
// it answers whether it did something.  It runs again in loops that it
// opens itself (a nested modal loop).  The test driver scripts modal loops
// with it; an empty function removes it.
void SetThreadIdleHook(std::function<bool()> hook);
