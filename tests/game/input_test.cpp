// Player input from scripted keys and joystick states: polling, the phone-pad
// digit, key repeat, one-shot filtering, histories and run lists, the pause
// hand-over, KeyConfig.dat and configured keys, and joystick detection.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "game/globals.h"
#include "game/input.h"
#include "platform/win/host_input.h"
#include "platform/win/input.h"
#include "platform/win/joystick.h"
#include "tests/support/temp_dir.h"

using testsupport::Bytes;

namespace {

constexpr int VK_LEFT_ = VK_LEFT, VK_UP_ = VK_UP, VK_RIGHT_ = VK_RIGHT, VK_DOWN_ = VK_DOWN;

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    wininput::ReleaseAllKeys();
    JoystickUnplugAll();
    ResetJoystickDetection();
    DefaultKeyConfig(g_KeyConfig);
    input.SetDefaultButtons();
  }
  void TearDown() override {
    wininput::ReleaseAllKeys();
    JoystickUnplugAll();
    ResetJoystickDetection();
    DefaultKeyConfig(g_KeyConfig);
  }
  // The keys down this frame, as the host reports them to the window layer.
  void Keys(std::initializer_list<int> keys) {
    wininput::ReleaseAllKeys();
    for (int vk : keys) HostKey(nullptr, static_cast<UINT>(vk), 0, false, true, false);
  }
  // A joystick in slot `slot` bound to `input` by a detection scan.
  void PlugJoystick(UINT slot, bool pov = false) {
    JoystickDevice device;
    device.name = "pad";
    device.buttons = 12;
    device.hasPov = pov;
    ASSERT_TRUE(JoystickPlug(slot, device));
    cVector<cPlayerInput> players(1);
    players[0].SetDefaultButtons();
    ResetJoystickDetection();
    DetectJoysticks(nullptr, 60, players);
    input = players[0];
    ASSERT_EQ(input.m_bJoystick, 1);
  }
  void Stick(DWORD x, DWORD y, DWORD buttons = 0, DWORD pov = JOY_POVCENTERED) {
    JoystickState s;
    s.axis[0] = x;
    s.axis[1] = y;
    s.buttons = buttons;
    s.pov = pov;
    ASSERT_TRUE(JoystickSetState(static_cast<UINT>(input.m_nJoystickId), s));
  }

  cPlayerInput input;
};

TEST_F(Input, NewRecordsAndGlobals) {
  cPlayerInput fresh;
  EXPECT_EQ(fresh.m_wDirection, 0);
  EXPECT_EQ(fresh.m_nDigit, 0);
  EXPECT_EQ(fresh.m_bJoystick, 0);
  ASSERT_EQ(fresh.m_vDirectionRuns.GetSize(), 10);
  ASSERT_EQ(fresh.m_vButtonRuns.GetSize(), 9);
  for (const auto& list : fresh.m_vDirectionRuns) {
    ASSERT_EQ(list.size(), 32u);
    for (const BITRUN& r : list) EXPECT_EQ(r.nState + r.nFrames, 0);
  }
  EXPECT_EQ(g_vecPlayerInput.GetSize(), 1);
  ResizePlayerInput(3);
  EXPECT_EQ(g_vecPlayerInput.GetSize(), 3);
  EXPECT_EQ(g_vecPlayerInput[2].m_vButtonRuns.GetSize(), 9);
  ResizePlayerInput(1);
  EXPECT_EQ(g_vecPlayerInput.GetSize(), 1);
}

TEST_F(Input, DirectionDigit) {
  const int expected[16] = {5, 4, 6, 4, 2, 1, 3, 1, 8, 7, 9, 7, 2, 1, 3, 1};
  for (WORD bits = 0; bits < 16; ++bits) EXPECT_EQ(cPlayerInput::DirectionDigit(bits), expected[bits]) << bits;
}

