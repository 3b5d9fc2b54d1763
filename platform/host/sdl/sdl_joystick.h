// Game controllers and joysticks of the SDL2 host, fed into the joystick
// store that the multimedia joystick interface reads (platform/win/joystick.h).
//
// Everything here runs on the UI thread, the thread that owns SDL: the host
// calls SdlJoystickInit once, passes every SDL event to
// SdlJoystickHandleEvent (devices plugged in or out at any time arrive as
// events, also those present at start) and calls SdlJoystickShutdown last.
//
// A device SDL knows as a game controller is presented like an XInput pad
// through the old interface: X and Y the left stick, Z the two triggers
// (left raises it, right lowers it), R and U the right stick's Y and X,
// buttons 1-11 A, B, X, Y, left and right shoulder, Back, Start, left and
// right stick, Guide, and the direction pad as the point-of-view hat.  Other
// joysticks give their first six axes, 32 buttons and first hat as they are.
#pragma once

union SDL_Event;

// Starts SDL's joystick and game-controller subsystems.  False when SDL
// cannot (the game then runs without joysticks).
bool SdlJoystickInit();
// Takes the device, axis, button and hat events; others are ignored.
void SdlJoystickHandleEvent(const SDL_Event& event);
// Closes every device, unplugs them from the store and stops the subsystems.
void SdlJoystickShutdown();
