// SDL's keys as virtual-key codes with their documented values, with the
// keyboard's scan code (set 1) and extended flag that key messages carry.
// Keys are mapped by their place on the keyboard (SDL's scan codes), with
// the punctuation keys named as on a US keyboard and the Japanese keyboard's
// own keys (変換, 無変換, カタカナ/ひらがな, ￥, ろ) as Windows names them.  The
// modifier keys are the generic VK_SHIFT, VK_CONTROL and VK_MENU (the right
// ones extended), as key messages report them.
#pragma once

#include <SDL_keyboard.h>

#include "platform/base/wintypes.h"

struct SdlVirtualKey {
  UINT vk = 0;  // 0: a key the system has no code for
  UINT scanCode = 0;
  bool extended = false;
};

// `numLock` decides the keypad's digits: VK_NUMPAD0.. when on, the
// navigation keys (VK_INSERT, VK_END, ...) when off.
SdlVirtualKey SdlScancodeToVirtualKey(SDL_Scancode scancode, bool numLock);