TEST_F(Input, KeyboardPolling) {
  struct Case {
    std::initializer_list<int> keys;
    WORD dir;
    int digit;
    WORD buttons;
  };
  const Case cases[] = {
      {{}, 0, 5, 0},
      {{VK_LEFT_}, kInputLeft, 4, 0},
      {{VK_LEFT_, VK_RIGHT_}, kInputLeft | kInputRight, 5, 0},  // opposite keys both set
      {{VK_LEFT_, VK_UP_}, kInputLeft | kInputUp, 1, 0},
      {{VK_RIGHT_, VK_DOWN_}, kInputRight | kInputDown, 9, 0},
      {{VK_UP_, VK_DOWN_}, kInputUp | kInputDown, 5, 0},
      {{'Z'}, 0, 5, 1},
      {{'X', 'F'}, 0, 5, 2 | 128},
      {{'C', 'V', 'A', 'S', 'D'}, 0, 5, 4 | 8 | 16 | 32 | 64},
      {{'Q', 'z'}, 0, 5, 0},  // other keys do nothing
  };
  for (const Case& c : cases) {
    Keys(c.keys);
    EXPECT_EQ(input.Poll(0, kPollKeyboard | kPollJoystick, 60), 1);
    EXPECT_EQ(input.m_wDirection, c.dir);
    EXPECT_EQ(input.m_nDigit, c.digit);
    EXPECT_EQ(input.m_wButton, c.buttons);
  }
  // Without the keyboard source the keys are not read.
  Keys({VK_LEFT_, 'Z'});
  input.Poll(0, kPollJoystick, 60);
  EXPECT_EQ(input.m_wDirection, 0);
  EXPECT_EQ(input.m_wButton, 0);
  EXPECT_EQ(input.m_nDigit, 5);
}

TEST_F(Input, JoystickPolling) {
  PlugJoystick(3);
  EXPECT_EQ(input.m_nJoystickId, 3);
  EXPECT_EQ(input.m_nLeft, 21845u);
  EXPECT_EQ(input.m_nRight, 43690u);
  EXPECT_EQ(input.m_nUp, 21845u);
  EXPECT_EQ(input.m_nDown, 43690u);
  struct Case {
    DWORD x, y, buttons;
    WORD dir;
    int digit;
    WORD outButtons;
  };
  const Case cases[] = {
      {32767, 32767, 0, 0, 5, 0},         {21845, 32767, 0, kInputLeft, 4, 0},
      {21846, 32767, 0, 0, 5, 0},         {43690, 0, 0, kInputRight | kInputUp, 3, 0},
      {0, 65535, 0, kInputLeft | kInputDown, 7, 0},
      {32767, 32767, 1 | 4, 0, 5, 1 | 4}, {32767, 32767, 1u << 9, 0, 5, 0},  // button 10 has no mask
  };
  for (const Case& c : cases) {
    Stick(c.x, c.y, c.buttons);
    input.Poll(0, kPollJoystick, 60);
    EXPECT_EQ(input.m_wDirection, c.dir) << c.x << "," << c.y;
    EXPECT_EQ(input.m_nDigit, c.digit) << c.x << "," << c.y;
    EXPECT_EQ(input.m_wButton, c.outButtons) << c.buttons;
  }
  // A remapped button mask.
  input.m_wButtonMask[0] = 1u << 9;
  Stick(32767, 32767, 1u << 9);
  input.Poll(0, kPollJoystick, 60);
  EXPECT_EQ(input.m_wButton, 1);
}

TEST_F(Input, JoystickSuppressesTheKeyboardNotTheReverse) {
  PlugJoystick(0);
  // A joystick direction hides every arrow key, but letter keys still count.
  Stick(0, 32767);
  Keys({VK_RIGHT_, VK_UP_, 'Z'});
  input.Poll(0, kPollJoystick | kPollKeyboard, 60);
  EXPECT_EQ(input.m_wDirection, kInputLeft);
  EXPECT_EQ(input.m_nDigit, 4);
  EXPECT_EQ(input.m_wButton, 1);
  // A joystick button hides every letter key, but arrows still count.
  Stick(32767, 32767, 2);
  Keys({VK_DOWN_, 'Z', 'X'});
  input.Poll(0, kPollJoystick | kPollKeyboard, 60);
  EXPECT_EQ(input.m_wDirection, kInputDown);
  EXPECT_EQ(input.m_nDigit, 8);
  EXPECT_EQ(input.m_wButton, 2);
  // A joystick at rest lets the keyboard through.
  Stick(32767, 32767);
  input.Poll(0, kPollJoystick | kPollKeyboard, 60);
  EXPECT_EQ(input.m_wDirection, kInputDown);
  EXPECT_EQ(input.m_wButton, 1 | 2);
}

