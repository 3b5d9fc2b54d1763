// Fuzz target: user_data\KeyConfig.dat, then every binding polled with every
// key down and a joystick plugged.
// fuzz-libs: mirelune_game
#include <cstddef>
#include <cstdint>

#include "fuzz/data_fuzz_common.h"
#include "game/globals.h"
#include "game/input.h"
#include "platform/win/host_input.h"
#include "platform/win/joystick.h"

// Writes the input as the key configuration over the defaults and traps unless the load succeeds,
// whatever the bytes. With every key from 1 to 255 down and one joystick plugged, it queries each
// binding, including -1 and kKeyBindingCount just outside the range, then polls the configured
// keys.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datafuzz::Init();
  CreateDirectoryA("user_data", nullptr);
  datafuzz::PutFile("user_data\\KeyConfig.dat", data, size);
  DefaultKeyConfig(g_KeyConfig);
  if (!LoadKeyConfig("user_data\\KeyConfig.dat", g_KeyConfig)) __builtin_trap();
  for (UINT vk = 1; vk < 256; ++vk) HostKey(nullptr, vk, 0, false, true, false);
  JoystickPlug(0, JoystickDevice{});
  g_vecPlayerInput[0].SetDefaultButtons();
  DetectJoysticks(nullptr, 60, g_vecPlayerInput);
  for (int b = -1; b <= kKeyBindingCount; ++b) IsBindingDown(g_vecPlayerInput, b);
  PollConfiguredKeys(g_vecPlayerInput, 60);
  return 0;
}
