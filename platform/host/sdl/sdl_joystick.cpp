/*
 * Keeps the joysticks and game controllers SDL sees in step with the joystick slots of
 * platform/win/joystick.h. A device that is added gets a free slot. It is opened as a game
 * controller when SDL says it is one, else as a plain joystick, and its current axes, buttons and
 * hat are written to the slot at once. SdlJoystickHandleEvent then turns SDL's device, axis,
 * button and hat events into slot updates, with g_devices mapping SDL instance ids to slots.
 * SdlJoystickInit must succeed before any event is handled, and SdlJoystickShutdown unplugs and
 * closes every open device.
 */
#include "platform/host/sdl/sdl_joystick.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/base/sjis.h"
#include "platform/win/joystick.h"

namespace {

struct OpenDevice {
  SDL_JoystickID instance = -1;
  SDL_Joystick* joystick = nullptr;
  SDL_GameController* controller = nullptr;  // null: a plain joystick
  UINT slot = 0;
  int dpad = 0;           // SDL_HAT_ bits of the controller's direction pad
  // Both triggers are kept because together they make the single Z value (TriggerAxis).
  int triggers[2] = {};   // left and right trigger, 0..32767
};

// An instance appears at most once: Open checks Find first, and Close erases the entry.
std::vector<OpenDevice> g_devices;  // UI thread only
bool g_started = false;

// Shifts SDL's signed range up by 32768: -32768 gives 0, 0 gives 32768 and 32767 gives 65535.
DWORD AxisValue(Sint16 v) { return static_cast<DWORD>(static_cast<int>(v) + 32768); }

// SDL_HAT_ bits (up 1, right 2, down 4, left 8) as a point-of-view angle.
DWORD PovFromHat(int hat) {
  // Centred, and any combination that is not one of the eight directions (up and down together),
  // gives JOY_POVCENTERED.
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return JOY_POVCENTERED;
  }
}

// nullptr for an instance that is not open, including one whose open failed or found no free slot.
OpenDevice* Find(SDL_JoystickID instance) {
  for (OpenDevice& d : g_devices)
    if (d.instance == instance) return &d;
  return nullptr;
}

// Controller buttons in the order of the old interface's buttons 1..11.
constexpr SDL_GameControllerButton kPadButtons[] = {
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,         SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,     SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_GUIDE,
};
constexpr int kPadButtonCount = static_cast<int>(sizeof(kPadButtons) / sizeof(kPadButtons[0]));

// The index (0..10) is the slot's button number; d-pad and any other controller buttons give -1
// and are not reported as buttons.
int PadButtonIndex(int button) {
  for (int i = 0; i < kPadButtonCount; ++i)
    if (kPadButtons[i] == button) return i;
  return -1;
}

// 0 for buttons off the d-pad, which sends SetPadButton on to PadButtonIndex.
int DpadBit(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return SDL_HAT_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return SDL_HAT_RIGHT;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return SDL_HAT_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return SDL_HAT_LEFT;
    default: return 0;
  }
}

// The left trigger raises Z and the right one lowers it: left full (32767) with right released
// gives 32767 + 16383 = 49150, and both released or both full give 32767.
DWORD TriggerAxis(const OpenDevice& d) {
  return static_cast<DWORD>(std::clamp(32767 + (d.triggers[0] - d.triggers[1]) / 2, 0, 65535));
}

// The old interface's axis (0 X .. 5 V) of a controller axis, or -1 for the
// triggers, which share Z.
int PadAxis(int axis) {
  // Index 2 is left to the triggers, so right Y takes 3 and right X takes 4.
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return 0;
    case SDL_CONTROLLER_AXIS_LEFTY: return 1;
    case SDL_CONTROLLER_AXIS_RIGHTY: return 3;
    case SDL_CONTROLLER_AXIS_RIGHTX: return 4;
    default: return -1;
  }
}

void SetPadAxis(OpenDevice& d, int axis, Sint16 value) {
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
    // A trigger's negative reading counts as released (0).
    d.triggers[axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1] = std::max<int>(0, value);
    JoystickSetAxis(d.slot, 2, TriggerAxis(d));
  } else if (int a = PadAxis(axis); a >= 0) {
    JoystickSetAxis(d.slot, a, AxisValue(value));
  }
}

void SetPadButton(OpenDevice& d, int button, bool down) {
  if (int bit = DpadBit(button)) {
    // Pressed directions accumulate, so up then right gives SDL_HAT_RIGHTUP and a POV of 4500.
    d.dpad = down ? (d.dpad | bit) : (d.dpad & ~bit);
    JoystickSetPov(d.slot, PovFromHat(d.dpad));
  } else if (int i = PadButtonIndex(button); i >= 0) {
    JoystickSetButton(d.slot, i, down);
  }
}