TEST_F(Input, PointOfViewHat) {
  PlugJoystick(1, true);
  EXPECT_EQ(input.m_bHasPov, 1);
  struct Case {
    DWORD pov;
    int digit;
    WORD dir;
  };
  const Case cases[] = {
      {0, 2, kInputUp},        {4500, 3, kInputUp | kInputRight},   {9000, 6, kInputRight},
      {13500, 9, kInputDown | kInputRight}, {18000, 8, kInputDown}, {22500, 7, kInputDown | kInputLeft},
      {27000, 4, kInputLeft},  {31500, 1, kInputUp | kInputLeft},   {JOY_POVCENTERED, 5, 0},
      {100, 5, 0},
  };
  for (const Case& c : cases) {
    Stick(32767, 32767, 0, c.pov);
    input.Poll(0, kPollJoystick, 60);
    EXPECT_EQ(input.m_nDigit, c.digit) << c.pov;
    EXPECT_EQ(input.m_wDirection, c.dir) << c.pov;
  }
  // The axes win over the hat.
  Stick(65535, 32767, 0, 0);
  input.Poll(0, kPollJoystick, 60);
  EXPECT_EQ(input.m_wDirection, kInputRight);
  EXPECT_EQ(input.m_nDigit, 6);
}

TEST_F(Input, UnpluggedJoystickIsDropped) {
  PlugJoystick(2);
  JoystickUnplug(2);
  Keys({VK_LEFT_});
  input.Poll(0, kPollJoystick | kPollKeyboard, 60);
  EXPECT_EQ(input.m_bJoystick, 0);
  EXPECT_EQ(input.m_wDirection, kInputLeft);
}

TEST_F(Input, KeyRepeat) {
  input.SetRepeat(18, 6);
  // Left held for 40 frames: passes on the press and on the 18th, 24th, 30th
  // and 36th frame after it.
  std::vector<int> passed;
  Keys({VK_LEFT_});
  for (int frame = 0; frame < 40; ++frame) {
    input.Poll(0, kPollKeyboard, 60);
    input.RepeatDirections();
    if (input.m_wDirection & kInputLeft) passed.push_back(frame);
  }
  EXPECT_EQ(passed, (std::vector<int>{0, 18, 24, 30, 36}));
  EXPECT_EQ(input.m_wRecent, 0x1111);
  // The vertical axis counts on its own: pressing up while left is held
  // passes up at once, and left stays held back.
  Keys({VK_LEFT_, VK_UP_});
  input.Poll(0, kPollKeyboard, 60);
  input.RepeatDirections();
  EXPECT_EQ(input.m_wDirection, kInputUp);
  // Switching from left to right is a change: it passes.
  Keys({VK_RIGHT_, VK_UP_});
  input.Poll(0, kPollKeyboard, 60);
  input.RepeatDirections();
  EXPECT_EQ(input.m_wDirection, kInputRight);
  EXPECT_EQ(input.m_wRecent & 0xFF, 0x56);  // newest in the low nibble
  // An interval of 0 does not divide by zero.
  input.SetRepeat(0, 0);
  input.RepeatDirections();
}

TEST_F(Input, PressOnce) {
  struct Frame {
    WORD buttons;
    WORD mask;
    WORD reported;
  };
  const Frame frames[] = {
      {1, 1, 1}, {1, 1, 0}, {1, 1, 0}, {0, 1, 0}, {1, 1, 1},  // once per press
      {0, 0, 0}, {2, 0, 2}, {2 | 4, 0, 0}, {4, 0, 0},          // a second button while held waits
      {0, 0, 0}, {4, 0, 4},
      {0, 1, 0}, {1 | 2, 1, 1 | 2}, {1 | 2, 1, 2},             // buttons outside the mask pass
  };
  for (size_t i = 0; i < std::size(frames); ++i) {
    input.m_wButton = frames[i].buttons;
    EXPECT_EQ(input.PressOnce(frames[i].mask), frames[i].reported) << "frame " << i;
    EXPECT_EQ(input.m_wButton, frames[i].reported) << "frame " << i;
  }
}

