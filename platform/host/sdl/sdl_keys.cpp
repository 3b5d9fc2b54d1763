/*
 * Maps an SDL scan code to the virtual-key code, set-1 scan code and extended flag that the
 * platform's key messages carry. Letters, digits and function keys are computed from their place
 * in SDL's consecutive scan-code ranges. The keypad's digits and decimal point come from kPad,
 * where Num Lock chooses between two codes, and every other key is found by a linear search of
 * kKeys. A scan code in none of these gives the all-zero SdlVirtualKey.
 */
#include "platform/host/sdl/sdl_keys.h"

#include "platform/win/input.h"

namespace {

// The codes this table gives, with their documented values.
constexpr UINT VK_OEM_COPY = 0xF2;    // katakana/hiragana
constexpr UINT VK_OEM_AUTO = 0xF3;    // hankaku/zenkaku

// One fixed key; the scan code is kept without the extended prefix, which `extended` carries
// instead, so left and right Ctrl share 0x1D and differ only in the flag, while the two Shift keys
// differ in their scan codes.
struct KeyRow {
  SDL_Scancode scancode;
  UINT vk;
  UINT scan;
  bool extended;
};

// Keys other than letters, digits and function keys.
constexpr KeyRow kKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
    {SDL_SCANCODE_END, VK_END, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
    {SDL_SCANCODE_UP, VK_UP, 0x48, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, false},
    {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true},
    // The Japanese keyboard.
    {SDL_SCANCODE_INTERNATIONAL1, VK_OEM_102, 0x73, false},  // ろ
    {SDL_SCANCODE_INTERNATIONAL2, VK_OEM_COPY, 0x70, false},  // カタカナ/ひらがな
    {SDL_SCANCODE_INTERNATIONAL3, VK_OEM_5, 0x7D, false},     // ￥
    {SDL_SCANCODE_INTERNATIONAL4, VK_CONVERT, 0x79, false},   // 変換
    {SDL_SCANCODE_INTERNATIONAL5, VK_NONCONVERT, 0x7B, false},  // 無変換
    {SDL_SCANCODE_LANG5, VK_OEM_AUTO, 0x29, false},           // 半角/全角
};

// The keypad: scan code, code with Num Lock on, code with it off.
struct PadRow {
  SDL_Scancode scancode;
  UINT scan;
  UINT numVk;
  UINT navVk;
};
// The keypad keys whose meaning depends on Num Lock: each keeps the same scan code and flag in
// both states and only the virtual-key code changes, e.g. SDL_SCANCODE_KP_7 gives VK_NUMPAD7 with
// Num Lock on and VK_HOME with it off.
constexpr PadRow kPad[] = {
    {SDL_SCANCODE_KP_0, 0x52, VK_NUMPAD0, VK_INSERT}, {SDL_SCANCODE_KP_1, 0x4F, VK_NUMPAD1, VK_END},
    {SDL_SCANCODE_KP_2, 0x50, VK_NUMPAD2, VK_DOWN},   {SDL_SCANCODE_KP_3, 0x51, VK_NUMPAD3, VK_NEXT},
    {SDL_SCANCODE_KP_4, 0x4B, VK_NUMPAD4, VK_LEFT},   {SDL_SCANCODE_KP_5, 0x4C, VK_NUMPAD5, VK_CLEAR},
    {SDL_SCANCODE_KP_6, 0x4D, VK_NUMPAD6, VK_RIGHT},  {SDL_SCANCODE_KP_7, 0x47, VK_NUMPAD7, VK_HOME},
    {SDL_SCANCODE_KP_8, 0x48, VK_NUMPAD8, VK_UP},     {SDL_SCANCODE_KP_9, 0x49, VK_NUMPAD9, VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, 0x53, VK_DECIMAL, VK_DELETE},
};

// Set-1 scan codes of the letters A..Z and of the digits 1..9, 0.
constexpr UINT kLetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                   0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace

SdlVirtualKey SdlScancodeToVirtualKey(SDL_Scancode sc, bool numLock) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    const int i = sc - SDL_SCANCODE_A;
    return {static_cast<UINT>('A' + i), kLetterScans[i], false};
  }
  // SDL orders the digit row 1..9 then 0, so SDL_SCANCODE_0 gives i = 9, the character '0' and
  // scan 0x02 + 9 = 0x0B, while SDL_SCANCODE_3 gives i = 2, '3' and 0x04.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) {
    const int i = sc - SDL_SCANCODE_1;  // 1..9 then 0
    return {static_cast<UINT>(i == 9 ? '0' : '1' + i), static_cast<UINT>(0x02 + i), false};
  }
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
    const int i = sc - SDL_SCANCODE_F1;
    // F1..F10 have consecutive scan codes from 0x3B, but F11 and F12 continue from 0x57: F10 is i
    // = 9, giving 0x44, and F11 is i = 10, giving 0x57.
    const UINT scan = i < 10 ? 0x3B + i : 0x57 + (i - 10);
    return {VK_F1 + i, scan, false};
  }
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) {
    const int i = sc - SDL_SCANCODE_F13;
    // These scan codes do not form one run (the last breaks it), so they are listed; VK_F13 + i
    // works because the virtual-key codes of F13..F24 are consecutive.
    constexpr UINT kScans[12] = {0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x76};
    return {VK_F13 + i, kScans[i], false};
  }
  for (const PadRow& row : kPad)
    if (row.scancode == sc) return {numLock ? row.numVk : row.navVk, row.scan, false};
  // Some rows share codes: Return and the keypad's Enter both give VK_RETURN with 0x1C and are
  // told apart only by the extended flag; the search stops at the first row with the scan code.
  for (const KeyRow& row : kKeys)
    if (row.scancode == sc) return {row.vk, row.scan, row.extended};
  // An unlisted key gives vk 0, the value the header names as a key with no code.
  return {};
}