void Open(int deviceIndex) {
  const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // An invalid id, or a device already open, is skipped, so a second added event for it changes
  // nothing.
  if (instance < 0 || Find(instance)) return;
  const int slot = JoystickFreeSlot();
  // With no free slot the device is not opened at all.
  if (slot < 0) return;
  OpenDevice d;
  d.instance = instance;
  d.slot = static_cast<UINT>(slot);
  JoystickDevice device;
  if (SDL_IsGameController(deviceIndex)) {
    d.controller = SDL_GameControllerOpen(deviceIndex);
    d.joystick = d.controller ? SDL_GameControllerGetJoystick(d.controller) : nullptr;
  }
  // A controller that fails to open is retried as a plain joystick.
  if (!d.joystick) {
    d.controller = nullptr;
    d.joystick = SDL_JoystickOpen(deviceIndex);
  }
  // When both opens fail nothing is plugged and the device is not recorded.
  if (!d.joystick) return;
  const char* name = SDL_JoystickName(d.joystick);
  device.name = Utf8ToSjis(name ? name : "");
  JoystickState state;
  if (d.controller) {
    // A controller always reports 5 axes, 11 buttons and a POV. The slot is plugged before its
    // current axes and buttons are written into it.
    device.axes = 5;
    device.buttons = kPadButtonCount;
    device.hasPov = true;
    JoystickPlug(d.slot, device);
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
      SetPadAxis(d, a, SDL_GameControllerGetAxis(d.controller, static_cast<SDL_GameControllerAxis>(a)));
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
      SetPadButton(d, b, SDL_GameControllerGetButton(d.controller, static_cast<SDL_GameControllerButton>(b)) != 0);
  } else {
    const int axes = SDL_JoystickNumAxes(d.joystick);
    // A stick with fewer than 2 axes still reports 2. Only the first min(axes, 6) axes are read,
    // and axes beyond those keep JoystickState's defaults.
    device.axes = static_cast<UINT>(std::clamp(axes, 2, 6));
    device.buttons = static_cast<UINT>(std::clamp(SDL_JoystickNumButtons(d.joystick), 0, 32));
    device.hasPov = SDL_JoystickNumHats(d.joystick) > 0;
    for (int a = 0; a < std::min(axes, 6); ++a) state.axis[a] = AxisValue(SDL_JoystickGetAxis(d.joystick, a));
    // Button b sets bit b, for at most 32 buttons.
    for (int b = 0; b < static_cast<int>(device.buttons); ++b)
      if (SDL_JoystickGetButton(d.joystick, b)) state.buttons |= DWORD{1} << b;
    // Only the first hat is read.
    if (device.hasPov) state.pov = PovFromHat(SDL_JoystickGetHat(d.joystick, 0));
    JoystickPlug(d.slot, device);
    JoystickSetState(d.slot, state);
  }
  g_devices.push_back(d);
}

void Close(SDL_JoystickID instance) {
  auto it = std::find_if(g_devices.begin(), g_devices.end(),
                         [instance](const OpenDevice& d) { return d.instance == instance; });
  if (it == g_devices.end()) return;
  JoystickUnplug(it->slot);
  // A controller's joystick came from SDL_GameControllerGetJoystick, so only the controller is
  // closed.
  if (it->controller) {
    SDL_GameControllerClose(it->controller);
  } else {
    SDL_JoystickClose(it->joystick);
  }
  g_devices.erase(it);
}

}  // namespace

bool SdlJoystickInit() {
  if (g_started) return true;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return false;
  SDL_JoystickEventState(SDL_ENABLE);
  SDL_GameControllerEventState(SDL_ENABLE);
  g_started = true;
  return true;
}

void SdlJoystickHandleEvent(const SDL_Event& event) {
  if (!g_started) return;
  switch (event.type) {
    case SDL_JOYDEVICEADDED:
      // For an added device `which` is a device index; for a removed one it is the instance id
      // that Close looks up.
      Open(event.jdevice.which);
      break;
    case SDL_JOYDEVICEREMOVED:
      Close(event.jdevice.which);
      break;
    case SDL_JOYAXISMOTION:
      // Controllers are skipped here and are written only from the controller events below. The
      // limits match Open: axes below 6, buttons below 32, hat 0.
      if (OpenDevice* d = Find(event.jaxis.which); d && !d->controller && event.jaxis.axis < 6)
        JoystickSetAxis(d->slot, event.jaxis.axis, AxisValue(event.jaxis.value));
      break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      if (OpenDevice* d = Find(event.jbutton.which); d && !d->controller && event.jbutton.button < 32)
        JoystickSetButton(d->slot, event.jbutton.button, event.jbutton.state == SDL_PRESSED);
      break;
    case SDL_JOYHATMOTION:
      if (OpenDevice* d = Find(event.jhat.which); d && !d->controller && event.jhat.hat == 0)
        JoystickSetPov(d->slot, PovFromHat(event.jhat.value));
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (OpenDevice* d = Find(event.caxis.which); d && d->controller) SetPadAxis(*d, event.caxis.axis, event.caxis.value);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (OpenDevice* d = Find(event.cbutton.which); d && d->controller)
        SetPadButton(*d, event.cbutton.button, event.cbutton.state == SDL_PRESSED);
      break;
    default:
      break;
  }
}

void SdlJoystickShutdown() {
  while (!g_devices.empty()) Close(g_devices.back().instance);
  if (g_started) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  // A later SdlJoystickInit starts the subsystems again.
  g_started = false;
}