TEST_F(Input, Histories) {
  input.ResetForPlay();
  EXPECT_EQ(input.m_nDigit, 5);
  input.m_wDirection = kInputRight;
  for (int i = 0; i < 40; ++i) input.RecordHistory();
  EXPECT_EQ(input.HistoryValue(0, 0), kInputRight);
  EXPECT_EQ(input.HistoryValue(0, 39), kInputRight);
  // Further back than anything recorded: the walk runs out of its 32 runs
  // (the cleared ones count 0 frames) and ends on the run it started from.
  EXPECT_EQ(input.HistoryValue(0, 40), kInputRight);
  // 3 frames of down, then 2 of nothing, then button 1 for 1 frame.
  input.m_wDirection = kInputDown;
  for (int i = 0; i < 3; ++i) input.RecordHistory();
  input.m_wDirection = 0;
  input.m_wButton = 1;
  input.RecordHistory();
  input.m_wButton = 0;
  input.RecordHistory();
  const WORD expected[] = {0, 0, kInputDown, kInputDown, kInputDown, kInputRight};
  for (int n = 0; n < 6; ++n) EXPECT_EQ(input.HistoryValue(0, n), expected[n]) << n;
  EXPECT_EQ(input.HistoryValue(1, 0), 0);
  EXPECT_EQ(input.HistoryValue(1, 1), 1);
  EXPECT_EQ(input.HistoryValue(1, 2), 0);
  // 40 changes wrap the 32 runs around.
  for (int i = 0; i < 40; ++i) {
    input.m_wDirection = static_cast<WORD>(i % 2 ? kInputLeft : kInputUp);
    input.RecordHistory();
  }
  EXPECT_EQ(input.HistoryValue(0, 0), kInputLeft);
  EXPECT_EQ(input.HistoryValue(0, 31), kInputUp);
  EXPECT_EQ(input.HistoryValue(0, 1000), kInputLeft);  // past every run: the walk stops after 32
  EXPECT_EQ(input.HistoryValue(2, 0), 0);
  input.ClearHistory();
  EXPECT_EQ(input.m_nHistoryPos[0], 0);
  EXPECT_EQ(input.HistoryValue(0, 0), 0);
}

TEST_F(Input, RunLists) {
  input.ResetRunHistory();
  input.m_wDirection = kInputLeft | kInputUp;  // pattern 5 and "any"
  input.m_wButton = 2;
  for (int i = 0; i < 3; ++i) input.UpdateBitHistory();
  input.m_wDirection = 0;
  input.m_wButton = 0;
  input.UpdateBitHistory();
  auto front = [](const BitRunList& l, int k) {
    auto it = l.begin();
    std::advance(it, k);
    return *it;
  };
  const BitRunList& upLeft = input.m_vDirectionRuns[5];
  EXPECT_EQ(front(upLeft, 0).nState, 0);
  EXPECT_EQ(front(upLeft, 0).nFrames, 1);
  EXPECT_EQ(front(upLeft, 1).nState, 1);
  EXPECT_EQ(front(upLeft, 1).nFrames, 3);
  EXPECT_EQ(upLeft.size(), 32u);
  const BitRunList& none = input.m_vDirectionRuns[0];
  EXPECT_EQ(front(none, 0).nState, 1);
  EXPECT_EQ(front(none, 0).nFrames, 1);
  EXPECT_EQ(front(none, 1).nState, 0);
  EXPECT_EQ(front(none, 1).nFrames, 3);
  EXPECT_EQ(front(input.m_vDirectionRuns[9], 1).nFrames, 3);  // any direction
  EXPECT_EQ(front(input.m_vDirectionRuns[1], 0).nFrames, 4);  // left alone never held
  EXPECT_EQ(front(input.m_vButtonRuns[2], 1).nFrames, 3);     // button 2
  EXPECT_EQ(front(input.m_vButtonRuns[0], 0).nState, 1);      // no button now
  // Pattern tests.
  const WORD exact[9] = {0, 1, 2, 4, 8, 5, 9, 6, 10};
  for (int p = 0; p < 9; ++p) {
    for (WORD bits = 0; bits < 16; ++bits) EXPECT_EQ(cPlayerInput::DirectionPatternOn(p, bits), bits == exact[p]);
  }
  EXPECT_TRUE(cPlayerInput::ButtonPatternOn(8, 128));
  EXPECT_FALSE(cPlayerInput::ButtonPatternOn(0, 128));
}

