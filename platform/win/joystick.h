// Joysticks through the multimedia joystick interface (joyGetNumDevs,
// joyGetDevCapsA, joyGetPosEx) with its documented structures and values.
//
// The functions read a store of joystick states that the host backend fills:
// the SDL2 host from its game-controller and joystick events on the UI thread
// (platform/host/sdl/sdl_joystick.h), tests by script.  Any thread may read;
// the store is guarded by a lock.
//
// Axes run from 0 to 65535 with the centre at 32767, as the system's
// joystick driver reports them; the point-of-view hat in hundredths of a
// degree clockwise from forward, JOY_POVCENTERED when centred.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/wintypes.h"

using MMRESULT = UINT;

constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT JOYERR_PARMS = 165;
constexpr MMRESULT JOYERR_NOCANDO = 166;
constexpr MMRESULT JOYERR_UNPLUGGED = 167;

constexpr UINT JOYSTICKID1 = 0;
constexpr UINT JOYSTICKID2 = 1;

// JOYINFOEX dwFlags.
constexpr DWORD JOY_RETURNX = 0x00000001;
constexpr DWORD JOY_RETURNY = 0x00000002;
constexpr DWORD JOY_RETURNZ = 0x00000004;
constexpr DWORD JOY_RETURNR = 0x00000008;
constexpr DWORD JOY_RETURNU = 0x00000010;
constexpr DWORD JOY_RETURNV = 0x00000020;
constexpr DWORD JOY_RETURNPOV = 0x00000040;
constexpr DWORD JOY_RETURNBUTTONS = 0x00000080;
constexpr DWORD JOY_RETURNRAWDATA = 0x00000100;
constexpr DWORD JOY_RETURNPOVCTS = 0x00000200;
constexpr DWORD JOY_RETURNCENTERED = 0x00000400;
constexpr DWORD JOY_USEDEADZONE = 0x00000800;
constexpr DWORD JOY_RETURNALL = JOY_RETURNX | JOY_RETURNY | JOY_RETURNZ | JOY_RETURNR | JOY_RETURNU |
                                JOY_RETURNV | JOY_RETURNPOV | JOY_RETURNBUTTONS;

// Point-of-view values.
constexpr DWORD JOY_POVCENTERED = 0xFFFF;
constexpr DWORD JOY_POVFORWARD = 0;
constexpr DWORD JOY_POVRIGHT = 9000;
constexpr DWORD JOY_POVBACKWARD = 18000;
constexpr DWORD JOY_POVLEFT = 27000;

// JOYCAPS wCaps.
constexpr UINT JOYCAPS_HASZ = 0x0001;
constexpr UINT JOYCAPS_HASR = 0x0002;
constexpr UINT JOYCAPS_HASU = 0x0004;
constexpr UINT JOYCAPS_HASV = 0x0008;
constexpr UINT JOYCAPS_HASPOV = 0x0010;
constexpr UINT JOYCAPS_POV4DIR = 0x0020;
constexpr UINT JOYCAPS_POVCTS = 0x0040;

constexpr int MAXPNAMELEN = 32;
constexpr int MAX_JOYSTICKOEMVXDNAME = 260;

struct JOYINFOEX {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwXpos;
  DWORD dwYpos;
  DWORD dwZpos;
  DWORD dwRpos;
  DWORD dwUpos;
  DWORD dwVpos;
  DWORD dwButtons;       // bit n: button n + 1 pressed
  DWORD dwButtonNumber;  // how many buttons are pressed
  DWORD dwPOV;
  DWORD dwReserved1;
  DWORD dwReserved2;
};

struct JOYCAPSA {
  WORD wMid;
  WORD wPid;
  char szPname[MAXPNAMELEN];
  UINT wXmin, wXmax;
  UINT wYmin, wYmax;
  UINT wZmin, wZmax;
  UINT wNumButtons;
  UINT wPeriodMin, wPeriodMax;
  UINT wRmin, wRmax;
  UINT wUmin, wUmax;
  UINT wVmin, wVmax;
  UINT wCaps;
  UINT wMaxAxes;
  UINT wNumAxes;
  UINT wMaxButtons;
  char szRegKey[MAXPNAMELEN];
  char szOEMVxD[MAX_JOYSTICKOEMVXDNAME];
};

// Joystick numbers the driver offers (plugged or not).
constexpr UINT kJoystickSlots = 16;

UINT joyGetNumDevs();
// JOYERR_PARMS for a number outside the slots or a wrong size,
// JOYERR_UNPLUGGED for an empty slot.
MMRESULT joyGetDevCapsA(UINT_PTR id, JOYCAPSA* caps, UINT size);
MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info);

// ---- the store the host fills ------------------------------------------------

// A plugged joystick as the host describes it.
struct JoystickDevice {
  std::string name;    // Shift-JIS; szPname holds its first 31 bytes
  UINT axes = 2;       // 2..6: X, Y, then Z, R, U, V
  UINT buttons = 0;    // 0..32
  bool hasPov = false;
};

// The moment's input of a plugged joystick.
struct JoystickState {
  DWORD axis[6] = {32767, 32767, 32767, 32767, 32767, 32767};  // X, Y, Z, R, U, V
  DWORD buttons = 0;                                           // bit n: button n + 1
  DWORD pov = JOY_POVCENTERED;
};

// Plugs a joystick into a slot (replacing what was there) with a centred
// state; false for a slot number outside the slots.
bool JoystickPlug(UINT slot, const JoystickDevice& device);
// Unplugs the joystick of a slot.
void JoystickUnplug(UINT slot);
// The lowest empty slot, or -1 when every slot is taken.
int JoystickFreeSlot();
// Sets the whole state of a plugged joystick; false when the slot is empty.
bool JoystickSetState(UINT slot, const JoystickState& state);
// Single changes of a plugged joystick (nothing when the slot is empty).
void JoystickSetAxis(UINT slot, int axis, DWORD value);
void JoystickSetButton(UINT slot, int button, bool down);
void JoystickSetPov(UINT slot, DWORD pov);
// Unplugs every joystick (tests, host shut-down).
void JoystickUnplugAll();
