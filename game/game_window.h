// The game's main window: its window object on the framework, the window
// procedure that serves the worker threads' requests on the UI thread (system
// and database sounds, music, device restore) and the sound helpers.
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"
#include "ui/window/wnd_base.h"

// User messages of the game window.
constexpr UINT kMsgPlaySound = 1029;  // wParam: sound-table entry
constexpr UINT kMsgCodeError = 1031;  // lParam: the text of a code command's error
// The game window's timer that polls the close channel of a second start
// (PollControlChannel), so that it is served while a dialog runs too.
constexpr UINT_PTR kControlChannelTimer = 1;

class cGameWindow : public WND_CLASS {
 public:
  // Registered with the window class: forwards every message to
  // GameWndProc of g_GameWindow.
  static LRESULT StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  // The largest zoom the work area holds (640 x 480 times n).
  static std::int16_t MaxZoom();
  // The zoom the client area shows now.
  std::int16_t CurrentZoom() const;
  // Makes the client area 640n x 480n, keeping its horizontal centre and the
  // top, and keeps the whole window inside the work area (centred on it
  // along a side it is longer than).
  void SetZoom(int n);
  // Zooms to the largest factor that fits and centres the window.
  void ZoomToFit();
  // The UI thread's idle step: turns a raised file-chooser request of the
  // game thread into its message to this window (at most one per call).
  void PollRequests();
};

extern cGameWindow g_GameWindow;

// Moves a window back inside the work area, keeping its size (along a side
// it is longer than, its client area is centred there).
void KeepWindowOnWorkArea(HWND hwnd);

// Centres a window on the desktop's work area, keeping its size.
void CentreWindowOnDesktop(HWND hwnd);

// Saves the window's place to Window.dat when the game is windowed, started,
// not stopped on an error and not minimised (the close sequence).
void SaveWindowPlacement(HWND hwnd);

LRESULT GameWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Closes the game without its exit question (UI thread): a second start
// whose player agreed to end the running game asks for this, so the play in
// progress ends as that question promised.  The close then runs as from the
// close button (placement saved, threads ended in order).
void CloseWithoutQuestion(HWND hwnd);

// The game's reporter of code command errors (start-up installs it): the
// error box is shown by the UI thread inside the dialog bracket while the
// reporting thread waits; ErrorBox directly while there is no game window.
void ReportCodeError(const char* text);

// Sends message 1029 for sound-table entry n (any thread).
void PlayGameSound(int n);
// Database sound n (table entry n + 16); nothing for 0.
void PlayDatabaseSound(short n);

// What the music request of `kind` (1030) plays: the track, the database
// music number (0 stops) and the loop flag.  False for kinds beyond 0..6.
struct BgmChoice {
  int track = 0;
  int number = 0;
  int loop = 0;
};
bool ChooseBgm(int kind, LPARAM number, BgmChoice& out);
// Serves the music request (UI thread).
void ChangeBgm(int kind, LPARAM number);