TEST_F(Input, PauseHandOverDirections) {
  cPlayerInput game;
  game.m_wDirection = kInputLeft;
  game.m_wButton = 3;
  game.m_nDigit = 4;
  game.m_wRecent = 0x11;
  game.m_nRepeatX = 9;
  game.m_bOnceLatch = 1;
  game.m_History[0][0] = INPUTRUN{kInputLeft, 50};
  game.m_nHistoryPos[1] = 7;
  game.UpdateBitHistory();
  cPlayerInput pause;
  pause.m_History[0][0] = INPUTRUN{kInputDown, 2};
  pause.m_nHistoryPos[1] = 3;
  // To: the state goes to the other record, the histories come back from it.
  game.CopyStateTo(pause);
  EXPECT_EQ(pause.m_wDirection, kInputLeft);
  EXPECT_EQ(pause.m_wButton, 3);
  EXPECT_EQ(pause.m_nDigit, 4);
  EXPECT_EQ(pause.m_wRecent, 0x11);
  EXPECT_EQ(pause.m_nRepeatX, 9);
  EXPECT_EQ(pause.m_bOnceLatch, 1);
  EXPECT_EQ(pause.m_vDirectionRuns.front().front().nState, game.m_vDirectionRuns.front().front().nState);
  EXPECT_EQ(game.m_History[0][0].wValue, kInputDown);
  EXPECT_EQ(game.m_nHistoryPos[1], 3);
  EXPECT_EQ(pause.m_History[0][0].wValue, kInputDown);
  // From: the mirror image.
  cPlayerInput a, b;
  b.m_wDirection = kInputUp;
  b.m_nHistoryPos[0] = 5;
  a.m_History[1][0] = INPUTRUN{8, 1};
  a.m_nHistoryPos[0] = 2;
  a.CopyStateFrom(b);
  EXPECT_EQ(a.m_wDirection, kInputUp);
  EXPECT_EQ(b.m_History[1][0].wValue, 8);
  EXPECT_EQ(b.m_nHistoryPos[0], 2);
  EXPECT_EQ(a.m_nHistoryPos[0], 2);
}

// ---- key configuration ---------------------------------------------------------------

Bytes ConfigBytes(const std::vector<std::pair<int32_t, uint16_t>>& bindings, int32_t count, int32_t players,
                  int32_t use) {
  Bytes b;
  for (const auto& [device, code] : bindings) b.i32(device).u16(code).u16(0);
  return b.i32(count).i32(players).i32(use);
}

std::vector<std::pair<int32_t, uint16_t>> DefaultBindings() {
  return {{8, 37}, {8, 39}, {8, 38}, {8, 40}, {8, 'Z'}, {8, 'X'},
          {8, 'C'}, {8, 'V'}, {8, 'A'}, {8, 'S'}, {8, 'D'}, {8, 'F'}};
}

TEST_F(Input, KeyConfigDefaultsAndBytes) {
  cKeyConfig config;
  unsigned char bytes[kKeyConfigBytes];
  config.ToBytes(bytes);
  const std::vector<uint8_t> expected = ConfigBytes(DefaultBindings(), 12, 1, 0);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + kKeyConfigBytes), expected);
}

TEST_F(Input, LoadKeyConfig) {
  testsupport::ScopedTempDir dir;
  cKeyConfig config;
  config.m_bUse = 5;
  EXPECT_EQ(LoadKeyConfig("user_data\\KeyConfig.dat", config), 0);  // missing: unchanged
  EXPECT_EQ(config.m_bUse, 5);

  auto bindings = DefaultBindings();
  bindings[4] = {8, 'J'};
  bindings[5] = {0, 1};      // record 0's joystick, button mask 1
  bindings[0] = {0, 256};    // record 0's joystick left
  bindings[6] = {3, 2};      // no record 3: back to the keyboard default C
  bindings[7] = {-1, 2};     // nor -1: V
  const std::string path = dir.path() + "/user_data/KeyConfig.dat";
  testsupport::WriteHostFile(path, ConfigBytes(bindings, 40, 4, 1));
  cKeyConfig loaded;
  ASSERT_EQ(LoadKeyConfig("user_data\\KeyConfig.dat", loaded), 1);
  EXPECT_EQ(loaded.m_nBindingCount, 12);
  EXPECT_EQ(loaded.m_nPlayers, 1);
  EXPECT_EQ(loaded.m_bUse, 1);
  EXPECT_EQ(loaded.m_Binding[4].wCode, 'J');
  EXPECT_EQ(loaded.m_Binding[5].nDevice, 0);
  EXPECT_EQ(loaded.m_Binding[0].wCode, 256);
  EXPECT_EQ(loaded.m_Binding[6].nDevice, 8);
  EXPECT_EQ(loaded.m_Binding[6].wCode, 'C');
  EXPECT_EQ(loaded.m_Binding[7].nDevice, 8);
  EXPECT_EQ(loaded.m_Binding[7].wCode, 'V');

  // Only 108 bytes are read; a longer file's tail is ignored.
  Bytes longer = ConfigBytes(DefaultBindings(), 12, 1, 1);
  longer.u32(0xDEADBEEF);
  testsupport::WriteHostFile(path, longer);
  cKeyConfig fromLonger;
  ASSERT_EQ(LoadKeyConfig("user_data\\KeyConfig.dat", fromLonger), 1);
  EXPECT_EQ(fromLonger.m_bUse, 1);

  // A short file fills what it holds over the defaults; a negative count
  // means no buttons.
  testsupport::WriteHostFile(path, Bytes().i32(8).u16('K').u16(0));
  cKeyConfig fromShort;
  ASSERT_EQ(LoadKeyConfig("user_data\\KeyConfig.dat", fromShort), 1);
  EXPECT_EQ(fromShort.m_Binding[0].wCode, 'K');
  EXPECT_EQ(fromShort.m_Binding[1].wCode, 39);
  EXPECT_EQ(fromShort.m_bUse, 0);
  testsupport::WriteHostFile(path, ConfigBytes(DefaultBindings(), -7, 0, 1));
  cKeyConfig negative;
  ASSERT_EQ(LoadKeyConfig("user_data\\KeyConfig.dat", negative), 1);
  EXPECT_EQ(negative.m_nBindingCount, 0);
  EXPECT_EQ(negative.m_nPlayers, 1);
}

