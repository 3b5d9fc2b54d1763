// Player input: four directions and eight buttons, read once a frame from the
// keyboard and from one joystick into a player-input record, with key repeat,
// one-shot filtering, the direction digit (phone-pad layout), and the
// per-frame histories and run lists from which key conditions recognise held
// keys and input sequences.  An optional key configuration file
// (user_data\KeyConfig.dat, read only) maps the directions and buttons to
// other keys or joystick inputs.
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "media/animator.h"
#include "platform/base/wintypes.h"
#include "runtime/frame_input.h"

// Direction bits kInputLeft, kInputRight, kInputUp, kInputDown come with the
// menu cursor, which reads them too.
constexpr int kInputButtons = 8;

// Sources of cPlayerInput::Poll.
constexpr int kPollJoystick = 1;
constexpr int kPollKeyboard = 2;

// A player's input record: the frame's input in the form the play reads
// (cFrameInput: bits, digit, histories, run lists) and what polls it.
class cPlayerInput : public cFrameInput {
 public:
  cPlayerInput() = default;

  // Reads this frame's input: sources kPollJoystick and/or kPollKeyboard.
  // The keyboard is read only for what the joystick did not give (no
  // direction from the joystick: arrow keys; no button: Z X C V A S D F).
  // Returns 1.
  int Poll(int index, int sources, int frameRate);

  void SetDefaultButtons();
  void SetRepeat(int delay, int interval);
  // Key repeat of the directions, run by the scenes before they read them.
  void RepeatDirections();
  // Reports each button of `mask` (0: all eight) once per press; returns the
  // button bits left.
  WORD PressOnce(WORD mask);

  void ClearDirections();
  void ClearButtons();

  // The pause thread keeps the game's input state with these: the bits, the
  // digit, the recent directions, the run lists, the repeat counts and the
  // latch go to `other` (CopyStateTo) or come from it (CopyStateFrom); the
  // two histories with their positions travel the other way.
  void CopyStateTo(cPlayerInput& other);
  void CopyStateFrom(cPlayerInput& other);

  // Set-up of a play: histories, run lists, directions and buttons cleared.
  void ResetForPlay();

  WORD m_wRecent = 0;  // direction bits of the last four frames, newest low
  std::int32_t m_nRepeatX = 0;
  std::int32_t m_nRepeatY = 0;
  std::int32_t m_nRepeatDelay = 0;
  std::int32_t m_nRepeatInterval = 0;
  std::int32_t m_bOnceLatch = 0;
  WORD m_wButtonMask[kInputButtons] = {};
  std::int32_t m_bJoystick = 0;
  std::int32_t m_nJoystickId = 0;
  std::int32_t m_bHasPov = 0;
  UINT m_nLeft = 0, m_nRight = 0;
  UINT m_nUp = 0, m_nDown = 0;
};

// ---- key configuration -------------------------------------------------------

constexpr int kKeyBindingCount = 12;  // left, right, up, down, buttons 1..8
constexpr int kKeyConfigBytes = 108;
constexpr std::int32_t kKeyDeviceKeyboard = 8;
// Joystick codes of a binding whose device is a player-input record.
constexpr WORD kJoyCodeLeft = 256;
constexpr WORD kJoyCodeRight = 512;
constexpr WORD kJoyCodeUp = 1024;
constexpr WORD kJoyCodeDown = 2048;

struct KEYBINDING {
  std::int32_t nDevice;  // 8 the keyboard; otherwise the player-input record whose joystick is read
  WORD wCode;            // virtual-key code, or a joystick code / button mask
  WORD wUnused;
};

class cKeyConfig {
 public:
  cKeyConfig();  // the default configuration

  // The 108 stored bytes: 12 bindings, then the binding count, the number of
  // configured players and the use flag, little-endian.
  void FromBytes(const unsigned char* bytes, size_t size);
  void ToBytes(unsigned char (&bytes)[kKeyConfigBytes]) const;
  // Makes a configuration read from a file safe to use with `records`
  // player-input records: at most 12 bindings, one player, and a binding
  // whose device is neither the keyboard nor an existing record goes back to
  // the keyboard default of that binding.
  void KeepValid(int records);

  KEYBINDING m_Binding[kKeyBindingCount];
  std::int32_t m_nBindingCount;
  std::int32_t m_nPlayers;
  std::int32_t m_bUse;  // 0 fixed keys, otherwise the bindings
};

extern cKeyConfig g_KeyConfig;
// The default virtual-key code of each binding.
extern const WORD g_DefaultKeyCodes[kKeyBindingCount];

// 1 when the file opened (then up to 108 bytes are read into the record and
// made safe for g_vecPlayerInput), 0 otherwise (the record is unchanged).
int LoadKeyConfig(const char* path, cKeyConfig& config);
void DefaultKeyConfig(cKeyConfig& config);

// Per frame with the use flag set: every record polls its joystick, then the
// configured players' directions, buttons and digit come from the bindings.
// 0 when the use flag is 0.
int PollConfiguredKeys(cVector<cPlayerInput>& players, int frameRate);
bool IsBindingDown(cVector<cPlayerInput>& players, int binding);

// Joystick detection and re-detection (first frame, and every frame when the
// player's option asks for it).
void DetectJoysticks(HWND window, int frameRate, cVector<cPlayerInput>& players);
// Forgets the detection's memory (the count last seen and the countdown).
void ResetJoystickDetection();

// Whether a key is down (GetAsyncKeyState's high bit): keys as the program's
// own windows saw them, never the whole desktop's.
bool IsKeyDown(int vk);
