// The SDL2 host's joysticks: virtual SDL devices plugged in and out, their
// axes, buttons and hats seen through joyGetPosEx.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/host/sdl/sdl_joystick.h"
#include "platform/win/joystick.h"

namespace {

// SetUp unplugs every slot first, so the first device attached lands in slot 0. It skips the test
// when the joystick subsystem will not start, and pumps once to absorb the events of any devices
// already present. TearDown shuts SDL's joysticks down before clearing the slots.
class SdlJoystick : public ::testing::Test {
 protected:
  void SetUp() override {
    JoystickUnplugAll();
    if (!SdlJoystickInit()) GTEST_SKIP() << "no SDL joystick subsystem";
    Pump();
  }
  void TearDown() override {
    SdlJoystickShutdown();
    JoystickUnplugAll();
  }
  static void Pump() {
    SDL_Event event;
    // Updating before polling queues the changed virtual state as SDL events.
    // SdlJoystickHandleEvent then applies those events, and only after that does joyGetPosEx see
    // the new values.
    SDL_JoystickUpdate();
    while (SDL_PollEvent(&event)) SdlJoystickHandleEvent(event);
  }
  // JOY_RETURNALL asks for every field. The result code is written only when the caller asks for
  // it; otherwise only the position is of interest.
  static JOYINFOEX Read(UINT slot, MMRESULT* result = nullptr) {
    JOYINFOEX info{};
    info.dwSize = sizeof(info);
    info.dwFlags = JOY_RETURNALL;
    const MMRESULT r = joyGetPosEx(slot, &info);
    if (result) *result = r;
    return info;
  }
};

TEST_F(SdlJoystick, PlainJoystickPluggedMovedAndUnplugged) {
  // The device has 3 axes, 6 buttons and 1 hat, which the capabilities below must report.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 3, 6, 1);
  ASSERT_GE(index, 0) << SDL_GetError();
  Pump();
  MMRESULT r = 0;
  JOYINFOEX info = Read(0, &r);
  ASSERT_EQ(r, JOYERR_NOERROR);
  EXPECT_EQ(info.dwXpos, 32768u);  // a centred SDL axis (0) is the middle of 0..65535
  JOYCAPSA caps{};
  ASSERT_EQ(joyGetDevCapsA(0, &caps, sizeof(caps)), JOYERR_NOERROR);
  EXPECT_EQ(caps.wNumAxes, 3u);
  EXPECT_EQ(caps.wNumButtons, 6u);
  EXPECT_TRUE(caps.wCaps & JOYCAPS_HASPOV);

  SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(joy, nullptr);
  // SDL's range -32768..32767 maps onto 0..65535: -32768 becomes 0, 32767 becomes 65535 and 0
  // becomes 32768.
  SDL_JoystickSetVirtualAxis(joy, 0, -32768);
  SDL_JoystickSetVirtualAxis(joy, 1, 32767);
  SDL_JoystickSetVirtualButton(joy, 2, SDL_PRESSED);
  SDL_JoystickSetVirtualHat(joy, 0, SDL_HAT_LEFTDOWN);
  Pump();
  info = Read(0);
  EXPECT_EQ(info.dwXpos, 0u);
  EXPECT_EQ(info.dwYpos, 65535u);
  // Button index 2 is bit 2 of the mask, so the value is 4.
  EXPECT_EQ(info.dwButtons, 4u);
  // The POV is in hundredths of a degree: down-left is 225 degrees, so 22500.
  EXPECT_EQ(info.dwPOV, 22500u);
  SDL_JoystickSetVirtualButton(joy, 2, SDL_RELEASED);
  SDL_JoystickSetVirtualHat(joy, 0, SDL_HAT_CENTERED);
  Pump();
  info = Read(0);
  EXPECT_EQ(info.dwButtons, 0u);
  EXPECT_EQ(info.dwPOV, JOY_POVCENTERED);

  // A second device takes the next slot; unplugging the first frees slot 0.
  const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 2, 0);
  ASSERT_GE(second, 0);
  Pump();
  Read(1, &r);
  EXPECT_EQ(r, JOYERR_NOERROR);
  // Detaching the first device frees slot 0, but the second device keeps slot 1 rather than moving
  // down.
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
  Pump();
  Read(0, &r);
  EXPECT_EQ(r, JOYERR_UNPLUGGED);
  Read(1, &r);
  EXPECT_EQ(r, JOYERR_NOERROR);
  // After the first device is detached, SDL's device indices shift, so the second device may now
  // be index 0. The check picks whichever index is still the virtual device.
  SDL_JoystickDetachVirtual(SDL_JoystickIsVirtual(0) ? 0 : second);
  Pump();
  Read(1, &r);
  EXPECT_EQ(r, JOYERR_UNPLUGGED);
}

}  // namespace

namespace {

TEST_F(SdlJoystick, GameControllerLooksLikeAPad) {
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  // The device is detached before skipping, so TearDown does not find it still attached.
  if (!SDL_IsGameController(index)) {
    SDL_JoystickDetachVirtual(index);
    GTEST_SKIP() << "SDL gives the virtual device no controller mapping";
  }
  Pump();
  JOYCAPSA caps{};
  ASSERT_EQ(joyGetDevCapsA(0, &caps, sizeof(caps)), JOYERR_NOERROR);
  // The pad reports 11 buttons, however many raw buttons the virtual device was given.
  EXPECT_EQ(caps.wNumButtons, 11u);
  EXPECT_TRUE(caps.wCaps & JOYCAPS_HASPOV);
  SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(joy, nullptr);
  // The virtual controller's raw inputs are in SDL's controller order.
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_PRESSED);
  Pump();
  const JOYINFOEX info = Read(0);
  EXPECT_EQ(info.dwXpos, 65535u);
  // A full left trigger of 32767 must put Z above 49000; the exact value is not asserted.
  EXPECT_GT(info.dwZpos, 49000u);  // the left trigger raises Z
  EXPECT_EQ(info.dwButtons, 2u);   // B is button 2
  // Up plus right gives 45 degrees as 4500. The d-pad is reported through the POV only, since
  // dwButtons above holds B alone.
  EXPECT_EQ(info.dwPOV, 4500u);
  SDL_JoystickDetachVirtual(index);
  Pump();
  MMRESULT r = 0;
  Read(0, &r);
  EXPECT_EQ(r, JOYERR_UNPLUGGED);
}

}  // namespace