TEST_F(Input, ConfiguredKeys) {
  cVector<cPlayerInput> players(1);
  players[0].SetDefaultButtons();
  EXPECT_EQ(PollConfiguredKeys(players, 60), 0);  // use flag 0
  g_KeyConfig.m_bUse = 1;
  g_KeyConfig.m_Binding[0] = KEYBINDING{8, 'H', 0};  // left
  g_KeyConfig.m_Binding[1] = KEYBINDING{8, 'L', 0};  // right
  g_KeyConfig.m_Binding[2] = KEYBINDING{8, 'K', 0};  // up
  g_KeyConfig.m_Binding[3] = KEYBINDING{8, 'J', 0};  // down
  g_KeyConfig.m_Binding[4] = KEYBINDING{8, ' ', 0};  // button 1
  struct Case {
    std::initializer_list<int> keys;
    WORD dir;
    int digit;
    WORD buttons;
  };
  const Case cases[] = {
      {{'H'}, kInputLeft, 4, 0},
      {{'H', 'L'}, kInputLeft, 4, 0},  // left wins over right
      {{'K', 'J', 'L'}, kInputUp | kInputRight, 3, 0},
      {{VK_LEFT_, 'Z'}, 0, 5, 0},      // the old keys no longer count
      {{' ', 'F'}, 0, 5, 1 | 128},
  };
  for (const Case& c : cases) {
    Keys(c.keys);
    EXPECT_EQ(PollConfiguredKeys(players, 60), 1);
    EXPECT_EQ(players[0].m_wDirection, c.dir);
    EXPECT_EQ(players[0].m_nDigit, c.digit);
    EXPECT_EQ(players[0].m_wButton, c.buttons);
  }
  // Fewer bindings: buttons past the count are not read.
  g_KeyConfig.m_nBindingCount = 5;
  Keys({' ', 'F'});
  PollConfiguredKeys(players, 60);
  EXPECT_EQ(players[0].m_wButton, 1);

  // Joystick bindings of record 0.
  JoystickDevice device;
  device.buttons = 4;
  ASSERT_TRUE(JoystickPlug(0, device));
  DetectJoysticks(nullptr, 60, players);
  ASSERT_EQ(players[0].m_bJoystick, 1);
  g_KeyConfig.m_nBindingCount = 12;
  g_KeyConfig.m_Binding[3] = KEYBINDING{0, kJoyCodeDown, 0};
  g_KeyConfig.m_Binding[5] = KEYBINDING{0, 4, 0};  // button 2 from the record's button bit 4 (button 3)
  JoystickState s;
  s.axis[1] = 65535;
  s.buttons = 4;
  JoystickSetState(0, s);
  Keys({});
  PollConfiguredKeys(players, 60);
  EXPECT_EQ(players[0].m_wDirection, kInputDown);
  EXPECT_EQ(players[0].m_nDigit, 8);
  EXPECT_EQ(players[0].m_wButton, 2);
  EXPECT_TRUE(IsBindingDown(players, 3));
  EXPECT_FALSE(IsBindingDown(players, 12));
  EXPECT_FALSE(IsBindingDown(players, -1));
}

