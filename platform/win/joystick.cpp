/*
 * Answers the multimedia joystick queries from a fixed table of slots that the host fills through
 * the Joystick* functions, with one lock taken around every read or write of the table.
 * JoystickPlug marks a slot plugged with a centred state. The setters then change its state
 * wholesale or one axis, button or hat at a time, and do nothing on an empty slot. Unplugging
 * resets a slot to its defaults, and the queries report JOYERR_UNPLUGGED for it.
 */
#include "platform/win/joystick.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <mutex>

namespace {

// While plugged is false, the device and state are defaults and no query reads them.
struct Slot {
  bool plugged = false;
  JoystickDevice device;
  JoystickState state;
};

std::mutex g_lock;
Slot g_slots[kJoystickSlots];

// Reported as the maximum of every present axis, and the cap on positions stored by
// JoystickSetAxis and returned by joyGetPosEx.
constexpr DWORD kAxisMax = 65535;

}  // namespace

UINT joyGetNumDevs() { return kJoystickSlots; }

MMRESULT joyGetDevCapsA(UINT_PTR id, JOYCAPSA* caps, UINT size) {
  if (!caps || size < sizeof(JOYCAPSA) || id >= kJoystickSlots) return JOYERR_PARMS;
  std::lock_guard<std::mutex> hold(g_lock);
  const Slot& slot = g_slots[id];
  if (!slot.plugged) return JOYERR_UNPLUGGED;
  std::memset(caps, 0, sizeof(JOYCAPSA));
  // The memset above leaves the byte after the copied name zero, so at most 31 bytes keep the
  // string terminated.
  const size_t n = std::min(slot.device.name.size(), static_cast<size_t>(MAXPNAMELEN - 1));
  std::memcpy(caps->szPname, slot.device.name.data(), n);
  // A device claiming 0 axes reports 2, and one claiming 9 reports 6.
  const UINT axes = std::clamp<UINT>(slot.device.axes, 2, 6);
  caps->wXmax = caps->wYmax = kAxisMax;
  if (axes > 2) caps->wZmax = kAxisMax;
  if (axes > 3) caps->wRmax = kAxisMax;
  if (axes > 4) caps->wUmax = kAxisMax;
  if (axes > 5) caps->wVmax = kAxisMax;
  caps->wNumButtons = std::min<UINT>(slot.device.buttons, 32);
  caps->wMaxButtons = 32;
  caps->wPeriodMin = 10;
  caps->wPeriodMax = 1000;
  const UINT axisCaps[4] = {JOYCAPS_HASZ, JOYCAPS_HASR, JOYCAPS_HASU, JOYCAPS_HASV};
  // Axes beyond X and Y map in order onto the flags: 4 axes gives a = 2, 3, so JOYCAPS_HASZ |
  // JOYCAPS_HASR.
  for (UINT a = 2; a < axes; ++a) caps->wCaps |= axisCaps[a - 2];
  if (slot.device.hasPov) caps->wCaps |= JOYCAPS_HASPOV | JOYCAPS_POV4DIR;
  caps->wMaxAxes = 6;
  caps->wNumAxes = axes;
  return JOYERR_NOERROR;
}

MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info) {
  if (!info || info->dwSize < sizeof(JOYINFOEX) || id >= kJoystickSlots) return JOYERR_PARMS;
  std::lock_guard<std::mutex> hold(g_lock);
  const Slot& slot = g_slots[id];
  if (!slot.plugged) return JOYERR_UNPLUGGED;
  const DWORD flags = info->dwFlags;
  const JoystickState& s = slot.state;
  DWORD* const axes[6] = {&info->dwXpos, &info->dwYpos, &info->dwZpos,
                          &info->dwRpos, &info->dwUpos, &info->dwVpos};
  const DWORD axisFlags[6] = {JOY_RETURNX, JOY_RETURNY, JOY_RETURNZ, JOY_RETURNR, JOY_RETURNU, JOY_RETURNV};
  for (int a = 0; a < 6; ++a) {
    // Only requested axes are written, and fields left unrequested keep the caller's values. The
    // cap also covers out-of-range values stored whole by JoystickSetState.
    if (flags & axisFlags[a]) *axes[a] = std::min(s.axis[a], kAxisMax);
  }
  if (flags & JOY_RETURNBUTTONS) {
    info->dwButtons = s.buttons;
    // Counts the pressed buttons: buttons 0b1011 gives 3.
    info->dwButtonNumber = static_cast<DWORD>(std::bitset<32>(s.buttons).count());
  }
  // A device without a hat always reads centred, whatever pov was stored.
  if (flags & (JOY_RETURNPOV | JOY_RETURNPOVCTS)) info->dwPOV = slot.device.hasPov ? s.pov : JOY_POVCENTERED;
  return JOYERR_NOERROR;
}

bool JoystickPlug(UINT slot, const JoystickDevice& device) {
  if (slot >= kJoystickSlots) return false;
  std::lock_guard<std::mutex> hold(g_lock);
  g_slots[slot].plugged = true;
  g_slots[slot].device = device;
  // Replugging a slot discards the previous device's input.
  g_slots[slot].state = JoystickState{};
  return true;
}

void JoystickUnplug(UINT slot) {
  if (slot >= kJoystickSlots) return;
  std::lock_guard<std::mutex> hold(g_lock);
  g_slots[slot] = Slot{};
}

int JoystickFreeSlot() {
  std::lock_guard<std::mutex> hold(g_lock);
  for (UINT i = 0; i < kJoystickSlots; ++i)
    if (!g_slots[i].plugged) return static_cast<int>(i);
  return -1;
}

bool JoystickSetState(UINT slot, const JoystickState& state) {
  if (slot >= kJoystickSlots) return false;
  std::lock_guard<std::mutex> hold(g_lock);
  if (!g_slots[slot].plugged) return false;
  g_slots[slot].state = state;
  return true;
}

void JoystickSetAxis(UINT slot, int axis, DWORD value) {
  if (slot >= kJoystickSlots || axis < 0 || axis >= 6) return;
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_slots[slot].plugged) g_slots[slot].state.axis[axis] = std::min(value, kAxisMax);
}

void JoystickSetButton(UINT slot, int button, bool down) {
  if (slot >= kJoystickSlots || button < 0 || button >= 32) return;
  std::lock_guard<std::mutex> hold(g_lock);
  if (!g_slots[slot].plugged) return;
  // Button numbers are zero-based here: button 0 is bit 0, which JOYINFOEX calls button 1.
  const DWORD bit = DWORD{1} << button;
  if (down) {
    g_slots[slot].state.buttons |= bit;
  } else {
    g_slots[slot].state.buttons &= ~bit;
  }
}

void JoystickSetPov(UINT slot, DWORD pov) {
  if (slot >= kJoystickSlots) return;
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_slots[slot].plugged) g_slots[slot].state.pov = pov;
}

void JoystickUnplugAll() {
  std::lock_guard<std::mutex> hold(g_lock);
  for (Slot& s : g_slots) s = Slot{};
}