// ---- joystick detection -------------------------------------------------------------

TEST_F(Input, DetectionScansFirstAndAfterIdleTime) {
  cVector<cPlayerInput> players(1);
  DetectJoysticks(nullptr, 60, players);  // first call scans: none plugged
  EXPECT_EQ(players[0].m_bJoystick, 0);
  JoystickDevice device;
  ASSERT_TRUE(JoystickPlug(4, device));
  // Keys pressed keep postponing the re-scan.
  for (int i = 0; i < 1000; ++i) {
    players[0].m_wButton = 1;
    DetectJoysticks(nullptr, 60, players);
  }
  EXPECT_EQ(players[0].m_bJoystick, 0);
  players[0].m_wButton = 0;
  // 4 x 60 idle frames trigger it.
  for (int i = 0; i < 239; ++i) DetectJoysticks(nullptr, 60, players);
  EXPECT_EQ(players[0].m_bJoystick, 0);
  DetectJoysticks(nullptr, 60, players);
  EXPECT_EQ(players[0].m_bJoystick, 1);
  EXPECT_EQ(players[0].m_nJoystickId, 4);
  // Unplugged: the poll drops it, the count fell since the last call, the
  // next call scans at once.
  DetectJoysticks(nullptr, 60, players);
  JoystickUnplug(4);
  ASSERT_TRUE(JoystickPlug(6, device));
  players[0].Poll(0, kPollJoystick, 60);
  EXPECT_EQ(players[0].m_bJoystick, 0);
  DetectJoysticks(nullptr, 60, players);
  EXPECT_EQ(players[0].m_bJoystick, 1);
  EXPECT_EQ(players[0].m_nJoystickId, 6);
}

TEST(Joystick, Interface) {
  JoystickUnplugAll();
  EXPECT_EQ(joyGetNumDevs(), 16u);
  JOYINFOEX info{};
  info.dwSize = sizeof(info);
  info.dwFlags = JOY_RETURNALL;
  EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_UNPLUGGED);
  EXPECT_EQ(joyGetPosEx(16, &info), JOYERR_PARMS);
  JOYCAPSA caps{};
  EXPECT_EQ(joyGetDevCapsA(0, &caps, sizeof(caps)), JOYERR_UNPLUGGED);
  EXPECT_EQ(joyGetDevCapsA(0, &caps, 10), JOYERR_PARMS);
  JoystickDevice device;
  device.name = std::string(40, 'n');
  device.axes = 4;
  device.buttons = 10;
  device.hasPov = true;
  ASSERT_TRUE(JoystickPlug(0, device));
  EXPECT_FALSE(JoystickPlug(16, device));
  EXPECT_EQ(JoystickFreeSlot(), 1);
  ASSERT_EQ(joyGetDevCapsA(0, &caps, sizeof(caps)), JOYERR_NOERROR);
  EXPECT_EQ(std::string(caps.szPname), std::string(31, 'n'));
  EXPECT_EQ(caps.wXmin, 0u);
  EXPECT_EQ(caps.wXmax, 65535u);
  EXPECT_EQ(caps.wNumButtons, 10u);
  EXPECT_EQ(caps.wNumAxes, 4u);
  EXPECT_EQ(caps.wCaps, JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASPOV | JOYCAPS_POV4DIR);
  JoystickSetAxis(0, 0, 100);
  JoystickSetAxis(0, 1, 70000);  // kept inside the range
  JoystickSetButton(0, 0, true);
  JoystickSetButton(0, 2, true);
  JoystickSetButton(0, 0, false);
  JoystickSetPov(0, 9000);
  ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
  EXPECT_EQ(info.dwXpos, 100u);
  EXPECT_EQ(info.dwYpos, 65535u);
  EXPECT_EQ(info.dwZpos, 32767u);
  EXPECT_EQ(info.dwButtons, 4u);
  EXPECT_EQ(info.dwButtonNumber, 1u);
  EXPECT_EQ(info.dwPOV, 9000u);
  JOYINFOEX small{};
  small.dwSize = 8;
  EXPECT_EQ(joyGetPosEx(0, &small), JOYERR_PARMS);
  JoystickUnplugAll();
  EXPECT_EQ(JoystickFreeSlot(), 0);
  EXPECT_FALSE(JoystickSetState(0, JoystickState{}));
}

}  // namespace
